// The form print image: the watermark, bands, prepared rows, barcode dispatch and the data tests.
#include <gtest/gtest.h>

#include <memory>

#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

using namespace prttest;

// The numbers follow the order of the fields in kFields, so a field added in the middle there
// shifts them. kChk to kAmt are the columns of table T1 (first 4, last 6).
enum Field : uint16_t { kTxt = 1, kPlain = 2, kBox = 3, kChk = 4, kChkA = 5, kAmt = 6, kBar = 7 };

// Flag 0x10000 decides what counts in the page data tests: TXT, BOX and CHK carry it, while PLAIN
// and AMT leave it out on purpose.
const char kFields[] = R"(<fields id="1900">
  <field id="TXT" kind="7" flags="0x10000"/><field id="PLAIN" kind="7"/><field id="BOX" kind="1" flags="0x10000"/>
  <field id="CHK" kind="1" flags="0x10040"/>
  <field id="CHKA" kind="3" flags="0x40"/><field id="AMT" kind="10" flags="0x40"/><field id="BAR" kind="7" format="8"/>
  </fields><tables id="2000"><table id="T1" first="4" last="6" rows="5" label="1"/></tables>)";

const char kRest[] = R"(
  <fieldImage field="TXT" x="100" y="200" width="200" height="10" style="1"/>
  <fieldImage field="PLAIN" x="100" y="200" width="200" height="10" style="1"/>
  <fieldImage field="BOX" x="400" y="200" width="10" height="10" style="1"/>
  <fieldImage field="CHK" x="0" y="0" width="10" height="20" style="1"/>
  <fieldImage field="CHKA" x="20" y="0" width="10" height="20" style="1"/>
  <fieldImage field="AMT" x="100" y="0" width="100" height="20" style="1"/>
  <fieldImage field="BAR" x="500" y="200" width="200" height="50" style="1"/>
  <block table="T1" x="50" y="300" width="300" height="100" first="1" last="5" stacked="1" grid="1" subPage="1"/>)";

