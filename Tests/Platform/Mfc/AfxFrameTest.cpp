/*
 * Exercises the frame, document, view, dialog, string and profile classes by running a small MDI
 * application under a scripted harness. Handlers, window procedures and the document's destructor
 * append entries to the shared g_log, and the tests compare the content or the order of those
 * entries. The Frame fixture registers menus, strings, an accelerator and a dialog first, then
 * builds the application, its document template and the main frame, so its tests start with a
 * visible frame and no document. Input arrives as menu choices, keys, clicks and answers scripted
 * before a modal loop starts. Tests of the Afx suite do without that fixture and build what they
 * need.
 */
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Harness.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// IDR_DOCTYPE names a string, a menu and an accelerator table at once, and IDR_MAINFRAME a string
// and a menu. Resources are told apart by type as well as by id, so the one id given to the
// template or to LoadFrame finds them all. ID_NOBODY_CMD must stay out of the message maps,
// because a test relies on its having no handler.
enum : UINT {
    IDR_MAINFRAME = 1,
    IDR_DOCTYPE = 100,
    IDD_ASK = 200,
    IDC_NAME = 201,
    ID_VIEW_CMD = 40001,
    ID_DOC_CMD = 40002,
    ID_CHILD_CMD = 40003,
    ID_FRAME_CMD = 40004,
    ID_APP_CMD = 40005,
    ID_DISABLED_CMD = 40006,
    ID_NOBODY_CMD = 40007,
    ID_CHECKED_CMD = 40008,
    ID_TEMPLATE_CMD = 40009,
};

// Shared by all tests here. Clear it just before the action under test, or entries of earlier
// steps count too.
std::vector<std::string> g_log;

// The command handlers that ran (message notes carry a colon).
std::vector<std::string> Handlers()
{
    // Order and repeats are kept, so a command handled twice shows up twice: {"view:size", "doc",
    // "doc"} gives {"doc", "doc"}.
    std::vector<std::string> out;
    for (const std::string& e : g_log)
        if (e.find(':') == std::string::npos)
            out.push_back(e);
    return out;
}

// Messages seen by one kind of window, as short names in arrival order.
void Note(const char* who, UINT message)
{
    const char* name = nullptr;
    switch (message) {
    case WM_CREATE: name = "create"; break;
    case WM_SIZE: name = "size"; break;
    case WM_MDIACTIVATE: name = "activate"; break;
    case WM_SETFOCUS: name = "focus"; break;
    case WM_PAINT: name = "paint"; break;
    case WM_CLOSE: name = "close"; break;
    case WM_DESTROY: name = "destroy"; break;
    // Unlisted messages leave no entry, so the log holds only names that a test can ask for.
    default: return;
    }
    g_log.push_back(std::string(who) + ":" + name);
}

