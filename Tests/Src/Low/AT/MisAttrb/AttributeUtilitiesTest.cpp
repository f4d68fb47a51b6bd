#include <gtest/gtest.h>

#include "Src/Low/AT/MisAttrb/AttributeUtilities.h"
#include "Src/Low/AT/MisAttrb/zattFormMLFieldMap.h"
#include "Src/Low/AT/MisAttrb/zattSkarvelData.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

TEST(FormMLTypes, KindNamesAndCompatibility)
{
    struct {
        uint8_t kind, sub;
        const char* name;
    } names[] = {{0, 0, "Invalid"}, {1, 0, "SingleChoiceBox"}, {3, 0, "Boolean"}, {8, 0, "SSN"}, {9, 0, "EIN"},
                 {10, 0, "Number"}, {11, 0, "Money"},          {12, 0, "Money"},  {17, 0, "Number"},
                 {21, 1, "Zip"},    {21, 5, "Phone"},          {21, 3, "Year"},   {21, 9, "MaskedNumeric"},
                 {22, 0, "DynamicLink"}, {23, 0, "Skarvel"},   {24, 0, "CreditCard"}};
    for (const auto& n : names)
        EXPECT_STREQ(GetFieldKindName(n.kind, n.sub), n.name) << int(n.kind);
    struct {
        uint8_t kind, sub;
        const char* type;
        bool is;
    } types[] = {{8, 0, "TIN", true},    {9, 0, "TIN", true},     {7, 0, "TIN", false},  {11, 0, "Number", true},
                 {11, 0, "Money", true}, {7, 7, "Money", true},   {7, 0, "Number", false}, {3, 0, "Text", false},
                 {22, 0, "Text", false}, {8, 0, "Text", true},    {21, 2, "Phone", true},  {4, 0, "Date", true},
                 {4, 0, "Day", false}};
    for (const auto& t : types)
        EXPECT_EQ(IsKindOfFormMLType(t.kind, t.sub, t.type), t.is) << int(t.kind) << " " << t.type;
}

class FieldAttributes : public fvtest::FormSetFolders {
protected:
    zctForm* MakeForm(const std::string& blocks)
    {
        std::string fields = R"(<fields id="1900"><field id="STATUS" kind="1" flags="0x100"/>
            <field id="NAME" kind="7"/><field id="CODE" kind="1" flags="0x100"/></fields>)";
        Write("f.tpl", Template(HeaderHome(1, "X", 1, R"(<strings id="7000"><s>F</s><s/><s/><s/><s/><s/><s/><s/>
            <s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s>QknOfX</s></strings>)") +
                                FormHome(2, "F", "X", 1, 1, fields + blocks)));
        zpError e(0);
        Start(e, {mFolder});
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return mList && mList->FindFormSet("X") ? mList->FindFormSet("X")->FindForm("F") : nullptr;
    }
};

const char kPickLists[] = R"(<pickLists id="2170">
    <entry field="1" flag="1" style="2"><choice value="S" text="Single"/><choice value="m" text="Married"/>
      <choice value="M" text="Second"/></entry></pickLists>)";

TEST_F(FieldAttributes, PickListText)
{
    zctForm* form = MakeForm(kPickLists);
    ASSERT_NE(form, nullptr);
    zpString display;
    {
        AttributeUtilities::FieldScope scope(form, "STATUS");
        EXPECT_EQ(form->GetFieldLockCount(), 1);
        zpString value;
        value.Assign("M");
        AttributeUtilities::GetPickListText(scope, value, display);
        EXPECT_EQ(display, "Married");  // case ignored: the first match wins
        value.Assign("X");
        try {
            AttributeUtilities::GetPickListText(scope, value, display);
            ADD_FAILURE() << "no exception";
        } catch (const zpExceptionBase& e) {
            EXPECT_EQ(e.GetErrorCode(), 503);
        }
    }
    EXPECT_EQ(form->GetFieldLockCount(), 0);
    try {
        AttributeUtilities::FieldScope scope(form, "NAME");
        AttributeUtilities::GetPickListText(scope, zpString(), display);
        ADD_FAILURE() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 200);
    }
    // A pick-list field the list has no entry for: no choice matches.
    try {
        AttributeUtilities::FieldScope scope(form, "CODE");
        AttributeUtilities::GetPickListText(scope, zpString("S"), display);
        ADD_FAILURE() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 503);
    }
    try {
        AttributeUtilities::FieldScope scope(form, "NOSUCH");
        ADD_FAILURE() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 213);
    }
    EXPECT_EQ(form->GetFieldLockCount(), 0);

    // The stored element: a header word 0x0201 (style 2, flag 1).
    zctAttFieldPickListList lists(form);
    ASSERT_TRUE(lists.Load().IsOK());
    zctAttFieldPickListData data;
    ASSERT_TRUE(lists.GetFieldData(1, data).IsOK());
    EXPECT_EQ(data.GetFlag(), 1);
    EXPECT_EQ(data.GetStyle(), 2);
    zctAttPickListEntryPart choices;
    ASSERT_TRUE(data.GetEntries(choices).IsOK());
    EXPECT_EQ(choices.GetCount(), 3);
    zpString value;
    value.Assign("M");
    EXPECT_TRUE(choices.FindDisplayText(value, display));
    EXPECT_EQ(display, "Second");  // exact match here
    lists.Unload();
}

