// The node-explanation contexts a calculation library rebuilds from the
// boundary records: qkn::NodeExplanationContextDllImpl records scenario, gist
// name and pertinent data and answers what explanation templates read back,
// but refuses what needs the explanation tree (sub-explanations, identity,
// value); qkn::NoExplanationDLLContext drops every report and refuses every
// query. GetContextType tells them apart and heads their boundary record.
#pragma once

#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

class CalcInputData;
class NumericValue;
class Rounder;

class NodeExplanationDLLContext : public NodeExplanationContext {
public:
    enum ContextType : int32_t { EXPLANATION_CONTEXT = 1, NO_EXPLANATION_CONTEXT = 2 };

    using NodeExplanationContext::AddPertinentData;
    void AddPertinentData(const std::string& name, ValuePtr value) override = 0;
    void AddPertinentData(const std::string& name, const Value& value) override = 0;
    void AddPertinentData(const std::string& name, const NumericValue& number, const Rounder& rounder) override = 0;
    void AddPertinentDataFromInputs(const std::string& name, const std::vector<std::string>& inputIds) override = 0;
    void AddPertinentDataList(const std::string& name, const std::vector<std::string>& texts) override = 0;
    virtual bool IsExplanationEnabled() const = 0;
    bool IsExplaining() const override { return IsExplanationEnabled(); }

    // The read-back side.
    virtual int32_t GetContextType() const = 0;
    virtual std::string GetNodeID() const = 0;
    virtual ValuePtr GetNodeValue() const = 0;
    virtual std::string GetGistName() const = 0;
    virtual std::string GetPertinentData(const std::string& name) const = 0;
    virtual std::map<std::string, std::string> GetAllPertinentData() const = 0;
    virtual bool FindPertinentData(const std::string& name, std::string& text) const = 0;
    virtual bool GetExplanationSkipTo(std::string& nodeId) const = 0;
    virtual void SetID(const std::string& nodeId) = 0;
    virtual void RemoveSubExplanations() = 0;
    virtual bool CanUseDefaultTemplate() const = 0;
    virtual std::vector<std::shared_ptr<NodeExplanationDLLContext>> GetSubExplanations() const = 0;
    virtual InputNodeDataPtr GetInputByID(const std::string& inputId) const = 0;
};

using NodeExplanationDLLContextPtr = std::shared_ptr<NodeExplanationDLLContext>;

class NodeExplanationContextDllImpl : public NodeExplanationDLLContext {
public:
    NodeExplanationContextDllImpl() = default;
    // Empty but for the inputs, a copy of the set's.
    explicit NodeExplanationContextDllImpl(const CalcInputData& inputs);

    // Every report reaches the pertinent data through the text form, and the
    // first text stored under a name stays.
    void AddPertinentData(const std::string& name, const std::string& text) override;
    void AddPertinentData(const std::string& name, ValuePtr value) override;
    void AddPertinentData(const std::string& name, const Value& value) override;
    // Stores the text of a rounded copy of the number.
    void AddPertinentData(const std::string& name, const NumericValue& number, const Rounder& rounder) override;
    // The ids of the inputs found, joined by ", "; an unknown id stores nothing.
    void AddPertinentDataFromInputs(const std::string& name, const std::vector<std::string>& inputIds) override;
    void AddPertinentDataList(const std::string& name, const std::vector<std::string>& texts) override;
    void AddNamedValue(const std::string& name, ValuePtr value) override { AddPertinentData(name, std::move(value)); }
    // An empty id removes the entry; otherwise the first id stays.
    void SetExplanationSkipTo(const std::string& nodeId) override;
    void SetScenario(const std::string& scenario) override { mScenario = scenario; }
    void SetGistName(const std::string& name) override { mGistName = name; }
    void SetInputs(const std::vector<InputNodeDataPtr>& inputs) override { mInputs = inputs; }
    bool IsExplanationEnabled() const override { return true; }

