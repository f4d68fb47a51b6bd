// zhhFormSetCache: the help subsystem's cache of form-set help, kept in a folder.
//
// The form engine creates one over its cache folder at start-up and renews it
// after a template reload; the help cache of the template list is rebuilt in
// the same folder. The help content comes with the help subsystem: until
// then the cache knows only its folder.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSetList;

class zhhFormSetCache : public zpBase {
public:
    zhhFormSetCache(zpError& rError, const zosPath& folder);
    ~zhhFormSetCache() override;
    zhhFormSetCache(const zhhFormSetCache&) = delete;
    zhhFormSetCache& operator=(const zhhFormSetCache&) = delete;

    const zosPath& GetFolder() const noexcept { return mFolder; }

private:
    zosPath mFolder;
};

// Rebuilds the help cache of the template list in the folder.
void zhhHelpCacheRebuild(zpError& rError, zctFormSetList* templates, const zosPath& folder);
// How many times the help cache was rebuilt in this process.
uint32_t zhhHelpCacheGeneration() noexcept;
