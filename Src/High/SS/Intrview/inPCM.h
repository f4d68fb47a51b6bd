// What the form engine drives of the interview engine: the history limit and the topic-tree cache.
//
// The interview's process control forgets its oldest steps beyond the history
// limit. The topic-tree cache is built over the template list at start-up and
// after a template reload, and cleared at shut-down (fpTopicTreeCache).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zdgActionBase;
class zccFormAddress;
class zccFormFieldAddress;
class zpcFormRecordContext;
class zccValue;
class zpcGenericValue;
class zinDialogInfo;
class zctFormSetList;
class zinInterviewItem;
class zinTopicAddress;
class zinInterviewItemManager;
class zinQASequence;
class zpString;
class zhbFAQList;
class zccFormSet;
class zctForm;

// The host's callbacks the interview evaluator reads from the process control when it needs them.
using zinFeatureAllowedHook = std::function<uint16_t(const std::string&)>;
using zinPrepareForIDEHook = std::function<uint16_t()>;
using zinDateTextHook = std::function<void(zccFormSet*, zctForm*&, uint32_t mode, zpString& out)>;

// Where the help questions of form fields come from (the host's help).
class zinFieldHelpSource {
public:
    virtual ~zinFieldHelpSource() = default;
    // A new list the caller owns, or null: the questions of the fields named by the parallel id lists.
    virtual zhbFAQList* GetFieldQuestions(zpError& rError, const std::vector<zctFormID>& formIDs,
                                          const std::vector<zctFormID>& fieldIDs) = 0;
};

namespace Interview {
class Dialog;
}

// The process control as its topic engine sees it: the managers by kind, the
// host's key/value text, the upgrade code, the terminate request and the
// forms the interview made on its own. The stepping process control fills these in.
class zinPCM {
public:
    zinPCM() = default;
    virtual ~zinPCM() = default;
    zinPCM(const zinPCM&) = delete;
    zinPCM& operator=(const zinPCM&) = delete;

