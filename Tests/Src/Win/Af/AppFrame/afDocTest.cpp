/*
 * Exercises documents, the view list a document keeps, and the notices that pass between
 * documents, views, frames and the application. The AppFixture tests share app, main and harness;
 * the test frames record what they receive in seen, and Count tallies one kind of it. A typical
 * test initializes a document with a path, adds views, makes a change and then reads those records
 * and the view list. Posted notices reach the windows only when harness->Pump() runs. Destroying a
 * view's window also deletes the view, so later checks use window handles saved beforehand.
 */
#include "Src/Win/Af/AppFrame/afDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"
#include "Src/Win/Af/AppFrame/afFrames.h"
#include "Src/Win/Af/AppFrame/afView.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using aftest::AppFixture;
using aftest::TestDocument;
using aftest::TestView;

TEST_F(AppFixture, ActiveAndLastActiveViews)
{
    TestDocument document;
    document.Initialize("C:\\Data\\W2.tax");
    // No window is created for either object: the list and the two active-view pointers are tested
    // on bare CWnd pointers.
    CWnd a, b;
    zpError result = 0;
    document.AddView(result, &a);
    document.AddView(result, &b);
    document.SetActiveView(&a);
    document.SetActiveView(nullptr); // the last active view stays
    EXPECT_EQ(document.GetActiveView(), nullptr);
    EXPECT_EQ(document.GetLastActiveView(), &a);
    // Makes the view active again, so that its removal has both pointers to clear. A document must
    // not go on naming a view, as active or last active, once that view has left the list.
    document.SetActiveView(&a);
    EXPECT_EQ(document.RemoveView(&b), &b); // another view: both stay
    EXPECT_EQ(document.GetActiveView(), &a);
    EXPECT_EQ(document.RemoveView(&a), &a);
    EXPECT_EQ(document.GetActiveView(), nullptr);
    EXPECT_EQ(document.GetLastActiveView(), nullptr);
    // A view that is no longer listed gives null, so the result tells a caller whether there was
    // anything to remove.
    EXPECT_EQ(document.RemoveView(&a), nullptr);
}

TEST_F(AppFixture, RefusedViewFrameIsNotListed)
{
    TestDocument document;
    document.Initialize("a.tax");
    CWnd view;
    zpError result = 0;
    // The main window answers the frame request, and 0 is a refusal: CreateViewFrame returns 25005
    // and the view must not stay listed, even though the request arrived once and named the view.
    main->frameAnswer = 0;
    EXPECT_EQ(document.CreateViewFrame(result, &view, kafPopupFrame, nullptr, nullptr).GetCode(), 25005);
    EXPECT_EQ(document.GetViewList().GetCount(), 0);
    ASSERT_EQ(main->Count(kafViewFrameRequest), 1);
    EXPECT_EQ(main->seen.back().view, &view);
    main->frameAnswer = 1;
    // Cleared so that the 25005 of the refused call cannot carry over into the next one.
    result = 0;
    EXPECT_TRUE(document.CreateViewFrame(result, &view, kafMDIChildFrame, nullptr, nullptr).IsOK());
    EXPECT_EQ(document.GetViewList().GetCount(), 1);
    // The view is declared after the document and so is destroyed before it; without this line the
    // list would still hold its pointer at that moment.
    document.RemoveView(&view);
}

TEST_F(AppFixture, PathNamePostsTitleChangeAndViewsSendTitles)
{
    auto* host = aftest::MakeFrame("Host");
    auto* document = new TestDocument;
    document->Initialize("");
    TestView* view = MakeView(document, host);
    ASSERT_NE(view, nullptr);
    zpError result = 0;
    document->AddView(result, view);
    // Delivers whatever the setup has posted; both records are then emptied, so that the counts
    // below start from zero.
    harness->Pump();
    main->seen.clear();
    host->seen.clear();

    // Untitled: string 9002.
    view->Refresh(kafRefreshTitle);
    ASSERT_EQ(host->Count(kafTitleChanged), 1);
    EXPECT_EQ(host->seen.back().title, "untitled.tax");

    document->SetPathName("C:\\Data\\W2.tax");
    EXPECT_EQ(main->Count(kafTitleChanged), 0); // posted, not sent
    harness->Pump();
    EXPECT_EQ(main->Count(kafTitleChanged), 1);
    EXPECT_EQ(host->seen.back().title, "W2.tax");

    // The platform's document (its saves) sets the path the same way.
    CDocument* platform = document;
    // Called through the base class pointer: the count rises to 2 only if this route also reaches
    // the code that posts the title change.
    platform->SetPathName("C:\\Data\\W3.tax");
    EXPECT_STREQ(document->GetPathName().GetText(), "C:\\Data\\W3.tax");
    harness->Pump();
    EXPECT_EQ(main->Count(kafTitleChanged), 2);
    EXPECT_EQ(host->seen.back().title, "W3.tax");
    app->CloseAllDocuments();
    host->DestroyWindow();
}

