// The X11 display backend: top-level windows shown as X windows through xcb
// and cairo's xcb surface, X input turned into the window system's messages.
//
// Each visible top-level window (popups, menus and dialogs too) has an X
// window the size of its client area at its client area's place; the window
// manager draws the frame. What the window system painted into the window's
// backing image, with its children composed over it, is put on the X window
// in one operation after the paints and on expose, so nothing flickers.
#include "Platform/Win32/Win32Display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <deque>
#include <map>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32CodePage.h"
#include "Platform/Win32/Win32UserInternal.h"

#ifdef FV_HAVE_X11
#include <cairo-xcb.h>
#include <cairo.h>
#include <poll.h>
#include <xcb/xcb.h>
#endif

namespace fvplatform {

// FV_DISPLAY outranks DISPLAY. When it is set and not empty, the exact text "x11" asks for X11 and
// any other value means headless, even with DISPLAY set. An empty FV_DISPLAY counts as not set, so
// DISPLAY decides. This reads the environment only; whether an X server answers shows when
// StartX11Display connects.
DisplayKind RequestedDisplay()
{
    const char* forced = std::getenv("FV_DISPLAY");
    if (forced && *forced) {
        if (std::strcmp(forced, "x11") == 0)
            return DisplayKind::X11;
        return DisplayKind::Headless;
    }
    const char* display = std::getenv("DISPLAY");
    return display && *display ? DisplayKind::X11 : DisplayKind::Headless;
}

// A failed X start falls back to headless, and the caller tells the two cases apart by the error
// text: it is written when the connection was tried and failed, and left alone when headless was
// what the environment asked for. The empty name passed on makes xcb take the display from
// DISPLAY.
DisplayKind StartRequestedDisplay(std::string* error)
{
    if (RequestedDisplay() != DisplayKind::X11)
        return DisplayKind::Headless;
    return StartX11Display("", error) ? DisplayKind::X11 : DisplayKind::Headless;
}

namespace {

// Windows-1252 text to UTF-8 and back, for titles and the clipboard.
std::string ToUtf8(const std::string& text)
{
    // An empty string is returned before the conversion, because a length of 0 is an error for
    // MultiByteToWideChar and could not be told from a real failure.
    if (text.empty())
        return text;
    // Each conversion runs twice, first with no buffer to learn the size, then to fill it. Passing
    // the length rather than -1 keeps a terminator out of the count. The euro sign, byte 0x80,
    // becomes the single unit 0x20AC here and then the three bytes E2 82 AC, so the output can be
    // longer than the input.
    int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<WCHAR> wide(static_cast<size_t>(n));
    MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0)
        return {};
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

// The mirror of ToUtf8, by way of UTF-16 again: clipboard text that another program hands over as
// UTF8_STRING passes through here before it reaches the window system. A conversion that fails
// gives an empty string.
std::string FromUtf8(const std::string& text)
{
    if (text.empty())
        return text;
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<WCHAR> wide(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    int m = WideCharToMultiByte(1252, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0)
        return {};
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(1252, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

} // namespace

#ifndef FV_HAVE_X11

// Without xcb the public functions still exist, so callers need no conditional code. Starting
// fails with a reason, and StartRequestedDisplay then reports headless.
bool StartX11Display(const std::string&, std::string* error)
{
    if (error)
        *error = "this build has no X11 display support (install libxcb1-dev and rebuild)";
    return false;
}

void StopDisplay() { SetDisplayBackend(nullptr); }
DisplayKind CurrentDisplay() { return DisplayKind::Headless; }
uint32_t X11WindowOf(HWND) { return 0; }

#else

namespace {

// Keysyms the keyboard mapping gives (X11/keysymdef.h values).
constexpr uint32_t kKsBackSpace = 0xff08, kKsTab = 0xff09, kKsReturn = 0xff0d, kKsEscape = 0xff1b,
                   kKsDelete = 0xffff, kKsHome = 0xff50, kKsLeft = 0xff51, kKsUp = 0xff52, kKsRight = 0xff53,
                   kKsDown = 0xff54, kKsPrior = 0xff55, kKsNext = 0xff56, kKsEnd = 0xff57, kKsInsert = 0xff63,
                   kKsMenu = 0xff67, kKsKpEnter = 0xff8d, kKsKp0 = 0xffb0, kKsKp9 = 0xffb9, kKsF1 = 0xffbe,
                   kKsF12 = 0xffc9, kKsShiftL = 0xffe1, kKsShiftR = 0xffe2, kKsControlL = 0xffe3,
                   kKsControlR = 0xffe4, kKsCapsLock = 0xffe5, kKsAltL = 0xffe9, kKsAltR = 0xffea,
                   kKsLeftTab = 0xfe20, kKsPause = 0xff13;

// The virtual key of a key, from its unshifted keysym; 0 when it has none.
int VirtualKeyOf(uint32_t ks)
{
    // Letters come as lower case here, since the caller passes the keysym of column 0, while
    // virtual keys for letters are the upper-case codes: 'a' (0x61) gives 0x41.
    if (ks >= 'a' && ks <= 'z')
        return static_cast<int>(ks - 'a' + 'A');
    if ((ks >= 'A' && ks <= 'Z') || (ks >= '0' && ks <= '9') || ks == ' ')
        return static_cast<int>(ks);
    // Function keys and keypad digits are runs in both numberings, so an offset is enough: F5 is
    // 0xffc2, 4 above F1, and gives VK_F1 + 4. Keypad 5 is 0xffb5 and gives 0x65, VK_NUMPAD5.
    if (ks >= kKsF1 && ks <= kKsF12)
        return static_cast<int>(VK_F1 + (ks - kKsF1));
    if (ks >= kKsKp0 && ks <= kKsKp9)
        return static_cast<int>(0x60 + (ks - kKsKp0));
    switch (ks) {
    case kKsBackSpace: return VK_BACK;
    case kKsTab: case kKsLeftTab: return VK_TAB;
    case kKsReturn: case kKsKpEnter: return VK_RETURN;
    case kKsEscape: return VK_ESCAPE;
    case kKsDelete: return VK_DELETE;
    case kKsHome: return VK_HOME;
    case kKsLeft: return VK_LEFT;
    case kKsUp: return VK_UP;
    case kKsRight: return VK_RIGHT;
    case kKsDown: return VK_DOWN;
    case kKsPrior: return VK_PRIOR;
    case kKsNext: return VK_NEXT;
    case kKsEnd: return VK_END;
    case kKsInsert: return VK_INSERT;
    case kKsMenu: return 0x5D; // VK_APPS
    case kKsPause: return VK_PAUSE;
    case kKsShiftL: case kKsShiftR: return VK_SHIFT;
    case kKsControlL: case kKsControlR: return VK_CONTROL;
    case kKsAltL: case kKsAltR: return VK_MENU;
    case kKsCapsLock: return VK_CAPITAL;
    // The punctuation codes go by the character on the key and not by its place on the keyboard,
    // so whichever key types ';' unshifted gets 0xBA. These cases have to come before the general
    // Latin-1 test below, which would turn them all into 0xDF.
    case ';': return 0xBA;
    case '=': return 0xBB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    case '`': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '\'': return 0xDE;
    default: break;
    }
    // Other Latin-1 characters on a key of their own.
    if ((ks > 0x20 && ks < 0x7F) || (ks >= 0xA0 && ks <= 0xFF))
        return 0xDF; // VK_OEM_8
    // Keys without a virtual key may still type something; Key drops the event only when
    // CharacterOf has nothing for it either.
    return 0;
}

// The Windows-1252 character a keysym types; 0 for none.
unsigned char CharacterOf(uint32_t ks)
{
    // The gap from 0x7F to 0x9F is left out because Latin-1 has control codes there. An e with an
    // acute accent is keysym 0xE9 and also byte 0xE9 in Windows-1252.
    if ((ks >= 0x20 && ks < 0x7F) || (ks >= 0xA0 && ks <= 0xFF))
        return static_cast<unsigned char>(ks); // Latin-1 keysyms are their bytes
    switch (ks) {
    case kKsReturn: case kKsKpEnter: return '\r';
    case kKsTab: case kKsLeftTab: return '\t';
    case kKsBackSpace: return '\b';
    case kKsEscape: return 27;
    default: break;
    }
    // Keypad digits have keysyms outside Latin-1 but type ordinary digits: 0xffb7 gives '7'.
    // Arrows, function keys and modifiers fall through to 0 and are posted without a character.
    if (ks >= kKsKp0 && ks <= kKsKp9)
        return static_cast<unsigned char>('0' + (ks - kKsKp0));
    return 0;
}

// Glyphs of the X cursor font for the system cursors.
uint16_t CursorGlyph(ULONG_PTR id)
{
    // The X cursor font holds its glyphs in pairs, the shape at an even index and its mask right
    // after it. The numbers here are the shapes; UpdateCursor adds 1 for the mask.
    switch (id) {
    case 32513: return 152; // IDC_IBEAM: xterm
    case 32514: case 32650: return 150; // IDC_WAIT, IDC_APPSTARTING: watch
    case 32515: return 34; // IDC_CROSS: crosshair
    case 32516: return 114; // IDC_UPARROW: sb_up_arrow
    case 32642: return 14; // IDC_SIZENWSE: bottom_right_corner
    case 32643: return 12; // IDC_SIZENESW: bottom_left_corner
    case 32644: return 108; // IDC_SIZEWE: sb_h_double_arrow
    case 32645: return 116; // IDC_SIZENS: sb_v_double_arrow
    case 32646: return 52; // IDC_SIZEALL: fleur
    case 32648: return 0; // IDC_NO: X_cursor
    case 32649: return 60; // IDC_HAND: hand2
    case 32651: return 92; // IDC_HELP: question_arrow
    default: return 68; // IDC_ARROW: left_ptr
    }
}

// The ids UpdateCursor tries when it turns the current cursor handle back into a system cursor. An
// id given a glyph in CursorGlyph has to be listed here too, or its cursor is shown as the arrow.
constexpr ULONG_PTR kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644,
                                    32645, 32646, 32648, 32649, 32650, 32651};

// Milliseconds the caret stays in one state, shown or hidden, so a full blink takes 1060.
constexpr int kCaretBlink = 530;

// What X was last told about one top-level window. SyncWindow compares the window system's present
// state with these fields and sends only the differences, so a field must change together with the
// request that makes it true. Forget releases the surface and the X window; the struct has no
// destructor that would.
struct Shown {
    xcb_window_t xid = 0;
    RECT rect{};        // the client area on the screen, as last agreed with X
    std::string title;
    bool mapped = false;
    bool reparented = false;
    // Cleared whenever the X window's content can no longer be relied on, as after a resize, a
    // mapping or a change of the menu bar. Present then paints even if the image equals the last
    // one.
    bool drawn = false; // the X window holds `last`
    int band = 0;       // the menu bar's height above the client area (the X window holds both)
    gdi::Image last;
    cairo_surface_t* surface = nullptr;
    xcb_cursor_t cursor = 0;
    HICON icon = nullptr; // as last put in _NET_WM_ICON
};

// The bridge works in two directions. Sync pushes the window system's state out: X windows,
// titles, focus, capture, clipboard and pictures. Drain pulls X events in, and Handle turns them
// into posted messages or direct calls. Poll and Wait are the message loop's ways in, and both
// drain under the busy flag, so a handler that sends messages cannot start a second round. Entries
// leave shown_ only in Sync, which keeps a Shown reference valid through event handling even when
// the window is destroyed meanwhile.
class X11Display final : public DisplayBackend {
public:
    // Takes over the connection, which the destructor closes. The screen number comes from
    // xcb_connect and is counted down along the list of screens.
    X11Display(xcb_connection_t* c, int screenNumber) : c_(c)
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        screen_ = it.data;
        // X windows are created with the root's visual, and cairo needs the full description of
        // that same visual, not just its id. It is found by walking every depth of the screen.
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == screen_->root_visual)
                    visual_ = v.data;
        // The order must match the enum of atom indexes below, from kProtocols to kNetIcon:
        // atoms_[i] is the atom of names[i]. A name added in one place and not in the other shifts
        // every atom after it.
        const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "CLIPBOARD",
                               "TARGETS", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_NORMAL", "FV_SELECTION",
                               "TEXT", "_NET_WM_ICON"};
        xcb_intern_atom_cookie_t cookies[kAtoms];
        // All requests go out before the first reply is awaited, so the names cost one round trip
        // together instead of one each. An atom whose reply fails stays 0.
        for (int i = 0; i < kAtoms; ++i)
            cookies[i] = xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
        for (int i = 0; i < kAtoms; ++i) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, cookies[i], nullptr);
            atoms_[i] = r ? r->atom : 0;
            std::free(r);
        }
        // A window of our own for the clipboard selection.
        helper_ = xcb_generate_id(c_);
        uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // An input-only window is enough, since it is never mapped: it owns the CLIPBOARD
        // selection and receives the property in which another program delivers its text. Depth
        // and border must both be 0 for this class, which is why XCB_COPY_FROM_PARENT and a border
        // of 0 are passed.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, helper_, screen_->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        cursorFont_ = xcb_generate_id(c_);
        xcb_open_font(c_, cursorFont_, 6, "cursor");
        LoadKeymap();
        // Text that was on the clipboard before the display started counts as already seen, so
        // CLIPBOARD is claimed at the next change and not on the first Sync.
        clipboardSeen_ = ClipboardSequence();
        xcb_flush(c_);
    }

    // Everything that lives on the connection goes before the connection does: events held back,
    // surfaces with their windows, cursors, font and helper window. The cairo device was kept
    // alive by a reference of its own, so it can be finished after the last surface is gone.
    ~X11Display() override
    {
        for (xcb_generic_event_t* e : pending_)
            std::free(e);
        for (auto& [hwnd, s] : shown_)
            Forget(s);
        for (auto& [id, cursor] : cursors_)
            xcb_free_cursor(c_, cursor);
        xcb_close_font(c_, cursorFont_);
        xcb_destroy_window(c_, helper_);
        xcb_flush(c_);
        // cairo keeps a device per connection; a later connection at the same address must not find it.
        if (device_) {
            cairo_device_finish(device_);
            cairo_device_destroy(device_);
        }
        xcb_disconnect(c_);
    }

    uint32_t WindowOf(HWND hwnd) const
    {
        auto it = shown_.find(hwnd);
        return it == shown_.end() ? 0 : it->second.xid;
    }

    // The order counts. Dead windows go first, then SyncWindow creates, moves and maps the rest,
    // because focus and capture need an X window that is already mapped. Pictures come last, when
    // each surface has its final size. The single flush at the end sends the whole batch.
    void Sync() override
    {
        // A message sent while the display is being brought up to date must not start it again.
        if (busy_ || xcb_connection_has_error(c_))
            return;
        Busy busy(busy_);
        lastSync_ = MonotonicMilliseconds();
        // Windows that are gone lose their X windows.
        for (auto it = shown_.begin(); it != shown_.end();) {
            // A window that was given a parent is still a window but no longer a top-level one, so
            // it loses its X window as well. The reverse entry in byX_ goes first, while the xid
            // is still known.
            if (!IsWindow(it->first) || !IsTopLevelWindow(it->first)) {
                byX_.erase(it->second.xid);
                Forget(it->second);
                it = shown_.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<HWND> tops;
        // The handles are collected before any is handled, so the walk along the sibling links is
        // finished when SyncWindow starts its work.
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            tops.push_back(h);
        for (HWND h : tops)
            SyncWindow(h);
        // The active window has the keyboard.
        HWND active = GetActiveWindow();
        // focusGiven_ is the window X was last asked to focus, or the one the user focused. Asking
        // only when it differs from the active window keeps Sync from taking the focus back on
        // every pass. With no active window the record is cleared and X is asked for nothing, so a
        // later activation of the same window counts as a change again.
        if (active != focusGiven_) {
            auto it = shown_.find(active);
            if (!active) {
                focusGiven_ = nullptr;
            } else if (it != shown_.end() && it->second.mapped) {
                // (A window not shown yet gets the focus when it is.)
                focusGiven_ = active;
                const uint32_t above = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(c_, it->second.xid, XCB_CONFIG_WINDOW_STACK_MODE, &above);
                xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, it->second.xid, XCB_CURRENT_TIME);
            }
        }
        SyncCapture();
        SyncClipboard();
        for (auto& [hwnd, s] : shown_)
            if (s.mapped)
                Present(hwnd, s, false);
        xcb_flush(c_);
    }

    // Serves a loop that looks for messages without waiting. Events are drained on every call, but
    // the window state goes out only when 16 ms have passed since the last Sync, so a tight loop
    // does not compose images on every turn.
    void Poll() override
    {
        if (busy_ || xcb_connection_has_error(c_))
            return;
        {
            // The inner braces matter: busy_ has to be released before the Sync below, which would
            // otherwise return at once.
            Busy busy(busy_);
            Drain();
        }
        // The signed difference keeps working when the millisecond counter wraps around: from
        // 0xFFFFFFF8 to 0x00000010 is 24 ms.
        if (static_cast<int32_t>(MonotonicMilliseconds() - lastSync_) >= kPresentEvery)
            Sync();
    }

    // Returns true when at least one X event was handled, so the caller should look at its queue
    // again. False means a timeout, a caret blink, a lost connection or a call from inside a
    // handler. A negative timeout waits without limit.
    bool Wait(int timeoutMs) override
    {
        if (busy_)
            return false;
        if (xcb_connection_has_error(c_)) {
            Lost();
            // A loop that goes on after the quit waits out its time rather than spin.
            poll(nullptr, 0, timeoutMs < 0 ? 1000 : timeoutMs);
            return false;
        }
        Busy busy(busy_);
        // Events already read into memory do not make the socket readable, so the queue has to be
        // emptied before poll; otherwise the loop could sleep with work at hand.
        bool any = Drain();
        if (any)
            return true;
        int wait = timeoutMs;
        HWND caretOwner;
        RECT caretRect;
        if (CaretShown(caretOwner, caretRect)) {
            // A visible caret shortens the sleep to its next blink: with a timeout of 500 and a
            // blink due in 200 ms the wait is 200. An overdue blink gives 0, and an endless wait
            // becomes a wait for the blink.
            int toBlink = std::max(0, static_cast<int32_t>(nextBlink_ - MonotonicMilliseconds()));
            wait = wait < 0 ? toBlink : std::min(wait, toBlink);
        }
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        int r = poll(&p, 1, wait);
        if (r > 0)
            any = Drain();
        if (xcb_connection_has_error(c_)) {
            Lost();
            return false;
        }
        Blink();
        return any;
    }

    // Fetches text another program offers, blocking for about a second at most. When nobody owns
    // CLIPBOARD, or this program does through helper_, there is nothing to fetch and the window
    // system's own clipboard stands. Refusals and timeouts leave it unchanged too.
    void ImportClipboard() override
    {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_[kClipboard]), nullptr);
        xcb_window_t who = owner ? owner->owner : XCB_NONE;
        std::free(owner);
        if (who == XCB_NONE || who == helper_)
            return;
        // A leftover from an earlier transfer is removed first, so what is read later can only be
        // the new answer.
        xcb_delete_property(c_, helper_, atoms_[kSelection]);
        xcb_convert_selection(c_, helper_, atoms_[kClipboard], atoms_[kUtf8], atoms_[kSelection], XCB_CURRENT_TIME);
        xcb_flush(c_);
        // The owner answers with SelectionNotify; other events meanwhile wait their turn.
        DWORD until = MonotonicMilliseconds() + 1000;
        for (;;) {
            xcb_generic_event_t* e = xcb_poll_for_event(c_);
            if (!e) {
                int left = static_cast<int32_t>(until - MonotonicMilliseconds());
                if (left <= 0 || xcb_connection_has_error(c_))
                    return;
                pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
                poll(&p, 1, left);
                continue;
            }
            if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
                auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
                bool ok = n->property != XCB_NONE;
                std::free(e);
                if (!ok)
                    return;
                // The length counts 32-bit units, so up to 4 MiB are read. The 1 asks the server
                // to delete the property once it has been read to its end.
                xcb_get_property_reply_t* prop = xcb_get_property_reply(
                    c_, xcb_get_property(c_, 1, helper_, atoms_[kSelection], XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                    nullptr);
                if (prop && prop->format == 8) {
                    std::string text(static_cast<const char*>(xcb_get_property_value(prop)),
                                     static_cast<size_t>(xcb_get_property_value_length(prop)));
                    // Only UTF8_STRING data is converted. Any other type with 8-bit items is taken
                    // as bytes in the window system's own code page.
                    ImportClipboardText(prop->type == atoms_[kUtf8] ? FromUtf8(text) : text);
                }
                std::free(prop);
                return;
            }
            // Kept for NextEvent, which hands these out before it reads the connection again, so
            // input that arrives during the transfer is neither lost nor reordered.
            pending_.push_back(e);
        }
    }

