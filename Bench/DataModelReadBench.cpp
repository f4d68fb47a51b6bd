// Reading every instance value of an employer through the data model (what the
// sample host writes as MeF XML), for 2,000 and for 20,000 W-2 copies of 40
// values each, over the sample form set's own mapping; and reading that MeF
// XML back into instance values beside a plain pugixml load of the same text.
// Goals: both reads linear (per copy at 20,000 within 1.2x of 2,000), the MeF
// XML read within 3x the pugixml load. The pugixml load's own per-copy line is
// printed beside ours: its growth is the page faults of its copy of the text.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Bench/EmployerFixture.h"
#include "Bench/RatioReport.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"

namespace {

// The sample's mapping artifact, read from the sample description.
std::string SampleArtifact()
{
    pugi::xml_document document;
    if (!document.load_file(FV_SAMPLE_TEMPLATE_XML))
        throw std::runtime_error("the sample template does not parse");
    const pugi::xml_node mapping = document.select_node("//mefMapping").node();
    if (!mapping)
        throw std::runtime_error("the sample has no MeF mapping");
    std::ostringstream text;
    mapping.first_child().print(text);
    return text.str();
}

struct Employer {
    std::unique_ptr<zccEntity> entity;
    std::unique_ptr<qkn::data::VkrBackedDataModel> model;
    std::string mefXml;  // the employer's values as the sample host writes them
    size_t mefValues = 0;
};

struct Run {
    employerbench::EmployerWorld world;
    std::unique_ptr<qkn::MappingMgr> mapping = qkn::MappingMgr::FromArtifact(SampleArtifact());
    std::map<int64_t, Employer> employers;
    ~Run() { employers.clear(); }
};

Run& TheRun()
{
    static Run run;
    return run;
}

Employer& EmployerOf(int64_t copies)
{
    Run& run = TheRun();
    Employer& employer = run.employers[copies];
    if (!employer.model) {
        employer.entity = run.world.NewEntity();
        run.world.Fill(*employer.entity, static_cast<uint16_t>(copies));
        employer.model = std::make_unique<qkn::data::VkrBackedDataModel>(employer.entity.get(), run.mapping.get());
        const auto values = employer.model->GetValues("/Return/ReturnData", nullptr);
        employer.mefXml = qkn::MefUtilities::InstanceValuesToXml(values);
        employer.mefValues = values.size();
    }
    return employer;
}

qkn::data::VkrBackedDataModel& ModelOf(int64_t copies) { return *EmployerOf(copies).model; }

void BM_ReadEveryInstanceValue(benchmark::State& state)
{
    qkn::data::VkrBackedDataModel& model = ModelOf(state.range(0));
    size_t values = 0;
    for (auto _ : state) {
        const auto read = model.GetValues("/Return/ReturnData", nullptr);
        values = read.size();
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = static_cast<double>(values);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values));
}
BENCHMARK(BM_ReadEveryInstanceValue)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both reads of the MeF XML take the same turns at each size, after one untimed turn
// (the text read once and the allocator's state left by the data-model fixture settled),
// and count the minor page faults of their timed turns: memory the allocator hands out
// fresh costs a fault a page, and at 20,000 copies the blocks of one turn are given
// back to the system and taken again by the next.
constexpr int kMefTurns = 12;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

template <typename Turn>
void TimeTurns(benchmark::State& state, const Turn& turn)
{
    turn();
    const long faults = MinorFaults();
    for (auto _ : state)
        if (!turn())
            break;
    state.counters["faults"] = double(MinorFaults() - faults) / double(state.iterations());
}

// The employer's MeF XML read back into instance values, every value checked present.
void BM_ReadMefXml(benchmark::State& state)
{
    const Employer& employer = EmployerOf(state.range(0));
    if (employer.mefValues < size_t(state.range(0)) * 30) {
        state.SkipWithError("the MeF XML lacks the W-2s' values");
        return;
    }
    size_t values = 0;
    TimeTurns(state, [&] {
        const auto read = qkn::MefUtilities::XmlToInstanceValues(employer.mefXml);
        values = read.size();
        benchmark::DoNotOptimize(values);
        return true;
    });
    if (values != employer.mefValues)
        state.SkipWithError("not every value written was read back");
    state.counters["values"] = static_cast<double>(values);
    state.counters["bytes"] = static_cast<double>(employer.mefXml.size());
}
BENCHMARK(BM_ReadMefXml)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(kMefTurns);

// The floor: the same text loaded by pugixml alone, with the options the reader takes for
// a plain UTF-8 text (an element's opening text kept in the element), so that the figure is
// the reader's own work over the parse it asks for.
void BM_PugixmlLoad(benchmark::State& state)
{
    const Employer& employer = EmployerOf(state.range(0));
    TimeTurns(state, [&] {
        pugi::xml_document document;
        const pugi::xml_parse_result result =
            document.load_buffer(employer.mefXml.data(), employer.mefXml.size(),
                                 pugi::parse_default | pugi::parse_embed_pcdata);
        if (!result) {
            state.SkipWithError("the MeF XML does not parse");
            return false;
        }
        benchmark::DoNotOptimize(document.first_child());
        return true;
    });
}
BENCHMARK(BM_PugixmlLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(kMefTurns);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        using benchratio::PerUnitRatio;
        using benchratio::PrintRatio;
        PrintRatio("MeF reading through the data model per copy, 20,000 over 2,000",
                   PerUnitRatio(runs, "BM_ReadEveryInstanceValue/20000/iterations:2", 20000,
                                "BM_ReadEveryInstanceValue/2000/iterations:2", 2000),
                   1.2, "what grows is memory-bound: each copy's form data read once for each of its fields (value look-ups and locks, its UUID once a mapping), the instance map's scattered path pairs");
        const auto mef = [](const char* road, const char* copies) {
            return std::string(road) + "/" + copies + "/iterations:" + std::to_string(kMefTurns);
        };
        // The peer's own line beside ours: what the machine makes of the same text's growth.
        const double pugixml = PerUnitRatio(runs, mef("BM_PugixmlLoad", "20000"), 20000, mef("BM_PugixmlLoad", "2000"), 2000);
        std::printf("peer pugixml load per copy, 20,000 over 2,000: %.2f\n", pugixml);
        char peer[256];
        std::snprintf(peer, sizeof peer,
                      "memory the allocator maps fresh for each read costs a page fault a 4 KB page where the system "
                      "gives no 2 MB pages (see the faults column); the pugixml load alone grows %.2fx per copy",
                      pugixml);
        PrintRatio("MeF XML reading per copy, 20,000 over 2,000",
                   PerUnitRatio(runs, mef("BM_ReadMefXml", "20000"), 20000, mef("BM_ReadMefXml", "2000"), 2000), 1.2,
                   peer);
        for (const char* copies : {"2000", "20000"})
            PrintRatio(std::string("MeF XML reading over a pugixml load, ") + copies + " copies",
                       PerUnitRatio(runs, mef("BM_ReadMefXml", copies), 1, mef("BM_PugixmlLoad", copies), 1), 3.0,
                       "a 72-byte record a value and its texts written into fresh memory (page faults), "
                       "and the walk's calls into the pugixml library, several a node");
    });
}
