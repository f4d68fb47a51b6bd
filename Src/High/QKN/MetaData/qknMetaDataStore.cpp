// The whole of the entity's metadata store: values by owner path and handler, stored and loaded.

#include "Src/High/QKN/MetaData/qknMetaDataStore.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <new>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/DataModel/qknPairText.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknAttributes.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"
#include "Src/QKN/MetaData/src/MetaData.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

namespace qkn {

namespace {

const std::string kDomain = "QKN.IDataModel";
const std::string kRelevancyDomain = "QKN.IDataModel.DataRelevancy";
const char kClassName[] = "MetaDataKeyValuePersistentObject";

using Steps = std::vector<std::string>;

// Paths are worked on as lists of steps, because the parent, multi-copy and rebasing rules below
// all act on whole steps and not on characters.
Steps StepsOf(const std::string& path) { return SplitAtAnyOf(path, "/"); }

bool HasPredicate(const std::string& step) { return step.find_first_of("[]") != std::string::npos; }

// The same path without the last step's index, or without the last step.
Steps ParentSteps(Steps steps)
{
    // An indexed step has two ancestors of its own: from A/B[2] the parent is A/B, and from there
    // it is A. SetValue, CollectValues and Unlink share this rule, so changing it in one place
    // would leave them disagreeing about where a node hangs.
    if (steps.empty())
        return steps;
    if (HasPredicate(steps.back()))
        steps.back() = data::RemovePredicates(steps.back());
    else
        steps.pop_back();
    return steps;
}

std::string JoinFirst(const Steps& steps, size_t k) { return JoinPath(steps, k); }

void Debug(const std::string& domain, const std::string& text)
{
    if (qknLogging::IsDebugEnabled(domain))
        qknLogging::LogDebug(text, domain);
}

// Runs one step of the fixup; a failure is reported in the debug log and the fixup goes on.
template <class Step>
void Guarded(const std::string& prepared, int line, Step step)
{
    // The first catch that fits wins, so bad_lexical_cast has to stand before std::exception, from
    // which it derives; behind it, it would never be reached. The line number is passed in by the
    // caller because __LINE__ in here would name this function. A return inside a step ends just
    // that step. With debug logging off, a failure leaves no trace.
    std::string report;
    try {
        step();
        return;
    } catch (const QknException& e) {
        report = prepared + " in " + __FILE__ + " at line: " + std::to_string(line) + ". " + e.GetDetailedMessage() +
                 "\n";
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        report = e.GetMessage() + "\n\n";
    } catch (const boost::bad_lexical_cast& e) {
        report = prepared + " in " + __FILE__ + " at line: " + std::to_string(line) + ". " + e.what() + "\n";
    } catch (const std::exception& e) {
        report = std::string(e.what()) + "\n";
    } catch (const std::string& e) {
        report = e + "\n";
    } catch (const char* e) {
        report = std::string(e) + "\n";
    } catch (...) {
        report = "Unexpected exception (...)\n";
    }
    Debug(kDomain, report);
}

// A missing template and a failing name lookup both give an empty name, so callers need no
// handling of their own for zpExceptionBase.
std::string QknNameOf(zctFormSet* formSet)
{
    if (formSet == nullptr)
        return std::string();
    try {
        zpString name;
        formSet->GetQknFormSetName(name);
        return name.GetText();
    } catch (const zpExceptionBase&) {
        return std::string();
    }
}

zctFormSet* TemplateOf(zccFormSetBase* formSet)
{
    // A form set of another kind fails the cast and gives null, which QknNameOf turns into an
    // empty name.
    auto* set = dynamic_cast<zccFormSet*>(formSet);
    return set != nullptr ? set->GetFormSetTemplate() : nullptr;
}

// The data model of the entity and form-set id holds the manager; none without a mapping provider.
MappingMgr* DataModelMapping(zccEntity* entity, const std::string& formSetId)
{
    if (entity == nullptr || Velanor::Osk::Vmo::ApiBus::TryResolve<MappingProvider>() == nullptr)
        return nullptr;
    return data::VkrBackedDataModel::GetDataModel(entity, formSetId)->GetMappingMgr();
}

// A function-local static is built on first use, so SetMappingLookup can be called whatever the
// order in which global objects are initialised.
MetaDataKeyValuePersistentObject::MappingLookup& Lookup()
{
    static MetaDataKeyValuePersistentObject::MappingLookup lookup;
    return lookup;
}

MappingMgr* MappingFor(zccEntity* entity, const std::string& formSetId)
{
    // An installed lookup replaces the data model entirely, even when it answers null. Installing
    // an empty function brings the data model back.
    return Lookup() ? Lookup()(entity, formSetId) : DataModelMapping(entity, formSetId);
}

// The LastValue/Attributes text of a list turned into the Value entry's value-source flags.
void ApplyLastAttributes(std::vector<data::InstanceValue>& list)
{
    // Both a Value and an Attributes entry are needed, so a shorter list can be left alone at
    // once.
    if (list.size() < 2)
        return;
    // The list size serves as the mark for not found. The loop ends once both positions are known;
    // while one is still missing, a later match of the other replaces the earlier one, so Value,
    // Value, Attributes pairs the second Value with the Attributes entry.
    size_t value = list.size();
    size_t attributes = list.size();
    for (size_t i = 0; i < list.size() && (value == list.size() || attributes == list.size()); ++i) {
        if (list[i].GetXPath().find("/LastValue/Value") != std::string::npos)
            value = i;
        if (list[i].GetXPath().find("/LastValue/Attributes") != std::string::npos)
            attributes = i;
    }
    if (value == list.size() || attributes == list.size())
        return;
    uint16_t word = 0;
    uint8_t byte = 0;
    LastAttributesToVkrBits(list[attributes], word, byte);
    // When no bit is set the value keeps the attributes it has. A value in error is left as it is
    // too.
    if (word == 0 && byte == 0)
        return;
    const data::ValueAttributes flags = ToValueSourceFlags(word, byte);
    if (!flags.IsSet() || list[value].HasError())
        return;
    list[value].SetValueAttributes(flags);
}

zccPersistentClassRecord gStoreRecord =
    zccClassRecord<MetaDataKeyValuePersistentObject, zccPersistentClassRecord::kEntity>(kClassName);

} // namespace

void qknRegisterMetaDataStoreClass()
{
    // Makes repeated calls harmless: the record is handed to the registry once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gStoreRecord);
}

// ------------------------------------------------------------------ paths

std::string MetaDataOwnerPath(const std::string& metadataPath, const std::string& rootName)
{
    return MetaDataPathToDataPath(rootName, metadataPath);
}

std::string MetaDataHandlerIdOf(const std::string& metadataPath)
{
    // Takes the first root step found from the left. Below QKN_METADATA_ROOT the handler id stands
    // two steps further on: with the root at step 3, step 5 is the id, and a path ending at step 4
    // gives an empty id. The other two roots are their own handler ids.
    const Steps steps = StepsOf(metadataPath);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == FIELD_ATTRIBUTES_ROOT)
            return FIELD_ATTRIBUTES_ROOT;
        if (steps[i] == QKN_METADATA_ROOT)
            return i + 2 < steps.size() ? steps[i + 2] : std::string();
        if (steps[i] == MEF_INPUT_VALUE_ROOT)
            return MEF_INPUT_VALUE_ROOT;
    }
    return std::string();
}

