// The user services over the headless window system: windows, messages, timers, input and menus.

#include "Platform/Win32/Win32User.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include <time.h>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Debug.h"
#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32UserInternal.h"

namespace fvplatform::user {
namespace {

// The desktop rectangle, the maximized size and the default window size all derive from these two.
// An overlapped window created with CW_USEDEFAULT gets three quarters of each, 768 by 576.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A timer is identified by its window and id together, so two windows may use the same id.
// PeekMessageA makes WM_TIMER from this entry when it is due, and nothing is queued beforehand.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    // A point on the 32-bit clock, which wraps. Compare it by signed difference, as the code below
    // does, not with a plain less-than.
    DWORD due;
    TIMERPROC proc;
};

// The one shared state behind the functions here, reached through S(). The windows map holds plain
// pointers: CreateWindowExA allocates a window, and DestroyTree, or CreateWindowExA itself when
// WM_NCCREATE is refused, deletes it. The desktop is a member of this struct and must not be
// deleted.
struct State {
    std::unordered_map<HWND, Window*> windows;
    std::map<std::string, std::unique_ptr<WindowClass>> classes; // by lower-case name
    std::map<std::string, UINT> messages; // registered window messages
    // Class atoms and registered message numbers are drawn from this same counter.
    UINT nextAtom = 0xC000;
    // Goes up by 4 for each window, which leaves the low bits of a handle clear. PlaceholderDC
    // relies on that when it sets bit 0 to make a device context from a window handle.
    ULONG_PTR nextHandle = 0x10100; // above the desktop's handle
    Window desktop;
    std::deque<MSG> queue;
    // Quitting is a flag and not a queue entry, so PeekMessageA reports WM_QUIT after the matching
    // queued messages have been taken, whenever PostQuitMessage was called.
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7F00;
    DWORD clock = 10000;
    DWORD messageTime = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    bool appActive = false;
    bool keys[256] = {};
    bool toggles[256] = {};
    POINT cursor{0, 0};
    int cascade = 0;
    int sendDepth = 0;
    bool recording = false;
    std::vector<MessageRecord> records;
    WindowCreationHook creationHook;
    ModalHook modalHook;
    int modalDepth = 0;
    // Pushed and popped by RunModalLoop together with modalDepth. The last entry is the innermost
    // loop's window.
    std::vector<HWND> modalWindows;
    PreTranslateHook preTranslate;
    PopupMenuHook popupHook;
    bool altAlone = false; // Alt went down with no key after it
    StarvationHook starvationHook;
    fvplatform::DisplayBackend* display = nullptr;
};

State& S()
{
    // Built on the first call and never deleted, so the state can still be used by destructors
    // that run at exit.
    static State* state = [] {
        auto* s = new State;
        s->desktop.handle = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));
        s->desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
        s->desktop.rect = {0, 0, kScreenWidth, kScreenHeight};
        s->desktop.text = "";
        // The desktop is in the map like other windows, so Find resolves its handle. Functions
        // that must not act on it test for Desktop() themselves.
        s->windows[s->desktop.handle] = &s->desktop;
        return s;
    }();
    return *state;
}

// With a display, the clock is the real one; headless it only moves when told.
DWORD RefreshClock()
{
    State& s = S();
    if (s.display)
        s.clock = fvplatform::MonotonicMilliseconds();
    return s.clock;
}

// Milliseconds to the next timer (negative: none), for a display's wait.
int MillisecondsToNextTimer()
{
    State& s = S();
    bool any = false;
    int best = 0;
    for (const Timer& t : s.timers) {
        // The signed difference keeps working when the clock wraps: with the clock at 0xFFFFFFFB
        // and due at 5, the timer is 10 ms away. An overdue timer counts as 0, so the wait does
        // not block.
        int left = std::max(0, static_cast<int32_t>(t.due - s.clock));
        if (!any || left < best)
            best = left;
        any = true;
    }
    return any ? best : -1;
}

// Waits on the display for input or the next timer.
void WaitOnDisplay()
{
    State& s = S();
    s.display->Sync();
    // Refreshed before the wait so that the timeout is measured from now, and again afterwards so
    // that the time spent waiting makes timers due.
    RefreshClock();
    s.display->Wait(MillisecondsToNextTimer());
    RefreshClock();
}

// Folds A to Z and leaves other bytes alone, whatever the locale; null becomes an empty string.
// Class names, registered messages and window properties use the result as their key, which makes
// their lookup case-insensitive.
std::string Lower(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A class can be named by text or by its atom passed in place of the pointer. The atom test has to
// come first, because Lower would read an atom as an address. The map is keyed by name, so finding
// an atom takes a walk over the entries.
WindowClass* FindClass(LPCSTR name)
{
    State& s = S();
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (auto& [key, cls] : s.classes)
            if (cls->atom == atom)
                return cls.get();
        return nullptr;
    }
    auto it = s.classes.find(Lower(name));
    return it == s.classes.end() ? nullptr : it->second.get();
}

// Keeps a message while recording is on. The posted flag is true for messages that come through
// DispatchMessageA and false for those that go through Send.
void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted)
{
    State& s = S();
    if (s.recording)
        s.records.push_back({hwnd, message, wParam, lParam, posted});
}

// Calls the window's procedure, or answers 0 when it has none. The handler may destroy the window,
// so w is not touched after the call. Callers follow the same rule: keep the handle, and check it
// with Find before using w again.
LRESULT Deliver(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    WNDPROC proc = w->proc;
    if (!proc)
        return 0;
    ++s.sendDepth;
    LRESULT result = proc(w->handle, message, wParam, lParam);
    --s.sendDepth;
    return result;
}

// The path for messages sent from here: recorded first, then delivered at once without the queue.
// DispatchMessageA records for itself and calls Deliver, so a dispatched message is not recorded
// twice.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record(w->handle, message, wParam, lParam, false);
    return Deliver(w, message, wParam, lParam);
}

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// Climbs to the window whose parent is the desktop. Null stays null. Owners are not followed;
// GetAncestor does that for GA_ROOTOWNER.
Window* RootOf(Window* w)
{
    while (w && w->parent && w->parent != Desktop())
        w = w->parent;
    return w;
}

