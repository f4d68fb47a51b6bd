// Container items: the new item's place, its states through the object's
// verbs, one object active in place per view, inside-out objects hidden
// again, changes that modify the document, and the registered class name.
#include <gtest/gtest.h>

#include <deque>

#include <filesystem>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/Af/OLE/oleArchF.h"
#include "Src/Win/Af/OLE/oleItem.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Src/Win/Af/OLE/oleTestObject.h"
#include "Tests/Support/TempFolder.h"

using oletest::ObjectLog;
using oletest::TestObject;

namespace {

class OleItemTest : public aftest::AppFixture {
protected:
    // The assertion is fatal, so no test body runs without a document and a visible view.
    void SetUp() override
    {
        aftest::AppFixture::SetUp();
        document = new aftest::TestDocument;
        app->AddDocument(document);
        view = NewView();
        ASSERT_NE(view, nullptr);
    }
    // The views go before the application does. A view that a test has already destroyed is passed
    // over by the IsWindow check.
    void TearDown() override
    {
        // The views are children of the main window, not of the document.
        for (HWND h : views)
            if (::IsWindow(h))
                ::DestroyWindow(h);
        aftest::AppFixture::TearDown();
    }
    aftest::TestView* NewView()
    {
        aftest::TestView* made = MakeView(document);
        if (made) {
            // The view must be visible, because a hidden one cannot host an active object.
            made->ShowWindow(SW_SHOW);
            // Keeps the window handle and not the view pointer, since a handle can still be tested
            // after the view has gone.
            views.push_back(made->m_hWnd);
        }
        return made;
    }
    std::vector<HWND> views;
    // Makes an item in the fixture's document with a test object inside. The log receives the
    // object's calls, and misc holds the OLEMISC bits that decide how it behaves when deactivated.
    zoleContainerItem* NewItem(ObjectLog* log, DWORD misc = 0, const char* data = "")
    {
        auto* item = new zoleContainerItem(document);
        EXPECT_TRUE(item->CreateFromObject(new TestObject(log, misc, data)));
        return item;
    }
    TestObject* ObjectOf(zoleContainerItem* item) { return static_cast<TestObject*>(item->GetObject()); }
    // Logs outlive the document, whose items still report while they close.
    ObjectLog& NewLog() { return logs.emplace_back(); }
    // A deque, because emplace_back leaves references to earlier elements valid. Tests hold
    // several logs at once, and a growing vector could move them.
    std::deque<ObjectLog> logs;
    aftest::TestDocument* document = nullptr;
    aftest::TestView* view = nullptr;
};

TEST_F(OleItemTest, ANewItemIsAt200By200AndTakesPositionsTheObjectAccepts)
{
    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    EXPECT_EQ(item->GetDocument(), document);
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    CRect r;
    item->OnGetItemPosition(r);
    EXPECT_EQ(r, CRect(0, 0, 200, 200));
    // The item is loaded but not active, and the new rectangle is simply taken.
    EXPECT_TRUE(item->OnChangeItemPosition(CRect(10, 20, 110, 70)));
    EXPECT_EQ(item->GetPosition(), CRect(10, 20, 110, 70));

    // While active in place the object has its say.
    ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    // With the object refusing, the call answers FALSE and the item keeps its old rectangle, so
    // the position does not change ahead of the object's consent.
    ObjectOf(item)->refuseRects = true;
    EXPECT_FALSE(item->SiteOnPosRectChange(CRect(0, 0, 5, 5)));
    EXPECT_EQ(item->GetPosition(), CRect(10, 20, 110, 70));
}

TEST_F(OleItemTest, VerbsMoveTheItemThroughItsStates)
{
    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    // Takes the item from loaded to active and ties it to the view, which the document can then
    // look up.
    EXPECT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeState);
    EXPECT_EQ(item->GetView(), view);
    EXPECT_EQ(document->GetInPlaceActiveItem(view), item);
    EXPECT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeUIState);
    ASSERT_NE(item->m_pInPlaceFrame, nullptr);
    EXPECT_EQ(item->m_pInPlaceFrame->m_pFrameWnd, main);
    EXPECT_EQ(item->m_pInPlaceDoc, nullptr); // the view sits in the main frame itself
    // Gives up one level only, from activeUIState to activeState. This object is not inside-out;
    // one that is would be hidden and end up loaded.
    item->DeactivateUI();
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeState);
    // Ends the activation and drops the view.
    item->Deactivate();
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    EXPECT_EQ(item->GetView(), nullptr);
    EXPECT_EQ(document->GetInPlaceActiveItem(view), nullptr);

    EXPECT_TRUE(item->DoVerb(OLEIVERB_OPEN, view));
    EXPECT_TRUE(item->IsOpen());
    item->Close();
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    // The count is 1 after Close, so the earlier Deactivate did not close the object.
    EXPECT_EQ(log.closes, 1);

    // A view that goes closes the object active in it, saving its changes.
    aftest::TestView* going = NewView();
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, going));
    // Marked as changed so that closing has something to save. The earlier close was of a clean
    // object, which is why saves ends at 1 while closes reaches 2.
    ObjectOf(item)->dirty = true;
    going->DestroyWindow();
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    EXPECT_EQ(item->GetView(), nullptr);
    EXPECT_EQ(log.closes, 2);
    EXPECT_EQ(log.saves, 1);

    // A hidden view cannot host the object; an item without one runs nothing.
    view->ShowWindow(SW_HIDE);
    // The failed verb must leave the item in loadedState, not halfway to active.
    EXPECT_FALSE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    auto* empty = new zoleContainerItem(document);
    EXPECT_EQ(empty->GetItemState(), COleClientItem::emptyState);
    EXPECT_FALSE(empty->DoVerb(OLEIVERB_PRIMARY, view));
    // The reason for the refusal is kept in the item, because DoVerb itself only answers true or
    // false.
    EXPECT_EQ(empty->GetLastStatus(), OLE_E_NOTRUNNING);
}

