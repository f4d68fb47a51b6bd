// Calculation code that reports errors on fields, runs field tests, marks forms not final and asks
// how a value came about: error reports, the field tests, origin questions, cards, the taxpayer,
// spouse and joint shares, and the sample W-2's checks.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcNFin.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// The one-form template most of the tests below run. Its sections are stack programs: operands are
// pushed first and an op such as CodeError pops them. Several sections end by assigning a literal
// to RES, or push the address of RES before the op under test, so a wrong number of pops would
// spoil the assignment and show as a wrong RES. Field kinds used here are 11 for amounts in cents,
// 10 for whole numbers and 7 for text.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026CHKS" number="8" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="F" set="S2026CHKS" number="1" setNumber="8" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900">
      <field id="V" kind="11"/><field id="A" kind="11"/><field id="RES" kind="10"/><field id="FLAG" kind="10"/>
      <field id="TAG" kind="11"/><field id="AMT" kind="11"/><field id="TP" kind="11"/><field id="SP" kind="11"/>
      <field id="JT" kind="11"/><field id="TG" kind="7"/><field id="CC" kind="7"/><field id="PL" kind="7" pickList="1"/>
      <field id="DESC" kind="7"/><field id="ORIG" kind="10"/><field id="OVER" kind="10"/><field id="TYPE" kind="7"/>
    </fields>
    <pickLists id="2170"><entry field="12"><choice value="M" text="Married"/><choice value="S" text="Single"/></entry>
    </pickLists>
    <calc form="F">
      <section name="NOFIELD">
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 0
        OpTypeStringLiteral "never"
        OpTypeIntegerLiteral 3
        CodeError
      </section>
      <section name="REPORT">
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        OpTypeStringLiteral "is out of range"
        OpTypeIntegerLiteral 7
        CodeError
        OpTypeIntegerLiteral #A
        OpTypeIntegerLiteral 0
        OpTypeStringLiteral "needs a look"
        OpTypeIntegerLiteral 0
        CodeNonInteractiveErr
        LocalFieldAddress RES 0
        OpTypeIntegerLiteral 5
        CodeAssignField
      </section>
      <section name="EXTENDED">
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        OpTypeStringLiteral "differs from the other copy"
        OpTypeStringLiteral "first"
        FormID F
        OpTypeIntegerLiteral 1
        FormAddress 1
        CodeFormFieldAddress A 0
        OpTypeStringLiteral "missing"
        FormID F
        OpTypeIntegerLiteral 9
        FormAddress 1
        CodeFormFieldAddress A 0
        OpTypeIntegerLiteral 4
        CodeExtendedError 6
        LocalFieldAddress RES 0
        OpTypeIntegerLiteral 6
        CodeAssignField
      </section>
      <section name="EVERYCOPY">
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        OpTypeStringLiteral "differs between the copies"
        OpTypeStringLiteral "one"
        OpTypeStringLiteral "three"
        OpTypeList 2
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 3
        OpTypeList 2
        OpTypeIntegerLiteral 2
        CodeExtendedMCError
        LocalFieldAddress RES 0
        OpTypeIntegerLiteral 7
        CodeAssignField
      </section>
      <section name="TESTS">
        LocalFieldAddress RES 0
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        CodeTest 1 0
        OpTypeIntegerLiteral 5
        CodeAssignField
        LocalFieldAddress FLAG 0
        OpTypeIntegerLiteral #A
        OpTypeIntegerLiteral 0
        LocalField V 0
        CodeTestResult 3 1
        CodeAssignField
      </section>
      <section name="NOTFINAL">
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        CodeTest 23 0
      </section>
      <section name="ORIGIN">
        LocalFieldAddress ORIG 0
        OpTypeNoValue
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        CodeIsUserEntered
        CodeAssignField
        LocalFieldAddress OVER 0
        OpTypeNoValue
        OpTypeIntegerLiteral #V
        OpTypeIntegerLiteral 0
        CodeIsOverridden
        CodeAssignField
      </section>
      <section name="TSJ">
        LocalFieldAddress TP 0
        OpTypeNoValue
        OpTypeIntegerLiteral #TAG
        OpTypeIntegerLiteral #AMT
        OpTypeIntegerLiteral 0
        CodeGetTaxpayerAmount
        CodeAssignField
        LocalFieldAddress SP 0
        OpTypeNoValue
        OpTypeIntegerLiteral #TAG
        OpTypeIntegerLiteral #AMT
        OpTypeIntegerLiteral 0
        CodeGetSpouseAmount
        CodeAssignField
        LocalFieldAddress JT 0
        OpTypeNoValue
        OpTypeIntegerLiteral #TAG
        OpTypeIntegerLiteral #AMT
        OpTypeIntegerLiteral 0
        CodeGetJointAmount
        CodeAssignField
        LocalFieldAddress TG 0
        OpTypeNoValue
        OpTypeIntegerLiteral #TAG
        OpTypeIntegerLiteral #AMT
        OpTypeIntegerLiteral 0
        CodeGetTSJTag
        CodeAssignField
        LocalFieldAddress FLAG 0
        CodeIsTSJFeatureOn
        CodeAssignField
      </section>
      <section name="CARDS">
        LocalFieldAddress TYPE 0
        OpTypeNoValue
        OpTypeIntegerLiteral #CC
        OpTypeIntegerLiteral 0
        CodeGetCCType
        CodeAssignField
        LocalFieldAddress FLAG 0
        OpTypeNoValue
        OpTypeIntegerLiteral #CC
        OpTypeIntegerLiteral 0
        CodeIsCCTokenized
        CodeAssignField
        LocalFieldAddress DESC 0
        OpTypeNoValue
        OpTypeIntegerLiteral #PL
        OpTypeIntegerLiteral 0
        CodeGetPLDescription
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

