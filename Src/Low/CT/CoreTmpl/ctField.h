// zctFieldRecord and the field-level utilities of form templates.
//
// A form's field records come from attributes 1900 and 1901 as 14-byte
// records; each becomes an in-memory record that also knows its form and form
// set, so that a record handed around alone can still answer mask queries.
// The utilities here name fields for display and check entered date texts
// against the field's kind and format.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

// Field kind codes of the template layer.
namespace zctFieldKind {
inline constexpr uint8_t kInvalid = 0;
inline constexpr uint8_t kSingleChoiceBox = 1;
inline constexpr uint8_t kMultiChoiceBox = 2;
inline constexpr uint8_t kBoolean = 3;
inline constexpr uint8_t kDate = 4;
inline constexpr uint8_t kText = 7;
inline constexpr uint8_t kSSN = 8;
inline constexpr uint8_t kEIN = 9;
inline constexpr uint8_t kNumber = 10;
inline constexpr uint8_t kMoney = 11;
inline constexpr uint8_t kMoneyD = 12;
inline constexpr uint8_t kMaskedNumeric = 21;
inline constexpr uint8_t kCreditCard = 24;
}  // namespace zctFieldKind

// Flag bits of a field record.
inline constexpr uint32_t kFieldInTable = 0x40;    // bit 6
inline constexpr uint32_t kFieldPickList = 0x100;  // bit 8

inline constexpr uint32_t kFieldRecordSize = 14;

class zctFieldRecord {
public:
    zctFieldRecord() = default;
    // Reads one stored record (14 bytes); the flag word is little-endian, or swapped.
    void Read(const uint8_t* record, bool swap);

    const zctFormID& GetFieldID() const { return mFieldID; }
    uint8_t GetKind() const { return mKind; }
    uint8_t GetFormat() const { return mFormat; }
    uint32_t GetFlags() const { return mFlags; }
    bool IsInTable() const { return (mFlags & kFieldInTable) != 0; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    const zctFormID& GetFormID() const { return mFormID; }
    void SetOwner(zctFormSet* formSet, const zctFormID& formID)
    {
        mFormSet = formSet;
        mFormID = formID;
    }

    // The mask type of the field under its form set's masking data; empty for none.
    void GetMaskType(zpString& out) const;
    bool HasMask() const;

private:
    zctFormID mFieldID;
    uint8_t mKind = 0;
    uint8_t mFormat = 0;
    uint32_t mFlags = 0;
    zctFormSet* mFormSet = nullptr;
    zctFormID mFormID;
};

// "Line 12a" for L12A; "Box1" for BOX1 (capitals: every character upper-cased).
zpError zctFieldIDToName(const zctFormID& id, zpString& out, bool capitals);
// Whether a date field of kind may use format.
bool zctIsValidFieldFormat(uint8_t kind, uint8_t format);
// Checks an entered text of a date field; isText tells that it was accepted as plain text.
zpError zctValidateFieldText(const char* text, uint8_t kind, uint8_t format, uint16_t& isText);
