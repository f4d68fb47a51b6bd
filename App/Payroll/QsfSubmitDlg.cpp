/*
 * Runs the last two dialogs of a payroll form, where the user prints or e-files it. OnInitDialog
 * asks the application what is on offer (e-file, file and pay, online W-2s) and how many errors
 * remain, then hides, disables or rewords controls to match. A button click passes from the
 * message map through a plain handler to the virtual OnPrint or OnEFile, which is where the W-2
 * dialog changes the outcome. Printing and the automatic PDF go through the document's print
 * target, submission through the application, and both are looked up again at each use.
 */
#include "App/Payroll/QsfSubmitDlg.h"

#include <string>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfHelp.h"
#include "App/Payroll/QsfPreferences.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfSelEmp.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfW2Notice.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

namespace {

constexpr const char* kFontFace = "MS Sans Serif";

} // namespace

// ---- links ----

void zQsfHelpTopicLink::FollowLink()
{
    // Derived links supply just Topic(), which is asked at the click, so a topic that depends on
    // the application's state follows that state. Without an application the click does nothing.
    if (zQsfApp* app = zQsfGetApp())
        app->ShowHelpTopic(Topic());
}

const char* zQsfPrintLaterLink::Topic() const
{
    zQsfApp* app = zQsfGetApp();
    // Either flag selects the file-and-pay page; a missing application falls back to the general
    // page on printing copies.
    const bool filePay = app != nullptr && (app->IsFilePayTag() != 0 || app->GetOption9() != 0);
    return kQsfHelpTopics[filePay ? kQsfHelpEFilePayPrintLater : kQsfHelpCanIPrintCopy];
}
const char* zQsfPrintLaterTopLink::Topic() const { return kQsfHelpTopics[kQsfHelpEFilePayPrintLater]; }
const char* zQsfEFPTPrintAndMailLink::Topic() const { return kQsfHelpTopics[kQsfHelpEFilePayPrintAndMail]; }
const char* zQsfSetupEfileLink::Topic() const { return kQsfHelpTopics[kQsfHelpSetupEFile]; }
const char* zQsfEfileWorkLink::Topic() const
{
    // The dialogs' own spelling of the page, which differs from the shared table's.
    return "ZMFormhelp.chm::/file_pay_form/zmfh_info_how_efile_works_qbw.html";
}
const char* zQsfWarehouseW2TellMeMoreLink::Topic() const { return kQsfHelpTopics[kQsfHelpW2sToHestrel]; }

// ---- zQsfSubmitFormDialog ----

BEGIN_MESSAGE_MAP(zQsfSubmitFormDialog, zafDialog)
    ON_BN_CLICKED(kQsfSubmitPrint, OnPrintClicked)
    ON_BN_CLICKED(kQsfSubmitEFile, OnEFileClicked)
    ON_BN_CLICKED(kQsfSubmitHelp, OnHelp)
END_MESSAGE_MAP()

zQsfSubmitFormDialog::zQsfSubmitFormDialog(uint32_t templateId) : zafDialog(templateId, nullptr)
{
    // Placed in the constructor so that it runs before the dialog window is created and before
    // OnInitDialog loads its strings.
    zQsfEnsureResources();
}

zQsfSubmitFormDialog::~zQsfSubmitFormDialog() = default;

bool zQsfSubmitFormDialog::CreateFonts()
{
    // A font object takes one handle in its life here; a second call keeps the existing font and
    // reports success.
    if (mBoldFont.m_hObject)
        return true;
    // A positive height is the cell height in logical units, not a point size. On failure the
    // handle stays null, which the ApplyFonts code tests before using the font.
    return mBoldFont.CreateFont(8, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, kFontFace) != FALSE;
}

void zQsfSubmitFormDialog::Show(int id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void zQsfSubmitFormDialog::Enable(int id, bool enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable ? TRUE : FALSE);
}

