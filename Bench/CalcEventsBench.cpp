// One W-2's box 1 changed in an employer of 2,000 and of 20,000 W-2s, then the queue
// run with the complete flag until the W-3 is current: the change is recorded by the
// calculation events, the pending step finds the W-3's one section, which walks the copies.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Turns "/tmp/x" into "\tmp\x" for zosPath. The builder and std::filesystem keep using the path
// with forward slashes.
std::string Framework(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

uint16_t FieldOf(zccForm* form, const char* id)
{
    zpError error(0);
    return form->GetFieldNumber(error, zctFormID(id));
}

// Builds the whole employer in the constructor. Each early return leaves ok false, so the
// benchmark must test ok before it touches the other members.
struct Employer {
    explicit Employer(int copies)
    {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable
        // array. On failure folder stays empty and the test below stops the set-up.
        char pattern[] = "/tmp/CalcEventsBenchXXXXXX";
        folder = ::mkdtemp(pattern) ? pattern : "";
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
        std::stringstream xml;
        xml << in.rdbuf();
        TemplateBuilder builder;
        std::string message;
        if (folder.empty() || !builder.LoadXml(xml.str(), message) || builder.WriteFile(folder + "/s.tpl").IsError())
            return;
        zccEntityList::EnsureValueStringBuffer();
        zccRegisterPersistentClasses();
        zccForm::InstallAttachmentHooks();
        zccValueFormSet::InstallAsFormSetClass();
        zpError error(0);
        // An Employer is built several times in one process, so the table is registered only while
        // the number still reads as the default.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable)
            zccValue::RegisterDefaultTable(error);
        std::vector<zosPath> directories;
        directories.emplace_back(error, Framework(folder).c_str());
        zosPath cache(error, Framework(folder).c_str());
        zpString text;
        text.Assign("TPL");
        // The list comes first because the queue and the entity are both given a raw pointer to
        // it.
        list = std::make_unique<zccEntityList>(error, text, directories, 0, cache, nullptr, 0);
        queue = std::make_unique<zCalcQueue>(error, list.get(), nullptr);
        entity = std::make_unique<zccEntity>(error, list.get(), nullptr);
        zctFormSet* setTemplate = list->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
        if (error.IsError() || setTemplate == nullptr)
            return;
        set = new zccValueFormSet(error, entity.get(), setTemplate);
        zctForm* w2Template = setTemplate->FindForm(zctFormID("W2"));
        // Copy numbers start at 1 and are passed as uint16_t, so more than 65,535 copies would
        // wrap; the largest size registered below is 20,000. Copy 1 gets 100001, copy 2 gets
        // 100002.
        for (int i = 1; i <= copies && error.IsOK(); ++i) {
            zccForm* form = set->CreateForm(error, zctFormID("W2"), uint16_t(i), 0, w2Template);
            if (error.IsError())
                break;
            form->SetValue(error, FieldOf(form, "WAGES"), 0, new zccValue(error, 11, uint32_t(100000 + i), 0), 0,
                           nullptr, 0, 0xFFFF, 0xFF);
            w2s.push_back(form);
        }
        if (error.IsOK())
            w3 = set->CreateForm(error, zctFormID("W3"), 0, 0, setTemplate->FindForm(zctFormID("W3")));
        uint32_t count = 0;
        // Works off what the set-up left pending, so the timed loop starts from a calculated
        // employer and pays for its own change alone.
        queue->CalculateAll(error, 1, 0, count);
        ok = error.IsOK() && w3 != nullptr;
    }
    ~Employer()
    {
        // The entity and the queue go before the list they point to. The folder is removed last,
        // after the shared resource file and the cached files are closed.
        entity.reset();
        queue.reset();
        list.reset();
        zCalcCodeInterpreter::DestroyShared();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<zccEntityList> list;
    std::unique_ptr<zCalcQueue> queue;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* set = nullptr;
    std::vector<zccForm*> w2s;
    zccForm* w3 = nullptr;
    bool ok = false;
};

void BM_ChangeOneBox1AndCalculate(benchmark::State& state)
{
    Employer employer(int(state.range(0)));
    if (!employer.ok) {
        state.SkipWithError("the employer could not be built");
        return;
    }
    // A copy from the middle of the employer: of 2,000 copies, index 1000, which is copy 1001.
    zccForm* changed = employer.w2s[employer.w2s.size() / 2];
    const uint16_t wages = FieldOf(changed, "WAGES");
    // Starts above every amount the constructor wrote (at most 120000 for 20,000 copies), and the
    // loop raises it before each use. So each iteration stores a new value, the first being
    // 500001, and there is a real change to calculate.
    uint32_t cents = 500000;
    for (auto _ : state) {
        zpError error(0);
        changed->SetValue(error, wages, 0, new zccValue(error, 11, ++cents, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
        uint32_t count = 0;
        employer.queue->CalculateAll(error, 1, 0, count);
        // A count of zero means that nothing was calculated. The run then fails instead of
        // reporting the time of an empty pass.
        if (error.IsError() || count == 0) {
            state.SkipWithError("the W-3 was not calculated");
            break;
        }
    }
    state.counters["w2s"] = double(state.range(0));
}
BENCHMARK(BM_ChangeOneBox1AndCalculate)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
