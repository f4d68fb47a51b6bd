// Calculation code on other forms: paths and their resolution, the address cache, creating
// forms, fields of other forms, row sums, look-ups, amounts in words, outputs and the billing clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/calcBClk.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcNFin.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/FormCalc/fcSumRng.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pProdType.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Support/StepBudget.h"

namespace {

using fvtest::FormMLWorld;
using Key = zCalcCodeSectionCopyList::Key;

// One template serves the whole suite. Form P holds the row table ST and the look-up table; the
// tests put C below P and G below C. Q and ITEM stand apart from that chain. A field's number is
// its place in the list of its form, so a field added anywhere but at the end shifts the enums
// below.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026OTHR" number="7" flags="0"/><strings id="7000"><s></s></strings>
    <bytes id="4185">51 20 20 20 20 20 20 20 4E 20 20 20 20 20 20 20</bytes></home>
  <home group="2">
    <form id="18000" form="P" set="S2026OTHR" number="1" setNumber="7" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900">
      <field id="V" kind="11"/><field id="R" kind="11" flags="0x40"/><field id="S" kind="11" flags="0x40"/>
      <field id="SUM" kind="11"/><field id="NONE" kind="11"/><field id="LAST" kind="10"/>
      <field id="LOOK" kind="10"/><field id="KEY" kind="7"/><field id="HAS" kind="10"/>
      <field id="HASC" kind="11"/><field id="HASU" kind="11"/>
    </fields>
    <tables id="2000"><table id="RT" first="2" last="2" rows="2" label="1"/>
      <table id="ST" first="3" last="3" rows="5" label="1"/></tables>
    <lookupTable id="14001" input="Integer" output="Integer"><point x="0" y="0"/><point x="10" y="100"/></lookupTable>
    <calc form="P">
      <section name="SUMS">
        LocalFieldAddress SUM 0
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 5
        CodeSumLocalRange S
        CodeAssignField
        LocalFieldAddress NONE 0
        OpTypeIntegerLiteral 3
        OpTypeIntegerLiteral 1
        CodeSumLocalRange S
        CodeAssignField
        LocalFieldAddress LAST 0
        CodeLastIndex 0 S
        CodeAssignField
        LocalFieldAddress LOOK 0
        OpTypeIntegerLiteral 1
        LocalField KEY 0
        CodeGetTableValue 0
        CodeAssignField
      </section>
      <section name="NOTARGET">
        CodeIsPureTransferred
        OpTypeIntegerLiteral 7
        CodeAssignField
        CodeIsPureTransferred
        CodeBlank
        OpTypeIntegerLiteral 4
        OpTypeIntegerLiteral 5
        CodeAssignField
      </section>
      <section name="BADROW">
        OpTypeIntegerLiteral 3
        LocalField R 1
        CodeDebugMsg
      </section>
      <section name="OPEN">
        FormID C
        OpTypeIntegerLiteral 1
        FormID G
        FormAddress 2
        OpenForm
      </section>
      <section name="OPENCOPY">
        FormID P
        OpTypeIntegerLiteral 2
        FormAddress 1
        OpenForm
      </section>
      <section name="OPENBAD">
        FormID C
        OpTypeIntegerLiteral 1
        FormID NOSUCH
        FormID G
        FormAddress 3
        OpenForm
      </section>
      <section name="FLAGS">
        LocalFieldAddress HASC 0
        FormID P
        OpTypeIntegerLiteral 1
        FormAddress 1
        CodeIsPureTransferred
        CodeAssignField
        LocalFieldAddress HASU 0
        CodeFormHasUserData 0
        CodeAssignField
      </section>
      <section name="HASDATA">
        CodeIsPureTransferred
        OpCodeJumpIfTrue yes
        LocalFieldAddress HAS 0
        OpTypeIntegerLiteral 0
        CodeAssignField
        OpCodeJump done
yes:
        LocalFieldAddress HAS 0
        OpTypeIntegerLiteral 1
        CodeAssignField
done:
        CodeCalcDebugger
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="C" set="S2026OTHR" number="2" setNumber="7" flags="0" copyType="4" string11="P"
          maxCopies="0"/>
    <fields id="1900"><field id="OUT" kind="11"/><field id="OUT2" kind="11"/><field id="CNT" kind="10"/>
      <field id="ADDR" kind="10"/></fields>
    <calc form="C">
      <section name="PATH">
        LocalFieldAddress OUT 0
        FormID P
        OpTypeIntegerLiteral 2
        FormID C
        FormAddress 2
        ExternalField OUT2 0
        CodeAssignField
      </section>
      <section name="STALE">
        LocalFieldAddress OUT 0
        FormID P
        OpTypeIntegerLiteral 1
        FormAddress 1
        op 134 5620202020202020 00 0900
        CodeAssignField
      </section>
      <section name="ROW3">
        LocalFieldAddress OUT 0
        FormID P
        OpTypeIntegerLiteral 1
        FormAddress 1
        OpTypeIntegerLiteral 3
        ExternalField R 1
        CodeAssignField
      </section>
      <section name="COUNT">
        LocalFieldAddress CNT 0
        FormID P
        FormAddress 1
        CodeNumCopies
        CodeAssignField
      </section>
      <section name="BADPATH">
        LocalFieldAddress OUT 0
        FormID P
        FormAddress 1
        CodeAssignField
        FormID P
        FormAddress 1
        LocalField OUT2 1
        CodeDebugMsg
      </section>
      <section name="LINKED">
        LocalFieldAddress OUT 0
        LinkedField V 0
        CodeAssignField
      </section>
      <section name="ADDRESS">
        LocalFieldAddress ADDR 0
        OpTypeIntegerLiteral 42
        CodeFormFieldAddress OUT 0
        CodeIsPureTransferred
        CodeDebugMsg
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="4">
    <form id="18000" form="G" set="S2026OTHR" number="3" setNumber="7" flags="0" copyType="4" string11="C"
          maxCopies="0"/>
    <fields id="1900"><field id="X" kind="11"/></fields>
  </home>
  <home group="5">
    <form id="18000" form="Q" set="S2026OTHR" number="4" setNumber="7" flags="0" copyType="1"/>
    <bytes id="4135">01 00 00 00</bytes>
    <fields id="1900">
      <field id="TOT" kind="11" itemize="1"/><field id="SP" kind="7"/><field id="BIG" kind="10"/>
      <field id="N" kind="10"/><field id="HRS" kind="16"/><field id="CR" kind="7"/><field id="ATTR" kind="10"/>
      <field id="M" kind="11"/><field id="MB" kind="11"/>
    </fields>
    <calc form="Q">
      <section name="SPELL">
        LocalFieldAddress SP 0
        LocalField BIG 0
        CodeSpell
        CodeAssignField
        LocalFieldAddress N 0
        OpTypeIntegerLiteral 7
        CodeAssignField
      </section>
      <section name="HOURS">
        LocalFieldAddress HRS 0
        CodeBillingClockHours
        CodeAssignField
      </section>
      <section name="TEXTS">
        LocalFieldAddress CR 0
        LocalField SP 0
        CodeAppendCarriageReturn
        CodeAssignField
        LocalFieldAddress ATTR 0
        OpTypeStringLiteral "nosuchattribute"
        CodeGetProductAttribute
        CodeAssignField
      </section>
      <section name="OVER">
        LocalFieldAddress M 0
        LocalField MB 0
        CodeAssignField
      </section>
      <section name="TOTAL">
        LocalFieldAddress TOT 0
        OpTypeIntegerLiteral 1
        CodeAssignField
      </section>
      <section name="SPIN">
spin:
        OpCodeJump spin
      </section>
    </calc>
  </home>
  <home group="6">
    <form id="18000" form="ITEM" set="S2026OTHR" number="5" setNumber="7" flags="0" copyType="8"/>
    <fields id="1900"><field id="__POR__" kind="3"/><field id="AMT" kind="11"/></fields>
    <calc form="ITEM">
      <section name="OUTPUT">
        LocalField AMT 0
        CodeOutput
      </section>
    </calc>
  </home>
</template>)";

