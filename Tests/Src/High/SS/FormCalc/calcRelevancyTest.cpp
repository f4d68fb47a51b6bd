// Fields under data relevancy: their changes go to the tax-knowledge engine's list as they
// happen (in a batch update only when the host's settings ask for it), and a form set stored
// under another template version hands their keys to its entity when it has loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Interface/IPropertyMap.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/SS/FormCalc/calcEvHd.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// Two fields of the same kind, R and P, of which only R stands in the relevancy list, so P serves
// as the control in the tests. The last string, RELSET, comes back as the part before the dollar
// sign in the key RELSET$REL.R that the load test expects.
const char kRelevancyTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026RELV" number="9" flags="0"/>
    <strings id="7000">
      <s>REL</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s>RELSET</s>
    </strings>
    <compressed id="5023"><![CDATA[<Relevancy><DataRelevancyControlledFields>
  <Entry><Form>REL</Form><Field>R</Field></Entry>
</DataRelevancyControlledFields></Relevancy>]]></compressed>
  </home>
  <home group="2">
    <form id="18000" form="REL" set="S2026RELV" number="1" setNumber="9" flags="0" copyType="1"/>
    <fields id="1900"><field id="R" kind="11"/><field id="P" kind="11"/></fields>
  </home>
</template>)";

// The host's settings on the API bus; only the batch switch is asked.
class RelevancySettings : public qkn::IPropertyMap {
public:
    explicit RelevancySettings(bool inBatch) : mInBatch(inBatch) {}
    bool GetBool(const std::string& key) override
    {
        // Recorded before the answer, so a test can tell "asked and refused" from "never asked".
        asked.push_back(key);
        return key == zCalcEventHandler::kEnqueueInBatch && mInBatch;
    }
    int32_t GetInt(const std::string&) override { return 0; }
    std::vector<std::string> asked;

private:
    bool mInBatch;
};

// The queue's lists are reached through static calls and outlive a single queue, so both Start and
// TearDown drop them; otherwise one test's counts would run into the next.
class Relevancy : public ::testing::Test {
protected:
    void SetUp() override { Start(world); }
    void TearDown() override
    {
        entity.reset();
        queue.reset();
        zCalcQueue::DropQknLists();
        zCalcCodeInterpreter::DestroyShared();
    }
    // Takes the world as a parameter because the load test moves the queue over to a second
    // world's template list halfway through.
    void Start(FormMLWorld& over)
    {
        // Start runs before each test and a second time inside one of them, so the table is
        // registered only while the default number is still the initial one.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
        // The entity goes before the queue, here as in TearDown, and the old queue goes before its
        // successor is built.
        entity.reset();
        queue.reset();
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, over.GetList(), nullptr);
        ASSERT_TRUE(error.IsOK());
        zCalcQueue::DropQknLists();
    }
    // The entity must stay alive while set and form are in use; no test touches them after
    // entity.reset().
    void Fill()
    {
        entity = world.NewEntity();
        set = world.AddFormSet(*entity, "S2026RELV");
        form = FormMLWorld::AddForm(set, "REL", 0);
    }
    static uint16_t Field(zccForm* of, const char* id)
    {
        zpError error(0);
        return of->GetFieldNumber(error, zctFormID(id));
    }
    // The 11 matches the kind that the template gives R and P. Tests pass a different amount on
    // each write to a field, so each one is a real change.
    static void Money(zccForm* of, const char* id, uint32_t cents)
    {
        FormMLWorld::Set(of, Field(of, id), 0, FormMLWorld::Number(11, cents));
    }
    zpError Raise(zccEvent& event) { return queue->GetEventHandler()->HandleEvent(event); }

    FormMLWorld world{{kRelevancyTemplate}};
    std::unique_ptr<zCalcQueue> queue;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* set = nullptr;
    zccForm* form = nullptr;
};

TEST_F(Relevancy, TheTemplateListsItsRelevancyField)
{
    Fill();
    zctForm* t = form->GetFormTemplate();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsRelevancyControlledField(Field(form, "R")));
    EXPECT_FALSE(t->IsRelevancyControlledField(Field(form, "P")));
}

// Counts add up: P leaves the engine's list at 0 and the pending list at 1, then R raises both, to
// 1 and 2.
TEST_F(Relevancy, AChangedRelevancyFieldGoesToTheEngineBesideItsPendingChange)
{
    Fill();
    Money(form, "P", 100);
    EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 0u);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    Money(form, "R", 200);
    EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 1u);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 2u);
}

