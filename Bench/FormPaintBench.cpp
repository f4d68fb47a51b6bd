// Painting a whole form the size of a W-2 through the form image, beside a loop
// that makes the same device calls from a precomputed list.
//
// Scrolling a form view repaints it often, so what the image adds to the
// device calls themselves (attribute loads, record reads, clip tests, value
// look-ups) is the figure that matters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bench/BuiltTemplate.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/AT/Image/iImgPrim.h"

namespace {

// Device slots that do nothing; Record keeps one entry per call for the baseline.
class NullPainter : public zPainterBase {
public:
    struct Call {
        // 0 is a vertical line, 1 a horizontal line, 2 a filled box, 3 field text and 4 plain
        // text. The replay switch in BM_DeviceCallsOnly relies on the same numbers.
        int kind;
        // For lines a is the length and b is 0; for boxes and texts they are width and height.
        int16_t x, y, a, b;
        // Only the address is kept, not the characters. NullPainter never reads through it, and a
        // painter that did would need the text to outlive the paint that recorded it.
        const char* text;
    };
    bool record = false;
    std::vector<Call> calls;

    zpError StartDocument(zpError& e, const char*, uint32_t) override { return e; }
    zpError StartPage(zpError& e) override { return e; }
    zpError EndPage(zpError& e) override { return e; }
    zpError EndDocument(zpError& e) override { return e; }
    zpError AbortDocument(zpError& e) override { return e; }
    uint16_t CheckAbort() override { return 0; }
    zpError NextBand(zpError& e, uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t& done) override
    {
        // Set on the first call, with the band's other outputs left as the caller had them.
        done = 1;
        return e;
    }
    void SetPortrait(uint16_t) override {}
    zpError GetResolution(zpError& e, uint16_t& x, uint16_t& y) override
    {
        x = y = 96;
        return e;
    }
    zpError DrawVerticalLine(zpError& e, int16_t x, int16_t y, int16_t l, uint16_t, uint16_t, uint8_t) override
    {
        return Note(e, 0, x, y, l, 0, nullptr);
    }
    zpError DrawHorizontalLine(zpError& e, int16_t x, int16_t y, int16_t l, uint16_t, uint16_t, uint8_t) override
    {
        return Note(e, 1, x, y, l, 0, nullptr);
    }
    // Marks, like bitmaps below, return without a note, so they are missing from the replay list
    // and from its call count.
    zpError DrawMark(zpError& e, int16_t, int16_t, uint32_t) override { return e; }
    zpError DrawVerticalGridLine(zpError& e, int16_t x, int16_t y, int16_t l, uint16_t, uint16_t, uint8_t) override
    {
        // Grid lines are noted under the plain line kinds, so the replay makes an ordinary line
        // call for them.
        return Note(e, 0, x, y, l, 0, nullptr);
    }
    zpError DrawHorizontalGridLine(zpError& e, int16_t x, int16_t y, int16_t l, uint16_t, uint16_t, uint8_t) override
    {
        return Note(e, 1, x, y, l, 0, nullptr);
    }
    zpError FillBox(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t) override
    {
        return Note(e, 2, x, y, w, h, nullptr);
    }
    zpError DrawBitmap(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const uint8_t*) override { return e; }
    zpError DrawFieldText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, const zFieldTextRuns& runs) override
    {
        // Only the first run's text is kept, or null when there are no runs. The replay therefore
        // passes one run for each field text.
        return Note(e, 3, x, y, w, h, runs.runCount ? runs.runTexts[0] : nullptr);
    }
    zpError DrawText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t, uint16_t,
                     const zTextStyleIndex&, uint8_t, uint8_t, uint16_t, int8_t, uint32_t, uint32_t,
                     const char* text, uint16_t) override
    {
        return Note(e, 4, x, y, w, h, text);
    }
    zpError GetPageSize(zpError& e, int16_t& w, int16_t& h) override
    {
        // At the 96 per inch given by GetResolution, 816 by 1056 is 8.5 by 11 inches.
        w = 816;
        h = 1056;
        return e;
    }
    zpError GetPrintableSize(zpError& e, int16_t& w, int16_t& h) override { return GetPageSize(e, w, h); }
    zpError GetPrintableOffset(zpError& e, int16_t& x, int16_t& y) override
    {
        x = y = 0;
        return e;
    }

