// qkn::NodeSet: the loaded calculation graph of one form set. It takes the
// content documents (calc graphs, calc configuration, output and plain
// element types, explanation templates, friendly names, node groups), then
// CompleteSetup links and checks the graph once and makes it read-only;
// loads after that are refused. qkn::NodeSetHandle is how the engine
// manager holds one, together with the agency's gist definitions and
// settings.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcConfiguration.h"
#include "Src/QKN/CalcEngine/src/CalcNodeDocumentReader.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/MultiCopySortIndex.h"
#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace qknLogging {
class IQKNLogger;
}

namespace qkn::data {
class IDataModel;
}

namespace qkn {

class CalcEngineSettings;
class CalcRequestProperties;
class CalcTracer;
class CalculatedNode;
class DataModel;
class FieldError;
class QKNDataSource;
struct CalcOutputSet;
class NodeVisitor;
class OutputElementTypes;
class QKNOutputMetaData;
class SubGraph;

// How an explanation request chooses and writes its explanations.
struct ExplanationOptions {
    enum Mode : int32_t { LOCAL = 0, GLOBAL = 1, LINKED = 2 };
    int32_t mode = LOCAL;
    int32_t skipProcessing = 0; // 1 follows the skip links ("all")
    int32_t withoutRenderedText = 0;
    int32_t useDefaultText = 0;
};

enum ExplanationMode : int32_t {
    LOCAL_EXPLANATIONS = 0,
    GLOBAL_EXPLANATIONS = 1,
    LINKED_EXPLANATIONS = 2,
};

// One output a sub-graph search is to produce; sort nodes are added with the
// output when the node set keeps a sort index for it.
struct SubGraphOutputRequest {
    std::string id;
    bool includeSortNodes = false;
};

class NodeSet {
public:
    explicit NodeSet(qknLogging::IQKNLogger* logger);
    NodeSet(const NodeSet&) = delete;
    NodeSet& operator=(const NodeSet&) = delete;
    ~NodeSet();

    // Loads; all but the element-types loads are refused once set up.
    void LoadFrom(const std::string& xml, const GistDefinitionRegistry& gists,
                  std::shared_ptr<const CalcEngineSettings> settings);
    void LoadCalcConfiguration(const std::string& xml);
    // Read by the node set's explanation generator.
    void LoadExplanationTemplates(const std::string& xml);
    void LoadFriendlyNames(const std::string& xml);
    void LoadGroupNodes(const std::string& xml);
    // Types every node; turns the inferred names this document holds into nodes.
    void LoadElementTypes(const std::string& xml);
    void LoadOutputElementTypes(const std::string& xml);
    void CompleteSetup();

    void SetLogger(qknLogging::IQKNLogger* logger);
    // The range the loaded gist library supports; asked of the library when never set.
    void SetGistVersions(const Versioning::VersionRange& range) { mGistVersions = range; }

    bool IsInitialized() const noexcept { return mInitialized; }
    bool HasNode(const std::string& id) const { return mNodes.count(id) != 0; }
    std::string GetOutputElementTypesName() const;
    std::string GetGraphName() const { return mName; }
    const InferredNodeSet& GetInferredNodes() const noexcept { return mInferredNodes; }
    const std::vector<Node*>& GetTopNodes() const noexcept { return mTopNodes; }
    const NodeGroupTable& GetGroups() const noexcept { return mGroups; }
    const std::map<std::string, std::string>& GetAliases() const noexcept { return mAliases; }
    const std::vector<std::string>& GetExplanationTemplates() const noexcept { return mExplanationTemplates; }
    const std::vector<std::string>& GetFriendlyNameDocuments() const noexcept { return mFriendlyNames; }
    const QKNOutputMetaData* GetOutputElementTypes() const noexcept { return mOutputElementTypes; }
    const CalcConfiguration& GetCalcConfiguration() const noexcept { return mCalcConfiguration; }
    // Filled by CompleteSetup.
    const MultiCopySortIndex& GetSortIndex() const noexcept { return mSortIndex; }
    explanation::ExplanationGenerator& GetExplanationGenerator() noexcept { return mExplanationGenerator; }
    const explanation::ExplanationGenerator& GetExplanationGenerator() const noexcept { return mExplanationGenerator; }

