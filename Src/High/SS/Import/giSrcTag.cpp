// Import source tags and their persistent classes.
#include "Src/High/SS/Import/giSrcTag.h"

#include <cstring>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps import sources as owned byte strings and saves and reloads them with the form data, along
// with the small references that single values carry. Loading runs through ReadRun and ReadNumber,
// templates that serve both stream types behind the public overloads and turn a failed or short
// read into an error. Store and Load of a class must keep the same field order, since the data
// does not name its fields. Allocation here does not throw and failures travel in zpError, so a
// constructor can leave a partly filled object and its caller must check the error.
static const char kThisFile[] = "giSrcTag.cpp";

namespace {

// Gives a new[] array that the caller must pass on or free with delete[], or null when memory is
// short. The extra byte holds a closing zero and is not part of the length callers keep: 3 bytes
// give an array of 4 and a tag of length 3.
uint8_t* CopyOf(const std::vector<uint8_t>& bytes)
{
    auto* copy = new (std::nothrow) uint8_t[bytes.size() + 1];
    if (copy != nullptr) {
        // An empty vector may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(copy, bytes.data(), bytes.size());
        copy[bytes.size()] = 0;
    }
    return copy;
}

// The line comes in as an argument because __LINE__ has to expand where the allocation failed, not
// here.
zpError OutOfMemory(uint32_t line, const char* text) { return zpCodedError(3, kThisFile, line, text); }

zccPersistentBase* MakeTagRef() { return new (std::nothrow) zgiTagRef(); }
// The three zeros are kind, levels and tag number; a later Load fills them from the stored data.
zccPersistentBase* MakeTagRefAt(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
{
    return new (std::nothrow) zgiTagRef(rError, 0, 0, 0, form, field, index);
}

zccPersistentClassRecord gFormTagRecord =
    zccClassRecord<zgiFormSourceTag, zccPersistentClassRecord::kForm>("zgiFormSourceTag");
zccPersistentClassRecord gRecordTagRecord =
    zccClassRecord<zgiRecordSourceTag, zccPersistentClassRecord::kRecord>("zgiRecordSourceTag");
zccPersistentClassRecord gArrayedTagRecord =
    zccClassRecord<zgiArrayedFieldsSourceTag, zccPersistentClassRecord::kForm>("zgiArrayedFieldsSourceTag");
// A reference is made at a field without the tag's numbers.
zccPersistentClassRecord gTagRefRecord = {"zgiTagRef", zgiTagRef::kClassID, zccPersistentClassRecord::kField,
                                          MakeTagRef, nullptr, nullptr, nullptr, nullptr, MakeTagRefAt, nullptr};

// The two stream types report their status differently. This pair of overloads hides that, so
// ReadRun and ReadNumber can be written once.
zpError StatusOf(zosStream& in) { return in.GetStatus(); }
zpError StatusOf(zosStreamProcessor& in)
{
    zpError status(0);
    in.GetStatus(status);
    return status;
}

template <class In>
bool ReadRun(zpError& rError, In& in, uint32_t count, std::vector<uint8_t>& out)
{
    // Reading 600 bytes takes steps of 256, 256 and 88. A count of 0 succeeds without touching the
    // stream. After a failure out may hold the bytes gathered before it, so callers must go by the
    // result.
    constexpr uint32_t kStep = 256;
    out.clear();
    while (out.size() < count) {
        const uint32_t left = count - static_cast<uint32_t>(out.size());
        const uint32_t want = left < kStep ? left : kStep;
        uint8_t chunk[kStep];
        zosRawBlock block;
        // The length is both request and answer: it goes in as the wanted size and is read back as
        // the number of bytes that arrived.
        block.length = want;
        block.data = chunk;
        in >> block;
        // A length above the request would make the insert below read past chunk. It counts as
        // nothing received and so ends in the error branch, since want is at least 1 here.
        if (block.length > want)
            block.length = 0;
        try {
            out.insert(out.end(), chunk, chunk + block.length);
        } catch (const std::bad_alloc&) {
            rError = OutOfMemory(__LINE__, "no memory for stored import data");
            return false;
        }
        if (block.length != want) {
            // A short read fails even when the stream reports no error. Such a read, like one with
            // the end-of-data status, gets an error made here; another stream error is passed on
            // unchanged.
            const zpError status = StatusOf(in);
            rError = status.IsError() && status.GetCode() != kgiErrEndOfData
                         ? status
                         : zpCodedError(kgiErrEndOfData, kThisFile, __LINE__, "stored import data ends early");
            return false;
        }
    }
    return true;
}

template <class In>
bool ReadNumber(zpError& rError, In& in, uint16_t& value)
{
    value = 0;
    in >> value;
    // rError is written on failure and left alone on success, so a caller can use one error
    // variable across several reads.
    const zpError status = StatusOf(in);
    if (status.IsError()) {
        rError = status;
        return false;
    }
    return true;
}

}  // namespace

bool zgiReadBytes(zpError& rError, zosStream& in, uint32_t count, std::vector<uint8_t>& out)
{
    return ReadRun(rError, in, count, out);
}
bool zgiReadBytes(zpError& rError, zosStreamProcessor& in, uint32_t count, std::vector<uint8_t>& out)
{
    return ReadRun(rError, in, count, out);
}
bool zgiReadU16(zpError& rError, zosStream& in, uint16_t& value) { return ReadNumber(rError, in, value); }
bool zgiReadU16(zpError& rError, zosStreamProcessor& in, uint16_t& value) { return ReadNumber(rError, in, value); }

// The records are statics of this file and thus outlive the call; GetClassRecord of each class
// returns the address of the same object.
void zgiRegisterSourceTagClasses()
{
    zccPersistentBase::RegisterClassRecord(gFormTagRecord);
    zccPersistentBase::RegisterClassRecord(gRecordTagRecord);
    zccPersistentBase::RegisterClassRecord(gArrayedTagRecord);
    zccPersistentBase::RegisterClassRecord(gTagRefRecord);
}

// ---------------------------------------------------------------- zgiSourceTag

zgiSourceTag::zgiSourceTag(uint16_t length, uint8_t* bytes) noexcept : mBytes(bytes), mLength(bytes ? length : 0) {}

zgiSourceTag::~zgiSourceTag() { delete[] mBytes; }

bool zgiSourceTag::IsEqual(const zgiSourceTag& other) const noexcept
{
    if (mLength != other.mLength)
        return false;
    // A length of 0 may go with a null mBytes, which memcmp must not get. A non-zero length
    // guarantees bytes, since the constructor drops the length when its pointer is null.
    return mLength == 0 || std::memcmp(mBytes, other.mBytes, mLength) == 0;
}

// The result belongs to the caller. The bytes are copied without the closing zero that a loaded
// tag has, so users of GetData must go by GetLength.
zgiSourceTag* zgiSourceTag::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    uint8_t* copy = nullptr;
    if (mLength != 0) {
        copy = new (std::nothrow) uint8_t[mLength];
        if (copy == nullptr) {
            rError = OutOfMemory(__LINE__, "no memory for a copy of a source tag");
            return nullptr;
        }
        std::memcpy(copy, mBytes, mLength);
    }
    auto* tag = new (std::nothrow) zgiSourceTag(mLength, copy);
    if (tag == nullptr) {
        // No tag took the copy over, so it still has to be freed here.
        delete[] copy;
        rError = OutOfMemory(__LINE__, "no memory for a source tag");
    }
    return tag;
}

