/*
 * Runs the print commands of a payroll document, from the permission and font checks to the
 * finished pages. W-2 interviews and direct prints go through DoPrint and RunW2W3PrintDialog,
 * which loop while a round returns 1; other documents use the base class's run. Print then picks
 * one of three routes: the forms-print service, a PDF painter for silent jobs, or the printer.
 * GatherForms fills the form list in the shared print settings according to their mode, and
 * PrintToPainter prints that list with the stored offsets applied to pre-printed pages. The
 * settings, the paper and item choices and the silent and direct switches are the state these
 * steps share, so they must be set before the run starts.
 */
#include "App/Payroll/QsfPrintTarget.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfPrePrintAlignDialog.h"
#include "App/Payroll/QsfPrintDialog.h"
#include "App/Payroll/QsfPreferences.h"
#include "App/Payroll/QsfPrintPainter.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfW2W3PrintDialog.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Src/Win/TF/TaxFrame/tfFonts.h"

extern void zQsfRegisterPrintResources();

static const char kThisFile[] = "App/Payroll/QsfPrintTarget";

void zQsfEnsurePrintResources()
{
    // The comma expression runs the three registrations in this order, once, when the first call
    // initialises the static; later calls do nothing.
    static const bool registered = (zflEnsurePrintResources(), zQsfEnsureResources(), zQsfRegisterPrintResources(), true);
    (void)registered;
}

zpString zQsfLoadPrintString(uint16_t id)
{
    // Registration comes first so that the string can be found even when this is the first print
    // call. A load error stays in the local object and is not passed on.
    zQsfEnsurePrintResources();
    zpError error(0);
    zafString text(error, id);
    return text;
}

