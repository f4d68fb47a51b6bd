// Converts the fuzz bytes as an OFX file (SGML or XML form) to XML, then runs
// the OFX file parser over the result against the OFX fixture template
// (versions 102-203 map TAXW2_V100 and interest aggregates); half the inputs
// skip the conversion, and a quarter expect a transaction id. Every failure
// must be a coded error. The raw bytes are also read as an institution list.
// Seeds: the OFX fixtures.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fuzz/ImportFuzzWorld.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Pip/pipFIInf.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"

namespace {

zimImportableFactory* World()
{
    static zimImportableFactory* factory = fvfuzz::MakeImportableFactory("Ofx/OfxMappings.xml", "ofxfuzz", "ofx.tpl");
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zimImportableFactory* factory = World();
    if (factory == nullptr)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        zpError listed(0);
        zpipFIInfoParser list(listed, input.c_str());
        zimSourceDatabase database;
        list.ReadFinancialInstitutions(listed, database);
    } catch (...) {
        // a list that does not parse is thrown as its coded error
    }
    zpError e(0);
    std::string text = input;
    if (size & 1) {
        zpipOFXUtils::ConvertTextToXML(e, input, text);
        if (e.IsError())
            return 0;
    }
    std::vector<zimImportableInstance*> instances;
    {
        zpipOfxParser parser(e, factory, uint8_t(size & 4 ? 1 : 0));
        zpString expected;
        expected.Assign("1001");
        parser.Parse(e, text.c_str(), nullptr, nullptr, instances, uint16_t(size & 0xFF),
                     (size & 2) ? &expected : nullptr, nullptr, nullptr);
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
