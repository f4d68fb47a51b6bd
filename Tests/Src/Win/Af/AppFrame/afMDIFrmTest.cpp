// The main frame: menu, toolbar and accelerators follow the active document
// and view; view frames on request; wheel, F6, closing all children and the
// end of the session.
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

#include "Src/Win/Af/AppFrame/afFileIO.h"

using namespace afframe;

namespace {

class MDIFrameTest : public FrameFixture {};

// A save dialogue without a user: answer is what the question returns, and fail adds an error
// independently of it. Questions and reported errors are kept for the test to compare.
class SavingFileIO : public zafFileIO {
public:
    SavingFileIO() : zafFileIO(uint16_t(0), 0, 0, 0, 0, 0, false, 0, "TestFileIO") {}
    bool SaveModified(zpError& rError, zafDocument*) override
    {
        ++asked;
        if (fail)
            rError = 10250;
        return answer;
    }
    zafDocument* OpenDocumentFile(zpError&, const char*) override { return nullptr; }
    zafDocument* CreateDocument(zpError&, const char*, uint32_t) override { return nullptr; }
    uint32_t CreateDocumentVariant() override { return 0; }
    zafDocument* GetCurrentDocument(zpError&) override { return nullptr; }
    void ReportError(const zpError& error, uint32_t context) override
    {
        reported.emplace_back(error.GetCode(), context);
    }
    int asked = 0;
    bool answer = true;
    bool fail = false;
    std::vector<std::pair<Error_t_t, uint32_t>> reported;
};

} // namespace

TEST_F(MDIFrameTest, TitleAndMessageStringsComeFromResources)
{
    zpString title;
    EXPECT_STREQ(main->GetTitle(title).GetText(), "Payroll");
    EXPECT_EQ(main->GetDefaultMenu(), MenuShown());
    app->SetAppName("Formovar");
    CString text;
    // The resource text has a place for the application's name, filled when the string is asked
    // for; that is why the name is set first.
    main->GetMessageString(kCommandA, text);
    EXPECT_STREQ(text.GetString(), "Runs A for Formovar");
    EXPECT_EQ(main->GetLoadedAcceleratorId(), kMainAccel);
}

TEST_F(MDIFrameTest, RefreshingTheTitleAsksTheFrameForIt)
{
    IAFApplication* iface = nullptr;
    // A successful query hands out a counted reference, which the Release at the end gives back.
    ASSERT_EQ(app->ExternalQueryInterface(&IID_IAFApplication, reinterpret_cast<void**>(&iface)), S_OK);
    // The platform's stored title is not what the frame composes.
    main->SetTitle("Stale");
    main->SetWindowText("Stale");
    EXPECT_EQ(iface->RefreshTitle(), 0);
    EXPECT_EQ(fvplatform::WindowText(main->m_hWnd), "Payroll");
    iface->Release();
}