// ------------------------------------------------------------------- nodes

void MetaDataNode::SetValue(const std::string& metadataPath, const std::string& handlerId, const std::string& text)
{
    // Keeps one entry per metadata path under a handler: a repeated path overwrites the text in
    // place, and a new path goes to the end. The list made by the index operator gets an entry
    // right away, so no empty list is left behind to make the node look used.
    std::vector<data::InstanceValue>& list = values[handlerId];
    for (data::InstanceValue& entry : list)
        if (entry.GetXPath() == metadataPath) {
            entry.SetValue(text);
            return;
        }
    data::InstanceValue entry(metadataPath);
    entry.SetValue(text);
    list.push_back(entry);
}

void MetaDataNode::RemoveValues(const std::string& handlerId)
{
    // Erases the handler's list instead of emptying it, because DeleteAt and Unlink take
    // values.empty() to mean that the node holds nothing.
    if (handlerId == ALL_METADATA)
        values.clear();
    else
        values.erase(handlerId);
}

void MetaDataNode::AddChild(MetaDataNode* node)
{
    // Children are plain pointers to nodes owned by the nodes map, and a path is linked once. A
    // node must therefore be taken out of its parent's children before the map lets it go.
    for (const MetaDataNode* child : children)
        if (child->path == node->path)
            return;
    children.push_back(node);
}

// ------------------------------------------------------------------- store

void MetaDataKeyValuePersistentObject::SetMappingLookup(MappingLookup lookup) { Lookup() = std::move(lookup); }

MetaDataKeyValuePersistentObject::MetaDataKeyValuePersistentObject(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity)
{
}

MetaDataKeyValuePersistentObject::~MetaDataKeyValuePersistentObject() = default;

// Gives the entity's store, making one when there is none. Null means a null entity, a failed
// construction or no memory. rStatus is written just for the failed construction, so test the
// pointer and not the status.
MetaDataKeyValuePersistentObject* MetaDataKeyValuePersistentObject::FindOrCreate(zccEntity* entity, zpError* rStatus)
{
    if (entity == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<MetaDataKeyValuePersistentObject*>(entity->FindPersistentObject(kClassID)))
        return found;
    zpError error(0);
    // Nothing here attaches the new object to the entity beyond handing the entity to the base
    // constructor; the next call has to find it there by class id.
    auto* made = new (std::nothrow) MetaDataKeyValuePersistentObject(error, entity);
    if (made != nullptr && error.IsError()) {
        if (rStatus != nullptr)
            *rStatus = error;
        delete made;
        return nullptr;
    }
    return made;
}

const zccPersistentClassRecord* MetaDataKeyValuePersistentObject::GetClassRecord() const { return &gStoreRecord; }

// This route and LoadAlt go to the base class alone and carry none of the nodes' values. Those
// travel through Store and Load.
zpError MetaDataKeyValuePersistentObject::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError MetaDataKeyValuePersistentObject::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

