// qkn::NodeInput: one input record of a calculated node, shared with the
// statements that add their own inputs to the node's list.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qkn {

class Node;

// One input of a calculated node: its id, the roles it plays and, once linked, its node.
class NodeInput {
public:
    explicit NodeInput(std::string id) : mId(std::move(id)) {}

    const std::string& GetID() const noexcept { return mId; }
    const std::vector<std::string>& GetRoles() const noexcept { return mRoles; }
    void AddRole(const std::string& role) { mRoles.push_back(role); }
    Node* GetNode() const noexcept { return mNode; }
    void SetNode(Node* node) noexcept { mNode = node; }
    bool IsImpactedByManipulation() const noexcept { return mImpactedByManipulation; }
    void SetImpactedByManipulation(bool on) noexcept { mImpactedByManipulation = on; }

private:
    std::string mId;
    std::vector<std::string> mRoles;
    Node* mNode = nullptr;
    bool mImpactedByManipulation = false;
};

} // namespace qkn
