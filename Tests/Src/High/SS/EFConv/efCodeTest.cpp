// Compiled e-file programs run over a form set: records, counts, selection, cancelling and the opcodes.
#include "Src/High/SS/EFConv/efCdSctn.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/SS/EFConv/efIntrp.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"
#include "Tests/Support/StepBudget.h"

#include <fstream>
#include <iterator>

namespace {

using eftest::kCurrentW;

// A test builds the form set from program text, puts field values in, and runs it. The result
// carries the error, the written text and the counters, so both what was written before a failure
// and the failure itself can be checked.
class EFileProgram : public eftest::EFileProgramWorld {};

uint16_t CancelAtOnce() { return 1; }

// RA takes no operand; RW takes the row it is to write, pushed before each call. When RT asks,
// procedure 2 has been counted twice and the total stands at 3, since RT itself is counted only
// once it has ended. EfSumColumn takes the first and last row: 100 + 250 = 350.
const std::string kThreeRecords = std::string("<section>") + kCurrentW + R"(
      EfCallProcedure 1
      OpTypeIntegerLiteral 1
      EfCallProcedure 2
      OpTypeIntegerLiteral 2
      EfCallProcedure 2
      EfCallProcedure 3
    </section>
    <procedure name="RA" number="1" record="1">
      OpTypeStringLiteral "RA|"
      EfWriteValue
    </procedure>
    <procedure name="RW" number="2" record="1">
      .param row Integer
      OpTypeStringLiteral "RW"
      EfWriteValue
      OpTypeUserProcParam row
      EfField 1, AMT
      EfWriteValue
      OpTypeStringLiteral "|"
      EfWriteValue
      OpTypeIntegerLiteral 2
      EfCountRecordProcedure
    </procedure>
    <procedure name="RT" number="3" record="1">
      OpTypeStringLiteral "RT"
      EfWriteValue
      OpTypeIntegerLiteral 2
      OpTypeIntegerLiteral 0
      EfRecordCount
      EfWriteValue
      OpTypeStringLiteral ","
      EfWriteValue
      OpTypeIntegerLiteral 65535
      OpTypeIntegerLiteral 0
      EfRecordCount
      EfWriteValue
      OpTypeStringLiteral ","
      EfWriteValue
      OpTypeIntegerLiteral 1
      OpTypeIntegerLiteral 2
      EfSumColumn AMT
      EfWriteValue
    </procedure>)";

TEST_F(EFileProgram, RecordProceduresCountTheirRecordsAndTheTotal)
{
    Build(kThreeRecords);
    Put("AMT", "100", 1);
    Put("AMT", "250", 2);
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, "RA|RW100|RW250|RT2,3,350");
    // One more than the 3 that RT wrote, as RT is a record too.
    EXPECT_EQ(run.recordTotal, 4);
}

// The 9 is the argument of R5, which declares it and does not use it. It is on the stack whether
// or not R5 is run, so a selection that skips the call has to remove it.
const std::string kSelection = R"(<section>
      OpTypeIntegerLiteral 9
      EfCallProcedure 5
      EfCallProcedure 6
      EfCallProcedure 7
    </section>
    <procedure name="R5" number="5" record="1">
      .param p Integer
      OpTypeStringLiteral "5"
      EfWriteValue
    </procedure>
    <procedure name="R6" number="6" record="1">
      OpTypeStringLiteral "6"
      EfWriteValue
    </procedure>
    <procedure name="W2EFPOR__" number="7" record="1">
      OpTypeStringLiteral "P"
      EfWriteValue
    </procedure>)";

const std::string kRecordList = std::string(eftest::kFormSetList) +
                                R"(<efRecords id="3503"><proc number="5" name="R5"/><proc number="6" name="R6"/>
                                   <proc number="7" name="W2EFPOR__"/></efRecords>)";

TEST_F(EFileProgram, RecordSelectionLeavesOutOrKeepsTheListedProcedures)
{
    Build(kSelection, kRecordList);
    const std::vector<uint16_t> five{5};
    struct Case {
        const std::vector<uint16_t>* ids;
        uint16_t mode;
        // Mode 0 leaves out the listed procedures, mode 1 keeps them. With 5 listed, mode 0 gives
        // "6P" and mode 1 gives "5P": R6 goes, while W2EFPOR__ is written although it is not
        // listed.
        const char* text;
    } cases[] = {{nullptr, 0, "56P"}, {&five, 0, "6P"}, {&five, 1, "5P"}};
    for (const Case& c : cases) {
        auto run = Run(c.ids, c.mode);
        EXPECT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
        // A skipped procedure still takes its argument: Run checks the stack is empty.
        EXPECT_EQ(run.text, c.text) << c.mode;
    }
}

