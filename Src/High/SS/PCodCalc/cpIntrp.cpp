// The p-code interpreter's loop, locals and nested procedures.
#include "Src/High/SS/PCodCalc/cpIntrp.h"

#include <optional>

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
}

zcpCodeInterpreter::~zcpCodeInterpreter() = default;

void zcpCodeInterpreter::SetOperator(uint8_t opcode, std::unique_ptr<zcpCalcCodeOperator> op)
{
    if (opcode <= kLastBaseOpcode)
        mOperators[opcode] = std::move(op);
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
        // Set before a run, not during it: kept in registers.
        uint16_t* const pollCounter = mPollCounter;
        const uint16_t pollInterval = mPollInterval;
        while (opcode != zcpAttCodeSection::kEndOfSection && opcode != 0) {
            if (mStepsLeft == 0) {
                error = Raise(kpErrStepBudget, __LINE__, kpStepBudgetText);
                GetErrorContextText(error, kThisFile, __LINE__);
                break;
            }
            --mStepsLeft;
            // Past 100 no base operator: the derived interpreter's opcodes.
            bool hooks = false;
            if (zcpCalcCodeOperator* const op = mOperators[opcode].get()) {
                op->Execute(error, run, operands);
                hooks = notFirst;
            } else {
                ExecuteOpcode(error, opcode, operands);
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
                    BeforeOpcode(error);
                    if (error.IsError())
                        break;
                    if (mAfterOpcode)
                        AfterOpcode();
                }
            }
            notFirst = true;
            opcode = mSection->ReadNext(operands);
        }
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
