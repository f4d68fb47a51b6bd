/*
 * Lets the user pick the W-2 and W-3 items to print on blank or pre-printed paper, and passes the
 * choice to the document as "0" and "1" fields of the summary worksheet. OnInitDialog restores
 * mChoices into the controls, the click handlers keep the controls consistent, and OnPrint reads
 * them back, writes the fields and waits for the calculations before it closes. FinishPrinting
 * clears those fields and deletes the generated forms. The helpers that take an rError do nothing
 * more once it holds an error.
 */
#include "App/Payroll/QsfW2W3PrintDialog.h"

#include <memory>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfPrePrintAlignDialog.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

namespace {

// The item rows of the dialog, one radio group.
const int kPrePrintedOnly[] = {kQsfItemCopyB, kQsfItemCopy2, kQsfItemCopyC};
// Shown for blank paper and hidden for pre-printed paper; the list above is treated the opposite
// way.
const int kPlainFrame[] = {kQsfItemEmployeeCopies, kQsfItemThreePerPage, kQsfItemFourPerPage, 30139, 30141, 30140, 1062};

const char kHelpOrderPaper[] = "ZMFormhelp.chm::/cross_sell/zmfh_info_order_w2s.html";
const char kHelpPrintOne[] = "ZMFormhelp.chm::/file_pay_form/zmfh_task_w2_print_one_employee.html";
const char kHelpWhatToPrint[] = "ZMFormhelp.chm::/file_pay_form/zmfh_info_what_to_print.html";
const char kHelpPrintForms[] = "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_payroll_tax_form.html";

const char* Flag(uint16_t on) { return on ? "1" : "0"; }

void ShowTopic(const char* topic)
{
    if (zQsfApp* app = zQsfGetApp())
        app->ShowHelpTopic(topic);
}

// An error already in rError is kept and no check is made, so a caller that wants a fresh result
// passes a cleared one.
void WaitForCalculations(zpError& rError)
{
    if (rError.IsOK())
        rError = zQsfCalculationCheck();
}

// Switches one summary field on, waits for the calculations, prints, and switches the field off
// again. The wait stands before PrintDirect so that the worksheet has taken in the new value.
void RunAlignmentTest(const char* field)
{
    zQsfTaxDoc* document = zQsfCurrentPayrollDocument();
    if (document == nullptr)
        return;
    zpError set(kNoError);
    zQsfSetSummaryField(set, document, field, "1");
    zpError waited(kNoError);
    WaitForCalculations(waited);
    // When the document has no print target under this name, the cast gives null and nothing is
    // printed, but the field is still reset below.
    if (auto* target = dynamic_cast<zQsfPrintTarget*>(document->GetCommandTargets().Find(kQsfPrintJobName)))
        target->PrintDirect();
    // A separate error object is needed: zQsfSetSummaryField skips the write when it is handed an
    // error, so sharing the first one could leave the field on.
    zpError reset(kNoError);
    zQsfSetSummaryField(reset, document, field, "0");
}

}  // namespace

// ---- shared helpers ----

zQsfTaxDoc* zQsfCurrentPayrollDocument()
{
    zafApplication* app = zafGetApplication();
    // Null when there is no application, no current document, or a document of another type.
    // Callers test for this or hand the pointer to a helper that does.
    return app != nullptr ? dynamic_cast<zQsfTaxDoc*>(app->GetCurrentDocument()) : nullptr;
}

// Several writes can share one rError: after the first failure the later ones are skipped and the
// first error is kept. The result is the same error as in rError, so a caller may use either.
zpError zQsfSetSummaryField(zpError& rError, zQsfTaxDoc* document, const char* field, const char* value)
{
    if (rError.IsError())
        return rError;
    if (document == nullptr)
        return rError = zpError(kflErrNoFormSet);
    // The document throws what fails (a field the worksheet lacks); here it is the result.
    try {
        document->SetFieldValue(rError, value, kQsfSummaryWorksheet, field, 0);
    } catch (const zpExceptionBase& e) {
        rError = e;
    }
    return rError;
}

