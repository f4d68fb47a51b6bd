/*
 * Checks what a page writes for text, lines, boxes, images and watermarks. Text, boxes and images
 * go into the page content at once, while lines are kept in the page's line list and come out
 * later, so line tests look at GetLines and the others at PageContent. Content adds up over the
 * calls of a test, and searches in it see earlier output too. Callers mostly give whole points;
 * lines and watermarks are held in tenths.
 */
#include "Src/High/SS/PDF/zpdfCLibPage.h"

#include <gtest/gtest.h>

#include "Src/High/SS/PDF/zpdfPrintServices.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
// The order of the members matters: the page's constructor needs an open session and the font
// manager, and members are built from top to bottom and destroyed in reverse.
struct PageFixture : ::testing::Test {
    PdfSession session;
    zpdfCLibFontManager fonts;
    zpError e{kNoError};
    zpdfCLibPage page{e, 1, 0, &fonts};
};
}  // namespace

TEST_F(PageFixture, FixedGeometry)
{
    ASSERT_TRUE(page.IsOpen());
    zpError le(kNoError);
    // Landscape swaps the two sides of the box and leaves the rotation at 0, so the page is truly
    // wide and not a turned portrait page. The origin lies 24 points in from the corner: 588 + 24
    // is 612 and 768 + 24 is 792, a Letter sheet.
    zpdfCLibPage landscape(le, 2, 1, &fonts);
    EXPECT_EQ(cpdf_pageRecord(1)->mediaBox, "-24 -24 588 768");
    EXPECT_EQ(cpdf_pageRecord(2)->cropBox, "-24 -24 768 588");
    EXPECT_EQ(cpdf_pageRecord(2)->rotation, 0);
}

TEST_F(PageFixture, LineGeometryInTenths)
{
    // A solid line becomes a box longer by its pen width w: 100 points at w 10 give 1000 + 10 =
    // 1010 tenths. A dashed line stays a stroke, moved by half of w and 3 tenths shorter: 20
    // points at w 6 give 200 + 6 - 3 = 203, at 500 - 3 = 497.
    struct Case {
        int16_t x1, y1, x2, y2;
        int32_t code;
        uint16_t dashed, horizontal;
        int16_t length;
        zpdfCLibLine expect;
    } cases[] = {
        // solid horizontal, code 2 (w 10): a filled box under the line
        {10, 20, 110, 20, 2, 0, 1, 100, zpdfCLibLine(100, 190, 1010, 10, 2, 0, 0, 1, 1010)},
        // solid vertical, code 0 (w 2)
        {10, 20, 10, 10, 0, 0, 0, 10, zpdfCLibLine(100, 98, 2, 102, 0, 0, 0, 0, 102)},
        // dashed vertical, code 0: 3 tenths shorter, 1 tenth right
        {10, 20, 10, 10, 0, 1, 0, 10, zpdfCLibLine(101, 200, 101, 101, 0, 3, 0, 0, 99)},
        // dashed horizontal, code 1 (w 6)
        {0, 50, 20, 50, 1, 1, 1, 20, zpdfCLibLine(0, 497, 203, 497, 1, 3, 0, 1, 203)},
    };
    for (const Case& c : cases) {
        zpdfClibLineManager none;
        zpError le(kNoError);
        zpdfCLibPage p(le, 9, 0, &fonts);
        p.DrawLine(le, c.x1, c.y1, c.x2, c.y2, c.code, c.dashed, 0, c.horizontal, c.length);
        ASSERT_EQ(p.GetLines().Count(), 1u);
        const zpdfCLibLine& l = p.GetLines().At(0);
        EXPECT_EQ(l.x1, c.expect.x1);
        EXPECT_EQ(l.y1, c.expect.y1);
        EXPECT_EQ(l.x2, c.expect.x2);
        EXPECT_EQ(l.y2, c.expect.y2);
        EXPECT_EQ(l.style, c.expect.style);
        EXPECT_EQ(l.length, c.expect.length);
        // Each case opens page 9 anew, so its content is closed and the writer is turned back to
        // page 1, which the fixture's own page writes to.
        cpdf_closeContentForPage(9);
        cpdf_setCurrentPage(1);
    }
}