namespace {

// The printed pages of a form whose kind is pre-printed stock.
std::vector<uint16_t> PrePrintedPages(zccForm* form)
{
    // Page numbers count from 1. A form that is no value form, or whose page count cannot be read,
    // gives an empty list.
    std::vector<uint16_t> pages;
    zccValueForm* value = zccValueForm::DynamicCast(form);
    if (value == nullptr)
        return pages;
    zpError err(kNoError);
    uint16_t count = 0;
    if (ipGetPrintedPageCount(err, count, value).IsError())
        return pages;
    for (uint16_t page = 1; page <= count; ++page) {
        uint16_t kind = 0;
        // A fresh error object for each page lets one unreadable page be skipped without affecting
        // the pages after it.
        zpError read(kNoError);
        if (ipGetPrintedPageValue(read, kind, value, page).IsOK() && kind == kQsfPrePrintedPage)
            pages.push_back(page);
    }
    return pages;
}

int Resolution(zPainterBase* painter, int index)
{
    // Only a GDI painter has a device context to ask. For others the answer is 0, which makes
    // DeviceOffset return 0 as well.
    auto* gdi = dynamic_cast<zwPainter*>(painter);
    CDC* dc = gdi != nullptr ? gdi->GetDC() : nullptr;
    return dc != nullptr ? dc->GetDeviceCaps(index) : 0;
}

// The printer route's conversion: only decimal amounts count.
int16_t DeviceOffset(const std::string& stored, int dpi)
{
    double amount = 0;
    if (!zQsfParseDecimalAdjustment(zQsfNormaliseAdjustment(stored), amount))
        return 0;
    // Truncating the magnitude and putting the sign back afterwards treats both directions alike:
    // -0.125 at 300 dpi is 37.5 units, cut to 37 and returned as -37.
    const double units = std::trunc(std::fabs(amount) * dpi);
    return static_cast<int16_t>(amount < 0 ? -units : units);
}

// The service route's conversion: a decimal amount to two digits, else the number at the start.
float PointOffset(const std::string& stored)
{
    const std::string text = zQsfNormaliseAdjustment(stored);
    double amount = 0;
    // Only text starting with a decimal point, with or without a minus sign, goes to the decimal
    // parser. Anything else is read by strtod up to the first character that is not part of a
    // number, so "12x" gives 12 and text without a leading number gives 0.
    if (text.rfind(".", 0) == 0 || text.rfind("-.", 0) == 0) {
        zQsfParseDecimalAdjustment(text, amount);
        return static_cast<float>(amount);
    }
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

}  // namespace

IMPLEMENT_DYNAMIC(zQsfPrintTarget, zflTaxDocumentPrintTarget)

BEGIN_MESSAGE_MAP(zQsfPrintTarget, zflFormsPrintJob)
    ON_COMMAND(1002, OnSaveAsPdf)
    ON_UPDATE_COMMAND_UI(1002, OnUpdateSaveAsPdf)
    ON_COMMAND(kflCmdPrint, OnPrintForRecords)
END_MESSAGE_MAP()

zQsfPrintTarget::zQsfPrintTarget(zflFactory* factory, zQsfTaxDoc* document)
    : zflTaxDocumentPrintTarget(factory, document), mDocument(document)
{
    zQsfEnsurePrintResources();
}

// Delegates to the constructor above with a factory of its own, so the painters made for this job
// are zQsfPrintPainter objects.
zQsfPrintTarget::zQsfPrintTarget(zQsfTaxDoc* document) : zQsfPrintTarget(new zQsfPrintFactory, document) {}

zQsfPrintTarget::~zQsfPrintTarget() = default;

ztfDocument* zQsfPrintTarget::GetDocument() { return zflTaxDocumentPrintTarget::GetDocument(); }

// ---- the commands ----

bool zQsfPrintTarget::FontsInstalled()
{
    zafApplication* app = zafGetApplication();
    auto* fonts = app != nullptr
                      ? dynamic_cast<ztfFontsInstalledTarget*>(app->GetCommandTargets().Find("zafFontsInstalledTarget"))
                      : nullptr;
    // Printing is held back only when a registered font check reports an error; without an
    // application or such a target the fonts count as installed.
    return fonts == nullptr || fonts->VerifyFontsInstalled().IsOK();
}

void zQsfPrintTarget::ShowPermissionAlert()
{
    zafAlert alert(zafString(zQsfLoadPrintString(30024)), MB_OK | MB_ICONEXCLAMATION, 30023);
    alert.DoModal(AfxGetMainWnd());
}

void zQsfPrintTarget::WaitForCalculations(zpError& rError)
{
    ztfCalculationsDone done;
    ztfWaitForPreCondition(done, rError, ktfWaitThreshold, 10546, ktfWaitMinimumDisplay);
}

bool zQsfPrintTarget::ConfirmIncompleteForm(bool forPdf)
{
    zQsfApp* app = zQsfGetApp();
    ztfErrorList* errors = app != nullptr ? app->GetErrorList() : nullptr;
    // With no listed errors there is nothing to ask, and false lets the caller go on. Only an
    // explicit No gives true, so callers must read true as "stop".
    if (errors == nullptr || errors->GetCount() == 0)
        return false;
    zafAlert alert(zafString(zQsfLoadPrintString(forPdf ? 30009 : 30010)), MB_YESNO | MB_ICONEXCLAMATION, 30011);
    return alert.DoModal(AfxGetMainWnd()) == IDNO;
}

void zQsfPrintTarget::OnPrintForRecords()
{
    // Cleared before the checks, so a command that ends early does not keep the answer of the one
    // before.
    mPrintArchived = false;
    if (!FontsInstalled())
        return;
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr || !app->AllowPrintForRecords()) {
        ShowPermissionAlert();
        return;
    }
    mPrintCancelled = ConfirmIncompleteForm(false);
    if (!mPrintCancelled) {
        OnPrint();
        if (app->HostHasV7()) {
            // The automatic PDF comes after the print itself and has an error object of its own,
            // so trouble in saving it does not show up as a print error.
            QsfPreferences::zPdfAutosavePreferencesManager autosave(app);
            if (autosave.GetValue()) {
                zpError archived(kNoError);
                AutoSavePdf(archived);
                mPrintArchived = true;
            }
        }
    }
    // The job's own printer handles go with each command; handles handed in stay their owner's.
    zflPrintSettings& settings = GetSettings();
    // Comparing with the job's own handle decides who frees it: only memory this job allocated
    // goes to GlobalFree, and its member is cleared to prevent a second free.
    if (settings.devMode != nullptr && settings.devMode == mOwnDevMode) {
        ::GlobalFree(mOwnDevMode);
        mOwnDevMode = nullptr;
    }
    if (settings.devNames != nullptr && settings.devNames == mOwnDevNames) {
        ::GlobalFree(mOwnDevNames);
        mOwnDevNames = nullptr;
    }
    // Both pointers are dropped whoever owned the memory, so the next command cannot pick up a
    // handle that has just been freed.
    settings.devMode = nullptr;
    settings.devNames = nullptr;
}

