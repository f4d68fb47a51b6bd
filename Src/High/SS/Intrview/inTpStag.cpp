// The whole of zinTopicStage: one topic run through its engine, its call chain and states.

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Intrview/inTpStag.h"

#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTpStat.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/P/OSFS/osStream.h"

#include <vector>

// Runs one topic by steering an engine: the stage holds the topic's address, a scope and the
// status of the last step, while frames, locals and the current dialog live in the engine.
// Starting a topic turns the address into an item, builds the chain of its callers and hands both
// to the engine. Step then feeds the answer in, runs the engine and keeps the new status, which
// decides whether the next answer is used. Dialog states capture and restore the stage's position,
// and those whose topic has left its tree are dropped before states are written. Write and Read
// must keep the same order of items.
static const char kThisFile[] = "Src/High/SS/Intrview/inTpStag";

namespace {

// The newline ends the item. Read takes these bytes back one at a time with zpcReadByteItem.
void WriteRawByte(zosStream& stream, uint8_t value)
{
    stream << static_cast<unsigned char>(value) << static_cast<unsigned char>('\n');
}

} // namespace

// The address is taken over even when rError already holds an error; in that case the engine is
// not given the form set.
zinTopicStage::zinTopicStage(zpError& rError, zccFormSet* formSet, zinTopicAddress* address, uint16_t scope)
    : mFormSet(formSet), mAddress(address), mScope(scope)
{
    if (rError.IsOK())
        mEngine.SetFormSet(formSet);
}

zinTopicStage::zinTopicStage() = default;

zinTopicStage::~zinTopicStage()
{
    mAddress.reset();
    mEngine.Clear(true);
}

// The base stage and the engine must hold the same PCM: the stage looks its topic up through
// GetPCM, while the topic itself runs in the engine. The two context setters below pass their
// values on in the same way.
void zinTopicStage::SetPCM(zinPCM* pcm)
{
    zinStage::SetPCM(pcm);
    mEngine.SetPCM(pcm);
}

void zinTopicStage::SetContextA(uint32_t value)
{
    zinStage::SetContextA(value);
    mEngine.SetContextA(value);
}

void zinTopicStage::SetContextB(uint32_t value)
{
    zinStage::SetContextB(value);
    mEngine.SetContextB(value);
}

// Null without an error means that there is no address, no PCM or no manager for the address's
// kind. The caller has to test the result as well as rError.
zinInterviewItem* zinTopicStage::FindTopicItem(zpError& rError)
{
    if (rError.IsError() || !mAddress || !GetPCM())
        return nullptr;
    // The address keeps the manager's kind code; managers are found by interview kind.
    for (uint32_t kind = 0; kind < zinInterviewItemManager::kKindCount; ++kind) {
        if (zinInterviewItemManager::KindToCode(kind) != mAddress->GetKind())
            continue;
        zinInterviewItemManager* manager = GetPCM()->FindItemManager(kind);
        // The first manager found for a matching code settles the search. If it does not know the
        // topic, later kinds are not tried.
        if (manager)
            return manager->FindItemByTopicAddress(rError, *mAddress);
    }
    return nullptr;
}

// Status and engine are reset before the topic is looked up, so when the topic cannot be found the
// stage is left with a cleared engine and returns false, possibly with no error set.
bool zinTopicStage::ResetDialogStateIndex(zpError& rError)
{
    if (rError.IsError())
        return false;
    mStatus = 0;
    mEngine.Clear(true);
    if (!zinStage::ResetDialogStateIndex(rError))
        return false;
    zinInterviewItem* item = FindTopicItem(rError);
    if (rError.IsError() || !item)
        return false;
    StartThroughChain(rError, item);
    return rError.IsOK();
}

