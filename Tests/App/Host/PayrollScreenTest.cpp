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
    // Nothing of the forms' window lies over it.
    const RECT forms = In(::GetParent(::GetParent(view->m_hWnd)), frame);
    for (HWND w = view->m_hWnd; w != nullptr && w != frame; w = ::GetParent(w)) {
        RECT both{};
        const RECT r = In(w, frame);
        EXPECT_FALSE(::IntersectRect(&both, &r, &place)) << "window " << w << " covers the status bar";
    }
    (void)forms;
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
    EXPECT_NE(text.find("right mouse button"), std::string::npos) << text;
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

} // namespace