// Stores the value at its owner's node, then walks up linking each new node to its parent until it
// meets a node already in the tree. This keeps the rule the other methods rely on: a node in the
// map is reachable from above. False means the value was refused and nothing was changed; true
// covers both a new and an overwritten value.
bool MetaDataKeyValuePersistentObject::SetValue(const data::InstanceValue& value, const std::string& rootName,
                                                const std::string& handlerId)
{
    const std::string metadataPath = value.GetXPath();
    const std::string text = value.GetValue();
    // The stored text separates entries by tab and line feed: such a value could not be read back whole.
    if (metadataPath.find_first_of("\t\n") != std::string::npos || text.find('\n') != std::string::npos) {
        if (qknLogging::IsWarnEnabled(kDomain)) {
            std::ostringstream warning;
            // Sizes are logged in place of the texts, so no value text reaches the log.
            warning << kClassName << "::SetValue() refused a value holding a separator: path of "
                    << metadataPath.size() << " and value of " << text.size() << " bytes\n";
            qknLogging::LogWarn(warning.str(), kDomain);
        }
        return false;
    }
    std::string owner = MetaDataOwnerPath(metadataPath, rootName);
    Steps steps = StepsOf(owner);
    if (steps.empty())
        return false;
    // A step whose index cannot be taken off would stop the walk half way: such a path is refused whole.
    try {
        // RemovePredicates can throw, and the walk below calls it after nodes have been made.
        // Trying it on each step and on the whole owner first means that a malformed index is
        // found before the tree is touched.
        for (const std::string& step : steps)
            (void)data::RemovePredicates(step);
        (void)data::RemovePredicates(owner);
    } catch (const QknException&) {
        if (qknLogging::IsWarnEnabled(kDomain))
            qknLogging::LogWarn(std::string(kClassName) + "::SetValue() refused a path with a malformed index\n",
                                kDomain);
        return false;
    }
    // Files an indexed node under its path without any index, so that A/B[1] and A/B[2] share the
    // group A/B. GetValues and DeleteValues use the groups to answer a path given without indexes.
    // The flag on the node avoids filing it again on later writes.
    const auto enter = [this](MetaDataNode* node, const Steps& of) {
        if (!node->inMultiCopyGroup && HasPredicate(of.back())) {
            multiCopyGroups[data::RemovePredicates(node->path)].insert(node);
            node->inMultiCopyGroup = true;
        }
    };
    const auto make = [this](const std::string& path) {
        auto node = std::make_unique<MetaDataNode>();
        node->path = path;
        MetaDataNode* raw = node.get();
        nodes[path] = std::move(node);
        return raw;
    };
    // True until the value has been written. It belongs to the owner's node alone; the ancestors
    // made on the way up stay empty.
    bool first = true;
    // Counts the steps still above the current node. For A/B[2]/C it starts at 2, and the nodes
    // A/B[2]/C, A/B[2], A/B and A are made in that order before A is hung under the root.
    int n = static_cast<int>(steps.size()) - 1;
    while (n >= 1) {
        const Steps ownerSteps = steps;
        const Steps parentSteps = ParentSteps(steps);
        const std::string parent = JoinPath(parentSteps);
        // Taking off an index leaves the number of steps unchanged, so this cancels the decrement
        // at the end of the pass. Without it the walk from A/B[2]/C would stop at A/B and hang
        // that under the root in place of A.
        if (parentSteps.size() == steps.size())
            ++n;
        steps = parentSteps;
        auto found = nodes.find(owner);
        MetaDataNode* node = found != nodes.end() ? found->second.get() : nullptr;
        if (node == nullptr) {
            node = make(owner);
            if (first) {
                node->SetValue(metadataPath, handlerId, text);
                first = false;
            }
        } else if (first) {
            // An owner that already has a node is linked already, so writing the value completes
            // the work.
            enter(node, ownerSteps);
            node->SetValue(metadataPath, handlerId, text);
            return true;
        }
        enter(node, ownerSteps);
        // An existing parent is linked to its own ancestors, so the walk can stop here. The values
        // and children it has are kept.
        if (auto up = nodes.find(parent); up != nodes.end()) {
            up->second->AddChild(node);
            return true;
        }
        // The new parent becomes the current node of the next pass, which finds it in the map,
        // files it in its group if it is indexed, and links it upwards.
        make(parent)->AddChild(node);
        owner = parent;
        --n;
    }
    // A one-step owner hangs under the root.
    auto found = nodes.find(owner);
    // Reached with a single step left, either after the walk or directly for an owner of one step.
    // In the second case the value has not been written yet, which is why first is tested again.
    MetaDataNode* node = found != nodes.end() ? found->second.get() : make(owner);
    if (first)
        node->SetValue(metadataPath, handlerId, text);
    auto root = nodes.find("/");
    MetaDataNode* rootNode = root != nodes.end() ? root->second.get() : make("/");
    rootNode->AddChild(node);
    return true;
}

