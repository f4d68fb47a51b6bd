// qkn::data::MultiCopyInstanceNode: one node of the tree of repeating groups.
//
// A node's name is an instance-path prefix that ends in a bracketed step
// (/Return/W2[u]); its children are the deeper prefixes below it, kept in
// name order. A node owns its children. The MeF contexts carry a list of root
// nodes that the multi-copy mappings consult; the MeF XML utilities build it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {
namespace data {

class MultiCopyInstanceNode {
public:
    explicit MultiCopyInstanceNode(std::string name) : mName(std::move(name)) {}
    MultiCopyInstanceNode(const MultiCopyInstanceNode&) = delete;
    MultiCopyInstanceNode& operator=(const MultiCopyInstanceNode&) = delete;

    std::string GetName() const { return mName; }
    // Takes the node under its name; a name present already keeps its child and the new one is freed.
    void AddChild(std::unique_ptr<MultiCopyInstanceNode> child);
    // Null when there is no child of that name.
    MultiCopyInstanceNode* FindChild(const std::string& name) const;
    // In name order; the pointers stay the node's.
    std::vector<MultiCopyInstanceNode*> GetChildren() const;

private:
    std::string mName;
    std::map<std::string, std::unique_ptr<MultiCopyInstanceNode>> mChildren;
};

using MultiCopyInstanceNodeList = std::vector<std::unique_ptr<MultiCopyInstanceNode>>;

} // namespace data
} // namespace qkn
