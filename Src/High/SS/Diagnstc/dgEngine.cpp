// zdgEngine: server modes, running a form set's diagnostics code and handing out findings.

#include "Src/High/SS/Diagnstc/dgEngine.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Diagnstc/dgServrs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Runs the diagnostics code of one form set and hands out its findings one by one. RunDiagnostic
// with a group, a name and arguments starts a run; a call with one of them null goes on with the
// current run, first asking mServer and then executing statements until one yields an action.
// Frames of active routines form a stack, and the statement list is bound to the current one.
// After StartReview the findings also enter the review's outline, which then owns them.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgEngine";

namespace {

// The pointer is kept, not the text, so the caller must keep the string alive while it is set.
// Like the factory below, it is shared by all engines of the process.
const char* gOverrideText = nullptr;
zdgServerFactory gServerFactory = zdgMakeServer;

zpError NoMemory(uint32_t line, const char* what) { return zpCodedError(3, kThisFile, line, what); }

}  // namespace

// ---- settings ----

uint16_t zdgEngine::SetNoteServerMode(uint16_t mode) { return zdgEngineOptions::SetNoteServer(mode); }
uint16_t zdgEngine::SetTSJServerMode(uint16_t mode) { return zdgEngineOptions::SetTSJErrorServer(mode); }

const char* zdgEngine::SetOverrideServerText(const char* format)
{
    const char* previous = gOverrideText;
    gOverrideText = format;
    return previous;
}

const char* zdgEngine::GetOverrideServerText() { return gOverrideText; }

// With a null factory, ExecuteMultiAction passes over its statements without an error.
zdgServerFactory zdgEngine::SetServerFactory(zdgServerFactory factory)
{
    const zdgServerFactory previous = gServerFactory;
    gServerFactory = factory;
    return previous;
}

zdgServerFactory zdgEngine::GetServerFactory() { return gServerFactory; }

// ---- life ----

zdgEngine::zdgEngine(zpError& rError, zccFormSet* formSet, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache,
                     zhhInformation* help, uint16_t returnResult)
    : mErrors(errors), mHelp(help), mReturnResult(returnResult), mCodeManager(rError, formSet, errors, cache)
{
    zdlRegisterStatementSizes();
    // If the code manager failed, the form set and the evaluator stay unset, so a caller must
    // check rError before using the engine.
    if (rError.IsOK()) {
        Clear();
        SetFormSet(formSet);
        mEvaluator.SetFrame(formSet, errors, nullptr);
        mEvaluator.SetEngine(this);
    }
}

zdgEngine::~zdgEngine() { Clear(); }

// Beyond Stop, this also resets the result and the counters. Stop leaves them alone, so they can
// still be read after a run.
void zdgEngine::Clear()
{
    zpError ignored(0);
    Stop(ignored);
    mResult = zpcGenericValue();
    mResultType = 0;
    mErrorActions = mOtherActions = 0;
}

// Works whatever rError holds and reports no error. The pending action has to be settled while
// mReview is still set, since mReview tells who owns it. The review and its category are just
// forgotten here, not deleted.
zpError zdgEngine::Stop(zpError& rError)
{
    (void)rError;
    // An action not handed out belongs to the engine unless a review's outline holds it.
    if (mPending && !mReview)
        delete mPending;
    mPending = nullptr;
    mReview = nullptr;
    mCategory = nullptr;
    mServer.reset();
    EndRun();
    return zpError(0);
}

// Unlike Stop, this keeps mReview, mCategory, mServer and the result.
void zdgEngine::EndRun()
{
    // The base lets go of the statements before the frames holding their bytes go.
    zpError ignored(0);
    zpcEngine::Stop(ignored);
    mFrames.clear();
    mRunning = 0;
}

// Gives an empty value unless the engine was built to return results.
void zdgEngine::GetResult(zpcGenericValue& out) const
{
    if (mReturnResult)
        out = mResult;
    else
        out = zpcGenericValue();
}

void zdgEngine::PushFrame(zdgActivationFrame* frame)
{
    if (frame)
        mFrames.emplace_back(frame);
}

// The caller owns the frame it gets; null means the stack was empty.
zdgActivationFrame* zdgEngine::PopFrame()
{
    if (mFrames.empty())
        return nullptr;
    zdgActivationFrame* frame = mFrames.back().release();
    mFrames.pop_back();
    return frame;
}

