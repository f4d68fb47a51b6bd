// Field-address attributes: form-set attributes that name a field somewhere in the form set.
//
// An address is 16 bytes: a form id and a field id of 8 blank-padded
// characters each. The elements here read ids and addresses in place (with a
// code or a text after them); the attributes hold one address, a list of
// addresses, or a named list (4195) that is looked up by name.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

// ---------------------------------------------------------------- id elements

// 8 bytes, set through the id's set-text (upper-cased, blank-padded).
class zctAttFixFieldID : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 8; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    void GetFieldID(zctFormID& out) const { out = mID; }
    const zctFormID& GetID() const { return mID; }

protected:
    zctFormID mID;
};

// 8 bytes copied as they are.
class zctAttFixFormID : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 8; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    void GetFormID(zctFormID& out) const { out = mID; }
    const zctFormID& GetID() const { return mID; }

private:
    zctFormID mID;
};

// A length byte (at most 8) and the characters. A longer length is refused:
// the element then reads as unreadable and its list reports 120.
class zctAttVarFieldID : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    void GetFieldID(zctFormID& out) const { out = mID; }
    const zctFormID& GetID() const { return mID; }

protected:
    zctFormID mID;
    uint32_t mStoredSize = 0;  // 0 unbound
};

class zctAttVarFormID : public zctAttVarFieldID {
public:
    void GetFormID(zctFormID& out) const { out = mID; }
};

// ----------------------------------------------------------- address elements

class zctAttFixFieldAddressPart : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 16; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetAddress(zctFormID& form, zctFormID& field) const;

private:
    zctAttFixFormID mForm;
    zctAttFixFieldID mField;
};

// An address and a 32-bit code (little-endian).
class zctAttFieldAddressWithCodePart : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 20; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetAddress(zctFormID& form, zctFormID& field) const { mAddress.GetAddress(form, field); }
    uint32_t GetCode() const { return mCode; }

private:
    zctAttFixFieldAddressPart mAddress;
    uint32_t mCode = 0;
};

// An address and a length-prefixed string.
class zctAttFieldAddressWithTextPart : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetAddress(zctFormID& form, zctFormID& field) const { mAddress.GetAddress(form, field); }
    zpError GetText(zpString& out) const;
    const zctAttString& GetString() const { return mText; }

private:
    zctAttFixFieldAddressPart mAddress;
    zctAttString mText;
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
};

// Two ids, both upper-cased.
class zAttFieldLinkForm : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2100; }
    uint32_t GetSize() const override { return 16; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    const zctFormID& GetFormID() const { return mForm.GetID(); }
    const zctFormID& GetFieldID() const { return mField.GetID(); }

private:
    zctAttFixFieldID mForm;
    zctAttFixFieldID mField;
};

// ----------------------------------------------------------------- attributes

// A block that is exactly one address.
class zctAttGenericFieldAddress : public zctAttBase {
public:
    zctAttGenericFieldAddress(zctFormSet* formSet, uint16_t type) : zctAttBase(formSet, type) {}
    ~zctAttGenericFieldAddress() override;
    // 203 without data; 120 for a block shorter than an address.
    zpError Load() override;
    void GetAddress(zctFormID& form, zctFormID& field) const { mPart.GetAddress(form, field); }

private:
    zctAttFixFieldAddressPart mPart;
};

class zctAttGenericFieldAddressWithText : public zctAttBase {
public:
    zctAttGenericFieldAddressWithText(zctFormSet* formSet, uint16_t type) : zctAttBase(formSet, type) {}
    ~zctAttGenericFieldAddressWithText() override;
    zpError Load() override;
    void GetAddress(zctFormID& form, zctFormID& field) const { mPart.GetAddress(form, field); }
    zpError GetText(zpString& out) const { return mPart.GetText(out); }

private:
    zctAttFieldAddressWithTextPart mPart;
};

template <uint16_t kType>
class zAttFieldAddressT : public zctAttGenericFieldAddress {
public:
    explicit zAttFieldAddressT(zctFormSet* formSet) : zctAttGenericFieldAddress(formSet, kType) {}
};

class zctAttFixFieldAddressList : public zctAttFixListBase {
public:
    zctAttFixFieldAddressList(zctFormSet* formSet, uint16_t type) : zctAttFixListBase(formSet, type, 0, 0) {}
    // Error 5 beyond the count.
    zpError GetAt(uint16_t index, zctFormID& form, zctFormID& field) const;
    using zctAttFixListBase::GetAt;
};

template <uint16_t kType>
class zctAttFixFieldAddressListT : public zctAttFixFieldAddressList {
public:
    explicit zctAttFixFieldAddressListT(zctFormSet* formSet) : zctAttFixFieldAddressList(formSet, kType) {}
};

// Attribute 4195: addresses named by texts "1NAME" (e-file context) or "0NAME" (generic).
class zAttNamedFieldAddressList : public zctAttVarListBase {
public:
    explicit zAttNamedFieldAddressList(zctFormSet* formSet) : zctAttVarListBase(formSet, 4195, 0, 0, 0) {}

    // The entry whose text is the flag digit followed by name in capitals; false when none
    // (also when the form set has no such attribute or its data cannot be read).
    static bool Lookup(zctFormSet* formSet, uint16_t contextFlag, const char* name, zctFieldAddress& result);
    // Context "EF" (any case) looks up with flag 1, "GENERIC" with flag 0; any other gives false.
    static bool LookupByContext(zctFormSet* formSet, const char* context, const char* name,
                                zctFieldAddress& result);
};

// Loads an attribute of a value form set's template (its GetFormSetTemplate)
// for the holder's life; a failed Load is thrown. The value form set lives a
// layer above: any class with that operation serves.
template <class Attribute>
class zctAttAutoLoadHolder {
public:
    template <class ValueFormSet, class... Args>
    explicit zctAttAutoLoadHolder(const ValueFormSet& formSet, Args... args)
        : mAttribute(formSet.GetFormSetTemplate(), args...)
    {
        zpError error = mAttribute.Load();
        if (error.IsError())
            error.Throw();
    }
    ~zctAttAutoLoadHolder() { mAttribute.Unload(); }
    zctAttAutoLoadHolder(const zctAttAutoLoadHolder&) = delete;
    zctAttAutoLoadHolder& operator=(const zctAttAutoLoadHolder&) = delete;

    Attribute& Get() { return mAttribute; }
    Attribute* operator->() { return &mAttribute; }

private:
    Attribute mAttribute;
};