    // Look-ups.
    Node& GetNodeByName(const std::string& id) const;
    Node& GetNodeById(const std::string& id) const { return GetNodeByName(id); }
    // The node of the id or of its nearest ancestor path that names one.
    bool TryGetNode(const std::string& id, Node*& node) const;
    bool TryGetNodeByExtraFilingId(const std::string& id, Node*& node) const;
    Node& GetNode(const std::string& id) const;
    // Records the asking node as the input's dependent.
    Node& GetInputNode(const std::string& id, Node& askingNode);
    CalculatedNode& GetCalculatedNode(const std::string& id) const;
    bool IsCalculatedNode(const std::string& id) const;
    Node::MultiCopyKeys GetNodeMultiCopyKeys(const std::string& id) const;

    // Lists, in id order.
    std::vector<std::string> GetNodeIDsOfKind(int32_t kind) const;
    std::vector<std::string> GetInputNodeIDs() const { return GetNodeIDsOfKind(INPUT_NODE); }
    std::vector<std::string> GetCalculatedNodeIDs(bool withExplanationOnly, bool withTemporary) const;
    std::vector<std::string> GetCalculatedNodeIDsWithAliases() const;
    std::vector<std::pair<std::string, std::string>> GetErrorCheckNodes() const;
    // The explanation generator's friendly name of each id, by id.
    std::map<std::string, std::string> GetFriendlyNames(const std::vector<std::string>& ids);
    // The ids of the explanations the run recorded that the filter accepts
    // (by value and by whether a template of their own exists), in id order.
    std::vector<std::string> GetExplainedNodeIDs(const DataModel& model, const ExplanationNodeFilter& filter) const;
    // Node values as (id or copy path, friendly name) entries, of named groups
    // or of ids. With input XML the nodes are calculated and each value (each
    // copy of a multi-copy value) is kept when the filter accepts it; without,
    // every node is listed.
    using ValueEntries = std::vector<std::pair<std::string, std::string>>;
    void GetGroupValues(const std::vector<std::string>& groups, const std::string& inputXml,
                        std::map<std::string, ValueEntries>& result, const ExplanationNodeFilter& filter);
    void GetGroupValues(const std::vector<std::string>& groups, std::map<std::string, ValueEntries>& result);
    void GetNodeValues(const std::vector<std::string>& ids, const std::string& inputXml, ValueEntries& result,
                       const ExplanationNodeFilter& filter);
    // The "InputIDs" document of the ids an explanation filters on.
    std::string GetIDsToFilterForExplanation() const;
    // "/F/(A|B)" names /F/A and /F/B; alternatives may nest.
    static std::vector<std::string> ExpandAlternatives(const std::string& id);

    // Calculation requests. Each works on a copy of the properties with its
    // own "APICallID"; without an output store a fresh one lives for the call.
    // The answer is whether a value with the error flag is to be cascaded to
    // the application (only when "CascadeCalcErrorsToApp" says so).
    bool Calculate(const std::string& inputXml, std::string& outputXml, const std::vector<Node*>& nodes,
                   bool calculateSupplied, const CalcRequestProperties& properties,
                   CalcOutputSet* outputStore = nullptr);
    // The top nodes, supplied nodes calculated all the same.
    bool Calculate(const std::string& inputXml, std::string& outputXml, const CalcRequestProperties& properties);
    // A calculation on the form data: the data source is made over it with the three path sets and
    // the copies to confine repeating reads to; the write paths that are nodes (and the error checks
    // reporting on them) are calculated, each once, in id order; supplied nodes keep their values;
    // the results are written back to the form data before the request ends.
    bool CalculateNodes(data::IDataModel* formData, const std::set<std::string>& readPaths,
                        const std::set<std::string>& writePaths, const std::set<std::string>& overridablePaths,
                        const std::set<std::string>& copies, const CalcRequestProperties& properties,
                        CalcOutputSet* outputStore = nullptr);
    void CalculateErrors(const std::string& inputXml, std::vector<std::shared_ptr<FieldError>>& errors, const std::vector<Node*>& nodes,
                         bool calculateSupplied, const CalcRequestProperties& properties);
    void GetErrorsText(const std::string& inputXml, std::string& outputText, const CalcRequestProperties& properties);
    // The output element types as the XML data source reads and writes them; null before set-up.
    // Made once when set-up chooses them (the chosen types never change), then shared.
    std::shared_ptr<const OutputElementTypes> GetOutputTypesForXML() const { return mOutputTypesForXml; }
    // The same made afresh from chosen element types (the comparison tests use it).
    static std::shared_ptr<const OutputElementTypes> MakeOutputTypesForXML(const QKNOutputMetaData* chosen);

