// The mapping manager built from artifacts of 2,000 and 20,000 mappings (a W-2-like mix of kinds), and the
// look-ups of every W-2 value of a 200-copy employer. The 20,000 build should stay within 12x the 2,000 one.
#include <benchmark/benchmark.h>

#include <string>

#include "Src/High/QKN/Mapping/qknMappingMgr.h"

namespace {

// Per ten mappings: six plain field mappings, a value mapping of two items, an indirect key-value mapping,
// a multi-copy-to-single-copy mapping of two items and a form mapping.
std::string Artifact(int count)
{
    std::string out = "<MappingArtifact><ConstraintDefinition mef=\"/Return/F0\" vkr=\"S$F0\" type=\"read\">"
                      "<Exists vkr=\"S$F0[uuid_f].A0\"/></ConstraintDefinition><MappingDefinitions>";
    for (int group = 0; group * 10 < count; ++group) {
        const std::string f = "F" + std::to_string(group);
        const std::string mef = "/Return/" + f + "[uuid_f]/";
        const std::string vkr = "S$" + f + "[uuid_f]";
        for (int i = 0; i < 6; ++i)
            out += "<Mapping mef=\"" + mef + "A" + std::to_string(i) + "\" vkr=\"" + vkr + ".A" + std::to_string(i) +
                   "\"/>";
        out += "<ValueMapping mef=\"" + mef + "Kind\" vkr=\"" + vkr + ".K1\" value=\"1\"/>";
        out += "<ValueMapping mef=\"" + mef + "Kind\" vkr=\"" + vkr + ".K2\" value=\"2\"/>";
        out += "<IndirectKeyValueMapping mef=\"" + mef + "B12[uuid_b]/Amt\" key=\"" + mef + "B12[uuid_b]/Code\" vkr=\"" +
               vkr + ":B12[uuid_b].AMT\" value=\"D\"/>";
        out += "<MultiCopyToSingleCopyMapping mef=\"" + mef + "St[uuid_s]/W\" vkr=\"" + vkr + ".S1\" group=\"s1\"/>";
        out += "<MultiCopyToSingleCopyMapping mef=\"" + mef + "St[uuid_s]/W\" vkr=\"" + vkr + ".S2\" group=\"s2\"/>";
        out += "<FormMapping mef=\"/Return/" + f + "[uuid_f]\" vkr=\"" + vkr + "\"/>";
    }
    return out + "</MappingDefinitions></MappingArtifact>";
}

// Both sizes time the same steps: the artifact text is made outside the timing, and each iteration parses it,
// builds a fresh manager and frees it again.
void BM_MappingMgrBuild(benchmark::State& state)
{
    const std::string text = Artifact(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto manager = qkn::MappingMgr::FromArtifact(text);
        benchmark::DoNotOptimize(manager->GetMappings().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MappingMgrBuild)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Every value of every W-2 copy, by MeF path and by VKR address.
void BM_MappingLookupsOfAnEmployer(benchmark::State& state)
{
    auto manager = qkn::MappingMgr::FromArtifact(Artifact(2000));
    const int copies = 200;
    for (auto _ : state) {
        size_t found = 0;
        for (int c = 1; c <= copies; ++c) {
            const std::string copy = std::to_string(c);
            for (int i = 0; i < 6; ++i) {
                const std::string field = "A" + std::to_string(i);
                found += manager->GetMappingsForXPath("/Return/F7[" + copy + "]/" + field).size();
                found += manager->GetMappingsForFormFieldAddress("S$F7[" + copy + "]." + field).size();
            }
            found += manager->GetVkrFormAddressesForXPath("/Return/F7[" + copy + "]").size();
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MappingLookupsOfAnEmployer)->Unit(benchmark::kMillisecond);

} // namespace
