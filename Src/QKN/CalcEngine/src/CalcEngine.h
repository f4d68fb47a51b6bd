// qkn::CalcEngine: the engine of one agency and tax year. It owns the node
// set with the gist definitions and settings it loads with; the library's
// gists join the registry at the first calc graph, after the derived
// definitions read before it. Every request forwards to the node set.
//
// The loads are noted as they come. While they repeat, text for text, a
// build kept as sound (EngineBuilds.h), nothing is built yet; at set-up an
// engine whose loads were such a build in full builds when first used (any
// request, or its node set asked for). The first load that departs from
// every kept build makes the engine build what it noted and go on as it
// loads, so every failure comes out at the load that meets it.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/CalcEngine/src/EngineBuilds.h"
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
    // The texts are taken by value: a caller done with its text moves it in, and the engine keeps it
    // as the load it notes without another copy.
    void AddBaseGistDefinition(std::string text);
    void AddDerivedGistDefinition(std::string text);
    // False, nothing loaded and the reason in absence, when no gist library
    // was found (an answer each start without one meets); other faults throw.
    [[nodiscard]] bool LoadGraph(std::string xml, std::string& absence);
    void LoadCalcConfiguration(std::string xml) { Load(EngineLoad::CALC_CONFIGURATION, std::move(xml)); }
    void LoadOutputElementTypes(std::string xml) { Load(EngineLoad::OUTPUT_ELEMENT_TYPES, std::move(xml)); }
    void LoadElementTypes(std::string xml) { Load(EngineLoad::ELEMENT_TYPES, std::move(xml)); }
    void LoadExplanationTemplates(std::string xml) { Load(EngineLoad::EXPLANATION_TEMPLATES, std::move(xml)); }
    void LoadFriendlyNames(std::string xml) { Load(EngineLoad::FRIENDLY_NAMES, std::move(xml)); }
    void LoadGroupNodes(std::string xml) { Load(EngineLoad::GROUP_NODES, std::move(xml)); }
    void LoadSettings(std::string xml) { Load(EngineLoad::SETTINGS, std::move(xml)); }
    void CompleteSetup();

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
    std::string GetIdsToFilterForExplanation() const { return Handle().GetIDsToFilterForExplanation(); }
    void GetErrors(const std::string& input, std::string& text, const RequestContext& context);
    // The fields the error checks report on, each once, in the node set's order.
    std::vector<std::string> GetErrorInputIDs() const;

    NodeSet& GetNodeSet() { return Handle().GetNodeSet(); }
    const GistDefinitionRegistry& GetGistDefinitions() { return Handle().GetGistDefinitions(); }
    bool HasLibraryGists() const noexcept { return mLibraryGists; }
    // Whether the engine is set up but waits for its first use to build.
    bool IsWaitingToBuild() const noexcept { return mStage == WAITING; }

    // Builds every engine waiting for its first use (BuildWaitingEngines).
    static void BuildAllWaiting();

private:
    enum Stage {
        MATCHING, // loads noted while they repeat a kept build
        BUILDING, // every load built as it comes
        WAITING,  // set up as a kept build; built at first use
        BUILT,    // set up
    };

    void Load(EngineLoad::Kind kind, std::string text);
    void Load(EngineLoad load);
    void Apply(const EngineLoad& load);
    // Builds what was noted (MATCHING) or the whole kept build (WAITING).
    void Build();
    // The node set, built first when it is not.
    NodeSetHandle& Handle() const;

    std::unique_ptr<qknLogging::NoOpLogger> mOwnLogger;
    std::unique_ptr<BuildLogger> mLogger;
    std::unique_ptr<NodeSetHandle> mHandle;
    bool mLibraryGists = false;
    Stage mStage = MATCHING;
    std::vector<EngineLoad> mLoads;
    std::vector<std::shared_ptr<const SoundBuild>> mCandidates;
    std::shared_ptr<const SoundBuild> mWaitingFor;
    uint64_t mLibraryGeneration = 0;
    // A load failed, or the node set was handed out before set-up: the loads do not tell the build.
    bool mUnrepeatable = false;
};

} // namespace qkn
