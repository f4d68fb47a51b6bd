// The form's own drawing, shared by the pages that print copies of the form:
// written once as a form XObject and drawn from each page, the values left in
// the page's own content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
// Counts matches that don't overlap, since each search resumes after the whole of the last match:
// "aa" is found twice in "aaaa". The text sought must not be empty, or the search would stay at
// one place for ever.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The stream of each form XObject of an uncompressed document, in object order.
std::vector<std::string> FormStreams(const std::string& pdf)
{
    std::vector<std::string> out;
    for (size_t at = pdf.find("/Subtype /Form\n"); at != std::string::npos;
         at = pdf.find("/Subtype /Form\n", at + 1)) {
        // The dictionary may hold nested ones, so the search is for the ">>" that stands directly
        // before "stream". If that is missing, start is npos, the second search gives npos too,
        // and the check below ends the loop.
        size_t start = pdf.find(">>\nstream\n", at);
        size_t end = pdf.find("\nendstream", start);
        if (start == std::string::npos || end == std::string::npos)
            break;
        // Steps over ">>\nstream\n", which is 10 characters, so the text returned starts at the
        // first byte of the data.
        start += 10;
        out.push_back(pdf.substr(start, end - start));
    }
    return out;
}

// The dictionary of the nth page object.
std::string PageObjectOf(const std::string& pdf, int page)
{
    // Pages count from 1 in the order they stand in the file. Each pass leaves the position just
    // behind one "/Type /Page\n" (12 characters), whose newline keeps "/Type /Pages" from
    // matching. With fewer pages than asked for, the result is empty.
    size_t at = 0;
    for (int k = 0; k < page; ++k) {
        at = pdf.find("/Type /Page\n", at);
        if (at == std::string::npos)
            return std::string();
        at += 12;
    }
    return pdf.substr(at, pdf.find("endobj", at) - at);
}

// Accepted by qpdf, Ghostscript and MuPDF (each where installed).
void ExpectReadersAccept(const std::string& pdf)
{
    // The cross-reference table is checked first and needs no tool; the readers below add to it
    // only where they are installed, so a machine without them still tests something.
    ExpectSoundXref(pdf);
    std::string out;
    if (HaveTool("qpdf")) {
        EXPECT_EQ(QpdfCheck(pdf, out), 0) << out;
        EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
    }
    TempFile file(pdf);
    if (HaveTool("gs")) {
        EXPECT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage " + file.Path(), out), 0) << out;
        // Ghostscript can repair a damaged file and still end with status 0, so its output is
        // searched as well. "rror" matches both "Error" and "error".
        EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    }
    if (HaveTool("mutool")) {
        EXPECT_EQ(RunTool("mutool draw -q -F txt -o /dev/null " + file.Path(), out), 0) << out;
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
}

// GoogleTest builds this fixture anew for each test, so fonts are shared by the pages of one test
// but not between tests. Where a test loops over compression, both documents use the same font
// manager.
struct Shared : ::testing::Test {
    zpdfCLibFontManager fonts;
    zpError e{kNoError};

    void Text(zpdfCLibPage& page, int16_t y, const char* text, uint8_t colour = 0)
    {
        // The text box is 12 units high, with y as its lower edge: 650 gives 662 to 650. The sum
        // is an int by promotion, hence the cast back.
        page.DrawBoxText(e, 20, int16_t(y + 12), 300, y, 0, Style(51), 0, text, 0, colour, 0);
    }
    // One copy of a form: its rules, a box and a caption shared, then its value.
    void Copy(int32_t number, const char* caption, const char* value, uint16_t landscape = 0)
    {
        // Two calls with the same caption and orientation draw the same shared run whatever the
        // value, which is how the tests make a repeated or a new drawing.
        zpdfCLibPage page(e, number, landscape, &fonts);
        page.SetSharedDrawing(e, true);
        // One horizontal and one vertical rule with different settings, so that the run holds more
        // than one kind of line.
        page.DrawLine(e, 20, 700, 300, 700, 1, 0, 0, 1, 280);
        page.DrawLine(e, 20, 700, 20, 600, 2, 1, 0, 0, 100);
        page.FillBox(e, 300, 300, 50, 20, 7, 0);
        Text(page, 650, caption);
        // The run has to end before the value is drawn; otherwise the value would be part of the
        // shared drawing and no two copies would match.
        page.SetSharedDrawing(e, false);
        Text(page, 630, value);
        page.EndPage(e);
    }
};
}  // namespace

