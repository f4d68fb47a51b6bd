// Value texts: parsing every type from text and formatting values in the format modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

class ValueText : public ::testing::Test {
protected:
    void SetUp() override
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
};

std::string Text(const zccValue& v, uint16_t mode, uint16_t style)
{
    zpError e(0);
    zpString out;
    v.Format(e, out, mode, style);
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    return out.GetText();
}

std::string Stored(const zccValue& v)
{
    zpError e(0);
    zpString out;
    v.GetHandleText(e, out);
    return out.GetText();
}

// The first message context of an error, or "".
std::string Message(const zpError& e)
{
    const zpExceptionBase* x = e.GetException();
    if (x == nullptr)
        return "";
    for (const zpErrorContextBase* c = x->GetContexts(); c != nullptr; c = c->GetNext())
        if (auto* s = dynamic_cast<const zpCStringContext*>(c))
            return s->GetText() != nullptr ? s->GetText() : "";
    return "";
}

struct NumberCase {
    uint8_t type;
    const char* text;
    uint16_t suffix;
    Error_t_t code;
    int32_t data;
    uint8_t flags;
};

TEST_F(ValueText, NumbersFromText)
{
    const NumberCase cases[] = {
        {14, "1,234.565", 0, 0, 123457, 0},  // third fraction digit rounds half up
        {11, "12.", 0, 0, 1200, 0},
        {11, "(500)", 0, 0, -50000, 0},
        {11, "(500", 0, 0, 50000, 0},        // one parenthesis: positive
        {12, "(500)", 0, 0, -500, 0},
        {10, "-5M", 0, 0, -5, 0},            // only the first sign counts
        {14, "12a", 0, 0, 1200, 0},          // 'A' is an actual amount
        {14, "E", 0, 0, 0, 16},
        {14, "?5", 0, 0, 500, 16 | 128},
        {14, "A5", 0, 0, 500, 0},
        {11, "100 est", 1, 0, 10000, 16},
        {11, "100e", 1, 0, 10000, 16},
        {11, "100???", 1, 0, 10000, 0},
        {11, "250~e!", 1, 0, 25000, 16 | 128},
        {11, "250~", 1, 0, 25000, 0},
        {11, "1,234,567.891", 0, 0, 123456789, 0},
        {11, "12345678", 0, 9, 0, 0},        // eight integer digits: too many for type 11
        {11, "9999999.995", 0, 9, 0, 0},     // rounds past the limit
        {10, "999999999", 0, 0, 999999999, 0},
        {20, "9.123456789", 0, 0, 912345679, 0},
        {15, "0.0005", 0, 0, 1, 0},
        {13, " 1 2.3 4", 0, 0, 123, 0},      // blanks skipped before the point, '0' after it
        {22, "42.5", 0, 0, 43, 0},
    };
    for (const NumberCase& c : cases) {
        zpError e(0);
        zccValue v;
        v.SetFromText(e, c.type, c.text, c.suffix, 0, zccValue::kDefaultTable);
        EXPECT_EQ(e.GetCode(), c.code) << c.text;
        EXPECT_EQ(v.GetType(), c.type) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(static_cast<int32_t>(v.GetData()), c.data) << c.text;
            EXPECT_EQ(v.GetFlags(), c.flags) << c.text;
        }
    }
}

TEST_F(ValueText, NumberErrorsCarryTheirTexts)
{
    struct Case {
        const char* text;
        uint16_t suffix;
        const char* message;
    } cases[] = {
        {"12.3.4", 0, "The number value you are trying to set has multiple decimal fields. Value = '12.3.4'"},
        {"12x", 0, "The value you are trying to set is not a number. Value = '12x'"},
        {"250~e!", 0, "The value you are trying to set is not a number. Value = '250~e!'"},
        // A dotted SSN typed into a money field: masked whatever the field's type.
        {"123.45.6789", 0, "The number value you are trying to set has multiple decimal fields. Value = 'XXX.XX.6789'"},
        {"#123-45-6789", 0, "The value you are trying to set is not a number. Value = '#XXX-XX-6789'"},
    };
    for (const Case& c : cases) {
        zpError e(0);
        zccValue v(e, 14, 777u, 0);
        v.SetFromText(e, 14, c.text, c.suffix, 0, zccValue::kDefaultTable);
        EXPECT_EQ(e.GetCode(), 510) << c.text;
        EXPECT_EQ(Message(e), c.message);
        EXPECT_EQ(v.GetData(), 777u) << "a failed conversion keeps the data word";
    }
}

