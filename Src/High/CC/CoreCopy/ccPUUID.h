// UUID objects: the UUIDs of entities, form sets, forms and table records, kept as persistent objects.
//
// Other data (instance maps, imports, e-file bookkeeping) refers to nodes of
// the form data tree by UUID after the file was saved and read again, so each
// node's UUID is stored as a persistent object attached to it, holding the
// UUID in its canonical 36-character lower-case text. zccPersisUUID carries
// the entity's own UUID text, which the entity keeps itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Src/High/CC/CoreCopy/ccPersis.h"

inline constexpr Error_t_t kccErrUUIDText = 606;

// A new random (version 4) UUID in canonical text.
std::string MakeRandomUUIDText();
// Empty text: a new UUID; else the text parsed and written back canonical;
// 606 (with the parser's message) and an empty result when it does not parse.
std::string NormalizeUUIDText(zpError& rError, const std::string& text);

class zccPersistentUUIDBase : public zccPersistentBase {
public:
    using zccPersistentBase::zccPersistentBase;
    zccPersistentUUIDBase() = default;
    ~zccPersistentUUIDBase() override;

    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    bool QueryFlag11() const override { return false; }

    const std::string& GetText() const noexcept { return mText; }
    // Stored unchecked.
    void SetText(const std::string& text) { mText = text; }
    void SetText(std::string&& text) { mText = std::move(text); }

private:
    std::string mText;
};

class zccPersistentEntityUUID : public zccPersistentUUIDBase {
public:
    static constexpr uint16_t kClassID = 327;
    zccPersistentEntityUUID() = default;
    zccPersistentEntityUUID(zpError& rError, zccEntity* entity) : zccPersistentUUIDBase(rError, entity) {}
    zccPersistentEntityUUID(zpError& rError, zccEntity* entity, const std::string& text);
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

class zccPersistentFormSetUUID : public zccPersistentUUIDBase {
public:
    static constexpr uint16_t kClassID = 328;
    zccPersistentFormSetUUID() = default;
    zccPersistentFormSetUUID(zpError& rError, zccFormSetBase* formSet) : zccPersistentUUIDBase(rError, formSet) {}
    zccPersistentFormSetUUID(zpError& rError, zccFormSetBase* formSet, const std::string& text);
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

class zccPersistentFormUUID : public zccPersistentUUIDBase {
public:
    static constexpr uint16_t kClassID = 329;
    zccPersistentFormUUID() = default;
    zccPersistentFormUUID(zpError& rError, zccFormBase* form) : zccPersistentUUIDBase(rError, form) {}
    zccPersistentFormUUID(zpError& rError, zccFormBase* form, const std::string& text);
    // Takes the text over.
    zccPersistentFormUUID(zpError& rError, zccFormBase* form, std::string&& text);
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

class zccPersistentRecordUUID : public zccPersistentUUIDBase {
public:
    static constexpr uint16_t kClassID = 330;
    zccPersistentRecordUUID() = default;
    // Attached to the record, then given a fresh UUID.
    zccPersistentRecordUUID(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row);
    zccPersistentRecordUUID(zpError& rError, const std::string& text, zccFormBase* form, uint16_t table,
                            uint16_t row);
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The factory the instance-mapping engine uses.
    static zccPersistentBase* CreateWithText(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row,
                                             const std::string& text);
};

// Stores and restores the entity's own UUID text; every entity has one.
class zccPersisUUID : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 326;
    zccPersisUUID() = default;
    zccPersisUUID(zpError& rError, zccEntity* entity);
    ~zccPersisUUID() override;
    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    bool QueryFlag11() const override { return false; }
    const zccPersistentClassRecord* GetClassRecord() const override;

private:
    zccEntity* mOwner = nullptr;
};

// Predicates of the form's record-UUID searches.
struct zccUUIDTableKey {
    std::string text;
    uint16_t table = 0;
};
bool MatchesUUID(const zccPersistentBase* object, const std::string& text);
bool MatchesUUIDAndTable(const zccPersistentBase* object, const zccUUIDTableKey& key);