uint16_t zQsfSubmitFormDialog::ErrorCount()
{
    zQsfApp* app = zQsfGetApp();
    ztfErrorList* errors = app != nullptr ? app->GetErrorList() : nullptr;
    return errors != nullptr ? static_cast<uint16_t>(errors->GetCount()) : 0;
}

// Window handles carry 32 significant bits even in a 64-bit process, so dropping the upper half
// loses nothing and the receiver can widen the value again.
int32_t zQsfSubmitFormDialog::WindowArgument() const
{
    // The host takes the window as a 32-bit value.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_hWnd));
}

BOOL zQsfSubmitFormDialog::OnInitDialog()
{
    zafDialog::OnInitDialog();
    // CreateFonts and ApplyFonts are virtual and must run in this order, after the base call has
    // created the controls that receive the fonts.
    mFontsCreated = CreateFonts() ? 1 : 0;
    ApplyFonts();
    mEFileWorkLink.Attach(kQsfSubmitEFileWork, this);
    mPrintLaterLink.Attach(kQsfSubmitPrintLater, this);
    mSetupEFileLink.Attach(kQsfSubmitSetupEFile, this);
    mPrintLaterTopLink.Attach(kQsfSubmitPrintLaterTop, this);
    mPrintAndMailLink.Attach(kQsfSubmitPrintAndMail, this);

    zQsfApp* app = zQsfGetApp();
    const bool eFile = app != nullptr && app->IsEFileEnabled() != 0;
    const bool filePay = app != nullptr && app->IsFilePayTag() != 0;
    const bool option9 = app != nullptr && app->GetOption9() != 0;
    // E-filing is offered only for a form without errors. With file and pay on and 2 errors, for
    // example, the code takes the last branch below: the e-file button is disabled and the setup
    // link stays visible.
    const bool clean = ErrorCount() == 0;
    if (!filePay && !option9) {
        Show(kQsfSubmitPrintAndMail, false);
        Show(kQsfSubmitPrintLaterTop, false);
        SetDlgItemText(kQsfSubmitSteps, zQsfLoadString(kQsfIdsPrintEFileSteps).GetText());
        if (eFile && clean) {
            Show(kQsfSubmitSetupEFile, false);
        } else {
            // The button stays in view but disabled, and the links that explain e-filing go away.
            // The setup link is left showing for a user who has yet to turn e-filing on.
            Enable(kQsfSubmitEFile, false);
            SetDlgItemText(kQsfSubmitIntro, zQsfLoadString(kQsfIdsPrintTwoCopies).GetText());
            Show(kQsfSubmitSteps, false);
            Show(kQsfSubmitEFileWork, false);
            Show(kQsfSubmitPrintLater, false);
        }
    } else {
        // This branch is also reached with option 9 set and file and pay off. The button then gets
        // the file-and-pay caption but is disabled below, even when the error count is 0.
        SetDlgItemText(kQsfSubmitEFile, zQsfLoadString(kQsfIdsEFilePay).GetText());
        if (filePay && clean) {
            SetDlgItemText(kQsfSubmitIntro, zQsfLoadString(kQsfIdsCanEFilePay).GetText());
            Show(kQsfSubmitSetupEFile, false);
            Show(kQsfSubmitPrintLater, false);
        } else {
            SetDlgItemText(kQsfSubmitIntro, zQsfLoadString(kQsfIdsPrintTwoCopiesCheck).GetText());
            Enable(kQsfSubmitEFile, false);
            for (int id : {kQsfSubmitSteps, kQsfSubmitPrintAndMail, kQsfSubmitEFileWork, kQsfSubmitPrintLater,
                           kQsfSubmitPrintLaterTop})
                Show(id, false);
        }
    }
    // The longer caption needs a wider button, so it is resized to 130 by 24 pixels. SWP_NOMOVE
    // makes the two zero coordinates irrelevant, and the button keeps its place and stacking
    // order.
    if (WRVUtility::GetInstance().IsEnabled()) {
        SetDlgItemText(kQsfSubmitPrint, kQsfOpenPrintable);
        if (CWnd* print = GetDlgItem(kQsfSubmitPrint))
            print->SetWindowPos(nullptr, 0, 0, kQsfOpenPrintableWidth, kQsfOpenPrintableHeight,
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetDlgItemText(kQsfSubmitPrint, kQsfPrintButton);
    }
    return FALSE;
}

zQsfPrintTarget* zQsfSubmitFormDialog::FindPrintTarget()
{
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = app != nullptr ? app->GetPayrollDocument() : nullptr;
    if (document == nullptr)
        return nullptr;
    // The target is one of those added in zQsfTaxDoc::RegisterCommandTargets. The result is null
    // until that has run, so callers test it.
    return dynamic_cast<zQsfPrintTarget*>(document->GetCommandTargets().Find(kQsfPrintJobName));
}

bool zQsfSubmitFormDialog::IsPdfAutosaveOn()
{
    QsfPreferences::zPdfAutosavePreferencesManager archive(zQsfGetApp());
    return archive.GetValue();
}

void zQsfSubmitFormDialog::AutoSavePdfWhenChosen()
{
    zQsfApp* app = zQsfGetApp();
    zQsfPrintTarget* target = FindPrintTarget();
    // The cheap tests come first; the preference is read last, once a target and a host that takes
    // PDFs are known to exist.
    if (target == nullptr || app == nullptr || !app->HostHasV7() || !IsPdfAutosaveOn())
        return;
    // The save's error stays local: a PDF that could not be written neither stops the caller nor
    // changes whether the dialog closes.
    zpError saved(0);
    target->AutoSavePdf(saved);
}

void zQsfSubmitFormDialog::PrintForRecords()
{
    zQsfPrintTarget* target = FindPrintTarget();
    if (target == nullptr)
        return;
    target->OnPrintForRecords();
    // One archive a print: an accepted print has saved it already; a print
    // declined, or stopped at the fonts or the permission, leaves it to us.
    if (!target->DidPrintArchive())
        AutoSavePdfWhenChosen();
}

void zQsfSubmitFormDialog::OnPrint()
{
    PrintForRecords();
    zQsfApp* app = zQsfGetApp();
    const bool eFile = app != nullptr && app->IsEFileEnabled() != 0;
    // The dialog stays open after printing just when e-filing is still possible. E-file on with 0
    // errors keeps it open; e-file on with 3 errors, or e-file off, closes it.
    if (!(eFile && ErrorCount() == 0))
        EndDialog(IDOK);
}

void zQsfSubmitFormDialog::OnEFile()
{
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr)
        return;
    // The result is kept until after the PDF step because the archive is wanted for a refused
    // submission too. Only an accepted one closes the dialog, so the user can try again.
    const bool submitted = app->SubmitForm(WindowArgument(), 0, 0);
    AutoSavePdfWhenChosen();
    if (submitted)
        EndDialog(IDOK);
}

