// The whole of zinProcessControl: an interview run one host step at a time, its state saved.

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inKeyVal.h"
#include "Src/High/SS/Intrview/inPCMStL.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Diagnstc/dgFFActn.h"

#include <algorithm>
#include <cctype>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/InterviewDialog/ivBuild.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/P/OSFS/osStream.h"

static const char kThisFile[] = "Src/High/SS/Intrview/inPCM";

namespace {


// Adds the place to an error that is already set and does nothing otherwise, so callers can put it
// after a call without testing first. The message of the error itself stays.
void AddContext(zpError& rError, int line, const char* text)
{
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, uint32_t(line), text));
}

// Indexed directly by the status number in SetStatusVars, so the order is part of the interface: 0
// gives UNINITIALIZED, 5 gives NOT PARTICIPATING. A new text needs the upper bound tested there
// (7) to move with it.
const char* const kStatusTexts[] = {"UNINITIALIZED",     "SUCCESS",      "FAILURE",    "CANCEL",
                                    "LOOKUP FAILED",     "NOT PARTICIPATING", "IMPORT AGAIN", "IMPORT DONE"};

} // namespace

// A state key of 0 means that nothing is saved or restored: AttachState then returns at once.
// Nested process controls are made with 0, so the outer one alone stands for the interview in the
// saved state.
zinProcessControl::zinProcessControl(zpError& rError, zccFormSet* formSet, uint32_t contextB, uint32_t contextA,
                                     uint16_t stateKey, uint16_t inherited)
    : mFormSet(formSet), mContextA(contextA), mContextB(contextB), mInherited(inherited), mStateKey(stateKey)
{
    if (mStateKey != 0)
        AttachState(rError);
}

zinProcessControl::~zinProcessControl()
{
    // What the interview did since the last save survives this process control.
    if (mState && mState->GetAttached() == this) {
        // A destructor must not let an exception out, and a save that fails has nobody to report
        // to, so both the exception and the error are dropped. The save comes first because the
        // steps below take away the stages and the nested run it describes.
        try {
            zpError ignored(0);
            mState->Save(ignored);
        } catch (...) {
        }
    }
    DetachState();
    mInterviewDialog.reset();
    zpError ignored(0);
    DeleteAutoCreatedForms(ignored);
    zpError ended(0);
    // Ended without taking an answer, so no deletion is confirmed by tearing the interview down.
    // It also brings the nested run's managers back into mManagers, which lets the loop at the end
    // reach them.
    EndNestedPCM(ended, false);
    DeleteStages();
    // No manager may keep a pointer to this one.
    std::vector<zinInterviewItemManager*> managers;
    // The list is emptied before the managers are told. One that meanwhile belongs to another
    // process control keeps its pointer, because GetPCM is compared with this one first.
    managers.swap(mManagers);
    for (zinInterviewItemManager* manager : managers)
        if (manager && manager->GetPCM() == this)
            manager->SetPCM(nullptr);
}

// Can be called repeatedly: SaveState and ReloadState both start with it. Without a key, or when
// no state can be found or made, it leaves mState as it was.
void zinProcessControl::AttachState(zpError& rError)
{
    if (rError.IsError() || mStateKey == 0)
        return;
    zinPCMStateList* list = zinPCMStateList::FindOrAttach(rError, mFormSet);
    zinPCMState* state = list ? list->GetOrCreateState(rError, mStateKey) : nullptr;
    if (!state)
        return;
    // The state held so far is let go before another one is taken, so that it does not go on
    // pointing at this process control.
    if (mState && mState != state)
        mState->Detach();
    mState = state;
    mState->Attach(this);
}

void zinProcessControl::DetachState()
{
    // Detaches only a state that still points here. Another process control may have attached
    // itself to the same state since, and its link has to survive.
    if (mState && mState->GetAttached() == this)
        mState->Detach();
    mState = nullptr;
}

// Changes the key only. The state for the new key is attached later, by the next SaveState or
// ReloadState; until then the destructor has no state to save.
void zinProcessControl::SetStateKey(zpError& rError, uint16_t key)
{
    if (rError.IsError())
        return;
    if (mStateKey != 0)
        DetachState();
    mStateKey = key;
}

void zinProcessControl::SaveState(zpError& rError)
{
    AttachState(rError);
    if (mState)
        mState->Save(rError);
}

bool zinProcessControl::HasSavedState() const
{
    const zinPCMStateList* list = zinPCMStateList::Find(mFormSet);
    return list && list->HasSavedState(mStateKey);
}

bool zinProcessControl::RemoveSavedState(zpError& rError)
{
    zinPCMStateList* list = zinPCMStateList::Find(mFormSet);
    return list && list->RemoveState(rError, mStateKey);
}

// Everything running is thrown away before the saved state is looked for, so a false return leaves
// an interview without stages, not the old one. The callbacks are handed on last, because the
// stage they belong to exists only after the restore; HandOnCallbacks accepts null when there is
// none.
bool zinProcessControl::ReloadState(zpError& rError)
{
    Reset(rError);
    AttachState(rError);
    const bool restored = mState && mState->Restore(rError);
    HandOnCallbacks(CurrentStage());
    return restored;
}

void zinProcessControl::DeleteStages()
{
    // Stages go first: their engines may still look at the managers.
    mStages.clear();
}

uint16_t zinProcessControl::SetMaxDialogStates(uint16_t limit)
{
    return zinPCM::SetHistoryLimit(limit);
}

uint16_t zinProcessControl::GetMaxDialogStates() { return zinPCM::GetHistoryLimit(); }

// Maps a statement kind to what the host has to do. Kinds 70 and 71 are both an import, and a kind
// not listed gives kStepNone, on which DoNext keeps the step type it had.
uint32_t zinProcessControl::StepTypeOf(uint32_t kind) const
{
    switch (kind) {
    case 52: return kStepDialog;
    case 54: return kStepFinishCalcs;
    case 55: return kStepSave;
    case 70:
    case 71: return kStepImport;
    case 72: return kStepUpgrade;
    case 74: return kStepKeyValues;
    default: return kStepNone;
    }
}

// Keeps the topic's ID as text, not as a pointer, so that the error text in CurrentStage(rError)
// can still name the last topic after its stage or item is gone.
void zinProcessControl::RecordTopic(zinStage* stage)
{
    if (!stage || stage->GetClassID() != zinTopicStage::kClassID)
        return;
    zinInterviewItem* item = stage->GetCurrentItem();
    if (item)
        mLastTopicID = item->GetTopicAddress().GetText();
}

// A nested run answers first, but when its chain has no current topic stage with a manager the
// search falls back to this level. GetStageContext differs: with a nested run it returns that
// run's answer even when it is null.
zinInterviewItemManager* zinProcessControl::GetTopicStageItemManager()
{
    if (mNested)
        if (zinInterviewItemManager* manager = mNested->GetTopicStageItemManager())
            return manager;
    auto* stage = dynamic_cast<zinTopicStage*>(CurrentStage());
    return stage != nullptr ? stage->GetItemManager() : nullptr;
}

zinInterviewItemManager* zinProcessControl::GetLatestTopicStageItemManager() const
{
    if (mStages.empty())
        return nullptr;
    // Starts at the current stage, or at the last one when the interview is past its end, and
    // walks to stage 0. With 3 stages and mIndex 3 the start value is min(3, 2) + 1 = 3, so the
    // first stage looked at is number 2.
    for (size_t i = std::min<size_t>(mIndex, mStages.size() - 1) + 1; i-- > 0;)
        if (auto* stage = dynamic_cast<zinTopicStage*>(mStages[i].get()))
            return stage->GetItemManager();
    return nullptr;
}

zinInterviewItem* zinProcessControl::GetStageContext()
{
    if (mNested)
        return mNested->GetStageContext();
    zinStage* stage = CurrentStage();
    return stage != nullptr ? stage->GetCurrentItem() : nullptr;
}

