// The whole of zosStreamProcessor and zosStreamByteSwapper: typed reads and writes, swapped.

#include "Src/Low/P/OSFS/osStrmP.h"

#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "Src/Low/P/OSFS/osError.h"

// Moves typed values between a caller and a binary stream and gives a virtual hook per type the
// chance to change them. On a read the stream fills the value and the hook then works on it; on a
// write the hook goes first and the stream gets its result. The base hooks leave values alone,
// while the swapper's reverse 16- and 32-bit integers and finish in the base hook. Two error
// states run side by side: the stream's, which stops reads in Extract, and the processor's own,
// which the base hooks set to 0.
static const char kThisFile[] = "Src/Low/P/OSFS/osStrmP";

zosStreamProcessor::zosStreamProcessor() : mStatus(Error_t_t(0)), mStream(nullptr) {}

zosStreamProcessor::zosStreamProcessor(zpError& rError, zosStream& stream)
    : mStatus(Error_t_t(0)), mStream(nullptr)
{
    if (rError.IsOK())
        AttachStream(rError, stream);
}

zosStreamProcessor::~zosStreamProcessor()
{
    mStream = nullptr;
}

namespace {

// Apart, so that the common case below needs no frame of its own.
[[gnu::noinline]] void StatusTheLongWay(zpError& out, const zosStream* stream)
{
    if (stream == nullptr)
        out = zosMakeError(108, kThisFile, __LINE__);
    else
        out = stream->GetStatus();
}

} // namespace

void zosStreamProcessor::GetStatus(zpError& out) const
{
    // Bare codes on both sides (the usual case): nothing to copy or free.
    if (mStream != nullptr && mStream->mStatus.GetException() == nullptr && out.GetException() == nullptr) {
        out = mStream->mStatus.GetCode();
        return;
    }
    StatusTheLongWay(out, mStream);
}

bool zosStreamProcessor::HasSwapOnlyHooks() const
{
    // This makes mSwapOnlyHooks 0, and both Read and TakeInPlace want it above 0, so reads then go
    // through Extract and the virtual hook.
    return false;
}

// Since mStatus is reset here, a hook that ends by calling the base one, as the swapper's do, also
// clears an earlier processor error.
#define FV_PLAIN_HOOK(T)                                               \
    zpError zosStreamProcessor::Process(zpError& result, T& value)     \
    {                                                                  \
        (void)value;                                                   \
        mStatus = Error_t_t(0);                                        \
        result = Error_t_t(0);                                         \
        return zpError(0);                                             \
    }
FV_PLAIN_HOOK(zosRawBlock)
FV_PLAIN_HOOK(double)
FV_PLAIN_HOOK(float)
FV_PLAIN_HOOK(unsigned long)
FV_PLAIN_HOOK(unsigned int)
FV_PLAIN_HOOK(unsigned short)
FV_PLAIN_HOOK(long)
FV_PLAIN_HOOK(int)
FV_PLAIN_HOOK(short)
FV_PLAIN_HOOK(unsigned char)
FV_PLAIN_HOOK(char)
FV_PLAIN_HOOK(signed char)
#undef FV_PLAIN_HOOK

void zosStreamProcessor::AttachStream(zpError& rError, zosStream& stream)
{
    // A refused stream also drops the one attached before, so later reads and writes do nothing
    // rather than go to the old stream. On success rError stays as it was.
    if ((stream.GetMode() & zosStream::kBinary) == 0) {
        rError = zosMakeError(151, kThisFile, __LINE__);
        mStream = nullptr;
        return;
    }
    mStream = &stream;
}

uint32_t zosStreamProcessor::GetStreamMode() const
{
    return mStream != nullptr ? mStream->GetMode() : 0;
}

uint32_t zosStreamProcessor::GetPosition() const
{
    // Without a stream the answer is 0, which looks the same as the start of one; HasStream tells
    // the two apart.
    return mStream != nullptr ? mStream->GetPosition() : 0;
}

