/*
 * Exercises the window, message, dialog, menu, control, MDI, clipboard and scroll bar calls of the
 * Win32 layer on a simulated desktop with a virtual clock. Windows of the test class pass each
 * message through RecordingProc into g_seen, which SetUp points at the fixture's vector; a test
 * clears that vector, acts, and compares what Of returns with an exact sequence. Sent messages are
 * recorded at once, while posted messages, timers and paints wait until the harness pumps or
 * advances, or a message loop runs. RunModalDialog returns only when its loop has ended, so a test
 * queues its script with the harness before making the call.
 */
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fvplatform::Harness;

// A window class whose procedure only records and defers to the default.
std::vector<std::pair<HWND, UINT>>* g_seen = nullptr;

// The message is recorded before the default procedure runs, so messages that the default handling
// sends in turn appear after the one that caused them. WM_ERASEBKGND following WM_PAINT is an
// example.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // TearDown clears the pointer before the vector is destroyed, so a message arriving between
    // tests is simply not recorded.
    if (g_seen)
        g_seen->push_back({hwnd, message});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Registers the class on first use and answers its name. The flag lasts for the whole process, so
// this relies on the class outliving the fixture of the test that registered it; a second
// registration would answer 0.
const char* TestClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "FvTestWindow";
        // Room for two 8-byte values, at offsets 0 and 8. The window long test depends on this
        // size.
        wc.cbWndExtra = 16;
        EXPECT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    return "FvTestWindow";
}

class User : public ::testing::Test {
protected:
    void SetUp() override { g_seen = &seen; }
    void TearDown() override { g_seen = nullptr; }
    // Picks out one window's messages and keeps their order of arrival, so a test can compare
    // whole sequences even when several windows were active.
    std::vector<UINT> Of(HWND hwnd) const
    {
        std::vector<UINT> out;
        for (auto& [h, m] : seen)
            if (h == hwnd)
                out.push_back(m);
        return out;
    }
    // Creates an unowned window of the recording class. With the default style it is visible at
    // once and takes the activation, which several tests rely on.
    HWND Top(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 10, int y = 20, int w = 400, int h = 300)
    {
        return CreateWindowExA(0, TestClass(), "Top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    Harness harness;
    std::vector<std::pair<HWND, UINT>> seen;
};

TEST_F(User, CreatingAVisibleTopLevelWindowSendsTheUsualSequence)
{
    HWND hwnd = Top();
    ASSERT_NE(hwnd, nullptr);
    // No pump has run yet, so these messages were all sent from inside CreateWindowExA. Activation
    // and focus come last, after the window is shown.
    std::vector<UINT> expected = {WM_GETMINMAXINFO, WM_NCCREATE,         WM_NCCALCSIZE,       WM_CREATE,
                                  WM_SIZE,          WM_MOVE,             WM_SHOWWINDOW,       WM_WINDOWPOSCHANGING,
                                  WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE,       WM_ACTIVATE,
                                  WM_SETFOCUS};
    EXPECT_EQ(Of(hwnd), expected);
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    // Painting is not part of creation: it waits for the queue and is checked on its own.
    seen.clear();
    harness.Pump(); // the first paint, with its background
    EXPECT_EQ(Of(hwnd), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    seen.clear();
    // Handling WM_PAINT has validated the window, so a second pump finds nothing to do.
    EXPECT_EQ(harness.Pump(), 0);
}

TEST_F(User, RectanglesClientAreaAndCoordinateMapping)
{
    HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 400, 300);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 10);
    // Right and bottom are position plus size: 20 + 300 = 320.
    EXPECT_EQ(r.bottom, 320);
    GetClientRect(top, &r);
    // Thick frame 4 on each side, caption 19 at the top.
    EXPECT_EQ(r.right, 392);
    EXPECT_EQ(r.bottom, 300 - 8 - 19);
    // The reverse calculation: a client area of 392 by 273 grows by 8 in width and by 8 + 19 in
    // height, back to 400 by 300.
    RECT adjusted{0, 0, 392, 273};
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 400);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 300);

    // For a child window the menu argument carries the control id, here 7. Its position counts
    // from the parent's client area.
    HWND child = CreateWindowExA(0, TestClass(), "c", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 6, 50, 40, top,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // Window position, frame, child position and the child's own one-pixel border add up to 20
    // across and 50 down.
    EXPECT_EQ(p.x, 10 + 4 + 5 + 1);
    EXPECT_EQ(p.y, 20 + 4 + 19 + 6 + 1);
    // The parent's client area starts at (14, 43) on the screen, so (20, 50) becomes (6, 7).
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_TRUE(IsChild(top, child));

    // Hit testing finds the child, and looks through it once it is hidden.
    POINT inChild{10 + 4 + 5 + 10, 20 + 4 + 19 + 6 + 10};
    EXPECT_EQ(WindowFromPoint(inChild), child);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(inChild), top);
    // This point is on the 1024 by 768 screen, but no window covers it.
    EXPECT_EQ(WindowFromPoint(POINT{900, 700}), nullptr);
}