// The checked form of CurrentStage(): it turns a missing stage into error 1123 and notes the topic
// of a stage it finds. Given an error it returns null and leaves that error alone, so callers can
// chain it and test the pointer. The long text gathers what is known about the position, since the
// error may be all a maintainer gets to see.
zinStage* zinProcessControl::CurrentStage(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zinStage* stage = CurrentStage();
    if (stage) {
        RecordTopic(stage);
        return stage;
    }
    std::string text = "In zinPCM::DoNext() CurrentStage() returns NULL. The length of the stage list is: " +
                       std::to_string(mStages.size()) +
                       ". The current stage index that results in a NULL stage return is: " + std::to_string(mIndex) +
                       ". The current statement type is: " + std::to_string(mKind) +
                       ". The current step type is: " + std::to_string(mStepType);
    if (mFormSet && mFormSet->GetFormSetTemplate())
        text += std::string(". The formset ID is: ") + mFormSet->GetFormSetID().GetText();
    if (zccForm* form = mFormSet ? mFormSet->GetCurrentForm() : nullptr) {
        char id[9];
        form->GetFormID().GetText(id);
        text += std::string(". The current formID is: ") + id;
        if (form->GetCopyNumber() != 0)
            text += ". The current form copynum is: " + std::to_string(form->GetCopyNumber());
        // The title gets an error object of its own: a failure to build it must not replace the
        // error being reported.
        zpError titled(0);
        zpString title;
        form->GetFullTitle(titled, title, false, false);
        text += std::string(". The current form copy name is: ") + title.GetText();
    }
    text += mNested && mMiniReview ? ". MiniReview is running" : ". MiniReview is not running";
    // The last stage in the list is described, because there is no current one at this point.
    if (!mStages.empty() && mStages.back()->GetClassID() == zinTopicStage::kClassID) {
        auto* last = static_cast<zinTopicStage*>(mStages.back().get());
        if (last->GetItemManager())
            text += ". The current interview type for the last stage in the list is: " +
                    std::to_string(last->GetItemManager()->GetKind());
        if (last->GetCurrentItem())
            text += std::string(". The current topic ID in the last stage in the list is: ") +
                    last->GetCurrentItem()->GetTopicAddress().GetText();
        if (last->StateCount() > 0) {
            zpString answer;
            last->GetLastAnswer(answer);
            if (!answer.IsEmpty())
                text += std::string(". The last user answer for the last stage in the list is: ") + answer.GetText();
        }
        zinDialogInfo* dialog = mKind == 52 ? last->CurrentDialog() : nullptr;
        if (dialog) {
            zpString title, tag;
            dialog->GetTitle(title);
            dialog->GetTag(tag);
            if (!title.IsEmpty())
                text += std::string(". The current dialog title for the last stage in the list is: ") + title.GetText();
            if (!tag.IsEmpty())
                text += std::string(". The current dialog tag for the last stage in the list is: ") + tag.GetText();
        }
    }
    if (!mLastTopicID.empty())
        text += "The last recorded topicID is: " + mLastTopicID;
    rError = zpCodedError(1123, kThisFile, __LINE__, text.c_str());
    return nullptr;
}

zinTopicStage* zinProcessControl::CurrentTopicStage()
{
    zinStage* stage = CurrentStage();
    return stage && stage->GetClassID() == zinTopicStage::kClassID ? static_cast<zinTopicStage*>(stage) : nullptr;
}

// Has to run before a stage is started, read or asked for its topic item, as StartQASequence, Read
// and SwitchQASequence do: it ties the stage to this process control and its two contexts.
void zinProcessControl::AdoptStage(zinStage& stage)
{
    stage.SetPCM(this);
    stage.SetContextA(mContextA);
    stage.SetContextB(mContextB);
}

// Engines belong to single stages, so the host's callbacks are passed on again whenever a stage
// becomes current or is restored. A callback the host did not set is skipped and leaves the
// engine's own value in place.
void zinProcessControl::HandOnCallbacks(zinStage* stage)
{
    if (!stage || stage->GetClassID() != zinTopicStage::kClassID)
        return;
    zinEngine& engine = static_cast<zinTopicStage*>(stage)->GetEngine();
    if (hasImportSourceCallback)
        engine.SetHasImportSourceCallback(hasImportSourceCallback);
    if (getImportAggregatorIdCallback)
        engine.SetGetImportAggregatorIdCallback(getImportAggregatorIdCallback);
    if (opIsQuorrelinCallback)
        engine.SetOpIsQuorrelinCallback(opIsQuorrelinCallback);
    if (hasOffersCallback)
        engine.SetHasOffersCallback(hasOffersCallback);
}

// Applies the history limit to all stages together. Each round counts again and drops the oldest
// state of the first stage that has any. With a limit of 25 and stages holding 10 and 17 states
// the total is 27, so two rounds leave 8 and 17.
void zinProcessControl::TrimDialogStates()
{
    for (;;) {
        uint32_t total = 0;
        for (const auto& stage : mStages)
            total += stage->StateCount();
        if (total <= GetMaxDialogStates())
            return;
        for (const auto& stage : mStages)
            if (stage->StateCount() > 0) {
                stage->DestroyFirstDialogState();
                break;
            }
    }
}

// Tells whether the dialog on show, that of the innermost nested run, is one that DoNext keeps out
// of the saved states. DoBack then restores the current saved state instead of the one before it,
// because the dialog on show is not in the history itself.
bool zinProcessControl::SkipFlag()
{
    if (mKind != 52)
        return false;
    zinProcessControl* innermost = this;
    while (innermost->mNested)
        innermost = innermost->mNested.get();
    zinStage* stage = innermost->CurrentStage();
    zinDialogInfo* dialog = stage ? stage->CurrentDialog() : nullptr;
    return dialog && dialog->GetSkipStateCheck() != 0;
}

// One host step. It first lets a nested run take the step, then saves the state of the dialog
// being left, runs stages until one has something for the host, and last saves the state of a new
// dialog. stepType tells the host what to do; finished becomes 1 once no stage is left. A call
// after the end gives the same finished answer again.
zpError zinProcessControl::DoNext(uint32_t& stepType, uint16_t& finished)
{
    // It reads the runtime dialog a step replaces.
    mInterviewDialog.reset();
    zpError error(0);
    zpString previous;
    // The answer is taken out before anything runs, so it is used for this step only. mUserAnswer
    // can then carry a nested run's answer out of the step.
    previous.Assign(mUserAnswer);
    mUserAnswer.Assign("");
    mBackCount = 0;
    bool confirmed = false;
    if (mNested) {
        error = mNested->DoNext(stepType, finished);
        if (error.IsError())
            return error;
        if (!finished) {
            // An upgrade code or key values set inside the nested run are read by the host from
            // the outermost process control, so they are copied up after each nested step.
            mUpgrade = mNested->mUpgrade;
            mKeyValues = mNested->mKeyValues;
            return error;
        }
        // A statement's deletion runs when the stage steps on; a record deleted at once leaves
        // the dialog it came from to be shown again as it is now.
        confirmed = EndNestedPCM(error, true);
        if (error.IsOK() && mKind == 52)
            RebuildCurrentDialog(error);
        AddContext(error, __LINE__, "zinPCM::DoNext");
        if (error.IsError())
            return error;
    }
    // A step may change the data; the host is asked to save it.
    if (mFormSet)
        mFormSet->SetModified();
    finished = 0;
    // mIndex equal to the number of stages is the mark of a finished interview. An empty list is
    // left out on purpose: it goes on to CurrentStage(error) and ends in error 1123.
    if (!mStages.empty() && mIndex >= mStages.size()) {
        // Finished before: it stays finished.
        stepType = mStepType = kStepFinished;
        finished = 1;
        return error;
    }
    // The dialog shown before this step is being left, so its state is stored now, with the
    // answers the user gave. If it no longer equals the saved one, or SetDefaultAnswer returns
    // true, the states after it are dropped, because they belong to a path that may no longer be
    // taken.
    if (mKind == 52) {
        zinDialogInfo* dialog = CurrentDialog(error);
        if (dialog && !dialog->GetSkipStateCheck()) {
            CheckDialogStateSequence(error);
            zinStage* stage = CurrentStage(error);
            if (stage) {
                stage->SaveCurrentState(error);
                TrimDialogStates();
                if (error.IsOK() && stage->SetDefaultAnswer(previous))
                    DestroyFollowingDialogStates(error);
            }
        }
        // Leaving a dialog is the moment when forms it made on its own and left empty are removed
        // again. Forms marked as in use stay.
        DeleteAutoCreatedForms(error);
    }
    for (;;) {
        zinStage* stage = CurrentStage(error);
        // After a confirmed deletion the dialog has already been rebuilt above, so no stage is
        // stepped. The code below then reports that dialog as the result of this call.
        if (!stage || confirmed)
            break;
        if (mTimeLimit != 0)
            stage->SetTimeLimit(mTimeLimit);
        uint8_t kind = 0;
        const uint32_t r = stage->Step(error, previous, kind);
        mKind = kind;
        // Result 3 ends the call here with error as it is, and stepType is not set on this path.
        if (error.IsError() || r == 3) {
            AddContext(error, __LINE__, "zinPCM::DoNext");
            return error;
        }
        // Result 2 means that the stage is done. DoNextStage moves to the next one that starts,
        // and the loop steps it within the same host call, so the host never sees an empty step
        // between stages.
        if (r == 2) {
            error = DoNextStage(stepType, finished);
            if (error.IsError() || finished)
                return error;
            continue;
        }
        break;
    }
    if (error.IsError()) {
        AddContext(error, __LINE__, "zinPCM::DoNext");
        return error;
    }
    // The step above started a nested run. RunNestedSequence has already taken that run's first
    // step and StartNestedPCM stored its result, so the stored values are returned; stepping again
    // would skip its first dialog.
    if (mNested) {
        mUserAnswer.Assign(mNestedAnswer);
        stepType = mNestedStepType;
        finished = mNestedFinished;
        return error;
    }
    if (mKind == 52) {
        // This overload looks at the stage of this process control alone, which is right here
        // since a nested run has returned above. The new dialog is compared with the saved history
        // before it is stored, so states of another path go first, and the limit is applied after
        // the addition.
        zinDialogInfo* dialog = CurrentDialog(error);
        if (dialog && !dialog->GetSkipStateCheck()) {
            CheckDialogStateSequence(error);
            if (zinStage* stage = CurrentStage(error))
                stage->SaveNextState(error);
            TrimDialogStates();
        }
        stepType = kStepDialog;
    } else if (StepTypeOf(mKind) != kStepNone) {
        stepType = StepTypeOf(mKind);
    } else {
        stepType = mStepType;
    }
    mStepType = stepType;
    AddContext(error, __LINE__, "zinPCM::DoNext");
    return error;
}

