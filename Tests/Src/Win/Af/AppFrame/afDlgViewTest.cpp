// Dialog views: controls from the template, the first focus, docking and
// floating by dragging, the edit commands and the keyboard.
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

#include "Src/Win/Af/AppFrame/afDlgView.h"

using namespace afframe;

namespace {

using fvplatform::DialogItemSpec;
using fvplatform::DialogSpec;

constexpr uint32_t kViewTemplate = 5200;
constexpr int kEditId = 101;

// Notes which creation hook runs for each control and still creates the control, so a test can
// check the dispatch and then use the real windows.
class LoggingView : public zafDialogView {
public:
    LoggingView(zafDocument* doc, uint32_t dockable = 1)
        : zafDialogView(doc, kViewTemplate, 65535, nullptr, 1, dockable)
    {
    }
    BOOL CreateButton(zafControlData& d) override { return Log("button", d); }
    BOOL CreateEdit(zafControlData& d) override { return Log("edit", d); }
    BOOL CreateStatic(zafControlData& d) override { return Log("static", d); }
    BOOL CreateControl(zafControlData& d) override
    {
        log.push_back(std::string("control ") + d.className.GetString());
        return zafDialogView::CreateControl(d);
    }
    void OnOK() override { ++oks; }
    // The answer can be changed by a test, to show what the view makes of a hook that says FALSE.
    BOOL InitControls() override { return initAnswer; }
    std::vector<std::string> log;
    int oks = 0;
    BOOL initAnswer = TRUE;

private:
    BOOL Log(const char* what, zafControlData& d)
    {
        log.push_back(what);
        // The qualified call skips the override above; a virtual call would log the same control a
        // second time as "control ...".
        return zafDialogView::CreateControl(d);
    }
};

class DialogViewTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        DialogSpec d;
        // The rectangles matter to the focus tests: the edit control covers 44 to 144 by 2 to 16,
        // and the button 150 to 190 by 30 to 46. Only these two are tab stops.
        d.style = WS_CHILD;
        d.cx = 200, d.cy = 50; // pixels: the views say so
        d.caption = "Payer";
        d.fontName = "MS Sans Serif";
        d.items.push_back(DialogItemSpec{"STATIC", "Name", WS_CHILD | WS_VISIBLE, 0, 2, 2, 40, 14, 100});
        d.items.push_back(
            DialogItemSpec{"EDIT", "abc", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 44, 2, 100, 14, kEditId});
        d.items.push_back(DialogItemSpec{"AfxWnd", "", WS_CHILD | WS_VISIBLE, 0, 2, 20, 20, 20, 102});
        d.items.push_back(
            DialogItemSpec{"BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 150, 30, 40, 16, 1});
        auto bytes = fvplatform::BuildDialogTemplate(d);
        // Registered before any view is created, since a view that cannot read its template fails
        // to come up.
        Register(kViewTemplate, RT_DIALOG, bytes);
        doc = NewDocument("a.tax");
    }
    // Creates a view hosted in a popup frame. When that fails the view still belongs to the
    // caller, so it is deleted here and null is returned; the tests check for null before going
    // on.
    LoggingView* Floating(uint32_t dockable = 1)
    {
        auto* view = new LoggingView(doc, dockable);
        zpError e = 0;
        doc->CreateViewFrame(e, view, kafPopupFrame, nullptr, nullptr);
        if (e.IsError()) {
            delete view;
            return nullptr;
        }
        return view;
    }
    // Packs a screen point the way mouse messages carry it, in client coordinates of the window.
    // Drag targets often lie outside the view, so the numbers may be negative; the WORD casts keep
    // them in 16 bits, where -5 becomes 0xFFFB and reads back as -5 when taken as signed.
    static LPARAM At(CWnd* w, POINT screen)
    {
        w->ScreenToClient(&screen);
        return MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    }
    // The part of the main window not taken by bars, in screen coordinates like the tracking
    // outline. The query form of RepositionBars only calculates and moves nothing. The answer
    // shrinks once a bar is docked, so the drag tests fetch it before the mouse button is
    // released.
    RECT FreeArea()
    {
        RECT free;
        main->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
        main->ClientToScreen(&free);
        return free;
    }
    MenuDocument* doc = nullptr;
};

// Catches the state a command handler sets without needing a menu or button. The value -1 means
// that Enable was never called, 0 disabled and 1 enabled.
struct StateUI : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override
    {
        enabled = on ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
};

int Update(CCmdTarget* target, UINT id)
{
    StateUI ui;
    ui.m_nID = id;
    // FALSE stops MFC from disabling a command that has no handler, so a missing handler shows as
    // -1 and is not mistaken for 0.
    ui.DoUpdate(target, FALSE);
    return ui.enabled;
}

} // namespace

