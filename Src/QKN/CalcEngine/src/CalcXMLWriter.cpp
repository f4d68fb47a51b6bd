// The whole of XMLWriter and CalcXMLWriter: a calculation's output XML written at checked paths.

#include "Src/QKN/CalcEngine/src/CalcXMLWriter.h"

#include "Src/QKN/CalcEngine/src/MultiCopySortIndex.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/ControlBits.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "System/XML/src/XmlDepth.h"

#include <sstream>

namespace CalcUtilities {

namespace {

// Writes a calculation's results into an XML document addressed by XPath. XMLWriter holds the
// document, finds nodes, creates missing ones segment by segment and caches found paths in
// mKnownPaths, which has to be emptied whenever nodes go away. CalcXMLWriter builds on it: it
// turns the keys of multi-copy values into uuid and logicalKey predicates and marks the groups and
// forms it creates. WriteStoredValues drives it in three passes, values, control bits, then
// removal of groups left empty. UUIDs of existing copies must be collected before those copies are
// removed.
std::string BadPath(const std::string& path)
{
    return "Invalid xpath [" + path + "]";
}

// "Name[@a='1'and @b=\"2\"]": the name and the attributes in the order written.
void ParseSegment(const std::string& segment, std::string& name, std::vector<std::pair<std::string, std::string>>& attributes)
{
    const size_t open = segment.find('[');
    name = segment.substr(0, open);
    // A predicate that does not start with an attribute, such as "[2]", yields the name alone.
    if (open == std::string::npos || open + 1 >= segment.size() || segment[open + 1] != '@')
        return;
    size_t at = open + 1;
    // For the sample above the first round reads a from between '@' and '=', then 1 from between
    // the quotes, and goes on behind the closing quote, where "and " is skipped up to the next
    // '@'. Quoted values are jumped over, so a ']' inside one does not end the loop.
    while (at < segment.size() && segment[at] != ']') {
        if (segment[at] != '@') {
            ++at;
            continue;
        }
        const size_t equals = segment.find('=', at);
        if (equals == std::string::npos)
            return;
        const std::string attribute = segment.substr(at + 1, equals - at - 1);
        const size_t quote = segment.find_first_of("'\"", equals);
        if (quote == std::string::npos)
            return;
        const size_t close = segment.find_first_of("'\"", quote + 1);
        const size_t end = close == std::string::npos ? segment.size() : close;
        attributes.emplace_back(attribute, segment.substr(quote + 1, end - quote - 1));
        at = end == segment.size() ? end : end + 1;
    }
}

} // namespace

XMLWriter::XMLWriter(const std::string& rootName, const std::string& rootAttributes)
    : mRootName(rootName), mRootAttributes(rootAttributes)
{
    Reset();
}

// A failed load does not throw; the result is kept in mLoadResult, and GetLoadFailureText gives
// the reason.
XMLWriter::XMLWriter(std::istream& in, const std::string& rootName) : mRootName(rootName)
{
    mLoadResult = mDocument.load(in);
    // Written back with one tab a level: a deep input would write the square of its depth.
    if (mLoadResult && XmlNestsTooDeep(mDocument)) {
        // The document is emptied and the status set to a failure, so that a too deep input looks
        // like any other failed load to a caller testing the result.
        mDocument.reset();
        mLoadResult.status = pugi::status_internal_error;
        mTooDeep = true;
    }
}

// The status stored for a too deep input has only a general description in pugixml, so mTooDeep
// selects the fitting text.
const char* XMLWriter::GetLoadFailureText() const { return mTooDeep ? kXmlTooDeepText : mLoadResult.description(); }

// A pugixml document cannot be copied by its constructor, so its tree is cloned by reset.
// mKnownPaths starts empty and fills again on use. Node handles taken from the other writer still
// point into that writer's document.
XMLWriter::XMLWriter(const XMLWriter& other)
    : mLoadResult(other.mLoadResult), mTooDeep(other.mTooDeep), mRootName(other.mRootName),
      mRootAttributes(other.mRootAttributes)
{
    mDocument.reset(other.mDocument);
}

XMLWriter::~XMLWriter() = default;

// A root name starting with "<" is taken as the whole initial XML. Otherwise "Return" with the
// attributes a="1" becomes <Return a="1"/>. A writer built from a stream loses its loaded content
// here and starts again from its root name.
void XMLWriter::Reset()
{
    std::string text;
    if (mRootName.compare(0, 1, "<") == 0)
        text = mRootName;
    else if (mRootAttributes.empty())
        text = "<" + mRootName + "/>";
    else
        text = "<" + mRootName + " " + mRootAttributes + "/>";
    mLoadResult = mDocument.load_string(text.c_str());
    mTooDeep = false;
    // The cached paths describe the old tree; kept, they would make NodeExists report nodes that
    // are gone.
    mKnownPaths.clear();
}

// Gives the first match in document order, or an empty node when nothing matches. A malformed path
// is the one case reported by exception.
pugi::xml_node XMLWriter::Select(const std::string& path) const
{
    try {
        return mDocument.select_node(path.c_str()).node();
    } catch (const pugi::xpath_exception&) {
        throw InvalidXpathException(BadPath(path));
    }
}

pugi::xpath_node_set XMLWriter::SelectAll(const std::string& path) const
{
    try {
        pugi::xpath_node_set hits = mDocument.select_nodes(path.c_str());
        // pugixml does not promise an order for the set it returns; sorting puts it in document
        // order.
        hits.sort();
        return hits;
    } catch (const pugi::xpath_exception&) {
        throw InvalidXpathException(BadPath(path));
    }
}

// Hits alone are cached. A miss must be looked up again, since a later write may create the node.
bool XMLWriter::NodeExists(const std::string& path)
{
    if (mKnownPaths.count(path) != 0)
        return true;
    if (!Select(path))
        return false;
    mKnownPaths.insert(path);
    return true;
}

// Returns the elements created by this call, outermost first, and nothing if the path already
// existed. CalcXMLWriter relies on that to mark new elements only.
std::vector<pugi::xml_node> XMLWriter::WriteNode(const std::string& path, const std::string& text, bool writeEmpty)
{
    if (NodeExists(path)) {
        pugi::xml_node node = Select(path);
        // An empty text without writeEmpty leaves the text already there unchanged.
        if (!node || (text.empty() && !writeEmpty))
            return {};
        pugi::xml_node first = node.first_child();
        if (first)
            first.set_value(text.c_str());
        else
            node.append_child(pugi::node_pcdata).set_value(text.c_str());
        return {};
    }
    std::vector<pugi::xml_node> created = CreateNodesForXPath(path);
    pugi::xml_node node = Select(path);
    // The elements stay even if no text is written. WriteXMLFragment depends on this to get an
    // empty element to fill.
    if (!node || (text.empty() && !writeEmpty))
        return created;
    node.append_child(pugi::node_pcdata).set_value(text.c_str());
    return created;
}

// The fragment is parsed and checked before the document is touched, so a bad one leaves no
// half-made path. Its nodes are appended, so a second call on the same path adds to the first.
std::vector<pugi::xml_node> XMLWriter::WriteXMLFragment(const std::string& path, const std::string& xml)
{
    pugi::xml_document fragment;
    const pugi::xml_parse_result parsed = fragment.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw XMLWriterException(std::string("Error while creating node: ") + parsed.description());
    if (XmlNestsTooDeep(fragment))
        throw XMLWriterException(std::string("Error while creating node: ") + kXmlTooDeepText);
    // The qualified name picks this class's WriteNode, so elements made here get no createdByQKN
    // mark even in a CalcXMLWriter.
    std::vector<pugi::xml_node> created = XMLWriter::WriteNode(path, std::string(), false);
    pugi::xml_node node = Select(path);
    if (!node)
        throw NodeNotFoundException("Invalid XML node");
    for (pugi::xml_node child = fragment.first_child(); child; child = child.next_sibling())
        node.append_copy(child);
    return created;
}

// Walks up to the nearest existing ancestor, then builds downwards. For /Return/Form/Line with
// only /Return present, segments becomes Line, Form and p becomes /Return; taking them from the
// back creates Form, then Line.
std::vector<pugi::xml_node> XMLWriter::CreateNodesForXPath(const std::string& path)
{
    std::string p = path;
    std::vector<std::string> segments;
    while (!NodeExists(p)) {
        const size_t slash = p.rfind('/');
        // Reaching the first segment without a hit means the root itself does not match. No second
        // root is made; the path is refused before anything was created.
        if (p.empty() || slash == std::string::npos || slash == 0)
            throw InvalidXpathException(BadPath(path));
        segments.push_back(p.substr(slash + 1));
        p.resize(slash);
    }
    std::vector<pugi::xml_node> created;
    while (!segments.empty()) {
        pugi::xml_node element = CreateChildNode(p, segments.back());
        // The path grows with its predicates. CreateChildNode has set their attributes on the new
        // element, so the next Select finds that element and not a sibling of the same name.
        p += "/" + segments.back();
        segments.pop_back();
        if (!element)
            throw XMLWriterException("Error while creating node");
        created.push_back(element);
    }
    return created;
}

pugi::xml_node XMLWriter::CreateChildNode(const std::string& parentPath, const std::string& segment)
{
    pugi::xml_node parent = Select(parentPath);
    if (!parent)
        throw NodeNotFoundException("Invalid XML node");
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    ParseSegment(segment, name, attributes);
    if (name.empty())
        throw XMLWriterException("Error while creating node");
    pugi::xml_node element = parent.append_child(name.c_str());
    for (const auto& [attribute, value] : attributes)
        element.append_attribute(attribute.c_str()) = value.c_str();
    return element;
}

bool XMLWriter::RemoveNodes(const std::string& path)
{
    bool removed = true;
    // RemoveNode stands before && so that it runs for each hit even after a failure. No hits at
    // all counts as success.
    for (const pugi::xpath_node& hit : SelectAll(path))
        removed = RemoveNode(hit.node()) && removed;
    return removed;
}

bool XMLWriter::RemoveNode(pugi::xml_node node)
{
    // What was found before may be gone now.
    mKnownPaths.clear();
    return node && node.parent() && node.parent().remove_child(node);
}

// Indents with one tab a level, and pugixml puts an XML declaration in front.
std::string XMLWriter::ToString() const
{
    std::ostringstream out;
    mDocument.save(out, "\t", pugi::format_indent);
    return out.str();
}

} // namespace CalcUtilities

