// Values set on the W-2s recalculate the W-3: events record changes, the next run finds their readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/calcErrPers.h"
#include "Src/High/SS/FormCalc/calcEvHd.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// Amounts are in cents. One wages figure fills the federal, social security, medicare and state
// wage boxes alike; code and amount go together into row 1 of box 12.
struct Employee {
    uint32_t wages, fedwh, sstax, medtax, sttax;
    const char* code;
    uint32_t amount;
};

// The expected totals of the tests below are sums over these rows: wages 5234500 + 4187650 +
// 6120000 = 15542150, withholding 612000 + 455000 + 801500 = 1868500. The deferred total takes D
// and E, 250000 + 300000 = 550000, and leaves out the 640000 under DD. A change here has to be
// carried into those numbers.
const Employee kEmployees[] = {
    {5234500, 612000, 324539, 75900, 310000, "D", 250000},
    {4187650, 455000, 259634, 60721, 248000, "DD", 640000},
    {6120000, 801500, 379440, 88740, 372500, "E", 300000},
};

// The world with its templates is shared by the suite, while queue, entity and form set are made
// anew for each test. Values set on the forms raise events, the queue's handler records them as
// pending changes, and the next Calculate turns these into queued code sections and runs them. The
// pending changes are class-wide, so a test that leaves some behind depends on their being dropped
// before the next one counts.
class CalcEvents : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        // The tests' own copy of the W-3 code, so that the sample may move its boxes elsewhere.
        StartWorld({fvtest::ReadTextFile(std::string(FV_FIXTURES_DIR) + "/FormCalc/W2W3Calc.xml")});
        // The default table is registered for the whole process, so it is done only while the
        // default number still stands, and a suite that runs later does not register it again.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter outlives single tests and is taken down here, before the world it
        // worked on.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        zpError error(0);
        // The queue has to exist before the form set is added: its event handler then makes the
        // code-section lists for the new form set, which the last line of SetUp checks. The null
        // stands where an error list could be given, so this queue records no errors.
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        ASSERT_TRUE(error.IsOK());
        ASSERT_NE(queue->GetEventHandler(), nullptr);
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026USW2PAY");
        ASSERT_NE(queue->GetFormSetCodeSections(set), nullptr);
    }
    void TearDown() override
    {
        // The entity goes first, while the queue is still there to follow its form sets. Dropping
        // the queue afterwards leaves no current one, which the tests that run without a queue
        // insist on.
        entity.reset();
        queue.reset();
    }
    // Form numbers run from 1 and the array from 0, so W-2 number n stands in w2s[n - 1]. Plain
    // boxes use row 0, while the state and box 12 tables start at row 1. Nothing is queued by
    // hand: adding the forms and setting the values is enough.
    void AddEmployer()
    {
        for (uint16_t n = 1; n <= 3; ++n) {
            zccForm* w2 = FormMLWorld::AddForm(set, "W2", n);
            const Employee& e = kEmployees[n - 1];
            Put(w2, "WAGES", 0, e.wages);
            Put(w2, "FEDWH", 0, e.fedwh);
            Put(w2, "SSWAGES", 0, e.wages);
            Put(w2, "SSTAX", 0, e.sstax);
            Put(w2, "MEDWAGES", 0, e.wages);
            Put(w2, "MEDTAX", 0, e.medtax);
            Put(w2, "STWAGES", 1, e.wages);
            Put(w2, "STTAX", 1, e.sttax);
            FormMLWorld::Set(w2, Field(w2, "B12CODE"), 1, FormMLWorld::Text(7, e.code));
            Put(w2, "B12AMT", 1, e.amount);
            w2s[n - 1] = w2;
        }
        w3 = FormMLWorld::AddForm(set, "W3", 0);
    }
    // Runs the queue over what is pending and queued. The number of calculated copies comes back
    // in count, which no test here needs.
    void Calculate()
    {
        zpError error(0);
        uint32_t count = 0;
        queue->CalculateAll(error, 1, 0, count);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
    }

    // Fields are looked up by id, so the tests do not depend on field numbers in the templates.
    static uint16_t Field(zccForm* form, const char* id)
    {
        zpError error(0);
        return form->GetFieldNumber(error, zctFormID(id));
    }
    // The amount is written as a number of type 11. Flag 8 in the last argument marks a value that
    // the user has overridden.
    static void Put(zccForm* form, const char* id, uint16_t row, uint32_t cents, uint8_t flags = 0)
    {
        FormMLWorld::Set(form, Field(form, id), row, FormMLWorld::Number(11, cents, flags));
    }
    // A field without a value gives 0xDEAD, so that an empty box cannot pass for a calculated 0.
    // The data is copied before the lock is given back.
    static uint32_t Data(zccForm* form, const char* id)
    {
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, Field(form, id), 0, false);
        uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }
    // Hands an event straight to the queue's handler, without the form set raising it, so a test
    // can play a load or a batch step by step.
    zpError Raise(zccEvent& event) { return queue->GetEventHandler()->HandleEvent(event); }

    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
    zccForm* w2s[3] = {};
    zccForm* w3 = nullptr;
};

TEST_F(CalcEvents, AnEmployerGetsItsW3TotalsWithoutAnyEnqueue)
{
    AddEmployer();
    Calculate();
    EXPECT_EQ(Data(w3, "TOTFORMS"), 3u);
    EXPECT_EQ(Data(w3, "WAGES"), 15542150u);
    EXPECT_EQ(Data(w3, "FEDWH"), 1868500u);
    EXPECT_EQ(Data(w3, "SSTAX"), 963613u);
    EXPECT_EQ(Data(w3, "MEDTAX"), 225361u);
    EXPECT_EQ(Data(w3, "STTAX"), 930500u);
    EXPECT_EQ(Data(w3, "DEFCOMP"), 550000u);  // D and E, not DD
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    // Flag 4 on the form set says that it has recorded changes still waiting. The run that works
    // them off must clear it, or the set would count as pending when it is next stored.
    EXPECT_EQ(set->GetFlags() & 4, 0);
}

// The new amount is 100000 higher, so the total goes from 15542150 to 15642150. The social
// security wages began with the same figures but come from another box, and must not move.
TEST_F(CalcEvents, ChangingOneBox1ChangesOnlyTheWagesTotal)
{
    AddEmployer();
    Calculate();
    Put(w2s[1], "WAGES", 0, 4287650);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    EXPECT_NE(set->GetFlags() & 4, 0);
    Calculate();
    EXPECT_EQ(Data(w3, "WAGES"), 15642150u);
    EXPECT_EQ(Data(w3, "SSWAGES"), 15542150u);
    EXPECT_EQ(Data(w3, "FEDWH"), 1868500u);
    EXPECT_EQ(Data(w3, "TOTFORMS"), 3u);
}

