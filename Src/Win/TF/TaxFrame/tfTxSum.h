// ztfTaxSummaryTarget and ztfTaxSummaryDialog: a form set's summary and
// detail forms, opened from menu commands.
//
// A form set may name in its option list a summary form and a few detail
// forms. The target of one tax document shows the summary in a modeless
// dialog (one at a time; a second request brings it forward) and opens the
// detail forms the document's usual way. The document asks the target
// first whether a form it is to show is the summary.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/TF/TaxFrame/tfTxDlg.h"

class zctForm;
class zctFormSet;

inline constexpr UINT ktfShowSummaryCommand = 10020;
inline constexpr UINT ktfFirstDetailCommand = 10023;
inline constexpr UINT ktfSecondDetailCommand = 10024;
inline constexpr UINT ktfThirdDetailCommand = 10025;
inline constexpr UINT ktfShowTrackerCommand = 10030;

inline constexpr uint16_t ktfTaxSummaryCaption = 10570;
inline constexpr uint16_t ktfViewDetailsCaption = 10692;

class ztfTaxSummaryDialog : public ztfTaxFormDialog {
public:
    ztfTaxSummaryDialog(ztfDocument* document, zccForm* form, uint32_t templateId);
    ~ztfTaxSummaryDialog() override;

    // Runs once: later calls answer 0 and do nothing.
    BOOL DestroyWindow() override;
    ztfClassicFormView* CreateFormView(RECT& area) override;

    void OnClose() { DestroyWindow(); }
    void OnHelp();

protected:
    DECLARE_MESSAGE_MAP()

private:
    uint16_t mDestroyed = 0;
};

class ztfTaxSummaryTarget : public zafCommandTarget {
public:
    explicit ztfTaxSummaryTarget(ztfDocument* document);
    // An open dialog goes with the target.
    ~ztfTaxSummaryTarget() override;

    // ---- introduced here, in slot order ----
    virtual bool IsSummaryForm(zctForm* formTemplate);
    virtual void ShowSummaryDialog(zctForm* formTemplate, uint32_t templateId);
    virtual bool HasSummaryForm();
    virtual ztfTaxSummaryDialog* CreateSummaryDialog(zccForm* form, uint32_t templateId);

    void OpenOptionForm(const zctFormID& formID);
    // 1 when the document's registered target takes the form over (it is
    // the summary, shown in the summary dialog); rError is left alone.
    static uint16_t ShowFormIfSummary(zpError& rError, ztfDocument* document, zctForm* formTemplate);

    ztfDocument* GetDocument() const noexcept { return mDocument; }
    zafDialog* GetOpenDialog() const noexcept { return mDialog; }

    void OnShowSummary();
    void OnUpdateShowSummary(CCmdUI* item);
    void OnDetail(UINT command);
    void OnUpdateDetail(CCmdUI* item);
    void OnShowTracker();

protected:
    DECLARE_MESSAGE_MAP()

private:
    zctFormSet* ActiveTemplate() const;
    // An entry of the active form set's option list; false when it cannot be read.
    bool ReadOption(uint16_t entry, zctFormID& out) const;
    zctForm* OptionForm(uint16_t entry) const;

    ztfDocument* mDocument;
    zafDialog* mDialog = nullptr;
};
