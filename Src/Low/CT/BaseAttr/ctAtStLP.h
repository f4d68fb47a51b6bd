// zctAttStringListPart: a string list nested inside other template data.
//
// A kind-0 variable list of length-prefixed strings, read in place; the string
// accessors copy into caller buffers and say when a text does not fit.
#pragma once

#include <cstddef>

#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pString.h"

class zctAttStringListPart : public zctAttVarListPartBase {
public:
    zctAttStringListPart() : zctAttVarListPartBase(0, 0, 0) {}

    // Next string into buffer (with a terminator) when it fits, 1; else an empty buffer and 0.
    bool GetNextString(char* buffer, size_t size);
    bool GetNextString(zpString& text);
    // An index beyond the count gives the empty text; a text that does not fit is 116.
    zpError GetStringChars(uint16_t index, char* buffer, size_t size) const;
    zpError GetString(uint16_t index, zpString& text) const;
};

// Copies element's text and a terminator when size allows; otherwise empties buffer.
bool zctCopyAttString(const zctAttString& element, char* buffer, size_t size);
// Element's text into out; an unbound element gives the empty text.
void zctAssignAttString(const zctAttString& element, zpString& out);

// Helpers the string-list cursors share, so that each reads its strings the same way.
namespace zctAttStringLists {

// The next string of list into buffer; an empty buffer and false once the list is done.
template <class List>
bool NextChars(List& list, char* buffer, size_t size)
{
    zctAttString element;
    if (!list.GetNext(element)) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    return zctCopyAttString(element, buffer, size);
}

// The next string as text; a text that does not fit gives the empty text and false.
template <class List>
bool NextText(List& list, zpString& text)
{
    char buffer[255];
    bool ok = list.GetNextString(buffer, sizeof buffer);
    text.Assign(buffer);
    return ok;
}

// The string at index as text; the read's error comes first, then the assignment's.
template <class List>
zpError TextAt(const List& list, uint16_t index, zpString& text)
{
    char buffer[255];
    zpError error = list.GetStringChars(index, buffer, sizeof buffer);
    zpError assigned = text.Assign(buffer);
    if (error.IsOK() && assigned.IsError())
        return assigned;
    return error;
}

// The size of a nested string list bound at data: kAttElemUnreadable when it claims more than avail.
uint32_t NestedSize(const uint8_t* data, uint32_t avail);

// Binds part to a nested list fetched with found; a found entry without data is error 3 at file/line.
zpError BindNested(const zpError& found, const uint8_t* address, uint32_t size, zctAttStringListPart& part,
                   const char* file, uint32_t line);

// String index of the nested list that list.GetList(key) binds.
template <class List>
zpError NestedText(const List& list, uint16_t key, uint16_t index, zpString& text)
{
    zctAttStringListPart part;
    zpError error = list.GetList(key, part);
    if (error.IsError())
        return error;
    return part.GetString(index, text);
}

}  // namespace zctAttStringLists
