// The whole of MultiCopySortIndex: sort-index nodes registered and copies ordered.

#include "Src/QKN/CalcEngine/src/MultiCopySortIndex.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

namespace qkn {

namespace {

// Finds the order in which the copies of a multi-copy value are written out. Register links
// calculated nodes to their sort nodes and base ids to the sort node that orders them.
// GetMultiCopyList then looks up the base id, lets GetSortValue walk down to the level of the
// instance, and passes the positions found there to the value's own sorting; without a sort node
// it uses the order number from the output types.
const std::string kLevelMismatch = "Sort Value multiCopyLevel does" + std::string(49, ' ') +
                                   "not match the nodeID multiCopy levels for : ";

// Empty steps are kept: /A/B gives an empty step, A and B, so joining with slashes restores the
// leading slash.
std::vector<std::string> Steps(const std::string& path)
{
    std::vector<std::string> steps;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return steps;
        start = slash + 1;
    }
}

} // namespace

std::string GetBaseNodeId(const std::string& path)
{
    const std::vector<std::string> steps = Steps(path);
    for (size_t i = 0; i < steps.size(); ++i) {
        // The first marker step decides. /A/B/QKNMetaData/C/SortIndex has it at index 3, so the
        // result is /A/B plus C, that is /A/B/C, and SortIndex is dropped.
        if (steps[i] != "QKNMetaData" && steps[i] != "FieldAttributes" && steps[i] != "MefInputValue")
            continue;
        std::string base;
        for (size_t j = 0; j < i; ++j)
            base += (j == 0 ? "" : "/") + steps[j];
        if (i + 1 < steps.size())
            base += (i == 0 ? "" : "/") + steps[i + 1];
        return base;
    }
    return path;
}

bool IsSortIndexNodeId(const std::string& id)
{
    const std::string end = "/SortIndex";
    // The length test comes before the subtraction, which would wrap around for an id shorter than
    // the ending.
    return id.find("/QKNMetaData/") != std::string::npos && id.size() >= end.size() &&
           id.compare(id.size() - end.size(), end.size(), end) == 0;
}

void MultiCopySortIndex::Register(const std::string& nodeId, Node* sortNode)
{
    mSortNodesByNodeId[nodeId].push_back(sortNode);
    // The base id comes from the sort node's own id, not from nodeId, so registering one sort node
    // for several nodes adds one entry here. emplace keeps the first sort node for a base id.
    mSortNodeIdByBaseId.emplace(GetBaseNodeId(sortNode->ID()), sortNode->ID());
}

bool MultiCopySortIndex::GetSortNodes(const std::string& nodeId, std::vector<Node*>& sortNodes) const
{
    const auto found = mSortNodesByNodeId.find(nodeId);
    if (found == mSortNodesByNodeId.end())
        return false;
    sortNodes = found->second;
    return true;
}

ValuePtr MultiCopySortIndex::GetSortValue(const std::string& instanceId, const std::string& sortNodeId,
                                          const std::map<std::string, ValuePtr>& values) const
{
    const auto found = values.find(sortNodeId);
    if (found == values.end() || !found->second)
        throw InvalidXPathException("No sort value found for : " + sortNodeId);
    ValuePtr current = found->second;
    PredicatePairs pairs;
    std::string rest;
    // Goes one level down per key: with keys k1 and k2 the result is the value stored under k1 and
    // then k2. An id without keys gives the whole sort value. The pairs and the rest are not used.
    for (const std::string& key : SplitMultiCopyXPath(instanceId, pairs, rest)) {
        ValuePtr copy;
        // A key the sort value lacks at its level is the same mismatch as a missing level.
        if (!current->AsMultiCopy().TryGetValue(key, copy) || !copy || !copy->IsMultiCopy())
            throw InvalidMultiCopyStructure(kLevelMismatch + sortNodeId);
        current = copy;
    }
    return current;
}

MultiCopyValue::Collection MultiCopySortIndex::GetMultiCopyList(const MultiCopyValue& value,
                                                                const std::string& instanceId,
                                                                const std::string& baseId,
                                                                const std::map<std::string, ValuePtr>& values,
                                                                const OutputElementTypes* types) const
{
    const auto found = mSortNodeIdByBaseId.find(baseId);
    if (found != mSortNodeIdByBaseId.end())
        return value.GetSortedCollection(GetSortValue(instanceId, found->second, values)->AsMultiCopy());
    // Without output types the order is 0, which GetSortedCollection answers with the copies as
    // they are held.
    const uint32_t order = types != nullptr ? types->GetSortOrder(baseId) : 0;
    return value.GetSortedCollection(static_cast<int32_t>(order));
}

} // namespace qkn
