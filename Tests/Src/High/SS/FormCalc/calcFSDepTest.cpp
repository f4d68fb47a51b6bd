// What calculation keeps with the entity and reads across form sets: the stored links of a form,
// the form-set dependencies with their value cache, and a round trip through the entity's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcFSDep.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcPDep.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;
using Bytes = std::vector<uint8_t>;

// Set A holds the values; set B's form RDR reads them.
const char kSourceSet[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026SRCA" number="21" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="SRC" set="S2026SRCA" number="1" setNumber="21" flags="0" copyType="1" maxCopies="0"/>
    <fields id="1900"><field id="WAGES" kind="11"/><field id="TIPS" kind="11"/><field id="FLAG" kind="2"/>
      <field id="NOTE" kind="7"/></fields>
  </home>
  <home group="3">
    <form id="18000" form="MULTI" set="S2026SRCA" number="2" setNumber="21" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="AMT" kind="11"/></fields>
  </home>
</template>)";

// The SRC/WAGES read is listed three times, once in the first list for section 1 and twice in the
// second for sections 3 and 1, so merging has both a new reader and a repeated one to handle.
// Sections count from 1 in the order written: READ is 1, MREAD 2, NOOP 3. NOOP reads nothing
// itself, yet counts as a reader because the list names it. READ spells its form and field in
// lower case while the lists use upper case, so the lookup has to match regardless of case.
const char kReadingSet[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026READB" number="22" flags="0"/><strings id="7000"><s></s></strings>
    <formSetDependencies id="3115">
      <entry set="S2026SRCA" form="SRC" field="WAGES" target="RDR" section="1"/>
      <entry set="S2026SRCA" form="MULTI" field="AMT" target="RDR" section="2"/>
    </formSetDependencies>
  </home>
  <home group="2"><formSetSection id="18500"><s>S2026READB</s><s>22</s></formSetSection>
    <formSetDependencies id="3115">
      <entry set="S2026SRCA" form="SRC" field="WAGES" target="RDR" section="3"/>
      <entry set="S2026SRCA" form="SRC" field="WAGES" target="RDR" section="1"/>
    </formSetDependencies>
  </home>
  <home group="3">
    <form id="18000" form="RDR" set="S2026READB" number="1" setNumber="22" flags="0" copyType="1" maxCopies="0"/>
    <fields id="1900"><field id="GOT" kind="11"/><field id="MGOT" kind="11"/><field id="RUNS" kind="10"/></fields>
    <calc form="RDR">
      <section name="READ">
        LocalFieldAddress GOT 0
        OpTypeStringLiteral "S2026SRCA"
        OpTypeStringLiteral "src"
        OpTypeStringLiteral "wages"
        CodeGetExternalValue
        CodeAssignField
      </section>
      <section name="MREAD">
        LocalFieldAddress MGOT 0
        OpTypeStringLiteral "S2026SRCA"
        OpTypeStringLiteral "MULTI"
        OpTypeStringLiteral "AMT"
        CodeGetExternalValue
        CodeAssignField
      </section>
      <section name="NOOP">
        CodeCalcDebugger
      </section>
    </calc>
  </home>
</template>)";

// Stands in for opcode 142 until its operator is written: set, form and field texts in, the value out.
class ExternalValueStandIn : public zCalcCodeOperator {
public:
    // Takes the place of the real operator between the three string literals and CodeAssignField
    // in the sections above. The form set doing the reading is not an operand; it is found through
    // the current queue's running form.
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        // The literals are pushed as set, form, field, so they pop in reverse. Filling from index
        // 2 down to 0 leaves texts[0] as the set, texts[1] as the form and texts[2] as the field.
        std::string texts[3];
        for (int i = 2; i >= 0; --i) {
            zcpOperand o;
            if (!stack.Pop(rError, o))
                return;
            // A failure to get the text goes into the local error and does not stop the operator;
            // only a failed Pop ends it early, through rError. The text is copied into texts
            // before the operand is cleared.
            zpString text;
            zpError read(0);
            if (zccValue* v = o.GetValue())
                v->GetText(read, text, 1);
            texts[i] = text.GetText();
            o.Clear();
        }
        // Without a current queue or a running form the reading form set is passed on as null.
        zCalcQueue* queue = zCalcQueue::GetCurrent();
        zccForm* running = queue != nullptr ? queue->GetRunningForm() : nullptr;
        zccValue* value = zCalcReadExternalValue(rError, running != nullptr ? running->GetFormSet() : nullptr,
                                                 texts[0].c_str(), texts[1].c_str(), texts[2].c_str());
        ++reads;
        // A null value is pushed too, so the assignment that follows still finds its second
        // operand. When the push fails, the value has not reached the stack and is deleted here.
        zcpOperand result;
        result.SetValue(value, 1);
        if (!stack.Push(rError, result))
            delete value;
    }
    inline static int reads = 0;
};