TEST_F(PageFixture, ShrinkOnlyFromFiveCharacters)
{
    // The box is 14 points wide with 2 points of margin on both sides. Four letters overflow the
    // remaining 10 points and are still left unscaled.
    page.DrawBoxText(e, 0, 20, 14, 0, 0, Style(0), 0, "WWWW", 1, 0, 0);
    EXPECT_EQ(PageContent(1).find(" Tz "), std::string::npos);
    page.DrawBoxText(e, 0, 20, 14, 0, 0, Style(0), 0, "WWWWWWWWWW", 1, 0, 0);
    std::string c = PageContent(1);
    EXPECT_NE(c.find("BT\n40 Tz "), std::string::npos) << c;  // never below 40 %
    // The scale stays in force in the content stream, so it must go back to 100 or later text
    // would be narrowed too.
    EXPECT_NE(c.find("100 Tz ET\n"), std::string::npos);
}

TEST_F(PageFixture, JustifyAndAlignment)
{
    // Justifying widens the spaces between words. Text with no space has nothing to widen, so it
    // starts at the left margin like plain text.
    page.DrawBoxText(e, 0, 20, 200, 0, 0, Style(0), 3, "NOSPACES", 0, 0, 0);
    std::string c = PageContent(1);
    EXPECT_EQ(c.find("Tw"), std::string::npos);
    EXPECT_NE(c.find("1 0 0 1 2 2 Tm\n(NOSPACES) Tj\n"), std::string::npos);
    page.DrawBoxText(e, 0, 20, 200, 0, 0, Style(0), 3, "A B", 0, 0, 0);
    c = PageContent(1);
    EXPECT_NE(c.find(" Tw "), std::string::npos);
    // Word spacing also outlasts the text object and is therefore put back to 0.
    EXPECT_NE(c.find("0 Tw ET\n"), std::string::npos);
    page.DrawBoxText(e, 0, 20, 104, 0, 0, Style(0), 1, "AB", 0, 0, 0);
    // right edge 102 less (667 + 667) x 6 / 1000 = 8.004
    EXPECT_NE(PageContent(1).find("1 0 0 1 93 2 Tm\n(AB) Tj\n"), std::string::npos);
}

TEST_F(PageFixture, OneGreyOperatorForTwoTextsOfOneColour)
{
    page.DrawBoxText(e, 0, 20, 100, 0, 0, Style(0), 0, "one", 0, 5, 0);
    page.DrawBoxText(e, 0, 40, 100, 20, 0, Style(0), 0, "two", 0, 5, 0);
    std::string c = PageContent(1);
    // The first and the last hit are the same place, so there is exactly one grey operator; the
    // next line rules out that there is none.
    EXPECT_EQ(c.find(" g\n"), c.rfind(" g\n"));
    EXPECT_NE(c.find(" g\n"), std::string::npos);
    zpError ne(kNoError);
    cpdf_closeContentForPage(1);
    // A page starts out black, so black text needs no operator, whatever grey the page before
    // ended with.
    zpdfCLibPage next(ne, 2, 0, &fonts);
    next.DrawBoxText(ne, 0, 20, 100, 0, 0, Style(0), 0, "black", 0, 0, 0);
    EXPECT_EQ(PageContent(2).find(" g\n"), std::string::npos);
}

TEST_F(PageFixture, DotLeaderStartsAtTheNextSevenPoints)
{
    // "AB" in id 0 ends at 8.004 points: the leader starts at the next 70 tenths, 140.
    const char* texts[] = {"AB"};
    uint16_t lengths[] = {2};
    zTextStyleIndex styles[] = {Style(0)};
    page.DrawTextRuns(e, 0, 20, 100, 0, 1, styles, 0, 1, texts, lengths, 1, 0, 0);
    ASSERT_EQ(page.GetLines().Count(), 1u);
    const zpdfCLibLine& l = page.GetLines().At(0);
    EXPECT_EQ(l.x1, 140);
    // The leader ends at the right margin: 100 - 2 = 98 points, or 980 tenths. Its length is 980 -
    // 140 = 840.
    EXPECT_EQ(l.x2, 980);
    EXPECT_EQ(l.y1, 10);
    EXPECT_EQ(l.style, 4);
    EXPECT_EQ(l.length, 840);
    page.DrawTextRuns(e, 0, 20, 100, 0, 1, styles, 0, 2, texts, lengths, 1, 0, 0);
    EXPECT_EQ(page.GetLines().At(1).style, 5);
    // The arrow's shaft stops 80 tenths short of 980, because the head reaches 8 points beyond the
    // end of the shaft.
    EXPECT_EQ(page.GetLines().At(1).x2, 900);
    page.EndPage(e);
    EXPECT_NE(PageContent(1), "");
}