void zQsfPrintTarget::OnSaveAsPdf()
{
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr || !app->AllowSaveAsPdf()) {
        ShowPermissionAlert();
        return;
    }
    if (!ConfirmIncompleteForm(true) && !mSilent) {
        zpError ignored(kNoError);
        SaveAsPdf(ignored, false);
    }
}

void zQsfPrintTarget::OnUpdateSaveAsPdf(CCmdUI* ui) { ui->Enable(TRUE); }

zpError zQsfPrintTarget::AutoSavePdf(zpError& rError)
{
    zQsfApp* app = zQsfGetApp();
    // The same permission as the Save As PDF command applies, but a refusal comes back as an error
    // code instead of an alert.
    if (app != nullptr && app->AllowSaveAsPdf())
        return SaveAsPdf(rError, true);
    return rError = zpRaisedError(kQsfErrNotAllowed, kThisFile, __LINE__, false);
}

void zQsfPrintTarget::PrintDirect()
{
    if (mDocument == nullptr)
        return;
    if (!FontsInstalled())
        return;
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr || !app->AllowPrintForRecords()) {
        ShowPermissionAlert();
        return;
    }
    // While this is set, DoPrint takes the W-2/W-3 route for any document, and RunW2W3PrintDialog
    // shows no dialog and returns 2, which ends the loop after one round. It must be cleared
    // afterwards or later prints would also run without the dialog.
    mDirect = true;
    zpError err(kNoError);
    uint16_t printed = 0;
    PrintDocument(err, printed, mDocument, 1);
    mDirect = false;
}

// ---- the run ----

zpError zQsfPrintTarget::DoPrint(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t interactive)
{
    // Everything that is neither a W-2 interview nor a direct print is left to the base class.
    if ((mDocument == nullptr || !mDocument->IsW2Interview()) && !mDirect)
        return zflTaxDocumentPrintTarget::DoPrint(rError, printed, document, interactive);
    // Every run starts from these defaults. Between the rounds of the loop the members keep what
    // the dialog last held, because each round builds a new dialog.
    mPaperChoice = kQsfPaperBlank;
    mItemChoice = mDocument != nullptr && mDocument->IsSubmittedForEFile() ? kQsfItemCopyD : kQsfItemThreePerPage;
    mPrintEmployeeList = false;
    while (RunW2W3PrintDialog(rError, printed, document, interactive) == 1) {
    }
    mPrintEmployeeList = false;
    return rError;
}

void zQsfPrintTarget::PutChoicesToDialog(zQsfW2W3PrintDialog& dialog)
{
    zQsfW2W3Choices& c = dialog.GetChoices();
    // The two paper flags exclude each other, so both are written. A paper value that is neither
    // leaves the dialog's own setting alone.
    if (mPaperChoice == kQsfPaperBlank) {
        c.plainPaper = 1;
        c.prePrintedPaper = 0;
    } else if (mPaperChoice == kQsfPaperPrePrinted) {
        c.plainPaper = 0;
        c.prePrintedPaper = 1;
    }
    c.printList = mPrintEmployeeList ? 1 : 0;
    // The two page layouts also switch on the employee copies they belong to and clear each other;
    // the remaining items set just their own flag.
    switch (mItemChoice) {
    case kQsfItemThreePerPage:
        c.threePerPage = 1;
        c.fourPerPage = 0;
        c.employeeCopies = 1;
        break;
    case kQsfItemFourPerPage:
        c.fourPerPage = 1;
        c.threePerPage = 0;
        c.employeeCopies = 1;
        break;
    case kQsfItemCopyB: c.copyB = 1; break;
    case kQsfItemCopy2: c.copy2 = 1; break;
    case kQsfItemCopyC: c.copyC = 1; break;
    case kQsfItemEmployeeInstructions: c.employeeInstructions = 1; break;
    case kQsfItemCopyD: c.copyD = 1; break;
    case kQsfItemEmployerInstructions: c.employerInstructions = 1; break;
    case kQsfItemW3: c.w3 = 1; break;
    case kQsfItemCopyA: c.copyA = 1; break;
    case kQsfItemCopy1: c.copy1 = 1; break;
    case kQsfItemEmployeeCopies: c.employeeCopies = 1; break;
    default: break;
    }
}

