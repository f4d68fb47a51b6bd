// zinStage: the stage's dialog history, its states saved and their invariants.

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Intrview/inStage.h"

#include <sstream>
#include <string>

#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pMsgLog.h"

static const char kThisFile[] = "Src/High/SS/Intrview/inStage";

// A macro, so that __LINE__ expands where the check is written and the message names that call
// rather than a place inside CheckInvariant.
#define FV_STAGE_CHECK(op) CheckInvariant(op, __LINE__)

zinStage::~zinStage()
{
    mStates.clear();
    mStatus = 0;
    mIndex = -1;
}

// Asks for the identifier with an error object of its own, so a failed lookup shows up as a number
// in the text and leaves the caller's error state alone.
void zinStage::AppendDialogTag(std::string& text) const
{
    zpError tagError(0);
    zpString tag;
    if (mPCM)
        mPCM->GetDialogIdentifier(tagError, tag);
    text += ", dialogTag=";
    text += (!mPCM || tag.IsEmpty()) ? "(NULL)" : tag.GetText();
    text += ", GetDialogTag_err=" + std::to_string(mPCM ? unsigned(tagError.GetCode()) : 0u);
}

void zinStage::CheckInvariant(const char* operation, int line) const
{
    // Only the lower bound is checked here. An index equal to the list's length is a normal
    // passing state, because SaveNextState raises mIndex before the new entry exists.
    if (mIndex >= -1)
        return;
    std::ostringstream out;
    out << "zinStage class invariant broken: " << "(fiCurrentDialogStateIndex < -1) at: " << operation
        << ": line: " << line << ": fiCurrentDialogStateIndex=" << mIndex << ", StateCount()=" << StateCount()
        << ", fDialogStateList.Length()=" << mStates.size();
    std::string text = out.str();
    AppendDialogTag(text);
    zpShowMessageResult(text.c_str(), nullptr, 10, 1);
}

void zinStage::ReportValues(const char* condition, int line, long first, long second) const
{
    std::ostringstream out;
    out << "zinStage: (" << condition << ") true at line: " << line << ": val1 = " << first << ": val2 = " << second;
    std::string text = out.str();
    AppendDialogTag(text);
    zpShowMessageResult(text.c_str(), nullptr, 10, 1);
}

bool zinStage::ResetDialogStateIndex(zpError& rError)
{
    if (rError.IsError())
        return false;
    // The recorded states stay. With the index at -1, the next SaveNextState works on slot 0 and
    // IsDialogStateEqual compares against the first recorded dialog.
    mIndex = -1;
    return true;
}

// Records the dialog now shown at mIndex: an existing entry there is replaced, otherwise the
// snapshot is appended. A slot is touched only after the snapshot was made, so a failing
// CreateDialogState leaves the recorded states as they were.
void zinStage::SaveCurrentState(zpError& rError)
{
    FV_STAGE_CHECK("SaveCurrentState()");
    if (rError.IsError())
        return;
    if (mIndex < 0)
        mIndex = 0;
    std::unique_ptr<zinDialogState> fresh(CreateDialogState(rError, true));
    // CreateDialogState may return null without setting an error, and that case is turned into
    // code 3 here. An error it did set is passed on unchanged.
    if (!fresh) {
        if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a dialog state");
        return;
    }
    if (size_t(mIndex) < mStates.size()) {
        // The new snapshot keeps the answer given there before.
        std::unique_ptr<zinDialogState>& slot = mStates[size_t(mIndex)];
        if (slot->IsAnswered()) {
            zpString answer;
            slot->GetAnswer(answer);
            fresh->SetAnswer(answer);
        }
        slot = std::move(fresh);
    } else {
        // Reached when mIndex is not inside the list. With three states and the index at 2,
        // SaveNextState moves to 3 and the push puts the new state at exactly that position.
        mStates.push_back(std::move(fresh));
    }
    FV_STAGE_CHECK("SaveCurrentState()");
}

// Moves one position on and records the dialog there. Going forward over an old entry replaces it
// but keeps its answer; at the end of the list the history grows by one.
void zinStage::SaveNextState(zpError& rError)
{
    FV_STAGE_CHECK("SaveNextState()");
    if (rError.IsError())
        return;
    ++mIndex;
    SaveCurrentState(rError);
    if (rError.IsOK()) {
        RemoveRepeatedDialogStates(uint16_t(mIndex));
        FV_STAGE_CHECK("SaveNextState()");
    }
}

// When the entry at index shows the same dialog as the one before it, the earlier one goes and the
// later snapshot stays. Index 0 has no predecessor and is excluded, as index - 1 would not be a
// valid position.
void zinStage::RemoveRepeatedDialogStates(uint16_t index)
{
    if (mStates.size() >= 2 && index != 0 && index < mStates.size() &&
        IsSameDialog(mStates[index - 1u].get(), mStates[index].get()))
        RemoveDialogStateAt(uint16_t(index - 1u));
}

