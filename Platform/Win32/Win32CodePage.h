// MultiByteToWideChar and WideCharToMultiByte for the code pages the framework uses.
//
// The framework keeps its texts as Windows-1252 bytes and exchanges UTF-8 with
// XML and the host; both conversions pass through UTF-16 as on Windows. Code
// page 0 (the ANSI code page) is Windows-1252 here, as on the target systems.
// Our own Windows-1252 table is used instead of iconv so that the five bytes
// the code page leaves undefined map to U+0081.. and back, the way the callers'
// checks for those bytes expect. Conversions never read or write past the
// counts given; the thread's ANSI code page (3) is the same one, since every
// thread here runs under the one locale. A failure returns 0 and leaves its reason in
// fvplatform::GetCodePageError().
#pragma once

#include "Platform/Win32/Win32Types.h"

using LPBOOL = BOOL*;

#ifndef CP_ACP
#define CP_ACP 0u
#endif
#ifndef CP_THREAD_ACP
#define CP_THREAD_ACP 3u
#endif
#ifndef CP_UTF8
#define CP_UTF8 65001u
#endif
#ifndef CP_WINDOWS_1252
#define CP_WINDOWS_1252 1252u
#endif

#ifndef MB_PRECOMPOSED
#define MB_PRECOMPOSED 0x00000001u
#endif
#ifndef MB_ERR_INVALID_CHARS
#define MB_ERR_INVALID_CHARS 0x00000008u
#endif
#ifndef WC_NO_BEST_FIT_CHARS
#define WC_NO_BEST_FIT_CHARS 0x00000400u
#endif
#ifndef WC_ERR_INVALID_CHARS
#define WC_ERR_INVALID_CHARS 0x00000080u
#endif

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122L
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif
#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif

// Bytes (cbMultiByte, -1 = up to and including the NUL) to UTF-16 units.
// cchWideChar 0 asks for the needed count. Malformed UTF-8 becomes U+FFFD
// unless MB_ERR_INVALID_CHARS is given, which makes it a failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte,
                        LPWSTR wideChar, int cchWideChar);

// UTF-16 units (cchWideChar, -1 = up to and including the NUL) to bytes.
// cbMultiByte 0 asks for the needed count. For Windows-1252 a character the
// code page lacks becomes the default character ("?" unless one is given) and
// sets *usedDefaultChar; for UTF-8 both must be null and an unpaired surrogate
// becomes U+FFFD (or fails with WC_ERR_INVALID_CHARS).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar,
                        LPSTR multiByte, int cbMultiByte, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar);

// The ANSI code page: 1252.
UINT GetACP();

namespace fvplatform {
// The reason of the last failed conversion on this thread (ERROR_...), 0 after success.
DWORD GetCodePageError();
} // namespace fvplatform
