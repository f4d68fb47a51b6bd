// zinDialogInfo: the dialog a dialog statement describes, evaluated.
//
// The engine reloads it at every dialog statement; the process control reads
// its title, buttons and the routine to run after the dialog, the layout its
// start field. The runtime controls are built through per-kind builders; a
// kind without a builder is left out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormFieldAddress;
class zhbFAQList;
class zinAttDialogControlBase;
class zinAttDialogStatement;
class zinAttDlgControlCollectionBase;
class zinControlBase;
class zinControlCollectionBase;
class zinDialogInfo;
class zinGridControl;
class zhbTextBlock;
class zouOutlineItem;
class zinPCM;
class zpcAttCallStatement;
class zpcAttFormFieldAddress;
class zpcExpnEvaluator;

// Makes the empty description element of one control kind.
class zinAttDialogControlBuilder {
public:
    explicit zinAttDialogControlBuilder(uint32_t kind) : mKind(kind) {}
    virtual ~zinAttDialogControlBuilder() = default;
    // Null when it cannot be allocated.
    virtual zinAttDialogControlBase* Create() = 0;
    uint32_t GetKind() const { return mKind; }

private:
    uint32_t mKind;
};

// Makes the runtime control of one control kind.
class zinDialogControlBuilder {
public:
    explicit zinDialogControlBuilder(uint32_t kind) : mKind(kind) {}
    virtual ~zinDialogControlBuilder() = default;
    virtual zinControlBase* Create() = 0;
    uint32_t GetKind() const { return mKind; }

private:
    uint32_t mKind;
};

// Runs a control-composite call: builds the routine's controls into parent with the call's arguments bound.
class zinControlCompositeRunner {
public:
    virtual ~zinControlCompositeRunner() = default;
    virtual void RunControlComposite(zpError& rError, const zpcAttCallStatement& call, zinDialogInfo& dialog,
                                     zinControlCollectionBase* parent) = 0;
};

class zinDialogInfo : public zpBase {
public:
    zinDialogInfo();
    ~zinDialogInfo() override;
    zinDialogInfo(const zinDialogInfo&) = delete;
    zinDialogInfo& operator=(const zinDialogInfo&) = delete;

    void Reset();
    // Rebuilds the description from a bound statement; the evaluator is bound to the running frame.
    void Load(zpError& rError, const zinAttDialogStatement& statement, zpcExpnEvaluator& evaluator);

    // ---- building ----
    // A new empty description of the kind (caller owns it); null without error for a kind without one.
    zinAttDialogControlBase* CreateDescription(zpError& rError, uint32_t kind) const;
    // A new runtime control of the kind (caller owns it); null without error for a kind without one.
    zinControlBase* CreateControl(zpError& rError, uint32_t kind) const;
    // Builds what one bound description stands for into parent (null: the dialog's own list).
    void AddControl(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                    zinControlCollectionBase* parent);
    void AddChildControls(zpError& rError, const zinAttDlgControlCollectionBase& container,
                          zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent);
    // Takes ownership of control.
    void AddToParent(zpError& rError, zinControlBase* control, zinControlCollectionBase* parent);
    void ExpandIf(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                  zinControlCollectionBase* parent);
    void ExpandForEach(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                       zinControlCollectionBase* parent);
    // A check-box (kind 18) or survey (19) group as a grid of one row per listed topic below the current
    // item; the caller owns it. Null when nothing is listed.
    zinGridControl* ExpandGroup(zpError& rError, const zinAttDialogControlBase& description,
                                zpcExpnEvaluator& evaluator, zinPCM* pcm);
    // Each takes the title block over.
    void AddGroupCheckBox(zpError& rError, zinGridControl* grid, zhbTextBlock* title,
                          const zinAttDialogControlBase& description, zouOutlineItem* item, uint16_t row, zinPCM* pcm);
    void AddSurveyRow(zpError& rError, zinGridControl* grid, zhbTextBlock* title,
                      const zinAttDialogControlBase& description, zouOutlineItem* item, uint16_t row, zinPCM* pcm);
    void EvaluateControlCompositeFunctionCall(zpError& rError, const zinAttDialogControlBase& description,
                                              zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent);
    // Takes ownership; replaces the builder of the same kind.
    void RegisterDescriptionBuilder(zinAttDialogControlBuilder* builder);
    void RegisterControlBuilder(zinDialogControlBuilder* builder);
    void SetCompositeRunner(zinControlCompositeRunner* runner) { mComposite = runner; }

    uint16_t GetControlCount() const { return uint16_t(mControls.size()); }
    // Null when out of range.
    zinControlBase* GetControlAt(uint16_t index) const
    {
        return index < mControls.size() ? mControls[index].get() : nullptr;
    }

    void SetOwner(zinPCM* pcm);
    zinPCM* GetProcessControl() const { return mPCM; }
    // The start field from a bound form-field address, on the evaluator's form set.
    void ResolveStartField(zpError& rError, const zpcAttFormFieldAddress& element, zpcExpnEvaluator& evaluator);
    // A copy of address (null: none).
    void SetStartField(zpError& rError, const zccFormFieldAddress* address, uint32_t setting);
    const zccFormFieldAddress* GetStartField() const { return mStartField.get(); }

