// The masked string editor: dates, SSNs, EINs, ZIP codes and years as a user types them.
#include "Src/High/SS/Edit/edMskStr.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/Edit/typist.h"

namespace {

using edittest::Typist;

// Types into fields through Typist and checks three things: the text shown, the caret in end, and
// signals, the count of refused input. That count runs on over the life of a field, so a test with
// several steps checks the running total or takes a new field.
class MaskedEditorTest : public ::testing::Test {
protected:
    // The year source is static and shared by all editors, so a test that fixes the year must not
    // leave it in place for the next one.
    void TearDown() override { zedMaskedStringEditor::SetCurrentYearSource({}); }
};

TEST_F(MaskedEditorTest, TypingADate)
{
    // The caret has to end behind the last character even when the mask adds some: the eight keys
    // of 1/5/2016 become ten characters, with the caret at 10. A typed separator that matches the
    // mask is not doubled.
    struct Case {
        const char* keys;
        const char* shown;
        uint16_t caret;
    } cases[] = {
        {"1/", "01/", 3},              // an early separator pads the month
        {"1231", "12/31", 5},          // the separator goes in before the third digit
        {"1/5/2016", "01/05/2016", 10},
        {"12312016", "12/31/2016", 10},
        {"12/31/2016", "12/31/2016", 10},
    };
    for (const Case& c : cases) {
        Typist field(zccValue::kDate, 0);
        field.Type(c.keys);
        EXPECT_EQ(field.text, c.shown) << c.keys;
        EXPECT_EQ(field.end, c.caret) << c.keys;
        EXPECT_EQ(field.signals, 0) << c.keys;
    }
}

TEST_F(MaskedEditorTest, InsideAFullDate)
{
    Typist insert(zccValue::kDate, 3);
    // All eight digits are present, so one more has no place to go. The key is refused with one
    // signal, and no digit is pushed off the end.
    insert.Set("12/31/2016").Caret(4).Type("5");
    EXPECT_EQ(insert.text, "12/31/2016");
    EXPECT_EQ(insert.signals, 1);

    Typist over(zccValue::kDate, 3, 0, true);
    // Caret 4 stands before the 1 of 31. Overtyping replaces that digit and adds none, so it also
    // works in a full field.
    over.Set("12/31/2016").Caret(4).Type("0");
    EXPECT_EQ(over.text, "12/30/2016");
    EXPECT_EQ(over.end, 5);
    EXPECT_EQ(over.signals, 0);
}

TEST_F(MaskedEditorTest, ASeparatorJumpsToTheNextField)
{
    Typist field(zccValue::kDate, 3);
    // The caret stands right before the existing separator, so the key steps over it from 2 to 3
    // and changes nothing in the text.
    field.Set("12/31").Caret(2).Type("/");
    EXPECT_EQ(field.text, "12/31");
    EXPECT_EQ(field.end, 3);
    EXPECT_EQ(field.signals, 0);

    field.Caret(4).Type("/");  // no separator after the caret
    EXPECT_EQ(field.text, "12/31");
    EXPECT_EQ(field.signals, 1);
}

TEST_F(MaskedEditorTest, DeletingThroughTheMask)
{
    Typist field(zccValue::kDate, 3);
    // Only the caret moves, from 3 to 2. A second Backspace would then start from behind the
    // month's last digit.
    field.Set("12/31").Caret(3).Backspace();  // the mask puts the separator back
    EXPECT_EQ(field.text, "12/31");
    EXPECT_EQ(field.end, 2);
    EXPECT_EQ(field.signals, 0);

    // Without its first digit, 12312016 becomes 2312016. Filled into the mask again it reads 23,
    // 12 and 016, so the year is one digit short and the month is not a valid one; editing does
    // not check that.
    field.Set("12/31/2016").Caret(0).Delete();  // later digits move up through the mask
    EXPECT_EQ(field.text, "23/12/016");

    field.Set("12/31").Caret(2);
    EXPECT_EQ(field.Key(2).GetCode(), 4);
}

TEST_F(MaskedEditorTest, SsnPastes)
{
    // Nine plain digits take the mask under both formats. The difference shows with spaces: format
    // 3 drops them and masks the digits, while format 0 allows free text and leaves the paste
    // alone.
    struct Case {
        uint8_t format;
        const char* pasted;
        const char* shown;
        bool signalled;
    } cases[] = {
        {0, "123456789", "123-45-6789", false},
        {3, "123456789", "123-45-6789", false},
        {3, "123 45 6789", "123-45-6789", true},
        {0, "123 45 6789", "123 45 6789", false},  // free text, kept as it came
        {3, "123-45-6789", "123-45-6789", false},
    };
    for (const Case& c : cases) {
        Typist field(zccValue::kSSN, c.format);
        field.Paste(c.pasted);
        EXPECT_EQ(field.text, c.shown) << int(c.format) << " " << c.pasted;
        // One signal covers the whole paste: "123 45 6789" loses two spaces but signals once.
        EXPECT_EQ(field.signals == 1, c.signalled) << int(c.format) << " " << c.pasted;
    }
}

TEST_F(MaskedEditorTest, SsnFreeTextAndItsLimit)
{
    Typist free(zccValue::kSSN, 0);
    // This text is exactly eleven characters long, the same as 123-45-6789 with its dashes, so it
    // just fits and the next key is refused.
    free.Type("applied for");
    EXPECT_EQ(free.text, "applied for");
    EXPECT_EQ(free.signals, 0);
    free.Type("x");  // eleven characters is the field's limit
    EXPECT_EQ(free.text, "applied for");
    EXPECT_EQ(free.signals, 1);
    std::unique_ptr<zccValue> value;
    // Free text that is not a number still converts with status 0 and gives a value to store.
    EXPECT_EQ(free.Convert(&value), 0);
    EXPECT_NE(value, nullptr);

    Typist strict(zccValue::kSSN, 3);
    strict.Type("a");
    EXPECT_EQ(strict.text, "");
    EXPECT_EQ(strict.signals, 1);
}

TEST_F(MaskedEditorTest, Conversions)
{
    // A status other than 0 does not by itself mean that there is no value. Incomplete numbers (5,
    // 7 and 8) still give one, while the impossible date 02/30/2016 (6) and the year 1700 (12)
    // give none, so a caller has to look at both results. The short SSN gives 7 or 5 depending on
    // whether the format allows free text.
    struct Case {
        uint8_t type, format;
        const char* text;
        uint16_t status;
        bool value;
    } cases[] = {
        {zccValue::kSSN, 0, "123-45-678", 7, true},   // eight digits, free text allowed
        {zccValue::kSSN, 3, "123-45-678", 5, true},   // eight digits, shorter than the mask
        {zccValue::kSSN, 3, "123-45-6789", 0, true},
        {zccValue::kEIN, 3, "12-3456", 8, true},
        {zccValue::kEIN, 3, "12-3456789", 0, true},
        {zccValue::kMaskedNumeric, 1, "12345", 5, true},
        {zccValue::kMaskedNumeric, 1, "12345-6789", 0, true},
        {zccValue::kMaskedNumeric, 3, "1700", 12, false},
        {zccValue::kMaskedNumeric, 3, "2016", 0, true},
        {zccValue::kDate, 0, "Various", 0, true},
        {zccValue::kDate, 3, "02/30/2016", 6, false},
        {zccValue::kDate, 3, "12/31/2016", 0, true},
        {zccValue::kDate, 3, "", 0, false},
    };
    for (const Case& c : cases) {
        Typist field(c.type, c.format);
        std::unique_ptr<zccValue> value;
        EXPECT_EQ(field.Set(c.text).Convert(&value), c.status) << int(c.type) << "/" << int(c.format) << " " << c.text;
        EXPECT_EQ(value != nullptr, c.value) << int(c.type) << "/" << int(c.format) << " " << c.text;
    }
}

TEST_F(MaskedEditorTest, ADateTheTemplateCannotReadIsAnError)
{
    // The value parser takes the word; this format allows no free text.
    Typist field(zccValue::kDate, 3);
    std::unique_ptr<zccValue> value;
    zpError error(0);
    // Under format 0 the same word converts with status 0 and a value. Here the failure is
    // reported through the error object, which is why one is passed in.
    field.Set("Various").Convert(&value, &error);
    EXPECT_EQ(error.GetCode(), 1);
    EXPECT_EQ(value, nullptr);
}

TEST_F(MaskedEditorTest, VariousIsTypedWithOneKey)
{
    Typist field(zccValue::kDate, 0);
    // The whole date is selected, so the key replaces it, and the single letter is completed to
    // the full word.
    field.Set("12/31/2016").Select(0, 10).Type("V");
    EXPECT_EQ(field.text, "Various");
    std::unique_ptr<zccValue> value;
    EXPECT_EQ(field.Convert(&value), 0);
    EXPECT_NE(value, nullptr);

    // Format 3 allows no free text, so the letter is not completed and the field stays empty.
    Typist strict(zccValue::kDate, 3);
    strict.Type("v");
    EXPECT_EQ(strict.text, "");
}

TEST_F(MaskedEditorTest, DateLimits)
{
    // The field comes before the two limits because creating a Typist registers the value table,
    // and the limits are parsed from text right after it.
    Typist field(zccValue::kDate, 0);
    zpError error(0);
    const zccValue low(error, zccValue::kDate, "01/01/2017", 0);
    const zccValue high(error, zccValue::kDate, "12/31/2017", 0);
    ASSERT_TRUE(error.IsOK());
    ASSERT_TRUE(field.control.SetLimits(low, high).IsOK());
    // Both limits belong to the allowed range: the first and the last day of 2017 give 0, the day
    // before gives 3 and the day after gives 4. The value comes back in all four cases, so it is
    // for the caller to act on the status.
    struct Case {
        const char* text;
        uint16_t status;
    } cases[] = {{"12/31/2016", 3}, {"01/01/2017", 0}, {"12/31/2017", 0}, {"01/01/2018", 4}};
    for (const Case& c : cases) {
        std::unique_ptr<zccValue> value;
        EXPECT_EQ(field.Set(c.text).Convert(&value), c.status) << c.text;
        EXPECT_NE(value, nullptr) << c.text;
    }
}

TEST_F(MaskedEditorTest, TwoDigitYearsTurnAtNextYear)
{
    // A fixed year keeps the results from changing with the clock. With 2026, two digits may reach
    // up to next year: 27 becomes 2027, but 28 would lie further ahead and becomes 1928.
    zedMaskedStringEditor::SetCurrentYearSource([] { return uint16_t(2026); });
    struct Case {
        const char* typed;
        const char* year;
    } cases[] = {{"17", "2017"}, {"26", "2026"}, {"27", "2027"}, {"28", "1928"}, {"35", "1935"}, {"0", "2000"}};
    for (const Case& c : cases) {
        Typist field(zccValue::kMaskedNumeric, 3);
        std::unique_ptr<zccValue> value;
        // Shorter than the mask, so incomplete; the caller stores it all the same.
        ASSERT_EQ(field.Set(c.typed).Convert(&value), 5) << c.typed;
        ASSERT_NE(value, nullptr);
        zpString shown;
        zpError error(0);
        value->Format(error, shown, 1, 3);
        EXPECT_STREQ(shown.GetText(), c.year) << c.typed;
    }
    zedMaskedStringEditor::SetCurrentYearSource([] { return uint16_t(2099); });
    // In 2099 next year is 2100, so 99 stays in the current century. The 0 below still becomes
    // 2000 and not 2100: the century does not roll forward.
    EXPECT_EQ(zedMaskedStringEditor::ExpandTwoDigitYear(99), 2099);
    EXPECT_EQ(zedMaskedStringEditor::ExpandTwoDigitYear(0), 2000);
}

TEST_F(MaskedEditorTest, TelephoneAndZipMasks)
{
    Typist phone(zccValue::kMaskedNumeric, 2);
    // Ten digits become fourteen characters. The mask supplies the opening bracket before the
    // first digit as well as the bracket, space and dash between the groups.
    phone.Paste("5551234567");
    EXPECT_EQ(phone.text, "(555) 123-4567");
    Typist zip(zccValue::kMaskedNumeric, 1);
    zip.Type("123456789");
    EXPECT_EQ(zip.text, "12345-6789");
    zip.Type("1");  // full
    EXPECT_EQ(zip.text, "12345-6789");
    EXPECT_EQ(zip.signals, 1);
}

TEST_F(MaskedEditorTest, TheMaskTable)
{
    // The format picks the pattern and whether free text is allowed; the kind follows the type.
    // Date formats 13 and 14 share one pattern and differ just in free text, and an SSN without
    // dashes is still kind 2.
    struct Case {
        uint8_t type, format;
        const char* mask;
        bool freeText;
        uint16_t kind;
    } cases[] = {
        {zccValue::kDate, 14, "MM/DD/YYYY", false, 1}, {zccValue::kDate, 13, "MM/DD/YYYY", true, 1},
        {zccValue::kDate, 10, "DD-MM-YYYY", true, 1},  {5, 4, "DD.MM", false, 1},
        {zccValue::kMonth, 12, "MM-YYYY", false, 1},   {zccValue::kSSN, 5, "#########", false, 2},
        {zccValue::kEIN, 1, "##/#######", true, 3},    {zccValue::kMaskedNumeric, 5, "(###) #######", false, 0},
    };
    for (const Case& c : cases) {
        Typist field(c.type, c.format);
        // The control hands out its active editor through a base class. The cast gives null for
        // another kind of editor, and the check stops the test before that null is used.
        auto* editor = dynamic_cast<zedMaskedStringEditor*>(field.control.GetActiveEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->GetMask().GetText(), c.mask) << int(c.type) << "/" << int(c.format);
        EXPECT_EQ(editor->IsFreeTextAllowed(), c.freeText) << int(c.type) << "/" << int(c.format);
        EXPECT_EQ(editor->GetMaskKind(), c.kind) << int(c.type) << "/" << int(c.format);
    }
}

TEST_F(MaskedEditorTest, AMaskOfFortyIsRefused)
{
    zedMaskStyle style;
    // Forty placeholders are more than the mask code accepts. The call has to refuse before it
    // touches anything: it returns 0 with error 4, and the text keeps its three digits.
    const std::string mask(40, '#');
    style.mask = mask.c_str();
    style.tooLongLine = 1006;
    zpString text("123");
    uint16_t caret = 0;
    uint16_t invalid = 0;
    zpError error(0);
    EXPECT_EQ(zedApplyMask(error, style, text, caret, 0, invalid), 0);
    EXPECT_EQ(error.GetCode(), 4);
    EXPECT_STREQ(text.GetText(), "123");
}

TEST_F(MaskedEditorTest, AStoredSsnShowsThroughTheMask)
{
    Typist field(zccValue::kSSN, 3);  // registers the value table first
    zpError error(0);
    const zccValue ssn(error, zccValue::kSSN, "123456789", 0);
    ASSERT_TRUE(error.IsOK());
    // The value was made from nine bare digits; the dashes come from the mask when the value is
    // shown.
    EXPECT_EQ(field.Show(&ssn), "123-45-6789");
}

}  // namespace
