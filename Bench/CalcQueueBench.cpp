// The calculation queue over an employer's W-2 copies: every copy's four sections
// enqueued and run with the complete flag, per copy at 2,000 and at 20,000 copies.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Each section reads what earlier ones assign, so the order of calculation matters. With WAGES
// 1001, SS is 2002, MED is 1001 + 2002 = 3003 and TOT is 2002 + 3003 = 5005; NET then works on TOT
// and WAGES. WAGES is listed first, which makes it field 1, the number the constructor uses to
// fill it.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="BQ" number="9" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="W2" set="BQ" number="1" setNumber="9" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900">
      <field id="WAGES" kind="11"/><field id="SS" kind="11"/><field id="MED" kind="11"/>
      <field id="TOT" kind="11"/><field id="NET" kind="11"/>
    </fields>
    <calc form="W2">
      <section name="SS">LocalFieldAddress SS 0
        LocalField WAGES 0
        LocalField WAGES 0
        OpCodeAdd
        CodeAssignField</section>
      <section name="MED">LocalFieldAddress MED 0
        LocalField WAGES 0
        LocalField SS 0
        OpCodeAdd
        CodeAssignField</section>
      <section name="TOT">LocalFieldAddress TOT 0
        LocalField SS 0
        LocalField MED 0
        OpCodeAdd
        CodeAssignField</section>
      <section name="NET">LocalFieldAddress NET 0
        LocalField TOT 0
        LocalField WAGES 0
        OpCodeSubtract
        CodeAssignField</section>
    </calc>
  </home>
</template>)";

std::string Framework(std::string path)
{
    // The argument is a copy, so the caller's folder keeps its forward slashes for the builder and
    // for the clean-up.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// An employer whose copies are filled but not yet calculated. If set-up stops early, ok stays
// false and the remaining members may be null.
struct Employer {
    explicit Employer(int copies)
    {
        char pattern[] = "/tmp/CalcQueueBenchXXXXXX";
        folder = ::mkdtemp(pattern) ? pattern : "";
        TemplateBuilder builder;
        std::string message;
        // The tests run in this order so that nothing is written when the folder or the template
        // is missing. A failure returns before any of the framework is set up.
        if (folder.empty() || !builder.LoadXml(kTemplate, message) || builder.WriteFile(folder + "/q.tpl").IsError())
            return;
        // These static registrations are made before the first list, entity or form set exists,
        // and are repeated for each Employer built in the process.
        zccEntityList::EnsureValueStringBuffer();
        zccRegisterPersistentClasses();
        zccForm::InstallAttachmentHooks();
        zccValueFormSet::InstallAsFormSetClass();
        zpError error(0);
        std::vector<zosPath> directories;
        directories.emplace_back(error, Framework(folder).c_str());
        zosPath cache(error, Framework(folder).c_str());
        zpString text;
        text.Assign("TPL");
        list = std::make_unique<zccEntityList>(error, text, directories, 0, cache, nullptr, 0);
        entity = std::make_unique<zccEntity>(error, list.get(), nullptr);
        zctFormSet* setTemplate = list->GetFormSetTemplateList()->FindFormSet("BQ");
        set = new zccValueFormSet(error, entity.get(), setTemplate);
        queue = std::make_unique<zCalcQueue>(error, list.get(), nullptr);
        // The form set must exist by now, as its code sections are added to the queue here. The
        // pointer is kept so that each new copy can be put on the section lists below.
        sections = queue->AddFormSetCodeSections(error, set);
        zctForm* formTemplate = setTemplate->FindForm(zctFormID("W2"));
        // The copy number is narrowed to uint16_t, which holds the 20,000 copies of the larger run
        // but would wrap above 65,535.
        for (int i = 1; i <= copies && error.IsOK(); ++i) {
            zccForm* form = static_cast<zccForm*>(set->CreateForm(error, zctFormID("W2"), uint16_t(i), 0, formTemplate));
            if (error.IsError())
                break;
            // Field 1 is WAGES, the first in the template. Copy i gets 1000 + i, so the copies
            // differ in their amounts.
            form->SetValue(error, 1, 0, new zccValue(error, 11, uint32_t(1000 + i), 0), 0, nullptr, 0, 0xFFFF, 0xFF);
            forms.push_back(form);
            sections->GetLists().AddList(error, form, 0, 1);
        }
        ok = error.IsOK();
    }
    ~Employer()
    {
        // The queue was built last and works on the entity's form set, so it goes first. The list,
        // which both were given a pointer to, goes after them.
        queue.reset();
        entity.reset();
        list.reset();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<zccEntityList> list;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* set = nullptr;
    std::unique_ptr<zCalcQueue> queue;
    zCalcFormSetCodeSections* sections = nullptr;
    std::vector<zccForm*> forms;
    bool ok = false;
};

void BM_CalculateAllCopies(benchmark::State& state)
{
    Employer employer(int(state.range(0)));
    if (!employer.ok) {
        state.SkipWithError("the employer could not be built");
        return;
    }
    for (auto _ : state) {
        zpError error(0);
        // Enqueuing is inside the timed loop because a finished run leaves the queue with nothing
        // to do. Each iteration so covers four sections per copy: 8,000 for 2,000 copies and
        // 80,000 for 20,000.
        for (zccForm* form : employer.forms)
            employer.queue->EnqueueForm(error, form);
        zccForm* done = nullptr;
        employer.queue->CalculateAll(error, done, 1, 0);
        // Stops at the first error, so a run that ended early is not reported as a fast one.
        if (error.IsError()) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The rate flag gives copies per second over all iterations, and the invert flag turns that
    // into seconds per copy. 2,000 copies in 4 ms are 500,000 per second, shown as 2 microseconds.
    // Near equal figures for both sizes mean that the cost grows in step with the copies.
    state.counters["per_copy"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateAllCopies)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
