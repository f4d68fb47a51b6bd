// The converter's map attributes.
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"

#include <algorithm>
#include <cstring>
#include <new>

// Decodes the converter's map records from raw little-endian bytes and finds forms and fields in
// them by id. A form-set map lists form maps; a form map holds a 14-byte head, a list of field
// maps and a list of field arrays. The elements keep pointers into the bytes they are given, so
// those bytes must outlive them. Lookups go through indexes sorted by id: Load builds the one for
// forms, BuildFieldIndex the one for fields. The pair class puts a second, optional form-set map
// behind the first and tells them apart by an offset on the position.
static const char kThisFile[] = "Src/Low/AT/ConvCalc/cvAtFSMp";

namespace {

// Puts the number together byte by byte, so p needs no alignment: bytes 34 12 (hex) give 0x1234.
// The caller has to make sure the bytes are there.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// The casts come before the shifts; a top byte of 0x80 or more would otherwise be shifted into the
// sign bit of an int.
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

zctFormID IdAt(const uint8_t* p)
{
    zctFormID id;
    id.SetRaw(reinterpret_cast<const char*>(p));
    return id;
}

// Sorting and searching must share this order. The position takes no part in it.
bool ByID(const zcvIndexRecord& a, const zcvIndexRecord& b) { return a.id.Compare(b.id) < 0; }

// Builds a sorted index; 3 when a record cannot be had (the records so far stay).
zpError AddRecord(std::vector<zcvIndexRecord>& index, const zctFormID& id, uint16_t position, uint32_t line)
{
    try {
        index.push_back(zcvIndexRecord{id, position});
    } catch (const std::bad_alloc&) {
        return zpError(zpExceptionBase(3, kThisFile, line, true));
    }
    return 0;
}

// The index must be sorted by ByID. With two equal ids lower_bound lands on the first, and the
// stable sort keeps that the lower position: 2 rather than 5. On a miss, position is left alone.
bool Search(const std::vector<zcvIndexRecord>& index, const zctFormID& id, uint16_t& position)
{
    zcvIndexRecord key{id, 0};
    auto it = std::lower_bound(index.begin(), index.end(), key, ByID);
    if (it == index.end() || it->id != id)
        return false;
    position = it->position;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- field array

void zcvAttFieldArray::SetData(const uint8_t* data, uint32_t)
{
    // Null resets the element to its default state. The size argument is unused, so other data
    // must hold a whole record.
    if (!data) {
        *this = zcvAttFieldArray();
        return;
    }
    mFirst = Read16(data);
    mLast = Read16(data + 2);
    mCopies = Read16(data + 4);
    mFlag = data[6];
    mID = IdAt(data + 7);
}

int zcvAttFieldArray::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvAttFieldArray*>(&other);
    // Two blank ids say nothing about the order, so the id decides only when both are set.
    if (o && !mID.IsBlank() && !o->mID.IsBlank())
        return mID.Compare(o->mID);
    return zpBase::Compare(other);
}

// ------------------------------------------------------------------ field map

uint32_t zcvAttFieldMap::GetSize() const
{
    if (!mData)
        return 13;
    if (mAvail < 13)
        return kAttElemUnreadable;
    // The fixed 13 bytes are type 1, flags 4 and id 8. A type 22 map with an alternate id takes 13
    // + 8 + 8 = 29. The sum may exceed the bytes at hand; the form map checks for that.
    return 13 + (mType == 22 ? 8 : 0) + ((mFlags & kcvFieldHasAltForm) ? 8 : 0);
}

void zcvAttFieldMap::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
    mType = 0;
    mFlags = 0;
    mID.SetText("");
    mLink.SetText("");
    mAlt.SetText("");
    // The members were cleared above, so data that is too short leaves type 0 and blank ids, not
    // those of the previous record.
    if (!data || avail < 13)
        return;
    mType = data[0];
    mFlags = Read32(data + 1);
    mID = IdAt(data + 5);
    uint32_t at = 13;
    // Both present: the link id first, then the alternate id.
    if (mType == 22) {
        if (avail >= at + 8)
            mLink = IdAt(data + at);
        // Moves on even when the link id could not be read, so the alternate id is looked for at
        // 21 and never at the link's place.
        at += 8;
    }
    if ((mFlags & kcvFieldHasAltForm) && avail >= at + 8)
        mAlt = IdAt(data + at);
}

