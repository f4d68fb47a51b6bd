// zinQASequence: the stages a process control is handed to run, in order,
// built in code: a deletion confirmation, or the review of diagnostics where
// each finding explains itself in a starter stage and, when a topic fixes it,
// runs that topic next.
//
// It only assembles them: the process control takes the stages over and
// deletes the sequence.
#pragma once

#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inStage.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormFieldAddress;
class zccFormSet;
class zdgActionBase;
class zdgDiagnosticAction;
class zdgFormFieldAction;
class zhbTextBlock;
class zinInterviewItem;
class zinInterviewItemManager;
class zinStarterStage;

class zinQASequence : public zpBase {
public:
    zinQASequence() = default;
    explicit zinQASequence(zccFormSet* formSet) : mFormSet(formSet) {}
    // An empty sequence for formSet; a pending error leaves it without one.
    zinQASequence(zpError& rError, zccFormSet* formSet) : mFormSet(rError.IsOK() ? formSet : nullptr) {}
    zinQASequence(const zinQASequence&) = delete;
    zinQASequence& operator=(const zinQASequence&) = delete;

    // Takes stage over (null is ignored).
    void AddStage(zinStage* stage)
    {
        if (stage)
            mStages.emplace_back(stage);
    }
    uint16_t GetStageCount() const { return uint16_t(mStages.size()); }
    zinStage* GetStage(uint16_t index) const { return index < mStages.size() ? mStages[index].get() : nullptr; }
    // The stages built so far, for the process control to take.
    std::vector<std::unique_ptr<zinStage>>& GetStages() { return mStages; }
    // Hands every stage over; the sequence is empty afterwards.
    std::vector<std::unique_ptr<zinStage>> TakeStages() { return std::move(mStages); }

    void SetReviewMode() { mReviewMode = 1; }
    uint16_t GetReviewMode() const { return mReviewMode; }

    // Its explanation (when it has one) and its fix topic (when it names one).
    void AddDiagnosticAction(zpError& rError, const zdgDiagnosticAction& item);
    void AddFormFieldAction(zpError& rError, const zdgFormFieldAction& item);
    // Runs the item's topic (within the topic itself only when it says so).
    void AddTopicStage(zpError& rError, const zinInterviewItem& item);
    // Asks whether what list names may go; kind is the delete statement's (59 rows, 60 forms, 62 topics).
    void AddDeleteConfirmation(zpError& rError, const zpString& list, uint8_t kind, const zccFormFieldAddress* field);
    // The explanation stage of an item (caller owns it); buttons 0 none, 1 fix or skip, 2 tell me more.
    zinStarterStage* CreateItemStage(zpError& rError, const zdgActionBase& item, uint16_t noFieldControls,
                                     uint16_t buttons);
    // The controls that let the user answer for one field.
    void AddFieldControls(zpError& rError, const zccFormFieldAddress& field, zinStarterStage& stage);
    // The field a stage may edit (caller owns it), or null.
    zccFormFieldAddress* EditableFieldAddress(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index);
    // The field a finding's stage points at (caller owns it): a form flagged
    // as standing for the whole set points at the set's main form instead.
    zccFormFieldAddress* ItemFieldAddress(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index);

private:
    zccFormSet* mFormSet = nullptr;
    std::vector<std::unique_ptr<zinStage>> mStages;
    uint16_t mReviewMode = 0;
};

// A copy of block whose runs read as a form-field finding's (styles 1, 19, 3
// and 0 or 11 become 12, 13, 14 and 11); null and 3 when it cannot be made.
zhbTextBlock* zinRestyleTextBlock(zpError& rError, const zhbTextBlock& block);
