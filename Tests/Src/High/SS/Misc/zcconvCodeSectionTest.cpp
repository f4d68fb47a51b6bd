/*
 * Checks name formatting: the four-character control of a name, Roman suffixes, character filters,
 * and the single line built from up to four name parts. The fixture registers the default value
 * table before each test. Its helpers wrap plain text in text values, call the function, expect a
 * clear error and unwrap the result. A null result turns into "(null)", so a comparison with
 * expected text fails readably instead of crashing.
 */
#include "Src/High/SS/Misc/zcconvCodeSection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

class NameFormatting : public ::testing::Test {
protected:
    void SetUp() override
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(registered.IsOK());
    }

    static std::unique_ptr<zccValue> Text(const char* text)
    {
        zpError e(0);
        auto value = std::make_unique<zccValue>(e, zccValue::kText, text, 0);
        EXPECT_TRUE(e.IsOK());
        return value;
    }

    static std::string TextOf(const zccValue* value)
    {
        if (value == nullptr)
            return "(null)";
        EXPECT_EQ(value->GetType(), zccValue::kText);
        zpError e(0);
        zpString out;
        value->GetText(e, out, 3);
        return out.GetText();
    }

    static std::string Control(const char* name)
    {
        zpError e(0);
        auto in = Text(name);
        std::unique_ptr<zccValue> out(zcconvNameControl(e, in.get()));
        EXPECT_TRUE(e.IsOK());
        return TextOf(out.get());
    }

    // Parts given as text, or absent.
    static std::string Line(std::optional<std::string> a, std::optional<std::string> b = std::nullopt,
                            std::optional<std::string> c = std::nullopt, std::optional<std::string> d = std::nullopt)
    {
        // An absent part stays a null pointer, while an empty string becomes a value holding no
        // text. The NameLine cases use both.
        std::unique_ptr<zccValue> parts[4];
        const std::optional<std::string>* texts[4] = {&a, &b, &c, &d};
        for (int i = 0; i < 4; ++i) {
            if (texts[i]->has_value())
                parts[i] = Text((*texts[i])->c_str());
        }
        zpError e(0);
        std::unique_ptr<zccValue> out(zcconvNameLine(e, parts[0].get(), parts[1].get(), parts[2].get(), parts[3].get()));
        EXPECT_TRUE(e.IsOK());
        return TextOf(out.get());
    }
};

TEST_F(NameFormatting, NameControl)
{
    // The apostrophe goes and the hyphen stays: d'ab-cde becomes DAB-CDE, cut to DAB-. Shorter
    // results are padded with blanks to four, so text without letters gives four blanks.
    EXPECT_EQ(Control("d'ab-cde"), "DAB-");
    EXPECT_EQ(Control("Li"), "LI  ");
    EXPECT_EQ(Control("12345"), "    ");
    EXPECT_EQ(Control("  o'neil smith"), "ONEI");
    EXPECT_EQ(Control(""), "    ");
}

TEST_F(NameFormatting, NameControlOfNothingIsNull)
{
    zpError e(0);
    EXPECT_EQ(zcconvNameControl(e, nullptr), nullptr);
}

TEST_F(NameFormatting, RomanSuffix)
{
    // The text is rewritten in place. 1 and 30 still convert; 0 and 31 are refused and leave the
    // text as it was. A suffix without digits, such as jr, is no error and stays too.
    const struct {
        const char* in;
        const char* out;
        Error_t_t code;
    } cases[] = {
        {"3rd", "III", 0},     {"jr", "jr", 0},          {"1", "I", 0},        {"30", "XXX", 0},
        {"14th", "XIV", 0},    {"0", "0", kcconvErrSuffixRange}, {"31", "31", kcconvErrSuffixRange},
        {"9999999", "9999999", kcconvErrSuffixRange},
    };
    for (const auto& c : cases) {
        zpString text;
        (void)text.Assign(c.in);
        EXPECT_EQ(zcconvRomanSuffix(text).GetCode(), c.code) << c.in;
        EXPECT_EQ(std::string(text.GetText()), c.out) << c.in;
    }
}

TEST_F(NameFormatting, Filters)
{
    zpString text;
    (void)text.Assign("A1b-&c <d'e.");
    zcconvKeepNameChars(text);
    EXPECT_EQ(std::string(text.GetText()), "Ab-&c <de");
    (void)text.Assign("A1b-&c <d'e.");
    zcconvKeepLettersAnd(text, '-');
    EXPECT_EQ(std::string(text.GetText()), "Ab-cde");
    EXPECT_TRUE(zcconvContainsDigit(zpString("ab3")));
    EXPECT_FALSE(zcconvContainsDigit(zpString("abc")));
}

TEST_F(NameFormatting, FiltersTakeTheWholeTextHoweverLong)
{
    zpString text;
    (void)text.Assign((std::string(300, 'a') + "1-" + std::string(300, 'b')).c_str());
    zcconvKeepLettersAnd(text, '-');
    EXPECT_EQ(std::string(text.GetText()), std::string(300, 'a') + "-" + std::string(300, 'b'));
}

TEST_F(NameFormatting, NameLine)
{
    EXPECT_EQ(Line("Abc", "De", "Fgh", "jr"), "ABC DE<FGH<JR");
    EXPECT_EQ(Line("  Mary  Ann ", "O'Neil", "Smith", "3rd"), "MARY ANN ONEIL<SMITH<III");
    EXPECT_EQ(Line("Abc", std::nullopt, "Fgh", "31"), "ABC<FGH<31");
    EXPECT_EQ(Line("Abc", "", "", "2"), "ABC<II");
    // With part 1 absent the blank before part 2 stays, whereas the empty parts 2 and 3 above add
    // neither blank nor '<'.
    EXPECT_EQ(Line(std::nullopt, "De", std::nullopt, std::nullopt), " DE");
    EXPECT_EQ(Line("", "", "Fgh"), "<FGH");
}

// Separators count towards the limit of 35. In the second case 15 + 1 + 21 + 1 + 6 = 44 is too
// long even without part 2, and the initial brings it down to 30.
TEST_F(NameFormatting, LongNameLineIsShortened)
{
    // 38 characters with part 2: part 2 goes.
    EXPECT_EQ(Line("Abcdefghij", "Klmnopqrst", "Uvwxyzabcdefg", "II"), "ABCDEFGHIJ<UVWXYZABCDEFG<II");
    // Still too long without part 2: part 1 is cut to its initial.
    EXPECT_EQ(Line("Abcdefghijklmno", "Middle", "Pqrstuvwxyzabcdefghij", "XXVIII"),
              "A<PQRSTUVWXYZABCDEFGHIJ<XXVIII");
    // And longer still, it stays long.
    const std::string last(40, 'z');
    EXPECT_EQ(Line("Abc", "De", last), "A<" + std::string(40, 'Z'));
    // Exactly 35 characters are kept whole.
    EXPECT_EQ(Line("Abcdefghij", "Klmnopq", "Uvwxyzabcdefg", "II"), "ABCDEFGHIJ KLMNOPQ<UVWXYZABCDEFG<II");
}

// Four null parts give no line and no error, so a caller must test the pointer as well as the
// error.
TEST_F(NameFormatting, NameLineOfNoPartsIsNull)
{
    zpError e(0);
    EXPECT_EQ(zcconvNameLine(e, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(e.IsOK());
}

} // namespace
