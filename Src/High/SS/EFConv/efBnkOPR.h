// The O record ("O "), 36 values of the O-record attribute and the 6-digit
// value the wrapper manager sets at 335-340; and the PR record ("PR"), one
// two-character field in 512 characters.
#pragma once

#include <array>

#include "Src/High/SS/EFConv/efBnkRec.h"

class zefORecord : public zefBankRecord {
public:
    static constexpr uint16_t kEntries = 36;
    // The entries read with the digits form.
    static bool IsDigitsEntry(uint16_t entry)
    {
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
    const zpString& GetOwnCommonField2() const { return mFields[kEntries]; }

    const zpString& GetEntry(uint16_t entry) const { return mFields.at(entry); }
    void SetEntry(uint16_t entry, const zpString& v) { mFields.at(entry) = v; }

private:
    std::array<zpString, kEntries + 1> mFields;
};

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
    zpString mField;
};
