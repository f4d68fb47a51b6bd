// The TXF mapping index.
#include "Src/High/SS/Pip/pipTxfIx.h"

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

// Scans the form set's mapping lists once to note the version range of each, then answers lookups
// by loading a list only when its range covers the version in use. The list that answered last
// stays loaded in mCurrent and is asked first. Setting a version drops that list, so mCurrent fits
// mVersion whenever it is set. A lookup can succeed only after a nonzero version was set.
static const char kThisFile[] = "Src/High/SS/Pip/pipTxfIx";

ztxMappingIndex::ztxMappingIndex(zpError& rError, zctFormSet* formSet) : mFormSet(formSet)
{
    if (rError.IsError())
        return;
    // The counter is wider than the 16-bit index made from it: a uint16_t would wrap to 0 after
    // 0xFFFF and the loop test would never fail.
    for (uint32_t i = 0; i <= 0xFFFF; ++i) {
        std::unique_ptr<zimAttTXFMappingList> list(new (std::nothrow) zimAttTXFMappingList(formSet, uint16_t(i)));
        if (list == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a TXF mapping list");
            return;
        }
        zpError loaded = list->Load();
        if (loaded.IsError()) {
            // The end of the instances is the normal end.
            if (loaded.GetCode() != 202)
                rError = loaded;
            return;
        }
        uint16_t low = 0, high = 0;
        list->GetVersionRange(low, high);
        list->Unload();
        try {
            mInfos.push_back(std::make_unique<TXFMappingListInfo>(low, high, uint16_t(i)));
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a TXF mapping list");
            return;
        }
    }
}

ztxMappingIndex::~ztxMappingIndex() { DropCurrent(); }

void ztxMappingIndex::DropCurrent()
{
    if (mCurrent != nullptr && mCurrent->IsLoaded())
        mCurrent->Unload();
    mCurrent.reset();
}

zpError ztxMappingIndex::SetVersion(uint16_t version)
{
    mVersion = version;
    DropCurrent();
    return 0;
}

bool ztxMappingIndex::FindMapping(zpError& rError, zimAttTXFMapping& out, uint16_t reference)
{
    out.SetData(nullptr, 0);
    if (mVersion == 0 || rError.IsError())
        return false;
    if (mCurrent != nullptr && mCurrent->FindMapping(reference, out))
        return true;
    for (const auto& info : mInfos) {
        if (info->lowVersion > mVersion || mVersion > info->highVersion)
            continue;
        // mCurrent was asked above and had no answer, so loading its instance again would only
        // repeat the miss.
        if (mCurrent != nullptr && info->attributeIndex == mCurrentIndex)
            continue;
        std::unique_ptr<zimAttTXFMappingList> list(new (std::nothrow) zimAttTXFMappingList(mFormSet, info->attributeIndex));
        if (list == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a TXF mapping list");
            return false;
        }
        zpError loaded = list->Load();
        if (loaded.IsError()) {
            rError = loaded;
            return false;
        }
        if (list->FindMapping(reference, out)) {
            // The mapping bound to out belongs to list, so list moves into mCurrent still loaded;
            // only the lists that miss are unloaded here.
            DropCurrent();
            mCurrent = std::move(list);
            mCurrentIndex = info->attributeIndex;
            return true;
        }
        list->Unload();
    }
    out.SetData(nullptr, 0);
    return false;
}
