#include "Src/Low/P/OSFS/osStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/Low/P/OSFS/osStream";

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

zosStream::zosStream(void* buffer, uint32_t size, uint32_t mode)
    : mMode(mode | kExternalBuffer),
      mStatus(Error_t_t(0)),
      mBuffer(static_cast<uint8_t*>(buffer)),
      mSize(buffer != nullptr ? size : 0),
      mPosition(0),
      mToken{}
{
}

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
        uint32_t count = mBuffer != nullptr ? RawRead(mBuffer, mSize) : 0;
        mSize = count;
        if (count == 0 && mStatus.GetCode() == 0)
            SetStatus(146, __LINE__, false);
        mPosition = 0;
        return;
    }
    if ((mMode & kOutput) != 0) {
        // A stream that already failed drops what it holds: writing it after a
        // lost block would leave a hole in the medium.
        if (mStatus.GetCode() == 0) {
            zpError result = RawWrite(mBuffer, mPosition);
            if (result.IsError()) {
                result.ChangeCode(107, zpCStringContext(kThisFile, __LINE__, "draining the stream buffer"));
                mStatus = result;
            }
        }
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
    if (mStatus.GetCode() == 146 || mPosition >= mSize)
        return static_cast<char>(-1);
    return static_cast<char>(mBuffer[mPosition]);
}

char zosStream::PutByte(char c)
{
    if (mBuffer == nullptr || mSize == 0)
        return c;
    if (mPosition >= mSize)
        Flush();
    mBuffer[mPosition++] = static_cast<uint8_t>(c);
    return c;
}

char zosStream::GetByte()
{
    if (mPosition >= mSize)
        Flush();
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
    for (unsigned i = width; i > 0; --i)
        PutByte(static_cast<char>((value >> (8 * (i - 1))) & 0xFF));
}

void zosStream::WriteText(const char* text)
{
    for (; *text != '\0'; ++text)
        PutByte(*text);
}

