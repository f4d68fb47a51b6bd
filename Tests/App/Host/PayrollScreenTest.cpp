// What a person sees of the payroll window on a real X display: the viewer
// runs in this process over the suite's own Xvfb, and the pictures the
// server holds are read back and checked against the layout the windows
// report: the copy list's rows, the status bar along the frame's bottom,
// the calculated field's tip and the in-place editor inside its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EditWnd/weNonEd.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/App/Host/sampleOnDisplay.h"

namespace {

using fvplatform::gdi::Image;

class PayrollScreen : public fvtest::SampleOnDisplay {
protected:
    // A rectangle of one window in another's client coordinates.
    static RECT In(HWND window, HWND reference)
    {
        RECT r{};
        ::GetWindowRect(window, &r);
        POINT corner[2]{{r.left, r.top}, {r.right, r.bottom}};
        ::ScreenToClient(reference, &corner[0]);
        ::ScreenToClient(reference, &corner[1]);
        return RECT{corner[0].x, corner[0].y, corner[1].x, corner[1].y};
    }
    // The rows (top, bottom) of the shot between x0 and x1 that hold a pixel of
    // the colour.
    static std::vector<std::pair<int, int>> Bands(const Image& shot, int x0, int x1, int y0, int y1,
                                                  const std::function<bool(uint32_t)>& ink)
    {
        std::vector<std::pair<int, int>> bands;
        int start = -1;
        for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y) {
            bool any = false;
            for (int x = std::max(0, x0); x < std::min(shot.width, x1) && !any; ++x)
                any = ink(shot.At(x, y) & 0xFFFFFFu);
            if (any && start < 0)
                start = y;
            if (!any && start >= 0) {
                bands.emplace_back(start, y);
                start = -1;
            }
        }
        if (start >= 0)
            bands.emplace_back(start, std::min(shot.height, y1));
        return bands;
    }
    // A system colour (0x00BBGGRR) as the server's pixels hold it.
    static uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
    static bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60; }
};

// The copy list shows the three employees' copies, one row each inside the list
// box, and the texts around it are not covered; Select opens the copy chosen.
TEST_F(PayrollScreen, TheCopyListDrawsItsThreeRowsAndSelectOpensTheChosenCopy)
{
    std::vector<std::pair<int, int>> rows;
    std::vector<std::string> covered;
    std::string listed;
    zccForm* chosen = nullptr;
    std::string chosenName;
    zQsfFormView* view = ShowW2([&](HWND modal) {
        HWND list = harness->FindByClass("ListBox", modal);
        if (list == nullptr)
            list = harness->FindByClass("LISTBOX", modal);
        ASSERT_NE(list, nullptr);
        listed = std::to_string(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        chosen = reinterpret_cast<zccForm*>(::SendMessageA(list, LB_GETITEMDATA, 1, 0));
        chosenName = fvplatform::Harness::Items(list).at(1);
        harness->SelectItem(list, 1);
        ASSERT_TRUE(PumpUntil([&] {
            const Image shot = OnServer(list);
            if (shot.pixels.empty())
                return false;
            // Dark text rows on the list's white, left of the selection's highlight
            // colour.
            rows = Bands(shot, 2, shot.width - 20, 0, shot.height,
                         [](uint32_t c) { return Dark(c) || c == Rgb(::GetSysColor(COLOR_HIGHLIGHT)); });
            return rows.size() == 3;
        })) << rows.size()
            << " rows of " << listed;
        // The visible windows of the sheet do not overlap the list box.
        const RECT box = In(list, modal);
        for (HWND w : harness->AllWindows(modal)) {
            if (w == list || !::IsWindowVisible(w) || ::IsChild(w, list) || ::IsChild(list, w))
                continue;
            char cls[32] = {};
            ::GetClassNameA(w, cls, sizeof cls);
            if (std::string(cls) == "#32770")
                continue; // the page that holds it
            RECT both{};
            const RECT r = In(w, modal);
            if (::IntersectRect(&both, &box, &r))
                covered.push_back(fvplatform::Harness::Text(w) + " (" + cls + ")");
        }
    });
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(rows.size(), 3u);
    for (const std::string& w : covered)
        ADD_FAILURE() << "overlaps the list: " << w;
    // The second row's copy is the form shown.
    EXPECT_EQ(chosenName, "Jordan Okafor");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(view->GetForm(), chosen);
}

// The status bar the application made at start lies along the bottom of the
// payroll window, below the forms, and the server shows it painted.
TEST_F(PayrollScreen, TheStatusBarIsPaintedAlongTheBottomOfThePayrollWindow)
{
    zQsfFormView* view = ShowW2();
    ASSERT_NE(view, nullptr);
    CWnd* bar = app->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_hWnd, nullptr);
    HWND frame = ::GetAncestor(view->m_hWnd, GA_ROOT);
    EXPECT_EQ(::GetParent(bar->m_hWnd), frame);
    EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
    RECT client{};
    ::GetClientRect(frame, &client);
    const RECT place = In(bar->m_hWnd, frame);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.right, client.right);
    EXPECT_EQ(place.bottom, client.bottom);
    EXPECT_GE(place.bottom - place.top, 16);
    // Nothing of the forms' windows shows over it: what each shows is its
    // rectangle clipped by every window that holds it (a maximised form frame
    // keeps its borders outside its holder).
    for (HWND w = view->m_hWnd; w != nullptr && w != frame; w = ::GetParent(w)) {
        RECT shown = In(w, frame);
        for (HWND holder = ::GetParent(w); holder != nullptr && holder != frame; holder = ::GetParent(holder)) {
            RECT inner{};
            ::GetClientRect(holder, &inner);
            POINT corner[2]{{inner.left, inner.top}, {inner.right, inner.bottom}};
            ::ClientToScreen(holder, &corner[0]);
            ::ClientToScreen(holder, &corner[1]);
            ::ScreenToClient(frame, &corner[0]);
            ::ScreenToClient(frame, &corner[1]);
            const RECT held{corner[0].x, corner[0].y, corner[1].x, corner[1].y};
            ::IntersectRect(&shown, &shown, &held);
        }
        RECT both{};
        EXPECT_FALSE(::IntersectRect(&both, &shown, &place)) << "window " << w << " covers the status bar";
    }
    // Its face with the dark line along its top edge, as the server holds it.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    Image shot;
    EXPECT_TRUE(PumpUntil([&] {
        shot = OnServer(bar->m_hWnd);
        if (shot.pixels.empty())
            return false;
        int faces = 0;
        for (uint32_t c : shot.pixels)
            faces += (c & 0xFFFFFFu) == Rgb(face);
        bool line = true;
        for (int x = 0; x < shot.width; ++x)
            line = line && (shot.At(x, 0) & 0xFFFFFFu) == Rgb(shadow);
        return line && faces * 2 > static_cast<int>(shot.pixels.size());
    })) << "the status bar is not painted";
}

