// The whole of zinTopicAddress: compared, cloned, stored and loaded.

#include "Src/High/SS/Intrview/inTpAddr.h"

#include <new>

#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Identifies a topic by plain values, so that it can be compared, copied and written to a stream
// with no topic object at hand. The values come from an interview item, from the setters or from
// Load, and SetPathNumber grows the path through SetPathCount. A method handed an error already
// set does nothing. Store and Load must agree item for item, since the stream holds values without
// field names.
static const char kThisFile[] = "Src/High/SS/Intrview/inTpAddr";

namespace {

zpError NoMemory(uint32_t line) { return zpError(zpExceptionBase(3, kThisFile, line, true)); }

}  // namespace

zinTopicAddress::zinTopicAddress(zpError& rError, const zouOutlineItem* item)
{
    const zinInterviewItem* ii = zinInterviewItem::Cast(item);
    if (rError.IsError() || !ii)
        return;
    rError = mName.Assign(ii->GetTopicAddress());
    if (rError.IsError())
        return;
    const zinInterviewItemManager* manager = ii->GetManager();
    if (manager) {
        try {
            mPath = manager->GetItemPath(item);
        } catch (const std::bad_alloc&) {
            rError = NoMemory(__LINE__);
            return;
        }
    }
    // Without a manager the path stays empty and the kind is 4, the same number as the default.
    // SetKind raises the flag even then, so such an address still differs from a default one.
    SetKind(manager ? uint16_t(manager->GetKindCode()) : uint16_t(4));
}

bool zinTopicAddress::operator==(const zinTopicAddress& other) const
{
    return mName == other.mName && mPath == other.mPath && mHasKind == other.mHasKind && mKind == other.mKind;
}

zinTopicAddress* zinTopicAddress::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto* copy = new (std::nothrow) zinTopicAddress;
    if (!copy) {
        rError = NoMemory(__LINE__);
        return nullptr;
    }
    // If the name cannot be copied, the half-made copy is deleted and the caller gets null, with
    // the error of Assign left in rError.
    rError = copy->mName.Assign(mName);
    if (rError.IsError()) {
        delete copy;
        return nullptr;
    }
    copy->mPath = mPath;
    copy->mHasKind = mHasKind;
    copy->mKind = mKind;
    return copy;
}

void zinTopicAddress::SetPathCount(zpError& rError, uint16_t count)
{
    if (rError.IsError())
        return;
    try {
        mPath.resize(count, 0);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(__LINE__);
    }
}

void zinTopicAddress::SetPathNumber(zpError& rError, uint16_t index, uint16_t number)
{
    if (rError.IsError())
        return;
    if (index >= mPath.size()) {
        // The count is a uint16_t, so index 65535 would need 65536 numbers and the cast below
        // would turn that into 0. For a smaller index the path grows: index 4 on a path of 2
        // numbers gives 5 numbers, with 2 and 3 left at 0.
        if (index == 65535) {
            rError = zpCodedError(5, kThisFile, __LINE__, "a path longer than 65535 numbers");
            return;
        }
        SetPathCount(rError, uint16_t(index + 1));
        if (rError.IsError())
            return;
    }
    mPath[index] = number;
}

void zinTopicAddress::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    zpcStreamReadLine(rError, stream, 2000).WriteLine(rError, mName.GetText());
    if (rError.IsError())
        return;
    zpcWriteU16Item(stream, GetPathCount());
    for (uint16_t n : mPath)
        zpcWriteU16Item(stream, n);
    // The kind moves off 4 only together with the flag, so without the flag the kind byte can be
    // left out and Load puts 4 back. The kind is stored as one byte, which holds 0 to 255.
    zpcWriteByteItem(stream, mHasKind ? 1 : 0);
    if (mHasKind)
        zpcWriteByteItem(stream, uint8_t(mKind));
}

void zinTopicAddress::Load(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // Everything is read into locals first. A read that fails halfway returns before the members
    // are touched, so the address keeps its earlier content.
    zpString name;
    name = zpcStreamReadLine(rError, stream, 2000).ReadLine(rError);
    uint16_t count = 0;
    if (rError.IsError() || !zpcReadU16Item(rError, stream, count))
        return;
    std::vector<uint16_t> path;
    try {
        path.resize(count);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(__LINE__);
        return;
    }
    for (uint16_t& n : path)
        if (!zpcReadU16Item(rError, stream, n))
            return;
    uint8_t flag = 0, kind = 4;
    if (!zpcReadByteItem(rError, stream, flag))
        return;
    if (flag && !zpcReadByteItem(rError, stream, kind))
        return;
    mName.Assign(name);
    mPath = std::move(path);
    mHasKind = flag ? 1 : 0;
    mKind = flag ? kind : 4;
}
