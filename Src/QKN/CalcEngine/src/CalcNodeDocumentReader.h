// Readers of the calc-graph document (root "Nodes", one element per node)
// and of the node-group document (root "Groups").
#pragma once

#include "Src/QKN/CalcEngine/src/Versioning.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qknLogging {
class IQKNLogger;
}

namespace qkn {

class CalcEngineSettings;
class GistDefinitionRegistry;
class Node;

using NodeTable = std::map<std::string, std::unique_ptr<Node>>;
using NodeGroupTable = std::map<std::string, std::vector<Node*>>;
using InferredNodeSet = std::set<std::string>;

// The node's own id leaves the pending set; the inputs of a calculated or
// error-check node that no node defines yet enter it, "/Temporary" ids never.
void CollectUndefinedInputs(const Node& node, const NodeTable& definedNodes, InferredNodeSet& pending);
bool IsVersionsElement(const pugi::xml_node& element);

class CalcNodeDocumentReader {
public:
    // Adds the document's nodes to the table and keeps the inferred set up
    // to date; the root's "group" replaces groupName. gistVersions is the
    // range the loaded gist library supports. Nodes read before a failure stay.
    static void Read(const std::string& xml, const GistDefinitionRegistry& gists, std::string& groupName,
                     NodeTable& nodes, InferredNodeSet& inferred, qknLogging::IQKNLogger* logger,
                     std::shared_ptr<const CalcEngineSettings> settings,
                     const Versioning::VersionRange& gistVersions);

    // The node class the element's name picks, its post-processing attached and its element read.
    static std::unique_ptr<Node> CreateNode(const pugi::xml_node& element, const std::string& name,
                                            const GistDefinitionRegistry& gists,
                                            std::shared_ptr<const CalcEngineSettings> settings);
};

class NodeGroupDocumentReader {
public:
    // Groups added before a failure stay.
    static void Read(const std::string& xml, const NodeTable& nodes, NodeGroupTable& groups);
};

} // namespace qkn
