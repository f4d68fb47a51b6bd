// zpcTestEngine: nested routine calls within one script attribute.
#include "Src/High/SS/PsudCalc/pcTstEng.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Runs a named script routine to its end and lets its call statements run further routines of the
// same script on the same engine. RunRoutine finds and checks the routine, prepares the frame and
// drives the base engine's loop; a call statement reaches Call through ExecuteStatement, and Call
// evaluates the arguments and enters RunRoutine again. Nested runs share the engine's statement
// list, frame, result and kind members, so Call sets the caller's aside and puts them back. One
// evaluator and one deadline serve all depths.
static const char kThisFile[] = "pcTstEng";

// Keeps the routine's data pointer and length, not the object, so the routine's bytes must outlive
// the frame.
void zpcTestFrame::Bind(const zpcAttRoutine& routine, zpcExpnEvaluator* evaluator, zccFormSet* formSet)
{
    mRoutine = routine.GetData();
    mAvail = routine.GetAvail();
    mEvaluator = evaluator;
    mFormSet = formSet;
}

// Null with rError clear means an unbound frame. On success the caller owns the address.
zccFormFieldAddress* zpcTestFrame::GetFieldAddress(zpError& rError, uint16_t number)
{
    if (rError.IsError() || !mRoutine || !mEvaluator)
        return nullptr;
    zpcAttRoutine routine;
    routine.SetData(mRoutine, mAvail);
    zpcAttFormFieldAddress element;
    rError = routine.GetFieldAddress(number, element);
    if (rError.IsError())
        return nullptr;
    auto address = std::make_unique<zccFormFieldAddress>(mFormSet);
    // The evaluator is shared by nested frames, so it is pointed at this one before the address is
    // built; otherwise copy numbers could come from another routine's path.
    mEvaluator->SetFrame(mFormSet, nullptr, this, nullptr);
    zpcMakeFieldAddress(rError, *mEvaluator, element, *address);
    return rError.IsOK() ? address.release() : nullptr;
}

zpcAttStatementBase* zpcTestEngine::CreateStatement(uint8_t kind)
{
    if (kind == 5)
        return new (std::nothrow) zpcAttCallStatement(5);
    return zpcEngine::CreateStatement(kind);
}

int zpcTestEngine::ExecuteStatement(zpError& rError, zpcAttStatementBase& statement)
{
    if (rError.IsOK() && statement.GetKind() == 5)
        return Call(rError, statement);
    return zpcEngine::ExecuteStatement(rError, statement);
}

void zpcTestEngine::OnStatement(zpError& rError, uint8_t&, int&, uint16_t&)
{
    if (rError.IsOK() && mDeadline && Now() > mDeadline)
        rError = zpCodedError(1113, kThisFile, __LINE__, "the script ran past its time limit");
}

int zpcTestEngine::RunRoutine(zpError& rError, const char* name, zpcTestFrame& frame, const zpcParamList& arguments,
                              const zccCopyPath* path)
{
    if (rError.IsError())
        return kFailed;
    uint16_t number = 0;
    if (!mScript.GetIndex().FindRoutineNumber(name, number)) {
        rError = zpCodedError(11652, kThisFile, __LINE__, "no routine of that name");
        return kFailed;
    }
    zpcAttRoutine routine;
    rError = mScript.GetRoutine(number, routine);
    if (rError.IsOK())
        rError = routine.Check();
    if (rError.IsError())
        return kFailed;
    zccCopyPath* copy = nullptr;
    if (path) {
        copy = new (std::nothrow) zccCopyPath;
        if (!copy || copy->Assign(*path, 0).IsError()) {
            delete copy;
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy path");
            return kFailed;
        }
    }
    frame.Bind(routine, &mEvaluator, mFormSet);
    // The copied path is handed to the frame here; no later exit in this method deletes it.
    frame.Initialize(rError, routine, arguments, mDepth, copy);
    auto* statements = new (std::nothrow) zpcAttStatementList;
    if (!statements) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a statement list");
        return kFailed;
    }
    // Frees the list on the early exits below, until Start receives it.
    std::unique_ptr<zpcAttStatementList> owned(statements);
    if (rError.IsOK())
        rError = routine.GetStatementList(*statements);
    if (rError.IsError())
        return kFailed;
    // Set by the outermost run only: with a limit of 1000, a call made 400 in has 600 left, not a
    // fresh 1000.
    if (mTimeLimit && !mDeadline)
        mDeadline = Now() + mTimeLimit;
    Start(rError, owned.release(), &frame);
    uint8_t kind = 0;
    int result = kFinished;
    do
        result = Run(rError, kind);
    while (result == kSuspend && rError.IsOK());
    if (mDepth == 0)
        mDeadline = 0;
    return result;
}

int zpcTestEngine::Call(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zpcAttCallStatement&>(base);
    if (statement.GetCallKind() != 0) {
        rError = zpCodedError(6, kThisFile, __LINE__, "the test engine runs calls of kind 0 only");
        return kFailed;
    }
    // The test precedes the increment: a routine at depth 15 may still call one at 16, whose own
    // call is refused.
    if (mDepth >= kMaxDepth) {
        rError = zpCodedError(6, kThisFile, __LINE__, "calls nest too deeply");
        return kFailed;
    }
    zpString first, second;
    rError = statement.GetNames(first, second);
    if (rError.IsError())
        return kFailed;
    zpcParamList arguments;
    arguments.SetCount(statement.GetArgumentCount());
    statement.RewindArguments();
    zpcAttValue argument;
    zpcExpnEvaluator& evaluator = BoundEvaluator();
    for (uint16_t i = 0; i < arguments.GetCount(); ++i) {
        if (!statement.GetNextArgument(argument)) {
            rError = zpCodedError(4, kThisFile, __LINE__, "an argument passes its block");
            return kFailed;
        }
        zpcGenericValue value;
        evaluator.Evaluate(rError, argument, value);
        if (rError.IsError())
            return kFailed;
        arguments.SetAt(i, value);
    }
    // The callee runs in this engine; the caller's position comes back after it.
    zpcActivationFrame* callerFrame = mFrame;
    // Ownership moves out of the engine so that the nested run, which starts a list of its own,
    // cannot displace the caller's.
    std::unique_ptr<zpcAttStatementList> callerList(mStatements.release());
    const int callerResult = mResult;
    const uint8_t callerKind = mCurrentKind;
    zpcTestFrame callee;
    ++mDepth;
    const int result = RunRoutine(rError, first.GetText(), callee, arguments, callerFrame ? callerFrame->GetCopyPath() : nullptr);
    --mDepth;
    // Restored before the result is looked at, so a failed call also leaves the caller's state in
    // place.
    mStatements = std::move(callerList);
    mFrame = callerFrame;
    mResult = callerResult;
    mCurrentKind = callerKind;
    if (rError.IsError() || result == kFailed)
        return kFailed;
    // Temporary 0 carries the return value; when either frame has no temporaries, nothing is
    // copied and pendingResult is not set here.
    if (mFrame && mFrame->GetTemporaryCount() > 0 && callee.GetTemporaryCount() > 0) {
        zpcGenericValue returned;
        callee.GetTemporary(0, returned);
        mFrame->SetTemporary(0, returned);
        mFrame->pendingResult = callee.returnDescriptor;
    }
    return kContinue;
}
