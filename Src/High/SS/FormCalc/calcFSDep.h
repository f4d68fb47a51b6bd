// zCalcFormSetDependencies: the values a form set's code reads from other form sets of its entity.
//
// Built from the form-set template's dependency lists (attribute 3115, one
// instance after another), it keeps per source form set the fields read, the
// value last read with the source's change count at that time, and which of
// the reading form set's code sections read it. A read of an unchanged source
// is answered from the cache; a source not in memory is loaded for the read.
// Refresh tells the queue which sections must run again because a source
// changed, appeared, or went. It is stored with the entity (a template
// version changed since discards it unread).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zccFormSetBase;
class zosStream;
class zCalcCodeSectionCopy;

using zCalcCopyList = std::vector<zCalcCodeSectionCopy*>;

// Names a code section (by number) of every form of the reading form set with the form id.
class zCalcCodeSectionCopyLocater : public zpBase {
public:
    zCalcCodeSectionCopyLocater() = default;
    zCalcCodeSectionCopyLocater(const zctFormID& formID, uint16_t number) : mFormID(formID), mNumber(number) {}
    ~zCalcCodeSectionCopyLocater() override;

    // By form id, then section number.
    int Compare(const zpBase& other) const override;
    zpError Load(zpError& rError, zosStream& in, uint16_t version);
    zpError Store(zpError& rError, zosStream& out) const;

    const zctFormID& GetFormID() const noexcept { return mFormID; }
    void SetFormID(const zctFormID& id) { mFormID = id; }
    uint16_t GetNumber() const noexcept { return mNumber; }
    void SetNumber(uint16_t number) noexcept { mNumber = number; }

private:
    zctFormID mFormID;
    uint16_t mNumber = 0;
};

// One field of a source form set: its cached value, when it was read, and its readers.
class zCalcExternalFormSetValue : public zpBase {
public:
    zCalcExternalFormSetValue() = default;
    zCalcExternalFormSetValue(const zctFormID& formID, const zctFormID& fieldID) : mFormID(formID), mFieldID(fieldID)
    {
    }
    ~zCalcExternalFormSetValue() override;

    // By form id, then field id.
    int Compare(const zpBase& other) const override;
    zpError Load(zpError& rError, zosStream& in, uint16_t version);
    zpError Store(zpError& rError, zosStream& out) const;

    const zctFormID& GetFormID() const noexcept { return mFormID; }
    void SetFormID(const zctFormID& id) { mFormID = id; }
    const zctFormID& GetFieldID() const noexcept { return mFieldID; }
    void SetFieldID(const zctFormID& id) { mFieldID = id; }
    // Borrowed; null when nothing is cached.
    const zccValue* GetValue() const noexcept { return mValue.get(); }
    // Takes the value (null empties the cache).
    void SetValue(zpError& rError, zccValue* value);
    uint32_t GetStamp() const noexcept { return mStamp; }
    void SetStamp(uint32_t stamp) noexcept { mStamp = stamp; }

    const std::vector<std::unique_ptr<zCalcCodeSectionCopyLocater>>& GetLocaters() const noexcept
    {
        return mLocaters;
    }
    void CopyLocaters(zpError& rError, std::vector<const zCalcCodeSectionCopyLocater*>& out) const;
    void AddLocaters(zpError& rError, const zCalcExternalFormSetValue& other);
    // An equal one already present keeps the list as it is.
    void AddLocater(zpError& rError, const zctFormID& formID, uint16_t number);
    void AddLocaterObject(zpError& rError, std::unique_ptr<zCalcCodeSectionCopyLocater> locater);
    void AddLocaterFrom(zpError& rError, const zCalcCodeSectionCopyLocater& locater);
    void RemoveAll(zpError& rError);

private:
    zctFormID mFormID;
    zctFormID mFieldID;
    std::unique_ptr<zccValue> mValue;
    uint32_t mStamp = 0;
    std::vector<std::unique_ptr<zCalcCodeSectionCopyLocater>> mLocaters;  // sorted, no duplicates
};

// What the reading form set reads of one source form set.
class zCalcFormSetDependency : public zpBase {
public:
    zCalcFormSetDependency() = default;
    explicit zCalcFormSetDependency(const std::string& name) : mName(name) {}
    ~zCalcFormSetDependency() override;

    // By name, exact.
    int Compare(const zpBase& other) const override;
    zpError Load(zpError& rError, zosStream& in, uint16_t version);
    zpError Store(zpError& rError, zosStream& out) const;

    const std::string& GetName() const noexcept { return mName; }
    void SetName(const std::string& name) { mName = name; }
    uint32_t GetStamp() const noexcept { return mStamp; }
    void SetStamp(uint32_t stamp) noexcept { mStamp = stamp; }

