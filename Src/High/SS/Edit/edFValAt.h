// zedFormValueAttributes: a field's place in a form, its value state word and
// the rules that read them.
//
// The edit control, the check-box and the link models bind a field through
// it: where the value lives (form or table model, field, row), which origin
// and allocation bits its state word carries, what the template says of the
// field, and whether and how the user may edit it. StoreValue is the only
// step that writes the form.
#pragma once

#include <cstdint>

#include "Src/High/SS/Edit/edStrEdB.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zccForm;
class zedForm;
class zedTable;

// The bits of a stored value's state word.
enum : uint16_t {
    kedStateHasValue = 0x0001,
    kedStateComputed = 0x0002,
    kedStateConverted = 0x0004,
    kedStateOverride = 0x0008,
    kedStateItemized = 0x0010,
    kedStateDropAssign = 0x0020,
    kedStateGeneralImport = 0x0040,
    kedStateComputedExternally = 0x0080,
    kedStateConvertedFromState = 0x0100,
    kedStateFixedAssetImport = 0x0400,
    kedStateCalculationDefault = 0x1000,
    kedStateSpouse = 0x2000,
    kedStateJoint = 0x4000,
    kedStateClientEntered = 0x8000,
};

class zedFormValueAttributes : public zpBase {
public:
    explicit zedFormValueAttributes(zedValueAttributes* valueAttributes) : mValueAttributes(valueAttributes) {}

    // Binds and reads: value is a new copy of the stored value (the caller owns it) or none.
    zpError LoadForField(zedForm* formModel, uint16_t field, uint16_t row, zccValue*& value);
    zpError LoadForTableField(zedTable* tableModel, uint16_t field, uint16_t row, zccValue*& value);
    zpError CreateValueCopy(zccValue*& value);
    // Consumes value (none clears the field).
    zpError StoreValue(zccValue* value);

    zedForm* GetFormModel() const { return mFormModel; }
    zedTable* GetTable() const { return mTableModel; }
    zccForm* GetForm() const;
    void GetFieldPosition(uint16_t& field, uint16_t& row) const { field = mField, row = mRow; }
    uint16_t GetStateFlags() const { return mState; }
    void SetStateFlags(uint16_t state) { mState = state; }
    const zctFormID& GetLinkedFormID() const { return mLinkedFormID; }
    bool IsLinked() const { return mLinked != 0; }
    bool IsItemized() const { return Has(kedStateItemized); }
    bool IsComputed() const { return Has(kedStateComputed); }
    bool IsConverted() const { return Has(kedStateConverted); }
    bool IsConvertedFromState() const { return Has(kedStateConvertedFromState); }
    bool IsImported() const { return Has(kedStateGeneralImport) || Has(kedStateFixedAssetImport); }
    bool IsOverride() const { return Has(kedStateOverride); }
    bool IsClientEntered() const { return Has(kedStateClientEntered); }
    bool IsSplit() const { return Has(kedStateSpouse | kedStateJoint | kedStateItemized); }
    bool IsSpouse() const { return Has(kedStateSpouse) && !IsSplit(); }
    bool IsJoint() const { return Has(kedStateJoint) && !IsSplit(); }
    bool IsFieldFlag17() const { return mFlag17 != 0; }
    bool IsAmountField() const { return mAmount != 0; }
    bool IsInputField() const { return mInput != 0; }
    bool IsNeverCalculated() const { return mNeverCalculated != 0; }
    bool IsOverrideCleared() const { return mOverrideCleared != 0; }
    bool GetResetOriginOnEdit() const { return mResetOrigin != 0; }
    void SetResetOriginOnEdit(bool on) { mResetOrigin = on ? 1 : 0; }

    bool CanEdit() const;
    bool CanEditUnimported() const { return CanEdit() && !IsImported(); }
    bool CanItemize() const;
    bool IsCalculated() const;
    bool IsImportTracked() const;
    // Clears the error mark and the origin bits after the user typed.
    void MarkUserEntered();
    void SetOverride(bool on);
    void SetSpouse(bool on);
    void SetJoint(bool on);
    void SetClientEntered(bool on);

    bool IsEstimated() const { return mValueAttributes->IsEstimated(); }
    bool IsErrorMarked() const { return mValueAttributes->IsErrorMarked(); }
    bool SetEstimated(bool on) { return mValueAttributes->SetEstimated(on); }
    uint8_t GetType() const { return mValueAttributes->GetType(); }
    uint8_t GetFormat() const { return mValueAttributes->GetFormat(); }
    bool IsModified() const { return mValueAttributes->IsModified(); }
    void SetModified(uint16_t flag) { mValueAttributes->SetModified(flag); }
    zedValueAttributes& GetValueAttributes() const { return *mValueAttributes; }

    // Process-wide: the form template decides whether converted values are editable (off at start).
    static uint8_t SetTemplateDecidesConverted(uint8_t on);
    static uint8_t GetTemplateDecidesConverted();
    // Process-wide: typing marks values client entered (off at start).
    static void SetClientEntryTracking(bool on);
    static bool IsClientEntryTracking();

private:
    bool Has(uint16_t bits) const { return (mState & bits) == bits; }
    bool FormTemplateFlags45() const;
    bool FormSetAllowsConverted() const;
    zpError Bind(zedForm* formModel, uint16_t field, uint16_t row, zccValue*& value);

    zedValueAttributes* mValueAttributes;
    zedForm* mFormModel = nullptr;
    zedTable* mTableModel = nullptr;
    uint16_t mField = 0;
    uint16_t mRow = 0;
    uint16_t mState = 0;
    uint16_t mLinked = 0;
    zctFormID mLinkedFormID;
    uint16_t mOverrideCleared = 0;
    uint16_t mAmount = 0;
    uint16_t mInput = 0;
    uint16_t mResetOrigin = 1;
    uint16_t mNeverCalculated = 0;
    uint16_t mFlag17 = 0;
};

// Whether a general-import value is still tied to its import source: the
// trial-balance import answers for the values it wrote.
bool ztbIsGeneralImportTracked(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row);