zpError zinProcessControl::DoNextStage(uint32_t& stepType, uint16_t& finished)
{
    zpError error(0);
    zinStage* stage = CurrentStage(error);
    if (!stage) {
        AddContext(error, __LINE__, "zinPCM::DoNextStage");
        return error;
    }
    // A stage may ask to have its follower passed over: from stage 1 the index becomes 3 instead
    // of 2.
    mIndex = uint16_t(mIndex + (stage->SkipNextStage() ? 2 : 1));
    for (;;) {
        zinStage* next = CurrentStage();
        if (!next) {
            stepType = mStepType = kStepFinished;
            finished = 1;
            // Skipping from the last stage overshoots: with 3 stages and mIndex 2 it becomes 4. It
            // is cut back to 3, the value that stands for the end, from which DoBack reaches the
            // last stage by one decrement.
            mIndex = uint16_t(std::min<size_t>(mIndex, mStages.size()));
            return error;
        }
        RecordTopic(next);
        // The return value tells whether the stage can start. One that cannot loses its dialog
        // states, so that going back does not stop at it, and the next is tried.
        const bool started = next->ResetDialogStateIndex(error);
        if (error.IsError()) {
            AddContext(error, __LINE__, "zinPCM::DoNextStage");
            return error;
        }
        if (started) {
            HandOnCallbacks(next);
            return error;
        }
        next->DestroyDialogStates();
        ++mIndex;
    }
}

// Has to agree with DoBack, which does nothing when this is false. A way back exists in the nested
// run, in the current stage, or in an earlier stage that holds at least one dialog state.
bool zinProcessControl::CanGoBack()
{
    bool nestedCannot = false;
    if (mNested) {
        if (mNested->CanGoBack())
            return true;
        nestedCannot = true;
    }
    const bool skip = SkipFlag();
    zinStage* stage = CurrentStage();
    // Ending a nested run that is at its own start leads back to the dialog that began it, so a
    // single state in this stage is enough, even at index 0.
    if (stage && nestedCannot && stage->StateCount() > 0)
        return true;
    // At index 0 the saved state is the dialog on show, with nothing before it. A dialog that is
    // kept out of the history is different: there the state at index 0 is already a step back.
    if (stage && stage->StateCount() > 0 && (skip || stage->GetCurrentDialogStateIndex() != 0))
        return true;
    for (uint16_t i = 0; i < mIndex && i < mStages.size(); ++i)
        if (mStages[i]->StateCount() > 0)
            return true;
    if (skip)
        return false;
    // After an import (70), an upgrade (72) or key values (74) going back is allowed beyond the
    // first stage even though no stage holds a dialog; DoBack then walks to stage 0 and reports
    // the start.
    return (mKind == 70 || mKind == 72 || mKind == 74) && mIndex > 0;
}

zpError zinProcessControl::DoBack(uint16_t& atStart)
{
    mInterviewDialog.reset();
    zpError error(0);
    if (!CanGoBack())
        return error;
    // Written only after the test above, so a caller that asks when there is no way back keeps the
    // value it passed in.
    atStart = 0;
    // Read before the nested run is ended, because SkipFlag looks at the innermost dialog, and
    // that one is gone afterwards.
    const bool skip = SkipFlag();
    bool nestedEnded = false;
    if (mNested) {
        if (mNested->CanGoBack())
            return mNested->DoBack(atStart);
        EndNestedPCM(error, true);
        if (error.IsError())
            return error;
        nestedEnded = true;
    }
    if (mBackLimitOn) {
        ++mBackCount;
        // The limit counts steps back since the last DoNext, which sets the count to 0. With
        // mBackLimit 3 the first two calls go back and the third reports the start without moving.
        if (mBackCount >= mBackLimit) {
            mBackCount = 0;
            atStart = 1;
            return error;
        }
    }
    DeleteAutoCreatedForms(error);
    zinStage* stage = CurrentStage();
    const bool holds = stage && stage->StateCount() > 0;
    // Decides between three ways back. The current state is restored when the thing on show is not
    // itself in the history: a nested run just ended, step types 4 to 6, or a dialog kept out of
    // the states. The previous state is restored when the dialog on show is a saved one with
    // another before it. Otherwise earlier stages are searched.
    bool walk = false;
    if (!stage)
        walk = true;
    else if (nestedEnded) {
        if (holds)
            stage->RestoreCurrentState(error);
        else
            walk = true;
    } else if (holds && (mStepType == 4 || mStepType == 5 || mStepType == 6))
        stage->RestoreCurrentState(error);
    else if (holds && stage->GetCurrentDialogStateIndex() != 0) {
        if (skip)
            stage->RestoreCurrentState(error);
        else
            stage->RestorePreviousState(error);
    } else if (skip)
        stage->RestoreCurrentState(error);
    else
        walk = true;
    if (walk) {
        // The first stage back that holds dialogs shows its current one; with none
        // the walk stays at the first stage and reports the start.
        bool found = false;
        while (mIndex > 0 && error.IsOK()) {
            --mIndex;
            zinStage* back = CurrentStage(error);
            if (back && back->StateCount() > 0) {
                back->RestoreCurrentState(error);
                found = true;
                break;
            }
        }
        if (!found && error.IsOK())
            atStart = 1;
    }
    AddContext(error, __LINE__, "zinPCM::DoBack");
    // Kind and step type still describe what was on show before, so they are taken again from the
    // stage reached. Only then are the states after it cleared, relative to the new position.
    SetMembersFromStage(error);
    ClearFollowingDialogStates(error);
    return error;
}

void zinProcessControl::SetMembersFromStage(zpError& rError)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::SetMembersFromStage");
    if (!stage)
        return;
    // The stage's status is the kind of the statement it stands at, so after a move without a Step
    // this brings mKind back in line, and the step type follows from it.
    mKind = stage->GetStatus();
    mStepType = StepTypeOf(mKind);
}

void zinProcessControl::CheckDialogStateSequence(zpError& rError)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::CheckDialogStateSequence");
    // A dialog that differs from the state saved at its place means that the interview took
    // another path, so everything saved after it is stale.
    if (stage && !stage->IsDialogStateEqual(rError))
        DestroyFollowingDialogStates(rError);
}