// A fatal error of e-file code, the step budget's too, gets the interpreter's common context:
// the form set, wherever in its code the run stopped.
TEST_F(EFileProgram, TheStepBudgetsErrorNamesTheFormSet)
{
    // A jump to itself never ends and writes nothing, so the step budget is the one thing that can
    // stop it.
    const std::string spin = "spin:\nOpCodeJump spin\n";
    const std::string call = "<section>\nEfCallProcedure 4\n</section><procedure name=\"SPIN\" number=\"4\">\n" +
                             spin + "</procedure>";
    // The same procedure is called with and without an entry in the record list, so that its
    // having a name or just a number makes no difference to the error.
    const std::string named = std::string(eftest::kFormSetList) +
                              R"(<efRecords id="3503"><proc number="4" name="SPIN"/></efRecords>)";
    struct Case {
        std::string code;
        std::string blocks;
        const char* where;
    } cases[] = {
        {"<section>\n" + spin + "</section>", eftest::kFormSetList, "main section"},
        {call, named, "named procedure"},
        {call, eftest::kFormSetList, "numbered procedure"},
    };
    // The budget is in force for as long as this object lives, which covers all three runs.
    fvtest::StepBudgetScope budget(1000);
    for (const Case& c : cases) {
        Build(c.code, c.blocks);
        auto run = Run();
        EXPECT_EQ(run.error.GetCode(), kpErrStepBudget) << c.where;
        const std::string text = fvtest::ErrorText(run.error);
        EXPECT_NE(text.find("Error Context:: formset: FED"), std::string::npos) << c.where << ": " << text;
        EXPECT_EQ(text.find("e-file code"), std::string::npos) << c.where << ": " << text;
        // Each case builds its own form set, so the entity of the last one is closed first.
        CloseEntity();
    }
}

TEST_F(EFileProgram, CancelAtOnceEndsTheRunAtTheFirstOpcode)
{
    Build("<section>\nOpTypeStringLiteral \"x\"\nEfWriteValue\n</section>");
    auto run = Run(nullptr, 0, CancelAtOnce);
    EXPECT_EQ(run.error.GetCode(), kefErrCancelled);
    EXPECT_EQ(run.text, "");
    // The same form set runs normally afterwards: a cancelled run leaves nothing behind that would
    // stop the next.
    auto plain = Run();
    EXPECT_TRUE(plain.error.IsOK());
    EXPECT_EQ(plain.text, "x");
}

// The callbacks are plain functions and cannot carry state of their own, so their count lives
// here. Two callbacks share it, and each run that counts must set it to 0 first.
int gCancelAsked = 0;
uint16_t CancelAtSecondAsk() { return ++gCancelAsked >= 2 ? 1 : 0; }

// The callback is asked before the first opcode and then before every hundredth:
// a second answer of 1 stops the run after exactly 100 opcodes.
TEST_F(EFileProgram, TheCancelCallbackIsAskedBeforeEveryHundredthOpcode)
{
    std::string code = "<section>\n";
    // 60 rounds of two opcodes make 120, enough to reach the second ask before opcode 101. The 100
    // opcodes run by then are 50 literals and 50 writes, hence 50 times "x".
    for (int i = 0; i < 60; ++i)
        code += "OpTypeStringLiteral \"x\"\nEfWriteValue\n";
    Build(code + "</section>");
    gCancelAsked = 0;
    auto run = Run(nullptr, 0, CancelAtSecondAsk);
    EXPECT_EQ(run.error.GetCode(), kefErrCancelled);
    EXPECT_EQ(gCancelAsked, 2);
    EXPECT_EQ(run.text, std::string(50, 'x'));
}

TEST_F(EFileProgram, CancelAtOnceStopsASectionThatOpensWithCommonOpcodes)
{
    // Two pushes stand before the first e-file opcode. The empty text shows that the run ended
    // before the write.
    Build("<section>\nOpTypeStringLiteral \"x\"\nOpTypeStringLiteral \"y\"\nEfWriteValue\n</section>");
    auto run = Run(nullptr, 0, CancelAtOnce);
    EXPECT_EQ(run.error.GetCode(), kefErrCancelled);
    EXPECT_EQ(run.text, "");
}

// Answers 0 each time, so the run goes to its end and the number of asks can be compared with the
// number of opcodes.
uint16_t CountAsks()
{
    ++gCancelAsked;
    return 0;
}

// Common opcodes and e-file ones share one count: the callback is asked before opcode 1, 101,
// 201, ... whichever kind it is, and once per hundred.
TEST_F(EFileProgram, CommonAndEFileOpcodesShareTheCancelCount)
{
    // Each jump goes to the label right behind it: one common opcode that leaves stack and text
    // alone. This gives a program any number of opcodes without other effects.
    auto jumps = [](int n) {
        std::string code;
        for (int i = 0; i < n; ++i)
            code += "OpCodeJump l" + std::to_string(i) + "\nl" + std::to_string(i) + ":\n";
        return code;
    };
    std::string writes;
    for (int i = 0; i < 50; ++i)
        writes += "OpTypeStringLiteral \"x\"\nEfWriteValue\n";
    // 250 opcodes are asked about before 1, 101 and 201: three asks. 50 literals with 50 writes
    // make 100, so one jump more is opcode 101 and brings a second ask. With 99 jumps the literal
    // is opcode 100 and the write 101, again two. Exactly 100 opcodes need only the first ask.
    struct Case {
        const char* what;
        std::string code;
        int asks;
    } cases[] = {
        {"250 common opcodes", jumps(250), 3},
        {"a common opcode after 100 e-file writes", writes + jumps(1), 2},
        {"an e-file write as opcode 101", jumps(99) + "OpTypeStringLiteral \"x\"\nEfWriteValue\n", 2},
        {"100 opcodes", writes, 1},
    };
    for (const Case& c : cases) {
        Build("<section>\n" + c.code + "</section>");
        gCancelAsked = 0;
        auto run = Run(nullptr, 0, CountAsks);
        EXPECT_TRUE(run.error.IsOK()) << c.what << ": " << fvtest::ErrorText(run.error);
        EXPECT_EQ(gCancelAsked, c.asks) << c.what;
        CloseEntity();
    }
}

