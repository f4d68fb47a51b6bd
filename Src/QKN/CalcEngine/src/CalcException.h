// The tax-knowledge engine's exceptions.
//
// Every failure of the engine's values, rounders and configuration is a
// qkn::CalcException (a std::runtime_error) carrying one message text; the
// subclasses add nothing but their type, so callers can catch by kind.
// Arithmetic never throws: it yields the fixed-point overflow markers.
#pragma once

#include <stdexcept>
#include <string>

namespace qkn {

class CalcException : public std::runtime_error {
public:
    explicit CalcException(const std::string& message) : std::runtime_error(message) {}
    explicit CalcException(const char* message) : std::runtime_error(message) {}
};

// A type code that no value kind has.
class UnknownTypeException : public CalcException {
public:
    using CalcException::CalcException;
};

// A value asked to be another kind than it is ("Trying to convert a non ...").
class WrongValueTypeException : public CalcException {
public:
    using CalcException::CalcException;
};

// A text that is not a number or not a truth value.
class ConversionException : public CalcException {
public:
    using CalcException::CalcException;
};

// An object used in a state that does not allow the operation.
class InvalidStateException : public CalcException {
public:
    using CalcException::CalcException;
};

// Calculation XML that is not as expected (rounder names, precisions).
class InvalidCalcNodeXMLException : public CalcException {
public:
    using CalcException::CalcException;
};

// A copy key that a multi-copy value does not hold.
class MultiCopyValueNotFoundException : public CalcException {
public:
    using CalcException::CalcException;
};

// A node id that the output element types do not describe.
class ElementTypesNodeIDNotFoundException : public CalcException {
public:
    using CalcException::CalcException;
};

// An element type whose schema type names no value kind.
class ElementTypesUnknownTypeException : public CalcException {
public:
    using CalcException::CalcException;
};

// A search of the element types for no path at all.
class ElementTypesNotFoundException : public CalcException {
public:
    using CalcException::CalcException;
};

// A calculated node that two element-types documents define.
class CalculatedNodeDefinedMultipleTimesException : public CalcException {
public:
    using CalcException::CalcException;
};

// A calculated node, or an extra value for filing, no element-types document defines.
class CalculatedNodeNotDefinedException : public CalcException {
public:
    using CalcException::CalcException;
};

// Related multi-copy columns that do not fit together.
class MultiCopyStructException : public CalcException {
public:
    using CalcException::CalcException;
};

// An XPath text that is malformed or cannot address a copy.
class InvalidXPathException : public CalcException {
public:
    using CalcException::CalcException;
};

} // namespace qkn
