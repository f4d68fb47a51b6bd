// The wrapper text form: fields joined by "|" and cut to their limits,
// records closed by "[]\r\n", form values as wrapper text, and form fields
// read by form id and field id.
#include "Src/High/SS/EFiling/efWrpFmt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// The formatter writes straight into the text it was given, so the result can be read without a
// closing call. A case without EndRecord therefore gets no "[]\r\n".
std::string Record(const std::function<void(zefWrapperDataFormatter&)>& build)
{
    zpString text;
    zefWrapperDataFormatter formatter(&text);
    build(formatter);
    return std::string(text.GetText(), text.GetLength());
}

TEST(WrapperDataFormatter, FieldsSeparatorsLimitsAndTheRecordEnd)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case {
        const char* what;
        std::function<void(zefWrapperDataFormatter&)> build;
        std::string expected;
    };
    // The table fixes how the separator behaves. The bar belongs to the field being added, so a
    // field cut to nothing after "x" still gives "x|", and 26 letters under a limit of 20 end at
    // "T".
    const Case cases[] = {
        {"texts and a number",
         [](zefWrapperDataFormatter& f) {
             f.AddField("200");
             f.AddField(zpString("6"));
             f.AddField("20");
             f.AddField(uint32_t(1));
             f.EndRecord();
         },
         std::string("200|6|20|1[]\r\n")},
        {"cut to the limit", [&](zefWrapperDataFormatter& f) { f.AddField(letters.c_str(), 20); }, letters.substr(0, 20)},
        {"limit 0 after a field",
         [&](zefWrapperDataFormatter& f) {
             f.AddField("x");
             f.AddField(letters.c_str(), 0);
         },
         "x|"},
        {"an empty first field is lost",
         [](zefWrapperDataFormatter& f) {
             f.AddField("");
             f.AddField("1");
         },
         "1"},
        {"one empty leading field is lost",
         [](zefWrapperDataFormatter& f) {
             // A single empty field at the start leaves no trace, so "1" becomes the first field.
             // A caller that needs a leading blank field cannot rely on one call.
             f.AddEmptyField();
             f.AddField("1");
         },
         "1"},
        {"two empty leading fields",
         [](zefWrapperDataFormatter& f) {
             // Two empty fields at the start do keep both bars, unlike one. Changing either case
             // would move the columns of records that begin with blanks.
             f.AddEmptyField();
             f.AddEmptyField();
             f.AddField("1");
         },
         "||1"},
        {"a widened 16-bit -1", [](zefWrapperDataFormatter& f) { f.AddField(uint32_t(int32_t(int16_t(-1)))); },
         "4294967295"},
        {"signed and character",
         [](zefWrapperDataFormatter& f) {
             f.AddField(int32_t(-12));
             f.AddField('Y');
             // A zero character counts as an empty field: its bar is written and nothing follows
             // it.
             f.AddField('\0');
         },
         "-12|Y|"},
        // A bar, carriage return or line feed inside a field becomes a blank.
        {"separators inside a field",
         [](zefWrapperDataFormatter& f) {
             f.AddField("Smith|Jones");
             // Each character is replaced on its own, so the carriage return and line feed leave
             // two blanks. Without this, a text could end a field or a record early.
             f.AddField("12 Main St\r\nApt 4");
         },
         "Smith Jones|12 Main St  Apt 4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Record(c.build), c.expected) << c.what;
}

// A null target is allowed at construction; each of these calls then reports code 11 instead of
// writing through the pointer.
TEST(WrapperDataFormatter, WithoutATargetEveryOperationIsError11)
{
    zefWrapperDataFormatter formatter(nullptr);
    EXPECT_EQ(formatter.AddField("1").GetCode(), 11);
    EXPECT_EQ(formatter.AddField(uint32_t(1)).GetCode(), 11);
    EXPECT_EQ(formatter.AddEmptyField().GetCode(), 11);
    EXPECT_EQ(formatter.EndRecord().GetCode(), 11);
}

// A form set "W" with a form "F": BOX a check box, DT a date, NUM a number, TX text.
class WrapperFieldText : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        const std::string fields = R"(<fields id="1900"><field id="BOX" kind="3"/><field id="DT" kind="4"/>
                                      <field id="NUM" kind="10"/><field id="TX" kind="7"/></fields>)";
        // Both forms have the same four fields and differ in their copyType, so a lookup that
        // fails on "G" but works on "F" comes from the copies and not from the fields.
        Write("w.tpl", fvtest::Template(fvtest::HeaderHome(1, "W", 1, "", "flags=\"65536\"") +
                                        fvtest::FormHome(2, "F", "W", 1, 1, fields, "copyType=\"1\"") +
                                        fvtest::FormHome(3, "G", "W", 2, 1, fields, "copyType=\"2\"")));
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // The template set "W" has to be loaded by OpenEntity first, since the form set is built
        // from the one found in the entity's list.
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("W"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // A failed ASSERT in here returns from this helper alone; the test that called it carries on
    // with the value not set.
    void Put(const char* form, const char* field, const char* text, uint16_t copy = 0)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldTextForCopy(err, zctFormID(form), copy, zctFormID(field), zpString(text), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    std::string Read(const char* form, const char* field, uint8_t compact = 0, Error_t_t* code = nullptr)
    {
        // The text starts as "stale", so an expected empty result proves that the lookup cleared
        // it. Without a code pointer success is required; with one, the caller judges the code.
        zpString out("stale");
        const zpError result = zefWrapperFieldAccess::GetFieldText(mSet, zctFormID(form), zctFormID(field), out, compact);
        if (code != nullptr)
            *code = result.GetCode();
        else
            EXPECT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
        return out.GetText();
    }
    // The value of a field, formatted with maximum and compact into out.
    zpError Format(const char* field, uint16_t maximum, uint8_t compact, zpString& out)
    {
        zpError err(0);
        auto* form = dynamic_cast<zccForm*>(mSet->FindForm(zctFormID("F").GetChars(), 0));
        if (form == nullptr)
            return zpError(501);
        // The guard stays in scope until the return, so the form is locked both while the value is
        // fetched and while it is formatted.
        zccFormLockGuard lock(*form);
        zccFormValue* value = form->GetFieldValue(err, zctFormID(field), 0, false);
        return zefWrapperDataFormatter::FormatValue(form, value, maximum, out, compact);
    }

    zccValueFormSet* mSet = nullptr;
};

TEST_F(WrapperFieldText, ValuesByTheirType)
{
    Put("F", "BOX", "1");
    Put("F", "DT", "03/09/2026");
    Put("F", "NUM", "1234");
    Put("F", "TX", "Harbor Lane");
    EXPECT_EQ(Read("F", "BOX"), "1");
    // Compact form turns 03/09/2026 into year, month and day without separators. The plain form is
    // merely required to differ, so its exact layout is not fixed here.
    EXPECT_EQ(Read("F", "DT", 1), "20260309");
    EXPECT_NE(Read("F", "DT", 0), "20260309");
    EXPECT_EQ(Read("F", "TX"), "Harbor Lane");
    zpString out;
    // The maximum counts characters of the finished text: 2 leaves "Ha" of "Harbor Lane", and 0
    // leaves nothing rather than meaning no limit.
    ASSERT_TRUE(Format("TX", 2, 0, out).IsOK());
    EXPECT_STREQ(out.GetText(), "Ha");
    ASSERT_TRUE(Format("NUM", 0, 0, out).IsOK());
    EXPECT_STREQ(out.GetText(), "");
    // No form value: the text stays as it was.
    zpString kept("kept");
    EXPECT_TRUE(zefWrapperDataFormatter::FormatValue(nullptr, nullptr, 10, kept, 0).IsOK());
    EXPECT_STREQ(kept.GetText(), "kept");
}

TEST_F(WrapperFieldText, MissingValuesFormsAndFields)
{
    Put("F", "TX", "x");
    // Form "G" gets a value in copy 1 alone. The lookup takes no copy number and does not fall
    // back to that copy, so the read below reports 501 with an empty text.
    Put("G", "TX", "only copy 1", 1);
    Error_t_t code = 0;
    // Blank ids: nothing is looked up, not even the form.
    EXPECT_EQ(Read("NOFORM", "", 0, &code), "");
    EXPECT_EQ(code, 0);
    // A check box without a value reads "0", a text field without one "".
    EXPECT_EQ(Read("F", "BOX"), "0");
    EXPECT_EQ(Read("F", "DT"), "");
    EXPECT_EQ(Read("G", "TX", 0, &code), "");
    EXPECT_EQ(code, 501);
    // The form exists here but the field does not, which gives 213 and so can be told apart from
    // the 501 of a form that is not found.
    Read("F", "NOFIELD", 0, &code);
    EXPECT_EQ(code, 213);
}

TEST_F(WrapperFieldText, AFormSetInMemoryIsInTheDirectory)
{
    // The starting text differs from the expected id, so the check passes just when the call
    // really stores "W". The set was built in SetUp and nothing in this test saves it first.
    zpString id("unchanged");
    ASSERT_TRUE(zefWrapperFieldAccess::GetFirstFormSetId(mEntity.get(), id).IsOK());
    EXPECT_STREQ(id.GetText(), "W");
}

}  // namespace
