// zinStage: one step of an interview's stage list and its history of dialogs.
//
// Every dialog a stage shows is kept as a dialog state, so the user can go
// back to it, change the answer and go forward over dialogs already seen.
// The states up to the current index are the path to the dialog shown; the
// ones after it are dialogs reached before going back, kept so their answers
// come back when the path stays the same and destroyed when it changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inDlgSt.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zccValue;
class zinDialogInfo;
class zinInterviewItem;
class zinPCM;
class zinTopicAddress;
class zosStream;
class zpcGenericValue;

class zinStage : public zpBase {
public:
    static constexpr uint16_t kClassID = 1400;
    static constexpr uint8_t kDialogShown = 52;

    zinStage() = default;
    ~zinStage() override;
    zinStage(const zinStage&) = delete;
    zinStage& operator=(const zinStage&) = delete;
    uint16_t GetClassID() const override { return kClassID; }

    // Entering the stage; false when it has nothing to do.
    virtual bool ResetDialogStateIndex(zpError& rError);
    virtual void SetPCM(zinPCM* pcm) { mPCM = pcm; }
    virtual void SetContextA(uint32_t value) { mContextA = value; }
    virtual void SetContextB(uint32_t value) { mContextB = value; }
    // 1 a dialog is shown, 2 the stage is finished, 3 failure; status gets the kind stopped at.
    virtual uint32_t Step(zpError& rError, zpString answer, uint8_t& status) = 0;
    virtual zinDialogInfo* CurrentDialog() = 0;
    virtual bool SkipNextStage() = 0;
    virtual bool RebuildCurrentDialog(zpError& rError, bool keepKind) = 0;
    virtual zpError GetIPString(zpString& text) = 0;
    // A copy of the local's element (caller owns it), null without one.
    virtual zccValue* GetLocal(zpError& rError, uint16_t number, uint16_t& type, uint16_t index) = 0;
    virtual void SetLocal(zpError& rError, uint16_t number, const zpcGenericValue& value, uint16_t index) = 0;
    // The topic reference a local names (null without one).
    virtual zinTopicAddress* GetTopicRefVar(zpError& rError, uint16_t number, uint16_t index) = 0;
    // Takes reference over.
    virtual void SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index) = 0;
    virtual zinInterviewItem* GetCurrentItem() = 0;
    virtual bool Read(zpError& rError, zccFormSet* formSet, zosStream& stream);
    virtual void Write(zpError& rError, zosStream& stream);
    virtual bool ReadBackStates(zpError& rError, zosStream& stream);
    virtual void WriteBackStates(zpError& rError, zosStream& stream);
    // A snapshot of the dialog shown, or an empty state to be read.
    virtual zinDialogState* CreateDialogState(zpError& rError, bool fromCurrentDialog) = 0;
    virtual bool MatchesCurrentDialog(const zinDialogState* state) = 0;
    virtual bool IsSameDialog(const zinDialogState* earlier, const zinDialogState* later) = 0;
    // 1106 when the state no longer applies.
    virtual void RestoreDialogState(zpError& rError, zinDialogState* state) = 0;

    int16_t GetCurrentDialogStateIndex() const { return mIndex; }
    uint16_t StateCount() const { return uint16_t(mStates.size()); }
    zinDialogState* GetDialogState(uint16_t index) const
    {
        return index < mStates.size() ? mStates[index].get() : nullptr;
    }
    uint8_t GetStatus() const { return mStatus; }
    zinPCM* GetPCM() const { return mPCM; }
    uint32_t GetContextA() const { return mContextA; }
    uint32_t GetContextB() const { return mContextB; }
    void SetTimeLimit(uint32_t limit) { mTimeLimit = limit; }
    uint32_t GetTimeLimit() const { return mTimeLimit; }

    void SaveCurrentState(zpError& rError);
    void SaveNextState(zpError& rError);
    void RestoreCurrentState(zpError& rError);
    void RestorePreviousState(zpError& rError);
    bool IsDialogStateEqual(zpError& rError);
    bool IsDialogStateEqual();
    void ClearDialogStates();
    void ClearFollowingDialogStates();
    void DestroyDialogStates();
    void DestroyFollowingDialogStates();
    void DestroyFirstDialogState();
    void RemoveDialogStateAt(uint16_t index);
    // Leaves out unchanged without a current state.
    void GetDefaultAnswer(zpString& out);
    void GetLastAnswer(zpString& out);
    // True when an answer recorded before changed; true without a current state.
    bool SetDefaultAnswer(zpString answer);

protected:
    // Shows the broken-invariant message when the index fell below -1; changes nothing.
    void CheckInvariant(const char* operation, int line) const;
    void ReportValues(const char* condition, int line, long first, long second) const;
    void RemoveRepeatedDialogStates(uint16_t index);

    uint8_t mStatus = 0;

private:
    // The identification text of the process control's dialog, "(NULL)" when none, and its error code.
    void AppendDialogTag(std::string& text) const;

    uint32_t mTimeLimit = 0;
    std::vector<std::unique_ptr<zinDialogState>> mStates;
    int16_t mIndex = -1;
    zinPCM* mPCM = nullptr;
    uint32_t mContextA = 0;
    uint32_t mContextB = 0;
};
