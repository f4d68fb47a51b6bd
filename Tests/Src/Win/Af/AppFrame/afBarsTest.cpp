// The frames' bar list, toolbars with their tips, the status bar and frame menu records.
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

using namespace afframe;

namespace {

// One call of the tip sender. The host is kept as a window handle and the hot rectangle is copied
// by value, so an entry can still be compared after the call has returned.
struct SentTip {
    HWND host;
    HWND toolBar;
    UINT id;
    RECT hot;
};
// RecordTip is a plain function with no context argument, so its calls have to be collected in a
// variable at namespace scope. SetUp empties it, or tips from an earlier test would be counted in
// the next.
std::vector<SentTip> gTips;
void RecordTip(CWnd* host, HWND toolBar, UINT id, const RECT& hot) { gTips.push_back({host->m_hWnd, toolBar, id, hot}); }

// Runs each test with RecordTip as the tip sender, so creating a toolbar shows which tips it would
// register.
class BarsTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        gTips.clear();
        // The sender that was in place is kept for TearDown to put back; without that, tests after
        // this one would go on recording here.
        previous = zafSetButtonTipSender(RecordTip);
    }
    void TearDown() override
    {
        zafSetButtonTipSender(previous);
        FrameFixture::TearDown();
    }
    // A bare bar window of a height along an edge of main.
    CWnd* PlainBar(DWORD align, int height)
    {
        // The qualified call reaches the base class's Create, which takes no pane ids, unlike the
        // form used in StatusBarMinimumHeightOnlyRises. The control id is read before the bar is
        // stored, so three bars in one test get 100, 101 and 102.
        auto* bar = new zafStatusBar;
        bar->CStatusBar::Create(main, WS_CHILD | WS_VISIBLE | align, 100 + static_cast<UINT>(bars.size()));
        bar->MoveWindow(0, 0, 300, height);
        bars.emplace_back(bar);
        return bar;
    }
    zafButtonTipSender previous = nullptr;
    // Owns what PlainBar hands out as plain pointers. The bars live until the fixture object is
    // destroyed, so a zafControlBarList local to a test body goes before they do.
    std::vector<std::unique_ptr<zafStatusBar>> bars;
};

} // namespace

