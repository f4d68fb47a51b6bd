// The edit control and the text editor: limits, the keystroke protocol, the
// text formats, the e-file rule and the conversion back to a value.
#include "Src/High/SS/Edit/edEdCtl.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Edit/edChkBx.h"

namespace {

// Holds one control that a test may initialise again and again. The helpers check that the call
// itself succeeded and hand back its outcome, so a refused key or a bad status is for the test to
// judge.
class EditControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zpError registered(0);
        // Registered before any test makes a value or a control; a failure here ends the test
        // before its body runs.
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
    // A control for a field without a value.
    std::string Init(uint8_t type, uint8_t format, uint16_t limit = 0, const zccValue* value = nullptr)
    {
        zpString text;
        zpError error = control.Init(text, value, type, format, 0, limit);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return text.GetText();
    }
    // Mode 0 switches the rule off, mode 1 wants every character valid, and mode 2 is content with
    // one valid character. The order of arguments differs from the constructor's, which takes the
    // listed characters second.
    static zefFieldConstraint Rule(uint16_t maximum, uint16_t classes, uint16_t mode, const char* chars = "")
    {
        return zefFieldConstraint(maximum, zpString(chars), classes, mode);
    }
    // The text after the window applied the result (ranges ordered and clipped).
    static std::string Applied(const std::string& text, const zedEditResult& r)
    {
        if (!r.IsApplied())
            return text;
        // Clipping keeps substr within the text: a range of 5 to 20 on eight characters becomes 5
        // to 8. The swap below lets a backward range replace the same span as a forward one.
        size_t a = std::min<size_t>(r.GetRangeStart(), text.size()), b = std::min<size_t>(r.GetRangeEnd(), text.size());
        if (a > b)
            std::swap(a, b);
        return text.substr(0, a) + r.GetText().GetText() + text.substr(b);
    }
    // A refused key is still a successful call; the refusal shows only in the returned result.
    zedEditResult Type(const std::string& text, uint16_t start, uint16_t end, char c)
    {
        zedEditResult r;
        EXPECT_TRUE(control.TypeChar(zpString(text), start, end, c, r).IsOK());
        return r;
    }
    zedEditResult Paste(const std::string& text, uint16_t start, uint16_t end, const char* pasted)
    {
        zedEditResult r;
        EXPECT_TRUE(control.PasteText(zpString(text), start, end, zpString(pasted), r).IsOK());
        return r;
    }
    // TextToValue hands over a raw pointer, which the returned unique_ptr owns from then on. A
    // text with a bad status still counts as a successful call, so callers have to look at the
    // status too.
    std::unique_ptr<zccValue> Convert(const char* text, uint16_t& status)
    {
        zccValue* value = nullptr;
        zpError error = control.TextToValue(zpString(text), status, value);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return std::unique_ptr<zccValue>(value);
    }

    zedEditControl control;
};

TEST_F(EditControlTest, MaximumLengthFromTheLimitTheIdRuleAndTheConstraint)
{
    // 65535 with has == false means no maximum. Otherwise the smaller of limit and rule wins: 30
    // against 20 gives 20, 12 against 20 gives 12. A rule maximum counts in modes 1 and 2 but not
    // in mode 0, and a rule maximum of 0 sets none. For type 8 the limit 9 grows to 11 in format 0
    // and stays 9 in format 4; type 9 in format 0 has 11 without any limit given.
    struct Case {
        uint8_t type, format;
        uint16_t limit;
        bool withRule;
        uint16_t ruleMax, ruleMode;
        uint16_t maximum;
        bool has;
    } cases[] = {
        {7, 0, 0, false, 0, 0, 65535, false},  {8, 0, 9, false, 0, 0, 11, true},
        {8, 4, 9, false, 0, 0, 9, true},       {8, 5, 0, false, 0, 0, 65535, false},
        {9, 0, 0, false, 0, 0, 11, true},      {9, 3, 0, false, 0, 0, 65535, false},
        {7, 0, 30, true, 20, 1, 20, true},     {7, 0, 12, true, 20, 1, 12, true},
        {7, 0, 0, true, 35, 0, 65535, false},  {7, 0, 0, true, 0, 1, 65535, false},
        {7, 0, 0, true, 20, 2, 20, true},
    };
    for (const Case& c : cases) {
        Init(c.type, c.format, c.limit);
        if (c.withRule)
            control.SetConstraint(Rule(c.ruleMax, 0, c.ruleMode));
        EXPECT_EQ(control.GetMaxLength(), c.maximum) << int(c.type) << "/" << int(c.format) << " " << c.limit;
        EXPECT_EQ(control.HasMaxLength(), c.has) << int(c.type) << "/" << int(c.format) << " " << c.limit;
    }
}

