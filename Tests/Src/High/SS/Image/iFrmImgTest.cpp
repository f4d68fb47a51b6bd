// The form image over a builder-made form: binding, geometry, the passes and the field texts.
#include <gtest/gtest.h>

#include <cstdio>

#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

using namespace imgtest;

// Draws a form through zFormImage onto a painter that logs its calls, then compares the log lines,
// or asks the image directly for geometry, names and totals. Most tests take the form from the
// world the fixture opened, create the image over it and attach mPainter before drawing. Tests
// that need another template close the world, write the template and open it again before they
// fetch the form. The log keeps growing across draws, so a test that draws twice has to clear it
// or rely on what the first draw left out.
class FormImageTest : public ImageWorld {
protected:
    zccValueForm* FilledForm()
    {
        // Eight records are more than the table's five visible lines, which is what makes it
        // overflow. The amounts are 10 to 80 (sum 360) and the second amounts 1 to 8 (sum 36); the
        // golden lists depend on these sums.
        zccValueForm* form = Top("F");
        for (uint16_t r = 1; r <= 8; ++r) {
            EXPECT_EQ(Set(form, kDesc, r, Text(("row" + std::to_string(r)).c_str())), 0);
            EXPECT_EQ(Set(form, kAmt, r, Num(10, r * 10)), 0);
            EXPECT_EQ(Set(form, kAmt2, r, Num(10, r)), 0);
        }
        return form;
    }
    // The plain image template, built but not written, for a test that damages its resources.
    void BuildImageTemplate(TemplateBuilder& builder)
    {
        // The world is closed here, so the caller must write a template and open it before asking
        // for a form.
        CloseWorld();
        std::string message;
        ASSERT_TRUE(builder.LoadXml(fvtest::Template(fvtest::HeaderHome(1, "V", 1, kHeaderStrings) +
                                                     fvtest::FormHome(2, "F", "V", 1, 1,
                                                                      std::string(kFields) + kImage,
                                                                      "copyType=\"1\"")),
                                    message))
            << message;
    }
    // The texts drawn for one field box at (x, y).
    std::string TextAt(int x, int y)
    {
        // The trailing space keeps y 10 from matching y 100, and matching at position 0 keeps
        // "FieldText" lines out.
        std::string key = "Text " + std::to_string(x) + " " + std::to_string(y) + " ";
        for (const std::string& line : mPainter.log)
            if (line.rfind(key, 0) == 0) {
                // The text starts after the alignment mark: in "Text 20 100 200 20 s1 a0 row1" the
                // search finds " a0", then the space behind it, and returns "row1". An empty text
                // yields an empty string, and the first matching line wins.
                size_t at = line.find(' ', line.find(" a", key.size()) + 1);
                return at == std::string::npos ? std::string() : line.substr(at + 1);
            }
        // This marker tells a box that was not drawn from one drawn with an empty text.
        return "<none>";
    }
};

// Rows 1-4 show values; row 5 shows the overflow text from the block's left
// edge to the first totals column and the sums of rows 5-8 in the totals columns.
TEST_F(FormImageTest, OverflowingTableDrawsItsOverflowLine)
{
    zccValueForm* form = FilledForm();
    zpError err(0);
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    zpError drawn = Draw(image, 0, 0);
    EXPECT_TRUE(drawn.IsOK()) << fvtest::ErrorText(drawn);
    std::vector<std::string> rows;
    // The prefixes pick the description column at x 20, the two totals columns at 270 and 420, and
    // the overflow text. Lines from the rest of the form are left out, so changes there do not
    // disturb the golden list.
    for (const std::string& line : mPainter.log)
        if (line.find(" 1") != std::string::npos && (line.rfind("Text 20 ", 0) == 0 || line.rfind("Text 270 ", 0) == 0 ||
                                                     line.rfind("Text 420 ", 0) == 0 || line.rfind("FieldText 20 ", 0) == 0))
            rows.push_back(line);
    // The cells come column by column, with the overflow text last. Lines are 20 units high, so
    // row 5 lies at 100 + 4 * 20 = 180. Its sums are 50 + 60 + 70 + 80 = 260 and 5 + 6 + 7 + 8 =
    // 26, and its text is 250 wide because it runs from 20 to 270.
    const std::vector<std::string> golden = {
        "Text 20 100 200 20 s1 a0 row1", "Text 20 120 200 20 s1 a0 row2", "Text 20 140 200 20 s1 a0 row3",
        "Text 20 160 200 20 s1 a0 row4", "Text 20 180 200 20 s1 a0 ",     "Text 270 100 100 20 s1 a1 10",
        "Text 270 120 100 20 s1 a1 20",  "Text 270 140 100 20 s1 a1 30",  "Text 270 160 100 20 s1 a1 40",
        "Text 270 180 100 20 s1 a1 260", "Text 420 100 100 20 s1 a1 1",   "Text 420 120 100 20 s1 a1 2",
        "Text 420 140 100 20 s1 a1 3",   "Text 420 160 100 20 s1 a1 4",   "Text 420 180 100 20 s1 a1 26",
        "FieldText 20 180 250 20 See statement"};
    EXPECT_EQ(rows, golden);
}

