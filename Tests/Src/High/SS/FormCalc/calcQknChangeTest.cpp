// A data-relevant field change keeps the field's last value and flags as
// engine metadata, and metadata written outside a calculation reaches the
// running engine's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknHandlers.h"
#include "Src/High/SS/FormCalc/QKNMetaDataDependencies.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

using qkn::data::InstanceValue;
using qkn::data::VkrBackedDataModel;

// Eighteen fillers stand ahead of the name, so the name lands at index 18. Index 13 holds "2026"
// and the other fillers are s0 to s17 by their own index. Changing the loop's bound would move the
// name to another index.
std::string Strings(const std::string& name)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>" + (i == 13 ? std::string("2026") : "s" + std::to_string(i)) + "</s>";
    return out + "<s>" + name + "</s></strings>";
}

// The dependency list at the end has a single entry: /R/W2/FieldAttributes/Wages/Covered makes the
// W2 code section that writes TIPS depend on it. The tests that expect exactly one external
// request rest on that entry, and those that use Tips/Covered or /R/W2/Other rest on there being
// no entry for them.
const char* const kMapping = R"(<mefMapping><MappingDefinitions>
<Mapping mef="/R/W2[uuid_w]/Wages" vkr="W2MCT$W2[uuid_w].WAGES"/>
<Mapping mef="/R/W2[uuid_w]/Tips" vkr="W2MCT$W2[uuid_w].TIPS"/>
<Mapping mef="/R/W2[uuid_w]/BoxA" vkr="W2MCT$W2[uuid_w].BOXA"/>
<Mapping mef="/R/W2[uuid_w]/BoxB" vkr="W2MCT$W2[uuid_w].BOXB"/>
<FormMapping mef="/R/W2[uuid_w]" vkr="W2MCT$W2[uuid_w]"/></MappingDefinitions></mefMapping>)"
                             R"(<mefElementTypes><R structure="group"><W2 structure="form"><Wages structure="field"/>)"
                             R"(<Tips structure="field"/><BoxA structure="field"/><BoxB structure="field"/></W2></R></mefElementTypes>)"
                             R"(<compressed id="5024"><![CDATA[<Root><QKNMetaDataDependencies><E>)"
                             R"(<ID>/R/W2/FieldAttributes/Wages/Covered</ID><DependentCodeSections><F><Form>W2</Form>)"
                             R"(<FieldWrittenByCodeSection>TIPS</FieldWrittenByCodeSection></F>)"
                             R"(</DependentCodeSections></E></QKNMetaDataDependencies></Root>]]></compressed>)";

