// The WI record ("WI", 744 characters): 79 values of the WI-record attribute
// after a header of its own (one entry between the taxpayer fields and the
// common fields), and zefWHRecord, the same layout under its own identity.
#pragma once

#include <array>

#include "Src/High/SS/EFConv/efBnkTP.h"

class zefWIRecord : public zefTaxpayerRecord {
public:
    static constexpr uint16_t kLength = 744;
    static constexpr uint16_t kLastEntry = 79;
    static constexpr uint16_t kPosition744 = 80;  // the slot of the field at 744
    static bool IsDigitsEntry(uint16_t entry) { return entry == 16 || entry == 31 || entry == 54; }

    zefWIRecord(char type = 'W', char subtype = 'I') : zefTaxpayerRecord(type, subtype) { SetDeclaredLength(kLength); }
    ~zefWIRecord() override;
    zefWIRecord(const zefWIRecord&) = default;
    zefWIRecord& operator=(const zefWIRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // Reads nothing.
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;

    // Entries 2 and 6-79, and the slot of position 744; stored unchanged.
    const zpString& GetEntry(uint16_t entry) const { return mFields.at(entry); }
    void SetEntry(uint16_t entry, const zpString& v) { mFields.at(entry) = v; }

private:
    std::array<zpString, kPosition744 + 1> mFields;
};

class zefWHRecord : public zefWIRecord {
public:
    zefWHRecord(char type, char subtype) : zefWIRecord(type, subtype) {}
    ~zefWHRecord() override;
};
