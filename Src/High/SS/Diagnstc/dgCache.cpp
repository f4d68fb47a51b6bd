#include "Src/High/SS/Diagnstc/dgCache.h"

namespace {
uint16_t gNoteServer = 0;
uint16_t gTSJErrorServer = 0;
uint32_t gGroupNameGeneration = 0;
} // namespace

zdgDiagnosticCacheManager::~zdgDiagnosticCacheManager() = default;

void zdgDiagnosticCacheManager::SetCacheFolder(zpError& rError, const zosPath& folder)
{
    if (rError.IsError())
        return;
    mFolder = folder;
    mHasFolder = true;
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
