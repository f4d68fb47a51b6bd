// The diagnostics pieces the form engine drives: its cache manager, the
// group-name cache and the two server options.
//
// The diagnostics keep their ".dggn" files in the engine's cache folder; the
// manager learns that folder at start-up (after the files were brought up to
// date) and gives out one form-set template's group-name table at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zctFormSetList;
class zdgGroupNameCache;

class zdgDiagnosticCacheManager {
public:
    zdgDiagnosticCacheManager();
    ~zdgDiagnosticCacheManager();
    zdgDiagnosticCacheManager(const zdgDiagnosticCacheManager&) = delete;
    zdgDiagnosticCacheManager& operator=(const zdgDiagnosticCacheManager&) = delete;

    void SetCacheFolder(zpError& rError, const zosPath& folder);
    void SetDirectory(const zosPath& folder);
    bool HasCacheFolder() const noexcept { return mHasFolder; }
    const zosPath& GetCacheFolder() const noexcept { return mFolder; }

    // The table of the template, kept until a table of another template is
    // asked for; null with the error when none can be made. Without a folder
    // the table is built from the template.
    zdgGroupNameCache* GetGroupNameCache(zpError& rError, zctFormSet* formSet);

private:
    zosPath mFolder;
    bool mHasFolder = false;
    std::unique_ptr<zdgGroupNameCache> mTable;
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