TEST_F(BarsTest, LayoutLeavesTheViewWhatTheBarsDoNotTake)
{
    zafControlBarList list;
    RECT client{0, 0, 400, 300};
    list.LayoutClient(client);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.bottom, 300);
    list.Add(PlainBar(CBRS_TOP, 28));
    list.Add(PlainBar(CBRS_BOTTOM, 20));
    // LayoutClient shrinks the rectangle in place, so it is set back to the full area before each
    // pass; otherwise the bars would be subtracted twice. Here the top becomes 0 + 28 and the
    // bottom 300 - 20 = 280.
    client = RECT{0, 0, 400, 300};
    list.LayoutClient(client);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 28);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 280);
    CWnd* left = PlainBar(CBRS_LEFT, 10);
    // For a left bar the width counts, not the height. PlainBar made it 300 wide, so it is
    // narrowed to 50, which is then the client's new left edge.
    left->MoveWindow(0, 0, 50, 10);
    list.Add(left);
    client = RECT{0, 0, 400, 300};
    list.LayoutClient(client);
    EXPECT_EQ(client.left, 50);
    // A hidden bar takes no room.
    left->ShowWindow(SW_HIDE);
    client = RECT{0, 0, 400, 300};
    list.LayoutClient(client);
    EXPECT_EQ(client.left, 0);
    // Hiding the bar did not take it off the list: it can still be removed, and two of the three
    // bars remain.
    EXPECT_EQ(list.Remove(left), left);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(BarsTest, ListRoutesCommandsToItsBars)
{
    UINT buttons[] = {ID_FILE_NEW};
    zafPrimaryToolBar bar;
    ASSERT_TRUE(bar.Create(main, static_cast<uint16_t>(kToolBar), buttons, 1, kafToolBarStyle, kafToolBarId));
    // Declared after the bar and therefore destroyed before it, so the list's pointer does not
    // outlive the bar object.
    zafControlBarList list;
    list.Add(&bar);
    // The list reports TRUE because its bar handles the toggle, which hides the visible bar. A
    // command that the bar does not handle comes back FALSE, leaving the caller free to offer it
    // elsewhere.
    EXPECT_TRUE(list.OnCmdMsg(kafToggleToolBarCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_FALSE(list.OnCmdMsg(kCommandA, CN_COMMAND, nullptr, nullptr));
    bar.DestroyWindow();
}

TEST_F(BarsTest, PrimaryToolBarTogglesWithItsCommand)
{
    // The 0 stands for a separator and takes up an index of its own.
    UINT buttons[] = {ID_FILE_NEW, 0, ID_FILE_SAVE};
    zpError e = 0;
    ASSERT_FALSE(main->CreatePrimaryToolBar(e, static_cast<uint16_t>(kToolBar), buttons, 3).IsError());
    zafPrimaryToolBar* bar = main->GetPrimaryToolBar();
    EXPECT_EQ(bar->GetStyle(), kafToolBarStyle);
    EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(kafToolBarId));
    // The toolbar sits at the top and the MDI client below it.
    RECT barRect, clientRect;
    bar->GetWindowRect(&barRect);
    ::GetWindowRect(main->m_hWndMDIClient, &clientRect);
    EXPECT_EQ(clientRect.top, barRect.bottom);
    // Catches the state that the update handler sets, without needing a real menu item. The start
    // value -1 means that no handler called SetCheck, which neither 0 nor 1 could tell.
    struct CheckUI : CCmdUI {
        int checked = -1;
        void SetCheck(int check) override { checked = check; }
    } ui;
    ui.m_nID = kafToggleToolBarCommand;
    // The target is the frame, not the bar, so the update has to be routed from main to its
    // toolbar. FALSE keeps the item from being disabled when no handler is found.
    ui.DoUpdate(main, FALSE);
    EXPECT_EQ(ui.checked, 1);
    main->SendMessage(WM_COMMAND, kafToggleToolBarCommand, 0);
    EXPECT_FALSE(bar->IsVisible());
    ::GetWindowRect(main->m_hWndMDIClient, &clientRect);
    // barRect was read while the bar was visible and still holds its old place, so the MDI client
    // must have moved up to where the bar began.
    EXPECT_EQ(clientRect.top, barRect.top);
    ui.DoUpdate(main, FALSE);
    EXPECT_EQ(ui.checked, 0);
}

TEST_F(BarsTest, ShowingAVisibleToolBarDoesNotLayOutAgain)
{
    UINT buttons[] = {ID_FILE_NEW};
    zafToolBar bar;
    ASSERT_TRUE(bar.Create(main, static_cast<uint16_t>(kToolBar), buttons, 1, kafToolBarStyle, kafToolBarId));
    // Recording starts only after Create, whose own messages would otherwise fill both lists.
    harness->StartRecording();
    EXPECT_TRUE(bar.Show(TRUE));
    auto seen = harness->StopRecording();
    EXPECT_TRUE(fvplatform::Harness::MessagesOf(seen, main->m_hWndMDIClient).empty());
    EXPECT_TRUE(fvplatform::Harness::MessagesOf(seen, bar.m_hWnd).empty());
    // Show returns whether the bar was visible before the call, as ShowWindow does: hiding a
    // visible bar gives TRUE, showing the hidden one gives FALSE.
    EXPECT_TRUE(bar.Show(FALSE));
    EXPECT_FALSE(bar.Show(TRUE));
    bar.DestroyWindow();
}

TEST_F(BarsTest, OneTipPerButtonButNotForSeparatorsOrHiddenButtons)
{
    UINT buttons[] = {ID_FILE_NEW, 0, ID_FILE_SAVE};
    zafToolBar bar;
    ASSERT_TRUE(bar.Create(main, static_cast<uint16_t>(kToolBar), buttons, 3, kafToolBarStyle, kafToolBarId));
    // Create registers the tips itself. Three entries give two tips, since the separator at index
    // 1 has none.
    ASSERT_EQ(gTips.size(), 2u);
    EXPECT_EQ(gTips[0].host, main->m_hWnd);
    EXPECT_EQ(gTips[0].toolBar, bar.m_hWnd);
    EXPECT_EQ(gTips[0].id, static_cast<UINT>(ID_FILE_NEW));
    RECT first;
    bar.GetItemRect(0, &first);
    EXPECT_TRUE(::EqualRect(&gTips[0].hot, &first));
    EXPECT_EQ(gTips[1].id, static_cast<UINT>(ID_FILE_SAVE));

    gTips.clear();
    // Index 2 counts the separator, so this hides ID_FILE_SAVE. Registering the same three ids
    // again then leaves a tip for ID_FILE_NEW alone.
    bar.SetButtonStyle(2, TBBS_HIDDEN);
    bar.RegisterButtonTips(buttons, 3);
    ASSERT_EQ(gTips.size(), 1u);
    EXPECT_EQ(gTips[0].id, static_cast<UINT>(ID_FILE_NEW));
    bar.DestroyWindow();
}

TEST_F(BarsTest, TipsOfAToolBarInsideAChildWindowGoToItsFrame)
{
    CWnd holder;
    ASSERT_TRUE(holder.CreateEx(0, "AfxWnd", "holder", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), main, 9));
    UINT buttons[] = {ID_FILE_NEW};
    zafToolBar bar;
    ASSERT_TRUE(bar.Create(&holder, static_cast<uint16_t>(kToolBar), buttons, 1, kafToolBarStyle, kafToolBarId));
    ASSERT_EQ(gTips.size(), 1u);
    // The toolbar's direct parent is the holder, so the host must have been found further up the
    // parent chain.
    EXPECT_EQ(gTips[0].host, main->m_hWnd);
    bar.DestroyWindow();
    holder.DestroyWindow();
}

