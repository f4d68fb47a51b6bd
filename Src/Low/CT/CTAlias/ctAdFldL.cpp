// Aliased fields, aliased forms and the aliased-field list.
#include "Src/Low/CT/CTAlias/ctAdFldL.h"

#include <cstring>
#include <new>
#include <vector>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Orders, packs and lists the records of an aliased field map. Sorting and duplicate detection
// both rest on zctAliasedField::Compare, so changing that order changes the order written to
// storage too. A list works in one of two modes: with mList it owns its entries, and with mData it
// decodes records from a caller's buffer on request. GetCount and GetAt hide the difference, so
// Write serves both.
static const char kThisFile[] = "Src/Low/CT/CTAlias/ctAdFldL";

namespace {

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// An equal result needs the same target, bit 0, form index and source field. The other flag bits
// and the source rows are ignored, so entries differing only there count as duplicates in Add.
int zctAliasedField::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctAliasedField*>(&other);
    if (!o)
        return zpBase::Compare(other);
    if (int c = Order(mTargetField, o->mTargetField))
        return c;
    // Entries with bit 0 set come first.
    if (int c = Order(o->TestFlag0(), TestFlag0()))
        return c;
    if (int c = Order(mFormIndex, o->mFormIndex))
        return c;
    return Order(mSourceField, o->mSourceField);
}

// Writes single bytes because the 16-bit row count sits at odd offset 7; target 258 becomes 2, 1.
// SetData must mirror these offsets.
void zctAliasedField::Store(uint8_t* out) const
{
    Put16(out, mTargetField);
    Put16(out + 2, mFormIndex);
    Put16(out + 4, mSourceField);
    out[6] = mFlags;
    Put16(out + 7, mSourceRows);
}

void zctAliasedField::SetData(const uint8_t* data)
{
    mTargetField = LE16(data);
    mFormIndex = LE16(data + 2);
    mSourceField = LE16(data + 4);
    mFlags = data[6];
    mSourceRows = LE16(data + 7);
}

int zctAliasedForm::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctAliasedForm*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return mFormID.Compare(o->mFormID);
}

void zctAliasedForm::Store(uint8_t* out) const
{
    std::memcpy(out, mFormID.GetChars(), 8);
    Put16(out + 8, mAliasIndex);
    out[10] = mFlags;
}

void zctAliasedForm::SetData(const uint8_t* data)
{
    mFormID.SetRaw(reinterpret_cast<const char*>(data));
    mAliasIndex = LE16(data + 8);
    mFlags = data[10];
}

// ------------------------------------------------------------------- list

zctAliasedFieldList::zctAliasedFieldList(zpError& rError)
{
    // An earlier error leaves mList null, and Add then refuses entries with error 3.
    if (rError.IsError())
        return;
    mList = new (std::nothrow) zpArrayList(true, 0, 1);
    if (!mList) {
        rError = zpError(zpExceptionBase(3, kThisFile, 103, true));
        return;
    }
    // An object list without a compare function orders through zctAliasedField::Compare.
    mList->Sort();
}

zctAliasedFieldList::zctAliasedFieldList() = default;

zctAliasedFieldList::~zctAliasedFieldList()
{
    if (mList) {
        mList->DeleteAll();
        delete mList;
    }
}

zpError zctAliasedFieldList::Add(zctAliasedField* entry)
{
    if (!entry)
        return zpError(118);
    // Ownership has passed to the list by now, so the entry is freed even when it cannot be
    // stored.
    if (!mList) {
        delete entry;
        return zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
    }
    zpBase* key = entry;
    uint16_t index = 0;
    // The old equal entry goes first, which keeps one entry per key and lets the later one win.
    if (mList->BinarySearch(key, index))
        delete static_cast<zctAliasedField*>(static_cast<zpBase*>(mList->RemoveAt(index)));
    zpError error = mList->InsertSorted(key);
    if (error.IsError())
        delete entry;
    return error;
}

zpError zctAliasedFieldList::Write(zosStream& stream) const
{
    uint16_t count = GetCount();
    // Three entries take 2 + 9 * 3 = 29 bytes, sent as a single block.
    std::vector<uint8_t> bytes(2 + size_t(zctAliasedField::kStoredSize) * count);
    Put16(bytes.data(), count);
    zctAliasedField entry;
    for (uint16_t i = 0; i < count; ++i) {
        zpError error = GetAt(i, entry);
        if (error.IsError())
            return error;
        entry.Store(bytes.data() + 2 + size_t(zctAliasedField::kStoredSize) * i);
    }
    zosRawBlock block{uint32_t(bytes.size()), bytes.data()};
    stream << block;
    return stream.GetStatus();
}

zpError zctAliasedFieldList::GetAt(uint16_t index, zctAliasedField& out) const
{
    if (index >= GetCount())
        return zpError(zpExceptionBase(5, kThisFile, __LINE__, false));
    if (mList) {
        // Copies the entry, so the caller's result does not depend on the list's object.
        out = *static_cast<const zctAliasedField*>(static_cast<const zpBase*>(mList->GetAt(index)));
        return 0;
    }
    // Index 2 starts at byte 2 + 9 * 2 = 20.
    out.SetData(mData + 2 + size_t(zctAliasedField::kStoredSize) * index);
    return 0;
}

uint16_t zctAliasedFieldList::GetCount() const
{
    if (mList)
        return mList->GetCount();
    return mData ? mStoredCount : 0;
}

// Keeps the pointer without copying, so the buffer must outlive the binding.
void zctAliasedFieldList::SetData(const uint8_t* data, uint32_t size)
{
    mStoredCount = 0;
    mData = data && size >= 2 ? data : nullptr;
    if (!mData)
        return;
    uint32_t fits = (size - 2) / zctAliasedField::kStoredSize;
    uint16_t count = LE16(data);
    // With size 30 and a stored count of 5, (30 - 2) / 9 = 3 records are exposed. The cast loses
    // nothing, since fits is used only when below a 16-bit count.
    mStoredCount = count <= fits ? count : uint16_t(fits);
}
