// Feeds the bytes to the e-file conversion list's reader; every name it kept
// fits the stored limit, and what it kept stores and loads back the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zefEntityConversionList list;
    uint16_t keep = 0;
    if (list.Load(in, keep).IsError() || keep == 0)
        return 0;
    for (const std::string& name : list.GetList())
        if (name.empty() || name.size() > kefMaxConversionName)
            __builtin_trap();
    zpError error(0);
    zosOMStream out(error, 256, zosStream::kBinary | zosStream::kOutput);
    if (list.Store(out).IsError())
        __builtin_trap();
    out.Flush();
    zosIMStream* again = out.CreateInputStream();
    if (again == nullptr)
        __builtin_trap();
    zefEntityConversionList reloaded;
    uint16_t kept = 0;
    if (reloaded.Load(*again, kept).IsError() || kept == 0 || reloaded.GetList() != list.GetList())
        __builtin_trap();
    delete again;
    return 0;
}
