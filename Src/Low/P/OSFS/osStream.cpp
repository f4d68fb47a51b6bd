// zosStream's buffer, status and the reads and peeks every format goes through.

#include "Src/Low/P/OSFS/osStream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/Primary/pString.h"

// Moves bytes between a buffer and a medium, and converts numbers to and from those bytes as
// big-endian binary or decimal text. Typed reads go through ExtractByte or ExtractNumber down to
// GetByte, which calls Flush to refill; typed writes go through InsertNumber down to PutByte,
// which calls Flush to drain. All of them share mPosition, mSize and mStatus. An end-of-stream
// status can accompany a byte that did arrive, so readers look at mByteDelivered as well as the
// status.
static const char kThisFile[] = "Src/Low/P/OSFS/osStream";

// The mode bits are set only once the buffer exists, so after a failure CanRead and CanWrite both
// answer false. With mPosition 0 and mSize 2048 an output buffer is empty but an input buffer
// counts as full, so a derived input class must fill it or mark it used up before the first read.
zosStream::zosStream(zpError& rError, uint32_t mode)
    : mMode(0), mStatus(rError.GetCode()), mBuffer(nullptr), mSize(0), mPosition(0), mToken{}
{
    if (rError.IsError())
        return; // unusable: no mode bits, no buffer, a failed status
    mBuffer = static_cast<uint8_t*>(std::malloc(kBufferSize));
    if (mBuffer == nullptr) {
        rError = zosMakeError(3, kThisFile, __LINE__);
        mStatus = Error_t_t(3);
        return;
    }
    mSize = kBufferSize;
    mMode = mode | kOwnsBuffer;
    mStatus = Error_t_t(0);
}

// On input the size bytes already in the caller's buffer are readable at once, without a refill. A
// null buffer gets size 0, which the byte functions test before they touch it.
zosStream::zosStream(void* buffer, uint32_t size, uint32_t mode)
    : mMode(mode | kExternalBuffer),
      mStatus(Error_t_t(0)),
      mBuffer(static_cast<uint8_t*>(buffer)),
      mSize(buffer != nullptr ? size : 0),
      mPosition(0),
      mToken{}
{
}

// Derived classes have to flush pending output in their own destructors: by now the derived part
// is gone and RawWrite is pure virtual here.
zosStream::~zosStream()
{
    if ((mMode & kOwnsBuffer) != 0)
        std::free(mBuffer);
}

uint32_t zosStream::GetBufferSize()
{
    return mSize;
}

zpError zosStream::GetName(zpString& name)
{
    (void)name;
    return zosMakeError(4, kThisFile, __LINE__);
}

void zosStream::SetStatus(Error_t_t code, uint32_t line, bool record)
{
    mStatus = zosMakeError(code, kThisFile, line, record);
}

void zosStream::Flush()
{
    if ((mMode & kInput) != 0) {
        // On input mSize is the number of valid bytes, not the room in the buffer, so mPosition >=
        // mSize means that nothing is left.
        uint32_t count = mBuffer != nullptr ? RawRead(mBuffer, mSize) : 0;
        mSize = count;
        // 146 is set only into a clear status, so an error that RawRead put there survives.
        if (count == 0 && mStatus.GetCode() == 0)
            SetStatus(146, __LINE__, false);
        mPosition = 0;
        return;
    }
    if ((mMode & kOutput) != 0) {
        // Written whatever the status holds: an earlier read or format error
        // must not cost the bytes already buffered.
        zpError result = RawWrite(mBuffer, mPosition);
        if (result.IsError()) {
            result.ChangeCode(107, zpCStringContext(kThisFile, __LINE__, "draining the stream buffer"));
            mStatus = result;
        }
        // Reset after a failed write too: those bytes are dropped and not written again by the
        // next flush.
        mPosition = 0;
        return;
    }
    mPosition = 0;
}

zpError zosStream::Read(void* dest, uint32_t count, uint32_t& countRead)
{
    countRead = RawRead(dest, count);
    return mStatus;
}

