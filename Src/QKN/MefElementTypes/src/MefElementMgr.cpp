// The whole of MefElementMgr: a form set's element types built and found.

#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"
#include "System/XML/src/XmlDepth.h"

namespace qkn {

namespace schema {
// Parses a form set's element-types XML once, in the constructor, into a flat map from path to
// element, and answers lookups from that map. A recursive builder reads each element's attributes,
// restrictions, error data and description, and registers it after its descendants. The map owns
// the elements; a parent's children list holds raw pointers into it. Lookups pass the given path
// through RemovePredicates first, because the keys are plain paths of element names. A parse
// failure, or a missing element that a query requires, is logged and then thrown.
Restriction::~Restriction() = default;
} // namespace schema

namespace {

// Element types nest as deep as MeF returns do; a text nested deeper than
// this is refused rather than walked into stack exhaustion.
constexpr int kMaxDepth = int(kXmlDepthLimit);

// This order, not the document's, decides the order of an element's restrictions: a maxLength
// written before an enumeration still comes after it.
const char* const kFacets[] = {"enumeration",  "pattern",      "length",       "minLength",
                               "maxLength",    "minExclusive", "maxExclusive", "minInclusive",
                               "maxInclusive", "fractionDigits", "totalDigits", "whiteSpace"};

// Out-of-range numbers stop at the limit instead of wrapping: 3000000000 becomes 2147483647.
int32_t Clamped(long long v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Decimal, or hexadecimal after "0x"; the leading number of the text, 0 when none.
int32_t Integer(const char* text, bool hexAllowed)
{
    // "0x1F" gives 31. Without the prefix the base is fixed at 10, so "010" is 10 and not octal 8.
    const bool hex = hexAllowed && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long long v = std::strtoll(hex ? text + 2 : text, nullptr, hex ? 16 : 10);
    return Clamped(v);
}

// The absent value applies only when the attribute is missing; one that is present but empty gives
// 0.
int32_t IntegerAttribute(const pugi::xml_node& node, const char* name, int32_t absent)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? Integer(a.value(), true) : absent;
}

// Only the first character counts, so "true", "Yes" and "1" are true. The empty test is needed
// because strchr also finds the terminating null.
bool Truth(const char* text)
{
    return text[0] != '\0' && std::strchr("1tTyY", text[0]) != nullptr;
}

// Case matters, and a missing attribute, read as empty text, ends up as Other.
MefElementStructure StructureOf(const char* text)
{
    if (std::strcmp(text, "field") == 0)
        return MefElementStructure::Field;
    if (std::strcmp(text, "form") == 0)
        return MefElementStructure::Form;
    if (std::strcmp(text, "group") == 0)
        return MefElementStructure::Group;
    return MefElementStructure::Other;
}

// A missing child gives an empty string, since pugixml's null handles can be chained.
std::string ChildText(const pugi::xml_node& node, const char* name)
{
    return node.child(name).text().get();
}

class Builder {
public:
    explicit Builder(std::map<std::string, std::unique_ptr<MefElement>>& elements) : mElements(elements) {}

    // Null for a path already registered: the first definition stays.
    MefElement* Build(const pugi::xml_node& node, const std::string& path, int depth)
    {
        // A second definition is skipped with its whole subtree. Its own path cannot appear
        // between this check and Register, because the recursion only adds longer paths.
        if (mElements.count(path) != 0) {
            qknLogging::LogWarn("Ignoring duplicate MefElement definition for: " + path +
                                    ": using the first definition found.",
                                qknLogging::SERVICE_BUS_DOMAIN);
            return nullptr;
        }
        if (depth > kMaxDepth)
            Fail("element types nested deeper than " + std::to_string(kMaxDepth) + " levels");
        auto element = std::make_unique<MefElement>();
        element->path = path;
        element->name = node.name();
        element->type = node.attribute("type").value();
        element->baseType = node.attribute("baseType").value();
        element->minOccurs = IntegerAttribute(node, "minOccurs", 1);
        // A stored 0 means unbounded and a missing attribute means 1, so test for 0 before
        // comparing a count with the maximum.
        const pugi::xml_attribute max = node.attribute("maxOccurs");
        if (!max)
            element->maxOccurs = 1;
        else if (std::strcmp(max.value(), "unbounded") == 0)
            element->maxOccurs = 0;
        else
            element->maxOccurs = Integer(max.value(), false);
        element->sequence = IntegerAttribute(node, "sequence", 0);
        element->multiCopy = Truth(node.attribute("multiCopy").value());
        element->structure = StructureOf(node.attribute("structure").value());
        for (const char* facet : kFacets)
            for (const pugi::xml_node f : node.children(facet))
                element->restrictions.push_back(std::make_unique<schema::Restriction>(facet, f.text().get()));
        for (const pugi::xml_node entry : node.child("QknCalcMetadata").child("ErrorData").children()) {
            // Text nodes are passed over, and the first entry of a name wins.
            if (entry.type() != pugi::node_element || element->errorData.count(entry.name()) != 0)
                continue;
            // The values are matched by position and are all strings, so a changed order would
            // compile and mix up the fields.
            MefElementErrorData data{entry.name(),
                                     ChildText(entry, "FormCd"),
                                     ChildText(entry, "Source"),
                                     ChildText(entry, "Entity"),
                                     ChildText(entry, "Category"),
                                     ChildText(entry, "Message"),
                                     ChildText(entry, "Severity")};
            element->errorData.emplace(data.name, data);
        }
        const pugi::xml_node annotation = node.child("annotation");
        const pugi::xml_node description = annotation.child("Description");
        // The annotation's own text is used only when there is no Description element; an empty
        // Description stays empty.
        element->description = description ? description.text().get() : annotation.text().get();
        for (const pugi::xml_node child : node.children()) {
            // A structure attribute marks a child as an element type. Children without one, such
            // as annotation, are not descended into either.
            if (child.type() != pugi::node_element || !child.attribute("structure"))
                continue;
            if (MefElement* built = Build(child, path + "/" + child.name(), depth + 1))
                element->children.push_back(built);
        }
        return Register(std::move(element));
    }

