// Whole documents through the pages and the painter, checked by the outside
// PDF tools (skipped with a message when a tool is missing).
#include <gtest/gtest.h>

#include "Src/High/SS/PDF/zpdfCLibOutline.h"
#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/High/SS/PDF/zpdfPrintServices.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
// Two pages: lines of every style, boxes, runs with leaders, a watermark, an
// in-memory image, nested bookmarks and one external face of each kind.
std::string SampleDocument(bool compress)
{
    // Both pages and the outline write into this session, and its Finish at the end hands back the
    // whole PDF as a string.
    PdfSession session(compress);
    zpdfCLibFontManager fonts;
    zpError e(kNoError);
    zpdfCLibOutlineManager outlines(e);
    outlines.BeginLevel(e, zpdfCLibOutline(e, "Employer (A)"));
    outlines.BeginLevel(e, zpdfCLibOutline(e, "W-2"));
    for (int32_t n = 1; n <= 2; ++n) {
        zpdfCLibPage page(e, n, n == 2 ? 1 : 0, &fonts);
        for (int16_t i = 0; i < 4; ++i) {
            // The loop varies line code, dash flag and position together: i = 3 draws at y = 640
            // with code 3, dashed, and is the one line with the eighth argument set.
            page.DrawLine(e, 20, int16_t(700 - 20 * i), 300, int16_t(700 - 20 * i), i, i % 2, uint8_t(i == 3), 1, 280);
            page.DrawLine(e, int16_t(20 + 40 * i), 700, int16_t(20 + 40 * i), 600, i, i % 2, 0, 0, 100);
        }
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // next letter, e, is one.
        page.DrawBoxText(e, 20, 590, 200, 570, 1, Style(51), 0, "Employee's name: Ren\xE9" "e O'Brien", 0, 0, 0);
        page.DrawBoxText(e, 20, 560, 60, 540, 0, Style(0), 2, "Shrink this long text", 1, 5, 0);
        page.DrawBoxText(e, 20, 530, 200, 510, 0, Style(52), 3, "Wages tips other", 0, 7, 0);
        page.DrawBoxText(e, 20, 500, 200, 480, 0, Style(53), 0, "filled", 0, 0, 1);
        page.FillBox(e, 300, 300, 50, 20, 7, 0);
        // With the last argument 1 the numbers are tenths: 300.0, 250.0, 50.5 by 20.5.
        page.FillBox(e, 3000, 2500, 505, 205, 12, 1);
        const char* texts[] = {"Box 1 ", "(wages)"};
        // The lengths count the characters of each run, the trailing space of the first included.
        // The parentheses matter because they delimit strings in PDF syntax.
        uint16_t lengths[] = {6, 7};
        zTextStyleIndex styles[] = {Style(42), Style(54)};
        page.DrawTextRuns(e, 20, 470, 400, 455, 2, styles, 0, 1, texts, lengths, 0, 0, 0);
        page.DrawTextRuns(e, 20, 450, 400, 435, 2, styles, 1, 2, texts, lengths, 0, 0, 0);
        const char* ocr[] = {"123-45-6789", "A1B2"};
        uint16_t ocrLengths[] = {11, 4};
        zTextStyleIndex ocrStyles[] = {Style(50), Style(59)};
        page.DrawTextRuns(e, 20, 430, 400, 415, 2, ocrStyles, 0, 0, ocr, ocrLengths, 0, 0, 0);
        // 16 pixels of 1 bit make 2 bytes a row, and 2 rows make the 4 bytes that both the count
        // and the /Length entry below state. The three must change together.
        const uint8_t bits[4] = {0xF0, 0x0F, 0xAA, 0x55};
        // The text passed in closes the image dictionary and opens the stream itself, so it has to
        // end exactly this way.
        page.DrawBitmap(e, 400, 100, 72, 16, 2, bits, 4,
                        "/Width 16\r/Height 2\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length 4\r>>\rstream\r");
        zpdfWatermarkSettings ws;
        ws.text = zpString("Do Not File");
        ws.red = 1.0f;
        ws.green = 0.8f;
        ws.blue = 0.4f;
        ws.angle = n == 1 ? 57.0f : 0.0f;  // the level one reads back in pdftotext
        ws.size = n == 1 ? 16.5f : 2.0f;
        ws.x = 117.0f;
        ws.y = 18.0f;
        page.DrawWatermark(e, Style(52), zpdfCLibWatermark(ws));
        outlines.AddEntry(e, zpdfCLibOutline(e, n == 1 ? "Copy A" : "Copy B"), n);
        page.EndPage(e);
    }
    // One call for each BeginLevel above. Both page entries were added while the two levels were
    // open, so they nest under the W-2 entry.
    outlines.EndLevel();
    outlines.EndLevel();
    // One error object went through every call above, so it is examined once at the end.
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(CountReports("Font not found"), 0);
    return session.Finish();
}
}  // namespace

TEST(PdfDocumentCheck, QpdfAcceptsTheSampleDocument)
{
    for (bool compress : {false, true}) {
        std::string pdf = SampleDocument(compress);
        // This check needs no outside tool, so it comes before the test for qpdf.
        ExpectSoundXref(pdf);
        if (!HaveTool("qpdf"))
            GTEST_SKIP() << "qpdf is not installed";
        TempFile f(pdf);
        std::string out;
        int rc = RunTool("qpdf --check " + f.Path(), out);
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
    }
}

TEST(PdfDocumentCheck, PdffontsListsStandardAndEmbeddedFaces)
{
    if (!HaveTool("pdffonts"))
        GTEST_SKIP() << "pdffonts is not installed";
    TempFile f(SampleDocument(true));
    std::string out;
    ASSERT_EQ(RunTool("pdffonts " + f.Path(), out), 0) << out;
    // The blank after Helvetica keeps that row from matching the Helvetica-Bold line.
    struct Row {
        const char* name;
        const char* emb;
    } rows[] = {{"Helvetica ", "no"}, {"Helvetica-Bold ", "no"}, {"NimbusSans-Regular", "yes"},
                {"OCR-A___", "yes"},  {"OCRB____", "yes"}};
    for (const Row& r : rows) {
        size_t at = out.find(r.name);
        // Fatal, because substr below would throw if at were npos.
        ASSERT_NE(at, std::string::npos) << r.name << "\n" << out;
        std::string line = out.substr(at, out.find('\n', at) - at);
        // The blanks around the word make it match a whole column, not part of a name.
        EXPECT_NE(line.find(std::string(" ") + r.emb + " "), std::string::npos) << line;
    }
}

TEST(PdfDocumentCheck, PdftotextReadsAccentsAndTheWatermark)
{
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    TempFile f(SampleDocument(true));
    std::string out;
    ASSERT_EQ(RunTool("pdftotext -raw -enc UTF-8 " + f.Path() + " -", out), 0) << out;
    // The single byte E9 that went in must come back as the two UTF-8 bytes C3 A9.
    EXPECT_NE(out.find("Ren\xC3\xA9" "e O'Brien"), std::string::npos) << out;
    EXPECT_NE(out.find("Do Not File"), std::string::npos) << out;
}
