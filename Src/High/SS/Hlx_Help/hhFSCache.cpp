#include "Src/High/SS/Hlx_Help/hhFSCache.h"

namespace {
uint32_t gHelpCacheGeneration = 0;
} // namespace

zhhFormSetCache::zhhFormSetCache(zpError& rError, const zosPath& folder)
{
    if (rError.IsOK())
        mFolder = folder;
}

zhhFormSetCache::~zhhFormSetCache() = default;

void zhhHelpCacheRebuild(zpError& rError, zctFormSetList* templates, const zosPath& folder)
{
    (void)templates;
    (void)folder;
    if (rError.IsOK())
        ++gHelpCacheGeneration;
}

uint32_t zhhHelpCacheGeneration() noexcept { return gHelpCacheGeneration; }