private:
    zpError Note(zpError& e, int kind, int16_t x, int16_t y, int16_t a, int16_t b, const char* text)
    {
        // With record off nothing is stored, so a timed paint does not pay for a growing vector.
        if (record)
            calls.push_back(Call{kind, x, y, a, b, text});
        // Keeps the compiler from dropping the otherwise empty call.
        benchmark::DoNotOptimize(x);
        return e;
    }
};

// A template-only image has no form set; as a print image it shows its kind-0 sub-pages.
class BenchImage : public zFormImage {
public:
    using zFormImage::zFormImage;
    bool IsPrintImage() const override { return true; }
};

std::string W2SizedTemplate()
{
    std::string fields = "<fields id=\"1900\">";
    for (int i = 1; i <= 40; ++i)
        fields += "<field id=\"F" + std::to_string(i) + "\" kind=\"" + (i % 2 ? "7" : "11") + "\"/>";
    // C1 and C2 follow the forty F fields, which makes them fields 41 and 42, the first and last
    // of the table. Adding an F field means moving both numbers.
    fields += "<field id=\"C1\" kind=\"7\" flags=\"0x40\"/><field id=\"C2\" kind=\"11\" flags=\"0x40\"/></fields>"
              "<tables id=\"2000\"><table id=\"T\" first=\"41\" last=\"42\" rows=\"8\" label=\"1\"/></tables>";
    std::string image = "<image set=\"1\" valueWidth=\"2\" resolution=\"300 300\" width=\"2550\">";
    // Each sub-page holds 60 rules, 10 fills, 40 texts and 20 field refs, so the two together have
    // 220 fixed drawing records.
    for (int page = 0; page < 2; ++page) {
        image += "<subPage height=\"1650\">";
        // The last pass, i = 29, puts the hline at y = 1510 and the vline at x = 2395, still
        // inside the 2550 by 1650 sub-page.
        for (int i = 0; i < 30; ++i) {
            image += "<hline x=\"75\" y=\"" + std::to_string(60 + i * 50) + "\" length=\"2400\"/>";
            image += "<vline x=\"" + std::to_string(75 + i * 80) + "\" y=\"60\" length=\"1500\"/>";
        }
        for (int i = 0; i < 10; ++i)
            image += "<fill x=\"" + std::to_string(80 + i * 200) + "\" y=\"70\" width=\"150\" height=\"30\"/>";
        // Four columns by ten rows: i = 39 lands at x = 80 + 3 * 600 = 1880 and y = 65 + 9 * 150 =
        // 1415.
        for (int i = 0; i < 40; ++i)
            image += "<text x=\"" + std::to_string(80 + (i % 4) * 600) + "\" y=\"" + std::to_string(65 + (i / 4) * 150) +
                     "\" width=\"500\" height=\"30\"><run style=\"7\">" + std::to_string(i) +
                     "</run><run style=\"1\"> Wages, tips, other compensation</run></text>";
        // The first sub-page takes F1 to F20 and the second F21 to F40.
        for (int i = 1 + page * 20; i <= 20 + page * 20; ++i)
            image += "<field ref=\"F" + std::to_string(i) + "\"/>";
        if (page == 1)
            image += "<fieldArray ref=\"T\"/>";
        image += "</subPage>";
    }
    // The row restarts after 20 fields because F21 is on the second sub-page: F1 has y = 100, F20
    // has y = 100 + 4 * 150 = 700, and F21 is back at 100.
    for (int i = 1; i <= 40; ++i)
        image += "<fieldImage field=\"F" + std::to_string(i) + "\" x=\"" + std::to_string(80 + (i % 4) * 600) +
                 "\" y=\"" + std::to_string(100 + ((i - 1) % 20 / 4) * 150) + "\" width=\"500\" height=\"40\"/>";
    // The block's height of 320 over its 8 rows leaves 40 for each, the height of both cell
    // images. Its subPage="1" goes with the fieldArray, which only the second pass of the page
    // loop writes.
    image += "<fieldImage field=\"C1\" x=\"0\" y=\"0\" width=\"1200\" height=\"40\"/>"
             "<fieldImage field=\"C2\" x=\"1300\" y=\"0\" width=\"800\" height=\"40\"/>"
             "<block table=\"T\" x=\"80\" y=\"1000\" width=\"2400\" height=\"320\" first=\"1\" last=\"8\" subPage=\"1\"/>"
             "</image>";
    return "<template><home group=\"1\"><formSet id=\"18500\" set=\"B\" number=\"1\"/><strings id=\"7000\"><s></s></strings></home>"
           "<home group=\"2\"><form id=\"18000\" form=\"W2\" set=\"B\" number=\"1\" setNumber=\"1\"/>" +
           fields + image + "</home></template>";
}

