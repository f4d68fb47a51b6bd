// ztfActiveFormSet: which form set was active when the entity was stored; ztfRemoveForm: tells the windows that a form went.
//
// The record is a persistent object (class 10051) attached to the entity, so
// the next load can activate the same form set. Stored after the base
// record, big-endian: version (16 bits, 1), identifier length (32 bits) and
// its characters without a terminator. Storing it never marks the entity
// modified; the document does that through its own operations.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSetBase;

inline constexpr Error_t_t ktfErrEndOfStream = 146;
// Sent to every window when a form was deleted (second value: the form).
inline constexpr uint32_t ktfFormRemoved = 2130;

class ztfActiveFormSet : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 10051;
    static constexpr uint16_t kVersion = 1;

    // Unattached, with an empty identifier.
    ztfActiveFormSet() noexcept = default;
    // Attached to the entity, version 1 and an empty identifier.
    ztfActiveFormSet(zpError& rError, zccEntity* entity);
    ~ztfActiveFormSet() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    // A damaged record gives 146 and keeps the identifier it had.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The entity's record, made and attached empty when it has none (null
    // when that fails).
    static ztfActiveFormSet* FindOrCreate(zccEntity* entity);
    static void Record(zccEntity* entity, zccFormSetBase* formSet);
    static void GetRecordedId(zccEntity* entity, zpString& id);

    // The form set's template identifier; null empties it.
    void SetFormSet(zccFormSetBase* formSet);
    void GetId(zpString& id) const { id.Assign(mId); }
    uint32_t GetVersion() const noexcept { return mVersion; }

private:
    uint32_t mVersion = kVersion;
    zpString mId;
};

// Links the record's class into the persistent-class registry (again is harmless).
void ztfRegisterActiveFormSetClass();

class ztfRemoveForm final : public zccEventTargetBase {
public:
    explicit ztfRemoveForm(zccEntity* entity);
    ~ztfRemoveForm();
    ztfRemoveForm(const ztfRemoveForm&) = delete;
    ztfRemoveForm& operator=(const ztfRemoveForm&) = delete;

    // A deleted form is broadcast (2130) to every window; every event succeeds.
    zpError HandleEvent(zccEvent& event) override;
    bool IsRegistered() const noexcept { return mRegistered != 0; }

private:
    uint32_t mRegistered = 0;
    zccEntity* mEntity;
};