// Field numbers by the order of the lists above.
enum : uint16_t { kV = 1, kR, kS, kSum, kNone, kLast, kLook, kKey, kHas, kHasC, kHasU };
// Fields of C. The numbers start at 1 again for each form, so kOut and kV are both 1 and mean
// something only together with their form.
enum : uint16_t { kOut = 1, kOut2, kCnt, kAddr };
// Fields of Q, in list order from TOT = 1 to MB = 9.
enum : uint16_t { kTot = 1, kSp, kBig, kN, kHrs, kCr, kAttr, kM, kMB };
// ITEM lists __POR__ first, so AMT is number 2.
enum : uint16_t { kAmt = 2 };

// The time the billing clock sees, in seconds. Tests move it by hand, so elapsed times are exact
// and do not depend on how long a test takes.
uint32_t gNow = 1000;
uint32_t DrivenClock() { return gNow; }

// Each test gets a fresh error list, queue, entity and form set, while the template world is
// shared by the suite. Tests add forms, give them copy lists through List where the calculation
// must see them, run one named section with Run and read the result with Data or Text.
class OtherForms : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTemplate});
        // The default table is registered only while its number still is kDefaultTable, so a table
        // registered earlier in the same process stays in place.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter outlives single tests, so it is taken down once here, before the
        // base class ends the suite.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    // The order matters: the queue is built on the error list, and the sections come from the
    // queue for a form set that must exist already. The previous clock source is kept so that
    // TearDown can put it back.
    void SetUp() override
    {
        zpError error(0);
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        queue = std::make_unique<zCalcQueue>(error, nullptr, errors.get());
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026OTHR");
        sections = queue->AddFormSetCodeSections(error, set);
        previousClock = zCalcBillingClock::SetSource(DrivenClock);
    }
    // The queue goes before the entity and the error list, as it was built with a plain pointer to
    // that list and has code sections for the entity's form set. The clock source is process-wide
    // and has to be restored for other suites.
    void TearDown() override
    {
        zCalcBillingClock::SetSource(previousClock);
        queue.reset();
        entity.reset();
        errors.reset();
    }

    // Creates a copy of the form below the parent, with the template found by id in the set. The
    // field ties the child to a field of the parent; 0 means no such tie, and only the output test
    // passes one.
    zccForm* Child(zccForm* parent, const char* id, uint16_t copy, uint16_t field = 0)
    {
        zpError error(0);
        zctForm* t = set->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* child = parent->CreateChildForm(error, zctFormID(id), copy, field, 0, t, 0);
        EXPECT_TRUE(error.IsOK()) << id << " " << error.GetCode();
        return child;
    }
    // Finds the form's copy list or adds one. Adding it has an effect the tests rely on: from then
    // on the form takes part in the calculation and can be reached by an address.
    zCalcCodeSectionCopyList* List(zccForm* form)
    {
        zpError error(0);
        // Looked up first, so that repeated runs on one form go on using the same list and its
        // section copies.
        if (zCalcCodeSectionCopyList* found = queue->FindCopyList(form))
            return found;
        zCalcCodeSectionCopyList* list = sections->GetLists().AddList(error, form, 0, 1);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return list;
    }
    // Runs the named section of the form; the run's error.
    zpError Run(zccForm* form, const char* section)
    {
        zpError error(0);
        // Going through List gives the running form its copy list as a side effect, but not its
        // parent or siblings. Tests that address those forms have to call List on them.
        zCalcCodeSectionCopy* copy = List(form)->FindCopyByName(section);
        EXPECT_NE(copy, nullptr) << section;
        if (copy == nullptr)
            return error;
        // The copy only waits in the queue here; CalculateAll does the work. Its third argument is
        // 1, unlike in the poll test, which passes 0 to let the run be interrupted.
        queue->Enqueue(error, copy, 1);
        zccForm* done = nullptr;
        queue->CalculateAll(error, done, 1, 0);
        return error;
    }
    // The record stays with the form; the lock only guards the look-up.
    static zccFormValue* Value(zccForm* form, uint16_t field, uint16_t index = 0)
    {
        // A null result means either that there is no record or that the record lacks the
        // has-value state. Passing false for empty records keeps the read from handing out records
        // that hold nothing.
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, field, index, false);
        form->UnlockValues();
        return v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v : nullptr;
    }
    // Returns 0xDEAD (57005) for a missing value, so that a test can tell a field never written
    // from one that holds 0. No test may use that number as real data.
    static uint32_t Data(zccForm* form, uint16_t field, uint16_t index = 0)
    {
        zccFormValue* v = Value(form, field, index);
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
    // Stores a kind 11 value in cents, so 1250 is 12.50. Index 0 is for fields outside a table;
    // table rows count from 1. The state tells where the value came from: the tests use 2 for
    // computed and 64 for imported.
    static void Money(zccForm* form, uint16_t field, uint16_t index, uint32_t cents, uint16_t state = 0)
    {
        FormMLWorld::Set(form, field, index, FormMLWorld::Number(11, cents), state);
    }

    // Declared before the queue because members are destroyed in reverse order: the list is still
    // there when the queue that points to it goes.
    std::unique_ptr<zCalcErrorList> errors;
    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
    zCalcFormSetCodeSections* sections = nullptr;
    zCalcBillingClock::Source previousClock = nullptr;
};

// Builds the expected key of a resolved path: ten bytes for each level, eight for the id padded
// with blanks and two for the copy. {"P", 3} gives 'P', seven blanks, 3, 0.
Key KeyOf(std::vector<std::pair<const char*, uint16_t>> levels)
{
    Key key;
    for (auto& [id, copy] : levels) {
        // The id may have at most 8 characters, since 8 minus the length is unsigned and would
        // wrap to a huge count.
        std::string padded = std::string(id) + std::string(8 - std::strlen(id), ' ');
        key.insert(key.end(), padded.begin(), padded.end());
        // Low byte first: copy 258 is stored as 2, 1.
        key.push_back(uint8_t(copy & 0xFF));
        key.push_back(uint8_t(copy >> 8));
    }
    return key;
}

// Builds the unresolved counterpart of KeyOf, where a copy of 0 means that the code gave none. The
// mode decides whether the levels are read against the current form or from the top.
zCalcFormAddress Address(uint16_t mode, std::vector<std::pair<const char*, uint16_t>> levels)
{
    zCalcFormAddress a;
    a.mode = mode;
    for (auto& [id, copy] : levels) {
        zCalcAddressElement e;
        // The id is a fixed field of eight characters without a terminating zero, so blanks go in
        // first and the id is copied over them. As with KeyOf, longer ids do not fit.
        std::memset(e.id, ' ', 8);
        std::memcpy(e.id, id, std::strlen(id));
        e.copy = copy;
        a.levels.push_back(e);
    }
    return a;
}

