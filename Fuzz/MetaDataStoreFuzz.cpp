// Feeds the bytes to the reader of the entity's metadata store: any input ends in a coded error or a
// store; a store read back writes a record that reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

std::vector<uint8_t> Stored(qkn::MetaDataKeyValuePersistentObject& store)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    if (store.Store(out).IsError())
        __builtin_trap();
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

bool Load(qkn::MetaDataKeyValuePersistentObject& store, std::vector<uint8_t> bytes)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 1;
    return store.Load(in, keep).IsOK() && keep == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Not attached to an entity: the load reads the record and runs no fixup.
    qkn::MetaDataKeyValuePersistentObject store;
    if (!Load(store, std::vector<uint8_t>(data, data + size)))
        return 0;
    const std::vector<qkn::data::InstanceValue> values = store.GetAllValues();
    qkn::MetaDataKeyValuePersistentObject again;
    if (!Load(again, Stored(store)))
        __builtin_trap();
    const std::vector<qkn::data::InstanceValue> back = again.GetAllValues();
    if (back.size() != values.size())
        __builtin_trap();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i].GetXPath() != values[i].GetXPath() || back[i].GetValue() != values[i].GetValue())
            __builtin_trap();
    return 0;
}
