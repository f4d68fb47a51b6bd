// The diagnostics outline items: findings, categories and reviews.
//
// Every item is an outline item with the review it belongs to (index 65535
// and kind 0 outside a review). An action is one finding: a severity (0
// information, 1 error, 2 an error that fails a filing-check review), the
// form and field it is about, its help text and help reference. A review
// holds categories and actions; the engine files each action of a review run
// into it, and a review remembers the marked actions of its last run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;
class zhbFAQList;
class zhbTextBlock;
// The help reference of a finding: owned, deleted with it; its class belongs to the help.
using zdgHelpReference = zpBase;

inline constexpr uint32_t kdgNoForm = 65535;
inline constexpr uint16_t kdgNoReview = 65535;

class zdgDiagnosticItem : public zouOutlineItem {
public:
    static constexpr uint16_t kClassID = 2600;
    zdgDiagnosticItem(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind);
    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zouOutlineItem::IsKindOf(classId); }
    // 0 for the same title, review index and kind; -1 otherwise.
    int Compare(const zpBase& other) const override;
    uint16_t GetReviewIndex() const { return mReviewIndex; }
    uint32_t GetReviewKind() const { return mReviewKind; }

private:
    uint16_t mReviewIndex;
    uint32_t mReviewKind;
};

class zdgActionBase : public zdgDiagnosticItem {
public:
    static constexpr uint16_t kClassID = 2601;
    // Takes the help text and the help reference.
    zdgActionBase(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, uint32_t severity, zccFormSet* formSet,
                  uint32_t formNumber, uint16_t fieldNumber, uint16_t fieldIndex, uint16_t hasField,
                  uint16_t promotion, uint16_t codeWord, uint16_t secondFlag, zhbTextBlock* helpText,
                  zdgHelpReference* helpReference);
    ~zdgActionBase() override;
    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zdgDiagnosticItem::IsKindOf(classId); }
    // -1 unless severity, form, field, index, the flags and the review flag match; then the item's.
    int Compare(const zpBase& other) const override;
    bool IsSame(const zdgActionBase& other) const { return Compare(other) == 0; }
    virtual zdgActionBase* Clone(zpError& rError) const = 0;
    virtual void SetSeverity(zpError& rError, uint32_t severity);

    bool HasForm() const { return mFormNumber != kdgNoForm; }
    zccForm* GetForm() const;
    bool FormExists() const { return GetForm() != nullptr; }
    // An action that names a form which is gone; one without a form is never stale.
    bool FormIsGone() const { return HasForm() && !FormExists(); }
    zccFormSet* GetFormSet() const { return mFormSet; }
    uint32_t GetSeverity() const { return mSeverity; }
    uint32_t GetFormNumber() const { return mFormNumber; }
    uint16_t GetFieldNumber() const { return mFieldNumber; }
    uint16_t GetFieldIndex() const { return mFieldIndex; }
    uint16_t HasField() const { return mHasField; }
    uint16_t IsPromoted() const { return mPromotion; }
    uint16_t GetCodeWords(uint16_t& secondFlag) const
    {
        secondFlag = mSecondFlag;
        return mCodeWord;
    }
    uint16_t IsMarked() const { return mMarked; }
    void SetMarked(uint16_t marked) { mMarked = marked; }
    uint16_t GetReviewFlag() const { return mReviewFlag; }
    void SetReviewFlag(uint16_t flag) { mReviewFlag = flag; }
    zhbTextBlock* GetHelpText() const { return mHelpText.get(); }
    zdgHelpReference* GetHelpReference() const { return mHelpReference.get(); }

    // What the finding's stage shows beside its text: a picture (0: none),
    // placed before the text when placement is set, and the finding's FAQs.
    void SetPicture(uint16_t id, uint16_t placement)
    {
        mPictureID = id;
        mPicturePlacement = placement;
    }
    uint16_t GetPictureID() const { return mPictureID; }
    uint16_t GetPicturePlacement() const { return mPicturePlacement; }
    // Takes list over (null: none).
    void SetFAQList(zhbFAQList* list);
    // The list set, else the help reference when it is a FAQ list.
    zhbFAQList* GetFAQList() const;