TEST_F(ValueText, TextKeepsALoneQuestionMark)
{
    zpError e(0);
    zccValue v;
    v.SetFromText(e, zccValue::kText, "Maybe?", 1, 0, zccValue::kDefaultTable);
    EXPECT_EQ(Stored(v), "Maybe?");
    v.SetFromText(e, zccValue::kText, "Maybe???", 1, 0, zccValue::kDefaultTable);
    EXPECT_EQ(Stored(v), "Maybe");
    EXPECT_EQ(v.GetFlags(), 0);
}

TEST_F(ValueText, ChoicesFromText)
{
    struct Case {
        uint8_t type;
        const char* text;
        uint32_t data;
    } cases[] = {{3, "X", 1}, {3, "  x", 1}, {3, "7", 1}, {3, "", 0}, {1, "3", 3}, {2, "12", 12}, {1, "X", 1},
                 {1, "0", 0}};
    for (const Case& c : cases) {
        zpError e(0);
        zccValue v;
        v.SetFromText(e, c.type, c.text, 0, 0, zccValue::kDefaultTable);
        EXPECT_TRUE(e.IsOK()) << c.text;
        EXPECT_EQ(v.GetData(), c.data) << c.text;
    }
}

TEST_F(ValueText, DatesFromText)
{
    struct Case {
        uint8_t type;
        const char* text;
        Error_t_t code;
        const char* stored;
    } cases[] = {
        {5, "2/29", 0, "02/29"},        // month-day texts parse in 1984
        {4, "3/7/2024", 0, "03/07/2024"},
        {4, "030722", 0, "03/07/2022"},
        {4, "030799", 0, "03/07/1999"},
        {4, "20240307", 0, "03/07/2024"},
        {6, "3/2024", 0, "03/2024"},
        {4, "VARIOUS", 0, "VARIOUS"},   // no date: stored as typed
        {4, "1399", 1, "1399"},         // digits that are no date: stored, error 1
        {4, "", 0, ""},
    };
    for (const Case& c : cases) {
        zpError e(0);
        zccValue v;
        v.SetFromText(e, c.type, c.text, 0, 0, zccValue::kDefaultTable);
        EXPECT_EQ(e.GetCode(), c.code) << c.text;
        EXPECT_EQ(Stored(v), c.stored) << c.text;
    }
    // With the keep-date-text switch the text is stored as typed.
    zpError e(0);
    zccValue kept;
    kept.SetFromText(e, 4, "3/7/24", 0, 1, zccValue::kDefaultTable);
    EXPECT_EQ(Stored(kept), "3/7/24");
}

TEST_F(ValueText, DatesShownInStyles)
{
    zpError e(0);
    zccValue date(e, 4, "3/7/2024", 0);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(Text(date, 1, 1), "03/07/2024");
    EXPECT_EQ(Text(date, 1, 0), "03/07/24");
    EXPECT_EQ(Text(date, 1, 6), "07.03.2024");
    EXPECT_EQ(Text(date, 1, 13), "03072024");
    zpString out;
    date.Format(e, out, 1, 40);
    EXPECT_EQ(e.GetCode(), 6) << "an unknown style";
}

