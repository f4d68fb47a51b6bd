// Formatting values for e-file output, the field limits and the record-id substitutions.
#include "Src/High/SS/EFConv/efUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efRIDSub.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/Edit/efConstr.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pFixPoint.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class EFileValues : public fvtest::TemplateFiles {
protected:
    // Text() builds its values with kDefaultTable, so the table is registered before a test body
    // runs; if that fails, the fatal assertion keeps the body from running.
    void SetUp() override
    {
        fvtest::TemplateFiles::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
    // The amount is value scaled by places decimal digits: 52345 with 2 places stands for 523.45,
    // and 4 with 1 place for 0.4.
    static zccValue Number(uint8_t type, int32_t value, uint16_t places)
    {
        zpError err(0);
        return zccValue(err, type, zpFixPoint(value, places), 0);
    }
    static zccValue Text(uint8_t type, const char* text)
    {
        zpError err(0);
        zccValue value;
        value.Set(err, type, text, 0, zccValue::kDefaultTable);
        return value;
    }
    static std::string Format(const zccValue* value, uint16_t width)
    {
        zpError err(0);
        zpString text;
        efFormatValue(err, text, value, width);
        EXPECT_TRUE(err.IsOK());
        return text.GetText();
    }
    // NAME with limits (ten characters at most: letters, blanks and "&"), FREE without.
    std::unique_ptr<zctForm> LimitsForm()
    {
        // The entry names its field by number: field 1 is NAME, the first in the list. FREE, the
        // second, has no entry, which is what makes it the unlimited field in the tests below.
        return Form(Write("f.tpl", R"(<template><home group="1">
            <fields id="1900"><field id="NAME" kind="7"/><field id="FREE" kind="7"/></fields>
            <strings id="2190"><s>&amp;</s></strings>
            <efileLimits id="2180"><entry field="1" maxLength="10" classes="5" chars="0" mode="1"/></efileLimits>
          </home></template>)"),
                    {1});
    }
};

