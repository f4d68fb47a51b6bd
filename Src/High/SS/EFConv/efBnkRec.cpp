// The whole of zefBankRecord: fixed-width fields and fillers, and the record factory.

#include "Src/High/SS/EFConv/efBnkRec.h"

#include <new>
#include <string>

#include "Src/High/SS/EFConv/efBnkApp.h"
#include "Src/High/SS/EFConv/efBnkOPR.h"
#include "Src/High/SS/EFConv/efBnkR.h"
#include "Src/High/SS/EFConv/efBnkWI.h"
#include "Src/High/SS/EFConv/efBnkYZ.h"
#include "Src/High/SS/EFConv/efBnkTP.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns records into runs of fixed-width characters and back. WriteLayout and ReadLayout walk a
// table of items and choose a primitive by each item's format; the numeric and text primitives are
// WriteField and ReadField with a set fill and side. The primitives take the error so far and do
// nothing if it is a failure, so calls can be chained unchecked and the first failure comes out at
// the end. Nothing seeks: the order and widths of the calls alone decide where a field lands. The
// factory at the end maps a kind code to a record class.
static const char kThisFile[] = "Src/High/SS/EFiling/efBankProducts";

namespace {

// The caller passes its own __LINE__, so the error points at the check that failed and not at this
// helper.
zpError Incomplete(uint32_t line, const char* text) { return zpCodedError(zefBankRecord::kErrIncomplete, kThisFile, line, text); }

}  // namespace

// Compares with '0' to '9' directly, so the locale plays no part. "12-34.5" gives "12345"; a text
// without digits gives an empty string.
zpString zefDigitsOf(const zpString& text)
{
    std::string digits;
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        if (text.GetText()[i] >= '0' && text.GetText()[i] <= '9')
            digits += text.GetText()[i];
    return zpString(digits.c_str());
}

zefBankRecord::~zefBankRecord() = default;

// Pads a short value on the side away from its text, then cuts to width. "42" in six places gives
// "000042" with '0' and kRight, or "42" and four blanks with ' ' and kLeft. A long value keeps its
// first characters whichever side is asked for and raises no error, so callers that can't accept a
// cut must check the length first.
zpError zefBankRecord::WriteField(zpError rError, zosStream& out, const zpString& value, uint16_t width, char fill,
                                  uint16_t justification)
{
    if (rError.IsError())
        return rError;
    std::string text(value.GetText(), value.GetLength());
    if (text.size() < width)
        text = justification == kLeft ? text + std::string(width - text.size(), fill)
                                      : std::string(width - text.size(), fill) + text;
    text.resize(width);
    // The position is compared as well as the status, so a byte that did not advance the stream is
    // noticed even if no error was set.
    const uint32_t before = out.GetPosition();
    for (char c : text)
        out.PutByte(c);
    if (out.GetStatus().IsError() || out.GetPosition() - before != width)
        return Incomplete(__LINE__, "a field was not written whole");
    return rError;
}

// A count of 0 succeeds without touching the stream.
zpError zefBankRecord::WriteFiller(zpError rError, zosStream& out, uint16_t count, char fill)
{
    if (rError.IsError() || count == 0)
        return rError;
    const uint32_t before = out.GetPosition();
    for (uint16_t i = 0; i < count; ++i)
        out.PutByte(fill);
    if (out.GetStatus().IsError() || out.GetPosition() - before != count)
        return Incomplete(__LINE__, "a filler was not written whole");
    return rError;
}