namespace qkn {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Stops at the document node, which is not an element. The result has names but no predicates, the
// form in which the element types are looked up.
std::string PlainPath(pugi::xml_node element)
{
    std::string path;
    for (; element && element.type() == pugi::node_element; element = element.parent())
        path = "/" + std::string(element.name()) + path;
    return path;
}

// A key stands inside a '...' literal.
const std::string& QuotableKey(const std::string& key)
{
    // XPath 1.0 has no escape inside a literal, so an apostrophe in the key would end it early.
    if (key.find('\'') != std::string::npos)
        throw InvalidXPathException("The copy key cannot stand in an XPath predicate: " + key);
    return key;
}

std::string UuidPredicate(const std::string& uuid)
{
    return "[@uuid='" + QuotableKey(uuid) + "']";
}

// The text is used twice: XPath tests it to find a copy, and ParseSegment reads it to give a new
// copy its two attributes.
std::string CombinedPredicate(const std::string& uuid, const std::string& key)
{
    return "[@uuid='" + QuotableKey(uuid) + "'and @logicalKey='" + QuotableKey(key) + "']";
}

} // namespace

// Demands at least two levels: "/Return" is refused, "/Return/Line" passes. Code that cuts a path
// at its last slash after this call therefore has a non-empty parent.
void ValidateXPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        throw CalcUtilities::InvalidXpathException("Invalid xpath [" + path + "]");
}

