// The display cache's byte reader and writer.
#include "Src/High/SS/FormDisp/fdBytes.h"

#include <cstring>

#include "Src/Low/P/Primary/pErrMake.h"

// Turns numbers and texts into bytes and back for the display cache. The reader keeps mPos at or
// below mSize, so the subtraction in its bounds checks cannot wrap. Its methods do nothing once
// the caller's error is set, which lets a caller chain several reads and test the error once at
// the end.
static const char kThisFile[] = "fdBytes";

void zfdByteWriter::PutText(const char* text, size_t length)
{
    if (text == nullptr)
        length = 0;
    // An embedded NUL ends the text early, because the reader refuses a NUL before the last byte.
    const size_t nul = length != 0 ? std::strlen(text) : 0;
    if (nul < length)
        length = nul;
    if (length > kfdMaxStoredText - 1u)
        length = kfdMaxStoredText - 1u;
    // The stored length counts the NUL: "ab" is written as 3, 'a', 'b', 0, five bytes in all with
    // the two-byte length. A text of 300 characters is cut to 255 and stored with length 256.
    Put16(uint16_t(length + 1));
    mBytes.insert(mBytes.end(), text, text + length);
    mBytes.push_back(0);
}

bool zfdByteReader::Short(zpError& rError, const char* what)
{
    // An earlier error is kept. The false result lets callers report and return in one statement.
    if (rError.IsOK())
        rError = zpCodedError(kfdErrShortRead, kThisFile, __LINE__, what);
    return false;
}

bool zfdByteReader::Get8(zpError& rError, uint8_t& v)
{
    if (rError.IsError())
        return false;
    if (mSize - mPos < 1)
        return Short(rError, "the display cache ends inside a number");
    v = mData[mPos++];
    return true;
}

bool zfdByteReader::Get16(zpError& rError, uint16_t& v)
{
    if (rError.IsError())
        return false;
    if (mSize - mPos < 2)
        return Short(rError, "the display cache ends inside a number");
    // The low byte comes first: bytes 0x02, 0x01 read as 0x0102, which is 258.
    v = uint16_t(mData[mPos] | (mData[mPos + 1] << 8));
    mPos += 2;
    return true;
}

bool zfdByteReader::Get32(zpError& rError, uint32_t& v)
{
    if (rError.IsError())
        return false;
    if (mSize - mPos < 4)
        return Short(rError, "the display cache ends inside a number");
    // Widening before the shift keeps a high byte of 0x80 or more out of the sign bit of an int.
    v = uint32_t(mData[mPos]) | (uint32_t(mData[mPos + 1]) << 8) | (uint32_t(mData[mPos + 2]) << 16) |
        (uint32_t(mData[mPos + 3]) << 24);
    mPos += 4;
    return true;
}

bool zfdByteReader::Text(zpError& rError, const char*& text, size_t& length)
{
    uint16_t stored = 0;
    if (!Get16(rError, stored))
        return false;
    // Zero is invalid since even an empty text stores its NUL, with length 1.
    if (stored == 0 || stored > kfdMaxStoredText)
        return Short(rError, "a text of the display cache has a bad length");
    if (mSize - mPos < stored)
        return Short(rError, "the display cache ends inside a text");
    const uint8_t* at = mData + mPos;
    // The search leaves out the final byte, so a NUL found there lies inside the text.
    if (at[stored - 1] != 0 || std::memchr(at, 0, stored - 1u) != nullptr)
        return Short(rError, "a text of the display cache is not ended where its length says");
    // Points into the reader's buffer, so it is valid only while those bytes live; both GetText
    // overloads copy it.
    text = reinterpret_cast<const char*>(at);
    length = stored - 1u;
    mPos += stored;
    return true;
}

bool zfdByteReader::GetText(zpError& rError, std::string& out)
{
    const char* text = nullptr;
    size_t length = 0;
    if (!Text(rError, text, length))
        return false;
    out.assign(text, length);
    return true;
}

bool zfdByteReader::GetText(zpError& rError, zpString& out)
{
    const char* text = nullptr;
    size_t length = 0;
    if (!Text(rError, text, length))
        return false;
    if (length == 0 && out.IsEmpty())
        return true;  // most extra texts are empty: no allocation for them
    rError = out.Assign(text, length);
    return rError.IsOK();
}

bool zfdByteReader::Window(zpError& rError, size_t from, size_t to)
{
    if (rError.IsError())
        return false;
    if (from > to || to > mSize)
        return Short(rError, "a block of the display cache lies outside the file");
    // Positions stay absolute after this. The end can only move down, since a later window is
    // checked against the reduced mSize.
    mPos = from;
    mSize = to;
    return true;
}