// Erasing an entry makes its two neighbours adjacent, so they are compared as well and the removal
// can run on towards the front. With states A, B, A where both A are the same dialog, removing
// position 1 leaves A, A; then position 0 goes too and one A remains. Each round shortens the
// list, so the recursion ends.
void zinStage::RemoveDialogStateAt(uint16_t index)
{
    if (index >= mStates.size())
        return;
    mStates.erase(mStates.begin() + index);
    // Entries behind the erased one move down by one, so the index follows to stay on the same
    // state. If the current entry itself was erased, the index lands on the one before it, or on
    // -1 at the front.
    if (mIndex >= int16_t(index)) {
        --mIndex;
        if (mIndex < -1)
            mIndex = -1;
    }
    RemoveRepeatedDialogStates(index);
}

// Walks back from the current index until a state can be restored. Code 1106 clears the error and
// tries the entry before; success or another error ends the loop. If each state down to position 0
// reports 1106, the index ends at -1 with rError free of error. An index past the list hands over
// a null state.
void zinStage::RestoreCurrentState(zpError& rError)
{
    FV_STAGE_CHECK("RestoreCurrentState()");
    const bool clean = rError.IsOK();
    while (mIndex >= 0 && rError.IsOK()) {
        RestoreDialogState(rError, mStates.size() > size_t(mIndex) ? mStates[size_t(mIndex)].get() : nullptr);
        if (rError.GetCode() != 1106)
            break;
        // That dialog no longer applies: try the one before.
        rError = zpError(0);
        --mIndex;
    }
    if (clean)
        FV_STAGE_CHECK("RestoreCurrentState()");
}

void zinStage::RestorePreviousState(zpError& rError)
{
    FV_STAGE_CHECK("RestorePreviousState()");
    const bool clean = rError.IsOK();
    if (mIndex > -1)
        --mIndex;
    RestoreCurrentState(rError);
    if (clean)
        FV_STAGE_CHECK("RestorePreviousState()");
}

// Tells whether the dialog now shown agrees with the one recorded after the current index. With
// the index at 1 and two states nothing is recorded there, which counts as equal; with five
// states, entry 2 is compared. A position outside the list sets 1114 and still returns true.
bool zinStage::IsDialogStateEqual(zpError& rError)
{
    FV_STAGE_CHECK("IsDialogStateEqual()");
    if (rError.IsError())
        return false;
    const long next = long(mIndex) + 1;
    if (next == long(mStates.size()))
        return true;
    if (next >= 0 && next < long(mStates.size()))
        return MatchesCurrentDialog(mStates[size_t(next)].get());
    rError = zpCodedError(1114, kThisFile, __LINE__, "the next dialog state lies past the end of the list");
    return true;
}

bool zinStage::IsDialogStateEqual()
{
    zpError local(0);
    return IsDialogStateEqual(local);
}

// Calls Reset on the states but keeps the entries and the index, unlike DestroyDialogStates, which
// empties the list.
void zinStage::ClearDialogStates()
{
    FV_STAGE_CHECK("ClearDialogStates()");
    for (auto& state : mStates)
        state->Reset();
    FV_STAGE_CHECK("ClearDialogStates()");
}

void zinStage::ClearFollowingDialogStates()
{
    FV_STAGE_CHECK("ClearFollowingDialogStates()");
    // Starts just after the current state. For -1 the conversion to size_t wraps and adding 1
    // gives 0, so the loop covers the whole list.
    for (size_t i = size_t(mIndex < -1 ? -1 : mIndex) + 1; i < mStates.size(); ++i)
        mStates[i]->Reset();
    FV_STAGE_CHECK("ClearFollowingDialogStates()");
}

void zinStage::DestroyDialogStates()
{
    FV_STAGE_CHECK("DestroyDialogStates()");
    mStates.clear();
    mStatus = 0;
    mIndex = -1;
}

void zinStage::DestroyFollowingDialogStates()
{
    FV_STAGE_CHECK("DestroyFollowingDialogStates()");
    // Number of entries behind the current one: five states with the index at 1 give 3, and
    // entries 0 and 1 remain. An index of -1 removes the whole list.
    uint16_t n = uint16_t(long(mStates.size()) - long(mIndex) - 1);
    while (n-- > 0 && !mStates.empty())
        mStates.pop_back();
    FV_STAGE_CHECK("DestroyFollowingDialogStates()");
}

void zinStage::DestroyFirstDialogState()
{
    FV_STAGE_CHECK("DestroyDialogStates()");
    if (mStates.empty())
        return;
    mStates.erase(mStates.begin());
    // Positions shift down by one, so the index follows its state. If the first state was the
    // current one, the index becomes -1.
    if (mIndex > -1)
        --mIndex;
}

