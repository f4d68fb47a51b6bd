// The whole of VKRQKNDataSource: a calculation's reads and writes over the form data.

#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"

#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/ControlBits.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/XMLWriterException.h"
#include "Src/QKN/MetaData/src/MetaData.h"

namespace qkn {

namespace {

// A text shorter than the prefix compares unequal, so it answers false without a separate length
// check. An empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The engine's working and error nodes have ids under these two prefixes. The setters and
// ConvertMap drop such ids, so their values are not written to the form.
bool IsInternal(const std::string& nodeId)
{
    return StartsWith(nodeId, TEMPORARY_PATH_PREFIX) || StartsWith(nodeId, ERROR_PATH_PREFIX);
}

// The slashes on both sides make this a whole-step test: a step that merely contains the word does
// not count, and neither does a path that ends in the marker.
bool IsMetaData(const std::string& path)
{
    return path.find("/QKNMetaData/") != std::string::npos;
}

// A plain substring test, unlike IsMetaData, so the word counts wherever it stands in the path.
bool IsFieldAttributes(const std::string& path)
{
    return path.find("FieldAttributes") != std::string::npos;
}

// A step after the metadata marker.
bool HasStepAfterMarker(const std::string& path, const char* step)
{
    // The search starts at the marker, so a field before it with the same word in its name is not
    // mistaken for metadata. For "/F/LastValue/QKNMetaData/X/IsRelevant" and the step "LastValue"
    // the answer is false.
    const size_t marker = path.find("/QKNMetaData/");
    return marker != std::string::npos && path.find(step, marker) != std::string::npos;
}

bool IsLastValue(const std::string& path)
{
    return HasStepAfterMarker(path, "LastValue");
}

bool IsAttributes(const std::string& path)
{
    return HasStepAfterMarker(path, "Attributes");
}

// Only a path that ends in the step counts, where IsLastValue and IsAttributes accept their word
// anywhere after the marker.
bool IsRelevance(const std::string& path)
{
    const std::string end = "/IsRelevant";
    return IsMetaData(path) && path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The length test must come first: with a longer ending the unsigned subtraction would wrap
    // round and compare would throw out_of_range.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string kRelevancyDomain = "QKN.IDataModel.DataRelevancy";

bool IsLogicalKeyPath(const std::string& path) { return EndsWith(path, "/LogicalKey"); }

bool IsHaveAny(const std::string& path)
{
    return IsFieldAttributes(path) && (EndsWith(path, "/HaveAny") || EndsWith(path, "/HaveAnyMore"));
}

// The metadata handler a metadata path reads through, and its base path.
std::pair<std::string, std::string> HandlerAndBase(const std::string& path)
{
    // The first match wins, so a path that fits several tests reads through the earliest handler.
    // A field attributes path without the metadata marker reaches the fourth test, and it alone
    // changes the marker at which the base path is cut. A path that fits none throws, so callers
    // ask only for metadata or field attributes paths.
    const char* handler = nullptr;
    const char* marker = "QKNMetaData";
    if (IsRelevance(path)) {
        handler = "IsRelevant";
    } else if (IsLastValue(path)) {
        handler = "LastValue";
    } else if (IsAttributes(path)) {
        handler = "ValueSource";
    } else if (IsFieldAttributes(path)) {
        handler = "FieldAttributes";
        marker = "FieldAttributes";
    } else {
        throw InvalidStateException("Unknown meta data attribute for mef: " + path + "\n");
    }
    return {handler, MetaDataBasePath(path, marker)};
}

// The key under which the repeating structure of a path is cached.
std::string MultiCopyInfoKey(const std::string& path)
{
    // Every metadata path of one field gives the same key, so a copy list stored by a read of one
    // attribute serves its siblings. "/F/QKNMetaData/X/LastValue" and
    // "/F/QKNMetaData/X/IsRelevant" both give "/F/X". A path of neither kind is its own key.
    if (IsFieldAttributes(path))
        return MetaDataBasePath(path, "FieldAttributes");
    if (IsMetaData(path))
        return MetaDataBasePath(path, "QKNMetaData");
    return path;
}

// The text of the n-th bracketed part (from 0), and how many there are.
bool BracketedPart(const std::string& name, size_t n, std::string& part, size_t& count)
{
    // The scan goes on after the wanted part is found, because count must hold the total for the
    // callers' error texts. For "/F/R[u1]/S[u2]" and n = 1, part is "u2" and count is 2. With n =
    // 2 nothing is found, part keeps its old content and count is still 2. An unclosed bracket
    // ends the scan.
    count = 0;
    bool found = false;
    for (size_t at = name.find('['); at != std::string::npos; at = name.find('[', at + 1)) {
        const size_t close = name.find(']', at);
        if (close == std::string::npos)
            break;
        if (count == n) {
            part = name.substr(at + 1, close - at - 1);
            found = true;
        }
        ++count;
    }
    return found;
}

std::string LastBracketedPart(const std::string& path, bool& found)
{
    // It searches backwards for the last closing bracket and then for the opening one before it,
    // so "/F/R[u1]/S[u2]/X" gives "u2". An empty pair of brackets gives an empty text with found
    // true, so callers must test found and not the text.
    const size_t close = path.rfind(']');
    const size_t open = close == std::string::npos ? std::string::npos : path.rfind('[', close);
    found = open != std::string::npos;
    return found ? path.substr(open + 1, close - open - 1) : std::string();
}

bool HasAttributeStep(const data::InstanceValue& value) { return value.IsAttribute(); }

// Attribute instances and suppressed ones carry no field value of a copy. Left in, they could turn
// up as a second value for the same copy.
void DropAttributesAndSkipped(std::vector<data::InstanceValue>& values)
{
    std::erase_if(values, [](const data::InstanceValue& v) { return HasAttributeStep(v) || v.IsSuppressed(); });
}

// Four flags are carried over. The computed flag is not among them; ToInstance sets that one
// afresh when a value is written.
void SetFlagsFrom(Value& value, const data::InstanceValue& read)
{
    const data::ValueAttributes bits = read.GetValueAttributes();
    value.SetOverridden(bits.IsOverridden());
    value.SetEstimated(bits.IsEstimated());
    value.SetDefaultAssigned(bits.IsDefaultAssigned());
    value.SetDropAssigned(bits.IsDropAssigned());
}

// An instance without a value gives a blank value of the asked type, and post-processing is handed
// only to a value that exists. The flags are copied in both cases, so a blank field can still be
// marked as overridden.
ValuePtr MakeValue(int32_t type, const data::InstanceValue& read, PostProcessing& postProcessing)
{
    ValuePtr value = read.HasValue() ? CreateValue(type, read.GetValue(), postProcessing) : CreateValue(type);
    SetFlagsFrom(*value, read);
    return value;
}

// The instance value a result is written as.
data::InstanceValue ToInstance(const std::string& path, const Value& value, bool forced)
{
    // The overridden flag is not passed on, because ConvertSingle turns overridden values away
    // before it calls this. A blank value yields an instance with flags but no text, which
    // ConvertSingle puts on the remove list.
    data::InstanceValue instance(path);
    data::ValueAttributes bits;
    bits.SetComputed(forced || value.IsCalculated());
    bits.SetEstimated(value.IsEstimated());
    bits.SetDefaultAssigned(value.IsDefaultAssigned());
    bits.SetDropAssigned(value.IsDropAssigned());
    instance.SetValueAttributes(bits);
    if (!value.IsBlank())
        instance.SetValue(value.ToString());
    return instance;
}

} // namespace

// Takes the marker out of a path and keeps the one step after it if another step follows that one.
// With the marker "QKNMetaData", "/F/QKNMetaData/X/LastValue" has four steps with the marker at
// index 1; 1 + 2 is below 4, so the result is "/F/X". "/F/X/QKNMetaData/LastValue" has it at index
// 2; 2 + 2 is not below 4, so the result is "/F/X" as well. A path without the marker comes back
// whole.
std::string MetaDataBasePath(const std::string& path, const std::string& marker)
{
    std::vector<std::string> steps;
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // Empty steps are dropped, so a leading, doubled or trailing slash leaves no trace in the
        // rebuilt path.
        if (end > at)
            steps.push_back(path.substr(at, end - at));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    std::string base;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != marker) {
            base += "/" + steps[i];
            continue;
        }
        if (i + 2 < steps.size())
            base += "/" + steps[i + 1];
        break;
    }
    return base;
}

