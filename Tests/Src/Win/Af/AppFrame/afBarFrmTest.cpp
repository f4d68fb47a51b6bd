// Docked bars and bar frames: their size, the drag of the sizing edge, and the Escape and F6 keys.
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afBarFrm.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

using namespace afframe;

namespace {

// Gives a fixed preferred size, from which the expected bar sizes are worked out.
class SizedView : public MenuView {
public:
    using MenuView::MenuView;
    CSize GetPreferredSize() override { return CSize(120, 80); }
};

class BarFrameTest : public FrameFixture {
protected:
    // Passes a size of 0 by 0, so the bar takes its size from the view. The first call makes the
    // document and later bars share it. A bar whose window was not created is deleted here; one
    // that was created is given up by DestroyWindow, and callers must not delete it.
    zafBarFrame* Dock(DWORD style, UINT id, SizedView** made = nullptr)
    {
        MenuDocument* doc = docs.empty() ? NewDocument("a.tax") : docs.front();
        if (docs.empty())
            docs.push_back(doc);
        auto* view = new SizedView(doc);
        auto* bar = new zafBarFrame(view, TRUE, 1);
        if (!bar->CreateBar(0, 0, style, id)) {
            delete bar;
            return nullptr;
        }
        if (made)
            *made = view;
        return bar;
    }
    static RECT WindowRect(CWnd* w)
    {
        RECT r;
        w->GetWindowRect(&r);
        return r;
    }
    // Copies the whole screen, because the drag outline is drawn outside the bar's own window and
    // only a picture of the screen shows it.
    fvplatform::gdi::Image Screen()
    {
        fvplatform::gdi::Image image;
        HDC screen = ::GetDC(nullptr);
        fvplatform::gdi::GetDCImage(screen, image);
        ::ReleaseDC(nullptr, screen);
        return image;
    }
    std::vector<MenuDocument*> docs;
};

} // namespace

TEST_F(BarFrameTest, HorizontalBarsReportTheWholeWidth)
{
    class Plain : public zafControlBar {};
    auto* bar = new Plain;
    ASSERT_TRUE(bar->Create(CSize(50, 40), main, CBRS_TOP, WS_CHILD | WS_VISIBLE, 310, TRUE));
    // The direction in which a docked bar stretches is reported as 32767 and the other keeps the
    // given size. Docked at the top that is the width; after the change to the left side below it
    // is the height.
    EXPECT_EQ(bar->CalcDynamicLayout(-1, LM_HORZ).cx, 32767);
    EXPECT_EQ(bar->CalcDynamicLayout(-1, LM_HORZ).cy, 40);
    RECT placed = WindowRect(bar);
    EXPECT_EQ(placed.bottom - placed.top, 40);
    bar->SetBarStyle(CBRS_LEFT);
    bar->SetSize(CSize(50, 40));
    CSize vertical = bar->CalcDynamicLayout(-1, 0);
    EXPECT_EQ(vertical.cy, 32767);
    EXPECT_EQ(vertical.cx, 50);
    bar->DestroyWindow(); // deletes itself
}

TEST_F(BarFrameTest, ZeroSizeTakesThePreferredSizePlusTheEdge)
{
    SizedView* view = nullptr;
    zafBarFrame* bar = Dock(CBRS_TOP, 300, &view);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSizingEdge(), HTBOTTOM);
    // The view's 80 plus a sizing edge of 6 makes 86. The edge lies outside the client area, so
    // the client height is 80 again and the view fills it.
    EXPECT_EQ(bar->GetStoredSize().cy, 80 + 6);
    RECT r = WindowRect(bar);
    EXPECT_EQ(r.bottom - r.top, 86);
    RECT client;
    bar->GetClientRect(&client);
    EXPECT_EQ(client.bottom, 80);
    RECT placed = WindowRect(view);
    EXPECT_EQ(placed.bottom - placed.top, 80);
    EXPECT_EQ(view->GetParent(), bar);
    EXPECT_TRUE(main->GetControlBars().Contains(bar));
    // The MDI client starts below the bar.
    RECT mdi;
    ::GetWindowRect(main->m_hWndMDIClient, &mdi);
    EXPECT_EQ(mdi.top, r.bottom);
    // Kept aside because the bar object is gone after DestroyWindow. The later Contains call uses
    // only the pointer's value.
    HWND handle = bar->m_hWnd;
    bar->DestroyWindow();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_FALSE(main->GetControlBars().Contains(bar));
    ::GetWindowRect(main->m_hWndMDIClient, &mdi);
    // With the bar gone, the MDI client moves up to where the bar's top was.
    EXPECT_EQ(mdi.top, r.top);
}