void zQsfSubmitFormDialog::ShowPaycheckServiceLink()
{
    if (zQsfApp* app = zQsfGetApp())
        app->ShowPaycheckServiceLink();
}

void zQsfSubmitFormDialog::OnHelp()
{
    if (zQsfApp* app = zQsfGetApp())
        app->ShowHelpTopic(kQsfHelpTopics[kQsfHelpSubmitWindow]);
}

// ---- zQsfSubmitFormW2Dialog ----

BEGIN_MESSAGE_MAP(zQsfSubmitFormW2Dialog, zQsfSubmitFormDialog)
    ON_BN_CLICKED(kQsfSubmitPrint, OnPrintClicked)
    ON_BN_CLICKED(kQsfSubmitEFile, OnEFileClicked)
END_MESSAGE_MAP()

zQsfSubmitFormW2Dialog::zQsfSubmitFormW2Dialog(uint32_t templateId) : zQsfSubmitFormDialog(templateId) {}

zQsfSubmitFormW2Dialog::~zQsfSubmitFormW2Dialog() = default;

bool zQsfSubmitFormW2Dialog::CreateFonts()
{
    // The base result is held rather than returned at once, so the second font is attempted even
    // if the first failed. True means that both exist.
    const bool bold = zQsfSubmitFormDialog::CreateFonts();
    if (!mBoldItalicFont.m_hObject)
        mBoldItalicFont.CreateFont(8, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, kFontFace);
    return bold && mBoldItalicFont.m_hObject != nullptr;
}

