// The engine's extra passes: "SECYCLE" rows of "QKNHAVE" stored into their
// fields once nothing is queued, counted in "SECOUNT", limited to 25 per cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Interface/ILogger.h"
#include "Platform/Win32/MessageBox.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Src/Low/P/Primary/pMsgLog.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::Logging::ILogger;
using fvtest::FormMLWorld;

// Two forms are enough: QKNHAVE holds the count and the SECYCLE table, whose five rows span fields
// 2 to 3, and T holds the fields that rows are stored into. The section on T gives its forms code
// that the queue runs when they are new.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026ACA" number="61" flags="65536"/><strings id="7000"><s>T</s></strings></home>
  <home group="2">
    <form id="18000" form="QKNHAVE" set="S2026ACA" number="1" setNumber="61" flags="0" copyType="1"/>
    <fields id="1900"><field id="SECOUNT" kind="10"/><field id="FORMFLD" kind="7" flags="0x40"/><field id="SEVALUE" kind="7" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="SECYCLE" first="2" last="3" rows="5" label="1"/></tables>
  </home>
  <home group="3">
    <form id="18000" form="T" set="S2026ACA" number="2" setNumber="61" flags="0" copyType="1"/>
    <fields id="1900"><field id="AMT" kind="10"/><field id="NEXT" kind="10"/></fields>
    <calc form="T">
      <section name="AGAIN">
        LocalField AMT 0
        CodeDebugMsg
      </section>
    </calc>
  </home>
</template>)";

// Field numbers follow the order in the template above, starting at 1. Moving a field there means
// changing these and the table's first and last.
enum : uint16_t { kSecount = 1, kFormFld = 2, kSeValue = 3 };

// Says yes to info lines for exactly one logging domain; the tests search the recorded lines for
// the engine's reports.
class Logger : public fvtest::RecordingLogger {
public:
    bool IsInfoEnabled(const std::string& d) const override { return d == "VKR.MOFS"; }
};

// One world serves the whole suite, while each test has its own entities, error list and queue.
class CalcAcaCycle : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTemplate});
        // The table is registered for the whole process, so this is done only while the number is
        // still the initial one; a suite that ran earlier may have done it already.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter goes before the world whose forms it has run.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        // The logger in place is remembered and put back by TearDown, so other suites keep theirs.
        previousLogger = Vmo::ApiBus::Unregister<ILogger>();
        Vmo::ApiBus::Register<ILogger>(&logger);
        // One box per message: no debug prompt after it.
        previousPrompt = zpSetDebugPrompt(false);
        // Collects the texts and answers OK at once, so no box waits for a user. The function
        // holds this, so TearDown must put the old sink back before the fixture is gone.
        previousSink = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& r) {
            messages.push_back(r.text);
            return IDOK;
        });
        zpError error(0);
        // The error list is made first because the queue is handed a bare pointer to it.
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), errors.get());
        ASSERT_TRUE(error.IsOK());
    }
    void TearDown() override
    {
        // Stores made outside a run leave recorded changes behind; they go with their form sets.
        for (zccValueFormSet* set : sets)
            zCalcQueue::DropPendingFieldChanges(set, nullptr);
        // The reverse of SetUp: the queue goes before the error list it points to and before the
        // entities.
        queue.reset();
        entities.clear();
        errors.reset();
        fvplatform::SetMessageBoxSink(previousSink);
        zpSetDebugPrompt(previousPrompt);
        Vmo::ApiBus::Unregister<ILogger>();
        if (previousLogger != nullptr)
            Vmo::ApiBus::Register<ILogger>(previousLogger);
    }
    // Borrowed pointers to the forms of one entity; have is null when the entity was made without
    // QKNHAVE.
    struct Return {
        zccValueFormSet* set;
        zccForm* have;
        zccForm* target;
    };
    Return AddEntity(bool withHave = true)
    {
        entities.push_back(world->NewEntity());
        zccValueFormSet* set = world->AddFormSet(*entities.back(), "S2026ACA");
        // Remembered so that TearDown can drop the changes recorded for this form set.
        sets.push_back(set);
        zccForm* have = withHave ? FormMLWorld::AddForm(set, "QKNHAVE", 0) : nullptr;
        zccForm* target = FormMLWorld::AddForm(set, "T", 0);
        return {set, have, target};
    }
    // A null address or value leaves that cell without a value, which is how the tests make
    // incomplete rows. Rows are counted from 1.
    static void Row(zccForm* have, uint16_t row, const char* address, const char* value)
    {
        if (address)
            FormMLWorld::Set(have, kFormFld, row, FormMLWorld::Text(7, address));
        if (value)
            FormMLWorld::Set(have, kSeValue, row, FormMLWorld::Text(7, value));
    }
    static uint32_t Data(zccForm* form, uint16_t field)
    {
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, field, 0, false);
        // 0xDEAD stands for a field without a value, so an empty field can be told from a stored
        // 0.
        const uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }
    // Runs the queue to its end, including the extra passes, and expects no error from the run as
    // a whole.
    void Calculate()
    {
        zpError error(0);
        zccForm* done = nullptr;
        queue->CalculateAll(error, done, 1, 0);
        EXPECT_EQ(error.GetCode(), 0);
    }
    std::vector<std::string> Lines(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const std::string& l : logger.lines)
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }

    Logger logger;
    ILogger* previousLogger = nullptr;
    fvplatform::MessageBoxSink previousSink;
    bool previousPrompt = false;
    std::vector<std::string> messages;
    std::vector<std::unique_ptr<zccEntity>> entities;
    std::vector<zccValueFormSet*> sets;
    std::unique_ptr<zCalcErrorList> errors;
    std::unique_ptr<zCalcQueue> queue;
};

