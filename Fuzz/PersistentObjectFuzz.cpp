// Feeds the bytes to the readers of persistent objects kept with an entity:
// the first byte picks the PII log, a UUID object, a copy path or a block head.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    static const char* const kNames[] = {"PiiLoggerImpl", "zccPersistentFormUUID"};
    const uint8_t pick = data[0] % 4;
    if (pick < 2) {
        zpError e(0);
        std::unique_ptr<zccPersistentBase> object(
            CreatePersistentObject(e, kNames[pick], nullptr, nullptr, nullptr, 0, 0, 0, 0));
        if (object == nullptr)
            __builtin_trap();
        uint16_t keep = 0;
        if (object->Load(in, keep).IsOK() && keep != 0) {
            zpError w(0);
            zosOMStream out(w, 256, zosStream::kBinary | zosStream::kOutput);
            object->Store(out);
        }
    } else if (pick == 2) {
        zpError e(0);
        zccCopyPath path;
        path.Read(e, in);
        if (path.GetCount() > zccCopyPath::kMaxDepth)
            __builtin_trap();
    } else {
        zpError e(0);
        std::string name;
        ReadPersistentBlockHead(e, in, 204, 99, kccErrBadEntityBlock, name);
        if (e.IsOK() && name.size() > 99)
            __builtin_trap();
    }
    return 0;
}
