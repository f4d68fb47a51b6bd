/*
 * Drives the standard and common Win32 controls through their window messages and checks their
 * answers, the notifications they send and the pixels they paint. The fixture creates each control
 * as a child of one parent window, whose procedure stores what it hears in a record reached
 * through a file-wide pointer. A test acts by sending messages straight to the control, or by
 * simulated mouse, keyboard and time through the harness, and then reads back the control's state
 * and the record. Painting tests pass a memory DC with WM_PRINTCLIENT and inspect its bitmap. The
 * pointer must be set before a control reports anything and cleared before the record goes away.
 */
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32CommCtrl.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fvplatform::Harness;

// What the parent heard from its controls.
struct Heard {
    // Kept in arrival order with duplicates, so tests search for a pair instead of counting
    // entries.
    std::vector<std::pair<int, int>> commands; // (id, code)
    std::vector<UINT> notifications;
    // Copied by value, because the structure behind lParam belongs to the sender and is good only
    // while the message is being handled.
    std::vector<NMLISTVIEW> listChanges;
    std::vector<std::string> linkUrls;
    // The copied hDC must not be drawn on later; only the ids, state, data and rectangle are meant
    // to be read after the message.
    std::vector<DRAWITEMSTRUCT> drawn;
    // Nonzero vetoes the selection change and zero lets it go ahead.
    LRESULT refuseNotify = 0; // answered to TCN_SELCHANGING / TVN_SELCHANGINGA
    COLORREF ownerColour = RGB(255, 0, 0);
    // The test that sets this brush creates and deletes it. The parent only hands it out.
    HBRUSH staticBrush = nullptr; // answered to WM_CTLCOLORSTATIC
} *g_heard = nullptr;

// Records and answers the messages the tests care about while a record is installed. Any other
// message, and every message when the pointer is null, goes to DefWindowProcA.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_heard) {
        switch (message) {
        case WM_COMMAND:
            // For a control, the low word of wParam is its id and the high word the notification
            // code.
            g_heard->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
            return 0;
        case WM_NOTIFY: {
            // Every WM_NOTIFY structure begins with an NMHDR, so the code can be read before the
            // full type is known. The code then decides which cast is valid.
            auto* h = reinterpret_cast<NMHDR*>(lParam);
            g_heard->notifications.push_back(h->code);
            if (h->code == LVN_ITEMCHANGED)
                g_heard->listChanges.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam));
            // Other common controls send these two codes with different structures, so the
            // sender's class has to be checked before lParam is read as an NMLINK.
            if (h->code == NM_CLICK || h->code == NM_RETURN)
                if (fvplatform::WindowClassName(h->hwndFrom) == WC_LINK)
                    g_heard->linkUrls.push_back(reinterpret_cast<NMLINK*>(lParam)->item.szUrl);
            if (h->code == TCN_SELCHANGING || h->code == TVN_SELCHANGINGA)
                return g_heard->refuseNotify;
            return 0;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            g_heard->drawn.push_back(*dis);
            // A brush is made for each item, so a test can change ownerColour between two paints
            // and see the new colour at once.
            HBRUSH brush = CreateSolidBrush(g_heard->ownerColour);
            FillRect(dis->hDC, &dis->rcItem, brush);
            DeleteObject(brush);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            // wParam carries the control's DC, so the text colour is set there, while the returned
            // brush becomes the background the control fills with.
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(g_heard->staticBrush);
        case WM_MEASUREITEM:
            // Fixed rows of 20 pixels: item 0 covers y 0 to 19 and item 1 covers 20 to 39, which
            // the owner-draw test relies on for its pixel positions.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            return TRUE;
        default:
            break;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the parent window is created, so the procedure has its record from the
        // first message on.
        g_heard = &heard;
        // GoogleTest builds a new fixture for each test, but this flag lives as long as the
        // process. The class is therefore registered once and must stay registered across tests.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = "FvControlParent";
            RegisterClassA(&wc);
            registered = true;
        }
        parent = CreateWindowExA(0, "FvControlParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    // The record is a fixture member and is destroyed before the harness, which is declared ahead
    // of it. With the pointer cleared here, a message arriving during that teardown cannot reach a
    // dead record.
    void TearDown() override { g_heard = nullptr; }
    // Creates a visible child at (5, 5) in the parent. For a child window the menu argument
    // carries the control id, which comes back in WM_COMMAND, so tests with several controls give
    // them different ids.
    HWND Make(const char* cls, DWORD style, int id = 10, const char* text = "", int w = 200, int h = 100)
    {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 5, 5, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
    }
    // True if the pair arrived at any time since the test began. Nothing clears the commands, so
    // reusing an id could let an earlier control's message satisfy a later check.
    bool Heard(int id, int code) const
    {
        return std::find(heard.commands.begin(), heard.commands.end(), std::make_pair(id, code)) != heard.commands.end();
    }
    // Looks at the code alone and not at the sender, so it suits tests in which one control can
    // send that code.
    bool Notified(UINT code) const
    {
        return std::find(heard.notifications.begin(), heard.notifications.end(), code) != heard.notifications.end();
    }
    static LRESULT Send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }
    static LPARAM Text(const char* t) { return reinterpret_cast<LPARAM>(t); }
    Harness harness;
    // The word struct is needed because the member function Heard hides the type's name inside
    // this class.
    struct Heard heard;
    HWND parent = nullptr;
};