TEST_F(CalcAcaCycle, TheMainFormSetIsFoundByItsName)
{
    Return e = AddEntity();
    zpError error(0);
    zpString name;
    zCalcQueue::GetMainFormSetName(error, entities.back().get(), name);
    EXPECT_TRUE(error.IsOK());
    EXPECT_STREQ(name.GetText(), "S2026ACA");
    EXPECT_EQ(zCalcQueue::GetMainFormSet(entities.back().get()), e.set);
    // The name still holds the text from the first call, so finding it empty shows that the call
    // clears it.
    zCalcQueue::GetMainFormSetName(error, nullptr, name);
    EXPECT_TRUE(name.IsEmpty());
    // An entity without a form set of the main kind has none: 539 inside.
    entities.push_back(world->NewEntity());
    zCalcQueue::GetMainFormSetName(error, entities.back().get(), name);
    EXPECT_EQ(error.GetCode(), 539);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(zCalcQueue::GetMainFormSet(entities.back().get()), nullptr);
}

TEST_F(CalcAcaCycle, AnEntityWithoutRowsOrWithoutTheFormNeverCycles)
{
    AddEntity(false);
    Return e = AddEntity();
    // Two different reasons for the same answer: the first entity has no QKNHAVE, the second has
    // the form but no rows.
    EXPECT_FALSE(zCalcQueue::NeedsACACycle(entities[0].get()));
    EXPECT_FALSE(zCalcQueue::NeedsACACycle(entities[1].get()));
    Calculate();
    EXPECT_TRUE(Lines("ACA").empty());
    // A real 0 and not 0xDEAD: the count has been given a value although no pass ran.
    EXPECT_EQ(Data(e.have, kSecount), 0u);
}

TEST_F(CalcAcaCycle, RowsAreStoredCountedAndTheTableEmptied)
{
    Return e = AddEntity();
    Row(e.have, 1, "T.AMT", "42");
    ASSERT_TRUE(zCalcQueue::NeedsACACycle(entities[0].get()));
    Calculate();
    // The row holds its value as text; the store turns "42" into the number 42 for the target
    // field.
    EXPECT_EQ(Data(e.target, 1), 42u);
    EXPECT_FALSE(zCalcQueue::NeedsACACycle(entities[0].get()));
    EXPECT_EQ(Lines("Starting cycle number: 1").size(), 1u);
    EXPECT_EQ(Lines("ACA cycling is done after 1 cycles.").size(), 1u);
    EXPECT_EQ(queue->GetAcaCycleCount(), 0u);
    EXPECT_EQ(Data(e.have, kSecount), 0u);  // reset when the cycle ends
}

TEST_F(CalcAcaCycle, BadRowsGiveTheirMessagesAndGoWithTheTable)
{
    Return e = AddEntity();
    // Rows 1 to 3 each break in their own way, and row 4 is good to show that the pass goes on
    // after them.
    Row(e.have, 1, "T.AMT", nullptr);
    Row(e.have, 2, nullptr, "5");
    Row(e.have, 3, "NOFORM.X", "5");
    Row(e.have, 4, "T.NEXT", "9");
    Calculate();
    // One message for each bad row, in row order; the assert also protects the indexing below.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Missing SEVALUE for row 1 in SECYCLE table"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("Missing FORMFLD for row 2 in SECYCLE table"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("Target field on SECYCLE table invalid. NOFORM.X"), std::string::npos) << messages[2];
    EXPECT_EQ(Data(e.target, 2), 9u);
    EXPECT_FALSE(zCalcQueue::NeedsACACycle(entities[0].get()));
}

TEST_F(CalcAcaCycle, AValueTheTargetFieldCannotReadStoresNothingAndIsTheResult)
{
    Return e = AddEntity();
    // A known 7 in the target shows that the failed store neither clears nor changes it.
    FormMLWorld::Set(e.target, 1, 0, FormMLWorld::Number(10, 7), 1);
    Row(e.have, 1, "T.AMT", "not a number");
    zpError error(0);
    // Called directly instead of through Calculate, so that its own error can be seen.
    queue->ApplySECYCLE(error, entities.back().get());
    EXPECT_TRUE(error.IsError());
    EXPECT_EQ(Data(e.target, 1), 7u);
    // The row is removed although its store failed; if it stayed, it would ask for another pass
    // each time.
    EXPECT_FALSE(zCalcQueue::NeedsACACycle(entities.back().get()));
}