// Points the base at the statements of the current frame. It serves both the entry into a routine
// and the return to a caller, where ExecuteEnd must then restore the offset.
void zdgEngine::BindStatements(zpError& rError)
{
    zdgActivationFrame* frame = GetCurrentFrame();
    if (rError.IsError() || !frame)
        return;
    auto* statements = new (std::nothrow) zpcAttStatementList;
    if (!statements) {
        rError = NoMemory(__LINE__, "no memory for a statement list");
        return;
    }
    rError = frame->GetRoutine().GetStatementList(*statements);
    Start(rError, statements, frame);
}

// ---- starting ----

bool zdgEngine::Enter(zpError& rError, zdgActivationFrame* frame)
{
    // The frame belongs to this method from here on: it is deleted after a failed initialisation
    // and otherwise handed to the stack, so callers must not delete it.
    if (rError.IsError()) {
        delete frame;
        return false;
    }
    // Pushed before its statements are read, and left on the stack if that fails. ExecuteCall
    // relies on this to tell a broken routine from a missing one.
    PushFrame(frame);
    BindStatements(rError);
    return rError.IsOK();
}

bool zdgEngine::StartDiagnosticRoutine(zpError& rError, const char* group, const char* name,
                                       const zpcParamList& arguments)
{
    std::unique_ptr<zdlAttDiagnosticRoutine> routine(mCodeManager.FindDiagnostic(rError, group, name));
    if (!routine)
        return false;
    auto* frame = new (std::nothrow) zdgDiagnosticFrame(&mCodeManager);
    if (!frame) {
        rError = NoMemory(__LINE__, "no memory for a diagnostic frame");
        return false;
    }
    frame->GetRoutineIP().SetRoutine(zdgRoutineIP::kDiagnostic, group, name);
    // The frame takes the declarations out of the routine, so the routine object can go at the
    // return.
    frame->InitFromRoutine(rError, *routine, arguments);
    return Enter(rError, frame);
}

bool zdgEngine::StartProcedure(zpError& rError, const char* group, const char* name, const zpcParamList& arguments)
{
    std::unique_ptr<zdgProcedure> routine(mCodeManager.FindProcedure(rError, group, name));
    if (!routine)
        return false;
    auto* frame = new (std::nothrow) zdgActivationFrame(&mCodeManager);
    if (!frame) {
        rError = NoMemory(__LINE__, "no memory for a frame");
        return false;
    }
    frame->GetRoutineIP().SetRoutine(zdgRoutineIP::kProcedure, group, name);
    // The frame gets the byte copy itself besides the routine, because the routine object is freed
    // at the return.
    frame->InitFromBytes(rError, *routine, routine->GetBytes(), arguments);
    return Enter(rError, frame);
}

// Ends any earlier run first, even when review is null or rError already holds an error. On
// success nothing has been executed yet: the findings come from RunDiagnostic calls with null
// names.
void zdgEngine::StartReview(zpError& rError, zdgReviewItem* review)
{
    Stop(rError);
    if (rError.IsError() || !review)
        return;
    zdlAttReviewRoutine* attribute = mCodeManager.GetReviewRoutine(rError, review->GetReviewIndex());
    if (!attribute)
        return;
    auto* frame = new (std::nothrow) zdgReviewFrame(&mCodeManager);
    if (!frame) {
        rError = NoMemory(__LINE__, "no memory for a review frame");
        return;
    }
    frame->GetRoutineIP().SetReview(review->GetReviewIndex());
    frame->InitFromReviewRoutine(rError, *attribute, zpcParamList());
    if (!Enter(rError, frame)) {
        zpError ignored(0);
        Stop(ignored);
        return;
    }
    // Set after Enter has succeeded, so a failed start leaves no review behind.
    mReview = review;
    mRunning = 1;
}

// ---- running ----

