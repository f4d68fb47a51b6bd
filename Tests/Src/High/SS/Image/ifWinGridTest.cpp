// Grid-drawn tables of the window image, and the servers and formats under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Src/High/SS/Image/ifWinGrid.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/AT/Image/zifGridAttributes.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/Image/gridFixture.h"

namespace {

using namespace gridtest;


const std::vector<std::string> kTitleRow = {
    "Clip 100 20 104 220",
    "HGrid 20 101 200 w1 d0 c0",
    "Text 20 100 100 1 s52 a0 Desc",
    "VGrid 120 100 4 w1 d0 c0",
    "Text 120 100 60 1 s52 a1 Amount",
    "VGrid 20 100 4 w1 d0 c0",
    "VGrid 180 100 4 w1 d0 c0",
    "Text 180 100 40 1 s52 a0 Note",
};

// Puts the expected value rows between the title row and the closing ResetClip. The whole log is
// compared, so an extra or misplaced drawing call fails a test as much as a missing one.
std::vector<std::string> Golden(std::vector<std::string> rows)
{
    std::vector<std::string> all = kTitleRow;
    all.insert(all.end(), rows.begin(), rows.end());
    all.push_back("ResetClip");
    return all;
}

class WindowGridTest : public GridWorld {
protected:
    // Draws table 1 and returns what the painter logged. The log is emptied after the painter is
    // attached, so it covers DrawTable alone, and on an expected failure it still shows what was
    // drawn before.
    std::vector<std::string> DrawGrid(zccValueForm* form, Error_t_t expected = 0)
    {
        zpError err(0);
        zFormWindowImage image(err, form, 0);
        image.AttachPainter(err, &mPainter);
        mPainter.log.clear();
        EXPECT_EQ(image.DrawTable(err, &mPainter, 1).GetCode(), expected) << fvtest::ErrorText(err);
        return mPainter.log;
    }
};

TEST_F(WindowGridTest, FiveRecordsInFourLinesShowTwoAndTheTotalsOfTheRest)
{
    // With more records than lines, the last line is given to the totals. They cover only the
    // records that are not shown: 30 + 40 + 50 = 120, not the 150 of all five.
    EXPECT_EQ(DrawGrid(Records(5)), Golden({
                                        "Text 20 101 100 1 s1 a4 r1",
                                        "Text 120 101 60 1 s2 a1 10",
                                        "Text 180 101 40 1 s3 a4 ",
                                        "Text 20 102 100 1 s1 a4 r2",
                                        "Text 120 102 60 1 s2 a1 20",
                                        "Text 180 102 40 1 s3 a4 ",
                                        "Text 20 103 100 1 s53 a4 Sum Untitled",
                                        "Text 120 103 60 1 s2 a1 120",
                                        "Text 180 103 40 1 s3 a4 ",
                                    }));
}

TEST_F(WindowGridTest, ExactlyThreeRecordsFillTheAreaWithoutTotals)
{
    // Nothing is left over, so the last line goes to the third record and no label or total
    // appears.
    EXPECT_EQ(DrawGrid(Records(3)), Golden({
                                        "Text 20 101 100 1 s1 a4 r1",
                                        "Text 120 101 60 1 s2 a1 10",
                                        "Text 180 101 40 1 s3 a4 ",
                                        "Text 20 102 100 1 s1 a4 r2",
                                        "Text 120 102 60 1 s2 a1 20",
                                        "Text 180 102 40 1 s3 a4 ",
                                        "Text 20 103 100 1 s1 a4 r3",
                                        "Text 120 103 60 1 s2 a1 30",
                                        "Text 180 103 40 1 s3 a4 ",
                                    }));
}

TEST_F(WindowGridTest, OneRecordIsFollowedByBlankRowsToTheLastLine)
{
    // The blank rows are still drawn cell by cell, with empty text in the style of each column.
    EXPECT_EQ(DrawGrid(Records(1)), Golden({
                                        "Text 20 101 100 1 s1 a4 r1",
                                        "Text 120 101 60 1 s2 a1 10",
                                        "Text 180 101 40 1 s3 a4 ",
                                        "Text 20 102 100 1 s1 a4 ",
                                        "Text 120 102 60 1 s2 a1 ",
                                        "Text 180 102 40 1 s3 a4 ",
                                        "Text 20 103 100 1 s1 a4 ",
                                        "Text 120 103 60 1 s2 a1 ",
                                        "Text 180 103 40 1 s3 a4 ",
                                    }));
}

TEST_F(WindowGridTest, ATallRecordKeepsOneLineAndTheTotalsTakeTheLast)
{
    zccValueForm* form = Records(3);
    ASSERT_EQ(imgtest::SetValue(form, kNote, 2, imgtest::TextValue("a|b|c")), 0);
    // The amount sits at the bottom of its row, so it moves whole into the rest and is totalled.
    EXPECT_EQ(DrawGrid(form), Golden({
                                  "Text 20 101 100 1 s1 a4 r1",
                                  "Text 120 101 60 1 s2 a1 10",
                                  "Text 180 101 40 1 s3 a4 ",
                                  "Text 20 102 100 1 s1 a4 r2",
                                  "Text 120 102 60 1 s2 a1 ",
                                  "Text 180 102 40 1 s3 a4 a|",
                                  "Text 20 103 100 1 s53 a4 Sum Untitled",
                                  "Text 120 103 60 1 s2 a1 50",
                                  "Text 180 103 40 1 s3 a4 ",
                              }));
}

TEST_F(WindowGridTest, PaintingARegionDrawsTheGridThroughTheWindowImage)
{
    zpError err(0);
    zFormWindowImage image(err, Records(5), 0);
    image.AttachPainter(err, &mPainter);
    mPainter.log.clear();
    ASSERT_TRUE(image.PaintRegion(err, 0, 0, 400, 300, 0, 1).IsOK()) << fvtest::ErrorText(err);
    std::vector<std::string> grid = Golden({});
    // The last expected entry, ResetClip, is left out of the search because the value rows come
    // between it and the title row. The title entries must still follow one another without a gap.
    auto at = std::search(mPainter.log.begin(), mPainter.log.end(), grid.begin(), grid.end() - 1);
    EXPECT_NE(at, mPainter.log.end());
    EXPECT_NE(std::find(mPainter.log.begin(), mPainter.log.end(), "Text 120 103 60 1 s2 a1 120"), mPainter.log.end());
}

TEST_F(WindowGridTest, LabelsOfOneCharacterAreNotReplaced)
{
    std::string fields = kGridFields;
    // The usual label "Sum %t" prints as "Sum Untitled". A lone "%" is too short to hold a
    // placeholder and must come out as it is.
    fields.replace(fields.find("Sum %t"), 6, "%");
    WriteGrid(GridImage(), fields);
    std::vector<std::string> log = DrawGrid(Records(5));
    EXPECT_NE(std::find(log.begin(), log.end(), "Text 20 103 100 1 s53 a4 %"), log.end());
}

TEST_F(WindowGridTest, ATableOnAHiddenSubPageDrawsNothing)
{
    WriteGrid(GridImage("4", "1"));
    zccValueForm* form = Records(2);
    mSet->SetState(0);
    // Not even the clip is set, so no ResetClip is due either.
    EXPECT_TRUE(DrawGrid(form).empty());
}

TEST_F(WindowGridTest, TheClipIsResetWhenTheRunFails)
{
    std::string fields = kGridFields;
    // Both texts have 11 characters. No field is called AMX, so looking up the total field fails
    // with 10274.
    fields.replace(fields.find("total=\"AMT\""), 11, "total=\"AMX\"");
    WriteGrid(GridImage(), fields);
    std::vector<std::string> log = DrawGrid(Records(5), 10274);
    ASSERT_FALSE(log.empty());
    // The failure comes after the clip is set. The painter is shared with whatever is drawn next,
    // so the clip has to be lifted on the way out of a failed run too.
    EXPECT_EQ(log.front(), "Clip 100 20 104 220");
    EXPECT_EQ(log.back(), "ResetClip");
}

// ------------------------------------------------------------ formats and cells

class GridFormatsTest : public GridWorld {};

TEST_F(GridFormatsTest, ColumnLeftsArePackedAndAWidthZeroColumnReadsNoColumnData)
{
    zpError err(0);
    zFormImage image(err, Top("F"), 0);
    std::vector<zifGrid::ColumnFormat> formats(4);
    image.BuildColumnFormats(formats, 1, false);
    std::vector<int> lefts, widths;
    for (const auto& f : formats) {
        lefts.push_back(f.left);
        widths.push_back(f.width);
    }
    // The lefts are counted from the table's own edge: each is the sum of the widths before it, 0,
    // 100, then 100 + 60 = 160. The third column is 0 wide, so the fourth starts at 160 as well.
    EXPECT_EQ(lefts, (std::vector<int>{0, 100, 160, 160}));
    EXPECT_EQ(widths, (std::vector<int>{100, 60, 0, 40}));
    EXPECT_EQ(formats[1].textStyle, 2u);
    // The amount sits at the bottom of its row when drawn as a value, but its title (below) has
    // placement 0.
    EXPECT_EQ(formats[1].verticalPlacement, 1);
    EXPECT_EQ(formats[3].wrap, 1);
    std::vector<zifGrid::ColumnFormat> titles(4);
    // The last argument selects the title formats: the amount column then has style 52 in place of
    // 2.
    image.BuildColumnFormats(titles, 1, true);
    EXPECT_EQ(titles[0].wrap, 1);
    EXPECT_EQ(titles[1].textStyle, 52u);
    EXPECT_EQ(titles[1].alignment, 1u);
    EXPECT_EQ(titles[1].verticalPlacement, 0);
    // The template has no table 2.
    EXPECT_EQ(CodeOf([&] { image.BuildColumnFormats(formats, 2, false); }), 5);
}

TEST_F(GridFormatsTest, AColumnOfWidthZeroNeverReadsItsColumnData)
{
    std::string fields = kGridFields;
    // Read, the missing entry would throw 200.
    fields.erase(fields.find("<entry field=\"4\""), std::string("<entry field=\"4\" total=\"\" title=\"Gap\"/>").size());
    WriteGrid(GridImage(), fields);
    zpError err(0);
    zFormImage image(err, Top("F"), 0);
    std::vector<zifGrid::ColumnFormat> formats(4);
    EXPECT_EQ(CodeOf([&] { image.BuildColumnFormats(formats, 1, false); }), 0);
    EXPECT_EQ(CodeOf([&] { image.BuildColumnFormats(formats, 1, true); }), 0);
    zifGridColumnData entry;
    // Shows that the entry is really gone: loading it directly throws 200, so the two calls above
    // can succeed only because they pass over the column.
    EXPECT_EQ(CodeOf([&] { zifGridColumnData::LoadColumnData(entry, Tmpl("F"), kGap); }), 200);
}

TEST_F(GridFormatsTest, ARowCutsTextFieldsToTheirLimit)
{
    zccValueForm* form = Top("F");
    // Twelve characters go in and the first eight come out. The value itself is longer than the
    // field's limit, so the cut happens when the row is read.
    ASSERT_EQ(imgtest::SetValue(form, kDesc, 1, imgtest::TextValue("abcdefghijkl")), 0);
    ASSERT_EQ(imgtest::SetValue(form, kAmt, 1, Number(7)), 0);
    zpError err(0);
    zFormImage image(err, form, 0);
    // One cell for each field from kDesc to kNote, in that order, so cell 1 is the amount and cell
    // 3 the note.
    zifGrid::Row cells(4);
    image.GetRowCells(cells, kDesc, kNote, 1, 1);
    EXPECT_STREQ(cells[0].GetText().GetText(), "abcdefgh");
    // The cell remembers the field and record it was read from.
    EXPECT_EQ(cells[0].GetFieldIndex(), kDesc);
    EXPECT_EQ(cells[0].GetRowNumber(), 1);
    EXPECT_STREQ(cells[1].GetText().GetText(), "7");
    EXPECT_EQ(cells[3].GetText().GetLength(), 0u);
}

TEST_F(GridFormatsTest, ADrawnFieldCellNeedsAPainter)
{
    zpError err(0);
    zFormImage image(err, Top("F"), 0);
    // No painter was attached. The error is thrown here, where other drawing calls return it.
    EXPECT_EQ(CodeOf([&] { image.DrawFieldAsCell(kDesc, 1, 1, zDeviceRect{}, 1); }), 10250);
}

TEST_F(GridFormatsTest, AFieldDrawnAsACellLandsInTheDeviceRectangle)
{
    zpError err(0);
    zFormImage drawn(err, Records(2), 0);
    drawn.AttachPainter(err, &mPainter);
    mPainter.log.clear();
    // The rectangle is left, top, width and height in device units and is used as given, whatever
    // place the field has on the form. The value is the amount of record 2.
    drawn.DrawFieldAsCell(kAmt, 2, 1, zDeviceRect{70, 90, 60, 1}, 1);
    EXPECT_EQ(mPainter.log, (std::vector<std::string>{"Text 70 90 60 1 s2 a1 20"}));
}

// ------------------------------------------------------------ servers

class GridServersTest : public GridWorld {};

TEST_F(GridServersTest, TheWindowServerPlacesTheTitleRowOverTheTableLines)
{
    zpError err(0);
    zFormWindowImage image(err, Top("F"), 0);
    image.AttachPainter(err, &mPainter);
    // A new server stands on the title row: position 100 with all four lines still free, and title
    // formats (style 52).
    zifGrid::FormWindowImageDataServer server(image, 1);
    uint16_t position = 0;
    uint32_t remaining = 0;
    server.GetPosition(position, remaining);
    EXPECT_EQ(position, 100);
    EXPECT_EQ(remaining, 4u);
    EXPECT_EQ(server.GetColumnFormats()[0].textStyle, 52u);
    // Moving on past the title line switches the server to the formats of the values, which also
    // carry the kind and flags of the field.
    server.Advance(1);
    std::vector<zifGrid::ColumnFormat> values = server.GetColumnFormats();
    EXPECT_EQ(values[0].textStyle, 1u);
    EXPECT_EQ(values[1].fieldKind, 10);
    EXPECT_EQ(values[1].fieldFlags, 0x240u);
    EXPECT_EQ(server.GetDeviceLeft(), 20);
    // The switch is static and the server checks it when it is made, so the one above was built
    // while it was still on. It is turned off last because everything before needs it on.
    zFormImage::SetGridTableSwitch(0);
    EXPECT_EQ(CodeOf([&] { zifGrid::FormWindowImageDataServer off(image, 1); }), 6);
}

TEST_F(GridServersTest, OneRowServerServesThatRecordOnly)
{
    zccValueForm* form = Records(3);
    zpError err(0);
    zFormImage image(err, form, 0);
    zifGrid::OneRowCoreCopyContentServer one(image, 1, 2);
    std::vector<std::string> texts;
    // The loop ends after one pass although the table has three records.
    while (one.HasMoreRows()) {
        zifGrid::Row row(4);
        one.GetNextRow(row);
        texts.push_back(row[0].GetText().GetText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"r2"}));
    // Records count from 1 up to the last one used, here 3, so 0 and 4 are both refused with 6. A
    // missing table gives 5 instead.
    EXPECT_EQ(CodeOf([&] { zifGrid::OneRowCoreCopyContentServer none(image, 1, 0); }), 6);
    EXPECT_EQ(CodeOf([&] { zifGrid::OneRowCoreCopyContentServer past(image, 1, 4); }), 6);
    EXPECT_EQ(CodeOf([&] { zifGrid::CoreCopyContentServer missing(image, 2); }), 5);
}

