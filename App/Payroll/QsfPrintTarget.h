// zQsfPrintTarget: the print job of a payroll document.
//
// It is registered in the document's command-target list under the name
// "zflFormsPrintJob", where the dialog view, the dialogs and the automation
// viewer find it. It is the forms print layer's job bound to the payroll
// document; the W-2/W-3 choices, alignment and paper printing join it here,
// the PDF road (the forms-print service and the built-in writer) lives in
// QsfPrintTargetPdf.cpp.
#pragma once

#include <cstdint>

#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class PrintHelper;
class zQsfTaxDoc;
class zosStream;

inline constexpr const char* kQsfPrintJobName = "zflFormsPrintJob";
// Print-range kinds the automation viewer chooses.
inline constexpr uint32_t kQsfPrintModeNormal = kflModeFiling;
inline constexpr uint32_t kQsfPrintModeArchive = kflModeRecords;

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

class zQsfPrintTarget : public zflTaxDocumentPrintTarget {
public:
    explicit zQsfPrintTarget(zQsfTaxDoc* document);
    ~zQsfPrintTarget() override;

    // The print-range kind of the next run.
    virtual void SetPrintMode(uint32_t mode) { GetSettings().mode = mode; }
    uint32_t GetPrintMode() { return GetSettings().mode; }

    bool IsReadyToPrint() override { return CanPrint(); }
    virtual bool CanPrint() { return true; }
    zQsfTaxDoc* GetPayrollDocument() const noexcept { return mPayrollDocument; }
    virtual zpError PrintSelectedForms(zpError& rError);
    virtual void ReportError(zpError& rError) override;
    virtual void EndJob();

    // ---- the built-in PDF writer ----
    virtual zpError RenderToPdfPainter();
    virtual zpError CreatePdfFile(const char* path, bool watermark);
    virtual zpError CreatePdfStream(zosStream& stream, bool watermark);
    virtual zpError SetUpPdfDocument(uint32_t kind, bool watermark);
    virtual zpError SaveAsPdf(bool automatic);
    virtual void PrepareW2Worksheets();
    virtual void CleanUpW2Worksheets();
    virtual zpError WritePdf(zosStream& stream);
    virtual void ReportPdfError(const zpError& error);
    virtual void GetDefaultPdfPath(zpString& path);

    // ---- the forms-print service ----
    // Makes the document's PDF through the forms-print service into helper;
    // the last two values are not read.
    virtual bool CreatePDFUSingWRV(PrintHelper& helper, int32_t currentForm, int32_t unused1, int32_t unused2);
    virtual bool CreatePrePrintPDFUsingWRV(PrintHelper& helper, bool prePrintedPart, int32_t currentForm,
                                           int32_t unused1, int32_t unused2);
    virtual void ShowNothingToPrint();
    virtual void ShowWRVGeneralError();
    // Makes the PDF and previews it.
    void Print(bool prePrint, bool prePrintPart);
    // Writes the helper's PDF to a new preview file and opens it; true when a program took it.
    bool PreviewAndPrint(PrintHelper& helper, const zpString& baseName);

    // True when the document's forms go on pre-printed stock.
    virtual bool IsFormPrePrintEnabled() { return false; }
    // The alignment of the pre-printed forms for the forms-print service, in points.
    static void GetWRVPrintAdjustments(float& horizontal, float& vertical);
    // True at a W-2 form key.
    bool IsW2FormKey() const;

    bool IsSilent() const noexcept { return m_silent; }
    const zpString& GetOutputPath() const noexcept { return m_outputPath; }

protected:
    bool m_silent = false;
    zpString m_outputPath;

private:
    zQsfTaxDoc* mPayrollDocument = nullptr;
};
