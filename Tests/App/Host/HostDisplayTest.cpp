// A payroll host on a real display: the test host (its own process, the two
// host headers and dlopen only) shows the sample employer's W-2s in the
// viewer on the suite's own Xvfb, and XTEST gives the input a person would.
// What the host gets back is read with the framework in this process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "Platform/Win32/Win32File.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/Platform/Win32/XMappedWindows.h"
#include "Tests/Platform/Win32/XServerFixture.h"
#include "Tools/SampleHost/SampleChanges.h"

namespace {

// Keysyms (X11/keysymdef.h).
constexpr uint32_t kTab = 0xff09, kReturn = 0xff0d, kEscape = 0xff1b, kUp = 0xff52, kDown = 0xff54, kAlt = 0xffe9,
                   kF4 = 0xffc1;
constexpr int kTimeoutMs = 30000;

// Places in the windows the viewer shows, from its dialog and form layout:
// the form copy chooser's "Select" button, and box 1 of the W-2 in the payroll
// window's X window (no menu bar); the dialog view's "Save and Close" button
// keeps its distance to the window's bottom left corner.
constexpr POINT kSelectButton{258, 379};
constexpr POINT kBox1{521, 50};
constexpr POINT kSaveAndCloseFromBottomLeft{62, 57};

class HostOnDisplay : public fvtest::PayrollTest {
protected:
    void SetUp() override
    {
        fvtest::PayrollTest::SetUp();
        ASSERT_TRUE(server_.Start()) << server_.error();
        c_ = xcb_connect(server_.display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        LoadKeymap();
        saved_ = folder + "/saved.dat";
        shown_ = folder + "/shown.dat";
        StartHost();
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (c_)
            xcb_disconnect(c_);
        server_.Stop();
        fvtest::PayrollTest::TearDown();
    }

    void StartHost()
    {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const std::string data = folder + "/hostdata";
        const std::string display = server_.display();
        pid_t parent = ::getpid();
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            ::dup2(fds[1], 1);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("FV_DISPLAY", "x11", 1);
            // What the unloaded library's statics held looks leaked to the leak checker of a
            // sanitized build (the same code's leaks are checked in process by the other suites).
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
            ::execl(FV_TEST_HOST, FV_TEST_HOST, FV_FORMOVAR_LIBRARY, FV_SAMPLE_TEMPLATES_DIR, data.c_str(),
                    saved_.c_str(), shown_.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }

    // What the host printed until it said text or ended; false when the time ran out first.
    bool HostSays(const std::string& text, int ms = kTimeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (said_.find(text) == std::string::npos) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
            if (left <= 0)
                return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return said_.find(text) != std::string::npos;
            said_.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    // The host's exit status once it ended.
    int HostExit()
    {
        int status = 0;
        for (int waited = 0; waited < kTimeoutMs; waited += 20) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -2;
    }

    // Polls a condition on the server until it holds or the time is up.
    bool Until(const std::function<bool()>& done, int ms = kTimeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string Name(xcb_window_t w)
    {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::string name;
        if (p)
            name.assign(static_cast<const char*>(xcb_get_property_value(p)),
                        static_cast<size_t>(xcb_get_property_value_length(p)));
        std::free(p);
        return name;
    }
    // The mapped top-level windows: with the title, or the override-redirect ones (menus, tips).
    std::vector<xcb_window_t> Mapped(const char* title, bool popups = false)
    {
        std::vector<xcb_window_t> found;
        for (const fvtest::MappedWindow& w : fvtest::MappedRootChildren(c_, root_))
            if (popups ? w.overrideRedirect : Name(w.window) == title)
                found.push_back(w.window);
        return found;
    }
    xcb_window_t WaitForWindow(const char* title)
    {
        xcb_window_t w = 0;
        EXPECT_TRUE(Until([&] {
            std::vector<xcb_window_t> all = Mapped(title);
            w = all.empty() ? 0 : all.front();
            return w != 0;
        })) << title;
        return w;
    }
    size_t Popups() { return Mapped(nullptr, true).size(); }
    // The window has the keyboard: keys typed now reach it.
    bool HasFocus(xcb_window_t w)
    {
        xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const bool has = f && f->focus == w;
        std::free(f);
        return has;
    }
    xcb_window_t WaitForFocus(const char* title)
    {
        xcb_window_t w = WaitForWindow(title);
        EXPECT_TRUE(Until([&] { return HasFocus(w); })) << title;
        return w;
    }

    POINT Origin(xcb_window_t w)
    {
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        POINT p{t ? t->dst_x : 0, t ? t->dst_y : 0};
        std::free(t);
        return p;
    }
    // The dialog view's "Save and Close" button in the window.
    POINT SaveAndClose(xcb_window_t w)
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        const int height = g != nullptr ? g->height : 0;
        std::free(g);
        return POINT{kSaveAndCloseFromBottomLeft.x, height - kSaveAndCloseFromBottomLeft.y};
    }
    // The window's picture on the server, 0xRRGGBB row by row.
    std::vector<uint32_t> Image(xcb_window_t w)
    {
        std::vector<uint32_t> px;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (!g)
            return px;
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), nullptr);
        if (r && xcb_get_image_data_length(r) >= g->width * g->height * 4) {
            const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
            px.assign(data, data + static_cast<size_t>(g->width) * g->height);
            for (uint32_t& p : px)
                p &= 0xFFFFFF;
        }
        std::free(r);
        std::free(g);
        return px;
    }
    // A pixel of the window, 0xRRGGBB.
    uint32_t Pixel(xcb_window_t w, POINT at)
    {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                              1, 1, ~0u),
            nullptr);
        uint32_t px = 0;
        if (r && xcb_get_image_data_length(r) >= 4)
            std::memcpy(&px, xcb_get_image_data(r), 4);
        std::free(r);
        return px & 0xFFFFFF;
    }