// Field numbers follow the order of the field elements in kTemplate, starting at 1, so kPl is 12,
// the number the pickLists entry names. A field put in the middle of the template must go in the
// same place here, and a shift of PL must also reach that entry.
enum : uint16_t { kV = 1, kA, kRes, kFlag, kTag, kAmt, kTp, kSp, kJt, kTg, kCc, kPl, kDesc, kOrig, kOver, kType };

// An error list that answers every error it is given with one code: 1011 (full), 3 (no memory).
class AnsweringErrorList : public zCalcErrorList {
public:
    // The base list is built with the same arguments as the plain list in SetUp, so the answer to
    // a new error is what sets the two apart.
    explicit AnsweringErrorList(Error_t_t code) : zCalcErrorList(1, 0, 0), mCode(code) {}
    // Writes the code into the caller's result and returns that same object, so the refusal is
    // seen whether the caller looks at its argument or at the return value.
    zpError OnErrorAdded(zpError& rResult, const zpString&, zccForm*, uint16_t) override
    {
        rResult = zpError(mCode);
        return rResult;
    }

private:
    Error_t_t mCode;
};

// TSJAnswer takes no arguments, so the test passes it the answer through this variable.
uint16_t gTSJAnswer = 0;
uint16_t TSJAnswer() { return gTSJAnswer; }

// The suite shares one world holding the templates, while each test gets its own error list,
// queue, entity and form set from Open. Tests add forms to set, run a single section by name
// through Run, then read the results back with Data, Text and Errors.
class CalcChecks : public fvtest::FormMLSuite {
protected:
    // Loads the small template above and the sample W-2 template together, because the fixtures
    // derived from this class reuse this set-up with the sample's form set. They run it again in
    // the same process, hence the test on the table number before the default table is registered.
    static void SetUpTestSuite()
    {
        const std::string sample = std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml";
        StartWorld({kTemplate, fvtest::ReadTextFile(sample)});
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter goes before the base class takes the world down. The derived
        // suites pass through here as well, so this happens once for each suite and not once for
        // the program.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override { Open(std::make_unique<zCalcErrorList>(1, 0, 0), "S2026CHKS"); }
    // Builds the queue around the given list and adds the form set's code sections. A test may
    // call it again to swap in another list, as the refusing-list tests do. It must do so before
    // adding forms, since the entity and the form set are replaced here.
    void Open(std::unique_ptr<zCalcErrorList> list, const char* formSet)
    {
        // The old queue still holds a raw pointer to the old list, so it must be gone before the
        // move assignment below destroys that list.
        queue.reset();
        entity.reset();
        errors = std::move(list);
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, nullptr, errors.get());
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, formSet);
        sections = queue->AddFormSetCodeSections(error, set);
        ASSERT_TRUE(error.IsOK());
    }
    void TearDown() override
    {
        // Same order as in Open: the queue was given the list's raw pointer, so the list is
        // released last.
        queue.reset();
        entity.reset();
        errors.reset();
    }
    // Gives the form's list of section copies, making it on first use. Later calls for the same
    // form find the existing list, so runs in one test work on the same section copies. That is
    // what lets a second run replace the errors of the first.
    zCalcCodeSectionCopyList* List(zccForm* form)
    {
        if (zCalcCodeSectionCopyList* found = queue->FindCopyList(form))
            return found;
        zpError error(0);
        zCalcCodeSectionCopyList* list = sections->GetLists().AddList(error, form, 0, 1);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return list;
    }
    // Queues one section of the form and calculates until the queue is done, handing back the
    // run's error for the test to judge. A name the form does not have is recorded as a test
    // failure here; the error returned then is still the initial 0, so the caller's own IsOK check
    // would not show it.
    zpError Run(zccForm* form, const char* section)
    {
        zpError error(0);
        zCalcCodeSectionCopy* copy = List(form)->FindCopyByName(section);
        EXPECT_NE(copy, nullptr) << section;
        if (copy == nullptr)
            return error;
        queue->Enqueue(error, copy, 1);
        zccForm* done = nullptr;
        queue->CalculateAll(error, done, 1, 0);
        return error;
    }
    // The number under which error records and not-final marks name a section. The name must be
    // one the form has, as the copy found is used directly.
    uint16_t SectionOf(zccForm* form, const char* section)
    {
        return List(form)->FindCopyByName(section)->GetSectionNumber();
    }
    // Reads a value between LockValues and UnlockValues. Unless withEmpty is set, a value object
    // that lacks kStateHasValue counts as missing too, so null means the field is empty, not just
    // that no object exists.
    static zccFormValue* Value(zccForm* form, uint16_t field, bool withEmpty = false)
    {
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, field, 0, withEmpty);
        form->UnlockValues();
        return v && (withEmpty || v->HasStateFlags(zccFormValue::kStateHasValue)) ? v : nullptr;
    }
    // An empty field reads as 0xDEAD, 57005 in decimal, which none of the expected results equals.
    // This keeps an empty field apart from one holding 0.
    static uint32_t Data(zccForm* form, uint16_t field)
    {
        zccFormValue* v = Value(form, field);
        return v ? v->GetData() : 0xDEADu;
    }
    static std::string Text(zccForm* form, uint16_t field)
    {
        zccFormValue* v = Value(form, field);
        if (v == nullptr)
            return "<none>";
        zpError error(0);
        zpString out;
        static_cast<const zccValue&>(*v).GetText(error, out, 3);
        return out.GetText();
    }
    // Sets copy 0 of the field to an amount of kind 11, so 500 means 5.00. A negative amount is
    // passed as its unsigned bit pattern, such as uint32_t(-101). The state flags say where the
    // value came from or, on TAG, whose amount it is; 0 stands for a typed-in value.
    static void Money(zccForm* form, uint16_t field, uint32_t cents, uint16_t state = 0)
    {
        FormMLWorld::Set(form, field, 0, FormMLWorld::Number(11, cents), state);
    }
    // The errors of a form, as "FIELD-number: text" in list order.
    std::vector<std::string> Errors(zccForm* form) const
    {
        // Records of other forms are skipped, so a test with several copies sees just the errors
        // of the one it asks about. An error with its own text has message number 0 and reads like
        // "V-0: is out of range"; one from a field test carries its failure kind, as in "V-27:
        // must be entered".
        std::vector<std::string> out;
        for (const zCalcCompError& e : errors->GetRecords()) {
            if (e.form != form)
                continue;
            zctFormID id;
            zpError named(0);
            form->GetFieldIDByNumber(named, e.field, id);
            char text[9];
            id.GetText(text);
            std::string field = text;
            // Cuts the blanks that pad the id. For an id of nothing but blanks find_last_not_of
            // gives npos, and npos + 1 wraps to 0, so the whole string is erased.
            field.erase(field.find_last_not_of(' ') + 1);
            // A numbered error carries no text of its own: the list's table gives it.
            const char* own = e.message != 0 ? zCalcErrorList::MessageText(e.message, form, e.field) : e.OwnText();
            out.push_back(field + "-" + std::to_string(e.message) + ": " + (own != nullptr ? own : ""));
        }
        return out;
    }

    // Declared before the queue that points to it. Members are destroyed in reverse order, so the
    // list outlives the queue even without TearDown.
    std::unique_ptr<zCalcErrorList> errors;
    std::unique_ptr<zCalcQueue> queue;
    // Not owned here: it comes from adding the form set to the entity and is replaced with it in
    // Open.
    zccValueFormSet* set = nullptr;
    // Comes from the queue and goes stale when the queue is reset. SampleRoad leaves it null, so
    // List cannot add a copy list there.
    zCalcFormSetCodeSections* sections = nullptr;
};

