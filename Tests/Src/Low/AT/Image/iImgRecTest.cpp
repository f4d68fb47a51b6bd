// The stored image records read from raw bytes.
#include <gtest/gtest.h>

#include <vector>

#include "Src/Low/AT/Image/iGridCel.h"
#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each size is a number of values times the width plus fixed bytes. A line has three values and
// three bytes: 3 * 1 + 3 = 6 and 3 * 2 + 3 = 9. A block has five values and eight bytes, 13 and
// 18. A text rectangle is four bare values, 4 and 8.
TEST(ImageRecords, SizesByValueWidth)
{
    struct Case {
        uint16_t width;
        uint32_t line, fill, bitmap, intersection, block, dynTable, text, field;
    } cases[] = {{1, 6, 6, 4, 3, 13, 7, 4, 8}, {2, 9, 10, 6, 5, 18, 12, 8, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(zLineImage(c.width).GetSize(), c.line);
        EXPECT_EQ(zFillImage(c.width).GetSize(), c.fill);
        EXPECT_EQ(zBitmapImage(c.width).GetSize(), c.bitmap);
        EXPECT_EQ(zIntersectionImage(c.width).GetSize(), c.intersection);
        EXPECT_EQ(zFieldArrayImageData(c.width).GetSize(), c.block);
        EXPECT_EQ(zDynTableImageData(c.width).GetSize(), c.dynTable);
        EXPECT_EQ(zTextImage(c.width).GetSize(), c.text);
        EXPECT_EQ(zFieldImageData(c.width).GetSize(), c.field);
    }
}

// The join bits are inverted: 0x80 set means no join at the start and 0x08 set means none at the
// end, so 0x00 has both joins. 0x77 sets every other bit and still has both, which shows that the
// rest of the byte is ignored.
TEST(ImageRecords, LineJoinsAndStyle)
{
    struct Case {
        uint8_t flags;
        bool start, end;
    } cases[] = {{0x00, true, true}, {0x88, false, false}, {0x80, false, true}, {0x77, true, true}};
    for (const Case& c : cases) {
        // The fourth byte packs two numbers: 0x31 gives weight 3 from the high half and pattern 1
        // from the low half.
        Bytes b = {1, 2, 3, 0x31, c.flags, 9};
        zLineImage line(1);
        line.SetData(b.data(), uint32_t(b.size()));
        EXPECT_EQ(line.HasStartJoin(), c.start) << int(c.flags);
        EXPECT_EQ(line.HasEndJoin(), c.end) << int(c.flags);
        EXPECT_EQ(line.GetWeight(), 3);
        EXPECT_EQ(line.GetPattern(), 1);
        EXPECT_EQ(line.GetColour(), 9);
        EXPECT_EQ(line.GetLength(), 3);
    }
    // Values of width 2 are stored low byte first, so 34 12 reads as 0x1234.
    Bytes wide = {0x34, 0x12, 2, 0, 3, 0, 0x20, 0, 0};
    zLineImage line(2);
    line.SetData(wide.data(), 9);
    EXPECT_EQ(line.GetX(), 0x1234);
    // A record that was given no data answers with defaults, here weight 2.
    zLineImage fresh(2);
    EXPECT_EQ(fresh.GetWeight(), 2);
}

TEST(ImageRecords, FillFlagsBitmapsAndBlocks)
{
    // Of the flag byte 0x0F only 0x08, the tenths flag, is reported. The edges sit in the high
    // half, which is zero here.
    Bytes f = {1, 2, 3, 4, 0x0F, 7};
    zFillImage fill(1);
    // Asked before SetData, so this is the default colour; the 7 in the bytes does not count yet.
    EXPECT_EQ(fill.GetColour(), 5);
    fill.SetData(f.data(), 6);
    EXPECT_EQ(fill.GetFlags(), 0x08);
    EXPECT_TRUE(fill.IsTenths());
    EXPECT_EQ(fill.GetEdges(), 0);

    // Three two-byte numbers, 200, 17 and 2, come before the bits. A row of 17 pixels takes 4
    // bytes, so the whole is 6 + 2 * 4 = 14 bytes.
    Bytes bmp = {200, 0, 17, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    zBitmapImageData data;
    data.SetData(bmp.data(), uint32_t(bmp.size()));
    EXPECT_EQ(data.GetRowSize(), 4u);
    EXPECT_EQ(data.GetSize(), 14u);
    ASSERT_NE(data.GetBits(), nullptr);
    data.SetData(bmp.data(), 13);  // the last row is cut
    EXPECT_EQ(data.GetBits(), nullptr);
    EXPECT_EQ(data.GetSize(), kAttElemUnreadable);

    // Five one-byte values are followed by the array number 7, two row words ending in the last
    // row 3, the flags 0x05 and the sub-page index 2. The flag byte has two bits set, matching the
    // two flags expected true.
    Bytes blk = {1, 2, 3, 4, 5, 7, 0, 1, 0, 3, 0, 0x05, 2};
    zFieldArrayImageData block(1);
    block.SetData(blk.data(), 13);
    EXPECT_EQ(block.GetFieldArrayNumber(), 7);
    EXPECT_EQ(block.GetLastRow(), 3);
    EXPECT_TRUE(block.IsStacked());
    EXPECT_FALSE(block.IsDynamic());
    EXPECT_TRUE(block.IsGrid());
    EXPECT_EQ(block.GetSubPageIndex(), 2);
    EXPECT_EQ(zIntersectionImage(1).GetKind(), 197);
}

// Ten two-byte counts, all zero: the smallest complete sub-page, since a count is stored even for
// a part with no records.
Bytes EmptySubPage()
{
    return Bytes(20, 0);
}

TEST(ImageRecords, SubPageParts)
{
    Bytes s = EmptySubPage();
    zImageSubPage page(1);
    page.SetData(s.data(), uint32_t(s.size()));
    EXPECT_EQ(page.GetSize(), 20u);

    // One vertical C line, one fill, one text group of one rectangle, two fields.
    Bytes b = {0, 0, 0, 0, 1, 0, 5, 6, 7, 0x20, 0x88, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 4, 0, 5, 0, 0,
               1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 2, 3, 4, 2, 0, 3, 0, 9, 0, 0, 0};
    // Parts lie one after another, each a count and then its records, so a part is found only by
    // stepping over those before it. The C line's count is at 4 and its record at 6 to 11; the
    // fills' count is at 16 and the record at 18 to 23.
    page.SetData(b.data(), uint32_t(b.size()));
    EXPECT_EQ(page.GetSize(), uint32_t(b.size()));
    zCLineImageList clines(1);
    ASSERT_TRUE(page.BindVerticalCLines(clines).IsOK());
    ASSERT_EQ(clines.GetCount(), 1);
    zLineImage line(1);
    ASSERT_TRUE(clines.GetAt(0, line).IsOK());
    EXPECT_EQ(line.GetY(), 6);
    zFillImageList fills(1);
    ASSERT_TRUE(page.BindFills(fills).IsOK());
    ASSERT_EQ(fills.GetCount(), 1);
    zFieldIndexList fields(1);
    ASSERT_TRUE(page.BindFieldIndexes(fields).IsOK());
    ASSERT_EQ(fields.GetCount(), 2);
    zFieldIndex index;
    ASSERT_TRUE(fields.GetAt(1, index).IsOK());
    EXPECT_EQ(index.GetFieldNumber(), 9);
    // The ends of the parts are addresses inside the element.
    EXPECT_EQ(page.EndOfGLines(), b.data() + 4);
    EXPECT_EQ(page.EndOfCLines(), b.data() + 14);
    EXPECT_EQ(page.EndOfFieldIndexes(), b.data() + 46);

    // A count that reaches past the element: 120 and nothing bound.
    Bytes cut = b;
    cut[16] = 9;  // fills: nine records
    page.SetData(cut.data(), uint32_t(cut.size()));
    EXPECT_EQ(page.BindFieldIndexes(fields).GetCode(), 120);
    // The list held two fields from the earlier bind; a failed bind empties it, so no old records
    // remain to be read by mistake.
    EXPECT_EQ(fields.GetCount(), 0);
    EXPECT_EQ(page.GetSize(), kAttElemUnreadable);
    EXPECT_EQ(page.EndOfCLines(), cut.data() + 14);
    EXPECT_EQ(page.EndOfFills(), nullptr);
}

TEST(TextImages, LengthsAndRuns)
{
    // Four header bytes, the last being the length, and then the characters: 4 + 4 = 8.
    Bytes four = {3, 0x08, 1, 4, 'T', 'e', 'x', 't'};
    zTextImageData t;
    t.SetData(four.data(), uint32_t(four.size()));
    EXPECT_EQ(t.GetSize(), 8u);
    EXPECT_EQ(t.GetRunCount(), 1);

    // A length byte of 0 means that a two-byte length follows, low byte first: 2C 01 is 300. The
    // header is then 6 bytes and the whole 306.
    Bytes longText = {0, 0, 0, 0, 0x2C, 0x01};
    longText.resize(306, 'a');
    t.SetData(longText.data(), uint32_t(longText.size()));
    EXPECT_EQ(t.GetLength(), 300);
    EXPECT_EQ(t.GetSize(), 306u);

    // A 0 byte inside the text ends a run, and the byte after it is the next run's style. The five
    // text bytes thus hold "A" in style 7, from the header, and "BC" in style 9.
    Bytes runs = {7, 0xA0, 2, 5, 'A', 0, 9, 'B', 'C'};
    t.SetData(runs.data(), uint32_t(runs.size()));
    EXPECT_EQ(t.GetRunCount(), 2);
    EXPECT_EQ(t.GetAlignment(), 2);
    EXPECT_EQ(t.GetDecoration(), 2);
    const char* text = nullptr;
    uint16_t length = 0;
    zTextStyleIndex style;
    ASSERT_TRUE(t.GetNextRun(text, length, style));
    EXPECT_EQ(std::string(text, length), "A");
    EXPECT_EQ(style.GetStyle(), 7u);
    ASSERT_TRUE(t.GetNextRun(text, length, style));
    EXPECT_EQ(std::string(text, length), "BC");
    EXPECT_EQ(style.GetStyle(), 9u);
    EXPECT_FALSE(t.GetNextRun(text, length, style));

    runs[1] |= 0x08;  // single run: the 0 byte ends the text
    // Setting the data also starts the runs over; the reader had reached the end of the runs just
    // before.
    t.SetData(runs.data(), uint32_t(runs.size()));
    EXPECT_EQ(t.GetRunCount(), 1);
    ASSERT_TRUE(t.GetNextRun(text, length, style));
    EXPECT_EQ(std::string(text, length), "A");
    EXPECT_FALSE(t.GetNextRun(text, length, style));

    // A separator without its style byte, and a length past the block.
    Bytes damaged = {7, 0, 0, 2, 'A', 0};
    t.SetData(damaged.data(), uint32_t(damaged.size()));
    EXPECT_EQ(t.GetSize(), kAttElemUnreadable);
    // The whole text is refused: not even the sound "A" ahead of the separator is handed out.
    EXPECT_FALSE(t.GetNextRun(text, length, style));
    Bytes past = {7, 0, 0, 9, 'A'};
    t.SetData(past.data(), uint32_t(past.size()));
    EXPECT_FALSE(t.IsComplete());
}

TEST(TextImages, GroupSizes)
{
    Bytes none = {0, 0};
    EXPECT_EQ(zTextImageSubPageList::SizeOf(none.data(), 2, 1), 2u);
    // One group: 2 bytes for the group count, 6 for the group, 2 for its rectangle count and two
    // rectangles of 4 bytes, 18 in all. One byte less makes the list unreadable.
    Bytes one = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(zTextImageSubPageList::SizeOf(one.data(), uint32_t(one.size()), 1), 18u);
    EXPECT_EQ(zTextImageSubPageList::SizeOf(one.data(), 17, 1), zImageSubPage::kUnreadable);
}

TEST(TextStyles, StylesAndAlignment)
{
    zTextStyleIndex s;
    // With 0 as the second argument the value is stored 255 higher, 3 becoming 258, and GetStyle
    // takes the 255 off again. With 1 the number is stored as it is.
    s.SetStyle(3, 0);
    EXPECT_EQ(s.GetValue(), 258u);
    EXPECT_EQ(s.GetStyle(), 3u);
    s.SetStyle(254, 1);
    EXPECT_EQ(s.GetValue(), 254u);

    // Code 4 leaves the alignment to the field's kind: kind 11 gives 1, kind 3 gives 2 and kind 7
    // gives 0. Code 2 is taken as it stands, whatever the kind's own alignment.
    struct Case {
        uint8_t code, kind, expected;
    } cases[] = {{4, 11, 1}, {4, 3, 2}, {4, 7, 0}, {2, 7, 2}, {4, 24, 0}, {4, 30, 1}, {4, 0, 1}};
    for (const Case& c : cases) {
        Bytes b = {1, 2, 3, 4, 5, 0x03, 9, c.code};
        zFieldImageData f(1);
        f.SetData(b.data(), uint32_t(b.size()));
        EXPECT_EQ(f.GetAlignment(c.kind), c.expected) << int(c.code) << "/" << int(c.kind);
        EXPECT_EQ(f.GetFlag0(), 1);
        EXPECT_EQ(f.GetFlag1(), 1);
        EXPECT_EQ(f.GetStyle().GetStyle(), 5u);
    }
    // A record without data has code 4, so its alignment follows the kind.
    EXPECT_EQ(zFieldImageData(1).GetAlignmentCode(), 4);

    Bytes info(131, 0);
    info[0] = 3;
    info[1] = 'A';
    info[2] = 'B';
    info[3] = 'C';
    info[4] = 'X';  // beyond the length: not part of the name
    info[130] = 0xC0;
    zImageStyleInfo a, b;
    a.SetData(info.data(), 131);
    b.SetData(info.data(), 131);
    EXPECT_STREQ(a.GetName(), "ABC");
    EXPECT_TRUE(a.GetFlag7() && a.GetFlag6());
    EXPECT_EQ(a.Compare(b), 0);
    // Both records were set from this same buffer. The change reaches only b, which is set again;
    // a still compares with the old byte, so SetData must have copied it.
    info[129] = 1;
    b.SetData(info.data(), 131);
    EXPECT_EQ(a.Compare(b), -1);
}

TEST(FormattedCells, CopiesAndSplits)
{
    zifGrid::Cell total;
    total.SetTotal(zpString("1,234"));
    zifGrid::Cell copied(total);
    // Constructing a copy clears the display flags, while assigning carries them over: the same
    // total gives 0 one way and 2 the other.
    EXPECT_EQ(copied.GetDisplayFlags(), 0);
    zifGrid::Cell assigned;
    assigned = total;
    EXPECT_EQ(assigned.GetDisplayFlags(), 2);

    auto cell = [](uint16_t wrap, uint16_t placement) {
        zifGrid::FormattedCell c;
        c.format.wrap = wrap;
        c.format.verticalPlacement = placement;
        c.content.SetAll(3, 4, zpString("line0 line1"), 1, 2);
        // Breaks are pairs of offset and length. The first line keeps its trailing blank, 6
        // characters, and the second starts at 6. An unwrapped cell has no breaks.
        if (wrap)
            c.lineBreaks = {{0, 6}, {6, 5}};
        return c;
    };
    struct Case {
        uint16_t wrap, placement;
        uint32_t k, rowLines;
        size_t keptLines;
        const char* moved;
    } cases[] = {
        {1, 1, 4, 5, 1, "line1"},       // k becomes 1: line 1 moves
        {1, 1, 3, 5, 0, "line0 line1"}, // the cell starts below line 3: all moves
        {0, 0, 2, 5, 0, ""},            // top-placed unwrapped: stays
        {0, 1, 2, 5, 0, "line0 line1"}, // bottom-placed unwrapped: moves
    };
    for (const Case& c : cases) {
        zifGrid::FormattedCell f = cell(c.wrap, c.placement);
        zifGrid::Cell rest;
        zpError e(kNoError);
        // The split changes f itself: f keeps the lines above the cut and rest receives the text
        // below it, or stays empty when nothing moves.
        ASSERT_TRUE(f.SplitAt(e, rest, c.k, c.rowLines).IsOK());
        EXPECT_STREQ(rest.GetText().GetText(), c.moved) << c.k;
        EXPECT_EQ(f.lineBreaks.size(), c.keptLines) << c.k;
    }
    zifGrid::FormattedCell f = cell(1, 0);
    EXPECT_EQ(f.GetLineCount(), 2u);
    zpString line;
    zpError e(kNoError);
    EXPECT_TRUE(f.GetLine(e, 1, line).IsOK());
    EXPECT_STREQ(line.GetText(), "line1");
    // Lines count from 0, so 2 is one past the end. This is thrown and not reported through e,
    // unlike the bad break below.
    EXPECT_THROW(f.GetLine(e, 2, line), std::out_of_range);
    // The second break starts at 40 in a text of 11 characters; the split answers with code 4 and
    // does not read past the text.
    f.lineBreaks = {{0, 6}, {40, 5}};
    zifGrid::Cell rest;
    EXPECT_EQ(f.SplitAt(e, rest, 1, 2).GetCode(), 4);
    // A cell without breaks counts as one line, even when it has no text.
    EXPECT_EQ(zifGrid::FormattedCell().GetLineCount(), 1u);
}

TEST(ImageInfo, PrintedPageWords)
{
    // The first two bytes form the word 0x4003: 0x4000 is landscape and the low bits are placement
    // 3. Clearing the high byte must change the first and leave the second.
    Bytes p = {0x03, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    zPrintedPageInfo page;
    page.SetData(p.data(), 14);
    EXPECT_TRUE(page.IsLandscape());
    EXPECT_EQ(page.GetPlacementCode(), 3);
    p[1] = 0;
    page.SetData(p.data(), 14);
    EXPECT_FALSE(page.IsLandscape());
    EXPECT_EQ(page.GetPlacementCode(), 3);
}

TEST(ImageBuffers, AllocateFillInvert)
{
    zifBuffer b;
    // An error held on entry makes Allocate do nothing, so the size stays 0.
    zpError held(6);
    b.Allocate(held, 10);
    EXPECT_EQ(b.GetSize(), 0u);
    b.Fill(1);  // empty: nothing happens
    zpError e(kNoError);
    ASSERT_TRUE(b.Allocate(e, 4).IsOK());
    b.Fill(0x0F);
    b.Invert();
    EXPECT_EQ(b.GetData()[3], 0xF0);
    b.Invert();
    EXPECT_EQ(b.GetData()[0], 0x0F);
    b.Free();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_STREQ(zifTitleModeName(3), "Description");
    EXPECT_EQ(zifTitleModeFromName("Long"), 2);
    // An unknown name gives 0 and no error.
    EXPECT_EQ(zifTitleModeFromName("Other"), 0);
}

}  // namespace
