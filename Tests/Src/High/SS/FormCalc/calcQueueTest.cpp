// The calculation queue running code-section copies: order, results, the write rule,
// clearing, interruption, run errors, modes and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/PCodCalc/caAtTree.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// Field numbers follow the order of the <fields> lists below.
enum ThreeField : uint16_t { kA = 1, kB, kTotal, kDouble, kTriple };
// The numbers follow the field list of RULES, so kRow is 10, which is also the first and last
// field of its table RT. A field added in the middle must be added here and the table's bounds
// moved with it.
enum RuleField : uint16_t { kE = 1, kN, kDflt, kDrop, kDol, kTxt, kGroup, kBox1, kBox2, kRow };

// Tests name a code section by its place in the form's calc block, counted from 1: SUM, TWICE and
// THRICE are 1 to 3, and in RULES INDEX0 is 9 and UNKNOWN 10. New sections belong at the end of a
// block. THREE is a chain: SUM writes TOTAL, TWICE reads TOTAL and writes DOUBLE, THRICE reads
// DOUBLE and A.
const char kCalcTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026CALC" number="3" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="THREE" set="S2026CALC" number="1" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900">
      <field id="A" kind="11"/><field id="B" kind="11"/><field id="TOTAL" kind="11"/>
      <field id="DOUBLE" kind="11"/><field id="TRIPLE" kind="11"/>
    </fields>
    <calc form="THREE">
      <section name="SUM">
        LocalFieldAddress TOTAL 0
        LocalField A 0
        LocalField B 0
        OpCodeAdd
        CodeAssignField
      </section>
      <section name="TWICE">
        LocalFieldAddress DOUBLE 0
        LocalField TOTAL 0
        LocalField TOTAL 0
        OpCodeAdd
        CodeAssignField
      </section>
      <section name="THRICE">
        LocalFieldAddress TRIPLE 0
        LocalField DOUBLE 0
        LocalField A 0
        OpCodeAdd
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="RULES" set="S2026CALC" number="2" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900">
      <field id="E" kind="11"/><field id="N" kind="11"/><field id="DFLT" kind="11"/>
      <field id="DROP" kind="11"/><field id="DOL" kind="12"/><field id="TXT" kind="7"/>
      <field id="GRP" kind="1"/><field id="BOX1" kind="3"/><field id="BOX2" kind="3"/>
      <field id="ROW" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="RT" first="10" last="10" rows="10" label="1"/></tables>
    <calc form="RULES">
      <section name="BLANKE">
        LocalFieldEnterable E 0
        CodeBlank
      </section>
      <section name="BLANKN">
        LocalFieldAddress N 0
        CodeBlank
      </section>
      <section name="DEFAULT">
        LocalFieldAddress DFLT 0
        LocalField E 0
        CodeSetDefaultValue
      </section>
      <section name="DROP">
        LocalFieldAddress DROP 0
        LocalField E 0
        CodeDropAssignField
      </section>
      <section name="CMPDOL">
        LocalFieldAddress DOL 0
        LocalField E 0
        LocalField N 0
        OpCodeEqual
        CodeAssignField
      </section>
      <section name="CMPTXT">
        LocalFieldAddress TXT 0
        LocalField E 0
        LocalField N 0
        OpCodeEqual
        CodeAssignField
      </section>
      <section name="BOXDEF">
        LocalFieldAddress BOX2 0
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 1
        OpCodeEqual
        CodeSetDefaultValue
      </section>
      <section name="BOXSET">
        LocalFieldAddress BOX2 0
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 1
        OpCodeEqual
        CodeAssignField
      </section>
      <section name="INDEX0">
        OpTypeIntegerLiteral 0
        LocalField ROW 1
        CodeDebugMsg
      </section>
      <section name="UNKNOWN">
        op 100
        op 161
        LocalFieldAddress N 0
        LocalField E 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="4">
    <form id="18000" form="SPARSE" set="S2026CALC" number="3" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="R" kind="11" flags="0x40"/></fields>
    <tables id="2000"><table id="ST" first="1" last="1" rows="10" label="1"/></tables>
    <calc form="SPARSE">
      <section name="FILL">
        OpTypeIntegerLiteral 1
        LocalFieldAddress R 1
        OpTypeIntegerLiteral 5
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="5">
    <form id="18000" form="LARGE" set="S2026CALC" number="4" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="R" kind="11" flags="0x40"/></fields>
    <tables id="2000"><table id="LT" first="1" last="1" rows="101" label="1"/></tables>
    <calc form="LARGE">
      <section name="FILL">
        OpTypeIntegerLiteral 1
        LocalFieldAddress R 1
        OpTypeIntegerLiteral 5
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="6">
    <form id="18000" form="SRC" set="S2026CALC" number="5" setNumber="3" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="IN" kind="11"/><field id="VAL" kind="11"/></fields>
    <calc form="SRC">
      <section name="SETV">
        LocalFieldAddress VAL 0
        LocalField IN 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="7">
    <form id="18000" form="RD" set="S2026CALC" number="6" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="OUT" kind="11"/><field id="OUT2" kind="11"/></fields>
    <calc form="RD">
      <section name="READ">
        LocalFieldAddress OUT 0
        FormID SRC
        FormAddress 1
        ExternalField VAL
        CodeAssignField
      </section>
      <section name="READ2">
        LocalFieldAddress OUT2 0
        FormID SRC
        FormAddress 1
        ExternalField VAL
        CodeAssignField
      </section>
      <nonDependencies id="3105"><entry section="2" form="SRC" name="SETV"/></nonDependencies>
    </calc>
  </home>
  <home group="8">
    <form id="18000" form="LONG" set="S2026CALC" number="7" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="X" kind="11"/></fields>
    <calc form="LONG"><section name="SPIN">
)" R"(@SPIN@</section></calc>
  </home>
  <home group="9">
    <form id="18000" form="SHR" set="S2026CALC" number="8" setNumber="3" flags="16" copyType="1"/>
    <fields id="1900"><field id="V" kind="11"/><field id="W" kind="11"/></fields>
    <calc form="SHR">
      <section name="COPYV">
        LocalFieldAddress W 0
        LocalField V 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="10">
    <form id="18000" form="SRD" set="S2026CALC" number="9" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="OUT" kind="11"/></fields>
    <calc form="SRD">
      <section name="READS">
        LocalFieldAddress OUT 0
        FormID SHR
        FormAddress 1
        ExternalField V
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

// Fills LONG's single section with 250 identical opcodes. That count matters to the interruption
// tests: with a poll before every hundredth step it gives polls before opcodes 1, 101 and 201 and
// no fourth.
std::string Template()
{
    std::string text = kCalcTemplate;
    std::string spin;
    for (int i = 0; i < 250; ++i)
        spin += "        CodeCalcDebugger\n";
    // The 6 is the length of the marker @SPIN@, which occurs once in the template.
    text.replace(text.find("@SPIN@"), 6, spin);
    return text;
}

// The interrupt check is a plain function without an argument, so its count and its answer have to
// live outside it. SetUp puts both back to 0.
int gPolls = 0;
// The number of the poll that is answered with yes. 0 means no poll is, since the count is already
// 1 when the first comparison is made.
int gYesAt = 0;
bool RecordingPoll()
{
    // Counts before comparing, and compares for equality: with gYesAt 2 the first poll says no,
    // the second yes, and a third would say no again.
    ++gPolls;
    return gPolls == gYesAt;
}

// Records which copy each run starts, through the calculating-form-set callback.
class RunRecorder : public zCalcQCalculatingFormSetCallback {
public:
    explicit RunRecorder(zCalcQueue& queue) : mQueue(queue) {}
    zpError CalculatingFormSet(zccFormSet* formSet) override
    {
        // The callback is told the form set only, so the section is taken from the queue's running
        // entry; 0 is kept where there is none.
        zCalcCodeSectionCopy* c = mQueue.GetRunningEntry();
        runs.push_back(c ? c->GetSectionNumber() : 0);
        sets.push_back(formSet);
        return 0;
    }
    // Both lists grow by one entry a run, so runs[i] and sets[i] speak of the same run.
    std::vector<uint16_t> runs;
    std::vector<zccFormSet*> sets;

private:
    zCalcQueue& mQueue;
};

// Installing this callback does more than record: it puts the queue into form set mode, where
// copies are queued by form set, and removing it brings back the one list.
class DoneRecorder : public zCalcQDoneWithFormsetCallback {
public:
    zpError DoneWithFormSet(zccFormSet* formSet) override
    {
        done.push_back(formSet);
        return 0;
    }
    std::vector<zccFormSet*> done;
};

// The world with its templates is made once for the suite, while the queue, the entity and the
// form set are new for each test. Whatever a test changes on a template therefore has to be undone
// by that test.
class CalcQueue : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        // The template has a shared form.
        world = new fvtest::FormMLWorld({Template()}, {}, true);
        // Registers a default table only while none has been set, so one registered earlier in the
        // same process stays in place.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The interpreter is one shared object that the runs of all tests used; it goes before the
        // world whose templates it ran.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        gPolls = 0;
        gYesAt = 0;
        zpError error(0);
        // Made without an entity list, so the queue knows of no form on screen. The two tests that
        // need one build their own queue.
        queue = std::make_unique<zCalcQueue>(error, nullptr, nullptr);
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026CALC");
        sections = queue->AddFormSetCodeSections(error, set);
        ASSERT_TRUE(error.IsOK());
    }
    // A new entity and form set for the next case of a table.
    void Fresh()
    {
        zpError error(0);
        // The queue's sections for the old form set are deleted while that form set still exists;
        // resetting the entity first would leave the queue with sections of a form set that is
        // gone. Forms and lists got before this call must not be used after it.
        if (set != nullptr)
            queue->DeleteFormSetCodeSections(error, set);
        entity.reset();
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026CALC");
        sections = queue->AddFormSetCodeSections(error, set);
    }
    void TearDown() override
    {
        // The queue goes first because it holds copies that belong to the entity's form sets.
        queue.reset();
        entity.reset();
    }

    // The form's copies, made and linked, queued only when asked.
    zCalcCodeSectionCopyList* Add(zccForm* form, uint16_t enqueueNow = 0, uint16_t link = 1)
    {
        zpError error(0);
        // With link 0 the list is made without any code-section copies, which the key tests use to
        // add hundreds of lists cheaply. An add for a form that has a list gives back the existing
        // one.
        zCalcCodeSectionCopyList* list = sections->GetLists().AddList(error, form, enqueueNow, link);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return list;
    }
    // Queues one section and makes a single pass. Dependents triggered by the run are left in the
    // queue, where several tests look for them.
    zpError RunOne(zCalcCodeSectionCopyList* list, uint16_t section)
    {
        zpError error(0);
        queue->Enqueue(error, list->GetCopy(section), 1);
        zccForm* done = nullptr;
        // The 0 after the form asks for one copy and not for a complete run, so exactly the next
        // entry is taken.
        queue->CalculateAll(error, done, 0, 0);
        return error;
    }
    zpError RunAll()
    {
        zpError error(0);
        zccForm* done = nullptr;
        // The 1 asks for a complete run: copies queued by the runs themselves are worked off in
        // the same call.
        queue->CalculateAll(error, done, 1, 0);
        return error;
    }
    // What a field holds, read with the form's values locked.
    struct Seen {
        bool has = false;
        // Stands for "no value" in expectations. Data() gives it back for an empty field, so a
        // test can tell an empty field from one that holds 0.
        uint32_t data = 0xDEADu;
        uint16_t state = 0;
        std::string text = "<none>";
    };
    // Takes what it needs into its own structure while the values are locked, so that nothing read
    // from the value pointer is used after the unlock.
    static Seen Read(zccForm* form, uint16_t field, uint16_t index = 0)
    {
        Seen seen;
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, field, index, false);
        // A value object may exist and still be empty; without the has-value flag it is reported
        // like a missing one.
        if (v && v->HasStateFlags(zccFormValue::kStateHasValue)) {
            seen.has = true;
            seen.data = v->GetData();
            seen.state = v->GetStateFlags();
            zpString out;
            static_cast<const zccValue&>(*v).GetText(error, out, 3);
            seen.text = out.GetText();
        }
        form->UnlockValues();
        return seen;
    }
    // These three each take the lock anew through Read, so two calls in a row are two separate
    // looks at the field.
    static bool Has(zccForm* form, uint16_t field, uint16_t index = 0) { return Read(form, field, index).has; }
    static uint32_t Data(zccForm* form, uint16_t field, uint16_t index = 0) { return Read(form, field, index).data; }
    static std::string Text(zccForm* form, uint16_t field) { return Read(form, field).text; }

    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
    zCalcFormSetCodeSections* sections = nullptr;
};

