// zinProcessControl: runs one interview for the host, one host step at a time.
//
// It owns the list of stages and knows the current one. DoNext runs the
// current stage until it shows a dialog, needs the host (save, finish
// calculations, import, upgrade, key/value pairs) or the interview ends; the
// step type says which. DoBack goes back over dialogs already seen. A second,
// nested process control may run (a deletion question); while it runs the
// steps, answers and locals go to it. Its whole state can be written and read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inStage.h"

class zccFormSet;
class zinActivationFrame;
class zpcAttStatementBase;
class zdgActionBase;
class zinPCMState;
class zinTopicStage;

// A form the interview made on its own; one not in use and still empty goes away.
class zinPCMAutoCreatedFormEntry : public zpBase {
public:
    // Takes the address over.
    explicit zinPCMAutoCreatedFormEntry(zccFormAddress* address) : address(address) {}

    std::unique_ptr<zccFormAddress> address;
    uint16_t inUse = 0;
};

class zinProcessControl : public zinPCM, public zinItemManagerListener {
public:
    enum StepType : uint32_t {
        kStepNone = 0, kStepDialog = 1, kStepSave = 2, kStepFinishCalcs = 3, kStepImport = 4,
        kStepUpgrade = 5, kStepKeyValues = 6, kStepFinished = 7
    };

    zinProcessControl(zpError& rError, zccFormSet* formSet, uint32_t contextB = 0, uint32_t contextA = 0,
                      uint16_t stateKey = 0, uint16_t inherited = 0);
    ~zinProcessControl() override;

    // ---- the saved state kept with the form set (key 0: none) ----
    uint16_t GetStateKey() const { return mStateKey; }
    // Detaches the current key's state; the new key's is attached by the next attach.
    void SetStateKey(zpError& rError, uint16_t key);
    void AttachState(zpError& rError);
    void DetachState();
    // Writes where the interview stands into the form set's state list now.
    void SaveState(zpError& rError);
    bool HasSavedState() const;
    bool RemoveSavedState(zpError& rError);
    // Takes the saved state up again; false (and reset) when there is none to take.
    bool ReloadState(zpError& rError);
    // The state list lets go of state.
    void ForgetState(const zinPCMState* state)
    {
        if (mState == state)
            mState = nullptr;
    }