TEST_F(EFileProgram, UnassignedOpcodesAndLostFormsAreDroppedAndTheRunGoesOn)
{
    // 150 belongs to no set (814); 162 with an address of a form-set entry that does not exist fails.
    Build(R"(<section>
      EfCallProcedure 65535
      op 150
      OpTypeStringLiteral "a"
      EfWriteValue
      EfFormSetIndex 4
      EfFormStep 0, 0
      EfFormAddress 1, 1
      EfFieldOf 0, NAME
      OpTypeStringLiteral "b"
      EfWriteValue
    </section>)");
    auto run = Run();
    EXPECT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // Both texts arrive, so neither the unassigned opcode nor the address that cannot be found
    // ends the run. The read through the lost address writes nothing between them.
    EXPECT_EQ(run.text, "ab");
}

TEST_F(EFileProgram, FailureOpcodeEndsTheRunWithItsText)
{
    Build(R"(<section>
      OpTypeStringLiteral "before"
      EfWriteValue
      OpTypeStringLiteral "the W-2 has no employer"
      EfFail
      OpTypeStringLiteral "after"
      EfWriteValue
    </section>)");
    auto run = Run();
    EXPECT_EQ(run.error.GetCode(), kefErrFailure);
    // EfFail takes the text on top of the stack as the reason. It goes into the failure text, not
    // into the output, which keeps what was written before it.
    EXPECT_EQ(run.failureText, "the W-2 has no employer");
    EXPECT_EQ(run.text, "before");
}

TEST_F(EFileProgram, StackFaultsEndTheRunWithACodedError)
{
    // EfDrop meets an empty stack. The run ends there with an error, and the write behind it is
    // not reached.
    Build("<section>\nEfDrop\nOpTypeStringLiteral \"x\"\nEfWriteValue\n</section>");
    auto run = Run();
    EXPECT_TRUE(run.error.IsError());
    EXPECT_EQ(run.text, "");
}

// A run keeps what it looked up about W's fields; the next run over a
// reloaded template sees the template's new limits, not the old ones.
TEST_F(EFileProgram, AReloadedTemplateIsLookedUpAfreshByTheNextRun)
{
    // NAME is read twice in one run, so that the second read can use what the first one looked up;
    // both must give the same text.
    const std::string code = std::string("<section>") + kCurrentW + "EfField 0, NAME\nEfWriteValue\n"
                             "EfField 0, NAME\nEfWriteValue\n</section>";
    auto limits = [](int width) {
        return "<strings id=\"2190\"><s>&amp;</s></strings><efileLimits id=\"2180\"><entry field=\"1\" maxLength=\"" +
               std::to_string(width) + "\" classes=\"5\" chars=\"0\" mode=\"1\"/></efileLimits>";
    };
    zpError err(0);
    // One section serves all the runs below and outlives the form sets they use. Anything it kept
    // from an earlier template would show up in a later text.
    zefCodeSection section(err, 0, zpString("host"), nullptr);
    ASSERT_TRUE(err.IsOK());
    // The lambda reads mSet when it is called, so after a new Build it converts the new form set.
    // Each call has a stream of its own.
    auto convert = [&] {
        zpError error(0);
        zefOFStream stream(error);
        section.Convert(error, mSet, 65535, &stream, nullptr, 0);
        EXPECT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
        stream.Flush();
        // The buffer is detached after the flush and from then on belongs to this function. If it
        // or its data is null, the result is an empty string.
        std::unique_ptr<zosExpandableBuffer> buffer(stream.DetachMemoryBuffer());
        return buffer && buffer->GetData()
                   ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength())
                   : std::string();
    };
    // "Pat" cut to two characters and read twice gives "PaPa", on the first run and again on the
    // second. With a limit of 1 it becomes "PP", and without limits the longer name comes through
    // whole.
    mFormBlocks = limits(2);
    Build(code);
    EXPECT_EQ(convert(), "PaPa");
    EXPECT_EQ(convert(), "PaPa");
    CloseEntity();
    mFormBlocks = limits(1);
    Build(code);
    EXPECT_EQ(convert(), "PP");
    CloseEntity();
    mFormBlocks.clear();
    Build(code);
    Put("NAME", "Pat Smith", 0);
    EXPECT_EQ(convert(), "Pat SmithPat Smith");
}