TEST_F(DialogViewTest, ControlsComeFromTheTemplate)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    // In template order. AfxWnd is none of the three classes with a hook of their own and
    // therefore arrives at the general CreateControl.
    EXPECT_EQ(view->log, (std::vector<std::string>{"static", "edit", "control AfxWnd", "button"}));
    EXPECT_EQ(view->GetPreferredSize().cx, 200);
    EXPECT_EQ(view->GetPreferredSize().cy, 50);
    EXPECT_STREQ(view->GetTemplateTitle().GetString(), "Payer");
    EXPECT_NE(view->GetControlFont(), nullptr);
    HWND edit = ::GetDlgItem(view->m_hWnd, kEditId);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(zafIsEditControl(CWnd::FromHandle(edit)));
    EXPECT_FALSE(zafIsEditControl(view));
    EXPECT_FALSE(zafIsEditControl(nullptr));
    // The default push button takes the first focus.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(view->m_hWnd, 1));
    EXPECT_FALSE(view->IsDocked());
    EXPECT_TRUE(view->RecordControls());
    EXPECT_EQ(view->GetControlInfoCount(), 4);
}

TEST_F(DialogViewTest, TemplateThatCannotBeReadFailsTheWindow)
{
    auto* view = new zafDialogView(doc, 5999, 65535, nullptr, 1, 1);
    zpError e = 0;
    doc->CreateViewFrame(e, view, kafPopupFrame, nullptr, nullptr);
    EXPECT_EQ(e.GetCode(), 25005);
    // A failed CreateViewFrame leaves the view with its creator.
    delete view;
}

TEST_F(DialogViewTest, FirstFocusWithinAnArea)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    ::DestroyWindow(::GetDlgItem(view->m_hWnd, 1));
    // With the default button destroyed, the search falls to the tab stops. The edit control, 44
    // to 144 by 2 to 16, lies wholly inside this area.
    EXPECT_TRUE(view->SetFirstFocus(RECT{40, 0, 150, 20}));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(view->m_hWnd, kEditId));
    // No control reaches into this strip, and the answer is FALSE.
    EXPECT_FALSE(view->SetFirstFocus(RECT{0, 40, 10, 45}));
}

TEST_F(DialogViewTest, FirstFocusGoesToAPlainDefaultButtonOnly)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    HWND ok = ::GetDlgItem(view->m_hWnd, 1);
    // An empty rectangle sets no limit: the whole view is searched.
    EXPECT_TRUE(view->SetFirstFocus(RECT{0, 0, 0, 0}));
    EXPECT_EQ(::GetFocus(), ok);
    // Another button style (multi-line) in the low word: the first tab stop takes the focus instead.
    ::SetWindowLongPtrA(ok, GWL_STYLE, (::GetWindowLongPtrA(ok, GWL_STYLE) | 0x2000) & ~WS_TABSTOP);
    // The button has also lost its tab stop, which leaves the edit control as the only candidate.
    EXPECT_TRUE(view->SetFirstFocus(RECT{0, 0, 0, 0}));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(view->m_hWnd, kEditId));
}

// The hook's answer does not keep the first focus from being set.
TEST_F(DialogViewTest, InitializingAnswersTrueWhateverTheHookAnswers)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    view->initAnswer = FALSE;
    // Called directly, after the view is up, so that the changed answer of the hook takes part.
    EXPECT_TRUE(view->OnInitialize());
}

TEST_F(DialogViewTest, NeverSmallerThanTheTemplate)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    // Asks for less than the template's 200 by 50; the view corrects the request while the window
    // is being sized. A larger size, as below, is left alone.
    view->SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    view->GetWindowRect(&r);
    EXPECT_GE(r.right - r.left, 200);
    EXPECT_GE(r.bottom - r.top, 50);
    view->SetWindowPos(nullptr, 0, 0, 300, 90, SWP_NOMOVE | SWP_NOZORDER);
    view->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 300);
}