TEST(FormAddressResolution, Table)
{
    // The running form is P[3]:C[2]. In the first case P is found in that path, so its 0 becomes
    // 3, while G[1] goes directly below P and C drops out of the result. In the third case G is
    // not in the path, so it is added below C and keeps its 0.
    const Key current = KeyOf({{"P", 3}, {"C", 2}});
    struct Case {
        const char* what;
        zCalcFormAddress address;
        bool resolves;
        Key key;
    } cases[] = {
        {"an ancestor with copy 0 takes the ancestor's copy", Address(4, {{"P", 0}, {"G", 1}}), true,
         KeyOf({{"P", 3}, {"G", 1}})},
        {"copy 0 of the current level takes the current copy", Address(4, {{"C", 0}}), true,
         KeyOf({{"P", 3}, {"C", 2}})},
        {"a form outside the ancestry goes below the current form", Address(4, {{"G", 0}}), true,
         KeyOf({{"P", 3}, {"C", 2}, {"G", 0}})},
        {"absolute from the top, given copies kept", Address(2, {{"P", 1}, {"C", 0}}), true,
         KeyOf({{"P", 1}, {"C", 2}})},
        {"absolute to another top form", Address(1, {{"W", 4}}), true, KeyOf({{"W", 4}})},
        {"mode 0 is no address", Address(0, {{"P", 1}}), false, Key()},
    };
    for (const Case& c : cases) {
        Key out;
        EXPECT_EQ(zCalcResolveFormAddress(out, c.address, current), c.resolves) << c.what;
        // Compared for the failing case too: an address that does not resolve has to leave the key
        // empty.
        EXPECT_EQ(out, c.key) << c.what;
    }
}

TEST_F(OtherForms, TwoLevelPathTakesTheCurrentCopyWhereTheSecondLevelGivesNone)
{
    // Two P copies with a C[1] and a C[2] each make every wrong choice visible: copy 1 of C below
    // P[2] would give 100, and anything below P[1] would give no value.
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    zccForm* p2 = FormMLWorld::AddForm(set, "P", 2);
    Child(p1, "C", 1);
    zccForm* current = Child(p1, "C", 2);
    zccForm* p2c1 = Child(p2, "C", 1);
    zccForm* p2c2 = Child(p2, "C", 2);
    Money(p2c1, kOut2, 0, 100);
    Money(p2c2, kOut2, 0, 222);
    // Code reaches forms through their copy lists, which every form of the calculation has.
    for (zccForm* form : {p1, p2, p2c1, p2c2})
        List(form);
    // PATH pushes P with the integer 2, then C with no integer, so only P's copy is given. The
    // running form is C[2], which supplies the missing 2.
    ASSERT_TRUE(Run(current, "PATH").IsOK());
    EXPECT_EQ(Data(current, kOut), 222u);  // P[2]:C[2], the copy of the current C
}

TEST_F(OtherForms, APathWhereAValueOrAnIndexBelongsWritesNothing)
{
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    zccForm* c = Child(p1, "C", 1);
    // BADPATH misuses a path twice. It is first offered as the value for OUT, which is passed
    // over, and the section goes on. It is then the index of row 1's field reference to OUT2, and
    // that ends the run.
    EXPECT_EQ(Run(c, "BADPATH").GetCode(), 900);  // the path as an index is index 0
    // The assignment came before the error, so a missing value shows that it wrote nothing, not
    // that it was never reached.
    EXPECT_EQ(Data(c, kOut), 0xDEADu);
}

TEST_F(OtherForms, AnAssignmentOrABlankWhoseTargetIsNoFieldWritesNothing)
{
    // Only an imported value: the form answers 1, which is no field number 1.
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    // State 64 marks the value as imported. It is the only value of the form, which makes
    // CodeIsPureTransferred answer 1.
    FormMLWorld::Set(p, kV, 0, FormMLWorld::Number(11, 815), 64);
    // NOTARGET puts integers where a field address belongs. Were they taken as field numbers, the
    // 1 would turn V from 815 into 7 and then blank it, and the 4 would put 5 into SUM. The run
    // still ends without an error.
    EXPECT_TRUE(Run(p, "NOTARGET").IsOK());
    EXPECT_EQ(Data(p, kV), 815u);       // neither assigned nor blanked
    EXPECT_EQ(Data(p, kSum), 0xDEADu);  // nor is the integer 4 a field number
    // Still just the record of V: the skipped assignments have not even made an empty record.
    EXPECT_EQ(p->GetValueCount(), 1);
}

TEST_F(OtherForms, ALinkedFieldIsReadFromTheParent)
{
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    Money(p1, kV, 0, 815);
    zccForm* c = Child(p1, "C", 1);
    // C has no field V of its own, and the code names no form. P has no copy list here either, so
    // a linked field does not need the one that an address through FormAddress does.
    ASSERT_TRUE(Run(c, "LINKED").IsOK());
    EXPECT_EQ(Data(c, kOut), 815u);
}

TEST_F(OtherForms, AStaleNumberHintStillFindsTheFieldByItsID)
{
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    Money(p1, kV, 0, 4711);
    List(p1);
    zccForm* c = Child(p1, "C", 1);
    // The raw operation in STALE carries a field number that is not V's number 1 along with the
    // field's id. The 4711 can arrive only if the id decides when the two disagree.
    ASSERT_TRUE(Run(c, "STALE").IsOK());
    EXPECT_EQ(Data(c, kOut), 4711u);
}

TEST_F(OtherForms, AnIndexPastTheTableIs900NamingTheIndexAndTheRows)
{
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    List(p1);
    zccForm* c = Child(p1, "C", 1);
    // R belongs to table RT, which has 2 rows, and the code asks for row 3.
    zpError error = Run(c, "ROW3");
    ASSERT_EQ(error.GetCode(), 900);
    std::ostringstream printed;
    error.Print(printed, " | ");
    std::string message = printed.str();
    // The message gives the field's id, the index asked for and the valid rows, which count from
    // 1.
    EXPECT_NE(message.find("\"R\" is being indexed [3] outside of its defined range (1-2)."), std::string::npos)
        << message;
    // The place named is the section that was running, in form C, and not form P whose field was
    // indexed.
    EXPECT_NE(message.find("(in C:ROW3)"), std::string::npos) << message;

    error = Run(p1, "BADROW");  // the same check on the running form
    EXPECT_EQ(error.GetCode(), 900);
}

// Only forms with a copy list are the calculation's: a form without one is neither read nor counted.
TEST_F(OtherForms, AFormWithoutACopyListIsNotAddressed)
{
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    Money(p1, kV, 0, 4711);
    zccForm* c = Child(p1, "C", 1);
    ASSERT_TRUE(Run(c, "STALE").IsOK());
    // The run succeeds although the address led nowhere: a form outside the calculation reads as
    // no value, not as an error.
    EXPECT_EQ(Data(c, kOut), 0xDEADu);
    // The copy list is the only thing that changes between the two runs, so it alone accounts for
    // the value now being found.
    List(p1);
    ASSERT_TRUE(Run(c, "STALE").IsOK());
    EXPECT_EQ(Data(c, kOut), 4711u);
}

