// MeF contexts: MeF-side values a caller already holds, for the mappings to look up.
//
// The calculation bridge, the metadata handlers and the data model hand the
// mappings a qkn::IMefContext; qkn::InstanceValueListMefContext answers from
// its own copy of a list of instance values. For the length of one read the
// context also carries a pointer to the caller's list of multi-copy instance
// nodes; the context never reads, copies or frees that list.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {

class IMefContext {
public:
    virtual ~IMefContext();
    // Null clears it.
    virtual void SetMultiCopyInstanceNodeList(data::MultiCopyInstanceNodeList* list) = 0;
    virtual std::vector<data::Instance> GetMatchingInstances(const std::string& xpath) const = 0;
    virtual data::MultiCopyInstanceNodeList* GetMultiCopyInstanceNodeList() const = 0;
    virtual data::InstanceValue GetInstanceValue(const std::string& xpath) const = 0;
};

// Setting another node list while one is set: a multi-copy evaluation started inside another.
class ReentrantCallOfSetMultiCopyInstanceNodeListMappingException : public MappingException {
public:
    using MappingException::MappingException;
    ~ReentrantCallOfSetMultiCopyInstanceNodeListMappingException() override;
};

class MefContextBase : public IMefContext {
public:
    ~MefContextBase() override;
    // Null clears; the same list again is allowed; another one while one is set throws
    // ReentrantCallOfSetMultiCopyInstanceNodeListMappingException and keeps the stored one.
    void SetMultiCopyInstanceNodeList(data::MultiCopyInstanceNodeList* list) override;
    data::MultiCopyInstanceNodeList* GetMultiCopyInstanceNodeList() const override { return mMultiCopyList; }

private:
    data::MultiCopyInstanceNodeList* mMultiCopyList = nullptr;
};

class InstanceValueListMefContext : public MefContextBase {
public:
    // Keeps a copy of the list; where a path occurs twice the first value is the one found.
    explicit InstanceValueListMefContext(const std::vector<data::InstanceValue>& values);
    ~InstanceValueListMefContext() override;

    // The elements whose path contains the request, or, for a request without
    // predicates, whose predicate-free path contains it: plain substring tests,
    // answered for an absolute request from an index of the paths' tails.
    std::vector<data::Instance> GetMatchingInstances(const std::string& xpath) const override;
    // The value stored under exactly this path, or an error value
    // ("No value found in InstanceValueListMefContext for: " path "\n").
    data::InstanceValue GetInstanceValue(const std::string& xpath) const override;

private:
    // Every tail of a path that starts at a "/", with the value it comes from, sorted:
    // a request starting with "/" occurs in a path exactly when it begins one of its tails.
    // Each entry is (value, offset of the tail in its path): copies of the context stay sound.
    using TailIndex = std::vector<std::pair<size_t, size_t>>;
    static void BuildTails(TailIndex& index, const std::vector<std::string>& paths);
    static void Lookup(const TailIndex& index, const std::vector<std::string>& paths, const std::string& request,
                       std::vector<size_t>& found);
    void BuildTailIndexes() const;
    std::vector<data::Instance> ScanForMatches(const std::string& xpath) const;

    std::vector<data::InstanceValue> mValues;
    std::map<std::string, size_t> mIndex;
    // Built at the first request: a context often answers only exact-path reads.
    mutable bool mTailsBuilt = false;
    mutable bool mBareTailsBuilt = false;  // false when a path's predicates do not parse
    mutable std::vector<std::string> mPaths;
    mutable std::vector<std::string> mBarePaths;
    mutable TailIndex mTails;
    mutable TailIndex mBareTails;
};

} // namespace qkn