TEST_F(GridServersTest, ColumnTotalsCoverTheRecordsNotYetServed)
{
    zccValueForm* form = Records(4);
    zpError err(0);
    zFormImage image(err, form, 0);
    zifGrid::CoreCopyContentServer content(image, 1);
    // Sized by the caller to the four columns of the table before it is filled.
    zifGrid::Row row(4);
    content.GetNextRow(row);
    zifGrid::Cell total;
    content.GetColumnTotal(total, 1);
    // Record 1 has been served, so its 10 is left out: 20 + 30 + 40 = 90. Columns count from 0,
    // which makes 1 the amount.
    EXPECT_STREQ(total.GetText().GetText(), "90");
    EXPECT_EQ(total.GetDisplayFlags(), 2);
    // A row that is given back counts as not served again, and the total returns to 100. This is
    // what lets a record that does not fit go into the totals.
    content.PushBackRow(row);
    content.GetColumnTotal(total, 1);
    EXPECT_STREQ(total.GetText().GetText(), "100");
    while (content.HasMoreRows())
        content.GetNextRow(row);
    content.GetColumnTotal(total, 1);
    // With no records left the total is an empty text, not "0".
    EXPECT_EQ(total.GetText().GetLength(), 0u);
    zifGrid::RangeTotal range;
    // Column 9 is beyond the four columns.
    EXPECT_EQ(CodeOf([&] { content.SetColumnTotal(total, range, 9); }), 5);
}

