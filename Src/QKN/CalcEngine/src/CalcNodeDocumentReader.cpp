// Reading the calc-graph and node-group documents, nodes made and inputs checked.

#include "Src/QKN/CalcEngine/src/CalcNodeDocumentReader.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/ErrorCheckNode.h"
#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "System/XML/src/XmlDepth.h"

#include <cstring>
#include <sstream>

namespace qkn {

namespace {

// Two stored graphs define these twice; the first definition is kept.
const char* const TWICE_DEFINED_NODES[] = {
    "/Temporary/EIC/EarnedIncomeWorksheetPP/SpouseIRS1040LongScheduleSE/W2WagesFromChurchesAmt",
    "/Temporary/EIC/EarnedIncomeWorksheetPP/TaxpayerIRS1040LongScheduleSE/W2WagesFromChurchesAmt",
};

// Exact, case-sensitive match on the full id. Replaces asks this when both nodes are calculated:
// true there means no exception, and since the held node is not an input node the result is false,
// so the first definition stays.
bool MayBeDefinedTwice(const std::string& name)
{
    for (const char* allowed : TWICE_DEFINED_NODES)
        if (name == allowed)
            return true;
    return false;
}

// Whether the new node takes the place of the one already held.
bool Replaces(const Node& existing, const Node& added, const std::string& name)
{
    // The outcome does not depend on document order for an input and a calculated node of one
    // name: input first, the calculated node takes its place; calculated first, the later input
    // node is dropped. A second error-check node is dropped without an exception.
    const int32_t had = existing.GetNodeKind();
    const int32_t got = added.GetNodeKind();
    if (had == CALCULATED_NODE && got == CALCULATED_NODE && !MayBeDefinedTwice(name))
        throw InvalidCalcNodeXMLException("Node " + name + " is defined more than once as a calculated node");
    return had == INPUT_NODE && (got == CALCULATED_NODE || got == ERROR_CHECK_NODE);
}

} // namespace

// Called before the node enters definedNodes, so a node that lists itself as input puts its own id
// back into pending right after the erase below. The caller has to erase the name once more when
// the node is in the table.
void CollectUndefinedInputs(const Node& node, const NodeTable& definedNodes, InferredNodeSet& pending)
{
    pending.erase(node.ID());
    const int32_t kind = node.GetNodeKind();
    if (kind != CALCULATED_NODE && kind != ERROR_CHECK_NODE)
        return;
    // The cast relies on nodes of both kinds admitted above being CalculatedNode objects. An input
    // defined later in the document enters pending here and leaves it when its own element is
    // read.
    for (const NodeInput& input : static_cast<const CalculatedNode&>(node).GetInputs())
        if (definedNodes.count(input.GetID()) == 0 && !IsTemporaryNodeId(input.GetID()))
            pending.insert(input.GetID());
}

bool IsVersionsElement(const pugi::xml_node& element) { return std::strcmp(element.name(), "Versions") == 0; }

// An element name that matches none of the tests becomes a CalculatedNode, so a misspelt element
// is not reported here. The settings are moved, which is fine because one branch runs and the
// parameter is this call's own copy.
std::unique_ptr<Node> CalcNodeDocumentReader::CreateNode(const pugi::xml_node& element, const std::string& name,
                                                         const GistDefinitionRegistry& gists,
                                                         std::shared_ptr<const CalcEngineSettings> settings)
{
    const std::string kind = element.name();
    std::unique_ptr<Node> node;
    if (kind == "InputNode")
        node = std::make_unique<InputNode>(name);
    else if (kind == "ConstantNode")
        node = std::make_unique<ConstantNode>(name);
    else if (kind == "MultiCopyInputNode")
        node = std::make_unique<MultiCopyInputNode>(name);
    else if (kind == "MultiCopyPrimitiveInputNode")
        node = std::make_unique<MultiCopyPrimitiveInputNode>(name);
    else if (kind == "MultiCopyStructInputNode")
        node = std::make_unique<MultiCopyStructInputNode>(name);
    else if (kind == "ManipulatedNode")
        node = std::make_unique<ManipulatedNode>(name);
    else if (kind == "ErrorCheckNode")
        node = std::make_unique<ErrorCheckNode>(name, std::move(settings));
    else
        node = std::make_unique<CalculatedNode>(name, std::move(settings));
    // Each node gets a post-processing object, even when the element has no "PostProcessing"
    // child: pugixml then hands LoadFromXML an empty handle. It is attached before ReadXML so that
    // it is in place while the element is read.
    auto postProcessing = std::make_unique<NodePostProcessing>();
    postProcessing->LoadFromXML(element.child("PostProcessing"));
    node->SetPostProcessing(std::move(postProcessing));
    node->ReadXML(gists, element);
    return node;
}

// Parses twice: a cheap look at the root of the raw text, then the converted text that the nodes
// are made from. An empty text changes nothing and is no error.
void CalcNodeDocumentReader::Read(const std::string& xml, const GistDefinitionRegistry& gists, std::string& groupName,
                                  NodeTable& nodes, InferredNodeSet& inferred, qknLogging::IQKNLogger* logger,
                                  std::shared_ptr<const CalcEngineSettings> settings,
                                  const Versioning::VersionRange& gistVersions)
{
    if (xml.empty())
        return;
    {
        // Another root holds no graph: nothing to convert, check or read.
        pugi::xml_document probe;
        // A text the probe cannot parse is not rejected here. It goes on to the converter and the
        // second parse, which builds the detailed message.
        if (probe.load_buffer(xml.data(), xml.size()) && std::strcmp(probe.document_element().name(), "Nodes") != 0) {
            // The default parse options drop the XML declaration, comments and doctype, so the
            // first child is the root element. A document with another root can thus still set the
            // group name.
            const pugi::xml_attribute group = probe.first_child().attribute("group");
            if (group)
                groupName = group.value();
            return;
        }
    }
    std::istringstream in(xml);
    std::ostringstream converted;
    Versioning::FileFormat::FileFormatConverter().Convert(in, converted, logger);

    pugi::xml_document document;
    std::istringstream text(converted.str());
    // Trimming strips white space at both ends of text, so an id written on its own indented line
    // reads the same as one written inline.
    const unsigned options = pugi::parse_default | pugi::parse_trim_pcdata;
    const pugi::xml_parse_result parsed = document.load(text, options, pugi::encoding_auto);
    if (!parsed) {
        std::ostringstream message;
        message << "Cannot parse CalcNode XML\n"
                << "Error description: " << parsed.description() << "\n"
                << "Error offset: " << parsed.offset << "\n"
                << "xml:\n"
                << xml << "\n";
        throw InvalidCalcNodeXMLException(message.str());
    }
    // Depth is checked before the version checks and the node readers get to walk the tree.
    if (XmlNestsTooDeep(document))
        throw InvalidCalcNodeXMLException(std::string("Cannot parse CalcNode XML\n") + kXmlTooDeepText + "\n");
    // The version checks come before groupName, nodes or inferred are touched, so a document they
    // refuse leaves all three as they were.
    Versioning::CheckContentVersion(Versioning::CalcRuntime, document);
    Versioning::CheckContentVersion(Versioning::CalcFileFormat, document);
    Versioning::CheckContentVersion(Versioning::MeF, document);
    Versioning::CheckContentVersionInRange(gistVersions, document);

    const pugi::xml_attribute group = document.first_child().attribute("group");
    // An absent attribute keeps the caller's groupName; one that is present but empty replaces it
    // with an empty name.
    if (group)
        groupName = group.value();

    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "Nodes") != 0)
        return;
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
        // Versions sits among the node elements and must be skipped, or CreateNode would turn it
        // into a calculated node.
        if (element.type() != pugi::node_element || IsVersionsElement(element))
            continue;
        const std::string name = element.attribute("name").value();
        // The settings pointer is copied for each element, because CreateNode moves from its
        // parameter and the next round needs it again.
        std::unique_ptr<Node> node = CreateNode(element, name, gists, settings);
        CollectUndefinedInputs(*node, nodes, inferred);
        // A null placeholder tells in one lookup whether the name is new and leaves node untouched
        // if it is not, so Replaces can still compare the two. A node that does not replace the
        // held one is destroyed at the end of this round.
        auto [at, added] = nodes.try_emplace(name, nullptr);
        if (added)
            at->second = std::move(node);
        else if (Replaces(*at->second, *node, name))
            at->second = std::move(node);
        // A node naming itself as input is defined all the same.
        inferred.erase(name);
    }
}

