// zefEntityConversionList: the form sets of a return that are to be converted
// for e-filing, kept with the return as an entity-level persistent object
// (class 2301).
//
// Stored after the base record, in the entity stream's byte order: version
// (u16, 1), count (u16), then per name its length (u16) and characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccEntity;

// A stored name never holds more than 15 characters.
inline constexpr uint16_t kefMaxConversionName = 15;

class zefEntityConversionList : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 2301;
    static constexpr uint16_t kVersion = 1;

    zefEntityConversionList() noexcept = default;
    // Attached to the entity, empty.
    zefEntityConversionList(zpError& rError, zccEntity* entity);
    ~zefEntityConversionList() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Store(zosStream& out) override;
    // An unknown version clears keep and reads nothing more; a stored name
    // longer than 15 characters is 120.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The entity's list, made and attached empty when it has none: 3 for a
    // null entity or no memory; a failed attach deletes it and gives null.
    static zefEntityConversionList* GetForEntity(zpError& rError, zccEntity* entity);

    void Add(zpError& rError, const std::string& name);
    void Clear() { mNames.clear(); }
    const std::vector<std::string>& GetList() const noexcept { return mNames; }

private:
    std::vector<std::string> mNames;
};

// Links the class into the persistent-class registry (again is harmless).
void zefRegisterEntityConversionListClass();
