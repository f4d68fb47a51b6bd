// 2,000 W-2-like pages through the PDF pages into one document, beside the
// same contents drawn through cairo's PDF surface (the GDI layer's backend):
// time and bytes. Each page is one copy of a form: 60 rules, 30 boxes and 90
// captions, the same on every page and drawn as the form's shared drawing,
// and 30 values of that copy's own. Both documents are checked for their
// 2,000 pages before a ratio is printed. WriterPages/0 draws everything into
// each page's own content, as the writer did before pages shared a drawing.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "Bench/RatioReport.h"
#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace {
// Both documents are drawn from these counts, which keeps their contents alike. The messages in
// main spell out 2000, so they must change together with kPages.
constexpr int kPages = 2000;
constexpr int kCaptions = 90;
constexpr int kValues = 30;

// Ten texts taken in rotation, so the 90 captions use each one nine times. The array is static,
// and the returned pointer stays valid.
const char* Caption(int i)
{
    static const char* const kTexts[] = {"Wages, tips, other compensation", "Federal income tax withheld",
                                         "Employer identification number", "Social security wages",
                                         "Medicare wages and tips", "Employee's first name and initial", "12a",
                                         "Social security tips", "Allocated tips", "Dependent care benefits"};
    return kTexts[i % 10];
}

// The copy's own value i: names, numbers and amounts that differ from page to page.
std::string Value(int page, int i)
{
    char text[48];
    switch (i % 5) {
    // Page 1 gives "101-10-0001" for value 0 and page 2000 gives "500-10-2000": the page number
    // itself ends the text, so no two pages share it.
    case 0: std::snprintf(text, sizeof text, "%03d-%02d-%04d", 100 + page % 800, 10 + i, page); break;
    case 1: std::snprintf(text, sizeof text, "Employee %d Q. Sample", page); break;
    // Page 1, value 2 gives "11,039.02": 10 + 1, then 37 + 2 padded to three digits, then the
    // value's index.
    case 2: std::snprintf(text, sizeof text, "%d,%03d.%02d", 10 + page % 90, (page * 37 + i) % 1000, i); break;
    case 3: std::snprintf(text, sizeof text, "%d.%02d", (page * 13 + i * 7) % 5000, page % 100); break;
    default: std::snprintf(text, sizeof text, "%d Main Street, Unit %d", 100 + i, page); break;
    }
    return text;
}

// Captions and values stand in four columns 130 apart, and y counts upward from the foot of the
// page. Captions run from y 720 down to 97 (720 - 7 * 89), values from 716 down to 107 (716 - 21 *
// 29).
int16_t CaptionX(int i) { return int16_t(24 + 130 * (i % 4)); }
int16_t CaptionY(int i) { return int16_t(720 - 7 * i); }
int16_t ValueX(int i) { return int16_t(40 + 130 * (i % 4)); }
int16_t ValueY(int i) { return int16_t(716 - 21 * i); }

// Draws one text in a box 126 wide and 8 high whose top left corner is x, y. With columns 130
// apart, 4 units stay free between neighbouring boxes. The text's length must fit in 16 bits.
void Runs(zpdfCLibPage& page, zpError& e, int16_t x, int16_t y, const zTextStyleIndex& style, const char* text,
          uint8_t alignment)
{
    const char* texts[1] = {text};
    uint16_t lengths[1] = {uint16_t(std::char_traits<char>::length(text))};
    page.DrawTextRuns(e, x, y, int16_t(x + 126), int16_t(y - 8), 1, &style, alignment, 0, texts, lengths, 0, 1, 0);
}

// Filled by the benchmarks and read by the report in main. They stay 0 for a benchmark that did
// not run, which makes the page check there fail.
long gOurBytes = 0, gCairoBytes = 0;
int gOurPages = 0, gCairoPages = 0;