void zgiSourceTag::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    out << mLength;
    // An empty tag is just its two length bytes. The status check keeps the bytes from following a
    // length that failed to go out.
    if (mLength != 0 && out.GetStatus().IsOK()) {
        zosRawBlock block;
        block.length = mLength;
        block.data = mBytes;
        out << block;
    }
    rError = out.GetStatus();
}

void zgiSourceTag::Load(zpError& rError, zosStreamProcessor& in)
{
    if (rError.IsError())
        return;
    uint16_t length = 0;
    if (!zgiReadU16(rError, in, length))
        return;
    std::vector<uint8_t> bytes;
    if (!zgiReadBytes(rError, in, length, bytes))
        return;
    uint8_t* copy = nullptr;
    // An empty tag keeps a null pointer, the same state as a default-made one.
    if (length != 0) {
        copy = CopyOf(bytes);
        if (copy == nullptr) {
            rError = OutOfMemory(__LINE__, "no memory for a source tag's bytes");
            return;
        }
    }
    // The old bytes are freed after the last step that can fail; freeing them earlier would lose
    // the former content on an error.
    delete[] mBytes;
    mBytes = copy;
    mLength = length;
}

// ---------------------------------------------------------------- context tags

zgiImportContextSourceTag::zgiImportContextSourceTag(zpError& rError, zccFormBase* form)
    : zccPersistentBase(rError, form)
{
}

