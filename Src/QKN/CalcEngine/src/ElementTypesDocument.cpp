// The whole of ElementTypesDocument: element types, multi-copy cuts and logical keys of a content.

#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"

#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/MetaData/src/MetaData.h"
#include "System/XML/src/XmlDepth.h"

#include <cstdlib>
#include <string_view>

namespace qkn {

namespace {

// Constants nest their copies; deeper than this is no element types file but an attack.
constexpr int kMaxValueDepth = 64;

// A text shorter than the prefix compares as different, so "ab" does not start with "abc".
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The leading slash does not count as a separator: "/A" has no parent, "/A/B" has one, and neither
// has a name without a slash.
bool HasParent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash != std::string::npos && slash != 0;
}

// Ask HasParent first. "/A" would give an empty path, and text without a slash would come back
// unchanged, which would keep a loop that climbs from ending.
std::string Parent(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// Builds the path from the element upwards and stops at the document node, which is not an
// element. Used to name the element in error messages.
std::string ElementPath(pugi::xml_node element)
{
    std::string path;
    for (; element && element.type() == pugi::node_element; element = element.parent())
        path = "/" + std::string(element.name()) + path;
    return path;
}

std::string NotFound(const std::string& path)
{
    return "Could not find the node id \"" + path + "\" in the output Element Types.";
}

} // namespace

// Returns an opening bracket and the key test without the closing part, which is left to the user
// of the text. An element with a sort type is addressed by logical key, others by UUID.
std::string NodeInfo::GetPredicateOpener() const
{
    return "[" + (sortType != SORT_NONE ? XPATH_LOGICAL_KEY_TEST : XPATH_UUID_TEST);
}

// Returns null for an unknown path. Otherwise the pointer leads into this object's own map, so it
// must not outlive the object.
const NodeInfo* QKNOutputMetaData::FindNodeInfo(const std::string& path) const
{
    const auto found = mNodes.find(path);
    return found != mNodes.end() ? &found->second : nullptr;
}

// Maps a path about an element, such as its last value or relevance, to the path of the element
// itself, since the document describes elements. A path of none of the kinds tested comes back
// unchanged.
std::string MetaDataPathToElementPath(const std::string& path)
{
    if (!IsLastValuePath(path) && !IsRelevancePath(path) && !IsFieldAttributesPath(path) && !IsAttributesPath(path) &&
        !IsSortIndexPath(path))
        return path;
    if (IsMetaDataPath(path))
        return MetaDataPathToDataPath(QKN_METADATA_ROOT, path);
    return MetaDataPathToDataPath(FIELD_ATTRIBUTES_ROOT, path);
}

ElementTypesDocument::ElementTypesDocument(const std::string& text)
{
    // Trimming removes white space around text, so indentation in the document does not end up in
    // default values. The parser works on its own copy, so text may go away after construction.
    const pugi::xml_parse_result result =
        mDocument.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_trim_pcdata);
    if (!result)
        throw InvalidCalcNodeXMLException("Error parsing ElementTypes XML\nError_description=\"" +
                                          std::string(result.description()) + "\nError_offset=\"" +
                                          std::to_string(result.offset) + "\n");
    if (XmlNestsTooDeep(mDocument))
        throw InvalidCalcNodeXMLException(std::string("Error parsing ElementTypes XML\n") + kXmlTooDeepText + "\n");
}

namespace {

// Names are limited to ASCII letters, digits and a few signs. A name with other characters or a
// namespace prefix is not plain and is left to the XPath evaluator.
bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The steps of "/A/B/C", or nothing when the text is not of that shape.
bool PlainSteps(const std::string& path, std::vector<std::string_view>& steps)
{
    if (path.size() < 2 || path[0] != '/')
        return false;
    size_t start = 1;
    // The comparison includes path.size() so that a trailing slash is noticed. For "/A/", start
    // becomes 3, which is the size; the step found there is empty and the path is refused. For
    // "/A/B" start ends at 5 and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // An empty step also covers "//A", which means a search at any depth in XPath and must not
        // be treated as a child path.
        if (end == start || !IsNameStart(path[start]))
            return false;
        for (size_t i = start + 1; i < end; ++i)
            if (!IsNameChar(path[i]))
                return false;
        // The steps are views into path, so path has to stay unchanged while they are in use.
        steps.emplace_back(path.data() + start, end - start);
        start = end + 1;
    }
    return true;
}

