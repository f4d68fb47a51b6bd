// The window objects behind the user services, shared by the files of the
// headless window system (windows, controls, MDI, menus). Not for callers.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32WindowIcon.h"

namespace fvplatform::user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    bool system = false;
};

// State of the built-in controls, the dialog manager and the MDI client.
struct ControlState {
    std::vector<std::string> items;
    std::vector<LPARAM> itemData;
    std::vector<BYTE> selected; // per item, for multiple-selection list boxes
    std::string undoText; // the edit text before the last change
    bool canUndo = false;
    bool dropped = false; // a combo box's list is down
    HWND dropList = nullptr; // the popup that shows a combo box's dropped list
    int listTop = 0; // the first item that popup shows
    int fieldHeight = 16; // a combo box's selection field
    int itemHeight = 16;
    std::vector<int> heights; // per item, in owner-drawn list boxes of variable height
    std::vector<int> tabStops; // list boxes with LBS_USETABSTOPS, in dialog units
    int current = -1;
    int check = 0;
    bool pressed = false;
    bool modified = false;
    int limit = 0;
    DWORD selStart = 0, selEnd = 0;
    WORD leftMargin = 0, rightMargin = 0; // edit controls, in pixels
    // dialogs
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    int defaultId = 1; // IDOK
    // MDI client
    HWND mdiActive = nullptr;
    HMENU mdiWindowMenu = nullptr;
    UINT mdiFirstChild = 0;
};

struct ScrollState {
    int min = 0, max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
    UINT disabled = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{}; // in the parent's client coordinates (the screen for top-level windows)
    RECT restoreRect{}; // before maximising or minimising
    Window* parent = nullptr; // the desktop for top-level windows
    Window* owner = nullptr;
    std::vector<Window*> children; // front is the top of the z-order
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra;
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr; // made on the first GetSystemMenu of a WS_SYSMENU window
    HANDLE font = nullptr;
    HICON bigIcon = nullptr; // WM_SETICON; a display shows the big one
    HICON smallIcon = nullptr;
    RECT ncExtra{}; // the non-client band the window's WM_NCCALCSIZE took beyond its style's frame
    bool destroying = false;
    bool needPaint = false;
    bool needErase = false;
    bool redraw = true;
    RECT updateRect{};
    std::map<std::string, HANDLE> props;
    ControlState ctl;
    ScrollState scroll[2];
};

Window* Find(HWND hwnd);
Window* Desktop();
bool IsTopLevel(const Window* w);
RECT NonClientInsets(const Window* w);
RECT ClientRectOf(const Window* w);
POINT ClientOriginOnScreen(const Window* w);
bool VisibleChain(const Window* w);
void Invalidate(Window* w, const RECT* rect, bool erase);
WindowClass* RegisterSystemClass(const char* name, WNDPROC proc, UINT style, int windowExtra);
void RegisterControlClasses();
// The common controls (Win32CommCtrl.h), registered with the built-in ones.
void RegisterCommonControlClasses();
// Called when a child of an MDI client is gone, to activate the next one.
void MdiChildGone(Window* client, HWND child);
// Called before an MDI child is destroyed: activation moves to the next one.
void MdiChildLeaving(Window* client, HWND child);
bool IsMdiClient(const Window* w);
// The window's menu bar (top-level windows only) counts in its non-client area.
bool HasMenuBar(const Window* w);
void DestroyMenusOf(Window* w);
UINT AskPopupMenuHook(HMENU menu, HWND owner);
bool HasPopupMenuHook();
// Menus on a display: the menu bar's height and picture, the popup windows'
// procedure ("#32768") and the modal menu loop. The loop opens the menu bar
// item barItem (-1: none, the bar selected) or, without a bar, the popup at
// the point; it answers the command chosen, 0 when none.
constexpr int kMenuBarHeight = 19;
void PaintMenuBar(HWND hwnd, HDC dc, int width);
LRESULT CALLBACK_MenuPopup(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT TrackMenu(HWND owner, HMENU bar, int barItem, HMENU popup, POINT at, bool byKeyboard);
// The menu bar item under a screen point of the window's bar, -1 when none.
int MenuBarItemAt(HWND hwnd, POINT screen);
// The menu loop of a top-level window's bar, from the keyboard (key 0: Alt
// alone, else a mnemonic) or a click on the bar; false when the window has no
// bar or there is no display to show it on.
bool KeyMenu(HWND hwnd, WPARAM key);
bool MouseMenu(HWND hwnd, POINT screen);
// The window that made the caret, null when there is none.
HWND CaretOwner();

} // namespace fvplatform::user