TEST_F(EditControlTest, DeleteAndBackspace)
{
    Init(7, 0);
    // Key 0 deletes forward and key 1 backward. With the caret at 1, forward removes 1 to 2 and
    // backward 0 to 1; with a selection both remove just the selection. At the end of the text
    // forward is refused, and at its start backward is. The last two columns count only for
    // applied rows.
    struct Case {
        uint16_t start, end, key;
        bool rejected, applied;
        uint16_t from, to;
    } cases[] = {
        {3, 3, 0, true, false, 0, 0}, {0, 0, 1, true, false, 0, 0}, {1, 1, 0, false, true, 1, 2},
        {1, 1, 1, false, true, 0, 1}, {1, 3, 0, false, true, 1, 3}, {1, 3, 1, false, true, 1, 3},
    };
    for (const Case& c : cases) {
        zedEditResult r;
        ASSERT_TRUE(control.DeleteKey(zpString("abc"), c.start, c.end, c.key, r).IsOK());
        EXPECT_EQ(r.IsRejected(), c.rejected) << c.start << " " << c.key;
        EXPECT_EQ(r.IsApplied(), c.applied) << c.start << " " << c.key;
        if (c.applied) {
            EXPECT_EQ(r.GetRangeStart(), c.from);
            EXPECT_EQ(r.GetRangeEnd(), c.to);
        }
    }
    // Another key leaves the result as it was.
    zedEditResult r(0, 1, 7, 8, zpString("x"));
    // The result is filled beforehand with an applied edit of 7 to 8, so that any write by the
    // unknown key 2 would show.
    ASSERT_TRUE(control.DeleteKey(zpString("abc"), 1, 1, 2, r).IsOK());
    EXPECT_TRUE(r.IsApplied());
    EXPECT_EQ(r.GetRangeStart(), 7);
    EXPECT_EQ(std::string(r.GetText().GetText()), "x");
}

TEST_F(EditControlTest, TypedCharactersByTextFormat)
{
    // A refused row has no character to put, so its last column is ignored. Formats 2 and 3 turn
    // lower case into capitals, and the replacement is read from the result, not from the key
    // typed.
    struct Case {
        uint8_t format;
        char typed;
        bool refused;
        char put;
    } cases[] = {
        {7, 'a', true, 0},  {7, '5', false, '5'}, {3, 'a', false, 'A'}, {3, '1', true, 0},
        {1, ',', true, 0},  {5, ' ', true, 0},    {0, ',', false, ','}, {4, '7', false, '7'},
        {2, 'b', false, 'B'},
    };
    for (const Case& c : cases) {
        Init(7, c.format);
        zedEditResult r = Type("", 0, 0, c.typed);
        EXPECT_EQ(r.IsRejected(), c.refused) << int(c.format) << " " << c.typed;
        EXPECT_EQ(r.IsApplied(), !c.refused) << int(c.format) << " " << c.typed;
        if (!c.refused) {
            EXPECT_EQ(std::string(r.GetText().GetText()), std::string(1, c.put));
        }
        // Init clears the modified mark on every pass, so the mark here tells about this one key.
        EXPECT_EQ(control.IsModified(), !c.refused);
    }
}