    // Explanation requests. The map is filled without replacing; the
    // documents have the root "NodeExplanations". With the restrict flag a
    // local, unskipped, textless request runs only the explained node's gist.
    using ExplanationMap = explanation::ExplanationMap;
    ExplanationMap& ExplainCalc(ExplanationMap& map, std::shared_ptr<QKNDataSource> source, const std::string& id,
                                const ExplanationOptions& options, bool restrict, const CalcTracer& tracer,
                                const CalcRequestProperties& properties);
    ExplanationMap& ExplainCalc(ExplanationMap& map, const std::string& inputXml, const std::string& id,
                                const ExplanationOptions& options, const CalcRequestProperties& properties);
    // The node's own explanation, or that of the copy the id's selectors name.
    std::shared_ptr<NodeExplanation> ExplainCalc(const std::string& inputXml, const std::string& id,
                                                 const ExplanationOptions& options,
                                                 const CalcRequestProperties& properties);
    std::string ExplainNode(std::shared_ptr<QKNDataSource> source, const std::string& id,
                            const ExplanationOptions& options, bool restrict, std::string& outputText,
                            const CalcTracer& tracer, const CalcRequestProperties& properties);
    void ExplainNode(const std::string& inputXml, const std::string& id, const ExplanationOptions& options,
                     std::string& outputText, const CalcRequestProperties& properties);
    // Over the host's form data.
    void ExplainNode(data::IDataModel* formData, const std::string& id, const ExplanationOptions& options,
                     std::string& outputText, const CalcRequestProperties& properties);
    ExplanationMap& ExplainAllCalcs(ExplanationMap& map, const std::string& inputXml, int32_t useDefaultText,
                                    const CalcRequestProperties& properties, bool flatten);
    void ExplainAllCalcsToXML(const std::string& inputXml, std::string& outputText, const ExplanationOptions& options,
                              const CalcRequestProperties& properties);
    void ExplainAllCalcsToPlainXML(const std::string& inputXml, std::string& outputText, int32_t useDefaultText,
                                   const CalcRequestProperties& properties);
    // Appends the explanation's element; the ids its rendered text links to go into links.
    void RenderExplanationPlain(pugi::xml_node& root, const NodeExplanation& explanation, bool withText,
                                const CalcTracer& tracer, std::set<std::string>* links);
    void RenderExplanation(pugi::xml_node& root, const std::shared_ptr<NodeExplanation>& explanation,
                           const explanation::SkipMap& skips, const ExplanationMap& map, bool withText,
                           const CalcTracer& tracer, std::set<std::string>* links);
    // The target's explanation under the skipped node's id, when the skip result and the map hold one.
    static std::shared_ptr<NodeExplanation> ResolveSkippedExplanation(const std::shared_ptr<NodeExplanation>& explanation,
                                                                      const explanation::SkipMap& skips,
                                                                      const ExplanationMap& map);

    // Graph queries.
    bool FindIterationSource(CalculatedNode& node, Node*& source);
    bool CanReach(Node& start, const std::string& id) const;
    void VisitTopNodes(NodeVisitor& visitor, bool unique);
    void VisitNode(const std::string& id, NodeVisitor& visitor, bool unique);
    // Fills the sub-graph that produces the requested outputs (requests naming
    // no node are left out); a non-empty multicopy path binds it to that multi-copy.
    void FindSubGraph(const std::vector<SubGraphOutputRequest>& requests, const std::string& multiCopyPath,
                      SubGraph& subGraph);

private:
    void CheckNotInitialized(const char* operation) const;
    Versioning::VersionRange GistVersions() const;
    void ChooseOutputElementTypes();
    // Each sort-index node for every calculated node whose levels hold its levels as a run.
    void RegisterSortIndexNodes();
    // The request's "APICallID" and tracer.
    CalcTracer StartRequest(CalcRequestProperties& properties) const;
    // The starting record and the state check, once the data source and data model are made.
    void BeginCalculation(const DataModel& model) const;
    std::vector<Node*> NodesToCalculate(const std::set<std::string>& writePaths);
    static bool CascadeErrors();
    // The data model the value gets calculate into; null without input XML. store and types
    // must outlive it: the model and its data source refer to them.
    std::shared_ptr<DataModel> PrepareValueGet(const std::string& inputXml, bool explanations,
                                               std::shared_ptr<CalcOutputSet>& store,
                                               std::shared_ptr<const OutputElementTypes>& types) const;
    void GetNodeValue(Node& node, DataModel* model, const std::string& inputXml, const OutputElementTypes* types,
                      const ExplanationNodeFilter& filter, ValueEntries& entries);