// A window counts as its own descendant, and a null w gives false. Callers lean on both: one test
// covers focus on the window itself or on something inside it, and the result of a failed Find can
// be passed in.
bool IsDescendant(const Window* ancestor, const Window* w)
{
    for (const Window* p = w; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// A child list runs from front to back, with the topmost window first. A window with WS_EX_TOPMOST
// goes to the very front; another goes just behind the leading topmost ones. With A topmost, the
// list A, B, C becomes A, C, B when C is raised.
void BringToTop(Window* w)
{
    if (!w->parent)
        return;
    auto& siblings = w->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    if (it == siblings.end())
        return;
    siblings.erase(it);
    auto pos = siblings.begin();
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (pos != siblings.end() && ((*pos)->exStyle & WS_EX_TOPMOST))
            ++pos;
    siblings.insert(pos, w);
}

void SendActivateApp(bool active, HWND other)
{
    std::vector<Window*> tops = Desktop()->children;
    for (Window* t : tops)
        if (Find(t->handle))
            Send(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, static_cast<LPARAM>(reinterpret_cast<ULONG_PTR>(other)));
}

// Moves activation and returns the previous active handle. The old window hears first, while
// s.active still names it; then s.active changes, the application hears if it was inactive, the
// target is raised, and the target hears last. Null deactivates the application and takes the
// focus away. If the target is already active, nothing is sent.
HWND Activate(Window* target)
{
    State& s = S();
    HWND previous = s.active;
    HWND newHandle = target ? target->handle : nullptr;
    if (previous == newHandle)
        return previous;
    if (Window* old = Find(previous)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        // WM_NCACTIVATE may have destroyed the old window, and its style is read in the next line.
        if (Find(previous))
            Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) ? 1 : 0),
                 reinterpret_cast<LPARAM>(newHandle));
    }
    s.active = newHandle;
    if (!target) {
        if (s.appActive) {
            s.appActive = false;
            SendActivateApp(false, nullptr);
        }
        if (Window* f = Find(s.focus)) {
            s.focus = nullptr;
            Send(f, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    // WM_ACTIVATEAPP goes out when the application as a whole becomes active. Moving between two
    // of its own windows leaves appActive true and sends none.
    if (!s.appActive) {
        s.appActive = true;
        SendActivateApp(true, nullptr);
    }
    BringToTop(target);
    if (Find(newHandle))
        Send(target, WM_NCACTIVATE, TRUE, 0);
    // A handler run just before may have activated another window. Without the second test, this
    // one would be told it is active when it no longer is.
    if (Find(newHandle) && s.active == newHandle)
        Send(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, (target->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(previous));
    return previous;
}

// The next top-level window to activate when w goes away or hides.
Window* NextToActivate(Window* leaving)
{
    // The owner comes first, so closing a dialog goes back to the window it belongs to. It must be
    // visible, enabled and not on its way out. Failing that, the frontmost usable top-level window
    // is taken. A null result makes Activate deactivate the application.
    if (leaving->owner && leaving->owner != Desktop() && VisibleChain(leaving->owner) &&
        !(leaving->owner->style & WS_DISABLED) && !leaving->owner->destroying)
        return leaving->owner;
    for (Window* t : Desktop()->children)
        if (t != leaving && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
            !IsDescendant(leaving, t))
            return t;
    return nullptr;
}

// Drops the queued messages and timers that name the window. Keyboard input still waiting for its
// target stays, because its entry holds a marker and not this handle.
void PurgeWindow(HWND hwnd)
{
    State& s = S();
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                  s.queue.end());
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   s.timers.end());
}

// Tears down one window and what is inside it. WM_DESTROY goes from parent to children, as it is
// sent before the recursion, and WM_NCDESTROY goes from children to parent, as it is sent after.
// The caller has already set the destroying flag and passed on focus and activation.
void DestroyTree(Window* w)
{
    State& s = S();
    HWND hwnd = w->handle;
    Send(w, WM_DESTROY, 0, 0);
    // A copy, because each destroyed child removes itself from the real list while this loop runs.
    std::vector<Window*> children = w->children;
    for (Window* c : children) {
        if (!Find(c->handle) || c->destroying)
            continue;
        c->destroying = true;
        DestroyTree(c);
    }
    if (!Find(hwnd))
        return;
    // These are cleared without a message. DestroyWindow has already sent the notices, so this
    // catches a handler that took capture, focus or activation back in the meantime.
    if (s.capture == hwnd)
        s.capture = nullptr;
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (s.active == hwnd)
        s.active = nullptr;
    PurgeWindow(hwnd);
    Send(w, WM_NCDESTROY, 0, 0);
    Window* parent = w->parent;
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    // Owned windows forget their owner.
    for (auto& [h, other] : s.windows)
        if (other->owner == w)
            other->owner = nullptr;
    if (IsTopLevel(w))
        DestroyMenusOf(w);
    // Out of the map before the delete, so Find no longer hands out the pointer from here on.
    s.windows.erase(hwnd);
    bool wasMdiChild = parent && IsMdiClient(parent);
    delete w;
    if (wasMdiChild && Find(parent->handle))
        MdiChildGone(parent, hwnd);
}

// The maximized rectangle is the screen grown by the frame, so the client area fills the screen
// and the frame hangs outside. With a sizing border and a caption, the insets are 4, 23, 4 and 4,
// which gives position (-4, -23) and size 1032 by 795.
MINMAXINFO DefaultMinMax(const Window* w)
{
    MINMAXINFO info{};
    RECT insets = NonClientInsets(w);
    info.ptMaxSize = {kScreenWidth + insets.left + insets.right, kScreenHeight + insets.top + insets.bottom};
    info.ptMaxPosition = {-insets.left, -insets.top};
    info.ptMinTrackSize = {112, 27};
    info.ptMaxTrackSize = {kScreenWidth + 12, kScreenHeight + 12};
    return info;
}

// Applies a show command's new state and rectangle; answers whether the window activates.
bool ApplyShowCommand(Window* w, int command, RECT& target)
{
    target = w->rect;
    bool activate = false;
    // Saves the rectangle while the window is in its normal state. Going from maximized to
    // minimized therefore keeps the earlier normal rectangle, and SW_RESTORE goes back to that
    // one.
    auto saveRestore = [&] {
        if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
            w->restoreRect = w->rect;
    };
    switch (command) {
    case SW_MAXIMIZE: {
        saveRestore();
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        if (IsTopLevel(w)) {
            MINMAXINFO info = DefaultMinMax(w);
            // The window may change the proposal in place; target is read from info after the
            // call.
            Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            target = {info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                      info.ptMaxPosition.y + info.ptMaxSize.y};
        } else {
            RECT client = ClientRectOf(w->parent);
            RECT insets = NonClientInsets(w);
            // A maximized child fills its parent's client area, with its own frame pushed outside,
            // and is not asked through WM_GETMINMAXINFO.
            target = {-insets.left, -insets.top, client.right + insets.right, client.bottom + insets.bottom};
        }
        activate = true;
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        saveRestore();
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        RECT area = ClientRectOf(w->parent);
        // A minimized window becomes a 160 by 24 strip at the lower left of its parent's client
        // area. On the desktop, that is {0, 744, 160, 768}.
        target = {0, area.bottom - 24, 160, area.bottom};
        activate = command == SW_SHOWMINIMIZED;
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        // A window that is neither maximized nor minimized keeps target at its present rectangle,
        // so restoring it does not move it.
        if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
            w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            target = w->restoreRect;
        }
        activate = true;
        break;
    case SW_SHOW:
        activate = true;
        break;
    default: // SW_SHOWNA, SW_SHOWNOACTIVATE
        break;
    }
    return activate;
}

} // namespace

// Besides looking up a handle, this is the test for whether a window still exists, used after each
// call that may run a handler. Handles come from a rising counter, so a stale one does not come to
// name a newer window.
Window* Find(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    State& s = S();
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : it->second;
}

Window* Desktop() { return &S().desktop; }

bool IsTopLevel(const Window* w) { return w && w->parent == Desktop(); }

bool HasMenuBar(const Window* w) { return IsTopLevel(w) && !(w->style & WS_CHILD) && w->menu && IsMenu(w->menu); }

// Works out the frame from the current style bits on each call, then adds the band the window
// claimed in RecalcNonClient. A changed style therefore counts at once, while ncExtra waits for
// the next recalculation. A sizing border, a caption and a menu bar give left 4, top 4 + 19 + 19 =
// 42, right 4 and bottom 4.
RECT NonClientInsets(const Window* w)
{
    RECT r{0, 0, 0, 0};
    if (!w || w == Desktop())
        return r;
    int border = 0;
    if (w->style & WS_THICKFRAME)
        border = 4;
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        border = 3;
    else if (w->style & WS_BORDER)
        border = 1;
    if (w->exStyle & WS_EX_CLIENTEDGE)
        border += 2;
    else if (w->exStyle & WS_EX_STATICEDGE)
        border += 1;
    r.left = r.right = r.top = r.bottom = border;
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask has to be compared.
    // A plain bit test would give a caption to a window that has just a border.
    if ((w->style & WS_CAPTION) == WS_CAPTION)
        r.top += (w->exStyle & WS_EX_TOOLWINDOW) ? 15 : 19;
    if (HasMenuBar(w))
        r.top += 19;
    if (w->style & WS_VSCROLL)
        r.right += 16;
    if (w->style & WS_HSCROLL)
        r.bottom += 16;
    r.left += w->ncExtra.left;
    r.top += w->ncExtra.top;
    r.right += w->ncExtra.right;
    r.bottom += w->ncExtra.bottom;
    return r;
}

// Asks the window how much of its rectangle it keeps for itself beyond its
// style's frame (WM_NCCALCSIZE shrinks the proposed rectangle).
void RecalcNonClient(Window* w)
{
    // The valid-rectangles form: its first rectangle is where a plain RECT
    // would be, so a window that reads only that sees the same thing.
    NCCALCSIZE_PARAMS params{};
    WINDOWPOS position{w->handle, nullptr, static_cast<int>(w->rect.left), static_cast<int>(w->rect.top),
                       RectWidth(w->rect), RectHeight(w->rect), 0};
    // The three rectangles start as the window's present one. A handler that leaves them alone
    // ends up with no extra band, which is what DefWindowProcA does.
    params.rgrc[0] = params.rgrc[1] = params.rgrc[2] = w->rect;
    params.lppos = &position;
    HWND hwnd = w->handle;
    Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!Find(hwnd))
        return;
    const RECT calc = params.rgrc[0];
    // The answer replaces the old band and is not added to it. An edge moved inwards counts and
    // one moved outwards becomes 0: with the window's left edge at 10, an answer of 13 gives a
    // left band of 3, and an answer of 8 gives none.
    w->ncExtra = RECT{std::max<LONG>(0, calc.left - w->rect.left), std::max<LONG>(0, calc.top - w->rect.top),
                      std::max<LONG>(0, w->rect.right - calc.right), std::max<LONG>(0, w->rect.bottom - calc.bottom)};
}