TEST_F(AppFixture, CloseViewsNeverDestroysTheMainWindow)
{
    TestDocument document;
    document.Initialize("a.tax");
    TestView* view = MakeView(&document);
    zpError result = 0;
    document.AddView(result, view);
    document.AddView(result, main);
    // The handle is read now because the view object is gone after CloseViews, while IsWindow can
    // still be asked about its old handle.
    HWND viewWindow = view->m_hWnd;
    document.CloseViews();
    EXPECT_FALSE(::IsWindow(viewWindow));
    EXPECT_TRUE(::IsWindow(main->m_hWnd));
    EXPECT_EQ(document.GetViewList().GetCount(), 1); // the main window stays listed
    // The main window belongs to the fixture and outlives this document, so it is taken off the
    // list by hand.
    document.RemoveView(main);
}

TEST_F(AppFixture, ViewGoingTellsParentWindowsAndMainWindow)
{
    TestDocument document;
    document.Initialize("a.tax");
    auto* host = aftest::MakeFrame("Host", main);
    auto* listener = aftest::MakeFrame("Listener");
    // The listener is no parent of the view; it is told because it is registered with the
    // application here.
    app->AddWindow(listener);
    TestView* view = MakeView(&document, host);
    zpError result = 0;
    document.AddView(result, view);
    main->seen.clear();
    view->DestroyWindow(); // deletes the view, which leaves the document
    EXPECT_EQ(host->Count(kafViewGoing), 1);
    EXPECT_EQ(listener->Count(kafViewGoing), 1);
    // The main window is checked for kafNotifyFrame, where the host and the listener are checked
    // for kafViewGoing.
    ASSERT_EQ(main->Count(kafNotifyFrame), 1);
    EXPECT_EQ(document.GetViewList().GetCount(), 0);
    // Unregistered before it is destroyed, so that the application does not keep a pointer to a
    // frame that is gone.
    app->RemoveWindow(listener);
    listener->DestroyWindow();
    host->DestroyWindow();
}

TEST_F(AppFixture, HostedViewDestroysItsFrame)
{
    TestDocument document;
    document.Initialize("a.tax");
    auto* frame = aftest::MakeFrame("Popup");
    TestView* view = MakeView(&document, frame);
    // This call makes the frame go with its view. In the test before, the host was only the view's
    // parent, and the test had to destroy it itself.
    view->SetHostingFrame(frame);
    HWND frameWindow = frame->m_hWnd;
    view->DestroyWindow();
    EXPECT_FALSE(::IsWindow(frameWindow));
    EXPECT_EQ(document.GetViewList().GetCount(), 0);
}

