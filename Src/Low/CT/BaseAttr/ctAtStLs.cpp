// The string-list attribute.
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"

// The attribute reads its strings through the same shared templates as the nested list, but over
// its own loaded block.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtStLs";

bool zctAttStringList::GetNextString(char* buffer, size_t size)
{
    return zctAttStringLists::NextChars(*this, buffer, size);
}

bool zctAttStringList::GetNextString(zpString& text)
{
    return zctAttStringLists::NextText(*this, text);
}

zpError zctAttStringList::GetStringChars(uint16_t index, char* buffer, size_t size) const
{
    zctAttString element;
    // An index beyond the count is no error and leaves element unbound, which copies as the empty
    // text.
    zpError error = GetAtOrEmpty(index, element);
    if (error.IsError())
        return error;
    if (!zctCopyAttString(element, buffer, size))
        return zpError(zpExceptionBase(116, kThisFile, 129, true));
    return 0;
}

zpError zctAttStringList::GetString(uint16_t index, zpString& text) const
{
    return zctAttStringLists::TextAt(*this, index, text);
}