// The third W-2 takes its 6120000 and 801500 with it. Its readers have to be found even though the
// form itself is gone by the time of the run.
TEST_F(CalcEvents, DeletingAW2LowersTheCountAndTheTotals)
{
    AddEmployer();
    Calculate();
    zpError error(0);
    w2s[2]->Delete(error);
    ASSERT_TRUE(error.IsOK());
    Calculate();
    EXPECT_EQ(Data(w3, "TOTFORMS"), 2u);
    EXPECT_EQ(Data(w3, "WAGES"), 15542150u - 6120000u);
    EXPECT_EQ(Data(w3, "FEDWH"), 1868500u - 801500u);
}

// Without the override the withholding total would become 1956500, that is 1868500 plus the 88000
// added on the first W-2. It must stay at 100, while the wages total beside it still follows its
// change of 100.
TEST_F(CalcEvents, AW3BoxTheUserOverridesKeepsTheOverride)
{
    AddEmployer();
    Calculate();
    FormMLWorld::Set(w3, Field(w3, "FEDWH"), 0, FormMLWorld::Number(11, 100), 8);  // overridden
    Put(w2s[0], "FEDWH", 0, 700000);
    Put(w2s[0], "WAGES", 0, 5234600);
    Calculate();
    EXPECT_EQ(Data(w3, "FEDWH"), 100u);
    EXPECT_EQ(Data(w3, "WAGES"), 15542250u);
}

TEST_F(CalcEvents, AValueChangeWhileTheEntityLoadsRecordsNothing)
{
    AddEmployer();
    Calculate();
    // Between load start and load end the handler takes values as data being read, not as changes,
    // so the value set below leaves neither a pending change nor a queued copy. The end event has
    // to name the same entity to finish the load.
    zccEntityLoadStartEvent start(nullptr, entity.get());
    EXPECT_TRUE(Raise(start).IsOK());
    Put(w2s[0], "WAGES", 0, 1);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    EXPECT_TRUE(queue->IsEmpty());
    zccEntityLoadEndEvent end(nullptr, entity.get(), nullptr);
    EXPECT_TRUE(Raise(end).IsOK());
    EXPECT_EQ(queue->GetEventHandler()->GetLoadingEntity(), nullptr);
}

TEST_F(CalcEvents, AReturnLoadedOnlyToBeReadGetsCopyListsAllTheSame)
{
    AddEmployer();
    Calculate();
    const std::string file = (std::filesystem::path(::testing::TempDir()) / "calcEventsReadOnly.dat").string();
    zpError error(0);
    zpError made(0);
    const zosPath path(made, file.c_str());
    entity->SaveToFile(error, path);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    // The saved entity goes before the file is read back, so that the lists found below belong to
    // the loaded form set and not to the first one.
    entity.reset();
    for (const bool calculable : {true, false}) {
        SCOPED_TRACE(calculable);
        entity = world->NewEntity();
        // The choice is made before the file is attached and the form sets are loaded, so it is in
        // force when the lists are made.
        entity->SetCalculable(calculable);
        entity->AttachFile(error, path);
        entity->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        auto* loaded = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(0));
        ASSERT_NE(loaded, nullptr);
        // Every new form set gets its code-section lists, whatever the entity is loaded for.
        EXPECT_NE(queue->GetFormSetCodeSections(loaded), nullptr);
        // Three W-2s and the W-3 make four forms. The check keeps the loop below from passing on
        // an empty form set.
        ASSERT_GE(loaded->GetFormCount(), 4u);
        for (uint16_t i = 0; i < loaded->GetFormCount(); ++i)
            EXPECT_NE(queue->FindCopyList(dynamic_cast<zccForm*>(loaded->GetFormAt(i))), nullptr);
        entity.reset();
    }
    // So does a form set made in memory for such an entity.
    entity = world->NewEntity();
    entity->SetCalculable(false);
    EXPECT_NE(queue->GetFormSetCodeSections(world->AddFormSet(*entity, "S2026USW2PAY")), nullptr);
    std::filesystem::remove(file);
}

TEST_F(CalcEvents, ABatchRecordsNothingAndQueuesEveryFormOnceAtItsEnd)
{
    AddEmployer();
    Calculate();
    // Inside a batch, changes are not recorded one by one; the end event queues the whole form set
    // instead. The handler remembers which form set the batch belongs to.
    zccFormSetUpdateBeginEvent begin(nullptr, set);
    EXPECT_TRUE(Raise(begin).IsOK());
    Put(w2s[0], "WAGES", 0, 1);
    zccForm* added = FormMLWorld::AddForm(set, "W2", 4);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    EXPECT_TRUE(queue->IsEmpty());
    ASSERT_NE(queue->FindCopyList(added), nullptr);  // its copy list, not queued
    zccFormSetUpdateEndEvent end(nullptr, set);
    EXPECT_TRUE(Raise(end).IsOK());
    uint32_t copies = 0;
    // Adds up the copies in the lists of the form set's forms; a form without a list adds nothing.
    // The queue holding exactly this number means that no copy is missing and none is queued
    // twice.
    for (uint16_t i = 0; i < set->GetFormCount(); ++i)
        if (zCalcCodeSectionCopyList* l = queue->FindCopyList(static_cast<zccForm*>(set->GetFormAt(i))))
            copies += uint32_t(l->GetCopies().size());
    EXPECT_EQ(queue->GetQueuedCopyCount(), copies);
    EXPECT_EQ(queue->GetEventHandler()->GetBatchFormSet(), nullptr);
    Calculate();
    // The fourth W-2 was added without a record of its own, so its being counted shows that the
    // queueing at the end of the batch covers new forms too.
    EXPECT_EQ(Data(w3, "TOTFORMS"), 4u);
}

