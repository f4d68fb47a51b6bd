// The loop runs the common base opcodes itself: the same programs run through the operators
// alone must leave the same stack after every opcode and end with the same error.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Src/High/SS/PCodCalc/miscOps.h"
#include "Tests/Src/High/SS/PCodCalc/Support/PcodeHarness.h"

namespace {

// Records the stack after every opcode (the locals are alive then); throughOperators takes
// every base opcode through its operator.
class TracingInterpreter : public fvtest::PcodeInterpreter {
public:
    TracingInterpreter(int16_t capacity, bool throughOperators) : fvtest::PcodeInterpreter(capacity)
    {
        if (throughOperators)
            zcpAddBaseOperators(*this);
    }
    void BeforeOpcode(zpError& rError) override
    {
        rError = 0;
        zcpOperandStack& stack = GetStack();
        for (int16_t i = 0; i <= stack.GetTop(); ++i) {
            const zcpOperand& x = *stack.GetEntry(i);
            mTrace += std::to_string(x.mKind) + "/" + std::to_string(x.mOwns) + "/" + std::to_string(x.mAddress);
            if (x.IsAddress()) {
                mTrace += "@" + std::to_string(x.GetAddressNumber()) + "," + std::to_string(x.GetAddressIndex());
            } else if (x.mKind == zcpOperand::kBoolean) {
                mTrace += "=" + std::to_string(x.GetBooleanPayload());
            } else if (const zccValue* v = x.GetValue()) {
                mTrace += "=" + std::to_string(v->GetType()) + ":" + std::to_string(v->GetFlags()) + ":";
                if (v->IsHandleType()) {
                    zpError e(0);
                    zpString text;
                    v->GetText(e, text, 3);
                    mTrace += text.GetText();
                } else {
                    mTrace += std::to_string(v->GetData());
                }
            }
            mTrace += " ";
        }
        mTrace += "|";
    }
    std::string mTrace;
};

// A section kind that reads the step opcodes (32, 33) without operand bytes.
class StepsWithoutOperands : public zcaAttCodeSection {
public:
    StepsWithoutOperands(const uint8_t* code, uint32_t size)
        : zcaAttCodeSection(static_cast<zctForm*>(nullptr), code, size, 1, 0)
    {
        std::copy(GetOperandLengthTable(), GetOperandLengthTable() + 256, mLengths);
        mLengths[32] = mLengths[33] = 0;
        SetOperandLengths(mLengths);
    }

private:
    uint8_t mLengths[256];
};

std::string TraceRun(const std::vector<uint8_t>& block, int16_t capacity, bool throughOperators,
                     bool stepsWithoutOperands = false)
{
    TracingInterpreter interpreter(capacity, throughOperators);
    interpreter.SetStepLimit(400);
    std::unique_ptr<zcaAttCodeSection> owned;
    if (stepsWithoutOperands)
        owned = std::make_unique<StepsWithoutOperands>(block.data(), uint32_t(block.size()));
    else
        owned = std::make_unique<zcaAttCodeSection>(static_cast<zctForm*>(nullptr), block.data(),
                                                    uint32_t(block.size()), 1, 0);
    zcaAttCodeSection& section = *owned;
    interpreter.SetCodeSection(&section, nullptr, 0);
    zpError error = interpreter.Execute();
    std::string trace = interpreter.mTrace + " error " + std::to_string(error.GetCode());
    if (const zpExceptionBase* e = error.GetException())
        for (const zpErrorContextBase* c = e->GetContexts(); c; c = c->GetNext())
            if (const auto* t = dynamic_cast<const zpCStringContext*>(c))
                trace += std::string(" ") + (t->GetText() ? t->GetText() : "");
    trace += " depth " + std::to_string(interpreter.GetStack().GetTop() + 1);
    zcpOperandStack& stack = interpreter.GetStack();
    while (stack.GetTop() >= 0) {
        stack.GetEntry(stack.GetTop())->Clear();
        stack.SetTop(int16_t(stack.GetTop() - 1));
    }
    return trace;
}

// A random program over locals of several types, literals, the arithmetic, comparisons,
// assignments, steps and jumps (loops end at the step limit).
std::string RandomProgram(std::mt19937& random)
{
    const char* locals[] = {"a", "b", "c", "d", "t", "e"};
    const char* numbers[] = {"a", "b", "c", "d"};
    const char* pool[] = {
        "OpTypeIntegerLiteral 0",         "OpTypeIntegerLiteral 1",       "OpTypeIntegerLiteral 7",
        "OpTypeIntegerLiteral 999999999", "OpTypeIntegerLiteral 2147483646",
        "OpTypeDecimalLiteral 1.25",      "OpTypeDecimalLiteral 3.5",     "OpTypeStringLiteral \"12\"",
        "OpTypeBooleanLiteral '1'",       "OpTypeBooleanLiteral '0'",     "OpTypeNoValue",
        "OpCodeAdd",                      "OpCodeSubtract",               "OpCodeMultiply",
        "OpCodeLessThan",                 "OpCodeGreaterThan",            "OpCodeEqual",
        "OpCodeNotEqual",                 "OpCodeGreaterOrEqual",         "OpCodeLessOrEqual",
        "OpCodeAssign",                   "OpCodeAssign",                 "OpCodeNot",
    };
    std::string source =
        ".local a Integer\n.local b Cent\n.local c Dollar\n.local d TwoDigitDecimal\n.local t Text\n.local e Date\n";
    const int length = 4 + int(random() % 40);
    bool placed[3] = {false, false, false};
    for (int i = 0; i < length; ++i) {
        if (random() % 8 == 0) {
            const int l = int(random() % 3);
            if (!placed[l]) {
                source += "L" + std::to_string(l) + ":\n";
                placed[l] = true;
            }
        }
        switch (random() % 8) {
        case 0:
            source += std::string("OpTypeLocalVarAddress ") + locals[random() % 6] + "\n";
            break;
        case 1:
        case 2:
            source += std::string("OpTypeLocalVarValue ") + locals[random() % 6] + "\n";
            break;
        case 3:
            source += std::string(random() % 2 ? "OpCodeIndexIncrement " : "OpCodeIndexDecrement ") +
                      numbers[random() % 4] + "\n";
            break;
        case 4:
            source += std::string(random() % 2 ? "OpCodeJumpIfTrue L" : "OpCodeJumpIfFalse L") +
                      std::to_string(random() % 3) + "\n";
            break;
        default:
            source += std::string(pool[random() % (sizeof pool / sizeof pool[0])]) + "\n";
            break;
        }
    }
    for (int l = 0; l < 3; ++l)
        if (!placed[l])
            source += "L" + std::to_string(l) + ":\n";
    return source;
}

TEST(PcodeInlineRoads, RandomProgramsMatchTheOperators)
{
    fvtest::PcodeHarness::RegisterValueTable();
    std::mt19937 random(196);
    for (int n = 0; n < 1500; ++n) {
        const std::string source = RandomProgram(random);
        fvtest::PcodeHarness h;
        ASSERT_TRUE(h.Build(source)) << h.mMessage << "\n" << source;
        const int16_t capacity = n % 3 == 0 ? 6 : 300;
        EXPECT_EQ(TraceRun(h.mBlock, capacity, false), TraceRun(h.mBlock, capacity, true)) << source;
    }
}

TEST(PcodeInlineRoads, EdgesMatchTheOperators)
{
    fvtest::PcodeHarness::RegisterValueTable();
    const char* cases[] = {
        // Sums at the edge of the exact road, and past it.
        ".local a Integer\nOpTypeLocalVarAddress a\nOpTypeIntegerLiteral 2147483646\nOpTypeIntegerLiteral 1\n"
        "OpCodeAdd\nOpCodeAssign\nOpTypeLocalVarValue a\n",
        ".local a Integer\nOpTypeLocalVarAddress a\nOpTypeIntegerLiteral 999999999\nOpTypeIntegerLiteral 1\n"
        "OpCodeAdd\nOpCodeAssign\nOpTypeLocalVarValue a\n",
        // Whole money first keeps its type; places differ: the general road.
        ".local c Dollar\n.local a Integer\nOpCodeIndexIncrement c\nOpTypeLocalVarValue c\nOpTypeLocalVarValue a\n"
        "OpCodeAdd\nOpTypeLocalVarValue a\nOpTypeLocalVarValue c\nOpCodeSubtract\n",
        ".local b Cent\n.local d TwoDigitDecimal\nOpTypeLocalVarValue b\nOpTypeLocalVarValue d\nOpCodeAdd\n",
        // A text into itself, a date compared, blanks.
        ".local t Text\nOpTypeLocalVarAddress t\nOpTypeStringLiteral \"ab\"\nOpCodeAssign\nOpTypeLocalVarAddress t\n"
        "OpTypeLocalVarValue t\nOpCodeAssign\nOpTypeLocalVarValue t\n",
        ".local e Date\n.local a Integer\nOpTypeLocalVarValue e\nOpTypeLocalVarValue a\nOpCodeLessThan\n"
        "OpTypeNoValue\nOpTypeNoValue\nOpCodeEqual\n",
        // Short of operands, a local the section does not have, an address that is no local.
        "OpCodeAdd\n", "OpTypeIntegerLiteral 1\nOpCodeAssign\n", "op 88 05 00\nop 86 09 00\nop 32 07 00\n",
        "OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpCodeAssign\n",
        // A loop that meets the step budget.
        ".local a Integer\ntop:\nOpCodeIndexIncrement a\nOpTypeBooleanLiteral '1'\nOpCodeJumpIfTrue top\n",
    };
    for (const char* source : cases) {
        fvtest::PcodeHarness h;
        ASSERT_TRUE(h.Build(source)) << h.mMessage << "\n" << source;
        for (int16_t capacity : {int16_t(2), int16_t(300)})
            EXPECT_EQ(TraceRun(h.mBlock, capacity, false), TraceRun(h.mBlock, capacity, true)) << source;
    }
}

// A section kind whose own lengths differ for one of the loop's opcodes reads it by them, on
// both roads: here the step takes no operand, so its word reads as opcodes (each 0 byte has no
// operator and is passed over).
TEST(PcodeInlineRoads, ASectionsOwnLengthsHold)
{
    fvtest::PcodeHarness::RegisterValueTable();
    fvtest::PcodeHarness h;
    ASSERT_TRUE(h.Build(".local a Integer\nOpCodeIndexIncrement a\nOpCodeIndexIncrement a\nOpTypeLocalVarValue a\n"))
        << h.mMessage;
    const std::string odd = TraceRun(h.mBlock, 300, false, true);
    EXPECT_EQ(odd, TraceRun(h.mBlock, 300, true, true));
    EXPECT_NE(odd.find("error 0 depth 1"), std::string::npos) << odd;
    EXPECT_NE(TraceRun(h.mBlock, 300, false).find("error 0 depth 1"), std::string::npos);
}

// The loop stops calling hooks that are the base's; one hook overridden alone still runs after
// every opcode but the first, run after run.
class OnlyBefore : public fvtest::PcodeInterpreter {
public:
    void BeforeOpcode(zpError& rError) override
    {
        ++mCount;
        rError = 0;
    }
    int mCount = 0;
};

class OnlyAfter : public fvtest::PcodeInterpreter {
public:
    void AfterOpcode() override { ++mCount; }
    int mCount = 0;
};

template <class Interpreter>
void ExpectAHookAfterEveryOpcode(const std::vector<uint8_t>& block, int hooks)
{
    Interpreter interpreter;
    for (int run = 1; run <= 3; ++run) {
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
        interpreter.SetCodeSection(&section, nullptr, 0);
        ASSERT_TRUE(interpreter.Execute().IsOK());
        EXPECT_EQ(interpreter.mCount, hooks * run);
        zcpOperandStack& stack = interpreter.GetStack();
        for (; stack.GetTop() >= 0; stack.SetTop(int16_t(stack.GetTop() - 1)))
            stack.GetEntry(stack.GetTop())->Clear();
    }
}

TEST(PcodeInlineRoads, AnOverriddenHookRunsAfterEveryOpcode)
{
    fvtest::PcodeHarness::RegisterValueTable();
    fvtest::PcodeHarness h;
    // Five opcodes twice round the loop, then one: eleven, so ten hooks.
    ASSERT_TRUE(h.Build(".local a Integer\ntop:\nOpCodeIndexIncrement a\nOpTypeLocalVarValue a\n"
                        "OpTypeIntegerLiteral 2\nOpCodeLessThan\nOpCodeJumpIfTrue top\nOpTypeIntegerLiteral 9\n"))
        << h.mMessage;
    ExpectAHookAfterEveryOpcode<OnlyBefore>(h.mBlock, 10);
    ExpectAHookAfterEveryOpcode<OnlyAfter>(h.mBlock, 10);
}

// Without hooks the loop may take a sum and the assignment after it as one, and a comparison
// and the conditional jump after it: a second run (the
// first finds the hooks are the base's) must end as the operators' road does, with the same
// owned values on the stack.
std::string EndOfSecondRun(const std::vector<uint8_t>& block, bool throughOperators, uint64_t steps,
                           int16_t capacity = 300)
{
    fvtest::PcodeInterpreter interpreter(capacity);
    if (throughOperators)
        zcpAddBaseOperators(interpreter);
    interpreter.SetStepLimit(steps);
    zcpOperandStack& stack = interpreter.GetStack();
    std::string end;
    for (int run = 0; run < 2; ++run) {
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
        interpreter.SetCodeSection(&section, nullptr, 0);
        const zpError error = interpreter.Execute();
        end = "error " + std::to_string(error.GetCode()) + " depth " + std::to_string(stack.GetTop() + 1) + ":";
        // Borrowed values (locals, literals) are gone with the run; owned ones stay.
        for (int16_t i = 0; i <= stack.GetTop(); ++i) {
            const zcpOperand& x = *stack.GetEntry(i);
            end += " " + std::to_string(x.mKind) + "/" + std::to_string(x.mOwns);
            if (x.mKind == zcpOperand::kBoolean)
                end += "=" + std::to_string(x.GetBooleanPayload());
            else if (x.mOwns && x.GetValue())
                end += "=" + std::to_string(x.GetValue()->GetType()) + ":" + std::to_string(x.GetValue()->GetFlags()) +
                       ":" + std::to_string(x.GetValue()->GetData());
        }
        for (; stack.GetTop() >= 0; stack.SetTop(int16_t(stack.GetTop() - 1)))
            stack.GetEntry(stack.GetTop())->Clear();
    }
    return end;
}

// Each local copied into an owned value (a sum with 0) at the end of a program.
std::string WithLocalsCopied(const std::string& source, std::initializer_list<const char*> locals)
{
    std::string out = source;
    for (const char* local : locals)
        out += std::string("OpTypeLocalVarValue ") + local + "\nOpTypeIntegerLiteral 0\nOpCodeAdd\n";
    return out;
}

TEST(PcodeInlineRoads, OpcodesTakenTogetherMatchTheOperators)
{
    fvtest::PcodeHarness::RegisterValueTable();
    const char* locals = ".local a Integer\n.local b Cent\n.local c Dollar\n.local d TwoDigitDecimal\n.local t Text\n";
    const char* cases[] = {
        // Into each kind of local, from locals and literals, owned and borrowed.
        "OpTypeLocalVarAddress a\nOpTypeIntegerLiteral 5\nOpTypeIntegerLiteral 7\nOpCodeAdd\nOpCodeAssign\n"
        "OpTypeLocalVarAddress a\nOpTypeLocalVarValue a\nOpTypeLocalVarValue a\nOpCodeAdd\nOpCodeAssign\n",
        "OpTypeLocalVarAddress b\nOpTypeDecimalLiteral 1.25\nOpTypeDecimalLiteral 3.5\nOpCodeSubtract\nOpCodeAssign\n",
        "OpTypeLocalVarAddress c\nOpTypeIntegerLiteral 3\nOpTypeIntegerLiteral 4\nOpCodeAdd\nOpCodeAssign\n",
        "OpTypeLocalVarAddress d\nOpTypeDecimalLiteral 1.25\nOpTypeDecimalLiteral 2.5\nOpCodeAdd\nOpCodeAssign\n",
        "OpTypeLocalVarAddress t\nOpTypeIntegerLiteral 3\nOpTypeIntegerLiteral 4\nOpCodeAdd\nOpCodeAssign\n",
        // Past the limit of the local's type, and a sum left for an assignment that is not the next opcode.
        "OpTypeLocalVarAddress a\nOpTypeIntegerLiteral 999999999\nOpTypeIntegerLiteral 1\nOpCodeAdd\nOpCodeAssign\n",
        "OpTypeLocalVarAddress b\nOpTypeIntegerLiteral 999999999\nOpTypeIntegerLiteral 1\nOpCodeAdd\nOpCodeAssign\n",
        "OpTypeLocalVarAddress a\nOpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpCodeAdd\nOpTypeNoValue\nOpCodeAssign\n"
        "OpCodeAssign\n",
        // No address under the sum, or a number: the assignment's own road.
        "OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpTypeIntegerLiteral 3\nOpCodeAdd\nOpCodeAssign\n",
        "OpTypeIntegerLiteral 2\nOpTypeIntegerLiteral 3\nOpCodeAdd\nOpCodeAssign\n",
        // Comparisons taken by the jump after them, either way, and one of texts.
        "top:\nOpCodeIndexIncrement a\nOpTypeLocalVarValue a\nOpTypeIntegerLiteral 5\nOpCodeLessThan\n"
        "OpCodeJumpIfTrue top\nOpTypeLocalVarValue a\nOpTypeIntegerLiteral 9\nOpCodeGreaterThan\nOpCodeJumpIfFalse end\n"
        "OpCodeIndexIncrement a\nend:\n",
        "OpTypeStringLiteral \"ab\"\nOpTypeStringLiteral \"ab\"\nOpCodeEqual\nOpCodeJumpIfTrue same\nOpCodeIndexIncrement a\n"
        "same:\nOpTypeLocalVarValue b\nOpTypeLocalVarValue c\nOpCodeNotEqual\nOpCodeJumpIfFalse other\n"
        "OpCodeIndexIncrement a\nother:\n",
        "loop:\nOpCodeIndexDecrement a\nOpTypeLocalVarValue a\nOpTypeIntegerLiteral 0\nOpCodeGreaterOrEqual\n"
        "OpCodeJumpIfFalse loop\n",
        // A loop of stored sums that meets the step budget between a sum and its assignment.
        "top:\nOpTypeLocalVarAddress a\nOpTypeLocalVarValue a\nOpTypeIntegerLiteral 1\nOpCodeAdd\nOpCodeAssign\n"
        "OpTypeBooleanLiteral '1'\nOpCodeJumpIfTrue top\n",
    };
    for (const char* body : cases) {
        fvtest::PcodeHarness h;
        const std::string source = WithLocalsCopied(std::string(locals) + body, {"a", "b", "c", "d"});
        ASSERT_TRUE(h.Build(source)) << h.mMessage << "\n" << source;
        // 60 steps: the last loop's budget runs out on its sum, 61 on the assignment after it;
        // the others meet their budgets between a comparison and its jump.
        for (uint64_t steps : {uint64_t(3), uint64_t(4), uint64_t(9), uint64_t(10), uint64_t(60), uint64_t(61),
                               uint64_t(400)})
            EXPECT_EQ(EndOfSecondRun(h.mBlock, false, steps), EndOfSecondRun(h.mBlock, true, steps)) << body;
    }
    std::mt19937 random(4196);
    for (int n = 0; n < 500; ++n) {
        fvtest::PcodeHarness h;
        const std::string source = WithLocalsCopied(RandomProgram(random), {"a", "b", "c", "d"});
        ASSERT_TRUE(h.Build(source)) << h.mMessage << "\n" << source;
        EXPECT_EQ(EndOfSecondRun(h.mBlock, false, 400), EndOfSecondRun(h.mBlock, true, 400)) << source;
    }
}

// Without hooks a local set to the sum of two locals, and two locals compared with the jump
// after them, are taken whole: at the numbers' limits, with texts, blanks and other types among
// the operands, on a stack too small for their entries and with the budget running out at every
// opcode inside them, the run must end as the operators' road does.
TEST(PcodeInlineRoads, StatementsTakenWholeMatchTheOperators)
{
    fvtest::PcodeHarness::RegisterValueTable();
    const char* locals = ".local a Integer\n.local b Cent\n.local c Dollar\n.local d TwoDigitDecimal\n.local t Text\n"
                         ".local e Date\n.local f Integer\n";
    auto set = [](const char* local, const char* literal) {
        return std::string("OpTypeLocalVarAddress ") + local + "\n" + literal + "\nOpCodeAssign\n";
    };
    auto sum = [](const char* into, const char* x, const char* op, const char* y) {
        return std::string("OpTypeLocalVarAddress ") + into + "\nOpTypeLocalVarValue " + x + "\nOpTypeLocalVarValue " +
               y + "\n" + op + "\nOpCodeAssign\n";
    };
    auto jump = [](const char* x, const char* compare, const char* y, const char* jumpIf, const char* to) {
        return std::string("OpTypeLocalVarValue ") + x + "\nOpTypeLocalVarValue " + y + "\n" + compare + "\n" +
               jumpIf + " " + to + "\n";
    };
    const std::string cases[] = {
        // Integers at the limit: held there, past it, and a held one met again (the general road).
        set("a", "OpTypeIntegerLiteral 999999998") + set("f", "OpTypeIntegerLiteral 1") + sum("a", "a", "OpCodeAdd", "f") +
            sum("a", "a", "OpCodeAdd", "f") + sum("a", "a", "OpCodeAdd", "a") + sum("f", "f", "OpCodeSubtract", "a"),
        set("a", "OpTypeIntegerLiteral -999999998") + set("f", "OpTypeIntegerLiteral 5") +
            sum("a", "a", "OpCodeSubtract", "f") + sum("f", "a", "OpCodeSubtract", "a"),
        set("a", "OpTypeIntegerLiteral 2147483646") + set("f", "OpTypeIntegerLiteral 2147483646") +
            sum("f", "a", "OpCodeAdd", "f") + sum("a", "f", "OpCodeSubtract", "a"),
        // Cents at their limit; a sum into a local of other places; places that differ.
        set("b", "OpTypeDecimalLiteral 9999999.98") + set("d", "OpTypeDecimalLiteral 0.01") +
            sum("b", "b", "OpCodeAdd", "b") + sum("d", "d", "OpCodeAdd", "d") + sum("a", "d", "OpCodeAdd", "d") +
            sum("c", "b", "OpCodeSubtract", "d") + sum("b", "a", "OpCodeAdd", "b"),
        // Whole money first keeps its type; into a text and from a text; a date; a blank local.
        set("c", "OpTypeIntegerLiteral 40") + set("a", "OpTypeIntegerLiteral 2") + sum("c", "c", "OpCodeAdd", "a") +
            sum("a", "a", "OpCodeAdd", "c") + sum("t", "a", "OpCodeAdd", "a"),
        set("t", "OpTypeStringLiteral \"12\"") + set("a", "OpTypeIntegerLiteral 3") + sum("a", "t", "OpCodeAdd", "a") +
            sum("a", "a", "OpCodeSubtract", "t") + set("e", "OpTypeStringLiteral \"01/10/2026\"") +
            sum("f", "e", "OpCodeSubtract", "a") + sum("a", "f", "OpCodeAdd", "b"),
        // Comparisons by every relation, of the same and other types, texts, dates and blanks.
        set("a", "OpTypeIntegerLiteral 3") + set("f", "OpTypeIntegerLiteral 4") +
            jump("a", "OpCodeLessThan", "f", "OpCodeJumpIfTrue", "x1") + "OpCodeIndexIncrement a\nx1:\n" +
            jump("a", "OpCodeGreaterThan", "f", "OpCodeJumpIfFalse", "x2") + "OpCodeIndexIncrement a\nx2:\n" +
            jump("f", "OpCodeEqual", "f", "OpCodeJumpIfTrue", "x3") + "OpCodeIndexIncrement a\nx3:\n" +
            jump("a", "OpCodeNotEqual", "f", "OpCodeJumpIfFalse", "x4") + "OpCodeIndexIncrement a\nx4:\n" +
            jump("a", "OpCodeGreaterOrEqual", "f", "OpCodeJumpIfTrue", "x5") + "OpCodeIndexIncrement a\nx5:\n" +
            jump("a", "OpCodeLessOrEqual", "f", "OpCodeJumpIfTrue", "x6") + "OpCodeIndexIncrement a\nx6:\n",
        set("b", "OpTypeDecimalLiteral 0.03") + set("a", "OpTypeIntegerLiteral 3") + set("t", "OpTypeStringLiteral \"3\"") +
            jump("b", "OpCodeLessThan", "a", "OpCodeJumpIfTrue", "y1") + "OpCodeIndexIncrement a\ny1:\n" +
            jump("t", "OpCodeEqual", "a", "OpCodeJumpIfTrue", "y2") + "OpCodeIndexIncrement a\ny2:\n" +
            jump("t", "OpCodeEqual", "t", "OpCodeJumpIfFalse", "y3") + "OpCodeIndexIncrement a\ny3:\n" +
            jump("d", "OpCodeEqual", "f", "OpCodeJumpIfTrue", "y4") + "OpCodeIndexIncrement a\ny4:\n" +
            set("e", "OpTypeStringLiteral \"01/10/2026\"") +
            jump("e", "OpCodeLessThan", "e", "OpCodeJumpIfFalse", "y5") + "OpCodeIndexIncrement a\ny5:\n",
        // The benchmark's loop: each turn a sum, a step and a comparison taken by its jump.
        set("f", "OpTypeIntegerLiteral 6") + "top:\n" + sum("a", "a", "OpCodeAdd", "b") + "OpCodeIndexIncrement b\n" +
            jump("b", "OpCodeLessOrEqual", "f", "OpCodeJumpIfTrue", "top"),
        set("a", "OpTypeIntegerLiteral 1") + "top:\n" + sum("a", "a", "OpCodeAdd", "a") +
            jump("a", "OpCodeLessThan", "f", "OpCodeJumpIfFalse", "top") + "OpCodeIndexIncrement f\n" +
            jump("f", "OpCodeLessThan", "a", "OpCodeJumpIfTrue", "top"),
        // Both kinds as the last opcodes of a loop, right before the copies at the end.
        set("a", "OpTypeIntegerLiteral 1") + "top:\n" + sum("a", "a", "OpCodeAdd", "a"),
        std::string("OpCodeIndexIncrement a\nOpCodeIndexIncrement a\ntop:\nOpCodeIndexIncrement f\n") +
            jump("f", "OpCodeLessThan", "a", "OpCodeJumpIfTrue", "top"),
    };
    for (const std::string& body : cases) {
        fvtest::PcodeHarness h;
        const std::string source = WithLocalsCopied(std::string(locals) + body, {"a", "b", "c", "d", "f"});
        ASSERT_TRUE(h.Build(source)) << h.mMessage << "\n" << source;
        for (int16_t capacity : {int16_t(1), int16_t(2), int16_t(3), int16_t(300)})
            for (uint64_t steps = 1; steps <= 90; ++steps)
                ASSERT_EQ(EndOfSecondRun(h.mBlock, false, steps, capacity), EndOfSecondRun(h.mBlock, true, steps, capacity))
                    << body << "\nsteps " << steps << " capacity " << capacity;
        EXPECT_EQ(EndOfSecondRun(h.mBlock, false, 400), EndOfSecondRun(h.mBlock, true, 400)) << body;
    }
}

}  // namespace
