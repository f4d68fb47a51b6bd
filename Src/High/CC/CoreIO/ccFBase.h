// zccFormBase: the abstract base of every form instance.
//
// A form instance is one filled-in copy of a form template inside a form set:
// its identity (form id, form number, copy number), its place in the tree of
// forms (parent form and the parent's field it hangs from), the links, child
// forms and tables it owns, and its record in the entity stream. The base
// holds no values itself: it reaches them through the hash table and string
// table the concrete classes supply, so that a conversion subsystem can derive
// its own form class from this one directly.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zosStream;
class zccProcessStream;
class zccFormSetBase;
class zccFormHashTable;
class zccLoadContext;
class zccStoreContext;
class zccValueStringTable;
class zccFormBase;
class zccFileIOValue;
class zctForm;

// Error codes of the form record.
inline constexpr Error_t_t kccErrNoValueStorage = 103;
inline constexpr Error_t_t kccErrNullChild = 118;
inline constexpr Error_t_t kccErrParentNotFound = 501;
inline constexpr Error_t_t kccErrBadFormRecord = 512;
inline constexpr Error_t_t kccErrDuplicateFormNumber = 517;
inline constexpr Error_t_t kccErrNoLinkMatched = 603;
inline constexpr Error_t_t kccErrTableRefused = 698;
inline constexpr Error_t_t kccErrCreateOnBase = 10252;

// Error codes of the link record.
inline constexpr Error_t_t kccErrLinkFieldID = 504;
inline constexpr Error_t_t kccErrLinkIDLength = 536;

// Ids in form, link and table records: a u16 count of the characters up to
// the first blank, then those characters.
uint16_t zccStoredIdLength(const zctFormID& id);
void zccWriteStoredId(zosStream& out, const zctFormID& id);
// Reads the characters of an id whose count (at most 8) was read already:
// chars comes back blank-padded to 8 and ended there. False when the stream
// fails (rError holds its status) or ends early (rError stays 0: the caller
// codes the cut-short record).
bool zccReadStoredIdChars(zpError& rError, zccProcessStream& in, uint16_t length, char (&chars)[9]);

// A link owned by a form: its owner, its record and the place it points from.
// The link classes derive from it.
class zccFormLinkBase : public zpBase {
public:
    // Joins the owner's link list when rError is clear and there is an owner
    // (the list's own error is not passed on: the caller can look for the link there).
    zccFormLinkBase(zpError& rError, zccFormBase* owner);
    // Leaves the owner's link list.
    ~zccFormLinkBase() override;
    zccFormLinkBase(const zccFormLinkBase&) = delete;
    zccFormLinkBase& operator=(const zccFormLinkBase&) = delete;

    // --- virtual operations, in slot order (after those of zpBase) ---
    // The target's form id and form number, the target field's id and the element.
    virtual void GetLinkData(zpError& rError, zctFormID& formID, uint32_t& formNumber, zctFormID& fieldID,
                             uint16_t& index) = 0;
    virtual void SetLinkData(zpError& rError, const zctFormID& formID, uint32_t formNumber, const zctFormID& fieldID,
                             uint16_t index) = 0;
    // Only the field-to-form links take part in re-indexing.
    virtual bool IsFieldLink() const { return false; }
    virtual int16_t GetFieldNumber() const { return 0; }
    virtual uint16_t GetIndex() const { return 0; }
    virtual zccFormBase* GetTarget() const { return nullptr; }
    virtual zpError SetIndex(uint16_t) { return zpError(0); }

    // The link record, from and into GetLinkData/SetLinkData: the target's form
    // id, its form number (u32), the field id and the index (u32).
    void Store(zpError& rError, zosStream& out);
    void Load(zpError& rError, zccProcessStream& in);

    zccFormBase* GetOwner() const noexcept { return mOwner; }

protected:
    // The description the link was read with while its target cannot be found;
    // Store writes it back in place of failing the owner's save.
    virtual bool GetUnresolvedLinkData(zctFormID&, uint32_t&, zctFormID&, uint16_t&) const { return false; }

private:
    zccFormBase* mOwner;
};

