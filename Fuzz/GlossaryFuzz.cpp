// Feeds the bytes to the help phrase glossary's loader: the first byte picks
// the swap flag, the next two the size of the header block, the rest is the
// header block and then the text block. Every phrase it hands out is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/HyperHlp/hhGloss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool swap = (data[0] & 1) != 0;
    size_t headerSize = static_cast<size_t>(data[1] | (data[2] << 8));
    const std::vector<uint8_t> rest(data + 3, data + size);
    if (headerSize > rest.size())
        headerSize = rest.size();
    const std::vector<uint8_t> header(rest.begin(), rest.begin() + static_cast<long>(headerSize));
    const std::vector<uint8_t> text(rest.begin() + static_cast<long>(headerSize), rest.end());
    zhhGlossary glossary(0, 0, 0, 0);
    zpError error(0);
    glossary.LoadFromBuffers(error, header.data(), static_cast<uint32_t>(header.size()), text.data(),
                             static_cast<uint32_t>(text.size()), swap);
    unsigned sum = 0;
    for (uint16_t i = 0; i < glossary.GetPhraseCount(); ++i) {
        uint16_t length = 0;
        const char* phrase = glossary.GetPhrase(i, length);
        if (phrase == nullptr)
            __builtin_trap();
        for (uint16_t k = 0; k < length; ++k)
            sum += static_cast<unsigned char>(phrase[k]);
    }
    if (error.IsError() && glossary.GetPhraseCount() != 0)
        __builtin_trap();
    zpError added(0);
    glossary.Add(added, "phrase", 6);
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
