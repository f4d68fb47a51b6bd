// zinEngine: the run cycle, frames, calls and returns, topic moves and the engine state.
#include "Src/High/SS/Intrview/inEngine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Diagnstc/dgEngine.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpTrk.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtStmt.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Runs statement lists one statement at a time and moves between topics and routines.
// ExecuteStatement dispatches by kind: a call starts a new list and pushes its frame on mFrames,
// EndRoutine pops it, and ResumeTopFrame reloads the caller's list at its saved offset. Moves
// between topics replace the top frame through StartTopicItem. Statements that need an answer
// return kSuspend with the cursor just behind them. mHook carries the extra routine of a dialog or
// topic across steps. Frames are stopped before they are popped, because the current topic is read
// from the top frame.
static const char kThisFile[] = "Src/High/SS/Intrview/inEngine";

namespace {

// Statement kinds tested outside the switch of ExecuteStatement. They are the values stored in the
// statement lists, so they cannot be renumbered here alone.
constexpr uint8_t kEnd = 3;
constexpr uint8_t kDialog = 52;
constexpr uint8_t kDone = 56;
constexpr uint8_t kJumpUp = 57;
constexpr uint8_t kJumpDown = 58;
constexpr uint8_t kCallDialogDefinition = 75;
constexpr uint8_t kLocalValueKind = 4;  // a value element naming a local of the frame
// SetFlag knows these two marks and ignores any other value.
constexpr uint16_t kVisited = 2;
constexpr uint16_t kActivePath = 256;

// The filter comes from the mode of a done or jump statement: 0 takes any topic, 1 complete ones,
// 2 incomplete ones. Other values take none; JumpDown handles its mode 3 before it gets here.
bool PassesFilter(const zouOutlineItem* item, uint8_t filter)
{
    switch (filter) {
    case 0: return true;
    case 1: return item->IsComplete();
    case 2: return !item->IsComplete();
    default: return false;
    }
}

// Asked when the engine picks a topic by itself, in FindNextTopicInTree and among the children in
// JumpDown. A topic named by an address is reached even when it is skipped.
bool IsSkipped(const zouOutlineItem* item) { return (item->GetFlags() & zouOutlineItem::kStateFlag) != 0; }

// The outline's observers hear of each mark that changes.
void SetFlag(zpError& rError, zouOutlineItem* item, uint16_t flag)
{
    if (flag == kVisited)
        item->SetMarked(rError, true);
    else if (flag == kActivePath)
        item->SetHighlighted(rError, true);
}

// Counterpart of ReadByteLine: one raw byte and a newline. A write error stays in the stream and
// is picked up at the end of WriteState.
void WriteByteLine(zosStream& stream, uint8_t value)
{
    stream << static_cast<unsigned char>(value) << static_cast<unsigned char>('\n');
}

// Reads the byte and then skips the rest of its line, the newline included. On an error value is
// left unchanged and the stream's status moves into rError.
bool ReadByteLine(zpError& rError, zosStream& stream, uint8_t& value)
{
    if (rError.IsError())
        return false;
    unsigned char byte = 0;
    stream >> byte;
    if (stream.GetStatus().IsOK())
        stream.SkipLine();
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return false;
    }
    value = byte;
    return true;
}

}  // namespace

zinEngine::zinEngine()
{
    Clear(true);
    // While it loads, the dialog calls back through this runner to build control composites; the
    // calls arrive in RunControlComposite.
    mDialog.SetCompositeRunner(this);
}

zinEngine::~zinEngine()
{
    // The manager may be gone already; its tree owns the item.
    mItemPendingDeletion = nullptr;
    // With the pending item forgotten, the DeletePendingItem call inside Clear has nothing to do
    // and does not reach the manager.
    Clear(true);
}

void zinEngine::SetItemManager(zinInterviewItemManager* manager)
{
    mManager = manager;
}

// ---- frames ----

void zinEngine::PushFrame(zinActivationFrame* frame)
{
    // Takes ownership of the frame and ignores null. The frame does not become the running one by
    // this; callers have started it before.
    if (frame)
        mFrames.emplace_back(frame);
}

zinActivationFrame* zinEngine::PopFrame()
{
    if (mFrames.empty())
        return nullptr;
    // Ownership passes to the caller. Stop has to run before, because it finds the topic item
    // through the frame that is still on top.
    zinActivationFrame* frame = mFrames.back().release();
    mFrames.pop_back();
    return frame;
}

// Routine frames carry the item of the topic they were called from (see CreateRoutineFrame), so
// this works inside functions, flows and dialog definitions too. Null without a frame.
zinInterviewItem* zinEngine::CurrentTopicItem() const
{
    zinActivationFrame* top = TopFrame();
    return top ? zinInterviewItem::Cast(top->GetRoutineIP().GetTopicItem()) : nullptr;
}

// There is one evaluator for the whole engine, and it is bound to the running frame again at each
// use, since calls and returns change mFrame in between. A reference kept across such a change
// would evaluate in the wrong frame.
zinExpnEvaluator& zinEngine::BindEvaluator()
{
    mEvaluator.Bind(mManager, mFrame);
    // An engine with its own form set, or without a manager, has its form set and context put on
    // top of what Bind took over.
    if (mFormSet || !mManager)
        mEvaluator.SetFrame(mFormSet ? mFormSet : nullptr, mContext, mFrame, nullptr);
    return mEvaluator;
}

// After an earlier error nothing is evaluated and out keeps its value, so callers test rError
// before they use it.
void zinEngine::Evaluate(zpError& rError, const zpcAttValue& value, zpcGenericValue& out)
{
    if (rError.IsOK())
        BindEvaluator().Evaluate(rError, value, out);
}

void zinEngine::SetItemManagerByKind(uint32_t kind)
{
    if (!mPCM)
        return;
    // An unknown kind leaves the present manager in place.
    if (zinInterviewItemManager* manager = mPCM->FindItemManager(kind))
        mManager = manager;
}

// ---- starting and stopping ----

zpError zinEngine::Start(zpError& rError, zpcAttStatementList* statements, zpcActivationFrame* frame)
{
    // Marks the form of the frame's topic as made by the interview before the run begins; Stop
    // takes that mark back for multi-copy forms.
    if (rError.IsOK() && mPCM && frame) {
        const auto* ip = &static_cast<zinActivationFrame*>(frame)->GetRoutineIP();
        if (zinInterviewItem* item = zinInterviewItem::Cast(ip->GetTopicItem()))
            if (zccForm* form = item->GetForm(rError))
                mPCM->MarkAutoCreatedForm(rError, form, 1);
    }
    // Owns the list from the call on: after an earlier error it is deleted here, so callers must
    // not delete it again. The frame stays with the caller, who pushes it once this has succeeded.
    if (rError.IsError()) {
        delete statements;
        return rError;
    }
    return zpcEngine::Start(rError, statements, frame);
}

// Marks the form first and makes the frame the running one last, so a failed mark leaves the
// former frame in place. A null frame is passed through.
zpError zinEngine::ActivateFrame(zinActivationFrame* frame)
{
    zpError error(0);
    if (frame && mPCM)
        if (zinInterviewItem* item = zinInterviewItem::Cast(frame->GetRoutineIP().GetTopicItem())) {
            zccForm* form = item->GetForm(error);
            // Only forms of a kind the interview makes (and drops when empty) are marked.
            if (form && error.IsOK() && zpcIsMultiCopyForm(form->GetFormTemplate()))
                mPCM->MarkAutoCreatedForm(error, form, 1);
            if (error.IsError())
                return error;
        }
    SetFrame(frame);
    return error;
}

// Needs the topic's frame still on top. The mark set at the start is withdrawn with 0, for
// multi-copy forms only.
zpError zinEngine::Stop(zpError& rError)
{
    if (rError.IsOK() && mPCM)
        if (zinInterviewItem* item = CurrentTopicItem())
            if (zccForm* form = item->GetForm(rError); form && zpcIsMultiCopyForm(form->GetFormTemplate()))
                mPCM->MarkAutoCreatedForm(rError, form, 0);
    return zpcEngine::Stop(rError);
}

// Unwinds everything that still needs the manager before the manager pointer is dropped: frames,
// the pending item, the topic body and the routine blocks. With resetCallTopics false the list of
// called topics survives.
void zinEngine::Clear(bool resetCallTopics)
{
    zpError ignored(0);
    std::vector<zinRoutineIP> ended;
    while (!mFrames.empty()) {
        // Each frame gets its own error object, so one that fails to stop does not keep the ones
        // below it from being stopped.
        zpError stopped(0);
        Stop(stopped);
        // The instruction pointers are copied because ReleaseRoutineBlock keeps a block while some
        // frame of that mode is on the stack. The blocks can therefore be released only after the
        // loop, when the frames are gone.
        ended.push_back(mFrames.back()->GetRoutineIP());
        mFrames.pop_back();
    }
    DeletePendingItem(ignored);
    mDialog.Reset();
    ClearDeletionState();
    mControlDeletion.reset();
    mControlDeletionCode = 0;
    mSaved.reset();
    mTopicToLoad.reset();
    ReleaseTopicBody(ignored);
    for (const zinRoutineIP& ip : ended)
        ReleaseRoutineBlock(ignored, ip);
    mManager = nullptr;
    mHook = kNoHook;
    mMovingUp = mMovingDown = 0;
    if (resetCallTopics)
        mCallTopics.Clear();
    zpcEngine::Reset();
}

// ---- names and kinds ----

zpcAttStatementBase* zinEngine::CreateStatement(uint8_t kind)
{
    // Interview kinds are tried first and the base engine gets the rest. The caller owns the
    // result and has to expect null for a kind that neither knows.
    if (zpcAttStatementBase* statement = zinCreateInterviewStatement(kind))
        return statement;
    return zpcEngine::CreateStatement(kind);
}

std::string zinEngine::GetStatementKindName()
{
    if (const char* name = zinInterviewStatementName(mCurrentKind))
        return name;
    return zpcEngine::GetStatementKindName();
}

// ---- positions ----

void zinEngine::GetPosition(uint32_t& statements, uint32_t& dialogs)
{
    // Both counts run from the start of the list up to the cursor. With a plain statement, a
    // dialog (52) and a dialog definition call (75) before the cursor, the result is 3 and 2.
    statements = dialogs = 0;
    if (!mStatements)
        return;
    const uint32_t cursor = mStatements->GetOffset();
    mStatements->Rewind();
    zpError ignored(0);
    // Statements differ in length, so the way to the cursor leads through decoding each one. An
    // unreadable statement ends the count early, without an error.
    while (mStatements->GetOffset() < cursor) {
        uint8_t kind = 0;
        if (!mStatements->PeekKind(kind))
            break;
        std::unique_ptr<zpcAttStatementBase> statement(CreateStatement(kind));
        if (!statement || !mStatements->GetNext(ignored, *statement))
            break;
        ++statements;
        if (kind == kDialog || kind == kCallDialogDefinition)
            ++dialogs;
    }
    // The walk moved the list's own cursor; without this seek the run would continue at the wrong
    // statement.
    mStatements->SeekTo(cursor);
}

