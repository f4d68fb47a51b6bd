// A window's big and small icons, headless: remembered per window and
// answered back, the replaced one returned.
#include "Platform/Win32/Win32WindowIcon.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32Harness.h"

namespace {

TEST(WindowIcon, BothIconsAreRememberedPerWindowAndTheReplacedOneAnswered)
{
    fvplatform::Harness harness;
    HWND first = CreateWindowExA(0, "STATIC", "first", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "STATIC", "second", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HICON big = LoadIconA(nullptr, IDI_HAND);
    HICON small = LoadIconA(nullptr, IDI_QUESTION);
    ASSERT_NE(big, small);

    EXPECT_EQ(fvplatform::GetWindowIcon(first, true), nullptr);
    EXPECT_EQ(fvplatform::SetWindowIcon(first, big, true), nullptr);
    EXPECT_EQ(fvplatform::GetWindowIcon(first, true), big);
    EXPECT_EQ(fvplatform::GetWindowIcon(first, false), nullptr);
    // ICON_SMALL2 stands in with the big icon while there is no small one.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(first, WM_GETICON, ICON_SMALL2, 0)), big);
    EXPECT_EQ(fvplatform::SetWindowIcon(first, small, false), nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(first, WM_GETICON, ICON_SMALL2, 0)), small);
    EXPECT_EQ(fvplatform::SetWindowIcon(first, small, true), big);
    EXPECT_EQ(fvplatform::GetWindowIcon(first, true), small);
    // Another window keeps its own.
    EXPECT_EQ(fvplatform::GetWindowIcon(second, true), nullptr);
    EXPECT_EQ(fvplatform::SetWindowIcon(first, nullptr, true), small);
    EXPECT_EQ(fvplatform::GetWindowIcon(first, true), nullptr);
    DestroyWindow(first);
    DestroyWindow(second);
    // A window that has gone answers nothing.
    EXPECT_EQ(fvplatform::GetWindowIcon(first, false), nullptr);
}

} // namespace