// Takes part in command routing between the view and the template, and its update handlers decide
// how the menu items look.
class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    void OnDocCmd() { g_log.push_back("doc"); }
    void OnUpdateDocCmd(CCmdUI* ui) { ui->Enable(TRUE); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnDisabled() { g_log.push_back("disabled ran"); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnChecked() {}
    // The entry has no colon, so Handlers() lists it as well. A test that closes a child before
    // asking Handlers() has to clear the log in between.
    ~TestDoc() override { g_log.push_back("doc deleted"); }
    DECLARE_MESSAGE_MAP()
};
// The template gets only RUNTIME_CLASS pointers and builds document, child frame and view from
// them, which is why these classes carry the DYNCREATE macros and can be constructed without
// arguments.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_DOC_CMD, OnDocCmd)
    ON_UPDATE_COMMAND_UI(ID_DOC_CMD, OnUpdateDocCmd)
    ON_COMMAND(ID_DISABLED_CMD, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_CMD, OnUpdateDisabled)
    ON_COMMAND(ID_CHECKED_CMD, OnChecked)
    ON_UPDATE_COMMAND_UI(ID_CHECKED_CMD, OnUpdateChecked)
    // The view also handles this one: the view comes first.
    ON_COMMAND(ID_VIEW_CMD, OnDocCmd)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    // Counted rather than logged, because the number of paints may vary; the test only asks for
    // more than zero.
    void OnDraw(CDC*) override { ++draws; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class acts, so messages sent from within its handling come later
        // in the log.
        Note("view", message);
        return CView::WindowProc(message, wParam, lParam);
    }
    void OnViewCmd() { g_log.push_back("view"); }
    void OnInitialUpdate() override
    {
        // The colon keeps this entry out of Handlers(), although no window message stands behind
        // it.
        g_log.push_back("view:initial");
        CView::OnInitialUpdate();
    }
    int draws = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
END_MESSAGE_MAP()

class ChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(ChildFrame)
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The view is created while the base class handles WM_CREATE. Noting the message first is
        // what puts child:create ahead of view:create; noting it afterwards would turn the two
        // around.
        Note("child", message);
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
    void OnChildCmd() { g_log.push_back("child"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(ChildFrame, CMDIChildWnd)
    ON_COMMAND(ID_CHILD_CMD, OnChildCmd)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(MainFrame)
public:
    void OnFrameCmd() { g_log.push_back("frame"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(MainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
END_MESSAGE_MAP()

class TestTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    // A document passes the commands it does not handle to its template, so this runs only after
    // TestDoc has declined.
    void OnTemplateCmd() { g_log.push_back("template"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestTemplate, CMultiDocTemplate)
    ON_COMMAND(ID_TEMPLATE_CMD, OnTemplateCmd)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    // The name returns in two checks: as the caption of AfxMessageBox and as a part of the
    // registry path of the profile.
    TestApp() : CWinApp("Test App") {}
    void OnAppCmd() { g_log.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
// The ID_FILE_NEW entry binds the inherited OnFileNew, which lets the New menu item create a
// document through the template.
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_APP_CMD, OnAppCmd)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

void RegisterResources()
{
    using namespace fvplatform;
    RegisterStringResource(nullptr, IDR_MAINFRAME, "Test App");
    // Seven fields separated by line feeds. The first, the window title, is empty; the second is
    // the base name of new documents, which makes their titles Doc1, Doc2 and so on.
    RegisterStringResource(nullptr, IDR_DOCTYPE, "\nDoc\nDoc\n\n\n\n");
    // Two popups here against three in the document menu: the tests tell from this count which
    // menu the frame shows.
    std::vector<MenuItemSpec> mainMenu = {
        {"&File", 0, 0, {{"&New", ID_FILE_NEW, 0, {}}, {"E&xit", ID_APP_EXIT, 0, {}}}},
        {"&Window", 0, 0, {{"&Cascade", ID_WINDOW_CASCADE, 0, {}}}},
    };
    auto bytes = BuildMenuTemplate(mainMenu);
    RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEA(IDR_MAINFRAME), bytes.data(), bytes.size());
    std::vector<MenuItemSpec> docMenu = {
        {"&File", 0, 0, {{"&New", ID_FILE_NEW, 0, {}}}},
        {"&Edit",
         0,
         0,
         {{"Doc", ID_DOC_CMD, 0, {}},
          {"Disabled", ID_DISABLED_CMD, 0, {}},
          {"Nobody", ID_NOBODY_CMD, 0, {}},
          {"", 0, MF_SEPARATOR, {}},
          {"Checked", ID_CHECKED_CMD, 0, {}},
          {"App", ID_APP_CMD, 0, {}}}},
        {"&Window", 0, 0, {{"&Cascade", ID_WINDOW_CASCADE, 0, {}}}},
    };
    bytes = BuildMenuTemplate(docMenu);
    RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEA(IDR_DOCTYPE), bytes.data(), bytes.size());
    // FVIRTKEY makes 'D' a virtual key code instead of a character, so the entry matches Ctrl+D
    // whatever the case of the letter.
    auto accel = BuildAcceleratorTable({{FVIRTKEY | FCONTROL, 'D', static_cast<WORD>(ID_DOC_CMD)}});
    RegisterResource(nullptr, RT_ACCELERATOR, MAKEINTRESOURCEA(IDR_DOCTYPE), accel.data(), accel.size());
    DialogSpec ask;
    ask.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    ask.cx = 180, ask.cy = 80;
    ask.caption = "Ask";
    ask.fontName = "MS Sans Serif";
    // The order of the items is also the tab order. OK carries BS_DEFPUSHBUTTON, so Enter pressed
    // in the edit field ends the dialog with IDOK.
    ask.items = {
        {"EDIT", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 100, 14, IDC_NAME},
        {"BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 50, 50, 14, IDOK},
        {"BUTTON", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 70, 50, 50, 14, IDCANCEL},
    };
    bytes = BuildDialogTemplate(ask);
    RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(IDD_ASK), bytes.data(), bytes.size());
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // Resources come first, because the template and LoadFrame look theirs up by id.
        RegisterResources();
        app = new TestApp;
        // The fixture never deletes the template: AddDocTemplate hands it over to the application.
        app->AddDocTemplate(new TestTemplate(IDR_DOCTYPE, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(ChildFrame),
                                             RUNTIME_CLASS(TestView)));
        // Not deleted by the fixture either, since a frame object deletes itself when its window
        // is destroyed.
        main = new MainFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        // Makes this frame the application's main window, the one whose closing ends Run().
        app->m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        // Handles the messages left from creation and showing, so that they do not mix with those
        // of the test.
        harness.Pump();
    }
    void TearDown() override
    {
        harness.Pump();
        // The desktop is reset while the application still exists, because windows that go away
        // may still need it and its template. The main pointer is not used here, as a test may
        // already have closed that frame.
        fvplatform::ResetDesktop();
        delete app;
        fvplatform::ClearResources(nullptr);
    }
    // The view of the active child frame.
    TestView* ActiveView() const
    {
        CMDIChildWnd* child = main->MDIGetActive();
        // Null without an active child, and also when its active view is not a TestView.
        return child ? dynamic_cast<TestView*>(child->GetActiveView()) : nullptr;
    }
    size_t IndexOf(const std::string& entry) const
    {
        // Finds the first occurrence. A missing entry yields the size of the log, such as 5 for a
        // log of five entries, and so ranks behind those present. An entry on the left of
        // EXPECT_LT must therefore exist for the check to hold.
        auto it = std::find(g_log.begin(), g_log.end(), entry);
        return it == g_log.end() ? g_log.size() : static_cast<size_t>(it - g_log.begin());
    }
    // As a member it exists before SetUp runs and outlives TearDown, which both pump messages
    // through it.
    fvplatform::Harness harness;
    TestApp* app = nullptr;
    MainFrame* main = nullptr;
};

TEST_F(Frame, ChildFrameAndViewGetTheirMessagesInOrder)
{
    ASSERT_NE(main->m_hWndMDIClient, nullptr);
    // Goes through the menu, so the command also has to find its way from the frame to the
    // application's message map.
    ASSERT_TRUE(harness.ChooseMenuCommand(main->m_hWnd, ID_FILE_NEW));
    TestView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CDocument* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Doc1");
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), doc);
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
    // Painting waits for the message loop; the number of draws means something only after this
    // call.
    harness.Pump();
    EXPECT_GT(view->draws, 0);
    // Create, size, activate and paint, in that order, for the frame and its view.
    for (const char* who : {"child", "view"}) {
        std::string w = who;
        EXPECT_LT(IndexOf(w + ":create"), IndexOf(w + ":size")) << w;
        EXPECT_LT(IndexOf(w + ":size"), IndexOf(w + ":paint")) << w;
    }
    EXPECT_LT(IndexOf("child:create"), IndexOf("view:create"));
    // The view gets its initial update before the child is activated, and takes the focus only
    // after that.
    EXPECT_LT(IndexOf("view:initial"), IndexOf("child:activate"));
    EXPECT_LT(IndexOf("child:activate"), IndexOf("view:focus"));
    EXPECT_LT(IndexOf("view:focus"), IndexOf("view:paint"));
    // The child's menu replaced the frame's while it is active.
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(main->m_hWnd)), 3);
    EXPECT_NE(::GetWindowTextLengthA(main->m_hWnd), 0);

    // Resizing the frame resizes the MDI client with it.
    main->MoveWindow(0, 0, 640, 480);
    RECT frameClient, mdiClient;
    main->GetClientRect(&frameClient);
    ::GetWindowRect(main->m_hWndMDIClient, &mdiClient);
    // A client rectangle starts at 0,0, so its right and bottom are already width and height,
    // while the window rectangle is in screen coordinates and needs the subtraction. Both agree
    // because no bar takes room from the MDI client.
    EXPECT_EQ(mdiClient.right - mdiClient.left, frameClient.right);
    EXPECT_EQ(mdiClient.bottom - mdiClient.top, frameClient.bottom);

    // Closing the child closes the document; the frame gets its menu back.
    g_log.clear();
    // Keeps the handle, because the frame object is gone once WM_CLOSE has been handled.
    HWND childHandle = main->MDIGetActive()->m_hWnd;
    ::SendMessageA(childHandle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(childHandle));
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_LT(IndexOf("child:close"), IndexOf("child:destroy"));
    // Destruction runs from parent to child, and the document follows when its last view is gone.
    EXPECT_LT(IndexOf("child:destroy"), IndexOf("view:destroy"));
    EXPECT_LT(IndexOf("view:destroy"), IndexOf("doc deleted"));
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(main->m_hWnd)), 2);
}

