#include "Src/High/QKN/Mapping/qknMefCtx.h"

#include <sstream>

#include "Src/QKN/DataModel/src/InstancePath.h"

namespace qkn {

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
    for (size_t i = 0; i < mValues.size(); ++i)
        mIndex.emplace(mValues[i].GetXPath(), i);
}

InstanceValueListMefContext::~InstanceValueListMefContext() = default;

std::vector<data::Instance> InstanceValueListMefContext::GetMatchingInstances(const std::string& xpath) const
{
    std::vector<data::Instance> matches;
    const std::string bare = data::RemovePredicates(xpath);
    const bool requestHasPredicates = bare.size() != xpath.size();
    for (const data::InstanceValue& value : mValues) {
        const std::string path = value.GetXPath();
        bool match = path.find(xpath) != std::string::npos;
        if (!match && !requestHasPredicates)
            match = data::RemovePredicates(path).find(bare) != std::string::npos;
        if (match)
            matches.emplace_back(path);
    }
    return matches;
}

data::InstanceValue InstanceValueListMefContext::GetInstanceValue(const std::string& xpath) const
{
    const auto it = mIndex.find(xpath);
    if (it != mIndex.end())
        return mValues[it->second];
    data::InstanceValue missing(xpath);
    missing.SetError("No value found in InstanceValueListMefContext for: " + xpath + "\n");
    return missing;
}

} // namespace qkn
