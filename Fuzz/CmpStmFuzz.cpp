// Feeds the bytes to the compressed stream reader as the content of a memory
// stream: reads it whole through zosCompressionStream in blocks, then once
// more through zosDecompressStream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/P/OSFS/osCompressionStream.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    static std::vector<uint8_t> chunk(70000);
    {
        zpError e(0);
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary);
        zosCompressionStream unpacking(e, in);
        for (int k = 0; k < 64 && unpacking.GetStatus().IsOK(); ++k) {
            zosRawBlock block{static_cast<uint32_t>(1 + (k * 7919) % chunk.size()), chunk.data()};
            unpacking >> block;
            if (block.length > chunk.size())
                __builtin_trap();
        }
    }
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary);
    zosOMStream out(e, 4096, 1 << 20, zosStream::kBinary);
    zosDecompressStream(in, out);
    return 0;
}
