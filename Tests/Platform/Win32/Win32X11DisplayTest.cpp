// Windows on a real X display: each test starts its own Xvfb, shows windows
// there, reads their X images back, and sends input through XTEST as a person
// at the keyboard and mouse would.
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32WindowIcon.h"
#include "Tests/Platform/Win32/XMappedWindows.h"
#include "Tests/Platform/Win32/XServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

namespace {

// How long a wait for the display may take before it counts as never: only a failing test waits it out.
constexpr int kTimeoutMs = 30000;

using fvplatform::CurrentDisplayBackend;

// The colour PaintProc reads at paint time, shared by the windows of the classes that use it.
// Changing it draws nothing until a window is invalidated. SetUp puts it back to red, so a test
// may leave it changed. A COLORREF keeps red in its low byte, while XImage's pixels keep it in
// bits 16 to 23.
COLORREF g_fill = RGB(255, 0, 0);

// Fills the whole client area with one flat colour, so a single pixel read from the server tells
// whether a paint arrived. Other messages take the default handling, and the close test depends on
// that: the default answer to WM_CLOSE destroys the window.
LRESULT PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(g_fill);
        FillRect(dc, &r, brush);
        // FillRect took the brush as an argument and it was never selected into dc, so it can be
        // deleted before EndPaint. Without the delete each paint would leak one brush.
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The flag lasts for the whole process, so the class is registered by the first test only. Later
// tests call ResetDesktop and still create windows of this class, so they rely on the registration
// outliving the reset.
void RegisterOnce()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSA wc{};
    // Without this style a window gets a second WM_LBUTTONDOWN where the click test expects
    // WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "FvShownWindow";
    RegisterClassA(&wc);
    done = true;
}