void zinProcessControl::DestroyFollowingDialogStates(zpError& rError)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::DestroyFollowingDialogStates");
    if (!stage)
        return;
    stage->DestroyFollowingDialogStates();
    // States of the later stages go too, since the history runs across stages and not only within
    // one.
    for (size_t i = size_t(mIndex) + 1; i < mStages.size(); ++i)
        mStages[i]->DestroyDialogStates();
}

void zinProcessControl::ClearFollowingDialogStates(zpError& rError)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::ClearFollowingDialogStates");
    if (!stage)
        return;
    stage->ClearFollowingDialogStates();
    for (size_t i = size_t(mIndex) + 1; i < mStages.size(); ++i)
        mStages[i]->ClearDialogStates();
}

zinDialogInfo* zinProcessControl::CurrentDialog(zpError& rError)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::CurrentDialog");
    return stage ? stage->CurrentDialog() : nullptr;
}

// Unlike the overload with an error, this one goes down into a nested run and stays silent without
// a stage. It answers what the user sees now, while the other answers where this process control
// stands.
zinDialogInfo* zinProcessControl::CurrentDialog()
{
    if (mNested)
        return mNested->CurrentDialog();
    zinStage* stage = CurrentStage();
    return stage ? stage->CurrentDialog() : nullptr;
}

Interview::Dialog* zinProcessControl::GetInterviewDialog(zpError& rError)
{
    // The dialog returned last time is destroyed here even if the call then fails, so a caller
    // must not hold it over another call. The new one stays owned by this process control.
    mInterviewDialog.reset();
    if (rError.IsError())
        return nullptr;
    // A nested process control's dialog is the current one.
    zinDialogInfo* info = CurrentDialog();
    if (info == nullptr)
        return nullptr;
    // Building may throw, while the callers work with error objects, so exceptions are turned into
    // error 3 here.
    try {
        mInterviewDialog.reset(Interview::BuildInterviewDialog(info, GetFormSet()));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an Interview dialog");
    } catch (const std::exception& failure) {
        rError = zpCodedError(3, kThisFile, __LINE__, failure.what());
    }
    return mInterviewDialog.get();
}

void zinProcessControl::RebuildCurrentDialog(zpError& rError)
{
    if (rError.IsError())
        return;
    if (mNested) {
        mNested->RebuildCurrentDialog(rError);
        return;
    }
    // Rebuilding makes sense only while the current statement is a dialog. For another kind the
    // error 1115 also carries the engine position, to show where the interview stood instead.
    if (mKind != 52) {
        zpString ip;
        GetIPString(ip);
        rError = zpCodedError(1115, kThisFile, __LINE__,
                              "zinPCM::RebuildCurrentDialog current statement not kINDialogStatement");
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, ip.GetText()));
        return;
    }
    if (zinStage* stage = CurrentStage(rError))
        stage->RebuildCurrentDialog(rError, true);
    AddContext(rError, __LINE__, "zinPCM::RebuildCurrentDialog");
}

// Puts the nested run's position first, then a line break and this level's own. If either fails
// the text comes back empty and not half filled.
zpError zinProcessControl::GetIPString(zpString& text)
{
    zpError error(0);
    std::string out;
    if (mNested) {
        zpString nested;
        error = mNested->GetIPString(nested);
        out = std::string(nested.GetText()) + "\n";
    }
    if (error.IsOK() && !mStages.empty()) {
        zinStage* stage = CurrentStage(error);
        zpString own;
        if (stage)
            error = stage->GetIPString(own);
        out += own.GetText();
        AddContext(error, __LINE__, "zinPCM::GetIPString");
    }
    text.Assign(error.IsOK() ? out : std::string());
    return error;
}

// True only when the topic stage reports the deletion as done; a stage of another class gives
// false. EndNestedPCM uses the result to decide how the waiting topic goes on.
bool zinProcessControl::ConfirmDeletion(zpError& rError, bool yes)
{
    if (rError.IsError())
        return false;
    zinTopicStage* stage = CurrentTopicStage();
    const bool done = stage ? stage->ConfirmDeletion(rError, yes) : false;
    AddContext(rError, __LINE__, "zinPCM::ConfirmDeletion");
    return done;
}

void zinProcessControl::RestorePreviousTopic(zpError& rError, bool value, bool toNested)
{
    if (rError.IsError())
        return;
    // With toNested the call goes down to the innermost run and leaves the outer stages alone;
    // without it this level's topic stage is restored even while a nested run exists.
    if (toNested && mNested) {
        mNested->RestorePreviousTopic(rError, value, toNested);
        AddContext(rError, __LINE__, "zinPCM::RestorePreviousTopic on fpNestedPCM");
        return;
    }
    if (zinTopicStage* stage = CurrentTopicStage())
        stage->RestorePreviousTopic(rError, value, toNested);
    AddContext(rError, __LINE__, "zinPCM::RestorePreviousTopic");
}

// Takes nested over and keeps the result of the step it has already taken, which DoNext returns to
// the host in place of a step of its own. The upgrade code and key values go in here and come back
// in EndNestedPCM, so both levels see the same ones.
void zinProcessControl::StartNestedPCM(zinProcessControl* nested, const zpString& answer, uint32_t stepType,
                                       uint16_t finished)
{
    if (!nested)
        return;
    nested->mUpgrade = mUpgrade;
    nested->mKeyValues = mKeyValues;
    mNested.reset(nested);
    mNestedAnswer.Assign(answer);
    mNestedStepType = stepType;
    mNestedFinished = finished;
}

// The order matters. The last answer is read while the nested stages still exist, the managers are
// taken back before the nested object is destroyed, since its destructor would cut the ones it
// still lists from any process control, and the waiting topic is restored last, when the managers
// are here again.
bool zinProcessControl::EndNestedPCM(zpError& rError, bool takeAnswer)
{
    if (!mNested)
        return false;
    bool confirmed = false;
    if (!mMiniReview && takeAnswer) {
        zpString last;
        if (zinStage* lastStage = mNested->mStages.empty() ? nullptr : mNested->mStages.back().get())
            if (lastStage->StateCount() > 0)
                lastStage->GetLastAnswer(last);
        // Only the exact text "Yes" confirms; "yes", another answer or none at all count as a
        // refusal. A review is left out, because its last answer has nothing to do with a
        // deletion.
        confirmed = ConfirmDeletion(rError, std::string(last.GetText()) == "Yes");
    }
    mUpgrade = mNested->mUpgrade;
    mKeyValues = mNested->mKeyValues;
    // The managers come back from the whole nested chain, not only its first level.
    TakeItemManagersFrom(*mNested, false);
    mNested.reset();
    mMiniReview = 0;
    // A record deleted at once shows its dialog again; otherwise the topic goes on where it was left.
    if (takeAnswer)
        RestorePreviousTopic(rError, confirmed, false);
    return confirmed;
}

uint32_t zinProcessControl::RunNestedSequence(zpError& rError, zinQASequence* sequence, uint32_t timeLimit)
{
    // Ownership passes at the call, so every early return below frees the sequence.
    std::unique_ptr<zinQASequence> owned(sequence);
    if (rError.IsError() || !owned)
        return 0;
    const bool review = owned->GetReviewMode() != 0;
    // Shares form set and contexts with this one, but gets state key 0, so it attaches to no saved
    // state of its own.
    std::unique_ptr<zinProcessControl> nested(
        new (std::nothrow) zinProcessControl(rError, mFormSet, mContextB, mContextA, 0, mInherited));
    if (!nested) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a nested process control");
        return 0;
    }
    if (rError.IsError())
        return 0;
    nested->SetFieldHelpSource(mFieldHelp);
    nested->SetTimeLimit(timeLimit);
    // The nested stages work on the same item trees; the managers come back when it ends.
    nested->TakeItemManagersFrom(*this, false);
    rError = nested->StartQASequence(owned.release());
    uint32_t stepType = 0;
    uint16_t finished = 0;
    if (rError.IsOK())
        rError = nested->DoNext(stepType, finished);
    // Only a dialog needs the nested run to stay alive for the user's answer. For any other step
    // the managers are taken back first, and the nested object then goes when this method returns,
    // while its step type is still reported.
    if (rError.IsError() || stepType != kStepDialog) {
        TakeItemManagersFrom(*nested, false);
        return rError.IsError() ? 0 : stepType;
    }
    zpString answer;
    // Copied before the nested object is handed over, as DoNext will need it as the outer answer.
    answer.Assign(nested->mUserAnswer);
    StartNestedPCM(nested.release(), answer, stepType, finished);
    // The nested run showed its dialog and finished in one step, so no later DoNext will end it;
    // it is ended here and its answer taken.
    if (finished) {
        if (review)
            mMiniReview = 1;  // no deletion answer to take from a review
        EndNestedPCM(rError, true);
    }
    return stepType;
}

