/*
 * Runs the view around a payroll tax form: it places the controls and the embedded form control,
 * follows the navigation links, and takes a button click through to print, save or e-file. Clicks
 * arrive in OnCommand and go to the application object, a dialog or PrintOrEFile; links look forms
 * up in the active set and open them. SetStep and OnSizeMessage share the last laid-out size, so a
 * change of the step line can repeat the layout without a resize. The links are attached only
 * after the base class has initialised.
 */
#include "App/Payroll/QsfDialogView.h"

#include <ctime>
#include <new>
#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfFormsInUse.h"
#include "App/Payroll/QsfFrame.h"
#include "App/Payroll/QsfHelp.h"
#include "App/Payroll/QsfPreferences.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfSelEmp.h"
#include "App/Payroll/QsfSubmitDlg.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/High/SS/Navig/nvErrSum.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

namespace {

// Taken off the top of the employee selection button to get the form control's height; when the
// button lies higher than this, Layout leaves the form control alone.
constexpr int kFormControlGap = 47;

void ShowControl(CWnd* view, int id, bool show)
{
    if (HWND control = ::GetDlgItem(view->m_hWnd, id))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

bool In(int id, std::initializer_list<int> ids)
{
    for (int each : ids)
        if (each == id)
            return true;
    return false;
}

// The first form with the id in the active form set, or null.
zccForm* Locate(zQsfTaxDoc* document, const char* id)
{
    zpError error(0);
    return document != nullptr ? document->FindFormById(error, zctFormID(id)) : nullptr;
}

// Accepts null for either argument, so a failed Locate can be passed straight in and the click
// then does nothing. An error while opening is dropped too.
void Open(zQsfTaxDoc* document, zccForm* form)
{
    if (document == nullptr || form == nullptr)
        return;
    zpError error(0);
    document->OpenForm(error, form, 0, 0);
}

}  // namespace

// ---- links ----

void zQsfLink::FollowLink()
{
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = app != nullptr ? app->GetPayrollDocument() : nullptr;
    if (document == nullptr)
        return;
    const bool interview = document->IsW2Interview();
    switch (mId) {
    case kQsfIdFilingLink:
        app->ShowFilingInstructions();
        break;
    case kQsfIdFormHelpLink:
        app->ShowFormHelp();
        break;
    case kQsfIdSavedForms:
        app->ShowSavedTaxForms();
        break;
    case 1041:
        Open(document, Locate(document, interview ? "W2INTRV1" : "W2CINTRV"));
        break;
    case 1042: {
        // The first per-employee worksheet after the requested form, unless the transmittal comes first.
        zpError made(0);
        zFIUIterator walk(made, document, false);
        if (made.IsError())
            break;
        // Only the first eight characters of the form key name the starting form; c_str() also
        // ends the id at an earlier zero character.
        zccForm* start = Locate(document, std::string(app->GetFormKey().GetChars(), 8).c_str());
        const zctFormID worksheet(interview ? "WW2W" : "WW2CW");
        zccForm* at = start;
        // Nothing is opened when the walk runs out or returns to the starting form; the guard
        // bounds a walk that does neither.
        for (int guard = 0; guard < 10000; ++guard) {
            at = walk.Step(at, true);
            if (at == nullptr || at == start)
                return;
            if (at->GetFormID() == worksheet || at->GetFormID() == zctFormID("W3TRANS") ||
                at->GetFormID() == zctFormID("W3CTRANS"))
                break;
        }
        Open(document, at);
        break;
    }
    case 1043:
        Open(document, Locate(document, interview ? "W3TRANS" : "W3CTRANS"));
        break;
    case 1044:
        Open(document, Locate(document, "FILINSFD"));
        break;
    default:
        break;
    }
}

// ---- the view ----

BEGIN_MESSAGE_MAP(zQsfDialogView, zafDialogView)
    FV_MSG(WM_SIZE, FV_SELF->OnSizeMessage(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
END_MESSAGE_MAP()

zQsfDialogView::zQsfDialogView(zQsfTaxDoc* document)
    : zafDialogView(document, kQsfDialogViewTemplate, 65535, nullptr, 0, 0), mFormControl(1001, 1002, 10003)
{
}

zQsfDialogView::~zQsfDialogView() = default;

zQsfTaxDoc* zQsfDialogView::GetPayrollDocument() const { return dynamic_cast<zQsfTaxDoc*>(GetFrameworkDocument()); }

BOOL zQsfDialogView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The form control gets the first chance at a command, and the base class handles it only if
    // the control declines or has no window yet.
    if (mFormControl.m_hWnd != nullptr && mFormControl.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return zafDialogView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CFrameWnd* zQsfDialogView::CreateFrame(uint16_t) { return new (std::nothrow) zQsfFormFrame(this); }

// The form control is a member whose window is created here; other ids go to the base class.
// Exceptions turn into FALSE, so none escapes into the creation of the controls.
BOOL zQsfDialogView::CreateControl(zafControlData& data)
{
    try {
        if (data.id == kQsfIdFormControl) {
            const RECT place{data.x, data.y, data.x + data.width, data.y + data.height};
            if (!mFormControl.Create(place, this, kQsfIdFormControl))
                return FALSE;
            ::SetWindowLongA(mFormControl.m_hWnd, GWL_EXSTYLE,
                             ::GetWindowLongA(mFormControl.m_hWnd, GWL_EXSTYLE) | 0x300);
            return TRUE;
        }
        return zafDialogView::CreateControl(data);
    } catch (...) {
        return FALSE;
    }
}

BOOL zQsfDialogView::OnInitialize()
{
    if (!zafDialogView::OnInitialize())
        return FALSE;
    Refresh();
    mFilingLink.Attach(kQsfIdFilingLink, this);
    mTaxHelpLink.Attach(kQsfIdFormHelpLink, this);
    mHistoryLink.Attach(kQsfIdSavedForms, this);
    mProgress1.Attach(1041, this);
    mProgress2.Attach(1042, this);
    mProgress3.Attach(1043, this);
    mProgress4.Attach(1044, this);
    zQsfTaxDoc* document = GetPayrollDocument();
    if (zQsfGetApp() != nullptr && document != nullptr) {
        // The two W-2 interviews lose the filing link and keep their step line; for other forms an
        // out-of-range id hides the step line.
        if (document->IsW2Interview() || document->IsW2CorrectionInterview())
            ShowControl(this, kQsfIdFilingLink, false);
        else {
            document->SetStep(static_cast<uint32_t>(-1));
            SetStep(static_cast<uint32_t>(-1));  // the document does not know its view yet
        }
    }
    LOGFONTA font{};
    font.lfHeight = 16;
    font.lfWeight = 699;
    font.lfQuality = 2;  // proof
    font.lfPitchAndFamily = 0x20;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "New Times Roman");
    // The label only borrows the font handle, so the font is a member and must last as long as the
    // label uses it.
    if (mSubmittedFont.CreateFontIndirect(&font))
        if (CWnd* label = GetDlgItem(kQsfIdSubmittedLabel))
            label->SetFont(static_cast<HFONT>(mSubmittedFont.m_hObject), TRUE);
    return TRUE;
}

// Each step has a link and a second control whose id is four higher. Passing kQsfIdStep1 hides
// that link, shows kQsfIdStep1 + 4 and shows the remaining links; an id outside the range hides
// both rows.
void zQsfDialogView::SetStep(uint32_t controlId)
{
    const bool step = controlId >= kQsfIdStep1 && controlId <= kQsfIdStep4;
    for (int link = kQsfIdStep1; link <= kQsfIdStep4; ++link) {
        const bool current = step && static_cast<uint32_t>(link) == controlId;
        ShowControl(this, link, step && !current);
        ShowControl(this, link + 4, current);
    }
    // Only showing or hiding the whole line changes the form control's top, so moving between
    // steps needs no layout. Without an earlier size, the next size message does it.
    if (step != mStepLineShown) {
        mStepLineShown = step;
        if (mLaidOut.cx > 0 && mLaidOut.cy > 0)
            Layout(mLaidOut.cx, mLaidOut.cy);
    }
}

// Switches the filing link between going to the instructions and going back. The instructions are
// recognised by the form id stored in SUMWKSER's FILIDST field; without that worksheet, or on a
// read error, the links stay as they are.
void zQsfDialogView::OnFormChanged(zccForm* form)
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr || form == nullptr || document->IsW2Interview() || document->IsW2CorrectionInterview())
        return;
    try {
        if (Locate(document, "SUMWKSER") == nullptr)
            return;
        zpError error(0);
        zpString instructions;
        document->GetFieldValue(error, instructions, "SUMWKSER", "FILIDST", 0);
        if (error.IsError())
            return;
        const bool shown = form->GetFormID() == zctFormID(instructions);
        mFilingLink.SetText(shown ? "Back to form" : "View filing and printing instructions");
        ShowControl(this, kQsfIdFormHelpLink, !shown);
    } catch (const zpExceptionBase&) {
    }
}

void zQsfDialogView::SelectEmployees()
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return;
    zpError error(0);
    if (document->GetTableRowCount(error, "SUMWKSER", "CHOSEN") < 1)
        return;
    zQsfSelectEmployeesDialog dialog;
    (void)dialog.DoModal();
}