TEST_F(ValueText, IdentificationNumbers)
{
    zpError e(0);
    zccValue ssn(e, zccValue::kSSN, "123456789", 0);
    EXPECT_EQ(Stored(ssn), "123-45-6789");
    EXPECT_EQ(Text(ssn, 1, 1), "123/45/6789");
    EXPECT_EQ(Text(ssn, 1, 2), "123456789");
    EXPECT_EQ(Text(ssn, 1, 0), "123-45-6789");
    EXPECT_EQ(Text(ssn, 0, 2), "123-45-6789~");
    EXPECT_EQ(Text(ssn, 5, 0), "123456789");

    zccValue ein(e, zccValue::kEIN, "12-3456789", 0);
    EXPECT_EQ(Stored(ein), "12-3456789");
    EXPECT_EQ(Text(ein, 1, 1), "12/3456789");
    EXPECT_EQ(Text(ein, 5, 0), "123456789");

    zccValue odd(e, zccValue::kSSN, "unknown", 0);
    EXPECT_EQ(Stored(odd), "unknown");
    EXPECT_EQ(Text(odd, 1, 1), "unknown");
    ASSERT_TRUE(e.IsOK());

    struct Case {
        const char* text;
        bool exact;
        bool inexact;
    } ssnCases[] = {{"123456789", true, true},   {"123-45-6789", true, true}, {"123/45/6789", false, true},
                    {"12345", false, true},      {"123 45 6789", false, true}, {"abc", false, false},
                    {"12-345-6789", false, false}};
    for (const auto& c : ssnCases) {
        EXPECT_EQ(zccValue::IsSsnText(e, c.text, 1), c.exact) << c.text;
        EXPECT_EQ(zccValue::IsSsnText(e, c.text, 0), c.inexact) << c.text;
    }
}

TEST_F(ValueText, IdentificationNumbersShowFromWhatIsStored)
{
    // Stored texts as a loaded file may hold them: nine digits, with or without separators at
    // 3 and 6, take the mask; anything else shows by the general checks.
    const struct {
        const char* stored;
        const char* dashes;  // mode 1, style 0
        const char* slashes;  // mode 1, style 1
        const char* bare;  // mode 1, style 2
    } cases[] = {
        {"123456789", "123-45-6789", "123/45/6789", "123456789"},
        {"123-45-6789", "123-45-6789", "123/45/6789", "123456789"},
        {"123x45 6789", "123-45-6789", "123/45/6789", "123456789"},
        {"12345678901", "123-45-6789", "123/45/6789", "123456789"},
        {"1234-5-6789", "1234-5-6789", "1234-5-6789", "1234-5-6789"},
        {"12a-45-6789", "12a-45-6789", "12a-45-6789", "12a-45-6789"},
        {"123-45-678", "123-45-6780", "123/45/6780", "123456780"},
        {"12345678", "123-45-6780", "123/45/6780", "123456780"},
    };
    for (const auto& c : cases) {
        zpError e(0);
        zccValue ssn;
        ssn.SetType(zccValue::kSSN);
        ssn.SetRawData(zccValue::kNoText);
        ssn.SetString(e, c.stored, uint32_t(std::strlen(c.stored)), zccValue::GetDefaultTableNumber());
        ASSERT_TRUE(e.IsOK()) << c.stored;
        EXPECT_EQ(Text(ssn, 1, 0), c.dashes) << c.stored;
        EXPECT_EQ(Text(ssn, 1, 1), c.slashes) << c.stored;
        EXPECT_EQ(Text(ssn, 1, 2), c.bare) << c.stored;
        EXPECT_EQ(Text(ssn, 3, 0), c.dashes) << c.stored;
        EXPECT_EQ(Text(ssn, 5, 0), c.bare) << c.stored;
    }
}