int zcvAttFieldMap::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvAttFieldMap*>(&other);
    return o ? mID.Compare(o->mID) : zpBase::Compare(other);
}

// The type alone decides the result; for a record cut short after byte 13 it is true with a blank
// id. On false, out is untouched.
bool zcvAttFieldMap::GetLinkFormID(zctFormID& out) const
{
    if (mType != 22)
        return false;
    out = mLink;
    return true;
}

bool zcvAttFieldMap::GetAltFormID(zctFormID& out) const
{
    if (!(mFlags & kcvFieldHasAltForm))
        return false;
    out = mAlt;
    return true;
}

// ------------------------------------------------------------------- form map

zcvAttFormMap::zcvAttFormMap() : mFields(1, 0, 0), mArrays(0, 0) {}
zcvAttFormMap::~zcvAttFormMap() = default;

zcvAttFormMap::zcvAttFormMap(const zcvAttFormMap& other) : zctAttVarElemBase(other), mFields(1, 0, 0), mArrays(0, 0)
{
    // Decodes the same bytes again instead of copying the lists. The copy shares the bytes but
    // starts without a field index, so it searches by scanning until BuildFieldIndex is called on
    // it.
    SetData(other.mData, other.mAvail);
}

zcvAttFormMap& zcvAttFormMap::operator=(const zcvAttFormMap& other)
{
    if (this != &other) {
        mIndex.clear();
        SetData(other.mData, other.mAvail);
    }
    return *this;
}

uint32_t zcvAttFormMap::GetSize() const { return mData ? mSize : 14 + 2 + 2; }

// Sizes are checked before they are relied on, and mSize is set last, so an early return leaves
// the element marked unreadable. With 100 bytes, 86 follow the head; 80 bytes of fields leave 6,
// an empty array list takes 2, and the size is 14 + 80 + 2 = 96.
void zcvAttFormMap::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
    mSize = kAttElemUnreadable;
    mIndex.clear();
    mFields.SetData(nullptr, 0);
    mArrays.SetData(nullptr, 0);
    mID.SetText("");
    mKind = 0;
    mFlagByte = 0;
    mWord = 0;
    if (!data || avail < 18)
        return;
    mID = IdAt(data);
    mKind = data[8];
    mFlagByte = data[9];
    mWord = Read32(data + 10);
    uint32_t left = avail - 14;
    mFields.SetData(data + 14, left);
    zcvAttFieldMap work;
    uint32_t fields = mFields.GetSize(work);
    // The first test must come first: left - fields is unsigned and would wrap. The 2 bytes are
    // the count of the array list, read next.
    if (fields > left || left - fields < 2) {
        mFields.SetData(nullptr, 0);
        return;
    }
    left -= fields;
    const uint8_t* arrays = data + 14 + fields;
    uint32_t arraySize = 2 + zcvAttFieldArray::kSize * uint32_t(Read16(arrays));
    if (arraySize > left) {
        // Fields without a complete array list are dropped as well, so the count does not offer
        // fields of a damaged map. The id and head values stay set.
        mFields.SetData(nullptr, 0);
        return;
    }
    mArrays.SetData(arrays, arraySize);
    mSize = 14 + fields + arraySize;
}

int zcvAttFormMap::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvAttFormMap*>(&other);
    return o ? mID.Compare(o->mID) : zpBase::Compare(other);
}

zpError zcvAttFormMap::GetFieldMapAt(uint16_t fieldNumber, zcvAttFieldMap& out) const
{
    // Field numbers start at 1, list positions at 0. Number 0 would wrap to position 65535.
    if (fieldNumber == 0)
        return zpError(zpExceptionBase(5, kThisFile, __LINE__, true));
    return mFields.GetAt(uint16_t(fieldNumber - 1), out);
}