// The types are held by bare pointer and must outlive the writer. They are needed for marking new
// elements and for choosing predicates, so null is refused at once.
CalcXMLWriter::CalcXMLWriter(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, const std::string& rootName,
                             const OutputElementTypes* types, const std::string& rootAttributes)
    : XMLWriter(rootName, rootAttributes), mCollector(std::move(generator)), mTypes(types)
{
    if (mTypes == nullptr)
        throw InvalidStateException("The output writer needs the output element types");
}

// Only missing types throw here. Whether the input could be loaded has to be asked of the writer
// afterwards.
CalcXMLWriter::CalcXMLWriter(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, std::istream& in,
                             const std::string& rootName, const OutputElementTypes* types)
    : XMLWriter(in, rootName), mCollector(std::move(generator)), mTypes(types)
{
    if (mTypes == nullptr)
        throw InvalidStateException("The output writer needs the output element types");
}

std::vector<pugi::xml_node> CalcXMLWriter::WriteNode(const std::string& path, const std::string& text, bool writeEmpty)
{
    ValidateXPath(path);
    std::vector<pugi::xml_node> created = XMLWriter::WriteNode(path, text, writeEmpty);
    for (pugi::xml_node& element : created) {
        const uint32_t type = mTypes->GetNodeType(PlainPath(element));
        // The mark tells groups and forms made here from those of the input, and
        // RemoveCreatedEmptyNodes goes by it.
        if ((type == OutputElementTypes::NODE_GROUP || type == OutputElementTypes::NODE_FORM) &&
            !element.attribute("createdByQKN"))
            element.append_attribute("createdByQKN") = "true";
    }
    return created;
}

