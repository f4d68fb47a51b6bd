// Display masks: each of the 21 masks applied, matching, and text references.
#include "Src/Low/P/Primary/pDispMask.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Builds the mask and runs the value through it, passing one error along both steps and expecting
// it to stay 0. Apply changes the string in place, so the result is read from the same object.
std::string Applied(uint16_t index, const char* value)
{
    zpError error(0);
    zpDisplayMask mask(error, index);
    EXPECT_EQ(error.GetCode(), 0);
    zpString text(value);
    mask.Apply(error, text);
    EXPECT_EQ(error.GetCode(), 0);
    return std::string(text.GetText());
}
} // namespace

TEST(DisplayMask, EveryMaskApplied)
{
    struct Case {
        uint16_t index;
        const char* value;
        const char* shown;
    };
    // Masks differ in where they fill a short value. Mask 1 adds zeros behind, while masks 8 and
    // 10 add them in front: "5551234" gets the area code 000 and "12" becomes "0012". Masks 17 to
    // 20 replace what precedes the last four digits with asterisks.
    const Case cases[] = {
        {0, "123456789", "123/45/6789"},
        {1, "123456789", "123-45-6789"},
        {1, "123-45-6789", "123-45-6789"},  // separators already there are kept once
        {1, "1234", "123-40-0000"},         // zeros added at the end
        {2, "12", "120000000"},
        {3, "123456789", "12/3456789"},
        {4, "123456789", "12-3456789"},
        {4, "12-3456789", "12-3456789"},
        {5, "123456789", "123456789"},
        {6, "12345", "12345"},  // the added blanks end the walk before the hyphen
        {6, "123456789", "12345-6789"},
        {7, "1234", "1234"},
        {8, "5551234", "(000) 555-1234"},
        {8, "8005551234", "(800) 555-1234"},
        {9, "8005551234", "(800)5551234"},
        {10, "12", "0012"},
        {11, "4111111111111111", "4111111111111111"},
        {12, "378282246310005", "378282246310005"},
        {13, "4111222233334444", "4111-2222-3333-4444"},
        {14, "378282246310005", "3782-822463-10005"},
        {15, "4111222233334444", "4111 2222 3333 4444"},
        {16, "378282246310005", "3782 822463 10005"},
        {17, "4111222233334444", "************4444"},
        {18, "4111222233334444", "************4444"},
        {19, "4111222233334444", "************4444"},
        {20, "378282246310005", "***********0005"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Applied(c.index, c.value), c.shown) << "mask " << c.index << " on " << c.value;
}

TEST(DisplayMask, Matches)
{
    zpError error(0);
    zpDisplayMask ssn(error, 1);
    struct Case {
        const char* value;
        bool digitsOnly;
        uint16_t expected;
    };
    // Blanks around the value are ignored, but the rest must have the mask's length and its
    // separators in place. What stands in the digit places matters only when digitsOnly is set, so
    // "12A-45-6789" matches without it.
    const Case cases[] = {
        {"123-45-6789", false, 1},
        {"123456789", false, 0},  // different length
        {"12A-45-6789", false, 1},
        {"12A-45-6789", true, 0},
        {"  123-45-6789 ", true, 1},
        {"123/45/6789", false, 0},
        {nullptr, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ssn.Matches(error, c.value, c.digitsOnly), c.expected) << (c.value ? c.value : "null");
    zpDisplayMask phone(error, 8);
    EXPECT_EQ(phone.Matches(error, "(800) 555-1234", true), 1);
    // The blank in the mask is a separator like the brackets, so an x in its place is refused even
    // when digits are not demanded.
    EXPECT_EQ(phone.Matches(error, "(800)x555-1234", false), 0);
}

TEST(DisplayMask, IndexOutOfRangeAndErrorsPassedIn)
{
    zpError error(0);
    zpDisplayMask mask(error, 4);
    // Valid indexes run from 0 to 20. A refused one returns code 6 and leaves mask 4 in force, as
    // its text shows.
    EXPECT_EQ(mask.SetMask(21).GetCode(), 6);
    EXPECT_STREQ(mask.GetText(), "  -       ");  // unchanged
    zpError bad(0);
    zpDisplayMask none(bad, 21);
    EXPECT_EQ(bad.GetCode(), 6);
    // An error that already failed turns both the constructor and Apply into no-ops: the mask
    // stays empty and the value keeps its nine plain digits.
    zpError earlier(5);
    zpDisplayMask skipped(earlier, 1);
    EXPECT_TRUE(skipped.IsEmpty());
    zpString value("123456789");
    mask.Apply(earlier, value);
    EXPECT_STREQ(value.GetText(), "123456789");
}

TEST(TextRef, NullSafeOrder)
{
    // Null and the empty string count as equal, and both sort before other text.
    EXPECT_EQ(zpTextRef::CompareText(nullptr, ""), 0);
    EXPECT_EQ(zpTextRef::CompareText("", "A"), -1);
    EXPECT_EQ(zpTextRef::CompareText("A", nullptr), 1);
    // Read as a signed char, E9 would be -23 and sort before z; as an unsigned byte it is 233,
    // above 122.
    EXPECT_EQ(zpTextRef::CompareText("\xE9", "z"), 1);  // unsigned bytes
    EXPECT_TRUE(zpTextRef("abc") < zpTextRef("abd"));
    EXPECT_TRUE(zpTextRef(nullptr) == zpTextRef(""));
    zpString out("old");
    // A reference without text reads as empty and must clear the old content of the output string,
    // not leave it standing.
    zpTextRef ref;
    ASSERT_EQ(ref.GetText(out).GetCode(), 0);
    EXPECT_TRUE(out.IsEmpty());
    ref.SetText("new");
    ref.GetText(out);
    EXPECT_STREQ(out.GetText(), "new");
}
