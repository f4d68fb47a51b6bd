// zccValueForm: the concrete form that holds data.
//
// A zccForm whose field values live inside the form itself, in a hash table
// keyed by field number and element index, with the texts of its text-like
// values in a value string table of its own. Every form a value form set
// creates is one of these. Besides reading and writing values (with the
// checks, choice groups, validation and value events that go with it) the
// class carries the form's lifecycle, links, child forms and attached objects,
// its aliases, its stored record and its persistent objects in the data file;
// those topics live in their own source files.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

class zccEvent;
class zccEventTargetBase;
class zccFieldMap;
class zccFileIOValue;
class zccFormAddress;
class zccFormAlias;
class zccFormLink;
class zccFormSet;
class zccFormValue;
class zccLoadContext;
class zccProcessStream;
class zccStoreContext;
class zccValue;
class zctAliasedFieldMap;
class zctForm;
class zosStream;
class zpBigArrayList;

// The application's value handler, installed on the entity list
// (zccEntityList::SetValueHandler takes a pointer to one of these).
class zccValueHandler {
public:
    virtual ~zccValueHandler() = default;
    // Errors of the selected form set.
    virtual uint32_t GetErrorCount() = 0;
    // A value flagged estimated or overridden is about to change.
    virtual void OnMarkedValue(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex) = 0;
    // A stored value broke a check; the answer becomes the setter's error (1011 counts as success).
    virtual zpError OnValueViolation(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex,
                                     zccFormValue* entry, Error_t_t violation) = 0;
    // Selects a form set; answers the one selected before.
    virtual zccFormSetBase* SelectFormSet(zccFormSetBase* formSet) = 0;
};

// The alias forms that stand for one aliased form of a value form: one held
// directly (mode 0) or a list indexed by copy number (mode 1, owned).
class zccAliasReference {
public:
    zccAliasReference() = default;
    ~zccAliasReference();
    zccAliasReference(const zccAliasReference&) = delete;
    zccAliasReference& operator=(const zccAliasReference&) = delete;

    uint16_t GetCount() const;
    zccFormAlias* GetAt(uint16_t position) const;
    void Set(zpError& rError, zccFormAlias* aliasForm, uint16_t position);
    uint32_t GetMode() const noexcept { return mMode; }
    // --- the same slots holding the target value forms of an alias form ---
    zccForm* GetFormAt(uint16_t position) const;
    void SetForm(zpError& rError, zccForm* form, uint16_t position);

private:
    uint32_t mMode = 0;
    void* mPointer = nullptr;  // the alias form (mode 0) or the zpArrayList (mode 1)
};

class zccValueForm : public zccForm {
public:
    static constexpr uint16_t kClassID = 315;
    // Value flags byte bits.
    static constexpr uint8_t kFlagEstimated = 16;
    static constexpr uint8_t kFlagOverridden = 128;
    // Field types with their own handling.
    static constexpr uint8_t kTypeSingleChoice = 1;
    static constexpr uint8_t kTypeMultipleChoice = 2;
    static constexpr uint8_t kTypeCheckBox = 3;
    static constexpr uint8_t kTypeLink = 22;

    zccValueForm(zpError& rError, zccFormSet* formSet);
    ~zccValueForm() override;

    uint16_t GetClassID() const override { return kClassID; }
    static zccValueForm* DynamicCast(zpBase* object);
    static const zccValueForm* DynamicCast(const zpBase* object);