    // ---- stepping ----
    zpError DoNext(uint32_t& stepType, uint16_t& finished);
    zpError DoNextStage(uint32_t& stepType, uint16_t& finished);
    zpError DoBack(uint16_t& atStart);
    bool CanGoBack();
    // Takes sequence over; 1104 without stages, 1101 when the first stage does not start.
    zpError StartQASequence(zinQASequence* sequence);
    zpError SwitchQASequence(zinQASequence* sequence);
    // Reviews the findings in a nested run: each explains itself and may run the topic that fixes it.
    // Nothing runs without findings.
    zpError StartMiniReview(const std::vector<const zdgActionBase*>& findings, bool markRunning = true) override;
    bool IsMiniReviewRunning() const { return mNested && mMiniReview; }
    void SetMiniReviewRunning(bool value) { mMiniReview = value ? 1 : 0; }
    // A nested run that is not the MiniReview (a confirmation, a flow).
    bool IsOtherNestedRunRunning() const { return mNested && !mMiniReview; }
    zpError GetIPString(zpString& text) override;
    zinStage* CurrentStage(zpError& rError);
    zinStage* CurrentStage() const { return mIndex < mStages.size() ? mStages[mIndex].get() : nullptr; }
    zinDialogInfo* CurrentDialog(zpError& rError);
    zinDialogInfo* CurrentDialog() override;
    Interview::Dialog* GetInterviewDialog(zpError& rError) override;
    uint16_t GetFormCreationFlag() const override { return mInherited; }
    zinFieldHelpSource* GetFieldHelpSource() const override { return mFieldHelp; }
    // Not owned; handed on to nested process controls.
    void SetFieldHelpSource(zinFieldHelpSource* source) { mFieldHelp = source; }
    void RebuildCurrentDialog(zpError& rError);
    void CheckDialogStateSequence(zpError& rError);
    void ClearFollowingDialogStates(zpError& rError);
    void DestroyFollowingDialogStates(zpError& rError);
    void SetMembersFromStage(zpError& rError);
    // True when a pending deletion was answered.
    bool ConfirmDeletion(zpError& rError, bool yes);
    // The current topic stage (the innermost one's with toNested) goes on with its top frame; value
    // makes its last dialog current again.
    void RestorePreviousTopic(zpError& rError, bool value, bool toNested);
    void StartNestedPCM(zinProcessControl* nested, const zpString& answer, uint32_t stepType, uint16_t finished);
    bool EndNestedPCM(zpError& rError, bool takeAnswer);
    zinProcessControl* GetNestedPCM() const { return mNested.get(); }
    bool HasNestedRun() const override { return mNested != nullptr; }
    void SetBackLimit(bool on, uint16_t count = 0)
    {
        mBackLimitOn = on ? 1 : 0;
        mBackLimit = on ? count : 0;
        mBackCount = 0;
    }
    // Values below 3 become 3; returns the previous limit.
    static uint16_t SetMaxDialogStates(uint16_t limit);
    static uint16_t GetMaxDialogStates();
    uint16_t GetStageCount() const { return uint16_t(mStages.size()); }
    zinStage* GetStage(uint16_t index) const { return index < mStages.size() ? mStages[index].get() : nullptr; }
    uint16_t GetCurrentStageIndex() const { return mIndex; }
    bool HasStages() const { return !mStages.empty(); }
    uint32_t GetStatementKind() const { return mKind; }
    uint32_t GetStepType() const { return mStepType; }
    uint32_t GetInnermostStepType() const { return mNested ? mNested->GetInnermostStepType() : mStepType; }
    const std::string& GetLastTopicID() const { return mLastTopicID; }
    void SetLastTopicID(const std::string& id) { mLastTopicID = id; }

