// An employer of 500 employees handed to an automation host: the whole
// request from ImportPayrollData to SavePdfData (the employee copies: the
// component registrations, the FormML and print list, the service's
// rendering), beside the forms-print service's GeneratePDF alone on the same
// FormML and PrintListML that request made. Goal: the request within 1.5x
// the service alone.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "App/FormsPrint/PrintForms.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/PdfPrint.h"
#include "App/Payroll/PrintHelper.h"
#include "Bench/BenchRatio.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Harness.h"
#include "Tests/App/Payroll/MockHost.h"

namespace {

constexpr int kEmployees = 500;
constexpr const char* kFormSetId = "S2026USW2PAY";

// What the last request asked of the service.
struct Captured {
    // Held by pointer so that a null option can mean that no job has been captured yet.
    std::string formML, printListML;
    std::unique_ptr<PrintFormsPDFPrintOption> option;
    std::unique_ptr<PrintFormsPDFPrintListOption> list;
};
// Each job overwrites the one before, so the service benchmark repeats the latest.
Captured gCaptured;

// The real service, keeping the texts and options of each job.
class CapturingForms : public PrintForms {
public:
    void GeneratePDF(const std::string& formML, const std::string& printListML, const PrintFormsPDFPrintOption& option,
                     const PrintFormsPDFPrintListOption& list) override
    {
        // Copied before the rendering, so the job is kept even if the base call throws. The
        // copying counts towards the request's time.
        gCaptured.formML = formML;
        gCaptured.printListML = printListML;
        gCaptured.option = std::make_unique<PrintFormsPDFPrintOption>(option);
        gCaptured.list = std::make_unique<PrintFormsPDFPrintListOption>(list);
        PrintForms::GeneratePDF(formML, printListML, option, list);
    }
};

// The fixture that both benchmarks share: the platform harness, the started application and the
// saved entity as a memory image. The constructor does not report a failed step by throwing; it
// leaves a text in failure, which the benchmarks check before they use anything else.
struct Employer {
    std::unique_ptr<fvplatform::Harness> harness = std::make_unique<fvplatform::Harness>();
    std::unique_ptr<fvtest::TestPayrollApp> app;
    std::string data;
    void* image = nullptr;
    uint32_t size = 0;
    std::string failure;

