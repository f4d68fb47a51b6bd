// List boxes with context menus and trees filled by depth.
#include <gtest/gtest.h>

#include <vector>

#include "Src/Win/Af/AppFrame/afListCtl.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

constexpr uint16_t kMenu = 4830;
constexpr UINT kCommand = 4831;
constexpr uint16_t kImages = 4832;

// Puts a popup menu under kMenu before a test and swaps the showing of popups for a hook that
// notes the owner window. A test can then check whether a menu opened, and for whom, without a
// real menu waiting for input.
class ListControlTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        using fvplatform::MenuItemSpec;
        std::vector<MenuItemSpec> items{
            MenuItemSpec{"Context", 0, 0, {MenuItemSpec{"Go", static_cast<WORD>(kCommand), 0, {}}}}};
        std::vector<BYTE> bytes = fvplatform::BuildMenuTemplate(items);
        fvplatform::RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEA(kMenu), bytes.data(), bytes.size());
        // The hook captures this fixture, so it must not outlive it. The earlier hook is kept so
        // that TearDown can put it back.
        previousHook = fvplatform::SetPopupMenuHook([this](HMENU, HWND owner) -> UINT {
            menuOwners.push_back(owner);
            return 0;
        });
    }
    void TearDown() override
    {
        // Goes before the base teardown, so that no popup opened while windows close reaches
        // menuOwners.
        fvplatform::SetPopupMenuHook(previousHook);
        AppFixture::TearDown();
    }
    fvplatform::PopupMenuHook previousHook;
    std::vector<HWND> menuOwners;
};

TEST_F(ListControlTest, ARightClickSelectsTheItemAndOpensTheMenuForTheOwner)
{
    // The owner differs from the parent, main, so the test can tell which of the two the menu is
    // opened for.
    zafListBox list(kMenu, commandWindow);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 200), main, 1200));
    for (const char* text : {"one", "two", "three"})
        list.AddString(text);
    RECT second;
    ASSERT_NE(list.GetItemRect(1, &second), LB_ERR);
    // One pixel below the top edge of the second row lands on index 1 whatever the row height is.
    harness->RightClick(list.m_hWnd, 5, second.top + 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    ASSERT_EQ(menuOwners.size(), 1u);
    EXPECT_EQ(menuOwners[0], commandWindow->m_hWnd);
    EXPECT_EQ(list.ItemFromPoint(5, second.top + 1), 1);
}

TEST_F(ListControlTest, ARightClickBelowTheLastItemOpensNoMenu)
{
    zafListBox list(kMenu, nullptr);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 200), main, 1200));
    // An empty list has no item anywhere.
    EXPECT_EQ(list.ItemFromPoint(5, 5), -1);
    list.AddString("one");
    list.AddString("two");
    // y = 190 lies inside the 200 pixel high list but under its two rows, so the rows decide here,
    // not the client area.
    harness->RightClick(list.m_hWnd, 5, 190);
    EXPECT_TRUE(menuOwners.empty());
    // The plain list box message reports the nearest item for a point outside; here such a click
    // must not select that item.
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.ItemFromPoint(5, 190), -1);
    EXPECT_EQ(list.ItemFromPoint(-3, 5), -1);
    EXPECT_EQ(list.ItemFromPoint(500, 5), -1);
    // Without a menu id a click on an item opens nothing either.
    zafListBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 200), main, 1201));
    plain.AddString("one");
    harness->RightClick(plain.m_hWnd, 5, 2);
    EXPECT_TRUE(menuOwners.empty());
    // A list built without an owner reports its parent.
    EXPECT_EQ(plain.GetOwnerWindow(), static_cast<CWnd*>(main));
}

class TreeTest : public aftest::AppFixture {
protected:
    // The fixture keeps ownership and the caller gets a plain pointer. The check is an EXPECT
    // because a gtest ASSERT can only return from a void function.
    zafTreeControl* Make(uint16_t bitmap = 0)
    {
        tree = std::make_unique<zafTreeControl>(bitmap, 16);
        EXPECT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), main, 1300));
        return tree.get();
    }
    void TearDown() override
    {
        // The tree window goes while its parent still exists. The test for null covers a case that
        // never called Make.
        if (tree && tree->m_hWnd)
            tree->DestroyWindow();
        AppFixture::TearDown();
    }
    int Image(HTREEITEM item, bool selected = false)
    {
        TVITEMA it{};
        it.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        it.hItem = item;
        tree->GetItem(&it);
        return selected ? it.iSelectedImage : it.iImage;
    }
    std::unique_ptr<zafTreeControl> tree;
};