TEST_F(DialogViewTest, DraggedNearTheBottomItDocksThere)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    CWnd* popup = view->GetHostingFrame();
    ASSERT_NE(dynamic_cast<zafPopupFrame*>(popup), nullptr);
    // The handle is kept because docking destroys the popup frame, after which its object must not
    // be touched.
    HWND popupWindow = popup->m_hWnd;
    RECT client;
    view->GetClientRect(&client);
    // Sent straight to the view. The press takes the mouse capture, so moves outside the window
    // still reach it.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    RECT free = FreeArea();
    POINT target{(free.left + free.right) / 2, free.bottom - 10};
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, target));
    RECT outline = view->GetTrackingRect();
    EXPECT_EQ(outline.left, free.left);
    EXPECT_EQ(outline.right, free.right);
    EXPECT_EQ(outline.bottom, free.bottom);
    // The outline spans the full width of the free area and is as high as the template, 50 pixels.
    EXPECT_EQ(outline.top, free.bottom - 50);
    EXPECT_EQ(view->GetDockStyle(), kafDockBottom);
    view->SendMessage(WM_LBUTTONUP, 0, At(view, target));

    EXPECT_TRUE(view->IsDocked());
    EXPECT_FALSE(::IsWindow(popupWindow));
    auto* bar = dynamic_cast<zafBarFrame*>(view->GetHostingFrame());
    ASSERT_NE(bar, nullptr);
    // The low word of the bar style holds the side; the other bits are masked off.
    EXPECT_EQ(bar->GetBarStyle() & 0xFFFF, kafDockBottom);
    EXPECT_EQ(view->GetParent(), bar);
    RECT rest = view->GetTrackingRect();
    // After the drag the outline is reset to an empty rectangle.
    EXPECT_TRUE(::IsRectEmpty(&rest) != FALSE);

    // Dragged out again it floats at the outline.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Far enough from the edges that the outline takes the floating shape: its left edge is at the
    // cursor and its width is the template's 200.
    POINT away{free.left + 30, free.top + 40};
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, away));
    EXPECT_EQ(view->GetTrackingRect().left, away.x);
    EXPECT_EQ(view->GetTrackingRect().right, away.x + 200);
    view->SendMessage(WM_LBUTTONUP, 0, At(view, away));
    EXPECT_FALSE(view->IsDocked());
    auto* floating = dynamic_cast<zafDlgViewPopupFrame*>(view->GetHostingFrame());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetDialogView(), view);
    EXPECT_TRUE(floating->IsWindowVisible());
}

TEST_F(DialogViewTest, ReleasingInsideItsOwnClientAreaChangesNothing)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    CWnd* popup = view->GetHostingFrame();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 10));
    // The release point is still within the view, so the drag is dropped: same frame, no docking,
    // and the capture given up.
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(view->GetHostingFrame(), popup);
    EXPECT_FALSE(view->IsDocked());
    EXPECT_NE(::GetCapture(), view->m_hWnd);
}

TEST_F(DialogViewTest, DockingLeftIntoANarrowWindowBeepsAndStaysFloating)
{
    // 150 pixels are too few for a view 200 wide to dock at the left side.
    main->SetWindowPos(nullptr, 0, 0, 150, 700, SWP_NOMOVE | SWP_NOZORDER);
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    CWnd* popup = view->GetHostingFrame();
    EXPECT_EQ(view->ToggleDocking(kafDockLeft).GetCode(), 25005);
    // Empties the list of beeps gathered so far, so the check further down sees only what the drag
    // causes.
    fvplatform::TakeBeeps();
    RECT free = FreeArea();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    POINT left{free.left + 5, (free.top + free.bottom) / 2};
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, left));
    // During the drag the left side is still offered; the refusal comes only with the release.
    EXPECT_EQ(view->GetDockStyle(), kafDockLeft);
    view->SendMessage(WM_LBUTTONUP, 0, At(view, left));
    EXPECT_EQ(fvplatform::TakeBeeps(), (std::vector<UINT>{MB_ICONASTERISK}));
    EXPECT_EQ(view->GetHostingFrame(), popup);
    EXPECT_FALSE(view->IsDocked());
}

TEST_F(DialogViewTest, ClearDeletesTheSelectionOrTheCharacterAfterTheCaret)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    HWND edit = ::GetDlgItem(view->m_hWnd, kEditId);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 3, 3); // the caret at the end
    // Behind the last character there is nothing to delete, so the command is disabled.
    EXPECT_EQ(Update(view, ID_EDIT_CLEAR), 0);
    ::SendMessageA(edit, EM_SETSEL, 1, 1);
    EXPECT_EQ(Update(view, ID_EDIT_CLEAR), 1);
    DWORD start = 0, end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Updating the command's state has itself widened the empty selection at 1 to the range 1 to
    // 2. The delete that follows therefore removes the "b" and leaves "ac".
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 2u);
    view->OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(edit), "ac");

    // Copy and cut want a selection; none of them outside an edit control.
    ::SendMessageA(edit, EM_SETSEL, 0, 0);
    EXPECT_EQ(Update(view, ID_EDIT_COPY), 0);
    ::SendMessageA(edit, EM_SETSEL, 0, 1);
    EXPECT_EQ(Update(view, ID_EDIT_CUT), 1);
    ::SetFocus(::GetDlgItem(view->m_hWnd, 1));
    // 0 and not -1: the view handles these commands and disables them when the focus is not in an
    // edit control.
    for (UINT id : {ID_EDIT_CLEAR, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_UNDO})
        EXPECT_EQ(Update(view, id), 0) << id;
}

