// zinEngine: runs the compiled scripts of interview topics.
//
// The script engine plus the interview's statement kinds and a stack of
// activation frames: the bottom frame runs the stage's first topic, calls of
// routines, flows and dialog definitions push routine frames, topic calls
// without leaving the caller push topic frames. Done, JumpUp and JumpDown
// replace the topic of the top frame. When a statement needs the host or the
// user the run stops with result 1 and the next step resumes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/PsudCalc/pcEngine.h"

class zccForm;
class zccFormAddress;
class zccFormFieldAddress;
class zinAttDeleteStatementBase;
class zinAttTopicBody;
class zinInterviewItem;
class zinInterviewItemManager;
class zinPCM;
class zinQASequence;
class zosStream;
class zpcAttCallStatement;
class zpcAttRoutine;
class zpcFormRecordContext;

class zinEngine : public zpcEngine, public zinControlCompositeRunner {
public:
    enum RoutineMode : uint16_t { kRoutine = 0, kControlComposite = 1, kFlow = 2, kDialogDefinition = 3 };
    // Hook states: a topic exit routine runs; a dialog with a post routine is shown; that routine runs.
    enum Hook : uint32_t { kNoHook = 0, kExitRoutine = 1, kPostDialog = 2, kPostRoutine = 3 };
    static constexpr uint8_t kFirstReturnLocal = 12;
    static constexpr uint8_t kReturnValues = 8;
    // The local kind of a topic-reference parameter.
    static constexpr uint16_t kTopicRefLocal = 2048;

    zinEngine();
    ~zinEngine() override;

    zpcExpnEvaluator& GetEvaluator() override { return mEvaluator; }
    // The host's callbacks for the evaluator's built-in functions.
    void SetHasImportSourceCallback(zinExpnEvaluator::HasImportSourceHook hook)
    {
        mEvaluator.SetHasImportSourceHook(std::move(hook));
    }
    void SetGetImportAggregatorIdCallback(zinExpnEvaluator::TextToTextHook hook)
    {
        mEvaluator.SetGetImportAggregatorIdHook(std::move(hook));
    }
    void SetOpIsQuorrelinCallback(zinExpnEvaluator::TextToNumberHook hook)
    {
        mEvaluator.SetOpIsQuorrelinHook(std::move(hook));
    }
    void SetHasOffersCallback(zinExpnEvaluator::NumberHook hook) { mEvaluator.SetHasOffersHook(std::move(hook)); }
    zpError Start(zpError& rError, zpcAttStatementList* statements, zpcActivationFrame* frame) override;
    zpError Stop(zpError& rError) override;
    void GetPosition(uint32_t& statements, uint32_t& dialogs) override;
    int ExecuteStatement(zpError& rError, zpcAttStatementBase& statement) override;
    zpcAttStatementBase* CreateStatement(uint8_t kind) override;
    void OnStatement(zpError& rError, uint8_t& kind, int& result, uint16_t& proceed) override;
    std::string GetStatementKindName() override;
    std::string GetStatementName() { return GetStatementKindName(); }
    virtual void Clear(bool resetCallTopics);
    virtual uint16_t GetFrameCount() const { return uint16_t(mFrames.size()); }
    // Null past the end.
    virtual zinActivationFrame* GetFrame(uint16_t index) const
    {
        return index < mFrames.size() ? mFrames[index].get() : nullptr;
    }

    // ---- set-up ----
    void SetPCM(zinPCM* pcm)
    {
        mPCM = pcm;
        mDialog.SetOwner(pcm);
        mEvaluator.SetProcessControl(pcm);
    }
    zinDialogInfo& GetDialogInfo() { return mDialog; }
    zinPCM* GetPCM() const { return mPCM; }
    void SetItemManager(zinInterviewItemManager* manager);
    zinInterviewItemManager* GetItemManager() const { return mManager; }
    void SetContextA(uint32_t value) { mContextA = value; }
    uint32_t GetContextA() const { return mContextA; }
    // The host's second context value; the review's diagnostics engine gets it too.
    void SetContextB(uint32_t value) { mContextB = value; }
    uint32_t GetContextB() const { return mContextB; }
    uint16_t SetPersistedFlag(uint16_t flag) { return mPersisted = flag; }
    uint16_t GetPersistedFlag() const { return mPersisted; }
    zinCallTopicInfo& GetCallTopicInfo() { return mCallTopics; }
    void SetCallTopicInfo(const zinCallTopicInfo& other)
    {
        mCallTopics.Clear();
        mCallTopics.PushAll(other);
    }
    uint32_t GetHookState() const { return mHook; }
    uint16_t IsMovingUp() const { return mMovingUp; }
    uint16_t IsMovingDown() const { return mMovingDown; }
    void SetCurrentStatementKind(uint8_t kind) { mCurrentKind = kind; }