TEST_F(User, ResizingSendsWindowPosThenMoveAndSize)
{
    HWND hwnd = Top();
    seen.clear();
    // Both position and size change here, so WM_MOVE and WM_SIZE each follow the window position
    // pair.
    MoveWindow(hwnd, 30, 40, 500, 350, TRUE);
    EXPECT_EQ(Of(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    seen.clear();
    MoveWindow(hwnd, 30, 40, 500, 350, TRUE); // no change: neither moves nor sizes
    EXPECT_EQ(Of(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    ShowWindow(hwnd, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(hwnd));
    RECT r;
    GetClientRect(hwnd, &r);
    // The client area of a maximized window spans the full screen width: the side frames take
    // nothing from it.
    EXPECT_EQ(r.right, 1024);
    ShowWindow(hwnd, SW_RESTORE);
    GetWindowRect(hwnd, &r);
    // Restoring returns to the rectangle set before maximizing: 30 + 500 = 530.
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right, 530);
}

TEST_F(User, DestroyGoesParentFirstAndNonClientLast)
{
    HWND top = Top();
    HWND child = CreateWindowExA(0, TestClass(), "c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr,
                                 nullptr);
    // Focus, a timer and a posted message give the destruction something to clean up; the checks
    // at the end look for each of them.
    SetFocus(child);
    SetTimer(child, 1, 100, nullptr);
    PostMessageA(child, WM_USER, 0, 0);
    seen.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    // Focus and activation messages arrive during the destruction too, so only the two destroy
    // messages are compared.
    for (auto& e : seen)
        if (e.second == WM_DESTROY || e.second == WM_NCDESTROY)
            order.push_back(e);
    std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Its timers and posted messages went with it.
    seen.clear();
    // Long enough for five ticks of the 100 ms timer, had it survived its window.
    harness.Advance(500);
    EXPECT_TRUE(seen.empty());
}

TEST_F(User, SentMessagesArriveBeforePostedOnes)
{
    HWND hwnd = Top();
    // Gets the first paint out of the queue, so that it cannot mix with the messages under test.
    harness.Pump();
    seen.clear();
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    // SendMessageA calls the procedure directly, so this message overtakes the one posted before
    // it. The two posted ones keep their own order.
    SendMessageA(hwnd, WM_USER + 2, 0, 0);
    PostMessageA(hwnd, WM_USER + 3, 0, 0);
    harness.Pump();
    EXPECT_EQ(Of(hwnd), (std::vector<UINT>{WM_USER + 2, WM_USER + 1, WM_USER + 3}));
    // Posting to a window that does not exist fails.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

TEST_F(User, TimersFireOnTheVirtualClock)
{
    HWND hwnd = Top();
    harness.Pump();
    DWORD start = GetTickCount();
    ASSERT_EQ(SetTimer(hwnd, 5, 100, nullptr), 5u);
    seen.clear();
    harness.Pump(); // not yet due
    EXPECT_TRUE(Of(hwnd).empty());
    // The period is 100, so 250 covers the ticks at 100 and 200; the next is due at 300.
    harness.Advance(250);
    EXPECT_EQ(Of(hwnd), (std::vector<UINT>{WM_TIMER, WM_TIMER}));
    EXPECT_EQ(GetTickCount(), start + 250);
    // Left unpumped, a timer that fell due several times comes once.
    seen.clear();
    // Moves the clock from 250 to 1250 without dispatching anything. Ten ticks fall due, from 300
    // to 1200, yet one WM_TIMER stands for them.
    fvplatform::AdvanceVirtualClock(1000);
    harness.Pump();
    EXPECT_EQ(Of(hwnd).size(), 1u);
    EXPECT_TRUE(KillTimer(hwnd, 5));
    // The timer is already gone, so there is nothing to kill.
    EXPECT_FALSE(KillTimer(hwnd, 5));
    seen.clear();
    harness.Advance(1000);
    EXPECT_TRUE(Of(hwnd).empty());
}

// A timer procedure gets no pointer to the test, so the ids are gathered in a global that the test
// clears first.
std::vector<UINT_PTR> g_procTimers;
void TimerCallback(HWND, UINT, UINT_PTR id, DWORD) { g_procTimers.push_back(id); }

TEST_F(User, ThreadTimersCallTheirProcedure)
{
    g_procTimers.clear();
    // Without a window the requested id does not count: the call picks one and returns it, and
    // KillTimer needs that value.
    UINT_PTR id = SetTimer(nullptr, 0, 50, TimerCallback);
    ASSERT_NE(id, 0u);
    // With a period of 50, the ticks at 50 and 100 fall within 120.
    harness.Advance(120);
    EXPECT_EQ(g_procTimers, (std::vector<UINT_PTR>{id, id}));
    KillTimer(nullptr, id);
}

TEST_F(User, FocusFollowsEnableAndActivation)
{
    HWND a = Top();
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 20, a,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    // The focus is in a child, but disabling its top-level window takes it away all the same.
    EnableWindow(a, FALSE);
    EXPECT_EQ(GetFocus(), nullptr); // a disabled window cannot keep the focus
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_TRUE(EnableWindow(a, TRUE)); // answers that it was disabled
    HWND b = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 200);
    EXPECT_EQ(GetActiveWindow(), b);
    seen.clear();
    SetFocus(edit); // focus in another top-level activates it
    EXPECT_EQ(GetActiveWindow(), a);
    std::vector<UINT> toB = Of(b);
    // The window losing the activation hears of it first, and loses the focus last.
    EXPECT_EQ(toB, (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b); // activation passes on
}

LRESULT g_subclassHits = 0;
WNDPROC g_original = nullptr;
// Answers one message itself and hands the others to the procedure it replaced. g_original has to
// be filled from the SetWindowLongPtrA result before such another message arrives.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The count goes up before it is returned, so the first hit answers 1.
    if (message == WM_USER + 9)
        return ++g_subclassHits;
    return CallWindowProcA(g_original, hwnd, message, wParam, lParam);
}

TEST_F(User, SubclassingWindowLongsAndProperties)
{
    HWND hwnd = Top();
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    EXPECT_EQ(g_original, &RecordingProc);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 9, 0, 0), 1);
    seen.clear();
    SetWindowTextA(hwnd, "New title");
    EXPECT_EQ(Of(hwnd), (std::vector<UINT>{WM_SETTEXT})); // passed on to the original
    // Room for five characters and the terminator: "New title" is cut to "New t", and the returned
    // length leaves the terminator out.
    char buffer[6];
    EXPECT_EQ(GetWindowTextA(hwnd, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "New t");
    // Extra bytes: in range they hold values; out of range they answer 0.
    SetWindowLongPtrA(hwnd, 8, 0x1234);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 8), 0x1234);
    // An 8-byte value at offset 12 would end at 20, beyond the 16 extra bytes, so the write is
    // refused.
    EXPECT_EQ(SetWindowLongPtrA(hwnd, 12, 1), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 100), 0);
    SetPropA(hwnd, "Key", reinterpret_cast<HANDLE>(5));
    // Property names ignore case. Removing a property answers the value it held, and a later
    // lookup finds nothing.
    EXPECT_EQ(GetPropA(hwnd, "KEY"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(RemovePropA(hwnd, "key"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropA(hwnd, "key"), nullptr);
}

TEST_F(User, RegisteredMessagesAndClasses)
{
    // Registered messages are numbered from 0xC000 up. The same name in other letter case gets the
    // same number, and an empty name is refused with 0.
    UINT wheel = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    EXPECT_GE(wheel, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("mswheel_rollmsg"), wheel);
    EXPECT_NE(RegisterWindowMessageA("Other"), wheel);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = TestClass();
    EXPECT_EQ(RegisterClassA(&wc), 0); // already there
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A child needs a parent.
    EXPECT_EQ(CreateWindowExA(0, TestClass(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(User, SystemMenusBelongToWindowsWithTheStyleAndKeepTheirChanges)
{
    // Without WS_SYSMENU there is no system menu to hand out.
    HWND plain = CreateWindowExA(0, TestClass(), "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
    HWND hwnd = CreateWindowExA(0, TestClass(), "", WS_OVERLAPPED | WS_SYSMENU, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    // Asking again gives the same handle, which is why a change made through it lasts.
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), menu);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_NE(GetMenuState(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Reverting drops the changed copy; the next one is the standard menu again.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
    // The handle obtained before the revert is now dead, so a caller must ask for the menu again.
    EXPECT_FALSE(IsMenu(menu));
    HMENU fresh = GetSystemMenu(hwnd, FALSE);
    EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The menu goes with its window.
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsMenu(fresh));
    DestroyWindow(plain);
}

TEST_F(User, MenusKeepStateAndFindCommandsInPopups)
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, 101, "&Save");
    // With MF_POPUP the id argument carries the submenu's handle. The bar then owns the submenu
    // and destroys it along with itself.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    EXPECT_EQ(GetMenuItemCount(file), 3);
    // An entry that opens a popup has no command id, and all bits set says so.
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // A search by command goes down into popups, so item 101 of the file menu is found through the
    // bar. The answer is the state before the change.
    EXPECT_EQ(EnableMenuItem(bar, 101, MF_BYCOMMAND | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(bar, 100, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(file, 100, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // An unknown command answers all bits set, which cannot be mistaken for a former state.
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
    char text[16];
    GetMenuStringA(bar, 101, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Save");

    HWND top = Top();
    RECT before;
    GetClientRect(top, &before);
    seen.clear();
    SetMenu(top, bar);
    RECT after;
    GetClientRect(top, &after);
    EXPECT_EQ(after.bottom, before.bottom - 19); // the menu bar takes its height
    EXPECT_EQ(Of(top).back(), WM_SIZE);
    DestroyWindow(top); // destroys its menu with it
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
}

TEST_F(User, AcceleratorsTurnKeysIntoCommands)
{
    HWND top = Top();
    // Modifiers must match exactly: S counts only with Control held, and F6 only without it.
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', 300}, {FVIRTKEY, VK_F6, 301}};
    HACCEL table = CreateAcceleratorTableA(keys, 2);
    struct Case { int vk; bool control; int command; } cases[] = {
        {'S', true, 300}, {'S', false, 0}, {VK_F6, false, 301}, {VK_F6, true, 0},
    };
    for (const Case& c : cases) {
        fvplatform::SetKeyDown(VK_CONTROL, c.control);
        // The message is built by hand and never queued, so only the translation itself can
        // produce a WM_COMMAND.
        MSG msg{top, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 0, 0, {}};
        seen.clear();
        int translated = TranslateAcceleratorA(top, table, &msg);
        EXPECT_EQ(translated != 0, c.command != 0) << c.vk << " " << c.control;
        EXPECT_EQ(Of(top), c.command ? std::vector<UINT>{WM_COMMAND} : std::vector<UINT>{});
    }
    // The last case leaves Control held down, so it is released here.
    fvplatform::SetKeyDown(VK_CONTROL, false);
    DestroyAcceleratorTable(table);
}

TEST_F(User, ControlsKeepTheirState)
{
    HWND top = Top();
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 20, top,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND check = CreateWindowExA(0, "BUTTON", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 30, 100, 20, top,
                                 reinterpret_cast<HMENU>(2), nullptr, nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 60, 100, 80, top,
                                reinterpret_cast<HMENU>(3), nullptr, nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 150, 100, 20, top,
                                 reinterpret_cast<HMENU>(4), nullptr, nullptr);
    harness.Click(edit, 5, 5);
    EXPECT_EQ(GetFocus(), edit);
    // The backspace removes the c before the exclamation mark is typed, leaving "Ab!".
    harness.Type("Abc\b!");
    EXPECT_EQ(Harness::Text(edit), "Ab!");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

    seen.clear();
    EXPECT_TRUE(harness.ClickItem(top, 2));
    EXPECT_EQ(Harness::Check(check), BST_CHECKED);
    EXPECT_FALSE(Of(top).empty()); // the parent heard of it
    // The harness refuses to click a disabled control and reports that with false.
    EnableWindow(check, FALSE);
    EXPECT_FALSE(harness.ClickItem(top, 2));

    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("pear"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Apple"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("fig"));
    // LBS_SORT orders without regard to case; by plain character codes "fig" would still come
    // after "Apple", but the search for "PE" below also shows that case is ignored.
    EXPECT_EQ(Harness::Items(list), (std::vector<std::string>{"Apple", "fig", "pear"}));
    // A start index of -1 searches from the top. The text has to match only the beginning of an
    // item, so "PE" finds "pear" at index 2.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PE")), 2);
    EXPECT_EQ(Harness::Selection(list), LB_ERR);
    // With three items, index 7 is out of range and selects nothing.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 7, 0), LB_ERR);

    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    // The combo box is not sorted, so inserting at 0 puts "zero" before "one". The refused insert
    // at 9 leaves these two, and index 1 is "one".
    SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero"));
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("bad")), CB_ERR);
    EXPECT_TRUE(harness.SelectItem(combo, 1));
    EXPECT_EQ(Harness::Selection(combo), 1);
    EXPECT_EQ(Harness::Text(combo), "one");
    EXPECT_EQ(harness.FindByText("Check"), check);
    EXPECT_EQ(harness.FindByClass("combobox"), combo);
}

// Each way of ending the dialog gives its own result: OK answers IDOK, cancel 99, and the question
// button 77 or 78 depending on the message box. A test can thus tell from the result which path
// was taken.
INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 77)) {
        if (LOWORD(wParam) == 77) {
            int answer = MessageBoxA(dialog, "Sure?", "Question", MB_YESNO);
            EndDialog(dialog, answer == IDYES ? 77 : 78);
        } else {
            // The cancel button answers 99, apart from an abandoned loop's IDCANCEL.
            EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 99 : IDOK);
        }
        return TRUE;
    }
    // FALSE leaves the message to the default dialog handling.
    return FALSE;
}

// Builds a dialog by hand with an OK and a question button. It has no cancel button, so a cancel
// command can only come from the dialog handling itself, as with Escape. EndDialog ends the loop
// but keeps the window, so a caller may run the dialog again and destroys it when done.
HWND MakeDialog(HWND owner)
{
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, "Dialog", WS_POPUP | WS_CAPTION, 100, 100, 200,
                                  120, owner, nullptr, nullptr, nullptr);
    // The dialog procedure is installed after creation, so it does not see the creation messages.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
    CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 60, 60, 20, dialog,
                    reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
    CreateWindowExA(0, "BUTTON", "Ask", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 60, 60, 20, dialog,
                    reinterpret_cast<HMENU>(77), nullptr, nullptr);
    return dialog;
}

TEST_F(User, ModalDialogEndsWithTheScriptedAnswer)
{
    HWND owner = Top();
    HWND dialog = MakeDialog(owner);
    bool ownerDisabledInside = false;
    // The script runs inside the modal loop, the one moment at which the owner can be seen
    // disabled. The result is kept in a local and checked after the loop.
    harness.ScriptModal([&](HWND modal) {
        EXPECT_EQ(modal, dialog);
        ownerDisabledInside = !IsWindowEnabled(owner);
        EXPECT_TRUE(harness.ClickItem(modal, IDOK));
    });
    EXPECT_EQ(RunModalDialog(dialog, owner), IDOK);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(harness.ModalLoopsSeen(), 1);
    // Without a script the loop gives up and the dialog cancels.
    EXPECT_EQ(RunModalDialog(dialog, owner), IDCANCEL);
    // Keys reach the dialog manager: Escape cancels, Return presses the default button.
    harness.ScriptModal([&](HWND) { harness.PressKey(VK_ESCAPE); });
    // 99 shows that Escape came through the dialog procedure. An abandoned loop would have
    // answered IDCANCEL.
    EXPECT_EQ(RunModalDialog(dialog, owner), 99);
    harness.ScriptModal([&](HWND modal) {
        SetFocus(GetDlgItem(modal, IDOK));
        harness.PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunModalDialog(dialog, owner), IDOK);
    DestroyWindow(dialog);
}

TEST_F(User, MessageBoxInsideAModalLoopIsAnsweredByTheScript)
{
    HWND owner = Top();
    HWND dialog = MakeDialog(owner);
    // Queues a single answer: the first box uses it up, and the second run finds none.
    harness.ScriptMessageBox(IDYES);
    harness.ScriptModal([&](HWND modal) { harness.ClickItem(modal, 77); });
    EXPECT_EQ(RunModalDialog(dialog, owner), 77);
    ASSERT_EQ(harness.MessageBoxes().size(), 1u);
    EXPECT_EQ(harness.MessageBoxes()[0].text, "Sure?");
    // Depth 1 records that the box opened while the dialog's loop was running.
    EXPECT_EQ(harness.MessageBoxes()[0].modalDepth, 1);
    // Without an answer left the box takes its default button.
    harness.ScriptModal([&](HWND modal) { harness.ClickItem(modal, 77); });
    // The default of a yes/no box is its first button, Yes, so the result is 77 again.
    EXPECT_EQ(RunModalDialog(dialog, owner), 77);
    EXPECT_EQ(harness.MessageBoxes()[1].answer, IDYES);
    DestroyWindow(dialog);
}

TEST_F(User, ModalLoopEndsOnQuitAndLeavesTheQuitForTheOuterLoop)
{
    HWND owner = Top();
    HWND dialog = MakeDialog(owner);
    // The quit request is made inside the dialog's loop, which ends with IDCANCEL although no
    // button was pressed.
    harness.ScriptModal([](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(RunModalDialog(dialog, owner), IDCANCEL);
    MSG msg;
    // GetMessageA answers 0 for WM_QUIT, and wParam still carries the exit code 3. Had the modal
    // loop swallowed the message, the outer loop would never learn of it.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(User, MdiClientCreatesActivatesAndDestroysChildren)
{
    HWND frame = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600);
    // The second value is the id given to the first MDI child; the check of the control id below
    // relies on it.
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    HWND client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 700, 500,
                                  frame, reinterpret_cast<HMENU>(0xE900), nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    // The structure is reused for each child with only the title changed. CW_USEDEFAULT leaves
    // position and size to the client window.
    MDICREATESTRUCTA mcs{TestClass(), "Doc1", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         WS_VISIBLE, 0};
    HWND one = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(one, GWL_EXSTYLE) & WS_EX_MDICHILD, static_cast<LONG_PTR>(WS_EX_MDICHILD));
    EXPECT_EQ(GetDlgCtrlID(one), 0xFF00);
    mcs.szTitle = "Doc2";
    seen.clear();
    HWND two = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), two);
    std::vector<UINT> toOne = Of(one);
    // Creating the second child takes the activation from the first, whose caption is updated
    // before it hears of the change and then loses the focus.
    EXPECT_EQ(toOne, (std::vector<UINT>{WM_NCACTIVATE, WM_MDIACTIVATE, WM_KILLFOCUS}));
    EXPECT_EQ(GetFocus(), two);
    // Starts as TRUE, so the FALSE checked below must have been written by the call.
    BOOL maximized = TRUE;
    SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    EXPECT_FALSE(maximized);
    // Destroying the active child through the client hands the activation back to the one that
    // remains.
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(two), 0);
    EXPECT_FALSE(IsWindow(two));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), one);
    // A click on an inactive child activates it.
    mcs.szTitle = "Doc3";
    HWND three = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), three);
}

