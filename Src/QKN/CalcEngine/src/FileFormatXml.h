// Tree helpers the calc-graph conversion steps share.
#pragma once

#include <pugixml.hpp>

namespace qkn {
namespace Versioning {
namespace FileFormat {

// The nodes an XPath selects, in document order.
inline pugi::xpath_node_set SelectInOrder(const pugi::xml_node& from, const char* xpath)
{
    pugi::xpath_node_set found = from.select_nodes(xpath);
    found.sort();
    return found;
}

// moved becomes the last child of parent, subtree and all; nothing when either is missing.
inline void MoveToEnd(pugi::xml_node moved, pugi::xml_node parent)
{
    if (moved && parent)
        parent.append_move(moved);
}

} // namespace FileFormat
} // namespace Versioning
} // namespace qkn
