// qkn::MultiCopySortIndex: which sort-index nodes ("/QKNMetaData/" ids ending
// "/SortIndex", whose multi-copy value gives each copy's position) apply to
// which calculated node, and which one orders the copies of a base id. The
// node set fills it at set-up; output writers ask it for copies in order.
#pragma once

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <string>
#include <vector>

namespace qkn {

class Node;
class OutputElementTypes;

// A metadata, field-attribute or MeF-input path cut to the steps before its
// marker step and the one after it; any other path as it is.
std::string GetBaseNodeId(const std::string& path);
// "/QKNMetaData/" inside and "/SortIndex" at the end.
bool IsSortIndexNodeId(const std::string& id);

class MultiCopySortIndex {
public:
    // The first sort node registered for a base id orders its copies.
    void Register(const std::string& nodeId, Node* sortNode);
    // False, the list untouched, when nothing is registered for the id.
    bool GetSortNodes(const std::string& nodeId, std::vector<Node*>& sortNodes) const;
    // The sort value one level below the copy selectors of the instance id.
    ValuePtr GetSortValue(const std::string& instanceId, const std::string& sortNodeId,
                          const std::map<std::string, ValuePtr>& values) const;
    // The copies in output order: by the base id's sort node when one is
    // registered, else by the sort order the output types give the base id.
    MultiCopyValue::Collection GetMultiCopyList(const MultiCopyValue& value, const std::string& instanceId,
                                                const std::string& baseId, const std::map<std::string, ValuePtr>& values,
                                                const OutputElementTypes* types) const;
    bool IsEmpty() const noexcept { return mSortNodeIdByBaseId.empty(); }

private:
    std::map<std::string, std::vector<Node*>> mSortNodesByNodeId;
    std::map<std::string, std::string> mSortNodeIdByBaseId;
};

} // namespace qkn