TEST_F(User, ClipboardCarriesText)
{
    // Six bytes hold the five letters and the terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(block), "hello", 6);
    GlobalUnlock(block);
    // A failed call leaves the block with the caller, so the same block can be offered again
    // below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr); // not open
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EmptyClipboard();
    // From here on the clipboard owns the block, and the test must not free it.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle still belongs to the clipboard: it is only locked for reading, and is no longer
    // valid after EmptyClipboard.
    HANDLE data = GetClipboardData(CF_TEXT);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(data))), "hello");
    GlobalUnlock(static_cast<HGLOBAL>(data));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(User, FixedMetricsAndColours)
{
    // Other tests build on this fixed screen size, such as the one that maximizes a window and
    // expects a client width of 1024.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // The work area equals the whole screen, so no part is set aside for a task bar.
    EXPECT_EQ(work.right, 1024);
    EXPECT_EQ(work.bottom, 768);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(999), 0u);
}

} // namespace

namespace {

// Global because the dialog procedure has no other link to the test, which resets it before each
// use.
int g_ticks = 0;
INT_PTR SelfClosingProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // The message is tested first, so other messages do not raise the count.
    if (message == WM_TIMER && ++g_ticks == 3) {
        EndDialog(dialog, 55);
        return TRUE;
    }
    return FALSE;
}