zdgActionBase* zdgEngine::RunDiagnostic(zpError& rError, const char* group, const char* name,
                                        const zpcParamList* arguments)
{
    if (rError.IsError())
        return nullptr;
    // All three must be given to start a new run; Stop then also throws away an action and a
    // server left from the old one.
    if (group && name && arguments) {
        Stop(rError);
        if (!StartDiagnosticRoutine(rError, group, name, *arguments)) {
            // A missing routine leads to a second search among the procedures of the group. Other
            // errors, a missing group among them, are returned as they are.
            if (rError.GetCode() != kdgErrNoRoutine)
                return nullptr;
            rError = zpError(0);
            EndRun();
            if (!StartProcedure(rError, group, name, *arguments)) {
                // A name found in neither place is no error at this level: the caller gets null
                // with a clean rError. ExecuteCall is stricter and reports it.
                if (rError.GetCode() == kdgErrNoRoutine)
                    rError = zpError(0);
                EndRun();
                return nullptr;
            }
        }
        mRunning = 1;
    }
    if (!mRunning)
        return nullptr;
    // Findings still waiting in the server come before further statements, which keeps them in the
    // order of the code.
    zdgActionBase* action = NextServerAction(rError);
    if (!action && rError.IsOK()) {
        RunStatements(rError);
        action = TakePendingAction();
    }
    if (rError.IsError()) {
        // Within a review the outline may hold the action, so deleting it here could leave the
        // outline with a dead pointer.
        if (!mReview)
            delete action;
        return nullptr;
    }
    // Null without an error means the run is over; later calls with null names return null at
    // once.
    if (!action) {
        mRunning = 0;
        return nullptr;
    }
    if (action->GetSeverity() != 0)
        ++mErrorActions;
    else
        ++mOtherActions;
    return action;
}

// Clearing mPending passes ownership on. Otherwise the next ExecuteStatement or Stop would delete
// an action the caller already has.
zdgActionBase* zdgEngine::TakePendingAction()
{
    zdgActionBase* action = mPending;
    mPending = nullptr;
    return action;
}

// Drops the server once it has nothing more to give, and deletes findings whose form has gone
// instead of handing them out. In a review the finding is put into the outline before it is
// returned.
zdgActionBase* zdgEngine::NextServerAction(zpError& rError)
{
    while (mServer && rError.IsOK()) {
        zdgActionBase* action = mServer->GetNextAction(rError);
        if (!action) {
            mServer.reset();
            return nullptr;
        }
        if (action->FormIsGone()) {
            delete action;
            continue;
        }
        if (mReview)
            AddActionToReview(rError, action);
        return action;
    }
    return nullptr;
}

// The frames survive just a kdgYield, so that the next call can go on behind the statement that
// yielded. Any other outcome clears the stack and sets mRunning to 0.
int zdgEngine::RunStatements(zpError& rError)
{
    if (rError.IsError())
        return kdgStopped;
    if (!GetCurrentFrame())
        return kdgEnded;
    uint8_t kind = 0;
    const int status = Run(rError, kind);
    if (rError.IsError()) {
        // The base gives statement errors its context; the time limit gets it here.
        if (rError.GetCode() == kdgErrTimeLimit)
            AddErrorContext(rError);
        // An error ends the run: nothing is resumed over frames it left half made.
        EndRun();
        return kdgStopped;
    }
    if (status != kdgYield)
        EndRun();
    return status;
}

// Kinds handled by ExecuteStatement need their element type here as well; kinds not listed go to
// the base. Null means there was no memory.
zpcAttStatementBase* zdgEngine::CreateStatement(uint8_t kind)
{
    switch (kind) {
    case 5:
    case 51:
        return new (std::nothrow) zpcAttCallStatement(kind);
    case kdlActionStatement:
        return new (std::nothrow) zdlAttActionStatement;
    case kdlCategoryBeginStatement:
        return new (std::nothrow) zdlAttCategoryBeginStatement;
    case kdlCategoryEndStatement:
        return new (std::nothrow) zdlAttCategoryEndStatement;
    case kdlMultiActionStatement:
        return new (std::nothrow) zdlAttMultiActionStatement;
    default:
        return zpcEngine::CreateStatement(kind);
    }
}

