// Walks over the calc graph. A calculated (or error-check) node calls
// PreVisit, hands the visitor to its inputs when that said true, then calls
// PostVisit; every leaf calls its one visit operation. The walk keeps its own
// stack, so a chain of any depth is walked without deep recursion.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace qkn {

class CalculatedNode;
class ConstantNode;
class InputNode;
class ManipulatedNode;
class MultiCopyInputNode;
class MultiCopyPrimitiveInputNode;
class MultiCopyStructInputNode;
class Node;

class NodeVisitor {
public:
    virtual ~NodeVisitor();
    // True lets the walk go on into the node's inputs.
    virtual bool PreVisit(CalculatedNode& node) = 0;
    // Also after a PreVisit that said false.
    virtual void PostVisit(CalculatedNode& node) = 0;
    // The walk does not go on into the manipulator.
    virtual void VisitManipulatedNode(ManipulatedNode& node) = 0;
    virtual void VisitMultiCopyStructInputNode(MultiCopyStructInputNode& node) = 0;
    virtual void VisitMultiCopyPrimitiveInputNode(MultiCopyPrimitiveInputNode& node) = 0;
    virtual void VisitMultiCopyInputNode(MultiCopyInputNode& node) = 0;
    virtual void VisitInputNode(InputNode& node) = 0;
    virtual void VisitConstantNode(ConstantNode& node) = 0;
};

// Walks from a calculated node into its linked inputs, depth first.
void WalkFrom(CalculatedNode& start, NodeVisitor& visitor);

class NodeVisitorAdapter : public NodeVisitor {
public:
    bool PreVisit(CalculatedNode&) override { return true; }
    void PostVisit(CalculatedNode&) override {}
    void VisitManipulatedNode(ManipulatedNode&) override {}
    void VisitMultiCopyStructInputNode(MultiCopyStructInputNode&) override {}
    void VisitMultiCopyPrimitiveInputNode(MultiCopyPrimitiveInputNode&) override {}
    void VisitMultiCopyInputNode(MultiCopyInputNode&) override {}
    void VisitInputNode(InputNode&) override {}
    void VisitConstantNode(ConstantNode&) override {}
};

// Records every cycle through calculated nodes; leaves are ignored. One
// detector serves all start nodes of one check.
class CycleDetectorVisitor : public NodeVisitorAdapter {
public:
    CycleDetectorVisitor() = default;
    ~CycleDetectorVisitor() override;

    bool PreVisit(CalculatedNode& node) override;
    void PostVisit(CalculatedNode& node) override;

    bool HasCycle() const noexcept { return mCycleFound; }
    // Each cycle under its heading, one dependency per line.
    std::string GetCycleReport() const;

private:
    bool mCycleFound = false;
    std::deque<Node*> mPath;
    std::unordered_set<Node*> mOnPath;
    std::unordered_set<Node*> mFinished;
    std::vector<std::deque<Node*>> mCycles;
};

// Lets the wrapped visitor see each node (told apart by id) once.
class UniqueNodeVisitor : public NodeVisitor {
public:
    explicit UniqueNodeVisitor(NodeVisitor& wrapped) : mWrapped(wrapped) {}

    bool PreVisit(CalculatedNode& node) override;
    void PostVisit(CalculatedNode& node) override;
    void VisitManipulatedNode(ManipulatedNode& node) override;
    void VisitMultiCopyStructInputNode(MultiCopyStructInputNode& node) override;
    void VisitMultiCopyPrimitiveInputNode(MultiCopyPrimitiveInputNode& node) override;
    void VisitMultiCopyInputNode(MultiCopyInputNode& node) override;
    void VisitInputNode(InputNode& node) override;
    void VisitConstantNode(ConstantNode& node) override;

    bool MarkFirstVisit(const Node& node);

private:
    NodeVisitor& mWrapped;
    std::set<std::string> mSeen;
};

} // namespace qkn