// Gives the start of the last statement before the cursor, which during execution is the running
// statement. With statements at 0, 12 and 40 and the cursor at 40, the result is 12; with the
// cursor at 0 it is 0. Confirmations and dialogs store this offset to come back to it.
uint32_t zinEngine::GetStatementPosition(zpError& rError)
{
    if (rError.IsError() || !mStatements)
        return 0;
    const uint32_t cursor = mStatements->GetOffset();
    mStatements->Rewind();
    uint32_t last = 0;
    while (mStatements->GetOffset() < cursor) {
        uint8_t kind = 0;
        if (!mStatements->PeekKind(kind))
            break;
        std::unique_ptr<zpcAttStatementBase> statement(CreateStatement(kind));
        if (!statement) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no statement object");
            break;
        }
        // Taken before GetNext moves on, so it is the start of the statement and not its end.
        last = mStatements->GetOffset();
        if (!mStatements->GetNext(rError, *statement))
            break;
    }
    mStatements->SeekTo(cursor);
    return last;
}

// Called before another list takes over. The offset goes into the top frame, and the topic body is
// given up; ResumeTopFrame later loads the body again and seeks to this offset.
// RunQASequenceNested stores the offset without this method because it must keep the body.
void zinEngine::SaveCurrentPosition(zpError& rError)
{
    zinActivationFrame* top = TopFrame();
    if (rError.IsError() || !top)
        return;
    zinRoutineIP ip = top->GetRoutineIP();
    ip.SetCodePosition(mStatements ? mStatements->GetOffset() : 0);
    top->SetRoutineIP(ip);
    ReleaseTopicBody(rError);
}

// Builds a call path such as "Income(120):AskName(8)", from the lowest frame to the top one. It
// stays empty unless a dialog definition is on top.
void zinEngine::GetDialogDefinitionStackText(zpError& rError, std::string& text)
{
    text.clear();
    zinActivationFrame* top = TopFrame();
    if (rError.IsError() || !top || !top->GetRoutineIP().IsDialogDefinition())
        return;
    const uint32_t current = GetStatementPosition(rError);
    for (const auto& frame : mFrames) {
        const zinRoutineIP& ip = frame->GetRoutineIP();
        zpString name;
        if (ip.IsDialogDefinition())
            name.Assign(ip.GetDialogDefinitionName());
        else if (ip.IsFlow())
            name.Assign(ip.GetFlowName());
        else if (ip.IsTopic())
            ip.GetTopicName(name);
        else
            name.Assign(ip.GetFunctionName());
        if (!text.empty())
            text += ':';
        // The running frame has no up-to-date offset of its own, so the start of its current
        // statement is used. The frames below show the cursor saved when they made their call,
        // which stands behind the call.
        const uint32_t position = frame.get() == top ? current : ip.GetCodePosition();
        text += std::string(name.GetText()) + "(" + std::to_string(position) + ")";
    }
}

// Goes back to the statement at the frame's dialog position and reads the dialog again. True means
// that a dialog was read there without an error. reloadTopic refreshes the topic's parameters
// first, rebuildDialog loads the dialog object, and keepKind decides where the cursor ends up.
bool zinEngine::RebuildFromPosition(zpError& rError, bool reloadTopic, bool keepKind, bool rebuildDialog)
{
    zinActivationFrame* top = TopFrame();
    if (rError.IsError() || !top || !mStatements)
        return false;
    // Records may have moved since the frame was made: its parameters follow the item again.
    if (reloadTopic && top->GetRoutineIP().IsTopic() && mBody)
        if (zinInterviewItem* item = CurrentTopicItem()) {
            zpcAttRoutine routine;
            rError = mBody->GetRoutine(routine);
            std::unique_ptr<zccCopyPath> path;
            zpcParamList arguments;
            TopicArguments(rError, *item, routine, path, arguments);
            zpcAttLocalList parameters;
            if (rError.IsOK())
                rError = routine.GetParameterList(parameters);
            zpcAttLocal declaration;
            // Arguments and declarations are matched by position, and the value goes to the local
            // number that the declaration gives. The shorter of the two lists ends the loop.
            for (uint16_t i = 0; rError.IsOK() && i < arguments.GetCount() && parameters.GetNext(declaration); ++i) {
                zpcGenericValue number;
                arguments.GetAt(i, number);
                top->SetLocalValue(declaration.GetNumber(), number, 0);
            }
            if (rError.IsError())
                return false;
            // The frame takes the new path over, so that it matches the parameters just set.
            top->SetCopyPath(path.release());
        }
    const uint32_t cursor = mStatements->GetOffset();
    mStatements->SeekTo(top->GetDialogPosition());
    uint8_t kind = 0;
    bool read = false;
    // A call of a dialog definition also records a dialog position, but its kind is 75. In that
    // case nothing is read and the result is false.
    if (mStatements->PeekKind(kind) && kind == kDialog) {
        std::unique_ptr<zpcAttStatementBase> statement(CreateStatement(kind));
        if (!statement) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no statement object");
        } else {
            read = mStatements->GetNext(rError, *statement);
            if (read && rebuildDialog)
                mDialog.Load(rError, static_cast<zinAttDialogStatement&>(*statement), BindEvaluator());
            // Kept, the run stands just after the dialog, as when it stopped there.
            if (read && keepKind) {
                SetCurrentStatementKind(kDialog);
                return rError.IsOK();
            }
        }
    }
    // Unless the kind is kept, the run stays where it was; reading the dialog was only a detour.
    mStatements->SeekTo(cursor);
    return read && rError.IsOK();
}

bool zinEngine::GetCurrentIP(zinRoutineIP& ip) const
{
    zinActivationFrame* top = TopFrame();
    if (!top || !mStatements)
        return false;
    // Works on a copy with the live cursor put in, so the frame's own saved offset does not
    // change.
    ip = top->GetRoutineIP();
    ip.SetCodePosition(mStatements->GetOffset());
    return true;
}

// ---- the run cycle ----

void zinEngine::OnStatement(zpError& rError, uint8_t& kind, int& result, uint16_t& proceed)
{
    // Decides before a statement runs whether a routine has to run first. If so, it pushes that
    // routine's frame and sets proceed to 0, and the statement waits until the routine is over.
    // mHook remembers which routine it was, so that it is not started a second time for the same
    // statement.
    proceed = 1;
    result = kContinue;
    if (rError.IsError())
        return;
    zpString name;
    if (mHook == kPostDialog && mDialog.GetRoutineName(name)) {
        // The statement after the dialog waits for the dialog's routine.
        mHook = kPostRoutine;
        result = RunRoutineWithCallerLocals(rError, name);
        proceed = 0;
        return;
    }
    // From here on it is about leaving a topic: done, jump up or jump down, while no other hook is
    // active.
    if (mHook != kNoHook || (kind != kDone && kind != kJumpUp && kind != kJumpDown))
        return;
    zinInterviewItem* item = CurrentTopicItem();
    if (!item || !item->GetRoutineName(name) || name.IsEmpty())
        return;
    // The statement is read again once the exit routine has returned.
    mHook = kExitRoutine;
    // The routine gets copies of the topic's locals. Unlike after a dialog's routine, changes to
    // them are not copied back.
    result = RunRoutineWithCallerLocals(rError, name);
    proceed = 0;
}

int zinEngine::ExecuteStatement(zpError& rError, zpcAttStatementBase& statement)
{
    if (rError.IsError())
        return kFailed;
    const uint8_t kind = statement.GetKind();
    // A done can also be made by RunDone, without having been read from a list, so the check for
    // an exit routine is made here as well. Once that routine has run, mHook is set and the check
    // lets the statement through.
    if (kind == kDone) {
        uint16_t proceed = 1;
        int result = kContinue;
        uint8_t current = kind;
        OnStatement(rError, current, result, proceed);
        if (!proceed || rError.IsError())
            return rError.IsError() ? kFailed : result;
    }
    // Ends the hook. After an exit routine the end statement of the routine (3) does not count,
    // only the topic's own done or jump, otherwise the exit routine would start again. After a
    // dialog's routine that end statement is the moment when both frames still exist and the
    // locals can be copied back.
    if ((mHook == kExitRoutine || mHook == kPostRoutine) &&
        (kind == kDone || kind == kJumpUp || kind == kJumpDown || (kind == kEnd && mHook == kPostRoutine))) {
        if (mHook == kPostRoutine)
            CopyLocalsBack();
        mHook = kNoHook;
    }
    int result = kContinue;
    switch (kind) {
    case kEnd: result = EndRoutine(rError); break;
    case kDialog: result = ShowDialog(rError, statement); break;
    case 5:
    case 51: result = ExecuteCall(rError, static_cast<zpcAttCallStatement&>(statement)); break;
    case 53: result = kContinue; break;
    // These stop the run without doing anything themselves. For 71 the parameters are read
    // afterwards by GetImportToTargetParameters, which goes back to the start of the statement.
    case 54:
    case 55:
    case 70:
    case 71: result = kSuspend; break;
    case kDone: result = Done(rError, static_cast<zinAttDoneStatement&>(statement).GetMode()); break;
    case kJumpUp: result = JumpUp(rError, statement); break;
    case kJumpDown: result = JumpDown(rError, statement); break;
    case 61: result = CallTopic(rError, statement); break;
    case 63: result = SetTopicRef(rError, statement); break;
    case 59: result = DeleteRecord(rError, statement); break;
    case 60: result = DeleteForm(rError, statement); break;
    case 62: result = DeleteTopicData(rError, statement); break;
    case 66: result = OpenForm(rError, statement); break;
    case 67: result = DeleteEmptyForms(rError, statement); break;
    case 68: result = OpenRecord(rError, statement); break;
    case 69: result = DeleteEmptyRecords(rError, statement); break;
    case 64: result = SetSkipStates(rError, statement, false); break;
    case 65: result = SetSkipStates(rError, statement, true); break;
    case 72: result = UpgradeProduct(rError, statement); break;
    case 73: result = TerminateIDE(rError, statement); break;
    case 74: result = SetKeyValuePairs(rError, statement); break;
    case kCallDialogDefinition:
        // Recorded before the call pushes its frame, so that the position lands in the calling
        // frame, as ShowDialog does for a dialog of its own.
        if (zinActivationFrame* top = TopFrame())
            top->SetDialogPosition(GetStatementPosition(rError));
        result = CallRoutine(rError, static_cast<zpcAttCallStatement&>(statement), kDialogDefinition);
        break;
    case 76: result = CallRoutine(rError, static_cast<zpcAttCallStatement&>(statement), kFlow); break;
    // Kinds not listed belong to the plain language and are left to the base engine, which needs
    // neither topics nor a process control.
    default: return zpcEngine::ExecuteStatement(rError, statement);
    }
    return rError.IsError() ? kFailed : result;
}

// ---- routines ----