// The filtered form: reads and writes are held to the given path sets, and new UUIDs come from the
// generator shared with the caller. The model and the types may be null; the methods test for that
// before they use them.
VKRQKNDataSource::VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types, const CalcTracer& tracer,
                                   std::shared_ptr<UUIDGenerator::GenerateUUUID> generator,
                                   const std::set<std::string>& readPaths, const std::set<std::string>& writePaths,
                                   const std::set<std::string>& overridablePaths, const std::set<Uuid>& uuids,
                                   const ExtraDataForFiling& extra)
    : mFilter(true), mReadPaths(readPaths), mWritePaths(writePaths), mOverridablePaths(overridablePaths),
      mUuids(uuids), mModel(model), mTypes(types), mExtra(extra), mCollector(std::move(generator)), mTracer(tracer)
{
}

// The unfiltered form: every path passes the read and write tests, IsInput answers false for every
// node, and the UUID generator is this object's own.
VKRQKNDataSource::VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types, const CalcTracer& tracer)
    : mFilter(false), mModel(model), mTypes(types), mCollector(std::make_shared<UUIDGenerator::GenerateUUUID>()),
      mTracer(tracer)
{
}

// Forgets the typed values and both maps of results waiting to be written. The instances and copy
// lists kept by CacheRelated, the collected errors and the collector's UUIDs stay, so later reads
// can still be answered from those instances.
void VKRQKNDataSource::ClearValues()
{
    mValueCache.clear();
    mValuesToRestore.clear();
    mCalculatedValues.clear();
}

void VKRQKNDataSource::SetValueToRestore(const std::string& nodeId, ValuePtr value)
{
    // emplace keeps the first value given for a node; a second call for the same id changes
    // nothing until ClearValues. SetCalculatedValue works the same way.
    if (!IsInternal(nodeId))
        mValuesToRestore.emplace(nodeId, std::move(value));
}

void VKRQKNDataSource::SetCalculatedValue(const std::string& nodeId, ValuePtr value)
{
    if (!IsInternal(nodeId))
        mCalculatedValues.emplace(nodeId, std::move(value));
}

void VKRQKNDataSource::SetErrors(const std::string& nodeId, const FieldErrorList& errors)
{
    // Errors for nodes outside the write paths are dropped here. The first list given for a node
    // stays, and later lists for it are not merged in.
    if (PassesWritePathTest(nodeId))
        mErrors.emplace(nodeId, errors);
}

// Without a filter there is no set of inputs to belong to, so the answer is false even though
// PassesReadPathTest would accept the path.
bool VKRQKNDataSource::IsInput(const std::string& nodeId)
{
    return mFilter && PassesReadPathTest(nodeId);
}

bool VKRQKNDataSource::PassesReadPathTest(const std::string& path) const
{
    // These metadata kinds may be read whatever the filter says, since the read paths need not
    // name them. Relevance is not among them and has to be listed like a field.
    if (IsLastValue(path) || IsFieldAttributes(path) || IsAttributes(path))
        return true;
    if (!mFilter)
        return true;
    // The read paths hold no copy predicates, so a path that names a copy is stripped before the
    // lookup: "/F/R[u1]/X" is looked up as "/F/R/X".
    return mReadPaths.count(RemoveAllPredicates(path)) != 0;
}

// A field passes when it is itself a write path. Metadata passes when some write path begins with
// its base path, so the attributes of a written field, or of an element above one, can be written
// without being listed.
bool VKRQKNDataSource::PassesWritePathTest(const std::string& path) const
{
    if (!mFilter)
        return true;
    if (IsMetaData(path) || IsFieldAttributes(path)) {
        // For "/F/QKNMetaData/X/IsRelevant" the base is "/F/X", and a write path "/F/X/Y" lets it
        // through. The predicates go first because the write paths have none.
        const std::string base = MetaDataBasePath(RemoveAllPredicates(path), IsMetaData(path) ? "QKNMetaData"
                                                                                              : "FieldAttributes");
        for (const std::string& write : mWritePaths)
            if (StartsWith(write, base))
                return true;
        return false;
    }
    return mWritePaths.count(RemoveAllPredicates(path)) != 0;
}