void zQsfPrintTarget::TakeChoicesFromDialog(const zQsfW2W3PrintDialog& dialog)
{
    const zQsfW2W3Choices& c = dialog.GetChoices();
    if (c.plainPaper)
        mPaperChoice = kQsfPaperBlank;
    else if (c.prePrintedPaper)
        mPaperChoice = kQsfPaperPrePrinted;
    mPrintEmployeeList = c.printList != 0;
    // The order is a priority: the first flag set wins, so three per page together with copy B
    // gives three per page. The employee copies flag is not in the table, and if none of the
    // listed flags is set the earlier choice stays.
    const std::pair<uint16_t, uint32_t> order[] = {
        {c.threePerPage, kQsfItemThreePerPage}, {c.fourPerPage, kQsfItemFourPerPage},
        {c.copyB, kQsfItemCopyB}, {c.copy2, kQsfItemCopy2}, {c.copyC, kQsfItemCopyC},
        {c.employeeInstructions, kQsfItemEmployeeInstructions}, {c.copyD, kQsfItemCopyD},
        {c.employerInstructions, kQsfItemEmployerInstructions}, {c.w3, kQsfItemW3},
        {c.copyA, kQsfItemCopyA}, {c.copy1, kQsfItemCopy1}};
    for (const auto& [flag, item] : order) {
        if (flag) {
            mItemChoice = item;
            break;
        }
    }
}

bool zQsfPrintTarget::IsEmployeeFormChoice()
{
    // This goes by exclusion: everything but the W-3 and the two instruction sheets counts, copies
    // A, 1 and D included.
    return mItemChoice != kQsfItemW3 && mItemChoice != kQsfItemEmployerInstructions &&
           mItemChoice != kQsfItemEmployeeInstructions;
}

int zQsfPrintTarget::RunW2W3PrintDialog(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t showDialog)
{
    rError = kNoError;
    printed = 0;
    zflPrintSettings& settings = GetSettings();
    zccFormSet* formSet = settings.formSet;
    // A form set already in the settings takes precedence; otherwise the current form comes from
    // the document's entity. It may end up null when neither has one.
    if (formSet != nullptr) {
        settings.currentForm = formSet->GetCurrentForm();
    } else {
        zccEntity* entity = document != nullptr ? document->GetEntity() : nullptr;
        auto* current = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
        settings.currentForm = current != nullptr ? current->GetCurrentForm() : nullptr;
    }
    settings.currentFormIndex = -1;
    CWnd* parent = AfxGetMainWnd();
    auto dialog = std::make_unique<zQsfW2W3PrintDialog>(parent, &settings);
    // 1 means "go on and print" and is also what DoModal returns for OK, so a run without a dialog
    // starts out as confirmed.
    int result = 1;
    std::unique_ptr<zafPreCondition> hardCopy;
    bool prepared = true;
    if (showDialog == 0) {
        // Without the dialog nobody has picked a printer yet, so the setup gets one chance to
        // supply one. If there is still none, 2 ends the loop.
        if (settings.devMode == nullptr) {
            OnPrinterSetup();
            InitPrinter(1);
        }
        if (settings.devMode == nullptr)
            return 2;
    } else {
        settings.mode = kflModeFiling;
        if (!mDirect) {
            PutChoicesToDialog(*dialog);
            result = static_cast<int>(dialog->DoModal());
            // The choices are taken over whatever button closed the dialog, and before the mode is
            // settled, because the next test depends on them.
            TakeChoicesFromDialog(*dialog);
        }
        // A W-3 on blank paper is the exception to the filing mode: GatherForms then builds the
        // part-of-return list instead of the full one.
        if (mPaperChoice == kQsfPaperBlank && mItemChoice == kQsfItemW3)
            settings.mode = kflModeRecords;
        if (result == 1) {
            // The precondition object is held in hardCopy until the printing is over and the marks
            // are cleared. A failed check turns the result into 2, so the user sees one alert and
            // the loop ends.
            prepared = CheckFilingPrecondition(hardCopy);
            if (!prepared) {
                result = 2;
                const uint16_t text =
                    settings.filingError.GetCode() == kflErrPlanMode ? kflStrPlanMode : kQsfIdsCannotPrepare;
                zafAlert alert(zafString(zQsfLoadPrintString(text)), MB_OK | MB_ICONEXCLAMATION);
                alert.DoModal(parent);
            }
        }
    }
    zafApplication* app = zafGetApplication();
    bool waiting = false;
    if (prepared && result == 1) {
        if (app != nullptr) {
            app->DoWaitCursor(1);
            // Remembers that the cursor count was raised, so that it is lowered exactly once at
            // the end.
            waiting = true;
        }
        // The calculations have to finish before the forms are gathered, and a failed wait skips
        // the printing altogether. On success printed is simply 1, not a number of pages.
        WaitForCalculations(rError);
        if (rError.IsOK() && CanPrint()) {
            PrintSelectedForms(rError);
            printed = rError.IsOK() ? 1 : 0;
        }
    }
    // The outcome is saved first because ReportError takes the error by non-const reference and
    // may change it before FinishPrinting needs it.
    const bool succeeded = rError.IsOK();
    ReportError(rError);
    if (!mDirect)
        dialog->FinishPrinting(IsEmployeeFormChoice() && succeeded);
    dialog.reset();
    // Takes the print marks off the forms after every round, so the selection of one round does
    // not carry over into the next.
    if (zccFormSet* marked = settings.formSet != nullptr ? settings.formSet : ActiveFormSet()) {
        zpError err(kNoError);
        zccFormIterator forms(err, marked, 1, 0, 0, 0, zctFormID(), 0, 0, 0, 0, zctFormID(), 0);
        if (err.IsOK())
            for (zpBase* element = forms.FirstMatch(); element != nullptr; element = forms.NextMatch())
                if (auto* form = dynamic_cast<zccForm*>(element))
                    form->ClearStateFlags(kflPrintMark);
    }
    hardCopy.reset();
    if (waiting)
        app->DoWaitCursor(-1);
    return mDirect ? 2 : result;
}