bool zcvAttFormMap::IsFieldMapped(uint16_t fieldNumber) const
{
    if (fieldNumber == 0 || fieldNumber > mFields.GetCount())
        return false;
    zcvAttFieldMap map;
    if (GetFieldMapAt(fieldNumber, map).IsError())
        return false;
    // An entry can exist and still be unmapped: value type 0 means no mapping.
    return map.GetValueType() != 0;
}

// Uses the index when there is one, otherwise scans the list; both give the first of several equal
// ids. The scan gives up at the first map it cannot read.
bool zcvAttFormMap::FindFieldNumber(const zctFormID& fieldID, uint16_t& number) const
{
    uint16_t position = 0;
    if (!mIndex.empty()) {
        if (!Search(mIndex, fieldID, position))
            return false;
        number = uint16_t(position + 1);
        return true;
    }
    zcvAttFieldMap map;
    for (uint16_t i = 0; i < mFields.GetCount(); ++i) {
        if (mFields.GetAt(i, map).IsError())
            return false;
        if (map.GetID() == fieldID) {
            number = uint16_t(i + 1);
            return true;
        }
    }
    return false;
}

bool zcvAttFormMap::FindFieldMap(const zctFormID& fieldID, zcvAttFieldMap& out) const
{
    uint16_t number = 0;
    if (!FindFieldNumber(fieldID, number))
        return false;
    return GetFieldMapAt(number, out).IsOK();
}

zpError zcvAttFormMap::GetFieldArrayAt(uint16_t i, zctFormID& id, uint16_t& first, uint16_t& last) const
{
    zcvAttFieldArray array;
    zpError error = mArrays.GetAt(i, array);
    if (error.IsOK()) {
        id = array.GetID();
        array.GetRange(first, last);
    }
    return error;
}

// out doubles as the scan buffer, so after false it may hold a record that did not match.
bool zcvAttFormMap::FindFieldArrayByID(const zctFormID& id, zcvAttFieldArray& out) const
{
    for (uint16_t i = 0; i < mArrays.GetCount(); ++i)
        if (mArrays.GetAt(i, out).IsOK() && out.GetID() == id)
            return true;
    return false;
}

// Both ends belong to the range: an array from 5 to 9 covers 5 and 9. Where ranges overlap, the
// first array wins.
bool zcvAttFormMap::FindFieldArrayForField(uint16_t fieldNumber, zcvAttFieldArray& out) const
{
    for (uint16_t i = 0; i < mArrays.GetCount(); ++i)
        if (mArrays.GetAt(i, out).IsOK() && out.GetFirst() <= fieldNumber && fieldNumber <= out.GetLast())
            return true;
    return false;
}

// To be called again after SetData, which drops the index. If a record fails, the ones before it
// stay and are sorted, and FindFieldNumber then searches only those.
void zcvAttFormMap::BuildFieldIndex(zpError& rError)
{
    if (rError.IsError())
        return;
    mIndex.clear();
    zcvAttFieldMap map;
    for (uint16_t i = 0; i < mFields.GetCount(); ++i) {
        rError = mFields.GetAt(i, map);
        if (rError.IsOK())
            rError = AddRecord(mIndex, map.GetID(), i, __LINE__);
        if (rError.IsError())
            break;
    }
    std::stable_sort(mIndex.begin(), mIndex.end(), ByID);
}

// --------------------------------------------------------------- form-set map

zcvAttFormSetMap::zcvAttFormSetMap(zctFormSet* formSet, uint16_t index, bool second, uint16_t set)
    : zctAttVarListBase(formSet, uint16_t((second ? kcvSecondMapAttribute : kcvFirstMapAttribute) + set), 4, 0, 0)
{
    SetIndex(index);
    SetGroupBase(kcvInfoAttribute);
}

zcvAttFormSetMap::~zcvAttFormSetMap()
{
    if (IsLoaded())
        zcvAttFormSetMap::Unload();
}

