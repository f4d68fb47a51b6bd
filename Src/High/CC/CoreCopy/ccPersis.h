// zccPersistentBase: data of other subsystems kept with an entity's forms, and its class registry.
//
// Other subsystems (calculation, notes, imports, e-file, UUIDs, the PII log)
// keep data of their own with the form data tree without the tree knowing
// their classes. Such an object derives zccPersistentBase, attaches itself to
// one node (entity, form set, form, table record or field) and is stored with
// the entity as a block named by its registered class name; on reading, the
// registry creates it again by that name. Classes register through
// zccRegisterPersistentClasses and their own registration functions, called at
// start-up (a static initialiser in a static library may never run).
//
// The owners' lists are reached through hooks: a bound form set's list by
// default, a form's three lists once the form class installs its hook, so
// this file needs no more of the forms than their base.
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zosStream;
class zccEntity;
class zccFormSetBase;
class zccFormBase;
class zccPersistentBase;
class zccAttachmentPoint;

// Error codes of persistent objects.
inline constexpr Error_t_t kccErrClassNotRegistered = 522;
inline constexpr Error_t_t kccErrNoEntityLevel = 545;
inline constexpr Error_t_t kccErrNoFormSetLevel = 529;
inline constexpr Error_t_t kccErrNoFormLevel = 524;
inline constexpr Error_t_t kccErrNoRecordLevel = 594;
inline constexpr Error_t_t kccErrNoFieldLevel = 525;
inline constexpr Error_t_t kccErrMissingNumber = 10305;
inline constexpr Error_t_t kccErrBadEntityBlock = 510;
inline constexpr Error_t_t kccErrBadBlock = 575;
inline constexpr Error_t_t kccErrAltNotSupported = 181;

// One persistent class as the registry knows it.
struct zccPersistentClassRecord {
    enum : uint32_t { kEntity = 0, kFormSet = 1, kForm = 2, kRecord = 3, kField = 4 };
    using CreateEmpty = zccPersistentBase* (*)();
    using CreateAtEntity = zccPersistentBase* (*)(zpError& rError, zccEntity* entity);
    using CreateAtFormSet = zccPersistentBase* (*)(zpError& rError, zccFormSetBase* formSet);
    using CreateAtForm = zccPersistentBase* (*)(zpError& rError, zccFormBase* form);
    using CreateAtRecord = zccPersistentBase* (*)(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row);
    using CreateAtField = zccPersistentBase* (*)(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index);

    const char* name;
    uint16_t classId;
    uint32_t level;
    CreateEmpty createEmpty;
    CreateAtEntity createAtEntity;
    CreateAtFormSet createAtFormSet;
    CreateAtForm createAtForm;
    CreateAtRecord createAtRecord;
    CreateAtField createAtField;
    zccPersistentClassRecord* next;

    const char* GetName() const noexcept { return name; }
    uint16_t GetClassID() const noexcept { return classId; }
};

// How this file reaches the lists of form sets and forms; the form class
// installs its own at start-up (the form-set list defaults to zccFormSet's).
struct zccPersistentOwnerHooks {
    // The form set's list; null when it keeps none.
    zpMoveableArrayList* (*formSetList)(zccFormSetBase* formSet) = nullptr;
    // A form's list of one kind: 0 the form's own, 1 records, 2 fields.
    zpMoveableArrayList* (*formList)(zccFormBase* form, uint32_t kind) = nullptr;
    // The form set that a form-set alias (class id 318) stands for.
    zccFormSetBase* (*formSetAliasTarget)(zccFormSetBase* alias) = nullptr;
    // The target form of a form alias (class id 316) with (a, b) mapped onto
    // it; null (or an error) leaves the object unattached.
    zccFormBase* (*mapFormAlias)(zpError& rError, zccFormBase* alias, uint32_t kind, uint16_t& a, uint16_t& b) =
        nullptr;
};