TEST_F(OtherForms, CopiesAreCountedByTheCopyLists)
{
    zccForm* p1 = FormMLWorld::AddForm(set, "P", 1);
    FormMLWorld::AddForm(set, "P", 2);
    zccForm* c = Child(p1, "C", 1);
    ASSERT_TRUE(Run(c, "COUNT").IsOK());
    // Two copies of P exist at this point, yet the count is a real 0 and not a missing value.
    EXPECT_EQ(Data(c, kCnt), 0u);  // no copy lists of P yet: no form of the calculation
    // Copies 3 and 1 get lists and copy 2 does not, so the set holds three forms of P but the
    // answer below is 2.
    List(FormMLWorld::AddForm(set, "P", 3));
    List(p1);
    ASSERT_TRUE(Run(c, "COUNT").IsOK());
    EXPECT_EQ(Data(c, kCnt), 2u);  // two lists of P
}

TEST_F(OtherForms, RangeSumsRowCountsAndATableLookUp)
{
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    // Only rows 2 and 4 of the five hold values. The sum has to skip the empty ones: 12.50 + 0.50
    // = 13.00.
    Money(p, kS, 2, 1250);
    Money(p, kS, 4, 50);
    FormMLWorld::Set(p, kKey, 0, FormMLWorld::Text(7, "5"));
    ASSERT_TRUE(Run(p, "SUMS").IsOK());
    EXPECT_EQ(Data(p, kSum), 1300u);
    EXPECT_EQ(Data(p, kNone), 0xDEADu);  // from 3 to 1: no value
    // The last used row is 4 although only two rows are filled, so this is a position and not a
    // count.
    EXPECT_EQ(Data(p, kLast), 4u);       // the id of a field inside a table answers for the table
    // The key lies between the points (0, 0) and (10, 100), and the result is read off the line
    // between them: 5 * 100 / 10 = 50.
    EXPECT_EQ(Data(p, kLook), 50u);      // the text key "5" converted to the table's numbers

    zpError error(0);
    zccValue* single = CodeSumLocalRange::SumFieldRange(error, p, kS, 1, 3);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetData(), 1250u);  // only row 2 holds a value
    // SumFieldRange returns a new value that belongs to the caller, hence the delete here and the
    // unique_ptr in the later tests.
    delete single;
}

// A form whose read of one row fails, as a mapped form's read can.
class RowFailingForm : public zccValueForm {
public:
    // Made as copy 9 of P from P's own template, so field S and its table are there and
    // SumFieldRange can treat it like any other P. The failing row is fixed for the life of the
    // form.
    RowFailingForm(zpError& rError, zccFormSet* set, uint16_t failingRow) : zccValueForm(rError, set), mRow(failingRow)
    {
        zctForm* formTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("P"));
        InitializeNew(rError, nullptr, formTemplate, zctFormID("P"), 9, 0, 0, 0);
    }
    // Only the index is compared, so that row fails for every field of the form. Other rows take
    // the normal path through the base class.
    zccFormValue* GetValue(zpError& rError, uint16_t field, uint16_t index, bool includeEmpty) override
    {
        if (index == mRow) {
            rError = zpError(6);
            return nullptr;
        }
        return zccValueForm::GetValue(rError, field, index, includeEmpty);
    }

private:
    uint16_t mRow;
};

TEST_F(OtherForms, AReadErrorEndsARangeSumWithTheRowsAddedBeforeIt)
{
    zpError error(0);
    auto* p = new RowFailingForm(error, set, 3);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    Money(p, kS, 2, 1250);
    Money(p, kS, 4, 50);
    // The rows are read in order: row 1 is empty, row 2 adds 1250, and row 3 fails and ends the
    // loop. The caller gets both the error and the sum so far, so it must look at the error before
    // it uses the sum.
    std::unique_ptr<zccValue> sum(CodeSumLocalRange::SumFieldRange(error, p, kS, 1, 5));
    EXPECT_EQ(error.GetCode(), 6);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->GetData(), 1250u);  // row 4 lies past the failed read

    zpError none(0);
    // The range starts at the failing row, so there is no partial sum to hand back and the result
    // is null. A separate error object keeps the earlier 6 from hiding what this call reports.
    std::unique_ptr<zccValue> nothing(CodeSumLocalRange::SumFieldRange(none, p, kS, 3, 5));
    EXPECT_EQ(none.GetCode(), 6);
    EXPECT_EQ(nothing, nullptr);  // no row added before the error
}

// Each row is added as two fields are added: the sum is the value addition's, so an overflow
// and the flags carried follow it, not a raw total of the data words.
TEST_F(OtherForms, ARangeSumAddsTheRowsAsTheValueAdditionDoes)
{
    // Two rows are enough to show how the values are added. In the first case 2000000000 +
    // 2000000000 is 4000000000, past the 2147483647 a signed 32-bit word holds. The flags of the
    // first row show whether the sum carries them as the addition does.
    struct Case {
        const char* name;
        uint32_t first, second;
        uint8_t firstFlags;
    } cases[] = {
        {"past the data word", 2000000000u, 2000000000u, 0},
        {"estimated first row, the switch off", 1250u, 50u, 16},
        {"negative rows", uint32_t(-300), uint32_t(-25), 0},
    };
    // Counted up before use, so the cases get copies 11, 12 and 13 and no case sees the rows of
    // another.
    uint16_t copy = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zccForm* p = FormMLWorld::AddForm(set, "P", ++copy);
        FormMLWorld::Set(p, kS, 2, FormMLWorld::Number(11, c.first, c.firstFlags));
        FormMLWorld::Set(p, kS, 4, FormMLWorld::Number(11, c.second));
        std::unique_ptr<zccValue> a(FormMLWorld::Number(11, c.first, c.firstFlags));
        std::unique_ptr<zccValue> b(FormMLWorld::Number(11, c.second));
        zpError added(0);
        // The expected result comes from the evaluator's own addition of two equal values, not
        // from fixed numbers. If the rules of addition change, the range sum has to change with
        // them.
        std::unique_ptr<zccValue> wanted(zcpEvaluator::OperatorMath(added, 1, a.get(), b.get()));
        ASSERT_NE(wanted, nullptr);
        zpError error(0);
        std::unique_ptr<zccValue> sum(CodeSumLocalRange::SumFieldRange(error, p, kS, 1, 5));
        // Compared before the branch below, so that the range sum must fail with the same code in
        // the cases where the addition fails, and only there.
        EXPECT_EQ(error.GetCode(), added.GetCode());
        // An addition that fails leaves no total (issue #233), never the first rows' sum.
        if (added.IsError()) {
            EXPECT_EQ(sum, nullptr);
            // There is no expected total to compare with after a failed addition.
            continue;
        }
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->GetType(), wanted->GetType());
        EXPECT_EQ(sum->GetData(), wanted->GetData());
        EXPECT_EQ(sum->GetFlags(), wanted->GetFlags());
    }
}