    void LoadKeymap()
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        minKeycode_ = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            c_,
            xcb_get_keyboard_mapping(c_, setup->min_keycode,
                                     static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        ASSERT_NE(r, nullptr);
        perKeycode_ = r->keysyms_per_keycode;
        const xcb_keysym_t* ks = xcb_get_keyboard_mapping_keysyms(r);
        keysyms_.assign(ks, ks + xcb_get_keyboard_mapping_keysyms_length(r));
        std::free(r);
    }
    xcb_keycode_t Keycode(uint32_t ks, bool& shifted)
    {
        for (size_t i = 0; perKeycode_ && i < keysyms_.size() / perKeycode_; ++i)
            for (size_t col = 0; col < std::min<size_t>(2, perKeycode_); ++col)
                if (keysyms_[i * perKeycode_ + col] == ks) {
                    shifted = col == 1;
                    return static_cast<xcb_keycode_t>(minKeycode_ + i);
                }
        ADD_FAILURE() << "no key for keysym " << ks;
        return 0;
    }
    void Fake(uint8_t type, uint8_t detail)
    {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void Key(uint32_t ks, bool withAlt = false)
    {
        bool shifted = false, unused = false;
        const xcb_keycode_t code = Keycode(ks, shifted);
        const xcb_keycode_t shift = Keycode(0xffe1, unused), alt = Keycode(kAlt, unused);
        if (withAlt)
            Fake(XCB_KEY_PRESS, alt);
        if (shifted)
            Fake(XCB_KEY_PRESS, shift);
        Fake(XCB_KEY_PRESS, code);
        Fake(XCB_KEY_RELEASE, code);
        if (shifted)
            Fake(XCB_KEY_RELEASE, shift);
        if (withAlt)
            Fake(XCB_KEY_RELEASE, alt);
        xcb_flush(c_);
    }
    void Type(const std::string& text)
    {
        for (char ch : text)
            Key(static_cast<unsigned char>(ch));
    }
    void Click(xcb_window_t w, POINT at, int button = 1)
    {
        const POINT o = Origin(w);
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(o.x + at.x),
                            static_cast<int16_t>(o.y + at.y), 0);
        Fake(XCB_BUTTON_PRESS, static_cast<uint8_t>(button));
        Fake(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button));
        xcb_flush(c_);
    }

    // The second employee's W-2 in the payroll window: Down in the copy chooser, then "Select".
    xcb_window_t ShowSecondW2()
    {
        EXPECT_TRUE(HostSays("showing"));
        xcb_window_t chooser = WaitForFocus("Select Form W-2 Wage and Tax Statement");
        Key(kDown);
        Click(chooser, kSelectButton);
        xcb_window_t frame = WaitForFocus("Payroll Tax Form");
        // Drawn: box 1's amount is on the server.
        EXPECT_TRUE(Until([&] { return Pixel(frame, POINT{kBox1.x + 100, kBox1.y}) != 0; }));
        return frame;
    }
    // A menu or tip window with its corner at the screen point.
    bool PopupAt(POINT at)
    {
        for (xcb_window_t w : Mapped(nullptr, true)) {
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
            const bool here = g && std::abs(g->x - at.x) <= 2 && std::abs(g->y - at.y) <= 2;
            std::free(g);
            if (here)
                return true;
        }
        return false;
    }
    // Box 1 of the W-2 is calculated: a right click into it opens its context
    // menu, whose Override (the last item) makes it typable.
    void OverrideBox1(xcb_window_t frame)
    {
        Click(frame, kBox1, 3);
        const POINT o = Origin(frame);
        const POINT at{o.x + kBox1.x, o.y + kBox1.y};
        ASSERT_TRUE(Until([&] { return PopupAt(at); })) << "the context menu at the mouse";
        Key(kUp);
        Key(kReturn);
        ASSERT_TRUE(Until([&] { return !PopupAt(at); }));
    }
    // The W-2 values the viewer's save changed.
    std::string Changes()
    {
        app->realKernel = true;
        EXPECT_TRUE(app->Init((fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\").c_str(),
                              Framework().c_str()));
        std::string changes;
        EXPECT_TRUE(ChangedW2Values(*app->GetEntityList(), shown_, saved_, changes));
        return changes;
    }

    fvtest::XServer server_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string said_;
    std::string saved_, shown_;
    std::vector<xcb_keysym_t> keysyms_;
    xcb_keycode_t minKeycode_ = 8;
    size_t perKeycode_ = 0;
};