int zdgEngine::ExecuteStatement(zpError& rError, zpcAttStatementBase& statement)
{
    // An action not taken is the engine's to delete unless a review's outline holds it.
    if (mPending && !mReview)
        delete mPending;
    mPending = nullptr;
    // Several handlers lay a typed element of their own over the statement's bytes instead of
    // casting the statement.
    switch (statement.GetKind()) {
    case 3:
        return ExecuteEnd(rError);
    case 5:
    case 51:
        return ExecuteCall(rError, statement);
    case kdlActionStatement:
        return ExecuteAction(rError, statement);
    case kdlCategoryBeginStatement:
    case kdlCategoryEndStatement:
        return ExecuteCategory(rError, statement);
    case kdlMultiActionStatement:
        return ExecuteMultiAction(rError, statement);
    default:
        return zpcEngine::ExecuteStatement(rError, statement);
    }
}

int zdgEngine::ExecuteCall(zpError& rError, const zpcAttStatementBase& statement)
{
    zpcAttCallStatement call(statement.GetKind());
    call.SetData(statement.GetData(), statement.GetAvail());
    zpcParamList arguments;
    arguments.SetCount(call.GetArgumentCount());
    // Arguments are evaluated in the caller's frame, so this must come before the callee's frame
    // is pushed.
    mEvaluator.SetFrame(mFormSet, mErrors, GetCurrentFrame());
    zpcAttValue value;
    call.RewindArguments();
    for (uint16_t i = 0; rError.IsOK() && call.GetNextArgument(value); ++i) {
        zpcGenericValue argument;
        mEvaluator.Evaluate(rError, value, argument);
        if (rError.IsOK())
            arguments.SetAt(i, argument);
    }
    if (rError.IsError())
        return kdgStopped;
    // Only calls of kind 0 run a routine: any other stops the run quietly.
    if (call.GetCallKind() != 0)
        return kdgStopped;
    zpString group, name;
    rError = call.GetNames(group, name);
    if (rError.IsError())
        return kdgStopped;
    zdgActivationFrame* caller = GetCurrentFrame();
    // A call without a group means the group of the calling routine. A review frame has an empty
    // group, so there the name stays without one.
    if (group.IsEmpty())
        group = caller->GetRoutineIP().GetGroup();
    // Saved before the callee's statements replace the caller's in the base. If the offset is 48
    // here, ExecuteEnd sets 48 again when the callee is done.
    caller->GetRoutineIP().SetPosition(GetStatementOffset());
    const size_t depth = mFrames.size();
    if (!StartDiagnosticRoutine(rError, group.GetText(), name.GetText(), arguments)) {
        if (mFrames.size() != depth)
            return kdgStopped;  // its statements could not be read: the run ends
        // The search goes on among procedures just for error 1101. For a missing group it would be
        // pointless, as both searches use the same group table.
        if (rError.GetCode() != kdgErrNoRoutine)
            return kdgStopped;
        rError = zpError(0);
        if (!StartProcedure(rError, group.GetText(), name.GetText(), arguments)) {
            if (rError.GetCode() == kdgErrNoRoutine)
                rError = zpCodedError(kdgErrNoRoutine, kThisFile, __LINE__, "no routine or procedure of that name");
            return kdgStopped;
        }
    }
    return kdgContinue;
}

// With two or more frames this returns to the caller; with one it ends the run.
int zdgEngine::ExecuteEnd(zpError& rError)
{
    if (mFrames.size() >= 2) {
        // Held until the end of this block, so the callee's bytes still exist while the base is
        // given the caller's statements.
        std::unique_ptr<zdgActivationFrame> callee(PopFrame());
        // The routine's declared result kind travels, not the type of its local 0.
        const uint16_t type = callee->returnDescriptor;
        zpcGenericValue value;
        const zpcLocalNode* result = callee->FindLocal(0);
        const bool hasValue = result != nullptr;
        if (hasValue)
            value = result->value;
        zdgActivationFrame* caller = GetCurrentFrame();
        BindStatements(rError);
        // Must follow BindStatements, which starts the caller's list anew; without it the caller
        // would not resume where it made the call.
        SetStatementOffset(caller->GetRoutineIP().GetPosition());
        // The result kind is passed on even when the callee has no local 0; the value needs both
        // that local and a temporary in the caller to receive it.
        caller->pendingResult = type;
        if (hasValue && caller->GetTemporaryCount() >= 1)
            caller->SetTemporary(0, value);
        return rError.IsOK() ? kdgContinue : kdgStopped;
    }
    if (mFrames.size() == 1 && mReturnResult) {
        // Copied now because RunStatements clears the frames as soon as it sees kdgEnded.
        zdgActivationFrame* frame = GetCurrentFrame();
        mResultType = frame->returnDescriptor;
        if (zpcLocalNode* node = frame->FindLocal(0))
            mResult = node->value;
    }
    return kdgEnded;
}

