// zQsfDialogView: the one view of the payroll document, built on dialog
// template 30001: the four-step line of the W-2 interview at the top, the
// form control (1007) in the middle and the payroll window's links and
// buttons at the bottom. It shows and enables them as the display options
// say, lays them out on resizing and handles the payroll application's own
// buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "App/Payroll/QsfFormView.h"
#include "Src/Win/Af/AppFrame/afDlgView.h"
#include "Src/Win/Af/AppFrame/afLink.h"

class zafControlData;
class zafTransparentTextWnd;
class zccForm;
class zQsfTaxDoc;

inline constexpr uint32_t kQsfDialogViewTemplate = 30001;

// Controls of the dialog view.
enum : uint16_t {
    kQsfIdFormControl = 1007,
    kQsfIdFormHelpLink = 1001,
    kQsfIdSaveAsPdf = 1002,
    kQsfIdSaveAndCloseCommand = 1003,
    kQsfIdSaveAndClose = 1004,
    kQsfIdFormHelp = 1005,
    kQsfIdSeparator = 1006,
    kQsfIdFilingLink = 1026,
    kQsfIdDump = 1035,
    kQsfIdSelectEmployees = 1037,
    kQsfIdStep1 = 1041,
    kQsfIdStep4 = 1044,
    kQsfIdStepText1 = 1045,
    kQsfIdStepText4 = 1048,
    kQsfIdSubmit = 1073,
    kQsfIdSubmittedLabel = 1074,
    kQsfIdSubmissionLine = 1080,
    kQsfIdArchive = 1098,
    kQsfIdSavedForms = 1099,
    kQsfIdNext = 2000,
    kQsfIdPrevious = 2001,
    kQsfIdPrintForRecords = 10005,
    kQsfIdCheckErrors = 11700,
    kQsfIdGotoLine = 12210,
};

// A link whose click runs an operation of the payroll application.
class zQsfLink : public zafHyperLink {
public:
    explicit zQsfLink(uint16_t id) : mId(id) {}
    void FollowLink() override;
    uint16_t GetId() const noexcept { return mId; }

private:
    uint16_t mId;
};
class zQsfFilingInstLink : public zQsfLink {
public:
    zQsfFilingInstLink() : zQsfLink(kQsfIdFilingLink) {}
};
class zQsfTaxHelpLink : public zQsfLink {
public:
    zQsfTaxHelpLink() : zQsfLink(kQsfIdFormHelpLink) {}
};
class zQsfTaxFormHistoryLink : public zQsfLink {
public:
    zQsfTaxFormHistoryLink() : zQsfLink(kQsfIdSavedForms) {}
};
template <uint16_t Step>
class zW2ProgressLinkN : public zQsfLink {
public:
    zW2ProgressLinkN() : zQsfLink(Step) {}
};
using zW2ProgressLink1 = zW2ProgressLinkN<1041>;
using zW2ProgressLink2 = zW2ProgressLinkN<1042>;
using zW2ProgressLink3 = zW2ProgressLinkN<1043>;
using zW2ProgressLink4 = zW2ProgressLinkN<1044>;

class zQsfDialogView : public zafDialogView {
public:
    explicit zQsfDialogView(zQsfTaxDoc* document);
    ~zQsfDialogView() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The form control for 1007; every other control is the base's (no control on an exception).
    BOOL CreateControl(zafControlData& data) override;
    BOOL OnInitialize() override;
    // The view lives in a payroll form frame: an MDI child of the payroll
    // window, so its controls' tips are the payroll window's.
    CFrameWnd* CreateFrame(uint16_t kind) override;

    // ---- own operations ----
    virtual void OnFormChanged(zccForm* form);
    // 1041-1044: that step's text in place of its link; anything else hides all eight.
    virtual void SetStep(uint32_t controlId);
    virtual void SelectEmployees();
    // A text painted over the view from a control's description (its text, style, place and id);
    // the view keeps the window. False, and no window, when it cannot be made.
    virtual BOOL CreateTransparentText(const zafControlData& data, zafTransparentTextWnd*& window);
    virtual zpError ShowFieldText(zpError& rError, zQsfTaxDoc* document, uint16_t control, const char* formId,
                                  const char* fieldId);
    using zafDialogView::Refresh;
    virtual BOOL Refresh() { return RecordControls(); }
    zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row);
    // "Print..." outside e-file prints for the records (and archives when asked);
    // in e-file mode it runs the submit dialogs. False when the user went to the errors.
    bool PrintOrEFile();
    // Moves every recorded control by its rule for a client area of width by height.
    void Layout(int width, int height);
    void OnSizeMessage(UINT type, int cx, int cy);

    zQsfFormControl& GetFormControl() noexcept { return mFormControl; }
    zQsfTaxDoc* GetPayrollDocument() const;
    // How many times the submit dialogs were asked for (none are built yet).
    uint32_t GetSubmitDialogRequests() const noexcept { return mSubmitRequests; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SaveAndClose();
    // The form control's top as the template placed it (under the step line).
    int FormControlTop();

    zQsfFormControl mFormControl;
    zQsfFilingInstLink mFilingLink;
    zQsfTaxHelpLink mTaxHelpLink;
    zQsfTaxFormHistoryLink mHistoryLink;
    zW2ProgressLink1 mProgress1;
    zW2ProgressLink2 mProgress2;
    zW2ProgressLink3 mProgress3;
    zW2ProgressLink4 mProgress4;
    bool mStepLineShown = true;  // the template shows the step line until a step says otherwise
    SIZE mLaidOut{0, 0};         // the client size of the last layout
    CFont mSubmittedFont;
    uint32_t mSubmitRequests = 0;
    std::vector<std::unique_ptr<zafTransparentTextWnd>> mTransparentTexts;
};
