// Test support: the library's windows on the suite's own Xvfb in this process,
// the message loop run without blocking, and XTEST keys as a person types them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "Platform/Win32/Win32Display.h"
#include "Tests/Platform/Win32/XMappedWindows.h"
#include "Tests/Platform/Win32/XServerFixture.h"

namespace fvtest {

class DisplayDriver {
public:
    static constexpr int kTimeoutMs = 30000;

    // The server, the library's display on it and a connection of the test's own.
    ::testing::AssertionResult Start()
    {
        if (!server.Start())
            return ::testing::AssertionFailure() << server.error();
        std::string error;
        if (!fvplatform::StartX11Display(server.display(), &error))
            return ::testing::AssertionFailure() << error;
        c = xcb_connect(server.display().c_str(), nullptr);
        if (xcb_connection_has_error(c))
            return ::testing::AssertionFailure() << "no connection to " << server.display();
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        return ::testing::AssertionSuccess();
    }
    // After the windows are gone.
    void Stop()
    {
        fvplatform::StopDisplay();
        if (c)
            xcb_disconnect(c);
        c = nullptr;
        server.Stop();
    }

    // Runs the loop until done() holds or the time is up; preTranslate sees each message first.
    bool PumpUntil(const std::function<bool()>& done, int ms = kTimeoutMs)
    {
        const DWORD until = fvplatform::MonotonicMilliseconds() + static_cast<DWORD>(ms);
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                if (!preTranslate || !preTranslate(&msg))
                    fvplatform::ProcessMessage(msg);
            fvplatform::CurrentDisplayBackend()->Sync();
            if (done())
                return true;
            if (static_cast<int32_t>(until - fvplatform::MonotonicMilliseconds()) <= 0)
                return false;
            fvplatform::CurrentDisplayBackend()->Wait(10);
        }
    }
    // The top-level window has the server's input focus: keys typed now reach it.
    bool HasTheKeyboard(HWND top)
    {
        return PumpUntil([&] {
            const xcb_window_t frame = fvplatform::X11WindowOf(top);
            xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
            const bool has = f != nullptr && frame != 0 && f->focus == frame;
            std::free(f);
            return has;
        });
    }
    // The mapped override-redirect windows on the server (menus, tips).
    size_t Popups()
    {
        size_t n = 0;
        for (const fvtest::MappedWindow& w : fvtest::MappedRootChildren(c, root))
            n += w.overrideRedirect ? 1 : 0;
        return n;
    }
    // The distinct colours of a rectangle of a window's client area, as the server shows them.
    std::set<uint32_t> ColoursOnServer(HWND child, const RECT& inClient)
    {
        std::set<uint32_t> colours;
        const xcb_window_t xid = fvplatform::X11WindowOf(::GetAncestor(child, GA_ROOT));
        POINT at{inClient.left, inClient.top};
        ::ClientToScreen(child, &at);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xid, root, 0, 0), nullptr);
        if (t == nullptr)
            return colours;
        at = POINT{at.x - t->dst_x, at.y - t->dst_y};
        std::free(t);
        const int width = inClient.right - inClient.left;
        const int height = inClient.bottom - inClient.top;
        if (width <= 0 || height <= 0 || at.x < 0 || at.y < 0)
            return colours;
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xid, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
            nullptr);
        if (r != nullptr && xcb_get_image_data_length(r) >= width * height * 4) {
            const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
            for (int i = 0; i < width * height; ++i)
                colours.insert(px[i] & 0xFFFFFFu);
        }
        std::free(r);
        return colours;
    }
    // One key (an unshifted keysym) pressed and released.
    void Key(uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            c,
            xcb_get_keyboard_mapping(c, setup->min_keycode,
                                     static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        ASSERT_NE(r, nullptr);
        const xcb_keysym_t* ks = xcb_get_keyboard_mapping_keysyms(r);
        xcb_keycode_t code = 0;
        for (int i = 0; code == 0 && i < xcb_get_keyboard_mapping_keysyms_length(r); ++i)
            if (ks[i] == keysym && i % r->keysyms_per_keycode == 0)
                code = static_cast<xcb_keycode_t>(setup->min_keycode + i / r->keysyms_per_keycode);
        std::free(r);
        ASSERT_NE(code, 0) << keysym;
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
    }
    void Type(const std::string& text)
    {
        for (char ch : text)
            Key(static_cast<unsigned char>(ch));
    }

    XServer server;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::function<bool(MSG*)> preTranslate;
};

} // namespace fvtest
