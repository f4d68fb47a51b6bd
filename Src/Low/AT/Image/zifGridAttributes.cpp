// The grid attributes: column data, column bands and table data.
#include "Src/Low/AT/Image/zifGridAttributes.h"

#include <string>

#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns the packed bytes of the grid attributes into plain members. The list classes load and
// unload the raw records, and each SetData checks the version byte, then the length, before it
// reads the rest. A column entry reports through GetSize whether it could be read, and resolves
// its stored ids to field indexes through FindFieldIndex. LoadColumnData joins these steps for one
// field: load the list, copy the entry, unload.
static const char kColumnFile[] = "Src/Low/AT/Image/zifGridColumnData";
static const char kOverflowFile[] = "Src/Low/AT/Image/zifGridColumnOverflowData";
static const char kTableFile[] = "Src/Low/AT/Image/zifGridTableData";

namespace {
constexpr uint32_t kIdsEnd = 25;    // version and three ids
constexpr uint32_t kTailSize = 7;   // style, alignment, two placements, flags

[[noreturn]] void Raise(Error_t_t code, const char* file, uint32_t line)
{
    throw zpExceptionBase(code, file, line, true);
}

// Built byte by byte, so p needs no alignment: 0x34 0x12 gives 0x1234. The caller must have
// checked that two bytes are there.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Converts what the base Load throws into the returned status.
template <class Load>
zpError Guarded(Load load)
{
    // Only the framework exception becomes a status; anything else still passes through to the
    // caller.
    try {
        return load();
    } catch (const zpExceptionBase& e) {
        return zpError(e);
    }
}
}  // namespace

uint32_t zifGridColumnData::GetSize() const { return mSize; }

void zifGridColumnData::SetData(const uint8_t* data, uint32_t avail)
{
    mTotal = zctFormID();
    mStatementColumn = zctFormID();
    mStatementTotal = zctFormID();
    mTitleText.Clear();
    mTitleStyle = mTitleAlignment = 0;
    mValuePlacement = mTitlePlacement = mFlags = 0;
    // The size of an entry whose title takes one byte: 25 + 1 + 7. Null data keeps it, along with
    // the cleared members.
    mSize = 33;
    if (!data) {
        mTitle.SetData(nullptr, 0);
        return;
    }
    if (avail < 1) {
        mSize = kAttElemUnreadable;
        return;
    }
    if (data[0] != 1)
        Raise(215, kColumnFile, __LINE__);
    if (avail < kIdsEnd + 1) {
        mSize = kAttElemUnreadable;
        return;
    }
    zctAttFixFieldID id;
    id.SetData(data + 1, 8);
    mTotal = id.GetID();
    id.SetData(data + 9, 8);
    mStatementColumn = id.GetID();
    id.SetData(data + 17, 8);
    mStatementTotal = id.GetID();
    mTitle.SetData(data + kIdsEnd, avail - kIdsEnd);
    const uint32_t titleSize = mTitle.GetSize();
    // The title size is compared with the remaining bytes before it is subtracted, since the
    // unsigned difference would wrap. With avail 40 and a title of 6 bytes, 40 - 25 - 6 leaves 9,
    // enough for the 7-byte tail, and the entry size becomes 38.
    if (titleSize == kAttElemUnreadable || titleSize > avail - kIdsEnd || avail - kIdsEnd - titleSize < kTailSize) {
        mSize = kAttElemUnreadable;
        // The ids were already parsed, so they are blanked again and an unreadable entry names no
        // fields.
        mTotal = mStatementColumn = mStatementTotal = zctFormID();
        return;
    }
    mTitleText.Assign(std::string(mTitle.GetText() ? mTitle.GetText() : "", mTitle.GetLength()).c_str());
    const uint8_t* tail = data + kIdsEnd + titleSize;
    mTitleStyle = Get16(tail);
    mTitleAlignment = Get16(tail + 2);
    mValuePlacement = tail[4];
    mTitlePlacement = tail[5];
    mFlags = tail[6];
    mSize = kIdsEnd + titleSize + kTailSize;
}

zpError zifGridColumnData::GetTitle(zpString& out) const
{
    out = mTitleText;
    return zpError(kNoError);
}

uint16_t zifGridColumnData::FindFieldIndex(zctForm* formTemplate, const zctFormID& id)
{
    if (!formTemplate || id.IsBlank())
        return 0;
    zpError locked = formTemplate->LockFields();
    if (locked.IsError())
        locked.Throw();
    const uint16_t index = formTemplate->FindField(id);
    // Released before the result is tested, so the throw for an unknown id does not leave the
    // fields locked.
    formTemplate->UnlockFields();
    if (index == 0)
        Raise(10274, kColumnFile, __LINE__);
    return index;
}

uint16_t zifGridColumnData::GetTotalFieldIndex(zctForm* formTemplate) const
{
    return FindFieldIndex(formTemplate, mTotal);
}

uint16_t zifGridColumnData::GetStatementColumnFieldIndex(zctForm* formTemplate) const
{
    return FindFieldIndex(formTemplate, mStatementColumn);
}

uint16_t zifGridColumnData::GetStatementTotalFieldIndex(zctForm* formTemplate) const
{
    // Resolving the statement column first also means that its unknown id throws here, before the
    // total's id is looked at.
    if (GetStatementColumnFieldIndex(formTemplate) == 0)
        return 0;
    return FindFieldIndex(formTemplate, mStatementTotal);
}

void zifGridColumnData::LoadColumnData(zifGridColumnData& entry, zctForm* formTemplate, uint16_t field)
{
    if (!formTemplate)
        Raise(103, kColumnFile, __LINE__);
    zifGridColumnDataList list(formTemplate);
    zpError status = list.Load();
    if (status.IsError())
        status.Throw();
    try {
        status = list.GetFieldData(field, entry);
    } catch (...) {
        list.Unload();
        throw;
    }
    // The entry keeps copies of everything it read, so the list can go now.
    entry.mTitle.SetData(nullptr, 0);
    // An error status from GetFieldData is thrown only after this, so the list is unloaded whether
    // that call returns its failure or throws it.
    list.Unload();
    if (status.IsError())
        status.Throw();
}

void zifGridColumnOverflowData::SetData(const uint8_t* data, uint32_t avail)
{
    mTop = mBottom = 0;
    mPlacement = 0;
    if (!data || avail < 1)
        return;
    if (data[0] != 1)
        Raise(215, kOverflowFile, __LINE__);
    // A short record with version 1 reads as all zeros, while another version throws at any length
    // from one byte up. The bytes 1, 10, 0, 20, 0, 2 give top 10, bottom 20 and placement 2.
    if (avail < 6)
        return;
    mTop = Get16(data + 1);
    mBottom = Get16(data + 3);
    mPlacement = data[5];
}

void zifGridTableData::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 1)
        return;
    if (data[0] != 1)
        Raise(215, kTableFile, __LINE__);
    if (avail < 9)
        return;
    mFormID.SetData(data + 1, 8);
}

zpError zifGridTableDataList::Load()
{
    return Guarded([this] { return zctFixSizeFieldArrayData::Load(); });
}

zpError zifGridColumnDataList::Load()
{
    return Guarded([this] { return zctVarSizeFieldData::Load(); });
}

zpError zifGridColumnOverflowDataList::Load()
{
    return Guarded([this] { return zctFixedSizeFieldData::Load(); });
}