// Each test has two clients on one server: the window system under test, and c_, through which the
// test looks at the server and plays the user, the window manager or another program. Requests on
// the two connections are not ordered against each other, so a test waits with PumpUntil for an
// effect to show instead of checking at once.
class X11Display : public ::testing::Test {
protected:
    // The order matters: the server must run before either client connects, and the desktop is
    // reset before the window class is registered. A failed ASSERT leaves SetUp early and skips
    // the test body, but TearDown still runs, so it has to cope with a partly built fixture.
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start()) << server_.error();
        std::string error;
        ASSERT_TRUE(fvplatform::StartX11Display(server_.display(), &error)) << error;
        c_ = xcb_connect(server_.display().c_str(), nullptr);
        // xcb_connect returns a connection object even when connecting failed, so failure is read
        // from the object and not from a null pointer. Such an object still has to be
        // disconnected.
        ASSERT_FALSE(xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        fvplatform::ResetDesktop();
        RegisterOnce();
        g_fill = RGB(255, 0, 0);
    }

    // Recording and the modal hook are global, so they are cleared here even if the test stopped
    // at a failed ASSERT; a hook may hold references to a finished test's locals. The desktop is
    // reset while the display is still up, and both clients let go before the server stops.
    void TearDown() override
    {
        fvplatform::RecordMessages(false);
        fvplatform::ClearRecordedMessages();
        fvplatform::SetModalHook(nullptr);
        fvplatform::ResetDesktop();
        fvplatform::StopDisplay();
        // c_ is null only when SetUp stopped before it connected.
        if (c_)
            xcb_disconnect(c_);
        server_.Stop();
    }

    // Runs the message loop without blocking until done() holds or the time is up: the
    // limit is only reached when done() never holds, so it allows a loaded machine.
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = kTimeoutMs)
    {
        // The tick count is a 32-bit value that can wrap, so the deadline is compared through a
        // signed difference. With until at 5 and the clock at 0xFFFFFFFB the difference is 10, so
        // the wait goes on, where a plain comparison would call it over.
        DWORD until = fvplatform::MonotonicMilliseconds() + static_cast<DWORD>(milliseconds);
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                fvplatform::ProcessMessage(msg);
            CurrentDisplayBackend()->Sync();
            // done() is checked before the clock, so it runs at least once, and once more after
            // the last messages were handled. Tests use this to fill captured variables from
            // inside done(). A done() that returns false makes the call a plain pump for the given
            // time.
            if (done())
                return true;
            if (static_cast<int32_t>(until - fvplatform::MonotonicMilliseconds()) <= 0)
                return false;
            CurrentDisplayBackend()->Wait(10);
        }
    }

    // Returns once the window has an X window, which does not yet mean that it is mapped or
    // painted; a test that needs either waits for it separately. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    HWND Show(const char* title, int x, int y, int width, int height)
    {
        HWND hwnd = CreateWindowExA(0, "FvShownWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height,
                                    nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return fvplatform::X11WindowOf(hwnd) != 0; }));
        return hwnd;
    }

    // The X window's contents as 0xFFRRGGBB, or empty when it cannot be read.
    std::vector<uint32_t> XImage(xcb_window_t xid, int& width, int& height)
    {
        // The size comes from the server, not from the window, so a caller can compare it with
        // what it expected. If this request fails, width and height keep the values the caller
        // passed in.
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, xid), nullptr);
        if (!g)
            return {};
        width = g->width;
        height = g->height;
        std::free(g);
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, xid, 0, 0, static_cast<uint16_t>(width),
                              static_cast<uint16_t>(height), ~0u),
            nullptr);
        // The server refuses to read a window that is not viewable, so a window not yet mapped
        // ends here with an empty result. Callers treat that as "not shown yet" and try again.
        if (!r)
            return {};
        std::vector<uint32_t> px(static_cast<size_t>(width) * height);
        const uint8_t* data = xcb_get_image_data(r);
        // The row length is worked out from the data received, so padding at the end of a row
        // would be skipped. For 240 by 160 at 4 bytes a pixel it is 153600 / 160 = 960. An X
        // window is at least 1 high, so height is not zero.
        int stride = xcb_get_image_data_length(r) / height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                px[static_cast<size_t>(y) * width + x] =
                    0xFF000000u | (*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu);
        std::free(r);
        return px;
    }

    // Gives the property's raw bytes, whatever its type. A property that is not set, a window that
    // is gone and a failed request all give an empty string. The limit of 4096 counts 4-byte
    // units, so up to 16384 bytes are read: a 32 by 32 icon needs 2 + 1024 units and fits.
    std::string Property(xcb_window_t xid, const char* name)
    {
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t atom = a ? a->atom : 0;
        std::free(a);
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, xid, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        std::string value;
        if (p)
            value.assign(static_cast<const char*>(xcb_get_property_value(p)),
                         static_cast<size_t>(xcb_get_property_value_length(p)));
        std::free(p);
        return value;
    }

    // The 0 means the name is created if the server does not know it, so this also works for a
    // name made up by a test, such as FV_TEST_PASTE.
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t atom = a ? a->atom : 0;
        std::free(a);
        return atom;
    }

    // Turns a point in the window into root coordinates, which FakeMotion needs. The server does
    // the sum, so it holds wherever the window was really placed. Points outside the window work
    // too, such as (-30, 170) in the capture test. If the request fails the result is (0, 0).
    POINT OnRoot(xcb_window_t xid, int x, int y)
    {
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, xid, root_, static_cast<int16_t>(x), static_cast<int16_t>(y)), nullptr);
        POINT p{t ? t->dst_x : 0, t ? t->dst_y : 0};
        std::free(t);
        return p;
    }

    // Moves the pointer to an absolute place on the root. Like FakeButton and FakeKey it only
    // queues the request on c_, so nothing is certain to reach the server until xcb_flush.
    void FakeMotion(POINT root)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(root.x),
                            static_cast<int16_t>(root.y), 0);
    }
    // The event carries no position: a button acts wherever the pointer is, so FakeMotion comes
    // first. Button 1 is the left one, and the wheel is reported as button presses too, 5 being a
    // notch down.
    void FakeButton(int button, bool down)
    {
        xcb_test_fake_input(c_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<uint8_t>(button),
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void FakeKey(xcb_keycode_t code, bool down)
    {
        xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // The flush also sends whatever was queued before it, so a modifier pressed with FakeKey just
    // ahead of a Tap goes out first and in order.
    void Tap(xcb_keycode_t code)
    {
        FakeKey(code, true);
        FakeKey(code, false);
        xcb_flush(c_);
    }

    // The keycode whose first keysym is ks, or a free one given ks (and its capital) when none has it.
    xcb_keycode_t KeycodeFor(uint32_t ks, uint32_t shifted = 0)
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        // Both ends of the keycode range count: 8 to 255 gives 248, which still fits the 8-bit
        // count in the request.
        int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (!r)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        int per = r->keysyms_per_keycode;
        // 0 can stand for "none" because X keycodes start at 8. Callers see 0 when the keysym is
        // on no key and there is no free key to put it on.
        xcb_keycode_t found = 0, spare = 0;
        for (int k = 0; k < count; ++k) {
            bool empty = true;
            for (int i = 0; i < per; ++i)
                empty = empty && syms[k * per + i] == 0;
            // A keycode is free only if all its columns are empty. The first free one above 8 is
            // kept.
            if (empty && !spare && setup->min_keycode + k > 8)
                spare = static_cast<xcb_keycode_t>(setup->min_keycode + k);
            // Only the first column, the unshifted one, is compared, so a keysym that needs Shift
            // is not found on its key. That is why the typing test gets its capital A from Shift
            // and the key for 'a'.
            if (syms[k * per] == ks && !found)
                found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        }
        std::free(r);
        if (found || !spare)
            return found;
        // The two entries are the plain and the shifted keysym; without a shifted one both are the
        // same. The mapping is read again on each call, so a second call sees this key as taken
        // and picks another. The window system learns of the change only later, so a test pumps
        // before it taps the key.
        xcb_keysym_t map[2] = {ks, shifted ? shifted : ks};
        xcb_change_keyboard_mapping(c_, 1, spare, 2, map);
        xcb_flush(c_);
        return spare;
    }

    // The mapped windows the window manager does not frame (menus, tips), in stacking order.
    std::vector<xcb_window_t> Popups()
    {
        std::vector<xcb_window_t> found;
        for (const fvtest::MappedWindow& w : fvtest::MappedRootChildren(c_, root_))
            if (w.overrideRedirect)
                found.push_back(w.window);
        return found;
    }

    // Looks through everything recorded so far, for whichever window. A test that cares about the
    // window filters by hwnd itself, and one with several phases clears the record in between, or
    // an earlier message would satisfy the later check.
    bool Seen(UINT message) const
    {
        for (const auto& m : fvplatform::RecordedMessages())
            if (m.message == message)
                return true;
        return false;
    }

    fvtest::XServer server_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_F(X11Display, APaintedWindowShowsItsBackingImageOnTheServer)
{
    HWND hwnd = Show("Red", 40, 30, 240, 160);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    ASSERT_NE(xid, 0u);
    fvplatform::gdi::Image backing;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(hwnd, backing));
    int w = 0, h = 0;
    std::vector<uint32_t> shown;
    ASSERT_TRUE(PumpUntil([&] {
        shown = XImage(xid, w, h);
        return shown == backing.pixels;
    })) << "the X image differs from the backing image";
    // The sizes are compared separately because the pixels alone cannot tell them: an all-red
    // image of 240 by 160 holds the same list of values as one of 160 by 240.
    EXPECT_EQ(w, backing.width);
    EXPECT_EQ(h, backing.height);
    EXPECT_EQ(shown[10 * w + 10], 0xFFFF0000u);

    // A repaint in another colour reaches the server too.
    g_fill = RGB(0, 0, 255);
    // The new colour alone causes no paint; marking the client area invalid does, and the loop
    // below then handles the WM_PAINT.
    InvalidateRect(hwnd, nullptr, TRUE);
    ASSERT_TRUE(PumpUntil([&] {
        shown = XImage(xid, w, h);
        return !shown.empty() && shown[5 * w + 5] == 0xFF0000FFu;
    }));
}

TEST_F(X11Display, TheWindowTextIsTheTitleAndHidingUnmaps)
{
    HWND hwnd = Show("W-2 Caf\xE9", 10, 10, 200, 120);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    // WM_NAME carries the window text's own single byte 0xE9, while _NET_WM_NAME is UTF-8, where
    // the same letter becomes the two bytes C3 A9.
    EXPECT_EQ(Property(xid, "WM_NAME"), "W-2 Caf\xE9");
    EXPECT_EQ(Property(xid, "_NET_WM_NAME"), "W-2 Caf\xC3\xA9");
    SetWindowTextA(hwnd, "Employees");
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Property(xid, "_NET_WM_NAME"), "Employees");

    // -1 means that the server no longer knows the window, which keeps a destroyed window apart
    // from one that is only unmapped. The last check in this test relies on the difference.
    auto mapState = [&] {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, xid), nullptr);
        int state = a ? a->map_state : -1;
        std::free(a);
        return state;
    };
    EXPECT_TRUE(PumpUntil([&] { return mapState() == XCB_MAP_STATE_VIEWABLE; }));
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return mapState() == XCB_MAP_STATE_UNMAPPED; }));
    DestroyWindow(hwnd);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(fvplatform::X11WindowOf(hwnd), 0u);
    EXPECT_EQ(mapState(), -1) << "the X window outlived its window";
}

