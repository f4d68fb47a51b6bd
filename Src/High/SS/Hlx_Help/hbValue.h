// hbValue: a help unit that quotes the current value of a field.
//
// Evaluated against the form set the help is shown in, it keeps the value's
// text (amount-formatted by its format code) for layout, printing and plain
// text. A reference whose address a pseudo-calc routine worked out (a
// non-zero external address id) gets its text from the text block instead.
#pragma once

#include "Src/High/SS/Hlx_Help/hbContnt.h"

class zhhAttValueReference;

class zhbValueReference : public zhbAddressContent {
public:
    zhbValueReference() = default;
    // From a stored unit: its address, external address id and format code.
    zhbValueReference(zpError& rError, const zhhAttValueReference& element);
    zhbValueReference(const zhbValueReference& other);

    uint16_t GetClassID() const override { return khbValueReferenceID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    void Evaluate(zpError& rError, zccFormSet* formSet);

    const zpString& GetValueText() const noexcept { return mValueText; }
    // Takes the text, then applies the format code.
    void SetValueText(zpError& rError, zpString text);
    void SetFormat(zpError& rError, uint32_t format);
    uint32_t GetFormat() const noexcept { return mFormat; }
    uint16_t GetExternalAddressId() const noexcept { return mExternalAddressId; }
    void SetExternalAddressId(uint16_t id) noexcept { mExternalAddressId = id; }

private:
    uint16_t mExternalAddressId = 0;
    uint32_t mFormat = 0;
    zpString mValueText;
};
