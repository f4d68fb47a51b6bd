// qkn::SubGraph and qkn::FindSubGraphVisitor: the part of the calc graph that
// must be calculated to produce a chosen set of output nodes. The sub-graph
// lists what it takes from outside (input leaves and calculated nodes it does
// not calculate itself), the outputs met, a calculation order for the nodes
// it does calculate, and per node whether only the current copy of a
// multi-copy needs calculating. Bound to a multi-copy path, every output must
// lie inside that multi-copy.
#pragma once

#include "Src/QKN/CalcEngine/src/NodeVisitor.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qkn {

class NodeSet;

// Holds node references only; the nodes stay the node set's.
class SubGraph {
public:
    SubGraph() = default;

    void AddInput(Node& node) { mInputs.push_back(&node); }
    void AddOutput(Node& node) { mOutputs.push_back(&node); }
    // The first number given to a node stays.
    void AddCalculatedNode(Node& node, uint32_t number) { mOrder.emplace(&node, number); }
    // The stored flag is the logical and of every flag given for the node.
    void SetCurrentCopyOnly(Node& node, bool flag);

    const std::vector<Node*>& GetInputNodes() const noexcept { return mInputs; }
    // An output reached by several routes is listed once per route.
    std::vector<Node*> GetOutputNodes() const { return mOutputs; }
    const std::map<Node*, uint32_t>& GetCalculationOrder() const noexcept { return mOrder; }
    bool GetCalculationIndex(Node& node, uint32_t& number) const;
    // InvalidStateException for a node the search never reached.
    bool GetCurrentCopyOnly(Node& node) const;
    bool HasCurrentCopyOnly(Node& node) const { return mCurrentCopyOnly.count(&node) != 0; }

private:
    std::vector<Node*> mInputs;
    std::vector<Node*> mOutputs;
    std::map<Node*, uint32_t> mOrder;
    std::map<Node*, bool> mCurrentCopyOnly;
};

class FindSubGraphVisitor : public NodeVisitorAdapter {
public:
    // An empty multicopy path binds the search to no multi-copy.
    FindSubGraphVisitor(NodeSet& nodeSet, const std::set<std::string>& outputIds, const std::string& multiCopyPath,
                        SubGraph& subGraph);

    // Walks from every output id in text order. An output outside the bound
    // multi-copy throws InvalidStateException; the outputs before it stay filled in.
    void Find();

    bool PreVisit(CalculatedNode& node) override;
    void PostVisit(CalculatedNode& node) override;
    void VisitMultiCopyStructInputNode(MultiCopyStructInputNode& node) override;
    void VisitMultiCopyPrimitiveInputNode(MultiCopyPrimitiveInputNode& node) override;
    void VisitMultiCopyInputNode(MultiCopyInputNode& node) override;
    void VisitInputNode(InputNode& node) override;

private:
    // Calculated inside the sub-graph (its inputs walked) rather than taken from outside.
    bool IsIncluded(const CalculatedNode& node) const;
    void RecordLeaf(Node& node);

    NodeSet& mNodeSet;
    SubGraph& mSubGraph;
    std::set<std::string> mOutputIds;
    std::set<std::string> mDoneIds;
    std::string mMultiCopyPath;
    uint32_t mNextNumber = 0;
};

} // namespace qkn