TEST_F(CalcQueue, CompleteRunTakesTheSectionsInDependencyOrderEachOnce)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    FormMLWorld::Set(form, kA, 0, FormMLWorld::Number(11, 100));
    FormMLWorld::Set(form, kB, 0, FormMLWorld::Number(11, 250));
    zCalcCodeSectionCopyList* list = Add(form);
    ASSERT_EQ(list->GetCopies().size(), 3u);
    // The last argument tells the two kinds of link apart: 0 for a dependent in the same form, 1
    // for one in another form.
    EXPECT_TRUE(list->GetCopy(1)->HasDependent(list->GetCopy(2), 0));
    EXPECT_TRUE(list->GetCopy(2)->HasDependent(list->GetCopy(3), 0));
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);

    zpError error(0);
    // Only SUM is queued. TWICE enters because TOTAL changed and THRICE because DOUBLE did, so the
    // three runs below also prove the triggering. With A 100 and B 250 the results are 350, 350 +
    // 350 = 700 and 700 + 100 = 800.
    queue->Enqueue(error, list->GetCopy(1), 1);
    // Bit 4 of the form set's flags marks it as having work queued. It is set with the first entry
    // and gone once the queue is empty, as checked after the run.
    EXPECT_NE(set->GetFlags() & 4, 0);
    ASSERT_TRUE(RunAll().IsOK());
    EXPECT_EQ(recorder.runs, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(Data(form, kTotal), 350u);
    EXPECT_EQ(Data(form, kDouble), 700u);
    EXPECT_EQ(Data(form, kTriple), 800u);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(set->GetFlags() & 4, 0);
    zpString setID, section;
    zctFormID formID;
    // The names of the last copy run stay available after the queue has emptied.
    EXPECT_GT(queue->GetLastContext(setID, formID, section), 0);
    EXPECT_STREQ(section.GetText(), "THRICE");
}

TEST_F(CalcQueue, WithoutTheCompleteFlagOneCallRunsOneCopy)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);
    zpError error(0);
    // All three are queued by hand because the fields are empty here: no run changes data, so none
    // would bring in the next.
    for (uint16_t n = 1; n <= 3; ++n)
        queue->Enqueue(error, list->GetCopy(n), 0);
    zccForm* done = nullptr;
    queue->CalculateAll(error, done, 0, 0);
    EXPECT_EQ(recorder.runs.size(), 1u);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 2u);
    // No form is named as done while copies of it are still queued.
    EXPECT_EQ(done, nullptr);
    queue->CalculateAll(error, done, 0, 0);
    queue->CalculateAll(error, done, 0, 0);
    EXPECT_EQ(recorder.runs.size(), 3u);
    EXPECT_EQ(done, form);  // the first filed, the anchor, ran last
}

TEST_F(CalcQueue, CopyWithoutTriggersIsTakenOffUnrunAndTheAnchorStillCompletesTheForm)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);
    zpError error(0);
    // The final 0 is the trigger count. A copy with none is taken off without being executed,
    // which is why the recorder stays empty.
    queue->EnqueueCopy(error, list->GetCopy(3), 0, 0);
    // The first copy of a form to be filed becomes the form's anchor, and reaching it is what
    // reports the form as complete. Skipping the run must not skip that report, or the caller
    // would wait for a form that has no work left.
    EXPECT_EQ(list->GetAnchor(), list->GetCopy(3));
    zccForm* done = nullptr;
    queue->CalculateAll(error, done, 1, 0);
    EXPECT_TRUE(error.IsOK());
    EXPECT_TRUE(recorder.runs.empty());
    EXPECT_EQ(done, form);
    EXPECT_EQ(list->GetAnchor(), nullptr);
}

TEST_F(CalcQueue, ReadersAndTheComputerOfAFieldAreQueued)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    zpError error(0);
    // A is read by SUM and by THRICE but not by TWICE, which reads TOTAL alone, hence sections 1
    // and 3.
    queue->EnqueueFieldReaders(error, form, form, kA);
    std::vector<uint16_t> queued;
    for (zCalcCodeSectionCopy* c : queue->GetQueuedCopies())
        queued.push_back(c->GetSectionNumber());
    EXPECT_EQ(queued, (std::vector<uint16_t>{1, 3}));
    // The same readers when every form set with code is asked.
    queue->ClearAll(error);
    queue->EnqueueAllFieldReaders(error, form, kA);
    queued.clear();
    for (zCalcCodeSectionCopy* c : queue->GetQueuedCopies())
        queued.push_back(c->GetSectionNumber());
    EXPECT_EQ(queued, (std::vector<uint16_t>{1, 3}));
    queue->ClearAll(error);
    queue->EnqueueAllReaders(error, form);
    // Asking for all readers without naming a field queues every copy of the form's list.
    EXPECT_EQ(queue->GetQueuedCopies().size(), list->GetCopies().size());
    queue->ClearAll(error);
    // Looks in the other direction, for the section that writes the field: DOUBLE is written by
    // section 2.
    queue->EnqueueFieldComputer(error, form, kDouble);
    ASSERT_EQ(queue->GetQueuedCopies().size(), 1u);
    EXPECT_EQ(queue->GetQueuedCopies()[0], list->GetCopy(2));
    // The copy is marked for a forced run, as nothing it reads has changed.
    EXPECT_EQ(list->GetCopy(2)->GetForcedRun(), 1);
}

TEST_F(CalcQueue, AQueuedCopyQueuedAgainGetsASecondEntry)
{
    zCalcCodeSectionCopyList* list = Add(FormMLWorld::AddForm(set, "THREE", 0));
    zpError error(0);
    queue->Enqueue(error, list->GetCopy(3), 0);
    // One entry in an empty queue is in order by itself; the assertion makes sure the later need
    // to sort comes from the second entry.
    ASSERT_FALSE(queue->NeedsResort());
    queue->Enqueue(error, list->GetCopy(3), 1);
    ASSERT_TRUE(error.IsOK());
    // Queued copies are not merged, so code that counts entries must not take the number for a
    // count of different copies.
    EXPECT_EQ(queue->GetQueuedCopies(),
              (std::vector<zCalcCodeSectionCopy*>{list->GetCopy(3), list->GetCopy(3)}));
    EXPECT_TRUE(queue->NeedsResort());
}

// Asks, from inside the run, for the readers of a field of the running form.
class ReadersAsker : public zCalcQCalculatingFormSetCallback {
public:
    ReadersAsker(zCalcQueue& queue, uint16_t field) : mQueue(queue), mField(field) {}
    zpError CalculatingFormSet(zccFormSet*) override
    {
        zpError error(0);
        // The running form exists only while a run is on, so this callback works solely when
        // called by the queue at the start of one.
        zccForm* form = mQueue.GetRunningForm();
        mQueue.EnqueueFieldReaders(error, form, form, mField);
        return error;
    }

private:
    zCalcQueue& mQueue;
    uint16_t mField;
};

