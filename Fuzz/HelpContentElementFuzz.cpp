// Feeds the bytes to a help content element bound over them: it is expanded
// as plain text and through a small code tree. What it reports as its size
// lies inside the bytes whenever it says it fits them; plain text is the
// expanded length's bytes, never more than are stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/Help/hhCmprss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    zhhAttContent element;
    element.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (element.FitsBlock() && element.GetSize() > bytes.size())
        __builtin_trap();
    zpError plain(0);
    element.Expand(plain, nullptr);
    if (plain.IsOK() &&
        element.GetExpandedText().size() != std::min<size_t>(element.GetStoredLength(), element.GetExpandedLength()))
        __builtin_trap();
    // One inner node over 'A' (bit 1) and 'B' (bit 0).
    const uint8_t tree[] = {1, 0, 0, 0, 1, 0, 65, 0, 66, 0, 0, 0};
    zpError error(0);
    zhhAttCompression code(error, tree, sizeof tree, nullptr);
    // Keep the work per input small.
    if (element.GetExpandedLength() > (1u << 16))
        return 0;
    element.Expand(error, &code);
    if (error.IsOK() != element.IsExpanded())
        __builtin_trap();
    if (element.IsExpanded() && element.GetExpandedText().size() != element.GetExpandedLength())
        __builtin_trap();
    return 0;
}
