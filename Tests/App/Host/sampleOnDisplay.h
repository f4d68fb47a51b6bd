// Test support: the sample employer's W-2s in the payroll window on the suite's
// own Xvfb, the viewer in this process, and what the server holds of a window
// read back as a picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "App/Payroll/QsfFormView.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Display.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Tests/App/Host/displayDriver.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tools/SampleHost/SampleCallback.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace fvtest {

// Opens the sample employer in a real viewer on an X server and lets a test look at the result
// from both sides. SetUp builds the employer into one memory image, and ShowW2 opens that image
// and returns the view the drawing and clicking helpers take. OnServer reads the pixels the X
// server holds, while Painted has the view draw into memory, so the two pictures can be compared.
// X requests name the top-level's X window, so InXWindow converts child positions first.
class SampleOnDisplay : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        ASSERT_TRUE(x_.Start());
        // Copied after Start, which is what fills them; before it the driver holds a null
        // connection and root 0.
        c_ = x_.c;
        root_ = x_.root;
        // viewer_ is read anew for each message, so the hook can be set before ShowW2 makes a
        // viewer. A message the viewer takes is not passed on to ProcessMessage.
        x_.preTranslate = [this](MSG* msg) { return viewer_ != nullptr && viewer_->PreTranslateMessage(msg); };
        app->realKernel = true;
        ASSERT_TRUE(
            app->Init((fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\").c_str(), Framework().c_str()));
        ASSERT_TRUE(BuildSampleEmployer(CreateVKREntity, image_, size_));
    }
    void TearDown() override
    {
        // The order matters: the viewer goes first, then the application, and only then the image
        // they were opened on. The display stops last, as its windows must be gone by then.
        if (viewer_ != nullptr && !host_.closed)
            viewer_->Release();
        PayrollTest::TearDown();
        std::free(image_);
        x_.Stop();
    }

    bool PumpUntil(const std::function<bool()>& done, int ms = DisplayDriver::kTimeoutMs)
    {
        return x_.PumpUntil(done, ms);
    }

    // The W-2 in the payroll window. The copy chooser is answered with its
    // "Select"; before that, chooser (when given) sees it while it is up.
    zQsfFormView* ShowW2(const std::function<void(HWND)>& chooser = {})
    {
        // Scripted before the viewer opens anything, so the answer is ready when the chooser comes
        // up. The lambda keeps its own copy of chooser, since a reference could outlive the
        // caller's temporary.
        harness->ScriptModal([this, chooser](HWND modal) {
            if (chooser)
                chooser(modal);
            HWND select = harness->FindByText("Select", modal);
            EXPECT_NE(select, nullptr);
            harness->ClickItem(modal, ::GetDlgCtrlID(select));
        });
        uint32_t error = 0;
        viewer_ = CreateEditableViewer(&error, &host_, nullptr);
        EXPECT_NE(viewer_, nullptr);
        if (viewer_ == nullptr)
            return nullptr;
        viewer_->OpenFromMemory(&error, image_, size_);
        EXPECT_EQ(error, 0u);
        viewer_->ShowForms(&error, "W2      ", 1, 1, 0, 0);
        EXPECT_EQ(error, 0u);
        viewer_->Activate(&error);
        EXPECT_EQ(error, 0u);
        zQsfFormView* view = nullptr;
        // A visible view is not enough: its top-level must have an X window too, or the server
        // helpers have nothing to address. On a timeout the failure is recorded but the test runs
        // on, so callers check the result for null.
        EXPECT_TRUE(PumpUntil([&] {
            for (HWND w : harness->AllWindows())
                if (auto* v = dynamic_cast<zQsfFormView*>(CWnd::FromHandlePermanent(w)); v && ::IsWindowVisible(w))
                    view = v;
            return view != nullptr && fvplatform::X11WindowOf(::GetAncestor(view->m_hWnd, GA_ROOT)) != 0;
        }));
        return view;
    }

    // A point of a window's client area in its top-level's X window (a menu bar
    // is in there too).
    POINT InXWindow(HWND window, POINT at)
    {
        ::ClientToScreen(window, &at);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, fvplatform::X11WindowOf(::GetAncestor(window, GA_ROOT)), root_, 0, 0),
            nullptr);
        // Both positions are relative to the root, so their difference is relative to the
        // top-level: a point at screen (130, 90) in a top-level at (100, 50) becomes (30, 40).
        if (t)
            at = POINT{at.x - t->dst_x, at.y - t->dst_y};
        std::free(t);
        return at;
    }
    // A window's client area (any depth) as the server shows it, 0xFFRRGGBB.
    fvplatform::gdi::Image OnServer(HWND window)
    {
        fvplatform::gdi::Image shot;
        const xcb_window_t xid = fvplatform::X11WindowOf(::GetAncestor(window, GA_ROOT));
        RECT client{};
        ::GetClientRect(window, &client);
        const POINT at = InXWindow(window, POINT{0, 0});
        // An image of zero width tells the caller that nothing could be read. The same comes back
        // when the server refuses the request, as X does for a window that is not viewable or an
        // area reaching off the screen.
        if (xid == 0 || client.right <= 0 || client.bottom <= 0 || at.x < 0 || at.y < 0)
            return shot;
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, xid, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                          static_cast<uint16_t>(client.right), static_cast<uint16_t>(client.bottom), ~0u),
            nullptr);
        if (r && xcb_get_image_data_length(r) >= client.right * client.bottom * 4) {
            shot.width = client.right;
            shot.height = client.bottom;
            // The row length is taken from the reply: 30000 bytes over 75 rows give 400, which is
            // 100 pixels of 4 bytes.
            const int stride = xcb_get_image_data_length(r) / client.bottom;
            const auto* data = xcb_get_image_data(r);
            // The top byte of a server pixel carries no colour, so it is replaced: 0x00336699 is
            // stored as 0xFF336699.
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x)
                    shot.pixels.push_back(0xFF000000u |
                                          (*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu));
        }
        std::free(r);
        return shot;
    }

    // The view drawing its client area into a memory bitmap, as it paints.
    static fvplatform::gdi::Image Painted(zQsfFormView* view)
    {
        RECT client{};
        ::GetClientRect(view->m_hWnd, &client);
        zafMemoryDC memory;
        fvplatform::gdi::Image picture;
        // Returns an empty picture without recording a failure, so a caller checks the size before
        // comparing.
        if (memory.Create(nullptr, client.right, client.bottom).IsError())
            return picture;
        zpError drawn(kNoError);
        view->Draw(drawn, &memory, client, false);
        EXPECT_TRUE(drawn.IsOK()) << drawn.GetCode();
        fvplatform::gdi::GetDCImage(memory.GetSafeHdc(), picture);
        return picture;
    }
    // A click (XTEST) at a point of the view's client area.
    void Click(zQsfFormView* view, POINT at, int button)
    {
        at = InXWindow(view->m_hWnd, at);
        // The reverse of InXWindow's last step, because the motion below is given relative to the
        // root: (30, 40) in a top-level at (100, 50) goes back to (130, 90).
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c_,
            xcb_translate_coordinates(c_, fvplatform::X11WindowOf(::GetAncestor(view->m_hWnd, GA_ROOT)), root_,
                                      static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)),
            nullptr);
        ASSERT_NE(t, nullptr);
        at = POINT{t->dst_x, t->dst_y};
        std::free(t);
        // The pointer moves first, since a faked button press carries no position and lands
        // wherever the pointer is.
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(at.x),
                            static_cast<int16_t>(at.y), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        // Sends the queued requests now. The view handles the click only when the message loop
        // next runs, so a test pumps afterwards.
        xcb_flush(c_);
    }

    DisplayDriver x_;
    // Borrowed from x_, which disconnects it in Stop.
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    // Allocated by BuildSampleEmployer and freed in TearDown; still null if SetUp ended early,
    // which free accepts.
    void* image_ = nullptr;
    uint32_t size_ = 0;
    SampleCallback host_{nullptr};
    IEditableViewer* viewer_ = nullptr;
};

} // namespace fvtest