    void GetTitle(zpString& out) const { out.Assign(mTitle); }
    void GetSubTitle(zpString& out) const { out.Assign(mSubTitle); }
    void GetTitleGraphic(zpString& out) const { out.Assign(mGraphic); }
    void GetTag(zpString& out) const { out.Assign(mTag); }
    uint16_t HasTitleGraphic() const { return mHasGraphic; }
    uint16_t GetVersion() const { return mVersion; }
    uint32_t GetMode() const { return mMode; }
    uint32_t GetButtonPlacement() const { return mPlacement; }
    uint32_t GetStartFieldSetting() const { return mStartSetting; }
    uint16_t GetContinueFlag() const { return mContinue; }
    uint16_t GetBackFlag() const { return mBack; }
    uint16_t GetSkipReviewFlag() const { return mSkipReview; }
    uint16_t GetPrintFlag() const { return mPrint; }
    uint16_t GetProcessControlFlag() const { return mPCMFlag; }
    bool HasRoutineName() const { return mRoutine != nullptr; }
    // False and out untouched without one.
    bool GetRoutineName(zpString& out) const;

    // Setters of the starter stage.
    void SetTitle(const zpString& title) { mTitle.Assign(title); }
    void SetMode(uint32_t mode) { mMode = mode; }
    void SetButtonPlacement(uint32_t placement) { mPlacement = placement; }
    void SetContinueFlag(uint16_t flag) { mContinue = flag; }
    void SetBackFlag(uint16_t flag) { mBack = flag; }
    void SetSkipReviewFlag(uint16_t flag) { mSkipReview = flag; }
    void SetPrintFlag(uint16_t flag) { mPrint = flag; }
    // Takes ownership of the dialog's help questions.
    void SetFAQList(zpBase* list) { mFAQ.reset(list); }
    zpBase* GetFAQList() const { return mFAQ.get(); }
    // Set while a dialog state is checked against the skip states: controls then make no forms.
    void SetSkipStateCheck(uint16_t flag) { mSkipStateCheck = flag; }
    uint16_t GetSkipStateCheck() const { return mSkipStateCheck; }
    uint16_t GetDownloadStateFlag() const { return mDownload; }
    uint16_t GetSeventhFlag() const { return mSeventh; }

    // New button titles the caller owns ("Back", "Skip the rest of this review", "Print",
    // "Download State"); null and error 3 without memory.
    zpString* MakeBackTitle(zpError& rError) const;
    zpString* MakeSkipReviewTitle(zpError& rError) const;
    zpString* MakePrintTitle(zpError& rError) const;
    zpString* MakeDownloadStateTitle(zpError& rError) const;
    // False without a start field; else whether its field id is not all blanks.
    bool GetStartFieldId(zctFormID& fieldID, uint16_t& index) const;
    // The start field's form; a missing one is made only when the process control allows it
    // (created is then set).
    zccForm* GetStartFieldForm(zpError& rError, uint16_t* created);
    // The topic number of the current item, or of the nearest item above it that has one.
    uint16_t GetCurrentItemNumber() const;
    // A new list the caller owns, or null: the dialog's own questions and, unless ownOnly, those
    // the process control's help source has for the start field and the bound fields.
    zhbFAQList* CollectHelpQuestions(zpError& rError, bool ownOnly) const;
    // The form and field ids of the controls bound to a field, grids and tables searched through.
    void CollectFieldIds(zpError& rError, const std::vector<zinControlBase*>& controls, std::vector<zctFormID>& formIDs,
                         std::vector<zctFormID>& fieldIDs) const;

private:
    void RegisterDescriptionBuilders();
    void RegisterControlBuilders();
    void AddDescribed(zpError& rError, uint8_t kind, const zinAttDlgControlCollectionBase& container, uint16_t index,
                      bool elseBranch, zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent);

    zinPCM* mPCM = nullptr;
    zinControlCompositeRunner* mComposite = nullptr;
    std::unique_ptr<zpBase> mFAQ;
    std::vector<std::unique_ptr<zinControlBase>> mControls;
    std::map<uint32_t, std::unique_ptr<zinAttDialogControlBuilder>> mDescriptionBuilders;
    std::map<uint32_t, std::unique_ptr<zinDialogControlBuilder>> mControlBuilders;
    uint16_t mDownload = 0, mSeventh = 0, mSkipStateCheck = 0;
    std::unique_ptr<zccFormFieldAddress> mStartField;
    zpString mTitle, mSubTitle, mGraphic, mTag;
    uint16_t mContinue = 0, mBack = 0, mSkipReview = 0, mPrint = 0, mPCMFlag = 0, mHasGraphic = 0;
    uint32_t mMode = 0, mPlacement = 1, mStartSetting = 0;
    std::unique_ptr<zpString> mRoutine;
    uint16_t mVersion = 0;
};