TEST_F(CalcChecks, ReportsRecordOnTheFieldMarkItAndGoAtTheNextRun)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    // V must hold a value: the error mark is read through Value(f, kV) further down, and Value
    // gives null for an empty field.
    Money(f, kV, 500);
    ASSERT_TRUE(Run(f, "NOFIELD").IsOK());
    EXPECT_TRUE(errors->GetRecords().empty());  // field number 0 records nothing

    ASSERT_TRUE(Run(f, "REPORT").IsOK());
    ASSERT_EQ(Errors(f), (std::vector<std::string>{"V-0: is out of range", "A-0: needs a look"}));
    const zCalcCompError& first = errors->GetRecords()[0];
    // CodeError records kind 0 and CodeNonInteractiveErr kind 36. The error number is the last
    // literal pushed before the op, 7 for V's report.
    EXPECT_EQ(first.kind, 0u);
    EXPECT_EQ(first.errorNumber, 7u);
    EXPECT_EQ(first.source, SectionOf(f, "REPORT"));
    EXPECT_EQ(errors->GetRecords()[1].kind, 36u);
    // The mark is read from the flag byte of the value itself, apart from the record in the list.
    EXPECT_NE(Value(f, kV)->GetFlags() & 128, 0);  // the field carries the error mark
    EXPECT_EQ(Data(f, kRes), 5u);

    // A run of the section again drops what it reported before reporting afresh.
    ASSERT_TRUE(Run(f, "REPORT").IsOK());
    EXPECT_EQ(errors->GetRecords().size(), 2u);
}

// EXTENDED pushes two pairs of a text and a field address, one on copy 1 and one on copy 9. Only
// copy 1 is added here, so the second address leads nowhere and its pair must vanish without
// failing the run.
TEST_F(CalcChecks, AnExtendedErrorNamesTheFieldsOfFormsThatExist)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    ASSERT_TRUE(Run(f, "EXTENDED").IsOK());
    ASSERT_EQ(errors->GetRecords().size(), 1u);
    const zCalcCompError& e = errors->GetRecords()[0];
    EXPECT_EQ(e.kind, 36u);
    EXPECT_EQ(e.field, kV);
    EXPECT_STREQ(e.text.GetText(), "differs from the other copy");
    EXPECT_EQ(e.errorNumber, 4u);
    ASSERT_EQ(e.related.size(), 1u);  // the pair naming copy 9 is left out
    // In the record the place comes first and the text second, the reverse of the order in which
    // the section pushes them.
    EXPECT_STREQ(e.related[0].first.GetText(), "F[1].A");
    EXPECT_STREQ(e.related[0].second.GetText(), "first");
    EXPECT_EQ(Data(f, kRes), 6u);  // the pops left the stack as it was
}

// EVERYCOPY pushes one list of texts and one of copy numbers, matched by position: "one" goes with
// copy 1 and "three" with copy 3. The field named on the copies is V, the field the error itself
// stands on.
TEST_F(CalcChecks, AnErrorOnEveryCopyNamesTheSameFieldOnTheCopiesThatExist)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    // Copy 2 exists but is not in the section's list of copies, so it must not turn up among the
    // related fields.
    FormMLWorld::AddForm(set, "F", 2);
    ASSERT_TRUE(Run(f, "EVERYCOPY").IsOK());
    ASSERT_EQ(errors->GetRecords().size(), 1u);
    const zCalcCompError& e = errors->GetRecords()[0];
    EXPECT_STREQ(e.text.GetText(), "differs between the copies");
    EXPECT_EQ(e.errorNumber, 2u);
    ASSERT_EQ(e.related.size(), 1u);  // there is no copy 3
    EXPECT_STREQ(e.related[0].first.GetText(), "F[1].V");
    EXPECT_STREQ(e.related[0].second.GetText(), "one");
    EXPECT_EQ(Data(f, kRes), 7u);
}