TEST_F(GridServersTest, TitleRowsTakeTheColumnTitlesAndLeaveColumnsWithoutDataEmpty)
{
    std::string fields = kGridFields;
    // Takes the column data away from field 4, the third column, whose title must then come out
    // empty while the columns after it keep theirs.
    fields.erase(fields.find("<entry field=\"4\""), std::string("<entry field=\"4\" total=\"\" title=\"Gap\"/>").size());
    WriteGrid(GridImage(), fields);
    zifGrid::Row row;
    // The row is passed in empty and is sized here to the number of columns, the one of width 0
    // included.
    zifGrid::BuildTitleRow(row, Tmpl("F"), 1);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_STREQ(row[0].GetText().GetText(), "Desc");
    EXPECT_EQ(row[2].GetText().GetLength(), 0u);
    EXPECT_STREQ(row[3].GetText().GetText(), "Note");
    // A table number that the template lacks gives 5, a null template 6.
    EXPECT_EQ(CodeOf([&] { zifGrid::BuildTitleRow(row, Tmpl("F"), 3); }), 5);
    EXPECT_EQ(CodeOf([&] { zifGrid::BuildTitleRow(row, nullptr, 1); }), 6);
}

TEST_F(GridServersTest, ATableWhoseLastFieldIsBelowItsFirstThrows4)
{
    std::string fields = kGridFields;
    // Turns the range of columns round with a text of the same length, 18 characters. The number
    // of columns would come out negative, so both servers refuse the table as they are made.
    fields.replace(fields.find("first=\"2\" last=\"5\""), 18, "first=\"5\" last=\"2\"");
    WriteGrid(GridImage(), fields);
    zpError err(0);
    zFormWindowImage image(err, Top("F"), 0);
    image.AttachPainter(err, &mPainter);
    EXPECT_EQ(CodeOf([&] { zifGrid::CoreCopyContentServer content(image, 1); }), 4);
    EXPECT_EQ(CodeOf([&] { zifGrid::FormWindowImageDataServer server(image, 1); }), 4);
}

