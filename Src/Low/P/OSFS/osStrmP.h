// Stream processors: typed reads and writes through a per-type hook.
//
// A processor stands between a caller and a binary zosStream; every value it
// reads or writes passes through the hook for its type. zosStreamByteSwapper's
// hooks reverse 16- and 32-bit integers when its swap flag is set, so data
// that was stored in the other byte order reads right: a reader decides from a
// marker in the data whether to swap and then reads every field through it.
// Floats, doubles and single bytes never change, and 64-bit integers have no
// hooks.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// The four bytes of value in reverse order.
inline uint32_t zosSwap32(uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

class zosStreamProcessor : public zpBase {
public:
    zosStreamProcessor();
    // Attaches stream when rError is clear (error 151 for a text stream).
    zosStreamProcessor(zpError& rError, zosStream& stream);
    zosStreamProcessor(const zosStreamProcessor&) = delete;
    zosStreamProcessor& operator=(const zosStreamProcessor&) = delete;

    // --- virtual operations, in slot order ---
    ~zosStreamProcessor() override;
    virtual bool IsSwapping() const = 0;
    virtual void SetSwapping(bool swap) = 0;
    // The attached stream's status; error 108 without a stream.
    virtual void GetStatus(zpError& out) const;
    // The hooks: each may change value, sets the processor's status to 0 and
    // returns (and stores into result) a copy of it.
    virtual zpError Process(zpError& result, zosRawBlock& value);
    virtual zpError Process(zpError& result, double& value);
    virtual zpError Process(zpError& result, float& value);
    virtual zpError Process(zpError& result, unsigned long& value);
    virtual zpError Process(zpError& result, unsigned int& value);
    virtual zpError Process(zpError& result, unsigned short& value);
    virtual zpError Process(zpError& result, long& value);
    virtual zpError Process(zpError& result, int& value);
    virtual zpError Process(zpError& result, short& value);
    virtual zpError Process(zpError& result, unsigned char& value);
    virtual zpError Process(zpError& result, char& value);
    virtual zpError Process(zpError& result, signed char& value);
    // True when the hooks are the byte swapper's and nothing else, so that a
    // read may decode buffered bytes in place; a class with hooks of its own
    // leaves it false. Asked once, on the first read.
    virtual bool HasSwapOnlyHooks() const;

    // The stream must be binary; otherwise error 151 and no stream.
    void AttachStream(zpError& rError, zosStream& stream);
    zosStream* GetStream() const noexcept { return mStream; }
    bool HasStream() const noexcept { return mStream != nullptr; }
    uint32_t GetStreamMode() const;
    uint32_t GetPosition() const;
    zpError SetPosition(uint32_t position);
    void ClearError();
    // How a reader goes on after the end of the stream.
    void ClearStreamError();

    // The common reads are inline: a value whose bytes are buffered is decoded
    // in place; anything else goes the long way through the hook.
    zosStreamProcessor& operator>>(char& value) { return Read(value); }
    zosStreamProcessor& operator>>(signed char& value) { return Read(value); }
    zosStreamProcessor& operator>>(unsigned char& value) { return Read(value); }
    zosStreamProcessor& operator>>(short& value) { return Read(value); }
    zosStreamProcessor& operator>>(unsigned short& value) { return Read(value); }
    zosStreamProcessor& operator>>(int& value) { return Read(value); }
    zosStreamProcessor& operator>>(unsigned int& value) { return Read(value); }
    zosStreamProcessor& operator>>(long& value);
    zosStreamProcessor& operator>>(unsigned long& value);
    zosStreamProcessor& operator>>(float& value);
    zosStreamProcessor& operator>>(double& value);
    zosStreamProcessor& operator>>(zosRawBlock& value);
    // The next length bytes where the stream's buffer holds them, read past as
    // operator>> would read them into a block; null (nothing read) when that
    // read would not take them straight from the buffer.
    const uint8_t* TakeInPlace(uint32_t length);

    zosStreamProcessor& operator<<(char value);
    zosStreamProcessor& operator<<(signed char value);
    zosStreamProcessor& operator<<(unsigned char value);
    zosStreamProcessor& operator<<(short value);
    zosStreamProcessor& operator<<(unsigned short value);
    zosStreamProcessor& operator<<(int value);
    zosStreamProcessor& operator<<(unsigned int value);
    zosStreamProcessor& operator<<(long value);
    zosStreamProcessor& operator<<(unsigned long value);
    zosStreamProcessor& operator<<(float value);
    zosStreamProcessor& operator<<(double value);
    zosStreamProcessor& operator<<(zosRawBlock& value);
    zosStreamProcessor& operator<<(const char* text);

protected:
    zpError mStatus;
    zosStream* mStream; // not owned
    // The byte swapper's flag; here so that the inline reads can see it.
    bool mSwap = false;

private:
    template <class T>
    zosStreamProcessor& Read(T& value);
    template <class T>
    zosStreamProcessor& Extract(T& value);
    // -1 until the first read asks HasSwapOnlyHooks, then 0 or 1.
    int8_t mSwapOnlyHooks = -1;
    template <class T>
    zosStreamProcessor& Insert(T value);
};

class zosStreamByteSwapper : public zosStreamProcessor {
public:
    zosStreamByteSwapper();
    zosStreamByteSwapper(zpError& rError, zosStream& stream, bool swap);
    ~zosStreamByteSwapper() override;

    bool IsSwapping() const override;
    void SetSwapping(bool swap) override;
    using zosStreamProcessor::Process;
    zpError Process(zpError& result, unsigned long& value) override;
    zpError Process(zpError& result, unsigned int& value) override;
    zpError Process(zpError& result, unsigned short& value) override;
    zpError Process(zpError& result, long& value) override;
    zpError Process(zpError& result, int& value) override;
    zpError Process(zpError& result, short& value) override;

    bool HasSwapOnlyHooks() const override;

    static uint16_t Swap16(uint16_t value);

private:
    // Swaps value as the Stored type it is on the stream, then hooks it.
    template <class Stored, class Value>
    zpError SwapThenProcess(zpError& result, Value& value);
};

template <class T>
inline zosStreamProcessor& zosStreamProcessor::Read(T& value)
{
    // What the stream's typed read and the swapper's hook would do, for a
    // value of which every byte and one more are in the buffer.
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    zosStream* s = mStream;
    constexpr uint32_t kNeeded = sizeof(T) == 1 ? zosStream::kInput : zosStream::kInput | zosStream::kBinary;
    constexpr uint32_t kMask = sizeof(T) == 1 ? zosStream::kInput : zosStream::kInput | zosStream::kBinary | zosStream::kText;
    if (s == nullptr || mSwapOnlyHooks <= 0 || (s->mMode & kMask) != kNeeded || !s->HasBuffered(sizeof(T)))
        return Extract(value);
    const uint8_t* p = s->mBuffer + s->mPosition;
    if constexpr (sizeof(T) == 1) {
        value = static_cast<T>(p[0]);
    } else if constexpr (sizeof(T) == 2) {
        uint16_t bits = static_cast<uint16_t>((p[0] << 8) | p[1]);
        if (mSwap)
            bits = static_cast<uint16_t>((bits << 8) | (bits >> 8));
        value = static_cast<T>(bits);
    } else {
        uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        if (mSwap)
            bits = zosSwap32(bits);
        value = static_cast<T>(bits);
    }
    s->mPosition += uint32_t(sizeof(T));
    s->mByteDelivered = true;
    s->mValueDelivered = true;
    mStatus = Error_t_t(0);
    return *this;
}