TEST_F(CalcQueue, TheRunningCopyIsQueuedWhenItReadsTheChangedField)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    ReadersAsker asker(*queue, kA);
    queue->SetCalculatingFormSetCallback(&asker);
    // SUM runs and reads A: it is among A's readers, with THRICE.
    ASSERT_TRUE(RunOne(list, 1).IsOK());
    queue->SetCalculatingFormSetCallback(nullptr);
    const std::vector<zCalcCodeSectionCopy*> queued = queue->GetQueuedCopies();
    // SUM was running when it was asked for. Were the running copy left out, a change made to A
    // after SUM had read it would never reach TOTAL.
    EXPECT_NE(std::find(queued.begin(), queued.end(), list->GetCopy(1)), queued.end());
    EXPECT_NE(std::find(queued.begin(), queued.end(), list->GetCopy(3)), queued.end());
}

TEST_F(CalcQueue, TheFormSetModeDumpListsAQueuePerBucketOfItsFormSet)
{
    zCalcCodeSectionCopyList* list = Add(FormMLWorld::AddForm(set, "THREE", 0));
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    zpError error(0);
    queue->Enqueue(error, list->GetCopy(1), 0);
    // Counts the lines that end in the section name SUM. As one copy of it is queued, the number
    // tells how often the form set's queue is listed.
    auto listed = [&] {
        std::ostringstream out;
        queue->Dump(out);
        const std::string text = out.str();
        size_t n = 0;
        // Each search begins one past the last hit, so the loop moves on and ends when nothing
        // more is found.
        for (size_t at = text.find(":SUM\n"); at != std::string::npos; at = text.find(":SUM\n", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(listed(), 1u);
    // Filed under a second status before the map is pruned: it stands in two buckets.
    const uint16_t flags = set->GetFlags();
    // Flag 0x8 stands for status 4, so clearing the low bits and setting it gives the form set
    // another bucket. Registering adds it there without taking it out of the old one.
    set->ClearFlags(0x3);
    set->SetFlags(0x8);
    queue->RegisterFormSetPriority(set);
    EXPECT_EQ(listed(), 2u);
    // Puts the flags back before the queue is cleared, so the form set leaves the test with the
    // status it came with.
    set->ClearFlags(0x8);
    set->SetFlags(flags);
    queue->ClearAll(error);
    queue->SetDoneWithFormsetCallback(nullptr);
}

TEST_F(CalcQueue, ClearingTheQueueForgetsRecordedChangesAndTheirPendingMark)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    Add(form);
    zpError error(0);
    // Recorded changes are kept in a static list apart from the queued copies. ClearAll has to
    // empty both, or the next calculation would work off a change that was meant to be forgotten.
    zCalcQueue::AddPendingFieldChange(error, set, form, kA);
    queue->EnqueueFieldReaders(error, form, form, kA);
    // Checks that there is something to clear, both an entry and the flag, so that the zeros
    // afterwards mean something.
    ASSERT_FALSE(queue->IsEmpty());
    ASSERT_NE(set->GetFlags() & 4, 0);
    queue->ClearAll(error);
    EXPECT_TRUE(error.IsOK());
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    EXPECT_EQ(set->GetFlags() & 4, 0);
}

TEST_F(CalcQueue, SumCarriesTheComputedBitFollowsItsInputsAndSparesAnOverride)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    FormMLWorld::Set(form, kA, 0, FormMLWorld::Number(11, 100));
    FormMLWorld::Set(form, kB, 0, FormMLWorld::Number(11, 250));
    zCalcCodeSectionCopyList* list = Add(form);
    ASSERT_TRUE(RunOne(list, 1).IsOK());
    ASSERT_TRUE(Has(form, kTotal));
    EXPECT_EQ(Data(form, kTotal), 350u);
    // Bit 2 of the state marks a value as computed. Such a value may be replaced by the next run,
    // as the change to 1000 + 250 = 1250 shows.
    EXPECT_EQ(Read(form, kTotal).state & 2, 2);

    FormMLWorld::Set(form, kA, 0, FormMLWorld::Number(11, 1000));
    ASSERT_TRUE(RunOne(list, 1).IsOK());
    EXPECT_EQ(Data(form, kTotal), 1250u);

    // Bit 8 marks an override. The section would give 1250 again, yet 999 has to stay.
    FormMLWorld::Set(form, kTotal, 0, FormMLWorld::Number(11, 999), 8 | 1);
    // Repeated because a run could drop the override bit and leave the value, which would show
    // only in the run after it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(RunOne(list, 1).IsOK());
    EXPECT_EQ(Data(form, kTotal), 999u);
    EXPECT_EQ(Read(form, kTotal).state & 8, 8);
}

// One row of the write rule: the section to run, the field it aims at, what that field holds
// before, and what is expected after.
struct RuleCase {
    const char* name;
    uint16_t section;
    uint16_t field;
    bool filled;          // the target holds a value before the run
    uint32_t expectData;  // 0xDEAD: no value after the run
    // Bits that must be set in the state; others may be set too. 0 leaves the state unchecked,
    // which is needed for rows that expect no value or an untouched one.
    uint16_t expectState;
};

TEST_F(CalcQueue, WriteRuleTable)
{
    // E holds 42 and N holds 43 in each row. A written default or drop therefore shows 42, an
    // untouched filled target shows 7, and the comparison of 42 with 43 gives 0. 4098 is 4096 + 2:
    // the computed bit together with the one that a default carries.
    const RuleCase cases[] = {
        {"blank of an enterable value changes nothing", 1, kE, true, 42, 0},
        {"blank of a non-enterable value clears it", 2, kN, true, 0xDEAD, 0},
        {"default fills an empty field", 3, kDflt, false, 42, 4098},
        {"default leaves a filled field", 3, kDflt, true, 7, 0},
        {"drop fills an empty field", 4, kDrop, false, 42, 32},
        {"drop leaves a filled field", 4, kDrop, true, 7, 0},
        {"comparison into a Dollar field stores raw 0", 5, kDol, false, 0, 2},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A value left by one row would decide the next, as the rule depends on whether the target
        // is filled.
        Fresh();
        zpError error(0);
        zccForm* form = FormMLWorld::AddForm(set, "RULES", 0);
        FormMLWorld::Set(form, kE, 0, FormMLWorld::Number(11, 42));
        FormMLWorld::Set(form, kN, 0, FormMLWorld::Number(11, 43));
        // E and N are inputs of other rows and have just been set, so the filler 7 must not
        // replace them.
        if (c.filled && c.field != kE && c.field != kN)
            FormMLWorld::Set(form, c.field, 0, FormMLWorld::Number(11, 7));
        zCalcCodeSectionCopyList* list = Add(form);
        EXPECT_TRUE(RunOne(list, c.section).IsOK());
        EXPECT_EQ(Data(form, c.field), c.expectData);
        if (c.expectState != 0) {
            EXPECT_EQ(Read(form, c.field).state & c.expectState, c.expectState);
        }
    }
}

TEST_F(CalcQueue, AFieldTheTemplateClearsBeforeARunLosesAnEnteredValue)
{
    // An entered value normally stops the default; on the template's cleared list it goes first.
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        Fresh();
        zccForm* form = FormMLWorld::AddForm(set, "RULES", 0);
        zctForm* rules = form->GetFormTemplate();
        // The list is given out of number order (DROP is field 4, DFLT is 3), and the look-up on
        // the next line still has to find DFLT.
        rules->SetCalcClearedFields(listed ? std::vector<uint16_t>{kDrop, kDflt} : std::vector<uint16_t>{});
        EXPECT_EQ(rules->IsCalcClearedField(kDflt), listed);
        FormMLWorld::Set(form, kE, 0, FormMLWorld::Number(11, 42));
        FormMLWorld::Set(form, kDflt, 0, FormMLWorld::Number(11, 7));
        zCalcCodeSectionCopyList* list = Add(form);
        EXPECT_TRUE(RunOne(list, 3).IsOK());
        // When listed, the 7 is cleared before the section runs, the default then meets an empty
        // field and writes E's 42. When not listed, the default meets the 7 and leaves it.
        EXPECT_EQ(Data(form, kDflt), listed ? 42u : 7u);
        // E is not on the list, and were it cleared as well, there would be no 42 to write.
        EXPECT_EQ(Data(form, kE), 42u);
        // The template is shared by the whole suite, so the list must not outlive the test. The
        // checks above are EXPECT, so a failing one still reaches this line.
        rules->SetCalcClearedFields({});
    }
}

TEST_F(CalcQueue, ComparisonResultsAreStoredByTheFieldsType)
{
    zccForm* form = FormMLWorld::AddForm(set, "RULES", 0);
    FormMLWorld::Set(form, kE, 0, FormMLWorld::Number(11, 5));
    FormMLWorld::Set(form, kN, 0, FormMLWorld::Number(11, 5));
    zCalcCodeSectionCopyList* list = Add(form);
    // Section 5 compares E with N, both 5, and stores into a Dollar field: raw 1, not a sum of one
    // dollar.
    ASSERT_TRUE(RunOne(list, 5).IsOK());
    EXPECT_EQ(Data(form, kDol), 1u);
    ASSERT_TRUE(RunOne(list, 6).IsOK());
    EXPECT_EQ(Text(form, kTxt), "1");
    FormMLWorld::Set(form, kN, 0, FormMLWorld::Number(11, 6));
    // The same section with 5 against 6. A false comparison writes the text "0" and does not empty
    // the field.
    ASSERT_TRUE(RunOne(list, 6).IsOK());
    EXPECT_EQ(Text(form, kTxt), "0");
}

