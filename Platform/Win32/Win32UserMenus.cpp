// Menus, accelerators, caret, clipboard, metrics, colours, rectangles and
// movable memory of the headless window system.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32UserInternal.h"

using namespace fvplatform;
using namespace fvplatform::user;

namespace {

// Implements menus, accelerators, caret, clipboard, metrics, rectangles, movable memory, scroll
// bars and icon decoding as state inside the process. Handles of menus, accelerator tables and
// memory blocks are object addresses, looked up in a set of live objects before they are
// dereferenced. Menus form trees of items, and TrackMenu runs a modal message loop over them whose
// state sits on its stack and is reached by the painting code through g_loop. Keyboard and mouse
// messages open, close or choose in that loop, and the chosen command goes back to the caller,
// which posts WM_COMMAND or returns it. The clipboard holds memory blocks and frees them when they
// are replaced.
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU popup = nullptr;
    std::string text;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

std::set<Menu*>& Menus()
{
    static std::set<Menu*> menus;
    return menus;
}

// The cast pointer is compared with the set's entries, not dereferenced, so a null, destroyed or
// foreign handle gives null here. Callers rely on this and pass handles on without a check of
// their own.
Menu* FindMenu(HMENU menu)
{
    auto* m = reinterpret_cast<Menu*>(menu);
    return Menus().count(m) ? m : nullptr;
}

// The item a position or command names; by command the search goes into popups.
MenuItem* FindItem(Menu* menu, UINT item, UINT flags, Menu** owner = nullptr, size_t* index = nullptr, int depth = 0)
{
    // The depth limit ends the search when menus are nested very deeply or contain themselves.
    if (!menu || depth > 16)
        return nullptr;
    // A position counts within this menu alone and can name a separator or a popup item. The owner
    // and index outputs are written only when an item is found.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (index)
            *index = item;
        return &menu->items[item];
    }
    // This menu's own commands are tried before its popups, so an id used at both levels resolves
    // to the outer item. Popup items and separators do not match by id.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& it = menu->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = menu;
            if (index)
                *index = i;
            return &it;
        }
    }
    for (MenuItem& it : menu->items)
        if (it.flags & MF_POPUP)
            if (MenuItem* found = FindItem(FindMenu(it.popup), item, flags, owner, index, depth + 1))
                return found;
    return nullptr;
}

// Builds an item afresh from the arguments of an append, insert or modify call. The masked bits
// tell the call what to do or how to find the item, and would be mistaken for item state if they
// were stored.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuItem item;
    item.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_DELETE | MF_REMOVE | MF_CHANGE);
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = idOrPopup;
    // For separators, bitmaps and owner-drawn items the last argument is not a string, so it is
    // not read as one.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        item.text = text;
    return item;
}

// Destroys submenus before the menu that holds their handles. A submenu handle that is no longer
// registered looks up as null and is skipped, and the menu leaves the set before its memory goes,
// so later lookups of its handle fail.
void DestroyMenuTree(Menu* menu, int depth)
{
    if (!menu || depth > 16)
        return;
    for (MenuItem& it : menu->items)
        if (it.flags & MF_POPUP)
            DestroyMenuTree(FindMenu(it.popup), depth + 1);
    Menus().erase(menu);
    delete menu;
}

// Changes to what a menu bar shows; the display compares it.
unsigned g_menuBarSerial = 0;

struct AccelTable {
    std::vector<ACCEL> entries;
};

std::set<AccelTable*>& Accels()
{
    static std::set<AccelTable*> tables;
    return tables;
}

struct GlobalBlock {
    std::vector<BYTE> data;
    int locks = 0;
};

std::set<GlobalBlock*>& Blocks()
{
    // Global memory lives as long as the process, as on Windows: the set is
    // never destroyed, so blocks still held at exit (the clipboard's) stay
    // reachable instead of being cut loose by static destruction.
    static auto* blocks = new std::set<GlobalBlock*>;
    return *blocks;
}

// The clipboard owns the handles in data, one per format, and frees them on replacement or
// emptying. The sequence counts changes made through EmptyClipboard and SetClipboardData.
struct Clipboard {
    bool open = false;
    DWORD sequence = 0;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;
} g_clipboard;

// A single caret serves the whole process. It shows only at a hideCount of 0, and the initial 1
// keeps a new caret hidden until ShowCaret is called.
struct Caret {
    HWND owner = nullptr;
    POINT pos{0, 0};
    int width = 0, height = 0;
    int hideCount = 1;
} g_caret;

} // namespace

namespace fvplatform::user {

// Frees the menu trees attached to a window, the bar and the system menu. Both fields are cleared
// afterwards, so a second call does nothing.
void DestroyMenusOf(Window* w)
{
    if (Menu* m = FindMenu(w->menu))
        DestroyMenuTree(m, 0);
    w->menu = nullptr;
    if (Menu* m = FindMenu(w->systemMenu))
        DestroyMenuTree(m, 0);
    w->systemMenu = nullptr;
}

} // namespace fvplatform::user

HMENU CreateMenu()
{
    auto* m = new Menu;
    Menus().insert(m);
    return reinterpret_cast<HMENU>(m);
}

HMENU CreatePopupMenu()
{
    auto* m = new Menu;
    m->popup = true;
    Menus().insert(m);
    return reinterpret_cast<HMENU>(m);
}

BOOL DestroyMenu(HMENU menu)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    DestroyMenuTree(m, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

// Puts the new item before the one that position names. By command that item may sit in a submenu,
// and the insertion then happens there, which is why FindItem reports the owning menu as well as
// the index.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    Menu* owner = m;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end, or 0xFFFFFFFF, appends: with 3 items, position 7 leaves at
        // equal to 3.
        if (position != 0xFFFFFFFFu && position < m->items.size())
            at = position;
    } else if (!FindItem(m, position, MF_BYCOMMAND, &owner, &at)) {
        return FALSE;
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
    return TRUE;
}

// Replaces the item as a whole, so an earlier check mark or grey state survives only when the new
// flags carry it.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuItem* item = FindItem(FindMenu(menu), position, flags);
    if (!item)
        return FALSE;
    *item = MakeItem(flags, idOrPopup, text);
    return TRUE;
}

// Takes the item out but leaves its submenu alive, so the program can attach it elsewhere;
// DeleteMenu destroys the submenu too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* owner = nullptr;
    size_t index = 0;
    if (!FindItem(FindMenu(menu), position, flags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* owner = nullptr;
    size_t index = 0;
    MenuItem* item = FindItem(FindMenu(menu), position, flags, &owner, &index);
    if (!item)
        return FALSE;
    // The submenu goes while item still points into the list; the erase below invalidates that
    // pointer.
    if (item->flags & MF_POPUP)
        DestroyMenu(item->popup);
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Answers 0xFFFFFFFF for a bad position and also for a submenu item, which has no command id. A
// separator answers 0.
UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP)
        return 0xFFFFFFFFu;
    return (item.flags & MF_SEPARATOR) ? 0u : static_cast<UINT>(item.id);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindItem(FindMenu(menu), item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_HILITE | MF_DEFAULT);
    if (it->flags & MF_POPUP) {
        Menu* sub = FindMenu(it->popup);
        // For a submenu item the count of its entries goes above the low byte: 5 entries add 0x500
        // to the state bits.
        state |= static_cast<UINT>(sub ? sub->items.size() : 0) << 8;
    }
    return state;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    MenuItem* it = FindItem(FindMenu(menu), item, flags);
    if (!it)
        return 0;
    // Without a buffer the answer is the full length, not counting the terminator, so a caller can
    // size its buffer first.
    if (!buffer || size <= 0)
        return static_cast<int>(it->text.size());
    // One place is kept for the terminator. With size 5 the text "Restore" is cut to "Rest" and
    // the result is 4.
    int n = std::min<int>(static_cast<int>(it->text.size()), size - 1);
    std::memcpy(buffer, it->text.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindItem(FindMenu(menu), item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
    // The two state bits are replaced together, so flags without either of them enable the item
    // again. The previous bits are returned, and 0xFFFFFFFF stands for an item that was not found.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindItem(FindMenu(menu), item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    DWORD previous = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

// Attaches a menu to a window that is not a child; null takes the bar away. The menu attached
// before is not destroyed and stays with the program, since DestroyMenusOf reaches only the
// current one.
BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || (menu && !FindMenu(menu)))
        return FALSE;
    w->menu = menu;
    // The menu bar takes part of the window: the client area changes.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    g_menuBarSerial++; // the display shows the bar again
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    using namespace fvplatform::user;
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_SYSMENU))
        return nullptr;
    if (revert) {
        // Back to the standard menu: the copy goes, and the next call makes it anew.
        if (Menu* m = FindMenu(w->systemMenu))
            DestroyMenuTree(m, 0);
        w->systemMenu = nullptr;
        return nullptr;
    }
    // Tested with FindMenu, not against null, so a system menu that was destroyed through its
    // handle is built again.
    if (!FindMenu(w->systemMenu)) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
        AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
        AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        w->systemMenu = menu;
    }
    return w->systemMenu;
}