void CalcXMLWriter::RemoveCreatedEmptyNodes(const std::string& path)
{
    for (const pugi::xpath_node& hit : SelectAll(path)) {
        const pugi::xml_node node = hit.node();
        // An empty element without the mark came from elsewhere, such as the loaded input, and
        // stays.
        if (std::string(node.attribute("createdByQKN").value()) == "true" && !node.first_child())
            RemoveNode(node);
    }
}

// Files each uuid under the path as spelled by the caller, so pass the same element path that
// later goes to GetUUID. Elements lacking either attribute are passed over.
void CalcXMLWriter::CollectLogicalKeyUUIDs(const std::string& path)
{
    for (const pugi::xpath_node& hit : SelectAll(path)) {
        const pugi::xml_node node = hit.node();
        const pugi::xml_attribute uuid = node.attribute("uuid");
        const pugi::xml_attribute key = node.attribute("logicalKey");
        if (uuid && key)
            mCollector.SetUUID(path, key.value(), uuid.value());
    }
}

// Picks one of three routes. Copies on a special form path whose keys are not all UUID characters,
// with no logical key on the path or above, go to the parent's uuid; other multi-copy values go
// through WriteMultiCopyValue; a single value is written as text.
void CalcXMLWriter::WriteValue(const std::string& nodeId, const Value& value)
{
    // The output XML takes any key of UUID characters for a UUID, whatever its shape.
    if (value.IsMultiCopy() && IsSpecialMultiCopyFormPath(nodeId) && !AllKeysAreUuidCharacters(value.AsMultiCopy()) &&
        !PathOrAncestorHasLogicalKey(nodeId, *mTypes))
        WriteKeyedParentCopies(nodeId, value);
    else if (value.IsMultiCopy())
        WriteMultiCopyValue(nodeId, value);
    else
        WriteNode(nodeId, value.ToString(), false);
}

void CalcXMLWriter::WriteMultiCopyValue(const std::string& nodeId, const Value& value)
{
    ValidateXPath(nodeId);
    // The element is the part of the path that repeats, and rest is what hangs below it. If the
    // element of /Return/Form/Line is /Return/Form, key k1 without a logical key gives
    // /Return/Form[@uuid='k1']/Line.
    const std::string element = GetMultiCopyWritePath(nodeId, *mTypes);
    const bool logical = mTypes->HasLogicalKey(RemoveAllPredicates(element));
    // Must precede the GetUUID calls below, so that copies already in the document are matched by
    // their own uuid.
    if (logical)
        CollectLogicalKeyUUIDs(element);
    const std::string rest = element.size() < nodeId.size() ? nodeId.substr(element.size()) : std::string();
    for (const auto& [key, copy] : CopiesInOrder(element, value.AsMultiCopy())) {
        // A missing or blank copy creates no element.
        if (!copy || copy->IsBlank())
            continue;
        const std::string path =
            element + (logical ? CombinedPredicate(mCollector.GetUUID(element, key), key) : UuidPredicate(key)) + rest;
        // The nested value is written below the path that already carries the outer copy's
        // predicate.
        if (copy->IsMultiCopy())
            WriteMultiCopyValue(path, *copy);
        else
            WriteNode(path, copy->ToString(), false);
    }
}

std::vector<std::pair<std::string, ValuePtr>> CalcXMLWriter::CopiesInOrder(const std::string& element,
                                                                           const MultiCopyValue& value) const
{
    // The sort needs both the index and the values; with either one absent the copies keep their
    // stored order.
    if (mSortIndex == nullptr || mSortValues == nullptr)
        return value.GetCollection();
    return mSortIndex->GetMultiCopyList(value, element, RemoveAllPredicates(element), *mSortValues, mTypes);
}

// Puts the key on the parent instead of the leaf: for /Return/Form/Line, key 7 goes to
// /Return/Form[@uuid='7']/Line.
void CalcXMLWriter::WriteKeyedParentCopies(const std::string& nodeId, const Value& value)
{
    ValidateXPath(nodeId);
    const size_t slash = nodeId.rfind('/');
    const std::string parent = nodeId.substr(0, slash);
    const std::string leaf = nodeId.substr(slash + 1);
    // Makes the parent without a uuid first, whether or not a copy gets written. The keyed copies
    // become elements beside it.
    if (!NodeExists(parent))
        CreateNodesForXPath(parent);
    for (const auto& [key, copy] : value.AsMultiCopy().GetCopies()) {
        if (!copy || copy->IsBlank())
            continue;
        const std::string path = parent + UuidPredicate(key) + "/" + leaf;
        if (copy->IsMultiCopy())
            WriteKeyedParentCopies(path, *copy);
        else
            WriteNode(path, copy->ToString(), false);
    }
}

