// Help at start-up and on first request. The engine's start-up over a folder of
// 20 copies of the sample set (distinct ids) with their help cache files valid,
// beside the same start-up with the help-cache switch off (goal: within 1.15x);
// and the first server of a set read from its cache file, beside building it
// from the template's help attributes (goal: 0.3x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/Low/AT/Help/hhVerChk.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

constexpr int kSets = 20;

std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The folder of the 20 sets, written once; empty when a set cannot be built.
const std::string& SetsFolder()
{
    static const std::string folder = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "fvhelpbench").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int i = 0; i < kSets; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "S2026HELP%02d", i);
            std::string copy = xml;
            for (size_t at = copy.find("S2026USW2PAY"); at != std::string::npos; at = copy.find("S2026USW2PAY", at))
                copy.replace(at, 12, id);
            // Help sets, not returns: without the MeF data types they carry no
            // tax-knowledge content, which would ask for an engine of each.
            // Nor the import: its application set is one per folder, and the W-2
            // set's mappings name what it declares.
            auto cut = [&copy](const char* from, const char* to) {
                const size_t at = copy.find(from);
                const size_t end = at == std::string::npos ? at : copy.find(to, at);
                if (end != std::string::npos)
                    copy.erase(at, end + std::strlen(to) - at);
            };
            cut("<mefElementTypes>", "</mefElementTypes>");
            cut("<importableMappings>", "</importableMappings>");
            cut("<home group=\"5\"><formSet id=\"18500\" set=\"APPLICATION\"", "</home>");
            TemplateBuilder builder;
            std::string message;
            if (!builder.LoadXml(copy, message) || builder.WriteFile(dir + "/set" + std::to_string(i) + ".1PW").IsError()) {
                std::fprintf(stderr, "help bench: %s\n", message.c_str());
                return std::string();
            }
        }
        return dir;
    }();
    return folder;
}

bool StartAndStop(zfeFormEngine& engine, const std::string& folder)
{
    zpError err(0);
    zpTArrayList<zosPath> folders(true);
    folders.Add(new zosPath(err, (FrameworkPath(folder) + "\\").c_str()));
    zosPath cache(err, (FrameworkPath(folder) + "\\").c_str());
    auto* options = new zfeProgramOptions();
    options->SetReadINIFile(0);
    options->SetAutoSaveOptions(0);
    engine.SetProgramOptions(options);
    engine.SetErrorList(new zCalcErrorList(1, 0, 0));
    err = engine.Initialize(&folders, 1, &cache, nullptr, nullptr);
    const bool ok = err.IsOK() && engine.GetEntityList()->GetFormSetTemplateList()->GetFormSets().size() == kSets;
    engine.Terminate();
    folders.DeleteAll();
    return ok;
}

// The argument is the help-cache switch.
void BM_EngineStartWithHelpCaches(benchmark::State& state)
{
    const std::string& folder = SetsFolder();
    const uint16_t previous = zfeFormEngine::SetUseHelpCache(static_cast<uint16_t>(state.range(0)));
    zfeFormEngine engine;
    // The first start-up writes the help cache files; the measured ones find them valid.
    if (folder.empty() || !StartAndStop(engine, folder))
        state.SkipWithError("the engine did not start over the help sets");
    for (auto _ : state)
        if (!StartAndStop(engine, folder)) {
            state.SkipWithError("the engine did not start over the help sets");
            break;
        }
    zfeFormEngine::SetUseHelpCache(previous);
}
BENCHMARK(BM_EngineStartWithHelpCaches)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One set's template list and cache folder, kept for the server benchmarks.
struct OneSet {
    OneSet()
    {
        zpError err(0);
        std::vector<zosPath> directories;
        directories.emplace_back(err, (FrameworkPath(SetsFolder()) + "\\").c_str());
        cache = zosPath(err, (FrameworkPath(SetsFolder()) + "\\").c_str());
        zpString pattern("1,3,6p?");
        list = zctCreateFormSetList(err, pattern, directories, 1, cache, callback, 0);
        formSet = list != nullptr ? list->FindFormSet("S2026HELP00") : nullptr;
        if (formSet != nullptr)
            zhhFormSetCache::UpdateCache(err, cache, formSet);
        ok = err.IsOK() && formSet != nullptr;
    }
    ~OneSet() { zctDestroyFormSetList(list, 1); }
    NoOpCTStartupCallback callback;
    zosPath cache;
    zctFormSetList* list = nullptr;
    zctFormSet* formSet = nullptr;
    bool ok = false;
};

// The argument is the deferred-compression switch: with it on, reading a
// server leaves the set's compression to its first content request.
void BM_FirstServerFromTheCacheFile(benchmark::State& state)
{
    const uint16_t defer = zhhContentServer::SetDeferCompression(static_cast<uint16_t>(state.range(0)));
    OneSet set;
    if (!set.ok)
        state.SkipWithError("no help set");
    for (auto _ : state) {
        zpError err(0);
        zhhFormSetCache registry(err, set.cache);
        zhhContentServer* server = registry.GetServer(err, set.formSet);
        if (server == nullptr) {
            state.SkipWithError("no server from the cache file");
            break;
        }
        benchmark::DoNotOptimize(server);
    }
    zhhContentServer::SetDeferCompression(defer);
}
BENCHMARK(BM_FirstServerFromTheCacheFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ServerFromTheAttributes(benchmark::State& state)
{
    OneSet set;
    if (!set.ok)
        state.SkipWithError("no help set");
    for (auto _ : state) {
        zpError err(0);
        zhhContentServer server(err, set.formSet);
        server.EnsureCompression(err);
        const uint16_t subfiles = set.formSet->QueryAttribute(khhVersionAttribute, 65535);
        for (uint16_t s = 0; s < subfiles && err.IsOK(); ++s) {
            zhhAttVersionCheck stamp(set.formSet, s);
            err = stamp.Load();
            if (err.IsOK() && stamp.IsCompatible(server.GetCompression()) != 0)
                server.LoadSubfile(err, set.formSet, s);
            stamp.Unload();
        }
        server.Finish(err);
        if (err.IsError()) {
            state.SkipWithError("the server was not built");
            break;
        }
        // A fresh template each round, as on a first request.
        set.formSet->Purge();
        benchmark::DoNotOptimize(server.GetNameMap().GetCount());
    }
}
BENCHMARK(BM_ServerFromTheAttributes)->Unit(benchmark::kMicrosecond);

} // namespace