class zccPersistentBase : public zpBase {
public:
    static constexpr uint16_t kClassID = 304;
    enum : uint32_t { kKindNone = 0, kKindRecord = 1, kKindField = 2 };

    // Unattached.
    zccPersistentBase() noexcept = default;
    // Each attaching constructor only nulls its fields when rError is already set.
    zccPersistentBase(zpError& rError, zccEntity* entity);
    zccPersistentBase(zpError& rError, zccFormSetBase* formSet);
    zccPersistentBase(zpError& rError, zccFormBase* form);
    // kind 1: a table, b row; kind 2: a field, b element index.
    zccPersistentBase(zpError& rError, zccFormBase* form, uint16_t a, uint16_t b, uint32_t kind);
    // Takes the object out of its owner's list.
    ~zccPersistentBase() override;
    zccPersistentBase(const zccPersistentBase&) = delete;
    zccPersistentBase& operator=(const zccPersistentBase&) = delete;

    // --- virtual operations, in slot order (after those of zpBase) ---
    uint16_t GetClassID() const override { return kClassID; }
    virtual bool IsStorable() const { return true; }
    virtual bool TestFlagByte(uint8_t) const { return false; }
    virtual bool QueryFlag5() const { return false; }
    // Moves the object to another owner of its own level; false when it could not.
    virtual bool Reattach(zpError& rError, zccEntity* entity, zccFormSetBase* formSet, zccFormBase* form,
                          uint16_t field, uint16_t fieldIndex, uint16_t table, uint16_t row);
    virtual zpError StoreAlt(zosStream& out);
    // The object's own data, a u16 version word first as a rule.
    virtual zpError Store(zosStream& out);
    virtual zpError LoadAlt(zosStream& in);
    // keep := 0 asks the reader to delete the object.
    virtual zpError Load(zosStream& in, uint16_t& keep);
    virtual bool QueryFlag11() const { return true; }
    virtual bool QueryFlag12() const { return false; }
    virtual void PrepareValueModeLoad() {}
    virtual const zccPersistentClassRecord* GetClassRecord() const;

    // --- attachment ---
    zccEntity* GetEntity() const noexcept { return mEntity; }
    zccFormSetBase* GetFormSet() const noexcept { return mFormSet; }
    zccFormBase* GetForm() const noexcept { return mForm; }
    uint16_t GetTableNumber() const noexcept { return mKind == kKindRecord ? mA : 0; }
    uint16_t GetRowNumber() const noexcept { return mKind == kKindRecord ? mB : 0; }
    uint16_t GetFieldNumber() const noexcept { return mKind == kKindField ? mA : 0; }
    uint16_t GetFieldIndex() const noexcept { return mKind == kKindField ? mB : 0; }
    uint32_t GetKind() const noexcept { return mKind; }
    void GetAttachment(zccEntity** entity, zccFormSetBase** formSet, zccFormBase** form, uint16_t* field,
                       uint16_t* fieldIndex, uint16_t* table, uint16_t* row) const;
    bool IsEntityAttachment() const noexcept { return mEntity != nullptr && mFormSet == nullptr; }
    bool IsFormSetAttachment() const noexcept { return mFormSet != nullptr && mForm == nullptr; }
    bool IsFormAttachment() const noexcept { return mForm != nullptr && mA == 0; }
    bool IsRecordAttachment() const noexcept { return mForm != nullptr && mA != 0 && mKind == kKindRecord; }
    bool IsFieldAttachment() const noexcept { return mForm != nullptr && mA != 0 && mKind == kKindField; }
    // The numbers of an object that is in no ordered list yet.
    void SetTableNumber(uint16_t table) noexcept;
    void SetRowNumber(uint16_t row) noexcept;
    void SetFieldNumber(uint16_t field) noexcept;
    void SetFieldIndex(uint16_t index) noexcept;
    void SetEntityModified();
    void SetFormSetModified();
    // Where a scan load found the object; owned only while it is attached to nothing.
    zccAttachmentPoint* GetAttachmentPoint() const noexcept { return mAttachmentPoint; }
    void SetAttachmentPoint(zccAttachmentPoint* point) noexcept { mAttachmentPoint = point; }