// What a form needs of the tables it owns while loading them.
class zccFormTableBase : public zpBase {
public:
    virtual void Load(zpError& rError, zccProcessStream& in, zccFormBase* form, uint32_t contextValue,
                      zccLoadContext& lc) = 0;
};

class zccFormBase : public zpBase {
public:
    static constexpr uint8_t kRecordStart = 196;
    static constexpr uint8_t kParentMarker = 203;
    static constexpr uint8_t kValuesMap = 201;
    static constexpr uint8_t kTablesMap = 224;
    static constexpr uint8_t kChildrenMap = 200;
    static constexpr uint8_t kOldMap = 214;
    static constexpr uint8_t kLinksMap = 215;
    static constexpr uint16_t kNoStringTable = 65535;
    static constexpr uint32_t kKind1Band = 3000000;
    static constexpr uint32_t kKind2Band = 6000000;
    // The deepest chain of forms a copy path can name.
    static constexpr uint16_t kMaxDepth = 20;
    // State flag of the form set's lead form.
    static constexpr uint16_t kLeadFormFlag = 8;

    explicit zccFormBase(zccFormSetBase* formSet);
    // Deletes every child form, link and table, last to first.
    ~zccFormBase() override;
    zccFormBase(const zccFormBase&) = delete;
    zccFormBase& operator=(const zccFormBase&) = delete;

