// Feeds the bytes to the help content parser as an expanded text: whatever
// it holds, parsing ends with units or a coded error and never reads past it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/Help/hhAtConU.h"
#include "Src/Low/AT/Help/hhAtCont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    std::vector<uint8_t> element(8 + size);
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b)
            element[4 * i + b] = static_cast<uint8_t>(size >> (8 * b));
    std::copy(data, data + size, element.begin() + 8);
    zhhAttContent content;
    content.SetData(element.data(), static_cast<uint32_t>(element.size()));
    zpError error(0);
    content.Expand(error, nullptr);
    content.Parse(error);
    if (error.IsError() && content.HasUnits())
        __builtin_trap();
    std::vector<zhhExternalKey> keys;
    std::vector<uint16_t> ids;
    content.CollectExternalRefs(error, keys);
    content.CollectExternalAddresses(error, ids);
    return 0;
}
