// The template attribute store: cached loads, not-found look-ups and loads after a purge.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osXPResF.h"

namespace {

// Three benchmarks share a template built on first use: a temporary resource file and a form set
// that reads it through a data home. Construction loads every attribute once, so the cached
// benchmark starts warm. Teardown lets go of the set, the shared file and the cache entries before
// it removes the file from disk.
constexpr uint16_t kTypes = 400;

// One template file with kTypes attributes of 40 bytes in group 1.
struct Template {
    Template()
    {
        path = (std::filesystem::temp_directory_path() / "fv-attribute-bench.tpl").string();
        // A file left by an earlier run is removed before the new one is created.
        std::remove(path.c_str());
        std::string text = path;
        // The library gets the path with backslashes, so /tmp/x becomes \tmp\x, while path keeps
        // the native form for std::remove.
        for (char& c : text)
            if (c == '/')
                c = '\\';
        zpError e(0);
        zosPath name(e, text.c_str());
        zosXPResFile file(e, name);
        file.Create(0);
        file.OpenForWrite();
        std::vector<uint8_t> bytes(40, 'a');
        for (uint16_t t = 0; t < kTypes; ++t) {
            zosMoveableBuffer data;
            data.SetData(e, uint32_t(bytes.size()), bytes.data());
            // The types run from 4000 to 4399, all in group 1.
            file.WriteResource(data, zosResourceKey{uint16_t(4000 + t), 1}, nullptr);
        }
        file.Close();
        fileName = std::make_unique<zctFormFileName>(name);
        set = std::make_unique<zctFormSet>("BENCH");
        // The data home is given a plain pointer to fileName, which is declared before set and so
        // outlives it.
        set->AddDataHome(new zctDataHome(fileName.get(), 1));
        for (uint16_t t = 0; t < kTypes; ++t) {
            zctAttBase a(set.get(), uint16_t(4000 + t));
            a.Load();
        }
    }
    ~Template()
    {
        set.reset();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::remove(path.c_str());
    }
    std::string path;
    std::unique_ptr<zctFormFileName> fileName;
    std::unique_ptr<zctFormSet> set;
};

Template& Shared()
{
    static Template t;
    return t;
}

void BM_CachedLoad(benchmark::State& state)
{
    zctFormSet* set = Shared().set.get();
    uint16_t t = 0;
    for (auto _ : state) {
        zctAttBase a(set, uint16_t(4000 + t));
        benchmark::DoNotOptimize(a.Load());
        a.Unload();
        // 37 and 400 share no factor, so all 400 types come up before one repeats: 0, 37, up to
        // 370, then 407 wraps to 7.
        t = uint16_t((t + 37) % kTypes);
    }
}
BENCHMARK(BM_CachedLoad);

void BM_NotFoundLookup(benchmark::State& state)
{
    zctFormSet* set = Shared().set.get();
    for (auto _ : state) {
        // 9999 lies outside 4000 to 4399, so the file has no such attribute.
        zctAttBase a(set, 9999);
        benchmark::DoNotOptimize(a.Load());
    }
}
BENCHMARK(BM_NotFoundLookup);

void BM_LoadAfterPurge(benchmark::State& state)
{
    zctFormSet* set = Shared().set.get();
    for (auto _ : state) {
        set->Purge();
        // Type 4100 is in the file, so this load succeeds by fetching again what the purge
        // dropped.
        zctAttBase a(set, 4100);
        benchmark::DoNotOptimize(a.Load());
    }
}
BENCHMARK(BM_LoadAfterPurge);

}  // namespace