// A window that keeps a non-client band of its own (its WM_NCCALCSIZE took
// one) paints it before its client area; true when it was asked.
bool PaintFrame(Window* w)
{
    const RECT& band = w->ncExtra;
    // Windows without a band of their own get no WM_NCPAINT. False also tells the caller that no
    // handler ran, so w is still good.
    if (band.left == 0 && band.top == 0 && band.right == 0 && band.bottom == 0)
        return false;
    // The update region: the window's rectangle less its client area, on the screen.
    RECT outer{};
    GetWindowRect(w->handle, &outer);
    const POINT origin = ClientOriginOnScreen(w);
    const RECT client = ClientRectOf(w);
    HRGN region = CreateRectRgnIndirect(&outer);
    // Both regions are in screen coordinates. If the inner one could not be made, the region
    // passed on is the whole window.
    HRGN inner = CreateRectRgn(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
    if (region != nullptr && inner != nullptr)
        CombineRgn(region, region, inner, RGN_DIFF);
    if (inner != nullptr)
        DeleteObject(inner);
    // A wParam of 1 stands for the entire frame when there is no region. The region stays owned by
    // this function and is deleted after the send, so a handler must not keep it. The handler may
    // also destroy the window, which callers check with Find.
    Send(w, WM_NCPAINT, region != nullptr ? reinterpret_cast<WPARAM>(region) : 1, 0);
    if (region != nullptr)
        DeleteObject(region);
    return true;
}

// The client area in its own coordinates, starting at (0, 0). A frame larger than the window gives
// 0 and not a negative size: a minimized 160 by 24 window with a sizing border and caption comes
// out 152 by 0.
RECT ClientRectOf(const Window* w)
{
    RECT insets = NonClientInsets(w);
    int width = RectWidth(w->rect) - insets.left - insets.right;
    int height = RectHeight(w->rect) - insets.top - insets.bottom;
    return {0, 0, std::max(0, width), std::max(0, height)};
}

// A window's rect is relative to its parent's client area, so the positions and frames are added
// up to the desktop. A window at (100, 50) with insets 4 and 23, holding a frameless child at (10,
// 10), puts the child's origin at (114, 83).
POINT ClientOriginOnScreen(const Window* w)
{
    POINT p{0, 0};
    for (const Window* c = w; c && c != Desktop(); c = c->parent) {
        RECT insets = NonClientInsets(c);
        p.x += c->rect.left + insets.left;
        p.y += c->rect.top + insets.top;
    }
    return p;
}

// A window shows when it and the windows above it are marked visible. The walk stops short of the
// desktop, and null gives false.
bool VisibleChain(const Window* w)
{
    for (const Window* c = w; c && c != Desktop(); c = c->parent)
        if (!(c->style & WS_VISIBLE))
            return false;
    return w != nullptr;
}

// Marks part of the client area for painting; nothing is drawn here. PeekMessageA or UpdateWindow
// later turns the mark into WM_PAINT. A given rectangle is in client coordinates, and one that
// lies wholly outside is ignored.
void Invalidate(Window* w, const RECT* rect, bool erase)
{
    RECT client = ClientRectOf(w);
    RECT r = rect ? *rect : client;
    RECT clipped;
    if (!IntersectRect(&clipped, &r, &client)) {
        if (!rect)
            clipped = client; // an empty client still gets its paint
        else
            return;
    }
    // The update area is one rectangle that encloses what was asked for. Marking {0, 0, 10, 10}
    // and then {90, 90, 100, 100} leaves {0, 0, 100, 100}.
    if (w->needPaint)
        UnionRect(&w->updateRect, &w->updateRect, &clipped);
    else
        w->updateRect = clipped;
    w->needPaint = true;
    // An erase request holds until the next paint, even if a later call does not ask for one.
    w->needErase = w->needErase || erase;
}

// Adds a built-in class. The system mark lets an application register its own class under the same
// name and makes UnregisterClassA refuse to remove this one. The map keeps ownership of the class
// that is returned.
WindowClass* RegisterSystemClass(const char* name, WNDPROC proc, UINT style, int windowExtra)
{
    State& s = S();
    auto cls = std::make_unique<WindowClass>();
    cls->name = name;
    cls->atom = static_cast<ATOM>(s.nextAtom++);
    cls->proc = proc;
    cls->style = style | CS_GLOBALCLASS;
    cls->windowExtra = windowExtra;
    cls->system = true;
    WindowClass* raw = cls.get();
    s.classes[Lower(name)] = std::move(cls);
    return raw;
}

} // namespace fvplatform::user

using namespace fvplatform;
using namespace fvplatform::user;

namespace {

void EnsureSystemClasses()
{
    static bool done = false;
    if (!done) {
        // Set before the registration, so a call back into this function returns at once and does
        // not start it again.
        done = true;
        RegisterControlClasses();
    }
}

// Both public registration functions end here. The result is 0 when the name or procedure is
// missing, or when an application class already has the name in any letter case.
ATOM RegisterClassCommon(const WNDCLASSEXA& wc)
{
    EnsureSystemClasses();
    if (!wc.lpszClassName || !wc.lpfnWndProc)
        return 0;
    State& s = S();
    std::string key = Lower(wc.lpszClassName);
    auto it = s.classes.find(key);
    if (it != s.classes.end() && !it->second->system)
        return 0; // already registered
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->atom = static_cast<ATOM>(s.nextAtom++);
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    // A negative size is taken as 0, because CreateWindowExA uses windowExtra as a byte count.
    cls->classExtra = std::max(0, wc.cbClsExtra);
    cls->windowExtra = std::max(0, wc.cbWndExtra);
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName))
        cls->menuName = wc.lpszMenuName;
    ATOM atom = cls->atom;
    s.classes[key] = std::move(cls);
    return atom;
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc)
        return 0;
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                   wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassCommon(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return wc ? RegisterClassCommon(*wc) : 0; }

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    EnsureSystemClasses();
    WindowClass* cls = FindClass(className);
    if (!cls || cls->system)
        return FALSE;
    State& s = S();
    // Windows keep a plain pointer to their class, so a class that still has a window must stay.
    for (auto& [h, w] : s.windows)
        if (w->cls == cls)
            return FALSE; // still in use
    s.classes.erase(Lower(cls->name.c_str()));
    return TRUE;
}

DWORD GetClassLongA(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w || !w->cls || index != GCL_STYLE)
        return 0;
    return w->cls->style;
}

// The name handed back points into the class's own string and is good as long as the class stays
// registered. The menu name is reported as null.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc)
{
    EnsureSystemClasses();
    WindowClass* cls = FindClass(className);
    if (!cls || !wc)
        return FALSE;
    *wc = WNDCLASSA{cls->style,    cls->proc,   cls->classExtra, cls->windowExtra, cls->instance,
                    cls->icon,     cls->cursor, cls->background, nullptr,          cls->name.c_str()};
    return TRUE;
}

// Copies at most size - 1 characters, ends the text with a zero and returns the number copied. A
// class named Button read into 4 bytes gives "But" and 3.
int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = Find(hwnd);
    if (!w || !w->cls || !buffer || size <= 0)
        return 0;
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// The same name, in any letter case, gives the same number on later calls, which lets separate
// pieces of code agree on a message. A null or empty name gives 0.
UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    State& s = S();
    std::string key = Lower(name);
    auto it = s.messages.find(key);
    if (it != s.messages.end())
        return it->second;
    UINT id = s.nextAtom++;
    s.messages[key] = id;
    return id;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    EnsureSystemClasses();
    State& s = S();
    WindowClass* cls = FindClass(className);
    if (!cls)
        return nullptr;
    Window* parent = Desktop();
    Window* owner = nullptr;
    // A child needs a live parent other than the desktop. Other windows hang from the desktop, and
    // the handle they are given names their owner.
    if (style & WS_CHILD) {
        parent = Find(parentHandle);
        if (!parent || parent == Desktop())
            return nullptr;
    } else if (parentHandle && parentHandle != HWND_MESSAGE) {
        owner = Find(parentHandle);
        if (!owner)
            return nullptr;
        // Ownership is held between top-level windows, so a control passed as the owner is
        // replaced by the window it sits in.
        owner = RootOf(owner);
    }
    if (!(style & WS_CHILD) && !(style & WS_POPUP))
        style |= WS_CLIPSIBLINGS | WS_CAPTION; // overlapped windows always have a caption
    auto* w = new Window;
    w->handle = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w->cls = cls;
    w->proc = cls->proc;
    // Visibility is held back until the end. If the bit were set now, ShowWindow would take the
    // window as already shown and skip WM_SHOWWINDOW.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = parent;
    w->owner = owner;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    // The menu argument does double duty: for a child it carries the control id.
    if (style & WS_CHILD)
        w->id = static_cast<LONG_PTR>(reinterpret_cast<ULONG_PTR>(menu));
    else
        w->menu = menu;
    // Default placement for overlapped windows: cascade over the work area.
    if (!(style & (WS_CHILD | WS_POPUP))) {
        if (x == CW_USEDEFAULT) {
            // Each default placement moves 26 pixels right and down and starts over after eight:
            // the third window goes to (52, 52), the ninth back to (0, 0). The y argument is
            // ignored in this case.
            int step = (s.cascade++ % 8) * 26;
            x = step;
            y = step;
        }
        if (width == CW_USEDEFAULT) {
            width = kScreenWidth * 3 / 4;
            height = kScreenHeight * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }
    w->rect = {x, y, x + width, y + height};
    // New windows start at the front. One that is not topmost is then moved behind the topmost
    // ones by BringToTop.
    parent->children.insert(parent->children.begin(), w);
    if (!(w->exStyle & WS_EX_TOPMOST))
        BringToTop(w);
    // The window has to be in the map before the first message, since handlers look it up by its
    // handle.
    s.windows[w->handle] = w;
    HWND hwnd = w->handle;

    // CREATESTRUCTA lists its fields from height to x, the reverse of this function's arguments.
    // It lives on the stack, so handlers may read it during the creation messages but not keep the
    // pointer.
    CREATESTRUCTA create{param, instance, menu, parentHandle, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // Runs before the window gets a message. Deliver reads the procedure anew for each one, so a
    // hook that swaps it here sees the creation messages from the first.
    if (s.creationHook)
        s.creationHook(hwnd, create);
    // The hook and each message below may destroy the window. The handle is checked after each of
    // them, and a window that is gone makes creation fail with null.
    if (!Find(hwnd))
        return nullptr;
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO info = DefaultMinMax(w);
        // This comes before WM_NCCREATE, so a handler must expect it before it has set up its own
        // data for the window.
        Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        if (!Find(hwnd))
            return nullptr;
    }
    // Zero refuses the window. It is then taken apart by hand, with WM_NCDESTROY but no
    // WM_DESTROY, since WM_CREATE was not sent. The destroying flag makes a DestroyWindow call
    // from that handler return without doing it twice.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (Find(hwnd)) {
            w->destroying = true;
            Window* p = w->parent;
            p->children.erase(std::remove(p->children.begin(), p->children.end(), w), p->children.end());
            Send(w, WM_NCDESTROY, 0, 0);
            s.windows.erase(hwnd);
            delete w;
        }
        return nullptr;
    }
    RecalcNonClient(w);
    if (!Find(hwnd))
        return nullptr;
    // From here on the window counts as created, so an answer of -1 goes through DestroyWindow and
    // its full order of messages.
    if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!Find(hwnd))
        return nullptr;
    RECT client = ClientRectOf(w);
    // No SetWindowPos has run yet, so the first WM_SIZE and WM_MOVE are sent directly. They carry
    // the client size and the client origin within the parent.
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!Find(hwnd))
        return nullptr;
    RECT insets = NonClientInsets(w);
    Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + insets.left, w->rect.top + insets.top));
    if (!Find(hwnd))
        return nullptr;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(hwnd));
    if (!Find(hwnd))
        return nullptr;
    if (style & WS_MAXIMIZE) {
        // The bit is taken off so that ApplyShowCommand finds the window in its normal state,
        // saves the restore rectangle and sees a change. For a window that stays hidden, SW_HIDE
        // returns at once and the bit is put back by hand.
        w->style &= ~WS_MAXIMIZE;
        ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_MAXIMIZE : SW_HIDE);
        if (!(style & WS_VISIBLE) && Find(hwnd))
            w->style |= WS_MAXIMIZE;
    } else if (style & WS_MINIMIZE) {
        w->style &= ~WS_MINIMIZE;
        ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_HIDE);
    } else if (style & WS_VISIBLE) {
        ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOW : SW_SHOWNORMAL);
    }
    // The show messages may have destroyed the window too, so the handle is checked once more
    // before it is returned.
    return Find(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                   HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// Works from the outside in: owned windows, MDI notice, hiding, activation, focus, capture, notice
// to the parent, and last DestroyTree, which frees the memory. The window still exists during the
// earlier steps, so it can receive the messages about losing its place.
BOOL DestroyWindow(HWND hwnd)
{
    State& s = S();
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    // A second call from one of the handlers below ends here and reports success, so the window is
    // torn down once.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    // Owned windows go first.
    if (!(w->style & WS_CHILD)) {
        // Handles are gathered first, because destroying a window changes the map this loop walks.
        std::vector<HWND> owned;
        for (auto& [h, other] : s.windows)
            if (other->owner == w && !other->destroying)
                owned.push_back(h);
        for (HWND h : owned)
            DestroyWindow(h);
    }
    if (!Find(hwnd))
        return TRUE;
    if (w->parent && IsMdiClient(w->parent) && (w->exStyle & WS_EX_MDICHILD))
        MdiChildLeaving(w->parent, hwnd);
    if (!Find(hwnd))
        return TRUE;
    // Hide it, handing activation and focus on.
    if (w->style & WS_VISIBLE) {
        // The bit is cleared directly, so no WM_SHOWWINDOW or position message is sent. A child's
        // parent is marked for painting, since the area behind it comes into view.
        w->style &= ~WS_VISIBLE;
        if (Window* p = w->parent; p && p != Desktop())
            Invalidate(p, nullptr, true);
    }
    if (s.active == hwnd || (s.active && IsDescendant(w, Find(s.active))))
        Activate(NextToActivate(w));
    // The focus may be on a control inside the window. It is cleared before the message, so
    // GetFocus gives null in the handler.
    if (Window* f = Find(s.focus); f && IsDescendant(w, f)) {
        s.focus = nullptr;
        Send(f, WM_KILLFOCUS, 0, 0);
    }
    if (Window* c = Find(s.capture); c && IsDescendant(w, c)) {
        s.capture = nullptr;
        Send(c, 0x0215 /* WM_CAPTURECHANGED */, 0, 0);
    }
    if (!Find(hwnd))
        return TRUE;
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
        Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(hwnd));
    if (Find(hwnd))
        DestroyTree(w);
    return TRUE;
}