TEST_F(FormImageTest, ScrolledTableShowsItsRowsWithoutOverflow)
{
    zccValueForm* form = FilledForm();
    zpError err(0);
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    image.SetScrolledTable(err, 1, true);
    // The table is marked as scrolled first, because a scroll row is refused for a table without
    // that mark. A scroll row of 2 skips two records, so the line at 100 shows row 3 and the line
    // at 180, four lines further down, shows row 7.
    image.SetScrollRow(err, 1, 2);
    ASSERT_TRUE(Draw(image, 0, 0).IsOK());
    EXPECT_EQ(TextAt(20, 100), "row3");
    EXPECT_EQ(TextAt(20, 180), "row7");
    for (const std::string& line : mPainter.log)
        EXPECT_EQ(line.find("See statement"), std::string::npos);
}

// The same values are drawn three times under different settings. The money field is never set: it
// stays empty on the form image and prints as 0.00. The field holding a real zero does the
// reverse, showing NONE on the form image and nothing on the print image.
TEST_F(FormImageTest, FieldTextRules)
{
    zccValueForm* form = Top("F");
    ASSERT_EQ(Set(form, kTxt, 0, Text("abcdefghijklmn")), 0);
    ASSERT_EQ(Set(form, kZer, 0, Num(11, 0)), 0);
    ASSERT_EQ(Set(form, kPick, 0, Text("M")), 0);
    ASSERT_EQ(Set(form, kHide, 0, Text("secret")), 0);
    struct Case {
        bool print;
        uint16_t lineMode;
        uint16_t hide;
        const char* txt;
        const char* mon;
        const char* zer;
        const char* hid;
    } cases[] = {
        {false, 1, 0, "abcdefghijklmn", "", "NONE", "secret"},
        {false, 0, 1, "abcdefghij", "", "NONE", ""},
        {true, 1, 0, "abcdefghijklmn", "0.00", "", "secret"},
    };
    // In the second case the 14-character text is cut to 10 and the flagged value is blanked. The
    // picked value "M" is drawn as "Married" in each case.
    for (const Case& c : cases) {
        // TextAt returns the first match, so lines kept from the previous case would hide the new
        // ones.
        mPainter.log.clear();
        zpError err(0);
        std::unique_ptr<zFormImage> image(c.print ? new PrintImage(err, form, 0) : new zFormImage(err, form, 0));
        image->AttachPainter(err, &mPainter);
        image->SetHideFlaggedValues(c.hide);
        ASSERT_TRUE(Draw(*image, 0, 0, c.lineMode).IsOK());
        EXPECT_EQ(TextAt(10, 40), c.txt);
        EXPECT_EQ(TextAt(200, 40), c.mon) << c.print;
        EXPECT_EQ(TextAt(320, 40), c.zer) << c.print;
        EXPECT_EQ(TextAt(440, 40), "Married");
        EXPECT_EQ(TextAt(560, 40), c.hid);
    }
}