TEST_F(DialogViewTest, ControlCommandsGoThroughTheApplication)
{
    MenuView* other = OpenView(doc);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(doc->GetActiveView(), other);
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    // Back to the other view, then the dialog's OK button is clicked.
    zafFrameNotification back{doc, other, 0, 0, nullptr, 0};
    // Tells the main window that the other view became active, because creating the floating view
    // may have changed the document's active view.
    main->SendMessage(kafNotifyFrame, 1, reinterpret_cast<LPARAM>(&back));
    ASSERT_EQ(doc->GetActiveView(), other);
    HWND ok = ::GetDlgItem(view->m_hWnd, 1);
    // The click reaches OnOK of a view that is not the active one, and handling it must not make
    // that view active.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    EXPECT_EQ(view->oks, 1);
    EXPECT_EQ(doc->GetActiveView(), other);
}

TEST_F(DialogViewTest, KeysGoToTheFramesFirstThenTheDialogKeys)
{
    LoggingView* view = Floating(0);
    ASSERT_NE(view, nullptr);
    HWND edit = ::GetDlgItem(view->m_hWnd, kEditId);
    ::SetFocus(edit);
    MSG tab{edit, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    // TRUE means the key was used up, here by the dialog's own Tab handling.
    EXPECT_TRUE(view->PreTranslateMessage(&tab));
    MSG mouse{edit, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(view->PreTranslateMessage(&mouse));
    main->m_bHelpMode = TRUE;
    CFrameWnd* top = view->GetTopLevelFrame();
    ASSERT_NE(top, nullptr);
    // In help mode the view leaves the key alone, so the same Tab that was taken before is now
    // passed on. The flags are put back before the fixture is torn down.
    top->m_bHelpMode = TRUE;
    EXPECT_FALSE(view->PreTranslateMessage(&tab));
    top->m_bHelpMode = FALSE;
    main->m_bHelpMode = FALSE;
}

TEST_F(DialogViewTest, FramesFitTheTemplate)
{
    LoggingView* view = Floating();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->ToggleDocking(kafDockTop).IsError());
    ASSERT_TRUE(view->IsDocked());
    // The second toggle undoes the first: the view floats again, in a newly made popup frame.
    ASSERT_FALSE(view->ToggleDocking(kafDockTop).IsError());
    auto* popup = dynamic_cast<zafDlgViewPopupFrame*>(view->GetHostingFrame());
    ASSERT_NE(popup, nullptr);
    RECT client;
    popup->GetClientRect(&client);
    // The client area fits the template exactly, without the caption and borders.
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 50);
    MINMAXINFO info{};
    popup->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    RECT window;
    popup->GetWindowRect(&window);
    // The smallest tracking size counts the whole window including its borders, so the frame
    // cannot be dragged smaller than it is now.
    EXPECT_EQ(info.ptMinTrackSize.x, window.right - window.left);
    EXPECT_EQ(info.ptMinTrackSize.y, window.bottom - window.top);
}

namespace {

// A bar whose window goes away right after it is made, as a failed creation
// does: the window's end deletes the bar object.
class VanishingBar : public zafBarFrame {
public:
    using zafBarFrame::zafBarFrame;
    // Makes a real window and destroys it at once. The object is gone after DestroyWindow, so only
    // a constant is returned and no member is touched.
    BOOL CreateBar(int, int, DWORD barStyle, UINT id) override
    {
        if (!Create(CSize(10, 10), AfxGetMainWnd(), barStyle, WS_CHILD, id, FALSE))
            return FALSE;
        DestroyWindow();
        return FALSE;
    }
};

class VanishingBarView : public LoggingView {
public:
    using LoggingView::LoggingView;
    // Docking asks this hook for its bar, which lets the test slip in the one that vanishes.
    zafBarFrame* CreateBarFrame() override { return new VanishingBar(this, TRUE, 4); }
};

} // namespace

TEST_F(DialogViewTest, ABarThatFailsToDockLeavesTheViewFloating)
{
    // Built by hand because Floating creates a plain LoggingView.
    auto* view = new VanishingBarView(doc);
    zpError e = 0;
    doc->CreateViewFrame(e, view, kafPopupFrame, nullptr, nullptr);
    ASSERT_FALSE(e.IsError());
    CWnd* before = view->GetHostingFrame();
    // No error is reported although the bar vanished; whether docking worked has to be read from
    // IsDocked.
    EXPECT_FALSE(view->ToggleDocking(kafDockTop).IsError());
    EXPECT_FALSE(view->IsDocked());
    EXPECT_EQ(view->GetHostingFrame(), before);
    // The view's window must outlive the bar: it stays in, or returns to, the popup frame that
    // hosted it.
    EXPECT_NE(view->m_hWnd, nullptr);
}