class PrintImageTest : public PrintWorld {
protected:
    // The template has two sub-pages whatever the pages argument holds: TXT and BAR on the first,
    // PLAIN, BOX and table T1 on the second. The extra text goes between the fields and the image,
    // which lets a test add an attribute such as a watermark.
    zccValueForm* Build(const std::vector<PrintedPage>& pages = {{}, {}}, const std::string& extra = "")
    {
        std::vector<SubPage> subPages = {
            {792, 0, Caption("Page one") + R"(<field ref="TXT"/><field ref="BAR"/>)"},
            {792, 0, Caption("Page two") + R"(<field ref="PLAIN"/><field ref="BOX"/><fieldArray ref="T1"/>)"},
        };
        WriteForms({Form(2, "P", 1, std::string(kFields) + extra + Image(subPages, pages, kRest))});
        return Top("P");
    }
    // Prints into a band from 0, 0 to 2550 and the given bottom. Without collections from the
    // caller an empty set is passed, which lives until the call is over.
    zpError Print(zFormPrintImage& image, uint16_t page, uint16_t force = 0, zifgPrintCollections* c = nullptr,
                  int16_t bottom = 3300, uint16_t fieldsOnly = 0)
    {
        zifgPrintCollections none;
        zpError err(0);
        image.PrintPage(err, page, 0, 0, 2550, bottom, 1, fieldsOnly, force, c ? c : &none);
        return err;
    }
    // The texts drawn in a style ("s35 ").
    std::vector<std::string> InStyle(const char* style) const
    {
        std::vector<std::string> out;
        // The spaces around the style keep "s35" from matching a longer style number such as s350.
        for (const std::string& line : Lines("Text "))
            if (line.find(std::string(" ") + style + " ") != std::string::npos)
                out.push_back(line);
        return out;
    }
    bool Drew(const std::string& what) const
    {
        for (const std::string& line : mPainter.log)
            if (line.find(what) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(PrintImageTest, WatermarkOnlyWhenTheFormHasOneOrItIsForced)
{
    auto image = Attach(Build());
    ASSERT_TRUE(Print(*image, 1).IsOK());
    EXPECT_TRUE(InStyle("s35").empty());
    EXPECT_TRUE(Drew("Page one"));
    // Emptied so that the count below covers the forced print alone.
    mPainter.log.clear();
    ASSERT_TRUE(Print(*image, 1, 1).IsOK());
    std::vector<std::string> marks = InStyle("s35");
    ASSERT_EQ(marks.size(), 2u);  // 792 high, top 8: exactly five inches apart
    for (const std::string& m : marks)
        EXPECT_NE(m.find("DEFAULT MARK"), std::string::npos) << m;
}

TEST_F(PrintImageTest, WatermarkOfTheAttribute)
{
    auto image = Attach(Build({{}, {}}, R"(<watermark id="4130" flag="40">DO NOT FILE</watermark>)"));
    // Nothing is forced here: the attribute alone brings the watermark, and its flag 40 shows up
    // as the text style in place of the default 35.
    ASSERT_TRUE(Print(*image, 2).IsOK());
    std::vector<std::string> marks = InStyle("s40");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NE(marks[0].find("DO NOT FILE"), std::string::npos);
}

TEST_F(PrintImageTest, WatermarkPlacements)
{
    // Pages 2 to 4 each change one measure from the default page, so each case below shows the
    // effect of height or width alone.
    PrintedPage tall, narrow, narrower;
    tall.height = 900;
    narrow.width = 700;
    narrower.width = 600;
    auto image = Attach(Build({{}, tall, narrow, narrower}));
    zpError err(0);
    zIPPage walker(err, *image);
    // The first mark is at 192 and the second 100 above the bottom: 792 - 100 = 692, or 900 - 100
    // = 800. At 500 apart two are enough; at 608 apart a third goes halfway, (192 + 800) / 2 =
    // 496, and is listed last. The text box is 700 wide from 75 on the default page, but starts at
    // 0 and takes the whole width on pages of 700 or less.
    struct Case {
        uint16_t page;
        std::vector<int> ys;
        int left, right;
    } cases[] = {
        {1, {192, 692}, 75, 775},
        {2, {192, 800, 496}, 75, 775},
        {3, {192, 692}, 0, 700},
        {4, {192, 692}, 0, 600},
    };
    for (const Case& c : cases) {
        std::vector<zWatermarkText> placements;
        image->BuildWatermarkTexts(placements, walker, 1, c.page);
        std::vector<int> ys;
        for (const zWatermarkText& p : placements) {
            ys.push_back(p.y);
            EXPECT_EQ(p.left, c.left) << c.page;
            EXPECT_EQ(p.right, c.right) << c.page;
            EXPECT_EQ(p.style, 35);
        }
        EXPECT_EQ(ys, c.ys) << c.page;
    }
    std::vector<zWatermarkText> none;
    // The third argument forces the mark. At 0, with no watermark in the template, the list stays
    // empty.
    image->BuildWatermarkTexts(none, walker, 0, 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(PrintImageTest, PagesOutsideTheFormAndMissingPainters)
{
    zccValueForm* form = Build();
    auto image = Attach(form);
    // Forcing the watermark does not get round the page check. Pages count from 1, so with two
    // pages both 0 and 3 give code 5, and the empty log below shows that nothing was drawn before
    // the failure.
    EXPECT_EQ(Print(*image, 3, 1).GetCode(), 5);
    EXPECT_EQ(Print(*image, 0).GetCode(), 5);
    zifgPrintCollections none;
    zpError err(0);
    EXPECT_EQ(image->PrintPage(err, 3, 0, 0, 2550, 3300, 0, 0, 1, &none).GetCode(), 5);
    EXPECT_TRUE(mPainter.log.empty());
    zpError made(0);
    // A null painter is reported as 103, yet the image can still be bound to a form. It is the
    // drawing calls that then fail, with 10250.
    zFormPrintImage bare(made, nullptr);
    EXPECT_EQ(made.GetCode(), 103);
    zpError bound(0);
    bare.AttachForm(bound, form);
    ASSERT_TRUE(bound.IsOK()) << fvtest::ErrorText(bound);
    EXPECT_EQ(Print(bare, 1).GetCode(), 10250);
    // Still holds code 5 from the page call above, so it is cleared before the next check.
    err = 0;
    EXPECT_EQ(bare.PrintSubPage(err, 0, 0, 0, 0, 10, 10, 0, 0).GetCode(), 10250);
}

TEST_F(PrintImageTest, TheBandClipsTheDrawing)
{
    auto image = Attach(Build());
    // The band ends at 100, which leaves the caption outside it. The same page with the band down
    // to 3300 draws it.
    ASSERT_TRUE(Print(*image, 1, 0, nullptr, 100).IsOK());
    EXPECT_FALSE(Drew("Page one"));
    mPainter.log.clear();
    ASSERT_TRUE(Print(*image, 1, 0, nullptr, 3300).IsOK());
    EXPECT_TRUE(Drew("Page one"));
    mPainter.log.clear();
    ASSERT_TRUE(Print(*image, 1, 0, nullptr, 3300, 1).IsOK());
    EXPECT_FALSE(Drew("Page one")) << "fields only";
}

TEST_F(PrintImageTest, DataTests)
{
    zccValueForm* form = Build();
    auto image = Attach(form);
    zpError err(0);
    // Starts as true, so the check below passes only if the call really writes false.
    bool found = true;
    ASSERT_TRUE(image->PageHasData(err, 2, found).IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(found);
    ASSERT_EQ(Set(form, kPlain, 0, Text("unflagged")), 0);
    image->PageHasData(err, 2, found);
    EXPECT_FALSE(found) << "a field without 0x10000 does not count for a page";
    // Sub-pages count from 0 and pages from 1, so sub-page 1 is what page 2 shows.
    ASSERT_TRUE(image->SubPageHasData(err, 1, found).IsOK());
    EXPECT_TRUE(found) << "but every field counts for a sub-page";
    // PLAIN has a value by now, but it sits on the other page, so page 1 is still empty until TXT
    // is set.
    image->PageHasData(err, 1, found);
    EXPECT_FALSE(found);
    ASSERT_EQ(Set(form, kTxt, 0, Text("flagged")), 0);
    image->PageHasData(err, 1, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(image->PageHasData(err, 3, found).GetCode(), 5);
}

TEST_F(PrintImageTest, ChoiceBoxesCountOnlyOutsideTables)
{
    zccValueForm* form = Build();
    auto image = Attach(form);
    zpError made(0);
    // CHK is a column of T1 and gets its value in row 3, while BOX stands outside the table. Both
    // get the same kind of value, so only the place can make the difference.
    ASSERT_EQ(Set(form, kChk, 3, new zccValue(made, 1, uint32_t(1), 0)), 0);
    ASSERT_EQ(Set(form, kBox, 0, new zccValue(made, 1, uint32_t(1), 0)), 0);
    zpError err(0);
    // The values and the template stay locked while single fields are looked at, and are released
    // in the reverse order before PageHasData is called.
    form->LockValues(err);
    form->LockTemplate(err);
    // Proves that the box does hold a value, so the false below is not just due to an empty cell.
    ASSERT_NE(form->GetValue(err, kChk, 3, false), nullptr);
    bool found = false;
    image->FieldHasData(err, form, kChk, 3, 0, 1, found);
    EXPECT_FALSE(found) << "a box in row 3";
    image->FieldHasData(err, form, kBox, 0, 0, 0, found);
    EXPECT_TRUE(found) << "a plain box";
    form->UnlockTemplate();
    form->UnlockValues();
    // Reset because the plain box has just set it to true. The page then has data through BOX,
    // which is flagged.
    found = false;
    ASSERT_TRUE(image->PageHasData(err, 2, found).IsOK()) << fvtest::ErrorText(err);
    EXPECT_TRUE(found);
}

TEST_F(PrintImageTest, RowsOfATableCount)
{
    zccValueForm* form = Build();
    auto image = Attach(form);
    // A value in row 4 of the table is enough for the sub-page, though AMT has no value outside
    // the rows.
    ASSERT_EQ(Set(form, kAmt, 4, Number(500)), 0);
    zpError err(0);
    bool found = false;
    ASSERT_TRUE(image->SubPageHasData(err, 1, found).IsOK()) << fvtest::ErrorText(err);
    EXPECT_TRUE(found);
    image->PageHasData(err, 2, found);
    EXPECT_FALSE(found) << "the amount column is not flagged";
}

// Barcode slots that draw a mark of their own, failing as told.
class BarcodeImage : public zFormPrintImage {
public:
    using zFormPrintImage::zFormPrintImage;
    // The code both overrides hand back; 0 means success. The counters tell which of the two was
    // reached.
    Error_t_t fail = 0;
    int twoD = 0, oneD = 0;
    zpError Print2DBarcode(zpError& rError, zPainterBase*, zTextImageRecord&) override
    {
        ++twoD;
        // The error goes both into the caller's object and into the return value, so a caller that
        // wants to carry on has to deal with both.
        return rError = zpError(fail);
    }
    zpError Print1DBarcode(zpError& rError, zPainterBase*, zTextImageRecord&) override
    {
        ++oneD;
        return rError = zpError(fail);
    }
};

TEST_F(PrintImageTest, BarcodeFieldsGoToTheBarcodeSlots)
{
    Build();
    zpError err(0);
    BarcodeImage image(err, &mPainter);
    image.fail = 9;
    zTextImageRecord record;
    record.kind = 7;
    record.format = 8;
    record.text = "data";
    // The record has no field number yet, so it is not drawn at all: neither a barcode slot nor
    // the painter sees it.
    image.DrawField(err, &mPainter, record);
    EXPECT_EQ(image.twoD, 0) << "field number 0";
    EXPECT_TRUE(mPainter.log.empty());
    record.fieldNumber = kBar;
    EXPECT_TRUE(image.DrawField(err, &mPainter, record).IsOK()) << "a failed 2-D barcode does not stop the page";
    EXPECT_EQ(image.twoD, 1);
    record.format = 9;
    // Unlike the 2-D case, a failed 1-D barcode is passed on to the caller.
    EXPECT_EQ(image.DrawField(err, &mPainter, record).GetCode(), 9);
    EXPECT_EQ(image.oneD, 1);
    err = 0;
    // Format 0 is ordinary text, so the painter now gets its first and only entry.
    record.format = 0;
    image.DrawField(err, &mPainter, record);
    EXPECT_EQ(Lines("Text ").size(), 1u);
    EXPECT_TRUE(mPainter.log.size() == 1);
}

TEST_F(PrintImageTest, PreparedRowsOfAGridTable)
{
    // The switch is static, shared by all images, and is set before the form and the image are
    // made.
    zFormImage::SetGridTableSwitch(1);
    zccValueForm* form = Build();
    auto image = Attach(form);
    // Handed to the entry by address, so it is declared first and outlives the entry.
    zctForm statement;
    zifgPrintCollections::Entry entry;
    entry.SetStatementTemplate(&statement);
    // Makes a page that holds a single row with a single cell. The position is where the row goes
    // vertically: 300 matches the top of T1's block on the form.
    auto row = [](const char* text, uint16_t position) {
        zifGrid::FormattedRow r;
        r.position = position;
        zifGrid::FormattedCell cell;
        cell.format.left = 60;
        cell.format.width = 100;
        zpString t;
        t.Assign(text);
        cell.content.SetText(t);
        r.cells.push_back(cell);
        return zifgPrintCollections::Page{r};
    };
    // The first page belongs in the table's block on the form, the second on a statement page. The
    // entry is filled before Insert puts it under table 1.
    entry.GetPages() = {row("first page", 300), row("statement page", 50)};
    zifgPrintCollections c;
    c.Insert(1, entry);
    ASSERT_TRUE(Print(*image, 2, 0, &c).IsOK()) << fvtest::ErrorText(Print(*image, 2, 0, &c));
    EXPECT_TRUE(Drew("first page"));
    EXPECT_FALSE(Drew("statement page"));
    mPainter.log.clear();
    // Selects page 1, counted from 0, of table 1's entry. Form page 1 does not hold T1, so the
    // text found below can only come from the selected statement page.
    c.SetCurrent(1, 1);
    ASSERT_TRUE(Print(*image, 1, 0, &c).IsOK());
    EXPECT_TRUE(Drew("statement page"));
    // The collections belong to the caller, and the image must not keep a pointer to them once
    // printing is over.
    EXPECT_EQ(image->GetCollections(), nullptr);
}

TEST_F(PrintImageTest, PageCountsKindsAndOrientation)
{
    PrintedPage landscape;
    landscape.landscape = 1;
    auto image = Attach(Build({{}, landscape}));
    zpError err(0);
    uint16_t count = 0;
    image->GetPageCount(err, count);
    EXPECT_EQ(count, 2);
    image->GetSubPageCount(err, count);
    EXPECT_EQ(count, 2);
    uint16_t height = 0;
    // This flag and portrait below start with the opposite of the expected answer, so a call that
    // wrote nothing would fail the check.
    bool kind1 = true;
    ASSERT_TRUE(image->GetSubPageInfo(err, 1, height, kind1).IsOK());
    EXPECT_EQ(height, 792);
    EXPECT_FALSE(kind1);
    bool portrait = false;
    image->IsPagePortrait(err, 1, portrait);
    EXPECT_TRUE(portrait);
    image->IsPagePortrait(err, 2, portrait);
    EXPECT_FALSE(portrait);
    EXPECT_TRUE(image->IsPrintImage());
}

}  // namespace