// Undoes the padding of WriteField: "000042" read with '0' and kRight gives "42". A field made up
// of fill alone gives an empty string, so "000000" and a field written empty read the same. The
// value is assigned only after a full read, so a failure leaves the caller's string as it was.
zpError zefBankRecord::ReadField(zpError rError, zosStream& in, zpString& value, uint16_t width, char fill,
                                 uint16_t justification)
{
    if (rError.IsError())
        return rError;
    std::string text;
    for (uint16_t i = 0; i < width; ++i) {
        const char c = in.GetByte();
        if (in.GetStatus().IsError())
            break;
        // A NUL is consumed but not kept, so a field containing one comes out shorter than width
        // and fails below with kErrShortRead.
        if (c != '\0')
            text += c;
    }
    const zpError status = in.GetStatus();
    // Tested before the general check, which would otherwise report the end of the stream as a
    // short read.
    if (status.GetCode() == kErrEndOfStream)
        return zpCodedError(kErrEndOfStream, kThisFile, __LINE__, "the record ends inside a field");
    if (status.IsError() || text.size() != width)
        return zpCodedError(kErrShortRead, kThisFile, __LINE__, "a field was not read whole");
    if (justification == kLeft) {
        const size_t last = text.find_last_not_of(fill);
        text = last == std::string::npos ? std::string() : text.substr(0, last + 1);
    } else {
        const size_t first = text.find_first_not_of(fill);
        text = first == std::string::npos ? std::string() : text.substr(first);
    }
    value.Assign(text.c_str(), static_cast<uint32_t>(text.size()));
    return rError;
}

// Only counts bytes: what they hold is not compared with any fill, so text in a filler is passed
// over silently.
zpError zefBankRecord::SkipFiller(zpError rError, zosStream& in, uint16_t count)
{
    if (rError.IsError())
        return rError;
    for (uint16_t i = 0; i < count; ++i) {
        in.GetByte();
        if (in.GetStatus().IsError())
            return in.GetStatus().GetCode() == kErrEndOfStream
                       ? zpCodedError(kErrEndOfStream, kThisFile, __LINE__, "the record ends inside a filler")
                       : Incomplete(__LINE__, "a filler was not read whole");
    }
    return rError;
}

// Does not check for digits: "-5" in six places goes out as "0000-5".
zpError zefBankRecord::WriteNumeric(zpError rError, zosStream& out, const zpString& value, uint16_t width)
{
    return WriteField(rError, out, value, width, '0', kRight);
}

zpError zefBankRecord::ReadNumeric(zpError rError, zosStream& in, zpString& value, uint16_t width)
{
    return ReadField(rError, in, value, width, '0', kRight);
}

zpError zefBankRecord::WriteAlpha(zpError rError, zosStream& out, const zpString& value, uint16_t width)
{
    return WriteField(rError, out, value, width, ' ', kLeft);
}

// Only trailing blanks are removed; leading and inner ones stay part of the value.
zpError zefBankRecord::ReadAlpha(zpError rError, zosStream& in, zpString& value, uint16_t width)
{
    return ReadField(rError, in, value, width, ' ', kLeft);
}

// "1234" in nine places gives "123400000". The added zeros can't be told from the value's own, so
// ReadLayout reads a 'Z' item as text and keeps them.
zpError zefBankRecord::WriteZeroFilledLeft(zpError rError, zosStream& out, const zpString& value, uint16_t width)
{
    return WriteField(rError, out, value, width, '0', kLeft);
}

zpError zefBankRecord::WriteByte(zpError rError, zosStream& out, char c)
{
    if (rError.IsError())
        return rError;
    const uint32_t before = out.GetPosition();
    out.PutByte(c);
    if (out.GetStatus().IsError() || out.GetPosition() - before != 1)
        return Incomplete(__LINE__, "a character was not written");
    return rError;
}

// NUL is a valid result here, unlike in ReadField. On failure c keeps the value it had.
zpError zefBankRecord::ReadByte(zpError rError, zosStream& in, char& c)
{
    if (rError.IsError())
        return rError;
    const char read = in.GetByte();
    if (in.GetStatus().IsError())
        return in.GetStatus().GetCode() == kErrEndOfStream
                   ? zpCodedError(kErrEndOfStream, kThisFile, __LINE__, "the record ends inside a character")
                   : zpCodedError(kErrShortRead, kThisFile, __LINE__, "a character was not read");
    c = read;
    return rError;
}