BOOL zQsfDialogView::CreateTransparentText(const zafControlData& data, zafTransparentTextWnd*& window)
{
    window = nullptr;
    if (m_hWnd == nullptr)
        return FALSE;
    auto text = std::make_unique<zafTransparentTextWnd>();
    const RECT place{data.x, data.y, data.x + data.width, data.y + data.height};
    if (!text->Create(data.title.GetString(), data.style, place, this, data.id))
        return FALSE;
    // The caller only borrows this pointer; the view owns the window through mTransparentTexts.
    // Moving the unique_ptr does not move the object, so the pointer stays valid.
    window = text.get();
    mTransparentTexts.push_back(std::move(text));
    return TRUE;
}

// A read failure goes into rError and leaves the control's old text. A null document or a missing
// control is no error here, and rError returns as it came.
zpError zQsfDialogView::ShowFieldText(zpError& rError, zQsfTaxDoc* document, uint16_t control, const char* formId,
                                      const char* fieldId)
{
    if (document == nullptr)
        return rError;
    zpError read(0);
    zpString text;
    document->GetFieldValue(read, text, formId, fieldId, 0);
    if (read.IsError())
        return rError = read;
    if (CWnd* window = GetDlgItem(control))
        window->SetWindowText(text.GetText());
    return rError;
}

