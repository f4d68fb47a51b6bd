// The field list of a form template.
#include "Src/Low/CT/CoreTmpl/ctFldLst.h"

#include <new>

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Loads the field records of a form template from its two blocks and answers lookups by id or
// 1-based index while they are locked. Lock brings both groups in, either from the copy set aside
// by the last unlock or through LoadGroup, and FindField and GetField then read that memory. The
// final Unlock moves the records aside or frees them, so record pointers from GetField must not
// outlive the caller's lock.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFldLst";

zctFieldList::~zctFieldList() = default;

namespace {
bool gKeeping = true;
}

// Shared by all lists. Turning it off frees nothing at once: a list's kept records go at its next
// first lock, whose freshness test includes this flag, or in DropKept.
void zctFieldList::SetKeeping(bool on) noexcept { gKeeping = on; }

bool zctFieldList::Keeping() noexcept { return gKeeping; }

// Touches only the copy set aside, so records in use under a lock stay valid.
void zctFieldList::DropKept()
{
    for (int g = 0; g < 2; ++g) {
        mKept[g].reset();
        mKeptCount[g] = 0;
    }
    mHasKept = false;
}

void zctFieldList::FreeGroup(int group)
{
    mRecords[group].reset();
    mCount[group] = 0;
}

zpError zctFieldList::LoadGroup(zctForm* form, int group)
{
    FreeGroup(group);
    // A form without this group has no fields in it; one whose block cannot be read is damaged.
    zctFormFileData* block = nullptr;
    zpError found = form->FindAttribute(uint16_t(1900 + group), zctFBase::kNoIndex, block);
    if (found.IsError())
        return found;
    if (!block)
        return 0;
    const uint8_t* data = block->GetData();
    if (!data) {
        form->ReleaseAttribute(block);
        return zpError(zpExceptionBase(203, kThisFile, 552, true));
    }
    // A block under 2 bytes counts as empty, which also keeps size - 2 from wrapping. With the
    // swap flag, bytes 00 03 read as 0x0300 and become 3.
    uint32_t size = block->GetSize();
    uint16_t count = size >= 2 ? uint16_t(data[0] | data[1] << 8) : 0;
    if (mSwap)
        count = uint16_t(count >> 8 | count << 8);
    // A count that claims more records than the block holds marks a damaged template.
    uint32_t fit = size >= 2 ? (size - 2) / kFieldRecordSize : 0;
    if (count > fit) {
        form->ReleaseAttribute(block);
        zpError damaged(zpExceptionBase(120, kThisFile, __LINE__, false));
        damaged.AddContext(zpCStringContext(kThisFile, __LINE__, "field records reach past their block"));
        return damaged;
    }
    if (count) {
        mRecords[group].reset(new (std::nothrow) zctFieldRecord[count]);
        if (!mRecords[group]) {
            form->ReleaseAttribute(block);
            return zpError(zpExceptionBase(3, kThisFile, 582, true));
        }
        for (uint16_t i = 0; i < count; ++i) {
            mRecords[group][i].Read(data + 2 + uint32_t(i) * kFieldRecordSize, mSwap != 0);
            mRecords[group][i].SetOwner(form->GetFormSet(), form->GetFormID());
        }
    }
    // Set only after the records are read, so a failed load never leaves a count without its
    // records.
    mCount[group] = count;
    return form->ReleaseAttribute(block);
}

zpError zctFieldList::Lock(zctForm* form, bool swap)
{
    if (!form)
        return zpError(zpExceptionBase(118, kThisFile, 520, true));
    mSwap = swap ? 1 : 0;
    if (mLockCount == 0 && mHasKept) {
        // The purge generation, swap flag, form set and form id must all match; one difference
        // means reading the blocks again.
        const bool fresh = gKeeping && mKeptGeneration == form->GetPurgeGeneration() && mKeptSwap == mSwap &&
                           mKeptFormSet == form->GetFormSet() && mKeptFormID == form->GetFormID();
        if (fresh) {
            for (int g = 0; g < 2; ++g) {
                mRecords[g] = std::move(mKept[g]);
                mCount[g] = mKeptCount[g];
            }
            mGeneration = mKeptGeneration;
            mLoadedSwap = mKeptSwap;
            mNeedsLoad = 0;
            DropKept();
            ++mLockCount;
            return 0;
        }
        DropKept();
    }
    if (mLockCount == 0) {
        zpError error = LoadGroup(form, 0);
        if (error.IsError()) {
            FreeGroup(0);
            return error;
        }
        error = LoadGroup(form, 1);
        // A failure in the second group also drops the first, and the lock is not counted, so the
        // caller must not unlock.
        if (error.IsError()) {
            FreeGroup(0);
            FreeGroup(1);
            return error;
        }
        mGeneration = form->GetPurgeGeneration();
        mLoadedSwap = mSwap;
        mNeedsLoad = 0;
    }
    ++mLockCount;
    return 0;
}

zpError zctFieldList::Unlock(zctForm* form)
{
    // An extra unlock is ignored; the unsigned count would otherwise wrap to 65535.
    if (mLockCount == 0)
        return 0;
    if (--mLockCount == 0) {
        // A purge during the lock has moved the generation, so those records are freed instead of
        // kept. A null form also just frees them.
        if (gKeeping && form != nullptr && mGeneration == form->GetPurgeGeneration()) {
            for (int g = 0; g < 2; ++g) {
                mKept[g] = std::move(mRecords[g]);
                mKeptCount[g] = mCount[g];
            }
            mHasKept = true;
            mKeptGeneration = mGeneration;
            mKeptSwap = mLoadedSwap;
            mKeptFormSet = form->GetFormSet();
            mKeptFormID = form->GetFormID();
        }
        FreeGroup(0);
        FreeGroup(1);
        mNeedsLoad = 1;
    }
    return 0;
}

uint16_t zctFieldList::FindField(const zctFormID& id) const
{
    for (int g = 0; g < 2; ++g) {
        if (mCount[g] && !mRecords[g])
            return 0;
        for (uint16_t i = 0; i < mCount[g]; ++i)
            if (mRecords[g][i].GetFieldID() == id)
                return uint16_t((g ? mCount[0] : 0) + i + 1);
    }
    return 0;
}

const zctFieldRecord* zctFieldList::GetField(uint16_t index) const
{
    if (index == 0)
        return nullptr;
    if (index <= mCount[0])
        return mRecords[0] ? &mRecords[0][index - 1] : nullptr;
    // Reverses FindField's numbering: with 40 fields in the first group, index 43 is record 2 of
    // the second.
    if (index <= mCount[0] + mCount[1])
        return mRecords[1] ? &mRecords[1][index - mCount[0] - 1] : nullptr;
    return nullptr;
}
