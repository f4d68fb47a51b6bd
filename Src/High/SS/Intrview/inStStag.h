// zinStarterStage: a stage that shows one dialog put together in code (a
// deletion confirmation, a problem found in an entry) and is finished once
// answered.
//
// Every control it is given is kept as a record so that the dialog can be
// rebuilt and written with the interview's state.
#pragma once

#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inStage.h"

class zccFormFieldAddress;
class zccFormSet;
class zhbFAQList;
class zhbTextBlock;
class zinControlBase;

// What one control of a starter dialog was built from.
class zinStarterStageControl : public zpBase {
public:
    enum : uint16_t { kPlain = 1, kText = 2, kButton = 3, kEditText = 4, kCheckBox = 5, kSpacer = 6, kPopup = 7,
                      kRadioButtons = 8, kGraphic = 9 };

    explicit zinStarterStageControl(uint16_t kind = kPlain);
    ~zinStarterStageControl() override;
    uint16_t GetClassID() const override { return mKind; }
    uint16_t GetKind() const { return mKind; }
    virtual bool Read(zpError& rError, zccFormSet* formSet, zosStream& stream);
    virtual void Write(zpError& rError, zosStream& stream) const;

    int16_t placement = 0;
    uint8_t width = 0;
    std::unique_ptr<zccFormFieldAddress> field;
    // Text record's block, check box's title block.
    std::unique_ptr<zhbTextBlock> block;
    zpString title;
    uint16_t graphic = 0;
    // Radio buttons: null without a list; a null entry is an absent item.
    std::unique_ptr<std::vector<std::unique_ptr<zpString>>> items;

private:
    uint16_t mKind;
};

// One record class per kind; a record's kind is its class id.
class zinStarterStageTextControl : public zinStarterStageControl {
public:
    zinStarterStageTextControl() : zinStarterStageControl(kText) {}
};
class zinStarterStageButtonControl : public zinStarterStageControl {
public:
    zinStarterStageButtonControl() : zinStarterStageControl(kButton) {}
};
class zinStarterStageEditTextControl : public zinStarterStageControl {
public:
    zinStarterStageEditTextControl() : zinStarterStageControl(kEditText) {}
};
class zinStarterStageCheckBoxControl : public zinStarterStageControl {
public:
    zinStarterStageCheckBoxControl() : zinStarterStageControl(kCheckBox) {}
};
class zinStarterStageSpacerControl : public zinStarterStageControl {
public:
    zinStarterStageSpacerControl() : zinStarterStageControl(kSpacer) {}
};
class zinStarterStagePopupControl : public zinStarterStageControl {
public:
    zinStarterStagePopupControl() : zinStarterStageControl(kPopup) {}
};
class zinStarterStageRadioButtonControl : public zinStarterStageControl {
public:
    zinStarterStageRadioButtonControl() : zinStarterStageControl(kRadioButtons) {}
};
class zinStarterStageGraphicControl : public zinStarterStageControl {
public:
    zinStarterStageGraphicControl() : zinStarterStageControl(kGraphic) {}
};

class zinStarterStage : public zinStage {
public:
    static constexpr uint16_t kClassID = 1401;
    static constexpr uint8_t kAnswered = 3;

    zinStarterStage();
    ~zinStarterStage() override;
    uint16_t GetClassID() const override { return kClassID; }

    // ---- building the dialog ----
    // Takes block over.
    void AddText(zpError& rError, zhbTextBlock* block, int16_t placement, uint8_t width);
    void AddSpacer(zpError& rError, int16_t placement, uint8_t width);
    void AddGraphic(zpError& rError, uint16_t number, int16_t placement);
    void AddButton(zpError& rError, const zpString& title, uint8_t width);
    void AddEditText(zpError& rError, const zccFormFieldAddress& field, int16_t placement, uint8_t width);
    // Takes titleBlock over.
    void AddCheckBox(zpError& rError, const zccFormFieldAddress& field, zhbTextBlock* titleBlock, int16_t placement,
                     uint8_t width);
    void AddPopup(zpError& rError, const zccFormFieldAddress& field, int16_t placement, uint8_t width);
    // Takes items over (null entries are absent items).
    void AddRadioButtons(zpError& rError, const zccFormFieldAddress& field,
                         std::vector<std::unique_ptr<zpString>>* items, int16_t placement, uint8_t width);

