// The grid engine, the region stack and the page, record and cell formatters.
#include <gtest/gtest.h>

#include <functional>

#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/AT/Image/Support/GridSupport.h"

namespace {

using namespace gridtest;
using zifGrid::ColumnFormat;
using zifGrid::FormattedRow;
using zifGrid::ImageDataServer;


// The parts a grid run needs besides its server, content and page formatter. The painter is
// declared before cells, which gets its address, so it is built first and destroyed last.
struct Rig {
    BarWrapPainter painter;
    zifGrid::RecordFormatter record;
    zifGrid::CellFormatter cells{&painter};
    LogVisitor visitor;
};

TEST(GridEngineTest, AServerWithoutRowsEndsTheRunBeforeAnyFetch)
{
    Rig r;
    ImageDataServer server(1);
    // The region has room for 5 lines, so it is the lack of rows that ends the run, with no fetch
    // and no call logged on the visitor.
    server.PushRegion(5, 0, Formats(2), false);
    ListServer content({});
    zifGrid::PageFormatter page;
    zifGrid::GridEngine(server, content, page, r.record, r.cells, r.visitor).Run();
    EXPECT_TRUE(r.visitor.log.empty());
    EXPECT_EQ(content.produced, 0u);
}

TEST(GridEngineTest, RowsGivenBackComeNewestFirstThenTheServersOwn)
{
    ListServer content({MakeRow({"own"})});
    content.PushBackRow(MakeRow({"A"}));
    content.PushBackRow(MakeRow({"B"}));
    std::vector<std::string> got;
    // Returned rows act as a stack that is emptied before the server's own rows: B was pushed last
    // and comes first.
    while (content.HasMoreRows()) {
        zifGrid::Row row(1);
        content.GetNextRow(row);
        got.push_back(row[0].GetText().GetText());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"B", "A", "own"}));
}

TEST(GridEngineTest, TheVisitorCanStopTheRun)
{
    Rig r;
    ImageDataServer server(1);
    // 100 lines are far more than three rows need, so no page end is logged and the two entries
    // are the two rows.
    server.PushRegion(100, 0, Formats(1), false);
    ListServer content({MakeRow({"1"}), MakeRow({"2"}), MakeRow({"3"})});
    r.visitor.stopAfter = 2;
    zifGrid::PageFormatter page;
    zifGrid::GridEngine(server, content, page, r.record, r.cells, r.visitor).Run();
    EXPECT_EQ(r.visitor.log.size(), 2u);
}

TEST(ImageDataServerTest, ARowTallerThanTheLinesLeftUsesThemUpAndMovesByItsOwnLines)
{
    ImageDataServer server(12);
    server.PushRegion(10, 500, Formats(2), false);
    // The region pushed last is the one in use; the 10-line region waits below it.
    server.PushRegion(2, 100, Formats(2), false);
    server.Advance(3);
    uint16_t position = 0;
    uint32_t remaining = 0;
    // The position moved by 3 pitches, then the region below took over.
    server.GetPosition(position, remaining);
    EXPECT_EQ(position, 500);
    // The third line is not charged to the region below, which starts with all of its 10 lines.
    EXPECT_EQ(remaining, 10u);
    ImageDataServer alone(12);
    alone.PushRegion(2, 100, Formats(2), false);
    alone.Advance(3);
    alone.GetPosition(position, remaining);
    // With nothing below to take over, the move itself shows: 100 + 3 * 12 = 136, by the row's 3
    // lines and not by the 2 that were left.
    EXPECT_EQ(position, 136);
    EXPECT_EQ(remaining, 0u);
    EXPECT_FALSE(alone.HasRegions());
}

TEST(ImageDataServerTest, ARepeatingBottomRegionNeverRunsOut)
{
    ImageDataServer server(1);
    server.PushRegion(3, 40, Formats(1), true);
    for (int i = 0; i < 10; ++i) {
        // The first row leaves 1 line of 3. The second needs 2, uses that one up and makes the
        // region start over at 40 with 3 lines, so an even number of rows ends on a fresh region.
        server.Advance(2);
        ASSERT_TRUE(server.HasRegions());
    }
    uint16_t position = 0;
    uint32_t remaining = 0;
    server.GetPosition(position, remaining);
    // Ten rows of 2 in regions of 3: each region takes two rows and restarts.
    EXPECT_EQ(position, 40);
    EXPECT_EQ(remaining, 3u);
}

TEST(ImageDataServerTest, PositionsWrapAt16Bits)
{
    ImageDataServer server(12);
    server.PushRegion(10000, 65530, Formats(1), false);
    server.Advance(1);
    uint16_t position = 0;
    uint32_t remaining = 0;
    server.GetPosition(position, remaining);
    // 65530 + 12 = 65542, less 65536 is 6.
    EXPECT_EQ(position, 6);
}