TEST_F(BarsTest, ToolBarWithoutItsResourceIsNotCreated)
{
    UINT buttons[] = {ID_FILE_NEW};
    zafToolBar bar;
    EXPECT_FALSE(bar.Create(main, 4242, buttons, 1, kafToolBarStyle, kafToolBarId));
    bar.DestroyWindow();
    zafMenu record(static_cast<uint16_t>(kDocMenu));
    zpError e = 0;
    // The error is returned and no half-made toolbar is kept: the getter gives null afterwards.
    // The frame's primary toolbar follows the same rule with the same code.
    EXPECT_EQ(record.CreateToolBar(e, 4242, buttons, 1).GetCode(), 25011);
    EXPECT_EQ(record.GetToolBar(), nullptr);
    zpError primary = 0;
    EXPECT_EQ(main->CreatePrimaryToolBar(primary, 4242, buttons, 1).GetCode(), 25011);
    EXPECT_EQ(main->GetPrimaryToolBar(), nullptr);
}

// The toolbar resource: version 1, a damaged one is refused.
TEST_F(BarsTest, DamagedToolBarResourcesAreRefused)
{
    const std::vector<std::vector<BYTE>> damaged = {
        {},                                  // nothing
        {1, 0, 16, 0, 15, 0},                // no count
        {2, 0, 16, 0, 15, 0, 0, 0},          // version 2
        {1, 0, 16, 0, 15, 0, 3, 0, 1, 0},    // three ids announced, one there
        {1, 0, 0, 0, 15, 0, 0, 0},           // no image width
    };
    CToolBar bar;
    ASSERT_TRUE(bar.Create(main));
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        // Every round registers its data under the same id, next to a well-formed bitmap, so a
        // refusal can only come from the toolbar data.
        fvplatform::RegisterResource(nullptr, RT_TOOLBAR, MAKEINTRESOURCEA(4300), damaged[i].data(), damaged[i].size());
        fvplatform::RegisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEA(4300), BitmapResource(16, 15).data(),
                                     BitmapResource(16, 15).size());
        EXPECT_FALSE(bar.LoadToolBar(4300));
    }
    // The same window still loads a good resource after the refused ones, so a failure does not
    // spoil the bar.
    EXPECT_TRUE(bar.LoadToolBar(kToolBar));
    EXPECT_EQ(bar.GetResourceIds(), (std::vector<UINT>{ID_FILE_NEW, 0, ID_FILE_SAVE}));
    EXPECT_EQ(bar.GetImageSize().cx, 16);
    bar.DestroyWindow();
}

