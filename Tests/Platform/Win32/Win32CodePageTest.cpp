// Code-page conversion: Windows-1252 and UTF-8 through UTF-16, sizes, defaults.
#include "Platform/Win32/Win32CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts strings between bytes and UTF-16 and checks the text, the returned lengths and the
// error codes. The two helpers first call the conversion without a buffer to learn the size, then
// convert into a string of just that size and expect the same count again. Most tests compare
// whole strings through them, while the tests of terminated input, small buffers and refused
// arguments call the functions directly.
std::u16string ToWide(UINT cp, const std::string& bytes)
{
    // The explicit length keeps the terminator out of the count. Empty input and a failed
    // conversion both give 0 here, and so an empty string.
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0) {
        EXPECT_EQ(n, MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         out.data(), n));
    }
    return out;
}

std::string ToBytes(UINT cp, const std::u16string& wide, BOOL* used = nullptr)
{
    // The used flag goes to both calls. It must stay null for CP_UTF8, which does not accept it,
    // and that is why it defaults to null.
    const int n = WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, used);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(n, WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()),
                                         out.data(), n, nullptr, used));
    }
    return out;
}

} // namespace

TEST(Win32CodePage, Cp1252RoundTripsEveryByte)
{
    std::string all;
    // Starts at 1, so byte b lands at index b - 1; the euro sign of byte 0x80 is at index 127.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string wide = ToWide(1252, all);
    ASSERT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC');  // euro sign
    EXPECT_EQ(wide[0x81 - 1], u'\u0081');  // undefined byte keeps its value
    EXPECT_EQ(wide[0x9F - 1], u'\u0178');
    EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
    // Going back through CP_ACP works because the active code page is 1252, as the last test
    // checks. Undefined bytes such as 0x81 must map back too, or the strings would differ.
    EXPECT_EQ(ToBytes(CP_ACP, wide), all);
}

TEST(Win32CodePage, Utf8ToCp1252AndBack)
{
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC";
    const std::u16string wide = ToWide(CP_UTF8, utf8);
    EXPECT_EQ(wide, u"Caf\u00E9 \u20AC");
    EXPECT_EQ(ToBytes(1252, wide), "Caf\xE9 \x80");
    EXPECT_EQ(ToBytes(CP_UTF8, ToWide(1252, "Caf\xE9 \x80")), utf8);
}

TEST(Win32CodePage, UnrepresentableBecomesDefaultChar)
{
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(1252, u"a\u4E2D\u6587b", &used), "a??b");
    EXPECT_TRUE(used);
    // The flag is still TRUE from the call before, so this shows that a clean conversion writes
    // FALSE and does not merely leave it alone.
    ToBytes(1252, u"plain", &used);
    EXPECT_FALSE(used);
    // A character outside the BMP (a surrogate pair) is one character.
    EXPECT_EQ(ToBytes(1252, u"x\U0001F600y"), "x?y");
    char out[4] = {};
    const WCHAR text[] = u"\u4E2D";
    // A length of 1 converts the one character without its terminator, so the result is 1 and the
    // caller's '*' takes the place of '?'.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, 1, out, 4, "*", nullptr), 1);
    EXPECT_EQ(out[0], '*');
}

TEST(Win32CodePage, MalformedUtf8)
{
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    // A broken sequence gives one U+FFFD for each piece that could not go on. E2 82 is a good
    // start cut short and gives one; in C0 AF neither byte can start a character, so it gives two.
    const std::vector<Case> cases = {
        {"a\xFF" "b", u"a\uFFFDb"},            // never a lead byte
        {"\xC3", u"\uFFFD"},                    // truncated
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xE2\x82" "x", u"\uFFFDx"},           // cut sequence, then ASCII
        {"\xF0\x9F\x98\x80", u"\U0001F600"},    // four bytes to a pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWide(CP_UTF8, c.bytes), c.wide) << c.bytes;
    WCHAR buf[8];
    // With this flag the same kind of bad byte fails the whole call instead of being replaced.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, buf, 8), 0);
    EXPECT_EQ(fvplatform::GetCodePageError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // An unpaired surrogate becomes U+FFFD in UTF-8.
    EXPECT_EQ(ToBytes(CP_UTF8, std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Win32CodePage, TerminatedInputCountsTheNul)
{
    // A length of -1 means up to and including the NUL, so "ab" counts as 3.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
    WCHAR wide[3];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 3), 3);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, wide, -1, nullptr, 0, nullptr, nullptr), 3);
}

TEST(Win32CodePage, Failures)
{
    WCHAR wide[2];
    char bytes[2];
    // Three characters do not fit in two, and the call returns 0 rather than a shortened count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2), 0);
    EXPECT_EQ(fvplatform::GetCodePageError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 2), 0);
    EXPECT_EQ(fvplatform::GetCodePageError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A length of zero is an error, not an empty conversion.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 2), 0);
    // UTF-8 can encode every character, so a default character is refused even though the text is
    // plain.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 2, "?", nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 3, bytes, 2, nullptr, nullptr), 0);
    EXPECT_EQ(fvplatform::GetCodePageError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetACP(), 1252u);
}