    // --- the ordered lists of forms (elements and keys are persistent objects) ---
    static int16_t CompareRecordAttachments(const zpBase* element, const void* key, uintptr_t context);
    static int16_t CompareFieldAttachments(const zpBase* element, const void* key, uintptr_t context);

    // --- the registry ---
    // Links a record at the head of the registry; a record linked already is left alone.
    static void RegisterClassRecord(zccPersistentClassRecord& record);
    static void SetOwnerHooks(const zccPersistentOwnerHooks& hooks);
    static const zccPersistentOwnerHooks& GetOwnerHooks();

    // A kind-1 key for range searches in a form's record list, answering the given class id.
    class RecordMatcher;
    // A kind-2 key for range searches in a form's field list, answering the given class id.
    class ValueMatcher;

protected:
    // The object's list at its present level; null when it is in none.
    zpMoveableArrayList* GetOwnerList() const;

private:
    void Detach();
    void AttachToForm(zpError& rError, zccFormBase* form, uint16_t a, uint16_t b, uint32_t kind);
    static zpError AddToList(zpMoveableArrayList* list, zccPersistentBase* object);

    zccEntity* mEntity = nullptr;
    zccFormSetBase* mFormSet = nullptr;
    zccFormBase* mForm = nullptr;
    uint16_t mA = 0;
    uint16_t mB = 0;
    uint32_t mKind = kKindNone;
    zccAttachmentPoint* mAttachmentPoint = nullptr;
};

class zccPersistentBase::RecordMatcher : public zccPersistentBase {
public:
    RecordMatcher(uint16_t table, uint16_t row, uint16_t classId) noexcept : mClassId(classId)
    {
        SetTableNumber(table);
        SetRowNumber(row);
    }
    uint16_t GetClassID() const override { return mClassId; }

private:
    uint16_t mClassId;
};

// Class id 0 stands for any class.
class zccPersistentBase::ValueMatcher : public zccPersistentBase {
public:
    ValueMatcher(uint16_t field, uint16_t index, uint16_t classId) noexcept : mClassId(classId)
    {
        SetFieldNumber(field);
        SetFieldIndex(index);
    }
    uint16_t GetClassID() const override { return mClassId; }

private:
    uint16_t mClassId;
};

// The "NullTypeId" record when nothing matches.
const zccPersistentClassRecord* FindClassRecordByName(const char* name);
const zccPersistentClassRecord* FindClassRecordByID(uint16_t classId);
const zccPersistentClassRecord* GetNullClassRecord();
bool IsOfClass(const zpBase* object, const uint16_t* classId);
// Exactly one owner is meant; the entity wins when several are given. The
// caller owns an object that its factory did not attach.
zccPersistentBase* CreatePersistentObject(zpError& rError, const char* className, zccEntity* entity,
                                          zccFormSetBase* formSet, zccFormBase* form, uint16_t field,
                                          uint16_t index, uint16_t table, uint16_t row);
// Registers the persistent classes of the form data model; call once at
// start-up (again is harmless). The lookups call it too.
void zccRegisterPersistentClasses();
// Installs the owner hooks through which an object given a form-set alias or
// a form alias lands with the alias's target (with the aliases, ccFSAlias).
// The engine calls it at start-up; every form-set alias makes sure of it too.
void zccInstallAliasOwnerHooks();

// --- the stored block head of one object ---
// marker, name length, name.
void WritePersistentBlockHead(zpError& rError, zosStream& out, uint8_t marker, const char* name);
// Reads marker, length and name; a wrong marker or a length above limit gives badCode.
void ReadPersistentBlockHead(zpError& rError, zosStream& in, uint8_t marker, uint8_t limit, Error_t_t badCode,
                             std::string& name);
