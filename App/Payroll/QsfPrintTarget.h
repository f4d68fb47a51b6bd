// zQsfPrintTarget: the print job of a payroll document.
//
// It is registered in the document's command-target list under the name
// "zflFormsPrintJob", where the dialog view, the dialogs and the automation
// viewer find it. The W-2/W-3 forms print through their own dialog in a loop
// that shows it again after each print; the other payroll forms through the
// payroll print dialog. Pages that go on pre-printed stock are printed with
// the alignment kept in the profile file; while the forms-print service is
// in use for the document nothing goes through the printer: the service
// makes a PDF instead.
#pragma once

#include <cstdint>

#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/Low/P/Primary/pString.h"

class PrintHelper;
class zQsfTaxDoc;
class zosStream;
class zQsfW2W3PrintDialog;

inline constexpr const char* kQsfPrintJobName = "zflFormsPrintJob";
// Print modes of the target.
inline constexpr uint32_t kQsfPrintModeNormal = 0;
inline constexpr uint32_t kQsfPrintModeArchive = 3;

// The paper and item choices of the W-2/W-3 print dialog (its control ids).
enum : uint32_t {
    kQsfPaperBlank = 30101,
    kQsfPaperPrePrinted = 30102,
    kQsfItemThreePerPage = 30109,
    kQsfItemFourPerPage = 30110,
    kQsfItemW3 = 30112,
    kQsfItemCopyA = 30113,
    kQsfItemCopy1 = 30114,
    kQsfItemCopyD = 30123,
    kQsfItemEmployerInstructions = 30132,
    kQsfItemEmployeeInstructions = 30133,
    kQsfItemCopyC = 30134,
    kQsfItemCopyB = 30135,
    kQsfItemCopy2 = 30136,
    kQsfItemEmployeeCopies = 30138,
};

// Codes of the print target.
inline constexpr Error_t_t kQsfErrNotAllowed = 181;
// The print layer's printed-page kind of a page that goes on pre-printed stock.
inline constexpr uint16_t kQsfPrePrintedPage = 3;
// The payroll text of a hard-copy job that could not be prepared (the print
// layer's 12116 is its own filing message).
inline constexpr uint16_t kQsfIdsCannotPrepare = 30226;

// Codes of the built-in PDF route.
inline constexpr Error_t_t kQsfErrPrintRefused = 25150;
inline constexpr Error_t_t kQsfErrRenderFailed = 10250;
// Alert texts of the forms-print route.
inline constexpr uint16_t kQsfIdsAppTitle = 57344;
inline constexpr uint16_t kQsfIdsNothingToPrint = 30179;
inline constexpr uint16_t kQsfIdsNoPdfViewer = 30180;
inline constexpr uint16_t kQsfIdsErrorTitle = 30181;
inline constexpr uint16_t kQsfIdsWrvGeneralError = 30182;
inline constexpr uint16_t kQsfIdsLaunchFailed = 30183;

// Makes sure the payroll print resources (dialogs, strings, bitmaps) are registered.
void zQsfEnsurePrintResources();
// The text of a payroll print string ("" when missing).
zpString zQsfLoadPrintString(uint16_t id);

class zQsfPrintTarget : public zflTaxDocumentPrintTarget {
    DECLARE_DYNAMIC(zQsfPrintTarget)
public:
    // The factory is taken over.
    zQsfPrintTarget(zflFactory* factory, zQsfTaxDoc* document);
    // With a new payroll print factory.
    explicit zQsfPrintTarget(zQsfTaxDoc* document);
    ~zQsfPrintTarget() override;

    // ---- the print layer's operations replaced ----
    int RunPrintDialog() override;
    bool IsReadyToPrint() override { return CanPrint(); }
    zpError PrintToPainter(zpError& rError, zPainterBase* painter, uint32_t reserved, uint16_t flag) override;
    zpError Print(zpError& rError) override;
    void DeletePDF() override;
    void ReportError(zpError& rError) override;
    zpError GatherForms(zpError& rError) override;
    ztfDocument* GetDocument() override;
    zpError DoPrint(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t interactive) override;
    zpError BuildPartOfReturnList(zpError& rError) override;

    // The same by the payroll layer's names.
    virtual bool CanPrint() { return true; }
    zpError PrintForms(zpError& rError, zPainterBase* painter, uint32_t a = 0, uint16_t b = 0)
    {
        return PrintToPainter(rError, painter, a, b);
    }
    zpError PrintSelectedForms(zpError& rError) { return Print(rError); }
    zpError SelectForms(zpError& rError) { return GatherForms(rError); }
    zpError PrintDocument(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t showDialog)
    {
        return DoPrint(rError, printed, document, showDialog);
    }
    void EndJob() { DeletePDF(); }

