// The update conversion of a W-2-sized form set (40 mapped fields per copy),
// run by the converter auto-run after a change in the source, for 2,000 and
// 20,000 copies. Goal: the 20,000-copy run within 12x the 2,000-copy run
// (the cost per copy does not grow with the employer's size).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// The field lists, the maps, the conversion code and the fill loop all count to this number, so
// they stay in step when it changes.
constexpr int kFields = 40;

std::string Path(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The templates describe a field with kind and the conversion maps with type. The ids F1 to F40
// are the same in both forms, so a map entry names a field that exists.
std::string FieldList(bool mapped)
{
    std::string out;
    for (int i = 1; i <= kFields; ++i)
        out += mapped ? "<field id=\"F" + std::to_string(i) + "\" type=\"12\"/>"
                      : "<field id=\"F" + std::to_string(i) + "\" kind=\"12\"/>";
    return out;
}

// Copy I of the source into copy I of the target, for I = 1 to the source's highest copy.
std::string Code()
{
    std::string code = R"(
        .local I Integer
        .local N Integer
        OpTypeLocalVarAddress N
        CvFormNumber 0
        CvPath 1 0
        CvHighestCopy
        OpCodeAssign
      next:
        OpCodeIndexIncrement I
        OpTypeLocalVarValue I
        OpTypeLocalVarValue N
        OpCodeLessOrEqual
        OpCodeJumpIfFalse done
        CvFormNumber 0
        OpTypeLocalVarValue I
        CvPath 1 1
        CvFormNumber 0
        OpTypeLocalVarValue I
        CvPath 1 0
        CvSelectForms
)";
    // One address, value and transfer triple per field, written out in full rather than looped: 40
    // transfers for each copy.
    for (int i = 1; i <= kFields; ++i)
        code += "        CvFieldAddress " + std::to_string(i) + "\n        CvField " + std::to_string(i) +
                "\n        CvTransfer\n";
    // The selected forms are released before the jump back, so each pass selects afresh. The exit
    // at done is reached from the test at the top, where no forms are selected.
    code += "        CvReleaseForms\n        OpCodeJump next\n      done:\n";
    return code;
}

std::string Home(int group, const std::string& body) { return "<home group=\"" + std::to_string(group) + "\">" + body + "</home>"; }

