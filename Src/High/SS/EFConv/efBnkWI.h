// The WI record ("WI", 744 characters): 79 values of the WI-record attribute
// after a header of its own (one entry between the taxpayer fields and the
// common fields), and zefWHRecord, the same layout under its own identity.
#pragma once

#include <array>

#include "Src/High/SS/EFConv/efBnkTP.h"

// A value is stored under its entry number, while the Field accessors are named after the
// character position. Entry 6 is one character at 44, entry 7 takes 45-60, so entry 8 is Field61.
// When a width in the layout table changes, the later accessor names and kLength have to follow.
class zefWIRecord : public zefTaxpayerRecord {
public:
    // Twenty characters of header plus the 724 the layout table describes, from position 21 up to
    // the single character at 744.
    static constexpr uint16_t kLength = 744;
    // The highest entry number; entry 79 is 32 characters wide and fills positions 712-743.
    static constexpr uint16_t kLastEntry = 79;
    // The field at 744 has no entry number, so it takes the first array index after kLastEntry.
    // The array size is derived from this constant.
    static constexpr uint16_t kPosition744 = 80;  // the slot of the field at 744
    // Tells which entries hold digits: 16 at position 170, 31 at 285 and 54 at 513. SetEntry does
    // not consult it and stores these three as given, so a caller that wants the conversion
    // applies it before storing.
    static bool IsDigitsEntry(uint16_t entry) { return entry == 16 || entry == 31 || entry == 54; }