bool zinEngine::FindRoutine(zpError& rError, const char* name, uint16_t mode, zpcAttRoutine& routine)
{
    // The mode selects which of the index's tables is searched. False comes with rError set: a
    // name that is not found, or an engine without an index, raises error 1101 with the name in
    // its text. Callers can therefore simply return.
    if (rError.IsError())
        return false;
    zinTopicIndex* index = mManager ? mManager->GetTopicIndex() : nullptr;
    bool found = false;
    if (index) {
        switch (mode) {
        case kRoutine: found = index->FindFunction(rError, name, routine); break;
        case kControlComposite: found = index->FindControlComposite(rError, name, routine); break;
        case kFlow: found = index->FindFlow(rError, name, routine); break;
        case kDialogDefinition: found = index->FindDialogDefinition(rError, name, routine); break;
        default: break;
        }
    }
    if (rError.IsError())
        return false;
    if (!found) {
        const std::string text = std::string("Routine Not Found: ") + name + ".";
        rError = zpCodedError(1101, kThisFile, __LINE__, text.c_str());
    }
    return found;
}

// Evaluates the arguments in the running frame, so it has to be called before the new frame is
// started. Without a routine no parameter is known to be by reference, and values are passed
// throughout.
void zinEngine::EvaluateArguments(zpError& rError, zpcAttCallStatement& call, zpcParamList& arguments,
                                  const zpcAttRoutine* routine)
{
    if (rError.IsError())
        return;
    std::vector<bool> byReference;
    if (routine) {
        zpcAttLocalList list;
        rError = routine->GetParameterList(list);
        zpcAttLocal declaration;
        while (rError.IsOK() && list.GetNext(declaration))
            byReference.push_back(declaration.GetByReference() != 0);
        if (rError.IsError())
            return;
    }
    arguments.SetCount(call.GetArgumentCount());
    // Argument reading has its own cursor in the statement; a statement read earlier would
    // otherwise start in the middle.
    call.RewindArguments();
    zpcAttValue argument;
    for (uint16_t i = 0; i < arguments.GetCount() && rError.IsOK(); ++i) {
        if (!call.GetNextArgument(argument)) {
            rError = zpCodedError(4, kThisFile, __LINE__, "an argument passes its statement");
            return;
        }
        // Only a local can be referred to; any other argument passes its value.
        const bool reference = i < byReference.size() && byReference[i] && argument.GetKind() == kLocalValueKind;
        // For a call f(x, 3) whose two parameters are by reference, x becomes a reference to the
        // caller's local, and 3 is passed as a value.
        zpcGenericValue value(reference ? 1 : 0);
        Evaluate(rError, argument, value);
        if (rError.IsOK())
            arguments.SetAt(i, value);
    }
}

// Statements of a routine bound to a new list; the caller owns it.
static zpcAttStatementList* ListOf(zpError& rError, const zpcAttRoutine& routine)
{
    // Returns null with rError set, or a list that the caller must hand to Start or delete.
    if (rError.IsError())
        return nullptr;
    auto list = std::unique_ptr<zpcAttStatementList>(new (std::nothrow) zpcAttStatementList);
    if (!list) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a statement list");
        return nullptr;
    }
    rError = routine.GetStatementList(*list);
    return rError.IsOK() ? list.release() : nullptr;
}

// A topic reference arrives in the new frame as a number that counts in the caller's table. This
// looks the number up in the caller, clones the address and registers the clone in the new frame.
// It has to run after Initialize has filled the locals, and while the caller is still the frame
// passed in.
void zinEngine::BindTopicRefArguments(zpError& rError, const zpcAttRoutine& routine, const zinActivationFrame* caller,
                                      zinActivationFrame& frame)
{
    if (rError.IsError())
        return;
    zpcAttLocalList list;
    rError = routine.GetParameterList(list);
    zpcAttLocal declaration;
    while (rError.IsOK() && list.GetNext(declaration)) {
        if (declaration.GetType() != kTopicRefLocal)
            continue;
        const uint8_t number = declaration.GetNumber();
        const zpcLocalNode* node = frame.FindLocal(number);
        const zinTopicAddress* reference =
            node && caller && node->value.HasValue(1) ? caller->GetTopicRef(node->value.GetShort(1)) : nullptr;
        // A missing local, an empty value and an unknown number come to the same thing, an error,
        // so the routine does not start with a reference that leads nowhere.
        if (!reference) {
            rError = zpCodedError(kinErrNoTopicRef, kThisFile, __LINE__, "an argument names no topic reference");
            return;
        }
        // The frame numbers its own references: the local is renumbered to the copy.
        frame.SetTopicRef(rError, number, reference->Clone(rError));
    }
}

// Runs a composite's statements in place, inside the statement that is loading a dialog. The
// engine's list, frame, result and kind are set aside and put back at the end. Failures inside the
// loop therefore use break and not return; otherwise the suspended dialog statement would lose its
// list.
void zinEngine::RunCompositeStatements(zpError& rError, const zpcAttRoutine& routine, zpcActivationFrame* frame)
{
    std::unique_ptr<zpcAttStatementList> list(ListOf(rError, routine));
    if (rError.IsError() || !list)
        return;
    std::unique_ptr<zpcAttStatementList> running = std::move(mStatements);
    zpcActivationFrame* runningFrame = mFrame;
    const int result = mResult;
    const uint8_t kind = mCurrentKind;
    mStatements = std::move(list);
    mStatements->Rewind();
    mFrame = frame;
    BindEvaluator();
    // The time limit counts from the start of this composite; a limit of 0 turns the check off.
    const uint64_t start = mTimeLimit ? Now() : 0;
    for (;;) {
        uint8_t next = 3;
        // Kind 3 or the end of the list finishes the composite normally.
        if (!mStatements->PeekKind(next) || next == 3)
            break;
        // Only the plain language: a composite builds controls, it does not call or stop.
        if (next > 7 || next == 5) {
            rError = zpCodedError(4, kThisFile, __LINE__, "a control composite runs plain statements only");
            break;
        }
        std::unique_ptr<zpcAttStatementBase> statement(zpcEngine::CreateStatement(next));
        if (!statement) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no statement object");
            break;
        }
        if (!mStatements->GetNext(rError, *statement)) {
            if (rError.IsOK())
                rError = zpCodedError(4, kThisFile, __LINE__, "no statement at the cursor");
            break;
        }
        mCurrentKind = next;
        // A result other than kContinue ends the composite, but it is not reported: the outer
        // statement keeps the result saved above.
        if (zpcEngine::ExecuteStatement(rError, *statement) != kContinue || rError.IsError())
            break;
        if (mTimeLimit && Now() - start > mTimeLimit) {
            rError = zpCodedError(1113, kThisFile, __LINE__, "the script ran past its time limit");
            break;
        }
    }
    // The evaluator is still bound to the composite's frame here; RunControlCompositeRoutine binds
    // it again after adding the controls.
    mStatements = std::move(running);
    mFrame = runningFrame;
    mResult = result;
    mCurrentKind = kind;
}

// Builds the frame without pushing or starting it. The caller owns it and does both once
// everything else has succeeded.
zinActivationFrame* zinEngine::CreateRoutineFrame(zpError& rError, const zpcAttRoutine& routine,
                                                  const zpcParamList& arguments, uint16_t mode, const zpString& name)
{
    if (rError.IsError())
        return nullptr;
    auto frame = std::unique_ptr<zinActivationFrame>(new (std::nothrow) zinActivationFrame(mManager));
    if (!frame) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a frame");
        return nullptr;
    }
    // The frame count is the index that the frame will have when it is pushed, 0 for the first
    // one. No other frame may be pushed in between.
    frame->Initialize(rError, routine, arguments, GetFrameCount(), nullptr);
    if (rError.IsError())
        return nullptr;
    zinRoutineIP ip;
    ip.SetItemManager(mManager);
    // The routine belongs to the topic that calls it, so CurrentTopicItem gives the same item
    // while the routine runs.
    ip.SetTopicItem(CurrentTopicItem());
    if (mode == kFlow)
        ip.SetFlowName(name);
    else if (mode == kDialogDefinition)
        ip.SetDialogDefinitionName(name);
    else
        ip.SetFunctionName(name);
    // A control composite is built with mode kRoutine and thus carries its name as a function
    // name.
    frame->SetRoutineIP(ip);
    return frame.release();
}

// Order matters here. The caller's offset is saved first, names and arguments are read while the
// caller is still running, and the frame is pushed only after Start has succeeded. A failure
// before that leaves the stack as it was. kContinue lets the run go on with the routine's first
// statement.
int zinEngine::CallRoutine(zpError& rError, zpcAttCallStatement& call, uint16_t mode)
{
    if (rError.IsError())
        return kFailed;
    SaveCurrentPosition(rError);
    zpString name, second;
    if (rError.IsOK())
        rError = call.GetNames(name, second);
    zinAttDialogDefinitionRoutine definition;
    zpcAttRoutine plain;
    // A dialog definition needs its own routine type for the index lookup; from here on both are
    // used through the common base.
    zpcAttRoutine& routine = mode == kDialogDefinition ? definition : plain;
    if (!FindRoutine(rError, name.GetText(), mode, routine))
        return kFailed;
    zpcParamList arguments;
    EvaluateArguments(rError, call, arguments, &routine);
    std::unique_ptr<zinActivationFrame> frame(CreateRoutineFrame(rError, routine, arguments, mode, name));
    if (frame)
        BindTopicRefArguments(rError, routine, TopFrame(), *frame);
    // On an error before Start the list is deleted by hand, while the frame goes with its
    // unique_ptr. From Start on, the list is no longer this method's concern.
    zpcAttStatementList* list = ListOf(rError, routine);
    if (rError.IsError() || !frame) {
        delete list;
        return kFailed;
    }
    Start(rError, list, frame.get());
    if (rError.IsError())
        return kFailed;
    PushFrame(frame.release());
    return kContinue;
}

void zinEngine::RunControlComposite(zpError& rError, const zpcAttCallStatement& call, zinDialogInfo& dialog,
                                    zinControlCollectionBase* parent)
{
    // The runner may be asked about a dialog that is not the engine's own; such a call is ignored,
    // since the controls would be added to mDialog.
    if (&dialog == &mDialog)
        RunControlCompositeRoutine(rError, call, parent);
}

// Calls a composite routine while a dialog is loading: its statements compute the locals, and then
// its controls are added with those locals in reach. The frame stays local and is not pushed, so
// the frame stack is the same afterwards.
void zinEngine::RunControlCompositeRoutine(zpError& rError, const zpcAttCallStatement& bound,
                                           zinControlCollectionBase* parent)
{
    const uint8_t* data = bound.GetData();
    // A composite is referred to by a call statement, whose first byte is 5. Anything else is
    // passed over without an error.
    if (rError.IsError() || !data || bound.GetAvail() == 0 || data[0] != 5)
        return;
    // A private copy: reading the arguments moves the statement's cursor.
    zpcAttCallStatement call;
    call.SetData(bound.GetData(), bound.GetAvail());
    zpString name, second;
    rError = call.GetNames(name, second);
    zinAttControlCompositeRoutine routine;
    if (rError.IsError() || !FindRoutine(rError, name.GetText(), kControlComposite, routine))
        return;
    zpcParamList arguments;
    EvaluateArguments(rError, call, arguments, &routine);
    std::unique_ptr<zinActivationFrame> frame(CreateRoutineFrame(rError, routine, arguments, kRoutine, name));
    // The caller is the engine's running frame and not the top of the stack, because the frame of
    // a composite that uses another composite is not on the stack.
    zpcActivationFrame* below = zpcEngine::GetFrame();
    if (frame)
        BindTopicRefArguments(rError, routine, dynamic_cast<zinActivationFrame*>(below), *frame);
    if (rError.IsOK() && frame) {
        RunCompositeStatements(rError, routine, frame.get());
        // The controls' values are evaluated in the composite's frame. The former frame must be
        // set again before this method ends, as the composite's frame is destroyed then.
        SetFrame(frame.get());
        mDialog.AddChildControls(rError, routine.GetControls(), BindEvaluator(), parent);
        SetFrame(below);
        BindEvaluator();
    }
    if (zinTopicIndex* index = mManager ? mManager->GetTopicIndex() : nullptr) {
        // The block is released under an error of its own, so a failure while the composite ran
        // does not keep it in the index.
        zpError ignored;
        index->ReleaseControlComposite(ignored);
    }
}

