// Child forms and their parent: a parent whose code reads the fields its children hang from
// depends on the children, so a child's value change queues the parent's code at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Tests/Src/High/SS/FormCalc/calcSuiteFixture.h"

namespace {

using fvtest::FormMLWorld;

// Checks that calculation code on linked forms is tied together across the form boundary, from
// children up to their parent and from the parent down to its children. Each template declares a
// parent and an item form, and a shared fixture builds one parent with two items hanging from its
// fields A1 and A2. A test changes a value with Money, advances the queue with Run, then looks at
// field data and at which section copies are queued. Some checks stop between the recorded change
// and the run, so the order of steps within a test matters.
const char kChildTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026KIDS" number="9" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="PAR" set="S2026KIDS" number="1" setNumber="9" flags="0" copyType="1"/>
    <fields id="1900">
      <field id="A1" kind="11" itemize="1"/><field id="A2" kind="11" itemize="1"/><field id="TOT" kind="11"/>
      <field id="OTHER" kind="11"/>
    </fields>
    <calc form="PAR">
      <section name="TOTAL">
        LocalFieldAddress TOT 0
        LocalField A1 0
        LocalField A2 0
        OpCodeAdd
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="ITEM" set="S2026KIDS" number="2" setNumber="9" flags="0" copyType="8"/>
    <fields id="1900"><field id="__POR__" kind="3"/><field id="AMT" kind="11"/></fields>
    <calc form="ITEM">
      <section name="OUTPUT">
        LocalField AMT 0
        CodeOutput
      </section>
    </calc>
  </home>
</template>)";

// A parent form "PAR" with two children "ITEM" hanging from its fields A1 and A2.
template <const char* kTemplate>
class ParentAndTwoChildren : public fvtest::CalcSuite<kTemplate> {
protected:
    // The order is fixed: the parent is added to the set that Start prepares, and Child hangs each
    // new form from a field of that parent.
    void StartWith(const char* formSetID)
    {
        this->Start(formSetID);
        parent = FormMLWorld::AddForm(this->set, "PAR", 0);
        first = Child("A1");
        second = Child("A2");
    }
    // The anchor names a field of the parent, so parent must already be set. EXPECT is used
    // because the fatal ASSERT macros need a function returning void; after an error the test is
    // marked failed but still receives the pointer.
    zccForm* Child(const char* anchor)
    {
        zpError error(0);
        zctForm* t = this->set->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
        zccForm* child = parent->CreateChildForm(error, zctFormID("ITEM"), 0, this->Field(parent, anchor), 0, t, 0);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return child;
    }
    // The 11 matches the kind that the templates give to their amount fields; a field of another
    // kind, such as __POR__, can't be set through this helper.
    static void Money(zccForm* form, const char* id, uint32_t cents)
    {
        fvtest::CalcSuite<kTemplate>::Put(form, id, 11, cents);
    }
    // Null means either that the queue has no copy list for the form or that the list has no
    // section of that name, so tests assert on the result before calling through it.
    zCalcCodeSectionCopy* Copy(zccForm* form, const char* name) const
    {
        zCalcCodeSectionCopyList* list = this->queue->FindCopyList(form);
        return list != nullptr ? list->FindCopyByName(name) : nullptr;
    }
    // Matches by pointer, so the same section on the other child does not count. The result is
    // held in a local so that begin and end come from one container.
    bool Queued(const zCalcCodeSectionCopy* copy) const
    {
        const auto queued = this->queue->GetQueuedCopies();
        return std::find(queued.begin(), queued.end(), copy) != queued.end();
    }

    // These stay null until StartWith has run, and the fixture does not delete them.
    zccForm* parent = nullptr;
    zccForm* first = nullptr;
    zccForm* second = nullptr;
};

class ChildForms : public ParentAndTwoChildren<kChildTemplate> {
protected:
    // The ID must equal the set attribute in the template this fixture is built on.
    void SetUp() override { StartWith("S2026KIDS"); }
};

TEST_F(ChildForms, EachChildsCodeHasTheParentReadingItsAnchorAsDependent)
{
    zCalcCodeSectionCopy* total = Copy(parent, "TOTAL");
    ASSERT_NE(total, nullptr);
    for (zccForm* child : {first, second}) {
        zCalcCodeSectionCopy* output = Copy(child, "OUTPUT");
        ASSERT_NE(output, nullptr);
        // The direction matters: the child's OUTPUT is the code depended on, and the parent's
        // TOTAL is the dependent that has to follow it.
        EXPECT_TRUE(output->HasDependent(total, zCalcCodeSectionCopy::kOtherForms));
        zpError error(0);
        EXPECT_TRUE(total->ReadsChildForm(error, queue->FindCopyList(parent), child));
        EXPECT_TRUE(queue->FindCopyList(parent)->IsLinkedTo(child));
    }
    // A section of the parent that reads no anchor does not read the children.
    zpError error(0);
    EXPECT_FALSE(total->ReadsField(error, parent, Field(parent, "OTHER")));
}