// Turns the findings into a sequence in review mode. Null findings and findings of other classes
// are passed over, and when no stage results nothing is started and no error is set by that, so a
// caller cannot tell from the error alone whether a review runs.
zpError zinProcessControl::StartMiniReview(const std::vector<const zdgActionBase*>& findings, bool markRunning)
{
    zpError error(0);
    std::unique_ptr<zinQASequence> sequence(new (std::nothrow) zinQASequence(mFormSet));
    if (!sequence) {
        error = zpCodedError(3, kThisFile, __LINE__, "no memory for the review");
        return error;
    }
    sequence->SetReviewMode();
    for (const zdgActionBase* finding : findings) {
        if (!finding || error.IsError())
            continue;
        if (finding->IsKindOf(zdgDiagnosticAction::kClassID))
            sequence->AddDiagnosticAction(error, static_cast<const zdgDiagnosticAction&>(*finding));
        else if (finding->IsKindOf(zdgFormFieldAction::kClassID))
            sequence->AddFormFieldAction(error, static_cast<const zdgFormFieldAction&>(*finding));
    }
    if (error.IsError() || sequence->GetStageCount() == 0) {
        AddContext(error, __LINE__, "zinPCM::StartMiniReview");
        return error;
    }
    // A topic that runs waits for the review and goes on after it, as after any nested run.
    uint16_t suspended = 0;
    if (zinTopicStage* stage = CurrentTopicStage())
        stage->GetEngine().RunQASequenceNested(error, sequence.release(), suspended);
    else
        RunNestedSequence(error, sequence.release(), mTimeLimit);
    // The mark is set only if the nested run is still there, since a review that ended at once has
    // no run to describe. While it is set, EndNestedPCM does not read the last answer as a reply
    // to a deletion question.
    if (error.IsOK() && mNested)
        mMiniReview = markRunning ? 1 : 0;
    AddContext(error, __LINE__, "zinPCM::StartMiniReview");
    return error;
}

// Replaces whatever runs now. An empty or null sequence is refused with 1104 before Reset, so the
// running interview survives that mistake; after Reset there is no way back to it.
zpError zinProcessControl::StartQASequence(zinQASequence* sequence)
{
    std::unique_ptr<zinQASequence> owned(sequence);
    zpError error(0);
    if (!owned || owned->GetStageCount() == 0) {
        error = zpCodedError(1104, kThisFile, __LINE__, "zinPCM::StartQASequence");
        return error;
    }
    Reset(error);
    for (auto& stage : owned->TakeStages()) {
        AdoptStage(*stage);
        mStages.push_back(std::move(stage));
    }
    owned.reset();
    // Unlike DoNextStage, which passes over a stage that does not start, a sequence whose first
    // stage does not start is an error. One already set by the stage is kept.
    if (!mStages.front()->ResetDialogStateIndex(error) && error.IsOK())
        error = zpCodedError(1101, kThisFile, __LINE__, "the first stage of the sequence does not start");
    RecordTopic(mStages.front().get());
    if (error.IsOK())
        HandOnCallbacks(mStages.front().get());
    AddContext(error, __LINE__, "zinPCM::StartQASequence");
    return error;
}

// Moves the interview to another topic. When both the current stage and the first new one are
// topic stages, the current stage stays in its place in the list and takes over the topic; the
// other stages of the sequence are then freed unused. In all other cases the sequence is started
// from scratch.
zpError zinProcessControl::SwitchQASequence(zinQASequence* sequence)
{
    std::unique_ptr<zinQASequence> owned(sequence);
    zpError error(0);
    EndNestedPCM(error, true);
    mBackCount = 0;
    zinStage* stage = CurrentStage(error);
    AddContext(error, __LINE__, "zinPCM::SwitchQASequence");
    if (error.IsError())
        return error;
    if (stage->GetClassID() != zinTopicStage::kClassID || !owned || owned->GetStageCount() == 0 ||
        owned->GetStage(0)->GetClassID() != zinTopicStage::kClassID) {
        error = StartQASequence(owned.release());
    } else {
        // The current topic stage takes over the first stage's topic.
        auto* first = static_cast<zinTopicStage*>(owned->GetStage(0));
        // The new stage is only a carrier for its topic, but it needs this process control before
        // it can look up the topic item.
        AdoptStage(*first);
        // The form the new topic is about stays, empty or not.
        if (!mAutoCreated.empty())
            if (zinInterviewItem* item = first->FindTopicItem(error))
                if (zccForm* form = item->GetForm(error); form && zpcIsMultiCopyForm(form->GetFormTemplate()))
                    MarkAutoCreatedForm(error, form, 1);
        DeleteAutoCreatedForms(error);
        static_cast<zinTopicStage*>(stage)->SwitchTo(error, *first);
        HandOnCallbacks(stage);
        AddContext(error, __LINE__, "zinPCM::SwitchQASequence");
    }
    // The dialog on show before the switch is no longer current. With kind 0 the next DoNext
    // neither saves its state nor compares it, and goes straight to stepping the stage.
    mKind = 0;
    mStepType = 0;
    return error;
}

void zinProcessControl::SetUserAnswer(zpError& rError, const zpString& answer)
{
    if (rError.IsError())
        return;
    if (mNested) {
        mNested->SetUserAnswer(rError, answer);
        AddContext(rError, __LINE__, "zinPCM::SetUserAnswer on fpNestedPCM");
        return;
    }
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::SetUserAnswer");
    if (!stage)
        return;
    // Stored twice: with the stage, from where GetUserAnswer reads it, and in mUserAnswer, which
    // the next DoNext takes out and passes to the step.
    stage->SetDefaultAnswer(answer);
    mUserAnswer.Assign(answer);
}

void zinProcessControl::GetUserAnswer(zpString& answer, zpError* rError)
{
    if (mNested) {
        mNested->GetUserAnswer(answer);
        return;
    }
    // The error goes to a local object first, because rError may be null, and an error the caller
    // already has is overwritten only by a new one.
    zpError local(0);
    zinStage* stage = CurrentStage(local);
    if (stage)
        stage->GetDefaultAnswer(answer);
    AddContext(local, __LINE__, "zinPCM::GetUserAnswer");
    if (rError && local.IsError())
        *rError = local;
}

zccValue* zinProcessControl::GetLocal(zpError& rError, uint16_t number, uint16_t& type, uint16_t index)
{
    if (rError.IsError())
        return nullptr;
    if (mNested) {
        zccValue* value = mNested->GetLocal(rError, number, type, index);
        AddContext(rError, __LINE__, "zinPCM::GetLocal on fpNestedPCM");
        return value;
    }
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::GetLocal");
    return stage ? stage->GetLocal(rError, number, type, index) : nullptr;
}

void zinProcessControl::SetLocal(zpError& rError, uint16_t number, const zpcGenericValue& value, uint16_t index)
{
    if (rError.IsError())
        return;
    if (mNested) {
        mNested->SetLocal(rError, number, value, 0);
        AddContext(rError, __LINE__, "zinPCM::SetLocal on fpNestedPCM");
        return;
    }
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::SetLocal");
    if (stage)
        stage->SetLocal(rError, number, value, index);
}

zinTopicAddress* zinProcessControl::GetTopicRefVar(zpError& rError, uint16_t number, uint16_t index)
{
    if (rError.IsError())
        return nullptr;
    if (mNested) {
        zinTopicAddress* ref = mNested->GetTopicRefVar(rError, number, index);
        AddContext(rError, __LINE__, "zinPCM::GetTopicRefVar on fpNestedPCM");
        return ref;
    }
    zinStage* stage = CurrentStage(rError);
    zinTopicAddress* ref = stage ? stage->GetTopicRefVar(rError, number, index) : nullptr;
    AddContext(rError, __LINE__, "zinPCM::GetTopicRefVar");
    return ref;
}

