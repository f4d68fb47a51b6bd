// The length-prefixed string element.
#include <cstring>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"

// A string is one length byte and its text, or the byte 255, a 16-bit length and the text. GetSize
// reads the header, and the other methods build on it.
uint32_t zctAttString::GetSize() const
{
    if (!mData)
        return 1;
    if (mAvail < 1)
        return kAttElemUnreadable;
    if (mData[0] < 255)
        return uint32_t(mData[0]) + 1;
    if (mAvail < 3)
        return kAttElemUnreadable;
    // Bytes 255, 44, 1 give length 300 and size 303.
    return (uint32_t(mData[1]) | (uint32_t(mData[2]) << 8)) + 3;
}

void zctAttString::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
}

const char* zctAttString::GetText() const
{
    if (!mData || mAvail < 1)
        return "";
    return reinterpret_cast<const char*>(mData + (mData[0] < 255 ? 1 : 3));
}

uint32_t zctAttString::GetLength() const
{
    uint32_t size = GetSize();
    if (!mData || size == kAttElemUnreadable)
        return 0;
    uint32_t header = mData[0] < 255 ? 1 : 3;
    // Clamping to the available bytes keeps callers from reading past a truncated string.
    if (size > mAvail)
        size = mAvail;
    return size > header ? size - header : 0;
}

int zctAttString::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctAttString*>(&other);
    if (!o)
        return zpBase::Compare(other);
    uint32_t a = GetLength(), b = o->GetLength();
    int c = std::memcmp(GetText(), o->GetText(), a < b ? a : b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    // When the shared prefix is equal the shorter text sorts first: "ab" before "abc".
    return a < b ? -1 : (a > b ? 1 : 0);
}
