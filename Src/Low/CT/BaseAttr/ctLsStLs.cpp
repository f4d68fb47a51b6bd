// The list of string lists.
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"

// Each element is a whole string list, so finding list n means measuring every string in the lists
// before it.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctLsStLs";

uint32_t zctAttListOfStringListElem::GetSize() const
{
    return zctAttStringLists::NestedSize(mData, mAvail);
}

void zctAttListOfStringListElem::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
}

zpError zctAttListOfStringLists::GetList(uint16_t index, zctAttStringListPart& part) const
{
    zctAttListOfStringListElem element;
    // Beyond the count this succeeds with an unbound element; its null address is what makes
    // BindNested answer 3.
    zpError error = GetAtOrEmpty(index, element);
    return zctAttStringLists::BindNested(error, element.GetAddress(), element.GetSize(), part, kThisFile, 121);
}

zpError zctAttListOfStringLists::GetString(uint16_t listIndex, uint16_t stringIndex, zpString& text) const
{
    return zctAttStringLists::NestedText(*this, listIndex, stringIndex, text);
}
