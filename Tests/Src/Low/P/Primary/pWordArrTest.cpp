// Word arrays: element-by-element equality and order, filling, copies.
#include "Src/Low/P/Primary/pWordArr.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {
// Appends the numbers one by one. ASSERT_EQ needs a function returning void, so a refused Append
// is recorded here and the filling goes on. An empty list gives an empty array.
zpWordArray Make(std::initializer_list<uint16_t> numbers)
{
    zpWordArray a;
    for (uint16_t n : numbers)
        EXPECT_EQ(a.Append(n).GetCode(), 0);
    return a;
}
} // namespace

TEST(WordArray, OrderAndEquality)
{
    struct Case {
        zpWordArray a, b;
        bool equal, less, greater;
    };
    const Case cases[] = {
        {Make({1, 2}), Make({1, 3}), false, true, false},
        {Make({1, 2}), Make({1}), false, false, true},
        {Make({1, 0}), Make({1}), false, false, false},  // trailing zeros order equal, count differs
        {Make({}), Make({}), true, false, false},
        {Make({}), Make({0, 0}), false, false, false},
        {Make({2}), Make({1, 9}), false, false, true},
        {Make({65535}), Make({0}), false, false, true},  // unsigned
        {Make({4, 5, 6}), Make({4, 5, 6}), true, false, false},
    };
    // Greater is checked through both operators, since a > b must agree with b < a. For {1, 0}
    // against {1} all three are false, so neither array being less does not mean they are equal.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.b < c.a, c.greater);
    }
}

TEST(WordArray, FillingAndCopies)
{
    zpWordArray a = Make({7, 8});
    zpWordArray b;
    ASSERT_EQ(b.Assign(a, 9).GetCode(), 0);
    EXPECT_EQ(b, Make({7, 8, 9}));
    // The target is also the source, so 7, 8, 9 must survive while the array is rewritten with one
    // more element.
    ASSERT_EQ(b.Assign(b, 10).GetCode(), 0);  // from itself
    EXPECT_EQ(b, Make({7, 8, 9, 10}));
    zpWordArray c(b);
    b.Clear();
    EXPECT_EQ(c.GetCount(), 4);
    EXPECT_EQ(c.GetAt(3), 10);
    EXPECT_EQ(c.GetAt(4), 0);
    c = a;
    EXPECT_EQ(c, a);
    EXPECT_EQ(b.GetCount(), 0);
}

TEST(WordArray, AppendStopsAtTheCountLimit)
{
    zpWordArray a;
    for (uint32_t i = 0; i < 65535; ++i)
        ASSERT_EQ(a.Append(1).GetCode(), 0);
    EXPECT_EQ(a.Append(2).GetCode(), 6);
    EXPECT_EQ(a.GetCount(), 65535);
    zpWordArray b;
    // The copy plus one element would make 65536 entries, so Assign fails and b stays empty.
    EXPECT_EQ(b.Assign(a, 3).GetCode(), 6);
    EXPECT_EQ(b.GetCount(), 0);
}