    // The declared length is set here rather than by the derived class, so zefWHRecord gets 744 as
    // well.
    zefWIRecord(char type = 'W', char subtype = 'I') : zefTaxpayerRecord(type, subtype) { SetDeclaredLength(kLength); }
    ~zefWIRecord() override;
    zefWIRecord(const zefWIRecord&) = default;
    zefWIRecord& operator=(const zefWIRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // Reads nothing.
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;

    // Entries 2 and 6-79, and the slot of position 744; stored unchanged.
    const zpString& GetEntry(uint16_t entry) const { return mFields.at(entry); }
    // An entry above 80 makes at() throw std::out_of_range. Slots 0, 1, 3, 4 and 5 are accepted,
    // but the layout table has no row with those numbers; it takes the common fields through the
    // kCommon codes instead.
    void SetEntry(uint16_t entry, const zpString& v) { mFields.at(entry) = v; }

    // Each field by the position it starts at, in position order.
    ZEF_FIELD_PAIR(Field21, GetEntry, SetEntry, 2)
    ZEF_FIELD_PAIR(Field44, GetEntry, SetEntry, 6)
    ZEF_FIELD_PAIR(Field45, GetEntry, SetEntry, 7)
    ZEF_FIELD_PAIR(Field61, GetEntry, SetEntry, 8)
    ZEF_FIELD_PAIR(Field62, GetEntry, SetEntry, 9)
    ZEF_FIELD_PAIR(Field78, GetEntry, SetEntry, 10)
    ZEF_FIELD_PAIR(Field94, GetEntry, SetEntry, 11)
    ZEF_FIELD_PAIR(Field95, GetEntry, SetEntry, 12)
    ZEF_FIELD_PAIR(Field111, GetEntry, SetEntry, 13)
    ZEF_FIELD_PAIR(Field146, GetEntry, SetEntry, 14)
    ZEF_FIELD_PAIR(Field168, GetEntry, SetEntry, 15)
    ZEF_FIELD_PAIR(Field170, GetEntry, SetEntry, 16)
    ZEF_FIELD_PAIR(Field179, GetEntry, SetEntry, 17)
    ZEF_FIELD_PAIR(Field189, GetEntry, SetEntry, 18)
    ZEF_FIELD_PAIR(Field199, GetEntry, SetEntry, 19)
    ZEF_FIELD_PAIR(Field207, GetEntry, SetEntry, 20)
    ZEF_FIELD_PAIR(Field213, GetEntry, SetEntry, 21)
    ZEF_FIELD_PAIR(Field219, GetEntry, SetEntry, 22)
    ZEF_FIELD_PAIR(Field225, GetEntry, SetEntry, 23)
    ZEF_FIELD_PAIR(Field231, GetEntry, SetEntry, 24)
    ZEF_FIELD_PAIR(Field237, GetEntry, SetEntry, 25)
    ZEF_FIELD_PAIR(Field238, GetEntry, SetEntry, 26)
    ZEF_FIELD_PAIR(Field247, GetEntry, SetEntry, 27)
    ZEF_FIELD_PAIR(Field264, GetEntry, SetEntry, 28)
    ZEF_FIELD_PAIR(Field265, GetEntry, SetEntry, 29)
    ZEF_FIELD_PAIR(Field281, GetEntry, SetEntry, 30)
    ZEF_FIELD_PAIR(Field285, GetEntry, SetEntry, 31)
    ZEF_FIELD_PAIR(Field293, GetEntry, SetEntry, 32)
    ZEF_FIELD_PAIR(Field301, GetEntry, SetEntry, 33)
    ZEF_FIELD_PAIR(Field309, GetEntry, SetEntry, 34)
    ZEF_FIELD_PAIR(Field317, GetEntry, SetEntry, 35)
    ZEF_FIELD_PAIR(Field325, GetEntry, SetEntry, 36)
    ZEF_FIELD_PAIR(Field326, GetEntry, SetEntry, 37)
    ZEF_FIELD_PAIR(Field334, GetEntry, SetEntry, 38)
    ZEF_FIELD_PAIR(Field335, GetEntry, SetEntry, 39)
    ZEF_FIELD_PAIR(Field337, GetEntry, SetEntry, 40)
    ZEF_FIELD_PAIR(Field343, GetEntry, SetEntry, 41)
    ZEF_FIELD_PAIR(Field349, GetEntry, SetEntry, 42)
    ZEF_FIELD_PAIR(Field357, GetEntry, SetEntry, 43)
    ZEF_FIELD_PAIR(Field365, GetEntry, SetEntry, 44)
    ZEF_FIELD_PAIR(Field373, GetEntry, SetEntry, 45)
    ZEF_FIELD_PAIR(Field381, GetEntry, SetEntry, 46)
    ZEF_FIELD_PAIR(Field389, GetEntry, SetEntry, 47)
    ZEF_FIELD_PAIR(Field397, GetEntry, SetEntry, 48)
    ZEF_FIELD_PAIR(Field405, GetEntry, SetEntry, 49)
    ZEF_FIELD_PAIR(Field414, GetEntry, SetEntry, 50)
    ZEF_FIELD_PAIR(Field449, GetEntry, SetEntry, 51)
    ZEF_FIELD_PAIR(Field489, GetEntry, SetEntry, 52)
    ZEF_FIELD_PAIR(Field511, GetEntry, SetEntry, 53)
    ZEF_FIELD_PAIR(Field513, GetEntry, SetEntry, 54)
    ZEF_FIELD_PAIR(Field522, GetEntry, SetEntry, 55)
    ZEF_FIELD_PAIR(Field526, GetEntry, SetEntry, 56)
    ZEF_FIELD_PAIR(Field537, GetEntry, SetEntry, 57)
    ZEF_FIELD_PAIR(Field541, GetEntry, SetEntry, 58)
    ZEF_FIELD_PAIR(Field552, GetEntry, SetEntry, 59)
    ZEF_FIELD_PAIR(Field558, GetEntry, SetEntry, 60)
    ZEF_FIELD_PAIR(Field564, GetEntry, SetEntry, 61)
    ZEF_FIELD_PAIR(Field570, GetEntry, SetEntry, 62)
    ZEF_FIELD_PAIR(Field576, GetEntry, SetEntry, 63)
    ZEF_FIELD_PAIR(Field582, GetEntry, SetEntry, 64)
    ZEF_FIELD_PAIR(Field588, GetEntry, SetEntry, 65)
    ZEF_FIELD_PAIR(Field604, GetEntry, SetEntry, 66)
    ZEF_FIELD_PAIR(Field620, GetEntry, SetEntry, 67)
    ZEF_FIELD_PAIR(Field636, GetEntry, SetEntry, 68)
    ZEF_FIELD_PAIR(Field652, GetEntry, SetEntry, 69)
    ZEF_FIELD_PAIR(Field668, GetEntry, SetEntry, 70)
    ZEF_FIELD_PAIR(Field680, GetEntry, SetEntry, 71)
    ZEF_FIELD_PAIR(Field681, GetEntry, SetEntry, 72)
    ZEF_FIELD_PAIR(Field687, GetEntry, SetEntry, 73)
    ZEF_FIELD_PAIR(Field693, GetEntry, SetEntry, 74)
    ZEF_FIELD_PAIR(Field694, GetEntry, SetEntry, 75)
    ZEF_FIELD_PAIR(Field702, GetEntry, SetEntry, 76)
    ZEF_FIELD_PAIR(Field703, GetEntry, SetEntry, 77)
    ZEF_FIELD_PAIR(Field711, GetEntry, SetEntry, 78)
    ZEF_FIELD_PAIR(Field712, GetEntry, SetEntry, 79)
    ZEF_FIELD_PAIR(Field744, GetEntry, SetEntry, kPosition744)

private:
    // Indexed by entry number without subtracting one, hence 81 elements for indices 0 to 80.
    // Write passes the bare data pointer to WriteLayout, so the indices in the layout table have
    // to stay within that range.
    std::array<zpString, kPosition744 + 1> mFields;
};

// Adds no state and overrides no writing: the inherited Write asks for the record type and subtype
// at run time, which is how the same layout goes out under another identifier.
class zefWHRecord : public zefWIRecord {
public:
    // Has no default identity, unlike its base, so the creator has to name both characters.
    zefWHRecord(char type, char subtype) : zefWIRecord(type, subtype) {}
    ~zefWHRecord() override;
};
