// Unique-instance tags.
#include "Src/High/SS/Importables/imUTag.h"

#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osStream.h"

zimUniqueInstanceTag::~zimUniqueInstanceTag() { Free(); }

void zimUniqueInstanceTag::Free()
{
    delete[] mBytes;
    mBytes = nullptr;
    mLength = 0;
}

void zimUniqueInstanceTag::SetBytes(uint16_t length, uint8_t* buffer)
{
    Free();
    mBytes = buffer;
    mLength = buffer ? length : 0;
}

zpError zimUniqueInstanceTag::CopyBytes(uint16_t length, const uint8_t* bytes)
{
    uint8_t* copy = nullptr;
    if (length != 0) {
        copy = new (std::nothrow) uint8_t[length];
        if (!copy)
            return 3;
        std::memcpy(copy, bytes, length);
    }
    SetBytes(length, copy);
    return 0;
}

int zimUniqueInstanceTag::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimUniqueInstanceTag*>(&other);
    if (!o)
        return zpBase::Compare(other);
    const uint16_t shorter = mLength < o->mLength ? mLength : o->mLength;
    for (uint16_t i = 0; i < shorter; ++i)
        if (mBytes[i] != o->mBytes[i])
            return mBytes[i] > o->mBytes[i] ? 1 : -1;
    return mLength < o->mLength ? -1 : (mLength > o->mLength ? 1 : 0);
}

zimUniqueInstanceTag* zimUniqueInstanceTag::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto* tag = new (std::nothrow) zimUniqueInstanceTag;
    if (!tag || tag->CopyBytes(mLength, mBytes).IsError()) {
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
    for (uint16_t i = 0; i < mLength; ++i)
        stream << mBytes[i];
    rError = stream.GetStatus();
    return rError;
}

zpError zimUniqueInstanceTag::Load(zpError& rError, zosStream& stream, uint16_t& loaded)
{
    loaded = 0;
    if (rError.IsError())
        return rError;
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
    uint8_t* bytes = nullptr;
    if (length != 0) {
        bytes = new (std::nothrow) uint8_t[length];
        if (!bytes)
            return rError = 3;
        // Read as one block: its count tells a last byte from a missing one.
        zosRawBlock block;
        block.length = length;
        block.data = bytes;
        stream >> block;
        if (block.length != length) {
            delete[] bytes;
            status = stream.GetStatus();
            return rError = status.IsError() ? status : zpError(146);
        }
    }
    SetBytes(length, bytes);
    loaded = 1;
    return rError = 0;
}