TEST_F(CalcQueue, DefaultIntoABoxWhosePartnerIsCheckedIsNotWritten)
{
    zccForm* form = FormMLWorld::AddForm(set, "RULES", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    // Checks the partner box after the list was made and before the run. BOXDEF compares 1 with 1,
    // so its default is true and would check BOX2 if the group were still open.
    FormMLWorld::Set(form, kBox1, 0, FormMLWorld::Number(3, 1));
    ASSERT_TRUE(Has(form, kBox1));
    ASSERT_TRUE(RunOne(list, 7).IsOK());
    EXPECT_FALSE(Has(form, kBox2));
}

TEST_F(CalcQueue, IndexedReadWithIndexZeroEndsTheRunWith900AndRefilesTheCopy)
{
    zccForm* form = FormMLWorld::AddForm(set, "RULES", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    // INDEX0 pushes the literal 0 and reads a table row with it. Rows count from 1, so there is no
    // row to read and the run ends with an error.
    zpError error = RunOne(list, 9);
    EXPECT_EQ(error.GetCode(), 900);
    // The failed copy is back in the queue and not lost, so it can be tried again once the cause
    // is gone.
    EXPECT_EQ(queue->GetQueuedCopyCount(), 1u);
    // Positions in the queue start at 1; a copy that is not queued has -1.
    EXPECT_EQ(list->GetCopy(9)->GetQueuePosition(), 1);
}

TEST_F(CalcQueue, ADeferredCopyGoesBelowTheOutOfOrderCopiesAndForcesAResort)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    zpError error(0);
    queue->EnqueueCopy(error, list->GetCopy(1), 0, 1);
    // The 1 before the trigger count files the copy out of order, on top of what is there, and
    // that alone makes a sort due.
    queue->EnqueueCopy(error, list->GetCopy(2), 1, 1);
    EXPECT_TRUE(queue->NeedsResort());
    // Copy 1 has position 1 and copy 2, filed out of order, is on top. Copy 3 goes between them,
    // so copy 2 moves from position 2 to 3.
    queue->RequeueDeferred(error, list->GetCopy(3));
    std::vector<zCalcCodeSectionCopy*> queued = queue->GetQueuedCopies();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[1], list->GetCopy(3));  // under copy 2, filed out of order
    EXPECT_EQ(list->GetCopy(3)->GetQueuePosition(), 2);
    EXPECT_EQ(list->GetCopy(2)->GetQueuePosition(), 3);

    // The next dequeue re-sorts into dependency order: section 1 first.
    zCalcCodeSectionCopy* next = nullptr;
    uint16_t anchor = 0;
    queue->GetNextEntry(error, next, anchor);
    EXPECT_TRUE(error.IsOK());
    // Taking from the top would give copy 2, which reads the TOTAL that copy 1 has yet to write.
    // The sort before the dequeue prevents that.
    EXPECT_EQ(next, list->GetCopy(1));
    EXPECT_FALSE(queue->NeedsResort());
}

TEST_F(CalcQueue, TheFormOnScreenRunsFirstAsFarAsDependenciesAllow)
{
    zpError error(0);
    // The fixture's queue is destroyed before the new one takes its place, and sections has to be
    // fetched again because it pointed into the old one.
    queue.reset();
    queue = std::make_unique<zCalcQueue>(error, entity->GetEntityList(), nullptr);
    sections = queue->AddFormSetCodeSections(error, set);
    zccForm* shown = FormMLWorld::AddForm(set, "THREE", 0);
    zccForm* rules = FormMLWorld::AddForm(set, "RULES", 0);
    zCalcCodeSectionCopyList* ls = Add(shown);
    zCalcCodeSectionCopyList* lr = Add(rules);
    // The form on screen is found in three steps, from the list's current entity to its current
    // form set to that one's current form. All three have to be set.
    entity->GetEntityList()->SetCurrentEntity(entity.get());
    entity->SetCurrentFormSet(set);
    set->SetCurrentForm(shown);
    queue->EnqueueCopy(error, ls->GetCopy(1), 0, 1);
    queue->EnqueueCopy(error, lr->GetCopy(1), 0, 1);
    // Filed out of order so that the next dequeue sorts; the shown form's preference is applied
    // there. Without it a RULES copy would be on top.
    queue->EnqueueCopy(error, lr->GetCopy(2), 1, 1);
    zCalcCodeSectionCopy* next = nullptr;
    uint16_t anchor = 0;
    queue->GetNextEntry(error, next, anchor);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(next, ls->GetCopy(1));
    // The entity ends with the test, so the entity list must stop naming it as current.
    entity->GetEntityList()->SetCurrentEntity(nullptr);
}

TEST_F(CalcQueue, UnknownOpcodesAreClearedAndTheRunGoesOn)
{
    zccForm* form = FormMLWorld::AddForm(set, "RULES", 0);
    FormMLWorld::Set(form, kE, 0, FormMLWorld::Number(11, 77));
    zCalcCodeSectionCopyList* list = Add(form);
    // Two opcodes that the interpreter does not know stand ahead of a plain assignment of E to N.
    // The value 77 in N shows that they left neither an error nor anything on the stack that
    // disturbs what follows.
    EXPECT_TRUE(RunOne(list, 10).IsOK());
    EXPECT_EQ(Data(form, kN), 77u);
}

TEST_F(CalcQueue, ClearingPathsByTableSizeAndFill)
{
    struct Case {
        const char* form;
        int stored;
        zCalcCodeSectionCopy::ClearPath path;
    };
    // Which way a table is cleared depends on its size and on how full it is. LARGE has 101 rows
    // and goes through all stored values. SPARSE has 10 rows: with 5 filled the stored values are
    // visited, with 6 the rows are.
    const Case cases[] = {
        {"LARGE", 1, zCalcCodeSectionCopy::ClearPath::AllStoredValues},
        {"SPARSE", 5, zCalcCodeSectionCopy::ClearPath::StoredValues},
        {"SPARSE", 6, zCalcCodeSectionCopy::ClearPath::Rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.stored));
        Fresh();
        zccForm* form = FormMLWorld::AddForm(set, c.form, 0);
        // State 2 | 1 makes the rows computed ones, which is the kind a run clears before it
        // writes.
        for (int r = 1; r <= c.stored; ++r)
            FormMLWorld::Set(form, 1, uint16_t(r), FormMLWorld::Number(11, 9), 2 | 1);
        zCalcCodeSectionCopyList* list = Add(form);
        ASSERT_TRUE(RunOne(list, 1).IsOK());
        // The copy remembers the path of its last run, so the choice can be checked apart from its
        // result, which is the same for all three.
        EXPECT_EQ(list->GetCopy(1)->GetLastClearPath(), c.path);
        // The computed rows went; the section wrote row 1 again.
        EXPECT_EQ(Data(form, 1, 1), 500u);
        // For SPARSE this row was filled before and must be gone. For LARGE only row 1 was ever
        // stored.
        EXPECT_FALSE(Has(form, 1, 2));
    }
}

TEST_F(CalcQueue, ARunThatWritesBackTheSameValueTriggersNoDependent)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    FormMLWorld::Set(form, kA, 0, FormMLWorld::Number(11, 100));
    FormMLWorld::Set(form, kB, 0, FormMLWorld::Number(11, 250));
    zCalcCodeSectionCopyList* list = Add(form);
    zCalcCodeSectionCopy* twice = list->GetCopy(2);
    ASSERT_TRUE(RunOne(list, 1).IsOK());
    EXPECT_EQ(Data(form, kTotal), 350u);
    EXPECT_EQ(twice->GetTriggers(), 1u);  // the total changed
    zpError error(0);
    // Takes TWICE out of the queue along with its trigger, so that a trigger found later can only
    // come from the second run.
    queue->ClearAll(error);
    // The same total again: no value-change event, so the run changed nothing.
    ASSERT_TRUE(RunOne(list, 1).IsOK());
    EXPECT_EQ(Data(form, kTotal), 350u);
    // SUM writes 350 over 350. Without the comparison each run would queue its dependents again
    // although there is nothing new for them to read.
    EXPECT_EQ(twice->GetTriggers(), 0u);
}

TEST_F(CalcQueue, InterruptiblePollsEveryHundredOpcodesAndAYesRefilesTheCopy)
{
    zccForm* form = FormMLWorld::AddForm(set, "LONG", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    queue->SetInterruptCheck(&RecordingPoll);
    bool changed = false;
    zpError error(0);
    // Calls the copy directly, past the queue, so the polls counted are those of the interpreter
    // alone.
    list->GetCopy(1)->Execute(error, 1, &changed);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(gPolls, 3);  // before opcodes 1, 101 and 201

    gPolls = 0;
    // With 0 for interruptible the same 250 opcodes run without asking once.
    list->GetCopy(1)->Execute(error, 0, &changed);
    EXPECT_EQ(gPolls, 0);

    gPolls = 0;
    gYesAt = 2;
    list->GetCopy(1)->Execute(error, 1, &changed);
    // The second poll comes before opcode 101 and is answered with yes. The copy reports that as
    // code 10003, and the interpreter's counter is back at 0.
    EXPECT_EQ(error.GetCode(), 10003);
    EXPECT_EQ(zCalcCodeInterpreter::Shared().GetOpcodeCounter(), 0);  // opcode 101 never ran

    gPolls = 0;
    // The direct run above left a request to stop behind in the queue's static flag. It is cleared
    // so that the queued run starts without one.
    zCalcQueue::SetInterrupted(0);
    error = RunOne(list, 1);
    // The queue does not pass 10003 on: to the caller an interrupted calculation is no error, and
    // the copy waiting in the queue is the sign that work is left.
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(gPolls, 2);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 1u);
    queue->SetInterruptCheck(nullptr);
}