char zosStream::PeekByte()
{
    if (mPosition >= mSize)
        Flush();
    // A data byte 0xFF looks the same as this -1, so callers have to check the status and
    // position, as ScanToken does. Peeking does not advance, but its refill can set the status to
    // 146.
    if (mStatus.GetCode() == 146 || mPosition >= mSize)
        return static_cast<char>(-1);
    return static_cast<char>(mBuffer[mPosition]);
}

char zosStream::PutByte(char c)
{
    if (mBuffer == nullptr || mSize == 0)
        return c;
    // A full buffer is drained when the next byte comes, not when it fills up, so the last bytes
    // stay pending until someone calls Flush.
    if (mPosition >= mSize)
        Flush();
    mBuffer[mPosition++] = static_cast<uint8_t>(c);
    return c;
}

void zosStream::PutBytes(const char* bytes, size_t count)
{
    if (mBuffer == nullptr || mSize == 0)
        return;
    while (count > 0) {
        if (mPosition >= mSize)
            Flush();
        if (mPosition >= mSize) {
            // Not drained: byte by byte, as PutByte goes on.
            for (; count > 0; --count)
                PutByte(*bytes++);
            return;
        }
        // With 2000 of 2048 bytes used and 100 to write, the first pass copies 48, then the flush
        // makes room for the other 52.
        const size_t n = std::min<size_t>(count, mSize - mPosition);
        std::memcpy(mBuffer + mPosition, bytes, n);
        mPosition += uint32_t(n);
        bytes += n;
        count -= n;
    }
}

char zosStream::GetByte()
{
    if (mPosition >= mSize)
        Flush();
    // A failed status withholds even bytes that are still buffered. The 0 returned here could also
    // be data; the cleared mByteDelivered tells them apart, and it is never set back to true here.
    if (mStatus.GetCode() != 0 || mPosition >= mSize) {
        mByteDelivered = false;
        return 0;
    }
    char c = static_cast<char>(mBuffer[mPosition++]);
    // Refilled at once, so the end shows right after the last byte.
    if (mPosition == mSize)
        Flush();
    return c;
}

// Sets the flag that GetByte can only clear, then accepts status 146 along with a byte: that is
// the last byte of the stream, whose refill found nothing more. Any other error rejects the byte.
bool zosStream::TakeByte(uint8_t& byte)
{
    mByteDelivered = true;
    char c = GetByte();
    if (!mByteDelivered)
        return false;
    Error_t_t code = mStatus.GetCode();
    if (code != 0 && code != 146)
        return false;
    byte = static_cast<uint8_t>(c);
    return true;
}

// Builds the value from the most significant byte down, and leaves the caller's value alone on
// failure. For a width of 4, exactly four remaining bytes give the value with status 146; three
// give 120; none gives a plain 146.
bool zosStream::ReadBinary(uint64_t& value, unsigned width)
{
    uint64_t result = 0;
    for (unsigned i = 0; i < width; ++i) {
        uint8_t byte = 0;
        if (mStatus.GetCode() != 0 || !TakeByte(byte)) {
            // Nothing at all was left: the plain end of the stream. Part of a
            // value: the data is cut short.
            if (i > 0 && (mStatus.GetCode() == 0 || mStatus.GetCode() == 146))
                mStatus = zosMakeError(kTruncatedValue, kThisFile, __LINE__, true,
                                       "a value was cut short by the end of the stream");
            return false;
        }
        result = (result << 8) | byte;
    }
    value = result;
    return true;
}

void zosStream::WriteBinary(uint64_t value, unsigned width)
{
    // The highest byte goes first: 258 with width 4 is written as 00 00 01 02.
    for (unsigned i = width; i > 0; --i)
        PutByte(static_cast<char>((value >> (8 * (i - 1))) & 0xFF));
}

void zosStream::WriteText(const char* text)
{
    for (; *text != '\0'; ++text)
        PutByte(*text);
}