bool MetaDataKeyValuePersistentObject::CollectValues(const std::string& path, const std::string& handlerId,
                                                     std::vector<data::InstanceValue>& result, bool up, bool down,
                                                     data::MetaDataRequestOptions& options) const
{
    // The visited keys join path and handler, so an ancestor shared by several copies is added
    // once per request, while another handler can still read the same node. As the keys live in
    // the options, a second call with the same options leaves out what the first one gave.
    const std::string key = path + ":" + handlerId;
    if (options.visited.count(key) != 0)
        return true;
    const auto found = nodes.find(path);
    const MetaDataNode* node = found != nodes.end() ? found->second.get() : nullptr;
    if (node != nullptr) {
        if (const auto list = node->values.find(handlerId); list != node->values.end()) {
            // Works on a copy, so the flags set by ApplyLastAttributes go into the answer and not
            // into the store.
            std::vector<data::InstanceValue> copy = list->second;
            if (handlerId == LAST_VALUE_HANDLER && options.applyLastAttributes)
                ApplyLastAttributes(copy);
            result.insert(result.end(), copy.begin(), copy.end());
            // Marked just when values were added; a node without values for this handler can be
            // passed again at no cost to the result.
            options.visited.insert(key);
        }
        // Children are searched downwards only, and below the parent is searched upwards only.
        // Passing both directions on would spread the search from one node over its siblings and
        // the rest of the tree. The order of the result is the node itself, then its descendants,
        // then its ancestors from near to far.
        if (down)
            for (const MetaDataNode* child : node->children)
                CollectValues(child->path, handlerId, result, false, true, options);
    }
    if (up) {
        // For A/B[2] this visits A/B and then A, so a value stored without an index applies to the
        // copies as well. The walk ends at the first step and does not reach the node "/".
        const Steps steps = StepsOf(path);
        if (!steps.empty()) {
            const std::string parent = JoinPath(ParentSteps(steps));
            if (!parent.empty())
                CollectValues(parent, handlerId, result, true, false, options);
        }
    }
    return node != nullptr;
}

std::vector<data::InstanceValue> MetaDataKeyValuePersistentObject::GetValues(
    const std::string& path, const std::string& rootName, const std::string& handlerId,
    data::MetaDataRequestOptions& options) const
{
    std::vector<data::InstanceValue> result;
    // A metadata path is reduced to its owner for the search, and the last filter narrows the
    // answer to the path asked for. A data path gets all that the search finds.
    const bool metadata = data::Instance(path).IsAnyMetaData();
    const std::string owner = metadata ? MetaDataOwnerPath(path, rootName) : path;
    CollectValues(owner, handlerId, result, true, true, options);
    const Steps steps = StepsOf(owner);
    const Steps plain = StepsOf(data::RemovePredicates(owner));
    // A path that has no node and no index at its end may stand for several copies. With A/B[1]/C
    // and A/B[2]/C stored, a request for A/B/C finds no node, but the group A/B leads to both.
    if (nodes.count(owner) == 0 && !steps.empty() && !HasPredicate(steps.back())) {
        // Goes from the longest prefix to the shortest, always comparing without indexes, since
        // that is how the groups are keyed.
        for (size_t k = plain.size(); k >= 1; --k) {
            const auto group = multiCopyGroups.find(JoinFirst(plain, k));
            if (group == multiCopyGroups.end())
                continue;
            const std::string lead = JoinFirst(steps, k);
            // When the request names an index in the leading steps, just the members beginning
            // with that lead are used: A[1]/B takes A[1]/B[3] but not A[2]/B[3].
            const bool indexed = lead.find_first_of("[]") != std::string::npos;
            // The members are held in a set of pointers, so copies come in the order of their
            // addresses and not of their indexes.
            for (const MetaDataNode* node : group->second) {
                if (indexed && node->path.rfind(lead, 0) != 0)
                    continue;
                // The steps behind the prefix are put after the member's own path: request A/B/C,
                // prefix A/B and member A/B[2] give A/B[2]/C. The result need not be a node; the
                // search upwards still finds values on its ancestors.
                std::string rebased = node->path;
                for (size_t i = k; i < steps.size(); ++i)
                    rebased += "/" + steps[i];
                CollectValues(rebased, handlerId, result, true, true, options);
            }
        }
    }
    // Reports the members of each group along the path, whether or not they gave a value and
    // without regard to an index in the request.
    if (options.expandedPaths != nullptr)
        for (size_t k = plain.size(); k >= 1; --k)
            if (const auto group = multiCopyGroups.find(JoinFirst(plain, k)); group != multiCopyGroups.end())
                for (const MetaDataNode* node : group->second)
                    options.expandedPaths->push_back(node->path);
    // Keeps a value when its path is a text prefix of the requested one. Ancestors' values fall
    // out here, because their metadata root stands at an earlier step, and so do entries lying
    // deeper than the request.
    if (metadata)
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&path](const data::InstanceValue& v) { return path.rfind(v.GetXPath(), 0) != 0; }),
                     result.end());
    return result;
}

// Takes the node out of its parent's children and goes on upwards through parents that are left
// with neither values nor children. The nodes are only noted in removed; they stay allocated until
// DeleteValues erases them, so pointers held by callers remain usable meanwhile.
void MetaDataKeyValuePersistentObject::Unlink(MetaDataNode* node, std::set<MetaDataNode*>& removed)
{
    removed.insert(node);
    if (node->path == "/")
        return;
    // The parent of a single plain step is an empty path, while the root is kept in the map under
    // "/".
    std::string parent = JoinPath(ParentSteps(StepsOf(node->path)));
    if (parent.empty())
        parent = "/";
    const auto found = nodes.find(parent);
    if (found == nodes.end())
        return;
    MetaDataNode* up = found->second.get();
    up->children.erase(std::remove(up->children.begin(), up->children.end(), node), up->children.end());
    if (up->values.empty() && up->children.empty() && removed.count(up) == 0)
        Unlink(up, removed);
}

