// The entity list the tax-script reader fuzz targets apply their input to:
// the script set of the reader tests and its alias set, written once by the
// template builder into a scratch folder that is removed at exit. Each input
// runs on a new entity.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/ccScript/uccScript.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/SS/ccScript/scriptTestTemplate.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvfuzz {

inline zccEntityList* MakeScriptList()
{
    return MakeEntityList(WriteTemplates(
        "ScriptReaderFuzz", {{"script.tpl", fvtest::ScriptTemplate("S2026SCRIPT", "Script set", false)},
                             {"alias.tpl", fvtest::ScriptAliasTemplate("S2026SCRIPA", "S2026SCRIPT", "6")}}));
}

// Runs the bytes as a script of the format on a new entity, with every
// flag kept (the first byte, when odd) or the default options; then stores
// the entity, so that whatever the read made is walked once more.
inline int RunScript(const uint8_t* data, size_t size, uint32_t format)
{
    static zccEntityList* list = MakeScriptList();
    if (list == nullptr)
        std::abort();
    if (size < 1)
        return 0;
    zuccScriptReadOptions options;
    if ((data[0] & 1) != 0)
        options.SetKeepAllFlags();
    if ((data[0] & 2) != 0)
        options.SetCollectMissingForms(0);
    options.SetFormat(format);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::ostringstream log;
    zpError error(0);
    std::unique_ptr<zccEntity> entity(new zccEntity(error, list, nullptr));
    if (error.IsError())
        return 0;
    {
        zuccScript runner(&log);
        runner.RunStream(error, entity.get(), options, in, "fuzz", 1);
    }
    zpError stored(0);
    zosOMStream out(stored, 4096, zosStream::kBinary | zosStream::kOutput);
    zpArrayList problems(true, 0, 1);
    entity->Store(stored, out, nullptr, 0, 0, &problems, nullptr, 0);
    problems.DeleteAll();
    return 0;
}

}  // namespace fvfuzz
