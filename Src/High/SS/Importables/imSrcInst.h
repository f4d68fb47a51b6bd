// zimSourceInstanceDatabase: the import sources an entity's data came from,
// kept with the entity (class 1752). One zimSourceInstance per source used,
// sorted by source name, and under each the accounts through which data came
// with their references to the imported blocks.
//
// Stored (numbers big-endian, texts as a 16-bit length and the bytes):
// version (u16, 7), instance count (u16), the instances. An instance record
// is its version (u16, 3; a version-6 database has none and the version is
// 0), the name, from version 2 the display name and kind (u16), from version
// 3 the financial-institution id and identification-field count (u16), the
// all-importables flag (i16), when it is 0 the listed names (u16 count and
// texts), the account count (u16; none left reads as 0) and the accounts,
// each after its own version (u16) from instance version 1. A database
// below version 6 loads nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zimImportableFactory;
class zimSource;
class zimSourceAccount;
class zimSourceDatabase;
struct zimSourceDescription;
class zosStreamProcessor;

class zimSourceInstance : public zpBase {
public:
    static constexpr uint16_t kVersion = 3;

    zimSourceInstance() = default;
    zimSourceInstance(const zimSource& source);
    zimSourceInstance(const zimSourceDescription& source);
    ~zimSourceInstance() override;
    zimSourceInstance(const zimSourceInstance&) = delete;
    zimSourceInstance& operator=(const zimSourceInstance&) = delete;

    uint16_t GetVersion() const { return mVersion; }
    const zpString& GetName() const { return mName; }
    const zpString& GetDisplayName() const { return mDisplayName; }
    void SetDisplayName(const zpString& name) { mDisplayName = name; }
    const zpString& GetFinancialInstitutionID() const { return mInstitution; }
    void SetFinancialInstitutionID(const zpString& id) { mInstitution = id; }
    uint16_t GetKind() const { return mKind; }
    uint16_t GetIdentificationFieldCount() const { return mFieldCount; }
    // What the interview shows of the source: its name, by which bindings find it.
    const zpString& GetSourceText() const { return mName; }
    // The institution's id for a financial institution, else the name.
    const zpString& GetAlternateKey() const { return mInstitution.IsEmpty() ? mName : mInstitution; }

    int16_t GetAllImportables() const { return mAll; }
    // 1 drops the listed names.
    void SetAllImportables(int16_t all);
    // Lists the name and clears the all-importables flag.
    void AddImportableName(zpError& rError, const char* name);
    uint16_t GetImportableNameCount() const { return mNames != nullptr ? uint16_t(mNames->size()) : 0; }
    // Every name while all importables is 1, else the listed ones (ignoring case).
    bool IncludesImportable(const char* name) const;

    uint16_t GetAccountCount() const { return uint16_t(mAccounts.size()); }
    zimSourceAccount* GetAccountAt(uint16_t index) const
    {
        return index < mAccounts.size() ? mAccounts[index].get() : nullptr;
    }
    void RemoveAccountAt(uint16_t index);
    uint32_t GetTotalCount() const;
    // The account whose key texts equal the given ones (its other texts and
    // tag mask are then replaced), else a new account; texts is emptied and
    // wiped either way. Null when the database does not hold this source.
    zimSourceAccount* FindOrAddAccount(zpError& rError, std::vector<zpString>& texts,
                                       const zimSourceDatabase& sources, const std::vector<uint8_t>* tagMask);
    zimSourceAccount* FindOrAddAccount(zpError& rError, std::vector<zpString>& texts,
                                       const zimSourceDescription& source, const std::vector<uint8_t>* tagMask);
    // Each account clears the data its references placed, then goes.
    void RemoveAccounts(zpError& rError, zimImportableFactory& factory);

    void Store(zpError& rError, zosStream& out) const;
    // version: the record's own (read by the caller, 0 when it has none).
    void Load(zpError& rError, zosStreamProcessor& in, zccEntity* entity, uint16_t version);

private:
    // key(i): the key flag of field i of the source.
    template <class Source, class Key>
    zimSourceAccount* FindOrAdd(zpError& rError, std::vector<zpString>& texts, const Source& source, Key key,
                                const std::vector<uint8_t>* tagMask);