TEST_F(Frame, CommandsRouteFromTheViewThroughDocumentFrameAndApplication)
{
    app->OnFileNew();
    ASSERT_NE(ActiveView(), nullptr);
    // Each id is paired with the one handler that may run. TestDoc maps ID_VIEW_CMD as well, so a
    // route that went on past the view, or began at the document, would show "doc" in the log.
    struct Case { UINT id; const char* handler; } cases[] = {
        {ID_VIEW_CMD, "view"},         // the view before its document
        {ID_DOC_CMD, "doc"},           //
        {ID_TEMPLATE_CMD, "template"}, // the document's template after it
        {ID_CHILD_CMD, "child"},       // the active child frame
        {ID_FRAME_CMD, "frame"},       // the main frame
        {ID_APP_CMD, "app"},           // the application last
    };
    for (const Case& c : cases) {
        g_log.clear();
        // A zero high word and a zero lParam make this look like a menu choice, not a control's
        // notification. Comparing the whole vector also proves that routing stops at the first
        // handler.
        main->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Handlers(), std::vector<std::string>{c.handler}) << c.id;
    }
    // A command disabled through its update handler does not run.
    g_log.clear();
    // The frame consults the update handler before it dispatches. Had OnDisabled run, its entry
    // would appear, as it has no colon.
    main->SendMessage(WM_COMMAND, ID_DISABLED_CMD, 0);
    EXPECT_TRUE(Handlers().empty());
    // Accelerators of the document type reach the document through the frame.
    g_log.clear();
    // The flags select Ctrl without Shift, matching the registered accelerator.
    harness.PressKey('D', false, true);
    EXPECT_EQ(Handlers(), std::vector<std::string>{"doc"});
    // Without a child, view and document commands find no handler.
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    // Closing the child has just logged "doc deleted", which Handlers() would return along with
    // the rest.
    g_log.clear();
    main->SendMessage(WM_COMMAND, ID_DOC_CMD, 0);
    main->SendMessage(WM_COMMAND, ID_APP_CMD, 0);
    // Two commands were sent and one entry is left: with the document gone, ID_DOC_CMD reaches
    // nobody, while the application still answers.
    EXPECT_EQ(Handlers(), std::vector<std::string>{"app"});
}