TEST_F(ValueText, MaskedNumbers)
{
    zpError e(0);
    zccValue zip(e, zccValue::kMaskedNumeric, "12345-6789", 0);
    EXPECT_EQ(Stored(zip), "123456789");
    EXPECT_EQ(Text(zip, 1, 1), "12345-6789");
    EXPECT_EQ(Text(zip, 3, 1), "123456789");
    zccValue phone(e, zccValue::kMaskedNumeric, "(555) 123-4567", 0);
    EXPECT_EQ(Text(phone, 1, 2), "(555) 123-4567");
    EXPECT_EQ(Text(phone, 1, 5), "(555)1234567");
    ASSERT_TRUE(e.IsOK());
    // A stored text of no accepted layout cannot be shown.
    zccValue letters;
    letters.SetType(zccValue::kMaskedNumeric);
    letters.SetString(e, zpString("12AB"), zccValue::kDefaultTable);
    zpString out;
    letters.Format(e, out, 1, 1);
    EXPECT_EQ(e.GetCode(), 510);
    // A taxpayer id in a layout the field does not take is not quoted whole.
    zccValue id;
    id.SetType(zccValue::kMaskedNumeric);
    zpError stored(0);
    id.SetString(stored, zpString("123-45-6789"), zccValue::kDefaultTable);
    zpError shown(0);
    id.Format(shown, out, 1, 1);
    EXPECT_EQ(shown.GetCode(), 510);
    EXPECT_EQ(Message(shown), "XXX-XX-6789");
}

