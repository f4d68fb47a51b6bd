// Printed pages: the page walk over the kind-0 sub-pages, the page records and the page questions.
#include <gtest/gtest.h>

#include <memory>

#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

using namespace prttest;

const char kFields[] = R"(<fields id="1900"><field id="TXT" kind="7"/></fields>)";

class PrintedPagesTest : public PrintWorld {
protected:
    // One form over the sub-pages (height, kind) and two pages of 792.
    zccValueForm* Build(const std::vector<SubPage>& subPages, const std::vector<PrintedPage>& pages = {{}, {}})
    {
        WriteForms({Form(2, "P", 1, std::string(kFields) + Image(subPages, pages))});
        return Top("P");
    }
    // The sub-page numbers and heights page p is made of; the code of the first failure.
    std::vector<int> Walk(const zFormPrintImage& image, uint16_t page, Error_t_t& code)
    {
        // Runs the walker as its callers must: FirstSubPage places it on the page, then
        // NextSubPage moves on from there with the same walker and sub-page. When the first call
        // fails, the list stays empty and only the code tells why.
        std::vector<int> out;
        zpError err(0);
        zIPPage walker(err, image);
        zImageSubPage sub(image.GetValueWidth());
        uint16_t height = 0, more = 0;
        code = walker.FirstSubPage(err, page, sub, height).GetCode();
        if (code != 0)
            return out;
        out.push_back(sub.GetSubPageNumber());
        // The sub-page is valid only while "more" is set, so it is recorded after the check and
        // not before.
        for (;;) {
            code = walker.NextSubPage(err, sub, height, more).GetCode();
            if (code != 0 || !more)
                break;
            out.push_back(sub.GetSubPageNumber());
        }
        // When the walk is over, the height holds the marker for "no height" and not the last
        // sub-page's height.
        EXPECT_EQ(height, kipNoHeight);
        return out;
    }
};

TEST_F(PrintedPagesTest, SubPagesFallIntoPagesByCumulativeHeight)
{
    // In "fit", 400 + 392 and 500 + 292 both fill a page of 792 exactly. In "worksheet between",
    // the sub-page of kind 1 is passed over and its 100 is not added, so page 1 is sub-pages 0 and
    // 2. In "crosses the bottom", 400 + 393 is 793, one too many: page 1 ends after sub-page 0,
    // and page 2 fails with 4.
    struct Case {
        const char* name;
        std::vector<SubPage> subPages;
        std::vector<int> page1, page2;
        Error_t_t code2;
    } cases[] = {
        {"fit", {{400}, {392}, {500}, {292}}, {0, 1}, {2, 3}, 0},
        {"worksheet between", {{400}, {100, 1}, {392}, {500}, {292}}, {0, 2}, {3, 4}, 0},
        {"crosses the bottom", {{400}, {393}, {500}, {292}}, {0}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own template, so the world of the case before, or of the set-up, is
        // closed first.
        CloseWorld();
        zccValueForm* form = Build(c.subPages);
        auto image = Attach(form);
        Error_t_t code = 0;
        EXPECT_EQ(Walk(*image, 1, code), c.page1);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Walk(*image, 2, code), c.page2);
        EXPECT_EQ(code, c.code2);
    }
}

TEST_F(PrintedPagesTest, PageOutsideTheFormIsFive)
{
    auto image = Attach(Build({{792}, {792}}));
    Error_t_t code = 0;
    // Page numbers start at 1, so 0 and 3 lie just outside a form of two pages.
    EXPECT_TRUE(Walk(*image, 0, code).empty());
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(Walk(*image, 3, code).empty());
    EXPECT_EQ(code, 5);
}

