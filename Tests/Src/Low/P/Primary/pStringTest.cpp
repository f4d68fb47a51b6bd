/*
 * Exercises zpString, a string whose copies share one counted block until one of them changes, and
 * zpStringBase, which edits text in a buffer the caller supplies. Sharing is observed through the
 * text address, the share count and the capacity. Errors come back as a returned zpError or
 * through a status passed first, which some calls test before doing anything. Many tests are
 * tables run by one loop, with the case printed on failure. Recurring codes are 3 for a block that
 * cannot be had, 5 for a bad position, 6 for unusable text or count, and 10 for a full fixed
 * buffer.
 */
#include "Src/Low/P/Primary/pString.h"

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Blocks and copy-on-write

TEST(StringBlock, CapacityIsWholeEightByteUnitsWithTheCount)
{
    // n is the text length asked for, and capacity counts the terminator too. The capacity is the
    // smallest number above n that is two short of a multiple of eight: 5 characters and a NUL fit
    // in 6, while 6 characters need 7 bytes and so get 14.
    struct Case {
        uint32_t n;
        uint32_t capacity;
    };
    const Case cases[] = {{0, 6},   {5, 6},   {6, 14},  {13, 14}, {14, 22},
                          {21, 22}, {22, 30}, {100, 102}, {1000, 1006}};
    for (const Case& c : cases) {
        EXPECT_EQ(zpString::BlockCapacity(c.n), c.capacity) << c.n;
        zpString s;
        zpError e(0);
        s.Reserve(e, c.n);
        ASSERT_EQ(e.GetCode(), 0);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.n;
        // Reserve only makes room; the string still reads as empty.
        EXPECT_EQ(s.GetLength(), 0u);
    }
}

TEST(StringBlock, AssignSizesTheBlockForTheText)
{
    zpString s("abcdef");
    // Six characters and the NUL take 7 bytes, one more than the smallest block of 6 holds.
    EXPECT_EQ(s.GetCapacity(), 14u);
    EXPECT_EQ(s.GetShareCount(), 1u);
    EXPECT_STREQ(s.GetText(), "abcdef");
}

TEST(StringBlock, AssignAndAppendOfABufferReserveTheWholeCount)
{
    // A NUL ends the copy, not the reservation.
    zpString s;
    // The count of 20 sizes the block, giving 22, although only two characters are copied.
    ASSERT_EQ(s.Assign("ab", 20).GetCode(), 0);
    EXPECT_EQ(s.GetCapacity(), 22u);
    EXPECT_EQ(s.GetLength(), 2u);
    EXPECT_STREQ(s.GetText(), "ab");
    zpString t("x");
    ASSERT_EQ(t.AppendBuffer("yz", 30).GetCode(), 0);
    // One character held plus 30 announced makes 31, and the next capacity above that is 38.
    EXPECT_EQ(t.GetCapacity(), 38u);
    EXPECT_STREQ(t.GetText(), "xyz");
}

TEST(StringBlock, PrivateBlockLargeEnoughIsReusedInPlace)
{
    zpString s("a long enough text");
    const char* before = s.GetText();
    ASSERT_EQ(s.Assign("short").GetCode(), 0);
    // An equal address shows that no new block was made. This is allowed only because nobody else
    // shares the block; a shared one would have to be left alone.
    EXPECT_EQ(s.GetText(), before);
    EXPECT_STREQ(s, "short");
}

TEST(StringBlock, AppendsGrowInEightByteSteps)
{
    zpString s;
    std::string expected;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(s.AppendChar(char('a' + i % 26)).GetCode(), 0);
        expected += char('a' + i % 26);
        // Records a capacity only when it differs from the last one, so the list shows each growth
        // once. Capacity 6 serves up to 5 characters, 14 up to 13, and so on; the 40th character
        // lies in the 46 step, which begins at 38 characters.
        if (capacities.empty() || capacities.back() != s.GetCapacity())
            capacities.push_back(s.GetCapacity());
    }
    EXPECT_EQ(s, expected);
    EXPECT_EQ(capacities, (std::vector<uint32_t>{6, 14, 22, 30, 38, 46}));
}

TEST(StringBlock, EmptyStringTrimmedGetsSmallestBlockAndStaysEmpty)
{
    zpString s;
    EXPECT_EQ(s.GetCapacity(), 0u);
    // A share count of 0 means that the string has no block at all; a string that owns its block
    // alone answers 1.
    EXPECT_EQ(s.GetShareCount(), 0u);
    // An edit first makes the block writable, even when there is nothing to trim, so a string
    // without a block comes out with the smallest one.
    ASSERT_EQ(s.TrimLeft().GetCode(), 0);
    EXPECT_EQ(s.GetCapacity(), 6u);
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_STREQ(s.GetText(), "");
}

TEST(StringCopyOnWrite, CopiesShareUntilOneChanges)
{
    zpString a("payroll");
    zpString b(a);
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetShareCount(), 2u);

    // The append has to detach b before it writes, because a still reads the common block.
    // Afterwards each string counts itself as the only user of its block.
    ASSERT_EQ(b.AppendChar('!').GetCode(), 0);
    EXPECT_STREQ(a, "payroll");
    EXPECT_STREQ(b, "payroll!");
    EXPECT_NE(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetShareCount(), 1u);
    EXPECT_EQ(b.GetShareCount(), 1u);
}

