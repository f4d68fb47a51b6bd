// The nested string list.
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"

#include <cstring>

#include "Src/Low/P/Primary/pExcept.h"

// Strings are copied out of nested lists here, and lists nested in other data are measured and
// bound. The cursor methods pass themselves to the shared templates in zctAttStringLists, which
// call back into GetNextString and GetStringChars for the character copy. The zpString forms go
// through a 255-byte buffer, so texts over 254 characters do not fit.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtStLP";

bool zctCopyAttString(const zctAttString& element, char* buffer, size_t size)
{
    uint32_t length = element.GetLength();
    // The terminator counts: a 5-character text needs 6 bytes. A buffer of size 0 is not written
    // to at all.
    if (size < size_t(length) + 1) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, element.GetText(), length);
    buffer[length] = 0;
    return true;
}

void zctAssignAttString(const zctAttString& element, zpString& out)
{
    if (element.IsBound())
        out.Assign(element.GetText(), element.GetLength());
    else
        out.Clear();
}

bool zctAttStringListPart::GetNextString(char* buffer, size_t size)
{
    return zctAttStringLists::NextChars(*this, buffer, size);
}

bool zctAttStringListPart::GetNextString(zpString& text)
{
    return zctAttStringLists::NextText(*this, text);
}

zpError zctAttStringListPart::GetStringChars(uint16_t index, char* buffer, size_t size) const
{
    zctAttString element;
    // Beyond the count the element stays unbound and is copied as the empty text.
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
    return zctAttStringLists::TextAt(*this, index, text);
}

uint32_t zctAttStringLists::NestedSize(const uint8_t* data, uint32_t avail)
{
    if (!data)
        return 0;
    zctAttStringListPart nested;
    nested.SetData(data, avail);
    zctAttString work;
    uint32_t size = nested.GetSize(work);
    // Even an empty list occupies 2 bytes, so avail 1 gives kAttElemUnreadable.
    return size > avail ? kAttElemUnreadable : size;
}

zpError zctAttStringLists::BindNested(const zpError& found, const uint8_t* address, uint32_t size,
                                      zctAttStringListPart& part, const char* file, uint32_t line)
{
    // The lookup error goes first, so a missing entry keeps its own code and part keeps its
    // binding.
    if (found.IsError())
        return found;
    if (!address)
        return zpError(zpExceptionBase(3, file, line, true));
    part.SetData(address, size);
    return 0;
}