TEST_F(EditControlTest, APasteDropsRefusedCharactersAndSignals)
{
    Init(7, 1);
    // Format 1 refuses the digit and the comma but keeps the letters. The result is therefore both
    // applied and rejected; the two flags do not exclude each other.
    zedEditResult r = Paste("", 0, 0, "ab1,c");
    EXPECT_TRUE(r.IsApplied());
    EXPECT_TRUE(r.IsRejected());
    EXPECT_EQ(Applied("", r), "abc");
}

TEST_F(EditControlTest, AFullFieldOfTenCharacters)
{
    Init(7, 0, 10);
    const std::string full = "0123456789";
    EXPECT_TRUE(Type(full, 10, 10, 'x').IsRejected());
    EXPECT_FALSE(Type(full, 10, 10, 'x').IsApplied());
    // The selection makes room in a full field: ten characters less three plus one are eight, so
    // nothing is refused.
    zedEditResult over = Type(full, 2, 5, 'x');
    EXPECT_FALSE(over.IsRejected());
    EXPECT_EQ(Applied(full, over), "01x56789");
    // Without a selection a paste still goes in, at the cost of the tail: 012, then XY, then 34567
    // make ten characters, and 89 falls off. The signal tells the user of the loss.
    zedEditResult pasted = Paste(full, 3, 3, "XY");
    EXPECT_TRUE(pasted.IsRejected());
    EXPECT_EQ(Applied(full, pasted), "012XY34567");
    // A paste longer than what is left is cut at the maximum.
    EXPECT_EQ(Applied(full, Paste(full, 8, 8, "ABCDE")), "01234567AB");
    // A paste that fits is taken whole.
    EXPECT_EQ(Applied("0123", Paste("0123", 4, 4, "XY")), "0123XY");
}

TEST_F(EditControlTest, WithoutAMaximumTypingStopsAt65000)
{
    Init(7, 0);
    // One character below the cap, so that one key is taken and the next refused. The cap holds
    // although this control reports no maximum length.
    std::string text(64999, 'a');
    EXPECT_TRUE(Type(text, 64999, 64999, 'b').IsApplied());
    text += 'b';
    EXPECT_TRUE(Type(text, 65000, 65000, 'c').IsRejected());
    // A text already past the cap does not grow further.
    text.append(20, 'x');
    EXPECT_TRUE(Type(text, 65020, 65020, 'd').IsRejected());
}

TEST_F(EditControlTest, LimitTextRemovesTheTail)
{
    Init(7, 0);
    zedEditResult r;
    // Cuts the text and also sets the maximum. A text that already fits gives no edit, so the
    // result stays unapplied, yet the maximum remains 5.
    ASSERT_TRUE(control.LimitText(5, zpString("abcdefgh"), r).IsOK());
    EXPECT_EQ(Applied("abcdefgh", r), "abcde");
    zedEditResult none;
    ASSERT_TRUE(control.LimitText(5, zpString("abc"), none).IsOK());
    EXPECT_FALSE(none.IsApplied());
    EXPECT_EQ(control.GetMaxLength(), 5);
}

TEST_F(EditControlTest, AStoredValueWithRefusedCharactersShowsWithoutThem)
{
    zpError error(0);
    zccValue value(error, zccValue::kText, "12a3", 0);
    ASSERT_TRUE(error.IsOK());
    // Format 7 takes digits only; the formatter itself keeps the letter.
    EXPECT_EQ(Init(7, 7, 0, &value), "123");
    // The shown text no longer matches the stored value, so the control counts as modified before
    // any key is typed. Format 0 below shows the value whole and stays unmodified.
    EXPECT_TRUE(control.IsModified());
    EXPECT_EQ(Init(7, 0, 0, &value), "12a3");
    EXPECT_FALSE(control.IsModified());
}