TEST_F(ValueText, CardNumbers)
{
    zpError e(0);
    zccValue card(e, zccValue::kCreditCard, "4111 1111 1111 1111", 0);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(Stored(card), "4111111111111111");
    EXPECT_EQ(Text(card, 4, 0), "************1111");
    EXPECT_EQ(Text(card, 1, 1), "4111-1111-1111-1111");
    EXPECT_EQ(Text(card, 1, 2), "4111 1111 1111 1111");
    EXPECT_TRUE(card.HasCompleteCardNumber());

    zccValue bad(e, zccValue::kCreditCard, "4111 1111 1111 1112", 0);
    EXPECT_EQ(e.GetCode(), 602);
    // The context never carries the whole number.
    EXPECT_EQ(Message(e).find("4111 1111"), std::string::npos);
    EXPECT_NE(Message(e).find("1112"), std::string::npos);

    zpError e2(0);
    zccValue nines(e2, zccValue::kCreditCard, "9999999999999999", 0);
    EXPECT_TRUE(e2.IsOK());
    EXPECT_EQ(Stored(nines), "9999999999999999");
    zccValue amex(e2, zccValue::kCreditCard, "378282246310005", 0);
    EXPECT_TRUE(e2.IsOK());
    EXPECT_EQ(Text(amex, 1, 1), "3782-822463-10005");
    EXPECT_EQ(Text(amex, 4, 0), "***********0005");

    struct Case {
        const char* text;
        bool prefix;
        bool luhn;
        const char* name;
    } cases[] = {
        {"4111111111111111", true, true, "Visa"},      {"5500000000000004", true, true, "MasterCard"},
        {"6011000000000004", true, true, "Discover"},  {"340000000000009", true, true, "American Express"},
        {"3600", false, false, "Unknown"},             {"5600", false, false, "Unknown"},
        {"9114", true, true, "American Express"},      {"9a1", false, true, ""},
        {"9134", true, true, "MasterCard"},            {"9a", false, true, "Unknown"},
        {"", true, true, "Unknown"},                   {"7", false, false, "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zccValue::IsKnownCardPrefix(e2, c.text), c.prefix) << c.text;
        EXPECT_STREQ(zccValue::CardTypeName(c.text), c.name) << c.text;
    }
    EXPECT_TRUE(zccValue::HasValidCheckDigit(e2, "4111-1111-1111-1111"));
    EXPECT_FALSE(zccValue::HasValidCheckDigit(e2, "4111111111111112"));
}

TEST_F(ValueText, ValuesInFormatModes)
{
    struct Case {
        uint8_t type;
        uint32_t data;
        uint8_t flags;
        uint16_t mode;
        uint16_t style;
        const char* text;
    } cases[] = {
        {11, 123456, 0, 1, 0, "1,234.56"},
        {11, 123456, 0, 3, 0, "1234.56"},
        {11, 123456, 0, 5, 0, "1235"},
        {11, 123456, 16, 0, 0, "1,234.~e"},
        {11, 123456, 0, 0, 0, "1,234.56~"},
        {11, 123456, 128, 2, 0, "1,234.56~!"},
        {11, 123456, 0, 1, 1, "1234.56"},         // style 1: no grouping
        {11, static_cast<uint32_t>(-123456), 0, 5, 0, "-1235"},
        {11, 5, 0, 1, 0, "0.05"},
        {12, 1234, 0, 1, 0, "1,234."},
        {12, 1234, 0, 5, 0, "1234"},
        {12, 1234, 0, 1, 2, "1234"},
        {10, 1234567890u, 0, 1, 0, "1,234,567,890"},
        {10, static_cast<uint32_t>(-1234), 0, 3, 0, "-1234"},
        {14, 50, 0, 1, 1, ".50"},                 // style 1 drops the leading zero
        {14, 50, 0, 1, 0, "0.50"},
        {15, 1234567, 0, 1, 0, "1,234.567"},
        {3, 1, 0, 1, 0, "X"},
        {3, 1, 0, 5, 0, "true"},
        {3, 0, 0, 5, 0, "false"},
        {3, 0, 0, 1, 0, ""},
        {1, 4, 0, 1, 0, "4"},
        {23, 9, 0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        zpError e(0);
        zccValue v(e, c.type, c.data, c.flags);
        EXPECT_EQ(Text(v, c.mode, c.style), c.text) << int(c.type) << " " << c.data << " mode " << c.mode;
    }
}

// The fixed-point text at the edges: zero, the widest values both ways,
// zeros in front of a short fraction, grouping at every length, no point.
TEST_F(ValueText, FixedPointTextsAtTheEdges)
{
    struct Case {
        int32_t value;
        int16_t places;
        bool parentheses, grouping, dropLeadingZero;
        const char* text;
    } cases[] = {
        {0, 2, false, true, false, "0.00"},
        {0, 0, false, true, false, "0."},
        {0, -1, false, true, false, "0"},
        {0, 2, false, false, true, ".00"},
        {5, 3, false, false, false, "0.005"},
        {-5, 3, false, false, true, "-0.005"},
        {-5, 2, true, false, false, "(0.05)"},
        {123, -1, false, true, false, "123"},
        {1234, -1, false, true, false, "1,234"},
        {123456, 2, false, true, false, "1,234.56"},
        {12345678, 2, false, true, false, "123,456.78"},
        {INT32_MAX, 2, false, true, false, "21,474,836.47"},
        {INT32_MAX, -1, false, true, false, "2,147,483,647"},
        {INT32_MIN, -1, false, true, false, "-2,147,483,648"},
        {INT32_MIN, 2, true, true, false, "(21,474,836.48)"},
        {INT32_MIN, 0, false, false, false, "-2147483648."},
        {INT32_MAX, 12, false, true, false, "0.002147483647"},
        {-1, 12, false, false, true, "-0.000000000001"},
    };
    for (const Case& c : cases) {
        zpString out;
        ASSERT_TRUE(zccValue::FormatFixed(out, c.value, c.places, c.parentheses, c.grouping, c.dropLeadingZero).IsOK());
        EXPECT_STREQ(out.GetText(), c.text) << c.value << " places " << c.places;
    }
    // Whole numbers group the same way, with the sign in front.
    for (const auto& [n, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {0, "0"}, {-7, "-7"}, {999, "999"}, {-1000, "-1,000"}, {INT32_MIN, "-2,147,483,648"}}) {
        zpError e(0);
        zccValue v(e, 10, static_cast<uint32_t>(n), 0);
        EXPECT_EQ(Text(v, 1, 0), text) << n;
    }
}

// The fixed-point text laid out by plain string work: the rules the formatter keeps.
std::string PlainFixedText(int32_t value, int16_t places, bool parentheses, bool grouping, bool dropLeadingZero)
{
    std::string digits = std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    std::string whole = digits, fraction;
    if (places >= 0) {
        if (digits.size() < size_t(places) + 1)
            digits.insert(0, size_t(places) + 1 - digits.size(), '0');
        whole = digits.substr(0, digits.size() - size_t(places));
        fraction = "." + digits.substr(whole.size());
    }
    if (grouping)
        for (size_t at = whole.size(); at > 3; at -= 3)
            whole.insert(at - 3, ",");
    std::string text = whole + fraction;
    if (value < 0)
        text = parentheses ? "(" + text + ")" : "-" + text;
    if (dropLeadingZero && text.size() >= 2 && text[0] == '0' && text[1] == '.')
        text.erase(0, 1);
    return text;
}

// Every sign, length, place count (short and long) and option gives the plainly laid out text; a
// buffer too small for the whole text is left alone and told the size it needs.
TEST_F(ValueText, FixedPointTextsMatchTheirPlainLayout)
{
    const int32_t values[] = {0,       1,        -1,        9,          10,         -99,       100,
                              999,     1000,     -1001,     123456,     -999999,    1000000,   12345678,
                              INT32_MAX, INT32_MIN, INT32_MIN + 1, 100000000, -2000000000};
    const int16_t placeCounts[] = {-5, -1, 0, 1, 2, 3, 7, 9, 10, 11, 20, 24, 25, 40};
    for (int32_t value : values)
        for (int16_t places : placeCounts)
            for (int options = 0; options < 8; ++options) {
                const bool parentheses = options & 1, grouping = options & 2, drop = options & 4;
                const std::string want = PlainFixedText(value, places, parentheses, grouping, drop);
                char buffer[96];
                std::memset(buffer, '#', sizeof buffer);
                const size_t length =
                    zccValue::FormatFixedInto(buffer, sizeof buffer, value, places, parentheses, grouping, drop);
                ASSERT_EQ(std::string(buffer, length), want) << value << " places " << places << " " << options;
                // Nothing past what the whole text (a dropped zero still in it) needs; one short of it,
                // nothing at all.
                const size_t needs = PlainFixedText(value, places, parentheses, grouping, false).size();
                EXPECT_EQ(buffer[needs], '#');
                char small[96];
                std::memset(small, '#', sizeof small);
                EXPECT_EQ(zccValue::FormatFixedInto(small, needs - 1, value, places, parentheses, grouping, drop),
                          needs)
                    << value << " places " << places << " " << options;
                EXPECT_EQ(small[0], '#');
            }
}

TEST_F(ValueText, TextStyles)
{
    struct Case {
        uint16_t style;
        const char* text;
    } cases[] = {{0, "Box 12-a  "}, {1, "Box a  "}, {2, "BOX 12-A  "}, {3, "BOX A  "},
                 {4, "BOX 12A  "},  {5, "Boxa"},    {6, "BOXA"}};
    for (const Case& c : cases) {
        zpError e(0);
        zccValue v(e, zccValue::kText, "Box 12-a  ", 0);
        EXPECT_EQ(Text(v, 1, c.style), c.text) << c.style;
    }
}

TEST_F(ValueText, UndefinedCodePageBytes)
{
    zpError e(0);
    zccValue v;
    v.SetFromText(e, zccValue::kText, "a\x81" "b", 0, 0, zccValue::kDefaultTable);
    EXPECT_EQ(e.GetCode(), 1300);
    zpError later(0);
    v.SetFromText(later, zccValue::kText, "abcdefghijklmno\x81" "p", 0, 0, zccValue::kDefaultTable);
    EXPECT_EQ(later.GetCode(), 1300) << "the byte in the second word";
    zpError tail(0);
    v.SetFromText(tail, zccValue::kText, "abcdefghijklmnop\x81", 0, 0, zccValue::kDefaultTable);
    EXPECT_EQ(tail.GetCode(), 1300) << "the byte after the last whole word";
    Cp1252OptionMap options = GetCp1252Options();
    SetCp1252Option(options, 0, 1);
    SetCp1252Options(options);
    zpError e2(0);
    v.SetFromText(e2, zccValue::kText, "a\x81" "b\x01", 0, 0, zccValue::kDefaultTable);
    EXPECT_TRUE(e2.IsOK());
    EXPECT_EQ(Stored(v), "ab");
    SetCp1252Option(options, 0, 0);
    SetCp1252Options(options);
}

// Texts kept as they stand, with and without characters to strip; each
// replaces the text before it and gives its slot back.
TEST_F(ValueText, KeptTextsStripControlCharactersOnly)
{
    struct Case {
        uint8_t type;
        uint16_t keepDateText;
        const char* text;
        const char* stored;
    } cases[] = {{zccValue::kText, 0, "Pat Employee", "Pat Employee"},
                 {zccValue::kText, 0, "a\tb\r\nc", "a\tb\r\nc"},
                 {zccValue::kText, 0, "a\x01" "b\x1f", "ab"},
                 {zccValue::kText, 0, "\x02", ""},
                 {zccValue::kText, 0, "caf\xe9 \x80\x9f", "caf\xe9 \x80\x9f"},
                 {zccValue::kText, 0, "a\x7f" "b", "a\x7f" "b"},
                 {zccValue::kText, 0, "\xe9\x05", "\xe9"},
                 {zccValue::kText, 0, "", ""},
                 // Longer texts: what ends the plain run sits in a later eight-byte word.
                 {zccValue::kText, 0, "Pat Employee, 100 Main Street", "Pat Employee, 100 Main Street"},
                 {zccValue::kText, 0, "0123456789abcdef\x01" "tail", "0123456789abcdeftail"},
                 {zccValue::kText, 0, "01234567\t89abcdef\r\n", "01234567\t89abcdef\r\n"},
                 {zccValue::kText, 0, "abcdefgh\x1f", "abcdefgh"},
                 {zccValue::kText, 0, "abcdefghijklmnop\xe9", "abcdefghijklmnop\xe9"},
                 {zccValue::kText, 0, "abcdefghijklmn\x1fop", "abcdefghijklmnop"},
                 {zccValue::kText, 0, "abcdefghijklm\tnop", "abcdefghijklm\tnop"},
                 {zccValue::kText, 0, "a long text with caf\xe9 in it", "a long text with caf\xe9 in it"},
                 {zccValue::kText, 0, "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x20", "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x20"},
                 {4, 1, "2025-13-99", "2025-13-99"},
                 {4, 1, "12/\x03" "31/2025", "12/31/2025"}};
    zccValueStringTable* table = zccValueStringTable::FindBuffer(zccValue::GetDefaultTableNumber());
    ASSERT_NE(table, nullptr);
    const uint32_t liveBefore = table->GetLiveCount();
    {
        zccValue v;
        for (const Case& c : cases) {
            zpError e(0);
            v.SetFromText(e, c.type, c.text, 0, c.keepDateText, zccValue::kDefaultTable);
            EXPECT_TRUE(e.IsOK()) << c.text;
            EXPECT_EQ(Stored(v), c.stored) << c.text;
            EXPECT_EQ(table->GetLiveCount(), liveBefore + (*c.stored != 0 ? 1u : 0u)) << c.text;
        }
    }
    EXPECT_EQ(table->GetLiveCount(), liveBefore);
}

TEST_F(ValueText, ParsedTextsReadBackNormalised)
{
    struct Case {
        uint8_t type;
        const char* text;
        const char* mode3;
    } cases[] = {{4, "1/2/2025", "01/02/2025"}, {6, "1/2025", "01/2025"}, {11, "1234.5", "1234.50"},
                 {8, "123 45 6789", "123-45-6789"}, {21, "(555) 123-4567", "5551234567"}};
    for (const Case& c : cases) {
        zpError e(0);
        zccValue v(e, c.type, c.text, 0);
        zpString out;
        v.GetText(e, out, 3);
        EXPECT_TRUE(e.IsOK()) << c.text;
        EXPECT_STREQ(out.GetText(), c.mode3) << c.text;
    }
}

} // namespace
