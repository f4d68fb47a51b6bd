// Feeds the bytes to the field note's reader; a loaded note never exceeds the limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/SS/Note/nFldNote.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    znFieldNote note;
    uint16_t keep = 0;
    (void)note.Load(in, keep);
    if (note.GetText().GetLength() > znFieldNote::kMaxTextLength)
        __builtin_trap();
    return 0;
}