// Rows are numbered from 1. A row is chosen only when its CHOSEN text is exactly "X", and a row
// that cannot be read is not counted. Rows of "X", empty and "X" give total 3 and chosen 2.
// Without a document, or when the row count fails, both results are 0.
void zQsfCountChosenEmployees(zQsfTaxDoc* document, int32_t& total, int32_t& chosen)
{
    total = 0;
    chosen = 0;
    if (document == nullptr)
        return;
    zpError err(kNoError);
    total = document->GetTableRowCount(err, kQsfSummaryWorksheet, "CHOSEN");
    if (err.IsError()) {
        total = 0;
        return;
    }
    for (int32_t row = 1; row <= total; ++row) {
        zpError read(kNoError);
        zpString text;
        document->GetFieldValue(read, text, kQsfSummaryWorksheet, "CHOSEN", row);
        if (read.IsOK() && std::string(text.GetText()) == "X")
            ++chosen;
    }
}

// Deletes the forms whose template has the lowest flag bit set and leaves the others. Without a
// suitable document rError comes back unchanged. The first failed deletion ends the loop, so the
// forms after it remain.
zpError zQsfDeleteGeneratedForms(zpError& rError)
{
    zafApplication* app = zafGetApplication();
    auto* document = app != nullptr ? dynamic_cast<ztfDocument*>(app->GetCurrentDocument()) : nullptr;
    if (document == nullptr || rError.IsError())
        return rError;
    zfmActiveIterator forms(rError, document);
    if (rError.IsError())
        return rError;
    // The walk's list is made up front, so deleting a form leaves the rest of it valid.
    std::vector<zccForm*> generated;
    for (zpBase* element = forms.FirstMatch(); element != nullptr; element = forms.NextMatch()) {
        auto* form = dynamic_cast<zccForm*>(element);
        zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
        if (formTemplate != nullptr && (formTemplate->GetFlags() & 1u))
            generated.push_back(form);
    }
    for (zccForm* form : generated) {
        form->Delete(rError);
        if (rError.IsError())
            break;
    }
    return rError;
}

void RunW2PrintTest() { RunAlignmentTest("w2pptest"); }
void RunW3PrintTest() { RunAlignmentTest("w3pptest"); }

// ---- links ----

void zQsfHelpLink::FollowLink()
{
    ShowTopic(mTopic);
    SetVisited(true);
}

zQsfOrderPaperLink::zQsfOrderPaperLink() : zQsfHelpLink(kHelpOrderPaper) {}
zQsfPrintOneEmployee::zQsfPrintOneEmployee() : zQsfHelpLink(kHelpPrintOne) {}
zQsfWhatToPrint::zQsfWhatToPrint() : zQsfHelpLink(kHelpWhatToPrint) {}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(zQsfW2W3PrintDialog, zflPrintDialog)
    ON_BN_CLICKED(kQsfPaperBlank, OnPlainPaperClicked)
    ON_BN_CLICKED(kQsfPaperPrePrinted, OnPreprintedClicked)
    ON_BN_CLICKED(kQsfItemEmployeeCopies, OnEmployeeCopiesClicked)
    ON_BN_CLICKED(kQsfItemThreePerPage, OnCopiesPerPageClicked)
    ON_BN_CLICKED(kQsfItemFourPerPage, OnCopiesPerPageClicked)
    ON_BN_CLICKED(kQsfItemEmployeeInstructions, OnItemClicked)
    ON_BN_CLICKED(kQsfItemCopyD, OnItemClicked)
    ON_BN_CLICKED(kQsfItemEmployerInstructions, OnItemClicked)
    ON_BN_CLICKED(kQsfItemW3, OnItemClicked)
    ON_BN_CLICKED(kQsfItemCopyA, OnItemClicked)
    ON_BN_CLICKED(kQsfItemCopy1, OnItemClicked)
    ON_BN_CLICKED(kQsfItemCopyB, OnItemClicked)
    ON_BN_CLICKED(kQsfItemCopy2, OnItemClicked)
    ON_BN_CLICKED(kQsfItemCopyC, OnItemClicked)
    ON_BN_CLICKED(kQsfIdPrintList, OnEmployeeListBox)
    ON_BN_CLICKED(kQsfIdAlign, OnAlign)
    ON_BN_CLICKED(kQsfIdPrintTest, OnPrintTest)
    ON_BN_CLICKED(kQsfIdHelp, OnHelp)
    ON_BN_CLICKED(kQsfIdPrintButton, OnPrint)
    ON_BN_CLICKED(IDCANCEL, OnClose)