// Removes the handler's values from the node and from everything below it, then drops the nodes
// this leaves empty. The answer says whether the path has a node, not whether a value was removed,
// so a node without such values still returns true and DeleteValues does not turn to the copies.
bool MetaDataKeyValuePersistentObject::DeleteAt(const std::string& path, const std::string& handlerId,
                                                std::set<MetaDataNode*>& removed)
{
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return false;
    MetaDataNode* node = found->second.get();
    node->RemoveValues(handlerId);
    // A copy is needed, because unlinking a child edits node->children during the loop.
    const std::vector<MetaDataNode*> children = node->children;
    for (const MetaDataNode* child : children)
        DeleteAt(child->path, handlerId, removed);
    // Unlinking the last child may already have removed this node on its way up, hence the check
    // against removed.
    if (node->values.empty() && node->children.empty() && removed.count(node) == 0)
        Unlink(node, removed);
    // The groups hold plain pointers, so a removed node must leave its group before the map frees
    // it. An emptied group is erased so that it no longer matches a prefix.
    for (MetaDataNode* gone : removed) {
        const auto group = multiCopyGroups.find(data::RemovePredicates(gone->path));
        if (group == multiCopyGroups.end())
            continue;
        group->second.erase(gone);
        if (group->second.empty())
            multiCopyGroups.erase(group);
    }
    return true;
}

void MetaDataKeyValuePersistentObject::DeleteValues(const std::string& path, const std::string& handlerId)
{
    std::set<MetaDataNode*> removed;
    // Without a node at the path, the same prefix search as in GetValues finds the copies meant:
    // deleting A/B/C also reaches A/B[1]/C and A/B[2]/C.
    if (!DeleteAt(path, handlerId, removed)) {
        const Steps steps = StepsOf(path);
        const BracketIndexes indexes = ExtractBracketIndexes(steps);
        const Steps plain = StepsOf(data::RemovePredicates(path));
        for (size_t k = plain.size(); k >= 1; --k) {
            const auto group = multiCopyGroups.find(JoinFirst(plain, k));
            if (group == multiCopyGroups.end())
                continue;
            // DeleteAt can shrink or erase this very group, so the loop runs over a copy. Members
            // removed meanwhile are still allocated and are skipped.
            const std::set<MetaDataNode*> members = group->second;
            for (const MetaDataNode* node : members) {
                if (removed.count(const_cast<MetaDataNode*>(node)) != 0)
                    continue;
                std::string rebased = node->path;
                for (size_t i = k; i < steps.size(); ++i)
                    rebased += "/" + steps[i];
                if (!indexes.empty()) {
                    const BracketIndexes own = ExtractBracketIndexes(StepsOf(rebased));
                    // Indexes are compared in order of appearance, and the rebased path may have
                    // more of them. A request with index 1 accepts a path with 1 and 2, but not
                    // one with 2 and 1.
                    bool match = indexes.size() <= own.size();
                    for (size_t j = 0; match && j < indexes.size(); ++j)
                        match = indexes[j].second == own[j].second;
                    if (!match)
                        continue;
                }
                DeleteAt(rebased, handlerId, removed);
            }
        }
    }
    // Nodes are freed last of all, since the loops above still read their paths through plain
    // pointers.
    for (MetaDataNode* gone : removed)
        nodes.erase(gone->path);
}

std::vector<data::Instance> MetaDataKeyValuePersistentObject::GetPaths() const
{
    std::vector<data::Instance> out;
    // Includes the nodes made just to link others, so a path in the answer need not hold a value;
    // the root "/" is among them.
    for (const auto& [path, node] : nodes)
        out.emplace_back(path);
    return out;
}

std::vector<data::InstanceValue> MetaDataKeyValuePersistentObject::GetAllValues() const
{
    std::vector<data::InstanceValue> out;
    for (const auto& [path, node] : nodes)
        for (const auto& [id, list] : node->values)
            out.insert(out.end(), list.begin(), list.end());
    return out;
}

// Loading goes through SetValue like any other write, so the links and groups are rebuilt and need
// not be stored. Its answer is dropped: an entry it refuses is left out and the load goes on.
void MetaDataKeyValuePersistentObject::AddStoredValue(const std::string& path, const std::string& text)
{
    const data::Instance instance(path);
    const std::string root = instance.IsFieldAttributes() ? FIELD_ATTRIBUTES_ROOT
                             : instance.IsMefInputValue() ? MEF_INPUT_VALUE_ROOT
                                                          : QKN_METADATA_ROOT;
    data::InstanceValue value(path);
    value.SetValue(text);
    SetValue(value, root, MetaDataHandlerIdOf(path));
}

// ------------------------------------------------------------- persistence

