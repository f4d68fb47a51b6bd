// zefBankRecord: the root of the bank-product records a return e-filed with
// a bank product carries: a two-character identifier and fixed-width fields,
// written with the field primitives below. zefCreateBankRecord makes one by
// kind code.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/High/SS/EFConv/efFieldPair.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// One item of a record layout: its format, width and field.
//   'T' the record type byte, 'S' the subtype byte, 'C' a one-character field
//   (NUL when empty), 'N' digits right-justified with zeros, 'A' text
//   left-justified with blanks, 'Z' digits left-justified with zeros after
//   them, ' ' blanks. field indexes the record's own fields; kCommon1-3 are
//   the base record's common fields.
struct zefBankLayoutItem {
    char format;
    uint16_t width;
    int16_t field;
};

class zefBankRecord : public zpBase {
public:
    static constexpr Error_t_t kErrIncomplete = 107;
    static constexpr Error_t_t kErrShortRead = 119;
    static constexpr Error_t_t kErrEndOfStream = 146;
    static constexpr uint16_t kStandardLength = 512;
    // Justification: 1 left (fill on the right), anything else right.
    static constexpr uint16_t kLeft = 1;
    static constexpr uint16_t kRight = 0;

    zefBankRecord(char type, char subtype, uint16_t length = kStandardLength)
        : mDeclaredLength(length), mRecordType(type), mRecordSubType(subtype)
    {
    }
    ~zefBankRecord() override;
    zefBankRecord(const zefBankRecord&) = default;
    zefBankRecord& operator=(const zefBankRecord&) = default;

    virtual zpError WriteField(zpError rError, zosStream& out, const zpString& value, uint16_t width, char fill,
                               uint16_t justification);
    virtual zpError Write(zpError rError, zosStream& out, uint32_t kind) = 0;
    virtual zpError ReadField(zpError rError, zosStream& in, zpString& value, uint16_t width, char fill,
                              uint16_t justification);
    virtual zpError Read(zpError rError, zosStream& in, uint32_t kind) = 0;
    virtual char GetRecordType() const { return mRecordType; }
    virtual void SetRecordType(char c) { mRecordType = c; }
    virtual char GetRecordSubType() const { return mRecordSubType; }
    virtual void SetRecordSubType(char c) { mRecordSubType = c; }
    virtual const zpString& GetCommonField1() const { return mCommon1; }
    virtual void SetCommonField1(const zpString& v) { mCommon1 = v; }
    virtual const zpString& GetCommonField2() const { return mCommon2; }
    virtual void SetCommonField2(const zpString& v) { mCommon2 = v; }
    virtual const zpString& GetCommonField3() const { return mCommon3; }
    virtual void SetCommonField3(const zpString& v) { mCommon3 = v; }
    virtual zpError WriteFiller(zpError rError, zosStream& out, uint16_t count, char fill);
    virtual zpError SkipFiller(zpError rError, zosStream& in, uint16_t count);
    virtual zpError WriteNumeric(zpError rError, zosStream& out, const zpString& value, uint16_t width);
    virtual zpError ReadNumeric(zpError rError, zosStream& in, zpString& value, uint16_t width);
    virtual zpError WriteAlpha(zpError rError, zosStream& out, const zpString& value, uint16_t width);
    virtual zpError ReadAlpha(zpError rError, zosStream& in, zpString& value, uint16_t width);
    virtual zpError WriteZeroFilledLeft(zpError rError, zosStream& out, const zpString& value, uint16_t width);

    uint16_t GetDeclaredLength() const noexcept { return mDeclaredLength; }
    void SetDeclaredLength(uint16_t length) noexcept { mDeclaredLength = length; }

    static constexpr int16_t kNoField = -1;
    static constexpr int16_t kCommon1 = -2;
    static constexpr int16_t kCommon2 = -3;
    static constexpr int16_t kCommon3 = -4;

protected:
    // The layout in order with the primitives; fields are the record's own.
    zpError WriteLayout(zpError rError, zosStream& out, const zefBankLayoutItem* items, size_t count,
                        const zpString* fields);
    // The same layout read back; fields are stored as read.
    zpError ReadLayout(zpError rError, zosStream& in, const zefBankLayoutItem* items, size_t count, zpString* fields);
    // One raw byte of the layout (an identifier character or a single-character field).
    static zpError WriteByte(zpError rError, zosStream& out, char c);
    static zpError ReadByte(zpError rError, zosStream& in, char& c);

private:
    uint16_t mDeclaredLength;
    char mRecordType;
    char mRecordSubType;
    zpString mCommon1;
    zpString mCommon2;
    zpString mCommon3;
};

// A new record of kind (0 P, 1 Z, 2 Y, 3 S, 4-6 R, 7 O, 8 WI, 9 PR, 11-13 the
// other banks' applications); null for the kinds without a record and for
// the record classes not made here. The caller owns it.
zefBankRecord* zefCreateBankRecord(uint32_t kind);

// The digits of text, in order.
zpString zefDigitsOf(const zpString& text);
