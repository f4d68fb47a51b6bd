// The graph walk, the cycle detector and the unique-node visitor.

#include "Src/QKN/CalcEngine/src/NodeVisitor.h"

#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"

#include <stdexcept>

namespace qkn {

// Walks a graph of calculated nodes with an explicit stack and supplies two visitors for that
// walk. WalkFrom pairs each PreVisit with a later PostVisit, and the cycle detector leans on this
// pairing: it pushes in the one, pops in the other, and throws when the two do not match. The
// unique-node visitor wraps another visitor and uses a set of ids to decide whether a PreVisit or
// a leaf visit is handed on.
NodeVisitor::~NodeVisitor() = default;

void WalkFrom(CalculatedNode& start, NodeVisitor& visitor)
{
    // One frame per calculated node on the walk: the next input to hand on,
    // or the end of the list when PreVisit said no.
    struct Frame {
        CalculatedNode* node;
        size_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&](CalculatedNode& node) {
        const bool goOn = visitor.PreVisit(node);
        // A refused node still gets a frame, with next already at the end, so the loop pops it at
        // once and calls PostVisit.
        stack.push_back({&node, goOn ? 0 : node.GetInputs().size()});
    };
    enter(start);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const std::vector<NodeInput>& inputs = frame.node->GetInputs();
        if (frame.next >= inputs.size()) {
            // The node is copied out first because pop_back leaves the frame reference dangling.
            CalculatedNode* done = frame.node;
            stack.pop_back();
            visitor.PostVisit(*done);
            continue;
        }
        // The index moves on before enter runs, since its push_back may reallocate the stack and
        // invalidate frame.
        Node* input = inputs[frame.next++].GetNode();
        if (input == nullptr)
            continue;
        const int32_t kind = input->GetNodeKind();
        if (kind == CALCULATED_NODE || kind == ERROR_CHECK_NODE)
            enter(*static_cast<CalculatedNode*>(input));
        else
            input->Accept(visitor);
    }
}

CycleDetectorVisitor::~CycleDetectorVisitor() = default;

bool CycleDetectorVisitor::PreVisit(CalculatedNode& node)
{
    bool result;
    // Example: with A, B, C on the path and C leading back to A, the copied path is unwound past C
    // and B, so the stored cycle is A, C, B, A. A node that is its own input gives A, A.
    if (mOnPath.count(&node) != 0) {
        mCycleFound = true;
        std::deque<Node*> cycle{&node};
        std::deque<Node*> path = mPath;
        while (path.empty() || path.back() != &node) {
            if (path.empty())
                throw std::logic_error(
                    "Error during cycle detection - assertion failed: stack was empty when it shouldn't have been");
            cycle.push_back(path.back());
            path.pop_back();
        }
        cycle.push_back(&node);
        mCycles.push_back(std::move(cycle));
        result = false;
    } else {
        result = mFinished.count(&node) == 0;
    }
    // Pushed even when the answer is false, because PostVisit follows in either case and expects
    // this node on top.
    mPath.push_back(&node);
    mOnPath.insert(&node);
    return result;
}

void CycleDetectorVisitor::PostVisit(CalculatedNode& node)
{
    if (mPath.empty() || mPath.back() != &node)
        throw std::logic_error("Error during cycle detection - assertion failed: top != thisNode (top= " +
                               (mPath.empty() ? std::string() : mPath.back()->GetID()) +
                               ", thisNode=" + node.GetID() + ")");
    mPath.pop_back();
    mOnPath.erase(&node);
    mFinished.insert(&node);
}

std::string CycleDetectorVisitor::GetCycleReport() const
{
    std::string report;
    for (const std::deque<Node*>& cycle : mCycles) {
        report += "Cycle found in QKN calc graph:\n";
        bool first = true;
        // Cycles are stored from the closing node backwards, so reading in reverse prints A, B, C,
        // A in the direction of dependency.
        for (auto it = cycle.rbegin(); it != cycle.rend(); ++it) {
            if (!first)
                report += " depends on\n";
            first = false;
            report += "    " + (*it)->GetID();
        }
    }
    return report;
}

bool UniqueNodeVisitor::MarkFirstVisit(const Node& node) { return mSeen.insert(node.GetID()).second; }

// The id is marked before the wrapped visitor is asked, so a node it refuses still counts as seen.
bool UniqueNodeVisitor::PreVisit(CalculatedNode& node) { return MarkFirstVisit(node) && mWrapped.PreVisit(node); }

void UniqueNodeVisitor::PostVisit(CalculatedNode& node) { mWrapped.PostVisit(node); }

void UniqueNodeVisitor::VisitManipulatedNode(ManipulatedNode& node)
{
    if (MarkFirstVisit(node))
        mWrapped.VisitManipulatedNode(node);
}

void UniqueNodeVisitor::VisitMultiCopyStructInputNode(MultiCopyStructInputNode& node)
{
    if (MarkFirstVisit(node))
        mWrapped.VisitMultiCopyStructInputNode(node);
}

void UniqueNodeVisitor::VisitMultiCopyPrimitiveInputNode(MultiCopyPrimitiveInputNode& node)
{
    if (MarkFirstVisit(node))
        mWrapped.VisitMultiCopyPrimitiveInputNode(node);
}

void UniqueNodeVisitor::VisitMultiCopyInputNode(MultiCopyInputNode& node)
{
    if (MarkFirstVisit(node))
        mWrapped.VisitMultiCopyInputNode(node);
}

void UniqueNodeVisitor::VisitInputNode(InputNode& node)
{
    if (MarkFirstVisit(node))
        mWrapped.VisitInputNode(node);
}

void UniqueNodeVisitor::VisitConstantNode(ConstantNode& node)
{
    if (MarkFirstVisit(node))
        mWrapped.VisitConstantNode(node);
}

} // namespace qkn
