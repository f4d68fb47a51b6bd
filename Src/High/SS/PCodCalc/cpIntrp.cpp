// The p-code interpreter's loop, locals and nested procedures.
#include "Src/High/SS/PCodCalc/cpIntrp.h"

#include <iterator>
#include <optional>

#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/miscOps.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/Low/AT/PCodCalc/cpAtCode.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pStepBdg.h"

static const char kThisFile[] = "Src/High/SS/PCodCalc/cpIntrp";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (text)
        error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

void InitLocal(zcpLocalValue& v, uint8_t type)
{
    v.mValue.SetType(type);
    if (zccValue::IsHandleTypeCode(type))
        v.mValue.SetHandle(65535, 65535);
}

// An owned text argument in the default table hands its slot to a text
// parameter: what copying it there and freeing the argument would leave,
// without the copy.
bool TakeOwnedText(zcpOperand& argument, zccValue& parameter, uint8_t kind)
{
    zccValue* value = argument.GetValue();
    if (!value || !argument.mOwns || !value->IsHandleType())
        return false;
    if (!zcpCalcCodeOperator::IsTextType(kind))
        return false;
    const uint32_t data = value->GetData();
    if (data == 0 || value->GetTableNumber() != zccValue::GetDefaultTableNumber() ||
        value->GetSlot() == 0xFFFF)
        return false;
    const uint8_t flags = parameter.GetFlags();
    const bool estimated = zcpEstimatedBitPropagation::GetCalcSwitch() && (value->GetFlags() & 16) != 0;
    // The argument is left without text, so freeing it frees nothing. Neither word is released
    // again when stored: both hold no text by then.
    value->SetType(0);
    value->SetHandle(0, 0);
    parameter.Release();
    parameter.SetType(kind);
    parameter.SetHandle(zccValue::TableNumberOf(data), zccValue::SlotOf(data));
    parameter.SetFlagByte(flags);
    if (estimated)
        parameter.SetFlags(16);
    return true;
}

// The base operators the loop runs itself, where their operands are the common ones (locals,
// numbers of the same places, booleans); anything else goes through the operator, which gives
// the same result, so that only the road differs.
enum Inline : uint8_t {
    kThroughOperator = 0,
    kJump,
    kJumpIfTrue,
    kJumpIfFalse,
    kAssign,
    kAdd,
    kSubtract,
    kCompare,
    kIncrement,
    kDecrement,
    kLocalValue,
    kLocalAddress,
};
constexpr struct {
    uint8_t opcode;
    Inline handler;
} kInlineOpcodes[] = {
    {1, kJump},       {2, kJumpIfTrue},  {3, kJumpIfFalse}, {7, kAssign},     {9, kAdd},
    {10, kSubtract},  {14, kCompare},    {15, kCompare},    {16, kCompare},   {17, kCompare},
    {18, kCompare},   {19, kCompare},    {32, kIncrement},  {33, kDecrement}, {86, kLocalAddress},
    {88, kLocalValue},
};
constexpr int kInlineCount = kLocalAddress + 1;
// The operand bytes each inline road reads: a section whose own table differs for one of them
// reads every opcode itself.
constexpr uint8_t kInlineLengths[kInlineCount] = {0, 2, 2, 2, 0, 0, 0, 0, 2, 2, 2, 2};
constexpr uint32_t kLongestInline = 2;
// The comparison codes of opcodes 14 to 19.
constexpr uint16_t kCompareCodes[6] = {2, 1, 5, 6, 3, 4};

// The loop's own opcodes nearly always come with their operand bytes.
uint16_t Word(const uint8_t* operands)
{
    if (operands) [[likely]]
        return uint16_t(operands[0] | (operands[1] << 8));
    return 0;
}
// The word at p, inside the code.
uint16_t WordAt(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A value operand (kinds 0 and 2, no address): what the inline roads take. Dropping one frees
// its value when it owns it, nothing else.
bool IsPlainValue(const zcpOperand& x)
{
    return x.mAddress == 0 && (x.mKind == zcpOperand::kValue || x.mKind == zcpOperand::kCharacter);
}

// The relation of two numbers by comparison code, as the evaluator has it.
bool Relation(uint16_t code, int32_t x, int32_t y)
{
    switch (code) {
    case 1: return x > y;
    case 2: return x < y;
    case 3: return x >= y;
    case 4: return x <= y;
    case 5: return x == y;
    default: return x != y;
    }
}

// A sum or difference stored into a local, as the assignment of the sum's value would store it.
[[gnu::always_inline]] inline void StoreSum(zpError& error, zcpLocalValue& local, uint8_t type, uint8_t flags,
                                            uint32_t data)
{
    local.mCharacter = 0;
    if (local.mValue.GetType() == type) {
        zcpCalcCodeOperator::StoreOwnTypeNumber(local.mValue, data, flags != 0);
        local.mHasValue = 1;
        return;
    }
    zccValue sum;
    sum.SetFlagByte(0);
    sum.SetType(type);
    sum.SetRawData(data);
    if (flags)
        sum.SetFlags(flags);
    zcpCalcCodeOperator::ConvertValue(error, sum, local.mValue, local.mValue.GetType());
    local.mHasValue = 1;
}

// The interpreter whose run set the innermost operand free function and literal level on this
// thread: a procedure it runs nested shares them instead of setting them again.
thread_local const zcpCodeInterpreter* tScopedRun = nullptr;

}  // namespace