bool zosStream::ScanToken(Kind kind)
{
    if (!CanRead())
        return false;
    uint32_t length = 0;
    auto take = [&]() -> bool {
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
        return mStatus.GetCode() == 0 && mPosition < mSize;
    };
    char c = 0;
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

bool zosStream::ReadSigned(long long& value, long long low, long long high)
{
    if (!ScanToken(Kind::kSigned))
        return false;
    char* end = nullptr;
    long long result = std::strtoll(mToken, &end, 10);
    if (result < low)
        result = low;
    if (result > high)
        result = high;
    if (end == mToken && mStatus.GetCode() != 115)
        SetStatus(114, __LINE__);
    value = result;
    return true;
}

bool zosStream::ReadUnsigned(unsigned long long& value, unsigned long long high)
{
    if (!ScanToken(Kind::kUnsigned))
        return false;
    char* end = nullptr;
    unsigned long long result = std::strtoull(mToken, &end, 10);
    if (result > high)
        result = high;
    if (end == mToken && mStatus.GetCode() != 115)
        SetStatus(114, __LINE__);
    value = result;
    return true;
}

bool zosStream::ReadFloating(double& value)
{
    if (!ScanToken(Kind::kFloating))
        return false;
    char* end = nullptr;
    double result = std::strtod(mToken, &end);
    if (end == mToken && mStatus.GetCode() != 115)
        SetStatus(114, __LINE__);
    value = result;
    return true;
}

// --- extraction ---

namespace {

// The 32-bit run-time's strtol and strtoul saturate at these bounds.
constexpr long long kInt32Min = -2147483647LL - 1;
constexpr long long kInt32Max = 2147483647LL;
constexpr unsigned long long kUInt32Max = 4294967295ULL;

} // namespace

zosStream& zosStream::operator>>(char& value)
{
    mValueDelivered = false;
    uint8_t byte = 0;
    if (CanRead() && TakeByte(byte)) {
        value = static_cast<char>(byte);
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(signed char& value)
{
    mValueDelivered = false;
    uint8_t byte = 0;
    if (CanRead() && TakeByte(byte)) {
        value = static_cast<signed char>(byte);
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(unsigned char& value)
{
    mValueDelivered = false;
    uint8_t byte = 0;
    if (CanRead() && TakeByte(byte)) {
        value = byte;
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(short& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    if ((mMode & kText) != 0) {
        long long v = 0;
        if (ReadSigned(v, kInt32Min, kInt32Max)) {
            value = static_cast<short>(static_cast<uint16_t>(v & 0xFFFF));
            mValueDelivered = true;
        }
    } else if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (ReadBinary(v, 2)) {
            value = static_cast<short>(static_cast<uint16_t>(v));
            mValueDelivered = true;
        }
    }
    return *this;
}

zosStream& zosStream::operator>>(unsigned short& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    if ((mMode & kText) != 0) {
        unsigned long long v = 0;
        if (ReadUnsigned(v, kUInt32Max)) {
            value = static_cast<unsigned short>(v & 0xFFFF);
            mValueDelivered = true;
        }
    } else if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (ReadBinary(v, 2)) {
            value = static_cast<unsigned short>(v);
            mValueDelivered = true;
        }
    }
    return *this;
}

bool zosStream::ReadInt32(int32_t& value)
{
    if (!CanRead())
        return false;
    if ((mMode & kText) != 0) {
        long long v = 0;
        if (!ReadSigned(v, kInt32Min, kInt32Max))
            return false;
        value = static_cast<int32_t>(v);
        return true;
    }
    if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (!ReadBinary(v, 4))
            return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    return false;
}

bool zosStream::ReadUInt32(uint32_t& value)
{
    if (!CanRead())
        return false;
    if ((mMode & kText) != 0) {
        unsigned long long v = 0;
        if (!ReadUnsigned(v, kUInt32Max))
            return false;
        value = static_cast<uint32_t>(v);
        return true;
    }
    if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (!ReadBinary(v, 4))
            return false;
        value = static_cast<uint32_t>(v);
        return true;
    }
    return false;
}

zosStream& zosStream::operator>>(int& value)
{
    mValueDelivered = false;
    int32_t v = 0;
    if (ReadInt32(v)) {
        value = v;
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(unsigned int& value)
{
    mValueDelivered = false;
    uint32_t v = 0;
    if (ReadUInt32(v)) {
        value = v;
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(long& value)
{
    mValueDelivered = false;
    int32_t v = 0;
    if (ReadInt32(v)) {
        value = v;
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(unsigned long& value)
{
    mValueDelivered = false;
    uint32_t v = 0;
    if (ReadUInt32(v)) {
        value = v;
        mValueDelivered = true;
    }
    return *this;
}

zosStream& zosStream::operator>>(long long& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    if ((mMode & kText) != 0) {
        long long v = 0;
        if (ReadSigned(v, INT64_MIN, INT64_MAX)) {
            value = v;
            mValueDelivered = true;
        }
    } else if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (ReadBinary(v, 8)) {
            value = static_cast<long long>(v);
            mValueDelivered = true;
        }
    }
    return *this;
}

zosStream& zosStream::operator>>(unsigned long long& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    if ((mMode & kText) != 0) {
        unsigned long long v = 0;
        if (ReadUnsigned(v, UINT64_MAX)) {
            value = v;
            mValueDelivered = true;
        }
    } else if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (ReadBinary(v, 8)) {
            value = v;
            mValueDelivered = true;
        }
    }
    return *this;
}

zosStream& zosStream::operator>>(float& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    if ((mMode & kText) != 0) {
        double v = 0;
        if (ReadFloating(v)) {
            value = static_cast<float>(v);
            mValueDelivered = true;
        }
    } else if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (ReadBinary(v, 4)) {
            uint32_t bits = static_cast<uint32_t>(v);
            std::memcpy(&value, &bits, sizeof value);
            mValueDelivered = true;
        }
    }
    return *this;
}

zosStream& zosStream::operator>>(double& value)
{
    mValueDelivered = false;
    if (!CanRead())
        return *this;
    if ((mMode & kText) != 0) {
        double v = 0;
        if (ReadFloating(v)) {
            value = v;
            mValueDelivered = true;
        }
    } else if ((mMode & kBinary) != 0) {
        uint64_t v = 0;
        if (ReadBinary(v, 8)) {
            std::memcpy(&value, &v, sizeof value);
            mValueDelivered = true;
        }
    }
    return *this;
}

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
    uint32_t wanted = block.length;
    block.length = 0;
    if (wanted == 0)
        return *this;
    if (block.data == nullptr) {
        SetStatus(103, __LINE__);
        return *this;
    }
    auto* dest = static_cast<uint8_t*>(block.data);
    while (mPosition < mSize && block.length < wanted)
        dest[block.length++] = mBuffer[mPosition++];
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
        out.put(c);
    }
    return *this;
}

// --- insertion ---

zosStream& zosStream::operator<<(char value)
{
    if (CanWrite())
        PutByte(value);
    return *this;
}

zosStream& zosStream::operator<<(signed char value)
{
    if (CanWrite())
        PutByte(static_cast<char>(value));
    return *this;
}

zosStream& zosStream::operator<<(unsigned char value)
{
    if (CanWrite())
        PutByte(static_cast<char>(value));
    return *this;
}

zosStream& zosStream::operator<<(short value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        std::snprintf(mToken, sizeof mToken, "%hd", value);
        WriteText(mToken);
    } else if ((mMode & kBinary) != 0) {
        WriteBinary(static_cast<uint16_t>(value), 2);
    }
    return *this;
}

zosStream& zosStream::operator<<(unsigned short value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        std::snprintf(mToken, sizeof mToken, "%hu", value);
        WriteText(mToken);
    } else if ((mMode & kBinary) != 0) {
        WriteBinary(value, 2);
    }
    return *this;
}

zosStream& zosStream::operator<<(int value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        std::snprintf(mToken, sizeof mToken, "%d", value);
        WriteText(mToken);
    } else if ((mMode & kBinary) != 0) {
        WriteBinary(static_cast<uint32_t>(value), 4);
    }
    return *this;
}

zosStream& zosStream::operator<<(unsigned int value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        std::snprintf(mToken, sizeof mToken, "%u", value);
        WriteText(mToken);
    } else if ((mMode & kBinary) != 0) {
        WriteBinary(value, 4);
    }
    return *this;
}

zosStream& zosStream::operator<<(long value)
{
    // A stored long is 32 bits, in text as in binary.
    return *this << static_cast<int>(static_cast<int32_t>(value));
}

zosStream& zosStream::operator<<(unsigned long value)
{
    return *this << static_cast<unsigned int>(static_cast<uint32_t>(value));
}

zosStream& zosStream::operator<<(long long value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        std::snprintf(mToken, sizeof mToken, "%lld", value);
        WriteText(mToken);
    } else if ((mMode & kBinary) != 0) {
        WriteBinary(static_cast<uint64_t>(value), 8);
    }
    return *this;
}

