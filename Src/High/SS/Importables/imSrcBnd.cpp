// Source bindings.
#include "Src/High/SS/Importables/imSrcBnd.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Importables/imUtil.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a binding into a byte record and back, and wraps that record as a source tag. Store writes
// the fields in a fixed order that Load and GetStoredSize must follow, so the three change
// together. GetSourceTag runs Store into a memory stream and copies the bytes into a tag;
// LoadFromSourceTag goes the other way and uses GetStoredSize to judge whether the byte order it
// tried was right. Methods that take rError leave the binding alone when it already holds an
// error, so calls can be chained.
static const char kThisFile[] = "imSrcBnd.cpp";

namespace {

zpError OutOfMemory(uint32_t line) { return zpCodedError(3, kThisFile, line, "out of memory for a source binding"); }

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

zimSourceBinding::zimSourceBinding(const zpString& source, zimKeyValueList* keys, const zpString& importable,
                                   zimUniqueInstanceTag* tag)
    : mKeys(keys), mTag(tag)
{
    mSource.Assign(source);
    mImportable.Assign(importable);
}

zimSourceBinding::~zimSourceBinding()
{
    ClearContent();
    delete mSourceTag;
}

// Leaves the two texts alone, as Load overwrites them itself. The pointers must become null: Load
// may stop before it makes new objects, and the destructor then comes here again.
void zimSourceBinding::ClearContent()
{
    delete mKeys;
    mKeys = nullptr;
    delete mTag;
    mTag = nullptr;
}

int zimSourceBinding::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimSourceBinding*>(&other);
    if (o == nullptr)
        return zpBase::Compare(other);
    if (int c = Sign(mSource.Compare(o->mSource)))
        return c;
    if (int c = Sign(mImportable.Compare(o->mImportable)))
        return c;
    if ((mTag == nullptr) != (o->mTag == nullptr))
        return mTag == nullptr ? -1 : 1;
    if (mTag != nullptr)
        if (int c = Sign(mTag->Compare(*o->mTag)))
            return c;
    // The counts are settled before the keys, so the loop never indexes past either list; a
    // binding with the one key Z sorts before one with A and B. No list and an empty list both
    // count 0 and are equal.
    const uint16_t count = GetKeyValueCount();
    if (count != o->GetKeyValueCount())
        return count < o->GetKeyValueCount() ? -1 : 1;
    for (uint16_t i = 0; i < count; ++i)
        if (int c = Sign(GetKeyValueAt(i)->Compare(*o->GetKeyValueAt(i))))
            return c;
    return 0;
}

void zimSourceBinding::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    rError = zimWriteString(out, mSource);
    if (rError.IsOK())
        rError = zimWriteString(out, mImportable);
    if (rError.IsError())
        return;
    out << static_cast<int16_t>(mTag != nullptr ? 1 : 0);
    if (mTag != nullptr)
        mTag->Store(rError, out);
    if (rError.IsError())
        return;
    out << GetKeyValueCount();
    rError = out.GetStatus();
    for (uint16_t i = 0; i < GetKeyValueCount() && rError.IsOK(); ++i)
        rError = zimWriteString(out, *GetKeyValueAt(i));
}

// complete stays 0 until the last key is in or the record is found to end before its key count. A
// failed load leaves the fields read so far, so the caller must not use the binding then.
void zimSourceBinding::Load(zpError& rError, zosStreamProcessor& in, uint16_t& complete)
{
    complete = 0;
    if (rError.IsError())
        return;
    ClearContent();
    if (!zimReadText(rError, in, mSource) || !zimReadText(rError, in, mImportable))
        return;
    uint16_t hasTag = 0;
    if (!zgiReadU16(rError, in, hasTag))
        return;
    if (hasTag != 0) {
        uint16_t length = 0;
        std::vector<uint8_t> bytes;
        if (!zgiReadU16(rError, in, length) || !zgiReadBytes(rError, in, length, bytes))
            return;
        mTag = new (std::nothrow) zimUniqueInstanceTag;
        if (mTag == nullptr) {
            rError = OutOfMemory(__LINE__);
            return;
        }
        rError = mTag->CopyBytes(length, bytes.data());
        if (rError.IsError())
            return;
    }
    const uint32_t before = in.GetPosition();
    uint16_t count = 0;
    if (!zgiReadU16(rError, in, count)) {
        // Older stores end here when there are no keys.
        if (rError.GetCode() == kgiErrEndOfData && in.GetPosition() == before) {
            rError = 0;
            in.ClearError();
            in.ClearStreamError();
            complete = 1;
        }
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<zpString> text(new (std::nothrow) zpString);
        if (text == nullptr) {
            rError = OutOfMemory(__LINE__);
            return;
        }
        if (!zimReadText(rError, in, *text))
            return;
        if (mKeys == nullptr) {
            mKeys = new (std::nothrow) zimKeyValueList;
            if (mKeys == nullptr) {
                rError = OutOfMemory(__LINE__);
                return;
            }
        }
        // text keeps the string until Append has succeeded: released earlier it would leak on an
        // error, and never released it would be deleted twice, here and by the owning list.
        rError = mKeys->Append(text.get());
        if (rError.IsError())
            return;
        text.release();
    }
    complete = 1;
}