TEST_F(EditControlTest, TheErrorMarkSurvivesConversionOnlyWhileUnmodified)
{
    zpError error(0);
    zccValue value(error, zccValue::kText, "abc", zedValueAttributes::kErrorMark);
    Init(7, 0, 0, &value);
    uint16_t status = 99;
    // The text differs from the stored abc and the mark still survives, so it is the modified flag
    // that decides and not a comparison of texts. The flags are read before the temporary value is
    // freed at the end of the statement.
    EXPECT_EQ(Convert("abd", status)->GetFlags() & zedValueAttributes::kErrorMark, zedValueAttributes::kErrorMark);
    EXPECT_EQ(status, kedStatusAccepted);
    control.SetModified(1);
    EXPECT_EQ(Convert("abd", status)->GetFlags() & zedValueAttributes::kErrorMark, 0);
}

TEST_F(EditControlTest, AnEmptyTextIsNoValue)
{
    // No value with an accepted status means an empty field, not a failure. The status starts at
    // 99 to prove that the conversion writes it.
    for (uint8_t type : {7, 4, 11, 24}) {
        Init(type, 0);
        uint16_t status = 99;
        EXPECT_EQ(Convert("", status), nullptr);
        EXPECT_EQ(status, kedStatusAccepted);
    }
}

TEST_F(EditControlTest, TheEditorFollowsTheValueType)
{
    // Types 3 and 22 have no text editor at all, so code that uses the active editor must expect
    // null. The dynamic_cast gives null for a null pointer as well, which is why those rows also
    // say false under text.
    struct Case {
        uint8_t type;
        bool text, none;
    } cases[] = {{7, true, false}, {4, false, false}, {11, false, false}, {24, false, false},
                 {3, false, true}, {22, false, true}};
    for (const Case& c : cases) {
        Init(c.type, 0);
        EXPECT_EQ(control.GetActiveEditor() == nullptr, c.none) << int(c.type);
        EXPECT_EQ(dynamic_cast<zedTextStringEditor*>(control.GetActiveEditor()) != nullptr, c.text);
    }
}

// --- the e-file rule ---

TEST_F(EditControlTest, FlagsZeroAndModeOneLetEverythingThrough)
{
    Init(7, 0);
    // With no class and no listed character the rule has nothing to check against, so it lets
    // every character pass instead of refusing them all. The maximum of 0 likewise sets no limit.
    control.SetConstraint(Rule(0, 0, 1));
    for (char c : {'a', '1', ' ', '#'})
        EXPECT_FALSE(Type("", 0, 0, c).IsRejected()) << c;
    EXPECT_FALSE(control.HasMaxLength());
}

TEST_F(EditControlTest, DigitsOnlyRefusesLettersAndConvertsAStoredLetterWithNine)
{
    zpError error(0);
    zccValue value(error, zccValue::kText, "12a4", 0);
    Init(7, 0, 0, &value);
    // The rule is set after Init, so the letter is already in the text. Typing can only keep new
    // letters out; the stored one is found at conversion.
    control.SetConstraint(Rule(0, zefFieldConstraint::kDigits, 1));
    EXPECT_TRUE(Type("12", 2, 2, 'a').IsRejected());
    EXPECT_TRUE(Type("12", 2, 2, '3').IsApplied());
    uint16_t status = 0;
    auto converted = Convert("12a4", status);
    EXPECT_EQ(status, kedStatusBadEfileChars);
    // A text that breaks the rule still yields its value, and the status alone reports the
    // problem.
    EXPECT_NE(converted, nullptr);
    Convert("1234", status);
    EXPECT_EQ(status, kedStatusAccepted);
}

TEST_F(EditControlTest, ModeTwoNeedsOneValidCharacterAndTheMaximumIsStatusTen)
{
    Init(7, 0);
    // In mode 2 the single letter in 12A is enough, while 123 has none and fails.
    control.SetConstraint(Rule(0, zefFieldConstraint::kLetters, 2));
    uint16_t status = 99;
    Convert("12A", status);
    EXPECT_EQ(status, kedStatusAccepted);
    Convert("123", status);
    EXPECT_EQ(status, kedStatusBadEfileChars);
    // This rule checks only the length: four characters against a maximum of 3.
    control.SetConstraint(Rule(3, 0, 1));
    Convert("abcd", status);
    EXPECT_EQ(status, kedStatusEfileTooLong);
}