void zQsfSubmitFormW2Dialog::ApplyFonts()
{
    // A control that is absent or a font that could not be made is passed over, leaving the
    // template's own font in place.
    for (int id : {kQsfSubmitPrintTitle, kQsfSubmitEFileTitle})
        if (CWnd* item = GetDlgItem(id); item != nullptr && mBoldFont.m_hObject)
            item->SetFont(static_cast<HFONT>(mBoldFont.m_hObject), TRUE);
    if (CWnd* item = GetDlgItem(kQsfSubmitSubmitted); item != nullptr && mBoldItalicFont.m_hObject)
        item->SetFont(static_cast<HFONT>(mBoldItalicFont.m_hObject), TRUE);
}

void zQsfSubmitFormW2Dialog::CountChosenEmployees(int32_t& total, int32_t& chosen)
{
    // Both results are zeroed first, so that a missing document yields "0 of 0" instead of
    // whatever the caller had in them.
    total = 0;
    chosen = 0;
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = app != nullptr ? app->GetPayrollDocument() : nullptr;
    if (document == nullptr)
        return;
    zpError error(0);
    total = document->GetTableRowCount(error, kQsfSummaryWorksheet, kQsfChosenColumn);
    for (int32_t row = 1; row <= total; ++row) {
        // Each row gets its own error object: a row that cannot be read is left uncounted and the
        // rows after it are still examined.
        zpError read(0);
        zpString value;
        document->GetFieldValue(read, value, kQsfSummaryWorksheet, kQsfChosenColumn, row);
        if (read.IsOK() && std::string(value.GetText()) == "X")
            ++chosen;
    }
}

bool zQsfSubmitFormW2Dialog::GetOnlineW2Preference()
{
    QsfPreferences::OnlineW2PreferenceManager choice(zQsfGetApp());
    return choice.GetValue();
}

void zQsfSubmitFormW2Dialog::StoreOnlineW2Preference(bool checked)
{
    QsfPreferences::OnlineW2PreferenceManager choice(zQsfGetApp());
    zpError stored(0);
    choice.SetValue(stored, checked);
}

BOOL zQsfSubmitFormW2Dialog::OnInitDialog()
{
    // Calls zafDialog directly and skips zQsfSubmitFormDialog::OnInitDialog, whose links and texts
    // belong to the other template. A step added there for both dialogs has to be added here as
    // well.
    zafDialog::OnInitDialog();
    mFontsCreated = CreateFonts() ? 1 : 0;
    ApplyFonts();
    mEFileWorkLink.Attach(kQsfSubmitEFileWork, this);
    mSetupEFileLink.Attach(kQsfSubmitSetupEFile, this);
    mTellMeMoreLink.Attach(kQsfSubmitTellMeMore, this);

    zQsfApp* app = zQsfGetApp();
    Enable(kQsfSubmitOnlineW2, app != nullptr && app->CanOfferOnlineW2());
    if (GetOnlineW2Preference())
        CheckDlgButton(kQsfSubmitOnlineW2, BST_CHECKED);

    const bool eFile = app != nullptr && app->IsEFileEnabled() != 0;
    if (eFile && ErrorCount() == 0) {
        Show(kQsfSubmitSetupEFile, false);
        zQsfTaxDoc* document = app->GetPayrollDocument();
        // A form already submitted keeps its "submitted" label and loses the e-file button;
        // otherwise the label is hidden. The application pointer needs no test here, since eFile
        // is false without one.
        if (document != nullptr && document->IsSubmittedForEFile() != 0)
            Enable(kQsfSubmitEFile, false);
        else
            Show(kQsfSubmitSubmitted, false);
    } else {
        for (int id : {kQsfSubmitEFile, kQsfSubmitEFileTitle, kQsfSubmitEFileText})
            Enable(id, false);
        Show(kQsfSubmitEFileWork, false);
        Show(kQsfSubmitSubmitted, false);
    }

    // With an older viewer both counts stay 0, and the range text comes back empty in that case.
    int32_t total = 0, chosen = 0;
    if (app != nullptr && app->IsViewerVersionAbove4())
        CountChosenEmployees(total, chosen);
    SetDlgItemText(kQsfSubmitEmployeeRange, zQsfEmployeeRangeText(chosen, total));
    return FALSE;
}

