// The whole of zflFormsPrintJob: printers, the current form, alerts and one print run.

#include "Src/High/SS/FormsPrint/flPrtJob.h"

#include <memory>
#include <new>
#include <string>

#include "Platform/Mfc/AfxDlg.h"
#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/High/SS/FormsPrint/flHCFile.h"
#include "Src/High/SS/FormsPrint/flPrntPn.h"
#include "Src/High/SS/FormsPrint/flPrtDlg.h"
#include "Src/High/SS/FormsPrint/flPrtOpt.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFonts.h"

namespace {

// Passed with __LINE__ into coded errors to mark where they were raised.
const char kThisFile[] = "flPrtJob";
// Serves both as the job name in the settings and as the document name given to the painter.
const char kTestPageName[] = "Print Test Page";
constexpr uint32_t kPayrollFormSet = 0x10000;
constexpr uint32_t kFilingAllowed = 0x1;

// The folder part (drive and directory) of a framework path: "." without one.
std::string FolderOf(const char* path)
{
    // Null counts as an empty path and gives ".". "a.pdf" gives "." as well, and "C:\x\a.pdf"
    // gives "C:\x".
    const std::string text = path ? path : "";
    const size_t cut = text.find_last_of("\\/");
    if (cut == std::string::npos)
        return ".";
    // A separator in first place is the root itself and must be kept: "\a.pdf" gives "\", not an
    // empty text.
    if (cut == 0)
        return text.substr(0, 1);
    // The root of a drive keeps its separator, because "C:" alone would mean the current folder of
    // that drive: "C:\a.pdf" gives "C:\".
    if (cut == 2 && text[1] == ':')
        return text.substr(0, 3);
    return text.substr(0, cut);
}

// False for an empty path, for a path that cannot be queried and for one that names a file.
bool IsFolder(const std::string& path)
{
    fvplatform::CrtStatData stat;
    return !path.empty() && fvplatform::CrtStat(path.c_str(), stat) == 0 && (stat.mode & fvplatform::kStatDirectory);
}

zpString TextOf(uint16_t id)
{
    zpError err(kNoError);
    zafString text(err, id);
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(zflFormsPrintJob, zafCommandTarget)
IMPLEMENT_DYNAMIC(zflTaxDocumentPrintTarget, zflFormsPrintJob)

BEGIN_MESSAGE_MAP(zflFormsPrintJob, zafCommandTarget)
    ON_COMMAND(kflCmdPrint, OnFilePrint)
    ON_UPDATE_COMMAND_UI(kflCmdPrint, OnUpdateFilePrint)
    ON_COMMAND(kflCmdPrintThisPage, OnPrintThisPage)
    ON_UPDATE_COMMAND_UI(kflCmdPrintThisPage, OnUpdatePrintThisPage)
    ON_COMMAND(kflCmdPrintTestPage, OnPrintTestPage)
    ON_COMMAND(kflCmdPrinterSetup, OnPrinterSetup)
END_MESSAGE_MAP()

zflFormsPrintJob::zflFormsPrintJob(zflFactory* factory) : zafCommandTarget("zflFormsPrintJob"), mFactory(factory)
{
    zflEnsurePrintResources();
}

// The job owns its factory, the handles it fetched itself and the handles given to
// SetPrinterHandles. The settings' two handles are not freed through the settings, since they are
// only borrowed.
zflFormsPrintJob::~zflFormsPrintJob()
{
    DeletePDF();
    // The comparison prevents a double free when the same handle is held both as own and as
    // override; it is then freed once, below.
    if (mOwnDevMode && mOwnDevMode != mDevModeOverride)
        ::GlobalFree(mOwnDevMode);
    if (mOwnDevNames && mOwnDevNames != mDevNamesOverride)
        ::GlobalFree(mOwnDevNames);
    if (mDevModeOverride)
        ::GlobalFree(mDevModeOverride);
    if (mDevNamesOverride)
        ::GlobalFree(mDevNamesOverride);
    delete mFactory;
}

// The job takes the handles over and frees them in its destructor, so the caller must not. They
// take effect only as a pair, and only when PrepareDefaultPrinter finds the settings without a
// printer.
void zflFormsPrintJob::SetPrinterHandles(HGLOBAL devNames, HGLOBAL devMode)
{
    mDevNamesOverride = devNames;
    mDevModeOverride = devMode;
}

void zflFormsPrintJob::SetDoNotFile(const zpString& text, float size, float x, float y)
{
    mDoNotFileText = text;
    mDoNotFileSize = size;
    mDoNotFileX = x;
    mDoNotFileY = y;
}

// A form set fixed in the settings wins over the document's active one, so a run stays with its
// form set. PrepareDefaultPrinter(0) clears it, after which the document is asked again. A form
// set of another type gives null.
zccFormSet* zflFormsPrintJob::ActiveFormSet()
{
    if (mSettings.formSet)
        return mSettings.formSet;
    ztfDocument* document = GetDocument();
    return document ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
}

zccForm* zflFormsPrintJob::FindCurrentForm(ztfDocument* document)
{
    // Once a form set is found, its answer is final: if it has no current form, the result is null
    // and the entity is not asked.
    if (zccFormSet* formSet = ActiveFormSet())
        return formSet->GetCurrentForm();
    return EntityCurrentForm(document);
}

// Goes through the document's entity and ignores the settings, so it tells where the user is now.
// Null at any step gives null.
zccForm* zflFormsPrintJob::EntityCurrentForm(ztfDocument* document)
{
    zccEntity* entity = document ? document->GetEntity() : nullptr;
    auto* current = entity ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    return current ? current->GetCurrentForm() : nullptr;
}

void zflFormsPrintJob::ShowAlert(uint16_t stringId)
{
    zafAlert alert(zafString(TextOf(stringId)), MB_ICONEXCLAMATION);
    alert.DoModal(AfxGetMainWnd());
}

// Takes the printer from the first source that has one: the pair already in the settings, then the
// override pair, then the system's default. If none has, devMode stays as it was, so callers test
// it afterwards. The run's blank-forms and page choices are reset in every case.
void zflFormsPrintJob::PrepareDefaultPrinter(uint16_t keepCurrentForm)
{
    if (!(mSettings.devMode && mSettings.devNames)) {
        if (mDevModeOverride && mDevNamesOverride) {
            mSettings.devMode = mDevModeOverride;
            mSettings.devNames = mDevNamesOverride;
        } else {
            CPrintDialog dialog(TRUE, kflSetupFlags);
            if (dialog.GetDefaults()) {
                // The handles of an earlier fetch are released before the members are overwritten,
                // as nothing else would free them.
                if (mOwnDevMode)
                    ::GlobalFree(mOwnDevMode);
                if (mOwnDevNames)
                    ::GlobalFree(mOwnDevNames);
                // The settings and the job hold the same handle, but only the mOwn members stand
                // for ownership.
                mSettings.devMode = mOwnDevMode = dialog.m_pd.hDevMode;
                mSettings.devNames = mOwnDevNames = dialog.m_pd.hDevNames;
            } else {
                if (dialog.m_pd.hDevMode)
                    ::GlobalFree(dialog.m_pd.hDevMode);
                if (dialog.m_pd.hDevNames)
                    ::GlobalFree(dialog.m_pd.hDevNames);
            }
            // The handles now belong to the job or have been freed, so the dialog must not keep
            // them.
            dialog.m_pd.hDevMode = nullptr;
            dialog.m_pd.hDevNames = nullptr;
        }
    }
    mSettings.blankForms = 0;
    mSettings.selectedPages.clear();
    if (!keepCurrentForm) {
        mSettings.formSet = nullptr;
        mSettings.currentForm = nullptr;
    }
}

// These fields are left blank on every run except a filing one, and only if the setting asks for
// it.
bool zflFormsPrintJob::BlanksFilingOnlyFields()
{
    return mSettings.blankFilingOnlyFields && mSettings.mode != kflModeFiling;
}

bool zflFormsPrintJob::CreatePrinterDC(zwPrintDeviceContext& dc)
{
    return dc.CreateForPrinter(1, mSettings.devNames, mSettings.devMode) != 0;
}

int zflFormsPrintJob::RunPrintDialog()
{
    zccFormSet* formSet = ActiveFormSet();
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    uint16_t dialogId = kflDialogNoTemplate;
    if (formSetTemplate) {
        const uint32_t flags = formSetTemplate->GetFlags();
        // Payroll gets its own dialog only if the form set cannot be filed: flags 0x10000 choose
        // the payroll dialog, 0x10001 the tax dialog. A form set without a template, or no form
        // set, uses the third one.
        dialogId = (flags & kPayrollFormSet) && !(flags & kFilingAllowed) ? kflPayrollPrintDialog : kflDialogTax;
    }
    zpError err(kNoError);
    std::unique_ptr<zflPrintDialog> dialog(mFactory ? mFactory->CreatePrintDialog(err, dialogId, this) : nullptr);
    // If no dialog can be made, the caller sees a cancel, so nothing is printed and nothing is
    // reported.
    if (!dialog)
        return IDCANCEL;
    return static_cast<int>(dialog->DoModal());
}

// ---- gathering ----

zpError zflFormsPrintJob::GatherForms(zpError& rError)
{
    if (rError.IsError())
        return rError;
    // Repaints what the closed print dialog had covered before the gathering keeps the thread
    // busy.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->UpdateWindow();
    // The list filled by PrintFormList must survive this step. In every other mode the list is
    // rebuilt, so forms of an earlier run cannot be printed again.
    if (mSettings.mode != kflModeCallerList)
        mSettings.forms.RemoveAll();
    switch (mSettings.mode) {
    case kflModeFiling:
        GatherFilingForms(rError);
        break;
    case kflModeRecords:
    case kflModeRecordsReturnOnly:
    case kflModeRecordsAllWorksheets:
    case kflModeAllForms:
        BuildPartOfReturnList(rError);
        break;
    case kflModeNothing:
        GatherNothing(rError);
        break;
    case kflModeSpecificForms:
    case kflModeSelectedForms:
        GatherMarkedForms(rError);
        break;
    case kflModeCurrentForm:
        GatherCurrentForm();
        break;
    default:
        break;
    }
    // Only a filing run insists on its fonts. The test is made through a command target found by
    // name; without the application or that target it is left out.
    if (mSettings.mode == kflModeFiling && rError.IsOK()) {
        zafApplication* app = zafGetApplication();
        auto* fonts = app ? dynamic_cast<ztfFontsInstalledTarget*>(
                                app->GetCommandTargets().Find("zafFontsInstalledTarget"))
                          : nullptr;
        if (fonts)
            rError = fonts->VerifyFontsInstalled();
    }
    return rError;
}

zpError zflFormsPrintJob::GatherFilingForms(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zipCWFPnc list;
    list.GetFormsForMode(rError, mSettings.forms, ActiveFormSet(), 1, mSettings.supportFlag);
    mSettings.skipEmptyLaterPages = 1;
    return rError;
}

zpError zflFormsPrintJob::BuildPartOfReturnList(zpError& rError)
{
    if (rError.IsError())
        return rError;
    // The first match decides. All forms gives 2 whatever the flags say, key worksheets gives 4,
    // no support flag at all gives 5, and the rest stays at 2. All worksheets (flags 1, 1, 0)
    // therefore gives 2, and the return alone (0, 0, 0) gives 5.
    uint32_t listMode = 2;
    if (mSettings.mode == kflModeAllForms)
        listMode = 2;
    else if (mSettings.keyWorksheetsFlag)
        listMode = 4;
    else if (!mSettings.supportFlag && !mSettings.allSupportFlag)
        listMode = 5;
    zipCWFPnc list;
    list.GetFormsForMode(rError, mSettings.forms, ActiveFormSet(), listMode, mSettings.supportFlag);
    mSettings.skipEmptyLaterPages = 1;
    return rError;
}

// Collects the forms that carry kflPrintMark, in the order of the iterator. DoPrint removes the
// marks once the run is over.
zpError zflFormsPrintJob::GatherMarkedForms(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zccFormSet* formSet = ActiveFormSet();
    if (!formSet)
        return rError;
    zccFormIterator forms(rError, formSet, 1, 0, 0, 0, zctFormID(), 0, 0, 0, 0, zctFormID(), 0);
    if (rError.IsError())
        return rError;
    // The loop also stops at the first form that cannot be added, and that error is what the
    // caller gets.
    for (zpBase* element = forms.FirstMatch(); element && rError.IsOK(); element = forms.NextMatch())
        if (auto* form = dynamic_cast<zccForm*>(element); form && (form->GetStateFlags() & kflPrintMark))
            rError = mSettings.forms.Add(form);
    // Only the specific-forms mode changes these options; for kflModeSelectedForms the settings
    // stay as they were set before.
    if (mSettings.mode == kflModeSpecificForms) {
        mSettings.allSupportFlag = 1;
        mSettings.skipEmptyLaterPages = 1;
    }
    return rError;
}

void zflFormsPrintJob::GatherCurrentForm()
{
    // Without a current form the list stays empty, and BeginRun turns that into the
    // nothing-to-print error.
    if (mSettings.currentForm)
        mSettings.forms.Add(mSettings.currentForm);
    mSettings.allSupportFlag = 1;
    mSettings.skipEmptyLaterPages = 1;
}

// ---- printing ----

bool zflFormsPrintJob::BeginRun(zpError& rError, zPainterBase* painter, bool needContext)
{
    if (rError.IsError())
        return false;
    // Fixing the form set in the settings keeps the later steps on it, even if the document's
    // active one changes.
    if (!mSettings.formSet) {
        ztfDocument* document = GetDocument();
        mSettings.formSet = document ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
    }
    if (!mSettings.formSet) {
        rError = zpCodedError(kflErrNoFormSet, kThisFile, __LINE__, "no active form set");
        return false;
    }
    if (GatherForms(rError).IsError())
        return false;
    auto* gdi = dynamic_cast<zwPainter*>(painter);
    // A printer run needs a GDI painter that already has its context. PrintOnPainter passes false,
    // so a painter of another kind, such as the PDF painter, is accepted too.
    if (!painter || (needContext && (!gdi || !gdi->GetDC()))) {
        rError = zpCodedError(kflErrPrinter, kThisFile, __LINE__, "the painter has no device context");
        return false;
    }
    // These modes end the run quietly: nothing is printed and rError stays without an error.
    if (mSettings.mode == 2 || mSettings.mode > kflModeAllForms)
        return false;
    if (mSettings.forms.IsEmpty()) {
        rError = zpError(kflErrNothingToPrint);
        return false;
    }
    return true;
}

zpError zflFormsPrintJob::PrintToPainter(zpError& rError, zPainterBase* painter, uint32_t, uint16_t flag)
{
    if (!BeginRun(rError, painter, true))
        return rError;
    // The two values say whether forms and overflow pages are printed. Forms only gives 1 and 0,
    // overflow only 0 and 1, and both together 1 and 1. With neither set, both take
    // formsAndOverflow.
    uint16_t first = mSettings.formsAndOverflow, second = mSettings.formsAndOverflow;
    if (mSettings.formsOnly && mSettings.overflowOnly)
        first = second = 1;
    else if (mSettings.formsOnly)
        first = 1, second = 0;
    else if (mSettings.overflowOnly)
        first = 0, second = 1;
    // A copy, because PrintForms takes the list over while the settings keep theirs. It stays null
    // if no pages were selected.
    std::unique_ptr<std::vector<uint16_t>> pages;
    if (!mSettings.selectedPages.empty())
        pages = std::make_unique<std::vector<uint16_t>>(mSettings.selectedPages);
    zFormsPrintJob job(&mSettings.forms);
    job.PrintForms(rError, painter, first, mSettings.allSupportFlag, mSettings.frontToBack,
                   int16_t(mSettings.copies), mSettings.jobName.GetText(), 0, mSettings.skipEmptyLaterPages,
                   mSettings.checkWorksheets, mSettings.blankForms ? 0 : 1, BlanksFilingOnlyFields() ? 1 : 0, nullptr,
                   second, std::move(pages), flag);
    // Here a cancel replaces any other error of the run, so ReportError stays silent instead of
    // showing a failure that followed from the cancel.
    if (painter->CheckAbort())
        rError = zpError(kflErrCancelled);
    return rError;
}

// The variant for painters that need no device context. Unlike PrintToPainter it passes on no page
// selection and always asks for the overflow pages.
zpError zflFormsPrintJob::PrintOnPainter(zpError& rError, zPainterBase* painter)
{
    if (!BeginRun(rError, painter, false))
        return rError;
    const uint32_t mode = mSettings.mode;
    zFormsPrintJob job(&mSettings.forms);
    job.PrintForms(rError, painter, mSettings.formsAndOverflow, mSettings.allSupportFlag, mSettings.frontToBack,
                   int16_t(mSettings.copies), mSettings.jobName.GetText(), 0, mSettings.skipEmptyLaterPages,
                   mSettings.checkWorksheets, mSettings.blankForms ? 0 : 1,
                   mSettings.blankFilingOnlyFields && mode != kflModeFiling ? 1 : 0, nullptr, 1, nullptr, 0);
    // The user's cancel is the answer only of a run that met no other error.
    if (painter->CheckAbort() != 0 && rError.IsOK())
        rError = zpError(kflErrCancelled);
    return rError;
}

// Gives PrintToPainter the signature that PrintWithPrinterContext expects of its print step, like
// PrintTestPageOn.
zpError zflFormsPrintJob::PrintFormsOn(zpError& rError, zwPainter* painter)
{
    return PrintToPainter(rError, painter, 0, 0);
}

zpError zflFormsPrintJob::PrintTestPageOn(zpError& rError, zwPainter* painter)
{
    painter->StartDocument(rError, kTestPageName, 0);
    if (rError.IsError())
        return rError;
    painter->PrintTestPage();
    return painter->EndDocument(rError);
}

// Runs one print step on a painter that is sure to have a context. A painter that brings its own
// is used as it is and its context is left alone; otherwise a printer context is made for this
// call only.
zpError zflFormsPrintJob::PrintWithPrinterContext(zpError& rError, zwPainter* painter,
                                                  zpError (zflFormsPrintJob::*print)(zpError&, zwPainter*))
{
    if (painter->GetDC())
        return (this->*print)(rError, painter);
    zwPrintDeviceContext dc;
    if (!CreatePrinterDC(dc))
        return rError = zpCodedError(kflErrPrinter, kThisFile, __LINE__, "no printer context");
    painter->SetPrintDeviceContext(&dc);
    (this->*print)(rError, painter);
    // The context is a local object, so the painter must let go of it before it is deleted and
    // goes out of scope.
    painter->AttachDC(nullptr);
    dc.DeleteDC();
    return rError;
}

// The painter lives only for this call. Its destructor ends a print session still open, so that is
// over before the caller shows an alert.
zpError zflFormsPrintJob::Print(zpError& rError)
{
    if (rError.IsError())
        return rError;
    std::unique_ptr<zflPrintPainter> painter(mFactory ? mFactory->CreatePrintPainter(rError) : nullptr);
    if (!painter)
        return rError;
    return PrintWithPrinterContext(rError, painter.get(), &zflFormsPrintJob::PrintFormsOn);
}

void zflFormsPrintJob::WaitForCalculations(zpError& rError)
{
    ztfCalculationsDone done;
    ztfWaitForPreCondition(done, rError, ktfWaitThreshold, 10546, ktfWaitMinimumDisplay);
}

// Works with an error of its own, so that tidying up cannot change the result of the run.
void zflFormsPrintJob::ClearPrintMarks()
{
    zccFormSet* formSet = ActiveFormSet();
    if (!formSet)
        return;
    zpError err(kNoError);
    zccFormIterator forms(err, formSet, 1, 0, 0, 0, zctFormID(), 0, 0, 0, 0, zctFormID(), 0);
    if (err.IsError())
        return;
    for (zpBase* element = forms.FirstMatch(); element; element = forms.NextMatch())
        if (auto* form = dynamic_cast<zccForm*>(element))
            form->ClearStateFlags(kflPrintMark);
}

zafPreCondition* zflFormsPrintJob::CreateFilingPrecondition(zccFormSet* formSet, bool checkEFiling)
{
    return new (std::nothrow) zflHardCopyFiling(formSet, checkEFiling ? 1 : 0);
}

// Only filing and the three records modes get a precondition, and only filing is tested with it.
// The object goes to the caller, who keeps it until the printing is over.
bool zflFormsPrintJob::CheckFilingPrecondition(std::unique_ptr<zafPreCondition>& precondition)
{
    const uint32_t mode = mSettings.mode;
    if (mode != kflModeFiling && mode != kflModeRecords && mode != kflModeRecordsReturnOnly &&
        mode != kflModeRecordsAllWorksheets)
        return true;
    ztfDocument* document = GetDocument();
    zccEntity* entity = document ? document->GetEntity() : nullptr;
    auto* formSet = entity ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    precondition.reset(CreateFilingPrecondition(formSet ? formSet : ActiveFormSet(), mode == kflModeFiling));
    if (!precondition || mode != kflModeFiling || mSettings.filingError.IsError())
        return true;
    const bool met = precondition->IsMet();
    // Only a refusal is kept: a permitted run with errors (25154) would
    // otherwise stop every later filing run of this job from being tested.
    if (!met)
        if (auto* filing = dynamic_cast<zflAlternativeFiling*>(precondition.get()))
            filing->GetReason(mSettings.filingError);
    return met;
}

// The common path of every run except the single page and the test page. The outcome is in
// printed: ReportError shows the error and clears rError, so the error returned does not tell
// whether the run failed.
zpError zflFormsPrintJob::DoPrint(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t interactive)
{
    rError = kNoError;
    printed = 0;
    mSettings.currentForm = FindCurrentForm(document);
    // -1 means no index, so the dialog offers the current form only if the pointer is set.
    mSettings.currentFormIndex = -1;
    std::unique_ptr<zafPreCondition> precondition;
    bool ok = false;
    if (interactive) {
        if (RunPrintDialog() == IDOK) {
            if (CheckFilingPrecondition(precondition))
                ok = true;
            else
                ShowAlert(mSettings.filingError.GetCode() == kflErrPlanMode ? kflStrPlanMode : kflStrFilingRefused);
        }
    } else {
        // Without a dialog the printer has to be known already. The setup does not fill the
        // settings itself, so PrepareDefaultPrinter must run again after it; 1 keeps the form set
        // and the current form.
        if (!mSettings.devMode) {
            RunPrinterSetup();
            PrepareDefaultPrinter(1);
        }
        // Still no printer: the run ends without an error, with printed 0 and the print marks
        // kept.
        if (!mSettings.devMode)
            return rError;
        ok = true;
    }
    zafApplication* app = zafGetApplication();
    if (ok) {
        if (app)
            app->DoWaitCursor(1);
        // Forms are printed only once their calculations have finished; an error from the wait
        // skips the printing and is reported below.
        WaitForCalculations(rError);
        if (rError.IsOK() && IsReadyToPrint()) {
            Print(rError);
            // Must be taken before ReportError, which resets the error.
            printed = rError.IsOK() ? 1 : 0;
        }
    }
    ReportError(rError);
    // Runs after a cancelled or failed run too, so that old marks do not add forms to the next
    // selection.
    ClearPrintMarks();
    // Held until here so that it covers the whole run.
    precondition.reset();
    // Uses the same condition as the call that switched the cursor on, so the two always balance.
    if (ok && app)
        app->DoWaitCursor(-1);
    return rError;
}

ztfDocument* zflFormsPrintJob::PrepareDocumentRun()
{
    ztfDocument* document = GetDocument();
    if (!document)
        return nullptr;
    // Has to come before the form set is stored, because the argument 0 clears the form set and
    // the current form. Without a document nothing in the settings is changed.
    PrepareDefaultPrinter(0);
    mSettings.jobName = document->GetFileName();
    mSettings.formSet = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
    return document;
}

zpError zflFormsPrintJob::PrintForRecords(zpError& rError, uint16_t& printed, uint32_t)
{
    // If there is no document, DoPrint is never reached, and rError and printed keep the values
    // the caller gave them.
    ztfDocument* document = PrepareDocumentRun();
    if (!document)
        return rError;
    mSettings.mode = kflModeRecords;
    return DoPrint(rError, printed, document, 0);
}

zpError zflFormsPrintJob::PrintForFiling(zpError& rError, uint16_t& printed, uint32_t)
{
    ztfDocument* document = PrepareDocumentRun();
    if (!document)
        return rError;
    mSettings.mode = kflModeFiling;
    return DoPrint(rError, printed, document, 0);
}

zpError zflFormsPrintJob::PrintFormList(zpError& rError, uint16_t& printed, const zpMoveableArrayList& formList,
                                        uint32_t mode, uint32_t)
{
    ztfDocument* document = PrepareDocumentRun();
    if (!document)
        return rError;
    // Gathering keeps this list only if mode is kflModeCallerList; with any other mode GatherForms
    // empties it and builds its own.
    mSettings.forms.RemoveAll();
    for (uint16_t i = 0; i < formList.GetCount(); ++i)
        mSettings.forms.Add(formList.GetAt(i));
    const uint32_t previous = mSettings.mode;
    mSettings.mode = mode;
    DoPrint(rError, printed, document, 0);
    // The mode was meant for this run only, and the next print dialog opens with the mode stored
    // here.
    mSettings.mode = previous;
    return rError;
}

// Ignores its numbers and always answers with the no-form-set error.
zpError zflFormsPrintJob::Reserved5(zpError& rError, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return rError = zpError(kflErrNoFormSet);
}

// ---- PDF ----

zpError zflFormsPrintJob::CreatePDF(zpError& rError, zpdfCLibDocumentOptions& options, const zosPath& fontFolder)
{
    rError = kNoError;
    // One document lives at a time: an earlier one of this job goes first.
    DeletePDF();
    zpString folder;
    fontFolder.GetFullPath(folder);
    // Tested before the options are touched, so a missing folder gives its own error.
    if (!IsFolder(folder.GetText()))
        return rError = zpCodedError(kflErrNoFolder, kThisFile, __LINE__, "the font folder is missing");
    if (options.SetFontFolder(rError, fontFolder).IsError())
        return rError;
    // An empty text means that no such mark is wanted, and the size and position are then not
    // used.
    if (!mDoNotFileText.IsEmpty()) {
        zpdfDoNotFileRecord record;
        record.SetText(mDoNotFileText);
        record.SetSize(mDoNotFileSize);
        record.SetX(mDoNotFileX);
        record.SetY(mDoNotFileY);
        options.SetDoNotFile(record);
    }
    mPdfDocument = new (std::nothrow) zpdfCLibDocument(rError, options);
    // The nothrow form of new gives null instead of an exception, which is turned into an error
    // here unless one is already set.
    if (!mPdfDocument && rError.IsOK())
        rError = zpError(kflErrNoMemory);
    if (rError.IsOK()) {
        mPdfPainter = new (std::nothrow) zflPDFPainter(rError, mPdfDocument);
        if (!mPdfPainter && rError.IsOK())
            rError = zpError(kflErrNoMemory);
    }
    if (rError.IsError()) {
        zpError failure = rError;
        DeletePDF();
        rError = failure;
    }
    return rError;
}

// The folder is checked before the document is closed, so a bad path leaves the document as it
// was. The document stays in the job after saving.
zpError zflFormsPrintJob::SavePDF(zpError& rError, const char* path)
{
    rError = kNoError;
    if (!path || !IsFolder(FolderOf(path)))
        return rError = zpCodedError(kflErrNoFolder, kThisFile, __LINE__, "the folder of the PDF is missing");
    if (!mPdfDocument)
        return rError = zpCodedError(kflErrNoSave, kThisFile, __LINE__, "no PDF document");
    // The document has to be closed before its buffer is taken, so that the bytes are those of the
    // complete PDF.
    if (mPdfDocument->Close(rError).IsError())
        return rError;
    uint32_t length = 0;
    const char* bytes = mPdfDocument->GetBuffer(length);
    // Through a temporary beside the target: a failed save leaves no cut PDF.
    if (!bytes)
        rError = zpCodedError(kflErrPrinter, kThisFile, __LINE__, "the PDF cannot be written");
    else if (!fvplatform::ReplaceFileContents(fvplatform::ToHostPath(path), std::string(bytes, length)))
        rError = MakeSaveError(109);
    return rError;
}

void zflFormsPrintJob::DeletePDF()
{
    // The painter goes first because it was built on the document. Setting both to null makes a
    // second call harmless, and the destructor and CreatePDF both depend on that.
    delete mPdfPainter;
    mPdfPainter = nullptr;
    delete mPdfDocument;
    mPdfDocument = nullptr;
}

// ---- errors ----

void zflFormsPrintJob::ReportError(zpError& rError)
{
    // The code is saved first, because the error is cleared before the alert: to the callers, a
    // reported error is a finished one.
    const Error_t_t code = rError.GetCode();
    rError = kNoError;
    switch (code) {
    case kNoError:
    // The user cancelled and knows it, so no alert is shown.
    case kflErrCancelled:
    case 25152:
    case 25804:
        return;
    case kflErrNothingToPrint:
        ShowAlert(kflStrNothingToPrint);
        return;
    case kflErrNoMemory:
        ShowAlert(kflStrPrepareError);
        return;
    case 130:
        ShowAlert(kflStrPrinterService);
        return;
    // The only case whose text comes from the job, in mErrorText, and not from a string resource.
    case kflErrJobText: {
        zafAlert alert(mErrorText, MB_ICONEXCLAMATION);
        alert.DoModal(AfxGetMainWnd());
        return;
    }
    default:
        ShowAlert(kflStrPrintError);
        return;
    }
}

// ---- commands ----

void zflFormsPrintJob::OnUpdateFilePrint(CCmdUI* ui) { ui->Enable(GetDocument() != nullptr); }

void zflFormsPrintJob::OnUpdatePrintThisPage(CCmdUI* ui)
{
    // Asks the same lookup as OnPrintThisPage, so the command is enabled exactly when that handler
    // would find a form.
    ui->Enable(EntityCurrentForm(GetDocument()) != nullptr);
}

void zflFormsPrintJob::OnFilePrint()
{
    // No mode is set here, so the dialog opens with the one stored in the settings and the user
    // changes it there.
    ztfDocument* document = PrepareDocumentRun();
    if (!document)
        return;
    zpError err(kNoError);
    uint16_t printed = 0;
    DoPrint(err, printed, document, 1);
}

void zflFormsPrintJob::OnPrintThisPage()
{
    ztfDocument* document = GetDocument();
    // The form the user is on, whatever form set an earlier run left in the settings.
    zccForm* form = EntityCurrentForm(document);
    if (!PrepareDocumentRun())
        return;
    // Set only after PrepareDocumentRun, which clears the current form. GatherCurrentForm then
    // puts this one form on the list.
    mSettings.currentForm = form;
    mSettings.mode = kflModeCurrentForm;
    zpError err(kNoError);
    WaitForCalculations(err);
    if (err.IsOK())
        Print(err);
    ReportError(err);
}

// Needs no document. The argument 1 keeps the form set and current form of the settings, and with
// no printer the setup is offered once before giving up.
void zflFormsPrintJob::OnPrintTestPage()
{
    PrepareDefaultPrinter(1);
    if (!mSettings.devMode) {
        RunPrinterSetup();
        PrepareDefaultPrinter(1);
        if (!mSettings.devMode)
            return;
    }
    mSettings.jobName.Assign(kTestPageName);
    zpError err(kNoError);
    std::unique_ptr<zflPrintPainter> painter(mFactory ? mFactory->CreatePrintPainter(err) : nullptr);
    // Goes through the same context handling as a real run, with another print step.
    if (painter)
        PrintWithPrinterContext(err, painter.get(), &zflFormsPrintJob::PrintTestPageOn);
    // Destroying the painter ends a session still open, so the main window is no longer disabled
    // when the alert appears.
    painter.reset();
    ReportError(err);
}

// False for a null name, for a printer that cannot be opened and when the properties could not be
// shown. The printer handle is closed in every case where it was opened.
bool zflFormsPrintJob::ShowPrinterProperties(const char* printerName, CWnd* owner)
{
    HANDLE printer = nullptr;
    if (!printerName || !::OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr) || !printer)
        return false;
    const BOOL shown = ::PrinterProperties(owner && owner->m_hWnd ? owner->m_hWnd : nullptr, printer);
    ::ClosePrinter(printer);
    return shown != FALSE;
}

// Works only with handles of its own and frees them at the end; the job's settings do not change.
// A caller that needs a printer afterwards calls PrepareDefaultPrinter.
void zflFormsPrintJob::RunPrinterSetup()
{
    CPrintDialog dialog(TRUE, kflSetupFlags);
    CWnd* main = AfxGetMainWnd();
    if (!dialog.GetDefaults()) {
        // No printer at all: the setup, then the system's printer folder.
        dialog.DoModal();
        const zpString command = TextOf(kflStrPrinterFolder);
        fvplatform::RunCommandLine(command.GetText(), SW_SHOWNORMAL);
    } else {
        // With a default printer present, its own properties are opened instead of the general
        // setup.
        ShowPrinterProperties(static_cast<LPCSTR>(dialog.GetDeviceName()), main);
    }
    if (dialog.m_pd.hDevMode)
        ::GlobalFree(dialog.m_pd.hDevMode);
    if (dialog.m_pd.hDevNames)
        ::GlobalFree(dialog.m_pd.hDevNames);
    dialog.m_pd.hDevMode = nullptr;
    dialog.m_pd.hDevNames = nullptr;
}

void zflFormsPrintJob::OnPrinterSetup()
{
    // GetKeyState returns a negative value while the key is held down. Control or Shift with the
    // command opens the optimizations dialog in place of the setup.
    if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0) {
        zflEnsurePrintResources();
        zflPrinterOptimizations dialog(AfxGetMainWnd());
        dialog.DoModal();
        return;
    }
    RunPrinterSetup();
}

void zflFormsPrintJob::PrintForRecordsAndClose()
{
    zpError err(kNoError);
    ztfCalculationsDone done;
    ztfWaitForPreCondition(done, err, ktfWaitThreshold, 10546, ktfWaitMinimumDisplay);
    zafApplication* app = zafGetApplication();
    if (!app)
        return;
    // Looks the job up among the application's command targets by name; if it is not there,
    // nothing is printed and the window is closed all the same.
    if (auto* job = dynamic_cast<zflFormsPrintJob*>(app->GetCommandTargets().Find("zflFormsPrintJob"))) {
        uint16_t printed = 0;
        zpError printError(kNoError);
        job->PrintForRecords(printError, printed, 0);
    }
    // Posted, not sent, so the window closes only after this method has returned. It happens
    // whether or not the printing succeeded.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->PostMessage(WM_CLOSE);
}

// ---- zflTaxDocumentPrintTarget ----

zflTaxDocumentPrintTarget::zflTaxDocumentPrintTarget(zflFactory* factory, ztfDocument* document)
    : zflFormsPrintJob(factory), mDocument(document)
{
}

zflTaxDocumentPrintTarget::~zflTaxDocumentPrintTarget() = default;
