// zinTopicStage: the stage that runs one topic of an interview through its own engine.
//
// Entering the stage restarts the topic from its address; steps run the
// engine; every dialog shown is recorded as a snapshot of the engine so that
// going back restores the exact position.
#pragma once

#include <memory>

#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inStage.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
// The engine's owned statement and topic body need their full types here.
#include "Src/Low/AT/Intrview/inAtStmt.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"

class zinInterviewItemManager;

class zinTopicStage : public zinStage {
public:
    static constexpr uint16_t kClassID = 1402;

    // Takes address over.
    zinTopicStage(zpError& rError, zccFormSet* formSet, zinTopicAddress* address, uint16_t scope);
    // Empty, to be read back.
    zinTopicStage();
    ~zinTopicStage() override;
    uint16_t GetClassID() const override { return kClassID; }

    bool ResetDialogStateIndex(zpError& rError) override;
    void SetPCM(zinPCM* pcm) override;
    void SetContextA(uint32_t value) override;
    void SetContextB(uint32_t value) override;
    uint32_t Step(zpError& rError, zpString answer, uint8_t& status) override;
    zinDialogInfo* CurrentDialog() override { return &mEngine.GetDialogInfo(); }
    bool SkipNextStage() override { return false; }
    bool RebuildCurrentDialog(zpError& rError, bool keepKind) override;
    zpError GetIPString(zpString& text) override;
    zccValue* GetLocal(zpError& rError, uint16_t number, uint16_t& type, uint16_t index) override;
    void SetLocal(zpError& rError, uint16_t number, const zpcGenericValue& value, uint16_t index) override;
    zinTopicAddress* GetTopicRefVar(zpError& rError, uint16_t number, uint16_t index) override;
    void SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index) override;
    zinInterviewItem* GetCurrentItem() override { return mEngine.CurrentTopicItem(); }
    bool Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override;
    void Write(zpError& rError, zosStream& stream) override;
    void WriteBackStates(zpError& rError, zosStream& stream) override;
    zinDialogState* CreateDialogState(zpError& rError, bool fromCurrentDialog) override;
    bool MatchesCurrentDialog(const zinDialogState* state) override;
    bool IsSameDialog(const zinDialogState* earlier, const zinDialogState* later) override;
    void RestoreDialogState(zpError& rError, zinDialogState* state) override;

    zinEngine& GetEngine() { return mEngine; }
    zccFormSet* GetFormSet() const { return mFormSet; }
    const zinTopicAddress* GetTopicAddress() const { return mAddress.get(); }
    uint16_t GetScope() const { return mScope; }
    zinInterviewItemManager* GetItemManager() const { return mEngine.GetItemManager(); }
    void SetStatus(uint8_t status) { mStatus = status; }
    zinInterviewItem* FindTopicItem(zpError& rError);
    // The user's answer to a deletion question; true when a deletion was pending.
    bool ConfirmDeletion(zpError& rError, bool yes);
    void ReleaseTopicIndexCaches() { mEngine.ReleaseTopicIndexCaches(); }
    // Goes on with the top frame from where it was left for a nested run; with rebuild its last
    // dialog is current again (built again with rebuildDialog) and the status becomes its kind; without
    // it the status stays the kind the stage stopped at.
    void RestorePreviousTopic(zpError& rError, bool rebuild, bool rebuildDialog);
    // Takes over the other stage's form set, scope and topic and starts that topic.
    void SwitchTo(zpError& rError, const zinTopicStage& other);
    // The chain of calling topics above item (ancestors with a base value), outermost pair first,
    // each (callee, caller); 1 when item is reached through called topics.
    uint16_t BuildTopicCallChain(zpError& rError, zinInterviewItem* item, zinCallTopicInfo& chain);
    // A control calls item: the engine is cleared (its call record too with clear) and starts item
    // in a frame of its own; a non-zero entry kind decides the entry direction.
    void CallTopic(zpError& rError, zinInterviewItem* item, uint8_t entryKind, bool clear);
    // The same; the engine's return values survive the restart.
    void CallTopicKeepingReturnValues(zpError& rError, zinInterviewItem* item, uint8_t entryKind, bool clear);
    // A call-topic button: the stage's topic becomes item, called from caller. Errors stay here.
    void CallTopicFromButton(zouOutlineItem* caller, zinInterviewItem* item);
    void RemoveDialogStatesOfItem(zpError& rError, const zinInterviewItem* item);
    void RemoveUnreachableDialogStates();
    // The engine forgets item (it was deleted).
    void ForgetItem(const zinInterviewItem* item);

private:
    zinInterviewItemManager* ManagerForStates() const;
    // Starts item through its calling chain, else afresh in a cleared engine.
    void StartThroughChain(zpError& rError, zinInterviewItem* item);
    // The running topic becomes item (it is started when none runs).
    void ReplaceTopic(zpError& rError, zinInterviewItem* item);

    zccFormSet* mFormSet = nullptr;
    std::unique_ptr<zinTopicAddress> mAddress;
    uint16_t mScope = 0;
    zinEngine mEngine;
};
