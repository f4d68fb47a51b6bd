// The whole of zhhAttSubfileFAQMap: named FAQ lists of a help subfile.

#include "Src/Low/AT/Help/hhAtFAQM.h"

#include <cctype>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "Src/Low/AT/Help/hhAtFAQM";

}  // namespace

zhhAttSubfileFAQMap::zhhAttSubfileFAQMap(zctFormSet* formSet, uint16_t subfile)
    : zctAttBase(formSet, khhFAQMapAttribute)
{
    zhhSetSubfile(*this, subfile);
}

zpError zhhAttSubfileFAQMap::Load()
{
    return zhhLoadAndBind(*this, [this](const uint8_t* data, uint32_t size) { return Bind(data, size); });
}

zpError zhhAttSubfileFAQMap::Unload()
{
    Bind(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zhhAttSubfileFAQMap::Bind(const uint8_t* data, uint32_t size)
{
    mData = nullptr;
    mSize = mFirstList = 0;
    mNames.clear();
    if (data == nullptr || size == 0)
        return 0;
    zhhCursor c(data, data + size);
    const uint16_t count = c.Word();
    try {
        for (uint16_t i = 0; i < count && c.Ok(); ++i) {
            std::string name;
            if (!zhhReadAttString(c, &name))
                c.Fail();
            else
                mNames.push_back(std::move(name));
        }
    } catch (const std::bad_alloc&) {
        mNames.clear();
        return zpRaisedError(3, kThisFile, __LINE__, false);
    }
    if (!c.Ok()) {
        mNames.clear();
        return zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
    }
    mData = data;
    mSize = size;
    mFirstList = static_cast<uint32_t>(c.Position() - data);
    return 0;
}

int zhhAttSubfileFAQMap::CompareNames(const std::string& a, const std::string& b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int zhhAttSubfileFAQMap::CompareFAQListTitles(const zhhAttFAQList& a, const zhhAttFAQList& b)
{
    return CompareNames(a.GetTitle(), b.GetTitle());
}

std::unique_ptr<zhhAttFAQList> zhhAttSubfileFAQMap::GetFAQList(zpError& rError, const std::string& name) const
{
    if (rError.IsError() || mData == nullptr)
        return nullptr;
    size_t wanted = mNames.size();
    for (size_t i = 0; i < mNames.size(); ++i)
        if (CompareNames(mNames[i], name) == 0) {
            wanted = i;
            break;
        }
    if (wanted == mNames.size())
        return nullptr;
    uint32_t at = mFirstList;
    for (size_t i = 0;; ++i) {
        std::unique_ptr<zhhAttFAQList> list(new (std::nothrow) zhhAttFAQList);
        if (!list) {
            rError = zpRaisedError(3, kThisFile, 145, false);
            return nullptr;
        }
        list->SetData(mData + at, mSize - at);
        if (!list->Fits()) {
            rError = zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
            return nullptr;
        }
        if (i == wanted)
            return list;
        at += list->GetSize();
    }
}
