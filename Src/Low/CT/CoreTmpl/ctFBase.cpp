// The template attribute store.
#include "Src/Low/CT/CoreTmpl/ctFBase.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Src/Low/CT/BaseAttr/ctAtIdTb.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctIDSect.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFBase";

namespace {

zpError Raise(Error_t_t code, uint32_t line, bool record = true)
{
    return zpRaisedError(code, kThisFile, line, record);
}

bool EntryLess(const zctAttributeMapEntry* a, uint16_t type, uint16_t index)
{
    if (a->mAttributeType != type)
        return a->mAttributeType < type;
    return a->mCacheIndex < index;
}

constexpr size_t kEntrySize = std::max({sizeof(zctAttributeNF), sizeof(zctFormFileDataEB),
                                        sizeof(zctFormFileDataSB), sizeof(zctFormFileDataPB)});

// Storage kind by block size.
zctFormFileData* NewEntry(zosMoveablePool& pool, uint32_t size, uint16_t type, uint16_t cacheIndex,
                          zctDataHome* home)
{
    if (size < 14)
        return new (pool) zctFormFileDataEB(type, cacheIndex, home);
    if (size > 256)
        return new (pool) zctFormFileDataPB(type, cacheIndex, home);
    return new (pool) zctFormFileDataSB(type, cacheIndex, home);
}

}  // namespace

zctFBase::zctFBase() : mCachePool(uint32_t(kEntrySize), 5, 5) {}

zctFBase::~zctFBase()
{
    for (zctAttributeMapEntry* e : mCache)
        delete e;
    for (zctDataHome* h : mDataHomes)
        delete h;
}

zpError zctFBase::AddDataHome(zctDataHome* home)
{
    if (!home)
        return Raise(103, 118);
    mDataHomes.push_back(home);
    return 0;
}

zpError zctFBase::InsertDataHomeFirst(zctDataHome* home)
{
    if (!home)
        return Raise(103, 137);
    mDataHomes.insert(mDataHomes.begin(), home);
    return 0;
}

size_t zctFBase::LowerBound(uint16_t type, uint16_t cacheIndex) const
{
    auto it = std::lower_bound(mCache.begin(), mCache.end(), std::make_pair(type, cacheIndex),
                               [](const zctAttributeMapEntry* e, std::pair<uint16_t, uint16_t> key) {
                                   return EntryLess(e, key.first, key.second);
                               });
    return size_t(it - mCache.begin());
}

zctAttributeMapEntry* zctFBase::Find(uint16_t type, uint16_t cacheIndex) const
{
    size_t i = LowerBound(type, cacheIndex);
    if (i < mCache.size() && mCache[i]->mAttributeType == type && mCache[i]->mCacheIndex == cacheIndex)
        return mCache[i];
    return nullptr;
}

void zctFBase::Insert(zctAttributeMapEntry* entry)
{
    mCache.insert(mCache.begin() + long(LowerBound(entry->mAttributeType, entry->mCacheIndex)), entry);
}

void zctFBase::Remove(zctAttributeMapEntry* entry)
{
    auto it = std::find(mCache.begin(), mCache.end(), entry);
    if (it != mCache.end())
        mCache.erase(it);
}

size_t zctFBase::HomeIndex(const zctDataHome* home) const
{
    auto it = std::find(mDataHomes.begin(), mDataHomes.end(), home);
    return size_t(it - mDataHomes.begin());
}

zpError zctFBase::Create(uint16_t type, uint16_t cacheIndex, zctDataHome* home, zosMoveableBuffer& buffer,
                         zctFormFileData*& out)
{
    out = nullptr;
    zctFormFileData* entry = NewEntry(mCachePool, buffer.GetSize(), type, cacheIndex, home);
    if (!entry)
        return Raise(3, 1176);
    zpError error(0);
    entry->Read(error, buffer);
    if (error.IsError()) {
        delete entry;
        return error;
    }
    try {
        Insert(entry);
    } catch (const std::bad_alloc&) {
        delete entry;
        return Raise(3, 1176);
    }
    out = entry;
    return 0;
}

zpError zctFBase::Ready(zctFormFileData* data, zctFormFileData*& out)
{
    if (data->IsEmpty()) {
        zpError error = Refill(data);
        if (error.IsError())
            return error;
    }
    out = data;
    return 0;
}