// ---- Edit ----

TEST_F(Controls, EditMessagesTable)
{
    HWND edit = Make("EDIT", WS_TABSTOP);
    SetWindowTextA(edit, "payroll");
    // The steps run in order on one edit, and each starts from what the step before left; text is
    // the content expected afterwards. Replacing the selected "pay" with "Pay" gives "Payroll" and
    // undo takes it back. Pasting the copied 7 characters at position 7 gives "payrollpayroll",
    // and cutting characters 0 to 7 leaves "payroll". Inserting a step can therefore change the
    // results of those after it.
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* text;
    } steps[] = {
        {EM_SETSEL, 0, 3, 0, "payroll"},
        {EM_GETSEL, 0, 0, MAKELONG(0, 3), "payroll"},
        {EM_REPLACESEL, 0, Text("Pay"), 0, "Payroll"},
        {EM_CANUNDO, 0, 0, TRUE, "Payroll"},
        {EM_UNDO, 0, 0, TRUE, "payroll"},
        {EM_SETSEL, 0, -1, 0, "payroll"},
        {WM_COPY, 0, 0, 0, "payroll"},
        {EM_SETSEL, 7, 7, 0, "payroll"},
        {WM_PASTE, 0, 0, 0, "payrollpayroll"},
        {EM_SETSEL, 0, 7, 0, "payrollpayroll"},
        {WM_CUT, 0, 0, 0, "payroll"},
        {EM_GETLINECOUNT, 0, 0, 1, "payroll"},
        {EM_LINELENGTH, 0, 0, 7, "payroll"},
        {EM_GETMODIFY, 0, 0, TRUE, "payroll"},
        {EM_SETMODIFY, FALSE, 0, 0, "payroll"},
        {EM_GETMODIFY, 0, 0, FALSE, "payroll"},
    };
    for (const Step& s : steps) {
        // The message number is printed in hex on failure, since it is the only thing that tells
        // which row failed. EM_GETSEL packs the start in the low word and the end in the high
        // word, so a selection of 0 to 3 reads as MAKELONG(0, 3).
        EXPECT_EQ(Send(edit, s.message, s.wParam, s.lParam), s.result) << std::hex << s.message;
        EXPECT_EQ(fvplatform::WindowText(edit), s.text) << std::hex << s.message;
    }
    // Checked once after the table, so it proves that some step raised EN_CHANGE, not which one.
    EXPECT_TRUE(Heard(10, EN_CHANGE));
}