// The width is a minimum, filled with zeros on the left. Type 14 spends one place of it on a sign
// at the end, so -123 in 7 places is six digits and a minus, and a positive amount ends in a
// blank; type 10 has no sign place. With width 0 the positive amount drops the blank too. Width 2
// is too small for 123-, and nothing is cut.
TEST_F(EFileValues, FixedWidthText)
{
    const zccValue minus = Number(14, -123, 0), plus = Number(14, 123, 0), plain = Number(10, 123, 0);
    const zccValue check = Number(3, 1, 0);
    // The CR and LF go without a blank in their place, so the two lines join as LINE ONELINE TWO,
    // in capitals.
    const zccValue broken = Text(7, "line one\r\nline two");
    const zccValue ssn = Text(8, "123-45 6789");
    // 25 with one place is 2.5. It is rounded up to 3 before the padding, so width 3 gives one
    // zero, the digit and the sign blank.
    const zccValue rounded = Number(14, 25, 1);
    struct {
        const zccValue* value;
        uint16_t width;
        const char* text;
    } cases[] = {
        {&minus, 7, "000123-"}, {&plus, 7, "000123 "},  {&plain, 7, "0000123"},
        {&check, 0, "X"},       {nullptr, 5, "     "},  {&broken, 0, "LINE ONELINE TWO"},
        {&ssn, 0, "123456789"}, {&plus, 0, "123"},     {&minus, 2, "123-"},
        {&rounded, 3, "03 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, c.width), c.text) << c.text;
}

TEST_F(EFileValues, ZeroAmounts)
{
    zpError err(0);
    const zccValue small = Number(14, 4, 1), half = Number(14, 5, 1), text = Text(7, "0");
    EXPECT_EQ(efIsZeroAmount(err, &small), 1);
    EXPECT_EQ(efIsZeroAmount(err, &half), 0);
    EXPECT_EQ(efIsZeroAmount(err, &text), 0);
    EXPECT_EQ(efIsZeroAmount(err, nullptr), 0);
    // The same value answered 1 above. With error 5 already set the answer is 0, so a 0 says
    // nothing about the amount until the error has been checked.
    zpError held(5);
    EXPECT_EQ(efIsZeroAmount(held, &small), 0);
}

// The last argument picks the bracket round the label: 0 gives [B1], 1 gives {B1}. Five calls
// leave two entries, from the first and the last; a zero amount, an empty text and a null label
// add nothing, not even a tag. 523.45 goes out as 523.
TEST_F(EFileValues, TaggedFields)
{
    zpError err(0);
    zefOFStream out(err);
    const zccValue label = Text(7, "B1"), wages = Number(14, 52345, 2), zero = Number(14, 4, 1), empty = Text(7, "");
    efWriteTaggedValue(err, out, &label, &wages, 0);
    efWriteTaggedValue(err, out, &label, &zero, 0);  // a zero amount: nothing
    efWriteTaggedValue(err, out, &label, &empty, 1);
    efWriteTaggedValue(err, out, nullptr, &wages, 0);
    efWriteTaggedValue(err, out, &label, &wages, 1);
    EXPECT_TRUE(err.IsOK());
    std::unique_ptr<zosExpandableBuffer> buffer(out.DetachMemoryBuffer());
    ASSERT_TRUE(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength()), "[B1]523{B1}523");
}

TEST_F(EFileValues, FieldLimitsCleanTheText)
{
    auto form = LimitsForm();
    zpError err(0);
    // The #, the comma and the full stop go, the blanks at the ends go and a run of blanks becomes
    // one, which leaves Smith & Jones Jr. The cut to ten characters comes last and gives Smith &
    // Jo; cutting the raw text first would leave just Smith &.
    zccValue name = Text(7, "  Smith #&  Jones, Jr. ");
    efApplyFieldLimits(err, form.get(), zctFormID("NAME"), &name);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zpString text;
    name.GetString(err, text);
    EXPECT_STREQ(text.GetText(), "Smith & Jo");
    zccValue free = Text(7, "caf\xE9 ok");
    efApplyFieldLimits(err, form.get(), zctFormID("FREE"), &free);
    free.GetString(err, text);
    EXPECT_STREQ(text.GetText(), "caf ok");
    zccValue amount = Number(11, 100, 2);
    efApplyFieldLimits(err, form.get(), zctFormID("NAME"), &amount);
    EXPECT_TRUE(err.IsOK());
}

// A form without the limits attribute has no limits for any field: the text
// only loses its characters from 128 up.
TEST_F(EFileValues, FormWithoutLimitsCleansAsAFieldWithout)
{
    auto form = Form(Write("n.tpl", R"(<template><home group="1">
            <fields id="1900"><field id="NAME" kind="7"/></fields></home></template>)"),
                     {1});
    zpError err(0);
    // 0xE9 is 233 and goes, while # at 35 stays. The blank after the hex escape also ends it; a
    // hex digit there would be read as part of the escape.
    zccValue name = Text(7, "caf\xE9 #1");
    efApplyFieldLimits(err, form.get(), zctFormID("NAME"), &name);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zpString text;
    name.GetString(err, text);
    EXPECT_STREQ(text.GetText(), "caf #1");
}

// The limits loaded once and used on many values clean each as a lookup per value does.
TEST_F(EFileValues, FieldLimitsLoadedOnceCleanAsEachLookupDoes)
{
    auto form = LimitsForm();
    // NOSUCH is not a field of the form. Loading its limits still succeeds with found at 0, so an
    // unknown field is cleaned like one without an entry.
    const char* const fields[] = {"NAME", "FREE", "NOSUCH"};
    const char* const texts[] = {"  Smith #&  Jones, Jr. ", "caf\xE9 ok", "", "exactly10!", "a\tb  c", "Pat"};
    for (const char* field : fields) {
        zefFieldConstraint limits;
        uint16_t found = 9;
        ASSERT_TRUE(efLoadFieldLimits(form.get(), zctFormID(field), limits, found).IsOK()) << field;
        EXPECT_EQ(found, std::string(field) == "NAME" ? 1 : 0) << field;
        for (const char* text : texts) {
            zpError err(0), loadedErr(0);
            zccValue each = Text(7, text), loaded = Text(7, text);
            efApplyFieldLimits(err, form.get(), zctFormID(field), &each);
            efApplyLoadedFieldLimits(loadedErr, limits, found, &loaded);
            ASSERT_TRUE(err.IsOK() && loadedErr.IsOK()) << field << " " << text;
            zpString a, b;
            each.GetString(err, a);
            loaded.GetString(err, b);
            EXPECT_STREQ(a.GetText(), b.GetText()) << field << " " << text;
        }
        zccValue amount = Number(11, 100, 2);
        zpError err(0);
        efApplyLoadedFieldLimits(err, limits, found, &amount);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(amount.GetType(), 11);
    }
}

// Texts the limits keep as they are, and texts just past each rule: the
// cleaned text for NAME (limits) and FREE (none).
TEST_F(EFileValues, FieldLimitsKeepOrCleanEachText)
{
    auto form = LimitsForm();
    struct {
        const char* field;
        const char* text;
        const char* cleaned;
    } cases[] = {
        {"NAME", "Pat", "Pat"},
        {"NAME", "Pat Smith", "Pat Smith"},
        {"NAME", "SmithJones", "SmithJones"},
        {"NAME", "Smith&Jones", "Smith&Jone"},
        {"NAME", "Pat  Smith", "Pat Smith"},
        {"NAME", " Pat", "Pat"},
        {"NAME", "Pat ", "Pat"},
        {"NAME", "Pat\tSmith", "PatSmith"},
        {"NAME", "Pat1", "Pat"},
        {"NAME", "caf\xE9", "caf"},
        {"NAME", "", ""},
        {"FREE", "a\tb  c", "a\tb  c"},
        {"FREE", " lead  ", " lead  "},
        {"FREE", "caf\xE9 ok", "caf ok"},
        {"FREE", "12,345.00", "12,345.00"},
    };
    for (const auto& c : cases) {
        zefFieldConstraint limits;
        uint16_t found = 0;
        ASSERT_TRUE(efLoadFieldLimits(form.get(), zctFormID(c.field), limits, found).IsOK());
        zpError err(0);
        zccValue value = Text(7, c.text);
        // A field value the limits keep is read where it is stored: it must be what the clean-up leaves.
        const bool keeps = efFieldLimitsKeep(limits, found, value);
        zefLimitsVerdicts verdicts;
        verdicts.Load(limits, found);
        EXPECT_EQ(verdicts.Keep(value), keeps) << c.field << " " << c.text;
        const uint32_t data = value.GetData();
        efApplyLoadedFieldLimits(err, limits, found, &value);
        ASSERT_TRUE(err.IsOK()) << c.field << " " << c.text;
        zpString text;
        value.GetString(err, text);
        EXPECT_STREQ(text.GetText(), c.cleaned) << c.field << " " << c.text;
        EXPECT_EQ(value.GetType(), 7);
        // The check runs one way: a kept text must equal its cleaned form and still have the same
        // data. Refusing a text that was clean already would pass here, so the checks after the
        // loop fix the answer for one kept text, one refused text and an amount.
        if (keeps) {
            EXPECT_STREQ(c.text, c.cleaned) << c.field;
            EXPECT_EQ(value.GetData(), data) << c.field << " " << c.text;
        }
    }
    zefFieldConstraint limits;
    uint16_t found = 0;
    ASSERT_TRUE(efLoadFieldLimits(form.get(), zctFormID("NAME"), limits, found).IsOK());
    EXPECT_TRUE(efFieldLimitsKeep(limits, found, Text(7, "Pat Smith")));
    EXPECT_FALSE(efFieldLimitsKeep(limits, found, Text(7, "Pat  Smith")));
    EXPECT_FALSE(efFieldLimitsKeep(limits, found, Number(11, 100, 2)));
}

// The verdicts made once per field answer as the limits do for every character in
// every place of a text, and for a blank next to another or at either end.
TEST_F(EFileValues, LimitsVerdictsAnswerAsTheLimits)
{
    auto form = LimitsForm();
    for (const char* field : {"NAME", "FREE"}) {
        zefFieldConstraint limits;
        uint16_t found = 0;
        ASSERT_TRUE(efLoadFieldLimits(form.get(), zctFormID(field), limits, found).IsOK());
        zefLimitsVerdicts verdicts;
        verdicts.Load(limits, found);
        // For NAME, abcdefghij has the ten characters allowed and abcdefghijk one more. The loop
        // below compares the two functions with each other and does not say which answer is right.
        std::vector<std::string> texts = {"a b", "a  b", " ab", "ab ", "abcdefghij", "abcdefghijk", "\t", " "};
        // Starts at 1 because a NUL would end the c_str() text. The frames put the character in
        // the middle, first, last and alone, which adds 1020 texts of at most three characters, so
        // the ten-character limit plays no part in them.
        for (int c = 1; c < 256; ++c)
            for (const char* frame : {"x_y", "_y", "x_", "_"}) {
                std::string text = frame;
                text[text.find('_')] = char(c);
                texts.push_back(text);
            }
        for (const std::string& text : texts) {
            const zccValue value = Text(7, text.c_str());
            EXPECT_EQ(verdicts.Keep(value), efFieldLimitsKeep(limits, found, value)) << field << " [" << text << "]";
        }
    }
}

// A code operand's eight bytes give the id their text gives: every byte value in
// every place, and a NUL or a blank at every place with more after it.
TEST(EFileFormIDs, EightCodeBytesMatchTheirText)
{
    auto check = [](const char (&bytes)[8]) {
        // Nine zeroed bytes: the copy fills eight, and the ninth stays as the terminator that
        // zctFormID(text) needs. With a NUL among the eight the text ends there, so bytes behind
        // it must not change the fast id either.
        char text[9] = {};
        std::memcpy(text, bytes, 8);
        const zctFormID fast = efFormIDOf8(bytes);
        ASSERT_EQ(std::string(fast.GetChars(), 8), std::string(zctFormID(text).GetChars(), 8))
            << std::string(bytes, 8);
    };
    for (int place = 0; place < 8; ++place) {
        for (int c = 0; c < 256; ++c) {
            // Codes 96, 123, 64 and 91 in this array lie directly beside a to z and A to Z, where
            // a change of case that reaches one code too far would show.
            char bytes[8] = {'a', 'Z', '`', '{', '@', '[', 'z', 'A'};
            bytes[place] = char(c);
            check(bytes);
        }
        // Rebuilt for each place, so one place at a time holds the NUL and then the blank. At
        // place 0 the NUL gives an empty text with seven bytes behind it.
        char tail[8] = {'w', '2', '\xFA', 'q', 'y', '~', 'm', 'e'};
        tail[place] = 0;
        check(tail);
        tail[place] = ' ';
        check(tail);
    }
    const char empty[8] = {};
    check(empty);
}

TEST_F(EFileValues, RecordIdSubstitutions)
{
    auto set = FormSet(Write("r.tpl", R"(<template><home group="1">
        <efRecords id="3503"><proc number="1" name="RA"/><proc number="2" name="RE"/></efRecords></home></template>)"),
                       {1});
    zefRecordIDSubstitutions subs(set.get());
    zpError err(0);
    subs.Add(err, Text(7, "re"), Text(7, "RX"));
    subs.Add(err, Text(7, "RE"), Text(7, "RY"));
    ASSERT_TRUE(err.IsOK());
    zpString out;
    EXPECT_EQ(subs.Find(err, 2, out), 1);
    EXPECT_STREQ(out.GetText(), "RX");  // the first pair for the procedure
    EXPECT_EQ(subs.Find(err, 1, out), 0);
    subs.Suspend();
    EXPECT_EQ(subs.Find(err, 2, out), 0);
    subs.Resume();

    // A pair whose name matches no procedure spoils the search for the others: procedure 2 still
    // has its pairs, yet Find answers 0 with error 11652.
    subs.Add(err, Text(7, "NOSUCH"), Text(7, "Z"));
    EXPECT_EQ(subs.Find(err, 2, out), 0);
    EXPECT_EQ(err.GetCode(), 11652);
    // The error is reset so that the second 11652 must come from this Find and not from the calls
    // before it.
    err = zpError(0);
    EXPECT_EQ(subs.Find(err, 2, out), 0);
    EXPECT_EQ(err.GetCode(), 11652);  // still unresolved: tried again
    subs.Clear();
    err = zpError(0);
    EXPECT_EQ(subs.Find(err, 2, out), 0);
    EXPECT_TRUE(err.IsOK());
    zefRecordIDSubstitutions none;
    EXPECT_EQ(none.Find(err, 2, out), 0);

    std::vector<uint16_t> ids;
    // The list owns these values through plain pointers. efDeleteValueList frees them and empties
    // the list, so the pointers must not be used afterwards.
    std::vector<zccValue*> names{new zccValue(Text(7, "RA")), new zccValue(Text(7, "ra"))};
    efBuildRecordIdList(err, set.get(), names, ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], 1);
    efDeleteValueList(names);
    EXPECT_TRUE(names.empty());
}

}  // namespace