TEST_F(FormImageTest, ZeroTexts)
{
    // One decimal point and any commas are accepted beside the zeros, even a leading comma.
    for (const char* zero : {"0", "0.00", "0,000", ",0"})
        EXPECT_TRUE(zFormImage::IsZeroText(zero)) << zero;
    // These fail for lack of a digit, for a second decimal point and for a character that is not
    // part of a number.
    for (const char* other : {"", ".", "0.0.0", "00x"})
        EXPECT_FALSE(zFormImage::IsZeroText(other)) << other;
    EXPECT_FALSE(zFormImage::IsZeroText(nullptr));
}

TEST_F(FormImageTest, FieldLeftOfTheClipIsSkippedUnlessAdjusting)
{
    zccValueForm* form = Top("F");
    ASSERT_EQ(Set(form, kTxt, 0, Text("left")), 0);
    zpError err(0);
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    zImageSubPageList pages(image.GetFormTemplate(), image.GetImageSet());
    ASSERT_TRUE(pages.Load().IsOK());
    zImageSubPage page(2);
    ASSERT_TRUE(pages.GetSubPage(err, 0, page).IsOK());
    // The clip begins at x 150, to the right of the text field that starts at x 10.
    zImageClip clip{1, 150, 0, 900, 60};
    image.DrawSubPageFields(err, clip, page, 0, &mPainter, 1, 1);
    EXPECT_EQ(TextAt(10, 40), "<none>");
    // With an adjustment set, the same call with the same clip draws the field. The log needs no
    // clearing, since the check above showed that the first call left no line for this box.
    mPainter.SetPrintAdjustment(zPrintAdjustment{});
    image.DrawSubPageFields(err, clip, page, 0, &mPainter, 1, 1);
    EXPECT_EQ(TextAt(10, 40), "left");
    mPainter.ClearPrintAdjustment();
    pages.Unload();
}

TEST_F(FormImageTest, GeometryOfSubPagesArraysAndCells)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    int32_t offset = -1;
    bool shown = false;
    ASSERT_TRUE(image.GetSubPageOffset(err, 2, offset, shown).IsOK());
    EXPECT_EQ(offset, 500);
    // State word 0: the kind-1 sub-page is hidden.
    mSet->SetState(0);
    ASSERT_TRUE(image.GetSubPageOffset(err, 2, offset, shown).IsOK());
    // Hiding the sub-page takes its 200 units out of the sum, so the offset falls from 500 to 300.
    EXPECT_EQ(offset, 300);
    EXPECT_TRUE(shown);
    zImageRect rect;
    // Table 2 has no rectangle while the state word is 0. The calls below use the same err and
    // still succeed, so this failure does not carry over to them.
    EXPECT_EQ(image.GetFieldArrayRect(err, 2, rect).GetCode(), 10260);
    // -
    mSet->SetState(1);
    // Rows 3 to 5 side by side in 90 units.
    int32_t w = 0, h = 0;
    ASSERT_TRUE(image.GetCellSize(err, 2, w, h).IsOK());
    // Three rows share the width: 90 / 3 = 30.
    EXPECT_EQ(w, 30);
    zDeviceRect cell;
    ASSERT_TRUE(image.GetCellDeviceRect(err, 2, 4, cell).IsOK());
    // Row 4 is the second of the rows 3 to 5, so it starts one cell width to the right of the
    // array's left edge: 10 + 30 = 40.
    EXPECT_EQ(cell.left, 40);
    EXPECT_EQ(cell.top, 350);
    // A dynamic table scrolled by 2 puts row 3 at the table's y.
    image.SetScrolledTable(err, 1, true);
    ASSERT_TRUE(image.SetScrollRow(err, 1, 2).IsOK());
    ASSERT_TRUE(image.GetCellDeviceRect(err, 1, 3, cell).IsOK());
    EXPECT_EQ(cell.top, 100);
    // Table 2 has not been marked as scrolled at this point, and its scroll row is refused. Once
    // marked, further down, it starts at 0, so the refused 5 was not kept.
    EXPECT_EQ(image.SetScrollRow(err, 2, 5).GetCode(), 10250);
    uint16_t row = 0;
    image.GetScrollRow(err, 1, row);
    EXPECT_EQ(row, 2);
    image.SetScrolledTable(err, 2, true);
    EXPECT_EQ(image.GetScrollRow(2), 0);
    zpString name;
    ASSERT_TRUE(image.GetFieldArrayName(err, 1, name).IsOK());
    EXPECT_STREQ(name.GetText(), "Other income");
    ASSERT_TRUE(image.GetFieldArrayName(err, 2, name).IsOK());
    EXPECT_STREQ(name.GetText(), "T2");
}

