// A host waits for start-up: the form engine's Initialize + Terminate over the
// compiled sample folder, beside the bare template scan (the form-set list
// created and destroyed over the same folder). Goal: the engine within 1.2x.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Bench/RatioReport.h"
#include "Platform/Win32/StampedFindings.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"

namespace {

std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

const std::string kFolder = FrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";

// The form sets the sample folder holds (this year's and the prior year's), as one
// scan finds them: both timed roads must find every one.
size_t SampleFormSets()
{
    static const size_t count = [] {
        zpError err(0);
        std::vector<zosPath> directories;
        directories.emplace_back(err, kFolder.c_str());
        zosPath cache(err, kFolder.c_str());
        NoOpCTStartupCallback callback;
        zctFormSetList* list = zctCreateFormSetList(err, zpString("1,3,6p?"), directories, 1, cache, callback, 0);
        const size_t found = (err.IsError() || list == nullptr) ? 0 : list->GetFormSets().size();
        zctDestroyFormSetList(list, 1);
        return found;
    }();
    return count;
}

// One engine over the sample folder, started and shut down again as a host does.
class EngineStarts {
public:
    EngineStarts() : mError(0), mCache(mError, kFolder.c_str()) { mFolders.Add(new zosPath(mError, kFolder.c_str())); }
    ~EngineStarts() { mFolders.DeleteAll(); }
    EngineStarts(const EngineStarts&) = delete;
    EngineStarts& operator=(const EngineStarts&) = delete;

    // Empty when the start found every form set and the shut-down went through; otherwise why not.
    std::string Start()
    {
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        mEngine.SetProgramOptions(options);
        mEngine.SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError err = mEngine.Initialize(&mFolders, 1, &mCache, nullptr, nullptr);
        const size_t found =
            mEngine.GetEntityList() ? mEngine.GetEntityList()->GetFormSetTemplateList()->GetFormSets().size() : 0;
        if (err.IsError() || SampleFormSets() == 0 || found != SampleFormSets())
            return "the engine did not start over the sample folder: error " + std::to_string(err.GetCode()) + ", " +
                   std::to_string(found) + " form sets";
        err = mEngine.Terminate();
        benchmark::DoNotOptimize(err);
        return err.IsError() ? "the engine did not shut down: error " + std::to_string(err.GetCode()) : std::string();
    }

private:
    zpError mError;
    zosPath mCache;
    zpTArrayList<zosPath> mFolders{true};
    zfeFormEngine mEngine;
};

// The bare scan of the same folder: the form-set list created and destroyed.
class FolderScans {
public:
    FolderScans() : mError(0), mCache(mError, kFolder.c_str()), mPattern("1,3,6p?")
    {
        mDirectories.emplace_back(mError, kFolder.c_str());
    }

