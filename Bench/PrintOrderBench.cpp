// Gathering a large employer's forms in print order, beside a plain sort of
// the same form pointers by (parent copy, copy number).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/High/SS/Image/ipCWFP.h"

namespace {

constexpr uint16_t kCopies = 2000;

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
        nc.GetFormsForMode(error, out, e.set, 1, 0);
        employerbench::Check(error, "gathering");
        if (out.GetCount() != kCopies + 1)
            state.SkipWithError("wrong form count");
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
