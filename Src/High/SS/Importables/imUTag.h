// zimUniqueInstanceTag: the identity of an imported instance that survives
// between imports, so that importing the same statement again finds what it
// produced the last time. An opaque byte string made by the parser or the
// mapping engine that created the instance; tags order byte by byte
// (unsigned), a prefix before the longer tag.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosStream;

class zimUniqueInstanceTag : public zpBase {
public:
    zimUniqueInstanceTag() = default;
    ~zimUniqueInstanceTag() override;
    zimUniqueInstanceTag(const zimUniqueInstanceTag&) = delete;
    zimUniqueInstanceTag& operator=(const zimUniqueInstanceTag&) = delete;

    // Frees the old bytes and takes buffer (allocated with new[]) over.
    void SetBytes(uint16_t length, uint8_t* buffer);
    // Copies length bytes; 3 when they cannot be had.
    zpError CopyBytes(uint16_t length, const uint8_t* bytes);
    // Null for an empty tag.
    const uint8_t* GetBytes() const { return mLength == 0 ? nullptr : mLength <= kInline ? mStore : Heap(); }
    uint16_t GetLength() const { return mLength; }

    // -1, 0 or 1 by unsigned bytes, the shorter first when one is a prefix.
    int Compare(const zpBase& other) const override;
    bool IsEqual(const zimUniqueInstanceTag& other) const { return Compare(other) == 0; }
    // A new tag with a copy of the bytes; null and 3 when it cannot be made.
    zimUniqueInstanceTag* Clone(zpError& rError) const;

    // A 16-bit length and the bytes; nothing when the stream holds an error. The stream's status.
    zpError Store(zpError& rError, zosStream& stream) const;
    // Reads a tag stored so; loaded is 1 only when the whole tag was read. An
    // end of stream in place of an empty tag's length is an empty tag.
    zpError Load(zpError& rError, zosStream& stream, uint16_t& loaded);

private:
    // Up to this many bytes sit in the tag itself; a longer tag keeps a pointer there.
    static constexpr uint16_t kInline = 14;
    uint8_t* Heap() const;
    void Free();

    uint8_t mStore[kInline] = {};
    uint16_t mLength = 0;
};
