// The XML conversion code section and interpreter: compiled conversion code run on a form set.
#include "Src/High/SS/XMLConv/zxmlconvCodeSection.h"

#include "Src/Low/P/Primary/pDate.h"
#include "Tests/Src/High/SS/XMLConv/Support/XmlConvWorld.h"
#include "Tests/Support/StepBudget.h"

namespace {

using fvtest::FormMLWorld;
using fvtest::RunConversion;
using fvtest::XmlConvSet;

// Runs conversion code, written as assembler source, on form sets and checks the XML text, error
// code and stack depth that result. The suite loads one template per letter once, each test starts
// with a new entity, and Set(letter) adds that letter's form set with form F to it. RunConversion
// then runs the set's main section into memory and returns the outcome. The two interrupt checks
// stop a run at the first or the third time they are asked.
uint16_t Interrupt() { return 1; }

// The check takes no argument, so its count lives here. A test has to set it to 0 before the run,
// or the stop comes too early.
int gAsked = 0;
// Lets the run go on twice, then stops it.
uint16_t InterruptOnThirdAsk() { return ++gAsked >= 3 ? 1 : 0; }

// The write opcodes take a name and a value from the stack, in that order. Attributes come before
// the first child, while the start tag of E is still open.
const std::string kValues = std::string("<section>") + fvtest::kXmlConvCurrentF + R"(
          OpTypeStringLiteral "E"
          XmlStartElement
          OpTypeStringLiteral "d"
          XmlField 0 DOLL
          XmlWriteAttribute
          OpTypeStringLiteral "c"
          XmlField 0 CNT
          XmlWriteAttribute
          OpTypeStringLiteral "day"
          XmlField 0 DAY
          XmlWriteElement
          XmlEndElement
        </section>)";

// Asks for the same array twice, before and after form F is made current. The "before" element has
// no value at that point and is left out of the output.
const std::string kRows = R"(<section>
          OpTypeStringLiteral "R"
          XmlStartElement
          OpTypeStringLiteral "before"
          XmlField 0 NAME
          XmlWriteElement
          OpTypeStringLiteral "arr"
          XmlFieldArray ROWV
          XmlCount
          XmlWriteElement
)" + std::string(fvtest::kXmlConvCurrentF) + R"(
          OpTypeStringLiteral "rows"
          XmlFieldArray ROWV
          XmlCount
          XmlWriteElement
          XmlEndElement
        </section>)";

// Global 1 starts without a count and grows when element 3 is assigned. Global 0 is not growable,
// so asking for its element 2 must leave its count alone.
const std::string kGlobals = R"(<global type="Integer" count="0"/><global type="AlphanumericText" growable="1"/>
        <section>
          OpTypeIntegerLiteral 3
          XmlGlobalElem 1
          OpTypeStringLiteral "x"
          OpCodeAssign
          OpTypeIntegerLiteral 2
          XmlGlobalElem 0
          OpTypeStringLiteral "G"
          OpTypeIntegerLiteral 3
          XmlGlobalElemFixed 1
          XmlWriteElement
        </section>)";

// The set declares no procedure, so the two integers pushed first are still there after the call
// opcode.
const std::string kProcedures = R"(<section>
          OpTypeIntegerLiteral 1
          OpTypeIntegerLiteral 2
          op 107 07 00
        </section>)";

// FAIL takes one parameter, the 9, while the 5 lies below it on the caller's stack. XmlStop takes
// the text on top as the message of the run.
const std::string kFailing = R"(<section>
          OpTypeIntegerLiteral 5
          OpTypeIntegerLiteral 9
          XmlCallProcedure FAIL
        </section>
        <procedure name="FAIL" number="2">
          .param p Integer
          OpTypeStringLiteral "stop here"
          XmlStop
        </procedure>)";

