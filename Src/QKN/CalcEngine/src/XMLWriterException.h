// The failures of the working memory's result stores and of the XML writers.
#pragma once

#include <stdexcept>
#include <string>

namespace CalcUtilities {

class XMLWriterException : public std::runtime_error {
public:
    explicit XMLWriterException(const std::string& message) : std::runtime_error(message) {}
};

// A second result for one node.
class DuplicateNodeException : public XMLWriterException {
public:
    using XMLWriterException::XMLWriterException;
};

// "Invalid XML node": the parent of an element to create is not there.
class NodeNotFoundException : public XMLWriterException {
public:
    using XMLWriterException::XMLWriterException;
};

// "Invalid xpath [" + path + "]".
class InvalidXpathException : public XMLWriterException {
public:
    using XMLWriterException::XMLWriterException;
};

} // namespace CalcUtilities
