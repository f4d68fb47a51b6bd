// Test support: a forms-print service that records what it is asked and
// answers chosen bytes, the PdfPrint maker that puts it behind PrintHelper,
// and a print component that records its requests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/FormsPrint/PrintForms.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/PdfPrint.h"
#include "App/Payroll/PrintHelper.h"
#include "Platform/Win32/Win32File.h"
#include "Interface/Print/ICustomPrintOptions.h"
#include "Interface/Print/IPrint.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

namespace fvtest {

// Lets tests run the real PdfPrint over a scripted print service and look at what reached it.
// RecordedPdfPrint publishes its own script through CurrentScript and installs a PrintHelper
// maker; each PdfPrint that maker builds owns a RecordingService, which reads its orders from that
// script and writes its records back into it. RecordingPrint sits one level higher: it notes a
// print request, then has the registered IPdfPrint make the document. Services and recorders hold
// references, so the script and the vectors handed in must outlive them.
struct ServiceScript {
    bool initialises = true;
    std::string pdf = "%PDF-1.4 recorded";
    // 0 nothing, 1 std::runtime_error, 2 InvalidOperationException, 3 ComponentFrameworkException, 4 an int
    int raise = 0;
    std::string message = "service failed 100%s";
    // What the service saw, one entry per job.
    std::vector<std::string> formML;
    std::vector<std::string> printListML;
    std::vector<PrintFormsPDFPrintOption> options;
    std::vector<PrintFormsPDFPrintListOption> lists;
    int initialiseCalls = 0;
};

// Returns a reference to the pointer, so the fixture assigns through the call. The static local of
// an inline function is one object for the whole program, and the maker lambda, which captures
// nothing, finds its script here.
inline ServiceScript*& CurrentScript()
{
    static ServiceScript* script = nullptr;
    return script;
}

class RecordingService : public PrintForms {
public:
    explicit RecordingService(ServiceScript& script) : mScript(script) {}
    bool Initialize(const char*, const char*, const char*, const char*) override
    {
        // Counted before the answer is given, so refused initialisations are in the count too.
        ++mScript.initialiseCalls;
        return mScript.initialises;
    }
    void SetWRVDumpParams(const char*, bool) override {}
    void GeneratePDF(const std::string& formML, const std::string& printListML, const PrintFormsPDFPrintOption& option,
                     const PrintFormsPDFPrintListOption& list) override
    {
        // The four records are appended before the switch can throw, so a failing job is recorded
        // as well and index i means the same job in each vector.
        mScript.formML.push_back(formML);
        mScript.printListML.push_back(printListML);
        mScript.options.push_back(option);
        mScript.lists.push_back(list);
        // Emptied first so that a job that throws leaves GetPDFStream answering null and 0 instead
        // of the bytes of the job before it.
        mBytes.clear();
        switch (mScript.raise) {
        case 1:
            throw std::runtime_error(mScript.message);
        case 2:
            throw Velanor::Osk::Vmo::InvalidOperationException(mScript.message, __FILE__, __LINE__);
        case 3:
            throw Velanor::Osk::Vmo::ComponentFrameworkException(mScript.message, __FILE__, __LINE__);
        case 4:
            // An int is not a std::exception, so a handler for std::exception does not see it;
            // catch (...) does.
            throw 7;
        // Also taken by numbers outside 1 to 4, which therefore succeed like 0.
        default:
            mBytes = mScript.pdf;
        }
    }
    const char* GetPDFStream(uint32_t& size) const override
    {
        // The pointer handed out points into mBytes and holds until the next GeneratePDF or the
        // end of the service. An empty script.pdf gives null and 0, just as a failed job does.
        size = uint32_t(mBytes.size());
        return mBytes.empty() ? nullptr : mBytes.data();
    }

private:
    ServiceScript& mScript;
    std::string mBytes;
};

// While alive, every PrintHelper registers a PdfPrint over a recording service.
class RecordedPdfPrint {
public:
    RecordedPdfPrint()
    {
        // Set before the maker goes in, because the maker dereferences this pointer each time it
        // runs.
        CurrentScript() = &script;
        mPrevious = PrintHelper::SetPdfPrintMaker(
            [] { return new PdfPrint(std::make_unique<RecordingService>(*CurrentScript())); });
    }
    ~RecordedPdfPrint()
    {
        // The reverse of the constructor: the previous maker is back before the pointer becomes
        // null, so the lambda cannot be run on a null script.
        PrintHelper::SetPdfPrintMaker(mPrevious);
        CurrentScript() = nullptr;
    }
    // A copy would carry a script that CurrentScript does not point to, and its destructor would
    // restore the maker a second time.
    RecordedPdfPrint(const RecordedPdfPrint&) = delete;
    RecordedPdfPrint& operator=(const RecordedPdfPrint&) = delete;