// Depth first in child order: the first complete match is the first in document order.
bool FirstMatch(const pugi::xml_node& parent, const std::vector<std::string_view>& steps, size_t step,
                pugi::xml_node& found)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || steps[step] != std::string_view(child.name()))
            continue;
        if (step + 1 == steps.size()) {
            found = child;
            return true;
        }
        // A failed branch is not the end: if the first B under A has no C, the search for "/A/B/C"
        // goes on with the next B.
        if (FirstMatch(child, steps, step + 1, found))
            return true;
    }
    return false;
}

} // namespace

// The return value tells whether the path had the plain shape, not whether an element exists. True
// with an empty found means that there is no such element, and false means that the caller has to
// use XPath.
bool SelectPlainChildPath(const pugi::xml_node& from, const std::string& path, pugi::xml_node& found)
{
    std::vector<std::string_view> steps;
    if (!PlainSteps(path, steps))
        return false;
    found = pugi::xml_node();
    // The path is absolute, so the search starts at the root whatever node was passed in.
    FirstMatch(from.root(), steps, 0, found);
    return true;
}

// Element paths are asked for again and again (each node's type, each prefix of a
// repeating path), so each is looked up once.
pugi::xml_node ElementTypesDocument::Select(const std::string& xpath, const std::string& asked) const
{
    // Misses are remembered too, as empty nodes. This holds as long as the document is not changed
    // after parsing.
    const auto known = mSelected.find(xpath);
    if (known != mSelected.end())
        return known->second;
    pugi::xml_node found;
    // The quick walk handles plain paths, and predicates, wildcards and the like go to the
    // evaluator. Both give the first element in document order, so the choice does not change the
    // answer.
    if (!SelectPlainChildPath(mDocument, xpath, found))
        found = SelectByXPath(xpath, asked);
    // Reached only when the lookup did not throw, so a malformed path is evaluated again and
    // raises its error each time.
    mSelected.emplace(xpath, found);
    return found;
}

// Takes the converted path for the search and the caller's path for the message, so that the error
// shows what was asked.
pugi::xml_node ElementTypesDocument::SelectByXPath(const std::string& xpath, const std::string& asked) const
{
    try {
        pugi::xpath_node_set hits = mDocument.select_nodes(xpath.c_str());
        // The set may come unordered from the evaluator. Sorting puts it in document order, so
        // that the first element agrees with FirstMatch.
        hits.sort();
        for (const pugi::xpath_node& hit : hits)
            if (hit.node().type() == pugi::node_element)
                return hit.node();
        return pugi::xml_node();
    } catch (const std::exception&) {
        throw ElementTypesNodeIDNotFoundException("The xpath incorrectly formatted: " + asked);
    }
}

// The common entry for lookups by element or metadata path. A path that cannot be converted or
// evaluated throws, while a well-formed path without an element gives an empty node, which callers
// must test.
pugi::xml_node ElementTypesDocument::FindNode(const std::string& path) const
{
    std::string xpath;
    try {
        xpath = MetaDataPathToElementPath(path);
    } catch (const std::exception&) {
        throw ElementTypesNodeIDNotFoundException("The xpath incorrectly formatted: " + path);
    }
    return Select(xpath, path);
}

bool ElementTypesDocument::HasNode(const std::string& path) const
{
    return bool(FindNode(path));
}

// Leaves both strings untouched when the element does not exist. For an existing element a missing
// attribute gives an empty string.
void ElementTypesDocument::GetTypeNames(const std::string& path, std::string& baseType, std::string& type) const
{
    const pugi::xml_node element = FindNode(path);
    if (!element)
        return;
    baseType = element.attribute("baseType").value();
    type = element.attribute("type").value();
}

