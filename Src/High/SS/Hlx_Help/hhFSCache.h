// zhhFormSetCache: the process-wide registry of help content servers, over
// the form engine's cache folder.
//
// It brings the help cache files of the templates up to date (a missing,
// stale or damaged file is rebuilt from the template's help attributes),
// loads a form set's server from its file on first request and hands it out
// with a reference count, and fills help menus and topic lists from the
// files. A preloaded registry holds every server until it is deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zctFormSetList;
class zhhContentServer;
class zhhHelpCache;
class zhhMenu;
class zhhTopicList;

class zhhFormSetCache : public zpBase {
public:
    zhhFormSetCache(zpError& rError, const zosPath& folder);
    ~zhhFormSetCache() override;
    zhhFormSetCache(const zhhFormSetCache&) = delete;
    zhhFormSetCache& operator=(const zhhFormSetCache&) = delete;

    const zosPath& GetFolder() const noexcept { return mFolder; }

    // A valid file is left as it is; any other is rebuilt. A help version
    // error (1109, 1110) or a failed save is returned with the file's path.
    static void UpdateCache(zpError& rError, const zosPath& folder, zctFormSet* formSet);
    // Every template of the list, then its application form set.
    static void UpdateAll(zpError& rError, const zosPath& folder, zctFormSetList& templates);

    // The template's server (matched by id text), loaded on first request;
    // null when its file holds no valid help.
    zhhContentServer* GetServer(zpError& rError, zctFormSet* formSet);
    void ReleaseServer(zhhContentServer* server);
    void ReadMenu(zpError& rError, zhhMenu& menu, zctFormSet* formSet);
    void ReadTopicList(zpError& rError, zhhTopicList& topics, zctFormSet* formSet);
    void PreloadAll(zpError& rError, zctFormSetList& templates);

    uint16_t IsPreloaded() const noexcept { return mPreloaded; }
    // The count of the template's server; 0 when none is registered.
    uint32_t GetReferenceCount(zctFormSet* formSet) const;
    size_t GetServerCount() const noexcept { return mEntries.size(); }

private:
    struct Entry {
        std::unique_ptr<zhhContentServer> server;
        uint32_t count = 0;
    };
    static void BuildCache(zpError& rError, zhhHelpCache& cache, zctFormSet* formSet);
    static void RebuildCache(zpError& rError, zhhHelpCache& cache, zctFormSet* formSet);
    // The header is valid and every section reads back.
    static bool IsSound(zhhHelpCache& cache, zctFormSet* formSet);
    Entry* FindEntry(zctFormSet* formSet) const;
    zhhContentServer* LoadServer(zpError& rError, zctFormSet* formSet);
    template <class Read>
    void ReadFromFile(zpError& rError, zctFormSet* formSet, Read read);

    uint16_t mPreloaded = 0;
    std::vector<std::unique_ptr<Entry>> mEntries;
    zosPath mFolder;
};

// How many times UpdateAll has run in this process.
uint32_t zhhHelpCacheGeneration() noexcept;
