// The whole of MultiCopyInstanceNode.

#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"

namespace qkn {
namespace data {

// Keeps a node's children in a map that owns them, keyed by their own names; lookups and listings
// hand out raw pointers that live no longer than the parent.
void MultiCopyInstanceNode::AddChild(std::unique_ptr<MultiCopyInstanceNode> child)
{
    if (!child)
        return;
    // Copied out first, so the key does not depend on a child that emplace takes over or frees.
    std::string name = child->mName;
    mChildren.emplace(std::move(name), std::move(child));
}

MultiCopyInstanceNode* MultiCopyInstanceNode::FindChild(const std::string& name) const
{
    const auto it = mChildren.find(name);
    return it != mChildren.end() ? it->second.get() : nullptr;
}

std::vector<MultiCopyInstanceNode*> MultiCopyInstanceNode::GetChildren() const
{
    std::vector<MultiCopyInstanceNode*> children;
    children.reserve(mChildren.size());
    for (const auto& entry : mChildren)
        children.push_back(entry.second.get());
    return children;
}

} // namespace data
} // namespace qkn