    // --- values and value setting ---
    void LockValues(zpError& rError) override;
    void UnlockValues() override;
    void GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID) override;
    uint16_t GetFieldNumber(zpError& rError, const zctFormID& fieldID) override;
    zccFormHashTable* GetHashTable(zpError& rError) override;
    zccValueStringTable* GetStringTable(zpError& rError) override;
    uint16_t GetStringTableNumber() const override { return mStringTableNumber; }
    void SetStringTableNumber(uint16_t number) override { mStringTableNumber = number; }
    bool IsSameForm(const zccForm* other) const override { return other == this; }
    zccFormValue* GetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, bool includeEmpty) override;
    // Takes ownership of the value (null empties the field).
    void SetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value, uint16_t stateFlags,
                  zccEventTargetBase* sender, uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask) override;
    void SetValueFlags(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t stateFlags,
                       uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask,
                       zccEventTargetBase* sender) override;
    // Flushes an open deferral first.
    void DispatchEvent(zpError& rError, zccEvent& event) override;

    // Clears one value of a closing form set as the checked setter would; false when it must do it.
    bool ClearClosingValue(zccFormValue* entry, uint16_t fieldNumber, uint16_t index);
    // The same with the field's template record already looked up (null: none).
    bool ClearClosingValue(zccFormValue* entry, const zctFieldRecord* record, zctForm* formTemplate,
                           uint16_t fieldNumber, uint16_t index);
    void ClearClosingValues(zpError& rError, zctForm* formTemplate);
    void ClearThroughSetter(const zccFormValue* entry, uint16_t fieldNumber, uint16_t index);
    // The checked setter every setter ends in; never throws.
    zpError SetValueChecked(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, const zccValue* value,
                            uint16_t stateFlags, zccEventTargetBase* sender, uint8_t valueFlags, uint16_t release,
                            uint16_t validate, uint16_t stateMask, uint8_t valueFlagMask);
    // The store step of the checked setter; the stored entry (or existing when nothing changed).
    zccFormValue* StoreValue(zpError& rError, uint16_t arrayNumber, uint16_t fieldNumber, uint16_t elementIndex,
                             uint8_t fieldType, uint8_t formatCode, const zccValue* value, uint16_t stateFlags,
                             uint8_t valueFlags, zccFormValue* existing, zccEventTargetBase* sender, uint16_t release,
                             uint16_t validate, uint16_t stateMask, uint8_t valueFlagMask);
    void UpdateChoiceGroup(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint8_t fieldType,
                           uint16_t arrayNumber, zccFormValue* stored, zccEventTargetBase* sender, uint16_t validate,
                           uint16_t stateMask, uint8_t valueFlagMask);
    void ValidateValue(zpError& rError, zpError& violation, zccFormValue* entry);
    void NotifyMarkedValue(zccFormValue* entry);
    uint16_t GetMaxElementIndex(uint16_t firstField, uint16_t lastField, bool includeEmpty) const;
    uint16_t CountCheckedMembers(zpError& rError, uint16_t headerField, uint16_t elementIndex, bool includeCalculated);

    // --- deferred value events ---
    void BeginDeferredEvents(zpError& rError);
    void FlushDeferredEvents(zpError& rError, bool* anyRaised);
    bool HasDeferredEvents() const noexcept { return mChangeLog != nullptr; }
    // The process-wide deferral switch (on from start-up).
    static bool IsDeferralEnabled() noexcept;
    static void SetDeferralEnabled(bool on) noexcept;

    // --- value queries, walking and clearing ---
    bool NextValueInfo(zpError& rError, zccFileIOValue& out, uint16_t& position) override;
    bool HasNoMarkedValues(zpError& rError) override;
    bool HasEnteredData(zpError& rError) override;
    bool HasData(zpError& rError, bool wide) override;
    bool HasPORValue(zpError& rError) override;
    void ClearAllValues(zpError& rError) override;
    bool HasOnlyFlaggedValuesInRow(zpError& rError, zpBase* arrayRecord, uint16_t row) override;
    bool HasOnlyFlaggedValues(zpError& rError) override;
    zccFormValue* GetValueAt(zpError& rError, uint16_t position) override;
    uint16_t GetValueCount() override;
    bool HasUnmarkedData(zpError& rError) override;
    bool HasValues(zpError& rError, uint16_t mode);
    bool NextValuePosition(zpError& rError, uint16_t& fieldNumber, uint16_t& elementIndex, zccFormValue*& value,
                           uint16_t& position);
    bool NextValueWithFieldID(zpError& rError, zctFormID& fieldID, uint16_t& elementIndex, zccFormValue*& value,
                              uint16_t& position, zctForm* formTemplate);
    void ClearField(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex);

    // --- lifecycle, links, child forms and attached objects ---
    void CreateFromRecord(zpError& rError, const Record& record) override;
    void Destroy(zpError& rError) override;
    void SetFormInfo(zpError& rError, zccLoadContext& lc) override;
    zccFormLinkBase* CreateLink(zpError& rError) override;
    zccFormTableBase* CreateTable(zpError& rError) override;
    zccForm* CreateChildForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber, uint16_t parentFieldNumber,
                             uint16_t parentFieldIndex, zctForm* formTemplate, uint16_t nextCopyNumber) override;
    zccForm* CreateChildFormFromRecord(zpError& rError, const Record& record) override;
    zccForm* FindItemization(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError) override;
    void CollectTableLinkedForms(zpError& rError, zpMoveableArrayList& list) override;
    void RenumberItemizations(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) override;
    void RenumberFieldObjects(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) override;
    void RenumberChildForms(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) override;
    zpBase* FindFieldObject(uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex) override;
    uint16_t FindFieldObjects(zpError& rError, uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex,
                              zpMoveableArrayList& out) override;
    bool HasFieldObjects(uint16_t fieldNumber, uint16_t elementIndex) override;
    zpBase* FindRecordObject(uint16_t classId, uint16_t tableNumber, uint16_t row) override;
    uint16_t FindRecordObjects(zpError& rError, uint16_t classId, uint16_t tableNumber, uint16_t row,
                               zpMoveableArrayList& out) override;
    bool HasRecordObjects(uint16_t tableNumber, uint16_t row) override;
    bool AreAttachmentsStorable() override;
    void SetLink(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm* target) override;
    zccForm* GetLinkedForm(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex) override;
    uint16_t GetLinkCopyNumber(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex) override;
    void OnChildFormDeleted(zccForm* child) override;
    virtual bool TestTableRow(zpError& rError, uint16_t arrayNumber, uint16_t row);
    virtual zccFormLink* FindLink(const zccFormBase* target, uint16_t fieldNumber, uint16_t elementIndex);
    void InitializeNew(zpError& rError, zccFormBase* parent, zctForm* formTemplate, const zctFormID& formID,
                       uint16_t copyNumber, uint16_t parentFieldNumber, uint16_t parentFieldIndex,
                       uint16_t nextCopyNumber);
    bool NeedsFormUUID() const;
    void EnsureFormUUID(zpError& rError);
    void SetFormUUID(zpError& rError, const std::string& text);
    void RefreshLinks(zpError& rError);
    uint16_t DeleteRecordObjects(zpError& rError, uint16_t tableNumber, uint16_t row);
    uint16_t DeleteFieldObjects(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t flag);
    uint16_t CollectAttachedObjects(zpError& rError, zpMoveableArrayList& list, const zpBase& key,
                                    zpMoveableArrayList& out, bool firstOnly);
    uint16_t MoveRecordObjects(zpError& rError, uint16_t tableNumber, uint16_t fromRow, uint16_t toRow, bool swap);
    // Moves by pairs (from row, to row), every source row read before any is written,
    // so the pairs may form chains: one field's values (554 in a form set with an
    // alias), a table's record attachments, and the forms linked to a table's rows.
    void MoveFieldValues(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs);
    void MoveRecordAttachments(zpError& rError, uint16_t tableNumber, const ElementIndexPairList& pairs);
    void MoveLinkedForms(zpError& rError, uint16_t tableIndex, const ElementIndexPairList& pairs);
    uint16_t MoveFieldObjects(zpError& rError, uint16_t fromField, uint16_t fromIndex, uint16_t toField,
                              uint16_t toIndex, bool swap);
    void GetRecordTitleOfTable(zpError& rError, zpString& out, const zctFormID& tableID, uint16_t row);

    // --- aliases ---
    void LoadAliasMap(zpError& rError);
    void LinkAliasForms(zpError& rError);
    void PropagateToAliases(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex);
    void AddAliasForm(zpError& rError, zccFormAlias* aliasForm);
    void RemoveAliasForm(zpError& rError, zccFormAlias* aliasForm);
    void RefreshAliases(zpError& rError, bool rebuild, bool recurse);
    // Siblings: a list of zccFormBase pointers walked from the highest copy number down.
    void RefreshAliasesFrom(zpError& rError, zpMoveableArrayList& siblings, uint16_t copyNumber,
                            zccForm* exceptForm);
    void DetachAliasForms(zpError& rError, bool recurse);
    void DetachAliasesFrom(zpError& rError, zpMoveableArrayList& siblings, uint16_t copyNumber);
    static bool FindAliasedFormIndex(zctAliasedFieldMap* map, const zctFormID& formID, uint16_t& index,
                                     uint16_t& number);
    zctAliasedFieldMap* GetAliasMap() const noexcept { return mAliasMap; }
    bool HasAliasedForms() const noexcept { return mAliasedFormCount > 0; }

    // --- stored record and remapping to the template ---
    void Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
              zccLoadContext& lc, uint16_t loadTables) override;
    void Store(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context) override;
    void RemapValues(zpError& rError, uint8_t valueMode) override;
    // Owned by the caller.
    zccFieldMap* BuildFieldMap(zpError& rError);
    void WriteValueMap(zpError& rError, zosStream& out);
    void ReadValueMap(zpError& rError, zccProcessStream& in, zccLoadContext& lc);
    void SkipValueMap(zpError& rError, zccProcessStream& in);
    void RemapToTemplate(zpError& rError, zccLoadContext& lc);
    void ResolveParentFieldNumber(zpError& rError);
    zccFieldMap* GetFieldMap() const noexcept { return mFieldMap; }

    // --- persistent objects in the data file ---
    class PersistHelperBase {
    public:
        explicit PersistHelperBase(zccValueForm* form) : mForm(form), mError(0) {}
        PersistHelperBase(const PersistHelperBase&) = delete;
        PersistHelperBase& operator=(const PersistHelperBase&) = delete;

    protected:
        ~PersistHelperBase() = default;
        zccValueForm* mForm;
        zpError mError;  // the running error
    };
    class PersistStorer : public PersistHelperBase {
    public:
        PersistStorer(zccValueForm* form, zosStream& stream, zccStoreContext* context);
        ~PersistStorer();
        zpError StoreAll();

    private:
        zccStoreContext* mContext;
        zosStream& mStream;
    };
    class PersistLoader : public PersistHelperBase {
    public:
        PersistLoader(zccValueForm* form, zccProcessStream& stream, zccLoadContext& lc);
        ~PersistLoader();
        zpError LoadAll();

    private:
        zccLoadContext& mLoadContext;
        zccProcessStream& mStream;
        zccValueForm* mAttachTo = nullptr;      // ordinary loads
        zccFormAddress* mAddress = nullptr;     // scans, owned
        char mName[101] = {};
    };

