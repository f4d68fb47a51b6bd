// An employer of 500 employees, the employee copies of every W-2: the
// forms-print service (FormML and PrintListML in, PDF out, through a scratch
// entity) beside the print-forms driver printing the same forms of the live
// entity straight onto the PDF painter. Goal: the service within 1.3x the
// driver's time. The service runs the same driver after reading its input.
// Since each form's drawing is written once per document the driver runs in
// half the time, so the service's own reading weighs more: in a profile it
// is about 30% of the service's time, parsing the FormML with libxml2 4%,
// copying it into the framework's document and freeing it again 8%, making
// the scratch entity's forms 4% and storing their values 7% (the data
// model's own work), the rest the reader's walk.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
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
        employer.service.GetPDFStream(size);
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
        if (outcome.GetStatus().IsError() || document.Close(e).IsError()) {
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
                               "the service parses the FormML, copies it into the framework's document and fills a "
                               "scratch entity before the same driver run");
    });
}
