// The metadata path tests, data paths made from them and the handlers' key steps.

#include "Src/QKN/MetaData/src/MetaData.h"

#include "Src/High/QKN/MetaData/qknMetaDataGlobals.h"
#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/InstancePath.h"

namespace qkn {

// Classifies metadata paths by plain text tests and rewrites them step by step into data paths.
// ToDataXPath lets data::Instance decide the kind of path, then passes the matching root step to
// MetaDataPathToDataPath, which does the cutting. The key look-ups share one global table, filled
// on first use, and the remaining functions print key/value pairs.
MetaDataException::~MetaDataException() = default;

namespace {

// The slashes on both sides make this match a whole step with something after it: a path that ends
// in "/QKNMetaData" is not a metadata path.
const std::string METADATA_STEP = "/QKNMetaData/";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The table is made once, on the first look-up.
const std::map<std::string, std::vector<std::string>>& HandlerMap()
{
    if (gMetaDataHandlerMap.empty()) {
        gMetaDataHandlerMap[FIELD_ATTRIBUTES_HANDLER] = {"FieldAttributes"};
        gMetaDataHandlerMap[IMPORT_DATA_HANDLER] = {"ImportData", "ImportSource", "IsPureTransferred"};
        gMetaDataHandlerMap[KEY_VALUE_HANDLER] = {"KeyValue"};
        gMetaDataHandlerMap[VALUE_SOURCE_HANDLER] = {"Attributes"};
    }
    return gMetaDataHandlerMap;
}

} // namespace

bool IsMetaDataPath(const std::string& path) { return Contains(path, METADATA_STEP); }

bool IsRelevancePath(const std::string& path) { return IsMetaDataPath(path) && EndsWith(path, "/IsRelevant"); }

bool IsLastValuePath(const std::string& path)
{
    const size_t at = path.find(METADATA_STEP);
    // The search starts behind the root's first slash, so a "LastValue" earlier in the path does
    // not count. It may be part of a longer step name.
    return at != std::string::npos && path.find("LastValue", at + 1) != std::string::npos;
}

bool IsAttributesPath(const std::string& path)
{
    const size_t at = path.find(METADATA_STEP);
    return at != std::string::npos && path.find("Attributes", at) != std::string::npos;
}

bool IsSortIndexPath(const std::string& path) { return IsMetaDataPath(path) && EndsWith(path, "/SortIndex"); }

// Searched without slashes, so a longer step name that contains the word matches too.
bool IsFieldAttributesPath(const std::string& path) { return Contains(path, "FieldAttributes"); }

bool IsHaveAnyPath(const std::string& path)
{
    return IsFieldAttributesPath(path) && (EndsWith(path, "/HaveAny") || EndsWith(path, "/HaveAnyMore"));
}

bool IsCoveredPath(const std::string& path) { return IsFieldAttributesPath(path) && EndsWith(path, "/Covered"); }

bool IsAnyMetaDataPath(const std::string& path) { return IsMetaDataPath(path) || IsFieldAttributesPath(path); }

// Searching backwards from position 0 can match only at the start, which makes this a prefix test:
// "/Errors/X" passes as well.
bool IsErrorPath(const std::string& path) { return path.rfind("/Error", 0) == 0; }

// The search starts at index 1 to skip a leading slash: "/Return" is a single step, "/Return/X" is
// not.
bool IsSingleStepPath(const std::string& path) { return path.size() < 2 || path.find('/', 1) == std::string::npos; }

std::string MetaDataPathToDataPath(const std::string& root, const std::string& path)
{
    const std::vector<std::string> steps = SplitAtAnyOf(path, "/");
    std::vector<std::string> kept;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != root) {
            kept.push_back(steps[i]);
            continue;
        }
        // For .../IRS1040/QKNMetaData/WagesAmt/LastValue/Value, WagesAmt has steps after it and is
        // kept, giving .../IRS1040/WagesAmt. For .../IRS1040/QKNMetaData/SortIndex, the last step
        // is the metadata's own and is dropped, giving .../IRS1040. Scanning ends at the first
        // root step.
        if (i + 2 < steps.size())
            kept.push_back(steps[i + 1]);
        break;
    }
    return JoinPath(kept);
}

std::string ToDataXPath(const std::string& path)
{
    const data::Instance instance(path);
    if (instance.IsMetaData())
        return MetaDataPathToDataPath(QKN_METADATA_ROOT, path);
    if (instance.IsFieldAttributes())
        return MetaDataPathToDataPath(FIELD_ATTRIBUTES_ROOT, path);
    if (instance.IsMefInputValue())
        return MetaDataPathToDataPath(MEF_INPUT_VALUE_ROOT, path);
    return path;
}

std::vector<std::string> GetMetaDataKeys(const std::string& handlerId)
{
    const auto& map = HandlerMap();
    const auto found = map.find(handlerId);
    // Being listed in METADATA_HANDLER_IDS is not enough: "LastValue", for one, gets no entry from
    // HandlerMap and so throws unless something else put it in the global table.
    if (found == map.end())
        ThrowQknException<QknException>("Src/QKN/MetaData/src/MetaData", __LINE__,
                                        "Unable to find the MetaDataHandlerID " + handlerId);
    return found->second;
}

// The keys follow the set's alphabetical order, not the order of METADATA_HANDLER_IDS: ValueSource
// and ImportData give ImportData, ImportSource, IsPureTransferred, Attributes. One id without an
// entry makes the whole call throw.
std::vector<std::string> GetMetaDataKeysForHandlers(const std::set<std::string>& handlerIds)
{
    std::vector<std::string> out;
    for (const std::string& id : handlerIds) {
        const std::vector<std::string> keys = GetMetaDataKeys(id);
        out.insert(out.end(), keys.begin(), keys.end());
    }
    return out;
}

bool IsHandlerPath(const std::string& path, const std::string& parent, const std::string& handlerId)
{
    const std::string key = handlerId == VALUE_SOURCE_HANDLER ? "Attributes" : handlerId;
    const std::vector<std::string> steps = SplitAtAnyOf(path, "/");
    // With parent "QKNMetaData", the path .../QKNMetaData/WagesAmt/Attributes matches
    // "ValueSource": the step between is the field and may have any name. The bound keeps i + 2
    // inside the list, and further steps may follow the key.
    for (size_t i = 0; i + 2 < steps.size(); ++i)
        if (steps[i] == parent && steps[i + 2] == key)
            return true;
    return false;
}

std::string FormatKeyValuePair(const std::pair<std::string, std::string>& pair)
{
    // A wholly empty pair prints as nothing instead of a lone "=". With just the key empty the
    // result is "=value".
    if (pair.first.empty() && pair.second.empty())
        return std::string();
    return pair.first + "=" + pair.second;
}

std::string FormatKeyValuePairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    // Empty pairs still get their separator: (a,1), (,), (b,2) gives "a=1; ; b=2".
    for (size_t i = 0; i < pairs.size(); ++i)
        out += (i == 0 ? "" : "; ") + FormatKeyValuePair(pairs[i]);
    return out;
}

} // namespace qkn