// Which menu shows for a document and view with or without records.
TEST_F(MDIFrameTest, ActivationChoosesTheMenuOfTheViewThenTheDocument)
{
    struct Case {
        UINT docMenu;
        UINT viewMenu; // 1: a view record without a menu handle
        const char* shown;
        uint16_t accel;
    };
    // The first row shows the view's own menu winning. In the second the view's record has no menu
    // handle, in the third the view has no record, and both fall back to the document's. The last
    // has neither and keeps the main frame's. The accelerators follow the same choice as the menu.
    const Case cases[] = {
        {kDocMenu, kViewMenu, "&Form", kViewAccel},
        {kDocMenu, 1, "&Employer", kDocAccel},
        {kDocMenu, 0, "&Employer", kDocAccel},
        {0, 0, "&File", kMainAccel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        MenuDocument* doc = NewDocument("a.tax", c.docMenu);
        // A document made with menu 0 has no record, so there is nothing to give an accelerator
        // to.
        if (doc->record)
            doc->record->SetAcceleratorId(static_cast<uint16_t>(kDocAccel));
        auto* view = new MenuView(doc);
        if (c.viewMenu == 1)
            view->record = new zafMenu;
        else if (c.viewMenu) {
            view->record = new zafMenu(static_cast<uint16_t>(c.viewMenu));
            view->record->SetAcceleratorId(static_cast<uint16_t>(kViewAccel));
        }
        zpError e = 0;
        doc->CreateViewFrame(e, view, kafMDIChildFrame, nullptr, nullptr);
        ASSERT_FALSE(e.IsError());
        EXPECT_EQ(app->GetCurrentDocument(), doc);
        EXPECT_EQ(doc->GetActiveView(), view);
        EXPECT_EQ(FirstMenuTitle(), c.shown);
        EXPECT_EQ(main->GetLoadedAcceleratorId(), c.accel);
        zpError closed = 0;
        doc->Close(closed, nullptr, false);
        // Closing the document removes its view, and with no view left the default menu returns
        // before the next case starts.
        EXPECT_EQ(MenuShown(), main->GetDefaultMenu());
        // The application's list must lose the pointer before the document is deleted.
        app->RemoveDocument(doc);
        delete doc;
    }
}

TEST_F(MDIFrameTest, PrimaryToolBarShowsWithoutRecordsAndComesBackAfterTheLastDocument)
{
    // The 0 is MFC's separator id and counts as one of the three entries.
    UINT buttons[] = {ID_FILE_NEW, 0, ID_FILE_SAVE};
    zpError e = 0;
    ASSERT_FALSE(main->CreatePrimaryToolBar(e, static_cast<uint16_t>(kToolBar), buttons, 3).IsError());
    zafPrimaryToolBar* primary = main->GetPrimaryToolBar();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(main->GetCurrentToolBar(), primary);
    EXPECT_EQ(app->GetCurrentToolBar(), primary);

    MenuDocument* doc = NewDocument("a.tax", kDocMenu);
    doc->record->SetAcceleratorId(static_cast<uint16_t>(kDocAccel));
    ASSERT_FALSE(doc->record->CreateToolBar(e, static_cast<uint16_t>(kDocToolBar), buttons, 3).IsError());
    zafToolBar* docBar = doc->record->GetToolBar();
    // Until a view of its document becomes active, the document's bar is hidden and is not a child
    // of the main frame.
    EXPECT_FALSE(docBar->IsVisible());
    EXPECT_NE(::GetParent(docBar->m_hWnd), main->m_hWnd);

    ASSERT_NE(OpenView(doc), nullptr);
    EXPECT_EQ(main->GetCurrentToolBar(), docBar);
    EXPECT_EQ(docBar->GetParent(), main);
    EXPECT_TRUE(docBar->IsVisible());
    EXPECT_FALSE(primary->IsVisible());
    // The bar that is swapped out is hidden, moved to another parent and dropped from the frame's
    // list, so it takes no part in the layout.
    EXPECT_NE(::GetParent(primary->m_hWnd), main->m_hWnd);
    EXPECT_TRUE(main->GetControlBars().Contains(docBar));
    EXPECT_FALSE(main->GetControlBars().Contains(primary));

    zpError closed = 0;
    doc->Close(closed, nullptr, false);
    EXPECT_EQ(MenuShown(), main->GetDefaultMenu());
    EXPECT_EQ(main->GetCurrentToolBar(), primary);
    EXPECT_TRUE(primary->IsVisible());
    // After the last document the swap runs backwards, and the primary bar becomes the main
    // frame's child again.
    EXPECT_EQ(primary->GetParent(), main);
    EXPECT_EQ(main->GetLoadedAcceleratorId(), kMainAccel);
}

TEST_F(MDIFrameTest, CurrentToolBarIsNotReparented)
{
    UINT buttons[] = {ID_FILE_NEW};
    zpError e = 0;
    ASSERT_FALSE(main->CreatePrimaryToolBar(e, static_cast<uint16_t>(kToolBar), buttons, 1).IsError());
    zafPrimaryToolBar* primary = main->GetPrimaryToolBar();
    // Recording starts after the bar exists, so the messages seen are those caused by opening the
    // document.
    harness->StartRecording();
    MenuDocument* doc = NewDocument("a.tax");
    ASSERT_NE(OpenView(doc), nullptr);
    auto seen = harness->StopRecording();
    // A document without a record keeps the bar in use. Hiding and showing it again would end in
    // the same state but send WM_SHOWWINDOW, so the messages are checked as well.
    for (UINT m : fvplatform::Harness::MessagesOf(seen, primary->m_hWnd))
        EXPECT_NE(m, static_cast<UINT>(WM_SHOWWINDOW));
    EXPECT_EQ(main->GetCurrentToolBar(), primary);
    EXPECT_TRUE(primary->IsVisible());
}

TEST_F(MDIFrameTest, ViewFrameRequestsByKind)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* child = OpenView(doc, kafMDIChildFrame);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(dynamic_cast<zafMDIChildFrame*>(child->GetHostingFrame()), nullptr);
    EXPECT_EQ(main->MDIGetActive(), child->GetHostingFrame());
    MenuView* popup = OpenView(doc, kafPopupFrame);
    ASSERT_NE(popup, nullptr);
    auto* frame = dynamic_cast<zafPopupFrame*>(popup->GetHostingFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetStyle() & kafPopupFrameStyle, kafPopupFrameStyle);
    EXPECT_EQ(::GetParent(popup->m_hWnd), frame->m_hWnd);

    // A view that gives a frame for any kind: the frame is refused and goes.
    class AnyKindView : public MenuView {
    public:
        using MenuView::MenuView;
        // Ignores the kind it is asked for, so that the main frame gets a frame object even for
        // kind 2, which it has to refuse.
        CFrameWnd* CreateFrame(uint16_t) override { return new zafPopupFrame(this); }
    };
    bool gone = false;
    auto* stray = new AnyKindView(doc);
    stray->gone = &gone;
    // The number of windows before the call; an equal number afterwards shows that the refused
    // frame left no window behind.
    size_t windows = harness->AllWindows().size();
    zpError e = 0;
    EXPECT_EQ(main->CreateViewFrame(e, stray, 2, CFrameWnd::rectDefault).GetCode(), 25003);
    EXPECT_EQ(harness->AllWindows().size(), windows);
    // Only the frame goes. The view survives, no longer has a hosting frame and still belongs to
    // the caller, who deletes it below.
    EXPECT_FALSE(gone);
    EXPECT_EQ(stray->GetHostingFrame(), nullptr);
    zpError none = 0;
    auto* plain = new MenuView(doc);
    // Here the view offers no frame for kind 2, and the result is code 3 instead of 25003.
    EXPECT_EQ(main->CreateViewFrame(none, plain, 2, CFrameWnd::rectDefault).GetCode(), 3);
    delete plain;
    delete stray;
}