zgiImportContextSourceTag::zgiImportContextSourceTag(zpError& rError, zccFormBase* form, uint16_t number,
                                                     uint16_t index, uint32_t kind)
    : zccPersistentBase(rError, form, number, index, kind)
{
}

zgiImportContextSourceTag::~zgiImportContextSourceTag() { delete mSourceTag; }

void zgiImportContextSourceTag::SetSourceTag(zpError& rError, const zgiSourceTag* tag)
{
    if (rError.IsError())
        return;
    // The clone is made before the old tag is deleted. A failed clone thus keeps the old tag, and
    // passing the object's own tag works, since its bytes are still there to copy.
    zgiSourceTag* copy = tag != nullptr ? tag->Clone(rError) : nullptr;
    // Null is also the proper result for a null tag, so the error and not the pointer tells a
    // failure.
    if (rError.IsError())
        return;
    delete mSourceTag;
    mSourceTag = copy;
}

zpError zgiImportContextSourceTag::Store(zosStream& out)
{
    // A missing tag and one of length 0 are both written as length 0. With 3 tag bytes this part
    // takes 2 + 3 + 2 = 7 bytes.
    const uint16_t length = mSourceTag != nullptr ? mSourceTag->GetLength() : 0;
    out << length;
    if (length != 0 && out.GetStatus().IsOK()) {
        zosRawBlock block;
        block.length = length;
        block.data = const_cast<uint8_t*>(mSourceTag->GetData());
        out << block;
    }
    out << mTagNumber;
    return out.GetStatus();
}

zpError zgiImportContextSourceTag::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint16_t length = 0;
    if (!zgiReadU16(error, in, length))
        return error;
    if (length != 0) {
        std::vector<uint8_t> bytes;
        if (!zgiReadBytes(error, in, length, bytes))
            return error;
        uint8_t* copy = CopyOf(bytes);
        if (copy == nullptr)
            return OutOfMemory(__LINE__, "no memory for a stored source tag");
        auto* tag = new (std::nothrow) zgiSourceTag(length, copy);
        if (tag == nullptr) {
            delete[] copy;
            return OutOfMemory(__LINE__, "no memory for a stored source tag");
        }
        // The old tag is replaced once the new one is complete, so the returns above leave it in
        // place.
        delete mSourceTag;
        mSourceTag = tag;
    }
    uint16_t number = 0;
    if (!zgiReadU16(error, in, number))
        return error;
    mTagNumber = number;
    return error;
}

zgiFormSourceTag::zgiFormSourceTag(zpError& rError, const zgiSourceTag* tag, uint16_t tagNumber, zccFormBase* form)
    : zgiImportContextSourceTag(rError, form)
{
    // Does nothing when the base constructor already failed, because SetSourceTag leaves at once
    // on a set error. The caller learns of either failure from rError.
    SetSourceTag(rError, tag);
    SetTagNumber(tagNumber);
}

const zccPersistentClassRecord* zgiFormSourceTag::GetClassRecord() const { return &gFormTagRecord; }

// Array number and row go to the base as its number and index; the tag manager matches them again
// through GetTableNumber and GetRowNumber.
zgiRecordSourceTag::zgiRecordSourceTag(zpError& rError, const zgiSourceTag* tag, uint16_t tagNumber,
                                       zccFormBase* form, uint16_t arrayNumber, uint16_t row)
    : zgiImportContextSourceTag(rError, form, arrayNumber, row, kKindRecord)
{
    SetSourceTag(rError, tag);
    SetTagNumber(tagNumber);
}

const zccPersistentClassRecord* zgiRecordSourceTag::GetClassRecord() const { return &gRecordTagRecord; }

zgiArrayedFieldsSourceTag::zgiArrayedFieldsSourceTag(zpError& rError, const zgiSourceTag* tag, uint16_t tagNumber,
                                                     const zpTArrayList<zctFormID>* ids, uint16_t index,
                                                     zccFormBase* form)
    : zgiImportContextSourceTag(rError, form), mIndex(index)
{
    SetSourceTag(rError, tag);
    SetTagNumber(tagNumber);
    // A null ids leaves mFieldIDs null, which Store writes as a count of 0.
    if (rError.IsError() || ids == nullptr)
        return;
    mFieldIDs = new (std::nothrow) zgiFieldIDList;
    if (mFieldIDs == nullptr) {
        rError = OutOfMemory(__LINE__, "no memory for the field ids of an import context");
        return;
    }
    for (uint16_t i = 0; i < ids->GetCount() && rError.IsOK(); ++i) {
        const zctFormID* id = ids->GetAt(i);
        // A null entry becomes a blank id instead of being skipped, so the copy keeps the count
        // and positions of ids.
        auto* copy = new (std::nothrow) zctFormID(id != nullptr ? *id : zctFormID());
        if (copy == nullptr || mFieldIDs->Append(copy).IsError()) {
            // A copy that was not appended has no owner yet. The loop then ends on rError, and the
            // ids already appended go with the list in the destructor.
            delete copy;
            rError = OutOfMemory(__LINE__, "no memory for the field ids of an import context");
        }
    }
}