TEST_F(ChildForms, AChildsValueChangeQueuesTheParentTotalWithoutAnAnchorWrite)
{
    Money(first, "AMT", 1000);
    Money(second, "AMT", 2500);
    Run(1);
    ASSERT_EQ(Data(parent, "TOT"), 3500u);
    // The queue must be empty here, so that whatever is queued later can only come from the second
    // change.
    ASSERT_EQ(queue->GetQueuedCount(), 0u);

    Money(second, "AMT", 4000);
    Run(0);  // one step: the change becomes queued readers, nothing runs yet
    EXPECT_EQ(Data(parent, "A2"), 2500u);  // no child code has written the anchor
    EXPECT_TRUE(Queued(Copy(parent, "TOTAL")));
    EXPECT_TRUE(Queued(Copy(second, "OUTPUT")));
    // Only the second child's AMT changed, so the first child's code has no reason to run again.
    EXPECT_FALSE(Queued(Copy(first, "OUTPUT")));

    // OUTPUT brings 4000 into A2 and TOTAL then gives 1000 + 4000 = 5000; a total taken only
    // before that write would have stayed at 3500.
    Run(1);
    EXPECT_EQ(Data(parent, "A2"), 4000u);
    EXPECT_EQ(Data(parent, "TOT"), 5000u);
}

// A host calculates one step at a time while the queue reports work: a recorded change not yet
// turned into queued code is work, or the loop stops before the parent is totalled.
TEST_F(ChildForms, AHostCalculatingWhileWorkIsQueuedTotalsTheParent)
{
    Money(first, "AMT", 1000);
    Money(second, "AMT", 2500);
    Run(1);
    ASSERT_EQ(Data(parent, "TOT"), 3500u);

    Money(second, "AMT", 4000);
    ASSERT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    // No copy is queued yet, but GetQueuedCount also counts the recorded change: 0 copies + 1
    // change = 1.
    EXPECT_EQ(queue->GetQueuedCopyCount(), 0u);
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    EXPECT_EQ(queue->GetQueuedCount(set), 1u);
    EXPECT_FALSE(queue->IsEmpty());
    EXPECT_TRUE(queue->IsFormSetQueued(set));

    // The limit of 50 steps keeps a queue that never drains from hanging the test; the count check
    // after the loop then fails instead.
    for (int steps = 0; queue->GetQueuedCount() != 0 && steps < 50; ++steps)
        Run(0);
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_FALSE(queue->IsFormSetQueued(set));
    EXPECT_EQ(Data(parent, "TOT"), 5000u);
}

// Here values flow downwards: SHARE copies BASE, and each child's FROMPAR copies SHARE into its
// own PSH. TOTAL assigns a field the children do not read, which gives the test a parent section
// that must not be linked to them.
const char kParentReadTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026PRNT" number="9" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="PAR" set="S2026PRNT" number="1" setNumber="9" flags="0" copyType="1"/>
    <fields id="1900">
      <field id="A1" kind="11" itemize="1"/><field id="A2" kind="11" itemize="1"/><field id="TOT" kind="11"/>
      <field id="BASE" kind="11"/><field id="SHARE" kind="11"/>
    </fields>
    <calc form="PAR">
      <section name="TOTAL">
        LocalFieldAddress TOT 0
        LocalField A1 0
        LocalField A2 0
        OpCodeAdd
        CodeAssignField
      </section>
      <section name="SHARE">
        LocalFieldAddress SHARE 0
        LocalField BASE 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="ITEM" set="S2026PRNT" number="2" setNumber="9" flags="0" copyType="8"/>
    <fields id="1900"><field id="__POR__" kind="3"/><field id="PSH" kind="11"/></fields>
    <calc form="ITEM">
      <section name="FROMPAR">
        LocalFieldAddress PSH 0
        LinkedField SHARE 0
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

class ParentReads : public ParentAndTwoChildren<kParentReadTemplate> {
protected:
    void SetUp() override { StartWith("S2026PRNT"); }
};

// A child's code reads its parent through "__STFM__": it depends on the parent's copy that assigns
// what it reads, so the parent's new value reaches every child.
TEST_F(ParentReads, AChildReadingItsParentThroughTheParentNameDependsOnTheParentsCode)
{
    zCalcCodeSectionCopy* share = Copy(parent, "SHARE");
    zCalcCodeSectionCopy* total = Copy(parent, "TOTAL");
    ASSERT_NE(share, nullptr);
    ASSERT_NE(total, nullptr);
    for (zccForm* child : {first, second}) {
        zCalcCodeSectionCopy* reader = Copy(child, "FROMPAR");
        ASSERT_NE(reader, nullptr);
        EXPECT_TRUE(share->HasDependent(reader, zCalcCodeSectionCopy::kOtherForms));
        // The dependency is per section, not per form: TOTAL assigns TOT, which FROMPAR never
        // reads.
        EXPECT_FALSE(total->HasDependent(reader, zCalcCodeSectionCopy::kOtherForms));
    }

    Money(parent, "BASE", 700);
    Run(1);
    ASSERT_EQ(Data(parent, "SHARE"), 700u);
    EXPECT_EQ(Data(first, "PSH"), 700u);
    EXPECT_EQ(Data(second, "PSH"), 700u);

    // A second value shows that later changes also travel down: PSH already holds 700, so it
    // reaches 900 only if FROMPAR runs again after SHARE.
    Money(parent, "BASE", 900);
    Run(1);
    EXPECT_EQ(Data(parent, "SHARE"), 900u);
    EXPECT_EQ(Data(first, "PSH"), 900u);
    EXPECT_EQ(Data(second, "PSH"), 900u);
}

}  // namespace
