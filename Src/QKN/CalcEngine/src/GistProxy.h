// qkn::GistProxy: what the calc graph sees of one gist used by one node. It
// loads the node's roles and configuration through the load context (the
// configuration kept in the record form the gist library takes, validated by
// the library for a base gist), makes empty values of its output and role
// types, answers scenario templates and runs the calculation through the
// gist library manager, carrying the inputs' estimated mark to the result.
#pragma once

#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <map>
#include <string>

struct GistConfigEntry;

namespace qkn {

namespace explanation {
class ExplanationTemplate;
}

class CalcContext;
class CalcInputData;
class GistDefinition;
class LoadFromContext;

class IGistProxy {
public:
    virtual ~IGistProxy();
    virtual void CreateOutputValue(ValuePtr& value) const = 0;
    virtual int32_t GetOutputType() const = 0;
    virtual void Load(LoadFromContext& context) = 0;
    virtual bool HasSubExplanations() const = 0;
    // The template of the scenario; never owned by the caller.
    virtual const explanation::ExplanationTemplate* GetExplanationTemplate(const std::string& scenarioId) const = 0;
    virtual const GistDefinition* GetGistDefinition() const = 0;
    virtual int32_t GetConfigurationCount() const = 0;
    virtual GistConfigEntry* GetConfigurationEntries() const = 0;
    virtual bool IsDelegating(const IGistProxy& proxy) const = 0;
    virtual std::string GetName() const = 0;
    virtual void CreateRoleValue(ValuePtr& value, const std::string& role) const = 0;
    virtual void Calculate(ValuePtr& result, const std::string& nodeId, const CalcInputData& inputs,
                           const GistNamedValueSink& sink, GistExplanationReceiver* explanation) = 0;
    virtual void SetOutputType(int32_t type) = 0;
    virtual void SetGistDefinition(const GistDefinition* definition) = 0;
};

class GistProxy : public IGistProxy {
public:
    explicit GistProxy(std::string gistName);
    GistProxy(const GistProxy&) = delete;
    GistProxy& operator=(const GistProxy&) = delete;
    // Releases the configuration records.
    ~GistProxy() override;

    void CreateOutputValue(ValuePtr& value) const override;
    int32_t GetOutputType() const override { return mOutputType; }
    void Load(LoadFromContext& context) override;
    bool HasSubExplanations() const override;
    // "OVERRIDDEN", "ERROR_IN_CALCULATION" and "EXPLANATION_ONLY_MISMATCH" have
    // fixed templates; other scenarios their definition's, else the fallback.
    const explanation::ExplanationTemplate* GetExplanationTemplate(const std::string& scenarioId) const override
    {
        return &GetTemplate(scenarioId);
    }
    // The same lookup as the template's text.
    const std::string* GetExplanationTemplateText(const std::string& scenarioId) const;
    // The built-in templates are shared for the process, a definition's through explanation::SharedTemplateFor.
    const explanation::ExplanationTemplate& GetTemplate(const std::string& templateId) const;
    const GistDefinition* GetGistDefinition() const override { return mDefinition; }
    int32_t GetConfigurationCount() const override { return mConfigurationCount; }
    GistConfigEntry* GetConfigurationEntries() const override { return mConfiguration; }
    bool IsDelegating(const IGistProxy&) const override { return false; }
    std::string GetName() const override { return mName; }
    void CreateRoleValue(ValuePtr& value, const std::string& role) const override;
    void Calculate(ValuePtr& result, const std::string& nodeId, const CalcInputData& inputs,
                   const GistNamedValueSink& sink, GistExplanationReceiver* explanation) override;
    void SetOutputType(int32_t type) override { mOutputType = type; }
    void SetGistDefinition(const GistDefinition* definition) override { mDefinition = definition; }

    // The fixed templates' texts.
    static const std::string& OverriddenTemplate();
    static const std::string& ErrorTemplate();
    static const std::string& ExplanationOnlyTemplate();
    static const std::string& FallbackTemplate();

private:
    const GistDefinition* mDefinition = nullptr;
    int32_t mOutputType = UNKNOWN_TYPE;
    std::string mName;
    std::map<std::string, int32_t> mRoleTypes;
    int32_t mConfigurationCount = 0;
    GistConfigEntry* mConfiguration = nullptr;
};

// While one stands on this thread, GistProxy::Calculate holds a failed status of the gist library
// in its record (the result null) instead of throwing it; null: failures are thrown.
class GistFailureHold {
public:
    explicit GistFailureHold(GistCallFailure* failure) noexcept;
    GistFailureHold(const GistFailureHold&) = delete;
    GistFailureHold& operator=(const GistFailureHold&) = delete;
    ~GistFailureHold();
    static GistCallFailure* Current() noexcept;

private:
    GistCallFailure* mPrevious;
};

// The gist run for the context's node: where the context holds failures, a failed status of the
// gist library lands there (the value left null) instead of being thrown.
void RunGist(IGistProxy& gist, ValuePtr& value, const std::string& nodeId, const CalcInputData& inputs,
             const GistNamedValueSink& sink, GistExplanationReceiver* explanation, const CalcContext& context);
// Whether the context holds a failed status of the gist library.
bool HoldsGistFailure(const CalcContext& context);

} // namespace qkn
