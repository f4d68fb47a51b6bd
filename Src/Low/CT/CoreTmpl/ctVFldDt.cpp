// Variable per-field data and the index wrappers.
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

// Reads field data stored as entries that each begin with a two-byte key, and finds the entry for
// a given key. The index wrappers peel the key off and hand the remaining bytes to the element
// they wrap, so a successful search leaves the caller's element bound to the field's data. The
// searches rely on entries stored in ascending key order.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctVFldDt";

uint32_t zctVarFieldIndex::GetSize() const
{
    // The unreadable mark is passed on as it is; adding the key's 2 bytes to it would turn it into
    // an ordinary size.
    if (!mReadable)
        return kAttElemUnreadable;
    uint32_t inner = mInner.GetSize();
    return inner == kAttElemUnreadable ? inner : inner + 2;
}

void zctVarFieldIndex::SetData(const uint8_t* data, uint32_t avail)
{
    mReadable = true;
    if (!data) {
        mInner.SetData(nullptr, 0);
        return;
    }
    if (avail < 2) {
        mReadable = false;
        return;
    }
    // The key is stored low byte first: bytes 34 12 (hex) give 0x1234.
    mKey = uint16_t(data[0] | (data[1] << 8));
    mInner.SetData(data + 2, avail - 2);
}

void zctFixFieldIndex::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 2)
        return;
    mKey = uint16_t(data[0] | (data[1] << 8));
    // Only the place of the inner data is noted here; BindInner hands it to the inner element when
    // that is wanted.
    mInnerData = data + 2;
    mInnerAvail = avail - 2;
}

int zctFixFieldIndex::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctFixFieldIndex*>(&other);
    if (!o)
        return zpBase::Compare(other);
    // Both keys are 16 bits wide, so the int difference cannot overflow; keys 5 and 9 give -4.
    return int(mKey) - int(o->mKey);
}

int zctFixFieldArrayIndex::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctFixFieldArrayIndex*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return int(GetKey()) - int(o->GetKey());
}

void zctFixFieldIndex::BindInner() const
{
    if (mInnerData)
        mInner.SetData(mInnerData, mInnerAvail);
}

namespace {
template <class Entry>
zpError FindVar(const zctAttVarListBase& list, Entry& entry, uint16_t key, const char* file)
{
    uint16_t count = list.GetCount();
    if (list.GetPart().GetKind() != 0) {
        // Signed bounds let high fall to -1, which ends the search on an empty list or below the
        // first key. With keys 2, 5, 9 and 7 wanted, mid 1 moves low to 2, mid 2 moves high to 1,
        // and the result is error 200.
        int32_t low = 0, high = int32_t(count) - 1;
        while (low <= high) {
            int32_t mid = (low + high) / 2;
            zpError error = list.GetAt(uint16_t(mid), entry);
            if (error.IsError())
                return error;
            if (entry.GetKey() == key)
                return 0;
            if (entry.GetKey() < key)
                low = mid + 1;
            else
                high = mid - 1;
        }
        return zpError(zpExceptionBase(200, file, 120, false));
    }
    // One pass from the first entry (GetAt would walk from the start for each index).
    zctAttVarListPartBase walk = list.GetPart();
    walk.Rewind();
    for (uint16_t i = 0; i < count; ++i) {
        if (!walk.GetNext(entry))
            return zpError(zpExceptionBase(120, file, __LINE__, false));
        if (entry.GetKey() == key)
            return 0;
        // Keys ascend, so a larger key means the wanted one is absent.
        if (key < entry.GetKey())
            break;
    }
    return zpError(zpExceptionBase(200, file, 144, false));
}
}  // namespace

zpError zctFindVarFieldEntry(const zctAttVarListBase& list, zctVarFieldIndex& entry, uint16_t key, const char* file)
{
    return FindVar(list, entry, key, file);
}

zpError zctFindVarFieldEntry(const zctAttVarListBase& list, zctVarFieldArrayIndex& entry, uint16_t key,
                             const char* file)
{
    return FindVar(list, entry, key, file);
}

zpError zctVarSizeFieldData::GetFieldData(uint16_t field, zctAttVarElemBase& element) const
{
    zctVarFieldIndex entry(element);
    return zctFindVarFieldEntry(*this, entry, field, kThisFile);
}
