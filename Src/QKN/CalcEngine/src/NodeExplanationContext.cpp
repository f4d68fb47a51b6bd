// The destructor of NodeExplanationContext.

#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"

namespace qkn {

NodeExplanationContext::~NodeExplanationContext() = default;

} // namespace qkn