// The same batch stays open through three stages: no settings, settings that refuse, settings that
// agree.
TEST_F(Relevancy, InABatchUpdateOnlyTheHostsSettingSendsTheFieldOn)
{
    Fill();
    zccFormSetUpdateBeginEvent begin(nullptr, set);
    ASSERT_TRUE(Raise(begin).IsOK());
    Money(form, "R", 1);  // no settings registered
    EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 0u);

    namespace Vmo = Velanor::Osk::Vmo;
    RelevancySettings off(false), on(true);
    // The bus is given the address of a local object, so it has to be unregistered before the test
    // returns. The checks from here to that point are EXPECTs, which do not leave the test early.
    Vmo::ApiBus::RegisterOrReplace<qkn::IPropertyMap>(&off, zCalcEventHandler::kRelevancyProperties);
    Money(form, "R", 2);
    EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 0u);
    EXPECT_EQ(off.asked, std::vector<std::string>{zCalcEventHandler::kEnqueueInBatch});

    Vmo::ApiBus::RegisterOrReplace<qkn::IPropertyMap>(&on, zCalcEventHandler::kRelevancyProperties);
    Money(form, "P", 3);  // not a relevancy field: the setting is not even asked
    EXPECT_TRUE(on.asked.empty());
    Money(form, "R", 4);
    // The 1 comes from this last write alone; the earlier writes of 1 and 2 to R are not sent on
    // afterwards.
    EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 1u);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);  // the batch records nothing
    Vmo::ApiBus::Unregister<qkn::IPropertyMap>(zCalcEventHandler::kRelevancyProperties);

    zccFormSetUpdateEndEvent end(nullptr, set);
    EXPECT_TRUE(Raise(end).IsOK());
}

TEST_F(Relevancy, AFormSetStoredUnderAnOlderTemplateHandsItsRelevancyKeysToTheEntityOnLoad)
{
    Fill();
    Money(form, "R", 500);
    zpError error(0);
    zosOMStream out(error, 256, zosStream::kBinary | zosStream::kOutput);
    entity->Store(error, out, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_EQ(error.GetCode(), 0);
    // Flushed before the target buffer is read, so that the copy below holds the whole stored form
    // set.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    std::vector<uint8_t> file(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    entity.reset();

    // The same form set from a newer template: one field more.
    std::string newer = kRelevancyTemplate;
    // Both inserts go in front of P, so the newer form's fields run R, Q, T, P.
    newer.replace(newer.find("<field id=\"P\" kind=\"11\"/>"), 0, "<field id=\"Q\" kind=\"11\"/>");
    // A relevancy field marked as lying in a table that no table holds gives no key.
    newer.replace(newer.find("<field id=\"P\" kind=\"11\"/>"), 0, "<field id=\"T\" kind=\"11\" flags=\"0x40\"/>");
    newer.replace(newer.find("</DataRelevancyControlledFields>"), 0, "<Entry><Form>REL</Form><Field>T</Field></Entry>");
    FormMLWorld later({newer}, {2});
    // Rebuilds the queue on the newer template list before anything is loaded, as the handler
    // checked below belongs to that queue.
    Start(later);
    zosIMStream stream(file.data(), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = later.NewEntity();
    back->AttachStream(error, &stream);
    back->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(error.GetCode(), 0);
    auto* loaded = back->FindFormSetByID(zpString("S2026RELV"));
    ASSERT_NE(loaded, nullptr);
    // The mismatch is the condition for the keys; without it the check below would fail for
    // another reason, as the last test shows.
    ASSERT_TRUE(loaded->IsVersionMismatch());
    const std::vector<std::string> keys(back->GetDataRelevancyFixupsBegin(), back->GetDataRelevancyFixupsEnd());
    // The key reads form set, dollar sign, form, dot, field. T is listed as well but is absent
    // here, and Q is not listed at all.
    EXPECT_EQ(keys, std::vector<std::string>{"RELSET$REL.R"});
    EXPECT_TRUE(queue->GetEventHandler()->GetRelevancyForms().empty());
    // The entity and the queue work on the local world "later", which ends with this test, while
    // the queue is a fixture member that would otherwise last until TearDown.
    back.reset();
    queue.reset();
}

// The counterpart of the test above: R is still a listed field, but the entity is stored and
// loaded in the same world, so the range of keys is empty.
TEST_F(Relevancy, AFormSetStoredUnderItsOwnTemplateNeedsNoFixUp)
{
    Fill();
    zpError error(0);
    zosOMStream out(error, 256, zosStream::kBinary | zosStream::kOutput);
    entity->Store(error, out, nullptr, 1, 0, nullptr, nullptr, 0);
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    std::vector<uint8_t> file(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    entity.reset();
    zosIMStream stream(file.data(), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = world.NewEntity();
    back->AttachStream(error, &stream);
    back->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(back->GetDataRelevancyFixupsBegin(), back->GetDataRelevancyFixupsEnd());
    back.reset();
}

}  // namespace
