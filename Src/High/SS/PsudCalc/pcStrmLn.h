// zpcStreamReadLine: length-prefixed text lines on a text-mode stream.
//
// A line is its length in decimal, a line feed, then exactly that many
// characters, so that titles holding line feeds survive. Counted lines are
// bounded by their 16-bit length; plain lines by the reader's own buffer, a
// longer one being refused rather than cut.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// One raw byte. A stream may report its end right after handing out its last
// byte, so only a stream that had failed before the read has no byte to give.
bool zpcReadByte(zosStream& stream, unsigned char& byte);

class zpcStreamReadLine {
public:
    // Binds the stream; with rError clear it takes the stream's status, then the
    // buffer of size bytes for plain lines is allocated (failures into rError).
    zpcStreamReadLine(zpError& rError, zosStream& stream, uint16_t size);
    ~zpcStreamReadLine();
    zpcStreamReadLine(const zpcStreamReadLine&) = delete;
    zpcStreamReadLine& operator=(const zpcStreamReadLine&) = delete;

    // The text of a counted line; empty after any failure, which is the stream's own
    // status (end of stream, 146, only on the line's last byte is none).
    zpString ReadLine(zpError& rError);
    // The next plain line (up to a line feed or carriage return) through the buffer:
    // at most size - 1 characters; a longer line is 120 and the result empty; a buffer
    // that cannot be locked is 118. Nothing when the error or the stream already failed.
    zpString ReadTextLine(zpError& rError);
    // A null text is 6; one longer than 65535 characters is 120 and nothing is written.
    void WriteLine(zpError& rError, const char* text);

    uint16_t GetBufferSize() const noexcept { return mSize; }

private:
    zosStream& mStream;
    zosMoveableBuffer mBuffer;
    uint16_t mSize = 0;
};
