// Feeds arbitrary bytes to the loader of an aliased field map and walks what it accepts.
#include <cstddef>
#include <cstdint>

#include "Src/Low/CT/CTAlias/ctAdFMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    zpError e(0);
    zctAliasedFieldMap map;
    // Empty input leaves the map without data, so Load is tried in that state too.
    if (size)
        map.SetData(e, uint32_t(size), data);
    if (map.Load().IsError())
        return 0;
    uint16_t n = map.GetFieldCount();
    // Goes past the count on purpose: with 3 fields it asks for 0 to 4.
    for (uint32_t f = 0; f <= n + 1u && f < 4096; ++f) {
        uint16_t first = map.GetFirstEntry(uint16_t(f));
        uint16_t count = map.GetEntryCount(uint16_t(f));
        // The sum is taken in 32 bits, since first 65530 with count 10 gives 65540, which would
        // wrap to 4 in 16 bits.
        for (uint32_t i = first; i < uint32_t(first) + count && i < first + 64u; ++i) {
            zctAliasedField field;
            zctAliasedForm form;
            map.GetEntry(uint16_t(i), field, form);
        }
    }
    zctAliasedForm form;
    map.GetSourceForm(0, form);
    map.GetSourceForm(map.GetSourceFormCount(), form);
    map.Unload();
    return 0;
}