// Must give the number of bytes Store writes. A source text of 3 bytes, an importable name of 2,
// no tag and one key of 2 give 5 + 4 + 2 (has-tag word) + 2 (key count) + 4 = 17.
uint32_t zimSourceBinding::GetStoredSize() const
{
    uint32_t size = 2 + mSource.GetLength() + 2 + mImportable.GetLength() + 2;
    if (mTag != nullptr)
        size += 2 + mTag->GetLength();
    size += 2;
    for (uint16_t i = 0; i < GetKeyValueCount(); ++i)
        size += 2 + GetKeyValueAt(i)->GetLength();
    return size;
}

// Without a kept tag, Store fills a memory stream and its bytes become the tag. A tag made for
// ownCopy is not kept, so the next call builds it again.
zgiSourceTag* zimSourceBinding::GetSourceTag(zpError& rError, bool ownCopy)
{
    if (rError.IsError())
        return nullptr;
    if (mSourceTag != nullptr)
        return ownCopy ? mSourceTag->Clone(rError) : mSourceTag;
    zosOMStream out(rError, 256, zosStream::kBinary | zosStream::kOutput);
    Store(rError, out);
    if (rError.IsError())
        return nullptr;
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    const uint32_t length = buffer != nullptr ? buffer->GetLength() : 0;
    // The tag's length has 16 bits; the cast below would turn 65536 into 0.
    if (length > 0xFFFF) {
        rError = zpCodedError(5, kThisFile, __LINE__, "a source binding too long for a source tag");
        return nullptr;
    }
    auto* bytes = new (std::nothrow) uint8_t[length != 0 ? length : 1];
    if (bytes == nullptr) {
        rError = OutOfMemory(__LINE__);
        return nullptr;
    }
    if (length != 0)
        std::memcpy(bytes, buffer->GetData(), length);
    auto* tag = new (std::nothrow) zgiSourceTag(static_cast<uint16_t>(length), bytes);
    // Once the tag exists it has taken bytes over; only here, with no tag made, are they freed by
    // hand.
    if (tag == nullptr) {
        delete[] bytes;
        rError = OutOfMemory(__LINE__);
        return nullptr;
    }
    if (!ownCopy)
        mSourceTag = tag;
    return tag;
}

void zimSourceBinding::LoadFromSourceTag(zpError& rError, const zgiSourceTag& tag)
{
    if (rError.IsError())
        return;
    zosOMStream out(rError, 256, zosStream::kBinary | zosStream::kOutput);
    tag.Store(rError, out);
    if (rError.IsError())
        return;
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    if (in == nullptr) {
        rError = OutOfMemory(__LINE__);
        return;
    }
    zosStreamByteSwapper reader(rError, *in, false);
    uint16_t count = 0;
    if (!zgiReadU16(rError, reader, count))
        return;
    const uint32_t start = reader.GetPosition();
    uint16_t complete = 0;
    Load(rError, reader, complete);
    // A read in the wrong byte order can end without an error, so the size has to match as well. A
    // length of 5 stored low byte first (05 00) reads as 1280 in this first try.
    if (rError.IsOK() && GetStoredSize() == count)
        return;
    rError = 0;
    reader.ClearError();
    reader.ClearStreamError();
    rError = reader.SetPosition(start);
    if (rError.IsError())
        return;
    reader.SetSwapping(true);
    Load(rError, reader, complete);
    if (rError.IsOK() && GetStoredSize() != count)
        rError = zpCodedError(kgiErrEndOfData, kThisFile, __LINE__, "a source tag holds no binding of its size");
}

zimSourceBinding* zimSourceBinding::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zimSourceBinding> copy(new (std::nothrow) zimSourceBinding);
    if (copy == nullptr) {
        rError = OutOfMemory(__LINE__);
        return nullptr;
    }
    rError = copy->mSource.Assign(mSource);
    if (rError.IsOK())
        rError = copy->mImportable.Assign(mImportable);
    if (rError.IsOK() && mKeys != nullptr) {
        copy->mKeys = new (std::nothrow) zimKeyValueList;
        if (copy->mKeys == nullptr)
            rError = OutOfMemory(__LINE__);
        // The rError test also keeps the loop from using copy->mKeys when its allocation failed
        // and it is null.
        for (uint16_t i = 0; i < mKeys->GetCount() && rError.IsOK(); ++i) {
            std::unique_ptr<zpString> key(new (std::nothrow) zpString);
            if (key == nullptr) {
                rError = OutOfMemory(__LINE__);
                break;
            }
            rError = key->Assign(*mKeys->GetAt(i));
            if (rError.IsOK())
                rError = copy->mKeys->Append(key.get());
            if (rError.IsOK())
                key.release();
        }
    }
    if (rError.IsOK() && mTag != nullptr)
        copy->mTag = mTag->Clone(rError);
    return rError.IsOK() ? copy.release() : nullptr;
}