TEST_F(Frame, CommandUserInterfaceEnablesAndChecksMenuItems)
{
    app->OnFileNew();
    HWND frame = main->m_hWnd;
    struct Case { UINT id; bool grayed; bool checked; } cases[] = {
        {ID_DOC_CMD, false, false},      // enabled by its update handler
        {ID_DISABLED_CMD, true, false},  // disabled by its update handler
        {ID_NOBODY_CMD, true, false},    // no handler anywhere: disabled
        {ID_CHECKED_CMD, false, true},   // checked by its update handler
        {ID_APP_CMD, false, false},      // a handler without update handler: enabled
    };
    for (const Case& c : cases) {
        UINT state = harness.MenuItemState(frame, c.id);
        // An all-ones value stands for an item that was not found. It must be ruled out before the
        // masks, since with all bits set it would pass for both grayed and checked.
        ASSERT_NE(state, 0xFFFFFFFFu) << c.id;
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed) << c.id;
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << c.id;
    }
    // A grayed item cannot be chosen, just as a user could not pick it.
    EXPECT_FALSE(harness.ChooseMenuCommand(frame, ID_NOBODY_CMD));
    g_log.clear();
    EXPECT_TRUE(harness.ChooseMenuCommand(frame, ID_DOC_CMD));
    EXPECT_EQ(Handlers(), std::vector<std::string>{"doc"});
}

