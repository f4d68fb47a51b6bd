// The whole of zpcStreamReadLine: length-prefixed text lines read and written.

#include "Src/High/SS/PsudCalc/pcStrmLn.h"

#include <cstring>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "pcStrmLn";

bool zpcReadByte(zosStream& stream, unsigned char& byte)
{
    if (stream.GetStatus().IsError())
        return false;
    stream >> byte;
    const Error_t_t code = stream.GetStatus().GetCode();
    return code == 0 || code == 146;
}

void zpcStreamReadLine::ReadLine(zpError& rError, zosStream& stream, zpString& out) const
{
    // A line that cannot be read leaves nothing of an earlier text behind.
    out.Clear();
    if (rError.IsError())
        return;
    unsigned short length = 0;
    stream >> length;
    zpError status = stream.GetStatus();
    if (status.IsError()) {
        rError = status;
        return;
    }
    // Read byte by byte: a counted line is bounded by its 16-bit length, not by the buffer.
    stream.SkipLine();
    status = stream.GetStatus();
    if (status.IsError()) {
        rError = length == 0 && status.GetCode() == 146
                     ? zpError(0)
                     : zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a stored line is cut short");
        return;
    }
    std::string text;
    text.reserve(length);
    for (unsigned i = 0; i < length; ++i) {
        unsigned char c = 0;
        if (!zpcReadByte(stream, c)) {
            rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a stored line is cut short");
            return;
        }
        if (c != 0)  // a NUL byte adds nothing
            text.push_back(static_cast<char>(c));
    }
    if (text.empty())
        return;
    rError = out.Assign(text.data(), text.size());
}

void zpcStreamReadLine::ReadTextLine(zpError& rError, zosStream& stream, zpString& out) const
{
    out.Clear();
    if (rError.IsError() || stream.GetStatus().IsError() || mBufferSize == 0)
        return;
    // One byte more than the buffer shows a line that does not fit.
    std::vector<char> buffer(size_t(mBufferSize) + 1, '\0');
    const uint32_t stored = stream.ReadLine(buffer.data(), uint32_t(buffer.size()));
    if (stored > uint32_t(mBufferSize) - 1) {
        rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a text line is longer than its buffer");
        return;
    }
    rError = out.Assign(buffer.data(), stored);
}

void zpcStreamReadLine::WriteLine(zpError& rError, zosStream& stream, const char* text) const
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
    stream << static_cast<unsigned short>(length) << static_cast<unsigned char>('\n') << text;
    if (stream.GetStatus().IsError())
        rError = stream.GetStatus();
}