void zQsfSubmitFormW2Dialog::OnPrint()
{
    PrintForRecords();
    zQsfApp* app = zQsfGetApp();
    const bool eFile = app != nullptr && app->IsEFileEnabled() != 0;
    const bool online = app != nullptr && app->CanOfferOnlineW2();
    // Closes when nothing else is on offer or when errors block what is. With online W-2s
    // available and 0 errors the dialog stays open; with 1 error it closes.
    if (!eFile && !online)
        EndDialog(IDOK);
    else if (ErrorCount() != 0)
        EndDialog(IDOK);
}

void zQsfSubmitFormW2Dialog::OnEFile()
{
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr || !app->SubmitForm(WindowArgument(), 0, 0))
        return;
    // Unlike the base dialog this one stays open after a submission, so the user can still print
    // or choose online W-2s. Disabling the button prevents a second submission from here.
    Enable(kQsfSubmitEFile, false);
    Show(kQsfSubmitSubmitted, true);
}

void zQsfSubmitFormW2Dialog::SaveOnlineW2Choice()
{
    CWnd* box = GetDlgItem(kQsfSubmitOnlineW2);
    const bool checked = box != nullptr && IsDlgButtonChecked(kQsfSubmitOnlineW2) == BST_CHECKED;
    // The choice is stored before the submission is tried, so it is kept even if the submission is
    // refused. An unchecked box is stored as well, which clears an earlier choice.
    StoreOnlineW2Preference(checked);
    if (!checked)
        return;
    bool submitted = false;
    try {
        submitted = SubmitW2Online(WindowArgument(), 1);
    } catch (...) {
        // A worksheet that cannot take the submission's switches: no notice, as for a refusal.
        submitted = false;
    }
    if (!submitted)
        return;
    zQsfApp* app = zQsfGetApp();
    // Just one notice follows an accepted submission. The e-mail dialog leads on to the paycheck
    // service when confirmed; the plain message is told whether the host has V8 although the flag
    // is off.
    if (app != nullptr && app->QueryHostV8Flag()) {
        CEmailDialog email(this);
        if (email.DoModal() == IDOK)
            ShowPaycheckServiceLink();
    } else {
        CSuccessMessage success(this);
        success.SetServiceOff(app != nullptr && app->HostHasV8());
        success.DoModal();
    }
}

void zQsfSubmitFormW2Dialog::OnOK()
{
    // The choice is saved while the dialog is still open, because its check box is read and the
    // notices use this window as parent. Cancel does the same, so both ways out keep the choice.
    SaveOnlineW2Choice();
    zQsfSubmitFormDialog::OnOK();
}

void zQsfSubmitFormW2Dialog::OnCancel()
{
    SaveOnlineW2Choice();
    zQsfSubmitFormDialog::OnCancel();
}
