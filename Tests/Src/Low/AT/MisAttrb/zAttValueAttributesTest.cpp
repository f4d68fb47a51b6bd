#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/MisAttrb/atBllClk.h"
#include "Src/Low/AT/MisAttrb/zAttDoNotFileWatermarkData.h"
#include "Src/Low/AT/MisAttrb/zAttImportRelatedFieldAddresses.h"
#include "Src/Low/AT/MisAttrb/zAttTaxReturnType.h"
#include "Src/Low/AT/MisAttrb/zAttTaxSummaryIndicator.h"
#include "Src/Low/AT/MisAttrb/zAttTemporaryFormType.h"
#include "Src/Low/AT/MisAttrb/zattPrintServiceCapability.h"
#include "Src/Low/CT/CoreAttr/ctAtVer.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

std::string Text(const zctFormID& id)
{
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

class ValueAttributes : public fvtest::TemplateFiles {};

TEST_F(ValueAttributes, TemporaryFormsOfEveryInstanceInOrder)
{
    std::string file = Write("t.tpl", R"(<template>
      <home group="1"><temporaryForms id="2125"><form id="W2" type="1"/><form id="WS1" type="2"/></temporaryForms></home>
      <home group="2"><bytes id="7000">00 00</bytes></home>
      <home group="3"><temporaryForms id="2125"><form id="W2" type="1"/><form id="W3" type="1"/></temporaryForms></home>
    </template>)");
    auto set = FormSet(file, {1, 2, 3});
    zAttTemporaryFormList list(set.get());

    std::vector<zctFormID> forms;
    ASSERT_TRUE(list.GetTemporaryForms(1, forms).IsOK());
    ASSERT_EQ(forms.size(), 3u);  // duplicates kept, instance order
    EXPECT_EQ(Text(forms[0]), "W2");
    EXPECT_EQ(Text(forms[1]), "W2");
    EXPECT_EQ(Text(forms[2]), "W3");

    forms.clear();
    ASSERT_TRUE(list.GetTemporaryForms(zTemporaryFormType::kAnyType, forms).IsOK());
    ASSERT_EQ(forms.size(), 4u);
    EXPECT_EQ(Text(forms[1]), "WS1");

    forms.clear();
    ASSERT_TRUE(list.GetTemporaryForms(7, forms).IsOK());
    EXPECT_TRUE(forms.empty());
}

TEST_F(ValueAttributes, TemporaryFormTypeOfAForm)
{
    std::string file = Write("f.tpl", R"(<template>
      <home group="1"><words id="2120">2</words></home>
      <home group="2"><bytes id="2120">05</bytes></home>
    </template>)");
    auto form = Form(file, {1});
    zAttTemporaryFormType type(form.get());
    ASSERT_TRUE(type.Load().IsOK());
    EXPECT_TRUE(type.GetType().Is(2));
    EXPECT_TRUE(type.GetType().Equals(zTemporaryFormType(2)));
    EXPECT_FALSE(type.GetType().Is(3));  // 3 means "any" only in the list query

    auto damaged = Form(file, {2}, "W3");  // one byte: shorter than the type
    zAttTemporaryFormType cut(damaged.get());
    EXPECT_EQ(cut.Load().GetCode(), 120);
    EXPECT_FALSE(cut.IsLoaded());
}

TEST_F(ValueAttributes, Watermark)
{
    std::string file = Write("w.tpl", R"(<template>
      <home group="1"><watermark id="4130" flag="513">DO NOT FILE</watermark></home>
      <home group="2"><watermark id="4130" version="2" flag="1">NEWER</watermark></home>
      <home group="3"><bytes id="4130">01 01 00 09 41 42</bytes></home>
    </template>)");
    auto form = Form(file, {1});
    zAttDoNotFileWatermarkData mark(form.get());
    ASSERT_TRUE(mark.Load().IsOK());
    zpString text;
    ASSERT_TRUE(mark.GetText(text).IsOK());
    EXPECT_EQ(text, "DO NOT FILE");
    EXPECT_EQ(mark.GetFlag(), 513);
    mark.Unload();
    ASSERT_TRUE(mark.GetText(text).IsOK());
    EXPECT_EQ(text, "");  // no text is bound after Unload

    auto newer = Form(file, {2}, "W3");
    zAttDoNotFileWatermarkData other(newer.get());
    zpError e = other.Load();
    ASSERT_EQ(e.GetCode(), 215);
    EXPECT_EQ(e.GetException()->GetLine(), 77u);
    ASSERT_TRUE(other.GetText(text).IsOK());
    EXPECT_EQ(text, "");
    EXPECT_EQ(other.GetFlag(), 0);

    auto cut = Form(file, {3}, "W4");  // text length 9, two bytes left
    zAttDoNotFileWatermarkData shortMark(cut.get());
    EXPECT_EQ(shortMark.Load().GetCode(), 120);
}

TEST_F(ValueAttributes, PrintServiceCapabilityAndReturnType)
{
    std::string file = Write("p.tpl", R"(<template>
      <home group="1"><u32 id="4135">0x80000005</u32><words id="4140">2</words></home>
      <home group="2"><bytes id="4135">01 02</bytes></home>
    </template>)");
    auto form = Form(file, {1});
    zattPrintServiceCapability capability(form.get());
    EXPECT_EQ(capability.GetCapabilities(), 0x80000005u);
    EXPECT_FALSE(capability.IsLoaded());  // the guard unloaded it

    auto missing = Form(file, {2}, "W3");
    zattPrintServiceCapability cut(missing.get());
    try {
        cut.GetCapabilities();
        FAIL() << "a short block must be thrown";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 120);
    }

    auto set = FormSet(file, {1});
    zAttTaxReturnType type(set.get());
    EXPECT_EQ(type.GetType(), 0);
    ASSERT_TRUE(type.Load().IsOK());
    EXPECT_EQ(type.GetType(), 2);
}

