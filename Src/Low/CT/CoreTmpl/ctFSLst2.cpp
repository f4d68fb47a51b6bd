// The form-set list: scanning the template directories and building the templates.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <set>
#include <utility>

#include "Src/Low/CT/CoreTmpl/ctFSLCache.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osResFil.h"
#include "Src/Low/P/Primary/pExcept.h"

// Walks the template directories and turns the files found there into form sets and forms. Scan
// goes depth first, and a directory is read either file by file or through its cache; both ways
// record files in mFileNames and put sets into mFormSets. A file's sections pass through
// ApplyFormSetSection and then ApplyFormSection, where the higher template number wins. Afterwards
// the forms of the set ALL are shared out, checksums are computed and APPLICATION is taken aside,
// in that order. Errors travel in rError.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFSLst2";

namespace {
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

// Read by HomeSum, so it has to be on before Scan reaches the checksums. It is one switch for the
// process, not one per list.
uint8_t gTrackTableDates = 0;

// Deeper nesting than this is taken for a link loop.
constexpr int kMaxDepth = 64;

// Both ends belong to the range. Such a section describes the set alone, so AddTemplateFile makes
// no form from it.
bool IsHeaderSection(uint16_t id) { return id >= 18500 && id <= 18999; }

// Templates live in pools or on the heap; either way a failed allocation gives null here.
template <class T, class... Args>
T* TryNew(Args&&... args)
{
    try {
        return new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
}  // namespace

uint8_t zctSetTrackFieldTableDates(uint8_t on)
{
    uint8_t previous = gTrackTableDates;
    gTrackTableDates = on;
    return previous;
}

// Compares position by position, ignoring case. The pattern "a,bc" means a or b, followed by c, so
// it takes "AC" and "bc" but neither "abc" nor "a". Null counts as empty text.
bool zctMatchTemplateExtension(const char* pattern, const char* extension)
{
    const char* p = pattern ? pattern : "";
    const char* e = extension ? extension : "";
    while (*p && *e) {
        // One position: a character, or alternatives joined by commas.
        bool matched = false;
        char c = char(std::toupper(static_cast<unsigned char>(*e)));
        for (;;) {
            char alt = *p++;
            if (alt == '?') {
                // The wildcard refuses an underscore, but an alternative can admit it: "_,?" takes
                // every character.
                if (*e != '_')
                    matched = true;
            } else if (char(std::toupper(static_cast<unsigned char>(alt))) == c) {
                matched = true;
            }
            // Alternatives are read through even after a match, so that p ends at the next
            // position. A comma that closes the pattern is a character to be matched, not a
            // separator.
            if (*p != ',' || p[1] == 0)
                break;
            ++p;
        }
        if (!matched)
            return false;
        ++e;
    }
    return *p == 0 && *e == 0;
}

// The order of the steps matters. Common forms are merged before the checksums, so they count in
// each set that received them. APPLICATION leaves the list after the checksums, so its sum is part
// of mTotalCheckSum. If nothing remains in the list after that, the scan ends in error 214.
void zctFormSetList::Scan(zpError& rError)
{
    if (rError.IsError())
        return;
    mTotalCheckSum = 0;
    if (mDirectories.empty()) {
        rError = Raise(216, 1345);
        return;
    }
    for (const auto& directory : mDirectories) {
        ScanDirectory(rError, *directory, 0);
        if (rError.IsError())
            break;
    }
    if (rError.IsOK())
        MergeCommonForms();
    if (rError.IsOK())
        ComputeCheckSums(rError);
    // With an application set kept from an earlier scan, a newly found one stays in the ordinary
    // list.
    if (rError.IsOK() && !mApplicationSet)
        mApplicationSet = TakeOut("APPLICATION");
    if (rError.IsOK() && mFormSets.empty())
        rError = Raise(214, 1435);
    else if (rError.GetCode() == 122)
        rError = Raise(214, 1439);
}

// Handles the directory itself before its subdirectories. Scan starts at depth 0, so levels 0 to
// 64 are read and level 65 is left out without an error.
void zctFormSetList::ScanDirectory(zpError& rError, const zosPath& path, int depth)
{
    if (rError.IsError() || depth > kMaxDepth)
        return;
    if (mUseCache)
        UpdateDirectoryWithCache(rError, path);
    else
        UpdateDirectoryTemplates(rError, path);
    // A directory that cannot be read is passed over.
    if (rError.GetCode() == 117) {
        rError = 0;
        return;
    }
    if (rError.IsError())
        return;
    zpString all;
    all.Assign("*.*");
    zosDirectory subdirectories(rError, path);
    subdirectories.Scan(rError, all, true);
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < subdirectories.GetEntryCount() && rError.IsOK(); ++i) {
        zosFileStatus* entry = subdirectories.GetEntry(i);
        if (!entry || !zctIsPlainFileName(entry->GetName().GetText()))
            continue;
        zosPath sub(subdirectories.GetPath());
        rError = sub.Parse(entry->GetName().GetText());
        if (rError.IsOK())
            rError = sub.ToDirectoryPath();
        if (rError.IsOK())
            ScanDirectory(rError, sub, depth + 1);
    }
}

// Lists the directory and hands the files whose extension fits mPattern to AddTemplateFile. A name
// that cannot be parsed into a path ends the work before a single file here is added.
void zctFormSetList::UpdateDirectoryTemplates(zpError& rError, const zosPath& path)
{
    zosDirectory files(rError, path);
    zpString all;
    all.Assign("*.*");
    files.Scan(rError, all, false);
    if (rError.IsError())
        return;
    // Marked first, added after: adding reads the files.
    std::vector<std::pair<zosPath, uint32_t>> marked;
    for (uint16_t i = 0; i < files.GetEntryCount(); ++i) {
        zosFileStatus* entry = files.GetEntry(i);
        // A name that the framework would read as a path never names a template here.
        if (!entry || entry->IsDirectory() || !zctIsPlainFileName(entry->GetName().GetText()))
            continue;
        const char* dot = entry->GetExtension();
        if (!zctMatchTemplateExtension(mPattern.GetText(), *dot == '.' ? dot + 1 : dot))
            continue;
        zosPath file(files.GetPath());
        rError = file.Parse(entry->GetName().GetText());
        if (rError.IsError())
            return;
        marked.emplace_back(file, uint32_t(entry->GetModificationTime().GetTime()));
    }
    for (const auto& [file, date] : marked) {
        AddTemplateFile(rError, file, date);
        if (rError.IsError())
            return;
    }
}

// Fills the list from the directory's cache, or from its files when a rescan is due. The hooks
// hold before and directory by reference, so both must live until zctUpdateDirectoryWithCache
// returns.
void zctFormSetList::UpdateDirectoryWithCache(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return;
    zosPath directory(path);
    rError = directory.ToDirectoryPath();
    if (rError.IsError())
        return;
    std::set<std::string> before;
    for (zctFormSet* set : mFormSets)
        before.insert(set->GetIDText());
    zctListCacheHooks hooks;
    hooks.addFile = [this, &before](zpError& e, const zosPath& file, uint32_t date) {
        AddTemplateFile(e, file, date);
        // Sets made from files were announced as they were added.
        for (zctFormSet* set : mFormSets)
            before.insert(set->GetIDText());
    };
    hooks.recordFile = [this, &directory](zpError&, const zosPath& file, uint32_t) {
        return RecordCachedFile(file, directory);
    };
    hooks.fileNames = [this, &directory] { return FileNamesIn(directory); };
    hooks.formSets = &mFormSets;
    // The cache only saves time: one that cannot be written is made again at the next start.
    hooks.writeFailed = [](const zpError&) {};
    // A directory without a usable cache is listed whatever the rescan switch says:
    // there is nothing to rebuild it from. A damaged cache is dropped and made anew.
    uint8_t rescan = mRescan;
    zosPath cachePath(directory);
    rError = cachePath.SetFileName("cache.ctfs");
    if (rError.IsError())
        return;
    {
        // The probe has its own error, so a damaged cache does not stop the scan. The block ends
        // before the update, so the probe is gone when the same file is used again.
        zpError damaged(0);
        zctCacheFile probe(damaged, cachePath);
        if (damaged.IsError()) {
            zpString text;
            if (cachePath.GetFullPath(text).IsOK())
                zosFile::Remove(text);
        }
        if (damaged.IsError() || probe.GetFileNameCount() == 0)
            rescan = 1;
    }
    // One place for reading and writing: the directory's own "cache.ctfs", so that
    // every directory keeps its own cache.
    zctUpdateDirectoryWithCache(rError, directory, mPattern.GetText(), rescan, directory, this, hooks);
    // Runs even after a failed update, so sets that did reach the list are still announced.
    NotifyLoaded(before);
}

// Builds sets from a cache that is already open. Unmarked records are matched with files present
// in the directory. The vector files runs parallel to the cache's records, and null in it means
// the record was not taken.
void zctFormSetList::BuildFromCache(zpError& rError, zctCacheFile& cache, const zosPath& path)
{
    if (rError.IsError())
        return;
    zosPath directory(path);
    rError = directory.ToDirectoryPath();
    if (rError.IsError())
        return;
    // Only files the directory holds, under their listed names.
    std::vector<zctListedFile> listing;
    zpError listed(0);
    zctListDirectoryFiles(listed, directory, listing);
    std::vector<zctFormFileName*> files(cache.GetFileNameCount(), nullptr);
    for (uint16_t i = 0; i < cache.GetFileNameCount(); ++i) {
        zctCFileName* record = cache.GetFileName(i);
        if (record->mMarks != 0)
            continue;
        char name[13];
        record->GetName(name);
        const zctListedFile* entry = zctFindListedFile(listing, name);
        zosPath file(directory);
        if (entry && file.SetFileName(entry->mName.c_str()).IsOK())
            files[i] = RecordCachedFile(file, directory);
        // Also reached when the file is already in mFileNames, since RecordCachedFile then gives
        // null; this keeps a file from being loaded twice.
        if (!files[i])
            record->mMarks |= zctCFileName::kNotTaken;
    }
    std::set<std::string> before;
    for (zctFormSet* set : mFormSets)
        before.insert(set->GetIDText());
    zctMarkCacheLoads(cache);
    zctBuildFromCache(rError, cache, mFormSets, this,
                      [&files](uint16_t i) { return i < files.size() ? files[i] : nullptr; });
    NotifyLoaded(before);
}

void zctFormSetList::NotifyLoaded(const std::set<std::string>& before)
{
    if (mObservers.empty())
        return;
    for (zctFormSet* set : mFormSets) {
        if (before.count(set->GetIDText()))
            continue;
        for (auto& [key, observer] : mObservers)
            if (observer)
                observer->FormSetLoaded(set->GetIDText());
    }
}

zctFormFileName* zctFormSetList::FindFileName(const zosPath& path) const
{
    for (const auto& known : mFileNames)
        if (known->GetPath().Compare(&path) == 0)
            return known.get();
    return nullptr;
}

// Keeps mFileNames sorted by path. It does not look for duplicates, so callers ask FindFileName
// first.
zctFormFileName* zctFormSetList::InsertFileName(const zosPath& path, uint32_t date)
{
    auto name = std::make_unique<zctFormFileName>(path);
    name->mDate = date;
    // Taken before the move empties name. The pointer stays valid when the vector grows, because
    // only the unique_ptr moves and not the record.
    zctFormFileName* record = name.get();
    auto at = std::lower_bound(mFileNames.begin(), mFileNames.end(), name,
                               [](const auto& a, const auto& b) { return a->GetPath().Compare(&b->GetPath()) < 0; });
    mFileNames.insert(at, std::move(name));
    return record;
}

zctFormFileName* zctFormSetList::RecordCachedFile(const zosPath& path, const zosPath& directory)
{
    // A damaged record must not lead outside the directory: a plain listed name in it.
    zosPath folder(path);
    if (folder.SetFileName("").IsError() || folder.Compare(&directory) != 0 || path.GetName().GetLength() == 0)
        return nullptr;
    std::string leaf = std::string(path.GetName().GetText()) + path.GetExtension().GetText();
    if (!zctIsPlainFileName(leaf.c_str()))
        return nullptr;
    if (FindFileName(path))
        return nullptr;
    zosFileStatus status;
    zpError error(0);
    zosFile(error, path).GetStatus(error, status);
    if (error.IsError() || status.IsDirectory())
        return nullptr;
    // The date comes from the file on disk, not from the cache, and HomeSum later works with it.
    return InsertFileName(path, uint32_t(status.GetModificationTime().GetTime()));
}

std::vector<zctFormFileName*> zctFormSetList::FileNamesIn(const zosPath& directory) const
{
    std::vector<zctFormFileName*> out;
    for (const auto& file : mFileNames) {
        zosPath folder(file->GetPath());
        if (folder.SetFileName("").IsOK() && folder.Compare(&directory) == 0)
            out.push_back(file.get());
    }
    return out;
}

// Finds sections by probing. In a group the run from 18000 is tried first, then 18500, then 11000;
// a run goes on while the next id exists, and its end leads to the next group. With just 18000 and
// 18001 in group 1, the probe of 18002 fails, then 18000, 18500 and 11000 fail in group 2 and the
// loop ends.
void zctFormSetList::AddTemplateFile(zpError& rError, const zosPath& path, uint32_t date)
{
    if (rError.IsError())
        return;
    // Each file once, also when the directories are scanned again.
    if (FindFileName(path))
        return;
    zosResourceFile& file = zctDataHome::GetSharedResourceFile();
    rError = file.SetPath(path);
    if (rError.IsError())
        return;
    zctFormFileName* record = InsertFileName(path, date);

    uint16_t group = 1, id = 18000;
    while (rError.IsOK()) {
        // Other reads (side data, earlier files) may have moved the shared file elsewhere.
        rError = file.SetPath(path);
        if (rError.IsError())
            break;
        if (!file.HasResource(id, group)) {
            if (id == 11000)
                break;
            if (id == 18000) {
                id = 18500;
            } else if (id == 18500) {
                id = 11000;
            } else {
                // A 16-bit group would wrap from 65535 to 0 and the search would start over; id
                // has the same guard below.
                if (group == 65535)
                    break;
                ++group;
                id = 18000;
            }
            continue;
        }
        zosMoveableBuffer section;
        rError = file.ReadResource(section, id, group);
        if (rError.IsError())
            break;
        zctFormSet* set = ApplyFormSetSection(rError, section, id, record, group);
        // The set returned may be an existing one with a higher number. Forms are still offered to
        // it, and ApplyFormSection decides by the form's own number.
        if (rError.IsOK() && set && !IsHeaderSection(id))
            ApplyFormSection(rError, set, section, id, record, group);
        if (id == 65535)
            break;
        ++id;
    }
}

// Makes a set from the section and weighs it against the one with the same ID. With number 3 in
// the list, an incoming 2 is dropped, a 3 adds to the existing set, and a 4 replaces that set.
// Returns the set to go on with, or null if none could be made.
zctFormSet* zctFormSetList::ApplyFormSetSection(zpError& rError, zosMoveableBuffer& section, uint16_t id,
                                                zctFormFileName* file, uint16_t group)
{
    zctFormSet* fresh = TryNew<zctFormSet>(rError, this, section, id);
    if (!fresh) {
        rError = Raise(3, 300);
        return nullptr;
    }
    if (rError.IsError()) {
        delete fresh;
        return nullptr;
    }
    zctFormSet* set = fresh;
    bool added = false;
    if (zctFormSet* existing = FindFormSet(fresh->GetIDText())) {
        if (existing->GetTemplateNumber() >= fresh->GetTemplateNumber()) {
            bool greater = existing->GetTemplateNumber() > fresh->GetTemplateNumber();
            delete fresh;
            if (greater)
                return existing;
            set = existing;
        } else {
            mFormSets.erase(std::find(mFormSets.begin(), mFormSets.end(), existing));
            delete existing;
        }
    }
    if (set == fresh) {
        set->SetAppending(0);
        mFormSets.push_back(set);
        // Observers hear of a set from the section that created it; later sections of equal number
        // leave this false.
        added = true;
    }
    if (IsHeaderSection(id)) {
        zctDataHome* home = TryNew<zctDataHome>(file, group);
        if (!home) {
            rError = Raise(3, 349);
            return set;
        }
        set->AddHeaderSource(rError, section, home, id);
    }
    if (added)
        for (auto& [key, observer] : mObservers)
            if (observer)
                observer->FormSetLoaded(set->GetIDText());
    return set;
}

// Works for forms as ApplyFormSetSection does for sets: a lower number is dropped, an equal one
// adds a source to the existing form, a higher one takes its place. Until AddForm accepts it,
// fresh belongs to this method.
void zctFormSetList::ApplyFormSection(zpError& rError, zctFormSet* set, zosMoveableBuffer& section, uint16_t id,
                                      zctFormFileName* file, uint16_t group)
{
    zctForm* fresh = set->NewForm(rError, section, id);
    if (!fresh) {
        rError = Raise(3, 196);
        return;
    }
    if (rError.IsError()) {
        delete fresh;
        return;
    }
    zctForm* form = fresh;
    if (zctForm* existing = set->FindForm(fresh->GetFormID())) {
        if (existing->GetTemplateNumber() > fresh->GetTemplateNumber()) {
            delete fresh;
            return;
        }
        if (existing->GetTemplateNumber() == fresh->GetTemplateNumber()) {
            delete fresh;
            form = existing;
        } else {
            set->RemoveForm(existing);
            // A form shared from the ALL set belongs to that set, so here it is just taken off the
            // list.
            if (existing->GetFormSet() == set)
                delete existing;
        }
    }
    if (form == fresh) {
        set->AddForm(rError, form);
        if (rError.IsError()) {
            delete form;
            return;
        }
    }
    zctDataHome* home = TryNew<zctDataHome>(file, group);
    if (!home) {
        rError = Raise(3, 210);
        return;
    }
    form->AddSource(rError, section, home, id);
}

// Removes the set from the list without deleting it, so the caller has to keep it. Null when the
// ID is not found.
zctFormSet* zctFormSetList::TakeOut(const char* id)
{
    zctFormSet* set = FindFormSet(id);
    if (set)
        mFormSets.erase(std::find(mFormSets.begin(), mFormSets.end(), set));
    return set;
}

// Gives the forms of ALL to the sets that lack them. A set's own form with the same ID wins,
// whatever the template numbers. The same zctForm object then sits in several sets while ALL
// remains its owner.
void zctFormSetList::MergeCommonForms()
{
    zctFormSet* all = TakeOut("ALL");
    if (!all)
        return;
    // An ALL set of an earlier scan still owns the forms it shared: kept to the end.
    if (mAllSet && mAllSet != all)
        mRetiredAllSets.push_back(mAllSet);
    mAllSet = all;
    for (zctForm* form : all->GetFormList())
        for (zctFormSet* set : mFormSets)
            if (!set->FindForm(form->GetFormID())) {
                zpError ignored(0);
                set->AddForm(ignored, form);
            }
}

// Sums the file's name, extension and date. The directory takes no part, so two files alike in
// these but in different directories give the same sum.
uint32_t zctFormSetList::HomeSum(zctDataHome* home)
{
    zctFormFileName* file = home->GetFileName();
    if (!file)
        return 0;
    uint32_t sum = 0;
    // Characters count as signed bytes on every platform: 0xE9 adds -23, not 233. Changing the
    // casts would change the checksums.
    for (const char* p = file->GetPath().GetName().GetText(); *p; ++p)
        sum += uint32_t(int32_t(static_cast<signed char>(*p)));
    for (const char* p = file->GetPath().GetExtension().GetText(); *p; ++p)
        sum += uint32_t(int32_t(static_cast<signed char>(*p)));
    zosDateTime time(int32_t(file->mDate));
    // Packs the date in mixed bases, with 32 days to a month. Year 2000, month 1, day 1 at
    // midnight gives (100 * 12 + 0) * 32 + 1 = 38401, times 86400 = 3317846400. Larger results
    // wrap as unsigned numbers do.
    uint32_t packed = ((((uint32_t(time.GetYear() - 1900) * 12 + uint32_t(time.GetMonth() - 1)) * 32 + time.GetDay()) *
                            24 + time.GetHour()) * 60 + time.GetMinute()) * 60 + time.GetSecond();
    sum += packed;
    if (gTrackTableDates) {
        // Resource 1900 or 2000 makes the file count for both dates, 1901 or 2001 for the general
        // one alone. Both fields are running maxima.
        bool primary = home->HasResource(1900) || home->HasResource(2000);
        bool any = primary || home->HasResource(1901) || home->HasResource(2001);
        if (any && file->mDate > mLatestTableDate)
            mLatestTableDate = file->mDate;
        if (primary && file->mDate > mLatestPrimaryTableDate)
            mLatestPrimaryTableDate = file->mDate;
    }
    return sum;
}

// A file counts once per data home, so one behind a header and five forms, with a home for each,
// enters six times. An error stops the loop, and later sets keep their earlier checksum.
void zctFormSetList::ComputeCheckSums(zpError& rError)
{
    mTotalCheckSum = 0;
    for (zctFormSet* set : mFormSets) {
        if (!set) {
            rError = Raise(118, 1494);
            return;
        }
        uint32_t sum = 0;
        for (zctDataHome* home : set->GetDataHomes())
            sum += HomeSum(home);
        for (zctForm* form : set->GetFormList()) {
            if (!form) {
                rError = Raise(118, 1620);
                return;
            }
            for (zctDataHome* home : form->GetDataHomes()) {
                if (!home) {
                    rError = Raise(118, 1636);
                    return;
                }
                sum += HomeSum(home);
            }
        }
        set->SetCheckSum(sum);
        mTotalCheckSum += sum;
    }
}