TEST_F(CalcEvents, TheFormSetsOwnBatchEventsReachTheQueueAndAnotherFormSetsEndLeavesTheBatch)
{
    AddEmployer();
    Calculate();
    auto other = world->NewEntity();
    zccValueFormSet* elsewhere = world->AddFormSet(*other, "S2026USW2PAY");
    zpError error(0);
    // Here the form set raises the event itself, which shows that its own events find their way to
    // the queue's handler, where the test before calls the handler directly.
    set->RaiseUpdateBeginEvent(error);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(queue->GetEventHandler()->GetBatchFormSet(), set);
    Put(w2s[1], "WAGES", 0, 2);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);

    // An end event counts only for the form set that began the batch. If any end closed it, the
    // changes still to come on the first form set would be recorded singly, half way through its
    // batch.
    elsewhere->RaiseUpdateEndEvent(error);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(queue->GetEventHandler()->GetBatchFormSet(), set);
    EXPECT_TRUE(queue->GetQueuedCopies(set).empty());

    set->RaiseUpdateEndEvent(error);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(queue->GetEventHandler()->GetBatchFormSet(), nullptr);
    EXPECT_FALSE(queue->GetQueuedCopies(set).empty());
    Calculate();
    EXPECT_EQ(Data(w3, "WAGES"), 15542150u - 4187650u + 2u);
}

TEST_F(CalcEvents, ALoadOfAFormSetStoredWithPendingChangesQueuesEveryFormAndMarksItModified)
{
    AddEmployer();
    Calculate();
    zccEntityLoadStartEvent start(nullptr, entity.get());
    Raise(start);
    // Setting the flag between load start and load end stands for a form set that was saved while
    // changes were waiting. Those changes are not known any more, so the forms are queued as a
    // whole.
    set->SetFlags(4);
    zccFormSetLoadEvent loaded(nullptr, set);
    Raise(loaded);
    zccEntityLoadEndEvent end(nullptr, entity.get(), set);
    EXPECT_TRUE(Raise(end).IsOK());
    EXPECT_GT(queue->GetQueuedCopyCount(), 0u);
    // Recalculating may change stored values, so the form set counts as modified although the user
    // has changed nothing since the load.
    EXPECT_TRUE(set->GetDataChangedFlag());
}

TEST_F(CalcEvents, RecordingTheSameChangeTwiceKeepsOne)
{
    AddEmployer();
    Calculate();
    zpError error(0);
    zCalcQueue::AddPendingFieldChange(error, set, w2s[0], 3);
    EXPECT_NE(set->GetFlags() & 4, 0);
    // The flag is cleared by hand to see whether a repeated recording would set it again. It does
    // not: the change is already in the list, so the second call leaves both the list and the flag
    // alone.
    set->ClearFlags(4);
    zCalcQueue::AddPendingFieldChange(error, set, w2s[0], 3);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    EXPECT_EQ(set->GetFlags() & 4, 0);  // only the first recording sets it
    zCalcQueue::DropPendingFieldChanges(set, nullptr);
}

// Changes recorded in any order, again, and after some were dropped, are each kept once.
TEST_F(CalcEvents, ChangesRecordedInAnyOrderAreKeptOnceEach)
{
    AddEmployer();
    Calculate();
    // Keeps the same changes by form index and field, as a plain model that the real list is
    // compared with after each step.
    std::set<std::pair<int, uint16_t>> expected;
    zpError error(0);
    // The count is checked at every addition, so a failure names the form and field that broke it
    // and not just a wrong total at the end.
    auto add = [&](int form, uint16_t field) {
        zCalcQueue::AddPendingFieldChange(error, set, w2s[form], field);
        expected.insert({form, field});
        EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), expected.size()) << form << " " << field;
    };
    for (uint16_t field = 1; field <= 6; ++field)
        add(0, field);                       // one after the other
    for (uint16_t field = 12; field >= 7; --field)
        add(1, field);                       // each before the last
    for (uint16_t field : {5, 1, 9, 6, 2, 20, 3})
        add(2, field);                       // anywhere
    // The remainder by 3 picks the form: 6, 12 and 3 go to form 0, and 1 goes to form 1. Fields 6
    // and 3 of form 0 are there already, so the four additions raise the count by two, from 19 to
    // 21.
    for (uint16_t field : {6, 1, 12, 3})
        add(field % 3, field);               // some again
    // With a form given, only that form's changes go, here seven: fields 7 to 12 and field 1. That
    // leaves 14 of the 21. A null form, as at the end of the test, stands for the whole form set.
    zCalcQueue::DropPendingFieldChanges(set, w2s[1]);
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first == 1 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), expected.size());
    for (uint16_t field : {7, 8, 12, 7})
        add(1, field);                       // the dropped form again
    // Field 7 is new for form 0 and field 6 is not. With the three different fields recorded again
    // for form 1, the count ends at 14 + 3 + 1 = 18.
    add(0, 7);
    add(0, 6);
    EXPECT_TRUE(error.IsOK());
    zCalcQueue::DropPendingFieldChanges(set, nullptr);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
}

// The changes wait in (form set, form, field) order, whatever order they came in, and one
// without a form set is kept apart from the entity's.
TEST_F(CalcEvents, WaitingChangesAreListedInFormAndFieldOrder)
{
    AddEmployer();
    Calculate();
    zpError error(0);
    // Both loops run out of order on purpose: three fields on three forms arrive as nine changes,
    // mixed by form as well as by field.
    for (uint16_t field : {9, 2, 5})
        for (zccForm* form : {w2s[2], w2s[0], w2s[1]})
            zCalcQueue::AddPendingFieldChange(error, set, form, field);
    zCalcQueue::AddPendingFieldChange(error, nullptr, w2s[0], 4);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(zCalcQueue::PendingFieldChangeCount(set), 9u);
    EXPECT_EQ(zCalcQueue::PendingFieldChangeCount(nullptr), 1u);

    // The one without a form set first (address 0), then each form's fields together, in order.
    const std::vector<int> wanted{4, 2, 5, 9, 2, 5, 9, 2, 5, 9};
    std::ostringstream dump;
    queue->Dump(dump);
    std::vector<int> listed;
    std::istringstream lines(dump.str());
    for (std::string text; std::getline(lines, text);)
        if (const size_t at = text.find(" fieldindex:"); at != std::string::npos)
            listed.push_back(std::stoi(text.substr(at + 12)));
    EXPECT_EQ(listed, wanted);

    // The change without a form set belongs to no entity and stays, one of ten. It has to be
    // dropped separately with a null form set.
    zCalcQueue::DropPendingFieldChangesOfEntity(set->GetEntity());
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    EXPECT_FALSE(zCalcQueue::HasPendingFieldChanges(set));
    EXPECT_TRUE(zCalcQueue::HasPendingFieldChanges(nullptr));
    zCalcQueue::DropPendingFieldChanges(nullptr, nullptr);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
}

