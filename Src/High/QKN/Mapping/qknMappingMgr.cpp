// The mapping manager: reading the artifact, the indexes, the look-ups and the provider.
#include "Src/High/QKN/Mapping/qknMappingMgr.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"
#include "System/XML/src/XmlDepth.h"

namespace qkn {

namespace {

// A constraint definition's texts apply on whole steps or parts only: a text prefix would tie a
// definition to every element whose name merely begins the same way.
const char kMefBoundaries[] = "/[";
// The set for form addresses, used by AttachConstraints on a definition's vkr text, while the
// slash and bracket above serve its mef path.
const char kVkrBoundaries[] = "$:.![";

// A missing attribute reads as an empty string here, so callers that must tell "absent" from
// "empty" test node.attribute(name) itself, as the reading of value and value_not does.
std::string Attr(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }

template <class T>
void AddOnce(std::vector<T>& list, T item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Accepts "/" and "/a/b"; throws for an empty path, for "a/b" and for "//a". Only the start is
// looked at, so slashes at the end are left to the trimming helpers.
void CheckAbsolute(const std::string& path)
{
    if (path.empty() || path[0] != '/' || (path.size() > 1 && path[1] == '/'))
        QKN_THROW(NonAbsoluteXPathDataModelException, msg::NonAbsoluteXPathMessage(path));
}

// The root path "/" must survive, hence the length test: "/a//" becomes "/a" and "/" stays "/".
// The result is a view into the caller's text and lives no longer than that text.
std::string_view TrimTrailingSlashes(std::string_view path)
{
    if (path.size() >= 2)
        while (!path.empty() && path.back() == '/')
            path.remove_suffix(1);
    return path;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The view into path is read for its size before the resize, and the resize can only shrink,
    // so no new buffer is needed.
    path.resize(TrimTrailingSlashes(path).size());
    return path;
}

// The form set is the text before the first "$" and must hold at least one character: "FS$F"
// passes, while "FS" and "$F" throw.
void CheckFormSet(const std::string& address)
{
    const size_t dollar = address.find('$');
    if (dollar == std::string::npos || dollar == 0)
        QKN_THROW(MissingFormsetDataModelException, msg::MissingFormsetMessage(address));
}

// Each part cut at the brackets: one piece must hold no bracket, two must name an actual instance.
void CheckInstanceInformation(const std::string& text, std::string_view separators)
{
    ForEachPiece(text, separators, [&](std::string_view part) {
        // A part without brackets is one piece holding none: nothing to check.
        if (!data::HasBracketCharacter(part))
            return;
        size_t count = 0;
        std::string_view second;
        ForEachPiece(part, data::BRACKET_CHARACTERS, [&](std::string_view piece) {
            if (++count == 2)
                second = piece;
        });
        // A bracket with only one piece beside it means that no instance was named. With two
        // pieces the second is the instance text, and it fails if it is empty or still carries a
        // multi-copy or index marker, since that does not pin down one copy.
        bool missing = false;
        if (count == 1)
            missing = data::HasBracketCharacter(part);
        else if (count == 2)
            missing = second.empty() || second.find(MULTI_COPY_ID_MARKER) != std::string_view::npos ||
                      second.find(INDEX_ID_MARKER) != std::string_view::npos;
        if (missing)
            QKN_THROW(MissingInstanceInfoDataModelException, msg::MissingInstanceInfoMessage(text));
    });
}

// The prefix keys of a path or an address, built in one text (each key a prefix of the next).
struct KeyChain {
    // The longest key; the shorter ones are its beginnings, so a chain needs one string however
    // many keys it has.
    std::string text;
    // The length of each key, shortest first: key i is the first ends[i] characters of text.
    std::vector<size_t> ends;
};

// "/", then "/" + the first step, then each further step after a "/".
void MefPathKeys(std::string_view path, KeyChain& chain)
{
    // The lone "/" is a key of its own, so a look-up for the root reaches every path entered. For
    // the steps a and b the text grows "/", "/a", "/a/b" and ends becomes 1, 2, 4. Using assign
    // keeps the buffers' room when one chain serves many paths.
    chain.text.assign(1, '/');
    chain.ends.assign(1, 1);
    ForEachPiece(path, MEF_SEPARATORS, [&](std::string_view step) {
        // The first step needs no slash, because the root key already put one there.
        if (chain.ends.size() > 1)
            chain.text += '/';
        chain.text += step;
        chain.ends.push_back(chain.text.size());
    });
}

// The first part, then "$" and the second, then ":" before each further part but lastSeparator before the last;
// a lone part is keyed lastSeparator + part.
void VkrAddressKeys(std::string_view address, char lastSeparator, KeyChain& chain)
{
    chain.text.clear();
    chain.ends.clear();
    // The parts are counted in a pass of their own because the separator before a part depends on
    // whether it is the last one.
    size_t count = 0;
    ForEachPiece(address, VKR_SEPARATORS, [&](std::string_view) { ++count; });
    if (count == 1) {
        chain.text += lastSeparator;
        ForEachPiece(address, VKR_SEPARATORS, [&](std::string_view part) { chain.text += part; });
        chain.ends.push_back(chain.text.size());
        return;
    }
    size_t i = 0;
    ForEachPiece(address, VKR_SEPARATORS, [&](std::string_view part) {
        // The "$" rule wins over the last separator: with "." as lastSeparator, two parts give FS
        // and FS$F, and four parts give FS, FS$F, FS$F:G and FS$F:G.X. The separators found in the
        // address are not copied, so differently punctuated addresses with the same parts share
        // keys.
        if (i == 1)
            chain.text += '$';
        else if (i > 1)
            chain.text += i + 1 == count ? lastSeparator : ':';
        chain.text += part;
        chain.ends.push_back(chain.text.size());
        ++i;
    });
}

// The standard library has no hash for a pair, so the two hashes are mixed here. Only the spread
// in the table depends on it; whether two entries are the same is decided by the pair's own
// comparison.
struct KeyAndMappingHash {
    size_t operator()(const std::pair<std::pmr::string, const MappingBase*>& entry) const
    {
        return std::hash<std::pmr::string>()(entry.first) * 31 + std::hash<const MappingBase*>()(entry.second);
    }
};

// The address up to its first ".", or all of it.
std::string FormPartOf(std::string_view address) { return std::string(address.substr(0, address.find('.'))); }

} // namespace

// Every element of the document by name, in document order, in one walk.
class MappingMgr::ElementsByName : public pugi::xml_tree_walker {
public:
    // Returns true for every node, because false would end the walk early and leave the later
    // elements out of the lists.
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        // Runs of one name are the rule: the list of the last name is reused without a look-up.
        if (last == nullptr || std::strcmp(lastName, node.name()) != 0) {
            // Both fields must change together. The pointer to the list stays good while further
            // names are added, since an unordered_map does not move its elements when it grows.
            lastName = node.name();
            last = &found[lastName];
        }
        last->push_back(node);
        return true;
    }
    // A name that does not occur gives one shared empty list, so callers can loop over the result
    // or ask its size without a test.
    const std::vector<pugi::xml_node>& Of(const std::string& name) const
    {
        static const std::vector<pugi::xml_node> none;
        const auto at = found.find(name);
        return at == found.end() ? none : at->second;
    }

private:
    std::unordered_map<std::string, std::vector<pugi::xml_node>> found;
    // Points at the name held by the parsed document, not at a copy, so the walker must not be
    // used for a walk after that document is gone.
    const char* lastName = nullptr;
    std::vector<pugi::xml_node>* last = nullptr;
};

// ------------------------------------------------------------------ values

void MappedInstanceValues::KeyOf(const data::InstanceValue& value, std::string& out)
{
    // Builds path#value#error in a buffer the caller reuses. The error text is part of the key, so
    // two failures on one path with different messages both count as distinct.
    const std::string error = value.GetErrorMessage();
    out.assign(value.GetXPathView()).append(1, '#').append(value.GetValueView()).append(1, '#').append(error);
}

// Overwrites the member key as a side effect, so PlaceFor may build the key of the value it was
// asked about only after this call.
void MappedInstanceValues::Enter(const data::InstanceValue& value, size_t place)
{
    KeyOf(value, key);
    added.For(ShapeHash(value.GetXPathView())).Insert(std::hash<std::string>()(key), place);
}

// Decides where a value belongs and registers it there: the valid list, the error list, or null
// for one already held. The place is recorded before the value is in the list, so the caller must
// append it at once. valueCount stands in for values.size() while a list is being compacted in
// place, where the vector is longer than what is kept.
std::vector<data::InstanceValue>* MappedInstanceValues::PlaceFor(const data::InstanceValue& value, size_t valueCount)
{
    const auto sizeOf = [&](const std::vector<data::InstanceValue>& list) {
        return &list == &values ? valueCount : list.size();
    };
    // The first value has nothing to be compared with, so neither key nor hash is made for it and
    // only its place is noted. A place is the index shifted left by one, with the low bit set for
    // the error list: the third valid value is 4, the third error 5.
    if (keyCount == 0) {
        std::vector<data::InstanceValue>& list = value.IsValid() ? values : errors;
        firstUnentered = true;
        firstPlace = sizeOf(list) << 1 | (value.IsValid() ? 0 : 1);
        ++keyCount;
        return &list;
    }
    // A second value has come, so the first is now entered into the table after all; without this
    // a repeat of the first would go unnoticed.
    if (firstUnentered) {
        firstUnentered = false;
        const std::vector<data::InstanceValue>& list = (firstPlace & 1) != 0 ? errors : values;
        if ((firstPlace >> 1) < sizeOf(list))
            Enter(list[firstPlace >> 1], firstPlace);
    }
    KeyOf(value, key);
    const size_t hash = std::hash<std::string>()(key);
    FlatHashPlaces& table = added.For(ShapeHash(value.GetXPathView()));
    // An equal hash is not enough: the full keys are compared, so a collision cannot drop a value
    // that differs. The table is chosen by the hash of the path's shape, which keeps unlike paths
    // out of each other's way.
    const bool taken = table.FindPlace(hash, [&](size_t place) {
        const std::vector<data::InstanceValue>& list = (place & 1) != 0 ? errors : values;
        // A place beyond the counted end has no value behind it yet; reading it would run past the
        // list or hit an entry already moved away.
        if ((place >> 1) >= sizeOf(list))
            return false;
        KeyOf(list[place >> 1], other);
        return other == key;
    });
    if (taken)
        return nullptr;
    const bool valid = value.IsValid();
    std::vector<data::InstanceValue>& list = valid ? values : errors;
    // The place entered is the index the value will have once the caller appends it, which is the
    // list's present size.
    table.Insert(hash, sizeOf(list) << 1 | (valid ? 0 : 1));
    ++keyCount;
    return &list;
}

void MappedInstanceValues::Add(const data::InstanceValue& value)
{
    if (std::vector<data::InstanceValue>* list = PlaceFor(value, values.size()))
        list->push_back(value);
}

// PlaceFor only reads the value, so moving from it afterwards is sound. A duplicate is not moved
// and stays with the caller.
void MappedInstanceValues::Add(data::InstanceValue&& value)
{
    if (std::vector<data::InstanceValue>* list = PlaceFor(value, values.size()))
        list->push_back(std::move(value));
}

void MappedInstanceValues::Add(const std::vector<data::InstanceValue>& list)
{
    for (const data::InstanceValue& value : list)
        Add(value);
}

void MappedInstanceValues::Add(std::vector<data::InstanceValue>&& list)
{
    // Taking a list whole replaces values, so it is possible only while nothing is held; otherwise
    // each value is moved in one by one.
    if (!values.empty() || !errors.empty() || keyCount != 0) {
        for (data::InstanceValue& value : list)
            Add(std::move(value));
        return;
    }
    // The first list is taken whole and the values kept are moved down within it: a read's list
    // holds every value of an employer, and a second list as large would be fresh memory each read.
    values = std::move(list);
    // The number of values kept so far, and also the next slot to fill. With valid A, error E, A
    // again and valid B, A stays at 0, E goes to errors, the second A is dropped, B moves from 3
    // to 1, and kept ends at 2.
    size_t kept = 0;
    // The slot written is at or before the one read, so no unread value is overwritten. PlaceFor
    // is told kept rather than the vector's size, so it never compares with entries that were
    // moved away or dropped.
    for (size_t at = 0; at < values.size(); ++at) {
        std::vector<data::InstanceValue>* to = PlaceFor(values[at], kept);
        if (to == &values) {
            // A value already in its slot is left alone, which avoids moving an object onto
            // itself.
            if (kept != at)
                values[kept] = std::move(values[at]);
            ++kept;
        } else if (to != nullptr) {
            errors.push_back(std::move(values[at]));
        }
    }
    // What lies behind the kept values is moved-from or duplicate and must go before anyone reads
    // the list.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(kept), values.end());
}

// Values keep the order of the lists, and of two equal values the earlier one stays. The lists are
// used up by the call.
void MappedInstanceValues::AddAll(std::vector<std::vector<data::InstanceValue>>&& lists)
{
    // Counts from the second list on; the sum is an upper bound, as duplicates and errors are
    // included.
    size_t rest = 0;
    for (size_t at = 1; at < lists.size(); ++at)
        rest += lists[at].size();
    for (size_t at = 0; at < lists.size(); ++at) {
        // After the first, which may be taken whole: room for every later value.
        if (at == 1)
            values.reserve(values.size() + rest);
        Add(std::move(lists[at]));
        // The swap gives the list's memory back at once, which clear would not do, so emptied
        // lists do not pile up beside the growing result.
        std::vector<data::InstanceValue>().swap(lists[at]);
    }
}

// ----------------------------------------------------------------- indexes

void EnterMefPath(MappingIndex& index, const std::string& path, const ConcreteMappingBase* mapping)
{
    // The path is keyed as it stands. The look-ups ask with predicate-free text, so a path entered
    // with predicates would not be found by them.
    KeyChain chain;
    MefPathKeys(path, chain);
    index.Enter(chain.text, chain.ends, mapping);
}

void EnterVkrAddress(MappingIndex& index, const std::string& address, const ConcreteMappingBase* mapping,
                     char lastSeparator)
{
    KeyChain chain;
    VkrAddressKeys(address, lastSeparator, chain);
    index.Enter(chain.text, chain.ends, mapping); // an address without parts is entered nowhere
}

std::vector<const ConcreteMappingBase*> CollectIndex(const MappingIndex& index, const std::string& key)
{
    return index.Collect(key);
}

// ---------------------------------------------------------------- manager

MappingMgr::MappingMgr(const std::string& name, const std::string& year) : formSetName(name), taxYear(year)
{
    // Everything is read and indexed before the constructor ends, and any failure is thrown, so a
    // half-filled manager is never seen. An empty year is replaced by the one found when the name
    // fits a single form set.
    Load();
}

MappingMgr::~MappingMgr() = default;

template <class T>
RecordPtr<T> MappingMgr::MakeRecord()
{
    // The record is built in the manager's own arena instead of a heap block, so it must not be
    // used after the manager is gone. Its address does not change when the list of owning pointers
    // grows, which lets the maps and indexes hold plain pointers.
    return RecordPtr<T>(new (records.allocate(sizeof(T), alignof(T))) T());
}

// Builds a manager from a text alone: no form set is looked up, so only the parsing and the
// ReadArtifact steps are shared with Load. The document goes away on return, which is fine because
// Attr hands out strings of its own.
std::unique_ptr<MappingMgr> MappingMgr::FromArtifact(const std::string& artifactText)
{
    std::unique_ptr<MappingMgr> manager(new MappingMgr());
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(artifactText.data(), artifactText.size());
    if (!parsed)
        QKN_THROW(BadArtifactXMLQknException, msg::BAD_ARTIFACT_XML + parsed.description() + "\n");
    // Tested before ReadArtifact, so a document nested too deeply is turned down before its
    // elements are collected.
    if (XmlNestsTooDeep(document))
        QKN_THROW(BadArtifactXMLQknException, msg::BAD_ARTIFACT_XML + kXmlTooDeepText + "\n");
    manager->ReadArtifact(document);
    return manager;
}

// The year is both input and output. If one form set has the name, an empty year is filled with
// that set's year and a different year throws. If several have it, the year must be given and must
// match one of them.
zctFormSet* MappingMgr::FindFormSet(const std::string& name, std::string& year) const
{
    std::vector<zctFormSet*> candidates;
    // Without an engine, an entity list or a template list there are no candidates, and the search
    // ends in the same exception as an unknown name.
    zccEntityList* entities = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    zctFormSetList* templates = entities != nullptr ? entities->GetFormSetTemplateList() : nullptr;
    if (templates != nullptr)
        for (zctFormSet* set : templates->GetFormSets()) {
            zpString qkn;
            // A form set whose name cannot be read is passed over, so it does not stop the search
            // for the others.
            try {
                set->GetQknFormSetName(qkn);
            } catch (const zpExceptionBase&) {
                continue;
            }
            if (name == qkn.GetText())
                candidates.push_back(set);
        }
    // A year that cannot be read counts as empty. Among several candidates such a set cannot be
    // picked, because the year asked for is not empty by then.
    const auto yearOf = [](zctFormSet* set) {
        zpString text;
        try {
            set->GetString13(text);
        } catch (const zpExceptionBase&) {
            return std::string();
        }
        return std::string(text.GetText());
    };
    if (candidates.empty())
        QKN_THROW(BadFormsetProductIdQknException, msg::CANNOT_FIND_FORMSET + name + ":" + year + "\n");
    if (candidates.size() == 1) {
        const std::string found = yearOf(candidates[0]);
        if (!year.empty() && year != found)
            QKN_THROW(BadFormsetCurrentTaxYearQknException, msg::CANNOT_FIND_FORMSET + name + ":" + year + "\n" +
                                                                 msg::ONLY_FOUND_FORMSET + name + ":" + found + "\n");
        year = found;
        return candidates[0];
    }
    if (year.empty())
        QKN_THROW(BadFormsetCurrentTaxYearQknException,
                  msg::MULTIPLE_FORMSETS + name + "\n" + msg::SUPPLY_TAX_YEAR + "\n");
    // If two candidates carry the same year, the first in the template list is taken.
    for (zctFormSet* set : candidates)
        if (yearOf(set) == year)
            return set;
    QKN_THROW(BadFormsetCurrentTaxYearQknException, msg::CANNOT_FIND_FORMSET + name + ":" + year + "\n");
}

void MappingMgr::Load()
{
    // Must come first: it supplies the form set read below and may fill in taxYear, which the
    // messages then show.
    formSet = FindFormSet(formSetName, taxYear);
    zpError error(0);
    formSet->LoadSideData(error);
    const std::string text = formSet->mMeFMappingText.GetText();
    if (text.empty())
        QKN_THROW(MissingArtifactXMLQknException, msg::MISSING_ARTIFACT + formSetName + ":" + taxYear + "\n");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        QKN_THROW(BadArtifactXMLQknException, msg::BAD_ARTIFACT_XML + parsed.description() + "\n");
    if (XmlNestsTooDeep(document))
        QKN_THROW(BadArtifactXMLQknException, msg::BAD_ARTIFACT_XML + kXmlTooDeepText + "\n");
    ReadArtifact(document);
}

// The order matters. Constraint definitions are read first because the merging of multi-copy
// mappings consults them; the indexes need all mappings, and the completion asks the finished path
// index.
void MappingMgr::ReadArtifact(const pugi::xml_document& document)
{
    // One walk finds every element by name for all the passes.
    ElementsByName elements;
    // The traversal is not const in pugixml, hence the cast; the walker only collects node handles
    // and changes nothing in the document.
    const_cast<pugi::xml_document&>(document).traverse(elements);
    // The records' texts and item lists go to the arena with the records.
    const RecordMemoryScope scope(&records);
    ReadConstraintDefinitions(elements);
    ReadMappingDefinitions(elements);
    // Constraint attachment and the indexes in one walk: each record is visited once while it is at hand.
    BuildIndexes();
    CompleteConstruction();
}

void MappingMgr::ReadConstraintDefinitions(const ElementsByName& elements)
{
    for (const pugi::xml_node& node : elements.Of("ConstraintDefinition")) {
        // Each definition is a heap object of its own because the mappings keep plain pointers to
        // it, and those must hold while the list grows.
        auto definition = std::make_unique<MappingConstraint>();
        definition->SetMef(Attr(node, "mef"));
        definition->SetVkr(Attr(node, "vkr"));
        definition->SetType(Attr(node, "type"));
        // Reads all children of one name. "value" wins if both attributes are present; "value_not"
        // gives the same text with negate set; with neither, the value is empty and not negated. A
        // missing or empty logic attribute takes the default passed in.
        const auto conditions = [&](const char* name, const char* defaultLogic, bool exists) {
            for (const pugi::xml_node& child : node.children(name)) {
                std::string value;
                bool negate = false;
                if (child.attribute("value")) {
                    value = Attr(child, "value");
                } else if (child.attribute("value_not")) {
                    value = Attr(child, "value_not");
                    negate = true;
                }
                std::string logic = Attr(child, "logic");
                if (logic.empty())
                    logic = defaultLogic;
                if (exists)
                    definition->AddExists(Attr(child, "mef"), Attr(child, "vkr"), value, negate, logic);
                else
                    definition->AddMatchValues(Attr(child, "mef"), Attr(child, "vkr"), value, negate, logic);
            }
        };
        // All Exists conditions are added before the MatchValues ones, whatever their order in the
        // document. Unless stated otherwise the former are joined by "or", the latter by "and".
        conditions("Exists", "or", true);
        conditions("MatchValues", "and", false);
        constraintDefinitions.push_back(std::move(definition));
    }
}

void MappingMgr::ReadMappingDefinitions(const ElementsByName& elements)
{
    // Without a container element nothing is read, even if mapping elements stand elsewhere in the
    // document.
    if (elements.Of("MappingDefinitions").empty())
        return;
    // The reader's own tables take a scratch arena freed at once when reading ends: they neither sit
    // between the records' blocks on the heap nor take room in the records' arena.
    std::pmr::monotonic_buffer_resource scratch(65536);
    // Look-up keys are built in the scratch arena too. Such an arena gives nothing back until it
    // is destroyed, so each long text keeps its room until reading ends.
    const auto scratchText = [&](const std::string& text) { return std::pmr::string(text, &scratch); };
    // The first mapping of a kind per predicate-free path, so that reading stays linear.
    std::pmr::unordered_map<std::pmr::string, const UUIDMapping*> firstUuid(&scratch);
    std::pmr::unordered_map<std::pmr::string, ValueMapping*> firstValue(&scratch);
    std::pmr::unordered_map<std::pmr::string, IndirectKeyValueMapping*> firstIndirect(&scratch);
    std::pmr::unordered_map<std::pmr::string, std::pmr::vector<MultiCopyToSingleCopyMapping*>> multiCopies(&scratch);
    std::pmr::unordered_map<std::pmr::string, FormMapping*> firstForm(&scratch);
    // What the group and key maps already list, so that entering stays constant time.
    using Listed = std::pmr::unordered_set<std::pair<std::pmr::string, const MappingBase*>, KeyAndMappingHash>;
    Listed inGroup(&scratch);
    Listed inKey(&scratch);
    // Sized from the element counts: the tables and lists are not grown (and their old arrays freed) step by step.
    const auto count = [&](const char* name) { return elements.Of(name).size() * elements.Of("MappingDefinitions").size(); };
    // These are upper bounds, elements times containers: two containers and 300 ValueMapping
    // elements reserve 600, though elements that share a path end up in one mapping.
    mappings.reserve(count("Mapping") + count("ValueMapping") + count("IndirectKeyValueMapping") +
                     count("MultiCopyToSingleCopyMapping"));
    formMappings.reserve(count("FormMapping"));
    firstValue.reserve(count("ValueMapping"));
    firstIndirect.reserve(count("IndirectKeyValueMapping"));
    inKey.reserve(count("IndirectKeyValueMapping"));
    mappingsByKey.reserve(count("IndirectKeyValueMapping"));
    keyPaths.reserve(count("IndirectKeyValueMapping"));
    multiCopies.reserve(count("MultiCopyToSingleCopyMapping"));
    inGroup.reserve(count("MultiCopyToSingleCopyMapping"));
    firstForm.reserve(count("FormMapping"));
    // Adds a mapping to the list under a text only the first time that pair is seen. Two indirect
    // elements with the same path and key reach this twice, yet the mapping is listed once, in the
    // order of first arrival.
    const auto enter = [&](auto& map, Listed& listed, const std::string& text, const MappingBase* mapping) {
        if (listed.emplace(scratchText(text), mapping).second)
            map[text].push_back(mapping);
    };

    // Every container reads every mapping element of the document once more: plain mappings are made
    // again and the merging kinds gain their items again.
    const size_t containers = elements.Of("MappingDefinitions").size();
    for (size_t container = 0; container < containers; ++container) {
        for (const pugi::xml_node& node : elements.Of("Mapping")) {
            const std::string mef = Attr(node, "mef");
            const std::string vkr = Attr(node, "vkr");
            // A "!" in the form address marks a UUID mapping. Any other element becomes a plain
            // mapping of its own, even if another one already has the same path.
            if (vkr.find('!') == std::string::npos) {
                auto mapping = MakeRecord<Mapping>();
                mapping->SetGroup(Attr(node, "group"));
                mapping->SetMef(mef);
                mapping->SetVkr(vkr);
                mapping->SetTransform(Attr(node, "transform"));
                for (const pugi::xml_node& child : node.children("ValueTransform")) {
                    ValueTransform transform;
                    transform.SetMef(Attr(child, "mef"));
                    transform.SetVkr(Attr(child, "vkr"));
                    mapping->AddValueTransform(transform);
                }
                mappings.push_back(std::move(mapping));
                continue;
            }
            const std::string plain = data::RemovePredicates(mef);
            // For UUID mappings the first element of a path wins, and later ones are dropped
            // instead of being merged in as items.
            if (firstUuid.count(scratchText(plain)) != 0)
                continue;
            auto mapping = MakeRecord<UUIDMapping>();
            mapping->SetMef(mef);
            mapping->SetVkr(vkr);
            mapping->AddItem(UUIDMappingItem(vkr));
            // The plain pointers are taken before the owning pointer is moved into the list, since
            // after the move get would return null.
            firstUuid[scratchText(plain)] = mapping.get();
            uuidMappings.push_back(mapping.get());
            mappings.push_back(std::move(mapping));
        }

        for (const pugi::xml_node& node : elements.Of("ValueMapping")) {
            ValueMappingItem item(Attr(node, "vkr"), Attr(node, "value"), Attr(node, "group"));
            const std::string mef = Attr(node, "mef");
            // A reference to the map's slot: it is null the first time a path is seen, and
            // assigning to it enters the new mapping. Elements whose paths differ only in
            // predicates share one mapping, which keeps the path text of the first.
            ValueMapping*& mapping = firstValue[scratchText(data::RemovePredicates(mef))];
            if (mapping == nullptr) {
                auto made = MakeRecord<ValueMapping>();
                made->SetMef(mef);
                mapping = made.get();
                mappings.push_back(std::move(made));
            }
            mapping->AddItem(std::move(item));
        }

        for (const pugi::xml_node& node : elements.Of("IndirectKeyValueMapping")) {
            const std::string mef = Attr(node, "mef");
            const std::string key = Attr(node, "key");
            const std::string group = Attr(node, "group");
            // Recorded without predicates so that IsIndirectKeyPath can recognise the path, which
            // keeps ForXPath from throwing for a key that has no mapping of its own.
            keyPaths.insert(data::RemovePredicates(key));
            IndirectKeyValueMapping*& mapping = firstIndirect[scratchText(data::RemovePredicates(mef))];
            if (mapping == nullptr) {
                auto made = MakeRecord<IndirectKeyValueMapping>();
                made->SetMef(mef);
                mapping = made.get();
                mappings.push_back(std::move(made));
            }
            // The key goes in as written, predicates included; AttachConstraints later looks the
            // list up by the text of the first item's key.
            enter(mappingsByKey, inKey, key, mapping);
            IndirectKeyValueMappingItem item(Attr(node, "vkr"), key, Attr(node, "value"), group);
            // An item without a group may lack at most one of the indexes its MeF path has. With
            // three MeF indexes and one form index, 3 > 2 throws; with two MeF indexes it passes.
            // The path counted is that of the mapping, so of its first element.
            if (group.empty()) {
                const size_t mefCount = mapping->GetMefIndexes().size();
                const size_t vkrCount = item.GetVkrIndexes().size();
                if (mefCount > vkrCount + 1)
                    QKN_THROW(MissingInstanceInfoDataModelException,
                              msg::TOO_MANY_MEF_MULTICOPY_ITEMS + mapping->GetMef() + "'\n");
            }
            mapping->AddItem(std::move(item));
        }

        for (const pugi::xml_node& node : elements.Of("MultiCopyToSingleCopyMapping")) {
            const std::string mef = Attr(node, "mef");
            const std::string group = Attr(node, "group");
            MultiCopyToSingleCopyMappingItem item(Attr(node, "vkr"), group);
            auto& candidates = multiCopies[scratchText(data::RemovePredicates(mef))];
            MultiCopyToSingleCopyMapping* mapping = nullptr;
            // Looks for a mapping this item may join. If no constraint definition covers the
            // candidate's path, the candidate takes items of every group. If one does, it takes
            // only groups it already has, so a new group on a constrained path gets a separate
            // mapping.
            for (MultiCopyToSingleCopyMapping* candidate : candidates) {
                const bool constrained =
                    std::any_of(constraintDefinitions.begin(), constraintDefinitions.end(), [&](const auto& d) {
                        return IsBoundaryPrefix(d->GetMef(), candidate->GetMef(), kMefBoundaries);
                    });
                const std::vector<std::string> groups = candidate->GetGroups();
                if (!constrained || std::find(groups.begin(), groups.end(), group) != groups.end()) {
                    mapping = candidate;
                    break;
                }
            }
            if (mapping == nullptr) {
                auto made = MakeRecord<MultiCopyToSingleCopyMapping>();
                made->SetMef(mef);
                // The map is handed over by address because it is still being filled; the mapping
                // can then reach groups that are entered after it. The address belongs to this
                // manager, so the mapping depends on the manager staying in place.
                made->SetMappingsByGroup(&mappingsByGroup);
                mapping = made.get();
                candidates.push_back(mapping);
                mappings.push_back(std::move(made));
            }
            mapping->AddItem(std::move(item));
            enter(mappingsByGroup, inGroup, group, mapping);
        }

        for (const pugi::xml_node& node : elements.Of("FormMapping")) {
            const std::string mef = Attr(node, "mef");
            FormMappingItem item(Attr(node, "vkr"));
            FormMapping*& mapping = firstForm[scratchText(data::RemovePredicates(mef))];
            if (mapping == nullptr) {
                auto made = MakeRecord<FormMapping>();
                made->SetMef(mef);
                mapping = made.get();
                // Form mappings go to a list of their own, so they enter neither the MeF path
                // index nor the field index, and GetMappingsForXPath does not return them.
                formMappings.push_back(std::move(made));
            }
            mapping->AddItem(std::move(item));
        }
    }
}

// Gives the mapping each definition whose mef text covers its path and whose vkr text covers at
// least one of its addresses. It then links an indirect mapping to those that share its key. The
// addresses vector is only a buffer, reused from one mapping to the next.
void MappingMgr::AttachConstraints(ConcreteMappingBase& mapping, std::vector<std::string>& addresses)
{
    const std::string_view mef = mapping.MefText();
    // The addresses are joined only for a mapping some definition's path covers.
    bool joined = false;
    for (const std::unique_ptr<MappingConstraint>& definition : constraintDefinitions) {
        if (!IsBoundaryPrefix(definition->GetMef(), mef, kMefBoundaries))
            continue;
        if (!joined) {
            addresses.clear();
            for (const std::vector<std::string>& parts : mapping.GetVkrAddressParts())
                addresses.push_back(JoinVkrAddress(parts));
            joined = true;
        }
        const bool onAddress = std::any_of(addresses.begin(), addresses.end(), [&](const std::string& a) {
            return IsBoundaryPrefix(definition->GetVkr(), a, kVkrBoundaries);
        });
        if (!onAddress)
            continue;
        // Only the exact type "read" goes to the read constraints; every other type, an empty one
        // included, counts as an ordinary constraint.
        if (definition->GetType() == "read")
            mapping.AddReadConstraint(definition.get());
        else
            mapping.AddConstraint(definition.get());
    }
    // The list is chosen by the first item's key, so a mapping without items has none to choose by
    // and is left out.
    if (auto* indirect = dynamic_cast<IndirectKeyValueMapping*>(&mapping);
        indirect != nullptr && !indirect->GetItems().empty())
        indirect->SetMappingsSharingKey(mappingsByKey[std::string(indirect->GetItems().front().GetKey())]);
}

void MappingMgr::BuildIndexes()
{
    // About one key per mapping in each table: sized once, not grown step by step.
    mefPathIndex.Reserve(mappings.size() + formMappings.size());
    vkrFieldIndex.Reserve(mappings.size());
    vkrFormIndex.Reserve(formMappings.size() * 2);
    // Each mapping's form parts, taken while its record is at hand: the completion finds them through the
    // index by the mapping's place, without visiting the records again.
    formParts.clear();
    // Marks where each mapping's parts begin, with one extra entry at the end. Mappings with two,
    // no and one address give 0, 2, 2, 3, so the parts of mapping p run from entry p up to entry p
    // + 1.
    formPartsStart.assign(1, 0);
    if (!formMappings.empty()) {
        formParts.reserve(mappings.size());
        formPartsStart.reserve(mappings.size() + 1);
    }
    KeyChain chain;
    std::vector<std::string> addresses;
    for (size_t place = 0; place < mappings.size(); ++place) {
        ConcreteMappingBase* mapping = mappings[place].get();
        // AttachConstraints does two jobs, so it can be skipped only if there are neither
        // definitions to attach nor keys to link.
        if (!constraintDefinitions.empty() || !mappingsByKey.empty())
            AttachConstraints(*mapping, addresses);
        if (auto* indirect = dynamic_cast<IndirectKeyValueMapping*>(mapping))
            indirectMappings.push_back(indirect);
        // The record's own texts, not copies: every kind's MeF path is its predicate-free path.
        MefPathKeys(mapping->MefWithoutPredicatesText(), chain);
        // The mapping's position goes in as a tag, so the completion can get from a path to the
        // form parts without touching the mapping itself.
        mefPathIndex.Enter(chain.text, chain.ends, mapping, static_cast<uint32_t>(place));
        for (size_t at = 0, count = mapping->VkrAddressCount(); at < count; ++at) {
            const std::string_view address = mapping->VkrAddressAt(at);
            // In the field index the last part follows a "." so that its keys have the shape of a
            // field address, while the form parts before it are joined by ":".
            VkrAddressKeys(address, '.', chain);
            vkrFieldIndex.Enter(chain.text, chain.ends, mapping);
            if (!formMappings.empty())
                formParts.push_back(FormPartOf(address));
        }
        // Pushed for a mapping without addresses as well; leaving it out would shift the positions
        // of all mappings after it.
        if (!formMappings.empty())
            formPartsStart.push_back(formParts.size());
    }
    formMappingByPath.reserve(formMappings.size());
    uuidMappingByPath.reserve(uuidMappings.size());
    for (const auto& mapping : formMappings) {
        // Emplace leaves an existing entry alone, so the first mapping of a path is the one found.
        formMappingByPath.emplace(data::RemovePredicates(mapping->GetMef()), mapping.get());
        for (size_t at = 0, count = mapping->VkrAddressCount(); at < count; ++at) {
            // A form address has no field, so its last part is joined by ":" like the others.
            VkrAddressKeys(mapping->VkrAddressAt(at), ':', chain);
            vkrFormIndex.Enter(chain.text, chain.ends, mapping.get());
        }
    }
    for (const UUIDMapping* mapping : uuidMappings)
        uuidMappingByPath.emplace(data::RemovePredicates(mapping->GetMef()), mapping);
}

void MappingMgr::CompleteConstruction()
{
    // This has to wait until every mapping is in the path index, because a key may be served by a
    // mapping that was read later.
    for (IndirectKeyValueMapping* indirect : indirectMappings) {
        if (indirect->GetItems().empty())
            continue;
        // Asked once, with the first item's key, and the answer is given to all items of the
        // mapping. A key that is not absolute throws here, and then no manager is built.
        const bool served = !GetMappingsForXPath(std::string(indirect->GetItems().front().GetKey())).empty();
        for (IndirectKeyValueMappingItem& item : indirect->GetItems())
            item.SetKeyHasMappings(served);
    }
    // What GetVkrFormAddressesForXPath finds for each form mapping's path, from the form parts the index walk took.
    vkrFormAddressCache.reserve(formMappings.size());
    for (const auto& mapping : formMappings) {
        const std::string plain = data::RemovePredicates(mapping->GetMef());
        // The first form mapping of a path has already gathered the parts of everything on or
        // under it, so another with the same path would add nothing.
        if (vkrFormAddressCache.count(plain) != 0)
            continue;
        CheckAbsolute(plain);
        const std::string key = WithoutTrailingSlashes(plain);
        std::vector<std::string> found;
        if (const auto at = formMappingByPath.find(key); at != formMappingByPath.end())
            for (const std::string& address : at->second->GetVkrAddresses())
                found.push_back(FormPartOf(address));
        // The form parts of all mappings on or below the path are copied over by their tags, each
        // from its own stretch of formParts.
        for (const uint32_t place : mefPathIndex.CollectTags(key))
            found.insert(found.end(), formParts.begin() + static_cast<std::ptrdiff_t>(formPartsStart[place]),
                         formParts.begin() + static_cast<std::ptrdiff_t>(formPartsStart[place + 1]));
        // Sorting and dropping repeats gives the same list that the set in
        // GetVkrFormAddressesForXPath would, so callers cannot tell a prepared answer from one
        // made on demand.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        vkrFormAddressCache.emplace(plain, std::move(found));
    }
    // Needed while constructing only.
    std::vector<std::string>().swap(formParts);
    std::vector<size_t>().swap(formPartsStart);
    std::vector<IndirectKeyValueMapping*>().swap(indirectMappings);
}

// --------------------------------------------------------------- look-ups

std::vector<const ConcreteMappingBase*> MappingMgr::GetMappingsForXPath(const std::string& path) const
{
    // Because each mapping is entered under every whole-step beginning of its path, this finds
    // mappings on the path and below it: "/a" finds one on "/a/b" but not one on "/ab". Predicates
    // in the request are ignored, and nothing found gives an empty list.
    CheckAbsolute(path);
    return CollectIndex(mefPathIndex, data::RemovePredicates(TrimTrailingSlashes(path)));
}

// Finds only a form mapping on exactly this path, not one above or below it; null means there is
// none.
const FormMapping* MappingMgr::GetFormMappingForXPath(const std::string& path) const
{
    CheckAbsolute(path);
    const auto at = formMappingByPath.find(data::RemovePredicates(WithoutTrailingSlashes(path)));
    return at == formMappingByPath.end() ? nullptr : at->second;
}

// An exact match as for form mappings, with null if the path has no UUID mapping.
const UUIDMapping* MappingMgr::GetUuidMappingForXPath(const std::string& path) const
{
    CheckAbsolute(path);
    const auto at = uuidMappingByPath.find(data::RemovePredicates(WithoutTrailingSlashes(path)));
    return at == uuidMappingByPath.end() ? nullptr : at->second;
}

// The look-up also returns mappings further down, so each one's path is compared: a mapping on
// "/a/b" alone does not make this true for "/a".
bool MappingMgr::HasMappingForXPath(const std::string& path) const
{
    const std::string plain = data::RemovePredicates(path);
    for (const ConcreteMappingBase* mapping : GetMappingsForXPath(path))
        if (mapping->GetMefWithoutPredicates() == plain)
            return true;
    return false;
}

bool MappingMgr::IsIndirectKeyPath(const std::string& path) const
{
    return keyPaths.count(data::RemovePredicates(path)) != 0;
}

// The address is matched without its predicates, so mappings fixed to another copy or row are
// returned too; ForAddress sorts those out by MatchesFixedIndexes.
std::vector<const ConcreteMappingBase*> MappingMgr::GetMappingsForFormFieldAddress(const std::string& address) const
{
    CheckFormSet(address);
    return CollectIndex(vkrFieldIndex, data::RemovePredicates(address));
}

std::vector<const FormMapping*> MappingMgr::GetFormMappingsForFormAddress(const std::string& address) const
{
    CheckFormSet(address);
    std::vector<const FormMapping*> out;
    // The cast needs no test because BuildIndexes enters only form mappings into this index.
    for (const ConcreteMappingBase* mapping : CollectIndex(vkrFormIndex, data::RemovePredicates(address)))
        out.push_back(static_cast<const FormMapping*>(mapping));
    return out;
}

// Answers for the form mappings' paths are there from construction; others are worked out on first
// use and kept. As this writes to the cache, calls on one manager from several threads need a lock
// around them.
std::vector<std::string> MappingMgr::GetVkrFormAddressesForXPath(const std::string& path)
{
    const std::string plain = data::RemovePredicates(path);
    // Asked before the path is checked, because a path gets into the cache only after passing that
    // check.
    if (const auto cached = vkrFormAddressCache.find(plain); cached != vkrFormAddressCache.end())
        return cached->second;
    CheckAbsolute(plain);
    // The set both sorts the addresses and drops repeats, which are common as many fields lie on
    // one form.
    std::set<std::string> found;
    if (const auto at = formMappingByPath.find(WithoutTrailingSlashes(plain)); at != formMappingByPath.end())
        for (const std::string& address : at->second->GetVkrAddresses())
            found.insert(FormPartOf(address));
    for (const ConcreteMappingBase* mapping : CollectIndex(mefPathIndex, WithoutTrailingSlashes(plain)))
        for (const std::string& address : mapping->GetVkrAddresses())
            found.insert(FormPartOf(address));
    std::vector<std::string> out(found.begin(), found.end());
    vkrFormAddressCache[plain] = out;
    return out;
}

// Collects one instance for each form mapping that serves the address. A single mapping whose
// instance is invalid or has an empty path makes the whole call throw, so the result is never
// partial. With no mapping at all the list is empty.
std::vector<data::Instance> MappingMgr::GetMefInstancesForFormAddress(const std::string& formAddress,
                                                                      IVkrContext* vkr) const
{
    std::vector<data::Instance> out;
    for (const FormMapping* mapping : GetFormMappingsForFormAddress(formAddress)) {
        if (mapping->HasFixedIndexes()) {
            // Fixed indexes are compared with the address as the context rewrites it; without a
            // context the address is used as given.
            const std::string rewritten = vkr != nullptr ? vkr->ToVkrAddress(formAddress) : formAddress;
            if (!mapping->MatchesFixedIndexes(rewritten))
                continue;
        }
        data::Instance instance = mapping->GetMefInstanceForFormAddress(formAddress, vkr);
        if (!instance.IsValid())
            QKN_THROW(CannotDetermineMefInstanceForVkrFormAddressMappingException,
                      msg::CANNOT_DETERMINE_MEF_INSTANCE + formAddress + ": " + instance.GetErrorMessage() + "\n");
        if (instance.GetXPathView().empty())
            QKN_THROW(CannotDetermineMefInstanceForVkrFormAddressMappingException,
                      msg::EMPTY_MEF_INSTANCE + formAddress + ": " + instance.GetErrorMessage() + "\n");
        out.push_back(instance);
    }
    return out;
}

template <class Ask>
MappedInstanceValues MappingMgr::ForXPath(const std::string& path, Ask ask, const NoVkrMatch* stop) const
{
    // Asks every mapping on or below the path and merges the answers without repeats. If stop is
    // given and becomes held, the answer just received is dropped and no further mapping is asked,
    // but earlier answers stay in the result.
    CheckInstanceInformation(path, MEF_SEPARATORS);
    const std::vector<const ConcreteMappingBase*> found = GetMappingsForXPath(path);
    MappedInstanceValues out;
    // An indirect key path may have no mapping and then gives an empty result; any other path
    // without one throws.
    if (found.empty()) {
        if (IsIndirectKeyPath(path))
            return out;
        QKN_THROW(NoMappingsForInstanceMappingException, msg::NO_MAPPINGS_FOR_XPATH + path + "\n");
    }
    // A path of one mapping, as most writes ask for, makes no list of answers.
    if (found.size() == 1) {
        auto answer = ask(*found.front());
        if (stop == nullptr || !stop->held)
            out.Add(std::move(answer));
        return out;
    }
    // The answers are taken in order once all are in: taking one changes nothing a later ask reads.
    std::vector<std::vector<data::InstanceValue>> answers;
    answers.reserve(found.size());
    for (const ConcreteMappingBase* mapping : found) {
        auto answer = ask(*mapping);
        // Checked after each ask, since it is the ask that sets the flag.
        if (stop != nullptr && stop->held)
            break;
        answers.push_back(std::move(answer));
    }
    out.AddAll(std::move(answers));
    return out;
}

MappedInstanceValues MappingMgr::GetMefInstanceValuesForXPath(const std::string& path, IVkrContext* vkr,
                                                              IMefContext* mef) const
{
    // Turning form values into MeF ones writes no form: what the context finds may be kept for the read.
    const FormReadScope read(vkr);
    return ForXPath(path, [&](const ConcreteMappingBase& m) { return m.GetMefInstanceValuesForMef(path, vkr, mef); });
}

MappedInstanceValues MappingMgr::GetVkrInstanceValuesForXPath(const std::string& path, IVkrContext* vkr,
                                                              IMefContext* mef) const
{
    return GetVkrInstanceValuesForXPath(path, vkr, mef, true);
}

// The create flag picks the call made on each mapping; with false it is GetVkrInstancesForMef,
// whose last argument is false as well.
MappedInstanceValues MappingMgr::GetVkrInstanceValuesForXPath(const std::string& path, IVkrContext* vkr,
                                                              IMefContext* mef, bool create) const
{
    return ForXPath(path, [&](const ConcreteMappingBase& m) {
        std::vector<data::InstanceValue> list;
        if (create)
            m.GetVkrInstanceValuesForMef(list, path, vkr, mef);
        else
            m.GetVkrInstancesForMef(list, path, vkr, mef, false);
        return list;
    });
}

// The same NoVkrMatch goes to the mappings and to ForXPath, which watches it. The caller must look
// at noMatch afterwards, because if it is held the result covers only the mappings asked before.
MappedInstanceValues MappingMgr::TryGetVkrInstanceValuesForXPath(const std::string& path, IVkrContext* vkr,
                                                                 IMefContext* mef, NoVkrMatch& noMatch) const
{
    return ForXPath(
        path,
        [&](const ConcreteMappingBase& m) {
            std::vector<data::InstanceValue> list;
            m.GetVkrInstanceValuesForMef(list, path, vkr, mef, noMatch);
            return list;
        },
        &noMatch);
}

// Does for a form address what ForXPath does for a path, but a missing mapping always throws here,
// as there is no exception for indirect keys. If mappings exist and all are fixed to other copies,
// the result is empty and nothing is thrown.
template <class Ask>
MappedInstanceValues MappingMgr::ForAddress(const std::string& address, IVkrContext* vkr, Ask ask) const
{
    CheckInstanceInformation(address, VKR_SEPARATORS);
    const std::vector<const ConcreteMappingBase*> found = GetMappingsForFormFieldAddress(address);
    if (found.empty())
        QKN_THROW(NoMappingsForInstanceMappingException, msg::NO_MAPPINGS_FOR_ADDRESS + address + "\n");
    // Rewritten once for all mappings and used only for the fixed-index test; the callers' lambdas
    // pass on the address as it was given.
    const std::string rewritten = vkr != nullptr ? vkr->ToVkrAddress(address) : address;
    MappedInstanceValues out;
    for (const ConcreteMappingBase* mapping : found) {
        // A mapping (or, for the kinds with items, every item of it) fixing another copy or row than the
        // address names does not serve it: its items match addresses without their predicates.
        if (mapping->HasFixedIndexes() && !mapping->MatchesFixedIndexes(rewritten))
            continue;
        out.Add(ask(*mapping));
    }
    return out;
}

MappedInstanceValues MappingMgr::GetMefInstanceValuesForInstanceFormFieldAddress(const std::string& address,
                                                                                 IVkrContext* vkr,
                                                                                 IMefContext* mef) const
{
    return ForAddress(address, vkr,
                      [&](const ConcreteMappingBase& m) { return m.GetMefInstanceValuesForVkr(address, vkr, mef); });
}

MappedInstanceValues MappingMgr::GetVkrInstanceValuesForAddress(const std::string& address, IVkrContext* vkr,
                                                                IMefContext* mef) const
{
    return ForAddress(address, vkr, [&](const ConcreteMappingBase& m) {
        std::vector<data::InstanceValue> list;
        m.GetVkrInstanceValuesForVkr(list, address, vkr, mef);
        return list;
    });
}

// --------------------------------------------------------------- provider

MappingProvider::MappingProvider() = default;
MappingProvider::~MappingProvider() = default;

// Builds a manager on the first request and hands out the same one afterwards. The provider keeps
// ownership, so the pointer must not be deleted or used once the provider is gone.
MappingMgr* MappingProvider::GetMappingMgr(const std::string& formSetName, const std::string& taxYear)
{
    // The key uses the year as asked, so a request with an empty year and one naming that year get
    // separate managers.
    const std::string key = formSetName + taxYear;
    std::unique_ptr<MappingMgr>& slot = managers[key];
    if (!slot) {
        // The slot already exists in the map and is still empty. On a failure it is removed before
        // the exception goes on, so no null entry stays behind and the next request tries again.
        try {
            slot = std::make_unique<MappingMgr>(formSetName, taxYear);
        } catch (...) {
            managers.erase(key);
            throw;
        }
    }
    return slot.get();
}

} // namespace qkn
