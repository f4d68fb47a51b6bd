// The whole of zdgCodeManager: routines, diagnostics, procedures and reviews of the code.

#include "Src/High/SS/Diagnstc/dgCodMgr.h"

#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgGNCach.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Finds compiled routines by group and name and keeps the review code at hand. FindRoutine goes
// from the group-name table to a block number, from the block's index to a routine number, and
// from the block's code to the routine's bytes, which it copies for the caller. The review methods
// share one loaded review code and hold one review routine at a time. The value 65535 in
// mLoadedBlock and mReviewIndex marks that nothing is held.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgCodMgr";


zctFormSet* zdgTemplateOf(zccFormSet* formSet) { return formSet ? formSet->GetFormSetTemplate() : nullptr; }

zdgCodeManager::zdgCodeManager(zpError& rError, zccFormSet* formSet, zCalcErrorList* errors,
                               zdgDiagnosticCacheManager* cache)
    : mFormSet(formSet), mErrors(errors), mCache(cache)
{
    if (rError.IsError())
        return;
    mReviewCode.reset(new (std::nothrow) zdgAttReviewCode(zdgTemplateOf(formSet)));
    mIndex.reset(new (std::nothrow) zdgAttCodeBlockIndex);
    if (!mReviewCode || !mIndex)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the diagnostics attributes");
}

zdgCodeManager::~zdgCodeManager() { ReleaseAll(); }

// Unloads what is loaded but keeps the review code and index objects, so later calls can load them
// again. A pointer from GetReviewRoutine is dead afterwards; routines from FindDiagnostic and
// FindProcedure live on, as they have their own bytes.
void zdgCodeManager::ReleaseAll()
{
    if (mReviewCode && mReviewCode->IsLoaded())
        mReviewCode->Unload();
    if (mIndex && mIndex->IsLoaded())
        mIndex->Unload();
    if (mCode.IsLoaded())
        mCode.Unload();
    mLoadedBlock = 65535;
    if (mReviewRoutine && mReviewRoutine->IsLoaded())
        mReviewRoutine->Unload();
    mReviewRoutine.reset();
    mReviewIndex = 65535;
}

zpcAttRoutine* zdgCodeManager::FindRoutine(zpError& rError, const char* group, const char* name, bool procedure)
{
    if (rError.IsError())
        return nullptr;
    zctFormSet* formTemplate = zdgTemplateOf(mFormSet);
    zdgGroupNameCache* table = nullptr;
    // Stands in when the manager was given no cache. It has no folder, so the table is built from
    // the template and goes when this method returns; just the block number is used after the
    // lookup.
    zdgDiagnosticCacheManager fallback;
    table = (mCache ? mCache : &fallback)->GetGroupNameCache(rError, formTemplate);
    if (rError.IsError())
        return nullptr;
    uint16_t block = 65535;
    if (!table || !table->FindGroup(rError, group, block)) {
        if (rError.IsOK())
            rError = zpCodedError(kdgErrNoGroup, kThisFile, __LINE__, "the diagnostics code has no such group");
        return nullptr;
    }
    mIndex->Select(formTemplate, block);
    rError = mIndex->Load();
    uint16_t number = 0;
    bool found = false;
    if (rError.IsOK())
        found = procedure ? mIndex->FindProcedure(name, number) : mIndex->FindDiagnostic(name, number);
    // Unloaded before the error is looked at, so the index does not stay loaded on a failed or a
    // fruitless search.
    if (mIndex->IsLoaded())
        mIndex->Unload();
    if (rError.IsError())
        return nullptr;
    if (!found) {
        rError = zpCodedError(kdgErrNoRoutine, kThisFile, __LINE__, "the group has no routine of that name");
        return nullptr;
    }
    // Two lookups in block 4 load it once; a lookup in block 5 then replaces it, and going back to
    // block 4 loads again, which makes mBlockLoads 3.
    if (mLoadedBlock != block || !mCode.IsLoaded()) {
        if (mCode.IsLoaded())
            mCode.Unload();
        // Cleared before the load, so a failed load cannot leave the number of a block that is no
        // longer there.
        mLoadedBlock = 65535;
        mCode.Select(formTemplate, block);
        rError = mCode.Load();
        if (rError.IsError())
            return nullptr;
        mLoadedBlock = block;
        ++mBlockLoads;
    }
    // Read in place, then again over a copy of its bytes.
    try {
        std::unique_ptr<zpcAttRoutine> routine;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (procedure) {
            auto p = std::make_unique<zdgProcedure>();
            if (mCode.ReadProcedure(number, *p)) {
                data = p->GetData();
                size = p->GetSize();
            }
            routine = std::move(p);
        } else {
            auto d = std::make_unique<zdlAttDiagnosticRoutine>();
            d->SetFormSet(formTemplate);
            if (mCode.ReadDiagnostic(number, *d)) {
                // The element starts at its declarations, before the routine part.
                const uint32_t head = d->GetSize() - d->zpcAttRoutine::GetSize();
                // With a whole element of 120 bytes and a routine part of 80, head is 40: the copy
                // starts 40 bytes before GetData() and takes all 120, declarations included.
                data = d->GetData() - head;
                size = d->GetSize();
            }
            routine = std::move(d);
        }
        // Tested before the copy, because the unreadable mark is not a length and must not be used
        // as one.
        if (!data || size == kAttElemUnreadable) {
            rError = zpError(zctAttributeException(202, kThisFile, __LINE__, mCode));
            return nullptr;
        }
        auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
        // The second reading points the routine at the copy instead of the block. KeepBytes then
        // shares ownership of that copy, so the pointers hold for as long as the routine does.
        routine->SetData(bytes->data(), uint32_t(bytes->size()));
        if (procedure)
            static_cast<zdgProcedure*>(routine.get())->KeepBytes(bytes);
        else
            static_cast<zdlAttDiagnosticRoutine*>(routine.get())->KeepBytes(bytes);
        return routine.release();
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a routine");
        return nullptr;
    }
}