// The recorded changes are class-wide: a queue going takes those of its form sets with it.
TEST_F(CalcEvents, AQueueGoingForgetsTheChangesOfItsFormSets)
{
    AddEmployer();
    Calculate();
    Put(w2s[0], "WAGES", 0, 1);
    ASSERT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    // Only the queue goes here, while the form set stays alive. Its change must still be
    // forgotten, or the class-wide list would pass it on to the next queue.
    queue.reset();
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    EXPECT_FALSE(zCalcQueue::HasPendingFieldChanges(set));
}

TEST_F(CalcEvents, AnotherEntityListsChangesStay)
{
    AddEmployer();
    Calculate();
    Put(w2s[0], "WAGES", 0, 1);
    // Null names no list and no entity here: the waiting change belongs to a form set that has
    // both, so it stays through both calls and goes only when its own list is named.
    zCalcQueue::DropPendingFieldChangesOfList(nullptr);
    zCalcQueue::DropPendingFieldChangesOfEntity(nullptr);
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    zCalcQueue::DropPendingFieldChangesOfList(set->GetEntityList());
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
}

// Recording does not ask whether anything reads the field, so the name counts as one pending
// change. The run looks for readers, finds none, and drops the change without queueing a copy.
TEST_F(CalcEvents, AChangeNoFormReadsIsDropped)
{
    AddEmployer();
    Calculate();
    FormMLWorld::Set(w2s[0], Field(w2s[0], "EEFNAME"), 0, FormMLWorld::Text(7, "Avery"));
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    Calculate();
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    EXPECT_TRUE(queue->IsEmpty());
}

TEST_F(CalcEvents, AnInterruptInThePendingStepIsNoError)
{
    AddEmployer();
    Calculate();
    Put(w2s[0], "WAGES", 0, 1);
    Put(w2s[1], "WAGES", 0, 2);
    // The counter is static so that the lambda can reach it without a capture. It is set back by
    // hand, because a static keeps its value if the test is repeated in one process.
    static int polls;
    polls = 0;
    zCalcQueue::SetNoInterrupt(0);
    // Answers yes at the first poll only, so the step stops after one of the two changes.
    queue->SetInterruptCheck([] { return ++polls == 1; });
    std::set<zccFormSet*> done;
    zpError error(0);
    // An interrupt is not reported as an error. The first change has become one queued copy and
    // the second still waits, so the caller can go on later without losing anything.
    queue->ProcessPendingFieldChange(error, 0, done);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(queue->GetQueuedCopyCount(), 1u);  // the W-3's one section
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);  // the second change waits
    // The interrupt is taken back and the check removed before the step is repeated; this time it
    // works off the change that was left.
    zCalcQueue::SetInterrupted(0);
    queue->SetInterruptCheck(nullptr);
    queue->ProcessPendingFieldChange(error, 0, done);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    Calculate();
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    // The third W-2 is unchanged and the other two now have 1 and 2, so the total is 6120000 + 3.
    // Both changes arrived in spite of the interruption.
    EXPECT_EQ(Data(w3, "WAGES"), 6120000u + 3u);
}

TEST_F(CalcEvents, TheDumpOfAnEmptyQueueWithOneChangeIsItsLine)
{
    zccForm* w2 = FormMLWorld::AddForm(set, "W2", 1);
    // This run empties the queue of what adding the form brought in. Otherwise the dump would list
    // queued copies as well as the one change.
    Calculate();
    Put(w2, "WAGES", 0, 1);
    std::ostringstream out;
    queue->Dump(out);
    EXPECT_EQ(out.str(), "S2026USW2PAY:W2       fieldindex:" + std::to_string(Field(w2, "WAGES")) +
                             " [NEEDS ENQUEUING]\n");
    zCalcQueue::DropPendingFieldChanges(set, nullptr);
}

