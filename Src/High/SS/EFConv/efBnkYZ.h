// The Y record ("Y ", Y1-Y46 in 1024 characters, with its own copies of the
// common fields) and the Z record ("ZS", Z1-Z16 in 512 characters, with a
// read layout). A caller fills them through their setters.
#pragma once

#include <array>

#include "Src/High/SS/EFConv/efBnkRec.h"

class zefYRecord : public zefBankRecord {
public:
    static constexpr uint16_t kFields = 46;
    static constexpr uint16_t kLength = 1024;

    explicit zefYRecord(char subtype = ' ') : zefBankRecord('Y', subtype, kLength) {}
    ~zefYRecord() override;
    zefYRecord(const zefYRecord&) = default;
    zefYRecord& operator=(const zefYRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // Reads nothing.
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;
    // Into the Y record's own copies (9-14, 15-20, 517-521); the base getters stay empty.
    void SetCommonField1(const zpString& v) override { mFields[kFields] = v; }
    void SetCommonField2(const zpString& v) override { mFields[kFields + 1] = v; }
    void SetCommonField3(const zpString& v) override { mFields[kFields + 2] = v; }
    const zpString& GetOwnCommonField(uint16_t n) const { return mFields.at(kFields + n - 1); }

    // Y1 is field 1.
    const zpString& GetField(uint16_t n) const { return mFields.at(n - 1); }
    void SetField(uint16_t n, const zpString& v) { mFields.at(n - 1) = v; }

private:
    std::array<zpString, kFields + 3> mFields;
};

class zefZRecord : public zefBankRecord {
public:
    static constexpr uint16_t kFields = 16;

    explicit zefZRecord(char subtype = 'S') : zefBankRecord('Z', subtype) {}
    ~zefZRecord() override;
    zefZRecord(const zefZRecord&) = default;
    zefZRecord& operator=(const zefZRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // The 512 characters back, the fields as read (without the setters' conversions).
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;

    // Z1 is field 1. Z1 and Z13 keep one character; Z2-Z7 are upper-cased;
    // Z8-Z11 and Z15 keep their digits; the others are stored unchanged.
    const zpString& GetField(uint16_t n) const { return mFields.at(n - 1); }
    void SetField(uint16_t n, const zpString& v);

private:
    std::array<zpString, kFields> mFields;
};
