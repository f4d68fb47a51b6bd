// zpcStreamReadLine: length-prefixed text lines on a text-mode stream.
//
// A line is its length in decimal, a line feed, then exactly that many
// characters, so that titles holding line feeds survive. Counted lines are
// bounded by their 16-bit length; plain lines by the buffer, a longer one
// being refused rather than cut.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zosStream;
class zpString;

// One raw byte. A stream may report its end right after handing out its last
// byte, so only a stream that had failed before the read has no byte to give.
bool zpcReadByte(zosStream& stream, unsigned char& byte);

class zpcStreamReadLine {
public:
    explicit zpcStreamReadLine(uint16_t bufferSize) noexcept : mBufferSize(bufferSize) {}

    // The text is empty after any failure; a line cut short is 120; the end
    // of the stream right after the last character is no error.
    void ReadLine(zpError& rError, zosStream& stream, zpString& out) const;
    // The next plain line (up to a line feed or carriage return) through the
    // buffer: at most size - 1 characters; a longer line is 120 and the
    // result empty. Nothing when the error or the stream already failed.
    void ReadTextLine(zpError& rError, zosStream& stream, zpString& out) const;
    // A null text is 6; one longer than 65535 characters is 120 and nothing is written.
    void WriteLine(zpError& rError, zosStream& stream, const char* text) const;

    uint16_t GetBufferSize() const noexcept { return mBufferSize; }

private:
    uint16_t mBufferSize;
};