int32_t ElementTypesDocument::GetValueType(const pugi::xml_node& element) const
{
    const std::string baseType = element.attribute("baseType").value();
    const int32_t type =
        ValueTypeFromSchemaType(baseType, element.attribute("type").value(), element.attribute("multiCopy").as_bool());
    // The range test relies on DATE_TYPE being the lowest and MULTICOPY_TYPE the highest valid
    // type. A type added outside these two would be refused here.
    if (type < DATE_TYPE || type > MULTICOPY_TYPE)
        throw ElementTypesUnknownTypeException("The Base Type returned could not be recognized for node: " +
                                               ElementPath(element) +
                                               ". The Base Type returned by Element Types: " + baseType);
    return type;
}

// Returns false, with type unchanged, when the element is not there. The kind of path decides as
// much as the element does: relevance, for example, is boolean whatever the type of the field it
// belongs to.
bool ElementTypesDocument::GetNodeValueType(const std::string& path, int32_t& type) const
{
    const pugi::xml_node element = FindNode(path);
    if (!element)
        return false;
    if (!IsMetaDataPath(path) && !IsFieldAttributesPath(path))
        type = GetValueType(element);
    else if (IsRelevancePath(path) || IsCoveredPath(path) || IsHaveAnyPath(path) || IsAttributesPath(path))
        type = BOOLEAN_TYPE;
    else if (IsSortIndexPath(path))
        type = NUMERIC_TYPE;
    else if (IsLastValuePath(path))
        type = GetValueType(element);
    else
        throw ElementTypesNodeIDNotFoundException("Invalid QKNMetaData/FieldAttributes : " + path);
    return true;
}

bool ElementTypesDocument::IsMultiCopyNode(const pugi::xml_node& element)
{
    return IsMultiCopyFlag(element.attribute("multiCopy").value());
}

// An unknown path is simply not repeating here, whereas IsCachedOrDeclaredMultiCopy throws for it.
bool ElementTypesDocument::IsMultiCopy(const std::string& path) const
{
    const pugi::xml_node element = FindNode(path);
    return element && IsMultiCopyNode(element);
}

// False means that the element is absent or declares no RoundTo, and rounder is then left as it
// was.
bool ElementTypesDocument::GetRounder(const std::string& path, Rounder*& rounder) const
{
    const pugi::xml_node element = FindNode(path);
    const pugi::xml_node roundTo = element ? element.child("RoundTo") : pugi::xml_node();
    if (!roundTo)
        return false;
    rounder = RounderFactory::GetInstance().GetRounder(FirstChildElement(roundTo));
    return true;
}

namespace {

// Where GetMultiCopyPathParts cuts: the end of each repeating element's path in p.
template <typename Select>
std::vector<size_t> MultiCopyCuts(const std::string& p, bool haveAny, Select select)
{
    std::vector<size_t> cuts;
    // Starts behind the leading slash and tests each prefix that ends before a slash. In "/A/B/C"
    // the prefixes "/A" and "/A/B" end at 2 and 4, so a repeating B gives the cut 4.
    for (size_t i = p.find('/', 1); i != std::string::npos; i = p.find('/', i + 1)) {
        const pugi::xml_node element = select(p.substr(0, i));
        if (element && ElementTypesDocument::IsMultiCopyNode(element))
            cuts.push_back(i);
    }
    const pugi::xml_node whole = select(p);
    // The full path has no slash behind it and needs its own test; a repeating C above adds the
    // cut 6. For a have-any path the last element gets no cut.
    if (whole && ElementTypesDocument::IsMultiCopyNode(whole) && !haveAny && (cuts.empty() || cuts.back() < p.size()))
        cuts.push_back(p.size());
    return cuts;
}

// The copies of a logically keyed element are addressed by their key.
bool HasLogicalKey(const pugi::xml_node& element)
{
    const pugi::xml_node sortOrder = element.child("MultiCopyLogicalKey").child("SortOrder");
    return sortOrder && sortOrder.first_child().type() == pugi::node_element;
}

} // namespace

// Splits the path behind each repeating element. In "/A/B/C/D" with B and D repeating the cuts are
// 4 and 8, which gives "A/B" and "C/D". Steps after the last repeating element are not returned,
// and a path without one gives an empty list.
std::vector<std::string> ElementTypesDocument::GetMultiCopyPathParts(const std::string& path) const
{
    const std::string p = MetaDataPathToElementPath(path);
    std::vector<std::string> parts;
    size_t start = 1;
    for (const size_t cut : MultiCopyCuts(p, IsHaveAnyPath(path), [&](const std::string& x) { return Select(x, path); })) {
        parts.push_back(p.substr(start, cut - start));
        start = cut + 1;
    }
    return parts;
}