zpError zosStreamProcessor::SetPosition(uint32_t position)
{
    if (mStream == nullptr)
        return zosMakeError(108, kThisFile, __LINE__);
    return mStream->SetPosition(position);
}

void zosStreamProcessor::ClearError()
{
    // Touches the processor's status alone: a stream in error still stops Extract until
    // ClearStreamError.
    mStatus = Error_t_t(0);
}

void zosStreamProcessor::ClearStreamError()
{
    if (mStream != nullptr)
        mStream->mStatus = Error_t_t(0);
}

template <class T>
zosStreamProcessor& zosStreamProcessor::Extract(T& value)
{
    // Asked here, not in a constructor, where the class is not yet the whole one.
    if (mSwapOnlyHooks < 0)
        mSwapOnlyHooks = HasSwapOnlyHooks() ? 1 : 0;
    // With an error already on the stream, value stays untouched, so a run of reads can be checked
    // once at its end.
    if (mStream == nullptr || mStream->mStatus.IsError())
        return *this;
    *mStream >> value;
    // A value that ends the stream (146) is complete too: a cut one is 120.
    const Error_t_t code = mStream->mStatus.GetCode();
    // The hook must not see a value that the read did not fill: the swapper would reverse whatever
    // the caller's variable held before.
    if (mStream->mValueDelivered && (code == 0 || code == 146)) {
        zpError result;
        Process(result, value);
    }
    return *this;
}

// The value is this call's own copy, so a hook may swap it without changing the caller's variable.
template <class T>
zosStreamProcessor& zosStreamProcessor::Insert(T value)
{
    if (mStream == nullptr)
        return *this;
    zpError result;
    // A hook that returns an error keeps its value off the stream.
    if (Process(result, value).IsOK())
        *mStream << value;
    return *this;
}

// Read, in the header, calls Extract for these seven types from other translation units, so their
// bodies must be emitted here. The types below reach Extract through functions defined in this
// one.
template zosStreamProcessor& zosStreamProcessor::Extract(char&);
template zosStreamProcessor& zosStreamProcessor::Extract(signed char&);
template zosStreamProcessor& zosStreamProcessor::Extract(unsigned char&);
template zosStreamProcessor& zosStreamProcessor::Extract(short&);
template zosStreamProcessor& zosStreamProcessor::Extract(unsigned short&);
template zosStreamProcessor& zosStreamProcessor::Extract(int&);
template zosStreamProcessor& zosStreamProcessor::Extract(unsigned int&);
zosStreamProcessor& zosStreamProcessor::operator>>(long& value) { return Extract(value); }
zosStreamProcessor& zosStreamProcessor::operator>>(unsigned long& value) { return Extract(value); }
zosStreamProcessor& zosStreamProcessor::operator>>(float& value) { return Extract(value); }
zosStreamProcessor& zosStreamProcessor::operator>>(double& value) { return Extract(value); }
// TakeInPlace gives null until some read has settled mSwapOnlyHooks, so a block that is read first
// takes the long way through Extract.
zosStreamProcessor& zosStreamProcessor::operator>>(zosRawBlock& value)
{
    // A block the buffer holds whole is copied here, as the stream would.
    if (value.data != nullptr)
        if (const uint8_t* held = TakeInPlace(value.length)) {
            std::memcpy(value.data, held, value.length);
            return *this;
        }
    return Extract(value);
}

const uint8_t* zosStreamProcessor::TakeInPlace(uint32_t length)
{
    zosStream* s = mStream;
    // The position is tested before the subtraction, so that mSize - mPosition cannot go below
    // zero. With mSize 100 and mPosition 90, a length of 10 passes and 11 does not.
    if (s == nullptr || mSwapOnlyHooks <= 0 || !s->CanRead() || (s->mMode & zosStream::kBinary) == 0 || length == 0 ||
        s->mPosition >= s->mSize || length > s->mSize - s->mPosition)
        return nullptr;
    const uint8_t* held = s->mBuffer + s->mPosition;
    s->mPosition += length;
    s->mValueDelivered = true;
    mStatus = Error_t_t(0);
    return held;
}