TEST_F(X11Display, TheBigIconIsTheWindowManagersIcon)
{
    HWND hwnd = Show("Help Topics", 10, 10, 200, 120);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    EXPECT_EQ(Property(xid, "_NET_WM_ICON"), "");
    // The project's own icon file, as a resource of the program.
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Src/High/SS/Navig/nvErrSum.ico", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    fvplatform::RegisterResource(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEA(21901), file.data(), file.size());
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(21901));
    int width = 0, height = 0;
    const uint32_t* pixels = fvplatform::GetIconPixels(icon, &width, &height);
    ASSERT_NE(pixels, nullptr);

    fvplatform::SetWindowIcon(hwnd, icon, true);
    ASSERT_TRUE(PumpUntil([&] { return !Property(xid, "_NET_WM_ICON").empty(); }));
    const std::string value = Property(xid, "_NET_WM_ICON");
    // The property is a list of 32-bit words: width, height, then the pixels row by row. A 32 by
    // 32 icon makes 4 * (2 + 1024) = 4104 bytes.
    ASSERT_EQ(value.size(), 4 * (2 + static_cast<size_t>(width) * height));
    std::vector<uint32_t> words(value.size() / 4);
    std::memcpy(words.data(), value.data(), value.size());
    EXPECT_EQ(words[0], static_cast<uint32_t>(width));
    EXPECT_EQ(words[1], static_cast<uint32_t>(height));
    EXPECT_TRUE(std::equal(words.begin() + 2, words.end(), pixels));

    // Without an icon (or with one that has no picture) the property goes.
    fvplatform::SetWindowIcon(hwnd, LoadIconA(nullptr, IDI_HAND), true);
    EXPECT_TRUE(PumpUntil([&] { return Property(xid, "_NET_WM_ICON").empty(); }));
    DestroyWindow(hwnd);
}

TEST_F(X11Display, PopupsAreOursToPlaceAndDialogsBelongToTheirOwner)
{
    HWND owner = Show("Owner", 20, 20, 300, 200);
    // The two windows differ in what decides their X kind. The popup has no caption and must
    // bypass the window manager, so its position has to be exactly the one asked for. The dialog
    // has a caption, so it stays managed and must name its owner instead.
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "FvShownWindow", "", WS_POPUP | WS_VISIBLE, 200, 150, 100, 50,
                                 owner, nullptr, nullptr, nullptr);
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, "Options", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60,
                                  60, 200, 120, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return fvplatform::X11WindowOf(popup) && fvplatform::X11WindowOf(dialog); }));
    auto overrideRedirect = [&](xcb_window_t xid) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, xid), nullptr);
        int value = a ? a->override_redirect : -1;
        std::free(a);
        return value;
    };
    xcb_window_t p = fvplatform::X11WindowOf(popup);
    EXPECT_EQ(overrideRedirect(p), 1) << "a menu or tooltip left for the window manager to place";
    POINT at = OnRoot(p, 0, 0);
    EXPECT_EQ(at.x, 200);
    EXPECT_EQ(at.y, 150);
    xcb_window_t d = fvplatform::X11WindowOf(dialog);
    EXPECT_EQ(overrideRedirect(d), 0);
    xcb_window_t ownerX = fvplatform::X11WindowOf(owner);
    // The property's value is the owner's 32-bit X window id, so its 4 raw bytes are compared with
    // the id in memory.
    std::string transient = Property(d, "WM_TRANSIENT_FOR");
    ASSERT_EQ(transient.size(), sizeof ownerX);
    EXPECT_EQ(std::memcmp(transient.data(), &ownerX, sizeof ownerX), 0);
}

