/*
 * Tests when and where a dialog's pop-up tips appear, how long they stay and which window hosts
 * them. A tip is registered for a control, mouse and key messages are relayed to the dialog's tip
 * manager, and the harness clock is moved on by hand, so delays are checked to within a few
 * milliseconds without waiting. The shared fixture owns the control and makes the modeless dialog
 * after the application is up; both windows must go before the application does. The later tests
 * look up hosts directly, or let a modal dialog's message loop do the relaying.
 */
#include <gtest/gtest.h>

#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Src/Win/Af/AppFrame/afTestDialog.h"

namespace {

constexpr UINT kDialogId = 7902;
constexpr int kHotId = 1200;

// A control with a window object of its own, as the tips require, that
// counts the "tip showing" notices.
class HotControl : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kafTipShowing)
            ++showing;
        // The notice is counted and still passed on, so the control behaves like an ordinary
        // window.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int showing = 0;
};

class TipTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        aftest::RegisterTestDialog(kDialogId, "Tips");
        dialog = new zafDialog(kDialogId);
        ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
        // A known place and size. The control covers 300 by 200 pixels from (10, 10), so the
        // client point (450, 350) used by the tests lies off it.
        dialog->MoveWindow(100, 100, 500, 400);
        ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), dialog, kHotId));
        ::SetActiveWindow(dialog->m_hWnd);
        tips = dialog->GetTipManager();
        ASSERT_NE(tips, nullptr);
    }
    void TearDown() override
    {
        // The control is a member of the fixture and outlives the dialog, so its window is
        // destroyed here on its own and not along with its parent.
        control.DestroyWindow();
        // TearDown also runs when SetUp stopped at a failed assertion, so there may be no dialog
        // yet.
        if (holder)
            holder->DestroyWindow();
        AppFixture::TearDown();
    }
    // The pointer rests at a point of the control (client coordinates): the
    // cursor is there and the host relays the move.
    void MoveTo(int x, int y)
    {
        POINT screen{x, y};
        control.ClientToScreen(&screen);
        fvplatform::SetCursorPoint(screen);
        // Filled in like a message from the queue: client coordinates in lParam, screen
        // coordinates in the point.
        MSG msg{control.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, screen};
        tips->RelayEvent(&msg);
    }
    void Key()
    {
        MSG msg{control.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
        tips->RelayEvent(&msg);
    }
    // A manager that has no window counts as showing nothing.
    bool TipVisible() const { return tips->m_hWnd && ::IsWindowVisible(tips->m_hWnd); }
    CRect TipRect() const
    {
        CRect r;
        tips->GetWindowRect(&r);
        return r;
    }
    void HoverTip(const char* text, uint16_t flags = kafTipWrap)
    {
        // The first 0xFFFF stands where a string resource's id would go, the second where the
        // tip's id goes. The last argument is the delay in milliseconds. The string is handed over
        // and not deleted here.
        zafPopupTip::RegisterTip(&control, 0xFFFF, nullptr, 0xFFFF, flags, new zpString(text), 500);
    }
    zafDialog* holder = nullptr;
    zafDialog* dialog = nullptr;
    HotControl control;
    zafPopupTip* tips = nullptr;
};

TEST_F(TipTest, AHoverTipComesAfterItsDelay)
{
    HoverTip("Hover text");
    ASSERT_EQ(tips->GetTipCount(), 1);
    EXPECT_EQ(tips->GetTip(0)->tipId, static_cast<uint32_t>(kHotId)); // 0xFFFF: the control's id
    MoveTo(20, 20);
    // 499 and then 2 more milliseconds fall on either side of the 500 ms delay.
    harness->Advance(499);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(tips->GetShownRecord(), nullptr);
    harness->Advance(2);
    ASSERT_TRUE(TipVisible());
    EXPECT_EQ(control.showing, 1);
    EXPECT_STREQ(tips->GetCurrentText()->GetText(), "Hover text");
    // Below the pointer by the cursor's height.
    POINT at{20, 20};
    control.ClientToScreen(&at);
    EXPECT_EQ(TipRect().TopLeft(), CPoint(at.x, at.y + zafSysInfo::GetCursorSize().cy));
}