TEST_F(OleItemTest, ActivatingASecondItemInTheSameViewClosesTheFirstAndSavesIt)
{
    ObjectLog& first = NewLog();
    ObjectLog& second = NewLog();
    ObjectLog& elsewhere = NewLog();
    zoleContainerItem* a = NewItem(&first, 0, "a");
    zoleContainerItem* b = NewItem(&second);
    zoleContainerItem* c = NewItem(&elsewhere);
    aftest::TestView* other = NewView();
    ASSERT_NE(other, nullptr);

    ASSERT_TRUE(a->DoVerb(OLEIVERB_UIACTIVATE, view));
    // Active in another view, c is the control: activating b in the first view must not touch it.
    ASSERT_TRUE(c->DoVerb(OLEIVERB_INPLACEACTIVATE, other));
    // Changed after activation, so the new bytes can reach the item's native data only through the
    // save made when a is closed.
    ObjectOf(a)->content = {'a', '2'};
    ObjectOf(a)->dirty = true;
    // The verb on b closes a first, since a view holds one active object at a time.
    ASSERT_TRUE(b->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    EXPECT_EQ(a->GetItemState(), COleClientItem::loadedState);
    EXPECT_EQ(first.closes, 1);
    EXPECT_EQ(first.saves, 1);
    EXPECT_EQ(a->GetNativeData(), (std::vector<BYTE>{'a', '2'}));
    EXPECT_EQ(b->GetItemState(), COleClientItem::activeState);
    EXPECT_EQ(document->GetInPlaceActiveItem(view), b);
    // Another view keeps its own active object.
    EXPECT_EQ(c->GetItemState(), COleClientItem::activeState);
    EXPECT_EQ(elsewhere.closes, 0);

    // A clean object is closed without being saved.
    ASSERT_TRUE(a->DoVerb(OLEIVERB_INPLACEACTIVATE, view));
    EXPECT_EQ(second.closes, 1);
    EXPECT_EQ(second.saves, 0);
}

TEST_F(OleItemTest, AnInsideOutObjectIsHiddenWhenItsInterfaceGoesAnOtherStaysVisible)
{
    struct Case {
        DWORD misc;
        bool hidden;
        COleClientItem::ItemState after;
    };
    // Both cases carry OLEMISC_ACTIVATEWHENVISIBLE, so OLEMISC_INSIDEOUT alone decides. With it
    // the object is hidden and the item returns to loadedState; without it the item stays in
    // activeState.
    const Case cases[] = {
        {OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE, true, COleClientItem::loadedState},
        {OLEMISC_ACTIVATEWHENVISIBLE, false, COleClientItem::activeState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.misc);
        ObjectLog& log = NewLog();
        zoleContainerItem* item = NewItem(&log, c.misc);
        ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, view));
        ::ValidateRect(view->m_hWnd, nullptr);
        // The view's update region was emptied just above, so a region found afterwards comes from
        // this call.
        item->DeactivateUI();
        EXPECT_EQ(log.hidden, c.hidden);
        // Hiding is done by running OLEIVERB_HIDE as the last verb, so the object's own list of
        // verbs shows it.
        EXPECT_EQ(log.verbs.back() == OLEIVERB_HIDE, c.hidden);
        EXPECT_EQ(item->GetItemState(), c.after);
        EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, nullptr, FALSE)); // the view redraws
        // Frees the view for the next case, which would otherwise begin by closing the item that
        // is still active there.
        delete item;
    }
}

