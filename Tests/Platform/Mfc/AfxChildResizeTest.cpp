// An MDI child frame with its view: the frame's own messages come in the order
// create, size, activate, paint; resizing the child resizes its view; closing
// it gives close before destroy, the view after its frame.
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives one MDI child frame and its view through creation, resizing and closing, and checks the
// order and sizes of the window messages they receive. The child and view classes write their
// messages to one shared list before passing them to the base class, so the list shows arrival
// order across both windows. The fixture registers strings and menus, builds an application with
// one document template and loads the main frame; the test then opens a document and compares
// positions in the list. The list is emptied before the resizing and again before the closing, so
// that older entries cannot satisfy those checks.
enum : UINT { IDR_RESIZE_MAIN = 11, IDR_RESIZE_DOC = 110 };

// The frame and view are made from their runtime classes, which leaves no constructor argument to
// pass a log through. The log is therefore global, and SetUp has to empty it.
std::vector<std::string> g_events;

// Messages outside the switch return before the push, so the log holds just these six kinds.
// WM_SIZE packs the client width in the low word and the height in the high word: 300 and 200
// become "child:size 300x200".
void Note(const char* who, UINT message, LPARAM lParam)
{
    std::string name;
    switch (message) {
    case WM_CREATE: name = "create"; break;
    case WM_SIZE: name = "size " + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam)); break;
    case WM_MDIACTIVATE: name = "activate"; break;
    case WM_PAINT: name = "paint"; break;
    case WM_CLOSE: name = "close"; break;
    case WM_DESTROY: name = "destroy"; break;
    default: return;
    }
    g_events.push_back(std::string(who) + ":" + name);
}

class ResizeDoc : public CDocument {
    DECLARE_DYNCREATE(ResizeDoc)
};
IMPLEMENT_DYNCREATE(ResizeDoc, CDocument)

class ResizeView : public CView {
    DECLARE_DYNCREATE(ResizeView)
public:
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base call, because handling one message can send others; a nested
        // message then lands after the one that caused it.
        Note("view", message, lParam);
        return CView::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(ResizeView, CView)

class ResizeChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(ResizeChild)
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Note("child", message, lParam);
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(ResizeChild, CMDIChildWnd)

class ResizeMain : public CMDIFrameWnd {
    DECLARE_DYNCREATE(ResizeMain)
};
IMPLEMENT_DYNCREATE(ResizeMain, CMDIFrameWnd)

class ResizeApp : public CWinApp {
public:
    ResizeApp() : CWinApp("Resize App") {}
};

class ChildResize : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace fvplatform;
        g_events.clear();
        RegisterStringResource(nullptr, IDR_RESIZE_MAIN, "Resize App");
        // Newline-separated fields of the document template: an empty window title, "Sheet" as
        // document name and as File New name, then empty filter and registry fields.
        RegisterStringResource(nullptr, IDR_RESIZE_DOC, "\nSheet\nSheet\n\n\n\n");
        std::vector<MenuItemSpec> menu = {{"&File", 0, 0, {{"&New", ID_FILE_NEW, 0, {}}}}};
        auto bytes = BuildMenuTemplate(menu);
        RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEA(IDR_RESIZE_MAIN), bytes.data(), bytes.size());
        RegisterResource(nullptr, RT_MENU, MAKEINTRESOURCEA(IDR_RESIZE_DOC), bytes.data(), bytes.size());
        app = new ResizeApp;
        app->AddDocTemplate(new CMultiDocTemplate(IDR_RESIZE_DOC, RUNTIME_CLASS(ResizeDoc), RUNTIME_CLASS(ResizeChild),
                                                  RUNTIME_CLASS(ResizeView)));
        main = new ResizeMain;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(main->LoadFrame(IDR_RESIZE_MAIN));
        app->m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        harness.Pump();
    }
    // Undoes SetUp in reverse: the desktop first, then the application object, and the registered
    // resources last.
    void TearDown() override
    {
        harness.Pump();
        fvplatform::ResetDesktop();
        delete app;
        fvplatform::ClearResources(nullptr);
    }
    // Returns the index of the first entry that starts with the prefix, or the list size when
    // there is none, so a missing event sorts after every recorded one.
    size_t First(const std::string& prefix) const
    {
        for (size_t i = 0; i < g_events.size(); ++i)
            if (g_events[i].rfind(prefix, 0) == 0)
                return i;
        return g_events.size();
    }
    // The test and decrement in one expression let an unsigned index count down to 0 without
    // wrapping; an empty list skips the loop and gives "".
    std::string Last(const std::string& prefix) const
    {
        for (size_t i = g_events.size(); i-- > 0;)
            if (g_events[i].rfind(prefix, 0) == 0)
                return g_events[i];
        return "";
    }
    fvplatform::Harness harness;
    ResizeApp* app = nullptr;
    ResizeMain* main = nullptr;
};

