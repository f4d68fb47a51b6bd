// zpcEngine: the run loop and the statement kinds every script language shares.
#include "Src/High/SS/PsudCalc/pcEngine.h"

#include <chrono>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/High/SS/PsudCalc/pcNames.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Executes a compiled routine by reading the kind at the statement cursor, making a statement
// object for it, binding that object to the data there and dispatching it to a handler, until a
// result other than kContinue or an error ends the run. Start must hand over the list and the
// frame first, since Run on an engine without a list goes straight to the end of the routine. The
// handlers share the cursor in mStatements, the frame and the form set, and get their values from
// the derived engine's evaluator, bound anew for each use. Errors travel in rError and gain a text
// of the engine's position on the way out.
static const char kThisFile[] = "pcEngine";

namespace {

constexpr Error_t_t kNothingToReport = 9;
// Also the kind Run falls back to when there is no list or nothing left to peek at, so a routine
// that simply runs out of statements finishes in the same way as one with an explicit end.
constexpr uint8_t kEndRoutine = 3;

// One clock for all engines of the process. As a static inside the function it is built on first
// use, whatever the order in which other static objects are set up. It stays empty until SetClock
// fills it.
zpcEngine::Clock& InstalledClock()
{
    static zpcEngine::Clock clock;
    return clock;
}

// Error 9 of an evaluation is no error for the engine.
void ClearNine(zpError& rError)
{
    if (rError.GetCode() == kNothingToReport)
        rError = zpError(0);
}

}  // namespace

// Defined here rather than in the header because mStatements is a unique_ptr to a class the header
// only declares; deleting the list needs the full type.
zpcEngine::~zpcEngine() = default;

// Hands back the clock it replaces so that a caller can put it back later. Installing an empty
// clock makes Now use the steady clock again.
zpcEngine::Clock zpcEngine::SetClock(Clock clock)
{
    Clock previous = std::move(InstalledClock());
    InstalledClock() = std::move(clock);
    return previous;
}

