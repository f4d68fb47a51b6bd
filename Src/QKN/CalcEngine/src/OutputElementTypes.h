// qkn::OutputElementTypes: how each node id of a calculation's output is
// written: its sequence, whether it repeats as a multi-copy node, how its
// copies are keyed (the logical-key sort order) and whether it is a group, a
// field or a form; with the output root element's name and the namespace.
//
// The calc engine fills it from the element types document and shares it;
// the engine, its graph and its data sources only look things up.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <cstdint>
#include <map>
#include <string>

namespace qkn {

class OutputElementTypes {
public:
    // Logical-key sort orders.
    static constexpr uint32_t SORT_NONE = 0, SORT_PEOPLE = 1, SORT_MONTHS = 2, SORT_ALPHABETICAL = 3;
    // Node types (the "structure" attribute).
    static constexpr uint32_t NODE_NONE = 0, NODE_GROUP = 1, NODE_FIELD = 2, NODE_FORM = 3;

    struct NodeRecord {
        int64_t sequence = 0;
        bool multiCopy = false;
        uint32_t sortOrder = SORT_NONE;
        uint32_t nodeType = NODE_NONE;
    };

    OutputElementTypes() = default;
    OutputElementTypes(const std::string& outputRoot, const std::string& nameSpace)
        : mOutputRoot(outputRoot), mNamespace(nameSpace)
    {
    }

    // Filling: a node added again replaces its record.
    void SetNode(const std::string& nodeId, const NodeRecord& record) { mNodes[nodeId] = record; }
    void SetOutputRoot(const std::string& outputRoot) { mOutputRoot = outputRoot; }
    void SetNamespace(const std::string& nameSpace) { mNamespace = nameSpace; }
    // A whole declaration ("xmlns=\"...\"") in place of the one the namespace gives.
    void SetNamespaceDeclaration(const std::string& declaration) { mNamespaceDeclaration = declaration; }

    bool HasNode(const std::string& nodeId) const { return mNodes.count(nodeId) != 0; }
    // These three throw ElementTypesNodeIDNotFoundException for an id without record
    // (IsMultiCopy answers "/Temporary" with false).
    int64_t GetSequence(const std::string& nodeId) const;
    bool IsMultiCopy(const std::string& nodeId) const;
    // "[@logicalKey='" for a node keyed by a sort order, else "[@uuid='".
    std::string GetInstancePredicatePrefix(const std::string& nodeId) const;
    // False for a metadata path or an id without record.
    bool HasLogicalKey(const std::string& nodeId) const;
    // 0 for an id without record.
    uint32_t GetSortOrder(const std::string& nodeId) const;
    uint32_t GetNodeType(const std::string& nodeId) const;

    const std::string& GetOutputRoot() const noexcept { return mOutputRoot; }
    const std::string& GetNamespace() const noexcept { return mNamespace; }
    // The declaration set, else xmlns="namespace", else "" when there is no namespace.
    std::string GetNamespaceDeclaration() const;

private:
    const NodeRecord& Record(const std::string& nodeId) const;
    const NodeRecord* Find(const std::string& nodeId) const;

    std::map<std::string, NodeRecord> mNodes;
    std::string mOutputRoot;
    std::string mNamespace;
    std::string mNamespaceDeclaration;
};

} // namespace qkn
