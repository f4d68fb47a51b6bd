// The alias cache file.
#include "Src/Low/CT/CTAlias/ctAdCFil.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Builds, checks and reads the per-set cache of alias maps. Build keeps a file that IsCurrent
// accepts; otherwise it walks the companion's forms, collects one map per target form and has
// Write lay out header, index and maps. Open runs Check over the whole file but keeps only the
// index, and FindAliasedFieldMap then loads single maps through their entries. Open does not
// compare the check sum, so Build has to run first for the maps to match the templates.
static const char kThisFile[] = "Src/Low/CT/CTAlias/ctAdCFil";

namespace {

zpError Error(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

zpError Damaged(uint32_t line, const char* what)
{
    zpError error = Error(120, line);
    error.AddContext(zpCStringContext(kThisFile, line, what));
    return error;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) { zctPutLE16(out, v); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { zctPutLE32(out, v); }

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads exactly count bytes; the end of the file is a damaged file (120).
zpError ReadExactly(zosFile& file, void* dest, uint32_t count, uint32_t line, const char* what)
{
    zpError error(0);
    uint32_t got = 0;
    file.Read(error, dest, count, got);
    if (error.GetCode() == 146)
        return Damaged(line, what);
    return error;
}

}  // namespace

bool zctAliasCacheFile::IsUsableFileName(const char* text)
{
    if (!text || !*text || std::strlen(text) > 15)
        return false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // Explicit ranges keep the test independent of the locale. A dot, slash, backslash or
        // colon fails, so an id starting with ".." is refused at its first character.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Both form sets are held by plain pointers and not deleted here, so they must outlive this
// object. After an error mCompanion may be null, and GetCheckSum follows it, so Build must not be
// called on an object whose constructor failed.
zctAliasCacheFile::zctAliasCacheFile(zpError& rError, zctFormSet* formSet) : mFormSet(formSet)
{
    if (rError.IsError())
        return;
    if (!formSet) {
        rError = Error(118, __LINE__);
        return;
    }
    formSet->GetCompanionFormSet(rError, mCompanion);
    if (rError.IsError())
        return;
    zosPath folder;
    if (formSet->GetFormSetList())
        formSet->GetFormSetList()->GetCacheFolder(folder);
    Init(rError, folder);
}

zctAliasCacheFile::zctAliasCacheFile(zpError& rError, zctFormSet* formSet, zctFormSet* companion,
                                     const zosPath& cacheFolder)
    : mFormSet(formSet), mCompanion(companion)
{
    if (rError.IsError())
        return;
    if (!formSet || !companion) {
        rError = Error(118, __LINE__);
        return;
    }
    Init(rError, cacheFolder);
}

void zctAliasCacheFile::Init(zpError& rError, const zosPath& cacheFolder)
{
    if (!IsUsableFileName(mFormSet->GetIDText())) {
        rError = Error(124, __LINE__);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "form-set id \"%s\" cannot name a cache file",
                                           mFormSet->GetIDText()));
        return;
    }
    mPath = cacheFolder;
    rError = mPath.ToDirectoryPath();
    if (rError.IsOK()) {
        std::string name = std::string(mFormSet->GetIDText()) + ".ctaf";
        rError = mPath.SetFileName(name.c_str());
    }
}

zctAliasCacheFile::~zctAliasCacheFile() { Close(); }

uint32_t zctAliasCacheFile::GetCheckSum() const
{
    return uint32_t(mCompanion->GetCheckSum() + mFormSet->GetCheckSum());
}

zpError zctAliasCacheFile::Check(zosFile& file, uint32_t& contentSize)
{
    // The whole file once: a cache stands in for the templates, so it is used
    // only while its check record matches every byte before it.
    contentSize = 0;
    const uint32_t size = file.GetSize();
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return Error(3, __LINE__);
    }
    zpError error(0);
    file.Seek(error, 0, 0);
    if (error.IsOK() && size)
        error = ReadExactly(file, bytes.data(), size, __LINE__, "contents");
    if (error.IsError())
        return error;
    if (!zctHasCheckRecord(bytes.data(), bytes.size()))
        return Damaged(__LINE__, "alias cache fails its check record");
    contentSize = size - kZctCheckRecordSize;
    return 0;
}

// Works on a file object of its own, so an index already open in mFile is left alone. Whatever
// goes wrong ends as false, which makes Build replace an unreadable file instead of reporting it.
bool zctAliasCacheFile::IsCurrent()
{
    zpError error(0);
    zosFile file(error, mPath);
    if (error.IsOK() && !file.Exists())
        return false;
    file.Open(error, zosFile::kAccessRead, true);
    uint32_t contentSize = 0;
    if (error.IsOK())
        error = Check(file, contentSize);
    uint8_t header[6];
    if (error.IsOK() && contentSize < sizeof header)
        error = Damaged(__LINE__, "header");
    // Check has read to the end of the file, so the header needs a seek back to the start.
    if (error.IsOK())
        file.Seek(error, 0, 0);
    if (error.IsOK())
        error = ReadExactly(file, header, 6, __LINE__, "header");
    if (file.IsOpen())
        file.Close();
    // The test of error comes first because header is uninitialised after a failure.
    return error.IsOK() && LE16(header) == kMagic && LE32(header + 2) == GetCheckSum();
}