BuiltTemplate& Shared()
{
    static BuiltTemplate world(W2SizedTemplate(), "fv-form-paint-bench");
    return world;
}

zpError PaintAll(BenchImage& image, NullPainter& painter)
{
    zpError err(0);
    // The sub-page list is made, loaded and unloaded within each paint, so that work is part of
    // the measured time.
    zImageSubPageList pages(image.GetFormTemplate(), image.GetImageSet());
    if ((err = pages.Load()).IsError())
        return err;
    zImageClip clip{1, -1, -1, 32000, 32000};
    int32_t offset = 0;
    // A drawing error ends the loop through the condition, and a failed sub-page read through the
    // break. Both still reach Unload, and err carries the error out.
    for (uint16_t n = 0; n < pages.GetCount() && err.IsOK(); ++n) {
        zImageSubPage page(image.GetValueWidth());
        if (pages.GetSubPage(err, n, page).IsError())
            break;
        image.DrawSubPage(err, clip, page, offset, &painter, 1);
        // Moves the next sub-page below this one. The step repeats the sub-page height written by
        // W2SizedTemplate, so the two must change together.
        offset += 1650;
    }
    pages.Unload();
    return err;
}

void BM_PaintWholeForm(benchmark::State& state)
{
    BuiltTemplate& world = Shared();
    if (!world.form) {
        state.SkipWithError("no template");
        return;
    }
    zpError err(0);
    BenchImage image(err);
    image.BindImage(err, zImageFormRef(world.form), 0, 0);
    NullPainter painter;
    // The image is attached to the same painter that PaintAll later hands to DrawSubPage. Binding
    // and attaching stay outside the loop, so only painting is timed.
    image.AttachPainter(err, &painter);
    if (err.IsError()) {
        state.SkipWithError("binding failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintAll(image, painter));
}
BENCHMARK(BM_PaintWholeForm)->Unit(benchmark::kMicrosecond);

// The same device calls, read from the list one paint made.
void BM_DeviceCallsOnly(benchmark::State& state)
{
    BuiltTemplate& world = Shared();
    if (!world.form) {
        state.SkipWithError("no template");
        return;
    }
    zpError err(0);
    BenchImage image(err);
    image.BindImage(err, zImageFormRef(world.form), 0, 0);
    NullPainter recorder;
    recorder.record = true;
    image.AttachPainter(err, &recorder);
    // One untimed paint through the image fills recorder.calls, so the replay follows the image's
    // own order of calls.
    PaintAll(image, recorder);
    // A second painter with record off is needed: replaying into recorder would append to the
    // vector while the loop runs over it.
    NullPainter painter;
    zTextStyleIndex style;
    zFieldTextRuns runs;
    uint16_t length = 4;
    for (auto _ : state) {
        for (const NullPainter::Call& c : recorder.calls) {
            zpError e(0);
            switch (c.kind) {
            case 0: painter.DrawVerticalLine(e, c.x, c.y, c.a, 2, 0, 0); break;
            case 1: painter.DrawHorizontalLine(e, c.x, c.y, c.a, 2, 0, 0); break;
            case 2: painter.FillBox(e, c.x, c.y, c.a, c.b, 5); break;
            case 3:
                // The run arrays have one element each, so the addresses of single variables will
                // do. c.text belongs to the list entry, so the pointer has to be set again for
                // each call.
                runs.runCount = 1;
                runs.runStyles = &style;
                runs.runLengths = &length;
                runs.runTexts = &c.text;
                painter.DrawFieldText(e, c.x, c.y, c.a, c.b, runs);
                break;
            // Takes kind 4, the only kind Note is given beyond those above.
            default:
                painter.DrawText(e, c.x, c.y, c.a, c.b, 0, 0, style, 7, 0, 0, 0, 0, 0, c.text, 1);
                break;
            }
            benchmark::DoNotOptimize(e);
        }
    }
    // Counts the calls of one paint, which is also what one iteration replays.
    state.counters["calls"] = double(recorder.calls.size());
}
BENCHMARK(BM_DeviceCallsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