TEST(StringCopyOnWrite, EveryMutatorLeavesTheOtherCopyAlone)
{
    using Op = std::function<void(zpString&)>;
    // One entry for each way to change a string. Clear appears a second time through a
    // zpStringBase reference, since a call by the base type must not wipe a shared block either.
    const std::vector<std::pair<const char*, Op>> ops = {
        {"TrimLeft", [](zpString& s) { s.TrimLeft(); }},
        {"TrimRight", [](zpString& s) { s.TrimRight(); }},
        {"StripNonAlpha", [](zpString& s) { s.StripNonAlpha(false); }},
        {"StripNonAlnum", [](zpString& s) { s.StripNonAlnum(false); }},
        {"StripNonDigits", [](zpString& s) { s.StripNonDigits(); }},
        {"Delete", [](zpString& s) { s.Delete(0, 1); }},
        {"StripChars", [](zpString& s) { s.StripChars("A"); }},
        {"StripHighAscii", [](zpString& s) { s.StripHighAscii(); }},
        {"StripControlChars", [](zpString& s) { s.StripControlChars(); }},
        {"CompressSpaces", [](zpString& s) { s.CompressSpaces(); }},
        {"PadRight", [](zpString& s) { s.PadRight(20, '*'); }},
        {"PadLeft", [](zpString& s) { s.PadLeft(20, '*'); }},
        {"ReplaceChar", [](zpString& s) { s.ReplaceChar('A', 'z'); }},
        {"MakeUpper", [](zpString& s) { s.MakeUpper(); }},
        {"MakeLower", [](zpString& s) { s.MakeLower(); }},
        {"Append", [](zpString& s) { s.Append("x"); }},
        {"InsertChar", [](zpString& s) { s.InsertChar('x', 0); }},
        {"Insert", [](zpString& s) { s.Insert("xy", 1, 0); }},
        {"SetAt", [](zpString& s) { s.SetAt('x', 0); }},
        {"Clear", [](zpString& s) { s.Clear(); }},
        {"Assign", [](zpString& s) { s.Assign("other"); }},
        {"ClearThroughBase", [](zpString& s) { static_cast<zpStringBase&>(s).Clear(); }},
    };
    for (const auto& [name, op] : ops) {
        // The text has blanks at both ends, a control byte, a high byte, a digit and letters of
        // both cases, so that each operation finds something to change. An operation that found
        // nothing would prove little about detaching.
        zpString original(" A\x01\xE9 b7 c ");
        zpString copy(original);
        op(copy);
        EXPECT_STREQ(original, " A\x01\xE9 b7 c ") << name;
        EXPECT_EQ(original.GetLength(), 10u) << name;
        // A count of 1 shows that the changed copy has also given up its share, and not merely
        // left the text alone.
        EXPECT_EQ(original.GetShareCount(), 1u) << name;
    }
}

TEST(StringCopyOnWrite, AssigningEmptyTextReleasesTheShare)
{
    zpString a("kept");
    zpString b;
    b = a;
    EXPECT_EQ(a.GetShareCount(), 2u);
    // Empty text needs no block: b drops its share and ends with capacity 0, where an edit such as
    // TrimLeft would leave it with a block of 6.
    ASSERT_EQ(b.Assign("").GetCode(), 0);
    EXPECT_EQ(b.GetShareCount(), 0u);
    EXPECT_EQ(b.GetCapacity(), 0u);
    EXPECT_STREQ(a, "kept");
    EXPECT_EQ(a.GetShareCount(), 1u);
}

TEST(StringCopyOnWrite, SharingAssignmentAndRelease)
{
    zpString a("one");
    zpString b("two");
    b = a;
    EXPECT_EQ(a.GetShareCount(), 2u);
    EXPECT_STREQ(b, "one");
    zpString& alias = b;
    // The reference makes this a self-assignment. Releasing the old block before taking the new
    // one must not upset the count, which stays at 2.
    b = alias;  // same block: nothing happens
    EXPECT_EQ(a.GetShareCount(), 2u);

    zpString empty;
    // The source has no block, so sharing with it amounts to letting go of the current one.
    b.Share(empty);
    EXPECT_EQ(b.GetShareCount(), 0u);
    EXPECT_EQ(a.GetShareCount(), 1u);

    b = a;
    b.Release();
    EXPECT_EQ(b.GetCapacity(), 0u);
    EXPECT_EQ(b.GetLength(), 0u);
    // GetText gives readable empty text after Release, not a null pointer, so callers can use the
    // result without a test.
    EXPECT_STREQ(b.GetText(), "");
    EXPECT_EQ(a.GetShareCount(), 1u);
}

TEST(StringCopyOnWrite, AssignBaseCopiesTheText)
{
    zpString a("copied");
    zpString b;
    // Through the base type the characters are copied into a block of b's own. Plain assignment
    // between two zpString objects would have raised a's count to 2 instead.
    ASSERT_EQ(b.Assign(static_cast<const zpStringBase&>(a)).GetCode(), 0);
    EXPECT_STREQ(b, "copied");
    EXPECT_NE(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetShareCount(), 1u);
}

TEST(StringCopyOnWrite, CountDoesNotWrapAtSixteenBits)
{
    zpString original("many copies");
    // The 70000 copies and the original make 70001 users. A 16-bit count would have wrapped to
    // 4465, and the block would be freed while strings still pointed at it.
    std::vector<zpString> copies(70000, original);
    EXPECT_EQ(original.GetShareCount(), 70001u);
    copies.clear();
    EXPECT_EQ(original.GetShareCount(), 1u);
    EXPECT_STREQ(original, "many copies");
}

TEST(StringCopyOnWrite, MoveTakesTheBlock)
{
    zpString a("moved");
    const char* text = a.GetText();
    zpString b(std::move(a));
    // The same address and a count of 1 show that the block changed hands without a copy and
    // without a second user.
    EXPECT_EQ(b.GetText(), text);
    EXPECT_EQ(b.GetShareCount(), 1u);
    // The source of the move stays usable: it reads as empty and can be assigned to again, as the
    // next line does.
    EXPECT_STREQ(a.GetText(), "");  // NOLINT(bugprone-use-after-move)
    a = std::move(b);
    EXPECT_EQ(a.GetText(), text);
}

