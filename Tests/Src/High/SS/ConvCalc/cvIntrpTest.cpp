// The conversion interpreter on code the builder assembles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/ConvCalc/cvIntrp.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"
#include "Tests/Support/StepBudget.h"

namespace {

using cvtest::Number;
using cvtest::Text;
using cvtest::TextOf;

// Counts how often the stop callback was asked. The callback has no parameters to carry state, so
// it lives here, and SetUp puts it back to 0 because it outlives a test.
int gAsked = 0;
// 0 means never stop; otherwise the ask with this number and each later one answers stop.
uint16_t gStopAt = 0;
uint16_t Stop()
{
    ++gAsked;
    return gStopAt != 0 && gAsked >= gStopAt ? 1 : 0;
}

// Runs assembled conversion code and keeps the interpreter alive, so a test can read the operands
// left on its stack. Run builds and executes in one go. A test that needs form values calls Open
// with the code, fills the forms, and then calls Go.
class ConvInterpreter : public cvtest::ConvFormSetTest {
protected:
    void SetUp() override
    {
        cvtest::ConvFormSetTest::SetUp();
        gAsked = 0;
        gStopAt = 0;
    }
    void TearDown() override
    {
        // These were built on plain pointers to the source form set and the template, so they go
        // before the base class takes its part down.
        mSection.reset();
        mInterpreter.reset();
        mCode.reset();
        cvtest::ConvFormSetTest::TearDown();
    }
    // Builds the converter with code and runs it on the source form set (no target).
    zpError Run(const std::string& code, zcvStopCallback stop = nullptr, uint32_t clientWord = 0)
    {
        mSection.reset();
        mInterpreter.reset();
        mCode.reset();
        Open(code);
        return Go(stop, clientWord);
    }
    // Runs the code built last.
    zpError Go(zcvStopCallback stop = nullptr, uint32_t clientWord = 0)
    {
        if (!mSource)
            return zpError(6);
        mSection.reset();
        mInterpreter.reset();
        mConverter.SetClientWord(clientWord);
        zpError err(0);
        mInterpreter = std::make_unique<zcvCodeInterpreter>(err);
        EXPECT_TRUE(err.IsOK());
        mSection = std::make_unique<zcvConversionCodeSection>(&mConverter, mSource.get(), nullptr, 0, 4, stop);
        mInterpreter->SetConversionCodeSection(mSection.get());
        mCode = std::make_unique<zcvAttCodeSection>(mTemplate.get(), 0, 0);
        mCode->SetGroupBase(kcvInfoAttribute);
        mCode->SetIndex(0);
        mInterpreter->SetCodeSection(mCode.get(), nullptr, stop);
        return mInterpreter->Execute();
    }
    // The top is an index, -1 for an empty stack, hence the 1 added. At counts from the bottom,
    // and Top needs at least one operand.
    int16_t Depth() { return int16_t(mInterpreter->GetStack().GetTop() + 1); }
    zcvOperand& At(int16_t i) { return *static_cast<zcvOperand*>(mInterpreter->GetStack().GetEntry(i)); }
    zcvOperand& Top() { return At(int16_t(Depth() - 1)); }