zpError zctFBase::Load(uint16_t type, uint16_t cacheIndex, zctDataHome* home, zctFormFileData*& out)
{
    zosMoveableBuffer buffer;
    zpError error(0);
    home->LoadResource(error, buffer, type);
    if (error.IsError())
        return error;
    return Create(type, cacheIndex, home, buffer, out);
}

zpError zctFBase::AddPlaceholder(uint16_t type, uint16_t cacheIndex, zctDataHome* home)
{
    auto* placeholder = new (mCachePool) zctFormFileDataEB(type, cacheIndex, home);
    if (!placeholder)
        return Raise(3, 1097);
    Insert(placeholder);
    return 0;
}

zpError zctFBase::Refill(zctFormFileData*& entry)
{
    zosMoveableBuffer buffer;
    zpError error(0);
    entry->mDataHome->LoadResource(error, buffer, entry->mAttributeType);
    if (error.IsError())
        return error;
    if (buffer.GetSize() <= entry->GetCapacity()) {
        entry->Read(error, buffer);
        return error;
    }
    uint32_t size = buffer.GetSize();
    zctFormFileData* fresh = NewEntry(mCachePool, size < 14 ? 14 : size, entry->mAttributeType,
                                      entry->mCacheIndex, entry->mDataHome);
    if (!fresh)
        return Raise(3, 1260);
    fresh->Read(error, buffer);
    if (error.IsError()) {
        delete fresh;
        return error;
    }
    // Same key: the new entry takes the old one's place in the sorted cache.
    auto it = std::find(mCache.begin(), mCache.end(), entry);
    *it = fresh;
    delete entry;
    entry = fresh;
    return 0;
}

zpError zctFBase::LookupAttribute(uint16_t type, uint16_t cacheIndex, zctFormFileData*& out)
{
    out = nullptr;
    if (zctAttributeMapEntry* hit = Find(type, cacheIndex)) {
        if (hit->IsNotFound())
            return 0;
        return Ready(static_cast<zctFormFileData*>(hit), out);
    }
    if (cacheIndex > 0) {
        uint16_t count = 0;
        return FindInstance(type, cacheIndex, count, out);
    }
    // A home without the resource sends the walk on, as its error 149 would; asked
    // without raising it, since most homes of a form lack most attributes.
    for (zctDataHome* home : mDataHomes) {
        zosMoveableBuffer buffer;
        zpError error(0);
        bool found = false;
        home->LoadResourceIfThere(error, buffer, type, found);
        if (error.IsOK() && !found)
            continue;
        if (error.IsError())
            return error;
        return Create(type, 0, home, buffer, out);
    }
    auto* marker = new (mCachePool) zctAttributeNF(type, 0);
    if (!marker)
        return Raise(3, 1176);
    Insert(marker);
    return 0;
}

zpError zctFBase::FindInstance(uint16_t type, uint16_t k, uint16_t& count, zctFormFileData*& out)
{
    out = nullptr;
    count = 0;
    // The chain of type: cache indexes 1, 2, ... in cache order.
    size_t first = LowerBound(type, 1);
    uint16_t cached = 0;
    zctAttributeMapEntry* last = nullptr;
    for (size_t i = first; i < mCache.size() && mCache[i]->mAttributeType == type; ++i) {
        ++cached;
        last = mCache[i];
        if (cached == k) {
            if (last->IsNotFound()) {
                count = uint16_t(k - 1);
                return 0;
            }
            zpError error = Ready(static_cast<zctFormFileData*>(last), out);
            if (error.IsOK())
                count = k;
            return error;
        }
    }
    if (last && last->IsNotFound()) {
        count = uint16_t(cached - 1);
        return 0;
    }
    if (!last)
        return Scan(type, 1, k, 0, count, out);
    size_t next = HomeIndex(static_cast<zctAttributeF*>(last)->mDataHome) + 1;
    return Scan(type, uint16_t(cached + 1), k, next, count, out);
}

zpError zctFBase::Scan(uint16_t type, uint16_t i, uint16_t k, size_t firstHome, uint16_t& count,
                       zctFormFileData*& out)
{
    out = nullptr;
    for (size_t h = firstHome; h < mDataHomes.size(); ++h) {
        zctDataHome* home = mDataHomes[h];
        if (!home->HasResource(type))
            continue;
        if (i == k) {
            zpError error = Load(type, k, home, out);
            if (error.IsOK())
                count = k;
            return error;
        }
        zpError error = AddPlaceholder(type, i, home);
        if (error.IsError())
            return error;
        ++i;
    }
    auto* marker = new (mCachePool) zctAttributeNF(type, i);
    if (!marker)
        return Raise(3, 1055);
    Insert(marker);
    count = uint16_t(i - 1);
    return 0;
}

