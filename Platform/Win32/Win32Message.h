// FormatMessageA over the system's message table for the error codes this layer reports.
//
// The diagnostic log writes a failure with the system's text for its error
// number. The table holds the texts of the codes our services answer with;
// an unknown code fails as on Windows (0, nothing written).
#pragma once

#include <cstdarg>

#include "Platform/Win32/Win32Types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((static_cast<WORD>(s) << 10) | static_cast<WORD>(p))

// Only FORMAT_MESSAGE_FROM_SYSTEM is served (with or without ignoring
// inserts); the text ends in "\r\n" as the system's do. Answers the number of
// characters written, 0 when the code is unknown or the buffer too small.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);
