// Test support: a forms-print service that records what it is asked and
// answers chosen bytes, and the PdfPrint maker that puts it behind PrintHelper.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/FormsPrint/PrintForms.h"
#include "App/Payroll/PdfPrint.h"
#include "App/Payroll/PrintHelper.h"
#include "System/src/ComponentFrameworkException.h"

namespace fvtest {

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
        ++mScript.initialiseCalls;
        return mScript.initialises;
    }
    void SetWRVDumpParams(const char*, bool) override {}
    void GeneratePDF(const std::string& formML, const std::string& printListML, const PrintFormsPDFPrintOption& option,
                     const PrintFormsPDFPrintListOption& list) override
    {
        mScript.formML.push_back(formML);
        mScript.printListML.push_back(printListML);
        mScript.options.push_back(option);
        mScript.lists.push_back(list);
        mBytes.clear();
        switch (mScript.raise) {
        case 1:
            throw std::runtime_error(mScript.message);
        case 2:
            throw Velanor::Osk::Vmo::InvalidOperationException(mScript.message, __FILE__, __LINE__);
        case 3:
            throw Velanor::Osk::Vmo::ComponentFrameworkException(mScript.message, __FILE__, __LINE__);
        case 4:
            throw 7;
        default:
            mBytes = mScript.pdf;
        }
    }
    const char* GetPDFStream(uint32_t& size) const override
    {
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
        CurrentScript() = &script;
        mPrevious = PrintHelper::SetPdfPrintMaker(
            [] { return new PdfPrint(std::make_unique<RecordingService>(*CurrentScript())); });
    }
    ~RecordedPdfPrint()
    {
        PrintHelper::SetPdfPrintMaker(mPrevious);
        CurrentScript() = nullptr;
    }
    RecordedPdfPrint(const RecordedPdfPrint&) = delete;
    RecordedPdfPrint& operator=(const RecordedPdfPrint&) = delete;

    ServiceScript script;

private:
    PrintHelper::PdfPrintMaker mPrevious = nullptr;
};

} // namespace fvtest