// The page objects of a PDF: "/Type /Page" not followed by "s".
int PagesOf(const char* bytes, size_t n)
{
    // The match is on the literal bytes with one space, so only page objects written uncompressed
    // and in this spelling are counted.
    const std::string_view what = "/Type /Page";
    int count = 0;
    for (std::string_view s(bytes, n);;) {
        size_t at = s.find(what);
        if (at == std::string_view::npos)
            break;
        s.remove_prefix(at + what.size());
        // The byte after the match decides: "/Type /Pages", the page tree's node, adds 0, while a
        // match at the very end of the bytes adds 1.
        count += s.empty() || s.front() != 's';
    }
    return count;
}

void WriterPages(benchmark::State& state)
{
    // Argument 1 draws the rules, boxes and captions as a shared drawing; argument 0 puts them in
    // every page's own content.
    const bool shared = state.range(0) != 0;
    long total = 0;
    int pages = 0;
    for (auto _ : state) {
        cpdf_open(0);
        cpdf_setErrorHandler(nullptr);
        cpdf_enableCompression(1);
        cpdf_init();
        zpdfCLibFontManager fonts;
        zTextStyleIndex styles[2];
        styles[0].SetStyle(51, 1);
        styles[1].SetStyle(52, 1);
        zpError e(kNoError);
        for (int p = 1; p <= kPages; ++p) {
            zpdfCLibPage page(e, p, 0, &fonts);
            // Sharing covers only what is the same on each page. It is switched off again before
            // the values, which differ from page to page.
            page.SetSharedDrawing(e, shared);
            for (int i = 0; i < 60; ++i) {
                // Odd turns draw a horizontal rule 520 long, even turns a vertical one 660 long;
                // the last argument matches that length.
                if (i % 2)
                    page.DrawLine(e, 20, int16_t(720 - 11 * i), 540, int16_t(720 - 11 * i), i % 3, i % 7 == 0, 0, 1,
                                  520);
                else
                    page.DrawLine(e, int16_t(20 + 8 * i), 720, int16_t(20 + 8 * i), 60, i % 3, 0, 0, 0, 660);
            }
            // Every third box gets shade 7 and the others 0, the counterpart of the 0.8 grey and
            // black in CairoPages.
            for (int i = 0; i < 30; ++i)
                page.FillBox(e, 30 + 15 * i, 40 + 20 * i, 12, 8, uint8_t(i % 3 ? 0 : 7), 0);
            for (int i = 0; i < kCaptions; ++i)
                Runs(page, e, CaptionX(i), CaptionY(i), styles[0], Caption(i), 0);
            page.SetSharedDrawing(e, false);
            for (int i = 0; i < kValues; ++i)
                Runs(page, e, ValueX(i), ValueY(i), styles[1], Value(p, i).c_str(), uint8_t(i % 3));
            page.EndPage(e);
        }
        cpdf_finalizeAll();
        long n = 0;
        const char* bytes = cpdf_getBufferForPDF(&n);
        // An error left in e makes the size 0, so a failed document's bytes are not reported.
        total = e.IsOK() ? n : 0;
        // The pages are counted before cpdf_close, while the library's buffer is still there to
        // read.
        pages = PagesOf(bytes, size_t(n));
        cpdf_close();
    }
    // Only the shared variant feeds the report. Without this test WriterPages/0, which is
    // registered second, would overwrite its figures.
    if (shared) {
        gOurBytes = total;
        gOurPages = pages;
    }
    state.counters["bytes"] = double(total);
    state.counters["pages"] = pages;
}

