// The FormML text functions.
#include <gtest/gtest.h>

#include "Src/High/SS/_h/zfmlStringUtils.h"

namespace {

TEST(FormMLNumber, FromTheStoredDigits)
{
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {"12345", "123.45"},     {"100", "1.00"},         {"150", "1.50"},   {"-500", "-5.00"},
        {"1234567", "12345.67"}, {"12345678", "123456.78"}, {"123456789", "1234567.89"},
        {"7", "0.07"},           {"0", "0.00"},           {"12a", "12a"},    {"", ""},
        {"-", "-"},              {"1.5", "1.5"},
        // An amount already written with its point is not divided again.
        {"123.45", "123.45"},    {"1e3", "1e3"},
    };
    for (const auto& c : cases) {
        zpString text;
        text.Assign(c.stored);
        formml::FormatNumber(text);
        EXPECT_STREQ(text.GetText(), c.written) << c.stored;
    }
}

TEST(FormMLNumber, IdentificationNumbers)
{
    const struct {
        const char* text;
        const char* ssn;
        const char* ein;
    } cases[] = {
        {"123456789", "123-45-6789", "12-3456789"},
        {"12345", "12345", "12345"},
        {"123-45-6789", "123-45-6789", "123-45-6789"},
    };
    for (const auto& c : cases) {
        zpError error(0);
        zpString ssn, ein;
        ssn.Assign(c.text);
        ein.Assign(c.text);
        formml::FormatSsnTin(error, ssn);
        formml::FormatEinTin(error, ein);
        EXPECT_TRUE(error.IsOK());
        EXPECT_STREQ(ssn.GetText(), c.ssn);
        EXPECT_STREQ(ein.GetText(), c.ein);
    }
}

TEST(FormMLText, KeepsPrintableCodePageCharactersAsUtf8)
{
    // 233 (e acute) becomes two bytes; 128 is the euro sign; 7 is dropped, tab kept.
    EXPECT_EQ(formml::ToFormMLText("\xe9\x80\x07\x09"), "\xc3\xa9\xe2\x82\xac\x09");
    // Letters of names the short Latin-1 list would drop.
    EXPECT_EQ(formml::ToFormMLText("C\xf4te \xe7\xe4\xdf"), "C\xc3\xb4te \xc3\xa7\xc3\xa4\xc3\x9f");
    // Undefined bytes and controls other than tab, line feed and carriage return go.
    EXPECT_EQ(formml::ToFormMLText("a\x81\x8d\x8f\x90\x9d\x01\n\rb"), "a\n\rb");
    EXPECT_TRUE(formml::IsFormMLLatinChar(233));
    EXPECT_FALSE(formml::IsFormMLLatinChar(0x81));
    EXPECT_FALSE(formml::IsFormMLLatinChar(65));
}

TEST(FormMLText, EscapeForCdata)
{
    EXPECT_EQ(formml::EscapeText("a<b&c>\r\"'"), "a&lt;b&amp;c&gt;&#13;\"'");
    EXPECT_EQ(formml::EscapeText(""), "");
}

}  // namespace
