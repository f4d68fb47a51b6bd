// Feeds the bytes to the help code tree and its decoder: two bytes give the
// size of the tree block, one byte the expanded length in steps of 16, the
// rest is the tree block and then the stored text. The glossary holds three
// phrases. Every expanded length is written exactly or refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Help/hhCmprss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    size_t treeSize = static_cast<size_t>(data[0] | (data[1] << 8));
    const uint32_t expanded = static_cast<uint32_t>(data[2]) * 16u;
    const std::vector<uint8_t> rest(data + 3, data + size);
    if (treeSize > rest.size())
        treeSize = rest.size();
    const std::vector<uint8_t> tree(rest.begin(), rest.begin() + static_cast<long>(treeSize));
    const std::vector<uint8_t> stored(rest.begin() + static_cast<long>(treeSize), rest.end());
    auto glossary = std::make_unique<zhhGlossary>(64, 64, 4, 4);
    zpError error(0);
    glossary->Add(error, "the ", 4);
    glossary->Add(error, "", 0);
    glossary->Add(error, "form W-2", 8);
    zhhAttCompression code(error, tree.data(), static_cast<uint32_t>(tree.size()), std::move(glossary));
    if (error.IsError())
        return 0;
    std::vector<uint8_t> out(expanded + 1, 0xEE);
    code.Decode(error, out.data(), expanded, stored.data(), static_cast<uint32_t>(stored.size()));
    if (out[expanded] != 0xEE)
        __builtin_trap();
    return 0;
}