// An item with calling topics above it gets its chain before it starts; one without them starts in
// an engine cleared of any earlier call record. The chain branch neither clears the engine nor
// touches mStatus, so a caller that needs a fresh start does both first, as ResetDialogStateIndex
// does.
void zinTopicStage::StartThroughChain(zpError& rError, zinInterviewItem* item)
{
    zinCallTopicInfo chain;
    BuildTopicCallChain(rError, item, chain);
    if (rError.IsError())
        return;
    if (chain.GetCount() > 0) {
        // A called topic returns to its callers when it is done, as when it was first called.
        mEngine.SetCallTopicInfo(chain);
        if (item->GetManager())
            mEngine.SetItemManager(item->GetManager());
        mEngine.CallTopicItem(rError, item, mScope != 0);
        return;
    }
    mEngine.Clear(true);
    if (item->GetManager())
        mEngine.SetItemManager(item->GetManager());
    mEngine.CallTopicItem(rError, item, mScope != 0);
    if (rError.IsOK())
        mStatus = 0;
}

// Walks up the parents until one is missing or is not an interview item, and collects those with a
// base value. Ancestors whose base value is 0 are passed over, and the item's own base value is
// not looked at.
uint16_t zinTopicStage::BuildTopicCallChain(zpError& rError, zinInterviewItem* item, zinCallTopicInfo& chain)
{
    chain.Clear();
    if (rError.IsError() || !item)
        return 0;
    std::vector<zinInterviewItem*> callers;  // nearest first
    for (zinInterviewItem* up = zinInterviewItem::Cast(item->GetParentLink()); up;
         up = zinInterviewItem::Cast(up->GetParentLink()))
        if (up->GetBaseValue() != 0)
            callers.push_back(up);
    // The callers were gathered nearest first, so counting down pushes the outermost pair first.
    // Take item D under C, B and A, where only A and C have a base value: callers is C, A. At i =
    // 2 the pair (C, A) is pushed, at i = 1 the pair (D, C).
    for (size_t i = callers.size(); i > 0 && rError.IsOK(); --i) {
        zinInterviewItem* callee = i >= 2 ? callers[i - 2] : item;
        chain.Push(rError, callee, callers[i - 1]);
    }
    return callers.empty() ? 0 : 1;
}

void zinTopicStage::CallTopic(zpError& rError, zinInterviewItem* item, uint8_t entryKind, bool clear)
{
    if (rError.IsError())
        return;
    // Clearing comes before the entry kind and the manager are set, so both apply to the new
    // start. An entry kind of 0 leaves the statement kind as Clear left it.
    mEngine.Clear(clear);
    if (entryKind != 0)
        mEngine.SetCurrentStatementKind(entryKind);
    if (item && item->GetManager())
        mEngine.SetItemManager(item->GetManager());
    mEngine.CallTopicItem(rError, item, mScope != 0);
    if (rError.IsOK())
        mStatus = 0;
}

void zinTopicStage::CallTopicKeepingReturnValues(zpError& rError, zinInterviewItem* item, uint8_t entryKind,
                                                 bool clear)
{
    if (rError.IsError())
        return;
    // The values are fetched before CallTopic clears the engine and are put back once the topic
    // has been started. Without a top frame, or with an empty list, nothing is put back.
    std::vector<zpcGenericValue> values;
    if (mEngine.TopFrame())
        values = mEngine.GetReturnValues(rError);
    CallTopic(rError, item, entryKind, clear);
    if (!values.empty())
        mEngine.SetReturnValues(rError, values);
}

// Status 0 keeps the next Step from taking its answer as one to a dialog of the former topic. A
// null item leaves the stage without an address and starts nothing. An item without a manager has
// no address either, but is still started.
void zinTopicStage::CallTopicFromButton(zouOutlineItem* caller, zinInterviewItem* item)
{
    zpError error(0);
    mStatus = 0;
    zinInterviewItemManager* manager = item ? item->GetManager() : nullptr;
    mAddress.reset(manager ? manager->MakeAddress(error, item) : nullptr);
    if (!item)
        return;
    zinCallTopicInfo chain;
    chain.Push(error, item, caller);
    mEngine.SetCallTopicInfo(chain);
    if (manager)
        mEngine.SetItemManager(manager);
    ReplaceTopic(error, item);
}

void zinTopicStage::ReplaceTopic(zpError& rError, zinInterviewItem* item)
{
    // An engine with no topic running yet starts it in a frame of its own.
    if (mEngine.TopFrame())
        mEngine.StartTopicItem(rError, item);
    else
        mEngine.CallTopicItem(rError, item, mScope != 0);
}