// Turns a node id into the path form the data model reads: "/F/R[@uuid='u1']/X" becomes
// "/F/R[u1]/X". An id with the covered marker becomes the path of that control bit instead, and
// its uuid predicates are not rewritten here.
std::string VKRQKNDataSource::LookupPath(const std::string& nodeId)
{
    if (HasCoveredMarker(nodeId))
        return ControlBitPath(StripCoveredMarker(nodeId), CONTROL_BIT_COVERED);
    std::string path;
    const std::string opener = "[@uuid='";
    for (size_t at = 0; at < nodeId.size();) {
        const size_t open = nodeId.find(opener, at);
        if (open == std::string::npos) {
            path.append(nodeId, at, std::string::npos);
            break;
        }
        const size_t close = nodeId.find("']", open + opener.size());
        if (close == std::string::npos)
            throw InvalidXPathException("The xpath is incorrectly formatted: " + nodeId);
        path.append(nodeId, at, open - at);
        path += "[" + nodeId.substr(open + opener.size(), close - open - opener.size()) + "]";
        // Steps over the closing quote and bracket, two characters, so that the copying resumes at
        // the text after the predicate.
        at = close + 2;
    }
    return path;
}

ValuePtr VKRQKNDataSource::GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing)
{
    // The cache is keyed by node id alone and shared by all four value getters. The type and the
    // rounding of the first request therefore settle what later requests get until ClearValues.
    const auto cached = mValueCache.find(nodeId);
    if (cached != mValueCache.end())
        return cached->second;
    const std::string path = LookupPath(nodeId);
    ValuePtr value;
    // A path that is only written may be read as well, since its present value can matter to the
    // calculation. A path in neither set, or a source without a model, gives a blank value, which
    // is cached like a read one.
    if ((PassesReadPathTest(path) || PassesWritePathTest(path)) && mModel != nullptr)
        value = MakeValue(valueType, ReadSingleValue(path), postProcessing);
    else
        value = CreateValue(valueType);
    mValueCache.emplace(nodeId, value);
    return value;
}

// Looks first among the instances an earlier metadata read left behind, and only then asks the
// model. mModel must not be null here; GetValue tests it before calling.
data::InstanceValue VKRQKNDataSource::ReadSingleValue(const std::string& path)
{
    const auto instances = mInstanceValues.find(path);
    if (instances != mInstanceValues.end()) {
        // Only a group of exactly one can answer for a single copy field. Any other size is
        // traced, and the read goes on to the model.
        if (instances->second.size() == 1)
            return instances->second.front();
        Trace(3, "Found more than one cached value in VKRQKNDataSource for single copy field", "NodeID", {path});
    }
    if (IsLastValue(path))
        return ReadLastValue(path);
    return mModel->GetValue(path);
}

// The model is asked for the base field's metadata through one handler, and the answer comes back
// as a list. Split picks out the wanted path, and the rest goes to CacheRelated so that sibling
// attributes need no second read. No match gives an instance with just the path, and more than one
// throws.
data::InstanceValue VKRQKNDataSource::ReadLastValue(const std::string& path)
{
    const auto [handler, base] = HandlerAndBase(path);
    std::vector<data::InstanceValue> metadata;
    (void)mModel->GetValue(base, data::HandlerIds{handler}, metadata);
    std::vector<data::InstanceValue> matching, related;
    Split(metadata, path, false, matching, related);
    // No copy list goes with a single copy read. ReadCached therefore refuses these instances for
    // a multi-copy, while ReadSingleValue can use them.
    CacheRelated(related, base, nullptr);
    if (matching.empty())
        return data::InstanceValue(path);
    if (matching.size() > 1)
        throw InvalidStateException("Expected exactly one instance value for id: " + path +
                                    ", but received: " + std::to_string(matching.size()));
    return matching.front();
}

// Sorts one read into the values that answer the request and the metadata worth caching for later
// requests. Logical key values always count as matching, because BuildMultiCopy needs them to name
// the copies. Whatever fits neither list is dropped.
void VKRQKNDataSource::Split(const std::vector<data::InstanceValue>& values, const std::string& path, bool multiCopy,
                             std::vector<data::InstanceValue>& matching, std::vector<data::InstanceValue>& related) const
{
    const std::string key = MultiCopyInfoKey(path);
    for (const data::InstanceValue& value : values) {
        const std::string stripped = RemoveAllPredicates(value.GetXPath());
        if (stripped == path || IsLogicalKeyPath(stripped)) {
            matching.push_back(value);
            continue;
        }
        // A predicate in the path marks a value as belonging to a copy. The test keeps copy values
        // out of the cache after a single read, and values without a copy out of it after a
        // multi-copy read.
        const bool predicates = value.GetXPath() != stripped;
        if (value.IsAnyMetaData() && predicates == multiCopy &&
            (MultiCopyInfoKey(stripped) == key || IsLogicalKeyPath(stripped)))
            related.push_back(value);
    }
}

void VKRQKNDataSource::CacheRelated(const std::vector<data::InstanceValue>& related, const std::string& key,
                                    std::shared_ptr<data::AutoMultiCopyInstanceNodeList> list)
{
    std::map<std::string, std::vector<data::InstanceValue>> groups;
    // Grouping goes by the path without predicates, so the values of all copies of one attribute
    // lie under one key, the key by which ReadCached looks them up.
    for (const data::InstanceValue& value : related)
        groups[RemoveAllPredicates(value.GetXPath())].push_back(value);
    for (auto& [path, group] : groups)
        mInstanceValues[path] = std::move(group);
    if (list)
        mMultiCopyInstances[key] = std::move(list);
}

