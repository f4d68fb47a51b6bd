// The calc graph's own exceptions: one class per kind of fault, each only a
// message text.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"

namespace qkn {

#define QKN_GRAPH_EXCEPTION(Name)                                                                                      \
    class Name : public CalcException {                                                                                \
    public:                                                                                                            \
        using CalcException::CalcException;                                                                            \
    }

// A node-group document that does not parse or is not as expected.
QKN_GRAPH_EXCEPTION(InvalidXMLException);
// A node-group entry naming no node.
QKN_GRAPH_EXCEPTION(MissingNodeException);
QKN_GRAPH_EXCEPTION(UnknownNodeException);
QKN_GRAPH_EXCEPTION(CannotExplainNodeException);
QKN_GRAPH_EXCEPTION(InvalidNodeType);
// Two element-types documents typing one input differently.
QKN_GRAPH_EXCEPTION(MismatchTypeException);
// A multi-copy input outside every repeating element.
QKN_GRAPH_EXCEPTION(InvalidMultiCopyValueException);
QKN_GRAPH_EXCEPTION(ConstantDefinedMultipleTimesException);
QKN_GRAPH_EXCEPTION(ConstantNotDefinedException);

#undef QKN_GRAPH_EXCEPTION

} // namespace qkn