// Starts a function chosen by the engine itself, with values already computed. On an error nothing
// is pushed, and the caller sees it in rError.
void zinEngine::PushRoutineFrame(zpError& rError, const zpString& name, const zpcParamList& arguments)
{
    SaveCurrentPosition(rError);
    zpcAttRoutine routine;
    if (!FindRoutine(rError, name.GetText(), kRoutine, routine))
        return;
    std::unique_ptr<zinActivationFrame> frame(CreateRoutineFrame(rError, routine, arguments, kRoutine, name));
    zpcAttStatementList* list = ListOf(rError, routine);
    if (rError.IsError() || !frame) {
        delete list;
        return;
    }
    Start(rError, list, frame.get());
    if (rError.IsOK())
        PushFrame(frame.release());
}

// Passes the locals of the running frame to a function, as the parameters with the same numbers.
// CopyLocalsBack relies on this match when it returns the values of a dialog's routine. Without a
// frame nothing runs and the result is kContinue.
int zinEngine::RunRoutineWithCallerLocals(zpError& rError, const zpString& name)
{
    zinActivationFrame* top = TopFrame();
    if (rError.IsError() || !top)
        return rError.IsError() ? kFailed : kContinue;
    uint8_t count = 0;
    // Counts without gaps from 1: with locals 1, 2 and 4 the count is 2. The limit of 255 keeps
    // count + 1 within a byte.
    while (count < 255 && top->HasLocal(uint8_t(count + 1)))
        ++count;
    zpcParamList arguments;
    arguments.SetCount(count);
    for (uint8_t i = 0; i < count; ++i) {
        zpcGenericValue value;
        uint16_t type = 0;
        top->GetLocalValue(uint8_t(i + 1), value, type, 0);
        arguments.SetAt(i, value);
    }
    PushRoutineFrame(rError, name, arguments);
    return rError.IsError() ? kFailed : kContinue;
}

// Copies from the routine's frame to the one below, so it has to run before EndRoutine pops the
// top. It stops at the first number that one of the two frames lacks.
void zinEngine::CopyLocalsBack()
{
    if (mFrames.size() < 2)
        return;
    zinActivationFrame* top = mFrames.back().get();
    zinActivationFrame* below = mFrames[mFrames.size() - 2].get();
    // The counter is wider than a local's number, because a byte could not pass 255 and the loop
    // would not end.
    for (uint16_t n = 1; n <= 255 && below->HasLocal(uint8_t(n)) && top->HasLocal(uint8_t(n)); ++n) {
        zpcGenericValue value;
        uint16_t type = 0;
        top->GetLocalValue(uint8_t(n), value, type, 0);
        below->SetLocalValue(uint8_t(n), value, 0);
    }
}

// For frames that are not topics; callers test IsTopic first, since a topic's statements come from
// LoadTopicBody. A frame that is neither flow nor dialog definition counts as a function.
zpcAttStatementList* zinEngine::LoadFrameStatements(zpError& rError, const zinRoutineIP& ip)
{
    if (rError.IsError())
        return nullptr;
    uint16_t mode = kRoutine;
    zpString name;
    if (ip.IsFlow()) {
        mode = kFlow;
        name.Assign(ip.GetFlowName());
    } else if (ip.IsDialogDefinition()) {
        mode = kDialogDefinition;
        name.Assign(ip.GetDialogDefinitionName());
    } else {
        name.Assign(ip.GetFunctionName());
    }
    return LoadRoutineStatements(rError, name.GetText(), mode);
}

zpcAttStatementList* zinEngine::LoadRoutineStatements(zpError& rError, const char* name, uint16_t mode)
{
    if (rError.IsError())
        return nullptr;
    // Control composites are refused here: they run through RunCompositeStatements and do not own
    // a frame that could be resumed.
    if (mode != kRoutine && mode != kFlow && mode != kDialogDefinition) {
        rError = zpCodedError(1101, kThisFile, __LINE__, "routine statements of an unsupported kind");
        return nullptr;
    }
    zinAttDialogDefinitionRoutine definition;
    zpcAttRoutine plain;
    zpcAttRoutine& routine = mode == kDialogDefinition ? definition : plain;
    if (!FindRoutine(rError, name, mode, routine))
        return nullptr;
    return ListOf(rError, routine);
}

namespace {
// A topic's pointer would come out as kRoutine, so callers sort topics out first.
uint16_t ModeOf(const zinRoutineIP& ip)
{
    return ip.IsFlow() ? zinEngine::kFlow : ip.IsDialogDefinition() ? zinEngine::kDialogDefinition : zinEngine::kRoutine;
}
}  // namespace

void zinEngine::ReleaseRoutineBlock(zpError& rError, const zinRoutineIP& ip)
{
    if (!ip.IsTopic())
        ReleaseRoutineBlock(rError, ModeOf(ip));
}

// A block is shared by all frames of the same mode. It is kept while one of them is on the stack,
// as that frame's statements may still be read. A frame that has ended must therefore be popped
// before this is called.
void zinEngine::ReleaseRoutineBlock(zpError& rError, uint16_t mode)
{
    zinTopicIndex* index = mManager ? mManager->GetTopicIndex() : nullptr;
    if (rError.IsError() || !index)
        return;
    for (const auto& frame : mFrames)
        if (!frame->GetRoutineIP().IsTopic() && ModeOf(frame->GetRoutineIP()) == mode)
            return;
    switch (mode) {
    case kFlow: index->ReleaseFlow(rError); break;
    case kDialogDefinition: index->ReleaseDialogDefinition(rError); break;
    default: index->ReleaseFunction(rError); break;
    }
}

void zinEngine::ReleaseTopicIndexCaches()
{
    zpError ignored(0);
    // A running list reads the body's bytes: the body goes only with the last frame.
    if (mFrames.empty())
        ReleaseTopicBody(ignored);
    // Each mode is checked against the stack on its own, so blocks still in use stay.
    for (uint16_t mode : {kRoutine, kFlow, kDialogDefinition})
        ReleaseRoutineBlock(ignored, mode);
}

// Makes the top frame run again after the one above it has gone or a nested run is over. The
// statements are loaded anew, the list is started, and the cursor goes to the saved offset.
// rebuildDialog has an effect only together with rebuild.
void zinEngine::ResumeTopFrame(zpError& rError, bool rebuild, bool rebuildDialog)
{
    zinActivationFrame* top = TopFrame();
    if (rError.IsError() || !top)
        return;
    const zinRoutineIP& ip = top->GetRoutineIP();
    zpcAttStatementList* list = nullptr;
    if (ip.IsTopic()) {
        zinInterviewItem* item = zinInterviewItem::Cast(ip.GetTopicItem());
        if (!item) {
            rError = zpCodedError(15, kThisFile, __LINE__, "the frame names no topic item");
            return;
        }
        // The frames above may have belonged to another interview, so the manager is set back to
        // the one of this topic before its body is looked up.
        SetItemManagerByKind(item->GetKind());
        list = LoadTopicBody(rError, item);
    } else {
        list = LoadFrameStatements(rError, ip);
    }
    if (rError.IsError()) {
        delete list;
        return;
    }
    Start(rError, list, top);
    if (rError.IsOK() && mStatements)
        mStatements->SeekTo(ip.GetCodePosition());
    // The kind is that of the next statement; at the end of the list the former kind stays.
    uint8_t kind = kEnd;
    if (mStatements && mStatements->PeekKind(kind))
        mCurrentKind = kind;
    if (rebuild)
        RebuildFromPosition(rError, false, true, rebuildDialog);
}

// Reaching the end of a topic's list counts as a done statement. At the end of a routine the frame
// goes, the caller resumes, and the return value in temporary 0 and the result number are handed
// over.
int zinEngine::EndRoutine(zpError& rError)
{
    if (rError.IsError())
        return kFailed;
    zinActivationFrame* top = TopFrame();
    if (!top || top->GetRoutineIP().IsTopic())
        return RunDone(rError);
    Stop(rError);
    std::unique_ptr<zinActivationFrame> popped(PopFrame());
    zpcGenericValue returned;
    // Value, number and instruction pointer are copied out of the frame because it is destroyed
    // before the caller is resumed.
    const bool hasReturn = popped->GetTemporaryCount() > 0;
    if (hasReturn)
        popped->GetTemporary(0, returned);
    const uint16_t number = popped->returnDescriptor;
    // A routine hands back its return value and result number only.
    const zinRoutineIP ended = popped->GetRoutineIP();
    popped.reset();
    ResumeTopFrame(rError, false, false);
    // Comes after the pop and the resume: if the caller is a routine of the same mode, as in a
    // recursion, the block stays.
    ReleaseRoutineBlock(rError, ended);
    if (rError.IsError())
        return kFailed;
    if (zinActivationFrame* caller = TopFrame()) {
        caller->pendingResult = number;
        if (hasReturn && caller->GetTemporaryCount() > 0)
            caller->SetTemporary(0, returned);
    }
    return kContinue;
}

// Takes ownership of the sequence on every path. suspended becomes 1 when the nested run stopped
// to wait for an answer. Without a process control the sequence is dropped and the run simply
// continues.
int zinEngine::RunQASequenceNested(zpError& rError, zinQASequence* sequence, uint16_t& suspended)
{
    std::unique_ptr<zinQASequence> owned(sequence);
    suspended = 0;
    if (rError.IsError())
        return kFailed;
    if (!mPCM)
        return kContinue;
    // The top frame resumes from here once the nested run is over. The body stays: the
    // suspended list still reads it (positions and error texts while the question is out).
    if (zinActivationFrame* top = TopFrame()) {
        zinRoutineIP ip = top->GetRoutineIP();
        ip.SetCodePosition(mStatements ? mStatements->GetOffset() : 0);
        top->SetRoutineIP(ip);
    }
    const uint32_t stepType = mPCM->RunNestedSequence(rError, owned.release(), GetTimeLimit());
    if (rError.IsError())
        return kFailed;
    if (stepType == 1) {
        suspended = 1;
        // The step may report a stop although no nested run is left; then there is nothing to wait
        // for.
        return mPCM->HasNestedRun() ? kSuspend : kContinue;
    }
    // The nested run ended at once, so the top frame is loaded and placed again at the offset
    // stored above.
    ResumeTopFrame(rError, false, true);
    return rError.IsError() ? kFailed : kContinue;
}