// Answers from the cache only when both the instances and the copy list of the same field are
// there. BuildMultiCopy walks the copy list, so values without it could not be placed. On false,
// values and list are left as they were.
bool VKRQKNDataSource::ReadCached(const std::string& path, const std::vector<std::string>& extraPaths,
                                  std::vector<data::InstanceValue>& values,
                                  std::shared_ptr<data::AutoMultiCopyInstanceNodeList>& list)
{
    const auto found = mInstanceValues.find(path);
    if (found == mInstanceValues.end())
        return false;
    const auto instances = mMultiCopyInstances.find(MultiCopyInfoKey(path));
    if (instances == mMultiCopyInstances.end()) {
        Trace(3, "Found cached values in VKRQKNDataSource without multicopy instance information", "NodeID", {path});
        return false;
    }
    list = instances->second;
    values = found->second;
    // The extra paths are the logical key paths of the ancestors. One that is not cached is passed
    // over without failing the whole lookup.
    for (const std::string& extra : extraPaths) {
        const auto more = mInstanceValues.find(extra);
        if (more != mInstanceValues.end())
            values.insert(values.end(), more->second.begin(), more->second.end());
    }
    return true;
}

// Reads the values of a field in every copy together with the tree of copies, then lets
// BuildMultiCopy nest them, one level for each ancestor. The values come from the cache, from the
// run's own copies through ReadCopies, or from a read of the whole form, in that order.
ValuePtr VKRQKNDataSource::GetMultiCopyValue(const std::string& nodeId, int32_t valueType,
                                             PostProcessing& postProcessing, const std::vector<std::string>& ancestors)
{
    const auto cached = mValueCache.find(nodeId);
    if (cached != mValueCache.end())
        return cached->second;
    const std::string path = LookupPath(nodeId);
    std::vector<std::string> logicalKeyPaths;
    for (const std::string& ancestor : ancestors)
        if (mTypes != nullptr && mTypes->HasLogicalKey("/" + ancestor))
            logicalKeyPaths.push_back(ControlBitPath("/" + ancestor, CONTROL_BIT_LOGICAL_KEY));
    std::vector<data::InstanceValue> values;
    std::shared_ptr<data::AutoMultiCopyInstanceNodeList> list;
    if (!ReadCached(path, logicalKeyPaths, values, list)) {
        list = std::make_shared<data::AutoMultiCopyInstanceNodeList>();
        values.clear();
        const bool wanted = (PassesReadPathTest(path) || PassesWritePathTest(path)) && mModel != nullptr;
        data::HandlerIds handlers;
        // Asking for this handler makes the model send the copies' logical keys along with the
        // field, so that one read serves both.
        if (!logicalKeyPaths.empty())
            handlers.insert("MultiCopyInfo");
        if (IsMetaData(path) || IsFieldAttributes(path)) {
            const auto [handler, base] = HandlerAndBase(path);
            handlers.insert(handler);
            std::vector<data::InstanceValue> read;
            // ReadCopies answers false when the read cannot be narrowed to the run's copies or
            // finds none of them. The whole element is then read, and the copy list is filled by
            // that call instead.
            if (wanted && !ReadCopies({base}, ancestors, handlers, *list, read))
                read = mModel->GetValues(base, handlers, list.get());
            std::vector<data::InstanceValue> related;
            Split(read, path, true, values, related);
            // The copy list is shared with the cache, not copied. A later request for another
            // attribute with the same base path then walks the same tree of copies.
            CacheRelated(related, base, list);
        } else if (wanted && !ReadCopies({path}, ancestors, handlers, *list, values)) {
            values = mModel->GetValues(path, handlers, list.get());
        }
        DropAttributesAndSkipped(values);
    }
    // BuildMultiCopy borrows plain pointers to the nodes; list keeps owning them and must outlive
    // the call.
    std::vector<const data::MultiCopyInstanceNode*> top;
    for (const auto& node : *list)
        top.push_back(node.get());
    const std::shared_ptr<PostProcessing> copies = postProcessing.GetCopyPostProcessing();
    ValuePtr value = BuildMultiCopy(values, top, nodeId, std::string(), valueType, *copies, ancestors, 0);
    mValueCache.emplace(nodeId, value);
    return value;
}

// Tries each prefix from the outside in. "/F/R/X" is tested as "/F", then "/F/R", then whole, and
// the first one that repeats is returned. The search starts at position 1 so that the leading
// slash does not give an empty prefix. Nothing repeating gives an empty text.
std::string OutermostRepeatingElement(const std::string& path, const OutputElementTypes& types)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (types.HasNode(prefix) && types.IsMultiCopy(prefix))
            return prefix;
        if (slash == std::string::npos)
            return {};
    }
}

// Puts each of the run's copies into the path at its outermost repeating element: with the element
// "/F/R" and the copies u1 and u2, "/F/R/X" becomes "/F/R[u1]/X" and "/F/R[u2]/X". An empty result
// means that the read cannot be narrowed, and the caller reads everything.
std::vector<std::string> VKRQKNDataSource::CopyPaths(const std::string& path,
                                                     const std::vector<std::string>& ancestors) const
{
    // A path naming a copy already is read as it stands.
    if (mCopies.empty() || path.find('[') != std::string::npos)
        return {};
    std::string element;
    // The first ancestor is the outermost one and may come with or without its leading slash.
    // Without ancestors, as for primitive and struct reads, the element is found from the types.
    if (!ancestors.empty())
        element = ancestors.front().empty() || ancestors.front()[0] == '/' ? ancestors.front()
                                                                           : "/" + ancestors.front();
    else if (mTypes != nullptr)
        element = OutermostRepeatingElement(path, *mTypes);
    // The last test asks for a step boundary after the element, so "/F/R" is not taken for the
    // start of "/F/RX/Y".
    if (element.empty() || !StartsWith(path, element) ||
        (path.size() > element.size() && path[element.size()] != '/'))
        return {};
    std::vector<std::string> paths;
    for (const std::string& uuid : mCopies)
        paths.push_back(element + "[" + uuid + "]" + path.substr(element.size()));
    return paths;
}

