/*
 * Runs a stage with a single dialog, using mStatus as its whole progress: the first Step shows the
 * dialog, the next one finishes the stage and sets the status back to 0. The answer text plays no
 * part in this. Saved states are told apart by class ID alone, so the base class treats
 * neighbouring starter states as the same dialog and keeps the later one.
 */
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Intrview/inStrtSt.h"

#include <memory>

#include "Src/High/SS/Intrview/inTpAddr.h"

static const char kThisFile[] = "Src/High/SS/Intrview/inStrtSt";

uint32_t zinStarterStage::Step(zpError& rError, zpString answer, uint8_t& status)
{
    (void)answer;
    if (rError.IsError())
        return 3;
    if (mStatus == kDialogShown) {
        status = mStatus = 0;
        return 2;
    }
    status = mStatus = kDialogShown;
    return 1;
}

bool zinStarterStage::RebuildCurrentDialog(zpError& rError, bool keepKind)
{
    (void)keepKind;
    if (rError.IsError())
        return false;
    mStatus = kDialogShown;
    return true;
}

zpError zinStarterStage::GetIPString(zpString& text)
{
    zpString title;
    mDialog.GetTitle(title);
    return text.Assign(std::string("Starter: ") + title.GetText());
}

void zinStarterStage::SetTopicRefVar(zpError&, uint16_t, zinTopicAddress* reference, uint16_t)
{
    // The callee owns the reference and this stage has nowhere to keep it, so it is freed here.
    delete reference;
}

zinDialogState* zinStarterStage::CreateDialogState(zpError& rError, bool fromCurrentDialog)
{
    (void)fromCurrentDialog;
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zinStarterDialogState> state(new (std::nothrow) zinStarterDialogState(rError));
    if (!state) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a dialog state");
        return nullptr;
    }
    // The constructor can report an error through rError; the state is then freed and null
    // returned.
    return rError.IsOK() ? state.release() : nullptr;
}

bool zinStarterStage::MatchesCurrentDialog(const zinDialogState* state)
{
    return state && state->GetClassID() == zinStarterDialogState::kClassID;
}

bool zinStarterStage::IsSameDialog(const zinDialogState* earlier, const zinDialogState* later)
{
    return MatchesCurrentDialog(earlier) && MatchesCurrentDialog(later);
}

void zinStarterStage::RestoreDialogState(zpError& rError, zinDialogState* state)
{
    if (rError.IsError())
        return;
    if (!MatchesCurrentDialog(state)) {
        // Code 1106 makes RestoreCurrentState step back to the entry before.
        rError = zpCodedError(1106, kThisFile, __LINE__, "the recorded dialog is not the starter's");
        return;
    }
    mStatus = kDialogShown;
}