// Only rows 2 and 4 hold an amount, so each range picks a different case: one value, no value, or
// two values whose sum does not fit. The results go into unique_ptr because the caller owns them.
TEST_F(FormImageTest, ColumnTotalIsExact)
{
    zccValueForm* form = Top("F");
    ASSERT_EQ(Set(form, kAmt, 2, Num(10, 0x7FFFFFF0u)), 0);
    ASSERT_EQ(Set(form, kAmt, 4, Num(10, 0x20)), 0);
    zpError err(0);
    zFormImage image(err, form, 0);
    std::unique_ptr<zccValue> some(image.ColumnTotal(err, form, kAmt, 1, 3));
    ASSERT_NE(some, nullptr);
    // Rows 1 to 3 contain a single value, and the empty rows around it leave it unchanged.
    EXPECT_EQ(some->GetData(), 0x7FFFFFF0u);
    std::unique_ptr<zccValue> none(image.ColumnTotal(err, form, kAmt, 5, 8));
    // A range without any value gives null, not a value of zero.
    EXPECT_EQ(none, nullptr);
    // Past the data word the value addition fails: its error stops the total, and there is
    // none (issue #233: the rows before it are not the column's total).
    std::unique_ptr<zccValue> wrapped(image.ColumnTotal(err, form, kAmt, 1, 8));
    std::unique_ptr<zccValue> first(Num(10, 0x7FFFFFF0u)), second(Num(10, 0x20));
    zpError added(0);
    // The expected error comes from adding the same two values directly, so the test does not fix
    // its number. 0x7FFFFFF0 + 0x20 is 0x80000010, which is past 0x7FFFFFFF.
    std::unique_ptr<zccValue> wanted(zcpEvaluator::OperatorMath(added, 1, first.get(), second.get()));
    EXPECT_EQ(wanted, nullptr);
    ASSERT_NE(added.GetCode(), 0);
    EXPECT_EQ(wrapped, nullptr);
    EXPECT_EQ(err.GetCode(), added.GetCode());
}

TEST_F(FormImageTest, PassOrderReportsTheFirstFailure)
{
    // A text element of 255 runs fails the text pass with 10257; the others still draw.
    std::string runs;
    for (int i = 0; i < 255; ++i)
        runs += "<run style=\"1\">x</run>";
    std::string image = kImage;
    // The searched text must match kImage letter for letter: if it is not found, replace throws
    // out_of_range. The same holds for the other tests that edit the template text this way.
    image.replace(image.find("<text x=\"10\" y=\"20\" width=\"100\" height=\"10\" style=\"7\">Wages</text>"),
                  std::string("<text x=\"10\" y=\"20\" width=\"100\" height=\"10\" style=\"7\">Wages</text>").size(),
                  "<text x=\"10\" y=\"20\" width=\"100\" height=\"10\">" + runs + "</text>");
    CloseWorld();
    WriteTemplate(std::string(kFields) + image);
    Open("V");
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormImage img(err, form, 0);
    img.AttachPainter(err, &mPainter);
    // The result is kept as a value because both its code and its exception are read below.
    const zpError drawn = Draw(img, 0, 0);
    EXPECT_EQ(drawn.GetCode(), 10257);
    ASSERT_NE(drawn.GetException(), nullptr);
    EXPECT_STREQ(drawn.GetException()->GetFile(), "Src/High/SS/Image/iFrmImg");
    // The log shows the order of the passes: fills first, then bitmaps, and the rule last. The
    // rule is there although the text pass before it failed.
    EXPECT_EQ(mPainter.log.front(), "FillBox 5 5 50 10 c6");
    EXPECT_EQ(mPainter.log[1].rfind("Bitmap 700 5 ", 0), 0u) << mPainter.log[1];
    EXPECT_EQ(mPainter.log.back(), "HLine 0 299 850 w2 d0 c0");
}