// Code 1011 from the list is not a failure of the run: the error goes unrecorded, the flag is
// raised and the section carries on. RES holding 5 proves that it got past both refused reports to
// its last assignment.
TEST_F(CalcChecks, ARefusingListSetsTheLimitFlagAndTheRunGoesOn)
{
    Open(std::make_unique<AnsweringErrorList>(1011), "S2026CHKS");
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    ASSERT_TRUE(Run(f, "REPORT").IsOK());
    EXPECT_TRUE(zCalcIsErrorLimitReached());
    EXPECT_EQ(Data(f, kRes), 5u);
    // NOFIELD is the right section for this step because it records nothing: the refusing list is
    // not asked, so the flag cannot be raised again after the run has cleared it.
    ASSERT_TRUE(Run(f, "NOFIELD").IsOK());
    EXPECT_FALSE(zCalcIsErrorLimitReached());  // every run starts with it cleared
}

// Out of memory while recording is kept by the run, not lost.
TEST_F(CalcChecks, AnErrorThatCannotBeRecordedFailsTheRun)
{
    Open(std::make_unique<AnsweringErrorList>(3), "S2026CHKS");
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    // The three sections reach the list by different ops: plain reports, an extended error and a
    // field test.
    EXPECT_EQ(Run(f, "REPORT").GetCode(), 3);
    EXPECT_EQ(Run(f, "EXTENDED").GetCode(), 3);
    // V is left empty so that test 1 fails and has an error to record. With a value in V and none
    // in A both tests would pass, and the list would not be asked.
    EXPECT_EQ(Run(f, "TESTS").GetCode(), 3);
    EXPECT_TRUE(Run(f, "NOFIELD").IsOK());  // field number 0 records nothing
}

// TESTS runs test 1 on V, then test 3 on A against V, and stores the second outcome in FLAG. The
// address of RES lies under the operands of the first test, so RES becomes 5 only if CodeTest
// takes exactly its own operands.
TEST_F(CalcChecks, CodeTestPopsItsOperandsAndTestResultPushesThePassedFlag)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    Money(f, kA, 200);  // no V: test 1 fails; A > V (V missing): the missing comparand passes
    ASSERT_TRUE(Run(f, "TESTS").IsOK());
    EXPECT_EQ(Data(f, kRes), 5u);
    EXPECT_EQ(Data(f, kFlag), 1u);
    EXPECT_EQ(Errors(f), (std::vector<std::string>{"V-27: must be entered"}));

    // With 3.00 in V test 1 passes and its old error goes with the new run. A's 2.00 now has
    // something to be compared with and fails as kind 8.
    Money(f, kV, 300);
    ASSERT_TRUE(Run(f, "TESTS").IsOK());
    EXPECT_EQ(Data(f, kFlag), 0u);  // 2.00 is not greater than 3.00
    EXPECT_EQ(Errors(f), (std::vector<std::string>{"A-8: is too small"}));
}

// The outcome depends on the engine's options and not on V: without an engine the test passes,
// with default options it fails, and with the option switched on it passes again. Passing must
// take away both the mark on the form and the error in the list.
TEST_F(CalcChecks, ANotFinalTestMarksTheSectionUntilARunPassesIt)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    Money(f, kV, 100);
    ASSERT_TRUE(Run(f, "NOTFINAL").IsOK());  // without an engine's options the test passes
    EXPECT_TRUE(zCalcFormNotFinalPersist::IsFinal(f));
    {
        // Run is not told of this engine; its mere existence changes the result. The inner scope
        // ends it before the next test starts.
        zfeFormEngine engine;
        auto* options = new zfeProgramOptions();
        engine.SetProgramOptions(options);
        ASSERT_TRUE(Run(f, "NOTFINAL").IsOK());
        EXPECT_FALSE(zCalcFormNotFinalPersist::IsFinal(f));
        // The mark is kept by section number, so a form counts as final again once no section has
        // one.
        EXPECT_EQ(zCalcFormNotFinalPersist::Find(f)->GetSections(),
                  (std::set<uint16_t>{SectionOf(f, "NOTFINAL")}));
        ASSERT_EQ(errors->GetRecords().size(), 1u);
        EXPECT_EQ(errors->GetRecords()[0].message, 35u);
        EXPECT_EQ(errors->GetRecords()[0].errorNumber, 1u);
        EXPECT_EQ(errors->CountByMessage(zCalcErrorList::kMessageNotApproved), 1u);

        options->SetAllowNonFinalFormConversions(1);
        ASSERT_TRUE(Run(f, "NOTFINAL").IsOK());
        EXPECT_TRUE(zCalcFormNotFinalPersist::IsFinal(f));
        EXPECT_EQ(errors->CountByMessage(zCalcErrorList::kMessageNotApproved), 0u);
    }
}