// The field reads of a run keep W's values locked; the run lets go of them
// as it ends, whether it ended well, on an error or cancelled.
TEST_F(EFileProgram, ARunLeavesTheFormsItReadUnlocked)
{
    const std::string read = std::string("<section>") + kCurrentW + "EfField 0, NAME\nEfWriteValue\n";
    // Three ways to end: the first program runs through, the second drops from an empty stack
    // after one write, and the third is cancelled before its first opcode. The text tells how far
    // each one came.
    const struct {
        std::string code;
        zefCancelCallback cancel;
        bool fails;
        const char* text;
    } cases[] = {
        {read + "EfField 0, NAME\nEfWriteValue\n</section>", nullptr, false, "PatPat"},
        {read + "EfDrop\n</section>", nullptr, true, "Pat"},
        {read + "</section>", CancelAtOnce, true, ""},
    };
    for (const auto& c : cases) {
        Build(c.code);
        // The form is fetched before the run and asked after it, so the lock is checked on the
        // very object the program read from.
        auto* form = dynamic_cast<zccFormBase*>(mSet->FindForm(zctFormID("W").GetChars(), 0));
        ASSERT_NE(form, nullptr);
        auto run = Run(nullptr, 0, c.cancel);
        EXPECT_EQ(run.error.IsError(), c.fails) << c.code;
        EXPECT_EQ(run.text, c.text) << c.code;
        zpError err(0);
        zccFormHashTable* values = form->GetHashTable(err);
        ASSERT_NE(values, nullptr);
        EXPECT_FALSE(values->IsLocked()) << c.code;
        CloseEntity();
    }
}

// Field reads push a stored number itself while the run holds its form. What the
// run leaves on its stack must be the stack's own by the end, readable after the
// form set is gone; a value read before another form was read keeps its own.
TEST_F(EFileProgram, FieldValuesLeftOnTheStackOutliveTheirForm)
{
    // A second form V of the form set, at place 1 of the list.
    const std::string second = "EfFormStep 0, 1\nEfFormAddress 0, 1\nEfSetCurrentForm\n";
    const std::string list = R"(<efFormSets id="3501"><set name="FED"><form id="W"/><form id="V"/></set></efFormSets>)";
    mExtraHomes = fvtest::FormHome(3, "V", "FED", 2, 1, R"(<fields id="1900"><field id="N" kind="10"/></fields>)",
                                   "copyType=\"1\"");
    // The leading 1 of EfField takes the row from the stack, here row 2, where the amount is put
    // below. With 0, as for NAME, no row is pushed.
    const std::string amount = std::string("<section>") + kCurrentW + "OpTypeIntegerLiteral 2\nEfField 1, AMT\n";
    // The expected stack is listed from the bottom up. In the fifth case the amount 17 and N's 5
    // are joined and written as "175", and only the second read of N stays. In the last, i runs
    // from 1 and the loop ends at 701, so 700 reads are dropped again while the first 17 stays
    // below them.
    const struct {
        std::string code;
        std::vector<std::string> left;
        const char* text;
    } cases[] = {
        {std::string("<section>") + kCurrentW + "EfField 0, NAME\n</section>", {"Pat"}, ""},
        {amount + "</section>", {"17"}, ""},
        {amount + "OpTypeIntegerLiteral 2\nEfField 1, AMT\n</section>", {"17", "17"}, ""},
        {amount + second + "EfField 0, N\n</section>", {"17", "5"}, ""},
        {amount + second + "EfField 0, N\nOpCodeConcat 2\nEfWriteValue\nEfField 0, N\n</section>", {"5"}, "175"},
        // More reads than a run keeps track of at once, the first still on the stack.
        {std::string("<section>\n.local i Integer\n") + kCurrentW +
             "OpTypeIntegerLiteral 2\nEfField 1, AMT\nOpTypeLocalVarAddress i\nOpTypeIntegerLiteral 1\nOpCodeAssign\n"
             "again:\nOpTypeIntegerLiteral 2\nEfField 1, AMT\nEfDrop\nOpCodeIndexIncrement i\n"
             "OpTypeLocalVarValue i\nOpTypeIntegerLiteral 700\nOpCodeGreaterThan\nOpCodeJumpIfFalse again\n</section>",
         {"17"}, ""},
    };
    for (const auto& c : cases) {
        Build(c.code, list);
        Put("AMT", "17", 2);
        zpError err(0);
        // V has to be in the form set before the loader puts a value into its field N.
        ASSERT_NE(mSet->CreateForm(err, zctFormID("V"), 0, 0, mTemplates->FindForm(zctFormID("V"))), nullptr)
            << fvtest::ErrorText(err);
        {
            zccValueLoader loader(mSet);
            loader.SetFieldText(err, zctFormID("V"), zctFormID("N"), zpString("5"), 0, 1, 0);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
        // The section is held by pointer because it must outlive the form set: its stack is looked
        // at after CloseEntity and before the reset.
        auto section = std::make_unique<zefCodeSection>(err, 0, zpString("host"), nullptr);
        zefOFStream stream(err);
        ASSERT_TRUE(err.IsOK());
        section->Convert(err, mSet, 65535, &stream, nullptr, 0);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err) << c.code;
        EXPECT_EQ(eftest::StreamText(stream), c.text) << c.code;
        // Closing here is the point of the test. A stack entry that still pointed into a form's
        // values would have nothing to point to from now on.
        CloseEntity();
        zcpOperandStack& stack = section->GetInterpreter().GetStack();
        // GetTop is the index of the top entry, so the number of entries is one more.
        ASSERT_EQ(size_t(stack.GetTop() + 1), c.left.size()) << c.code;
        for (size_t i = 0; i < c.left.size(); ++i) {
            const zcpOperand& x = *stack.GetEntry(int16_t(i));
            ASSERT_NE(x.GetValue(), nullptr) << c.code;
            // The entry owns its value, whether it was pushed as the form's own number or not.
            EXPECT_EQ(x.mOwns, 1) << c.code;
            zpString text;
            zpError read(0);
            x.GetValue()->GetText(read, text, 3);
            EXPECT_TRUE(read.IsOK());
            EXPECT_STREQ(text.GetText(), c.left[i].c_str()) << c.code;
        }
        section.reset();
    }
    mExtraHomes.clear();
}

