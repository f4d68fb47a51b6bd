// The importable factory of an import fuzz target: one template made from a
// fixture mapping file, loaded once per process. Null when it cannot be made.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"

namespace fvfuzz {

// fixture: a path under the fixtures folder; folderTag and fileName name the template written.
inline zimImportableFactory* MakeImportableFactory(const std::string& fixture, const char* folderTag,
                                                   const char* fileName)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/" + fixture);
    std::ostringstream xml;
    xml << in.rdbuf();
    const std::string folder = WriteTemplates(folderTag, {{fileName, xml.str()}});
    if (folder.empty())
        return nullptr;
    zpError e(0);
    zccValue::RegisterDefaultTable(e);
    std::vector<zosPath> directories;
    directories.emplace_back(e, FrameworkPath(folder).c_str());
    zosPath cache(e, FrameworkPath(folder).c_str());
    zpString pattern;
    pattern.Assign("TPL");
    static NoOpCTStartupCallback callback;
    zctFormSetList* list = zctCreateFormSetList(e, pattern, directories, 0, cache, callback, 0);
    if (e.IsError() || list == nullptr)
        return nullptr;
    auto* made = new zimImportableFactory(e, list, nullptr, nullptr, nullptr);
    return e.IsOK() ? made : nullptr;
}

} // namespace fvfuzz
