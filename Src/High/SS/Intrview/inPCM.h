// What the form engine drives of the interview engine: the history limit and the topic-tree cache.
//
// The interview's process control forgets its oldest steps beyond the history
// limit. The topic-tree cache is built over the template list at start-up and
// after a template reload, and cleared at shut-down (fpTopicTreeCache).
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zctFormSetList;

class zinPCM {
public:
    zinPCM() = delete;
    // Values below 3 become 3; returns the previous limit.
    static uint16_t SetHistoryLimit(uint16_t limit) noexcept;
    static uint16_t GetHistoryLimit() noexcept;
};

void zinTopicTreeCacheBuild(zpError& rError, zctFormSetList* templates);
void zinTopicTreeCacheClear() noexcept;
// The list the cache was last built over (null when cleared or never built).
zctFormSetList* zinTopicTreeCacheList() noexcept;
// How many times the cache was built in this process.
uint32_t zinTopicTreeCacheGeneration() noexcept;