// Here each entry holds the full prefix from the root, so the example with B and D gives "/A/B"
// and "/A/B/C/D", each with the start of the predicate that selects one copy.
void ElementTypesDocument::GetMultiCopyPathParts(const std::string& path, PredicatePairs& pairs) const
{
    const std::string p = MetaDataPathToElementPath(path);
    pairs.clear();
    for (const size_t cut : MultiCopyCuts(p, IsHaveAnyPath(path), [&](const std::string& x) { return Select(x, path); })) {
        const std::string prefix = p.substr(0, cut);
        // MultiCopyCuts has already selected this prefix, so the answer comes from mSelected.
        const bool logical = HasLogicalKey(Select(prefix, path));
        pairs.emplace_back(prefix, "[" + (logical ? XPATH_LOGICAL_KEY_TEST : XPATH_UUID_TEST));
    }
}

bool ElementTypesDocument::HasMultiCopyPathParts(const std::string& path) const
{
    return !GetMultiCopyPathParts(path).empty();
}

bool ElementTypesDocument::IsSpecialMetaDataPath(const std::string& path)
{
    return IsRelevancePath(path) || IsCoveredPath(path) || IsHaveAnyPath(path) || IsAttributesPath(path) ||
           IsSortIndexPath(path);
}

// What LoadNodeInfo cached for the path takes precedence, and the document is asked for the rest.
// An unknown path is an error here.
bool ElementTypesDocument::IsCachedOrDeclaredMultiCopy(const std::string& path) const
{
    const auto cached = mCache.find(path);
    if (cached != mCache.end())
        return cached->second.IsMultiCopy();
    const pugi::xml_node element = FindNode(path);
    if (!element)
        throw ElementTypesNodeIDNotFoundException("Could not find the node id \"" + path + "\" in the output meta data.");
    return IsMultiCopyNode(element);
}

// Shortens the path step by step until the document has a node for it: if "/A/B/X" is unknown, the
// result is "/A/B". The topmost step is returned without being found, so the result need not
// exist. Removed prefixes are not put back.
std::string ElementTypesDocument::FindExistingPath(const std::string& path) const
{
    std::string p = path;
    if (StartsWith(p, TEMPORARY_PATH_PREFIX) || StartsWith(p, ERROR_PATH_PREFIX)) {
        if (StartsWith(p, TEMPORARY_PATH_PREFIX))
            p.erase(0, TEMPORARY_PATH_PREFIX.size());
        // Tested after the temporary prefix is gone, so a path that carries the temporary prefix
        // followed by the error prefix loses both.
        if (StartsWith(p, ERROR_PATH_PREFIX))
            p.erase(0, ERROR_PATH_PREFIX.size());
        if (p.empty())
            return p;
    }
    while (!p.empty()) {
        // A malformed path raises the evaluator's own pugi::xpath_exception.
        const bool found = bool(mDocument.select_node(p.c_str()).node());
        if (found)
            return p;
        // Parent would return a path without a slash unchanged, so this test is what ends the loop
        // for it.
        if (!HasParent(p))
            return p;
        p = Parent(p);
    }
    return p;
}

// Finds the nearest declared ancestor of a temporary path. On return path names the ancestor that
// was reached, with the temporary prefix in front, so that path and element belong together for
// CacheNodeInfo. If not even the top step is declared, the returned node is empty.
pugi::xml_node ElementTypesDocument::FindTemporaryNode(std::string& path) const
{
    std::string p = path;
    if (StartsWith(p, TEMPORARY_PATH_PREFIX))
        p.erase(0, TEMPORARY_PATH_PREFIX.size());
    if (p.empty())
        throw ElementTypesNotFoundException("The node id \"\" to search is blank.");
    pugi::xml_node element = FindNode(p);
    while (!element && HasParent(p)) {
        p = Parent(p);
        element = FindNode(p);
    }
    path = TEMPORARY_PATH_PREFIX + p;
    return element;
}

