// zimSource and zimSourceDatabase: where imported data comes from.
//
// A source names itself, the format parser that reads its data, the
// identification fields that identify an account with it (a user name, a
// password ...) and the importables it supplies, each with its replace flag.
// A source database keeps a set of sources sorted by display name ignoring
// case. The OFX sign-on cookie is one record of the process, shared by the
// sources that belong to a database: the institution list puts only those of
// the providers that share one sign-on session into it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zimSourceDatabase;

class zimSourceIdentificationField : public zpBase {
public:
    zimSourceIdentificationField(const char* name, uint16_t key) : mKey(key) { mName.Assign(name); }
    const zpString& GetName() const { return mName; }
    uint16_t IsKey() const { return mKey; }

private:
    zpString mName;
    uint16_t mKey;
};

class zimSource : public zpBase {
public:
    enum : uint16_t {
        kBank = 1,
        kBrokerage = 2,
        kPayroll = 4,
        kAccounting = 8,
        kLender = 16,
        kCharitable = 32,
        kPDFImport = 64
    };

    class SupportedImportable : public zpBase {
    public:
        SupportedImportable(const char* name, uint16_t replace) : mReplace(replace) { mName.Assign(name); }
        const zpString& GetName() const { return mName; }
        uint16_t GetReplaceFlag() const { return mReplace; }
        // Null and 3 without memory.
        SupportedImportable* Clone(zpError& rError) const;

    private:
        zpString mName;
        uint16_t mReplace;
    };
    using FieldList = std::vector<std::unique_ptr<zimSourceIdentificationField>>;
    using ImportableList = std::vector<std::unique_ptr<SupportedImportable>>;

    // Takes the elements of both lists over (the lists are left empty).
    zimSource(zpError& rError, uint16_t kind, const char* name, const char* displayName, const char* formatName,
              FieldList* fields, ImportableList* importables, uint16_t secondValue);
    zimSource(zpError& rError, uint16_t kind, const char* name, const char* displayName, uint16_t secondValue)
        : zimSource(rError, kind, name, displayName, "", nullptr, nullptr, secondValue)
    {
    }
    ~zimSource() override;
    zimSource(const zimSource&) = delete;
    zimSource& operator=(const zimSource&) = delete;

    // A copy of names, kind, fields and importables, in the same database; null and 3 without memory.
    virtual zimSource* Clone(zpError& rError) const;
    // A financial institution's id; empty for every other source.
    virtual zpString GetFinancialInstitutionID() const { return zpString(); }

    // The kinds a 7-bit interview mask asks for: bit 0 accounting, bit 1 bank,
    // bit 2 brokerage, bit 3 payroll, bits 4-6 the kinds 16, 32 and 64.
    static uint16_t KindFromMask(uint16_t mask);

    uint16_t GetKind() const { return mKind; }
    uint16_t GetSecondValue() const { return mSecondValue; }
    const zpString& GetName() const { return mName; }
    const zpString& GetDisplayName() const { return mDisplayName; }
    const zpString& GetFormatName() const { return mFormatName; }
    void SetFormatName(const char* name) { mFormatName.Assign(name); }
    uint16_t GetIdentificationFieldCount() const { return uint16_t(mFields.size()); }
    const zimSourceIdentificationField* GetIdentificationField(uint16_t index) const
    {
        return index < mFields.size() ? mFields[index].get() : nullptr;
    }
    void AddIdentificationFields(zpError& rError, FieldList& fields);
    uint16_t GetSupportedImportableCount() const { return uint16_t(mImportables.size()); }
    const SupportedImportable* GetSupportedImportable(uint16_t index) const
    {
        return index < mImportables.size() ? mImportables[index].get() : nullptr;
    }
    // The replace flag of the importable of that name (ignoring case); 0 when none.
    uint16_t FindSupportedFlag(const char* name) const;
    // True without a list, else when the list names the importable (ignoring case).
    bool SupportsImportable(const char* name) const;

    bool IsInDatabase() const { return mDatabase != nullptr; }
    zimSourceDatabase* GetDatabase() const { return mDatabase; }
    void SetDatabase(zimSourceDatabase* database) { mDatabase = database; }
    // The shared sign-on cookie's current text; a source outside a database sets nothing.
    void SetSessionCookie(const char* text);
    // Empty outside a database.
    zpString GetSessionCookie() const;
    // Sets the shared cookie's first and current text (the institution list gives both).
    static void SetInitialSessionCookie(const char* text);
    // The shared cookie's current text goes back to the first one.
    static void ResetSessionCookie();
    // Whether the shared cookie was set since the last reset.
    static bool IsSessionCookieChanged();

private:
    uint16_t mKind;
    uint16_t mSecondValue;
    zpString mName;
    zpString mDisplayName;
    zpString mFormatName;
    FieldList mFields;
    ImportableList mImportables;
    zimSourceDatabase* mDatabase = nullptr;
};

class zimSourceDatabase : public zpBase {
public:
    zimSourceDatabase() = default;
    ~zimSourceDatabase() override;
    zimSourceDatabase(const zimSourceDatabase&) = delete;
    zimSourceDatabase& operator=(const zimSourceDatabase&) = delete;

    // Takes source over and puts it at its place by display name (ignoring case).
    void Add(zpError& rError, zimSource* source);
    void DeleteAll();
    // Exact name; null when none.
    zimSource* FindByName(const char* name) const;
    // The first financial institution with that id; null when none.
    zimSource* FindFinancialInstitution(const char* id) const;
    uint16_t GetCount() const { return uint16_t(mSources.size()); }
    zimSource* GetAt(uint16_t index) const { return index < mSources.size() ? mSources[index].get() : nullptr; }
    // Takes the entry out of the list and hands it to the caller; null for an index past the end.
    zimSource* RemoveAt(uint16_t index);
    // A new database of clones in order, each in the new database; null and 3 without memory.
    zimSourceDatabase* Clone(zpError& rError) const;

private:
    std::vector<std::unique_ptr<zimSource>> mSources;
};

// What an account and the source instance database need of a source, by value.
struct zimSourceDescription {
    zpString name;
    zpString displayName;
    zpString financialInstitutionID;
    uint16_t kind = 0;
    std::vector<zimSourceIdentificationField> fields;
    std::vector<zimSource::SupportedImportable> importables;
};