// Shows a popup menu and delivers its command in one of two ways: as the return value with
// TPM_RETURNCMD, else as a posted WM_COMMAND. Without a display, or with a hook installed, the
// hook chooses in place of the person.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, LPCRECT)
{
    if (!FindMenu(menu) || !IsWindow(hwnd))
        return FALSE;
    UINT chosen = 0;
    if (CurrentDisplayBackend() && !HasPopupMenuHook()) {
        // On a display the person chooses, in a popup window at the point.
        chosen = TrackMenu(hwnd, nullptr, -1, menu, POINT{x, y}, false);
        if (flags & TPM_RETURNCMD)
            return static_cast<BOOL>(chosen);
        if (chosen)
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
        return TRUE;
    }
    // Sent before the hook is asked, because the owner may grey, check or add items in reply, and
    // the test below must see those changes.
    SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    chosen = AskPopupMenuHook(menu, hwnd);
    if (chosen) {
        UINT state = GetMenuState(menu, chosen, MF_BYCOMMAND);
        // An id that the menu does not hold, or one that is greyed or disabled, counts as no
        // choice, as it would for a person with a mouse.
        if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)))
            chosen = 0;
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen)
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

// ---- Menus on a display ----

namespace {

constexpr int kItemHeight = 20, kSeparatorHeight = 8, kPopupMargin = 3, kTextIndent = 20, kBarItemPadding = 8;

// The label without its accelerator text (after a tab) and the accelerator text.
std::pair<std::string, std::string> SplitLabel(const std::string& text)
{
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// The mnemonic of a label: the letter after a single '&', lower-cased; 0 without one.
char Mnemonic(const std::string& label)
{
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&') {
            // A doubled ampersand stands for a literal one, so both characters are passed over:
            // "Fish && &Chips" gives c.
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
    }
    return 0;
}

// Items the user can land on. Submenu items qualify, so callers look at MF_POPUP themselves to
// tell opening from choosing.
bool Selectable(const MenuItem& item)
{
    return !(item.flags & MF_SEPARATOR) && !(item.flags & (MF_GRAYED | MF_DISABLED));
}

// Measures the label as it is drawn: DrawTextA hides a mnemonic's ampersand, but the extent
// function would count it. The character after an ampersand is kept, so "&&" measures as one
// ampersand.
int TextWidth(HDC dc, const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, plain.c_str(), static_cast<int>(plain.size()), &size);
    return size.cx;
}

// Each menu bar item's place in the bar, in window coordinates of the bar.
std::vector<RECT> BarLayout(Menu* bar)
{
    std::vector<RECT> places;
    if (!bar)
        return places;
    // A memory device context is enough for measuring. Its font must match the one PaintMenuBar
    // selects, or the places would not fit the drawn text.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    for (const MenuItem& item : bar->items) {
        // Padding goes on both sides: texts 30 and 40 pixels wide take the places 0 to 46 and 46
        // to 102. Neighbours share an edge, which PtInRect counts for the right one.
        const int width = TextWidth(dc, item.text) + 2 * kBarItemPadding;
        places.push_back(RECT{x, 0, x + width, kMenuBarHeight});
        x += width;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return places;
}

// One open popup of the menu loop.
struct OpenPopup {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int selected = -1;
    std::vector<RECT> rows; // the items' places in the window
};

// State of one run of TrackMenu. The popups are ordered from the outermost to the innermost, and
// Key acts on the last of them. A chosen value of 0 means that no command was picked.
struct MenuLoop {
    HWND owner = nullptr;
    HWND barWindow = nullptr;
    HMENU bar = nullptr;
    int barItem = -1; // the bar item shown selected
    std::vector<OpenPopup> popups;
    bool done = false;
    UINT chosen = 0;
};

// Points at the local variable of the running TrackMenu and is null outside it. It also serves as
// the guard against a second loop.
MenuLoop* g_loop = nullptr;

// Computes the rows of a popup and its client size. Two commands around a separator take the
// heights 3 to 23, 23 to 31 and 31 to 51, and the popup is 54 high. Separators get a row too, so
// that rows and items share their indexes.
std::vector<RECT> PopupLayout(Menu* menu, SIZE& size)
{
    std::vector<RECT> rows;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int labels = 60, accels = 0, y = kPopupMargin;
    for (const MenuItem& item : menu->items) {
        const int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        // The right edge is not known until the widest label and accelerator have been measured,
        // so it is filled in after the loop.
        rows.push_back(RECT{kPopupMargin, y, 0, y + height});
        y += height;
        auto [label, accel] = SplitLabel(item.text);
        labels = std::max(labels, TextWidth(dc, label));
        if (!accel.empty())
            accels = std::max(accels, TextWidth(dc, accel) + 24);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // With labels at the minimum of 60 and no accelerators this makes 20 + 60 + 0 + 16 + 6 = 102,
    // and the rows end at 99.
    const int width = kTextIndent + labels + accels + 16 + 2 * kPopupMargin;
    for (RECT& r : rows)
        r.right = width - kPopupMargin;
    size = SIZE{width, y + kPopupMargin};
    return rows;
}

// The pointer leads into the loop's vector and is good only until the next popup opens or closes.
OpenPopup* PopupOf(HWND window)
{
    if (!g_loop)
        return nullptr;
    for (OpenPopup& p : g_loop->popups)
        if (p.window == window)
            return &p;
    return nullptr;
}

void RedrawBar()
{
    ++g_menuBarSerial;
}

// Closes popups from the innermost outward until level of them are left; level 0 closes them all.
void ClosePopupsFrom(MenuLoop& loop, size_t level)
{
    while (loop.popups.size() > level) {
        HWND window = loop.popups.back().window;
        // The entry leaves the list before its window is destroyed, so messages sent during the
        // destruction find no popup for that window.
        loop.popups.pop_back();
        if (IsWindow(window))
            DestroyWindow(window);
    }
}

// Opens a popup menu at a screen point; its first selectable item is selected when asked.
void OpenMenu(MenuLoop& loop, HMENU menu, POINT at, bool selectFirst)
{
    Menu* m = FindMenu(menu);
    if (!m || !IsWindow(loop.owner))
        return;
    // The owner may change the menu in reply, so this comes before the rows are laid out and the
    // first item is selected.
    SendMessageA(loop.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(loop.popups.size(), 0));
    // The owner's reply may also have destroyed the menu, so the earlier pointer is not used
    // again.
    m = FindMenu(menu);
    if (!m || loop.done)
        return;
    OpenPopup p;
    p.menu = menu;
    SIZE size{};
    p.rows = PopupLayout(m, size);
    // Kept on the screen.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The zero bound is applied last, so a popup larger than the screen keeps its top left corner
    // in view. At x 1000 a popup 150 wide moves to 874 on a screen 1024 wide.
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, sw - size.cx));
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, sh - size.cy));
    if (selectFirst)
        for (size_t i = 0; i < m->items.size(); ++i)
            if (Selectable(m->items[i])) {
                p.selected = static_cast<int>(i);
                break;
            }
    loop.popups.push_back(p);
    // The two extra pixels each way hold the border. WS_EX_NOACTIVATE leaves the owner active
    // while the menu is up.
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768", "",
                                  WS_POPUP | WS_BORDER, at.x, at.y, size.cx + 2, size.cy + 2, loop.owner, nullptr,
                                  nullptr, nullptr);
    if (!window) {
        loop.popups.pop_back();
        return;
    }
    // The handle must be stored before the window is shown, because painting finds the rows
    // through PopupOf and would draw an empty menu without it.
    loop.popups.back().window = window;
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Opens the drop-down menu of a bar item below it.
void OpenBarItem(MenuLoop& loop, int index, bool selectFirst)
{
    ClosePopupsFrom(loop, 0);
    Menu* bar = FindMenu(loop.bar);
    if (!bar || index < 0 || index >= static_cast<int>(bar->items.size()))
        return;
    // The item becomes the selected one before it is known whether it opens anything, so a greyed
    // item or a plain command in the bar is still highlighted.
    loop.barItem = index;
    RedrawBar();
    const MenuItem& item = bar->items[static_cast<size_t>(index)];
    if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED)))
        return;
    std::vector<RECT> places = BarLayout(bar);
    POINT origin{0, 0};
    ClientToScreen(loop.barWindow, &origin);
    // The bar lies directly above the client area, so the client origin's y is the bar's lower
    // edge, where the drop-down menu begins.
    POINT at{origin.x + places[static_cast<size_t>(index)].left, origin.y};
    OpenMenu(loop, item.popup, at, selectFirst);
}