// Several companion forms may alias the same target, and their entries end up in that target's one
// map. Any error but 202 ends the build before Write, so a partial set of maps is not stored. With
// no aliases at all, Write still stores a file with N = 0, and IsCurrent can accept it next time.
zpError zctAliasCacheFile::Build()
{
    if (IsCurrent())
        return 0;

    // One map per target form of this set, sorted by the target's id.
    std::vector<std::unique_ptr<zctAliasedFieldMap>> maps;
    auto byTarget = [](const std::unique_ptr<zctAliasedFieldMap>& map, const zctFormID& id) {
        return map->GetTargetForm()->GetFormID().Compare(id) < 0;
    };
    for (zctForm* source : mCompanion->GetFormList()) {
        zctFieldAliasMap aliases(source);
        zpError error = aliases.Load();
        if (error.GetCode() == 202) {
            // A failed Load counts as well and needs its Unload, here and in the error path below.
            aliases.Unload();
            continue;  // a form that declares no aliases
        }
        for (uint16_t i = 0; error.IsOK() && i < aliases.GetFormAliasCount(); ++i) {
            zctFormAlias alias;
            error = aliases.GetFormAlias(i, alias);
            if (error.IsError())
                break;
            zctFormID id;
            id.SetRaw(alias.GetFormID());
            zctForm* target = mFormSet->FindForm(id);
            if (!target) {
                error = Error(226, 328);
                char text[9];
                id.GetText(text);
                error.AddContext(zpCStringContext(kThisFile, 328, "form %s is not in the form set", text));
                break;
            }
            // Finds the first map not below id. With maps for A and C, the id B lands on C, whose
            // target differs, and the new map goes in before it, so the index comes out sorted
            // without a separate sort.
            auto at = std::lower_bound(maps.begin(), maps.end(), id, byTarget);
            if (at == maps.end() || (*at)->GetTargetForm() != target) {
                std::unique_ptr<zctAliasedFieldMap> map(new (std::nothrow) zctAliasedFieldMap(error, target));
                if (!map) {
                    error = Error(3, 267);
                    break;
                }
                if (error.IsError())
                    break;
                try {
                    // The insertion may reallocate the vector and invalidate at, so the returned
                    // iterator replaces it for the Build call below.
                    at = maps.insert(at, std::move(map));
                } catch (const std::bad_alloc&) {
                    error = Error(3, 267);
                    break;
                }
            }
            error = (*at)->Build(*source, aliases);
        }
        aliases.Unload();
        if (error.IsError())
            return error;
    }
    return Write(maps);
}

zpError zctAliasCacheFile::Write(const std::vector<std::unique_ptr<zctAliasedFieldMap>>& maps)
{
    if (maps.size() > 0xFFFF)
        return Error(6, __LINE__);
    uint16_t n = uint16_t(maps.size());
    std::vector<uint8_t> header;
    Put16(header, kMagic);
    Put32(header, GetCheckSum());
    Put16(header, n);
    // Maps start after the 8 header bytes and the index. Two maps of 100 and 60 bytes get the
    // offsets 8 + 32 = 40 and 140, and the ends 140 and 200.
    uint64_t offset = 8 + uint64_t(zctAliasCacheFileIndexEntry::kStoredSize) * n;
    std::vector<uint32_t> ends;
    for (const auto& map : maps) {
        uint32_t size = map->GetWriteSize();
        uint8_t record[zctAliasCacheFileIndexEntry::kStoredSize];
        zctAliasCacheFileIndexEntry(map->GetTargetForm()->GetFormID(), uint32_t(offset), size).Store(record);
        header.insert(header.end(), record, record + sizeof record);
        offset += size;
        // Held to 31 bits because GetMap seeks with a signed 32-bit offset. Tested on each turn,
        // it also keeps the narrowing casts of offset exact.
        if (offset > 0x7FFFFFFF)
            return Error(6, __LINE__);
        ends.push_back(uint32_t(offset));
    }

    // Written beside the target and renamed over it, so a failed write leaves no cache behind.
    return zctWriteReplacing(mPath, [&](zosStream& stream) {
        zosRawBlock block{uint32_t(header.size()), header.data()};
        stream << block;
        zpError written = stream.GetStatus();
        for (size_t i = 0; written.IsOK() && i < maps.size(); ++i) {
            written = maps[i]->Write(stream);
            // The index goes out before the maps, so each map must end exactly where the index
            // promised; otherwise the later offsets would point at the wrong bytes.
            if (written.IsOK() && stream.GetPosition() != ends[i])
                written = Damaged(__LINE__, "aliased field map changed its size while written");
        }
        return written;
    });
}