// Whole seconds with the fraction cut off, so a difference of two readings can be up to a second
// off. The steady clock does not jump when the system time is changed, which Run relies on when it
// subtracts its start.
uint64_t zpcEngine::Now()
{
    if (InstalledClock())
        return InstalledClock()();
    return uint64_t(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Binding on each use matters: SetFormSet, SetContext and SetFrame change only the engine's
// members, and zpcExpnEvaluator::CollectFormAddresses can leave another form set in the evaluator.
// Without the new binding a statement could look up its fields in the wrong set.
zpcExpnEvaluator& zpcEngine::BoundEvaluator()
{
    zpcExpnEvaluator& evaluator = GetEvaluator();
    evaluator.SetFrame(mFormSet, mContext, mFrame, nullptr);
    return evaluator;
}

// Drops the routine but keeps the form set, the context and the time limit, so the engine can be
// started again without setting them up anew. Called while a run is going on, it does not renew
// the budget.
void zpcEngine::Reset()
{
    TakeStepBudget();
    mStatements.reset();
    mFrame = nullptr;
    mResult = 0;
    mCurrentKind = 0;
}

zpError zpcEngine::Start(zpError& rError, zpcAttStatementList* statements, zpcActivationFrame* frame)
{
    // With an error held the engine stays as it was; the list handed over is still ours to delete.
    if (rError.IsError()) {
        // Handed the very list the engine holds, it deletes nothing, because mStatements still
        // owns it and would be left dangling.
        if (statements != mStatements.get())
            delete statements;
        return rError;
    }
    mStatements.reset(statements);
    // Started from inside a run, the routine keeps spending the running budget, so a chain of
    // nested routines cannot gain steps by starting more of them.
    TakeStepBudget();
    mFrame = frame;
    mResult = 0;
    mCurrentKind = 0;
    if (mStatements)
        mStatements->Rewind();
    return zpError(0);
}

// Unlike Reset it leaves mResult and mCurrentKind alone, so the outcome of the routine can still
// be read after the list and the frame are gone.
zpError zpcEngine::Stop(zpError&)
{
    mStatements.reset();
    mFrame = nullptr;
    return zpError(0);
}

// The base engine counts nothing, so the context text reports 0 preceding statements and 0 dialogs
// unless a derived engine overrides this.
void zpcEngine::GetPosition(uint32_t& statements, uint32_t& dialogs)
{
    statements = 0;
    dialogs = 0;
}

// Called by Run for each statement before it is made. An override may change the kind, which
// decides the object that is created, or set proceed to 0 to skip the statement; the base leaves
// proceed at 1.
void zpcEngine::OnStatement(zpError&, uint8_t&, int&, uint16_t&) {}

void zpcEngine::ReportError(zpError& rError, const char* text)
{
    rError.AddContext(zpCStringContext(kThisFile, 1263, text ? text : ""));
}

std::string zpcEngine::GetStatementKindName() { return zpcStatementKindName(int8_t(mCurrentKind)); }

// Kinds not listed, 5 among them, give null, and so does a failed allocation; Run turns both into
// error 3. A derived engine that has further kinds must override this together with
// ExecuteStatement. The caller owns the object.
zpcAttStatementBase* zpcEngine::CreateStatement(uint8_t kind)
{
    switch (kind) {
    case 0:
    // These two need no data of their own: ExecuteStatement answers them from the kind alone, so
    // the base class is enough.
    case 3: return new (std::nothrow) zpcAttStatementBase(kind);
    case 1: return new (std::nothrow) zpcAttAssignmentStatement;
    case 2: return new (std::nothrow) zpcAttBranchStatement;
    case 4: return new (std::nothrow) zpcAttDynLinkAssignmentStatement;
    case 6: return new (std::nothrow) zpcAttBuiltInProcStatement;
    case 7: return new (std::nothrow) zpcAttTempAssignmentStatement;
    default: return nullptr;
    }
}

uint32_t zpcEngine::GetStatementOffset() const { return mStatements ? mStatements->GetOffset() : 0; }

void zpcEngine::SetStatementOffset(uint32_t offset)
{
    if (mStatements)
        mStatements->SeekTo(offset);
}

// Runs until a statement suspends, finishes or fails. After a suspension the next call goes on at
// the cursor with the steps that are left, while the time limit counts from zero again, since
// start is local to the call. The caller's kind is set only where a result is returned at the
// bottom of the loop; the failing returns before it leave it untouched.
int zpcEngine::Run(zpError& rError, uint8_t& kind)
{
    const uint64_t start = mTimeLimit ? Now() : 0;
    if (rError.IsError())
        return kFailed;
    // Counts the run for as long as it is on the stack, so every return below takes it off again.
    // TakeStepBudget reads the count to tell a routine started inside a run from one started
    // outside.
    struct Depth {
        uint16_t& depth;
        explicit Depth(uint16_t& d) : depth(++d) {}
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(mRunDepth);
    // An outermost run never goes on a setting that is no budget.
    if (mRunDepth == 1)
        if (zpError refused = zpCheckStepBudgetSetting(); refused.IsError()) {
            rError = refused;
            return kFailed;
        }
    for (;;) {
        // Tested before the count goes down, as an unsigned 0 would wrap to a huge budget. With a
        // budget of 3, three statements run and the fourth pass fails unless the routine has ended
        // by then.
        if (mStepsLeft == 0) {
            rError = zpCodedError(kpErrStepBudget, kThisFile, __LINE__, kpStepBudgetText);
            AddRunContext(rError);
            return kFailed;
        }
        --mStepsLeft;
        uint8_t current = kEndRoutine;
        // Whatever a failed PeekKind left in current is replaced by the end of the routine.
        if (!mStatements || !mStatements->PeekKind(current))
            current = kEndRoutine;
        mCurrentKind = current;
        uint16_t proceed = 1;
        OnStatement(rError, mCurrentKind, mResult, proceed);
        if (rError.IsError())
            return kFailed;
        // A skipped statement has cost a step but has not been bound, so the cursor still stands
        // on it. An override that clears proceed has to move the cursor itself, or the loop meets
        // the same statement until the budget is spent.
        if (!proceed)
            continue;
        std::unique_ptr<zpcAttStatementBase> statement(CreateStatement(mCurrentKind));
        if (!statement) {
            rError = zpCodedError(3, kThisFile, 289, "no statement object");
            return kFailed;
        }
        // The end of a routine is never bound: the cursor stays on it.
        if (mCurrentKind != kEndRoutine && mStatements && !mStatements->GetNext(rError, *statement) && rError.IsOK())
            rError = zpCodedError(4, kThisFile, __LINE__, "no statement at the cursor");
        // Cleared right before execution, so only a RequestStop made while the statement runs
        // counts; one made between runs or in OnStatement is dropped.
        mStopRequest = 0;
        if (rError.IsOK())
            mResult = ExecuteStatement(rError, *statement);
        statement.reset();
        if (rError.IsError()) {
            // A spent budget got its context in the run where it arose. Adding it again here would
            // repeat the text once for each enclosing run.
            if (rError.GetCode() != kpErrStepBudget)
                AddRunContext(rError);
            return kFailed;
        }
        // A stop request overrides the statement's own result, a suspension included, but an error
        // has already returned above.
        if (mStopRequest) {
            mResult = kFinished;
            mStopRequest = 0;
        }
        // Looked at between statements, so a long statement is not interrupted but fails the run
        // once it is done, even if it was the last one. With a limit of 5 and a start at 100, a
        // reading of 105 passes and 106 fails.
        if (mTimeLimit && Now() - start > mTimeLimit) {
            rError = zpCodedError(1113, kThisFile, 339, "the script ran past its time limit");
            return kFailed;
        }
        if (mResult != kContinue) {
            kind = mCurrentKind;
            return mResult;
        }
    }
}

void zpcEngine::AddRunContext(zpError& rError)
{
    // The text is built with an error object of its own, because GetErrorContextText answers an
    // empty text when the error it gets is already set, as rError is here. If building fails, a
    // context without text still marks the place.
    zpError built(0);
    zpString context;
    GetErrorContextText(built, context);
    std::string text = "Error Context: ";
    text += context.GetText();
    if (built.IsOK())
        rError.AddContext(zpCStringContext(kThisFile, 315, text.c_str()));
    else
        rError.AddContext(zpErrorContextBase(kThisFile, 318));
}

int zpcEngine::ExecuteStatement(zpError& rError, zpcAttStatementBase& statement)
{
    if (rError.IsError())
        return kFailed;
    switch (statement.GetKind()) {
    case 0: return kContinue;
    case 1: return Assign(rError, statement);
    case 2: return Branch(rError, statement);
    case 3: return rError.IsError() ? kFailed : kFinished;
    case 4: return DynLinkAssign(rError, statement);
    case 6: return BuiltInProc(rError, statement);
    case 7: return TempAssign(rError, statement);
    default: return kFailed;  // calls and the kinds of derived engines
    }
}

namespace {

// The assignment source: error 9 cleared, a computed field that cannot be built a text.
void EvaluateSource(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& source, zpcGenericValue& value)
{
    evaluator.Evaluate(rError, source, value);
    // Cleared before the fallback, so a code 9 does not reach it as an error.
    ClearNine(rError);
    zpcBadFieldAddressFallback(rError, source, value);
}

}  // namespace

// Stores a value in a local (target kind 1), in an element of a local array (2) or in a form field
// (0). The target objects live on the stack and GetTargetAndSource fills the one picked by the
// kind. In all cases the source is evaluated before anything is written, so a failing source
// changes no target.
int zpcEngine::Assign(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zpcAttAssignmentStatement&>(base);
    zpcAttValue source;
    const uint8_t targetKind = statement.GetTargetKind();
    zpcAttLocal local;
    zpcAttExpression element;
    zpcAttFormFieldAddress field;
    zctAttVarElemBase* target = targetKind == 1 ? static_cast<zctAttVarElemBase*>(&local)
                                : targetKind == 2 ? static_cast<zctAttVarElemBase*>(&element)
                                : targetKind == 0 ? static_cast<zctAttVarElemBase*>(&field)
                                                  : nullptr;
    rError = statement.GetTargetAndSource(target, source);
    if (rError.IsError())
        return kFailed;
    zpcExpnEvaluator& evaluator = BoundEvaluator();
    zpcGenericValue value;
    switch (targetKind) {
    case 1:
        EvaluateSource(rError, evaluator, source, value);
        // Without a frame the value is dropped and the statement still succeeds.
        if (rError.IsOK() && mFrame)
            mFrame->SetLocalValue(local.GetNumber(), value, local.GetCountOrIndex());
        break;
    case 2: {
        // Class 5, number 8: the element access that EvaluateGeneralBuiltIn handles when it reads.
        // Here its two operands are taken apart, since a store needs the array's number and the
        // index rather than the element's value.
        if (element.GetOpCode() != 0x50008) {
            rError = zpCodedError(6, kThisFile, 671, "an element target is not an array element");
            break;
        }
        if (element.GetOperandCount() != 2) {
            rError = zpCodedError(6, kThisFile, 679, "an element target needs two operands");
            break;
        }
        zpcAttValue first, second;
        element.RewindOperands();
        if (!element.GetNextOperand(first)) {
            rError = zpCodedError(4, kThisFile, 730, "an element target without its array");
            break;
        }
        zpcAttLocal array;
        if (first.GetKind() != 4 || first.GetElement(array).IsError()) {
            rError = zpCodedError(6, kThisFile, 690, "an element target's array is not a local");
            break;
        }
        if (!element.GetNextOperand(second)) {
            rError = zpCodedError(4, kThisFile, 724, "an element target without its index");
            break;
        }
        EvaluateSource(rError, evaluator, source, value);
        zpcGenericValue index;
        evaluator.Evaluate(rError, second, index);
        if (rError.IsError())
            break;
        const uint16_t i = index.GetShort(1);
        const uint16_t n = mFrame ? mFrame->GetLocalElementCount(array.GetNumber()) : 0;
        // Elements count from 1. Index 0 must be refused because SetLocalValue takes it as the
        // whole local and would replace the array. With 3 elements, index 3 is stored and 4 gives
        // error 1125. Without a frame n is 0, so no index passes and mFrame is not touched.
        if (i >= 1 && i <= n) {
            mFrame->SetLocalValue(array.GetNumber(), value, i);
            break;
        }
        const zpcLocalNode* node = mFrame ? mFrame->FindLocal(array.GetNumber()) : nullptr;
        const std::string text = "Setting element " + std::to_string(i) + " of " + std::to_string(n) +
                                 " element local array '" + (node ? node->name.GetText() : "") +
                                 "' is not allowed.";
        // Made without text, which is then added through ReportError, so a derived engine can
        // override how it is reported.
        rError = zpError(1125);
        rError.AddContext(zpErrorContextBase(kThisFile, 709));
        ReportError(rError, text.c_str());
        break;
    }
    case 0: {
        // Checked before the address is built, so that a source that fails does not leave a newly
        // created form behind.
        EvaluateSource(rError, evaluator, source, value);
        if (rError.IsError())
            break;
        zccFormFieldAddress address(mFormSet);
        zpcMakeFieldAddress(rError, evaluator, field, address);
        zccForm* form = rError.IsOK() ? address.FindOrCreateForm(rError, true) : nullptr;
        if (rError.IsError())
            break;
        const uint16_t number = address.GetFieldNumber(rError);
        const uint16_t index = address.GetIndex();
        const uint8_t type = form && rError.IsOK() ? form->GetFieldType(rError, number) : 0;
        if (rError.IsError())
            break;
        // The conversion to the field's type gets its own error object: a value that cannot be
        // converted does not fail the statement, and what came back, null included, goes on to
        // zpcSetFieldValue.
        std::unique_ptr<zccValue> copy(value.CloneValue(1));
        zpError ignored(0);
        zccValue* converted = copy ? zcpEvaluator::ConvertValue(ignored, type, copy.get()) : nullptr;
        if (type == 22) {
            // A dynamic link: the assignment removes it.
            delete converted;
            if (form)
                form->SetLink(rError, number, index, nullptr);
        } else
            zpcSetFieldValue(rError, form, number, index, converted);
        break;
    }
    // A target of another kind is not stored, but the source is still evaluated, so its effects
    // and errors are the same as with a target.
    default:
        EvaluateSource(rError, evaluator, source, value);
        break;
    }
    return rError.IsError() ? kFailed : kContinue;
}

// Mode 0 jumps without a condition, mode 2 jumps when the condition is false and other modes jump
// when it is true. When no jump is made the cursor already stands behind this statement, so the
// next one follows.
int zpcEngine::Branch(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zpcAttBranchStatement&>(base);
    bool jump = true;
    if (statement.GetMode() != 0) {
        zpcAttValue condition;
        rError = statement.GetCondition(condition);
        zpcGenericValue value;
        if (rError.IsOK())
            BoundEvaluator().Evaluate(rError, condition, value);
        ClearNine(rError);
        if (rError.IsError())
            return kFailed;
        jump = value.IsTrue(1);
        if (statement.GetMode() == 2)
            jump = !jump;
    }
    if (jump && mStatements)
        mStatements->SeekTo(uint32_t(statement.GetTarget()));
    return kContinue;
}

// The owning form is created when it is missing, the target form is only looked up. A link to a
// missing target can therefore still create the owner.
int zpcEngine::DynLinkAssign(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zpcAttDynLinkAssignmentStatement&>(base);
    zpcAttFormFieldAddress field;
    zpcAttFormAddress form;
    rError = statement.GetAddresses(field, form);
    if (rError.IsError())
        return kFailed;
    zpcExpnEvaluator& evaluator = BoundEvaluator();
    zccFormFieldAddress fieldAddress(mFormSet);
    zpcMakeFieldAddress(rError, evaluator, field, fieldAddress);
    zccForm* owner = rError.IsOK() ? fieldAddress.FindOrCreateForm(rError, true) : nullptr;
    const uint16_t number = rError.IsOK() ? fieldAddress.GetFieldNumber(rError) : 0;
    zccFormAddress formAddress;
    formAddress.SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, evaluator, form, formAddress, false);
    zccForm* target = rError.IsOK() ? formAddress.FindForm(rError) : nullptr;
    // A target that does not exist leaves the link as it is.
    if (rError.IsOK() && owner && target)
        owner->SetLink(rError, number, fieldAddress.GetIndex(), target);
    return rError.IsError() ? kFailed : kContinue;
}

// The value is evaluated for its effects alone and thrown away.
int zpcEngine::BuiltInProc(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zpcAttBuiltInProcStatement&>(base);
    zpcAttValue value;
    rError = statement.GetValue(value);
    zpcGenericValue discarded;
    if (rError.IsOK())
        BoundEvaluator().Evaluate(rError, value, discarded);
    ClearNine(rError);
    return rError.IsError() ? kFailed : kContinue;
}

// Takes over the result a called routine left in the frame. Bit 0x8000 marks an array on both
// sides; without it the count is 1. With the flag set and an expectedCount of 3, the result must
// hold 3 elements, otherwise error 6 is raised and the result stays where it is.
int zpcEngine::TempAssign(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zpcAttTempAssignmentStatement&>(base);
    if (!mFrame)
        return kContinue;
    const uint16_t expected = (statement.flags & 0x8000) ? statement.expectedCount : 1;
    const uint16_t returned = (mFrame->pendingResult & 0x8000) ? mFrame->GetResultElementCount() : 1;
    if (expected != returned) {
        rError = zpCodedError(6, kThisFile, 1139, "a routine returned another number of elements");
        return kFailed;
    }
    mFrame->MoveResultToTemporary(statement.destination);
    return kContinue;
}

// Gives nothing when an error is already held or when the form set has no id. A failure while the
// text is built empties it again, so a caller gets the full text or none.
void zpcEngine::GetErrorContextText(zpError& rError, zpString& text)
{
    text.Clear();
    if (rError.IsError() || !mFormSet || mFormSet->GetFormSetID().IsEmpty())
        return;
    std::string out = "Formset: ";
    out += mFormSet->GetFormSetID().GetText();
    if (mFrame) {
        out += ", ";
        zpString description;
        mFrame->GetDescription(rError, description);
        if (!description.IsEmpty())
            out += description.GetText();
    }
    if (mStatements) {
        out += " The current statement is: ";
        const std::string name = GetStatementKindName();
        if (!name.empty())
            out += name;
        uint32_t statements = 0, dialogs = 0;
        GetPosition(statements, dialogs);
        out += ", # of preceding statements: " + std::to_string(statements) +
               ", # of preceding dialogs: " + std::to_string(dialogs) + ".";
    }
    if (rError.IsOK())
        rError = text.Assign(out.c_str());
    if (rError.IsError())
        text.Clear();
}

zccValue* zpcEngine::GetLocalElement(uint8_t local, uint16_t& type, uint16_t index) const
{
    if (!mFrame)
        return nullptr;
    zpcGenericValue value;
    if (!mFrame->GetLocalValue(local, value, type, index))
        return nullptr;
    return value.CloneValue(1);
}

// The wrapper takes the value before the frame is tested, so the value is also freed when there is
// no frame to store it in.
void zpcEngine::SetLocalElement(uint8_t local, zccValue* value, uint16_t index)
{
    zpcGenericValue wrapped;
    wrapped.SetValue(value, 1);
    if (mFrame)
        mFrame->SetLocalValue(local, wrapped, index);
}

// The casts pick how each item is written: the kind goes out as a number, not as a character.
// RestoreState reads the same lines in the same order and repeats the test for the offset with its
// own list, so a state saved with a list must be restored with one.
void zpcEngine::SaveState(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    stream << short(mResult) << static_cast<unsigned char>('\n');
    stream << static_cast<unsigned short>(mCurrentKind) << static_cast<unsigned char>('\n');
    if (mStatements && mResult != kFinished)
        stream << static_cast<unsigned int>(mStatements->GetOffset()) << static_cast<unsigned char>('\n');
    if (stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

void zpcEngine::RestoreState(zpError& rError, zosStream& stream, zpcAttStatementList* statements,
                             zpcActivationFrame* frame)
{
    // Owns the list from the first line, so that each early return frees it. Until it is moved
    // into mStatements the engine keeps its earlier routine.
    std::unique_ptr<zpcAttStatementList> given(statements);
    if (rError.IsError())
        return;
    // The steps left are not part of the saved state; outside a run, a restored routine starts
    // with a full budget.
    TakeStepBudget();
    short result = 0;
    unsigned short kind = 0;
    // The end of the stream may come right after the last number.
    stream >> result;
    if (stream.GetStatus().IsOK())
        stream.SkipLine();
    if (stream.GetStatus().IsOK())
        stream >> kind;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    // How this ended is looked at only when an offset is still to be read, because for a finished
    // routine the stream may stop here.
    stream.SkipLine();
    mResult = result;
    mCurrentKind = uint8_t(kind);
    mStatements = std::move(given);
    mFrame = frame;
    if (mStatements && mResult != kFinished) {
        unsigned int offset = 0;
        if (stream.GetStatus().IsOK())
            stream >> offset;
        if (stream.GetStatus().IsError()) {
            rError = stream.GetStatus();
            return;
        }
        stream.SkipLine();
        mStatements->SeekTo(offset);
    }
}