    zcvClientConvInfo mConverter;
    std::unique_ptr<zcvCodeInterpreter> mInterpreter;
    std::unique_ptr<zcvConversionCodeSection> mSection;
    std::unique_ptr<zcvAttCodeSection> mCode;
};

std::string Repeat(const std::string& line, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line + "\n";
    return out;
}

TEST_F(ConvInterpreter, TheStopCallbackIsAskedEveryHundredConversionOpcodes)
{
    // Base opcodes in between are not counted.
    std::string code = "OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpCodeAdd\n" +
                       Repeat("CvSetMark\nOpTypeIntegerLiteral 5\nOpCodeNot\n", 50) + Repeat("CvSetMark", 50);
    ASSERT_TRUE(Run(code, &Stop).IsOK());
    // The code has 50 + 50 = 100 Cv opcodes. The ask comes before the first one, and the counter
    // is back at 0 after the hundredth. With 101 opcodes, as below, the last one asks again.
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(mInterpreter->GetOpcodeCounter(), 0);
    mSection.reset();
    mInterpreter.reset();
    gAsked = 0;
    ASSERT_TRUE(Run(Repeat("CvSetMark", 101), &Stop).IsOK());
    EXPECT_EQ(gAsked, 2);
}

TEST_F(ConvInterpreter, AStopEndsTheRunWith10003)
{
    gStopAt = 2;
    // The second ask, before opcode 101, answers stop. CvGetMark is not reached, so the stack
    // stays empty.
    zpError result = Run(Repeat("CvSetMark", 150) + "CvGetMark", &Stop);
    EXPECT_EQ(result.GetCode(), 10003);
    EXPECT_EQ(gAsked, 2);
    EXPECT_EQ(Depth(), 0);
}

TEST_F(ConvInterpreter, UnknownOpcodesEndTheRunWith814)
{
    for (const char* op : {"op 134", "op 136", "op 138", "op 140", "op 151", "op 190", "op 192"}) {
        mSection.reset();
        mInterpreter.reset();
        EXPECT_EQ(Run(std::string("CvSetMark\n") + op + "\nCvSetMark").GetCode(), 814) << op;
    }
}

TEST_F(ConvInterpreter, FormPathsFromTheirLevels)
{
    // The path with 0 levels takes nothing from the stack and keeps its set 1. The other takes two
    // levels: form 3 without a copy, which gives copy 0, and form 4 with the literal 7 as its
    // copy.
    ASSERT_TRUE(Run("CvPath 0 1\nCvFormNumber 3\nCvFormNumber 4\nOpTypeIntegerLiteral 7\nCvPath 2 0").IsOK());
    ASSERT_EQ(Depth(), 2);
    zcvOperand& empty = At(0);
    EXPECT_EQ(empty.mKind, zcvOperand::kPath);
    EXPECT_EQ(empty.mPath.count, 0);
    EXPECT_EQ(empty.mPath.set, 1);
    zcvOperand& path = At(1);
    EXPECT_EQ(path.mKind, zcvOperand::kPath);
    ASSERT_EQ(path.mPath.count, 2);
    EXPECT_EQ(path.mPath.set, 0);
    EXPECT_EQ(path.mPath.entries[0].form, 3);
    EXPECT_EQ(path.mPath.entries[0].copy, 0);
    EXPECT_EQ(path.mPath.entries[1].form, 4);
    EXPECT_EQ(path.mPath.entries[1].copy, 7);
}

TEST_F(ConvInterpreter, FieldReadsTakeTheIndexOnlyWithTheFlag)
{
    // The selection pops the primary path first, so the secondary one is pushed first.
    Open("CvPath 0 1\nCvFormNumber 0\nCvPath 1 0\nCvSelectForms\n"
         "CvField 1\nOpTypeIntegerLiteral 2\nCvField 3 1\nCvField 3");
    zcvForm* form = NewForm("S1", 0);
    Put(form, 1, 0, Text("Ann"));
    Put(form, 3, 2, Text("second row"));
    ASSERT_TRUE(Go().IsOK());
    ASSERT_EQ(Depth(), 3);
    EXPECT_EQ(TextOf(At(0).GetValue()), "Ann");
    EXPECT_EQ(At(0).mSourceForm, form);
    EXPECT_EQ(At(0).mSourceField, 1);
    EXPECT_EQ(At(0).mSourceIndex, 0);
    // The flag in CvField 3 1 makes it take the literal 2 as its row. That literal is gone from
    // the stack, which leaves three operands.
    EXPECT_EQ(TextOf(At(1).GetValue()), "second row");
    EXPECT_EQ(At(1).mSourceIndex, 2);
    // Without the flag the index is 0, and the column has no value there.
    EXPECT_EQ(At(2).GetValue(), nullptr);
    EXPECT_EQ(At(2).mSourceIndex, 0);
    // The selected form stays open after the code ends, unlike the paths of a single operation in
    // the next test.
    EXPECT_EQ(mSection->GetPrimaryForm(), form);
}

TEST_F(ConvInterpreter, SumsThroughAPathNeedBothIndexes)
{
    Open("CvFormNumber 0\nCvPath 1 0\nOpTypeNoValue\nOpTypeIntegerLiteral 3\nCvSumFieldOf 4\n"
         "CvFormNumber 0\nCvPath 1 0\nOpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 3\nCvSumFieldOf 4\n"
         "CvFormNumber 0\nCvPath 1 0\nCvFormExists\nCvFormNumber 1\nCvPath 1 0\nCvFormExists\nCvPath 0 0\nCvFormExists");
    zcvForm* form = NewForm("S1", 0);
    // Rows 1 to 3 of field 4 hold 5, nothing and 7, and the empty row is passed over: 12. The
    // first sum has no value as its first index, so it gives no value at all.
    Put(form, 4, 1, Number(10, 5));
    Put(form, 4, 3, Number(10, 7));
    ASSERT_TRUE(Go().IsOK());
    ASSERT_EQ(Depth(), 5);
    EXPECT_EQ(At(0).GetValue(), nullptr);
    EXPECT_EQ(At(0).mOwns, 0);
    EXPECT_EQ(TextOf(At(1).GetValue()), "12");
    EXPECT_EQ(At(1).mSourceForm, form);
    EXPECT_EQ(At(1).mSourceField, 4);
    // Paths open only for the operation: nothing stays selected.
    EXPECT_EQ(mSection->GetPrimaryForm(), nullptr);
    // S1 exists, S2 was not made, and a path without levels names no form: 1, 0 and 0.
    EXPECT_EQ(At(2).GetBooleanPayload(), 1);
    EXPECT_EQ(At(3).GetBooleanPayload(), 0);
    EXPECT_EQ(At(4).GetBooleanPayload(), 0);
}

TEST_F(ConvInterpreter, ASumIsANewValueWithoutTheMarksOfItsFirstTerm)
{
    Open("CvFormNumber 0\nCvPath 1 0\nOpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 3\nCvSumFieldOf 4\n");
    zcvForm* form = NewForm("S1", 0);
    zpError made(0);
    // The first term carries the override flag. A sum that went on from that value would bring the
    // flag along; 5 + 7 must come out as 12 with flags 0.
    Put(form, 4, 1, zcvNewValue(made, 10, uint32_t(5), uint8_t(zccValue::kFlagOverride)));
    Put(form, 4, 3, Number(10, 7));
    ASSERT_TRUE(Go().IsOK());
    ASSERT_EQ(Depth(), 1);
    ASSERT_NE(At(0).GetValue(), nullptr);
    EXPECT_EQ(TextOf(At(0).GetValue()), "12");
    EXPECT_EQ(At(0).GetValue()->GetFlags(), 0);
}

TEST_F(ConvInterpreter, TheFilingStatusLetterComesFromTheClientWord)
{
    const char* letters[] = {"?", "T", "S", "B", "?"};
    Open("CvFilingStatusLetter");
    // Words 1, 2 and 3 give T, S and B; 0 and 4 lie outside and give a question mark. The code is
    // built once and run with each word.
    for (uint32_t word = 0; word <= 4; ++word) {
        ASSERT_TRUE(Go(nullptr, word).IsOK());
        ASSERT_EQ(Depth(), 1);
        EXPECT_EQ(Top().mKind, zcvOperand::kLetter);
        EXPECT_EQ(TextOf(Top().GetValue()), letters[word]) << word;
        mInterpreter->ResetStack();
    }
}

TEST_F(ConvInterpreter, ZeroOrNoValueDisablesTheSection)
{
    struct Case {
        const char* code;
        uint16_t enabled;
    } cases[] = {{"OpTypeIntegerLiteral 0\nCvSetEnabled", 0}, {"OpTypeNoValue\nCvSetEnabled", 0},
                 {"OpTypeIntegerLiteral 3\nCvSetEnabled", 1}, {"CvGetMark\nCvSetEnabled", 0},
                 {"CvSetMark\nCvGetMark\nCvSetEnabled", 1}};
    for (const Case& c : cases) {
        // The literal 3 comes out as 1, so the state is yes or no and not the number. A mark not
        // yet set disables; Run builds a new section, so no mark carries over from the case
        // before.
        ASSERT_TRUE(Run(c.code).IsOK()) << c.code;
        EXPECT_EQ(mSection->IsEnabled(), c.enabled) << c.code;
    }
}

TEST_F(ConvInterpreter, AddressesCarryTheirPathsAndIds)
{
    // The first address has the flag 1 and takes the literal 4 as its index; with no path given,
    // its path is empty with set 1. CvFieldAddressOf and CvColumnOf take a path from the stack, so
    // four operands remain. The id rows is matched as ROWS.
    ASSERT_TRUE(Run("OpTypeIntegerLiteral 4\nCvFieldAddress 9 1\nCvFormNumber 2\nCvPath 1 1\nCvFieldAddressOf 3\n"
                    "CvArray rows\nCvFormNumber 0\nCvPath 1 0\nCvColumnOf C1")
                    .IsOK());
    ASSERT_EQ(Depth(), 4);
    EXPECT_EQ(At(0).mField, 9);
    EXPECT_EQ(At(0).mIndex, 4);
    EXPECT_EQ(At(0).mPath.count, 0);
    EXPECT_EQ(At(0).mPath.set, 1);
    EXPECT_EQ(At(1).mField, 3);
    ASSERT_EQ(At(1).mPath.count, 1);
    EXPECT_EQ(At(1).mPath.entries[0].form, 2);
    EXPECT_EQ(At(2).mArrayGroup, 1);
    EXPECT_TRUE(At(2).mArrayID == zctFormID("ROWS"));
    EXPECT_EQ(At(3).mArrayGroup, 2);
    EXPECT_EQ(At(3).mPath.count, 1);
}

TEST_F(ConvInterpreter, ArrayQueriesAndCopiesOfTheSource)
{
    Open("CvFormNumber 0\nCvPath 1 0\nCvFirstFreeRow ROWS\nCvFormNumber 0\nCvPath 1 0\nCvUsedRowCount ROWS\n"
         "CvFormNumber 1\nCvPath 1 0\nCvHighestCopy\nCvFormNumber 7\nCvPath 1 0\nCvFirstFreeRow ROWS");
    zcvForm* form = NewForm("S1", 0);
    // Copy 4 is made first, so neither the copy made last nor the number of copies would give the
    // right answer.
    NewForm("S2", 4);
    NewForm("S2", 2);
    Put(form, 3, 1, Text("a"));
    Put(form, 3, 2, Text("b"));
    ASSERT_TRUE(Go().IsOK());
    ASSERT_EQ(Depth(), 4);
    EXPECT_EQ(TextOf(At(0).GetValue()), "3");
    EXPECT_EQ(TextOf(At(1).GetValue()), "2");
    EXPECT_EQ(TextOf(At(2).GetValue()), "4");
    // No form there: the first free row is 1.
    EXPECT_EQ(TextOf(At(3).GetValue()), "1");
}

TEST_F(ConvInterpreter, APopOfAnEmptyStackEndsTheRun)
{
    // CvSetEnabled finds nothing to pop. The test asks for an error but for no particular code.
    EXPECT_TRUE(Run("CvSetEnabled").IsError());
    EXPECT_EQ(Depth(), 0);
}

}  // namespace

namespace {

TEST_F(ConvInterpreter, ASelfJumpEndsWithTheStepBudgetsError)
{
    // The jump is no conversion opcode and no stop callback is given, so the budget has to end
    // this loop. It must be in force before Run starts.
    fvtest::StepBudgetScope budget(50000);
    zpError result = Run("spin:\nOpCodeJump spin");
    EXPECT_EQ(result.GetCode(), kpErrStepBudget);
    EXPECT_EQ(Depth(), 0);
}

}  // namespace