// Returns 3 on an error and otherwise the engine's result. On an error mStatus keeps its former
// value, and if rError was already set on entry, status is not written at all.
uint32_t zinTopicStage::Step(zpError& rError, zpString answer, uint8_t& status)
{
    if (rError.IsError())
        return 3;
    // The answer counts only when the last step stopped at a shown dialog; at any other status it
    // is dropped.
    if (mStatus == kDialogShown)
        mEngine.SetAnswerVariable(answer);
    int result = 0;
    status = mStatus;
    // A confirmed deletion makes the engine execute the waiting statement again before anything
    // else. The confirmation is read before ClearDeletionState wipes it, so it serves for one
    // step. Result 0 lets the engine run on from there, while any other result ends the step
    // without a run.
    if (mEngine.GetDeletionConfirmed()) {
        result = mEngine.ReexecuteConfirmedStatement(rError, status);
        if (rError.IsError())
            return 3;
    }
    mEngine.ClearDeletionState();
    if (result == 0) {
        // A limit of 0 is not passed on, so the engine keeps the limit it has.
        if (GetTimeLimit() != 0)
            mEngine.SetTimeLimit(GetTimeLimit());
        result = mEngine.Run(rError, status);
        if (rError.IsError())
            return 3;
    }
    mStatus = status;
    return uint32_t(result);
}

bool zinTopicStage::RebuildCurrentDialog(zpError& rError, bool keepKind)
{
    if (rError.IsError())
        return false;
    // The engine's flag has the opposite sense of keepKind. On success the status becomes
    // kDialogShown, so that the next Step accepts an answer to the rebuilt dialog; on failure the
    // status stays as it was.
    const bool rebuilt = mEngine.RebuildFromPosition(rError, true, !keepKind, true);
    if (rebuilt)
        mStatus = kDialogShown;
    return rebuilt;
}

zpError zinTopicStage::GetIPString(zpString& text)
{
    zpError error(0);
    mEngine.GetErrorContextText(error, text);
    return error;
}

zccValue* zinTopicStage::GetLocal(zpError& rError, uint16_t number, uint16_t& type, uint16_t index)
{
    zinActivationFrame* top = mEngine.TopFrame();
    // Frames number their locals with a uint8_t. Without this limit 256 would be cast to 0 and
    // reach the wrong local. The same test guards the three methods below.
    if (rError.IsError() || !top || number > 255)
        return nullptr;
    zpcGenericValue value;
    if (!top->GetLocalValue(uint8_t(number), value, type, index))
        return nullptr;
    // The caller gets a clone because value is a local that ends with this method.
    return value.CloneValue(1);
}

void zinTopicStage::SetLocal(zpError& rError, uint16_t number, const zpcGenericValue& value, uint16_t index)
{
    zinActivationFrame* top = mEngine.TopFrame();
    if (rError.IsError() || !top || number > 255)
        return;
    top->SetLocalValue(uint8_t(number), value, index);
}

zinTopicAddress* zinTopicStage::GetTopicRefVar(zpError& rError, uint16_t number, uint16_t index)
{
    zinActivationFrame* top = mEngine.TopFrame();
    if (rError.IsError() || !top || number > 255)
        return nullptr;
    return top->GetTopicRefOfLocal(rError, uint8_t(number), index);
}

void zinTopicStage::SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index)
{
    // The reference is taken over at once, so an early return deletes it. Otherwise release passes
    // it on to the frame, and the caller must not use it as its own in either case.
    std::unique_ptr<zinTopicAddress> owned(reference);
    zinActivationFrame* top = mEngine.TopFrame();
    if (rError.IsError() || !top || number > 255)
        return;
    top->SetTopicRef(rError, uint8_t(number), owned.release(), index);
}

zinInterviewItemManager* zinTopicStage::ManagerForStates() const
{
    return mEngine.GetItemManager();
}

zinDialogState* zinTopicStage::CreateDialogState(zpError& rError, bool fromCurrentDialog)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zinTopicDialogState> state(new (std::nothrow) zinTopicDialogState(rError, ManagerForStates()));
    if (!state) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a dialog state");
        return nullptr;
    }
    if (fromCurrentDialog)
        state->Capture(rError, *this);
    // If the constructor or Capture reported an error, the state is deleted here and the caller
    // gets null; otherwise the caller owns it.
    return rError.IsOK() ? state.release() : nullptr;
}

