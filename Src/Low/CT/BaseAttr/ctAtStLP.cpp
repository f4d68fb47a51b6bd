// The nested string list.
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"

#include <cstring>

#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtStLP";

bool zctCopyAttString(const zctAttString& element, char* buffer, size_t size)
{
    uint32_t length = element.GetLength();
    if (size < size_t(length) + 1) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, element.GetText(), length);
    buffer[length] = 0;
    return true;
}

bool zctAttStringListPart::GetNextString(char* buffer, size_t size)
{
    zctAttString element;
    if (!GetNext(element)) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    return zctCopyAttString(element, buffer, size);
}

bool zctAttStringListPart::GetNextString(zpString& text)
{
    char buffer[255];
    bool ok = GetNextString(buffer, sizeof buffer);
    text.Assign(buffer);
    return ok;
}

zpError zctAttStringListPart::GetStringChars(uint16_t index, char* buffer, size_t size) const
{
    zctAttString element;
    if (index < GetCount()) {
        zpError e = GetAt(index, element);
        if (e.GetCode() == 120)
            return e;
    }
    if (!zctCopyAttString(element, buffer, size))
        return zpError(zpExceptionBase(116, kThisFile, 140, true));
    return 0;
}

zpError zctAttStringListPart::GetString(uint16_t index, zpString& text) const
{
    char buffer[255];
    zpError e = GetStringChars(index, buffer, sizeof buffer);
    zpError assigned = text.Assign(buffer);
    if (e.IsOK() && assigned.IsError())
        return assigned;
    return e;
}
