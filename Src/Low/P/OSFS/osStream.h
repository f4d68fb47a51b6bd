// zosStream: the buffered byte stream that every stored format goes through.
//
// A stream is an input or an output stream, in binary mode (numbers as
// fixed-width big-endian bytes, whatever the machine) or in text mode (numbers
// as bare decimal text, nothing added around them). Callers chain the typed
// operators and test the status once at the end: after the first failure every
// typed operator does nothing. End of stream (146) is the normal sign that the
// input is exhausted; a value of which only part was left is error 120, never a
// zero-filled value. Derived classes supply the medium (files, memory,
// compressed records) through SetPosition, GetPosition, RawRead and RawWrite.
//
// The widths on the stream are those of the stored formats: short 2 bytes, int
// and long 4 bytes (a long keeps its low 32 bits although it is 8 bytes here),
// long long 8 bytes. int64_t is long on this machine, so 64-bit values go
// through long long.
#pragma once

#include <cstdint>
#include <string>
#include <iosfwd>

#include "Src/Low/P/Primary/pError.h"

class zpString;

// An unformatted block: on reading, length is the count wanted and becomes the
// count delivered.
struct zosRawBlock {
    uint32_t length = 0;
    void* data = nullptr;
};

class zosStream {
public:
    enum : uint32_t {
        kText = 1,
        kBinary = 2,
        kInput = 4,
        kOutput = 8,
        kOwnsBuffer = 16,
        kExternalBuffer = 32,
    };
    static constexpr uint32_t kBufferSize = 2048;
    static constexpr uint32_t kTokenSize = 80;
    // A value cut short by the end of the stream.
    static constexpr Error_t_t kTruncatedValue = 120;

    // An own buffer of 2048 bytes; error 3 into rError when it cannot be had.
    zosStream(zpError& rError, uint32_t mode);
    // Works on the caller's buffer, which it never frees.
    zosStream(void* buffer, uint32_t size, uint32_t mode);
    zosStream(const zosStream&) = delete;
    zosStream& operator=(const zosStream&) = delete;

    // --- virtual operations, in slot order ---
    // Frees an own buffer; never flushes.
    virtual ~zosStream();
    virtual zpError SetPosition(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual uint32_t GetBufferSize();
    // Error 4: a stream has no name unless it is a file.
    virtual zpError GetName(zpString& name);
    // Input: refill; output: drain the buffer to the medium.
    virtual void Flush();
    virtual uint32_t RawRead(void* dest, uint32_t count) = 0;
    // Straight from the medium; bytes already buffered are not seen.
    virtual zpError Read(void* dest, uint32_t count, uint32_t& countRead);
    virtual zpError RawWrite(const void* src, uint32_t count) = 0;
    virtual char PeekByte();
    virtual char PutByte(char c);
    // As PutByte for each byte in turn, a buffer's worth at a time.
    virtual void PutBytes(const char* bytes, size_t count);
    virtual char GetByte();

    zpError GetStatus() const { return mStatus; }
    uint8_t GetMode() const noexcept { return static_cast<uint8_t>(mMode & 0xFF); }

    // One line without its CR or LF, cut to destSize - 1 characters (the rest
    // of the line is consumed) and terminated when destSize is not 0.
    uint32_t ReadLine(char* dest, uint32_t destSize);
    // One whole line without its CR or LF, whatever its length.
    uint32_t ReadLine(std::string& out);
    void SkipLine();

    zosStream& operator>>(char& value);
    zosStream& operator>>(signed char& value);
    zosStream& operator>>(unsigned char& value);
    zosStream& operator>>(short& value);
    zosStream& operator>>(unsigned short& value);
    zosStream& operator>>(int& value);
    zosStream& operator>>(unsigned int& value);
    zosStream& operator>>(long& value);
    zosStream& operator>>(unsigned long& value);
    zosStream& operator>>(long long& value);
    zosStream& operator>>(unsigned long long& value);
    zosStream& operator>>(float& value);
    zosStream& operator>>(double& value);
    zosStream& operator>>(zosRawBlock& block);
    // Copies every remaining byte into the standard stream.
    zosStream& operator>>(std::ostream& out);

    zosStream& operator<<(char value);
    zosStream& operator<<(signed char value);
    zosStream& operator<<(unsigned char value);
    zosStream& operator<<(short value);
    zosStream& operator<<(unsigned short value);
    zosStream& operator<<(int value);
    zosStream& operator<<(unsigned int value);
    zosStream& operator<<(long value);
    zosStream& operator<<(unsigned long value);
    zosStream& operator<<(long long value);
    zosStream& operator<<(unsigned long long value);
    zosStream& operator<<(float value);
    zosStream& operator<<(double value);
    // The characters without the terminating NUL (a null text writes nothing).
    zosStream& operator<<(const char* text);
    zosStream& operator<<(const zosRawBlock& block);
    // Copies the standard stream to the end, then flushes.
    zosStream& operator<<(std::istream& in);

protected:
    // A processor clears the status (to go on after the end of the stream) and
    // asks whether a value arrived before it applies its hook.
    friend class zosStreamProcessor;

    bool CanRead() const { return (mMode & kInput) != 0 && mStatus.GetCode() == 0; }
    bool CanWrite() const { return (mMode & kOutput) != 0 && mStatus.GetCode() == 0; }
    // A status of this module with its source line.
    void SetStatus(Error_t_t code, uint32_t line, bool record = true);

    uint32_t mMode;
    zpError mStatus;
    uint8_t* mBuffer;
    uint32_t mSize;
    uint32_t mPosition;
    char mToken[kTokenSize];
    // Cleared by a GetByte that had no byte to give (set again before each call),
    // so that a reader can tell a last byte from a missing one. A derived class
    // that replaces GetByte clears it likewise.
    bool mByteDelivered = true;
    // Set by a typed extraction that stored a value, so that a processor hooks
    // only values that arrived.
    bool mValueDelivered = false;
    // Set by a class whose GetByte takes a buffered byte as the base's does
    // (none overrides it, or the memory stream's): typed reads then take
    // bytes short of the buffer's end straight from the buffer.
    bool mDirectBytes = false;

private:
    // width bytes at hand in the buffer, and one more, so that reading them
    // byte by byte would neither refill the buffer nor end the stream.
    bool HasBuffered(unsigned width) const
    {
        return mDirectBytes && mStatus.GetCode() == 0 && mPosition < mSize && mSize - mPosition > width;
    }
    bool TakeByte(uint8_t& byte);
    bool ReadBinary(uint64_t& value, unsigned width);
    void WriteBinary(uint64_t value, unsigned width);
    void WriteText(const char* text);
    enum class Kind { kSigned, kUnsigned, kFloating };
    // Scans a token into mToken; false when the stream cannot be read.
    bool ScanToken(Kind kind);
    // One decimal token as Stored; error 114 (the value then 0) when the
    // token holds no digits.
    template <class Stored>
    bool ReadDecimal(Stored& value);
    // The typed operators on one number: Stored is what the stream holds
    // (its width and signedness), Value the caller's type.
    template <class Stored, class Value>
    zosStream& ExtractNumber(Value& value);
    template <class Value>
    zosStream& ExtractByte(Value& value);
    template <class Stored>
    zosStream& InsertNumber(Stored value);
};