zpError MetaDataKeyValuePersistentObject::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    const std::vector<data::InstanceValue> all = GetAllValues();
    // Holds the texts while entries points into them. The pointers are taken in a second loop,
    // once the vector has stopped growing, because a reallocation would leave them dangling.
    std::vector<std::string> texts;
    texts.reserve(all.size() * 2);
    for (const data::InstanceValue& value : all) {
        texts.push_back(value.GetXPath());
        texts.push_back(value.GetValue());
    }
    std::vector<std::pair<const std::string*, const std::string*>> entries;
    for (size_t i = 0; i < texts.size(); i += 2)
        entries.emplace_back(&texts[i], &texts[i + 1]);
    return StorePairText(out, kVersion, entries);
}

void MetaDataKeyValuePersistentObject::LogDump(const char* heading) const
{
    if (!qknLogging::IsDebugEnabled(kRelevancyDomain))
        return;
    std::string text = std::string(heading) + "\n";
    // Lists paths alone, never the values.
    for (const data::InstanceValue& value : GetAllValues())
        text += value.GetXPath() + "\n";
    qknLogging::LogDebug(text, kRelevancyDomain);
}

zpError MetaDataKeyValuePersistentObject::Load(zosStream& in, uint16_t& keep)
{
    // The base class may change keep while loading; with anything but 1 the pairs are not read and
    // no fixup runs.
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsOK() && keep == 1)
        error = LoadPairText(
            kClassName, in, keep, kVersion, [this](const std::string& p, const std::string& v) { AddStoredValue(p, v); },
            true);
    LogDump("Metadata before fixup: ");
    if (error.IsOK() && keep == 1)
        RunMetaDataFixup();
    LogDump("Metadata after fixup: ");
    return error;
}

// ------------------------------------------------------------------- fixup

void MetaDataKeyValuePersistentObject::RunMetaDataFixup()
{
    // Without an entity there is nothing to judge the metadata against.
    if (GetEntity() == nullptr)
        return;
    Debug(kDomain, std::string("Info: Starting metadata fixup at ") + __FILE__ + " at line: " +
                       std::to_string(__LINE__) + ". ");
    // Metadata of unknown elements goes first, so the relevancy pass has no mapping lookups to
    // make for it.
    CleanUpUnknownMetaData();
    RunDataRelevancyFixup();
}

void MetaDataKeyValuePersistentObject::CleanUpUnknownMetaData()
{
    // Copies collapse to one path without indexes. The set also sorts them, which puts a path
    // before its own extensions, as CleanUpPaths needs in order to delete the ancestor first.
    std::set<std::string> unique;
    for (const auto& [path, node] : nodes)
        if (path != "/")
            unique.insert(data::RemovePredicates(path));
    std::vector<std::string> left(unique.begin(), unique.end());
    zccEntity* entity = GetEntity();
    for (uint16_t i = 0; entity != nullptr && i < entity->GetFormSetCount(); ++i) {
        const std::string name = QknNameOf(TemplateOf(entity->GetFormSetAt(i)));
        Guarded("Error: Failed to get MefElementManager for " + name + ".", __LINE__, [&] {
            Debug(kDomain, "Info: Fetching MefElementManager for " + name + ".");
            // A form set without a manager, or with a root too short to tell its paths apart,
            // claims nothing here. Its paths stay in left for the next form sets and, if none
            // claims them, for the deletion at the end.
            const MefElementMgr* manager = GetElementTypes(name);
            if (manager == nullptr)
                return;
            const std::string& root = manager->GetRootPath();
            if (root.size() < 2)
                return;
            std::vector<std::string> taken;
            std::vector<std::string> rest;
            // Each path goes to the first form set whose root begins it, and later form sets do
            // not see it again. Of those taken, the paths the manager knows are dropped from the
            // list and so keep their metadata.
            for (const std::string& path : left)
                (path.compare(0, root.size(), root) == 0 ? taken : rest).push_back(path);
            left = std::move(rest);
            taken.erase(std::remove_if(taken.begin(), taken.end(),
                                       [manager](const std::string& p) { return manager->GetElement(p) != nullptr; }),
                        taken.end());
            CleanUpPaths(taken);
        });
    }
    // What remains lies under no form set's root and is deleted whole.
    if (!left.empty())
        CleanUpPaths(left);
}

void MetaDataKeyValuePersistentObject::CleanUpPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> done;
    for (const std::string& path : paths) {
        // A plain text prefix: after IRSW2, IRSW2Extra counts as done too.
        if (std::any_of(done.begin(), done.end(),
                        [&path](const std::string& d) { return path.compare(0, d.size(), d) == 0; }))
            continue;
        Guarded("Error: Unable to clean up metadata for " + path + ".", __LINE__, [&] {
            // The path has no index, and its node is the parent of the indexed ones, so one call
            // clears all the copies. It counts as done only after success; when it fails, the
            // longer paths are still tried on their own.
            DeleteValues(path, ALL_METADATA);
            done.push_back(path);
        });
    }
}

void MetaDataKeyValuePersistentObject::RunDataRelevancyFixup()
{
    zccEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
    // Must come before saving: SaveLastValues keeps a value that is already there, so an obsolete
    // one left in place would block the new one.
    DeleteObsoleteRelevancyMetaData(entity);
    // Works from a copy of the queue. The form-set id is the text before the first separator, so
    // an address beginning "FDI:" gives "FDI".
    const std::vector<std::string> queued(entity->GetDataRelevancyFixupsBegin(), entity->GetDataRelevancyFixupsEnd());
    for (const std::string& address : queued)
        Guarded("ERROR: Failed to save LastValue during data relevancy fixup for: " + address, __LINE__,
                [&] { SaveLastValues(entity, address, address.substr(0, address.find_first_of("$:.!"))); });
    // Clears failed addresses as well, so they are not tried again by a later fixup.
    entity->ClearDataRelevancyFixups();
}