// Each test gets a running engine with one entity, one SA form set and copy 1 of W2. The lists of
// changes and requests are reached through static functions of zCalcQueue and not through the
// engine, so the fixture empties them both before and after a test.
class QknFieldChanges : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        // The tests name fields by their place in this list: WAGES 1, TIPS 2, GRP 3, BOXA 4, BOXB
        // 5. A field put in between would shift the numbers used by SetWages, Change and the box
        // test.
        Write("W2MCT.1PT",
              fvtest::Template(fvtest::HeaderHome(1, "SA", 1, Strings("W2MCT") + kMapping) +
                               fvtest::FormHome(2, "W2", "SA", 1, 1,
                                                R"(<fields id="1900"><field id="WAGES" kind="11"/>)"
                                                R"(<field id="TIPS" kind="11"/><field id="GRP" kind="1"/>)"
                                                R"(<field id="BOXA" kind="3"/><field id="BOXB" kind="3"/></fields>)",
                                                "copyType=\"2\" maxCopies=\"9\"")));
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        ASSERT_EQ(engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
        // Change() and the queue test call through this pointer without a check of their own, so a
        // missing queue has to end the test here.
        ASSERT_NE(engine->GetCalcQueue(), nullptr);
        zpError err(0);
        entity = new zccEntity(err, engine->GetEntityList(), nullptr);
        zctFormSet* setTemplate = engine->GetEntityList()->GetFormSetTemplateList()->FindFormSet("SA");
        ASSERT_NE(setTemplate, nullptr);
        set = new zccValueFormSet(err, entity, setTemplate);
        zctForm* formTemplate = setTemplate->FindForm(zctFormID("W2"));
        ASSERT_NE(formTemplate, nullptr);
        form = zccValueForm::DynamicCast(set->CreateForm(err, zctFormID("W2"), 1, 0, formTemplate));
        ASSERT_EQ(err.GetCode(), 0);
        ASSERT_NE(form, nullptr);
        // Counts are compared with exact numbers later, so whatever an earlier test or the set-up
        // above recorded has to go first.
        zCalcQueue::DropQknLists();
    }
    // Runs even when an ASSERT in SetUp ended it early, which is why the engine is tested for null
    // before it is terminated.
    void TearDown() override
    {
        zCalcQueue::DropQknLists();
        // One test makes W2MCT's model the current one; this takes it back before the engine that
        // the model's entity was built on ends.
        VkrBackedDataModel::SetCurrent(nullptr);
        if (engine) {
            EXPECT_EQ(engine->Terminate().GetCode(), 0);
        }
        engine.reset();
        EngineFolders::TearDown();
    }
    // Goes through the form's own SetValue with field 1, index 0 and a value of kind 11, the kind
    // the template gives WAGES. It records no change by itself for the tests: they call Change()
    // after it.
    void SetWages(const char* text)
    {
        zpError err(0);
        form->SetValue(err, 1, 0, new zccValue(err, 11, text, 0), 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0);
    }
    // The calculation names the copy by its number.
    static std::string Wages() { return "/R/W2[1]/Wages"; }
    // Gives each metadata instance found under LastValue for Wages of copy 1 as "path=value", so a
    // test can compare path and value in one string.
    std::vector<std::string> LastValue()
    {
        VkrBackedDataModel* model = VkrBackedDataModel::GetDataModel(entity, "W2MCT");
        std::vector<InstanceValue> found;
        qkn::data::MetaDataRequestOptions options;
        model->GetMetaDataMgr().GetMetaData(found, Wages(), {}, {"LastValue"}, nullptr, options);
        std::vector<std::string> out;
        for (const InstanceValue& v : found)
            out.push_back(v.GetXPath() + "=" + v.GetValue());
        return out;
    }
    // Records a change of field 1 and lets the engine's queue work it off at once. The count of 0
    // at the end shows that the entry was taken from the static list, so a second call in the same
    // test starts from an empty one. The expectations are EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QKNMetaDataChange Change()
    {
        zpError error(0);
        EXPECT_EQ(zCalcQueue::AddQKNValueChange(error, set, form, 1, 0).GetCode(), 0);
        QKNMetaDataChange request;
        engine->GetCalcQueue()->ProcessQKNValueChange(error, request);
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 0u);
        return request;
    }

    // The engine is the one member held by a smart pointer. The three below are plain pointers
    // into objects made on its entity list, and the fixture does not delete them.
    std::unique_ptr<zfeFormEngine> engine;
    zccEntity* entity = nullptr;
    zccValueFormSet* set = nullptr;
    zccValueForm* form = nullptr;
};

TEST_F(QknFieldChanges, AChangedFieldKeepsItsValueAndFlagsAsLastValue)
{
    SetWages("1234.5");
    const QKNMetaDataChange request = Change();
    // The metadata path puts QKNMetaData between the form copy and the field: /R/W2[1]/Wages
    // becomes /R/W2[1]/QKNMetaData/Wages/LastValue.
    const std::string last = "/R/W2[1]/QKNMetaData/Wages/LastValue";
    EXPECT_EQ(request.path, last + "/Value");
    EXPECT_EQ(request.entity, entity);
    EXPECT_EQ(request.formSet, set);
    qkn::EntityVkrContext context(entity);
    const std::string key = "W2MCT$W2[1].WAGES";
    // The Attributes text is the field's state flags and the value's flags joined by a comma, in
    // that order.
    const std::string flags = std::to_string(context.GetFieldStateFlags(key)) + "," +
                              std::to_string(context.GetValueFlags(key));
    const std::vector<std::string> got = LastValue();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(std::find(got.begin(), got.end(), last + "/Attributes=" + flags), got.end());
    // The expected value is read back through the context instead of being written as "1234.5", so
    // the test does not depend on how the model renders the number.
    const InstanceValue mapped = context.GetValueFor(key);
    EXPECT_NE(std::find(got.begin(), got.end(), last + "/Value=" + mapped.GetValue()), got.end());
}

