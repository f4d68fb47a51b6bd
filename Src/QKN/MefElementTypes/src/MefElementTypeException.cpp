// The destructors of the element-type exceptions.

#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"

namespace qkn {
namespace schema {

// Defines the destructors out of line, so each exception class has one non-inline virtual
// function; common ABIs then emit its vtable and type information once, in this object file, not
// in every user of the header.
MefElementTypeException::~MefElementTypeException() = default;
UnableToParseElementTypesException::~UnableToParseElementTypesException() = default;
ElementNotFoundElementTypesException::~ElementNotFoundElementTypesException() = default;
EmptyMefElementTypesException::~EmptyMefElementTypesException() = default;
NoRegisteredElementTypesProviderException::~NoRegisteredElementTypesProviderException() = default;
UnableToLoadElementTypesAttributeException::~UnableToLoadElementTypesAttributeException() = default;

} // namespace schema
} // namespace qkn