// The desktop is in the map but does not count as a window here.
BOOL IsWindow(HWND hwnd)
{
    return Find(hwnd) && hwnd != GetDesktopWindow() ? TRUE : FALSE;
}

BOOL IsChild(HWND parentHandle, HWND hwnd)
{
    Window* parent = Find(parentHandle);
    Window* w = Find(hwnd);
    if (!parent || !w || parent == w)
        return FALSE;
    // Climbs while the windows have WS_CHILD, so it stops at a top-level window and does not cross
    // to owners. A window is not its own child.
    for (Window* p = w; p && (p->style & WS_CHILD); p = p->parent)
        if (p->parent == parent)
            return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) { return VisibleChain(Find(hwnd)) ? TRUE : FALSE; }

// Looks at the window's own bit. A control in a disabled dialog still counts as enabled.
BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// The result tells whether the window was disabled before, not whether the call succeeded. Asking
// for the state it already has sends nothing.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    State& s = S();
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so a drag or similar mode can be ended first.
        // The focus is then taken away, as a disabled window or a control inside it must not keep
        // it.
        Send(w, WM_CANCELMODE, 0, 0);
        if (!Find(hwnd))
            return FALSE;
        w->style |= WS_DISABLED;
        if (Window* f = Find(s.focus); f && IsDescendant(w, f))
            SetFocus(nullptr);
        if (Find(hwnd))
            Send(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

// Returns whether the window was visible before the call. For the commands that show,
// ApplyShowCommand picks the state and rectangle, and SetWindowPos makes the window visible, moves
// it and activates it.
BOOL ShowWindow(HWND hwnd, int command)
{
    State& s = S();
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        if (!Find(hwnd))
            return wasVisible;
        // This is the step that clears WS_VISIBLE. WM_SHOWWINDOW went out before it, while the
        // window was still marked visible. Activation and focus are passed on afterwards, and
        // NextToActivate can then skip this window.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!Find(hwnd))
            return wasVisible;
        if (s.active == hwnd)
            Activate(NextToActivate(w));
        // A focus inside the hidden window goes to the parent for a child, and to no window for a
        // top-level one.
        if (Window* f = Find(s.focus); f && IsDescendant(w, f)) {
            if (IsTopLevel(w))
                SetFocus(nullptr);
            else
                SetFocus(w->parent->handle);
        }
        return wasVisible;
    }
    RECT target;
    // Read first, because ApplyShowCommand changes the style bits right away.
    DWORD before = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
    bool activate = ApplyShowCommand(w, command, target);
    if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!Find(hwnd))
            return wasVisible;
    }
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER;
    if (!activate || (w->style & WS_CHILD))
        flags |= SWP_NOACTIVATE;
    bool stateChanged = before != (w->style & (WS_MAXIMIZE | WS_MINIMIZE));
    // A change of state has to recompute the frame. The flag also makes SetWindowPos report a size
    // change, so WM_SIZE carries the new state even if the client size came out the same.
    if (stateChanged)
        flags |= SWP_FRAMECHANGED;
    SetWindowPos(hwnd, nullptr, target.left, target.top, RectWidth(target), RectHeight(target), flags);
    return wasVisible;
}

// The common path for moving, sizing, showing, hiding and reordering. The window may alter the
// request first, then the change is applied, areas are marked for painting, the window is told
// what really changed, and activation comes last.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    // Parts that are not to change are filled with present values. The handler then sees a true
    // rectangle, and assigning the whole rect below is right when just one of the two flags is
    // set.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = RectWidth(w->rect);
        pos.cy = RectHeight(w->rect);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        // The handler may edit pos, so the geometry, visibility and stacking steps below follow
        // pos.flags and not the flags argument.
        Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!Find(hwnd))
            return FALSE;
    }
    RECT oldRect = w->rect;
    RECT oldClient = ClientRectOf(w);
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE))
        w->rect = {pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
    // Runs after the new rectangle is in place, because the window is asked about that one.
    if (pos.flags & SWP_FRAMECHANGED) {
        RecalcNonClient(w);
        if (!Find(hwnd))
            return FALSE;
    }
    if (pos.flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    if (!(pos.flags & SWP_NOZORDER) && w->parent) {
        auto& siblings = w->parent->children;
        // Both special handles change the style bit and then reach BringToTop, which uses the bit
        // to choose the place. HWND_TOP gets there as well, since Find gives null for it.
        if (pos.hwndInsertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (pos.hwndInsertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        if (pos.hwndInsertAfter == HWND_BOTTOM) {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
            siblings.push_back(w);
        } else if (Window* after = Find(pos.hwndInsertAfter); after && after->parent == w->parent && after != w) {
            // The window goes directly behind the named sibling. With A, B, C from front to back,
            // placing C after A gives A, C, B. The sibling is looked up after the erase, because
            // erasing shifts the list.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
            auto it = std::find(siblings.begin(), siblings.end(), after);
            siblings.insert(it == siblings.end() ? siblings.end() : it + 1, w);
        } else {
            BringToTop(w);
        }
    }
    RECT newClient = ClientRectOf(w);
    // The two flags are worked out afresh from the old and new rectangles. DefWindowProcA reads
    // them to decide on WM_MOVE and WM_SIZE, so a call that asks for the present position and size
    // sends neither, unless the frame was recalculated.
    UINT changed = pos.flags & ~(SWP_NOMOVE | SWP_NOSIZE);
    if (oldRect.left == w->rect.left && oldRect.top == w->rect.top)
        changed |= SWP_NOMOVE;
    if (RectWidth(oldRect) == RectWidth(w->rect) && RectHeight(oldRect) == RectHeight(w->rect) &&
        oldClient.right == newClient.right && oldClient.bottom == newClient.bottom && !(pos.flags & SWP_FRAMECHANGED))
        changed |= SWP_NOSIZE;
    bool nowVisible = (w->style & WS_VISIBLE) != 0;
    if (!(pos.flags & SWP_NOREDRAW)) {
        if (nowVisible && (!wasVisible || !(changed & SWP_NOSIZE)))
            Invalidate(w, nullptr, true);
        // The parent repaints the rectangle the child had before, which may now be uncovered.
        if (w->parent && w->parent != Desktop() && (wasVisible != nowVisible || !(changed & SWP_NOMOVE) ||
                                                    !(changed & SWP_NOSIZE)))
            Invalidate(w->parent, &oldRect, true);
    }
    pos.flags = changed;
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!Find(hwnd))
        return TRUE;
    // This tests the caller's flags, so a handler's edit of SWP_NOACTIVATE in pos has no effect
    // here.
    if (IsTopLevel(w) && nowVisible && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) &&
        !(w->style & WS_DISABLED))
        Activate(w);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// Activation is not excluded in the flags, so a visible, enabled top-level window also becomes
// active.
BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    // The stored rect is relative to the parent's client area, so that area's screen origin is
    // added. For a top-level window the parent is the desktop and the shift is zero.
    POINT origin = w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
    *rect = w->rect;
    OffsetRect(rect, origin.x, origin.y);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ClientRectOf(w);
    return TRUE;
}

namespace {
// Moves a point by the window's client origin on the screen, times sign.
BOOL ShiftByClientOrigin(HWND hwnd, LPPOINT point, int sign)
{
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x += sign * o.x;
    point->y += sign * o.y;
    return TRUE;
}
} // namespace

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    return ShiftByClientOrigin(hwnd, point, -1);
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    return ShiftByClientOrigin(hwnd, point, 1);
}

