// Store and load of an employer entity with 2,000 W-2 copies (40 values each)
// through a compressed data file, beside the baseline: the same serialised
// entity bytes compressed with zlib at level 6 and written with fwrite, then
// read with fread and inflated. Goal: store + load within 3x of the baseline.
// Deleting the loaded entity is timed apart (BM_EntityTeardown).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"

namespace {

constexpr uint16_t kCopies = 2000;

struct Employer {
    Employer() : entity(world.NewEntity())
    {
        world.Fill(*entity, kCopies);
        zpError error(0);
        zosOMStream out(error, 1 << 20, zosStream::kBinary | zosStream::kOutput);
        entity->Store(error, out, nullptr, 0, 0, nullptr, nullptr, 0);
        out.Flush();
        employerbench::Check(error, "storing the employer");
        const zosExpandableBuffer* bytes = out.GetTarget();
        serialised.assign(bytes->GetData(), bytes->GetData() + bytes->GetLength());
        file = world.GetFolder() + "/employer.dat";
        baselineFile = world.GetFolder() + "/employer.z";
        zpError e(0);
        path = zosPath(e, employerbench::FrameworkPath(file).c_str());
        employerbench::Check(e, "the data file's path");
    }
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity;
    std::vector<uint8_t> serialised;
    std::string file;
    std::string baselineFile;
    zosPath path;
};

Employer& TheEmployer()
{
    static Employer employer;
    return employer;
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
    auto loaded = e.world.NewEntity();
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
    Employer& e = TheEmployer();
    for (auto _ : state) {
        Save(e);
        auto loaded = Load(e);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["entity_bytes"] = double(e.serialised.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.serialised.size()));
}
BENCHMARK(BM_EntityStoreAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EntityStore(benchmark::State& state)
{
    Employer& e = TheEmployer();
    for (auto _ : state)
        Save(e);
}
BENCHMARK(BM_EntityStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_EntityLoad(benchmark::State& state)
{
    Employer& e = TheEmployer();
    Save(e);
    for (auto _ : state) {
        auto loaded = Load(e);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}

// Deleting the loaded entity, for the record.
void BM_EntityTeardown(benchmark::State& state)
{
    Employer& e = TheEmployer();
    Save(e);
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = Load(e);
        state.ResumeTiming();
        loaded.reset();
    }
}
BENCHMARK(BM_EntityTeardown)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EntityLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// zlib level 6 + fwrite, then fread + inflate, of the same serialised bytes.
void BM_ZlibBaseline(benchmark::State& state)
{
    Employer& e = TheEmployer();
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
}
BENCHMARK(BM_ZlibBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
