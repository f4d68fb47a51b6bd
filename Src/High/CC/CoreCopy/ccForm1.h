// zccForm: one filled-in form of a form set, tied to its form template.
//
// The base form knows identity, place in the tree and the stored record; this
// class adds what comes from the template: the form's type and change kind,
// the consistency checks that guard creating a form or reading one back, its
// own event dispatcher, the attachment lists and the copy-number path. Value
// storage is left to the derived value form and form alias.
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zccFormSet;
class zccFormValue;
class zccEntity;
class zccEntityList;
class zccEvent;
class zccEventTargetBase;
class zosStream;
class zctForm;

// Error codes of form creation and of reading a form back.
inline constexpr Error_t_t kccErrNoOwnerTemplate = 530;
inline constexpr Error_t_t kccErrCopyLimit = 534;
inline constexpr Error_t_t kccErrFormInfo = 542;
inline constexpr Error_t_t kccErrCreateNoIDNoTemplate = 576;
inline constexpr Error_t_t kccErrCreateIDMismatch = 577;
inline constexpr Error_t_t kccErrCreateNoTemplate = 578;
inline constexpr Error_t_t kccErrCreateWrongFormSet = 579;
inline constexpr Error_t_t kccErrCreateTopWithParent = 580;
inline constexpr Error_t_t kccErrCreateNoParent = 581;
inline constexpr Error_t_t kccErrCreateSingleWithCopy = 582;
inline constexpr Error_t_t kccErrCreateDuplicate = 583;
inline constexpr Error_t_t kccErrCreateItemNoField = 584;
inline constexpr Error_t_t kccErrCreateFieldNotItem = 585;
inline constexpr Error_t_t kccErrCreateWrongParent = 592;

class zccForm : public zccFormBase {
public:
    // Form types: the template's kind word.
    static constexpr uint16_t kTypeSingle = 1;
    static constexpr uint16_t kTypeMulti = 2;
    static constexpr uint16_t kTypeAssociated = 4;
    static constexpr uint16_t kTypeItemization = 8;
    // Template flag bits read here.
    static constexpr uint32_t kFlagRemoveWithParent = 0x4;
    static constexpr uint32_t kFlagArrayCopies = 0x8;
    static constexpr uint32_t kFlagChangeKind1 = 0x10;
    static constexpr uint32_t kFlagChangeKind2 = 0x20;
    static constexpr uint32_t kFlagAnyFieldItemization = 0x4000;

    zccForm(zpError& rError, zccFormSet* formSet);
    ~zccForm() override;