    // The field's value (a new one the caller owns; null when none), read from the source when
    // it changed since the last read; a source not in memory is loaded for it and deleted
    // again afterwards only with release.
    zccValue* GetExternalValue(zpError& rError, zccFormSet* reading, const zctFormID& formID,
                               const zctFormID& fieldID, uint16_t release);
    // The reading form set's copies that read a value whose source changed since it was read.
    void FindChangedCopies(zpError& rError, zccFormSet* reading, zCalcCopyList& out) const;
    // Every copy that reads from the source.
    void FindCopies(zpError& rError, zccFormSet* reading, zCalcCopyList& out) const;
    // Takes the value; one of the same ids takes its locaters instead.
    void AddValue(zpError& rError, std::unique_ptr<zCalcExternalFormSetValue> value);
    void RemoveAll(zpError& rError);
    void CopyValues(zpError& rError, std::vector<zCalcExternalFormSetValue*>& out) const;
    zCalcExternalFormSetValue* FindValue(const zctFormID& formID, const zctFormID& fieldID) const;
    uint16_t GetValueCount() const noexcept { return uint16_t(mValues.size()); }

    // The source's current change count: in memory its own, else the one its directory record keeps.
    static uint32_t SourceChangeCount(zpError& rError, zccEntity* entity, const std::string& name);

private:
    void Collect(zpError& rError, zccFormSet* reading, zCalcCopyList& out, bool changedOnly) const;

    std::string mName;
    uint32_t mStamp = 0;
    std::vector<std::unique_ptr<zCalcExternalFormSetValue>> mValues;  // by form id, then field id
};

class zCalcFormSetDependencies : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1505;
    static constexpr uint16_t kFormat = 1;
    static constexpr uint16_t kAttributeID = 3115;
    // A stored record of a format other than 1.
    static constexpr Error_t_t kErrFormat = 523;
    // A source loaded for a read that is marked unusable.
    static constexpr Error_t_t kErrSourceUnusable = 815;

    zCalcFormSetDependencies() noexcept = default;
    zCalcFormSetDependencies(zpError& rError, zccFormSetBase* formSet);
    ~zCalcFormSetDependencies() override;

    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;

    void BuildFromAttributes(zpError& rError, const std::set<std::string>& names);
    void BuildAll(zpError& rError);
    // After sources changed, appeared or went: the copies that must run again.
    void Refresh(zpError& rError, zCalcCopyList& out);
    zccValue* GetExternalValue(zpError& rError, const std::string& source, const zctFormID& formID,
                               const zctFormID& fieldID, uint16_t release);
    void CollectChanged(zpError& rError, zCalcCopyList& out);
    // Drops the source's dependency; out gets every copy that read from it.
    void Remove(zpError& rError, const std::string& source, zCalcCopyList& out);
    bool Find(const std::string& source, uint16_t& index) const;
    void AddFor(zpError& rError, const std::string& source);
    void Rebuild(zpError& rError, const std::string& source);
    // Takes the dependency; one of the same name takes its values instead.
    void AddDependency(zpError& rError, std::unique_ptr<zCalcFormSetDependency> dependency);

    uint16_t GetCount() const noexcept { return uint16_t(mDependencies.size()); }
    zCalcFormSetDependency* GetAt(uint16_t index) const
    {
        return index < mDependencies.size() ? mDependencies[index].get() : nullptr;
    }
    zCalcFormSetDependency* FindDependency(const std::string& source) const;
    zccFormSet* GetReadingFormSet() const;
    // The names a refresh considers: the entity's stored and loaded form sets but the reading one.
    // A stored directory that cannot be read fails, unless there is no stream (543).
    std::set<std::string> CollectSourceNames(zpError& rError) const;

    // The form set's object; null when it has none.
    static zCalcFormSetDependencies* Find(zccFormSetBase* formSet);
    static zccPersistentBase* MakeEmpty();
    static zccPersistentBase* MakeAtFormSet(zpError& rError, zccFormSetBase* formSet);

private:
    std::vector<std::unique_ptr<zCalcFormSetDependency>> mDependencies;  // by name
};

// The read behind opcode 142: the value (a new one the caller owns, null when none) of a
// field of a form of another form set of the reading form set's entity. The reading form
// set's dependencies are made when it has none; ids are upper-cased and blank padded.
zccValue* zCalcReadExternalValue(zpError& rError, zccFormSet* reading, const char* formSetName,
                                 const char* formID, const char* fieldID);

// A form set that went: the holder's form-set dependencies drop it (the copies are not queued).
zpError zCalcReleaseFormSetDependency(zccFormSetBase* holder, const zpString& goneID);