TEST_F(BarFrameTest, SizingEdgeFollowsTheDockingSide)
{
    // The sizing edge is on the side facing the middle of the frame, opposite the docking side.
    const std::pair<DWORD, int> cases[] = {
        {CBRS_TOP, HTBOTTOM}, {CBRS_BOTTOM, HTTOP}, {CBRS_LEFT, HTRIGHT}, {CBRS_RIGHT, HTLEFT}};
    // Each bar gets its own id, counting up from 320.
    UINT id = 320;
    for (const auto& [style, edge] : cases) {
        zafBarFrame* bar = Dock(style, id++);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetSizingEdge(), edge);
        RECT w = WindowRect(bar);
        // The band on that side answers the hit test.
        POINT in{edge == HTLEFT ? w.left + 1 : edge == HTRIGHT ? w.right - 1 : (w.left + w.right) / 2,
                 edge == HTTOP ? w.top + 1 : edge == HTBOTTOM ? w.bottom - 1 : (w.top + w.bottom) / 2};
        EXPECT_EQ(bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(in.x, in.y)), edge);
        // Any point the bar itself is asked about is its edge.
        const POINT middle{(w.left + w.right) / 2, (w.top + w.bottom) / 2};
        EXPECT_EQ(bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), edge);
        bar->DestroyWindow();
    }
}

TEST_F(BarFrameTest, DraggingTheBottomEdgeResizes)
{
    zafBarFrame* bar = Dock(CBRS_TOP, 300);
    ASSERT_NE(bar, nullptr);
    RECT w = WindowRect(bar);
    // Three pixels above the bottom, which is inside the 6 pixel edge.
    POINT press{(w.left + w.right) / 2, w.bottom - 3};
    fvplatform::gdi::Image before = Screen();

    // Released where it was pressed: nothing changes.
    bar->SendMessage(WM_NCLBUTTONDOWN, HTBOTTOM, MAKELPARAM(press.x, press.y));
    EXPECT_TRUE(bar->IsDragging());
    // Pressing the button already draws the outline, so the screen differs before the mouse has
    // moved.
    EXPECT_FALSE(Screen() == before);
    // The press is a non-client message and carries screen coordinates, but moves and the release
    // carry client coordinates, so the point has to be converted in between.
    POINT client = press;
    bar->ScreenToClient(&client);
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    EXPECT_FALSE(bar->IsDragging());
    // An identical screen shows that the outline was removed without a trace.
    EXPECT_TRUE(Screen() == before);
    RECT same = WindowRect(bar);
    EXPECT_EQ(same.bottom - same.top, w.bottom - w.top);

    // Thirty pixels further down.
    bar->SendMessage(WM_NCLBUTTONDOWN, HTBOTTOM, MAKELPARAM(press.x, press.y));
    // Only the distance from the press counts: 30 pixels down turn the height of 86 into 116, and
    // the stored size follows so that the next layout keeps it.
    POINT moved{press.x, press.y + 30};
    bar->ScreenToClient(&moved);
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moved.x, moved.y));
    RECT drag = bar->GetDragRect();
    EXPECT_EQ(drag.bottom, w.bottom + 30);
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(moved.x, moved.y));
    EXPECT_TRUE(Screen() == before);
    RECT grown = WindowRect(bar);
    EXPECT_EQ(grown.bottom - grown.top, (w.bottom - w.top) + 30);
    EXPECT_EQ(bar->GetStoredSize().cy, (w.bottom - w.top) + 30);

    // Never less than 12 pixels inside the bar.
    bar->SendMessage(WM_NCLBUTTONDOWN, HTBOTTOM, MAKELPARAM(press.x, grown.bottom - 3));
    // Above the bar's top the client y is negative. The cast keeps its low 16 bits, so -50 travels
    // as 65486 and is read back as a signed -50.
    POINT up{press.x, grown.top - 50};
    bar->ScreenToClient(&up);
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.x, static_cast<WORD>(up.y)));
    // The pointer is 50 pixels above the bar, but the outline stops 12 pixels below its top, so
    // the bar cannot be dragged away to nothing.
    EXPECT_EQ(bar->GetDragRect().top, grown.top + 12);
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, static_cast<WORD>(up.y)));
    bar->DestroyWindow();
}

