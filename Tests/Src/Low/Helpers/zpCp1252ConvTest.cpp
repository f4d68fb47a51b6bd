// UTF-8 and Windows-1252 conversion, the refusal of undefined bytes and the strip option.
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pXmlText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Sets the strip option for the life of the object.
class StripOption {
public:
    // The whole map is saved before a copy is changed, so options other than 0 keep their values
    // too.
    explicit StripOption(uint8_t value) : mSaved(GetCp1252Options())
    {
        Cp1252OptionMap options = mSaved;
        SetCp1252Option(options, 0, value);
        SetCp1252Options(options);
    }
    // Runs also when a failed ASSERT or an exception leaves the test early, so later tests find
    // the options as they were.
    ~StripOption() { SetCp1252Options(mSaved); }

private:
    Cp1252OptionMap mSaved;
};

// The message of the 1300 that f throws.
template <typename F>
std::string Refusal(F f)
{
    try {
        f();
    } catch (const zpExceptionBase& e) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_EQ(e.GetErrorCode(), 1300);
        // Only the first context is looked at. One of another type, or none, gives a null pointer
        // and so an empty message, which fails the caller's comparison.
        auto* c = dynamic_cast<const zpCStringContext*>(e.GetContexts());
        return c != nullptr && c->GetText() != nullptr ? c->GetText() : "";
    }
    // Reached only when f did not throw; without it an expected empty message would pass.
    ADD_FAILURE() << "no 1300";
    return "";
}

// Issue #234: a text of the bytes 1 to 127 comes back as the recoding gives it; texts with
// other bytes (undefined ones refused) as before.
TEST(Cp1252Conv, AsciiTextsConvertAsTheRecodingConvertsThem)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(234);
    for (int n = 0; n < 4000; ++n) {
        std::string text(random() % 40, 'x');
        for (char& c : text)
            c = static_cast<char>(1 + random() % 127);
        // Every fourth text, unless empty, gets one byte from 0x80 to 0xFF, which may be an
        // undefined one. Zero is never produced, since it would end the text early.
        if (n % 4 == 0 && !text.empty())
            text[random() % text.size()] = static_cast<char>(0x80 + random() % 128);
        std::string expected;
        try {
            expected = zpRecodeText(zpCheckCp1252Text(text.c_str(), "test", 1, 1).c_str(), 0, 65001);
        } catch (const zpExceptionBase&) {
            // Where the reference refuses the text the conversion must refuse it too, and there is
            // no result to compare.
            EXPECT_THROW((void)zpConvertCp1252ToUtf8(text.c_str()), zpExceptionBase) << text;
            continue;
        }
        EXPECT_EQ(zpConvertCp1252ToUtf8(text.c_str()), expected) << text;
    }
    // All 127 values in one text, so that none depends on the random choice.
    std::string all;
    for (int c = 1; c < 128; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(zpConvertCp1252ToUtf8(all.c_str()), zpRecodeText(all.c_str(), 0, 65001));
}

} // namespace

TEST(Cp1252Conv, CafeBothWays)
{
    const std::string cp = zpConvertUtf8ToCp1252("Caf\xC3\xA9");
    ASSERT_EQ(cp.size(), 4u);
    // Five bytes of UTF-8 become four. They are compared as unsigned because 233 is negative where
    // char is signed.
    const unsigned char expected[] = {67, 97, 102, 233};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<unsigned char>(cp[i]), expected[i]);
    EXPECT_EQ(zpConvertCp1252ToUtf8(cp.c_str()), "Caf\xC3\xA9");
    EXPECT_EQ(zpConvertUtf8ToCp1252(""), "");
    EXPECT_EQ(zpConvertCp1252ToUtf8(""), "");
    // One byte can grow to three: 0x80 is the euro sign, U+20AC.
    EXPECT_EQ(zpConvertCp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Cp1252Conv, UndefinedCharacterIsRefusedByDefaultAndDroppedWithTheOption)
{
    // U+0081 in UTF-8 becomes the undefined byte 129.
    EXPECT_EQ(Refusal([] { zpConvertUtf8ToCp1252("a\xC2\x81" "b"); }),
              "Invalid cp1252 characters in string: 'a\x81" "b'");
    EXPECT_EQ(Refusal([] { zpConvertCp1252ToUtf8("x\x9D"); }),
              "Invalid cp1252 characters in string: 'x\x9D'");
    StripOption strip(1);
    // The literal is in two parts because a hex escape takes in all hex digits after it, and "b"
    // is one.
    EXPECT_EQ(zpConvertUtf8ToCp1252("a\xC2\x81" "b"), "ab");
    EXPECT_EQ(zpConvertCp1252ToUtf8("x\x9D"), "x");
}

TEST(Cp1252Conv, UnrepresentableAndMalformed)
{
    // One "?" for each character and not for each byte: six bytes give two.
    EXPECT_EQ(zpConvertUtf8ToCp1252("\xE4\xB8\xAD\xE6\x96\x87"), "??");  // CJK
    // Malformed UTF-8 is not reported: it becomes U+FFFD, then "?".
    EXPECT_EQ(zpConvertUtf8ToCp1252("a\xFF" "b"), "a?b");
}

TEST(Cp1252, UndefinedBytes)
{
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const char text[] = {'a', char(b), 'z', 0};
        EXPECT_TRUE(HasInvalidCp1252Chars(text)) << b;
        EXPECT_EQ(StripInvalidCp1252Chars(text), "az") << b;
    }
    // High bytes that are defined must pass through unchanged.
    const char euro[] = {'\x80', '\x9C', '\xFF', 0};
    EXPECT_FALSE(HasInvalidCp1252Chars(euro));
    EXPECT_EQ(StripInvalidCp1252Chars(euro), std::string(euro));
    EXPECT_FALSE(HasInvalidCp1252Chars(nullptr));
    EXPECT_FALSE(HasInvalidCp1252Chars(""));
    EXPECT_EQ(StripInvalidCp1252Chars(nullptr), "");
    const char abc[] = {65, char(129), 66, 0};
    EXPECT_EQ(StripInvalidCp1252Chars(abc), "AB");
}

TEST(Cp1252, Options)
{
    Cp1252OptionMap saved = GetCp1252Options();
    Cp1252OptionMap options = GetCp1252Options();
    // Counts on the strip option being off at the start, so other tests have to restore it.
    EXPECT_EQ(GetCp1252Option(options, 0), 0);
    // Asking for a missing option adds it to the map with the value 0, so a lookup can change the
    // map.
    EXPECT_EQ(GetCp1252Option(options, 7), 0);  // inserted
    EXPECT_EQ(options.count(7), 1u);
    SetCp1252Option(options, 0, 1);
    // Until this call the change exists only in the local copy.
    SetCp1252Options(options);
    Cp1252OptionMap now = GetCp1252Options();
    EXPECT_EQ(GetCp1252Option(now, 0), 1);
    // The checks before this are EXPECTs, so the restore is reached even when one fails.
    SetCp1252Options(saved);
    now = GetCp1252Options();
    EXPECT_EQ(GetCp1252Option(now, 0), 0);
}