// The marks go out in the order 7, 2 and are compared as an ordered set. They are loaded onto a
// second copy of the form, so they must come from the stream and not from what the first copy
// still holds.
TEST_F(CalcChecks, StoredMarksLoadBackOntoTheirForm)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    zCalcFormNotFinalPersist::Mark(f, 7, true);
    zCalcFormNotFinalPersist::Mark(f, 2, true);
    zpError error(0);
    zosOMStream out(error, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(zCalcFormNotFinalPersist::Find(f)->Store(out).IsOK());
    // The buffer has to be flushed before an input stream is made from what was written.
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());

    zccForm* g = FormMLWorld::AddForm(set, "F", 2);
    auto* loaded = new zCalcFormNotFinalPersist(error, g);  // the form owns it
    // Starts at 0, so the 1 expected below must have been set by Load.
    uint16_t keep = 0;
    ASSERT_TRUE(loaded->Load(*in, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(loaded->GetSections(), (std::set<uint16_t>{2, 7}));
    EXPECT_FALSE(zCalcFormNotFinalPersist::IsFinal(g));

    // Nothing at all is stored for a form whose marks are all gone.
    zCalcFormNotFinalPersist::Mark(g, 2, false);
    zCalcFormNotFinalPersist::Mark(g, 7, false);
    EXPECT_TRUE(zCalcFormNotFinalPersist::IsFinal(g));
    zosOMStream empty(error, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(loaded->Store(empty).IsOK());
    empty.Flush();
    // A position of 0 after the flush shows that not even an empty set or a count was written.
    EXPECT_EQ(empty.GetPosition(), 0u);
}

// The states are sums of flags: 10 is 2 for computed plus 8 for overridden, and 18 is 2 plus 16
// for itemized. A computed value counts as entered by the user once it is overridden or itemized,
// but only the override makes it overridden.
TEST_F(CalcChecks, OriginQuestionsReadTheStateFlags)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    struct {
        bool set;
        uint16_t state;
        uint32_t entered, overridden;
    } cases[] = {
        {false, 0, 0, 0},  // an empty field
        {true, 0, 1, 0},   // typed in
        {true, 2, 0, 0},   // computed
        {true, 10, 1, 1},  // computed, then overridden
        {true, 18, 1, 0},  // computed and itemized
    };
    for (const auto& c : cases) {
        // Clears V first so that neither value nor state of the previous case is carried over; for
        // the first case this is also what leaves the field empty.
        FormMLWorld::Set(f, kV, 0, nullptr);
        if (c.set)
            Money(f, kV, 700, c.state);
        ASSERT_TRUE(Run(f, "ORIGIN").IsOK());
        // The answers for an empty field are real zeros. A question that left its field without a
        // value would read as 0xDEAD and fail here.
        EXPECT_EQ(Data(f, kOrig), c.entered) << c.state;
        EXPECT_EQ(Data(f, kOver), c.overridden) << c.state;
    }
}

// The share is decided by the state flags of TAG, not by its value, which stays 1 throughout. With
// 0x4000 an amount of 1.01 is split: 101 / 2 gives 50 for each spouse, so the halves add up to a
// cent less than the joint 101.
TEST_F(CalcChecks, SharesOfAnAmountFollowTheTagFieldsFlags)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    const uint32_t none = 0xDEADu;
    struct {
        uint16_t tagState;
        const char* tag;
        uint32_t taxpayer, spouse, joint;
    } cases[] = {
        {0, "T", 101, none, 101},
        {0x4000, "J", 50, 50, 101},       // halves of odd cents cut toward zero
        {0x2000, "S", none, 101, 101},
        {0x6000, "S", 50, 101, 101},      // spouse and joint, not itemized
        {0x6010, "A", none, none, 101},   // itemized joint: the totals of an itemization there is none of
    };
    // The form is reused, so an empty result must also wipe what the previous case left: TP holds
    // 50 after the "J" case and has to be empty after the "S" case.
    for (const auto& c : cases) {
        Money(f, kAmt, 101);
        Money(f, kTag, 1, c.tagState);
        ASSERT_TRUE(Run(f, "TSJ").IsOK());
        EXPECT_EQ(Text(f, kTg), c.tag) << c.tagState;
        EXPECT_EQ(Data(f, kTp), c.taxpayer) << c.tagState;
        EXPECT_EQ(Data(f, kSp), c.spouse) << c.tagState;
        EXPECT_EQ(Data(f, kJt), c.joint) << c.tagState;
    }
    // A loss shows the direction of the cut: half of -101 becomes -50, where rounding down would
    // give -51.
    Money(f, kAmt, uint32_t(-101));
    Money(f, kTag, 1, 0x4000);
    ASSERT_TRUE(Run(f, "TSJ").IsOK());
    EXPECT_EQ(int32_t(Data(f, kTp)), -50);
    EXPECT_EQ(Data(f, kFlag), 0u);  // no splitting callback: off

    gTSJAnswer = 1;
    queue->SetTSJFeatureCallback(TSJAnswer);
    ASSERT_TRUE(Run(f, "TSJ").IsOK());
    EXPECT_EQ(Data(f, kFlag), 1u);
    queue->SetTSJFeatureCallback(nullptr);
}

// A form whose amounts' itemization cannot be looked up (a failure that ends a run).
class ItemizationFailingForm : public zccValueForm {
public:
    // Built on the template of F, so it has the fields and sections of the ordinary form and
    // differs in the lookup alone. A failed initialization comes back in rError, which the test
    // checks before using the form.
    ItemizationFailingForm(zpError& rError, zccFormSet* set) : zccValueForm(rError, set)
    {
        zctForm* formTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("F"));
        InitializeNew(rError, nullptr, formTemplate, zctFormID("F"), 9, 0, 0, 0);
    }
    zccForm* FindItemization(uint16_t, uint16_t, zpError& rError) override
    {
        // Null by itself could mean that there is no itemization; the error is what makes this a
        // failure.
        rError = zpError(3);
        return nullptr;
    }
};

TEST_F(CalcChecks, AnItemizedJointAmountHandsTheLookUpsErrorToTheRun)
{
    zpError error(0);
    auto* f = new ItemizationFailingForm(error, set);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    Money(f, kAmt, 101);
    // 0x6010 is the state from the shares test whose taxpayer and spouse parts come from an
    // itemization. A state without the 0x10 flag, such as 0x4000, is split by halving.
    Money(f, kTag, 1, 0x6010);
    EXPECT_EQ(Run(f, "TSJ").GetCode(), 3);
}

