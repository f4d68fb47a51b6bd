// The form-set list: creation, directories, look-ups and the start-up entry point.
#include <algorithm>
#include <cstring>
#include <new>

#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Low/P/Primary/pExcept.h"

// Start-up runs as a fixed sequence: the constructor stores the directories, then come the scan,
// an optional preload of the forms and the side data, with the callback told at both ends. One
// rError travels through these steps, and several of them do nothing once it is set. The
// directories are kept sorted, with no entry equal to or inside another. The list owns its sets
// and file records, and deletes them in an order that respects what they share.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFSLst1";

namespace {
// The line number is a literal chosen by each call, so moving code does not change what an error
// reports.
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

// Whether ancestor is directory itself or one of its parents.
bool IsSameOrParent(const zosPath& ancestor, const zosPath& directory)
{
    // Climbs on a copy, so the caller's path stays as it was. For "/a/b/c" and the ancestor "/a",
    // the third comparison matches, after two steps up. The guard ends the climb after 256 levels,
    // even if ToParent never reports an error.
    zosPath walk(directory);
    for (int guard = 0; guard < 256; ++guard) {
        if (walk.Compare(&ancestor) == 0)
            return true;
        if (walk.ToParent().IsError())
            return false;
    }
    return false;
}
}  // namespace

// Only stores settings and directories; scanning is a separate call. If rError is already set on
// entry, the directory list stays empty.
zctFormSetList::zctFormSetList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                               const zosPath& cacheFolder, uint8_t rescan, uint8_t useCache)
    : mCacheFolder(cacheFolder), mUseCache(useCache), mRescan(rescan)
{
    mPattern.Assign(pattern);
    StoreDirectories(rError, directories);
}

zctFormSetList::~zctFormSetList()
{
    mDirectories.clear();
    for (zctFormSet* set : mFormSets)
        delete set;
    mFormSets.clear();
    delete mApplicationSet;
    // Last: the other sets may hold forms it shared with them.
    delete mAllSet;
    for (zctFormSet* set : mRetiredAllSets)
        delete set;
    // The sets' data homes refer to these file records, so the records go only after every set has
    // been deleted.
    mFileNames.clear();
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
}

void zctFormSetList::StoreDirectories(zpError& rError, const std::vector<zosPath>& directories)
{
    if (rError.IsError())
        return;
    // The old directories are dropped before the new ones are examined, so after an error the list
    // is empty or holds just those inserted so far.
    mDirectories.clear();
    if (directories.empty()) {
        rError = Raise(216, 244);
        return;
    }
    // Each path is made full and turned into its directory form before it is inserted, so that
    // sorting and the nesting test below compare paths of the same shape.
    for (const zosPath& given : directories) {
        zpString text;
        rError = given.GetFullPath(text);
        if (rError.IsError())
            return;
        std::unique_ptr<zosPath> path(new (std::nothrow) zosPath(rError, text.GetText()));
        if (!path) {
            rError = Raise(3, 265);
            return;
        }
        if (rError.IsError())
            return;
        rError = path->ToDirectoryPath();
        if (rError.IsError())
            return;
        auto at = std::lower_bound(mDirectories.begin(), mDirectories.end(), path,
                                   [](const auto& a, const auto& b) { return a->Compare(b.get()) < 0; });
        mDirectories.insert(at, std::move(path));
    }
    // The scan recurses, so a directory inside another listed one would be read twice.
    for (size_t i = mDirectories.size(); i-- > 0;) {
        // Equal paths count as nested too. With "/a", "/a", "/a/b", the entry at index 2 goes
        // because of "/a", then index 1 because of its twin at index 0, and one "/a" remains.
        // Going from the end keeps the lower indices valid after an erase, and the break is needed
        // because entry i no longer exists.
        for (size_t j = 0; j < mDirectories.size(); ++j) {
            if (j != i && IsSameOrParent(*mDirectories[j], *mDirectories[i])) {
                mDirectories.erase(mDirectories.begin() + long(i));
                break;
            }
        }
    }
}

// Compares ids with case and looks only through mFormSets; a set held in mApplicationSet or
// mAllSet is not found here.
zctFormSet* zctFormSetList::FindFormSet(const char* id) const
{
    if (!id)
        return nullptr;
    for (zctFormSet* set : mFormSets)
        if (std::strcmp(set->GetIDText(), id) == 0)
            return set;
    return nullptr;
}

void zctFormSetList::SetDirectories(zpError& rError, const std::vector<zosPath>& directories)
{
    if (rError.IsError())
        return;
    // All the given directories are tested, as given and in directory form, before anything is
    // replaced, so 181 leaves the list unchanged.
    for (const zosPath& given : directories) {
        zosPath normal(given);
        normal.ToDirectoryPath();
        for (const auto& listed : mDirectories)
            if (listed->Compare(&normal) == 0 || listed->Compare(&given) == 0) {
                rError = Raise(181, 325);
                return;
            }
    }
    size_t before = mFormSets.size();
    StoreDirectories(rError, directories);
    Scan(rError);
    LoadAllSideData(rError);
    if (rError.IsOK() && mFormSets.size() != before)
        for (auto& [key, observer] : mObservers)
            if (observer)
                observer->TemplatesRescanned();
}

