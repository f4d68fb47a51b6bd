// The tab order of a form.
#include "Src/Low/CT/CoreAttr/ctAtTab.h"

#include "Src/Low/P/Primary/pExcept.h"

// Binds the block of a form's tab order attribute to five lists and answers position lookups from
// them. Load checks the header, then hands each list the part of the block that starts at its
// stored offset. The entry types decode their own records, and the map entries also compare by key
// for the searches in FindTabPosition. Lookups belong between Load and Unload, which unbinds the
// lists before the base lets go of the block.
static const char kThisFile[] = "Src/Low/CT/CoreAttr/ctAtTab";

namespace {
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Shared body of the Compare methods: an object of another type goes to zpBase::Compare, named
// explicitly so that the virtual call does not come back here.
template <class T>
int Diff(const T& a, const zpBase& other, int (*key)(const T&, const T&))
{
    const T* o = dynamic_cast<const T*>(&other);
    return o ? key(a, *o) : a.zpBase::Compare(other);
}
}  // namespace

void zctAttTabOrderEntry::SetData(const uint8_t* data, uint32_t)
{
    mField = Word(data);
    mTable = Word(data + 2);
}

void zctAttTableTabOrderEntry::SetData(const uint8_t* data, uint32_t) { mField = Word(data); }

// Counts the leading word even when unbound, so the result is at least 2.
uint32_t zctAttTableTabOrder::GetSize() const
{
    if (!mBound)
        return 2;
    zctAttTableTabOrderEntry e;
    return 2 + mList.GetSize(e);
}

void zctAttTableTabOrder::SetData(const uint8_t* data, uint32_t avail)
{
    // Fewer than 2 bytes cannot hold the leading word; such data resets the value and list, so
    // nothing from an earlier binding remains.
    mBound = data && avail >= 2;
    if (!mBound) {
        mValue = 0;
        mList.SetData(nullptr, 0);
        return;
    }
    mValue = Word(data);
    mList.SetData(data + 2, avail - 2);
}

// Returns 0 for an index the list refuses, so a stored field of 0 looks the same as a miss.
uint16_t zctAttTableTabOrder::GetAt(uint16_t index) const
{
    zctAttTableTabOrderEntry e;
    return mList.GetAt(index, e).IsOK() ? e.mField : 0;
}

void zctAttTabOrderFieldMapEntry::SetData(const uint8_t* data, uint32_t)
{
    mField = Word(data);
    mPosition = Word(data + 2);
}

int zctAttTabOrderFieldMapEntry::Compare(const zpBase& other) const
{
    return Diff<zctAttTabOrderFieldMapEntry>(*this, other, [](const auto& a, const auto& b) {
        // Widening to int keeps the sign right: 1 - 65535 gives -65534, where a 16-bit result
        // would wrap to 2.
        return int(a.mField) - int(b.mField);
    });
}

void zctAttTabOrderArrayedFieldMapEntry::SetData(const uint8_t* data, uint32_t)
{
    mField = Word(data);
    mArrayIndex = Word(data + 2);
    mPosition = Word(data + 4);
}

int zctAttTabOrderArrayedFieldMapEntry::Compare(const zpBase& other) const
{
    return Diff<zctAttTabOrderArrayedFieldMapEntry>(*this, other, [](const auto& a, const auto& b) {
        // The array index decides only within one field: (7, 2) comes before (7, 10), and both
        // before (8, 1).
        return a.mField != b.mField ? int(a.mField) - int(b.mField) : int(a.mArrayIndex) - int(b.mArrayIndex);
    });
}

void zctAttTabOrderTableFieldMapEntry::SetData(const uint8_t* data, uint32_t)
{
    mField = Word(data);
    mFirst = Word(data + 2);
    mSecond = Word(data + 4);
}

int zctAttTabOrderTableFieldMapEntry::Compare(const zpBase& other) const
{
    return Diff<zctAttTabOrderTableFieldMapEntry>(*this, other, [](const auto& a, const auto& b) {
        return int(a.mField) - int(b.mField);
    });
}

zctAttTabOrder::~zctAttTabOrder()
{
    if (IsLoaded())
        zctAttBase::Unload();
}

// On the 203 and 215 paths the base is unloaded again before returning, so a failed Load needs no
// matching Unload.
zpError zctAttTabOrder::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    uint32_t size = GetDataSize();
    if (!data) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(203, kThisFile, 224, true));
    }
    // The header is 12 bytes: a word that must be 1, then five 16-bit offsets. This check must
    // come before bind reads them.
    if (size < 12 || Word(data) != 1) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(215, kThisFile, 230, true));
    }
    auto bind = [&](auto& part, int slot) {
        // Slot 3 has its offset at bytes 8 and 9. Offsets count from the start of the block, and
        // one at or past its end leaves that list empty.
        uint16_t offset = Word(data + 2 + 2 * slot);
        if (offset >= size)
            part.SetData(nullptr, 0);
        else
            part.SetData(data + offset, size - offset);
    };
    bind(mOrder, 0);
    bind(mTables, 1);
    bind(mFields, 2);
    bind(mArrayed, 3);
    bind(mTableFields, 4);
    return 0;
}

zpError zctAttTabOrder::Unload()
{
    mOrder.SetData(nullptr, 0);
    mTables.SetData(nullptr, 0);
    mFields.SetData(nullptr, 0);
    mArrayed.SetData(nullptr, 0);
    mTableFields.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

// Both outputs keep their previous values when the index is refused, so callers should initialize
// them.
void zctAttTabOrder::GetEntry(uint16_t index, uint16_t& field, uint16_t& table) const
{
    zctAttTabOrderEntry e;
    if (mOrder.GetAt(index, e).IsOK()) {
        field = e.mField;
        table = e.mTable;
    }
}

uint16_t zctAttTabOrder::GetFieldOfEntry(uint16_t index) const
{
    zctAttTabOrderEntry e;
    return mOrder.GetAt(index, e).IsOK() ? e.mField : 0;
}

zpError zctAttTabOrder::GetEntryInfo(uint16_t index, zctAttTableTabOrder& out) const
{
    zctAttTabOrderEntry e;
    zpError error = mOrder.GetAt(index, e);
    if (error.IsError())
        return error;
    // The entry's mTable is used directly as an index into the table list.
    return mTables.GetAt(e.mTable, out);
}

// Array index 0 selects the plain field map. Any other index tries the exact field and index pair
// first, then the table map by field alone. The result is 0 when nothing matches, and second is
// set only by a table match.
uint16_t zctAttTabOrder::FindTabPosition(uint16_t field, uint16_t arrayIndex, uint16_t& second) const
{
    second = 0;
    if (arrayIndex != 0) {
        // Compare ignores mPosition, so the key needs only the field and the array index.
        zctAttTabOrderArrayedFieldMapEntry key, work;
        key.mField = field;
        key.mArrayIndex = arrayIndex;
        if (mArrayed.Find(key, work))
            return work.mPosition;
        zctAttTabOrderTableFieldMapEntry tkey, twork;
        tkey.mField = field;
        if (mTableFields.Find(tkey, twork)) {
            second = twork.mSecond;
            return twork.mFirst;
        }
        return 0;
    }
    zctAttTabOrderFieldMapEntry key, work;
    key.mField = field;
    return mFields.Find(key, work) ? work.mPosition : 0;
}
