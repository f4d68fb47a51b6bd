// The whole of zefOVTBuf: reading a reply text held in memory.

#include "Src/High/SS/EFiling/zefOVTBuf.h"

#include <cstring>

// Serves a reply text from memory, each read moving the position on by the bytes copied.
uint32_t zefOVTBuf::BytesLeft() const
{
    uint32_t length = mText ? mText->GetLength() : 0;
    return mPosition < length ? length - mPosition : 0;
}

uint16_t zefOVTBuf::Read(void* buffer, uint16_t count, uint16_t* status)
{
    if (status)
        *status = 0;
    uint32_t copied = BytesLeft();
    // With 10 bytes left and count 16, 10 are copied and the result is 0.
    if (copied > count)
        copied = count;
    if (copied && buffer)
        std::memcpy(buffer, mText->GetText() + mPosition, copied);
    mPosition += copied;
    return copied == count ? 1 : 0;
}