// Copies the bytes out, so the result stays valid after the stream and its buffer are gone. Store
// below depends on that, since its stream is a local.
Bytes Written(zosOMStream& out)
{
    // The length is taken from the target buffer, so whatever the stream still holds has to be
    // flushed into it first.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

class CalcFormSetDependencies : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kSourceSet, kReadingSet});
        // The default table is registered once per process. The second suite in this file has the
        // same guard, so whichever suite runs first does the registration and the other skips it.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter goes before the base class takes down the world.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        // The interpreter is shared by all tests, so the operator that was installed is kept and
        // put back in TearDown.
        previous = zCalcCodeInterpreter::Shared().ReplaceCalcOperator(142, std::make_unique<ExternalValueStandIn>());
        zpError error(0);
        // The queue has to exist before forms are added: tests ask it for the copy list of a form
        // straight after Fill, with no call of their own to build one.
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        ASSERT_TRUE(error.IsOK());
        entity = world->NewEntity();
    }
    void TearDown() override
    {
        entity.reset();
        queue.reset();
        zCalcCodeInterpreter::Shared().ReplaceCalcOperator(142, std::move(previous));
    }

    // A with SRC (wages) and two MULTI copies, B with its RDR.
    void Fill(zccEntity& into, uint32_t wages = 10000)
    {
        // The source set comes first, then its reader. SRC and RDR are added as copy 0, MULTI only
        // as copies 1 and 2 with AMT 700 and 1400. A read of MULTI/AMT therefore finds no copy 0,
        // which one of the tests below needs.
        source = world->AddFormSet(into, "S2026SRCA");
        src = FormMLWorld::AddForm(source, "SRC", 0);
        FormMLWorld::Set(src, Field(src, "WAGES"), 0, FormMLWorld::Number(11, wages));
        for (uint16_t copy = 1; copy <= 2; ++copy) {
            zccForm* multi = FormMLWorld::AddForm(source, "MULTI", copy);
            FormMLWorld::Set(multi, Field(multi, "AMT"), 0, FormMLWorld::Number(11, 700u * copy));
        }
        reading = world->AddFormSet(into, "S2026READB");
        rdr = FormMLWorld::AddForm(reading, "RDR", 0);
    }
    // The assertion inside ends only this helper, not the calling test. A failed calculation is
    // reported, but the test goes on to its own checks.
    void Calculate()
    {
        zpError error(0);
        uint32_t count = 0;
        queue->CalculateAll(error, 1, 0, count);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
    }
    static uint16_t Field(zccForm* form, const char* id)
    {
        zpError error(0);
        return form->GetFieldNumber(error, zctFormID(id));
    }
    // Returns 0xDEAD (57005) when there is no value object or it is not marked as holding a value.
    // No test uses that amount, so an empty field cannot pass for a calculated one. The data is
    // copied before the values are unlocked.
    static uint32_t Data(zccForm* form, const char* id)
    {
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, Field(form, id), 0, false);
        uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }
    // A failed store is reported without ending the test, and the bytes written so far are still
    // returned.
    static Bytes Store(zccEntity& stored)
    {
        zpError error(0);
        zosOMStream out(error, 256, zosStream::kBinary | zosStream::kOutput);
        stored.Store(error, out, nullptr, 1, 0, nullptr, nullptr, 0);
        EXPECT_EQ(error.GetCode(), 0);
        return Written(out);
    }
    static zccFormSetInfo* Record(zccFormSetInfoList& list, const char* name)
    {
        return list.FindByName(zpString(name));
    }
    // Builds only when the form set has no dependencies object yet. After a read this returns the
    // object the read went through, with its cache and stamps, and not a new one. The result is
    // null if building attached nothing.
    zCalcFormSetDependencies* Dependencies(zccFormSet* of)
    {
        if (zCalcFormSetDependencies* found = zCalcFormSetDependencies::Find(of))
            return found;
        zpError error(0);
        zCalcQueue::BuildFormSetDependencies(error, of);
        EXPECT_EQ(error.GetCode(), 0);
        return zCalcFormSetDependencies::Find(of);
    }
    // The reading form set's dependencies, the source gone from memory and the stored directory
    // of the entity now read as damaged (error 6).
    zCalcFormSetDependencies* OverADamagedDirectory();
    // Sorted, because the order of the copies is not what the tests check. Duplicates are kept on
    // purpose: a copy returned twice gives {1, 1, 2, 3} and fails the comparison with {1, 2, 3}.
    std::vector<uint16_t> Sections(const zCalcCopyList& copies)
    {
        std::vector<uint16_t> numbers;
        for (zCalcCodeSectionCopy* c : copies)
            numbers.push_back(c->GetSectionNumber());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The operator SetUp replaced, held until TearDown hands it back.
    std::unique_ptr<zCalcCodeOperator> previous;
    std::unique_ptr<zCalcQueue> queue;
    // These four point into the entity last passed to Fill and are valid only as long as it holds
    // them. A test that deletes the source sets the pointer to null, and after entity.reset() none
    // of them may be used.
    zccValueFormSet* source = nullptr;
    zccValueFormSet* reading = nullptr;
    zccForm* src = nullptr;
    zccForm* rdr = nullptr;
};

// ---------------------------------------------------------------- stored links

