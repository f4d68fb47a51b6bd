// The drop-down list of a combo box: item heights, the dropped list as a
// popup below the box, owner drawing of its rows and of the selection field,
// and the notifications that end a drop.
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives an owner-drawn combo box by messages, keys and focus changes, and checks what it tells
// its parent. The parent's window procedure adds notification codes and draw requests to the
// record that g_seen points to, which belongs to the running test's fixture. Tests clear the part
// they are about to check just before the action, so that earlier messages do not count. The sends
// and paints are synchronous, so the record can be read as soon as the call returns.
struct Seen {
    std::vector<int> codes; // notification codes of the box, in order
    std::vector<DRAWITEMSTRUCT> drawn;
} *g_seen = nullptr;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window class outlives each test, but the record does not, so a null pointer sends
    // messages to the default handling.
    if (g_seen) {
        if (message == WM_COMMAND) {
            g_seen->codes.push_back(HIWORD(wParam));
            return 0;
        }
        if (message == WM_DRAWITEM) {
            // Copies the structure, because the pointer in lParam is good only while the message
            // is being handled.
            g_seen->drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ComboList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the windows exist, so that messages sent while they are created are already
        // recorded.
        g_seen = &seen;
        // A class name can be registered only once per process, while SetUp runs for every test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "FvComboOwner";
            RegisterClassA(&wc);
            registered = true;
        }
        owner = CreateWindowExA(0, "FvComboOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument is its control id, so 77 comes back as CtlID in
        // each draw request. CBS_HASSTRINGS makes the box keep the added text even though the
        // owner draws the rows.
        box = CreateWindowExA(0, "COMBOBOX", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                  CBS_HASSTRINGS,
                              10, 10, 150, 26, owner, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(77)), nullptr,
                              nullptr);
        for (const char* s : {"Single", "Married", "Head", "Widow", "Other"})
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // Index -1 sets the height of the selection field; index 0 sets that of the list's rows,
        // which all share one height in a fixed owner-drawn box.
        SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20);
        SendMessageA(box, CB_SETITEMHEIGHT, 0, 20);
        // Key presses go to the focused window, and the field is drawn with ODS_FOCUS only while
        // the box has the focus.
        SetFocus(box);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        g_seen = nullptr;
    }
    HWND List() const
    {
        // The size must be filled in before the call. The tests rely on a null answer whenever no
        // list is dropped.
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        return GetComboBoxInfo(box, &info) ? info.hwndList : nullptr;
    }
    // Paints the window now and answers the rows it asked to be drawn.
    std::vector<DRAWITEMSTRUCT> Paint(HWND window)
    {
        // Clearing first and painting at once leaves just the requests of this one paint in the
        // record.
        seen.drawn.clear();
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return seen.drawn;
    }

    fvplatform::Harness harness;
    Seen seen;
    HWND owner = nullptr;
    HWND box = nullptr;
};

TEST_F(ComboList, ItemHeightsOfTheFieldAndTheListAreKeptApart)
{
    // The steps run in order on the same box, and each starts from the heights the last one left.
    // From 20 and 20, the first changes only the field to 18 and the second only the rows to 24;
    // heights 0 and 256 are then refused and change nothing.
    struct Step {
        WPARAM which;
        int height;
        LRESULT result;
        int field, items;
    } steps[] = {
        {static_cast<WPARAM>(-1), 18, 0, 18, 20},
        {0, 24, 0, 18, 24},
        {0, 0, CB_ERR, 18, 24},
        {static_cast<WPARAM>(-1), 256, CB_ERR, 18, 24},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SendMessageA(box, CB_SETITEMHEIGHT, s.which, s.height), s.result) << s.height;
        EXPECT_EQ(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), s.field);
        EXPECT_EQ(SendMessageA(box, CB_GETITEMHEIGHT, 0, 0), s.items);
    }
}

TEST_F(ComboList, TheSelectionFieldIsDrawnByTheOwnerInsideTheEdge)
{
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    auto drawn = Paint(box);
    // The field is one item, so a paint of the closed box must ask for exactly one drawing.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(drawn[0].CtlID, 77u);
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_GT(drawn[0].rcItem.left, 0);
    // The item is as tall as the height set for index -1, without the edge round it.
    EXPECT_EQ(drawn[0].rcItem.bottom - drawn[0].rcItem.top, 20);
    EXPECT_EQ(drawn[0].itemState & (ODS_COMBOBOXEDIT | ODS_FOCUS | ODS_SELECTED),
              ODS_COMBOBOXEDIT | ODS_FOCUS | ODS_SELECTED);
    // Nothing selected: the field is drawn for item -1.
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    drawn = Paint(box);
    ASSERT_EQ(drawn.size(), 1u);
    // itemID is unsigned, so the -1 for no selection arrives as the largest UINT.
    EXPECT_EQ(drawn[0].itemID, UINT(-1));
}

