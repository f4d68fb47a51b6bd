// The bank-product records of one taxpayer: zefTaxpayerRecord writes the
// 37-character header (identifier, two 9-digit taxpayer fields, the three
// common fields); zefSRecord ("SR") and zefPRecord ("P ") follow it with
// four or five 8-digit numbers, blank to 512 characters.
#pragma once

#include "Src/High/SS/EFConv/efBnkRec.h"

class zefTaxpayerRecord : public zefBankRecord {
public:
    static constexpr uint16_t kHeaderLength = 37;
    static constexpr uint16_t kTaxpayerWidth = 9;

    zefTaxpayerRecord(char type, char subtype) : zefBankRecord(type, subtype) {}
    ~zefTaxpayerRecord() override;
    zefTaxpayerRecord(const zefTaxpayerRecord&) = default;
    zefTaxpayerRecord& operator=(const zefTaxpayerRecord&) = default;

    // The header; a taxpayer field of more than nine digits is refused (107)
    // before anything is written.
    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;
    virtual const zpString& GetTaxpayerField1() const { return mTaxpayer1; }
    // Both setters keep the digits only.
    virtual void SetTaxpayerField1(const zpString& v) { mTaxpayer1 = zefDigitsOf(v); }
    virtual const zpString& GetTaxpayerField2() const { return mTaxpayer2; }
    virtual void SetTaxpayerField2(const zpString& v) { mTaxpayer2 = zefDigitsOf(v); }

private:
    zpString mTaxpayer1;
    zpString mTaxpayer2;
};

class zefSRecord : public zefTaxpayerRecord {
public:
    static constexpr uint16_t kNumberWidth = 8;

    zefSRecord() : zefTaxpayerRecord('S', 'R') {}
    ~zefSRecord() override;
    zefSRecord(const zefSRecord&) = default;
    zefSRecord& operator=(const zefSRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;
    virtual const zpString& GetS1() const { return mS1; }
    virtual void SetS1(const zpString& v) { mS1 = v; }
    virtual const zpString& GetS2() const { return mS2; }
    virtual void SetS2(const zpString& v) { mS2 = zefDigitsOf(v); }
    virtual const zpString& GetS3() const { return mS3; }
    virtual void SetS3(const zpString& v) { mS3 = v; }
    virtual const zpString& GetS4() const { return mS4; }
    virtual void SetS4(const zpString& v) { mS4 = v; }

protected:
    // The header and the four numbers.
    zpError WriteNumbers(zpError rError, zosStream& out, uint32_t kind);
    zpError ReadNumbers(zpError rError, zosStream& in, uint32_t kind);

private:
    zpString mS1;
    zpString mS2;
    zpString mS3;
    zpString mS4;
};

class zefPRecord : public zefSRecord {
public:
    // Made as an S record with a blank subtype, then given type 'P'.
    zefPRecord()
    {
        SetRecordSubType(' ');
        SetRecordType('P');
    }
    ~zefPRecord() override;
    zefPRecord(const zefPRecord&) = default;
    zefPRecord& operator=(const zefPRecord&) = default;

    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;
    virtual const zpString& GetP5() const { return mP5; }
    virtual void SetP5(const zpString& v) { mP5 = v; }

private:
    zpString mP5;
};