    Employer()
    {
        fvlog::SetLogSink([](const std::string&) {});
        const std::string components = FV_PAYROLL_COMPONENTS_DIR;
        // Goes two folders up: "/a/b/c" gives "/a". A trailing slash would use up one of the two
        // steps and give "/a/b".
        const std::string library = std::filesystem::path(components).parent_path().parent_path().string();
        WRVUtility::GetInstance().SetProgramFolder(zpString(fvplatform::ToFrameworkPath(library).c_str()));
        // Set before the application starts, so that the PDF jobs of the requests go through
        // CapturingForms.
        PrintHelper::SetPdfPrintMaker([] { return new PdfPrint(std::make_unique<CapturingForms>()); });
        // A writable array, since mkdtemp replaces the X characters in place with the name it
        // made.
        char pattern[] = "/tmp/AutomationBenchXXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            failure = "no data folder";
            return;
        }
        data = pattern;
        std::filesystem::create_directories(data + "/cache");
        app = std::make_unique<fvtest::TestPayrollApp>();
        app->realKernel = true;
        app->InitInstance();
        const std::string forms = fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";
        if (!app->Init(forms.c_str(), fvplatform::ToFrameworkPath(data).c_str())) {
            failure = "the library did not start";
            return;
        }
        if (!Fill())
            failure = "the employer could not be built";
    }
    // The application goes before the harness it was started on, and the data folder goes last,
    // once nothing runs in it. The application part also runs after a failed Init, because app is
    // already set by then.
    ~Employer()
    {
        std::free(image);
        if (app) {
            app->CloseAllDocuments();
            app->ExitInstance();
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app.reset();
        }
        harness.reset();
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    static bool Set(IVKRForm* form, const char* field, const std::string& value)
    {
        uint32_t error = 0;
        form->SetFieldValue(&error, field, value.c_str(), 0);
        return error == 0;
    }
    // Builds one form set with a W2 for each employee and a W3 that carries their total, then
    // saves the entity into image. The first field that fails clears ok, which ends the loop and
    // skips the save, while the handles obtained so far are still released.
    bool Fill()
    {
        uint32_t error = 0;
        IVKREntity* entity = CreateVKREntity(&error);
        if (entity == nullptr)
            return false;
        IVKRFormSet* set = entity->AddFormSet(&error, kFormSetId);
        bool ok = set != nullptr;
        long total = 0;
        for (int i = 0; ok && i < kEmployees; ++i) {
            IVKRForm* w2 = set->AddForm(&error, "W2");
            char ssn[16], wages[16];
            // The last group alone makes each number unique, and the remainders keep the groups at
            // three and two digits. Employee 0 gets 200-10-1000 and employee 499 gets 299-64-1499.
            std::snprintf(ssn, sizeof ssn, "%03d-%02d-%04d", 200 + i % 400, 10 + i % 89, 1000 + i);
            // The W-3 total stays within the amount limit of a value.
            const long cents = 1200000 + 1000L * i;
            total += cents;
            // Whole cents avoid rounding: wages run from 12000.00 for employee 0 to 16990.00 for
            // employee 499, and the 500 of them add up to 7247500.00.
            std::snprintf(wages, sizeof wages, "%ld.%02ld", cents / 100, cents % 100);
            ok = w2 != nullptr && Set(w2, "EEFNAME", "Pat") && Set(w2, "EELNAME", "Employee" + std::to_string(i)) &&
                 Set(w2, "EMPSSN", ssn) && Set(w2, "WAGES", wages) && Set(w2, "ERNAME", "Sample Employer Inc.");
            if (w2 != nullptr)
                w2->Release();
        }
        IVKRForm* w3 = ok ? set->AddForm(&error, "W3") : nullptr;
        char sum[24];
        std::snprintf(sum, sizeof sum, "%ld.%02ld", total / 100, total % 100);
        ok = w3 != nullptr && Set(w3, "WAGES", sum) && Set(w3, "TOTFORMS", std::to_string(kEmployees));
        if (w3 != nullptr)
            w3->Release();
        if (set != nullptr)
            set->Release();
        if (ok)
            entity->SaveToMemory(&error, &image, &size);
        entity->Release();
        return ok && error == 0 && image != nullptr;
    }

    // One automation request for the employee copies; the PDF's size, 0 when none came.
    size_t Request()
    {
        // A new host for each request, so the size returned at the end cannot come from an earlier
        // run's PDF.
        fvtest::MockHost host;
        host.versions = {3, 4, 5, 6, 7, 8, 9};
        host.automation = true;
        uint32_t error = 0;
        IEditableViewer* viewer = CreateEditableViewer(&error, &host, nullptr);
        if (viewer == nullptr)
            return 0;
        viewer->OpenFromMemory(&error, image, size);
        // Starts at 1, so an import that never writes its error word counts as failed.
        uint32_t word = 1;
        char* messages = nullptr;
        viewer->ImportPayrollData(&word, &messages, kFormSetId, "<PayrollData/>", "2026");
        std::free(messages);
        // The viewer is released here only if the host has recorded no such closing.
        if (host.Count("OnViewerClosing(0)") == 0)
            viewer->Release();
        return word == 0 ? host.lastPdf.size() : 0;
    }
};

// Made on first use and let go in main, while the window system's own
// tables made meanwhile still stand.
std::unique_ptr<Employer> gEmployer;
// Called ahead of the timed loops, so building the employer is not part of either figure.
Employer& Shared()
{
    if (!gEmployer)
        gEmployer = std::make_unique<Employer>();
    return *gEmployer;
}

// Mean wall time of one run of each side, for the ratio at the end.
double gRequestSeconds = 0, gServiceSeconds = 0;

// Zero stands for "not measured", and main then prints no ratio. Four runs in 3 seconds give 0.75.
double Mean(const std::chrono::steady_clock::duration& total, int64_t runs)
{
    return runs > 0 ? std::chrono::duration<double>(total).count() / double(runs) : 0;
}

// Keeps its own clock because main needs the mean after the library's report is done. The library
// may call this function several times with growing run counts; the last call's mean is the one
// that stays.
void BM_AutomationImportToSavePdf(benchmark::State& state)
{
    Employer& employer = Shared();
    if (!employer.failure.empty()) {
        state.SkipWithError(employer.failure.c_str());
        return;
    }
    size_t bytes = 0;
    std::chrono::steady_clock::duration total{};
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = employer.Request();
        total += std::chrono::steady_clock::now() - start;
        ++runs;
        if (bytes == 0) {
            state.SkipWithError("no PDF reached the host");
            break;
        }
    }
    gRequestSeconds = bytes > 0 ? Mean(total, runs) : 0;
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_AutomationImportToSavePdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ServiceGeneratePdfAlone(benchmark::State& state)
{
    Employer& employer = Shared();
    // When this benchmark runs alone, through a filter for example, no job has been captured yet,
    // so one untimed request supplies it.
    if (!employer.failure.empty() || (gCaptured.option == nullptr && employer.Request() == 0) ||
        gCaptured.option == nullptr) {
        state.SkipWithError("no request to repeat");
        return;
    }
    // The plain service rather than CapturingForms, so no time goes into copying texts. Its
    // folders come from WRVUtility, whose program folder the Employer constructor has set.
    PrintForms service;
    WRVUtility& wrv = WRVUtility::GetInstance();
    if (!service.Initialize("ZMDT", "", wrv.GetFormsFolder().GetText(), wrv.GetFontsFolder().GetText())) {
        state.SkipWithError("the service did not start");
        return;
    }
    uint32_t size = 0;
    std::chrono::steady_clock::duration total{};
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        try {
            service.GeneratePDF(gCaptured.formML, gCaptured.printListML, *gCaptured.option, *gCaptured.list);
        } catch (...) {
            // A run that throws leaves the loop before it is added to total or runs.
            state.SkipWithError("the job failed");
            break;
        }
        // Fetching the stream is timed as part of the job, and its size shows whether a PDF came
        // out.
        service.GetPDFStream(size);
        total += std::chrono::steady_clock::now() - start;
        ++runs;
    }
    gServiceSeconds = size > 0 ? Mean(total, runs) : 0;
    state.counters["bytes"] = size;
}
BENCHMARK(BM_ServiceGeneratePdfAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A request of 0.9 seconds beside 0.75 for the service gives 1.20, which meets the goal of
    // 1.5. The exit code is 0 either way; the printed line carries the verdict.
    if (gRequestSeconds > 0 && gServiceSeconds > 0)
        fvbench::Ratio("automation request / service alone, 500 employees", gRequestSeconds / gServiceSeconds, 1.5);
    gEmployer.reset();
    return 0;
}
