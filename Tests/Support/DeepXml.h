// Test support: XML documents whose elements nest a given number of levels.
#pragma once

#include <string>

namespace fvtest {

// <root><e><e>...text...</e></e></root>, with depth levels in all (root counted).
inline std::string NestedXml(size_t depth, const std::string& root = "r", const std::string& element = "e",
                             const std::string& text = "x")
{
    std::string xml;
    xml.reserve(depth * (2 * element.size() + 5) + root.size() * 2 + text.size() + 8);
    xml += "<" + root + ">";
    for (size_t i = 1; i < depth; ++i)
        xml += "<" + element + ">";
    xml += text;
    for (size_t i = 1; i < depth; ++i)
        xml += "</" + element + ">";
    xml += "</" + root + ">";
    return xml;
}

}  // namespace fvtest