// Reads just the run's own copies, one model call per copy with all the paths together. It is all
// or nothing: a path that cannot be narrowed, or no copy found at all, gives false with list and
// values untouched, so the caller can do the full read into the same variables. The caller must
// have tested mModel.
bool VKRQKNDataSource::ReadCopies(const std::vector<std::string>& paths, const std::vector<std::string>& ancestors,
                                  const data::HandlerIds& handlers, data::AutoMultiCopyInstanceNodeList& list,
                                  std::vector<data::InstanceValue>& values)
{
    std::vector<std::vector<std::string>> byPath;
    for (const std::string& path : paths) {
        byPath.push_back(CopyPaths(path, ancestors));
        if (byPath.back().empty())
            return false;
    }
    std::vector<data::InstanceValue> read;
    data::AutoMultiCopyInstanceNodeList found;
    for (size_t copy = 0; copy < mCopies.size(); ++copy) {
        std::vector<data::Instance> instances;
        // Every entry of byPath has one path for each of mCopies in the same order, so the same
        // index picks the same copy for each field.
        for (const std::vector<std::string>& copies : byPath)
            instances.emplace_back(copies[copy]);
        // A UUID that is no copy of this element (the running form's parent, say) finds nothing.
        data::AutoMultiCopyInstanceNodeList nodes;
        std::vector<data::InstanceValue> copyValues;
        try {
            copyValues = mModel->GetValues(instances, handlers, &nodes);
        } catch (const std::exception&) {
            continue;
        }
        // The copy nodes, not the values, decide whether a copy exists: a copy whose fields are
        // all blank still counts.
        if (nodes.empty())
            continue;
        read.insert(read.end(), copyValues.begin(), copyValues.end());
        for (auto& node : nodes)
            found.push_back(std::move(node));
    }
    if (found.empty())
        return false;
    for (auto& node : found)
        list.push_back(std::move(node));
    values = std::move(read);
    return true;
}

// Recurses down the tree of copies, one ancestor per level. current grows with each level, from
// empty to "/F/R[u1]" to "/F/R[u1]/S[u2]", and at the bottom it selects the single value that
// belongs to that copy.
ValuePtr VKRQKNDataSource::BuildMultiCopy(const std::vector<data::InstanceValue>& values,
                                          const std::vector<const data::MultiCopyInstanceNode*>& nodes,
                                          const std::string& nodeId, const std::string& current, int32_t valueType,
                                          PostProcessing& postProcessing, const std::vector<std::string>& ancestors,
                                          size_t level)
{
    // Past the last ancestor there should be no more copies below. Nodes left over mean that the
    // ancestors and the model's structure disagree, which throws. The have-any attributes are
    // excepted, and for them the deeper copies are passed over.
    if (level >= ancestors.size()) {
        if (!nodes.empty() && IsHaveAny(nodeId) && qknLogging::IsDebugEnabled(kRelevancyDomain))
            qknLogging::LogDebug("Info: Ignoring multicopy matching for Have Any " + nodeId, kRelevancyDomain);
        if (!nodes.empty() && !IsHaveAny(nodeId))
            throw InvalidStateException(
                "The multi copy ancestor list does not match the multi copy instance info from the data model: " +
                current + "\n" + "Expected multi copy instances: " + std::to_string(level));
        std::vector<const data::InstanceValue*> filtered;
        std::set<std::string> seen;
        // The copy's own values: those within the copy path (the field's steps follow it).
        for (const data::InstanceValue& value : values) {
            const std::string& path = value.GetXPath();
            // The slash test keeps a longer path that merely starts with the same characters out
            // of this copy. An equal path is allowed for an element that holds the value itself.
            const bool within = path.compare(0, current.size(), current) == 0 &&
                                (path.size() == current.size() || path[current.size()] == '/');
            // The same path may come twice in one read and counts once. Two different paths within
            // one copy are a real ambiguity and throw below; none gives a blank value.
            if (within && !IsLogicalKeyPath(path) && seen.insert(path).second)
                filtered.push_back(&value);
        }
        if (filtered.empty())
            return CreateValue(valueType);
        if (filtered.size() > 1) {
            std::string text = std::string("Src/QKN/CalcEngine/src/VKRQKNDataSource: ") + std::to_string(__LINE__) +
                               ": More than one value found in the filtered list when filtering by: " + current +
                               ": filtered list items:\n";
            for (const data::InstanceValue* item : filtered)
                text += "\t" + item->GetXPath() + "\n";
            throw InvalidStateException(text);
        }
        return MakeValue(valueType, *filtered.front(), postProcessing);
    }
    const std::string levelPath = current + "/" + ancestors[level];
    // The types know elements without copies, so the predicates of the outer levels are stripped
    // for this question.
    const bool logical = mTypes != nullptr && mTypes->HasLogicalKey(RemoveAllPredicates(levelPath));
    std::vector<const data::InstanceValue*> logicalKeys;
    if (logical)
        for (const data::InstanceValue& value : values)
            if (IsLogicalKeyPath(value.GetXPath()))
                logicalKeys.push_back(&value);
    MultiCopyValue::Copies copies;
    // One step into the copies' post-processing is taken per level. With two ancestors, level 0
    // hands next to level 1, and level 1 hands its own on to the value, so the value gets the
    // object two steps below the caller's original. The shared pointer keeps next alive while the
    // recursion borrows it.
    const std::shared_ptr<PostProcessing> next = postProcessing.GetCopyPostProcessing();
    for (const data::MultiCopyInstanceNode* node : nodes) {
        std::string uuid;
        size_t count = 0;
        // A node's name holds the brackets of all its outer copies as well, so the level is the
        // index of its own: "/F/R[u1]/S[u2]" gives u1 at level 0 and u2 at level 1.
        if (!BracketedPart(node->GetName(), level, uuid, count))
            throw InvalidStateException("Cannot find the uuid in the mef path: " + node->GetName() + "\n" +
                                        "Expected multi copy at level: " + std::to_string(level) +
                                        " Actual: " + std::to_string(count));
        const std::string childPath = levelPath + "[" + uuid + "]";
        std::vector<const data::MultiCopyInstanceNode*> children;
        for (const data::MultiCopyInstanceNode* child : node->GetChildren())
            children.push_back(child);
        ValuePtr child = BuildMultiCopy(values, children, nodeId, childPath, valueType,
                                        level + 1 < ancestors.size() ? *next : postProcessing, ancestors, level + 1);
        // A copy goes by its UUID unless a logical key is found for it, so a copy that has no key
        // yet is still kept.
        std::string key = uuid;
        if (logical) {
            const std::string keyPath = ControlBitPath(childPath, CONTROL_BIT_LOGICAL_KEY);
            const data::InstanceValue* found = nullptr;
            for (const data::InstanceValue* candidate : logicalKeys) {
                // The key path includes this copy's UUID, so the keys of other copies do not
                // match. The same key path met twice is accepted, while two different ones for one
                // copy throw.
                if (!EndsWith(candidate->GetXPath(), keyPath))
                    continue;
                if (found != nullptr && found->GetXPath() != candidate->GetXPath())
                    throw InvalidStateException("More than one logical key value found in the multi copy: " +
                                                childPath + "\n");
                found = candidate;
            }
            if (found != nullptr) {
                // The collector learns which UUID stands behind the key. When results are written,
                // ConvertMultiCopy asks it for the UUID by element and key.
                mCollector.SetUUID(levelPath, found->GetValue(), uuid);
                key = found->GetValue();
            }
        }
        // emplace keeps the first copy under a key; a later one with an equal logical key is left
        // out.
        copies.emplace(key, std::move(child));
    }
    return std::make_shared<MultiCopyValue>(copies);
}

