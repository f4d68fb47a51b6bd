// zccFormAlias: a form of a form-set alias, standing for value forms of the target form set.
//
// The alias template maps each of its fields to a field of a target form
// (its field-alias map, attribute 1500). Reading a value of the alias reads
// the target's value and writing one writes the target's, creating the target
// form at the mapped copy path when it is missing; while the alias's values
// are locked it keeps copies of the target values under its own field numbers
// (the value list). Everything that would store data in the alias itself is
// refused with error 554; a field without an alias is error 556.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"

class zccAliasReference;
class zccFormValueAlias;
class zccFormValueAliasList;
class zccValueForm;
class zctFieldAliasMap;

class zccFormAlias : public zccForm {
public:
    static constexpr uint16_t kClassID = 316;

    zccFormAlias(zpError& rError, zccFormSet* formSet);
    ~zccFormAlias() override;

    static zccFormAlias* DynamicCast(zpBase* object);

    // --- virtual operations, in slot order ---
    uint16_t GetClassID() const override { return kClassID; }
    uint16_t GetPORFieldNumber() const override { return 0; }
    void LockValues(zpError& rError) override;
    void UnlockValues() override;
    void Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
              zccLoadContext& lc, uint16_t loadTables) override;
    void Store(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context) override;
    zpError AddLink(zccFormLinkBase* link) override;
    zccFormLinkBase* RemoveLink(const zccFormLinkBase*) override { return nullptr; }
    void SetModified() override {}
    void Destroy(zpError& rError) override;
    void SetFormInfo(zpError& rError, zccLoadContext& lc) override;
    zccFormLinkBase* CreateLink(zpError&) override { return nullptr; }
    zccFormTableBase* CreateTable(zpError& rError) override;
    zccFormHashTable* GetHashTable(zpError& rError) override;
    zccValueStringTable* GetStringTable(zpError& rError) override;
    uint16_t GetStringTableNumber() const override { return 0; }
    void SetStringTableNumber(uint16_t) override {}
    bool NextValueInfo(zpError& rError, zccFileIOValue& out, uint16_t& position) override;
    zccForm* CreateChildForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                             uint16_t parentFieldNumber, uint16_t parentFieldIndex, zctForm* formTemplate,
                             uint16_t nextCopyNumber) override;
    zccForm* CreateChildFormFromRecord(zpError&, const Record&) override { return nullptr; }
    zccForm* FindItemization(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError) override;
    void CollectTableLinkedForms(zpError&, zpMoveableArrayList&) override {}
    bool IsSameForm(const zccForm* other) const override;
    bool HasNoMarkedValues(zpError& rError) override;
    bool HasEnteredData(zpError& rError) override;
    bool HasData(zpError& rError, bool wide) override;
    bool HasPORValue(zpError& rError) override { return HasEnteredData(rError); }
    void ClearAllValues(zpError& rError) override;
    zccFormValue* GetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, bool includeEmpty) override;
    void SetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value, uint16_t stateFlags,
                  zccEventTargetBase* sender, uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask) override;
    void SetValueFlags(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t stateFlags,
                       uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask,
                       zccEventTargetBase* sender) override;
    void RenumberItemizations(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) override;
    void RenumberFieldObjects(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) override;
    void RenumberChildForms(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) override;
    zpMoveableArrayList& GetRecordAttachmentList() override;
    zpMoveableArrayList& GetFieldAttachmentList() override;
    zpBase* FindFieldObject(uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex) override;
    uint16_t FindFieldObjects(zpError& rError, uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex,
                              zpMoveableArrayList& out) override;
    bool HasFieldObjects(uint16_t fieldNumber, uint16_t elementIndex) override;
    zpBase* FindRecordObject(uint16_t classId, uint16_t tableNumber, uint16_t row) override;
    uint16_t FindRecordObjects(zpError& rError, uint16_t classId, uint16_t tableNumber, uint16_t row,
                               zpMoveableArrayList& out) override;
    bool HasRecordObjects(uint16_t tableNumber, uint16_t row) override;
    bool AreAttachmentsStorable() override { return true; }
    void SetLink(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm* target) override;
    zccForm* GetLinkedForm(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex) override;
    uint16_t GetLinkCopyNumber(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex) override;
    void WriteDebug(zpError& rError, zosStream& out) override;
    zccFormValue* GetValueAt(zpError& rError, uint16_t position) override;
    uint16_t GetValueCount() override;
    bool HasUnmarkedData(zpError&) override { return false; }
    void OnChildFormDeleted(zccForm*) override {}

    // Initialises the alias after construction: the form's own creation, then
    // its field-alias map, target references, targets and tables. An alias
    // form has no parent field, so the inherited creation is left as it is.
    void Create(zpError& rError, zccFormBase* parent, zctForm* formTemplate, const zctFormID& formID,
                uint16_t copyNumber, uint16_t nextCopyNumber);
    using zccForm::Create;

    // --- the targets ---
    // Called by a target value form when it registers or drops this alias.
    void AttachTarget(zpError& rError, zccValueForm* target, uint16_t formAliasIndex);
    void DetachTarget(zpError& rError, zccValueForm* target, uint16_t formAliasIndex);
    // The target field, element and form of an alias field; with create a
    // missing target form is found or made at the mapped copy path. Field 0
    // maps to field 0 without a form; a field without an alias is 556.
    void MapToTarget(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t& targetField,
                     uint16_t& targetElement, zccForm*& targetForm, uint16_t create);
    // The target table of a template table of the alias (outputs empty when none).
    void MapTableToTarget(zpError& rError, uint16_t tableIndex, uint16_t& targetTableIndex, zccForm*& targetForm,
                          zctFormID& formID, uint16_t& rowLimit);
    // Fills the value list from every target (once while locked).
    void BuildValueList(zpError& rError);
    // Keeps the value list entry of (field, element) in step with a target
    // value; update 1 adds nothing while the list is not built yet.
    zccFormValueAlias* WrapTargetValue(zpError& rError, uint16_t aliasField, uint16_t aliasElement,
                                       const zccFormValue* targetValue, uint16_t update, zccForm* targetForm,
                                       uint16_t inner);
    zctFieldAliasMap* GetFieldAliasMap() const noexcept { return mFieldAliasMap.get(); }
    zccAliasReference* GetTargetReferences() const noexcept { return mReferences.get(); }
    uint16_t GetFormAliasCount() const noexcept { return mFormAliasCount; }
    zccFormSetAlias* GetFormSetAlias() const;
    zccFormValueAliasList* GetValueList() const noexcept { return mValueList.get(); }
    uint16_t GetValueLockCount() const noexcept { return mValueLockCount; }

    // Whether a row holds a value whose state has bit 1.
    virtual bool TestTableRow(zpError& rError, uint16_t arrayNumber, uint16_t row);
    virtual zccFormLinkBase* FindLink(const zccFormBase*, uint16_t, uint16_t) { return nullptr; }
    // The last two slots have no callers.
    virtual uint32_t Reserved70() { return 0; }
    virtual uint32_t Reserved71() { return 0; }