void MetaDataKeyValuePersistentObject::DeleteObsoleteRelevancyMetaData(zccEntity* entity)
{
    // One options object can serve both handlers because the visited keys contain the handler id.
    data::MetaDataRequestOptions options;
    std::vector<data::InstanceValue> all;
    for (const std::string& id : {LAST_VALUE_HANDLER, IS_RELEVANT_HANDLER})
        Guarded("ERROR: Failed to get relevancy metadata during data relevanct fixup.", __LINE__, [&] {
            // Starting at the root, the search downwards gathers the handler's values from the
            // whole tree. They are copies, so deleting during the later loop is harmless to it.
            const std::vector<data::InstanceValue> found = GetValues("/", QKN_METADATA_ROOT, id, options);
            all.insert(all.end(), found.begin(), found.end());
        });
    std::set<std::string> doomed;
    std::set<std::string> kept;
    for (const data::InstanceValue& value : all) {
        const std::string owner = MetaDataOwnerPath(value.GetXPath(), QKN_METADATA_ROOT);
        Guarded("ERROR: Failed to delete metadata for mef xpath: " + owner +
                    " during data relevancy fixup: " + value.GetXPath(),
                __LINE__, [&] {
                    // The verdict is shared by all copies of an element: once A/B[1]/C is found
                    // obsolete, the metadata of A/B[2]/C goes without a further lookup.
                    const std::string key = data::RemovePredicates(owner);
                    bool obsolete = false;
                    if (doomed.count(key) != 0) {
                        obsolete = true;
                    } else if (kept.count(key) == 0) {
                        const std::vector<data::InstanceValue> vkr = GetVkrInstancesForMefXPath(owner, entity);
                        // Without a mapped field there is no verdict. The metadata stays, and the
                        // next copy with the same key is looked up afresh.
                        if (vkr.empty()) {
                            Debug(kDomain, "ERROR: Failed to get valid vkr instances for mef xpath: " + owner +
                                               " during data relevancy fixup: " + value.GetXPath() + " in " +
                                               __FILE__ + " at line: " + std::to_string(__LINE__) + ". ");
                        } else {
                            obsolete = IsRelevancyMetaDataObsolete(entity, vkr, owner);
                            (obsolete ? doomed : kept).insert(key);
                        }
                    }
                    if (obsolete) {
                        // Both handlers are cleared together, whichever of them brought the owner
                        // up.
                        DeleteValues(owner, LAST_VALUE_HANDLER);
                        DeleteValues(owner, IS_RELEVANT_HANDLER);
                    }
                });
    }
}

bool MetaDataKeyValuePersistentObject::IsRelevancyMetaDataObsolete(zccEntity* entity,
                                                                   const std::vector<data::InstanceValue>& vkrInstances,
                                                                   const std::string&)
{
    // One field that was found and is not under relevancy control is enough. A lookup error or an
    // exception counts as not obsolete, so metadata is kept in case of doubt.
    for (const data::InstanceValue& instance : vkrInstances) {
        data::InstanceValue working(instance.GetXPath());
        bool obsolete = false;
        Guarded("Exception encountered while processing relevancy fixup for: " + working.GetXPath(), __LINE__, [&] {
            const bool listed = GetValueFor(entity, working);
            if (working.HasError())
                Debug(kDomain, "ERROR: During relevancy fixup:" + working.GetErrorMessage() + " in " + __FILE__ +
                                   " at line: " + std::to_string(__LINE__) + ". ");
            obsolete = !listed && !working.HasError();
        });
        if (obsolete)
            return true;
    }
    return false;
}