zpError zQsfDialogView::ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row)
{
    if (mFormControl.m_hWnd == nullptr)
        return rError = zpError(4);
    return mFormControl.ShowForm(rError, form, field, row);
}

void zQsfDialogView::Layout(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // Stays -1 when the employee selection button is absent; -1 - 47 is negative, so the form
    // control is then not moved.
    int selectTop = -1;
    for (uint16_t i = 0; i < GetControlInfoCount(); ++i) {
        zafControlInfo* info = GetControlInfo(i);
        if (info == nullptr || info->window == nullptr)
            continue;
        const int id = ::GetDlgCtrlID(info->window);
        if (id == kQsfIdFormControl)
            continue;
        RECT r{};
        ::GetWindowRect(info->window, &r);
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        int x = info->left;
        int y = info->top;
        int newWidth = w;
        if (In(id, {1020, 1021, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034})) {
        } else if (In(id, {1041, 1042, 1043, 1045, 1046, 1047})) {
            // The control's own width is not subtracted, so its left edge keeps a fixed distance
            // from the right side: width 800 and rightGap 200 give x 545.
            x = width - info->rightGap - 55;
        } else if (In(id, {1044, 1048})) {
            x = width - info->rightGap - 100;
        } else if (In(id, {1037, 1073, 1074, 1080, 2000, 2001, 11700})) {
            x = width - w - info->rightGap;
            y = height - h - info->bottomGap;
        } else if (id == kQsfIdSeparator) {
            y = height - h - info->bottomGap;
            newWidth = width;
        } else {
            y = height - h - info->bottomGap;
        }
        if (id == kQsfIdSelectEmployees)
            selectTop = y;
        ::SetWindowPos(info->window, nullptr, x, y, newWidth, h,
                       SWP_NOZORDER | SWP_NOACTIVATE | (newWidth == w ? SWP_NOSIZE : 0));
    }
    if (mFormControl.m_hWnd != nullptr && selectTop - kFormControlGap >= 0) {
        // The form control sits under the step line; without the step line it takes that band too,
        // so no empty strip stands between the window's top and the form.
        RECT r{};
        ::GetWindowRect(mFormControl.m_hWnd, &r);
        POINT origin{r.left, r.top};
        ::ScreenToClient(m_hWnd, &origin);
        const int stepTop = FormControlTop();
        // Adding stepTop - top to the height keeps the bottom edge in place. With selectTop 500
        // and stepTop 40, the step line gives top 40 and height 453, its absence top 0 and height
        // 493; both end at 493.
        const int top = mStepLineShown ? stepTop : 0;
        ::SetWindowPos(mFormControl.m_hWnd, nullptr, origin.x, top, width, selectTop - kFormControlGap + stepTop - top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    mLaidOut = {width, height};
}

// Prefers the top recorded in the control info: Layout may have moved the window to 0, and its
// present position would then lose the step line's band.
int zQsfDialogView::FormControlTop()
{
    for (uint16_t i = 0; i < GetControlInfoCount(); ++i)
        if (zafControlInfo* info = GetControlInfo(i);
            info != nullptr && info->window != nullptr && ::GetDlgCtrlID(info->window) == kQsfIdFormControl)
            return info->top;
    RECT r{};
    ::GetWindowRect(mFormControl.m_hWnd, &r);
    POINT origin{r.left, r.top};
    ::ScreenToClient(m_hWnd, &origin);
    return origin.y;
}

void zQsfDialogView::OnSizeMessage(UINT type, int cx, int cy)
{
    // Skipping minimised windows, and below a minimised frame, keeps the last real size for
    // SetStep.
    if (type == SIZE_MINIMIZED)
        return;
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->IsIconic())
        return;
    Layout(cx, cy);
}

void zQsfDialogView::SaveAndClose()
{
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr)
        return;
    {
        zQsfWaitCursor wait;
        app->SaveEntityToHost();
    }
    // Posted: the window closes after this handler has returned.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
        main->PostMessage(WM_CLOSE);
}

