// zccFormSetPriorityPO and zccFormSetOrderedList: which form set of an entity is worked on first.
//
// Calculation and other entity-wide work visits the form sets of an entity in
// a fixed order: by the kind each template gives its form sets, and among the
// middle kind the one the entity names in its priority object comes first.
// The priority object is stored with the entity's persistent objects; the
// ordered list is a snapshot of the entity's form-set directory in that order.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;

class zccFormSetPriorityPO : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1119;
    static constexpr uint16_t kStoredFormat = 1;

    zccFormSetPriorityPO() noexcept = default;
    zccFormSetPriorityPO(zpError& rError, zccEntity* entity);
    ~zccFormSetPriorityPO() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError Store(zosStream& out) override;
    // Also takes every other priority object out of the entity: one remains.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The entity's priority object, made and attached when there is none (3 for a null entity).
    static zccFormSetPriorityPO* GetOrCreate(zpError& rError, zccEntity* entity);

    void GetName(zpError& rError, zpString& out) const;
    void SetName(zpError& rError, const zpString& name);
    void Clear() { mName.Clear(); }

private:
    zpString mName;
};

// Registers the priority object's class; called by zccRegisterPersistentClasses.
void zccRegisterFormSetPriorityClass();

class zccFormSetOrderedList : public zpBase {
public:
    // The entity's directory; an error while building it leaves what was added.
    explicit zccFormSetOrderedList(zccEntity* entity);
    // Takes every record out of source (from its end).
    explicit zccFormSetOrderedList(zccFormSetInfoList& source);
    ~zccFormSetOrderedList() override;

    uint16_t GetCount() const noexcept { return mList.GetCount(); }
    zccFormSetInfo* GetAt(uint16_t index) const { return mList.GetAt(index); }

    // 4 kind bit 0; 3 kind bit 1 of a loaded priority form set; 2 kind bit 1; 1 kind bit 3; else -1.
    static int16_t Rank(const zccFormSetInfo* record);
    // Higher ranks first, then higher ids; 0 when either record is missing.
    static int16_t CompareRecords(const void* element, const void* key, uintptr_t context);

private:
    void Order();

    zccEntity* mEntity = nullptr;
    zccFormSetInfoList mList;
};
