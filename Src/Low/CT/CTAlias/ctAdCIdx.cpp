// Index entries of the alias cache file.
#include "Src/Low/CT/CTAlias/ctAdCIdx.h"

#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pExcept.h"

// Stores and restores one 16-byte index record and reads the map it points to on demand. GetMap
// takes the map's bytes from the cache file the caller has opened, tries them with one Load and
// keeps the map in the entry, so later calls do not touch the file. The entry owns the map;
// callers get a plain pointer.
static const char kThisFile[] = "Src/Low/CT/CTAlias/ctAdCIdx";

namespace {

uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

zctAliasCacheFileIndexEntry::~zctAliasCacheFileIndexEntry() = default;

int zctAliasCacheFileIndexEntry::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctAliasCacheFileIndexEntry*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return mFormID.Compare(o->mFormID);
}

void zctAliasCacheFileIndexEntry::Store(uint8_t* out) const
{
    std::memcpy(out, mFormID.GetChars(), 8);
    // Lowest byte first: an offset of 40 is stored as 28 00 00 00.
    Put32(out + 8, mOffset);
    Put32(out + 12, mSize);
}

// Does not touch mMap, so it has to come before the first GetMap.
void zctAliasCacheFileIndexEntry::SetData(const uint8_t* data)
{
    mFormID.SetRaw(reinterpret_cast<const char*>(data));
    mOffset = LE32(data + 8);
    mSize = LE32(data + 12);
}

zctAliasedFieldMap* zctAliasCacheFileIndexEntry::GetMap(zpError& rError, zosFile& file)
{
    if (rError.IsError())
        return nullptr;
    if (mMap)
        return mMap.get();
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[mSize ? mSize : 1]);
    if (!bytes) {
        rError = zpError(zpExceptionBase(3, kThisFile, 91, true));
        return nullptr;
    }
    zpError error(0);
    file.Seek(error, int32_t(mOffset), 0);
    uint32_t got = 0;
    file.Read(error, bytes.get(), mSize, got);
    if (error.IsError()) {
        if (error.GetCode() == 146) {
            error = zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
            error.AddContext(zpCStringContext(kThisFile, __LINE__, "aliased field map cut off by the end of the file"));
        }
        rError = error;
        return nullptr;
    }
    std::unique_ptr<zctAliasedFieldMap> map(new (std::nothrow) zctAliasedFieldMap);
    if (!map) {
        rError = zpError(zpExceptionBase(3, kThisFile, 106, true));
        return nullptr;
    }
    map->SetData(error, mSize, bytes.get());
    // A map that cannot be read is refused here rather than by every later user.
    if (error.IsOK())
        error = map->Load();
    if (error.IsError()) {
        rError = error;
        return nullptr;
    }
    // Ends the trial Load, so the map is kept unloaded and each user pairs its own Load and
    // Unload.
    map->Unload();
    // Kept only now: after any error above mMap stays null, and the next call reads the file
    // again.
    mMap = std::move(map);
    return mMap.get();
}