END_MESSAGE_MAP()

zQsfW2W3PrintDialog::zQsfW2W3PrintDialog(CWnd* parent, zflPrintSettings* settings)
    : zflPrintDialog(kQsfW2W3PrintDialog, settings, parent)
{
    zQsfEnsurePrintResources();
    mFontsCreated = CreateFonts() ? 1 : 0;
}

zQsfW2W3PrintDialog::~zQsfW2W3PrintDialog() = default;

// All four fonts are tried even when one fails, because the results are combined only at the end.
// One failure makes the result false, and OnInitDialog then leaves the controls with the fonts
// they have.
bool zQsfW2W3PrintDialog::CreateFonts()
{
    auto make = [](CFont& font, int height, int width, int weight, BYTE italic) {
        return font.CreateFont(height, width, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "MS Sans Serif") != 0;
    };
    const bool title = make(mTitleFont, 20, 10, 700, 0);
    const bool heading = make(mHeadingFont, 9, 0, 700, 0);
    const bool note = make(mNoteFont, 8, 0, 400, 1);
    const bool small = make(mSmallFont, 7, 0, 300, 1);
    return title && heading && note && small;
}

// A control uses a font handle without owning it, so the fonts are members and must live as long
// as the window shows them.
void zQsfW2W3PrintDialog::ApplyFonts()
{
    for (int id : {30128, 30143})
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(static_cast<HFONT>(mTitleFont.GetSafeHandle()), TRUE);
    for (int id : {30127, 30126, 30129})
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(static_cast<HFONT>(mHeadingFont.GetSafeHandle()), TRUE);
    for (int id : {kQsfIdW3Note, kQsfIdCopyANote})
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(static_cast<HFONT>(mNoteFont.GetSafeHandle()), TRUE);
}