class AskDialog : public CDialog {
public:
    AskDialog() : CDialog(IDD_ASK) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        initialised = true;
        return TRUE;
    }
    void OnOK() override
    {
        // The text is read before the base class ends the dialog. It goes into a member because
        // the edit control no longer exists when DoModal returns.
        GetDlgItem(IDC_NAME)->GetWindowText(name);
        CDialog::OnOK();
    }
    bool initialised = false;
    CString name;
};

TEST_F(Frame, ModalDialogEndsWithTheHarnessAnswer)
{
    AskDialog dialog;
    bool mainDisabled = false;
    // Scripted in advance, because DoModal does not return until the dialog ends; the function
    // runs inside the modal loop. The state of the main frame is sampled there, as it is enabled
    // again by the time DoModal is back.
    harness.ScriptModal([&](HWND modal) {
        mainDisabled = !::IsWindowEnabled(main->m_hWnd);
        HWND edit = ::GetDlgItem(modal, IDC_NAME);
        harness.Click(edit, 2, 2);
        harness.Type("Ada");
        harness.PressKey(VK_RETURN); // the default button
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(dialog.name, "Ada");
    EXPECT_EQ(dialog.m_hWnd, nullptr);

    // A message box asked inside the dialog's loop is answered by the script too.
    AskDialog second;
    // The answer has to be waiting before the box opens, since AfxMessageBox blocks the script
    // that calls it.
    harness.ScriptMessageBox(IDNO);
    int boxAnswer = 0;
    harness.ScriptModal([&](HWND modal) {
        boxAnswer = AfxMessageBox("Really?", MB_YESNO);
        harness.ClickItem(modal, IDCANCEL);
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(boxAnswer, IDNO);
    ASSERT_FALSE(harness.MessageBoxes().empty());
    EXPECT_EQ(harness.MessageBoxes().back().caption, "Test App");

    // Nobody answers: the loop gives up with IDCANCEL; a missing template answers -1.
    AskDialog third;
    EXPECT_EQ(third.DoModal(), IDCANCEL);
    // No dialog is registered under 999, so creation fails before a loop starts.
    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(Frame, ClosingTheMainFrameEndsTheMessageLoop)
{
    app->OnFileNew();
    app->OnFileNew();
    EXPECT_NE(ActiveView(), nullptr);
    EXPECT_EQ(ActiveView()->GetDocument()->GetTitle(), "Doc2");
    // Posted, not sent: the command waits in the queue until Run() fetches it, so the frame closes
    // from inside the loop.
    main->PostMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // One deletion for each of the two documents; neither is left over or deleted twice.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "doc deleted"), 2);
}

TEST_F(Frame, ModifiedDocumentAsksBeforeClosing)
{
    app->OnFileNew();
    CMDIChildWnd* child = main->MDIGetActive();
    HWND childHandle = child->m_hWnd;
    // An unmodified document would close without asking.
    child->GetActiveDocument()->SetModifiedFlag(TRUE);
    harness.ScriptMessageBox(IDCANCEL);
    // Cancel keeps the frame alive, which is why child can be used again for the second WM_CLOSE.
    // After that one only the saved handle is used.
    child->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(childHandle)); // cancelled
    EXPECT_EQ(harness.MessageBoxes().back().text, "Save changes to Doc1?");
    harness.ScriptMessageBox(IDNO);
    child->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(childHandle));
}

// A frame that sees its creation menu before the window exists, and may take it away.
class MenuWatchingFrame : public CFrameWnd {
public:
    explicit MenuWatchingFrame(bool takeAway) : mTakeAway(takeAway) {}
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override
    {
        // Only the handle value is kept. It may outlive the menu, so the test just compares it or
        // passes it to IsMenu.
        seen = cs.hMenu;
        if (mTakeAway && cs.hMenu != nullptr) {
            ::DestroyMenu(cs.hMenu);
            // Without the reset, window creation would go on with the handle of a destroyed menu.
            cs.hMenu = nullptr;
        }
        return CFrameWnd::PreCreateWindow(cs);
    }
    HMENU seen = nullptr;

private:
    bool mTakeAway;
};

TEST_F(Frame, TheCreationMenuReachesPreCreationAndStaysOnlyWhenKept)
{
    for (const bool takeAway : {false, true}) {
        // Deletes itself with its window.
        auto* frame = new MenuWatchingFrame(takeAway);
        // Create loads the menu named by the last argument and passes it to PreCreateWindow in
        // cs.hMenu.
        ASSERT_TRUE(frame->Create(nullptr, "Watch", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr,
                                  MAKEINTRESOURCEA(IDR_MAINFRAME)));
        EXPECT_NE(frame->seen, nullptr) << takeAway;
        if (takeAway) {
            EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
            EXPECT_FALSE(::IsMenu(frame->seen));
        } else {
            EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->seen);
        }
        // Comes after the checks, because it deletes the object that holds seen.
        frame->DestroyWindow();
    }
}

TEST(Afx, RuntimeClassesCreateAndIdentifyObjects)
{
    CObject* object = RUNTIME_CLASS(TestDoc)->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
    // The name and the class tests come from the static runtime class records, not from C++ type
    // information.
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, "TestDoc");
    EXPECT_EQ(CRuntimeClass::FromName("TestDoc"), RUNTIME_CLASS(TestDoc));
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr); // abstract: not creatable
    g_log.clear();
    // The destructor writes to g_log once more; SetUp clears that before the next fixture test.
    delete object;
}