// A program steps through the copies of a form in turn; the copy found comes first
// wherever the last one lay: forward, back, the same again, one that is missing, another form.
TEST_F(EFileProgram, CopiesAreFoundInAnyOrder)
{
    const std::string list = R"(<efFormSets id="3501"><set name="FED"><form id="W"/><form id="V"/></set></efFormSets>)";
    mExtraHomes = fvtest::FormHome(3, "V", "FED", 2, 1, R"(<fields id="1900"><field id="N" kind="7"/></fields>)",
                                   "copyType=\"2\"");
    std::string program = "<section>\n";
    // The first operand 1 of EfFormStep takes the copy number from the stack, the second is the
    // place of V in the list. The copies hold a, b and c, so the steps give a, b, c, c, b, nothing
    // for 4, a, nothing for 0, and c: "abccbac". The switch back to W adds "Pat".
    for (int copy : {1, 2, 3, 3, 2, 4, 1, 0, 3})
        program += "OpTypeIntegerLiteral " + std::to_string(copy) +
                   "\nEfFormStep 1, 1\nEfFormAddress 0, 1\nEfSetCurrentForm\nEfField 0, N\nEfWriteValue\n";
    program += std::string(kCurrentW) + "EfField 0, NAME\nEfWriteValue\n</section>";
    Build(program, list);
    zpError err(0);
    // Made out of order: the list keeps them by copy.
    for (uint16_t copy : {3, 1, 2}) {
        // The letter follows the copy number, 1 to a, 2 to b and 3 to c, and does not depend on
        // the order in which the copies are made.
        const char text[2] = {char('a' + copy - 1), 0};
        zccValueLoader loader(mSet);
        loader.SetFieldTextForCopy(err, zctFormID("V"), copy, zctFormID("N"), zpString(text), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    auto run = Run();
    EXPECT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, "abccbacPat");
    mExtraHomes.clear();
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits only.
struct OpcodeCase {
    const char* name;
    std::string source;
    const char* text;
};

class EFileOpcode : public eftest::EFileProgramWorld, public ::testing::WithParamInterface<OpcodeCase> {};

TEST_P(EFileOpcode, WritesWhatItsOperandsGive)
{
    const OpcodeCase& c = GetParam();
    // R is added to every program but runs only when the source calls it, as the record-count case
    // does.
    Build("<section>\n" + c.source + "</section><procedure name=\"R\" number=\"1\" record=\"1\">\n"
                                     "OpTypeStringLiteral \"R\"\nEfWriteValue\n</procedure>");
    auto run = Run();
    EXPECT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, c.text);
}

// EfIdText leaves three values whether or not it takes any, hence three writes. Its id is in
// capitals and padded to eight characters: "AB" and six blanks. Given "1" and then "2", it leaves
// "1" on top, "2" below it and the id at the bottom, so the writes give "12ID" and the padding.
// The state-flag case writes only its "-" and then drops the answer that the opcode left. The name
// control skips the apostrophe: "o'neil-smith" gives "ONEI".
INSTANTIATE_TEST_SUITE_P(
    Table, EFileOpcode,
    ::testing::Values(
        OpcodeCase{"IdTextTakesNothing", "EfIdText 0, 0, ab\nEfWriteValue\nEfWriteValue\nEfWriteValue\n", "AB      "},
        OpcodeCase{"IdTextGivesTheTwoBackReversed",
                   "OpTypeStringLiteral \"1\"\nOpTypeStringLiteral \"2\"\nEfIdText 1, 1, id\nEfWriteValue\n"
                   "EfWriteValue\nEfWriteValue\n",
                   "12ID      "},
        OpcodeCase{"RecordCountOf65535IsTheTotal",
                   "EfCallProcedure 1\nOpTypeIntegerLiteral 65535\nOpTypeIntegerLiteral 0\nEfRecordCount\n"
                   "EfWriteValue\n",
                   "R1"},
        OpcodeCase{"StateFlagOfAnUnreadableField",
                   "OpTypeStringLiteral \"NOPE\"\nOpTypeIntegerLiteral 0\nOpTypeIntegerLiteral 0\n"
                   "EfFieldHasStateFlag8\nOpTypeStringLiteral \"-\"\nEfWriteValue\nEfDrop\n",
                   "-"},
        OpcodeCase{"PickListWithoutValueLooksNothingUp",
                   "OpTypeNoValue\nEfPickListText NAME, W\nEfWriteValue\nOpTypeStringLiteral \"-\"\nEfWriteValue\n",
                   "-"},
        OpcodeCase{"AddressWithoutStepsIsTheCurrentFormSet", "EfFormAddress 0, 0\nEfCountForms\nEfWriteValue\n", "0"},
        OpcodeCase{"NameControl", "OpTypeStringLiteral \"o'neil-smith\"\nEfNameControl\nEfWriteValue\n", "ONEI"},
        OpcodeCase{"CallerAndStandalone", "EfCallerText\nEfWriteValue\nEfIsStandalone\nEfWriteValue\n", "host1"},
        OpcodeCase{"ConversionFlagUnchangedByAnArray",
                   "OpTypeIntegerLiteral 1\nEfSetConversionFlag\nEfFieldArray AMT\nEfSetConversionFlag\n"
                   "EfConversionFlag\nEfWriteValue\n",
                   "1"},
        OpcodeCase{"RowCountOfALostFormIsDropped",
                   "EfFormSetIndex 4\nEfFormStep 0, 0\nEfFormAddress 1, 1\nEfLastUsedRow 1, AMT\n"
                   "OpTypeStringLiteral \"-\"\nEfWriteValue\n",
                   "-"},
        OpcodeCase{"ConversionFlagFromAZeroValue",
                   "OpTypeIntegerLiteral 0\nEfSetConversionFlag\nEfConversionFlag\nEfWriteValue\n", "0"}),
    [](const ::testing::TestParamInfo<OpcodeCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// These programs write through the record buffer or add statements, where what is counted depends
// on the mode the program is in.
class EFileRecords : public eftest::EFileProgramWorld {};

// Three units of four characters in pages of six: three pages. The unit on
// the second page sees the total plus one.
const std::string kBuffered = R"(<section>
      EfBeginRecordBuffer 10, 6, 3, 0, 0, 0, 65535, 65535
      EfCallProcedure 2
      EfCallProcedure 2
      EfCallProcedure 2
      EfEndRecordBuffer
      EfCallProcedure 3
    </section>
    <procedure name="UNIT" number="2" record="1">
      OpTypeStringLiteral "ab"
      EfWriteValue
      OpTypeIntegerLiteral 65535
      OpTypeIntegerLiteral 1
      EfRecordCount
      EfWriteValue
      OpTypeStringLiteral "|"
      EfWriteValue
    </procedure>
    <procedure name="TOTAL" number="3" record="1">
      OpTypeStringLiteral "T"
      EfWriteValue
      OpTypeIntegerLiteral 65535
      OpTypeIntegerLiteral 0
      EfRecordCount
      EfWriteValue
      EfPageCount
      EfWriteValue
    </procedure>)";

TEST_F(EFileRecords, ARecordBufferedOverThreePagesCountsThree)
{
    Build(kBuffered);
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // A unit such as "ab0|" has four characters and two would need eight, so a page of six holds
    // one. The first two units see 0, the third sees 1. TOTAL runs after the buffer has ended: it
    // reads a total of 3, not yet counting itself, and a page count that is back at 0.
    EXPECT_EQ(run.text, "ab0|ab0|ab1|T30");
}

const std::string kStatementInfo = std::string(eftest::kFormSetList) +
                                   R"(<efVersion id="3502" version="9"/><efInfo id="3500" idForm="W" idField="NAME" lineWidth="20" longHeader="0"/>)";

const std::string kExplanation = R"(
      OpTypeStringLiteral "L1"
      OpTypeStringLiteral "why the amount is zero"
      OpTypeStringLiteral "WAGES"
      EfAddExplanation
)";

TEST_F(EFileRecords, ExplanationsAreCountedAndWrittenAfterTheRecords)
{
    Build("<section>" + kExplanation + R"(
      OpTypeIntegerLiteral 0
      EfStatementCount
      EfWriteValue
      OpTypeStringLiteral "|"
      EfWriteValue
      EfWriteStatements 0
    </section>)",
          kStatementInfo);
    Put("NAME", "12-3456789", 0);
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // The reference goes into the record where the statement is added, the count behind it.
    EXPECT_EQ(run.text.substr(0, 12), "[L1]STM 011|") << run.text;
    EXPECT_NE(run.text.find("WAGES"), std::string::npos) << run.text;
    // The value of NAME is written without its dash: "12-3456789" becomes "123456789".
    EXPECT_NE(run.text.find("123456789"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("!!!!"), std::string::npos) << run.text;
    // With records only, the reference still goes into the record, but the count behind it is 0
    // and the text ends at the bar.
    auto recordsOnly = Run(nullptr, 0, nullptr, zefOutputOption::kRecordsOnly);
    EXPECT_TRUE(recordsOnly.error.IsOK()) << fvtest::ErrorText(recordsOnly.error);
    EXPECT_EQ(recordsOnly.text, "[L1]STM 010|") << "no statement written, none counted";
}

TEST_F(EFileRecords, StatementsInRecordModeAreNotCountedAndUseTheRecordMarks)
{
    // The statements are written between the start and the end of the buffer, which is what puts
    // them in record mode. The count is asked for after the buffer has ended.
    Build("<section>\nEfBeginRecordBuffer 200, 400, 1, 0, 0, 0, 65535, 65535\n" + kExplanation + R"(
      EfWriteStatements 0
      EfEndRecordBuffer
      OpTypeStringLiteral "|"
      EfWriteValue
      OpTypeIntegerLiteral 0
      EfStatementCount
      EfWriteValue
    </section>)",
          kStatementInfo);
    Put("NAME", "123456789", 0);
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_NE(run.text.find("!!!!"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("$"), std::string::npos) << run.text;
    // The count is looked for at the very end because the length of the buffered text before it is
    // not fixed by this test.
    EXPECT_EQ(run.text.substr(run.text.size() - 2), "|0") << run.text;
}

}  // namespace