// A temporary path need not be declared: it is cached under its nearest known ancestor, or not at
// all. Any other path must exist in the document.
void ElementTypesDocument::LoadNodeInfo(const std::string& path)
{
    if (StartsWith(path, TEMPORARY_PATH_PREFIX)) {
        std::string found = path;
        const pugi::xml_node element = FindTemporaryNode(found);
        if (element)
            CacheNodeInfo(found, element);
        return;
    }
    const pugi::xml_node element = FindNode(path);
    if (!element)
        throw ElementTypesNodeIDNotFoundException(NotFound(path));
    CacheNodeInfo(path, element);
}

// Caches the element and then its ancestors, moving path and element up one step at a time.
// Entries already in mCache stay, because emplace does not overwrite.
void ElementTypesDocument::CacheNodeInfo(std::string path, pugi::xml_node element)
{
    while (element && element.type() == pugi::node_element) {
        NodeInfo info;
        info.multiCopy = IsMultiCopyNode(element);
        // A missing or non-numeric sequence reads as 0.
        info.sequence = std::strtoll(element.attribute("sequence").value(), nullptr, 10);
        const pugi::xml_node sortOrder = element.child("MultiCopyLogicalKey").child("SortOrder");
        // The sort order matters for repeating elements alone, so it is not read or checked for
        // others. An unknown name throws rather than falling back to UUID addressing.
        if (info.multiCopy && sortOrder) {
            const std::string name = sortOrder.first_child().name();
            if (name == "Months")
                info.sortType = NodeInfo::SORT_MONTHS;
            else if (name == "Alphabetical")
                info.sortType = NodeInfo::SORT_ALPHABETICAL;
            else if (name == "People")
                info.sortType = NodeInfo::SORT_PEOPLE;
            else
                throw InvalidCalcNodeXMLException("Sort type not recognized: " + name);
        }
        const pugi::xml_attribute structure = element.attribute("structure");
        if (structure) {
            const std::string value = structure.value();
            if (value == "group")
                info.structureType = NodeInfo::STRUCTURE_GROUP;
            else if (value == "field")
                info.structureType = NodeInfo::STRUCTURE_FIELD;
            else if (value == "form")
                info.structureType = NodeInfo::STRUCTURE_FORM;
            else
                throw InvalidCalcNodeXMLException("Node structure type not recognized: " + value);
        }
        mCache.emplace(path, info);
        // A sort index path and its parent path both get their entry from the one element. The
        // parent's sequence is one higher, so 7 for the index gives 8 for the parent. The climb
        // ends here.
        if (IsSortIndexPath(path)) {
            if (HasParent(path)) {
                NodeInfo parent = info;
                parent.sequence = info.sequence + 1;
                mCache.emplace(Parent(path), parent);
            }
            return;
        }
        if (!HasParent(path))
            return;
        path = Parent(path);
        element = element.parent();
    }
}

// Answers from what LoadNodeInfo has cached. A path that was not loaded gets the UUID form, even
// if its element declares a logical key.
std::string ElementTypesDocument::GetPredicateOpener(const std::string& path) const
{
    const auto found = mCache.find(path);
    return found != mCache.end() ? found->second.GetPredicateOpener() : "[" + XPATH_UUID_TEST;
}

// The outputRoot attribute takes precedence over the name of the document's own root element.
std::string ElementTypesDocument::GetOutputRoot() const
{
    const pugi::xml_node root = mDocument.document_element();
    const pugi::xml_attribute outputRoot = root.attribute("outputRoot");
    return outputRoot ? outputRoot.value() : root.name();
}

// A missing namespace attribute and an empty one both lead to the default declaration.
std::string ElementTypesDocument::GetNamespaceDeclaration() const
{
    const std::string nameSpace = mDocument.document_element().attribute("namespace").value();
    return nameSpace.empty() ? DEFAULT_NAMESPACE_DECLARATION : "xmlns=\"" + nameSpace + "\"";
}

// LoadNodeInfo is what fills mCache, so a path has an entry here only if it, or a path below it,
// was loaded before.
std::shared_ptr<QKNOutputMetaData> ElementTypesDocument::CreateOutputMetaData() const
{
    return std::make_shared<QKNOutputMetaData>(mCache, GetOutputRoot(), GetNamespaceDeclaration());
}

