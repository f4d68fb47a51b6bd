// The R record ("RT", "RC" or "RL"): the taxpayer header and 475 characters
// of fields from the bank transmission attribute, four named values, two
// constants and what the wrapper manager sets. Fields are named by the
// position they start at; positions 244-249 hold the entry-23 field for
// transaction kinds 7, 10, 11 and 12 and the alternative field otherwise.
#pragma once

#include <array>

#include "Src/High/SS/EFConv/efBnkTP.h"

class zefRRecord : public zefTaxpayerRecord {
public:
    // Field slots beside the positions.
    static constexpr uint16_t kAlternative244 = 0;  // the other kinds' field at 244-249
    static constexpr uint16_t kEntry47 = 513;       // set from entry 47, never written
    static constexpr uint16_t kSlots = 514;

    explicit zefRRecord(char subtype);
    ~zefRRecord() override;
    zefRRecord(const zefRRecord&) = default;
    zefRRecord& operator=(const zefRRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // The read layout: 437 characters, not the write layout from 244 on.
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;

    // The field starting at position (or a slot above); the setter converts
    // as the layout says (upper case, digits only, one character, or nothing
    // for the always-blank fields at 399 and 431).
    const zpString& GetFieldAt(uint16_t position) const { return mFields.at(position); }
    void SetFieldAt(uint16_t position, const zpString& value);
    // One-character fields: NUL when empty.
    bool IsNul(uint16_t position) const { return mFields.at(position).IsEmpty(); }
    void SetNul(uint16_t position) { mFields.at(position).Clear(); }

    static bool UsesEntry23(uint32_t kind) { return kind == 7 || kind == 10 || kind == 11 || kind == 12; }

private:
    std::array<zpString, kSlots> mFields;
};
