// A window's two icons. WM_SETICON remembers them in the window (answering
// the one replaced) and WM_GETICON answers them; with a display the big one,
// else the small one, is what the window manager shows.
#pragma once

#include "Platform/Win32/Win32User.h"

#define WM_GETICON 0x007Fu
#define WM_SETICON 0x0080u
#define ICON_SMALL 0
#define ICON_BIG 1
// WM_GETICON: the small icon, else the big one.
#define ICON_SMALL2 2

namespace fvplatform {

// WM_SETICON for the big (else the small) icon: answers the previous one.
inline HICON SetWindowIcon(HWND hwnd, HICON icon, bool big)
{
    return reinterpret_cast<HICON>(
        SendMessageA(hwnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

inline HICON GetWindowIcon(HWND hwnd, bool big)
{
    return reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}

} // namespace fvplatform