// ------------------------------------------------------------ column data look-ups

class GridAttributesTest : public GridWorld {};

TEST_F(GridAttributesTest, FieldIdsResolveThroughTheTemplate)
{
    zctForm* t = Tmpl("F");
    // An empty id stands for "no field" and gives 0, and so does a null template. An id that is
    // not empty but matches no field, such as TOTL below, throws 10274, so a misspelt id is not
    // taken for a missing one.
    EXPECT_EQ(zifGridColumnData::FindFieldIndex(t, zctFormID("")), 0);
    EXPECT_EQ(zifGridColumnData::FindFieldIndex(nullptr, zctFormID("AMT")), 0);
    EXPECT_EQ(zifGridColumnData::FindFieldIndex(t, zctFormID("tot")), kTot);
    EXPECT_EQ(CodeOf([&] { zifGridColumnData::FindFieldIndex(t, zctFormID("TOTL")); }), 10274);
    zifGridColumnData amount;
    zifGridColumnData::LoadColumnData(amount, t, kAmt);
    // The amount column names itself as the field to total.
    EXPECT_EQ(amount.GetTotalFieldIndex(t), kAmt);
    zpString title;
    amount.GetTitle(title);
    EXPECT_STREQ(title.GetText(), "Amount");
    // Here a null template is an error, unlike in FindFieldIndex. A field without column data,
    // such as kName, throws 200.
    EXPECT_EQ(CodeOf([&] { zifGridColumnData::LoadColumnData(amount, nullptr, kAmt); }), 103);
    EXPECT_EQ(CodeOf([&] { zifGridColumnData::LoadColumnData(amount, t, kName); }), 200);
}

TEST_F(GridAttributesTest, TableDataAndColumnBandsRead)
{
    zctForm* t = Tmpl("F");
    zifGridTableDataList tables(t);
    // The list has to be loaded before an entry is read, and is unloaded once the reading is done.
    ASSERT_TRUE(tables.Load().IsOK());
    zifGridTableData table;
    ASSERT_TRUE(tables.GetFieldData(1, table).IsOK());
    zctFormID id;
    table.GetFormID(id);
    EXPECT_EQ(id, zctFormID("STMT"));
    tables.Unload();
    zifGridColumnOverflowDataList bands(t);
    ASSERT_TRUE(bands.Load().IsOK());
    zifGridColumnOverflowData band;
    // The bands are looked up by field number, while the table data above goes by table number.
    ASSERT_TRUE(bands.GetFieldData(kAmt, band).IsOK());
    EXPECT_EQ(band.GetTop(), 100);
    EXPECT_EQ(band.GetBottom(), 600);
    EXPECT_EQ(band.GetPlacement(), 0);
    bands.Unload();
}

}  // namespace
