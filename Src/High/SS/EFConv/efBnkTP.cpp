// The taxpayer header record and the S and P records, written and read.

#include "Src/High/SS/EFConv/efBnkTP.h"

#include "Src/Low/P/Primary/pErrMake.h"

// Writes and reads the header shared by the taxpayer records, then the numbers and blanks that the
// S and P records add. Each level first calls the one below it, so the header comes first and the
// numbers follow in a fixed order. Errors pass through the whole chain, and after a failure the
// remaining calls do nothing.
static const char kThisFile[] = "Src/High/SS/EFiling/efBankProducts";

namespace {

// 37 header characters + 4 x 8 for the numbers + 443 = 512. A change to any width must be made up
// here.
constexpr uint16_t kSFiller = 443;
// One number more, so eight blanks fewer: 37 + 5 x 8 + 435 = 512.
constexpr uint16_t kPFiller = 435;

}  // namespace

zefTaxpayerRecord::~zefTaxpayerRecord() = default;

zpError zefTaxpayerRecord::Write(zpError rError, zosStream& out, uint32_t)
{
    // Comes before the length check, which would otherwise replace an earlier error with its own.
    if (rError.IsError())
        return rError;
    // A longer number is another person's when cut to nine digits: it is refused, nothing written (issue #233).
    if (mTaxpayer1.GetLength() > kTaxpayerWidth || mTaxpayer2.GetLength() > kTaxpayerWidth)
        return zpCodedError(kErrIncomplete, kThisFile, __LINE__, "a taxpayer number has more than nine digits");
    rError = WriteByte(rError, out, GetRecordType());
    rError = WriteByte(rError, out, GetRecordSubType());
    rError = WriteNumeric(rError, out, mTaxpayer1, kTaxpayerWidth);
    rError = WriteNumeric(rError, out, mTaxpayer2, kTaxpayerWidth);
    rError = WriteNumeric(rError, out, GetCommonField1(), 6);
    rError = WriteNumeric(rError, out, GetCommonField2(), 6);
    return WriteNumeric(rError, out, GetCommonField3(), 5);
}

zpError zefTaxpayerRecord::Read(zpError rError, zosStream& in, uint32_t)
{
    // Each part goes to its field as it is read: a failure keeps what came before.
    char c = 0;
    if ((rError = ReadByte(rError, in, c)).IsOK())
        SetRecordType(c);
    if ((rError = ReadByte(rError, in, c)).IsOK())
        SetRecordSubType(c);
    // Stored directly, not through the setters, so non-digits are kept. Leading zeros are lost,
    // "001234567" becoming "1234567", and Write puts them back.
    rError = ReadNumeric(rError, in, mTaxpayer1, kTaxpayerWidth);
    rError = ReadNumeric(rError, in, mTaxpayer2, kTaxpayerWidth);
    // The setters are virtual, and a call through these pointers still reaches an override.
    void (zefTaxpayerRecord::*const setters[])(const zpString&) = {
        &zefTaxpayerRecord::SetCommonField1, &zefTaxpayerRecord::SetCommonField2, &zefTaxpayerRecord::SetCommonField3};
    const uint16_t widths[] = {6, 6, 5};
    for (int i = 0; i < 3 && rError.IsOK(); ++i) {
        zpString common;
        if ((rError = ReadNumeric(rError, in, common, widths[i])).IsOK())
            (this->*setters[i])(common);
    }
    return rError;
}

zefSRecord::~zefSRecord() = default;

zpError zefSRecord::WriteNumbers(zpError rError, zosStream& out, uint32_t kind)
{
    // The qualified name is needed: a plain Write would call the derived one, which calls
    // WriteNumbers again without end.
    rError = zefTaxpayerRecord::Write(rError, out, kind);
    for (const zpString* number : {&mS1, &mS2, &mS3, &mS4})
        rError = WriteNumeric(rError, out, *number, kNumberWidth);
    return rError;
}

zpError zefSRecord::ReadNumbers(zpError rError, zosStream& in, uint32_t kind)
{
    rError = zefTaxpayerRecord::Read(rError, in, kind);
    for (zpString* number : {&mS1, &mS2, &mS3, &mS4})
        rError = ReadNumeric(rError, in, *number, kNumberWidth);
    return rError;
}

zpError zefSRecord::Write(zpError rError, zosStream& out, uint32_t kind)
{
    rError = WriteNumbers(rError, out, kind);
    return WriteFiller(rError, out, kSFiller, ' ');
}

zpError zefSRecord::Read(zpError rError, zosStream& in, uint32_t kind)
{
    rError = ReadNumbers(rError, in, kind);
    // Passing over the blanks leaves the stream just after the record's 512 characters.
    return SkipFiller(rError, in, kSFiller);
}

zefPRecord::~zefPRecord() = default;

// Builds on WriteNumbers and not on zefSRecord::Write, whose blanks would come before the fifth
// number. That number takes characters 70-77.
zpError zefPRecord::Write(zpError rError, zosStream& out, uint32_t kind)
{
    rError = WriteNumbers(rError, out, kind);
    rError = WriteNumeric(rError, out, mP5, kNumberWidth);
    return WriteFiller(rError, out, kPFiller, ' ');
}

zpError zefPRecord::Read(zpError rError, zosStream& in, uint32_t kind)
{
    rError = ReadNumbers(rError, in, kind);
    rError = ReadNumeric(rError, in, mP5, kNumberWidth);
    return SkipFiller(rError, in, kPFiller);
}
