// How an edit control paints: its text inside the margins, aligned by its
// style, scrolled to keep the caret in view, stars for a password, and the
// selection highlighted only while it has the focus.
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EditPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                                nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(owner); }
    HWND Make(DWORD style, const char* text)
    {
        HWND edit = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 24, owner, nullptr,
                                    nullptr, nullptr);
        InvalidateRect(edit, nullptr, TRUE);
        UpdateWindow(edit);
        return edit;
    }
    // Pixels of colour in the columns [from, to) of the edit's client area.
    static int Count(HWND edit, int from, int to, COLORREF colour)
    {
        RECT client{};
        GetClientRect(edit, &client);
        HDC dc = GetDC(edit);
        int n = 0;
        for (int x = from; x < to && x < client.right; ++x)
            for (int y = 0; y < client.bottom; ++y)
                n += GetPixel(dc, x, y) == colour;
        ReleaseDC(edit, dc);
        return n;
    }
    static int Ink(HWND edit, int from, int to) { return Count(edit, from, to, GetSysColor(COLOR_WINDOWTEXT)); }

    fvplatform::Harness harness;
    HWND owner = nullptr;
};

TEST_F(EditPaint, TheTextStandsWhereTheStyleAndTheMarginsPutIt)
{
    HWND left = Make(0, "8888");
    EXPECT_GT(Ink(left, 0, 60), 0);
    EXPECT_EQ(Ink(left, 140, 200), 0);
    HWND right = Make(ES_RIGHT, "8888");
    EXPECT_EQ(Ink(right, 0, 60), 0);
    EXPECT_GT(Ink(right, 140, 200), 0);
    HWND margin = Make(0, "8888");
    SendMessageA(margin, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(50, 0));
    InvalidateRect(margin, nullptr, TRUE);
    UpdateWindow(margin);
    EXPECT_EQ(Ink(margin, 0, 50), 0);
    EXPECT_GT(Ink(margin, 50, 110), 0);
}

TEST_F(EditPaint, TypedTextShowsAtOnceAndALongLineKeepsTheCaretInView)
{
    HWND edit = Make(ES_AUTOHSCROLL, "");
    EXPECT_EQ(Ink(edit, 0, 200), 0);
    SetFocus(edit);
    for (char c : std::string("1234"))
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    UpdateWindow(edit);
    EXPECT_GT(Ink(edit, 0, 60), 0);
    // Far more than fits: the end, where the caret is, is what shows.
    for (int i = 0; i < 60; ++i)
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>('9'), 0);
    UpdateWindow(edit);
    EXPECT_GT(Ink(edit, 160, 200), 0);
}

TEST_F(EditPaint, APasswordShowsStarsAndTheSelectionIsMarkedOnlyWithTheFocus)
{
    HWND shown = Make(0, "llll");
    HWND hidden = Make(ES_PASSWORD, "llll");
    EXPECT_NE(Ink(shown, 0, 200), Ink(hidden, 0, 200));

    const COLORREF marked = GetSysColor(COLOR_HIGHLIGHT);
    HWND edit = Make(0, "8888");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    UpdateWindow(edit);
    EXPECT_EQ(Count(edit, 0, 200, marked), 0);
    SetFocus(edit);
    UpdateWindow(edit);
    EXPECT_GT(Count(edit, 0, 200, marked), 0);
    EXPECT_EQ(Count(edit, 100, 200, marked), 0);  // only over the text
    SetFocus(owner);
    UpdateWindow(edit);
    EXPECT_EQ(Count(edit, 0, 200, marked), 0);
}

}  // namespace
