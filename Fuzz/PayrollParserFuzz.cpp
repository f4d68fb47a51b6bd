// Runs the payroll data parser over the fuzz bytes as the host's XML text,
// against the payroll mapping template of the import fixtures (version 10,
// root Payroll). Whatever parses is walked record by record into instances;
// every failure must be a coded error. Seeds: the fixture's payroll texts.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fuzz/ImportFuzzWorld.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Pip/pipPayPr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"

namespace {

zimImportableFactory* World()
{
    static zimImportableFactory* factory = fvfuzz::MakeImportableFactory("Import/PayrollMappings.xml", "payrollfuzz", "payroll.tpl");
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zimImportableFactory* factory = World();
    if (factory == nullptr)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    zpError e(0);
    std::vector<zimImportableInstance*> instances;
    {
        zpipPayrollParser parser(e, factory);
        zpString version, root;
        version.Assign("1.0");
        root.Assign("Payroll");
        // Half the inputs name the root they must have.
        parser.Parse(e, text.c_str(), (size & 1) ? root : zpString(), version, "NOT USED", instances, nullptr);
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
