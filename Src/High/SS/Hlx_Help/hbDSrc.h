// hbDSrc: a help unit that tells how a field's value came about: typed in,
// imported or transferred, from the value's state flags.
#pragma once

#include "Src/High/SS/Hlx_Help/hbContnt.h"

class zhhAttDataSourceRef;

class zhbDataSourceRef : public zhbAddressContent {
public:
    zhbDataSourceRef() = default;
    // From a stored unit: its address and external address id.
    zhbDataSourceRef(zpError& rError, const zhhAttDataSourceRef& element);
    zhbDataSourceRef(const zhbDataSourceRef& other);

    uint16_t GetClassID() const override { return khbDataSourceRefID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    void Evaluate(zpError& rError, zccFormSet* formSet);

    const zpString& GetSourceText() const noexcept { return mSourceText; }
    void SetText(zpError& rError, zpString text);
    // "imported", "imported from Tarnholm", "transferred" or "user entered".
    void SetSourceFromFlags(zpError& rError, uint16_t stateFlags);
    uint16_t GetExternalAddressId() const noexcept { return mExternalAddressId; }
    void SetExternalAddressId(uint16_t id) noexcept { mExternalAddressId = id; }

    static const char* SourceTextOf(uint16_t stateFlags) noexcept;

private:
    uint16_t mExternalAddressId = 0;
    zpString mSourceText;
};
