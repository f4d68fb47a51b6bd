// Import source tags: what an imported value remembers of where it came from.
//
// A zgiSourceTag is an opaque byte string naming one import source; whoever
// starts an import chooses its content, this file only stores, copies and
// compares it. Four persistent classes keep the memory with the form data:
// one context tag per import context (a whole form, one table row, one index
// of a set of field arrays), attached where that context lives, and one small
// reference per imported value that finds its context tag again by walking
// up a number of parent forms and looking for a tag number.
//
// Stored layouts (no version word; numbers big-endian through the stream):
//   context tag        u16 tag length L, L bytes, u16 tag number
//   arrayed fields     the above, u16 count N, N x 8 id bytes, u16 index
//   tag reference      u16 kind, u16 levels, u16 tag number
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosStream;
class zosStreamProcessor;
class zccFormBase;

// Stored data cut short: the stream's end-of-data code.
inline constexpr Error_t_t kgiErrEndOfData = 146;

// Reads count raw bytes in steps, so that a count beyond the stored data
// allocates no more than arrived; a short run is 146 (or the stream's error).
bool zgiReadBytes(zpError& rError, zosStream& in, uint32_t count, std::vector<uint8_t>& out);
bool zgiReadBytes(zpError& rError, zosStreamProcessor& in, uint32_t count, std::vector<uint8_t>& out);
// One 16-bit number; false with rError holding the stream's status.
bool zgiReadU16(zpError& rError, zosStream& in, uint16_t& value);
bool zgiReadU16(zpError& rError, zosStreamProcessor& in, uint16_t& value);

class zgiSourceTag : public zpBase {
public:
    zgiSourceTag() = default;
    // Takes bytes (allocated with new[]) over.
    zgiSourceTag(uint16_t length, uint8_t* bytes) noexcept;
    ~zgiSourceTag() override;
    zgiSourceTag(const zgiSourceTag&) = delete;
    zgiSourceTag& operator=(const zgiSourceTag&) = delete;

    uint16_t GetLength() const noexcept { return mLength; }
    const uint8_t* GetData() const noexcept { return mBytes; }
    // Same length and bytes; two empty tags are equal.
    bool IsEqual(const zgiSourceTag& other) const noexcept;
    // Null and 3 when it cannot be made.
    zgiSourceTag* Clone(zpError& rError) const;

    // The stand-alone form: the 16-bit length, then the bytes.
    void Store(zpError& rError, zosStream& out) const;
    // Replaces the content; a length beyond the data is 146 and keeps the old content.
    void Load(zpError& rError, zosStreamProcessor& in);

private:
    uint8_t* mBytes = nullptr;
    uint16_t mLength = 0;
};

// A list of source tags that does not own them (the context tags do).
class zgiSourceTagList : public zpTArrayList<zgiSourceTag> {
public:
    zgiSourceTagList() : zpTArrayList<zgiSourceTag>(false, 0, 1) {}
};

// The common part of the three context tags; never made by itself.
class zgiImportContextSourceTag : public zccPersistentBase {
public:
    zgiImportContextSourceTag() = default;
    zgiImportContextSourceTag(zpError& rError, zccFormBase* form);
    zgiImportContextSourceTag(zpError& rError, zccFormBase* form, uint16_t number, uint16_t index, uint32_t kind);
    ~zgiImportContextSourceTag() override;

    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;

    // Keeps a clone of tag (null: none).
    void SetSourceTag(zpError& rError, const zgiSourceTag* tag);
    const zgiSourceTag* GetSourceTag() const noexcept { return mSourceTag; }
    uint16_t GetTagNumber() const noexcept { return mTagNumber; }
    void SetTagNumber(uint16_t number) noexcept { mTagNumber = number; }

private:
    zgiSourceTag* mSourceTag = nullptr;
    uint16_t mTagNumber = 0;
};

// Tags a whole form; hangs on the form itself.
class zgiFormSourceTag : public zgiImportContextSourceTag {
public:
    static constexpr uint16_t kClassID = 1706;
    zgiFormSourceTag() = default;
    explicit zgiFormSourceTag(zpError& rError, zccFormBase* form) : zgiImportContextSourceTag(rError, form) {}
    zgiFormSourceTag(zpError& rError, const zgiSourceTag* tag, uint16_t tagNumber, zccFormBase* form);
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

// Tags one row of one table; hangs at the form's record position (array number, row).
class zgiRecordSourceTag : public zgiImportContextSourceTag {
public:
    static constexpr uint16_t kClassID = 1707;
    zgiRecordSourceTag() = default;
    zgiRecordSourceTag(zpError& rError, zccFormBase* form, uint16_t arrayNumber, uint16_t row)
        : zgiImportContextSourceTag(rError, form, arrayNumber, row, kKindRecord)
    {
    }
    zgiRecordSourceTag(zpError& rError, const zgiSourceTag* tag, uint16_t tagNumber, zccFormBase* form,
                       uint16_t arrayNumber, uint16_t row);
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

// An owning list of 8-byte field ids.
class zgiFieldIDList : public zpTArrayList<zctFormID> {
public:
    zgiFieldIDList() : zpTArrayList<zctFormID>(false, 0, 1) {}
    ~zgiFieldIDList() override { DeleteAll(); }
};

// Tags one index of a set of field arrays; hangs on the form itself.
class zgiArrayedFieldsSourceTag : public zgiImportContextSourceTag {
public:
    static constexpr uint16_t kClassID = 1708;
    zgiArrayedFieldsSourceTag() = default;
    explicit zgiArrayedFieldsSourceTag(zpError& rError, zccFormBase* form) : zgiImportContextSourceTag(rError, form)
    {
    }
    // Copies every id of ids (null: no list).
    zgiArrayedFieldsSourceTag(zpError& rError, const zgiSourceTag* tag, uint16_t tagNumber,
                              const zpTArrayList<zctFormID>* ids, uint16_t index, zccFormBase* form);
    ~zgiArrayedFieldsSourceTag() override;
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;

    const zgiFieldIDList* GetFieldIDs() const noexcept { return mFieldIDs; }
    uint16_t GetIndex() const noexcept { return mIndex; }

private:
    zgiFieldIDList* mFieldIDs = nullptr;
    uint16_t mIndex = 0;
};

// Marks one imported value; hangs at the value's field position.
class zgiTagRef : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1709;
    enum : uint16_t { kKindForm = 1, kKindRecordTag = 2, kKindArrayedFields = 3 };
    // The value status that imported values carry ("generalImport").
    static constexpr uint8_t kImportedStatus = 64;

    zgiTagRef() = default;
    zgiTagRef(zpError& rError, uint16_t kind, uint16_t levels, uint16_t tagNumber, zccFormBase* form,
              uint16_t fieldNumber, uint16_t row);
    uint16_t GetClassID() const override { return kClassID; }
    // The value form drops a reference when its value loses the imported status.
    bool TestFlagByte(uint8_t status) const override { return (status & kImportedStatus) != 0; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The reference kind 1/2/3; the attachment kind stays zccPersistentBase::GetKind.
    uint16_t GetKind() const noexcept { return mRefKind; }
    uint16_t GetLevels() const noexcept { return mLevels; }
    void SetLevels(uint16_t levels) noexcept { mLevels = levels; }
    uint16_t GetTagNumber() const noexcept { return mTagNumber; }

private:
    uint16_t mRefKind = 0;
    uint16_t mLevels = 0;
    uint16_t mTagNumber = 0;
};

// Registers the four classes; the data model's start-up registration calls it.
void zgiRegisterSourceTagClasses();
