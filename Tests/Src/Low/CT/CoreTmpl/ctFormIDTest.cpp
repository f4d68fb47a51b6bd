/*
 * Pins down how form IDs are stored, printed and compared, and how the sections that list them
 * read raw bytes. An ID is eight characters, upper-cased and padded with blanks, and comparison
 * works on that stored form. The section tests pass byte arrays directly to SetData, so they need
 * no template.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Src/Low/CT/CoreTmpl/ctFSetID.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

std::string Text(const zctFormID& id)
{
    // Eight characters and the terminating zero.
    char buf[9];
    id.GetText(buf);
    return buf;
}

TEST(FormID, UpperCasesAndPads)
{
    zctFormID a("w2c"), b("W2C");
    EXPECT_TRUE(a == b);
    EXPECT_EQ(Text(a), "W2C");
    EXPECT_EQ(std::string(a.GetChars(), 8), "W2C     ");
}

TEST(FormID, EmptyAndLongTexts)
{
    zctFormID blank("");
    EXPECT_TRUE(blank.IsBlank());
    EXPECT_EQ(Text(blank), "");
    EXPECT_TRUE(zctFormID(zpString()).IsBlank());
    EXPECT_EQ(Text(zctFormID("abcdefghij")), "ABCDEFGH");
}

TEST(FormID, OnlyAsciiLettersChange)
{
    // The byte E9 lies outside ASCII and must pass through unchanged; only the z is raised.
    const char text[] = {'\xE9', '1', '_', 'z', 0};
    zctFormID id(text);
    // The literal is split because the hex escape would otherwise take the following 1 as one of
    // its digits.
    EXPECT_EQ(std::string(id.GetChars(), 4), std::string("\xE9" "1_Z"));
}

TEST(FormID, InnerBlankEndsText)
{
    zctFormID id("A B");
    EXPECT_EQ(std::string(id.GetChars(), 3), "A B");
    // The stored ID keeps what follows the inner blank, but its text stops there, so different IDs
    // can print alike.
    EXPECT_EQ(Text(id), "A");
    std::ostringstream out;
    out << id;
    EXPECT_EQ(out.str(), "A");
}

TEST(FormID, ComparesAsBigEndianWords)
{
    struct {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"AB", "AB1", -1}, {"a1", "Z", -1}, {"W2", "W2C", -1}, {"ABCDEFGZ", "ABCDEFGA", 1},
        {"ZZZZ0001", "ZZZZ0000", 1}, {"x", "X", 0}, {"\xF0", "A", 1},  // unsigned bytes
    };
    // Padding decides the short cases: AB against AB1 compares a blank (0x20) with 1 (0x31),
    // giving -1. The swapped call checks that the order is symmetric.
    for (const auto& c : cases) {
        EXPECT_EQ(zctFormID(c.a).Compare(zctFormID(c.b)), c.want) << c.a << " vs " << c.b;
        EXPECT_EQ(zctFormID(c.b).Compare(zctFormID(c.a)), -c.want) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(zctFormID("a") != zctFormID("b"));
}

TEST(FieldAddress, StartsBlank)
{
    zctFieldAddress address;
    EXPECT_TRUE(address.mFormSetName.IsEmpty());
    EXPECT_EQ(std::string(address.mFormID, 8), "        ");
    EXPECT_EQ(std::string(address.mFieldID, 8), "        ");
}

// count 2, strings "W2" and "W3"
const uint8_t kSection[] = {2, 0, 2, 'W', '2', 2, 'W', '3'};

TEST(FormIDSection, RangeErrorNamesItsSource)
{
    zctFormIDSection forms;
    forms.SetData(kSection, sizeof kSection);
    zctAttString s;
    ASSERT_TRUE(forms.GetAt(1, s).IsOK());
    EXPECT_EQ(std::string(s.GetText(), s.GetLength()), "W3");
    // Indexes start at 0, so 2 is the first one past the two strings.
    zpError e = forms.GetAt(2, s);
    ASSERT_EQ(e.GetCode(), 5);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctFormID");
    EXPECT_EQ(e.GetException()->GetLine(), 148u);
    EXPECT_EQ(std::string(s.GetText(), s.GetLength()), "W3");  // left as it was

    zctFormSetIDSection sets;
    sets.SetData(kSection, sizeof kSection);
    e = sets.GetAt(2, s);
    ASSERT_EQ(e.GetCode(), 5);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctFSetID");
    EXPECT_EQ(e.GetException()->GetLine(), 149u);
}

TEST(FieldAliasList, SizeIsCountTimesFivePlusTwo)
{
    const uint8_t data[] = {3, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0};
    zctFieldAliasList list;
    // Without data the size is the count word alone; with a count of 3 it is 3 * 5 + 2 = 17, the
    // length of the array.
    EXPECT_EQ(list.GetSize(), 2u);
    list.SetData(data, sizeof data);
    EXPECT_EQ(list.GetSize(), 17u);
}

}  // namespace
