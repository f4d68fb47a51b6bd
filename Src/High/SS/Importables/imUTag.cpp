// Unique-instance tags.
#include "Src/High/SS/Importables/imUTag.h"

#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osStream.h"

// Holds a byte string either inside mStore or, above 14 bytes, as a heap pointer whose own bytes
// lie in mStore. mLength alone tells which form is in use, so a change first calls Free, then
// fills mStore, then sets the length. Load and CopyBytes pass longer strings on to SetBytes, which
// takes ownership.
zimUniqueInstanceTag::~zimUniqueInstanceTag() { Free(); }

uint8_t* zimUniqueInstanceTag::Heap() const
{
    uint8_t* bytes = nullptr;
    // Copied out bytewise, since a byte array has no guaranteed alignment for a pointer.
    std::memcpy(&bytes, mStore, sizeof bytes);
    return bytes;
}

void zimUniqueInstanceTag::Free()
{
    if (mLength > kInline)
        delete[] Heap();
    // With length 0 a second Free, such as the destructor's, deletes nothing.
    mLength = 0;
}

void zimUniqueInstanceTag::SetBytes(uint16_t length, uint8_t* buffer)
{
    Free();
    if (buffer == nullptr || length == 0) {
        // The buffer is taken over on this path too, so the caller must not delete it after any
        // call.
        delete[] buffer;
        return;
    }
    if (length <= kInline) {
        std::memcpy(mStore, buffer, length);
        delete[] buffer;
    } else {
        // Stores the pointer itself, not the bytes it points to.
        std::memcpy(mStore, &buffer, sizeof buffer);
    }
    mLength = length;
}

zpError zimUniqueInstanceTag::CopyBytes(uint16_t length, const uint8_t* bytes)
{
    if (length <= kInline) {
        // Copied first: bytes may be this tag's own.
        uint8_t copy[kInline];
        if (length != 0)
            std::memcpy(copy, bytes, length);
        Free();
        std::memcpy(mStore, copy, length);
        mLength = length;
        return 0;
    }
    uint8_t* copy = new (std::nothrow) uint8_t[length];
    if (!copy)
        return 3;
    // The old bytes are still alive here, so bytes may point into this tag; a failed allocation
    // has left the tag unchanged.
    std::memcpy(copy, bytes, length);
    SetBytes(length, copy);
    return 0;
}

int zimUniqueInstanceTag::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimUniqueInstanceTag*>(&other);
    if (!o)
        return zpBase::Compare(other);
    const uint16_t shorter = mLength < o->mLength ? mLength : o->mLength;
    const uint8_t* mine = GetBytes();
    const uint8_t* theirs = o->GetBytes();
    // Bytes 80 hex against 7F give 1, being unsigned; {1, 2} against {1, 2, 0} runs out of
    // differences and gives -1 by length. An empty tag's null pointer is never read, as shorter is
    // then 0.
    for (uint16_t i = 0; i < shorter; ++i)
        if (mine[i] != theirs[i])
            return mine[i] > theirs[i] ? 1 : -1;
    return mLength < o->mLength ? -1 : (mLength > o->mLength ? 1 : 0);
}

zimUniqueInstanceTag* zimUniqueInstanceTag::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto* tag = new (std::nothrow) zimUniqueInstanceTag;
    if (!tag || tag->CopyBytes(mLength, GetBytes()).IsError()) {
        delete tag;
        rError = 3;
        return nullptr;
    }
    return tag;
}

zpError zimUniqueInstanceTag::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return rError;
    if (stream.GetStatus().IsError())
        return stream.GetStatus();
    stream << mLength;
    const uint8_t* bytes = GetBytes();
    for (uint16_t i = 0; i < mLength; ++i)
        stream << bytes[i];
    rError = stream.GetStatus();
    return rError;
}

zpError zimUniqueInstanceTag::Load(zpError& rError, zosStream& stream, uint16_t& loaded)
{
    loaded = 0;
    if (rError.IsError())
        return rError;
    // Emptied before reading, so a load that fails leaves an empty tag rather than the old one.
    Free();
    uint16_t length = 0;
    stream >> length;
    zpError status = stream.GetStatus();
    if (status.GetCode() == 146 && length == 0) {
        loaded = 1;
        return rError = 0;
    }
    if (status.IsError())
        return rError = status;
    uint8_t local[kInline];
    uint8_t* bytes = nullptr;
    if (length != 0) {
        bytes = length <= kInline ? local : new (std::nothrow) uint8_t[length];
        if (!bytes)
            return rError = 3;
        // Read as one block: its count tells a last byte from a missing one.
        zosRawBlock block;
        block.length = length;
        block.data = bytes;
        stream >> block;
        if (block.length != length) {
            if (bytes != local)
                delete[] bytes;
            status = stream.GetStatus();
            return rError = status.IsError() ? status : zpError(146);
        }
    }
    // The local array must be copied, while a heap block is handed over. Length 0 takes the second
    // branch with a null pointer and leaves the tag empty.
    if (bytes == local)
        CopyBytes(length, local);
    else
        SetBytes(length, bytes);
    loaded = 1;
    return rError = 0;
}