// For an element that repeats and holds its value itself. The result is one flat level keyed by
// the innermost UUID: "/F/R[u1]" with a value becomes the entry u1.
ValuePtr VKRQKNDataSource::GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType,
                                                      PostProcessing& postProcessing, CalcTracer*)
{
    const auto cached = mValueCache.find(nodeId);
    if (cached != mValueCache.end())
        return cached->second;
    std::vector<data::InstanceValue> values;
    data::AutoMultiCopyInstanceNodeList copyList;
    if ((PassesReadPathTest(nodeId) || PassesWritePathTest(nodeId)) && mModel != nullptr &&
        !ReadCopies({nodeId}, {}, data::HandlerIds(), copyList, values))
        values = mModel->GetValues(nodeId, data::HandlerIds(), nullptr);
    DropAttributesAndSkipped(values);
    const std::shared_ptr<PostProcessing> copies = postProcessing.GetCopyPostProcessing();
    MultiCopyValue::Copies result;
    for (const data::InstanceValue& value : values) {
        // Copies without a value get no entry at all, unlike GetMultiCopyValue, where such a copy
        // appears with a blank value.
        if (!value.HasValue())
            continue;
        bool found = false;
        const std::string key = LastBracketedPart(value.GetXPath(), found);
        if (!found)
            throw InvalidStateException("A UUID was not found in the multi copy mef id: " + value.GetXPath());
        result.emplace(key, CreateValue(valueType, value.GetValue(), *copies));
    }
    ValuePtr value = std::make_shared<MultiCopyValue>(result);
    mValueCache.emplace(nodeId, value);
    return value;
}

// Reads several members of a repeating element at once. The node id carries the list of members;
// it is expanded into full paths for the read, and BuildStruct takes it apart again to shape the
// result.
ValuePtr VKRQKNDataSource::GetMultiCopyStructValue(const std::string& nodeId,
                                                   const std::map<std::string, int32_t>& memberTypes,
                                                   PostProcessing& postProcessing)
{
    const auto cached = mValueCache.find(nodeId);
    if (cached != mValueCache.end())
        return cached->second;
    std::vector<data::Instance> instances;
    // Members outside both path sets are not asked for. They still appear in the result, as blank
    // values, because BuildStruct goes by the list in the node id.
    for (const std::string& member : MultiCopyStructInputNode::ExpandMemberPaths(nodeId))
        if (PassesReadPathTest(member) || PassesWritePathTest(member))
            instances.emplace_back(member);
    auto list = std::make_shared<data::AutoMultiCopyInstanceNodeList>();
    std::vector<data::InstanceValue> values;
    std::vector<std::string> members;
    for (const data::Instance& instance : instances)
        members.push_back(instance.GetXPath());
    if (!instances.empty() && mModel != nullptr && !ReadCopies(members, {}, data::HandlerIds(), *list, values))
        values = mModel->GetValues(instances, data::HandlerIds(), list.get());
    DropAttributesAndSkipped(values);
    const std::shared_ptr<PostProcessing> copies = postProcessing.GetStructCopyPostProcessing();
    Rounder* rounder = copies ? copies->GetRounder() : nullptr;
    // BuildStruct rounds each member by its name, so a struct rounder is required even when
    // nothing was read. The check keeps a node set up with another kind of rounder from going
    // further.
    if (rounder == nullptr || !rounder->IsStructRounder())
        throw InvalidStateException("Inner rounder for MultiCopy struct value is not a StructRounder [" + nodeId +
                                    "]");
    std::vector<const data::MultiCopyInstanceNode*> top;
    for (const auto& node : *list)
        top.push_back(node.get());
    ValuePtr value = BuildStruct(values, top, nodeId, memberTypes, *rounder->GetStructRounder(), 0);
    mValueCache.emplace(nodeId, value);
    return value;
}