TEST_F(TipTest, SmallMovesKeepTheTipAndFiftyPixelsHideIt)
{
    HoverTip("Hover text");
    MoveTo(20, 20);
    harness->Advance(600);
    ASSERT_TRUE(TipVisible());
    CRect first = TipRect();
    // The tip's corner lies this far below the pointer. Adding it to y in the moves below makes
    // the vertical distance from the corner 0, so only the 49 or 50 pixels sideways count.
    const int below = zafSysInfo::GetCursorSize().cy;

    // 49 pixels right of where the tip was placed: the tip stays where it is.
    MoveTo(20 + 49, 20 + below);
    harness->Advance(600);
    EXPECT_TRUE(TipVisible());
    EXPECT_EQ(TipRect(), first);

    // 50: it is hidden, and the tip of the new place follows at once.
    MoveTo(20 + 50, 20 + below);
    // Only waiting messages are handled and the clock stands still, so the second tip cannot be
    // waiting for the 500 ms delay again.
    harness->Pump();
    EXPECT_TRUE(TipVisible());
    EXPECT_EQ(TipRect().left, first.left + 50);

    // Off the control: hidden for good.
    MSG away{dialog->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(450, 350), 0, {0, 0}};
    tips->RelayEvent(&away);
    // Four times the delay, enough for a tip that was only put off to come back.
    harness->Advance(2000);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(tips->GetShownRecord(), nullptr);
}

TEST_F(TipTest, AMessageTipLastsItsDurationThenGoesWithItsRecord)
{
    // The 15000 is neither a wait nor the time on screen: the tip appears as soon as the posted
    // request is handled and goes after five seconds.
    zafPopupTip::RegisterTip(&control, 0, nullptr, kafMessageTipId, kafTipWrap | kafTipOnce,
                             new zpString("The value is out of range."), 15000);
    zafPostNotifyHostWindow(&control, kafMessageTipId);
    // The request was only posted, so nothing shows until the queue is pumped.
    harness->Pump();
    ASSERT_TRUE(TipVisible());
    // Placed at the centre of the control's bottom edge.
    CRect window;
    control.GetWindowRect(&window);
    EXPECT_EQ(TipRect().left, window.left + window.Width() / 2);
    EXPECT_EQ(TipRect().top, window.bottom);

    // Keys, moves over the control and moves off it would end a hover tip, but must not end this
    // one before its time is up.
    harness->Advance(1000);
    Key();
    MoveTo(250, 150);
    MSG away{dialog->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(450, 350), 0, {0, 0}};
    tips->RelayEvent(&away);
    // Makes 4998 ms in all, just short of the 5000. The two milliseconds added further down reach
    // the limit, and the key relayed after them finds the tip due to go.
    harness->Advance(3998);
    Key();
    EXPECT_TRUE(TipVisible());
    EXPECT_EQ(tips->GetTipCount(), 1);

    harness->Advance(2);
    Key();
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(tips->GetTipCount(), 0); // shown once, then removed
}

TEST_F(TipTest, TheSetDurationReplacesFiveSeconds)
{
    EXPECT_EQ(tips->SetDuration(1000), 1000);
    zafPopupTip::RegisterTip(&control, 0, nullptr, kafMessageTipId, kafTipWrap | kafTipOnce, new zpString("Note"),
                             15000);
    zafPostNotifyHostWindow(&control, kafMessageTipId);
    harness->Pump();
    ASSERT_TRUE(TipVisible());
    // One millisecond past the new duration and far below the usual five seconds, so only the set
    // value can have ended the tip.
    harness->Advance(1001);
    Key();
    EXPECT_FALSE(TipVisible());
}