zpError zctAliasCacheFile::Open()
{
    if (mOpen)
        return 0;
    // A foreign or damaged file is refused (227, 120); the next build makes it anew.
    return OpenChecked();
}

zpError zctAliasCacheFile::OpenChecked()
{
    zpError error(0);
    mFile.SetPath(error, mPath);
    mFile.Open(error, zosFile::kAccessRead, true);
    if (error.IsError())
        return error;
    uint32_t fileSize = 0;
    // fileSize receives the size without the check record, and the bounds below are taken against
    // that.
    error = Check(mFile, fileSize);
    uint8_t header[8];
    if (error.IsOK())
        mFile.Seek(error, 0, 0);
    if (error.IsOK() && fileSize < 8)
        error = Damaged(__LINE__, "header");
    if (error.IsOK())
        error = ReadExactly(mFile, header, 2, __LINE__, "header");
    // Check has passed by now, so 227 means a file with a valid check record but another first
    // word; a file without a valid record has already failed with 120.
    if (error.IsOK() && LE16(header) != kMagic) {
        error = Error(227, 142);
        error.AddContext(zpCStringContext(kThisFile, 142, "not an alias cache file"));
    }
    if (error.IsOK())
        error = ReadExactly(mFile, header + 2, 6, __LINE__, "header");
    uint16_t n = error.IsOK() ? LE16(header + 6) : 0;
    // The index and the maps lie before the check record.
    uint64_t firstMap = 8 + uint64_t(zctAliasCacheFileIndexEntry::kStoredSize) * n;
    std::vector<uint8_t> records;
    if (error.IsOK()) {
        if (firstMap > fileSize) {
            error = Damaged(__LINE__, "index cut short");
        } else {
            records.resize(size_t(zctAliasCacheFileIndexEntry::kStoredSize) * n);
            error = mFile.Seek(error, 8, 0);
            if (error.IsOK() && n)
                error = ReadExactly(mFile, records.data(), uint32_t(records.size()), __LINE__, "index");
        }
    }
    for (uint16_t i = 0; error.IsOK() && i < n; ++i) {
        std::unique_ptr<zctAliasCacheFileIndexEntry> entry(new (std::nothrow) zctAliasCacheFileIndexEntry);
        if (!entry) {
            error = Error(3, 164);
            break;
        }
        entry->SetData(records.data() + size_t(zctAliasCacheFileIndexEntry::kStoredSize) * i);
        // Keeps each map between the index and the check record, so GetMap later allocates and
        // reads no more than the file holds. The sum is made in 64 bits: 0xFFFFFFF0 + 0x20 would
        // wrap to 0x10 and pass.
        if (entry->GetOffset() < firstMap || uint64_t(entry->GetOffset()) + entry->GetSize() > fileSize) {
            error = Damaged(__LINE__, "index entry outside the file");
            break;
        }
        try {
            mEntries.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            error = Error(3, 180);
        }
    }
    // Drops the partial index and closes the file. mOpen is still 0, so Open may be tried again.
    if (error.IsError()) {
        mEntries.clear();
        if (mFile.IsOpen())
            mFile.Close();
        return error;
    }
    auto order = [](const std::unique_ptr<zctAliasCacheFileIndexEntry>& a,
                    const std::unique_ptr<zctAliasCacheFileIndexEntry>& b) {
        return a->GetFormID().Compare(b->GetFormID()) < 0;
    };
    // FindAliasedFieldMap does a binary search and needs this order. Write already stores it, so
    // the sort is for files that differ; being stable, it keeps equal ids in file order, and the
    // first of them is found.
    if (!std::is_sorted(mEntries.begin(), mEntries.end(), order))
        std::stable_sort(mEntries.begin(), mEntries.end(), order);
    mOpen = 1;
    return 0;
}

// Null with rError clear means that the form has no map or the file is not open; with rError set,
// this read or an earlier step failed. The entry owns the map, so the pointer must not be used
// after Close, and the caller has to Load the map before asking for its entries.
zctAliasedFieldMap* zctAliasCacheFile::FindAliasedFieldMap(zpError& rError, const zctFormID& formID)
{
    if (!mOpen || rError.IsError())
        return nullptr;
    auto at = std::lower_bound(mEntries.begin(), mEntries.end(), formID,
                               [](const std::unique_ptr<zctAliasCacheFileIndexEntry>& e, const zctFormID& id) {
                                   return e->GetFormID().Compare(id) < 0;
                               });
    if (at == mEntries.end() || (*at)->GetFormID() != formID)
        return nullptr;
    return (*at)->GetMap(rError, mFile);
}

zpError zctAliasCacheFile::Close()
{
    if (!mOpen)
        return 0;
    mOpen = 0;
    mEntries.clear();
    return mFile.Close();
}