TEST(Afx, ExceptionsAreThrownAsPointers)
{
    bool caught = false;
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        caught = true;
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, "Out of memory.");
        // Delete() leaves it to the exception object whether its memory has to be freed, which a
        // plain delete would not.
        e->Delete();
    }
    EXPECT_TRUE(caught);
    try {
        AfxThrowResourceException();
    } catch (CException* e) {
        // Caught through the base class, so the runtime class tells which kind was thrown.
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CResourceException)));
        e->Delete();
    }
}

TEST(Afx, StringOperations)
{
    CString s("  Hello, World  ");
    s.Trim();
    EXPECT_EQ(s, "Hello, World");
    EXPECT_EQ(s.Left(5), "Hello");
    EXPECT_EQ(s.Right(5), "World");
    // The count is cut to what is left: from index 7 of 12 characters only 5 remain. A start
    // behind the end gives an empty string.
    EXPECT_EQ(s.Mid(7, 100), "World");
    EXPECT_EQ(s.Mid(50), "");
    EXPECT_EQ(s.Find("World"), 7);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.CompareNoCase("HELLO, world"), 0);
    // The result is the number of replacements, here for the letters at 2, 3 and 10. The search
    // respects case.
    EXPECT_EQ(s.Replace("l", "L"), 3);
    EXPECT_EQ(s, "HeLLo, WorLd");
    CString f;
    f.Format("%s-%03d", "n", 7);
    EXPECT_EQ(f, "n-007");
    LPSTR buffer = f.GetBuffer(10);
    std::strcpy(buffer, "abc");
    // Sets the length anew from the terminator. Until then the string does not know that "abc"
    // took the place of the five characters of "n-007".
    f.ReleaseBuffer();
    EXPECT_EQ(f.GetLength(), 3);
    fvplatform::RegisterStringResource(nullptr, 7777, "from resource");
    EXPECT_TRUE(f.LoadString(7777));
    EXPECT_EQ(f, "from resource");
    EXPECT_FALSE(f.LoadString(7778));
    // A failed load empties the string instead of leaving the old text.
    EXPECT_TRUE(f.IsEmpty());
    fvplatform::ClearResources(nullptr);
}