// A form address given to a procedure's parameter or to a common operator: it gives no value and is
// freed (the sanitizer run shows a leak).
const std::string kAddressArgument = R"(<section>
          XmlFormStep 0, 1
          XmlFormAddress 0, 1
          XmlCallProcedure TAKE
          OpTypeStringLiteral "max"
          XmlFormStep 0, 1
          XmlFormAddress 0, 1
          OpTypeIntegerLiteral 2
          OpCodeMax
          XmlWriteElement
          OpTypeStringLiteral "after"
          OpTypeStringLiteral "x"
          XmlWriteElement
        </section>
        <procedure name="TAKE" number="3">
          .param p Integer
          XmlNop 0
        </procedure>)";

// A form address given as an array element's index: index 0, which the array refuses (900), and
// the address freed.
const std::string kAddressIndex = R"(<section>
          .array slots Integer 3
          XmlFormStep 0, 1
          XmlFormAddress 0, 1
          OpTypeLocalElemAddress slots
          OpTypeStringLiteral "after"
          OpTypeStringLiteral "x"
          XmlWriteElement
        </section>)";

// Has an opcode without output in front, so an interrupt can strike before anything is written.
const std::string kInterrupted = R"(<section>
          XmlNop 0
          OpTypeStringLiteral "R"
          OpTypeStringLiteral "x"
          XmlWriteElement
        </section>)";

// Code that never ends, in the section and in a procedure it calls.
const std::string kSpinning = R"(<section>
          XmlCallProcedure SPIN
        </section>
        <procedure name="SPIN" number="4">
          spin:
          OpCodeJump spin
        </procedure>)";

// The world comes from the base class and is shared by the suite; values live in the entity, which
// is new for each test.
class XmlConvCode : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        // B and C carry the versions 4 and 6 in their bytes block. D has no conversion code at
        // all, and E lists the form set S2026XZ in place of itself. The letters and numbers must
        // stay distinct, as they make up the identity of each set.
        StartWorld({XmlConvSet('A', 2, fvtest::NameDocument('A')),
                    XmlConvSet('B', 3, "<bytes id=\"7500\">04 00 00 00</bytes>" + fvtest::NameDocument('B')),
                    XmlConvSet('C', 4, "<bytes id=\"7500\">06 00 00 00</bytes>" + fvtest::NameDocument('C')),
                    XmlConvSet('D', 5, ""),
                    XmlConvSet('E', 6, fvtest::NameDocument('E'), "<formSet id=\"S2026XZ\"><form id=\"F\"/></formSet>"),
                    XmlConvSet('G', 7, kRows), XmlConvSet('H', 8, kValues), XmlConvSet('I', 9, kInterrupted),
                    XmlConvSet('J', 10, kGlobals), XmlConvSet('K', 11, kProcedures), XmlConvSet('L', 12, kFailing),
                    XmlConvSet('M', 13, kAddressArgument), XmlConvSet('N', 14, kAddressIndex),
                    XmlConvSet('O', 15, kSpinning)});
    }
    void SetUp() override { entity = world->NewEntity(); }
    // Adds copy 0 of form F and, if a name is given, stores it as text of kind 7 in field 1, NAME.
    // Without a name the field keeps no value.
    zccValueFormSet* Set(char letter, const char* name = nullptr)
    {
        std::string id = std::string("S2026X") + letter;
        zccValueFormSet* set = world->AddFormSet(*entity, id.c_str());
        zccValueForm* form = FormMLWorld::AddForm(set, "F", 0);
        if (name)
            FormMLWorld::Set(form, 1, 0, FormMLWorld::Text(7, name));
        return set;
    }
};

// The byte e9 is dropped, the three blanks shrink to one and the outer blanks go, which gives "Caf
// Noir". The blank after \xe9 in the literal also ends the hex escape.
TEST_F(XmlConvCode, TextValuesLoseHighCharactersAndExtraBlanks)
{
    auto run = RunConversion(Set('A', "  Caf\xe9   Noir  "));
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, "<Doc set=\"A\"><Name>Caf Noir</Name></Doc>");
}

