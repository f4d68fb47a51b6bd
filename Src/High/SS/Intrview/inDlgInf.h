// zinDialogInfo: the dialog a dialog statement describes, evaluated.
//
// The engine reloads it at every dialog statement; the process control reads
// its title, buttons and the routine to run after the dialog, the layout its
// start field. The runtime controls are built through per-kind builders; a
// kind without a builder is left out.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormFieldAddress;
class zinAttDialogStatement;
class zinPCM;
class zpcExpnEvaluator;

class zinDialogInfo : public zpBase {
public:
    zinDialogInfo();
    ~zinDialogInfo() override;
    zinDialogInfo(const zinDialogInfo&) = delete;
    zinDialogInfo& operator=(const zinDialogInfo&) = delete;

    void Reset();
    // Rebuilds the description from a bound statement; the evaluator is bound to the running frame.
    void Load(zpError& rError, const zinAttDialogStatement& statement, zpcExpnEvaluator& evaluator);

    void SetOwner(zinPCM* pcm) { mPCM = pcm; }
    zinPCM* GetProcessControl() const { return mPCM; }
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

private:
    zinPCM* mPCM = nullptr;
    std::unique_ptr<zccFormFieldAddress> mStartField;
    zpString mTitle, mSubTitle, mGraphic, mTag;
    uint16_t mContinue = 0, mBack = 0, mSkipReview = 0, mPrint = 0, mPCMFlag = 0, mHasGraphic = 0;
    uint32_t mMode = 0, mPlacement = 1, mStartSetting = 0;
    std::unique_ptr<zpString> mRoutine;
    uint16_t mVersion = 0;
};