TEST_F(CalcQueue, ARequestToStopEndsOnlyTheRunThatHeardIt)
{
    zccForm* form = FormMLWorld::AddForm(set, "LONG", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    queue->SetInterruptCheck(&RecordingPoll);
    bool changed = false;
    zpError error(0);
    // Yes to the first poll, so the run stops before its first opcode.
    gYesAt = 1;
    list->GetCopy(1)->Execute(error, 1, &changed);
    EXPECT_EQ(error.GetCode(), 10003);
    // The next run starts afresh: the earlier answer is not heard again.
    gPolls = 0;
    gYesAt = 0;
    // SetInterrupted is not called in between on purpose: the run itself has to forget the earlier
    // answer. Were it kept, this call would end with 10003 as well and the count would not reach
    // 3.
    list->GetCopy(1)->Execute(error, 1, &changed);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(gPolls, 3);
    queue->SetInterruptCheck(nullptr);
}

TEST_F(CalcQueue, FormSetModeDrainsOneFormSetThenTheNext)
{
    zccValueFormSet* second = world->AddFormSet(*entity, "S2026CALC");
    zpError error(0);
    zCalcFormSetCodeSections* secondSections = queue->AddFormSetCodeSections(error, second);
    zccForm* a = FormMLWorld::AddForm(set, "THREE", 0);
    zccForm* b = FormMLWorld::AddForm(second, "THREE", 0);
    // Values to add up: runs that change data, so each form set is told when it is done.
    for (zccForm* f : {a, b})
        FormMLWorld::Set(f, kA, 0, FormMLWorld::Number(11, 100));
    zCalcCodeSectionCopyList* la = Add(a);
    zCalcCodeSectionCopyList* lb = secondSections->GetLists().AddList(error, b, 0, 1);
    // The copies of both form sets are queued alternately, so runs grouped by form set cannot come
    // from the order of queuing.
    for (uint16_t n = 1; n <= 3; ++n) {
        queue->Enqueue(error, lb->GetCopy(n), 0);
        queue->Enqueue(error, la->GetCopy(n), 0);
    }
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 6u);
    EXPECT_EQ(queue->GetQueuedCopies(set).size(), 3u);
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);
    ASSERT_TRUE(RunAll().IsOK());
    // Runs that change data trigger dependents that are queued already; still each of the six
    // copies runs once.
    ASSERT_EQ(recorder.sets.size(), 6u);
    // Which form set comes first is left open here. Only the grouping is checked: three runs of
    // one, then three of the other.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(recorder.sets[i], recorder.sets[0]);
    for (size_t i = 3; i < 6; ++i)
        EXPECT_NE(recorder.sets[i], recorder.sets[0]);
    EXPECT_EQ(done.done.size(), 2u);

    // Switching back moves what is queued into the one list.
    queue->Enqueue(error, la->GetCopy(1), 0);
    queue->SetDoneWithFormsetCallback(nullptr);
    EXPECT_EQ(queue->GetQueuedCopies().size(), 1u);
}

// The form sets in the order each first ran, one entry a form set worked off.
std::vector<zccFormSet*> Drains(const std::vector<zccFormSet*>& runs)
{
    // Only neighbours that are equal are joined. A form set that is left and taken up again
    // appears twice, so a length of 2 for two form sets proves that neither was interrupted by the
    // other.
    std::vector<zccFormSet*> order;
    for (zccFormSet* s : runs)
        if (order.empty() || order.back() != s)
            order.push_back(s);
    return order;
}

TEST_F(CalcQueue, FormSetModeStartsWithTheFormSetOfTheShownEntity)
{
    zpError error(0);
    queue.reset();
    // Built with the entity list, through which the queue finds the shown form set. The fixture's
    // queue has none.
    queue = std::make_unique<zCalcQueue>(error, entity->GetEntityList(), nullptr);
    sections = queue->AddFormSetCodeSections(error, set);
    zccValueFormSet* second = world->AddFormSet(*entity, "S2026CALC");
    zCalcFormSetCodeSections* secondSections = queue->AddFormSetCodeSections(error, second);
    zCalcCodeSectionCopyList* la = Add(FormMLWorld::AddForm(set, "THREE", 0));
    zCalcCodeSectionCopyList* lb = secondSections->GetLists().AddList(error, FormMLWorld::AddForm(second, "THREE", 0), 0, 1);
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);
    entity->GetEntityList()->SetCurrentEntity(entity.get());
    // Whichever the map holds first: the shown one is drained first.
    for (zccFormSet* shown : {static_cast<zccFormSet*>(second), static_cast<zccFormSet*>(set)}) {
        SCOPED_TRACE(shown == set ? "first form set shown" : "second form set shown");
        // The last pass leaves a current form set behind, and a current one is worked on first.
        // Without this the second pass would not test the choice.
        queue->SetCurrentFormSet(error, nullptr);
        entity->SetCurrentFormSet(shown);
        for (uint16_t n = 1; n <= 3; ++n) {
            queue->Enqueue(error, la->GetCopy(n), 0);
            queue->Enqueue(error, lb->GetCopy(n), 0);
        }
        // Only the form sets of this pass count; front() would otherwise still be the first
        // pass's.
        recorder.sets.clear();
        ASSERT_TRUE(RunAll().IsOK());
        ASSERT_FALSE(recorder.sets.empty());
        // Each form set is shown in one of the two passes. An implementation that just took the
        // map's first would fail in one of them.
        EXPECT_EQ(recorder.sets.front(), shown);
        EXPECT_EQ(Drains(recorder.sets).size(), 2u);
    }
    entity->SetCurrentFormSet(nullptr);
    entity->GetEntityList()->SetCurrentEntity(nullptr);
    queue->SetCalculatingFormSetCallback(nullptr);
    queue->SetDoneWithFormsetCallback(nullptr);
}

TEST_F(CalcQueue, FormSetModeTellsAFormSetDoneOnlyOnceItsQueueIsWorkedOff)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    FormMLWorld::Set(form, kA, 0, FormMLWorld::Number(11, 2));
    zCalcCodeSectionCopyList* list = Add(form);
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    zpError error(0);
    // With a current form set given, the single steps below need not look for one.
    queue->SetCurrentFormSet(error, set);
    queue->EnqueueForm(error, form);
    ASSERT_EQ(queue->GetQueuedCopyCount(), 3u);
    // One copy a run: the form set is told when its last copy has run, not after each.
    std::vector<size_t> told;
    for (int run = 0; run < 3; ++run) {
        zccForm* completed = nullptr;
        queue->CalculateAll(error, completed, 0, 0);
        ASSERT_TRUE(error.IsOK());
        told.push_back(done.done.size());
    }
    // Each call runs one copy: SUM, then TWICE, then THRICE. The callback is silent after the
    // first two, because copies of the form set are still queued.
    EXPECT_EQ(told, (std::vector<size_t>{0, 0, 1}));
    EXPECT_EQ(done.done.front(), set);
    // With A 2 and B empty the sum is 2, twice that is 4, and 4 + 2 makes 6.
    EXPECT_EQ(Data(form, kTriple), 6u);
    (void)list;
    queue->SetDoneWithFormsetCallback(nullptr);
}

TEST_F(CalcQueue, FormSetModeDequeuesNothingWithoutACurrentFormSet)
{
    zCalcCodeSectionCopyList* list = Add(FormMLWorld::AddForm(set, "THREE", 0));
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    zpError error(0);
    queue->Enqueue(error, list->GetCopy(1), 0);
    // Queuing may have made the form set current; this takes it away again so that the dequeue
    // meets the case under test.
    queue->SetCurrentFormSet(error, nullptr);
    zCalcCodeSectionCopy* next = nullptr;
    uint16_t anchor = 0;
    queue->GetNextEntry(error, next, anchor);
    EXPECT_TRUE(error.IsOK());
    // No current form set gives a null entry and no error, so callers have to check the entry
    // itself. The queued copy stays where it was.
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 1u);
    // A run finds a form set to work on first.
    ASSERT_TRUE(RunAll().IsOK());
    // The complete run chose the form set itself, and it stays current after its queue is empty,
    // there being no other to go on to.
    EXPECT_EQ(queue->GetCurrentFormSet(), set);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 0u);
    queue->SetDoneWithFormsetCallback(nullptr);
}

TEST_F(CalcQueue, FormSetModeTellsAFormSetDoneWhoseFieldChangeNoCopyReads)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    Add(form);
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    // Nothing queues, but the change may matter to what listens for finished form sets.
    for (const uint16_t complete : {1, 0}) {
        SCOPED_TRACE(complete);
        done.done.clear();
        zpError error(0);
        queue->SetCurrentFormSet(error, set);
        // TRIPLE is written by THRICE and read by no section, so working off this change queues
        // nothing.
        zCalcQueue::AddPendingFieldChange(error, set, form, kTriple);
        zccForm* completed = nullptr;
        queue->CalculateAll(error, completed, complete, 0);
        ASSERT_TRUE(error.IsOK());
        EXPECT_EQ(queue->GetQueuedCopyCount(), 0u);
        // Told exactly once, in a complete run and in a single step alike. A listener that
        // refreshes on this call would otherwise miss the edit.
        EXPECT_EQ(done.done, (std::vector<zccFormSet*>{set}));
    }
    queue->SetDoneWithFormsetCallback(nullptr);
}

