// Feeds the bytes to the section-table reader (the first byte picks the byte
// order), then seeks to every recorded section and to the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zccProcessStream ps(e, in, (data[0] & 1) != 0);
    zccStreamMap map(bytes.empty() ? 199 : bytes[0]);
    map.Read(e, ps);
    if (e.IsError())
        return 0;
    if (map.GetCount() > map.GetCapacity())
        __builtin_trap();
    for (uint16_t i = 0; i < map.GetCount(); ++i) {
        zpError s(0);
        map.SeekToSection(s, in, i);
    }
    zpError end(0);
    map.SeekToEnd(end, in);
    return 0;
}
