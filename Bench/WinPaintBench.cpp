// Painting a W-2-like form whole at 96 dpi and 100 % zoom through the GDI painter into a
// window's backing image, beside drawing the same rules, fills and texts with cairo and
// pango directly.
//
// A form view repaints on every scroll step; one paint should stay well under a frame
// (16 ms) and within 1.5 times what the drawing libraries need on their own.
// FV_WIN_PAINT_PNG=<file> writes the painted page as a PNG (to compare builds).
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Bench/BuiltTemplate.h"
#include "Bench/PeerRatio.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"

namespace {

// As the application runs once its font target has added the form fonts.
[[maybe_unused]] const bool kFormFontsAdded = [] {
    std::vector<std::string> files;
    zwdGetFormFontFiles(files);
    for (const std::string& f : files)
        AddFontResourceA(fvplatform::gdi::FormFontPath(f.c_str()).c_str());
    zwdSetFormFontsInstalled(true);
    return true;
}();

constexpr int kWidth = 816, kHeight = 1056;

// The W-2 layout: two columns of numbered boxes, each with its caption and a value field.
std::string W2Template()
{
    std::string fields = "<fields id=\"1900\">";
    for (int i = 1; i <= 24; ++i)
        fields += "<field id=\"B" + std::to_string(i) + "\" kind=\"" + (i % 3 ? "11" : "7") + "\"/>";
    fields += "</fields>";
    std::string image = "<image set=\"1\" valueWidth=\"2\" resolution=\"100 100\" width=\"850\"><subPage height=\"1100\">";
    image += "<fill x=\"40\" y=\"40\" width=\"770\" height=\"30\" colour=\"6\"/>";
    for (int row = 0; row <= 12; ++row)
        image += "<hline x=\"40\" y=\"" + std::to_string(80 + row * 60) + "\" length=\"770\"/>";
    for (int col = 0; col < 3; ++col)
        image += "<vline x=\"" + std::to_string(40 + col * 385) + "\" y=\"80\" length=\"720\"/>";
    for (int i = 0; i < 24; ++i) {
        int x = 45 + (i % 2) * 385, y = 84 + (i / 2) * 60;
        image += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                 "\" width=\"370\" height=\"14\"><run style=\"7\">" + std::to_string(i + 1) +
                 "</run><run style=\"1\"> Wages, tips, other compensation</run></text>";
        image += "<field ref=\"B" + std::to_string(i + 1) + "\"/>";
    }
    image += "</subPage>";
    for (int i = 0; i < 24; ++i)
        image += "<fieldImage field=\"B" + std::to_string(i + 1) + "\" x=\"" + std::to_string(60 + (i % 2) * 385) +
                 "\" y=\"" + std::to_string(104 + (i / 2) * 60) + "\" width=\"340\" height=\"30\" style=\"3\"/>";
    image += "</image>";
    return "<template><home group=\"1\"><formSet id=\"18500\" set=\"B\" number=\"1\"/><strings id=\"7000\"><s></s></strings></home>"
           "<home group=\"2\"><form id=\"18000\" form=\"W2\" set=\"B\" number=\"1\" setNumber=\"1\"/>" +
           fields + image + "</home></template>";
}

class PrintedImage : public zFormImage {
public:
    using zFormImage::zFormImage;
    bool IsPrintImage() const override { return true; }
};

BuiltTemplate& Shared()
{
    static BuiltTemplate form(W2Template(), "fv-win-paint-bench");
    return form;
}

// The painter, noting what it draws so that the baseline can draw the same.
class NotingPainter : public zwPainter {
public:
    struct Call {
        int kind;  // 0 box, 1 text
        int x, y, w, h;
        std::string text;
    };
    NotingPainter() : zwPainter(1) {}
    bool noting = false;
    std::vector<Call> calls;

    zpError DrawHorizontalLine(zpError& e, int16_t x, int16_t y, int16_t l, uint16_t k, uint16_t d, uint8_t c) override
    {
        Note(0, x, y, l + GetLineWidth(k, false), GetLineWidth(k, false), "");
        return zwPainter::DrawHorizontalLine(e, x, y, l, k, d, c);
    }
    zpError DrawVerticalLine(zpError& e, int16_t x, int16_t y, int16_t l, uint16_t k, uint16_t d, uint8_t c) override
    {
        Note(0, x, y, GetLineWidth(k, false), l + GetLineWidth(k, false), "");
        return zwPainter::DrawVerticalLine(e, x, y, l, k, d, c);
    }
    zpError FillBox(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t c) override
    {
        Note(0, x, y, w, h, "");
        return zwPainter::FillBox(e, x, y, w, h, c);
    }
    zpError DrawFieldText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, const zFieldTextRuns& runs) override
    {
        for (uint16_t i = 0; i < runs.runCount; ++i)
            Note(1, x, y, w, h, std::string(runs.runTexts[i], runs.runLengths[i]));
        return zwPainter::DrawFieldText(e, x, y, w, h, runs);
    }
    zpError DrawText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t f0, uint16_t f1,
                     const zTextStyleIndex& s, uint8_t k, uint8_t f, uint16_t st, int8_t fl, uint32_t ff, uint32_t a,
                     const char* text, uint16_t fit) override
    {
        if (text)
            Note(1, x, y, w, h, text);
        return zwPainter::DrawText(e, x, y, w, h, f0, f1, s, k, f, st, fl, ff, a, text, fit);
    }

private:
    void Note(int kind, int x, int y, int w, int h, const std::string& text)
    {
        if (noting)
            calls.push_back(Call{kind, x, y, w, h, text});
    }
};