TEST_F(X11Display, AClickArrivesAsButtonMessagesAtItsClientPoint)
{
    HWND hwnd = Show("Click", 60, 50, 200, 150);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    // Pumping first lets the messages of showing the window go by before recording starts.
    PumpUntil([] { return false; }, 50);
    fvplatform::RecordMessages(true);
    FakeMotion(OnRoot(xid, 10, 10));
    FakeButton(1, true);
    FakeButton(1, false);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_LBUTTONUP); }));
    std::vector<fvplatform::MessageRecord> buttons;
    for (const auto& m : fvplatform::RecordedMessages())
        if (m.hwnd == hwnd && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP))
            buttons.push_back(m);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(buttons[0].lParam, MAKELPARAM(10, 10));
    EXPECT_EQ(buttons[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(buttons[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(buttons[1].lParam, MAKELPARAM(10, 10));
    EXPECT_EQ(GetActiveWindow(), hwnd);

    // A second click soon after at the same place is a double click for a CS_DBLCLKS class.
    fvplatform::ClearRecordedMessages();
    // The pointer has not moved since the first click. The second press must arrive as
    // WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN, and the record was cleared so that the first
    // click's messages cannot confuse the two checks.
    FakeButton(1, true);
    FakeButton(1, false);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_LBUTTONUP); }));
    EXPECT_TRUE(Seen(WM_LBUTTONDBLCLK));
    EXPECT_FALSE(Seen(WM_LBUTTONDOWN));

    // The wheel turns by a notch.
    fvplatform::ClearRecordedMessages();
    FakeButton(5, true);
    FakeButton(5, false);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_MOUSEWHEEL); }));
    for (const auto& m : fvplatform::RecordedMessages()) {
        if (m.message == WM_MOUSEWHEEL) {
            // The high word holds the turn as a signed 16-bit number: one notch down is -120,
            // stored as 0xFF88. Without the cast to SHORT it would read as 65416.
            EXPECT_EQ(static_cast<SHORT>(HIWORD(m.wParam)), -WHEEL_DELTA);
        }
    }
}

TEST_F(X11Display, AMenuBarOpensByAltAndByTheMouseAndItsItemRunsTheCommand)
{
    constexpr UINT kCloseCommand = 40100;
    HWND hwnd = Show("Menus", 40, 40, 300, 200);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kCloseCommand, "&Close");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ASSERT_TRUE(SetMenu(hwnd, bar));
    const xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    // A click inside the window makes it active before any key is sent, because the Alt key below
    // has to arrive at this window.
    FakeMotion(OnRoot(xid, 150, 120));
    FakeButton(1, true);
    FakeButton(1, false);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == hwnd; }));
    ASSERT_TRUE(Popups().empty());

    // The menu loop waits for input inside the message loop: a second thread is the user.
    // Alt+F drops the File menu; the arrows move in it and Escape closes it; then the
    // mouse: the title on the bar, then the item in the menu it drops.
    const xcb_keycode_t alt = KeycodeFor(0xffe9), f = KeycodeFor('f'), down = KeycodeFor(0xff54),
                        escape = KeycodeFor(0xff1b);
    // Written by the user thread and read by this one, hence atomic. It records the last stage
    // that thread reached, so a failure says where the exchange stopped.
    std::atomic<int> step{0};
    // Only watches, up to 3000 times 10 ms, and pumps nothing. It runs on the user thread, while
    // the main thread's loop handles the input that makes done() come true.
    auto wait = [&](const std::function<bool()>& done) {
        for (int i = 0; i < kTimeoutMs / 10 && !done(); ++i)
            usleep(10000);
        return done();
    };
    std::thread user([&] {
        FakeKey(alt, true);
        Tap(f);
        FakeKey(alt, false);
        xcb_flush(c_);
        // On a timeout the thread simply ends with step left as it was. It must not hang, because
        // the main thread joins it in any case.
        if (!wait([&] { return Popups().size() == 1; }))
            return;
        step = 1;
        Tap(down);
        Tap(escape);
        if (!wait([&] { return Popups().empty(); }))
            return;
        step = 2;
        Tap(escape);
        // This Escape changes nothing that Popups() could show, since the menu is already closed,
        // so a fixed pause takes the place of a wait.
        usleep(100000);
        // The X window includes the menu bar, so a point 9 pixels from its top falls on the bar,
        // where File is the first title.
        FakeMotion(OnRoot(xid, 17, 9));
        FakeButton(1, true);
        FakeButton(1, false);
        xcb_flush(c_);
        if (!wait([&] { return Popups().size() == 1; }))
            return;
        step = 3;
        FakeMotion(OnRoot(Popups().front(), 20, 10));
        FakeButton(1, true);
        FakeButton(1, false);
        xcb_flush(c_);
    });
    fvplatform::RecordMessages(true);
    bool ran = false;
    const bool done = PumpUntil([&] {
        for (const auto& m : fvplatform::RecordedMessages())
            ran = ran || (m.hwnd == hwnd && m.message == WM_COMMAND && LOWORD(m.wParam) == kCloseCommand);
        return ran;
    });
    // The thread uses this function's locals by reference, so it has to end before they do. The
    // join comes before the checks and also happens when the loop above timed out.
    user.join();
    EXPECT_TRUE(done) << "the user reached step " << step.load();
    EXPECT_EQ(step.load(), 3);
    EXPECT_TRUE(PumpUntil([&] { return Popups().empty(); }));
}

