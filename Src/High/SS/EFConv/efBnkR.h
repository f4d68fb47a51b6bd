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

    // Each field by name, in the record's order of operations: FieldNN starts
    // at position NN (Field244 is the entry-23 field), through the converting
    // setter; the two always-blank fields' getters return the stored text.
    ZEF_FIELD_PAIR(Field38, GetFieldAt, SetFieldAt, 38)
    ZEF_FIELD_PAIR(Field39, GetFieldAt, SetFieldAt, 39)
    ZEF_FIELD_PAIR(Field55, GetFieldAt, SetFieldAt, 55)
    ZEF_FIELD_PAIR(Field56, GetFieldAt, SetFieldAt, 56)
    ZEF_FIELD_PAIR(Field72, GetFieldAt, SetFieldAt, 72)
    ZEF_FIELD_PAIR(Field88, GetFieldAt, SetFieldAt, 88)
    ZEF_FIELD_PAIR(Field89, GetFieldAt, SetFieldAt, 89)
    ZEF_FIELD_PAIR(Field105, GetFieldAt, SetFieldAt, 105)
    ZEF_FIELD_PAIR(Field140, GetFieldAt, SetFieldAt, 140)
    ZEF_FIELD_PAIR(Field162, GetFieldAt, SetFieldAt, 162)
    ZEF_FIELD_PAIR(Field164, GetFieldAt, SetFieldAt, 164)
    ZEF_FIELD_PAIR(Field173, GetFieldAt, SetFieldAt, 173)
    ZEF_FIELD_PAIR(Field183, GetFieldAt, SetFieldAt, 183)
    ZEF_FIELD_PAIR(Field193, GetFieldAt, SetFieldAt, 193)
    ZEF_FIELD_PAIR(Field201, GetFieldAt, SetFieldAt, 201)
    ZEF_FIELD_PAIR(Field203, GetFieldAt, SetFieldAt, 203)
    ZEF_FIELD_PAIR(Field211, GetFieldAt, SetFieldAt, 211)
    ZEF_FIELD_PAIR(Field212, GetFieldAt, SetFieldAt, 212)
    ZEF_FIELD_PAIR(Field220, GetFieldAt, SetFieldAt, 220)
    ZEF_FIELD_PAIR(Field226, GetFieldAt, SetFieldAt, 226)
    ZEF_FIELD_PAIR(Field232, GetFieldAt, SetFieldAt, 232)
    ZEF_FIELD_PAIR(Field238, GetFieldAt, SetFieldAt, 238)
    ZEF_FIELD_PAIR(Field244, GetFieldAt, SetFieldAt, 244)
    ZEF_FIELD_PAIR(Field281, GetFieldAt, SetFieldAt, 281)
    ZEF_FIELD_PAIR(Field290, GetFieldAt, SetFieldAt, 290)
    ZEF_FIELD_PAIR(Field307, GetFieldAt, SetFieldAt, 307)
    ZEF_FIELD_PAIR(Field324, GetFieldAt, SetFieldAt, 324)
    ZEF_FIELD_PAIR(Field330, GetFieldAt, SetFieldAt, 330)
    ZEF_FIELD_PAIR(Field382, GetFieldAt, SetFieldAt, 382)
    ZEF_FIELD_PAIR(Field280, GetFieldAt, SetFieldAt, 280)
    ZEF_FIELD_PAIR(Field250, GetFieldAt, SetFieldAt, 250)
    ZEF_FIELD_PAIR(Field256, GetFieldAt, SetFieldAt, 256)
    ZEF_FIELD_PAIR(Field262, GetFieldAt, SetFieldAt, 262)
    ZEF_FIELD_PAIR(Field399, GetFieldAt, SetFieldAt, 399)
    ZEF_FIELD_PAIR(Field415, GetFieldAt, SetFieldAt, 415)
    ZEF_FIELD_PAIR(Field431, GetFieldAt, SetFieldAt, 431)
    ZEF_FIELD_PAIR(Field268, GetFieldAt, SetFieldAt, 268)
    ZEF_FIELD_PAIR(Field447, GetFieldAt, SetFieldAt, 447)
    ZEF_FIELD_PAIR(Field479, GetFieldAt, SetFieldAt, 479)
    ZEF_FIELD_PAIR(Field491, GetFieldAt, SetFieldAt, 491)
    ZEF_FIELD_PAIR(Field492, GetFieldAt, SetFieldAt, 492)
    ZEF_FIELD_PAIR(Field498, GetFieldAt, SetFieldAt, 498)
    ZEF_FIELD_PAIR(Field504, GetFieldAt, SetFieldAt, 504)
    ZEF_FIELD_PAIR(Field505, GetFieldAt, SetFieldAt, 505)
    ZEF_FIELD_PAIR(Field506, GetFieldAt, SetFieldAt, 506)
    ZEF_FIELD_PAIR(Entry47Field, GetFieldAt, SetFieldAt, kEntry47)
    ZEF_FIELD_PAIR(Field508, GetFieldAt, SetFieldAt, 508)
    ZEF_FIELD_PAIR(Field308, GetFieldAt, SetFieldAt, 308)
    ZEF_FIELD_PAIR(Field511, GetFieldAt, SetFieldAt, 511)
    ZEF_FIELD_PAIR(AlternativeField244, GetFieldAt, SetFieldAt, kAlternative244)
    ZEF_FIELD_PAIR(Field278, GetFieldAt, SetFieldAt, 278)
    ZEF_FIELD_PAIR(Field512, GetFieldAt, SetFieldAt, 512)
    ZEF_FIELD_PAIR(Field322, GetFieldAt, SetFieldAt, 322)
    ZEF_FIELD_PAIR(Field323, GetFieldAt, SetFieldAt, 323)

private:
    std::array<zpString, kSlots> mFields;
};