private:
    // Holds the flag for one scope and clears it on every way out. It does not nest, since an
    // inner one would clear the flag for the outer, so each user tests busy_ before making one.
    struct Busy {
        explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
        ~Busy() { flag_ = false; }
        bool& flag_;
    };
    static constexpr int kPresentEvery = 16; // ms between presents of a loop that only peeks

    // Indexes into atoms_; kAtoms stands last and so is the count. The order is that of the names
    // in the constructor.
    enum { kProtocols, kDelete, kNetName, kUtf8, kClipboard, kTargets, kType, kTypeDialog, kTypeMenu, kTypeNormal,
           kSelection, kText, kNetIcon, kAtoms };

    static bool IsTopLevelWindow(HWND h) { return GetAncestor(h, GA_PARENT) == GetDesktopWindow(); }

    // The height of the window's menu bar, which the X window shows above the client area.
    static int BandOf(HWND h) { return GetMenu(h) ? user::kMenuBarHeight : 0; }

    // The X window's place: the client area and the menu bar above it.
    static RECT XRectOf(HWND h)
    {
        // Only the top moves, so the rectangle grows upward by the menu bar. With a bar of 20
        // pixels a client area from y = 100 to 300 becomes an X window from 80 to 300. Configure
        // undoes the same shift on the way back.
        RECT r = ClientOnScreen(h);
        r.top -= BandOf(h);
        return r;
    }

    // The client area of a top-level window on the screen.
    static RECT ClientOnScreen(HWND h)
    {
        RECT r{};
        GetClientRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        // Width and height are at least 1 because X refuses to create or configure a window of
        // size zero, while an empty client area is quite normal here.
        return RECT{o.x, o.y, o.x + std::max<LONG>(1, r.right), o.y + std::max<LONG>(1, r.bottom)};
    }

    // The surface draws on the X window, so it is destroyed first. Both fields are cleared, which
    // makes a second call harmless. The caller removes the map entries.
    void Forget(Shown& s)
    {
        if (s.surface)
            cairo_surface_destroy(s.surface);
        s.surface = nullptr;
        if (s.xid)
            xcb_destroy_window(c_, s.xid);
        s.xid = 0;
    }

    void SetTitle(Shown& s, const std::string& title)
    {
        s.title = title;
        std::string utf8 = ToUtf8(title);
        // Two properties carry the title: WM_NAME with the bytes as they are, and _NET_WM_NAME in
        // UTF-8, which window managers prefer and which shows characters beyond Latin-1 correctly.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(title.size()), title.data());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, atoms_[kNetName], atoms_[kUtf8], 8,
                            static_cast<uint32_t>(utf8.size()), utf8.data());
    }

    // The big icon, else the small one.
    static HICON IconOf(HWND h)
    {
        // The handles are read straight from the window record and not asked for by message, so no
        // window procedure runs in the middle of a Sync.
        const user::Window* w = user::Find(h);
        if (!w)
            return nullptr;
        return w->bigIcon ? w->bigIcon : w->smallIcon;
    }

    // _NET_WM_ICON: width, height, then the 0xAARRGGBB pixels, top row first.
    // An icon without a picture leaves the window manager's own.
    void SetIcon(Shown& s, HICON icon)
    {
        // Remembered even when the icon turns out to have no usable picture. Otherwise SyncWindow
        // would see a difference on every pass and delete the property again and again.
        s.icon = icon;
        int width = 0, height = 0;
        const uint32_t* pixels = icon ? GetIconPixels(icon, &width, &height) : nullptr;
        // A side longer than 1024 is treated like a missing picture. For a 32 by 32 icon the
        // property holds 2 + 1024 = 1026 items.
        if (!pixels || width <= 0 || height <= 0 || width > 1024 || height > 1024) {
            xcb_delete_property(c_, s.xid, atoms_[kNetIcon]);
            return;
        }
        std::vector<uint32_t> data;
        data.reserve(2 + static_cast<size_t>(width) * static_cast<size_t>(height));
        data.push_back(static_cast<uint32_t>(width));
        data.push_back(static_cast<uint32_t>(height));
        data.insert(data.end(), pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, atoms_[kNetIcon], XCB_ATOM_CARDINAL, 32,
                            static_cast<uint32_t>(data.size()), data.data());
    }

    // Makes the X window, its properties and its cairo surface, but does not map it; SyncWindow
    // does that afterwards. The properties are in place by then, which matters because a window
    // manager reads them when the window is mapped.
    void Create(HWND h, Shown& s)
    {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
        DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE));
        // Captionless popups (menus, tooltips, drop-down lists) are placed by us, not the window manager.
        bool bare = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
        s.rect = XRectOf(h);
        s.band = BandOf(h);
        s.xid = xcb_generate_id(c_);
        // The values must stand in the order of their mask bits: background, override-redirect,
        // event mask. With no background the server does not clear exposed areas, so old content
        // stays until Present covers it and no blank frame flashes up. Override-redirect keeps the
        // window manager away from bare popups.
        uint32_t values[3] = {XCB_BACK_PIXMAP_NONE, bare ? 1u : 0u,
                              XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
                                  XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                  XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, s.xid, screen_->root, static_cast<int16_t>(s.rect.left),
                          static_cast<int16_t>(s.rect.top), static_cast<uint16_t>(s.rect.right - s.rect.left),
                          static_cast<uint16_t>(s.rect.bottom - s.rect.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                          values);
        // Announcing WM_DELETE_WINDOW makes the close button arrive as a client message, which
        // Handle turns into WM_CLOSE. Without it a window manager may cut the whole connection
        // instead.
        xcb_atom_t protocols[] = {atoms_[kDelete]};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, atoms_[kProtocols], XCB_ATOM_ATOM, 32, 1, protocols);
        // WM_CLASS is two strings, instance and class, each with its terminator. sizeof counts the
        // inner and the final null, 18 bytes in all; strlen would stop after the first name.
        static const char kClass[] = "formovar\0Formovar";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass,
                            kClass);
        // WM_NORMAL_HINTS: the position and size are the program's own.
        uint32_t hints[18] = {};
        // Without these flags many window managers choose a place of their own, and the window
        // would not open where the window system believes it is. The property is 18 items long,
        // and the unused ones stay 0.
        hints[0] = 1 | 2 | 4 | 8; // USPosition | USSize | PPosition | PSize
        hints[1] = static_cast<uint32_t>(s.rect.left);
        hints[2] = static_cast<uint32_t>(s.rect.top);
        hints[3] = static_cast<uint32_t>(s.rect.right - s.rect.left);
        hints[4] = static_cast<uint32_t>(s.rect.bottom - s.rect.top);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                            hints);
        bool dialog = (exStyle & WS_EX_DLGMODALFRAME) || WindowClassName(h) == WC_DIALOG;
        xcb_atom_t type = bare ? atoms_[kTypeMenu] : dialog ? atoms_[kTypeDialog] : atoms_[kTypeNormal];
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, atoms_[kType], XCB_ATOM_ATOM, 32, 1, &type);
        // The hint keeps a dialog above its owner. An owner can be a child control, so its root is
        // looked up, because only top-level windows have X windows. If that root has none at this
        // moment, no hint is set.
        if (HWND owner = GetWindow(h, GW_OWNER)) {
            auto it = shown_.find(GetAncestor(owner, GA_ROOT));
            if (it != shown_.end())
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                                    1, &it->second.xid);
        }
        SetTitle(s, WindowText(h));
        if (HICON icon = IconOf(h))
            SetIcon(s, icon);
        s.surface = cairo_xcb_surface_create(c_, s.xid, visual_, static_cast<int>(s.rect.right - s.rect.left),
                                             static_cast<int>(s.rect.bottom - s.rect.top));
        // cairo has one device per connection, so the first surface supplies it for all. The extra
        // reference lets the destructor finish it after every surface is gone.
        if (!device_)
            device_ = cairo_device_reference(cairo_surface_get_device(s.surface));
        byX_[s.xid] = h;
    }

    // Brings one top-level window up to date by comparing it with its Shown entry. A window that
    // has not been visible yet gets no X window at all. One that is hidden later keeps it, merely
    // unmapped, so showing it again is cheap.
    void SyncWindow(HWND h)
    {
        bool visible = IsWindowVisible(h) != FALSE;
        auto it = shown_.find(h);
        if (it == shown_.end()) {
            if (!visible)
                return;
            it = shown_.emplace(h, Shown{}).first;
            Create(h, it->second);
        }
        Shown& s = it->second;
        RECT want = XRectOf(h);
        // A menu added or removed can leave the outer size as it was while the content moves up or
        // down, so the comparison of rectangles below would not be enough to force a new picture.
        if (BandOf(h) != s.band) {
            s.band = BandOf(h);
            s.drawn = false;
        }
        // s.rect is updated before X confirms. The ConfigureNotify that answers this request then
        // finds the same rectangle, and Configure returns without moving the window again.
        if (!EqualRect(&want, &s.rect)) {
            bool resized = want.right - want.left != s.rect.right - s.rect.left ||
                           want.bottom - want.top != s.rect.bottom - s.rect.top;
            s.rect = want;
            uint32_t v[4] = {static_cast<uint32_t>(want.left), static_cast<uint32_t>(want.top),
                             static_cast<uint32_t>(want.right - want.left),
                             static_cast<uint32_t>(want.bottom - want.top)};
            xcb_configure_window(c_, s.xid,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 v);
            if (resized) {
                // A cairo surface does not follow its X window's size by itself. Without this call
                // drawing would still be clipped to the old size.
                cairo_xcb_surface_set_size(s.surface, static_cast<int>(v[2]), static_cast<int>(v[3]));
                s.drawn = false;
            }
        }
        std::string title = WindowText(h);
        if (title != s.title)
            SetTitle(s, title);
        if (HICON icon = IconOf(h); icon != s.icon)
            SetIcon(s, icon);
        // Mapping comes after size, title and icon, so the window appears in its final form. X
        // does not promise to keep the content of an unmapped window, hence the forced redraw.
        if (visible && !s.mapped) {
            xcb_map_window(c_, s.xid);
            s.mapped = true;
            s.drawn = false;
        } else if (!visible && s.mapped) {
            xcb_unmap_window(c_, s.xid);
            s.mapped = false;
        }
    }

    // Puts the window's image on its X window when it changed (or always, on expose).
    void Present(HWND h, Shown& s, bool always)
    {
        // Composes caret and menu bar into a private copy of the window's image, then compares the
        // result with the last one put on screen. Since the caret is part of that comparison, a
        // blink alone is enough to make the picture differ and be sent.
        gdi::Image image;
        if (!gdi::GetWindowImage(h, image, true) || image.width <= 0 || image.height <= 0)
            return;
        HWND caretOwner;
        RECT caret;
        if (blinkOn_ && CaretShown(caretOwner, caret) && GetAncestor(caretOwner, GA_ROOT) == h) {
            // The caret rectangle is in the coordinates of the window that owns it, often a child
            // control, and is moved into the top-level window's. The loops are clipped to the
            // image, so a caret scrolled partly out of view cannot write outside the pixels.
            POINT o{0, 0};
            MapWindowPoints(caretOwner, h, &o, 1);
            for (LONG y = std::max<LONG>(0, caret.top + o.y); y < std::min<LONG>(image.height, caret.bottom + o.y); ++y)
                for (LONG x = std::max<LONG>(0, caret.left + o.x); x < std::min<LONG>(image.width, caret.right + o.x);
                     ++x) {
                    uint32_t& px = image.pixels[static_cast<size_t>(y) * image.width + x];
                    // The caret inverts what lies under it, with the top byte kept at 0xFF: white
                    // 0xFFFFFFFF becomes 0xFF000000 and black becomes white.
                    px = 0xFF000000u | (~px & 0x00FFFFFFu);
                }
        }
        if (s.band > 0) {
            // The menu bar above the client area.
            gdi::Image bar;
            gdi::Image both;
            // A taller image takes the bar in its first rows and the client area below. With a
            // width of 200, a client height of 100 and a band of 20 it is 200 by 120, and the
            // client's first pixel lands at index 4000. White shows wherever the bar's image does
            // not reach.
            both.width = image.width;
            both.height = image.height + s.band;
            both.pixels.assign(static_cast<size_t>(both.width) * both.height, 0xFFFFFFFFu);
            if (MenuBarImage(h, image.width, bar))
                for (int y = 0; y < std::min(s.band, bar.height); ++y)
                    std::copy_n(bar.pixels.begin() + static_cast<ptrdiff_t>(y) * bar.width,
                                std::min(bar.width, both.width),
                                both.pixels.begin() + static_cast<ptrdiff_t>(y) * both.width);
            std::copy(image.pixels.begin(), image.pixels.end(),
                      both.pixels.begin() + static_cast<ptrdiff_t>(s.band) * both.width);
            image = std::move(both);
        }
        if (!always && s.drawn && image == s.last)
            return;
        // cairo borrows the pixels here and makes no copy, so the source surface is destroyed
        // before the image is moved into s.last. The RGB24 format ignores the top byte of each
        // pixel.
        cairo_surface_t* source = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_RGB24, image.width, image.height,
            image.width * 4);
        cairo_t* cr = cairo_create(s.surface);
        // The source operator replaces what is there instead of blending over it, so the X window
        // ends up holding exactly this image, as s.last claims.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s.surface);
        cairo_surface_destroy(source);
        s.last = std::move(image);
        s.drawn = true;
    }

    // Wait calls this after each sleep. With no caret the state is set back to shown, so the next
    // caret appears at once.
    void Blink()
    {
        HWND owner;
        RECT rect;
        if (!CaretShown(owner, rect)) {
            blinkOn_ = true;
            return;
        }
        DWORD now = MonotonicMilliseconds();
        if (owner != caretOwner_ || !EqualRect(&rect, &caretRect_)) {
            // A caret that moves shows at once.
            caretOwner_ = owner;
            caretRect_ = rect;
            blinkOn_ = true;
            nextBlink_ = now + kCaretBlink;
        } else if (static_cast<int32_t>(now - nextBlink_) >= 0) {
            blinkOn_ = !blinkOn_;
            nextBlink_ = now + kCaretBlink;
        }
        auto it = shown_.find(GetAncestor(owner, GA_ROOT));
        if (it != shown_.end() && it->second.mapped) {
            Present(it->first, it->second, false);
            xcb_flush(c_);
        }
    }

    // A window holding the capture has the mouse wherever it goes: the pointer is grabbed for its X window.
    void SyncCapture()
    {
        // The capture may belong to a child control, and X knows only the top-level window, so the
        // grab goes to the root. Mouse then sends the events to the control itself.
        HWND capture = GetCapture();
        xcb_window_t want = 0;
        if (capture) {
            auto it = shown_.find(GetAncestor(capture, GA_ROOT));
            if (it != shown_.end() && it->second.mapped)
                want = it->second.xid;
        }
        // grabbed_ is set only when the server grants the grab. After a refusal it stays 0 and
        // differs from the wanted window, so the next Sync tries again.
        if (want == grabbed_)
            return;
        if (grabbed_)
            xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        grabbed_ = 0;
        if (want) {
            // With the owner-events argument at 0 every pointer event is reported for the grabbing
            // window and in its coordinates, even over other windows. Positions left of or above
            // it then arrive as negative numbers.
            xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(
                c_,
                xcb_grab_pointer(c_, 0, want,
                                 XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                     XCB_EVENT_MASK_POINTER_MOTION,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                nullptr);
            if (r && r->status == XCB_GRAB_STATUS_SUCCESS)
                grabbed_ = want;
            std::free(r);
        }
    }

    // Claims CLIPBOARD when the window system's clipboard has changed and holds text. The text
    // itself is not sent; AnswerSelection hands it out when another program asks.
    void SyncClipboard()
    {
        DWORD seq = ClipboardSequence();
        if (seq == clipboardSeen_)
            return;
        clipboardSeen_ = seq;
        std::string text;
        if (ClipboardText(text))
            xcb_set_selection_owner(c_, helper_, atoms_[kClipboard], XCB_CURRENT_TIME);
    }

    void AnswerSelection(const xcb_selection_request_event_t* req)
    {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = req->time;
        n.requestor = req->requestor;
        n.selection = req->selection;
        n.target = req->target;
        // No property means a refusal, and that stays the answer for another selection, an unknown
        // target or a clipboard without text. The requestor gets a reply in each case, so it does
        // not wait in vain.
        n.property = XCB_NONE;
        std::string text;
        // Old clients may send no property; the convention is then to use the target's name for
        // it.
        xcb_atom_t property = req->property == XCB_NONE ? req->target : req->property;
        if (req->selection == atoms_[kClipboard] && ClipboardText(text)) {
            if (req->target == atoms_[kTargets]) {
                xcb_atom_t targets[] = {atoms_[kTargets], atoms_[kUtf8], XCB_ATOM_STRING, atoms_[kText]};
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32, 4,
                                    targets);
                n.property = property;
            } else if (req->target == atoms_[kUtf8] || req->target == XCB_ATOM_STRING || req->target == atoms_[kText]) {
                // STRING gets the clipboard's bytes unchanged, while UTF8_STRING and TEXT get
                // UTF-8, both labelled UTF8_STRING so that the receiver knows the real encoding.
                std::string data = req->target == XCB_ATOM_STRING ? text : ToUtf8(text);
                xcb_atom_t type = req->target == XCB_ATOM_STRING ? static_cast<xcb_atom_t>(XCB_ATOM_STRING) : atoms_[kUtf8];
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, type, 8,
                                    static_cast<uint32_t>(data.size()), data.data());
                n.property = property;
            }
        }
        xcb_send_event(c_, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
        xcb_flush(c_);
    }

    // Reads the whole keyboard table, at the start and again at each MappingNotify. The keysyms
    // lie in one flat list, perKeycode_ for each keycode beginning at minKeycode_. If the request
    // fails the table stays empty and Keysym answers 0 for every key.
    void LoadKeymap()
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        minKeycode_ = setup->min_keycode;
        int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        keysyms_.clear();
        perKeycode_ = 0;
        if (!r)
            return;
        perKeycode_ = r->keysyms_per_keycode;
        const xcb_keysym_t* ks = xcb_get_keyboard_mapping_keysyms(r);
        keysyms_.assign(ks, ks + xcb_get_keyboard_mapping_keysyms_length(r));
        std::free(r);
    }

    uint32_t Keysym(xcb_keycode_t code, int column) const
    {
        if (code < minKeycode_ || perKeycode_ == 0)
            return 0;
        // With minKeycode_ 8 and 7 keysyms for each keycode, keycode 38 starts at index 210 and
        // its shifted symbol is at 211. The column is limited to the last one present, for
        // keyboards with a single symbol per key.
        size_t base = static_cast<size_t>(code - minKeycode_) * perKeycode_;
        if (base + perKeycode_ > keysyms_.size())
            return 0;
        uint32_t ks = keysyms_[base + std::min<size_t>(static_cast<size_t>(column), perKeycode_ - 1)];
        // Keys such as Return often have no shifted symbol of their own; they mean the same with
        // Shift held.
        if (column == 1 && ks == 0)
            ks = keysyms_[base];
        return ks;
    }

    // The state in an X event is that of the moment just before it. Taking it over with each key
    // or mouse event also corrects modifiers whose release went to another program.
    static void SetModifiers(uint16_t state)
    {
        SetKeyDown(VK_SHIFT, (state & XCB_MOD_MASK_SHIFT) != 0);
        SetKeyDown(VK_CONTROL, (state & XCB_MOD_MASK_CONTROL) != 0);
        SetKeyDown(VK_MENU, (state & XCB_MOD_MASK_1) != 0);
    }

    static WPARAM MouseKeys(uint16_t state)
    {
        WPARAM k = 0;
        if (state & XCB_BUTTON_MASK_1)
            k |= MK_LBUTTON;
        if (state & XCB_BUTTON_MASK_2)
            k |= MK_MBUTTON;
        if (state & XCB_BUTTON_MASK_3)
            k |= MK_RBUTTON;
        if (state & XCB_MOD_MASK_SHIFT)
            k |= MK_SHIFT;
        if (state & XCB_MOD_MASK_CONTROL)
            k |= MK_CONTROL;
        return k;
    }

    // The deepest visible child of a top-level window under a point of its client area.
    static HWND Target(HWND top, POINT client)
    {
        // Goes down one level per turn: p is in the client coordinates of the window reached so
        // far, and children are tested in screen coordinates, the frontmost first. Children are
        // not X windows, so X cannot tell which one was hit. Disabled windows are found too; Mouse
        // decides what becomes of them.
        HWND at = top;
        POINT p = client;
        for (;;) {
            HWND found = nullptr;
            for (HWND c = GetWindow(at, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsWindowVisible(c))
                    continue;
                RECT r;
                GetWindowRect(c, &r);
                POINT s = p;
                ClientToScreen(at, &s);
                if (PtInRect(&r, s)) {
                    found = c;
                    break;
                }
            }
            if (!found)
                return at;
            POINT s = p;
            ClientToScreen(at, &s);
            ScreenToClient(found, &s);
            p = s;
            at = found;
        }
    }

    // Turns a pointer event on a top-level X window into a message for the right window. The menu
    // bar is part of the X window but not of the client area, so events there become non-client
    // messages; elsewhere the bar's height is taken off to get client coordinates. With a bar of
    // 20, y = 50 is client y = 30. While the capture is held the bar gets no special treatment.
    void Mouse(HWND top, int16_t ex, int16_t ey, uint16_t state, UINT kind, int button, xcb_timestamp_t time)
    {
        auto shown = shown_.find(top);
        const int band = shown == shown_.end() ? 0 : shown->second.band;
        if (band > 0 && ey < band && !GetCapture()) {
            // The menu bar: non-client mouse messages at the screen point.
            POINT at{ex, static_cast<LONG>(ey - band)};
            ClientToScreen(top, &at);
            SetCursorPoint(at);
            SetModifiers(state);
            const LPARAM where = MAKELPARAM(at.x, at.y);
            if (kind == XCB_MOTION_NOTIFY)
                PostMessageA(top, WM_NCMOUSEMOVE, HTMENU, where);
            else if (button == 1)
                PostMessageA(top, kind == XCB_BUTTON_PRESS ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP, HTMENU, where);
            return;
        }
        ey = static_cast<int16_t>(ey - band);
        POINT screen{ex, ey};
        ClientToScreen(top, &screen);
        SetCursorPoint(screen);
        SetModifiers(state);
        HWND capture = GetCapture();
        POINT client{ex, ey};
        HWND target = capture ? capture : Target(top, client);
        if (!IsWindow(target))
            return;
        POINT p = screen;
        ScreenToClient(target, &p);
        LPARAM at = MAKELPARAM(p.x, p.y);
        WPARAM keys = MouseKeys(state);
        if (kind == XCB_MOTION_NOTIFY) {
            if (!capture && IsWindowEnabled(target)) {
                // The window is asked first, and a zero answer means it set no cursor, so its
                // class's cursor applies. During a capture the question is skipped, which keeps
                // the shape steady while dragging.
                if (!SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
                    ClassCursor(target);
                UpdateCursor(top);
            }
            PostMessageA(target, WM_MOUSEMOVE, keys, at);
            return;
        }
        // X reports each notch of the wheel as a press and a release of button 4 or 5. Using only
        // the press gives one message a notch.
        if (button == 4 || button == 5) {
            if (kind != XCB_BUTTON_PRESS)
                return;
            // The wheel goes to the window with the focus, not to the one under the pointer unless
            // nothing has the focus. Its position is in screen coordinates, unlike that of the
            // other mouse messages. One notch down is -120, packed as 0xFF88 in the high word.
            HWND to = GetFocus() ? GetFocus() : target;
            int delta = button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
            PostMessageA(to, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
                         MAKELPARAM(screen.x, screen.y));
            return;
        }
        if (button < 1 || button > 3)
            return;
        static const UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
        static const UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
        static const UINT kDbl[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
        static const WPARAM kMk[] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
        static const int kVk[] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
        // X numbers the buttons 1 left, 2 middle, 3 right, and the tables above follow that order.
        // Changing one table alone would pair a button with another button's messages.
        int b = button - 1;
        if (!IsWindowEnabled(target) && !capture) {
            MessageBeep(0);
            return;
        }
        if (kind == XCB_BUTTON_PRESS) {
            SetKeyDown(kVk[b], true);
            // The X state does not yet include the button that is being pressed, and on a release
            // still includes it. The message must describe the state afterwards, so the bit is
            // added here and removed in the release branch.
            keys |= kMk[b];
            if (!capture) {
                HWND root = GetAncestor(target, GA_ROOT);
                // Menus and drop-down lists take the click without the activation.
                const bool noActivate = (GetWindowLongPtrA(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
                if (root && !noActivate && GetActiveWindow() != root)
                    SetActiveWindow(root);
                // Activation runs window procedures, and one of them may destroy the window that
                // was clicked.
                if (!IsWindow(target))
                    return;
            }
            UINT message = kDown[b];
            // The metric is the full width of the double-click area, so half of it is allowed to
            // each side: a value of 4 lets the second click be 2 pixels off. The difference of the
            // unsigned X times stays right when the server's clock wraps.
            int slop = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
            if (lastButton_ == button && lastTarget_ == target && time - lastTime_ <= GetDoubleClickTime() &&
                std::abs(screen.x - lastPoint_.x) <= slop && std::abs(screen.y - lastPoint_.y) <= slop) {
                WNDCLASSA wc{};
                // A class without CS_DBLCLKS gets a second plain button-down message instead.
                if (GetClassInfoA(nullptr, WindowClassName(target).c_str(), &wc) && (wc.style & CS_DBLCLKS))
                    message = kDbl[b];
                lastButton_ = 0; // a third click starts again
            } else {
                lastButton_ = button;
                lastTarget_ = target;
                lastTime_ = time;
                lastPoint_ = screen;
            }
            PostMessageA(target, message, keys, at);
        } else {
            SetKeyDown(kVk[b], false);
            keys &= ~kMk[b];
            PostMessageA(target, kUp[b], keys, at);
            if (button == 3)
                PostMessageA(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(screen.x, screen.y));
        }
    }

    static void ClassCursor(HWND target)
    {
        user::Window* w = user::Find(target);
        if (w && w->cls && w->cls->cursor)
            SetCursor(w->cls->cursor);
    }

    void UpdateCursor(HWND top)
    {
        auto it = shown_.find(top);
        if (it == shown_.end())
            return;
        // The cursor is known only as a handle, so it is compared with the handle of each system
        // cursor. One that matches none of them is shown as the arrow.
        HCURSOR current = GetCursor();
        ULONG_PTR id = 32512;
        for (ULONG_PTR candidate : kCursorIds)
            if (LoadCursorA(nullptr, MAKEINTRESOURCEA(candidate)) == current)
                id = candidate;
        // A new map entry starts at 0, which means not made yet. Each shape is created once, on
        // first use, and shared by all windows until the destructor frees it.
        xcb_cursor_t& cursor = cursors_[id];
        if (!cursor) {
            cursor = xcb_generate_id(c_);
            uint16_t glyph = CursorGlyph(id);
            xcb_create_glyph_cursor(c_, cursor, cursorFont_, cursorFont_, glyph, static_cast<uint16_t>(glyph + 1), 0,
                                    0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
        }
        // The shape is set on the top-level X window, since child windows have none, and a request
        // goes out only when it really changes, not with every motion event.
        if (it->second.cursor != cursor) {
            it->second.cursor = cursor;
            xcb_change_window_attributes(c_, it->second.xid, XCB_CW_CURSOR, &cursor);
        }
    }

    // Turns a key event into a posted message that carries both the virtual key and the typed
    // character. The virtual key comes from the unshifted symbol, so Shift does not change it:
    // Shift with '1' keeps the key '1' while the character is what column 1 holds, '!' on a US
    // keyboard.
    void Key(const xcb_key_press_event_t* e, bool down)
    {
        uint16_t state = e->state;
        bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
        bool caps = (state & XCB_MOD_MASK_LOCK) != 0;
        uint32_t base = Keysym(e->detail, 0);
        uint32_t typed = Keysym(e->detail, shift ? 1 : 0);
        if (caps && typed == base) {
            // Caps Lock shifts letters only.
            uint32_t upper = Keysym(e->detail, 1);
            // The Latin-1 small letters run from 0xE0 to 0xFE, apart from 0xF7, the division sign.
            // Digits and punctuation fail the test and keep their unshifted character.
            bool letter = (base >= 'a' && base <= 'z') || (base >= 0xE0 && base <= 0xFE && base != 0xF7);
            if (letter)
                typed = upper;
        }
        int vk = VirtualKeyOf(base);
        unsigned char ch = CharacterOf(typed);
        if (!vk && !ch)
            return; // keys Windows-1252 has no place for are dropped
        if (!vk)
            vk = 0xDF;
        // The modifier's own key changes the state the event was sent with.
        SetModifiers(state);
        // Pressing Shift arrives with the Shift bit still clear and releasing it with the bit
        // still set, so SetModifiers alone would record the opposite of what just happened.
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
            SetKeyDown(vk, down);
        bool control = (state & XCB_MOD_MASK_CONTROL) != 0;
        bool alt = (state & XCB_MOD_MASK_1) != 0 || (vk == VK_MENU && down);
        // With Control or Alt held the key is a command, so it carries no character.
        if (control || alt)
            ch = 0;
        if (!GetFocus() && !GetActiveWindow())
            return;
        // Bit 30: the key was down before (a repeat, and every release).
        bool wasDown = keysDown_[e->detail];
        keysDown_[e->detail] = down;
        // The character travels in bits 16 to 23. For 'a' the first press gives 0x00610001, a
        // repeat 0x40610001 and the release 0xC0610001; bit 29 is added while Alt is held.
        LPARAM lp = static_cast<LPARAM>(1 | (static_cast<unsigned>(ch) << 16) | (alt ? (1u << 29) : 0u) |
                                        (down ? (wasDown ? (1u << 30) : 0u) : (1u << 30) | (1u << 31)));
        UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        PostKeyboardInput(message, static_cast<WPARAM>(vk), lp);
    }

    // Handles a move or resize made from the X side, by the user or the window manager. The new
    // rectangle is that of the X window, menu bar included, and has to be turned into the window
    // system's outer rectangle.
    void Configure(HWND h, Shown& s, const xcb_configure_notify_event_t* e)
    {
        RECT now = s.rect;
        // Once a window manager has put the window into a frame, a real event gives the position
        // inside that frame, which says nothing about the screen. Only an event sent by the window
        // manager, marked by the top bit, carries screen coordinates then. In the other case the
        // size is used and the old position kept.
        if ((e->response_type & 0x80) || !s.reparented) {
            now.left = e->x;
            now.top = e->y;
        }
        now.right = now.left + e->width;
        now.bottom = now.top + e->height;
        if (EqualRect(&now, &s.rect))
            return;
        const int clientHeight = std::max(1, e->height - s.band);
        bool resized = now.right - now.left != s.rect.right - s.rect.left ||
                       now.bottom - now.top != s.rect.bottom - s.rect.top;
        s.rect = now;
        if (resized) {
            cairo_xcb_surface_set_size(s.surface, e->width, e->height);
            s.drawn = false;
        }
        // The window rectangle is the client area with the window's own frame around it.
        RECT window, client;
        GetWindowRect(h, &window);
        GetClientRect(h, &client);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        // The four insets are measured on the window as it stands, before the change. A window at
        // x = 100 whose client area starts at 104 has a left inset of 4, so a client area wanted
        // at 200 puts the window at 196.
        int left = o.x - window.left, top = o.y - window.top;
        int right = (window.right - window.left) - left - client.right;
        int bottom = (window.bottom - window.top) - top - client.bottom;
        SetWindowPos(h, nullptr, now.left - left, now.top + s.band - top, e->width + left + right,
                     clientHeight + top + bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        // What the window system made of it (minimum sizes) is what X gets next.
        if (IsWindow(h))
            s.rect = XRectOf(h);
    }

    void Handle(xcb_generic_event_t* e)
    {
        // The top bit only says that another client sent the event, so it is masked off to find
        // the kind. Configure still reads it from the event itself.
        uint8_t type = e->response_type & 0x7F;
        auto find = [&](xcb_window_t xid) -> std::pair<HWND, Shown*> {
            // Events can still arrive for a window that is already gone, so the xid must be known
            // and its handle still valid. Otherwise both results are null and the event is
            // ignored.
            auto it = byX_.find(xid);
            if (it == byX_.end())
                return {nullptr, nullptr};
            auto s = shown_.find(it->second);
            if (s == shown_.end() || !IsWindow(it->second))
                return {nullptr, nullptr};
            return {it->second, &s->second};
        };
        switch (type) {
        case XCB_EXPOSE: {
            auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
            // An uncovered window may get several events in a row, with count telling how many are
            // still to come. The picture is always put up whole, so the last one is enough.
            if (x->count == 0)
                if (auto [h, s] = find(x->window); s)
                    Present(h, *s, true);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto* x = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            if (auto [h, s] = find(x->window); s)
                Configure(h, *s, x);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto* x = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
            // A parent other than the root means that a window manager has framed the window, and
            // Configure then reads positions differently.
            if (auto [h, s] = find(x->window); s)
                s->reparented = x->parent != screen_->root;
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            auto* x = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (x->type == atoms_[kProtocols] && x->format == 32 && x->data.data32[0] == atoms_[kDelete])
                if (auto [h, s] = find(x->window); s && IsWindowEnabled(h))
                    PostMessageA(h, WM_CLOSE, 0, 0);
            break;
        }
        case XCB_FOCUS_IN: {
            auto* x = reinterpret_cast<xcb_focus_in_event_t*>(e);
            // This detail only follows the pointer while the root has the focus; it is no change
            // of the keyboard focus.
            if (x->detail == XCB_NOTIFY_DETAIL_POINTER)
                break;
            if (auto [h, s] = find(x->event); s) {
                focusLost_ = nullptr;
                // The window we gave the focus to: the echo of our own request (the
                // window system may have moved on since, and the next sync says so).
                if (h == focusGiven_)
                    break;
                HWND modal = CurrentModalWindow();
                // The user may pick a window that a modal dialog has disabled. The dialog's
                // top-level window is activated in its place.
                HWND to = !IsWindowEnabled(h) && modal ? GetAncestor(modal, GA_ROOT) : h;
                if (GetActiveWindow() != to)
                    SetActiveWindow(to);
                focusGiven_ = h; // a modal window elsewhere gets the focus at the next sync
            }
            break;
        }
        case XCB_FOCUS_OUT: {
            auto* x = reinterpret_cast<xcb_focus_out_event_t*>(e);
            if (x->detail == XCB_NOTIFY_DETAIL_POINTER || x->detail == XCB_NOTIFY_DETAIL_INFERIOR)
                break;
            // The loss is only noted here. When the focus moves between two of our own windows,
            // the FocusIn that follows clears the note, and the program is not deactivated for an
            // instant. Drain settles it after the batch.
            if (auto [h, s] = find(x->event); s && GetActiveWindow() == h)
                focusLost_ = h; // unless the focus comes to another of ours in the same batch
            break;
        }
        case XCB_MOTION_NOTIFY: {
            auto* x = reinterpret_cast<xcb_motion_notify_event_t*>(e);
            if (auto [h, s] = find(x->event); s)
                Mouse(h, x->event_x, x->event_y, x->state, XCB_MOTION_NOTIFY, 0, x->time);
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            auto* x = reinterpret_cast<xcb_button_press_event_t*>(e);
            if (auto [h, s] = find(x->event); s)
                Mouse(h, x->event_x, x->event_y, x->state, type, x->detail, x->time);
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            auto* x = reinterpret_cast<xcb_key_press_event_t*>(e);
            // This test comes first and may read the next event ahead. A false release is dropped
            // altogether, so the key counts as held.
            if (type == XCB_KEY_RELEASE && IsAutoRepeat(x))
                break;
            if (auto [h, s] = find(x->event); s)
                Key(x, type == XCB_KEY_PRESS);
            break;
        }
        case XCB_MAPPING_NOTIFY:
            LoadKeymap();
            break;
        case XCB_SELECTION_REQUEST:
            AnswerSelection(reinterpret_cast<xcb_selection_request_event_t*>(e));
            break;
        default:
            break;
        }
    }

    // The next event: one held back first, then what the connection has; null when none.
    xcb_generic_event_t* NextEvent()
    {
        if (!pending_.empty()) {
            xcb_generic_event_t* e = pending_.front();
            pending_.pop_front();
            return e;
        }
        return xcb_poll_for_event(c_);
    }

    // X repeats a held key as a release and a press at the same time: the release is no release.
    bool IsAutoRepeat(const xcb_key_release_event_t* release)
    {
        // A repeat is recognised by the next event being a press of the same keycode with the same
        // time stamp. The event looked at goes back to the front of the queue, so it is handled
        // next and in order. A real release waits up to 5 ms here when nothing else has arrived.
        xcb_generic_event_t* next = NextEvent();
        if (!next) {
            // The pair is sent together but may come in two reads.
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            if (poll(&p, 1, 5) > 0)
                next = NextEvent();
        }
        if (!next)
            return false;
        bool repeat = (next->response_type & 0x7F) == XCB_KEY_PRESS &&
                      reinterpret_cast<xcb_key_press_event_t*>(next)->detail == release->detail &&
                      reinterpret_cast<xcb_key_press_event_t*>(next)->time == release->time;
        pending_.push_front(next);
        return repeat;
    }

    // Handles every event already here; true when there was one.
    bool Drain()
    {
        bool any = false;
        // NextEvent passes the ownership of each event on, and it is freed here after handling.
        // Handlers must not keep a pointer into it.
        while (xcb_generic_event_t* e = NextEvent()) {
            if (e->response_type != 0) // errors of requests we do not wait on are of no use here
                Handle(e);
            std::free(e);
            any = true;
        }
        if (focusLost_) {
            HWND h = focusLost_;
            focusLost_ = nullptr;
            // Checked again, because the window may have been destroyed or another one activated
            // since the event. Clearing focusGiven_ as well lets the next Sync ask X for the focus
            // again once one of our windows becomes active.
            if (IsWindow(h) && GetActiveWindow() == h) {
                SetActiveWindow(nullptr);
                focusGiven_ = nullptr;
            }
        }
        return any;
    }

    // The first call reports the loss and ends the message loop by a quit message. Wait comes here
    // on each call after that, so the flag keeps the report and the quit to one.
    void Lost()
    {
        if (lost_)
            return;
        lost_ = true;
        std::fprintf(stderr, "display: the connection to the X server was lost\n");
        PostQuitMessage(1);
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
    xcb_visualtype_t* visual_ = nullptr;
    xcb_atom_t atoms_[kAtoms] = {};
    xcb_window_t helper_ = 0;
    xcb_font_t cursorFont_ = 0;
    cairo_device_t* device_ = nullptr;
    std::map<HWND, Shown> shown_;
    // The way back from an X window to its handle. Create adds an entry, and Sync removes it
    // together with the one in shown_.
    std::map<xcb_window_t, HWND> byX_;
    std::map<ULONG_PTR, xcb_cursor_t> cursors_;
    std::deque<xcb_generic_event_t*> pending_;
    std::vector<xcb_keysym_t> keysyms_;
    xcb_keycode_t minKeycode_ = 8;
    size_t perKeycode_ = 0;
    HWND focusGiven_ = nullptr;
    // Indexed by X keycode, which is a single byte, so 256 entries cover every key.
    bool keysDown_[256] = {};
    bool busy_ = false;
    DWORD lastSync_ = 0;
    xcb_window_t grabbed_ = 0;
    HWND focusLost_ = nullptr;
    int lastButton_ = 0;
    HWND lastTarget_ = nullptr;
    xcb_timestamp_t lastTime_ = 0;
    POINT lastPoint_{0, 0};
    bool blinkOn_ = true;
    DWORD nextBlink_ = 0;
    HWND caretOwner_ = nullptr;
    RECT caretRect_{};
    DWORD clipboardSeen_ = 0;
    bool lost_ = false;
};

// ---- Message boxes as dialogs ----

struct BoxButton {
    int id;
    const char* label;
};

// The buttons stand in the order in which they are drawn from left to right, and the
// default-button number counts along this order. An unknown type gets a single OK.
std::vector<BoxButton> BoxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {{IDOK, "OK"}};
    }
}

// The built-in controls have no look of their own: the box draws its text and
// its buttons itself, the buttons keeping their behaviour.
WNDPROC g_buttonProc = nullptr;

// Begins a paint of a part of the box: the face colour, the box's font, text over it.
HDC BeginBoxPaint(HWND hwnd, PAINTSTRUCT& ps, RECT& client)
{
    HDC dc = BeginPaint(hwnd, &ps);
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    return dc;
}

// Replaces only the painting of a button; keys, clicks and every other message still reach the
// original procedure. The default button, or the focused one, gets a second frame one pixel
// further in, and the focused one a dotted rectangle too.
LRESULT BoxButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        RECT r;
        HDC dc = BeginBoxPaint(button, ps, r);
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        FrameRect(dc, &r, black);
        bool focused = GetFocus() == button;
        if (focused || (SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            RECT inner = r;
            InflateRect(&inner, -1, -1);
            FrameRect(dc, &inner, black);
        }
        if (focused) {
            RECT dots = r;
            InflateRect(&dots, -4, -4);
            DrawFocusRect(dc, &dots);
        }
        char label[64] = {};
        GetWindowTextA(button, label, sizeof label);
        DrawTextA(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(button, &ps);
        return 0;
    }
    // The look depends on the focus, so both the button that loses it and the one that gains it
    // are repainted. The message then goes on to the original procedure.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        InvalidateRect(button, nullptr, TRUE);
    return CallWindowProcA(g_buttonProc, button, message, wParam, lParam);
}

constexpr int kBoxMargin = 16;

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        RECT r;
        HDC dc = BeginBoxPaint(dialog, ps, r);
        r.left += kBoxMargin;
        r.top += kBoxMargin;
        r.right -= kBoxMargin;
        // The text comes from the hidden static with id 0xFFFF that DialogMessageBox creates, so
        // the box needs no storage of its own. Drawing without prefixes shows an ampersand in the
        // text as it is.
        std::string text = WindowText(GetDlgItem(dialog, 0xFFFF));
        DrawTextA(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    int id = LOWORD(wParam);
    // A click carries the id of an existing button, and that id is the answer of the box. Escape
    // arrives as IDCANCEL and takes this way too when there is a Cancel button.
    if (GetDlgItem(dialog, id)) {
        EndDialog(dialog, id);
        return TRUE;
    }
    // Escape without a Cancel button: a box with one button takes it as that button.
    if (id == IDCANCEL) {
        int buttons = 0, only = 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (strcasecmp(WindowClassName(c).c_str(), "button") == 0) {
                ++buttons;
                only = GetDlgCtrlID(c);
            }
        // A box with just OK answers IDOK to Escape. A Yes/No box has two buttons and no Cancel,
        // so Escape does nothing there and the question stays open.
        if (buttons == 1)
            EndDialog(dialog, only);
    }
    return TRUE;
}

// Shows a message box as a modal dialog of the window system itself and returns the id of the
// button chosen. StartX11Display installs it as the message box sink, and StopDisplay puts the
// former sink back.
int DialogMessageBox(const MessageBoxRequest& request)
{
    std::vector<BoxButton> buttons = BoxButtons(request.type);
    // The default button is coded in bits 8 and up: MB_DEFBUTTON2, 0x100, gives index 1. An index
    // beyond the buttons present falls back to the first.
    size_t def = (request.type & MB_DEFMASK) >> 8;
    if (def >= buttons.size())
        def = 0;
    // Lines of about 60 characters at 7 pixels each.
    int lines = 0;
    size_t longest = 0, start = 0;
    const std::string& text = request.text;
    // The comparison includes the end of the text, so an empty text still counts as one line, and
    // so does the empty line after a final line break.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t len = end - start;
        longest = std::max(longest, std::min<size_t>(len, 60));
        // Rounds up: a line of 130 characters needs (130 + 59) / 60 = 3 rows. An empty line takes
        // one row.
        lines += static_cast<int>(std::max<size_t>(1, (len + 59) / 60));
        start = end + 1;
    }
    const int buttonWidth = 80, buttonHeight = 24, gap = 8;
    int textWidth = static_cast<int>(longest) * 7;
    // The widest of three needs wins: the text, the row of buttons, or 240 pixels. Three buttons
    // need 3 * 88 + 32 = 296.
    int width = std::max({textWidth + 2 * 16, static_cast<int>(buttons.size()) * (buttonWidth + gap) + 2 * 16, 240});
    int textHeight = lines * 16;
    int height = 16 + textHeight + 16 + buttonHeight + 16;
    HWND owner = request.owner && IsWindow(request.owner) ? GetAncestor(request.owner, GA_ROOT) : GetActiveWindow();
    RECT frame{0, 0, width, height};
    // The sizes so far are those of the client area. This adds caption and frame, so that text and
    // buttons still fit inside.
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner)
        GetWindowRect(owner, &around);
    // Centred over the owner, or over the screen when there is none. The position is later kept
    // from going negative, so the caption of a box larger than its owner stays reachable at the
    // screen's edge.
    int x = around.left + ((around.right - around.left) - fw) / 2;
    int y = around.top + ((around.bottom - around.top) - fh) / 2;
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, request.caption.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, std::max(0, x), std::max(0, y), fw, fh, owner,
                                  nullptr, nullptr, nullptr);
    if (!dialog)
        return DefaultMessageBoxAnswer(request.type);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&BoxProc));
    // The text is kept in a hidden static for the dialog's paint (and for a reader of the box).
    CreateWindowExA(0, "Static", text.c_str(), WS_CHILD | SS_LEFT, kBoxMargin, kBoxMargin, width - 2 * kBoxMargin,
                    textHeight, dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(0xFFFF)), nullptr, nullptr);
    // The row is aligned to the right: the last gap is not needed, so it is added back. At a width
    // of 296 three buttons start at 24, and the last one ends at 280, 16 from the edge.
    int bx = width - 16 - static_cast<int>(buttons.size()) * (buttonWidth + gap) + gap;
    HWND defaultButton = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : 0);
        HWND b = CreateWindowExA(0, "Button", buttons[i].label, style, bx, height - 16 - buttonHeight, buttonWidth,
                                 buttonHeight, dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(buttons[i].id)),
                                 nullptr, nullptr);
        WNDPROC previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxButtonProc)));
        // All buttons share one class and so one original procedure; the first one made supplies
        // it for every box. BoxButtonProc calls it and cannot work before it is set.
        if (!g_buttonProc)
            g_buttonProc = previous;
        if (i == def)
            defaultButton = b;
        bx += buttonWidth + gap;
    }
    // The dialog has to know its default id as well as the style of the button, so that Enter
    // finds it. The focus then starts on the same button.
    SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons[def].id), 0);
    if (defaultButton)
        SetFocus(defaultButton);
    INT_PTR result = RunModalDialog(dialog, owner);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return static_cast<int>(result);
}

