// qkn::SerializerReader: reads the flat byte image in which values and calc
// data cross the calc shared-library boundary.
//
// Integers are copied byte for byte (little-endian), a text is a 32-bit length
// and that many bytes. The first read that would pass the end fails the reader
// for good: it and every later read copy nothing and move nothing. The image
// comes from another library, so nothing here trusts a length it reads.
#pragma once

#include <cstdint>
#include <string>

namespace qkn {

class SerializerReader {
public:
    // The bytes are not copied and must outlive the reader; a negative size reads as empty.
    SerializerReader(const void* data, int32_t size) noexcept;
    virtual ~SerializerReader();

    // Copies count bytes without moving on.
    void Peek(void* destination, uint32_t count) noexcept;
    // Copies count bytes and moves on by count.
    void Read(void* destination, uint32_t count) noexcept;
    // A 32-bit length, then that many bytes replace the text; a failed read keeps the text.
    void ReadString(std::string& text);

    bool HasFailed() const noexcept { return mFailed; }
    // For a loader that finds the image inconsistent (a count the bytes left cannot hold).
    void MarkFailed() noexcept { mFailed = true; }
    int32_t GetPosition() const noexcept { return mPosition; }
    int32_t GetSize() const noexcept { return mSize; }
    // The bytes left after the position (0 once failed).
    uint32_t GetRemaining() const noexcept;

private:
    // Whether count bytes can be read at the position; fails the reader when not.
    bool Check(uint32_t count) noexcept;

    const uint8_t* mData;
    int32_t mSize;
    int32_t mPosition;
    bool mFailed;
};

} // namespace qkn
