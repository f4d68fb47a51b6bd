// zctFormSetList: every form-set template the program can use, found at start-up.
//
// The start-up scans the template directories (and their subdirectories) for
// files whose extension matches the template extension pattern, reads the id
// sections of each file once and builds the form-set and form templates from
// them. Of two templates with the same id the higher template number wins;
// equal numbers merge their data homes. The forms of the ALL set then join
// every other set (the ALL set stays their one owner), the APPLICATION set is
// held apart, and every set gets its check sum and side data.
//
// With the use-cache switch on (off as the start-up creates the list), each
// template directory keeps a "cache.ctfs" beside its templates: only new and
// changed files are opened, the templates of unchanged files are made from
// the cache records, and the cache is rewritten when it was stale.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pString.h"

class zctCacheFile;
class zctFormSetList;

// Follows the start-up; the list calls the first and the eighth notification.
class CTStartupCallback {
public:
    virtual ~CTStartupCallback() = default;
    // Right after the list was constructed (null when it could not be allocated).
    virtual void ListCreated(zctFormSetList* list) = 0;
    // For creators that drive further start-up steps.
    virtual void Step2() = 0;
    virtual void Step3() = 0;
    virtual void Step4() = 0;
    virtual void Step5() = 0;
    virtual void Step6() = 0;
    virtual void Step7(uint32_t value) = 0;
    // At the end of start-up.
    virtual void StartupDone() = 0;
};

class NoOpCTStartupCallback : public CTStartupCallback {
public:
    void ListCreated(zctFormSetList*) override {}
    void Step2() override {}
    void Step3() override {}
    void Step4() override {}
    void Step5() override {}
    void Step6() override {}
    void Step7(uint32_t) override {}
    void StartupDone() override {}
};

// Told when a form set joins the list and when the templates were scanned again.
class zctFormSetLoadObserver {
public:
    virtual ~zctFormSetLoadObserver() = default;
    virtual void FormSetLoaded(const char* formSetID) = 0;
    virtual void TemplatesRescanned() = 0;
};

// Whether an extension (without its dot) matches a pattern such as "T,F??".
bool zctMatchTemplateExtension(const char* pattern, const char* extension);
// Makes check sums also track the field-table dates; returns the previous value.
uint8_t zctSetTrackFieldTableDates(uint8_t on);

class zctFormSetList : public zpBase {
public:
    zctFormSetList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                   const zosPath& cacheFolder, uint8_t rescan, uint8_t useCache);
    ~zctFormSetList() override;

    zctFormSet* FindFormSet(const char* id) const;
    // 181 when a directory is already listed; else replaces them, scans and loads the side data.
    void SetDirectories(zpError& rError, const std::vector<zosPath>& directories);
    void Scan(zpError& rError);
    void LoadAll(zpError& rError);
    void LoadAllSideData(zpError& rError);
    void UnlockAll();
    void VerifyAll(zpError& rError);
    // Builds or validates the alias cache of every set (without bit 11) that has a
    // companion set; the first error is kept, later sets are still done.
    void UpdateAliasCaches(zpError& rError);
    // Makes the templates of cache's unmarked files in directory from their records
    // (files the list already holds, or that are gone, are left out).
    void BuildFromCache(zpError& rError, zctCacheFile& cache, const zosPath& directory);

    uint8_t GetUseCache() const { return mUseCache; }
    uint8_t GetRescan() const { return mRescan; }
    // Takes effect at the next scan.
    void SetUseCache(uint8_t useCache, uint8_t rescan)
    {
        mUseCache = useCache;
        mRescan = rescan;
    }

    const std::vector<zctFormSet*>& GetFormSets() const { return mFormSets; }
    zctFormSet* GetApplicationFormSet() const { return mApplicationSet; }
    // The ALL set after start-up (owner of the forms it shared), or null.
    zctFormSet* GetCommonFormSet() const { return mAllSet; }
    const std::vector<std::unique_ptr<zosPath>>& GetDirectories() const { return mDirectories; }
    const std::vector<std::unique_ptr<zctFormFileName>>& GetFileNames() const { return mFileNames; }
    uint32_t GetTotalCheckSum() const { return mTotalCheckSum; }
    void GetCacheFolder(zosPath& out) const { out = mCacheFolder; }
    uint32_t GetLatestFieldTableDate(uint8_t all) const { return all ? mLatestTableDate : mLatestPrimaryTableDate; }

    void AddLoadObserver(uint32_t key, zctFormSetLoadObserver* observer) { mObservers[key] = observer; }
    void RemoveLoadObserver(uint32_t key) { mObservers.erase(key); }
    // The unused key/value map, kept for its callers.
    bool AddValue(uint32_t key, uint32_t value) { return mValues.emplace(key, value).second; }
    bool FindValue(uint32_t key, uint32_t& value) const;