    // ---- frames ----
    zinActivationFrame* TopFrame() const { return mFrames.empty() ? nullptr : mFrames.back().get(); }
    void PushFrame(zinActivationFrame* frame);
    // The caller owns the frame.
    zinActivationFrame* PopFrame();
    zinInterviewItem* CurrentTopicItem() const;

    // ---- topics ----
    // Starts the stage's first topic (or one called) in a frame of its own on top.
    void CallTopicItem(zpError& rError, zinInterviewItem* item, bool withScope);
    // Replaces the running topic by item.
    void StartTopicItem(zpError& rError, zinInterviewItem* item);
    void ReleaseTopicBody(zpError& rError);
    // Hands the topic index back what no frame runs: the routine blocks of kinds no frame
    // is in, and the topic body once no frame is left.
    void ReleaseTopicIndexCaches();
    // After gone was deleted: starts the topic to continue with by the saved statement's rule.
    bool FindTopicAfterReturn(zpError& rError, zinInterviewItem* gone, zinInterviewItem* under);
    // Takes ownership; the copy of the statement being carried out.
    void SetSavedStatement(zpcAttStatementBase* statement) { mSaved.reset(statement); }
    const zpcAttStatementBase* GetSavedStatement() const { return mSaved.get(); }
    void SetTopFrameLocal19(zpError& rError, const zpcGenericValue& value);
    // Makes frame the current one; the form of its topic is marked in use among the forms the
    // interview made on its own first, and a failure there leaves the current frame as it was.
    zpError ActivateFrame(zinActivationFrame* frame);
    // Takes address over (null drops the one held): the next record deletion starts that topic.
    void SetTopicToLoad(zinTopicAddress* address) { mTopicToLoad.reset(address); }
    // A record's item that went while the interview stood in it (not owned): the manager deletes
    // it once a topic outside it loads, or on Clear; a new record of the same item cancels it.
    zinInterviewItem* GetItemPendingDeletion() const { return mItemPendingDeletion; }
    void SetItemPendingDeletion(zinInterviewItem* item) { mItemPendingDeletion = item; }
    const zinTopicAddress* GetTopicToLoad() const { return mTopicToLoad.get(); }

    // ---- frame values ----
    void SetAnswerVariable(zpString answer);
    void SetStatusVariables(zpString status, zpString detail);
    void GetFrameLocal11(zpError& rError, zpcGenericValue& value, uint16_t& type) const;
    // Up to eight values of locals 12..19 of the top frame (6 without a frame).
    std::vector<zpcGenericValue> GetReturnValues(zpError& rError) const;
    void SetReturnValues(zpError& rError, const std::vector<zpcGenericValue>& values);

    // ---- state ----
    void WriteState(zpError& rError, zosStream& stream) const;
    bool ReadState(zpError& rError, zccFormSet* formSet, zosStream& stream);
    // The top frame's position with the cursor filled in; false when no statement is current.
    bool GetCurrentIP(zinRoutineIP& ip) const;
    // Start of the statement the cursor has just passed.
    uint32_t GetStatementPosition(zpError& rError);
    void SaveCurrentPosition(zpError& rError);
    // Inside a dialog definition: every frame from the bottom as name(position), joined by ":"; else empty.
    void GetDialogDefinitionStackText(zpError& rError, std::string& text);
    // Reads the dialog statement at the top frame's dialog position again, rebuilding the dialog when asked;
    // keepKind makes it the current statement, the cursor just after it. True when a dialog was read.
    bool RebuildFromPosition(zpError& rError, bool reloadTopic, bool keepKind, bool rebuildDialog);
    // Runs on the top frame again; with rebuild, reads its dialog statement again as the
    // current one (rebuilding the dialog when asked).
    void ResumeTopFrame(zpError& rError, bool rebuild, bool rebuildDialog);
    // Runs sequence (taken over) in a nested process control of this engine's one, from where the run
    // stands. A dialog shown suspends this run (suspended 1; result 1 while the nested run is out, 0
    // when that step already ended it); any other step resumes the top frame here (result 0).
    int RunQASequenceNested(zpError& rError, zinQASequence* sequence, uint16_t& suspended);

    // ---- the host's import after an import statement stopped the run ----
    // The statement's source and target names, its code, its value as text (empty
    // without one) and its option; true when it names targets.
    bool GetImportParameters(zpError& rError, std::vector<std::string>& sources, std::vector<std::string>& targets,
                             uint8_t& code, std::string& text, uint16_t& option);