TEST_F(BarsTest, StatusBarShowsTheFirstLineInPaneZero)
{
    zafStatusBar bar(main, 2, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
    ASSERT_NE(bar.m_hWnd, nullptr);
    EXPECT_EQ(bar.GetCount(), 2);
    // The pane shows the text up to the line break and drops the rest. The result is 0 on success
    // and -1 when there is no pane zero, as for the bar made with no panes below.
    EXPECT_EQ(bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ready\nmore")), 0);
    EXPECT_STREQ(bar.GetPaneText(0).GetString(), "Ready");
    EXPECT_EQ(bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Saving")), 0);
    EXPECT_STREQ(bar.GetPaneText(0).GetString(), "Saving");

    zafStatusBar empty(main, 0, WS_CHILD | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1);
    EXPECT_EQ(empty.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ready")), -1);
    bar.DestroyWindow();
    empty.DestroyWindow();
}

TEST_F(BarsTest, StatusBarMinimumHeightOnlyRises)
{
    zafStatusBar bar;
    UINT ids[] = {ID_SEPARATOR, kCommandA};
    ASSERT_TRUE(bar.Create(main, ids, 2, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
    // The pane's text comes from the string with the pane's command id, and the placeholder in it
    // is left unreplaced.
    EXPECT_STREQ(bar.GetPaneText(1).GetString(), "Runs A for #APPNAME#");
    // The natural height is measured, not assumed. If it were 20, raising to 30 gives 30, and the
    // later request for 5 changes nothing.
    int before = bar.CalcFixedLayout(TRUE, TRUE).cy;
    bar.RaiseMinHeight(before + 10);
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, before + 10);
    bar.RaiseMinHeight(5);
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, before + 10);
    EXPECT_TRUE(bar.Show(FALSE));
    EXPECT_FALSE(bar.Show(FALSE));
    bar.DestroyWindow();
}

TEST_F(BarsTest, StatusBarCommandTargetsComeFirst)
{
    class Target : public zafCommandTarget {
    public:
        Target() : zafCommandTarget("StatusTarget") {}
        BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override
        {
            // Answers one command only, so the TRUE below must come from this target and the FALSE
            // shows that other commands are not swallowed.
            return nID == kCommandB && nCode == CN_COMMAND;
        }
    };
    zafStatusBar bar(main, 1, WS_CHILD | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
    zpError e = 0;
    bar.GetCommandTargets().Add(e, new Target);
    EXPECT_TRUE(bar.OnCmdMsg(kCommandB, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(bar.OnCmdMsg(kCommandA, CN_COMMAND, nullptr, nullptr));
    bar.DestroyWindow();
}

TEST_F(BarsTest, MenuRecordsOwnTheirToolBar)
{
    UINT buttons[] = {ID_FILE_NEW};
    zafMenu empty;
    EXPECT_EQ(empty.m_hMenu, nullptr);
    // A record made without a menu id has no menu and reports the largest 16-bit value as its
    // accelerator id.
    EXPECT_EQ(empty.GetAcceleratorId(), 65535);
    auto* record = new zafMenu(static_cast<uint16_t>(kDocMenu));
    EXPECT_NE(record->m_hMenu, nullptr);
    zpError e = 0;
    ASSERT_FALSE(record->CreateToolBar(e, static_cast<uint16_t>(kDocToolBar), buttons, 1).IsError());
    // Both handles are copied while the record exists, because after the delete only the handles
    // can be asked whether the window and the menu are gone.
    HWND bar = record->GetToolBar()->m_hWnd;
    EXPECT_TRUE(::IsWindow(bar));
    HMENU menu = record->m_hMenu;
    delete record;
    EXPECT_FALSE(::IsWindow(bar));
    EXPECT_FALSE(::IsMenu(menu));
}
