// Popup frames (routing, focus, activation notices, frame requests) and floating menus.
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

using namespace afframe;

namespace {

class PopupFrameTest : public FrameFixture {
protected:
    // Gives null when the view is hosted by another kind of frame or by none, so tests assert on
    // the result before using it.
    zafPopupFrame* FrameOf(MenuView* view) { return dynamic_cast<zafPopupFrame*>(view->GetHostingFrame()); }
};

// A document that records the commands it is asked to handle.
class CommandDocument : public MenuDocument {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // A non-null pHandlerInfo marks a query for whether a handler exists, not a command to
        // run, so only real commands are noted. The note is made before the base class routes the
        // command, so it shows what was asked even if nothing handles it.
        if (nCode == CN_COMMAND && !pHandlerInfo)
            asked.push_back(nID);
        return MenuDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    std::vector<UINT> asked;
};

// A command target for the floating menu test. It handles A, so A stays enabled; it sets a check
// mark on B through an update handler; it has no entry for kCommandA + 10, which is therefore
// grayed.
class Owner : public CWnd {
public:
    void OnA() {}
    void OnUpdateB(CCmdUI* ui) { ui->SetCheck(1); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
    ON_COMMAND(kCommandA, OnA)
    ON_UPDATE_COMMAND_UI(kCommandB, OnUpdateB)
END_MESSAGE_MAP()

} // namespace

TEST_F(PopupFrameTest, WithoutAMenuNoCommandReachesTheCurrentDocument)
{
    auto* doc = new CommandDocument;
    doc->Initialize("a.tax");
    auto* view = new MenuView(doc);
    zpError e = 0;
    doc->CreateViewFrame(e, view, kafPopupFrame, nullptr, nullptr);
    ASSERT_FALSE(e.IsError());
    // The document is current, so the empty list below comes from the frame lacking a menu and not
    // from a missing target.
    ASSERT_EQ(app->GetCurrentDocument(), doc);
    zafPopupFrame* frame = FrameOf(view);
    ASSERT_NE(frame, nullptr);
    // Opening the view may already have routed commands through the document, so the list starts
    // empty before the call under test.
    doc->asked.clear();
    frame->OnCmdMsg(kCommandA, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(doc->asked.empty());

    // With a menu: the view first, then the document, but never for an OLE verb.
    ::SetMenu(frame->m_hWnd, ::LoadMenuA(nullptr, MAKEINTRESOURCEA(kDocMenu)));
    // Makes the view claim this id. The view then records it and the call returns TRUE, while the
    // document's list must stay empty.
    view->handledCommand = 0xE210;
    EXPECT_TRUE(frame->OnCmdMsg(0xE210, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view->commands, (std::vector<UINT>{0xE210}));
    EXPECT_TRUE(doc->asked.empty());
    // The view does not claim A, so it travels on to the document. The same call reached nothing
    // before the menu was set.
    frame->OnCmdMsg(kCommandA, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc->asked, (std::vector<UINT>{kCommandA}));
}

TEST_F(PopupFrameTest, FocusReturnsToTheControlThatHadIt)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc, kafPopupFrame);
    ASSERT_NE(view, nullptr);
    zafPopupFrame* frame = FrameOf(view);
    // A child control inside the view, standing for whatever field the user was typing in.
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, view->m_hWnd, nullptr, nullptr,
                                  nullptr);
    frame->SetActiveWindow();
    ::SetFocus(edit);
    // Activating the main window takes the focus away from the edit control, so the popup frame
    // has to remember which control had it.
    main->SetActiveWindow();
    EXPECT_NE(::GetFocus(), edit);
    frame->SetActiveWindow();
    frame->SetFocus();
    EXPECT_EQ(::GetFocus(), edit);
    main->SetActiveWindow();
    ::DestroyWindow(edit);
    // The remembered control is gone by now. The frame must notice that its window no longer
    // exists and give the focus to the view instead.
    frame->SetActiveWindow();
    frame->SetFocus();
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
}

TEST_F(PopupFrameTest, ActivationMakesTheViewCurrent)
{
    MenuDocument* first = NewDocument("a.tax");
    MenuDocument* second = NewDocument("b.tax", kDocMenu);
    MenuView* a = OpenView(first, kafPopupFrame);
    MenuView* b = OpenView(second, kafPopupFrame);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The view opened last is the active one, so the second document and its own menu are current
    // before the first frame is activated.
    EXPECT_EQ(app->GetCurrentDocument(), second);
    EXPECT_EQ(FirstMenuTitle(), "&Employer");
    FrameOf(a)->SetActiveWindow();
    EXPECT_EQ(app->GetCurrentDocument(), first);
    EXPECT_EQ(first->GetActiveView(), a);
    // The menu shown by the main window follows the current document: activating the first frame
    // swaps the second document's menu for the first one's.
    EXPECT_EQ(FirstMenuTitle(), "&File");
}

TEST_F(PopupFrameTest, FrameRequestsOfAnotherKindAreRefused)
{
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc, kafPopupFrame);
    ASSERT_NE(view, nullptr);
    zafPopupFrame* frame = FrameOf(view);
    auto* other = new MenuView(doc);
    // Counted after the second view object is made but before the request, so a frame window
    // created and left behind by a refused request would show up as a difference.
    size_t windows = harness->AllWindows().size();
    // The request asks a popup frame for an MDI child. The frame must answer FALSE, create no
    // window and leave the view without a host.
    zafViewFrameRequest request{other, kafMDIChildFrame, {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, frame};
    EXPECT_EQ(frame->SendMessage(kafViewFrameRequest, 0, reinterpret_cast<LPARAM>(&request)), FALSE);
    EXPECT_EQ(harness->AllWindows().size(), windows);
    EXPECT_EQ(other->GetHostingFrame(), nullptr);
    zpError e = 0;
    // The same refusal through the helper function: the FALSE answer of the frame comes back to
    // the caller as error 25003.
    EXPECT_EQ(zafMakeViewFrame(e, other, kafMDIChildFrame, CFrameWnd::rectDefault, nullptr, frame).GetCode(), 25003);

    // Only the kind changes in the request and it now succeeds, so the kind was the reason for the
    // refusal. The view is still unhosted and can be used again.
    request.frameKind = kafPopupFrame;
    EXPECT_EQ(frame->SendMessage(kafViewFrameRequest, 0, reinterpret_cast<LPARAM>(&request)), TRUE);
    auto* made = dynamic_cast<zafPopupFrame*>(other->GetHostingFrame());
    ASSERT_NE(made, nullptr);
    // The new frame becomes a child of the frame that answered the request, not of the main
    // window.
    EXPECT_EQ(made->GetParent(), frame);
}

TEST_F(PopupFrameTest, TipMessagesReachTheTipManager)
{
    // Records what the frame passes on, one list for each kind of call, so routing can be checked
    // without showing a tip.
    struct Tips : zafTipManager {
        void AddTip(LPARAM record) override { added.push_back(record); }
        void RemoveTips(HWND control, UINT id) override { removed.emplace_back(control, id); }
        LRESULT ShowNow(HWND, UINT id) override { return shown.push_back(id), 0; }
        void RelayEvent(MSG* m) override { relayed.push_back(m->message); }
        std::vector<LPARAM> added;
        std::vector<std::pair<HWND, UINT>> removed;
        std::vector<UINT> shown;
        std::vector<UINT> relayed;
    };
    // The maker lambda captures nothing, so the manager it creates is handed out through a static
    // variable.
    static Tips* made = nullptr;
    // Installed before the view is opened because the frame asks the maker for its tip manager
    // while it is being set up. The old maker goes back right after, so later frames do not get a
    // recording manager.
    zafTipManagerMaker old = zafSetTipManagerMaker([](CWnd*) -> zafTipManager* { return made = new Tips; });
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc, kafPopupFrame);
    zafSetTipManagerMaker(old);
    ASSERT_NE(view, nullptr);
    zafPopupFrame* frame = FrameOf(view);
    ASSERT_EQ(frame->GetTipManager(), made);
    // Handed over or not, the add answers 0.
    EXPECT_EQ(frame->SendMessage(kafHostAddTip, 0, 77), 0);
    // The id travels in the first message parameter and the control's window in the second; the
    // frame turns them round for the manager, which takes the control first.
    frame->SendMessage(kafHostRemoveTips, 0xFFFF, reinterpret_cast<LPARAM>(view->m_hWnd));
    frame->SendMessage(kafHostShowTip, 5, reinterpret_cast<LPARAM>(view->m_hWnd));
    MSG move{view->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    MSG paint{view->m_hWnd, WM_PAINT, 0, 0, 0, {0, 0}};
    // Both messages pass through the frame, but only the mouse move is relayed to the tips; the
    // paint message must not appear in the list.
    frame->PreTranslateMessage(&move);
    frame->PreTranslateMessage(&paint);
    EXPECT_EQ(made->added, (std::vector<LPARAM>{77}));
    ASSERT_EQ(made->removed.size(), 1u);
    EXPECT_EQ(made->removed[0].second, 0xFFFFu);
    EXPECT_EQ(made->shown, (std::vector<UINT>{5}));
    EXPECT_EQ(made->relayed, (std::vector<UINT>{WM_MOUSEMOVE}));
}

TEST_F(PopupFrameTest, FramesAnswerTipMessagesThroughAPopupTip)
{
    // Has to run before the view is opened, so that the new frame gets a manager with a real popup
    // tip.
    zafInstallPopupTips();
    MenuDocument* doc = NewDocument("a.tax");
    MenuView* view = OpenView(doc, kafPopupFrame);
    ASSERT_NE(view, nullptr);
    zafPopupFrame* frame = FrameOf(view);
    auto* manager = dynamic_cast<zafPopupTipManager*>(frame->GetTipManager());
    ASSERT_NE(manager, nullptr);
    zafPopupTip* tips = manager->GetTip();
    // A control's tip reaches the frame (2034) and shows on request (2036).
    zafPopupTip::RegisterTip(view, 0xFFFF, nullptr, 5, kafTipWrap, new zpString("Wages"), 500);
    // The tip was registered with the view, not with the frame, so its arrival here shows that the
    // view's message found its way to the hosting frame.
    ASSERT_EQ(tips->GetTipCount(), 1);
    EXPECT_EQ(tips->GetTip(0)->control, view->m_hWnd);
    frame->SendMessage(kafHostShowTip, 5, reinterpret_cast<LPARAM>(view->m_hWnd));
    ASSERT_NE(tips->GetShownRecord(), nullptr);
    ASSERT_NE(tips->GetCurrentText(), nullptr);
    EXPECT_STREQ(tips->GetCurrentText()->GetText(), "Wages");
    // 2035 removes them again.
    frame->SendMessage(kafHostRemoveTips, 0xFFFF, reinterpret_cast<LPARAM>(view->m_hWnd));
    // Id 0xFFFF does not match the tip's own id 5, yet the tip goes: this value removes the tips
    // of the control whatever their ids.
    EXPECT_EQ(tips->GetTipCount(), 0);
    // A toolbar button's tip: its command's string over its hot area after 500 ms.
    RECT hot{4, 2, 27, 24};
    // The command number serves both as the id of the tip and as the number of its string, so no
    // text has to be sent along.
    zafSendButtonTip(frame, view->m_hWnd, kCommandA, hot);
    ASSERT_EQ(tips->GetTipCount(), 1);
    const zafTipRecord* record = tips->GetTip(0);
    EXPECT_EQ(record->tipId, kCommandA);
    EXPECT_EQ(record->stringId, kCommandA);
    EXPECT_EQ(record->delay, 500);
    EXPECT_TRUE(::EqualRect(&record->hot, &hot));
}

TEST_F(PopupFrameTest, AButtonTipForAHostWithoutTipsIsDropped)
{
    zafInstallPopupTips();
    // A plain frame keeps no tip manager: the record must not leak.
    auto* plain = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(plain->Create(nullptr, "plain", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    // No manager takes the record over here, so the sender remains responsible for it and has to
    // free it.
    zafSendButtonTip(plain, plain->m_hWnd, kCommandA, RECT{0, 0, 10, 10});
    plain->DestroyWindow();
    // The MDI frame keeps a popup tip.
    EXPECT_NE(dynamic_cast<zafPopupTipManager*>(main->GetTipManager()), nullptr);
    // A null manager is accepted and the message is answered with 0, the same answer as for a tip
    // that was added.
    EXPECT_EQ(zafHandleTipMessage(nullptr, kafHostAddTip, 0, 0), 0);
}

TEST_F(PopupFrameTest, FloatingMenuUpdatesItsItemsThenTracks)
{
    using fvplatform::MenuItemSpec;
    // One top-level popup holding A, a separator, a nested popup with B, and an item without a
    // handler. Together they cover an enabled, a skipped, a nested and a grayed item.
    std::vector<MenuItemSpec> items{MenuItemSpec{
        "Context", 0, 0,
        {MenuItemSpec{"A", static_cast<WORD>(kCommandA), 0, {}}, MenuItemSpec{"", 0, MF_SEPARATOR, {}},
         MenuItemSpec{"More", 0, 0, {MenuItemSpec{"B", static_cast<WORD>(kCommandB), 0, {}}}},
         MenuItemSpec{"C", static_cast<WORD>(kCommandA + 10), 0, {}}}}};
    Register(4400, RT_MENU, fvplatform::BuildMenuTemplate(items));
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    zafFloatingMenu menu(4400, 0, true);
    // Without a window to track for, the call gives up and returns 0.
    EXPECT_EQ(menu.Track(nullptr, 1, 1, TPM_RIGHTBUTTON, &owner), 0);
    // The resource has a single top-level popup, so position 3 does not exist and tracking returns
    // 0 instead of showing anything.
    zafFloatingMenu missing(4400, 3, true);
    EXPECT_EQ(missing.Track(&owner, 1, 1, TPM_RIGHTBUTTON, &owner), 0);

    HMENU tracked = nullptr;
    // Replaces the interactive menu loop: it notes which menu would be shown and answers as if the
    // user had picked A.
    auto previous = fvplatform::SetPopupMenuHook([&tracked](HMENU m, HWND) -> UINT {
        tracked = m;
        return kCommandA;
    });
    // With TPM_RETURNCMD the result is the chosen command itself, so it can be compared directly
    // with the hook's answer.
    EXPECT_EQ(menu.Track(&owner, 10, 20, TPM_RIGHTBUTTON | TPM_RETURNCMD, &owner), static_cast<BOOL>(kCommandA));
    fvplatform::SetPopupMenuHook(previous);
    HMENU sub = ::GetSubMenu(menu.m_hMenu, 0);
    EXPECT_EQ(tracked, sub);
    // A has a handler in the owner and stays enabled, kCommandA + 10 has none and is grayed, and B
    // is checked although it sits one level deeper, so the update descends into nested popups.
    EXPECT_EQ(::GetMenuState(sub, kCommandA, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(::GetMenuState(sub, kCommandA + 10, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(::GetMenuState(sub, kCommandB, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // The separator keeps its state.
    EXPECT_EQ(::GetMenuState(sub, 1, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED), 0u);
    owner.DestroyWindow();
}