TEST_F(AppFixture, ViewCommandTargetsComeFirst)
{
    TestDocument document;
    document.Initialize("a.tax");
    TestView* view = MakeView(&document);
    // Claims command 555 and nothing else. TRUE for 555 shows that the view asks its added
    // targets; FALSE for 556 shows that a command the target declines is not reported as handled.
    struct Handler : zafCommandTarget {
        Handler() : zafCommandTarget("zfmCmdSelectField") {}
        BOOL OnCmdMsg(UINT nID, int, void*, AFX_CMDHANDLERINFO*) override { return nID == 555; }
    };
    zpError result = 0;
    view->GetCommandTargets().Add(result, new Handler);
    EXPECT_TRUE(view->OnCmdMsg(555, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(view->OnCmdMsg(556, CN_COMMAND, nullptr, nullptr));
    view->DestroyWindow();
}

TEST_F(AppFixture, ViewFramesAndInterfaces)
{
    TestDocument document;
    document.Initialize("a.tax");
    TestView* view = MakeView(&document);
    // A frame kind that CreateFrame does not know gives null, not some default frame.
    EXPECT_EQ(view->CreateFrame(2), nullptr);
    CFrameWnd* child = view->CreateFrame(kafMDIChildFrame);
    ASSERT_NE(dynamic_cast<zafMDIChildFrame*>(child), nullptr);
    // A frame owns its view: keep this one for the rest of the test.
    static_cast<zafMDIChildFrame*>(child)->ForgetView();
    delete child;
    CFrameWnd* popup = view->CreateFrame(kafPopupFrame);
    ASSERT_NE(dynamic_cast<zafPopupFrame*>(popup), nullptr);
    // The popup frame's counterpart of ForgetView. Each frame has to let go of the view before it
    // is deleted, or the view would be gone for the interface checks below.
    static_cast<zafPopupFrame*>(popup)->ForgetClient();
    delete popup;

    // Walks from the view to its document, and from there to the active view and the application.
    // Each successful step hands out a reference that the test has to release.
    IAFView* iview = nullptr;
    ASSERT_EQ(view->ExternalQueryInterface(&IID_IAFView, reinterpret_cast<void**>(&iview)), S_OK);
    IUnknown* doc = nullptr;
    ASSERT_EQ(iview->GetDocument(&doc), S_OK);
    IAFDocument* idoc = nullptr;
    ASSERT_EQ(doc->QueryInterface(IID_IAFDocument, reinterpret_cast<void**>(&idoc)), S_OK);
    IUnknown* active = nullptr;
    EXPECT_EQ(idoc->GetActiveView(&active), E_FAIL);
    // Activation is what the document was waiting for: the call that gave E_FAIL a line earlier
    // now gives S_OK and a view.
    view->OnActivateView(static_cast<uint16_t>(1));
    ASSERT_EQ(idoc->GetActiveView(&active), S_OK);
    active->Release();
    IUnknown* application = nullptr;
    ASSERT_EQ(idoc->GetApplication(&application), S_OK);
    application->Release();
    idoc->Release();
    doc->Release();
    iview->Release();
    // The platform starts m_dwRef at 1 for the object's own lifetime. Five references were handed
    // out and five released, so a count other than 1 means that one of the calls added or dropped
    // a reference too many.
    EXPECT_EQ(document.m_dwRef, 1);
    EXPECT_EQ(view->m_dwRef, 1);
    view->DestroyWindow();
}

TEST(Document, FileName)
{
    // Without the fixture, the harness and the application are built by hand. The harness comes
    // first so that it is destroyed last, and ExitInstance is called at the end.
    fvplatform::Harness harness;
    aftest::TestApp app;
    // The name is whatever follows the last backslash: all of "W2.tax" when there is none, and
    // nothing for "C:\Data\", which ends in one. The path itself comes back unchanged in each
    // case.
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\Data\\W2.tax", "W2.tax"}, {"W2.tax", "W2.tax"}, {"", ""}, {"C:\\Data\\", ""}};
    for (const Case& c : cases) {
        TestDocument document;
        document.Initialize(c.path);
        EXPECT_STREQ(document.GetFileName().GetText(), c.name) << c.path;
        EXPECT_STREQ(document.GetPathName().GetText(), c.path);
    }
    app.ExitInstance();
}

TEST_F(AppFixture, SetCurrentDirectoryThroughTheDriveRoot)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test processes that run side by side out of each
    // other's files.
    fs::path root = fs::temp_directory_path() / ("afdoc-" + std::to_string(::getpid()));
    fs::create_directories(root / "work");
    fs::path before = fs::current_path();
    // From here on drive paths are looked up below root, so "d:\work" is the folder root/work on
    // the host. The old root and the old drive are kept for the end of the test.
    std::string previousRoot = fvplatform::SetDriveRoot(root.string());
    int previousDrive = _getdrive();

    TestDocument document;
    document.Initialize("d:\\work\\a.tax");
    zpError result = 0;
    ASSERT_TRUE(document.SetCurrentDirectory(result, true, true).IsOK());
    // _getdrive counts from 1 for drive A, so drive D is 4.
    EXPECT_EQ(_getdrive(), 4);
    char current[512];
    ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
    // "D:\WORK\" found the folder "work" through the case fallback.
    EXPECT_STREQ(current, "D:\\work");
    EXPECT_EQ(fs::current_path(), root / "work");
    // The recent file entry keeps the path as the document was given it, in lower case.
    EXPECT_STREQ(app->GetRecentFileName(kafFirstRecentFileCommand).GetText(), "d:\\work\\a.tax");

    // A relative path's first letter is no drive: "WORK\" leaves drive D current.
    TestDocument relative;
    relative.Initialize("work\\b.tax");
    EXPECT_TRUE(relative.SetCurrentDirectory(result, true, false).IsOK());
    EXPECT_EQ(_getdrive(), 4);

    // A path without a backslash changes nothing.
    TestDocument bare;
    bare.Initialize("a.tax");
    EXPECT_TRUE(bare.SetCurrentDirectory(result, true, false).IsOK());
    EXPECT_EQ(fs::current_path(), root / "work");

    // The process leaves the temporary folder first, then drive and root are put back, and only
    // then is the folder deleted. Otherwise later tests would start in a directory that no longer
    // exists.
    fs::current_path(before);
    _chdrive(previousDrive);
    fvplatform::SetDriveRoot(previousRoot);
    fs::remove_all(root);
}

TEST_F(AppFixture, Iterators)
{
    TestDocument first, second;
    first.Initialize("a.tax");
    second.Initialize("b.tax");
    // The iterator is given no list: it finds the documents that exist in the application, here in
    // the order in which they were made.
    zafDocumentIterator documents;
    EXPECT_EQ(documents.First(), &first);
    EXPECT_EQ(documents.Next(), &second);
    EXPECT_EQ(documents.Next(), nullptr);

    auto* host = aftest::MakeFrame("Host");
    TestView* a = MakeView(&first, host);
    TestView* b = MakeView(&first, host);
    zpError result = 0;
    first.AddView(result, a);
    first.AddView(result, b);
    host->seen.clear();
    zafViewIterator views(first);
    // Two views are listed and the answer is 1, so this is a success flag and not a count. The
    // same holds for DestroyAll below.
    EXPECT_EQ(views.UpdateAll(), 1);
    {
        // Built from a list instead of a document, and able to fail, so result is checked before
        // the walk. DestroyAll also empties the document's own list, as the count of 0 shows.
        zafViewIterator copy(result, first.GetViewList());
        ASSERT_TRUE(result.IsOK());
        EXPECT_EQ(copy.First(), a);
        EXPECT_EQ(copy.DestroyAll(), 1);
    }
    EXPECT_EQ(first.GetViewList().GetCount(), 0);
    host->DestroyWindow();
}

} // namespace

