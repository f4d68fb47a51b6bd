// Feeds the bytes as an entity's open stream and reads its form-set directory
// without loading; the stream's position must come back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zpError listError(0);
    static zccEntityList list(listError, nullptr, nullptr);
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    zccEntity entity(e, &list, nullptr);
    entity.AttachStream(e, &in);
    zccFormSetInfoList directory;
    entity.ReadFormSetInfoList(e, directory);
    for (uint16_t i = 0; i < directory.GetCount(); ++i) {
        if (directory.GetAt(i) == nullptr || directory.GetAt(i)->GetId() != static_cast<int16_t>(i))
            __builtin_trap();
    }
    entity.DetachStream();
    return 0;
}
