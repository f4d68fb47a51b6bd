// The e-file attributes of a form-set template that are field addresses,
// address lists, string lists and state picks, and the records built from them.
//
// Each class fixes its attribute id on the plain framework bases, which read
// the block in place and check every element against the block's size.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;

// ------------------------------------------------------ single field addresses

template <uint16_t kId>
class zefAttFieldAddressT : public zctAttGenericFieldAddress {
public:
    static constexpr uint16_t kType = kId;
    explicit zefAttFieldAddressT(zctFormSet* formSet) : zctAttGenericFieldAddress(formSet, kId) {}
};

using zefAttDateRecFieldAddress = zefAttFieldAddressT<4177>;
using zefAttPinFlagFieldAddress = zefAttFieldAddressT<4178>;
using zefAttProCustNoFieldAddress = zefAttFieldAddressT<4179>;
using zefAttDCNField = zefAttFieldAddressT<4181>;
using zefAttDateAcceptedField = zefAttFieldAddressT<4183>;
using zefAttEFIneligibilityFieldAddress = zefAttFieldAddressT<4184>;
using zefAttDebitFlagFieldAddress = zefAttFieldAddressT<4186>;
using zefAttDebitDateFieldAddress = zefAttFieldAddressT<4187>;
using zefAttHostFieldAddress = zefAttFieldAddressT<4188>;
using zefAttFiledStateFieldAddress = zefAttFieldAddressT<4189>;
using zefAttStatusFieldAddr = zefAttFieldAddressT<2194>;
using zefAttFedEFTransmitDate = zefAttFieldAddressT<2210>;
// 2199, the e-file check box, is the framework's zAttFieldAddressT<2199>;
// 4182, the state e-file status, is zctAttStateEFStatus.

// Attribute 4180: the form and field that identify the form set for e-filing.
class zattElfIDs : public zctAttBase {
public:
    static constexpr uint16_t kType = 4180;
    explicit zattElfIDs(zctFormSet* formSet) : zctAttBase(formSet, kType) {}
    ~zattElfIDs() override;
    // 203 without data; 120 for a block shorter than the two ids.
    zpError Load() override;
    void GetIDs(zctFormID& form, zctFormID& field) const { mPart.GetAddress(form, field); }

private:
    zctAttFixFieldAddressPart mPart;
};

// ------------------------------------------------------------- address lists

class zefAttMiscFieldAddressList : public zctAttFixFieldAddressListT<4254> {
public:
    explicit zefAttMiscFieldAddressList(zctFormSet* formSet) : zctAttFixFieldAddressListT<4254>(formSet) {}
    // Over the template of a form-set instance, loaded at once; the load error is thrown.
    explicit zefAttMiscFieldAddressList(zccFormSet* formSet);
    ~zefAttMiscFieldAddressList() override;
    zefAttMiscFieldAddressList(const zefAttMiscFieldAddressList&) = delete;
    zefAttMiscFieldAddressList& operator=(const zefAttMiscFieldAddressList&) = delete;

    zccFormSet* GetBoundFormSet() const { return mBound; }

private:
    zccFormSet* mBound = nullptr;
};

class zefAttExtensionInfo : public zctAttFixFieldAddressList {
public:
    static constexpr uint16_t kType = 4258;
    explicit zefAttExtensionInfo(zctFormSet* formSet) : zctAttFixFieldAddressList(formSet, kType) {}
};

class zefAttAmendedReturnInfo : public zctAttFixFieldAddressList {
public:
    static constexpr uint16_t kType = 2221;
    explicit zefAttAmendedReturnInfo(zctFormSet* formSet) : zctAttFixFieldAddressList(formSet, kType) {}
};

using zefAttAttachmentDescriptions = zctAttFixFieldAddressListT<4269>;

// -------------------------------------------------------- string and element lists

class zctAttFSMiscEFStrings : public zctAttStringList {
public:
    static constexpr uint16_t kType = 4155;
    explicit zctAttFSMiscEFStrings(zctFormSet* formSet) : zctAttStringList(formSet, kType) {}
};

// A variable list of field addresses with a text.
class zctAttEFAttachmentsList : public zctAttVarListBase {
public:
    zctAttEFAttachmentsList(zctFormSet* formSet, uint16_t type) : zctAttVarListBase(formSet, type, 0, 0, 0) {}
};

class zctAttEFBackAttachmentsList : public zctAttEFAttachmentsList {
public:
    static constexpr uint16_t kType = 4156;
    explicit zctAttEFBackAttachmentsList(zctFormSet* formSet) : zctAttEFAttachmentsList(formSet, kType) {}
};

class zctAttEFFrontAttachmentsList : public zctAttEFAttachmentsList {
public:
    static constexpr uint16_t kType = 4157;
    explicit zctAttEFFrontAttachmentsList(zctFormSet* formSet) : zctAttEFAttachmentsList(formSet, kType) {}
};

// Three length-prefixed texts and a 16-bit value in the machine's byte order
// (never swapped with its list).
class zctAttEFStatePicks : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    // 120 when the element is not whole.
    zpError GetValues(zpString& s1, zpString& s2, zpString& s3, uint16_t& value) const;

private:
    zctAttString mText[3];
    uint16_t mValue = 0;
    uint32_t mSize = 0;  // 0 unbound
};

class zctAttEFStatePickList : public zctAttVarListBase {
public:
    static constexpr uint16_t kType = 4252;
    explicit zctAttEFStatePickList(zctFormSet* formSet) : zctAttVarListBase(formSet, kType, 0, 0, 0) {}
};

// zctVarFieldIndex, the index-wrapped element, is the template layer's (ctFldDat.h).

// ----------------------------------------------------------- records

class zefAttachmentData : public zpBase {
public:
    zefAttachmentData();
    zpError Set(const zctFormID& formId, const zctFormID& fieldId, const zpString& text);
    zpError Get(zctFormID& formId, zctFormID& fieldId, zpString& text) const;

private:
    zctFormID mForm;
    zctFormID mField;
    zpString mText;
};

class zEFStatePicks : public zpBase {
public:
    zpError Set(const zpString& s1, const zpString& s2, const zpString& s3, uint16_t value);
    zpError Get(zpString& s1, zpString& s2, zpString& s3, uint16_t& value) const;

private:
    zpString mText[3];
    uint16_t mValue = 0;
};
