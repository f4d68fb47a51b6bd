// The explanation side's exceptions: each carries only its message.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"

namespace qkn {

// Bad explanation configuration, raised while a document is loaded.
class ExplanationInvalidConfigurationException : public CalcException {
public:
    using CalcException::CalcException;
};

// A question that cannot be answered yet (lookup tables not loaded).
class ExplanationNotPossibleException : public CalcException {
public:
    using CalcException::CalcException;
};

// A failure while explanation text is generated or written.
class ErrorGeneratingExplanationTextException : public CalcException {
public:
    using CalcException::CalcException;
};

// An element name that is not allowed where it stands in a template.
class UnknownExplanationTemplate : public CalcException {
public:
    using CalcException::CalcException;
};

// A node without friendly wording where a template needs one.
class CannotGetFriendlyText : public CalcException {
public:
    using CalcException::CalcException;
};

// A node whose own wording an explanation needs and cannot get.
class CannotExplainNodeException : public CalcException {
public:
    using CalcException::CalcException;
};

// A friendly-name value asked for in a form that does not exist.
class UnknownNodeValueFragmentType : public CalcException {
public:
    using CalcException::CalcException;
};

// A template element whose attribute holds a value it does not know.
class InvalidExplanationTemplate : public CalcException {
public:
    using CalcException::CalcException;
};

} // namespace qkn