zctFormFileData* zctFBase::FindAttribute(uint16_t type, uint16_t index)
{
    zctFormFileData* entry = nullptr;
    return FindAttribute(type, index, entry).IsOK() ? entry : nullptr;
}

zpError zctFBase::FindAttribute(uint16_t type, uint16_t index, zctFormFileData*& out)
{
    out = nullptr;
    zctFormFileData* entry = nullptr;
    uint16_t cacheIndex = index == kNoIndex ? 0 : uint16_t(index + 1);
    if (index != kNoIndex && cacheIndex == 0)
        return 0;
    zpError error = LookupAttribute(type, cacheIndex, entry);
    if (error.IsError() || !entry)
        return error;
    if (entry->Lock())
        out = entry;
    return 0;
}

zpError zctFBase::FindInHome(uint16_t type, zctDataHome* home, zctFormFileData*& out)
{
    out = nullptr;
    size_t first = LowerBound(type, 1);
    uint16_t cached = 0;
    zctAttributeMapEntry* last = nullptr;
    for (size_t i = first; i < mCache.size() && mCache[i]->mAttributeType == type; ++i) {
        ++cached;
        last = mCache[i];
        if (last->IsNotFound())
            continue;
        auto* data = static_cast<zctFormFileData*>(last);
        if (data->mDataHome != home)
            continue;
        return Ready(data, out);
    }
    size_t target = HomeIndex(home);
    if (target >= mDataHomes.size())
        return 0;
    size_t from = 0;
    uint16_t i = 1;
    if (last) {
        if (last->IsNotFound())
            return 0;  // the chain is complete and home holds none
        size_t lastHome = HomeIndex(static_cast<zctAttributeF*>(last)->mDataHome);
        if (target <= lastHome)
            return 0;
        from = lastHome + 1;
        i = uint16_t(cached + 1);
    }
    for (size_t h = from; h <= target; ++h) {
        zctDataHome* each = mDataHomes[h];
        if (!each->HasResource(type))
            continue;
        if (h == target)
            return Load(type, i, each, out);
        zpError error = AddPlaceholder(type, i, each);
        if (error.IsError())
            return error;
        ++i;
    }
    return 0;
}

zpError zctFBase::LoadIndexedAttribute(zctFormFileData*& out, uint16_t type, uint16_t groupBase, uint16_t index)
{
    out = nullptr;
    zctFormFileData* base = FindAttribute(groupBase, index);
    if (!base)
        return Raise(202, 232, false);
    zctDataHome* home = base->mDataHome;
    base->Unlock();
    zctFormFileData* found = nullptr;
    zpError error = FindInHome(type, home, found);
    if (error.IsError())
        return error;
    if (!found || !found->Lock())
        return Raise(202, 245, false);
    out = found;
    return 0;
}

uint16_t zctFBase::QueryAttribute(uint16_t type, uint16_t index)
{
    uint16_t count = 0;
    zctFormFileData* entry = nullptr;
    FindInstance(type, index, count, entry);
    return count;
}

zpError zctFBase::ReleaseAttribute(zctFormFileData* entry)
{
    if (!entry)
        return 0;
    return entry->Unlock();
}

void zctFBase::Purge()
{
    bool deleted = false;
    for (size_t n = mCache.size(); n-- > 0;) {
        zctAttributeMapEntry* e = mCache[n];
        if (!e->IsNotFound() && static_cast<zctFormFileData*>(e)->IsLocked()) {
            if (e->mCacheIndex != 0)
                break;
            continue;
        }
        mCache.erase(mCache.begin() + long(n));
        delete e;
        deleted = true;
    }
    if (deleted)
        ++mPurgeGeneration;
}

zpError zctFBase::FreeUnlockedData(zctFormFileData* entry)
{
    bool freed = false;
    zpError error(0);
    auto freeOne = [&](zctFormFileData* data) {
        if (data->IsLocked() || data->IsEmpty())
            return true;
        error = data->FreeData();
        if (error.IsError())
            return false;
        freed = freed || data->IsEmpty();
        return true;
    };
    if (entry) {
        // One named block: its own answer, 161 when it is locked.
        error = entry->FreeData();
        freed = error.IsOK() && entry->IsEmpty();
    } else {
        for (zctAttributeMapEntry* e : mCache)
            if (!e->IsNotFound() && !freeOne(static_cast<zctFormFileData*>(e)))
                break;
    }
    if (freed)
        ++mPurgeGeneration;
    return error;
}