TEST_F(TipTest, NarrowTextsAreOneCentredLineAndLoseTheWrapFlag)
{
    HDC screen = ::GetDC(nullptr);
    // The expected sizes are measured in the stock font ANSI_VAR_FONT; they match the tip's box
    // only if the tip draws with it too.
    HGDIOBJ old = ::SelectObject(screen, ::GetStockObject(ANSI_VAR_FONT));
    SIZE narrow{}, wide{};
    const char* shortText = "Short tip";
    const char* longText = "A rather long tip text that cannot possibly fit on one line of a hundred and fifty pixels";
    ::GetTextExtentPoint32A(screen, shortText, static_cast<int>(strlen(shortText)), &narrow);
    ::GetTextExtentPoint32A(screen, longText, static_cast<int>(strlen(longText)), &wide);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // Makes sure that the two texts lie on either side of the width limit in this font; otherwise
    // the checks below would test the wrong case.
    ASSERT_LE(narrow.cx, zafPopupTip::kMaxWidth);
    ASSERT_GT(wide.cx, zafPopupTip::kMaxWidth);

    HoverTip(shortText);
    MoveTo(20, 20);
    harness->Advance(600);
    ASSERT_TRUE(TipVisible());
    // The box is the text's size plus 8 pixels in width and 4 in height.
    EXPECT_EQ(TipRect().Size(), CSize(narrow.cx + 8, narrow.cy + 4));
    // The flag is cleared in the stored record itself when the tip is shown, not just ignored for
    // this one showing.
    EXPECT_EQ(tips->GetTip(0)->flags & kafTipWrap, 0);

    HoverTip(longText);
    EXPECT_EQ(tips->GetTipCount(), 1); // the same control and id: replaced
    MoveTo(20, 20);
    harness->Advance(600);
    ASSERT_TRUE(TipVisible());
    EXPECT_LE(TipRect().Width(), zafPopupTip::kMaxWidth + 8);
    // At least two lines high, so the long text was wrapped and not cut off.
    EXPECT_GE(TipRect().Height(), 2 * narrow.cy + 4);
    EXPECT_NE(tips->GetTip(0)->flags & kafTipWrap, 0);
}

// A short text of its own two lines, narrower than a tip may be even on one line: the box
// holds both lines, as wide as the longer.
TEST_F(TipTest, AShortTextOfTwoLinesGetsABoxForBoth)
{
    const char* text = "Itemize\nthis line";
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ::GetStockObject(ANSI_VAR_FONT));
    TEXTMETRICA tm{};
    ::GetTextMetricsA(screen, &tm);
    SIZE whole{}, second{};
    ::GetTextExtentPoint32A(screen, text, static_cast<int>(strlen(text)), &whole);
    ::GetTextExtentPoint32A(screen, "this line", 9, &second);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // Measured as a single line, with the line break as one more character, the text is still
    // under the limit. It therefore counts as narrow, where a box for one line would be the
    // mistake to catch.
    ASSERT_LE(whole.cx, zafPopupTip::kMaxWidth);
    // The line break has to work with and without the wrap flag.
    for (uint16_t flags : {uint16_t(kafTipWrap), uint16_t(0)}) {
        HoverTip(text, flags);
        MoveTo(20, 20);
        harness->Advance(600);
        ASSERT_TRUE(TipVisible()) << flags;
        // Two full line heights, each with its external leading, plus the 4 pixels of the border.
        EXPECT_EQ(TipRect().Height(), 2 * (tm.tmHeight + tm.tmExternalLeading) + 4) << flags;
        EXPECT_EQ(TipRect().Width(), second.cx + 8) << flags;
        // The next round must start without a visible tip, or its checks could pass on this one.
        tips->Hide(true);
    }
}

TEST_F(TipTest, ATipThatWouldPassTheWorkAreaGoesAboveTheHotRectangle)
{
    CRect work = zafSysInfo::GetWorkArea();
    // The dialog's top is 230 pixels above the work area's end. The control starts 10 pixels into
    // the client area and is 200 high, so at most 20 pixels are left below it, less the caption
    // and border.
    dialog->MoveWindow(100, work.bottom - 230, 500, 400);
    zafPopupTip::RegisterTip(&control, 0, nullptr, kafMessageTipId, kafTipWrap, new zpString("Near the bottom"), 0);
    // ShowNow shows the tip directly and returns 1, with no pointer, delay or posted message.
    ASSERT_EQ(tips->ShowNow(control.m_hWnd, kafMessageTipId), 1);
    CRect window;
    control.GetWindowRect(&window);
    // Confirms that fewer than 10 pixels are left below the control, too few for a line of text.
    ASSERT_GT(window.bottom + 10, work.bottom);
    EXPECT_EQ(TipRect().bottom, window.top);
    // Above the control the tip lines up with its left edge, not with its centre as it does below.
    EXPECT_EQ(TipRect().left, window.left);
}

