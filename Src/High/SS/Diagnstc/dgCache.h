// The diagnostics pieces the form engine drives: its cache manager, the
// group-name cache and the two server options.
//
// The diagnostics engine keeps caches in the engine's cache folder; the
// manager learns that folder at start-up, and a template reload rebuilds the
// group-name cache. The diagnostics code comes with its subsystem: until then
// these keep their settings and succeed.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSetList;

class zdgDiagnosticCacheManager {
public:
    zdgDiagnosticCacheManager() = default;
    ~zdgDiagnosticCacheManager();
    zdgDiagnosticCacheManager(const zdgDiagnosticCacheManager&) = delete;
    zdgDiagnosticCacheManager& operator=(const zdgDiagnosticCacheManager&) = delete;

    void SetCacheFolder(zpError& rError, const zosPath& folder);
    bool HasCacheFolder() const noexcept { return mHasFolder; }
    const zosPath& GetCacheFolder() const noexcept { return mFolder; }

private:
    zosPath mFolder;
    bool mHasFolder = false;
};

// Rebuilds the diagnostics group-name cache of the template list.
void zdgGroupNameCacheRebuild(zpError& rError, zctFormSetList* templates);
// How many times the cache was rebuilt in this process.
uint32_t zdgGroupNameCacheGeneration() noexcept;

class zdgEngineOptions {
public:
    zdgEngineOptions() = delete;
    // Each returns the previous value.
    static uint16_t SetNoteServer(uint16_t on) noexcept;
    static uint16_t SetTSJErrorServer(uint16_t on) noexcept;
    static uint16_t GetNoteServer() noexcept;
    static uint16_t GetTSJErrorServer() noexcept;
};
