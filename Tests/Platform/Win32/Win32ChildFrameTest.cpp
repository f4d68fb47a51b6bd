// The frames a child's style gives it (a border, sunken and static edges, scroll
// bars) in the window's composed image, round the client area the child paints;
// the caret a focused edit shows where typing goes; a dialog's face.
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Reads pixels back out of painted windows and compares their colours with the system colours, so
// that a test can tell a frame, an edge, a scroll bar or text by where its colour appears. In the
// fixture a borderless popup at 0,0 holds each child, which makes the children's coordinates the
// same as those of the popup's composed image. A test makes and paints a child, gathers the
// colours of a rectangle into a set, and looks for one colour or demands that there is no other.
// The dialog test does the same over a dialog's whole image, once for each of two dialog
// procedures.
uint32_t Pixel(int colorIndex)
{
    const COLORREF c = GetSysColor(colorIndex);
    // A COLORREF keeps red in its low byte, while an image pixel is opaque alpha, red, green, blue
    // from the top down. RGB(0x20, 0x40, 0x60) is 0x00604020 as a COLORREF and 0xFF204060 as a
    // pixel.
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

class ChildFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                nullptr);
    }
    // Destroying the owner takes the children with it, so a test need only destroy a child whose
    // place another one will use. The harness is a member and so outlives this call.
    void TearDown() override { DestroyWindow(owner); }
    HWND Make(const char* cls, DWORD style, DWORD ex, const char* text, const RECT& r)
    {
        HWND h = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, owner, nullptr, nullptr, nullptr);
        // Paints at once instead of waiting for a message loop, so the caller can read the image
        // straight away.
        UpdateWindow(h);
        return h;
    }
    // The colours of a rectangle of the owner's composed image.
    std::set<uint32_t> Colours(const RECT& r)
    {
        fvplatform::gdi::Image image;
        EXPECT_TRUE(fvplatform::gdi::GetWindowImage(owner, image, true));
        std::set<uint32_t> seen;
        // Right and bottom are exclusive, and the scan stops at the image's edge. A rectangle
        // wholly beyond the image gives an empty set, which fails a check for a colour but would
        // pass a check that a colour is absent.
        for (LONG y = r.top; y < r.bottom && y < image.height; ++y)
            for (LONG x = r.left; x < r.right && x < image.width; ++x)
                seen.insert(image.At(x, y));
        return seen;
    }

    fvplatform::Harness harness;
    HWND owner = nullptr;
};

TEST_F(ChildFrame, ABorderedEditShowsItsFrameAndItsText)
{
    HWND edit = Make("EDIT", WS_BORDER, 0, "", RECT{20, 20, 220, 44});
    // Comparing with a set of one colour proves that every pixel of a strip has it; a single gap
    // in the frame would add a second colour.
    const std::set<uint32_t> frame{Pixel(COLOR_WINDOWFRAME)};
    // The edit covers x 20 to 219 and y 20 to 43, so each side is a strip one pixel thick and the
    // field inside runs from 21,21 up to but not including 219,43.
    EXPECT_EQ(Colours(RECT{20, 20, 220, 21}), frame) << "top";
    EXPECT_EQ(Colours(RECT{20, 43, 220, 44}), frame) << "bottom";
    EXPECT_EQ(Colours(RECT{20, 20, 21, 44}), frame) << "left";
    EXPECT_EQ(Colours(RECT{219, 20, 220, 44}), frame) << "right";
    EXPECT_EQ(Colours(RECT{21, 21, 219, 43}), std::set<uint32_t>{Pixel(COLOR_WINDOW)}) << "an empty field";
    // Outside the frame the owner's own pixels stay.
    EXPECT_EQ(Colours(RECT{20, 45, 220, 46}).count(Pixel(COLOR_WINDOWFRAME)), 0u);

    SetWindowTextA(edit, "Harbor Lane Bakery LLC");
    // UpdateWindow paints only what is invalid, so this also relies on the new text having
    // invalidated the edit.
    UpdateWindow(edit);
    EXPECT_TRUE(Colours(RECT{21, 21, 219, 43}).count(Pixel(COLOR_WINDOWTEXT))) << "the text is drawn";
}