    bool mInitialized = false;
    std::map<std::string, std::string> mAliases;
    NodeTable mNodes;
    // Hashed names of mNodes while CompleteSetup links the graph (no node is added then); empty otherwise.
    std::unordered_map<std::string_view, Node*> mSetupIndex;
    InferredNodeSet mInferredNodes;
    std::vector<Node*> mTopNodes;
    std::vector<std::shared_ptr<QKNOutputMetaData>> mOutputCandidates;
    const QKNOutputMetaData* mOutputElementTypes = nullptr;
    std::shared_ptr<const OutputElementTypes> mOutputTypesForXml; // made from mOutputElementTypes
    std::vector<std::string> mExplanationTemplates;
    explanation::ExplanationGenerator mExplanationGenerator;
    std::vector<std::string> mFriendlyNames;
    CalcConfiguration mCalcConfiguration;
    MultiCopySortIndex mSortIndex;
    qknLogging::IQKNLogger* mLogger;
    std::map<std::string, std::string> mExtraFilingIds;
    NodeGroupTable mGroups;
    std::string mName;
    std::optional<Versioning::VersionRange> mGistVersions;
};

// The "Elements" list of value entries ("Element" with "NodeID" and
// "FriendlyName"), and the "Groups" document of named lists; saved indented
// by tabs with the declaration.
void AppendElementsXML(const NodeSet::ValueEntries& entries, pugi::xml_node& parent);
std::string WriteElementsXML(const NodeSet::ValueEntries& entries);
std::string WriteGroupsXML(const std::map<std::string, NodeSet::ValueEntries>& groups);
std::string SaveXMLToString(const pugi::xml_document& document);

// The linked walk: from the start id each explanation once, the smallest id
// waiting first; render answers the ids the rendered explanation links to.
// A linked id the map lacks throws InvalidStateException. The ids in rendering order.
std::vector<std::string>
WalkLinkedExplanations(const std::string& start, const explanation::ExplanationMap& map,
                       const std::function<std::set<std::string>(const std::shared_ptr<NodeExplanation>&)>& render);

// Owns one node set with the gist definitions and settings it loads with.
class NodeSetHandle {
public:
    explicit NodeSetHandle(qknLogging::IQKNLogger* logger);

    GistDefinitionRegistry& GetGistDefinitions() noexcept { return mGists; }
    std::shared_ptr<CalcEngineSettings> GetSettings() const { return mSettings; }
    NodeSet& GetNodeSet() noexcept { return *mNodeSet; }