// Collects the parts of a finding from the declarations in the frame, builds the action and yields
// it. Each part is skipped once rError holds an error, so a single test before the construction is
// enough to clean up.
int zdgEngine::ExecuteAction(zpError& rError, const zpcAttStatementBase& statement)
{
    zdlAttActionStatement action;
    action.SetData(statement.GetData(), statement.GetAvail());
    // The declarations exist in diagnostic frames alone, so an action statement in a procedure or
    // review frame gives error 6.
    auto* frame = dynamic_cast<zdgDiagnosticFrame*>(GetCurrentFrame());
    if (!frame) {
        rError = zpCodedError(6, kThisFile, __LINE__, "an action statement outside a diagnostic routine");
        return kdgStopped;
    }
    // The sense is turned round: action word 0 gives severity 1, which RunDiagnostic counts as an
    // error, and any other word gives 0.
    const uint32_t severity = action.GetActionWord() == 0 ? 1 : 0;
    const uint16_t reviewIndex = mReview ? mReview->GetReviewIndex() : kdgNoReview;
    const uint32_t reviewKind = mReview ? mReview->GetReviewKind() : 0;
    const uint32_t level = mReview ? mReview->GetFilingCheckLevel() : 0;
    mEvaluator.SetFrame(mFormSet, mErrors, frame);
    // The title: the message parameters as text, one after the other.
    std::string title;
    if (const zdlAttDiagnosticUIDeclaration* message = frame->GetMessageDeclaration())
        for (uint16_t i = 0; i < message->GetCount() && rError.IsOK(); ++i) {
            zpcAttValue value;
            rError = message->GetAt(i, value);
            zpString text;
            mEvaluator.EvaluateText(rError, value, text);
            title += text.GetText();
        }
    const uint16_t code = frame->GetFirstCodeWord();
    // Code words 7 and 9 give code 7 and flag 1; words 0 and 9 give 0 and 0, since the second
    // counts just beside a nonzero first.
    const uint16_t second = code != 0 && frame->GetSecondCodeWord() != 0 ? 1 : 0;
    uint32_t formNumber = kdgNoForm;
    uint16_t fieldNumber = 0, fieldIndex = 0, hasField = 0;
    zccForm* form = nullptr;
    uint16_t flagWord = 0;
    if (const zpcAttFormFieldAddress* field = frame->GetFieldDeclaration(flagWord); field && rError.IsOK()) {
        zccFormFieldAddress address(mFormSet);
        mEvaluator.EvaluateFormFieldAddress(rError, *field, address);
        if (rError.IsOK())
            fieldNumber = address.GetFieldNumber(rError);
        fieldIndex = address.GetIndex();
        if (rError.IsOK())
            form = address.FindOrCreateForm(rError, false);
        // Without a form the number stays kdgNoForm, while the field number and index are still
        // passed on.
        if (form)
            formNumber = form->GetFormNumber();
        hasField = flagWord != 0 ? 1 : 0;
    }
    zhbTextBlock* help = nullptr;
    if (zdlAttHelpDeclaration* declaration = frame->GetHelpTextDeclaration(); declaration && rError.IsOK()) {
        declaration->Rewind();
        zpcAttValue value;
        if (declaration->GetNextValue(value)) {
            // A help text keeps its runs and links; any other value becomes its text.
            zpcGenericValue evaluated;
            mEvaluator.Evaluate(rError, value, evaluated);
            // A block taken here belongs to this method, like the reference and the call text
            // below, until an action takes it over.
            if (rError.IsOK() && evaluated.IsHelpText())
                help = evaluated.TakeHelpTextBlock(1);
            if (rError.IsOK() && !help) {
                zpString text;
                evaluated.GetText(rError, text, 1);
                if (rError.IsOK())
                    help = zpcGenericValue::MakeHelpTextBlock(rError, text.GetText());
            }
            if (help) {
                help->SetFormSet(mFormSet);
                if (form)
                    help->SetForm(form);
            }
        }
    }
    // The help reference: the declared FAQ list with what its texts show from this frame.
    zdgHelpReference* reference = nullptr;
    if (const zhhAttFAQList* declared = frame->GetHelpReferenceDeclaration(); declared && rError.IsOK()) {
        zpcFAQListContent content(*declared);
        reference = mEvaluator.ResolveFAQList(rError, content, nullptr);
    }
    zpString* callText = nullptr;
    std::vector<uint16_t> callValues;
    // These values stay when the routine declares no call.
    uint32_t callWord1 = 2, callWord2 = 4;
    if (const zpcAttCallStatement* declared = frame->GetCallDeclaration(); declared && rError.IsOK()) {
        // Read through a second element over the same bytes, because the declaration is const and
        // walking its arguments changes the reader's place.
        zpcAttCallStatement call(declared->GetKind());
        call.SetData(declared->GetData(), declared->GetAvail());
        zpString first, topic;
        rError = call.GetNames(first, topic);
        callText = rError.IsOK() ? new (std::nothrow) zpString(topic) : nullptr;
        if (rError.IsOK() && !callText)
            rError = NoMemory(__LINE__, "no memory for a call text");
        zpcAttValue value;
        call.RewindArguments();
        while (rError.IsOK() && call.GetNextArgument(value))
            callValues.push_back(mEvaluator.EvaluateNumber(rError, value));
        callWord1 = call.GetCallKind();
        callWord2 = call.GetCallFlag();
    }
    // An action with word 0 in a review of filing check level 3 has severity 1 and promotion 1;
    // AddActionToReview then raises it to severity 2 and marks the review failed. At level 2 it
    // stays at severity 1.
    const uint16_t promotion = severity == 1 && (level == 1 || level == 3) ? 1 : 0;
    zpString titleText;
    if (rError.IsOK())
        rError = titleText.Assign(title.c_str());
    if (rError.IsError()) {
        delete help;
        delete reference;
        delete callText;
        return kdgStopped;
    }
    auto* made = new (std::nothrow) zdgDiagnosticAction(rError, reviewIndex, reviewKind, severity, mFormSet,
                                                        formNumber, fieldNumber, fieldIndex, hasField, promotion,
                                                        titleText, code, second, help, reference, callText,
                                                        std::move(callValues), callWord1, callWord2);
    if (!made) {
        delete help;
        delete reference;
        delete callText;
        rError = NoMemory(__LINE__, "no memory for an action");
        return kdgStopped;
    }
    // From here the action owns help, reference and callText, so deleting it frees them too. A
    // finding whose form has gone is dropped and the run simply goes on.
    if (rError.IsError() || made->FormIsGone()) {
        delete made;
        return rError.IsError() ? kdgStopped : kdgContinue;
    }
    mPending = made;
    if (mReview)
        AddActionToReview(rError, made);
    return rError.IsOK() ? kdgYield : kdgStopped;
}