TEST_F(ValueAttributes, BillingClockIDs)
{
    auto set = FormSet(Write("b.tpl", R"(<template>
      <home group="1"><address id="4185" form="CLOCK" field="minutes"/></home>
    </template>)"),
                       {1});
    zattBillingClockIDs ids(set.get());
    ASSERT_TRUE(ids.Load().IsOK());
    zctFormID form, field;
    ids.GetIDs(form, field);
    EXPECT_EQ(Text(form), "CLOCK");
    EXPECT_EQ(Text(field), "MINUTES");
}

TEST_F(ValueAttributes, SummaryIndicatorReadsOnce)
{
    std::string file = Write("s.tpl", R"(<template>
      <home group="1">
        <summaryIndicator id="4200" form="W2" field="REFUND" label="Your refund"/>
        <bytes id="4205">02 57 32 09 41</bytes>
      </home>
    </template>)");
    auto set = FormSet(file, {1});
    zAttTaxRefundSummaryIndicator refund(set.get());
    uint32_t before = zctDataHome::GetFileAccessCount();
    zctFormID form("UNSET");
    ASSERT_TRUE(refund.GetFormID(form).IsOK());
    EXPECT_EQ(Text(form), "W2");
    uint32_t afterFirst = zctDataHome::GetFileAccessCount();
    EXPECT_GT(afterFirst, before);

    set->Purge();  // a second read would have to go to the file again
    zctFormID field;
    zpString label;
    ASSERT_TRUE(refund.GetFormID(form).IsOK());
    ASSERT_TRUE(refund.GetFieldID(field).IsOK());
    ASSERT_TRUE(refund.GetLabel(label).IsOK());
    EXPECT_EQ(zctDataHome::GetFileAccessCount(), afterFirst);
    EXPECT_EQ(Text(field), "REFUND");
    EXPECT_EQ(label, "Your refund");

    zAttTaxDueSummaryIndicator due(set.get());  // field id claims 9 characters: refused
    zctFormID untouched("KEEP");
    EXPECT_EQ(due.GetFormID(untouched).GetCode(), 120);
    EXPECT_EQ(Text(untouched), "KEEP");

    auto empty = FormSet(file, {1}, "OTHER");
    zAttTaxSummaryIndicator absent(empty.get(), 4210);
    EXPECT_EQ(absent.GetLabel(label).GetCode(), 202);
    EXPECT_EQ(label, "Your refund");
}