// Collects the longest run that fits the kind and leaves the byte that ended it unread. Leading
// blanks are not skipped, so a token that starts with one comes out empty. There is no exponent
// either: "1e5" gives "1" and leaves "e5" in the stream.
bool zosStream::ScanToken(Kind kind)
{
    if (!CanRead())
        return false;
    uint32_t length = 0;
    auto take = [&]() -> bool {
        // One place is kept for the terminator: 79 characters fit, and an 80th sets 115 and stays
        // unread.
        if (length + 1 >= kTokenSize) {
            mToken[length] = '\0';
            SetStatus(115, __LINE__);
            return false;
        }
        mToken[length++] = GetByte();
        return true;
    };
    auto next = [&](char& c) -> bool {
        c = PeekByte();
        // Tests the state rather than the character, since PeekByte's -1 may also be a real byte.
        // After the last byte of the stream the status is 146, which ends the token normally.
        return mStatus.GetCode() == 0 && mPosition < mSize;
    };
    char c = 0;
    // An unsigned token has no sign, so a '-' ends it at once and leaves it empty.
    bool digits = kind == Kind::kUnsigned;
    if (!digits) {
        if (next(c)) {
            if (c == '-') {
                take();
                digits = true;
            } else if (c >= '0' && c <= '9') {
                digits = true;
            }
        }
    }
    bool fraction = false;
    if (digits) {
        while (next(c)) {
            if (c >= '0' && c <= '9') {
                if (!take())
                    break;
            } else if (kind == Kind::kFloating && c == '.' && !fraction) {
                // Only one point is taken: "1.2.3" gives "1.2" and leaves ".3". A token cannot
                // begin with a point.
                fraction = true;
                if (!take())
                    break;
            } else {
                break;
            }
        }
    }
    mToken[length] = '\0';
    return true;
}

namespace {

// Text saturates where the 32-bit run-time's strtol and strtoul do for values
// of up to four bytes (a short then keeps the low 16 bits), at the 64-bit
// bounds for wider ones.
constexpr long long kInt32Min = -2147483647LL - 1;
constexpr long long kInt32Max = 2147483647LL;
constexpr unsigned long long kUInt32Max = 4294967295ULL;

// The bounds depend on the stored width, not on the exact type: a short is clamped as 32 bits
// first. "3000000000" read as an int gives 2147483647; read as a short it is clamped to the same
// value, whose low 16 bits are -1.
template <class Stored>
constexpr long long kTextMin = sizeof(Stored) <= 4 ? kInt32Min : LLONG_MIN;
template <class Stored>
constexpr long long kTextMax = sizeof(Stored) <= 4 ? kInt32Max : LLONG_MAX;
template <class Stored>
constexpr unsigned long long kTextUnsignedMax = sizeof(Stored) <= 4 ? kUInt32Max : ULLONG_MAX;

// The bit pattern of a floating value, as wide as the value.
template <class Floating>
using BitsOf = std::conditional_t<sizeof(Floating) == 4, uint32_t, uint64_t>;

} // namespace

// Scans a token, then converts it as the widest type of its kind before narrowing to Stored. It
// returns false only when the stream could not be read at all, so a malformed number still reaches
// the caller as 0, with the status telling of it.
template <class Stored>
bool zosStream::ReadDecimal(Stored& value)
{
    constexpr bool kFloating = std::is_floating_point_v<Stored>;
    constexpr bool kSigned = std::is_signed_v<Stored>;
    // The floating test must come first, because is_signed_v is also true for float and double.
    if (!ScanToken(kFloating ? Kind::kFloating : (kSigned ? Kind::kSigned : Kind::kUnsigned)))
        return false;
    char* end = nullptr;
    if constexpr (kFloating) {
        value = static_cast<Stored>(std::strtod(mToken, &end));
    } else if constexpr (kSigned) {
        long long parsed = std::strtoll(mToken, &end, 10);
        value = static_cast<Stored>(std::clamp(parsed, kTextMin<Stored>, kTextMax<Stored>));
    } else {
        unsigned long long parsed = std::strtoull(mToken, &end, 10);
        value = static_cast<Stored>(std::min(parsed, kTextUnsignedMax<Stored>));
    }
    // No conversion means an empty token or a lone "-". The 114 also replaces a 146 left by a
    // stream that ended right there.
    if (end == mToken && mStatus.GetCode() != 115)
        SetStatus(114, __LINE__);
    return true;
}

