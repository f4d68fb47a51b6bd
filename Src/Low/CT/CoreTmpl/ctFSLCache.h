// The form-set list's use of the template cache: which files changed, and rebuilding from records.
//
// With the cache switched on, a template directory's "cache.ctfs" tells which
// template files were seen before; a walk of the directory listing against
// its records marks new, changed and deleted files, so that only the marked
// files are opened. Form sets and forms whose files are unchanged are then
// made from their cache records instead of from their files. These are the
// steps the list runs when its use-cache switch is on (it is off as created).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctCacheF.h"
#include "Src/Low/P/OSFS/osDir.h"

class zctFormSet;
class zctFormSetList;

// One file of a directory listing.
struct zctListedFile {
    std::string mName;   // leaf name with extension
    uint32_t mDate = 0;  // modification time (as zctFormFileName keeps it)
};

// Whether name is a plain file name: not empty, no folder separator or drive
// colon, not "." or "..", no control characters. Only such names, and only
// names the directory listing holds, name template files: a damaged or planted
// cache record never leads outside its directory.
bool zctIsPlainFileName(const char* name);

// The plain-named files (not subdirectories) of directory, sorted by name with
// the case of A-Z ignored.
void zctListDirectoryFiles(zpError& rError, const zosPath& directory, std::vector<zctListedFile>& listing);

// The listed file a cache record's name stands for (case of A-Z ignored); null
// when the listing does not hold it.
const zctListedFile* zctFindListedFile(const std::vector<zctListedFile>& listing, const char* name);

// Walks listing (sorted by name, case of A-Z ignored) and the cache's file
// records together: records of changed files get mark bit 0, records of files
// no longer listed bit 1 (both make the cache stale); new and changed files
// whose extension matches pattern are returned for loading.
void zctMarkCachedFiles(const char* pattern, const std::vector<zctListedFile>& listing, zctCacheFile& cache,
                        std::vector<std::string>& toLoad, bool& stale);

// Steps 1 to 3 of a directory's update with the cache on: reads the
// directory's "cache.ctfs" into cache (missing: empty) and, when rescan is set,
// lists the directory and marks (zctMarkCachedFiles). The caller adds the
// files of toLoad and, when any was added or the cache is stale, writes the
// cache anew from its file names and form sets.
// The listing is made whatever rescan says, into listing when given.
void zctReadDirectoryCache(zpError& rError, const zosPath& directory, const char* pattern, uint8_t rescan,
                           std::unique_ptr<zctCacheFile>& cache, std::vector<std::string>& toLoad, bool& stale,
                           std::vector<zctListedFile>* listing = nullptr);

// What a directory update with the cache needs of the form-set list.
struct zctListCacheHooks {
    // Opens a new or changed template file and applies its id sections (as the plain scan does).
    std::function<void(zpError& rError, const zosPath& file, uint32_t date)> addFile;
    // The list's record of an unchanged template file (made when new): its path and modification time.
    // Null leaves the file's templates out (mark kNotTaken).
    std::function<zctFormFileName*(zpError& rError, const zosPath& file, uint32_t date)> recordFile;
    // The list's template file names and form sets, for rewriting the cache.
    std::function<std::vector<zctFormFileName*>()> fileNames;
    std::vector<zctFormSet*>* formSets = nullptr;
    // When set, a cache that cannot be rewritten is reported here and the update goes on.
    std::function<void(const zpError& error)> writeFailed;
};

// The whole update of one directory with the cache on: reads and marks its
// "cache.ctfs", adds the new and changed template files, makes the sets and
// forms of unchanged files from their records, and when anything was added or
// the cache was stale writes "cache.ctfs" anew into cacheFolder. With rescan
// off the directory is only rebuilt from its cache.
void zctUpdateDirectoryWithCache(zpError& rError, const zosPath& directory, const char* pattern, uint8_t rescan,
                                 const zosPath& cacheFolder, zctFormSetList* list, const zctListCacheHooks& hooks);

// Sets the load-needed bytes: a set or form needs loading when one of its data
// homes names an unmarked file (a form that does makes its set need loading).
// The id-section id stays only when the first home with an unmarked file is the
// template's first home; otherwise it becomes 0.
void zctMarkCacheLoads(zctCacheFile& cache);

// The template file of a cache file record (index in the stored order); null when none.
using zctCacheFileResolver = std::function<zctFormFileName*(uint16_t fileIndex)>;

// Makes the sets and forms that need loading from their records into sets (the
// list's form sets, owned there), with the number rules of the start-up scan.
// 209 for a set whose id section is known twice; 3 without memory. Each record
// taken is compared with its file's id section when a data home first opens
// the file; one that disagrees removes cacheFile (when given) and refuses the
// file's reads with 120.
void zctBuildFromCache(zpError& rError, zctCacheFile& cache, std::vector<zctFormSet*>& sets, zctFormSetList* list,
                       const zctCacheFileResolver& fileOf, const zosPath* cacheFile = nullptr);
