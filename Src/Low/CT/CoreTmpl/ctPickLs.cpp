// Pick lists of choice fields.
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"

#include <cstring>

#include "Src/Low/CT/BaseAttr/ctAtStLP.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads pick lists in place from a field's attribute bytes: the field data finds where its list
// starts, the list part steps through entries, and an entry splits into stored value and display
// text. The bytes must outlive these readers, which keep pointers into them.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctPickLs";

namespace {
void Assign(const zctAttString& s, zpString& out) { zctAssignAttString(s, out); }

uint32_t Copy(const zctAttString& s, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    uint32_t n = s.IsBound() ? s.GetLength() : 0;
    // A 4-byte buffer takes 3 characters of a longer text and the zero. Size 0 was refused above,
    // so size - 1 cannot wrap.
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memcpy(buffer, s.GetText(), n);
    buffer[n] = 0;
    return n;
}
}  // namespace

uint32_t zctAttPickListEntry::GetSize() const
{
    if (!mFirst.IsBound())
        return 2;
    return mFirst.GetSize() + (mSecond.IsBound() ? mSecond.GetSize() : 1);
}

void zctAttPickListEntry::SetData(const uint8_t* data, uint32_t avail)
{
    mFirst.SetData(data, avail);
    // Unbound first so that a reused entry, as in FindDisplayText, does not keep the previous
    // choice's display text when the new data ends early.
    mSecond.SetData(nullptr, 0);
    if (!data)
        return;
    // The second string begins where the first ends, so mFirst must be bound before its size is
    // asked.
    uint32_t first = mFirst.GetSize();
    if (first < avail)
        mSecond.SetData(data + first, avail - first);
}

void zctAttPickListEntry::GetText(zpString& out) const { Assign(mFirst, out); }
void zctAttPickListEntry::GetSecondText(zpString& out) const { Assign(mSecond, out); }
uint32_t zctAttPickListEntry::CopyText(char* buffer, uint32_t size) const { return Copy(mFirst, buffer, size); }
uint32_t zctAttPickListEntry::CopySecondText(char* buffer, uint32_t size) const { return Copy(mSecond, buffer, size); }

zpError zctAttPickListEntryPart::GetAt(uint16_t index, zctAttPickListEntry& entry) const
{
    if (index >= GetCount() || zctAttVarListPartBase::GetAt(index, entry).IsError())
        entry.SetData(nullptr, 0);
    return 0;
}

// Compares in list order, so the first of duplicate values wins; display is left alone when none
// matches.
bool zctAttPickListEntryPart::FindDisplayText(const zpString& value, zpString& display) const
{
    zctAttPickListEntry entry;
    zpString stored;
    for (uint16_t i = 0; i < GetCount(); ++i) {
        GetAt(i, entry);
        entry.GetText(stored);
        if (stored == value) {
            entry.GetSecondText(display);
            return true;
        }
    }
    return false;
}

uint32_t zctAttPickListEntryPart::GetSize() const
{
    zctAttPickListEntry entry;
    return zctAttVarListPartBase::GetSize(entry);
}

uint32_t zctAttFieldPickListData::GetSize() const
{
    if (!mData)
        return 0;
    zctAttPickListEntryPart part;
    part.SetData(mData + mListOffset, mAvail - mListOffset);
    return part.GetSize() + 2;
}

void zctAttFieldPickListData::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data && avail >= 2 ? data : nullptr;
    mAvail = mData ? avail : 0;
    mHeader = 0;
    mStyle = 0;
    mListOffset = 0;
    if (!mData)
        return;
    uint16_t w = uint16_t(data[0] | data[1] << 8);
    // Bytes 01 02 make 0x0201, above 255: a header with flag 1 and style 2, and the list starts at
    // 2. Bytes 03 00 make 3, so there is no header and the list starts at 0.
    if (w == 0 || w > 255) {
        mHeader = w;
        mStyle = uint8_t(w >> 8);
        mListOffset = 2;
    }
}

zpError zctAttFieldPickListData::GetEntries(zctAttPickListEntryPart& out) const
{
    if (!mData)
        return zpError(zpExceptionBase(3, kThisFile, 173, true));
    // Data holding just the header word gives an empty list, not an error.
    if (mListOffset >= mAvail)
        out.SetData(nullptr, 0);
    else
        out.SetData(mData + mListOffset, mAvail - mListOffset);
    return 0;
}