TEST_F(FormImageTest, FillAndTextFailuresReportTheFill)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    // This painter fails on purpose, with a different code for fills and for text runs, so the
    // reported code tells which pass it came from.
    FailingPainter painter;
    painter.resX = painter.resY = 100;
    painter.fillCode = 55;
    painter.runsCode = 56;
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &painter);
    zImageSubPageList pages(image.GetFormTemplate(), image.GetImageSet());
    ASSERT_TRUE(pages.Load().IsOK());
    zImageSubPage page(2);
    ASSERT_TRUE(pages.GetSubPage(err, 0, page).IsOK());
    // The clip is larger than the sub-page, so no element is left out for its position.
    image.DrawSubPage(err, zImageClip{1, -1, -1, 2000, 2000}, page, 0, &painter, 1);
    // The fill runs before the text, and its code 55 is not replaced by the later 56.
    EXPECT_EQ(err.GetCode(), 55);
    // The logged text and the closing rule show that the passes after the failed fill were still
    // run.
    EXPECT_NE(std::find(painter.log.begin(), painter.log.end(), "FieldText 10 20 100 10 Wages"), painter.log.end());
    EXPECT_EQ(painter.log.back(), "HLine 0 299 850 w2 d0 c0");
    pages.Unload();
}

TEST_F(FormImageTest, StatementFormNameTakesTheTitle)
{
    CloseWorld();
    Write("v.tpl", fvtest::Template(
                       fvtest::HeaderHome(1, "V", 1,
                                          std::string(kHeaderStrings) +
                                              R"(<fieldStrings id="4121" kind="1"><entry field="1">%t and %t</entry>)"
                                              R"(<entry field="2">Plain</entry></fieldStrings>)") +
                       fvtest::FormHome(2, "F", "V", 1, 1, std::string(kFields) + kImage, "copyType=\"1\"")));
    Open("V");
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormImage image(err, form, 0);
    zpString title;
    form->GetTitle(err, title);
    zpString name;
    ASSERT_TRUE(image.GetStatementFormName(err, 1, name).IsOK()) << fvtest::ErrorText(err);
    // With an empty title the comparison below would no longer show that the title was put in.
    ASSERT_FALSE(title.IsEmpty());
    // Both %t marks are replaced, not just the first. The string for field 2 has no mark and comes
    // back unchanged.
    EXPECT_EQ(std::string(name.GetText()), std::string(title.GetText()) + " and " + title.GetText());
    ASSERT_TRUE(image.GetStatementFormName(err, 2, name).IsOK());
    EXPECT_STREQ(name.GetText(), "Plain");
}

