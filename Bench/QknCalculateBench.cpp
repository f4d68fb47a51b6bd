// Calculated nodes over many copies and set-up of a densely shared graph.
// Goals: the W-3 totals over 20,000 W-2 copies take at most 12x the time of
// 2,000 (calculation grows linearly with the copies); CompleteSetup of
// 10,000 nodes each depending on its 20 predecessors takes at most 15x the
// time of 1,000.
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// The library path is the macro FV_GIST_LIB, so it is fixed when the bench is compiled.
class FixedProvider : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_LIB; }
};

// Reads the whole file in binary mode, so its bytes arrive unchanged. A file that cannot be opened
// gives an empty string rather than an error.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first call loads the library and later calls return the same registry. The provider is
// static because the bus is given its address, and it is registered before the library manager is
// first asked for. The flag is set last, so a load that throws is tried again on the next call.
const qkn::GistDefinitionRegistry& Gists()
{
    static FixedProvider provider;
    static qkn::GistDefinitionRegistry registry;
    static bool loaded = false;
    if (!loaded) {
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&provider);
        qkn::GistMgr& library = qkn::GistMgr::GetInstance();
        library.LoadGistLibrary();
        for (int32_t i = 0; i < library.GetNumberOfGists(); ++i)
            qkn::LoadBaseGistDefinition(library.GetGistDefinition(i), qkn::GistDefinitionParser::GetInstance(),
                                        registry);
        loaded = true;
    }
    return registry;
}

// One return document with count W-2s and a single empty W-3. The amounts cycle while the uuid
// keeps counting: i = 9001 gives uuid 00002329-..., SSN 900-00-1001, wages 34001.25 and
// withholding 3601.50. The SSN's last group stays within 1000 to 9999, so it keeps four digits.
std::string Copies(int64_t count)
{
    std::string xml = "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>";
    for (int64_t i = 0; i < count; ++i) {
        char uuid[64];
        std::snprintf(uuid, sizeof uuid, "%08llx-0000-4000-8000-000000000000", static_cast<unsigned long long>(i));
        xml += std::string("<IRSW2 uuid=\"") + uuid + "\"><EmployeeSSN>900-00-" + std::to_string(1000 + i % 9000) +
               "</EmployeeSSN><WagesAmt>" + std::to_string(30000 + i % 5000) + ".25</WagesAmt><WithholdingAmt>" +
               std::to_string(3000 + i % 700) + ".50</WithholdingAmt></IRSW2>";
    }
    return xml + "<IRSW3/></ReturnData></Return>";
}

// The graph, its types and the input text are made once, before the timed loop, which then
// calculates over the same node set into a fresh output string.
void BM_W3TotalsOverCopies(benchmark::State& state)
{
    qkn::NodeSet set(nullptr);
    set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    set.LoadFrom(Fixture("w3-totals-graph.xml"), Gists(), std::make_shared<qkn::CalcEngineSettings>());
    set.LoadElementTypes(Fixture("w3-totals-input-types.xml"));
    set.LoadOutputElementTypes(Fixture("w3-totals-types.xml"));
    set.CompleteSetup();
    const std::string input = Copies(state.range(0));
    const qkn::CalcRequestProperties properties;
    for (auto _ : state) {
        std::string output;
        set.Calculate(input, output, properties);
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(BM_W3TotalsOverCopies)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A chain in which each node sums up to 20 nodes before it: N3 adds N2, N1 and N0, while N25 adds
// N24 down to N5. That makes 19,810 links for 1,000 nodes and 199,810 for 10,000, about ten times
// as many, but the number of distinct paths grows far faster. Set-up that followed every path
// instead of visiting each node once would show here.
std::string SharedGraph(int64_t count)
{
    std::string xml = "<Nodes><Versions><Version id=\"QKN.Calc.Runtime\">1</Version><Version id=\"QKN.Calc.FileFormat\">6"
                      "</Version><Version id=\"QKN.MeF\">1</Version><Version id=\"QKN.Gist\">1</Version></Versions>"
                      "<InputNode name=\"/Temporary/N0\"/>";
    for (int64_t i = 1; i <= count; ++i) {
        std::string inputs;
        std::string roles;
        for (int64_t back = 1; back <= 20 && i - back >= 0; ++back) {
            const std::string id = "/Temporary/N" + std::to_string(i - back);
            inputs += "<Input>" + id + "</Input>";
            roles += "<Addends>" + id + "</Addends>";
        }
        xml += "<CalculatedNode name=\"/Temporary/N" + std::to_string(i) + "\"><Inputs>" + inputs +
               "</Inputs><Gist><Sum><InputRoles>" + roles + "</InputRoles></Sum></Gist></CalculatedNode>";
    }
    return xml + "</Nodes>";
}

void BM_CompleteSetupOfASharedGraph(benchmark::State& state)
{
    const std::string graph = SharedGraph(state.range(0));
    const std::string types = "<Temporary><N0 baseType=\"xsd:decimal\"/></Temporary>";
    for (auto _ : state) {
        // Set-up can be timed only on a new set, so each iteration builds one with the clock
        // stopped. The first call of Gists(), which loads the library, falls in this pause too.
        state.PauseTiming();
        auto set = std::make_unique<qkn::NodeSet>(nullptr);
        set->SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        set->LoadFrom(graph, Gists(), std::make_shared<qkn::CalcEngineSettings>());
        set->LoadElementTypes(types);
        state.ResumeTiming();
        set->CompleteSetup();
        // Only the set-up is measured, not taking the graph down.
        state.PauseTiming();
        // Freed by hand here, because at the end of the loop body the destructor would run with
        // the clock on.
        set.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompleteSetupOfASharedGraph)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