// --- extraction ---

template <class Value>
zosStream& zosStream::ExtractByte(Value& value)
{
    // A byte is one raw byte in either mode.
    mValueDelivered = false;
    uint8_t byte = 0;
    // The shortcut needs at least two bytes left; the last one goes through GetByte, which refills
    // at once and so reports the end of the stream on time.
    if (HasBuffered(1) && (mMode & kInput) != 0) {
        mByteDelivered = true;
        value = static_cast<Value>(mBuffer[mPosition++]);
        mValueDelivered = true;
    } else if (CanRead() && TakeByte(byte)) {
        value = static_cast<Value>(byte);
        mValueDelivered = true;
    }
    return *this;
}

// Reads into a local Stored first, so the caller's variable changes only when a value arrived. A
// stream in neither text nor binary mode delivers nothing and sets no error.
template <class Stored, class Value>
zosStream& zosStream::ExtractNumber(Value& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    Stored stored{};
    bool arrived = false;
    if ((mMode & kText) != 0) {
        arrived = ReadDecimal(stored);
    } else if ((mMode & kBinary) != 0) {
        uint64_t raw = 0;
        if (HasBuffered(sizeof(Stored))) {
            const uint8_t* p = mBuffer + mPosition;
            // Same byte order as ReadBinary: 00 00 01 02 becomes 258.
            for (unsigned i = 0; i < sizeof(Stored); ++i)
                raw = (raw << 8) | p[i];
            mPosition += uint32_t(sizeof(Stored));
            mByteDelivered = true;
            arrived = true;
        } else {
            arrived = ReadBinary(raw, sizeof(Stored));
        }
        if constexpr (std::is_floating_point_v<Stored>) {
            // The raw integer is first cut to the width of the float, then copied bit for bit; a
            // cast would convert its numeric value instead.
            const auto bits = static_cast<BitsOf<Stored>>(raw);
            std::memcpy(&stored, &bits, sizeof stored);
        } else {
            stored = static_cast<Stored>(raw);
        }
    }
    if (arrived) {
        value = stored;
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(char& value) { return ExtractByte(value); }
zosStream& zosStream::operator>>(signed char& value) { return ExtractByte(value); }
zosStream& zosStream::operator>>(unsigned char& value) { return ExtractByte(value); }
zosStream& zosStream::operator>>(short& value) { return ExtractNumber<int16_t>(value); }
zosStream& zosStream::operator>>(unsigned short& value) { return ExtractNumber<uint16_t>(value); }
zosStream& zosStream::operator>>(int& value) { return ExtractNumber<int32_t>(value); }
zosStream& zosStream::operator>>(unsigned int& value) { return ExtractNumber<uint32_t>(value); }
// A stored long is 32 bits, in text as in binary.
zosStream& zosStream::operator>>(long& value) { return ExtractNumber<int32_t>(value); }
zosStream& zosStream::operator>>(unsigned long& value) { return ExtractNumber<uint32_t>(value); }
zosStream& zosStream::operator>>(long long& value) { return ExtractNumber<int64_t>(value); }
zosStream& zosStream::operator>>(unsigned long long& value) { return ExtractNumber<uint64_t>(value); }
zosStream& zosStream::operator>>(float& value) { return ExtractNumber<float>(value); }
zosStream& zosStream::operator>>(double& value) { return ExtractNumber<double>(value); }

zosStream& zosStream::operator>>(zosRawBlock& block)
{
    mValueDelivered = false;
    // The length tells the caller how much arrived: a read that delivers
    // nothing says 0, never the count that was asked for.
    if (!CanRead()) {
        block.length = 0;
        return *this;
    }
    if ((mMode & kBinary) == 0) {
        if ((mMode & kText) != 0)
            SetStatus(30, __LINE__);
        block.length = 0;
        return *this;
    }
    // length is both the request and the result, so the request is saved before it is cleared; the
    // early returns below then report 0.
    uint32_t wanted = block.length;
    block.length = 0;
    if (wanted == 0)
        return *this;
    if (block.data == nullptr) {
        SetStatus(103, __LINE__);
        return *this;
    }
    auto* dest = static_cast<uint8_t*>(block.data);
    if (mPosition < mSize) {
        // With 30 bytes buffered and 100 wanted, 30 are copied here and the other 70 are asked of
        // RawRead. A short read shows in length; this operator sets no status for it.
        const uint32_t n = std::min<uint32_t>(wanted, uint32_t(mSize - mPosition));
        std::memcpy(dest, mBuffer + mPosition, n);
        mPosition += n;
        block.length = n;
    }
    // Only a block the buffer cannot satisfy goes to the medium; the buffer is
    // then empty and the next byte read refills from where RawRead stopped.
    // A block served from the buffer keeps the buffered bytes behind it.
    if (block.length < wanted)
        block.length += RawRead(dest + block.length, wanted - block.length);
    mValueDelivered = true;
    return *this;
}

zosStream& zosStream::operator>>(std::ostream& out)
{
    if ((mMode & kInput) == 0)
        return *this;
    while (out.good() && mStatus.GetCode() == 0) {
        mByteDelivered = true;
        char c = GetByte();
        Error_t_t code = mStatus.GetCode();
        if (!mByteDelivered || (code != 0 && code != 146))
            break;
        // Reached with status 146 for the final byte, which is thus copied before the loop
        // condition stops.
        out.put(c);
    }
    return *this;
}

// --- insertion ---

template <class Stored>
zosStream& zosStream::InsertNumber(Stored value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        if constexpr (std::is_floating_point_v<Stored>) {
            // "%f" of the largest values needs far more than the token area.
            char text[400];
            // The largest double has 309 digits before the point; with sign, point, six decimals
            // and terminator that makes 318 characters.
            std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
            WriteText(text);
        } else {
            // The end pointer stops one short of the token area to leave room for the terminator.
            // mToken is shared with ScanToken, so its former content is lost.
            const std::to_chars_result end = std::to_chars(mToken, mToken + kTokenSize - 1, value);
            *end.ptr = '\0';
            WriteText(mToken);
        }
    } else if ((mMode & kBinary) != 0) {
        if constexpr (std::is_floating_point_v<Stored>) {
            BitsOf<Stored> bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            WriteBinary(bits, sizeof bits);
        } else {
            // Made unsigned at its own width before it widens to 64 bits: a short of -2 becomes
            // FFFE and is written as FF FE.
            WriteBinary(static_cast<std::make_unsigned_t<Stored>>(value), sizeof(Stored));
        }
    }
    return *this;
}

// Characters are raw bytes in text mode too: 'A' writes one byte, while the int 65 writes the two
// characters "65". The signed and unsigned char operators follow this one.
zosStream& zosStream::operator<<(char value)
{
    if (CanWrite())
        PutByte(value);
    return *this;
}

zosStream& zosStream::operator<<(signed char value) { return *this << static_cast<char>(value); }
zosStream& zosStream::operator<<(unsigned char value) { return *this << static_cast<char>(value); }
zosStream& zosStream::operator<<(short value) { return InsertNumber<int16_t>(value); }
zosStream& zosStream::operator<<(unsigned short value) { return InsertNumber<uint16_t>(value); }
zosStream& zosStream::operator<<(int value) { return InsertNumber<int32_t>(value); }
zosStream& zosStream::operator<<(unsigned int value) { return InsertNumber<uint32_t>(value); }
// A stored long is 32 bits, in text as in binary: the high bits are dropped.
zosStream& zosStream::operator<<(long value) { return InsertNumber<int32_t>(static_cast<int32_t>(value)); }
zosStream& zosStream::operator<<(unsigned long value) { return InsertNumber<uint32_t>(static_cast<uint32_t>(value)); }
zosStream& zosStream::operator<<(long long value) { return InsertNumber<int64_t>(value); }
zosStream& zosStream::operator<<(unsigned long long value) { return InsertNumber<uint64_t>(value); }
zosStream& zosStream::operator<<(float value) { return InsertNumber<float>(value); }
zosStream& zosStream::operator<<(double value) { return InsertNumber<double>(value); }

zosStream& zosStream::operator<<(const char* text)
{
    if (CanWrite() && text != nullptr && (mMode & (kText | kBinary)) != 0)
        WriteText(text);
    return *this;
}

zosStream& zosStream::operator<<(const zosRawBlock& block)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kBinary) == 0) {
        if ((mMode & kText) != 0)
            SetStatus(30, __LINE__);
        return *this;
    }
    if (block.length == 0)
        return *this;
    if (block.data == nullptr) {
        SetStatus(103, __LINE__);
        return *this;
    }
    // A block larger than the whole buffer goes straight to the medium. Pending bytes must be
    // drained first, or they would land behind the block.
    if (block.length > mSize) {
        if (mPosition > 0)
            Flush();
        if (mStatus.GetCode() == 0) {
            zpError result = RawWrite(block.data, block.length);
            if (result.IsError())
                mStatus = result;
        }
        return *this;
    }
    // With 2000 of 2048 bytes used, a block of 100 does not fit the remaining 48, so the buffer is
    // drained and the block starts at position 0.
    if (block.length > mSize - mPosition)
        Flush();
    // The flush may just have failed; the block is then not buffered.
    if (mStatus.GetCode() != 0)
        return *this;
    std::memcpy(mBuffer + mPosition, block.data, block.length);
    mPosition += block.length;
    return *this;
}

