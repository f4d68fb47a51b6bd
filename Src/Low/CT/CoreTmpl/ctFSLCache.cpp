// Marking cached files and rebuilding templates from the template cache.
#include "Src/Low/CT/CoreTmpl/ctFSLCache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pExcept.h"

// The errors of these steps carry the list's source, where they belong.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFSLst2";

namespace {

// Compares through kUpperTable and counts the end of a name as 0, so a prefix sorts first: "AB"
// against "ABC" gives -1. zctMarkCachedFiles merges two lists by this result, so it must agree
// with the sort in zctListDirectoryFiles and with the order of GetSortedFileNames.
int CompareLeaf(const std::string& name, const zctCFileName& record)
{
    char text[13];
    record.GetName(text);
    for (size_t i = 0;; ++i) {
        unsigned char a = i < name.size() ? zctFormID::kUpperTable[uint8_t(name[i])] : 0;
        unsigned char b = zctFormID::kUpperTable[uint8_t(text[i])];
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

bool Matches(const char* pattern, const std::string& name)
{
    // The text after the last dot counts: "a.b.c" is matched by "c", and a name without a dot by
    // the empty extension.
    size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    return zctMatchTemplateExtension(pattern, extension.c_str());
}

// A home is usable while its file record exists and carries no mark. Deleted, changed and
// not-taken files all fail here, which keeps their templates from being rebuilt out of old cache
// data.
bool Unmarked(const zctCacheFile& cache, const zctCDataHome& home)
{
    const zctCFileName* file = cache.GetFileName(home.mFileIndex);
    return file && file->mMarks == 0;
}

// Needs loading, and keeps its id-section id only when the first usable home is its first home.
template <class Record>
void MarkRecord(const zctCacheFile& cache, Record& record)
{
    record.mLoadNeeded = 0;
    bool keepID = false;
    for (const zctCDataHome& home : record.mHomes) {
        if (!Unmarked(cache, home))
            continue;
        // Tested before mLoadNeeded is set, so the first usable home alone decides. With a changed
        // home of mFirst 1 followed by an unmarked one of mFirst 0, the record is loaded but loses
        // its id. The changed file may already have been loaded with that id section, and keeping
        // the id would then raise error 209 in zctBuildFromCache.
        if (!record.mLoadNeeded)
            keepID = home.mFirst == 1;
        record.mLoadNeeded = 1;
    }
    if (!keepID)
        record.mIDSectionID = 0;
}

zpError AddHomes(const zctCacheFile& cache, const std::vector<zctCDataHome>& homes, zctFBase& target,
                 const zctCacheFileResolver& fileOf, uint32_t line)
{
    for (const zctCDataHome& home : homes) {
        if (!Unmarked(cache, home))
            continue;
        zctFormFileName* file = fileOf ? fileOf(home.mFileIndex) : nullptr;
        // A home whose file the resolver does not know is left out without an error.
        if (!file)
            continue;
        zctDataHome* dataHome = new (std::nothrow) zctDataHome(file, home.mGroup);
        if (!dataHome)
            return zpError(zpExceptionBase(3, kThisFile, line, true));
        // Homes are searched in order, so the one with mFirst 1 goes to the front, ahead of homes
        // the target already has from freshly loaded files.
        zpError error = home.mFirst == 1 ? target.InsertDataHomeFirst(dataHome) : target.AddDataHome(dataHome);
        if (error.IsError())
            return error;
    }
    return 0;
}

// The file of a record's first data home, told what the record says its id section holds.
template <class Record>
void ExpectHeader(const zctCacheFile& cache, const Record& record, const zctCacheFileResolver& fileOf,
                  zctCachedHeader header, const zosPath* cacheFile)
{
    if (record.mIDSectionID == 0 || !fileOf)
        return;
    for (const zctCDataHome& home : record.mHomes) {
        // The search ends at the first unmarked home with mFirst 1, even when the resolver has no
        // file for it. The header is a by-value copy, so filling in section and group leaves the
        // caller's untouched.
        if (home.mFirst != 1 || !Unmarked(cache, home))
            continue;
        if (zctFormFileName* file = fileOf(home.mFileIndex)) {
            header.mSectionID = record.mIDSectionID;
            header.mGroup = home.mGroup;
            file->ExpectHeader(header, cacheFile ? *cacheFile : zosPath());
        }
        return;
    }
}

// Templates come from their moveable pools' allocator, which throws when memory runs out.
template <class T, class... Args>
T* MakeNew(Args&&... args)
{
    try {
        return new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint32_t ModificationTime(const zosPath& file)
{
    zosFileStatus status;
    zpError error(0);
    zosFile(error, file).GetStatus(error, status);
    // Failure to open the file or get its status yields 0 instead of an error, so callers cannot
    // tell it from a real time of 0.
    return error.IsOK() ? uint32_t(status.GetModificationTime().GetTime()) : 0;
}

}  // namespace

// Names are later joined to a directory path, so separators, colons and the two dot names are
// refused because they could lead outside that directory. The cast to unsigned keeps bytes from
// 0x80 up from being taken for control characters.
bool zctIsPlainFileName(const char* name)
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return false;
    return true;
}

void zctListDirectoryFiles(zpError& rError, const zosPath& directory, std::vector<zctListedFile>& listing)
{
    listing.clear();
    if (rError.IsError())
        return;
    zosDirectory files(rError, directory);
    zpString all;
    all.Assign("*.*");
    files.Scan(rError, all, false);
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < files.GetEntryCount(); ++i) {
        zosFileStatus* entry = files.GetEntry(i);
        if (entry && !entry->IsDirectory() && zctIsPlainFileName(entry->GetName().GetText()))
            listing.push_back(zctListedFile{entry->GetName().GetText(), uint32_t(entry->GetModificationTime().GetTime())});
    }
    // Must give the same order as CompareLeaf: upper-cased bytes first, then the shorter name. The
    // merge in zctMarkCachedFiles would otherwise step past equal names and take a present file
    // for a deleted one.
    std::stable_sort(listing.begin(), listing.end(), [](const zctListedFile& a, const zctListedFile& b) {
        size_t n = std::min(a.mName.size(), b.mName.size());
        for (size_t i = 0; i < n; ++i) {
            unsigned char x = zctFormID::kUpperTable[uint8_t(a.mName[i])], y = zctFormID::kUpperTable[uint8_t(b.mName[i])];
            if (x != y)
                return x < y;
        }
        return a.mName.size() < b.mName.size();
    });
}

const zctListedFile* zctFindListedFile(const std::vector<zctListedFile>& listing, const char* name)
{
    if (!zctIsPlainFileName(name))
        return nullptr;
    const size_t length = std::strlen(name);
    // A name longer than the record field cannot equal a cached name, and the test also keeps the
    // copy below within mName.
    if (length > sizeof(zctCFileName::mName))
        return nullptr;
    zctCFileName record;
    std::memcpy(record.mName, name, length);
    for (const zctListedFile& file : listing)
        if (CompareLeaf(file.mName, record) == 0)
            return &file;
    return nullptr;
}

// Walks two lists sorted alike, in step. With A and C listed and B and C recorded, A is new and
// goes to toLoad if its extension matches, B is marked deleted, and C is compared by date. A new
// file leaves stale false, so a caller deciding whether to rewrite the cache must look at toLoad
// as well.
void zctMarkCachedFiles(const char* pattern, const std::vector<zctListedFile>& listing, zctCacheFile& cache,
                        std::vector<std::string>& toLoad, bool& stale)
{
    stale = false;
    const std::vector<zctCFileName*>& records = cache.GetSortedFileNames();
    size_t r = 0, l = 0;
    while (l < listing.size() || r < records.size()) {
        if (r == records.size()) {
            if (Matches(pattern, listing[l].mName))
                toLoad.push_back(listing[l].mName);
            ++l;
            continue;
        }
        if (l == listing.size()) {
            records[r++]->mMarks |= zctCFileName::kDeleted;
            stale = true;
            continue;
        }
        int c = CompareLeaf(listing[l].mName, *records[r]);
        if (c < 0) {
            if (Matches(pattern, listing[l].mName))
                toLoad.push_back(listing[l].mName);
            ++l;
        } else if (c > 0) {
            records[r++]->mMarks |= zctCFileName::kDeleted;
            stale = true;
        } else {
            // The listed time is packed first because the record holds its date in that form. A
            // changed file is marked whatever its extension, but loaded only when the pattern
            // matches.
            if (zctCacheFile::PackTime(listing[l].mDate) != records[r]->mDate) {
                records[r]->mMarks |= zctCFileName::kChanged;
                stale = true;
                if (Matches(pattern, listing[l].mName))
                    toLoad.push_back(listing[l].mName);
            }
            ++l;
            ++r;
        }
    }
}

void zctReadDirectoryCache(zpError& rError, const zosPath& directory, const char* pattern, uint8_t rescan,
                           std::unique_ptr<zctCacheFile>& cache, std::vector<std::string>& toLoad, bool& stale,
                           std::vector<zctListedFile>* listed)
{
    stale = false;
    if (rError.IsError())
        return;
    zosPath path = directory;
    rError = path.ToDirectoryPath();
    if (rError.IsOK())
        rError = path.SetFileName("cache.ctfs");
    if (rError.IsError())
        return;
    cache.reset(new (std::nothrow) zctCacheFile(rError, path));
    if (!cache) {
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
        return;
    }
    if (rError.IsError())
        return;
    std::vector<zctListedFile> own;
    std::vector<zctListedFile>& listing = listed ? *listed : own;
    zctListDirectoryFiles(rError, directory, listing);
    // Without a rescan no file is marked and toLoad stays as it was, so the cache counts as
    // current. The listing is filled either way, since the caller needs it to look up recorded
    // names.
    if (rError.IsError() || !rescan)
        return;
    zctMarkCachedFiles(pattern, listing, *cache, toLoad, stale);
}

void zctMarkCacheLoads(zctCacheFile& cache)
{
    for (uint16_t s = 0; s < cache.GetFormSetCount(); ++s) {
        zctCFormSet* set = cache.GetFormSet(s);
        MarkRecord(cache, *set);
        for (auto& form : set->mForms) {
            MarkRecord(cache, *form);
            // zctBuildFromCache skips a set that needs no loading together with its forms, so one
            // form to load must pull its set in, even if the set has no usable home itself.
            if (form->mLoadNeeded)
                set->mLoadNeeded = 1;
        }
    }
}

// Merges the cached records into sets that may already hold freshly loaded templates. For the same
// id the higher template number wins: an existing 5 makes a record 3 be ignored, an existing 3 is
// deleted and replaced by a record 5, and equal numbers are merged by adding the record's homes.
// Forms follow the same rule within their set.
void zctBuildFromCache(zpError& rError, zctCacheFile& cache, std::vector<zctFormSet*>& sets, zctFormSetList* list,
                       const zctCacheFileResolver& fileOf, const zosPath* cacheFile)
{
    if (rError.IsError())
        return;
    for (uint16_t s = 0; s < cache.GetFormSetCount() && rError.IsOK(); ++s) {
        zctCFormSet* record = cache.GetFormSet(s);
        if (!record->mLoadNeeded)
            continue;
        char id[16];
        record->GetID(id);
        zctFormSet* set = nullptr;
        for (size_t i = 0; i < sets.size(); ++i) {
            if (!sets[i] || std::strcmp(sets[i]->GetIDText(), id) != 0)
                continue;
            zctFormSet* existing = sets[i];
            // Comes before the numbers are compared, so two id sections for one set id are an
            // error even when one template would have replaced the other.
            if (existing->GetIDSectionID() != 0 && record->mIDSectionID != 0) {
                rError = zpError(zpExceptionBase(209, kThisFile, 662, true));
                rError.AddContext(zpCStringContext(kThisFile, 663, id));
                return;
            }
            if (existing->GetTemplateNumber() > record->mNumber) {
                set = existing;  // the higher set stays; the record is ignored
                break;
            }
            if (existing->GetTemplateNumber() == record->mNumber) {
                // The existing set was built without its id section, so flags and section id are
                // taken from the record. Otherwise its own values stay.
                if (existing->GetIDSectionID() == 0) {
                    existing->SetFlags(record->mFlags);
                    existing->SetIDSectionID(record->mIDSectionID);
                }
                set = existing;
                break;
            }
            sets.erase(sets.begin() + long(i));
            delete existing;
            break;
        }
        // Skips the forms too when the existing set is the higher one; a merged or missing set
        // goes on.
        if (set && set->GetTemplateNumber() > record->mNumber)
            continue;
        if (!set) {
            std::unique_ptr<zctFormSet> made(MakeNew<zctFormSet>(rError, list));
            if (!made) {
                rError = zpError(zpExceptionBase(3, kThisFile, 745, true));
                return;
            }
            made->SetIDString(id);
            made->SetTemplateNumber(record->mNumber);
            made->SetFlags(record->mFlags);
            made->SetIDSectionID(record->mIDSectionID);
            set = made.get();
            sets.push_back(made.release());
        }
        rError = AddHomes(cache, record->mHomes, *set, fileOf, 745);
        zctCachedHeader setHeader;
        std::memcpy(setHeader.mSetID, id, sizeof setHeader.mSetID);
        setHeader.mNumber = record->mNumber;
        setHeader.mFlags = record->mFlags;
        ExpectHeader(cache, *record, fileOf, setHeader, cacheFile);
        // Appending mode must be switched off again after the forms, so the loop leaves by
        // continue or break and never returns, even on an error.
        set->SetAppending(1);
        for (auto& cform : record->mForms) {
            if (rError.IsError() || !cform->mLoadNeeded)
                continue;
            zctForm* existing = set->FindForm(cform->mFormID);
            zctForm* form = nullptr;
            if (existing && existing->GetTemplateNumber() > cform->mNumber)
                continue;
            if (existing && existing->GetTemplateNumber() == cform->mNumber) {
                form = existing;
            } else {
                if (existing) {
                    // The lower form is taken out of the set before it is deleted, so the set
                    // keeps no pointer to it.
                    set->RemoveForm(existing);
                    delete existing;
                }
                form = set->NewForm(cform->mFormID);
                if (!form) {
                    rError = zpError(zpExceptionBase(3, kThisFile, 603, true));
                    break;
                }
                form->SetTemplateNumber(cform->mNumber);
                form->SetFlags(cform->mFlags);
                form->SetIDSectionID(cform->mIDSectionID);
                form->SetCopyType(cform->mCopyType);
                form->SetMaxCopies(int16_t(cform->mMaxCopies));
                form->SetFormSet(set);
                set->AddForm(rError, form);
                // The set owns the form once AddForm succeeds; until then it has to be deleted
                // here.
                if (rError.IsError()) {
                    delete form;
                    break;
                }
            }
            rError = AddHomes(cache, cform->mHomes, *form, fileOf, 603);
            zctCachedHeader formHeader;
            formHeader.mFormSection = 1;
            formHeader.mFormID = cform->mFormID;
            formHeader.mNumber = cform->mNumber;
            formHeader.mFlags = cform->mFlags;
            formHeader.mCopyType = cform->mCopyType;
            formHeader.mMaxCopies = int16_t(cform->mMaxCopies);
            ExpectHeader(cache, *cform, fileOf, formHeader, cacheFile);
        }
        set->SetAppending(0);
    }
}

// The order matters: new and changed files are loaded first, unchanged ones are then recorded, and
// the cached templates are merged last against what was loaded. The cache is read from the
// directory itself but rewritten in cacheFolder.
void zctUpdateDirectoryWithCache(zpError& rError, const zosPath& directory, const char* pattern, uint8_t rescan,
                                 const zosPath& cacheFolder, zctFormSetList* list, const zctListCacheHooks& hooks)
{
    std::unique_ptr<zctCacheFile> cache;
    std::vector<std::string> toLoad;
    bool stale = false;
    std::vector<zctListedFile> listing;
    zctReadDirectoryCache(rError, directory, pattern, rescan, cache, toLoad, stale, &listing);
    if (rError.IsError() || !hooks.formSets)
        return;
    zosPath folder = directory;
    rError = folder.ToDirectoryPath();
    for (const std::string& name : toLoad) {
        if (rError.IsError())
            return;
        zosPath file = folder;
        rError = file.SetFileName(name.c_str());
        if (rError.IsError())
            return;
        if (hooks.addFile)
            hooks.addFile(rError, file, ModificationTime(file));
    }
    if (rError.IsError())
        return;

    // Unchanged files are recorded by the list without being opened.
    std::vector<zctFormFileName*> files(cache->GetFileNameCount(), nullptr);
    for (uint16_t i = 0; i < cache->GetFileNameCount() && rError.IsOK(); ++i) {
        const zctCFileName* record = cache->GetFileName(i);
        // Marked records need no list entry: a deleted file is gone, and a changed one was handled
        // through toLoad if its extension matched.
        if (record->mMarks != 0 || !hooks.recordFile)
            continue;
        char name[13];
        record->GetName(name);
        // Only a file the listing holds, under its listed name.
        const zctListedFile* listed = zctFindListedFile(listing, name);
        zosPath file = folder;
        if (listed)
            rError = file.SetFileName(listed->mName.c_str());
        if (listed && rError.IsOK())
            files[i] = hooks.recordFile(rError, file, ModificationTime(file));
        // Without the list's record its templates cannot be made here.
        if (!files[i])
            cache->GetFileName(i)->mMarks |= zctCFileName::kNotTaken;
    }
    if (rError.IsError())
        return;
    // Has to follow the loop above, because the kNotTaken marks set there decide which homes still
    // count as usable.
    zctMarkCacheLoads(*cache);
    zosPath cachePath = folder;
    rError = cachePath.SetFileName("cache.ctfs");
    if (rError.IsError())
        return;
    zctBuildFromCache(rError, *cache, *hooks.formSets, list,
                      [&files](uint16_t i) { return i < files.size() ? files[i] : nullptr; }, &cachePath);
    // The cache is rewritten when a file was loaded or a record went stale. With neither, the
    // existing cache file stays untouched.
    if (rError.IsError() || (toLoad.empty() && !stale) || !hooks.fileNames)
        return;
    zosPath target = cacheFolder;
    rError = target.ToDirectoryPath();
    if (rError.IsOK())
        rError = target.SetFileName("cache.ctfs");
    if (rError.IsError())
        return;
    // A separate error keeps a failed write from spoiling the finished load: with a writeFailed
    // hook the failure goes there and rError stays clear, without one it becomes the result.
    zpError written(0);
    zctCacheFile rewritten(written, target, hooks.fileNames(), *hooks.formSets);
    if (written.IsError() && hooks.writeFailed)
        hooks.writeFailed(written);
    else
        rError = written;
}