void zinStage::GetDefaultAnswer(zpString& out)
{
    FV_STAGE_CHECK("GetDefaultAnswer()");
    if (mIndex >= 0 && size_t(mIndex) < mStates.size())
        mStates[size_t(mIndex)]->GetAnswer(out);
    FV_STAGE_CHECK("GetDefaultAnswer()");
}

// Takes the answer from the end of the list, which after going back can lie beyond the current
// index. An empty history gives an empty text.
void zinStage::GetLastAnswer(zpString& out)
{
    FV_STAGE_CHECK("GetLastAnswer()");
    if (!mStates.empty())
        mStates.back()->GetAnswer(out);
    else
        out.Assign("");
    FV_STAGE_CHECK("GetLastAnswer()");
}

bool zinStage::SetDefaultAnswer(zpString answer)
{
    FV_STAGE_CHECK("SetDefaultAnswer()");
    if (mIndex < 0 || size_t(mIndex) >= mStates.size())
        return true;
    zinDialogState& state = *mStates[size_t(mIndex)];
    bool changed = false;
    // The comparison has to come before SetAnswer overwrites the old text. A first answer has
    // nothing to differ from, so the result is false.
    if (state.IsAnswered()) {
        zpString old;
        state.GetAnswer(old);
        changed = std::string(old.GetText()) != answer.GetText();
    }
    state.SetAnswer(answer);
    FV_STAGE_CHECK("SetDefaultAnswer()");
    return changed;
}

bool zinStage::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    (void)formSet;
    FV_STAGE_CHECK("Read()");
    if (rError.IsError())
        return false;
    // The history is emptied before reading because this stream part holds just the status; the
    // dialog states travel through WriteBackStates and ReadBackStates.
    mStates.clear();
    mStatus = 0;
    mIndex = -1;
    uint16_t status = 0;
    if (zpcReadU16Item(rError, stream, status))
        mStatus = uint8_t(status & 0xFF);
    if (rError.IsOK())
        FV_STAGE_CHECK("Read()");
    // A read failure is reported through rError, not through the result, and leaves mStatus at 0.
    return true;
}

void zinStage::Write(zpError& rError, zosStream& stream)
{
    FV_STAGE_CHECK("Write()");
    if (rError.IsError())
        return;
    zpcWriteU16Item(stream, mStatus);
}

// Reads what WriteBackStates wrote, in the same order: the index on a line of its own, the number
// of states, then the states.
bool zinStage::ReadBackStates(zpError& rError, zosStream& stream)
{
    FV_STAGE_CHECK("ReadBackStates()");
    if (rError.IsError())
        return false;
    mStates.clear();
    short index = 0;
    stream >> index;
    if (stream.GetStatus().IsOK())
        stream.SkipLine();
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return false;
    }
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count))
        return false;
    mIndex = int16_t(index);
    if (mIndex < -1)
        ReportValues("fiCurrentDialogStateIndex < -1", __LINE__, mIndex, -1);
    uint16_t removed = 0;
    for (uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<zinDialogState> state(CreateDialogState(rError, false));
        if (!state && rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a dialog state");
        if (rError.IsError())
            return false;
        const bool read = state->Read(rError, stream);
        if (rError.IsError())
            return false;
        // A state whose Read returns false without an error is left out and counted, and reading
        // goes on with the next one.
        if (read)
            mStates.push_back(std::move(state));
        else
            ++removed;
    }
    // Dropped states can leave the index past the end. With five states stored, index 4 and one
    // dropped, four remain and the index becomes 3. An index still inside the list is not changed.
    if (removed > 0 && long(mIndex) >= long(mStates.size())) {
        if (long(removed) > long(mIndex))
            ReportValues("uNumRemoved > fiCurrentDialogStateIndex", __LINE__, removed, mIndex);
        mIndex = int16_t(mIndex - removed);
    }
    FV_STAGE_CHECK("ReadBackStates()");
    return count == 0 || !mStates.empty();
}

void zinStage::WriteBackStates(zpError& rError, zosStream& stream)
{
    FV_STAGE_CHECK("WriteBackStates()");
    if (rError.IsError())
        return;
    // The newline ends the index line that ReadBackStates skips after reading the number, so both
    // sides must change together.
    stream << short(mIndex) << static_cast<unsigned char>('\n');
    zpcWriteU16Item(stream, StateCount());
    for (const auto& state : mStates) {
        state->Write(rError, stream);
        if (rError.IsError())
            return;
    }
    if (stream.GetStatus().IsError())
        rError = stream.GetStatus();
    if (rError.IsOK())
        FV_STAGE_CHECK("WriteBackStates()");
}
