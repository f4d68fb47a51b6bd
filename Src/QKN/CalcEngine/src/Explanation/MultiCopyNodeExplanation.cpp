// The whole of MultiCopyNodeExplanationImpl: one copy's narrowed view of an explanation.

#include "Src/QKN/CalcEngine/src/Explanation/MultiCopyNodeExplanation.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"

#include <algorithm>

namespace qkn {

// Swaps an iterated input's multi-copy value for the one stored under mCopyKey and passes the rest
// through. The input getters in the header fetch from mWrapped and send the result through Narrow
// or NarrowAll on each call, so nothing is cached here.
MultiCopyNodeExplanationImpl::MultiCopyNodeExplanationImpl(std::string copyKey, std::vector<std::string> iteratedInputIds,
                                                           const NodeExplanation& wrapped)
    : mCopyKey(std::move(copyKey)), mIteratedInputIds(std::move(iteratedInputIds)), mWrapped(wrapped)
{
}

std::shared_ptr<NodeExplanation>
MultiCopyNodeExplanationImpl::CreateLinkedCopy(const std::shared_ptr<NodeExplanation>& /*linking*/) const
{
    // Refers to mWrapped directly, not to this view, so the copy may outlive this object.
    return std::make_shared<MultiCopyNodeExplanationImpl>(mCopyKey, mIteratedInputIds, mWrapped);
}

InputNodeDataPtr MultiCopyNodeExplanationImpl::Narrow(const InputNodeDataPtr& input) const
{
    // The null test must come first, as GetID is called through the pointer; a null input comes
    // back null.
    if (!input || std::find(mIteratedInputIds.begin(), mIteratedInputIds.end(), input->GetID()) == mIteratedInputIds.end()) {
        return input;
    }
    const ValuePtr value = input->GetValue();
    if (!value || !value->IsMultiCopy()) {
        return input;
    }
    const auto& copies = value->AsMultiCopy().GetCopies();
    const auto copy = copies.find(mCopyKey);
    // An input that lacks this copy is handed out whole, still multi-copy, rather than as null.
    if (copy == copies.end()) {
        return input;
    }
    return std::make_shared<MultiCopyInputNodeData>(input->GetID(), input, copy->second);
}

std::vector<InputNodeDataPtr> MultiCopyNodeExplanationImpl::NarrowAll(const std::vector<InputNodeDataPtr>& inputs) const
{
    std::vector<InputNodeDataPtr> narrowed;
    narrowed.reserve(inputs.size());
    for (const auto& input : inputs) {
        narrowed.push_back(Narrow(input));
    }
    return narrowed;
}

} // namespace qkn
