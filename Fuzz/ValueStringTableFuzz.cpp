// Feeds the bytes to the value string table's loader: the first byte chooses
// the byte order (bit 0: swapped), the rest is a stored table. A table that
// loads is then read, changed, compacted and stored again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (!zosCompressedBlock::IsSessionOpen())
        zosCompressedBlock::BeginSession();
    std::vector<uint8_t> bytes(data + 1, data + size);
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor(e, in, (data[0] & 1) != 0);
    zccValueStringTable table;
    table.LockForUpdate();
    table.Load(e, processor);
    if (e.IsOK()) {
        size_t total = 0;
        for (uint32_t s = 0; s < table.GetSlotCount(); ++s)
            if (const char* text = table.GetText(static_cast<uint16_t>(s)))
                total += text[0] != '\0' ? 1 : 0;
        zpError add(0);
        const uint16_t slot = table.AddString(add, "fuzz");
        if (add.IsOK() && table.GetText(slot) == nullptr)
            __builtin_trap();
        if (table.GetSlotCount() > 0)
            table.FreeString(0);
        table.CompactAll();
        zpError store(0);
        zosOMStream out(store, 1024, zosStream::kBinary | zosStream::kOutput);
        table.Store(store, out);
        (void)total;
    }
    table.UnlockForUpdate();
    return 0;
}