TEST_F(Shared, TwoCopiesOfAFormDrawOneFormXObject)
{
    for (bool compress : {false, true}) {
        PdfSession session(compress);
        Copy(1, "Wages, tips, other compensation", "52,345.00");
        Copy(2, "Wages, tips, other compensation", "41,876.50");
        // Both contents are taken while the session is open and after both copies are drawn,
        // because page 1 changes only when page 2 repeats its drawing. They are looked at only in
        // the uncompressed round.
        std::vector<std::string> pages = {PageContent(1), PageContent(2)};
        const std::string pdf = session.Finish();
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        // The dictionaries stay readable under compression, as only the stream data is packed, so
        // these checks run in both rounds.
        EXPECT_EQ(Count(pdf, "/Subtype /Form\n"), 1);
        for (int n = 1; n <= 2; ++n) {
            const std::string dictionary = PageObjectOf(pdf, n);
            EXPECT_NE(dictionary.find("/XObject <<\n/Fx0 "), std::string::npos) << dictionary;
            // The caption's font is the XObject's resource, not the page's.
            EXPECT_NE(dictionary.find("/Font <<\n/Frs0 "), std::string::npos) << dictionary;
        }
        if (!compress) {
            for (const std::string& c : pages) {
                // rfind with position 0 tries only the very start, so this asks whether the
                // content begins with the Do.
                EXPECT_EQ(c.rfind("/Fx0 Do\n", 0), 0u) << c;
                EXPECT_EQ(c.find("Wages"), std::string::npos) << c;
                EXPECT_EQ(c.find(" l S"), std::string::npos) << c;
            }
            EXPECT_NE(pages[0].find("(52,345.00) Tj"), std::string::npos);
            EXPECT_NE(pages[1].find("(41,876.50) Tj"), std::string::npos);
            const std::vector<std::string> forms = FormStreams(pdf);
            ASSERT_EQ(forms.size(), 1u);
            EXPECT_NE(forms[0].find("(Wages, tips, other compensation) Tj"), std::string::npos);
            EXPECT_NE(forms[0].find(" re f\n"), std::string::npos);
            EXPECT_NE(forms[0].find(" l S\n"), std::string::npos) << "the run's rules are the XObject's";
            EXPECT_EQ(forms[0].find("52,345"), std::string::npos);
            // The box is 612 by 792 points, from -24 to 588 across and from -24 to 768 up. The
            // font the caption needs must be listed in the XObject's own resources.
            EXPECT_NE(pdf.find("/Type /XObject\n/Subtype /Form\n/BBox [-24 -24 588 768]\n/Resources <<\n/Font "
                               "<<\n/Frs0 "),
                      std::string::npos);
        }
        ExpectReadersAccept(pdf);
        if (HaveTool("pdftotext")) {
            TempFile file(pdf);
            std::string out;
            ASSERT_EQ(RunTool("pdftotext -raw " + file.Path() + " -", out), 0) << out;
            // With -raw the text comes in content stream order and a form feed ends each page. The
            // caption thus has to show on both pages, ahead of the value, though it is stored
            // once.
            EXPECT_EQ(out, "Wages, tips, other compensation\n52,345.00\n\fWages, tips, other compensation\n"
                           "41,876.50\n\f");
        }
    }
}

TEST_F(Shared, ACopyOfAnotherDrawingGetsItsOwnXObject)
{
    PdfSession session;
    // The numbers follow the first appearance of a drawing, not its repeat: Tips is repeated on
    // page 4 and Wages not before page 5, yet Wages is Fx0 and Tips Fx1. A null in drawn means
    // that the page has no Do.
    struct Page {
        const char* caption;
        uint16_t landscape;
        const char* drawn;
    } const pages[] = {
        {"Wages", 0, "/Fx0 Do"}, {"Tips", 0, "/Fx1 Do"},
        {"Wages", 1, "/Fx2 Do"},  // the same bytes on a landscape page: another box
        {"Tips", 0, "/Fx1 Do"},  {"Wages", 0, "/Fx0 Do"}, {"Wages", 1, "/Fx2 Do"},
        {"Once", 0, nullptr},  // met once: stays in its page
    };
    int32_t n = 0;
    for (const Page& p : pages) {
        ++n;
        Copy(n, p.caption, std::to_string(n).c_str(), p.landscape);
    }
    // Read only when the seven pages are done: page 1 can begin with a Do only once page 5 has
    // repeated its drawing.
    std::vector<std::string> contents;
    for (int32_t k = 1; k <= n; ++k)
        contents.push_back(PageContent(k));
    const std::string pdf = session.Finish();
    ASSERT_TRUE(e.IsOK());
    // Four different drawings are made, but "Once" has no second copy and so gets no XObject.
    EXPECT_EQ(Count(pdf, "/Subtype /Form\n"), 3);
    for (size_t i = 0; i < contents.size(); ++i) {
        if (pages[i].drawn)
            EXPECT_EQ(contents[i].rfind(pages[i].drawn, 0), 0u) << i << ": " << contents[i];
        else
            EXPECT_EQ(contents[i].find(" Do\n"), std::string::npos) << contents[i];
    }
    EXPECT_NE(contents.back().find("(Once) Tj"), std::string::npos);
    // The landscape box has the sides exchanged, 792 by 612 points. This is why equal drawing
    // bytes are not enough for two pages to share an XObject.
    EXPECT_NE(pdf.find("/BBox [-24 -24 768 588]"), std::string::npos);
    ExpectReadersAccept(pdf);
}