TEST_F(TipTest, ATipStaysInsideTheRightEdgeOfTheWorkArea)
{
    CRect work = zafSysInfo::GetWorkArea();
    // The middle of the control's bottom edge, where the tip would start, is now only about 40
    // pixels from the right edge of the work area.
    dialog->MoveWindow(work.right - 200, 100, 500, 400);
    zafPopupTip::RegisterTip(&control, 0, nullptr, kafMessageTipId, kafTipWrap, new zpString("At the edge"), 0);
    ASSERT_EQ(tips->ShowNow(control.m_hWnd, kafMessageTipId), 1);
    // The limit is the work area's right edge times the number of monitors, less 34 pixels. With
    // one monitor and a right edge of 1024, the tip ends at 990.
    EXPECT_EQ(TipRect().right, work.right * ::GetSystemMetrics(SM_CMONITORS) - 34);
    // A tip with a position of its own goes there as it is.
    POINT own{3, 4};
    zafPopupTip::RegisterTip(&control, 0, nullptr, 2, kafTipWrap, new zpString("Here"), 0, &own);
    ASSERT_EQ(tips->ShowNow(control.m_hWnd, 2), 1);
    EXPECT_EQ(TipRect().TopLeft(), CPoint(3, 4));
}

TEST_F(TipTest, RegisteringAllTipsFirstRemovesTheControlsTips)
{
    zafPopupTip::RegisterTip(&control, 0, nullptr, 1, kafTipWrap, new zpString("one"), 500);
    zafPopupTip::RegisterTip(&control, 0, nullptr, 2, kafTipWrap, new zpString("two"), 500);
    ASSERT_EQ(tips->GetTipCount(), 2);
    // Registered with 0xFFFF for both ids, this tip clears out 1 and 2 first: one record is left
    // and not three, under the control's own id.
    HoverTip("all");
    ASSERT_EQ(tips->GetTipCount(), 1);
    EXPECT_EQ(tips->GetTip(0)->tipId, static_cast<uint32_t>(kHotId));
    // Removing through the host by id.
    zafNotifyHostWindow(&control, kHotId);
    EXPECT_EQ(tips->GetTipCount(), 0);
    // Showing an unknown tip shows nothing.
    EXPECT_EQ(tips->ShowNow(control.m_hWnd, 77), 0);
}

TEST_F(TipTest, TipsOfControlsWhoseObjectsAreGoneArePurged)
{
    auto* gone = new HotControl;
    ASSERT_TRUE(gone->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), dialog, 1201));
    zafPopupTip::RegisterTip(gone, 0, nullptr, 1, kafTipWrap, new zpString("gone"), 500);
    ASSERT_EQ(tips->GetTipCount(), 1);
    // Window and object go without a word to the tip manager, so its record now points to a
    // control that no longer exists.
    gone->DestroyWindow();
    delete gone;
    HoverTip("kept");
    // One and not two: the stale record is gone once another tip has been registered.
    ASSERT_EQ(tips->GetTipCount(), 1);
    EXPECT_EQ(tips->GetTip(0)->control, control.m_hWnd);
}

TEST_F(TipTest, AnUnusableOwnerHidesTheTip)
{
    HoverTip("Hover text");
    MoveTo(20, 20);
    harness->Advance(600);
    ASSERT_TRUE(TipVisible());
    // Far more than fifty pixels away, so a new tip would normally follow here. The dialog is
    // disabled before that can happen, and the wait shows that none comes.
    MoveTo(200, 100);
    dialog->EnableWindow(FALSE);
    harness->Advance(600);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(tips->GetCurrentText(), nullptr);
}

