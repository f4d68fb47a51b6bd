// The whole of the test harness of the headless window system: pumping, clicks and keys.

#include "Platform/Win32/Win32Harness.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

namespace fvplatform {

namespace {

// The harnesses alive: a sink or hook left installed by a harness that is gone
// (two harnesses ended out of order) answers as no harness would, never through
// the dead one.
std::vector<const Harness*>& LiveHarnesses()
{
    static std::vector<const Harness*> live;
    return live;
}

// Compares addresses only, so the pointer of a destroyed harness can be tested without being
// followed.
bool IsLive(const Harness* harness)
{
    const auto& live = LiveHarnesses();
    return std::find(live.begin(), live.end(), harness) != live.end();
}

} // namespace

// Both callbacks capture this, so the object has to stay at one address while they are installed.
Harness::Harness()
{
    ResetDesktop();
    LiveHarnesses().push_back(this);
    previousSink_ = SetMessageBoxSink([this](const MessageBoxRequest& request) {
        int answer = DefaultMessageBoxAnswer(request.type);
        if (!IsLive(this))
            return answer;
        if (!boxAnswers_.empty()) {
            answer = boxAnswers_.front();
            boxAnswers_.pop_front();
        }
        boxes_.push_back(BoxSeen{request.text, request.caption, request.type, ModalDepth(), answer});
        return answer;
    });
    previousModal_ = SetModalHook([this](const ModalContext& context) {
        if (context.idleCount != 0 || !IsLive(this))
            return;
        ++modalLoops_;
        if (modalActions_.empty())
            return;
        // The action leaves the queue before it runs, because it may open a nested modal loop,
        // whose own first idle call then takes the next action.
        auto action = std::move(modalActions_.front());
        modalActions_.pop_front();
        action(context.window);
    });
}

Harness::~Harness()
{
    // Deregistering comes first, so a callback that fires during the reset below finds the harness
    // no longer live and leaves its members alone.
    auto& live = LiveHarnesses();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    ResetDesktop();
    SetMessageBoxSink(std::move(previousSink_));
    SetModalHook(std::move(previousModal_));
    RecordMessages(false);
    ClearRecordedMessages();
}

// Messages that a handler posts are picked up by the same loop. A WM_QUIT is counted although it
// is put back, so one ordinary message followed by WM_QUIT gives 2.
int Harness::Pump()
{
    int count = 0;
    MSG msg;
    // A window that never validates its paint would keep this going; stop
    // after a generous number of rounds.
    while (count < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // leave it for the application's loop
            break;
        }
        ProcessMessage(msg);
    }
    return count;
}

void Harness::Advance(DWORD milliseconds)
{
    // The target is fixed before the first pump, so clock time that passes inside handlers counts
    // towards the interval. From time 0 with a 100 ms timer just started, Advance(250) stops at
    // 100 and 200 and ends at 250.
    DWORD target = VirtualClockNow() + milliseconds;
    Pump();
    for (;;) {
        DWORD due;
        // The signed difference keeps the order right when the 32-bit clock wraps: due 0x00000005
        // against target 0xFFFFFFF0 gives 21, so that timer lies beyond the target. This holds for
        // distances below 2^31 ms.
        if (!NextTimerDue(due) || static_cast<int32_t>(due - target) > 0)
            break;
        // An overdue timer needs no step, and its unsigned difference would wrap to a huge
        // advance.
        if (static_cast<int32_t>(due - VirtualClockNow()) > 0)
            AdvanceVirtualClock(due - VirtualClockNow());
        Pump();
    }
    if (static_cast<int32_t>(target - VirtualClockNow()) > 0)
        AdvanceVirtualClock(target - VirtualClockNow());
    Pump();
}