namespace {

class EFileLinked : public eftest::EFileProgramWorld {
protected:
    // The position of a form set in the entity's form-set information list.
    uint16_t IndexOf(const char* name)
    {
        zpError err(0);
        zccFormSetInfoList infos;
        mEntity->BuildFormSetInfoList(err, infos);
        for (uint16_t i = 0; i < infos.GetCount(); ++i)
            if (std::string(infos.GetAt(i)->GetName().GetText()) == name)
                return i;
        ADD_FAILURE() << name << " is not listed";
        return 65535;
    }
};

TEST_F(EFileLinked, ALinkedFormSetWritesItsRecordsIntoTheSameStreamWithItsOwnKind)
{
    Build(R"(<section>
          EfCallProcedure 1
          EfCallMainFormSet 0, 0, 0, 0, 0, 0, 0
          OpTypeIntegerLiteral 65535
          OpTypeIntegerLiteral 0
          EfRecordCount
          EfWriteValue
          OpTypeIntegerLiteral 65535
          OpTypeIntegerLiteral 1
          EfRecordCount
          EfWriteValue
        </section>
        <procedure name="F" number="1" record="1">
          OpTypeStringLiteral "F|"
          EfWriteValue
        </procedure>)",
          eftest::kFormSetList, R"(<section>
          EfCallProcedure 1
        </section>
        <procedure name="S" number="1" record="1">
          OpTypeStringLiteral "S|"
          EfWriteValue
        </procedure>)");
    const uint16_t index = IndexOf("ST");
    auto run = Run(nullptr, 0, nullptr, 0, index);
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // FED writes "F|", then the call runs ST's section, whose "S|" goes into the same text. Back
    // in FED the total reads 1 with second operand 0 and 2 with second operand 1. Run alone, FED
    // gets 1 both times.
    EXPECT_EQ(run.text, "F|S|12");
    EXPECT_EQ(run.linkedName, "ST");
    EXPECT_EQ(run.linkedIndex, index);
    EXPECT_EQ(run.linkedFlag, 0);
    // Without a linked index nothing more is run.
    auto alone = Run();
    EXPECT_EQ(alone.text, "F|11");
    EXPECT_EQ(alone.linkedName, "");
}