TEST_F(FormImageTest, TableLookUpsLabelsAndRules)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    zDeviceRect header;
    ASSERT_TRUE(image.GetDynTableHeaderDeviceRect(err, 1, header).IsOK());
    // The header sits directly above the table: 85 + 15 = 100, the y of its first row.
    EXPECT_EQ(header.top, 85);
    EXPECT_EQ(header.height, 15);
    // A nonzero value is planted so that the zero below proves the call cleared the rectangle and
    // did not just leave it alone.
    header.left = 7;
    ASSERT_TRUE(image.GetDynTableHeaderDeviceRect(err, 2, header).IsOK());  // not dynamic: all zero
    EXPECT_EQ(header.left, 0);
    uint16_t rows = 0;
    ASSERT_TRUE(image.GetFieldArrayRowCount(err, 1, rows).IsOK());
    // This counts the rows of the table, not the visible lines, of which there are five.
    EXPECT_EQ(rows, 20);
    ASSERT_TRUE(image.GetFieldArrayRowCount(err, 2, rows).IsOK());
    EXPECT_EQ(rows, 3);
    // A copy is kept because the exception is read after the call.
    const zpError unknown = image.GetFieldArrayRowCount(err, 9, rows);
    EXPECT_EQ(unknown.GetCode(), 10256);
    // The code names the unit that raised it.
    ASSERT_NE(unknown.GetException(), nullptr);
    EXPECT_STREQ(unknown.GetException()->GetFile(), "Src/High/SS/Image/iFrmImg");
    bool found = true;
    ASSERT_TRUE(image.TableHasFieldFlag(err, 0x200, 1, found).IsOK());
    EXPECT_TRUE(found);
    // This is the same question with the flag built in, as 0x200 is 512. The variable still holds
    // true from the call above, so false has to come from this call.
    ASSERT_TRUE(image.TableHasFieldFlag512(err, 2, found).IsOK());
    EXPECT_FALSE(found);
    EXPECT_EQ(image.TableHasFieldFlag(err, 0x200, 7, found).GetCode(), 10256);
    EXPECT_FALSE(image.IsGridDrawn(1));

    zpString label;
    label.Assign("Void");
    ASSERT_TRUE(image.DrawLabel(err, label, 100, 30, 300, 0, 0, 1).IsOK());
    ASSERT_TRUE(image.DrawLabel(err, label, 100, 30, 7, 1, 0, 1).IsOK());
    ASSERT_TRUE(image.DrawRule(err, 5, 6, 70, 2, 1).IsOK());
    // The first label runs from x 100 to 300 and is 200 wide. The second, with its alignment
    // argument at 1, ends at x 100 and starts at 0, and its third number, 7, does not show in the
    // box.
    const std::vector<std::string> golden = {"FieldText 100 30 200 10 Void", "FieldText 0 30 100 10 Void",
                                             "HLine 5 6 70 w2 d1 c0"};
    EXPECT_EQ(mPainter.log, golden);
}

