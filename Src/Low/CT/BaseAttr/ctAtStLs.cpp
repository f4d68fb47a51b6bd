// The string-list attribute.
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"

static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtStLs";

bool zctAttStringList::GetNextString(char* buffer, size_t size)
{
    zctAttString element;
    if (!GetNext(element)) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    return zctCopyAttString(element, buffer, size);
}

bool zctAttStringList::GetNextString(zpString& text)
{
    char buffer[255];
    bool ok = GetNextString(buffer, sizeof buffer);
    text.Assign(buffer);
    return ok;
}

zpError zctAttStringList::GetStringChars(uint16_t index, char* buffer, size_t size) const
{
    zctAttString element;
    zpError error = GetAtOrEmpty(index, element);
    if (error.IsError())
        return error;
    if (!zctCopyAttString(element, buffer, size))
        return zpError(zpExceptionBase(116, kThisFile, 129, true));
    return 0;
}

zpError zctAttStringList::GetString(uint16_t index, zpString& text) const
{
    char buffer[255];
    zpError error = GetStringChars(index, buffer, sizeof buffer);
    zpError assigned = text.Assign(buffer);
    if (error.IsOK() && assigned.IsError())
        return assigned;
    return error;
}
