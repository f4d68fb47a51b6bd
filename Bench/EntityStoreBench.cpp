// Store and load of an employer entity with 2,000 and with 20,000 W-2 copies
// (40 values each) through a compressed data file, beside the baseline: the
// same serialised entity bytes compressed with zlib at level 6 and written
// with fwrite, then read with fread and inflated. Goal: store + load within 3x
// of the baseline, and a time per copy (per_copy) at 20,000 within 1.2x of
// that at 2,000. Deleting the loaded entity is timed apart (BM_EntityTeardown).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"

namespace {

struct Employer;

// The world and the employers made in it; the employers go first.
struct Run {
    employerbench::EmployerWorld world;
    std::map<int64_t, std::unique_ptr<Employer>> employers;
    ~Run();
};

Run& TheRun()
{
    static Run run;
    return run;
}

employerbench::EmployerWorld& TheWorld() { return TheRun().world; }

struct Employer {
    explicit Employer(uint16_t copies) : entity(TheWorld().NewEntity())
    {
        employerbench::EmployerWorld& world = TheWorld();
        world.Fill(*entity, copies);
        zpError error(0);
        zosOMStream out(error, 1 << 20, zosStream::kBinary | zosStream::kOutput);
        entity->Store(error, out, nullptr, 0, 0, nullptr, nullptr, 0);
        out.Flush();
        employerbench::Check(error, "storing the employer");
        const zosExpandableBuffer* bytes = out.GetTarget();
        serialised.assign(bytes->GetData(), bytes->GetData() + bytes->GetLength());
        const std::string name = "/employer" + std::to_string(copies);
        file = world.GetFolder() + name + ".dat";
        baselineFile = world.GetFolder() + name + ".z";
        zpError e(0);
        path = zosPath(e, employerbench::FrameworkPath(file).c_str());
        employerbench::Check(e, "the data file's path");
    }
    std::unique_ptr<zccEntity> entity;
    std::vector<uint8_t> serialised;
    std::string file;
    std::string baselineFile;
    zosPath path;
};

Run::~Run() = default;  // where an employer is a complete type

// One employer of each size, made on first use and kept for the run.
Employer& TheEmployer(const benchmark::State& state)
{
    std::unique_ptr<Employer>& employer = TheRun().employers[state.range(0)];
    if (!employer)
        employer = std::make_unique<Employer>(static_cast<uint16_t>(state.range(0)));
    return *employer;
}

void PerCopy(benchmark::State& state)
{
    const double copies = double(state.range(0));
    state.counters["copies"] = copies;
    state.counters["per_copy"] =
        benchmark::Counter(copies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Save(Employer& e)
{
    zpError error(0);
    e.entity->SaveToFile(error, e.path, nullptr, nullptr, 0);
    employerbench::Check(error, "saving the employer");
}

// The loaded entity; its teardown is left out of the timings (the baseline builds nothing).
std::unique_ptr<zccEntity> Load(Employer& e)
{
    auto loaded = TheWorld().NewEntity();
    zpError error(0);
    loaded->AttachFile(error, e.path);
    loaded->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    loaded->LoadPersistentObjects(error, nullptr);
    employerbench::Check(error, "loading the employer");
    benchmark::DoNotOptimize(loaded->GetFormSetAt(0)->GetFormCount());
    return loaded;
}

void BM_EntityStoreAndLoad(benchmark::State& state)
{
    Employer& e = TheEmployer(state);
    for (auto _ : state) {
        Save(e);
        auto loaded = Load(e);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["entity_bytes"] = double(e.serialised.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.serialised.size()));
    PerCopy(state);
}
BENCHMARK(BM_EntityStoreAndLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EntityStore(benchmark::State& state)
{
    Employer& e = TheEmployer(state);
    for (auto _ : state)
        Save(e);
    PerCopy(state);
}
BENCHMARK(BM_EntityStore)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_EntityLoad(benchmark::State& state)
{
    Employer& e = TheEmployer(state);
    Save(e);
    for (auto _ : state) {
        auto loaded = Load(e);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    PerCopy(state);
}

// Deleting the loaded entity, for the record.
void BM_EntityTeardown(benchmark::State& state)
{
    Employer& e = TheEmployer(state);
    Save(e);
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = Load(e);
        state.ResumeTiming();
        loaded.reset();
    }
    PerCopy(state);
}
BENCHMARK(BM_EntityTeardown)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EntityLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// zlib level 6 + fwrite, then fread + inflate, of the same serialised bytes.
void BM_ZlibBaseline(benchmark::State& state)
{
    Employer& e = TheEmployer(state);
    std::vector<uint8_t> packed(compressBound(uLong(e.serialised.size())));
    std::vector<uint8_t> back(e.serialised.size());
    for (auto _ : state) {
        uLongf packedSize = uLongf(packed.size());
        if (compress2(packed.data(), &packedSize, e.serialised.data(), uLong(e.serialised.size()), 6) != Z_OK)
            throw std::runtime_error("compress2");
        std::FILE* out = std::fopen(e.baselineFile.c_str(), "wb");
        if (out == nullptr || std::fwrite(packed.data(), 1, packedSize, out) != packedSize)
            throw std::runtime_error("fwrite");
        std::fclose(out);
        std::FILE* in = std::fopen(e.baselineFile.c_str(), "rb");
        if (in == nullptr)
            throw std::runtime_error("fopen");
        const size_t got = std::fread(packed.data(), 1, packed.size(), in);
        std::fclose(in);
        uLongf backSize = uLongf(back.size());
        if (uncompress(back.data(), &backSize, packed.data(), uLong(got)) != Z_OK || backSize != back.size())
            throw std::runtime_error("uncompress");
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.serialised.size()));
    PerCopy(state);
}
BENCHMARK(BM_ZlibBaseline)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