    // ---- answers, locals, status ----
    void SetUserAnswer(zpError& rError, const zpString& answer) override;
    void GetUserAnswer(zpString& answer, zpError* rError = nullptr);
    zccValue* GetLocal(zpError& rError, uint16_t number, uint16_t& type, uint16_t index) override;
    void SetLocal(zpError& rError, uint16_t number, const zpcGenericValue& value, uint16_t index) override;
    zinTopicAddress* GetTopicRefVar(zpError& rError, uint16_t number, uint16_t index) override;
    // Takes reference over.
    void SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index) override;
    // Status 0..7 into locals 2 and 3 of the current topic's top frame; others change nothing.
    void SetStatusVars(zpError& rError, uint16_t status, const zpString& detail) override;
    void SetImportStatus(uint16_t status, const zpString& detail, zpError* rError = nullptr);
    bool GetImportParameters(zpError& rError, std::vector<std::string>& sources, std::vector<std::string>& targets,
                             uint8_t& code, std::string& text, uint16_t& option);
    bool GetImportToTargetParameters(zpError& rError, zccFormAddress& target, uint16_t& index, std::string& name,
                                     std::vector<std::string>& extras, uint8_t& code, uint16_t& option);
    bool IsImportToTarget() const { return mKind == 71; }
    void GetDialogIdentifier(zpError& rError, zpString& text) override;

    // ---- values statements leave for the host ----
    void SetKeyValueText(const zpString& text) override { mKeyValues = text.GetText(); }
    const std::string& GetKeyValueText() const { return mKeyValues; }
    // False (out empty) when the key is not there; keys compare ignoring case.
    bool GetKeyValue(const char* key, std::string& out) const;
    void SetUpgradeCode(uint16_t code) override { mUpgrade = code; }
    uint16_t GetUpgradeCode() const { return mUpgrade; }
    void SetTimeLimit(uint32_t limit) { mTimeLimit = limit; }
    uint32_t GetTimeLimit() const { return mTimeLimit; }
    void SetReviewContext(uint32_t value) { mReviewContext = value; }
    uint32_t GetReviewContext() const override { return mReviewContext; }
    void SetActive(uint16_t flag) override { mActive = flag; }
    uint16_t GetActive() const override { return mActive; }
    zccFormSet* GetFormSet() const { return mFormSet; }

    // ---- item managers ----
    zinInterviewItemManager* FindItemManager(uint32_t kind) override;
    // The item manager of the innermost topic stage: a nested process control's when its current
    // stage is one, else this one's current topic stage's.
    zinInterviewItemManager* GetTopicStageItemManager() override;
    // The item manager of the last topic stage at or before the current one (null without one).
    zinInterviewItemManager* GetLatestTopicStageItemManager() const override;
    // The current item of the innermost process control's current stage.
    zinInterviewItem* GetStageContext() override;
    // With innermost the innermost nested process control takes it.
    void AddItemManager(zinInterviewItemManager* manager, bool innermost = false);
    void RemoveItemManager(zinInterviewItemManager* manager);
    // Moves other's managers (its nested ones too) here in kind order; with toNested
    // the innermost nested process control of this one takes them.
    void TakeItemManagersFrom(zinProcessControl& other, bool toNested);
    // The nearest item at or above the current topic item with a stepping value; 1 when that is the
    // current item itself, or when the current item has none and no parent to climb to.
    uint16_t FindSteppingItem(zinInterviewItem*& item);
    // The current topic stage's engine starts address (taken over) after its next record deletion.
    void SetTopicToLoadAfterMovingRecords(zpError& rError, zinTopicAddress* address) override;
    void OnManagerGone(zinInterviewItemManager* manager) override { RemoveItemManager(manager); }
    // Also the topic stage that runs on the manager forgets its topic, which points into it.
    void OnManagerDestroyed(zinInterviewItemManager* manager) override;
    void ResetInterview(zpError& rError) override { Reset(rError); }
    zinInterviewItem* GetActiveCurrentItem() override { return mActive ? GetStageContext() : nullptr; }
    zinInterviewItem* GetCurrentTopicItem() override { return GetStageContext(); }
    zinInterviewItem* GetItemPendingDeletion() override;
    bool SetItemPendingDeletion(zinInterviewItem* item) override;
    // The current topic stage's engine: its top frame (null without a stage or a frame) and its
    // number of call-topic return targets (0 without a stage).
    zinActivationFrame* GetTopicStageTopFrame();
    uint16_t GetCallTopicReturnCount();
    // Hands the engine the saved statement copy (taken over; deleted when there is no topic stage).
    bool SetTopicStageSavedStatement(zpcAttStatementBase* statement);
    // Every topic stage drops the item's dialogs and forgets it; with passOn the
    // engine running it looks for the topic to continue with.
    void OnItemDeleted(zpError& rError, zinInterviewItem* item, zinInterviewItem* parent, uint32_t passOn) override;
    // A dialog control's topic calls and jumps, taken by the innermost process control's topic stage.
    bool CallTopicFromStage(zpError& rError, zinInterviewItem* target, zinInterviewItem* current) override;
    bool JumpDownFromStage(zpError& rError, zinInterviewItem* item, const zpString* pairs) override;
    bool RequestStageDeletion(zpError& rError, uint8_t code, const zpString& text, const zccFormFieldAddress& field,
                              const zpcFormRecordContext& record) override;

    // ---- forms made on the interview's own ----
    void AddAutoCreatedForm(zpError& rError, const zccFormAddress& address) override;
    bool MarkAutoCreatedForm(zpError& rError, zccForm* form, uint16_t inUse) override;
    void DeleteAutoCreatedForms(zpError& rError);
    uint16_t GetAutoCreatedFormCount() const { return uint16_t(mAutoCreated.size()); }

    // ---- host hooks ----
    bool Terminate(bool value) override;
    uint32_t RunNestedSequence(zpError& rError, zinQASequence* sequence, uint32_t timeLimit) override;
    // The host's callbacks; an empty one is never called. The first four after the terminate
    // callback go to the evaluator of every topic stage that becomes current; that evaluator
    // reads the last three from here when it needs them.
    std::function<void(bool)> terminateCallback;
    zinExpnEvaluator::HasImportSourceHook hasImportSourceCallback;
    zinExpnEvaluator::TextToTextHook getImportAggregatorIdCallback;
    zinExpnEvaluator::TextToNumberHook opIsQuorrelinCallback;
    zinExpnEvaluator::NumberHook hasOffersCallback;
    zinExpnEvaluator::FeatureAllowedHook featureAllowedCallback;
    zinExpnEvaluator::PrepareForIDEHook prepareForIDECallback;
    zinExpnEvaluator::DateTextHook dateTextCallback;
    // Each answers the callback now stored.
    const zinExpnEvaluator::HasImportSourceHook& SetHasImportSourceCallback(zinExpnEvaluator::HasImportSourceHook hook)
    {
        return hasImportSourceCallback = std::move(hook);
    }
    const zinExpnEvaluator::TextToTextHook& SetGetImportAggregatorIdCallback(zinExpnEvaluator::TextToTextHook hook)
    {
        return getImportAggregatorIdCallback = std::move(hook);
    }
    const zinExpnEvaluator::TextToNumberHook& SetOpIsQuorrelinCallback(zinExpnEvaluator::TextToNumberHook hook)
    {
        return opIsQuorrelinCallback = std::move(hook);
    }
    const zinExpnEvaluator::NumberHook& SetHasOffersCallback(zinExpnEvaluator::NumberHook hook)
    {
        return hasOffersCallback = std::move(hook);
    }
    const zinExpnEvaluator::FeatureAllowedHook& GetFeatureAllowedCallback() const override
    {
        return featureAllowedCallback;
    }
    const zinExpnEvaluator::PrepareForIDEHook& GetPrepareForIDECallback() const override
    {
        return prepareForIDECallback;
    }
    const zinExpnEvaluator::DateTextHook& GetDateTextCallback() const override { return dateTextCallback; }

    // ---- state ----
    void Write(zpError& rError, zosStream& stream);
    bool Read(zpError& rError, zosStream& stream);
    void WriteStageStates(zpError& rError, zosStream& stream);
    bool ReadStageStates(zpError& rError, zosStream& stream);
    void Reset(zpError& rError);

