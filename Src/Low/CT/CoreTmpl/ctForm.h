// zctForm: the template of one tax form of a form set.
//
// A form template is an attribute store (zctFBase) named by a form id and
// built from the form sections of the template files. Its fields and tables
// live in attributes 1900/1901 and 2000/2001; every reader of them brackets
// its work with LockFields and UnlockFields, the first lock copying the field
// records in. The form set that built a form owns it.
#pragma once

#include <vector>

#include "Src/Low/CT/CoreAttr/ctCWFPa.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFldLst.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

class zctFormSet;
class zctFieldInfo;

// The template version text the program accepts, and the older ones it may.
inline constexpr char kTemplateVersion[] = "2007.5";
bool zctIsAcceptedTemplateVersion(const zpString& text);

// The opening the form and form-set header readers share. False when home is settled:
// deleted because rError is set or its strings cannot be counted, or added to owner as
// a plain data home when it has fewer than minCount strings. True otherwise, with the
// version text read from string versionIndex and home still the caller's.
bool zctOpenHeaderSource(zpError& rError, zctFBase& owner, zosMoveableBuffer& section, zctDataHome* home,
                         uint16_t sectionID, uint16_t minCount, uint16_t versionIndex, zpString& version);

class zctForm : public zctFBase {
public:
    // Empty form (the cache path fills it).
    zctForm();
    explicit zctForm(const zctFormID& id);
    // From a form section: string 0 the id, string 2 the number; 208 for number 0.
    zctForm(zpError& rError, zosMoveableBuffer& section, zctFormSet* formSet, uint16_t sectionID);
    ~zctForm() override;

    uint16_t GetClassID() const override { return 104; }
    // Also lets go of the field records kept from the last unlock.
    void Purge() override;

    // Applies a form section and adds its data home (owned from then on, also on failure).
    void AddSource(zpError& rError, zosMoveableBuffer& section, zctDataHome* home, uint16_t sectionID);
    void SetRelevancyControlledFields(const std::vector<uint16_t>& indexes);
    bool IsRelevancyControlledField(uint16_t index) const;
    const std::vector<uint16_t>& GetRelevancyControlledFields() const { return mRelevancyFields; }
    // Fields whose values a calculation run clears before it assigns them, whatever their state.
    void SetCalcClearedFields(const std::vector<uint16_t>& fields);
    bool IsCalcClearedField(uint16_t field) const;

    // --- fields and tables (indexes from 1) ---
    zpError LockFields();
    zpError LockFields(zpError& rError);
    zpError UnlockFields();
    zpError UnlockFields(zpError& rError);
    uint16_t GetFieldLockCount() const { return mFields.GetLockCount(); }
    uint16_t FindField(const zctFormID& fieldID) const { return mFields.FindField(fieldID); }
    const zctFieldRecord* GetField(uint16_t index) const { return mFields.GetField(index); }
    uint16_t GetFieldCount() const { return mFields.GetCount(); }
    bool IsSecondGroupField(uint16_t index) const { return mFields.IsSecondGroupField(index); }
    uint16_t FindTable(const zctFormID& tableID) { return mTables.FindTable(tableID); }
    zctTable* GetTable(uint16_t index) { return mTables.GetTable(index); }
    uint16_t GetTableCount() { return mTables.GetCount(); }
    zctTableList& GetTableList() { return mTables; }
    uint16_t GetTableIndexOfField(uint16_t fieldIndex) { return mTables.GetTableOfField(fieldIndex); }
    uint16_t FindTableOfField(const zctFormID& fieldID);
    uint8_t GetTableTypeOfField(uint16_t fieldIndex);
    uint16_t GetTableRowCount(uint16_t fieldIndex);
    zctTable* FindTableRecord(const zctFormID& tableID);
    void GetTableLinkFieldIndex(zpError& rError, uint16_t tableIndex, uint16_t& out);
    bool GetTableLinkFormID(zpError& rError, uint16_t tableIndex, zctFormID& out);
    bool GetTableLinkFormIDByID(zpError& rError, const zctFormID& tableID, zctFormID& out);
    // Walks down to the choice box (kind 1 or 2) that anchors the field.
    void FindAnchorField(zpError& rError, uint16_t index, uint16_t& outIndex, uint8_t& outKind);
    // "ITEMI", "ITEM", "ITEMD" for kinds 10, 11, 12; 803 otherwise.
    void GetItemizationFormID(zpError& rError, uint8_t kind, zctFormID& out) const;
    void GetFieldItemizationFormID(zpError& rError, zctFormID& out, uint16_t index);
    zpError GetFieldInfo(uint16_t index, zctFieldInfo& out);
    zpError GetFieldInfo(const zctFormID& fieldID, zctFieldInfo& out);
    zpError GetFieldName(uint16_t index, zpString& out);
    zpError GetFieldNameOfID(const zctFormID& fieldID, zpString& out);
    void GetFieldDescription(zpError& rError, uint16_t index, zpString& out);
    void GetFieldDescriptionOfID(zpError& rError, const zctFormID& fieldID, zpString& out);
    void SetFieldSwap(bool swap) { mSwapFields = swap ? 1 : 0; }

    // --- form data ---
    const zctFormID& GetFormID() const { return mFormID; }
    void SetFormID(const zctFormID& id) { mFormID = id; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    void SetFormSet(zctFormSet* formSet) { mFormSet = formSet; }
    uint16_t GetCopyType() const { return mCopyType; }
    void SetCopyType(uint16_t type) { mCopyType = type; }
    int16_t GetMaxCopies() const { return mMaxCopies; }
    void SetMaxCopies(int16_t n) { mMaxCopies = n; }
    zpError GetShortName(zpString& out) { return GetTemplateString(6, out); }
    zpError GetLongName(zpString& out);
    zpError GetDescription(zpString& out) { return GetTemplateString(8, out); }
    bool HasLongName();
    uint16_t GetNumber9();
    zctFormID GetString11();
    void GetStrings14And15(zctFormID& first, zctFormID& second);
    void GetPrintParameters(zpError& rError, zctPrintParameters& out);
    bool TestFlag12() const { return (GetFlags() & 0x1000) != 0; }
    // A form the product makes only for a while (the lowest flag bit).
    bool IsTemporaryForm() const { return (GetFlags() & 1) != 0; }
    void GetString18Option(zpError& rError, bool& flag, zpString& out);
    bool IsSlipSheet();
    bool IsMainForm();
    bool IsMaskIgnoredDuringPrint() const;

private:
    zctFormID mFormID;
    uint16_t mCopyType = 0;
    int16_t mMaxCopies = 0;
    zctFieldList mFields;
    zctTableList mTables;
    std::vector<uint16_t> mRelevancyFields;  // sorted ascending
    std::vector<uint16_t> mCalcClearedFields;  // sorted ascending
    zctFormSet* mFormSet = nullptr;
    uint8_t mSwapFields = 0;
};