TEST_F(OtherForms, OnlyTheLastUsedRowTakesTheIdOfAFieldInsideATableForItsTable)
{
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    Money(p, kS, 2, 1250);
    Money(p, kS, 4, 50);
    // Kind 2 asks for the last used row and kind 3 for the number of used rows. Rows 2 and 4 hold
    // values, so the answers differ: 4 against 2. The ids are padded to eight characters.
    const struct {
        uint16_t kind;
        const char* id;
        bool answers;
        uint32_t rows;
    } cases[] = {
        {2, "S       ", true, 4},   // the field's table
        {2, "ST      ", true, 4},
        {3, "ST      ", true, 2},   // rows 2 and 4 are used
        {3, "S       ", false, 0},  // a field id is no array for the count
    };
    for (const auto& c : cases) {
        zpError error(0);
        std::unique_ptr<zccValue> value(zCalcGetRowInfo(error, c.kind, c.id, p));
        if (c.answers) {
            ASSERT_NE(value, nullptr) << c.kind << " " << c.id;
            EXPECT_TRUE(error.IsOK()) << c.kind << " " << c.id;
            EXPECT_EQ(value->GetData(), c.rows) << c.kind << " " << c.id;
        } else {
            // An id that cannot be answered gives null together with an error, not a count of 0,
            // which would look like an empty table.
            EXPECT_EQ(value, nullptr) << c.kind << " " << c.id;
            EXPECT_TRUE(error.IsError()) << c.kind << " " << c.id;
        }
    }
}

TEST_F(OtherForms, OpenFormCreatesOnlyTheMissingLevelAndStopsAtOneItCannotCreate)
{
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    zccForm* c = Child(p, "C", 1);
    // OPEN names C[1] and below it G. C[1] exists already, so only G has to be made.
    ASSERT_TRUE(Run(p, "OPEN").IsOK());
    EXPECT_EQ(p->GetChildCount(), 1);  // C was there
    ASSERT_EQ(c->GetChildCount(), 1);
    EXPECT_EQ(static_cast<zccForm*>(c->GetChildAt(0))->GetFormID(), zctFormID("G"));

    // A second P with its own C, so the G made above cannot be mistaken for one made by this run.
    zccForm* other = FormMLWorld::AddForm(set, "P", 2);
    zccForm* otherC = Child(other, "C", 1);
    // A level that cannot be created ends the work on the path but not the section, so the run
    // reports no error.
    ASSERT_TRUE(Run(other, "OPENBAD").IsOK());
    EXPECT_EQ(other->GetChildCount(), 1);
    // G does have a template and could be made below C, so the 0 shows that the path is not
    // continued past the failed level.
    EXPECT_EQ(otherC->GetChildCount(), 0);  // NOSUCH has no template, G under it is not tried
}

TEST_F(OtherForms, OpenFormOfAnotherCopyOfTheRunningFormCreatesThatCopy)
{
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    // Copy 1 is running and the path asks for copy 2 of the same form. A look-up that stopped at
    // the id would find the running form and create nothing.
    ASSERT_TRUE(Run(p, "OPENCOPY").IsOK());
    // The running form, found by its id alone, is not the copy asked for.
    EXPECT_NE(set->FindForm(zctFormID("P").GetChars(), 2), nullptr);
}

// A global because the interrupt check is a plain function pointer and can carry no state of its
// own. The test sets it to 0 before use.
int gPolls = 0;
// Says yes at the second poll and at no other, so a poll in the wrong place shows up as a
// different count or a form not made.
bool YesAtSecondPoll() { return ++gPolls == 2; }

TEST_F(OtherForms, OpenFormPollsAtOnceAndAYesRefilesTheCopy)
{
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    zccForm* c = Child(p, "C", 1);
    gPolls = 0;
    queue->SetInterruptCheck(&YesAtSecondPoll);
    zpError error(0);
    // Queued by hand instead of through Run, because Run does not let the calculation be
    // interrupted.
    queue->Enqueue(error, List(p)->FindCopyByName("OPEN"), 1);
    zccForm* done = nullptr;
    queue->CalculateAll(error, done, 0, 0);  // interruptible
    // The check is removed so that later work on this queue is not interrupted.
    queue->SetInterruptCheck(nullptr);
    // The interrupted mark is static and would outlive this queue, so it is cleared for the tests
    // that follow.
    zCalcQueue::SetInterrupted(0);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(gPolls, 2);                   // before the first opcode, then right after OpenForm
    EXPECT_EQ(c->GetChildCount(), 1);       // the form was made before the poll
    EXPECT_EQ(queue->GetQueuedCopyCount(), 1u);  // and the copy waits to run again
}

