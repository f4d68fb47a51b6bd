// The host's entity object: SaveToMemory then LoadFromMemory of the employer
// with 2,000 W-2 copies, beside the entity store and load on memory streams
// directly. Goal: the host object within 1.1x of the direct road.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "App/Payroll/VKREntity.h"
#include "Bench/EmployerFixture.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

// Times a full round trip of one large employer, through the host object's memory calls and
// through the entity's own streams. Both benchmarks save the same employer, filled once, and load
// it into a new entity each round. Destroying that entity happens with the timer paused, so only
// saving, creating and loading count.
constexpr uint16_t kCopies = 2000;

struct Run {
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> employer;
    Run() : employer(world.NewEntity()) { world.Fill(*employer, kCopies); }
};

// Built on first use, which in both benchmarks comes before the loop, so filling the employer is
// not timed.
Run& TheRun()
{
    static Run run;
    return run;
}

void BM_HostSaveAndLoad(benchmark::State& state)
{
    Run& run = TheRun();
    VKREntity saver(run.employer.get());
    for (auto _ : state) {
        uint32_t error = 0;
        void* data = nullptr;
        uint32_t size = 0;
        saver.SaveToMemory(&error, &data, &size);
        auto loaded = run.world.NewEntity();
        {
            // The inner block ends the loader's life before the entity it points to is destroyed.
            VKREntity loader(loaded.get());
            loader.LoadFromMemory(&error, data, size);
        }
        // The saved buffer belongs to the caller and is freed only after the load has read it.
        std::free(data);
        employerbench::Check(zpError(static_cast<Error_t_t>(error)), "the host's save and load");
        benchmark::DoNotOptimize(loaded->GetFormSetAt(0)->GetFormCount());
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostSaveAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DirectStoreAndLoad(benchmark::State& state)
{
    Run& run = TheRun();
    for (auto _ : state) {
        zpError error(0);
        zosOMStream out(error, 65536, zosStream::kBinary | zosStream::kOutput);
        run.employer->Store(error, out, nullptr, 0, 0, nullptr, nullptr, 0);
        out.Flush();
        auto loaded = run.world.NewEntity();
        // The stream must be attached first, as the two loads that follow are given none of their
        // own.
        loaded->AttachOwnedStream(error, out.CreateInputStream());
        loaded->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
        loaded->LoadPersistentObjects(error, nullptr);
        employerbench::Check(error, "the direct store and load");
        benchmark::DoNotOptimize(loaded->GetFormSetAt(0)->GetFormCount());
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DirectStoreAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