protected:
    // A copy of the help reference (null without one; 3 when it cannot be copied).
    zdgHelpReference* CloneHelpReference(zpError& rError) const;
    // The picture and a copy of the FAQ list into copy (3 when the list cannot be copied).
    void CopyShownPartsTo(zpError& rError, zdgActionBase& copy) const;

private:
    zccFormSet* mFormSet;
    uint32_t mSeverity;
    uint32_t mFormNumber;
    uint16_t mFieldNumber;
    uint16_t mFieldIndex;
    uint16_t mHasField;
    uint16_t mPromotion;
    uint16_t mCodeWord;
    uint16_t mSecondFlag;
    std::unique_ptr<zhbTextBlock> mHelpText;
    std::unique_ptr<zdgHelpReference> mHelpReference;
    uint16_t mMarked = 0;
    uint16_t mReviewFlag = 0;
    uint16_t mPictureID = 0;
    uint16_t mPicturePlacement = 0;
    std::unique_ptr<zhbFAQList> mFAQList;
};

class zdgCategory : public zdgDiagnosticItem {
public:
    static constexpr uint16_t kClassID = 2604;
    zdgCategory(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, const zpString& title, uint16_t number);
    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zdgDiagnosticItem::IsKindOf(classId); }
    int Compare(const zpBase& other) const override;
    uint16_t GetNumber() const { return mNumber; }

private:
    uint16_t mNumber;
};

class zCalcErrorList;
class zdgDiagnosticCacheManager;
class zdgEngine;
class zhhInformation;

// One review: its data from the review list, and the outline its review
// routine builds in the review's own engine.
class zdgReviewItem : public zdgDiagnosticItem {
public:
    static constexpr uint16_t kClassID = 2605;
    // A review without its engine (for an engine a caller runs itself).
    zdgReviewItem(zpError& rError, zccFormSet* formSet, uint16_t reviewIndex, const zpString& title,
                  uint32_t filingCheckLevel, uint32_t reviewKind, uint16_t reviewFlag);
    // A review that runs its routine in an engine of its own.
    zdgReviewItem(zpError& rError, zccFormSet* formSet, zdgDiagnosticCacheManager* cache, uint16_t numberWord,
                  uint16_t reviewIndex, const zpString& title, const zpString& description, uint16_t word1,
                  uint16_t word2, uint32_t filingCheckLevel, uint32_t optionFlag, uint32_t reviewKind,
                  uint16_t reviewFlag, zCalcErrorList* errors, zhhInformation* help);
    ~zdgReviewItem() override;
    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zdgDiagnosticItem::IsKindOf(classId); }
    // 0 for equal review data (title, index and kind take no part).
    int Compare(const zpBase& other) const override;

    // Runs the review routine: 1 when this call put an action into the outline.
    // Without runAll it stops at the first; 1113 past the time limit.
    uint16_t Run(zpError& rError, uint16_t runAll);
    // Remembers the marked actions and empties the outline for the next run.
    void Reset(zpError& rError);
    zdgReviewItem* Duplicate(zpError& rError) const;
    void SetTimeLimit(uint32_t seconds);
    uint32_t GetTimeLimit() const { return mTimeLimit; }
    // With onlyFlag the failed flag; otherwise also 1 for a form set with changed data.
    uint16_t IsFailed(uint16_t onlyFlag = 1) const;
    bool IsFilingCheck() const { return mLevel != 0; }
    uint16_t CountActions() const;
    uint16_t CountActionsOfSeverity(uint32_t severity) const;
    uint16_t CountSevereErrors() const { return CountActionsOfSeverity(2); }
    uint16_t CountErrors() const { return uint16_t(CountActionsOfSeverity(2) + CountActionsOfSeverity(1)); }
    uint16_t CountNonErrors() const { return CountActionsOfSeverity(0); }
    void GetErrorContextText(zpError& rError, zpString& out) const;

    zccFormSet* GetFormSet() const { return mFormSet; }
    uint16_t GetNumberWord() const { return mNumberWord; }
    const zpString& GetDescription() const { return mDescription; }
    uint16_t GetFirstReviewWord() const { return mWord1; }
    uint16_t GetSecondReviewWord() const { return mWord2; }
    uint32_t GetOptionFlag() const { return mOption; }
    uint32_t GetFilingCheckLevel() const { return mLevel; }
    uint16_t GetReviewFlag() const { return mReviewFlag; }
    void SetFailed() { mFailed = 1; }
    // An action equal to the given one was marked in the last run.
    bool IsRemembered(const zdgActionBase& action) const;
    // Takes the clone.
    void Remember(zdgActionBase* clone);

