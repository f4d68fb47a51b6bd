// Keyboard input from the display waits in the queue for the window that has
// the focus when the loop takes it out: keys typed ahead of a focus change
// land where the person meant them.
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

namespace {

class TypeAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        fvplatform::ResetDesktop();
        frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        first_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frame_, nullptr, nullptr, nullptr);
        second_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, frame_, nullptr, nullptr,
                                  nullptr);
        ASSERT_TRUE(frame_ && first_ && second_);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    void TearDown() override { fvplatform::ResetDesktop(); }

    HWND frame_ = nullptr, first_ = nullptr, second_ = nullptr;
};

TEST_F(TypeAhead, TheKeyGoesToTheFocusWhenItIsTakenOut)
{
    SetFocus(first_);
    fvplatform::PostKeyboardInput(WM_KEYDOWN, 'A', 1 | ('a' << 16));
    // The window the key was typed at goes; the focus moves on before the key is read.
    SetFocus(second_);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, second_);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
}

TEST_F(TypeAhead, AFilterSeesTheResolvedWindowAndWithoutFocusOrActiveWindowTheKeyIsLost)
{
    SetFocus(first_);
    fvplatform::PostKeyboardInput(WM_KEYDOWN, 'B', 1);
    MSG msg{};
    // Not for a window outside the focus's chain.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, other, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, frame_, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, first_);
    DestroyWindow(frame_);
    DestroyWindow(other);
    fvplatform::PostKeyboardInput(WM_KEYDOWN, 'C', 1);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
}

} // namespace