    // ---- own operations ----
    // Print for Your Records (command 10005).
    virtual void OnPrintForRecords();
    // Prints the stored W-2/W-3 choice without showing the W-2/W-3 dialog.
    virtual void PrintDirect();
    // The switches "w2a" and "w3" of the summary worksheet on, then the calculations.
    virtual zpError PrepareW2Worksheets(zpError& rError);
    // The switches off and the forms generated for printing deleted.
    virtual zpError CleanUpW2Worksheets(zpError& rError);
    virtual void PutChoicesToDialog(zQsfW2W3PrintDialog& dialog);
    virtual void TakeChoicesFromDialog(const zQsfW2W3PrintDialog& dialog);
    virtual bool IsEmployeeFormChoice();
    // 1 when the caller is to run it again, 2 when the loop ends, else the dialog's result.
    virtual int RunW2W3PrintDialog(zpError& rError, uint16_t& printed, ztfDocument* document, uint16_t showDialog);
    // Makes the document's PDF through the forms-print service into helper
    // (true when the helper holds its bytes); the last two values are not read.
    virtual bool CreatePDFUSingWRV(PrintHelper& helper, int32_t currentForm, int32_t unused1, int32_t unused2);
    // The forms with pages of the requested part, one form copy each.
    virtual bool CreatePrePrintPDFUsingWRV(PrintHelper& helper, bool prePrintedPart, int32_t currentForm,
                                           int32_t unused1, int32_t unused2);
    virtual void ShowNothingToPrint();
    virtual void ShowWRVGeneralError();
    // One PDF of the selection through the forms-print service (its pre-printed
    // pages alone when prePrintPart), previewed; false when none was shown.
    virtual bool Print(bool prePrint, bool prePrintPart);
    // Writes the helper's PDF to a new preview file and opens it; true when a program took it.
    bool PreviewAndPrint(PrintHelper& helper, const zpString& baseName);
    // Save As PDF's work: the PDF through the service or the built-in writer, handed to the host.
    virtual zpError SaveAsPdf(zpError& rError, bool automatic);

    // ---- the built-in PDF writer (QsfPrintTargetPdf.cpp) ----
    virtual zpError RenderToPdfPainter();
    virtual zpError CreatePdfFile(const char* path, bool watermark);
    virtual zpError CreatePdfStream(zosStream& stream, bool watermark);
    virtual zpError SetUpPdfDocument(uint32_t kind, bool watermark);
    virtual zpError WritePdf(zosStream& stream);
    virtual void ReportPdfError(const zpError& error);
    virtual void GetDefaultPdfPath(zpString& path);
    // True at a W-2 form key.
    bool IsW2FormKey() const;
    const zpString& GetOutputPath() const noexcept { return mOutputPath; }
    void SetOutputPath(const zpString& path) { mOutputPath = path; }

    // True when the user declined to go on with an incomplete form.
    bool ConfirmIncompleteForm(bool forPdf);
    // The automatic PDF archive: Save As PDF without asking, when saving as PDF is allowed (181 otherwise).
    zpError AutoSavePdf(zpError& rError);
    void OnSaveAsPdf();
    void OnUpdateSaveAsPdf(CCmdUI* ui);

    // ---- pre-printed stock ----
    bool IsFormPrePrintEnabled();
    // The printer route's offsets in device units of the painter's context.
    void GetPrintAdjustments(zPainterBase* painter, int16_t& horizontal, int16_t& vertical);
    // The service route's offsets in points, by the recorded form id.
    static void GetWRVPrintAdjustments(float& horizontal, float& vertical);

    virtual void SetPrintMode(uint32_t mode) { mPrintMode = mode; }
    uint32_t GetPrintMode() const noexcept { return mPrintMode; }
    zQsfTaxDoc* GetPayrollDocument() const noexcept { return mDocument; }
    uint32_t GetPaperChoice() const noexcept { return mPaperChoice; }
    uint32_t GetItemChoice() const noexcept { return mItemChoice; }
    void SetChoices(uint32_t paper, uint32_t item) noexcept
    {
        mPaperChoice = paper;
        mItemChoice = item;
    }
    bool GetPrintEmployeeList() const noexcept { return mPrintEmployeeList; }
    bool IsSilent() const noexcept { return mSilent; }
    void SetSilent(bool silent) noexcept { mSilent = silent; }
    bool IsDirect() const noexcept { return mDirect; }
    bool WasPrintCancelled() const noexcept { return mPrintCancelled; }
    // Whether the last Print for Your Records saved the automatic PDF itself.
    bool DidPrintArchive() const noexcept { return mPrintArchived; }

protected:
    // The fonts check of the printing commands; false when the fonts are missing.
    bool FontsInstalled();
    void ShowPermissionAlert();
    // The calculations-done wait of the payroll printing.
    static void WaitForCalculations(zpError& rError);
    DECLARE_MESSAGE_MAP()

private:
    // The built-in writer's run into a stream, without ending the job.
    zpError RenderPdfInto(zosStream& stream, bool watermark);
    // The document made current and, for one form, the settings narrowed to it.
    zflPrintSettings& PrepareServiceRun(int32_t currentForm);

    bool mSilent = false;
    zpString mOutputPath;
    zQsfTaxDoc* mDocument = nullptr;
    bool mDirect = false;
    bool mPrintEmployeeList = false;
    bool mPrintCancelled = false;
    bool mPrintArchived = false;
    uint32_t mPaperChoice = kQsfPaperBlank;
    uint32_t mItemChoice = kQsfItemThreePerPage;
    uint32_t mPrintMode = kQsfPrintModeNormal;
};