TEST_F(ChildFrame, EdgesAndScrollBarsAreDrawnByStyle)
{
    // Each probe lies in the strip that the style takes from the 100 by 60 window at 20,20. Row
    // 79, for example, is its last row, where the client edge turns from shadow to highlight.
    struct Case {
        DWORD style, ex;
        RECT probe;  // inside the window, outside its client area
        uint32_t expected;
    } cases[] = {
        {0, WS_EX_CLIENTEDGE, RECT{20, 20, 120, 21}, Pixel(COLOR_BTNSHADOW)},
        {0, WS_EX_CLIENTEDGE, RECT{20, 79, 120, 80}, Pixel(COLOR_BTNHIGHLIGHT)},
        {0, WS_EX_STATICEDGE, RECT{20, 20, 21, 80}, Pixel(COLOR_BTNSHADOW)},
        {WS_VSCROLL, 0, RECT{108, 26, 116, 32}, Pixel(COLOR_BTNFACE)},  // the upper arrow button
        {WS_HSCROLL, 0, RECT{108, 68, 116, 76}, Pixel(COLOR_BTNFACE)},  // the right arrow button
    };
    for (const Case& c : cases) {
        HWND h = Make("STATIC", c.style, c.ex, "", RECT{20, 20, 120, 80});
        SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.ex);
        // Asks only that the colour is present, since a probe may also take in corners or an
        // arrow's glyph.
        EXPECT_TRUE(Colours(c.probe).count(c.expected));
        // Each case uses the same place, so the window must go before the next one is made there.
        DestroyWindow(h);
    }
}

// A sizable child (a form window in its frame) keeps what its client area and
// its children show inside its frame, whose face goes only round them.
TEST_F(ChildFrame, ASizableChildsFrameLeavesItsClientAreaAndChildrenShown)
{
    for (DWORD style : {DWORD(WS_THICKFRAME), DWORD(WS_DLGFRAME)}) {
        HWND frame = Make("STATIC", style, 0, "", RECT{20, 20, 220, 120});
        // The edit fills the client area's top left corner, so a frame painted over the client
        // area would hide its text.
        HWND inside = CreateWindowExA(0, "EDIT", "Harbor Lane Bakery LLC", WS_CHILD | WS_VISIBLE, 0, 0, 180, 24, frame,
                                      nullptr, nullptr, nullptr);
        UpdateWindow(inside);
        RECT client{};
        GetClientRect(frame, &client);
        POINT origin{0, 0};
        // Turns the client origin into owner coordinates, so the probes below follow the frame's
        // real thickness and need no fixed number.
        MapWindowPoints(frame, owner, &origin, 1);
        // Without a frame on the left the strip probed for its face would be empty, so the test
        // stops here.
        ASSERT_GT(origin.x, 20) << style;
        EXPECT_TRUE(Colours(RECT{origin.x, origin.y, origin.x + 180, origin.y + 24}).count(Pixel(COLOR_WINDOWTEXT)))
            << "the child's text under the frame of style " << std::hex << style;
        // A count of 1 from a set means that the face colour occurs, not that it is the only one.
        EXPECT_EQ(Colours(RECT{21, 21, origin.x, 119}).count(Pixel(COLOR_BTNFACE)), 1u) << "the frame's face";
        DestroyWindow(frame);
    }
}

