// The Windows base types and constants the framework is written in.
//
// Sizes follow the Windows data model (LONG and DWORD are 32 bits); handles are
// typed and opaque; WPARAM and LPARAM are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using BOOL = int;
using BOOLEAN = BYTE;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Opaque, typed handles: a distinct incomplete struct per kind.
#define FV_DECLARE_HANDLE(name) struct name##__; using name = name##__*
// The struct behind a handle is left undefined, so a handle cannot be dereferenced, and passing an
// HFONT where an HDC is wanted fails to compile.
FV_DECLARE_HANDLE(HWND);
FV_DECLARE_HANDLE(HINSTANCE);
FV_DECLARE_HANDLE(HDC);
FV_DECLARE_HANDLE(HFONT);
FV_DECLARE_HANDLE(HBITMAP);
FV_DECLARE_HANDLE(HBRUSH);
FV_DECLARE_HANDLE(HPEN);
FV_DECLARE_HANDLE(HRGN);
FV_DECLARE_HANDLE(HPALETTE);
FV_DECLARE_HANDLE(HICON);
FV_DECLARE_HANDLE(HMENU);
FV_DECLARE_HANDLE(HCURSOR);
FV_DECLARE_HANDLE(HKEY);
FV_DECLARE_HANDLE(HGLOBAL);
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;
using HANDLE = void*;
// This has all bits set, so it differs from nullptr, and a plain null test does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Bits above the low 16 are dropped: 0x00030001 gives 1 here and 3 from HIWORD.
inline WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Reads bits 16 to 31, so the upper half of a 64-bit WPARAM has no effect.
inline WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
inline BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// The high word is widened to DWORD before the shift. A WORD promotes to signed int, and 0x8000
// shifted by 16 would run into its sign bit. MAKELONG(1, 3) is 0x00030001.
inline DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
// Both bytes promote to int, so the shift loses nothing: MAKEWORD(0x34, 0x12) is 0x1234.
inline WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