zosStreamProcessor& zosStreamProcessor::operator<<(char value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(signed char value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(unsigned char value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(short value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(unsigned short value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(int value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(unsigned int value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(long value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(unsigned long value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(float value) { return Insert(value); }
zosStreamProcessor& zosStreamProcessor::operator<<(double value) { return Insert(value); }

// The block comes by reference, unlike the values given to Insert, so the caller sees what a hook
// does to it.
zosStreamProcessor& zosStreamProcessor::operator<<(zosRawBlock& value)
{
    if (mStream == nullptr)
        return *this;
    zpError result;
    if (Process(result, value).IsOK())
        *mStream << static_cast<const zosRawBlock&>(value);
    return *this;
}

zosStreamProcessor& zosStreamProcessor::operator<<(const char* text)
{
    // Text has no hook and goes to the stream as it is.
    if (mStream != nullptr)
        *mStream << text;
    return *this;
}

// --- zosStreamByteSwapper ---

zosStreamByteSwapper::zosStreamByteSwapper() {}

zosStreamByteSwapper::zosStreamByteSwapper(zpError& rError, zosStream& stream, bool swap)
{
    // The flag follows the attempt, not its outcome: a refused stream still
    // leaves the swapper set as asked.
    if (rError.IsOK()) {
        AttachStream(rError, stream);
        mSwap = swap;
    }
}

zosStreamByteSwapper::~zosStreamByteSwapper()
{
    mSwap = false;
}

bool zosStreamByteSwapper::IsSwapping() const
{
    return mSwap;
}

void zosStreamByteSwapper::SetSwapping(bool swap)
{
    // The flag is consulted for each value, so it may change between two reads.
    mSwap = swap;
}

bool zosStreamByteSwapper::HasSwapOnlyHooks() const
{
    // An exact type test: a class derived from the swapper may override a hook, so it gets false
    // and its hooks are called.
    return typeid(*this) == typeid(zosStreamByteSwapper);
}

uint16_t zosStreamByteSwapper::Swap16(uint16_t value)
{
    // The shift works on an int, and the cast drops what lies above 16 bits: 0x1234 gives 0x123400
    // | 0x12, cut to 0x3412.
    return static_cast<uint16_t>((value << 8) | (value >> 8));
}

template <class Stored, class Value>
zpError zosStreamByteSwapper::SwapThenProcess(zpError& result, Value& value)
{
    // The bytes swapped are those on the stream: a long is 32 bits there.
    if (IsSwapping()) {
        using Bits = std::make_unsigned_t<Stored>;
        // The unsigned type keeps sign bits out of the shifts, and the cast back to Stored
        // restores the sign in a wider Value: a 32-bit 0x000000FF becomes 0xFF000000, which a
        // 64-bit long holds as -16777216.
        const Bits bits = static_cast<Bits>(value);
        if constexpr (sizeof(Stored) == 2)
            value = static_cast<Stored>(Swap16(bits));
        else
            value = static_cast<Stored>(zosSwap32(bits));
    }
    // The base is named in full because a virtual call would come back to the override and recurse
    // without end.
    return zosStreamProcessor::Process(result, value);
}

zpError zosStreamByteSwapper::Process(zpError& result, unsigned long& value)
{
    return SwapThenProcess<uint32_t>(result, value);
}

zpError zosStreamByteSwapper::Process(zpError& result, unsigned int& value)
{
    return SwapThenProcess<uint32_t>(result, value);
}

zpError zosStreamByteSwapper::Process(zpError& result, unsigned short& value)
{
    return SwapThenProcess<uint16_t>(result, value);
}

zpError zosStreamByteSwapper::Process(zpError& result, long& value)
{
    return SwapThenProcess<int32_t>(result, value);
}

zpError zosStreamByteSwapper::Process(zpError& result, int& value)
{
    return SwapThenProcess<int32_t>(result, value);
}

zpError zosStreamByteSwapper::Process(zpError& result, short& value)
{
    return SwapThenProcess<int16_t>(result, value);
}
