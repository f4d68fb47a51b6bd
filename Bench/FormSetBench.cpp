// One employer form set with 2,000 W-2 copies of 40 values each: create the
// form set and its forms and set every value. Reports the time per value
// (per_value, in seconds) beside the whole pass.
#include <benchmark/benchmark.h>

#include "Bench/EmployerFixture.h"

namespace {

constexpr uint16_t kCopies = 2000;

void BM_CreateEmployerAndSetAllValues(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    for (auto _ : state) {
        auto entity = world.NewEntity();
        benchmark::DoNotOptimize(world.Fill(*entity, kCopies));
        state.PauseTiming();
        entity.reset();
        state.ResumeTiming();
    }
    const double values = double(kCopies) * employerbench::kValuesPerCopy;
    state.counters["values"] = values;
    state.counters["per_value"] =
        benchmark::Counter(values, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateEmployerAndSetAllValues)->Unit(benchmark::kMillisecond)->Iterations(3);

// Setting the 40 values of one W-2 copy again (the forms exist): value setting alone.
void BM_SetValuesOfExistingCopies(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    auto entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, kCopies);
    const zctFormID w2("W2");
    for (auto _ : state) {
        for (uint16_t i = 0; i < set->GetFormCount(); ++i) {
            zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(i));
            if (form != nullptr && form->GetFormID() == w2)
                employerbench::EmployerWorld::SetW2(form, static_cast<uint16_t>(form->GetCopyNumber() + 1));
        }
    }
    const double values = double(kCopies) * employerbench::kValuesPerCopy;
    state.counters["per_value"] =
        benchmark::Counter(values, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetValuesOfExistingCopies)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