TEST_F(Controls, EditLimitReadOnlyAndLines)
{
    HWND edit = Make("EDIT", WS_TABSTOP);
    Send(edit, EM_LIMITTEXT, 4);
    // Simulated keys go to the window with the focus, so this must come before Type.
    SetFocus(edit);
    // Six characters meet a limit of four: "1234" stays, and the refused ones cause EN_MAXTEXT.
    harness.Type("123456");
    EXPECT_EQ(fvplatform::WindowText(edit), "1234");
    EXPECT_TRUE(Heard(10, EN_MAXTEXT));
    // The edit is already full, so everything is selected first. The replacement then has the
    // whole limit of four to use, and "abcdefg" becomes "abcd".
    Send(edit, EM_SETSEL, 0, -1);
    Send(edit, EM_REPLACESEL, 0, Text("abcdefg")); // pasting is cut at the limit too
    EXPECT_EQ(fvplatform::WindowText(edit), "abcd");
    Send(edit, EM_SETREADONLY, TRUE);
    harness.Type("x");
    Send(edit, WM_PASTE);
    EXPECT_EQ(fvplatform::WindowText(edit), "abcd");

    HWND multi = Make("EDIT", ES_MULTILINE, 11);
    SetWindowTextA(multi, "first\nsecond line\n");
    EXPECT_EQ(Send(multi, EM_GETLINECOUNT), 3);
    EXPECT_EQ(Send(multi, EM_LINEINDEX, 1), 6);
    EXPECT_EQ(Send(multi, EM_LINEINDEX, 5), -1);
    // EM_LINELENGTH takes a character position, not a line number. Position 8 lies in "second
    // line", hence 11.
    EXPECT_EQ(Send(multi, EM_LINELENGTH, 8), 11);
    EXPECT_EQ(Send(multi, EM_LINEFROMCHAR, 8), 1);
    char line[32] = {};
    // EM_GETLINE reads the buffer's capacity from its first WORD before overwriting it. The copied
    // line gets no terminating null, so the check below builds its string with an explicit length.
    WORD size = sizeof line;
    std::memcpy(line, &size, sizeof size);
    EXPECT_EQ(Send(multi, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 11);
    EXPECT_EQ(std::string(line, 11), "second line");

    HWND number = Make("EDIT", ES_NUMBER | ES_UPPERCASE, 12);
    SetFocus(number);
    // ES_NUMBER drops the letter and keeps the digits on both sides of it.
    harness.Type("4a2");
    EXPECT_EQ(fvplatform::WindowText(number), "42");
}

// ---- Buttons and statics ----

TEST_F(Controls, ButtonKindsTable)
{
    // Each row gives a style, a number of clicks and the check state expected after them. A plain
    // BS_CHECKBOX stays at 0 because it only reports the click and leaves the state to its parent.
    // The automatic styles change themselves: a check box goes 0, 1, 0, a three-state box 0, 1, 2,
    // and a radio button stays at 1 when clicked again.
    struct Case {
        DWORD style;
        int clicks;
        int check;
    } cases[] = {
        {BS_PUSHBUTTON, 1, 0},  {BS_CHECKBOX, 1, 0},     {BS_AUTOCHECKBOX, 1, 1},
        {BS_AUTOCHECKBOX, 2, 0}, {BS_AUTO3STATE, 2, 2}, {BS_AUTORADIOBUTTON, 2, 1},
    };
    // Each button has its own id, 20 to 25, so a click heard from one case cannot pass for a click
    // of the next.
    int id = 20;
    for (const Case& c : cases) {
        HWND b = Make("BUTTON", c.style | WS_TABSTOP, id, "B");
        for (int i = 0; i < c.clicks; ++i)
            Send(b, BM_CLICK);
        EXPECT_EQ(Send(b, BM_GETCHECK), c.check) << c.style;
        EXPECT_TRUE(Heard(id, BN_CLICKED)) << c.style;
        ++id;
    }
    HWND disabled = Make("BUTTON", WS_DISABLED, 40, "Off");
    Send(disabled, BM_CLICK);
    EXPECT_FALSE(Heard(40, BN_CLICKED));
    // A group box reports itself as transparent to the mouse, so clicks reach whatever lies behind
    // its frame.
    HWND group = Make("BUTTON", BS_GROUPBOX, 41, "Group");
    EXPECT_EQ(Send(group, WM_NCHITTEST), HTTRANSPARENT);

    // A static sends click notifications to its parent only with SS_NOTIFY.
    HWND label = Make("STATIC", SS_NOTIFY, 42, "Click me");
    harness.Click(label, 2, 2);
    EXPECT_TRUE(Heard(42, STN_CLICKED));
    HWND picture = Make("STATIC", SS_BITMAP, 43);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    // STM_SETIMAGE returns the image that was there before, which is none here.
    EXPECT_EQ(Send(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    EXPECT_EQ(Send(picture, STM_GETIMAGE, IMAGE_BITMAP), reinterpret_cast<LRESULT>(bitmap));
    DeleteObject(bitmap);
}

// Owner-drawn controls draw through the GDI layer: the parent fills the item
// rectangle in red and the pixels show it.
TEST_F(Controls, OwnerDrawnItemsAreDrawnByTheParent)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(200, 100, 1, 32, nullptr);
    // The bitmap first held by the DC is kept so that it can be put back at the end; a bitmap
    // still selected into a DC cannot be deleted.
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 200, 100};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // A white ground makes every pixel that the parent did not fill recognisable.
    FillRect(dc, &all, white);

    HWND button = Make("BUTTON", BS_OWNERDRAW, 50, "", 60, 20);
    // The button paints into the given DC during this call, and the parent receives WM_DRAWITEM
    // with that DC. The 60 x 20 button lands at the DC's origin, so (10, 10) is inside it and
    // (100, 50) is outside.
    Send(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    // An assertion that stops the test, because the lines below index the vector.
    ASSERT_EQ(heard.drawn.size(), 1u);
    EXPECT_EQ(heard.drawn[0].CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(heard.drawn[0].CtlID, 50u);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 100, 50), RGB(255, 255, 255)); // outside the button

    // Emptied so that the list box's items are found at indexes 0 and 1.
    heard.drawn.clear();
    FillRect(dc, &all, white);
    heard.ownerColour = RGB(0, 0, 255);
    HWND list = Make("LISTBOX", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 51, "", 100, 100);
    EXPECT_EQ(Send(list, LB_GETITEMHEIGHT), 20); // from WM_MEASUREITEM
    EXPECT_EQ(Send(list, LB_ADDSTRING, 0, 0x1234), 0); // without LBS_HASSTRINGS the value is item data
    EXPECT_EQ(Send(list, LB_ADDSTRING, 0, 0x5678), 1);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 1), 0x5678);
    // Selected before painting, so that only the second draw request carries ODS_SELECTED.
    Send(list, LB_SETCURSEL, 1);
    Send(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    ASSERT_EQ(heard.drawn.size(), 2u);
    EXPECT_EQ(heard.drawn[1].itemID, 1u);
    EXPECT_EQ(heard.drawn[1].itemData, 0x5678u);
    // Item 1 starts one row height down: 1 * 20.
    EXPECT_EQ(heard.drawn[1].rcItem.top, 20);
    EXPECT_TRUE(heard.drawn[1].itemState & ODS_SELECTED);
    EXPECT_FALSE(heard.drawn[0].itemState & ODS_SELECTED);
    // Row y = 25 falls within item 1, which ends at 39, so y = 45 must still be white.
    EXPECT_EQ(GetPixel(dc, 5, 25), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 5, 45), RGB(255, 255, 255)); // below the two items

    SelectObject(dc, old);
    DeleteObject(target);
    DeleteObject(white);
    DeleteDC(dc);
}