// The engine wants exactly 5, so a newer set is refused like an older one. The empty text shows
// that the check comes before any output.
TEST_F(XmlConvCode, VersionOtherThanFiveIsSkewWithBothVersions)
{
    for (char letter : {'B', 'C'}) {
        auto run = RunConversion(Set(letter, "Pat"));
        EXPECT_EQ(run.error.GetCode(), kxmlconvErrVersionSkew);
        std::string text = fvtest::ErrorText(run.error);
        EXPECT_NE(text.find("XMLConv attribute skew!!! Update your engine or tools."), std::string::npos) << text;
        EXPECT_NE(text.find("Engine is looking for version: 5"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("Formset has version: ") + (letter == 'B' ? "4" : "6")), std::string::npos)
            << text;
        EXPECT_EQ(run.text, "");
    }
}

// D has no conversion block, so reading its version fails before there is a number to compare.
TEST_F(XmlConvCode, TemplateWithoutVersionDataKeepsTheReadError)
{
    auto run = RunConversion(Set('D'));
    // The missing attribute's own error, not the skew code; the skew text still goes with it.
    EXPECT_EQ(run.error.GetCode(), 202);
    EXPECT_EQ(run.text, "");
    EXPECT_NE(fvtest::ErrorText(run.error).find("Formset has version: (error checking formset version)"),
              std::string::npos);
}

// The code starts with form set reference 0, which the list resolves to S2026XZ, not to the set
// being run. That happens before the first element is started, so no text is written.
TEST_F(XmlConvCode, ReferenceZeroToAFormSetMissingFromTheListIs11631)
{
    auto run = RunConversion(Set('E', "Pat"));
    EXPECT_EQ(run.error.GetCode(), kxmlconvErrNotInFormSetList);
    EXPECT_EQ(run.text, "");
}

// NAME does hold "Pat" here, so its missing element comes from the missing current form and not
// from an empty field.
TEST_F(XmlConvCode, FieldsWithoutAFormAreNullAndAnUnusedTableIsAnEmptyArray)
{
    auto run = RunConversion(Set('G', "Pat"));
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // Before a form is current: no value, and no array at all (its count is -1).
    EXPECT_EQ(run.text, "<R><arr>-1</arr><rows>0</rows></R>");
}

TEST_F(XmlConvCode, WholeDollarZeroIsLeftOutIntegerZeroIsWrittenAndDaysLoseTheirYear)
{
    zccValueFormSet* set = Set('H');
    zccForm* form = dynamic_cast<zccForm*>(set->GetFormAt(0));
    // DOLL and CNT both hold 0, but the output has just c="0": a zero of kind 12 counts as no
    // value and its attribute is dropped, while a zero of kind 10 is written.
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Number(12, 0));
    FormMLWorld::Set(form, 4, 0, FormMLWorld::Number(10, 0));
    zpError error(0);
    // The arguments are month, day and year. DAY comes out as --07-04, the XML form for a day of
    // the year.
    zpDate date(error, 7, 4, 2026);
    FormMLWorld::Set(form, 5, 0, new zccValue(error, 5, date, 0));
    auto run = RunConversion(set);
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, "<E c=\"0\"><day>--07-04</day></E>");
}

TEST_F(XmlConvCode, InterruptBeforeTheFirstOpcode)
{
    auto run = RunConversion(Set('I'), &Interrupt);
    EXPECT_EQ(run.error.GetCode(), kxmlconvErrInterrupted);
    EXPECT_EQ(run.text, "");
    // A new entity lets the same set be added afresh. Without a check the run now completes, which
    // shows that the interrupt alone stopped the first one.
    entity = world->NewEntity();
    auto free = RunConversion(Set('I'));
    EXPECT_TRUE(free.error.IsOK()) << fvtest::ErrorText(free.error);
    EXPECT_EQ(free.text, "<R>x</R>");
}

