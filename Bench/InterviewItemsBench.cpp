// The sample interview's item tree over an employer of 2,000 and 20,000 W-2
// copies (one Employee item per copy), built and let go of again, and the
// item that handles a field of the last copy. Goals: the build linear (per
// copy at 20,000 within 1.2x of 2,000) and the look-up within 2x.
#include <benchmark/benchmark.h>

#include <memory>

#include "Bench/EmployerFixture.h"
#include "Bench/RatioReport.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/Low/AT/Intrview/inAtTree.h"

namespace {

// The topic-tree cache is not a member of anything here, so this struct brackets its life: it is
// built once world exists, from world's template list, and cleared in the destructor body, which
// runs before the world member is destroyed.
struct InterviewWorld {
    employerbench::EmployerWorld world;
    InterviewWorld()
    {
        zpError error(0);
        BuildTopicTreeCache(error, world.GetList()->GetFormSetTemplateList());
        employerbench::Check(error, "the topic-tree cache");
    }
    ~InterviewWorld() { ClearTopicTreeCache(); }
};

void BM_BuildItemTree(benchmark::State& state)
{
    InterviewWorld w;
    // Declared after w, so it is destroyed first, while the template world and the topic-tree
    // cache still exist.
    auto entity = w.world.NewEntity();
    zccValueFormSet* set = w.world.Fill(*entity, static_cast<uint16_t>(state.range(0)));
    uint16_t items = 0;
    for (auto _ : state) {
        zpError error(0);
        // A local of the loop body, so each timed iteration pays for the manager's teardown as
        // well as for the build and for collecting the Employee items.
        zinInterviewItemManager manager(error, set, 1, 0, nullptr, nullptr, 0);
        employerbench::Check(error, "building the item tree");
        std::vector<zinInterviewItem*> employees;
        manager.CollectItemsByTopicAddress(error, "Employee", employees);
        // Both sizes fit uint16_t (at most 65,535). A larger Arg would wrap here and in the count
        // passed to Fill.
        items = static_cast<uint16_t>(employees.size());
        benchmark::DoNotOptimize(items);
    }
    // Tests the count left by the last iteration against the copies asked for, so a tree that
    // dropped or merged copies is reported as an error, not as a fast build.
    if (items != state.range(0))
        state.SkipWithError("not one Employee item per copy");
    state.counters["items"] = items;
}
BENCHMARK(BM_BuildItemTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ItemForFieldOfLastCopy(benchmark::State& state)
{
    InterviewWorld w;
    auto entity = w.world.NewEntity();
    const auto copies = static_cast<uint16_t>(state.range(0));
    zccValueFormSet* set = w.world.Fill(*entity, copies);
    zpError error(0);
    // Built once, ahead of the loop, so that only the look-up is timed.
    zinInterviewItemManager manager(error, set, 1, 0, nullptr, nullptr, 0);
    employerbench::Check(error, "building the item tree");
    // The copy count doubles as the number of the last copy.
    auto* last = static_cast<zccForm*>(set->FindForm(zctFormID("W2").GetChars(), copies));
    if (!last) {
        state.SkipWithError("no last copy");
        return;
    }
    const uint16_t wages = last->GetFieldNumber(error, zctFormID("WAGES"));
    for (auto _ : state) {
        uint16_t ancestor = 0;
        zinInterviewItem* item = manager.FindItemForForm(error, last, wages, 0, ancestor);
        benchmark::DoNotOptimize(item);
        // Compares the form too: an item of another copy would be a quick but wrong answer.
        if (!item || item->GetForm(error) != last) {
            state.SkipWithError("the last copy's item was not found");
            break;
        }
    }
}
BENCHMARK(BM_ItemForFieldOfLastCopy)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        // The unit counts 20000 and 2000 turn run times into times per copy: 2 ms for 2,000 copies
        // and 22 ms for 20,000 give 1.1, within the 1.2.
        benchratio::PrintRatio("interview item tree per copy, 20,000 over 2,000",
                               benchratio::PerUnitRatio(runs, "BM_BuildItemTree/20000", 20000, "BM_BuildItemTree/2000",
                                                        2000),
                               1.2,
                               "what still grows is memory-bound: the C library's one fast-bin consolidation over every "
                               "item's small pieces at the end of the teardown, the walk over each form's values, the "
                               "forms' receiver groups and look-ups (the build and the teardown already ask for each "
                               "batch of sixteen ahead); a loaded machine's shared cache moves single turns by 0.05 or "
                               "more");
        // One iteration is one look-up at either size, so both unit counts are 1. A scan over all
        // copies would come out near 10 and miss the 2.0.
        benchratio::PrintRatio("item of the last copy's field, 20,000 over 2,000",
                               benchratio::PerUnitRatio(runs, "BM_ItemForFieldOfLastCopy/20000", 1,
                                                        "BM_ItemForFieldOfLastCopy/2000", 1),
                               2.0);
    });
}
