// UTF-8 and Windows-1252 conversion, the refusal of undefined bytes and the strip option.
#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the strip option for the life of the object.
class StripOption {
public:
    explicit StripOption(uint8_t value) : mSaved(GetCp1252Options())
    {
        Cp1252OptionMap options = mSaved;
        SetCp1252Option(options, 0, value);
        SetCp1252Options(options);
    }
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
        EXPECT_EQ(e.GetErrorCode(), 1300);
        auto* c = dynamic_cast<const zpCStringContext*>(e.GetContexts());
        return c != nullptr && c->GetText() != nullptr ? c->GetText() : "";
    }
    ADD_FAILURE() << "no 1300";
    return "";
}

} // namespace

TEST(Cp1252Conv, CafeBothWays)
{
    const std::string cp = zpConvertUtf8ToCp1252("Caf\xC3\xA9");
    ASSERT_EQ(cp.size(), 4u);
    const unsigned char expected[] = {67, 97, 102, 233};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<unsigned char>(cp[i]), expected[i]);
    EXPECT_EQ(zpConvertCp1252ToUtf8(cp.c_str()), "Caf\xC3\xA9");
    EXPECT_EQ(zpConvertUtf8ToCp1252(""), "");
    EXPECT_EQ(zpConvertCp1252ToUtf8(""), "");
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
    EXPECT_EQ(zpConvertUtf8ToCp1252("a\xC2\x81" "b"), "ab");
    EXPECT_EQ(zpConvertCp1252ToUtf8("x\x9D"), "x");
}

TEST(Cp1252Conv, UnrepresentableAndMalformed)
{
    EXPECT_EQ(zpConvertUtf8ToCp1252("\xE4\xB8\xAD\xE6\x96\x87"), "??");  // CJK
    // Malformed UTF-8 is not reported: it becomes U+FFFD, then "?".
    EXPECT_EQ(zpConvertUtf8ToCp1252("a\xFF" "b"), "a?b");
}