private:
    zccFormSet* mFormSet;
    zdgDiagnosticCacheManager* mCache = nullptr;
    uint16_t mNumberWord = 0;
    zpString mDescription;
    uint16_t mWord1 = 0;
    uint16_t mWord2 = 0;
    uint32_t mOption = 0;
    uint32_t mLevel;
    uint16_t mReviewFlag;
    uint16_t mFailed = 0;
    zCalcErrorList* mErrors = nullptr;
    zhhInformation* mHelp = nullptr;
    std::vector<std::unique_ptr<zdgActionBase>> mRemembered;
    std::unique_ptr<zdgEngine> mEngine;
    uint16_t mStarted = 0;
    uint32_t mTimeLimit = 0;
};

// A depth-first walk below a review: every diagnostics item, or the actions only.
class zdgReviewIterator : public zpBase {
public:
    static constexpr uint16_t kClassID = 2610;
    zdgReviewIterator(zouOutlineItem* root, uint16_t actionsOnly);
    uint16_t GetClassID() const override { return kClassID; }
    zouOutlineItem* First();
    zouOutlineItem* Next();
    zouOutlineItem* Last();
    zouOutlineItem* Previous();

private:
    void Collect();
    zouOutlineItem* mRoot;
    uint16_t mActionsOnly;
    std::vector<zouOutlineItem*> mItems;
    size_t mAt = 0;
};

class zccFormAddress;

// The base of the servers that turn many values, errors or notes into actions.
class zdgMultiActionServerBase : public zpBase {
public:
    explicit zdgMultiActionServerBase(zhhInformation* help) : mHelp(help) {}
    ~zdgMultiActionServerBase() override;
    // Every form of the form set for an empty list, else each listed form that exists.
    void Run(zpError& rError, zccFormSet* formSet, uint16_t reviewIndex, uint32_t reviewKind, uint32_t level,
             std::vector<std::unique_ptr<zccFormAddress>> forms);
    // The first queued action (the caller owns it); null when none is left.
    zdgActionBase* GetNextAction(zpError& rError);
    uint16_t GetQueuedCount() const { return uint16_t(mQueue.size() - mNext); }
    // For the helpers that build a server's actions.
    void QueueAction(zdgActionBase* action) { Queue(action); }
    uint16_t GetReviewIndexForQueue() const { return mReviewIndex; }
    uint32_t GetReviewKindForQueue() const { return mReviewKind; }
    zhhInformation* GetHelpInformationForQueue() const { return mHelp; }

protected:
    virtual void ProcessForm(zpError& rError, zccForm* form) = 0;
    void Queue(zdgActionBase* action);
    zhhInformation* GetHelpInformation() const { return mHelp; }
    uint16_t GetReviewIndex() const { return mReviewIndex; }
    uint32_t GetReviewKind() const { return mReviewKind; }
    uint32_t GetFilingCheckLevel() const { return mLevel; }

private:
    zhhInformation* mHelp;
    uint16_t mReviewIndex = kdgNoReview;
    uint32_t mReviewKind = 0;
    uint32_t mLevel = 0;
    std::vector<std::unique_ptr<zdgActionBase>> mQueue;
    size_t mNext = 0;
};
