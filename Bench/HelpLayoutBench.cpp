// Help text of about 200 pages (runs of three styles, a link every few lines)
// laid out at one width through the screen image, hit-tested at points all
// over it, and, beside them, pango laying out the same text at the same width
// with the same faces. The image's layout should stay within twice pango's.
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"

namespace {

// Generates 10,000 lines of help text in two forms, a text block for the screen image and markup
// for Pango, and times laying out each. MakeBlock and Markup choose between link and styled text
// by the same tests on the line number, so a change to one needs the same change in the other. The
// image benchmarks build their block before the loop, and the hit test then probes one image at
// scattered points. The Pango benchmark sends the lines one after another through a single layout
// object.
constexpr int kLines = 200 * 50;
constexpr int kWidth = 600;
// Indexed by i % 3; Markup answers the three entries with plain, bold and 13pt italic text, in
// that order.
constexpr uint32_t kStyles[3] = {0, 1, 13};

std::string LineText(int i)
{
    return "Line " + std::to_string(i) + " of the wage statement help: boxes, copies and what the employer files";
}

zhbTextBlock* MakeBlock()
{
    auto* block = new zhbTextBlock;
    zpError error(0);
    for (int i = 0; i < kLines; ++i) {
        if (i % 4 == 3) {
            auto* link = new zhbHyperTo;
            link->SetText(error, zpString(("see topic " + std::to_string(i)).c_str()));
            link->SetTargetName(error, zpString("Wages"));
            link->SetLineEnd(1);
            block->AddContentUnit(error, link);
        } else {
            block->AddContentUnit(error, new zhbTextRun(zpString(LineText(i).c_str()), kStyles[i % 3], 1));
        }
    }
    return block;
}

// One paragraph of markup per line, as a viewer lays out paragraph by paragraph.
std::vector<std::string> Markup()
{
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        if (i % 4 == 3)
            lines.push_back("<span foreground=\"blue\" underline=\"single\">see topic " + std::to_string(i) + "</span>");
        else if (i % 3 == 1)
            lines.push_back("<b>" + LineText(i) + "</b>");
        else if (i % 3 == 2)
            lines.push_back("<span size=\"13pt\" style=\"italic\">" + LineText(i) + "</span>");
        else
            lines.push_back(LineText(i));
    }
    return lines;
}

// The text is set once and laid out again in each iteration, so building the block is not timed.
// The counters describe the last layout.
void BM_HelpImageLayout(benchmark::State& state)
{
    zhpScreenImage image;
    zpError error(0);
    image.SetWidth(error, kWidth);
    image.SetTextBlock(error, MakeBlock());
    for (auto _ : state) {
        image.Layout(error);
        benchmark::DoNotOptimize(image.GetHeight());
    }
    state.counters["elements"] = image.GetElementCount();
    state.counters["height"] = image.GetHeight();
}
BENCHMARK(BM_HelpImageLayout)->Unit(benchmark::kMillisecond);

void BM_HelpImageHitTest(benchmark::State& state)
{
    zhpScreenImage image;
    zpError error(0);
    image.SetWidth(error, kWidth);
    image.SetTextBlock(error, MakeBlock());
    // Read without a call to Layout, so the image must already have a height once the block is
    // set; the modulo below needs it to be non-zero.
    const int32_t height = image.GetHeight();
    uint32_t seed = 1;
    int64_t found = 0;
    for (auto _ : state) {
        // A congruential step that wraps at 32 bits. The fixed start makes every run probe the
        // same points: the first seed is 1103527590, which gives x = 390. For y the low eight bits
        // are dropped.
        seed = seed * 1103515245u + 12345u;
        const int32_t x = static_cast<int32_t>(seed % kWidth);
        const int32_t y = static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(height));
        found += image.GetPhraseAt(x, y) != nullptr ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_HelpImageHitTest);

void BM_PangoLayout(benchmark::State& state)
{
    // The tiny surface only provides a cairo context for the layout; nothing is drawn on it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 12px");
    pango_layout_set_font_description(layout, font);
    // Pango takes widths in its own units, 1024 to the pixel, so 600 becomes 614400.
    pango_layout_set_width(layout, kWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    const std::vector<std::string> lines = Markup();
    for (auto _ : state) {
        int64_t total = 0;
        for (const std::string& line : lines) {
            pango_layout_set_markup(layout, line.c_str(), static_cast<int>(line.size()));
            int width = 0, height = 0;
            // Pango lays out lazily. Asking for the size is what forces the line breaking; without
            // it the loop would time little more than markup parsing.
            pango_layout_get_pixel_size(layout, &width, &height);
            total += height;
        }
        benchmark::DoNotOptimize(total);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoLayout)->Unit(benchmark::kMillisecond);

} // namespace