namespace {

// The walk starts at the window itself and ends at the first one without WS_CHILD, because
// GetParent of a popup answers its owner, which is not part of the same child chain. Null means no
// MDI child encloses the window.
HWND MdiChildFrameOf(HWND hwnd)
{
    for (HWND w = hwnd; w; w = GetParent(w)) {
        if (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_MDICHILD)
            return w;
        if (!(GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

void ActivateFor(HWND hwnd)
{
    HWND root = GetAncestor(hwnd, GA_ROOT);
    // Skipped when the root is already active, so repeated clicks in one window do not activate it
    // again.
    if (root && GetActiveWindow() != root)
        SetActiveWindow(root);
    if (HWND child = MdiChildFrameOf(hwnd); child && IsWindow(child))
        SendMessageA(child, WM_CHILDACTIVATE, 0, 0);
}

} // namespace

void Harness::Click(HWND hwnd, int x, int y)
{
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd))
        return;
    ActivateFor(hwnd);
    // Activation runs window procedures that may destroy the target, so it is tested again before
    // anything is posted.
    if (!IsWindow(hwnd))
        return;
    POINT screen{x, y};
    ClientToScreen(hwnd, &screen);
    SetCursorPoint(screen);
    LPARAM at = MAKELPARAM(x, y);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The press must be handled before the release is posted, since its handler may take the
    // capture and so change who receives the release.
    Pump();
    // While a window holds the capture, the release goes to it.
    HWND up = GetCapture() ? GetCapture() : hwnd;
    // The release is converted to the receiver's own client coordinates. If the capturing window
    // starts 10 pixels left of the clicked one, a click at x 5 is released at x 15.
    POINT p = screen;
    ScreenToClient(up, &p);
    if (IsWindow(up))
        PostMessageA(up, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump();
}

void Harness::ClickAt(POINT screen)
{
    HWND hwnd = WindowFromPoint(screen);
    if (!hwnd)
        return;
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    Click(hwnd, p.x, p.y);
}

void Harness::RightClick(HWND hwnd, int x, int y)
{
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd))
        return;
    ActivateFor(hwnd);
    LPARAM at = MAKELPARAM(x, y);
    PostMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    // The window's default handling of the release asks for the context menu.
    PostMessageA(hwnd, WM_RBUTTONUP, 0, at);
    Pump();
}

void Harness::DoubleClick(HWND hwnd, int x, int y)
{
    Click(hwnd, x, y);
    if (!IsWindow(hwnd))
        return;
    LPARAM at = MAKELPARAM(x, y);
    WNDCLASSA wc{};
    // Without CS_DBLCLKS the second press goes out as a plain WM_LBUTTONDOWN, as Windows does for
    // such classes.
    bool dbl = GetClassInfoA(nullptr, WindowClassName(hwnd).c_str(), &wc) && (wc.style & CS_DBLCLKS);
    PostMessageA(hwnd, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
    Pump();
}

void Harness::Wheel(HWND hwnd, int delta)
{
    if (!IsWindow(hwnd))
        return;
    // Wheel messages carry screen coordinates, unlike the button messages, so the window's client
    // origin is converted first.
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    WPARAM keys = (GetKeyState(VK_SHIFT) & 0x8000 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) & 0x8000 ? MK_CONTROL : 0);
    // The casts keep the 16-bit pattern of a negative delta: -120 travels as 0xFF88 in the high
    // word, which the receiver reads back as signed.
    PostMessageA(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
                 MAKELPARAM(p.x, p.y));
    Pump();
}

void Harness::Scroll(HWND hwnd, int bar, int code, int thumb)
{
    if (!IsWindow(hwnd))
        return;
    UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    PostMessageA(hwnd, message, MAKEWPARAM(code, thumb), 0);
    PostMessageA(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    Pump();
}

bool Harness::ClickItem(HWND parent, int id)
{
    HWND item = FindById(parent, id);
    // A hidden item is refused too, since a user could not click it.
    if (!item || !IsWindowEnabled(item) || !IsWindowVisible(item))
        return false;
    // The click lands in the middle of the client area: a 75 by 23 button is hit at 37, 11.
    RECT r;
    GetClientRect(item, &r);
    Click(item, r.right / 2, r.bottom / 2);
    return true;
}

void Harness::PostKey(HWND target, int virtualKey, char ch, bool alt)
{
    // Our keyboard carries the character in the scan-code byte; TranslateMessage turns it into WM_CHAR.
    LPARAM down = static_cast<LPARAM>(1 | (static_cast<unsigned char>(ch) << 16) | (alt ? (1 << 29) : 0));
    // Bits 30 and 31 say that the key was down and is now being released. For 'a' (0x61) with a
    // repeat count of 1 the value is 0xC0610001.
    LPARAM up = static_cast<LPARAM>(1 | (static_cast<unsigned char>(ch) << 16) | (1u << 30) | (1u << 31));
    PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), down);
    PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), up);
}