TEST_F(PrintedPagesTest, PageRecords)
{
    PrintedPage fixed;
    fixed.placement = 2;
    fixed.landscape = 1;
    fixed.height = 600;
    fixed.width = 700;
    PrintedPage alignment;
    alignment.placement = 3;
    auto image = Attach(Build({{600}, {792}}, {fixed, alignment}));
    zpError err(0);
    zIPMisc pages(err, *image);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(pages.GetPrintedPageCount(), 2);
    EXPECT_EQ(pages.GetSubPageCount(), 2);
    // All four start at 1, a value that none of the expected results has.
    uint16_t w = 1, h = 1, l = 1, t = 1;
    ASSERT_TRUE(pages.GetPageGeometry(err, w, h, l, t, 1).IsOK());
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(l, 25);
    EXPECT_EQ(t, 8);
    // A page outside the form gives 5 and leaves the outputs as they were, so the width is still
    // 700.
    EXPECT_EQ(pages.GetPageGeometry(err, w, h, l, t, 3).GetCode(), 5);
    EXPECT_EQ(w, 700);
    err = 0;
    uint16_t code = 9;
    ASSERT_TRUE(pages.GetPlacementCode(err, code, 1).IsOK());
    EXPECT_EQ(code, 2);
    // The placement question answers a bad page with 6, where the geometry question gives 5.
    EXPECT_EQ(pages.GetPlacementCode(err, code, 0).GetCode(), 6);
    err = 0;
    // Page 1 has placement code 2 and counts as fixed, page 2 with code 3 does not. Page 7 does
    // not exist and gives plain false, as this question has no way to report an error.
    EXPECT_TRUE(pages.HasFixedPlacement(1));
    EXPECT_FALSE(pages.HasFixedPlacement(2));
    EXPECT_FALSE(pages.HasFixedPlacement(7));
    bool portrait = true;
    ASSERT_TRUE(pages.IsPagePortrait(err, 1, portrait).IsOK());
    EXPECT_FALSE(portrait);
    ASSERT_TRUE(pages.IsPagePortrait(err, 2, portrait).IsOK());
    EXPECT_TRUE(portrait);
    EXPECT_EQ(pages.IsPagePortrait(err, 3, portrait).GetCode(), 5);
    // Without an error argument, a page outside the form gets the height 768. Page 1 gives its own
    // 600.
    EXPECT_EQ(pages.GetPageHeight(0), 768);
    EXPECT_EQ(pages.GetPageHeight(3), 768);
    EXPECT_EQ(pages.GetPageHeight(1), 600);
    uint16_t geometry[5] = {};
    err = 0;
    pages.GetImageGeometry(err, geometry);
    EXPECT_EQ(geometry[0], 100);
    EXPECT_EQ(geometry[3], 850);
    EXPECT_TRUE(pages.SameImageGeometry(geometry));
    // One changed entry is enough to make the geometries differ.
    geometry[2] = 1;
    EXPECT_FALSE(pages.SameImageGeometry(geometry));
}

TEST_F(PrintedPagesTest, PainterSetUpForAPageAndAStatement)
{
    auto image = Attach(Build({{792}, {792}}));
    zpError err(0);
    zIPMisc pages(err, *image);
    EXPECT_EQ(pages.SetUpPainterForPage(err, 100, 100, 3, &mPainter).GetCode(), 5);
    err = 0;
    ASSERT_TRUE(pages.SetUpPainterForPage(err, 100, 100, 1, &mPainter).IsOK()) << fvtest::ErrorText(err);
    // The page's middle lands inside the device page.
    int16_t dx = 0, dy = 0;
    // The image is 850 wide and the page 792 high, so (425, 396) is the middle. The bounds below
    // check only that it lands inside the device page, not where exactly.
    mPainter.ImageToDevice(425, 396, dx, dy);
    EXPECT_GT(dx, 0);
    EXPECT_LT(dx, mPainter.pageW);
    EXPECT_GT(dy, 0);
    EXPECT_LT(dy, mPainter.pageH);
    ASSERT_TRUE(pages.SetUpPainterForStatement(err, &mPainter, 400).IsOK()) << fvtest::ErrorText(err);
}

TEST_F(PrintedPagesTest, PageQueriesOfThePrintLayer)
{
    PrintedPage alignment;
    alignment.placement = 4;
    zccValueForm* form = Build({{792}, {792}}, {{}, alignment});
    zpError err(0);
    uint16_t count = 9;
    ASSERT_TRUE(ipGetPrintedPageCount(err, count, form).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(count, 2);
    uint16_t value = 9;
    ASSERT_TRUE(ipGetPrintedPageValue(err, value, form, 2).IsOK());
    // The page value is the placement code given to page 2.
    EXPECT_EQ(value, 4);
    // On failure this question sets its output to 0, unlike the geometry question, which leaves
    // its outputs alone.
    EXPECT_EQ(ipGetPrintedPageValue(err, value, form, 5).GetCode(), 6);
    EXPECT_EQ(value, 0);
    err = 0;
    EXPECT_EQ(ipGetPrintedPageCount(err, count, nullptr).GetCode(), 6);
    EXPECT_EQ(count, 0);
    err = 0;
    // A pointer that is not null but points to nothing usable. It is only compared, to show that a
    // failed creation sets it to null.
    zFormPrintImage* image = reinterpret_cast<zFormPrintImage*>(1);
    EXPECT_EQ(ipCreatePrintImage(err, image, nullptr).GetCode(), 6);
    EXPECT_EQ(image, nullptr);
}

}  // namespace