// Kind 1 counts when the index is zero and not otherwise, while kind 23 depends on the skarvel
// argument: with the index at zero it counts only when that is 1.
TEST_F(FormImageTest, FieldKindsThatCount)
{
    struct Case {
        uint16_t indexNotZero, skarvel;
        uint8_t kind;
        bool counts;
    } cases[] = {{1, 0, 0, true}, {0, 0, 1, true}, {1, 0, 1, false}, {1, 0, 2, false},
                 {0, 0, 23, false}, {0, 1, 23, true}, {1, 0, 7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(zFormImage::FieldKindCounts(c.indexNotZero, c.skarvel, c.kind), c.counts) << int(c.kind);
}

// With the grid-table switch on, a grid block goes to slot 8 instead of the text cells.
class GridCounting : public zFormImage {
public:
    using zFormImage::zFormImage;
    // Holds the sum of the table numbers and not the number of calls, so drawing table 1 once
    // gives 1 and drawing table 2 would give 2.
    int tables = 0;
    // Nothing is passed on to the painter, so a table drawn this way leaves no text lines in the
    // log.
    zpError DrawTable(zpError& rError, zPainterBase*, uint16_t number) override
    {
        tables += number;
        return rError;
    }
};

TEST_F(FormImageTest, GridBlocksAreDrawnBySlotEight)
{
    std::string image = kImage;
    // 11 is the length of dynamic="1", which is kept and followed by the grid mark.
    image.replace(image.find("dynamic=\"1\""), 11, "dynamic=\"1\" grid=\"1\"");
    CloseWorld();
    WriteTemplate(std::string(kFields) + image);
    Open("V");
    zccValueForm* form = FilledForm();
    zpError err(0);
    GridCounting img(err, form, 0);
    img.AttachPainter(err, &mPainter);
    ASSERT_TRUE(Draw(img, 0, 0).IsOK());
    // The grid mark alone is not enough: while the switch is off, the block is still drawn as text
    // cells. This half of the test needs the switch to be off at its start.
    EXPECT_EQ(img.tables, 0);
    EXPECT_EQ(TextAt(20, 100), "row1");
    zFormImage::SetGridTableSwitch(1);
    // Without this, TextAt would find "row1" from the first draw and the last check would fail.
    mPainter.log.clear();
    ASSERT_TRUE(Draw(img, 0, 0).IsOK());
    EXPECT_EQ(img.tables, 1);
    EXPECT_EQ(TextAt(20, 100), "<none>");
}

// On paper a table marked for one row shows only its overflow line, in the
// link field's box, with the field array's name in the text.
TEST_F(FormImageTest, OneRowTableOnPaperUsesTheLinkField)
{
    std::string fields = kFields;
    const std::string plain = "link=\"\" third=\"\" oneRow=\"0\"";
    // The whole attribute run is replaced at its first occurrence, so the table edited is the
    // first one that has these settings.
    fields.replace(fields.find(plain), plain.size(), "link=\"DESC\" third=\"\" oneRow=\"1\"");
    CloseWorld();
    WriteTemplate(fields + kImage);
    Open("V");
    zccValueForm* form = FilledForm();
    zpError err(0);
    PrintImage image(err, form, 1);
    image.AttachPainter(err, &mPainter);
    ASSERT_TRUE(Draw(image, 0, 0).IsOK());
    std::vector<std::string> table;
    for (const std::string& line : mPainter.log) {
        int x = 0, y = 0;
        // The leading word is skipped and not counted, so 2 means that both x and y were read. The
        // range of y from 100 to 199 keeps the table's lines.
        if (std::sscanf(line.c_str(), "%*s %d %d", &x, &y) == 2 && y >= 100 && y < 200)
            table.push_back(line);
    }
    // No record has a line of its own here, so the sums cover all eight: 360 and 36. The text box
    // is 200 wide, the description field's own width, where the ordinary overflow text takes 250.
    const std::vector<std::string> golden = {"Text 20 100 200 20 s1 a0 ", "Text 270 100 100 20 s1 a1 360",
                                             "Text 420 100 100 20 s1 a1 36",
                                             "FieldText 20 100 200 20 See Other income"};
    EXPECT_EQ(table, golden);
}

// Bitmap rows cut short: the bitmap pass fails with 120, nothing past the block is read.
TEST_F(FormImageTest, DamagedBitmapIsRefused)
{
    TemplateBuilder builder;
    BuildImageTemplate(builder);
    // A failed ASSERT in the helper returns from the helper only, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    TemplateBuilder damaged;
    for (const TemplateResource& r : builder.GetResources()) {
        std::vector<uint8_t> data = r.data;
        // The size check keeps the subtraction from wrapping around on a very short block. The
        // other resources are copied unchanged, so the error can only come from the two missing
        // bytes.
        if (r.id == 9101 && data.size() > 2)
            data.resize(data.size() - 2);
        damaged.AddResource(r.id, r.group, data);
    }
    Write("v.tpl", damaged);
    Open("V");
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    EXPECT_EQ(Draw(image, 0, 0).GetCode(), 120);
    // No bitmap line may appear at all, while the closing rule is still drawn, so the failure ends
    // the bitmap pass and not the whole drawing.
    for (const std::string& line : mPainter.log)
        EXPECT_NE(line.rfind("Bitmap", 0), 0u);
    EXPECT_EQ(mPainter.log.back(), "HLine 0 299 850 w2 d0 c0");
}

// Without its sub-page list the image cannot answer sub-page geometry.
TEST_F(FormImageTest, SubPageGeometryNeedsTheSubPageList)
{
    TemplateBuilder builder;
    BuildImageTemplate(builder);
    if (HasFatalFailure())
        return;
    TemplateBuilder cut;
    // The resource is left out entirely, unlike the shortened block in the test above.
    for (const TemplateResource& r : builder.GetResources())
        if (r.id != 9121)
            cut.AddResource(r.id, r.group, r.data);
    Write("v.tpl", cut);
    Open("V");
    zpError err(0);
    zFormImage image(err, Top("F"), 0);
    // The values start at -1 so that the checks can show that a failed call leaves its outputs as
    // they were.
    int32_t offset = -1, height = -1;
    bool shown = false;
    EXPECT_EQ(image.GetSubPageOffset(err, 1, offset, shown).GetCode(), 202);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(image.GetHeightOfSubPages(err, 2, height, 1).GetCode(), 202);
    EXPECT_EQ(height, -1);
}

}  // namespace