void Harness::Type(const std::string& text)
{
    for (char c : text) {
        // The target is looked up for each character, because an earlier one, such as a tab, may
        // have moved the focus. With neither a focus nor an active window the rest of the text is
        // dropped.
        HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
        if (!target)
            return;
        int vk;
        // The character functions need a non-negative value, which a plain char above 127 may not
        // be.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u))
            vk = std::toupper(u);
        else if (std::isdigit(u) || c == ' ')
            vk = u;
        else if (c == '\n' || c == '\r')
            vk = VK_RETURN, c = '\r';
        else if (c == '\t')
            vk = VK_TAB;
        else if (c == '\b')
            vk = VK_BACK;
        else
            vk = 0xBA; // a punctuation key; the character is what counts
        // Shift is held for capital letters only: in "aB" it is down just while the B is handled.
        // Shifted symbols rely on the character that PostKey carries.
        bool shift = std::isupper(u) != 0;
        if (shift)
            SetKeyDown(VK_SHIFT, true);
        PostKey(target, vk, c, false);
        // Pumped before Shift is let go, so handlers that ask for the key state still see it held.
        Pump();
        if (shift)
            SetKeyDown(VK_SHIFT, false);
    }
}

void Harness::PressKey(int virtualKey, bool shift, bool control, bool alt)
{
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!target)
        return;
    // Each modifier is set either way, so one left down earlier does not leak into this key. All
    // three are released after the pump.
    SetKeyDown(VK_SHIFT, shift);
    SetKeyDown(VK_CONTROL, control);
    SetKeyDown(VK_MENU, alt);
    char ch = 0;
    if (virtualKey == VK_RETURN)
        ch = '\r';
    else if (virtualKey == VK_ESCAPE)
        ch = 27;
    else if (virtualKey == VK_BACK)
        ch = '\b';
    else if (virtualKey == VK_TAB)
        ch = '\t';
    // With Control or Alt held no character is carried, so the key acts as a command key and not
    // as text.
    PostKey(target, virtualKey, control || alt ? 0 : ch, alt);
    Pump();
    SetKeyDown(VK_SHIFT, false);
    SetKeyDown(VK_CONTROL, false);
    SetKeyDown(VK_MENU, false);
}

namespace {

// The popups, outermost first, that lead to a command.
bool PathTo(HMENU menu, UINT command, std::vector<HMENU>& path, int depth = 0)
{
    // The depth limit ends the search even if a menu contains itself.
    if (depth > 16)
        return false;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            path.push_back(sub);
            if (PathTo(sub, command, path, depth + 1))
                return true;
            // A popup without the command is taken off again, so path ends up as exactly the chain
            // to the command. It stays empty when the command sits directly on the bar.
            path.pop_back();
        } else if (GetMenuItemID(menu, i) == command) {
            return true;
        }
    }
    return false;
}

} // namespace

UINT Harness::MenuItemState(HWND hwnd, UINT command)
{
    HMENU bar = GetMenu(hwnd);
    std::vector<HMENU> path;
    if (!bar || !PathTo(bar, command, path))
        return 0xFFFFFFFFu;
    // Handlers of these messages may enable, gray or check items, so they run from the outermost
    // popup inwards and the state is read only afterwards.
    SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    for (HMENU popup : path) {
        int index = 0;
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, 0));
    }
    return GetMenuState(bar, command, MF_BYCOMMAND);
}

