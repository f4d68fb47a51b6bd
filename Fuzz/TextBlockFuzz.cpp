// Feeds the bytes to the help text block's loader: the first byte picks the
// stream's mode (even: text, odd: binary). A block that loads stores and loads
// again to the same record; a damaged one is refused and left empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

std::string Stored(const zhbTextBlock& block, uint32_t mode, bool& ok)
{
    zpError error(0);
    zosOMStream out(error, 4096, mode | zosStream::kOutput);
    block.Store(error, out);
    out.Flush();
    ok = error.IsOK();
    const zosExpandableBuffer* target = out.GetTarget();
    return std::string(reinterpret_cast<const char*>(target->GetData()), target->GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t mode = (data[0] & 1) != 0 ? zosStream::kBinary : zosStream::kText;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), mode | zosStream::kInput);
    zhbTextBlock block;
    zpError error(0);
    block.Load(error, in, nullptr);
    if (error.IsError()) {
        if (block.GetContentUnitCount() != 0)
            __builtin_trap();
        return 0;
    }
    zpString text;
    block.GetPlainText(error, text);
    bool ok = false;
    std::string first = Stored(block, mode, ok);
    if (!ok)
        return 0;
    zosIMStream again(first.data(), static_cast<uint32_t>(first.size()), mode | zosStream::kInput);
    zhbTextBlock reloaded;
    zpError second(0);
    reloaded.Load(second, again, nullptr);
    if (second.IsError() || Stored(reloaded, mode, ok) != first)
        __builtin_trap();
    return 0;
}
