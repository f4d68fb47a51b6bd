// zefMiscFieldValues: the values, not just the addresses, of a form set's
// e-file facts, read and written by numbered kinds.
//
// Flag kinds 0-9 read whether a field holds a value; text kinds 0-31 read a
// field's text (kinds 7 and 8 fall back to a misc e-file string); kinds 26,
// 31 and 32 can be written. An absent address attribute reads as 0 for flags.
#pragma once

#include <cstdint>

#include "Src/High/SS/EFConv/efFSInfo.h"

class zccFormSet;

class zefMiscFieldValues : public zefFormSetInfo {
public:
    static constexpr uint32_t kLastFlagKind = 9;
    static constexpr uint32_t kLastTextKind = 31;

    explicit zefMiscFieldValues(zccFormSet* formSet);

    // 6 above kind 9; 202 reads as 0 with no error.
    void GetMiscFieldFlag(zpError& rError, uint32_t kind, uint16_t& value);
    // 4 above kind 31; 503 when the field has no value.
    void GetMiscFieldText(zpError& rError, uint32_t kind, zpString& text);
    // Kinds 26, 31 and 32 only (else 4); the form is created when missing.
    void SetMiscFieldText(zpError& rError, uint32_t kind, const zpString& text);

    // Group readers, stopping at the first error.
    void GetTextKinds10To18(zpError& rError, zpString (&texts)[9]);
    void GetTextKinds2To6(zpError& rError, zpString (&texts)[5]);
    void GetExtensionValues(zpError& rError, uint16_t& flag6, uint16_t& flag7, zpString& text25);

    // 501 when the form is not in the form set.
    void ReadFieldFlag(zpError& rError, const zctFormID& formId, const zctFormID& fieldId, uint16_t& value);
    void ReadFieldText(zpError& rError, const zctFormID& formId, const zctFormID& fieldId, zpString& text);

    zccFormSet* GetFormSet() const { return mInstance; }

private:
    zpError FlagAddress(uint32_t kind, zctFormID& form, zctFormID& field);
    zpError TextAddress(uint32_t kind, zctFormID& form, zctFormID& field);

    zccFormSet* mInstance;
};
