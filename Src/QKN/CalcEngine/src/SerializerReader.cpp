// The whole of SerializerReader: the boundary's byte image read and checked.

#include "Src/QKN/CalcEngine/src/SerializerReader.h"

#include <cstring>

namespace qkn {

SerializerReader::SerializerReader(const void* data, int32_t size) noexcept
    // A negative size stays so: every read, even of 0 bytes, then fails. No data has no bytes to give.
    : mData(static_cast<const uint8_t*>(data)), mSize(data == nullptr && size > 0 ? 0 : size), mPosition(0),
      mFailed(false)
{
}

SerializerReader::~SerializerReader() = default;

uint32_t SerializerReader::GetRemaining() const noexcept
{
    return mFailed || mSize <= mPosition ? 0 : uint32_t(mSize - mPosition);
}

bool SerializerReader::Check(uint32_t count) noexcept
{
    // In 64 bits, so a huge count cannot wrap past the test.
    if (mFailed || int64_t(mPosition) + int64_t(count) > int64_t(mSize)) {
        mFailed = true;
        return false;
    }
    return true;
}

void SerializerReader::Peek(void* destination, uint32_t count) noexcept
{
    if (Check(count) && count != 0)
        std::memcpy(destination, mData + mPosition, count);
}

void SerializerReader::Read(void* destination, uint32_t count) noexcept
{
    if (!Check(count))
        return;
    if (count != 0)
        std::memcpy(destination, mData + mPosition, count);
    mPosition += int32_t(count);
}

void SerializerReader::ReadString(std::string& text)
{
    uint32_t length = 0;
    if (!Check(sizeof(length)))
        return;
    std::memcpy(&length, mData + mPosition, sizeof(length));
    mPosition += int32_t(sizeof(length));
    if (!Check(length))
        return;
    text.assign(reinterpret_cast<const char*>(mData + mPosition), length);
    mPosition += int32_t(length);
}

} // namespace qkn
