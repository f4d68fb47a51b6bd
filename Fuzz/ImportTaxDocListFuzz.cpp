// Feeds the bytes to the reader of the entity's import tax-document list: any
// input ends in a coded error or a list; a list read back stores a record that
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/QKN/MetaData/ImportTaxDocList.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

std::vector<uint8_t> Stored(qkn::data::ImportTaxDocList& list)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    if (list.Store(out).IsError())
        __builtin_trap();
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

bool Load(qkn::data::ImportTaxDocList& list, std::vector<uint8_t> bytes)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    return list.Load(in, keep).IsOK();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qkn::data::ImportTaxDocList list;
    if (!Load(list, std::vector<uint8_t>(data, data + size)))
        return 0;
    const std::vector<uint8_t> first = Stored(list);
    qkn::data::ImportTaxDocList back;
    if (!Load(back, first) || back.GetSourceCount() != list.GetSourceCount() || Stored(back) != first)
        __builtin_trap();
    return 0;
}
