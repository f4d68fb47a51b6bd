// Feeds the bytes to the readers of persistent objects kept with an entity:
// the first byte picks the PII log, a UUID object, a copy path, a block head,
// one of the import's source tags and value marks, or a source binding (read
// as stored and as the bytes of a source tag).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    static const char* const kNames[] = {"PiiLoggerImpl",      "zccPersistentFormUUID",     nullptr, nullptr,
                                         "zgiFormSourceTag",   "zgiRecordSourceTag",
                                         "zgiArrayedFieldsSourceTag", "zgiTagRef"};
    const uint8_t pick = data[0] % 9;
    if (pick < 2 || (pick >= 4 && pick < 8)) {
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
    } else if (pick == 8) {
        zpError e(0);
        zosStreamByteSwapper reader(e, in, false);
        zimSourceBinding binding;
        uint16_t complete = 0;
        binding.Load(e, reader, complete);
        // An older store ends before its key count, which the binding's size counts.
        if (e.IsOK() && complete != 0 && binding.GetStoredSize() > bytes.size() + 2)
            __builtin_trap();
        if (bytes.size() <= 0xFFFF) {
            auto* copy = new uint8_t[bytes.size() + 1];
            if (!bytes.empty())
                std::memcpy(copy, bytes.data(), bytes.size());
            zgiSourceTag tag(static_cast<uint16_t>(bytes.size()), copy);
            zpError t(0);
            zimSourceBinding fromTag;
            fromTag.LoadFromSourceTag(t, tag);
            if (t.IsOK() && fromTag.GetStoredSize() != tag.GetLength())
                __builtin_trap();
        }
    } else {
        zpError e(0);
        std::string name;
        ReadPersistentBlockHead(e, in, 204, 99, kccErrBadEntityBlock, name);
        if (e.IsOK() && name.size() > 99)
            __builtin_trap();
    }
    return 0;
}