TEST_F(ValueAttributes, SummaryDetails)
{
    auto set = FormSet(Write("d.tpl", R"(<template><home group="1">
      <summaryDetails id="4300">
        <detail label="Wages" form="W2" field="BOX1"/>
        <detail label="Tax withheld" form="W2" field="BOX2"/>
      </summaryDetails>
      <list id="4301" kind="0"><hex>03 41 42</hex></list>
    </home></template>)"),
                       {1});
    zctAttVarListBase list(set.get(), 4300, 0, 0, 0);
    ASSERT_TRUE(list.Load().IsOK());
    zpArrayList details(true);
    LoadTaxSummaryDetails(list.GetPart(), details);
    ASSERT_EQ(details.GetCount(), 2);
    auto* second = static_cast<zTaxSummaryDetail*>(static_cast<zpBase*>(details.GetAt(1)));
    EXPECT_EQ(second->mLabel, "Tax withheld");
    EXPECT_EQ(Text(second->mFormID), "W2");
    EXPECT_EQ(Text(second->mFieldID), "BOX2");
    details.DeleteAll();

    zctAttVarListBase damaged(set.get(), 4301, 0, 0, 0);
    ASSERT_TRUE(damaged.Load().IsOK());
    EXPECT_THROW(LoadTaxSummaryDetails(damaged.GetPart(), details), zpExceptionBase);
    EXPECT_EQ(details.GetCount(), 0);
}

TEST_F(ValueAttributes, VersionRange)
{
    std::string file = Write("v.tpl", R"(<template>
      <home group="1"><u32 id="2401">2</u32></home><home group="2"><u32 id="2401">3</u32></home>
      <home group="3"><u32 id="2401">4</u32></home><home group="4"><u32 id="2401">5</u32></home>
      <home group="5"><u32 id="2401">6</u32></home><home group="6"><bytes id="2401">01</bytes></home>
    </template>)");
    struct Case {
        uint16_t group;
        bool inRange;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const Case& c : cases) {
        auto set = FormSet(file, {c.group}, "S" );
        zctAttVersion version(set.get(), 2401);
        zpError error(0);
        EXPECT_EQ(version.IsInRange(error, 5, 3), c.inRange) << "group " << c.group;
        EXPECT_TRUE(error.IsOK());
        EXPECT_FALSE(version.IsLoaded());
    }
    auto set = FormSet(file, {1});
    zctAttVersion missing(set.get(), 3502);
    zpError error(0);
    EXPECT_FALSE(missing.IsInRange(error, 5, 0));
    EXPECT_EQ(error.GetCode(), 202);

    auto cut = FormSet(file, {6});
    zctAttVersion shortVersion(cut.get(), 2401);
    zpError e2(0);
    EXPECT_EQ(shortVersion.GetVersion(e2), 0u);
    EXPECT_EQ(e2.GetCode(), 120);
}

TEST_F(ValueAttributes, LabelListsAndAddresses)
{
    auto set = FormSet(Write("l.tpl", R"(<template><home group="1">
      <strings id="4100"><s>a</s><s>b</s><s>c</s><s>d</s><s>e</s><s>f</s><s>g</s><s>h</s><s>i</s><s>w2tin</s></strings>
      <strings id="4150"><s>sum</s></strings>
      <address id="4182" form="STEF" field="STATUS"/>
      <address id="4510" form="MAIN" field="JOINT"/>
      <addressList id="4451"><address form="W2" field="A"/><address form="W3" field="B"/></addressList>
    </home></template>)"),
                       {1});
    zctAttFsLabelList labels(set.get());
    ASSERT_TRUE(labels.Load().IsOK());
    zctFormID id, tin;
    ASSERT_TRUE(labels.GetTaxpayerIDAddress(id, tin).IsOK());
    EXPECT_EQ(Text(id) + "/" + Text(tin), "A/W2TIN");
    zctAttFsOptionList options(set.get());
    ASSERT_TRUE(options.Load().IsOK());
    ASSERT_TRUE(options.GetFormIDAt(0, id).IsOK());
    EXPECT_EQ(Text(id), "SUM");
    ASSERT_TRUE(options.GetFormIDAt(3, id).IsOK());
    EXPECT_TRUE(id.IsBlank());

    zctFormID form, field;
    zctAttStateEFStatus state(set.get());
    ASSERT_TRUE(state.Load().IsOK());
    state.GetAddress(form, field);
    EXPECT_EQ(Text(form) + "/" + Text(field), "STEF/STATUS");
    zctAttTSJStatus joint(set.get());
    ASSERT_TRUE(joint.Load().IsOK());
    joint.GetAddress(form, field);
    EXPECT_EQ(Text(field), "JOINT");
    zAttImportRelatedFieldAddresses related(set.get());
    ASSERT_TRUE(related.Load().IsOK());
    ASSERT_TRUE(related.GetAt(1, form, field).IsOK());
    EXPECT_EQ(Text(form), "W3");
}

}  // namespace