// Runs the chosen item: a sub-menu opens, a command ends the loop.
void Choose(MenuLoop& loop, size_t level, int index)
{
    if (level >= loop.popups.size())
        return;
    Menu* m = FindMenu(loop.popups[level].menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size()))
        return;
    const MenuItem& item = m->items[static_cast<size_t>(index)];
    if (!Selectable(item))
        return;
    if (item.flags & MF_POPUP) {
        // A submenu opened earlier from this popup goes first, while the popup itself stays. The
        // new submenu then takes the next level.
        ClosePopupsFrom(loop, level + 1);
        RECT r{};
        GetWindowRect(loop.popups[level].window, &r);
        // The submenu starts level with the item's row and overlaps the parent's right edge by two
        // pixels.
        OpenMenu(loop, item.popup, POINT{r.right - 2, r.top + loop.popups[level].rows[static_cast<size_t>(index)].top},
                 true);
        return;
    }
    // The command is only recorded here. TrackMenu leaves its loop, closes the popups and returns
    // the id to its caller.
    loop.chosen = static_cast<UINT>(item.id);
    loop.done = true;
}

// Moves the highlight of a popup; -1 clears it. An unchanged index returns early, so mouse moves
// within one row cause no repainting.
void Select(OpenPopup& p, int index)
{
    if (p.selected == index)
        return;
    p.selected = index;
    InvalidateRect(p.window, nullptr, TRUE);
}

