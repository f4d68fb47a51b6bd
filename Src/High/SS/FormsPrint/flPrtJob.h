// zflFormsPrintJob: what one print run of a tax document's forms needs, and
// zflTaxDocumentPrintTarget, the job bound to one tax document.
//
// The job holds the printer, the settings the user chose, the forms to
// print, its factory and, while a PDF is made, the PDF document and painter.
// It decides what is printed (gathering the active form set's forms by print
// mode), where (a printer context made from the settings' handles, or the
// PDF painter) and how failures are told; the layout and painting of the
// forms is the form print job's. As a command target it answers the menus'
// print commands. The print mark (form state bit 4) that the print
// selection sets is cleared after every run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Win32/Win32Types.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zPainterBase;
class zccForm;
class zccFormSet;
class zflFactory;
class zflPDFPainter;
class zpdfCLibDocument;
class zpdfCLibDocumentOptions;
class zosPath;
class zwPainter;
class zwPrintDeviceContext;
class ztfDocument;

// Print modes.
inline constexpr uint32_t kflModeFiling = 0;
inline constexpr uint32_t kflModeCallerList = 1;
inline constexpr uint32_t kflModeRecords = 3;
inline constexpr uint32_t kflModeRecordsReturnOnly = 4;
inline constexpr uint32_t kflModeRecordsAllWorksheets = 5;
inline constexpr uint32_t kflModeNothing = 6;
inline constexpr uint32_t kflModeSpecificForms = 7;
inline constexpr uint32_t kflModeSelectedForms = 8;
inline constexpr uint32_t kflModeCurrentForm = 9;
inline constexpr uint32_t kflModeAllForms = 10;

// The print mark on a form's state word.
inline constexpr uint16_t kflPrintMark = 4;

// Codes of the print layer.
inline constexpr Error_t_t kflErrNoFormSet = 4;
inline constexpr Error_t_t kflErrNoSave = 11;
inline constexpr Error_t_t kflErrNoFolder = 122;
inline constexpr Error_t_t kflErrPrinter = 10250;
inline constexpr Error_t_t kflErrCancelled = 10261;
inline constexpr Error_t_t kflErrPdfWriter = 10290;
inline constexpr Error_t_t kflErrPlanMode = 25155;
inline constexpr Error_t_t kflErrNothingToPrint = 25156;
inline constexpr Error_t_t kflErrJobText = 25159;

// Commands and resources.
inline constexpr UINT kflCmdPrint = 10005;
inline constexpr UINT kflCmdPrintThisPage = 10006;
inline constexpr UINT kflCmdPrintTestPage = 10035;
inline constexpr UINT kflCmdPrinterSetup = 12080;
inline constexpr uint16_t kflDialogTax = 12003;
inline constexpr uint16_t kflDialogNoTemplate = 12005;
inline constexpr uint16_t kflDialogPrinterConfiguration = 12008;
inline constexpr uint16_t kflStrPrintError = 12104;
inline constexpr uint16_t kflStrNothingToPrint = 12105;
inline constexpr uint16_t kflStrPrepareError = 12107;
inline constexpr uint16_t kflStrPrinterService = 12114;
inline constexpr uint16_t kflStrPrinterFolder = 12115;
inline constexpr uint16_t kflStrFilingRefused = 12116;
inline constexpr uint16_t kflStrPlanMode = 12117;
// The platform print dialog's flags in setup-only use.
inline constexpr DWORD kflSetupFlags = 0x14000C;

struct zflPrintSettings {
    uint16_t supportFlag = 1;
    uint16_t allSupportFlag = 0;
    uint32_t mode = kflModeCurrentForm;
    zccFormSet* formSet = nullptr;
    zpMoveableArrayList forms;  // of zccForm, not owned
    HGLOBAL devMode = nullptr;  // shared with the platform dialogs, not freed here
    HGLOBAL devNames = nullptr;
    uint16_t formsAndOverflow = 1;
    uint16_t frontToBack = 1;
    uint16_t skipEmptyLaterPages = 0;
    uint16_t checkWorksheets = 1;
    uint16_t blankForms = 0;
    uint16_t copies = 1;
    zpString jobName;
    zccForm* currentForm = nullptr;
    zpError filingError{kNoError};
    int16_t currentFormIndex = -1;
    uint16_t keyWorksheetsFlag = 0;
    uint16_t blankFilingOnlyFields = 0;
    uint16_t formsOnly = 0;
    uint16_t overflowOnly = 0;
    std::vector<uint16_t> selectedPages;
};

