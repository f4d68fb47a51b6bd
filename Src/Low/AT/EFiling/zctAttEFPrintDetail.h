// zctAttEFPrintDetailList and zefAttMiscForms: the form-set attributes that
// name the paperwork of an electronic filing.
//
// A return filed electronically still prints some forms on paper. Attribute
// 4159 lists them, one fixed record per entry: a form id, optionally a field
// id whose text decides whether a copy qualifies, and how many copies print.
// Attribute 4278 is a plain list of form ids. Both are read in place; only
// what the print layer needs is here.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;

// 18 bytes: form id, field id (all blanks for none), copies (little-endian).
class zctAttEFPrintDetail : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 18; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    const zctFormID& GetFormID() const { return mForm.GetID(); }
    const zctFormID& GetFieldID() const { return mField.GetID(); }
    bool HasField() const { return !mField.GetID().IsBlank(); }
    uint16_t GetCopies() const { return mCopies; }

private:
    zctAttFixFormID mForm;
    zctAttFixFieldID mField;
    uint16_t mCopies = 0;
};

class zctAttEFPrintDetailList : public zctAttFixListBase {
public:
    static constexpr uint16_t kType = 4159;
    explicit zctAttEFPrintDetailList(zctFormSet* formSet) : zctAttFixListBase(formSet, kType, 0, 0) {}
};

// One 8-character form id per record.
class zefAttMiscForms : public zctAttFixListBase {
public:
    static constexpr uint16_t kType = 4278;
    explicit zefAttMiscForms(zctFormSet* formSet) : zctAttFixListBase(formSet, kType, 0, 0) {}

    // The id of record index; out is left alone when rError holds an error on
    // entry or the record cannot be fetched (5 beyond the count, 120 damaged).
    void GetAt(zpError& rError, uint16_t index, zctFormID& out) const;
    // The same, with a failure thrown.
    zctFormID GetFormID(uint16_t index) const;
    using zctAttFixListBase::GetAt;
};