// The groups hold bare pointers to nodes owned by the table. Replacing a node in the table
// destroys the old one, so read the graph documents first and keep the table alive as long as the
// groups. Unlike the graph reader, an empty text is a parse error here.
void NodeGroupDocumentReader::Read(const std::string& xml, const NodeTable& nodes, NodeGroupTable& groups)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default,
                                                               pugi::encoding_utf8);
    if (!parsed) {
        std::ostringstream message;
        message << "Cannot parse node group XML\n"
                << "Error description: " << parsed.description() << "\n"
                << "Error offset: " << parsed.offset << "\n";
        throw InvalidXMLException(message.str());
    }
    if (XmlNestsTooDeep(document))
        throw InvalidXMLException(std::string("Cannot parse node group XML\n") + kXmlTooDeepText + "\n");
    // Missing elements give empty handles in pugixml, so a document without "Groups" or "Group"
    // adds nothing and raises no error.
    for (pugi::xml_node group = document.child("Groups").child("Group"); group; group = group.next_sibling("Group")) {
        const pugi::xml_node nameElement = group.child("Name");
        if (!nameElement)
            throw InvalidXMLException("Group name 'Name' tag missing.");
        const std::string name = FirstChildText(nameElement);
        // Groups are added one by one, so this catches a name repeated within one document as well
        // as one from an earlier document.
        if (groups.count(name) != 0)
            throw InvalidXMLException("Group name: '" + name + "' already exists.");
        // Members keep document order, and an id listed twice appears twice.
        std::vector<Node*> members;
        for (pugi::xml_node entry = group.child("Nodes").child("Node"); entry; entry = entry.next_sibling("Node")) {
            const std::string id = FirstChildText(entry);
            if (id.empty())
                continue;
            const auto found = nodes.find(id);
            if (found == nodes.end())
                throw MissingNodeException("The node: " + id + " does not exist or is not being used in the calc graph.");
            members.push_back(found->second.get());
        }
        // Added after all its members were found, so a group with a missing node never enters the
        // table half filled.
        groups.emplace(name, std::move(members));
    }
}

} // namespace qkn
