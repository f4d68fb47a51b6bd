#include "Src/Low/AT/Help/hhAtName.h"

#include <cctype>
#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "Src/Low/AT/Help/hhAtName";

zpError Raise(Error_t_t code, uint32_t line) { return zpRaisedError(code, kThisFile, line, false); }

}  // namespace

zhhAttPooledMap::zhhAttPooledMap(zctFormSet* formSet, uint16_t attributeId, uint16_t subfile, uint16_t entryWords)
    : zctAttBase(formSet, attributeId), mEntryWords(entryWords)
{
    SetIndex(subfile);
    SetGroupBase(8001);
}

zpError zhhAttPooledMap::Load()
{
    zpError result = zctAttBase::Load();
    if (result.IsError())
        return result;
    result = Bind(GetData(), GetDataSize());
    if (result.IsError())
        zctAttBase::Unload();
    return result;
}

zpError zhhAttPooledMap::Unload()
{
    Bind(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zhhAttPooledMap::Bind(const uint8_t* data, uint32_t size)
{
    mData = nullptr;
    mSize = mPool = 0;
    mCount = 0;
    if (data == nullptr || size == 0)
        return 0;
    if (size < 2)
        return Raise(khhAttErrMalformed, __LINE__);
    const uint16_t count = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const uint64_t pool = 2 + uint64_t(count) * 2 * mEntryWords;
    if (pool > size)
        return Raise(khhAttErrMalformed, __LINE__);
    mData = data;
    mSize = size;
    mPool = static_cast<uint32_t>(pool);
    mCount = count;
    return 0;
}

uint16_t zhhAttPooledMap::EntryWord(uint16_t n, uint16_t w) const
{
    const uint8_t* p = mData + 2 + (uint32_t(n) * mEntryWords + w) * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void zhhAttPooledMap::PoolString(zpError& rError, uint16_t offset, std::string& out) const
{
    if (rError.IsError())
        return;
    const uint64_t at = uint64_t(mPool) + offset;
    const void* nul = at < mSize ? std::memchr(mData + at, 0, mSize - at) : nullptr;
    if (nul == nullptr) {
        rError = Raise(khhAttErrMalformed, __LINE__);
        return;
    }
    out.assign(reinterpret_cast<const char*>(mData + at));
}

zpError zhhAttPooledMap::Range(uint16_t n, uint32_t line) const
{
    return n < mCount ? zpError(0) : zpRaisedError(5, kThisFile, line, false);
}

zhhAttSubfileNameMap::zhhAttSubfileNameMap(zctFormSet* formSet, uint16_t subfile)
    : zhhAttPooledMap(formSet, khhNameMapAttribute, subfile, 4)
{
}

void zhhAttSubfileNameMap::GetEntry(zpError& rError, uint16_t n, std::string& name, uint16_t& listId,
                                    uint16_t& element, uint16_t& fourth) const
{
    if (rError.IsError())
        return;
    rError = Range(n, 177);
    std::string text;
    PoolString(rError, EntryWord(n, 0), text);
    if (rError.IsError())
        return;
    name = text;
    listId = EntryWord(n, 1);
    element = EntryWord(n, 2);
    fourth = EntryWord(n, 3);
}

zhhAttSubfileTopicMap::zhhAttSubfileTopicMap(zctFormSet* formSet, uint16_t subfile)
    : zhhAttPooledMap(formSet, khhTopicMapAttribute, subfile, 3)
{
}

void zhhAttSubfileTopicMap::GetEntry(zpError& rError, uint16_t n, std::string& topic, std::string& subTopic,
                                     std::string& helpName) const
{
    if (rError.IsError())
        return;
    rError = zpError(0);
    if (n >= GetCount()) {
        rError = zpRaisedError(5, "Src/Low/AT/Help/hhAtTopc", 175, false);
        return;
    }
    PoolString(rError, EntryWord(n, 0), topic);
    PoolString(rError, EntryWord(n, 1), subTopic);
    PoolString(rError, EntryWord(n, 2), helpName);
}

zhhAttSubfileFAQMap::zhhAttSubfileFAQMap(zctFormSet* formSet, uint16_t subfile)
    : zctAttBase(formSet, khhFAQMapAttribute)
{
    SetIndex(subfile);
    SetGroupBase(8001);
}

zpError zhhAttSubfileFAQMap::Load()
{
    zpError result = zctAttBase::Load();
    if (result.IsError())
        return result;
    result = Bind(GetData(), GetDataSize());
    if (result.IsError())
        zctAttBase::Unload();
    return result;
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
        return zpRaisedError(3, "Src/Low/AT/Help/hhAtFAQM", __LINE__, false);
    }
    if (!c.Ok()) {
        mNames.clear();
        return zpRaisedError(khhAttErrMalformed, "Src/Low/AT/Help/hhAtFAQM", __LINE__, false);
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
            rError = zpRaisedError(3, "Src/Low/AT/Help/hhAtFAQM", 145, false);
            return nullptr;
        }
        list->SetData(mData + at, mSize - at);
        if (!list->Fits()) {
            rError = zpRaisedError(khhAttErrMalformed, "Src/Low/AT/Help/hhAtFAQM", __LINE__, false);
            return nullptr;
        }
        if (i == wanted)
            return list;
        at += list->GetSize();
    }
}