TEST(Afx, ApplicationProfileGoesToItsIniFileOrTheRegistry)
{
    namespace fs = std::filesystem;
    std::string templText = fvtest::TempPattern("fvapp");
    // mkdtemp writes the final name into its argument, so it needs the string's own writable
    // buffer.
    char* templ = templText.data();
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string dir = templ;
    // Both setters return the folder used before, which is put back at the end for later tests.
    std::string previousProfiles = fvplatform::SetProfileFolder(dir);
    std::string previousRegistry = fvplatform::SetRegistryFolder(dir + "/reg");
    {
        TestApp app;
        std::string ini = dir + "/app.ini";
        app.m_pszProfileName = ini.c_str();
        EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "Ada"));
        EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", -3));
        EXPECT_EQ(app.GetProfileString("Settings", "Name"), "Ada");
        // GetProfileInt returns an unsigned value; the cast brings the stored -3 back.
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Count", 0)), -3);
        EXPECT_EQ(app.GetProfileString("Settings", "Missing", "dflt"), "dflt");
        EXPECT_TRUE(fs::exists(ini));

        // From here on the same calls go to the registry, under Software, this key, the
        // application's name and the section, as the path opened below spells out.
        app.SetRegistryKey("Maker");
        EXPECT_EQ(app.GetProfileString("Settings", "Name", "none"), "none"); // a different store now
        EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "Grace"));
        EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 9));
        EXPECT_EQ(app.GetProfileString("Settings", "Name"), "Grace");
        EXPECT_EQ(app.GetProfileInt("Settings", "Count", 0), 9u);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Maker\\Test App\\Settings", &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    fvplatform::SetProfileFolder(previousProfiles);
    fvplatform::SetRegistryFolder(previousRegistry);
    fs::remove_all(dir);
}

} // namespace

namespace {

// Handles updates for ids 10 and 11 only; the button with id 12 is there to show what happens
// without a handler.
class Panel : public CWnd {
public:
    void OnUpdateGo(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateCheck(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Panel, CWnd)
    ON_UPDATE_COMMAND_UI(10, OnUpdateGo)
    ON_UPDATE_COMMAND_UI(11, OnUpdateCheck)
END_MESSAGE_MAP()

TEST(Afx, CommandUserInterfaceUpdatesControls)
{
    fvplatform::Harness harness;
    Panel panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // For a child window the menu argument carries the control id, which is what the update map is
    // matched against.
    HWND go = ::CreateWindowExA(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, panel.m_hWnd,
                                reinterpret_cast<HMENU>(10), nullptr, nullptr);
    HWND check = ::CreateWindowExA(0, "BUTTON", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 30, 50, 20,
                                   panel.m_hWnd, reinterpret_cast<HMENU>(11), nullptr, nullptr);
    HWND other = ::CreateWindowExA(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE, 0, 60, 50, 20, panel.m_hWnd,
                                   reinterpret_cast<HMENU>(12), nullptr, nullptr);
    // TRUE also disables controls for which no handler is found, hence the check on the third
    // button.
    panel.UpdateDialogControls(&panel, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(go));
    EXPECT_EQ(fvplatform::Harness::Check(check), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(other)); // no handler at all
    // The object lives on the stack, so its window is destroyed before it goes out of scope.
    panel.DestroyWindow();
    EXPECT_EQ(panel.m_hWnd, nullptr);
}

} // namespace