TEST_F(X11Display, ALoopThatOnlyPeeksSeesInputAndIsShown)
{
    // As a printing loop pumps its abort dialog: PeekMessage only, never a wait.
    HWND hwnd = CreateWindowExA(0, "FvShownWindow", "Printing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 160, 120,
                                nullptr, nullptr, nullptr, nullptr);
    fvplatform::RecordMessages(true);
    // Unlike PumpUntil this calls neither Sync nor Wait, so drawing and input must get through by
    // way of PeekMessageA alone. For the same reason the window is not created with Show, which
    // pumps with PumpUntil.
    auto peekUntil = [&](const std::function<bool()>& done) {
        DWORD until = fvplatform::MonotonicMilliseconds() + kTimeoutMs;
        while (!done() && static_cast<int32_t>(until - fvplatform::MonotonicMilliseconds()) > 0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                fvplatform::ProcessMessage(msg);
            usleep(1000);
        }
        return done();
    };
    int w = 0, h = 0;
    ASSERT_TRUE(peekUntil([&] {
        xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
        std::vector<uint32_t> px = xid ? XImage(xid, w, h) : std::vector<uint32_t>{};
        return !px.empty() && px[5 * w + 5] == 0xFFFF0000u;
    })) << "the window was never presented";
    FakeMotion(OnRoot(fvplatform::X11WindowOf(hwnd), 20, 20));
    FakeButton(1, true);
    FakeButton(1, false);
    xcb_flush(c_);
    EXPECT_TRUE(peekUntil([&] { return Seen(WM_LBUTTONUP); })) << "the click never arrived";
}

TEST_F(X11Display, CaptureKeepsTheMouseBeyondTheWindow)
{
    HWND hwnd = Show("Capture", 100, 100, 200, 150);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    PumpUntil([] { return false; }, 50);
    SetCapture(hwnd);
    PumpUntil([] { return false; }, 50);
    fvplatform::RecordMessages(true);
    // The point lies left of and below the 200 by 150 window, so the button messages can reach it
    // only through the capture.
    FakeMotion(OnRoot(xid, -30, 170));
    FakeButton(1, true);
    FakeButton(1, false);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_LBUTTONUP); }));
    for (const auto& m : fvplatform::RecordedMessages()) {
        if (m.message == WM_LBUTTONUP) {
            EXPECT_EQ(m.hwnd, hwnd);
            // Each half of lParam is an unsigned 16-bit value, and -30 is stored as 0xFFE2. The
            // cast to SHORT brings the sign back; without it the value would be 65506.
            EXPECT_EQ(static_cast<SHORT>(LOWORD(m.lParam)), -30);
            EXPECT_EQ(static_cast<SHORT>(HIWORD(m.lParam)), 170);
        }
    }
    ReleaseCapture();
}

TEST_F(X11Display, TheClassCursorShowsOverItsWindow)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = "FvTextCursorWindow";
    RegisterClassA(&wc);
    // The same structure serves for both classes, with only the cursor and the name changed, so
    // any difference seen below comes from the class cursor.
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "FvArrowCursorWindow";
    RegisterClassA(&wc);
    HWND text = CreateWindowExA(0, "FvTextCursorWindow", "Text", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    HWND arrow = CreateWindowExA(0, "FvArrowCursorWindow", "Arrow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 200,
                                 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return fvplatform::X11WindowOf(text) && fvplatform::X11WindowOf(arrow); }));
    // XFIXES expects a client to negotiate the version before it uses other requests. The answer
    // itself is not needed, only freed.
    std::free(xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 4, 0), nullptr));
    // The pointer's cursor as the server shows it: size, hot spot and picture.
    auto cursorOver = [&](HWND hwnd) {
        FakeMotion(OnRoot(fvplatform::X11WindowOf(hwnd), 50, 40));
        xcb_flush(c_);
        PumpUntil([] { return false; }, 100);
        xcb_xfixes_get_cursor_image_reply_t* r =
            xcb_xfixes_get_cursor_image_reply(c_, xcb_xfixes_get_cursor_image(c_), nullptr);
        std::vector<uint32_t> shape;
        if (r) {
            // Size and hot spot go in front of the pixels, so two cursors that differ in just one
            // of these still compare as different.
            shape = {r->width, r->height, r->xhot, r->yhot};
            const uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r);
            shape.insert(shape.end(), px, px + xcb_xfixes_get_cursor_image_cursor_image_length(r));
        }
        std::free(r);
        return shape;
    };
    std::vector<uint32_t> overText = cursorOver(text);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
    std::vector<uint32_t> overArrow = cursorOver(arrow);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_FALSE(overText.empty());
    EXPECT_NE(overText, overArrow) << "the same cursor shows over both windows";
    // Going back to the first window shows that the cursor follows the pointer each time and that
    // its picture reads back the same, so the difference above is not chance.
    EXPECT_EQ(cursorOver(text), overText);
}

TEST_F(X11Display, TheKeyboardFocusActivatesAndDeactivates)
{
    HWND first = Show("First", 10, 10, 200, 100);
    HWND second = Show("Second", 300, 10, 200, 100);
    SetActiveWindow(first);
    PumpUntil([] { return false; }, 50);
    fvplatform::RecordMessages(true);
    // Moving the X focus from c_ does what a window manager would do. The window system has to
    // notice the change itself and turn it into activation messages.
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, fvplatform::X11WindowOf(second), XCB_CURRENT_TIME);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == second; }));
    bool firstLost = false;
    for (const auto& m : fvplatform::RecordedMessages())
        firstLost = firstLost || (m.hwnd == first && m.message == WM_ACTIVATE && LOWORD(m.wParam) == WA_INACTIVE);
    EXPECT_TRUE(firstLost);

    // The focus going to another program leaves no window of ours active.
    xcb_window_t other = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, other, root_, 600, 400, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // X gives the focus only to a viewable window, so this one is mapped before the focus is set.
    // It belongs to the test's connection, so to the window system it is another program's window.
    xcb_map_window(c_, other);
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
    xcb_flush(c_);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
}

