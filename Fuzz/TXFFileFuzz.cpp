// Runs the TXF parser over the fuzz bytes as a TXF file against the TXF
// fixture template (lists for versions 1-99 and 100-199), with the signs
// kept on odd sizes and a caller's limit from the size; every failure must be
// a coded error. The raw bytes are also bound as a TXF mapping list, whose
// statements are walked whole. Seeds: the TXF fixtures and the builder's
// blocks of the fixture template's two lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Fuzz/ImportFuzzWorld.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Pip/pipTxfPr.h"
#include "Src/Low/AT/Import/imTXFMapping.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

zimImportableFactory* World()
{
    static zimImportableFactory* factory = fvfuzz::MakeImportableFactory("Txf/TxfFormSet.xml", "txffuzz", "txf.tpl");
    return factory;
}

// Every statement's parts of a list bound from the bytes.
void WalkList(const uint8_t* data, size_t size)
{
    zimAttTXFMappingList list(nullptr, 0);
    if (list.BindData(data, uint32_t(size)).IsError())
        return;
    zimAttTXFMapping mapping;
    const zctAttVarListPartBase& mappings = list.GetMappings();
    for (uint16_t i = 0; i < mappings.GetCount(); ++i) {
        if (mappings.GetAt(i, mapping).IsError())
            __builtin_trap();
        list.FindMapping(mapping.GetReferenceNumber(), mapping);
        zimAttTXFMappingStatement statement;
        while (mapping.GetNextStatement(statement)) {
            zimAttTXFMappingTarget target;
            zimAttTXFMappingSourceData source;
            if (!statement.GetTarget(target) || !statement.GetSourceData(source))
                __builtin_trap();
            zimAttTXFMergeInfo info;
            zimAttTXFMergeInfoElement code;
            zctAttString text;
            for (uint16_t m = 0; target.GetAt(m, info).IsOK(); ++m)
                for (uint16_t c = 0; info.GetList().GetAt(c, code).IsOK(); ++c)
                    code.GetText(text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WalkList(data, size);
    zimImportableFactory* factory = World();
    if (factory == nullptr)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    zosIMStream in(text.data(), uint32_t(text.size()), zosStream::kBinary | zosStream::kInput);
    std::vector<zimImportableInstance*> instances;
    {
        zpError e(0);
        ztxFormatParser parser(e, "TXF", factory, uint16_t(size & 1));
        parser.Parse(e, in, nullptr, nullptr, instances, uint16_t(size & 0x3F), nullptr);
        if (e.IsError() && e.GetCode() == 0)
            __builtin_trap();
        for (zimImportableInstance* instance : instances) {
            zpString shown;
            zpError described(0);
            instance->GetDisplayText(described, shown);
            delete instance;
        }
    }
    factory->GetErrorLog().Clear();
    return 0;
}
