// A host waits for start-up: the form engine's Initialize + Terminate over the
// compiled sample folder, beside the bare template scan (the form-set list
// created and destroyed over the same folder). Goal: the engine within 1.2x.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench/RatioReport.h"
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

void BM_EngineInitializeTerminate(benchmark::State& state)
{
    zpError err(0);
    zpTArrayList<zosPath> folders(true);
    folders.Add(new zosPath(err, kFolder.c_str()));
    zosPath cache(err, kFolder.c_str());
    zfeFormEngine engine;
    const uint16_t aliasCaches = zfeFormEngine::SetWriteAliasCaches(static_cast<uint16_t>(state.range(0)));
    for (auto _ : state) {
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        engine.SetProgramOptions(options);
        engine.SetErrorList(new zCalcErrorList(1, 0, 0));
        err = engine.Initialize(&folders, 1, &cache, nullptr, nullptr);
        const size_t found = engine.GetEntityList() ? engine.GetEntityList()->GetFormSetTemplateList()->GetFormSets().size() : 0;
        if (err.IsError() || SampleFormSets() == 0 || found != SampleFormSets()) {
            state.SkipWithError(("the engine did not start over the sample folder: error " + std::to_string(err.GetCode()) +
                                 ", " + std::to_string(found) + " form sets")
                                    .c_str());
            break;
        }
        err = engine.Terminate();
        benchmark::DoNotOptimize(err);
    }
    folders.DeleteAll();
    zfeFormEngine::SetWriteAliasCaches(aliasCaches);
}
// The argument is the alias-cache switch: its step asks every form set for a companion.
BENCHMARK(BM_EngineInitializeTerminate)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FormSetListCreateDestroy(benchmark::State& state)
{
    zpError err(0);
    std::vector<zosPath> directories;
    directories.emplace_back(err, kFolder.c_str());
    zosPath cache(err, kFolder.c_str());
    zpString pattern("1,3,6p?");
    NoOpCTStartupCallback callback;
    for (auto _ : state) {
        zpError error(0);
        zctFormSetList* list = zctCreateFormSetList(error, pattern, directories, 1, cache, callback, 0);
        if (error.IsError() || list == nullptr || SampleFormSets() == 0 || list->GetFormSets().size() != SampleFormSets()) {
            zctDestroyFormSetList(list, 1);
            state.SkipWithError("the sample folder did not scan");
            break;
        }
        zctDestroyFormSetList(list, 1);
    }
}
BENCHMARK(BM_FormSetListCreateDestroy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        // The engine with its switches as they stand at start (alias caches on).
        benchratio::PrintRatio("form engine Initialize + Terminate over the bare template scan of the sample folder",
                               benchratio::PerUnitRatio(runs, "BM_EngineInitializeTerminate/1", 1,
                                                        "BM_FormSetListCreateDestroy", 1),
                               1.2,
                               "beyond the scan the engine builds the calc engine while the calculation queue is "
                               "made (the gist library the build made loaded at the first graph), checks every kept cache file "
                               "against the stamp the scan's listing took of it, reads the form select list and "
                               "shuts down; what the template files held is "
                               "known from earlier starts only once they are a few seconds old");
    });
}
