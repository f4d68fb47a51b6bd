// The O record ("O "), 36 values of the O-record attribute and the 6-digit
// value the wrapper manager sets at 335-340; and the PR record ("PR"), one
// two-character field in 512 characters.
#pragma once

#include <array>

#include "Src/High/SS/EFConv/efBnkRec.h"

// Holds the values of the O and PR bank records as text until they are written. The O record keeps
// 37 strings in one array: the fill step sets 0 to 35 by number, and SetCommonField2 sets the
// last. The accessors named by entry are built on GetEntry and SetEntry, so they share that array.
// The PR record has a single string. Values must be set before Write, which takes them as they are
// at that moment.
class zefORecord : public zefBankRecord {
public:
    // Also the index of the own copy of common field 2, one past the last entry.
    static constexpr uint16_t kEntries = 36;
    // The entries read with the digits form.
    static bool IsDigitsEntry(uint16_t entry)
    {
        // In the layout, 4, 8 and 12 are 9 wide and 18, 20 and 22 are 8 wide. The fill step passes
        // the answer on as its digits argument, so this list must stay in step with the entry
        // numbers. Any other number gives false, entry 0 included.
        return entry == 4 || entry == 8 || entry == 12 || entry == 18 || entry == 20 || entry == 22;
    }

    zefORecord(char type = 'O', char subtype = ' ') : zefBankRecord(type, subtype) {}
    ~zefORecord() override;
    zefORecord(const zefORecord&) = default;
    zefORecord& operator=(const zefORecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // Reads nothing.
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;
    // Into the O record's own copy, written at 335-340; GetCommonField2 stays the base's.
    void SetCommonField2(const zpString& v) override { mFields[kEntries] = v; }

    // The index is checked: 0 to 35 are the entries, 36 reaches the own copy, and 37 or more
    // throws std::out_of_range.
    const zpString& GetEntry(uint16_t entry) const { return mFields.at(entry); }
    void SetEntry(uint16_t entry, const zpString& v) { mFields.at(entry) = v; }

    // Each entry by name: 0-22, 24-35, then 23; the own copy's getter is last.
    ZEF_FIELD_PAIR(Entry0, GetEntry, SetEntry, 0)
    ZEF_FIELD_PAIR(Entry1, GetEntry, SetEntry, 1)
    ZEF_FIELD_PAIR(Entry2, GetEntry, SetEntry, 2)
    ZEF_FIELD_PAIR(Entry3, GetEntry, SetEntry, 3)
    ZEF_FIELD_PAIR(Entry4, GetEntry, SetEntry, 4)
    ZEF_FIELD_PAIR(Entry5, GetEntry, SetEntry, 5)
    ZEF_FIELD_PAIR(Entry6, GetEntry, SetEntry, 6)
    ZEF_FIELD_PAIR(Entry7, GetEntry, SetEntry, 7)
    ZEF_FIELD_PAIR(Entry8, GetEntry, SetEntry, 8)
    ZEF_FIELD_PAIR(Entry9, GetEntry, SetEntry, 9)
    ZEF_FIELD_PAIR(Entry10, GetEntry, SetEntry, 10)
    ZEF_FIELD_PAIR(Entry11, GetEntry, SetEntry, 11)
    ZEF_FIELD_PAIR(Entry12, GetEntry, SetEntry, 12)
    ZEF_FIELD_PAIR(Entry13, GetEntry, SetEntry, 13)
    ZEF_FIELD_PAIR(Entry14, GetEntry, SetEntry, 14)
    ZEF_FIELD_PAIR(Entry15, GetEntry, SetEntry, 15)
    ZEF_FIELD_PAIR(Entry16, GetEntry, SetEntry, 16)
    ZEF_FIELD_PAIR(Entry17, GetEntry, SetEntry, 17)
    ZEF_FIELD_PAIR(Entry18, GetEntry, SetEntry, 18)
    ZEF_FIELD_PAIR(Entry19, GetEntry, SetEntry, 19)
    ZEF_FIELD_PAIR(Entry20, GetEntry, SetEntry, 20)
    ZEF_FIELD_PAIR(Entry21, GetEntry, SetEntry, 21)
    ZEF_FIELD_PAIR(Entry22, GetEntry, SetEntry, 22)
    ZEF_FIELD_PAIR(Entry24, GetEntry, SetEntry, 24)
    ZEF_FIELD_PAIR(Entry25, GetEntry, SetEntry, 25)
    ZEF_FIELD_PAIR(Entry26, GetEntry, SetEntry, 26)
    ZEF_FIELD_PAIR(Entry27, GetEntry, SetEntry, 27)
    ZEF_FIELD_PAIR(Entry28, GetEntry, SetEntry, 28)
    ZEF_FIELD_PAIR(Entry29, GetEntry, SetEntry, 29)
    ZEF_FIELD_PAIR(Entry30, GetEntry, SetEntry, 30)
    ZEF_FIELD_PAIR(Entry31, GetEntry, SetEntry, 31)
    ZEF_FIELD_PAIR(Entry32, GetEntry, SetEntry, 32)
    ZEF_FIELD_PAIR(Entry33, GetEntry, SetEntry, 33)
    ZEF_FIELD_PAIR(Entry34, GetEntry, SetEntry, 34)
    ZEF_FIELD_PAIR(Entry35, GetEntry, SetEntry, 35)
    ZEF_FIELD_PAIR(Entry23, GetEntry, SetEntry, 23)
    virtual const zpString& GetOwnCommonField2() const { return mFields[kEntries]; }

private:
    // The O layout indexes this array directly, so reordering the slots would move values to other
    // positions of the written record.
    std::array<zpString, kEntries + 1> mFields;
};

// Carries one value, written in two characters right after the type and subtype; the other 508
// positions take no value.
class zefPRRecord : public zefBankRecord {
public:
    zefPRRecord(char type = 'P', char subtype = 'R') : zefBankRecord(type, subtype) {}
    ~zefPRRecord() override;
    zefPRRecord(const zefPRRecord&) = default;
    zefPRRecord& operator=(const zefPRRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;
    const zpString& GetField() const { return mField; }
    void SetField(const zpString& v) { mField = v; }

private:
    // Kept as given; the width of 2 comes in only with the layout that Write hands on.
    zpString mField;
};