    // Empty when the scan found every form set.
    std::string Scan()
    {
        zpError error(0);
        zctFormSetList* list = zctCreateFormSetList(error, mPattern, mDirectories, 1, mCache, mCallback, 0);
        const bool whole = !error.IsError() && list != nullptr && SampleFormSets() != 0 &&
                           list->GetFormSets().size() == SampleFormSets();
        zctDestroyFormSetList(list, 1);
        return whole ? std::string() : "the sample folder did not scan";
    }

private:
    zpError mError;
    std::vector<zosPath> mDirectories;
    zosPath mCache;
    zpString mPattern;
    NoOpCTStartupCallback mCallback;
};

void BM_EngineInitializeTerminate(benchmark::State& state)
{
    EngineStarts engine;
    const uint16_t aliasCaches = zfeFormEngine::SetWriteAliasCaches(static_cast<uint16_t>(state.range(0)));
    for (auto _ : state) {
        const std::string failed = engine.Start();
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
    }
    zfeFormEngine::SetWriteAliasCaches(aliasCaches);
}
// The argument is the alias-cache switch: its step asks every form set for a companion.
BENCHMARK(BM_EngineInitializeTerminate)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FormSetListCreateDestroy(benchmark::State& state)
{
    FolderScans scans;
    for (auto _ : state) {
        const std::string failed = scans.Scan();
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
    }
}
BENCHMARK(BM_FormSetListCreateDestroy)->Unit(benchmark::kMicrosecond);

// The newest modification or change time below the folder, in nanoseconds since the epoch.
long long NewestStampNs(const std::string& folder)
{
    long long newest = 0;
    std::error_code ec;
    const auto note = [&newest](const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return;
        for (const struct timespec& t : {info.st_mtim, info.st_ctim})
            newest = std::max(newest, static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    };
    note(folder);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        note(it->path().string());
    return newest;
}

// Both sides are timed over the folder as every later start finds it. The first start of a
// process writes the caches the folder lacks (all of them in a fresh build), and a file younger
// than the settle age of kept findings is read again at every start until it is that old: the
// engine's runs, timed first, fell inside those seconds and the scan's after them (1.35 against
// 1.13 alone). So one start and one scan run first, and the timing waits until the folder's
// newest stamp has settled.
void SettleFolder()
{
    EngineStarts engine;
    FolderScans scans;
    const std::string failed = engine.Start() + scans.Scan();
    if (!failed.empty())
        return;  // the timed runs say why
    const int settle = fvplatform::SetStampSettleSeconds(0);
    fvplatform::SetStampSettleSeconds(settle);
    const std::string folder = FV_SAMPLE_TEMPLATES_DIR;
    for (int waits = 0; waits < 100; ++waits) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        if (now - NewestStampNs(folder) > (static_cast<long long>(settle) * 1000 + 250) * 1000000LL)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Seconds a call of fn, over calls that fill about a fiftieth of a second.
template <class Fn>
double SecondsPerCall(Fn&& fn, long calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i)
        fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(calls);
}

// The engine's start over the bare scan, in turns: each turn times the same number of starts
// and scans, one side first in even turns and the other in odd ones, so that a machine that
// slows or speeds up between the two sides moves both; the median of the turns' ratios.
// 0 when either side failed.
double InterleavedRatio(double& engineSeconds, double& scanSeconds)
{
    EngineStarts engine;
    FolderScans scans;
    bool ok = true;
    const auto start = [&engine, &ok] { ok = engine.Start().empty() && ok; };
    const auto scan = [&scans, &ok] { ok = scans.Scan().empty() && ok; };
    const long calls = std::max(1L, long(0.02 / std::max(1e-6, SecondsPerCall(start, 5))));
    std::vector<double> ratios, starts, bare;
    for (int turn = 0; turn < 31 && ok; ++turn) {
        double a = 0, b = 0;
        if (turn % 2 == 0) {
            a = SecondsPerCall(start, calls);
            b = SecondsPerCall(scan, calls);
        } else {
            b = SecondsPerCall(scan, calls);
            a = SecondsPerCall(start, calls);
        }
        starts.push_back(a);
        bare.push_back(b);
        ratios.push_back(a / b);
    }
    if (!ok)
        return 0.0;
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    engineSeconds = median(starts);
    scanSeconds = median(bare);
    return median(ratios);
}

} // namespace

int main(int argc, char** argv)
{
    SettleFolder();
    return benchratio::Main(argc, argv, [](const benchratio::Collector&) {
        // The engine with its switches as they stand at start (alias caches on).
        double engineSeconds = 0, scanSeconds = 0;
        const double ratio = InterleavedRatio(engineSeconds, scanSeconds);
        std::printf("interleaved turns: engine start %.0f us, bare scan %.0f us (medians)\n", engineSeconds * 1e6,
                    scanSeconds * 1e6);
        benchratio::PrintRatio("form engine Initialize + Terminate over the bare template scan of the sample folder",
                               ratio, 1.2,
                               "beyond the scan the engine builds the calc engine while the calculation queue is "
                               "made (the gist library the build made loaded at the first graph), checks every kept cache file "
                               "against the stamp the scan's listing took of it, reads the form select list and "
                               "shuts down");
    });
}