int zQsfPrintTarget::RunPrintDialog()
{
    // A silent job is answered as if OK had been pressed, and its print mode stays as the caller
    // set it.
    if (mSilent)
        return 1;
    GetSettings().mode = kflModeRecords;
    auto dialog = std::make_unique<zQsfPrintDialog>(AfxGetMainWnd(), &GetSettings());
    return static_cast<int>(dialog->DoModal());
}

zpError zQsfPrintTarget::GatherForms(zpError& rError)
{
    rError = kNoError;
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
        main->UpdateWindow();
    zflPrintSettings& settings = GetSettings();
    // In caller-list mode the list is the input and must survive; in every other mode leftovers of
    // an earlier job are removed first.
    if (settings.mode != kflModeCallerList)
        settings.forms.RemoveAll();
    switch (settings.mode) {
    case kflModeFiling:
        BuildFullReturnList(rError);
        break;
    case kflModeRecords:
    case kflModeAllForms:
        BuildPartOfReturnList(rError);
        break;
    case kflModeSpecificForms:
        SelectMarkedForms(rError);
        break;
    case kflModeCurrentForm:
        SelectCurrentForm();
        break;
    default:
        break;
    }
    // The employee list is built into the same form list after the mode's own forms, and only if
    // gathering those succeeded.
    if (mPrintEmployeeList && rError.IsOK()) {
        zipCWFPnc list;
        list.BuildPrintList(rError, settings.forms, ActiveFormSet(), 4, settings.copies);
    }
    return rError;
}

zpError zQsfPrintTarget::BuildPartOfReturnList(zpError& rError)
{
    // The W-2 and W-2 correction interviews keep the base class's way of building the list; other
    // payroll documents get theirs from BuildPrintList.
    if (mDocument != nullptr && (mDocument->IsW2Interview() || mDocument->IsW2CorrectionInterview()))
        return zflTaxDocumentPrintTarget::BuildPartOfReturnList(rError);
    if (rError.IsError())
        return rError;
    zipCWFPnc list;
    list.BuildPrintList(rError, GetSettings().forms, ActiveFormSet(), 3, GetSettings().copies);
    // A built list prints no empty later page, as every gather step of the base has it.
    GetSettings().skipEmptyLaterPages = 1;
    return rError;
}