    // Import-to-target after its statement stopped the run: the target's form address (when it has
    // one) and index (a table target's row), its name (the statement's
    // own expression) and the six extra values as text; false when the statement names no form target.
    bool GetImportToTargetParameters(zpError& rError, zccFormAddress& target, uint16_t& index, std::string& name,
                                     std::vector<std::string>& extras, uint8_t& code, uint16_t& option);

    // ---- deletions asked about ----
    // The user's answer. A dialog control's record asked about is deleted now (when confirmed) and
    // true is returned; a statement's confirmed deletion runs at the next step (false).
    bool ApplyDeletionConfirmation(zpError& rError, bool confirmed);
    // A confirmed deletion: the statement that asked runs again from its start, now deleting; kind
    // is its kind. The run's result (0 to go on); nothing confirmed: 0, nothing run.
    int ReexecuteConfirmedStatement(zpError& rError, uint8_t& kind);
    // Ends a deletion episode: no position, nothing asked, nothing confirmed.
    void ClearDeletionState();
    uint16_t GetDeletionConfirmed() const { return mDeletionConfirmed; }
    // A dialog control's deletion (59 a table row, 60 a form) of record: the user is asked first and,
    // yes or no, the dialog statement runs again afterwards, so the dialog shows what is left. False,
    // asking nothing, without a dialog to come back to.
    bool RequestDeletion(zpError& rError, uint8_t code, const zpString& text, const zccFormFieldAddress& field,
                         const zpcFormRecordContext& record);
    // Form titles one a line, children indented; ". . ." once 256 characters would be reached.
    static std::string FormatConfirmationFormList(zpError& rError, const std::vector<zccForm*>& forms);
    // Row names joined with ", "; "..." once 256 characters would be reached.
    static std::string FormatConfirmationRowList(const std::vector<std::string>& names);