class HostTest : public aftest::AppFixture {};

TEST_F(HostTest, DialogsHostTheirControlsAndMDIFramesThoseOfTheirChildren)
{
    aftest::RegisterTestDialog(kDialogId, "Tips");
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    CWnd* list = CWnd::FromHandle(::GetDlgItem(dialog->m_hWnd, aftest::kListId));
    // The list has no window object of its own, so the host is found through its window handle's
    // parents.
    EXPECT_EQ(zafFindHostWindow(list), dialog);
    dialog->DestroyWindow();

    // The frame and its child are made with new and not deleted here, since MFC frame windows
    // delete themselves when their windows are destroyed.
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                              frame));
    CWnd view;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), child, AFX_IDW_PANE_FIRST));
    CWnd field;
    ASSERT_TRUE(field.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &view, 5));
    // The search goes from the field through the view and the MDI child and does not stop at the
    // child: the outer frame is the host.
    EXPECT_EQ(zafFindHostWindow(&field), frame);
    // A top-level frame hosts its own controls; nothing hosts a lone window.
    EXPECT_EQ(zafFindHostWindow(&view), frame);
    CWnd lone;
    ASSERT_TRUE(lone.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    EXPECT_EQ(zafFindHostWindow(&lone), nullptr);
    zafNotifyHostWindow(&lone, 1); // no host: nothing happens
    zafPopupTip::RegisterTip(&lone, 0, nullptr, 1, 1, new zpString("nobody"), 500); // the text is not lost
    // These windows belong to objects on the stack, so they are destroyed one by one, inner before
    // outer, ahead of the frame that would otherwise take them along.
    field.DestroyWindow();
    view.DestroyWindow();
    lone.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace

namespace {

TEST_F(TipTest, ATipOfAStringResourceLoadsItWhenShown)
{
    // Makes the frame's string resources available, among them the string 9002 registered below.
    zafEnsureFrameResources();
    zafPopupTip::RegisterTip(&control, 9002, nullptr, 0xFFFF, kafTipWrap, nullptr, 500);
    ASSERT_EQ(tips->GetTipCount(), 1);
    EXPECT_EQ(tips->GetTip(0)->stringId, 9002);
    // The record holds only the id; the text is looked up when the tip is shown. This is why the
    // missing string below can be registered without complaint.
    EXPECT_EQ(tips->GetTip(0)->text, nullptr);
    MoveTo(20, 20);
    harness->Advance(600);
    ASSERT_TRUE(TipVisible());
    EXPECT_STREQ(tips->GetCurrentText()->GetText(), "untitled.tax");

    // A string that is not there shows nothing.
    zafPopupTip::RegisterTip(&control, 4321, nullptr, 0xFFFF, kafTipWrap, nullptr, 500);
    MoveTo(25, 25);
    harness->Advance(600);
    EXPECT_EQ(tips->GetShownRecord(), nullptr);
}

class ModalTipTest : public aftest::AppFixture {};

TEST_F(ModalTipTest, InAModalDialogTheApplicationsFilterRelaysInputToTheTips)
{
    aftest::RegisterTestDialog(kDialogId, "Modal");
    zafDialog dialog(kDialogId);
    bool shown = false;
    // Runs while DoModal is in its message loop, the only time at which the dialog has a window to
    // test.
    harness->ScriptModal([&](HWND window) {
        HWND list = ::GetDlgItem(window, aftest::kListId);
        zafPopupTip::RegisterTip(CWnd::FromHandle(list), 0, nullptr, 0xFFFF, kafTipWrap, new zpString("A list"), 500);
        POINT at{5, 5};
        ::ClientToScreen(list, &at);
        // The cursor is placed and the move then posted to the list instead of handed to
        // RelayEvent, so the tip can appear only if the application's filter passes the message
        // on.
        fvplatform::SetCursorPoint(at);
        ::PostMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        harness->Advance(600);
        // Read before the click on OK ends the dialog, then checked once DoModal has returned.
        shown = dialog.GetTipManager()->GetShownRecord() != nullptr;
        harness->ClickItem(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shown);
}

} // namespace