    uint16_t mVersion = 0;
    zpString mName;
    zpString mDisplayName;
    zpString mInstitution;
    uint16_t mKind = 0;
    uint16_t mFieldCount = 0;
    int16_t mAll = 1;
    std::unique_ptr<std::vector<zpString>> mNames;
    std::vector<std::unique_ptr<zimSourceAccount>> mAccounts;
};

class zimSourceInstanceDatabase : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1752;
    static constexpr uint16_t kVersion = 7;

    zimSourceInstanceDatabase() = default;
    // Attached to the entity, empty.
    zimSourceInstanceDatabase(zpError& rError, zccEntity* entity);
    ~zimSourceInstanceDatabase() override;

    // The entity's database, made and attached when it has none; null and 3 without memory.
    static zimSourceInstanceDatabase* GetOrCreate(zpError& rError, zccEntity* entity);

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream&) override { return 0; }
    zpError LoadAlt(zosStream&) override { return 0; }
    zpError Store(zosStream& out) override;
    // keep 0: a version below 6 (or above 7), nothing loaded.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    uint16_t GetVersion() const { return mVersion; }
    uint16_t GetCount() const { return uint16_t(mInstances.size()); }
    zimSourceInstance* GetAt(uint16_t index) const
    {
        return index < mInstances.size() ? mInstances[index].get() : nullptr;
    }
    uint32_t GetTotalCount() const;

    // The instance of the source's name (a found one without display name takes
    // the source's); a new one in its place unless findOnly.
    zimSourceInstance* FindOrAddSourceInstance(zpError& rError, const zimSource& source, bool findOnly);
    zimSourceInstance* FindOrAddSourceInstance(zpError& rError, const zimSourceDescription& source, bool findOnly);
    zimSourceInstance* FindByName(const char* name) const;
    zimSourceInstance* FindByFinancialInstitution(const char* id) const;
    // The instance a source binding's key names (its source text); null when none.
    zimSourceInstance* FindByKey(const char* key) const { return FindByName(key); }
    // The first instance whose alternate key equals key; null when none.
    zimSourceInstance* FindByAlternateKey(const char* key) const;
    // Every account whose tag mask equals wanted wherever mask has a 1.
    void FindAccountsByTags(zpError& rError, const std::vector<uint8_t>& mask, const std::vector<uint8_t>& wanted,
                            std::vector<zimSourceAccount*>& accounts) const;
    // The instances that include one of the names, each once, in order.
    void FindIncludingInstances(zpError& rError, const std::vector<zpString>& names,
                                const zimSourceDatabase& sources, std::vector<zimSourceInstance*>& instances) const;
    void FindIncludingInstances(zpError& rError, const std::vector<zpString>& names,
                                const zimSourceDescription& source, std::vector<zimSourceInstance*>& instances) const;
    bool HasIncludingInstance(zpError& rError, const std::vector<zpString>& names,
                              const zimSourceDatabase& sources) const;
    bool HasIncludingInstance(zpError& rError, const std::vector<zpString>& names,
                              const zimSourceDescription& source) const;

private:
    // The place of name: found is set when an instance of that name is there.
    size_t Place(const zpString& name, bool& found) const;
    void Insert(std::unique_ptr<zimSourceInstance> instance);
    template <class Source>
    zimSourceInstance* FindOrAdd(zpError& rError, const Source& source, bool findOnly);
    template <class Includes>
    void FindIncluding(const std::vector<zpString>& names, Includes includes,
                       std::vector<zimSourceInstance*>& instances) const;

    std::vector<std::unique_ptr<zimSourceInstance>> mInstances;
    uint16_t mVersion = kVersion;
};

// Links the class into the persistent-class registry (again is harmless).
void zimRegisterSourceInstanceDatabaseClass();
