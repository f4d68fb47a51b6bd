// Control value lists and the layout of Interview grids: tables of cases.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/InterviewDialog/ivLayout.h"
#include "Src/High/SS/InterviewDialog/ivValLst.h"

namespace {

using Map = std::map<std::string, std::string>;

// One input text and the complete map it must give when parsing starts from an empty one.
struct ListCase {
    const char* text;
    Map expected;
};

TEST(ControlValueList, SplitsAtSemicolonsThenIntoExactlyTwoWords)
{
    // An entry needs two words around the equals sign: "a=" gives one and "a=1=2" three, so
    // neither is kept. Whitespace separates items just as a semicolon does. "a=x y" becomes "a=x"
    // and "y", of which the first is a pair, while "a = 1" falls into "a", "=" and "1" and gives
    // nothing. For a repeated name the first value stays.
    const ListCase cases[] = {
        {"a=1;b=2", {{"a", "1"}, {"b", "2"}}},
        {"b=2;a=1", {{"a", "1"}, {"b", "2"}}},
        {"a=1;a=2", {{"a", "1"}}},
        {"a=", {}},
        {"=1", {}},
        {"a=1=2", {}},
        {"a=x y", {{"a", "x"}}},
        {"a = 1", {}},
        {";;a=1;;;b=2;", {{"a", "1"}, {"b", "2"}}},
        {"", {}},
    };
    for (const ListCase& c : cases) {
        // A new map per case, because parsing adds to what the map already holds.
        Map values;
        Interview::ParseControlValueList(c.text, values);
        EXPECT_EQ(values, c.expected) << c.text;
    }
}

TEST(ControlValueList, AddsToTheCallersMapAndKeepsItsEntries)
{
    // The name "a" is in both the map and the text, and the old value wins. This is the same rule
    // by which "a=1;a=2" keeps 1.
    Map values = {{"a", "old"}, {"z", "9"}};
    Interview::ParseControlValueList("a=new;b=2", values);
    EXPECT_EQ(values, (Map{{"a", "old"}, {"b", "2"}, {"z", "9"}}));
    Interview::ParseControlValueList("", values);
    EXPECT_EQ(values.size(), 3u);
}

TEST(ControlValueList, SplitWordsDropsEmptyWordsAndSplitsAtWhitespaceToo)
{
    // Leading, doubled and trailing separators give no empty words, and the tab and line feed
    // split although just the semicolon was passed.
    EXPECT_EQ(Interview::SplitWords(";a;;b\tc\n;", ';'), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Interview::SplitWords(";;;", ';').empty());
}

// A control with a placement and a span, nothing more.
class Placed : public Interview::ControlImpl {
public:
    // The empty id and the null facade suffice because the layout cases rest on the two overridden
    // getters.
    Placed(int32_t placement, int32_t span) : ControlImpl("", nullptr), mPlacement(placement), mSpan(span) {}
    int32_t GetPlacement() const override { return mPlacement; }
    int32_t GetColSpan() const override { return mSpan; }

private:
    int32_t mPlacement, mSpan;
};

// A cell written as {1, 0} is one of span 1 without controls, which is how padding shows in the
// expected rows.
struct LayoutCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> controls;  // placement, span
    // Per row, per cell: span and number of controls.
    std::vector<std::vector<std::pair<int32_t, size_t>>> rows;
};

// Reduces a grid to numbers that can be compared with a table. Which control sits in a cell, and
// in what order, is lost, so a swap between cells of equal count would not show.
std::vector<std::vector<std::pair<int32_t, size_t>>> Shape(const Interview::Grid& grid)
{
    std::vector<std::vector<std::pair<int32_t, size_t>>> rows;
    for (size_t r = 0; r < grid.GetRowCount(); ++r) {
        rows.emplace_back();
        const Interview::Row* row = grid.GetRow(r);
        for (size_t c = 0; c < row->GetCellCount(); ++c)
            rows.back().emplace_back(row->GetCell(c)->GetColumnSpan(), row->GetCell(c)->GetControlCount());
    }
    return rows;
}