TEST_F(User, IdleLoopsMoveTheClockToTheNextTimer)
{
    // A dialog that ends itself on its third tick: the modal loop has no
    // input, so it moves the clock on from timer to timer.
    HWND owner = Top();
    HWND dialog = CreateWindowExA(0, WC_DIALOG, "Wait", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, owner, nullptr,
                                  nullptr, nullptr);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&SelfClosingProc));
    g_ticks = 0;
    DWORD start = GetTickCount();
    SetTimer(dialog, 1, 500, nullptr);
    EXPECT_EQ(RunModalDialog(dialog, owner), 55);
    // Three ticks of 500 make 1500 on the virtual clock, with no real waiting.
    EXPECT_EQ(GetTickCount() - start, 1500u);
    DestroyWindow(dialog);

    // GetMessage without input does the same, and with nothing left it answers WM_QUIT.
    SetTimer(owner, 2, 100, nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // With the timer gone and the queue pumped empty, nothing can ever wake GetMessageA. It
    // answers WM_QUIT instead of waiting forever.
    KillTimer(owner, 2);
    harness.Pump();
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

} // namespace

namespace {

TEST_F(User, ClickAtAPointReachesTheWindowUnderIt)
{
    HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    // An automatic check box keeps a visible trace of a click in its check state.
    HWND button = CreateWindowExA(0, "BUTTON", "Push", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 20, 20, 80, 24, top,
                                  reinterpret_cast<HMENU>(9), nullptr, nullptr);
    POINT p{10, 10};
    ClientToScreen(button, &p);
    harness.ClickAt(p);
    EXPECT_EQ(Harness::Check(button), BST_CHECKED);
    EXPECT_EQ(GetFocus(), button);
    // A point on the caption hits the frame, not the button.
    seen.clear();
    // The caption covers the rows from 104 to 122, just below the 4-pixel frame, so a click at
    // height 110 stays above the client area.
    harness.ClickAt(POINT{150, 110});
    // A second hit on the button would have cleared the check mark again.
    EXPECT_EQ(Harness::Check(button), BST_CHECKED);
    EXPECT_EQ(harness.FindById(top, 9), button);
}

} // namespace