TEST_F(CalcFormSetDependencies, AFormWithoutReferencesAndDependentsStoresEmptyTableAndZeroSectionRecords)
{
    Fill(*entity);
    zCalcCodeSectionCopyList* list = queue->FindCopyList(rdr);
    ASSERT_NE(list, nullptr);
    // One copy for each section of RDR: READ, MREAD and NOOP.
    ASSERT_EQ(list->GetCopies().size(), 3u);
    zCalcPersistentDependencies* stored = list->GetPersistentDependencies();
    ASSERT_NE(stored, nullptr);
    zpError made(0);
    zosOMStream out(made, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(stored->Store(out).GetCode(), 0);
    // Format 5, reserved, S = 0, F = 0, C = 3, then three records of four zero bytes.
    Bytes expected{5, 0, 0, 0, 0, 0, 0, 3};
    // Eight header bytes plus 3 * 4 zero bytes make a record of 20.
    expected.resize(expected.size() + 12, 0);
    EXPECT_EQ(Written(out), expected);
}

TEST_F(CalcFormSetDependencies, AFormSetGetsOneHelperHoweverManyFormsStoreLinks)
{
    Fill(*entity);
    // Together with the two copies from Fill the source now has five MULTI forms and one SRC, so
    // six forms store links.
    for (uint16_t copy = 3; copy <= 5; ++copy)
        FormMLWorld::AddForm(source, "MULTI", copy);
    int helpers = 0;
    zpMoveableArrayList& objects = source->GetPersistentObjectList();
    // The comparison adds 1 for each object of the helper's class, so a second helper on the form
    // set would show up as 2.
    for (uint16_t i = 0; i < objects.GetCount(); ++i)
        helpers += objects.GetAt(i)->GetClassID() == zCalcPersisDepHelper::kClassID;
    EXPECT_EQ(helpers, 1);
    for (uint16_t i = 0; i < source->GetFormCount(); ++i) {
        auto* form = dynamic_cast<zccForm*>(source->GetFormAt(i));
        ASSERT_NE(form, nullptr);
        EXPECT_NE(form->FindPersistentObject(zCalcPersistentDependencies::kClassID), nullptr);
    }
}

TEST_F(CalcFormSetDependencies, StoredLinksAreDroppedOnLoadingUntilTheListsAreBuiltAgain)
{
    Fill(*entity);
    // A record of the class read back is let go by the loader (keep 0), however much it holds.
    zpError made(0);
    // The record has to be written while the entity and the queue still exist, since it is made
    // from the live copy list.
    zosOMStream out(made, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(zCalcPersistentDependencies::WriteRecord(out, queue->FindCopyList(rdr)).GetCode(), 0);
    Bytes record = Written(out);
    zpError error(0);
    // An empty object made by class name, belonging to no form.
    std::unique_ptr<zccPersistentBase> loaded(
        CreatePersistentObject(error, "zCalcPersistentDependencies", nullptr, nullptr, nullptr, 0, 0, 0, 0));
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(loaded, nullptr);
    zosIMStream in(record.data(), uint32_t(record.size()), zosStream::kBinary | zosStream::kInput);
    // Starts at 1, so the 0 checked below must have been set by Load.
    uint16_t keep = 1;
    EXPECT_EQ(loaded->Load(in, keep).GetCode(), 0);
    EXPECT_EQ(keep, 0);

    // The entity's file: without a queue to build lists, nothing of the links comes back.
    const Bytes file = Store(*entity);
    // Forms before queue, as in TearDown. From here no queue is there to build copy lists for the
    // forms that are loaded, which would give them new link records.
    entity.reset();
    queue.reset();
    // The input stream takes a non-const pointer, though the test only reads. The entity loads
    // through this stream, so the bytes and the stream are declared before it and outlive it.
    zosIMStream stream(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = world->NewEntity();
    back->AttachStream(error, &stream);
    back->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_EQ(back->GetFormSetCount(), 2);
    for (uint16_t s = 0; s < back->GetFormSetCount(); ++s) {
        auto* set = dynamic_cast<zccFormSet*>(back->GetFormSetAt(s));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->FindPersistentObject(zCalcPersisDepHelper::kClassID), nullptr);
        for (uint16_t i = 0; i < set->GetFormCount(); ++i)
            EXPECT_EQ(dynamic_cast<zccForm*>(set->GetFormAt(i))->FindPersistentObject(
                          zCalcPersistentDependencies::kClassID),
                      nullptr);
    }
    back.reset();
}

// ---------------------------------------------------------------- building

TEST_F(CalcFormSetDependencies, ATemplateWithoutListsBuildsAnEmptyObject)
{
    // S2026SRCA has no formSetDependencies element. The object exists all the same with a count of
    // 0, so Find can tell a form set already examined from one never built, for which it returns
    // null.
    Fill(*entity);
    zCalcFormSetDependencies* own = Dependencies(source);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetCount(), 0);
}

TEST_F(CalcFormSetDependencies, TwoListsNamingOneSourceGiveOneDependencyHoldingBoth)
{
    Fill(*entity);
    zCalcFormSetDependencies* deps = Dependencies(reading);
    ASSERT_NE(deps, nullptr);
    ASSERT_EQ(deps->GetCount(), 1);
    zCalcFormSetDependency* a = deps->GetAt(0);
    EXPECT_EQ(a->GetName(), "S2026SRCA");
    // The dependency is stamped with the checksum of the source's template, while the values under
    // it are stamped with the source's change count.
    EXPECT_EQ(a->GetStamp(), entity->GetTemplateChecksum(zpString("S2026SRCA")));
    // Four entries in the two lists come down to two values, SRC/WAGES and MULTI/AMT.
    ASSERT_EQ(a->GetValueCount(), 2);
    const zCalcExternalFormSetValue* wages = a->FindValue(zctFormID("SRC"), zctFormID("WAGES"));
    ASSERT_NE(wages, nullptr);
    // Named by both lists, once twice: sections 1 and 3, each once.
    ASSERT_EQ(wages->GetLocaters().size(), 2u);
    EXPECT_EQ(wages->GetLocaters()[0]->GetNumber(), 1);
    EXPECT_EQ(wages->GetLocaters()[1]->GetNumber(), 3);
    // Stamp 0 marks a value that has not been read yet; building the lists reads nothing.
    EXPECT_EQ(wages->GetStamp(), 0u);
    EXPECT_NE(a->FindValue(zctFormID("MULTI"), zctFormID("AMT")), nullptr);
}

// ---------------------------------------------------------------- reading

TEST_F(CalcFormSetDependencies, AReadIsCachedUntilTheSourceChanges)
{
    Fill(*entity);
    zpError error(0);
    // The caller owns the value returned, here as in every other read in these tests. The lower
    // case names find the entry listed as SRC/WAGES.
    std::unique_ptr<zccValue> first(zCalcReadExternalValue(error, reading, "S2026SRCA", "src", "wages"));
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetData(), 10000u);
    const zCalcExternalFormSetValue* cached =
        Dependencies(reading)->GetAt(0)->FindValue(zctFormID("SRC"), zctFormID("WAGES"));
    // The read leaves the source's change count as the stamp. A later read compares the two to
    // decide whether the cached value still holds.
    EXPECT_EQ(cached->GetStamp(), source->GetChangeCount(0));

    // Unchanged source: the cache answers, even for a value it was not told about.
    const_cast<zCalcExternalFormSetValue*>(cached)->SetValue(error, FormMLWorld::Number(11, 4242));
    // The source still has 10000, so getting 4242 shows that the answer came from the cache and
    // not from a second read of the form.
    std::unique_ptr<zccValue> second(zCalcReadExternalValue(error, reading, "S2026SRCA", "SRC", "WAGES"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetData(), 4242u);

    // Setting the field raises the source's change count, so the stamp no longer matches and the
    // planted 4242 is replaced by 30000. The value carries flag 128 so that the check below can
    // see whether the flag is copied along.
    FormMLWorld::Set(src, Field(src, "WAGES"), 0, FormMLWorld::Number(11, 30000, 128));
    std::unique_ptr<zccValue> third(zCalcReadExternalValue(error, reading, "S2026SRCA", "SRC", "WAGES"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetData(), 30000u);
    // The source's override mark stays with the source.
    EXPECT_EQ(third->GetFlags() & 128, 0);
    // A field no list names is not read at all.
    std::unique_ptr<zccValue> unnamed(zCalcReadExternalValue(error, reading, "S2026SRCA", "SRC", "TIPS"));
    // TIPS exists in the source form, but no entry names it. The result is null without an error.
    EXPECT_EQ(unnamed, nullptr);
    EXPECT_EQ(error.GetCode(), 0);
}

TEST_F(CalcFormSetDependencies, ASourceWithoutCopyZeroCachesNothingAndStillTakesTheStamp)
{
    Fill(*entity);
    zpError error(0);
    // MULTI has copies 1 and 2 only, and the read looks for copy 0. Finding none is not an error.
    std::unique_ptr<zccValue> none(zCalcReadExternalValue(error, reading, "S2026SRCA", "MULTI", "AMT"));
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(none, nullptr);
    const zCalcExternalFormSetValue* value =
        Dependencies(reading)->GetAt(0)->FindValue(zctFormID("MULTI"), zctFormID("AMT"));
    EXPECT_EQ(value->GetValue(), nullptr);
    // The stamp separates "read and found nothing" from "not read yet", which is 0. The refresh
    // test below relies on it: after one read of MULTI/AMT, an unchanged source gives no copies to
    // run again.
    EXPECT_EQ(value->GetStamp(), source->GetChangeCount(0));
}

TEST_F(CalcFormSetDependencies, ASourceNotInMemoryIsLoadedForTheReadAndKeptUnlessReleased)
{
    Fill(*entity, 12345);
    ASSERT_NE(Dependencies(reading), nullptr);
    // Calculating first leaves no calculation pending in the source, so that only the flag set
    // below makes it unusable. It also runs READ, which fills the cache, hence the stamp put back
    // to 0 afterwards.
    Calculate();
    // Stored never read, the value must be read; stored marked unusable (calculation pending), it cannot be.
    const_cast<zCalcExternalFormSetValue*>(
        Dependencies(reading)->GetAt(0)->FindValue(zctFormID("SRC"), zctFormID("WAGES")))
        ->SetStamp(0);
    // The flag is set for the first store only. The two files come from the same entity and differ
    // in the state of the source, not in its values.
    source->SetFlags(4);
    const Bytes unusable = Store(*entity);
    source->ClearFlags(4);
    const Bytes file = Store(*entity);
    entity.reset();
    // One read each: the file to load from, the release argument, the error expected, and whether
    // the source is still in memory afterwards.
    struct Case {
        const Bytes* file;
        uint16_t release;
        Error_t_t error;
        bool loaded;
    };
    // With release 0 the source loaded for the read stays in the entity, with release 1 it is gone
    // again. The unusable source fails the read with 815, and having been loaded with release 0 it
    // stays too.
    for (const Case& c : {Case{&file, 0, 0, true}, Case{&file, 1, 0, false}, Case{&unusable, 0, 815, true}}) {
        SCOPED_TRACE(std::to_string(c.release) + " " + std::to_string(c.error));
        zosIMStream stream(const_cast<uint8_t*>(c.file->data()), uint32_t(c.file->size()),
                           zosStream::kBinary | zosStream::kInput);
        auto back = world->NewEntity();
        zpError error(0);
        back->AttachStream(error, &stream);
        zccFormSetInfoList directory;
        back->ReadFormSetInfoList(error, directory);
        // Only the reading set's record is passed, so the source remains in the file. The two
        // checks that follow make sure of that, as a source already in memory would leave the
        // loading untested.
        auto* b = dynamic_cast<zccFormSet*>(
            back->LoadFormSets(error, Record(directory, "S2026READB"), nullptr, 0, 0, 0));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(back->FindFormSetByID(zpString("S2026SRCA")), nullptr);
        // Find and not the Dependencies helper: the object must have come from the file, and the
        // helper would build a new one if it had not.
        zCalcFormSetDependencies* deps = zCalcFormSetDependencies::Find(b);
        ASSERT_NE(deps, nullptr);
        // Called on the object directly because zCalcReadExternalValue has no release argument.
        std::unique_ptr<zccValue> read(
            deps->GetExternalValue(error, "S2026SRCA", zctFormID("SRC"), zctFormID("WAGES"), c.release));
        EXPECT_EQ(error.GetCode(), c.error);
        if (c.error == 0) {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->GetData(), 12345u);
        } else {
            EXPECT_EQ(read, nullptr);
        }
        EXPECT_EQ(back->FindFormSetByID(zpString("S2026SRCA")) != nullptr, c.loaded);
        back.reset();
    }
}

TEST_F(CalcFormSetDependencies, AStoredReadIsAnsweredFromTheCacheWithoutLoadingTheSource)
{
    Fill(*entity, 5000);
    zpError error(0);
    // This read puts 5000 and its stamp into the cache before the entity is stored, so both travel
    // in the file.
    std::unique_ptr<zccValue> read(zCalcReadExternalValue(error, reading, "S2026SRCA", "SRC", "WAGES"));
    ASSERT_NE(read, nullptr);
    const Bytes file = Store(*entity);
    entity.reset();
    zosIMStream stream(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = world->NewEntity();
    back->AttachStream(error, &stream);
    zccFormSetInfoList directory;
    back->ReadFormSetInfoList(error, directory);
    auto* b = dynamic_cast<zccFormSet*>(back->LoadFormSets(error, Record(directory, "S2026READB"), nullptr, 0, 0, 0));
    ASSERT_NE(b, nullptr);
    std::unique_ptr<zccValue> again(zCalcReadExternalValue(error, b, "S2026SRCA", "SRC", "WAGES"));
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetData(), 5000u);
    // The cache was found current without the source being loaded, so its change count was
    // available from the stored directory alone.
    EXPECT_EQ(back->FindFormSetByID(zpString("S2026SRCA")), nullptr);
    back.reset();
}

// ---------------------------------------------------------------- refreshing

TEST_F(CalcFormSetDependencies, DeletingTheSourceAndRefreshingReturnsEveryCopyThatReadFromIt)
{
    Fill(*entity);
    zCalcFormSetDependencies* deps = Dependencies(reading);
    ASSERT_EQ(deps->GetCount(), 1);
    // No value has been read at this point, so all stamps are 0. Readers of a deleted source are
    // returned whether or not they ever read from it.
    delete source;
    source = nullptr;
    zpError error(0);
    zCalcCopyList copies;
    deps->Refresh(error, copies);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(deps->GetCount(), 0);
    // WAGES is read by sections 1 and 3, AMT by section 2, and each copy comes back once.
    EXPECT_EQ(Sections(copies), (std::vector<uint16_t>{1, 2, 3}));
}

// An entity whose stored form-set directory reads as damaged once told to.
class DamagedDirectoryEntity : public zccEntity {
public:
    using zccEntity::zccEntity;
    // When damaged, sets error 6 and leaves the list as it was passed in.
    void ReadFormSetInfoList(zpError& rError, zccFormSetInfoList& list) override
    {
        if (damaged)
            rError = zpError(6);
        else
            zccEntity::ReadFormSetInfoList(rError, list);
    }
    // Off at first, so that filling the entity and building the dependencies work normally.
    bool damaged = false;
};

// The order matters. The dependencies are built while the source is in memory and the directory is
// readable; deleting the source then makes the directory the only place left to ask about it, and
// only after that is it declared damaged.
zCalcFormSetDependencies* CalcFormSetDependencies::OverADamagedDirectory()
{
    zpError error(0);
    // Kept under its own type as well, because the flag cannot be reached through the fixture's
    // entity pointer. The entity takes ownership below and replaces the one made by SetUp.
    auto* damaged = new DamagedDirectoryEntity(error, world->GetList(), nullptr);
    EXPECT_TRUE(error.IsOK());
    entity.reset(damaged);
    Fill(*entity);
    zCalcFormSetDependencies* deps = Dependencies(reading);
    delete source;
    source = nullptr;
    damaged->damaged = true;
    return deps;
}

TEST_F(CalcFormSetDependencies, ARefreshOverADamagedStoredDirectoryFailsAndKeepsTheDependencies)
{
    zCalcFormSetDependencies* deps = OverADamagedDirectory();
    ASSERT_NE(deps, nullptr);
    ASSERT_EQ(deps->GetCount(), 1);
    zpError error(0);
    zCalcCopyList copies;
    deps->Refresh(error, copies);
    EXPECT_EQ(error.GetCode(), 6);
    // Compare the deletion test above, where a readable directory shows that the source is gone
    // and the dependency is dropped. Here that cannot be established, so the dependency stays and
    // no copy is returned.
    EXPECT_EQ(deps->GetCount(), 1);
    EXPECT_TRUE(copies.empty());
}

// The source is not in memory: its change count and its record come from the directory.
TEST_F(CalcFormSetDependencies, AReadOverADamagedStoredDirectoryFailsWithItsError)
{
    zCalcFormSetDependencies* deps = OverADamagedDirectory();
    ASSERT_NE(deps, nullptr);
    zpError error(0);
    std::unique_ptr<zccValue> read(deps->GetExternalValue(error, "S2026SRCA", zctFormID("SRC"), zctFormID("WAGES"), 0));
    // The directory's error reaches the caller unchanged and does not turn into a plain null
    // result, which would look like a field without a value.
    EXPECT_EQ(error.GetCode(), 6);
    EXPECT_EQ(read, nullptr);
}

TEST_F(CalcFormSetDependencies, TheEntitysDeleteHandlerLetsTheOtherFormSetsDropTheSource)
{
    Fill(*entity);
    ASSERT_NE(Dependencies(reading), nullptr);
    Calculate();
    const Bytes file = Store(*entity);
    entity.reset();
    zosIMStream stream(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = world->NewEntity();
    zpError error(0);
    back->AttachStream(error, &stream);
    // A null record loads all form sets of the file, so source and reader are both in memory for
    // the deletion.
    back->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(error.GetCode(), 0);
    auto* b = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString("S2026READB")));
    ASSERT_NE(b, nullptr);
    zCalcFormSetDependencies* deps = zCalcFormSetDependencies::Find(b);
    ASSERT_NE(deps, nullptr);
    ASSERT_EQ(deps->GetCount(), 1);
    zccDeleteFormSetEventHandler handler;
    back->AddEventReceiver(error, kccEventDeleteFormSet, &handler);
    // The test makes no call to Refresh itself. Deleting the form set raises the event, and the
    // handler has the dependencies of the remaining set drop the source.
    delete back->FindFormSetByID(zpString("S2026SRCA"));
    EXPECT_EQ(deps->GetCount(), 0);
    // The handler is a local, so it is unregistered while it and the entity both exist. The
    // deletions caused by back.reset() then no longer reach it.
    back->RemoveEventReceiver(error, kccEventDeleteFormSet, &handler);
    back.reset();
}