TEST_F(EFileLinked, CallingTheMainFormSetTakesItsOperandsAsTheFlagsSay)
{
    // The main form set calls itself once: inside the called run its conversion flag value is 0.
    // A = 1, B = 0: the two overrides and no translation pair; statement-number flag 2: none popped.
    Build(R"(<section>
          OpTypeIntegerLiteral 1
          EfSetConversionFlag
          EfConversionFlag
          OpCodeJumpIfFalse done
          OpTypeStringLiteral "keep"
          OpTypeStringLiteral "o2"
          OpTypeStringLiteral "o1"
          EfCallMainFormSet 1, 1, 0, 0, 0, 0, 2
          EfWriteValue
          done:
          OpTypeStringLiteral "|"
          EfWriteOverride1
        </section>)");
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    // The outer run has flag 1, pushes its three texts and calls. The inner run sees flag 0, jumps
    // to done and writes the override "o1" in place of its "|". The call has taken "o1" and "o2"
    // from the stack, so the outer run next writes "keep". It has no override itself, and its own
    // "|" goes out.
    EXPECT_EQ(run.text, "o1keep|");
}

TEST_F(EFileLinked, AMainFormSetCallingItselfWithoutEndIsStopped)
{
    Build(R"(<section>
          OpTypeStringLiteral "x"
          EfWriteValue
          EfCallMainFormSet 1, 0, 0, 0, 0, 0, 0
        </section>)");
    auto run = Run();
    EXPECT_EQ(run.error.GetCode(), kpErrStepBudget) << fvtest::ErrorText(run.error) << run.text;
    // Each run writes one "x" before it calls the next, so the 17 letters are the outermost run
    // and sixteen nested ones. The error has the same code as a used-up step budget, and the text
    // written so far is kept.
    EXPECT_EQ(run.text, std::string(16, 'x') + "x");
}