    // --- virtual operations, in slot order (after those of zpBase) ---
    virtual uint16_t GetPORFieldNumber() const { return mPORFieldNumber; }
    // 1 top-level single-copy, 2 top-level multi-copy, 4 associated, 8 itemization.
    virtual uint16_t GetFormType() const = 0;
    // 0 the form set's own data, 1 and 2 data of the shared-data file.
    virtual uint16_t GetChangeKind() const = 0;
    virtual void LockValues(zpError& rError) = 0;
    virtual void UnlockValues() = 0;
    virtual void LockTemplate(zpError& rError) = 0;
    virtual void UnlockTemplate(zpError& rError) = 0;
    // For clean-up paths that have no error to report into.
    void UnlockTemplate()
    {
        zpError ignored(0);
        UnlockTemplate(ignored);
    }
    virtual void GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID) = 0;
    virtual uint16_t GetFieldNumber(zpError& rError, const zctFormID& fieldID) = 0;
    // Reads the form record; the form joins its form set's lists on success.
    virtual void Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
                      zccLoadContext& lc, uint16_t loadTables);
    // Writes the form record when the form's change kind is the one asked for.
    virtual void Store(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context);
    virtual zpError AddLink(zccFormLinkBase* link);
    virtual zccFormLinkBase* RemoveLink(const zccFormLinkBase* link);
    virtual void MoveLinkIndex(zpError& rError, int16_t fieldNumber, uint16_t oldIndex, uint16_t newIndex,
                               zccFormBase* target);
    virtual void SetModified();
    struct Record {
        zctFormID formID;
        uint16_t copyNumber = 0;
        uint32_t formNumber = 0;
        zccFormBase* parent = nullptr;
        uint16_t parentFieldNumber = 0;
        uint16_t parentFieldIndex = 0;
        uint16_t porFieldNumber = 0;
        // The UUID text of a multi-copy form (empty: a new one is made).
        std::string uuidText;
    };
    virtual void CreateFromRecord(zpError& rError, const Record& record);
    // A new form: parent (null at top level), template (may be null), form id,
    // copy number, parent field number and element (itemizations) and a
    // proposed next copy number (0: work it out). The base cannot create.
    virtual void Create(zpError& rError, zccFormBase* parent, zctForm* formTemplate, const zctFormID& formID,
                        uint16_t copyNumber, uint16_t parentFieldNumber, uint16_t parentFieldIndex,
                        uint16_t nextCopyNumber);
    // Takes the instance out of the tree: links, children, parent, form-set lists.
    virtual void Destroy(zpError& rError);
    virtual void SetFormInfo(zpError& rError, zccLoadContext& lc) = 0;
    virtual zccFormLinkBase* CreateLink(zpError& rError);
    virtual zccFormTableBase* CreateTable(zpError& rError) = 0;
    virtual zccFormHashTable* GetHashTable(zpError& rError) = 0;
    virtual zccValueStringTable* GetStringTable(zpError& rError) = 0;
    virtual uint16_t GetStringTableNumber() const = 0;
    virtual void SetStringTableNumber(uint16_t number) = 0;
    // The stored value at position, which moves on; false when none is left.
    virtual bool NextValueInfo(zpError& rError, zccFileIOValue& out, uint16_t& position) = 0;

    // --- set-up ---
    void Initialize(zpError& rError, zccFormBase* parent, const zctFormID& formID, uint16_t copyNumber,
                    uint16_t parentFieldNumber, uint16_t parentFieldIndex);
    void AttachToParent(zpError& rError, zccFormBase* parent, uint16_t parentFieldNumber,
                        uint16_t parentFieldIndex);
    // Being-deleted flag, Destroy, then the deleting destructor.
    void Delete(zpError& rError);
    // Frees a form whose load failed before its form set listed it. One already announced was
    // heard of (the calculation keeps lists of it): it goes through Delete, so those who heard
    // of it hear it go; a freed one would leave them holding its address.
    static void DiscardUnlisted(zccFormBase* form);

    // --- children, tables, links ---
    zpError AddChildForm(zccFormBase* child);
    bool RemoveChildForm(const zccFormBase* child);
    zpMoveableArrayList& GetChildList() noexcept { return mChildren; }
    const zpMoveableArrayList& GetChildList() const noexcept { return mChildren; }
    uint16_t GetChildCount() const noexcept { return mChildren.GetCount(); }
    zccFormBase* GetChildAt(uint16_t index) const { return static_cast<zccFormBase*>(mChildren.GetAt(index)); }
    zccFormBase* FindChildByNumber(uint32_t formNumber) const;
    zpError AddTable(zpBase* table);
    bool RemoveTable(const zpBase* table);
    zpMoveableArrayList& GetTableList() noexcept { return mTables; }
    uint16_t GetTableCount() const noexcept { return mTables.GetCount(); }
    // The table last found by its id, as the finder returned it, while the list is as it was
    // then: adding or removing a table forgets it. Null when none is kept for the id.
    void* GetFoundTable(const zctFormID& tableID) const noexcept
    {
        return mFoundTable != nullptr && mFoundTableID == tableID ? mFoundTable : nullptr;
    }
    void KeepFoundTable(const zctFormID& tableID, void* table) noexcept
    {
        mFoundTableID = tableID;
        mFoundTable = table;
    }
    zpBase* GetTableAt(uint16_t index) const;
    zpMoveableArrayList& GetLinkList() noexcept { return mLinks; }

    // --- identity ---
    const zctFormID& GetFormID() const noexcept { return mFormID; }
    void GetFormId(zctFormID& out) const { out = mFormID; }
    void SetFormID(const zctFormID& id) noexcept { mFormID = id; }
    uint32_t GetFormNumber() const noexcept { return mFormNumber; }
    void SetFormNumber(uint32_t number) noexcept { mFormNumber = number; }
    uint16_t GetCopyNumber() const noexcept { return mCopyNumber; }
    void SetCopyNumber(uint16_t number) noexcept { mCopyNumber = number; }
    void SetPORFieldNumber(uint16_t number) noexcept { mPORFieldNumber = number; }
    uint16_t GetSecondFieldNumber() const noexcept { return mSecondFieldNumber; }
    void SetSecondFieldNumber(uint16_t number) noexcept { mSecondFieldNumber = number; }
    uint16_t GetStateFlags() const noexcept { return mStateFlags; }
    void SetStateFlags(uint16_t flags) noexcept { mStateFlags = flags; }
    void OrStateFlags(uint16_t flags) noexcept { mStateFlags = static_cast<uint16_t>(mStateFlags | flags); }
    void ClearStateFlags(uint16_t mask) noexcept { mStateFlags = static_cast<uint16_t>(mStateFlags & ~mask); }
    zccFormBase* GetParent() const noexcept { return mParent; }
    const zctFormID& GetParentFieldID() const noexcept { return mParentFieldID; }
    void GetParentFieldId(zctFormID& out) const { out = mParentFieldID; }
    uint16_t GetParentFieldNumber() const noexcept { return mParentFieldNumber; }
    void SetParentFieldNumber(uint16_t number) noexcept { mParentFieldNumber = number; }
    uint16_t GetParentFieldIndex() const noexcept { return mParentFieldIndex; }
    void SetParentFieldIndex(uint16_t index) noexcept { mParentFieldIndex = index; }
    zccFormSetBase* GetFormSet() const noexcept { return mFormSet; }
    const std::string& GetUUIDText() const noexcept { return mUUIDText; }
    void SetUUIDText(const std::string& text) { mUUIDText = text; }
    uint16_t GetAnnouncedWord() const noexcept { return mAnnounced; }
    void SetAnnouncedWord(uint16_t word) noexcept { mAnnounced = word; }
    bool IsBeingDeleted() const noexcept { return mBeingDeleted != 0; }
    void SetBeingDeleted() noexcept { mBeingDeleted = 1; }

    // A stored form number without its change-kind band.
    static uint32_t RemoveBand(uint32_t formNumber) noexcept;

    // --- list orderings (elements are zccFormBase pointers) ---
    struct IdKey {
        const char* formID;  // 8 characters
        uint16_t copyNumber;
    };
    static int16_t CompareByNumber(const zpBase* element, const void* key, uintptr_t context);
    static int16_t CompareByNumberKey(const zpBase* element, const void* key, uintptr_t context);
    static int16_t CompareByIdAndCopy(const zpBase* element, const void* key, uintptr_t context);
    static int16_t CompareByIdAndCopyKey(const zpBase* element, const void* key, uintptr_t context);
    // The form set's list order: id and copy number, then the place under the parent (as zccForm::Compare).
    static int16_t CompareInFormList(const zpBase* element, const void* key, uintptr_t context);
    static bool SameFormID(const zccFormBase* a, const zccFormBase* b);
    static bool SameFormIDAndCopy(const zccFormBase* a, const zccFormBase* b);
    static bool SameFormNumber(const zccFormBase* a, const zccFormBase* b);