TEST_F(CalcEvents, AFormSetWhoseStatusChangedMovesBucketsAtThePruning)
{
    const std::string before = queue->DumpPriorityMap();
    EXPECT_EQ(before.rfind("CalcQ Priority Map:\n", 0), 0u) << before;
    const int16_t status = int16_t(set->GetStatus());
    const uint16_t flags = set->GetFlags();
    // The status follows from the flags. Clearing the low two bits and setting 0x8 moves the form
    // set to status 4 behind the queue's back, so the map still has it under its old status until
    // the pruning.
    set->ClearFlags(0x3);
    set->SetFlags(0x8);  // status 4 now
    ASSERT_NE(int16_t(set->GetStatus()), status);
    queue->PrunePriorityMap(status);
    const std::string dump = queue->DumpPriorityMap();
    // The old bucket held nothing else, so it disappears together with its heading, and the form
    // set is listed under the new status instead.
    EXPECT_EQ(dump.find("  Priority: " + std::to_string(status) + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  Priority: " + std::to_string(set->GetStatus()) + "\n    FS: "), std::string::npos) << dump;
    EXPECT_NE(dump.find(": S2026USW2PAY\n"), std::string::npos) << dump;
    // The borrowed bit is cleared before the saved flags are set again, so that the form set
    // leaves the test with the status it had.
    set->ClearFlags(0x8);
    set->SetFlags(flags);
}

TEST_F(CalcEvents, CalculatingAFormSetWithAnEmptyQueueOnlySwitchesAndBack)
{
    zpError error(0);
    zccFormSet* before = queue->GetCurrentFormSet();
    zssCalculateFormSet(error, set);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(queue->GetCurrentFormSet(), before);
    {
        zAutoFormSetCalcContext guard(error, set);
        // The guard makes the form set current for as long as it lives; leaving the block puts
        // back the one from before.
        EXPECT_EQ(queue->GetCurrentFormSet(), set);
    }
    EXPECT_EQ(queue->GetCurrentFormSet(), before);
}

TEST_F(CalcEvents, CalculatingAFormSetEndsWhenARunTakesNothingOfWhatIsQueued)
{
    // Announced external requests that no run of this queue takes.
    queue->SetPendingExternalCount(3);
    ASSERT_EQ(queue->GetQueuedCount(nullptr), 3u);
    zpError error(0);
    zssCalculateFormSet(error, set);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(queue->GetQueuedCount(nullptr), 3u);
    queue->SetPendingExternalCount(0);
}

TEST_F(CalcEvents, CalculatingAFormSetCompletelyEndsWithNothingLeftForItAndPutsThePreviousOneBack)
{
    zpError error(0);
    zccFormSet* before = queue->GetCurrentFormSet();
    CalculateFormSetCompletely(error, set);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(queue->GetQueuedCount(set), 0u);
    EXPECT_EQ(queue->GetCurrentFormSet(), before);
    // Work no run takes ends it too, and the previous form set is current again.
    queue->SetPendingExternalCount(3);
    CalculateFormSetCompletely(error, set);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(queue->GetQueuedCount(set), 3u);
    EXPECT_EQ(queue->GetCurrentFormSet(), before);
    queue->SetPendingExternalCount(0);
}

// The assignment operator as it is, noting the queue's current form set at every assignment.
class ContextNotingAssignment : public zCalcCodeOperator {
public:
    // The wrapper does not own the operator it passes on to. Whoever installs it has to keep the
    // real one alive for as long as the wrapper may run.
    ContextNotingAssignment(zCalcCodeOperator* real, std::set<zccFormSet*>* seen) : mReal(real), mSeen(seen) {}
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t interruptible, uint16_t* counter) override
    {
        // The form set is noted before the real assignment runs, so an assignment that fails is
        // noted too.
        mSeen->insert(zCalcQueue::GetCurrent()->GetCurrentFormSet());
        mReal->Execute(rError, stack, operands, section, interruptible, counter);
    }

private:
    zCalcCodeOperator* mReal;
    std::set<zccFormSet*>* mSeen;
};

TEST_F(CalcEvents, AFormSetCalculatedCompletelyIsTheCalculationContextWhileItsCodeRuns)
{
    zCalcCodeInterpreter& calc = zCalcCodeInterpreter::Shared();
    ASSERT_NE(calc.GetCalcOperator(114), nullptr);
    std::set<zccFormSet*> seen;
    // The argument is evaluated first, so the wrapper gets the address of the operator still
    // installed. The call then hands that operator back, and real keeps it alive until it is put
    // back in place.
    std::unique_ptr<zCalcCodeOperator> real =
        calc.ReplaceCalcOperator(114, std::make_unique<ContextNotingAssignment>(calc.GetCalcOperator(114), &seen));
    zpError error(0);
    // Starting without a current form set makes the result clear: if the calculation did not
    // switch, the operator would note a null.
    queue->SetCurrentFormSet(error, nullptr);
    AddEmployer();
    ASSERT_NE(queue->GetQueuedCount(set), 0u);
    CalculateFormSetCompletely(error, set);
    // The interpreter is shared, so the real operator returns right after the calculation and
    // before any check. The wrapper holds the address of the local set and must not be left behind
    // for other tests.
    calc.ReplaceCalcOperator(114, std::move(real));
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    // Equality says two things: at least one assignment ran, and none ran while another form set
    // or none was current.
    EXPECT_EQ(seen, std::set<zccFormSet*>{set});
    EXPECT_EQ(queue->GetQueuedCount(set), 0u);
    EXPECT_EQ(Data(w3, "WAGES"), 15542150u);
    EXPECT_EQ(queue->GetCurrentFormSet(), nullptr) << "the previous form set is current again";
}

TEST(HighUtilities, MapBytesCompressAndExpand)
{
    std::vector<uint8_t> packed, unpacked;
    // No bytes in gives no bytes out, in both directions, so an empty map needs no case of its own
    // at the caller.
    zssSaveMapToStream(0, nullptr, packed);
    EXPECT_TRUE(packed.empty());
    zssLoadMapFromStream(0, nullptr, unpacked);
    EXPECT_TRUE(unpacked.empty());
    std::string text;
    // The entries repeat after 37 numbers, which gives the compression enough to work with for the
    // size check below.
    for (int i = 0; i < 5000; ++i)
        text += "map entry " + std::to_string(i % 37) + ";";
    zssSaveMapToStream(uint32_t(text.size()), text.data(), packed);
    EXPECT_LT(packed.size(), text.size());
    zssLoadMapFromStream(uint32_t(packed.size()), packed.data(), unpacked);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), text);
    const std::string plain = "never compressed";
    // Data that was never compressed comes back unchanged, so maps stored plain can still be read.
    zssLoadMapFromStream(uint32_t(plain.size()), plain.data(), unpacked);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), plain);
    // A block too short to open is raised with its own code, not read as an empty map.
    const uint8_t one = 'x';
    try {
        zssLoadMapFromStream(1, &one, unpacked);
        ADD_FAILURE() << "a one-byte block gave " << unpacked.size() << " bytes";
    } catch (const zpExceptionBase& e) {
        EXPECT_NE(e.GetErrorCode(), 120u);
        EXPECT_NE(e.GetErrorCode(), 0u);
    }
}

TEST(HighUtilities, WithoutAQueueTheGuardAndTheCalculationFailWith15)
{
    // These calls depend on a current queue, and the answer without one is what is tested. A queue
    // left over from an earlier test would make the rest meaningless, so the test stops here in
    // that case.
    ASSERT_EQ(zCalcQueue::GetCurrent(), nullptr);
    zpError error(0);
    zssCalculateFormSet(error, nullptr);
    EXPECT_EQ(error.GetCode(), 15u);
    zpError completely(0);
    CalculateFormSetCompletely(completely, nullptr);
    EXPECT_EQ(completely.GetCode(), 15u);
    zAutoFormSetCalcContext guard(error, nullptr);
    EXPECT_EQ(error.GetCode(), 15u);
}

}  // namespace

