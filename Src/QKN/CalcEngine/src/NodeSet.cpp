// NodeSet: the content documents loaded, the graph built and checked.

#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/ErrorCheckNode.h"
#include "Src/QKN/CalcEngine/src/ControlBits.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NodeVisitor.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/QKNLogger.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/SubGraph.h"

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <sstream>

namespace qkn {

namespace {

// Alternative groups nest no deeper than this.
constexpr int MAX_ALTERNATIVE_DEPTH = 64;

// Holds the calculation graph in mNodes, builds it from several XML documents and answers lookups,
// listings and visits on it. LoadFrom hands the node map and the set of inferred names to the
// document reader, and LoadElementTypes turns inferred names into constant or input nodes.
// CompleteSetup then links the nodes, rejects cycles, registers sort nodes and picks the output
// types. It sets mInitialized, after which the loads that call CheckNotInitialized refuse to run.
// NodeSetHandle bundles a set with the settings and gist definitions that loading needs.
bool IsCalculatedKind(int32_t kind) { return kind == CALCULATED_NODE || kind == ERROR_CHECK_NODE; }

// A null logger is allowed and means no tracing.
void TraceLoad(qknLogging::IQKNLogger* logger, const std::string& text)
{
    if (logger != nullptr && logger->IsTraceEnabled(qknLogging::CALC_DOMAIN))
        logger->LogTrace(text, qknLogging::CALC_DOMAIN);
}

[[noreturn]] void NotFound(const std::string& id)
{
    throw InvalidCalcNodeXMLException("Name [" + id + "] does not exist.");
}

// Expands an id with alternative groups into plain ids by recursive descent, with mAt as the
// shared read position. For "/a/(b|c/(d|e))" the base is "/a"; "b" gives "/a/b", then "c" opens a
// nested group with base "/a/c" that gives "/a/c/d" and "/a/c/e".
class AlternativeParser {
public:
    explicit AlternativeParser(const std::string& id) : mId(id) {}

    std::vector<std::string> Parse()
    {
        // Without a "/(" the id is its own single result, even if it contains "|" or ")".
        const size_t open = mId.find("/(");
        if (open == std::string::npos)
            return {mId};
        mAt = open + 2;
        std::vector<std::string> ids;
        Alternatives(mId.substr(0, open), 0, ids);
        // The outermost group has to end the id: "/a/(b|c)/d" stops with mAt at 8 of 10 characters
        // and is refused.
        if (mAt != mId.size())
            Fail();
        return ids;
    }

private:
    [[noreturn]] void Fail() const
    {
        throw InvalidStateException("Unable to parse the NodeID:[ " + mId + "] for filtered get");
    }

    // The earliest of "/(", "|" and ")" from the current position.
    size_t FindNextToken() const
    {
        size_t next = mId.find_first_of("|)", mAt);
        const size_t group = mId.find("/(", mAt);
        // A group opening wins only if it comes before the next "|" or ")", since otherwise it
        // belongs to a later alternative.
        if (group != std::string::npos && (next == std::string::npos || group < next))
            next = group;
        if (next == std::string::npos)
            Fail();
        return next;
    }

    // Reads alternatives up to and including the closing ")".
    void Alternatives(const std::string& base, int depth, std::vector<std::string>& ids)
    {
        // Bounds the recursion. The outermost group has depth 0, so 64 nested groups parse and a
        // 65th is refused.
        if (depth >= MAX_ALTERNATIVE_DEPTH)
            Fail();
        for (;;) {
            const size_t token = FindNextToken();
            const std::string text = mId.substr(mAt, token - mAt);
            mAt = token;
            if (mId.compare(mAt, 2, "/(") == 0) {
                mAt += 2;
                Alternatives(base + "/" + text, depth + 1, ids);
                // The nested call has consumed its own ")", and the enclosing group still needs a
                // character of its own, so reaching the end here means an unclosed group.
                if (mAt >= mId.size())
                    Fail();
            } else {
                ids.push_back(base + "/" + text);
            }
            const char c = mId[mAt++];
            if (c == ')')
                return;
            // Can only fail after a nested group, because a plain alternative always stops at "|"
            // or ")". It refuses text directly behind a group, as in "/a/(b/(c)d)".
            if (c != '|')
                Fail();
        }
    }