TEST_F(OtherForms, FormFieldAddressLeavesAnIntegerBeneathAndPureTransferRules)
{
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    zccForm* c = Child(p, "C", 1);
    ASSERT_TRUE(Run(c, "ADDRESS").IsOK());
    EXPECT_EQ(Data(c, kAddr), 42u);  // the integer under the address is what gets assigned

    ASSERT_EQ(Run(p, "HASDATA").GetCode(), 0);
    EXPECT_EQ(Data(p, kHas), 0u);  // entered data is not transferred
    FormMLWorld::Set(p, kV, 0, FormMLWorld::Number(11, 5), 64);
    zpError error(0);
    // Takes away the 0 that the first run wrote into HAS. Otherwise the form would hold a computed
    // value beside the imported V.
    p->SetValue(error, kHas, 0, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    FormMLWorld::Set(p, kKey, 0, nullptr);
    ASSERT_TRUE(Run(p, "HASDATA").IsOK());
    // HASDATA has a branch for each answer: it writes 1 when the form is pure transferred and 0
    // when it is not. A field left empty would mean that neither branch ran.
    EXPECT_EQ(Data(p, kHas), 1u);  // only imported values: the form is pure transferred
}

TEST_F(OtherForms, UserDataAndPureTransferAnswerAsIntegersNotAsNumbers)
{
    // An integer into a Cent field is its raw data: 1 cent, where a number 1 would be a dollar.
    zccForm* p = FormMLWorld::AddForm(set, "P", 1);
    FormMLWorld::Set(p, kV, 0, FormMLWorld::Number(11, 5), 64);
    FormMLWorld::Set(p, kKey, 0, nullptr);
    ASSERT_EQ(Run(p, "FLAGS").GetCode(), 0);
    // Read as a number, the answer would have become 1.00 and be stored as 100.
    EXPECT_EQ(Data(p, kHasC), 1u);
    // Only the range is checked: 0 and 1 both pass, while 100 and the 0xDEAD of a field never
    // written do not.
    EXPECT_LE(Data(p, kHasU), 1u);
}

// Uses its own world and no queue, since the cache is shared by the process and is driven directly
// here. The cache holds three addresses, and each entry owns one lock on the template of its form.
TEST(FormAddressCache, AFourthAddressEvictsTheLeastRecentlyUsedAndReleasesItsLock)
{
    FormMLWorld local({kTemplate});
    auto entity = local.NewEntity();
    zccValueFormSet* set = local.AddFormSet(*entity, "S2026OTHR");
    // All four forms are copies of P and share one template, so a single lock count shows what the
    // cache holds.
    zccForm* forms[4];
    for (uint16_t i = 0; i < 4; ++i)
        forms[i] = FormMLWorld::AddForm(set, "P", uint16_t(i + 1));
    zctForm* t = forms[0]->GetFormTemplate();
    zCalcFormAddressCache& cache = zCalcFormAddressCache::Shared();
    // Entries left by earlier runs would take up places and change which address is evicted. The
    // count of locks is read only after they are gone.
    cache.Reset();
    uint16_t before = t->GetFieldLockCount();
    for (uint16_t i = 0; i < 3; ++i) {
        zpError error(0);
        // The lock is taken before the form is handed to Remember. From then on it belongs to the
        // cache, which gives it back on eviction or Reset; the test itself never unlocks.
        forms[i]->LockTemplate(error);
        cache.Remember(nullptr, Address(2, {{"P", uint16_t(i + 1)}}).levels, forms[i], true);
    }
    zccForm* hit = nullptr;
    // A hit also changes the order. After it P[2] is the one unused for longest, ahead of P[3] and
    // P[1].
    ASSERT_TRUE(cache.Find(nullptr, Address(2, {{"P", 1}}).levels, hit));  // P[1] becomes the most recent
    EXPECT_EQ(hit, forms[0]);
    EXPECT_EQ(t->GetFieldLockCount(), before + 3);
    zpError error(0);
    forms[3]->LockTemplate(error);
    cache.Remember(nullptr, Address(2, {{"P", 4}}).levels, forms[3], true);
    // One lock came with P[4] and one left with P[2], so the count stays at three. A count of four
    // would mean that eviction forgot the lock.
    EXPECT_EQ(t->GetFieldLockCount(), before + 3);  // P[2] went and gave its lock back
    EXPECT_FALSE(cache.Find(nullptr, Address(2, {{"P", 2}}).levels, hit));
    EXPECT_TRUE(cache.Find(nullptr, Address(2, {{"P", 3}}).levels, hit));
    // Reset gives back the three remaining locks. It has to come before the set is deleted,
    // because the entries point to forms of that set.
    cache.Reset();
    EXPECT_EQ(t->GetFieldLockCount(), before);
    delete set;
}

TEST(AmountInWords, Table)
{
    // The type sets the scale: 10 is whole dollars, 11 is cents and 16 has four decimal places. So
    // 100 of type 11 is one dollar, while 1000000 of type 10 is a million. A negative amount is
    // spelled without its sign.
    struct Case {
        uint8_t type;
        uint32_t data;
        const char* words;
    } cases[] = {
        {11, 123456789, "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Dollars and 89/100"},
        {11, 10000, "One Hundred Dollars and 00/100"},
        {11, 100, "One Dollar and 00/100"},
        {11, 50, "Zero Dollars and 50/100"},
        {10, 1000000, "One Million Dollars and 00/100"},
        {11, uint32_t(-1230), "Twelve Dollars and 30/100"},
        {11, 1234, "Twelve Dollars and 34/100"},
        {10, 999999999, "Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine "
                        "Dollars and 00/100"},
        {11, 2147483, "Twenty One Thousand Four Hundred Seventy Four Dollars and 83/100"},
        {16, 999950, "One Hundred Dollars and 00/100"},  // 99.995: the cents carry into the dollars
        {10, 1013, "One Thousand Thirteen Dollars and 00/100"},
    };
    for (const Case& c : cases) {
        zpError error(0);
        // The data word is unsigned here, so -1230 goes in as its two's complement and the type
        // makes it negative again.
        zccValue value(error, c.type, c.data, 0);
        std::string words;
        zCalcSpellAmount(error, value, words);
        EXPECT_TRUE(error.IsOK()) << c.words;
        EXPECT_EQ(words, c.words);
    }
    zpError error(0);
    // One more than the largest amount in the table, 999999999 dollars; there is no word for a
    // billion, and the call reports 813.
    zccValue billion(error, 10, 1000000000u, 0);
    std::string words;
    zCalcSpellAmount(error, billion, words);
    EXPECT_EQ(error.GetCode(), 813);
}

TEST_F(OtherForms, ABillionSpellsAsNothingAndTheRunGoesOn)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    FormMLWorld::Set(q, kBig, 0, FormMLWorld::Number(10, 1000000000u));
    // The direct call gives 813 for this amount, but inside a section the error does not reach the
    // run. SP stays empty and the assignment to N after it still happens.
    ASSERT_TRUE(Run(q, "SPELL").IsOK());
    EXPECT_EQ(Text(q, kSp), "<none>");
    EXPECT_EQ(Data(q, kN), 7u);
    FormMLWorld::Set(q, kBig, 0, FormMLWorld::Number(10, 300));
    // The same section copy runs again with an amount that can be spelled, so the failed attempt
    // has left nothing behind that blocks it.
    ASSERT_TRUE(Run(q, "SPELL").IsOK());
    EXPECT_EQ(Text(q, kSp), "Three Hundred Dollars and 00/100");
}

// Nothing to spell is error 3 and ends the section's run: what follows the spelling is not assigned.
TEST_F(OtherForms, NoValueToSpellIsErrorThreeAndEndsTheRun)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    // BIG was never set, so the spelling has no operand. This differs from the amount that is too
    // large, which leaves the run going.
    const zpError error = Run(q, "SPELL");
    EXPECT_EQ(error.GetCode(), 3);
    EXPECT_EQ(Text(q, kSp), "<none>");
    EXPECT_NE(Data(q, kN), 7u);
}

TEST_F(OtherForms, CarriageReturnOfNothingAndAnUnknownProductAttribute)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    ASSERT_TRUE(Run(q, "TEXTS").IsOK());
    // SP has no value, so the carriage return is appended to nothing and stands alone as a text of
    // one character.
    EXPECT_EQ(Text(q, kCr), "\r");
    // An attribute nobody registered reads as 0 and is no error.
    EXPECT_EQ(Data(q, kAttr), 0u);
    // The registry holds the name in upper case; the code's lower-case name is looked up as it stands.
    zpError added(0);
    AddProductAttribute(added, 7, "nosuchattribute");
    ASSERT_TRUE(added.IsOK());
    // Confirms that the entry exists under the upper-case name, so the 0 read below comes from the
    // spelling in the code and not from a failed registration.
    ASSERT_EQ(LookupProductAttribute("NOSUCHATTRIBUTE"), 7);
    ASSERT_TRUE(Run(q, "TEXTS").IsOK());
    EXPECT_EQ(Data(q, kAttr), 0u);
    // The registry is shared by the process, so the entry has to be removed or later tests would
    // find it.
    RemoveProductAttribute("NOSUCHATTRIBUTE");
}

TEST_F(OtherForms, AnOverflowingAssignmentShowsTheLargestNumberAndOneErrorPerRun)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    // Put directly into the record, which does not limit it; the limit applies when OVER assigns
    // MB to M.
    Money(q, kMB, 0, 1500000000);  // 15,000,000.00: past the 9,999,999.99 a money field holds
    ASSERT_TRUE(Run(q, "OVER").IsOK());
    ASSERT_NE(Value(q, kM), nullptr);
    // The field gets the largest money amount instead of being left empty, and a flag on the value
    // tells it apart from a real 9,999,999.99. The run itself counts as successful, and the
    // overflow is found only in the error list.
    EXPECT_EQ(Data(q, kM), 999999999u);
    EXPECT_NE(Value(q, kM)->GetFlags() & zccValue::kFlagOverride, 0);
    ASSERT_EQ(errors->GetRecords().size(), 1u);
    EXPECT_EQ(errors->GetRecords()[0].message, 34);
    EXPECT_EQ(errors->GetRecords()[0].field, kM);
    ASSERT_TRUE(Run(q, "OVER").IsOK());
    EXPECT_EQ(errors->GetRecords().size(), 1u);  // the section's earlier error went before it ran again
}