// Builds two layers per level: the copies by UUID, and inside each copy the members by name. A
// member with its own member list recurses into the child nodes one level deeper. Unlike in
// BuildMultiCopy, the copy's path is taken straight from the node's name.
ValuePtr VKRQKNDataSource::BuildStruct(const std::vector<data::InstanceValue>& values,
                                       const std::vector<const data::MultiCopyInstanceNode*>& nodes,
                                       const std::string& text, const std::map<std::string, int32_t>& memberTypes,
                                       StructRounder& rounder, size_t level)
{
    const std::string prefix = MultiCopyStructInputNode::GetPrefix(text);
    MultiCopyValue::Copies copies;
    for (const data::MultiCopyInstanceNode* node : nodes) {
        std::string uuid;
        size_t count = 0;
        if (!BracketedPart(node->GetName(), level, uuid, count))
            throw InvalidStateException("Cannot find the uuid in the mef path: " + node->GetName() + "\n" +
                                        "Expected multi copy at level: " + std::to_string(level) +
                                        " Actual: " + std::to_string(count));
        const std::string copyPath = node->GetName();
        MultiCopyValue::Copies members;
        for (const std::string& member : MultiCopyStructInputNode::SplitMembers(text)) {
            const bool nested = MultiCopyStructInputNode::HasMemberList(member);
            const std::string name = nested ? MultiCopyStructInputNode::GetPrefix(member) : member;
            const std::string memberPath = copyPath + "/" + name;
            // The types are keyed by the path without copies: for the prefix "/F/R" and the member
            // "X" the key is "/F/R/X". A member missing there throws, nested ones included, since
            // its value could not be created.
            const auto type = memberTypes.find(RemoveAllPredicates(prefix + "/" + name));
            if (type == memberTypes.end())
                throw InvalidInputNodeXMLException("Could not find ValueType for node: " + memberPath);
            if (nested) {
                std::vector<const data::MultiCopyInstanceNode*> children;
                for (const data::MultiCopyInstanceNode* child : node->GetChildren())
                    children.push_back(child);
                // The nested text is the outer prefix plus the member with its list, so GetPrefix
                // and SplitMembers work on it as they do on the top node id.
                members.emplace(name, BuildStruct(values, children, prefix + "/" + member, memberTypes, rounder,
                                                  level + 1));
                continue;
            }
            NodePostProcessing memberPost;
            Rounder* field = rounder.GetFieldRounder(name);
            // A member without a rounder of its own gets the one that does nothing, so memberPost
            // always has a rounder set.
            memberPost.SetRounder(field != nullptr ? field : RounderFactory::GetInstance().GetNoOpRounder());
            const data::InstanceValue* found = nullptr;
            for (const data::InstanceValue& candidate : values)
                if (candidate.GetXPath() == memberPath) {
                    found = &candidate;
                    break;
                }
            members.emplace(name, found != nullptr ? MakeValue(type->second, *found, memberPost)
                                                   : CreateValue(type->second));
        }
        copies.emplace(uuid, std::make_shared<MultiCopyValue>(members));
    }
    return std::make_shared<MultiCopyValue>(copies);
}

void VKRQKNDataSource::Trace(int32_t level, const std::string& message, const std::string& field,
                             const std::vector<std::string>& values) const
{
    // Leaving here spares the cost of creating and filling an entry for a level that is switched
    // off.
    if (!mTracer.IsEnabled(level))
        return;
    CalcTraceEntry entry = mTracer.CreateEntry(level);
    entry.AddQuotedField("Message", message);
    for (const std::string& value : values)
        entry.AddQuotedField(field, value);
    entry.Write();
}

// ---- writing back

std::vector<std::string> VKRQKNDataSource::Paths(const std::vector<data::InstanceValue>& values)
{
    std::vector<std::string> paths;
    for (const data::InstanceValue& value : values)
        paths.push_back(value.GetXPath());
    return paths;
}

// Sorts one result into the lists for the model and answers whether it was put on one to be
// written. A blank goes to remove, also when restoring; any other value goes to restore or set.
bool VKRQKNDataSource::ConvertSingle(const std::string& path, const Value& value, bool forced, Lists& lists,
                                     bool restoring)
{
    // A stored value that overrides the calculation is never written over.
    if (value.IsOverridden())
        return false;
    data::InstanceValue instance = ToInstance(path, value, forced);
    // The context gets each value that is not overridden, even one the write filter stops, so the
    // model is told of results that it is not asked to store. That is why this comes before the
    // filter test and takes a copy, while the lists below take the instance by move.
    lists.context.push_back(instance);
    if (!PassesWritePathTest(path))
        return false;
    if (value.IsBlank())
        lists.remove.push_back(std::move(instance));
    else
        (restoring ? lists.restore : lists.set).push_back(std::move(instance));
    return true;
}

// For copies whose keys belong on the parent element: "/F/R/X" with the key k is written as
// "/F/R[k]/X". The key is used as it stands, without the collector, and the computed flag is
// forced on.
void VKRQKNDataSource::ConvertKeyedParentCopies(const std::string& path, const Value& value, Lists& lists,
                                                bool restoring)
{
    const size_t slash = path.rfind('/');
    // A path with no step above the leaf has no parent to carry the key.
    if (slash == std::string::npos || slash == 0)
        throw CalcUtilities::InvalidXpathException("Invalid xpath [" + path + "]");
    const std::string parent = path.substr(0, slash);
    const std::string leaf = path.substr(slash + 1);
    for (const auto& [key, copy] : value.AsMultiCopy().GetCopies()) {
        if (!copy)
            continue;
        const std::string copyPath = parent + "[" + key + "]/" + leaf;
        if (copy->IsMultiCopy())
            ConvertKeyedParentCopies(copyPath, *copy, lists, restoring);
        else
            ConvertSingle(copyPath, *copy, true, lists, restoring);
    }
}