zcpStackStorage::zcpStackStorage(int16_t capacity) : mEntries(size_t(capacity))
{
    for (auto& e : mEntries)
        mPointers.push_back(&e);
}

zcpCodeInterpreter::zcpCodeInterpreter(zcpOperand** stack, int16_t capacity) : mStack(stack, capacity)
{
    zcpAddBaseOperators(*this);
    for (const auto& e : kInlineOpcodes)
        mInline[e.opcode] = e.handler;
}

zcpCodeInterpreter::~zcpCodeInterpreter()
{
    for (uint8_t i = 0; i < mSpareCount; ++i)
        delete mSpares[i];
}

void zcpCodeInterpreter::SetOperator(uint8_t opcode, std::unique_ptr<zcpCalcCodeOperator> op)
{
    if (opcode <= kLastBaseOpcode) {
        mOperators[opcode] = std::move(op);
        mInline[opcode] = kThroughOperator;
    }
}

zcpCalcCodeOperator* zcpCodeInterpreter::GetOperator(uint8_t opcode) const
{
    return opcode <= kLastBaseOpcode ? mOperators[opcode].get() : nullptr;
}

void zcpCodeInterpreter::PopOperand()
{
    if (mStack.GetTop() >= 0)
        mStack.SetTop(int16_t(mStack.GetTop() - 1));
}

void zcpCodeInterpreter::ExecuteOpcode(zpError& rError, uint8_t, const uint8_t*)
{
    rError = zpError(zpExceptionBase(814, kThisFile, __LINE__, false));
}

void zcpCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t count)
{
    mSection = section;
    mParameters = parameters;
    mParameterCount = count;
}

bool zcpCodeInterpreter::IsFatalError(const zpError& error) const
{
    Error_t_t code = error.GetCode();
    return code == 3 || code == 103 || code == 121 || code == 900 || code == kpErrStepBudget;
}

uint64_t zcpCodeInterpreter::GetStepLimit() const { return mStepLimit ? mStepLimit : zpGetStepBudget(); }

zpError zcpCodeInterpreter::GetErrorContextText(zpError& rError, const char* sourceFile, uint32_t line)
{
    std::string text = "Error Context::";
    if (mSection) {
        if (zctForm* form = mSection->GetForm()) {
            char id[9];
            form->GetFormID().GetText(id);
            zctFormSet* set = form->GetFormSet();
            text += std::string(" formset: ") + (set ? set->GetIDText() : "") + " form: " + id;
            zpString name;
            zpError ignored(0);
            uint16_t attribute = mSection->GetAttributeType();
            GetCodeSectionName(ignored, name, form, attribute);
            if (ignored.IsOK() && name.GetLength() > 0)
                text += std::string(" inside TD calc code named: ") + name.GetText();
            else
                text += " in TD calc code attribute ID: " + std::to_string(attribute);
        } else if (zctFormSet* set = mSection->GetFormSet()) {
            text += std::string(" formset: ") + set->GetIDText();
        }
        if (mSection->GetName().GetLength() > 0)
            text += std::string(" ") + mSection->GetName().GetText();
    }
    rError.AddContext(zpCStringContext(sourceFile, line, text.c_str()));
    return rError;
}

void zcpCodeInterpreter::ClearStack()
{
    while (mStack.GetTop() >= 0) {
        zcpOperand* top = mStack.GetEntry(mStack.GetTop());
        if (top->mOwns == 0 || top->mKind <= 4) {
            if (top->mOwns)
                top->Clear();
            mStack.SetTop(int16_t(mStack.GetTop() - 1));
        } else {
            PopOperand();
        }
    }
}

void zcpCodeInterpreter::FreeOperand(zcpOperand& operand) const
{
    if (const zcpOperand::OwnKindFree free = mStack.GetOwnKindFree())
        free(operand);
    else
        operand.Clear();
}

void zcpCodeInterpreter::PushOrFree(zpError& rError, zcpOperand& operand)
{
    if (rError.IsError() || !mStack.Push(rError, operand))
        FreeOperand(operand);
}

void zcpCodeInterpreter::PushOwnedValue(zpError& rError, zccValue* value)
{
    if (rError.IsError()) {
        delete value;
        return;
    }
    zcpOperand x;
    x.SetValue(value, value ? 1 : 0);
    PushOrFree(rError, x);
}

