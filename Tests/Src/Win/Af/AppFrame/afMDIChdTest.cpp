// MDI child frames: the view inside, the focus kept across activations, the
// activation notice to the main frame and the close command.
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

using namespace afframe;

namespace {

class ChildFrameTest : public FrameFixture {
protected:
    // Gives null when the view sits in no frame or in one of another kind, so a test checks the
    // view first.
    zafMDIChildFrame* FrameOf(MenuView* view) { return dynamic_cast<zafMDIChildFrame*>(view->GetHostingFrame()); }
    HWND Edit(CWnd* parent, int id)
    {
        // For a child window the menu argument carries the control id, hence the cast.
        return ::CreateWindowExA(0, "EDIT", "text", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, parent->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

// Records the activation notices the main frame receives.
class NoticeFrame : public zafMDIFrame {
public:
    // Copies the fields out, since the record behind lParam is the sender's and need not outlive
    // the message. The base class still handles the message, so the frame behaves as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kafNotifyFrame && lParam) {
            auto* r = reinterpret_cast<zafFrameNotification*>(lParam);
            notices.push_back({wParam, r->document, r->view, r->forceUpdate});
        }
        return zafMDIFrame::WindowProc(message, wParam, lParam);
    }
    struct Notice {
        WPARAM activate;
        zafDocument* document;
        CWnd* view;
        uint8_t force;
    };
    std::vector<Notice> notices;
};

} // namespace

TEST_F(ChildFrameTest, ViewFillsTheClientAreaBesideTheBars)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    zafMDIChildFrame* frame = FrameOf(view);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetView(), view);
    EXPECT_EQ(view->GetDlgCtrlID(), 0xFFFF);
    RECT client, placed;
    frame->GetClientRect(&client);
    view->GetWindowRect(&placed);
    // The client rectangle starts at 0,0 while the view's rectangle is in screen coordinates, so
    // only widths and heights can be compared.
    EXPECT_EQ(placed.right - placed.left, client.right);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom);

    zafStatusBar bar(frame, 1, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
    bar.MoveWindow(0, 0, 10, 20);
    frame->GetControlBars().Add(&bar);
    // The new size makes the frame lay out its content again, now with the bar in its list: the
    // view loses the bar's 20 pixels of height.
    frame->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    frame->GetClientRect(&client);
    view->GetWindowRect(&placed);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom - 20);
    // The bar is a local object, so the frame has to forget it before its window and then the
    // object go.
    frame->GetControlBars().Remove(&bar);
    bar.DestroyWindow();
}

TEST_F(ChildFrameTest, TitleComesFromTheViewAndFollowsIt)
{
    MenuDocument* doc = NewDocument("c:\\data\\acme.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(FrameOf(view)->m_hWnd), "acme.tax");
    zpString renamed("other.tax");
    // The message carries a pointer to a local string. That works because SendMessage returns only
    // after the frame has handled it.
    FrameOf(view)->SendMessage(kafTitleChanged, 0, reinterpret_cast<LPARAM>(&renamed));
    EXPECT_EQ(fvplatform::Harness::Text(FrameOf(view)->m_hWnd), "other.tax");
}

TEST_F(ChildFrameTest, FocusReturnsToTheControlThatHadIt)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* first = OpenView(doc);
    ASSERT_NE(first, nullptr);
    HWND edit = Edit(first, 10);
    ::SetFocus(edit);
    MenuView* second = OpenView(doc);
    ASSERT_NE(second, nullptr);
    // Opening the second view must have taken the focus away, or the check after reactivation
    // would prove nothing.
    EXPECT_NE(::GetFocus(), edit);
    FrameOf(first)->MDIActivate();
    EXPECT_EQ(::GetFocus(), edit);

    // The control is gone meanwhile: the view gets the focus.
    FrameOf(second)->MDIActivate();
    ::DestroyWindow(edit);
    // The edit control was destroyed while its frame was inactive, so the remembered window no
    // longer exists and the view itself is the fallback.
    FrameOf(first)->MDIActivate();
    EXPECT_EQ(::GetFocus(), first->m_hWnd);
}

