// Form values: state bits, texts and the checks against the field template (limits, pick lists, formats).
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFLimMemo.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// Fields: 1 text (max 5), 2 number (10..100), 3 date of type 6 (limits as day numbers),
// 4 choice with a pick list, 5 choice with the pick-list flag and no list, 6 plain number.
const char kFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="COUNT" kind="10"/><field id="MONTH" kind="6" format="7"/>
    <field id="STATUS" kind="7" flags="0x100"/><field id="EMPTY" kind="7" flags="0x100"/><field id="FREE" kind="10"/>
  </fields>
  <limits id="2160"><entry field="1" maxLength="5"/><entry field="2" lower="10" upper="100"/>
    <entry field="3" lower="2451545" upper="2451604"/></limits>
  <pickLists id="2170"><entry field="4" flag="1" style="0"><choice value="S" text="Single"/>
    <choice value="M" text="Married"/></entry></pickLists>)";

class FormValueChecks : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
        Write("f.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, kFields, "")));
        zpError e(0);
        Start(e, {mFolder});
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        zctFormSet* set = mList ? mList->FindFormSet("X") : nullptr;
        mForm = set ? set->FindForm("F") : nullptr;
        ASSERT_NE(mForm, nullptr);
    }

    // A value of the type at field number, set from text.
    void Make(zccFormValue& v, uint16_t field, uint8_t type, const char* text)
    {
        zpError e(0);
        v.SetPlace(field, 0, 0);
        v.Set(e, type, text, 0, zccValue::kDefaultTable);
        ASSERT_TRUE(e.IsOK()) << text;
    }

    Error_t_t Limits(const zccFormValue& v)
    {
        zpError e(0), result(0);
        v.CheckLimits(e, result, mForm);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return result.GetCode();
    }

    Error_t_t PickList(const zccFormValue& v)
    {
        zpError e(0), result(0);
        v.CheckPickList(e, result, mForm);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return result.GetCode();
    }

    zctForm* mForm = nullptr;
};

struct LimitCase {
    uint16_t field;
    uint8_t type;
    const char* text;
    Error_t_t result;
};
const LimitCase kLimitCases[] = {
    {1, 7, "abcde", 0},      {1, 7, "abcdef", 536},   {2, 10, "10", 0},      {2, 10, "100", 0},
    {2, 10, "9", 537},       {2, 10, "101", 538},     {3, 6, "01/2000", 0},  {3, 6, "02/2000", 0},
    {3, 6, "12/1999", 537},  {3, 6, "03/2000", 538},  {6, 10, "-5", 0},      {2, 7, "a long text", 0},
};

TEST_F(FormValueChecks, Limits)
{
    for (const LimitCase& c : kLimitCases) {
        zccFormValue v;
        Make(v, c.field, c.type, c.text);
        EXPECT_EQ(Limits(v), c.result) << c.field << " " << c.text;
    }
}

// A run that keeps the limits it read answers every check as the template does: on the first
// read, from what it kept, after the template's attribute cache was purged, in a nested run.
TEST_F(FormValueChecks, LimitsKeptForARunAnswerAsTheTemplate)
{
    EXPECT_EQ(zccFieldLimitsMemo::Current(), nullptr);
    {
        const zccFieldLimitsMemo memo;
        ASSERT_EQ(zccFieldLimitsMemo::Current(), &memo);
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 2)
                mForm->Purge();
            for (const LimitCase& c : kLimitCases) {
                zccFormValue v;
                Make(v, c.field, c.type, c.text);
                EXPECT_EQ(Limits(v), c.result) << "pass " << pass << ": " << c.field << " " << c.text;
            }
            // Fields 1, 2, 3 with limits and 6 without: one answer each.
            EXPECT_EQ(memo.GetCount(), 4u);
        }
        {
            const zccFieldLimitsMemo inner;
            EXPECT_EQ(zccFieldLimitsMemo::Current(), &memo);
            zccFormValue v;
            Make(v, 2, 10, "101");
            EXPECT_EQ(Limits(v), 538);
            Make(v, 4, 7, "S");
            EXPECT_EQ(Limits(v), 0);
            EXPECT_EQ(memo.GetCount(), 5u);
        }
        EXPECT_EQ(zccFieldLimitsMemo::Current(), &memo);
        // No template is an error, and nothing is kept for it.
        zccFormValue v;
        Make(v, 2, 10, "5");
        zpError e(0), result(0);
        v.CheckLimits(e, result, nullptr);
        EXPECT_EQ(e.GetCode(), 103);
        EXPECT_EQ(memo.GetCount(), 5u);
    }
    EXPECT_EQ(zccFieldLimitsMemo::Current(), nullptr);
}

TEST_F(FormValueChecks, PickLists)
{
    struct Case {
        uint16_t field;
        const char* text;
        Error_t_t result;
    } cases[] = {{4, "S", 0}, {4, "M", 0}, {4, "X", 546}, {5, "S", 546}, {6, "S", 0}};
    for (const Case& c : cases) {
        zccFormValue v;
        Make(v, c.field, 7, c.text);
        EXPECT_EQ(PickList(v), c.result) << c.field << " " << c.text;
    }
    zccFormValue unknown;
    Make(unknown, 40, 7, "S");
    zpError e(0), result(0);
    unknown.CheckPickList(e, result, mForm);
    EXPECT_EQ(e.GetCode(), 213);
    zpError e2(0);
    unknown.CheckPickList(e2, result, nullptr);
    EXPECT_EQ(e2.GetCode(), 103);
}

TEST_F(FormValueChecks, StateBitsAndTexts)
{
    zccFormValue v;
    EXPECT_EQ(v.GetMarker(), 204);
    v.SetStateFlags(1 | 16);
    EXPECT_TRUE(v.HasStateFlags(1 | 16));
    EXPECT_FALSE(v.HasStateFlags(1 | 2));
    v.ClearStateFlags(16);
    EXPECT_EQ(v.GetStateFlags(), 1);
    zpError e(0);
    v.SetType(zccValue::kMoney);
    v.SetFormatCode(1);
    v.SetFromText(e, "1234.5", 0);
    zpString out;
    v.FormatText(e, out, 1);
    EXPECT_STREQ(out.GetText(), "1234.50") << "format code 1: no grouping";
}

// A form with links: field 9 links to a titled form, others to none.
struct LinkedForm {
    void GetTitle(zpError&, zpString& out) const { out.Assign("Employee 2"); }
};
struct LinkingForm {
    LinkedForm target;
    LinkedForm* GetLinkedForm(zpError&, uint16_t field, uint16_t) { return field == 9 ? &target : nullptr; }
};

TEST_F(FormValueChecks, LinkValuesShowTheLinkedTitle)
{
    LinkingForm form;
    zpError e(0);
    zccFormValue link;
    link.SetType(zccValue::kDynamicLink);
    link.SetPlace(9, 0, 0);
    zpString out;
    link.GetText(e, &form, out, 1);
    EXPECT_STREQ(out.GetText(), "Employee 2");
    link.SetFieldNumber(8);
    link.GetText(e, &form, out, 1);
    EXPECT_STREQ(out.GetText(), "");
}

} // namespace
