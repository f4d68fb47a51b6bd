// The p-code interpreter's loop, locals and nested procedures.
#include "Src/High/SS/PCodCalc/cpIntrp.h"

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
// The comparison codes of opcodes 14 to 19.
constexpr uint16_t kCompareCodes[6] = {2, 1, 5, 6, 3, 4};

uint16_t Word(const uint8_t* operands) { return zcpCalcCodeOperator::Word(operands, 0); }

// A value operand (kinds 0 and 2, no address): what the inline roads take. Dropping one frees
// its value when it owns it, nothing else.
bool IsPlainValue(const zcpOperand& x)
{
    return x.mAddress == 0 && (x.mKind == zcpOperand::kValue || x.mKind == zcpOperand::kCharacter);
}

void DropPlainValue(zcpOperand& x)
{
    if (x.mOwns && x.mPayload.value)
        delete x.mPayload.value;
    x.mPayload.value = nullptr;
    x.mOwns = 0;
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

// The sum or difference of two numbers of the same places into a value: what the evaluator's
// exact road gives (type by places, a whole-money or plain-integer first operand keeping its
// type, the estimated bit carried). False where that road would not be taken.
bool SameScaleSum(bool subtract, const zccValue& a, const zccValue& b, uint8_t& type, uint8_t& flags,
                  uint32_t& data)
{
    const uint8_t ta = a.GetType(), tb = b.GetType();
    if (ta < zccValue::kNumber || ta > zccValue::kNumber8 || tb < zccValue::kNumber || tb > zccValue::kNumber8)
        return false;
    const uint16_t places = kcpNumericRules[ta - zccValue::kNumber].places;
    if (places != kcpNumericRules[tb - zccValue::kNumber].places)
        return false;
    const int64_t x = int32_t(a.GetData()), y = int32_t(b.GetData());
    constexpr int64_t kLimit = zpFixPoint::kPositiveOverflow;
    if (x <= -kLimit || x >= kLimit || y <= -kLimit || y >= kLimit)
        return false;
    const int64_t sum = subtract ? x - y : x + y;
    if (sum <= -kLimit || sum >= kLimit)
        return false;
    data = uint32_t(int32_t(sum));
    // The type by places: 0 plain (whole money when the first is), 1-8 the numbers 13-20.
    type = places == 0 ? (ta == zccValue::kMoneyWhole ? ta : uint8_t(zccValue::kNumber)) : uint8_t(12 + places);
    flags = ((a.GetFlags() | b.GetFlags()) & 16) && zcpEstimatedBitPropagation::GetCalcSwitch() ? 16 : 0;
    return true;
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

zcpCodeInterpreter::~zcpCodeInterpreter() = default;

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
            zcpCalcCodeOperator::GetCodeSectionName(ignored, name, form, attribute);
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

bool zcpCodeInterpreter::AllocateLocals(zpError& rError, zcpRun& run)
{
    uint16_t count = mSection->GetLocalCount();
    run.localCount = count;
    if (count == 0)
        return true;
    run.locals = new (std::nothrow) zcpLocalValue[count];
    run.arrays = new (std::nothrow) zcpLocalValue*[count]();
    run.bounds = new (std::nothrow) zcpArrayBound[count];
    if (!run.locals || !run.arrays || !run.bounds) {
        rError = Raise(3, __LINE__);
        return false;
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

void zcpCodeInterpreter::FreeLocals(zcpRun& run)
{
    delete[] run.locals;
    if (run.arrays)
        for (uint16_t i = 0; i < run.localCount; ++i)
            delete[] run.arrays[i];
    delete[] run.arrays;
    delete[] run.bounds;
    run.locals = nullptr;
    run.arrays = nullptr;
    run.bounds = nullptr;
}

zpError zcpCodeInterpreter::Execute()
{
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

[[gnu::always_inline]] inline bool zcpCodeInterpreter::RunInline(zpError& error, zcpRun& run, uint8_t opcode, const uint8_t* operands)
{
    zcpOperandStack& stack = mStack;
    const int top = stack.GetTop();
    switch (mInline[opcode]) {
    case kThroughOperator:
        return false;
    case kJump:
        run.section->SetPosition(Word(operands));
        return true;
    case kJumpIfTrue:
    case kJumpIfFalse: {
        if (top < 0)
            return false;
        const zcpOperand& c = *stack.GetEntry(int16_t(top));
        bool on;
        if (c.mKind == zcpOperand::kBoolean)
            on = c.GetBooleanPayload() != 0;
        else if (IsPlainValue(c) && !c.mOwns)
            on = c.mPayload.value && c.mPayload.value->GetData() != 0;
        else
            return false;
        stack.SetTop(int16_t(top - 1));
        if (on == (mInline[opcode] == kJumpIfTrue))
            run.section->SetPosition(Word(operands));
        return true;
    }
    case kLocalValue: {
        const uint16_t n = Word(operands);
        if (n >= run.localCount || top + 1 >= stack.GetCapacity())
            return false;
        zcpLocalValue& v = run.locals[n];
        zcpOperand& x = *stack.GetEntry(int16_t(top + 1));
        if (v.mHasValue)
            x.SetValue(&v.mValue, 0, v.mCharacter ? zcpOperand::kCharacter : zcpOperand::kValue);
        else
            x.SetValue(nullptr, 0);
        stack.SetTop(int16_t(top + 1));
        return true;
    }
    case kLocalAddress: {
        const uint16_t n = Word(operands);
        if (n >= run.localCount || top + 1 >= stack.GetCapacity())
            return false;
        zcpOperand& x = *stack.GetEntry(int16_t(top + 1));
        x.SetValue(nullptr, 0);
        x.SetAddress(n, 0);
        stack.SetTop(int16_t(top + 1));
        return true;
    }
    case kIncrement:
    case kDecrement: {
        const uint16_t n = Word(operands);
        if (n >= run.localCount)
            return false;
        zcpLocalValue& v = run.locals[n];
        v.mValue.SetRawData(v.mValue.GetData() + (mInline[opcode] == kIncrement ? 1u : uint32_t(-1)));
        v.mHasValue = 1;
        return true;
    }
    case kAssign: {
        // A value (or boolean) into a local by its address.
        if (top < 1)
            return false;
        zcpOperand& v = *stack.GetEntry(int16_t(top));
        const zcpOperand& a = *stack.GetEntry(int16_t(top - 1));
        if (!a.mAddress || a.mKind != zcpOperand::kValue || a.GetAddressIndex() != 0 ||
            a.GetAddressNumber() >= run.localCount)
            return false;
        if (v.mKind != zcpOperand::kBoolean && !IsPlainValue(v))
            return false;
        zcpLocalValue& local = run.locals[a.GetAddressNumber()];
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
            DropPlainValue(v);
        stack.SetTop(int16_t(top - 2));
        return true;
    }
    case kAdd:
    case kSubtract: {
        if (top < 1)
            return false;
        zcpOperand& x = *stack.GetEntry(int16_t(top - 1));
        zcpOperand& y = *stack.GetEntry(int16_t(top));
        if (!IsPlainValue(x) || !IsPlainValue(y) || !x.mPayload.value || !y.mPayload.value)
            return false;
        uint8_t type = 0, flags = 0;
        uint32_t data = 0;
        if (!SameScaleSum(mInline[opcode] == kSubtract, *x.mPayload.value, *y.mPayload.value, type, flags, data))
            return false;
        // An owned operand's value takes the result: no new value.
        zccValue* result = nullptr;
        if (x.mOwns) {
            result = x.mPayload.value;
            x.mOwns = 0;
        } else if (y.mOwns) {
            result = y.mPayload.value;
            y.mOwns = 0;
        } else {
            zpError made(0);
            result = zcpNewValue(made);
            if (!result)
                return false;
        }
        DropPlainValue(x);
        DropPlainValue(y);
        result->SetFlagByte(0);
        result->SetType(type);
        result->SetRawData(data);
        if (flags)
            result->SetFlags(flags);
        x.SetValue(result, 1);
        stack.SetTop(int16_t(top - 1));
        return true;
    }
    case kCompare: {
        if (top < 1)
            return false;
        zcpOperand& a = *stack.GetEntry(int16_t(top - 1));
        zcpOperand& b = *stack.GetEntry(int16_t(top));
        if (!IsPlainValue(a) || !IsPlainValue(b))
            return false;
        const uint16_t code = kCompareCodes[opcode - 14];
        const zccValue* p = a.mPayload.value;
        const zccValue* q = b.mPayload.value;
        bool result;
        if (p && q && p->GetType() == q->GetType() && !p->IsHandleType())
            result = Relation(code, int32_t(p->GetData()), int32_t(q->GetData()));
        else
            result = zcpEvaluator::OperatorCompare(error, code, p, q);
        DropPlainValue(a);
        DropPlainValue(b);
        a.SetValue(nullptr, 0);
        a.SetBoolean(result);
        stack.SetTop(int16_t(top - 1));
        return true;
    }
    }
    return false;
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
    if (mSection->GetLocalCount() != 0 && !AllocateLocals(error, run)) {
        GetErrorContextText(error, kThisFile, __LINE__);
        failed = true;
    } else {
        mSection->Rewind();
        const uint8_t* operands = nullptr;
        uint8_t opcode = mSection->ReadNext(operands);
        bool notFirst = false;
        // A procedure called outside any run has a budget of its own.
        if (mRunLevel == 0 && mDepth <= 1)
            mStepsLeft = GetStepLimit();
        // Set before a run, not during it: kept in registers. The steps left and the section
        // are kept here too, and handed back and forth around whatever may run code nested.
        uint16_t* const pollCounter = mPollCounter;
        const uint16_t pollInterval = mPollInterval;
        uint64_t steps = mStepsLeft;
        zcpAttCodeSection* section = mSection;
        while (opcode != zcpAttCodeSection::kEndOfSection && opcode != 0) {
            if (steps == 0) {
                error = Raise(kpErrStepBudget, __LINE__, kpStepBudgetText);
                GetErrorContextText(error, kThisFile, __LINE__);
                break;
            }
            --steps;
            // Past 100 no base operator: the derived interpreter's opcodes.
            bool hooks = notFirst;
            if (!RunInline(error, run, opcode, operands)) {
                mStepsLeft = steps;
                if (zcpCalcCodeOperator* const op = mOperators[opcode].get()) {
                    op->Execute(error, run, operands);
                } else {
                    ExecuteOpcode(error, opcode, operands);
                    hooks = false;
                }
                steps = mStepsLeft;
                section = mSection;
            }
            if (error.IsError() && EndsRun(error))
                break;
            if (hooks) {
                if (pollCounter) {
                    uint16_t count = uint16_t(*pollCounter + 1);
                    if (count >= pollInterval)
                        count = 0;
                    *pollCounter = count;
                    hooks = count == 0;
                }
                if (hooks) {
                    mStepsLeft = steps;
                    BeforeOpcode(error);
                    if (!error.IsError() && mAfterOpcode)
                        AfterOpcode();
                    steps = mStepsLeft;
                    section = mSection;
                    if (error.IsError())
                        break;
                }
            }
            notFirst = true;
            opcode = section->ReadNext(operands);
        }
        mStepsLeft = steps;
        failed = error.IsError();
    }
    if (failed)
        ClearStack();
    if (run.locals || run.arrays || run.bounds)
        FreeLocals(run);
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