namespace {

// File commands that answer the save question as told.
class AnsweringFileIO : public zafFileIO {
public:
    // No string ids, no flags and no save prompt: the test needs only SaveModified, and the other
    // overrides do nothing.
    AnsweringFileIO(bool save, Error_t_t error)
        : zafFileIO(kafNoStringId, kafNoStringId, kafNoStringId, kafNoStringId, 0, kafNoStringId, false, 0,
                    "ztfFileIO"),
          mSave(save), mError(error)
    {
    }
    zafDocument* OpenDocumentFile(zpError&, const char*) override { return nullptr; }
    zafDocument* CreateDocument(zpError&, const char*, uint32_t) override { return nullptr; }
    uint32_t CreateDocumentVariant() override { return 0; }
    zafDocument* GetCurrentDocument(zpError&) override { return nullptr; }
    // Gives three outcomes: true to go on, false with an error, and false with rError untouched,
    // which stands for a user who cancelled.
    bool SaveModified(zpError& rError, zafDocument*) override
    {
        ++asked;
        if (mError)
            rError = mError;
        return mSave;
    }
    int asked = 0;

private:
    bool mSave;
    Error_t_t mError;
};

class SavingDocument : public aftest::TestDocument {
public:
    zafFileIO* GetFileIO() override { return fileIO; }
    zafFileIO* fileIO = nullptr;
};

TEST_F(AppFixture, CloseAsksToSaveAModifiedDocument)
{
    struct Case {
        bool modified, save;
        Error_t_t error;
        int code, asked;
    } cases[] = {
        {false, false, 0, 0, 0},      // not modified: not asked
        {true, true, 0, 0, 1},        // saved
        {true, false, 0, 25001, 1},   // cancelled
        {true, false, 25017, 25017, 1}, // the file commands' own error
    };
    for (const Case& c : cases) {
        SavingDocument document;
        document.Initialize("a.tax");
        AnsweringFileIO fileIO(c.save, c.error);
        document.fileIO = &fileIO;
        document.SetModified(c.modified ? 1 : 0);
        TestView* view = MakeView(&document);
        zpError result = 0;
        document.AddView(result, view);
        // Close supplies 25001 itself when the question is declined without an error, and passes
        // on an error that SaveModified has set, such as 25017. An unmodified document closes
        // without the question, so asked stays 0.
        EXPECT_EQ(document.Close(result, nullptr, true).GetCode(), c.code);
        EXPECT_EQ(fileIO.asked, c.asked);
        // A declined close leaves the views open.
        EXPECT_EQ(document.GetViewList().GetCount(), c.code ? 1 : 0);
        // After a refused close the view is still open and has to be destroyed before the document
        // leaves scope.
        if (c.code)
            view->DestroyWindow();
    }
}

} // namespace