// Runs a diagnostic with an engine of its own and stores its result in the top frame the way a
// function call does: the type as pendingResult, the value in temporary 0. If there are findings,
// they are shown in a nested run, and the statement suspends while that lasts.
int zinEngine::RunReview(zpError& rError, zpcAttCallStatement& call)
{
    if (rError.IsError())
        return kFailed;
    zpString group, name;
    rError = call.GetNames(group, name);
    zpcParamList arguments;
    EvaluateArguments(rError, call, arguments);
    if (rError.IsError())
        return kFailed;
    zdgEngine review(rError, GetFormSet(), nullptr, nullptr, nullptr, 1);
    review.SetTimeLimit(GetTimeLimit());
    review.SetHostContext(mContextB, mContextA, mPCM ? mPCM->GetReviewContext() : 0);
    std::vector<std::unique_ptr<zdgActionBase>> findings;
    // Actions are fetched until null comes back; an error also ends the loop. Each one is owned
    // here and freed on return.
    for (zdgActionBase* action = review.RunDiagnostic(rError, group.GetText(), name.GetText(), &arguments); action;
         action = rError.IsOK() ? review.GetNextAction(rError) : nullptr)
        findings.emplace_back(action);
    if (rError.IsError())
        return kFailed;
    if (zinActivationFrame* top = TopFrame()) {
        top->pendingResult = review.GetResultType();
        zpcGenericValue value;
        review.GetResult(value);
        if (top->pendingResult != 0 && top->GetTemporaryCount() > 0)
            top->SetTemporary(0, value);
    }
    if (findings.empty() || !mPCM)
        return kContinue;
    std::vector<const zdgActionBase*> shown;
    for (const auto& finding : findings)
        shown.push_back(finding.get());
    // The nested run keeps what it needs of the findings; this one goes on after it ends.
    rError = mPCM->StartMiniReview(shown, call.GetCallFlag() != 0);
    if (rError.IsError())
        return kFailed;
    return mPCM->HasNestedRun() ? kSuspend : kContinue;
}

int zinEngine::ExecuteCall(zpError& rError, zpcAttCallStatement& call)
{
    // Kind 0 calls a function and kind 1 a diagnostic. Kinds 3 and 4 set the topic's return
    // values, from the call's arguments or from the locals starting at 4.
    switch (call.GetCallKind()) {
    case 0: return CallRoutine(rError, call, kRoutine);
    case 1: return RunReview(rError, call);
    case 3:
    case 4: {
        zinActivationFrame* top = TopFrame();
        if (!top) {
            rError = zpCodedError(6, kThisFile, __LINE__, "return values without a frame");
            return kFailed;
        }
        std::vector<zpcGenericValue> values;
        if (call.GetCallKind() == 3) {
            zpcParamList arguments;
            EvaluateArguments(rError, call, arguments);
            if (rError.IsError())
                return kFailed;
            // Arguments beyond the number of return values are evaluated but dropped.
            for (uint16_t i = 0; i < arguments.GetCount() && i < kReturnValues; ++i) {
                values.emplace_back();
                arguments.GetAt(i, values.back());
            }
        } else {
            for (uint8_t n = 4; n < 4 + kReturnValues; ++n) {
                values.emplace_back();
                uint16_t type = 0;
                if (top->HasLocal(n))
                    top->GetLocalValue(n, values.back(), type, 0);
            }
        }
        // The values were collected before this, because an argument may read one of the locals
        // cleared here. Clearing the whole range keeps old values from surviving when fewer are
        // set now.
        top->ClearLocals(kFirstReturnLocal, kFirstReturnLocal + kReturnValues - 1);
        for (size_t i = 0; i < values.size(); ++i) {
            const uint8_t local = uint8_t(kFirstReturnLocal + i);
            // When values are copied from locals, a return local is written only if its source
            // local exists; for the first one that is local 4.
            if (top->HasLocal(local) && (call.GetCallKind() == 3 || top->HasLocal(uint8_t(4 + i))))
                top->SetLocalValue(local, values[i], 0);
        }
        return kContinue;
    }
    default:
        // An unknown call kind ends the step without an error code.
        return kFailed;
    }
}

// Gives kReturnValues entries, with an empty value where the frame lacks the local. StartTopicItem
// and Done use this with SetReturnValues to carry the values over when a frame is replaced or
// popped.
std::vector<zpcGenericValue> zinEngine::GetReturnValues(zpError& rError) const
{
    std::vector<zpcGenericValue> values;
    zinActivationFrame* top = TopFrame();
    if (rError.IsError())
        return values;
    if (!top) {
        rError = zpCodedError(6, kThisFile, __LINE__, "return values without a frame");
        return values;
    }
    for (uint8_t i = 0; i < kReturnValues; ++i) {
        values.emplace_back();
        uint16_t type = 0;
        if (top->HasLocal(uint8_t(kFirstReturnLocal + i)))
            top->GetLocalValue(uint8_t(kFirstReturnLocal + i), values.back(), type, 0);
    }
    return values;
}

void zinEngine::SetReturnValues(zpError& rError, const std::vector<zpcGenericValue>& values)
{
    zinActivationFrame* top = TopFrame();
    if (rError.IsError())
        return;
    if (!top) {
        rError = zpCodedError(6, kThisFile, __LINE__, "return values without a frame");
        return;
    }
    for (size_t i = 0; i < values.size() && i < kReturnValues; ++i) {
        const uint8_t local = uint8_t(kFirstReturnLocal + i);
        // Empty entries are skipped, so they do not erase what the new frame already holds.
        if (top->HasLocal(local) && values[i].HasAnyValue())
            top->SetLocalValue(local, values[i], 0);
    }
}

// ---- topics ----

void zinEngine::ReleaseTopicBody(zpError& rError)
{
    if (!mBody)
        return;
    // The index is told first, as it needs the body that it handed out. The engine's own copy is
    // dropped even if that fails.
    if (mManager && mManager->GetTopicIndex())
        mManager->GetTopicIndex()->ReleaseTopicBody(rError, *mBody);
    mBody.reset();
}

// Loads the topic's statements and keeps the body in mBody, because the returned list reads from
// it. The old body is released first, so the list that ran before must not be read any more. The
// caller owns the list.
zpcAttStatementList* zinEngine::LoadTopicBody(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return nullptr;
    ReleaseTopicBody(rError);
    zinTopicIndex* index = mManager ? mManager->GetTopicIndex() : nullptr;
    auto body = std::unique_ptr<zinAttTopicBody>(new (std::nothrow) zinAttTopicBody);
    if (!body) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a topic body");
        return nullptr;
    }
    if (!index || !index->FindTopicBody(rError, item->GetTopicAddress().GetText(), *body)) {
        if (rError.IsOK())
            rError = zpCodedError(1101, kThisFile, __LINE__, "topic body not found");
        return nullptr;
    }
    // The item left for deletion goes once the interview runs a topic outside it.
    if (mItemPendingDeletion && rError.IsOK()) {
        // Walks from the topic up through its parents. If the item to delete is the topic itself
        // or lies above it, it has to wait; once the walk misses it, nothing running depends on
        // it.
        bool inside = false;
        for (zouOutlineItem* up = item; up && !inside; up = up->GetParentItem())
            inside = up == mItemPendingDeletion;
        if (!inside)
            DeletePendingItem(rError);
    }
    zpcAttRoutine routine;
    rError = body->GetRoutine(routine);
    mBody = std::move(body);
    return ListOf(rError, routine);
}

void zinEngine::DeletePendingItem(zpError& rError)
{
    zinInterviewItem* item = mItemPendingDeletion;
    // Cleared before the deletion, so a call that comes back here meanwhile finds nothing to
    // delete. After an error or without a manager the item is just forgotten.
    mItemPendingDeletion = nullptr;
    if (item && mManager && rError.IsOK())
        mManager->DeleteItem(rError, item, 1, 0);
}

// The copy numbers of the item's context and its record number, as far as the topic takes parameters.
void zinEngine::TopicArguments(zpError& rError, zinInterviewItem& item, const zpcAttRoutine& routine,
                               std::unique_ptr<zccCopyPath>& path, zpcParamList& arguments)
{
    if (rError.IsError())
        return;
    // The path is returned to the caller even when the topic has no parameters, since the frame
    // keeps it too.
    path.reset(item.BuildCopyPath(rError));
    zpcAttLocalList parameters;
    if (rError.IsError() || routine.GetParameterList(parameters).IsError())
        return;
    // For a form with copy path 2, 1 and record 3 the numbers are 2, 1, 3. A topic with two
    // parameters receives 2 and 1; one with five receives three values.
    std::vector<uint16_t> numbers;
    for (uint16_t i = 0; path && i < path->GetCount(); ++i)
        numbers.push_back(path->GetAt(i));
    if (item.GetRecordNumber())
        numbers.push_back(item.GetRecordNumber());
    const uint16_t count = uint16_t(std::min<size_t>(numbers.size(), parameters.GetCount()));
    arguments.SetCount(count);
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        zpcGenericValue number;
        number.Create(rError, 1, 0);
        number.SetShort(rError, numbers[i], 1);
        arguments.SetAt(i, number);
    }
}

// Prepares a frame for the topic without starting it. The body is fetched only to initialise the
// frame and is released again; LoadTopicBody later fetches the one that the running list reads.
zinActivationFrame* zinEngine::CreateTopicFrame(zpError& rError, zinInterviewItem* item, bool withScope,
                                                zpcAttRoutine& routine)
{
    if (rError.IsError())
        return nullptr;
    zinTopicIndex* index = mManager ? mManager->GetTopicIndex() : nullptr;
    zinAttTopicBody body;
    if (!index || !index->FindTopicBody(rError, item->GetTopicAddress().GetText(), body)) {
        if (rError.IsOK())
            rError = zpCodedError(1101, kThisFile, __LINE__, "topic body not found");
        return nullptr;
    }
    rError = body.GetRoutine(routine);
    auto frame = std::unique_ptr<zinActivationFrame>(new (std::nothrow) zinActivationFrame(mManager));
    if (rError.IsOK() && !frame)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a frame");
    std::unique_ptr<zccCopyPath> path;
    zpcParamList arguments;
    TopicArguments(rError, *item, routine, path, arguments);
    if (rError.IsOK())
        frame->Initialize(rError, routine, arguments, GetFrameCount(), path.release());
    index->ReleaseTopicBody(rError, body);
    if (rError.IsError())
        return nullptr;
    zinRoutineIP ip;
    ip.SetItemManager(mManager);
    ip.SetTopicItem(item);
    // The kind of the statement that caused the move tells the topic how it was entered. After an
    // end or a done, mMovingUp decides; a jump has its fixed direction; any other statement counts
    // as a call unless mMovingDown is set. StartTopicItem must therefore set those marks before it
    // comes here.
    switch (mCurrentKind) {
    case kEnd:
    case kDone: ip.SetEntryDirection(mMovingUp ? zinRoutineIP::kFromBelow : zinRoutineIP::kFromAbove); break;
    case kJumpUp: ip.SetEntryDirection(zinRoutineIP::kFromBelow); break;
    case kJumpDown: ip.SetEntryDirection(zinRoutineIP::kFromAbove); break;
    default: ip.SetEntryDirection(mMovingDown ? zinRoutineIP::kFromAbove : zinRoutineIP::kByCall); break;
    }
    frame->SetRoutineIP(ip);
    // The scope is the topic's own address. InScope later keeps automatic moves inside this
    // topic's tree, so that a called topic ends where it was called.
    if (withScope) {
        zinTopicAddress* scope = mManager->MakeAddress(rError, item);
        if (rError.IsError())
            return nullptr;
        frame->SetTopicAddress(scope);
    }
    return frame.release();
}