namespace {

using CalcMessages = CalcEvents;

// The second form set lies in the same entity, so the errors can be told apart by form set only.
// Without a filter message 12 is counted twice; with the filter on the second set one error is
// left, which stands at list position 1 and at view position 0.
TEST_F(CalcMessages, MessageErrorsCarryTheirNumberAndCountByItInTheFilteredView)
{
    AddEmployer();
    zccValueFormSet* other = world->AddFormSet(*entity, "S2026USW2PAY");
    zccForm* elsewhere = FormMLWorld::AddForm(other, "W2", 1);
    zCalcErrorList errors(1, 0, 0);
    zpError result(0);
    errors.AddMessageError(result, w2s[0], Field(w2s[0], "WAGES"), 0, 12, 0);
    errors.AddMessageError(result, elsewhere, Field(elsewhere, "WAGES"), 0, 12, 0);
    errors.AddMessageError(result, w2s[1], Field(w2s[1], "FEDWH"), 0, 1, 0);
    ASSERT_TRUE(result.IsOK());
    int32_t first = -1;
    EXPECT_EQ(errors.CountByMessage(12, &first), 2u);
    EXPECT_EQ(first, 0);
    errors.SetFormSet(other);
    EXPECT_EQ(errors.GetCount(), 1u);
    EXPECT_EQ(errors.CountByMessage(12, &first), 1u);
    EXPECT_EQ(errors.ToViewPosition(first), 0);
    zpString line;
    errors.GetErrorLine(result, line, 0);
    EXPECT_STREQ(line.GetText(), "W2 1 WAGES 0 - has an invalid date.");
    // A null form set takes the filter off, so the error on the first set's withholding box can be
    // counted again.
    errors.SetFormSet(nullptr);
    EXPECT_EQ(errors.CountByMessage(1), 1u);
    // Number 0 is no message at all: the error is listed, then raised.
    zpError bad(0);
    EXPECT_THROW(errors.AddMessageError(bad, w2s[0], 1, 0, 0, 0), zpExceptionBase);
}

TEST_F(CalcMessages, TheNotApprovedMessageCanBeReplaced)
{
    EXPECT_EQ(std::string(zCalcErrorList::MessageText(34)),
              "The amounts are too large or small!  Some of the computed results are incorrect");
    const char replaced[] = "Not approved yet.";
    zCalcErrorList::SetNotApprovedMessage(replaced);
    EXPECT_STREQ(zCalcErrorList::MessageText(35), replaced);
    // The replacement is held for the class and not for one list. Null brings the built-in text
    // back, so that other tests find it.
    zCalcErrorList::SetNotApprovedMessage(nullptr);
    EXPECT_EQ(std::string(zCalcErrorList::MessageText(35)).rfind("This form has not been approved", 0), 0u);
    EXPECT_EQ(zCalcErrorList::MessageText(0), nullptr);
    EXPECT_EQ(zCalcErrorList::MessageText(38), nullptr);
}

TEST_F(CalcMessages, AnOverflowIsRecordedAsMessage34)
{
    // A queue of its own that records into the list (the fixture's has none).
    entity.reset();
    queue.reset();
    entity = world->NewEntity();
    zccForm* form = FormMLWorld::AddForm(world->AddFormSet(*entity, "S2026USW2PAY"), "W3", 0);
    zCalcErrorList errors(1, 0, 0);
    zpError error(0);
    auto overflowing = std::make_unique<zCalcQueue>(error, nullptr, &errors);
    // This is the largest signed 32-bit number, 2147483647. The test makes the value and deletes
    // it itself after the call, since recording an overflow does not take it over.
    zccValue* value = FormMLWorld::Number(11, 0x7FFFFFFF);
    EXPECT_TRUE(overflowing->RecordAssignOverflow(form, Field(form, "WAGES"), 0, value).IsOK());
    delete value;
    EXPECT_EQ(errors.CountByMessage(zCalcErrorList::kMessageOverflow), 1u);
    // The queue was given the address of the local error list, so it has to go before that list
    // does, and so does the entity whose form the recorded error points to.
    overflowing.reset();
    entity.reset();
}

}  // namespace