TEST_F(Shared, APageWaitsUncompressedOnlyForItsFirstCopies)
{
    for (bool compress : {false, true}) {
        PdfSession session(compress);
        Copy(1, "Wages", "1.00");
        ASSERT_NE(cpdf_pageRecord(1)->content, nullptr) << "held for a second copy";
        Copy(2, "Wages", "2.00");
        // The second copy made page 1's drawing a "Do": page 1 is let go.
        EXPECT_EQ(cpdf_pageRecord(1)->content == nullptr, compress);
        // Held is empty in both rounds, but the content itself is given up only under compression;
        // without it the page keeps its content in memory.
        EXPECT_TRUE(cpdf_pageRecord(1)->held.empty());
        // Drawings met once keep at most a few pages waiting.
        for (int32_t n = 3; n <= 40; ++n)
            Copy(n, ("Caption " + std::to_string(n)).c_str(), "value");
        // The 38 captions differ, so no page from 3 to 40 finds a partner. Some must still be
        // waiting and at most 16 may be, which bounds the memory a long run of single forms takes.
        int waiting = 0;
        for (int32_t n = 3; n <= 40; ++n)
            waiting += cpdf_pageRecord(n)->held.empty() ? 0 : 1;
        EXPECT_GT(waiting, 0);
        EXPECT_LE(waiting, 16);
        if (compress) {
            EXPECT_EQ(cpdf_pageRecord(3)->content, nullptr);
        }
        Copy(41, "Caption 3", "late");  // page 3's drawing, after page 3 was let go
        const std::string pdf = session.Finish();
        ASSERT_TRUE(e.IsOK());
        // One XObject is for Wages and one for Caption 3, the only other drawing met twice. The
        // text checks below make sure that page 3, already let go, still shows its caption.
        EXPECT_EQ(Count(pdf, "/Subtype /Form\n"), 2);
        ExpectReadersAccept(pdf);
        if (HaveTool("pdftotext")) {
            TempFile file(pdf);
            std::string out;
            ASSERT_EQ(RunTool("pdftotext -raw -f 3 -l 3 " + file.Path() + " -", out), 0) << out;
            EXPECT_EQ(out, "Caption 3\nvalue\n\f");
            ASSERT_EQ(RunTool("pdftotext -raw -f 41 -l 41 " + file.Path() + " -", out), 0) << out;
            EXPECT_EQ(out, "Caption 3\nlate\n\f");
        }
    }
}

TEST_F(Shared, RunsBetweenValuesKeepTheTextOrderAndSetTheirOwnState)
{
    // Two pages are drawn because a run met once would stay in its page. The page's own words
    // differ between them, so only the two caption runs can be shared.
    PdfSession session;
    for (int32_t n = 1; n <= 2; ++n) {
        zpdfCLibPage page(e, n, 0, &fonts);
        Text(page, 700, n == 1 ? "first" : "erste", 7);  // the page's own, in grey
        page.SetSharedDrawing(e, true);
        // The box has the same colour number as the text before it. A writer that carried its
        // remembered grey into the run would leave the setting out, and the XObject would depend
        // on the page that draws it.
        page.FillBox(e, 20, 600, 50, 20, 7, 0);
        Text(page, 680, "Caption A", 7);
        page.SetSharedDrawing(e, false);
        Text(page, 660, n == 1 ? "one" : "eins", 7);
        page.SetSharedDrawing(e, true);
        // This run changes colour from the value before it and has text only, so its grey and font
        // are checked apart from those of the first run.
        Text(page, 640, "Caption B");
        page.SetSharedDrawing(e, false);
        Text(page, 620, n == 1 ? "two" : "zwei");
        page.EndPage(e);
    }
    const std::string content = PageContent(1);
    const std::string pdf = session.Finish();
    ASSERT_TRUE(e.IsOK());
    const std::vector<std::string> forms = FormStreams(pdf);
    ASSERT_EQ(forms.size(), 2u);
    // Whatever the page set before the Do, the XObject sets its grey and font itself.
    EXPECT_LT(forms[0].find(" g\n"), forms[0].find(" re f"));
    EXPECT_NE(forms[0].find(" Tf\n"), std::string::npos);
    EXPECT_NE(forms[1].find(" Tf\n"), std::string::npos);
    EXPECT_NE(forms[1].find(" g\n"), std::string::npos);
    // ...and the page's values after it set theirs again.
    const size_t run = content.find("/Fx0 Do\n");
    ASSERT_NE(run, std::string::npos) << content;
    // Cut at the Do, so that a grey or font set earlier in the page can't satisfy the checks for
    // the value after it.
    const std::string after = content.substr(run);
    // A missing setting gives npos, the largest size_t, so the comparison fails then as well.
    EXPECT_LT(after.find(" g\n"), after.find("(one)"));
    EXPECT_LT(after.find(" Tf\n"), after.find("(one)"));
    EXPECT_LT(content.find("(first)"), run);
    EXPECT_LT(after.find("(one)"), after.find("/Fx1 Do"));
    EXPECT_LT(after.find("/Fx1 Do"), after.find("(two)"));
    ExpectReadersAccept(pdf);
    if (HaveTool("pdftotext")) {
        TempFile file(pdf);
        std::string out;
        ASSERT_EQ(RunTool("pdftotext -raw -f 1 -l 1 " + file.Path() + " -", out), 0) << out;
        EXPECT_EQ(out, "first\nCaption A\none\nCaption B\ntwo\n\f");
    }
}