TEST_F(HostOnDisplay, TheUserOverridesBox1AndSavesWithSaveAndClose)
{
    xcb_window_t frame = ShowSecondW2();
    OverrideBox1(frame);
    Type("61200.00");
    Key(kTab);
    Click(frame, SaveAndClose(frame));
    ASSERT_TRUE(HostSays("saves 1 closed yes")) << said_;
    EXPECT_EQ(HostExit(), 0);
    EXPECT_EQ(std::filesystem::status(saved_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Box 1 of copy 2 changed, nothing else of any copy.
    EXPECT_EQ(Changes(), "  W-2 2 (employee XXX-XX-8912): WAGES 41,876.50 -> 61,200.00\n");
}

TEST_F(HostOnDisplay, ThePayrollWindowHasNoMenuBarAndSaveAndCloseSavesNothingUnchanged)
{
    xcb_window_t frame = ShowSecondW2();
    ASSERT_EQ(Popups(), 0u);
    // Alt+F opens no menu: the window has none.
    Key('f', true);
    Key(kEscape);
    Click(frame, SaveAndClose(frame));
    ASSERT_TRUE(HostSays("saves 1 closed yes")) << said_;
    EXPECT_EQ(Popups(), 0u);
    EXPECT_EQ(HostExit(), 0);
    EXPECT_EQ(Changes(), "");
}

TEST_F(HostOnDisplay, ClosingWithUnsavedChangesAsksAndNoClosesWithoutSaving)
{
    xcb_window_t frame = ShowSecondW2();
    OverrideBox1(frame);
    Type("61200.00");
    Key(kTab);
    Key(kF4, true);
    ASSERT_NE(WaitForWindow("Payroll Tax Form"), 0u);
    // The question is a dialog of its own, with the keyboard; "No" by its mnemonic.
    xcb_window_t question = 0;
    ASSERT_TRUE(Until([&] {
        xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        question = f != nullptr && f->focus != frame && f->focus > 1 ? f->focus : 0;
        std::free(f);
        return question != 0 && Name(question) != "";
    }));
    Key('n');
    ASSERT_TRUE(HostSays("closed yes")) << said_;
    EXPECT_NE(said_.find("saves 0 closed yes"), std::string::npos) << said_;
    EXPECT_EQ(HostExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(saved_));
}

} // namespace
