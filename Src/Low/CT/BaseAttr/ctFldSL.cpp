// Per-field string lists.
#include "Src/Low/CT/BaseAttr/ctFldSL.h"

static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctFldSL";

uint32_t zctAttFieldStringList::GetSize() const
{
    if (!mData)
        return 0;
    zctAttStringListPart nested;
    nested.SetData(mData, mAvail);
    zctAttString work;
    uint32_t size = nested.GetSize(work);
    return size > mAvail ? kAttElemUnreadable : size;
}

void zctAttFieldStringList::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
}

zpError zctAttFieldStringListData::GetList(uint16_t field, zctAttStringListPart& part) const
{
    zctAttFieldStringList element;
    zpError error = GetFieldData(field, element);
    if (error.IsError())
        return error;
    if (!element.GetAddress())
        return zpError(zpExceptionBase(3, kThisFile, 159, true));
    part.SetData(element.GetAddress(), element.GetSize());
    return 0;
}

zpError zctAttFieldStringListData::GetString(uint16_t field, uint16_t index, zpString& text) const
{
    zctAttStringListPart part;
    zpError error = GetList(field, part);
    if (error.IsError())
        return error;
    return part.GetString(index, text);
}
