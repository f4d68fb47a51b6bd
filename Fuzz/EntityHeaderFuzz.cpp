// Feeds the bytes to the start of an entity stream: the header, then the
// form-set table in the byte order the header announces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zccProcessStream ps(e, in, 0);
    zccEntityHeader header;
    header.Read(e, ps);
    if (e.IsError())
        return 0;
    ps.SetSwapping(header.GetKind() != 0 && !header.IsNativeByteOrder());
    zccStreamMap map(199);
    map.Read(e, ps);
    if (e.IsOK())
        map.SeekToEnd(e, in);
    return 0;
}