TEST_F(CalcFormSetDependencies, ARefreshReturnsTheCopiesWhoseSourceChangedSinceTheirRead)
{
    Fill(*entity);
    zpError error(0);
    zCalcFormSetDependencies* deps = Dependencies(reading);
    // Only the stamps these reads leave behind are wanted, so the values are deleted at once. Both
    // are needed, because a value still at stamp 0 would not count as current.
    delete zCalcReadExternalValue(error, reading, "S2026SRCA", "SRC", "WAGES");
    delete zCalcReadExternalValue(error, reading, "S2026SRCA", "MULTI", "AMT");
    zCalcCopyList copies;
    deps->Refresh(error, copies);
    EXPECT_TRUE(copies.empty());
    // No list names TIPS, yet all three sections come back, MULTI's reader included. Changes are
    // counted for the source form set as a whole and not for each field.
    FormMLWorld::Set(src, Field(src, "TIPS"), 0, FormMLWorld::Number(11, 1));
    deps->Refresh(error, copies);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Sections(copies), (std::vector<uint16_t>{1, 2, 3}));
}

TEST_F(CalcFormSetDependencies, AStoredRecordOfFormat2IsRefused)
{
    Fill(*entity);
    zCalcFormSetDependencies* deps = Dependencies(reading);
    // The format is the first word of the record, high byte first, so 0, 2 reads as 2.
    Bytes bytes{0, 2, 0, 0};
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    EXPECT_EQ(deps->Load(in, keep).GetCode(), zCalcFormSetDependencies::kErrFormat);
}