// No empty band under the menu bar: outside the W-2 interviews the step line is
// hidden, and the form control takes its place at the top of the payroll view.
TEST_F(PayrollScreen, TheFormStartsRightUnderTheMenuBarWhenTheStepLineIsHidden)
{
    zQsfFormView* view = ShowW2();
    ASSERT_NE(view, nullptr);
    HWND control = ::GetParent(view->m_hWnd);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(::GetDlgCtrlID(control), 1007);
    HWND pane = ::GetParent(control);
    const RECT place = In(control, pane);
    EXPECT_EQ(place.top, 0) << "an empty band of " << place.top << " pixels above the form";
    RECT client{};
    ::GetClientRect(pane, &client);
    EXPECT_EQ(place.right, client.right);
    // The form control still ends above the links under it.
    HWND link = ::GetDlgItem(pane, 1001);
    ASSERT_NE(link, nullptr);
    EXPECT_LT(place.bottom, In(link, pane).top);
}

// The tip of a calculated field: every line of its wrapped text is drawn inside
// its box.
TEST_F(PayrollScreen, TheCalculatedFieldsTipShowsItsLastLineInsideItsBox)
{
    zQsfFormView* view = ShowW2();
    ASSERT_NE(view, nullptr);
    // Box 1 is calculated: the editor on it refuses a typed key with the tip.
    zweNonEditableFieldWnd* box1 = nullptr;
    for (HWND w : harness->AllWindows(view->m_hWnd))
        if (auto* field = dynamic_cast<zweNonEditableFieldWnd*>(CWnd::FromHandlePermanent(w));
            field && ::IsWindowVisible(w))
            box1 = field;
    ASSERT_NE(box1, nullptr) << "the form opens on a field that is not calculated";
    box1->SendMessage(WM_CHAR, '5', 0);
    // The tips of the form's window show it.
    zafPopupTip* tip = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (HWND w : harness->AllWindows())
            if (auto* t = dynamic_cast<zafPopupTip*>(CWnd::FromHandlePermanent(w)); t && ::IsWindowVisible(w))
                tip = t;
        return tip != nullptr && tip->GetCurrentText() != nullptr;
    })) << "no tip shows";

    const std::string text = tip->GetCurrentText()->GetText();
    // The payroll window's own wording, not the framework's.
    EXPECT_EQ(text.rfind("To override this value, right-click and choose \"Override.\"", 0), 0u) << text;
    EXPECT_EQ(text.find("right mouse button"), std::string::npos) << text;
    // The lines the text wraps into at the tip's inner width, in the tip's own
    // font.
    RECT client{};
    ::GetClientRect(tip->m_hWnd, &client);
    HDC dc = ::GetDC(tip->m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(ANSI_VAR_FONT));
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    RECT calc{0, 0, client.right - 8, 0};
    ::DrawTextA(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING);
    ::SelectObject(dc, old);
    ::ReleaseDC(tip->m_hWnd, dc);
    const int lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    const int lines = (calc.bottom - calc.top) / lineHeight;
    ASSERT_GE(lines, 2) << "the tip does not wrap: " << client.right;
    // Each line's slot (from the 2-pixel inner margin) holds ink, and the box
    // holds every slot.
    EXPECT_GE(client.bottom - 2, 2 + lines * lineHeight) << "the box is too short for " << lines << " lines";
    std::vector<std::pair<int, int>> bands;
    std::vector<bool> inked;
    EXPECT_TRUE(PumpUntil([&] {
        if (!::IsWindowVisible(tip->m_hWnd))
            return false;
        const Image shot = OnServer(tip->m_hWnd);
        if (shot.pixels.empty())
            return false;
        bands = Bands(shot, 2, shot.width - 2, 1, shot.height - 1, [](uint32_t c) { return Dark(c); });
        inked.assign(static_cast<size_t>(lines), false);
        for (const auto& [top, bottom] : bands)
            for (int y = top; y < bottom; ++y)
                if (const int slot = (y - 2) / lineHeight; slot >= 0 && slot < lines)
                    inked[static_cast<size_t>(slot)] = true;
        return std::count(inked.begin(), inked.end(), true) == lines;
    })) << std::count(inked.begin(), inked.end(), true)
        << " lines drawn of " << lines;
    ASSERT_FALSE(bands.empty());
    EXPECT_LT(bands.back().second, client.bottom - 1) << "the last line reaches the box's edge";
}

