// The control bits of a node (overridden, covered, error, estimated, logical
// key, default and drop assigned): metadata elements beside the node under
// "QKNMetaData" or "FieldAttributes", and the "[@covered]" marker by which a
// calculation asks for a node's covered bit instead of its value.
#pragma once

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

namespace qkn {

enum ControlBitCode : int32_t {
    CONTROL_BIT_OVERRIDDEN = 0,
    CONTROL_BIT_COVERED = 1,
    CONTROL_BIT_ERROR = 2,
    CONTROL_BIT_ESTIMATED = 4,
    CONTROL_BIT_LOGICAL_KEY = 5,
    CONTROL_BIT_DEFAULT_ASSIGNED = 6,
    CONTROL_BIT_DROP_ASSIGNED = 7,
};

inline const std::string COVERED_MARKER = "[@covered]";

// /A/B/C with the overridden bit: /A/B/QKNMetaData/C/Attributes/Overridden.
// InvalidStateException for an id without "/" or an unsupported code.
std::string ControlBitPath(const std::string& nodeId, int32_t code);
// On when the element is there and its text is empty or exactly "true";
// an empty id is off. The path is evaluated from the context node.
bool GetControlBit(const std::string& nodeId, int32_t code, const pugi::xml_node& context);
bool HasCoveredMarker(const std::string& nodeId);
std::string StripCoveredMarker(const std::string& nodeId);

} // namespace qkn
