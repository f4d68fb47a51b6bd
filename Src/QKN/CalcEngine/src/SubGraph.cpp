// The whole of SubGraph and FindSubGraphVisitor: what must be calculated for chosen outputs.

#include "Src/QKN/CalcEngine/src/SubGraph.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"

namespace qkn {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare cuts the range to the text's end, so a text shorter than the prefix is simply
    // unequal and nothing throws.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void SubGraph::SetCurrentCopyOnly(Node& node, bool flag)
{
    // emplace leaves an existing entry alone, so a repeated request is combined with "and". True
    // then false gives false, and no later true brings it back: one user that needs more than the
    // current copy decides for all.
    const auto [entry, inserted] = mCurrentCopyOnly.emplace(&node, flag);
    if (!inserted)
        entry->second = entry->second && flag;
}

bool SubGraph::GetCalculationIndex(Node& node, uint32_t& number) const
{
    const auto found = mOrder.find(&node);
    if (found == mOrder.end())
        return false;
    number = found->second;
    return true;
}

bool SubGraph::GetCurrentCopyOnly(Node& node) const
{
    const auto found = mCurrentCopyOnly.find(&node);
    // A missing flag is an error in the order of calls, not a "false": the flag must be set before
    // PreVisit reaches an included node.
    if (found == mCurrentCopyOnly.end())
        throw InvalidStateException("CurrentCopyOnly flag not set for node: " + node.ID());
    return found->second;
}

FindSubGraphVisitor::FindSubGraphVisitor(NodeSet& nodeSet, const std::set<std::string>& outputIds,
                                         const std::string& multiCopyPath, SubGraph& subGraph)
    : mNodeSet(nodeSet), mSubGraph(subGraph), mOutputIds(outputIds), mMultiCopyPath(multiCopyPath)
{
}

void FindSubGraphVisitor::Find()
{
    // The set hands out ids in sorted order, and the done ids and the running number carry over
    // from one output to the next, so nodes shared by outputs are numbered once.
    for (const std::string& id : mOutputIds) {
        bool currentCopyOnly = false;
        if (!mMultiCopyPath.empty()) {
            if (!StartsWith(id, mMultiCopyPath))
                throw InvalidStateException("Output node [" + id +
                                            "] was assigned to a subgraph that is supposed to calculate [" +
                                            mMultiCopyPath + "] but isn't within the same multicopy");
            currentCopyOnly = true;
        }
        Node& node = mNodeSet.GetNode(id);
        // Must come before VisitNode, since PreVisit reads the flag of the output; inputs get
        // theirs from the node that uses them.
        mSubGraph.SetCurrentCopyOnly(node, currentCopyOnly);
        mNodeSet.VisitNode(node.ID(), *this, false);
    }
}

bool FindSubGraphVisitor::IsIncluded(const CalculatedNode& node) const
{
    const std::string& id = node.ID();
    return IsTemporaryNodeId(id) || IsErrorNodeId(id) || mOutputIds.count(id) != 0 ||
           node.GetNodeKind() == ERROR_CHECK_NODE ||
           (node.GetNodeKind() == CALCULATED_NODE && id.find("/QKNMetaData/") != std::string::npos);
}

bool FindSubGraphVisitor::PreVisit(CalculatedNode& node)
{
    const std::string& id = node.ID();
    if (mOutputIds.count(id) != 0)
        mSubGraph.AddOutput(node);
    if (!IsIncluded(node)) {
        // An excluded node becomes an input of the subgraph. Its own inputs are not flagged here,
        // as the false below is returned before the loop.
        if (mDoneIds.count(id) == 0)
            mSubGraph.AddInput(node);
        return false;
    }
    // Read once before the loop and handed down: an input stays narrowed only if this node is
    // narrowed and iterates over it. A node with false therefore gives false to all its inputs.
    const bool currentCopyOnly = mSubGraph.GetCurrentCopyOnly(node);
    for (const NodeInput& input : node.GetInputs()) {
        Node* inputNode = input.GetNode();
        if (inputNode == nullptr)
            continue;
        // Only an input the node iterates over can be narrowed to the current copy.
        mSubGraph.SetCurrentCopyOnly(*inputNode, currentCopyOnly && node.IsInputToIterate(inputNode->ID()));
    }
    return true;
}

void FindSubGraphVisitor::PostVisit(CalculatedNode& node)
{
    const std::string& id = node.ID();
    // A node reached along several paths keeps its first number.
    if (mDoneIds.count(id) != 0)
        return;
    // Narrower than inclusion: error checks outside "/Error" and metadata nodes get no number.
    if (IsTemporaryNodeId(id) || IsErrorNodeId(id) || mOutputIds.count(id) != 0)
        mSubGraph.AddCalculatedNode(node, mNextNumber++);
    mDoneIds.insert(id);
}

void FindSubGraphVisitor::RecordLeaf(Node& node)
{
    // insert reports true only for a new id, so a leaf shared by many nodes is added as an input
    // once.
    if (mDoneIds.insert(node.ID()).second)
        mSubGraph.AddInput(node);
}

void FindSubGraphVisitor::VisitMultiCopyStructInputNode(MultiCopyStructInputNode& node) { RecordLeaf(node); }
void FindSubGraphVisitor::VisitMultiCopyPrimitiveInputNode(MultiCopyPrimitiveInputNode& node) { RecordLeaf(node); }
void FindSubGraphVisitor::VisitMultiCopyInputNode(MultiCopyInputNode& node) { RecordLeaf(node); }
void FindSubGraphVisitor::VisitInputNode(InputNode& node) { RecordLeaf(node); }

} // namespace qkn
