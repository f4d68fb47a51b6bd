// Form UI views: state from the instance counts, and the cache record.
#include "Src/High/SS/FormDisp/fdUIView.h"

#include <new>

#include "Src/High/SS/FormDisp/fdBytes.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Sums the instance counts of a tree entry's form infos into one state, and moves the entry to and
// from its display cache record. The form infos are shared, not owned, so the record holds only
// their indexes, and Read turns these back into pointers through the caller's list. Write and Read
// must therefore keep the same field order and widths. Failed allocations become error 3 in rError
// instead of leaving as exceptions.
static const char kThisFile[] = "fdUIView";

void zfdFormUIView::AddFormInfo(zpError& rError, zfdFormInfo* info)
{
    if (rError.IsError())
        return;
    if (info == nullptr) {
        rError = zpCodedError(103, kThisFile, __LINE__, "no form info to add to a tree entry");
        return;
    }
    try {
        mFormInfos.push_back(info);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a tree entry's form info");
    }
}

void zfdFormUIView::CollectFormIDs(zpError& rError, std::vector<zctFormID>& out) const
{
    if (rError.IsError())
        return;
    // Earlier contents are dropped even if the call then fails; after a failure the list holds
    // just the ids gathered before it.
    out.clear();
    try {
        for (const zfdFormInfo* info : mFormInfos) {
            if (info == nullptr) {
                rError = zpCodedError(103, kThisFile, __LINE__, "a tree entry lacks a form info");
                return;
            }
            out.push_back(info->GetFormID());
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the form ids of a tree entry");
    }
}

uint16_t zfdFormUIView::GetState() const
{
    uint32_t copies = 0, marked = 0, clean = 0, data = 0;
    for (const zfdFormInfo* info : mFormInfos) {
        if (info == nullptr)
            return 0;
        copies += info->GetCopyCount();
        marked += info->GetMarkedCount();
        clean += info->GetMarkedCleanCount();
        data += info->GetDataCount();
    }
    // Must come before the next test: with no copies, 0 == 0 would report an empty entry as all
    // marked and clean.
    if (copies == 0)
        return 0;
    if (copies == clean)
        return 3;
    // With 3 copies, 3 marked and 2 of them clean, this test is passed and the state is 2. With 2
    // marked it is 1 if there is data, else 0.
    if (copies != marked)
        return data > 0 ? 1 : 0;
    return 2;
}

void zfdFormUIView::Write(zpError& rError, zfdByteWriter& out) const
{
    if (rError.IsError())
        return;
    out.PutText(mTitle);
    out.PutText(mLabel);
    out.Put8(mDepth);
    out.Put16(mViewIndex);
    out.PutText(mFirstExtra);
    out.Put16(mExtraNumber);
    out.PutText(mSecondExtra);
    out.Put16(mFlagged);
    // The count goes ahead of the indexes because Read uses it to know how many to take.
    out.Put16(uint16_t(mFormInfos.size()));
    for (const zfdFormInfo* info : mFormInfos) {
        if (info == nullptr) {
            rError = zpCodedError(107, kThisFile, __LINE__, "a tree entry lacks a form info");
            return;
        }
        out.Put16(info->GetIndex());
    }
}

void zfdFormUIView::Read(zpError& rError, zfdByteReader& in, const std::vector<zfdFormInfo*>& infos)
{
    uint16_t flagged = 0, count = 0;
    if (!in.GetText(rError, mTitle) || !in.GetText(rError, mLabel) || !in.Get8(rError, mDepth) ||
        !in.Get16(rError, mViewIndex) || !in.GetText(rError, mFirstExtra) || !in.Get16(rError, mExtraNumber) ||
        !in.GetText(rError, mSecondExtra) || !in.Get16(rError, flagged) || !in.Get16(rError, count))
        return;
    mFlagged = flagged != 0 ? 1 : 0;
    try {
        mFormInfos.reserve(count);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a tree entry's form infos");
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t index = 0;
        if (!in.Get16(rError, index))
            return;
        // The index is a position in infos, so that list must be in the order the indexes were
        // given. With 4 infos, 0 to 3 resolve and 4 ends the read with an error.
        if (index >= infos.size()) {
            rError = zpCodedError(kfdErrShortRead, kThisFile, __LINE__,
                                  "a tree entry of the display cache names a form info that is not there");
            return;
        }
        AddFormInfo(rError, infos[index]);
        if (rError.IsError())
            return;
    }
}