    // Held by reference, so the parsed string has to outlive the parser; ExpandAlternatives uses
    // the parser within a single expression.
    const std::string& mId;
    size_t mAt = 0;
};

} // namespace

NodeSet::NodeSet(qknLogging::IQKNLogger* logger) : mLogger(logger) { SetLogger(logger); }

void NodeSet::SetLogger(qknLogging::IQKNLogger* logger)
{
    mLogger = logger;
    // The explanation generator has its own tracer built around the logger, so changing mLogger
    // alone would leave it tracing to the previous one.
    mExplanationGenerator.SetTracer(CalcTracer(logger, CalcRequestProperties(), "QKN.Explanation"));
}

NodeSet::~NodeSet() = default;

void NodeSet::CheckNotInitialized(const char* operation) const
{
    if (mInitialized)
        throw InvalidStateException(std::string("NodeSet is already initialized when calling ") + operation + "().");
}

Versioning::VersionRange NodeSet::GistVersions() const
{
    // An explicitly set range takes precedence; otherwise the gist manager's current and oldest
    // supported versions replace both ends of the general range.
    if (mGistVersions)
        return *mGistVersions;
    GistMgr& gists = GistMgr::GetInstance();
    Versioning::VersionRange range = Versioning::GetVersionRange(Versioning::Gist);
    range.maxVersion = static_cast<uint32_t>(gists.GetGistVersion());
    range.minVersion = static_cast<uint32_t>(gists.GetOldestSupportedGistVersion());
    return range;
}

void NodeSet::LoadFrom(const std::string& xml, const GistDefinitionRegistry& gists,
                       std::shared_ptr<const CalcEngineSettings> settings)
{
    TraceLoad(mLogger, "Starting_Load_From");
    CheckNotInitialized("LoadFrom");
    try {
        std::string name = mName;
        // Empty text gets a default version range, so the gist manager is not consulted for it.
        CalcNodeDocumentReader::Read(xml, gists, name, mNodes, mInferredNodes, mLogger, std::move(settings),
                                     xml.empty() ? Versioning::VersionRange() : GistVersions());
    } catch (const Versioning::FileFormat::FileFormatConverterXMLParsingException& e) {
        // Callers see one exception type for malformed content, whether the format converter or
        // the node reader found the problem.
        throw InvalidCalcNodeXMLException(e.what());
    }
    TraceLoad(mLogger, "Ending_Load_From");
}

void NodeSet::LoadCalcConfiguration(const std::string& xml)
{
    CheckNotInitialized("LoadCalcConfiguration");
    mCalcConfiguration.Load(xml);
}

void NodeSet::LoadExplanationTemplates(const std::string& xml)
{
    CheckNotInitialized("LoadExplanationTemplates");
    // The text is kept only after the generator has accepted it, so a document that throws is not
    // remembered. LoadFriendlyNames follows the same order.
    mExplanationGenerator.LoadExplanationTemplates(xml);
    mExplanationTemplates.push_back(xml);
}

void NodeSet::LoadFriendlyNames(const std::string& xml)
{
    CheckNotInitialized("LoadFriendlyNames");
    mExplanationGenerator.LoadFriendlyNames(xml);
    mFriendlyNames.push_back(xml);
}

void NodeSet::LoadGroupNodes(const std::string& xml)
{
    CheckNotInitialized("LoadGroupNodes");
    NodeGroupDocumentReader::Read(xml, mNodes, mGroups);
}

// Resolves the types of the existing nodes and creates nodes for the inferred names this document
// knows. It can run for several documents: with names A and B, a first document knowing only A
// creates A and keeps B for the next. CompleteSetup refuses whatever is left at the end.
void NodeSet::LoadElementTypes(const std::string& xml)
{
    ElementTypesDocument types(xml);
    for (auto& [id, node] : mNodes)
        node->ResolveType(*this, types);
    InferredNodeSet kept;
    for (const std::string& name : mInferredNodes) {
        // A name that has become a real node in the meantime is dropped from the inferred names,
        // so the existing node is not replaced.
        if (mNodes.count(name) != 0)
            continue;
        if (!types.HasNode(name)) {
            kept.insert(name);
            continue;
        }
        std::unique_ptr<Node> node;
        Rounder* rounder = nullptr;
        if (name.compare(0, CONSTANT_PATH_PREFIX.size(), CONSTANT_PATH_PREFIX) == 0) {
            node = std::make_unique<ConstantNode>(name);
            types.GetRounder(name, rounder);
        } else if (!types.GetMultiCopyPathParts(name).empty()) {
            node = std::make_unique<MultiCopyInputNode>(name);
        } else {
            node = std::make_unique<InputNode>(name);
        }
        // Input nodes always reach this with no rounder, constants only if the document gave none.
        // The default is taken from mCalcConfiguration as it stands now, so the calculation
        // configuration has to be loaded before the element types for its defaults to apply.
        if (rounder == nullptr) {
            std::string baseType, type;
            types.GetTypeNames(name, baseType, type);
            rounder = mCalcConfiguration.GetDefaultRounder(baseType, type);
        }
        auto postProcessing = std::make_unique<NodePostProcessing>();
        postProcessing->SetRounder(rounder);
        node->SetPostProcessing(std::move(postProcessing));
        // The new node was not in mNodes during the loop at the top, so its type is resolved here,
        // once its post-processing is in place.
        node->ResolveType(*this, types);
        mNodes[name] = std::move(node);
    }
    mInferredNodes = std::move(kept);
}

void NodeSet::LoadOutputElementTypes(const std::string& xml)
{
    ElementTypesDocument types(xml);
    for (auto& [id, node] : mNodes)
        node->ResolveType(*this, types);
    // Each document only adds a candidate; ChooseOutputElementTypes picks one when setup
    // completes.
    mOutputCandidates.push_back(types.CreateOutputMetaData());
}

// Turns the loaded nodes into a checked graph. The order matters: inferred names must be settled
// before linking, manipulated nodes are checked after all others, and visits and sort registration
// work on nodes that are already linked. Any failed check leaves by exception.
void NodeSet::CompleteSetup()
{
    CheckNotInitialized("CompleteSetup");
    if (!mInferredNodes.empty()) {
        std::string names;
        for (const std::string& name : mInferredNodes)
            names += (names.empty() ? "" : ", ") + name;
        throw UnknownTypeException("The Inferred Node(s): " + names + " were not found in any of the Element Types\n");
    }
    // Linking looks up every input of every node: hashed, not compared along the tree.
    struct IndexGuard {
        std::unordered_map<std::string_view, Node*>& index;
        // Clears the index on every exit, exceptions included. Its string_view keys point into the
        // keys of mNodes, and GetInputNode takes a non-empty index as the sign to use it instead
        // of the map.
        ~IndexGuard() { index.clear(); }
    } guard{mSetupIndex};
    mSetupIndex.reserve(mNodes.size());
    for (auto& [id, node] : mNodes)
        mSetupIndex.emplace(id, node.get());
    for (auto& [id, node] : mNodes) {
        // Manipulated nodes wait for the second loop, so every other node has passed its check
        // before theirs begins.
        if (node->GetNodeKind() == MANIPULATED_NODE)
            continue;
        node->CheckDefinedInSchema(*this);
        if (IsCalculatedKind(node->GetNodeKind())) {
            auto& calculated = static_cast<CalculatedNode&>(*node);
            calculated.SetExplanationGenerator(&mExplanationGenerator);
            // Assignment means that if two nodes claim the same alias, the one later in mNodes
            // wins; the same holds for the filing roles below.
            for (const std::string& alias : calculated.GetAliases())
                mAliases[alias] = id;
            for (const std::string& role : calculated.GetExtraDataForFilingRoleValues())
                mExtraFilingIds[role] = id;
        }
    }
    for (auto& [id, node] : mNodes)
        if (node->GetNodeKind() == MANIPULATED_NODE)
            node->CheckDefinedInSchema(*this);
    // Rebuilt from nothing with the nodes that report no dependents after their FinishSetup.
    // VisitTopNodes starts from this list.
    mTopNodes.clear();
    for (auto& [id, node] : mNodes) {
        node->FinishSetup();
        if (node->HasNoDependents())
            mTopNodes.push_back(node.get());
    }
    CycleDetectorVisitor cycles;
    // The search starts from every calculated node and not from mTopNodes: if A needs B and B
    // needs A, both have a dependent, so neither is a top node and the cycle would not be reached.
    for (auto& [id, node] : mNodes)
        if (IsCalculatedKind(node->GetNodeKind()))
            node->Accept(cycles);
    if (cycles.HasCycle())
        throw InvalidCalcNodeXMLException(cycles.GetCycleReport());
    RegisterSortIndexNodes();
    mExplanationGenerator.ValidateFriendlyNames(*this);
    mInitialized = true;
    ChooseOutputElementTypes();
}

// Picks the one set of output types that covers the calculated nodes. The first node that counts
// selects the first candidate knowing it, and every later one must be in that same candidate.
// Temporary and error ids and error check nodes are exempt. If any node counts, at least one
// candidate must have been loaded, or this throws.
void NodeSet::ChooseOutputElementTypes()
{
    const QKNOutputMetaData* chosen = nullptr;
    for (const auto& [id, node] : mNodes) {
        if (node->GetNodeKind() != CALCULATED_NODE || IsTemporaryNodeId(id) || IsErrorNodeId(id))
            continue;
        const std::string message =
            "The Node ID \"" + id + "\" was not found in the output Element Types.";
        if (chosen == nullptr) {
            for (const auto& candidate : mOutputCandidates)
                if (candidate->FindNodeInfo(id) != nullptr) {
                    chosen = candidate.get();
                    break;
                }
            if (chosen == nullptr)
                throw ElementTypesNodeIDNotFoundException(message);
        } else if (chosen->FindNodeInfo(id) == nullptr) {
            throw ElementTypesNodeIDNotFoundException(message);
        }
    }
    // Reached with nothing chosen only when no node needed checking; then the first candidate
    // serves, or null if there is none. mOutputCandidates owns the object, so the pointer depends
    // on that list.
    if (chosen == nullptr && !mOutputCandidates.empty())
        chosen = mOutputCandidates.front().get();
    mOutputElementTypes = chosen;
    mOutputTypesForXml = MakeOutputTypesForXML(chosen);
}

std::string NodeSet::GetOutputElementTypesName() const
{
    return mOutputElementTypes != nullptr ? mOutputElementTypes->GetOutputRoot() : std::string();
}

Node& NodeSet::GetNodeByName(const std::string& id) const
{
    const auto found = mNodes.find(id);
    if (found == mNodes.end())
        NotFound(id);
    return *found->second;
}

// Finds the node with the longest path that is the id or a parent of it. "/a/b/c" is tried as
// "/a/b/c", "/a/b" and "/a"; the slash at position 0 then ends the search. On failure node is left
// untouched.
bool NodeSet::TryGetNode(const std::string& id, Node*& node) const
{
    std::string path = id;
    for (;;) {
        const auto found = mNodes.find(path);
        if (found != mNodes.end()) {
            node = found->second.get();
            return true;
        }
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        path.resize(slash);
    }
}

bool NodeSet::TryGetNodeByExtraFilingId(const std::string& id, Node*& node) const
{
    const auto found = mExtraFilingIds.find(id);
    if (found == mExtraFilingIds.end())
        return false;
    node = &GetNodeByName(found->second);
    return true;
}

Node& NodeSet::GetNode(const std::string& id) const
{
    Node* node = nullptr;
    // Paths go first, so a filing id is consulted only if neither the id nor any of its parents is
    // a node. Filing ids have to match exactly.
    if (TryGetNode(id, node) || TryGetNodeByExtraFilingId(id, node))
        return *node;
    NotFound(id);
}

// Looks up an input by exact id, without falling back to parents as GetNode does, and records the
// asking node as its dependent. It is therefore not a plain query: calling it just to look would
// affect which nodes count as top nodes.
Node& NodeSet::GetInputNode(const std::string& id, Node& askingNode)
{
    Node* node = nullptr;
    if (!mSetupIndex.empty()) {
        const auto hit = mSetupIndex.find(id);
        node = hit != mSetupIndex.end() ? hit->second : nullptr;
    } else if (const auto found = mNodes.find(id); found != mNodes.end()) {
        node = found->second.get();
    }
    if (node == nullptr)
        throw InvalidCalcNodeXMLException("Name [" + id + "] referenced as an input to the Node [" + askingNode.ID() +
                                          "], but it does not exist.");
    node->AddDependent(&askingNode);
    return *node;
}

CalculatedNode& NodeSet::GetCalculatedNode(const std::string& id) const
{
    const auto found = mNodes.find(id);
    if (found == mNodes.end())
        throw UnknownNodeException("Node [" + id + "] does not exist.");
    // The kind check is what justifies the static_cast below. An unknown id and a node of another
    // kind give different exceptions.
    if (!IsCalculatedKind(found->second->GetNodeKind()))
        throw CannotExplainNodeException("The given node ID [" + id + "] does not refer to a Calculated Node");
    return static_cast<CalculatedNode&>(*found->second);
}

bool NodeSet::IsCalculatedNode(const std::string& id) const
{
    const auto found = mNodes.find(id);
    if (found == mNodes.end())
        throw UnknownNodeException("Node [" + id + "] does not exist.");
    return IsCalculatedKind(found->second->GetNodeKind());
}

Node::MultiCopyKeys NodeSet::GetNodeMultiCopyKeys(const std::string& id) const { return GetNode(id).GetMultiCopyKeys(); }

std::vector<std::string> NodeSet::GetNodeIDsOfKind(int32_t kind) const
{
    std::vector<std::string> ids;
    for (const auto& [id, node] : mNodes)
        if (node->GetNodeKind() == kind)
            ids.push_back(id);
    return ids;
}

namespace {

// The lists' casts, checked: a node of a calculated kind that is of another class is refused.
const CalculatedNode& AsCalculatedForList(const std::string& id, const Node& node)
{
    const auto* calculated = dynamic_cast<const CalculatedNode*>(&node);
    if (calculated == nullptr)
        throw CannotExplainNodeException("The node ID [" + id + "] cannot be cast as a Calculated Node");
    return *calculated;
}

const ErrorCheckNode& AsErrorCheckForList(const std::string& id, const Node& node)
{
    const auto* check = dynamic_cast<const ErrorCheckNode*>(&node);
    if (check == nullptr)
        throw CannotExplainNodeException("The node ID [" + id + "] cannot be cast as a Error Check Node");
    return *check;
}

}  // namespace

// Error check nodes are left out here, although GetCalculatedNodeIDsWithAliases includes them.
// Each flag admits a group that is otherwise skipped.
std::vector<std::string> NodeSet::GetCalculatedNodeIDs(bool withExplanationOnly, bool withTemporary) const
{
    std::vector<std::string> ids;
    for (const auto& [id, node] : mNodes) {
        if (node->GetNodeKind() != CALCULATED_NODE)
            continue;
        if (!withExplanationOnly && AsCalculatedForList(id, *node).IsExplanationOnly())
            continue;
        if (!withTemporary && IsTemporaryNodeId(id))
            continue;
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> NodeSet::GetCalculatedNodeIDsWithAliases() const
{
    std::vector<std::string> ids;
    for (const auto& [id, node] : mNodes) {
        if (!IsCalculatedKind(node->GetNodeKind()))
            continue;
        // A node's aliases come directly before its own id in the result.
        for (const std::string& alias : AsCalculatedForList(id, *node).GetAliases())
            ids.push_back(alias);
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::pair<std::string, std::string>> NodeSet::GetErrorCheckNodes() const
{
    std::vector<std::pair<std::string, std::string>> nodes;
    for (const auto& [id, node] : mNodes)
        if (node->GetNodeKind() == ERROR_CHECK_NODE)
            nodes.emplace_back(id, AsErrorCheckForList(id, *node).GetFieldToReportErrorOn());
    return nodes;
}

std::map<std::string, std::string> NodeSet::GetFriendlyNames(const std::vector<std::string>& ids)
{
    std::map<std::string, std::string> names;
    for (const std::string& id : ids)
        names[id] = mExplanationGenerator.GetFriendlyName(id);
    return names;
}

std::vector<std::string> NodeSet::ExpandAlternatives(const std::string& id) { return AlternativeParser(id).Parse(); }

std::vector<std::string> NodeSet::GetExplainedNodeIDs(const DataModel& model, const ExplanationNodeFilter& filter) const
{
    std::vector<std::string> ids;
    for (const auto& [id, explanation] : model.GetExplanations()) {
        if (!explanation)
            continue;
        const ValuePtr value = explanation->GetValue();
        // The template lookup runs only if the filter has a template condition; otherwise Matches
        // is given false.
        const bool specific = filter.GetTemplateFilter() != 0 && mExplanationGenerator.HasSpecificTemplate(*explanation);
        if (filter.Matches(value.get(), specific))
            ids.push_back(id);
    }
    return ids;
}

// Collects input ids and the ids of explanation-only calculated nodes as an XML list. The set
// sorts them and removes duplicates, which expanded groups can easily produce.
std::string NodeSet::GetIDsToFilterForExplanation() const
{
    std::set<std::string> ids;
    for (const auto& [key, node] : mNodes) {
        std::string id = key;
        // Blanks have to go before the search for "/(": "/a/( b | c )" becomes "/a/(b|c)" and
        // expands to "/a/b" and "/a/c".
        std::erase(id, ' ');
        const int32_t kind = node->GetNodeKind();
        if (kind == INPUT_NODE) {
            if (id.find("/(") == std::string::npos) {
                // If the marker does not occur, find returns npos and substr keeps the whole id.
                ids.insert(id.substr(0, id.find(COVERED_MARKER)));
            } else {
                for (const std::string& each : ExpandAlternatives(id))
                    ids.insert(each);
            }
        } else if (IsCalculatedKind(kind) && AsCalculatedForList(key, *node).IsExplanationOnly()) {
            ids.insert(id);
        }
    }
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("InputIDs");
    for (const std::string& id : ids)
        root.append_child("InputID").text().set(id.c_str());
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

// Finds a node whose multi-copy levels equal those of the given node, preferring input nodes to
// calculated ones. On success the given node becomes a dependent of the source; on failure source
// is not touched.
bool NodeSet::FindIterationSource(CalculatedNode& node, Node*& source)
{
    const std::vector<std::string>& levels = node.MultiCopyLevels();
    Node* found = nullptr;
    for (const auto& [id, candidate] : mNodes)
        if (candidate->GetNodeKind() == INPUT_NODE && candidate->MultiCopyLevels() == levels) {
            found = candidate.get();
            break;
        }
    if (found == nullptr)
        for (const auto& [id, candidate] : mNodes)
            if (candidate->GetNodeKind() == CALCULATED_NODE && !IsTemporaryNodeId(id) && !IsErrorNodeId(id) &&
                candidate->MultiCopyLevels() == levels && !CanReach(*candidate, node.ID())) {
                found = candidate.get();
                break;
            }
    if (found == nullptr)
        return false;
    found->AddDependent(&node);
    source = found;
    return true;
}

// Depth-first search along input ids with an explicit stack, so long chains do not use up the call
// stack. The visited set makes it end even on cyclic input and expands shared inputs once.
bool NodeSet::CanReach(Node& start, const std::string& id) const
{
    std::vector<Node*> stack{&start};
    std::set<Node*> visited{&start};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (node->ID() == id)
            return true;
        // Other kinds count as leaves; the check also guards the cast below. It follows the id
        // comparison, so a leaf can still be the node sought.
        if (!IsCalculatedKind(node->GetNodeKind()))
            continue;
        for (const std::string& input : static_cast<CalculatedNode*>(node)->GetInputIDs()) {
            Node* next = &GetNodeById(input);
            if (visited.insert(next).second)
                stack.push_back(next);
        }
    }
    return false;
}

void NodeSet::VisitTopNodes(NodeVisitor& visitor, bool unique)
{
    // One filter is created outside the loop, so what it remembers carries over from one top node
    // to the next.
    UniqueNodeVisitor filter(visitor);
    NodeVisitor& used = unique ? static_cast<NodeVisitor&>(filter) : visitor;
    for (Node* node : mTopNodes)
        node->Accept(used);
}

void NodeSet::VisitNode(const std::string& id, NodeVisitor& visitor, bool unique)
{
    const auto found = mNodes.find(id);
    if (found == mNodes.end())
        throw UnknownNodeException("Node [" + id + "] does not exist.");
    UniqueNodeVisitor filter(visitor);
    found->second->Accept(unique ? static_cast<NodeVisitor&>(filter) : visitor);
}

// Pairs each sort node with the calculated nodes whose levels contain the sort node's levels as an
// unbroken run.
void NodeSet::RegisterSortIndexNodes()
{
    for (auto& [sortId, sortNode] : mNodes) {
        if (!IsSortIndexNodeId(sortId))
            continue;
        const std::vector<std::string>& levels = sortNode->MultiCopyLevels();
        for (auto& [id, node] : mNodes) {
            if (node->GetNodeKind() != CALCULATED_NODE || IsTemporaryNodeId(id))
                continue;
            const std::vector<std::string>& outer = node->MultiCopyLevels();
            // For outer levels a, b, c the run b, c matches but a, c does not. Empty sort levels
            // match any node that has at least one level; a node without levels never matches,
            // because begin and end are then equal.
            if (std::search(outer.begin(), outer.end(), levels.begin(), levels.end()) != outer.end())
                mSortIndex.Register(id, sortNode.get());
        }
    }
}

void NodeSet::FindSubGraph(const std::vector<SubGraphOutputRequest>& requests, const std::string& multiCopyPath,
                           SubGraph& subGraph)
{
    std::set<std::string> outputIds;
    for (const SubGraphOutputRequest& request : requests) {
        Node* node = nullptr;
        // Requests that match no node are skipped without an error. The node found serves only as
        // proof of existence; the id goes into the set as requested.
        if (TryGetNode(request.id, node) || TryGetNodeByExtraFilingId(request.id, node))
        {
            outputIds.insert(request.id);
            std::vector<Node*> sortNodes;
            // Sort nodes are added as outputs of their own, so the visitor searches for them along
            // with the requested ones.
            if (request.includeSortNodes && mSortIndex.GetSortNodes(request.id, sortNodes))
                for (const Node* sortNode : sortNodes)
                    outputIds.insert(sortNode->ID());
        }
    }
    FindSubGraphVisitor(*this, outputIds, multiCopyPath, subGraph).Find();
}

NodeSetHandle::NodeSetHandle(qknLogging::IQKNLogger* logger)
    : mSettings(std::make_shared<CalcEngineSettings>()), mNodeSet(std::make_unique<NodeSet>(logger))
{
}

void NodeSetHandle::LoadFrom(const std::string& xml)
{
    // The gist definitions are validated first, so a problem there surfaces before any node is
    // read.
    mGists.ValidateAll();
    mNodeSet->LoadFrom(xml, mGists, mSettings);
}

// Changes the same settings object that LoadFrom passes on by shared pointer, so settings meant to
// affect reading have to be loaded first.
void NodeSetHandle::LoadSettings(const std::string& xml) { mSettings->LoadFromXML(xml); }

} // namespace qkn