// A state matches when it stands at the engine's current position. With no current statement or no
// position, nothing matches. The class ID is tested first because the cast below does no check of
// its own.
bool zinTopicStage::MatchesCurrentDialog(const zinDialogState* state)
{
    if (!state || state->GetClassID() != zinTopicDialogState::kClassID)
        return false;
    zinRoutineIP ip;
    if (mEngine.GetCurrentStatementKind() == 0 || !mEngine.GetCurrentIP(ip))
        return false;
    return static_cast<const zinTopicDialogState*>(state)->RoutinePosition() == ip;
}

bool zinTopicStage::IsSameDialog(const zinDialogState* earlier, const zinDialogState* later)
{
    if (!earlier || !later || earlier->GetClassID() != zinTopicDialogState::kClassID ||
        later->GetClassID() != zinTopicDialogState::kClassID)
        return false;
    const auto* a = static_cast<const zinTopicDialogState*>(earlier);
    const auto* b = static_cast<const zinTopicDialogState*>(later);
    // Two recorded dialogs at one position can still differ in their position text, so both are
    // compared, unlike in MatchesCurrentDialog.
    return a->RoutinePosition() == b->RoutinePosition() && a->GetPositionText() == b->GetPositionText();
}

void zinTopicStage::RestoreDialogState(zpError& rError, zinDialogState* state)
{
    if (rError.IsError())
        return;
    if (!state || state->GetClassID() != zinTopicDialogState::kClassID) {
        rError = zpCodedError(1106, kThisFile, __LINE__, "the recorded dialog is not a topic's");
        return;
    }
    static_cast<zinTopicDialogState*>(state)->Restore(rError, *this);
}

bool zinTopicStage::ConfirmDeletion(zpError& rError, bool yes)
{
    if (rError.IsError())
        return false;
    return mEngine.ApplyDeletionConfirmation(rError, yes);
}

void zinTopicStage::RestorePreviousTopic(zpError& rError, bool rebuild, bool rebuildDialog)
{
    if (rError.IsError())
        return;
    mEngine.ResumeTopFrame(rError, rebuild, rebuildDialog);
    // Without a dialog made current the stage still stands at the statement that started the nested
    // run: the kind peeked after it would pass for a dialog shown and take the next answer.
    if (rError.IsOK() && rebuild)
        mStatus = mEngine.GetCurrentStatementKind();
}

void zinTopicStage::SwitchTo(zpError& rError, const zinTopicStage& other)
{
    if (rError.IsError())
        return;
    mFormSet = other.mFormSet;
    mEngine.SetFormSet(mFormSet);
    mScope = other.mScope;
    mStatus = 0;
    mAddress.reset(other.mAddress ? other.mAddress->Clone(rError) : nullptr);
    // The lookup uses the address just cloned and this stage's own PCM, not the other stage's, so
    // the address has to be replaced first.
    zinInterviewItem* item = FindTopicItem(rError);
    if (rError.IsError())
        return;
    // The topic taken over lies in the item left for deletion: that item stays.
    if (zinInterviewItem* pending = mEngine.GetItemPendingDeletion())
        if (item && (pending == item || pending->Contains(item, true)))
            mEngine.SetItemPendingDeletion(nullptr);
    // With no item the stage keeps the new address, but its engine is left cleared.
    if (!item) {
        mEngine.Clear(true);
        return;
    }
    zinCallTopicInfo chain;
    BuildTopicCallChain(rError, item, chain);
    // A called topic takes the place of the one running, and the engine is not cleared. A topic
    // without callers goes to StartThroughChain, which clears it first. A failed chain build ends
    // up there too and returns at once on the error.
    if (rError.IsOK() && chain.GetCount() > 0) {
        mEngine.SetCallTopicInfo(chain);
        if (item->GetManager())
            mEngine.SetItemManager(item->GetManager());
        ReplaceTopic(rError, item);
        return;
    }
    StartThroughChain(rError, item);
}