// Operations fed with their own text must not read a block they just freed.
TEST(StringCopyOnWrite, OwnTextAsArgument)
{
    zpString s("abcdef");
    // Twelve characters and the NUL fit in the 14 bytes the block already has, so the append may
    // run in place. The first character written then lands on the NUL that ends the source, and a
    // copy that looked for that NUL would never stop.
    ASSERT_EQ(s.Append(s).GetCode(), 0);
    EXPECT_STREQ(s, "abcdefabcdef");

    // The source is the second half of the target's own text, so it must be read before the target
    // is cut or released.
    ASSERT_EQ(s.Assign(s.GetText() + 6).GetCode(), 0);
    EXPECT_STREQ(s, "abcdef");

    // The arguments are text, position and count, where a count of 0 takes the whole text. The
    // source "ef" lies in the part that moves right to make room at position 2, so it must be
    // secured before the move.
    ASSERT_EQ(s.Insert(s.GetText() + 4, 2, 0).GetCode(), 0);
    EXPECT_STREQ(s, "abefcdef");

    // Here the result replaces the very string it is taken from: characters 2 to 4 of "abefcdef".
    ASSERT_EQ(s.Mid(s, 2, 3).GetCode(), 0);
    EXPECT_STREQ(s, "efc");

    zpError e(0);
    s.ReplaceAll(e, "f", "FF", s);
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_STREQ(s, "eFFc");

    char fixed[11];
    zpStringBase b(fixed, 10);
    ASSERT_EQ(b.Assign("0123456789").GetCode(), 0);
    // In a fixed buffer no new block can separate source and target. The two ranges overlap,
    // "3456" moving down by three places within the same bytes.
    ASSERT_EQ(b.Assign(b.GetText() + 3, 4).GetCode(), 0);
    EXPECT_STREQ(b, "3456");
}

// ---------------------------------------------------------------------------
// zpStringBase over a fixed buffer

TEST(StringBase, AppendCutsToTheRoomLeftWithError10)
{
    char fixed[5];
    // The second argument is the longest text, without the terminator, so the array needs one byte
    // more; GetCapacity counts that byte and answers 5.
    zpStringBase s(fixed, 4);
    EXPECT_EQ(s.GetCapacity(), 5u);
    // The part that fits is kept, so error 10 here means a shortened text and not a refused call.
    // Once the buffer is full, a further character changes nothing.
    zpError e = s.Append("abcdef");
    EXPECT_EQ(e.GetCode(), 10);
    EXPECT_STREQ(s, "abcd");
    EXPECT_EQ(s.GetLength(), 4u);
    EXPECT_EQ(s.AppendChar('x').GetCode(), 10);
    EXPECT_STREQ(s, "abcd");
}

TEST(StringBase, WithoutBufferReadsEmptyAndRefusesText)
{
    zpStringBase s;
    EXPECT_STREQ(s.GetText(), "");
    // All reads go to one shared constant, so GetText can be used even when there is no buffer.
    EXPECT_EQ(s.GetText(), zpStringBase::kEmptyText);
    EXPECT_EQ(s.Append("x").GetCode(), 10);
    EXPECT_EQ(s.PadRight(3, '-').GetCode(), 10);
    EXPECT_EQ(s.TrimLeft().GetCode(), 0);
    EXPECT_EQ(s.ToShort(), 0);
    EXPECT_EQ(s.GetLength(), 0u);
    // Null and empty text need no room and therefore succeed, whereas a single character already
    // gives error 10.
    EXPECT_EQ(s.Append(static_cast<const char*>(nullptr)).GetCode(), 0);
    EXPECT_EQ(s.Append("").GetCode(), 0);
}

TEST(StringBase, PadBeyondCapacityIsError10AndChangesNothing)
{
    char fixed[6];
    zpStringBase s(fixed, 5);
    ASSERT_EQ(s.Assign("ab").GetCode(), 0);
    EXPECT_EQ(s.PadRight(5, '.').GetCode(), 0);
    EXPECT_STREQ(s, "ab...");
    ASSERT_EQ(s.Assign("ab").GetCode(), 0);
    // Unlike Append, padding is all or nothing: a width of 6 does not fit a limit of 5, and the
    // text stays "ab" instead of being padded as far as possible.
    EXPECT_EQ(s.PadLeft(6, '.').GetCode(), 10);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(s.PadRight(6, '.').GetCode(), 10);
    EXPECT_STREQ(s, "ab");
}

TEST(StringBase, AppendWithStatusDoesNotLookAtItFirst)
{
    char fixed[9];
    zpStringBase s(fixed, 8);
    // The status starts at 3 to show that the append runs all the same. This differs from Reserve
    // and the zpString constructors that take a status, which do nothing once it holds an error.
    zpError e(3);
    s.Append(e, "abc");  // success leaves the status alone
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(e.GetCode(), 3);
    s.Append(e, static_cast<const char*>(nullptr));
    EXPECT_EQ(e.GetCode(), 3);
    s.Append(e, std::string("defghijk"));
    // Only a failure writes to the status, and it replaces the earlier 3. Three characters plus
    // eight exceed the limit of 8, so "ijk" is lost.
    EXPECT_EQ(e.GetCode(), 10);
    EXPECT_STREQ(s, "abcdefgh");
}

// ---------------------------------------------------------------------------
// Comparisons