class zflFormsPrintJob : public zafCommandTarget {
    DECLARE_DYNAMIC(zflFormsPrintJob)
public:
    // Takes the factory over.
    explicit zflFormsPrintJob(zflFactory* factory);
    ~zflFormsPrintJob() override;

    // devNames first, devMode second; the job owns them from here on.
    void SetPrinterHandles(HGLOBAL devNames, HGLOBAL devMode);

    // --- virtual operations, in slot order ---
    virtual int RunPrintDialog();
    virtual bool IsReadyToPrint() = 0;
    virtual zpError PrintToPainter(zpError& rError, zPainterBase* painter, uint32_t reserved, uint16_t flag);
    virtual zpError Print(zpError& rError);
    virtual zpError PrintForRecords(zpError& rError, uint16_t& printed, uint32_t reserved);
    virtual zpError PrintForFiling(zpError& rError, uint16_t& printed, uint32_t reserved);
    virtual zpError PrintFormList(zpError& rError, uint16_t& printed, const zpMoveableArrayList& formList,
                                  uint32_t mode, uint32_t reserved);
    virtual void Hook4(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual void Hook6(uint32_t, zpMoveableArrayList, uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual void Hook1(uint32_t) {}
    virtual void PrepareDefaultPrinter(uint16_t keepCurrentForm);
    virtual zpError CreatePDF(zpError& rError, zpdfCLibDocumentOptions& options, const zosPath& fontFolder);
    virtual zpError SavePDF(zpError& rError, const char* path);
    virtual void DeletePDF();
    virtual zpError Reserved5(zpError& rError, uint32_t, uint32_t, uint32_t, uint32_t);
    virtual bool CreatePrinterDC(zwPrintDeviceContext& dc);
    virtual void ReportError(zpError& rError);
    virtual zpError PrintOnPainter(zpError& rError, zPainterBase* painter);
    virtual zpError GatherForms(zpError& rError);
    virtual bool BlanksFilingOnlyFields();
    virtual ztfDocument* GetDocument() = 0;
    virtual zpError DoPrint(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t interactive);
    virtual zpError GatherFilingForms(zpError& rError);
    virtual zpError BuildPartOfReturnList(zpError& rError);
    virtual zpError GatherNothing(zpError& rError) { return rError; }
    virtual zpError GatherMarkedForms(zpError& rError);

    void GatherCurrentForm();
    // False when the user must not print. Modes 0 and 3 to 5 make a filing
    // precondition (kept in precondition until the run ends); only mode 0
    // tests it, while no filing error is left.
    bool CheckFilingPrecondition(std::unique_ptr<zafPreCondition>& precondition);
    // The hard-copy filing precondition of a form set (clearing the e-file
    // boxes only when checkEFiling).
    virtual zafPreCondition* CreateFilingPrecondition(zccFormSet* formSet, bool checkEFiling);
    zpError GetFilingError() const { return mSettings.filingError; }
    // Completes the calculations, asks the "zflFormsPrintJob" target to print
    // for the records and closes the main window.
    static void PrintForRecordsAndClose();

    zflPrintSettings& GetSettings() { return mSettings; }
    zflFactory* GetFactory() const { return mFactory; }
    zpdfCLibDocument* GetPDFDocument() const { return mPdfDocument; }
    zflPDFPainter* GetPDFPainter() const { return mPdfPainter; }
    void SetErrorText(const zafString& text) { mErrorText = text; }
    void SetDoNotFile(const zpString& text, float size, float x, float y);
    HGLOBAL GetOverrideDevNames() const { return mDevNamesOverride; }
    HGLOBAL GetOverrideDevMode() const { return mDevModeOverride; }

    // --- the commands ---
    void OnFilePrint();
    void OnPrintThisPage();
    void OnPrintTestPage();
    void OnPrinterSetup();

    // The names the payroll layer knows these by.
    void OnPrint() { OnFilePrint(); }
    void InitPrinter(uint16_t keepCurrentForm) { PrepareDefaultPrinter(keepCurrentForm); }
    zpError CreatePdfSession(zpError& rError, zpdfCLibDocumentOptions& options, const zosPath& fontFolder)
    {
        return CreatePDF(rError, options, fontFolder);
    }
    void EndJob() { DeletePDF(); }
    zpError PrintWithPainter(zpError& rError, zPainterBase* painter) { return PrintOnPainter(rError, painter); }
    zpError PrintDocument(zpError& rError) { return Print(rError); }
    zpError SelectForms(zpError& rError) { return GatherForms(rError); }
    zpError BuildFullReturnList(zpError& rError) { return GatherFilingForms(rError); }
    zpError SelectMarkedForms(zpError& rError) { return GatherMarkedForms(rError); }
    void SelectCurrentForm() { GatherCurrentForm(); }
    zpError PrintSelectedForms(zpError& rError, uint16_t& printed, const zpMoveableArrayList& formList,
                               uint32_t mode)
    {
        return PrintFormList(rError, printed, formList, mode, 0);
    }

protected:
    void OnUpdateFilePrint(CCmdUI* ui);
    void OnUpdatePrintThisPage(CCmdUI* ui);
    // Completes the pending calculations before printing (message 10546).
    void WaitForCalculations(zpError& rError);
    // The printer setup of command 12080 without the keyboard test.
    void RunPrinterSetup();
    // The properties sheet of the named printer; false when it cannot be opened.
    static bool ShowPrinterProperties(const char* printerName, CWnd* owner);
    void ClearPrintMarks();
    // The steps of both print operations before the forms go out: the form
    // set, the gathering, the painter and the mode; false when nothing prints.
    bool BeginRun(zpError& rError, zPainterBase* painter, bool needContext);
    // The settings' form set, else the document's active one.
    zccFormSet* ActiveFormSet();
    // The form "this form" refers to: the form set's current form, else the entity's.
    zccForm* FindCurrentForm(ztfDocument* document);
    // The current form of the document entity's current form set.
    static zccForm* EntityCurrentForm(ztfDocument* document);
    void ShowAlert(uint16_t stringId);
    // A run over the document: the default printer, the job name and the
    // document's active form set; null without a document.
    ztfDocument* PrepareDocumentRun();
    zpError PrintWithPrinterContext(zpError& rError, zwPainter* painter,
                                    zpError (zflFormsPrintJob::*print)(zpError&, zwPainter*));
    zpError PrintFormsOn(zpError& rError, zwPainter* painter);
    zpError PrintTestPageOn(zpError& rError, zwPainter* painter);
    DECLARE_MESSAGE_MAP()

    HGLOBAL mDevModeOverride = nullptr;
    HGLOBAL mDevNamesOverride = nullptr;
    zflPrintSettings mSettings;
    zafString mErrorText;
    zflFactory* mFactory;
    zpdfCLibDocument* mPdfDocument = nullptr;
    zflPDFPainter* mPdfPainter = nullptr;
    zpString mDoNotFileText;
    float mDoNotFileSize = 0;
    float mDoNotFileX = 0;
    float mDoNotFileY = 0;
    // The settings' printer handles the job obtained itself (freed with it).
    HGLOBAL mOwnDevMode = nullptr;
    HGLOBAL mOwnDevNames = nullptr;
};

class zflTaxDocumentPrintTarget : public zflFormsPrintJob {
    DECLARE_DYNAMIC(zflTaxDocumentPrintTarget)
public:
    zflTaxDocumentPrintTarget(zflFactory* factory, ztfDocument* document);
    ~zflTaxDocumentPrintTarget() override;

    ztfDocument* GetDocument() override { return mDocument; }
    int RunPrintDialog() override { return zflFormsPrintJob::RunPrintDialog(); }
    zpError Print(zpError& rError) override { return zflFormsPrintJob::Print(rError); }

private:
    ztfDocument* mDocument;
};
