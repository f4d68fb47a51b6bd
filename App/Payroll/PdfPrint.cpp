/*
 * Passes the FormML and PrintListML of a print request to a PrintForms service, with the two
 * option records turned into the service's own types. Construction runs Initialize, and
 * GetPrintJob refuses work unless that succeeded. The PDF does not come back through the output
 * argument: the service holds it and GetPDFStream reads it from there, so the bytes must be
 * fetched while this object lives. An exception from the service ends in the last-failure text and
 * the log, not at the caller.
 */
#include "App/Payroll/PdfPrint.h"

#include <exception>
#include <string>
#include <utility>

#include "App/FormsPrint/PrintForms.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "Component/Print/src/CustomPrintOptions.h"
#include "System/src/ComponentFrameworkException.h"

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;

namespace {

constexpr const char* kProductCode = "ZMDT";

// Whole lines only: a message from outside is never read as a format.
void LogLine(const std::string& line) { LogErrorMessage("%s", line.c_str()); }

// A plain function, so that its address can be installed as the query; the setting is read anew at
// each call.
bool PrePrintActive() { return WRVUtility::GetInstance().IsPrePrintActive(); }

} // namespace

void InstallPrePrintedPaperSwitch() { (void)SetPrePrintedPaperQuery(&PrePrintActive); }

PdfPrint::PdfPrint() : PdfPrint(std::make_unique<PrintForms>()) {}

// Both public constructors end here. A null service is accepted and leaves the object
// uninitialised.
PdfPrint::PdfPrint(std::unique_ptr<PrintForms> service) : mService(std::move(service)) { Initialize(); }

// Defined here because deleting the service needs the complete PrintForms, which the header merely
// declares.
PdfPrint::~PdfPrint() = default;

void PdfPrint::Initialize()
{
    if (mService == nullptr)
        return;
    WRVUtility& settings = WRVUtility::GetInstance();
    // The folder strings are kept in locals so that the GetText pointers stay valid during the
    // service's calls.
    const zpString fonts = settings.GetFontsFolder();
    const zpString forms = settings.GetFormsFolder();
    const zpString logs = settings.GetLogFolder();
    mInitialized = mService->Initialize(kProductCode, logs.GetText(), forms.GetText(), fonts.GetText());
    const zpString dump = settings.GetDumpFolder();
    // The dump settings are passed on even when the start-up above answered false.
    mService->SetWRVDumpParams(dump.GetText(), settings.IsDumpEnabled());
}

const char* PdfPrint::GetPDFStream(uint32_t* size) const
{
    // Cleared first, so that the early return below leaves 0 and not the caller's old value.
    if (size != nullptr)
        *size = 0;
    if (!mInitialized || mService == nullptr)
        return nullptr;
    uint32_t length = 0;
    const char* bytes = mService->GetPDFStream(length);
    // A length reported without bytes is not passed on: the caller sees null together with 0.
    if (size != nullptr)
        *size = bytes != nullptr ? length : 0;
    return bytes;
}

void PdfPrint::GetPrintList(std::string&, const std::string&, const std::string&, const Print::PdfPrintListOptions&) {}

void PdfPrint::GetPrintListAsync(const std::string&, const std::string&, const Print::PdfPrintListOptions&,
                                 std::unique_ptr<Velanor::Osk::Vmo::IResultHandler<std::string>> handler)
{
    // The handler is deleted without being called, so a caller must not wait for its answer.
    handler.reset();
}

void PdfPrint::GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const std::string& formML, const std::string& printListML,
                           const Print::PdfPrintOptions& options, const Print::PdfPrintListOptions& listOptions)
{
    float adjustX = 0.0f;
    float adjustY = 0.0f;
    // Both adjustments stay 0 unless pre-printed paper is active.
    if (WRVUtility::GetInstance().IsPrePrintActive())
        zQsfPrintTarget::GetWRVPrintAdjustments(adjustX, adjustY);
    // Cleared before the checks, so that a text found afterwards belongs to this job and not to an
    // earlier one.
    mLastFailure.clear();
    if (!mInitialized || mService == nullptr) {
        mLastFailure = "the forms-print service is not initialised";
        LogLine("WRV_Error : PdfPrint::GetPrintJob : Called Before Initialize");
        return;
    }
    try {
        // Both option objects are filled by position; the order of the arguments must follow their
        // constructors.
        const PrintFormsPDFPrintListOption list(listOptions.fFormSetIds, listOptions.fServiceFlag1,
                                                listOptions.fServiceFlag2, listOptions.fServiceFlag3,
                                                listOptions.fServiceFlag4, listOptions.fAttachments);
        const PrintFormsPDFPrintOption option(
            static_cast<PrintFormsPrintTypes>(options.fPrintType), options.fForceWatermark,
            options.fHasForceWatermark, options.fWorksheets, options.fIncludeChildForms, options.fPrintOverflows,
            options.fBlankFilingOnlyFields, options.fAlwaysPrintPage2, options.fPrintServiceText,
            options.fHasPrintServiceText, options.fWatermarkText, options.fHasWatermarkText,
            WRVUtility::GetInstance().IsPrePrintActive(), adjustX, adjustY);
        mService->GeneratePDF(formML, printListML, option, list);
    } catch (const std::exception& error) {
        mLastFailure = error.what();
        LogLine(std::string("WRV_Error : PDFPrint::GetPdfPrintJob ") + error.what());
    } catch (const Vmo::InvalidOperationException& error) {
        // This exception gives its text through GetMessage, hence a handler apart from the one for
        // std::exception.
        mLastFailure = error.GetMessage();
        LogLine("WRV_Error : PDFPrint::GetPdfPrintJob InvalidOperationException " + error.GetMessage());
    } catch (const Vmo::ComponentFrameworkException& error) {
        mLastFailure = error.GetMessage();
        LogLine("WRV_Error : PDFPrint::GetPdfPrintJob ComponentFrameworkException " + error.GetMessage());
    } catch (...) {
        // The caught object has no known type to ask for a text. A fixed one is set because an
        // empty failure text reads as success.
        mLastFailure = "an unknown failure of the forms-print service";
        LogLine("WRV_Error : PDFPrint::GetPdfPrintJob ... Catch");
    }
}

// Without a list record nothing happens: the output and the last failure keep their values.
void PdfPrint::GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const std::string&, const std::string&,
                           const Print::PdfPrintOptions&)
{
}

void PdfPrint::GetPrintJobAsync(const std::string&, const std::string&, const Print::PdfPrintOptions&,
                                const Print::PdfPrintListOptions&, std::unique_ptr<Print::PrintJobResultHandler> handler)
{
    handler.reset();
}

void PdfPrint::GetPrintJobAsync(const std::string&, const std::string&, const Print::PdfPrintOptions&,
                                std::unique_ptr<Print::PrintJobResultHandler> handler)
{
    handler.reset();
}
