// qkn::Node: one node of a calc graph. The node set owns every node; all
// other holders (dependents, groups, inputs, visitors) only point at them.
// Values never live in a node: a calculation keeps them in its DataModel.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class DataModel;
class ElementTypesDocument;
class GistDefinitionRegistry;
class NodeSet;
class NodeVisitor;
class PostProcessing;

// The kinds of node.
enum NodeKind : int32_t {
    CALCULATED_NODE = 0,
    CONSTANT_NODE = 1,
    INPUT_NODE = 2,
    MANIPULATED_NODE = 3,
    ERROR_CHECK_NODE = 4,
    UNDEFINED_NODE = 5,
};

// Ids under these prefixes are temporary (never written out) and error nodes.
bool IsTemporaryNodeId(const std::string& id);
bool IsErrorNodeId(const std::string& id);

class Node {
public:
    using MultiCopyKeys = std::vector<std::pair<std::string, std::string>>;

    explicit Node(std::string id);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual ~Node();
    // The node's own element of a calc-graph document.
    virtual void ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element);
    // Called once per element-types document the node set loads.
    virtual void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types);
    // Links the node's references; fails on what was never defined.
    virtual void CheckDefinedInSchema(NodeSet& nodeSet);
    virtual void ClearLinks();
    virtual void FinishSetup();
    // Computes the node's value for one calculation.
    virtual void Calculate(ValuePtr& result, DataModel& model) = 0;
    virtual int32_t GetNodeKind() const { return UNDEFINED_NODE; }
    virtual bool HasSubExplanations() const { return false; }
    // Drops the cached values of this node (unless it is the origin) and of everything downstream.
    virtual void InvalidateValue(DataModel& model, const std::string& originId);
    virtual bool DependsOn(const std::string& nodeId) const;
    virtual void Accept(NodeVisitor& visitor) = 0;

    std::string GetID() const { return mId; }
    const std::string& ID() const noexcept { return mId; }
    MultiCopyKeys GetMultiCopyKeys() const { return mMultiCopyKeys; }
    std::vector<std::string> GetMultiCopyLevels() const { return mMultiCopyLevels; }
    const std::vector<std::string>& MultiCopyLevels() const noexcept { return mMultiCopyLevels; }
    std::vector<Node*> GetDependents() const { return mDependents; }
    void AddDependent(Node* node) { mDependents.push_back(node); }
    bool HasNoDependents() const noexcept { return mDependents.empty(); }
    PostProcessing* GetPostProcessing() const noexcept { return mPostProcessing.get(); }
    void SetPostProcessing(std::unique_ptr<PostProcessing> postProcessing);

protected:
    MultiCopyKeys mMultiCopyKeys;
    std::vector<std::string> mMultiCopyLevels;

private:
    std::string mId;
    std::vector<Node*> mDependents;
    std::unique_ptr<PostProcessing> mPostProcessing;
};

} // namespace qkn
