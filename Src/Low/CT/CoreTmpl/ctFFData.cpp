// The three storage kinds of a cached attribute block.
#include "Src/Low/CT/CoreTmpl/ctFFData.h"

#include <cstring>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Gives the three storage kinds one life cycle: Read fills a block from a caller's moveable
// buffer, Lock and Unlock bracket the use of its address, and FreeData gives the bytes up. The
// in-entry and small-buffer kinds refuse a Read with error 161 while either side is locked; the
// purgeable kind hands the source to its buffer as it is. A Read that starts with an error already
// set changes nothing and leaves the source unfreed.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFFData";

namespace {
zpError Locked(uint32_t line) { return zpError(zpExceptionBase(161, kThisFile, line, true)); }
}  // namespace

// ------------------------------------------------------------ inside the entry

uint8_t* zctFormFileDataEB::Lock()
{
    ++mLockCount;
    return mData;
}

zpError zctFormFileDataEB::Unlock()
{
    // A surplus Unlock is ignored, because the unsigned count would otherwise wrap from 0 to 65535
    // and leave the entry locked.
    if (mLockCount > 0)
        --mLockCount;
    return 0;
}

void zctFormFileDataEB::Read(zpError& rError, zosMoveableBuffer& source)
{
    if (rError.IsError())
        return;
    if (mLockCount > 0 || source.IsLocked()) {
        rError = Locked(274);
        return;
    }
    // mData holds 13 bytes, so a 20-byte source is cut to its first 13.
    uint32_t size = source.GetSize();
    if (size > 13)
        size = 13;
    const void* p = source.Lock();
    if (p && size > 0)
        std::memcpy(mData, p, size);
    // When the source gives no address the size becomes 0, so bytes left from an earlier Read are
    // not reported as data.
    mSize = uint8_t(p ? size : 0);
    source.Unlock();
    source.Free();
}

zpError zctFormFileDataEB::FreeData()
{
    if (mLockCount > 0)
        return Locked(301);
    return 0;
}

// ------------------------------------------------------------- small buffer

uint8_t* zctFormFileDataSB::Lock()
{
    mLocked = static_cast<uint8_t*>(mBuffer.Lock());
    return mLocked;
}

zpError zctFormFileDataSB::Unlock()
{
    zpError error(0);
    zpError result = mBuffer.Unlock(error);
    // A nested user's release leaves the block readable for the outer one.
    if (!IsLocked())
        mLocked = nullptr;
    return result;
}

bool zctFormFileDataSB::IsLocked() const { return mBuffer.GetLockCount() > 0; }
bool zctFormFileDataSB::IsEmpty() const { return mBuffer.GetCapacity() == 0; }
uint32_t zctFormFileDataSB::GetSize() const { return mBuffer.GetSize(); }

void zctFormFileDataSB::Read(zpError& rError, zosMoveableBuffer& source)
{
    if (rError.IsError())
        return;
    if (IsLocked() || source.IsLocked()) {
        rError = Locked(207);
        return;
    }
    uint32_t size = source.GetSize();
    const void* p = source.Lock();
    mBuffer.SetData(rError, uint16_t(size), p);
    source.Unlock();
    source.Free();
}

zpError zctFormFileDataSB::FreeData()
{
    zpError error(0);
    return mBuffer.Free(error);
}

// --------------------------------------------------------- purgeable buffer

uint8_t* zctFormFileDataPB::Lock()
{
    // Purged bytes are read back before locking. Null means there is no home or the reload failed,
    // and the lock count is then untouched, so no Unlock is due.
    if (mBuffer.IsPurged()) {
        zpError error(0);
        if (!mDataHome)
            return nullptr;
        mDataHome->LoadResource(error, mBuffer, mAttributeType);
        if (error.IsError())
            return nullptr;
    }
    mLocked = static_cast<uint8_t*>(mBuffer.Lock());
    return mLocked;
}

zpError zctFormFileDataPB::Unlock()
{
    mBuffer.Unlock();
    if (!IsLocked())
        mLocked = nullptr;
    return 0;
}

bool zctFormFileDataPB::IsLocked() const { return mBuffer.IsLocked(); }
bool zctFormFileDataPB::IsEmpty() const { return mBuffer.IsPurged(); }
bool zctFormFileDataPB::IsPurged() const { return mBuffer.IsPurged(); }
uint32_t zctFormFileDataPB::GetSize() const { return mBuffer.GetSize(); }

void zctFormFileDataPB::Read(zpError& rError, zosMoveableBuffer& source)
{
    if (rError.IsError())
        return;
    mBuffer.TakeOver(source);
}

zpError zctFormFileDataPB::FreeData()
{
    if (IsLocked())
        return Locked(153);
    mBuffer.Free();
    return 0;
}
