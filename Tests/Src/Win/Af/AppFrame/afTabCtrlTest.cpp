// The tab strip: single-row layout with torn tabs and scroll arrows, the
// arrows' repeat timer, mouse and keys, selections routed as page ids, and
// the multi-row layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/Af/AppFrame/afTabCtrl.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

class Target : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT id, int code, void*, AFX_CMDHANDLERINFO*) override
    {
        if (code == 0)
            ids.push_back(id);
        return TRUE;
    }
    std::vector<UINT> ids;
};

class TabControlTest : public aftest::AppFixture {
protected:
    zafTabControl* Make(int tabs, DWORD style = 0, int width = 300)
    {
        strip = std::make_unique<zafTabControl>();
        EXPECT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, width, 40), main, &target, 1700, 0));
        for (int i = 0; i < tabs; ++i)
            strip->AddTab(("Page number " + std::to_string(i)).c_str(), static_cast<uint16_t>(5000 + i));
        // A size message lays the strip out and fits its height.
        strip->SetWindowPos(nullptr, 0, 0, width, 40, SWP_NOMOVE | SWP_NOZORDER);
        return strip.get();
    }
    void TearDown() override
    {
        strip.reset();
        AppFixture::TearDown();
    }
    int LastShown() const
    {
        int last = -1;
        for (int i = 0; i < strip->GetCount(); ++i)
            if (!strip->GetTab(i)->mRect.IsRectEmpty())
                last = i;
        return last;
    }
    void Press(CPoint p) { strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Release(CPoint p) { strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
    CPoint CentreOf(int index) const { return strip->GetTab(index)->mRect.CenterPoint(); }
    Target target;
    std::unique_ptr<zafTabControl> strip;
};

TEST_F(TabControlTest, TheLastVisibleTabIsCutAtTheClientEdgeAndDrawnTorn)
{
    zafTabControl* t = Make(8);
    ASSERT_GT(zafTabControl::GetArrowWidth(), 0);
    EXPECT_EQ(zafTabControl::GetArrowHeight(), 14);
    CRect client;
    t->GetClientRect(&client);
    EXPECT_EQ(client.Height(), t->GetStripHeight());
    const int last = LastShown();
    ASSERT_GT(last, 0);
    ASSERT_LT(last, 7);
    EXPECT_EQ(t->GetTab(last)->mRect.right, client.right);
    EXPECT_FALSE(t->IsFullyShown(last, TRUE));
    EXPECT_TRUE(t->IsFullyShown(last, FALSE));
    EXPECT_TRUE(t->IsFullyShown(0, TRUE));
    EXPECT_FALSE(t->IsFullyShown(last + 1, FALSE));
    EXPECT_FALSE(t->IsFullyShown(99, FALSE));
    EXPECT_TRUE(t->ArrowsNeeded());
    // At the start the left arrow is unusable.
    EXPECT_EQ(t->ArrowImage(), 2);
    EXPECT_EQ(t->GetArrowsRect().right, client.right);
    EXPECT_EQ(t->GetArrowsRect().bottom, client.bottom - 1);
    t->Invalidate();
    t->UpdateWindow();
    // Tabs that all fit need no arrows.
    zafTabControl* few = Make(2);
    EXPECT_FALSE(few->ArrowsNeeded());
    EXPECT_TRUE(few->IsFullyShown(1, TRUE));
    // Even when the last one reaches into the room the arrows would take.
    const int end = few->GetTab(1)->mRect.right;
    zafTabControl* tight = Make(2, 0, end + zafTabControl::GetArrowWidth() / 2);
    ASSERT_EQ(tight->GetTab(1)->mRect.right, end);
    EXPECT_TRUE(tight->IsFullyShown(1, TRUE));
    EXPECT_FALSE(tight->ArrowsNeeded());
}

// The first shown tab is set from outside, kept within the tabs; the tabs before it are hidden.
TEST_F(TabControlTest, SetFirstVisibleShowsTheStripFromThatTab)
{
    zafTabControl* t = Make(8);
    t->SetFirstVisible(3);
    EXPECT_EQ(t->GetFirstVisible(), 3);
    EXPECT_TRUE(t->GetTab(2)->mRect.IsRectEmpty());
    EXPECT_TRUE(t->IsFullyShown(3, TRUE));
    t->SetFirstVisible(99);
    EXPECT_EQ(t->GetFirstVisible(), 7);
    t->SetFirstVisible(-4);
    EXPECT_EQ(t->GetFirstVisible(), 0);
    EXPECT_FALSE(t->GetTab(0)->mRect.IsRectEmpty());
}

TEST_F(TabControlTest, ACutTabHasATornEdgeAndAWholeOneAStraightSide)
{
    zafTabControl* t = Make(8);
    // Scrolled by one tab, the last shown tab is cut before the arrows, where it shows.
    const CRect arrows = t->GetArrowsRect();
    const CPoint right(arrows.right - 2, arrows.CenterPoint().y);
    Press(right);
    Release(right);
    ASSERT_EQ(t->GetFirstVisible(), 1);
    CRect client;
    t->GetClientRect(&client);
    const int arrow = zafTabControl::GetArrowWidth();
    EXPECT_EQ(t->GetTab(LastShown())->mRect.right, client.right - arrow - arrow / 3);
    t->Invalidate();
    t->UpdateWindow();
    fvplatform::gdi::Image image;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(t->m_hWnd, image, false));
    auto colour = [&](int x, int y) { return image.At(x, y) & 0xFFFFFF; };
    const uint32_t black = 0, shadow = zafSysInfo::GetColor(COLOR_BTNSHADOW) & 0xFFFFFF;
    const auto shadowBgr = ((shadow & 0xFF) << 16) | (shadow & 0xFF00) | ((shadow >> 16) & 0xFF);
    auto isShadow = [&](uint32_t c) { return c == shadow || c == shadowBgr; };
    const CRect whole = t->GetTab(1)->mRect;
    for (int y = whole.top + 2; y < whole.bottom - 1; ++y)
        EXPECT_EQ(colour(whole.right - 1, y), black) << y;
    const CRect cut = t->GetTab(LastShown())->mRect;
    int outer = 0, inner = 0;
    for (int y = cut.top; y < cut.bottom; ++y) {
        outer += isShadow(colour(cut.right - 1, y));
        inner += isShadow(colour(cut.right - 3, y));
    }
    EXPECT_GT(outer, 0);
    EXPECT_GT(inner, 0);
    EXPECT_LT(outer, cut.Height());
}

