// The list of string lists.
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"

static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctLsStLs";

uint32_t zctAttListOfStringListElem::GetSize() const
{
    if (!mData)
        return 0;
    zctAttStringListPart nested;
    nested.SetData(mData, mAvail);
    zctAttString work;
    uint32_t size = nested.GetSize(work);
    return size > mAvail ? kAttElemUnreadable : size;
}

void zctAttListOfStringListElem::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
}

zpError zctAttListOfStringLists::GetList(uint16_t index, zctAttStringListPart& part) const
{
    zctAttListOfStringListElem element;
    zpError error = GetAtOrEmpty(index, element);
    if (error.IsError())
        return error;
    if (!element.GetAddress())
        return zpError(zpExceptionBase(3, kThisFile, 121, true));
    part.SetData(element.GetAddress(), element.GetSize());
    return 0;
}

zpError zctAttListOfStringLists::GetString(uint16_t listIndex, uint16_t stringIndex, zpString& text) const
{
    zctAttStringListPart part;
    zpError error = GetList(listIndex, part);
    if (error.IsError())
        return error;
    return part.GetString(stringIndex, text);
}
