// Runs random bytes as a compiled e-file code block (header and code) on the
// e-file interpreter, against a small form set (a form with a name and a
// table of amounts, a form-set list, record procedures, statement limits),
// into a memory stream, with a step limit. Any block must end in a coded
// error or a normal end, never a crash, a read outside the block or an
// endless run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

namespace {

const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="FZE" number="1" flags="65536"/><strings id="7000"><s></s></strings>
    <efCode>
      <section>EfDrop</section>
      <procedure name="R" number="1" record="1">
        .param p Integer
        OpTypeUserProcParam p
        EfWriteValue
      </procedure>
      <procedure name="W2EFPOR__" number="2" record="1">
        OpTypeStringLiteral "por"
        EfWriteValue
      </procedure>
    </efCode>
    <efFormSets id="3501"><set name="FZE"><form id="F"/></set></efFormSets>
    <efRecords id="3503"><proc number="1" name="R"/><proc number="2" name="W2EFPOR__"/></efRecords>
    <efVersion id="3502" version="9"/>
    <efInfo id="3500" idForm="F" idField="NAME" lineWidth="20" maxStatements="4" linesPerPage="3" longHeader="0"/>
  </home>
  <home group="2">
    <form id="18000" form="F" set="FZE" number="1" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="NAME" kind="7"/><field id="AMT" kind="10" arrayed="1"/></fields>
    <tables id="2000"><table id="T" first="2" last="2" rows="3" label="2"/></tables>
  </home>
</template>)";

// The code block in memory, read with the e-file operand lengths.
class GivenSection : public zcpAttCodeSection {
public:
    GivenSection(zctFormSet* formSet, const std::vector<uint8_t>& block)
        : zcpAttCodeSection(formSet, block.data(), uint32_t(block.size()), kefCodeSectionBase, 0)
    {
    }
    uint32_t GetOperandLength(uint8_t opcode) override
    {
        const uint16_t own = zefGetEFileOperandLength(opcode);
        return own != 0xFFFF ? own : zcpAttCodeSection::GetOperandLength(opcode);
    }
};

struct World {
    std::unique_ptr<zccEntityList> list;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* set = nullptr;
};

World* MakeWorld()
{
    zccEntityList* list = fvfuzz::MakeEntityList(fvfuzz::WriteTemplates("EFileFuzz", {{"fz.tpl", kTemplate}}));
    if (list == nullptr)
        return nullptr;
    zpError error(0);
    auto* world = new World();
    world->list.reset(list);
    world->entity = std::make_unique<zccEntity>(error, world->list.get(), nullptr);
    zctFormSet* formSetTemplate = world->list->GetFormSetTemplateList()->FindFormSet("FZE");
    if (error.IsError() || formSetTemplate == nullptr)
        return nullptr;
    world->set = new zccValueFormSet(error, world->entity.get(), formSetTemplate);
    zctForm* formTemplate = formSetTemplate->FindForm(zctFormID("F"));
    zccForm* form = world->set->CreateForm(error, zctFormID("F"), 0, 0, formTemplate);
    if (error.IsError() || form == nullptr)
        return nullptr;
    form->SetValue(error, 1, 0, new zccValue(error, 7, "123456789", 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    form->SetValue(error, 2, 1, new zccValue(error, 10, 7u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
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
    zefOFStream out(error);
    zefCodeSection section(error, 0, zpString("fuzz"), nullptr);
    section.GetInterpreter().SetStepLimit(5000);
    GivenSection code(world->set->GetFormSetTemplate(), block);
    section.SetGivenMainSection(&code);
    zpError result(0);
    section.Convert(result, world->set, 65535, &out, nullptr, 0);
    section.GetInterpreter().ResetStack();
    return 0;
}