zpError zQsfPrintTarget::Print(zpError& rError)
{
    zQsfWaitCursor wait;
    zQsfApp* app = zQsfGetApp();
    // The printing flag is set here and cleared at the single exit below. A return added in
    // between would leave the application marked as printing.
    if (app != nullptr)
        app->SetPrinting(1);
    rError = kNoError;
    WRVUtility& service = WRVUtility::GetInstance();
    if (service.IsEnabled()) {
        if (service.IsPrePrintActive()) {
            // The forms are gathered first to find out whether there is anything to print. Then
            // two PDFs are made, the pre-printed pages first and the rest second, so the paper can
            // be changed between them.
            SelectForms(rError);
            if (rError.IsOK() && !GetSettings().forms.IsEmpty()) {
                Print(true, true);
                Print(true, false);
            } else if (rError.IsOK()) {
                rError = zpError(kflErrNothingToPrint);
            }
        } else {
            Print(false, false);
        }
    } else if (mSilent) {
        // A silent job never reaches the printer: a PDF painter has to be in place already,
        // otherwise the job ends with an error.
        if (GetPDFPainter() == nullptr)
            rError = zpRaisedError(kflErrNoSave, kThisFile, __LINE__, false);
        else
            PrintWithPainter(rError, GetPDFPainter());
    } else {
        zflTaxDocumentPrintTarget::Print(rError);
    }
    if (app != nullptr)
        app->SetPrinting(0);
    return rError;
}

zpError zQsfPrintTarget::PrintToPainter(zpError& rError, zPainterBase* painter, uint32_t, uint16_t)
{
    // With the service in use the painter is ignored. Print tests the service before its other
    // routes, so the call cannot end up back here through the printer route.
    if (WRVUtility::GetInstance().IsEnabled())
        return PrintSelectedForms(rError);
    zflPrintSettings& settings = GetSettings();
    // The form set found through the document stays in the settings, where the later steps read
    // it.
    if (settings.formSet == nullptr && mDocument != nullptr)
        settings.formSet = dynamic_cast<zccFormSet*>(mDocument->GetActiveFormSet());
    if (settings.formSet == nullptr)
        return rError = zpCodedError(kflErrNoFormSet, kThisFile, __LINE__, "no active form set");
    if (SelectForms(rError).IsError())
        return rError;
    // The offsets are worked out in device units, so a painter without a device context is refused
    // before anything is printed.
    auto* gdi = dynamic_cast<zwPainter*>(painter);
    if (gdi == nullptr || gdi->GetDC() == nullptr)
        return rError = zpCodedError(kflErrPrinter, kThisFile, __LINE__, "the painter has no device context");
    const uint32_t mode = settings.mode;
    if (mode == 2 || mode == 4 || mode == 5 || mode == 8)
        return rError;
    if (settings.forms.IsEmpty())
        return rError = zpError(kflErrNothingToPrint);
    zFormsPrintJob job(&settings.forms);
    int16_t horizontal = 0, vertical = 0;
    bool adjusted = false;
    for (uint16_t i = 0; i < settings.forms.GetCount() && rError.IsOK(); ++i) {
        auto* form = static_cast<zccForm*>(settings.forms.GetAt(i));
        for (uint16_t page : PrePrintedPages(form)) {
            // The stored offsets are read once, at the first pre-printed page, and reused for all
            // later ones. A job without such pages never reads them.
            if (!adjusted) {
                GetPrintAdjustments(painter, horizontal, vertical);
                adjusted = true;
            }
            uint16_t textOffPage = 0;
            job.SetPageOffset(rError, textOffPage, painter, zccValueForm::DynamicCast(form), page, horizontal,
                              vertical, 0, nullptr);
            // This leaves only the page loop; the form loop ends through its own rError test.
            if (rError.IsError())
                break;
        }
    }
    if (rError.IsOK()) {
        // Collating needs both a copy count and a mode other than 0. The page offsets were set on
        // the job beforehand because this call prints all its pages.
        const uint16_t collate = settings.copies != 0 && mode != 0 ? 1 : 0;
        job.zipPrintFormJob(rError, painter, 1, 1, 1, int16_t(settings.copies), settings.jobName.GetText(), collate,
                            settings.skipEmptyLaterPages, 1, 1, 0, nullptr, 1, nullptr, 0);
    }
    // Checked last, so a cancelled job reports the cancellation even if another error came up on
    // the way.
    if (painter->CheckAbort())
        rError = zpError(kflErrCancelled);
    return rError;
}