// Builds source and target templates, fills the source and connects the auto-run. A failure on the
// way leaves ready false, and the destructor copes with members that are still null.
struct World {
    explicit World(int copies)
    {
        // The copy count is part of the name, so the two sizes use different folders. An existing
        // folder is no error for create_directories.
        folder = (std::filesystem::temp_directory_path() / ("fvconvbench" + std::to_string(copies))).string();
        std::filesystem::create_directories(folder);
        std::string fields = "<fields id=\"1900\">" + FieldList(false) + "</fields>";
        std::string source = "<template>" +
                             Home(1, R"(<formSet id="18500" set="S2026FED" number="1" flags="0"/><strings id="7000"><s></s></strings>)") +
                             Home(2, R"(<form id="18000" form="W" set="S2026FED" number="1" setNumber="1" copyType="2"/>)" +
                                         fields) +
                             "</template>";
        // The conversion belongs to the target's template and names the source set it reads. Both
        // maps list the same form and fields, one for each side of the transfer.
        std::string convCode = "<convCode><info kind=\"1\" source=\"S2026FED\" converter=\"UPD\"/>"
                               "<maps set=\"1\"><form id=\"W\" kind=\"2\">" + FieldList(true) + "</form></maps>"
                               "<maps set=\"0\"><form id=\"W\" kind=\"2\">" + FieldList(true) + "</form></maps>"
                               "<section>" + Code() + "</section></convCode>";
        std::string target = "<template>" +
                             Home(1, R"(<formSet id="18500" set="S2026ST" number="2" flags="0"/><strings id="7000"><s></s></strings>)" + convCode) +
                             Home(2, R"(<form id="18000" form="W" set="S2026ST" number="1" setNumber="2" copyType="2"/>)" +
                                         fields) +
                             "</template>";
        for (auto& [name, xml] : {std::pair<std::string, std::string>{"src.tpl", source}, {"tgt.tpl", target}}) {
            TemplateBuilder builder;
            std::string message;
            if (!builder.LoadXml(xml, message) || builder.WriteFile(folder + "/" + name).IsError()) {
                std::fprintf(stderr, "template: %s\n", message.c_str());
                return;
            }
        }
        zpError e(0);
        zccValue::RegisterDefaultTable(e);
        // Clears whatever the registration reported. World is built more than once in the process,
        // and a leftover error would stop the set-up at the checks below.
        e = 0;
        std::vector<zosPath> dirs;
        dirs.emplace_back(e, Path(folder).c_str());
        zosPath cache(e, Path(folder).c_str());
        zpString pattern;
        pattern.Assign("TPL");
        entities = std::make_unique<zccEntityList>(e, pattern, dirs, 0, cache, nullptr, 0);
        entity = std::make_unique<zccEntity>(e, entities.get(), nullptr);
        zctFormSet* sourceTemplate = entities->GetFormSetTemplateList()->FindFormSet("S2026FED");
        zctFormSet* targetTemplate = entities->GetFormSetTemplateList()->FindFormSet("S2026ST");
        if (!sourceTemplate || !targetTemplate || e.IsError())
            return;
        sourceSet = new zccValueFormSet(e, entity.get(), sourceTemplate);
        // Only the source is given copies here. The target's forms are left to the conversion, and
        // the forms counter shows how many it holds at the end.
        targetSet = new zccValueFormSet(e, entity.get(), targetTemplate);
        zctForm* w = sourceTemplate->FindForm(zctFormID("W"));
        for (int c = 1; c <= copies && e.IsOK(); ++c) {
            zccForm* form = sourceSet->CreateForm(e, zctFormID("W"), uint16_t(c), 0, w);
            // The value is copy * 100 + field, so copy 3 field 7 holds 307. As the field number
            // stays below 100, no two fields of the source start with the same amount.
            for (uint16_t f = 1; form && f <= kFields && e.IsOK(); ++f)
                form->SetValue(e, f, 0, new zccValue(e, zccValue::kMoneyWhole, uint32_t(c * 100 + f), uint8_t(0)), 0,
                               nullptr, 0, 0xFFFF, 0xFF);
            // Kept for the timed loop, which makes its changes in copy 1.
            if (c == 1)
                first = form;
        }
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        // The queue receives raw pointers to the entity list and the error list, so both must
        // outlive it.
        queue = std::make_unique<zCalcQueue>(e, entities.get(), errors.get());
        autoRun.SetCalcQueue(queue.get());
        // Switched on last, when the source is complete and the queue is in place.
        autoRun.SetEnabled(1);
        ready = e.IsOK();
    }
    ~World()
    {
        // The auto-run is disabled and loses its pointer before the queue is destroyed, since as a
        // member it lives on until the end of this destructor.
        autoRun.SetEnabled(0);
        autoRun.SetCalcQueue(nullptr);
        queue.reset();
        // Taken from the end until none is left. Each set is removed from the entity before it is
        // deleted, so the entity does not keep a pointer to freed memory. The test of entity
        // covers a set-up that stopped early.
        while (entity && entity->GetFormSetCount() != 0) {
            zccFormSetBase* set = entity->GetFormSetAt(uint16_t(entity->GetFormSetCount() - 1));
            entity->RemoveFormSet(set);
            delete set;
        }
        entity.reset();
        entities.reset();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    std::unique_ptr<zccEntityList> entities;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* sourceSet = nullptr;
    zccValueFormSet* targetSet = nullptr;
    zccForm* first = nullptr;
    std::unique_ptr<zCalcErrorList> errors;
    std::unique_ptr<zCalcQueue> queue;
    zcvMOFSOptimizations autoRun;
    bool ready = false;
};

void BM_UpdateConversionByAutoRun(benchmark::State& state)
{
    World world(int(state.range(0)));
    if (!world.ready) {
        state.SkipWithError("the world could not be built");
        return;
    }
    // Raised before each use, so successive iterations store different amounts: 1, 2, 3.
    uint32_t n = 0;
    for (auto _ : state) {
        // A change in the source, then the queue's notification that it is done with it.
        zpError e(0);
        world.first->SetValue(e, 1, 0, new zccValue(e, zccValue::kMoneyWhole, ++n, uint8_t(0)), 0, nullptr, 0,
                              0xFFFF, 0xFF);
        // The event is built by hand and passed straight to the auto-run. It has to name the same
        // form and field number as the SetValue above.
        zccFormValueChangeEvent change(nullptr, world.first, 0, 1, 0, nullptr, 1);
        world.autoRun.HandleEvent(change);
        // A single changed field is enough to start the conversion, whose code then loops over the
        // source's copies: 2,000 * 40 = 80,000 transfers, or 800,000 in the larger run.
        zpError done = world.autoRun.DoneWithFormSet(world.sourceSet);
        if (done.IsError()) {
            state.SkipWithError("the update conversion failed");
            return;
        }
    }
    state.counters["copies"] = double(state.range(0));
    state.counters["forms"] = double(world.targetSet->GetFormCount());
}

}  // namespace

// A fixed count spares the library its trial runs, each of which would build a new World. Strictly
// linear cost would make the larger run 10 times the smaller, so the goal of 12 leaves some room.
BENCHMARK(BM_UpdateConversionByAutoRun)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
