// zccForm: one filled-in form of a form set, tied to its form template.
//
// The base form knows identity, place in the tree and the stored record; this
// class adds what comes from the template: the form's type and change kind,
// the consistency checks that guard creating a form or reading one back, its
// own event dispatcher, the attachment lists and the copy-number path, and
// the template-driven services: child forms and itemizations (ccForm2),
// fields, tables and the debug dump (ccForm3), titles (ccFTitle). Value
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
class zccValue;
class zccEntity;
class zccEntityList;
class zccEvent;
class zccEventTargetBase;
class zosStream;
class zctForm;
class zctFieldRecord;
class zctFormFileData;
class zctTable;
class zccTable;
class zccFieldArrayComparator;
class zpString;
// --- element index pairs ---
class ElementIndexPairList;
class zccPersistentBase;
struct zccUUIDTableKey;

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
inline constexpr Error_t_t kccErrCreateWrongItemization = 586;
inline constexpr Error_t_t kccErrCreateItemUnknownField = 587;
inline constexpr Error_t_t kccErrCreateItemHiddenField = 588;
inline constexpr Error_t_t kccErrCreateItemArrayNoElement = 589;
inline constexpr Error_t_t kccErrCreateItemElementNotArray = 590;
inline constexpr Error_t_t kccErrCreateItemElementRange = 591;
// Field and current-field errors.
inline constexpr Error_t_t kccErrNoCurrentField = 500;
inline constexpr Error_t_t kccErrFieldNotFound = 213;
inline constexpr Error_t_t kccErrNoArraySlotTable = 535;
// An element index outside its field's rows (or outside 16 bits, when it comes from outside).
inline constexpr Error_t_t kccErrElementIndexRange = 900;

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
    // Field flag-word bits read here. The template layer fixes the in-table bit;
    // hidden fields carry bit 9, which no other reader uses.
    static constexpr uint32_t kFieldArrayed = 0x40;
    static constexpr uint32_t kFieldItemizable = 0x80;
    static constexpr uint32_t kFieldHidden = 0x200;
    // Reasons of CanDeleteForm.
    static constexpr uint16_t kReasonLeadForm = 1;
    static constexpr uint16_t kReasonHasChildren = 2;
    static constexpr uint16_t kReasonHasItemizations = 4;
    static constexpr uint16_t kReasonDependentData = 8;

    zccForm(zpError& rError, zccFormSet* formSet);
    ~zccForm() override;

    // --- virtual operations, in slot order ---
    int Compare(const zpBase& other) const override;
    uint16_t GetFormType() const override { return mType; }
    uint16_t GetChangeKind() const override;
    void LockTemplate(zpError& rError) override;
    // Always releases; the release's error is kept only when none is set.
    void UnlockTemplate(zpError& rError) override;
    using zccFormBase::UnlockTemplate;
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
    virtual void SetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value,
                          uint16_t stateFlags, zccEventTargetBase* sender, uint8_t valueFlags, uint16_t stateMask,
                          uint8_t valueFlagMask) = 0;
    virtual void SetValueFlags(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t stateFlags,
                               uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask,
                               zccEventTargetBase* sender) = 0;
    virtual void InsertArrayRows(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t count);
    virtual void RenumberItemizations(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) = 0;
    virtual void RenumberFieldObjects(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) = 0;
    virtual void RenumberChildForms(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs) = 0;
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
    // Whether the form takes part in printing: its template neither leaves it out of the
    // print lists nor keeps its own pages from printing. Non-zero means include; 0 without
    // a template or when rError already holds an error.
    virtual uint16_t IsIncludedForPrint(zpError& rError);

    // Template flag bits of the print test.
    static constexpr uint32_t kTemplateLeftOutOfPrint = 0x4;
    static constexpr uint32_t kTemplatePagesNotPrinted = 0x80;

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
    // The owner's table whose rows number this form's copies (made on first use); null when none.
    zccTable* GetOwningArrayTable(zpError& rError);
    // What the print service may do with the form: 0 to 3, 3 when the template does not say.
    uint32_t GetPrintServiceCapability() const;
    // Multi-copy: type 2, or type 4 unless the template allows one copy only.
    bool IsMultiCopy() const noexcept;
    uint16_t GetGroupMark() const noexcept { return mGroupMark; }
    void SetGroupMark(uint16_t mark) noexcept { mGroupMark = mark; }
    zpMoveableArrayList& GetFormAttachmentList() noexcept { return mFormAttachments; }

    // --- child forms and itemizations (ccForm2.cpp) ---
    bool HasChildForms() const noexcept { return GetChildCount() != 0; }
    // --- display counts (ccFCount.cpp) ---
    // True when no value carries the estimated or overridden flag (0x90).
    bool HasNoEstimates(zpError& rError);
    // A form that holds neither entered data nor a mark is left out of instance counts.
    bool IsCountExempt(zpError& rError);
    zccForm* FindChildFormByID(const zctFormID& formID) const;
    zccForm* FindChildForm(const zctFormID& formID, uint16_t copyNumber) const;
    zccForm* FindChildFormByTemplate(const zctForm* formTemplate, uint16_t copyNumber) const;
    // An empty UUID text matches the first child with the id.
    zccForm* FindChildFormByUUID(const char* formIDText, const std::string& uuidText) const;
    // The form itself first, then the nearest ancestor with the id.
    zccForm* FindAncestorByID(const zctFormID& formID);
    // The highest copy number of the children with the id, or their number
    // when all of them have copy number 0.
    uint16_t GetHighestChildCopyNumber(const zctFormID& formID) const;
    uint16_t GetHighestChildCopyNumberByTemplate(const zctForm* formTemplate) const;
    // Among the parent's children, or the whole form set without a parent; no count rule.
    uint16_t GetHighestCopyNumberAmong(const zccForm* parent, const zctFormID& formID) const;
    zccForm* CreateChildFormFromTemplate(zpError& rError, zctForm* formTemplate, uint16_t copyNumber,
                                         uint16_t fieldNumber, uint16_t elementIndex);
    bool FindItemizationAt(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm*& outForm);
    void DeleteItemizationAt(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex);
    bool CanItemizeField(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError);
    bool IsValueOpenForEntry(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError);
    bool IsRemovable(zpError& rError);
    // Reasons: kReasonLeadForm, kReasonHasChildren, kReasonHasItemizations, kReasonDependentData.
    void CanDeleteForm(zpError& rError, uint16_t& canDelete, uint16_t& reasons);
    // The first free row of the owner's table that numbers this form's copies.
    uint16_t FindOpenArraySlot(zpError& rError, const zctFormID& formID, zccForm* parent);

    // --- fields (ccForm3.cpp) ---
    const zctFieldRecord* GetFieldTemplate(zpError& rError, uint16_t fieldNumber);
    const zctFieldRecord* GetFieldTemplateByID(zpError& rError, const zctFormID& fieldID);
    uint8_t GetFieldType(zpError& rError, uint16_t fieldNumber);
    uint8_t GetFieldSecondByte(zpError& rError, uint16_t fieldNumber);
    // The choice-box field (kind 1 or 2) at or below the field; anchor 0 when none.
    void FindAnchorField(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint8_t& outKind,
                         uint16_t& outAnchor, uint16_t& outElement);
    zccFormValue* GetFieldValue(zpError& rError, const zctFormID& fieldID, uint16_t elementIndex,
                                bool includeEmpty);
    // A copy the caller owns: the whole value when it is set, else an empty one of its type.
    zccValue* CreateValueCopy(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, bool includeEmpty);
    zccValue* CreateValueCopyByID(zpError& rError, const zctFormID& fieldID, uint16_t elementIndex,
                                  bool includeEmpty);
    uint16_t GetTableRowCountOfField(zpError& rError, uint16_t fieldNumber);
    uint16_t GetTableRowCountOfFieldByID(zpError& rError, const zctFormID& fieldID);
    zctFormFileData* FindTemplateAttribute(uint16_t attributeID);
    void ReleaseTemplateAttribute(zctFormFileData* attribute);
    zctTable* FindTemplateTableByID(const zctFormID& tableID);
    zctTable* GetTemplateTable(uint16_t arrayNumber);
    void SetCurrentField(uint16_t fieldNumber, uint16_t elementIndex) noexcept
    {
        mCurrentField = fieldNumber;
        mCurrentElement = elementIndex;
    }
    void GetCurrentField(zpError& rError, uint16_t& outField, uint16_t& outElement) const;

    // --- field arrays (tables) (ccForm3.cpp) ---
    // By array number: a number the template does not know does nothing and succeeds.
    zccTable* GetTableOfArray(zpError& rError, uint16_t arrayNumber);
    zccTable* GetTableOfArrayByID(zpError& rError, const zctFormID& arrayID);
    uint16_t GetLastUsedRowOfArray(zpError& rError, uint16_t arrayNumber);
    uint16_t GetLastUsedRow(zpError& rError, const zctFormID& arrayID);
    uint16_t GetFirstFreeRowOfArray(zpError& rError, uint16_t arrayNumber);
    uint16_t GetFirstFreeRowOfArrayID(zpError& rError, const zctFormID& arrayID);
    uint16_t GetUsedRowCountOfArray(zpError& rError, uint16_t arrayNumber);
    uint16_t GetUsedRowCountOfArrayID(zpError& rError, const zctFormID& arrayID);
    bool IsRowUsed(zpError& rError, uint16_t arrayNumber, uint16_t row);
    bool IsRowUsedByArrayID(zpError& rError, const zctFormID& arrayID, uint16_t row);
    zccForm* GetArrayElement(zpError& rError, uint16_t arrayNumber, uint16_t row);
    zccForm* GetArrayElementByID(zpError& rError, const zctFormID& arrayID, uint16_t row);
    void DeleteRows(zpError& rError, uint16_t arrayNumber, uint16_t fromRow, uint16_t toRow);
    void DeleteRowsByArrayID(zpError& rError, const zctFormID& arrayID, uint16_t fromRow, uint16_t toRow);
    void DeleteRow(zpError& rError, uint16_t arrayNumber, uint16_t row);
    void DeleteRowByArrayID(zpError& rError, const zctFormID& arrayID, uint16_t row);
    void InsertArrayRowsByID(zpError& rError, const zctFormID& arrayID, uint16_t row, uint16_t count);
    void CheckArrayInsert(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t count);
    void CheckArrayInsertByID(zpError& rError, const zctFormID& arrayID, uint16_t row, uint16_t count);
    void CollectRowItemizations(zpError& rError, uint16_t arrayNumber, uint16_t row, zpMoveableArrayList& list);
    void CollectRowItemizationsByID(zpError& rError, const zctFormID& arrayID, uint16_t row,
                                    zpMoveableArrayList& list);
    bool RowHasValueWithState(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t stateMask);
    bool RowHasValueWithStateByID(zpError& rError, const zctFormID& arrayID, uint16_t row, uint16_t stateMask);
    void SortArrayRows(zpError& rError, uint16_t arrayNumber, zccFieldArrayComparator& comparer);
    void SortArrayRowsByID(zpError& rError, const zctFormID& arrayID, zccFieldArrayComparator& comparer);
    void ReinitializeTables(zpError& rError);
    void FindFieldArrayNumber(zpError& rError, const zctFormID& arrayID, uint16_t& outNumber);
    void GetFieldArrayID(zpError& rError, uint16_t arrayNumber, zctFormID& outID);
    // The form's table of the id, made and kept on first use (213 when the template lacks it).
    zccTable* GetTable(zpError& rError, const zctFormID& tableID);

    // --- labels, keys, debug dump (ccForm3.cpp) ---
    void GetFieldLabel(zpError& rError, zpString& out, uint16_t fieldNumber, uint16_t elementIndex);
    void GetElementLabel(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zpString& out);
    uint16_t ElementIndexFromLabel(zpError& rError, uint16_t fieldNumber, const char* label);
    void BuildFieldKey(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zpString& out,
                       bool useLabel);
    bool HasContentToWrite(zpError& rError);

    // --- titles and the ID field (ccFTitle.cpp) ---
    uint16_t GetIDFieldNumber() const noexcept { return GetSecondFieldNumber(); }
    void InitIDFieldNumber(zpError& rError);
    void GetTitle(zpError& rError, zpString& out);
    void SetIDField(zpError& rError, const char* text, bool onlyIfEmpty);
    void GetFullTitle(zpError& rError, zpString& out, bool useShortName, bool withAncestors);
    void GetTitleWithDescription(zpError& rError, zpString& out, bool useShortName);
    void UpdateItemizationTitle(zpError& rError, zccForm* parent);
    void UpdateItemizationTitles(zpError& rError);
    // The word after an itemization's label ("Itemization"); null keeps the current
    // one. The caller keeps the text alive.
    static void SetItemizationTitle(const char* text);
    static const char* GetItemizationTitle();

    // --- copy renumbering (body in ccVFSet.cpp) ---
    // Stores the copy number, rebuilds the copy path, re-sorts the lists when
    // the number changed and raises the copy-number event.
    using zccFormBase::SetCopyNumber;
    void SetCopyNumber(zpError& rError, uint16_t copyNumber);
    // An ancestor's renumbering leaves this form's path behind until rebuilt.
    zpError RebuildCopyPath() { return mCopyPath.BuildFromForm(this); }
    // --- attachments and records by UUID (ccFAttach.cpp) ---
    // The form-attachment list.
    zpMoveableArrayList& GetPersistentObjectList() noexcept { return GetFormAttachmentList(); }
    // The first form-attached object of the class; null when none.
    zccPersistentBase* FindPersistentObject(uint16_t classId);
    // The UUID text of the row's record-UUID object; 607 and empty when none.
    std::string GetRecordUUID(zpError& rError, uint16_t tableNumber, uint16_t row);
    // The last record-UUID object with the key's text and table number.
    zccPersistentBase* FindRecordUUIDObject(const zccUUIDTableKey& key);
    // The last record-UUID object with the text, any table.
    zccPersistentBase* FindRecordUUIDObjectByUUID(const std::string& uuidText);
    // The row of the table whose record carries the UUID as its name.
    zpError FindRecordByUUID(zpError& rError, const std::string& uuidText, uint16_t tableNumber, uint16_t& row);
    // Null-safe: true when exactly one is null or they are not equal.
    static bool ValuesDiffer(const zccValue* a, const zccValue* b);
    // Lets persistent objects reach the three lists of forms; the constructor calls it.
    static void InstallAttachmentHooks();

protected:
    uint16_t mValueLockCount = 0;

private:
    // The form set's id text, ":" and the form id up to its first blank.
    static std::string Reference(const zccFormBase* form, const zctFormID& formID);
    uint16_t NextCopyNumber(zccForm* parent, const zctFormID& formID) const;
    // This form's reference for messages.
    std::string FormReference() const { return Reference(this, GetFormID()); }
    // The field checks of a new itemization (586-591); false with rError set.
    bool CheckItemizationField(zpError& rError, zccForm* parent, const zctFormID& formID, uint16_t fieldNumber,
                               uint16_t elementIndex);
    // The field facts of a template field: present, hidden, arrayed, element count.
    struct FieldFacts {
        bool present = false;
        bool hidden = false;
        bool arrayed = false;
        uint16_t elementCount = 0;
    };
    static FieldFacts GetFieldFacts(zctForm* formTemplate, uint16_t fieldNumber);
    // The form's table list is kept in table-id order.
    static int16_t CompareTableByID(const zpBase* element, const void* key, uintptr_t context);
    // The form's table of a template array number; null (and known false) when the
    // template has no such array.
    zccTable* TableOfArray(zpError& rError, uint16_t arrayNumber, bool& known);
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