    // Validates the gist definitions before each graph.
    void LoadFrom(const std::string& xml);
    void LoadCalcConfiguration(const std::string& xml) { mNodeSet->LoadCalcConfiguration(xml); }
    void LoadExplanationTemplates(const std::string& xml) { mNodeSet->LoadExplanationTemplates(xml); }
    void LoadFriendlyNames(const std::string& xml) { mNodeSet->LoadFriendlyNames(xml); }
    void LoadGroupNodes(const std::string& xml) { mNodeSet->LoadGroupNodes(xml); }
    void LoadElementTypes(const std::string& xml) { mNodeSet->LoadElementTypes(xml); }
    void LoadOutputElementTypes(const std::string& xml) { mNodeSet->LoadOutputElementTypes(xml); }
    void LoadSettings(const std::string& xml);
    void CompleteSetup() { mNodeSet->CompleteSetup(); }
    void SetLogger(qknLogging::IQKNLogger* logger) { mNodeSet->SetLogger(logger); }
    std::string GetGraphName() const { return mNodeSet->GetGraphName(); }
    const MultiCopySortIndex& GetSortIndex() const noexcept { return mNodeSet->GetSortIndex(); }
    std::string GetOutputElementTypesName() const { return mNodeSet->GetOutputElementTypesName(); }
    Node::MultiCopyKeys GetNodeMultiCopyKeys(const std::string& id) const { return mNodeSet->GetNodeMultiCopyKeys(id); }
    std::vector<std::string> GetInputNodeIDs() const { return mNodeSet->GetInputNodeIDs(); }
    std::vector<std::string> GetCalculatedNodeIDs(bool withExplanationOnly, bool withTemporary) const
    {
        return mNodeSet->GetCalculatedNodeIDs(withExplanationOnly, withTemporary);
    }
    std::string GetIDsToFilterForExplanation() const { return mNodeSet->GetIDsToFilterForExplanation(); }
    void VisitTopNodes(NodeVisitor& visitor, bool unique) { mNodeSet->VisitTopNodes(visitor, unique); }
    void VisitNode(const std::string& id, NodeVisitor& visitor, bool unique)
    {
        mNodeSet->VisitNode(id, visitor, unique);
    }
    void FindSubGraph(const std::vector<SubGraphOutputRequest>& requests, const std::string& multiCopyPath,
                      SubGraph& subGraph)
    {
        mNodeSet->FindSubGraph(requests, multiCopyPath, subGraph);
    }
    std::vector<std::string> GetNodeIDsOfKind(int32_t kind) const { return mNodeSet->GetNodeIDsOfKind(kind); }
    std::vector<std::string> GetCalculatedNodeIDsWithAliases() const
    {
        return mNodeSet->GetCalculatedNodeIDsWithAliases();
    }
    std::vector<std::pair<std::string, std::string>> GetErrorCheckNodes() const
    {
        return mNodeSet->GetErrorCheckNodes();
    }
    std::map<std::string, std::string> GetFriendlyNames(const std::vector<std::string>& ids)
    {
        return mNodeSet->GetFriendlyNames(ids);
    }

    // The requests, each overload as the node set has it; the XML calculation with only input,
    // output and properties runs the top nodes with supplied nodes calculated.
    template <typename... A>
    bool Calculate(A&&... args)
    {
        return mNodeSet->Calculate(std::forward<A>(args)...);
    }
    template <typename... A>
    bool CalculateNodes(A&&... args)
    {
        return mNodeSet->CalculateNodes(std::forward<A>(args)...);
    }
    template <typename... A>
    void CalculateErrors(A&&... args)
    {
        mNodeSet->CalculateErrors(std::forward<A>(args)...);
    }
    template <typename... A>
    void GetErrorsText(A&&... args)
    {
        mNodeSet->GetErrorsText(std::forward<A>(args)...);
    }
    template <typename... A>
    decltype(auto) ExplainCalc(A&&... args)
    {
        return mNodeSet->ExplainCalc(std::forward<A>(args)...);
    }
    template <typename... A>
    decltype(auto) ExplainNode(A&&... args)
    {
        return mNodeSet->ExplainNode(std::forward<A>(args)...);
    }
    template <typename... A>
    decltype(auto) ExplainAllCalcs(A&&... args)
    {
        return mNodeSet->ExplainAllCalcs(std::forward<A>(args)...);
    }
    template <typename... A>
    void ExplainAllCalcsToXML(A&&... args)
    {
        mNodeSet->ExplainAllCalcsToXML(std::forward<A>(args)...);
    }
    template <typename... A>
    void ExplainAllCalcsToPlainXML(A&&... args)
    {
        mNodeSet->ExplainAllCalcsToPlainXML(std::forward<A>(args)...);
    }
    // The filtered gets.
    template <typename... A>
    void GetGroupValues(A&&... args)
    {
        mNodeSet->GetGroupValues(std::forward<A>(args)...);
    }
    template <typename... A>
    void GetNodeValues(A&&... args)
    {
        mNodeSet->GetNodeValues(std::forward<A>(args)...);
    }

private:
    GistDefinitionRegistry mGists;
    std::shared_ptr<CalcEngineSettings> mSettings;
    std::unique_ptr<NodeSet> mNodeSet;
};

} // namespace qkn