TEST_F(OleItemTest, AChangedOrDirtyItemMakesItsDocumentModified)
{
    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    // Clears the document's own flag, so what IsModified answers next depends on the items.
    document->SetModified(0);
    EXPECT_FALSE(document->IsModified()); // unmodified items: the document's own flag
    ObjectOf(item)->dirty = true;
    EXPECT_TRUE(document->IsModified());
    // The document asks the object afresh at each call: once the object is clean again, the
    // document is too.
    ObjectOf(item)->dirty = false;
    EXPECT_FALSE(document->IsModified());
    // Unlike the object's dirty state, a reported data change is remembered, though the object
    // itself is clean here.
    item->SiteOnDataChange();
    EXPECT_TRUE(document->IsModified());
    document->SetModified(0);
    ObjectOf(item)->dirty = true;
    // Saving moves the changes into the container. The item is then unmodified, but the document
    // now differs from its stored form and has to count as modified.
    EXPECT_EQ(item->SiteSaveObject(), S_OK); // the object saved into the container
    EXPECT_FALSE(item->IsModified());
    EXPECT_TRUE(document->IsModified());
}

TEST_F(OleItemTest, TheClassNameComesFromTheClassRegistration)
{
    namespace fs = std::filesystem;
    std::string templText = fvtest::TempPattern("fvolereg");
    // mkdtemp writes the final name into the buffer it is given, so it needs the string's own
    // writable characters. templ stays valid only while templText lives unchanged.
    char* templ = templText.data();
    ASSERT_NE(mkdtemp(templ), nullptr);
    // Points the registry at the empty temporary folder, so the first lookup finds no class. The
    // old folder is kept to be put back at the end.
    std::string previous = fvplatform::SetRegistryFolder(templ);
    ObjectLog& log = NewLog();
    zoleContainerItem* item = NewItem(&log);
    zafString name;
    // A leftover value shows that a failed lookup empties the string and does not leave it alone.
    name = "stale";
    item->GetClassName(name);
    EXPECT_STREQ(name.GetText(), ""); // no registration

    HKEY key = nullptr;
    // The braces must hold the class id that the test object reports, since the name is looked up
    // under that key.
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{6A1F3C20-5B7E-4D2A-9C11-0E5D7A3B9F42}", &key),
              ERROR_SUCCESS);
    const char text[] = "Worksheet Object";
    // The name is the key's default value, hence the null value name. The size includes the
    // terminating zero: 17 bytes for 16 characters.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    RegCloseKey(key);
    item->GetClassName(name);
    EXPECT_STREQ(name.GetText(), "Worksheet Object");

    // An item with no document and no object has no class to look up, and the name becomes empty
    // in the same way.
    zoleContainerItem classless(nullptr);
    name = "stale";
    classless.GetClassName(name);
    EXPECT_STREQ(name.GetText(), "");
    // Puts the former registry folder back before the temporary one is deleted, so the registry
    // does not point at a missing folder.
    fvplatform::SetRegistryFolder(previous);
    fs::remove_all(templ);
}

TEST_F(OleItemTest, APositionCutShortIsTheArchivesEndOfFile)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    {
        // Serialized directly and without a document, so the stream holds just this item's own
        // record, with the position as its last 16 bytes.
        zoleContainerItem a;
        a.OnChangeItemPosition(CRect(-5, 0, 95, 40));
        zoleArchiveFile file(out);
        CArchive ar(&file, CArchive::store);
        a.Serialize(ar);
        ar.Close();
        file.Flush();
    }
    zosExpandableBuffer* bytes = out.GetTarget();
    ASSERT_NE(bytes, nullptr);
    // One byte less cuts into the last coordinate, 16 less removes the whole position, and 3 bytes
    // end the data in the fields before it.
    for (uint32_t cut : {bytes->GetLength() - 1, bytes->GetLength() - 16, 3u}) {
        zosIMStream in(bytes->GetData(), cut, zosStream::kBinary | zosStream::kInput);
        zoleArchiveFile file(in);
        CArchive ar(&file, CArchive::load);
        zoleContainerItem c;
        int cause = -1;
        try {
            c.Serialize(ar);
        } catch (CArchiveException* x) {
            cause = x->m_cause;
            x->Delete();
        }
        // All three cuts must give the same cause, so a caller can tell missing data from damaged
        // data.
        EXPECT_EQ(cause, CArchiveException::endOfFile) << cut;
    }
}

} // namespace