TEST_F(ChildResize, OrderResizeAndClose)
{
    app->OnFileNew();
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    harness.Pump();

    // This is also what First returns for a missing event. A chain of comparisons that ends below
    // it therefore proves that each event in the chain was recorded, not just that the order
    // holds.
    const size_t end = g_events.size();
    EXPECT_LT(First("child:create"), First("child:size")) << ::testing::PrintToString(g_events);
    EXPECT_LT(First("child:size"), First("child:activate")) << ::testing::PrintToString(g_events);
    EXPECT_LT(First("child:activate"), First("child:paint")) << ::testing::PrintToString(g_events);
    EXPECT_LT(First("child:paint"), end) << ::testing::PrintToString(g_events);
    EXPECT_LT(First("view:create"), First("view:size"));
    EXPECT_LT(First("view:size"), First("view:paint"));
    EXPECT_LT(First("view:paint"), end);

    // Resizing the child: its view follows its client area.
    g_events.clear();
    child->MoveWindow(0, 0, 300, 200);
    harness.Pump();
    // The view's window fills the child's client area; its own client is inside its border.
    auto expectViewFills = [&](const char* when) {
        // Client rectangles start at 0,0, so right and bottom are already width and height. The
        // window rectangle is in screen coordinates and needs the subtraction.
        RECT childClient{}, viewWindow{}, viewClient{};
        child->GetClientRect(&childClient);
        ::GetWindowRect(view->m_hWnd, &viewWindow);
        view->GetClientRect(&viewClient);
        EXPECT_EQ(viewWindow.right - viewWindow.left, childClient.right) << when;
        EXPECT_EQ(viewWindow.bottom - viewWindow.top, childClient.bottom) << when;
        // Last, not First, because the log may hold several sizes; the second call still sees
        // those of the first move.
        EXPECT_EQ(Last("child:size"),
                  "child:size " + std::to_string(childClient.right) + "x" + std::to_string(childClient.bottom))
            << when << ::testing::PrintToString(g_events);
        EXPECT_EQ(Last("view:size"),
                  "view:size " + std::to_string(viewClient.right) + "x" + std::to_string(viewClient.bottom))
            << when << ::testing::PrintToString(g_events);
        return childClient;
    };
    RECT first = expectViewFills("300x200");
    EXPECT_LT(first.right, 300);  // the border and caption take their share
    EXPECT_GT(first.right, 200);
    // No Pump and no clearing here: the size messages have to arrive during MoveWindow itself.
    child->MoveWindow(10, 10, 200, 150);
    RECT second = expectViewFills("200x150");
    // Border and caption take the same amount both times, so the client shrinks exactly as the
    // window does: 300 to 200 is 100, and 200 to 150 is 50.
    EXPECT_EQ(first.right - second.right, 100);
    EXPECT_EQ(first.bottom - second.bottom, 50);

    g_events.clear();
    // SendMessage returns after the close has been handled, so the destroy entries are expected
    // without another Pump.
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_LT(First("child:close"), First("child:destroy"));
    EXPECT_LT(First("child:destroy"), First("view:destroy"));
    EXPECT_LT(First("view:destroy"), g_events.size());
}

}  // namespace
