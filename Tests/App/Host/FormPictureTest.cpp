// The form on a real X display is the screen painter's picture: the viewer
// runs in this process over the suite's own Xvfb, and what the server holds
// of the form view's client area is compared, pixel for pixel, with the view
// drawing the same form, zoom and origin into a memory bitmap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "App/Payroll/QsfFormView.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Display.h"
#include "Tests/App/Host/sampleOnDisplay.h"

namespace {

using fvplatform::gdi::Image;

// Box 1 of the W-2 in the form view's client area.
constexpr POINT kBox1InView{521, 48};
// Keysyms (X11/keysymdef.h).
constexpr uint32_t kTab = 0xff09;

class FormPicture : public fvtest::SampleOnDisplay {
protected:
    void TearDown() override
    {
        fvplatform::SetPopupMenuHook(previousPopup_);
        fvtest::SampleOnDisplay::TearDown();
    }

    POINT InXWindow(zQsfFormView* view, POINT at) { return SampleOnDisplay::InXWindow(view->m_hWnd, at); }
    // The view's client area as the server shows it.
    Image OnServer(zQsfFormView* view) { return SampleOnDisplay::OnServer(view->m_hWnd); }
    // The child windows over the view (the field's editor) are theirs to paint.
    static void MaskChildren(zQsfFormView* view, Image& a, Image& b)
    {
        for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child))
                continue;
            RECT r{};
            ::GetWindowRect(child, &r);
            POINT corner[2]{{r.left, r.top}, {r.right, r.bottom}};
            ::ScreenToClient(view->m_hWnd, &corner[0]);
            ::ScreenToClient(view->m_hWnd, &corner[1]);
            for (int y = std::max<LONG>(0, corner[0].y); y < std::min<LONG>(a.height, corner[1].y); ++y)
                for (int x = std::max<LONG>(0, corner[0].x); x < std::min<LONG>(a.width, corner[1].x); ++x)
                    a.pixels[size_t(y) * a.width + x] = b.pixels[size_t(y) * b.width + x] = 0;
        }
    }
    // Where the two pictures differ first, for the failure message.
    static std::string FirstDifference(const Image& a, const Image& b)
    {
        if (a.width != b.width || a.height != b.height)
            return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) +
                   "x" + std::to_string(b.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.At(x, y) != b.At(x, y))
                    return "at " + std::to_string(x) + "," + std::to_string(y);
        return "";
    }
    // Pumps until the server shows what the view paints (children aside).
    bool ServerShowsThePainting(zQsfFormView* view, std::string& difference)
    {
        return PumpUntil([&] {
            Image shot = OnServer(view), painted = Painted(view);
            if (shot.pixels.empty() || painted.pixels.size() != shot.pixels.size()) {
                difference = FirstDifference(shot, painted);
                return false;
            }
            MaskChildren(view, shot, painted);
            difference = FirstDifference(shot, painted);
            return difference.empty();
        });
    }

    void Key(uint32_t keysym) { x_.Key(keysym); }
    fvplatform::PopupMenuHook previousPopup_;
};

TEST_F(FormPicture, TheServerShowsThePaintersPictureBeforeAndAfterTyping)
{
    zQsfFormView* view = ShowW2();
    ASSERT_NE(view, nullptr);
    std::string difference;
    ASSERT_TRUE(ServerShowsThePainting(view, difference)) << difference;
    const Image before = OnServer(view);

    // Box 1 is calculated: its context menu's last entry (Override) makes it typable.
    previousPopup_ = fvplatform::SetPopupMenuHook([](HMENU menu, HWND) {
        return ::GetMenuItemID(menu, ::GetMenuItemCount(menu) - 1);
    });
    ASSERT_TRUE(x_.HasTheKeyboard(::GetAncestor(view->m_hWnd, GA_ROOT)));
    Click(view, kBox1InView, 3);
    // The keys go to box 1's editor once it has the focus.
    ASSERT_TRUE(PumpUntil([] {
        char text[64] = {};
        ::GetWindowTextA(::GetFocus(), text, sizeof text);
        return std::string(text) == "52,345.00";
    }));
    for (char ch : std::string("61200.00"))
        Key(static_cast<unsigned char>(ch));
    Key(kTab);
    ASSERT_TRUE(PumpUntil([&] {
        Image shot = OnServer(view);
        return shot.pixels.size() == before.pixels.size() && shot != before;
    }));
    ASSERT_TRUE(ServerShowsThePainting(view, difference)) << difference;
    // The new digits are in box 1: its value line is drawn anew.
    const Image after = OnServer(view);
    int changed = 0;
    for (int y = kBox1InView.y - 10; y < kBox1InView.y + 10; ++y)
        for (int x = kBox1InView.x - 100; x < kBox1InView.x + 100; ++x)
            changed += after.At(x, y) != before.At(x, y);
    EXPECT_GT(changed, 20);
}

} // namespace