TEST_F(OtherForms, AnAssignmentErrorIsReportedAs813OfKind34WithTheListsContext)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    zCalcCodeSectionCopyList* list = List(q);
    const uint16_t section = list->FindCopyByName("OVER")->GetSectionNumber();
    std::unique_ptr<zccValue> value(FormMLWorld::Number(11, 0x80000001u));  // the negative marker
    zpError result(0), report(0);
    // Called directly, without running the section, to show what it does to each argument: the
    // value is cut to the limit in place, the report receives the error, and the result stays free
    // of one.
    list->ReportAssignError(result, q, section, kM, 0, value.get(), report);
    EXPECT_TRUE(result.IsOK());
    // As a signed number 0x80000001 is -2147483647, so it is cut to the negative limit and not to
    // the positive one.
    EXPECT_EQ(int32_t(value->GetData()), -999999999);
    EXPECT_NE(value->GetFlags() & 128, 0);
    EXPECT_EQ(report.GetCode(), 813u);
    std::ostringstream printed;
    report.Print(printed, "\n");
    EXPECT_NE(printed.str().find("Error Context:: formset: S2026OTHR form: Q codesection: OVER"), std::string::npos)
        << printed.str();
    ASSERT_EQ(errors->GetRecords().size(), 1u);
    EXPECT_EQ(errors->GetRecords()[0].message, zCalcCodeSectionCopyList::MapErrorCodeToKind(813));
    EXPECT_EQ(errors->GetRecords()[0].message, 34);
    EXPECT_EQ(errors->GetRecords()[0].field, kM);
    // The record names the section as its source, which is what lets the errors of a section be
    // dropped before it runs again.
    EXPECT_EQ(errors->GetRecords()[0].source, section);

    // A number that fits and no error to report: nothing happens.
    std::unique_ptr<zccValue> fits(FormMLWorld::Number(11, 12345));
    zpError none(0);
    // With an error-free report the value is checked first, and 123.45 fits. The value, the report
    // and the list all stay as they were.
    list->ReportAssignError(result, q, section, kM, 0, fits.get(), none);
    EXPECT_TRUE(none.IsOK());
    EXPECT_EQ(fits->GetData(), 12345u);
    EXPECT_EQ(errors->GetRecords().size(), 1u);

    // An error whose code maps to no kind gets the context but adds nothing.
    zpError unmapped(zpExceptionBase(539, "test", 1, false));
    // Null for the value is allowed here, as an error can be reported without one. Code 539 maps
    // to kind 0, so the count of records stays at 1.
    list->ReportAssignError(result, q, section, kM, 0, nullptr, unmapped);
    EXPECT_EQ(unmapped.GetCode(), 539u);
    EXPECT_EQ(errors->GetRecords().size(), 1u);
}

TEST_F(OtherForms, AValueTheFieldCannotHoldComesThroughTheListsValueHandlerAsKind34)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    std::unique_ptr<zccValue> value(FormMLWorld::Number(11, 0x7FFFFFFFu));
    zpError result(0);
    // This way in takes no section, so the last argument is 0 and so is the source in the record.
    // It also leaves the value uncut, unlike ReportAssignError.
    errors->ReportError(result, q, kM, 0, value.get(), 0);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(value->GetData(), 0x7FFFFFFFu);  // the caller's value stays as it was
    ASSERT_EQ(errors->GetRecords().size(), 1u);
    EXPECT_EQ(errors->GetRecords()[0].message, 34);
    EXPECT_EQ(errors->GetRecords()[0].source, 0);
}

TEST(AssignErrorKinds, CodesMapToTheirKinds)
{
    // Kind 0 means that the code has no kind and adds no record. The mapping is not one to one:
    // 537 and 538 share kind 31.
    const std::pair<Error_t_t, uint16_t> cases[] = {{1, 30},   {9, 1},    {536, 29}, {537, 31}, {538, 31},
                                                    {539, 0},  {540, 32}, {541, 33}, {812, 28}, {813, 34},
                                                    {814, 0},  {0, 0}};
    for (const auto& [code, kind] : cases) {
        EXPECT_EQ(zCalcCodeSectionCopyList::MapErrorCodeToKind(code), kind) << code;
        // The list and the copy list each have a mapping of their own, and both have to give the
        // same answer for each code. A code added to one belongs in the other too.
        EXPECT_EQ(zCalcErrorList::MapErrorCodeToMessage(code), kind) << code;
    }
}

TEST_F(OtherForms, AChildsOutputGoesToItsAnchorUnlessTheParentComputedItself)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    // The parent's list is made before the child's, so the TOTAL copy exists by the time the
    // child's list is asked for its writer.
    zCalcCodeSectionCopyList* parentList = List(q);
    zccForm* item = Child(q, "ITEM", 0, kTot);
    // The child hangs on field TOT, and TOTAL is the section of Q that assigns TOT, so that copy
    // becomes the anchor's writer.
    EXPECT_EQ(List(item)->GetAnchorWriter(), parentList->FindCopyByName("TOTAL"));
    Money(item, kAmt, 0, 3300);
    ASSERT_TRUE(Run(item, "OUTPUT").IsOK());
    ASSERT_NE(Value(q, kTot), nullptr);
    EXPECT_EQ(Data(q, kTot), 3300u);
    // The mask leaves out the lowest bit. 18 is 16 + 2: the 2 also stands on a value the parent
    // computed itself, so the 16 is what tells an amount delivered by a child from the parent's
    // own.
    EXPECT_EQ(Value(q, kTot)->GetStateFlags() & 0xFFFE, 18);

    Money(q, kTot, 0, 999, 2);  // the parent's own computed value
    Money(item, kAmt, 0, 4400);
    // The output is dropped without an error: TOT now has state 2 without the 16, so it counts as
    // the parent's own and 4400 does not replace it.
    ASSERT_TRUE(Run(item, "OUTPUT").IsOK());
    EXPECT_EQ(Data(q, kTot), 999u);
}

TEST(BillingHours, SecondsToFourPlaceHours)
{
    // Hours are kept with four decimal places: 5400 / 3600 = 1.5, stored as 15000.
    EXPECT_EQ(zCalcSecondsToHours(5400), 15000u);
    // 10000 / 3600 is 2.77, so the result is cut off and not rounded.
    EXPECT_EQ(zCalcSecondsToHours(1), 2u);
    // 500000 * 10000 is 5000000000, more than the 4294967295 of 32 bits, so the product needs a
    // wider type. Divided by 3600 it is 1388888.8, cut off again.
    EXPECT_EQ(zCalcSecondsToHours(500000), 1388888u);  // past 32 bits of seconds x 10000
    // 2 * 3600 + 15 * 60 = 8100. Split goes the other way and drops to whole minutes.
    EXPECT_EQ(zCalcBillingClock::ToSeconds(2, 15), 8100u);
    uint16_t h = 0, m = 0;
    zCalcBillingClock::Split(5400, h, m);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 30);
    zpError error(0);
    EXPECT_EQ(zCalcBillingClockHours(error), nullptr);  // no running form set, no clock
    EXPECT_EQ(error.GetCode(), 3);
}