// Returns false and leaves value alone when the path has no element. An existing element gives a
// value, possibly a blank one.
bool ElementTypesDocument::GetDefaultValue(const std::string& path, ValuePtr& value,
                                           PostProcessing& postProcessing) const
{
    const pugi::xml_node element = FindNode(path);
    if (!element)
        return false;
    value = CreateNodeValue(path, element, postProcessing);
    return true;
}

// Starts the count of nested copies at 0; the recursion between NodeValue and MultiCopyNodeValue
// carries it on.
ValuePtr ElementTypesDocument::CreateNodeValue(const std::string& path, const pugi::xml_node& element,
                                               PostProcessing& postProcessing) const
{
    return NodeValue(path, element, postProcessing, 0);
}

ValuePtr ElementTypesDocument::CreateMultiCopyNodeValue(const std::string& path, const pugi::xml_node& element,
                                                        PostProcessing& postProcessing) const
{
    return MultiCopyNodeValue(path, element, postProcessing, 0);
}

ValuePtr ElementTypesDocument::NodeValue(const std::string& path, const pugi::xml_node& element,
                                         PostProcessing& postProcessing, int depth) const
{
    const int32_t type = GetValueType(element);
    // Tested before the content, so a blank element gives an empty value of its declared type and
    // any text or copies in it are ignored.
    if (element.attribute("isBlank").as_bool())
        return CreateValue(type);
    if (type == MULTICOPY_TYPE)
        return MultiCopyNodeValue(path, element, postProcessing, depth);
    // The fixed attribute takes precedence over the element's text.
    std::string text = element.attribute("fixed").value();
    if (text.empty())
        text = element.text().get();
    const ValuePtr value = CreateValue(type, text, postProcessing);
    try {
        // Rounding happens here for single values. A repeating value has returned above, and its
        // copies are rounded one by one on their own way through this method.
        return postProcessing.Apply(value);
    } catch (const WrongValueTypeException& e) {
        // The exception is raised again with the path added, since the rounder's message alone
        // would not tell which input failed.
        throw WrongValueTypeException(std::string(e.what()) + " when rounding input " + path);
    }
}

ValuePtr ElementTypesDocument::MultiCopyNodeValue(const std::string& path, const pugi::xml_node& element,
                                                  PostProcessing& postProcessing, int depth) const
{
    // The outermost value has depth 0, so 64 nested levels with depths 0 to 63 are accepted and
    // the next one throws. The limit bounds the recursion.
    if (depth >= kMaxValueDepth)
        throw InvalidCalcNodeXMLException("The constant copies of " + path + " nest deeper than " +
                                          std::to_string(kMaxValueDepth) + " levels.");
    RounderFactory& factory = RounderFactory::GetInstance();
    Rounder* rounder = postProcessing.GetRounder();
    MultiCopyValue::Copies copies;
    for (pugi::xml_node entry = element.child("Element"); entry; entry = entry.next_sibling("Element")) {
        const std::string id = entry.child("ID").text().get();
        // The starting choice leaves a copy unrounded. It stays in force if the value has no
        // rounder, if the rounder is neither of the two kinds below, or if a struct rounder has
        // none for this field.
        Rounder* copyRounder = factory.GetNoOpRounder();
        if (rounder != nullptr && rounder->IsStructRounder()) {
            // For a struct the ID of the copy is the field name, so each field can be rounded in
            // its own way. For a repeating value all copies share one rounder.
            if (Rounder* field = rounder->GetStructRounder()->GetFieldRounder(id))
                copyRounder = field;
        } else if (rounder != nullptr && rounder->IsMultiCopyRounder()) {
            copyRounder = rounder->GetMultiCopyRounder()->GetCopyRounder();
        }
        // Each copy gets its own post-processing, because the caller's holds the rounder for the
        // whole value. If the copy is itself repeating, its rounder is taken apart the same way
        // one level down.
        NodePostProcessing copyPostProcessing;
        copyPostProcessing.SetRounder(copyRounder);
        // The first copy under a key stays.
        copies.emplace(id, NodeValue(path, entry.child("Value"), copyPostProcessing, depth + 1));
    }
    return std::make_shared<MultiCopyValue>(copies);
}

} // namespace qkn
