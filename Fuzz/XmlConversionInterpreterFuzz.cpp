// Runs random bytes as a compiled XML conversion code block on the XML
// conversion interpreter, against a small form set (a form with text, amount,
// date and table fields, a form-set list, a global variable), into a memory
// stream, with a step limit. Any block must end in a coded error or a normal
// end, never a crash or a read outside the block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/XMLConv/zxmlconvCodeSection.h"
#include "Src/Low/AT/XMLConv/zxmlAttCodeSection.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026FZX" number="1" flags="0"/><strings id="7000"><s></s></strings>
    <xmlconvCode bank="0">
      <formSet id="S2026FZX"><form id="F"/></formSet>
      <global type="Integer" count="2" growable="1"/>
      <section>XmlNop 0</section>
      <procedure name="P" number="1">
        .param p Integer
        OpTypeStringLiteral "p"
        OpTypeUserProcParam p
        XmlWriteElement
      </procedure>
    </xmlconvCode>
  </home>
  <home group="2">
    <form id="18000" form="F" set="S2026FZX" number="1" setNumber="1" copyType="1"/>
    <fields id="1900">
      <field id="NAME" kind="7"/><field id="AMT" kind="11"/><field id="DAY" kind="5"/>
      <field id="ROWV" kind="11" flags="0x40"/><field id="ROWN" kind="7" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ROWS" first="4" last="5" rows="3" label="1"/></tables>
  </home>
</template>)";

struct World {
    std::unique_ptr<zccEntityList> list;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* set = nullptr;
};

World* MakeWorld()
{
    zccEntityList* list = fvfuzz::MakeEntityList(fvfuzz::WriteTemplates("XmlConvFuzz", {{"fz.tpl", kTemplate}}));
    if (list == nullptr)
        return nullptr;
    zpError error(0);
    auto* world = new World();
    world->list.reset(list);
    world->entity = std::make_unique<zccEntity>(error, world->list.get(), nullptr);
    zctFormSet* formSetTemplate = world->list->GetFormSetTemplateList()->FindFormSet("S2026FZX");
    if (error.IsError() || formSetTemplate == nullptr)
        return nullptr;
    world->set = new zccValueFormSet(error, world->entity.get(), formSetTemplate);
    zctForm* formTemplate = formSetTemplate->FindForm(zctFormID("F"));
    zccForm* form = world->set->CreateForm(error, zctFormID("F"), 0, 0, formTemplate);
    if (error.IsError() || form == nullptr)
        return nullptr;
    form->SetValue(error, 1, 0, new zccValue(error, 7, "  Pat  Example ", 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    form->SetValue(error, 2, 0, new zccValue(error, 11, 123456u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    form->SetValue(error, 4, 2, new zccValue(error, 11, 500u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    return error.IsOK() ? world : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = MakeWorld();
    if (world == nullptr)
        std::abort();
    // The block in a buffer of its own size, so that any read past it is caught.
    std::vector<uint8_t> block(data, data + size);
    zpError error(0);
    zosOMStream out(error, 4096, zosStream::kBinary | zosStream::kOutput);
    zxmlconvCodeSection section(error, nullptr);
    section.GetInterpreter().SetStepLimit(5000);
    zxmlAttCodeSection code(world->set->GetFormSetTemplate(), block.data(), uint32_t(block.size()), 0, 0);
    zpError result(0);
    section.Run(result, world->set, &out, &code);
    section.GetInterpreter().ResetStack();
    return 0;
}
