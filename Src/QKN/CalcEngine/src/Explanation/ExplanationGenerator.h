// qkn::explanation::ExplanationGenerator: the explanation configuration of one
// node set. It reads the explanation-template document (templates keyed by
// node id or gist, and by scenario; string and text lookup tables), chooses
// the template for a node explanation with its fallbacks (the any-gist,
// any-scenario template, then the built-in default), and answers friendly
// names and table look-ups.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/FriendlyNameDefinition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qkn {
class NodeExplanation;
class Value;

// Selects nodes by their value and whether they have a template of their own.
class NodeSet;

class ExplanationNodeFilter {
public:
    void SetValueFilter(int32_t filter) { mValueFilter = filter; }
    void SetTemplateFilter(int32_t filter) { mTemplateFilter = filter; }
    int32_t GetTemplateFilter() const { return mTemplateFilter; }
    bool Matches(const Value* value, bool hasSpecificTemplate) const;

private:
    int32_t mValueFilter = 0;    // 0 any, 1 blank only, 2 non-blank only
    int32_t mTemplateFilter = 0; // 0 any, 1 with a specific template, 2 without
};
} // namespace qkn

namespace qkn::explanation {

inline const std::string ANY_GIST = "ANY_GIST";
inline const std::string ANY_SCENARIO = "ANY_SCENARIO";

class ExplanationGenerator {
public:
    using ScenarioTemplates = std::map<std::string, std::unique_ptr<ExplanationTemplate>>;
    using TemplateTable = std::map<std::string, ScenarioTemplates>;

    ExplanationGenerator() = default;
    ExplanationGenerator(const ExplanationGenerator&) = delete;
    ExplanationGenerator& operator=(const ExplanationGenerator&) = delete;
    virtual ~ExplanationGenerator();

    // A single TextFragment with an empty id holding GetFriendlyName.
    virtual FragmentList GetFriendlyNameFragments(const std::string& nodeId);
    // Without a definition, the last step of the id.
    virtual std::string GetFriendlyName(const std::string& nodeId);
    virtual std::string LookupString(const std::string& table, const std::string& key);
    virtual FragmentTemplateList LookupText(const std::string& table, const std::string& key);

    // Templates first, then lookup tables; may be called more than once before setup completes.
    void LoadExplanationTemplates(const std::string& xml);
    // Definitions by node id and name templates by name; the first of a key stays.
    void LoadFriendlyNames(const std::string& xml);
    // Every name template used exists and every skip-to record fits its node's gist.
    void ValidateFriendlyNames(const NodeSet& nodeSet) const;
    bool FindTemplate(const NodeExplanation& explanation, const ExplanationTemplate*& chosen,
                      const CalcTracer& tracer) const;
    bool HasSpecificTemplate(const NodeExplanation& explanation) const;
    std::shared_ptr<ExplanationText> GenerateExplanationText(const NodeExplanation& explanation,
                                                             ExplanationGenerationContext& context,
                                                             const CalcTracer& tracer) const;
    std::shared_ptr<ExplanationText> GenerateExplanationText(const NodeExplanation& explanation,
                                                             ExplanationGenerationContext& context,
                                                             const ExplanationTemplate& defaultTemplate,
                                                             const CalcTracer& tracer) const;
    bool GetFriendlyText(const std::string& nodeId, const NodeExplanation& caller,
                         ExplanationGenerationContext& context, int32_t form, FragmentList& fragments);
    bool IsDoNotExplain(const std::string& nodeId) const;
    bool FindSkipToTarget(const std::string& nodeId, const NodeExplanation& explanation, std::string& target) const;

    bool AreLookupTablesLoaded() const noexcept { return mLookupTablesLoaded; }
    // Where loading reports what it dropped (duplicate templates); silent until set.
    void SetTracer(const CalcTracer& tracer) { mTracer = tracer; }

private:
    void ReadExplanationTemplates(const std::string& xml);
    void ReadLookupTables(const std::string& xml);
    void AddTemplate(TemplateTable& table, const std::string& key, const std::string& scenario,
                     std::unique_ptr<ExplanationTemplate> newTemplate);
    const ExplanationTemplate* FindSpecificTemplate(const NodeExplanation& explanation) const;
    void CheckLookupTablesLoaded() const;

    TemplateTable mTemplatesByNode;
    TemplateTable mErrorCheckTemplatesByGist;
    TemplateTable mTemplatesByGist;
    std::map<std::string, std::map<std::string, std::string>> mStringTables;
    std::map<std::string, std::map<std::string, FragmentTemplateList>> mTextTables;
    const FriendlyNameDefinition* FindDefinition(const std::string& nodeId) const;

    std::map<std::string, std::unique_ptr<FriendlyNameDefinition>> mNameDefinitions;
    std::map<std::string, std::unique_ptr<FriendlyNameDefinition>> mNameTemplates;
    bool mLookupTablesLoaded = false;
    CalcTracer mTracer{static_cast<qknLogging::IQKNLogger*>(nullptr), CalcRequestProperties(), "QKN.Explanation"};
};

} // namespace qkn::explanation