TEST_F(ChildFrame, ListAndComboBoxesAndCheckBoxesDraw)
{
    // The list spans x 20 to 179. Inside its one pixel border the rows take 21 to 162 and a 16
    // pixel scroll bar takes 163 to 178, which gives the probes below.
    HWND list = Make("LISTBOX", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, "", RECT{20, 20, 180, 100});
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fairbanks"));
    UpdateWindow(list);
    EXPECT_TRUE(Colours(RECT{20, 20, 180, 21}).count(Pixel(COLOR_WINDOWFRAME))) << "the list's frame";
    EXPECT_TRUE(Colours(RECT{21, 21, 163, 99}).count(Pixel(COLOR_WINDOWTEXT))) << "the list's row";
    EXPECT_TRUE(Colours(RECT{163, 21, 179, 99}).count(Pixel(COLOR_BTNFACE))) << "the list's scroll bar";

    HWND combo = Make("COMBOBOX", WS_VSCROLL | CBS_DROPDOWNLIST, 0, "", RECT{200, 20, 300, 120});
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DD"));
    // A drop-down list shows its selected item in the field, so without a selection there would be
    // no text to find.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    UpdateWindow(combo);
    // The height of 100 given to the combo includes room for its list, so only the top 20 rows,
    // where the closed field is, are probed.
    const std::set<uint32_t> box = Colours(RECT{200, 20, 300, 40});
    EXPECT_TRUE(box.count(Pixel(COLOR_WINDOW)) && box.count(Pixel(COLOR_WINDOWTEXT))) << "the combo's field";

    HWND check = Make("BUTTON", BS_AUTOCHECKBOX, 0, "Retirement plan", RECT{20, 120, 180, 140});
    UpdateWindow(check);
    // A second colour is enough to show that something was drawn on the background; which colours
    // they are is left open.
    EXPECT_GT(Colours(RECT{20, 120, 180, 140}).size(), 1u) << "the check box";
}

TEST_F(ChildFrame, AFocusedEditShowsTheCaretAtTheEndOfItsText)
{
    HWND edit = Make("EDIT", WS_BORDER, 0, "", RECT{20, 20, 220, 44});
    SetFocus(edit);
    UpdateWindow(edit);
    HWND caretOwner = nullptr;
    RECT at{};
    ASSERT_TRUE(fvplatform::CaretShown(caretOwner, at));
    EXPECT_EQ(caretOwner, edit);
    // The caret's place in the empty field is the baseline, so the check after typing needs no
    // font measurements.
    const LONG empty = at.left;
    SendMessageA(edit, WM_CHAR, 'W', 0);
    SendMessageA(edit, WM_CHAR, '2', 0);
    UpdateWindow(edit);
    ASSERT_TRUE(fvplatform::CaretShown(caretOwner, at));
    EXPECT_GT(at.left, empty) << "the caret follows the typing";
    SetFocus(owner);
    EXPECT_FALSE(fvplatform::CaretShown(caretOwner, at)) << "gone with the focus";
}

// Answers nothing but WM_INITDIALOG, so WM_CTLCOLORDLG falls to the default and the dialog gets
// the button face.
INT_PTR PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A dialog procedure takes no user data of its own here, so the brush reaches it through this
// global, which must be set before the dialog is painted.
HBRUSH g_face = nullptr;
INT_PTR ColouredDialog(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CTLCOLORDLG)
        return reinterpret_cast<INT_PTR>(g_face);
    return message == WM_INITDIALOG;
}

TEST(DialogFace, ADialogShowsTheButtonFaceOrTheBrushItsProcedureGives)
{
    fvplatform::Harness harness;
    fvplatform::DialogSpec spec;
    spec.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    spec.cx = 100, spec.cy = 60;
    spec.caption = "Face";
    const std::vector<BYTE> bytes = fvplatform::BuildDialogTemplate(spec);
    auto faceOf = [&](DLGPROC proc) {
        HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr,
                                                 proc, 0);
        EXPECT_NE(dialog, nullptr);
        // Asks for the background to be erased again, so the image shows the face as the given
        // procedure wants it.
        InvalidateRect(dialog, nullptr, TRUE);
        UpdateWindow(dialog);
        fvplatform::gdi::Image image;
        EXPECT_TRUE(fvplatform::gdi::GetWindowImage(dialog, image, true));
        // Takes every pixel of the image, so one pixel of any other colour makes the comparisons
        // below fail.
        std::set<uint32_t> seen(image.pixels.begin(), image.pixels.end());
        DestroyWindow(dialog);
        return seen;
    };
    EXPECT_EQ(faceOf(&PlainDialog), std::set<uint32_t>{Pixel(COLOR_BTNFACE)});
    g_face = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
    EXPECT_EQ(faceOf(&ColouredDialog), std::set<uint32_t>{0xFF204060u});
    // The dialog that used the brush was destroyed inside faceOf, so nothing is still painting
    // with it.
    DeleteObject(g_face);
    g_face = nullptr;
}

} // namespace