TEST(DialogLayout, PlacesControlsIntoRowsAndCellsOfEqualWidth)
{
    // The case names explain the placement codes: 3 starts a row, 6 goes to the next column, 2 to
    // the right, 5 to the next row. Rows of one grid come out with the same number of cells. In
    // "cut and padded" the first row has spans 1 and 3 and the second a single cell, so the 3 is
    // cut to 1 and the second row gets an empty cell. A lone row keeps its wide span.
    const LayoutCase cases[] = {
        {"new row, next col, next col", {{3, 1}, {6, 1}, {6, 1}}, {{{1, 1}, {1, 1}, {1, 1}}}},
        {"to the right shares the cell", {{3, 1}, {2, 1}}, {{{1, 2}}}},
        {"next row cuts the wide cell", {{3, 2}, {5, 1}}, {{{1, 1}}, {{1, 1}}}},
        {"next col after a wide cell", {{3, 2}, {6, 1}}, {{{2, 1}, {1, 1}}}},
        {"cut and padded", {{3, 1}, {6, 3}, {3, 1}}, {{{1, 1}, {1, 1}}, {{1, 1}, {1, 0}}}},
        {"new col first", {{4, 1}}, {{{1, 1}}}},
        {"next row first", {{5, 1}}, {{{1, 1}}}},
        {"unknown code first", {{0, 1}, {9, 1}}, {{{1, 2}}}},
        {"first cell before a wide one goes into the last", {{3, 3}, {6, 1}, {1, 1}}, {{{3, 1}, {1, 2}}}},
        {"next row under wide cells", {{3, 1}, {6, 3}, {5, 1}, {3, 1}, {6, 2}, {5, 1}},
         {{{1, 1}, {1, 1}}, {{1, 0}, {1, 1}}, {{1, 1}, {1, 1}}, {{1, 0}, {1, 1}}}},
        {"down onto a column left of a wide cell goes into the last",
         {{3, 1}, {5, 1}, {6, 1}, {6, 1}, {6, 2}, {1, 1}, {6, 1}, {6, 1}, {5, 1}},
         {{{1, 2}, {1, 1}, {1, 1}, {1, 0}}, {{1, 1}, {1, 1}, {1, 1}, {1, 2}}}},
    };
    for (const LayoutCase& c : cases) {
        Interview::GridImpl grid("grd_00");
        for (auto [placement, span] : c.controls)
            grid.AddControl(new Placed(placement, span));
        Interview::DialogLayoutAlgorithmImpl layout;
        layout.Layout(grid);
        EXPECT_EQ(Shape(grid), c.rows) << c.name;
        // Adding up the counts checks that no control was dropped or placed twice, and it also
        // catches an expected shape that does not match its list of controls.
        size_t placed = 0;
        for (const auto& row : Shape(grid))
            for (const auto& cell : row)
                placed += cell.second;
        EXPECT_EQ(placed, c.controls.size()) << c.name << ": every control lands in exactly one cell";
    }
}

TEST(DialogLayout, AGridWithoutControlsHasNoRows)
{
    Interview::GridImpl grid("grd_00");
    Interview::DialogLayoutAlgorithmImpl().Layout(grid);
    EXPECT_EQ(grid.GetRowCount(), 0u);
}

TEST(DialogLayout, ACellKeepsTheLargestSpanItWasGiven)
{
    Interview::CellImpl cell;
    // Span 3 comes first and span 2 second, so a cell that simply took the latest span would
    // answer 2. Two controls have the indexes 0 and 1, which makes index 2 the first one out of
    // range.
    cell.AddControl(new Placed(3, 3));
    cell.AddControl(new Placed(2, 2));
    EXPECT_EQ(cell.GetColumnSpan(), 3);
    EXPECT_EQ(cell.GetControlCount(), 2u);
    EXPECT_THROW(cell.GetControl(2), std::out_of_range);
}

TEST(DialogLayout, TheRootGridAnswersTheDefaults)
{
    // No layout has run on this grid, so it has no rows and even row 0 is out of range.
    Interview::GridImpl grid("grd_00");
    EXPECT_EQ(grid.GetComputedId(), "grd_00");
    EXPECT_EQ(grid.GetPlacement(), 0);
    EXPECT_EQ(grid.GetColSpan(), 1);
    EXPECT_EQ(grid.GetWidth(), 0);
    EXPECT_EQ(grid.GetBackground(), "");
    EXPECT_EQ(grid.GetHAlign(), -1);
    EXPECT_THROW(grid.GetRow(0), std::out_of_range);
}

}  // namespace
