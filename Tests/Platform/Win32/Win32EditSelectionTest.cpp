/*
 * Drives edit controls through window messages and checks what they answer about line lengths and
 * margins, and what a right click leads to. The fixture gives each test a fresh parent window with
 * one child edit. The parent's procedure is a free function that cannot reach the fixture, so it
 * leaves what it saw in two globals, which SetUp clears before the windows are made.
 */
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

namespace {

int g_contextMenus = 0;
HWND g_contextFrom = nullptr;

// WM_CONTEXTMENU carries the window it is about in wParam, so the parent can tell a request passed
// up by the child from one of its own. Everything else must go to DefWindowProcA.
LRESULT RecordingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CONTEXTMENU) {
        ++g_contextMenus;
        g_contextFrom = reinterpret_cast<HWND>(wParam);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class EditSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window class stays registered for the whole process, and registering the same name
        // twice fails, so only the first test does it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = RecordingParent;
            wc.lpszClassName = "FvContextParent";
            RegisterClassA(&wc);
            registered = true;
        }
        g_contextMenus = 0;
        g_contextFrom = nullptr;
        parent = CreateWindowExA(0, "FvContextParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 200, 20, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(10)), nullptr, nullptr);
    }
    // Destroying the parent destroys its children too, including an edit that a test has put in
    // place of the first.
    void TearDown() override { DestroyWindow(parent); }
    fvplatform::Harness harness;
    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_F(EditSelection, LineLengthOfTheSelectionCountsTheUnselectedCharactersOfItsLines)
{
    struct Case {
        const char* text;
        int start, end;
        LRESULT length;
    };
    // Line breaks count as one position: in "ab\ncdef\ngh" the second line starts at 3, so the
    // selection 1 to 5 leaves one character before it and two after it, 3 in all.
    const Case cases[] = {
        {"abcdef", 2, 2, 6}, // a caret: the whole line
        {"abcdef", 1, 4, 3},
        {"abcdef", 0, -1, 0}, // all of it selected
        {"", 0, 0, 0},
        {"ab\ncdef\ngh", 4, 4, 4}, // the caret's line only
        {"ab\ncdef\ngh", 1, 5, 3}, // "a" and "ef"
    };
    for (const Case& c : cases) {
        // The edit is made anew for each case because the text and the multiline style are given
        // at creation.
        DestroyWindow(edit);
        edit = CreateWindowExA(0, "EDIT", c.text, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 5, 5, 200, 60, parent,
                               nullptr, nullptr, nullptr);
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), c.length) << c.text << c.start;
    }
}

TEST_F(EditSelection, MarginsAreKeptPerSide)
{
    EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), 0);
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
    EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), MAKELONG(1, 1));
    // The low word is the left margin and the high word the right, and only the flagged side is
    // taken: the 9 is ignored and the 4 replaces the right 1.
    SendMessageA(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(9, 4));
    EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), MAKELONG(1, 4));
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(EC_USEFONTINFO, 0));
    EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), MAKELONG(0, 4));
}

TEST_F(EditSelection, ReleasingTheRightButtonAsksForTheContextMenu)
{
    harness.RightClick(edit, 10, 5);
    EXPECT_EQ(g_contextMenus, 1); // the child passes it on to its parent
    EXPECT_EQ(g_contextFrom, edit);
}

} // namespace