TEST_F(Shared, APictureOnEveryCopyIsOneImageOfTheXObject)
{
    PdfSession session;
    // 16 pixels at one bit make 2 bytes a row, and two rows make the 4 bytes that the header's
    // /Length states. The header also closes the dictionary and opens the stream.
    const uint8_t bits[4] = {0xF0, 0x0F, 0xAA, 0x55};
    const char* header = "/Width 16\r/Height 2\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length 4\r>>\rstream\r";
    for (int32_t n = 1; n <= 3; ++n) {
        zpdfCLibPage page(e, n, 0, &fonts);
        page.SetSharedDrawing(e, true);
        page.DrawBitmap(e, 400, 100, 72, 16, 2, bits, 4, header);
        page.SetSharedDrawing(e, false);
        // The same picture twice among the values: one image, listed once.
        page.DrawBitmap(e, 100, 100, 72, 16, 2, bits, 4, header);
        page.DrawBitmap(e, 200, 100, 72, 16, 2, bits, 4, header);
        page.EndPage(e);
    }
    const std::string pdf = session.Finish();
    ASSERT_TRUE(e.IsOK());
    // Nine draws, three on each of three pages, come down to one image object, whether drawn in
    // the run or among the values.
    EXPECT_EQ(Count(pdf, "/Subtype /Image\n"), 1);
    EXPECT_EQ(Count(pdf, "/Subtype /Form\n"), 1);
    // The run has no text, so its font list is empty, but the image must still be in the XObject's
    // own resources.
    EXPECT_NE(pdf.find("/Resources <<\n/Font <<\n>>\n/XObject <<\n/Img0 "), std::string::npos);
    const std::string page = PageObjectOf(pdf, 2);
    EXPECT_EQ(Count(page, "/Img0 "), 1) << page;
    ExpectReadersAccept(pdf);
}

TEST_F(Shared, EmptyRunsDrawNothingAndAnEndedPageEndsItsRun)
{
    PdfSession session;
    for (int32_t n = 1; n <= 2; ++n) {
        zpdfCLibPage page(e, n, 0, &fonts);
        // Switched on and off with nothing drawn: this run must leave no Do, so the single one
        // counted below comes from the second run.
        page.SetSharedDrawing(e, true);
        page.SetSharedDrawing(e, false);
        Text(page, 600, "value");
        page.SetSharedDrawing(e, true);
        page.DrawLine(e, 20, 700, 300, 700, 1, 0, 0, 1, 280);
        EXPECT_TRUE(page.IsShared());
        EXPECT_EQ(page.GetLines().Count(), 0u) << "the run keeps its own lines";
        // The second run is still open here. EndPage has to close it, or its line would be missing
        // from the page.
        page.EndPage(e);
        EXPECT_FALSE(page.IsShared());
    }
    const std::string content = PageContent(2);
    const std::string pdf = session.Finish();
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(Count(content, " Do\n"), 1) << content;
    EXPECT_LT(content.find("(value)"), content.find("/Fx0 Do")) << content;
    const std::vector<std::string> forms = FormStreams(pdf);
    ASSERT_EQ(forms.size(), 1u);
    // The run holds a single DrawLine, and with these settings the rule comes out as a filled
    // rectangle, so " re f" is looked for instead of " l S".
    EXPECT_NE(forms[0].find(" re f\n"), std::string::npos) << forms[0];
    ExpectReadersAccept(pdf);
}