// Stops at the first set that fails, so the application set, which comes last, is loaded only when
// all the others succeeded.
void zctFormSetList::LoadAll(zpError& rError)
{
    for (zctFormSet* set : mFormSets) {
        set->LoadAll(rError);
        if (rError.IsError())
            return;
    }
    if (mApplicationSet)
        mApplicationSet->LoadAll(rError);
}

void zctFormSetList::LoadAllSideData(zpError& rError)
{
    // One error runs through all sets: after a failure the later sets still
    // read their masking rules and relevancy fields, not their properties.
    for (zctFormSet* set : mFormSets)
        set->LoadSideData(rError);
}

void zctFormSetList::UnlockAll()
{
    for (zctFormSet* set : mFormSets)
        set->UnlockAllForms();
    if (mApplicationSet)
        mApplicationSet->UnlockAllForms();
}

// Every data home, of a set or of one of its forms, must name its file. The first without one ends
// the check with 118.
void zctFormSetList::VerifyAll(zpError& rError)
{
    if (rError.IsError())
        return;
    for (zctFormSet* set : mFormSets) {
        for (zctDataHome* home : set->GetDataHomes())
            if (!home->GetFileName()) {
                rError = Raise(118, 772);
                return;
            }
        for (zctForm* form : set->GetFormList())
            for (zctDataHome* home : form->GetDataHomes())
                if (!home->GetFileName()) {
                    rError = Raise(118, 781);
                    return;
                }
    }
}

void zctFormSetList::UpdateAliasCaches(zpError& rError)
{
    if (rError.IsError())
        return;
    for (zctFormSet* set : mFormSets) {
        if (set->HasReferencedFormSet() || !set->HasCompanionFormSet())
            continue;
        // A fresh error for each set keeps an earlier failure from blocking the next build. If the
        // first set fails with 3 and the third with 118, rError ends as 3.
        zpError error(0);
        zctAliasCacheFile cache(error, set);
        if (error.IsOK())
            error = cache.Build();
        if (error.IsError() && rError.IsOK())
            rError = error;
    }
}

// When the key is absent, value is left untouched, so the result is what tells a stored 0 from no
// entry.
bool zctFormSetList::FindValue(uint32_t key, uint32_t& value) const
{
    auto it = mValues.find(key);
    if (it == mValues.end())
        return false;
    value = it->second;
    return true;
}

// An error set on entry returns null without calling the callback. Otherwise both notifications
// are sent, even after a failure. The caller owns a returned list even when rError is set, and
// releases it with zctDestroyFormSetList.
zctFormSetList* zctCreateFormSetList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                                     uint8_t rescan, const zosPath& cacheFolder, CTStartupCallback& callback,
                                     uint8_t preloadAll, uint8_t useCache)
{
    if (rError.IsError())
        return nullptr;
    zctFormSetList* list =
        new (std::nothrow) zctFormSetList(rError, pattern, directories, cacheFolder, rescan, useCache);
    if (!list)
        rError = Raise(3, 972);
    callback.ListCreated(list);
    zpError none(0);
    if (list && rError.IsOK()) {
        list->Scan(rError);
        // Having no template files must not stop the remaining steps, so 214 is set aside and
        // rError cleared. It is put back before the return and then replaces whatever the later
        // steps left in rError.
        if (rError.GetCode() == 214) {
            none = rError;
            rError = 0;
        }
        // Without form sets the application set is still preloaded.
        if (rError.IsOK() && preloadAll)
            list->LoadAll(rError);
    }
    if (list && rError.IsOK())
        list->LoadAllSideData(rError);
    if (none.IsError())
        rError = none;
    callback.StartupDone();
    return list;
}

zctFormSetList* zctCreateFormSetListQuietly(zpError& rError, const zpString& pattern,
                                            const std::vector<zosPath>& directories, uint8_t rescan,
                                            const zosPath& cacheFolder)
{
    // The callback can live on the stack because it is used only during the call. Neither
    // preloading nor the template cache is switched on here.
    NoOpCTStartupCallback quiet;
    return zctCreateFormSetList(rError, pattern, directories, rescan, cacheFolder, quiet, 0);
}

void zctDestroyFormSetList(zctFormSetList* list, uint8_t unlock)
{
    // Unlocking has to come first, as it reaches the forms through the sets that the delete
    // destroys. A null list is accepted.
    if (list && unlock)
        list->UnlockAll();
    delete list;
}