    // --- virtual operations, in slot order ---
    int Compare(const zpBase& other) const override;
    uint16_t GetFormType() const override { return mType; }
    uint16_t GetChangeKind() const override;
    void LockTemplate(zpError& rError) override;
    void UnlockTemplate() override;
    void GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID) override;
    uint16_t GetFieldNumber(zpError& rError, const zctFormID& fieldID) override;
    void Create(zpError& rError, zccFormBase* parent, zctForm* formTemplate, const zctFormID& formID,
                uint16_t copyNumber, uint16_t parentFieldNumber, uint16_t parentFieldIndex,
                uint16_t nextCopyNumber) override;
    void Destroy(zpError& rError) override;
    void SetFormInfo(zpError& rError, zccLoadContext& lc) override;
    virtual zccForm* CreateChildForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                                     uint16_t parentFieldNumber, uint16_t parentFieldIndex, zctForm* formTemplate,
                                     uint16_t nextCopyNumber) = 0;
    virtual zccForm* CreateChildFormFromRecord(zpError& rError, const Record& record) = 0;
    virtual zccForm* FindItemization(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError) = 0;
    virtual void CollectTableLinkedForms(zpError& rError, zpMoveableArrayList& list) = 0;
    virtual bool IsSameForm(const zccForm* other) const = 0;
    virtual bool HasNoMarkedValues(zpError& rError) = 0;
    virtual bool HasEnteredData(zpError& rError) = 0;
    virtual bool HasData(zpError& rError, bool wide) = 0;
    virtual bool HasPORValue(zpError& rError) = 0;
    virtual void ClearAllValues(zpError& rError) = 0;
    virtual void RemapValues(zpError& rError, uint8_t valueMode);
    virtual zccFormValue* GetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex,
                                   bool includeEmpty) = 0;
    // The value is owned by the form from here on; null clears.
    virtual void SetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccFormValue* value,
                          uint16_t stateFlags, zpBase* sender, uint8_t valueFlags, uint16_t stateMask,
                          uint8_t valueFlagMask) = 0;
    virtual void SetValueFlags(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t stateFlags,
                               uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask, zpBase* sender) = 0;
    virtual void InsertArrayRows(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t count);
    virtual void RenumberItemizations(zpError& rError, uint16_t fieldNumber, const uint16_t* indexPairs) = 0;
    virtual void RenumberFieldObjects(zpError& rError, uint16_t fieldNumber, const uint16_t* indexPairs) = 0;
    virtual void RenumberChildForms(zpError& rError, uint16_t fieldNumber, const uint16_t* indexPairs) = 0;
    virtual zpMoveableArrayList& GetRecordAttachmentList() { return mRecordAttachments; }
    virtual zpMoveableArrayList& GetFieldAttachmentList() { return mFieldAttachments; }
    virtual zpBase* FindFieldObject(uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex) = 0;
    virtual uint16_t FindFieldObjects(zpError& rError, uint16_t classId, uint16_t fieldNumber,
                                      uint16_t elementIndex, zpMoveableArrayList& out) = 0;
    virtual bool HasFieldObjects(uint16_t fieldNumber, uint16_t elementIndex) = 0;
    virtual zpBase* FindRecordObject(uint16_t classId, uint16_t tableNumber, uint16_t row) = 0;
    virtual uint16_t FindRecordObjects(zpError& rError, uint16_t classId, uint16_t tableNumber, uint16_t row,
                                       zpMoveableArrayList& out) = 0;
    virtual bool HasRecordObjects(uint16_t tableNumber, uint16_t row) = 0;
    virtual bool AreAttachmentsStorable() = 0;
    virtual void SetLink(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm* target) = 0;
    virtual zccForm* GetLinkedForm(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex) = 0;
    virtual uint16_t GetLinkCopyNumber(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex) = 0;
    virtual void UpdateLinkIndex(zpError& rError, int16_t fieldNumber, uint16_t oldIndex, uint16_t newIndex,
                                 zccFormBase* form);
    virtual bool HasOnlyFlaggedValuesInRow(zpError& rError, zpBase* arrayRecord, uint16_t row);
    virtual bool HasOnlyFlaggedValues(zpError& rError);
    virtual void WriteDebug(zpError& rError, zosStream& out);
    virtual zccFormValue* GetValueAt(zpError& rError, uint16_t position) = 0;
    virtual uint16_t GetValueCount() = 0;
    virtual bool HasUnmarkedData(zpError& rError) = 0;
    virtual void DispatchEvent(zpError& rError, zccEvent& event);
    virtual void OnChildFormDeleted(zccForm* child) = 0;

    // --- non-virtual ---
    zccFormSet* GetFormSet() const noexcept { return mOwner; }
    zctForm* GetFormTemplate() const noexcept { return mTemplate; }
    zccEntity* GetEntity() const;
    zccEntityList* GetEntityList() const;
    zccForm* GetParentForm() const noexcept;
    zccForm* AsForm() noexcept { return this; }
    bool IsLocked() const noexcept { return mValueLockCount > 0; }
    const zccCopyPath& GetCopyPath() const noexcept { return mCopyPath; }
    zccEventDispatcher& GetDispatcher() noexcept { return mDispatcher; }
    void AddEventReceiver(zpError& rError, uint16_t type, zccEventTargetBase* receiver);
    void RemoveEventReceiver(zpError& rError, uint16_t type, zccEventTargetBase* receiver);
    // The owner form and the owner's table whose rows number this form's copies.
    void GetArrayOwnerIDs(zpError& rError, zctFormID& ownerFormID, zctFormID& ownerTableID) const;
    // Multi-copy: type 2, or type 4 unless the template allows one copy only.
    bool IsMultiCopy() const noexcept;
    uint16_t GetGroupMark() const noexcept { return mGroupMark; }
    void SetGroupMark(uint16_t mark) noexcept { mGroupMark = mark; }
    zpMoveableArrayList& GetFormAttachmentList() noexcept { return mFormAttachments; }

protected:
    uint16_t mValueLockCount = 0;

private:
    // The form set's id text, ":" and the form id up to its first blank.
    static std::string Reference(const zccFormBase* form, const zctFormID& formID);
    uint16_t NextCopyNumber(zccForm* parent, const zctFormID& formID) const;
    uint32_t TemplateFlags() const noexcept;

    zccFormSet* mOwner;
    uint16_t mGroupMark = 0;
    zctForm* mTemplate = nullptr;
    uint16_t mType = 0;
    zccEventDispatcher mDispatcher;
    uint16_t mCurrentField = 0;
    uint16_t mCurrentElement = 0;
    zpMoveableArrayList mFormAttachments;
    zpMoveableArrayList mRecordAttachments;
    zpMoveableArrayList mFieldAttachments;
    zccCopyPath mCopyPath;
};
