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
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zpList;

// One record of attribute 4159 in memory.
class zAttEFPrint : public zpBase {
public:
    zAttEFPrint() = default;
    zAttEFPrint(const zctFormID& form, const zctFormID& field, uint16_t copies)
        : formID(form), fieldID(field), copies(copies)
    {
    }
    ~zAttEFPrint() override;

    zctFormID formID{"        "};
    zctFormID fieldID{"        "};
    uint16_t copies = 0;
};

// 18 bytes: form id, field id (all blanks for none), copies (little-endian).
class zctAttEFPrintDetail : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 18; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    const zctFormID& GetFormID() const { return mForm.GetID(); }
    const zctFormID& GetFieldID() const { return mField.GetID(); }
    bool HasField() const { return !mField.GetID().IsBlank(); }
    uint16_t GetCopies() const { return mCopies; }
    void GetFormID(zctFormID& out) const { out = mForm.GetID(); }
    void GetFieldID(zctFormID& out) const { out = mField.GetID(); }
    void GetCopies(uint16_t& out) const { out = mCopies; }

private:
    zctAttFixFormID mForm;
    zctAttFixFieldID mField;
    uint16_t mCopies = 0;
};

class zctAttEFPrintDetailList : public zctAttFixListBase {
public:
    static constexpr uint16_t kType = 4159;
    explicit zctAttEFPrintDetailList(zctFormSet* formSet) : zctAttFixListBase(formSet, kType, 0, 0) {}

    // The next record's parts; 0 at the end, the outputs then left alone.
    uint16_t GetNext(zctFormID& form, zctFormID& field, uint16_t& copies);
    uint16_t GetNextForm(zctFormID& form, uint16_t& copies);
    using zctAttFixListBase::GetNext;
    using zctAttFixListBase::Rewind;
    // Loads the attribute and appends a zAttEFPrint per record to list (which
    // then owns them), in order; a load error ends it before anything is read.
    void ReadAll(zpError& rError, zpList& list);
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
