/*
 * Runs the payroll main window and the frames of its form windows. Creation registers the window
 * class, applies a saved placement and falls back to the default class if needed. Afterwards the
 * window procedure handles closing, tips and cursor messages before the framework sees them, and
 * commands the frame leaves unhandled go on to the dialog view. The exiting flag decides what a
 * close means: while it is 0 control returns to the host, otherwise the documents are closed and
 * then the window.
 */
#include "App/Payroll/QsfFrame.h"

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfDialogView.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Platform/Win32/Win32HtmlHelp.h"
#include "Src/Win/Af/AppFrame/afTip.h"

namespace {

constexpr DWORD kMinimizeBox = 0x20000;
constexpr DWORD kScrollBars = 0x300000;
constexpr int kShowMaximized = 3;

} // namespace

zQsfFrame::zQsfFrame() : ztfMDIFrame(0) {}

zQsfFrame::~zQsfFrame() = default;

zafPopupTip* zQsfFrame::GetPopupTip() const
{
    // The one tip manager of the frame, which the tips of its form windows reach.
    auto* manager = dynamic_cast<zafPopupTipManager*>(GetTipManager());
    return manager != nullptr ? manager->GetTip() : nullptr;
}

BOOL zQsfFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The payroll window has no menu bar and cannot be minimised.
    if (cs.hMenu != nullptr)
        ::DestroyMenu(cs.hMenu);
    // The handle is dead after DestroyMenu and must not reach the window creation.
    cs.hMenu = nullptr;
    cs.style &= ~kMinimizeBox;
    return ztfMDIFrame::PreCreateWindow(cs);
}

BOOL zQsfFrame::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*)
{
    HMENU own = ::GetMenu(m_hWnd);
    CMenu* windowMenu = (own != nullptr && m_hMenuDefault == nullptr) ? CMenu::FromHandle(own) : nullptr;
    return CreateClient(cs, windowMenu);
}

BOOL zQsfFrame::CreateFrame(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className)
{
    if (className == nullptr) {
        WNDCLASSA windowClass;
        FillWindowClass(windowClass, kQsfFrameClassName);
        // An earlier frame of the run may have registered it already.
        WNDCLASSA known{};
        // Registering a class name twice in one module fails, so an existing registration counts
        // as success.
        mClassRegistered = ::GetClassInfoA(windowClass.hInstance, kQsfFrameClassName, &known) != 0 ||
                           ::RegisterClassA(&windowClass) != 0;
        if (mClassRegistered)
            className = kQsfFrameClassName;
    }
    RECT placed = rect;
    DWORD placedStyle = style;
    // The placement is read into copies, so the caller's rectangle and style still stand when
    // there is none. A saved right edge of 800 becomes 832.
    if (GetInitialPlacement(placed, placedStyle)) {
        placed.right += kQsfPlacementWidening;
        mPlacement = placed;
        style = placedStyle;
    } else {
        placed = rect;
    }
    style |= kScrollBars;
    if (zafMDIFrame::CreateFrame(titleId, menuId, style, placed, className))
        return TRUE;
    // A class the window system cannot create from falls back to the default one.
    if (className != nullptr && mClassRegistered && m_hWnd == nullptr)
        return zafMDIFrame::CreateFrame(titleId, menuId, style, placed, nullptr);
    return FALSE;
}

LRESULT zQsfFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        OnPayrollClose();
        return 0;
    case WM_SETCURSOR:
        if (zafPopupTip* tip = GetPopupTip(); tip != nullptr && tip->m_hWnd != nullptr)
            tip->Hide(false);
        break;
    case kafAddTip:
        // Calculated fields get the payroll wording of their tip.
        if (auto* record = reinterpret_cast<zafTipRecord*>(lParam);
            record != nullptr && record->stringId == kQsfIdsCalculatedTip) {
            zQsfEnsureResources();
            // The record is changed in place, so the base class, which gets the same lParam below,
            // works with the payroll string.
            record->stringId = kQsfIdsOverrideTip;
        }
        break;
    default:
        break;
    }
    return ztfMDIFrame::WindowProc(message, wParam, lParam);
}

BOOL zQsfFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (ztfMDIFrame::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    zQsfDialogView* view = PayrollDialogView();
    return view != nullptr && view->OnCmdMsg(id, code, extra, handlerInfo);
}

zQsfDialogView* zQsfFrame::PayrollDialogView()
{
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = app != nullptr ? app->GetPayrollDocument() : nullptr;
    zQsfDialogView* view = document != nullptr ? document->GetDialogView() : nullptr;
    // A view whose window does not exist yet, or no longer exists, counts as none and gets no
    // commands.
    return view != nullptr && view->m_hWnd != nullptr ? view : nullptr;
}

// The order matters: a refused save stops the close before anything is touched, while help windows
// and the temp folder are cleared whether or not the window stays.
void zQsfFrame::OnPayrollClose()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this && !app->SaveAllModified())
        return;
    ::HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
    WRVUtility::GetInstance().CleanUpTempFolder();
    zQsfApp* payroll = dynamic_cast<zQsfApp*>(app);
    if (mExiting == 0) {
        // The user closed the window: the host gets control back, the window stays.
        if (payroll != nullptr)
            payroll->AfterHostCallError();
        return;
    }
    if (payroll != nullptr)
        payroll->CloseAllDocuments();
    // Calls the base procedure directly; sending WM_CLOSE to this window would enter this method
    // again.
    ztfMDIFrame::WindowProc(WM_CLOSE, 0, 0);
}

zQsfFormFrame::~zQsfFormFrame() = default;

void zQsfFormFrame::ActivateFrame(int command)
{
    // Only -1, the default argument, is replaced by maximised; other show commands pass through
    // unchanged.
    zafMDIChildFrame::ActivateFrame(command == -1 ? kShowMaximized : command);
}

LRESULT zQsfFormFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered here, so the base child frame does not act on this message.
    if (message == kafResizeChildren)
        return 0;
    return zafMDIChildFrame::WindowProc(message, wParam, lParam);
}
