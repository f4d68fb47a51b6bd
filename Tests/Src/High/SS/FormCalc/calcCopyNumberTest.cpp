// A form whose copy number changes: its two special fields are recorded as changed, its copies
// are queued, and the copy lists' keys follow the new number.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcEvHd.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Tests/Src/High/SS/FormCalc/calcSuiteFixture.h"

namespace {

using fvtest::FormMLWorld;

const char kCopiesTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026COPY" number="9" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="M" set="S2026COPY" number="1" setNumber="9" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900">
      <field id="__FMCDP_" kind="10"/><field id="__FMDDP_" kind="10"/><field id="IN" kind="10"/>
      <field id="OUT" kind="10"/>
    </fields>
    <calc form="M">
      <section name="COPY">
        LocalFieldAddress OUT 0
        LocalField IN 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="N" set="S2026COPY" number="2" setNumber="9" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="IN" kind="10"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="T" set="S2026COPY" number="3" setNumber="9" flags="0" copyType="1"/>
    <fields id="1900"><field id="GONE" kind="10"/><field id="MADE" kind="10"/><field id="SEEN" kind="10"/></fields>
    <calc form="T">
      <section name="GONE">
        LocalFieldAddress GONE 0
        FormID M
        FormAddress 1
        ExternalField __FMDDP_
        CodeAssignField
      </section>
      <section name="MADE">
        LocalFieldAddress MADE 0
        FormID M
        FormAddress 1
        ExternalField __FMCDP_
        CodeAssignField
      </section>
      <section name="SEEN">
        LocalFieldAddress SEEN 0
        FormID M
        FormAddress 1
        ExternalField IN
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

class CopyNumbers : public fvtest::CalcSuite<kCopiesTemplate> {
protected:
    void SetUp() override
    {
        Start("S2026COPY");
        first = FormMLWorld::AddForm(set, "M", 1);
        second = FormMLWorld::AddForm(set, "M", 2);
        Run(1);
        ASSERT_EQ(queue->GetQueuedCount(), 0u);
    }

    zccForm* first = nullptr;
    zccForm* second = nullptr;
};

TEST_F(CopyNumbers, ANewCopyNumberRecordsBothSpecialFieldsAndQueuesTheForm)
{
    zpError error(0);
    static_cast<zccForm*>(second)->SetCopyNumber(error, 3);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 2u);
    std::ostringstream dump;
    queue->Dump(dump);
    const std::string text = dump.str();
    for (const char* id : {"__FMCDP_", "__FMDDP_"})
        EXPECT_NE(text.find("S2026COPY:M        fieldindex:" + std::to_string(Field(second, id)) +
                            " [NEEDS ENQUEUING]"),
                  std::string::npos)
            << id << "\n" << text;
    const auto queued = queue->GetQueuedCopies();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetForm(), second);

    // The copy lists' keys follow the number: the list of copy 3 is found by its new key.
    zCalcFormSetCodeSections* sections = queue->GetFormSetCodeSections(set);
    ASSERT_NE(sections, nullptr);
    zCalcCodeSectionCopyList* list = queue->FindCopyList(second);
    ASSERT_NE(list, nullptr);
    const zCalcCodeSectionCopyList::Key key = list->GetKey();
    ASSERT_GE(key.size(), 10u);
    EXPECT_EQ(key[8], 3);
    EXPECT_EQ(sections->FindByKey(key, false), list);
}

TEST_F(CopyNumbers, AFormWithoutTheSpecialFieldsOnlyQueuesItsCopies)
{
    zccForm* plain = FormMLWorld::AddForm(set, "N", 1);
    zpError error(0);
    plain->SetCopyNumber(error, 4);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
}

// The sections of T (GONE, MADE, SEEN by number) that the queue holds.
std::vector<uint16_t> QueuedSections(const zCalcQueue& queue, const zccForm* form)
{
    std::vector<uint16_t> sections;
    for (const zCalcCodeSectionCopy* c : queue.GetQueuedCopies())
        if (c->GetForm() == form)
            sections.push_back(c->GetSectionNumber());
    return sections;
}

TEST_F(CopyNumbers, ANewFormRecordsItsChangeFieldUnlessItsListIsDeferred)
{
    FormMLWorld::AddForm(set, "T", 0);
    Run(1);
    ASSERT_EQ(queue->GetQueuedCount(), 0u);

    zccForm* third = FormMLWorld::AddForm(set, "M", 3);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    std::ostringstream dump;
    queue->Dump(dump);
    EXPECT_NE(dump.str().find("fieldindex:" + std::to_string(Field(third, "__FMCDP_")) + " [NEEDS ENQUEUING]"),
              std::string::npos)
        << dump.str();
    Run(1);

    // Inside a batch the new form's list is deferred and its form is not shared: nothing is recorded.
    zccFormSetUpdateBeginEvent begin(nullptr, set);
    ASSERT_TRUE(queue->GetEventHandler()->HandleEvent(begin).IsOK());
    FormMLWorld::AddForm(set, "M", 4);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
}

TEST_F(CopyNumbers, ADeletedFormQueuesTheReadersOfItsDeletionField)
{
    zccForm* total = FormMLWorld::AddForm(set, "T", 0);
    Run(1);
    ASSERT_EQ(queue->GetQueuedCount(), 0u);
    // In a batch the deletion event queues no readers of the form: only the list's own step does.
    zccFormSetUpdateBeginEvent begin(nullptr, set);
    ASSERT_TRUE(queue->GetEventHandler()->HandleEvent(begin).IsOK());
    zpError error(0);
    second->Delete(error);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(QueuedSections(*queue, total), std::vector<uint16_t>{1});
    // The deleted form is gone: its address is only a key here, never followed.
    ASSERT_NE(queue->FindFormSetCodeSections(set), nullptr);
    EXPECT_EQ(queue->FindFormSetCodeSections(set)->FindList(second), nullptr);
}

}  // namespace
