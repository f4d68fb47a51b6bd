// RequestContext's UUID generator setting.

#include "Src/QKN/CalcEngine/src/RequestContext.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"

namespace qkn {

void RequestContext::SetNewUuid(const std::string& name)
{
    // Checked before appending, so a refusal leaves the properties unchanged. A name already
    // present gets a second pair.
    if (!mGenerator)
        throw InvalidStateException("A request context without a UUID generator cannot make " + name);
    mProperties.emplace_back(name, mGenerator->NewUUID());
}

} // namespace qkn