private:
    void StoreDirectories(zpError& rError, const std::vector<zosPath>& directories);
    void ScanDirectory(zpError& rError, const zosPath& directory, int depth);
    void UpdateDirectoryTemplates(zpError& rError, const zosPath& directory);
    void UpdateDirectoryWithCache(zpError& rError, const zosPath& directory);
    void AddTemplateFile(zpError& rError, const zosPath& path, uint32_t date);
    zctFormFileName* FindFileName(const zosPath& path) const;
    zctFormFileName* InsertFileName(const zosPath& path, uint32_t date);
    // The list's new record of a file of directory to be made from the cache; null when
    // the file is already held (its templates are in the list), gone or elsewhere.
    zctFormFileName* RecordCachedFile(const zosPath& path, const zosPath& directory);
    std::vector<zctFormFileName*> FileNamesIn(const zosPath& directory) const;
    void NotifyLoaded(const std::set<std::string>& before);
    zctFormSet* ApplyFormSetSection(zpError& rError, zosMoveableBuffer& section, uint16_t id,
                                    zctFormFileName* file, uint16_t group);
    void ApplyFormSection(zpError& rError, zctFormSet* set, zosMoveableBuffer& section, uint16_t id,
                          zctFormFileName* file, uint16_t group);
    void MergeCommonForms();
    void ComputeCheckSums(zpError& rError);
    uint32_t HomeSum(zctDataHome* home);
    zctFormSet* TakeOut(const char* id);

    zpString mPattern;
    std::vector<std::unique_ptr<zosPath>> mDirectories;  // sorted
    uint32_t mTotalCheckSum = 0;
    std::vector<zctFormSet*> mFormSets;                      // owned
    std::vector<std::unique_ptr<zctFormFileName>> mFileNames;  // sorted by path
    uint32_t mLatestTableDate = 0;
    uint32_t mLatestPrimaryTableDate = 0;
    zosPath mCacheFolder;
    uint8_t mUseCache = 0;
    uint8_t mRescan = 0;
    zctFormSet* mApplicationSet = nullptr;  // owned
    zctFormSet* mAllSet = nullptr;          // owned, owner of the shared forms
    std::vector<zctFormSet*> mRetiredAllSets;  // owned, ALL sets of earlier scans
    std::map<uint32_t, zctFormSetLoadObserver*> mObservers;
    std::map<uint32_t, uint32_t> mValues;
};

// Creates, scans and prepares the list; the list is returned also when rError is set
// (null only when it could not be allocated). No template files: 214. useCache
// switches the template cache on (rescan then says whether directories are listed).
zctFormSetList* zctCreateFormSetList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                                     uint8_t rescan, const zosPath& cacheFolder, CTStartupCallback& callback,
                                     uint8_t preloadAll, uint8_t useCache = 0);
zctFormSetList* zctCreateFormSetListQuietly(zpError& rError, const zpString& pattern,
                                            const std::vector<zosPath>& directories, uint8_t rescan,
                                            const zosPath& cacheFolder);
// Unlocks every form first when unlock is set.
void zctDestroyFormSetList(zctFormSetList* list, uint8_t unlock);