TEST(StringCompare, Table)
{
    struct Case {
        const char* a;
        const char* b;
        int order;        // sign of Compare
        int16_t noCase;   // CompareNoCase
    };
    // Bytes compare as unsigned, so \xE9 comes after "a". "Zeta" sorts before "alpha" by code, 90
    // against 97, but after it without case. In "a_" against "A[" the letters tie without case,
    // and the underscore, 95, then beats the bracket, 91.
    const Case cases[] = {
        {"", "", 0, 0},          {"", "a", -1, -1},       {"a", "", 1, 1},
        {"abc", "abc", 0, 0},    {"abc", "abd", -1, -1},  {"abc", "ab", 1, 1},
        {"ab", "abc", -1, -1},   {"ABC", "abc", -1, 0},   {"abc", "ABD", 1, -1},
        {"Zeta", "alpha", -1, 1}, {"\xE9", "a", 1, 1},    {"a_", "A[", 1, 1},
    };
    for (const Case& c : cases) {
        zpString a(c.a);
        zpString b(c.b);
        // For a character pointer only the sign of the result is tested, so it is reduced to -1, 0
        // or 1 first. Comparing with another string object must give exactly those values.
        const int sign = (a.Compare(c.b) > 0) - (a.Compare(c.b) < 0);
        EXPECT_EQ(sign, c.order) << c.a << " / " << c.b;
        EXPECT_EQ(a.Compare(b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a != c.b, c.order != 0);
        EXPECT_EQ(a == std::string(c.b), c.order == 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a <= c.b, c.order <= 0);
        EXPECT_EQ(a > b, c.order > 0);
        EXPECT_EQ(a >= c.b, c.order >= 0);
        EXPECT_EQ(a.CompareNoCase(c.b), c.noCase) << c.a << " / " << c.b;
        EXPECT_EQ(a.EqualsNoCase(b), c.noCase == 0);
        EXPECT_EQ(a.NotEqualsNoCase(c.b), c.noCase != 0);
    }
}

TEST(StringCompare, NullAndBufferlessReadAsEmpty)
{
    // Three kinds of empty meet here: a string never given text, one built from empty text, and a
    // null pointer. All of them must compare equal.
    zpString none;
    zpString empty("");
    zpString text("x");
    EXPECT_TRUE(none == static_cast<const char*>(nullptr));
    EXPECT_TRUE(none == "");
    EXPECT_TRUE(none == empty);
    EXPECT_TRUE(text != static_cast<const char*>(nullptr));
    EXPECT_EQ(none.CompareNoCase(nullptr), 0);
    EXPECT_EQ(none.CompareNoCase("a"), -1);
    EXPECT_TRUE(none.EqualsNoCase(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(none.EqualsNoCase(""));
    EXPECT_FALSE(text.EqualsNoCase(static_cast<const char*>(nullptr)));
    EXPECT_GT(text.Compare(nullptr), 0);
    EXPECT_EQ(none.Compare(empty), 0);
    EXPECT_EQ(none.GetClassID(), 2);
}

TEST(StringCompare, AgainstOtherObjectsFallsBackToAddressOrder)
{
    zpString s("x");
    zpBase other;
    const int c = s.Compare(static_cast<const zpBase&>(other));
    // The order of two local objects in memory is not known beforehand, so either sign is
    // accepted; 0 would claim that two different objects are equal.
    EXPECT_TRUE(c == -1 || c == 1);
}

// ---------------------------------------------------------------------------
// Trimming, stripping, padding and case

TEST(StringEdit, Table)
{
    using Op = std::function<zpError(zpString&)>;
    // Each operation returns its status, so that the loop can check the code as well as the text.
    struct Case {
        const char* name;
        const char* input;
        Op op;
        const char* expected;
    };
    // StripNonAlpha and StripNonAlnum keep blanks when passed true, tabs included. CompressSpaces
    // drops spaces at both ends and shortens runs of spaces only; a tab breaks a run, so "a \t  b"
    // keeps one space on each side of it. Delete takes first and last position, both included: 1
    // to 2 turns "abcdef" into "adef", a last position past the end is clipped, and first may
    // equal the length. The literal "\xFF" "b" is split because b is a hex digit and would join
    // the escape.
    const Case cases[] = {
        {"TrimLeft", " \t\r\n\v\fab c ", [](zpString& s) { return s.TrimLeft(); }, "ab c "},
        {"TrimLeft all blank", "   ", [](zpString& s) { return s.TrimLeft(); }, ""},
        {"TrimRight", " ab c \t\n", [](zpString& s) { return s.TrimRight(); }, " ab c"},
        {"TrimRight keeps high", "a\xA0", [](zpString& s) { return s.TrimRight(); }, "a\xA0"},
        {"StripNonAlpha", "a1 b-2\tC\xE9", [](zpString& s) { return s.StripNonAlpha(false); }, "abC"},
        {"StripNonAlpha keep", "a1 b-2\tC", [](zpString& s) { return s.StripNonAlpha(true); }, "a b\tC"},
        {"StripNonAlnum", "a1 b-2_C", [](zpString& s) { return s.StripNonAlnum(false); }, "a1b2C"},
        {"StripNonAlnum keep", "a1 b-2 C", [](zpString& s) { return s.StripNonAlnum(true); }, "a1 b2 C"},
        {"StripNonDigits", "(555) 123-4567", [](zpString& s) { return s.StripNonDigits(); }, "5551234567"},
        {"StripChars", "12-34/56", [](zpString& s) { return s.StripChars("-/"); }, "123456"},
        {"StripChars empty set", "a-b", [](zpString& s) { return s.StripChars(""); }, "a-b"},
        {"StripChars null set", "a-b", [](zpString& s) { return s.StripChars(nullptr); }, "a-b"},
        {"StripHighAscii", "a\x80\xFF" "b\x7F", [](zpString& s) { return s.StripHighAscii(); }, "ab\x7F"},
        {"StripControlChars", "a\x01\tb\n\rc\x1F\x7F",
         [](zpString& s) { return s.StripControlChars(); }, "a\tb\n\rc\x7F"},
        {"CompressSpaces", "  a   b\tc  ", [](zpString& s) { return s.CompressSpaces(); }, "a b\tc"},
        {"CompressSpaces tabs", "a \t  b", [](zpString& s) { return s.CompressSpaces(); }, "a \t b"},
        {"PadRight", "ab", [](zpString& s) { return s.PadRight(5, '.'); }, "ab..."},
        {"PadRight shorter", "abcdef", [](zpString& s) { return s.PadRight(3, '.'); }, "abcdef"},
        {"PadRight NUL fill", "ab", [](zpString& s) { return s.PadRight(5, '\0'); }, "ab"},
        {"PadRight grows", "ab", [](zpString& s) { return s.PadRight(40, '0'); },
         "ab00000000000000000000000000000000000000"},
        {"PadLeft", "42", [](zpString& s) { return s.PadLeft(6, '0'); }, "000042"},
        {"PadLeft empty", "", [](zpString& s) { return s.PadLeft(3, ' '); }, "   "},
        {"MakeUpper", "aZ\xE9-q", [](zpString& s) { return s.MakeUpper(); }, "AZ\xE9-Q"},
        {"MakeLower", "Az\xC9-Q", [](zpString& s) { return s.MakeLower(); }, "az\xC9-q"},
        {"Delete middle", "abcdef", [](zpString& s) { return s.Delete(1, 2); }, "adef"},
        {"Delete last", "abcdef", [](zpString& s) { return s.Delete(5, 5); }, "abcde"},
        {"Delete past end", "abcdef", [](zpString& s) { return s.Delete(2, 99); }, "ab"},
        {"Delete from end", "abcdef", [](zpString& s) { return s.Delete(6, 9); }, "abcdef"},
    };
    for (const Case& c : cases) {
        zpString s(c.input);
        EXPECT_EQ(c.op(s).GetCode(), 0) << c.name;
        EXPECT_STREQ(s, c.expected) << c.name;
        // The stored length must follow the text. This catches, for instance, padding with NUL
        // that counts the fill although the text still ends after "ab".
        EXPECT_EQ(s.GetLength(), std::strlen(c.expected)) << c.name;
        // Strictly less, because the terminator needs a byte of its own.
        EXPECT_LT(s.GetLength(), s.GetCapacity()) << c.name;
    }
}

TEST(StringEdit, SameOperationsOnAFixedBuffer)
{
    char fixed[16];
    zpStringBase s(fixed, 15);
    ASSERT_EQ(s.Assign("  a   b\tc  ").GetCode(), 0);
    EXPECT_EQ(s.CompressSpaces().GetCode(), 0);
    EXPECT_STREQ(s, "a b\tc");
    EXPECT_EQ(s.PadLeft(8, '*').GetCode(), 0);
    EXPECT_STREQ(s, "***a b\tc");
    // Positions 0 to 2, both included, are the three stars just added.
    EXPECT_EQ(s.Delete(0, 2).GetCode(), 0);
    EXPECT_EQ(s.MakeUpper().GetCode(), 0);
    EXPECT_STREQ(s, "A B\tC");
    // The result is the number of characters looked at, not replaced: the text has 5 characters
    // and only one space.
    EXPECT_EQ(s.ReplaceChar(' ', '_'), 5u);
    EXPECT_STREQ(s, "A_B\tC");
}

TEST(StringEdit, CompressSpacesOnATextLongerThan16BitPositions)
{
    std::string text(70000, 'a');
    // The double space lies beyond 65535, the largest 16-bit position; 65540 would wrap to 4. Only
    // one of the two spaces may go, so the length drops by one and the next letter moves to 65541.
    text[65540] = ' ';
    text[65541] = ' ';
    zpString s(text);
    ASSERT_EQ(s.CompressSpaces().GetCode(), 0);
    EXPECT_EQ(s.GetLength(), 69999u);
    EXPECT_EQ(s.GetAt(65540), ' ');
    EXPECT_EQ(s.GetAt(65541), 'a');
}

TEST(StringEdit, ReplaceCharCountsExaminedCharacters)
{
    zpString s("a.b.c");
    EXPECT_EQ(s.ReplaceChar('.', '/'), 5u);
    EXPECT_STREQ(s, "a/b/c");
    zpString none;
    EXPECT_EQ(none.ReplaceChar('a', 'b'), 0u);
}

// ---------------------------------------------------------------------------
// Insert, Mid, SetAt, Find and their errors

TEST(StringPositions, ErrorsTable)
{
    using Op = std::function<zpError(zpString&)>;
    struct Case {
        const char* name;
        Op op;
        Error_t_t code;
        const char* expected;
    };
    // Error 5 is a position beyond the end and error 6 a null text or a count larger than the
    // text; both leave the string as it was. Inserting nothing, be it a NUL, empty text or an
    // empty string, ends the text at that position: "" at 2 gives "ab". With empty text the count
    // is not held against it, so a count of 3 still succeeds. SetAt accepts position 6 only for a
    // NUL, since the terminator stands there already.
    const Case cases[] = {
        {"Delete first > last", [](zpString& s) { return s.Delete(2, 1); }, 5, "abcdef"},
        {"InsertChar past end", [](zpString& s) { return s.InsertChar('x', 7); }, 5, "abcdef"},
        {"InsertChar at end", [](zpString& s) { return s.InsertChar('x', 6); }, 0, "abcdefx"},
        {"InsertChar front", [](zpString& s) { return s.InsertChar('x', 0); }, 0, "xabcdef"},
        {"InsertChar NUL cuts", [](zpString& s) { return s.InsertChar('\0', 2); }, 0, "ab"},
        {"InsertChar NUL at end", [](zpString& s) { return s.InsertChar('\0', 6); }, 0, "abcdef"},
        {"InsertChar NUL at 0", [](zpString& s) { return s.InsertChar('\0', 0); }, 0, ""},
        {"Insert whole", [](zpString& s) { return s.Insert("xy", 1, 0); }, 0, "axybcdef"},
        {"Insert part", [](zpString& s) { return s.Insert("xyz", 6, 2); }, 0, "abcdefxy"},
        {"Insert count too big", [](zpString& s) { return s.Insert("xy", 1, 3); }, 6, "abcdef"},
        {"Insert null", [](zpString& s) { return s.Insert(nullptr, 1, 0); }, 6, "abcdef"},
        {"Insert past end", [](zpString& s) { return s.Insert("xy", 7, 0); }, 5, "abcdef"},
        {"Insert empty text cuts", [](zpString& s) { return s.Insert("", 2, 0); }, 0, "ab"},
        {"Insert empty text with a count cuts", [](zpString& s) { return s.Insert("", 4, 3); }, 0, "abcd"},
        {"Insert empty text at end", [](zpString& s) { return s.Insert("", 6, 0); }, 0, "abcdef"},
        {"Insert empty text past end", [](zpString& s) { return s.Insert("", 7, 0); }, 5, "abcdef"},
        {"Insert string", [](zpString& s) { return s.Insert(zpString("--"), 3); }, 0, "abc--def"},
        {"Insert empty string at 0 releases", [](zpString& s) { return s.Insert(zpString(), 0); }, 0, ""},
        {"Insert empty string cuts", [](zpString& s) { return s.Insert(zpString(), 5); }, 0, "abcde"},
        {"SetAt", [](zpString& s) { return s.SetAt('X', 5); }, 0, "abcdeX"},
        {"SetAt past end", [](zpString& s) { return s.SetAt('X', 6); }, 5, "abcdef"},
        {"SetAt NUL past end", [](zpString& s) { return s.SetAt('\0', 6); }, 0, "abcdef"},
    };
    for (const Case& c : cases) {
        zpString s("abcdef");
        // The copy makes the block shared before each operation, so the table also checks that
        // neither a success nor a failure reaches the other string.
        zpString copy(s);
        EXPECT_EQ(c.op(s).GetCode(), c.code) << c.name;
        EXPECT_STREQ(s, c.expected) << c.name;
        EXPECT_EQ(s.GetLength(), std::strlen(c.expected)) << c.name;
        EXPECT_STREQ(copy, "abcdef") << c.name;
    }
}

TEST(StringPositions, InsertIntoEmpty)
{
    zpString s;
    // Position 0 is also the end of an empty string, and inserting at the end is allowed, so the
    // first text can arrive this way.
    EXPECT_EQ(s.Insert("ab", 0, 0).GetCode(), 0);
    EXPECT_STREQ(s, "ab");
    zpString t;
    EXPECT_EQ(t.InsertChar('q', 0).GetCode(), 0);
    EXPECT_STREQ(t, "q");
}

TEST(StringPositions, SetAtNulShortensTextButNotLength)
{
    zpString s("abcdef");
    ASSERT_EQ(s.SetAt('\0', 3).GetCode(), 0);
    EXPECT_STREQ(s, "abc");
    // SetAt writes one byte and does not measure the text again, so text and length may differ
    // afterwards: 3 visible characters, length 6.
    EXPECT_EQ(s.GetLength(), 6u);
    // Growing such a string copies the visible text and zeroes the rest.
    zpString copy(s);
    // The copy shares its block, so Delete must first make a private one. Only "abc" is carried
    // over, and removing position 0 leaves "bc".
    ASSERT_EQ(copy.Delete(0, 0).GetCode(), 0);
    EXPECT_STREQ(copy, "bc");
}

TEST(StringPositions, Mid)
{
    struct Case {
        uint32_t start;
        uint32_t count;
        const char* expected;
    };
    // A count that runs past the end is clipped, as 10 from position 4 gives "ef". A start at or
    // behind the end gives empty text without an error.
    const Case cases[] = {{4, 10, "ef"}, {0, 3, "abc"}, {2, 2, "cd"}, {6, 1, ""}, {9, 1, ""}, {1, 0, ""}};
    zpString s("abcdef");
    for (const Case& c : cases) {
        // The target begins with other text to show that it is replaced, even when the result is
        // empty.
        zpString target("previous");
        EXPECT_EQ(s.Mid(target, c.start, c.count).GetCode(), 0);
        EXPECT_STREQ(target, c.expected) << c.start << "," << c.count;
    }
    zpString target("x");
    zpString none;
    EXPECT_EQ(none.Mid(target, 0, 5).GetCode(), 0);
    EXPECT_STREQ(target, "");
}

TEST(StringPositions, FindGetAtCountChar)
{
    zpString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    // The search includes the start position. The commas stand at 1, 3 and 4, so starting at 2
    // finds 3 and starting at 5 finds none.
    EXPECT_EQ(s.Find(',', 2), 3);
    EXPECT_EQ(s.Find(',', 5), -1);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find(',', 100), -1);
    EXPECT_EQ(zpString().Find('a'), -1);
    EXPECT_EQ(s.GetAt(0), 'a');
    EXPECT_EQ(s.GetAt(6), '\0');
    // Any position beyond the text reads as NUL, so callers may probe without checking the length
    // first.
    EXPECT_EQ(s.GetAt(1000), '\0');
    EXPECT_EQ(s.CountChar(','), 3u);
    EXPECT_EQ(zpString().CountChar('a'), 0u);
    // FindText answers with a pointer into the string's own text, not an index, and with null when
    // nothing is found.
    EXPECT_EQ(s.FindText(",,"), s.GetText() + 3);
    EXPECT_EQ(s.FindText("x"), nullptr);
    EXPECT_EQ(s.FindText(nullptr), nullptr);
}

// Cuts, Delete ranges and allocation failures say where they arose; the
// position errors of Insert and SetAt are bare codes.
TEST(StringPositions, WhichErrorsCarryTheirSourceFile)
{
    // Walks from the error to its exception, its context and the file name, and answers with empty
    // text as soon as one of them is absent.
    auto source = [](const zpError& e) -> std::string {
        const zpExceptionBase* x = e.GetException();
        if (!x || !x->GetContexts() || !x->GetContexts()->GetSourceFile())
            return "";
        return x->GetContexts()->GetSourceFile();
    };
    const std::string here = "Src/Low/P/Primary/pString";
    zpString s("abcdef");
    char fixed[3];
    zpStringBase small(fixed, 2);
    zpError reserve(0);
    // A request of this size fails before any memory is touched and serves as the example of an
    // allocation error.
    s.Reserve(reserve, UINT32_MAX);

    zpError cut = small.Append("abc");
    EXPECT_EQ(cut.GetCode(), 10);
    EXPECT_EQ(source(cut), here);
    zpError pad = small.PadLeft(9, '0');
    EXPECT_EQ(pad.GetCode(), 10);
    EXPECT_EQ(source(pad), here);
    zpError del = s.Delete(3, 2);
    EXPECT_EQ(del.GetCode(), 5);
    EXPECT_EQ(source(del), here);
    EXPECT_EQ(reserve.GetCode(), 3);
    EXPECT_EQ(source(reserve), here);

    // A null exception means that the error is a plain code, with no context attached to it.
    EXPECT_EQ(s.InsertChar('x', 9).GetException(), nullptr);
    EXPECT_EQ(s.Insert("x", 9, 0).GetException(), nullptr);
    EXPECT_EQ(s.Insert(nullptr, 0, 0).GetException(), nullptr);
    EXPECT_EQ(s.SetAt('x', 9).GetException(), nullptr);
}

// ---------------------------------------------------------------------------
// Out of memory

TEST(StringMemory, TooLargeBlockIsError3AndLeavesTheString)
{
    zpString s("kept");
    zpString copy(s);
    zpError e(0);
    // One more than the longest permitted length is refused before the shared block is let go, so
    // both the text and the count of 2 remain.
    s.Reserve(e, zpString::kMaxLength + 1);
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_STREQ(s, "kept");
    EXPECT_EQ(s.GetShareCount(), 2u);

    zpError w(0);
    // The second argument is room wanted beyond the present text. Four characters plus 4294967295
    // would wrap to 3 in 32 bits and look like a small request, so the sum must be caught as too
    // large.
    s.MakeWritable(w, UINT32_MAX);
    EXPECT_EQ(w.GetCode(), 3);
    EXPECT_STREQ(s, "kept");
    EXPECT_EQ(s.PadRight(UINT32_MAX, 'x').GetCode(), 3);
    EXPECT_STREQ(s, "kept");
    EXPECT_EQ(copy.GetShareCount(), 2u);

    zpError held(5);
    // A Reserve that ran would have emptied the string, so the surviving text proves that the call
    // did nothing.
    s.Reserve(held, 10);  // a status already in error: nothing happens
    EXPECT_EQ(held.GetCode(), 5);
    EXPECT_STREQ(s, "kept");
}

TEST(StringMemory, MakeWritableKeepsTextAndUnshares)
{
    zpString a("shared");
    zpString b(a);
    zpError e(0);
    b.MakeWritable(e, 20);
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_STREQ(b, "shared");
    // The block is sized for the 6 characters held plus the 20 asked for, which gives a capacity
    // of 30.
    EXPECT_EQ(b.GetCapacity(), zpString::BlockCapacity(26));
    EXPECT_EQ(a.GetShareCount(), 1u);
    zpError r(0);
    // Reserve prepares for new text and drops the old, even though three characters would fit in
    // the present block. MakeWritable is the call that keeps the text.
    b.Reserve(r, 3);
    EXPECT_STREQ(b, "");
}

// ---------------------------------------------------------------------------
// Numbers

TEST(StringNumbers, ConversionsTable)
{
    struct Case {
        const char* text;
        int16_t asShort;
        uint16_t asUShort;
        int32_t asLong;
        double asDouble;
        int asInt;
    };
    const Case cases[] = {
        {"42", 42, 42, 42, 42.0, 42},
        {"42abc", 42, 42, 42, 42.0, 42},
        {"  7", 7, 7, 7, 7.0, 0},
        {"-5", -5, 65531, -5, -5.0, 0},
        {"+3", 3, 3, 3, 3.0, 0},
        {"70000", int16_t(70000 - 65536), uint16_t(70000 - 65536), 70000, 70000.0, 70000},
        {"2.5e2x", 2, 2, 2, 250.0, 2},
        {"abc", 0, 0, 0, 0.0, 0},
        {"", 0, 0, 0, 0.0, 0},
        {"0x1A", 0, 0, 0, 26.0, 0},
    };
    for (const Case& c : cases) {
        zpString s(c.text);
        EXPECT_EQ(s.ToShort(), c.asShort) << c.text;
        EXPECT_EQ(s.ToUShort(), c.asUShort) << c.text;
        EXPECT_EQ(s.ToLong(), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(s.ToDouble(), c.asDouble) << c.text;
        EXPECT_EQ(s.ToInt(), c.asInt) << c.text;
    }
    zpString none;
    EXPECT_EQ(none.ToShort(), 0);
    EXPECT_EQ(none.ToLong(), 0);
    EXPECT_EQ(none.ToDouble(), 0.0);
    EXPECT_EQ(none.ToInt(), 0);
}

TEST(StringNumbers, DecimalTexts)
{
    zpString s;
    // The smallest value has no positive counterpart in its type, so a conversion that simply
    // negated it would overflow.
    ASSERT_EQ(s.AssignInt(INT_MIN).GetCode(), 0);
    EXPECT_STREQ(s, "-2147483648");
    ASSERT_EQ(s.AssignUInt(UINT_MAX).GetCode(), 0);
    EXPECT_STREQ(s, "4294967295");
    ASSERT_EQ(s.AssignLong(-12L).GetCode(), 0);
    EXPECT_STREQ(s, "-12");
    ASSERT_EQ(s.AssignULong(12UL).GetCode(), 0);
    EXPECT_STREQ(s, "12");
    ASSERT_EQ(s.AssignInt64(INT64_MIN).GetCode(), 0);
    EXPECT_STREQ(s, "-9223372036854775808");
    ASSERT_EQ(s.AssignUInt64(UINT64_MAX).GetCode(), 0);
    EXPECT_STREQ(s, "18446744073709551615");

    ASSERT_EQ(s.Assign("n=").GetCode(), 0);
    ASSERT_EQ(s.AppendInt(-1).GetCode(), 0);
    ASSERT_EQ(s.AppendUInt(2).GetCode(), 0);
    ASSERT_EQ(s.AppendLong(-3).GetCode(), 0);
    ASSERT_EQ(s.AppendULong(4).GetCode(), 0);
    // Each number goes directly behind the last, without a separator: -1, 2, -3 and 4.
    EXPECT_STREQ(s, "n=-12-34");

    EXPECT_STREQ(zpString(-7), "-7");
    EXPECT_STREQ(zpString(7u), "7");
    // Needs the full 64 bits; cut to 32 bits the value would be 0.
    EXPECT_STREQ(zpString(int64_t(-1) << 40), "-1099511627776");
    EXPECT_STREQ(zpString(uint64_t(1) << 40), "1099511627776");
}

// ---------------------------------------------------------------------------
// Construction, Pascal texts, names and ReplaceAll

TEST(StringConstruct, StatusConventionAndSources)
{
    zpError failed(3);
    // With a status already in error the constructor ignores its source. The object is still a
    // valid empty string, and it has no block.
    zpString a(failed, "text");
    EXPECT_EQ(failed.GetCode(), 3);
    EXPECT_STREQ(a, "");
    EXPECT_EQ(a.GetCapacity(), 0u);
    // A number as source is turned into its decimal text; it is not a length to reserve. The
    // failed status stops that too.
    zpString b(failed, 5);
    EXPECT_STREQ(b, "");
    zpString c(failed, zpFixedName("W2      "));
    EXPECT_STREQ(c, "");

    zpError ok(0);
    zpString d(ok, "text");
    EXPECT_EQ(ok.GetCode(), 0);
    EXPECT_STREQ(d, "text");
    zpError ok2(0);
    zpString e(ok2, 12u);
    EXPECT_STREQ(e, "12");

    EXPECT_STREQ(zpString(static_cast<const char*>(nullptr)), "");
    // The std::string holds three characters, but the copy ends at the first NUL, as it does for a
    // plain C text.
    EXPECT_STREQ(zpString(std::string("a\0b", 3)), "a");
    zpString f;
    f = "assigned";
    EXPECT_STREQ(f, "assigned");
}

TEST(StringConstruct, FixedNameTakenUpToFirstBlank)
{
    const char padded[8] = {'W', '2', ' ', ' ', ' ', ' ', ' ', ' '};
    // All eight bytes are used and nothing marks the end, so the reader must stop after eight by
    // itself.
    const char full[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};  // no terminator
    const char inner[8] = {'A', 'B', ' ', 'C', ' ', ' ', ' ', ' '};
    EXPECT_STREQ(zpString(zpFixedName(padded)), "W2");
    EXPECT_STREQ(zpString(zpFixedName(full)), "ABCDEFGH");
    // The first blank ends the name, so the C behind it is dropped and not joined to AB.
    EXPECT_STREQ(zpString(zpFixedName(inner)), "AB");
    zpString s("old");
    zpError e(0);
    s.AssignFixedName(e, full);
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_STREQ(s, "ABCDEFGH");
}

TEST(StringConstruct, PascalTexts)
{
    // The first byte is the length. The 'd' lies outside the 3 characters it announces and must
    // not be copied.
    const unsigned char pascal[] = {3, 'a', 'b', 'c', 'd'};
    zpString s;
    ASSERT_EQ(s.AssignPascal(pascal).GetCode(), 0);
    EXPECT_STREQ(s, "abc");

    zpString big(std::string(300, 'q'));
    unsigned char out[256 + 4];
    // The filler shows which bytes CopyToPascal leaves alone.
    std::memset(out, 0xEE, sizeof out);
    big.CopyToPascal(out);
    // The length has to fit in one byte, so 300 characters are cut to 255. No terminator follows
    // them: out[256] still holds the filler.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[255], 'q');
    EXPECT_EQ(out[256], 0xEE);

    std::memset(out, 0xEE, sizeof out);
    // The second argument limits the number of characters, not counting the length byte, so three
    // bytes are written in all.
    s.CopyToPascal(out, 2);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 'a');
    EXPECT_EQ(out[2], 'b');
    EXPECT_EQ(out[3], 0xEE);
    s.CopyToPascal(nullptr);  // does nothing
    zpString().CopyToPascal(out);
    // Even an empty string writes its length byte; otherwise the target would keep the earlier
    // count of 2.
    EXPECT_EQ(out[0], 0);
}

TEST(StringReplaceAll, Table)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // Matches are taken from left to right without overlap, and text already put in is not
    // searched again: "aaaa" with "aa" replaced by "a" gives "aa", not "a". An empty or null
    // search text matches nothing and yields a plain copy, while a null replacement deletes the
    // matches.
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"a--b", "--", "", "ab"},
        {"xxx", "x", "yy", "yyyyyy"},
        {"abc", "z", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"abc", nullptr, "y", "abc"},
        {"abcabc", "abc", "<&>", "<&><&>"},
        {"start end", "start", "S", "S end"},
        {"aaaa", "aa", "a", "aa"},
        {"a.b", ".", nullptr, "ab"},
    };
    for (const Case& c : cases) {
        zpString s(c.text);
        // The old text must vanish completely, also in the cases where nothing is replaced.
        zpString target("old");
        zpError e(0);
        s.ReplaceAll(e, c.search, c.replacement, target);
        EXPECT_EQ(e.GetCode(), 0) << c.text;
        EXPECT_STREQ(target, c.expected) << c.text;
        EXPECT_STREQ(s, c.text);
    }
}

TEST(StringReplaceAll, IntoAFixedBufferIsCut)
{
    zpString s("a-b-c-d");
    char fixed[6];
    zpStringBase target(fixed, 5);
    zpError e(0);
    s.ReplaceAll(e, "-", "==", target);
    EXPECT_EQ(e.GetCode(), 10);
    // The full result would be "a==b==c==d". The cut at 5 characters falls inside the second
    // replacement, since no care is taken to keep a replacement whole.
    EXPECT_STREQ(target, "a==b=");
}

TEST(StringOutput, StreamsTheText)
{
    std::ostringstream out;
    // A string without a block prints nothing, which the two adjacent bars make visible.
    out << zpString("abc") << '|' << zpString() << '|';
    EXPECT_EQ(out.str(), "abc||");
}

} // namespace