private:
    std::unique_ptr<Interview::Dialog> mInterviewDialog;
    void AdoptStage(zinStage& stage);
    void HandOnCallbacks(zinStage* stage);
    void TrimDialogStates();
    uint32_t StepTypeOf(uint32_t kind) const;
    bool SkipFlag();
    zinTopicStage* CurrentTopicStage();
    void RecordTopic(zinStage* stage);
    void DeleteStages();

    zccFormSet* mFormSet;
    uint32_t mContextA;
    uint32_t mContextB;
    std::vector<std::unique_ptr<zinStage>> mStages;
    std::vector<zinInterviewItemManager*> mManagers;
    uint16_t mIndex = 0;
    uint16_t mInherited;
    zinFieldHelpSource* mFieldHelp = nullptr;
    std::vector<std::unique_ptr<zinPCMAutoCreatedFormEntry>> mAutoCreated;
    uint32_t mKind = 0;
    uint32_t mStepType = 0;
    uint16_t mStateKey;
    zinPCMState* mState = nullptr;
    zpString mUserAnswer;
    uint16_t mBackLimitOn = 0;
    uint16_t mBackLimit = 0;
    uint16_t mBackCount = 0;
    uint16_t mMiniReview = 0;
    uint16_t mActive = 1;
    uint32_t mTimeLimit = 0;
    uint32_t mReviewContext = 0;
    std::unique_ptr<zinProcessControl> mNested;
    zpString mNestedAnswer;
    uint32_t mNestedStepType = 0;
    uint16_t mNestedFinished = 0;
    uint16_t mUpgrade = 0;
    std::string mKeyValues;
    std::string mLastTopicID;
};
