// The e-file field-address attributes of a federal form set: the e-file
// selection mark (2200), the preparation fee (4230), the OVT class id (2192)
// and the field lists of the wrapper header (4161) and tax-return record (4162).
//
// The selection mark and the fee also come bound to a form-set instance: the
// bound object is loaded at once and reads and writes its field directly.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;

// A single address loaded over an instance's template; every failure is thrown.
class zefBoundFieldAddress : public zctAttGenericFieldAddress {
public:
    zefBoundFieldAddress(zctFormSet* formSet, uint16_t type) : zctAttGenericFieldAddress(formSet, type) {}
    zefBoundFieldAddress(zccFormSet* formSet, uint16_t type);
    ~zefBoundFieldAddress() override;
    zefBoundFieldAddress(const zefBoundFieldAddress&) = delete;
    zefBoundFieldAddress& operator=(const zefBoundFieldAddress&) = delete;

    zccFormSet* GetBoundFormSet() const { return mBound; }
    // Empties out, then reads the field as text.
    void ReadFieldText(zpError& rError, const zctFormID& form, const zctFormID& field, uint16_t copy,
                       zpString& out) const;
    void WriteFieldText(zpError& rError, const zctFormID& form, const zctFormID& field, uint16_t copy,
                        const zpString& text) const;
    void GetText(zpString& out, uint16_t copy) const;
    void SetText(const zpString& text, uint16_t copy) const;

private:
    zccFormSet* mBound = nullptr;
};

class zefAttEFFedSelected : public zefBoundFieldAddress {
public:
    static constexpr uint16_t kType = 2200;
    explicit zefAttEFFedSelected(zctFormSet* formSet) : zefBoundFieldAddress(formSet, kType) {}
    explicit zefAttEFFedSelected(zccFormSet* formSet) : zefBoundFieldAddress(formSet, kType) {}
};

class zAttPrepFeeFieldAddr : public zefBoundFieldAddress {
public:
    static constexpr uint16_t kType = 4230;
    explicit zAttPrepFeeFieldAddr(zctFormSet* formSet) : zefBoundFieldAddress(formSet, kType) {}
    explicit zAttPrepFeeFieldAddr(zccFormSet* formSet) : zefBoundFieldAddress(formSet, kType) {}
};

class zefAttOVTClassIDFieldAddr : public zctAttGenericFieldAddress {
public:
    static constexpr uint16_t kType = 2192;
    explicit zefAttOVTClassIDFieldAddr(zctFormSet* formSet) : zctAttGenericFieldAddress(formSet, kType) {}
};

using zefAttWrapperHeaderFields = zctAttFixFieldAddressListT<4161>;
using zefAttTaxReturnRecordFields = zctAttFixFieldAddressListT<4162>;
