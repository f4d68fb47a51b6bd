// Rectangle subtraction, the clipping iterator, the text parsers and the small lists.
#include "Src/Low/ET/WinDraw/wdRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32Resource.h"

namespace {

// Flattens a rectangle to "left,top,right,bottom", so a failed comparison prints its coordinates
// and whole lists compare as strings.
std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::vector<std::string> Runs(const zwdRectList& list)
{
    std::vector<std::string> out;
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        out.push_back(Text(*list.GetAt(i)));
    return out;
}

} // namespace

// Subtract cuts the rectangle into bands at the holes' top and bottom edges and lists what is left
// in each band from left to right. In the first case the edges 2, 4, 6 and 8 give five bands. In
// band 4 to 6 both holes apply and cover x 2 to 8 together, so only "0,4,2,6" and "8,4,10,6"
// remain. The order of the runs is part of the expectation.
TEST(RectList, SubtractGivesHorizontalRunsInBandOrder)
{
    struct Case {
        std::vector<RECT> holes;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        // Two overlapping holes.
        {{{2, 2, 6, 6}, {4, 4, 8, 8}},
         {"0,0,10,2", "0,2,2,4", "6,2,10,4", "0,4,2,6", "8,4,10,6", "0,6,4,8", "8,6,10,8", "0,8,10,10"}},
        // No holes: the rectangle alone.
        {{}, {"0,0,10,10"}},
        // A hole that covers everything and one outside.
        {{{-5, -5, 20, 20}, {30, 30, 40, 40}}, {}},
        // A hole reaching past the left edge: the runs start where it ends.
        {{{-3, 3, 4, 7}}, {"0,0,10,3", "4,3,10,7", "0,7,10,10"}},
    };
    for (const Case& c : cases) {
        zwdRectList holes;
        for (const RECT& r : c.holes)
            ASSERT_TRUE(holes.Add(r).IsOK());
        auto runs = zwdRectList::Subtract(RECT{0, 0, 10, 10}, &holes);
        ASSERT_TRUE(runs);
        EXPECT_EQ(Runs(*runs), c.runs) << c.holes.size();
    }
    // A null list counts as no holes, just like an empty one.
    auto alone = zwdRectList::Subtract(RECT{1, 2, 3, 4}, nullptr);
    ASSERT_TRUE(alone);
    EXPECT_EQ(Runs(*alone), std::vector<std::string>{"1,2,3,4"});
}