// A form whose field ids cannot be read.
class FieldIDFailingForm : public zccValueForm {
public:
    FieldIDFailingForm(zpError& rError, zccFormSet* set) : zccValueForm(rError, set)
    {
        zctForm* formTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("F"));
        InitializeNew(rError, nullptr, formTemplate, zctFormID("F"), 9, 0, 0, 0);
    }
    // Leaves the id untouched and reports 6, the code the test then looks for.
    void GetFieldIDByNumber(zpError& rError, uint16_t, zctFormID&) override { rError = zpError(6); }
};

TEST_F(CalcChecks, AnErrorLineWhoseFieldIDCannotBeReadGivesThatError)
{
    zpError error(0);
    auto* f = new FieldIDFailingForm(error, set);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    // A list of its own, not tied to the queue: the error is added and formatted directly, without
    // a calculation.
    zCalcErrorList list(1);
    list.AddTextErrorEx(error, 0, f, 1, 0, zpString("Plain"), 0, 0, 1);
    // Adding must succeed although the field id cannot be read. The id is needed when the line is
    // built, and that is where the error has to appear.
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    zpString line;
    list.GetErrorLine(error, line, 0);
    EXPECT_EQ(error.GetCode(), 6);
    // An empty string may hand back a null text, and std::string cannot be built from null, hence
    // the test before the conversion.
    EXPECT_EQ(line.GetText() ? std::string(line.GetText()) : std::string(), "");
}

// Whether a card number is a token is judged by its characters or by a flag. "9123456" counts as a
// token and still has a type, while "91" and "9x1234" are no tokens; the first of these reads as
// "Unknown", the second gives no type at all.
TEST_F(CalcChecks, CardTokensAndPickListDescriptions)
{
    zccForm* f = FormMLWorld::AddForm(set, "F", 1);
    struct {
        const char* card;
        uint32_t tokenized;
        const char* type;
    } cases[] = {
        {"9123456", 1, "Discover"}, {"91", 0, "Unknown"}, {"4111111111111111", 0, "Visa"}, {"9x1234", 0, "<none>"},
        {"371449635398431", 0, "American Express"},
    };
    ASSERT_TRUE(Run(f, "CARDS").IsOK());
    EXPECT_EQ(Text(f, kType), "Unknown");  // no value at all
    for (const auto& c : cases) {
        FormMLWorld::Set(f, kCc, 0, FormMLWorld::Text(7, c.card));
        ASSERT_TRUE(Run(f, "CARDS").IsOK());
        EXPECT_EQ(Data(f, kFlag), c.tokenized) << c.card;
        EXPECT_EQ(Text(f, kType), c.type) << c.card;
    }
    // The same digits read as a plain Visa number in the table above. Here the flag, set on the
    // value and passed on to the field, turns them into a token, so the type must disappear
    // although the digits would still give one.
    zccValue* token = FormMLWorld::Text(7, "4111111111111111");
    token->SetFlagByte(zccValue::kFlagNoCardCheck);  // held as a token
    FormMLWorld::Set(f, kCc, 0, token, 0, zccValue::kFlagNoCardCheck);
    // The pick list has the value "S"; the lower-case "s" must find it too and give its text
    // "Single".
    FormMLWorld::Set(f, kPl, 0, FormMLWorld::Text(7, "s"));
    ASSERT_TRUE(Run(f, "CARDS").IsOK());
    EXPECT_EQ(Data(f, kFlag), 1u);
    EXPECT_EQ(Text(f, kType), "<none>");  // a token names no issuer
    EXPECT_EQ(Text(f, kDesc), "Single");
    FormMLWorld::Set(f, kPl, 0, FormMLWorld::Text(7, "X"));
    ASSERT_TRUE(Run(f, "CARDS").IsOK());
    EXPECT_EQ(Text(f, kDesc), "<none>");  // no choice for the value
}

// --- the 28 tests ---

std::unique_ptr<zccValue> Cents(int32_t cents)
{
    // The cast keeps the bit pattern of a negative amount, so Cents(-1) arrives as -1 when read as
    // signed.
    return std::unique_ptr<zccValue>(FormMLWorld::Number(11, uint32_t(cents)));
}
// Kind 10, a plain whole number, so the bounds test is tried on something other than money.
std::unique_ptr<zccValue> Whole(int32_t n) { return std::unique_ptr<zccValue>(FormMLWorld::Number(10, uint32_t(n))); }
std::unique_ptr<zccValue> Words(const char* text) { return std::unique_ptr<zccValue>(FormMLWorld::Text(7, text)); }
// Kind 4, a date made from month/day/year text. Words given the same text stays a string, which
// the table uses for the bounds of tests 16 and 17.
std::unique_ptr<zccValue> Day(const char* text) { return std::unique_ptr<zccValue>(FormMLWorld::Text(4, text)); }
// A null pointer stands for an empty field or an operand that was not given.
std::unique_ptr<zccValue> None() { return nullptr; }