protected:
    // Stores the values of T on a choice member or header when they differ.
    void StoreChoiceMember(zpError& rError, uint16_t arrayNumber, uint16_t fieldNumber, uint16_t elementIndex,
                           uint8_t type, uint32_t data, uint16_t newState, uint8_t flags, bool present,
                           zccEventTargetBase* sender, uint16_t validate, uint16_t stateMask, uint8_t valueFlagMask);
    // Takes over map (null frees the present one).
    void ReplaceFieldMap(zccFieldMap* map);
    // The kept field map's answers for a form without a template.
    void FieldMapIDOfNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID) const;
    uint16_t FieldMapNumberOfID(const zctFormID& fieldID) const;
    void FreeAliasReferences();

private:
    zccValueHandler* GetValueHandler() const;
    zpError SetValueCheckedImpl(uint16_t fieldNumber, uint16_t elementIndex, const zccValue* value,
                                uint16_t stateFlags, zccEventTargetBase* sender, uint8_t valueFlags, uint16_t release,
                                uint16_t validate, uint16_t stateMask, uint8_t valueFlagMask);
    zpError FlushLog(zpBigArrayList& log, bool& anyRaised);

    zccFormHashTable mValues;
    zccValueStringTable mStrings;
    uint16_t mStringTableNumber = kNoStringTable;
    zccFieldMap* mFieldMap = nullptr;
    zctAliasedFieldMap* mAliasMap = nullptr;
    uint16_t mAliasedFormCount = 0;
    zccAliasReference* mAliasReferences = nullptr;  // mAliasedFormCount of them (new[])
    zpBigArrayList* mChangeLog = nullptr;
    uint32_t mChangeSequence = 0;

};
