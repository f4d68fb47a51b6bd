// Reads random bytes as a ".dggn" group-name cache file: the length line, the
// check sum, then the table. Any file must end in a coded error or a table,
// never a crash; a table read is searched and written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/High/SS/Diagnstc/dgGNCacF.h"
#include "Src/High/SS/Diagnstc/dgGNCach.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kdgCacheFileLimit + 16)
        return 0;
    zdgGroupNameCacheFile file(zosPath(), nullptr);
    zpError e(0);
    file.ParseImage(e, std::string(reinterpret_cast<const char*>(data), size));
    if (e.IsError())
        return 0;
    const std::string& contents = file.GetContents();
    size_t at = 0;
    uint32_t sum = 0;
    zdgReadNumberLine(contents, at, 0xFFFFFFFFu, sum);
    zdgGroupNameCache table(nullptr);
    table.ReadFromText(e, contents, at);
    if (e.IsError())
        return 0;
    uint16_t index = 65535;
    for (const auto& entry : table.GetEntries())
        table.FindGroup(e, entry.first.c_str(), index);
    std::string text;
    table.WriteToText(e, text);
    return 0;
}