// The same into name, room for limit characters and a terminating zero: the
// name's length (0 and an empty name on a failure).
uint8_t ReadPersistentBlockHead(zpError& rError, zosStream& in, uint8_t marker, uint8_t limit, Error_t_t badCode,
                                char* name);

// --- attachment points: where a scan load found an unattached object ---
class zccAttachmentPoint : public zpBase {
public:
    static constexpr uint16_t kClassID = 310;
    explicit zccAttachmentPoint(zccPersistentBase* object = nullptr) noexcept : mObject(object) {}
    zccAttachmentPoint(const zccAttachmentPoint&) = default;
    uint16_t GetClassID() const override { return kClassID; }
    zccPersistentBase* GetObject() const noexcept { return mObject; }
    void SetObject(zccPersistentBase* object) noexcept { mObject = object; }

private:
    zccPersistentBase* mObject;
};

class zccFormSetAttachmentPoint : public zccAttachmentPoint {
public:
    static constexpr uint16_t kClassID = 311;
    zccFormSetAttachmentPoint(const std::string& text = std::string(), zccPersistentBase* object = nullptr)
        : zccAttachmentPoint(object), mText(text)
    {
    }
    uint16_t GetClassID() const override { return kClassID; }
    const std::string& GetText() const noexcept { return mText; }
    void SetText(const std::string& text) { mText = text; }

private:
    std::string mText;
};

class zccFormAttachmentPoint : public zccFormSetAttachmentPoint {
public:
    static constexpr uint16_t kClassID = 312;
    zccFormAttachmentPoint(const std::string& text = std::string(), const zccFormAddress& address = zccFormAddress(),
                           zccPersistentBase* object = nullptr)
        : zccFormSetAttachmentPoint(text, object), mAddress(address)
    {
    }
    uint16_t GetClassID() const override { return kClassID; }
    const zccFormAddress& GetFormAddress() const noexcept { return mAddress; }
    void SetFormAddress(const zccFormAddress& address) { mAddress = address; }

private:
    zccFormAddress mAddress;
};

class zccFieldAttachmentPoint : public zccFormAttachmentPoint {
public:
    static constexpr uint16_t kClassID = 313;
    // id: 8 characters, blank-padded.
    zccFieldAttachmentPoint(const std::string& text = std::string(), const zccFormAddress& address = zccFormAddress(),
                            const char* id = nullptr, zccPersistentBase* object = nullptr);
    uint16_t GetClassID() const override { return kClassID; }
    std::string GetID() const { return std::string(mID, 8); }
    void SetID(const char* id);
    uint16_t GetFieldNumber() const;
    uint16_t GetFieldIndex() const;

private:
    char mID[8];
};

class zccRecordAttachmentPoint : public zccFormAttachmentPoint {
public:
    static constexpr uint16_t kClassID = 314;
    // id: the table's 8 characters, blank-padded.
    zccRecordAttachmentPoint(const std::string& text = std::string(), const zccFormAddress& address = zccFormAddress(),
                             const char* id = nullptr, zccPersistentBase* object = nullptr);
    uint16_t GetClassID() const override { return kClassID; }
    std::string GetID() const { return std::string(mID, 8); }
    void SetID(const char* id);
    uint16_t GetTableNumber() const;
    uint16_t GetRowNumber() const;

private:
    char mID[8];
};

// Owns what it holds; the collect list of the scan loads.
class zccPersistentObjectList : public zpArrayList {
public:
    zccPersistentObjectList() : zpArrayList(true, 0, 1) {}
    ~zccPersistentObjectList() override;
    zccPersistentBase* GetObjectAt(uint16_t index) const { return static_cast<zccPersistentBase*>(GetAt(index)); }
    zccPersistentBase* FindByField(uint16_t field, uint16_t index) const;
};