void zcpCodeInterpreter::DropTop()
{
    if (mStack.GetTop() < 0)
        return;
    FreeOperand(*mStack.GetEntry(mStack.GetTop()));
    mStack.SetTop(int16_t(mStack.GetTop() - 1));
}

bool zcpCodeInterpreter::AllocateLocals(zpError& rError, zcpRun& run, LocalFrame& frame)
{
    uint16_t count = mSection->GetLocalCount();
    run.localCount = count;
    if (count == 0)
        return true;
    if (count <= LocalFrame::kInPlace) {
        frame.inPlace = true;
        run.locals = reinterpret_cast<zcpLocalValue*>(frame.locals);
        for (uint16_t i = 0; i < count; ++i) {
            new (&run.locals[i]) zcpLocalValue();
            frame.arrays[i] = nullptr;
            frame.bounds[i] = zcpArrayBound{};
        }
        run.arrays = frame.arrays;
        run.bounds = frame.bounds;
    } else {
        run.locals = new (std::nothrow) zcpLocalValue[count];
        run.arrays = new (std::nothrow) zcpLocalValue*[count]();
        run.bounds = new (std::nothrow) zcpArrayBound[count];
        if (!run.locals || !run.arrays || !run.bounds) {
            rError = Raise(3, __LINE__);
            return false;
        }
    }
    for (uint16_t i = 0; i < count; ++i)
        InitLocal(run.locals[i], mSection->GetLocalKind(i));
    for (uint16_t e = 0; e < mSection->GetArrayCount(); ++e) {
        uint16_t local = 0, size = 0, resizable = 0;
        mSection->GetArrayEntry(e, local, size, &resizable);
        // An entry for a local the section does not have, or a second one, is a damaged block.
        if (local >= count || run.arrays[local]) {
            rError = Raise(5, __LINE__, "array table names a local twice or one that does not exist");
            return false;
        }
        run.arrays[local] = new (std::nothrow) zcpLocalValue[size ? size : 1];
        if (!run.arrays[local]) {
            rError = Raise(3, __LINE__);
            return false;
        }
        for (uint16_t k = 0; k < size; ++k)
            InitLocal(run.arrays[local][k], mSection->GetLocalKind(local));
        run.bounds[local] = zcpArrayBound{size, resizable};
    }
    return true;
}

void zcpCodeInterpreter::FreeLocals(zcpRun& run, LocalFrame& frame)
{
    if (run.arrays)
        for (uint16_t i = 0; i < run.localCount; ++i)
            delete[] run.arrays[i];
    if (frame.inPlace) {
        for (uint16_t i = 0; i < run.localCount; ++i)
            run.locals[i].~zcpLocalValue();
    } else {
        delete[] run.locals;
        delete[] run.arrays;
        delete[] run.bounds;
    }
    run.locals = nullptr;
    run.arrays = nullptr;
    run.bounds = nullptr;
}

zpError zcpCodeInterpreter::Execute()
{
    // An outermost run on the process's budget: never on a setting that is no budget.
    if (mRunLevel == 0 && !mStepLimit)
        if (zpError refused = zpCheckStepBudgetSetting(); refused.IsError())
            return refused;
    // The level ends however the run is left.
    struct Level {
        zcpCodeInterpreter& self;
        uint16_t level;
        explicit Level(zcpCodeInterpreter& s) : self(s), level(++s.mRunLevel)
        {
            // The outermost run starts a new budget; a nested one spends its caller's.
            if (level == 1)
                self.mStepsLeft = self.GetStepLimit();
        }
        ~Level()
        {
            self.RunEnded(level);
            self.mRunLevel = uint16_t(level - 1);
        }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    } level(*this);
    return RunSection(false);
}

bool zcpCodeInterpreter::InlineLengthsFit(const zcpAttCodeSection& section)
{
    const uint8_t* lengths = section.GetOperandLengthTable();
    if (lengths != mCheckedLengths) {
        mCheckedLengths = lengths;
        mLengthsFit = true;
        for (const auto& e : kInlineOpcodes)
            if (lengths[e.opcode] != kInlineLengths[e.handler])
                mLengthsFit = false;
    }
    return mLengthsFit;
}

inline void zcpCodeInterpreter::DropValue(zcpOperand& x)
{
    zccValue* value = x.mPayload.value;
    if (x.mOwns && value) {
        // A number keeps its storage for the next sum.
        if (mSpareCount < kSpares && !value->IsHandleType())
            mSpares[mSpareCount++] = value;
        else
            delete value;
    }
    x.mPayload.value = nullptr;
    x.mOwns = 0;
}