// The running display and the message box sink it replaced, which StopDisplay restores. A null
// display means headless.
struct Running {
    X11Display* display = nullptr;
    MessageBoxSink previousSink;
};

Running& R()
{
    static Running r;
    return r;
}

} // namespace

// A second call while a display runs succeeds at once and ignores the name, so there is one
// connection at a time. An empty name leaves the choice to DISPLAY.
bool StartX11Display(const std::string& name, std::string* error)
{
    if (R().display)
        return true;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(name.empty() ? nullptr : name.c_str(), &screen);
    if (!c || xcb_connection_has_error(c)) {
        // xcb reports a failed connection through an object in an error state, and that object
        // still has to be released.
        if (c)
            xcb_disconnect(c);
        if (error) {
            const char* shown = name.empty() ? std::getenv("DISPLAY") : name.c_str();
            *error = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
        }
        return false;
    }
    R().display = new X11Display(c, screen);
    SetDisplayBackend(R().display);
    R().previousSink = SetMessageBoxSink(DialogMessageBox);
    return true;
}

// Does nothing when no X display runs. The backend is taken out of use before the object is
// deleted, so no call can reach a dead one, and only if it is still ours; a backend set by someone
// else in the meantime stays.
void StopDisplay()
{
    if (!R().display)
        return;
    if (CurrentDisplayBackend() == R().display)
        SetDisplayBackend(nullptr);
    SetMessageBoxSink(std::move(R().previousSink));
    delete R().display;
    R().display = nullptr;
}

DisplayKind CurrentDisplay() { return R().display ? DisplayKind::X11 : DisplayKind::Headless; }

// The X window of a top-level window. 0 means no display, or a window that has no X window, such
// as a child control or one that has not been visible yet.
uint32_t X11WindowOf(HWND hwnd) { return R().display ? R().display->WindowOf(hwnd) : 0; }

#endif

} // namespace fvplatform