zpError PaintOnce(PrintedImage& image)
{
    zpError err(0);
    zImageSubPageList pages(image.GetFormTemplate(), image.GetImageSet());
    if ((err = pages.Load()).IsError())
        return err;
    zImageSubPage page(image.GetValueWidth());
    if (pages.GetSubPage(err, 0, page).IsOK()) {
        zImageClip clip{1, -1, -1, 32000, 32000};
        image.DrawSubPage(err, clip, page, 0, image.GetPainter(), 1);
    }
    pages.Unload();
    return err;
}

struct Backing {
    Backing()
    {
        HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        dc = CreateCompatibleDC(display);
        bitmap = CreateCompatibleBitmap(display, kWidth, kHeight);
        DeleteDC(display);
        old = SelectObject(dc, bitmap);
        cdc.Attach(dc);
    }
    ~Backing()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    CDC cdc;
};

// The form's image with the painter on a backing image.
struct Scene {
    explicit Scene(zctForm* form) : image(err)
    {
        painter.AttachDC(&backing.cdc);
        image.BindImage(err, zImageFormRef(form), 0, 0);
        image.AttachPainter(err, &painter);
    }
    ~Scene()
    {
        image.AttachPainter(err, nullptr);
        painter.AttachDC(nullptr);
    }
    Backing backing;
    NotingPainter painter;
    zpError err{0};
    PrintedImage image;
};

// The backing image's pixels, top row first (0x00RRGGBB).
std::vector<uint32_t> Pixels(const Backing& backing)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    if (GetDIBits(backing.dc, backing.bitmap, 0, kHeight, px.data(), &bi, DIB_RGB_COLORS) != kHeight)
        px.clear();
    return px;
}

// A paint must have drawn the form: its rules and its captions' ink.
bool PaintedTheForm(const Backing& backing)
{
    size_t ink = 0;
    for (uint32_t p : Pixels(backing))
        ink += (p & 0xFFFFFF) != 0xFFFFFF;
    return ink > 20000;
}

void WritePng(const Backing& backing, const char* path)
{
    std::vector<uint32_t> px = Pixels(backing);
    if (px.empty())
        return;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
    if (cairo_surface_write_to_png(s, path) != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "WinPaintBench: cannot write %s\n", path);
    cairo_surface_destroy(s);
}

// The form's scene painted once and checked; null (the run skipped) when it drew no form.
std::unique_ptr<Scene> PaintedScene(benchmark::State& state)
{
    BuiltTemplate& form = Shared();
    if (!form.form) {
        state.SkipWithError("no template");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(form.form);
    // The window's erase is not the painter's: every paint draws over the same image.
    PatBlt(scene->backing.dc, 0, 0, kWidth, kHeight, WHITENESS);
    PaintOnce(scene->image);
    if (!PaintedTheForm(scene->backing)) {
        state.SkipWithError("the paint drew no form");
        return nullptr;
    }
    return scene;
}

void BM_PaintThroughGdiPainter(benchmark::State& state)
{
    std::unique_ptr<Scene> scene = PaintedScene(state);
    if (!scene)
        return;
    if (const char* png = std::getenv("FV_WIN_PAINT_PNG"))
        WritePng(scene->backing, png);
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintOnce(scene->image));
}
BENCHMARK(BM_PaintThroughGdiPainter)->Unit(benchmark::kMillisecond);

// The same boxes and texts with cairo and pango, the layouts made in the loop as a paint would.
struct CairoPage {
    explicit CairoPage(std::vector<NotingPainter::Call> drawn)
        : calls(std::move(drawn)),
          surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)),
          cr(cairo_create(surface)),
          font(pango_font_description_from_string("Liberation Sans 9px"))
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~CairoPage()
    {
        pango_font_description_free(font);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Draw()
    {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const auto& c : calls) {
            if (c.kind == 0) {
                cairo_rectangle(cr, c.x, c.y, c.w, c.h);
                cairo_fill(cr);
                continue;
            }
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, c.text.c_str(), int(c.text.size()));
            int w = 0, h = 0;
            pango_layout_get_pixel_size(layout, &w, &h);  // the fit a painter measures
            benchmark::DoNotOptimize(w);
            cairo_move_to(cr, c.x, c.y);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        cairo_surface_flush(surface);
    }
    std::vector<NotingPainter::Call> calls;
    cairo_surface_t* surface;
    cairo_t* cr;
    PangoFontDescription* font;
};

// What the painter draws, noted from one paint.
std::vector<NotingPainter::Call> NotedCalls(zctForm* form)
{
    Scene scene(form);
    scene.painter.noting = true;
    PaintOnce(scene.image);
    return scene.painter.calls;
}

void BM_SameDrawingWithCairoAndPango(benchmark::State& state)
{
    BuiltTemplate& form = Shared();
    if (!form.form) {
        state.SkipWithError("no template");
        return;
    }
    CairoPage page(NotedCalls(form.form));
    for (auto _ : state)
        page.Draw();
    state.counters["calls"] = double(page.calls.size());
}
BENCHMARK(BM_SameDrawingWithCairoAndPango)->Unit(benchmark::kMillisecond);

// The paint beside cairo and pango drawing the same, timed in turns.
void BM_PaintThroughGdiPainter_Ratio(benchmark::State& state)
{
    std::unique_ptr<Scene> scene = PaintedScene(state);
    if (!scene)
        return;
    CairoPage page(NotedCalls(Shared().form));
    for (auto _ : state) {
        const fvbench::SideBySide t = fvbench::TimeSideBySide([&] { PaintOnce(scene->image); }, [&] { page.Draw(); });
        fvbench::PrintRatio("W-2 painted at 96 dpi / cairo + pango drawing the same", t.ours / t.peer, 1.5);
    }
}
BENCHMARK(BM_PaintThroughGdiPainter_Ratio)->Iterations(1);

}  // namespace