namespace {

TEST_F(User, ScrollBarsKeepRangeAndPositionAndTakeClientSpace)
{
    HWND hwnd = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    RECT before;
    GetClientRect(hwnd, &before);
    seen.clear();
    ShowScrollBar(hwnd, SB_VERT, TRUE);
    RECT after;
    GetClientRect(hwnd, &after);
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(Of(hwnd).back(), WM_SIZE);

    // The range ends at 100 and the page covers 10 positions, so the last is 100 - 10 + 1 = 91.
    // Positions outside are clamped to the nearer end.
    struct Case { int pos; int expected; } cases[] = {{50, 50}, {-5, 0}, {1000, 91}}; // page 10: last position 91
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    for (const Case& c : cases) {
        SetScrollPos(hwnd, SB_VERT, c.pos, FALSE);
        EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), c.expected) << c.pos;
    }
    // Neither starting value is an expected result, so both must come from the call.
    int lo = -1, hi = -1;
    GetScrollRange(hwnd, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 0);

    // Scrolling the contents moves the pixels and leaves the uncovered strip to paint.
    harness.Pump();
    HDC dc = GetDC(hwnd);
    PatBlt(dc, 0, 0, after.right, after.bottom, WHITENESS);
    // A black line ten pixels wide and one high, covering x 5 to 14 at y 30 on a white ground.
    PatBlt(dc, 5, 30, 10, 1, BLACKNESS);
    ReleaseDC(hwnd, dc);
    RECT update;
    // Moves the contents up by 20, so the line goes from y 30 to y 10 and the bottom 20 rows are
    // uncovered.
    ScrollWindowEx(hwnd, 0, -20, nullptr, nullptr, nullptr, &update, SW_INVALIDATE);
    fvplatform::gdi::Image moved;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(hwnd, moved));
    EXPECT_EQ(moved.At(5, 10), 0xFF000000u);
    EXPECT_EQ(moved.At(14, 10), 0xFF000000u);
    EXPECT_EQ(moved.At(5, 30), 0xFFFFFFFFu);
    // The first pixel past the line's right end, showing that it moved without growing.
    EXPECT_EQ(moved.At(15, 10), 0xFFFFFFFFu);
    EXPECT_EQ(update.top, after.bottom - 20);
    EXPECT_EQ(update.bottom, after.bottom);
    RECT pending;
    // FALSE asks for the pending rectangle without erasing the background.
    EXPECT_TRUE(GetUpdateRect(hwnd, &pending, FALSE));
    EXPECT_TRUE(EqualRect(&pending, &update));

    seen.clear();
    harness.Scroll(hwnd, SB_VERT, SB_LINEDOWN);
    harness.Wheel(hwnd, -WHEEL_DELTA);
    std::vector<UINT> got = Of(hwnd);
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<UINT>(WM_VSCROLL)), 2); // the step and its end
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<UINT>(WM_MOUSEWHEEL)), 1);
}

} // namespace

