// Feeds the bytes to the form hash table's loaders: the first byte chooses the
// byte order (bit 0: swapped) and the form (bit 1: element form, else raw), the
// rest is the stored table. A table that loads is walked, searched, added to
// and stored again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (!zosCompressedBlock::IsSessionOpen())
        zosCompressedBlock::BeginSession();
    static const bool registered = [] {
        zpError error(0);
        zccValue::RegisterDefaultTable(error);
        return error.IsOK();
    }();
    (void)registered;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor(e, in, (data[0] & 1) != 0);
    zccFormHashTable table;
    table.LockAll();
    zpError loaded = (data[0] & 2) != 0
                         ? table.LoadElements(processor, static_cast<uint32_t>(bytes.size()), zccValue::kDefaultTable)
                         : table.LoadRaw(processor);
    if (loaded.IsOK()) {
        const uint16_t count = table.GetCount();
        for (uint16_t i = 0; i < count; ++i) {
            const zccFormValue* v = table.GetAt(i);
            if (v == nullptr)
                __builtin_trap();
            table.Find(v->GetFieldNumber(), v->GetElementIndex());
        }
        zpError add(0);
        zccValue value(add, zccValue::kNumber, 5u, 0);
        table.SetValue(add, 1, 1, &value, 0, nullptr, zccValue::kDefaultTable);
        table.MaxElementIndex(0, 65535, true);
        zpError store(0);
        zosOMStream out(store, 1024, zosStream::kBinary | zosStream::kOutput);
        table.StoreRaw(out, true);
        table.StoreElements(out);
    }
    // Texts read from the element form went into the default table: give them back.
    if ((data[0] & 2) != 0)
        for (uint16_t i = 0; i < table.GetCount(); ++i)
            if (zccFormValue* v = table.GetAt(i))
                v->Release();
    return 0;
}
