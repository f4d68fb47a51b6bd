// One employer form set with 2,000 and with 20,000 W-2 copies of 40 values
// each: create the form set and its forms and set every value, set them again,
// and delete the entity. Each reports the time per copy (per_copy, in
// seconds); the goal is a time per copy at 20,000 within 1.2x of that at 2,000.
#include <benchmark/benchmark.h>

#include "Bench/EmployerFixture.h"

namespace {

void PerCopy(benchmark::State& state)
{
    const double copies = double(state.range(0));
    state.counters["copies"] = copies;
    state.counters["per_copy"] =
        benchmark::Counter(copies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CreateEmployerAndSetAllValues(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    const auto copies = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) {
        auto entity = world.NewEntity();
        benchmark::DoNotOptimize(world.Fill(*entity, copies));
        state.PauseTiming();
        entity.reset();
        state.ResumeTiming();
    }
    PerCopy(state);
}
BENCHMARK(BM_CreateEmployerAndSetAllValues)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Setting the 40 values of every W-2 copy again (the forms exist): value setting alone.
void BM_SetValuesOfExistingCopies(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    auto entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, static_cast<uint16_t>(state.range(0)));
    const zctFormID w2("W2");
    for (auto _ : state) {
        for (uint16_t i = 0; i < set->GetFormCount(); ++i) {
            zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(i));
            if (form != nullptr && form->GetFormID() == w2)
                employerbench::EmployerWorld::SetW2(form, static_cast<uint16_t>(form->GetCopyNumber() + 1));
        }
    }
    PerCopy(state);
}
BENCHMARK(BM_SetValuesOfExistingCopies)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Deleting an entity whose employer was just created and filled.
void BM_DeleteCreatedEmployer(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    const auto copies = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto entity = world.NewEntity();
        world.Fill(*entity, copies);
        state.ResumeTiming();
        entity.reset();
    }
    PerCopy(state);
}
BENCHMARK(BM_DeleteCreatedEmployer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Deleting the W-2 copies one at a time, the last first, while the entity stays open.
void BM_DeleteCopiesOneByOne(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    const auto copies = static_cast<uint16_t>(state.range(0));
    const zctFormID w2("W2");
    for (auto _ : state) {
        state.PauseTiming();
        auto entity = world.NewEntity();
        zccValueFormSet* set = world.Fill(*entity, copies);
        state.ResumeTiming();
        for (uint16_t copy = copies; copy > 0; --copy) {
            zpError error(0);
            static_cast<zccForm*>(set->FindForm(w2.GetChars(), copy))->Delete(error);
            employerbench::Check(error, "deleting a W-2");
        }
        state.PauseTiming();
        entity.reset();
        state.ResumeTiming();
    }
    PerCopy(state);
}
BENCHMARK(BM_DeleteCopiesOneByOne)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Deleting one W-2 copy out of the middle of the employer: the later copies
// close the gap in their numbers.
void BM_DeleteOneCopyInTheMiddle(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    const auto copies = static_cast<uint16_t>(state.range(0));
    auto entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, copies);
    const zctFormID w2("W2");
    for (auto _ : state) {
        auto* form = static_cast<zccForm*>(set->FindForm(w2.GetChars(), static_cast<uint16_t>(copies / 2)));
        zpError error(0);
        form->Delete(error);
        employerbench::Check(error, "deleting a W-2");
        state.PauseTiming();
        world.AddW2(*set, copies);
        state.ResumeTiming();
    }
    PerCopy(state);
}
BENCHMARK(BM_DeleteOneCopyInTheMiddle)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