TEST_F(TabControlTest, HoldingTheRightArrowScrollsOneTabEvery500Milliseconds)
{
    zafTabControl* t = Make(8);
    const CRect arrows = t->GetArrowsRect();
    const CPoint right(arrows.right - 2, arrows.CenterPoint().y);
    Press(right);
    EXPECT_EQ(t->GetFirstVisible(), 1); // the press scrolls at once
    std::vector<int> firsts;
    for (int tick = 0; tick < 10; ++tick) {
        harness->Advance(499);
        const int before = t->GetFirstVisible();
        harness->Advance(1);
        firsts.push_back(t->GetFirstVisible());
        if (t->IsFullyShown(7, TRUE) && t->GetFirstVisible() == before)
            break;
    }
    ASSERT_TRUE(t->IsFullyShown(7, TRUE));
    ASSERT_GE(firsts.size(), 2u);
    // One tab per tick until the last tab showed whole, then no more.
    for (size_t i = 1; i + 1 < firsts.size(); ++i)
        EXPECT_EQ(firsts[i], firsts[i - 1] + 1) << i;
    const int stopped = t->GetFirstVisible();
    harness->Advance(2000);
    EXPECT_EQ(t->GetFirstVisible(), stopped);
    EXPECT_EQ(t->ArrowImage(), 3); // the right arrow is still held
    Release(right);
    EXPECT_EQ(t->ArrowImage(), 4); // at the end
    harness->Advance(2000);
    EXPECT_EQ(t->GetFirstVisible(), stopped);
    EXPECT_TRUE(target.ids.empty());
    // The left arrow scrolls back.
    Press(CPoint(arrows.left + 1, arrows.CenterPoint().y));
    Release(CPoint(arrows.left + 1, arrows.CenterPoint().y));
    EXPECT_EQ(t->GetFirstVisible(), stopped - 1);
}

