// 2,000 W-2-like pages (60 lines, 30 boxes, 120 text runs each, standard
// fonts) through the PDF pages into one document, beside the same contents
// drawn through cairo's PDF surface (the GDI layer's backend): time and bytes.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <string>

#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace {
constexpr int kPages = 2000;

const char* RunText(int i)
{
    static const char* const kTexts[] = {"Wages, tips, other compensation", "123-45-6789", "45,210.00",
                                         "Employer identification number", "Social security wages", "3,104.55",
                                         "Medicare wages and tips", "Jane Q. Employee", "12a", "D 1,500.00"};
    return kTexts[i % 10];
}

void WriterPages(benchmark::State& state)
{
    long bytes = 0;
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
            for (int i = 0; i < 60; ++i) {
                if (i % 2)
                    page.DrawLine(e, 20, int16_t(720 - 11 * i), 540, int16_t(720 - 11 * i), i % 3, i % 7 == 0, 0, 1,
                                  520);
                else
                    page.DrawLine(e, int16_t(20 + 8 * i), 720, int16_t(20 + 8 * i), 60, i % 3, 0, 0, 0, 660);
            }
            for (int i = 0; i < 30; ++i)
                page.FillBox(e, 30 + 15 * i, 40 + 20 * i, 12, 8, uint8_t(i % 3 ? 0 : 7), 0);
            for (int i = 0; i < 120; ++i) {
                const char* t = RunText(i);
                const char* texts[1] = {t};
                uint16_t lengths[1] = {uint16_t(std::char_traits<char>::length(t))};
                page.DrawTextRuns(e, int16_t(24 + 130 * (i % 4)), int16_t(720 - 5 * i), int16_t(150 + 130 * (i % 4)),
                                  int16_t(712 - 5 * i), 1, &styles[i % 2], uint8_t(i % 3), 0, texts, lengths, 0, 1,
                                  0);
            }
            page.EndPage(e);
        }
        cpdf_finalizeAll();
        long n = 0;
        cpdf_getBufferForPDF(&n);
        bytes = n;
        cpdf_close();
    }
    state.counters["bytes"] = double(bytes);
}

cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length)
{
    *static_cast<long*>(closure) += length;
    return CAIRO_STATUS_SUCCESS;
}

void CairoPages(benchmark::State& state)
{
    long bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        cairo_surface_t* s = cairo_pdf_surface_create_for_stream(CountBytes, &bytes, 612, 792);
        cairo_t* cr = cairo_create(s);
        for (int p = 1; p <= kPages; ++p) {
            for (int i = 0; i < 60; ++i) {
                cairo_set_line_width(cr, (i % 3) == 0 ? 0.2 : (i % 3) == 1 ? 0.5 : 1.0);
                if (i % 2) {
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
                cairo_rectangle(cr, 54 + 15 * i, 792 - (64 + 20 * i) - 8, 12, 8);
                cairo_fill(cr);
            }
            cairo_set_source_rgb(cr, 0, 0, 0);
            for (int i = 0; i < 120; ++i) {
                cairo_select_font_face(cr, "Helvetica", CAIRO_FONT_SLANT_NORMAL,
                                       i % 2 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(cr, 9);
                cairo_move_to(cr, 50 + 130 * (i % 4), 792 - (738 - 5 * i));
                cairo_show_text(cr, RunText(i));
            }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
    }
    state.counters["bytes"] = double(bytes);
}
}  // namespace

BENCHMARK(WriterPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CairoPages)->Unit(benchmark::kMillisecond)->Iterations(3);