// Enters a topic on top of the stack; what to do with the frame below is decided by the caller.
// Nothing is pushed unless the frame, the body and the start have all succeeded.
void zinEngine::CallTopicItem(zpError& rError, zinInterviewItem* item, bool withScope)
{
    if (rError.IsError() || !item)
        return;
    for (zouOutlineItem* at = item; at; at = at->GetParentLink())
        SetFlag(rError, at, kActivePath);
    // The manager has to be right before the frame is made, since the frame and the topic lookup
    // both use mManager.
    SetItemManagerByKind(item->GetKind());
    if (!mManager)
        mManager = item->GetManager();
    if (zccFormSet* formSet = item->GetFormSet()) {
        zpString name;
        mManager->GetItemName(item, name);
        zinTopicTracker::SetCurrentTopic(rError, formSet, name.GetText());
    }
    zpcAttRoutine routine;
    std::unique_ptr<zinActivationFrame> frame(CreateTopicFrame(rError, item, withScope, routine));
    zpcAttStatementList* list = LoadTopicBody(rError, item);
    if (rError.IsError() || !frame) {
        delete list;
        return;
    }
    Start(rError, list, frame.get());
    if (rError.IsOK())
        PushFrame(frame.release());
}

// Replaces the running topic by another at the same level of the stack. Return values and scope
// are carried over, so a called topic can move on several times and still hand its values back
// within its limits.
void zinEngine::StartTopicItem(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError())
        return;
    // Found out while the old frame still exists. Going from a topic to one inside it sets
    // mMovingDown, going to one around it sets mMovingUp, and between siblings both stay 0.
    zinInterviewItem* current = CurrentTopicItem();
    if (current && item && current->Contains(item, true))
        mMovingDown = 1;
    else if (current && item && item->Contains(current, true))
        mMovingUp = 1;
    if (!TopFrame()) {
        rError = zpCodedError(4, kThisFile, __LINE__, "no topic is running");
        return;
    }
    std::vector<zpcGenericValue> values = GetReturnValues(rError);
    ReleaseTopicBody(rError);
    Stop(rError);
    std::unique_ptr<zinActivationFrame> popped(PopFrame());
    std::unique_ptr<zinTopicAddress> scope;
    // The address belongs to the popped frame, so it is cloned before that frame is destroyed.
    if (rError.IsOK() && popped->GetTopicAddress())
        scope.reset(popped->GetTopicAddress()->Clone(rError));
    popped.reset();
    CallTopicItem(rError, item, false);
    if (rError.IsError())
        return;
    if (scope)
        TopFrame()->SetTopicAddress(scope.release());
    SetReturnValues(rError, values);
    // The marks serve just this one move; left set, they would give the next topic a wrong
    // direction.
    mMovingUp = mMovingDown = 0;
}

// Turns a compiled address, whose parts may be expressions, into a concrete one and looks that up.
// Null without an error means that there is no such topic at the moment.
zinInterviewItem* zinEngine::FindItem(zpError& rError, const zinAttTopicAddress& compiled)
{
    if (rError.IsError() || !mManager)
        return nullptr;
    std::unique_ptr<zinTopicAddress> address(BindEvaluator().EvaluateTopicAddress(rError, compiled));
    if (rError.IsError() || !address)
        return nullptr;
    return FindItemAt(rError, *address);
}

zinInterviewItem* zinEngine::FindItemAt(zpError& rError, const zinTopicAddress& address)
{
    if (rError.IsError() || !mManager)
        return nullptr;
    zinInterviewItemManager* manager = mManager;
    // An address can name another interview. If that one has no manager, the engine's own is
    // searched.
    if (mPCM && address.HasKind())
        if (zinInterviewItemManager* other = mPCM->FindItemManager(address.GetKind()))
            manager = other;
    return manager->FindItemByTopicAddress(rError, address);
}

// Looks through the later siblings and then climbs to the parent and tries its later siblings.
// With A holding A1 and A2, and B after A, the search from A2 yields B. The children of a sibling
// are not entered.
zinInterviewItem* zinEngine::FindNextTopicInTree(zinInterviewItem* item, uint8_t filter) const
{
    zouOutlineItem* at = item;
    while (at) {
        for (zouOutlineItem* next = at->GetNextSiblingLink(); next; next = next->GetNextSiblingLink()) {
            zinInterviewItem* candidate = zinInterviewItem::Cast(next);
            if (candidate && PassesFilter(candidate, filter) && !IsSkipped(candidate))
                return candidate;
        }
        zouOutlineItem* parent = at->GetParentLink();
        if (!parent)
            return nullptr;
        // If the search climbs to a topic that was called, it returns to its caller and not to the
        // topics behind it. The list is read from the newest entry, and filter and skip mark do
        // not apply to a caller.
        if (zinInterviewItem* interview = zinInterviewItem::Cast(parent)) {
            for (uint16_t i = mCallTopics.GetCount(); i > 0; --i)
                if (mCallTopics.GetAt(uint16_t(i - 1)).first == interview && mCallTopics.GetAt(uint16_t(i - 1)).second)
                    return zinInterviewItem::Cast(mCallTopics.GetAt(uint16_t(i - 1)).second);
        }
        at = parent;
    }
    return nullptr;
}

// A frame without a topic address is unlimited. Otherwise the item must be the scope topic or lie
// inside it; a scope that can no longer be found admits nothing.
bool zinEngine::InScope(zpError& rError, zinInterviewItem* item) const
{
    zinActivationFrame* top = TopFrame();
    if (!top || !top->GetTopicAddress())
        return true;
    zinInterviewItemManager* manager = mManager;
    if (mPCM && top->GetTopicAddress()->HasKind())
        if (zinInterviewItemManager* other = mPCM->FindItemManager(top->GetTopicAddress()->GetKind()))
            manager = other;
    zinInterviewItem* scope = manager ? manager->FindItemByTopicAddress(rError, *top->GetTopicAddress()) : nullptr;
    return scope && (scope == item || scope->Contains(item, true));
}

// Goes through ExecuteStatement and not straight to Done, so the topic's exit routine gets its
// turn too. The kind is set because the next topic's entry direction depends on it.
int zinEngine::RunDone(zpError& rError)
{
    mCurrentKind = kDone;
    zinAttDoneStatement made;
    return ExecuteStatement(rError, made);
}

// Leaves the current topic. The next one is the caller noted by CallTopic, or else the next topic
// in the tree that passes filter and scope. Without either, the frame below is resumed, and if
// there is none, the run is finished.
int zinEngine::Done(zpError& rError, uint8_t filter)
{
    if (rError.IsError())
        return kFailed;
    zinInterviewItem* current = CurrentTopicItem();
    if (current)
        SetFlag(rError, current, kVisited);
    zinInterviewItem* next = nullptr;
    if (current)
        next = zinInterviewItem::Cast(mCallTopics.PopCaller(rError, current));
    if (!next && current) {
        // The search does not know the scope, so its result is tested afterwards. A topic outside
        // the scope counts as none; the search does not go on behind it.
        next = FindNextTopicInTree(current, filter);
        if (next && !InScope(rError, next))
            next = nullptr;
    }
    if (rError.IsError())
        return kFailed;
    if (next) {
        StartTopicItem(rError, next);
        return rError.IsError() ? kFailed : kContinue;
    }
    // Read while the topic's frame is still on top; after the pop they are put into the frame that
    // is resumed.
    std::vector<zpcGenericValue> values;
    if (TopFrame())
        values = GetReturnValues(rError);
    ReleaseTopicBody(rError);
    if (mFrames.size() >= 2 && TopFrame()->GetRoutineIP().IsTopic()) {
        Stop(rError);
        std::unique_ptr<zinActivationFrame> popped(PopFrame());
        popped.reset();
        ResumeTopFrame(rError, false, true);
        SetReturnValues(rError, values);
        return rError.IsError() ? kFailed : kContinue;
    }
    return kFinished;
}

int zinEngine::ShowDialog(zpError& rError, zpcAttStatementBase& statement)
{
    zinActivationFrame* top = TopFrame();
    // RebuildFromPosition and RequestDeletion come back to this offset to show the dialog again.
    if (top)
        top->SetDialogPosition(GetStatementPosition(rError));
    if (rError.IsError())
        return kFailed;
    mDialog.Load(rError, static_cast<zinAttDialogStatement&>(statement), BindEvaluator());
    // Without a start field of its own the dialog is about the current topic's form.
    zinInterviewItem* item = CurrentTopicItem();
    if (rError.IsOK() && !mDialog.GetStartField() && item && item->GetContextAddress()) {
        // The setting is read before the new start field is set and passed back in, so the dialog
        // keeps its own setting.
        const uint32_t setting = mDialog.GetStartFieldSetting();
        zccFormFieldAddress address(*item->GetContextAddress());
        mDialog.SetStartField(rError, &address, setting);
    }
    if (rError.IsError())
        return kFailed;
    // With a routine of its own, the dialog has OnStatement run it before the next statement. A
    // dialog without one ends a hook left by the dialog before it.
    if (mDialog.HasRoutineName())
        mHook = kPostDialog;
    else if (mHook == kPostDialog)
        mHook = kNoHook;
    return kSuspend;
}

// A caller noted for this topic takes precedence over the statement's target. Otherwise the target
// must contain the current topic; without a target the parent is taken.
int zinEngine::JumpUp(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttJumpUpStatement&>(base);
    zinInterviewItem* current = CurrentTopicItem();
    if (current)
        SetFlag(rError, current, kVisited);
    zinInterviewItem* next = current ? zinInterviewItem::Cast(mCallTopics.PopCaller(rError, current)) : nullptr;
    if (!next && current) {
        zinAttTopicAddress address;
        // A target that is not found or does not contain the current topic is not replaced by the
        // parent; the jump then has no destination.
        if (statement.HasTarget() && statement.GetTopicAddress(address)) {
            zinInterviewItem* target = FindItem(rError, address);
            if (target && target->Contains(current, true))
                next = target;
        } else {
            next = zinInterviewItem::Cast(current->GetParentLink());
            // The manager's invisible root runs no topic.
            if (next && next->GetManager() && next == next->GetManager()->GetRootItem())
                next = nullptr;
        }
        if (next && !InScope(rError, next))
            next = nullptr;
    }
    if (rError.IsError())
        return kFailed;
    if (next) {
        StartTopicItem(rError, next);
        return rError.IsError() ? kFailed : kContinue;
    }
    ReleaseTopicBody(rError);
    // Unlike Done, a jump without a destination resumes no frame below; it ends the run.
    return kFinished;
}