TEST_F(TreeTest, ChildrenChainAndAddAtDepthClimbsToTheAncestor)
{
    zafTreeControl* t = Make();
    // Make passes only WS_CHILD and WS_VISIBLE, which share no bits with 0x37, so the control
    // itself adds these styles.
    EXPECT_EQ(t->GetStyle() & 0x37u, 0x37u);
    HTREEITEM root = t->AddRoot("root");
    // Each AddChild goes under the item added last, which gives the chain root 0, a 1, b 2, c 3.
    HTREEITEM a = t->AddChild("a");
    HTREEITEM b = t->AddChild("b");
    HTREEITEM c = t->AddChild("c");
    EXPECT_EQ(t->GetDepth(c), 3);
    EXPECT_EQ(t->GetCurrentDepth(), 3);
    EXPECT_EQ(t->GetParentItem(b), a);
    // The last item is c at depth 3. Depth 1 needs a parent at depth 0, so the climb goes c, b, a,
    // root, and the new item follows a.
    HTREEITEM second = t->AddAtDepth(1, "second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(t->GetParentItem(second), root);
    EXPECT_EQ(t->GetNextSiblingItem(a), second);
    EXPECT_EQ(t->GetDepth(second), 1);
    HTREEITEM sibling = t->AddSibling("sibling");
    EXPECT_EQ(t->GetParentItem(sibling), root);
    EXPECT_EQ(t->GetPrevSiblingItem(sibling), second);
    // AddUnder names its parent outright: c is at depth 3, so the item is at 4. It also becomes
    // the last item, which the next calls start from.
    HTREEITEM under = t->AddUnder(c, "under");
    EXPECT_EQ(t->GetDepth(under), 4);
    EXPECT_EQ(t->GetDepth(nullptr), -1);
    // From depth 4 no ancestor sits at depth 5: nothing is added, the last item stays.
    EXPECT_EQ(t->AddAtDepth(6, "nowhere"), nullptr);
    EXPECT_EQ(t->AddAtDepth(-1, "above the roots"), nullptr);
    EXPECT_EQ(t->GetLastItem(), under);
    HTREEITEM otherRoot = t->AddAtDepth(0, "other");
    EXPECT_EQ(t->GetParentItem(otherRoot), nullptr);
    EXPECT_EQ(t->GetNextSiblingItem(root), otherRoot);
    // Items start expanded unless collapsed.
    EXPECT_NE(t->GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
    HTREEITEM closed = t->AddChild("closed", 0xFFFF, 0xFFFF, TRUE);
    EXPECT_EQ(t->GetItemState(closed, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
}

TEST_F(TreeTest, FindItemSearchesChildrenBeforeTheNextSibling)
{
    zafTreeControl* t = Make();
    HTREEITEM first = t->AddRoot("first");
    t->AddChild("child");
    HTREEITEM grandchild = t->AddChild("target");
    // A second root with the text that the grandchild already has. A search going level by level
    // would find this one first.
    HTREEITEM next = t->AddAtDepth(0, "target");
    EXPECT_EQ(t->FindItem("target"), grandchild);
    EXPECT_EQ(t->FindInChildren(first, "target"), grandchild);
    // The starting item is not compared, only what lies below it: next bears the text itself but
    // has no children.
    EXPECT_EQ(t->FindInChildren(next, "target"), nullptr);
    EXPECT_EQ(t->FindItem("Target"), nullptr);
    EXPECT_EQ(t->FindItem("targe"), nullptr);
    EXPECT_EQ(t->FindItem(nullptr), nullptr);
}

TEST_F(TreeTest, ImagesOf0xFFFFOrBeyondTheStripReuseThePreviousOnes)
{
    aftest::BitmapFolder folder;
    aftest::BmpSpec s;
    s.width = 48;
    s.height = 16;
    s.colors = aftest::Ramp(256);
    // Columns 0 to 15 get index 1, 16 to 31 index 2 and 32 to 47 index 3, one value for each
    // image.
    s.pixel = [](int x, int) { return static_cast<uint8_t>(x / 16 + 1); };
    folder.Write("tree.bmp", aftest::MakeBmp(s));
    // The bitmap has to be registered before Make, which hands its id to the control.
    folder.CompileBitmaps({{kImages, "tree.bmp"}});
    zafTreeControl* t = Make(kImages);
    EXPECT_EQ(t->GetImageCount(), 3);
    HTREEITEM a = t->AddRoot("a", 2, 1);
    HTREEITEM b = t->AddChild("b");
    // With 3 images the valid indexes are 0 to 2. The 7 is out of range and falls back to the
    // previous 2, while the 0 is taken: the two indexes are judged separately.
    HTREEITEM c = t->AddChild("c", 7, 0);
    EXPECT_EQ(Image(a), 2);
    EXPECT_EQ(Image(a, true), 1);
    EXPECT_EQ(Image(b), 2);
    EXPECT_EQ(Image(b, true), 1);
    EXPECT_EQ(Image(c), 2);
    EXPECT_EQ(Image(c, true), 0);
}

TEST_F(TreeTest, WithoutAnImageStripEveryImageIsZero)
{
    zafTreeControl* t = Make();
    HTREEITEM a = t->AddRoot("a", 2, 1);
    EXPECT_EQ(Image(a), 0);
    EXPECT_EQ(Image(a, true), 0);
}

} // namespace