zdlAttDiagnosticRoutine* zdgCodeManager::FindDiagnostic(zpError& rError, const char* group, const char* name)
{
    // The cast relies on the flag: false makes FindRoutine create a zdlAttDiagnosticRoutine, true
    // a zdgProcedure. A null result passes through.
    return static_cast<zdlAttDiagnosticRoutine*>(FindRoutine(rError, group, name, false));
}

zdgProcedure* zdgCodeManager::FindProcedure(zpError& rError, const char* group, const char* name)
{
    return static_cast<zdgProcedure*>(FindRoutine(rError, group, name, true));
}

// Loads on first use; the code then stays loaded until ReleaseAll.
zpError zdgCodeManager::LoadReviewCode()
{
    if (mReviewCode->IsLoaded())
        return zpError(0);
    return mReviewCode->Load();
}

uint16_t zdgCodeManager::GetReviewCount(zpError& rError)
{
    if (rError.IsError())
        return 0;
    rError = LoadReviewCode();
    return rError.IsOK() ? mReviewCode->GetReviewCount() : 0;
}

zdlAttReviewInfo* zdgCodeManager::GetReviewInfo(zpError& rError, uint16_t index)
{
    if (rError.IsError())
        return nullptr;
    rError = LoadReviewCode();
    zdlAttReviewInfo* info = mReviewCode->CreateReviewInfo(rError, index);
    if (!info && rError.IsOK())
        rError = zpCodedError(3, kThisFile, __LINE__, "no review information for that index");
    return info;
}

// Asking again for the held index gives the same pointer. Asking for another index destroys the
// held routine, so a caller must not keep the old pointer across such a call.
zdlAttReviewRoutine* zdgCodeManager::GetReviewRoutine(zpError& rError, uint16_t index)
{
    if (rError.IsError())
        return nullptr;
    if (mReviewRoutine && mReviewIndex == index)
        return mReviewRoutine.get();
    if (mReviewRoutine && mReviewRoutine->IsLoaded())
        mReviewRoutine->Unload();
    // The old routine goes before the new one is tried, so after a failure nothing is held and the
    // next call starts afresh.
    mReviewRoutine.reset();
    mReviewIndex = 65535;
    rError = LoadReviewCode();
    std::unique_ptr<zdlAttReviewRoutine> routine(mReviewCode->CreateReviewRoutine(rError, index));
    if (rError.IsOK() && !routine)
        rError = zpCodedError(3, kThisFile, __LINE__, "no review routine for that index");
    if (rError.IsOK())
        rError = routine->Load();
    if (rError.IsError())
        return nullptr;
    mReviewRoutine = std::move(routine);
    mReviewIndex = index;
    return mReviewRoutine.get();
}