TEST_F(X11Display, KeysTypeWindows1252IntoAnEditControl)
{
    HWND top = Show("Typing", 20, 20, 300, 100);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, top, nullptr,
                                nullptr, nullptr);
    // The top window is activated before the focus goes to its child, so that the keys sent to the
    // top X window end up in the edit control.
    SetActiveWindow(top);
    SetFocus(edit);
    xcb_keycode_t a = KeycodeFor('a');
    xcb_keycode_t shift = KeycodeFor(0xffe1);
    // The accented letter may be on no key, so it is put on a free one together with its capital.
    // The next call reads the changed keymap, so the two letters never share a key.
    xcb_keycode_t eacute = KeycodeFor(0xE9, 0xC9);
    xcb_keycode_t euro = KeycodeFor(0x20AC); // not in Latin-1: dropped
    ASSERT_NE(a, 0);
    ASSERT_NE(eacute, 0);
    // The keymap change reaches the window system before the keys do.
    PumpUntil([] { return false; }, 100);
    fvplatform::RecordMessages(true);
    Tap(a);
    FakeKey(shift, true);
    Tap(a);
    FakeKey(shift, false);
    Tap(euro);
    Tap(eacute);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return fvplatform::WindowText(edit).size() >= 3; }))
        << "text so far: " << fvplatform::WindowText(edit);
    // Three characters end the wait above, so this extra pump gives a fourth time to arrive. One
    // character too many then fails the comparison, just as a wrong one does.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(fvplatform::WindowText(edit), "aA\xE9");

    std::vector<UINT> order;
    std::vector<WPARAM> chars;
    for (const auto& m : fvplatform::RecordedMessages()) {
        if (m.hwnd != edit)
            continue;
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR)
            order.push_back(m.message);
        if (m.message == WM_CHAR)
            chars.push_back(m.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'A', 0xE9}));
    // The first key: down, its character, up.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(order[1], static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(order[2], static_cast<UINT>(WM_KEYUP));
    for (const auto& m : fvplatform::RecordedMessages())
        if (m.hwnd == edit && m.message == WM_KEYDOWN && m.wParam == 'A') {
            // Both presses of this key, plain and shifted, carry the virtual key 'A'. Bit 30 tells
            // whether the key was already down, and it must be 0 for both because the key was
            // released in between.
            EXPECT_EQ((m.lParam >> 30) & 1, 0);
        }
}

TEST_F(X11Display, AHeldKeyRepeatsAsKeyDownsMarkedAsRepeats)
{
    HWND top = Show("Repeat", 20, 20, 300, 100);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, top, nullptr, nullptr, nullptr);
    SetActiveWindow(top);
    SetFocus(edit);
    xcb_keycode_t b = KeycodeFor('b');
    PumpUntil([] { return false; }, 50);
    fvplatform::RecordMessages(true);
    // Held past the server's repeat delay, the key repeats.
    FakeKey(b, true);
    xcb_flush(c_);
    // Three characters mean the first press and at least two repeats, since the key goes down only
    // once.
    ASSERT_TRUE(PumpUntil([&] { return fvplatform::WindowText(edit).size() >= 3; }))
        << "no repeats: " << fvplatform::WindowText(edit);
    FakeKey(b, false);
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_KEYUP); }));
    // X by default reports a repeating key as release and press pairs. The checks below demand
    // that those releases are dropped: WM_KEYUP must come once, at the very end.
    std::vector<UINT> messages;
    std::vector<LPARAM> repeats;
    for (const auto& m : fvplatform::RecordedMessages()) {
        if (m.hwnd != edit || (m.message != WM_KEYDOWN && m.message != WM_KEYUP))
            continue;
        messages.push_back(m.message);
        if (m.message == WM_KEYDOWN)
            repeats.push_back((m.lParam >> 30) & 1);
    }
    // Key downs only, the first fresh and the others repeats, then the one release.
    ASSERT_GE(repeats.size(), 3u);
    EXPECT_EQ(repeats[0], 0);
    // Exactly one key down may be unmarked. With three recorded, two must have bit 30 set.
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 1), static_cast<long>(repeats.size()) - 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_KEYUP), 1);
    EXPECT_EQ(messages.back(), static_cast<UINT>(WM_KEYUP));
}

TEST_F(X11Display, TheWindowManagerResizesMovesAndClosesWindows)
{
    HWND hwnd = Show("Resize", 30, 40, 260, 180);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    PumpUntil([] { return false; }, 50);
    fvplatform::RecordMessages(true);
    // The values have to stand in the order of the mask bits: x, y, width, height.
    uint32_t geometry[4] = {100, 120, 300, 200};
    xcb_configure_window(c_, xid,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    xcb_flush(c_);
    LPARAM size = 0;
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& m : fvplatform::RecordedMessages())
            if (m.hwnd == hwnd && m.message == WM_SIZE)
                size = m.lParam;
        return size == MAKELPARAM(300, 200);
    })) << "last WM_SIZE " << LOWORD(size) << "x" << HIWORD(size);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    POINT origin{0, 0};
    // The client origin must equal the X window's own position: the client area starts at the X
    // window's corner and fills it, with no frame drawn inside.
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 120);
    EXPECT_TRUE(Seen(WM_MOVE));

    // What the window then paints fills the new size on the server.
    int w = 0, h = 0;
    EXPECT_TRUE(PumpUntil([&] {
        std::vector<uint32_t> px = XImage(xid, w, h);
        return w == 300 && h == 200 && px[199 * 300 + 299] == 0xFFFF0000u;
    }));

    // The window manager's close button.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = xid;
    close.type = Atom("WM_PROTOCOLS");
    close.data.data32[0] = Atom("WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server sends the event to the client that created the window,
    // which is the window system under test.
    xcb_send_event(c_, 0, xid, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    xcb_flush(c_);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_CLOSE); }));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd) && fvplatform::X11WindowOf(hwnd) == 0; }))
        << "the default answer to WM_CLOSE destroys the window";
}

