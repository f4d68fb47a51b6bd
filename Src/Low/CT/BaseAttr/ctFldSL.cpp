// Per-field string lists.
#include "Src/Low/CT/BaseAttr/ctFldSL.h"

// Each field's entry is itself a string list, measured by NestedSize and read through a
// zctAttStringListPart.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctFldSL";

uint32_t zctAttFieldStringList::GetSize() const
{
    return zctAttStringLists::NestedSize(mData, mAvail);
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
    // The measured size becomes the part's read limit. After a failed lookup the arguments are
    // still evaluated, and an unbound element simply gives size 0.
    return zctAttStringLists::BindNested(error, element.GetAddress(), element.GetSize(), part, kThisFile, 159);
}

zpError zctAttFieldStringListData::GetString(uint16_t field, uint16_t index, zpString& text) const
{
    return zctAttStringLists::NestedText(*this, field, index, text);
}