zosStream& zosStream::operator<<(std::istream& in)
{
    if ((mMode & kOutput) == 0)
        return *this;
    while (in.good() && mStatus.GetCode() == 0) {
        // get() returns an int so that a byte 0xFF stays distinct from the end of the input.
        int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        PutByte(static_cast<char>(c));
    }
    Flush();
    return *this;
}

// --- lines ---

uint32_t zosStream::ReadLine(char* dest, uint32_t destSize)
{
    // With a status already set, dest is left untouched, not even terminated. A return of 0 also
    // stands for an empty line, so callers need the status to tell them apart.
    if (mStatus.GetCode() != 0)
        return 0;
    uint32_t stored = 0;
    for (;;) {
        mByteDelivered = true;
        char c = GetByte();
        Error_t_t code = mStatus.GetCode();
        if (!mByteDelivered || (code != 0 && code != 146))
            break;
        // Either character alone ends a line, so CR LF reads as the line and then an empty one.
        if (c == '\n' || c == '\r')
            break;
        // Characters that do not fit are still consumed: with destSize 4, "hello" is stored as
        // "hel" and 3 is returned.
        if (dest != nullptr && destSize > 0 && stored < destSize - 1)
            dest[stored++] = c;
        // Status 146 came with this byte, so it was the last; it had to be stored before leaving.
        if (code != 0)
            break;
    }
    if (dest != nullptr && destSize != 0)
        dest[stored] = '\0';
    return stored;
}

uint32_t zosStream::ReadLine(std::string& out)
{
    // Cleared before the status test, so a failed stream gives an empty string and not the
    // previous line.
    out.clear();
    if (mStatus.GetCode() != 0)
        return 0;
    for (;;) {
        mByteDelivered = true;
        char c = GetByte();
        Error_t_t code = mStatus.GetCode();
        if (!mByteDelivered || (code != 0 && code != 146))
            break;
        if (c == '\n' || c == '\r')
            break;
        out.push_back(c);
        if (code != 0)
            break;
    }
    return uint32_t(out.size());
}

void zosStream::SkipLine()
{
    if (mStatus.GetCode() != 0)
        return;
    for (;;) {
        mByteDelivered = true;
        char c = GetByte();
        // Stops at any status, 146 included: there is no byte to keep, so the last one needs no
        // special case.
        if (!mByteDelivered || mStatus.GetCode() != 0 || c == '\n' || c == '\r')
            break;
    }
}
