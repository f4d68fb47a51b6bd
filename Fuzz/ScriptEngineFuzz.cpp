// Runs assembled script routines whose bytes the input changes: the first two
// bytes give where in the script attribute the rest is laid over (exclusive
// or). The routines cover every statement kind of the base engine and the
// value kinds and built-in functions of the evaluator; the test engine runs
// "Main" with a time limit of 1 second over a small form set. The attribute
// lives in a buffer of its own size, so a read past it is seen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PsudCalc/pcTstEng.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace {

// Builds a template list and an assembled script once, then for each input changes a copy of the
// script, binds it and runs it over a new entity with two W2 copies. Names tie the parts together:
// the forms, fields and table the script uses are those of this template, and FZ is the set looked
// up at run time. The field numbers below fit a count from 1, so 3 is ROW and 4 is LNK. A list,
// script or form set template that cannot be made aborts, while a changed block that will not bind
// just ends the input.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="FZ" number="1" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="W2" set="FZ" number="1" setNumber="1" copyType="2"/>
    <fields id="1900"><field id="WAGES" kind="11"/><field id="NAME" kind="7"/>
      <field id="ROW" kind="11" flags="0x40"/><field id="LNK" kind="22"/></fields>
    <tables id="2000"><table id="T" first="3" last="3" rows="5" label="1"/></tables>
    <fieldLinks id="2150"><entry field="4" form="W3" set="FZ"/></fieldLinks>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="FZ" number="2" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="TOTAL" kind="11"/></fields>
  </home>
</template>)";

// Main passes total and 2 to Sub, whose parameters take them in order as amount and copy. Sub then
// writes WAGES of W2 copy 2, so that copy has to exist as well as copy 1.
const char kScript[] = R"(<script id="3500">
  <routine name="Main" returns="value" temporaries="2">
    local arr Integer 3
    local n Integer 1
    local total Cent 1
    local name Text 1
    assign local n = const 1
    top:
    assign element expr 5.8(local arr, local n) = expr 2.1(local n, lit 1 "1.5")
    assign local total = expr 2.1(local total, field {W2 copy local n}.WAGES)
    assign field {W2 copy local n}.ROW table row const _INDEX_ = lit 1 "2.25"
    assign field {W3}.TOTAL = local total
    assign local name = expr 5.11(lit 2 "A", const 3, field {W3}.TOTAL)
    dynlink {W2 copy const 1}.LNK to {W3}
    builtin expr 5.18(form {W2})
    builtin expr 5.22(table name "T" of {W2 copy const 1})
    builtin expr 5.29(field {W2 copy const 1}.NAME)
    builtin expr 3.5(expr 1.1(lit 3 "01/02/2026"), expr 4.1(lit 2 "text", const 1, const 2))
    call 0 0 "Sub" "" (local total, const 2)
    temp 1 1
    assign local n = expr 2.1(local n, const 1)
    branch if expr 3.2(local n, const 4) top
    branch unless expr 5.17(field {W2 copy const 1}.LNK, form {W3}) done
    done:
    end
  </routine>
  <routine name="Sub" returns="value" temporaries="1">
    param amount Cent 1
    param copy Integer 1
    assign field {W2 copy local copy}.WAGES = local amount
    assign local amount = field computed {W2 copy const 1}.text(lit 2 "NOPE")
    end
  </routine>
</script>)";

zccEntityList* MakeList()
{
    zpError error(0);
    zccValue::RegisterDefaultTable(error);
    return fvfuzz::MakeEntityList(fvfuzz::WriteTemplates("ScriptEngineFuzz", {{"fz.tpl", kTemplate}}));
}

// An empty result means the script did not compile. The caller aborts on it, so an edit that
// breaks the script text shows at the first input instead of leaving nothing to run.
std::vector<uint8_t> Assemble()
{
    pugi::xml_document doc;
    doc.load_string(kScript);
    tbScript::Script script;
    std::string message;
    if (!tbScript::Compile(doc.child("script"), kScript, script, message))
        return {};
    return script.block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both statics are built on the first input and kept for the whole run. The assembled block
    // stays unchanged, so one input's changes do not carry over to the next.
    static zccEntityList* list = MakeList();
    static const std::vector<uint8_t> assembled = Assemble();
    if (list == nullptr || assembled.empty())
        std::abort();
    if (size < 2)
        return 0;
    std::vector<uint8_t> block(assembled);
    // The low byte comes first and the remainder keeps the start inside the block: bytes 0x10 0x02
    // give 528, which in a block of 400 bytes is offset 128. The block is known not to be empty
    // here, so the division is defined.
    const size_t at = (size_t(data[0]) | size_t(data[1]) << 8) % block.size();
    // The third input byte lands on the start offset. A zero byte leaves the script byte as it
    // was, and input that would run past the end of the block is dropped.
    for (size_t i = 2; i < size && at + i - 2 < block.size(); ++i)
        block[at + i - 2] ^= data[i];
    // Declared before the script object, so it is freed after it; Bind is given the bare pointer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[block.size()]);
    std::copy(block.begin(), block.end(), exact.get());

    zpcAttScript script(3500);
    if (script.Bind(exact.get(), uint32_t(block.size())).IsError())
        return 0;
    zpError error(0);
    std::unique_ptr<zccEntity> entity(new zccEntity(error, list, nullptr));
    zctFormSet* formSetTemplate = list->GetFormSetTemplateList()->FindFormSet("FZ");
    if (error.IsError() || formSetTemplate == nullptr)
        std::abort();
    auto* set = new zccValueFormSet(error, entity.get(), formSetTemplate);
    // Makes copies 1 and 2, the two that the unchanged script names by constant or through Sub's
    // argument.
    for (uint16_t copy = 1; copy <= 2 && error.IsOK(); ++copy)
        set->CreateForm(error, zctFormID("W2"), copy, 0, nullptr);
    if (error.IsError())
        return 0;
    zpcTestEngine engine(script);
    engine.SetFormSet(set);
    // Changed bytes can turn a branch into a loop without end, so the limit has to be set before
    // the routine runs.
    engine.SetTimeLimit(1);
    zpcTestFrame frame;
    zccCopyPath path;
    path.Append(1);
    // The error is not looked at afterwards, since a changed script may rightly end in one.
    engine.RunRoutine(error, "Main", frame, zpcParamList(), &path);
    return 0;
}