    ServiceScript script;

private:
    PrintHelper::PdfPrintMaker mPrevious = nullptr;
};

// The host paths of the preview files in the temporary forms folder.
inline std::vector<std::string> PreviewFiles()
{
    std::vector<std::string> files;
    zpString made;
    if (!WRVUtility::GetTempFormsFolder(made))
        return files;
    // With an error code the iterator does not throw: a folder that cannot be opened gives the end
    // iterator and thus an empty list. The order of the entries is unspecified, so callers should
    // not rely on it.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fvplatform::ToHostPath(made.GetText()), ignored))
        files.push_back(entry.path().string());
    return files;
}

// Stands where the print component goes: records each request and lets the
// registered PDF printer make its (recorded) PDF.
class RecordingPrint : public Velanor::Osk::Vmo::Print::IPrint {
public:
    struct Request {
        bool formCopies = false;
        // Stays -1 for a form-copy request when no ICustomPrintOptions is registered.
        int printType = -1;         // of the options, or of the custom options of a form-copy request
        std::vector<std::string> keys;
        bool prePrint = false;      // the pre-print switch while the request ran
    };
    // seen: "copies N" or "options T" per request.
    explicit RecordingPrint(std::vector<std::string>& seen, std::vector<Request>* requests = nullptr)
        : mSeen(seen), mRequests(requests)
    {
    }
    void GetPrintJob(Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>& out,
                     const Velanor::Osk::Vmo::Print::FormCopyVector& copies,
                     const Velanor::Osk::Vmo::Print::PrintJobTexts&) override
    {
        namespace Print = Velanor::Osk::Vmo::Print;
        // Noted before the steps that can throw, so the request shows up in the list even when
        // making the PDF fails.
        mSeen.push_back("copies " + std::to_string(copies.size()));
        Request request;
        request.formCopies = true;
        // Looked up while the request runs, since the registration may hold just for the duration
        // of the print call.
        if (auto* custom = Velanor::Osk::Vmo::ApiBus::TryResolve<Print::ICustomPrintOptions>())
            request.printType = custom->GetPrintOptions().fPrintType;
        for (const Print::FormCopy& copy : copies)
            request.keys.push_back(copy.fFormCopyAddress);
        Keep(request);
        Make(out);
    }
    // Requests by print list leave no record and do not touch the output pointer.
    void GetPrintJob(Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>&, const Velanor::Osk::Vmo::Print::PrintList&,
                     const Velanor::Osk::Vmo::Print::PrintJobTexts&) override
    {
    }
    void GetPrintJob(Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>& out,
                     const Velanor::Osk::Vmo::Print::PrintOptions& options,
                     const Velanor::Osk::Vmo::Print::PrintJobTexts&) override
    {
        mSeen.push_back("options " + std::to_string(options.fPrintType));
        Request request;
        request.printType = options.fPrintType;
        Keep(request);
        Make(out);
    }
    Velanor::Osk::Vmo::Print::PrintList GetPrintList(const Velanor::Osk::Vmo::Print::PrintOptions&) override
    {
        return {};
    }
    // The asynchronous forms do nothing: the handler is destroyed on return without having been
    // called, so a caller waiting for a result gets none.
    void GetPrintJobAsync(const Velanor::Osk::Vmo::Print::FormCopyVector&,
                          const Velanor::Osk::Vmo::Print::PrintJobTexts&,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler>) override
    {
    }
    void GetPrintJobAsync(const Velanor::Osk::Vmo::Print::PrintList&, const Velanor::Osk::Vmo::Print::PrintJobTexts&,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler>) override
    {
    }
    void GetPrintJobAsync(const Velanor::Osk::Vmo::Print::PrintOptions&,
                          const Velanor::Osk::Vmo::Print::PrintJobTexts&,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler>) override
    {
    }
    void GetPrintListAsync(
        const Velanor::Osk::Vmo::Print::PrintOptions&,
        std::unique_ptr<Velanor::Osk::Vmo::IResultHandler<Velanor::Osk::Vmo::Print::PrintList>>) override
    {
    }

private:
    void Keep(Request& request)
    {
        // Read at this moment because the switch is shared state of the WRVUtility instance and
        // may be different once the request is over.
        request.prePrint = WRVUtility::GetInstance().GetPrePrint();
        if (mRequests != nullptr)
            mRequests->push_back(request);
    }
    static void Make(Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>& out)
    {
        namespace Print = Velanor::Osk::Vmo::Print;
        // The markup is fixed and does not depend on the request, so what was asked for has to be
        // checked in the recorded Request, not in the script's formML.
        Velanor::Osk::Vmo::ApiBus::Resolve<Print::IPdfPrint>()->GetPrintJob(
            out, "<FormML/>", "<PrintListML/>", Print::PdfPrintOptions({}), Print::PdfPrintListOptions(Print::kFiling));
    }
    std::vector<std::string>& mSeen;
    std::vector<Request>* mRequests;
};

} // namespace fvtest