TEST_F(XmlConvCode, AnInterruptStopsCodeThatOnlyJumps)
{
    // Ends the run with an error if the jump loop fails to ask the check, so the test cannot hang.
    fvtest::StepBudgetScope budget(50000);
    gAsked = 0;
    auto run = RunConversion(Set('O'), &InterruptOnThirdAsk);
    EXPECT_EQ(run.error.GetCode(), kxmlconvErrInterrupted) << fvtest::ErrorText(run.error);
    // Exactly three asks: two that let the loop go on and one that ends it, with none after that.
    EXPECT_EQ(gAsked, 3);
}

TEST_F(XmlConvCode, GlobalsOfCountZeroHaveOneElementAndGrowableOnesGrow)
{
    zxmlconvCodeSection* section = nullptr;
    auto run = RunConversion(Set('J'), nullptr, &section);
    // RunConversion hands the section over when keep is given. It is owned before the first
    // ASSERT, which may leave the test early.
    std::unique_ptr<zxmlconvCodeSection> owned(section);
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(section->GetInterpreter().GetGlobalCount(0), 1);
    // Assigning element 3 gives a count of 3, so elements are numbered from 1.
    EXPECT_EQ(section->GetInterpreter().GetGlobalCount(1), 3);
    EXPECT_EQ(run.text, "<G>x</G>");
}

TEST_F(XmlConvCode, AnUnloadableProcedureLeavesItsArgumentsAFailingOneLosesThem)
{
    auto left = RunConversion(Set('K'));
    EXPECT_TRUE(left.error.IsOK());
    // The depth is taken before the stack is reset. Both integers remain in this run, while the
    // failing procedure below leaves 0: its argument 9 is gone and so is the 5 beneath it.
    EXPECT_EQ(left.depth, 2);
    auto failed = RunConversion(Set('L'));
    EXPECT_EQ(failed.error.GetCode(), kxmlconvErrStopped);
    EXPECT_EQ(failed.depth, 0);
    EXPECT_EQ(failed.message, "stop here");
    EXPECT_NE(fvtest::ErrorText(failed.error).find("inside TD calc code named: FAIL"), std::string::npos)
        << fvtest::ErrorText(failed.error);
}

TEST_F(XmlConvCode, AFormAddressGivenToAParameterOrACommonOperatorGivesNoValueAndIsFreed)
{
    auto run = RunConversion(Set('M'));
    EXPECT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // An operand without a value does not take part in the maximum, so 2 wins. The "after" element
    // shows that the code went on past both addresses.
    EXPECT_EQ(run.text, "<max>2</max><after>x</after>");
    EXPECT_EQ(run.depth, 0);
}

TEST_F(XmlConvCode, AFormAddressGivenAsAnElementIndexIsFreed)
{
    auto run = RunConversion(Set('N'));
    // The address counts as index 0, and elements start at 1. The run stops there, so "after" is
    // not written.
    EXPECT_EQ(run.error.GetCode(), 900);
    EXPECT_EQ(run.text, "");
}

// The two refusals have separate codes: 15 for a null pointer and 526 for a value that is not
// text, here an integer of kind 10.
TEST(XmlConvText, NormalisingRefusesNullAndNonText)
{
    zpError error(0);
    zxmlconvXMLToText(error, nullptr);
    EXPECT_EQ(error.GetCode(), 15);
    zpError other(0);
    zccValue number(other, 10, 5u, 0);
    zxmlconvXMLToText(other, &number);
    EXPECT_EQ(other.GetCode(), 526);
}

}  // namespace

namespace {

// The endless procedure ends with the step budget's error, which names the form set and the procedure.
TEST_F(XmlConvCode, EndlessCodeEndsWithTheStepBudgetsError)
{
    // No interrupt check is passed this time, so the budget is what ends the loop in SPIN.
    fvtest::StepBudgetScope budget(50000);
    auto run = RunConversion(Set('O'));
    EXPECT_EQ(run.error.GetCode(), kpErrStepBudget);
    const std::string text = fvtest::ErrorText(run.error);
    EXPECT_NE(text.find(kpStepBudgetText), std::string::npos) << text;
    EXPECT_NE(text.find("formset:"), std::string::npos) << text;
    EXPECT_NE(text.find("SPIN"), std::string::npos) << text;
}

}  // namespace
