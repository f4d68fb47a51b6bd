// The diagnostics cache manager, the group-name cache rebuild and the two server options.

#include "Src/High/SS/Diagnstc/dgCache.h"

#include <new>

#include "Src/High/SS/Diagnstc/dgGNCacF.h"
#include "Src/High/SS/Diagnstc/dgGNCach.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Keeps the folder of the diagnostics cache, at most one group-name table per manager, and a few
// counters and switches for the whole process. GetGroupNameCache answers from the held table if it
// belongs to the same template; otherwise it loads one through the cache folder or, without a
// folder, builds one from the template. Setting the folder drops the table, so the next request
// goes to the new place.
uint16_t gNoteServer = 0;
uint16_t gTSJErrorServer = 0;
uint32_t gGroupNameGeneration = 0;
} // namespace

zdgDiagnosticCacheManager::zdgDiagnosticCacheManager() = default;
zdgDiagnosticCacheManager::~zdgDiagnosticCacheManager() = default;

void zdgDiagnosticCacheManager::SetDirectory(const zosPath& folder)
{
    mFolder = folder;
    mHasFolder = true;
    mTable.reset();
}

// The manager owns the table returned: the pointer ends with a request for another template or a
// new folder. Templates are matched by address, not by content.
zdgGroupNameCache* zdgDiagnosticCacheManager::GetGroupNameCache(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return nullptr;
    if (mTable && mTable->GetFormSet() == formSet)
        return mTable.get();
    mTable.reset();
    zdgGroupNameCache* table = nullptr;
    if (mHasFolder) {
        table = zdgGroupNameCacheFile::LoadCache(rError, mFolder, formSet);
    } else {
        table = new (std::nothrow) zdgGroupNameCache(rError, formSet);
        if (!table)
            rError = zpCodedError(3, "Src/High/SS/Diagnstc/dgCache", __LINE__, "no memory for a group-name table");
    }
    // Taken over before the error test, so that a table left half made by a failing constructor or
    // load is deleted here.
    mTable.reset(table);
    if (rError.IsError())
        mTable.reset();
    return mTable.get();
}

void zdgDiagnosticCacheManager::SetCacheFolder(zpError& rError, const zosPath& folder)
{
    if (rError.IsError())
        return;
    SetDirectory(folder);
}

void zdgGroupNameCacheRebuild(zpError& rError, zctFormSetList* templates)
{
    (void)templates;
    if (rError.IsOK())
        ++gGroupNameGeneration;
}

uint32_t zdgGroupNameCacheGeneration() noexcept { return gGroupNameGeneration; }

uint16_t zdgEngineOptions::SetNoteServer(uint16_t on) noexcept
{
    uint16_t previous = gNoteServer;
    gNoteServer = on;
    return previous;
}

uint16_t zdgEngineOptions::SetTSJErrorServer(uint16_t on) noexcept
{
    uint16_t previous = gTSJErrorServer;
    gTSJErrorServer = on;
    return previous;
}

uint16_t zdgEngineOptions::GetNoteServer() noexcept { return gNoteServer; }

uint16_t zdgEngineOptions::GetTSJErrorServer() noexcept { return gTSJErrorServer; }