// The loop keeps the position, the stack's top and the steps left in locals while it runs its
// own opcodes, and hands them back before anything that may look at them (operators, hooks,
// errors). Each of its opcodes has its own dispatch jump. The road through the operators gives
// the same results: the inline bodies leave an opcode whose operands they do not take to it,
// before changing anything.
template <bool kHooks>
void zcpCodeInterpreter::RunLoop(zpError& error, zcpRun& run)
{
    static const void* const kFixed[] = {
        &&readGeneral, &&fixedJump,   &&fixedJumpIfTrue, &&fixedJumpIfFalse, &&fixedAssign,    &&fixedAdd,
        &&fixedSubtract, &&fixedCompare, &&fixedIncrement, &&fixedDecrement, &&fixedLocalValue, &&fixedLocalAddress,
    };
    static const void* const kBodies[] = {
        &&throughOperator, &&jump,      &&jumpIfTrue, &&jumpIfFalse, &&assign,     &&add,
        &&subtract,        &&compare,   &&increment,  &&decrement,   &&localValue, &&localAddress,
    };
    static_assert(sizeof kFixed / sizeof kFixed[0] == kInlineCount && sizeof kBodies / sizeof kBodies[0] == kInlineCount);

    uint16_t* const pollCounter = mPollCounter;
    const uint16_t pollInterval = mPollInterval;
    // No hooks after the first opcode; none at all while both are the base's (they do nothing).
    // Without hooks (kHooks false) the loop never asks for them.
    bool hookable = kHooks;
    // Set after the first opcode as well, which has no hooks.
    bool hookNow = kHooks;
    bool first = kHooks;
    uint64_t steps = mStepsLeft;
    zcpAttCodeSection* section = nullptr;
    const uint8_t* code = nullptr;
    // From fastEnd on (0 for a section whose lengths differ) the section reads every opcode;
    // before it any of the loop's own lies wholly inside the code.
    uint32_t fastEnd = 0, pos = 0;
    zcpOperand* const* const entries = mStack.GetEntries();
    const int capacity = mStack.GetCapacity();
    int top = 0;
    uint8_t opcode = 0;
    const uint8_t* operands = nullptr;
    zcpLocalValue* locals = nullptr;
    uint32_t localCount = 0;

#define FV_LOAD()                                                                  \
    do {                                                                           \
        section = mSection;                                                        \
        code = section->GetCode();                                                 \
        pos = section->GetPosition();                                              \
        fastEnd = InlineLengthsFit(*section) && section->GetEnd() > kLongestInline \
                      ? section->GetEnd() - kLongestInline                         \
                      : 0;                                                         \
        top = mStack.GetTop();                                                     \
        steps = mStepsLeft;                                                        \
        locals = run.locals;                                                       \
        localCount = run.localCount;                                               \
    } while (0)
    // After a call: the section's code and the run's locals stay unless the section changed.
#define FV_RELOAD()                                                                \
    do {                                                                           \
        if (mSection != section) {                                                 \
            FV_LOAD();                                                             \
        } else {                                                                   \
            pos = section->GetPosition();                                          \
            top = mStack.GetTop();                                                 \
            steps = mStepsLeft;                                                    \
        }                                                                          \
    } while (0)
#define FV_STORE()                                                                 \
    do {                                                                           \
        section->SetPosition(uint16_t(pos));                                       \
        mStack.SetTop(int16_t(top));                                               \
        mStepsLeft = steps;                                                        \
    } while (0)
    // The next opcode: one of the loop's own whose operands lie inside the code goes to its body
    // at once, anything else is read by the section.
#define FV_DISPATCH()                                                              \
    do {                                                                           \
        if (pos >= fastEnd)                                                        \
            goto readGeneral;                                                      \
        opcode = code[pos];                                                        \
        goto* kFixed[mInline[opcode]];                                             \
    } while (0)
#define FV_FIXED(length, body)                                                     \
    do {                                                                           \
        operands = (length) ? code + pos + 1 : nullptr;                            \
        pos += 1 + (length);                                                       \
        goto body;                                                                 \
    } while (0)
#define FV_STEP()                                                                  \
    do {                                                                           \
        if (steps == 0)                                                            \
            goto budget;                                                           \
        --steps;                                                                   \
    } while (0)
#define FV_NEXT()                                                                  \
    do {                                                                           \
        if (kHooks && hookNow)                                                     \
            goto hook;                                                             \
        FV_DISPATCH();                                                             \
    } while (0)

    FV_LOAD();
    if (kHooks && pollCounter)
        goto readGeneral;
    FV_DISPATCH();

readGeneral:
    section->SetPosition(uint16_t(pos));
    opcode = section->ReadNext(operands);
    pos = section->GetPosition();
    // Opcode 0 ends the run only for a section without data; a 0 byte in the code has no operator.
    if (opcode == zcpAttCodeSection::kEndOfSection || (opcode == 0 && code == nullptr))
        goto done;
    // A polling interpreter reads here every opcode met while the count stands at 0, and is
    // asked before it when it is one of the loop's own (its own opcodes ask and count in
    // ExecuteOpcode). An error from the ask ends the run without running the opcode.
    if (kHooks && pollCounter && *pollCounter == 0 && (mInline[opcode] != 0 || mOperators[opcode])) {
        FV_STORE();
        BeforeOpcode(error);
        if (error.IsError() && EndsRun(error))
            goto done;
        error = 0;
    }
    goto* kBodies[mInline[opcode]];

fixedJump: FV_FIXED(2, jump);
fixedJumpIfTrue: FV_FIXED(2, jumpIfTrue);
fixedJumpIfFalse: FV_FIXED(2, jumpIfFalse);
fixedAssign: FV_FIXED(0, assign);
fixedAdd: FV_FIXED(0, add);
fixedSubtract: FV_FIXED(0, subtract);
fixedCompare: FV_FIXED(0, compare);
fixedIncrement: FV_FIXED(2, increment);
fixedDecrement: FV_FIXED(2, decrement);
fixedLocalValue: FV_FIXED(2, localValue);
fixedLocalAddress: FV_FIXED(2, localAddress);

throughOperator:
    FV_STEP();
callOperator: {
    FV_STORE();
    bool hooks = kHooks && hookNow;
    // Past 100 no base operator: the derived interpreter's opcodes, after which no hooks.
    if (zcpCalcCodeOperator* const op = mOperators[opcode].get()) {
        op->Execute(error, run, operands);
    } else {
        ExecuteOpcode(error, opcode, operands);
        hooks = false;
    }
    FV_RELOAD();
    if (error.IsError() && EndsRun(error))
        goto done;
    if (hooks)
        goto hook;
    // The derived interpreter's opcode polled and counted itself; at 0 the next one may ask.
    if (kHooks && pollCounter) {
        if (*pollCounter == 0)
            goto readGeneral;
        FV_DISPATCH();
    }
    if (kHooks && first) {
        first = false;
        hookNow = hookable;
    }
    FV_DISPATCH();
}

jump:
    FV_STEP();
    pos = Word(operands);
    FV_NEXT();

jumpIfTrue:
jumpIfFalse: {
    FV_STEP();
    if (top < 0)
        goto callOperator;
    const zcpOperand& c = *entries[top];
    bool on;
    if (c.mKind == zcpOperand::kBoolean)
        on = c.GetBooleanPayload() != 0;
    else if (IsPlainValue(c) && !c.mOwns)
        on = c.mPayload.value && c.mPayload.value->GetData() != 0;
    else
        goto callOperator;
    --top;
    if (on == (mInline[opcode] == kJumpIfTrue))
        pos = Word(operands);
    FV_NEXT();
}

localValue: {
    FV_STEP();
    const uint16_t n = Word(operands);
    if (n >= localCount || top + 1 >= capacity)
        goto callOperator;
    zcpLocalValue& v = locals[n];
    // Two locals' numbers compared and the conditional jump after the comparison (no hooks
    // between, the budget and the stack holding all four): the jump without the entries.
    if (!kHooks && steps >= 3 && top + 2 < capacity && pos + 4 < fastEnd && v.mHasValue &&
        mInline[code[pos]] == kLocalValue && mInline[code[pos + 3]] == kCompare) {
        const uint8_t next = mInline[code[pos + 4]];
        const uint16_t m = WordAt(code + pos + 1);
        if ((next == kJumpIfTrue || next == kJumpIfFalse) && m < localCount && locals[m].mHasValue) {
            const zccValue& p = v.mValue;
            const zccValue& q = locals[m].mValue;
            if (p.GetType() == q.GetType() && !p.IsHandleType()) {
                const bool result =
                    Relation(kCompareCodes[code[pos + 3] - 14], int32_t(p.GetData()), int32_t(q.GetData()));
                steps -= 3;
                pos = result == (next == kJumpIfTrue) ? uint32_t(WordAt(code + pos + 5)) : pos + 7;
                FV_NEXT();
            }
        }
    }
    zcpOperand& x = *entries[top + 1];
    if (v.mHasValue)
        x.SetValue(&v.mValue, 0, v.mCharacter ? zcpOperand::kCharacter : zcpOperand::kValue);
    else
        x.SetValue(nullptr, 0);
    ++top;
    FV_NEXT();
}

localAddress: {
    FV_STEP();
    const uint16_t n = Word(operands);
    if (n >= localCount || top + 1 >= capacity)
        goto callOperator;
    // A local set to the sum or difference of two locals' numbers (the address, both values, the
    // operator and the assignment, no hooks between, the budget and the stack holding all five):
    // the stored sum without the entries.
    if (!kHooks && steps >= 4 && top + 3 < capacity && pos + 6 < fastEnd && mInline[code[pos]] == kLocalValue &&
        mInline[code[pos + 3]] == kLocalValue && mInline[code[pos + 7]] == kAssign) {
        const uint8_t math = mInline[code[pos + 6]];
        const uint16_t p = WordAt(code + pos + 1), q = WordAt(code + pos + 4);
        uint8_t type = 0, flags = 0;
        uint32_t data = 0;
        if ((math == kAdd || math == kSubtract) && p < localCount && q < localCount && locals[p].mHasValue &&
            locals[q].mHasValue &&
            cpSameScaleSum(math == kSubtract, locals[p].mValue, locals[q].mValue, type, flags, data)) {
            steps -= 4;
            pos += 8;
            StoreSum(error, locals[n], type, flags, data);
            if (error.IsError())
                goto opcodeError;
            FV_NEXT();
        }
    }
    zcpOperand& x = *entries[top + 1];
    x.SetValue(nullptr, 0);
    x.SetAddress(n, 0);
    ++top;
    FV_NEXT();
}

increment:
decrement: {
    FV_STEP();
    const uint16_t n = Word(operands);
    if (n >= localCount)
        goto callOperator;
    zcpLocalValue& v = locals[n];
    v.mValue.SetRawData(v.mValue.GetData() + (mInline[opcode] == kIncrement ? 1u : uint32_t(-1)));
    v.mHasValue = 1;
    FV_NEXT();
}

assign: {
    // A value (or boolean) into a local by its address.
    FV_STEP();
    if (top < 1)
        goto callOperator;
    zcpOperand& v = *entries[top];
    const zcpOperand& a = *entries[top - 1];
    if (!a.mAddress || a.mKind != zcpOperand::kValue || a.GetAddressIndex() != 0 ||
        a.GetAddressNumber() >= localCount)
        goto callOperator;
    if (v.mKind != zcpOperand::kBoolean && !IsPlainValue(v))
        goto callOperator;
    zcpLocalValue& local = locals[a.GetAddressNumber()];
    zccValue& target = local.mValue;
    local.mCharacter = 0;
    bool has = true;
    if (v.mKind == zcpOperand::kBoolean) {
        target.SetRawData(v.GetBooleanPayload() & 0xFF);
    } else if (zccValue* value = v.mPayload.value) {
        if (value != &target || !value->IsHandleType())
            zcpCalcCodeOperator::ConvertValue(error, *value, target, target.GetType());
        if (v.mKind == zcpOperand::kCharacter)
            local.mCharacter = 1;
    } else {
        target.Release();
        target.SetRawData(0);
        target.SetFlagByte(0);
        has = false;
    }
    local.mHasValue = has ? 1 : 0;
    if (v.mKind != zcpOperand::kBoolean)
        DropValue(v);
    top -= 2;
    if (error.IsError())
        goto opcodeError;
    FV_NEXT();
}

add:
subtract: {
    FV_STEP();
    if (top < 1)
        goto callOperator;
    zcpOperand& x = *entries[top - 1];
    zcpOperand& y = *entries[top];
    if (!IsPlainValue(x) || !IsPlainValue(y) || !x.mPayload.value || !y.mPayload.value)
        goto callOperator;
    uint8_t type = 0, flags = 0;
    uint32_t data = 0;
    if (!cpSameScaleSum(mInline[opcode] == kSubtract, *x.mPayload.value, *y.mPayload.value, type, flags, data))
        goto callOperator;
    // A sum stored at once (the next opcode an assignment into a local, no hooks between them):
    // what the assignment would do with the sum's value, without the value.
    if (!kHooks && steps != 0 && top >= 2 && pos < fastEnd && mInline[code[pos]] == kAssign) {
        const zcpOperand& a = *entries[top - 2];
        if (a.mAddress && a.mKind == zcpOperand::kValue && a.GetAddressIndex() == 0 &&
            a.GetAddressNumber() < localCount) {
            --steps;
            ++pos;
            DropValue(x);
            DropValue(y);
            StoreSum(error, locals[a.GetAddressNumber()], type, flags, data);
            top -= 3;
            if (error.IsError())
                goto opcodeError;
            FV_NEXT();
        }
    }
    // An owned operand's value takes the result, or a number kept from an earlier one: no new value.
    zccValue* result = nullptr;
    if (x.mOwns) {
        result = x.mPayload.value;
        x.mOwns = 0;
    } else if (y.mOwns) {
        result = y.mPayload.value;
        y.mOwns = 0;
    } else if (mSpareCount) {
        result = mSpares[--mSpareCount];
    } else {
        zpError made(0);
        result = zcpNewValue(made);
        if (!result)
            goto callOperator;
    }
    DropValue(x);
    DropValue(y);
    result->SetFlagByte(0);
    result->SetType(type);
    result->SetRawData(data);
    if (flags)
        result->SetFlags(flags);
    x.SetValue(result, 1);
    --top;
    FV_NEXT();
}

compare: {
    FV_STEP();
    if (top < 1)
        goto callOperator;
    zcpOperand& a = *entries[top - 1];
    zcpOperand& b = *entries[top];
    if (!IsPlainValue(a) || !IsPlainValue(b))
        goto callOperator;
    const uint16_t relation = kCompareCodes[opcode - 14];
    const zccValue* p = a.mPayload.value;
    const zccValue* q = b.mPayload.value;
    bool result;
    if (p && q && p->GetType() == q->GetType() && !p->IsHandleType())
        result = Relation(relation, int32_t(p->GetData()), int32_t(q->GetData()));
    else
        result = zcpEvaluator::OperatorCompare(error, relation, p, q);
    DropValue(a);
    DropValue(b);
    if (error.IsError()) {
        a.SetValue(nullptr, 0);
        a.SetBoolean(result);
        --top;
        goto opcodeError;
    }
    // A comparison that a conditional jump takes at once (no hooks between them): the jump
    // without the boolean.
    if (!kHooks && steps != 0 && pos < fastEnd) {
        const uint8_t next = mInline[code[pos]];
        if (next == kJumpIfTrue || next == kJumpIfFalse) {
            --steps;
            top -= 2;
            if (result == (next == kJumpIfTrue))
                pos = uint16_t(code[pos + 1] | (code[pos + 2] << 8));
            else
                pos += 3;
            FV_NEXT();
        }
    }
    a.SetValue(nullptr, 0);
    a.SetBoolean(result);
    --top;
    FV_NEXT();
}

opcodeError:
    FV_STORE();
    if (EndsRun(error))
        goto done;
    FV_NEXT();

hook:
    if (pollCounter)
        goto pollCount;
    if (first) {
        first = false;
        hookNow = hookable;
        FV_DISPATCH();
    }
    FV_STORE();
    BeforeOpcode(error);
    if (!error.IsError() && mAfterOpcode)
        AfterOpcode();
    FV_RELOAD();
    if (error.IsError())
        goto done;
    hookable = pollCounter || !(mBaseBefore && (mBaseAfter || !mAfterOpcode));
    hookNow = hookable;
    FV_DISPATCH();

    // A polling interpreter: each of the loop's own opcodes, done or failed, counts once.
pollCount: {
    uint16_t count = uint16_t(*pollCounter + 1);
    if (count >= pollInterval)
        count = 0;
    *pollCounter = count;
    if (count == 0)
        goto readGeneral;
}
    FV_DISPATCH();

budget:
    error = Raise(kpErrStepBudget, __LINE__, kpStepBudgetText);
    GetErrorContextText(error, kThisFile, __LINE__);

done:
    FV_STORE();
#undef FV_LOAD
#undef FV_RELOAD
#undef FV_STORE
#undef FV_DISPATCH
#undef FV_FIXED
#undef FV_STEP
#undef FV_NEXT
}

