// The whole of the MeF contexts: the instance-value list searched by element tails.

#include "Src/High/QKN/Mapping/qknMefCtx.h"

#include <algorithm>
#include <sstream>

#include "Src/QKN/DataModel/src/InstancePath.h"

namespace qkn {

// Answers look-ups on a copied list of instance values in two ways: exact paths through a map, and
// partial paths through sorted tails of the stored paths. The tail indexes are built at the first
// request that starts with "/"; other requests scan the whole list. Index and scan must give the
// same matches in the same order, since GetMatchingInstances falls back to ScanForMatches when the
// predicate-free index could not be built. The base class only keeps the caller's pointer to the
// multi-copy node list.
IMefContext::~IMefContext() = default;

MefContextBase::~MefContextBase() = default;

ReentrantCallOfSetMultiCopyInstanceNodeListMappingException::
    ~ReentrantCallOfSetMultiCopyInstanceNodeListMappingException() = default;

void MefContextBase::SetMultiCopyInstanceNodeList(data::MultiCopyInstanceNodeList* list)
{
    if (mMultiCopyList != nullptr && list != nullptr && list != mMultiCopyList) {
        std::ostringstream text;
        text << "GetMultiCopyInstanceNodeList() is not NULL (" << static_cast<const void*>(mMultiCopyList)
             << ") or not equal to the pointer being set by SetMultiCopyInstanceNodeList("
             << static_cast<const void*>(list) << ")";
        QKN_THROW(ReentrantCallOfSetMultiCopyInstanceNodeListMappingException, text.str());
    }
    mMultiCopyList = list;
}

InstanceValueListMefContext::InstanceValueListMefContext(const std::vector<data::InstanceValue>& values)
    : mValues(values)
{
    // emplace leaves an existing key alone, which is what makes the first of two equal paths win.
    // Positions, unlike pointers, stay valid when the context is copied.
    for (size_t i = 0; i < mValues.size(); ++i)
        mIndex.emplace(mValues[i].GetXPath(), i);
}

InstanceValueListMefContext::~InstanceValueListMefContext() = default;

std::vector<data::Instance> InstanceValueListMefContext::ScanForMatches(const std::string& xpath) const
{
    std::vector<data::Instance> matches;
    const std::string bare = data::RemovePredicates(xpath);
    const bool requestHasPredicates = bare.size() != xpath.size();
    for (const data::InstanceValue& value : mValues) {
        const std::string path = value.GetXPath();
        // An empty request is found in every path and so matches the whole list.
        bool match = path.find(xpath) != std::string::npos;
        // R/G/X does not occur in /R/G[1]/X but does in its bare form /R/G/X. A request with
        // predicates gets no second try, so its brackets must match as written.
        if (!match && !requestHasPredicates)
            match = data::RemovePredicates(path).find(bare) != std::string::npos;
        if (match)
            matches.emplace_back(path);
    }
    return matches;
}

namespace {

std::string_view TailOf(const std::vector<std::string>& paths, const std::pair<size_t, size_t>& entry)
{
    return std::string_view(paths[entry.first]).substr(entry.second);
}

} // namespace

void InstanceValueListMefContext::BuildTails(TailIndex& index, const std::vector<std::string>& paths)
{
    // /R/G/X gives the offsets 0, 2 and 4, for the tails /R/G/X, /G/X and /X.
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t at = paths[i].find('/'); at != std::string::npos; at = paths[i].find('/', at + 1))
            index.emplace_back(i, at);
    std::sort(index.begin(), index.end(), [&paths](const auto& a, const auto& b) {
        const std::string_view x = TailOf(paths, a), y = TailOf(paths, b);
        return x != y ? x < y : a.first < b.first;
    });
}

void InstanceValueListMefContext::Lookup(const TailIndex& index, const std::vector<std::string>& paths,
                                         const std::string& request, std::vector<size_t>& found)
{
    const std::string_view wanted(request);
    // In sorted order the tails that begin with the request stand together, starting at the first
    // tail not less than it. In /X/X the request /X begins both tails, so a value can be added
    // twice; GetMatchingInstances removes the repeats.
    auto it = std::lower_bound(index.begin(), index.end(), wanted, [&paths](const auto& entry, std::string_view key) {
        return TailOf(paths, entry) < key;
    });
    for (; it != index.end() && TailOf(paths, *it).substr(0, wanted.size()) == wanted; ++it)
        found.push_back(it->first);
}

void InstanceValueListMefContext::BuildTailIndexes() const
{
    // Set before the work, so that bare paths that fail to parse do not cause a second build.
    // BuildTails appends to its index, and another run would double the entries.
    mTailsBuilt = true;
    mPaths.reserve(mValues.size());
    for (const data::InstanceValue& value : mValues)
        mPaths.push_back(value.GetXPath());
    BuildTails(mTails, mPaths);
    try {
        mBarePaths.reserve(mPaths.size());
        for (const std::string& path : mPaths)
            mBarePaths.push_back(data::RemovePredicates(path));
    } catch (const QknException&) {
        // The scan meets the bad path itself, at the request that reaches it.
        mBarePaths.clear();
        return;
    }
    BuildTails(mBareTails, mBarePaths);
    mBareTailsBuilt = true;
}

std::vector<data::Instance> InstanceValueListMefContext::GetMatchingInstances(const std::string& xpath) const
{
    if (xpath.empty() || xpath.front() != '/')
        return ScanForMatches(xpath);
    const std::string bare = data::RemovePredicates(xpath);
    const bool requestHasPredicates = bare.size() != xpath.size();
    if (!mTailsBuilt)
        BuildTailIndexes();
    if (!requestHasPredicates && !mBareTailsBuilt)
        return ScanForMatches(xpath);
    std::vector<size_t> found;
    Lookup(mTails, mPaths, xpath, found);
    if (!requestHasPredicates)
        Lookup(mBareTails, mBarePaths, bare, found);
    // In list order, each value once, as the scan gives them.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<data::Instance> matches;
    matches.reserve(found.size());
    for (size_t i : found)
        matches.emplace_back(mPaths[i]);
    return matches;
}

data::InstanceValue InstanceValueListMefContext::GetInstanceValue(const std::string& xpath) const
{
    const auto it = mIndex.find(xpath);
    if (it != mIndex.end())
        return mValues[it->second];
    // A miss is returned, not thrown: the value has the requested path and is marked with an
    // error.
    data::InstanceValue missing(xpath);
    missing.SetError("No value found in InstanceValueListMefContext for: " + xpath + "\n");
    return missing;
}

} // namespace qkn