// The next selectable item of a popup from the selected one, forward or back,
// round the ends; from none the first (or last) one.
int Step(Menu* m, int from, int direction)
{
    const int n = static_cast<int>(m->items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the sum from going negative: of 4 items, going back from 0 gives (0 - 1 +
        // 4) % 4 = 3, and going forward from 3 gives 0. An empty menu skips the loop, so there is
        // no division by zero.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (Selectable(m->items[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

// Handles one key press of the menu loop. The innermost popup takes the key if one is open, else
// the bar does. The top pointer leads into the popup list, so each path stops using it once a
// popup has been opened or closed.
void Key(MenuLoop& loop, WPARAM vk)
{
    Menu* bar = FindMenu(loop.bar);
    const int barCount = bar ? static_cast<int>(bar->items.size()) : 0;
    OpenPopup* top = loop.popups.empty() ? nullptr : &loop.popups.back();
    Menu* menu = top ? FindMenu(top->menu) : nullptr;
    switch (vk) {
    case VK_ESCAPE:
        // Escape goes back one step: a submenu closes to its parent, and the last drop-down menu
        // closes to the selected bar. A popup without a bar has nothing to go back to and ends the
        // loop.
        if (!loop.popups.empty() && (loop.popups.size() > 1 || bar)) {
            ClosePopupsFrom(loop, loop.popups.size() - 1);
            return;
        }
        loop.done = true;
        return;
    case VK_MENU:
        loop.done = true;
        return;
    case VK_UP:
    case VK_DOWN:
        // With a popup open the arrows move its selection; with just the bar selected they open
        // the drop-down menu of the selected item.
        if (menu) {
            const int next = Step(menu, top->selected, vk == VK_DOWN ? 1 : -1);
            if (next >= 0)
                Select(*top, next);
        } else if (bar && loop.barItem >= 0) {
            OpenBarItem(loop, loop.barItem, true);
        }
        return;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and Right first serve submenus, closing one or opening the selected one. What
        // remains moves along the bar.
        if (loop.popups.size() > 1 && vk == VK_LEFT) {
            ClosePopupsFrom(loop, loop.popups.size() - 1);
            return;
        }
        if (menu && vk == VK_RIGHT && top->selected >= 0 &&
            (menu->items[static_cast<size_t>(top->selected)].flags & MF_POPUP)) {
            Choose(loop, loop.popups.size() - 1, top->selected);
            return;
        }
        if (bar && barCount > 0) {
            // Going left adds barCount - 1 so that the remainder wraps round: from item 0 of 5 the
            // result is 4.
            const int next = ((loop.barItem < 0 ? 0 : loop.barItem) + (vk == VK_RIGHT ? 1 : barCount - 1)) % barCount;
            // While no drop-down menu is open only the highlight moves; otherwise the neighbour's
            // menu replaces the open one.
            if (loop.popups.empty()) {
                loop.barItem = next;
                RedrawBar();
            } else {
                OpenBarItem(loop, next, true);
            }
        }
        return;
    case VK_RETURN:
        if (top && top->selected >= 0)
            Choose(loop, loop.popups.size() - 1, top->selected);
        else if (bar && loop.barItem >= 0)
            OpenBarItem(loop, loop.barItem, true);
        return;
    default:
        break;
    }
    // A mnemonic: of the open popup's items, else of the bar's.
    const char letter = static_cast<char>(std::tolower(static_cast<int>(vk)));
    // The virtual-key codes of letters and digits equal the ASCII capitals and digits, so the F
    // key (0x46) has become the f that Mnemonic returns.
    if (!std::isalnum(static_cast<unsigned char>(letter)))
        return;
    if (menu) {
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (Selectable(menu->items[i]) && Mnemonic(menu->items[i].text) == letter) {
                Select(*top, static_cast<int>(i));
                Choose(loop, loop.popups.size() - 1, static_cast<int>(i));
                return;
            }
        // An open popup keeps the letter to itself: the bar's mnemonics are not tried even when no
        // item matched.
        return;
    }
    for (int i = 0; i < barCount; ++i)
        if (Mnemonic(bar->items[static_cast<size_t>(i)].text) == letter) {
            OpenBarItem(loop, i, true);
            return;
        }
}

// A mouse message of the loop, at a screen point.
void Mouse(MenuLoop& loop, UINT message, POINT screen)
{
    // Goes from the innermost popup outward, because a submenu overlaps its parent and must get
    // the points they share.
    for (size_t level = loop.popups.size(); level-- > 0;) {
        OpenPopup& p = loop.popups[level];
        RECT wr{};
        GetWindowRect(p.window, &wr);
        if (!PtInRect(&wr, screen))
            continue;
        POINT c = screen;
        ScreenToClient(p.window, &c);
        int at = -1;
        for (size_t i = 0; i < p.rows.size(); ++i)
            if (PtInRect(&p.rows[i], c))
                at = static_cast<int>(i);
        Menu* m = FindMenu(p.menu);
        // Separators and greyed rows count as no row, which clears the highlight and keeps a click
        // on them from choosing.
        if (m && at >= 0 && !Selectable(m->items[static_cast<size_t>(at)]))
            at = -1;
        Select(p, at);
        // The choice falls on the release of the button, so one can press, drag to an item and let
        // go there.
        if (message == WM_LBUTTONUP && at >= 0)
            Choose(loop, level, at);
        return;
    }
    const int barAt = loop.bar ? MenuBarItemAt(loop.barWindow, screen) : -1;
    if (barAt >= 0) {
        if (message == WM_LBUTTONDOWN && barAt == loop.barItem && !loop.popups.empty()) {
            loop.done = true; // a second click on the open item closes it
            return;
        }
        // Reaching another bar item switches to its menu without a click. On the current item a
        // press opens the menu if it is closed, and a mere move changes nothing.
        if (barAt != loop.barItem || (message == WM_LBUTTONDOWN && loop.popups.empty()))
            OpenBarItem(loop, barAt, false);
        return;
    }
    // Moves and releases outside the menus are ignored; otherwise releasing the button after the
    // click that opened a menu could close it at once.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN)
        loop.done = true; // a click elsewhere closes the menus
}

// Tells which messages the menu loop keeps for itself. The wheel message lies just past the client
// range, so TrackMenu dispatches it as usual.
bool IsMouseMessage(UINT m)
{
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || m == WM_NCMOUSEMOVE || m == WM_NCLBUTTONDOWN ||
           m == WM_NCLBUTTONUP;
}

} // namespace

int fvplatform::user::MenuBarItemAt(HWND hwnd, POINT screen)
{
    Window* w = Find(hwnd);
    if (!w || !HasMenuBar(w))
        return -1;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // Translates the point into the bar's own coordinates. With the client origin at (100, 80) the
    // bar starts at y 61, so the screen point (130, 70) becomes (30, 9).
    POINT p{screen.x - origin.x, screen.y - (origin.y - kMenuBarHeight)};
    std::vector<RECT> places = BarLayout(FindMenu(w->menu));
    for (size_t i = 0; i < places.size(); ++i)
        if (PtInRect(&places[i], p))
            return static_cast<int>(i);
    return -1;
}

void fvplatform::user::PaintMenuBar(HWND hwnd, HDC dc, int width)
{
    Window* w = Find(hwnd);
    RECT all{0, 0, width, kMenuBarHeight};
    // The background is filled before the menu is looked up, so the strip is painted even when the
    // window has no bar.
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    Menu* bar = w && HasMenuBar(w) ? FindMenu(w->menu) : nullptr;
    if (!bar)
        return;
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> places = BarLayout(bar);
    // The highlight belongs to the running loop, so the bars of other windows are drawn without
    // one.
    const bool tracking = g_loop && g_loop->barWindow == hwnd;
    for (size_t i = 0; i < places.size(); ++i) {
        const MenuItem& item = bar->items[i];
        const bool selected = tracking && g_loop->barItem == static_cast<int>(i);
        if (selected)
            FillRect(dc, &places[i], GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor((item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                     : selected                           ? COLOR_HIGHLIGHTTEXT
                                                                          : COLOR_MENUTEXT));
        DrawTextA(dc, item.text.c_str(), -1, &places[i], DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SelectObject(dc, old);
}

// Raised by DrawMenuBar and by the menu loop's selection changes. The value may wrap, so compare
// it for a difference, not for order.
unsigned fvplatform::MenuBarSerial() { return g_menuBarSerial; }

// Window procedure of the popup windows. It keeps no state of its own: the rows and the selection
// come from the running loop, and input is handled by TrackMenu before it would be dispatched
// here.
LRESULT fvplatform::user::CALLBACK_MenuPopup(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        OpenPopup* p = PopupOf(hwnd);
        Menu* m = p ? FindMenu(p->menu) : nullptr;
        if (m) {
            HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            // The program may change the menu while it is shown, but the rows were fixed when it
            // opened. Both bounds are checked so that neither list is read past its end.
            for (size_t i = 0; i < m->items.size() && i < p->rows.size(); ++i) {
                const MenuItem& item = m->items[i];
                RECT r = p->rows[i];
                if (item.flags & MF_SEPARATOR) {
                    RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
                    FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
                    continue;
                }
                const bool selected = p->selected == static_cast<int>(i);
                if (selected)
                    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor((item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                             : selected                           ? COLOR_HIGHLIGHTTEXT
                                                                                  : COLOR_MENUTEXT));
                if (item.flags & MF_CHECKED) {
                    RECT mark{r.left + 6, (r.top + r.bottom) / 2 - 3, r.left + 12, (r.top + r.bottom) / 2 + 3};
                    FillRect(dc, &mark, GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
                }
                auto [label, accel] = SplitLabel(item.text);
                // The label is drawn at the left and the accelerator at the right of this one
                // rectangle, which PopupLayout made wide enough for both.
                RECT text{r.left + kTextIndent, r.top, r.right - 8, r.bottom};
                DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
                if (!accel.empty())
                    DrawTextA(dc, accel.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
                if (item.flags & MF_POPUP) {
                    // A submenu is marked by a small filled block at the right edge, three pixels
                    // wide and seven high.
                    RECT arrow{r.right - 8, (r.top + r.bottom) / 2 - 3, r.right - 5, (r.top + r.bottom) / 2 + 4};
                    FillRect(dc, &arrow, GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
                }
            }
            SelectObject(dc, old);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // A click on the menu must not take activation away from the owner window.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Painting fills the whole client area itself, so the background is reported as erased.
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Runs the menus modally and returns the chosen command, or 0 when they were dismissed. It posts
// no WM_COMMAND itself; its callers do that or return the id. The flag byKeyboard decides whether
// an opened menu starts with its first selectable item highlighted.
UINT fvplatform::user::TrackMenu(HWND owner, HMENU bar, int barItem, HMENU popup, POINT at, bool byKeyboard)
{
    if (g_loop || !IsWindow(owner))
        return 0; // one menu loop at a time
    MenuLoop loop;
    loop.owner = owner;
    loop.barWindow = owner;
    loop.bar = bar;
    // A bar without a requested item starts with item 0 highlighted and no menu open, which is the
    // state after Alt alone.
    loop.barItem = bar ? std::max(0, barItem) : -1;
    g_loop = &loop;
    SendMessageA(owner, WM_ENTERMENULOOP, popup != nullptr, 0);
    if (bar && barItem >= 0)
        OpenBarItem(loop, barItem, byKeyboard);
    else if (bar)
        RedrawBar();
    else if (popup)
        OpenMenu(loop, popup, at, byKeyboard);
    // A popup that could not be opened would leave the loop with nothing to show or choose. A bar
    // can go on without one.
    if (!bar && loop.popups.empty())
        loop.done = true;
    while (!loop.done) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // GetMessageA has taken WM_QUIT from the queue, so it is posted again with its exit
            // code; the program's main loop would miss it otherwise.
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop outside
            break;
        }
        // The owner may have been destroyed by a message dispatched in the last round. The message
        // just fetched is then dropped.
        if (!IsWindow(owner))
            break;
        const UINT m = msg.message;
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            Key(loop, msg.wParam);
            continue;
        }
        if (m == WM_KEYUP || m == WM_SYSKEYUP || m == WM_CHAR || m == WM_SYSCHAR)
            continue; // the menus have the keyboard
        if (IsMouseMessage(m)) {
            POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // Client mouse messages carry client coordinates of their window, while the non-client
            // ones already hold screen coordinates. Mouse expects the latter.
            if (m != WM_NCMOUSEMOVE && m != WM_NCLBUTTONDOWN && m != WM_NCLBUTTONUP)
                ClientToScreen(msg.hwnd, &screen);
            // Non-client presses and releases are treated like client ones, since the menu bar
            // lies outside the client area.
            const UINT kind = m == WM_NCLBUTTONDOWN ? WM_LBUTTONDOWN : m == WM_NCLBUTTONUP ? WM_LBUTTONUP : m;
            if (kind == WM_MOUSEMOVE || kind == WM_NCMOUSEMOVE || kind == WM_LBUTTONDOWN || kind == WM_LBUTTONUP ||
                kind == WM_RBUTTONDOWN)
                Mouse(loop, kind == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : kind, screen);
            // Mouse messages that Mouse does not handle, such as double clicks, are swallowed so
            // that they do not reach the windows under the menu.
            continue;
        }
        // What is left, painting and timers for instance, is dispatched as usual, so the popups
        // get drawn and the program keeps running.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ClosePopupsFrom(loop, 0);
    // Cleared before the bar is redrawn and the owner is told, so painting shows no selected item
    // and the owner may start another menu from its handler.
    g_loop = nullptr;
    RedrawBar();
    if (IsWindow(owner))
        SendMessageA(owner, WM_EXITMENULOOP, popup != nullptr, 0);
    return loop.chosen;
}

bool fvplatform::MenuBarImage(HWND hwnd, int width, gdi::Image& image)
{
    Window* w = Find(hwnd);
    if (!w || !HasMenuBar(w) || width <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, kMenuBarHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PaintMenuBar(hwnd, dc, width);
    // The bitmap has to leave the device context before it is read and deleted, since GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    const bool ok = gdi::GetBitmapImage(bitmap, image);
    DeleteObject(bitmap);
    return ok;
}

bool fvplatform::user::KeyMenu(HWND hwnd, WPARAM key)
{
    Window* w = Find(hwnd);
    if (!w || !HasMenuBar(w) || !CurrentDisplayBackend())
        return false;
    int item = 0;
    if (key != 0) {
        Menu* bar = FindMenu(w->menu);
        const char letter = static_cast<char>(std::tolower(static_cast<int>(key)));
        item = -1;
        for (size_t i = 0; bar && i < bar->items.size(); ++i)
            if (Mnemonic(bar->items[i].text) == letter)
                item = static_cast<int>(i);
        if (item < 0) {
            // A letter that no item answers to beeps and still counts as handled. False is kept
            // for a window without a bar or a process without a display.
            MessageBeep(0);
            return true;
        }
    }
    // Alt alone selects the bar; a mnemonic opens its drop-down menu.
    const UINT chosen = TrackMenu(hwnd, w->menu, key != 0 ? item : -1, nullptr, POINT{0, 0}, true);
    // Messages dispatched during the loop may have destroyed the window, so it is checked again
    // before the command is posted.
    if (chosen && IsWindow(hwnd))
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return true;
}

// A click on the bar beside its items is reported as handled but opens nothing.
bool fvplatform::user::MouseMenu(HWND hwnd, POINT screen)
{
    Window* w = Find(hwnd);
    if (!w || !HasMenuBar(w) || !CurrentDisplayBackend())
        return false;
    const int item = MenuBarItemAt(hwnd, screen);
    if (item < 0)
        return true;
    const UINT chosen = TrackMenu(hwnd, w->menu, item, nullptr, POINT{0, 0}, false);
    if (chosen && IsWindow(hwnd))
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return true;
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    auto* t = new AccelTable;
    // The entries are copied, so the caller's array need not outlive the call.
    t->entries.assign(entries, entries + count);
    Accels().insert(t);
    return reinterpret_cast<HACCEL>(t);
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    auto* t = reinterpret_cast<AccelTable*>(table);
    // Erasing doubles as the validity check: a handle that is not in the set is refused without
    // being dereferenced.
    if (!Accels().erase(t))
        return FALSE;
    delete t;
    return TRUE;
}

// Turns a key message into a WM_COMMAND when a table entry matches, the first match winning. A
// result of 1 tells the message loop that the key is used up and must not be translated or
// dispatched as well.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg)
{
    auto* t = reinterpret_cast<AccelTable*>(table);
    if (!msg || !IsWindow(hwnd) || !Accels().count(t))
        return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !charMsg)
        return 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // The system variants of the key messages already imply Alt, whatever the key state says.
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0 || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR;
    for (const ACCEL& a : t->entries) {
        bool virt = (a.fVirt & FVIRTKEY) != 0;
        // Virtual-key entries match key presses and the other entries match characters, so a
        // keystroke that produces both messages is compared with the right kind each time.
        if (virt != keyDown || a.key != static_cast<WORD>(msg->wParam))
            continue;
        // Shift and Ctrl must agree exactly for virtual keys: an entry for Ctrl+S does not fire on
        // Ctrl+Shift+S. Character entries skip this, as the character already reflects those keys.
        if (virt && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != control))
            continue;
        if (((a.fVirt & FALT) != 0) != alt)
            continue;
        // The high word 1 marks the command as coming from an accelerator; the menu code posts 0
        // there. The command is sent, so it has been carried out when this function returns.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

// ---- Caret ----

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Replaces whatever caret there was, also another window's, and starts hidden at the client
    // origin.
    g_caret = Caret{hwnd, {0, 0}, width, height, 1};
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!g_caret.owner)
        return FALSE;
    g_caret = Caret{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!g_caret.owner)
        return FALSE;
    g_caret.pos = {x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = g_caret.pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    // Hiding nests: after two calls of HideCaret it takes two of ShowCaret to bring the caret
    // back. Showing a visible caret fails, which keeps the count from going below zero.
    if (!g_caret.owner || (hwnd && hwnd != g_caret.owner) || g_caret.hideCount == 0)
        return FALSE;
    --g_caret.hideCount;
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    if (!g_caret.owner || (hwnd && hwnd != g_caret.owner))
        return FALSE;
    ++g_caret.hideCount;
    return TRUE;
}

// ---- Clipboard ----

BOOL OpenClipboard(HWND owner)
{
    if (g_clipboard.open)
        return FALSE;
    g_clipboard.open = true;
    g_clipboard.owner = owner;
    // The display is called with the clipboard already marked open and before the caller can read
    // or empty it.
    if (fvplatform::DisplayBackend* display = fvplatform::CurrentDisplayBackend())
        display->ImportClipboard();
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!g_clipboard.open)
        return FALSE;
    g_clipboard.open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!g_clipboard.open)
        return FALSE;
    // The stored blocks belong to the clipboard, so they are freed before their handles are
    // forgotten.
    for (auto& [format, h] : g_clipboard.data)
        GlobalFree(static_cast<HGLOBAL>(h));
    g_clipboard.data.clear();
    ++g_clipboard.sequence;
    return TRUE;
}

// Hands the block over to the clipboard, which frees it later; the program must not free it after
// a successful call.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!g_clipboard.open)
        return nullptr;
    auto it = g_clipboard.data.find(format);
    // Setting the same handle again must not free it, or the map would keep the handle of a dead
    // block.
    if (it != g_clipboard.data.end() && it->second != data)
        GlobalFree(static_cast<HGLOBAL>(it->second));
    g_clipboard.data[format] = data;
    ++g_clipboard.sequence;
    return data;
}

// The handle stays the clipboard's property. It is good until the format is replaced or the
// clipboard is emptied, so callers copy what they want to keep.
HANDLE GetClipboardData(UINT format)
{
    if (!g_clipboard.open)
        return nullptr;
    auto it = g_clipboard.data.find(format);
    return it == g_clipboard.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) { return g_clipboard.data.count(format) ? TRUE : FALSE; }

namespace fvplatform {

HWND user::CaretOwner() { return g_caret.owner; }

bool CaretShown(HWND& owner, RECT& rect)
{
    if (!g_caret.owner || g_caret.hideCount > 0 || !IsWindow(g_caret.owner))
        return false;
    owner = g_caret.owner;
    // A caret made with a size of zero is widened to one pixel so that it can be seen: at (10, 20)
    // with size 0 by 16 it covers 10, 20, 11, 36.
    rect = RECT{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + std::max(1, g_caret.width),
                g_caret.pos.y + std::max(1, g_caret.height)};
    return true;
}

DWORD ClipboardSequence() { return g_clipboard.sequence; }

// Replaces the contents in all formats with one text. It works whether or not the clipboard is
// open and leaves the sequence alone, so an import does not look like a change made by the
// program.
void ImportClipboardText(const std::string& text)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!h)
        return;
    if (char* p = static_cast<char*>(GlobalLock(h))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(h);
    }
    for (auto& [format, old] : g_clipboard.data)
        GlobalFree(static_cast<HGLOBAL>(old));
    g_clipboard.data.clear();
    g_clipboard.data[CF_TEXT] = h;
}

bool ClipboardText(std::string& text)
{
    auto it = g_clipboard.data.find(CF_TEXT);
    if (it == g_clipboard.data.end())
        return false;
    HGLOBAL h = static_cast<HGLOBAL>(it->second);
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p)
        return false;
    size_t size = GlobalSize(h);
    // The length is bounded by the block's size, because a program may have stored text without a
    // terminator.
    text.assign(p, strnlen(p, size));
    GlobalUnlock(h);
    return true;
}

} // namespace fvplatform

// ---- Metrics and colours ----

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return 1024;
    case SM_CXMAXIMIZED:
        // Eight more than the screen: a maximised window's frame of 4 pixels hangs over the edge
        // on both sides. The height of 776 follows in the same way from 768.
        return 1032;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return 768;
    case SM_CYFULLSCREEN:
        // The full-screen client height leaves out the caption, 19 pixels as under SM_CYCAPTION.
        return 768 - 19;
    case SM_CYMAXIMIZED:
        return 776;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

namespace {

// Handed out by reference, so SetWorkArea changes the very rectangle that SPI_GETWORKAREA reports.
RECT& WorkArea()
{
    static RECT area{0, 0, 1024, 768};
    return area;
}

} // namespace

namespace fvplatform {

// Returns the old area so that the caller can put it back later; null restores the full screen of
// 1024 by 768.
RECT SetWorkArea(const RECT* area)
{
    const RECT previous = WorkArea();
    WorkArea() = area != nullptr ? *area : RECT{0, 0, 1024, 768};
    return previous;
}

} // namespace fvplatform

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA:
        if (!data)
            return FALSE;
        *static_cast<RECT*>(data) = WorkArea();
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        if (!data)
            return FALSE;
        *static_cast<UINT*>(data) = 3;
        return TRUE;
    default:
        return FALSE;
    }
}

