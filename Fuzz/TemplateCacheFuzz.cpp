// Feeds arbitrary bytes to the template cache reader ("cache.ctfs") and walks its records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctCacheF.h"

// Parses the bytes into a cache, reads its file names and form sets by index, then looks up one
// name and serializes the whole; refused input ends right after the parse.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The shift binds first, so exactly 1048576 bytes still pass.
    if (size > 1 << 20)
        return 0;
    zctCacheFile cache;
    if (cache.Parse(data, uint32_t(size)).IsError())
        return 0;
    char text[16];
    for (uint16_t i = 0; i < cache.GetFileNameCount(); ++i)
        cache.GetFileName(i)->GetName(text);
    for (uint16_t s = 0; s < cache.GetFormSetCount(); ++s) {
        const zctCFormSet* set = cache.GetFormSet(s);
        set->GetID(text);
        // The first null form ends the walk, as no count is asked for.
        for (uint16_t f = 0; set->GetForm(f); ++f)
            set->GetForm(f)->GetDataHome(0);
    }
    cache.FindFileName("cache.ctfs");
    std::vector<uint8_t> again;
    cache.Serialize(again);
    return 0;
}
