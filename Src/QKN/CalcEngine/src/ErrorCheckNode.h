// qkn::ErrorCheckNode: a calculated node whose true boolean result raises
// field errors, one per true copy of a multi-copy result, on the field its
// error data names. qkn::ErrorData is what the node's "ErrorData" element
// says: the named texts of the error, its conditions and the field.
#pragma once

#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/Explanation/ErrorCheckEntries.h"
#include "Src/QKN/CalcEngine/src/FieldError.h"
#include "Src/QKN/CalcEngine/src/ValueCondition.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

class MultiCopyValue;

class ErrorData {
public:
    using Entries = std::map<std::string, std::unique_ptr<ErrorCheckNodeMetaDataEntry>>;

    // One entry: "Message", the node's explanation.
    ErrorData();

    // Reads the first "ErrorData" child of the node element; none leaves the defaults.
    void ReadXML(const pugi::xml_node& nodeElement);
    // A later entry of a name replaces the earlier one.
    void SetEntry(const std::string& name, std::unique_ptr<ErrorCheckNodeMetaDataEntry> entry);

    const Entries& GetEntries() const noexcept { return mEntries; }
    const ErrorCondition& GetErrorCondition() const noexcept { return mCondition; }
    const std::string& GetFieldToReportErrorOn() const noexcept { return mFieldToReportErrorOn; }

private:
    Entries mEntries;
    ErrorCondition mCondition;
    std::string mFieldToReportErrorOn;
};

class ErrorCheckNode : public CalculatedNode {
public:
    ErrorCheckNode(std::string id, std::shared_ptr<const CalcEngineSettings> settings);
    ~ErrorCheckNode() override;

    // The calculated node's load, then the error data, its extra inputs and the error condition.
    void ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element) override;
    // Registers the field to report on when the output types hold it.
    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    // Links the inputs, then binds every value-id entry to its input node.
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    // The value, then the field errors stored under the node's id when it holds a true.
    void Calculate(ValuePtr& result, DataModel& model) override;
    int32_t GetNodeKind() const override { return ERROR_CHECK_NODE; }

    std::string GetFieldToReportErrorOn() const { return mErrorData.GetFieldToReportErrorOn(); }
    const ErrorData& GetErrorData() const noexcept { return mErrorData; }
    // The node's value in the model holds a true boolean.
    bool HasErrorValue(DataModel& model) const;
    // One error per true boolean of the stored value, copies depth first in key order.
    FieldErrorList BuildFieldErrors(DataModel& model);

    // A true boolean, or a multi-copy holding one at some depth; the blank mark is not consulted.
    static bool ContainsTrue(const ValuePtr& value);
    // Each "{UUIDn}" with 1 <= n <= the path length becomes the n-th key.
    static std::string SubstituteKeys(const std::string& text, const std::vector<std::string>& keyPath);
    // The keys the text's "{UUIDn}" references name, in order of appearance.
    static std::vector<std::string> GetReferencedKeys(const std::string& text, const std::vector<std::string>& keyPath);
    // The copy of the value that the input id's key references select, as text.
    static std::string GetCopyText(const ValuePtr& value, const std::string& inputNodeId,
                                   const std::vector<std::string>& keyPath);

private:
    // One error for a true boolean value; one per true copy, at any depth, for a multi-copy value.
    void BuildSingleFieldError(FieldErrorList& list, DataModel& model);
    void BuildMultiCopyFieldErrors(FieldErrorList& list, DataModel& model, const Value& value);
    void BuildCopyFieldErrors(const MultiCopyValue& copies, std::vector<std::string>& keyPath, FieldErrorList& list,
                              DataModel& model);
    FieldErrorPtr MakeFieldError(const std::map<std::string, std::string>& texts) const;

    ErrorData mErrorData;
};

} // namespace qkn
