// Reading every instance value of an employer through the data model (what the
// sample host writes as MeF XML), for 2,000 and for 20,000 W-2 copies of 40
// values each, over the sample form set's own mapping. Goal: the 20,000-copy
// read within 12x the 2,000-copy read (items_per_second shows the rate).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Bench/EmployerFixture.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"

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

qkn::data::VkrBackedDataModel& ModelOf(int64_t copies)
{
    Run& run = TheRun();
    Employer& employer = run.employers[copies];
    if (!employer.model) {
        employer.entity = run.world.NewEntity();
        run.world.Fill(*employer.entity, static_cast<uint16_t>(copies));
        employer.model = std::make_unique<qkn::data::VkrBackedDataModel>(employer.entity.get(), run.mapping.get());
    }
    return *employer.model;
}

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

} // namespace