TEST(RectList, ClearAndGetAt)
{
    zwdRectList list;
    ASSERT_TRUE(list.Add(RECT{1, 2, 3, 4}).IsOK());
    EXPECT_EQ(Text(*list.GetAt(0)), "1,2,3,4");
    // An index at or past the count gives null, not a stale entry; after Clear that holds for
    // index 0 too.
    EXPECT_EQ(list.GetAt(1), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(RectFunctions, ClipRectPairCutsToSizeThenClip)
{
    // The destination is first cut to the source's size, 10,10,30,40, and then to the clip,
    // 15,10,30,35. The source follows by the same amounts: its left edge moves by 5 to 105 and its
    // bottom drops by 5 to 225.
    RECT dst{10, 10, 50, 50}, src{100, 200, 120, 230}; // source 20 x 30
    ASSERT_TRUE(zwdClipRectPair(dst, src, RECT{15, 0, 100, 35}));
    EXPECT_EQ(Text(dst), "15,10,30,35");
    EXPECT_EQ(Text(src), "105,200,120,225");
    RECT d2{10, 10, 50, 50}, s2{0, 0, 20, 30};
    EXPECT_FALSE(zwdClipRectPair(d2, s2, RECT{31, 0, 100, 100})); // past the cut right edge
    RECT d3{10, 10, 50, 50}, s3{0, 0, 20, 30};
    // Without the size cut the destination keeps its right edge at 50, so the clip at 31 still
    // meets it. The source is shifted by 21 and takes the clipped size of 19 x 40, which here runs
    // past its original 20 x 30.
    ASSERT_TRUE(zwdClipRectPairNoSizeCut(d3, s3, RECT{31, 0, 100, 100}));
    EXPECT_EQ(Text(d3), "31,10,50,50");
    EXPECT_EQ(Text(s3), "21,0,40,40");
    const RECT list[] = {{0, 0, 5, 5}, {20, 20, 30, 30}};
    EXPECT_TRUE(zwdIntersectsAny(RECT{25, 25, 26, 26}, list, 2));
    EXPECT_FALSE(zwdIntersectsAny(RECT{25, 25, 26, 26}, list, 1));
    // Right and bottom edges are exclusive: x 5 is already outside a rectangle that ends at 5.
    EXPECT_FALSE(zwdIntersectsAny(RECT{5, 0, 6, 5}, list, 2)); // edges touch only
}

TEST(RectIterator, OnePiecePerListRectangleTheDestinationMeets)
{
    zwdRectList list;
    ASSERT_TRUE(list.Add(RECT{0, 0, 5, 5}).IsOK());
    ASSERT_TRUE(list.Add(RECT{20, 20, 30, 30}).IsOK()); // outside the destination
    ASSERT_TRUE(list.Add(RECT{3, 0, 8, 5}).IsOK());
    zwdRectIterator it;
    // The first and third list rectangles overlap between x 3 and 5, and both come back whole:
    // pieces are not merged, so shared pixels are visited twice. The source offset follows each
    // piece, hence 103 for a piece that starts at x 3.
    it.Start(&list, RECT{0, 0, 10, 10}, RECT{100, 100, 110, 110}, RECT{0, 0, 10, 10});
    std::vector<std::string> pieces;
    RECT d, s;
    while (it.Next(d, s))
        pieces.push_back(Text(d) + "/" + Text(s));
    EXPECT_EQ(pieces, (std::vector<std::string>{"0,0,5,5/100,100,105,105", "3,0,8,5/103,100,108,105"}));

    // Without a list: the whole pair cut to the clip, once.
    it.Start(nullptr, RECT{0, 0, 10, 10}, RECT{100, 100, 110, 110}, RECT{2, 0, 10, 4});
    ASSERT_TRUE(it.Next(d, s));
    EXPECT_EQ(Text(d) + "/" + Text(s), "2,0,10,4/102,100,110,104");
    EXPECT_FALSE(it.Next(d, s));

    // A pair outside the clip yields nothing.
    it.Start(&list, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, RECT{50, 50, 60, 60});
    EXPECT_FALSE(it.Next(d, s));
}

TEST(Parsers, RectTexts)
{
    struct Case {
        const char* text;
        Error_t_t code;
        // The numbers are stored as they are read, so a failed parse can leave the first fields
        // changed.
        const char* rect; // the fields afterwards, from 9,9,9,9
    };
    // The shortest text accepted has seven characters, which is four single digits and three
    // separators. A fifth number is ignored.
    const Case cases[] = {
        {"0,0,10", 10250, "9,9,9,9"},               // six characters: too short
        {"0, 0, 1", 10250, "0,0,1,9"},              // long enough, no fourth number
        {"10-20-30-40", 0, "10,20,30,40"},          // minus signs only separate
        {"1;2:3 4", 0, "1,2,3,4"},
        {"  1,,,2 ; 3 - 4 , 5", 0, "1,2,3,4"},      // runs of separators are one break
        {"1,2,3,99999999999", 10250, "1,2,3,9"},    // does not fit 32 bits
        {"", 10250, "9,9,9,9"},
    };
    for (const Case& c : cases) {
        RECT r{9, 9, 9, 9};
        EXPECT_EQ(ParseRect(c.text, r).GetCode(), c.code) << c.text;
        EXPECT_EQ(Text(r), c.rect) << c.text;
    }
    RECT none{9, 9, 9, 9};
    EXPECT_EQ(ParseRect(static_cast<const char*>(nullptr), none).GetCode(), 10250);
}

TEST(Parsers, ColorTexts)
{
    COLORREF c = 7;
    ASSERT_TRUE(ParseColor("255,0,0", c).IsOK());
    // The value is laid out as PALETTERGB does it: 0x02 in the top byte, then blue, green and red,
    // with red lowest.
    EXPECT_EQ(c, 0x020000FFu);
    ASSERT_TRUE(ParseColor("1 - 2 - 3", c).IsOK());
    EXPECT_EQ(c, 0x02030201u);
    // 256, 257 and 511 become 0x00, 0x01 and 0xFF; a component above 255 wraps and is not refused.
    ASSERT_TRUE(ParseColor("256, 257, 511", c).IsOK()); // low 8 bits of each
    EXPECT_EQ(c, 0x02FF0100u);
    c = 7;
    EXPECT_EQ(ParseColor("1,2", c).GetCode(), 10250); // too short
    EXPECT_EQ(ParseColor("10, 20", c).GetCode(), 10250); // no blue
    // Unlike ParseRect, a failed colour leaves the caller's value untouched, even after two
    // numbers were read.
    EXPECT_EQ(c, 7u);
}

TEST(Parsers, ChainedAndByStringId)
{
    fvplatform::RegisterStringResource(nullptr, 31001, "4, 3, 2, 1");
    fvplatform::RegisterStringResource(nullptr, 31002, "0, 128, 255");
    zpError status(kNoError);
    // The unsigned argument picks the overload that takes a string resource ID; the chained form
    // returns the value and reports through the status.
    RECT r = ParseRect(status, 31001u);
    EXPECT_TRUE(status.IsOK());
    EXPECT_EQ(Text(r), "4,3,2,1");
    EXPECT_EQ(ParseColor(status, 31002u), 0x02FF8000u);
    EXPECT_EQ(Text(ParseRect(status, "1,2")), "0,0,0,0");
    EXPECT_EQ(status.GetCode(), 10250);
    // An error already held: nothing is parsed.
    EXPECT_EQ(Text(ParseRect(status, "1,2,3,4")), "0,0,0,0");
    // The result here is plain 0, without the 0x02 top byte a parsed colour carries.
    EXPECT_EQ(ParseColor(status, "1,2,3"), 0u);
    EXPECT_EQ(status.GetCode(), 10250);
    RECT missing{};
    EXPECT_EQ(ParseRect(31999u, missing).GetCode(), 10250);
}

TEST(ControlIDList, AddOnceRemoveFirst)
{
    zwdControlIDList ids;
    ASSERT_TRUE(ids.Add(5).IsOK());
    ASSERT_TRUE(ids.Add(7).IsOK());
    // Adding an ID that is already present succeeds and changes nothing, so the count stays at 2.
    ASSERT_TRUE(ids.Add(5).IsOK());
    EXPECT_EQ(ids.GetCount(), 2);
    EXPECT_EQ(ids.GetAt(1), 7u);
    // Past the end the list answers 0, so a 0 from GetAt cannot be told from a stored 0.
    EXPECT_EQ(ids.GetAt(2), 0u);
    // Removing an absent ID is not an error. Removing 5 then moves 7 down to index 0, so indexes
    // held across a Remove go stale.
    EXPECT_TRUE(ids.Remove(9).IsOK());
    EXPECT_TRUE(ids.Remove(5).IsOK());
    EXPECT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(ids.GetAt(0), 7u);
}

TEST(Flag, SetForTheScopeAndPutBack)
{
    int32_t flag = 0;
    {
        zwdFlag guard(flag);
        EXPECT_EQ(flag, 1);
        {
            zwdFlag inner(flag);
            EXPECT_EQ(flag, 1);
        }
        // The inner guard puts back the 1 it found rather than clearing the flag, so nested scopes
        // do not end the outer one early.
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(flag, 0);
}