TEST_F(OtherForms, TheClockCountsDrivenSecondsAndTheCodeReadsItsHours)
{
    zCalcBillingClock* clock = queue->GetBillingClock(set);
    ASSERT_NE(clock, nullptr);
    // The second request returns the same clock: there is one for each form set, and what it has
    // counted is kept.
    EXPECT_EQ(queue->GetBillingClock(set), clock);
    gNow = 1000;
    clock->Start();
    gNow = 6400;
    EXPECT_EQ(clock->GetElapsedSeconds(), 5400u);
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    ASSERT_TRUE(Run(q, "HOURS").IsOK());
    // The section gets its hours from the clock of the form set it runs in: 6400 - 1000 = 5400
    // seconds.
    EXPECT_EQ(Data(q, kHrs), 15000u);  // 1.5000

    gNow = 7000;
    clock->Start();  // running already: the start stays
    // Counted from the first Start: 7000 - 1000 = 6000. A restart at 7000 would give 0.
    EXPECT_EQ(clock->GetElapsedSeconds(), 6000u);
    // Replaces the time counted so far, even on a running clock. The time has not moved since, so
    // the clock reads exactly 2 hours 15 minutes.
    clock->Set(2, 15);
    EXPECT_EQ(clock->GetElapsedSeconds(), 8100u);
    clock->Stop();
    gNow = 9000;
    // Time goes on by 2000 seconds after Stop and none of it is counted.
    EXPECT_EQ(clock->GetElapsedSeconds(), 8100u);
}

TEST_F(OtherForms, MarkingTheClockUsedWritesOneIntoItsFieldMakingTheForm)
{
    zCalcBillingClock* clock = queue->GetBillingClock(set);
    zpError error(0);
    // No form Q has been added, so the clock has to create it before it can write the mark into
    // its field N.
    clock->MarkUsed(error);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    auto* q = static_cast<zccForm*>(set->FindForm(zctFormID("Q").GetChars(), 0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Data(q, kN), 1u);
}

TEST_F(OtherForms, TheClockRecordIsFormatOneBigEndianAndLoadsStopped)
{
    zCalcBillingClock* clock = queue->GetBillingClock(set);
    gNow = 100;
    clock->Start();
    // An elapsed time of 0x010203 seconds has a different value in each of its low three bytes, so
    // a wrong byte order cannot go unnoticed.
    gNow = 100 + 0x010203;
    zpError error(0);
    zosOMStream out(error, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(clock->Store(out).IsOK());  // a running clock is brought up to date first
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    unsigned char bytes[5] = {};
    for (unsigned char& b : bytes)
        *in >> b;
    // One byte for the format, then the seconds as four bytes with the highest first. The clock
    // was never stopped, so without the update in Store the time counted since Start would be
    // missing.
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 5), (std::vector<unsigned char>{1, 0, 1, 2, 3}));

    // 0x1FA4 is 8100 seconds, or 2 hours 15 minutes.
    unsigned char record[5] = {1, 0, 0, 0x1F, 0xA4};
    zosIMStream back(record, 5, zosStream::kBinary | zosStream::kInput);
    zCalcBillingClock loaded;
    uint16_t keep = 0;
    ASSERT_TRUE(loaded.Load(back, keep).IsOK());
    EXPECT_EQ(keep, 1);
    // The record holds only the elapsed time and not whether the clock was running, so a loaded
    // clock stands still until it is started.
    EXPECT_FALSE(loaded.IsRunning());
    EXPECT_EQ(loaded.GetElapsedSeconds(), 8100u);

    unsigned char wrong[5] = {2, 0, 0, 0, 1};
    zosIMStream bad(wrong, 5, zosStream::kBinary | zosStream::kInput);
    // The first byte has to be 1; any other format is refused with 523.
    EXPECT_EQ(loaded.Load(bad, keep).GetCode(), 523);
}

}  // namespace

namespace {

TEST_F(OtherForms, NotFinalMarksOfSectionsAndTheirRecord)
{
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    // A form that has no record of marks counts as final.
    EXPECT_TRUE(zCalcFormNotFinalPersist::IsFinal(q));
    ASSERT_TRUE(zCalcFormNotFinalPersist::Mark(q, 4, false).IsOK());
    EXPECT_EQ(zCalcFormNotFinalPersist::Find(q), nullptr);  // erasing on a form without marks makes none
    zCalcFormNotFinalPersist::Mark(q, 4, true);
    // Marked twice on purpose: the marks are a set and not a count, so the single erase below
    // makes the form final again.
    zCalcFormNotFinalPersist::Mark(q, 4, true);
    EXPECT_FALSE(zCalcFormNotFinalPersist::IsFinal(q));
    zCalcFormNotFinalPersist::Mark(q, 4, false);
    EXPECT_TRUE(zCalcFormNotFinalPersist::IsFinal(q));

    // Added as 7 and then 2, while the stored record has them in ascending order.
    zCalcFormNotFinalPersist::Mark(q, 7, true);
    zCalcFormNotFinalPersist::Mark(q, 2, true);
    zpError error(0);
    zosOMStream out(error, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(zCalcFormNotFinalPersist::Find(q)->Store(out).IsOK());
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    unsigned char bytes[7] = {};
    for (unsigned char& b : bytes)
        *in >> b;
    // The format byte 2, then the number of sections and each section number as two bytes, high
    // byte first: two sections, 2 and 7.
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 7), (std::vector<unsigned char>{2, 0, 2, 0, 2, 0, 7}));

    // The queue takes a section's mark off before the section runs again (SPELL is section 1).
    zCalcFormNotFinalPersist::Mark(q, 1, true);
    FormMLWorld::Set(q, kBig, 0, FormMLWorld::Number(10, 12));
    ASSERT_TRUE(Run(q, "SPELL").IsOK());
    // Only the mark of the section that ran is gone; the marks of other sections stay until those
    // run.
    EXPECT_EQ(zCalcFormNotFinalPersist::Find(q)->GetSections(), (std::set<uint16_t>{2, 7}));

    // The three records are an empty list, a wrong format byte and a list with section 9. An empty
    // list loads without error but sets keep to 0, as there is nothing worth holding on to.
    struct Case {
        std::vector<unsigned char> record;
        Error_t_t code;
        uint16_t keep;
    } cases[] = {{{2, 0, 0}, 0, 0}, {{1, 0, 0}, 523, 1}, {{2, 0, 1, 0, 9}, 0, 1}};
    for (Case& c : cases) {
        zCalcFormNotFinalPersist loaded;
        zosIMStream stream(c.record.data(), uint32_t(c.record.size()), zosStream::kBinary | zosStream::kInput);
        // Starts at 9, a value no case expects, so both 0 and 1 must have been written by Load.
        uint16_t keep = 9;
        EXPECT_EQ(loaded.Load(stream, keep).GetCode(), c.code);
        EXPECT_EQ(keep, c.keep);
    }
}

}  // namespace

namespace {

// A section that jumps to itself ends with the step budget's error, which names the form set,
// the form and the section; the queue goes on to the next run.
TEST_F(OtherForms, ASelfJumpEndsWithTheStepBudgetsError)
{
    // A low limit on steps ends the endless loop quickly. It is set for this scope, so the second
    // run below takes place under it too.
    fvtest::StepBudgetScope budget(50000);
    zccForm* q = FormMLWorld::AddForm(set, "Q", 0);
    // SPIN has no other way out, so without the budget this call would never return.
    const zpError error = Run(q, "SPIN");
    EXPECT_EQ(error.GetCode(), kpErrStepBudget);
    std::ostringstream printed;
    error.Print(printed, "\n");
    const std::string text = printed.str();
    EXPECT_NE(text.find("formset: S2026OTHR form: Q"), std::string::npos) << text;
    EXPECT_NE(text.find("SPIN"), std::string::npos) << text;
    // The failed run leaves the queue and the form usable: another section of the same form is
    // queued and runs to its end.
    EXPECT_TRUE(Run(q, "TOTAL").IsOK());
}

}  // namespace
