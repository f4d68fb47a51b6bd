// Feeds the bytes to the outline state list's reader, then replays every state
// it loaded (the memory-file blocks) into a small outline of signed items.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/SS/Outline/ouOutlSL.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zouOutlineStateList list;
    uint16_t keep = 0;
    if (list.Load(in, keep).IsError() || keep == 0)
        return 0;
    for (uint16_t i = 0; i < list.GetStateCount(); ++i) {
        zouOutlineState* state = list.GetStateAt(i);
        if (!state->HasData() && state->GetFile().GetLength() != 0)
            __builtin_trap();
        zpError err(0);
        zouOutline outline(err, nullptr);
        const uint8_t a[] = {'a'}, b[] = {'b'};
        auto* top = new zouOutlineItem(err, 1, a);
        outline.InsertItem(err, top);
        top->InsertChild(err, new zouOutlineItem(err, 1, b), kouNoPosition);
        state->Attach(&outline);
        state->Restore(err);
        state->Detach();
        if (outline.GetCurrentItem() != nullptr && !outline.Contains(outline.GetCurrentItem()))
            __builtin_trap();
    }
    return 0;
}
