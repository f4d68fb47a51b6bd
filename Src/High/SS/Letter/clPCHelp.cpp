// The whole of zclPersistentCacheHelper: stored, loaded, made when missing and registered.

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Letter/clPInsCC.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Ties the storing of a form set to the insert-code cache of its entity. When the helper is stored
// with its form set, it has the cache evaluate that form set's codes again, so its own record
// needs only the base part and a version number. EnsureCacheHelper makes the helper where the form
// set has none, and Load reports through keep whether the stored version is the one in use.
static const char kThisFile[] = "clPCHelp";

namespace {

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for an insert-code helper"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zclPersistentCacheHelper, zccPersistentClassRecord::kFormSet, &kNoMemory>(
        "zclPersistentCacheHelper");

} // namespace

void zclRegisterCacheHelperClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zclPersistentCacheHelper::~zclPersistentCacheHelper() = default;

const zccPersistentClassRecord* zclPersistentCacheHelper::GetClassRecord() const
{
    return &gRecord;
}

zpError zclPersistentCacheHelper::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    out << kVersion;
    if (out.GetStatus().IsError())
        return out.GetStatus();
    auto* formSet = dynamic_cast<zccFormSet*>(GetFormSet());
    zclPersistentInsertCodeCache* cache =
        formSet != nullptr ? zclPersistentInsertCodeCache::Find(formSet->GetEntity()) : nullptr;
    // An entity without a cache is no error: the helper is stored and the evaluation left out. An
    // error from the evaluation becomes the result of the store.
    if (cache != nullptr)
        cache->EvaluateCodesOfFormSet(result, formSet);
    return result;
}

zpError zclPersistentCacheHelper::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // A different version is not an error: the return is still 0, and only keep tells the caller.
    keep = version == kVersion ? 1 : 0;
    return 0;
}

void EnsureCacheHelper(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    if (formSet->FindPersistentObject(zclPersistentCacheHelper::kClassID) != nullptr)
        return;
    auto* helper = new (std::nothrow) zclPersistentCacheHelper(rError, formSet);
    if (helper == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an insert-code helper");
        return;
    }
    // The constructor reports failure through rError, so a helper that failed to set itself up is
    // deleted here.
    if (rError.IsError())
        delete helper;
}