// A null or unknown handle stands for the screen. From a client origin at (114, 83) to one at
// (100, 50), points move by 14 and 33, and the result packs the shift as 0x0021000E. It is
// returned even when there are no points.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a = from ? (Find(from) ? ClientOriginOnScreen(Find(from)) : POINT{0, 0}) : POINT{0, 0};
    POINT b = to ? (Find(to) ? ClientOriginOnScreen(Find(to)) : POINT{0, 0}) : POINT{0, 0};
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    probe.parent = nullptr;
    RECT insets = NonClientInsets(&probe);
    if (menu && !(style & WS_CHILD))
        insets.top += 19;
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

namespace {

// The point is in the parent's client coordinates, as the child rectangles are. The list runs
// front to back, so the first hit is the child on top.
Window* ChildAt(Window* parent, POINT clientPoint, bool skipHiddenAndDisabled)
{
    for (Window* c : parent->children) {
        if (skipHiddenAndDisabled && (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)))
            continue;
        POINT p = clientPoint;
        if (PtInRect(&c->rect, p))
            return c;
    }
    return nullptr;
}

} // namespace

HWND WindowFromPoint(POINT point)
{
    Window* hit = nullptr;
    for (Window* t : Desktop()->children) {
        if ((t->style & WS_VISIBLE) && PtInRect(&t->rect, point)) {
            hit = t;
            break;
        }
    }
    // Goes down one level at a time. Hidden and disabled children are passed over, so the click
    // falls to the parent. A child that answers HTTRANSPARENT stops the descent, and its parent is
    // the result.
    while (hit) {
        POINT origin = ClientOriginOnScreen(hit);
        POINT local{point.x - origin.x, point.y - origin.y};
        Window* child = ChildAt(hit, local, true);
        if (!child)
            break;
        LRESULT code = Send(child, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        if (code == HTTRANSPARENT)
            break;
        hit = child;
    }
    return hit ? hit->handle : nullptr;
}

// Looks one level down and counts hidden and disabled children too. A point in the client area but
// on no child gives the parent itself; a point outside gives null.
HWND ChildWindowFromPoint(HWND parentHandle, POINT point)
{
    Window* parent = Find(parentHandle);
    if (!parent)
        return nullptr;
    RECT client = ClientRectOf(parent);
    if (!PtInRect(&client, point))
        return nullptr;
    Window* child = ChildAt(parent, point, false);
    return child ? child->handle : parentHandle;
}

// For a child this is its parent, for other windows the owner. GetAncestor with GA_PARENT gives
// the place in the tree instead.
HWND GetParent(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->handle : nullptr;
    return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParentHandle)
{
    Window* w = Find(hwnd);
    Window* np = newParentHandle ? Find(newParentHandle) : Desktop();
    // Moving a window into itself or its own descendants would close the tree into a loop, and the
    // upward walks would not end.
    if (!w || !np || IsDescendant(w, np))
        return nullptr;
    Window* old = w->parent;
    if (old) {
        auto& siblings = old->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    w->parent = np;
    // The window arrives in front of its new siblings. Its style and rect stay as they were, so
    // the same numbers now count from the new parent's client area.
    np->children.insert(np->children.begin(), w);
    return old == Desktop() ? GetDesktopWindow() : (old ? old->handle : nullptr);
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
        return RootOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* r = RootOf(w);
        // Alternates between owner and root until a root has no owner, so a dialog owned by
        // another dialog leads back to the first window.
        while (r->owner)
            r = RootOf(r->owner);
        return r->handle;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    // These two are answered before the parent test, so GW_CHILD also works on the desktop. The
    // sibling commands follow the front-to-back order: next is the window just behind, previous
    // the one just in front.
    if (command == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front()->handle;
    if (command == GW_OWNER)
        return w->owner ? w->owner->handle : nullptr;
    if (!w->parent)
        return nullptr;
    auto& siblings = w->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.back()->handle;
    case GW_HWNDNEXT:
        return it + 1 < siblings.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV:
        return it != siblings.begin() ? (*(it - 1))->handle : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    Window* w = hwnd ? Find(hwnd) : Desktop();
    return w && !w->children.empty() ? w->children.front()->handle : nullptr;
}

HWND GetDesktopWindow() { return Desktop()->handle; }

// The search starts behind childAfter, which has to be a direct child; if it is not found, nothing
// matches. The title is compared exactly with the stored text, and the window is not asked through
// WM_GETTEXT.
HWND FindWindowExA(HWND parentHandle, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    Window* parent = parentHandle ? Find(parentHandle) : Desktop();
    if (!parent)
        return nullptr;
    bool started = childAfter == nullptr;
    WindowClass* cls = className ? FindClass(className) : nullptr;
    if (className && !cls)
        return nullptr;
    for (Window* c : parent->children) {
        if (!started) {
            started = c->handle == childAfter;
            continue;
        }
        if (cls && c->cls != cls)
            continue;
        if (windowName && c->text != windowName)
            continue;
        return c->handle;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> handles;
    for (Window* t : Desktop()->children)
        handles.push_back(t->handle);
    // The handles were copied first, as the callback may create, destroy or reorder windows. Those
    // gone by their turn are skipped. A callback that answers FALSE ends the walk, and FALSE is
    // returned.
    for (HWND h : handles)
        if (Find(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parentHandle, WNDENUMPROC proc, LPARAM lParam)
{
    Window* parent = Find(parentHandle);
    if (!parent)
        return FALSE;
    std::vector<HWND> handles;
    // Goes through the tree depth first, with a window before its own children, and gathers the
    // handles before the first callback runs.
    std::function<void(Window*)> collect = [&](Window* w) {
        for (Window* c : w->children) {
            handles.push_back(c->handle);
            collect(c);
        }
    };
    collect(parent);
    for (HWND h : handles)
        if (Find(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // The whole value must fit in the extra bytes. With 16 bytes and 8-byte values, index 8 is the
    // last good one and 9 gives 0. The index need not be aligned, hence memcpy.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    LONG_PTR value;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // The new procedure gets the next message. The old one is returned so that a subclass can
        // pass messages on to it with CallWindowProcA.
        w->proc = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    case GWLP_HWNDPARENT:
        // This sets the owner, not the parent; for a child it changes nothing. A null or unknown
        // handle removes the owner.
        if (!(w->style & WS_CHILD))
            w->owner = Find(reinterpret_cast<HWND>(value));
        return previous;
    case GWLP_ID:
        w->id = value;
        return previous;
    case GWL_STYLE:
        // Only stored: no message is sent and nothing is marked for painting. Call SetWindowPos
        // with SWP_FRAMECHANGED afterwards to have the frame recalculated.
        w->style = static_cast<DWORD>(value);
        return previous;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        return previous;
    case GWLP_USERDATA:
        w->userData = value;
        return previous;
    default:
        break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return previous;
}

// Cuts the value to 32 bits, so pointers on a 64-bit build need GetWindowLongPtrA.
LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // The text travels as a message, so a control can handle it in its own way. The stored text
    // changes when the message reaches DefWindowProcA.
    return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = Find(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    // Emptied first, so a procedure that ignores WM_GETTEXT leaves a valid empty string.
    buffer[0] = '\0';
    return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w ? static_cast<int>(Send(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* d = Find(dialog);
    if (!d)
        return nullptr;
    // Looks at direct children from front to back; if two share the id, the front one is found.
    for (Window* c : d->children)
        if (static_cast<int>(c->id) == id)
            return c->handle;
    return nullptr;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data)
{
    Window* w = Find(hwnd);
    if (!w || !name)
        return FALSE;
    // Setting the same name again replaces the value. Just the handle is kept; what it refers to
    // stays the caller's to free.
    w->props[Lower(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name)
{
    Window* w = Find(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->props.find(Lower(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name)
{
    Window* w = Find(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->props.find(Lower(name));
    if (it == w->props.end())
        return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

// ---- Focus, activation, capture ----

HWND SetFocus(HWND hwnd)
{
    State& s = S();
    HWND previous = s.focus;
    if (!hwnd) {
        if (Window* old = Find(previous)) {
            // Cleared before the message, so the window losing the focus sees that there is none.
            s.focus = nullptr;
            Send(old, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return nullptr;
    // Neither a minimized window nor a control inside one can take the focus.
    for (Window* p = w; p && p != Desktop(); p = p->parent)
        if (p->style & WS_MINIMIZE)
            return nullptr;
    Window* root = RootOf(w);
    if (s.active != root->handle) {
        // The top-level window has to be active before something in it gets the focus. The default
        // WM_ACTIVATE handling may itself move the focus, so previous is read again below.
        Activate(root);
        if (!Find(hwnd))
            return nullptr;
        previous = s.focus;
    }
    if (s.focus == hwnd)
        return previous;
    if (Window* old = Find(previous)) {
        // The old window hears first and is told who follows, while s.focus still names it. Its
        // handler may destroy the new window, so the handle is checked before the focus is stored.
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        if (!Find(hwnd))
            return previous;
    }
    s.focus = hwnd;
    Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(Find(previous) ? previous : nullptr), 0);
    return previous;
}

HWND GetFocus() { return S().focus; }

// Null is allowed and leaves no window active. An unknown handle or a child is refused with null;
// SetForegroundWindow climbs to the root instead.
HWND SetActiveWindow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (hwnd && !w)
        return nullptr;
    if (w && (w->style & WS_CHILD))
        return nullptr;
    return Activate(w);
}

HWND GetActiveWindow() { return S().active; }

BOOL SetForegroundWindow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    Activate(RootOf(w));
    return TRUE;
}

HWND GetForegroundWindow() { return S().active; }

HWND SetCapture(HWND hwnd)
{
    State& s = S();
    HWND previous = s.capture;
    if (!Find(hwnd))
        return previous;
    if (previous == hwnd)
        return previous;
    // Moved before the old window is told, so GetCapture in its handler already gives the new one.
    // An unknown handle leaves the capture where it is.
    s.capture = hwnd;
    if (Window* old = Find(previous))
        Send(old, 0x0215 /* WM_CAPTURECHANGED */, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture()
{
    State& s = S();
    HWND previous = s.capture;
    s.capture = nullptr;
    if (Window* old = Find(previous))
        Send(old, 0x0215 /* WM_CAPTURECHANGED */, 0, 0);
    return TRUE;
}

HWND GetCapture() { return S().capture; }

SHORT GetKeyState(int virtualKey)
{
    State& s = S();
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    // A held key sets the top bit, which makes the SHORT negative. The lowest bit is the toggle:
    // after one press and release of a key, the result is 1.
    SHORT value = s.keys[virtualKey] ? static_cast<SHORT>(0x8000 | 0x0080) : 0;
    if (s.toggles[virtualKey])
        value = static_cast<SHORT>(value | 1);
    return value;
}

// Reads the same table as GetKeyState but leaves out the toggle bit.
SHORT GetAsyncKeyState(int virtualKey)
{
    State& s = S();
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return s.keys[virtualKey] ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    S().cursor = {x, y};
    return TRUE;
}

// ---- Messages ----

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The top-level handles are copied first, and a window destroyed by an earlier one's handler
    // is skipped. The answers are dropped and the result is 0.
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        for (Window* t : Desktop()->children)
            tops.push_back(t->handle);
        for (HWND h : tops)
            if (Window* t = Find(h))
                Send(t, message, wParam, lParam);
        return 0;
    }
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return 0;
    return Send(w, message, wParam, lParam);
}

// The time and cursor position are stamped now, not when the message is taken out. A null window
// is allowed and gives a message for no window in particular; an unknown handle is refused.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    if (hwnd == HWND_BROADCAST) {
        for (Window* t : Desktop()->children)
            s.queue.push_back(MSG{t->handle, message, wParam, lParam, s.clock, s.cursor});
        return TRUE;
    }
    if (hwnd && !Find(hwnd))
        return FALSE;
    s.queue.push_back(MSG{hwnd, message, wParam, lParam, s.clock, s.cursor});
    return TRUE;
}

namespace {

// Keyboard input waits in the queue for the window that has the focus when it is taken out.
const HWND kFocusAtRetrieval = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

} // namespace

BOOL fvplatform::PostKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    // Goes straight into the queue, because PostMessageA would refuse the marker as an unknown
    // window. PeekMessageA replaces it with a real handle.
    s.queue.push_back(MSG{kFocusAtRetrieval, message, wParam, lParam, s.clock, s.cursor});
    return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // Just sets the flag and the code. A second call before WM_QUIT is taken replaces the first
    // code.
    State& s = S();
    s.quitPending = true;
    s.quitCode = exitCode;
}

namespace {

// A filter of -1 takes messages that have no window. A window as filter also takes those of its
// children. A range of 0 to 0 means no limit on the message number.
bool Matches(const MSG& m, HWND filter, UINT low, UINT high)
{
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd)
            return false;
    } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    if (low == 0 && high == 0)
        return true;
    return m.message >= low && m.message <= high;
}

bool InRange(UINT message, UINT low, UINT high) { return (low == 0 && high == 0) || (message >= low && message <= high); }

// Searches from back to front, so windows behind are painted before those over them, and a parent
// before its children. A hidden window, or one with redrawing turned off, hides its whole subtree
// from the search.
Window* FindPaintable(Window* w, HWND filter)
{
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!(c->style & WS_VISIBLE) || !c->redraw)
            continue;
        if (c->needPaint && (!filter || c->handle == filter || IsChild(filter, c->handle)))
            return c;
        if (Window* inner = FindPaintable(c, filter))
            return inner;
    }
    return nullptr;
}

} // namespace

namespace {

// Brings the key table in step with one input message. A mouse message carries the state of the
// three buttons, Shift and Control, and those five are overwritten from it. Other keys change
// through their own key messages.
void TakeInputState(const MSG& m)
{
    if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK && m.message != WM_MOUSEWHEEL) {
        SetKeyDown(VK_LBUTTON, (m.wParam & MK_LBUTTON) != 0);
        SetKeyDown(VK_RBUTTON, (m.wParam & MK_RBUTTON) != 0);
        SetKeyDown(VK_MBUTTON, (m.wParam & MK_MBUTTON) != 0);
        SetKeyDown(VK_SHIFT, (m.wParam & MK_SHIFT) != 0);
        SetKeyDown(VK_CONTROL, (m.wParam & MK_CONTROL) != 0);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        SetKeyDown(static_cast<int>(m.wParam), true);
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
        SetKeyDown(static_cast<int>(m.wParam), false);
    }
}

} // namespace

// Offers work in a fixed order: queued messages, then quit, then painting, then timers. Paint and
// timer messages are made on the spot from the windows' marks and the timer list, so they come
// when nothing queued matches.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT low, UINT high, UINT removeFlags)
{
    State& s = S();
    if (!msg)
        return FALSE;
    RefreshClock();
    if (s.display)
        s.display->Poll();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    for (auto it = s.queue.begin(); it != s.queue.end();) {
        if (it->hwnd == kFocusAtRetrieval) {
            // Typed ahead: the window with the focus now gets it (none: the key is lost, as it would be).
            HWND to = s.focus ? s.focus : s.active;
            if (!to || !Find(to)) {
                it = s.queue.erase(it);
                continue;
            }
            // Written into the queue entry itself, so a peek that does not remove the message
            // fixes its target, even if the focus moves before it is taken out.
            it->hwnd = to;
        }
        if (!Matches(*it, hwnd, low, high)) {
            ++it;
            continue;
        }
        *msg = *it;
        if (remove) {
            s.queue.erase(it);
            // On a display the buttons' and keys' state is that of the input just taken out,
            // not of input still waiting (a press and its release read from the display together).
            if (s.display)
                TakeInputState(*msg);
        }
        s.messageTime = msg->time;
        return TRUE;
    }
    // The range is tested but not the window filter, so a quit also reaches a loop that waits on
    // one window.
    if (s.quitPending && InRange(WM_QUIT, low, high)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, s.clock, s.cursor};
        if (remove)
            s.quitPending = false;
        return TRUE;
    }
    if (InRange(WM_PAINT, low, high)) {
        // Taking WM_PAINT does not clear the mark. BeginPaint, ValidateRect or the end of
        // DispatchMessageA does, and until then the same window is offered again.
        if (Window* w = FindPaintable(Desktop(), hwnd == reinterpret_cast<HWND>(-1) ? nullptr : hwnd)) {
            *msg = MSG{w->handle, WM_PAINT, 0, 0, s.clock, s.cursor};
            return TRUE;
        }
    }
    if (InRange(WM_TIMER, low, high)) {
        Timer* best = nullptr;
        for (Timer& t : s.timers) {
            if (static_cast<int32_t>(s.clock - t.due) < 0)
                continue;
            MSG probe{t.hwnd, WM_TIMER, t.id, 0, 0, {}};
            if (!Matches(probe, hwnd, low, high))
                continue;
            // Of the timers that are due, the one waiting longest goes first. The signed
            // difference keeps the order right across a clock wrap.
            if (!best || static_cast<int32_t>(t.due - best->due) < 0)
                best = &t;
        }
        if (best) {
            *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), s.clock, s.cursor};
            // Counted from now, not from the missed time, so late ticks are not made up. With a
            // period of 100, a timer due at 1000 and taken at 1350 is next due at 1450. A peek
            // without removal leaves it due.
            if (remove)
                best->due = s.clock + best->elapse;
            return TRUE;
        }
    }
    return FALSE;
}

// Returns the next message, with FALSE for WM_QUIT. When there is none, the starvation hook is
// asked first; then a display waits for input, while headless the clock jumps to the next timer,
// so timed code runs without real waiting.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT low, UINT high)
{
    State& s = S();
    int advances = 0;
    for (;;) {
        if (PeekMessageA(msg, hwnd, low, high, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        if (s.starvationHook && s.starvationHook())
            continue;
        if (s.display) {
            WaitOnDisplay();
            continue;
        }
        DWORD due;
        // A call jumps the clock at most 99,999 times. That bounds the loop when timers keep
        // coming due but the caller's filter does not accept them.
        if (NextTimerDue(due) && ++advances < 100000) {
            if (static_cast<int32_t>(due - s.clock) > 0)
                s.clock = due;
            continue;
        }
        // Nothing will ever arrive: end as a host without input would.
        *msg = MSG{nullptr, WM_QUIT, 0, 0, s.clock, s.cursor};
        return FALSE;
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    // Our keyboard carries the character in the scan-code byte.
    UINT ch = static_cast<UINT>((msg->lParam >> 16) & 0xFF);
    // Zero means the key has no character. An lParam of 0x00610001 carries 0x61 and gives a
    // WM_CHAR for the letter a.
    if (!ch)
        return FALSE;
    PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
    // Put it right after the key press, before later input.
    State& s = S();
    MSG ch_msg = s.queue.back();
    s.queue.pop_back();
    s.queue.push_front(ch_msg);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    State& s = S();
    s.messageTime = msg->time;
    // A timer with a callback is served directly, with no window lookup, so it also works for
    // timers that have no window.
    if (msg->message == WM_TIMER && msg->lParam) {
        Record(msg->hwnd, msg->message, msg->wParam, msg->lParam, true);
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, s.clock);
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (!w || w == Desktop())
        return 0;
    Record(msg->hwnd, msg->message, msg->wParam, msg->lParam, true);
    // The frame comes before the client area. Its handler may destroy the window, and then there
    // is nothing left to deliver to.
    if (msg->message == WM_PAINT && PaintFrame(w) && !Find(msg->hwnd))
        return 0;
    // Deliver and not Send, because the message was recorded above as a posted one.
    LRESULT result = Deliver(w, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT && Find(msg->hwnd) && w->needPaint) {
        // A paint handler that did not validate would be asked again forever.
        w->needPaint = false;
    }
    return result;
}

BOOL WaitMessage()
{
    if (HasPendingWork())
        return TRUE;
    if (S().display) {
        WaitOnDisplay();
        return TRUE;
    }
    DWORD due;
    // Headless, the wait is a jump of the clock to the next timer. With no timer, the call returns
    // at once.
    if (NextTimerDue(due))
        S().clock = due;
    return TRUE;
}

DWORD GetMessageTime() { return S().messageTime; }

DWORD GetQueueStatus(UINT)
{
    State& s = S();
    return s.queue.empty() ? 0u : 0x00080008u; // QS_POSTMESSAGE
}

BOOL InSendMessage() { return FALSE; }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// The default behaviour for messages a window does not handle itself. Several cases send further
// messages or destroy the window, so a procedure that calls this must not assume the window is
// still there afterwards.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
            w->text = create->lpszName;
        // Must not be 0: CreateWindowExA takes that as a refusal and discards the window.
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // The size in wParam includes the closing zero, so a six-letter text in a buffer of 4
        // gives three letters. A size of 0 was turned away above, which keeps the subtraction from
        // wrapping.
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        if (wParam == ICON_BIG)
            return reinterpret_cast<LRESULT>(w->bigIcon);
        if (wParam == ICON_SMALL2 && !w->smallIcon)
            return reinterpret_cast<LRESULT>(w->bigIcon);
        return reinterpret_cast<LRESULT>(w->smallIcon);
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        // WM_MOVE and WM_SIZE come from here after a SetWindowPos. A window that handles
        // WM_WINDOWPOSCHANGED without passing it on gets neither.
        if (!(pos->flags & SWP_NOMOVE)) {
            RECT insets = NonClientInsets(w);
            Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + insets.left, w->rect.top + insets.top));
        }
        if (!(pos->flags & SWP_NOSIZE) && Find(hwnd)) {
            RECT client = ClientRectOf(w);
            WPARAM type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                          : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                      : SIZE_RESTORED;
            Send(w, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint clears the paint mark and sends the erase request, so a window with no paint
        // code of its own is not asked again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return w->cls && w->cls->background ? 1 : 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            // An activated window takes the focus unless the focus is already inside it, which
            // keeps a control that has it from losing it to its parent.
            Window* f = Find(s.focus);
            if (!f || !IsDescendant(w, f))
                SetFocus(hwnd);
        }
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            // The parent is asked first, up through the chain, and a nonzero answer from it
            // decides.
            LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r)
                return r;
        }
        return 1; // MA_ACTIVATE
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT r;
        GetWindowRect(hwnd, &r);
        if (!PtInRect(&r, p))
            return HTNOWHERE;
        POINT c = p;
        ScreenToClient(hwnd, &c);
        RECT client = ClientRectOf(w);
        if (PtInRect(&client, c))
            return HTCLIENT;
        RECT insets = NonClientInsets(w);
        // The caption is what lies above the client area less the menu bar. With a top inset of
        // 42, the first 23 rows are caption and border, and the next 19 are the menu.
        if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < r.top + insets.top - (HasMenuBar(w) ? 19 : 0))
            return HTCAPTION;
        if (HasMenuBar(w) && p.y < r.top + insets.top)
            return HTMENU;
        return HTBORDER;
    }
    case WM_SYSKEYDOWN: {
        // Alt with a letter opens the menu bar's item of that mnemonic; Alt alone, let go, selects the bar.
        HWND root = GetAncestor(hwnd, GA_ROOT);
        // Each key pressed with Alt lands here and clears the flag, unless it is Alt itself.
        // WM_SYSKEYUP can then tell Alt on its own from Alt with a letter.
        s.altAlone = wParam == VK_MENU;
        if (wParam == VK_F4)
            return SendMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        // The limit comes before isalnum, which is defined for character values and not for larger
        // numbers.
        if (wParam < 128 && std::isalnum(static_cast<int>(wParam)))
            return SendMessageA(root, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    }
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && s.altAlone) {
            s.altAlone = false;
            return SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU)
            return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the command is compared.
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
            (void)KeyMenu(hwnd, static_cast<WPARAM>(lParam));
            return 0;
        case SC_MOUSEMENU:
            (void)MouseMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case SC_CLOSE:
            Send(w, WM_CLOSE, 0, 0);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SETREDRAW:
        // While this is off, FindPaintable and UpdateWindow pass the window over, but Invalidate
        // still gathers its update area. Turning it on again lets that paint go ahead.
        w->redraw = wParam != 0;
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HANDLE>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_RBUTTONUP: {
        // Releasing the right button asks for the context menu, at the screen point.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &screen);
        return SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Passed up from child to parent until a window handles it; a window that is not a child
        // ends the chain with 0.
        if ((w->style & WS_CHILD) && w->parent)
            return Send(w->parent, message, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        if ((w->style & WS_CHILD) && w->parent)
            return Send(w->parent, message, wParam, lParam);
        return FALSE;
    default:
        return 0;
    }
}

// ---- Painting ----

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase)
{
    if (!hwnd) {
        // Null marks the whole client area of each top-level window. Their children are not marked
        // by this.
        for (Window* t : Desktop()->children)
            Invalidate(t, nullptr, erase != FALSE);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    Invalidate(w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        w->needPaint = false;
        w->needErase = false;
        return TRUE;
    }
    RECT inter;
    // The update area is a single rectangle, so it is cleared when the given one covers it fully
    // and otherwise left whole. With {0, 0, 50, 50} pending, {0, 0, 60, 60} clears it and {0, 0,
    // 50, 25} changes nothing.
    if (IntersectRect(&inter, &w->updateRect, rect) && EqualRect(&inter, &w->updateRect)) {
        w->needPaint = false;
        w->needErase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // Paints now, past the queue, if there is something to paint and the window can be seen. The
    // mark is cleared afterwards even if the handler did not validate.
    if (w->needPaint && VisibleChain(w) && w->redraw) {
        if (PaintFrame(w) && !Find(hwnd))
            return TRUE;
        Send(w, WM_PAINT, 0, 0);
        if (Find(hwnd))
            w->needPaint = false;
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags)
{
    Window* w = hwnd ? Find(hwnd) : nullptr;
    if (hwnd && !w)
        return FALSE;
    std::vector<HWND> targets;
    std::function<void(Window*)> collect = [&](Window* x) {
        targets.push_back(x->handle);
        if (flags & RDW_ALLCHILDREN)
            for (Window* c : x->children)
                collect(c);
    };
    if (w)
        collect(w);
    else
        for (Window* t : Desktop()->children)
            collect(t);
    // The targets are marked first and painted in a second pass, so a paint handler does not run
    // halfway through the marking. The rectangle applies to the named window; its children are
    // marked whole.
    for (HWND h : targets) {
        Window* t = Find(h);
        if (!t)
            continue;
        if (flags & RDW_INVALIDATE)
            Invalidate(t, h == hwnd ? rect : nullptr, (flags & RDW_ERASE) != 0);
        if (flags & RDW_VALIDATE)
            ValidateRect(h, nullptr);
    }
    if (flags & RDW_UPDATENOW)
        for (HWND h : targets)
            UpdateWindow(h);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->needPaint ? w->updateRect : RECT{0, 0, 0, 0};
    return w->needPaint ? TRUE : FALSE;
}

namespace {
// Device contexts come with the drawing layer; until then a window's context
// is a placeholder handle that drawing calls accept and ignore.
HDC PlaceholderDC(HWND hwnd) { return reinterpret_cast<HDC>(reinterpret_cast<ULONG_PTR>(hwnd) | 1); }
} // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    Window* w = Find(hwnd);
    if (!w || !paint)
        return nullptr;
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = PlaceholderDC(hwnd);
    paint->rcPaint = w->needPaint ? w->updateRect : RECT{0, 0, 0, 0};
    // The marks are cleared before the erase request goes out. If the erase handler invalidates
    // the window again, that mark stays and leads to another paint.
    bool erase = w->needErase;
    w->needPaint = false;
    w->needErase = false;
    // fErase is TRUE when the window did not erase its background, which leaves that to the paint
    // code.
    if (erase)
        paint->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HDC GetDC(HWND hwnd) { return PlaceholderDC(hwnd ? hwnd : GetDesktopWindow()); }

int ReleaseDC(HWND, HDC) { return 1; }

// ---- Timers and the clock ----

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    State& s = S();
    if (hwnd && !Find(hwnd))
        return 0;
    RefreshClock();
    // A period of at least 10 keeps a timer from being due again at the moment it is taken.
    elapse = std::max<UINT>(elapse, 10);
    // Without a window, the id passed in is ignored and a fresh one is made, so the caller has to
    // keep the returned id for KillTimer.
    if (!hwnd)
        id = s.nextTimerId++;
    // The same window and id restart the existing timer with the new period and callback; no
    // second one is added.
    for (Timer& t : s.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = s.clock + elapse;
            t.proc = proc;
            return id ? id : 1;
        }
    }
    s.timers.push_back(Timer{hwnd, id, elapse, s.clock + elapse, proc});
    // Zero would mean failure, so a timer with id 0 reports 1. It is stored under 0, and KillTimer
    // has to be given 0.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    State& s = S();
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == s.timers.end())
        return FALSE;
    s.timers.erase(it);
    // A WM_TIMER already in the queue stays there, as on Windows.
    return TRUE;
}

// With no display this stands still between calls, so a loop that waits for it to change needs
// Sleep, a timer or AdvanceVirtualClock to move it.
DWORD GetTickCount() { return RefreshClock(); }

ULONGLONG GetTickCount64() { return RefreshClock(); }

// The thread does not block. Headless, the clock moves on, and timers that fall within the span
// are due at the next peek.
void Sleep(DWORD milliseconds) { S().clock += milliseconds; }

UINT GetDoubleClickTime() { return 500; }

// ---- Layer services ----

namespace fvplatform {

// Hands back the hook that was in place, so the caller can restore it later or call it from the
// new one. The other hook setters work the same way.
WindowCreationHook SetWindowCreationHook(WindowCreationHook hook)
{
    WindowCreationHook previous = std::move(S().creationHook);
    S().creationHook = std::move(hook);
    return previous;
}

DWORD VirtualClockNow() { return S().clock; }

// The backend is kept as a plain pointer and is not owned here, so it must outlive its use.
// Setting one switches the clock to real time at once; setting null leaves the clock at its last
// reading, to be moved by hand again.
DisplayBackend* SetDisplayBackend(DisplayBackend* backend)
{
    DisplayBackend* previous = S().display;
    S().display = backend;
    if (backend)
        RefreshClock();
    return previous;
}

DisplayBackend* CurrentDisplayBackend() { return S().display; }

DWORD MonotonicMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Worked out in 64 bits and then cut to 32, so it wraps after about 49.7 days. That is why due
    // times are compared by signed difference.
    return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void AdvanceVirtualClock(DWORD milliseconds) { S().clock += milliseconds; }

// Gives the earliest due time, which may already be past. With no timers it returns false and
// leaves when untouched. Across a wrap, 0xFFFFFFF0 rightly counts as earlier than 0x10.
bool NextTimerDue(DWORD& when)
{
    State& s = S();
    if (s.timers.empty())
        return false;
    DWORD best = s.timers.front().due;
    for (const Timer& t : s.timers)
        if (static_cast<int32_t>(t.due - best) < 0)
            best = t.due;
    when = best;
    return true;
}

void SetKeyDown(int virtualKey, bool down)
{
    State& s = S();
    if (virtualKey < 0 || virtualKey > 255)
        return;
    // The toggle flips when a key goes from up to down. Repeated down events from a held key leave
    // it alone.
    if (down && !s.keys[virtualKey])
        s.toggles[virtualKey] = !s.toggles[virtualKey];
    s.keys[virtualKey] = down;
}

void SetCursorPoint(POINT point) { S().cursor = point; }

PopupMenuHook SetPopupMenuHook(PopupMenuHook hook)
{
    PopupMenuHook previous = std::move(S().popupHook);
    S().popupHook = std::move(hook);
    return previous;
}

bool user::HasPopupMenuHook() { return static_cast<bool>(S().popupHook); }

UINT user::AskPopupMenuHook(HMENU menu, HWND owner)
{
    // Works on a copy, so the hook may replace or remove itself while it runs. With no hook the
    // answer is 0.
    PopupMenuHook hook = S().popupHook;
    return hook ? hook(menu, owner) : 0;
}

// GetMessageA calls this when it finds nothing to return. True makes it look again at once, so the
// hook should answer true just when it has brought in work; otherwise the loop spins.
StarvationHook SetStarvationHook(StarvationHook hook)
{
    StarvationHook previous = std::move(S().starvationHook);
    S().starvationHook = std::move(hook);
    return previous;
}

// Tells whether there is something to do now: a queued message, a quit, a window to paint or a due
// timer. Nothing is taken out.
bool HasPendingWork()
{
    State& s = S();
    RefreshClock();
    if (!s.queue.empty() || s.quitPending)
        return true;
    if (FindPaintable(Desktop(), nullptr))
        return true;
    for (const Timer& t : s.timers)
        if (static_cast<int32_t>(s.clock - t.due) >= 0)
            return true;
    return false;
}

ModalHook SetModalHook(ModalHook hook)
{
    ModalHook previous = std::move(S().modalHook);
    S().modalHook = std::move(hook);
    return previous;
}

int ModalDepth() { return S().modalDepth; }

// Runs messages until keepRunning answers false. When the queue is dry, the owner gets
// WM_ENTERIDLE and the modal hook runs; after that a display waits, while headless the clock jumps
// to the next timer. With no timer left either, abandon is called to end a loop that nothing can
// answer.
void RunModalLoop(HWND window, const std::function<bool()>& keepRunning, const std::function<void()>& abandon)
{
    State& s = S();
    ++s.modalDepth;
    s.modalWindows.push_back(window);
    int idleCount = 0;
    int advances = 0;
    HWND owner = GetWindow(window, GW_OWNER);
    while (keepRunning()) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The application is ending: leave the modal loop and let
                // the outer loop see the quit too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                abandon();
                break;
            }
            ProcessMessage(msg);
            continue;
        }
        if (owner && IsWindow(owner))
            SendMessageA(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(window));
        // The owner's handler may have ended the dialog, so the condition is asked again before
        // the hook runs.
        if (!keepRunning())
            break;
        ModalHook hook = s.modalHook;
        // The hook learns the window, the nesting depth and how many idle passes came before,
        // starting at 0. It can answer the dialog, for example by posting input, which the checks
        // below then pick up.
        if (hook)
            hook(ModalContext{window, s.modalDepth, idleCount});
        ++idleCount;
        if (!keepRunning() || HasPendingWork())
            continue;
        if (s.display) {
            // A person answers: the loop waits for input and is never abandoned.
            WaitOnDisplay();
            continue;
        }
        DWORD due;
        if (NextTimerDue(due) && ++advances < 100000) {
            if (static_cast<int32_t>(due - s.clock) > 0)
                s.clock = due;
            continue;
        }
        abandon();
        // If abandon did not end the loop, it is left anyway, as nothing could arrive to end it.
        if (keepRunning()) {
            // The debug channel, as the system's other notes: a host's standard error is its own.
            OutputDebugStringA("modal loop: abandoned without ending\n");
            break;
        }
    }
    --s.modalDepth;
    s.modalWindows.pop_back();
}

HWND CurrentModalWindow()
{
    State& s = S();
    return s.modalWindows.empty() ? nullptr : s.modalWindows.back();
}

PreTranslateHook SetPreTranslateHook(PreTranslateHook hook)
{
    PreTranslateHook previous = std::move(S().preTranslate);
    S().preTranslate = std::move(hook);
    return previous;
}

// The order decides who gets a message: the pre-translate hook first, then the innermost modal
// window's dialog keys, and last the normal translate and dispatch. A true answer from either of
// the first two ends the handling.
void ProcessMessage(MSG& msg)
{
    PreTranslateHook hook = S().preTranslate;
    if (hook && hook(msg))
        return;
    HWND modal = CurrentModalWindow();
    if (modal && IsWindow(modal) && IsDialogMessageA(modal, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Turning recording on or off keeps what was recorded before; ClearRecordedMessages empties it.
void RecordMessages(bool on) { S().recording = on; }

// A reference to the live list, which grows as messages are sent while recording is on. Copy it to
// keep a snapshot.
const std::vector<MessageRecord>& RecordedMessages() { return S().records; }

void ClearRecordedMessages() { S().records.clear(); }

// Brings the desktop back to empty between uses. Classes, registered messages, hooks, the display,
// the clock and the handle counter are kept, so handles from before stay unknown and do not name
// new windows.
void ResetDesktop()
{
    State& s = S();
    bool recording = s.recording;
    // Switched off so that the teardown messages are not recorded. The earlier setting comes back
    // near the end, after the records are cleared.
    s.recording = false;
    std::vector<HWND> tops;
    for (Window* t : Desktop()->children)
        tops.push_back(t->handle);
    // An owned window may already have gone with its owner; DestroyWindow then finds no such
    // handle and returns.
    for (HWND h : tops)
        DestroyWindow(h);
    // Cleared after the windows are gone, because their destroy handlers may post messages, set
    // timers or ask to quit.
    s.queue.clear();
    s.quitPending = false;
    s.timers.clear();
    s.focus = s.active = s.capture = nullptr;
    s.appActive = false;
    std::fill(std::begin(s.keys), std::end(s.keys), false);
    std::fill(std::begin(s.toggles), std::end(s.toggles), false);
    s.records.clear();
    s.recording = recording;
    s.cascade = 0;
    s.modalDepth = 0;
    s.modalWindows.clear();
}

// Reads the stored text without sending a message, so a control that answers WM_GETTEXT in its own
// way may report something else through GetWindowTextA. An unknown handle gives an empty string.
std::string WindowText(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w ? w->text : std::string();
}

std::string WindowClassName(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && w->cls ? w->cls->name : std::string();
}

} // namespace fvplatform
