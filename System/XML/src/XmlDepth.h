// How deep XML may nest, for every XML reader of the system.
//
// Deep nesting is the one shape of a small document that costs its readers
// more than its size: recursive walks overflow the stack, indented writers
// write the depth's square in spaces, and searches that climb to the root go
// quadratic. No document of ours nests past a few dozen levels. Every reader
// (libxml2, Xerces-C, pugixml) refuses a document whose elements nest deeper
// than kXmlDepthLimit, with its own XML error and kXmlTooDeepText; libxml2
// and Xerces stop as the limit is passed, pugixml documents are checked once
// loaded, in a walk without recursion.
#pragma once

#include <cstddef>

#include <pugixml.hpp>

inline constexpr std::size_t kXmlDepthLimit = 256;
inline constexpr char kXmlTooDeepText[] = "XML document refused: its elements nest deeper than 256 levels";

// Whether an element below top lies more than kXmlDepthLimit elements deep
// (top's own children are at depth topDepth + 1: top itself lies topDepth deep).
inline bool XmlNestsTooDeep(const pugi::xml_node& top, std::size_t topDepth = 0)
{
    pugi::xml_node node = top.first_child();
    std::size_t depth = topDepth + 1;
    while (node) {
        if (depth > kXmlDepthLimit && node.type() == pugi::node_element)
            return true;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (--depth == topDepth || !node || node == top)
                return false;
        }
        node = node.next_sibling();
    }
    return false;
}