namespace {

// A view window that answers a message with a chosen value.
class AnsweringView : public aftest::TestView {
public:
    using TestView::TestView;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 77)
            return answer;
        return TestView::WindowProc(message, wParam, lParam);
    }
    LRESULT answer = 1;
};

// A view window that counts the notices it hears and may close itself on one.
class ClosingView : public aftest::TestView {
public:
    // The counter lives in the test, not in the view, because it is read after some of the views
    // have been deleted.
    ClosingView(zafDocument* document, int* heard, bool closes) : TestView(document), mHeard(heard), mCloses(closes)
    {
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 78) {
            // Counted before DestroyWindow, which deletes this object. After that call no member
            // may be touched, and the return does not touch one.
            ++*mHeard;
            if (mCloses)
                DestroyWindow();
            return 0;
        }
        return TestView::WindowProc(message, wParam, lParam);
    }
    int* mHeard;
    bool mCloses;
};

TEST_F(AppFixture, ANoticeReachesEveryViewWhenOneClosesItselfOnIt)
{
    TestDocument document;
    document.Initialize("b.tax");
    int heard = 0;
    std::vector<HWND> windows;
    // The first and the last view close themselves. A walk by position in the live list would miss
    // the second view, which moves into the first one's place, and heard would fall short of 3.
    for (bool closes : {true, false, true}) {
        auto* view = new ClosingView(&document, &heard, closes);
        view->CreateView(main, nullptr, 0, CRect(0, 0, 10, 10), 0, nullptr);
        zpError result = 0;
        document.AddView(result, view);
        windows.push_back(view->m_hWnd);
    }
    zpError result = 0;
    EXPECT_TRUE(document.NotifyViews(result, WM_USER + 78, 0, 0).IsOK());
    EXPECT_EQ(heard, 3);
    EXPECT_FALSE(::IsWindow(windows[0]));
    EXPECT_TRUE(::IsWindow(windows[1]));
    EXPECT_FALSE(::IsWindow(windows[2]));
    EXPECT_EQ(document.GetViewList().GetCount(), 1);
    ::DestroyWindow(windows[1]);
}

TEST_F(AppFixture, ViewsThatRefuseAMessage)
{
    TestDocument document;
    document.Initialize("a.tax");
    // The answer is set only after CreateView, so while the window is being created the view still
    // has its default of 1.
    auto make = [&](LRESULT answer) {
        auto* view = new AnsweringView(&document);
        view->CreateView(main, nullptr, 0, CRect(0, 0, 10, 10), 0, nullptr);
        view->answer = answer;
        zpError result = 0;
        document.AddView(result, view);
        return view;
    };
    make(1);
    AnsweringView* refusing = make(0);
    zpError result = 0;
    // A notice reaches every view whatever it answers.
    EXPECT_TRUE(document.NotifyViews(result, WM_USER + 77, 0, 0).IsOK());
    // Saved before the broadcast, which may delete the view object.
    HWND refusingWindow = refusing->m_hWnd;
    // Unlike NotifyViews, this call acts on the answers: a view that returns 0 is closed, and one
    // that returns 1 stays.
    document.BroadcastToViews(WM_USER + 77, 0, 0);
    // The view that answered 0 left the list and its window is gone.
    EXPECT_FALSE(::IsWindow(refusingWindow));
    EXPECT_EQ(document.GetViewList().GetCount(), 1);
    result = 0;
    EXPECT_TRUE(document.NotifyViews(result, WM_USER + 77, 0, 0).IsOK());
    // The state flag and the modified mark are one and the same to a caller: 1 sets it, 0 clears
    // it.
    EXPECT_EQ(document.SetStateFlag(1), 1);
    EXPECT_TRUE(document.IsModified());
    document.SetStateFlag(0);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(AppFixture, OpenedAndSavedHooksFollowTheirFlags)
{
    TestDocument document;
    document.Initialize("C:\\w2.tax");
    zpError result = 0;
    EXPECT_TRUE(document.OnOpened(result, false, false).IsOK());
    EXPECT_EQ(app->m_pRecentFileList->GetSize(), 0);
    // The second argument being true puts the path on the recent file list, which OnOpened with
    // both flags false had left empty.
    document.OnSaved(false, true);
    EXPECT_EQ(app->m_pRecentFileList->GetSize(), 1);
    EXPECT_TRUE(document.CheckBeforeStore(result).IsOK());
}

} // namespace
