// The numeric string editor, as keystrokes a user types and the text the field then shows.
#include "Src/High/SS/Edit/edNmbStr.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/Edit/typist.h"

namespace {

using edittest::Typist;

zccValue Value(uint8_t type, const char* text)
{
    zpError error(0);
    zccValue value(error, type, text, 0);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    return value;
}

TEST(NumericEditorTest, MoneyShowsItsSeparatorsOnlyWhereTheFormatHasThem)
{
    const zccValue money = Value(zccValue::kMoney, "1234567.89");
    Typist withSeparators(zccValue::kMoney, 0);
    EXPECT_EQ(withSeparators.Show(&money), "1,234,567.89");
    EXPECT_FALSE(withSeparators.control.IsModified());

    // The formatter already leaves them out for this format; a text that
    // carried them would lose them and count as modified (CleanNumber below).
    Typist without(zccValue::kMoney, 1);
    EXPECT_EQ(without.Show(&money), "1234567.89");
    EXPECT_FALSE(without.control.IsModified());
}

TEST(NumericEditorTest, CleanNumberCutsAtAPointTheFormatDoesNotHave)
{
    struct Case {
        uint8_t type, format;
        const char* shown;
        const char* cleaned;
        uint16_t changed;
    } cases[] = {
        {zccValue::kNumber, 0, "1,234.5", "1,234", 1},  // a whole number has no point
        {zccValue::kNumber, 0, "-12", "-12", 0},
        {zccValue::kMoney, 0, "12.34.56", "12.34", 1},  // a second point ends the number
        {zccValue::kMoney, 1, "1,234.00", "1234.00", 1},
        {zccValue::kMoney, 0, "$1,2x3", "1,23", 1},
        {zccValue::kMoneyWhole, 2, "12.7", "12", 1},
    };
    for (const Case& c : cases) {
        Typist field(c.type, c.format);
        auto* editor = dynamic_cast<zedNumericStringEditor*>(field.control.GetActiveEditor());
        ASSERT_NE(editor, nullptr);
        zpString text(c.shown);
        zpError error(0);
        EXPECT_EQ(editor->CleanNumber(error, text), c.changed) << c.shown;
        EXPECT_STREQ(text.GetText(), c.cleaned) << c.shown;
    }
}

TEST(NumericEditorTest, TypedCharacters)
{
    struct Case {
        uint8_t type, format;
        const char* before;
        uint16_t start, end;
        char key;
        const char* after;
        bool refused;
    } cases[] = {
        {zccValue::kMoney, 0, "", 0, 0, '-', "-", false},
        {zccValue::kMoney, 0, "-5", 0, 0, '-', "-5", true},   // already signed
        {zccValue::kMoney, 0, "5", 1, 1, '-', "5", true},     // only in front
        {zccValue::kMoney, 0, "5", 0, 0, '-', "-5", false},
        {zccValue::kMoney, 0, "12", 0, 0, ',', "12", true},   // not in front
        {zccValue::kMoney, 0, "", 0, 0, ',', "", true},       // not into nothing
        {zccValue::kMoney, 0, "12", 1, 1, ',', "1,2", false},
        {zccValue::kMoneyWhole, 1, "12", 1, 1, ',', "12", true},  // this format shows none
        {zccValue::kMoney, 0, "1.5", 3, 3, '.', "1.5", true}, // a second point
        {zccValue::kMoney, 0, "15", 1, 1, '.', "1.5", false},
        {zccValue::kNumber, 0, "15", 2, 2, '.', "15.", false},  // left to the parser
        {zccValue::kMoney, 0, "15", 2, 2, 'x', "15", true},
        {zccValue::kMoney, 0, "1.5", 0, 1, '2', "2.5", false},  // over a selection
        {zccValue::kMoney, 0, "1.5", 0, 1, '.', ".", true},     // cut before the old point
    };
    for (const Case& c : cases) {
        Typist field(c.type, c.format);
        field.Set(c.before).Select(c.start, c.end).Type(std::string(1, c.key));
        EXPECT_EQ(field.text, c.after) << c.before << " + " << c.key;
        EXPECT_EQ(field.signals == 1, c.refused) << c.before << " + " << c.key;
    }
}

TEST(NumericEditorTest, OvertypeReplacesTheNextCharacter)
{
    Typist field(zccValue::kMoney, 0, 0, true);
    field.Set("123").Caret(1).Type("9");
    EXPECT_EQ(field.text, "193");
    EXPECT_EQ(field.end, 2);
}

TEST(NumericEditorTest, Pastes)
{
    struct Case {
        uint8_t type, format;
        const char* before;
        uint16_t start, end;
        const char* pasted;
        const char* after;
        bool signalled;
    } cases[] = {
        {zccValue::kMoney, 0, "12.34", 4, 4, "5.6", "12.35", true},   // a point in the fraction ends the number
        {zccValue::kMoney, 0, "12", 2, 2, ".5", "12.5", false},
        {zccValue::kMoney, 0, "1.5", 0, 0, "2.7", "2.71", true},      // cut before the old point
        {zccValue::kMoney, 0, "", 0, 0, ",,,", "", true},              // commas alone into nothing
        {zccValue::kMoney, 0, "5", 1, 1, ",,,", "5,,,", false},
        {zccValue::kMoney, 0, "", 0, 0, "1a,,2", "12", true},          // letters take the commas after them
        {zccValue::kMoney, 0, "", 0, 0, "1,234", "1,234", false},
        {zccValue::kMoney, 1, "", 0, 0, "1,234", "1234", true},       // commas are foreign here
        {zccValue::kMoney, 0, "", 0, 0, "-$12", "-12", true},
        {zccValue::kMoney, 0, "7", 1, 1, "-3", "73", true},            // a minus only in front
        {zccValue::kMoney, 0, "123", 1, 2, "", "13", false},          // an empty paste removes the selection
    };
    for (const Case& c : cases) {
        Typist field(c.type, c.format);
        field.Set(c.before).Select(c.start, c.end).Paste(c.pasted);
        EXPECT_EQ(field.text, c.after) << c.before << " + " << c.pasted;
        EXPECT_EQ(field.signals == 1, c.signalled) << c.before << " + " << c.pasted;
    }
}

TEST(NumericEditorTest, LimitsCompareAcrossScales)
{
    Typist field(zccValue::kMoney, 0);
    zpError error(0);
    const zccValue low(error, zccValue::kNumber, "10", 0);
    const zccValue high(error, zccValue::kNumber, "100", 0);
    ASSERT_TRUE(error.IsOK());
    ASSERT_TRUE(field.control.SetLimits(low, high).IsOK());
    struct Case {
        const char* text;
        uint16_t status;
    } cases[] = {{"5", 3}, {"9.99", 3}, {"10", 0}, {"100", 0}, {"100.01", 4}, {"", 0}};
    for (const Case& c : cases) {
        std::unique_ptr<zccValue> value;
        EXPECT_EQ(field.Set(c.text).Convert(&value), c.status) << c.text;
        EXPECT_EQ(value != nullptr, *c.text != '\0') << c.text;  // the value comes back with 3 and 4
    }
}

TEST(NumericEditorTest, TheMaximumLength)
{
    Typist field(zccValue::kMoney, 0, 5);
    field.Set("12345").Caret(2).Type("9");
    EXPECT_EQ(field.text, "12345");
    EXPECT_EQ(field.signals, 1);
    field.Select(2, 3).Type("9");
    EXPECT_EQ(field.text, "12945");
    EXPECT_EQ(field.signals, 1);
    field.Caret(5).Paste("1");
    EXPECT_EQ(field.text, "12945");
    EXPECT_EQ(field.signals, 2);
}

TEST(NumericEditorTest, ATooLargeNumberIsStatusOne)
{
    Typist field(zccValue::kMoney, 0);
    std::unique_ptr<zccValue> value;
    EXPECT_EQ(field.Set("99999999999999999999999").Convert(&value), 1);
    EXPECT_EQ(value, nullptr);
}

}  // namespace