// A field number only selects the slot; it is not checked against the position in the stream. The
// array behind fields must reach the highest number in the table. The loop stops at the first
// failure, with the earlier items already written.
zpError zefBankRecord::WriteLayout(zpError rError, zosStream& out, const zefBankLayoutItem* items, size_t count,
                                   const zpString* fields)
{
    for (size_t i = 0; i < count && rError.IsOK(); ++i) {
        const zefBankLayoutItem& item = items[i];
        const zpString* value = nullptr;
        switch (item.field) {
        case kNoField:
            break;
        case kCommon1:
            value = &GetCommonField1();
            break;
        case kCommon2:
            value = &GetCommonField2();
            break;
        case kCommon3:
            value = &GetCommonField3();
            break;
        default:
            value = &fields[item.field];
            break;
        }
        // Stands in for items without a field, so an 'N' item with kNoField writes zeros and an
        // 'A' item writes blanks.
        static const zpString kEmpty;
        const zpString& text = value != nullptr ? *value : kEmpty;
        switch (item.format) {
        case 'T':
            rError = WriteByte(rError, out, GetRecordType());
            break;
        case 'S':
            rError = WriteByte(rError, out, GetRecordSubType());
            break;
        case 'C':
            rError = WriteByte(rError, out, text.IsEmpty() ? '\0' : text.GetText()[0]);
            break;
        case 'N':
            rError = WriteNumeric(rError, out, text, item.width);
            break;
        case 'A':
            rError = WriteAlpha(rError, out, text, item.width);
            break;
        case 'Z':
            rError = WriteZeroFilledLeft(rError, out, text, item.width);
            break;
        default:
            rError = WriteFiller(rError, out, item.width, ' ');
            break;
        }
    }
    return rError;
}

// Each value is stored as soon as it is read, so after a failure the earlier items hold new values
// and the later ones their old ones.
zpError zefBankRecord::ReadLayout(zpError rError, zosStream& in, const zefBankLayoutItem* items, size_t count,
                                  zpString* fields)
{
    for (size_t i = 0; i < count && rError.IsOK(); ++i) {
        const zefBankLayoutItem& item = items[i];
        zpString value;
        char c = 0;
        switch (item.format) {
        case 'T':
        case 'S':
        case 'C':
            rError = ReadByte(rError, in, c);
            if (rError.IsOK() && item.format == 'T')
                SetRecordType(c);
            else if (rError.IsOK() && item.format == 'S')
                SetRecordSubType(c);
            else if (c != '\0')
                value.Assign(&c, 1);
            break;
        case 'N':
            rError = ReadNumeric(rError, in, value, item.width);
            break;
        case 'A':
        case 'Z':
            rError = ReadAlpha(rError, in, value, item.width);
            break;
        default:
            rError = SkipFiller(rError, in, item.width);
            break;
        }
        // The type and subtype have already gone to their setters, and an item with kNoField is
        // read only to move past it. On an error, continue leads to the loop test, which ends the
        // loop.
        if (rError.IsError() || item.format == 'T' || item.format == 'S' || item.field == kNoField)
            continue;
        if (item.field == kCommon1)
            SetCommonField1(value);
        else if (item.field == kCommon2)
            SetCommonField2(value);
        else if (item.field == kCommon3)
            SetCommonField3(value);
        else
            fields[item.field] = value;
    }
    return rError;
}

// Null means either a kind without a case, such as 10, or no memory. This code differs from the
// kind tested by zefRRecord::Write: 7 makes a zefORecord here, but selects the field at 244 there.
zefBankRecord* zefCreateBankRecord(uint32_t kind)
{
    switch (kind) {
    case 0:
        return new (std::nothrow) zefPRecord();
    case 1:
        return new (std::nothrow) zefZRecord('S');
    case 2:
        return new (std::nothrow) zefYRecord(' ');
    case 3:
        return new (std::nothrow) zefSRecord();
    case 4:
        return new (std::nothrow) zefRRecord('T');
    case 5:
        return new (std::nothrow) zefRRecord('C');
    case 6:
        return new (std::nothrow) zefRRecord('L');
    case 7:
        return new (std::nothrow) zefORecord('O', ' ');
    case 8:
        return new (std::nothrow) zefWIRecord('W', 'I');
    case 9:
        return new (std::nothrow) zefPRRecord('P', 'R');
    case 11:
        return new (std::nothrow) zefRefundAdvantageRecord();
    case 12:
        return new (std::nothrow) zefRepublicBankRecord();
    case 13:
        return new (std::nothrow) zefRiverCityBankRecord();
    default:
        return nullptr;
    }
}