// Writes each copy of a result under its UUID. The path is split at the repeating element and the
// predicate is put between: without types, "/F/R/X" splits into "/F/R" and "/X", and the copy u1
// becomes "/F/R[u1]/X". An inner multi-copy recurses with that longer path.
void VKRQKNDataSource::ConvertMultiCopy(const std::string& path, const Value& value, Lists& lists, bool restoring)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        throw CalcUtilities::InvalidXpathException("Invalid xpath [" + path + "]");
    const std::string element = mTypes != nullptr ? GetMultiCopyWritePath(path, *mTypes) : path.substr(0, slash);
    const std::string rest = element.size() < path.size() ? path.substr(element.size()) : std::string();
    const bool logical = mTypes != nullptr && mTypes->HasLogicalKey(RemoveAllPredicates(element));
    // This must come before the keys are turned into UUIDs. It tells the collector which copies
    // the form already has, so that a result with a known key goes into the existing copy.
    if (logical)
        ReadMultiCopyInfo(element);
    for (const auto& [key, copy] : value.AsMultiCopy().GetCopies()) {
        if (!copy)
            continue;
        const std::string uuid = logical ? mCollector.GetUUID(element, key) : key;
        const std::string copyPath = element + "[" + uuid + "]" + rest;
        bool listed = false;
        if (copy->IsMultiCopy()) {
            ConvertMultiCopy(copyPath, *copy, lists, restoring);
            listed = true;
        } else {
            listed = ConvertSingle(copyPath, *copy, false, lists, restoring);
        }
        // The logical key is written beside the value so that a later read finds the copy by it. A
        // single value that was not listed brings no key with it; an inner multi-copy always does.
        // The key goes to the set list even when the value is being restored.
        if (logical && listed) {
            data::InstanceValue keyValue(ControlBitPath(copyPath, CONTROL_BIT_LOGICAL_KEY));
            keyValue.SetValue(key);
            lists.set.push_back(std::move(keyValue));
        }
    }
}

// Reads the logical keys stored for the element's copies and gives each key with its UUID to the
// collector. Without a model there are no stored copies to learn of, and ConvertMultiCopy goes on
// with what the collector holds.
void VKRQKNDataSource::ReadMultiCopyInfo(const std::string& element)
{
    if (mModel == nullptr)
        return;
    // Keys of copies nested deeper have another path once the predicates are gone, so this
    // comparison leaves only those of the element itself.
    const std::string keyPath = ControlBitPath(RemoveAllPredicates(element), CONTROL_BIT_LOGICAL_KEY);
    for (const data::InstanceValue& info : mModel->GetValues(element, data::HandlerIds{"MultiCopyInfo"}, nullptr)) {
        if (RemoveAllPredicates(info.GetXPath()) != keyPath)
            continue;
        bool found = false;
        // The last step is cut off first, so only a bracket on the steps before it can be taken
        // for the copy's UUID.
        const std::string uuid = LastBracketedPart(info.GetXPath().substr(0, info.GetXPath().rfind('/')), found);
        if (found)
            mCollector.SetUUID(element, info.GetValue(), uuid);
    }
}

// Picks the way each result is written. A multi-copy goes through ConvertKeyedParentCopies only if
// the types are known, its path is a special form path and its keys lack a logical key element;
// the other multi-copies go through ConvertMultiCopy. Internal nodes and null values are skipped.
void VKRQKNDataSource::ConvertMap(const std::map<std::string, ValuePtr>& values, Lists& lists, bool restoring)
{
    for (const auto& [id, value] : values) {
        if (IsInternal(id) || !value)
            continue;
        if (value->IsMultiCopy() && mTypes != nullptr && IsSpecialMultiCopyFormPath(id) &&
            HasKeysWithoutLogicalKeyElement(id, value->AsMultiCopy(), *mTypes))
            ConvertKeyedParentCopies(id, *value, lists, restoring);
        else if (value->IsMultiCopy())
            ConvertMultiCopy(id, *value, lists, restoring);
        else
            ConvertSingle(id, *value, false, lists, restoring);
    }
}

// An error is reported on the field that it names itself, which need not be the node under which
// it was stored.
std::vector<data::ErrorInstance> VKRQKNDataSource::ConvertErrors() const
{
    std::vector<data::ErrorInstance> instances;
    for (const auto& [id, errors] : mErrors) {
        for (const std::shared_ptr<FieldError>& error : errors) {
            if (!error)
                continue;
            std::string path = error->GetFieldToReportErrorOn();
            // The keys are put in one after another, each at the repeating element found in the
            // path so far, so their order must follow the nesting. Without types the key lands at
            // the end: "/F/X" with k becomes "/F/X[k]".
            for (const std::string& key : error->GetKeys()) {
                const std::string element = mTypes != nullptr ? GetMultiCopyWritePath(path, *mTypes) : path;
                const std::string rest = element.size() < path.size() ? path.substr(element.size()) : std::string();
                path = element + "[" + key + "]" + rest;
            }
            instances.emplace_back(path, error->GetMessage(), error->IsInteractive() ? 1 : 0,
                                   error->IsOnlyBlockEF() ? 1 : 0);
        }
    }
    return instances;
}

// Sends everything to the model in a fixed order: set values, restored ones, errors, then the
// blanks. Without a model the conversion still runs, so a malformed id throws in that case too.
void VKRQKNDataSource::WriteValuesToDataModel()
{
    // Everything is converted before the data model hears of it, so a bad id writes nothing.
    Lists lists;
    // Both maps fill the same lists. Their blank values end up together in remove, and the context
    // handed to each call below covers calculated and restored values alike.
    ConvertMap(mCalculatedValues, lists, false);
    ConvertMap(mValuesToRestore, lists, true);
    const std::vector<data::ErrorInstance> errors = ConvertErrors();
    if (mModel == nullptr)
        return;
    const data::InstanceFilter filter;
    Trace(1, "Writing values to IDataModel", "ID", Paths(lists.set));
    // This call is made even when there is nothing to set, while the restore and error calls are
    // made only when they have something to pass.
    mModel->SetValues(lists.set, lists.context, filter);
    if (!lists.restore.empty()) {
        Trace(1, "Restoring values to IDataModel", "ID", Paths(lists.restore));
        mModel->RestoreValue(lists.restore, lists.context);
    }
    if (!errors.empty())
        mModel->CreateErrors(errors, lists.context, filter);
    // A blank result's instance is made first, then cleared field by field.
    {
        // The inner block limits the arm object to the one call below; it is gone before HeldNow
        // is asked.
        const DataModelFailureHold::Arm arm;
        mModel->CreateInstances(lists.remove, lists.context);
    }
    // Where the request holds it, the failure leaves as its throw would.
    if (DataModelFailureHold::HeldNow())
        return;
    // A held failure has returned by now, so no field is deleted after the creation of its
    // instance failed.
    for (const data::InstanceValue& value : lists.remove)
        mModel->DeleteValue(value.GetXPath());
}

} // namespace qkn