bool Harness::ChooseMenuCommand(HWND hwnd, UINT command)
{
    UINT state = MenuItemState(hwnd, command);
    // The state is fresh here, because MenuItemState has just let the window update its popups.
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)))
        return false;
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    Pump();
    return true;
}

bool Harness::SelectItem(HWND control, int index)
{
    std::string cls = WindowClassName(control);
    bool combo = cls == "COMBOBOX";
    if (!combo && cls != "LISTBOX")
        return false;
    // In Windows, setting a selection by message does not notify the parent, so the change notice
    // a user's choice would cause is sent by hand below.
    LRESULT r = SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (r == (combo ? CB_ERR : LB_ERR))
        return false;
    HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(control));
    Pump();
    return true;
}

std::vector<HWND> Harness::AllWindows(HWND under) const
{
    std::vector<HWND> out;
    // Each window is listed before its children, and those before its next sibling; the starting
    // window itself is left out. The Find methods return the first match in this order.
    std::function<void(HWND)> walk = [&](HWND parent) {
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            out.push_back(c);
            walk(c);
        }
    };
    walk(under ? under : GetDesktopWindow());
    return out;
}

HWND Harness::FindByClass(const std::string& className, HWND under) const
{
    for (HWND h : AllWindows(under)) {
        std::string cls = WindowClassName(h);
        // The lengths are compared first because std::equal reads as many characters from
        // className as cls has.
        if (cls.size() == className.size() &&
            std::equal(cls.begin(), cls.end(), className.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return h;
    }
    return nullptr;
}

HWND Harness::FindById(HWND parent, int id) const
{
    // Only child windows are considered, since in Windows the slot that holds a child's id holds
    // the menu of a top-level window.
    for (HWND h : AllWindows(parent))
        if ((GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) && GetDlgCtrlID(h) == id)
            return h;
    return nullptr;
}

HWND Harness::FindByText(const std::string& text, HWND under) const
{
    for (HWND h : AllWindows(under))
        if (WindowText(h) == text)
            return h;
    return nullptr;
}

std::string Harness::Text(HWND hwnd) { return WindowText(hwnd); }

int Harness::Check(HWND button) { return static_cast<int>(SendMessageA(button, BM_GETCHECK, 0, 0)); }

int Harness::Selection(HWND control)
{
    bool combo = WindowClassName(control) == "COMBOBOX";
    return static_cast<int>(SendMessageA(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

std::vector<std::string> Harness::Items(HWND control)
{
    bool combo = WindowClassName(control) == "COMBOBOX";
    std::vector<std::string> items;
    int n = static_cast<int>(SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        // The text messages also write a terminator, so the buffer gets one byte more and is cut
        // back afterwards: length 3 uses 4 bytes, then 3. A negative error length counts as 0 and
        // gives an empty string.
        std::string s(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
        SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(std::max(len, 0)));
        items.push_back(s);
    }
    return items;
}

void Harness::ScriptMessageBox(int answer) { boxAnswers_.push_back(answer); }

void Harness::ScriptModal(std::function<void(HWND modal)> action) { modalActions_.push_back(std::move(action)); }

void Harness::StartRecording()
{
    ClearRecordedMessages();
    RecordMessages(true);
}

std::vector<MessageRecord> Harness::StopRecording()
{
    RecordMessages(false);
    // Recording has stopped by now, and the copy is taken before the clear, so the caller's list
    // does not depend on the shared record.
    std::vector<MessageRecord> out = RecordedMessages();
    ClearRecordedMessages();
    return out;
}

std::vector<UINT> Harness::MessagesOf(const std::vector<MessageRecord>& records, HWND hwnd)
{
    std::vector<UINT> out;
    for (const MessageRecord& r : records)
        if (r.hwnd == hwnd)
            out.push_back(r.message);
    return out;
}

} // namespace fvplatform
