// The sample interview's Employees list over an employer of 2,000 and 20,000
// W-2 copies: the records, their titles and columns (the box-1 column) and the
// box-1 total. Goal: 20,000 copies within 12x of 2,000.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inMCLsCt.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/Low/AT/Intrview/inAtTree.h"

namespace {

// Hands the dialog its topic stage's manager, as the stepping process control does.
class ListPCM : public zinPCM {
public:
    // Answers only kind 1 with the manager; any other kind gets null.
    zinInterviewItemManager* FindItemManager(uint32_t kind) override { return kind == 1 ? manager : nullptr; }
    void SetKeyValueText(const zpString&) override {}
    void SetUpgradeCode(uint16_t) override {}
    bool Terminate(bool) override { return true; }
    bool MarkAutoCreatedForm(zpError&, zccForm*, uint16_t) override { return false; }
    zinDialogInfo* CurrentDialog() override { return dialog; }
    zinInterviewItemManager* GetTopicStageItemManager() override { return manager; }

    // Both pointers are borrowed from the benchmark's locals and stay null until it sets them,
    // which it does before the engine runs.
    zinInterviewItemManager* manager = nullptr;
    zinDialogInfo* dialog = nullptr;
};

void BM_EmployeesList(benchmark::State& state)
{
    employerbench::EmployerWorld world;
    zpError error(0);
    // Comes before the inner block, because the item manager is built there and needs the cache.
    // The block ends before the cache is cleared, so entity, manager and engine are gone by then.
    BuildTopicTreeCache(error, world.GetList()->GetFormSetTemplateList());
    employerbench::Check(error, "the topic-tree cache");
    {
        auto entity = world.NewEntity();
        const auto copies = static_cast<uint16_t>(state.range(0));
        zccValueFormSet* set = world.Fill(*entity, copies);
        zinInterviewItemManager manager(error, set, 1, 0, nullptr, nullptr, 0);
        employerbench::Check(error, "building the item tree");
        ListPCM pcm;
        pcm.manager = &manager;
        zinEngine engine;
        engine.SetPCM(&pcm);
        engine.SetFormSet(set);
        engine.SetItemManager(&manager);
        // The engine and the process control refer to each other: the control is handed to the
        // engine, and the dialog it returns lives inside the engine, so this can be set only once
        // the engine exists.
        pcm.dialog = &engine.GetDialogInfo();
        std::vector<zinInterviewItem*> items;
        // Looks for the list topic "Employees", of which exactly one must exist, and not for
        // "Employee", which has an item for each copy.
        manager.CollectItemsByTopicAddress(error, "Employees", items);
        if (items.size() != 1) {
            state.SkipWithError("no Employees topic");
        } else {
            engine.CallTopicItem(error, items[0], false);
            uint8_t kind = 0;
            // Stepping to the dialog happens once and is not timed; the loop measures only the
            // list's own work.
            engine.Run(error, kind);
            employerbench::Check(error, "running to the Employees dialog");
            // The list box is expected as the dialog's first control; a control of another type
            // makes the cast give null.
            auto* list = dynamic_cast<zinMCListBoxControl*>(engine.GetDialogInfo().GetControlAt(0));
            if (!list) {
                state.SkipWithError("no list box");
            } else {
                // Both vectors live outside the loop, so an iteration passes in what the one
                // before left, and the record count can be reported afterwards.
                std::vector<std::unique_ptr<zinMCListBoxRecordValues>> records;
                std::vector<zpString> totals;
                for (auto _ : state) {
                    const uint16_t count = list->GetRecordCount(error);
                    // Asks for the whole list by first and last index, 0 to 1,999 for 2,000
                    // copies.
                    list->GetRecordValues(error, 0, uint16_t(count - 1), records);
                    list->GetColumnTotals(error, totals);
                    benchmark::DoNotOptimize(totals.data());
                    // All three calls share one error, so a single test covers them. Two columns
                    // are expected, and the total of the second must not be empty.
                    if (error.IsError() || count != copies || totals.size() != 2 || totals[1].IsEmpty()) {
                        state.SkipWithError("the list did not show every copy with its total");
                        break;
                    }
                }
                state.counters["records"] = double(records.size());
            }
        }
    }
    // The failure branches above fall through to here instead of returning, so the cache is
    // cleared before the next size builds it again.
    ClearTopicTreeCache();
}
BENCHMARK(BM_EmployeesList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
