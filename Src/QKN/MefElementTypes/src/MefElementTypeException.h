// The element-type family of the engine's exceptions.
//
// Parsing an element-types text, looking an element up that must exist, and
// loading a form set's text through the registered provider each fail with
// their own class, so that callers can catch by kind. None adds a field.
#pragma once

#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {
namespace schema {

class MefElementTypeException : public QknException {
public:
    using QknException::QknException;
    ~MefElementTypeException() override;
};

class UnableToParseElementTypesException : public MefElementTypeException {
public:
    using MefElementTypeException::MefElementTypeException;
    ~UnableToParseElementTypesException() override;
};

class ElementNotFoundElementTypesException : public MefElementTypeException {
public:
    using MefElementTypeException::MefElementTypeException;
    ~ElementNotFoundElementTypesException() override;
};

class EmptyMefElementTypesException : public MefElementTypeException {
public:
    using MefElementTypeException::MefElementTypeException;
    ~EmptyMefElementTypesException() override;
};

class NoRegisteredElementTypesProviderException : public MefElementTypeException {
public:
    using MefElementTypeException::MefElementTypeException;
    ~NoRegisteredElementTypesProviderException() override;
};

class UnableToLoadElementTypesAttributeException : public MefElementTypeException {
public:
    using MefElementTypeException::MefElementTypeException;
    ~UnableToLoadElementTypesAttributeException() override;
};

} // namespace schema
} // namespace qkn