TEST_F(CalcQueue, FormSetModeGoesOnByThePriorityBucketsWrappingRound)
{
    zpError error(0);
    std::vector<zccFormSet*> sets{set, world->AddFormSet(*entity, "S2026CALC"), world->AddFormSet(*entity, "S2026CALC")};
    // Sorted by address, which is the order of the map, so that the statuses given below run
    // against it and the two orders can be told apart.
    std::sort(sets.begin(), sets.end());
    // Statuses against the map's own order: lowest address status 4, then 1, then 0.
    sets[0]->SetFlags(0x8);
    sets[1]->SetFlags(0x1);
    std::map<zccFormSet*, zCalcCodeSectionCopyList*> lists;
    // The fixture has already made the sections of its own form set; only the two new ones need
    // theirs.
    for (zccFormSet* s : sets) {
        zCalcFormSetCodeSections* own = s == set ? sections : queue->AddFormSetCodeSections(error, s);
        lists[s] = own->GetLists().AddList(error, FormMLWorld::AddForm(static_cast<zccValueFormSet*>(s), "THREE", 0), 0, 1);
    }
    queue->PrunePriorityMap(0);  // the fixture's form set was filed before its status changed
    ASSERT_TRUE(error.IsOK());
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);
    // Makes one form set current, queues three copies for each one listed, runs everything and
    // gives the order in which the form sets were worked off.
    const auto run = [&](zccFormSet* start, const std::vector<zccFormSet*>& queued) {
        queue->SetCurrentFormSet(error, start);
        for (zccFormSet* s : queued)
            for (uint16_t n = 1; n <= 3; ++n)
                queue->Enqueue(error, lists[s]->GetCopy(n), 0);
        recorder.sets.clear();
        EXPECT_TRUE(RunAll().IsOK());
        return Drains(recorder.sets);
    };
    // Buckets 0, 1, 4 hold sets[2], sets[1], sets[0].
    EXPECT_EQ(run(sets[2], sets), (std::vector<zccFormSet*>{sets[2], sets[1], sets[0]}));
    EXPECT_EQ(run(sets[0], sets), (std::vector<zccFormSet*>{sets[0], sets[2], sets[1]}));
    EXPECT_EQ(run(sets[1], sets), (std::vector<zccFormSet*>{sets[1], sets[0], sets[2]}));
    // Worked off with nothing left: past the last bucket the next is the first bucket's, but
    // a form set of status 1 stays current.
    run(sets[0], {sets[0]});
    // sets[0] is in the last bucket, 4. With its queue empty the current form set moves on to
    // bucket 0, which holds sets[2], even though nothing is queued there.
    EXPECT_EQ(queue->GetCurrentFormSet(), sets[2]);
    run(sets[1], {sets[1]});
    EXPECT_EQ(queue->GetCurrentFormSet(), sets[1]);
    queue->SetCalculatingFormSetCallback(nullptr);
    queue->SetDoneWithFormsetCallback(nullptr);
    sets[0]->ClearFlags(0x8);
    sets[1]->ClearFlags(0x1);
}

TEST_F(CalcQueue, TheFormSetToBeCalculatedLastWaitsForEveryOther)
{
    zccValueFormSet* second = world->AddFormSet(*entity, "S2026CALC");
    zpError error(0);
    zCalcFormSetCodeSections* secondSections = queue->AddFormSetCodeSections(error, second);
    zccForm* a = FormMLWorld::AddForm(set, "THREE", 0);
    zccForm* b = FormMLWorld::AddForm(second, "THREE", 0);
    zCalcCodeSectionCopyList* la = Add(a);
    zCalcCodeSectionCopyList* lb = secondSections->GetLists().AddList(error, b, 0, 1);
    DoneRecorder done;
    queue->SetDoneWithFormsetCallback(&done);
    RunRecorder recorder(*queue);
    queue->SetCalculatingFormSetCallback(&recorder);
    // Either form set last, whichever the map would take first, and even while it is current.
    for (zccFormSet* last : {static_cast<zccFormSet*>(set), static_cast<zccFormSet*>(second)}) {
        queue->SetCalcPriorityLast(last);
        // Makes the form set current as well, the strongest claim to go first, which being last
        // has to overrule.
        zccFormSet* current = queue->SetCurrentFormSet(error, last);
        (void)current;
        // No field is filled, so the runs change no data and bring in no third section: two copies
        // for each of two form sets make the 4 runs expected.
        for (uint16_t n = 1; n <= 2; ++n) {
            queue->Enqueue(error, la->GetCopy(n), 0);
            queue->Enqueue(error, lb->GetCopy(n), 0);
        }
        recorder.sets.clear();
        ASSERT_TRUE(RunAll().IsOK());
        ASSERT_EQ(recorder.sets.size(), 4u);
        EXPECT_NE(recorder.sets[0], last);
        EXPECT_NE(recorder.sets[1], last);
        EXPECT_EQ(recorder.sets[2], last);
        EXPECT_EQ(recorder.sets[3], last);
    }
    // Alone it still runs; removed, it is forgotten.
    queue->Enqueue(error, lb->GetCopy(1), 0);
    recorder.sets.clear();
    ASSERT_TRUE(RunAll().IsOK());
    EXPECT_EQ(recorder.sets.size(), 1u);
    queue->RemoveFormSet(error, second);
    // The mark is a plain pointer, so it has to be dropped with the form set or it would point to
    // one that the queue no longer knows.
    EXPECT_EQ(queue->GetCalcPriorityLast(), nullptr);
    queue->SetCalculatingFormSetCallback(nullptr);
    queue->SetDoneWithFormsetCallback(nullptr);
}

TEST_F(CalcQueue, RemovingAFormOrFormSetLeavesNoEntryAndClearsPending)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    zCalcCodeSectionCopyList* list = Add(form);
    zpError error(0);
    queue->EnqueueForm(error, form);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 3u);
    // Asked before the removal, so that the empty queue afterwards is the work of RemoveForm.
    EXPECT_TRUE(queue->IsFormSetQueued(set));
    queue->RemoveForm(error, form, list);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 0u);
    // The form was the only one with queued copies, so the form set's mark has to go with them.
    EXPECT_EQ(set->GetFlags() & 4, 0);
    // RemoveForm empties the queue but leaves the list and its copies intact, so the same form can
    // be queued a second time.
    queue->EnqueueForm(error, form);
    queue->RemoveFormSet(error, set);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(set->GetFlags() & 4, 0);
    for (zCalcCodeSectionCopy* c : list->GetCopies())
        EXPECT_EQ(c->GetQueuePosition(), -1);
}

TEST_F(CalcQueue, AddingOrRemovingAListRestartsAnInterruptedPendingChange)
{
    zccForm* form = FormMLWorld::AddForm(set, "THREE", 0);
    Add(form);
    // Leaves a change half worked off. The first poll is answered with yes, so processing stops
    // with one copy behind it and notes where to go on.
    const auto interrupt = [&] {
        zpError error(0);
        zCalcQueue::AddPendingFieldChange(error, set, form, kA);
        queue->SetInterruptCheck(&RecordingPoll);
        gPolls = 0;
        gYesAt = 1;
        std::set<zccFormSet*> done;
        queue->ProcessPendingFieldChange(error, 0, done);
        queue->SetInterruptCheck(nullptr);
        gYesAt = 0;
        uint32_t atForm = 0, atCopy = 0;
        zCalcQueue::GetPendingResume(atForm, atCopy);
        // Makes sure the position is not 0 already; expectRestart would otherwise pass without
        // anything having been reset.
        EXPECT_EQ(atCopy, 1u);
    };
    const auto expectRestart = [] {
        // Started at 9 so that the zeros must come from the call.
        uint32_t atForm = 9, atCopy = 9;
        zCalcQueue::GetPendingResume(atForm, atCopy);
        EXPECT_EQ(atForm, 0u);
        EXPECT_EQ(atCopy, 0u);
    };
    interrupt();
    zccForm* other = FormMLWorld::AddForm(set, "SRC", 1);
    Add(other);
    // The noted position counts through forms and copies. A list added or removed changes what
    // those counts stand for, so going on from there could pass over a reader; starting again
    // reaches all of them.
    expectRestart();
    interrupt();
    sections->GetLists().RemoveList(other);
    expectRestart();
}

// A reader of more copies than are scanned keeps its links, knows each and forgets one
// whose list goes.
TEST_F(CalcQueue, AReaderOfManyCopiesKnowsEachLink)
{
    // Up to kLinkedScanned links are searched one by one, and beyond that a set is asked. Four
    // more than the limit puts the reader on the set.
    const size_t copies = zCalcCodeSectionCopyList::kLinkedScanned + 4;
    std::vector<zccForm*> sources;
    for (uint16_t copy = 1; copy <= copies; ++copy) {
        sources.push_back(FormMLWorld::AddForm(set, "SRC", copy));
        ASSERT_NE(Add(sources.back()), nullptr);
    }
    // RD is added after its sources, so all links are made in the one Add.
    zccForm* rd = FormMLWorld::AddForm(set, "RD", 0);
    zCalcCodeSectionCopyList* reader = Add(rd);
    ASSERT_NE(reader, nullptr);
    std::vector<zccForm*> byAddress = sources;  // the lists are met by form address
    std::sort(byAddress.begin(), byAddress.end(), std::less<zccForm*>());
    EXPECT_EQ(reader->GetLinkedForms(), byAddress);
    for (zccForm* source : sources)
        EXPECT_TRUE(reader->IsLinkedTo(source));
    // The reader does not count as linked to itself.
    EXPECT_FALSE(reader->IsLinkedTo(rd));
    // Both the linked forms and the set behind IsLinkedTo have to forget the removed source, while
    // the last one, which was not touched, must still be found.
    sections->GetLists().RemoveList(sources[1]);
    EXPECT_FALSE(reader->IsLinkedTo(sources[1]));
    EXPECT_TRUE(reader->IsLinkedTo(sources.back()));
    EXPECT_EQ(reader->GetLinkedForms().size(), copies - 1);
}