TEST_F(CalcFormSetDependencies, TheStoredRecordReadsBackWithValuesStampsAndReaders)
{
    Fill(*entity, 8800);
    zpError error(0);
    zCalcFormSetDependencies* deps = Dependencies(reading);
    // Only WAGES is read before storing. The record then holds one value with data and a stamp and
    // one without either, and both kinds have to survive the trip.
    delete zCalcReadExternalValue(error, reading, "S2026SRCA", "SRC", "WAGES");
    zosOMStream out(error, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(deps->Store(out).GetCode(), 0);
    Bytes bytes = Written(out);
    // Format 1, one dependency, its name stored with its terminating zero.
    ASSERT_GE(bytes.size(), 6u);
    // S2026SRCA has 9 characters, and with its terminating zero the stored length is 10.
    EXPECT_EQ((Bytes{bytes.begin(), bytes.begin() + 6}), (Bytes{0, 1, 0, 1, 0, 10}));
    zCalcFormSetDependencies back;
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    // Starts at 0 so that the 1 below must come from Load. These records are kept on loading,
    // unlike the stored links, which are dropped with 0.
    uint16_t keep = 0;
    ASSERT_EQ(back.Load(in, keep).GetCode(), 0);
    EXPECT_EQ(keep, 1);
    ASSERT_EQ(back.GetCount(), 1);
    const zCalcExternalFormSetValue* wages = back.GetAt(0)->FindValue(zctFormID("SRC"), zctFormID("WAGES"));
    ASSERT_NE(wages, nullptr);
    ASSERT_NE(wages->GetValue(), nullptr);
    EXPECT_EQ(wages->GetValue()->GetData(), 8800u);
    EXPECT_EQ(wages->GetStamp(), source->GetChangeCount(0));
    EXPECT_EQ(wages->GetLocaters().size(), 2u);
    EXPECT_EQ(back.GetAt(0)->FindValue(zctFormID("MULTI"), zctFormID("AMT"))->GetValue(), nullptr);
    // A stored value of a type no field has is refused, not made up.
    const Bytes odd{0, 1, 0, 1, 0, 2, 'S', 0, 0, 0, 0, 1, 0, 1, 0, 2, 'A', 0, 0, 2, 'B', 0,
                    1, 250, 0, 0, 2, 'x', 0, 0, 0, 0, 1, 0, 0};
    zCalcFormSetDependencies strange;
    zosIMStream oddIn(const_cast<uint8_t*>(odd.data()), uint32_t(odd.size()), zosStream::kBinary | zosStream::kInput);
    EXPECT_TRUE(strange.Load(oddIn, keep).IsError());
    // Cut anywhere, the record fails as a short stream, never past its end.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A new object for each length, so nothing from an earlier partial load carries over.
        zCalcFormSetDependencies cut;
        zosIMStream part(bytes.data(), uint32_t(n), zosStream::kBinary | zosStream::kInput);
        EXPECT_TRUE(cut.Load(part, keep).IsError()) << n;
    }
}

