// Gathering a large employer's forms in print order, beside a plain sort of
// the same form pointers by (parent copy, copy number). The gathering uses
// the mode that prints every W-2 and the W-3 when they hold data (the W-2s
// are in no filing-mode list), so that each copy is tested for data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Bench/RatioReport.h"
#include "Src/High/SS/Image/ipCWFP.h"

namespace {

constexpr uint16_t kCopies = 2000;
// Print mode 3 lists the W-2 and the W-3, each when it holds data.
constexpr uint32_t kEveryFormWithData = 3;

struct Employer {
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, kCopies);
};

Employer& Shared()
{
    static Employer employer;
    return employer;
}

void BM_GatherInPrintOrder(benchmark::State& state)
{
    Employer& e = Shared();
    for (auto _ : state) {
        zipCWFPnc nc;
        zpMoveableArrayList out(kCopies + 8, 64);
        zpError error(0);
        nc.GetFormsForMode(error, out, e.set, kEveryFormWithData, 0);
        employerbench::Check(error, "gathering");
        if (out.GetCount() != kCopies + 1) {
            state.SkipWithError("wrong form count");
            break;
        }
        benchmark::DoNotOptimize(out.GetAt(0));
    }
}
BENCHMARK(BM_GatherInPrintOrder)->Unit(benchmark::kMillisecond);

void BM_StableSortOfTheSameForms(benchmark::State& state)
{
    Employer& e = Shared();
    std::vector<zccForm*> forms;
    const zpMoveableArrayList& list = e.set->GetFormList();
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        forms.push_back(static_cast<zccForm*>(list.GetAt(i)));
    for (auto _ : state) {
        std::vector<zccForm*> copy = forms;
        std::stable_sort(copy.begin(), copy.end(), [](const zccForm* a, const zccForm* b) {
            const uint16_t pa = a->GetParentForm() != nullptr ? a->GetParentForm()->GetCopyNumber() : 0;
            const uint16_t pb = b->GetParentForm() != nullptr ? b->GetParentForm()->GetCopyNumber() : 0;
            return pa != pb ? pa < pb : a->GetCopyNumber() < b->GetCopyNumber();
        });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StableSortOfTheSameForms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        benchratio::PrintRatio("gathering 2,000 W-2s in print order over a stable sort of the same forms",
                               benchratio::PerUnitRatio(runs, "BM_GatherInPrintOrder", 1,
                                                        "BM_StableSortOfTheSameForms", 1),
                               5.0, "every copy is tested for data as it is gathered");
    });
}