void zQsfPrintTarget::DeletePDF()
{
    zflTaxDocumentPrintTarget::DeletePDF();
    // The path is forgotten along with the PDF, so the next job cannot take it for its own.
    mOutputPath = zpString();
}

void zQsfPrintTarget::ReportError(zpError& rError)
{
    // In silent mode nothing is shown; the error stays in rError for the caller to examine.
    if (mSilent)
        return;
    zflTaxDocumentPrintTarget::ReportError(rError);
}

// ---- the W-2 worksheets ----

zpError zQsfPrintTarget::PrepareW2Worksheets(zpError& rError)
{
    zQsfSetSummaryField(rError, mDocument, "w2a", "1");
    zQsfSetSummaryField(rError, mDocument, "w3", "1");
    // Both switches are set before the single wait, so one pass of calculations covers the two of
    // them.
    WaitForCalculations(rError);
    return rError;
}

zpError zQsfPrintTarget::CleanUpW2Worksheets(zpError& rError)
{
    // The switches go off before the generated forms are deleted, the reverse of the preparation.
    zQsfSetSummaryField(rError, mDocument, "w2a", "0");
    zQsfSetSummaryField(rError, mDocument, "w3", "0");
    return zQsfDeleteGeneratedForms(rError);
}

// ---- pre-printed stock ----

bool zQsfPrintTarget::IsFormPrePrintEnabled()
{
    WRVUtility& settings = WRVUtility::GetInstance();
    std::vector<zccForm*> forms;
    zafApplication* app = zafGetApplication();
    auto* document = app != nullptr ? dynamic_cast<ztfDocument*>(app->GetCurrentDocument()) : nullptr;
    // Each failure here is only logged and leaves the form list empty, so the answer then rests on
    // the stored setting alone.
    if (app == nullptr) {
        LogErrorMessage("QsfPrintTarget::IsFormPrePrintEnabled pApp is NULL");
    } else if (document == nullptr) {
        LogErrorMessage("QsfPrintTarget::IsFormPrePrintEnabled pDoc is NULL");
    } else {
        zpError err(kNoError);
        zfmActiveIterator active(err, document);
        if (err.IsError()) {
            LogErrorMessage("QsfPrintTarget::IsFormPrePrintEnabled rError not kNoError");
        } else {
            // Every active form whose image has printed pages.
            for (zpBase* element = active.FirstMatch(); element != nullptr; element = active.NextMatch())
                if (auto* form = dynamic_cast<zccForm*>(element))
                    forms.push_back(form);
        }
    }
    // The stored setting decides if it is already on. Otherwise the first form with a pre-printed
    // page turns it on for the service too, so this query can change state and later calls get
    // their answer from the setting.
    bool answer = settings.GetPrePrint();
    for (size_t i = 0; i < forms.size() && !answer; ++i) {
        if (!PrePrintedPages(forms[i]).empty()) {
            settings.SetPrePrint(true);
            answer = true;
        }
    }
    return answer;
}

void zQsfPrintTarget::GetPrintAdjustments(zPainterBase* painter, int16_t& horizontal, int16_t& vertical)
{
    horizontal = 0;
    vertical = 0;
    // Each direction uses its own resolution, as a printer may differ between the two: 0.25 stored
    // for both gives 150 across and 75 down at 600 by 300 dpi.
    horizontal = DeviceOffset(zQsfReadAlignValue("HorizontalCorrection"), Resolution(painter, LOGPIXELSX));
    vertical = DeviceOffset(zQsfReadAlignValue("VerticalCorrection"), Resolution(painter, LOGPIXELSY));
}

void zQsfPrintTarget::GetWRVPrintAdjustments(float& horizontal, float& vertical)
{
    horizontal = 0;
    vertical = 0;
    try {
        // The keys depend on the form id recorded in the service, so that must be set before this
        // call. An exception while reading is logged and goes no further; a value not yet read
        // stays 0.
        const zQsfAlignKeys keys = zQsfSelectAlignKeys(true, WRVUtility::GetInstance().GetFormId().GetText());
        horizontal = PointOffset(zQsfReadAlignValue(keys.horizontal));
        vertical = PointOffset(zQsfReadAlignValue(keys.vertical));
    } catch (...) {
        LogErrorMessage("WRV_Error: GetWRVPrintAdjustments : Failed to read adjustment values from INI files");
    }
}
