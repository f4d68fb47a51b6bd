// An external calculation engine plugged into the queue: what it is sent, and how its results are stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/calcExtE.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;
using Record = zExternalCalcEngineFormValue;
using Records = zExternalCalcEngineFormValueList;

// Amounts in these tests go through Put, which builds values of type 11, so a field passed to Put
// has to be of kind 11 here. NOTE is written separately as text of type 7.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026EXTE" number="31" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="W2" set="S2026EXTE" number="1" setNumber="31" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="WAGES" kind="11"/><field id="TIPS" kind="11"/><field id="FLAG" kind="2"/>
      <field id="TAX" kind="11"/><field id="NOTE" kind="7"/></fields>
  </home>
</template>)";

// Stands in for a real engine: it logs each batch it is sent and hands back whatever a test placed
// in results, once.
class FakeEngine : public zExternalCalcEngine {
public:
    // Each delivery is appended as its own batch, so received.size() counts the deliveries and
    // received[1] is the second one.
    void TakeValues(const Records& values) override { received.push_back(values); }
    bool MustCalculate() override { return !results.empty(); }
    bool Calculate(Records& out) override
    {
        out = results;
        // Clearing makes the results single use: MustCalculate answers false again until a test
        // fills them anew.
        results.clear();
        ++calculations;
        return true;
    }
    std::vector<Records> received;
    Records results;
    int calculations = 0;
};

// Counts value changes of the entity list.
class Changes : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent& event) override
    {
        // The comparison adds 1 or 0. The filter is needed because the receiver is registered for
        // kccEventAny.
        count += event.GetType() == kccEventFormValueChange;
        return 0;
    }
    int count = 0;
};

// Each test starts with a new queue without an engine and a new entity holding one W2, while the
// world itself is shared by the suite.
class CalcExternalEngine : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTemplate});
        // The default table belongs to the process, not to this suite, so it is registered only
        // while the number still is kDefaultTable.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        ASSERT_TRUE(error.IsOK());
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026EXTE");
        w2 = FormMLWorld::AddForm(set, "W2", 1);
    }
    void TearDown() override
    {
        entity.reset();
        // The queue was given the address of engine, a member declared after it and therefore
        // destroyed before it. Resetting the queue here makes it go while the engine still exists.
        queue.reset();
    }
    // Kept out of SetUp so that a test can choose which values exist before the engine is known.
    // The fixture keeps ownership of the engine.
    void Install()
    {
        zpError error(0);
        queue->SetExternalCalcEngine(error, &engine);
        ASSERT_EQ(error.GetCode(), 0);
        ASSERT_NE(queue->GetExternalCalcEventHandler(), nullptr);
    }
    void Calculate()
    {
        zpError error(0);
        uint32_t count = 0;
        queue->CalculateAll(error, 1, 0, count);
        ASSERT_EQ(error.GetCode(), 0);
    }
    static uint16_t Field(zccForm* form, const char* id)
    {
        zpError error(0);
        return form->GetFieldNumber(error, zctFormID(id));
    }
    // The amount is in cents: 5000 reaches the engine as the text "50.00".
    void Put(const char* id, uint32_t cents, uint16_t state = 0, uint8_t flags = 0)
    {
        FormMLWorld::Set(w2, Field(w2, id), 0, FormMLWorld::Number(11, cents, flags), state);
    }
    // The caller holds the values locked.
    const zccFormValue* Value(const char* id)
    {
        zpError error(0);
        return w2->GetValue(error, Field(w2, id), 0, false);
    }
    // Data and state of the field's value; 0xDEAD without one.
    std::pair<uint32_t, uint16_t> Held(const char* id)
    {
        zpError error(0);
        w2->LockValues(error);
        const zccFormValue* v = Value(id);
        // The marker stays both when there is no value object and when there is one without
        // kExtStateHasValue. Data and state are copied out before the unlock, so no pointer is
        // used outside the lock.
        std::pair<uint32_t, uint16_t> held{0xDEAD, 0};
        if (v != nullptr && v->HasStateFlags(kExtStateHasValue))
            held = {v->GetData(), v->GetStateFlags()};
        w2->UnlockValues();
        return held;
    }
    // Gives one text per record in the order sent, such as "TIPS=3.00/0" for field, value and
    // change kind. A removed value has empty text, as in "WAGES=/2".
    static std::vector<std::string> Fields(const Records& records)
    {
        std::vector<std::string> out;
        for (const Record& r : records)
            out.push_back(r.address.fieldID + "=" + r.value + "/" + std::to_string(r.changeKind));
        return out;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> texts)
    {
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The address names copy 1 of W2, the form SetUp adds, so by default the record points at a
    // field of this test's entity. Another formSet makes it point nowhere.
    Record Returned(const char* field, const char* text, uint32_t kind = Record::kChanged,
                    const char* formSet = "S2026EXTE")
    {
        Record r;
        r.address.formSetID = formSet;
        r.address.levels = {{"W2", 1}};
        r.address.fieldID = field;
        r.value = text;
        r.changeKind = kind;
        return r;
    }

    std::unique_ptr<zCalcQueue> queue;
    // Both plain pointers are obtained through entity in SetUp and must not be used once TearDown
    // has reset it.
    zccValueFormSet* set = nullptr;
    zccForm* w2 = nullptr;
    FakeEngine engine;
};