TEST_F(CalcFormSetDependencies, AFormSetWhoseTemplateChangedSinceStoringDiscardsTheRecordUnread)
{
    Fill(*entity, 4400);
    // Makes sure the reading set has a dependencies object to store; without it the final check
    // would pass for the wrong reason.
    ASSERT_NE(Dependencies(reading), nullptr);
    const Bytes file = Store(*entity);
    entity.reset();
    // The same sets from other template files, B's form with one field more.
    std::string changed = kReadingSet;
    // A replacement of length 0 inserts the new field in front of RUNS. The search text must match
    // the template above exactly: if it is not found, replace throws std::out_of_range.
    changed.replace(changed.find("<field id=\"RUNS\" kind=\"10\"/>"), 0, "<field id=\"MORE\" kind=\"10\"/>");
    FormMLWorld other({changed, kSourceSet}, {2});
    zosIMStream stream(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = other.NewEntity();
    zpError error(0);
    back->AttachStream(error, &stream);
    back->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(error.GetCode(), 0);
    auto* a = back->FindFormSetByID(zpString("S2026SRCA"));
    auto* b = back->FindFormSetByID(zpString("S2026READB"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The mismatch has to be noticed for the check below to mean anything, as it is what causes
    // the stored record to be discarded.
    ASSERT_TRUE(b->IsVersionMismatch());
    EXPECT_EQ(zCalcFormSetDependencies::Find(b), nullptr);
    back.reset();
}

// ---------------------------------------------------------------- through the queue and the file

TEST_F(CalcFormSetDependencies, AfterARoundTripAChangedSourceRunsTheReadingSectionAgain)
{
    Fill(*entity, 10000);
    // Runs READ, which puts 10000 into GOT and into the cache with the source's current stamp.
    Calculate();
    ASSERT_EQ(Data(rdr, "GOT"), 10000u);
    const Bytes file = Store(*entity);
    // Only the entity goes. The queue stays and takes on the forms of the entity loaded next.
    entity.reset();

    zosIMStream stream(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
    auto back = world->NewEntity();
    zpError error(0);
    back->AttachStream(error, &stream);
    back->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(error.GetCode(), 0);
    auto* a = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString("S2026SRCA")));
    auto* b = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString("S2026READB")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The dependencies came back from the file; nothing in this test builds them.
    ASSERT_NE(zCalcFormSetDependencies::Find(b), nullptr);
    Calculate();
    auto* newSrc = dynamic_cast<zccForm*>(a->FindForm(zctFormID("SRC").GetChars(), 0));
    auto* newRdr = dynamic_cast<zccForm*>(b->FindForm(zctFormID("RDR").GetChars(), 0));
    ASSERT_NE(newSrc, nullptr);
    ASSERT_NE(newRdr, nullptr);
    EXPECT_EQ(Data(newRdr, "GOT"), 10000u);

    FormMLWorld::Set(newSrc, Field(newSrc, "WAGES"), 0, FormMLWorld::Number(11, 25000));
    Calculate();
    // Nothing of B reads A's fields directly: only the dependencies bring the change over.
    EXPECT_EQ(Data(newRdr, "GOT"), 10000u);
    // Making B current, after A, is what has its dependencies compared with the source. WAGES no
    // longer fits its stamp, so the reading copies are queued, and the next calculation turns GOT
    // from 10000 into 25000.
    queue->SetCurrentFormSet(error, a);
    queue->SetCurrentFormSet(error, b);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_GT(queue->GetQueuedCount(b), 0u);
    Calculate();
    EXPECT_EQ(Data(newRdr, "GOT"), 25000u);
    // The queue outlives back, so it must not be left with a current form set that is about to be
    // destroyed.
    queue->SetCurrentFormSet(error, nullptr);
    back.reset();
}

}  // namespace

namespace {

// The W-3 reads the W-2s: its record carries a form-reference table and the W-2s' form numbers.
class CalcStoredLinks : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({fvtest::ReadTextFile(std::string(FV_FIXTURES_DIR) + "/FormCalc/W2W3Calc.xml")});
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
};

// High byte first, as the record's counts are stored: {1, 2} gives 258. Neither function checks
// the length, so the caller must know that the bytes are there.
uint16_t Word(const Bytes& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
uint32_t Long(const Bytes& b, size_t at) { return uint32_t(Word(b, at)) << 16 | Word(b, at + 2); }

TEST_F(CalcStoredLinks, AReadingFormStoresItsReferenceTableLowByteFirstAndTheFormsItDependsOn)
{
    zpError error(0);
    // Queue first, then entity and forms, so that the copy lists and links arise as the forms are
    // added.
    auto queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026USW2PAY");
    std::vector<zccForm*> w2s;
    for (uint16_t n = 1; n <= 3; ++n)
        w2s.push_back(FormMLWorld::AddForm(set, "W2", n));
    zccForm* w3 = FormMLWorld::AddForm(set, "W3", 0);
    zCalcCodeSectionCopyList* list = queue->FindCopyList(w3);
    ASSERT_NE(list, nullptr);
    zosOMStream out(error, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(list->GetPersistentDependencies()->Store(out).GetCode(), 0);
    const Bytes record = Written(out);
    ASSERT_GE(record.size(), 4u);
    EXPECT_EQ(record[0], 5);
    EXPECT_EQ(record[1], 0);
    const std::vector<uint16_t>& table = list->GetOriginTable();
    ASSERT_FALSE(table.empty());
    // The length is in bytes while the table holds 16-bit entries, hence the factor 2 below.
    const uint16_t size = Word(record, 2);
    ASSERT_EQ(size, 2 * table.size());
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(uint16_t(record[4 + 2 * i] | record[5 + 2 * i] << 8), table[i]) << i;
    // Skips format, reserved byte and length word, then the table. With a table of 5 entries size
    // is 10, the form count is at 14 and the form numbers start at 16.
    size_t at = 4 + size;
    ASSERT_EQ(Word(record, at), 3);
    std::vector<uint32_t> numbers;
    for (size_t i = 0; i < 3; ++i)
        numbers.push_back(Long(record, at + 2 + 4 * i));
    std::vector<uint32_t> expected;
    for (zccForm* w2 : w2s)
        expected.push_back(w2->GetFormNumber());
    // The record's order of the forms is not part of the check. Only the numbers read are sorted,
    // so the expected ones must already rise in the order the W2 copies were added.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, expected);
    // Past the form count and three numbers of four bytes, to the count of section records.
    at += 2 + 12;
    EXPECT_EQ(Word(record, at), list->GetCopies().size());
    // The entity goes before the queue, as in the other suite's TearDown.
    entity.reset();
    queue.reset();
}

}  // namespace
