// Encrypted save and load of an employer entity with 2,000 W-2 copies (40
// values each), with the file's integrity check (HMAC-SHA-256 over header and
// ciphertext) and without it, in one run. Goal: the check costs at most 5% of
// an encrypted save and load. BM_IntegrityCheckCost times both in alternation
// within each iteration, so that the machine's drift hits both alike, and
// reports the difference; BM_IntegrityCheckAlone prices the HMAC by itself.
// Deleting the loaded entity is not timed.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedMac.h"
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"

namespace {

constexpr uint16_t kCopies = 2000;
const char kPassword[] = "tax year 2026";

struct Employer {
    Employer() : entity(world.NewEntity())
    {
        world.Fill(*entity, kCopies);
        name.Assign(employerbench::FrameworkPath(world.GetFolder() + "/employer.dat").c_str());
    }
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity;
    zpString name;
    uint32_t fileBytes = 0;
};

Employer& TheEmployer()
{
    static Employer employer;
    return employer;
}

void Save(Employer& e)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString(kPassword));
    zpError error(0);
    zosEncryptedOFileBuffer buffer(error, &credentials, zosEncryptedOFileBuffer::kDefaultSize);
    employerbench::Check(error, "the encrypted buffer");
    {
        zosOMStream out(error, &buffer, zosStream::kBinary);
        e.entity->Store(error, out, nullptr, 1, 0, nullptr, nullptr, 0);
        out.Flush();
    }
    employerbench::Check(error, "storing the employer");
    employerbench::Check(buffer.SaveToFile(e.name), "saving the encrypted file");
    e.fileBytes = buffer.GetLength();
}

std::unique_ptr<zccEntity> Load(Employer& e)
{
    auto loaded = e.world.NewEntity();
    zpError error(0);
    zosEncryptionCredentials credentials;
    zccEncryptedDataFileLoader loader(error, loaded.get(), e.name);
    loader.Begin(error, &credentials);
    credentials.SetPrimaryPassword(zpString(kPassword));
    loader.Load(error, &credentials);
    loaded->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    loaded->LoadPersistentObjects(error, nullptr);
    employerbench::Check(error, "loading the encrypted employer");
    benchmark::DoNotOptimize(loaded->GetFormSetAt(0)->GetFormCount());
    return loaded;
}

// Restores the check whatever happens.
struct CheckSwitch {
    explicit CheckSwitch(bool on) { zosEncryptedMac::SetEnabledForBenchmark(on); }
    ~CheckSwitch() { zosEncryptedMac::SetEnabledForBenchmark(true); }
};

// The thread's processor time in milliseconds: other processes' share of a
// busy machine stays out of it.
double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Round {
    double wallMs;
    double cpuMs;
};

// One save and load, with the check or without; the loaded entity's
// teardown is not timed.
Round SaveAndLoad(Employer& e, bool check)
{
    using Clock = std::chrono::steady_clock;
    CheckSwitch turned(check);
    const double cpuStart = ThreadMs();
    const auto start = Clock::now();
    Save(e);
    auto loaded = Load(e);
    const Round round{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ThreadMs() - cpuStart};
    loaded.reset();
    return round;
}

// Arg 1: with the integrity check; 0: without.
void BM_EncryptedSaveAndLoad(benchmark::State& state)
{
    Employer& e = TheEmployer();
    for (auto _ : state)
        state.SetIterationTime(SaveAndLoad(e, state.range(0) != 0).wallMs / 1e3);
    state.counters["file_bytes"] = double(e.fileBytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.fileBytes));
}
BENCHMARK(BM_EncryptedSaveAndLoad)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Both in each iteration, the order alternating. The counters are medians
// over the iterations, in processor time of the thread (cpu) and in elapsed
// time (wall); an overhead is the median of the iterations' differences
// (with less without) over the median without.
void BM_IntegrityCheckCost(benchmark::State& state)
{
    Employer& e = TheEmployer();
    std::vector<double> samples[6]; // cpu with, cpu without, cpu difference, the same for wall
    bool withFirst = true;
    for (auto _ : state) {
        const Round first = SaveAndLoad(e, withFirst);
        const Round second = SaveAndLoad(e, !withFirst);
        const Round& with = withFirst ? first : second;
        const Round& without = withFirst ? second : first;
        samples[0].push_back(with.cpuMs);
        samples[1].push_back(without.cpuMs);
        samples[2].push_back(with.cpuMs - without.cpuMs);
        samples[3].push_back(with.wallMs);
        samples[4].push_back(without.wallMs);
        samples[5].push_back(with.wallMs - without.wallMs);
        withFirst = !withFirst;
    }
    const char* const kNames[6] = {"cpu_with_ms", "cpu_without_ms", "cpu_overhead_pct",
                                   "wall_with_ms", "wall_without_ms", "wall_overhead_pct"};
    for (int i = 0; i < 6; ++i) {
        const double median = Median(samples[i]);
        state.counters[kNames[i]] = i % 3 != 2 ? median : 100.0 * median / Median(samples[i - 1]);
    }
}
BENCHMARK(BM_IntegrityCheckCost)->Unit(benchmark::kMillisecond)->MinTime(20.0);

// The check alone over a file of the employer's size: sealed on saving,
// verified on loading.
void BM_IntegrityCheckAlone(benchmark::State& state)
{
    Employer& e = TheEmployer();
    if (e.fileBytes == 0)
        Save(e);
    std::vector<uint8_t> file(e.fileBytes, 0x5A);
    zosEncryptedMac::Key key;
    key.Derive("data key", 8);
    const size_t header = zosEncryptionCredentials::kHeaderSize;
    for (auto _ : state) {
        zosEncryptedMac::Seal(key, file.data(), file.data() + header, file.size() - header);
        benchmark::DoNotOptimize(zosEncryptedMac::Verify(key, file.data(), file.data() + header, file.size() - header));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * file.size()));
}
BENCHMARK(BM_IntegrityCheckAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