TEST_F(CalcAcaCycle, ARowThatFailsDoesNotStopTheRowsAfterIt)
{
    Return e = AddEntity();
    FormMLWorld::Set(e.target, 1, 0, FormMLWorld::Number(10, 7), 1);
    Row(e.have, 1, "T.AMT", "not a number");
    // Both rows aim at the same field, so the 9 can only come from the second row.
    Row(e.have, 2, "T.AMT", "9");
    zpError error(0);
    queue->ApplySECYCLE(error, entities.back().get());
    EXPECT_EQ(Data(e.target, 1), 9u);
    // The last store's result is the result.
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_FALSE(zCalcQueue::NeedsACACycle(entities.back().get()));
}

TEST_F(CalcAcaCycle, TheTwentySixthRequestIsRefusedAndTheCountReset)
{
    Return e = AddEntity();
    Calculate();  // the new forms' code runs first: a pass starts only with nothing queued
    zpError reset(0);
    // Starts the count from 0, so that the passes below are numbered from 1.
    queue->ResetAllSECOUNT(reset);
    std::vector<bool> started;
    for (int pass = 1; pass <= 26; ++pass) {
        // The pass number is the value stored, so the target later tells which pass was the last
        // to store something.
        Row(e.have, 1, "T.AMT", std::to_string(pass).c_str());
        // The recorded changes are work still queued: a pass starts only once they are gone.
        EXPECT_FALSE(queue->StartAcaCycles()) << pass;
        zpError cleared(0);
        // Drops the changes recorded by the row just written and by the pass before; with them
        // queued the next start would be refused.
        queue->ClearAll(cleared);
        started.push_back(queue->StartAcaCycles());
    }
    // Every result but the last must be true: 25 passes started, and the 26th is checked on its
    // own.
    EXPECT_EQ(std::vector<bool>(started.begin(), started.end() - 1), std::vector<bool>(25, true));
    EXPECT_FALSE(started.back());
    // 25 and not 26: the refused pass stored nothing and left SECOUNT as it was, although the
    // message below already names 26.
    EXPECT_EQ(Data(e.target, 1), 25u);
    EXPECT_EQ(Data(e.have, kSecount), 25u);
    EXPECT_EQ(Lines("Max ACA Cycle Count (26) exeeded.").size(), 1u);
    // The refusal alone does not reset anything; ending the cycle logs the number and zeroes both
    // the queue's count and SECOUNT.
    queue->EndAcaCycles();
    EXPECT_EQ(Lines("ACA cycling is done after 26 cycles.").size(), 1u);
    EXPECT_EQ(queue->GetAcaCycleCount(), 0u);
    EXPECT_EQ(Data(e.have, kSecount), 0u);
}

TEST_F(CalcAcaCycle, TwoEntitiesRaiseTheCountByTwoAPass)
{
    Return a = AddEntity();
    Return b = AddEntity();
    Row(a.have, 1, "T.AMT", "1");
    Row(b.have, 1, "T.AMT", "2");
    Calculate();
    // Each entity with rows raises the count itself, so the two log numbers 1 and 2 and the
    // closing line speaks of 2 cycles.
    EXPECT_EQ(Lines("Starting cycle number: 1").size(), 1u);
    EXPECT_EQ(Lines("Starting cycle number: 2").size(), 1u);
    EXPECT_EQ(Lines("ACA cycling is done after 2 cycles.").size(), 1u);
    EXPECT_EQ(Data(a.target, 1), 1u);
    EXPECT_EQ(Data(b.target, 1), 2u);
}

// The reset finds the count through the main form set, also when another entity has no such form (issue #234).
TEST_F(CalcAcaCycle, TheResetZeroesEveryCountAndPassesEntitiesWithoutTheForm)
{
    // The entity without the form comes first, so the reset has to get past it to reach the two
    // counts.
    Return none = AddEntity(false);
    Return a = AddEntity();
    Return b = AddEntity();
    FormMLWorld::Set(a.have, kSecount, 0, FormMLWorld::Number(10, 7));
    FormMLWorld::Set(b.have, kSecount, 0, FormMLWorld::Number(10, 3));
    ASSERT_EQ(Data(a.have, kSecount), 7u);
    ASSERT_EQ(Data(b.have, kSecount), 3u);
    EXPECT_FALSE(zCalcQueue::HasQKNHAVEForm(entities[0].get()));
    EXPECT_TRUE(zCalcQueue::HasQKNHAVEForm(entities[1].get()));
    EXPECT_FALSE(zCalcQueue::HasQKNHAVEForm(nullptr));
    zpError reset(0);
    queue->ResetAllSECOUNT(reset);
    EXPECT_TRUE(reset.IsOK()) << reset.GetCode();
    EXPECT_EQ(Data(a.have, kSecount), 0u);
    EXPECT_EQ(Data(b.have, kSecount), 0u);
    // Field 1 of T has the same number as SECOUNT, so a reset that wrote to the wrong form would
    // have left a 0 here.
    EXPECT_EQ(Data(none.target, 1), 0xDEADu);
}

} // namespace