TEST_F(ChildFrameTest, ActivationTellsTheMainFrameWithTheViewsRecord)
{
    // A main frame that records what reaches it.
    auto* recorder = new NoticeFrame;
    ASSERT_TRUE(recorder->CreateFrame(kTitle, kMainMenu, WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr));
    CWnd* old = app->m_pMainWnd;
    // The application must name the recorder as its main window for the length of the test. The
    // old pointer is restored at the end for the fixture's teardown.
    app->m_pMainWnd = recorder;
    MenuDocument* doc = NewDocument("a.tax");
    auto* view = new MenuView(doc);
    zpError e = 0;
    doc->CreateViewFrame(e, view, kafMDIChildFrame, nullptr, recorder);
    ASSERT_FALSE(e.IsError());
    bool activated = false;
    // Creating a frame may send more than one notice, so the test looks for a match anywhere in
    // the list.
    for (const auto& n : recorder->notices)
        if (n.activate == 1 && n.view == view && n.document == doc && n.force == 0)
            activated = true;
    EXPECT_TRUE(activated);
    recorder->notices.clear();
    FrameOf(view)->SendMessage(WM_NCACTIVATE, FALSE, 0);
    ASSERT_FALSE(recorder->notices.empty());
    EXPECT_EQ(recorder->notices[0].activate, 0u);
    // A deactivation names the view but no document, unlike the activation above.
    EXPECT_EQ(recorder->notices[0].document, nullptr);
    EXPECT_EQ(recorder->notices[0].view, view);
    // The documents close first, because their child frames live inside the recorder's window.
    app->CloseAllDocuments();
    recorder->DestroyWindow();
    app->m_pMainWnd = old;
}

TEST_F(ChildFrameTest, CloseCommandActivatesFirstThenCloses)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* first = OpenView(doc);
    MenuView* second = OpenView(doc);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    zafMDIChildFrame* inactive = FrameOf(first);
    // The view opened last is active, which leaves the first frame inactive as the test needs it.
    ASSERT_EQ(main->MDIGetActive(), FrameOf(second));
    harness->StartRecording();
    // The handle is kept because the frame object may not be used once the command has closed it.
    HWND gone = inactive->m_hWnd;
    // As the routing hands it on (a menu would find it disabled in an inactive frame).
    EXPECT_TRUE(inactive->OnCmdMsg(kafCloseFrameCommand, CN_COMMAND, nullptr, nullptr));
    auto seen = harness->StopRecording();
    EXPECT_FALSE(::IsWindow(gone));
    auto messages = fvplatform::Harness::MessagesOf(seen, gone);
    auto activate = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_MDIACTIVATE));
    auto close = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_CLOSE));
    ASSERT_NE(activate, messages.end());
    ASSERT_NE(close, messages.end());
    // Both messages must reach the frame, and the activation has to come earlier in the recording
    // than the close.
    EXPECT_LT(activate - messages.begin(), close - messages.begin());
}

TEST_F(ChildFrameTest, CloseIsEnabledOnlyInTheFrameOfTheActiveView)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* first = OpenView(doc);
    MenuView* second = OpenView(doc);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(doc->GetActiveView(), second);
    struct EnableUI : CCmdUI {
        // The -1 tells a handler that never called Enable from one that disabled the command.
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    };
    EnableUI inFirst, inSecond;
    inFirst.m_nID = inSecond.m_nID = kafCloseFrameCommand;
    // FALSE keeps MFC from disabling the command by itself when no handler is found, so the 0 must
    // come from the frame's own handler.
    inFirst.DoUpdate(FrameOf(first), FALSE);
    inSecond.DoUpdate(FrameOf(second), FALSE);
    EXPECT_EQ(inFirst.enabled, 0);
    EXPECT_EQ(inSecond.enabled, 1);
}

TEST_F(ChildFrameTest, FrameDeletesItsViewWhenItHasNoWindow)
{
    bool gone = false;
    MenuDocument* doc = NewDocument("a.tax");
    auto* view = new MenuView(doc);
    view->gone = &gone;
    // No window is created for this frame, so nothing but its destructor can delete the view. The
    // test must not delete the view again.
    delete new zafMDIChildFrame(view);
    EXPECT_TRUE(gone);
}