void zinProcessControl::SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index)
{
    // Freed on every path that does not hand it on: an earlier error, or no current stage.
    // release() appears only in the calls that take the address over.
    std::unique_ptr<zinTopicAddress> owned(reference);
    if (rError.IsError())
        return;
    if (mNested) {
        mNested->SetTopicRefVar(rError, number, owned.release(), index);
        AddContext(rError, __LINE__, "zinPCM::SetTopicRefVar on fpNestedPCM");
        return;
    }
    zinStage* stage = CurrentStage(rError);
    if (stage)
        stage->SetTopicRefVar(rError, number, owned.release(), index);
    AddContext(rError, __LINE__, "zinPCM::SetTopicRefVar");
}

void zinProcessControl::SetStatusVars(zpError& rError, uint16_t status, const zpString& detail)
{
    // A status above 7 has no text in kStatusTexts and is ignored without an error, as is a
    // current stage that is not a topic stage.
    if (rError.IsError() || status > 7)
        return;
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::SetStatusVars");
    if (stage && stage->GetClassID() == zinTopicStage::kClassID) {
        zpString text;
        text.Assign(kStatusTexts[status]);
        static_cast<zinTopicStage*>(stage)->GetEngine().SetStatusVariables(text, detail);
    }
}

void zinProcessControl::SetImportStatus(uint16_t status, const zpString& detail, zpError* rError)
{
    zpError local(0);
    SetStatusVars(local, status, detail);
    AddContext(local, __LINE__, "zinPCM::SetImportStatus");
    if (rError && local.IsError())
        *rError = local;
}

bool zinProcessControl::GetImportParameters(zpError& rError, std::vector<std::string>& sources,
                                            std::vector<std::string>& targets, uint8_t& code, std::string& text,
                                            uint16_t& option)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::GetImportParameters");
    // Only a topic stage has an engine that can stand at an import, so any other stage gives false
    // and leaves the output values untouched.
    if (!stage || stage->GetClassID() != zinTopicStage::kClassID)
        return false;
    return static_cast<zinTopicStage*>(stage)->GetEngine().GetImportParameters(rError, sources, targets, code, text,
                                                                               option);
}

bool zinProcessControl::GetImportToTargetParameters(zpError& rError, zccFormAddress& target, uint16_t& index,
                                                    std::string& name, std::vector<std::string>& extras,
                                                    uint8_t& code, uint16_t& option)
{
    zinStage* stage = CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::GetImportToTargetParameters");
    if (!stage || stage->GetClassID() != zinTopicStage::kClassID)
        return false;
    return static_cast<zinTopicStage*>(stage)->GetEngine().GetImportToTargetParameters(rError, target, index,
                                                                                       name, extras, code, option);
}

void zinProcessControl::GetDialogIdentifier(zpError& rError, zpString& text)
{
    if (rError.IsError())
        return;
    if (mNested) {
        mNested->GetDialogIdentifier(rError, text);
        return;
    }
    text.Assign("");
    zinStage* stage = CurrentStage();
    zinDialogInfo* dialog = stage ? stage->CurrentDialog() : nullptr;
    zinInterviewItemManager* manager = nullptr;
    // The dialog may come from a stage without a manager, so the nearest topic stage at or before
    // the current one supplies the name. With stages topic, starter and mIndex 1 the loop ends at
    // stage 0. The index is limited to the last stage, for an interview past its end.
    for (int i = std::min<int>(mIndex, int(mStages.size()) - 1); i >= 0; --i)
        if (mStages[size_t(i)]->GetClassID() == zinTopicStage::kClassID) {
            manager = static_cast<zinTopicStage*>(mStages[size_t(i)].get())->GetItemManager();
            break;
        }
    if (!stage || mKind != 52 || !dialog || !manager) {
        rError = zpCodedError(1115, kThisFile, __LINE__, "no dialog to identify");
        return;
    }
    zpString tag;
    dialog->GetTag(tag);
    // A dialog without a tag is no error; it gives empty text, as the manager's name alone would
    // not tell dialogs apart.
    if (!tag.IsEmpty())
        text.Assign(manager->GetName() + tag.GetText());
}

bool zinProcessControl::GetKeyValue(const char* key, std::string& out) const
{
    return zinFindKeyValue(mKeyValues.c_str(), key ? key : "", out);
}

// While a nested run is active it holds the managers that RunNestedSequence moved there, so a
// search that ended at this level would miss them.
zinInterviewItemManager* zinProcessControl::FindItemManager(uint32_t kind)
{
    for (zinInterviewItemManager* manager : mManagers)
        if (manager && manager->GetKind() == kind)
            return manager;
    return mNested ? mNested->FindItemManager(kind) : nullptr;
}

void zinProcessControl::AddItemManager(zinInterviewItemManager* manager, bool innermost)
{
    zinProcessControl* target = this;
    while (innermost && target->mNested)
        target = target->mNested.get();
    target->mManagers.push_back(manager);
    // The manager is pointed at the process control that lists it, not at the one that was asked.
    // List and pointer have to match, or the wrong one would be told when the manager goes away.
    if (manager)
        manager->SetPCM(target);
}

// Removes every trace of a deleted item from the topic stages before the item itself goes. Saved
// dialog states and a pending deletion go in any case. What happens to the running topic depends
// on passOn: 0 only clears the routine position of the top frame, another value lets the engine
// look for the topic to go on with.
void zinProcessControl::OnItemDeleted(zpError& rError, zinInterviewItem* item, zinInterviewItem* parent,
                                      uint32_t passOn)
{
    if (rError.IsError() || !item)
        return;
    for (auto& stage : mStages) {
        if (stage->GetClassID() != zinTopicStage::kClassID)
            continue;
        auto* topicStage = static_cast<zinTopicStage*>(stage.get());
        topicStage->RemoveDialogStatesOfItem(rError, item);
        zinEngine& engine = topicStage->GetEngine();
        // An item waiting for deletion goes with the item above it.
        if (zinInterviewItem* pending = engine.GetItemPendingDeletion())
            if (pending == item || item->Contains(pending, true))
                engine.SetItemPendingDeletion(nullptr);
        zinActivationFrame* top = engine.TopFrame();
        // The running topic is affected when it is the item itself or lies below it, because
        // deleting an item takes its children along.
        const zouOutlineItem* running = top ? top->GetRoutineIP().GetTopicItem() : nullptr;
        const bool inside = running && (running == item || item->Contains(running, true));
        if (passOn == 0) {
            if (inside) {
                zinRoutineIP cleared(top->GetRoutineIP());
                cleared.Clear();
                top->SetRoutineIP(cleared);
            }
        } else if (inside && engine.FindTopicAfterReturn(rError, item, parent)) {
            // Only an item the running topic stands in moves the interview (issue #235): another
            // item of the same copy going too would undo where the first one sent it, and any
            // other item going would restart the interview at that item's parent.
            mKind = 0;
            // With kind and step type 0 the next DoNext treats the former dialog as no longer
            // current and steps from the place the engine moved to.
            mStepType = 0;
        }
        // Done last, since the search for the topic to go on with still needs what the stage and
        // its engine know about the item.
        topicStage->ForgetItem(item);
    }
}

void zinProcessControl::RemoveItemManager(zinInterviewItemManager* manager)
{
    // Takes out every entry of the manager but does not touch the manager's own pointer. A caller
    // that moves it relies on AddItemManager to set the new one.
    mManagers.erase(std::remove(mManagers.begin(), mManagers.end(), manager), mManagers.end());
}

// Only the nearest topic stage at or before the current one is looked at; the return ends the
// search there whether or not it used this manager. If it did, its engine is cleared, as its items
// go away with the manager.
void zinProcessControl::OnManagerDestroyed(zinInterviewItemManager* manager)
{
    RemoveItemManager(manager);
    for (int i = std::min<int>(int(mIndex), int(mStages.size()) - 1); i >= 0; --i) {
        if (mStages[size_t(i)]->GetClassID() != zinTopicStage::kClassID)
            continue;
        auto* stage = static_cast<zinTopicStage*>(mStages[size_t(i)].get());
        if (stage->GetItemManager() == manager)
            stage->GetEngine().Clear(true);
        return;
    }
}