TEST_F(BarFrameTest, EscapeGivesTheFocusToTheActiveChild)
{
    MenuDocument* doc = NewDocument("b.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    SizedView* docked = nullptr;
    zafBarFrame* bar = Dock(CBRS_BOTTOM, 300, &docked);
    ASSERT_NE(bar, nullptr);
    docked->SetFocus();
    ASSERT_EQ(::GetFocus(), docked->m_hWnd);
    // Built by hand and given straight to PreTranslateMessage, where keys are seen before they are
    // dispatched to the focused view.
    MSG escape{docked->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(bar->PreTranslateMessage(&escape));
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
    MSG other{docked->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    // Other keys must be declined, or the docked view would never receive its typing.
    EXPECT_FALSE(bar->PreTranslateMessage(&other));
    bar->DestroyWindow();
}

TEST_F(BarFrameTest, F6MovesToTheNextBarFrameSkippingToolBarsAndStatusBars)
{
    UINT buttons[] = {ID_FILE_NEW};
    zpError e = 0;
    ASSERT_FALSE(main->CreatePrimaryToolBar(e, static_cast<uint16_t>(kToolBar), buttons, 1).IsError());
    // Lives on the stack, so at the end its window is destroyed but the object is not deleted. It
    // and the tool bar are raised to the top of the window order below, so that a search for the
    // next pane has them in its way.
    zafStatusBar status(main, 1, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
    SizedView* firstView = nullptr;
    zafBarFrame* first = Dock(CBRS_LEFT, 300, &firstView);
    zafBarFrame* second = Dock(CBRS_RIGHT, 301);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ::BringWindowToTop(main->GetPrimaryToolBar()->m_hWnd);
    ::BringWindowToTop(status.m_hWnd);
    // The search starts from the bar that holds the focus, so the focus is put inside the first
    // bar before F6 is tried.
    firstView->SetFocus();
    MSG f6{firstView->m_hWnd, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
    EXPECT_TRUE(first->PreTranslateMessage(&f6));
    // The bar hands the focus on to its view.
    EXPECT_TRUE(::GetFocus() == second->m_hWnd || ::IsChild(second->m_hWnd, ::GetFocus()));
    first->DestroyWindow();
    second->DestroyWindow();
    status.DestroyWindow();
}

TEST_F(BarFrameTest, CommandsReachTheViewUnlessItIsTheActiveOne)
{
    SizedView* view = nullptr;
    zafBarFrame* bar = Dock(CBRS_TOP, 300, &view);
    ASSERT_NE(bar, nullptr);
    view->handledCommand = kCommandA;
    EXPECT_TRUE(bar->OnCmdMsg(kCommandA, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view->commands.size(), 1u);
    // Once its view is the active one, the bar no longer passes commands on. It reports the
    // command as not handled, and the view's count stays at 1.
    view->OnActivateView(1);
    EXPECT_FALSE(bar->OnCmdMsg(kCommandA, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view->commands.size(), 1u);
    bar->DestroyWindow();
}

TEST_F(BarFrameTest, WithoutAViewOrMainWindowNoBar)
{
    // Can live on the stack because no window is made: CreateBar refuses without a view, so there
    // is no window to destroy.
    zafBarFrame orphan(nullptr, TRUE, 1);
    EXPECT_FALSE(orphan.CreateBar(0, 0, CBRS_TOP, 300));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

TEST_F(BarFrameTest, SizingCursorsAreFrameResources)
{
    // Called first so that the cursors can be found whether or not an earlier bar has needed them.
    zafEnsureFrameResources();
    EXPECT_NE(zafSysInfo::LoadCursor(kafCursorSizeWE), nullptr);
    EXPECT_NE(zafSysInfo::LoadCursor(kafCursorSizeNS), nullptr);
}