TEST_F(CalcChecks, TheFieldTestsAndTheirFailureKinds)
{
    // One call of the evaluator: v is the value under test, a and b are the operands it is held
    // against. Neither a form nor a queue is involved, so a failure here lies in the test's rule
    // and not in the stack code around it.
    struct Case {
        uint16_t test;
        std::unique_ptr<zccValue> v, a, b;
        // The same number that appears after the field name in Errors, such as 27 for a missing
        // value.
        uint16_t kind;  // 0: passes
    };
    // A comparison with zero fails with a kind of its own: in test 3, 0 against 0 gives 6 while
    // 5.00 against 5.00 gives 8. Test 11 allows two dates up to a year apart: 01/15/2025 to
    // 01/15/2026 passes, a day more gives 15 and dates in reverse order give 14. Test 12 turns
    // this round and wants more than a year. Test 22 wants v to be the sum of a and b, so 3.00 and
    // 6.99 miss 10.00. A test number that is not known, 99, passes.
    Case cases[] = {
        {1, Cents(0), None(), None(), 0},
        {1, None(), None(), None(), 27},
        {2, Cents(1), None(), None(), 2},
        {2, None(), None(), None(), 0},
        {3, Cents(0), Cents(0), None(), 6},
        {3, Cents(500), Cents(500), None(), 8},
        {3, Cents(501), Cents(500), None(), 0},
        {3, None(), Cents(500), None(), 0},  // a missing input passes
        {3, Cents(5), None(), None(), 0},
        {4, Cents(0), Cents(0), None(), 5},
        {4, Cents(600), Cents(500), None(), 9},
        {5, Cents(-1), Cents(0), None(), 4},
        {5, Cents(499), Cents(500), None(), 8},
        {6, Cents(1), Cents(0), None(), 7},
        {6, Cents(501), Cents(500), None(), 9},
        {6, Cents(500), Cents(500), None(), 0},
        {7, Cents(1), Cents(2), None(), 10},
        {8, Cents(2), Cents(2), None(), 10},
        {9, Cents(500), Cents(1000), Cents(200), 0},  // bounds ordered first
        {9, Cents(1001), Cents(1000), Cents(200), 13},
        {9, Whole(5), Whole(10), Whole(2), 0},
        {10, Words("not a date"), None(), None(), 12},
        {10, Day("02/28/2026"), None(), None(), 0},
        {11, Cents(1), Day("01/15/2025"), Day("01/15/2026"), 0},
        {11, Cents(1), Day("01/15/2025"), Day("01/16/2026"), 15},
        {11, Cents(1), Day("02/15/2026"), Day("01/16/2026"), 14},
        {12, Cents(1), Day("01/15/2025"), Day("01/16/2026"), 0},
        {12, Cents(1), Day("01/15/2025"), Day("01/15/2026"), 16},
        {13, Cents(11), Cents(10), None(), 17},
        {14, Words("123456789"), None(), None(), 0},
        {14, Words("123-45-6789"), None(), None(), 0},
        {14, Words("  applied for "), None(), None(), 0},
        {14, Words("nra"), None(), None(), 0},
        {14, Words("1234-5-6789"), None(), None(), 18},
        {14, Words("12-345-6789"), None(), None(), 18},
        {14, Words("12345"), None(), None(), 18},
        {15, Words(" various"), None(), None(), 0},
        {15, Day("03/01/2026"), None(), None(), 0},
        {15, Words("soon"), None(), None(), 19},
        {16, Day("06/01/2026"), Words("12/31/2026"), Words("01/01/2026"), 0},
        {16, Day("06/01/2025"), Words("01/01/2026"), Words("12/31/2026"), 20},
        {17, Day("06/01/2027"), Words("01/01/2026"), Words("12/31/2026"), 21},
        {18, Cents(0), None(), None(), 0},
        {18, Cents(10000), None(), None(), 0},
        {18, Cents(10001), None(), None(), 22},
        {18, Cents(-1), None(), None(), 22},
        {19, Words("1"), Words("1"), None(), 23},
        {20, Words("1"), Words("1"), None(), 24},
        {21, Words("1"), Words("2"), None(), 0},
        {21, Words("2"), Words("2"), None(), 25},
        {22, Cents(1000), Cents(300), Cents(700), 0},
        {22, Cents(1000), Cents(300), Cents(699), 26},
        {24, None(), Cents(1), Cents(2), 0},
        {28, Words("4111"), None(), None(), 37},
        {28, None(), None(), None(), 0},
        {99, None(), None(), None(), 0},
    };
    // Taken by reference because a Case holds unique_ptrs and cannot be copied; it also makes the
    // address difference below the index of the failing row.
    for (Case& c : cases) {
        zpError error(0);
        EXPECT_EQ(zCalcEvaluateFieldTest(error, c.test, c.v.get(), c.a.get(), c.b.get()), c.kind)
            << "test " << c.test << " case " << (&c - cases);
    }
}

TEST(CalcErrorKinds, ErrorCodesMapToTheKindsTheyAreReportedAs)
{
    // Several codes may share a kind, as 537 and 538 do. Kind 0 is the answer for code 0 and for
    // 539, and also for a code without an entry such as 900.
    const std::pair<Error_t_t, uint16_t> map[] = {{1, 30},   {9, 1},    {536, 29}, {537, 31}, {538, 31},
                                                  {539, 0},  {540, 32}, {541, 33}, {812, 28}, {813, 34},
                                                  {0, 0},    {900, 0}};
    for (const auto& [code, kind] : map)
        EXPECT_EQ(zCalcCodeSectionCopyList::MapErrorCodeToKind(code), kind) << code;
}

// --- the sample W-2's checks ---

class SampleChecks : public CalcChecks {
protected:
    // Replaces the base SetUp instead of extending it, since Open needs the sample's form set. The
    // figures agree with each other: 6.2% of 52,345.00 is 3,245.39, the 324539 put in SSTAX.
    // Changing SSWAGES alone would break the starting point of both tests.
    void SetUp() override
    {
        Open(std::make_unique<zCalcErrorList>(1, 0, 0), "S2026USW2PAY");
        w2 = FormMLWorld::AddForm(set, "W2", 1);
        FormMLWorld::Set(w2, Field("EMPSSN"), 0, FormMLWorld::Text(8, "212-34-5671"));
        Put("WAGES", 5234500);
        Put("FEDWH", 612000);
        Put("SSWAGES", 5234500);
        Put("SSTAX", 324539);
    }
    // The sample's fields are looked up by id, as the enum above numbers the fields of F only.
    uint16_t Field(const char* id)
    {
        zpError error(0);
        return w2->GetFieldNumber(error, zctFormID(id));
    }
    void Put(const char* id, uint32_t cents) { Money(w2, Field(id), cents); }
    // Runs the form's CHECKS section again and gives what is left in the list, so an error of the
    // previous call remains only if its check still fails.
    std::vector<std::string> Check()
    {
        EXPECT_TRUE(Run(w2, "CHECKS").IsOK());
        return Errors(w2);
    }
    zccForm* w2 = nullptr;
};