TEST_F(Controls, AStaticAsksItsParentForColoursAndDrawsItsText)
{
    heard.staticBrush = CreateSolidBrush(RGB(0, 255, 0));
    HWND label = Make("STATIC", SS_LEFT, 52, "Wages", 80, 20);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(80, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    Send(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(GetPixel(dc, 79, 19), RGB(0, 255, 0)); // the parent's background
    // Any pixel in the left half that is not the background counts as ink. Exact positions are
    // avoided so that the test does not depend on glyph shapes, and both loops stop at the first
    // hit.
    bool inked = false;
    for (int y = 0; y < 20 && !inked; ++y)
        for (int x = 0; x < 40 && !inked; ++x)
            inked = GetPixel(dc, x, y) != RGB(0, 255, 0);
    EXPECT_TRUE(inked); // the text was drawn over it
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteObject(heard.staticBrush);
    DeleteDC(dc);
}

TEST_F(Controls, AnEtchedStaticDrawsAShadowOverAHighlightAlongItsTop)
{
    HWND line = Make("STATIC", 0x10 /* SS_ETCHEDHORZ */, 53, "", 80, 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(80, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 80, 4};
    // One step off pure white, so that an untouched pixel still differs from a highlight colour of
    // pure white.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 254));
    FillRect(dc, &all, white);
    Send(line, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    // The first, a middle and the last column of the 80 pixel width, which shows that the line
    // reaches both edges.
    for (int x : {0, 40, 79}) {
        EXPECT_EQ(GetPixel(dc, x, 0), GetSysColor(COLOR_BTNSHADOW)) << x;
        EXPECT_EQ(GetPixel(dc, x, 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << x;
        EXPECT_EQ(GetPixel(dc, x, 2), RGB(255, 255, 254)) << x;  // nothing below the line
    }
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteObject(white);
    DeleteDC(dc);
}

// ---- List and combo boxes ----

TEST_F(Controls, ListBoxSelectionKinds)
{
    HWND single = Make("LISTBOX", LBS_NOTIFY | LBS_SORT, 60);
    for (const char* s : {"Gamma", "alpha", "Beta"})
        Send(single, LB_ADDSTRING, 0, Text(s));
    // Sorting ignores case. By byte value "alpha" would come last, since lower-case letters follow
    // the capitals.
    EXPECT_EQ(Harness::Items(single), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Send(single, LB_SETSEL, TRUE, 1), LB_ERR); // only for multiple selection
    // Rows are 16 pixels high here, so y = 20 is in row 1.
    harness.Click(single, 5, 20);
    EXPECT_EQ(Send(single, LB_GETCURSEL), 1);
    EXPECT_TRUE(Heard(60, LBN_SELCHANGE));
    SetFocus(single);
    harness.PressKey(VK_DOWN);
    EXPECT_EQ(Send(single, LB_GETCURSEL), 2);

    HWND multi = Make("LISTBOX", LBS_MULTIPLESEL | LBS_NOTIFY, 61);
    for (const char* s : {"a", "b", "c", "d"})
        Send(multi, LB_ADDSTRING, 0, Text(s));
    EXPECT_EQ(Send(multi, LB_SETCURSEL, 1), LB_ERR);
    Send(multi, LB_SETSEL, TRUE, 0);
    // y = 36 divided by 16 gives row 2. Item 0 was selected by message before, so two items are
    // now marked.
    harness.Click(multi, 5, 16 * 2 + 4); // a click toggles "c"
    EXPECT_EQ(Send(multi, LB_GETSELCOUNT), 2);
    // Filled with -1 so that a slot left unwritten is not taken for item 0.
    int items[4] = {-1, -1, -1, -1};
    EXPECT_EQ(Send(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 2);
    Send(multi, LB_DELETESTRING, 0); // selection marks move with their items
    // With "a" gone, "c" has moved from index 2 to 1 and kept its mark, while "b" at index 0 is
    // unmarked.
    EXPECT_EQ(Send(multi, LB_GETSEL, 1), 1);
    EXPECT_EQ(Send(multi, LB_GETSEL, 0), 0);
    // Index -1 applies the change to every item.
    Send(multi, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(Send(multi, LB_GETSELCOUNT), 0);
}

TEST_F(Controls, ComboBoxKinds)
{
    HWND dropList = Make("COMBOBOX", CBS_DROPDOWNLIST, 70);
    for (const char* s : {"Alpha", "Beta", "Bravo"})
        Send(dropList, CB_ADDSTRING, 0, Text(s));
    EXPECT_EQ(Send(dropList, WM_SETTEXT, 0, Text("Nothing")), CB_ERR); // a drop list shows only its items
    // Text equal to an item selects that item, here index 1.
    EXPECT_EQ(Send(dropList, WM_SETTEXT, 0, Text("Beta")), TRUE);
    EXPECT_EQ(Send(dropList, CB_GETCURSEL), 1);
    SetFocus(dropList);
    // The search starts after the current item and ignores case, so from "Beta" it finds "Bravo"
    // and not "Beta" again.
    harness.Type("b"); // the next item starting with b
    EXPECT_EQ(Send(dropList, CB_GETCURSEL), 2);
    EXPECT_EQ(fvplatform::WindowText(dropList), "Bravo");
    EXPECT_TRUE(Heard(70, CBN_SELCHANGE));
    harness.PressKey(VK_UP);
    EXPECT_EQ(Send(dropList, CB_GETCURSEL), 1);
    Send(dropList, CB_SHOWDROPDOWN, TRUE);
    EXPECT_TRUE(Send(dropList, CB_GETDROPPEDSTATE));
    EXPECT_TRUE(Heard(70, CBN_DROPDOWN));
    // A drop list has no edit field, so there is no edit selection to report.
    EXPECT_EQ(Send(dropList, CB_GETEDITSEL), CB_ERR);

    HWND dropDown = Make("COMBOBOX", CBS_DROPDOWN, 71);
    Send(dropDown, CB_ADDSTRING, 0, Text("Ohio"));
    Send(dropDown, CB_LIMITTEXT, 3);
    SetFocus(dropDown);
    // The limit of 3 leaves "Tex". Typed text that was not picked from the list means no current
    // item.
    harness.Type("Texas");
    EXPECT_EQ(fvplatform::WindowText(dropDown), "Tex");
    EXPECT_EQ(Send(dropDown, CB_GETCURSEL), CB_ERR);
    EXPECT_TRUE(Heard(71, CBN_EDITCHANGE));
    // An end of -1 in the high word means up to the end of the text, which reads back as 3.
    EXPECT_TRUE(Send(dropDown, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)));
    EXPECT_EQ(Send(dropDown, CB_GETEDITSEL), MAKELONG(0, 3));

    HWND simple = Make("COMBOBOX", CBS_SIMPLE, 72);
    Send(simple, CB_SHOWDROPDOWN, TRUE);
    EXPECT_FALSE(Send(simple, CB_GETDROPPEDSTATE)); // its list is always shown
}

TEST_F(Controls, ScrollBarControlTable)
{
    HWND bar = Make("SCROLLBAR", 0, 80);
    Send(bar, SBM_SETRANGE, 0, 50);
    // Started at -1 to show that the control writes both values, the lower one being 0.
    int lo = -1, hi = -1;
    Send(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    // The answer is the previous position, not the new one.
    EXPECT_EQ(Send(bar, SBM_SETPOS, 70, TRUE), 0);
    EXPECT_EQ(Send(bar, SBM_GETPOS), 50); // clamped to the range
    // SIF_RANGE is not set, so the two zero limits in the structure are ignored and 0 to 50 stays
    // in force. With a page of 10 the last position is 50 - 10 + 1 = 41, so the requested 45 is
    // cut to 41.
    SCROLLINFO info{sizeof info, SIF_PAGE | SIF_POS, 0, 0, 10, 45, 0};
    EXPECT_EQ(Send(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info)), 41); // max - page + 1
}

// ---- Common controls ----

TEST_F(Controls, ProgressBarTable)
{
    HWND p = Make(PROGRESS_CLASSA, 0);
    // As in the edit table, each step continues from the one before. Setters answer with the old
    // value: PBM_SETSTEP gives the former step of 10. PBM_STEPIT takes 50 + 15 = 65 past the top
    // and leaves the bar at 15, which the new range of 10 to 20 keeps and the last step's 0 turns
    // into 10.
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int pos;
    } steps[] = {
        {PBM_SETRANGE, 0, MAKELPARAM(0, 50), MAKELRESULT(0, 100), 0},
        {PBM_SETPOS, 20, 0, 0, 20},
        {PBM_DELTAPOS, 100, 0, 20, 50},      // clamped at the top
        {PBM_SETSTEP, 15, 0, 10, 50},
        {PBM_STEPIT, 0, 0, 50, 15},          // past the end starts again
        {PBM_SETRANGE32, 10, 20, MAKELRESULT(0, 50), 15},
        {PBM_GETRANGE, TRUE, 0, 10, 15},
        {PBM_SETPOS, 0, 0, 15, 10},          // clamped at the bottom
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Send(p, s.message, s.wParam, s.lParam), s.result) << std::hex << s.message;
        // Reads the position separately, since most steps answer with something else.
        EXPECT_EQ(Send(p, PBM_GETPOS), s.pos) << std::hex << s.message;
    }
}

TEST_F(Controls, TabStripSelectsByProgramAndByUser)
{
    HWND tab = Make(WC_TABCONTROLA, WS_TABSTOP, 90, "", 300, 30);
    for (const char* s : {"Employee", "Wages", "Taxes"}) {
        TCITEMA item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(s), 0, -1, 0};
        // The current count serves as the index, so each tab goes to the end.
        Send(tab, TCM_INSERTITEMA, static_cast<WPARAM>(Send(tab, TCM_GETITEMCOUNT)), reinterpret_cast<LPARAM>(&item));
    }
    // The first tab inserted becomes the selected one without being asked.
    EXPECT_EQ(Send(tab, TCM_GETCURSEL), 0);
    // Answers with the index selected before. An index past the last tab answers -1.
    EXPECT_EQ(Send(tab, TCM_SETCURSEL, 2), 0);
    EXPECT_EQ(Send(tab, TCM_SETCURSEL, 3), -1);
    EXPECT_FALSE(Notified(TCN_SELCHANGE)); // a program's change is not notified
    RECT r;
    // The control is asked where the tab lies because tab widths follow the text. The assertion
    // keeps the click from using an unset rectangle.
    ASSERT_TRUE(Send(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    harness.Click(tab, r.left + 2, r.top + 2);
    EXPECT_EQ(Send(tab, TCM_GETCURSEL), 1);
    EXPECT_TRUE(Notified(TCN_SELCHANGING));
    EXPECT_TRUE(Notified(TCN_SELCHANGE));
    heard.refuseNotify = TRUE; // the parent refuses the change
    // No focus is set here: the key reaches the strip because of the click above.
    harness.PressKey(VK_RIGHT);
    EXPECT_EQ(Send(tab, TCM_GETCURSEL), 1);
    heard.refuseNotify = 0;
    harness.PressKey(VK_RIGHT);
    EXPECT_EQ(Send(tab, TCM_GETCURSEL), 2);
    char text[16];
    TCITEMA item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
    Send(tab, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "Taxes");
    // Removing tab 0 moves "Taxes", the selected tab, from index 2 to 1.
    Send(tab, TCM_DELETEITEM, 0);
    EXPECT_EQ(Send(tab, TCM_GETCURSEL), 1); // the selection moves with its tab
    RECT area{0, 0, 300, 200};
    Send(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The page area has to start below the tabs. How far below is left open, as it depends on the
    // tab height.
    EXPECT_GT(area.top, 0);
}

TEST_F(Controls, TreeViewStructureSelectionAndExpansion)
{
    HWND tree = Make(WC_TREEVIEWA, TVS_HASBUTTONS | WS_TABSTOP, 100, "", 200, 200);
    // Adds a child under parentItem, last unless told otherwise. The text's length is stored as
    // the item's lParam, so a later read can be checked against a known number.
    auto insert = [&](HTREEITEM parentItem, const char* text, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCTA ins{};
        ins.hParent = parentItem;
        ins.hInsertAfter = after;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = const_cast<LPSTR>(text);
        ins.item.lParam = static_cast<LPARAM>(std::strlen(text));
        return reinterpret_cast<HTREEITEM>(Send(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    };
    HTREEITEM forms = insert(TVI_ROOT, "Forms");
    HTREEITEM w2 = insert(forms, "W-2");
    HTREEITEM w3 = insert(forms, "W-3");
    // Inserted last but placed first, so the children run "1099", "W-2", "W-3".
    HTREEITEM a = insert(forms, "1099", TVI_FIRST);
    // Asks for a neighbour of item by relation code. The root and caret lookups need no starting
    // item and pass null.
    auto next = [&](HTREEITEM item, UINT code) {
        return reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    };
    EXPECT_EQ(Send(tree, TVM_GETCOUNT), 4);
    EXPECT_EQ(next(nullptr, TVGN_ROOT), forms);
    EXPECT_EQ(next(forms, TVGN_CHILD), a);
    EXPECT_EQ(next(a, TVGN_NEXT), w2);
    EXPECT_EQ(next(w3, TVGN_PREVIOUS), w2);
    EXPECT_EQ(next(w3, TVGN_PARENT), forms);
    EXPECT_EQ(next(w3, TVGN_NEXT), nullptr);

    EXPECT_TRUE(Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(forms)));
    EXPECT_TRUE(Notified(TVN_ITEMEXPANDINGA));
    EXPECT_FALSE(Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(forms))); // already open
    EXPECT_FALSE(Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(w2))); // nothing to open

    EXPECT_TRUE(Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(w2)));
    EXPECT_EQ(next(nullptr, TVGN_CARET), w2);
    // Unlike the tab strip, the tree tells its parent about a selection made by message.
    EXPECT_TRUE(Notified(TVN_SELCHANGEDA));
    SetFocus(tree);
    // Down goes to the next visible item, which is "W-3" only because "Forms" was expanded above.
    harness.PressKey(VK_DOWN);
    EXPECT_EQ(next(nullptr, TVGN_CARET), w3);
    heard.refuseNotify = TRUE;
    harness.PressKey(VK_UP);
    EXPECT_EQ(next(nullptr, TVGN_CARET), w3); // the parent refused
    // Cleared before the collapse, which moves the selection itself and could otherwise be refused
    // too.
    heard.refuseNotify = 0;
    // Collapsing over the selection moves it to the collapsed item.
    EXPECT_TRUE(Send(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(forms)));
    EXPECT_EQ(next(nullptr, TVGN_CARET), forms);

    char text[16];
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    item.hItem = w3;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "W-3");
    // The length of "W-3", as stored by insert.
    EXPECT_EQ(item.lParam, 3);
    EXPECT_EQ(item.cChildren, 0);
    // Deleting "Forms" takes its three children with it, so the count drops from 4 to 0.
    EXPECT_TRUE(Send(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(forms)));
    EXPECT_EQ(Send(tree, TVM_GETCOUNT), 0);
    EXPECT_FALSE(Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))); // a deleted handle is refused
}

TEST_F(Controls, ListViewReportWithCheckBoxes)
{
    HWND list = Make(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, 110, "", 300, 200);
    // A mask of 0 in wParam means that every style in lParam is applied.
    Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    const char* headings[] = {"Employee", "SSN"};
    for (int i = 0; i < 2; ++i) {
        // The widths are 100 and 101, so a width read from the wrong column would show.
        LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_CENTER, 100 + i, const_cast<LPSTR>(headings[i]), 0, i};
        EXPECT_EQ(Send(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col)), i);
    }
    EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 1), 101);
    for (int i = 0; i < 3; ++i) {
        std::string name = "Employee " + std::to_string(i);
        LVITEMA item{LVIF_TEXT, i, 0, 0, 0, name.data(), 0, 0, 0};
        EXPECT_EQ(Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), i);
        // Sub-item 1 is the second column. The row comes from wParam, so the structure's own item
        // index stays 0.
        LVITEMA sub{0, 0, 1, 0, 0, const_cast<LPSTR>("123-45-6789"), 0, 0, 0};
        EXPECT_TRUE(Send(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub)));
    }
    EXPECT_EQ(Send(list, LVM_GETITEMCOUNT), 3);
    // Every item starts unchecked (state image 1).
    EXPECT_EQ(Send(list, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
    // Inserting items may already have reported changes, so the record is emptied to count only
    // the one below.
    heard.listChanges.clear();
    LVITEMA check{};
    // The state image index sits in bits 12 to 15: 1 (unchecked) is 0x1000 and 2 (checked) is
    // 0x2000. The mask limits the change to those bits and leaves selection and focus alone.
    check.state = INDEXTOSTATEIMAGEMASK(2);
    check.stateMask = LVIS_STATEIMAGEMASK;
    EXPECT_TRUE(Send(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&check)));
    ASSERT_EQ(heard.listChanges.size(), 1u);
    EXPECT_EQ(heard.listChanges[0].iItem, 1);
    EXPECT_EQ(heard.listChanges[0].uNewState, static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
    EXPECT_EQ(heard.listChanges[0].uOldState, static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    EXPECT_EQ(heard.listChanges[0].uChanged, static_cast<UINT>(LVIF_STATE));
    // A click on the check box of row 0 (below the header row) toggles it.
    harness.Click(list, 4, 16 + 4);
    EXPECT_EQ(Send(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
    // y = 52 is the fourth 16-pixel row, and the header takes the first, so this is item 2. x = 50
    // is clear of the check box, so the click selects without toggling.
    harness.Click(list, 50, 16 * 3 + 4);
    // Starting from -1 includes item 0 in the search.
    EXPECT_EQ(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    harness.PressKey(VK_SPACE); // space toggles the focused item's check box
    EXPECT_EQ(Send(list, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
    char text[32];
    LVITEMA get{0, 0, 1, 0, 0, text, sizeof text, 0, 0};
    // Answers with the number of characters copied, 11 for this text.
    EXPECT_EQ(Send(list, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&get)), 11);
    EXPECT_STREQ(text, "123-45-6789");
    EXPECT_TRUE(Send(list, LVM_DELETEITEM, 0));
    EXPECT_EQ(Send(list, LVM_GETITEMCOUNT), 2);
    EXPECT_FALSE(Send(list, LVM_DELETEITEM, 5));
}

TEST_F(Controls, TooltipShowsAfterTheDelayAndPops)
{
    HWND target = Make("STATIC", SS_NOTIFY, 120, "Field", 80, 20);
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                               nullptr, nullptr);
    // With TTF_IDISHWND the tool is identified by its window handle, so the rectangle stays empty.
    TOOLINFOA ti{sizeof ti, TTF_IDISHWND, parent, reinterpret_cast<UINT_PTR>(target), {}, nullptr,
                 const_cast<LPSTR>("Employee's last name"), 0};
    EXPECT_TRUE(Send(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(Send(tip, TTM_GETTOOLCOUNT), 1);
    // The tooltip learns of the mouse only through relayed messages, so the test builds them by
    // hand.
    MSG move{target, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {}};
    Send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    // Still hidden at 400 and shown by 600, which places the delay between the two.
    harness.Advance(400);
    EXPECT_FALSE(fvplatform::TooltipShowing(tip));
    harness.Advance(200);
    std::string shown;
    EXPECT_TRUE(fvplatform::TooltipShowing(tip, &shown));
    EXPECT_EQ(shown, "Employee's last name");
    // Pressing a button over the tool takes the tip down at once.
    MSG press{target, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3), 0, {}};
    Send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&press));
    EXPECT_FALSE(fvplatform::TooltipShowing(tip));
    // The tip goes by itself after the automatic pop delay.
    Send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    // Moving over the parent leaves the tool, so the next move counts as entering it anew and
    // starts the delay again.
    MSG away{parent, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300), 0, {}};
    Send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
    Send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    harness.Advance(600);
    EXPECT_TRUE(fvplatform::TooltipShowing(tip));
    harness.Advance(5000);
    EXPECT_FALSE(fvplatform::TooltipShowing(tip));
}

TEST_F(Controls, LinkControlReportsTheAnchorClicked)
{
    HWND link = Make(WC_LINK, WS_TABSTOP, 130,
                     "See <a href=\"https://example.com/w2\">W-2 help</a> or <a id=\"pay\" href=\"mailto:x@y\">pay</a>.",
                     400, 20);
    EXPECT_EQ(fvplatform::LinkDisplayText(link), "See W-2 help or pay.");
    // Characters are 6 pixels wide here, so 6 * 5 is over character 5 of the displayed text. "W-2
    // help" covers characters 4 to 11 and "pay" 16 to 18. The markup takes no room.
    harness.Click(link, 6 * 5, 4); // over "W-2 help"
    harness.Click(link, 6 * 1, 4); // over "See": not a link
    harness.Click(link, 6 * 17, 4); // over "pay"
    // Two entries for three clicks: the one on plain text adds nothing.
    EXPECT_EQ(heard.linkUrls, (std::vector<std::string>{"https://example.com/w2", "mailto:x@y"}));
    SetFocus(link);
    harness.PressKey(VK_RETURN); // the focused link (the last clicked)
    EXPECT_EQ(heard.linkUrls.back(), "mailto:x@y");
    LITEM item{};
    // LIF_ITEMINDEX makes iLink choose the link, counted from zero; the other flags name the
    // fields to fill. Index 1 is the second link, and index 2 does not exist.
    item.mask = LIF_ITEMINDEX | LIF_ITEMID | LIF_URL;
    item.iLink = 1;
    EXPECT_TRUE(Send(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(item.szID, "pay");
    item.iLink = 2;
    EXPECT_FALSE(Send(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

TEST_F(Controls, ImageListsDrawMaskedImagesThroughTheGdiLayer)
{
    // A strip of two 4 x 4 images: the first red with a magenta corner, the second green.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP strip = CreateBitmap(8, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(dc, x, y, x < 4 ? RGB(255, 0, 0) : RGB(0, 255, 0));
    SetPixel(dc, 0, 0, RGB(255, 0, 255));
    // Taken out of the DC before it goes to the image list, because a bitmap can be selected into
    // only one DC at a time.
    SelectObject(dc, old);

    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
    // The strip's width of 8 is split into 8 / 4 = 2 images, and the answer is the index of the
    // first one added. Pixels of the given colour become transparent.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);

    HBITMAP target = CreateBitmap(10, 10, 1, 32, nullptr);
    old = SelectObject(dc, target);
    RECT all{0, 0, 10, 10};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    EXPECT_TRUE(ImageList_Draw(list, 0, dc, 2, 2, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255)); // the masked corner keeps the background
    // Target pixel (3, 3) is pixel (1, 1) of the image drawn at (2, 2), which is red and not
    // masked.
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
    EXPECT_TRUE(ImageList_Draw(list, 1, dc, 6, 6, ILD_NORMAL));
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 255, 0));
    // Only indexes 0 and 1 exist.
    EXPECT_FALSE(ImageList_Draw(list, 2, dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    // At 2 pixels wide it does not hold even one 4-pixel image, so nothing is added.
    HBITMAP tooSmall = CreateBitmap(2, 2, 1, 32, nullptr);
    EXPECT_EQ(ImageList_Add(list, tooSmall, nullptr), -1);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    // The target has to leave the DC before the loop below can delete it.
    SelectObject(dc, old);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(strip), static_cast<HGDIOBJ>(target), static_cast<HGDIOBJ>(tooSmall),
                      static_cast<HGDIOBJ>(blue)})
        DeleteObject(o);
    DeleteDC(dc);
}

} // namespace
