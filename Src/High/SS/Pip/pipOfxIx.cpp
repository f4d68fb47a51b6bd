// The OFX mapping index.
#include "Src/High/SS/Pip/pipOfxIx.h"

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

// Finds the mapping list whose root is OFX and whose version range covers a requested version, and
// answers mapping lookups from it. The constructor walks the lists once to record the OFX version
// ranges; SelectVersion walks them again and keeps the first match loaded in mCurrent.
// CountMappings and GetMapping read that list, so a selection has to come first.
static const char kThisFile[] = "Src/High/SS/Pip/pipOfxIx";

namespace {

constexpr Error_t_t kNoList = 202;
const char kOfxRoot[] = "OFX";

// List index; null (and 3 in rError) without memory.
std::unique_ptr<zimAttOFXMappingList> NewList(zpError& rError, zctFormSetList* templates, uint32_t index)
{
    std::unique_ptr<zimAttOFXMappingList> list(new (std::nothrow) zimAttOFXMappingList(templates, uint16_t(index)));
    if (list == nullptr)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a mapping list");
    return list;
}

}  // namespace

zpipOfxMappingIndex::zpipOfxMappingIndex(zpError& rError, zctFormSetList* templates) : mTemplates(templates)
{
    if (rError.IsError())
        return;
    try {
        // The counter is wider than the 16-bit list index, since a uint16_t could never exceed
        // 0xFFFF and the loop would not end. Normally the walk stops earlier, at the first index
        // that loads with 202, which is no error here.
        for (uint32_t i = 0; i <= 0xFFFF; ++i) {
            std::unique_ptr<zimAttOFXMappingList> list = NewList(rError, templates, i);
            if (list == nullptr)
                return;
            zpError loaded = list->Load();
            if (loaded.GetCode() == kNoList)
                return;
            if (loaded.IsError()) {
                rError = loaded;
                return;
            }
            zpString root;
            list->GetRootNode(root);
            if (root == kOfxRoot) {
                mRanges.emplace_back();
                list->GetLowVersion(mRanges.back().low);
                list->GetHighVersion(mRanges.back().high);
            }
            rError = list->Unload();
            if (rError.IsError())
                return;
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the OFX mapping versions");
    }
}

zpipOfxMappingIndex::~zpipOfxMappingIndex() { Unselect(); }

zpError zpipOfxMappingIndex::Unselect()
{
    zpError unloaded(0);
    if (mCurrent != nullptr && mCurrent->IsLoaded())
        unloaded = mCurrent->Unload();
    // The list is let go even when unloading failed; the caller still gets the error, though the
    // destructor ignores it.
    mCurrent.reset();
    return unloaded;
}

zpError zpipOfxMappingIndex::SelectVersion(const zpString& version)
{
    // A repeated version costs nothing while its list is held. The mCurrent test makes a version
    // whose earlier search broke off be searched again, and an empty version with none remembered
    // succeeds without a list.
    if (version == mVersion && (mCurrent != nullptr || version.IsEmpty()))
        return 0;
    if (mVersion.Assign(version).IsError())
        return zpCodedError(3, kThisFile, __LINE__, "no memory for the OFX version");
    zpError unloaded = Unselect();
    if (unloaded.IsError())
        return unloaded;
    for (uint32_t i = 0; i <= 0xFFFF; ++i) {
        zpError made(0);
        std::unique_ptr<zimAttOFXMappingList> list = NewList(made, mTemplates, i);
        if (list == nullptr)
            return made;
        zpError loaded = list->Load();
        if (loaded.GetCode() == kNoList)
            break;
        if (loaded.IsError())
            return loaded;
        zpString root, low, high;
        list->GetRootNode(root);
        list->GetLowVersion(low);
        list->GetHighVersion(high);
        // Both ends of the range are included, and where ranges overlap the lowest index wins. The
        // match stays loaded; the others are unloaded before the next is tried.
        if (root == kOfxRoot && low <= version && version <= high) {
            mCurrent = std::move(list);
            return 0;
        }
        zpError dropped = list->Unload();
        if (dropped.IsError())
            return dropped;
    }
    // Forgets the version no list serves, so mVersion does not name a selection that was never
    // made.
    mVersion.Clear();
    return zpCodedError(kNoList, kThisFile, __LINE__, "No OFX mapping list serves this OFX version.");
}

void zpipOfxMappingIndex::GetMapping(zpError& rError, uint16_t n, const char* tagName, zimAttOFXMapping& out) const
{
    if (rError.IsError() || mCurrent == nullptr)
        return;
    mCurrent->FindMapping(rError, n, tagName, out);
}

uint16_t zpipOfxMappingIndex::CountMappings(zpError& rError, const char* tagName) const
{
    // Without a selected list the count is 0 and no error is raised, so a caller looping up to the
    // count does nothing.
    if (rError.IsError() || mCurrent == nullptr)
        return 0;
    return mCurrent->CountMappings(rError, tagName);
}
