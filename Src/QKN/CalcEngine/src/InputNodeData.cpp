// The whole of the input node data a gist sees, single and multi-copy.

#include "Src/QKN/CalcEngine/src/InputNodeData.h"

namespace qkn {

namespace {

// Holds the three forms in which a gist sees an input: a plain one that owns its fields, a view
// that replaces only the value, and one copy that replaces id and value and takes the rest from
// shared data. The forwarding classes read through a shared pointer, which keeps the underlying
// input alive. Equality goes through the interface, so objects of different forms can be equal.
bool SameValue(const ValuePtr& mine, const ValuePtr& theirs)
{
    // Two absent values are equal and an absent one never equals a present one; only then are both
    // pointers dereferenced.
    if (!mine || !theirs)
        return !mine && !theirs;
    return *mine == *theirs;
}

bool SameData(const InputNodeData& mine, const InputNodeData& other)
{
    return SameValue(mine.GetValue(), other.GetValue()) && mine.GetRole() == other.GetRole() &&
           mine.GetID() == other.GetID() && mine.GetNodeKind() == other.GetNodeKind() &&
           mine.HasSubExplanations() == other.HasSubExplanations();
}

// Returned by reference when a copy has no shared data, so it has to outlive the call.
const InputNodeData::MultiCopyKeys kNoKeys;

} // namespace

InputNodeData::~InputNodeData() = default;

InputNodeDataImpl::InputNodeDataImpl(std::string id, std::string role, ValuePtr value, uint32_t nodeKind,
                                     MultiCopyKeys keys, bool subExplanations)
    : mRole(std::move(role)), mId(std::move(id)), mValue(std::move(value)), mNodeKind(nodeKind),
      mSubExplanations(subExplanations), mKeys(std::move(keys))
{
}

bool InputNodeDataImpl::Equals(const InputNodeData& other) const { return SameData(*this, other); }

void InputNodeDataImpl::SetSharedFields(std::string role, uint32_t nodeKind, bool subExplanations, MultiCopyKeys keys)
{
    mRole = std::move(role);
    mNodeKind = nodeKind;
    mSubExplanations = subExplanations;
    mKeys = std::move(keys);
}

// The whole input must not be null: the view's getters dereference it without a check, unlike
// MultiCopyInputNodeData.
InputCopyView::InputCopyView(InputNodeDataPtr whole, ValuePtr value) : mWhole(std::move(whole)), mValue(std::move(value))
{
}

bool InputCopyView::Equals(const InputNodeData& other) const { return SameData(*this, other); }

MultiCopyInputNodeData::MultiCopyInputNodeData(std::string copyId, InputNodeDataPtr shared, ValuePtr value)
    : mCopyId(std::move(copyId)), mShared(std::move(shared)), mValue(std::move(value))
{
}

// A default-built object has no shared data, so the getters fall back to 0, empty text, no keys
// and false.
uint32_t MultiCopyInputNodeData::GetNodeKind() const { return mShared ? mShared->GetNodeKind() : 0; }
const std::string& MultiCopyInputNodeData::GetRole() const
{
    static const std::string none;
    return mShared ? mShared->GetRole() : none;
}
InputNodeData::MultiCopyKeys MultiCopyInputNodeData::GetMultiCopyKeys() const { return GetMultiCopyKeysRef(); }
const InputNodeData::MultiCopyKeys& MultiCopyInputNodeData::GetMultiCopyKeysRef() const
{
    return mShared ? mShared->GetMultiCopyKeysRef() : kNoKeys;
}
bool MultiCopyInputNodeData::HasSubExplanations() const { return mShared && mShared->HasSubExplanations(); }
bool MultiCopyInputNodeData::Equals(const InputNodeData& other) const { return SameData(*this, other); }

} // namespace qkn