// The table is indexed by the COLOR_ constants, so its order must follow them, from
// COLOR_SCROLLBAR at 0. An index outside it answers 0, which is black.
DWORD GetSysColor(int index)
{
    static const COLORREF kColors[] = {
        RGB(192, 192, 192), // scroll bar
        RGB(0, 128, 128),   // background
        RGB(0, 0, 128),     // active caption
        RGB(128, 128, 128), // inactive caption
        RGB(192, 192, 192), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(192, 192, 192), // active border
        RGB(192, 192, 192), // inactive border
        RGB(128, 128, 128), // application workspace
        RGB(0, 0, 128),     // highlight
        RGB(255, 255, 255), // highlight text
        RGB(192, 192, 192), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(192, 192, 192), // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(64, 64, 64),    // 3-D dark shadow
        RGB(223, 223, 223), // 3-D light
        RGB(0, 0, 0),       // tip text
        RGB(255, 255, 225), // tip background
    };
    if (index < 0 || index >= static_cast<int>(sizeof kColors / sizeof kColors[0]))
        return 0;
    return kColors[index];
}

namespace {
std::vector<UINT>& Beeps()
{
    static auto* beeps = new std::vector<UINT>;
    return *beeps;
}
} // namespace

// The record stops growing at 4096 entries; later beeps still succeed but are not kept.
BOOL MessageBeep(UINT type)
{
    // There is no speaker; a test hears the beep in the record.
    if (Beeps().size() < 4096)
        Beeps().push_back(type);
    return TRUE;
}

