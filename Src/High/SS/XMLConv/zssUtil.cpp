#include "Src/High/SS/XMLConv/zssUtil.h"

#include <algorithm>
#include <cstring>

bool zssBufferHeadContainsAny(const std::vector<std::string>& texts, const std::vector<uint8_t>& data)
{
    const size_t n = std::min<size_t>(data.size(), 1000);
    const auto* head = reinterpret_cast<const char*>(data.data());
    const std::string text(head, n != 0 ? strnlen(head, n) : 0);
    for (const std::string& marker : texts)
        if (text.find(marker) != std::string::npos)
            return true;
    return false;
}