private:
    void LinkTargets(zpError& rError);
    // Sets (attach) or clears the reference of formAliasIndex to target.
    void ChangeTarget(zpError& rError, zccValueForm* target, uint16_t formAliasIndex, bool attach);
    void SetReference(zpError& rError, uint16_t formAliasIndex, uint16_t position, zccValueForm* target);
    void ClearReference(zpError& rError, uint16_t formAliasIndex, uint16_t position);
    void UnbindTables(zpError& rError);
    // Calls f(target) for every registered target; stops when f returns an error.
    template <class F>
    void ForEachTarget(F f) const;

    std::unique_ptr<zctFieldAliasMap> mFieldAliasMap;
    uint16_t mFormAliasCount = 0;
    std::unique_ptr<zccAliasReference[]> mReferences;
    std::unique_ptr<zccFormValueAliasList> mValueList;
    uint16_t mValueListBuilt = 0;
};

// A new alias form of formSet under parent (nullptr for a top-level form),
// created from its template; nullptr with the error when it could not be made,
// a half-made form deleted.
zccFormAlias* zccNewFormAlias(zpError& rError, zccFormSet* formSet, zccFormBase* parent, zctForm* formTemplate,
                              const zctFormID& formID, uint16_t copyNumber, uint16_t nextCopyNumber);

// The form set's FindOrCreateFormByPath over a path the caller keeps.
zccForm* zccFindOrCreateFormAtPath(zpError& rError, zccFormSet* formSet, const zctFormID& formID,
                                   const zccCopyPath& path, bool findOnly);