zpError zcpCodeInterpreter::RunSection(bool nested)
{
    if (!mSection)
        return Raise(203, __LINE__);
    // A procedure nested in a run of this interpreter, with no other interpreter's run between,
    // frees operands and keeps literals as that run does, on the thread state that run looked up.
    struct Scope {
        zcpCodeInterpreter& self;
        const zcpCodeInterpreter* before;
        zcpThreadRuns* runsBefore;
        std::optional<zcpOperand::OwnKindScope> kinds;
        Scope(zcpCodeInterpreter& s, bool nested, zcpOperand::OwnKindFree free)
            : self(s), before(tScopedRun), runsBefore(s.mThreadRuns)
        {
            if (nested && before == &self)
                return;
            kinds.emplace(free);
            tScopedRun = &self;
            self.mThreadRuns = kinds->GetThreadRuns();
        }
        ~Scope()
        {
            if (kinds) {
                kinds.reset();
                tScopedRun = before;
                self.mThreadRuns = runsBefore;
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    } scope(*this, nested, mStack.GetOwnKindFree());
    zpError error = mSection->Load();
    if (error.IsError())
        return error;
    zcpRun run;
    run.stack = &mStack;
    run.section = mSection;
    run.parameters = mParameters;
    run.parameterCount = mParameterCount;
    run.threadRuns = mThreadRuns;
    bool failed = false;
    mFaulted = false;
    // Most procedures have no locals: no call for them.
    LocalFrame frame;
    if (mSection->GetLocalCount() != 0 && !AllocateLocals(error, run, frame)) {
        GetErrorContextText(error, kThisFile, __LINE__);
        failed = true;
    } else {
        mSection->Rewind();
        // A procedure called outside any run has a budget of its own.
        if (mRunLevel == 0 && mDepth <= 1) {
            mStepsLeft = GetStepLimit();
            if (!mStepLimit)
                error = zpCheckStepBudgetSetting();
        }
        // No hooks at all while both are the base's (they do nothing) and nothing polls.
        const bool hooked = mPollCounter || !(mBaseBefore && (mBaseAfter || !mAfterOpcode));
        if (error.IsOK() && hooked)
            RunLoop<true>(error, run);
        else if (error.IsOK())
            RunLoop<false>(error, run);
        failed = error.IsError();
    }
    if (failed)
        ClearStack();
    if (run.locals || run.arrays || run.bounds)
        FreeLocals(run, frame);
    mSection->Unload();
    return error;
}

bool zcpCodeInterpreter::EndsRun(zpError& error)
{
    const Error_t_t code = error.GetCode();
    if (code == 9 || code == 213) {
        error = 0;
        return false;
    }
    const bool fault = mStack.TakeFault();
    mFaulted = mFaulted || fault;
    const bool fatal = IsFatalError(error) || fault;
    if (fatal)
        GetErrorContextText(error, kThisFile, __LINE__);
    if (!fatal && code != 10003 && code != 815)
        error = 0;
    return error.IsError();
}

zcpLocalValue* zcpCodeInterpreter::ParameterFrame::MakeOnHeap(zpError& rError, uint16_t count)
{
    mValues = new (std::nothrow) zcpLocalValue[count];
    mOnHeap = mValues != nullptr;
    if (!mValues)
        rError = Raise(3, __LINE__);
    return mValues;
}

zcpLocalValue* zcpCodeInterpreter::BuildParameterValues(zpError& rError, zcpAttCodeSection* section,
                                                         uint16_t& count, ParameterFrame& frame)
{
    count = 0;
    // A pinned section is loaded already.
    const bool pinned = section->IsPinned();
    if (!pinned)
        rError = section->Load();
    if (rError.IsError())
        return nullptr;
    uint16_t p = section->GetParameterCount();
    count = p;
    zcpLocalValue* values = frame.Make(rError, p);
    // The kinds end the header, which the load found inside the block.
    const uint8_t* kinds = values ? section->GetCode() + section->GetHeaderSize() - p : nullptr;
    for (uint16_t i = p; values && i-- > 0;) {
        uint8_t k = kinds[i];
        zcpLocalValue& v = values[i];
        zcpOperand x;
        if (!mStack.Pop(rError, x))
            break;
        InitLocal(v, k);
        if (x.mKind == zcpOperand::kBoolean) {
            if (x.GetBooleanPayload()) {
                if (zccValue::IsHandleTypeCode(k))
                    v.mValue.Set(rError, k, "1", 0, zccValue::GetDefaultTableNumber());
                else
                    v.mValue.SetRawData(1);
                v.mHasValue = 1;
            }
        } else if (zccValue* value = x.GetValue()) {
            if (!TakeOwnedText(x, v.mValue, k))
                zcpCalcCodeOperator::ConvertValue(rError, *value, v.mValue, k);
            v.mHasValue = 1;
        }
        // A borrowed operand taken off the stack leaves nothing to free.
        if (x.mOwns)
            mStack.Drop(x);
        if (rError.IsError())
            break;
    }
    if (!pinned)
        section->Unload();
    return values;
}

zpError zcpCodeInterpreter::ExecuteUserFunction(zcpAttCodeSection* section)
{
    if (!section)
        return 0;
    std::unique_ptr<zcpAttCodeSection> owned(section);
    return RunUserFunction(section);
}

zpError zcpCodeInterpreter::RunUserFunction(zcpAttCodeSection* section)
{
    if (!section)
        return 0;
    if (mDepth >= kMaxNesting) {
        zpError error = Raise(5, __LINE__, "user procedures nested too deep");
        mStack.SetFault();
        return error;
    }
    // One load for the whole call; a section that cannot load fails below as it would unpinned.
    struct Pin {
        zcpAttCodeSection* section;
        bool pinned;
        explicit Pin(zcpAttCodeSection* s) : section(s), pinned(s->Pin().IsOK()) {}
        ~Pin()
        {
            if (pinned)
                section->Unpin();
        }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
    } pin(section);
    zcpAttCodeSection* callerSection = mSection;
    zcpLocalValue* callerParameters = mParameters;
    uint16_t callerCount = mParameterCount;
    zpError parameterError(0);
    uint16_t count = 0;
    ParameterFrame frame;
    zcpLocalValue* values = BuildParameterValues(parameterError, section, count, frame);
    zpError result(0);
    if (parameterError.IsError() && IsFatalError(parameterError))
        return parameterError;
    ++mDepth;
    SetCodeSection(section, values, count);
    result = RunSection(true);
    --mDepth;
    // A fault ends every run up to the top, not only the nested one.
    if (mFaulted)
        mStack.SetFault();
    if (result.IsOK()) {
        zcpOperand ret;
        zccValue* value = section->TakeReturnValue();
        ret.SetValue(value, value ? 1 : 0);
        if (section->IsPinned() || section->Load().IsOK()) {
            bool returns = section->HasReturnValue() != 0;
            if (!section->IsPinned())
                section->Unload();
            if (returns) {
                if (!mStack.Push(result, ret))
                    ret.Clear();
            } else if (value) {
                ret.Clear();
            }
        } else {
            ret.Clear();
        }
    }
    SetCodeSection(callerSection, callerParameters, callerCount);
    if (parameterError.IsError() && result.IsOK())
        result = parameterError;
    return result;
}
