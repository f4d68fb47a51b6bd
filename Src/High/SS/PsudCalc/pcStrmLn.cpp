// The whole of zpcStreamReadLine: length-prefixed text lines read and written.

#include "Src/High/SS/PsudCalc/pcStrmLn.h"

#include <cstring>
#include <string>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "pcStrRL";

bool zpcReadByte(zosStream& stream, unsigned char& byte)
{
    if (stream.GetStatus().IsError())
        return false;
    stream >> byte;
    const Error_t_t code = stream.GetStatus().GetCode();
    return code == 0 || code == 146;
}

zpcStreamReadLine::zpcStreamReadLine(zpError& rError, zosStream& stream, uint16_t size) : mStream(stream)
{
    if (rError.IsOK())
        rError = stream.GetStatus();
    // One byte more than the size shows a plain line that does not fit.
    if (rError.IsOK())
        mBuffer.Allocate(rError, uint32_t(size) + 1);
    if (rError.IsOK())
        mSize = size;
}

zpcStreamReadLine::~zpcStreamReadLine() = default;

zpString zpcStreamReadLine::ReadLine(zpError& rError)
{
    zpString out;
    if (rError.IsError())
        return out;
    unsigned short length = 0;
    mStream >> length;
    if ((rError = mStream.GetStatus()).IsError())
        return out;
    mStream.SkipLine();
    if (length == 0)
        return out;
    // Read byte by byte: a counted line is bounded by its 16-bit length, not by the buffer.
    std::string text;
    text.reserve(length);
    for (unsigned i = 0; i < length; ++i) {
        unsigned char c = 0;
        mStream >> c;
        rError = mStream.GetStatus();
        // The stream may report its end together with the line's last byte.
        if (rError.GetCode() == 146 && i + 1 == length)
            rError = 0;
        if (rError.IsError())
            return out;
        if (c != 0)  // a NUL byte adds nothing
            text.push_back(static_cast<char>(c));
    }
    if (!text.empty())
        rError = out.Assign(text.data(), text.size());
    return out;
}

zpString zpcStreamReadLine::ReadTextLine(zpError& rError)
{
    zpString out;
    if (rError.IsError() || mStream.GetStatus().IsError() || mSize == 0)
        return out;
    char* buffer = reinterpret_cast<char*>(mBuffer.Lock());
    if (buffer == nullptr) {
        rError = zpCodedError(118, kThisFile, __LINE__, "no memory for the line buffer");
        return out;
    }
    const uint32_t stored = mStream.ReadLine(buffer, uint32_t(mSize) + 1);
    // A line the buffer cannot hold whole is refused, not cut into two.
    if (stored > uint32_t(mSize) - 1)
        rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a text line is longer than its buffer");
    else
        rError = out.Assign(buffer, stored);
    mBuffer.Unlock();
    if (rError.IsError())
        out.Clear();
    return out;
}

void zpcStreamReadLine::WriteLine(zpError& rError, const char* text)
{
    if (rError.IsError())
        return;
    if (text == nullptr) {
        rError = zpCodedError(6, kThisFile, __LINE__, "no text to write as a line");
        return;
    }
    const size_t length = std::strlen(text);
    if (length > 0xFFFF) {
        rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a line is longer than its length can say");
        return;
    }
    mStream << static_cast<unsigned short>(length) << static_cast<unsigned char>('\n') << text;
    rError = mStream.GetStatus();
}
