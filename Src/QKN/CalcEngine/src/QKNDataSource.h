// qkn::QKNDataSource: what a calculation's working memory asks for inputs
// and hands its results to; over MeF input XML (XMLQKNDataSource) or over
// the form data (VKRQKNDataSource).
#pragma once

#include "Src/QKN/CalcEngine/src/FieldError.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qkn {

class CalcTracer;
class Node;
class PostProcessing;

// Input data a data source cannot read.
class InputParserException : public std::runtime_error {
public:
    explicit InputParserException(const std::string& message) : std::runtime_error(message) {}
};
class InvalidInputNodeXMLException : public InputParserException {
public:
    using InputParserException::InputParserException;
};

// What the calc-engine set-up gives a run for filing: per node id the nodes
// calculated after it, and per repeating element path the node whose value
// orders its copies.
struct ExtraDataForFiling {
    std::map<std::string, std::vector<Node*>> followUps;
    std::map<std::string, std::string> copyOrder;
};

class QKNDataSource {
public:
    virtual ~QKNDataSource();
    virtual void ClearValues() = 0;
    virtual void SetValueToRestore(const std::string& nodeId, ValuePtr value) = 0;
    virtual void SetErrors(const std::string& nodeId, const FieldErrorList& errors) = 0;
    virtual void SetCalculatedValue(const std::string& nodeId, ValuePtr value) = 0;
    virtual bool IsInput(const std::string& nodeId) = 0;
    virtual bool IsOverridable(const std::string& nodeId) = 0;
    virtual ExtraDataForFiling GetExtraDataForFiling() = 0;
    virtual ValuePtr GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing) = 0;
    // The ancestors are the node's repeating ancestors' ids, outermost first.
    virtual ValuePtr GetMultiCopyValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                                       const std::vector<std::string>& ancestors) = 0;
    virtual ValuePtr GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType,
                                                PostProcessing& postProcessing, CalcTracer* tracer) = 0;
    virtual ValuePtr GetMultiCopyStructValue(const std::string& nodeId, const std::map<std::string, int32_t>& memberTypes,
                                             PostProcessing& postProcessing) = 0;
};

} // namespace qkn
