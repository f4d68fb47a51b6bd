// An object active in place in a view of the main frame: the container's
// menu merged with the object's and shown by the main window (2039), the
// container's popups taken back, the toolbar handed over and returned, and
// a document frame that is not the active one left alone.
#include <deque>

#include "Src/Win/Af/OLE/oleItem.h"
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"
#include "Tests/Src/Win/Af/OLE/oleTestObject.h"

using namespace afframe;
using oletest::ObjectLog;
using oletest::TestObject;

namespace {

// A document with a menu for the objects active in its views.
class ContainerDocument : public MenuDocument {
public:
    CMenu* QueryOption() override { return menu.m_hMenu ? &menu : nullptr; }
    CMenu menu;
};

HMENU Popup(const char* item, UINT id)
{
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, id, item);
    return popup;
}

std::vector<std::string> Titles(HMENU menu)
{
    std::vector<std::string> out;
    char text[64];
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        out.push_back(text);
    }
    return out;
}

class OleMenuTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        document = new ContainerDocument;
        document->Initialize("a.tax");
        // File | (empty popup, skipped) Plain | Window, groups ended by separators.
        document->menu.CreateMenu();
        file = Popup("&New", 800);
        window = Popup("&Cascade", ID_WINDOW_CASCADE);
        ::AppendMenuA(document->menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        ::AppendMenuA(document->menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(document->menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&Nothing");
        ::AppendMenuA(document->menu, MF_STRING | MF_GRAYED, 801, "&Plain");
        ::AppendMenuA(document->menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(document->menu, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
        view = OpenView(document);
        ASSERT_NE(view, nullptr);
        view->ShowWindow(SW_SHOW);
    }
    zoleContainerItem* NewItem(ObjectLog* log)
    {
        auto* item = new zoleContainerItem(document);
        EXPECT_TRUE(item->CreateFromObject(new TestObject(log)));
        return item;
    }
    // Logs outlive the document, whose items still report while they close.
    ObjectLog& NewLog() { return logs.emplace_back(); }
    std::deque<ObjectLog> logs;
    ContainerDocument* document = nullptr;
    MenuView* view = nullptr;
    HMENU file = nullptr;
    HMENU window = nullptr;
};

TEST_F(OleMenuTest, TheMergedMenuShowsWhileTheObjectIsActiveAndTheFramesOwnComesBack)
{
    UINT buttons[] = {ID_FILE_NEW};
    zpError e = 0;
    ASSERT_FALSE(main->CreatePrimaryToolBar(e, static_cast<uint16_t>(kToolBar), buttons, 1).IsError());
    zafToolBar* bar = main->GetCurrentToolBar();
    ASSERT_NE(bar, nullptr);
    HMENU own = main->GetCurrentMenu();

    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    EXPECT_EQ(log.merged, (std::vector<std::string>{"&File", "&Edit", "&Plain", "&Object", "&Window"}));
    ASSERT_NE(log.shared, nullptr);
    EXPECT_EQ(main->GetCurrentMenu(), log.shared);
    EXPECT_EQ(::GetMenuState(log.shared, 801, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    ASSERT_NE(item->m_pInPlaceFrame, nullptr);
    ASSERT_NE(item->m_pInPlaceDoc, nullptr); // the view's MDI child
    EXPECT_NE(item->m_pInPlaceFrame->m_hOleMenu, nullptr);
    EXPECT_EQ(item->m_pInPlaceDoc->m_hOleMenu, item->m_pInPlaceFrame->m_hOleMenu);
    // The object took the frame's border: the toolbar went.
    EXPECT_EQ(main->GetCurrentToolBar(), nullptr);

    HMENU shared = log.shared;
    item->DeactivateUI();
    EXPECT_EQ(main->GetCurrentMenu(), own);
    EXPECT_EQ(main->GetCurrentToolBar(), bar);
    EXPECT_FALSE(::IsMenu(shared));
    // The container's popups were taken back before the object destroyed its menu.
    EXPECT_TRUE(::IsMenu(file));
    EXPECT_TRUE(::IsMenu(window));
    EXPECT_EQ(Titles(document->menu), (std::vector<std::string>{"&File", "", "&Nothing", "&Plain", "", "&Window"}));
}

TEST_F(OleMenuTest, TheViewsMenuComesBeforeTheDocumentsAndWithoutEitherNothingIsMerged)
{
    HMENU shared = ::CreateMenu();
    OLEMENUGROUPWIDTHS widths{{9, 9, 9, 9, 9, 9}};
    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    view->ownMenu.CreateMenu();
    ::AppendMenuA(view->ownMenu, MF_STRING, 900, "&View");
    view->keepFrameUi = 1;
    item->SiteInsertMenus(shared, &widths);
    EXPECT_EQ(Titles(shared), (std::vector<std::string>{"&View"}));
    EXPECT_EQ(widths.width[0], 1);
    EXPECT_EQ(widths.width[1], 9); // the object's groups are its own
    EXPECT_EQ(widths.width[2], 0);

    view->keepFrameUi = 0;
    document->menu.DestroyMenu();
    HMENU other = ::CreateMenu();
    OLEMENUGROUPWIDTHS none{{9, 9, 9, 9, 9, 9}};
    item->SiteInsertMenus(other, &none);
    EXPECT_EQ(::GetMenuItemCount(other), 0);
    EXPECT_EQ(none.width[0] + none.width[2] + none.width[4], 0);
    // No container menu: removing leaves the frame's menu as it is.
    HMENU before = main->GetCurrentMenu();
    item->SiteRemoveMenus(other);
    EXPECT_EQ(main->GetCurrentMenu(), before);
    ::DestroyMenu(shared);
    ::DestroyMenu(other);
}

TEST_F(OleMenuTest, AnObjectInADocumentFrameThatIsNotActiveLeavesTheMenu)
{
    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    ASSERT_NE(item->m_pInPlaceDoc, nullptr);
    HMENU merged = main->GetCurrentMenu();
    EXPECT_EQ(merged, log.shared);

    // Another document's frame becomes the active one.
    MenuDocument* second = NewDocument("b.tax");
    MenuView* otherView = OpenView(second);
    ASSERT_NE(otherView, nullptr);
    ASSERT_NE(main->GetActiveFrame(), item->m_pInPlaceDoc->m_pFrameWnd);
    HMENU current = main->GetCurrentMenu();
    item->SiteSetMenu(nullptr, nullptr, nullptr);
    EXPECT_EQ(main->GetCurrentMenu(), current);
    EXPECT_NE(item->m_pInPlaceFrame->m_hOleMenu, nullptr); // the descriptor stays installed

    EXPECT_EQ(item->OnShowControlBars(main, FALSE), 1);
    EXPECT_EQ(item->OnShowControlBars(main, TRUE), 1); // none current: the frame brings its own
    item->Close();
    zpError closed = 0;
    second->Close(closed, nullptr, false);
    app->RemoveDocument(second);
    delete second;
}

} // namespace