// The innermost open category, or the review itself when none is open.
zouOutlineItem* zdgEngine::OutlineParent() const
{
    return mCategory ? static_cast<zouOutlineItem*>(mCategory) : static_cast<zouOutlineItem*>(mReview);
}

// Does nothing without a review. Flag, severity and mark are set before the insertion, so the
// action enters the outline in its final state.
void zdgEngine::AddActionToReview(zpError& rError, zdgActionBase* action)
{
    if (!mReview || !action)
        return;
    if (mReview->GetReviewFlag())
        action->SetReviewFlag(1);
    if (action->IsPromoted()) {
        action->SetSeverity(rError, 2);
        mReview->SetFailed();
    }
    if (mReview->IsRemembered(*action))
        action->SetMarked(1);
    OutlineParent()->InsertChild(rError, action, 65535);
}

// Categories matter for the outline of a review alone, so outside a review both statements are
// passed over.
int zdgEngine::ExecuteCategory(zpError& rError, const zpcAttStatementBase& statement)
{
    if (!mReview)
        return kdgContinue;
    if (statement.GetKind() == kdlCategoryEndStatement) {
        if (!mCategory)
            return kdgContinue;  // an end without its begin changes nothing
        // Read before the category can be deleted, since the parent is needed afterwards to find
        // the enclosing category.
        zouOutlineItem* parent = mCategory->GetParentLink();
        // A category that gathered nothing is taken out of the outline, and it must be unlinked
        // before it is deleted.
        if (mCategory->CountChildren() == 0 && parent) {
            parent->RemoveChild(rError, mCategory);
            if (rError.IsError())
                return kdgStopped;
            delete mCategory;
        }
        // With B inside A, the end of B makes A current again; the end of A leaves null if its
        // parent is the review, and new findings then go directly under the review.
        mCategory = parent && parent->IsKindOf(zdgCategory::kClassID) ? static_cast<zdgCategory*>(parent) : nullptr;
        return rError.IsOK() ? kdgContinue : kdgStopped;
    }
    zdlAttCategoryBeginStatement begin;
    begin.SetData(statement.GetData(), statement.GetAvail());
    zpcAttLiteral titleLiteral;
    zpcAttValue number;
    zpString title;
    if (!begin.GetTitleLiteral(titleLiteral) || !begin.GetNumberValue(number)) {
        rError = zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a category statement reaches past its block");
        return kdgStopped;
    }
    rError = titleLiteral.GetText(title);
    mEvaluator.SetFrame(mFormSet, mErrors, GetCurrentFrame());
    const uint16_t n = mEvaluator.EvaluateNumber(rError, number);
    if (rError.IsError())
        return kdgStopped;
    auto* category = new (std::nothrow) zdgCategory(rError, mReview->GetReviewIndex(), mReview->GetReviewKind(), title, n);
    if (!category) {
        rError = NoMemory(__LINE__, "no memory for a category");
        return kdgStopped;
    }
    OutlineParent()->InsertChild(rError, category, 65535);
    if (rError.IsError()) {
        delete category;
        return kdgStopped;
    }
    // Made current after the insertion has succeeded, so a deleted category cannot become the
    // parent of later findings.
    mCategory = category;
    return kdgContinue;
}