    // ---- calls ----
    int CallRoutine(zpError& rError, zpcAttCallStatement& call, uint16_t mode);
    bool FindRoutine(zpError& rError, const char* name, uint16_t mode, zpcAttRoutine& routine);
    int EndRoutine(zpError& rError);
    // A control-composite call (call kind 5) from a dialog: the composite's controls are built into
    // parent with the call's arguments as the locals they read; the frame goes again afterwards.
    void RunControlCompositeRoutine(zpError& rError, const zpcAttCallStatement& call, zinControlCollectionBase* parent);
    void RunControlComposite(zpError& rError, const zpcAttCallStatement& call, zinDialogInfo& dialog,
                             zinControlCollectionBase* parent) override;

protected:
    // Handlers of the statement kinds.
    int ShowDialog(zpError& rError, zpcAttStatementBase& statement);
    int Done(zpError& rError, uint8_t filter);
    int JumpUp(zpError& rError, zpcAttStatementBase& statement);
    int JumpDown(zpError& rError, zpcAttStatementBase& statement);
    int CallTopic(zpError& rError, zpcAttStatementBase& statement);
    int SetSkipStates(zpError& rError, zpcAttStatementBase& statement, bool skip);
    int SetTopicRef(zpError& rError, zpcAttStatementBase& statement);
    int OpenForm(zpError& rError, zpcAttStatementBase& statement);
    int SetKeyValuePairs(zpError& rError, zpcAttStatementBase& statement);
    int UpgradeProduct(zpError& rError, zpcAttStatementBase& statement);
    int TerminateIDE(zpError& rError, zpcAttStatementBase& statement);
    int ExecuteCall(zpError& rError, zpcAttCallStatement& call);
    // Call kind 1: the diagnostic the call names (its first name the group, its second the
    // diagnostic) runs; its findings are reviewed in a nested run, which suspends this one.
    int RunReview(zpError& rError, zpcAttCallStatement& call);
    int DeleteForm(zpError& rError, zpcAttStatementBase& statement);
    int DeleteRecord(zpError& rError, zpcAttStatementBase& statement);
    int DeleteTopicData(zpError& rError, zpcAttStatementBase& statement);
    int DeleteEmptyForms(zpError& rError, zpcAttStatementBase& statement);
    int DeleteEmptyRecords(zpError& rError, zpcAttStatementBase& statement);
    int OpenRecord(zpError& rError, zpcAttStatementBase& statement);
    // Asks the process control; the statement waits at the confirmation position.
    int ShowConfirmation(zpError& rError, const std::string& text, uint8_t kind, const zccFormFieldAddress* field,
                         uint32_t position);
    // Continue with a topic left, else finished.
    // Makes the statement a deletion carries (what to do should it take the running topic away) the
    // saved statement, or drops the one held when it carries none; false with error 3 when it cannot be made.
    bool SaveStatementCopy(zpError& rError, const zinAttDeleteStatementBase& statement);
    int AfterDeletion(zpError& rError);
    // A Done made on the spot (the current kind becomes 56).
    int RunDone(zpError& rError);

private:
    void DeletePendingItem(zpError& rError);
    void DeleteControlRecord(zpError& rError, const zpcFormRecordContext& record, uint8_t code);
    zinExpnEvaluator& BindEvaluator();
    zinInterviewItem* FindItem(zpError& rError, const zinAttTopicAddress& address);
    // Through the manager of the address's kind when it names one, else the current manager.
    zinInterviewItem* FindItemAt(zpError& rError, const zinTopicAddress& address);
    zinInterviewItem* FindNextTopicInTree(zinInterviewItem* item, uint8_t filter) const;
    bool InScope(zpError& rError, zinInterviewItem* item) const;
    // The first interview item, depth first, of the outline of the latest topic stage's manager
    // (of the manager's own tree without an outline).
    zinInterviewItem* FirstItemToStart() const;
    // A by-reference parameter of routine gets a reference to the caller's
    // local when its argument names one; without routine every argument is a value.
    void EvaluateArguments(zpError& rError, zpcAttCallStatement& call, zpcParamList& arguments,
                           const zpcAttRoutine* routine = nullptr);
    // Each topic-reference parameter of routine gets a copy of the caller's reference its argument
    // numbers (1124 when the argument numbers none).
    void BindTopicRefArguments(zpError& rError, const zpcAttRoutine& routine, const zinActivationFrame* caller,
                               zinActivationFrame& frame);
    // The composite's own statements on frame, before its controls are built; the running routine's
    // place is kept aside meanwhile.
    void RunCompositeStatements(zpError& rError, const zpcAttRoutine& routine, zpcActivationFrame* frame);
    zinActivationFrame* CreateRoutineFrame(zpError& rError, const zpcAttRoutine& routine,
                                           const zpcParamList& arguments, uint16_t mode, const zpString& name);
    void TopicArguments(zpError& rError, zinInterviewItem& item, const zpcAttRoutine& routine,
                        std::unique_ptr<zccCopyPath>& path, zpcParamList& arguments);
    zinActivationFrame* CreateTopicFrame(zpError& rError, zinInterviewItem* item, bool withScope,
                                         zpcAttRoutine& routine);
    zpcAttStatementList* LoadTopicBody(zpError& rError, zinInterviewItem* item);
    zpcAttStatementList* LoadFrameStatements(zpError& rError, const zinRoutineIP& ip);
    // The statements of a routine (mode 0), flow (2) or dialog definition (3); 1101 when it is
    // missing or for another mode.
    zpcAttStatementList* LoadRoutineStatements(zpError& rError, const char* name, uint16_t mode);
    void PushRoutineFrame(zpError& rError, const zpString& name, const zpcParamList& arguments);
    int RunRoutineWithCallerLocals(zpError& rError, const zpString& name);
    void CopyLocalsBack();
    // Lets the topic index unload the routines of ip's kind once no frame runs one.
    void ReleaseRoutineBlock(zpError& rError, const zinRoutineIP& ip);
    void ReleaseRoutineBlock(zpError& rError, uint16_t mode);
    // The process control's manager of that interview kind becomes current (none: unchanged).
    void SetItemManagerByKind(uint32_t kind);
    void Evaluate(zpError& rError, const zpcAttValue& value, zpcGenericValue& out);
    // Evaluates a value statement's value into out; false when the statement holds none.
    bool EvaluateStatementValue(zpError& rError, zpcAttStatementBase& base, zpcGenericValue& out);

    zinPCM* mPCM = nullptr;
    zinInterviewItemManager* mManager = nullptr;
    uint32_t mContextA = 0;
    uint32_t mContextB = 0;
    zinExpnEvaluator mEvaluator;
    uint16_t mPersisted = 0;
    std::vector<std::unique_ptr<zinActivationFrame>> mFrames;
    zinDialogInfo mDialog;
    std::unique_ptr<zinAttTopicBody> mBody;
    // The bytes the saved statement reads: a copy, as the topic body may go while it is held.
    std::vector<uint8_t> mSavedBytes;
    std::unique_ptr<zpcAttStatementBase> mSaved;
    std::unique_ptr<zinTopicAddress> mTopicToLoad;
    zinInterviewItem* mItemPendingDeletion = nullptr;
    uint32_t mConfirmPosition = 0;
    // A question is out; the position alone cannot say so (the first statement is at 0).
    uint16_t mConfirmPending = 0;
    uint16_t mDeletionConfirmed = 0;
    // The record a dialog control asked to delete while the question is out, and its code.
    std::unique_ptr<zpcFormRecordContext> mControlDeletion;
    uint8_t mControlDeletionCode = 0;
    zinCallTopicInfo mCallTopics;
    uint32_t mHook = kNoHook;
    uint16_t mMovingUp = 0;
    uint16_t mMovingDown = 0;
};