void CalcXMLWriter::WriteErrorNode(const FieldError& error)
{
    const std::string mapped = error.GetFieldToReportErrorOn();
    std::string path = mapped;
    // Each key adds one predicate, and the next round starts from the path that already has it, so
    // the order of the keys matters. The uuids come from the same collector that the value writes
    // use.
    for (const std::string& key : error.GetKeys()) {
        const std::string element = GetMultiCopyWritePath(path, *mTypes);
        const std::string rest = element.size() < path.size() ? path.substr(element.size()) : std::string();
        const bool logical = mTypes->HasLogicalKey(RemoveAllPredicates(element));
        path = element + (logical ? CombinedPredicate(mCollector.GetUUID(element, key), key) : UuidPredicate(key)) + rest;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        throw InvalidStateException(
            "Cannot write out Error Check Node XML. The following mapped node id is invalid: " + mapped);
    // For /Return/Form[@uuid='k1']/Line the error goes to /Return/Form[@uuid='k1']/Errors/Line,
    // beside the field and not inside it.
    path.insert(slash, "/Errors");
    WriteXMLFragment(path, error.ToXML());
}

void WriteStoredValues(const StoredValues& values, CalcXMLWriter& writer)
{
    auto internal = [](const std::string& nodeId) {
        return StartsWith(nodeId, TEMPORARY_PATH_PREFIX) || StartsWith(nodeId, ERROR_PATH_PREFIX);
    };
    for (const auto& [sequence, entry] : values) {
        const auto& [nodeId, value] = entry;
        // A blank value is skipped before the removal below, so what the document already holds at
        // that path stays.
        if (internal(nodeId) || !value || value->IsBlank())
            continue;
        if (value->IsMultiCopy()) {
            // The copies' uuids are taken before anything of them is removed, so that they stay.
            const std::string element = GetMultiCopyWritePath(nodeId, writer.GetTypes());
            if (writer.GetTypes().HasLogicalKey(RemoveAllPredicates(element)))
                writer.CollectLogicalKeyUUIDs(element);
            // The node id has no copy predicates of this value, so copies whose keys are no longer
            // in the value go as well.
            writer.RemoveNodes(nodeId);
            writer.WriteValue(nodeId, *value);
        } else {
            // Removing first lets the write build a fresh node, without attributes or children of
            // the old one.
            writer.RemoveNodes(nodeId);
            writer.WriteNode(nodeId, value->ToString(), true);
        }
    }
    // A separate pass, because the removals of the first could take away bits already written.
    // Blank values are not skipped here and still get their bits.
    for (const auto& [sequence, entry] : values) {
        const auto& [nodeId, value] = entry;
        if (internal(nodeId) || !value)
            continue;
        const std::pair<int32_t, bool> bits[] = {
            {CONTROL_BIT_ERROR, value->HasError()},
            {CONTROL_BIT_ESTIMATED, value->IsEstimated()},
            {CONTROL_BIT_OVERRIDDEN, value->IsOverridden()},
            {CONTROL_BIT_DEFAULT_ASSIGNED, value->IsDefaultAssigned()},
            {CONTROL_BIT_DROP_ASSIGNED, value->IsDropAssigned()},
        };
        for (const auto& [code, on] : bits)
            if (on)
                writer.WriteNode(ControlBitPath(nodeId, code), "true", true);
    }
    // Comes last, as a group still empty now receives nothing more from this function. The direct
    // parent of each stored id is looked at, not the levels above it.
    for (const auto& [sequence, entry] : values) {
        const std::string& nodeId = entry.first;
        const size_t slash = nodeId.rfind('/');
        if (slash == std::string::npos || slash == 0)
            continue;
        const std::string parent = nodeId.substr(0, slash);
        if (writer.GetTypes().GetNodeType(parent) == OutputElementTypes::NODE_GROUP)
            writer.RemoveCreatedEmptyNodes(parent);
    }
}

// Null entries are skipped. Earlier errors are not removed, so writing the same map twice into one
// writer appends the errors twice.
void WriteStoredErrors(const std::map<std::string, FieldErrorList>& errors, CalcXMLWriter& writer)
{
    for (const auto& [nodeId, list] : errors)
        for (const FieldErrorPtr& error : list)
            if (error)
                writer.WriteErrorNode(*error);
}

} // namespace qkn