// The box's height beyond the closed box is the list's: here three whole rows.
TEST_F(ComboList, TheDroppedListShowsWholeRowsAtTheLeftEdgeWithTheCurrentOneSelected)
{
    SendMessageA(box, CB_SETCURSEL, 3, 0);
    // The closed box is 26 high, so the full height below is 26 + 60 + 2 = 88, which leaves the
    // list room for three rows of 20.
    const int closed = 20 + 4 + 2;
    MoveWindow(box, 10, 10, 150, closed + 3 * 20 + 2, TRUE);
    seen.codes.clear();
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_EQ(seen.codes, std::vector<int>{CBN_DROPDOWN});
    HWND list = List();
    ASSERT_NE(list, nullptr);
    RECT boxRect{}, listRect{};
    GetWindowRect(box, &boxRect);
    GetWindowRect(list, &listRect);
    // The list starts where the closed box ends, not at the bottom of the taller rectangle given
    // to MoveWindow.
    EXPECT_EQ(listRect.top, boxRect.top + closed);
    EXPECT_EQ(listRect.left, boxRect.left);
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0); // five rows do not fit
    auto drawn = Paint(list);
    // Only the rows in view are asked for. Bringing row 3 into a view of three rows puts row 1 at
    // the top, so the requests are for 1, 2 and 3.
    ASSERT_EQ(drawn.size(), 3u);
    // The current row (3) is in view, at the bottom of the three.
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_EQ(drawn[2].itemID, 3u);
    for (const DRAWITEMSTRUCT& d : drawn) {
        EXPECT_EQ(d.rcItem.left, 0);
        EXPECT_EQ(d.CtlID, 77u);
        // The list window is the one painted, but the requests name the combo box and carry its
        // id.
        EXPECT_EQ(d.hwndItem, box);
        const bool current = d.itemID == 3u;
        // Rows other than the current one must have neither flag, so a row left marked by mistake
        // fails too.
        EXPECT_EQ((d.itemState & (ODS_SELECTED | ODS_FOCUS)) != 0, current) << d.itemID;
    }
    EXPECT_EQ(drawn[1].rcItem.top, 20);
}

// Down moves the selection from 0 to 1 and reports CBN_SELCHANGE before the closing key arrives.
// Escape changes the verdict to CBN_SELENDCANCEL but does not put row 0 back, so both cases end at
// 1.
TEST_F(ComboList, EnterEndsTheDropWithTheChoiceAndEscapeWithout)
{
    struct Case {
        UINT key;
        std::vector<int> codes;
        int selection;
    } cases[] = {
        {VK_RETURN, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 1},
        {VK_ESCAPE, {CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}, 1},
    };
    for (const Case& c : cases) {
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
        // Cleared after the drop, so that CBN_DROPDOWN is not among the codes compared.
        seen.codes.clear();
        harness.PressKey(VK_DOWN);
        harness.PressKey(c.key);
        EXPECT_EQ(seen.codes, c.codes) << c.key;
        EXPECT_EQ(SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0), FALSE);
        EXPECT_EQ(List(), nullptr);
        EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), c.selection);
    }
}

TEST_F(ComboList, AReleaseOverARowTakesItAndLosingTheFocusCancels)
{
    // A height of 26 + 100 + 2 = 128 shows all five rows, so a row's place in the list is its
    // index times 20.
    MoveWindow(box, 10, 10, 150, 26 + 5 * 20 + 2, TRUE);
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = List();
    ASSERT_NE(list, nullptr);
    seen.codes.clear();
    // The point is in the list's client coordinates: y is 45, and 45 / 20 gives row 2.
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 2 * 20 + 5));
    EXPECT_EQ(seen.codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 2);

    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    seen.codes.clear();
    SetFocus(owner);
    // No row was changed during this drop, so there is no CBN_SELCHANGE before the cancel.
    EXPECT_EQ(seen.codes, (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(List(), nullptr);
    // Closing by message ends the drop without either verdict.
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    seen.codes.clear();
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(seen.codes, std::vector<int>{CBN_CLOSEUP});
}

TEST_F(ComboList, DestroyingTheBoxTakesItsDroppedListWithIt)
{
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    // The handle is fetched while the box still exists, because List() has to ask the box for it.
    HWND list = List();
    ASSERT_NE(list, nullptr);
    DestroyWindow(box);
    EXPECT_FALSE(IsWindow(list));
}

} // namespace
