// AfxRegisterWndClass: one window class a style, cursor, brush and icon, made once.

#include "Platform/Mfc/AfxColl.h"

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace fvmfc {
WNDPROC WindowProcedure();
} // namespace fvmfc

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    using Key = std::tuple<UINT, HCURSOR, HBRUSH, HICON>;
    static auto* names = new std::map<Key, std::string>;
    Key key{classStyle, cursor, background, icon};
    auto found = names->find(key);
    if (found != names->end())
        return found->second.c_str();
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    WNDCLASSA wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = fvmfc::WindowProcedure();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    WNDCLASSA existing{};
    if (!::GetClassInfoA(nullptr, name, &existing) && !::RegisterClassA(&wc))
        AfxThrowResourceException();
    return (*names)[key].assign(name).c_str();
}
