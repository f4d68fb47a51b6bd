// qkn::ElementTypesDocument: one element-types text of a calc content,
// parsed: each MeF element the graph reads or writes with its schema type,
// repetition, order, rounding and, for constants, its value. Nodes look
// their paths up in it while a node set loads; the answers about repetition
// and order are cached, and the cache outlives the document in the node
// set's qkn::QKNOutputMetaData.
//
// Paths are evaluated as XPath 1.0 over the document (metadata paths first
// turned into the paths of the elements they describe). pugixml loads no DTD
// and resolves no external entity.
#pragma once

#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qkn {

class Rounder;

struct NodeInfo {
    // Sort types and structure types.
    static constexpr int32_t SORT_NONE = 0, SORT_PEOPLE = 1, SORT_MONTHS = 2, SORT_ALPHABETICAL = 3;
    static constexpr int32_t STRUCTURE_NONE = 0, STRUCTURE_GROUP = 1, STRUCTURE_FIELD = 2, STRUCTURE_FORM = 3;

    int64_t sequence = 0;
    bool multiCopy = false;
    int32_t sortType = SORT_NONE;
    int32_t structureType = STRUCTURE_NONE;

    bool IsMultiCopy() const noexcept { return multiCopy; }
    // "[@logicalKey='" for logically keyed copies, else "[@uuid='".
    std::string GetPredicateOpener() const;

    bool operator==(const NodeInfo&) const = default;
};

using NodeInfoCache = std::map<std::string, NodeInfo>;

// What the output writers need of the output element types after loading.
class QKNOutputMetaData {
public:
    QKNOutputMetaData(NodeInfoCache nodes, std::string outputRoot, std::string namespaceDeclaration)
        : mNodes(std::move(nodes)), mOutputRoot(std::move(outputRoot)),
          mNamespaceDeclaration(std::move(namespaceDeclaration))
    {
    }

    const NodeInfoCache& GetNodeInfo() const noexcept { return mNodes; }
    // Null for a path the nodes never asked about.
    const NodeInfo* FindNodeInfo(const std::string& path) const;
    const std::string& GetOutputRoot() const noexcept { return mOutputRoot; }
    const std::string& GetNamespaceDeclaration() const noexcept { return mNamespaceDeclaration; }

private:
    NodeInfoCache mNodes;
    std::string mOutputRoot;
    std::string mNamespaceDeclaration;
};

// The path of the element that describes a metadata path; other paths as they are.
std::string MetaDataPathToElementPath(const std::string& path);

class ElementTypesDocument {
public:
    // Throws InvalidCalcNodeXMLException for a text that does not parse.
    explicit ElementTypesDocument(const std::string& text);
    ElementTypesDocument(const ElementTypesDocument&) = delete;
    ElementTypesDocument& operator=(const ElementTypesDocument&) = delete;

    // The first element the path selects in document order, or none; a path
    // that is no XPath throws ElementTypesNodeIDNotFoundException.
    pugi::xml_node FindNode(const std::string& path) const;
    bool HasNode(const std::string& path) const;
    // Leaves both texts alone when the path names no element.
    void GetTypeNames(const std::string& path, std::string& baseType, std::string& type) const;
    // Throws ElementTypesUnknownTypeException for a schema type no value kind has.
    int32_t GetValueType(const pugi::xml_node& element) const;
    bool GetNodeValueType(const std::string& path, int32_t& type) const;
    // Exactly "true".
    static bool IsMultiCopyNode(const pugi::xml_node& element);
    bool IsMultiCopy(const std::string& path) const;
    // The factory's rounder of the "RoundTo" child's first element.
    bool GetRounder(const std::string& path, Rounder*& rounder) const;
    // The path cut after each repeating element: with /A/B and /A/B/C/D
    // repeating, /A/B/C/D gives A/B and C/D.
    std::vector<std::string> GetMultiCopyPathParts(const std::string& path) const;
    // The same cuts as copy-predicate pairs: for each repeating element the
    // path up to it and the opener of its copies' predicate, ready for
    // InsertCopyPredicates.
    void GetMultiCopyPathParts(const std::string& path, PredicatePairs& pairs) const;
    bool HasMultiCopyPathParts(const std::string& path) const;
    // True for relevance, covered, have-any, attributes and sort-index paths.
    static bool IsSpecialMetaDataPath(const std::string& path);
    // From the cache when the path is cached, else from its element; a
    // missing element throws ElementTypesNodeIDNotFoundException.
    bool IsCachedOrDeclaredMultiCopy(const std::string& path) const;
    // Going up from the path to the first that names an element.
    std::string FindExistingPath(const std::string& path) const;
    // Going up from a temporary path to the first that names an element;
    // the path becomes the temporary form of where the search stopped.
    pugi::xml_node FindTemporaryNode(std::string& path) const;
    // Caches the path and its ancestors; a missing ordinary node throws
    // ElementTypesNodeIDNotFoundException, a missing temporary one caches nothing.
    void LoadNodeInfo(const std::string& path);
    const NodeInfoCache& GetNodeInfoCache() const noexcept { return mCache; }
    std::string GetPredicateOpener(const std::string& path) const;

    std::string GetOutputRoot() const;
    std::string GetNamespaceDeclaration() const;
    std::shared_ptr<QKNOutputMetaData> CreateOutputMetaData() const;

    // The constant value of the path's element, post-processed.
    bool GetDefaultValue(const std::string& path, ValuePtr& value, PostProcessing& postProcessing) const;
    ValuePtr CreateNodeValue(const std::string& path, const pugi::xml_node& element,
                             PostProcessing& postProcessing) const;
    ValuePtr CreateMultiCopyNodeValue(const std::string& path, const pugi::xml_node& element,
                                      PostProcessing& postProcessing) const;

private:
    pugi::xml_node Select(const std::string& xpath, const std::string& asked) const;
    pugi::xml_node SelectByXPath(const std::string& xpath, const std::string& asked) const;
    void CacheNodeInfo(std::string path, pugi::xml_node element);
    ValuePtr NodeValue(const std::string& path, const pugi::xml_node& element, PostProcessing& postProcessing,
                       int depth) const;
    ValuePtr MultiCopyNodeValue(const std::string& path, const pugi::xml_node& element,
                                PostProcessing& postProcessing, int depth) const;

    pugi::xml_document mDocument;
    NodeInfoCache mCache;
    // Every path asked for and what it selected; the document never changes once loaded.
    mutable std::unordered_map<std::string, pugi::xml_node> mSelected;
};

// For a path of plain child steps ("/A/B/C": names only, no axes, predicates,
// wildcards or blanks) the first element it selects in document order, found
// by walking the tree; false for any other text, which the XPath evaluator
// must answer.
bool SelectPlainChildPath(const pugi::xml_node& from, const std::string& path, pugi::xml_node& found);

} // namespace qkn