BOOL zQsfDialogView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    zQsfApp* app = zQsfGetApp();
    // Menu commands carry 0 in the high word, the same value as BN_CLICKED, so they pass this test
    // like button clicks; accelerators carry 1 and go to the base class.
    if (code == BN_CLICKED && app != nullptr) {
        switch (id) {
        case kQsfIdSaveAndClose:
        case kQsfIdSaveAndCloseCommand:
            SaveAndClose();
            return TRUE;
        case kQsfIdFormHelp:
            app->ShowHelpTopic(kQsfHelpTopics[kQsfHelpPayrollTaxForm]);
            return TRUE;
        case kQsfIdDump:
            (void)app->WriteTaxScript();
            return TRUE;
        case kQsfIdSelectEmployees:
            SelectEmployees();
            return TRUE;
        case kQsfIdArchive: {
            // The tick is saved at once as the preference that PrintOrEFile later reads to decide
            // on the archive copy.
            const bool ticked = ::SendMessageA(::GetDlgItem(m_hWnd, kQsfIdArchive), BM_GETCHECK, 0, 0) == BST_CHECKED;
            QsfPreferences::zPdfAutosavePreferencesManager preference(app);
            zpError saved(0);
            preference.SetValue(saved, ticked);
            return TRUE;
        }
        case kQsfIdSubmit:
            (void)PrintOrEFile();
            return TRUE;
        default:
            break;
        }
    }
    return zafDialogView::OnCommand(wParam, lParam);
}