// A view whose window cannot be made: the child frame is refused with 25005.
TEST_F(MDIFrameTest, FrameWindowThatCannotBeMadeIs25005)
{
    class FailingView : public MenuView {
    public:
        using MenuView::MenuView;
        // Lets the frame object be made but fails when the view's window is due, the later of the
        // two steps.
        BOOL CreateView(CWnd*, const char*, DWORD, const RECT&, UINT, const char*) override { return FALSE; }
    };
    MenuDocument* doc = NewDocument("a.tax");
    auto* view = new FailingView(doc);
    size_t windows = harness->AllWindows().size();
    zpError e = 0;
    EXPECT_EQ(main->CreateViewFrame(e, view, kafMDIChildFrame, CFrameWnd::rectDefault).GetCode(), 25005);
    // The half-made frame has to be taken down again, and no child may stay active.
    EXPECT_EQ(harness->AllWindows().size(), windows);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    // The same request by message: a failure comes back as 0, not as an error code. The view is
    // used a second time, which works because the first failure left it with the caller.
    zafViewFrameRequest request{view, kafMDIChildFrame, {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, main};
    EXPECT_EQ(main->SendMessage(kafViewFrameRequest, 0, reinterpret_cast<LPARAM>(&request)), 0);
    delete view;
}

TEST_F(MDIFrameTest, WheelScrollsTheActiveViewOneLine)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    UINT wheel = zafApplication::GetWheelMessage();
    ASSERT_NE(wheel, 0u);
    // The whole wParam is the distance here, not just its upper half. 120 is one notch up and
    // gives one SB_LINEUP; -120 gives one SB_LINEDOWN.
    main->SendMessage(wheel, static_cast<WPARAM>(120), 0);
    main->SendMessage(wheel, static_cast<WPARAM>(-120), 0);
    EXPECT_EQ(view->scrolls, (std::vector<int>{SB_LINEUP, SB_LINEDOWN}));
}

