// The whole of OutputElementTypes: sequence, multi-copy, predicates, keys and order of output ids.

#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"

#include "Src/QKN/CalcEngine/src/QKNConstants.h"

namespace qkn {

// Answers questions about output node ids from one map of records. Lookups come in two kinds:
// those through Record throw for an unknown id, while those through Find fall back to a neutral
// answer. A pointer or reference from either points into the map itself, so it must not outlive
// this object.
const OutputElementTypes::NodeRecord* OutputElementTypes::Find(const std::string& nodeId) const
{
    const auto found = mNodes.find(nodeId);
    return found == mNodes.end() ? nullptr : &found->second;
}

const OutputElementTypes::NodeRecord& OutputElementTypes::Record(const std::string& nodeId) const
{
    const NodeRecord* record = Find(nodeId);
    if (record == nullptr)
        throw ElementTypesNodeIDNotFoundException("Could not find the node id \"" + nodeId +
                                                  "\" in the output Element Types.");
    return *record;
}

int64_t OutputElementTypes::GetSequence(const std::string& nodeId) const
{
    return Record(nodeId).sequence;
}

bool OutputElementTypes::IsMultiCopy(const std::string& nodeId) const
{
    // Only the exact prefix is excused; an id below it without a record still throws. A record for
    // the prefix itself takes precedence.
    if (nodeId == TEMPORARY_PATH_PREFIX && Find(nodeId) == nullptr)
        return false;
    return Record(nodeId).multiCopy;
}

std::string OutputElementTypes::GetInstancePredicatePrefix(const std::string& nodeId) const
{
    // The quote and bracket stay open, for the caller to add the key and close them.
    return "[" + (Record(nodeId).sortOrder != SORT_NONE ? XPATH_LOGICAL_KEY_TEST : XPATH_UUID_TEST);
}

bool OutputElementTypes::HasLogicalKey(const std::string& nodeId) const
{
    // Checked before the lookup, so a metadata path answers false even if its record has a sort
    // order.
    if (nodeId.find(METADATA_PATH_PART + "/") != std::string::npos)
        return false;
    const NodeRecord* record = Find(nodeId);
    return record != nullptr && record->sortOrder != SORT_NONE;
}

uint32_t OutputElementTypes::GetSortOrder(const std::string& nodeId) const
{
    // SORT_NONE can mean an unsorted node or an unknown id; HasNode tells them apart.
    const NodeRecord* record = Find(nodeId);
    return record != nullptr ? record->sortOrder : SORT_NONE;
}

uint32_t OutputElementTypes::GetNodeType(const std::string& nodeId) const
{
    const NodeRecord* record = Find(nodeId);
    return record != nullptr ? record->nodeType : NODE_NONE;
}

std::string OutputElementTypes::GetNamespaceDeclaration() const
{
    if (!mNamespaceDeclaration.empty())
        return mNamespaceDeclaration;
    return mNamespace.empty() ? std::string() : "xmlns=\"" + mNamespace + "\"";
}

} // namespace qkn