TEST_F(EFileLinked, SubstitutionsWaitForAnOptionThatWantsRecords)
{
    Build("<section>\nEfCallProcedure 65535\n</section>");
    zpError err(0);
    zefCodeSection section(err, 0, zpString("host"), nullptr);
    zccValue name(err, 7, "R1", 0), replacement(err, 7, "X", 0);
    ASSERT_TRUE(err.IsOK());
    // Under mode 2 both calls are accepted without an error, yet no substitution is stored. After
    // the change to mode 0 the same call adds one.
    section.SetOptionMode(err, 2);
    section.AddRecordIdSubstitution(err, &name, &replacement);
    section.AddTranslationFromValues(err, &name, &replacement);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(section.GetSubstitutions().GetCount(), 0);
    section.SetOptionMode(err, 0);
    section.AddRecordIdSubstitution(err, &name, &replacement);
    EXPECT_EQ(section.GetSubstitutions().GetCount(), 1);
}

}  // namespace

TEST_F(EFileProgram, TextsOfEveryLengthAreWrittenWhole)
{
    // Short texts go out from a stack copy, long ones the general way; both whole.
    std::string program = "<section>\n", expected;
    // The lengths go from a single character across 255 and 256 to well beyond. The empty literal
    // after each text must add nothing, and the bar shows where one text ends.
    for (size_t length : {size_t(1), size_t(254), size_t(255), size_t(256), size_t(600)}) {
        std::string text;
        // The letters run through the alphabet, so a text that was cut or shifted would not match
        // the expected one.
        for (size_t i = 0; i < length; ++i)
            text.push_back(char('a' + i % 26));
        program += "OpTypeStringLiteral \"" + text + "\"\nEfWriteValue\nOpTypeStringLiteral \"\"\nEfWriteValue\n"
                   "OpTypeStringLiteral \"|\"\nEfWriteValue\n";
        expected += text + "|";
    }
    // A number goes through the same write opcode, and comes out as its digits.
    Build(program + "OpTypeIntegerLiteral 42\nEfWriteValue\n</section>");
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, expected + "42");
}

TEST_F(EFileProgram, EachWrittenTextReachesTheFileAtOnce)
{
    // A reader of the output file sees each text as soon as it is written, before the stream closes.
    Build("<section>\nOpTypeStringLiteral \"abc\"\nEfWriteValue\nOpTypeIntegerLiteral 7\nEfWriteValue\n</section>");
    // Declared before the stream, the folder is destroyed after it, so the output file is closed
    // by the time its folder goes.
    fvtest::ScratchFolder folder("efflush");
    const std::string path = folder.dir + "out.txt";
    zpError err(0);
    zefCodeSection section(err, 0, zpString("host"), nullptr);
    zefOFStream stream(err, path.c_str());
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    section.Convert(err, mSet, 65535, &stream, nullptr, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The stream is still open at this point and, unlike in the runs into memory above, nothing
    // has asked it to flush. The text can only be in the file because the writes put it there.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "abc7");
}

namespace {

// A section kind beyond the two the interpreter knows by their type.
class DerivedEFileSection : public zefAttCodeSection {
public:
    // A bare section is enough, as nothing in it is run: only its type matters.
    DerivedEFileSection() : zefAttCodeSection(nullptr, 0, 0) {}
};

}  // namespace

// No form set is needed here, so this is a plain test without the fixture.
TEST(EFileInterpreterSection, EveryKindOfSectionIsToldApart)
{
    zpError error(0);
    zefCodeInterpreter interpreter(error, nullptr);
    ASSERT_TRUE(error.IsOK());
    zefAttCodeSection main(nullptr, 0, 0);
    zefAttUserProcedure procedure(nullptr, nullptr, nullptr, 3, 0);
    DerivedEFileSection derived;
    // The cast picks the constructor that takes a zctFormSet. This is a common section, not an
    // e-file one, so the interpreter must keep it as its code section and still give null for the
    // e-file section.
    zcpAttCodeSection plain(static_cast<zctFormSet*>(nullptr), 1, 0);
    const struct {
        zcpAttCodeSection* section;
        zefAttCodeSection* expected;
    } cases[] = {{&main, &main}, {&procedure, &procedure}, {&derived, &derived}, {&plain, nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        // One interpreter goes through all the cases in turn. The plain section follows three
        // e-file ones, so an e-file pointer left over from the case before would be caught, and a
        // null section must clear both.
        interpreter.SetCodeSection(c.section, nullptr, uint16_t(0));
        EXPECT_EQ(interpreter.GetEFileSection(), c.expected);
        EXPECT_EQ(interpreter.GetCodeSection(), c.section);
    }
}