// Box 2's in-place editor (its frame lies around the field) leaves the caption
// of box 4, printed just under box 2's rule, as the form drew it.
TEST_F(PayrollScreen, EditingBox2LeavesTheCaptionOfBox4BelowItAsDrawn)
{
    zQsfFormView* view = ShowW2();
    ASSERT_NE(view, nullptr);
    // Box 2 and box 4 of the sample W-2 in the view's client area.
    constexpr POINT kBox2{696, 48}, kBox4{696, 73};
    RECT box2{}, box4{};
    for (auto [at, rect] : {std::pair<POINT, RECT*>{kBox2, &box2}, std::pair<POINT, RECT*>{kBox4, &box4}}) {
        zpError e(kNoError);
        uint16_t field = 0, row = 0;
        ASSERT_TRUE(view->FieldFromPoint(e, field, row, at.x, at.y).IsOK());
        ASSERT_NE(field, 0);
        ASSERT_TRUE(view->GetFieldRect(e, *rect, field, row).IsOK());
    }
    ASSERT_LT(box2.bottom, box4.top);
    // Box 4's caption: below the rule one unit under box 2, above box 4's field.
    const RECT caption{box4.left, box2.bottom + 2, box4.right, box4.top};
    const auto band = [&](const Image& shot) {
        std::vector<uint32_t> pixels;
        for (int y = caption.top; y < caption.bottom; ++y)
            for (int x = caption.left; x < caption.right; ++x)
                pixels.push_back(shot.At(x, y) & 0xFFFFFFu);
        return pixels;
    };
    const auto editorOn = [&](const RECT& field) -> HWND {
        for (HWND c = ::GetWindow(view->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            const RECT r = In(c, view->m_hWnd);
            const POINT middle{(field.left + field.right) / 2, (field.top + field.bottom) / 2};
            if (::IsWindowVisible(c) && ::PtInRect(&r, middle))
                return c;
        }
        return nullptr;
    };
    ASSERT_EQ(editorOn(box2), nullptr) << "the form opens on box 2";
    std::vector<uint32_t> before;
    ASSERT_TRUE(PumpUntil([&] {
        const Image shot = OnServer(view->m_hWnd);
        if (shot.width < caption.right || shot.height < caption.bottom)
            return false;
        const std::vector<uint32_t> now = band(shot);
        const bool settled = now == before && std::any_of(now.begin(), now.end(), [](uint32_t c) { return Dark(c); });
        before = now;
        return settled;
    })) << "box 4's caption is not on the server";

    Click(view, kBox2, 1);
    HWND editor = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        editor = editorOn(box2);
        if (editor == nullptr)
            return false;
        // Its frame is on the server: the left edge beside the field is dark.
        const Image shot = OnServer(view->m_hWnd);
        const RECT r = In(editor, view->m_hWnd);
        return shot.width > r.left && Dark(shot.At(r.left, (box2.top + box2.bottom) / 2) & 0xFFFFFFu);
    })) << "no editor shows on box 2";
    const RECT frame = In(editor, view->m_hWnd);
    std::vector<uint32_t> during;
    EXPECT_TRUE(PumpUntil(
        [&] {
            during = band(OnServer(view->m_hWnd));
            return during == before;
        },
        2000))
        << "the editor (" << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom
        << ") changes box 4's caption (rows " << caption.top << "-" << caption.bottom << ")";
    // The editor still frames the field's sides.
    EXPECT_LE(frame.left, box2.left - 3);
    EXPECT_GE(frame.right, box2.right + 3);
}

} // namespace
