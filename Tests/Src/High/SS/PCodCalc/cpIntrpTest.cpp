/*
 * Small p-code programs, written as text, are built and run through PcodeHarness, and the error
 * code, stack depth and operands left behind are compared with what the interpreter should give.
 * Where a program cannot produce the wanted state, a test puts its own operator on opcode 55 and
 * looks at or changes the run from inside. Other tests call the value conversions and evaluator
 * functions directly and compare two ways to one result. Much of the state is shared by the
 * process: the default string table, the directory of tables, the estimate switch and the step
 * budget. Tests that change it therefore restore it, and many count the table's live texts before
 * and after to find one that was leaked or freed twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Tests/Src/High/SS/PCodCalc/Support/PcodeHarness.h"
#include "Tests/Support/StepBudget.h"

namespace {

using fvtest::PcodeHarness;

// Walks the context chain of the error's exception and joins the text contexts, each followed by
// "|". Contexts of other classes are passed over, a null text counts as empty, and an error
// without an exception gives "". The bars let a test match one whole context: a search that begins
// and ends with "|" succeeds when an earlier text context stands before it and nothing else is in
// the same entry.
std::string ContextOf(const zpError& error)
{
    std::string text;
    if (const zpExceptionBase* e = error.GetException())
        for (const zpErrorContextBase* c = e->GetContexts(); c; c = c->GetNext())
            if (const auto* t = dynamic_cast<const zpCStringContext*>(c))
                text += std::string(t->GetText() ? t->GetText() : "") + "|";
    return text;
}

// Separates errors the run swallows from those that end it. Most sources finish with a literal 7
// as a probe: if the run goes on, the 7 is left and the depth is 1; if it stops, the stack is
// emptied and the depth is 0. In the 900 case the literal 1 below the index is never taken by an
// operator, so depth 0 there proves the emptying.
TEST(PcodeInterpreter, ErrorPolicy)
{
    struct Case {
        const char* source;
        Error_t_t code;
        int16_t depth;  // operands left on the stack
        // Null where no context is looked for; otherwise a piece that must occur somewhere in the
        // joined contexts.
        const char* context;
    } cases[] = {
        // No operator for 55: skipped, its error cleared, the next byte read as an opcode.
        {"op 55\nOpTypeIntegerLiteral 7\n", 0, 1, nullptr},
        // Nor for a 0 byte: the run goes on behind it.
        {"op 0\nOpTypeIntegerLiteral 7\n", 0, 1, nullptr},
        // Error 5 from an operator (a local the section does not have) does not stop the run.
        {"op 88 05 00\nOpTypeIntegerLiteral 7\n", 0, 1, nullptr},
        // 900 stops it, with the section named; the stack is emptied.
        {".array a Integer 3\nOpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 4\nOpTypeLocalElemValue a\n"
         "OpTypeIntegerLiteral 7\n",
         900, 0, "Error Context::"},
        // Popping an empty stack ends the run.
        {"OpCodeAssign\nOpTypeIntegerLiteral 7\n", 5, 0, "Error Context::"},
        // So does a text or math operation short of operands, an owned one among them.
        {"OpTypeIntegerLiteral 3\nOpCodeSubString\nOpTypeIntegerLiteral 7\n", 5, 0, "Error Context::"},
        {"OpTypeStringLiteral \"ab\"\nOpTypeStringLiteral \"\"\nOpCodeConcat 2\nOpCodePadLeft\nOpTypeIntegerLiteral 7\n", 5,
         0, "Error Context::"},
        {"OpCodeAdd\nOpTypeIntegerLiteral 7\n", 5, 0, "Error Context::"},
        // A section of no code.
        {".local x Integer\n", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A harness for each case, so no operand or error of one source can count in the next.
        PcodeHarness h;
        ASSERT_TRUE(h.Build(c.source)) << h.mMessage;
        zpError error = h.Run();
        EXPECT_EQ(error.GetCode(), c.code) << c.source;
        EXPECT_EQ(h.Depth(), c.depth) << c.source;
        if (c.context) {
            EXPECT_NE(ContextOf(error).find(c.context), std::string::npos) << ContextOf(error);
        }
    }
}

// Subtraction and division are used because they show a swapped pair: 5 then 3 must give 2, not
// -2, and 12 then 4 must give 3. An addition would pass either way, so it serves here just for the
// boolean operand.
TEST(PcodeInterpreter, ArithmeticTakesItsOperandsInPushOrder)
{
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"OpTypeIntegerLiteral 5\nOpTypeIntegerLiteral 3\nOpCodeSubtract\n", "2"},
        {"OpTypeIntegerLiteral 12\nOpTypeIntegerLiteral 4\nOpCodeDivide\n", "3"},
        // A boolean operand counts as 1 or 0.
        {"OpTypeBooleanLiteral '1'\nOpTypeIntegerLiteral 2\nOpCodeAdd\n", "3"},
    };
    for (const Case& c : cases) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build(c.source)) << h.mMessage;
        EXPECT_TRUE(h.Run().IsOK()) << c.source;
        ASSERT_EQ(h.Depth(), 1) << c.source;
        EXPECT_EQ(h.TextAt(0), c.result) << c.source;
    }
}

TEST(PcodeInterpreter, AFailedBinaryMathOperationNamesItsOperationAndOperands)
{
    // A date whose text is no date cannot be a number: the product fails.
    PcodeHarness h;
    // The run is there to fill two stack slots; the second, holding 1, is then exchanged for the
    // broken date.
    ASSERT_TRUE(h.Build("OpTypeIntegerLiteral 7\nOpTypeIntegerLiteral 1\n")) << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    ASSERT_EQ(h.Depth(), 2);
    zcpOperandStack& stack = h.mInterpreter.GetStack();
    zpError made(0);
    zccValue* date = zcpNewValue(made);
    ASSERT_NE(date, nullptr);
    date->ReplaceWithText(made, "99/99/x", 7);
    // The type is put on after the text, which leaves a value of type 4 whose text was never read
    // as a date. The evaluator is then the first to try to make a number of it.
    date->SetType(4);
    // The slot gives up its literal 1 before the date goes in. The 1 passed to SetValue makes the
    // slot the owner of the date, so the test does not delete it itself.
    stack.Drop(h.At(1));
    h.At(1).SetValue(date, 1);
    zcpRun run;
    run.stack = &stack;
    zpError error(0);
    // The operator is executed directly rather than by a run, because a run has its own error
    // policy and could clear the error or empty the stack before the test sees them. The code
    // pointer is null, so this works just for an operator that reads no bytes behind its opcode.
    h.mInterpreter.GetOperator(11)->Execute(error, run, nullptr);  // Multiply
    ASSERT_TRUE(error.IsError());
    const std::string context = ContextOf(error);
    // The operands are named in push order, each with its text and type: the 7 that was pushed
    // first is arg1. The error number is taken from the error itself, so the test does not fix
    // which code the evaluator chooses.
    EXPECT_NE(context.find("|Error " + std::to_string(error.GetCode()) +
                           " doing zcpEvaluator::OperatorMath, Operation=Multiply, arg1=\"7\"(type=10), "
                           "arg2=\"99/99/x\"(type=4)|"),
              std::string::npos)
        << context;
    // The result goes on the stack all the same, without a value.
    ASSERT_EQ(h.Depth(), 1);
    // Two operands went and one came, so code after a failed operation still finds the depth it
    // expects. What tells the failure apart is the null value.
    EXPECT_EQ(h.At(0).GetValue(), nullptr);
}

TEST(PcodeInterpreter, StackIsChecked)
{
    // Four slots for five literals: the fifth push is the one that fails, and the four operands
    // already there have to be released when the run ends.
    PcodeHarness h(4);
    ASSERT_TRUE(h.Build("OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpTypeIntegerLiteral 3\n"
                        "OpTypeIntegerLiteral 4\nOpTypeIntegerLiteral 5\n"));
    zpError error = h.Run();
    EXPECT_EQ(error.GetCode(), 5);
    EXPECT_EQ(h.Depth(), 0);  // emptied and released (ASan)
}

// The interpreter's own push and pop are those of the checked stack: error 5 past either end.
TEST(PcodeInterpreter, PushValueAndPopValueKeepToTheStack)
{
    // The storage holds the slots and the stack works on its pointers, so the storage has to live
    // as long as the stack. Two slots make the third push the first one refused.
    zcpStackStorage storage(2);
    zcpOperandStack stack(storage.mPointers.data(), 2);
    zcpOperand operand;
    // A kind other than the default to look for, so that the pop below can be seen to fill in the
    // operand it is given.
    operand.mKind = zcpOperand::kBoolean;
    zpError error(0);
    EXPECT_TRUE(zcpCodeInterpreter::PushValue(error, operand, stack));
    EXPECT_TRUE(zcpCodeInterpreter::PushValue(error, operand, stack));
    // The top is an index counted from 0, so two entries give 1. The harness's Depth, by contrast,
    // is a count.
    EXPECT_EQ(stack.GetTop(), 1);
    EXPECT_FALSE(zcpCodeInterpreter::PushValue(error, operand, stack));
    EXPECT_EQ(error.GetCode(), 5);
    // The code is reset so that the 5 found after the third pop must come from that pop and not
    // from the refused push above.
    error = 0;
    zcpOperand out;
    EXPECT_TRUE(zcpCodeInterpreter::PopValue(error, stack, out));
    EXPECT_EQ(out.mKind, zcpOperand::kBoolean);
    EXPECT_TRUE(zcpCodeInterpreter::PopValue(error, stack, out));
    EXPECT_FALSE(zcpCodeInterpreter::PopValue(error, stack, out));
    EXPECT_EQ(error.GetCode(), 5);
    stack.TakeFault();
}

TEST(PcodeInterpreter, AnAddressIsNoValueToTheOperators)
{
    // An address operand carries the index of a local where a value operand carries a pointer. For
    // b that index is not 0, so an operator that ignored the kind would not see a null and stop
    // there, but would read through it.
    PcodeHarness h;
    // The address of local 1 must not be taken for a value at address 1.
    ASSERT_TRUE(h.Build(".local a Integer\n.local b Integer\nOpTypeLocalVarAddress b\nOpCodeUpperCase\n"
                        "OpTypeLocalVarAddress b\nOpCodeJumpIfTrue end\nOpTypeIntegerLiteral 7\nend:\n"))
        << h.mMessage;
    EXPECT_TRUE(h.Run().IsOK());
    // One entry is what the upper-case step left and the other is the 7. The conditional jump took
    // its address operand and did not treat it as true: a jump to end would have skipped the 7.
    ASSERT_EQ(h.Depth(), 2);
    EXPECT_EQ(h.TextAt(1), "7");
}

// Bad code may leave a list where the blank or the assignment wants an address: the list
// is freed with the operation (the sanitizer run sees a leak otherwise).
TEST(PcodeInterpreter, AListWhereAnAddressBelongsIsFreed)
{
    // The blank finds the list on top as its address. The assignment takes the 3 as its value and
    // then finds the list where the target address belongs, so the list is reached at a different
    // point of each operation.
    for (const char* op : {"OpCodeBlank\n", "OpTypeIntegerLiteral 3\nOpCodeAssign\n"}) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build(std::string(".local a Integer\nOpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\n"
                                        "OpTypeList 2\n") + op))
            << h.mMessage;
        // The error is left unchecked on purpose of the test's scope: what counts is that the
        // operands are gone and their memory with them, whichever code the operation reports.
        h.Run();
        EXPECT_EQ(h.Depth(), 0) << op;
    }
}

// Procedures are listed in call order, F1 being the first entry, and the prefix "returns|"
// declares that a procedure gives a value back. F2 lacks it though its code ends with a return
// step, so its 5 must not reach the caller's stack.
TEST(PcodeInterpreter, UserFunctions)
{
    // F1 returns its parameter plus one; F2 says it returns nothing; F3 recurses n times.
    std::vector<std::string> functions = {
        "returns|.param p Integer\nOpTypeUserProcParam p\nOpTypeIntegerLiteral 1\nOpCodeAdd\nOpTypeUserProcReturnVal\n",
        ".param p Integer\nOpTypeUserProcParam p\nOpTypeUserProcReturnVal\n",
        "returns|.param n Integer\nOpTypeUserProcParam n\nOpTypeIntegerLiteral 1\nOpCodeGreaterThan\n"
        "OpCodeJumpIfFalse stop\nOpTypeUserProcParam n\nOpTypeIntegerLiteral 1\nOpCodeSubtract\n"
        "CodeUserFnCall F3\nOpCodeJump done\nstop:\nOpTypeIntegerLiteral 1\ndone:\nOpTypeUserProcReturnVal\n",
    };
    // Traced through: 41 goes into F1 and comes back as 42, 5 goes into F2 and nothing comes back,
    // then 9 is pushed. That leaves 42 at index 0 and 9 at index 1.
    PcodeHarness h;
    ASSERT_TRUE(h.Build("OpTypeIntegerLiteral 41\nCodeUserFnCall F1\nOpTypeIntegerLiteral 5\nCodeUserFnCall F2\n"
                        "OpTypeIntegerLiteral 9\n",
                        functions))
        << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    ASSERT_EQ(h.Depth(), 2);  // 42, then (nothing from F2) the 9 after the call
    EXPECT_EQ(h.TextAt(0), "42");
    EXPECT_EQ(h.TextAt(1), "9");

    // F3 called with n nests n calls deep, because it calls itself with n - 1 until n is no longer
    // greater than 1: F3(3) runs F3(2), which runs F3(1). So 64 and 65 stand on either side of the
    // nesting limit. The deeper one ends with error 5 and an emptied stack, while the other leaves
    // the single 1 handed up through all levels.
    for (int depth : {64, 65}) {
        PcodeHarness r;
        ASSERT_TRUE(r.Build("OpTypeIntegerLiteral " + std::to_string(depth) + "\nCodeUserFnCall F3\n", functions));
        zpError error = r.Run();
        EXPECT_EQ(error.GetCode(), depth == 64 ? 0 : 5) << depth;
        EXPECT_EQ(r.Depth(), depth == 64 ? 1 : 0);
    }
}

// A missing value, 0 and 0.00 count as false, and -1 counts as true. For the case jump the labels
// stand in reverse push order: 0 and then 7 are pushed, and the labels read seven, zero. A
// selector that matches nothing goes to the otherwise label if there is one, or else on to the
// next opcode.
TEST(PcodeInterpreter, ControlFlow)
{
    // Each source leaves 1 when the jump (or test) went the way the comment says.
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"OpTypeNoValue\nOpCodeJumpIfFalse yes\nOpTypeIntegerLiteral 0\nOpCodeJump end\nyes:\n"
         "OpTypeIntegerLiteral 1\nend:\n", "1"},
        {"OpTypeIntegerLiteral 0\nOpCodeJumpIfFalse yes\nOpTypeIntegerLiteral 0\nOpCodeJump end\nyes:\n"
         "OpTypeIntegerLiteral 1\nend:\n", "1"},
        {"OpTypeDecimalLiteral 0.00\nOpCodeJumpIfFalse yes\nOpTypeIntegerLiteral 0\nOpCodeJump end\nyes:\n"
         "OpTypeIntegerLiteral 1\nend:\n", "1"},
        {"OpTypeIntegerLiteral -1\nOpCodeJumpIfFalse no\nOpTypeIntegerLiteral 1\nOpCodeJump end\nno:\n"
         "OpTypeIntegerLiteral 0\nend:\n", "1"},
        // A blank selector matches the first case value 0.
        {"OpTypeIntegerLiteral 0\nOpTypeIntegerLiteral 7\nOpTypeNoValue\nOpCodeCase seven zero\n"
         "OpTypeIntegerLiteral 9\nOpCodeJump end\nseven:\nOpTypeIntegerLiteral 7\nOpCodeJump end\nzero:\n"
         "OpTypeIntegerLiteral 1\nend:\n", "1"},
        {"OpTypeIntegerLiteral 3\nOpCodeCaseWithOtherwise other\nOpTypeIntegerLiteral 0\nOpCodeJump end\nother:\n"
         "OpTypeIntegerLiteral 1\nend:\n", "1"},
        {"OpTypeIntegerLiteral 3\nOpCodeCase\nOpTypeIntegerLiteral 1\n", "1"},
    };
    for (const Case& c : cases) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build(c.source)) << h.mMessage;
        ASSERT_TRUE(h.Run().IsOK()) << c.source;
        // Exactly one operand means that the jumps and case steps took their conditions, selectors
        // and case values off the stack. A correct text on top would not show a leftover below it.
        ASSERT_EQ(h.Depth(), 1) << c.source;
        EXPECT_EQ(h.TextAt(0), c.result) << c.source;
    }
    // 5 in (the range 1-3, the value 5): the items pushed in reverse order of their kinds.
    PcodeHarness in;
    // The 5 lies outside the range 1 to 3, so the answer can be true just through the single
    // value. That makes the test fail if the items and their kinds are paired wrongly.
    ASSERT_TRUE(in.Build("OpTypeIntegerLiteral 5\nOpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 3\n"
                         "OpTypeIntegerLiteral 5\nOpCodeIn 1 0\n"));
    ASSERT_TRUE(in.Run().IsOK());
    ASSERT_EQ(in.Depth(), 1);
    // The result is a boolean operand with its payload in the operand itself, not a pointer to a
    // value, so it is read with GetBooleanPayload and not as a text.
    EXPECT_EQ(in.At(0).mKind, zcpOperand::kBoolean);
    EXPECT_EQ(in.At(0).GetBooleanPayload(), 1);
}

// The element index is taken from the stack and counts from 1. For a fixed array of 3 elements,
// index 3 is accepted, 4 is outside the bounds and 0 is not positive, and these two have different
// messages under the same code 900.
TEST(PcodeInterpreter, LocalsAndArrays)
{
    struct Case {
        const char* source;
        Error_t_t code;
        // A piece of the expected context, or null when the source must succeed. The double blanks
        // in the bounds message are where the names of form and section would stand; they are
        // empty in these runs, so the blanks belong to the text compared.
        const char* says;
    } checks[] = {
        {".array a Integer 3\nOpTypeIntegerLiteral 3\nOpTypeLocalElemAddress a\nOpTypeIntegerLiteral 1\n"
         "OpCodeAssign\n", 0, nullptr},
        {".array a Integer 3\nOpTypeIntegerLiteral 4\nOpTypeLocalElemAddress a\n", 900,
         "A local array with bounds (1 .. 3) in form  and in section/function  is being indexed outside of its "
         "defined range at index 4."},
        {".array a Integer 3\nOpTypeIntegerLiteral 0\nOpTypeLocalElemValue a\n", 900,
         "Local array index number has to be a positive number (got:0)"},
        {".array a Integer 3 resizable\nOpTypeIntegerLiteral 9\nOpTypeLocalElemAddress a\nOpTypeIntegerLiteral 1\n"
         "OpCodeAssign\nOpTypeLocalArray a\n", 0, nullptr},
    };
    for (const Case& c : checks) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build(c.source)) << h.mMessage;
        zpError error = h.Run();
        EXPECT_EQ(error.GetCode(), c.code) << c.source;
        if (c.says) {
            EXPECT_NE(ContextOf(error).find(c.says), std::string::npos) << ContextOf(error);
        }
    }
    PcodeHarness grown;
    // Takes the resizable array's source by its place in the table above, so a case inserted
    // before it shifts the index. Writing element 9 of an array of 3 must grow it to 9 elements,
    // which the pushed list then shows by its count.
    ASSERT_TRUE(grown.Build(checks[3].source));
    ASSERT_TRUE(grown.Run().IsOK());
    ASSERT_EQ(grown.Depth(), 1);
    EXPECT_EQ(grown.At(0).mKind, zcpOperand::kList);
    EXPECT_EQ(grown.At(0).mCount, 9u);

    struct Value {
        const char* source;
        uint8_t type;
        // The raw data word. For a type with decimals it is the number without its point: 123.45
        // in type 14 has two places and is held as 12345. For 0.000012345 in type 20, eight places
        // leave 1234.5 units, which are rounded up to 1235.
        uint32_t data;
        uint16_t kind;
    } values[] = {
        // true into a type-14 local is raw 1 (0.01).
        {".local x TwoDigitDecimal\nOpTypeLocalVarAddress x\nOpTypeBooleanLiteral 'T'\nOpCodeAssign\n"
         "OpTypeLocalVarValue x\nOpTypeList 1\n", 14, 1, zcpOperand::kList},
        // A blank Integer incremented is 1.
        {".local i Integer\nOpCodeIndexIncrement i\nOpTypeLocalVarValue i\nOpTypeList 1\n", 10, 1,
         zcpOperand::kList},
        {"OpTypeDecimalLiteral 123.45\n", 14, 12345, zcpOperand::kValue},
        // 9 places: type 20, which keeps 8.
        {"OpTypeDecimalLiteral 0.000012345\n", 20, 1235, zcpOperand::kValue},
        {"OpTypeCharLiteral 'A'\n", 10, 65, zcpOperand::kCharacter},
    };
    for (const Value& v : values) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build(v.source)) << h.mMessage;
        ASSERT_TRUE(h.Run().IsOK()) << v.source;
        ASSERT_EQ(h.Depth(), 1);
        zcpOperand& top = h.At(0);
        EXPECT_EQ(top.mKind, v.kind) << v.source;
        // The sources that read a local wrap the result in a list of one, so the value to check is
        // the list's first element; the literals lie on the stack directly.
        const zccValue* value = top.mKind == zcpOperand::kList ? top.mArray[0] : top.GetValue();
        ASSERT_NE(value, nullptr) << v.source;
        EXPECT_EQ(value->GetType(), v.type) << v.source;
        EXPECT_EQ(value->GetData(), v.data) << v.source;
    }
}

TEST(PcodeInterpreter, CharacterFlagAndSum)
{
    // A character assigned to a local reads back as a character value; an array range sum skips blanks.
    PcodeHarness h;
    // Elements 1 and 3 are set to 10 and 32 and element 2 stays blank, so the sum over 1 to 3 is
    // 42. The last range runs from 2 down to 1 and so covers no element.
    ASSERT_TRUE(h.Build(".local c Integer\n.array a Dollar 3\n"
                        "OpTypeLocalVarAddress c\nOpTypeCharLiteral 'x'\nOpCodeAssign\n"
                        "OpTypeIntegerLiteral 1\nOpTypeLocalElemAddress a\nOpTypeIntegerLiteral 10\nOpCodeAssign\n"
                        "OpTypeIntegerLiteral 3\nOpTypeLocalElemAddress a\nOpTypeIntegerLiteral 32\nOpCodeAssign\n"
                        "OpTypeLocalVarValue c\nOpCodeHasValue\n"
                        "OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 3\nOpCodeSumLocalVarRange a\n"
                        "OpTypeIntegerLiteral 2\nOpTypeIntegerLiteral 1\nOpCodeSumLocalVarRange a\n"))
        << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    ASSERT_EQ(h.Depth(), 3);
    EXPECT_EQ(h.At(0).GetBooleanPayload(), 1);
    ASSERT_NE(h.At(1).GetValue(), nullptr);
    EXPECT_EQ(h.At(1).GetValue()->GetType(), 12);
    EXPECT_EQ(h.At(1).GetValue()->GetData(), 42u);
    // An empty range gives an operand without a value, which is different from a sum of zero.
    EXPECT_EQ(h.At(2).GetValue(), nullptr);
}

}  // namespace

namespace {

// The text a value gets in a parameter of kind: the converting road, for comparison.
std::string ConvertedText(const char* text, uint8_t kind)
{
    zccValue source, target;
    zpError e(0);
    source.Set(e, 7, text, 0, zccValue::GetDefaultTableNumber());
    target.SetType(kind);
    target.SetHandle(65535, 65535);
    zcpCalcCodeOperator::ConvertValue(e, source, target, kind);
    zpString out;
    target.GetText(e, out, 3);
    EXPECT_TRUE(e.IsOK()) << text;
    return out.GetText();
}

}  // namespace

TEST(PcodeInterpreter, ATextArgumentReachesItsParameterOwnedOrBorrowed)
{
    // An owned text argument gives its text to the parameter; a borrowed one is copied and stays.
    struct Case {
        // The kind is the name the procedure's parameter is declared with, and the code is the
        // type number the returned value must carry.
        const char* kind;
        uint8_t code;
        const char* argument;
        std::string expected;
    };
    // Has to come before the cases are built: filling in the array already calls ConvertedText,
    // which sets texts in the default table.
    PcodeHarness::RegisterValueTable();
    const Case cases[] = {
        {"AlphanumericText", 7, "OpTypeStringLiteral \"ab\"\nOpTypeStringLiteral \"cd\"\nOpCodeConcat 2\n", "abcd"},
        {"AlphanumericText", 7, "OpTypeStringLiteral \"lit\"\n", "lit"},
        {"AlphanumericText", 7, "OpTypeLocalVarValue s\n", "kept"},
        {"AlphanumericText", 7, "OpTypeIntegerLiteral 42\n", "42"},
        {"AlphanumericText", 7, "OpTypeStringLiteral \"\"\n", ""},
        {"SSN", 8, "OpTypeStringLiteral \"123456789\"\n", ConvertedText("123456789", 8)},
        {"SSN", 8, "OpTypeLocalVarValue s\n", ConvertedText("kept", 8)},
    };
    zccValueStringTable& table = zccValue::GetDefaultTable();
    for (const Case& c : cases) {
        // Counted anew for each case, outside the inner block, so that the harness and the
        // operands it still holds are gone when the count is compared.
        const uint32_t live = table.GetLiveCount();
        {
            std::vector<std::string> functions = {std::string("returns|.param t ") + c.kind +
                                                  "\nOpTypeUserProcParam t\nOpTypeUserProcReturnVal\n"};
            PcodeHarness h;
            // The program sets s to "kept", passes the argument to F1, which returns its parameter
            // unchanged, and finally joins s to an empty literal. Index 0 is then the argument as
            // it arrived, and index 1 shows whether s still has its text after having been lent as
            // an argument.
            ASSERT_TRUE(h.Build(std::string(".local s AlphanumericText\nOpTypeLocalVarAddress s\n"
                                            "OpTypeStringLiteral \"kept\"\nOpCodeAssign\n") +
                                    c.argument +
                                    "CodeUserFnCall F1\nOpTypeLocalVarValue s\nOpTypeStringLiteral \"\"\n"
                                    "OpCodeConcat 2\n",
                                functions))
                << h.mMessage;
            ASSERT_TRUE(h.Run().IsOK()) << c.argument;
            ASSERT_EQ(h.Depth(), 2) << c.argument;
            EXPECT_EQ(h.TextAt(0), c.expected) << c.argument;
            // An empty text is checked by its text alone; whether a value stands behind it and of
            // what type is left open here.
            if (!c.expected.empty()) {
                ASSERT_NE(h.At(0).GetValue(), nullptr);
                EXPECT_EQ(h.At(0).GetValue()->GetType(), c.code) << c.argument;
            }
            EXPECT_EQ(h.TextAt(1), "kept") << c.argument;
        }
        // Every text made on the way is freed once.
        EXPECT_EQ(table.GetLiveCount(), live) << c.argument;
    }
}

// Compares the pushed literal with a value made by Set from an empty text, down to its flags and
// data word. The second literal shows that the special treatment of the empty one does not spill
// over to a neighbour.
TEST(PcodeInterpreter, TheEmptyLiteralIsWhatSettingAnEmptyTextGives)
{
    PcodeHarness h;
    ASSERT_TRUE(h.Build("OpTypeStringLiteral \"\"\nOpTypeStringLiteral \"x\"\n")) << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    ASSERT_EQ(h.Depth(), 2);
    zccValue expected;
    zpError e(0);
    expected.Set(e, 7, "", 0, zccValue::GetDefaultTableNumber());
    ASSERT_TRUE(e.IsOK());
    const zccValue* empty = h.At(0).GetValue();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetType(), expected.GetType());
    EXPECT_EQ(empty->GetFlags(), expected.GetFlags());
    EXPECT_EQ(empty->GetData(), expected.GetData());
    EXPECT_EQ(h.TextAt(0), "");
    EXPECT_EQ(h.TextAt(1), "x");
}

namespace {

// An operator the test gives the run (opcode 55, which the base set leaves free).
class TestOperator : public zcpCalcCodeOperator {
public:
    explicit TestOperator(std::function<void(zpError&, zcpRun&)> body) : mBody(std::move(body)) {}
    // The bytes behind the opcode are ignored, so a test program writes opcode 55 without any
    // operand bytes.
    void Execute(zpError& rError, zcpRun& run, const uint8_t*) override { mBody(rError, run); }

private:
    std::function<void(zpError&, zcpRun&)> mBody;
};

// Puts the body on opcode 55 of this harness's interpreter, which takes ownership of the operator.
// Most bodies capture locals of the test by reference, so those locals must still exist whenever
// the harness runs. It can be called before or after Build. A fatal assertion inside a body
// returns from the body alone: the run goes on, and the failure is recorded.
void GiveOperator(PcodeHarness& h, std::function<void(zpError&, zcpRun&)> body)
{
    h.mInterpreter.SetOperator(55, std::make_unique<TestOperator>(std::move(body)));
}

// Same type, flags and text (and data, for a value that is no text).
void ExpectSameValue(const zccValue& got, const zccValue& expected, const std::string& what)
{
    EXPECT_EQ(got.GetType(), expected.GetType()) << what;
    EXPECT_EQ(got.GetFlags(), expected.GetFlags()) << what;
    // For a text the data word is a handle into a table, and two equal texts may sit in different
    // places, so it is compared just for the other types. Texts are compared by their characters
    // below.
    if (!got.IsHandleType()) {
        EXPECT_EQ(got.GetData(), expected.GetData()) << what;
    }
    zpError e(0);
    zpString x, y;
    got.GetText(e, x, 3);
    expected.GetText(e, y, 3);
    EXPECT_STREQ(x.GetText(), y.GetText()) << what;
}

// No run is in progress: the literals' table is out of the directory.
bool LiteralTableRegistered()
{
    // The lookup goes by number, so a foreign table registered under the literals' number would
    // also make this true. Inside a run it is expected to be true, and false again once the
    // outermost run has ended.
    return zccValueStringTable::FindBuffer(zcpRunLiterals::GetTableNumber()) != nullptr;
}

}  // namespace

TEST(PcodeInterpreter, LiteralsAreLentDuringTheRunAndWhatIsLeftIsOwnedAfterIt)
{
    PcodeHarness::RegisterValueTable();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    const uint32_t live = table.GetLiveCount();
    {
        PcodeHarness h;
        // The literal of F1 pushed by each of three calls is one value, lent.
        std::vector<const zccValue*> seen;
        // Runs between the push of "abc" and the step that makes upper case of it, while the
        // literal itself is on top. The pointers collected are compared later and not read, since
        // after the run the test has no claim on those values.
        GiveOperator(h, [&](zpError&, zcpRun& run) {
            const zcpOperand& top = *run.stack->GetEntry(run.stack->GetTop());
            EXPECT_EQ(top.mOwns, 0);
            seen.push_back(top.GetValue());
        });
        // F1 has no return step, so each call leaves its upper-case text on the stack it shares
        // with the caller. That is why three of them are found below "left" and 7.
        ASSERT_TRUE(h.Build("OpTypeIntegerLiteral 1\nCodeUserFnCall F1\nOpTypeIntegerLiteral 1\nCodeUserFnCall F1\n"
                            "OpTypeIntegerLiteral 1\nCodeUserFnCall F1\nOpTypeStringLiteral \"left\"\n"
                            "OpTypeIntegerLiteral 7\n",
                            {".param p Integer\nOpTypeStringLiteral \"abc\"\nop 55\nOpCodeUpperCase\n"}))
            << h.mMessage;
        ASSERT_TRUE(h.Run().IsOK());
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[1], seen[2]);
        EXPECT_FALSE(LiteralTableRegistered());
        // ABC three times, "left" and 7: each its own value now.
        ASSERT_EQ(h.Depth(), 5);
        for (int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(h.TextAt(i), "ABC");
        EXPECT_EQ(h.TextAt(3), "left");
        EXPECT_EQ(h.TextAt(4), "7");
        for (int16_t i = 0; i < 5; ++i)
            EXPECT_EQ(h.At(i).mOwns, 1) << i;
        // Four texts were added: three times ABC and "left". The 7 is a number and needs no text.
        // The lent "abc" is not among them, because kept literals have a table of their own.
        EXPECT_EQ(table.GetLiveCount(), live + 4);
    }
    EXPECT_EQ(table.GetLiveCount(), live);
}

// Covers the two ways out of a run other than its normal end. Both have to take the literals'
// table out of the directory and leave no operand that still borrows from it.
TEST(PcodeInterpreter, KeptLiteralsGoWhenTheRunFailsOrThrows)
{
    PcodeHarness::RegisterValueTable();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    const uint32_t live = table.GetLiveCount();
    {
        // 900 ends the run; the stack is emptied.
        PcodeHarness h;
        // The literal "abc" is still on the stack, lent, when index 4 breaks the bounds of the
        // array. Emptying the stack must not free it as if the operand owned it.
        ASSERT_TRUE(h.Build(".array a Integer 3\nOpTypeStringLiteral \"abc\"\nOpTypeIntegerLiteral 4\n"
                            "OpTypeLocalElemValue a\n"))
            << h.mMessage;
        EXPECT_EQ(h.Run().GetCode(), 900);
        EXPECT_EQ(h.Depth(), 0);
        EXPECT_FALSE(LiteralTableRegistered());
    }
    EXPECT_EQ(table.GetLiveCount(), live);
    {
        // An exception leaves the stack as it was: the literal on it is a copy of its own.
        PcodeHarness h;
        GiveOperator(h, [](zpError&, zcpRun&) { throw std::runtime_error("stop"); });
        ASSERT_TRUE(h.Build("OpTypeIntegerLiteral 1\nCodeUserFnCall F1\n",
                            {".param p Integer\nOpTypeStringLiteral \"abc\"\nop 55\n"}))
            << h.mMessage;
        EXPECT_THROW(h.Run(), std::runtime_error);
        EXPECT_FALSE(LiteralTableRegistered());
        // The depth is checked as at least 1 and the literal looked for on top, because the test
        // does not say what else the interrupted call left below it.
        ASSERT_GE(h.Depth(), 1);
        EXPECT_EQ(h.At(int16_t(h.Depth() - 1)).mOwns, 1);
        EXPECT_EQ(h.TextAt(int16_t(h.Depth() - 1)), "abc");
    }
    EXPECT_EQ(table.GetLiveCount(), live);
}

// A literal may not be recognised by its place in the code alone. Opcode 55 rewrites the bytes of
// both procedures between two pairs of calls, and the second pair must give the new values
// although the addresses are the same.
TEST(PcodeInterpreter, CodeChangedInPlaceGetsItsOwnLiterals)
{
    // F1 and F2 run from the same bytes each call; between the calls the bytes change.
    PcodeHarness h;
    ASSERT_TRUE(h.Build("CodeUserFnCall F1\nCodeUserFnCall F2\nop 55\nCodeUserFnCall F1\nCodeUserFnCall F2\n",
                        {"returns|OpTypeStringLiteral \"abc\"\nOpTypeUserProcReturnVal\n",
                         "returns|OpTypeIntegerLiteral 1234\nOpTypeUserProcReturnVal\n"}))
        << h.mMessage;
    GiveOperator(h, [&](zpError&, zcpRun&) {
        // A reference to the harness's own bytes, so the change reaches the code that the next
        // call of F1 executes.
        std::vector<uint8_t>& text = h.mFunctions[0];
        // The search range ends one short of the array's end to leave out the closing zero of the
        // C string, so the match does not depend on what follows the text in the code.
        auto at = std::search(text.begin(), text.end(), std::begin("abc"), std::end("abc") - 1);
        ASSERT_NE(at, text.end());
        std::copy_n("xyz", 3, at);
        std::vector<uint8_t>& number = h.mFunctions[1];
        // The number is stored with its lowest byte first: 0x04D2 is 1234. Raising the first byte
        // to 0xD3 gives 0x04D3, which is 1235.
        const uint8_t was[] = {0xD2, 0x04, 0, 0};  // 1234
        auto n = std::search(number.begin(), number.end(), std::begin(was), std::end(was));
        ASSERT_NE(n, number.end());
        *n = 0xD3;
    });
    const std::vector<std::vector<uint8_t>> original = h.mFunctions;
    // The second run finds what the first kept for both texts at one place.
    for (int round = 0; round < 2; ++round) {
        // The operator has changed the bytes by the end of a round, so they are put back first;
        // otherwise the next round would not find "abc" or 1234 to replace.
        h.mFunctions = original;
        ASSERT_TRUE(h.Run().IsOK());
        ASSERT_EQ(h.Depth(), 4);
        EXPECT_EQ(h.TextAt(0), "abc") << round;
        EXPECT_EQ(h.TextAt(1), "1234") << round;
        EXPECT_EQ(h.TextAt(2), "xyz") << round;
        EXPECT_EQ(h.TextAt(3), "1235") << round;
    }
}

// Runs one program three times and requires the same two literal values to be lent in each run.
// After the second run the default table is emptied completely, which must not touch the kept
// ones.
TEST(PcodeInterpreter, LiteralsAreKeptFromRunToRunWhateverTheDefaultTableGoesThrough)
{
    PcodeHarness::RegisterValueTable();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    uint32_t live = table.GetLiveCount();
    {
        PcodeHarness h;
        std::vector<const zccValue*> seen;
        GiveOperator(h, [&](zpError&, zcpRun& run) {
            const zcpOperand& top = *run.stack->GetEntry(run.stack->GetTop());
            EXPECT_EQ(top.mOwns, 0);
            // Checked in every round because a kept text has to go on counting as true, not just
            // at its first push.
            EXPECT_TRUE(top.IsTrue());
            EXPECT_TRUE(LiteralTableRegistered());
            seen.push_back(top.GetValue());
        });
        ASSERT_TRUE(h.Build("OpTypeStringLiteral \"again\"\nop 55\nOpTypeIntegerLiteral 41\nop 55\n")) << h.mMessage;
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(h.Run().IsOK());
            EXPECT_FALSE(LiteralTableRegistered());
            ASSERT_EQ(h.Depth(), 2);
            EXPECT_EQ(h.TextAt(0), "again");
            EXPECT_EQ(h.TextAt(1), "41");
            EXPECT_EQ(h.At(0).mOwns, 1);
            EXPECT_EQ(h.At(1).mOwns, 1);
            // Nothing of the literals is in the default table, so a caller may empty it.
            h.Clear();
            EXPECT_EQ(table.GetLiveCount(), live);
            if (round == 1) {
                // Possible at this point because the harness was cleared just before and holds no
                // text in the table any more. The expected count starts again from 0, since texts
                // that were there before the test are gone as well.
                table.Clear();
                live = 0;
            }
        }
        ASSERT_EQ(seen.size(), 6u);
        // Each run adds two entries, first the text and then the number, so the entries at even
        // places must equal the first one and those at odd places the second.
        for (size_t i = 2; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], seen[i % 2]) << i;
    }
    EXPECT_EQ(table.GetLiveCount(), live);
}

TEST(PcodeInterpreter, ADirectoryClearedUnderARunLeavesItsLiteralsReadable)
{
    PcodeHarness h;
    // Takes the tables out of the directory in the middle of a run, the literals' own table among
    // them. The default table is put back at once because the texts left at the end of the run are
    // copied into it.
    GiveOperator(h, [&](zpError&, zcpRun&) {
        zpError e(0);
        zccValueStringTable::ClearBuffers(e, zccValueStringTable::kNoNumber);
        PcodeHarness::RegisterValueTable();
        zccValue::RegisterDefaultTable(e);
        EXPECT_TRUE(e.IsOK());
    });
    ASSERT_TRUE(h.Build("OpTypeStringLiteral \"abc\"\nop 55\nOpTypeStringLiteral \"abc\"\nOpTypeStringLiteral \"def\"\n"))
        << h.mMessage;
    // The second round shows that the next run can register its literals again after the directory
    // was cleared under the first.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(h.Run().IsOK());
        EXPECT_FALSE(LiteralTableRegistered());
        ASSERT_EQ(h.Depth(), 3);
        EXPECT_EQ(h.TextAt(0), "abc") << round;
        EXPECT_EQ(h.TextAt(1), "abc") << round;
        EXPECT_EQ(h.TextAt(2), "def") << round;
    }
}

TEST(PcodeInterpreter, ATableUnderTheLiteralsNumberIsLeftAlone)
{
    PcodeHarness::RegisterValueTable();
    // A table of the test's own that occupies the number before a run can claim it. The run then
    // cannot lend its literals and has to make an owned value for each push.
    zccValueStringTable foreign;
    zpError e(0);
    ASSERT_EQ(zccValueStringTable::RegisterBuffer(e, &foreign, zcpRunLiterals::GetTableNumber()),
              zcpRunLiterals::GetTableNumber());
    const uint16_t slot = foreign.AddString(e, "theirs");
    ASSERT_TRUE(e.IsOK());
    {
        PcodeHarness h;
        uint16_t owns = 0;
        GiveOperator(h, [&](zpError&, zcpRun& run) { owns = run.stack->GetEntry(run.stack->GetTop())->mOwns; });
        ASSERT_TRUE(h.Build("OpTypeStringLiteral \"own\"\nop 55\nOpTypeIntegerLiteral 5\n")) << h.mMessage;
        ASSERT_TRUE(h.Run().IsOK());
        EXPECT_EQ(owns, 1);  // made for the push, as without kept literals
        ASSERT_EQ(h.Depth(), 2);
        EXPECT_EQ(h.TextAt(0), "own");
        EXPECT_EQ(h.TextAt(1), "5");
    }
    EXPECT_EQ(zccValueStringTable::FindBuffer(zcpRunLiterals::GetTableNumber()), &foreign);
    // Still just the one text added above: the run put nothing into the foreign table. The text is
    // then read through its old slot to show that it was not replaced either.
    EXPECT_EQ(foreign.GetLiveCount(), 1u);
    zpString text;
    foreign.CopyText(e, slot, text);
    EXPECT_STREQ(text.GetText(), "theirs");
    // Gives the number back while the table still exists. As long as another table holds it no
    // literal can be lent, and the tests after this one count on lending.
    zccValueStringTable::RemoveBuffer(zcpRunLiterals::GetTableNumber());
}

TEST(PcodeInterpreter, AThreadsLiteralsGoWithIt)
{
    PcodeHarness::RegisterValueTable();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    const uint32_t live = table.GetLiveCount();
    std::string got;
    std::thread other([&] {
        PcodeHarness h;
        // A failure leaves the text empty, and the comparison after the join reports it.
        if (!h.Build("OpTypeStringLiteral \"there\"\nOpTypeIntegerLiteral 3\n") || !h.Run().IsOK() || h.Depth() != 2)
            return;
        // The texts are copied out while the harness still lives; the harness and its stack end
        // with the thread's function, before the live count is compared.
        got = h.TextAt(0) + h.TextAt(1);
        EXPECT_GT(zcpRunLiterals::GetKeptCount(), 0u);
    });
    other.join();
    EXPECT_EQ(got, "there3");
    EXPECT_FALSE(LiteralTableRegistered());
    EXPECT_EQ(table.GetLiveCount(), live);
    // This thread's runs take the number over.
    PcodeHarness h;
    // Starts with the value that would fail, so the test also notices when the operator never ran.
    uint16_t owns = 1;
    GiveOperator(h, [&](zpError&, zcpRun& run) { owns = run.stack->GetEntry(run.stack->GetTop())->mOwns; });
    ASSERT_TRUE(h.Build("OpTypeStringLiteral \"here\"\nop 55\n")) << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    EXPECT_EQ(owns, 0);
    EXPECT_EQ(h.TextAt(0), "here");
}

// Compares a lent literal with a value made by Set from the same characters, first during the run
// and then in the owned copy left after it. Control characters and the empty text are included.
TEST(PcodeInterpreter, ALentTextLiteralIsWhatSettingItsTextMakes)
{
    // The source as the template gives it, and the bytes the code holds.
    const struct {
        // Escapes are resolved twice: the C++ text "a\\tb" gives the program a backslash and a t,
        // and the program's literal turns these into one tab. The second column holds the bytes
        // that must come out.
        const char* source;
        const char* text;
    } cases[] = {
        {"", ""},       {"abc", "abc"}, {" x ", " x "}, {"a\\tb", "a\tb"}, {"&#13;\\n", "\r\n"},
        {"\\n", "\n"},  {"&#13;", "\r"}, {"tail~e", "tail~e"},
    };
    PcodeHarness::RegisterValueTable();
    for (const auto& c : cases) {
        auto expected = std::make_unique<zccValue>();
        zpError e(0);
        expected->Set(e, zccValue::kText, c.text, 0, zccValue::GetDefaultTableNumber());
        ASSERT_TRUE(e.IsOK()) << c.source;
        // A borrowing operand around the expected value, so that IsTrue can be compared as well as
        // the value's fields.
        zcpOperand reference;
        reference.SetValue(expected.get(), 0);
        PcodeHarness h;
        GiveOperator(h, [&](zpError&, zcpRun& run) {
            const zcpOperand& top = *run.stack->GetEntry(run.stack->GetTop());
            EXPECT_EQ(top.mOwns, 0) << c.source;
            ASSERT_NE(top.GetValue(), nullptr);
            ExpectSameValue(*top.GetValue(), *expected, c.source);
            // The handles themselves may differ, so the check is that both values have a text or
            // both carry the marker for none.
            EXPECT_EQ(top.GetValue()->GetData() == zccValue::kNoText, expected->GetData() == zccValue::kNoText)
                << c.source;
            EXPECT_EQ(top.IsTrue(), reference.IsTrue()) << c.source;
        });
        ASSERT_TRUE(h.Build(std::string("OpTypeStringLiteral \"") + c.source + "\"\nop 55\n")) << h.mMessage;
        // The first round makes the literal and the second can use the one kept, so both ways are
        // compared with the same expected value.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(h.Run().IsOK()) << c.source;
            ASSERT_EQ(h.Depth(), 1);
            EXPECT_EQ(h.At(0).mOwns, 1) << c.source;
            ExpectSameValue(*h.At(0).GetValue(), *expected, c.source);
            // Has an effect when the expected value has no text: then the copy must carry the
            // marker too. For other texts the data is compared with itself, because the handle of
            // a copy cannot be foretold.
            EXPECT_EQ(h.At(0).GetValue()->GetData(), expected->GetData() == zccValue::kNoText
                                                          ? zccValue::kNoText
                                                          : h.At(0).GetValue()->GetData())
                << c.source;
        }
    }
}

// Adds up the numbers 1 to many, each a literal of its own, which makes more distinct literals
// than may be kept. The result must still be right, and the count of kept literals must be 0 after
// the run rather than stay at the limit.
TEST(PcodeInterpreter, MoreLiteralsThanAreKeptAreDroppedAtTheEnd)
{
    std::string source = "OpTypeIntegerLiteral 0\n";
    const size_t many = zcpRunLiterals::GetMaxKept() + 100;
    for (size_t i = 1; i <= many; ++i)
        source += "OpTypeIntegerLiteral " + std::to_string(i) + "\nOpCodeAdd\n";
    PcodeHarness h;
    ASSERT_TRUE(h.Build(source)) << h.mMessage;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(h.Run().IsOK());
        ASSERT_EQ(h.Depth(), 1);
        // The sum of 1 to n is n * (n + 1) / 2, so a single wrong or mixed-up literal changes the
        // result.
        EXPECT_EQ(h.TextAt(0), std::to_string(many * (many + 1) / 2));
        EXPECT_EQ(zcpRunLiterals::GetKeptCount(), 0u);
    }
    // Made again after the drop: a text's handle is never the word 0, which reads as false.
    PcodeHarness t;
    bool isTrue = false;
    GiveOperator(t, [&](zpError&, zcpRun& run) {
        const zcpOperand& top = *run.stack->GetEntry(run.stack->GetTop());
        isTrue = top.mOwns == 0 && top.IsTrue() && top.GetValue()->GetData() != 0;
    });
    ASSERT_TRUE(t.Build("OpTypeStringLiteral \"first\"\nop 55\n")) << t.mMessage;
    ASSERT_TRUE(t.Run().IsOK());
    EXPECT_TRUE(isTrue);
    EXPECT_EQ(t.TextAt(0), "first");
}

TEST(PcodeInterpreter, ANestedRunLeavesItsInterpreterNothingLent)
{
    // A second interpreter run from inside the first ends (and goes) while the first runs on.
    PcodeHarness outer;
    std::string inner;
    uint16_t innerOwns = 0;
    // The inner harness and its interpreter are destroyed when this body returns, with the outer
    // run still to push another literal. What is needed later is copied into the outer locals
    // before that.
    GiveOperator(outer, [&](zpError&, zcpRun&) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build("OpTypeStringLiteral \"inner\"\n")) << h.mMessage;
        ASSERT_TRUE(h.Run().IsOK());
        ASSERT_EQ(h.Depth(), 1);
        innerOwns = h.At(0).mOwns;
        inner = h.TextAt(0);
        EXPECT_GT(zcpRunLiterals::GetKeptCount(), 0u);  // the outer run's literal stays
    });
    ASSERT_TRUE(outer.Build("OpTypeStringLiteral \"outer\"\nop 55\nOpTypeStringLiteral \"outer\"\n")) << outer.mMessage;
    ASSERT_TRUE(outer.Run().IsOK());
    EXPECT_EQ(inner, "inner");
    // The operand left by the inner run was already its own at that run's end, although the outer
    // run was still in progress and the kept literals had not gone.
    EXPECT_EQ(innerOwns, 1);
    ASSERT_EQ(outer.Depth(), 2);
    EXPECT_EQ(outer.TextAt(0), "outer");
    EXPECT_EQ(outer.TextAt(1), "outer");
}

// The literal "a" is lent before the inner run and joined to "b" after it, so it has to survive
// all that the second interpreter does with the shared literals. The inner program joins "deep"
// and "in" in the same way across a procedure's return.
TEST(PcodeInterpreter, ARunOfAnotherInterpreterInsideAProcedureKeepsEachRunsLiterals)
{
    // The outer run's procedure starts a second interpreter, whose own procedure lends its literal;
    // both procedures' literals read right to the end, and nothing is left after: the literals' table is out of the directory.
    PcodeHarness::RegisterValueTable();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    const uint32_t live = table.GetLiveCount();
    {
        PcodeHarness outer;
        std::string inner;
        GiveOperator(outer, [&](zpError&, zcpRun&) {
            PcodeHarness h;
            ASSERT_TRUE(h.Build("CodeUserFnCall F1\nOpTypeStringLiteral \"in\"\nOpCodeConcat 2\n",
                                {"returns|OpTypeStringLiteral \"deep\"\nOpTypeUserProcReturnVal\n"}))
                << h.mMessage;
            ASSERT_TRUE(h.Run().IsOK());
            ASSERT_EQ(h.Depth(), 1);
            inner = h.TextAt(0);
        });
        ASSERT_TRUE(outer.Build("CodeUserFnCall F1\nOpTypeStringLiteral \"end\"\n",
                                {"returns|OpTypeStringLiteral \"a\"\nop 55\nOpTypeStringLiteral \"b\"\n"
                                 "OpCodeConcat 2\nOpTypeUserProcReturnVal\n"}))
            << outer.mMessage;
        ASSERT_TRUE(outer.Run().IsOK());
        EXPECT_EQ(inner, "deepin");
        ASSERT_EQ(outer.Depth(), 2);
        EXPECT_EQ(outer.TextAt(0), "ab");
        EXPECT_EQ(outer.TextAt(1), "end");
        EXPECT_FALSE(LiteralTableRegistered());
    }
    EXPECT_EQ(table.GetLiveCount(), live);
}

// Each kind of value is joined to the empty literal by a program, once lent and once owned, and
// compared with what Concatenate makes of the same parts. Flags, a tab, a byte beyond ASCII, other
// types, an empty text and a missing value are the cases in which a shortcut for the empty part
// could differ from the full join.
TEST(PcodeInterpreter, ATextJoinedToNothingIsWhatTheJoinMakes)
{
    // A value joined to the empty literal, owned or lent, against the join itself.
    PcodeHarness::RegisterValueTable();
    auto text = [](const char* t, uint8_t type = 7, uint8_t flags = 0) {
        auto v = std::make_unique<zccValue>();
        zpError e(0);
        v->Set(e, type, t, flags, zccValue::GetDefaultTableNumber());
        EXPECT_TRUE(e.IsOK()) << t;
        return v;
    };
    std::vector<std::unique_ptr<zccValue>> sources;
    sources.push_back(text("Ann Lee"));
    sources.push_back(text("Ann Lee", 7, 16));
    sources.push_back(text("tab\there"));
    sources.push_back(text("caf\xe9"));
    sources.push_back(text("123456789", 8));
    sources.push_back(text("12.50", 11));
    sources.push_back(text(""));
    sources.push_back(nullptr);
    zccValueStringTable& table = zccValue::GetDefaultTable();
    for (const auto& source : sources)
        for (bool owned : {false, true}) {
            const std::string what = std::string(source ? "value" : "none") + (owned ? " owned" : " lent") +
                                     " type " + std::to_string(source ? source->GetType() : 0);
            const uint32_t live = table.GetLiveCount();
            {
                zpError e(0);
                // Built by hand as a text without characters, to stand for the empty literal in
                // the direct call.
                zccValue empty;
                empty.SetType(7);
                empty.SetRawData(zccValue::kNoText);
                const zccValue* parts[] = {source.get(), &empty};
                std::unique_ptr<zccValue> expected(zcpEvaluator::Concatenate(e, parts, 2));
                PcodeHarness h;
                GiveOperator(h, [&](zpError& rError, zcpRun& run) {
                    zcpOperand x;
                    // An owned operand gets a copy it may consume, since the source itself is used
                    // again in the next pass and belongs to the list. With no source both passes
                    // push the same empty operand.
                    x.SetValue(owned && source ? new zccValue(*source) : source.get(), owned && source ? 1 : 0);
                    run.stack->Push(rError, x);
                });
                ASSERT_TRUE(h.Build("op 55\nOpTypeStringLiteral \"\"\nOpCodeConcat 2\n")) << h.mMessage;
                ASSERT_TRUE(h.Run().IsOK()) << what;
                ASSERT_EQ(h.Depth(), 1) << what;
                const zccValue* got = h.At(0).GetValue();
                ASSERT_EQ(bool(got), bool(expected)) << what;
                // Even when nothing is added, the result must be a value of its own. Handing the
                // lent source through would leave the stack owning something the list deletes too.
                EXPECT_NE(got, source.get()) << what;
                EXPECT_EQ(h.At(0).mOwns, 1) << what;
                ExpectSameValue(*got, *expected, what);
            }
            EXPECT_EQ(table.GetLiveCount(), live) << what;
        }
}

// In the second assignment the value is borrowed from the very local that is the target. Freeing
// the old text before the new one was taken would lose it, and the final read would not give
// "kept".
TEST(PcodeInterpreter, ATextAssignedToItselfKeepsIt)
{
    PcodeHarness h;
    ASSERT_TRUE(h.Build(".local s AlphanumericText\nOpTypeLocalVarAddress s\nOpTypeStringLiteral \"kept\"\n"
                        "OpCodeAssign\nOpTypeLocalVarAddress s\nOpTypeLocalVarValue s\nOpCodeAssign\n"
                        "OpTypeLocalVarValue s\nOpTypeStringLiteral \"\"\nOpCodeConcat 2\n"))
        << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    ASSERT_EQ(h.Depth(), 1);
    EXPECT_EQ(h.TextAt(0), "kept");
}

// Text operations may reuse the value of an owned first operand for the result. Each is therefore
// run once through the interpreter on owned operands and once directly on values that stay
// untouched, with estimate propagation off and on.
TEST(PcodeInterpreter, ATextOperationOnAnOwnedOperandGivesWhatItGivesOnACopy)
{
    // The first operand owned (its value takes the result) against the operation on its own.
    PcodeHarness::RegisterValueTable();
    const struct {
        // The opcode is what the program runs, the code is the number OperatorString knows the
        // same operation by, and the arity is how many operands have to be pushed. Opcode 24, for
        // example, is operation 5 with three operands.
        uint8_t opcode;
        uint16_t code;
        int arity;
    } operations[] = {{23, 1, 1},  {36, 2, 2},  {25, 3, 1},  {37, 4, 1},  {24, 5, 3},  {61, 6, 1},  {62, 7, 1}, {63, 8, 2},
                      {64, 9, 3},  {65, 10, 2}, {66, 11, 2}, {67, 12, 2}, {59, 13, 3}, {60, 14, 3}, {76, 15, 2}};
    auto text = [](const char* t, uint8_t flags = 0) {
        auto v = std::make_unique<zccValue>();
        zpError e(0);
        v->Set(e, 7, t, flags, zccValue::GetDefaultTableNumber());
        return v;
    };
    auto number = [](int32_t n) {
        auto v = std::make_unique<zccValue>();
        v->SetType(10);
        v->SetRawData(uint32_t(n));
        return v;
    };
    // The switch belongs to the process and not to a harness, so its setting is saved here and put
    // back at the end for the tests that follow.
    const uint16_t was = zcpEstimatedBitPropagation::GetCalcSwitch();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    for (uint16_t estimated : {0, 1}) {
        zcpEstimatedBitPropagation::Set(estimated);
        for (const auto& op : operations) {
            auto a = text("  Ab,c-Ab  ", 16);
            // The second and third operands depend on the operation: code 5 takes the numbers 2
            // and 3, codes 13 and 14 take the number 14 second, and the others take texts.
            std::unique_ptr<zccValue> b = op.code == 5 ? number(2) : op.code >= 13 && op.code <= 14 ? number(14) : text("Ab");
            std::unique_ptr<zccValue> c = op.code == 5 ? number(3) : op.code == 9 ? text("x") : text("*");
            const std::string what = std::to_string(op.code) + (estimated ? " estimated" : "");
            zpError e(0);
            std::unique_ptr<zccValue> expected(zcpEvaluator::OperatorString(e, op.code, a.get(), b.get(), c.get()));
            // Counted after the expected value was made, since that one lives on past the inner
            // block and must not look like a leak.
            const uint32_t live = table.GetLiveCount();
            {
                PcodeHarness h;
                std::vector<const zccValue*> push = {a.get(), b.get(), c.get()};
                size_t next = 0;
                // Each call pushes the next of the three operands as an owned copy, so the
                // originals remain for comparison. The program calls it as often as the operation
                // has operands: with an arity of 2 it pushes a and b and never reaches c.
                GiveOperator(h, [&](zpError& rError, zcpRun& run) {
                    zcpOperand x;
                    x.SetValue(new zccValue(*push[next]), 1);
                    if (next == 0)
                        x.GetValue()->SetFlags(16);
                    ++next;
                    run.stack->Push(rError, x);
                });
                std::string source;
                for (int i = 0; i < op.arity; ++i)
                    source += "op 55\n";
                source += "op " + std::to_string(op.opcode) + "\n";
                ASSERT_TRUE(h.Build(source)) << h.mMessage;
                ASSERT_TRUE(h.Run().IsOK()) << what;
                ASSERT_EQ(h.Depth(), 1) << what;
                const zccValue* got = h.At(0).GetValue();
                ASSERT_EQ(bool(got), bool(expected)) << what;
                if (got)
                    ExpectSameValue(*got, *expected, what);
            }
            // Nothing left behind: the operand's text went with it.
            EXPECT_EQ(table.GetLiveCount(), live) << what;
        }
    }
    zcpEstimatedBitPropagation::Set(was);
}

// A number converted into its own type keeps its data unless its integer part passes the type's
// limit, which holds it at the bound of its sign; the target keeps its flags, and the estimate
// bit comes along only while propagation is on. An error the caller carries in is cleared.
TEST(PcodeInterpreter, ANumberIntoItsOwnTypeIsHeldAtTheTypesLimit)
{
    // Values around the limits and around zero, with both ends of the 32-bit range. INT32_MIN
    // matters because its absolute value does not fit 32 bits; the test therefore computes in 64.
    const int32_t data[] = {0, 1, -1, 99, 999999999, 1000000000, -1000000000, 9999999, 10000000, 999999999 + 1,
                            INT32_MAX, INT32_MIN, 123456789, -99999999, 100000000, 9, 10, 100, 1000000099};
    const uint16_t switchBefore = zcpEstimatedBitPropagation::GetCalcSwitch();
    for (const uint16_t on : {0, 1}) {
        zcpEstimatedBitPropagation::Set(on);
        for (uint8_t type = zccValue::kNumber; type <= zccValue::kNumber8; ++type) {
            // Ten to the power of the type's decimal places. Dividing the data by it leaves the
            // integer part: with two places 12345 becomes 123, and -99 becomes 0.
            int64_t scale = 1;
            for (uint16_t i = 0; i < zccValue::GetDecimalPlaces(type); ++i)
                scale *= 10;
            const int64_t limit = zccValue::IntegerLimit(type);
            for (const int32_t d : data) {
                for (const bool estimated : {false, true}) {
                    zccValue source;
                    source.SetType(type);
                    source.SetRawData(uint32_t(d));
                    if (estimated)
                        source.SetFlags(zccValue::kFlagEstimated);
                    // The target starts as a text with the override flag, so the test can see that
                    // its type is replaced while that flag stays.
                    zccValue target;
                    target.SetType(zccValue::kText);
                    target.SetHandle(65535, 65535);
                    target.SetFlagByte(zccValue::kFlagOverride);
                    zpError e(estimated ? 9 : 0);
                    zcpCalcCodeOperator::ConvertValue(e, source, target, type);
                    ASSERT_TRUE(e.IsOK());
                    // The limit applies to the integer part alone. Above it the data becomes the
                    // largest positive word, or for negative numbers the same size with a minus
                    // sign, which is 0x80000001 and not the lowest word 0x80000000.
                    const uint32_t want = std::llabs(int64_t(d) / scale) > limit
                                              ? (d < 0 ? 0x80000001u : 0x7FFFFFFFu)
                                              : uint32_t(d);
                    EXPECT_EQ(target.GetType(), type);
                    EXPECT_EQ(target.GetData(), want) << int(type) << " " << d;
                    EXPECT_EQ(target.GetFlags(), uint8_t(zccValue::kFlagOverride |
                                                          (estimated && on ? zccValue::kFlagEstimated : 0)))
                        << int(type) << " " << d << " " << on;
                }
            }
        }
    }
    zcpEstimatedBitPropagation::Set(switchBefore);
}

// A number converted into any numeric type gives what its fixed-point number (a whole number: its
// text) set into that type gives, held at the type's limit: same places or not, markers and the
// lowest word included.
TEST(PcodeInterpreter, ANumberIntoAnotherNumericTypeIsWhatItsFixedPointSets)
{
    const int32_t data[] = {0,           1,          -1,         5,          -5,         99,        150,
                            -150,        999999999,  1000000000, 9999999,    10000000,   123456789, -99999999,
                            100000000,   INT32_MAX,  INT32_MIN,  -INT32_MAX, 2147483646, 1000000099};
    // Runs through all pairs of different numeric types and builds the expected value step by step
    // next to the conversion under test.
    for (uint8_t from = zccValue::kNumber; from <= zccValue::kNumber8; ++from) {
        for (uint8_t to = zccValue::kNumber; to <= zccValue::kNumber8; ++to) {
            if (from == to)
                continue;  // its own type keeps the flags byte whole (the test above)
            for (const int32_t d : data) {
                zccValue source;
                source.SetType(from);
                source.SetRawData(uint32_t(d));
                source.SetFlags(zccValue::kFlagEstimated);
                const uint8_t flags = zccValue::kFlagOverride | zccValue::kFlagAliasMask | zccValue::kFlagAlias;
                // The fixed-point road.
                zpError wantError(0);
                zpFixPoint number;
                source.GetFixPoint(wantError, number);
                zccValue want;
                want.SetType(to);
                want.SetFlags(flags);
                // Set takes flags as an argument, so the ones the target has after SetFlags are
                // read back and passed on. Both the expected and the converted value thus begin
                // with the same flags.
                const uint8_t kept = want.GetFlags();
                // A whole number goes through its text.
                if (from == zccValue::kNumber)
                    want.Set(wantError, to, std::to_string(number.GetValue()).c_str(), kept,
                             zccValue::GetDefaultTableNumber());
                else
                    want.Set(wantError, to, number, kept);
                // The limit is applied to the number's integer part, found by dropping one digit
                // for each decimal place: 12345 with two places goes to 1234 and then to 123. A
                // number marked as overflow has no integer part to measure and keeps what Set made
                // of it.
                if (!number.IsOverflow()) {
                    int64_t whole = number.GetValue();
                    for (uint16_t i = 0; i < number.GetPlaces(); ++i)
                        whole /= 10;
                    if (std::llabs(whole) > int64_t(zccValue::IntegerLimit(to)))
                        want.SetRawData(whole < 0 ? 0x80000001u : 0x7FFFFFFFu);
                }
                // The source always carries the estimate flag here, so whether the result gets it
                // depends on the switch alone. The test takes the switch as it finds it.
                if (wantError.IsOK() && zcpEstimatedBitPropagation::GetCalcSwitch())
                    want.SetFlags(zccValue::kFlagEstimated);
                zccValue got;
                got.SetType(to);
                got.SetFlags(flags);
                zpError error(0);
                zcpCalcCodeOperator::ConvertValue(error, source, got, to);
                // The codes must match too, so a conversion that fails by the fixed-point road has
                // to fail in the same way here.
                EXPECT_EQ(error.GetCode(), wantError.GetCode()) << int(from) << ">" << int(to) << " " << d;
                EXPECT_EQ(got.GetType(), to);
                EXPECT_EQ(got.GetData(), want.GetData()) << int(from) << ">" << int(to) << " " << d;
                EXPECT_EQ(got.GetFlags(), want.GetFlags()) << int(from) << ">" << int(to) << " " << d;
            }
        }
    }
}

TEST(PcodeInterpreter, ANumberBecomesTheTextItsValueWouldSet)
{
    // A number converted into a text parameter reads as the value's own text of it.
    struct Case {
        uint8_t type;
        // The raw word, not the number it reads as. The lowest 32-bit word is written as a
        // subtraction because 2147483648 does not fit an int before the minus sign is applied.
        int32_t data;
    };
    const Case cases[] = {
        {11, 0},          {11, 5},          {11, -5},          {11, 99},       {11, 100},
        {11, 123456},     {11, -123456},    {11, 99999999},    {11, 100000000}, {11, 2147483647},
        {11, -2147483647 - 1}, {12, 0},     {12, 999},         {12, 1000},     {12, -1234567},
        {13, 7},          {14, 100001},     {20, 1},           {20, -123456789}, {16, 12345678},
    };
    PcodeHarness::RegisterValueTable();
    zccValueStringTable& table = zccValue::GetDefaultTable();
    const uint32_t live = table.GetLiveCount();
    for (const Case& c : cases) {
        zccValue number;
        number.SetType(c.type);
        number.SetRawData(uint32_t(c.data));
        zpFixPoint fixed;
        zpError e(0);
        number.GetFixPoint(e, fixed);
        zccValue expected;
        // The expected text comes from setting the fixed-point number into a text value; the 3
        // given as flags is the same flag byte the converted value starts with below, which is
        // what makes the comparison of the flags fair.
        expected.Set(e, 7, fixed, 3);
        zccValue converted;
        converted.SetType(7);
        converted.SetHandle(65535, 65535);
        converted.SetFlagByte(3);
        zcpCalcCodeOperator::ConvertValue(e, number, converted, 7);
        ASSERT_TRUE(e.IsOK()) << int(c.type) << " " << c.data;
        zpString want, got;
        expected.GetText(e, want, 3);
        converted.GetText(e, got, 3);
        EXPECT_STREQ(got.GetText(), want.GetText()) << int(c.type) << " " << c.data;
        EXPECT_EQ(converted.GetType(), expected.GetType());
        EXPECT_EQ(converted.GetFlags(), expected.GetFlags());
        EXPECT_EQ(converted.GetTableNumber(), expected.GetTableNumber());
    }
    // The values of each pass end with it, so any text still counted here was left behind by a
    // conversion.
    EXPECT_EQ(table.GetLiveCount(), live);
}

namespace {

// count straight steps that leave the stack as it was: a value pushed, and taken by a jump.
std::string Steps(int count)
{
    std::string code;
    for (int i = 0; i < count; ++i)
        code += "OpTypeIntegerLiteral 1\nOpCodeJumpIfFalse s" + std::to_string(i) + "\ns" + std::to_string(i) + ":\n";
    return code;
}

// Code that never ends: a self-jump, a loop around a call of a procedure that runs a while, and
// a procedure that jumps to itself. Each run ends with the budget's error within the budget.
TEST(PcodeInterpreter, EndlessCodeEndsWithTheStepBudgetsError)
{
    struct Case {
        // One call in the second case runs about 80 opcodes, far below the budget of 20000. That
        // case can end only because the count goes on across calls instead of starting anew in
        // each procedure; the third case shows that a procedure's own loop is counted too.
        const char* source;
        std::vector<std::string> functions;
    } cases[] = {
        {"spin:\nOpCodeJump spin\n", {}},
        {"loop:\nCodeUserFnCall F1\nOpCodeJump loop\n", {Steps(40)}},
        {"CodeUserFnCall F1\n", {"spin:\nOpCodeJump spin\n"}},
    };
    fvtest::StepBudgetScope budget(20000);
    for (const Case& c : cases) {
        PcodeHarness h;
        ASSERT_TRUE(h.Build(c.source, c.functions)) << h.mMessage;
        zpError error = h.Run();
        EXPECT_EQ(error.GetCode(), kpErrStepBudget) << c.source;
        // Two contexts are expected: the budget's own text and the one that names the section,
        // which other errors that end a run carry as well.
        EXPECT_NE(ContextOf(error).find(kpStepBudgetText), std::string::npos) << ContextOf(error);
        EXPECT_NE(ContextOf(error).find("Error Context::"), std::string::npos) << ContextOf(error);
        EXPECT_EQ(h.Depth(), 0) << c.source;
        // The next run has a budget of its own.
        EXPECT_EQ(h.Run().GetCode(), kpErrStepBudget) << c.source;
    }
}

// A run that needs fewer steps than the budget is untouched by it; one more step than it has ends it.
TEST(PcodeInterpreter, TheBudgetCountsEveryOpcodeOfTheRun)
{
    // Three opcodes, so a budget of 3 is used up exactly and still suffices, while a budget of 2
    // stops the run before the addition.
    const std::string source = "OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpCodeAdd\n";
    PcodeHarness h;
    ASSERT_TRUE(h.Build(source)) << h.mMessage;
    {
        fvtest::StepBudgetScope budget(3);
        EXPECT_TRUE(h.Run().IsOK());
    }
    {
        fvtest::StepBudgetScope budget(2);
        EXPECT_EQ(h.Run().GetCode(), kpErrStepBudget);
    }
    // An interpreter's own limit goes before the process's.
    h.mInterpreter.SetStepLimit(2);
    EXPECT_EQ(h.Run().GetCode(), kpErrStepBudget);
    // Zero is not a limit of no steps: it removes the interpreter's own limit, and the budget of
    // the process applies again.
    h.mInterpreter.SetStepLimit(0);
    EXPECT_TRUE(h.Run().IsOK());
}

// With nothing set the budget is the environment's or the default, whatever the interpreter.
TEST(PcodeInterpreter, EveryRunHasTheDefaultBudgetUnlessOneIsSet)
{
    PcodeHarness h;
    EXPECT_EQ(h.mInterpreter.GetStepLimit(), fvtest::UnsetStepBudget());
    // The scope is opened after the interpreter was made, so the second check shows that the limit
    // is looked up when it is asked for and not fixed at construction.
    fvtest::StepBudgetScope budget(12345);
    EXPECT_EQ(h.mInterpreter.GetStepLimit(), 12345u);
}

// The environment's setting is read once a process: each case runs in a process of its own. One
// that is no budget ends every run on the process's budget before its first step, with an error
// that names it; a budget set for the process, or the interpreter's own, goes before it.
TEST(StepBudgetDeathTest, AnEnvironmentsSettingThatIsNoBudgetEndsEveryRun)
{
    // This style starts the test program again for each child. A plain fork would inherit the
    // process in which the setting may already have been read, and the variable set below would
    // then have no effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A word, the first number too large for 64 bits, and zero.
    for (const char* text : {"many", "18446744073709551616", "0"}) {
        // The exit status tells which step failed: 1 the build, 2 the refusal or its text, 3 the
        // run under the interpreter's own limit, 4 the run under a budget set for the process. The
        // limit of 10 is taken off before the last step, since it would hide the budget being
        // tested there.
        EXPECT_EXIT(
            {
                ::setenv(kpStepBudgetVariable, text, 1);
                PcodeHarness h;
                if (!h.Build("OpTypeIntegerLiteral 1\n"))
                    std::_Exit(1);
                const zpError error = h.Run();
                if (error.GetCode() != kpErrStepBudgetSetting ||
                    ContextOf(error).find(std::string("step budget ") + kpStepBudgetVariable + " is not") ==
                        std::string::npos)
                    std::_Exit(2);
                h.mInterpreter.SetStepLimit(10);
                if (!h.Run().IsOK())
                    std::_Exit(3);
                h.mInterpreter.SetStepLimit(0);
                fvtest::StepBudgetScope set(10);
                std::_Exit(h.Run().IsOK() ? 0 : 4);
            },
            ::testing::ExitedWithCode(0), "")
            << text;
    }
}

TEST(StepBudget, ASettingsTextIsABudgetOrRefusedByName)
{
    // Starts at 1 so that the zero found after the blank text must have been written by the call.
    uint64_t steps = 1;
    EXPECT_TRUE(zpReadStepBudget("S", "  \n", steps).IsOK());
    EXPECT_EQ(steps, 0u);
    EXPECT_TRUE(zpReadStepBudget("S", nullptr, steps).IsOK());
    EXPECT_TRUE(zpReadStepBudget("S", "2500", steps).IsOK());
    EXPECT_EQ(steps, 2500u);
    // A refused text sets the steps back to 0, so the 2500 read before does not remain in force.
    // The error gives the setting's name.
    const zpError error = zpReadStepBudget("SETTING", "123-45-6789", steps);
    EXPECT_EQ(error.GetCode(), kpErrStepBudgetSetting);
    EXPECT_EQ(steps, 0u);
    EXPECT_NE(ContextOf(error).find("SETTING is not a whole number of steps"), std::string::npos) << ContextOf(error);
    EXPECT_EQ(ContextOf(error).find("123"), std::string::npos) << "the text is not repeated";
}

TEST(StepBudget, ItsTextIsAPositiveWholeNumber)
{
    struct Case {
        const char* text;
        // Zero means that the text was refused, which is why "0" itself cannot be a budget. Blanks
        // and a line end around the digits are accepted, but a sign or a letter after them is not.
        // The largest 64-bit number still counts, and one more is refused rather than wrapped
        // round to a small budget.
        uint64_t steps;
    } cases[] = {
        {"1000", 1000},     {" 250000 \n", 250000}, {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", 0}, {"0", 0},      {"-5", 0},
        {"12x", 0},         {"", 0},                {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zpParseStepBudget(c.text), c.steps) << (c.text ? c.text : "(null)");
}

}  // namespace
