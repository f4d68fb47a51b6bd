// zefOVTBuf: a read-only channel over a reply text held in memory.
#pragma once

#include "Src/High/SS/EFConv/efBaseIO.h"
#include "Src/Low/P/Primary/pString.h"

class zefOVTBuf : public zBaseIO {
public:
    // The text is not copied: it must outlive the channel.
    explicit zefOVTBuf(const zpString* text) : mText(text) {}

    // Copies what is left up to count; 1 only when all count bytes came.
    uint16_t Read(void* buffer, uint16_t count, uint16_t* status) override;
    // Read-only: always fails, the status word untouched.
    uint16_t Write(const void*, uint16_t, uint16_t*) override { return 0; }
    uint32_t BytesLeft() const override;

    uint32_t GetPosition() const noexcept { return mPosition; }

private:
    const zpString* mText;
    uint32_t mPosition = 0;
};