namespace {

using CalcErrorRecords = CalcEvents;

std::vector<uint8_t> Written(zosOMStream& out)
{
    // Without the flush, bytes still held by the stream would be missing from its target. The
    // result is a copy, so it may outlive the stream.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

// The stream mode and the store method have to match: the text form goes through StoreAlt into a
// text stream, the binary form through Store. The 256 is just a starting size, as the target
// buffer grows.
std::vector<uint8_t> StoreOf(zCalcPersistentErrorList& list, bool text = false)
{
    zpError made(0);
    zosOMStream out(made, 256, (text ? zosStream::kText : zosStream::kBinary) | zosStream::kOutput);
    EXPECT_TRUE((text ? list.StoreAlt(out) : list.Store(out)).IsOK());
    return Written(out);
}

TEST_F(CalcErrorRecords, OnlyOneOfMessageNumberAndTextValidates)
{
    struct Case {
        uint16_t message;
        const char* text;
        Error_t_t expected;
    } const cases[] = {{12, "", 0}, {12, "Box 1 is wrong", 6}, {0, "Box 1 is wrong", 0}, {0, "", 6}};
    // Exactly one of the two may be given: a number alone or a text alone passes with 0, while
    // both together or neither give code 6.
    for (const Case& c : cases) {
        zCalcCompError record;
        record.message = c.message;
        record.text.Assign(c.text);
        zpError error(0);
        record.Validate(error);
        EXPECT_EQ(error.GetCode(), c.expected) << c.message << " '" << c.text << "'";
    }
    // A numbered error of the list shows its message: that text is not its own.
    AddEmployer();
    zCalcErrorList errors(1, 0, 0);
    zpError result(0);
    errors.AddMessageError(result, w2s[0], Field(w2s[0], "WAGES"), 0, 12, 0);
    zpError valid(0);
    errors.GetRecords().front().Validate(valid);
    EXPECT_TRUE(valid.IsOK());
}

TEST_F(CalcErrorRecords, AMessageErrorStoresNoTextAndAFormat2RecordLoadsWithKind0)
{
    zCalcCompError record;
    record.source = 7;
    record.formNumber = 2;
    record.field = 5;
    record.index = 1;
    record.message = 12;
    record.orderKey = 3;
    record.text.Assign("has an invalid date");  // shown, never stored
    record.errorNumber = 9;
    record.kind = 36;
    record.related.emplace_back(zpString("W2 1 WAGES"), zpString("see box 1"));
    zpError made(0);
    zosOMStream out(made, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(record.Store(made, out).IsOK());
    std::vector<uint8_t> bytes = Written(out);
    const std::vector<uint8_t> head = {3, 0, 7, 0, 0, 0, 2, 0, 5, 0, 1, 0, 12, 0, 3, 0, 0, 0, 9, 0, 36, 0, 1};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);

    zCalcCompError back;
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError read(0);
    ASSERT_TRUE(back.Load(read, in).IsOK());
    EXPECT_EQ(back.kind, 36u);
    // With message 12 the text is left out when storing, so the loaded record has none and its
    // wording comes from the message number again.
    EXPECT_TRUE(back.text.IsEmpty());
    ASSERT_EQ(back.related.size(), 1u);
    EXPECT_EQ(back.related[0].first, std::string("W2 1 WAGES"));
    EXPECT_EQ(back.related[0].second, std::string("see box 1"));

    // Format 2 has no kind: the related count follows the error number.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + 20);
    old[0] = 2;
    old.push_back(0);
    old.push_back(0);
    zCalcCompError older;
    // The kind is set to 5 beforehand to show that loading the older format sets it to 0 and does
    // not leave the old value standing.
    older.kind = 5;
    zosIMStream oldIn(old.data(), uint32_t(old.size()), zosStream::kBinary | zosStream::kInput);
    zpError oldRead(0);
    ASSERT_TRUE(older.Load(oldRead, oldIn).IsOK());
    EXPECT_EQ(older.kind, 0u);
    EXPECT_EQ(older.errorNumber, 9u);
    EXPECT_TRUE(older.related.empty());

    // Cut short anywhere: a coded error, never a crash.
    for (size_t n = 1; n < bytes.size(); ++n) {
        zCalcCompError cut;
        zosIMStream part(bytes.data(), uint32_t(n), zosStream::kBinary | zosStream::kInput);
        zpError e(0);
        cut.Load(e, part);
        EXPECT_TRUE(e.IsError()) << n;
    }
}

TEST_F(CalcErrorRecords, TheTextFormHasSixLinesForAnOwnTextAndFiveForAMessage)
{
    struct Case {
        uint16_t message, templateNumber;
        const char* text;
        // The lines are source, form number, field, index, and then message and template number
        // together. With message 0 the own text follows as a sixth line; with message 7 the record
        // ends after the fifth.
        const char* expected;
    } const cases[] = {{0, 4, "Box 1 is wrong", "7\n2\n5\n1\n0 4\nBox 1 is wrong\n"},
                       {7, 3, "", "7\n2\n5\n1\n7 3\n"}};
    for (const Case& c : cases) {
        zCalcCompError record;
        record.source = 7;
        record.formNumber = 2;
        record.field = 5;
        record.index = 1;
        record.message = c.message;
        record.orderKey = c.templateNumber;
        record.text.Assign(c.text);
        zpError made(0);
        zosOMStream out(made, 64, zosStream::kText | zosStream::kOutput);
        ASSERT_TRUE(record.StoreText(made, out).IsOK());
        std::vector<uint8_t> bytes = Written(out);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
        zCalcCompError back;
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kText | zosStream::kInput);
        zpError read(0);
        ASSERT_TRUE(back.LoadText(read, in).IsOK());
        EXPECT_EQ(back.message, c.message);
        EXPECT_EQ(back.orderKey, c.templateNumber);
        EXPECT_EQ(back.formNumber, 2u);
        EXPECT_EQ(std::string(back.text.GetText()), c.text);
    }
    // A fifth line without a blank is the message number alone.
    std::string noBlank = "1\n2\n3\n4\n9\n";
    zCalcCompError record;
    zosIMStream in(noBlank.data(), uint32_t(noBlank.size()), zosStream::kText | zosStream::kInput);
    zpError read(0);
    ASSERT_TRUE(record.LoadText(read, in).IsOK());
    EXPECT_EQ(record.message, 9u);
    EXPECT_EQ(record.orderKey, 0u);
}

TEST_F(CalcErrorRecords, EachFormSetStoresOnlyItsOwnErrorsInBinaryAndAllInText)
{
    AddEmployer();
    zccValueFormSet* other = world->AddFormSet(*entity, "S2026USW2PAY");
    zccForm* elsewhere = FormMLWorld::AddForm(other, "W2", 1);
    zCalcErrorList errors(1, 0, 0);
    zpError result(0);
    errors.AddMessageError(result, w2s[0], Field(w2s[0], "WAGES"), 0, 12, 0);
    errors.AddError(result, w2s[1], Field(w2s[1], "FEDWH"), 0, 0, zpString("Withholding is missing"), 4);
    errors.AddMessageError(result, elsewhere, Field(elsewhere, "WAGES"), 0, 9, 0);
    ASSERT_TRUE(result.IsOK());

    zpError made(0);
    zCalcPersistentErrorList first(made, set), second(made, other);
    ASSERT_TRUE(made.IsOK());
    first.SetErrorList(&errors);
    second.SetErrorList(&errors);
    // Creating the persistent list has already tied it to its form set, so asking for one finds it
    // and makes no second.
    EXPECT_EQ(zCalcPersistentErrorList::FindOrCreate(made, set), &first);

    const std::vector<uint8_t> own = StoreOf(first), theirs = StoreOf(second);
    ASSERT_GE(own.size(), 2u);
    ASSERT_GE(theirs.size(), 2u);
    // The binary form starts with the number of errors as two bytes, the high byte first: two for
    // the first form set and one for the other, although both read the same list.
    EXPECT_EQ(own[0] * 256 + own[1], 2);
    EXPECT_EQ(theirs[0] * 256 + theirs[1], 1);
    const std::vector<uint8_t> text = StoreOf(first, true);
    // The text form does not select by form set, so both write the same thing, and it begins with
    // the full count of 3.
    EXPECT_EQ(text, StoreOf(second, true));
    EXPECT_EQ(std::string(text.begin(), text.end()).substr(0, 2), "3\n");

    // Read back into an empty list: the own errors return, marked on their fields and shown.
    zCalcErrorList loaded(1, 0, 0);
    zCalcPersistentErrorList reader(made, set);
    reader.SetErrorList(&loaded);
    std::vector<uint8_t> bytes = own;
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    ASSERT_TRUE(reader.Load(in, keep).IsOK());
    EXPECT_EQ(keep, 1u);
    ASSERT_EQ(loaded.GetRecords().size(), 2u);
    EXPECT_TRUE(loaded.HasFieldError(w2s[1], Field(w2s[1], "FEDWH"), 0));
    zpString shown;
    loaded.SetFormSet(set);
    loaded.GetErrorLine(result, shown, 0);
    EXPECT_STREQ(shown.GetText(), "W2 1 WAGES 0 - has an invalid date.");
}

TEST_F(CalcErrorRecords, LoadingDropsErrorsOfVanishedFormsAndFillsTheTemplateNumber)
{
    AddEmployer();
    zCalcCompError gone, kept;
    // No form has this number, so the record stands for an error whose form was deleted after
    // saving. Loading has to skip it and go on to the next one.
    gone.formNumber = 999999;
    gone.message = 3;
    kept.formNumber = w2s[2]->GetFormNumber();
    kept.field = Field(w2s[2], "WAGES");
    kept.text.Assign("Wages look wrong");
    zpError made(0);
    zosOMStream out(made, 64, zosStream::kBinary | zosStream::kOutput);
    // The number of records comes before them, as in the binary form of the list; it counts the
    // one that will be dropped too.
    out << uint16_t(2);
    gone.Store(made, out);
    kept.Store(made, out);
    std::vector<uint8_t> bytes = Written(out);

    zCalcErrorList loaded(1, 0, 0);
    zCalcPersistentErrorList reader(made, set);
    reader.SetErrorList(&loaded);
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    ASSERT_TRUE(reader.Load(in, keep).IsOK());
    ASSERT_EQ(loaded.GetRecords().size(), 1u);
    EXPECT_EQ(loaded.GetRecords()[0].form, w2s[2]);
    // The record was stored without an order key, so the key is taken from the form it is matched
    // with. Otherwise the error would sort in the wrong place.
    EXPECT_EQ(loaded.GetRecords()[0].orderKey, zCalcErrorList::OrderKeyOf(w2s[2]));

    zCalcPersistentErrorList unattached;
    // The bytes are opened anew because the first stream has been read to its end. A persistent
    // list without a form set has no forms to match and refuses the load.
    zosIMStream again(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    EXPECT_EQ(unattached.Load(again, keep).GetCode(), zCalcPersistentErrorList::kErrNoFormSet);
}

TEST_F(CalcErrorRecords, ARelatedFieldThatIsNoFieldAddressEndsTheLoadOfItsFormSet)
{
    AddEmployer();
    struct Case {
        const char* address;
        bool loads;
    } const cases[] = {{"W2[1].WAGES", true}, {"W2 1 WAGES", false}, {".WAGES", false}};
    for (const Case& c : cases) {
        zCalcCompError record;
        record.message = 12;
        record.related.emplace_back(zpString(c.address), zpString("see box 1"));
        zpError made(0);
        zosOMStream out(made, 64, zosStream::kBinary | zosStream::kOutput);
        ASSERT_TRUE(record.Store(made, out).IsOK());
        std::vector<uint8_t> bytes = Written(out);
        zCalcCompError back;
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zpError read(0);
        // With a form set given, related entries must be field addresses like W2[1].WAGES. The
        // same blank-separated text that loads without a form set in the test further up fails
        // here, and the failing entry is not kept.
        back.Load(read, in, set);
        EXPECT_EQ(read.IsOK(), c.loads) << c.address;
        EXPECT_EQ(back.related.size(), c.loads ? 1u : 0u) << c.address;
    }
}

TEST_F(CalcErrorRecords, AnAttachedFormSetKeepsItsErrorsWithTheEntityAndOneStoredWithoutStillLoads)
{
    // A queue over a list of its own: what the engine makes.
    entity.reset();
    queue.reset();
    zCalcErrorList errors(1, 0, 0);
    zpError error(0);
    queue = std::make_unique<zCalcQueue>(error, world->GetList(), &errors);
    ASSERT_TRUE(error.IsOK());
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "calcErrPersRoundTrip";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto path = [&](const char* name) {
        zpError made(0);
        return zosPath(made, (dir / name).string().c_str());
    };
    // Both rounds do the same, except that the second does not attach the list to the form set.
    // Its errors are then not saved with the entity, and the file must still load without them.
    for (const bool attached : {true, false}) {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026USW2PAY");
        AddEmployer();
        if (attached)
            errors.AttachErrorList(error, set);
        EXPECT_EQ(set->FindPersistentObject(zCalcPersistentErrorList::kClassID) != nullptr, attached);
        errors.AddMessageError(error, w2s[1], Field(w2s[1], "FEDWH"), 0, 9, 7);
        errors.AddTextError(error, 7, w2s[2], Field(w2s[2], "WAGES"), 0, zpString("Wages look wrong"));
        ASSERT_TRUE(error.IsOK());
        const char* name = attached ? "with.dat" : "without.dat";
        entity->SaveToFile(error, path(name));
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        // The entity going takes its errors out of the list.
        entity.reset();
        EXPECT_EQ(errors.GetCount(), 0u);

        entity = world->NewEntity();
        entity->AttachFile(error, path(name));
        entity->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
        // The stored errors come after the form sets, because each has to find its form by number
        // among the loaded ones.
        entity->LoadPersistentObjects(error, nullptr);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        ASSERT_EQ(entity->GetFormSetCount(), 1u);
        auto* loaded = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(0));
        ASSERT_NE(loaded, nullptr);
        if (!attached) {
            EXPECT_EQ(errors.GetCount(), 0u);
            EXPECT_EQ(loaded->FindPersistentObject(zCalcPersistentErrorList::kClassID), nullptr);
            continue;
        }
        ASSERT_EQ(errors.GetCount(), 2u);
        const zCalcCompError& first = errors.GetRecords()[0];
        ASSERT_NE(first.form, nullptr);
        // The error points into the newly loaded form set: the form was looked up again and its
        // old address was not carried over.
        EXPECT_EQ(first.form->GetFormSet(), loaded);
        EXPECT_EQ(first.message, 9u);
        EXPECT_EQ(first.source, 7u);
        EXPECT_EQ(std::string(errors.GetRecords()[1].text.GetText()), "Wages look wrong");
        EXPECT_TRUE(errors.HasFieldError(first.form, first.field, 0));
        entity.reset();
        EXPECT_EQ(errors.GetCount(), 0u);
    }
    // The error list is local to this test, so the entity and the queue that work with it have to
    // go here. TearDown would come too late, after the list is gone.
    entity.reset();
    queue.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(CalcErrorRecords, EnsuringAPersistentErrorListMakesOneOnce)
{
    zCalcErrorList errors(1, 0, 0);
    zpError result(0);
    ASSERT_EQ(set->FindPersistentObject(zCalcPersistentErrorList::kClassID), nullptr);
    errors.EnsurePersistentErrorList(result, set);
    ASSERT_TRUE(result.IsOK());
    zpBase* made = set->FindPersistentObject(zCalcPersistentErrorList::kClassID);
    ASSERT_NE(made, nullptr);
    // The second call finds the object from the first and leaves it in place; a replacement would
    // have a different address.
    errors.EnsurePersistentErrorList(result, set);
    EXPECT_EQ(set->FindPersistentObject(zCalcPersistentErrorList::kClassID), made);
}

}  // namespace