TEST_F(CalcExternalEngine, TheAddressTextOfAPlainFieldOfATopLevelFormIsFormDotField)
{
    struct Case {
        std::vector<zExternalCalcEngineFormLevel> levels;
        const char* field;
        uint32_t index;
        const char* text;
    };
    // A copy number or index of 0 leaves out its brackets, levels are joined by a colon, and the
    // dot remains even when the field name is empty.
    const Case cases[] = {
        {{{"W2", 0}}, "WAGES", 0, "W2.WAGES"},
        {{{"W2", 0}, {"STATE", 2}}, "AMOUNT", 3, "W2:STATE[2].AMOUNT[3]"},
        {{{"W2", 4}}, "", 0, "W2[4]."},
    };
    for (const Case& c : cases) {
        zExternalCalcEngineFieldAddress address;
        address.formSetID = "S2026EXTE";
        address.levels = c.levels;
        address.fieldID = c.field;
        address.index = c.index;
        zpError error(0);
        std::string text;
        zExternalCalcEngineFormValueUtility::GetFieldAddressText(error, text, address);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(CalcExternalEngine, WithoutAnEngineNothingIsCollectedOrSent)
{
    // A value is changed first, so there is something that would be sent if an engine were
    // installed.
    Put("WAGES", 100);
    Calculate();
    EXPECT_EQ(queue->GetExternalCalcEventHandler(), nullptr);
    EXPECT_TRUE(engine.received.empty());
}

TEST_F(CalcExternalEngine, TheFirstRunSendsEveryValueThenOnlyTheChanges)
{
    // Set before there is a handler to notice it, so WAGES can reach the engine only if the first
    // run reads the entity itself. TIPS, set after Install, must still appear just once.
    Put("WAGES", 5000);
    Install();
    Put("TIPS", 300);
    // A field of type 2 is never exchanged.
    EXPECT_FALSE(zExternalCalcEngineFormValueUtility::IsExchangedField(w2, Field(w2, "FLAG"), 0));
    EXPECT_TRUE(zExternalCalcEngineFormValueUtility::IsExchangedField(w2, Field(w2, "WAGES"), 0));
    // The engine's own result comes back to it only as an override.
    Put("TAX", 77, kExtStateComputedExternally);
    // Set and removed again before the run, NOTE must leave no trace in the first batch.
    FormMLWorld::Set(w2, Field(w2, "NOTE"), 0, FormMLWorld::Text(7, "x"));
    FormMLWorld::Set(w2, Field(w2, "NOTE"), 0, nullptr);
    // Shows that something was pending, which gives the later check for an empty handler its
    // meaning.
    ASSERT_TRUE(queue->GetExternalCalcEventHandler()->HasPendingValues());
    Calculate();
    ASSERT_EQ(engine.received.size(), 1u);
    // Sorted because the order of the full collection is not part of what is tested. The same
    // holds for the lookup of the WAGES record below.
    EXPECT_EQ(Sorted(Fields(engine.received[0])), (std::vector<std::string>{"TIPS=3.00/0", "WAGES=50.00/0"}));
    const Record& wages = engine.received[0][0].address.fieldID == "WAGES" ? engine.received[0][0] : engine.received[0][1];
    EXPECT_EQ(wages.address.formSetID, "S2026EXTE");
    ASSERT_EQ(wages.address.levels.size(), 1u);
    EXPECT_EQ(wages.address.levels[0].formID, "W2");
    EXPECT_EQ(wages.address.levels[0].copyNumber, 1u);
    EXPECT_EQ(wages.entered, 1);
    // What the handler held went with the full collection.
    EXPECT_FALSE(queue->GetExternalCalcEventHandler()->HasPendingValues());

    // Nothing changed since the last run, so no batch is delivered, not even an empty one.
    Calculate();
    EXPECT_EQ(engine.received.size(), 1u);

    // The second batch is compared unsorted, so these changes must stay in this order: TIPS first,
    // then WAGES.
    Put("TIPS", 450);
    FormMLWorld::Set(w2, Field(w2, "WAGES"), 0, nullptr);
    Put("TAX", 90, kExtStateComputedExternally);
    Calculate();
    ASSERT_EQ(engine.received.size(), 2u);
    // A value replaced by another (its presence unchanged) travels as kind 1, a removed one as kind 2.
    EXPECT_EQ(Fields(engine.received[1]), (std::vector<std::string>{"TIPS=4.50/1", "WAGES=/2"}));
}

TEST_F(CalcExternalEngine, ARemovedOverrideIsSentAsUnchangedAndAnOverrideSwitchedOffAsRemoved)
{
    Install();
    // Uses up the full collection while the form is still empty, so that what follows travels as
    // single changes.
    Calculate();
    Put("WAGES", 5000, kExtStateOverride | kExtStateHasValue);
    // Removing with kExtStateOverride gives kind 1 with empty text, where a plain removal gives
    // kind 2. The earlier record for WAGES is kept, so the field appears twice in the batch.
    FormMLWorld::Set(w2, Field(w2, "WAGES"), 0, nullptr, kExtStateOverride);
    // The event is dispatched by hand and TIPS never had a value, so its record comes from the
    // event alone.
    zccFormValueOverrideOffEvent off(nullptr, w2, 0, Field(w2, "TIPS"), 0);
    zpError error(0);
    world->GetList()->DispatchEvent(error, off);
    Calculate();
    // The first run had nothing to send.
    ASSERT_EQ(engine.received.size(), 1u);
    const Records& sent = engine.received[0];
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Fields(sent)[0], "WAGES=50.00/0");
    EXPECT_EQ(Fields(sent)[1], "WAGES=/1");
    EXPECT_EQ(Fields(sent)[2], "TIPS=/2");
    EXPECT_EQ(sent[2].override, 1);
}

TEST_F(CalcExternalEngine, ResultsAreStoredByTheStoreRules)
{
    Put("WAGES", 5000, kExtStateOverride | kExtStateHasValue);
    Install();
    // This run sends WAGES as the first batch. As results is still empty, the engine is not asked
    // to calculate.
    Calculate();
    Changes changes;
    zpError error(0);
    world->GetList()->AddEventReceiver(error, kccEventAny, &changes);
    // One record for each outcome: WAGES meets an override, TIPS is free and takes 1234 cents, and
    // TAX comes with kind 7 and ends up without a value.
    engine.results = {Returned("WAGES", "99.00"), Returned("TIPS", "12.34"), Returned("TAX", "1.00", 7)};
    Put("TAX", 5);  // a change, so that the engine is asked again
    Calculate();
    EXPECT_EQ(engine.calculations, 1);
    // Over an override: not stored.
    EXPECT_EQ(Held("WAGES").first, 5000u);
    EXPECT_EQ(Held("TIPS").first, 1234u);
    // The has-value bit is masked out and the rest compared exactly, so an extra state bit would
    // fail the test.
    EXPECT_EQ(Held("TIPS").second & ~kExtStateHasValue, kExtStateComputedExternally | kExtStateComputed);
    EXPECT_EQ(Held("TAX").first, 0xDEADu);
    // Its own results are not sent back to it.
    ASSERT_EQ(engine.received.size(), 2u);

    // The same value with the same bits: nothing written, no event.
    const int before = changes.count;
    // From here on records are stored directly, without the queue or the engine.
    zExternalCalcEngineFormValueUtility::StoreFormValues(world->GetList(), {Returned("TIPS", "12.34")});
    EXPECT_EQ(changes.count, before);
    // A form set no entity has is passed over; the next record is still stored.
    zExternalCalcEngineFormValueUtility::StoreFormValues(
        world->GetList(), {Returned("TIPS", "1.00", Record::kChanged, "S2026NONE"), Returned("TIPS", "2.00")});
    EXPECT_EQ(Held("TIPS").first, 200u);
    // Too large for the field: the overflow check makes the marker the value the field holds, marked.
    zExternalCalcEngineFormValueUtility::StoreFormValues(world->GetList(), {Returned("TAX", "123456789012.00")});
    // The text is 12345678901200 cents, more than 32 bits can hold. The field ends at 999999999,
    // which is 9999999.99.
    EXPECT_EQ(Held("TAX").first, 999999999u);
    zExternalCalcEngineFormValueUtility::StoreFormValues(world->GetList(), {Returned("TIPS", "-123456789012.00")});
    // GetData is unsigned, so the negative limit is compared in its wrapped form, 3294967297.
    EXPECT_EQ(Held("TIPS").first, uint32_t(-999999999));
    {
        zpError locked(0);
        w2->LockValues(locked);
        EXPECT_EQ(Value("TAX")->GetFlags() & 128, 128);
        w2->UnlockValues();
    }
    // The list outlives this test while changes is a local object, so it has to be taken off
    // before the test returns.
    world->GetList()->RemoveEventReceiver(error, kccEventAny, &changes);
}

TEST_F(CalcExternalEngine, CalcDefaultsAndDropAssignmentsRespectWhatIsThere)
{
    struct Case {
        uint16_t oldState;  // 0: no old value
        uint32_t calcKind;
        bool stored;
        // Compared only where stored is true; the 0 in the refused rows is a filler.
        uint16_t bits;
    };
    // A default goes in where there is no value or an earlier default, but not over another
    // computed or a plain value. A drop assignment also replaces a computed value, and only the
    // plain one stops it.
    const Case cases[] = {
        {0, Record::kCalcDefault, true, 4096 | 2 | 128},
        {kExtStateCalcDefault | kExtStateComputed | kExtStateHasValue, Record::kCalcDefault, true, 4096 | 2 | 128},
        {kExtStateComputed | kExtStateHasValue, Record::kCalcDefault, false, 0},
        {kExtStateHasValue, Record::kCalcDefault, false, 0},
        {0, Record::kCalcDropAssign, true, 32 | 128},
        {kExtStateHasValue, Record::kCalcDropAssign, false, 0},
        {kExtStateComputed | kExtStateHasValue, Record::kCalcDropAssign, true, 32 | 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldState) + "/" + std::to_string(c.calcKind));
        // All rows use the same TIPS field, so a row without an old value must first remove what
        // the row before left there.
        if (c.oldState != 0)
            Put("TIPS", 1, c.oldState);
        else
            FormMLWorld::Set(w2, Field(w2, "TIPS"), 0, nullptr);
        uint16_t bits = 0;
        zpError error(0);
        // The lock spans the whole call because the pointer from Value is read inside it.
        w2->LockValues(error);
        const bool stored = zExternalCalcEngineFormValueUtility::GetStoreStateBits(
            c.oldState != 0 ? Value("TIPS") : nullptr, Record::kSplitNone, c.calcKind, bits);
        w2->UnlockValues();
        EXPECT_EQ(stored, c.stored);
        if (c.stored) {
            EXPECT_EQ(bits, c.bits);
        }
    }
}

}  // namespace