TEST(ImageDataServerTest, StackRulesThrow6)
{
    struct Case {
        const char* what;
        std::function<void(ImageDataServer&)> push;
    } cases[] = {
        {"over a single-row region", [](ImageDataServer& s) {
             // This push is allowed; it is the ordinary region on top of it that throws.
             s.PushSingleRowRegion(Formats(2));
             s.PushRegion(3, 0, Formats(2), false);
         }},
        {"repeating on a non-empty stack", [](ImageDataServer& s) { s.PushRegion(3, 0, Formats(2), true); }},
        {"other column count", [](ImageDataServer& s) { s.PushRegion(3, 0, Formats(3), false); }},
        {"single row of other column count", [](ImageDataServer& s) { s.PushSingleRowRegion(Formats(1)); }},
    };
    for (const Case& c : cases) {
        ImageDataServer server(1);
        // The stack starts with one 2-column region in each case, on a server of its own, so a
        // refused push cannot influence the next case.
        server.PushRegion(5, 0, Formats(2), false);
        EXPECT_EQ(CodeOf([&] { c.push(server); }), 6) << c.what;
    }
    ImageDataServer empty(1);
    // Asking an empty stack for its formats is a different error from breaking a push rule: 11,
    // not 6.
    EXPECT_EQ(CodeOf([&] { empty.GetColumnFormats(); }), 11);
}

TEST(ImageDataServerTest, ATitleRowOnAFiveLineRegionLeavesFourBelowIt)
{
    ImageDataServer server(1);
    std::vector<ColumnFormat> values = Formats(2), titles = Formats(2, 1);
    server.PushRegion(5, 20, values, false);
    server.PushSingleRowRegion(titles);
    // While the single-row region is on top, its formats hold: wrap 1 for the titles against 0 for
    // the values.
    EXPECT_EQ(server.GetColumnFormats()[0].wrap, 1);
    server.Advance(1);
    uint16_t position = 0;
    uint32_t remaining = 0;
    server.GetPosition(position, remaining);
    // Unlike an ordinary region, the single row also takes its line from the region below: 20 + 1
    // = 21, with 4 of 5 lines left. The value formats are then in force again.
    EXPECT_EQ(position, 21);
    EXPECT_EQ(remaining, 4u);
    EXPECT_EQ(server.GetColumnFormats()[0].wrap, 0);
}

// A 4-line row (wrapped, top-placed) placed with n lines left.
struct Placed {
    std::vector<std::string> log;
    std::vector<std::string> returned;
    uint32_t remaining = 0;
};

// Formats one row of 4 and 2 lines, places it with the given page formatter on a region of
// linesLeft lines, and collects what the visitor saw, the lines left and the rows handed back to
// the content server.
Placed PlaceFourLineRow(uint32_t linesLeft, zifGrid::PageFormatter& page)
{
    Rig r;
    ImageDataServer server(1);
    // This larger region lies below the one being filled, so a page end is logged even though the
    // stack still has lines to offer.
    server.PushRegion(100, 0, Formats(2, 1, 0), false);
    server.PushRegion(linesLeft, 0, Formats(2, 1, 0), false);
    ListServer content({MakeRow({"a|b|c|d", "x|y"}, 1)});
    zifGrid::Row row(2);
    content.GetNextRow(row);
    FormattedRow formatted;
    // The row is given one formatted cell per column before FormatRecord fills them.
    formatted.cells.resize(2);
    r.record.FormatRecord(formatted, row, server.GetColumnFormats(), r.cells);
    page.PlaceRow(r.visitor, formatted, server, content);
    Placed out;
    out.log = r.visitor.log;
    uint16_t position = 0;
    server.GetPosition(position, out.remaining);
    // Drains the returned rows alone. They are written as "first/second rN", N being the row
    // number of the first cell.
    while (content.HasReturnedRows()) {
        zifGrid::Row rest(2);
        content.GetNextRow(rest);
        out.returned.push_back(std::string(rest[0].GetText().GetText()) + "/" + rest[1].GetText().GetText() + " r" +
                               std::to_string(rest[0].GetRowNumber()));
    }
    return out;
}

TEST(PageFormatterTest, ARowThatJustFitsEndsThePage)
{
    zifGrid::PageFormatter page;
    Placed p = PlaceFourLineRow(4, page);
    // 4 lines into 4 leave none, and the page ends with this row instead of waiting for the next
    // one.
    EXPECT_EQ(p.log, (std::vector<std::string>{"row@0 lines 4 [a|b|c|d] [x|y]", "page"}));
    EXPECT_TRUE(p.returned.empty());
}

