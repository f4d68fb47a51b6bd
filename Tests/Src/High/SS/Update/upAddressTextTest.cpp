// Address texts of the download client.
#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/Update/upInetSvc.h"

namespace {

TEST(UpAddressTextTest, WebAndFileAddresses)
{
    struct Case {
        const char* text;
        bool web;
        bool file;
    } cases[] = {
        {"HTTPS://x.y/a", true, false}, {"https://a", true, false}, {"https://", false, false},
        {"http://a", false, false},     {"ftp://a", false, false},  {"FILE://C:/A", false, true},
        {"file://", false, false},      {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zInternetServices::IsWebAddress(c.text), c.web) << c.text;
        EXPECT_EQ(zInternetServices::IsFileAddress(c.text), c.file) << c.text;
    }
    EXPECT_FALSE(zInternetServices::IsWebAddress(nullptr));
}

TEST(UpAddressTextTest, EscapeByClass)
{
    struct Case {
        const char* in;
        uint32_t bits;
        const char* out;
    } cases[] = {
        {"a b/c", 1, "a%20b%2Fc"}, {"a b/c", 4, "a%20b/c"},   {"a+b", 1, "a%2Bb"},  {"a+b", 2, "a+b"},
        {"h:/x", 8, "h:/x"},       {"h:/x", 4, "h%3A/x"},     {"\xe9", 15, "%E9"},  {"*-.@_", 1, "*-.@_"},
    };
    for (const Case& c : cases) {
        std::string out;
        zInternetServices::EscapeAddressText(c.in, out, c.bits);
        EXPECT_EQ(out, c.out) << c.in << " bits " << c.bits;
    }
}

TEST(UpAddressTextTest, UnescapeMakesOneByteOfEachPercentAndTheTwoCharactersAfterIt)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"a%2fb", "a/b"}, {"a%2Fb", "a/b"}, {"a%zzb", "aSb"}, {"a%2", "a%2"}, {"%", "%"}, {"%41%42", "AB"}};
    for (const Case& c : cases) {
        std::string text = c.in;
        zInternetServices::UnescapeAddressText(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    EXPECT_EQ(zInternetServices::HexDigitValue('7'), 7);
    EXPECT_EQ(zInternetServices::HexDigitValue('C'), 12);
    EXPECT_EQ(zInternetServices::HexDigitValue('c'), 12);
}

TEST(UpAddressTextTest, QueryValuesAreEncodedFully)
{
    std::string out;
    EXPECT_EQ(zInternetServices::EncodeQueryValue("a=b/&c d", out), 1);
    EXPECT_EQ(out, "a%3Db%2F%26c%20d");
    zInternetServices::EncodeQueryValue("A-z_0.9~", out);
    EXPECT_EQ(out, "A-z_0.9~");
}

} // namespace