TEST_F(X11Display, AnIdleMessageLoopWaitsWithoutSpinning)
{
    HWND hwnd = Show("Idle", 0, 0, 100, 80);
    PumpUntil([] { return false; }, 50);
    MSG msg;
    // Emptying the queue first means the measured loop below starts with nothing to do but wait
    // for the timer.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        fvplatform::ProcessMessage(msg);
    SetTimer(hwnd, 7, 1000, nullptr);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    DWORD start = GetTickCount();
    bool timer = false;
    // GetMessageA gives 0 for WM_QUIT, which would end the loop without the timer; the ASSERT
    // below catches that. The timer message is taken before it is dispatched.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && msg.wParam == 7) {
            timer = true;
            break;
        }
        fvplatform::ProcessMessage(msg);
    }
    DWORD elapsed = GetTickCount() - start;
    getrusage(RUSAGE_SELF, &after);
    auto micros = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    ASSERT_TRUE(timer);
    // The timer follows the real clock: never early (how late depends on the machine's load).
    EXPECT_GE(elapsed, 990u);
    // User and system time together must stay below 100000 microseconds, a tenth of the one-second
    // wait. A loop that spun would use up nearly the whole second. Only this process is counted,
    // so the X server's work does not matter.
    EXPECT_LT(micros(after) - micros(before), 100000L) << "the loop spun while it waited";
}

TEST_F(X11Display, AMessageBoxIsADialogAnsweredFromTheKeyboard)
{
    HWND owner = Show("Owner", 100, 100, 400, 300);
    xcb_keycode_t tab = KeycodeFor(0xff09);
    xcb_keycode_t enter = KeycodeFor(0xff0d);
    ASSERT_NE(tab, 0);
    ASSERT_NE(enter, 0);
    std::string title;
    bool ownerDisabled = false;
    int colours = 0;
    // MessageBoxA returns only when the box is answered, so the box is inspected and answered from
    // this hook, which runs inside its modal loop. What the hook finds is kept in the locals above
    // and checked after the return.
    fvplatform::SetModalHook([&](const fvplatform::ModalContext& context) {
        // Only the first idle call acts. Without this the Tab and Enter keys would be sent again
        // on later calls.
        if (context.idleCount != 0)
            return;
        CurrentDisplayBackend()->Sync();
        // The X window belongs to the top-level window, so the root ancestor is looked up in case
        // the context names a child.
        xcb_window_t xid = fvplatform::X11WindowOf(GetAncestor(context.window, GA_ROOT));
        title = xid ? Property(xid, "_NET_WM_NAME") : "";
        ownerDisabled = !IsWindowEnabled(owner);
        // Its text and buttons are drawn: more than a background colour on the server.
        int w = 0, h = 0;
        std::vector<uint32_t> px = XImage(xid, w, h);
        // Sorting brings equal pixels together, so unique leaves one of each and the distance is
        // the number of distinct colours.
        std::sort(px.begin(), px.end());
        colours = static_cast<int>(std::unique(px.begin(), px.end()) - px.begin());
        // Tab moves from the default Yes to No; Enter presses it.
        Tap(tab);
        Tap(enter);
    });
    int answer = MessageBoxA(owner, "Save the changes to the W-2?", "Formovar", MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(title, "Formovar");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_GT(colours, 2);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(X11Display, ClipboardTextIsOfferedAsTheClipboardSelection)
{
    HWND hwnd = Show("Clip", 0, 0, 100, 80);
    ASSERT_TRUE(OpenClipboard(hwnd));
    EmptyClipboard();
    // The text takes 5 bytes with its terminator, which CF_TEXT needs, and the block has 6. After
    // SetClipboardData the clipboard owns the block, so it is not freed here.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(h), "Caf\xE9", 5);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    PumpUntil([] { return false; }, 50);

    // A selection is handed over through a property on the asking client's window. This one is
    // never mapped and only gives the answer somewhere to go.
    xcb_window_t requestor = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, requestor, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t utf8 = Atom("UTF8_STRING");
    xcb_atom_t into = Atom("FV_TEST_PASTE");
    xcb_convert_selection(c_, requestor, Atom("CLIPBOARD"), utf8, into, XCB_CURRENT_TIME);
    xcb_flush(c_);
    bool answered = false;
    // The selection's owner is the window system in this same process, so the request is answered
    // only while this loop pumps.
    ASSERT_TRUE(PumpUntil([&] {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            // An event sent by another client has the top bit of its type set: a selection notice,
            // 31, arrives as 159. The mask removes that bit.
            if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
                answered = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property == into;
            std::free(e);
        }
        return answered;
    }));
    EXPECT_EQ(Property(requestor, "FV_TEST_PASTE"), "Caf\xC3\xA9");
}

TEST_F(X11Display, TextAnotherProgramCopiedIsPastedAsWindows1252)
{
    HWND hwnd = Show("Paste", 0, 0, 100, 80);
    xcb_window_t owner = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, owner, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t clipboard = Atom("CLIPBOARD");
    xcb_atom_t utf8 = Atom("UTF8_STRING");
    xcb_set_selection_owner(c_, owner, clipboard, XCB_CURRENT_TIME);
    // A round trip: the server has made us the owner before the window system asks.
    std::free(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard), nullptr));
    // The other program answers the request while the window system waits for it.
    std::thread other([&] {
        const DWORD until = fvplatform::MonotonicMilliseconds() + kTimeoutMs;
        for (;;) {
            // Polling instead of a blocking wait lets the thread keep its deadline. If no request
            // ever comes it still ends, and the join below returns.
            xcb_generic_event_t* e = xcb_poll_for_event(c_);
            if (!e) {
                // Woken by the request itself, not by a guess at how long it takes.
                const int left = static_cast<int32_t>(until - fvplatform::MonotonicMilliseconds());
                if (left <= 0 || xcb_connection_has_error(c_))
                    return;
                pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
                ::poll(&p, 1, left);
                continue;
            }
            bool done = false;
            if ((e->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
                auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
                // The literal is split before the 5 because a hex escape takes all the hex digits
                // that follow, so \xAC5 would be read as one number.
                static const char kText[] = "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC" "5";
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, r->property, utf8, 8,
                                    sizeof kText - 1, kText);
                xcb_selection_notify_event_t n{};
                n.response_type = XCB_SELECTION_NOTIFY;
                n.time = r->time;
                n.requestor = r->requestor;
                n.selection = r->selection;
                n.target = r->target;
                // Naming no property is how a selection owner refuses a target it cannot supply.
                n.property = r->target == utf8 ? r->property : static_cast<xcb_atom_t>(XCB_NONE);
                xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
                xcb_flush(c_);
                done = true;
            }
            std::free(e);
            if (done)
                return;
        }
    });
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    // The block belongs to the clipboard, so the text is copied out while it is locked and before
    // the clipboard is closed.
    std::string text = data ? static_cast<const char*>(GlobalLock(data)) : "";
    if (data)
        GlobalUnlock(data);
    CloseClipboard();
    // The thread uses c_ and this function's locals, so it must end before the test does.
    other.join();
    // The UTF-8 input becomes one byte per character in Windows-1252, where the euro sign is 0x80.
    EXPECT_EQ(text, "Gr\xFC\xDF \x80" "5");
}