    int32_t GetContextType() const override { return EXPLANATION_CONTEXT; }
    std::string GetNodeID() const override { return mNodeId; }
    ValuePtr GetNodeValue() const override { return mValue; }
    std::string GetGistName() const override { return mGistName; }
    std::string GetScenario() const override { return mScenario; }
    // InvalidStateException for a name without entry.
    std::string GetPertinentData(const std::string& name) const override;
    std::map<std::string, std::string> GetAllPertinentData() const override { return mPertinentData; }
    bool FindPertinentData(const std::string& name, std::string& text) const override;
    bool GetExplanationSkipTo(std::string& nodeId) const override;
    // A copy selector in the id narrows a multi-copy input to that copy;
    // UnknownInputException when no input matches.
    InputNodeDataPtr GetInputByID(const std::string& inputId) const override;

    // Refused with CalcException: these need the explanation tree.
    void SetMultiCopyLevels(const MultiCopyKeys& keys) override;
    NodeExplanationContext& AddSubExplanation(const std::string& copyId, const std::string& gistName,
                                              const std::vector<InputNodeDataPtr>& inputs) override;
    NodeExplanationContext& GetSubExplanation(const std::string& copyId) override;
    void CompletedCalculation(ValuePtr value, const IGistProxy& gist) override;
    std::string GetExplanationNodeIDForInputNodeID(const std::string& inputId) const override;
    void SetValue(ValuePtr value) override;
    void SetID(const std::string& nodeId) override;
    void RemoveSubExplanations() override;
    bool CanUseDefaultTemplate() const override;
    std::vector<NodeExplanationDLLContextPtr> GetSubExplanations() const override;

private:
    std::string mNodeId;
    std::string mGistName;
    std::string mScenario;
    ValuePtr mValue;
    std::vector<InputNodeDataPtr> mInputs;
    std::map<std::string, std::string> mPertinentData;
};

// Reports succeed and are dropped; every query throws std::runtime_error
// with one message.
class NoExplanationDLLContext : public NodeExplanationDLLContext {
public:
    void AddPertinentData(const std::string&, const std::string&) override {}
    void AddPertinentData(const std::string&, ValuePtr) override {}
    void AddPertinentData(const std::string&, const Value&) override {}
    void AddPertinentData(const std::string&, const NumericValue&, const Rounder&) override {}
    void AddPertinentDataFromInputs(const std::string&, const std::vector<std::string>&) override {}
    void AddPertinentDataList(const std::string&, const std::vector<std::string>&) override {}
    void AddNamedValue(const std::string&, ValuePtr) override {}
    void SetExplanationSkipTo(const std::string&) override {}
    void SetScenario(const std::string&) override {}
    void SetMultiCopyLevels(const MultiCopyKeys&) override {}
    void SetGistName(const std::string&) override {}
    void SetInputs(const std::vector<InputNodeDataPtr>&) override {}
    void SetValue(ValuePtr) override {}
    void CompletedCalculation(ValuePtr, const IGistProxy&) override {}
    void SetID(const std::string&) override {}
    void RemoveSubExplanations() override {}
    bool IsExplanationEnabled() const override { return false; }
    int32_t GetContextType() const override { return NO_EXPLANATION_CONTEXT; }

    NodeExplanationContext& AddSubExplanation(const std::string&, const std::string&,
                                              const std::vector<InputNodeDataPtr>&) override;
    NodeExplanationContext& GetSubExplanation(const std::string&) override;
    std::string GetExplanationNodeIDForInputNodeID(const std::string&) const override;
    std::string GetNodeID() const override;
    ValuePtr GetNodeValue() const override;
    std::string GetGistName() const override;
    std::string GetScenario() const override;
    std::string GetPertinentData(const std::string&) const override;
    std::map<std::string, std::string> GetAllPertinentData() const override;
    bool FindPertinentData(const std::string&, std::string&) const override;
    bool GetExplanationSkipTo(std::string&) const override;
    bool CanUseDefaultTemplate() const override;
    std::vector<NodeExplanationDLLContextPtr> GetSubExplanations() const override;
    InputNodeDataPtr GetInputByID(const std::string&) const override;
};

} // namespace qkn