TEST_F(TabControlTest, PressingOneTabAndReleasingOverAnotherSelectsNothing)
{
    zafTabControl* t = Make(3);
    Press(CentreOf(1));
    Release(CentreOf(2));
    EXPECT_EQ(t->GetSelected(), 0);
    EXPECT_TRUE(target.ids.empty());
    Press(CentreOf(2));
    Release(CentreOf(2));
    EXPECT_EQ(t->GetSelected(), 2);
    EXPECT_EQ(target.ids, std::vector<UINT>{5002});
    EXPECT_EQ(::GetFocus(), t->m_hWnd);
    // A release without a press is not a click.
    Release(CentreOf(1));
    EXPECT_EQ(t->GetSelected(), 2);
}

TEST_F(TabControlTest, ArrowKeysSelectCyclically)
{
    zafTabControl* t = Make(3);
    EXPECT_NE(t->SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS, 0);
    t->Select(2);
    t->SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(t->GetSelected(), 0);
    t->SendMessage(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(t->GetSelected(), 2);
    EXPECT_EQ(target.ids, (std::vector<UINT>{5002, 5000, 5002}));
}

TEST_F(TabControlTest, SelectingAPartlyHiddenTabAgainStillRoutesItsPageId)
{
    zafTabControl* t = Make(8);
    const int last = LastShown();
    EXPECT_EQ(t->Select(last), 1);
    EXPECT_TRUE(t->IsFullyShown(last, TRUE));
    EXPECT_GT(t->GetFirstVisible(), 0);
    // Scroll back until the selected tab is cut again, then select it again.
    const CRect arrows = t->GetArrowsRect();
    const CPoint left(arrows.left + 1, arrows.CenterPoint().y);
    while (t->IsFullyShown(last, TRUE) && t->GetFirstVisible() > 0) {
        Press(left);
        Release(left);
    }
    ASSERT_FALSE(t->IsFullyShown(last, TRUE));
    EXPECT_EQ(t->Select(last), 1);
    EXPECT_TRUE(t->IsFullyShown(last, TRUE));
    const UINT id = static_cast<UINT>(5000 + last);
    EXPECT_EQ(target.ids, (std::vector<UINT>{id, id}));
    // Out of range or on an empty strip nothing happens.
    EXPECT_EQ(t->Select(-1), 0);
    EXPECT_EQ(t->Select(8), 0);
    EXPECT_EQ(target.ids.size(), 2u);
}

TEST_F(TabControlTest, RemovingATabBeforeTheSelectionMovesItDown)
{
    zafTabControl* t = Make(4);
    t->Select(2);
    t->RemoveTab(0);
    EXPECT_EQ(t->GetCount(), 3);
    EXPECT_EQ(t->GetSelected(), 1);
    EXPECT_EQ(t->GetTab(1)->mPageId, 5002);
    t->RemoveTab(9);
    EXPECT_EQ(t->GetCount(), 3);
    EXPECT_EQ(t->GetTab(3), nullptr);
}

TEST_F(TabControlTest, SeveralRowsPutTheSelectedTabsRowNextToThePages)
{
    zafTabControl* t = Make(6, zafTabControl::kMultiRow, 260);
    CRect client;
    t->GetClientRect(&client);
    EXPECT_EQ(client.Height(), t->GetStripHeight());
    int bottom = 0;
    for (int i = 0; i < t->GetCount(); ++i)
        bottom = std::max<int>(bottom, t->GetTab(i)->mRect.bottom);
    // Tab 0's row is at the bottom; every row is stretched to the width less 3.
    EXPECT_EQ(t->GetTab(0)->mRect.bottom, bottom);
    EXPECT_LT(t->GetTab(5)->mRect.bottom, bottom);
    for (int i = 0; i < t->GetCount(); ++i) {
        if (i + 1 == t->GetCount() || t->GetTab(i + 1)->mRect.top != t->GetTab(i)->mRect.top) {
            EXPECT_EQ(t->GetTab(i)->mRect.right, client.right - 3) << i;
        }
    }
    t->Select(5);
    EXPECT_EQ(t->GetTab(5)->mRect.bottom, bottom);
    EXPECT_LT(t->GetTab(0)->mRect.bottom, bottom);
    t->Invalidate();
    t->UpdateWindow();
}

} // namespace
