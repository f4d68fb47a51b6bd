// The records update conversions keep with a data file.
//
// zcvUpdateDataVersion (1900, on the destination form set): for one
// conversion number, the source's data change counter at the last run and
// whether an override was turned off since. zcvSaved (1902, on the
// destination entity): that a conversion from a source into a destination
// form set took place, and whether the destination was stored since.
// Numbers are stored most significant byte first; ids as 15-byte blocks.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// 15 bytes: the characters, a zero when shorter, zeros to the end.
void zcvWriteIdBlock(zosStream& out, const zpString& text);
void zcvReadIdBlock(zosStream& in, zpString& text);
// A table id: its 8 raw bytes.
void zcvWriteTableID(zosStream& out, const zctFormID& id);
void zcvReadTableID(zosStream& in, zctFormID& id);
// The base part and the marker byte of a record; 523 (with file as context) for another marker.
zpError zcvLoadRecordHead(zccPersistentBase& object, zosStream& in, uint16_t& keep, uint8_t want, const char* file,
                          uint32_t line);

class zcvUpdateDataVersion : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1900;
    static constexpr uint16_t kLongForm = 0x8000;

    zcvUpdateDataVersion() noexcept = default;
    zcvUpdateDataVersion(zpError& rError, zccFormSetBase* formSet);
    ~zcvUpdateDataVersion() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override { return zccPersistentBase::StoreAlt(out); }
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override { return zccPersistentBase::LoadAlt(in); }
    // A form set written by another version of its template drops the record.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    uint16_t GetConversionNumber() const { return mConversion; }
    void SetConversionNumber(uint16_t n) { mConversion = n; }
    uint32_t GetDataVersion() const { return mVersion; }
    void SetDataVersion(uint32_t v) { mVersion = v; }
    int16_t GetOverrideOffFlag() const { return mOverrideOff; }
    void SetOverrideOffFlag(int16_t flag) { mOverrideOff = flag; }
    uint16_t GetExtraWord() const { return mExtra; }

private:
    uint32_t mVersion = 0;
    uint16_t mConversion = 0;
    int16_t mOverrideOff = 0;
    uint16_t mExtra = 1;
};

class zcvSaved : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1902;
    static constexpr uint8_t kMarker = 17;

    zcvSaved() noexcept = default;
    zcvSaved(zpError& rError, zccEntity* entity);
    ~zcvSaved() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override { return zccPersistentBase::StoreAlt(out); }
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override { return zccPersistentBase::LoadAlt(in); }
    // 523 for another marker byte.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    const zpString& GetSourceID() const { return mSource; }
    void SetSourceID(const zpString& id) { mSource.Assign(id); }
    const zpString& GetDestinationID() const { return mDestination; }
    void SetDestinationID(const zpString& id) { mDestination.Assign(id); }
    uint16_t GetStoredFlag() const { return mStored; }
    void SetStoredFlag(uint16_t flag) { mStored = flag; }

private:
    zpString mSource;
    zpString mDestination;
    uint16_t mStored = 0;
};

// Links the four conversion record classes into the registry (once).
void zcvRegisterConversionRecordClasses();
// The two table-record classes (called by the above).
void zcvRegisterRecordOrderClasses();
void zcvRegisterElementClass();