// Tells whether the addressed field is relevancy controlled; no value is read. False also comes
// with an error set in working, so the caller must check HasError before taking it as an answer.
bool MetaDataKeyValuePersistentObject::GetValueFor(zccEntity* entity, data::InstanceValue& working) const
{
    // The form is found through the address as given (a copy of a repeating form needs its index);
    // the field id is read without predicates.
    const Steps parts = SplitAtAnyOf(working.GetXPath(), "$:.!");
    const Steps fields = SplitAtAnyOf(data::RemovePredicates(working.GetXPath()), ".");
    if (fields.size() < 2)
        working.SetError("Incomplete address in GetValueFor(), need a formset, form, and field: " +
                         working.GetXPath() + "\n");
    if (working.HasError() || parts.empty())
        return false;
    EntityVkrContext context(entity);
    // Each lookup runs only while working has no error, so the first failure is the one reported
    // and no later lookup gets the missing form set or form.
    zccFormSet* formSet = context.FindFormSet(parts[0], working);
    zccForm* form = working.HasError() ? nullptr : context.FindForm(formSet, parts, working);
    const uint16_t index = working.HasError() ? 0 : FindFieldIndex(form, fields[1], working);
    if (working.HasError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return false;
    return form->GetFormTemplate()->IsRelevancyControlledField(index);
}

void MetaDataKeyValuePersistentObject::SaveLastValues(zccEntity* entity, const std::string& address,
                                                      const std::string& formSetId)
{
    MappingMgr* manager = MappingFor(entity, formSetId);
    if (manager == nullptr)
        return;
    EntityVkrContext context(entity);
    InstanceValueListMefContext mef{std::vector<data::InstanceValue>{}};
    const std::vector<data::InstanceValue> found =
        manager->GetMefInstanceValuesForInstanceFormFieldAddress(address, &context, &mef).values;
    if (found.empty()) {
        Debug(kDomain, "ERROR: Failed to get valid mef instances during data relevancy fixup for vkr address: " +
                           address + " in " + __FILE__ + " at line: " + std::to_string(__LINE__) + ". ");
        return;
    }
    for (const data::InstanceValue& instance : found) {
        const std::string path = MakeLastValuePath(instance, "Value");
        Guarded("ERROR: Failed to set last value during data relevancy fixup for mef: " + instance.GetXPath() +
                    " with LastValue metadata: " + path,
                __LINE__, [&] {
                    data::MetaDataRequestOptions options;
                    // A fresh options object per instance keeps the visited marks of one check
                    // from hiding values in the next.
                    if (!GetValues(path, QKN_METADATA_ROOT, LAST_VALUE_HANDLER, options).empty())
                        return; // the first saved value stays
                    data::InstanceValue last(path);
                    // The instance's own value comes first, then the stored MeF input value if the
                    // instance asks for it. With neither, nothing is saved.
                    if (instance.HasValue())
                        last.SetValue(instance.GetValue());
                    else if (instance.GetUseMefInputValue())
                        last.SetValue(GetMefInputValue(instance));
                    else
                        return;
                    // Built before the first SetValue, so an exception here leaves neither of the
                    // two entries stored.
                    const data::InstanceValue attributes = MakeLastAttributesValue(&context, instance, address);
                    SetValue(last, QKN_METADATA_ROOT, LAST_VALUE_HANDLER);
                    SetValue(attributes, QKN_METADATA_ROOT, LAST_VALUE_HANDLER);
                });
    }
}

std::string MetaDataKeyValuePersistentObject::GetMefInputValue(const data::InstanceValue& instance) const
{
    data::MetaDataRequestOptions options;
    const std::vector<data::InstanceValue> found =
        GetValues(instance.GetXPath(), MEF_INPUT_VALUE_ROOT, MEF_INPUT_VALUE_HANDLER, options);
    // The first entry is the nearest: the instance's own if it has one, otherwise one found below,
    // above or among the copies.
    return found.empty() ? std::string() : found.front().GetValue();
}

// --------------------------------------------------------------- helpers

uint16_t FindFieldIndex(zccForm* form, const std::string& fieldId, data::InstanceValue& working)
{
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr) {
        working.SetError("Field not found: " + fieldId + " on form: ");
        return 0;
    }
    // Index 0 stands for not found. A failed lock ends the same way, with the error set, and the
    // lock is released only when it was obtained.
    uint16_t index = 0;
    if (formTemplate->LockFields().IsOK()) {
        index = formTemplate->FindField(zctFormID(fieldId.c_str()));
        formTemplate->UnlockFields();
    }
    if (index == 0) {
        char id[9];
        formTemplate->GetFormID().GetText(id);
        working.SetError("Field not found: " + fieldId + " on form: " + id);
    }
    return index;
}

std::vector<data::InstanceValue> GetVkrInstancesForMefXPath(const std::string& mefXPath, zccEntity* entity)
{
    // Only the engine's own form set judges: metadata no FDI mapping reaches is kept.
    std::vector<data::InstanceValue> out;
    Guarded("ERROR: Failed to get vkr instances for mef xpath: " + mefXPath, __LINE__, [&] {
        MappingMgr* manager = MappingFor(entity, "FDI");
        // An empty answer covers a missing manager, an unmapped path and a failed lookup alike;
        // the caller then leaves the metadata in place.
        if (manager == nullptr || !manager->HasMappingForXPath(mefXPath))
            return;
        EntityVkrContext context(entity);
        InstanceValueListMefContext mef{std::vector<data::InstanceValue>{}};
        out = manager->GetVkrInstanceValuesForXPath(mefXPath, &context, &mef, false).values;
    });
    return out;
}

std::string MakeLastValuePath(const data::Instance& instance, const std::string& name)
{
    Steps steps = StepsOf(instance.GetXPathInContainer(QKN_METADATA_ROOT, LAST_VALUE_HANDLER));
    steps.push_back(name);
    return JoinPath(steps);
}

data::InstanceValue MakeLastAttributesValue(IVkrContext* context, const data::Instance& mefInstance,
                                            const std::string& vkrAddress)
{
    data::InstanceValue out(MakeLastValuePath(mefInstance, "Attributes"));
    // The flags come from the field's address, while the path comes from the MeF instance. This
    // puts the entry beside the Value entry of the same instance, where ApplyLastAttributes pairs
    // the two when reading.
    out.SetValue(FormatLastAttributes(context->GetFieldStateFlags(vkrAddress), context->GetValueFlags(vkrAddress)));
    return out;
}

} // namespace qkn