TEST(PageFormatterTest, ARowWithOneLineMoreLeftGoesOnWithOneLine)
{
    zifGrid::PageFormatter page;
    Placed p = PlaceFourLineRow(5, page);
    EXPECT_EQ(p.log, (std::vector<std::string>{"row@0 lines 4 [a|b|c|d] [x|y]"}));
    EXPECT_EQ(p.remaining, 1u);
}

TEST(PageFormatterTest, ASplitRowKeepsTheLinesLeftAndTheRestComesBackFirst)
{
    zifGrid::PageFormatter page;
    Placed p = PlaceFourLineRow(2, page);
    EXPECT_EQ(p.log, (std::vector<std::string>{"row@0 lines 2 [a|b|c|d] [x|y]", "page"}));
    // The kept cell still holds its whole text; its line breaks end after 2 lines.
    ASSERT_EQ(p.returned.size(), 1u);
    // Two lines of each cell stay on the page. The first cell hands back "c|d"; the second had
    // just two lines, so its rest is empty. The returned row has number 0.
    EXPECT_EQ(p.returned[0], "c|d/ r0");
}

TEST(PageFormatterTest, TheNonSplittingFormatterEmitsTheRowWhole)
{
    zifGrid::NonSplittingPageFormatter page;
    Placed p = PlaceFourLineRow(2, page);
    // Though only 2 lines were left, all 4 go out in one piece and nothing comes back; the page
    // still ends.
    EXPECT_EQ(p.log, (std::vector<std::string>{"row@0 lines 4 [a|b|c|d] [x|y]", "page"}));
    EXPECT_TRUE(p.returned.empty());
}

TEST(PageFormatterTest, ARowWithoutCellsThrows6)
{
    Rig r;
    ImageDataServer server(1);
    server.PushRegion(5, 0, {}, false);
    ListServer content({});
    FormattedRow empty;
    zifGrid::PageFormatter page;
    EXPECT_EQ(CodeOf([&] { page.PlaceRow(r.visitor, empty, server, content); }), 6);
}

TEST(CellFormatterTest, WidthZeroFormatsNothingAndAnEmptyWrappedTextIsOneLine)
{
    BarWrapPainter painter;
    zifGrid::CellFormatter cells(&painter);
    zifGrid::FormattedCell hidden;
    // The width is not set here and stays 0, while the otherwise equal format further down gets
    // 40.
    ColumnFormat zero(1, 60, 0, 0);
    zifGrid::Cell full;
    full.SetAll(3, 2, zpString("a|b"), 1, 0);
    cells.FormatCell(hidden, zero, full);
    EXPECT_EQ(hidden.content.GetFieldIndex(), 0);
    EXPECT_EQ(hidden.content.GetText().GetLength(), 0u);
    EXPECT_EQ(hidden.format.textStyle, 51u);
    zifGrid::FormattedCell empty;
    ColumnFormat wrapped(1, 60, 0, 0);
    wrapped.width = 40;
    cells.FormatCell(empty, wrapped, zifGrid::Cell());
    EXPECT_TRUE(empty.lineBreaks.empty());
    // No breaks still count as one line, so an empty cell takes up a line in its row.
    EXPECT_EQ(empty.GetLineCount(), 1u);
    // Read before the last FormatCell: neither the hidden nor the empty cell asked the painter to
    // wrap.
    EXPECT_EQ(painter.wraps, 0u);
    zifGrid::FormattedCell two;
    cells.FormatCell(two, wrapped, full);
    EXPECT_EQ(two.GetLineCount(), 2u);
    EXPECT_EQ(CodeOf([] { zifGrid::CellFormatter none(nullptr); }), 6);
}

// A break past the cell's text cannot be split at: code 4, naming the cell unit.
TEST(CellFormatterTest, ABreakPastTheTextIsCode4FromTheCellUnit)
{
    zifGrid::FormattedCell cell;
    cell.format = ColumnFormat(1, 60, 0, 0);
    cell.content.SetAll(3, 2, zpString("ab"), 1, 0);
    // The second line claims to start at 9 in a text of 2 characters, so there is no rest to cut
    // off there.
    cell.lineBreaks = {{0, 1}, {9, 1}};
    zifGrid::Cell rest;
    zpError error(0);
    // The failure comes back in error rather than being thrown to the caller.
    cell.SplitAt(error, rest, 1, 2);
    EXPECT_EQ(error.GetCode(), 4);
    // Stops the test here if there is no exception, since the next line dereferences it.
    ASSERT_NE(error.GetException(), nullptr);
    EXPECT_STREQ(error.GetException()->GetFile(), "Src/Low/AT/Image/iGridCel");
}

}  // namespace
