// An employer of 500 employees, the employee copies of every W-2: the
// forms-print service (FormML and PrintListML in, PDF out, through a scratch
// entity) beside the print-forms driver printing the same forms of the live
// entity straight onto the PDF painter. Goal: the service within 1.3x the
// driver's time. The service runs the same driver after reading its input.
// Since each form's drawing is written once per document the driver runs in
// half the time, so the service's own reading weighs more. The FormML is
// parsed by one strict libxml2 SAX pass into a light tree (texts already in
// Windows-1252, blank ones dropped) and read from it straight into the scratch
// entity; the reading is about a fifth of the service's time, most of it
// storing the values and making the forms (the data model's own work). Both
// runs must print every page (two a W-2) before a time counts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "App/FormsPrint/PrintForms.h"
#include "Bench/EmployerFixture.h"
#include "Bench/RatioReport.h"
#include "Platform/Win32/Win32File.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/High/SS/_h/zfmlWriteOptions.h"

namespace {

constexpr uint16_t kEmployees = 500;

struct Employer {
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, kEmployees);
    std::vector<zccForm*> w2s;
    std::string formML, printListML;
    PrintForms service;
    bool ready = false;

    Employer()
    {
        for (zccFormBase* form : set->GetFormsByFormID(zctFormID("W2")))
            w2s.push_back(static_cast<zccForm*>(form));
        zfmlWriteOptions options;
        formml::zfmlFormMLWriter writer(false);
        writer.WriteFormSets(entity.get(), options);
        std::ostringstream out;
        writer.Save(out);
        formML = out.str();
        zfeQDVPrintHelper helper(entity.get(), true, true);
        zpError error(0);
        helper.WritePrintList(error, w2s, printListML, nullptr, true, true, nullptr);
        const std::string components = FV_PAYROLL_COMPONENTS_DIR;
        ready = error.IsOK() &&
                service.Initialize("ZMDT", "",
                                   fvplatform::ToFrameworkPath(components + "/taxforms/WRVContent/forms").c_str(),
                                   fvplatform::ToFrameworkPath(components + "/taxforms/WRVContent/fonts").c_str());
    }
};

constexpr uint32_t kPages = 2u * kEmployees;

// The pages a PDF says it holds: the largest /Count, that of its page tree's root.
uint32_t PdfPageCount(const char* bytes, uint32_t size)
{
    const std::string_view text(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0);
    uint32_t most = 0;
    for (size_t at = text.find("/Count "); at != std::string_view::npos; at = text.find("/Count ", at + 1)) {
        uint64_t count = 0;
        for (size_t i = at + 7; i < text.size() && text[i] >= '0' && text[i] <= '9' && count <= 0xFFFFFFFFu; ++i)
            count = count * 10 + uint64_t(text[i] - '0');
        if (count > most && count <= 0xFFFFFFFFu)
            most = uint32_t(count);
    }
    return most;
}

Employer& Shared()
{
    static Employer employer;
    return employer;
}

void BM_ServiceGeneratePdf(benchmark::State& state)
{
    Employer& employer = Shared();
    if (!employer.ready) {
        state.SkipWithError("the service did not start");
        return;
    }
    const PrintFormsPDFPrintOption option(kPrintFormsEmployee, "", false, false, false, true, false, false, "", false,
                                          "", false, false, 0, 0);
    const PrintFormsPDFPrintListOption listOption({"S2026USW2PAY"}, true, false, false, false, false);
    uint32_t size = 0;
    for (auto _ : state) {
        try {
            employer.service.GeneratePDF(employer.formML, employer.printListML, option, listOption);
        } catch (...) {
            state.SkipWithError("the job failed");
            break;
        }
        const char* bytes = employer.service.GetPDFStream(size);
        if (PdfPageCount(bytes, size) != kPages) {
            state.SkipWithError("the service's PDF lacks pages");
            break;
        }
    }
    state.counters["bytes"] = size;
}
BENCHMARK(BM_ServiceGeneratePdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DriverOntoPdfPainter(benchmark::State& state)
{
    Employer& employer = Shared();
    uint32_t bytes = 0;
    for (auto _ : state) {
        zpdfCLibDocumentOptions options;
        zpError e(kNoError);
        zpdfCLibDocument document(e, options);
        zflPDFPainter painter(e, &document);
        zpMoveableArrayList forms(kEmployees + 8, 64);
        for (zccForm* form : employer.w2s)
            forms.Add(form);
        zPrintFormsOptions printOptions;
        zPrintOutcome outcome;
        zPrintForms run(outcome, &forms, &painter, nullptr, "Forms", 0, &printOptions);
        if (outcome.GetStatus().IsError() || document.GetPageCount() != kPages || document.Close(e).IsError()) {
            state.SkipWithError("the print run failed");
            break;
        }
        document.GetSize(e, bytes);
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_DriverOntoPdfPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        benchratio::PrintRatio("forms-print service over the print-forms driver, 500 employees",
                               benchratio::PerUnitRatio(runs, "BM_ServiceGeneratePdf/min_time:2.000", 1,
                                                        "BM_DriverOntoPdfPainter/min_time:2.000", 1),
                               1.3,
                               "the service parses the FormML and fills a scratch entity before the same driver "
                               "run");
    });
}