// Cairo hands over the document in pieces, and each is appended to the string behind closure. Any
// status but success would put the surface into an error state.
cairo_status_t Keep(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void CairoPages(benchmark::State& state)
{
    for (auto _ : state) {
        std::string out;
        // The page is 612 by 792 points, US Letter. The string must outlive the surface, which
        // writes to it until it is finished.
        cairo_surface_t* s = cairo_pdf_surface_create_for_stream(Keep, &out, 612, 792);
        cairo_t* cr = cairo_create(s);
        for (int p = 1; p <= kPages; ++p) {
            for (int i = 0; i < 60; ++i) {
                cairo_set_line_width(cr, (i % 3) == 0 ? 0.2 : (i % 3) == 1 ? 0.5 : 1.0);
                if (i % 2) {
                    // Cairo's y runs down from the top, so heights are taken from 792. The
                    // positions are the writer's plus 24 both ways: rule 1 is at y 709 there, and
                    // here at 792 - 733 = 59.
                    cairo_move_to(cr, 44, 792 - (744 - 11 * i));
                    cairo_line_to(cr, 564, 792 - (744 - 11 * i));
                } else {
                    cairo_move_to(cr, 44 + 8 * i, 48);
                    cairo_line_to(cr, 44 + 8 * i, 708);
                }
                cairo_stroke(cr);
            }
            for (int i = 0; i < 30; ++i) {
                double g = i % 3 ? 0.0 : 0.8;
                cairo_set_source_rgb(cr, g, g, g);
                // A cairo rectangle starts at its top edge, hence the further 8 for the height:
                // box 0 spans 720 to 728 from the top, which is 64 to 72 from the foot.
                cairo_rectangle(cr, 54 + 15 * i, 792 - (64 + 20 * i) - 8, 12, 8);
                cairo_fill(cr);
            }
            // The source colour outlasts both the boxes and cairo_show_page, so setting black here
            // serves the texts and also the next page's rules.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_font_size(cr, 9);
            cairo_select_font_face(cr, "Helvetica", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            for (int i = 0; i < kCaptions; ++i) {
                // Cairo places text by its baseline. Adding 16 to y is the offset of 24 less the
                // box height of 8, so the baseline lies on the foot of the writer's text box, 2
                // units in from its left edge.
                cairo_move_to(cr, CaptionX(i) + 26, 792 - (CaptionY(i) + 16));
                cairo_show_text(cr, Caption(i));
            }
            cairo_select_font_face(cr, "Helvetica", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            for (int i = 0; i < kValues; ++i) {
                cairo_move_to(cr, ValueX(i) + 26, 792 - (ValueY(i) + 16));
                cairo_show_text(cr, Value(p, i).c_str());
            }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Finishing writes out the rest of the document through Keep; before this, out is
        // incomplete. The status is read afterwards so that it covers those last writes, and
        // before the surface is destroyed.
        cairo_surface_finish(s);
        const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        gCairoBytes = ok ? long(out.size()) : 0;
        gCairoPages = PagesOf(out.data(), out.size());
    }
    state.counters["bytes"] = double(gCairoBytes);
    state.counters["pages"] = gCairoPages;
}
}  // namespace

// The iteration count becomes part of the benchmark's name, and main looks the times up as
// "WriterPages/1/iterations:3" and "CairoPages/iterations:3". Change the count here and there
// together.
BENCHMARK(WriterPages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CairoPages)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        // Both documents must be complete, or both ratios are passed as 0.0 with the reason. If
        // CairoPages was filtered out, for example, the reason reads "the documents hold 2000 and
        // 0 pages, not 2000".
        const bool pages = gOurPages == kPages && gCairoPages == kPages;
        const std::string why = pages ? std::string()
                                      : "the documents hold " + std::to_string(gOurPages) + " and " +
                                            std::to_string(gCairoPages) + " pages, not 2000";
        // The extra test on gCairoBytes prevents a division by zero: a surface that ended in an
        // error has size 0 even when its pages were counted.
        benchratio::PrintRatio("PDF of 2,000 W-2-like pages, size beside cairo's PDF surface",
                               pages && gCairoBytes > 0 ? double(gOurBytes) / double(gCairoBytes) : 0.0, 0.5, why);
        benchratio::PrintRatio("PDF of 2,000 W-2-like pages, time beside cairo's PDF surface",
                               pages ? benchratio::PerUnitRatio(runs, "WriterPages/1/iterations:3", 1,
                                                                "CairoPages/iterations:3", 1)
                                     : 0.0,
                               1.0, why);
    });
}
