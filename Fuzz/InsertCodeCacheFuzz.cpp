// Feeds the bytes to the insert-code cache's reader and writes back what it loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/SS/Letter/clPInsCC.h"
#include "Src/Low/P/OSFS/osMStream.h"

// Loads an insert-code cache from the bytes, checks the size of each code's value array and stores
// the cache again; a failed load or a cleared keep flag ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zclPersistentInsertCodeCache cache;
    uint16_t keep = 0;
    if (cache.Load(in, keep).IsError() || keep == 0)
        return 0;
    for (uint16_t i = 0; i < cache.GetCodeCount(); ++i) {
        const zclValueArray& array = cache.GetCodeAt(i)->GetValueArray();
        // With 3 columns and 4 rows, 13 values pass and 14 trap; 64-bit arithmetic keeps the
        // product from wrapping.
        if (uint64_t(array.GetCount()) > uint64_t(array.GetColumns()) * array.GetRows() + 1)
            __builtin_trap();
    }
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    (void)cache.Store(out);
    return 0;
}
