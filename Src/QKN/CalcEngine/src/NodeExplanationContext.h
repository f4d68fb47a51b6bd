// qkn::NodeExplanationContext: where a calculated node reports how its value
// came about. qkn::NoExplanationContext ignores every report: it is what a
// calculation without explanations runs with, and it is its own sub-context.
#pragma once

#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace qkn {

class IGistProxy;
class NumericValue;
class Rounder;

class NodeExplanationContext : public GistExplanationReceiver {
public:
    using MultiCopyKeys = std::vector<std::pair<std::string, std::string>>;

    ~NodeExplanationContext() override;
    virtual bool IsExplaining() const = 0;
    virtual void AddNamedValue(const std::string& name, ValuePtr value) = 0;
    virtual void SetMultiCopyLevels(const MultiCopyKeys& keys) = 0;
    virtual void SetGistName(const std::string& name) = 0;
    virtual void SetInputs(const std::vector<InputNodeDataPtr>& inputs) = 0;
    virtual void SetValue(ValuePtr value) = 0;
    virtual void CompletedCalculation(ValuePtr value, const IGistProxy& gist) = 0;
    virtual NodeExplanationContext& GetSubExplanation(const std::string& copyId) = 0;
    // The context of one copy; it belongs to this context.
    virtual NodeExplanationContext& AddSubExplanation(const std::string& copyId, const std::string& gistName,
                                                      const std::vector<InputNodeDataPtr>& inputs) = 0;
    virtual std::string GetExplanationNodeIDForInputNodeID(const std::string& inputId) const = 0;
    virtual std::string GetScenario() const = 0;
    using GistExplanationReceiver::AddPertinentData;
    // The value forms record the value's text form; the numeric one rounds a copy first.
    virtual void AddPertinentData(const std::string& key, ValuePtr value);
    virtual void AddPertinentData(const std::string& key, const Value& value);
    virtual void AddPertinentData(const std::string& key, const NumericValue& number, const Rounder& rounder);
    // A pertinent item listing the given inputs, joined by ", "; a recording context looks each one up.
    virtual void AddPertinentDataFromInputs(const std::string& key, const std::vector<std::string>& inputIds)
    {
        AddPertinentDataList(key, inputIds);
    }
    // The texts joined by ", ".
    virtual void AddPertinentDataList(const std::string& key, const std::vector<std::string>& texts);
    bool IsExplanationEnabled() const { return IsExplaining(); }
    bool WantsExplanation() const override { return IsExplaining(); }
};

class NoExplanationContext final : public NodeExplanationContext {
public:
    bool IsExplaining() const override { return false; }
    void SetScenario(const std::string&) override {}
    void SetExplanationSkipTo(const std::string&) override {}
    void AddPertinentData(const std::string&, const std::string&) override {}
    // Dropped before any formatting or rounding: nothing here reads the value, which may be absent.
    void AddPertinentData(const std::string&, ValuePtr) override {}
    void AddPertinentData(const std::string&, const Value&) override {}
    void AddPertinentData(const std::string&, const NumericValue&, const Rounder&) override {}
    void AddPertinentDataFromInputs(const std::string&, const std::vector<std::string>&) override {}
    void AddPertinentDataList(const std::string&, const std::vector<std::string>&) override {}
    void AddNamedValue(const std::string&, ValuePtr) override {}
    void SetMultiCopyLevels(const MultiCopyKeys&) override {}
    void SetGistName(const std::string&) override {}
    void SetInputs(const std::vector<InputNodeDataPtr>&) override {}
    void SetValue(ValuePtr) override {}
    void CompletedCalculation(ValuePtr, const IGistProxy&) override {}
    NodeExplanationContext& GetSubExplanation(const std::string&) override { return *this; }
    NodeExplanationContext& AddSubExplanation(const std::string&, const std::string&,
                                              const std::vector<InputNodeDataPtr>&) override
    {
        return *this;
    }
    std::string GetExplanationNodeIDForInputNodeID(const std::string& inputId) const override { return inputId; }
    std::string GetScenario() const override { return {}; }
};

// Keeps the scenario and pertinent data and nothing else; enough to see what a calculation decided.
class ScenarioRecorder final : public NodeExplanationContext {
public:
    bool IsExplaining() const override { return false; }
    void SetScenario(const std::string& id) override { mScenario = id; }
    void SetExplanationSkipTo(const std::string& id) override { mSkipTo = id; }
    using NodeExplanationContext::AddPertinentData;
    void AddPertinentData(const std::string& key, const std::string& value) override
    {
        mPertinent.emplace_back(key, value);
    }
    void AddNamedValue(const std::string&, ValuePtr) override {}
    void SetMultiCopyLevels(const MultiCopyKeys&) override {}
    void SetGistName(const std::string&) override {}
    void SetInputs(const std::vector<InputNodeDataPtr>&) override {}
    void SetValue(ValuePtr) override {}
    void CompletedCalculation(ValuePtr, const IGistProxy&) override {}
    NodeExplanationContext& GetSubExplanation(const std::string&) override { return *this; }
    NodeExplanationContext& AddSubExplanation(const std::string&, const std::string&,
                                              const std::vector<InputNodeDataPtr>&) override
    {
        return *this;
    }
    std::string GetExplanationNodeIDForInputNodeID(const std::string& inputId) const override { return inputId; }
    std::string GetScenario() const override { return mScenario; }
    const std::string& GetSkipTo() const noexcept { return mSkipTo; }
    const std::vector<std::pair<std::string, std::string>>& GetPertinentData() const noexcept { return mPertinent; }

private:
    std::string mScenario;
    std::string mSkipTo;
    std::vector<std::pair<std::string, std::string>> mPertinent;
};

} // namespace qkn