// Creates a server for the statement, lets it run over the evaluated form addresses and yields its
// first finding. The others follow one by one through RunDiagnostic, which asks mServer before it
// executes more statements.
int zdgEngine::ExecuteMultiAction(zpError& rError, const zpcAttStatementBase& statement)
{
    zdlAttMultiActionStatement multi;
    multi.SetData(statement.GetData(), statement.GetAvail());
    // Server kinds 0 to 5 are passed to the factory; a higher kind, like a factory that returns
    // null, lets the run continue without findings.
    if (!gServerFactory || multi.GetServerKind() > 5)
        return kdgContinue;
    zdgServerRequest request;
    request.kind = multi.GetServerKind();
    request.option = multi.GetOptionWord();
    request.errors = mErrors;
    request.help = mHelp;
    request.formSet = mFormSet;
    std::unique_ptr<zdgMultiActionServerBase> server(gServerFactory(rError, request));
    if (rError.IsError())
        return kdgStopped;
    if (!server)
        return kdgContinue;
    std::vector<std::unique_ptr<zccFormAddress>> forms;
    mEvaluator.SetFrame(mFormSet, mErrors, GetCurrentFrame());
    for (uint16_t i = 0; i < multi.GetAddressCount() && rError.IsOK(); ++i) {
        zpcAttFormAddress element;
        rError = multi.GetAddress(i, element);
        auto address = std::make_unique<zccFormAddress>();
        mEvaluator.EvaluateFormAddress(rError, element, *address);
        forms.push_back(std::move(address));
    }
    server->Run(rError, mFormSet, mReview ? mReview->GetReviewIndex() : kdgNoReview,
                mReview ? mReview->GetReviewKind() : 0, mReview ? mReview->GetFilingCheckLevel() : 0, std::move(forms));
    if (rError.IsError())
        return kdgStopped;
    // Stored before the first finding is fetched, because NextServerAction reads mServer. If there
    // is no finding, it drops the server again and the run continues.
    mServer = std::move(server);
    mPending = NextServerAction(rError);
    return mPending ? kdgYield : (rError.IsOK() ? kdgContinue : kdgStopped);
}

// ---- error context ----

void zdgEngine::AddErrorContext(zpError& rError)
{
    zpError ignored(0);
    zpString text;
    // Uses an error of its own, so trouble in fetching the context text cannot replace the error
    // being described.
    GetErrorContextText(ignored, text);
    if (!text.IsEmpty())
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, (std::string("Error Context: ") + text.GetText()).c_str()));
}