TEST_F(CalcQueue, ALinkedSharedFormThatChangedQueuesItsReaders)
{
    zCalcCodeSectionCopyList* reader = Add(FormMLWorld::AddForm(set, "SRD", 0));
    ASSERT_NE(reader, nullptr);
    zpError error(0);
    // Starts from an empty queue, so the reader found below was queued by what follows.
    queue->ClearAll(error);
    zccForm* shared = FormMLWorld::AddForm(set, "SHR", 0);
    ASSERT_NE(shared, nullptr);
    // The two assertions fix the precondition: the new shared form counts as changed, and the form
    // set knows of a change of that kind.
    ASSERT_EQ(shared->GetChangeKind(), 1);
    ASSERT_TRUE(set->IsChanged(1));
    // Add is called without asking for anything to be queued, and yet both the shared form's own
    // copy and its reader end up in the queue. That comes from the form being shared and changed.
    zCalcCodeSectionCopyList* list = Add(shared);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(reader->IsLinkedTo(shared));
    const std::vector<zCalcCodeSectionCopy*> queued = queue->GetQueuedCopies();
    EXPECT_NE(std::find(queued.begin(), queued.end(), list->GetCopy(1)), queued.end());
    // READS read SHR's field before SHR had a list. If it were not queued now, it would keep a
    // result made without the shared form's value.
    EXPECT_NE(std::find(queued.begin(), queued.end(), reader->GetCopy(1)), queued.end());
}

TEST_F(CalcQueue, ListsAddedOutOfOrderAreFoundByFormAndKeyAndOneRemovedLeavesTheOthers)
{
    std::map<uint16_t, zccForm*> forms;
    std::map<uint16_t, zCalcCodeSectionCopyList*> lists;
    for (uint16_t copy = 1; copy <= 5; ++copy)
        forms[copy] = FormMLWorld::AddForm(set, "SRC", copy);
    // An order in which neither appending nor putting in front gives the sorted result.
    for (const uint16_t copy : {5, 1, 4, 2, 3}) {
        lists[copy] = Add(forms[copy]);
        ASSERT_NE(lists[copy], nullptr);
    }
    zCalcCSCLists& all = sections->GetLists();
    const auto inOrder = [&] {
        std::vector<uint16_t> copies;
        for (zCalcCodeSectionCopyList* l : sections->GetKeyed())
            copies.push_back(l->GetForm()->GetCopyNumber());
        return copies;
    };
    EXPECT_EQ(inOrder(), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sections->CountByKey(lists[3]->GetKey()), 5u);
    // With true the copy number is left out of the comparison, so the key of copy 4 finds the
    // first list in key order, that of copy 1.
    EXPECT_EQ(sections->FindByKey(lists[4]->GetKey(), true), lists[1]);
    const zccForm* previous = nullptr;
    for (const auto& [form, list] : all.GetAll()) {
        EXPECT_EQ(list->GetForm(), form);
        // The map is ordered by form address. std::less is used because a plain < between pointers
        // to unrelated objects has no guaranteed order.
        EXPECT_TRUE(previous == nullptr || std::less<const zccForm*>()(previous, form));
        previous = form;
    }
    // A second add finds the list there is.
    zpError error(0);
    EXPECT_EQ(all.AddList(error, forms[2], 0, 1), lists[2]);

    // Copied before the removal, since the list and the key inside it are gone after it.
    const zCalcCodeSectionCopyList::Key gone = lists[4]->GetKey();
    all.RemoveList(forms[4]);
    EXPECT_EQ(all.FindList(forms[4]), nullptr);
    // With false the copy number counts, so the lists of the other copies must not be given in
    // place of the removed one.
    EXPECT_EQ(sections->FindByKey(gone, false), nullptr);
    EXPECT_EQ(inOrder(), (std::vector<uint16_t>{1, 2, 3, 5}));
    for (const uint16_t copy : {1, 2, 3, 5}) {
        EXPECT_EQ(all.FindList(forms[copy]), lists[copy]);
        EXPECT_EQ(sections->FindByKey(lists[copy]->GetKey(), false), lists[copy]);
    }
    EXPECT_EQ(all.GetAll().size(), 4u);
}

// Issue #234: the key order and the templates' address order append new lists and sort them
// in at the next look-up. They are run beside the plain orders (each list inserted after its
// equal keys, a rebuild re-sorted stably; the lists by form address) on generated shapes:
// every look-up's answer and the whole orders must agree.
TEST_F(CalcQueue, KeyOrderAgreesWithThePlainSortedInsertOnGeneratedShapes)
{
    using Key = zCalcCodeSectionCopyList::Key;
    const auto byKey = [](const zCalcCodeSectionCopyList* a, const zCalcCodeSectionCopyList* b) {
        return zCalcFormSetCodeSections::CompareKeys(a->GetKey(), b->GetKey()) < 0;
    };
    // The last two bytes of a key are the copy number. With anyCopy they are left out, yet the
    // lengths still have to agree, so an empty key matches nothing but another empty key.
    const auto matches = [](const Key& k, const Key& key, bool anyCopy) {
        const size_t n = anyCopy && key.size() >= 2 ? key.size() - 2 : key.size();
        return k.size() == key.size() && (n == 0 || std::memcmp(k.data(), key.data(), n) == 0);
    };
    enum Shape { kInOrder, kReversed, kRandom, kDuplicates, kMixed };
    for (const Shape shape : {kInOrder, kReversed, kRandom, kDuplicates, kMixed}) {
        // Without look-ups new lists pile up unsorted until a removal, a rebuild or a check; with
        // them the sort happens again and again on a few new lists. Both ways have to end in the
        // same order.
        for (const bool lookUps : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << " look-ups " << lookUps);
            Fresh();
            // The seed follows from shape and look-ups, so the ten runs differ from each other and
            // a failing one can be repeated.
            std::mt19937 random(uint32_t(shape) * 2 + (lookUps ? 1 : 0));
            std::vector<zCalcCodeSectionCopyList*> plain;
            std::vector<zccForm*> forms;
            const auto check = [&] {
                ASSERT_EQ(sections->GetKeyed(), plain);
                // Each template's lists by form address, as the map by address has them.
                std::map<zctForm*, std::vector<zCalcCodeSectionCopyList*>> byAddress;
                // Built from the map by address, leaving out the forms that IsUnusual names, and
                // then compared with what ForEachForm hands out for each template.
                for (const auto& [form, list] : sections->GetLists().GetAll())
                    if (!zCalcCSCLists::IsUnusual(form))
                        byAddress[list->GetForm()->GetFormTemplate()].push_back(list.get());
                std::map<zctForm*, std::vector<zCalcCodeSectionCopyList*>> seen;
                sections->GetLists().ForEachForm(
                    [&](zctForm* formTemplate, const auto& lists) { seen[formTemplate] = lists(); });
                ASSERT_EQ(seen, byAddress);
            };
            // The plain answer is the first match in a walk from the front, so among equal keys
            // the list inserted earliest has to be found.
            const auto lookUp = [&](const Key& key) {
                for (const bool anyCopy : {false, true}) {
                    zCalcCodeSectionCopyList* first = nullptr;
                    for (zCalcCodeSectionCopyList* l : plain)
                        if (matches(l->GetKey(), key, anyCopy)) {
                            first = l;
                            break;
                        }
                    EXPECT_EQ(sections->FindByKey(key, anyCopy), first);
                }
                uint16_t count = 0;
                for (zCalcCodeSectionCopyList* l : plain)
                    count = uint16_t(count + (matches(l->GetKey(), key, true) ? 1 : 0));
                EXPECT_EQ(sections->CountByKey(key), count);
            };
            const uint16_t n = 700;  // past copy 255, where numeric order leaves key order
            std::vector<uint16_t> copies;
            for (uint16_t c = 1; c <= n; ++c)
                copies.push_back(shape == kDuplicates ? uint16_t(1 + c % 7) : c);
            if (shape == kReversed)
                std::reverse(copies.begin(), copies.end());
            if (shape == kRandom || shape == kMixed)
                std::shuffle(copies.begin(), copies.end(), random);
            if (shape == kMixed)
                for (uint16_t& copy : copies)
                    copy = uint16_t(1 + random() % 400);
            // The forms are made in number order; the shape's numbers are given to them after.
            for (uint16_t c = 1; c <= n; ++c) {
                zccForm* form = FormMLWorld::AddForm(set, "SRC", c);
                ASSERT_NE(form, nullptr);
                forms.push_back(form);
            }
            for (size_t i = 0; i < copies.size(); ++i) {
                zccForm* form = forms[i];
                // Has to come before the list is made, because the key is taken from the form's
                // copy number at that time.
                static_cast<zccFormBase*>(form)->SetCopyNumber(copies[i]);
                zCalcCodeSectionCopyList* list = Add(form, 0, 0);
                ASSERT_NE(list, nullptr);
                // upper_bound puts the new list after those with an equal key; lower_bound would
                // turn the order of duplicates round.
                plain.insert(std::upper_bound(plain.begin(), plain.end(), list, byKey), list);
                if (lookUps && random() % 4 == 0)
                    lookUp(plain[random() % plain.size()]->GetKey());
                if (shape == kMixed && random() % 50 == 0) {
                    // A removal (the list's own destructor rebuilds the keys of a numbered form).
                    zccForm* gone = forms[random() % forms.size()];
                    zCalcCodeSectionCopyList* list = sections->GetLists().FindList(gone);
                    // The form drawn may not have got its list yet or may have lost it before.
                    if (list != nullptr) {
                        plain.erase(std::find(plain.begin(), plain.end(), list));
                        sections->GetLists().RemoveList(gone);
                        // The rebuild can also change keys of lists whose forms were renumbered
                        // earlier. A stable sort keeps equal keys in the order they had, as the
                        // real one has to.
                        std::stable_sort(plain.begin(), plain.end(), byKey);
                    }
                }
                if ((shape == kMixed || shape == kRandom) && random() % 100 == 0) {
                    // Copies renumbered, then the keys rebuilt.
                    for (int k = 0; k < 20; ++k)
                        static_cast<zccFormBase*>(forms[random() % forms.size()])
                            ->SetCopyNumber(uint16_t(1 + random() % 900));
                    zpError error(0);
                    // Until this call the lists still carry keys made from the old numbers. The
                    // plain order is sorted after it, when GetKey gives the new ones.
                    sections->RebuildKeys(error);
                    ASSERT_TRUE(error.IsOK());
                    std::stable_sort(plain.begin(), plain.end(), byKey);
                    if (!lookUps)
                        check();
                }
            }
            // Keys of lists present, and some that are not.
            for (size_t i = 0; i < plain.size(); i += 7)
                lookUp(plain[i]->GetKey());
            // A key of the right length that differs in its first byte, so that it is the
            // comparison and not the length that turns it down.
            Key absent = plain.front()->GetKey();
            absent[0] = 'Z';
            lookUp(absent);
            lookUp(Key{});
            check();
            // Removals with none pending, then re-added ones pending (the address order too).
            for (int k = 0; k < 30 && !plain.empty(); ++k) {
                // The check above has sorted everything in, so the first removal meets an order
                // with nothing waiting. Later ones meet the lists added back in the rounds before.
                zCalcCodeSectionCopyList* list = plain[random() % plain.size()];
                zccForm* form = list->GetForm();
                plain.erase(std::find(plain.begin(), plain.end(), list));
                sections->GetLists().RemoveList(form);
                std::stable_sort(plain.begin(), plain.end(), byKey);
                zCalcCodeSectionCopyList* again = Add(form, 0, 0);
                plain.insert(std::upper_bound(plain.begin(), plain.end(), again, byKey), again);
                // Checks after every tenth round only, so lists can wait to be sorted in between.
                if (k % 10 == 9)
                    check();
            }
            check();
        }
    }
}