// Moves at most one manager of each kind, searching other from its own level inwards through its
// nested runs. RunNestedSequence uses it to lend the managers and EndNestedPCM to get them back.
// With toNested they go to the innermost run of this process control.
void zinProcessControl::TakeItemManagersFrom(zinProcessControl& other, bool toNested)
{
    // Taking from itself would only remove and append the same entries.
    if (&other == this)
        return;
    for (uint32_t kind = 0; kind < zinInterviewItemManager::kKindCount; ++kind) {
        zinProcessControl* holder = nullptr;
        zinInterviewItemManager* manager = nullptr;
        for (zinProcessControl* pcm = &other; pcm && !manager; pcm = pcm->mNested.get())
            for (zinInterviewItemManager* candidate : pcm->mManagers)
                if (candidate && candidate->GetKind() == kind) {
                    manager = candidate;
                    holder = pcm;
                    break;
                }
        if (!manager)
            continue;
        // Listed once only: the manager tells only its own process control when it goes away.
        holder->RemoveItemManager(manager);
        AddItemManager(manager, toNested && mNested);
    }
}

// Finds the nearest item with a stepping value, from the current item upwards. The result is 1
// when the search ended at the current item itself, else 0. If the current item has value 0 and
// its parent 2, item is the parent and the result 0. If no item up to the top has one, item stays
// null, and the result is 1 only when the current item has no parent.
uint16_t zinProcessControl::FindSteppingItem(zinInterviewItem*& item)
{
    item = nullptr;
    // The innermost nested run's topic first.
    std::vector<zinProcessControl*> chain;
    for (zinProcessControl* pcm = this; pcm; pcm = pcm->mNested.get())
        chain.push_back(pcm);
    zinInterviewItem* current = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend() && !current; ++it)
        if (zinStage* stage = (*it)->CurrentStage())
            current = stage->GetCurrentItem();
    if (!current)
        return 0;
    const uint32_t kind = current->GetKind();
    // Items of these kinds take no part in stepping, so item stays null for them.
    if (kind == 0 || kind == 5 || kind == 10)
        return 0;
    zinInterviewItem* at = current;
    while (at->GetSteppingValue() == 0) {
        zinInterviewItem* parent = zinInterviewItem::Cast(at->GetParentItem());
        if (!parent)
            return at == current ? 1 : 0;
        at = parent;
    }
    item = at;
    return at == current ? 1 : 0;
}

void zinProcessControl::SetTopicToLoadAfterMovingRecords(zpError& rError, zinTopicAddress* address)
{
    // The engine gets the address only if there is a topic stage and no error; otherwise it is
    // freed here.
    std::unique_ptr<zinTopicAddress> owned(address);
    if (rError.IsError())
        return;
    CurrentStage(rError);
    AddContext(rError, __LINE__, "zinPCM::SetTopicToLoadAfterMovingRecords");
    if (zinTopicStage* stage = rError.IsOK() ? CurrentTopicStage() : nullptr)
        stage->GetEngine().SetTopicToLoad(owned.release());
}

zinInterviewItem* zinProcessControl::GetItemPendingDeletion()
{
    zinTopicStage* stage = CurrentTopicStage();
    return stage ? stage->GetEngine().GetItemPendingDeletion() : nullptr;
}

bool zinProcessControl::SetItemPendingDeletion(zinInterviewItem* item)
{
    zinTopicStage* stage = CurrentTopicStage();
    if (!stage)
        return false;
    stage->GetEngine().SetItemPendingDeletion(item);
    return true;
}

zinActivationFrame* zinProcessControl::GetTopicStageTopFrame()
{
    zinTopicStage* stage = CurrentTopicStage();
    return stage ? stage->GetEngine().TopFrame() : nullptr;
}

uint16_t zinProcessControl::GetCallTopicReturnCount()
{
    zinTopicStage* stage = CurrentTopicStage();
    return stage ? stage->GetEngine().GetCallTopicInfo().GetCount() : 0;
}

bool zinProcessControl::SetTopicStageSavedStatement(zpcAttStatementBase* statement)
{
    std::unique_ptr<zpcAttStatementBase> copy(statement);
    zinTopicStage* stage = CurrentTopicStage();
    if (!stage)
        return false;
    stage->GetEngine().SetSavedStatement(copy.release());
    return true;
}

// Notes the form by address and not by pointer, and each later use looks the form up again. The
// entry starts as a candidate for DeleteAutoCreatedForms until MarkAutoCreatedForm sets its mark.
void zinProcessControl::AddAutoCreatedForm(zpError& rError, const zccFormAddress& address)
{
    if (rError.IsError())
        return;
    std::unique_ptr<zccFormAddress> copy(new (std::nothrow) zccFormAddress(address));
    if (!copy) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an auto-created form's address");
        return;
    }
    auto entry = std::unique_ptr<zinPCMAutoCreatedFormEntry>(new (std::nothrow) zinPCMAutoCreatedFormEntry(copy.get()));
    if (!entry) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an auto-created form entry");
        return;
    }
    // Until the entry exists, copy owns the address, so a failed allocation above frees it. From
    // here the entry owns it, and keeping both would free it twice.
    copy.release();
    try {
        mAutoCreated.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an auto-created form entry");
    }
}

// Looks the form up through each stored address and sets the mark on the first match. A nonzero
// inUse keeps the form from DeleteAutoCreatedForms even while it is empty; 0 gives it free again.
bool zinProcessControl::MarkAutoCreatedForm(zpError& rError, zccForm* form, uint16_t inUse)
{
    for (auto& entry : mAutoCreated) {
        if (rError.IsError())
            return false;
        if (entry->address->FindForm(rError) == form && rError.IsOK()) {
            entry->inUse = inUse;
            return true;
        }
    }
    return false;
}

void zinProcessControl::DeleteAutoCreatedForms(zpError& rError)
{
    // Runs from the end so that erasing entry i does not move the ones still to be visited. With
    // entries 0, 1, 2 and entry 1 erased, the next index is 0 and the old entry 2 has already been
    // handled.
    for (size_t i = mAutoCreated.size(); i-- > 0 && rError.IsOK();) {
        if (mAutoCreated[i]->inUse)
            continue;
        zccForm* form = mAutoCreated[i]->address->FindForm(rError);
        if (rError.IsError())
            return;
        // Child forms count: one holding data keeps the form and itself.
        if (form && zpcIsFormTreeEmpty(rError, form, 1) && rError.IsOK())
            form->Delete(rError);
        // The entry goes whether or not the form was deleted: a form that holds data by now
        // belongs to the user and is not looked at again.
        mAutoCreated.erase(mAutoCreated.begin() + long(i));
    }
}

bool zinProcessControl::Terminate(bool value)
{
    if (!terminateCallback)
        return false;
    terminateCallback(value);
    return true;
}

// Brings the interview back to having no stages, without taking an answer from a nested run.
// Managers, key values and callbacks stay, so a new sequence can be started or a saved one read
// right after it.
void zinProcessControl::Reset(zpError& rError)
{
    mInterviewDialog.reset();
    DeleteAutoCreatedForms(rError);
    EndNestedPCM(rError, false);
    DeleteStages();
    mIndex = 0;
    mKind = 0;
    mStepType = 0;
    mBackCount = 0;
}