zosStream& zosStream::operator<<(unsigned long long value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        std::snprintf(mToken, sizeof mToken, "%llu", value);
        WriteText(mToken);
    } else if ((mMode & kBinary) != 0) {
        WriteBinary(value, 8);
    }
    return *this;
}

zosStream& zosStream::operator<<(float value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        // The largest values need far more than the token area.
        char text[400];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
        WriteText(text);
    } else if ((mMode & kBinary) != 0) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        WriteBinary(bits, 4);
    }
    return *this;
}

zosStream& zosStream::operator<<(double value)
{
    if (!CanWrite())
        return *this;
    if ((mMode & kText) != 0) {
        char text[400];
        std::snprintf(text, sizeof text, "%f", value);
        WriteText(text);
    } else if ((mMode & kBinary) != 0) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        WriteBinary(bits, 8);
    }
    return *this;
}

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
    if (block.length > mSize - mPosition)
        Flush();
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
    if (mStatus.GetCode() != 0)
        return 0;
    uint32_t stored = 0;
    for (;;) {
        mByteDelivered = true;
        char c = GetByte();
        Error_t_t code = mStatus.GetCode();
        if (!mByteDelivered || (code != 0 && code != 146))
            break;
        if (c == '\n' || c == '\r')
            break;
        if (dest != nullptr && destSize > 0 && stored < destSize - 1)
            dest[stored++] = c;
        if (code != 0)
            break;
    }
    if (dest != nullptr && destSize != 0)
        dest[stored] = '\0';
    return stored;
}

void zosStream::SkipLine()
{
    if (mStatus.GetCode() != 0)
        return;
    for (;;) {
        mByteDelivered = true;
        char c = GetByte();
        if (!mByteDelivered || mStatus.GetCode() != 0 || c == '\n' || c == '\r')
            break;
    }
}
