// The fixed and variable list cursors.
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

#include "Src/Low/P/Primary/pExcept.h"

// Both cursors read a list through a pointer and a byte limit, and check offsets against that
// limit before an element is handed out. There are two ways in: GetAt and the searches go by
// index, while GetNext walks on from a stored position. For fixed records both compute the address
// from the width. For variable lists GetAt uses the offset table or measures earlier elements,
// whereas GetNext ignores the table and adds up element sizes from the first element on. SetData
// must come first, as it sets the limit and rewinds.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtLsBs";

namespace {

zpError RangeError(uint32_t line) { return zpError(zpExceptionBase(5, kThisFile, line, false)); }

zpError PastBlock(uint32_t line)
{
    zpError error(zpExceptionBase(120, kThisFile, line, false));
    error.AddContext(zpCStringContext(kThisFile, line, "list data reaches past its block"));
    return error;
}

// Assembling the value byte by byte works at any alignment and on any host byte order, which
// matters because nested lists can start at odd addresses.
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

// ---------------------------------------------------------------- fixed lists

void zctAttFixListPartBase::SetData(const uint8_t* data, uint32_t size)
{
    mData = data;
    // Null data forces the limit to 0, so a stale size never outlives its pointer.
    mSize = data ? size : 0;
    mCurrent = 0;
}

uint16_t zctAttFixListPartBase::GetCount() const
{
    // Data too short to hold the count field reads as an empty list, not as an error.
    if (!mData || mSize < 2)
        return 0;
    uint16_t count = LE16(mData);
    // For example, bytes 00 05 read as 0x0500 and become 5 once swapped.
    return mSwap ? Swap16(count) : count;
}

uint32_t zctAttFixListPartBase::GetSize(const zctAttFixElemBase& element) const
{
    return element.GetSize() * GetCount() + 2;
}

zpError zctAttFixListPartBase::GetAt(uint16_t index, zctAttFixElemBase& element) const
{
    if (!mData || index >= GetCount())
        return RangeError(260);
    uint32_t width = element.GetSize();
    // The sum is 64-bit so that a large width cannot wrap past the check. With width 6 and index 3
    // the record starts at 20, and at least 26 bytes are needed.
    uint64_t start = 2 + uint64_t(width) * index;
    if (start + width > mSize)
        return PastBlock(__LINE__);
    // The element receives all the bytes left in the list, not just its own width.
    element.SetData(mData + start, uint32_t(mSize - start));
    return 0;
}

bool zctAttFixListPartBase::GetNext(zctAttFixElemBase& element)
{
    if (!mData || mCurrent >= GetCount())
        return false;
    // The cursor stays put on a damaged record, so further calls keep returning false until a
    // rewind or a new binding.
    if (GetAt(mCurrent, element).IsError())
        return false;
    ++mCurrent;
    return true;
}

bool zctAttFixListPartBase::Find(const zctAttFixElemBase& key, zctAttFixElemBase& work) const
{
    uint16_t index = 0;
    return FindFrom(key, work, index);
}

// index is output only: it is written on a match, and its incoming value does not choose where the
// search begins. With equal keys an ordered list may give any one of them, an unordered list the
// first.
bool zctAttFixListPartBase::FindFrom(const zctAttFixElemBase& key, zctAttFixElemBase& work,
                                     uint16_t& index) const
{
    return zctFindInList(*this, mSorted, key, work, index);
}

// ------------------------------------------------------------- variable lists

void zctAttVarListPartBase::SetData(const uint8_t* data, uint32_t size)
{
    mData = data;
    mSize = data ? size : 0;
    // This must follow the two assignments, since the table width and first offset are computed
    // from the new data.
    Rewind();
}

// There is no bounds check here; callers must have compared the offset with mSize.
uint16_t zctAttVarListPartBase::Read16(uint32_t offset) const
{
    uint16_t v = LE16(mData + offset);
    return mSwap ? Swap16(v) : v;
}

uint32_t zctAttVarListPartBase::Read32(uint32_t offset) const
{
    uint32_t v = LE32(mData + offset);
    return mSwap ? Swap32(v) : v;
}

uint16_t zctAttVarListPartBase::GetCount() const
{
    if (!mData || mSize < 2)
        return 0;
    return Read16(0);
}

uint8_t zctAttVarListPartBase::ComputeWidth() const
{
    uint16_t count = GetCount();
    switch (mKind) {
    case 1:
        return 2;
    case 2:
    case 3:
        return 4;
    case 4:
        if (count == 0)
            return 0;
        // Kind 4 does not say how wide its entries are, so the first one is tested: with 3
        // elements and 2-byte entries the elements begin at 3 * 2 + 2 = 8. If the first entry is
        // not 8, the entries are taken as 4 bytes wide.
        if (mSize >= 4 && Read16(2) == uint32_t(count) * 2 + 2)
            return 2;
        return 4;
    default:
        return 0;
    }
}

void zctAttVarListPartBase::Rewind()
{
    mCurrentNumber = 0;
    if (!mData) {
        mCurrentOffset = 0;
        mWidth = 0;
        return;
    }
    mWidth = ComputeWidth();
    // The first element follows the table: kind 2 with 5 elements gives 2 + 4 * 5 = 22.
    mCurrentOffset = 2 + uint32_t(mWidth) * GetCount();
}

uint32_t zctAttVarListPartBase::GetSize(zctAttVarElemBase& element) const
{
    uint16_t count = GetCount();
    if (!mData || count == 0)
        return 2;
    uint64_t end = 2 + uint64_t(ComputeWidth()) * count;
    for (uint16_t i = 0; i < count; ++i) {
        // One more than the limit is a size that cannot fit, which lets a caller such as
        // NestedSize detect damage without an error object.
        if (end >= mSize)
            return mSize + 1;
        element.SetData(mData + end, uint32_t(mSize - end));
        uint32_t size = element.GetSize();
        if (size == kAttElemUnreadable)
            return mSize + 1;
        end += size;
    }
    element.SetData(nullptr, 0);
    return end > mSize ? mSize + 1 : uint32_t(end);
}

zpError zctAttVarListPartBase::GetAt(uint16_t index, zctAttVarElemBase& element) const
{
    uint32_t next = 0;
    return Locate(index, element, next);
}

zpError zctAttVarListPartBase::GetInOrder(uint16_t index, zctAttVarElemBase& element, uint32_t& next) const
{
    // A walk starts afresh at index 0, so a value left over from another list is dropped.
    if (index == 0)
        next = 0;
    return Locate(index, element, next);
}

zpError zctAttVarListPartBase::Locate(uint16_t index, zctAttVarElemBase& element, uint32_t& next) const
{
    const uint32_t start = next;
    // Cleared before any check, so after a failure the next call measures from the first element
    // again instead of trusting an old position.
    next = 0;
    uint16_t count = GetCount();
    if (!mData || index >= count)
        return RangeError(591);
    uint8_t width = ComputeWidth();
    uint64_t tableEnd = 2 + uint64_t(width) * count;
    if (tableEnd > mSize)
        return PastBlock(__LINE__);
    uint64_t offset = 0;
    if (width == 0 && start != 0) {
        // The elements before index were all walked and found sound by the call for index - 1.
        offset = start;
    } else if (width == 0) {
        // Without a table the only way to index is over all earlier elements, each of which must
        // be readable and end within the data.
        offset = tableEnd;
        for (uint16_t i = 0; i < index; ++i) {
            if (offset >= mSize)
                return PastBlock(__LINE__);
            element.SetData(mData + offset, uint32_t(mSize - offset));
            uint32_t size = element.GetSize();
            if (size == kAttElemUnreadable || offset + size > mSize)
                return PastBlock(__LINE__);
            offset += size;
        }
    } else if (width == 2) {
        offset = Read16(2 + 2u * index);
    } else if (mKind == 3) {
        // Kind 3 keeps the offset in the upper half of its entry: 0x00200005 gives offset 32, and
        // the lower half is not used here.
        offset = Read32(2 + 4u * index) >> 16;
    } else {
        offset = Read32(2 + 4u * index);
    }
    // An element needs at least one byte; an unbound element is never handed out here.
    if (offset < 2 || offset >= mSize)
        return PastBlock(__LINE__);
    element.SetData(mData + offset, uint32_t(mSize - offset));
    uint32_t size = element.GetSize();
    if (size == kAttElemUnreadable || offset + size > mSize) {
        element.SetData(nullptr, 0);
        return PastBlock(__LINE__);
    }
    // Only lists without a table report a position; with a table next stays 0 and each call looks
    // its entry up.
    if (width == 0)
        next = uint32_t(offset + size);
    return 0;
}

bool zctAttVarListPartBase::GetNext(zctAttVarElemBase& element)
{
    // Offset 0 can only mean unbound, as the count field puts the first element at 2 or later.
    if (!mData || mCurrentOffset == 0 || mCurrentNumber >= GetCount())
        return false;
    if (mCurrentOffset >= mSize)
        return false;
    uint32_t avail = mSize - mCurrentOffset;
    element.SetData(mData + mCurrentOffset, avail);
    uint32_t size = element.GetSize();
    if (size == kAttElemUnreadable || size > avail) {
        element.SetData(nullptr, 0);
        return false;
    }
    mCurrentOffset += size;
    ++mCurrentNumber;
    return true;
}

bool zctAttVarListPartBase::Find(const zctAttVarElemBase& key, zctAttVarElemBase& work) const
{
    uint16_t index = 0;
    return FindFrom(key, work, index);
}

bool zctAttVarListPartBase::FindFrom(const zctAttVarElemBase& key, zctAttVarElemBase& work,
                                     uint16_t& index) const
{
    // Only the keyed kinds are ordered by their key; others are searched in order.
    return zctFindInList(*this, mSorted && mKind >= 1 && mKind <= 4, key, work, index);
}