zgiArrayedFieldsSourceTag::~zgiArrayedFieldsSourceTag() { delete mFieldIDs; }

const zccPersistentClassRecord* zgiArrayedFieldsSourceTag::GetClassRecord() const { return &gArrayedTagRecord; }

zpError zgiArrayedFieldsSourceTag::Store(zosStream& out)
{
    zpError error = zgiImportContextSourceTag::Store(out);
    if (error.IsError())
        return error;
    // Two ids after a 3-byte tag give 7 + 2 + 16 + 2 = 27 bytes in all.
    const uint16_t count = mFieldIDs != nullptr ? mFieldIDs->GetCount() : 0;
    out << count;
    for (uint16_t i = 0; i < count && out.GetStatus().IsOK(); ++i) {
        const zctFormID* id = mFieldIDs->GetAt(i);
        // Written in place of a null entry, so that the number of 8-byte ids agrees with count;
        // Load would otherwise take the index for part of an id.
        const zctFormID blank;
        zosRawBlock block;
        block.length = 8;
        block.data = const_cast<char*>((id != nullptr ? id : &blank)->GetChars());
        out << block;
    }
    out << mIndex;
    return out.GetStatus();
}

zpError zgiArrayedFieldsSourceTag::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zgiImportContextSourceTag::Load(in, keep);
    if (error.IsError())
        return error;
    uint16_t count = 0;
    if (!zgiReadU16(error, in, count))
        return error;
    if (count != 0) {
        delete mFieldIDs;
        mFieldIDs = new (std::nothrow) zgiFieldIDList;
        if (mFieldIDs == nullptr)
            return OutOfMemory(__LINE__, "no memory for the field ids of an import context");
        zgiFieldIDList* ids = mFieldIDs;
        // Each id is read before it is made: a count beyond the data costs nothing.
        for (uint16_t i = 0; i < count && error.IsOK(); ++i) {
            std::vector<uint8_t> raw;
            if (!zgiReadBytes(error, in, 8, raw))
                break;
            // The stored id has no terminator, so a ninth char is added for SetText.
            char text[9];
            std::memcpy(text, raw.data(), 8);
            text[8] = 0;
            auto* id = new (std::nothrow) zctFormID;
            if (id == nullptr || ids->Append(id).IsError()) {
                delete id;
                error = OutOfMemory(__LINE__, "no memory for the field ids of an import context");
                break;
            }
            // The list owns the object by now; the pointer stays usable for filling in the text.
            id->SetText(text);
        }
        // A load cut short keeps the ids read so far.
        if (error.IsError())
            return error;
    }
    uint16_t index = 0;
    if (!zgiReadU16(error, in, index))
        return error;
    mIndex = index;
    return error;
}

// ---------------------------------------------------------------- zgiTagRef

zgiTagRef::zgiTagRef(zpError& rError, uint16_t kind, uint16_t levels, uint16_t tagNumber, zccFormBase* form,
                     uint16_t fieldNumber, uint16_t row)
    : zccPersistentBase(rError, form, fieldNumber, row, kKindField), mRefKind(kind), mLevels(levels),
      mTagNumber(tagNumber)
{
}

const zccPersistentClassRecord* zgiTagRef::GetClassRecord() const { return &gTagRefRecord; }

zpError zgiTagRef::Store(zosStream& out)
{
    // Six bytes in all. Form, field and row are not among them; MakeTagRefAt gets those as
    // arguments.
    out << mRefKind << mLevels << mTagNumber;
    return out.GetStatus();
}

zpError zgiTagRef::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint16_t kind = 0;
    uint16_t levels = 0;
    uint16_t number = 0;
    // Each number goes into its member as soon as it is read. The first failure stops the later
    // reads, so the members after it keep their values.
    if (zgiReadU16(error, in, kind))
        mRefKind = kind;
    if (error.IsOK() && zgiReadU16(error, in, levels))
        mLevels = levels;
    if (error.IsOK() && zgiReadU16(error, in, number))
        mTagNumber = number;
    return error;
}
