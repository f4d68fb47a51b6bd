// Feeds the bytes to the readers of the entity's instance map and group UUID
// map: any input ends in a coded error or a map; a map read back stores a
// record that reads back to the same pairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

template <class Map>
std::vector<uint8_t> Stored(Map& map)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    if (map.Store(out).IsError())
        __builtin_trap();
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

template <class Map>
bool Load(Map& map, std::vector<uint8_t> bytes)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 1;
    return map.Load(in, keep).IsOK() && keep == 1;
}

template <class Map>
void RoundTrip(const uint8_t* data, size_t size)
{
    Map map;
    if (!Load(map, std::vector<uint8_t>(data, data + size)))
        return;
    const std::vector<uint8_t> first = Stored(map);
    Map back;
    if (!Load(back, first) || back.GetCount() != map.GetCount() || Stored(back) != first)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RoundTrip<qkn::VkrInstanceToMefInstanceMapPO>(data, size);
    RoundTrip<qkn::VkrToMefGroupUUIDMapPO>(data, size);
    return 0;
}
