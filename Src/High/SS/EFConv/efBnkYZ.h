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

    // Each field by name in the record's order, with the own copies' getters
    // where their positions fall.
    ZEF_FIELD_PAIR(Y1, GetField, SetField, 1)
    virtual const zpString& GetOwnCommonField1() const { return mFields[kFields + 0]; }
    virtual const zpString& GetOwnCommonField2() const { return mFields[kFields + 1]; }
    ZEF_FIELD_PAIR(Y2, GetField, SetField, 2)
    ZEF_FIELD_PAIR(Y3, GetField, SetField, 3)
    ZEF_FIELD_PAIR(Y4, GetField, SetField, 4)
    ZEF_FIELD_PAIR(Y5, GetField, SetField, 5)
    ZEF_FIELD_PAIR(Y6, GetField, SetField, 6)
    ZEF_FIELD_PAIR(Y7, GetField, SetField, 7)
    ZEF_FIELD_PAIR(Y8, GetField, SetField, 8)
    ZEF_FIELD_PAIR(Y9, GetField, SetField, 9)
    ZEF_FIELD_PAIR(Y10, GetField, SetField, 10)
    ZEF_FIELD_PAIR(Y11, GetField, SetField, 11)
    ZEF_FIELD_PAIR(Y12, GetField, SetField, 12)
    ZEF_FIELD_PAIR(Y13, GetField, SetField, 13)
    ZEF_FIELD_PAIR(Y14, GetField, SetField, 14)
    ZEF_FIELD_PAIR(Y15, GetField, SetField, 15)
    ZEF_FIELD_PAIR(Y16, GetField, SetField, 16)
    ZEF_FIELD_PAIR(Y17, GetField, SetField, 17)
    ZEF_FIELD_PAIR(Y18, GetField, SetField, 18)
    ZEF_FIELD_PAIR(Y19, GetField, SetField, 19)
    ZEF_FIELD_PAIR(Y20, GetField, SetField, 20)
    ZEF_FIELD_PAIR(Y21, GetField, SetField, 21)
    ZEF_FIELD_PAIR(Y22, GetField, SetField, 22)
    ZEF_FIELD_PAIR(Y23, GetField, SetField, 23)
    ZEF_FIELD_PAIR(Y24, GetField, SetField, 24)
    ZEF_FIELD_PAIR(Y25, GetField, SetField, 25)
    ZEF_FIELD_PAIR(Y26, GetField, SetField, 26)
    ZEF_FIELD_PAIR(Y27, GetField, SetField, 27)
    ZEF_FIELD_PAIR(Y28, GetField, SetField, 28)
    ZEF_FIELD_PAIR(Y29, GetField, SetField, 29)
    ZEF_FIELD_PAIR(Y30, GetField, SetField, 30)
    ZEF_FIELD_PAIR(Y31, GetField, SetField, 31)
    ZEF_FIELD_PAIR(Y32, GetField, SetField, 32)
    ZEF_FIELD_PAIR(Y33, GetField, SetField, 33)
    ZEF_FIELD_PAIR(Y34, GetField, SetField, 34)
    ZEF_FIELD_PAIR(Y35, GetField, SetField, 35)
    virtual const zpString& GetOwnCommonField3() const { return mFields[kFields + 2]; }
    ZEF_FIELD_PAIR(Y36, GetField, SetField, 36)
    ZEF_FIELD_PAIR(Y37, GetField, SetField, 37)
    ZEF_FIELD_PAIR(Y38, GetField, SetField, 38)
    ZEF_FIELD_PAIR(Y39, GetField, SetField, 39)
    ZEF_FIELD_PAIR(Y40, GetField, SetField, 40)
    ZEF_FIELD_PAIR(Y41, GetField, SetField, 41)
    ZEF_FIELD_PAIR(Y42, GetField, SetField, 42)
    ZEF_FIELD_PAIR(Y43, GetField, SetField, 43)
    ZEF_FIELD_PAIR(Y44, GetField, SetField, 44)
    ZEF_FIELD_PAIR(Y45, GetField, SetField, 45)
    ZEF_FIELD_PAIR(Y46, GetField, SetField, 46)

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

    // Each field by name, through the converting setter.
    ZEF_FIELD_PAIR(Z1, GetField, SetField, 1)
    ZEF_FIELD_PAIR(Z2, GetField, SetField, 2)
    ZEF_FIELD_PAIR(Z3, GetField, SetField, 3)
    ZEF_FIELD_PAIR(Z4, GetField, SetField, 4)
    ZEF_FIELD_PAIR(Z5, GetField, SetField, 5)
    ZEF_FIELD_PAIR(Z6, GetField, SetField, 6)
    ZEF_FIELD_PAIR(Z7, GetField, SetField, 7)
    ZEF_FIELD_PAIR(Z8, GetField, SetField, 8)
    ZEF_FIELD_PAIR(Z9, GetField, SetField, 9)
    ZEF_FIELD_PAIR(Z10, GetField, SetField, 10)
    ZEF_FIELD_PAIR(Z11, GetField, SetField, 11)
    ZEF_FIELD_PAIR(Z12, GetField, SetField, 12)
    ZEF_FIELD_PAIR(Z13, GetField, SetField, 13)
    ZEF_FIELD_PAIR(Z14, GetField, SetField, 14)
    ZEF_FIELD_PAIR(Z15, GetField, SetField, 15)
    ZEF_FIELD_PAIR(Z16, GetField, SetField, 16)

private:
    std::array<zpString, kFields> mFields;
};