// Mode 3 names the topic by address, and the other modes filter the direct children. Without a
// suitable topic the jump behaves like a done statement.
int zinEngine::JumpDown(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttJumpDownStatement&>(base);
    zinInterviewItem* current = CurrentTopicItem();
    if (current)
        SetFlag(rError, current, kVisited);
    zinInterviewItem* next = nullptr;
    if (current && statement.GetMode() == 3) {
        zinAttTopicAddress address;
        if (statement.GetTopicAddress(address)) {
            zinInterviewItem* target = FindItem(rError, address);
            // The topic must lie strictly inside the current one, so a jump to the topic itself is
            // ruled out.
            if (target && target != current && current->Contains(target, true))
                next = target;
        }
    } else if (current) {
        // The first child that fits wins. Children that are not interview items, are skipped or
        // fail the filter are passed over.
        for (zouOutlineItem* child = current->GetFirstChild(); child && !next; child = child->GetNextSiblingLink()) {
            zinInterviewItem* candidate = zinInterviewItem::Cast(child);
            if (candidate && PassesFilter(candidate, statement.GetMode()) && !IsSkipped(candidate))
                next = candidate;
        }
    }
    if (rError.IsError())
        return kFailed;
    if (next) {
        StartTopicItem(rError, next);
        return rError.IsError() ? kFailed : kContinue;
    }
    return RunDone(rError);
}

int zinEngine::CallTopic(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttCallTopicStatement&>(base);
    // Without a process control no manager of the kind is there to call into: the run ends
    // without an error code.
    if (!mPCM)
        return kFailed;
    zinAttTopicAddress address;
    if (!statement.GetTopicAddress(address))
        return kContinue;
    // The topic can belong to another interview, so its manager is chosen by the statement's kind.
    // A missing manager or topic is no error; the run goes on with the next statement.
    zinInterviewItemManager* manager = mPCM->FindItemManager(statement.GetInterviewKind());
    if (!manager)
        return kContinue;
    std::unique_ptr<zinTopicAddress> runtime(BindEvaluator().EvaluateTopicAddress(rError, address));
    zinInterviewItem* item = runtime ? manager->FindItemByTopicAddress(rError, *runtime) : nullptr;
    if (rError.IsError())
        return kFailed;
    if (!item)
        return kContinue;
    const uint8_t flags = statement.GetCallFlags();
    // Bit 1 is tested first, so flags 3 behave like 1. The topic then replaces the running one,
    // and the noted pair leads Done or JumpUp back to the caller.
    if (flags & 1) {
        mCallTopics.Push(rError, item, CurrentTopicItem());
        StartTopicItem(rError, item);
    } else {
        SaveCurrentPosition(rError);
        if (flags & 2) {
            if (zinInterviewItem* current = CurrentTopicItem())
                SetFlag(rError, current, kVisited);
            // Bit 2 gives the calling frame up: the topic runs in its place without a scope, and
            // nothing returns to the caller.
            Stop(rError);
            std::unique_ptr<zinActivationFrame> popped(PopFrame());
            CallTopicItem(rError, item, false);
        } else {
            // Without either bit the caller's frame stays below, and the scope makes the topic end
            // inside its own tree, after which Done resumes the caller.
            CallTopicItem(rError, item, true);
        }
    }
    return rError.IsError() ? kFailed : kContinue;
}

// One method serves kinds 64 and 65, which pass false and true. With a target it changes that
// topic if it lies below the current one, otherwise the direct children but not their descendants.
int zinEngine::SetSkipStates(zpError& rError, zpcAttStatementBase& base, bool skip)
{
    auto& statement = static_cast<zinAttTargetStatementBase&>(base);
    zinInterviewItem* current = CurrentTopicItem();
    if (!current)
        return kContinue;
    zinAttTopicAddress address;
    if (statement.HasTarget() && statement.GetTopicAddress(address)) {
        zinInterviewItem* target = FindItem(rError, address);
        if (target && target != current && current->Contains(target, true))
            target->SetStateFlag(rError, skip);
    } else {
        for (zouOutlineItem* child = current->GetFirstChild(); child && rError.IsOK();
             child = child->GetNextSiblingLink())
            child->SetStateFlag(rError, skip);
    }
    return rError.IsError() ? kFailed : kContinue;
}

int zinEngine::SetTopicRef(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttSetTopicRefStatement&>(base);
    zinAttTopicAddress target, source;
    zinActivationFrame* top = TopFrame();
    if (!top || !statement.GetTopicAddress(source) || !statement.GetTargetLocal(target))
        return kContinue;
    // The address is computed now and stored as a concrete one, so later changes to the values it
    // was built from do not move the reference.
    std::unique_ptr<zinTopicAddress> address(BindEvaluator().EvaluateTopicAddress(rError, source));
    if (rError.IsError())
        return kFailed;
    if (!address)
        return kContinue;
    // The destination is a local given directly or a local with its element computed.
    zpcAttLocal local;
    uint16_t element = 0;
    // False without an error means that the target has no computed element; then the local is
    // taken as it stands, with element 0.
    if (!BindEvaluator().GetTopicRefLocal(rError, target, local, element)) {
        if (rError.IsError())
            return kFailed;
        if (target.GetLocal(local).IsError())
            return kContinue;
    }
    // The frame takes ownership of the address.
    top->SetTopicRef(rError, local.GetNumber(), address.release(), element);
    return rError.IsError() ? kFailed : kContinue;
}

int zinEngine::OpenForm(zpError& rError, zpcAttStatementBase& base)
{
    zpcAttFormAddress element;
    if (!static_cast<zinAttOpenFormStatement&>(base).GetFormAddress(element))
        return kContinue;
    zccFormAddress address;
    address.SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, BindEvaluator(), element, address, false);
    // The form found or made is not needed here; the call is for its effect of creating the form
    // when it is missing.
    if (rError.IsOK())
        address.FindOrCreateForm(rError, true);
    return rError.IsError() ? kFailed : kContinue;
}

// True says that the statement has a value, not that it could be evaluated, so callers still have
// to test rError.
bool zinEngine::EvaluateStatementValue(zpError& rError, zpcAttStatementBase& base, zpcGenericValue& out)
{
    zpcAttValue value;
    if (!static_cast<zinAttValueStatementBase&>(base).GetValue(value))
        return false;
    Evaluate(rError, value, out);
    return true;
}

// Hands the text to the process control and suspends. Without a value it suspends as well, and the
// former text stays.
int zinEngine::SetKeyValuePairs(zpError& rError, zpcAttStatementBase& base)
{
    zpcGenericValue text;
    if (!EvaluateStatementValue(rError, base, text))
        return kSuspend;
    zpString out;
    text.GetText(rError, out, 1);
    if (rError.IsError())
        return kFailed;
    if (mPCM)
        mPCM->SetKeyValueText(out);
    return kSuspend;
}

// The code is taken as a short number. The run suspends after it, even without a process control.
int zinEngine::UpgradeProduct(zpError& rError, zpcAttStatementBase& base)
{
    zpcGenericValue number;
    EvaluateStatementValue(rError, base, number);
    if (rError.IsError())
        return kFailed;
    if (mPCM)
        mPCM->SetUpgradeCode(number.GetShort(1));
    return kSuspend;
}

int zinEngine::TerminateIDE(zpError& rError, zpcAttStatementBase& base)
{
    zpcGenericValue flag;
    EvaluateStatementValue(rError, base, flag);
    if (rError.IsError())
        return kFailed;
    if (mPCM)
        mPCM->Terminate(flag.IsTrue(1));
    // The run is not suspended here; it goes on with the next statement after the process control
    // has been told.
    return kContinue;
}

namespace {

// The item's form copy number, 0 without a form.
uint16_t CopyOf(zpError& rError, const zinInterviewItem* item)
{
    // The last number of the copy path is the form's own; those before it belong to the forms
    // above. A path 2, 1, 3 gives 3.
    zccForm* form = item->GetForm(rError);
    if (!form || form->GetCopyPath().GetCount() == 0)
        return 0;
    return form->GetCopyPath().GetAt(uint16_t(form->GetCopyPath().GetCount() - 1));
}

// Searches in reading order: a child first, then what lies below it, then the next child. Items of
// another type are not returned themselves but are searched, and the start item is not considered.
zinInterviewItem* FirstInterviewItem(zouOutlineItem* at)
{
    for (zouOutlineItem* child = at ? at->GetFirstChild() : nullptr; child; child = child->GetNextSiblingLink()) {
        if (zinInterviewItem* item = zinInterviewItem::Cast(child))
            return item;
        if (zinInterviewItem* below = FirstInterviewItem(child))
            return below;
    }
    return nullptr;
}

}  // namespace

// The manager of the latest topic stage is preferred to the engine's own. Its outline is searched
// if it has a root; otherwise the manager's own tree is.
zinInterviewItem* zinEngine::FirstItemToStart() const
{
    zinInterviewItemManager* manager = mPCM ? mPCM->GetLatestTopicStageItemManager() : nullptr;
    if (!manager)
        manager = mManager;
    if (!manager)
        return nullptr;
    if (zouOutline* outline = manager->GetOutline(); outline && outline->GetRoot())
        return FirstInterviewItem(outline->GetRoot());
    return FirstInterviewItem(manager->GetRootItem());
}