// Stores index, kind, step type and the stages, each with its class ID in front so that Read can
// make the right one. A nested run is not stored. It is set aside for the write and put back after
// it, so that saving does not disturb a question on show.
void zinProcessControl::Write(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // A nested run is folded back for the write: the outer one is stored as if its dialog were
    // current, and the nested one goes on afterwards.
    std::unique_ptr<zinProcessControl> nested = std::move(mNested);
    const uint32_t kind = mKind, stepType = mStepType;
    std::vector<zinInterviewItemManager*> moved;
    // The outer topic stage waits at the statement that asked; it waits there again after the write.
    zinTopicStage* outer = nested ? CurrentTopicStage() : nullptr;
    const uint8_t status = outer ? outer->GetStatus() : 0;
    if (nested) {
        // Noted before the managers are taken over, because that empties the nested lists and the
        // way back would be lost.
        for (zinProcessControl* pcm = nested.get(); pcm; pcm = pcm->mNested.get())
            moved.insert(moved.end(), pcm->mManagers.begin(), pcm->mManagers.end());
        TakeItemManagersFrom(*nested, false);
        // Read rebuilds the dialog for kind 52, so a restored interview shows the dialog again
        // from which the nested question was asked.
        mKind = 52;
        mStepType = kStepDialog;
        RestorePreviousTopic(rError, true, false);
    }
    if (rError.IsOK()) {
        zpcWriteU16Item(stream, mIndex);
        zpcWriteU16Item(stream, uint16_t(mKind));
        zpcWriteU16Item(stream, uint16_t(mStepType));
        zpcWriteByteItem(stream, mStages.empty() ? 0 : 1);
        if (!mStages.empty()) {
            // Read expects this second flag after the first one and stops without stages when it
            // is 0; both belong to the stored layout, as in WriteStageStates.
            zpcWriteByteItem(stream, 1);
            zpcWriteU16Item(stream, uint16_t(mStages.size()));
            for (auto& stage : mStages) {
                if (rError.IsError())
                    break;
                zpcWriteU16Item(stream, stage->GetClassID());
                stage->Write(rError, stream);
            }
        }
    }
    // Runs after a failed write as well, since the live interview has to go on either way.
    if (nested) {
        if (outer)
            outer->SetStatus(status);
        // Put back before the managers, because AddItemManager walks down mNested to find the
        // innermost run.
        mNested = std::move(nested);
        for (zinInterviewItemManager* manager : moved) {
            RemoveItemManager(manager);
            AddItemManager(manager, true);
        }
        mKind = kind;
        mStepType = stepType;
        // A separate error object lets the restore run even if the write failed, as
        // RestorePreviousTopic does nothing when given an error. The write error wins when both
        // fail.
        zpError restored(0);
        RestorePreviousTopic(restored, true, true);
        if (rError.IsOK())
            rError = restored;
    }
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

// Reads what Write stored, in the same order. The old interview is dropped first, so a false
// return leaves a partly filled process control and not the former one. A return of false does not
// imply that rError is set.
bool zinProcessControl::Read(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return false;
    Reset(rError);
    uint16_t index = 0, kind = 0, stepType = 0, count = 0;
    uint8_t hasStages = 0, present = 0;
    if (!zpcReadU16Item(rError, stream, index) || !zpcReadU16Item(rError, stream, kind) ||
        !zpcReadU16Item(rError, stream, stepType) || !zpcReadByteItem(rError, stream, hasStages))
        return false;
    // Set before the stages are read, because the code at the end uses them to find the current
    // stage and decide whether a dialog has to be built again.
    mIndex = index;
    mKind = kind;
    mStepType = stepType;
    bool ok = true;
    if (hasStages) {
        if (!zpcReadByteItem(rError, stream, present))
            return false;
        if (!present)
            return true;
        DeleteStages();
        if (!zpcReadU16Item(rError, stream, count))
            return false;
        for (uint16_t i = 0; i < count && ok; ++i) {
            uint16_t classID = 0;
            if (!zpcReadU16Item(rError, stream, classID))
                return false;
            std::unique_ptr<zinStage> stage;
            if (classID == zinStarterStage::kClassID)
                stage.reset(new (std::nothrow) zinStarterStage);
            else if (classID == zinTopicStage::kClassID)
                stage.reset(new (std::nothrow) zinTopicStage);
            else {
                // The size of an unknown stage's data cannot be told, so reading cannot skip it
                // and has to stop.
                rError = zpCodedError(523, kThisFile, __LINE__, "a stage of an unknown class");
                return false;
            }
            if (!stage) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a stage");
                return false;
            }
            AdoptStage(*stage);
            // The pointer is kept because the list takes ownership on the next line. The stage is
            // already in the list while it reads, so a failed one is freed with the others.
            zinStage* read = stage.get();
            mStages.push_back(std::move(stage));
            ok = read->Read(rError, mFormSet, stream) && rError.IsOK();
        }
    }
    if (ok && mKind == 52) {
        zinStage* stage = CurrentStage(rError);
        AddContext(rError, __LINE__, "zinPCM::Read");
        // The stored kind and the restored stage have to agree that a dialog is current. If they
        // do not, the data does not fit together and the read fails.
        if (!stage || stage->GetStatus() != 52)
            return false;
        // The dialog is built again for the host to show.
        stage->RebuildCurrentDialog(rError, true);
        // The rebuilt dialog is stored as a state just as DoNext does after a step, so that the
        // next step and going back find it.
        stage->SaveNextState(rError);
    }
    return ok && rError.IsOK();
}

// Writes the back states apart from the stages themselves. The stream carries no class IDs here,
// so it can only be read into a process control that already has the same stages.
void zinProcessControl::WriteStageStates(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    zpcWriteByteItem(stream, mStages.empty() ? 0 : 1);
    if (mStages.empty())
        return;
    zpcWriteByteItem(stream, 1);
    zpcWriteU16Item(stream, uint16_t(mStages.size()));
    for (auto& stage : mStages)
        stage->WriteBackStates(rError, stream);
}

bool zinProcessControl::ReadStageStates(zpError& rError, zosStream& stream)
{
    uint8_t present = 0;
    if (!zpcReadByteItem(rError, stream, present))
        return false;
    if (!present)
        return true;
    if (!zpcReadByteItem(rError, stream, present))
        return false;
    if (!present)
        return true;
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count))
        return false;
    // The states are matched to stages by position alone, so a different count means that they
    // belong to another interview. Nothing has been given to a stage at this point.
    if (count != mStages.size())
        return false;
    bool ok = true;
    // A stage that fails does not end the loop; the remaining stages still get their turn, and the
    // failure shows in the result.
    for (auto& stage : mStages)
        if (!stage->ReadBackStates(rError, stream))
            ok = false;
    return ok && rError.IsOK();
}

// The callee comes back to current when it is done, as a call statement's topic call does.
bool zinProcessControl::CallTopicFromStage(zpError& rError, zinInterviewItem* target, zinInterviewItem* current)
{
    if (mNested)
        return mNested->CallTopicFromStage(rError, target, current);
    zinTopicStage* stage = CurrentTopicStage();
    if (!stage || !target || rError.IsError())
        return false;
    zinEngine& engine = stage->GetEngine();
    // The way back is noted before the target starts, since starting it replaces the position the
    // engine stands at. If the push fails the target is not started, as it could not return.
    engine.GetCallTopicInfo().Push(rError, target, current);
    if (rError.IsOK())
        engine.StartTopicItem(rError, target);
    // The engine has moved without a Step, so kind and step type are taken over by hand; the next
    // DoNext then steps from the new topic.
    SetMembersFromStage(rError);
    AddContext(rError, __LINE__, "zinPCM::CallTopicFromStage");
    return rError.IsOK();
}

bool zinProcessControl::JumpDownFromStage(zpError& rError, zinInterviewItem* item, const zpString* pairs)
{
    if (mNested)
        return mNested->JumpDownFromStage(rError, item, pairs);
    zinTopicStage* stage = CurrentTopicStage();
    if (!stage || !item || rError.IsError())
        return false;
    zinEngine& engine = stage->GetEngine();
    if (pairs) {
        zpcGenericValue value;
        // Set before the item starts, so that the topic finds the pairs in its frame from its
        // first statement on.
        value.SetText(rError, pairs->GetText(), 0);
        engine.SetTopFrameLocal19(rError, value);
    }
    // The topic jumped from counts as seen, as after a jump-down statement.
    if (zinInterviewItem* current = engine.CurrentTopicItem(); current && rError.IsOK())
        current->SetMarkedQuiet(true);
    if (rError.IsOK())
        engine.StartTopicItem(rError, item);
    SetMembersFromStage(rError);
    // A custom delete has nothing to show first, so the interview goes on at once. The step type
    // from this call is not returned, but DoNext also leaves it in mStepType when it completes a
    // step.
    if (pairs && rError.IsOK()) {
        uint32_t type = 0;
        uint16_t finished = 0;
        rError = DoNext(type, finished);
    }
    AddContext(rError, __LINE__, "zinPCM::JumpDownFromStage");
    return rError.IsOK();
}

bool zinProcessControl::RequestStageDeletion(zpError& rError, uint8_t code, const zpString& text,
                                             const zccFormFieldAddress& field, const zpcFormRecordContext& record)
{
    if (mNested)
        return mNested->RequestStageDeletion(rError, code, text, field, record);
    zinTopicStage* stage = CurrentTopicStage();
    if (!stage || rError.IsError())
        return false;
    // The engine decides whether the deletion is done or a question comes first. False covers both
    // a refusal by the engine and an error, which the caller tells apart by rError.
    const bool asked = stage->GetEngine().RequestDeletion(rError, code, text, field, record);
    AddContext(rError, __LINE__, "zinPCM::RequestStageDeletion");
    return asked && rError.IsOK();
}