TEST_F(MDIFrameTest, F6FocusesTheFirstVisibleBarButNotWithShift)
{
    class FocusBar : public CControlBar {
    public:
        BOOL Make(CWnd* parent) { return CreateBarWindow(nullptr, WS_CHILD | WS_VISIBLE | CBRS_TOP, parent, 100); }
    };
    auto* bar = new FocusBar;
    ASSERT_TRUE(bar->Make(main));
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    view->SetFocus();
    // The second argument holds Shift down, and the focus has to stay in the view. The plain key
    // that follows shows that the bar could have taken it.
    harness->PressKey(VK_F6, true);
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
    harness->PressKey(VK_F6);
    EXPECT_EQ(::GetFocus(), bar->m_hWnd);
    bar->DestroyWindow();
    delete bar;
}

TEST_F(MDIFrameTest, CloseAllClosesEveryChildUnlessOneRefuses)
{
    class StubbornFrame : public zafMDIChildFrame {
    public:
        using zafMDIChildFrame::zafMDIChildFrame;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Swallowing WM_CLOSE is how this frame refuses, since the base class never gets to
            // destroy the window.
            if (message == WM_CLOSE)
                return 1;
            return zafMDIChildFrame::WindowProc(message, wParam, lParam);
        }
    };
    class StubbornView : public MenuView {
    public:
        using MenuView::MenuView;
        CFrameWnd* CreateFrame(uint16_t kind) override
        {
            // Other kinds go to the base class, so just the MDI child is stubborn.
            return kind == kafMDIChildFrame ? new StubbornFrame(this) : MenuView::CreateFrame(kind);
        }
    };
    MenuDocument* doc = NewDocument("a.tax");
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(OpenView(doc), nullptr);
    // The command is enabled while a child is open and greyed once the last has gone.
    EXPECT_EQ(harness->MenuItemState(main->m_hWnd, kafCloseAllCommand) & MF_GRAYED, 0u);
    main->SendMessage(WM_COMMAND, kafCloseAllCommand, 0);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_NE(harness->MenuItemState(main->m_hWnd, kafCloseAllCommand) & MF_GRAYED, 0u);

    // The refusing view is opened first, so the two opened after it lie in front. When the command
    // has run, its frame is the active child.
    auto* stubborn = new StubbornView(doc);
    zpError e = 0;
    doc->CreateViewFrame(e, stubborn, kafMDIChildFrame, nullptr, nullptr);
    ASSERT_FALSE(e.IsError());
    ASSERT_NE(OpenView(doc), nullptr);
    ASSERT_NE(OpenView(doc), nullptr);
    main->SendMessage(WM_COMMAND, kafCloseAllCommand, 0);
    ASSERT_NE(main->MDIGetActive(), nullptr);
    EXPECT_EQ(main->MDIGetActive(), stubborn->GetHostingFrame());
}