TEST_F(SampleChecks, TheSampleDataPassesEveryCheck)
{
    EXPECT_TRUE(Check().empty());
    Put("SSTAX", 324540);  // a cent off is within the rule
    EXPECT_TRUE(Check().empty());
}

// One value at a time is broken and mended before the next, so exactly one error is expected each
// round. 53,000.00 in FEDWH is more than the 52,345.00 in WAGES, and 3,246.00 in SSTAX is 61 cents
// above the right figure, well past the cent that is let through.
TEST_F(SampleChecks, EachBrokenValueGivesItsErrorOnItsFieldUntilItIsMended)
{
    struct {
        const char* field;
        uint32_t broken;
        uint32_t mended;
        const char* error;
    } cases[] = {
        {"FEDWH", 5300000, 612000, "FEDWH-9: is too large"},
        {"SSTAX", 324600, 324539, "SSTAX-0: is not 6.2% of the social security wages"},
    };
    for (const auto& c : cases) {
        Put(c.field, c.broken);
        EXPECT_EQ(Check(), (std::vector<std::string>{c.error}));
        // Takes the part after the first ": ", so "FEDWH-9: is too large" leaves "is too large",
        // the words that the list's own texts must contain.
        const std::string message = std::string(c.error).substr(std::string(c.error).find(": ") + 2);
        zpString shown;
        zpError result(0);
        errors->GetErrorLine(result, shown, 0);
        // The short line is form, copy, field, field copy and message with a full stop, as in "W2
        // 1 FEDWH 0 - is too large.".
        EXPECT_EQ(std::string(shown.GetText()), std::string("W2 1 ") + c.field + " 0 - " + message + ".");
        // What the error summary lists: the list's text and the error's place.
        ASSERT_EQ(errors->GetCount(), 1u);
        // The detailed text names the form and the field, then the message.
        errors->GetErrorText(result, shown, 0, 1);
        const std::string detailed = shown.GetText();
        // rfind from position 0 can match only at the start, so this asks whether the text begins
        // with the form's title.
        EXPECT_EQ(detailed.rfind("Form W-2 Wage and Tax Statement", 0), 0u) << detailed;
        // The tail compared is one character longer than the message, to take in the full stop.
        EXPECT_EQ(detailed.substr(detailed.size() - message.size() - 1), message + ".") << detailed;
        zCalcErrorInfo info;
        errors->GetErrorInfo(result, 0, info);
        EXPECT_EQ(info.form, w2);
        EXPECT_EQ(info.field, Field(c.field));
        Put(c.field, c.mended);
        EXPECT_TRUE(Check().empty()) << c.field;
    }
    // A null value empties the field, which brings up the must-be-entered test instead of a
    // comparison.
    FormMLWorld::Set(w2, Field("EMPSSN"), 0, nullptr);
    EXPECT_EQ(Check(), (std::vector<std::string>{"EMPSSN-27: must be entered"}));
    FormMLWorld::Set(w2, Field("EMPSSN"), 0, FormMLWorld::Text(8, "212-34-5671"));
    EXPECT_TRUE(Check().empty());
}

}  // namespace

namespace {

// The road a host takes: values set, the queue's events find the W-2's checks, a complete run.
class SampleRoad : public CalcChecks {
protected:
    // The queue is made before the form set and with the world's list, so it is there when the
    // set, the forms and the values arrive. No code sections are added by hand, unlike in Open;
    // the queue has to find them from what happens to the forms.
    void SetUp() override
    {
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), errors.get());
        ASSERT_TRUE(error.IsOK());
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026USW2PAY");
        w2 = FormMLWorld::AddForm(set, "W2", 1);
        FormMLWorld::AddForm(set, "W3", 0);
        FormMLWorld::Set(w2, Field("EMPSSN"), 0, FormMLWorld::Text(8, "212-34-5671"));
        Put("WAGES", 5234500);
        Put("FEDWH", 612000);
        Put("SSWAGES", 5234500);
        Put("SSTAX", 324539);
    }
    void TearDown() override
    {
        // The entity goes first here, the reverse of the base class, so the queue still exists
        // while the entity is taken down. The error list again outlasts the queue that points to
        // it.
        entity.reset();
        queue.reset();
        errors.reset();
    }
    uint16_t Field(const char* id)
    {
        zpError error(0);
        return w2->GetFieldNumber(error, zctFormID(id));
    }
    void Put(const char* id, uint32_t cents) { Money(w2, Field(id), cents); }
    // Queues nothing itself: what runs is what the queue gathered from the changes since the last
    // call. A check that was not picked up would therefore show as a missing error.
    std::vector<std::string> Calculate()
    {
        zpError error(0);
        uint32_t count = 0;
        queue->CalculateAll(error, 1, 0, count);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return Errors(w2);
    }
    zccForm* w2 = nullptr;
};

// The same break and mend as in SampleChecks, but no section is named. The changed value of FEDWH
// alone must bring its check back into the queue, both when it goes wrong and when it is put
// right.
TEST_F(SampleRoad, ABrokenBoxIsReportedAtTheNextCalculationAndGoesWhenMended)
{
    EXPECT_TRUE(Calculate().empty());
    Put("FEDWH", 5300000);
    EXPECT_EQ(Calculate(), (std::vector<std::string>{"FEDWH-9: is too large"}));
    EXPECT_TRUE(queue->IsEmpty());  // the mark on the field sets off no endless recalculation
    Put("FEDWH", 612000);
    EXPECT_TRUE(Calculate().empty());
}

}  // namespace
