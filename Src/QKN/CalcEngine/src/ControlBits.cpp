// The control-bit paths of a node and the covered marker.

#include "Src/QKN/CalcEngine/src/ControlBits.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <pugixml.hpp>

namespace qkn {

// Turns a node id and a control-bit code into the path of a metadata element, then reads that
// element from the XML as a flag. GetControlBit gets its path from ControlBitPath, whose
// exceptions for a slashless id or unsupported code pass through to the caller. The covered-marker
// functions work on the id text alone and touch no XML.
std::string ControlBitPath(const std::string& nodeId, int32_t code)
{
    const size_t slash = nodeId.rfind('/');
    if (slash == std::string::npos)
        throw InvalidStateException("The following node id is invalid: " + nodeId);
    const char* container = "/QKNMetaData";
    const char* suffix = nullptr;
    switch (code) {
    case CONTROL_BIT_OVERRIDDEN:
        suffix = "/Attributes/Overridden";
        break;
    case CONTROL_BIT_COVERED:
        container = "/FieldAttributes";
        suffix = "/Covered";
        break;
    case CONTROL_BIT_ERROR:
        suffix = "/Attributes/Error";
        break;
    case CONTROL_BIT_ESTIMATED:
        suffix = "/Attributes/Estimated";
        break;
    case CONTROL_BIT_LOGICAL_KEY:
        suffix = "/MultiCopyInfo/LogicalKey";
        break;
    case CONTROL_BIT_DEFAULT_ASSIGNED:
        suffix = "/Attributes/DefaultAssigned";
        break;
    case CONTROL_BIT_DROP_ASSIGNED:
        suffix = "/Attributes/DropAssigned";
        break;
    default:
        throw InvalidStateException("The control bit type is not supported: " + std::to_string(code));
    }
    std::string path = nodeId;
    // The container goes in before the last step: "/A/B" with the overridden code gives
    // "/A/QKNMetaData/B/Attributes/Overridden".
    path.insert(slash, container);
    return path + suffix;
}

bool GetControlBit(const std::string& nodeId, int32_t code, const pugi::xml_node& context)
{
    // Without this check an empty id would throw in ControlBitPath, having no slash.
    if (nodeId.empty())
        return false;
    const std::string path = ControlBitPath(nodeId, code);
    pugi::xml_node bit;
    try {
        bit = context.select_node(path.c_str()).node();
    } catch (const pugi::xpath_exception&) {
        throw InvalidXPathException("The xpath is incorrectly formatted: " + path);
    }
    if (!bit)
        return false;
    pugi::xml_node text = bit.first_child();
    while (text && text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata)
        text = text.next_sibling();
    const std::string value = text ? text.value() : "";
    // A present but empty element counts as set; text such as "1" or "TRUE" does not.
    return value.empty() || value == "true";
}

bool HasCoveredMarker(const std::string& nodeId)
{
    return nodeId.find(COVERED_MARKER) != std::string::npos;
}

std::string StripCoveredMarker(const std::string& nodeId)
{
    // With no marker, find gives npos and the whole id comes back; otherwise everything from the
    // marker on is dropped.
    return nodeId.substr(0, nodeId.find(COVERED_MARKER));
}

} // namespace qkn
