// What printing a large employer waits on: the print helper's FormML of the
// filing kind and its filing print list of every form set, beside the FormML
// writer writing the same employer with the base filter context. Goals: the
// FormML by kind within 1.3x of the base write, the print list below 0.5x.
#include <benchmark/benchmark.h>

#include <sstream>

#include "Bench/EmployerFixture.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"

namespace {

constexpr uint16_t kCopies = 2000;

struct Employer {
    Employer() : entity(world.NewEntity()) { world.Fill(*entity, kCopies); }
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity;
};

Employer& TheEmployer()
{
    static Employer employer;
    return employer;
}

void BM_FormMLBaseContext(benchmark::State& state)
{
    Employer& employer = TheEmployer();
    size_t bytes = 0;
    for (auto _ : state) {
        zfmlFormMLWriterFilterContext everything;
        zfmlWriteOptions options(&everything);
        formml::zfmlFormMLWriter writer(true);
        writer.WriteFormSets(employer.entity.get(), options);
        std::ostringstream out;
        writer.Save(out);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FormMLBaseContext)->Unit(benchmark::kMillisecond);

void BM_FormMLFilingKind(benchmark::State& state)
{
    Employer& employer = TheEmployer();
    size_t bytes = 0;
    for (auto _ : state) {
        zfeQDVPrintHelper helper(employer.entity.get(), false, false);
        bytes = helper.getFormML(zfeQDVPrintHelper::kFiling).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FormMLFilingKind)->Unit(benchmark::kMillisecond);

void BM_FilingPrintList(benchmark::State& state)
{
    Employer& employer = TheEmployer();
    size_t bytes = 0;
    for (auto _ : state) {
        zfeQDVPrintHelper helper(employer.entity.get(), false, false);
        std::string list, agencies;
        helper.getFormPrintList(1, zfeQDVPrintHelper::kEveryFormSet, list, agencies);
        bytes = list.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FilingPrintList)->Unit(benchmark::kMillisecond);

}  // namespace