int zctAttributeInfo::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctAttributeInfo*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return mAttributeType < o->mAttributeType ? -1 : (mAttributeType > o->mAttributeType ? 1 : 0);
}

zpError zctLoadedAttributes::Count(uint16_t type, uint16_t& count)
{
    auto it = std::lower_bound(mInfos.begin(), mInfos.end(), type,
                               [](const std::unique_ptr<zctAttributeInfo>& i, uint16_t t) { return i->mAttributeType < t; });
    if (it != mInfos.end() && (*it)->mAttributeType == type) {
        count = ++(*it)->mCount;
        return 0;
    }
    try {
        mInfos.insert(it, std::make_unique<zctAttributeInfo>(type, 1));
    } catch (const std::bad_alloc&) {
        return Raise(3, 1443);
    }
    count = 1;
    return 0;
}

zpError zctFBase::LoadAll()
{
    zctLoadedAttributes counts;
    for (zctDataHome* home : mDataHomes) {
        std::vector<uint16_t> ids;
        zpError error = home->GetResourceIDs(ids);
        if (error.IsError())
            return error;
        for (uint16_t id : ids) {
            zctFormFileData* entry = nullptr;
            bool indexed = zctAttributeIdInfo(id).IsIndexed();
            if (indexed) {
                uint16_t count = 0;
                error = counts.Count(id, count);
                if (error.IsOK())
                    error = LookupAttribute(id, count, entry);
            } else {
                error = LookupAttribute(id, 0, entry);
            }
            if (error.IsError())
                return error;
            if (!entry)
                return Raise(15, indexed ? 1514 : 1522);
            if (!entry->Lock())
                return Raise(15, indexed ? 1516 : 1524);
        }
    }
    return 0;
}

zpError zctFBase::GetTemplateString(uint16_t n, zpString& out)
{
    out.Clear();
    if (mIDSectionID == 0)
        return 0;
    zctFormFileData* block = FindAttribute(mIDSectionID);
    if (!block)
        return 0;
    zosMoveableBuffer copy;
    zpError error(0);
    copy.SetData(error, block->GetSize(), block->GetData());
    block->Unlock();
    if (error.IsError())
        return 0;
    zctGetSectionString(copy, mIDSectionID, n, out);
    return 0;
}

// ------------------------------------------------------------ options block

namespace {
zctGlobalOptions*& OptionsSlot()
{
    static zctGlobalOptions* options = nullptr;
    return options;
}

void StoreFolder(const char* text)
{
    std::string& folder = zctGetGlobalOptions()->mLibraryFolder;
    folder.clear();
    if (!text)
        return;
    std::string s(text);
    size_t b = s.find_first_not_of("= \"");
    if (b == std::string::npos)
        return;
    size_t e = s.find_last_not_of(" \"");
    folder = s.substr(b, e - b + 1);
}
}  // namespace

zctGlobalOptions* zctGetGlobalOptions()
{
    if (!OptionsSlot())
        OptionsSlot() = new zctGlobalOptions();
    return OptionsSlot();
}

void zctParseTemplateOptions(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "-nodll") {
            zctGetGlobalOptions()->mNoLibrary = 1;
        } else if (arg.rfind("-dll", 0) == 0) {
            std::string rest = arg.substr(4);
            if (rest.empty() && i + 1 < argc)
                StoreFolder(argv[++i]);
            else
                StoreFolder(rest.c_str());
        }
    }
}

void zctSetTemplateFolderOption(const char* text) { StoreFolder(text); }

void zctFreeGlobalOptions()
{
    delete OptionsSlot();
    OptionsSlot() = nullptr;
}

zpError zctCountSectionStrings(zosMoveableBuffer& buffer, uint16_t sectionID, uint16_t& count)
{
    zpError error(0);
    zctIDSection section(error, buffer, sectionID);
    if (error.IsError())
        return error;
    count = section.GetCount();
    return 0;
}

uint32_t zctSectionUnsigned(const zpString& text)
{
    const char* p = text.GetText();
    if (!p || *p < '0' || *p > '9')
        return 0;
    return uint32_t(std::strtoul(p, nullptr, 10));
}

zpError zctGetSectionString(zosMoveableBuffer& buffer, uint16_t sectionID, uint16_t n, zpString& out)
{
    zpError error(0);
    zctIDSection section(error, buffer, sectionID);
    if (error.IsError())
        return error;
    return section.GetString(n, out);
}