void zQsfW2W3PrintDialog::Show(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Has an effect only while WRVUtility is enabled; otherwise the paper buttons change nothing
// outside the dialog.
void zQsfW2W3PrintDialog::SetPrePrintFlag(bool on, const char* handler)
{
    WRVUtility& settings = WRVUtility::GetInstance();
    if (!settings.IsEnabled())
        return;
    (void)handler;
    settings.SetPrePrint(on);
}

BOOL zQsfW2W3PrintDialog::OnInitDialog()
{
    zflPrintDialog::OnInitDialog();
    UpdateSelectedCount();
    const zQsfW2W3Choices& c = mChoices;
    if (c.plainPaper) {
        Check(kQsfPaperBlank, BST_CHECKED);
        // This sets the blank-paper defaults, so it must come before the saved choices are
        // restored; afterwards it would overwrite them with employee copies at three per page.
        OnPlainPaperClicked();
        if (!c.employeeCopies) {
            Check(kQsfItemEmployeeCopies, BST_UNCHECKED);
            // For blank paper this just disables the two per-page buttons, which apply to employee
            // copies alone.
            OnItemClicked();
        } else {
            Check(kQsfItemEmployeeCopies, BST_CHECKED);
            Check(kQsfItemThreePerPage, c.threePerPage ? BST_CHECKED : BST_UNCHECKED);
            Check(kQsfItemFourPerPage, c.fourPerPage ? BST_CHECKED : BST_UNCHECKED);
        }
    } else if (c.prePrintedPaper) {
        Check(kQsfPaperPrePrinted, BST_CHECKED);
        // The same order as for blank paper: the handler checks copy B and clears the other items,
        // then the saved choices replace that.
        OnPreprintedClicked();
        Check(kQsfItemCopyB, c.copyB ? BST_CHECKED : BST_UNCHECKED);
        Check(kQsfItemCopy2, c.copy2 ? BST_CHECKED : BST_UNCHECKED);
        Check(kQsfItemCopyC, c.copyC ? BST_CHECKED : BST_UNCHECKED);
    } else {
        return TRUE;
    }
    Check(kQsfItemEmployerInstructions, c.employerInstructions ? BST_CHECKED : BST_UNCHECKED);
    Check(kQsfItemEmployeeInstructions, c.employeeInstructions ? BST_CHECKED : BST_UNCHECKED);
    Check(kQsfItemW3, c.w3 ? BST_CHECKED : BST_UNCHECKED);
    Check(kQsfItemCopyA, c.copyA ? BST_CHECKED : BST_UNCHECKED);
    Check(kQsfItemCopy1, c.copy1 ? BST_CHECKED : BST_UNCHECKED);
    Check(kQsfItemCopyD, c.copyD ? BST_CHECKED : BST_UNCHECKED);
    zQsfApp* app = zQsfGetApp();
    if (app != nullptr && app->IsViewerVersionAbove4()) {
        Enable(kQsfIdPrintList, TRUE);
        Check(kQsfIdPrintList, c.printList ? BST_CHECKED : BST_UNCHECKED);
    } else {
        Enable(kQsfIdPrintList, FALSE);
        // Cleared as well as disabled, because OnPrint reads this box even when it is disabled.
        Check(kQsfIdPrintList, BST_UNCHECKED);
    }
    // OnPreprintedClicked enabled the align and test buttons before the saved items were restored,
    // so their state is worked out again. A saved employeeInstructions of 1 turns both off here; a
    // saved w3 of 1 leaves them on.
    if (c.prePrintedPaper)
        OnItemClicked();
    if (mFontsCreated)
        ApplyFonts();
    mLinksAttached = mOrderPaperLink.Attach(kQsfIdOrderPaperLink, this) != 0;
    // Attach stands first in the condition so that it runs even after an earlier link failed.
    // mLinksAttached ends up true only when all three succeeded.
    mLinksAttached = mPrintOneLink.Attach(kQsfIdPrintOneLink, this) != 0 && mLinksAttached;
    mLinksAttached = mWhatToPrintLink.Attach(kQsfIdWhatToPrintLink, this) != 0 && mLinksAttached;
    // With e-file enabled, the two notes change their text only once the forms were submitted.
    // With it disabled, or without an application, the notes and the what-to-print link are
    // hidden.
    if (app != nullptr && app->IsEFileEnabled()) {
        zQsfTaxDoc* document = zQsfCurrentPayrollDocument();
        if (document != nullptr && document->IsSubmittedForEFile()) {
            const zpString submitted = zQsfLoadPrintString(30160);
            SetDlgItemText(kQsfIdW3Note, submitted.GetText());
            SetDlgItemText(kQsfIdCopyANote, submitted.GetText());
        }
    } else {
        Show(kQsfIdW3Note, false);
        Show(kQsfIdCopyANote, false);
        Show(kQsfIdWhatToPrintLink, false);
    }
    if (WRVUtility::GetInstance().IsEnabled()) {
        Enable(kflIdSetup, FALSE);
        Show(kQsfIdPrinterLabel, false);
        Show(kflIdPrinterName, false);
        SetDlgItemText(kQsfIdPrintButton, "Print PDF");
    } else {
        Enable(kflIdSetup, TRUE);
        Show(kQsfIdPrinterLabel, true);
        Show(kflIdPrinterName, true);
    }
    return FALSE;
}

// Shows the blank-paper items and resets them to the defaults: employee copies, three per page,
// nothing else. Item choices made before the click are lost.
void zQsfW2W3PrintDialog::OnPlainPaperClicked()
{
    for (int id : kPrePrintedOnly)
        Show(id, false);
    for (int id : kPlainFrame)
        Show(id, true);
    Show(kQsfIdThreePerPagePicture, false);
    Show(kQsfIdFourPerPagePicture, false);
    Check(kQsfItemEmployeeCopies, BST_CHECKED);
    Check(kQsfItemThreePerPage, BST_CHECKED);
    for (int id : {kQsfItemFourPerPage, kQsfItemCopyD, kQsfItemW3, kQsfItemCopyA, kQsfItemCopy1,
                   kQsfItemEmployeeInstructions, kQsfItemEmployerInstructions})
        Check(id, BST_UNCHECKED);
    // Both handlers read the buttons, so they run after the checks above: the first enables the
    // per-page pair, the second shows the three-per-page picture.
    OnEmployeeCopiesClicked();
    OnCopiesPerPageClicked();
    Enable(kQsfIdAlign, FALSE);
    Enable(kQsfIdPrintTest, FALSE);
    SetPrePrintFlag(false, "OnPlainPaperClicked");
}

// The counterpart of OnPlainPaperClicked, with copy B as the default and the align and test
// buttons enabled. The hidden per-page buttons keep their checks, but OnPrint stores 0 for both
// layouts on this paper.
void zQsfW2W3PrintDialog::OnPreprintedClicked()
{
    for (int id : kPrePrintedOnly)
        Show(id, true);
    for (int id : kPlainFrame)
        Show(id, false);
    Show(kQsfIdThreePerPagePicture, false);
    Show(kQsfIdFourPerPagePicture, false);
    Check(kQsfItemCopyB, BST_CHECKED);
    for (int id : {kQsfItemCopy2, kQsfItemCopyC, kQsfItemCopyD, kQsfItemW3, kQsfItemCopyA, kQsfItemCopy1,
                   kQsfItemEmployeeInstructions, kQsfItemEmployerInstructions, kQsfItemEmployeeCopies})
        Check(id, BST_UNCHECKED);
    Enable(kQsfIdAlign, TRUE);
    Enable(kQsfIdPrintTest, TRUE);
    SetPrePrintFlag(true, "OnPreprintedClicked");
}

// Selects three per page when neither layout is checked, so that OnPrint finds a layout for the
// employee copies. It does nothing for pre-printed paper.
void zQsfW2W3PrintDialog::OnEmployeeCopiesClicked()
{
    if (!Checked(kQsfPaperBlank))
        return;
    Enable(kQsfItemThreePerPage, TRUE);
    Enable(kQsfItemFourPerPage, TRUE);
    if (!Checked(kQsfItemThreePerPage) && !Checked(kQsfItemFourPerPage))
        Check(kQsfItemThreePerPage, BST_CHECKED);
}

void zQsfW2W3PrintDialog::OnCopiesPerPageClicked()
{
    const bool three = Checked(kQsfItemThreePerPage);
    Show(kQsfIdThreePerPagePicture, three);
    Show(kQsfIdFourPerPagePicture, !three);
}

// The effect depends on the paper. On blank paper the per-page buttons are disabled, until
// OnEmployeeCopiesClicked enables them again. On pre-printed paper the align and test buttons are
// off while either instructions item is checked, and on otherwise.
void zQsfW2W3PrintDialog::OnItemClicked()
{
    if (Checked(kQsfPaperBlank)) {
        Enable(kQsfItemThreePerPage, FALSE);
        Enable(kQsfItemFourPerPage, FALSE);
        return;
    }
    const bool instructions = Checked(kQsfItemEmployerInstructions) || Checked(kQsfItemEmployeeInstructions);
    Enable(kQsfIdAlign, instructions ? FALSE : TRUE);
    Enable(kQsfIdPrintTest, instructions ? FALSE : TRUE);
}

void zQsfW2W3PrintDialog::OnAlign()
{
    // Only the W-3 item selects the W-3 alignment; with any other item, or none, the W-2 is
    // aligned. OnPrintTest decides the same way.
    auto dialog = std::make_unique<zQsfPrePrintAlignDialog>(Checked(kQsfItemW3) ? kQsfAlignW3 : kQsfAlignW2, this);
    dialog->DoModal();
}

void zQsfW2W3PrintDialog::OnPrintTest()
{
    if (Checked(kQsfItemW3))
        RunW3PrintTest();
    else
        RunW2PrintTest();
}

void zQsfW2W3PrintDialog::OnHelp() { ShowTopic(kHelpPrintForms); }

// Returning without EndDialog keeps the dialog open, which happens when no paper is chosen, when
// employee copies have no layout, or when the calculations fail. Printing ends the dialog with 1
// and OnClose ends it with 2, so the caller can tell them apart.
void zQsfW2W3PrintDialog::OnPrint()
{
    zQsfW2W3Choices& c = mChoices;
    auto flag = [this](int id) -> uint16_t { return Checked(id) ? 1 : 0; };
    if (Checked(kQsfPaperBlank)) {
        c.plainPaper = 1;
        c.prePrintedPaper = 0;
        // The items of the other paper are zeroed so that a choice restored from an earlier print
        // is not carried along.
        c.copyB = c.copy2 = c.copyC = 0;
        if (Checked(kQsfItemEmployeeCopies)) {
            if (Checked(kQsfItemThreePerPage)) {
                c.threePerPage = 1;
                c.fourPerPage = 0;
            } else if (Checked(kQsfItemFourPerPage)) {
                c.threePerPage = 0;
                c.fourPerPage = 1;
            } else {
                return;
            }
            c.employeeCopies = 1;
        } else {
            c.employeeCopies = c.threePerPage = c.fourPerPage = 0;
        }
    } else if (Checked(kQsfPaperPrePrinted)) {
        c.plainPaper = 0;
        c.prePrintedPaper = 1;
        c.employeeCopies = c.threePerPage = c.fourPerPage = 0;
        c.copyB = flag(kQsfItemCopyB);
        c.copy2 = flag(kQsfItemCopy2);
        c.copyC = flag(kQsfItemCopyC);
    } else {
        return;
    }
    c.employerInstructions = flag(kQsfItemEmployerInstructions);
    c.employeeInstructions = flag(kQsfItemEmployeeInstructions);
    c.w3 = flag(kQsfItemW3);
    c.copyA = flag(kQsfItemCopyA);
    c.copy1 = flag(kQsfItemCopy1);
    c.copyD = flag(kQsfItemCopyD);
    c.printList = flag(kQsfIdPrintList);
    zpError written(kNoError);
    WritePrintSelections(written);
    // A wait that did not finish keeps the dialog open; its error is shown here,
    // where the user can still change the choice or close.
    mPrintError = kNoError;
    // The reset just above matters on a second attempt: with the old error still in place,
    // WaitForCalculations would make no check and the dialog could not finish.
    WaitForCalculations(mPrintError);
    if (mPrintError.IsError()) {
        zpError text(kNoError);
        zafErrorAlert alert(0, 1, mPrintError.GetCode(), zafString(text, kflStrPrepareError), MB_OK | MB_ICONEXCLAMATION);
        alert.DoModal(this);
        return;
    }
    EndDialog(1);
}

// Switches off the pre-print setting that OnPreprintedClicked may have turned on.
void zQsfW2W3PrintDialog::OnClose()
{
    SetPrePrintFlag(false, "OnClose");
    EndDialog(2);
}

// Runs before EndDialog, because the paper buttons themselves, not mChoices, decide which group of
// fields is written. All writes share rError, so the first failure skips the rest.
zpError zQsfW2W3PrintDialog::WritePrintSelections(zpError& rError)
{
    zQsfTaxDoc* document = zQsfCurrentPayrollDocument();
    const zQsfW2W3Choices& c = mChoices;
    zQsfSetSummaryField(rError, document, "erfi", Flag(c.employerInstructions));
    zQsfSetSummaryField(rError, document, "eefi", Flag(c.employeeInstructions));
    if (Checked(kQsfPaperBlank)) {
        zQsfSetSummaryField(rError, document, "w2ee3up", Flag(c.threePerPage));
        zQsfSetSummaryField(rError, document, "w2ee4up", Flag(c.fourPerPage));
        zQsfSetSummaryField(rError, document, "w3", Flag(c.w3));
        zQsfSetSummaryField(rError, document, "w2a", Flag(c.copyA));
        zQsfSetSummaryField(rError, document, "w21", Flag(c.copy1));
        zQsfSetSummaryField(rError, document, "w2d", Flag(c.copyD));
    } else if (Checked(kQsfPaperPrePrinted)) {
        // For pre-printed paper the W-2 copies are reduced to one field: copy B alone gives
        // w2prepr "1" and w3prepr "0", and the W-3 alone gives the reverse.
        const bool anyCopy = c.copyA || c.copyB || c.copyC || c.copyD || c.copy1 || c.copy2;
        zQsfSetSummaryField(rError, document, "w2prepr", Flag(anyCopy ? 1 : 0));
        zQsfSetSummaryField(rError, document, "w3prepr", Flag(c.w3));
    }
    return rError;
}

// Resets the fields of both papers, so it needs neither the paper buttons nor an open dialog. A
// field added to WritePrintSelections must be listed here too, or it would stay set after
// printing.
zpError zQsfW2W3PrintDialog::ClearPrintSelections(zpError& rError)
{
    zQsfTaxDoc* document = zQsfCurrentPayrollDocument();
    for (const char* field : {"erfi", "eefi", "w2ee3up", "w2ee4up", "w3", "w2a", "w21", "w2d", "w2prepr", "w3prepr"})
        zQsfSetSummaryField(rError, document, field, "0");
    return rError;
}

// Writes "1" to PD in each row whose CHOSEN text is exactly "X". This is the test
// zQsfCountChosenEmployees uses, so the two must change together. Each row has its own error
// objects, so a failure does not stop the rows after it.
void zQsfW2W3PrintDialog::MarkChosenEmployeesPrinted()
{
    zQsfTaxDoc* document = zQsfCurrentPayrollDocument();
    if (document == nullptr)
        return;
    zpError err(kNoError);
    const int32_t total = document->GetTableRowCount(err, kQsfSummaryWorksheet, "CHOSEN");
    if (err.IsError())
        return;
    for (int32_t row = 1; row <= total; ++row) {
        zpError read(kNoError);
        zpString text;
        document->GetFieldValue(read, text, kQsfSummaryWorksheet, "CHOSEN", row);
        if (read.IsOK() && std::string(text.GetText()) == "X") {
            zpError written(kNoError);
            try {
                document->SetFieldValue(written, "1", kQsfSummaryWorksheet, "PD", row);
            } catch (const zpExceptionBase&) {
                // A row that cannot be marked keeps its mark; the finish goes on.
            }
        }
    }
}

// Clearing and deleting use separate error objects, so the generated forms are deleted even when a
// field could not be cleared. With markPrinted false the PD marks stay as they are.
void zQsfW2W3PrintDialog::FinishPrinting(bool markPrinted)
{
    if (markPrinted)
        MarkChosenEmployeesPrinted();
    zpError cleared(kNoError);
    ClearPrintSelections(cleared);
    DeletePrintWorksheets();
}

void zQsfW2W3PrintDialog::DeletePrintWorksheets()
{
    zpError err(kNoError);
    zQsfDeleteGeneratedForms(err);
}

// Above viewer version 4 the text comes from a stored format and includes the last-name range;
// otherwise it is a fixed sentence such as "3 of 12 employees selected". Without a document both
// counts are 0.
void zQsfW2W3PrintDialog::UpdateSelectedCount()
{
    int32_t total = 0, chosen = 0;
    zQsfCountChosenEmployees(zQsfCurrentPayrollDocument(), total, chosen);
    std::string text;
    zQsfApp* app = zQsfGetApp();
    if (app != nullptr && app->IsViewerVersionAbove4()) {
        // The stored format is filled by hand: a format read from resources never reaches printf.
        text = zQsfLoadPrintString(2011).GetText();
        const std::string values[] = {static_cast<const char*>(app->GetLastNameRangeFrom()),
                                      static_cast<const char*>(app->GetLastNameRangeTo()), std::to_string(chosen),
                                      std::to_string(total)};
        // Each "%" and the character after it give way to the next value, whatever that character
        // is. A format such as "%s-%s: %d of %d" with Adams, Baker, 3 and 12 becomes "Adams-Baker:
        // 3 of 12". The search goes on after the inserted value, so a "%" within a name is not
        // taken for a mark. Filling stops when no mark is left or a "%" ends the text.
        size_t at = 0;
        for (const std::string& value : values) {
            const size_t mark = text.find('%', at);
            if (mark == std::string::npos || mark + 1 >= text.size())
                break;
            text.replace(mark, 2, value);
            at = mark + value.size();
        }
    } else {
        text = std::to_string(chosen) + " of " + std::to_string(total) + " employees selected";
    }
    if (Has(kQsfIdSelectedCount))
        SetDlgItemText(kQsfIdSelectedCount, text.c_str());
}
