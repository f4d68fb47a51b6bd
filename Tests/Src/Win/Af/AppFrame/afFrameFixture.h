// The fixture of the frame window tests: an application whose main window is
// a zafMDIFrame made from registered resources (menus with a window popup,
// accelerator tables, a toolbar with its bitmap, the title string), with two
// documents and views that bring their own menu records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afBars.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFrames.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"
#include "Src/Win/Af/AppFrame/afView.h"

namespace afframe {

inline constexpr UINT kTitle = 57344;
inline constexpr UINT kMainMenu = 30000;
inline constexpr UINT kMainAccel = 30001;
inline constexpr UINT kDocMenu = 30100;
inline constexpr UINT kDocAccel = 30101;
inline constexpr UINT kViewMenu = 30200;
inline constexpr UINT kViewAccel = 30201;
inline constexpr UINT kToolBar = 30300;
inline constexpr UINT kDocToolBar = 30301;
inline constexpr UINT kCommandA = 40001;
inline constexpr UINT kCommandB = 40002;

// A 24-bit bitmap resource (the DIB without its file header).
inline std::vector<BYTE> BitmapResource(int width, int height)
{
    // The resource starts straight with the 40-byte info header: size, width, height, one plane,
    // 24 bits per pixel. The six zero dwords after it fill the rest of the header, so the pixels
    // follow at byte 40.
    fvplatform::ResourceWriter w;
    w.Dword(40);
    w.Dword(static_cast<DWORD>(width));
    w.Dword(static_cast<DWORD>(height));
    w.Word(1);
    w.Word(24);
    for (int i = 0; i < 6; ++i)
        w.Dword(0);
    // DIB rows are padded to a multiple of four bytes. A width of 32 gives 96 bytes, which needs
    // no padding, while a width of 5 gives 15 bytes padded to 16.
    int row = (width * 3 + 3) & ~3;
    // The pixels are written as words, so the byte count is halved. The padded row is a multiple
    // of four, so the division is exact: 96 * 15 / 2 is 720 words for the toolbar bitmap.
    for (int i = 0; i < row * height / 2; ++i)
        w.Word(0x8080);
    return w.Bytes();
}

inline void Register(UINT id, LPCSTR type, const std::vector<BYTE>& bytes)
{
    fvplatform::RegisterResource(nullptr, type, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
}

// The title of the first popup differs from menu to menu and sits at position 0, where
// FirstMenuTitle reads it, so a test can tell which menu the frame is showing.
inline std::vector<BYTE> MenuWithWindowPopup(const std::string& first, UINT command)
{
    using fvplatform::MenuItemSpec;
    std::vector<MenuItemSpec> items;
    items.push_back(MenuItemSpec{first, 0, 0, {MenuItemSpec{"Item", static_cast<WORD>(command), 0, {}}}});
    items.push_back(MenuItemSpec{"&Window", 0, 0, {MenuItemSpec{"&Cascade", ID_WINDOW_CASCADE, 0, {}}}});
    return fvplatform::BuildMenuTemplate(items);
}

// Runs before the application starts, because CreateMainFrame already asks for the title, menu and
// accelerators by these ids.
inline void RegisterFrameResources()
{
    fvplatform::RegisterStringResource(nullptr, kTitle, "Payroll");
    fvplatform::RegisterStringResource(nullptr, kCommandA, "Runs A for #APPNAME#");
    Register(kMainMenu, RT_MENU, MenuWithWindowPopup("&File", kafCloseAllCommand));
    Register(kDocMenu, RT_MENU, MenuWithWindowPopup("&Employer", kCommandA));
    Register(kViewMenu, RT_MENU, MenuWithWindowPopup("&Form", kCommandB));
    // Each table has one virtual key with its own letter and command number (M gives 1, D gives 2,
    // V gives 3), so the command that arrives tells which table was in force.
    Register(kMainAccel, RT_ACCELERATOR, fvplatform::BuildAcceleratorTable({ACCEL{0x01, 'M', 1}}));
    Register(kDocAccel, RT_ACCELERATOR, fvplatform::BuildAcceleratorTable({ACCEL{0x01, 'D', 2}}));
    Register(kViewAccel, RT_ACCELERATOR, fvplatform::BuildAcceleratorTable({ACCEL{0x01, 'V', 3}}));
    // The toolbar layout and its bitmap share one id and differ only by resource type. The 0
    // between the two commands is a separator without an image, so two buttons of 16 pixels need a
    // bitmap 32 wide.
    for (UINT id : {kToolBar, kDocToolBar}) {
        Register(id, RT_TOOLBAR, fvplatform::BuildToolBarResource(16, 15, {ID_FILE_NEW, 0, ID_FILE_SAVE}));
        Register(id, RT_BITMAP, BitmapResource(32, 15));
    }
}

// A document whose activation gives its menu record; it may bring file commands.
class MenuDocument : public zafDocument {
public:
    // The document owns its record, so the same zafMenu must not be given to a view or a second
    // document as well. The file commands object is not deleted here and stays with whoever set
    // it.
    ~MenuDocument() override { delete record; }
    zafMenu* SetActive(bool on) override
    {
        // The base class still does its own activation work, but its result is dropped: the caller
        // gets the record when switched on, and null when switched off or when no record was set.
        zafDocument::SetActive(on);
        return on ? record : nullptr;
    }
    zafFileIO* GetFileIO() override { return fileIO; }
    zafMenu* record = nullptr;
    zafFileIO* fileIO = nullptr;
};

// A view whose activation gives its menu record and that records scrolling and commands.
class MenuView : public zafView {
public:
    using zafView::zafView;
    ~MenuView() override
    {
        // The flag lets a test see the view's destruction without touching the freed view, so the
        // bool it points to must outlive the view.
        if (gone)
            *gone = true;
        delete record;
    }
    LRESULT OnActivateView(uint16_t activate) override
    {
        zafView::OnActivateView(activate);
        // Counts each call, deactivations included: one activation followed by one deactivation
        // leaves 2.
        ++activations;
        // The record travels as a pointer inside the LRESULT, and the view keeps ownership of it.
        return activate ? reinterpret_cast<LRESULT>(record) : 0;
    }
    // With keepFrameUi set, the result is non-null even while ownMenu has no menu handle attached.
    CMenu* QueryHook() override { return keepFrameUi ? &ownMenu : nullptr; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID == handledCommand && nCode == CN_COMMAND) {
            // With a handler info pointer the framework only asks who would handle the command, so
            // the view claims it without logging. Only a real dispatch reaches the commands list.
            if (!pHandlerInfo)
                commands.push_back(nID);
            return TRUE;
        }
        return zafView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the scroll code. The message is noted and still goes on to the
        // base class.
        if (message == WM_VSCROLL)
            scrolls.push_back(static_cast<int>(LOWORD(wParam)));
        return zafView::WindowProc(message, wParam, lParam);
    }
    zafMenu* record = nullptr;
    int keepFrameUi = 0;
    CMenu ownMenu;
    int activations = 0;
    UINT handledCommand = 0;
    std::vector<UINT> commands;
    std::vector<int> scrolls;
    bool* gone = nullptr;
};

class FrameApp : public zafApplication {
public:
    CWnd* CreateMainFrame() override
    {
        auto* frame = new zafMDIFrame;
        // A frame whose window could not be made is deleted here and reported as null. After
        // success nothing in this class deletes it; TearDown ends it through DestroyWindow.
        if (!frame->CreateFrame(kTitle, kMainMenu, WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr)) {
            delete frame;
            return nullptr;
        }
        // The default id is set before the update, so that the update can already pick up the main
        // table.
        frame->SetDefaultAcceleratorId(static_cast<uint16_t>(kMainAccel));
        frame->UpdateAccelerators();
        return frame;
    }
    CWnd* GetCommandWindow() override { return nullptr; }
    void ShowMainWindow() override
    {
        if (m_pMainWnd)
            m_pMainWnd->ShowWindow(SW_SHOW);
    }
};

// Records what the frames hand their tip manager.
struct TipLog {
    // The messages are kept by value, so they stay readable after the caller reuses its MSG.
    std::vector<MSG> relayed;
    std::vector<std::pair<HWND, UINT>> removed;
};

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFrameResources();
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<FrameApp>();
        ASSERT_TRUE(app->InitInstance());
        // Any other kind of main window, or none, makes this null, and the assertion then keeps
        // the test body from running.
        main = dynamic_cast<zafMDIFrame*>(app->m_pMainWnd);
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        // Documents close while the main frame still exists. The frame's window goes next, and
        // m_pMainWnd is cleared before ExitInstance so that it cannot reach a destroyed window.
        // The checks cover a SetUp that stopped early, since TearDown runs then too.
        app->CloseAllDocuments();
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
        harness.reset();
    }
    MenuDocument* NewDocument(const char* path, UINT menuId = 0)
    {
        auto* doc = new MenuDocument;
        doc->Initialize(path);
        if (menuId)
            doc->record = new zafMenu(static_cast<uint16_t>(menuId));
        return doc;
    }
    // A view of document in a new frame of kind; null when the frame was refused.
    MenuView* OpenView(MenuDocument* doc, uint16_t kind = kafMDIChildFrame, UINT menuId = 0)
    {
        auto* view = new MenuView(doc);
        if (menuId)
            view->record = new zafMenu(static_cast<uint16_t>(menuId));
        zpError e = 0;
        doc->CreateViewFrame(e, view, kind, nullptr, nullptr);
        // A refused frame leaves the view with this function, which deletes it together with its
        // record. After success the returned pointer is only borrowed.
        if (e.IsError()) {
            delete view;
            return nullptr;
        }
        return view;
    }
    HMENU MenuShown() const { return ::GetMenu(main->m_hWnd); }
    std::string FirstMenuTitle() const
    {
        // The buffer starts zeroed, so a missing menu gives an empty string. The ampersand stays
        // in the text, as in "&Employer" for the document's menu.
        char text[64] = {};
        ::GetMenuStringA(MenuShown(), 0, text, sizeof text, MF_BYPOSITION);
        return text;
    }
    // Declared before app, so the harness also outlives the application when the members are
    // destroyed in reverse order.
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<FrameApp> app;
    // Borrowed from the application, and no longer valid once TearDown has destroyed the window.
    zafMDIFrame* main = nullptr;
};

} // namespace afframe