// Prints for the records when neither e-file flag is set, otherwise goes through a submit dialog.
// False comes back only when the user breaks off to look at the errors; a failed calculation check
// also answers true.
bool zQsfDialogView::PrintOrEFile()
{
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = GetPayrollDocument();
    if (app == nullptr || document == nullptr)
        return true;
    if (app->IsEFileEnabled() == 0 && app->IsEFileOptionEnabled() == 0) {
        auto* target = dynamic_cast<zQsfPrintTarget*>(document->GetCommandTargets().Find(kQsfPrintJobName));
        if (target == nullptr)
            return true;
        target->OnPrintForRecords();
        // The archive follows whatever the print did, when the host keeps archives.
        if (app->HostHasV7()) {
            QsfPreferences::zPdfAutosavePreferencesManager archive(app);
            if (archive.GetValue()) {
                zpError saved(0);
                target->AutoSavePdf(saved);
            }
        }
        return true;
    }
    // The commit comes before the calculation check and the error count, so that both run after
    // the open edit has been dealt with.
    document->CommitActiveEdit();
    if (zQsfCalculationCheck().IsError())
        return true;
    if (ztfErrorList* errors = app->GetErrorList(); errors != nullptr && static_cast<uint16_t>(errors->GetCount()) != 0) {
        zpError loaded(0);
        zafString message(loaded, static_cast<uint16_t>(30150));
        zafAlert alert(message, 55, 30011, nullptr, 0xFFFF, 0, 0, 30151, 30152);
        // The first button stops the submission, even if no summary target is found to show the
        // errors; any other answer goes on to submit despite them.
        if (alert.DoModal(this) == kafAlertFirstButtonId) {
            if (auto* summary = dynamic_cast<znvErrorSummary*>(document->GetCommandTargets().Find("znvErrorSummary"))) {
                zpError shown(0);
                (void)summary->ShowErrorSummary(shown);
            }
            return false;
        }
    }
    ++mSubmitRequests;
    if (document->IsW2Interview() || document->IsW2CorrectionInterview()) {
        zQsfSubmitFormW2Dialog dialog;
        (void)dialog.DoModal();
    } else {
        zQsfSubmitFormDialog dialog;
        (void)dialog.DoModal();
    }
    // The document's own flag decides whether the submission line appears, not the dialog's
    // result, which is discarded.
    if (document->IsSubmittedForEFile() != 0) {
        char date[16] = {};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%m/%d/%y", &local);
        // The host's reply has any length: no fixed-size buffer.
        std::string format = zQsfLoadString(30154).GetText();
        const std::string reply = static_cast<const char*>(app->GetSubmitResult());
        std::string line;
        // The first %s takes the date and each later one the host's reply, so "A %s B %s" becomes
        // A, date, B, reply. The reply is never scanned, so a percent sign in it stays plain text.
        for (size_t i = 0, arg = 0; i < format.size(); ++i) {
            if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
                line += arg++ == 0 ? date : reply;
                ++i;
            } else {
                line += format[i];
            }
        }
        if (CWnd* text = GetDlgItem(kQsfIdSubmissionLine))
            text->SetWindowText(line.c_str());
        ShowControl(this, kQsfIdSubmissionLine, true);
        ShowControl(this, kQsfIdSubmittedLabel, true);
        // Outside the W-2 interviews the button is disabled after a submission, which blocks a
        // second one from here; the interviews keep it enabled.
        if (!document->IsW2Interview() && !document->IsW2CorrectionInterview())
            if (CWnd* submit = GetDlgItem(kQsfIdSubmit))
                submit->EnableWindow(FALSE);
    }
    return true;
}