// Chooses where to go on when the item of a running topic is taken away; under is the item it
// stood under. The saved statement decides, as if it had been executed in the vanished topic.
// False means that the matter does not concern this engine or that an error occurred.
bool zinEngine::FindTopicAfterReturn(zpError& rError, zinInterviewItem* gone, zinInterviewItem* under)
{
    if (rError.IsError() || !mManager || !gone || gone->GetKindCode() != mManager->GetKindCode())
        return false;
    zinActivationFrame* frame = static_cast<zinActivationFrame*>(mFrame);
    zinInterviewItem* current = frame ? zinInterviewItem::Cast(frame->GetRoutineIP().GetTopicItem()) : nullptr;
    // In a review the running topic must be the item itself or lie on the way up from it. In other
    // interviews it is enough that some topic is running.
    if (gone->GetKindCode() == zinInterviewItemManager::kReviewKindCode) {
        bool met = false;
        for (zouOutlineItem* at = gone; at && zinInterviewItem::Cast(at) && !met; at = at->GetParentLink())
            met = at == current;
        if (!met)
            return false;
    } else if (!current) {
        return false;
    }
    const uint8_t kind = mSaved ? mSaved->GetKind() : 0;
    zinInterviewItem* parent = under ? under : mManager->GetRootItem();
    zinInterviewItem* taken = nullptr;
    if (kind == kDone) {
        const uint16_t record = gone->GetRecordNumber();
        const uint16_t copy = CopyOf(rError, gone);
        bool inRun = false;
        // A root's children are its top-level items, which may stand in the outline instead.
        std::vector<zinInterviewItem*> children;
        if (parent)
            children = parent->SnapshotChildren();
        for (zinInterviewItem* candidate : children) {
            if (taken)
                break;
            // The same topic address with another item means another row or copy of the same
            // topic.
            const bool same = candidate && candidate != gone &&
                              strcmp(candidate->GetTopicAddress().GetText(), gone->GetTopicAddress().GetText()) == 0;
            if (!same) {
                if (inRun)
                    break;
                // Items of one topic are taken to stand together, so the first different one
                // behind them ends the search.
                continue;
            }
            inRun = true;
            const uint16_t number = candidate->GetRecordNumber();
            // After row 2 the item for row 3 is looked for. Topics without a row are compared by
            // the copy number of their form in the same way.
            if (number ? number == record + 1 : CopyOf(rError, candidate) == copy + 1)
                taken = candidate;
        }
        // Without a next row or copy, the nearest later sibling of the parent, or of an item above
        // it, is taken.
        for (zouOutlineItem* at = parent; !taken && at; at = at->GetParentLink())
            if (zouOutlineItem* next = at->GetNextSiblingLink()) {
                taken = zinInterviewItem::Cast(next);
                break;
            }
        // The filter is applied only now. If the topic found fails it, the search goes on from
        // there under the usual rules.
        const uint8_t filter = static_cast<zinAttDoneStatement&>(*mSaved).GetMode();
        if (taken && !PassesFilter(taken, filter))
            taken = FindNextTopicInTree(taken, filter);
    } else if (kind == kJumpUp) {
        auto& jump = static_cast<zinAttJumpUpStatement&>(*mSaved);
        zinAttTopicAddress address;
        if (!jump.HasTarget() || !jump.GetTopicAddress(address)) {
            taken = under;
        } else {
            zpString name;
            address.GetName(name);
            // A jump with a target looks for the name on the way up from the parent; the nearest
            // match wins.
            for (zouOutlineItem* at = under; at && zinInterviewItem::Cast(at) && !taken; at = at->GetParentLink())
                if (strcmp(zinInterviewItem::Cast(at)->GetTopicAddress().GetText(), name.GetText()) == 0)
                    taken = zinInterviewItem::Cast(at);
        }
    }
    if (rError.IsError())
        return false;
    if (taken) {
        // The new topic is entered as if the saved statement had just run, so its entry direction
        // comes out right.
        mCurrentKind = kind;
    } else {
        // Fallback without a destination: after a done the parent, after a jump with a target
        // none, otherwise the item above. The manager's root runs no topic and counts as none.
        const bool addressedJump = kind == kJumpUp && static_cast<zinAttJumpUpStatement&>(*mSaved).HasTarget();
        taken = kind == kDone ? parent : addressedJump ? nullptr : under;
        if (taken && taken == mManager->GetRootItem())
            taken = nullptr;
    }
    if (!taken) {
        if (gone->GetKindCode() == zinInterviewItemManager::kReviewKindCode) {
            // A review without a place to go on is over: the engine is emptied and told to stop,
            // and that too counts as handled.
            Clear(true);
            RequestStop();
            mSaved.reset();
            return true;
        }
        // Other interviews begin again at their first topic.
        taken = FirstItemToStart();
    }
    if (taken)
        StartTopicItem(rError, taken);
    if (rError.IsError())
        return false;
    mSaved.reset();
    return true;
}

// Reads the import statement again after the run has suspended on it and evaluates its texts in
// the current frame. Outputs are emptied first. True requires at least one target.
bool zinEngine::GetImportParameters(zpError& rError, std::vector<std::string>& sources,
                                    std::vector<std::string>& targets, uint8_t& code, std::string& text,
                                    uint16_t& option)
{
    sources.clear();
    targets.clear();
    text.clear();
    code = 0;
    option = 0;
    if (rError.IsError() || !mStatements)
        return false;
    // The run stopped just after the statement: read it again from its start.
    const uint32_t cursor = mStatements->GetOffset();
    // The walk in GetStatementPosition puts the cursor back, so the offset read just before still
    // holds.
    const uint32_t start = GetStatementPosition(rError);
    if (rError.IsError())
        return false;
    mStatements->SeekTo(start);
    zinAttImportStatement statement;
    uint8_t kind = 0;
    const bool read = mStatements->PeekKind(kind) && kind == statement.GetKind() &&
                      mStatements->GetNext(rError, statement);
    mStatements->SeekTo(cursor);
    if (!read) {
        if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no import statement before the cursor");
        return false;
    }
    // List 0 fills sources and list 1 targets. A text that cannot be fetched is left out, so
    // positions in the results can differ from those in the statement.
    for (uint8_t list = 0; list < 2 && rError.IsOK(); ++list)
        for (uint16_t i = 0; i < statement.GetTextCount(list) && rError.IsOK(); ++i) {
            zpcAttValue value;
            zpcGenericValue result;
            zpString name;
            if (!statement.GetText(list, i, value))
                continue;
            Evaluate(rError, value, result);
            result.GetText(rError, name, 1);
            (list == 0 ? sources : targets).push_back(name.GetText());
        }
    code = statement.GetImportCode();
    zpcAttValue value;
    if (rError.IsOK() && statement.HasValue() && statement.GetValue(value)) {
        zpcGenericValue result;
        zpString out;
        Evaluate(rError, value, result);
        result.GetText(rError, out, 1);
        text = out.GetText();
    }
    option = statement.GetOption();
    return rError.IsOK() && !targets.empty();
}

// ---- frame values ----

void zinEngine::SetTopFrameLocal19(zpError& rError, const zpcGenericValue& value)
{
    if (rError.IsError())
        return;
    zinActivationFrame* top = TopFrame();
    if (!top) {
        rError = zpCodedError(6, kThisFile, __LINE__, "no frame");
        return;
    }
    // Local 19 has its own setter in the frame and does not go through SetLocalValue as the other
    // locals do.
    top->SetLocal19(value);
}

// Does nothing without a frame or without that local, and drops its own errors: a topic that does
// not declare the variable must not fail because of it.
static void SetTextLocal(zinActivationFrame* frame, uint8_t local, const zpString& text)
{
    if (!frame || !frame->HasLocal(local))
        return;
    zpError ignored(0);
    zpcGenericValue value;
    value.Create(ignored, 1, 0);
    value.SetText(ignored, text.GetText(), 1);
    if (ignored.IsOK())
        frame->SetLocalValue(local, value, 0);
}

void zinEngine::SetAnswerVariable(zpString answer) { SetTextLocal(TopFrame(), 1, answer); }

// Locals 1 to 3 of the top frame receive the answer, its status and the detail. The calls have to
// come while the frame that showed the dialog is on top.
void zinEngine::SetStatusVariables(zpString status, zpString detail)
{
    SetTextLocal(TopFrame(), 2, status);
    SetTextLocal(TopFrame(), 3, detail);
}

void zinEngine::GetFrameLocal11(zpError& rError, zpcGenericValue& value, uint16_t& type) const
{
    if (rError.IsError())
        return;
    zinActivationFrame* top = TopFrame();
    if (!top) {
        rError = zpCodedError(6, kThisFile, __LINE__, "no frame");
        return;
    }
    top->GetLocalValue(11, value, type, 0);
}

// ---- state ----

void zinEngine::WriteState(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    // Order and format are a contract with ReadState: manager flag and kind code, the persisted
    // byte, the frame count, the frames, the base engine's state, and the called topics. A change
    // here needs the same change there.
    if (mManager) {
        WriteByteLine(stream, 1);
        WriteByteLine(stream, uint8_t(mManager->GetKindCode()));
    } else {
        WriteByteLine(stream, 0);
    }
    WriteByteLine(stream, uint8_t(mPersisted));
    // Frames need their manager to be loaded, so without one a count of 0 is written and no frame
    // follows.
    zpcWriteU16Item(stream, mManager ? GetFrameCount() : 0);
    if (mManager)
        for (const auto& frame : mFrames) {
            WriteByteLine(stream, 1);
            frame->Store(rError, stream);
            if (rError.IsError())
                return;
        }
    // The statement list itself is not written here; ReadState fetches it again from the top
    // frame's topic or routine.
    SaveState(rError, stream);
    mCallTopics.Store(rError, stream);
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

// Empties the engine and rebuilds it from the stream. After a failure the engine may be partly
// filled, and the caller learns of it by false and rError.
bool zinEngine::ReadState(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    if (rError.IsError())
        return false;
    mFormSet = formSet;
    Clear(true);
    // Set before Clear for what is unwound there, and again after it, so that the new form set is
    // in place whatever the reset did to it.
    mFormSet = formSet;
    uint8_t hasManager = 0, code = 0, persisted = 0;
    if (!ReadByteLine(rError, stream, hasManager))
        return false;
    if (hasManager == 1) {
        if (!ReadByteLine(rError, stream, code))
            return false;
        // The stored byte is the kind code; managers are found by interview kind.
        uint32_t kind = 0;
        for (uint32_t k = 0; k < zinInterviewItemManager::kKindCount; ++k)
            if (zinInterviewItemManager::KindToCode(k) == code)
                kind = k;
        // Has to be known before the frames are read, as they are created and loaded with this
        // manager.
        mManager = mPCM ? mPCM->FindItemManager(kind) : nullptr;
    }
    if (!ReadByteLine(rError, stream, persisted))
        return false;
    mPersisted = persisted;
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t present = 0;
        if (!ReadByteLine(rError, stream, present))
            return false;
        // A slot marked 0 holds no frame and is passed over.
        if (!present)
            continue;
        auto frame = std::unique_ptr<zinActivationFrame>(new (std::nothrow) zinActivationFrame(mManager));
        if (!frame) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a frame");
            return false;
        }
        zpcActivationFrame::FixupList fixups;
        frame->Load(rError, formSet, mManager, stream, &fixups);
        if (rError.IsError())
            return false;
        // A local passed by reference is stored as a level and a number and becomes a pointer
        // again here. Frames come in from the lowest up, and this one is not yet pushed, so a
        // reference can lead only to a frame loaded before it. One that leads nowhere is an error.
        for (auto& [node, element] : fixups) {
            zpcLocalNode* referenced = node->value.GetLocalNode();
            zinActivationFrame* owner = referenced ? GetFrame(referenced->level) : nullptr;
            zpcLocalNode* target = owner ? owner->FindLocal(referenced->number) : nullptr;
            if (!target) {
                rError = zpCodedError(103, kThisFile, __LINE__, "a local reference names no local");
                return false;
            }
            node->value.SetLocalReference(target, element);
        }
        PushFrame(frame.release());
    }
    // Just the top frame needs its statements now; the frames below get theirs from ResumeTopFrame
    // when they run again.
    zinActivationFrame* top = TopFrame();
    zpcAttStatementList* list = nullptr;
    if (top) {
        const zinRoutineIP& ip = top->GetRoutineIP();
        if (ip.IsTopic())
            list = LoadTopicBody(rError, zinInterviewItem::Cast(ip.GetTopicItem()));
        else
            list = LoadFrameStatements(rError, ip);
        if (rError.IsError()) {
            delete list;
            return false;
        }
    }
    RestoreState(rError, stream, list, top);
    const zinInterviewItem* tree = mManager ? mManager->GetRootItem() : nullptr;
    // Called topics are stored as signatures and looked up in the manager's tree; without a tree
    // they resolve to null.
    mCallTopics.Load(
        rError,
        [tree](const zouItemSignature& signature) { return tree ? tree->FindInTreeBySignature(signature) : nullptr; },
        stream);
    // A stopped engine shows its dialog again from the statement.
    if (rError.IsOK() && mResult != kFinished)
        RebuildFromPosition(rError, false, false, true);
    return rError.IsOK();
}