// In both cases the changed field is BoxA; only the number held by the group's anchor differs.
// With 2 the request names BoxB, the second box, and with -1 there is no box to choose, so BoxA
// itself is named.
TEST_F(QknFieldChanges, ABoxOfAGroupIsKeyedByTheChoiceItsAnchorHolds)
{
    // Places in the template's field list: GRP is field 3 and BOXA follows as 4.
    enum : uint16_t { kGroup = 3, kBoxA };
    const struct {
        int32_t anchor;
        const char* path;
    } cases[] = {
        {2, "/R/W2[1]/QKNMetaData/BoxB/LastValue/Value"},   // the anchor's second box
        {-1, "/R/W2[1]/QKNMetaData/BoxA/LastValue/Value"},  // no number above 0: the changed box itself
    };
    for (const auto& c : cases) {
        zpError made(0);
        // The anchor's number is handed over unsigned, so -1 goes in as 4294967295. The expected
        // path for that case holds only if the number is read back as signed.
        auto* anchor = new zccValue(made, 1, uint32_t(c.anchor), 0);
        ASSERT_EQ(made.GetCode(), 0) << c.anchor;
        zpError err(0);
        form->SetValue(err, kGroup, 0, anchor, 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << c.anchor;
        // Leaves the next line's change as the single one in the list, so the request checked
        // below cannot stem from setting the anchor.
        zCalcQueue::DropQknLists();
        EXPECT_EQ(zCalcQueue::AddQKNValueChange(err, set, form, kBoxA, 0).GetCode(), 0);
        QKNMetaDataChange request;
        engine->GetCalcQueue()->ProcessQKNValueChange(err, request);
        EXPECT_EQ(err.GetCode(), 0) << c.anchor;
        EXPECT_EQ(request.path, c.path) << c.anchor;
    }
}

TEST_F(QknFieldChanges, AnEmptiedFieldLosesItsLastValueAndKeepsOnlyTheFlags)
{
    SetWages("10");
    (void)Change();
    // Shows that both Value and Attributes were there, so the single entry found later means Value
    // was removed and not that it was never written.
    ASSERT_EQ(LastValue().size(), 2u);
    zpError err(0);
    // A null value empties the field; the change recorded after it is what removes the Value
    // entry.
    form->SetValue(err, 1, 0, nullptr, 1, nullptr, 0, 0xFFFF, 0xFF);
    (void)Change();
    const std::vector<std::string> got = LastValue();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("/LastValue/Attributes="), std::string::npos) << got[0];
}

TEST_F(QknFieldChanges, AWrittenFieldAttributeIsRecordedInTheEnginesQueue)
{
    VkrBackedDataModel* model = VkrBackedDataModel::GetDataModel(entity, "W2MCT");
    qkn::EntityVkrContext context(entity);
    // Gives the model the entity's context for the length of the test; it is taken off again when
    // the scope ends.
    qkn::data::ScopedVkrContext scoped(*model, &context);
    VkrBackedDataModel::SetCurrent(model);
    InstanceValue covered("/R/W2/FieldAttributes/Wages/Covered");
    covered.SetValue("1");
    model->GetMetaDataMgr().NotifyValueSet(covered, false);
    // Setting a value only notifies the manager; the request is counted after the pending values
    // have been processed.
    model->GetMetaDataMgr().ProcessPendingValues();
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 1u);
    // A path nothing depends on is taken and records nothing.
    InstanceValue other("/R/W2/FieldAttributes/Tips/Covered");
    other.SetValue("1");
    model->GetMetaDataMgr().NotifyValueSet(other, false);
    model->GetMetaDataMgr().ProcessPendingValues();
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 1u);
}

TEST_F(QknFieldChanges, TheQueueRefusesADependentPathWithoutEntityOrFormSet)
{
    zCalcQueue* queue = engine->GetCalcQueue();
    zpError status(0);
    const std::string path = "/R/W2/FieldAttributes/Wages/Covered";
    // The path has a dependent section and the entity is null, so the queue answers 15.
    EXPECT_EQ(queue->EnqueueMetaDataDependents(status, path, nullptr, set).GetCode(), 15);
    // With a path that nothing depends on, the same null arguments give 0: there is nothing to
    // queue that would need an entity or form set.
    EXPECT_EQ(queue->EnqueueMetaDataDependents(status, "/R/W2/Other", nullptr, nullptr).GetCode(), 0);
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 0u);
    EXPECT_EQ(queue->EnqueueMetaDataDependents(status, path, entity, set).GetCode(), 0);
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 1u);
}

TEST_F(QknFieldChanges, WithoutAnEngineTheInstalledEnqueueRefuses)
{
    // Installing an empty function hands back the one in place, which is the only way this test
    // gets hold of it. It has to be put back below for the tests that follow.
    auto installed = qkn::data::SetMetaDataDependentsEnqueuer({});
    ASSERT_TRUE(installed);
    zfeFormEngine* running = gFormEngine;
    // The engine is hidden for the one call and restored before the result is checked. TearDown
    // and the fixture still work with the engine object itself.
    gFormEngine = nullptr;
    const zpError status = installed("/R/W2/FieldAttributes/Wages/Covered", entity, set);
    gFormEngine = running;
    qkn::data::SetMetaDataDependentsEnqueuer(installed);
    EXPECT_EQ(status.GetCode(), 15);
}

} // namespace