    // Expects a path not yet in the map, which Build has checked. The raw pointer is taken before
    // ownership moves and stays valid as long as the entry, which the children lists rely on.
    MefElement* Register(std::unique_ptr<MefElement> element)
    {
        MefElement* raw = element.get();
        mElements.emplace(raw->path, std::move(element));
        return raw;
    }

    // Static, so that the constructor can report a failure before a Builder exists.
    [[noreturn]] static void Fail(const std::string& description)
    {
        const std::string text = "Error while parsing the ElementTypesFile. " + description + "\n";
        qknLogging::LogError(text, qknLogging::SERVICE_BUS_DOMAIN);
        QKN_THROW(schema::UnableToParseElementTypesException, text);
    }

private:
    std::map<std::string, std::unique_ptr<MefElement>>& mElements;
};

} // namespace

MefElementMgr::MefElementMgr(const std::string& elementTypesXml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(elementTypesXml.data(), elementTypesXml.size(), pugi::parse_default);
    // Fetched before the result is checked, which is harmless: a failed parse at worst gives a
    // null node, and the checks below come before its use.
    const pugi::xml_node root = document.document_element();
    if (!result)
        Builder::Fail(result.description());
    // Has to precede Build, which recurses once per level.
    if (XmlNestsTooDeep(document))
        Builder::Fail(kXmlTooDeepText);
    if (!root)
        Builder::Fail("No document element");
    rootPath = std::string("/") + root.name();
    mefNamespace = root.attribute("namespace").value();
    // The document ends with this constructor, so elements must copy the texts they take from it.
    // The root is at depth 0.
    Builder(elements).Build(root, rootPath, 0);
}

MefElementMgr::~MefElementMgr() = default;

// An unknown path is only a warning and null here, while Registered throws for it.
const MefElement* MefElementMgr::GetElement(const std::string& xpath) const
{
    auto hit = elements.find(data::RemovePredicates(xpath));
    if (hit != elements.end())
        return hit->second.get();
    qknLogging::LogWarn("Mef element not found in the element types: " + xpath + "\n",
                        qknLogging::SERVICE_BUS_DOMAIN);
    return nullptr;
}

const MefElement& MefElementMgr::Registered(const std::string& bare) const
{
    auto hit = elements.find(bare);
    if (hit == elements.end()) {
        const std::string text = "Element not found in the element types: " + bare + " .";
        qknLogging::LogError(text, qknLogging::SERVICE_BUS_DOMAIN);
        QKN_THROW(schema::ElementNotFoundElementTypesException, text);
    }
    return *hit->second;
}

std::vector<const MefElement*> MefElementMgr::GetMultiCopyAncestors(const std::string& xpath) const
{
    // The lookup below is made only for its throw: an unknown path fails instead of giving an
    // empty list.
    const std::string bare = data::RemovePredicates(xpath);
    (void)Registered(bare);
    std::vector<const MefElement*> result;
    const size_t first = bare.find('/');
    // Cuts one step at a time, nearest ancestor first: "/Return/A/B" tries "/Return/A", then
    // "/Return", and stops at the leading slash. The path itself is never included.
    for (size_t slash = bare.rfind('/'); slash != std::string::npos && slash > first;
         slash = bare.rfind('/', slash - 1)) {
        const MefElement* ancestor = GetElement(bare.substr(0, slash));
        if (ancestor != nullptr && ancestor->multiCopy)
            result.push_back(ancestor);
    }
    return result;
}

std::vector<const MefElement*> MefElementMgr::GetElementAndDescendants(const std::string& xpath) const
{
    const MefElement& top = Registered(data::RemovePredicates(xpath));
    std::vector<const MefElement*> result{&top};
    // Each element's children are listed when it is visited; visits go depth-first.
    std::vector<const MefElement*> visits{&top};
    // An element's children are added together before any of them is visited. If A has B and C, B
    // has D, D has F and C has E, the result is A, B, C, D, F, E.
    while (!visits.empty()) {
        const MefElement* parent = visits.back();
        visits.pop_back();
        result.insert(result.end(), parent->children.begin(), parent->children.end());
        // Pushed in reverse so that the first child is popped, and its subtree finished, first.
        for (auto child = parent->children.rbegin(); child != parent->children.rend(); ++child)
            visits.push_back(*child);
    }
    return result;
}

} // namespace qkn