// A change of the system's settings or colours is told to every view, and closes none, whatever
// the view answers.
TEST_F(MDIFrameTest, SettingAndColourChangesReachEveryViewAndCloseNone)
{
    class HearingView : public MenuView {
    public:
        using MenuView::MenuView;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE) {
                heard.push_back(message);
                // Both messages are answered with 0 and not passed on. An answer of 0 must not be
                // taken as a wish to close the view.
                return 0;
            }
            return MenuView::WindowProc(message, wParam, lParam);
        }
        std::vector<UINT> heard;
    };
    MenuDocument* doc = NewDocument("a.tax");
    std::vector<HearingView*> views;
    for (int i = 0; i < 2; ++i) {
        views.push_back(new HearingView(doc));
        zpError e = 0;
        doc->CreateViewFrame(e, views.back(), kafMDIChildFrame, nullptr, nullptr);
        ASSERT_FALSE(e.IsError());
    }
    // The handles are copied before the messages go out, so IsWindow can be asked without touching
    // a view that might have been deleted.
    std::vector<HWND> windows{views[0]->m_hWnd, views[1]->m_hWnd};
    main->SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    main->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(doc->GetViewList().GetCount(), 2);
    for (size_t i = 0; i < windows.size(); ++i) {
        // An ASSERT, because the next line reads the view object, which is valid only while its
        // window is.
        ASSERT_TRUE(::IsWindow(windows[i])) << i;
        EXPECT_EQ(views[i]->heard, (std::vector<UINT>{WM_SETTINGCHANGE, WM_SYSCOLORCHANGE})) << i;
    }
}

TEST_F(MDIFrameTest, EndOfSessionAsksTheCurrentDocumentToSave)
{
    SavingFileIO fileIO;
    MenuDocument* doc = NewDocument("a.tax");
    doc->fileIO = &fileIO;
    ASSERT_NE(OpenView(doc), nullptr);
    ASSERT_EQ(app->GetCurrentDocument(), doc);
    // With nothing standing in the way the frame agrees to the end of the session, after asking
    // once.
    EXPECT_EQ(main->SendMessage(WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(fileIO.asked, 1);
    // The save is now refused and also sets an error. The refusal makes the answer FALSE, and the
    // error is reported once with its code 10250 and context 9003.
    fileIO.answer = false;
    fileIO.fail = true;
    EXPECT_TRUE(fileIO.reported.empty());
    EXPECT_EQ(main->SendMessage(WM_QUERYENDSESSION, 0, 0), FALSE);
    ASSERT_EQ(fileIO.reported.size(), 1u);
    EXPECT_EQ(fileIO.reported[0], std::make_pair(static_cast<Error_t_t>(10250), uint32_t(9003)));
    // fileIO is a local object and the document lives on until the fixture's teardown, so the
    // pointer must be cleared here.
    doc->fileIO = nullptr;
}

TEST_F(MDIFrameTest, CommandsReachTheActiveViewBeforeTheFrame)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    // The view claims the command, so it must be recorded there exactly once.
    view->handledCommand = kCommandA;
    main->SendMessage(WM_COMMAND, kCommandA, 0);
    EXPECT_EQ(view->commands, (std::vector<UINT>{kCommandA}));
}

TEST_F(MDIFrameTest, ToolBarControlRemovesAndRestoresTheToolBar)
{
    UINT buttons[] = {ID_FILE_NEW};
    zpError e = 0;
    ASSERT_FALSE(main->CreatePrimaryToolBar(e, static_cast<uint16_t>(kToolBar), buttons, 1).IsError());
    // An empty record is enough: for the tool bar only a null or non-null pointer matters.
    zafMenu any;
    // With wParam 1 the message concerns the tool bar: null takes it away, a record brings it
    // back. The result is 1 when something changed, so restoring a bar that is already there gives
    // 0, as does the unknown request 7.
    EXPECT_EQ(main->SendMessage(kafMenuControl, 1, 0), 1);
    EXPECT_EQ(main->GetCurrentToolBar(), nullptr);
    EXPECT_EQ(app->GetCurrentToolBar(), nullptr);
    EXPECT_EQ(main->SendMessage(kafMenuControl, 1, reinterpret_cast<LPARAM>(&any)), 1);
    EXPECT_EQ(main->GetCurrentToolBar(), main->GetPrimaryToolBar());
    EXPECT_EQ(main->SendMessage(kafMenuControl, 1, reinterpret_cast<LPARAM>(&any)), 0);
    EXPECT_EQ(main->SendMessage(kafMenuControl, 7, 0), 0);
}

TEST_F(MDIFrameTest, MovesAreBroadcastToRegisteredWindows)
{
    auto* listener = new CFrameWnd;
    ASSERT_TRUE(listener->Create(nullptr, "listener", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50)));
    ASSERT_FALSE(app->AddWindow(listener).IsError());
    harness->StartRecording();
    main->SetWindowPos(nullptr, 10, 10, 700, 500, SWP_NOZORDER);
    auto seen = harness->StopRecording();
    auto messages = fvplatform::Harness::MessagesOf(seen, listener->m_hWnd);
    EXPECT_NE(std::find(messages.begin(), messages.end(), kafMainFrameMoved), messages.end());
    // The window leaves the application's list before it is destroyed. A CFrameWnd deletes itself
    // after its window has gone, so no delete follows.
    app->RemoveWindow(listener);
    listener->DestroyWindow();
}

