// qkn::Node: one node of a calc graph, as the working memory sees it: an id
// and a calculation that stores its own result.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <string>

namespace qkn {

class DataModel;

// The kinds of node.
enum NodeKind : int32_t {
    CALCULATED_NODE = 0,
    CONSTANT_NODE = 1,
    INPUT_NODE = 2,
    MANIPULATED_NODE = 3,
    ERROR_CHECK_NODE = 4,
    UNDEFINED_NODE = 5,
};

class Node {
public:
    virtual ~Node();
    virtual std::string GetID() const = 0;
    virtual int32_t GetNodeKind() const { return UNDEFINED_NODE; }
    // Computes the value and stores it in the working memory.
    virtual void Calculate(ValuePtr& value, DataModel& model) = 0;
};

} // namespace qkn