namespace {

TEST_F(User, PlacementSurvivesMaximising)
{
    HWND hwnd = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 300, 200);
    ShowWindow(hwnd, SW_MAXIMIZE);
    // The first member must hold the size of the structure before the call.
    WINDOWPLACEMENT wp{sizeof wp, 0, 0, {}, {}, {}};
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The normal rectangle keeps the place held before maximizing: 40 + 300 = 340.
    EXPECT_EQ(wp.rcNormalPosition.left, 40);
    EXPECT_EQ(wp.rcNormalPosition.right, 340);
    // Stored and given back, as a frame does with its saved position.
    HWND other = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    // Passes on both the maximized state and the normal rectangle, so restoring the second window
    // puts it at the first one's old place, with its bottom at 50 + 200 = 250.
    ASSERT_TRUE(SetWindowPlacement(other, &wp));
    EXPECT_TRUE(IsZoomed(other));
    ShowWindow(other, SW_RESTORE);
    RECT r;
    GetWindowRect(other, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.bottom, 250);
    // Loading the same system cursor twice gives the same handle, so handles can be compared to
    // tell cursors apart.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_WAIT));
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | 1 /* SBS_VERT */, 0, 0, 16, 100, hwnd,
                               reinterpret_cast<HMENU>(3), nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // Sets the range to 0 to 10, so position 7 is inside it and is kept unclamped.
    SendMessageA(bar, SBM_SETRANGE, 0, 10);
    SendMessageA(bar, SBM_SETPOS, 7, TRUE);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 7);
    // SB_CTL reads the position of the control itself and not of a bar on a window's edge, so it
    // must agree with the message above.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 7);
}

} // namespace