// Returns the live record, not a copy, so later beeps show up in it and ClearBeeps empties it.
const std::vector<UINT>& fvplatform::BeepsHeard() { return Beeps(); }
void fvplatform::ClearBeeps() { Beeps().clear(); }

std::vector<UINT> fvplatform::TakeBeeps()
{
    std::vector<UINT> heard;
    // The swap hands over the record and leaves an empty one in a single step, without copying.
    heard.swap(Beeps());
    return heard;
}

// ---- Rectangles ----

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT to, LPCRECT from)
{
    if (!to || !from)
        return FALSE;
    *to = *from;
    return TRUE;
}

// A rectangle with negative width or height counts as empty too, and so does null. The union and
// intersection below build on this.
BOOL IsRectEmpty(LPCRECT rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// a shared edge falls into just one of two adjacent rectangles.
BOOL PtInRect(LPCRECT rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Moves all four edges outward, so the size grows by twice the amounts: {10, 10, 20, 20} by 2 and
// 3 becomes {8, 7, 22, 23}. Negative amounts shrink it.
BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b)
{
    if (!out || !a || !b)
        return FALSE;
    // Computed in a local first, because out may be one of the inputs, as in ScrollWindowEx.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = {0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b)
{
    if (!out || !a || !b)
        return FALSE;
    // An empty rectangle adds nothing. Otherwise an empty one at the origin would stretch the
    // union to (0, 0).
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(out);
}

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- Movable memory ----

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    auto* b = new GlobalBlock;
    // The bytes start as zero whatever the flags ask for. The vector is not resized later, so
    // pointers from GlobalLock hold until the block is freed.
    b->data.assign(bytes, 0);
    Blocks().insert(b);
    return reinterpret_cast<HGLOBAL>(b);
}

LPVOID GlobalLock(HGLOBAL memory)
{
    auto* b = reinterpret_cast<GlobalBlock*>(memory);
    if (!Blocks().count(b))
        return nullptr;
    ++b->locks;
    // An empty block has no data to point at, so its own address serves as a pointer that is not
    // null and a lock does not look like a failure.
    return b->data.empty() ? static_cast<LPVOID>(b) : b->data.data();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    auto* b = reinterpret_cast<GlobalBlock*>(memory);
    if (!Blocks().count(b) || b->locks == 0)
        return FALSE;
    // TRUE means that the block is still locked by someone else. FALSE covers both the last unlock
    // and a bad call, so it is no sign of an error by itself.
    return --b->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    auto* b = reinterpret_cast<GlobalBlock*>(memory);
    return Blocks().count(b) ? b->data.size() : 0;
}

// Null means success and the handle itself means failure. The lock count is not consulted, so
// pointers from GlobalLock are dead afterwards.
HGLOBAL GlobalFree(HGLOBAL memory)
{
    auto* b = reinterpret_cast<GlobalBlock*>(memory);
    if (!memory)
        return nullptr;
    if (!Blocks().erase(b))
        return memory;
    delete b;
    return nullptr;
}

// ---- Scroll bars ----

namespace {

// Maps a window and a bar constant to its stored state, null when there is none. The scroll
// functions below go through it and treat null as failure.
ScrollState* Bar(HWND hwnd, int bar)
{
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (bar == SB_CTL) // a scroll bar control keeps its state in its vertical slot
        return w->cls && w->cls->name == "SCROLLBAR" ? &w->scroll[SB_VERT] : nullptr;
    if (bar != SB_HORZ && bar != SB_VERT)
        return nullptr;
    return &w->scroll[bar];
}

int ClampPos(const ScrollState& s, int pos)
{
    // The page takes up part of the range: from 0 to 99 with a page of 10 the last position is 99
    // - 9 = 90. A page larger than the range leaves the minimum as the one position.
    int top = s.max - (s.page ? static_cast<int>(s.page) - 1 : 0);
    if (top < s.min)
        top = s.min;
    return std::max(s.min, std::min(pos, top));
}

// Differs from the menu loop's RedrawBar by its parameters alone; that one marks the menu bar as
// changed.
void RedrawBar(HWND hwnd, BOOL redraw)
{
    // The bars are drawn in the non-client area: nothing of the client changes.
    (void)hwnd;
    (void)redraw;
}

} // namespace

// Returns the position before the change, so 0 can mean either an old position of 0 or a bar that
// does not exist.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    ScrollState* s = Bar(hwnd, bar);
    if (!s)
        return 0;
    int old = s->pos;
    s->pos = ClampPos(*s, pos);
    RedrawBar(hwnd, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    ScrollState* s = Bar(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    ScrollState* s = Bar(hwnd, bar);
    if (!s)
        return FALSE;
    s->min = minPos;
    s->max = maxPos;
    // A narrower range may leave the old position outside, so it is clamped again.
    s->pos = ClampPos(*s, s->pos);
    RedrawBar(hwnd, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    ScrollState* s = Bar(hwnd, bar);
    if (!s)
        return FALSE;
    if (minPos)
        *minPos = s->min;
    if (maxPos)
        *maxPos = s->max;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    ScrollState* s = Bar(hwnd, bar);
    if (!s || !info)
        return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        s->page = info->nPage;
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // Clamped after range, page and position have all been stored, so one call can set them
    // together and the new limits apply. The result is the position actually reached.
    s->pos = ClampPos(*s, s->pos);
    RedrawBar(hwnd, redraw);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    ScrollState* s = Bar(hwnd, bar);
    if (!s || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    if (info->fMask & SIF_POS)
        info->nPos = s->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s->track;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
    if (!bits)
        return FALSE;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // The frame is worked out again only on a real change of style, which spares the window
    // needless size messages.
    if (style != w->style) {
        w->style = style;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (bar == SB_HORZ || bar == SB_BOTH)
        w->scroll[SB_HORZ].disabled = arrows;
    if (bar == SB_VERT || bar == SB_BOTH)
        w->scroll[SB_VERT].disabled = arrows;
    return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, LPCRECT rect, LPCRECT clip, HRGN, LPRECT updateRect, UINT flags)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0; // ERROR
    RECT client = ClientRectOf(w);
    RECT area = rect ? *rect : client;
    if (clip)
        IntersectRect(&area, &area, clip);
    // The uncovered strips need painting; the rest moved with the contents.
    RECT update{0, 0, 0, 0};
    // Strips are merged into one bounding rectangle. Scrolling an area of 100 by 50 by 10 to the
    // right gives the strip 0 to 10, but moving it 5 down as well makes the union cover the whole
    // area.
    auto add = [&](RECT strip) { UnionRect(&update, &update, &strip); };
    // The bounds keep the strip within the area when the distance exceeds its size; the whole area
    // is then uncovered.
    if (dx > 0)
        add({area.left, area.top, std::min(area.right, area.left + dx), area.bottom});
    else if (dx < 0)
        add({std::max(area.left, area.right + dx), area.top, area.right, area.bottom});
    if (dy > 0)
        add({area.left, area.top, area.right, std::min(area.bottom, area.top + dy)});
    else if (dy < 0)
        add({area.left, std::max(area.top, area.bottom + dy), area.right, area.bottom});
    fvplatform::gdi::ScrollWindowPixels(hwnd, dx, dy, area);
    if (updateRect)
        *updateRect = update;
    if ((flags & SW_INVALIDATE) && !IsRectEmpty(&update))
        Invalidate(w, &update, (flags & SW_ERASE) != 0);
    if (flags & SW_SCROLLCHILDREN) {
        std::vector<HWND> children;
        // The handles are copied first and looked up again one by one, because moving a child can
        // run window procedures that change the child list or destroy windows.
        for (Window* c : w->children)
            children.push_back(c->handle);
        for (HWND h : children)
            if (Window* c = Find(h))
                SetWindowPos(h, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return IsRectEmpty(&update) ? 1 /* NULLREGION */ : 2 /* SIMPLEREGION */;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT rect, LPCRECT clip)
{
    // Children move along only when the whole client area scrolls; with a rectangle given they
    // stay where they are.
    UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0u : static_cast<UINT>(SW_SCROLLCHILDREN));
    return ScrollWindowEx(hwnd, dx, dy, rect, clip, nullptr, nullptr, flags) ? TRUE : FALSE;
}

// ---- Placement, cursors and icons ----

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    Window* w = Find(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    // Visibility is tested first, so a hidden window reports SW_HIDE even when it is also
    // minimised or maximised.
    placement->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                         : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                     : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // While the window is minimised or maximised its current rectangle is not the normal one, so
    // the saved rectangle is reported.
    placement->rcNormalPosition = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? w->restoreRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    Window* w = Find(hwnd);
    if (!w || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // A minimised or maximised window does not move now; the new rectangle is stored as the one to
    // restore to.
    if (w->style & (WS_MAXIMIZE | WS_MINIMIZE))
        w->restoreRect = r;
    else
        MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // Moving can run the window's own procedure, which may destroy it, so the handle is looked up
    // again and the old pointer is not used.
    if (Find(hwnd))
        ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

namespace {

struct CursorState {
    HCURSOR current = nullptr;
    int showCount = 0;
} g_cursor;

// Makes up handle values that stand for cursors and icons without an object behind them. The same
// name or ordinal gives the same handle again, so programs can compare them.
HANDLE StockHandle(LPCSTR name, ULONG_PTR base)
{
    // Ordinal ids map to fixed handles; named ones to a handle per name.
    static std::map<std::string, ULONG_PTR> named;
    if (IS_INTRESOURCE(name))
        return reinterpret_cast<HANDLE>(base + reinterpret_cast<ULONG_PTR>(name) * 2);
    std::string key = name ? name : "";
    auto it = named.find(key);
    if (it == named.end())
        it = named.emplace(key, base + 0x20000 + named.size() * 2).first;
    return reinterpret_cast<HANDLE>(it->second);
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name)
{
    // The system's cursors always exist; a program's own only as a cursor resource.
    ULONG_PTR ordinal = reinterpret_cast<ULONG_PTR>(name);
    if (IS_INTRESOURCE(name) && (ordinal < 32512 || ordinal > 32767) &&
        !::FindResourceA(module, name, RT_GROUP_CURSOR))
        return nullptr;
    return static_cast<HCURSOR>(StockHandle(name, 0x70000000u));
}

namespace {

// Pixels are stored row by row from the top, width times height of them, as alpha, red, green and
// blue from the high byte down.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Keeps decoded icons for the life of the process: loaded finds the handle by module and ordinal,
// and pictures finds the pixels by handle. Nothing is removed, so pointers to the pixels stay
// good.
struct IconStore {
    std::map<std::pair<HINSTANCE, ULONG_PTR>, HICON> loaded;
    std::map<HICON, IconPicture> pictures;
};

IconStore& Icons()
{
    static IconStore store;
    return store;
}

// Reads up to four bytes with the lowest first: 0x34 0x12 gives 0x1234. It checks no bounds, so
// callers make sure that the bytes exist.
uint32_t ReadLE(const BYTE* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Decodes the best image of an icon file (the one nearest 32 x 32, then the
// deepest); false for anything it cannot read whole (PNG images included).
bool DecodeIconFile(const BYTE* data, size_t size, IconPicture& out)
{
    if (!data || size < 6 || ReadLE(data, 2) != 0 || ReadLE(data + 2, 2) != 1)
        return false;
    const uint32_t count = ReadLE(data + 4, 2);
    if (count == 0 || size < 6 + 16 * static_cast<size_t>(count))
        return false;
    const BYTE* best = nullptr;
    int bestScore = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const BYTE* e = data + 6 + 16 * i;
        // The directory stores the width in one byte, where 0 stands for 256.
        const int w = e[0] ? e[0] : 256;
        const int bpp = static_cast<int>(ReadLE(e + 6, 2));
        // A pixel of width away from 32 costs 10 points and the depth adds at most 32. An image 32
        // wide with 8 bits scores 1008 and one 48 wide with 32 bits 872. On a tie the earlier
        // image stays.
        const int score = 1000 - std::abs(w - 32) * 10 + std::min(bpp, 32);
        if (score > bestScore) {
            bestScore = score;
            best = e;
        }
    }
    const size_t length = ReadLE(best + 8, 4);
    const size_t offset = ReadLE(best + 12, 4);
    // The offset is checked first, so size - offset cannot wrap below zero, and the sum of both
    // values, which might overflow, is not needed.
    if (offset > size || length > size - offset || length < 40)
        return false;
    const BYTE* img = data + offset;
    const uint32_t headerSize = ReadLE(img, 4);
    if (headerSize < 40 || headerSize > length)
        return false;
    const auto width = static_cast<int32_t>(ReadLE(img + 4, 4));
    const auto doubled = static_cast<int32_t>(ReadLE(img + 8, 4));
    const int bpp = static_cast<int>(ReadLE(img + 14, 2));
    const uint32_t compression = ReadLE(img + 16, 4);
    if (width <= 0 || width > 256 || doubled <= 0 || doubled > 512 || doubled % 2 != 0 || compression != 0)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    // The header's height counts the colour rows and the mask rows together, so 64 means an image
    // 32 high.
    const int height = doubled / 2;
    size_t colours = bpp <= 8 ? ReadLE(img + 32, 4) : 0;
    // A count of zero stands for the full palette, 16 entries at 4 bits. A count beyond that is
    // brought back to it.
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp)))
        colours = 1u << bpp;
    // Rows are padded to 32 bits. At width 20 a row of 4-bit pixels has 80 bits and takes 12
    // bytes, and a mask row of 20 bits takes 4.
    const size_t xorStride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t palette = headerSize;
    const size_t xorAt = palette + colours * 4;
    const size_t andAt = xorAt + xorStride * height;
    // Ensures that palette, colour rows and mask rows lie inside the image, so the loops below can
    // read without further checks.
    if (andAt > length || andStride * height > length - andAt)
        return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // The rows are stored from the bottom up, so y 0 reads the last one.
        const BYTE* row = img + xorAt + xorStride * (height - 1 - y);
        const BYTE* mask = img + andAt + andStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bpp == 32) {
                argb = ReadLE(row + 4 * x, 4);
                anyAlpha = anyAlpha || (argb >> 24) != 0;
            } else if (bpp == 24) {
                argb = 0xFF000000u | ReadLE(row + 3 * x, 3);
            } else {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // Pixels are packed from the high bits down. At 4 bits, x 3 starts at bit 12, so
                // it is the low half of byte 1, with a shift of 8 - 4 - 4 = 0.
                const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past the palette leaves the colour at 0, which becomes opaque black
                // below unless the mask hides the pixel.
                if (index < colours)
                    argb = 0xFF000000u | (ReadLE(img + palette + 4 * index, 4) & 0xFFFFFFu);
            }
            const bool transparent = (mask[x / 8] & (0x80 >> (x % 8))) != 0;
            out.pixels[static_cast<size_t>(y) * width + x] = argb;
            // Below 32 bits the mask alone decides: a set bit makes the pixel fully transparent, a
            // clear one opaque. Pixels of 32 bits keep their own alpha here.
            if (bpp != 32 && transparent)
                out.pixels[static_cast<size_t>(y) * width + x] = 0;
            else if (bpp != 32)
                out.pixels[static_cast<size_t>(y) * width + x] |= 0xFF000000u;
        }
    }
    // An image of 32 bits whose alpha is zero throughout would be invisible, so its transparency
    // is taken from the mask instead. One pixel with alpha is enough to trust the stored values.
    if (bpp == 32 && !anyAlpha)
        for (int y = 0; y < height; ++y) {
            const BYTE* mask = img + andAt + andStride * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                uint32_t& p = out.pixels[static_cast<size_t>(y) * width + x];
                p = (mask[x / 8] & (0x80 >> (x % 8))) ? 0 : (p | 0xFF000000u);
            }
        }
    return true;
}

} // namespace

// Returns a handle for a system icon, a cached icon or a newly decoded one. A resource that is
// absent or cannot be decoded still gets a stock handle, for which GetIconPixels answers null.
HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    ULONG_PTR ordinal = reinterpret_cast<ULONG_PTR>(name);
    bool system = IS_INTRESOURCE(name) && ordinal >= 32512 && ordinal <= 32518;
    if (!system && IS_INTRESOURCE(name)) {
        IconStore& store = Icons();
        auto key = std::make_pair(module, ordinal);
        if (auto it = store.loaded.find(key); it != store.loaded.end())
            return it->second;
        if (HRSRC found = ::FindResourceA(module, name, RT_GROUP_ICON)) {
            const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
            IconPicture picture;
            if (DecodeIconFile(bytes, ::SizeofResource(module, found), picture)) {
                // Numbered by the count of stored pictures, the first being 0x72000002. This stays
                // unique because pictures are not removed.
                auto icon = reinterpret_cast<HICON>(0x72000000u + (store.pictures.size() + 1) * 2);
                store.pictures.emplace(icon, std::move(picture));
                store.loaded.emplace(key, icon);
                return icon;
            }
        }
    }
    return static_cast<HICON>(StockHandle(name, 0x71000000u));
}

// The pixels belong to the icon store, so the caller must not free them. Null means that the
// handle has no picture, as with system icons.
const uint32_t* fvplatform::GetIconPixels(HICON icon, int* width, int* height)
{
    IconStore& store = Icons();
    auto it = store.pictures.find(icon);
    if (it == store.pictures.end())
        return nullptr;
    if (width)
        *width = it->second.width;
    if (height)
        *height = it->second.height;
    return it->second.pixels.data();
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursor.current;
    g_cursor.current = cursor;
    return previous;
}

HCURSOR GetCursor() { return g_cursor.current; }

// Returns the new count, which starts at 0 and may go negative. It is only counted here; nothing
// is drawn or hidden.
int ShowCursor(BOOL show) { return show ? ++g_cursor.showCount : --g_cursor.showCount; }

BOOL DestroyCursor(HCURSOR) { return TRUE; }

// Reports success without releasing anything: the decoded picture stays in the store, and a later
// LoadIconA returns the same handle.
BOOL DestroyIcon(HICON) { return TRUE; }
