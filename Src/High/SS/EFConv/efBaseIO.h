// zBaseIO: the small byte channel the e-file server's records are read from
// and written to. The base only keeps the open mark; channels do the I/O and
// report a 16-bit status through the last argument.
#pragma once

#include <cstdint>

class zBaseIO {
public:
    zBaseIO() = default;
    zBaseIO(const zBaseIO&) = delete;
    zBaseIO& operator=(const zBaseIO&) = delete;
    // Clears the open mark only: a channel that must close does so itself.
    virtual ~zBaseIO() { mOpen = 0; }

    virtual uint16_t Open(uint16_t* /*status*/)
    {
        mOpen = 1;
        return 1;
    }
    virtual uint16_t Close(uint16_t* /*status*/)
    {
        mOpen = 0;
        return 1;
    }
    // Nonzero when exactly count bytes were read / written.
    virtual uint16_t Read(void* buffer, uint16_t count, uint16_t* status) = 0;
    virtual uint16_t Write(const void* buffer, uint16_t count, uint16_t* status) = 0;

    // Bytes a reader may still expect; lets a reader refuse an announced
    // length the source cannot hold before it allocates for it.
    virtual uint32_t BytesLeft() const { return UINT32_MAX; }

    uint16_t IsOpenMark() const noexcept { return mOpen; }

private:
    uint16_t mOpen = 0;
};