TEST(PickListData, WordWithoutHeader)
{
    // First word 3: no header, the list of three entries starts at the word itself.
    std::vector<uint8_t> bytes = {3, 0, 1, 'a', 1, 'A', 1, 'b', 1, 'B', 1, 'c', 1, 'C'};
    zctAttFieldPickListData data;
    data.SetData(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(data.GetFlag(), 0);
    zctAttPickListEntryPart choices;
    ASSERT_TRUE(data.GetEntries(choices).IsOK());
    EXPECT_EQ(choices.GetCount(), 3);
    zctAttPickListEntry entry;
    choices.GetAt(2, entry);
    char buffer[4];
    EXPECT_EQ(entry.CopySecondText(buffer, sizeof buffer), 1u);
    EXPECT_STREQ(buffer, "C");
    choices.GetAt(3, entry);
    EXPECT_EQ(entry.GetTextLength(), 0u);
    zctAttFieldPickListData empty;
    EXPECT_EQ(empty.GetEntries(choices).GetCode(), 3);
}

TEST_F(FieldAttributes, FindFormSetByQknName)
{
    ASSERT_NE(MakeForm(""), nullptr);
    zpString id;
    EXPECT_TRUE(AttributeUtilities::FindFormSetByQknName(mList, "qknofx", id).IsOK());
    EXPECT_EQ(id, "X");
    id.Assign("stale");
    EXPECT_TRUE(AttributeUtilities::FindFormSetByQknName(mList, "OTHER", id).IsOK());
    EXPECT_TRUE(id.IsEmpty());
}

TEST_F(FieldAttributes, SkarvelFormMLAndLimits)
{
    zctForm* form = MakeForm(R"(
        <list id="2196" kind="4"><hex>0100 01 036f6e65 00 00 0174</hex><hex>0200 02 00 00 00 00</hex></list>
        <list id="2310" kind="4"><hex>0100 03 0161 0162 0163 0164</hex><hex>0200 05 0161 00 00 00 0135 0700</hex></list>
        <limits id="2160"><entry field="2" upper="500"/></limits>)");
    ASSERT_NE(form, nullptr);
    zattSkarvelData skarvel;
    GetSkarvelData(form, 1, skarvel);
    zpString text;
    skarvel.GetString1(text);
    EXPECT_EQ(text, "one");
    skarvel.GetString4(text);
    EXPECT_EQ(text, "t");
    try {
        GetSkarvelData(form, 2, skarvel);
        ADD_FAILURE() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 215);
    }
    EXPECT_EQ(FindSkarvelField(form, "CODE"), 3);
    EXPECT_EQ(FindSkarvelField(form, zctFormID()), 0);
    EXPECT_THROW(FindSkarvelField(form, "NOSUCH"), zpExceptionBase);
    EXPECT_THROW(GetSkarvelData(nullptr, 1, skarvel), zpExceptionBase);

    zattFormMLFieldMap map(form);
    ASSERT_TRUE(map.Load().IsOK());
    zattFormMLFieldMapEntry entry;
    ASSERT_TRUE(map.GetFieldData(1, entry).IsOK());
    zpString s1, s2, s3, s4, s5;
    entry.GetTexts(s1, s2, s3, s4, s5);
    EXPECT_EQ(s4, "d");
    EXPECT_TRUE(s5.IsEmpty());
    EXPECT_EQ(entry.GetMode(), 0);
    ASSERT_TRUE(map.GetFieldData(2, entry).IsOK());
    entry.GetText5(s5);
    EXPECT_EQ(s5, "5");
    EXPECT_EQ(entry.GetMode(), 7);
    map.Unload();

    zctAttFieldLimitsList limits(form);
    ASSERT_TRUE(limits.Load().IsOK());
    zctAttFieldLimits l;
    ASSERT_TRUE(limits.GetFieldLimits(2, l).IsOK());
    int32_t v = 0;
    EXPECT_FALSE(l.GetLowerLimit(v));
    EXPECT_TRUE(l.GetUpperLimit(v));
    EXPECT_EQ(v, 500);
    l.ClearUpperLimit();
    EXPECT_EQ(l.GetPresenceBits(), 0);
    EXPECT_EQ(limits.GetFieldLimits(3, l).GetCode(), 200);
    limits.Unload();
}

}  // namespace