    void SetTitleText(const zpString& title);
    void SetTitle(const zpString& title) { SetTitleText(title); }
    void SetMode(uint32_t mode);
    // How the host draws the dialog (3 information, 4 and 5 problems).
    void SetStyle(uint16_t style) { mStyle = style; }
    uint16_t GetStyle() const { return mStyle; }
    void SetButtonPlacement(uint32_t placement);
    void SetFieldAddress(zpError& rError, const zccFormFieldAddress& field, uint32_t setting);
    void SetContinueFlag();
    void SetSkipReviewFlag();
    void SetPrintFlag();
    // Takes list over; the dialog gets a copy.
    void SetFAQList(zpError& rError, zhbFAQList* list);

    void GetAnswer(zpString& out) const { out.Assign(mAnswer); }
    void GetStageName(zpString& out) const;
    uint16_t GetRecordCount() const { return uint16_t(mRecords.size()); }
    const zinStarterStageControl* GetRecord(uint16_t index) const
    {
        return index < mRecords.size() ? mRecords[index].get() : nullptr;
    }
    uint32_t GetMode() const { return mMode; }
    uint32_t GetButtonPlacement() const { return mPlacement; }
    uint16_t GetContinueFlag() const { return mContinue; }
    uint16_t GetSkipReviewFlag() const { return mSkipReview; }
    uint16_t GetPrintFlag() const { return mPrint; }
    const zhbFAQList* GetFAQList() const { return mFAQ.get(); }
    // The dialog is shown again and waits for an answer.
    void ShowAgain(zpError& rError);

    bool ResetDialogStateIndex(zpError& rError) override;
    void SetPCM(zinPCM* pcm) override;
    // First the dialog is shown (1, state 52), then the answer is taken (2, state 3).
    uint32_t Step(zpError& rError, zpString answer, uint8_t& status) override;
    zinDialogInfo* CurrentDialog() override { return &mDialog; }
    bool SkipNextStage() override;
    bool RebuildCurrentDialog(zpError& rError, bool keepKind) override;
    zpError GetIPString(zpString& text) override;
    zccValue* GetLocal(zpError&, uint16_t, uint16_t& type, uint16_t) override
    {
        type = 0;
        return nullptr;
    }
    void SetLocal(zpError&, uint16_t, const zpcGenericValue&, uint16_t) override {}
    zinTopicAddress* GetTopicRefVar(zpError&, uint16_t, uint16_t) override { return nullptr; }
    void SetTopicRefVar(zpError&, uint16_t, zinTopicAddress* reference, uint16_t) override;
    zinInterviewItem* GetCurrentItem() override { return nullptr; }
    bool Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override;
    void Write(zpError& rError, zosStream& stream) override;
    zinDialogState* CreateDialogState(zpError& rError, bool fromCurrentDialog) override;
    // The stage has one dialog: going forward always stays on it, and its
    // records are never collapsed as repeats.
    bool MatchesCurrentDialog(const zinDialogState* state) override;
    bool IsSameDialog(const zinDialogState* earlier, const zinDialogState* later) override;
    // Shows the dialog again whatever was recorded.
    void RestoreDialogState(zpError& rError, zinDialogState* state) override;

private:
    // Builds the runtime control of record into the dialog.
    void CreateRuntimeControl(zpError& rError, const zinStarterStageControl& record);
    zinStarterStageControl* NewRecord(zpError& rError, uint16_t kind, int line);
    // Builds record's control and keeps record (deleted on failure).
    void Keep(zpError& rError, zinStarterStageControl* record);
    zinStarterStageControl* WithField(zpError& rError, uint16_t kind, const zccFormFieldAddress& field, int line,
                                      int fieldLine);
    void SetDialogFAQList(zpError& rError);

    zinDialogInfo mDialog;
    zpString mAnswer;
    zpString mTitle;
    uint32_t mPlacement = 1;
    uint32_t mMode = 0;
    uint16_t mStyle = 0;
    std::unique_ptr<zccFormFieldAddress> mStartField;
    uint32_t mStartSetting = 0;
    uint16_t mContinue = 0;
    uint16_t mSkipReview = 0;
    uint16_t mPrint = 0;
    std::vector<std::unique_ptr<zinStarterStageControl>> mRecords;
    std::unique_ptr<zhbFAQList> mFAQ;
};