void zinTopicStage::RemoveUnreachableDialogStates()
{
    // Going from the last state down keeps the indexes still to be visited valid after a removal.
    // The count is read again on each pass in case it drops by more than one: if it falls from 5
    // to 2 at i = 4, then 3 and 2 are skipped.
    for (int i = int(StateCount()) - 1; i >= 0; --i) {
        if (i >= int(StateCount()))
            continue;
        zinDialogState* state = GetDialogState(uint16_t(i));
        if (!state || state->GetClassID() != zinTopicDialogState::kClassID)
            continue;
        // The item may be gone: it is only compared, never looked into.
        const zinRoutineIP& ip = static_cast<zinTopicDialogState*>(state)->RoutinePosition();
        const zouOutlineItem* item = ip.GetTopicItem();
        const zinInterviewItemManager* manager =
            dynamic_cast<const zinInterviewItemManager*>(ip.GetItemManager());
        const zinInterviewItem* root = manager ? manager->GetRootItem() : nullptr;
        // A state stays only if its position names an item and a manager with a root, and the item
        // is that root or is held in its tree.
        if (!item || !root || (root != item && !root->HoldsInTree(item)))
            RemoveDialogStateAt(uint16_t(i));
    }
}

void zinTopicStage::RemoveDialogStatesOfItem(zpError& rError, const zinInterviewItem* item)
{
    if (rError.IsError())
        return;
    // Unreachable states go first, so that IsTopicWithin below is asked only about states whose
    // item is still in its manager's tree.
    RemoveUnreachableDialogStates();
    for (int i = int(StateCount()) - 1; i >= 0 && rError.IsOK(); --i) {
        if (i >= int(StateCount()))
            continue;
        zinDialogState* state = GetDialogState(uint16_t(i));
        if (state && state->GetClassID() == zinTopicDialogState::kClassID &&
            static_cast<zinTopicDialogState*>(state)->IsTopicWithin(rError, item))
            RemoveDialogStateAt(uint16_t(i));
    }
}

void zinTopicStage::ForgetItem(const zinInterviewItem* item)
{
    mEngine.GetCallTopicInfo().ForgetItem(item);
}

void zinTopicStage::WriteBackStates(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // States whose topic has left its tree are dropped before the base stage writes the rest.
    RemoveUnreachableDialogStates();
    zinStage::WriteBackStates(rError, stream);
}

// The order is base stage, status, presence byte, address if there is one, scope byte, engine
// state. Read takes them in this order, so a change here needs the same change there.
void zinTopicStage::Write(zpError& rError, zosStream& stream)
{
    zinStage::Write(rError, stream);
    if (rError.IsError())
        return;
    WriteRawByte(stream, mStatus);
    WriteRawByte(stream, mAddress ? 1 : 0);
    if (mAddress)
        mAddress->Store(rError, stream);
    if (rError.IsError())
        return;
    WriteRawByte(stream, uint8_t(mScope & 0xFF));
    mEngine.WriteState(rError, stream);
}

// The form set comes from the caller and reaches the engine before its state is read. Unlike the
// loading of an address, this fills the members as it goes: after false, the form set and perhaps
// the status and address are already replaced.
bool zinTopicStage::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    if (rError.IsError())
        return false;
    mFormSet = formSet;
    mEngine.SetFormSet(formSet);
    zinStage::Read(rError, formSet, stream);
    uint8_t status = 0, present = 0, scope = 0;
    if (!zpcReadByteItem(rError, stream, status) || !zpcReadByteItem(rError, stream, present))
        return false;
    mStatus = status;
    // The old address is dropped even when the presence byte is 0, so a stage stored without a
    // topic comes back without one.
    mAddress.reset();
    if (present) {
        mAddress.reset(new (std::nothrow) zinTopicAddress);
        if (!mAddress) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a topic address");
            return false;
        }
        mAddress->Load(rError, stream);
        if (rError.IsError())
            return false;
    }
    // The scope byte is consumed; the stage keeps the flag it was made with.
    (void)scope;
    if (!zpcReadByteItem(rError, stream, scope))
        return false;
    const bool read = mEngine.ReadState(rError, formSet, stream);
    return read && rError.IsOK();
}
