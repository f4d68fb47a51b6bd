// The history limit and the topic-tree cache the form engine drives.

#include "Src/High/SS/Intrview/inPCM.h"

#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/Low/AT/Intrview/inAtTree.h"

namespace {
// The dialog states all stages of a process control keep together.
uint16_t gHistoryLimit = 25;
zctFormSetList* gTopicTreeList = nullptr;
// Goes up with every build and stays as it is on a clear, so a caller that remembers the number
// notices a rebuild even when the list pointer is the same as before.
uint32_t gTopicTreeGeneration = 0;
} // namespace

uint16_t zinPCM::SetHistoryLimit(uint16_t limit) noexcept
{
    uint16_t previous = gHistoryLimit;
    // Raises a limit below 3 without an error: 0 gives 3, 3 stays 3, 40 stays 40. The caller gets
    // the limit in force before, which it can pass back later to restore it.
    gHistoryLimit = limit < 3 ? 3 : limit;
    return previous;
}

uint16_t zinPCM::GetHistoryLimit() noexcept { return gHistoryLimit; }

void zinPCM::SetTopicRefVar(zpError& rError, uint16_t number, zinTopicAddress* reference, uint16_t index)
{
    (void)rError;
    (void)number;
    (void)index;
    // This base class stores no locals, yet reference was handed over to it, so it is freed here.
    delete reference;
}

const zinFeatureAllowedHook& zinPCM::GetFeatureAllowedCallback() const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const zinFeatureAllowedHook none;
    return none;
}

const zinPrepareForIDEHook& zinPCM::GetPrepareForIDECallback() const
{
    static const zinPrepareForIDEHook none;
    return none;
}

const zinDateTextHook& zinPCM::GetDateTextCallback() const
{
    static const zinDateTextHook none;
    return none;
}

uint32_t zinPCM::RunNestedSequence(zpError& rError, zinQASequence* sequence, uint32_t timeLimit)
{
    (void)rError;
    (void)timeLimit;
    // Ownership came with the call, so the sequence is freed although nothing runs; 0 tells the
    // caller that no step was taken.
    delete sequence;
    return 0;
}

void zinTopicTreeCacheBuild(zpError& rError, zctFormSetList* templates)
{
    if (rError.IsError())
        return;
    // A reload of the templates rebuilds it from scratch.
    ClearTopicTreeCache();
    BuildTopicTreeCache(rError, templates);
    gTopicTreeList = templates;
    ++gTopicTreeGeneration;
}

void zinTopicTreeCacheClear() noexcept
{
    ClearTopicTreeCache();
    gTopicTreeList = nullptr;
}

zctFormSetList* zinTopicTreeCacheList() noexcept { return gTopicTreeList; }

uint32_t zinTopicTreeCacheGeneration() noexcept { return gTopicTreeGeneration; }