    // Null when no manager runs the interview kind.
    virtual zinInterviewItemManager* FindItemManager(uint32_t kind) = 0;
    // Empty without a host callback.
    virtual const zinFeatureAllowedHook& GetFeatureAllowedCallback() const;
    virtual const zinPrepareForIDEHook& GetPrepareForIDECallback() const;
    virtual const zinDateTextHook& GetDateTextCallback() const;
    virtual void SetKeyValueText(const zpString& text) = 0;
    virtual void SetUpgradeCode(uint16_t code) = 0;
    // False when the host gave no terminate callback.
    virtual bool Terminate(bool value) = 0;
    // True when an entry for the form was found.
    virtual bool MarkAutoCreatedForm(zpError& rError, zccForm* form, uint16_t inUse) = 0;
    // A form a dialog control created on its own, by address; the stepping process control keeps the list.
    virtual void AddAutoCreatedForm(zpError& rError, const zccFormAddress& address)
    {
        (void)rError;
        (void)address;
    }
    // Runs sequence (taken over) in a new nested process control that takes this one's item managers
    // and its first step. A dialog leaves it running as the nested run (ended at once, its answer
    // taken, when that step finished it); after any other step it is gone and the managers are back.
    // The step type taken (0 when nothing ran); without a stepping process control nothing runs.
    virtual uint32_t RunNestedSequence(zpError& rError, zinQASequence* sequence, uint32_t timeLimit);
    // A local of the interview by number: a copy of element index (caller owns it) and its type; null without one.
    virtual zccValue* GetLocal(zpError& rError, uint16_t number, uint16_t& type, uint16_t index)
    {
        (void)rError;
        (void)number;
        (void)index;
        type = 0;
        return nullptr;
    }
    virtual void SetLocal(zpError& rError, uint16_t number, const zpcGenericValue& value, uint16_t index)
    {
        (void)rError;
        (void)number;
        (void)value;
        (void)index;
    }
    // The topic reference a local holds (not a copy), null without one; the set takes reference over.
    virtual zinTopicAddress* GetTopicRefVar(zpError& rError, uint16_t number, uint16_t index)
    {
        (void)rError;
        (void)number;
        (void)index;
        return nullptr;
    }
    virtual void SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index);
    // The user's answer to the dialog shown (a pushed button's).
    virtual void SetUserAnswer(zpError& rError, const zpString& answer)
    {
        (void)rError;
        (void)answer;
    }
    // The dialog description being built (null outside a dialog).
    virtual zinDialogInfo* CurrentDialog() { return nullptr; }
    // The Interview dialog of the current dialog, kept until the next call or step; null outside a dialog.
    virtual Interview::Dialog* GetInterviewDialog(zpError& rError)
    {
        (void)rError;
        return nullptr;
    }
    // The manager's name and the current dialog's tag; empty without one.
    virtual void GetDialogIdentifier(zpError& rError, zpString& text)
    {
        (void)rError;
        (void)text;
    }
    // The interview's status texts by number (1: the status message).
    virtual void SetStatusVars(zpError& rError, uint16_t which, const zpString& text)
    {
        (void)rError;
        (void)which;
        (void)text;
    }
    // Set when the interview may make the form a dialog starts on.
    virtual uint16_t GetFormCreationFlag() const { return 0; }
    virtual zinFieldHelpSource* GetFieldHelpSource() const { return nullptr; }
    // The item manager of the innermost topic stage (null outside one).
    virtual zinInterviewItemManager* GetTopicStageItemManager() { return nullptr; }
    // The item manager of the last topic stage at or before the current one (null without one).
    virtual zinInterviewItemManager* GetLatestTopicStageItemManager() const { return nullptr; }
    // The interview item the current stage stands at (null without one).
    virtual zinInterviewItem* GetStageContext() { return nullptr; }
    // On a topic stage: the stage calls target from current and the process control takes its
    // members from the stage. False, doing nothing, on any other stage.
    virtual bool CallTopicFromStage(zpError& rError, zinInterviewItem* target, zinInterviewItem* current)
    {
        (void)rError;
        (void)target;
        (void)current;
        return false;
    }
    // On a topic stage: its engine deletes the record (code 59, a table row) or the form (60), asking
    // first as the statement would. False, doing nothing, on any other stage.
    virtual bool RequestStageDeletion(zpError& rError, uint8_t code, const zpString& text,
                                      const zccFormFieldAddress& field, const zpcFormRecordContext& record)
    {
        (void)rError;
        (void)code;
        (void)text;
        (void)field;
        (void)record;
        return false;
    }
    // On a topic stage: the stage jumps down into item and the process control takes its members from
    // the stage. With pairs (a custom delete) the engine's innermost frame gets them as its key/value
    // local first and the interview advances at once. False, doing nothing, on any other stage.
    virtual bool JumpDownFromStage(zpError& rError, zinInterviewItem* item, const zpString* pairs)
    {
        (void)rError;
        (void)item;
        (void)pairs;
        return false;
    }

    // Reviews findings in a nested run; markRunning marks it as the MiniReview. Nothing runs without findings.
    virtual zpError StartMiniReview(const std::vector<const zdgActionBase*>& findings, bool markRunning = true)
    {
        (void)findings;
        (void)markRunning;
        return zpError(0);
    }

    // Whether a nested run (a question, a review) now takes the steps.
    virtual bool HasNestedRun() const { return false; }

    // The host's value for reviews run inside the interview (the dialog builder reads it as well).
    virtual uint32_t GetReviewContext() const { return 0; }

    // 1 normally; 0 while the interview deletes on its own, so that the items of what it deletes
    // go at once instead of waiting for the engine to leave them.
    virtual void SetActive(uint16_t flag) { (void)flag; }
    virtual uint16_t GetActive() const { return 1; }

    // Values below 3 become 3; returns the previous limit.
    static uint16_t SetHistoryLimit(uint16_t limit) noexcept;
    static uint16_t GetHistoryLimit() noexcept;
};

void zinTopicTreeCacheBuild(zpError& rError, zctFormSetList* templates);
void zinTopicTreeCacheClear() noexcept;
// The list the cache was last built over (null when cleared or never built).
zctFormSetList* zinTopicTreeCacheList() noexcept;
// How many times the cache was built in this process.
uint32_t zinTopicTreeCacheGeneration() noexcept;