protected:
    zccFormBase* mParent = nullptr;

private:
    void StoreHeader(zpError& rError, zosStream& out);
    void StoreValues(zpError& rError, zosStream& out, zccStoreContext* context, zccFormHashTable* hash,
                     zccValueStringTable* strings);
    void StoreChildren(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context);
    void StoreLinks(zpError& rError, zosStream& out);
    bool ReadHeader(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, zccLoadContext& lc);
    bool ReadValues(zpError& rError, zccProcessStream& in, zccLoadContext& lc, bool skip, uint16_t storedNumber);
    bool ReadTables(zpError& rError, zccProcessStream& in, uint32_t contextValue, zccLoadContext& lc,
                    uint16_t loadTables);
    bool ReadChildren(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
                      zccLoadContext& lc);
    bool ReadLinks(zpError& rError, zccProcessStream& in, zccLoadContext& lc);

    std::string mUUIDText;
    uint16_t mAnnounced = 0;
    zctFormID mFormID;
    uint32_t mFormNumber = 0;
    uint16_t mCopyNumber = 0;
    uint16_t mPORFieldNumber = 0;
    uint16_t mSecondFieldNumber = 0;
    uint16_t mStateFlags = 0;
    zctFormID mParentFieldID;
    uint16_t mParentFieldNumber = 0;
    uint16_t mParentFieldIndex = 0;
    zpMoveableArrayList mLinks;
    zpMoveableArrayList mChildren;
    zpMoveableArrayList mTables;
    zctFormID mFoundTableID;
    void* mFoundTable = nullptr;
    uint16_t mBeingDeleted = 0;
    zccFormSetBase* mFormSet;
};
