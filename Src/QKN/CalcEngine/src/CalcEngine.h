// qkn::CalcEngine: the engine of one agency and tax year. It owns the node
// set with the gist definitions and settings it loads with; the library's
// gists join the registry at the first calc graph, after the derived
// definitions read before it. Every request forwards to the node set.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/QKNLogger.h"
#include "Src/QKN/CalcEngine/src/RequestContext.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qkn {

class CalcEngine {
public:
    using IdSet = CalcEngineMgr::IdSet;
    using IterationIndexes = CalcEngineMgr::IterationIndexes;

    // Without a logger the engine keeps a do-nothing one of its own.
    explicit CalcEngine(qknLogging::IQKNLogger* logger);
    CalcEngine(const CalcEngine&) = delete;
    CalcEngine& operator=(const CalcEngine&) = delete;
    ~CalcEngine();

    // Loading, before CompleteSetup. A base definition loaded on its own stands for the library's: a
    // later graph load no longer loads them.
    void AddBaseGistDefinition(const std::string& text);
    void AddDerivedGistDefinition(const std::string& text);
    // False, nothing loaded and the reason in absence, when no gist library
    // was found (an answer each start without one meets); other faults throw.
    [[nodiscard]] bool LoadGraph(const std::string& xml, std::string& absence);
    void LoadCalcConfiguration(const std::string& xml) { mHandle->LoadCalcConfiguration(xml); }
    void LoadOutputElementTypes(const std::string& xml) { mHandle->LoadOutputElementTypes(xml); }
    void LoadElementTypes(const std::string& xml) { mHandle->LoadElementTypes(xml); }
    void LoadExplanationTemplates(const std::string& xml) { mHandle->LoadExplanationTemplates(xml); }
    void LoadFriendlyNames(const std::string& xml) { mHandle->LoadFriendlyNames(xml); }
    void LoadGroupNodes(const std::string& xml) { mHandle->LoadGroupNodes(xml); }
    void LoadSettings(const std::string& xml) { mHandle->LoadSettings(xml); }
    void CompleteSetup() { mHandle->CompleteSetup(); }

    // Over the form data: reads within the inputs, writes within the outputs
    // (an overridden output keeps its stored value); 0 when no error value
    // is to reach the application.
    int32_t Calculate(data::IDataModel& model, const IdSet& inputs, const IdSet& outputs,
                      const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes,
                      const RequestContext& context);
    int32_t CalculateToXML(const std::string& input, std::string& output, const RequestContext& context);
    void Explain(data::IDataModel& model, const std::string& nodeId, const ExplanationOptions& options,
                 std::string& explanation, const RequestContext& context);
    void ExplainToXML(const std::string& input, const std::string& nodeId, const ExplanationOptions& options,
                      std::string& output, const RequestContext& context);
    std::string GetIdsToFilterForExplanation() const { return mHandle->GetIDsToFilterForExplanation(); }
    void GetErrors(const std::string& input, std::string& text, const RequestContext& context);
    // The fields the error checks report on, each once, in the node set's order.
    std::vector<std::string> GetErrorInputIDs() const;

    NodeSet& GetNodeSet() noexcept { return mHandle->GetNodeSet(); }
    const GistDefinitionRegistry& GetGistDefinitions() noexcept { return mHandle->GetGistDefinitions(); }
    bool HasLibraryGists() const noexcept { return mLibraryGists; }

private:
    std::unique_ptr<qknLogging::NoOpLogger> mOwnLogger;
    std::unique_ptr<NodeSetHandle> mHandle;
    bool mLibraryGists = false;
};

} // namespace qkn