// issue #234: a list is found by its form through a flat index beside the map by address, and a
// list linked with many forms asks a flat set. Run beside the map and the linked forms' vector as
// forms come and go (a reader of every source among them), every form ever made is looked up.
TEST_F(CalcQueue, ListLookUpsAndLinkedFormsAgreeWithThePlainOnesAsFormsComeAndGo)
{
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        Fresh();
        std::mt19937 random(uint32_t(40 + shape));
        std::vector<zccForm*> forms;
        // The address map serves as the reference for FindList, and a linear search through the
        // linked forms for IsLinkedTo. Forms whose lists are gone are asked for too, and must give
        // null and false.
        const auto check = [&] {
            const auto& all = sections->GetLists().GetAll();
            for (zccForm* form : forms) {
                const auto at = all.find(form);
                ASSERT_EQ(sections->GetLists().FindList(form), at != all.end() ? at->second.get() : nullptr);
            }
            for (const auto& [form, list] : all) {
                const std::vector<zccForm*>& linked = list->GetLinkedForms();
                for (zccForm* other : forms)
                    ASSERT_EQ(list->IsLinkedTo(other), std::find(linked.begin(), linked.end(), other) != linked.end());
            }
        };
        // The reader first, last or among the sources; shape 3 removes most of what it adds.
        const int sources = 60 + 25 * shape;
        // Shape 0 makes the reader before any source, so its links come one by one. Shape 1 makes
        // it last, when it links to all that are left at once. Shapes 2 and 3 make it after 36 and
        // 45 sources and mix both.
        const int readerAt = shape == 0 ? 0 : shape == 1 ? sources : sources / 3;
        uint16_t copy = 0;
        for (int i = 0; i <= sources; ++i) {
            const bool reader = i == readerAt;
            // The copy number goes up only for sources, so they are numbered without a gap
            // wherever the reader falls.
            zccForm* form = FormMLWorld::AddForm(set, reader ? "RD" : "SRC", reader ? 0 : ++copy);
            ASSERT_NE(form, nullptr);
            forms.push_back(form);
            ASSERT_NE(Add(form), nullptr);
            const int removals = shape == 3 ? 2 : 1;
            // The form drawn may have been removed already or may be the reader itself; a removal
            // without a list has to change nothing.
            if (random() % 6 == 0)
                for (int k = 0; k < removals; ++k)
                    sections->GetLists().RemoveList(forms[random() % forms.size()]);
            if (random() % 9 == 0) {
                // One removed before comes back.
                zccForm* again = forms[random() % forms.size()];
                // Only a form without a list is added, so this branch tests a true return: its
                // links have to be made again as for a new form.
                if (sections->GetLists().FindList(again) == nullptr) {
                    ASSERT_NE(Add(again), nullptr);
                }
            }
            if (i % 10 == 0)
                check();
        }
        check();
    }
}

TEST_F(CalcQueue, LinksAcrossFormsNonDependenciesAndTheLinkFlag)
{
    zccForm* src1 = FormMLWorld::AddForm(set, "SRC", 1);
    zccForm* src2 = FormMLWorld::AddForm(set, "SRC", 2);
    zCalcCodeSectionCopyList* l1 = Add(src1);
    zCalcCodeSectionCopyList* l2 = Add(src2);
    // SETV of one copy reads only its own IN, so two copies of the same form are not linked with
    // each other.
    EXPECT_TRUE(l1->GetCopy(1)->GetDependents(1).empty());
    EXPECT_TRUE(l2->GetCopy(1)->GetDependents(1).empty());
    // The keys differ in the copy number alone, and CountByKey leaves that out, hence 2.
    EXPECT_NE(l1->GetKey(), l2->GetKey());
    EXPECT_EQ(sections->CountByKey(l1->GetKey()), 2);

    zccForm* rd = FormMLWorld::AddForm(set, "RD", 0);
    zCalcCodeSectionCopyList* lr = Add(rd);
    ASSERT_EQ(lr->GetCopies().size(), 2u);
    // READ depends on every SRC copy; READ2's non-dependency removed exactly its own link.
    for (zCalcCodeSectionCopyList* l : {l1, l2}) {
        EXPECT_TRUE(l->GetCopy(1)->HasDependent(lr->GetCopy(1), 1));
        EXPECT_FALSE(l->GetCopy(1)->HasDependent(lr->GetCopy(2), 1));
    }
    EXPECT_TRUE(lr->IsLinkedTo(src1));
    // The links came from the form set's dependency tree, which the builder wrote.
    zcaAttDepTree tree(set->GetFormSetTemplate());
    EXPECT_TRUE(tree.Load().IsOK());
    zcaAttFormDepTree entry;
    EXPECT_TRUE(tree.FindFormEntry(zctFormID("RD"), entry));

    zccForm* three = FormMLWorld::AddForm(set, "THREE", 0);
    // With the link flag 0 the list is made but holds no copies, although THREE has three
    // sections.
    EXPECT_TRUE(Add(three, 0, 0)->GetCopies().empty());
}

TEST(CalcTreeLinks, ATreePairLinksFormsWhoseCodeNamesNoOtherForm)
{
    // The tree says TA's section 1 runs again after TB's section 1; TA's code reads nothing of TB.
    const char tree[] = "02 00 01 00 06 00 00 00 02 54 41 01 00 06 00 00 00 02 54 42 01 00 01 01";
    // TA and TB each assign a literal to their own field, so no link can be found in their code.
    // What links them is the tree put into the form set's home.
    const std::string text = std::string(R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026TREE" number="4" flags="0"/><strings id="7000"><s></s></strings><bytes id="3110">)") + tree +
                             R"(</bytes></home>
  <home group="2">
    <form id="18000" form="TA" set="S2026TREE" number="1" setNumber="4" flags="0" copyType="1"/>
    <fields id="1900"><field id="X" kind="11"/></fields>
    <calc form="TA"><section name="SA">
        LocalFieldAddress X 0
        OpTypeIntegerLiteral 1
        CodeAssignField
    </section></calc>
  </home>
  <home group="3">
    <form id="18000" form="TB" set="S2026TREE" number="2" setNumber="4" flags="0" copyType="1"/>
    <fields id="1900"><field id="Y" kind="11"/></fields>
    <calc form="TB"><section name="SB">
        LocalFieldAddress Y 0
        OpTypeIntegerLiteral 2
        CodeAssignField
    </section></calc>
  </home>
</template>)";
    // A world of its own, since the tree belongs to a form set that the suite's template does not
    // have.
    FormMLWorld local({text});
    zpError error(0);
    zCalcQueue queue(error, nullptr, nullptr);
    auto entity = local.NewEntity();
    zccValueFormSet* set = local.AddFormSet(*entity, "S2026TREE");
    zCalcFormSetCodeSections* sections = queue.AddFormSetCodeSections(error, set);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    // TB's list exists before TA is added, so the link is made while TA's list is being built.
    zCalcCodeSectionCopyList* b = sections->GetLists().AddList(error, FormMLWorld::AddForm(set, "TB", 0), 0, 1);
    zCalcCodeSectionCopyList* a = sections->GetLists().AddList(error, FormMLWorld::AddForm(set, "TA", 0), 0, 1);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // The dependent is held by the copy that has to run first: TB's copy names TA's, with 1 for a
    // link to another form.
    EXPECT_TRUE(b->GetCopy(1)->HasDependent(a->GetCopy(1), 1));
    EXPECT_FALSE(a->IsLinkedTo(b->GetForm()));  // TA's list of forms it reads stays as its code says
    // The entity is declared after the queue and so is destroyed before it. The queue has to let
    // go of the form set while that still exists.
    queue.DeleteFormSetCodeSections(error, set);
    // This test is outside the fixture, so the suite's teardown does not do this for it.
    zCalcCodeInterpreter::DestroyShared();
}

}  // namespace