// The index is built after the base has loaded the list. When a form map fails, the error is
// returned with the forms so far indexed, and the list is not unloaded here.
zpError zcvAttFormSetMap::Load()
{
    mIndex.clear();
    zpError error = zctAttVarListBase::Load();
    if (error.IsError())
        return error;
    zcvAttFormMap map;
    for (uint16_t i = 0; i < GetCount(); ++i) {
        error = GetAt(i, map);
        if (error.IsOK())
            error = AddRecord(mIndex, map.GetID(), i, __LINE__);
        if (error.IsError())
            break;
    }
    std::stable_sort(mIndex.begin(), mIndex.end(), ByID);
    return error;
}

zpError zcvAttFormSetMap::Unload()
{
    mIndex.clear();
    return zctAttVarListBase::Unload();
}

bool zcvAttFormSetMap::FindFormIndex(const zctFormID& formID, uint16_t& i) const
{
    if (Search(mIndex, formID, i))
        return true;
    // 0 is also a valid position, so only the return value tells a miss from the first form.
    i = 0;
    return false;
}

bool zcvAttFormSetMap::FindFormMap(const zctFormID& formID, zcvAttFormMap& out) const
{
    uint16_t i = 0;
    return FindFormIndex(formID, i) && GetFormMapAt(i, out).IsOK();
}

// ----------------------------------------------------------- form-set map pair

zcvAttFormSetMaps::zcvAttFormSetMaps(zctFormSet* formSet, uint16_t index, uint16_t set)
    : mFirst(formSet, index, false, set), mSecond(formSet, index, true, set)
{
}

zcvAttFormSetMaps::~zcvAttFormSetMaps()
{
    if (IsLoaded())
        Unload();
}

void zcvAttFormSetMaps::SetIndex(uint16_t i)
{
    mFirst.SetIndex(i);
    mSecond.SetIndex(i);
}

void zcvAttFormSetMaps::SetIndex2(uint16_t i)
{
    mFirst.SetGroupBase(i);
    mSecond.SetGroupBase(i);
}

// The setters write to both maps, so the first can answer for the pair.
void zcvAttFormSetMaps::GetIndex(uint16_t& i) const { mFirst.GetIndex(i); }
void zcvAttFormSetMaps::GetIndex2(uint16_t& i) const { mFirst.GetGroupBase(i); }

zpError zcvAttFormSetMaps::Load()
{
    zpError error = mFirst.Load();
    if (error.IsError())
        return error;
    error = mSecond.Load();
    if (error.IsOK()) {
        mSecondLoaded = 1;
        return 0;
    }
    // The second map is optional: with code 201 or 202 the pair counts as loaded with the first
    // map alone. Another error is returned, and the first map stays loaded.
    if (error.GetCode() == 201 || error.GetCode() == 202)
        return 0;
    return error;
}

// The second map is unloaded even if the first failed; the first map's error takes precedence.
zpError zcvAttFormSetMaps::Unload()
{
    zpError first = mFirst.Unload();
    zpError second(0);
    if (mSecondLoaded) {
        second = mSecond.Unload();
        mSecondLoaded = 0;
    }
    return first.IsError() ? first : second;
}

bool zcvAttFormSetMaps::FindFormIndex(const zctFormID& formID, uint16_t& i) const
{
    if (mFirst.FindFormIndex(formID, i))
        return true;
    if (mSecondLoaded && mSecond.FindFormIndex(formID, i)) {
        // The offset tells GetFormMapAt which map to ask: position 3 of the second map is returned
        // as kcvSecondMapBase + 3. Positions in the first map must therefore stay below that base
        // while the second is loaded.
        i = uint16_t(i + kcvSecondMapBase);
        return true;
    }
    i = 0;
    return false;
}

bool zcvAttFormSetMaps::FindFormMap(const zctFormID& formID, zcvAttFormMap& out) const
{
    return mFirst.FindFormMap(formID, out) || (mSecondLoaded && mSecond.FindFormMap(formID, out));
}

zpError zcvAttFormSetMaps::GetFormMapAt(uint16_t i, zcvAttFormMap& out) const
{
    if (mSecondLoaded && i >= kcvSecondMapBase)
        return mSecond.GetFormMapAt(uint16_t(i - kcvSecondMapBase), out);
    return mFirst.GetFormMapAt(i, out);
}
