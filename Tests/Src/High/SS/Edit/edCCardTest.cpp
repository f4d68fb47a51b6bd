// The credit-card editor: layouts picked from the first digit, leading nines, conversions.
#include "Src/High/SS/Edit/edCCard.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/Edit/typist.h"

namespace {

using edittest::Typist;

// Each row types its keys one at a time into a new field and gives the text and number of signals
// expected afterwards. In format 1 a leading 4 groups by fours and a leading 3 as four, six and
// five digits, so 378282 shows as 3782-82. Format 2 puts a blank where format 1 puts a dash, and
// format 0 puts nothing.
TEST(CreditCardEditorTest, TypingPicksTheLayout)
{
    struct Case {
        uint8_t format;
        const char* keys;
        const char* shown;
        int signals;
    } cases[] = {
        {1, "41111", "4111-1", 0},
        {1, "378282", "3782-82", 0},
        {1, "4111111111111111", "4111-1111-1111-1111", 0},
        {1, "378282246310005", "3782-822463-10005", 0},
        {2, "41111", "4111 1", 0},
        {0, "41111", "41111", 0},
        {1, "9", "", 1},       // a leading nine goes
        {1, "94", "4", 1},     // the digit after a single nine was taken already
    };
    for (const Case& c : cases) {
        Typist field(zccValue::kCreditCard, c.format);
        field.Type(c.keys);
        EXPECT_EQ(field.text, c.shown) << c.keys;
        EXPECT_EQ(field.signals, c.signals) << c.keys;
    }
}

// A paste is judged as a whole, unlike typing: a single leading nine takes the next digit with it,
// so 94111 leaves 111, while 9941 loses just its two nines. Blanks in the paste come out as the
// dashes of format 1.
TEST(CreditCardEditorTest, PastesDropLeadingNines)
{
    struct Case {
        const char* pasted;
        const char* shown;
    } cases[] = {{"94111", "111"}, {"9941", "41"}, {"4111-1111", "4111-1111"}, {"4111 1111", "4111-1111"}};
    for (const Case& c : cases) {
        Typist field(zccValue::kCreditCard, 1);
        field.Paste(c.pasted);
        EXPECT_EQ(field.text, c.shown) << c.pasted;
    }
}

TEST(CreditCardEditorTest, AFullNumber)
{
    Typist field(zccValue::kCreditCard, 1);
    // All sixteen digits are there, so one more is refused with a signal and the text stays.
    field.Set("4111-1111-1111-1111").Type("1");
    EXPECT_EQ(field.text, "4111-1111-1111-1111");
    EXPECT_EQ(field.signals, 1);
    // Replacing four selected digits with four keeps the length, so the full field takes the paste
    // and the signal count stays at 1.
    field.Select(0, 4).Paste("5500");
    EXPECT_EQ(field.text, "5500-1111-1111-1111");
    EXPECT_EQ(field.signals, 1);
}

TEST(CreditCardEditorTest, Conversions)
{
    // Status and error are separate results: status 11 comes with error 602 in some rows and with
    // error 0 in others.
    struct Case {
        uint8_t format;
        const char* text;
        uint16_t status;
        uint16_t error;
    } cases[] = {
        {1, "4111111111111111", 11, 602},      // valid digits, no separators
        {1, "4111-1111", 5, 0},
        {1, "4111-1111-1111-1111", 0, 0},
        {0, "3711111111111117", 11, 602},      // a good number, too long for the fifteen-digit layout
        {0, "3111111111111111", 11, 0},        // no issuer begins with 31: the parser's verdict
        {2, "4111 1111 1111 1111", 0, 0},
        {0, "4111111111111111", 0, 0},
        {1, "4111-1111-1111-1112", 11, 0},     // the check digit is wrong: the parser's verdict
        {1, "", 0, 0},
    };
    for (const Case& c : cases) {
        Typist field(zccValue::kCreditCard, c.format);
        std::unique_ptr<zccValue> value;
        zpError error(0);
        EXPECT_EQ(field.Set(c.text).Convert(&value, &error), c.status) << int(c.format) << " " << c.text;
        EXPECT_EQ(error.GetCode(), c.error) << int(c.format) << " " << c.text;
    }
}

TEST(CreditCardEditorTest, BackspaceOverASeparator)
{
    Typist field(zccValue::kCreditCard, 1);
    // Position 5 is just behind the dash. Backspace there moves the caret to 4 and leaves the
    // dash, which the digit after it still needs.
    field.Set("4111-1").Caret(5).Backspace();
    EXPECT_EQ(field.text, "4111-1");
    EXPECT_EQ(field.end, 4);
    // With the last digit deleted as well, the dash does not stay behind.
    field.Set("4111-1").Backspace().Backspace();
    EXPECT_EQ(field.text, "4111");
}

}  // namespace
