// Test support: the text a control shows (mnemonic marks aside), measured in the font it paints with.
#pragma once

#include <string>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32User.h"

namespace fvtest {

inline SIZE ControlTextExtent(HWND control)
{
    char text[256] = {};
    ::GetWindowTextA(control, text, sizeof text);
    std::string shown;
    for (const char* c = text; *c; ++c)
        if (*c != '&' || c[1] == '&')
            shown += *c;
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size;
}

} // namespace fvtest