TEST_F(MDIFrameTest, MenuControlAndTitleAndResizeMessages)
{
    zafMenu record(static_cast<uint16_t>(kViewMenu));
    // With wParam 0 the message concerns the menu: a record shows its own menu, and null returns
    // to the default one.
    main->SendMessage(kafMenuControl, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(FirstMenuTitle(), "&Form");
    EXPECT_EQ(main->GetCurrentMenu(), record.m_hMenu);
    main->SendMessage(kafMenuControl, 0, 0);
    EXPECT_EQ(MenuShown(), main->GetDefaultMenu());

    main->SetWindowText("something else");
    // The frame composes its title anew instead of keeping the text that was set directly.
    main->SendMessage(kafTitleChanged, 0, 0);
    EXPECT_EQ(fvplatform::Harness::Text(main->m_hWnd), "Payroll");

    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    HWND child = view->GetHostingFrame()->m_hWnd;
    harness->StartRecording();
    main->SendMessage(kafRequestResize, 0, 0);
    auto seen = harness->StopRecording();
    auto messages = fvplatform::Harness::MessagesOf(seen, child);
    // The main frame does not pass the request on as it is: the child receives kafResizeChildren.
    EXPECT_NE(std::find(messages.begin(), messages.end(), kafResizeChildren), messages.end());
}

TEST_F(MDIFrameTest, AViewThatKeepsTheFrameUserInterfaceChangesNothing)
{
    MenuDocument* doc = NewDocument("a.tax", kDocMenu);
    MenuView* view = OpenView(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(FirstMenuTitle(), "&Employer");
    MenuDocument* other = NewDocument("b.tax");
    auto* keeper = new MenuView(other);
    // The view asks the main frame to leave its menu alone. The current document still changes to
    // the second one, while the first document's menu stays in place.
    keeper->keepFrameUi = 1;
    zpError e = 0;
    other->CreateViewFrame(e, keeper, kafMDIChildFrame, nullptr, nullptr);
    ASSERT_FALSE(e.IsError());
    EXPECT_EQ(app->GetCurrentDocument(), other);
    EXPECT_EQ(FirstMenuTitle(), "&Employer");
}

TEST_F(MDIFrameTest, IdleDialogsHearItAndTheSessionEndCloses)
{
    class Listener : public CWnd {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == kafDialogIdle)
                ++idle;
            return CWnd::WindowProc(message, wParam, lParam);
        }
        int idle = 0;
    } dialog;
    ASSERT_TRUE(dialog.CreateEx(0, "AfxWnd", "dialog", WS_POPUP, CRect(0, 0, 10, 10), main, 0));
    main->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog.m_hWnd));
    // Idling in a menu is not passed on, so of the two messages only the one for a dialog box is
    // counted.
    main->SendMessage(WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(dialog.m_hWnd));
    EXPECT_EQ(dialog.idle, 1);
    // The dialog is a local object owned by main, so its window is closed before main goes below.
    dialog.DestroyWindow();

    MenuDocument* doc = NewDocument("a.tax");
    ASSERT_NE(OpenView(doc), nullptr);
    // The handle is saved because main is destroyed by the next message and may not be used
    // afterwards.
    HWND frame = main->m_hWnd;
    // With TRUE the session really ends: the documents are closed, the frame's window is destroyed
    // and the application's pointer to it is cleared.
    main->SendMessage(WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(app->GetDocumentList().GetCount(), 0);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}