TEST_F(PageFixture, RunsSelectTheirOwnFonts)
{
    const char* texts[] = {"Bold ", "", "plain"};
    uint16_t lengths[] = {5, 0, 5};
    zTextStyleIndex styles[] = {Style(52), Style(53), Style(51)};
    page.DrawTextRuns(e, 10, 30, 300, 10, 3, styles, 0, 0, texts, lengths, 0, 0, 0);
    // The empty run selects no font, so its id never shows up among the resources. Only the first
    // run sets a position; the next goes on where the text before it ended.
    EXPECT_EQ(PageContent(1), "BT\n/Frs0 9 Tf\n1 0 0 1 12 12 Tm\n(Bold ) Tj\n/Frs1 9 Tf\n(plain) Tj\nET\n");
    int16_t w = 0;
    page.GetTextRunsWidth(w, 3, texts, lengths, styles);
    EXPECT_GT(w, 40);
}

TEST_F(PageFixture, WatermarkRecordInTenths)
{
    zpdfWatermarkSettings s;
    s.text = zpString("VOID");
    s.red = 1.0f;
    s.green = 0.8f;
    s.blue = 0.4f;
    s.angle = 90.0f;
    s.size = 16.5f;
    s.x = 117.0f;
    s.y = 18.0f;
    zpdfCLibWatermark w(s);
    // At 90 degrees the cosine is 0 and the sine 1, so the size of 16.5 points moves wholly into b
    // and c, as 165 and -165 tenths.
    EXPECT_EQ(w.a, 0);
    EXPECT_EQ(w.b, 165);
    EXPECT_EQ(w.c, -165);
    EXPECT_EQ(w.x, 1170);
    page.DrawWatermark(e, Style(52), w);
    // The fill colour is set back to black afterwards, so that text drawn later does not take on
    // the watermark's colour.
    EXPECT_EQ(PageContent(1), "BT\n/Frs0 9 Tf\n1 0.8 0.4 rg\n0 16.5 -16.5 0 117 18 Tm\n(VOID) Tj\n0 0 0 rg\nET\n");
    page.DrawWatermark(e, Style(52), zpdfCLibWatermark());  // empty: nothing
    EXPECT_TRUE(e.IsOK());
}

TEST_F(PageFixture, ErrorsOfImagesAndTheCancelCheck)
{
    zpError noBlock(kNoError);
    page.DrawImageData(noBlock, 0, 0, 72, 8, 8, nullptr, 0);
    EXPECT_EQ(noBlock.GetCode(), 6);
    zpError badFile(kNoError);
    page.DrawImageFile(badFile, 0, 0, 72, 8, 8, "/nonexistent/image.pim");
    EXPECT_EQ(badFile.GetCode(), 4);
    const uint8_t bits[2] = {0xF0, 0x0F};
    zpError zeroRes(kNoError);
    page.DrawBitmap(zeroRes, 0, 0, 0, 16, 1, bits, 2, "/Width 16\r/Height 1\r/BitsPerComponent 1\r>>\rstream\r");
    // The size on the page is pixels x 72 / resolution, so a resolution of 0 cannot be used and is
    // refused.
    EXPECT_EQ(zeroRes.GetCode(), 6);
    zpError ok(kNoError);
    page.DrawBitmap(ok, 5, 6, 72, 16, 1, bits, 2,
                    "/Width 16\r/Height 1\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length 2\r>>\rstream\r");
    EXPECT_TRUE(ok.IsOK());
    // Only the good bitmap left anything behind: the three refused calls wrote no operators. At 72
    // dpi its 16 by 1 pixels measure 16 by 1 points.
    EXPECT_EQ(PageContent(1), "q 16 0 0 1 5 6 cm /Img0 Do Q\n");
    // The flag is not tied to this page, so it is cleared straight after the one call, before
    // anything is checked or finished.
    zpdfSetPrintCancelled(true);
    zpError cancelled(kNoError);
    page.FillBox(cancelled, 0, 0, 1, 1, 0, 0);
    zpdfSetPrintCancelled(false);
    EXPECT_EQ(cancelled.GetCode(), 10290);
    std::string pdf = session.Finish();
    EXPECT_NE(pdf.find("/ColorSpace /DeviceGray\n/Length 2\n>>\nstream\n\xF0\x0F\nendstream\n"), std::string::npos);
    EXPECT_NE(pdf.find("[/PDF /Text /ImageB ]"), std::string::npos);
    ExpectSoundXref(pdf);
}

TEST_F(PageFixture, BoxesInPointsAndTenths)
{
    page.FillBox(e, 10, 684, 30, 40, 0, 0);
    // The last argument switches the unit to tenths: 105 becomes 10.5 and 6845 becomes 684.5.
    page.FillBox(e, 105, 6845, 300, 405, 0, 1);
    EXPECT_EQ(PageContent(1), "10 684 30 40 re f\n10.5 684.5 30 40.5 re f\n");
}
