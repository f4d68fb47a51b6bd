// Feeds the bytes to the compressed block reader: the first two give the
// block size the reader expects, the rest are the records (read until one
// fails), inside a compression session.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    if (!zosCompressedBlock::IsSessionOpen())
        zosCompressedBlock::BeginSession();
    const uint32_t expected = static_cast<uint32_t>(data[0] << 8 | data[1]) % 65001;
    std::vector<uint8_t> bytes(data + 2, data + size);
    std::vector<uint8_t> block(expected + 1);
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary);
    zosStreamByteSwapper processor(e, in, (data[0] & 0x80) != 0);
    for (int k = 0; k < 8; ++k) {
        zosCompressedBlock reader(expected, block.data());
        if (reader.Read(processor).IsError())
            break;
        if (reader.GetSize() > expected)
            __builtin_trap();
    }
    return 0;
}
