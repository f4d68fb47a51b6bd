// FormatMessageA over the message table of this layer's error codes.

#include "Platform/Win32/Win32Message.h"

#include <cstring>

namespace {

struct Entry {
    DWORD code;
    const char* text;
};

// The lookup runs from the top and stops at the first match, so a code listed twice would answer
// with its earlier text. The texts carry no line ending; FormatMessageA adds it.
const Entry kMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {14, "Not enough memory resources are available to complete this operation."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The process cannot access the file because it is being used by another process."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {183, "Cannot create a file when that file already exists."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {1009, "The configuration registry database is corrupt."},
    {1010, "The configuration registry key is invalid."},
    {1011, "The configuration registry key could not be opened."},
    {1012, "The configuration registry key could not be read."},
    {1013, "The configuration registry key could not be written."},
};

} // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
    // to be filled in, so copying text there would overwrite the caller's pointer.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) || !buffer)
        return 0;
    for (const Entry& e : kMessages) {
        if (e.code != messageId)
            continue;
        // Counts the text and "\r\n" but not the final zero: "Access is denied." has 17
        // characters, so n is 19 and size must be at least 20.
        size_t n = std::strlen(e.text) + 2;
        if (n + 1 > size)
            return 0;
        std::memcpy(buffer, e.text, n - 2);
        // Three bytes, so that the literal's own zero ends the string.
        std::memcpy(buffer + n - 2, "\r\n", 3);
        return static_cast<DWORD>(n);
    }
    return 0;
}
