// The entries of a template's attribute cache: not-found markers and blocks.
//
// A cache entry is keyed by (attribute type, cache index); cache index 0 is the
// single instance, n is instance n - 1 of an indexed type. An absent attribute
// is cached as a zctAttributeNF so that asking again does not touch the file.
// A found block lives in one of three homes chosen by its size: inside the
// entry (up to 13 bytes), in a small buffer (up to 256), or in a purgeable
// buffer whose bytes may be dropped while unlocked and are read again from the
// data home on the next Lock.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osSmlBuf.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctDataHome;

class zctAttributeMapEntry : public zosMoveablePoolObject {
public:
    zctAttributeMapEntry(uint16_t type, uint16_t cacheIndex) : mAttributeType(type), mCacheIndex(cacheIndex) {}
    virtual bool IsNotFound() const { return false; }

    uint16_t mAttributeType;
    uint16_t mCacheIndex;
};

// (type, index) is not in the template; also ends the chain of an indexed type.
class zctAttributeNF : public zctAttributeMapEntry {
public:
    using zctAttributeMapEntry::zctAttributeMapEntry;
    bool IsNotFound() const override { return true; }
};

class zctAttributeF : public zctAttributeMapEntry {
public:
    zctAttributeF(uint16_t type, uint16_t cacheIndex, zctDataHome* home)
        : zctAttributeMapEntry(type, cacheIndex), mDataHome(home)
    {
    }
    zctDataHome* mDataHome;  // not owned
};

// The storage kinds, for tests and diagnostics.
enum class zctBlockKind { kEntry, kSmall, kPurgeable };

class zctFormFileData : public zctAttributeF {
public:
    using zctAttributeF::zctAttributeF;
    // The data address, null when it cannot be had.
    virtual uint8_t* Lock() = 0;
    virtual zpError Unlock() = 0;
    virtual bool IsLocked() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsPurged() const = 0;
    virtual uint32_t GetSize() const = 0;
    // The address while locked, else null.
    virtual const uint8_t* GetData() const = 0;
    // Takes the bytes of source (which it frees); 161 while either is locked.
    virtual void Read(zpError& rError, zosMoveableBuffer& source) = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual zpError FreeData() = 0;
    virtual zctBlockKind GetKind() const = 0;
};

// 0 to 13 bytes held inside the entry.
class zctFormFileDataEB : public zctFormFileData {
public:
    using zctFormFileData::zctFormFileData;
    uint8_t* Lock() override;
    zpError Unlock() override;
    bool IsLocked() const override { return mLockCount > 0; }
    bool IsEmpty() const override { return mSize == 0; }
    bool IsPurged() const override { return false; }
    uint32_t GetSize() const override { return mSize; }
    const uint8_t* GetData() const override { return mLockCount > 0 ? mData : nullptr; }
    void Read(zpError& rError, zosMoveableBuffer& source) override;
    uint32_t GetCapacity() const override { return 13; }
    zpError FreeData() override;
    zctBlockKind GetKind() const override { return zctBlockKind::kEntry; }

private:
    uint16_t mLockCount = 0;
    uint8_t mSize = 0;
    uint8_t mData[13] = {};
};

// 14 to 256 bytes in a small buffer.
class zctFormFileDataSB : public zctFormFileData {
public:
    using zctFormFileData::zctFormFileData;
    uint8_t* Lock() override;
    zpError Unlock() override;
    bool IsLocked() const override;
    bool IsEmpty() const override;
    bool IsPurged() const override { return false; }
    uint32_t GetSize() const override;
    const uint8_t* GetData() const override { return mLocked; }
    void Read(zpError& rError, zosMoveableBuffer& source) override;
    uint32_t GetCapacity() const override { return 65535; }
    zpError FreeData() override;
    zctBlockKind GetKind() const override { return zctBlockKind::kSmall; }

private:
    zosSmallBuffer mBuffer;
    uint8_t* mLocked = nullptr;
};

// Larger blocks in a purgeable buffer, read again from the data home after a purge.
class zctFormFileDataPB : public zctFormFileData {
public:
    using zctFormFileData::zctFormFileData;
    uint8_t* Lock() override;
    zpError Unlock() override;
    bool IsLocked() const override;
    bool IsEmpty() const override;
    bool IsPurged() const override;
    uint32_t GetSize() const override;
    const uint8_t* GetData() const override { return mLocked; }
    void Read(zpError& rError, zosMoveableBuffer& source) override;
    uint32_t GetCapacity() const override { return 2147483647u; }
    zpError FreeData() override;
    zctBlockKind GetKind() const override { return zctBlockKind::kPurgeable; }

private:
    zosPurgeableBuffer mBuffer;
    uint8_t* mLocked = nullptr;
};