// A mode-0 record switches the rule off for conversion as for typing.
TEST_F(EditControlTest, ModeZeroConvertsLettersUnderADigitsOnlyRecord)
{
    Init(7, 0);
    control.SetConstraint(Rule(35, zefFieldConstraint::kDigits, 0));
    EXPECT_FALSE(Type("", 0, 0, 'A').IsRejected());
    uint16_t status = 99;
    Convert("ABC", status);
    EXPECT_EQ(status, kedStatusAccepted);
}

TEST(FieldConstraintTest, CharacterAndTextTests)
{
    // Listed characters and classes add up: the dash passes through the list and the blank through
    // its class, while the letter is in neither.
    const zefFieldConstraint listed(0, zpString("-&"), zefFieldConstraint::kBlank, 1);
    EXPECT_TRUE(listed.IsValidChar('-'));
    EXPECT_TRUE(listed.IsValidChar(' '));
    EXPECT_FALSE(listed.IsValidChar('a'));
    // The second argument replaces the record's own mode for this call, and mode 0 lets the letter
    // pass.
    EXPECT_TRUE(listed.IsValidChar('a', 0));
    zpString invalid;
    EXPECT_FALSE(listed.CollectInvalidChars(zpString("a-ab"), invalid));
    // The a occurs twice in the text but is collected once.
    EXPECT_EQ(std::string(invalid.GetText()), "ab");
    // Mode 0 switches the rule off: no length limit, and letters pass a digits-only record.
    const zefFieldConstraint off(35, zpString(), zefFieldConstraint::kDigits, 0);
    EXPECT_TRUE(off.IsLengthValid(zpString(std::string(40, '1'))));
    EXPECT_TRUE(off.IsTextValid(zpString("")));
    EXPECT_TRUE(off.IsTextValid(zpString("ABC")));
    zpString passed;
    EXPECT_TRUE(off.CollectInvalidChars(zpString("ABC"), passed));
    EXPECT_EQ(std::string(passed.GetText()), "");
    const zefFieldConstraint some(2, zpString(), zefFieldConstraint::kDigits, 2);
    // Mode 2 relaxes the test of characters but not the maximum. Below, a1 passes because of its
    // one digit, and nothing needs collecting.
    EXPECT_FALSE(some.IsLengthValid(zpString("123")));
    zpString none;
    EXPECT_TRUE(some.CollectInvalidChars(zpString("a1"), none));
}

// --- check boxes ---

TEST_F(EditControlTest, ACheckBoxStandsForAValue)
{
    zpError error(0);
    zccValue estimated(error, 3, uint32_t(1), zedValueAttributes::kEstimated);
    uint16_t checked = 0;
    zedCheckBox box(&estimated, 3, 0, checked);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(box.IsEstimated());
    zccValue* made = nullptr;
    // MakeValue gives the caller a new value to delete. For an unticked box it must overwrite the
    // pointer with null, because made still points to the deleted value at the second call.
    ASSERT_TRUE(box.MakeValue(true, made).IsOK());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetData(), 1u);
    EXPECT_EQ(made->GetType(), 3);
    EXPECT_EQ(made->GetFlags(), zedValueAttributes::kEstimated);
    delete made;
    ASSERT_TRUE(box.MakeValue(false, made).IsOK());
    EXPECT_EQ(made, nullptr);
    // The loaded value carried this mark already, yet setting it again counts as a change.
    EXPECT_TRUE(box.SetEstimated(true));
    EXPECT_TRUE(box.IsModified());
    // Binding to no value takes back the tick, the modified mark and the flags of the earlier
    // value.
    box.Reset(nullptr, 3, 0, checked);
    EXPECT_EQ(checked, 0);
    EXPECT_FALSE(box.IsModified());
    EXPECT_EQ(box.GetFlags(), 0);
}

}  // namespace