TEST_F(X11Display, TheCaretBlinksOnTheServer)
{
    HWND hwnd = Show("Caret", 10, 10, 200, 100);
    xcb_window_t xid = fvplatform::X11WindowOf(hwnd);
    ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 16));
    SetCaretPos(20, 10);
    ShowCaret(hwnd);
    // The caret is 2 wide and 16 high at (20, 10), so it covers rows 10 to 25, and the pixel at
    // (20, 12) lies inside it.
    auto pixel = [&] {
        int w = 0, h = 0;
        std::vector<uint32_t> px = XImage(xid, w, h);
        return px.empty() ? 0u : px[static_cast<size_t>(12) * w + 20];
    };
    // Shown, the caret inverts the red under it; then it blinks off and on again.
    ASSERT_TRUE(PumpUntil([&] { return pixel() == 0xFF00FFFFu; }));
    DWORD on = fvplatform::MonotonicMilliseconds();
    ASSERT_TRUE(PumpUntil([&] { return pixel() == 0xFFFF0000u; }));
    DWORD off = fvplatform::MonotonicMilliseconds();
    // The count starts when the test first sees the caret, which may be a little after it
    // appeared, so the measured time can be shorter than the real phase.
    EXPECT_GE(off - on, 400u);
    ASSERT_TRUE(PumpUntil([&] { return pixel() == 0xFF00FFFFu; }));
    HideCaret(hwnd);
    PumpUntil([] { return false; }, 700);
    EXPECT_EQ(pixel(), 0xFFFF0000u) << "a hidden caret still shows";
    DestroyCaret();
}

// No server at all: the window system stays headless.
TEST(DisplayChoice, FollowsTheEnvironmentAndStaysHeadlessWithoutAServer)
{
    // A null pointer means the variable is unset. The first field goes into FV_DISPLAY, which wins
    // over DISPLAY: "headless" holds even with ":5" set, and "x11" even with no display named.
    struct Case {
        const char* forced;
        const char* display;
        fvplatform::DisplayKind want;
    };
    const Case cases[] = {
        {nullptr, nullptr, fvplatform::DisplayKind::Headless},
        {nullptr, ":5", fvplatform::DisplayKind::X11},
        {"headless", ":5", fvplatform::DisplayKind::Headless},
        {"x11", nullptr, fvplatform::DisplayKind::X11},
    };
    // had keeps a variable that was unset apart from one set to an empty string, so the restore
    // can unset it again. The value is copied because later setenv calls may invalidate what
    // getenv returned.
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "FV_DISPLAY"})
        saved.push_back({name, std::getenv(name) != nullptr, std::getenv(name) ? std::getenv(name) : ""});
    for (const Case& c : cases) {
        if (c.forced)
            setenv("FV_DISPLAY", c.forced, 1);
        else
            unsetenv("FV_DISPLAY");
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_EQ(fvplatform::RequestedDisplay(), c.want) << (c.forced ? c.forced : "-") << " "
                                                          << (c.display ? c.display : "-");
    }
    // The loop above uses EXPECT, so a failed case does not skip this restore, and the tests that
    // follow find the environment as it was.
    for (const Saved& s : saved) {
        if (s.had)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }

    std::string error;
    // The name is passed in directly, so the environment plays no part here. A failed start must
    // give a reason and leave no backend behind.
    EXPECT_FALSE(fvplatform::StartX11Display("/nonexistent/socket:0", &error));
    EXPECT_NE(error.find("cannot open the X display"), std::string::npos) << error;
    EXPECT_EQ(fvplatform::CurrentDisplayBackend(), nullptr);
    EXPECT_EQ(fvplatform::CurrentDisplay(), fvplatform::DisplayKind::Headless);
}

} // namespace
