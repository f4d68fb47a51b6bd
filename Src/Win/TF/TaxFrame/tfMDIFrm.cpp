// ztfMDIFrame's window and placement, and the whole of ztfMDIChildFrame.

#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Platform/Mfc/AfxMsg.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

namespace {

// Places the main frame from stored preferences, keeps its last unmaximised rectangle up to date
// and writes it back on destruction, and arranges the form windows. Two process-wide values tie
// the classes together: the count of form window frames, which drives the limit and the cascade
// position, and the maximised mode, which window commands change and ActivateFrame reads. Opening
// a form window and the cascade command share one position formula, so both give the same stagger.
// The main frame also uses the idle time of menus and dialog boxes to work off queued
// calculations.
constexpr UINT kWindowCascade = 57650;
constexpr UINT kWindowTileHorizontally = 57651;
constexpr UINT kWindowTileVertically = 57652;
constexpr UINT kSysMinimise = 61472;
constexpr UINT kSysMaximise = 61488;
constexpr UINT kSysRestore = 61728;

// Changed by the child frame's constructor and destructor, not by Create, so a frame is already
// counted while its own window is being created.
int32_t gFormWindows = 0;
uint16_t gMaximised = 0;

const char* ProfileFile()
{
    ztfApplication* app = ztfGetApplication();
    return app != nullptr ? app->GetProfileFile() : "";
}

// A missing key, or text that does not begin with a number, reads as 0. GetInitialPlacement
// depends on this, because 0 fails its greater-than-zero tests and leads to the default placement.
long ReadLong(const char* key)
{
    char buffer[64] = {};
    GetPrivateProfileStringA("Preferences", key, "0", buffer, sizeof buffer, ProfileFile());
    return std::strtol(buffer, nullptr, 10);
}

// One caption plus one sizing border, so the title bar of the window behind stays visible above
// the next one.
int CascadeStep()
{
    return ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
}

} // namespace

// Only the upper half of the client area is used for tops, and the positions then repeat. With a
// height of 600, a step of 30 and a border of 4 there are 600 / 30 / 2 = 10 positions, so index 12
// wraps to 2 and gives 2 * 30 + 4 = 64. A step of 0, or a client lower than two steps, leaves no
// positions; the guards then avoid a division by zero and answer the border height.
int ztfCascadeTop(int index, int clientHeight, int step, int frameHeight)
{
    const int positions = step > 0 ? (clientHeight / step) / 2 : 0;
    return positions >= 1 ? (index % positions) * step + frameHeight : frameHeight;
}

// ---- the main frame ----

BEGIN_MESSAGE_MAP(ztfMDIFrame, zafMDIFrame)
    ON_WM_ENTERIDLE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

ztfMDIFrame::ztfMDIFrame(uint16_t childrenMaximised)
{
    ztfMDIChildFrame::SetMaximisedMode(childrenMaximised);
}

ztfMDIFrame::~ztfMDIFrame()
{
    if (mUnregisterClass != 0) {
        zpError loaded(0);
        zafString name(loaded, ktfIdsFrameClass);
        ::UnregisterClassA(name.GetText(), AfxGetInstanceHandle());
    }
    if (mIcon != nullptr)
        ::DestroyIcon(mIcon);
}

void ztfMDIFrame::FillWindowClass(WNDCLASSA& windowClass, const char* className)
{
    windowClass = WNDCLASSA{};
    windowClass.lpszClassName = className;
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.style = CS_DBLCLKS;
    mIcon = ::LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
    windowClass.hIcon = mIcon;
}

BOOL ztfMDIFrame::CreateFrame(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className)
{
    zpError loaded(0);
    zafString name(loaded, ktfIdsFrameClass);
    if (className == nullptr) {
        WNDCLASSA windowClass;
        FillWindowClass(windowClass, name.GetText());
        if (::RegisterClassA(&windowClass) == 0)
            mUnregisterClass = 1;
    }
    // GetInitialPlacement works on a copy, so the caller's rectangle can still be used if an
    // override declines. Storing the result in mNormal gives a frame that opens maximised a normal
    // rectangle to save, since RememberRect ignores maximised windows.
    RECT placed = rect;
    if (GetInitialPlacement(placed, style))
        mNormal = placed;
    else
        placed = rect;
    // An MFC MDI frame hands these scroll styles on to its client window, where they let the user
    // reach form windows that lie outside it.
    style |= WS_HSCROLL | WS_VSCROLL;
    // The registered class serves no window: the class library's frame class is used.
    return zafMDIFrame::CreateFrame(titleId, menuId, style, placed, className);
}

SIZE ztfMDIFrame::GetDefaultClientSize()
{
    return SIZE{800, 1000};
}

// Tries the stored rectangle first and otherwise computes a centred default; both ways answer
// TRUE. When the frame is to open maximised, rect still holds the normal rectangle, and the style
// and the application's show command are changed together.
BOOL ztfMDIFrame::GetInitialPlacement(RECT& rect, DWORD& style)
{
    const long x = ReadLong("FrameX");
    const long y = ReadLong("FrameY");
    const long w = ReadLong("FrameW");
    const long h = ReadLong("FrameH");
    const long m = ReadLong("FrameM");
    RECT area{0, 0, 0, 0};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    CWinApp* app = AfxGetApp();

    // The stored rectangle counts only if it lies wholly inside the present work area, so a frame
    // saved on a larger screen is not reopened partly out of view. A left or top of 0 is treated
    // like a missing value.
    if (x > 0 && y > 0 && w > 0 && h > 0 && x >= area.left && y >= area.top && x + w <= area.right &&
        y + h <= area.bottom) {
        rect = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
        if (m != 0) {
            style |= WS_MAXIMIZE;
            if (app != nullptr)
                app->m_nCmdShow = SW_SHOWMAXIMIZED;
        }
        return TRUE;
    }

    ::InflateRect(&area, -5, -5);
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    if (areaWidth <= 800 || areaHeight <= 600) {
        style |= WS_MAXIMIZE;
        // Only a normal start is turned into a maximised one; a start that asks for another state,
        // such as minimised, keeps it.
        if (app != nullptr && app->m_nCmdShow == SW_SHOWNORMAL)
            app->m_nCmdShow = SW_SHOWMAXIMIZED;
    }
    // Example: a work area of 1920 by 1040 shrinks to 1910 by 1030 at (5, 5). With borders of 4
    // the frame is 808 by 1008, so left is 5 + 1102 / 2 = 556 and top is 5 + 22 / 2 = 16. The
    // clamp keeps the frame within 50 pixels of the top on tall screens.
    const SIZE client = GetDefaultClientSize();
    const int width = std::min<int>(client.cx + 2 * ::GetSystemMetrics(SM_CXFRAME), areaWidth);
    const int height = std::min<int>(client.cy + 2 * ::GetSystemMetrics(SM_CYFRAME), areaHeight);
    const int left = area.left + std::max(0, (areaWidth - width) / 2);
    const int top = area.top + std::clamp((areaHeight - height) / 2, 0, 50);
    rect = RECT{left, top, left + width, top + height};
    return TRUE;
}

// The base title stands unless there is an active document with a file name. Otherwise the file
// name replaces the first %1 of the loaded pattern and the base title the first %2; a pattern
// without a marker just leaves that part out.
zpString& ztfMDIFrame::GetTitle(zpString& title)
{
    zafMDIFrame::GetTitle(title);
    ztfApplication* app = ztfGetApplication();
    zafDocument* document = app != nullptr ? app->GetActiveTaxDocument() : nullptr;
    if (document == nullptr)
        return title;
    const zpString file = document->GetFileName();
    if (file.IsEmpty())
        return title;
    zpError loaded(0);
    zafString pattern(loaded, ktfIdsFrameTitle);
    std::string text = pattern.GetText();
    const std::string own = title.GetText();
    if (size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, file.GetText());
    if (size_t at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, own);
    title.Assign(text);
    return title;
}

BOOL ztfMDIFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Code 0 without handler info is a command to carry out. Requests that update a menu item or
    // only look up a handler must not change the mode or move windows, so they go straight to the
    // base class.
    if (nCode == 0 && pHandlerInfo == nullptr) {
        if (nID == kWindowCascade) {
            ztfMDIChildFrame::SetMaximisedMode(0);
            CascadeFormWindows();
            return TRUE;
        }
        // Tiling only clears the mode here and is then left to the base class, while the cascade
        // above is done entirely by this class.
        if (nID == kWindowTileHorizontally || nID == kWindowTileVertically)
            ztfMDIChildFrame::SetMaximisedMode(0);
    }
    return zafMDIFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void ztfMDIFrame::CascadeFormWindows()
{
    if (m_hWndMDIClient == nullptr)
        return;
    HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD);
    if (child == nullptr)
        return;
    // A maximised active window is restored before anything is measured or moved. The first child
    // is then fetched again, because restoring can change the stacking order.
    BOOL maximised = FALSE;
    if (CMDIChildWnd* active = MDIGetActive(&maximised); active != nullptr && maximised)
        MDIRestore(active);
    child = ::GetWindow(m_hWndMDIClient, GW_CHILD);
    HWND last = child;
    while (HWND next = ::GetWindow(last, GW_HWNDNEXT))
        last = next;

    RECT client;
    ::GetClientRect(m_hWndMDIClient, &client);
    if (client.right - client.left > ktfCascadeMaxWidth)
        client.right = client.left + ktfCascadeMaxWidth;
    const int step = CascadeStep();
    const int frame = ::GetSystemMetrics(SM_CYFRAME);
    int i = 0;
    // The walk runs from the bottom of the stacking order to the top, so the frontmost window gets
    // the last position and overlaps those behind it. The index grows only for windows that are
    // moved, so skipped ones leave no gap.
    for (HWND window = last; window != nullptr; window = ::GetWindow(window, GW_HWNDPREV)) {
        if (::IsIconic(window) || ::GetWindowTextLengthA(window) == 0)
            continue;
        const int top = ztfCascadeTop(i, client.bottom - client.top, step, frame);
        ::MoveWindow(window, client.left, top, client.right - client.left, client.bottom - top, TRUE);
        ++i;
    }
}

// Keeps mNormal in screen coordinates and free of maximised or minimised sizes, which would
// otherwise be saved as the normal placement.
void ztfMDIFrame::RememberRect()
{
    if (m_hWnd != nullptr && !::IsZoomed(m_hWnd) && !::IsIconic(m_hWnd))
        ::GetWindowRect(m_hWnd, &mNormal);
}

void ztfMDIFrame::OnSize(UINT type, int cx, int cy)
{
    zafMDIFrame::OnSize(type, cx, cy);
    if (type == SIZE_RESTORED)
        RememberRect();
}

void ztfMDIFrame::OnMove(int x, int y)
{
    CWnd::OnMove(x, y);
    RememberRect();
}

// Stores the normal rectangle as position and size, with the maximised state apart, so that the
// next start can maximise the frame and still restore it to its former place.
void ztfMDIFrame::SavePlacement()
{
    const char* file = ProfileFile();
    const bool maximised = m_hWnd != nullptr && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
    WritePrivateProfileStringA("Preferences", "FrameM", maximised ? "1" : "0", file);
    WritePrivateProfileStringA("Preferences", "FrameX", std::to_string(mNormal.left).c_str(), file);
    WritePrivateProfileStringA("Preferences", "FrameY", std::to_string(mNormal.top).c_str(), file);
    WritePrivateProfileStringA("Preferences", "FrameW", std::to_string(mNormal.right - mNormal.left).c_str(), file);
    WritePrivateProfileStringA("Preferences", "FrameH", std::to_string(mNormal.bottom - mNormal.top).c_str(), file);
}

void ztfMDIFrame::OnDestroy()
{
    // Only a placement the frame had is written.
    if (mNormal.right > mNormal.left && mNormal.bottom > mNormal.top)
        SavePlacement();
    zafMDIFrame::OnDestroy();
}

// Each step is followed by a check for an error, waiting user input and the enabling switch, so a
// long queue holds up the menu or dialog box by no more than one step at a time.
void ztfMDIFrame::OnEnterIdle(UINT why, CWnd* who)
{
    zafMDIFrame::OnEnterIdle(why, who);
    ztfApplication* app = ztfGetApplication();
    if (app == nullptr || !app->AreIdleCalculationsEnabled())
        return;
    const bool menu = why == MSGF_MENU;
    const bool dialog = why == MSGF_DIALOGBOX && who != nullptr && who->m_hWnd != nullptr &&
                        ::IsWindowVisible(who->m_hWnd);
    if (!menu && !dialog)
        return;
    zCalcQueue* queue = app->GetCalcQueue();
    if (queue == nullptr || queue->GetQueuedCount(nullptr) == 0)
        return;
    bool more = true;
    while (more) {
        zpError err(0);
        more = ztfRunCalculationStep(err, 0);
        if (err.IsError() || znvUserInputPending() || !app->AreIdleCalculationsEnabled())
            break;
    }
}

// ---- the form windows' frames ----

BEGIN_MESSAGE_MAP(ztfMDIChildFrame, zafMDIChildFrame)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

ztfMDIChildFrame::ztfMDIChildFrame(zafView* view) : zafMDIChildFrame(view)
{
    ++gFormWindows;
}

ztfMDIChildFrame::~ztfMDIChildFrame()
{
    --gFormWindows;
}

int32_t ztfMDIChildFrame::GetFormWindowCount() noexcept
{
    return gFormWindows;
}

uint16_t ztfMDIChildFrame::GetMaximisedMode() noexcept
{
    return gMaximised;
}

void ztfMDIChildFrame::SetMaximisedMode(uint16_t mode) noexcept
{
    gMaximised = mode;
}

BOOL ztfMDIChildFrame::Create(CMDIFrameWnd* frame, const char* title, DWORD style, const RECT& rect,
                              LPCSTR className)
{
    (void)rect;
    CMDIFrameWnd* parent = frame;
    if (parent == nullptr)
        parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // The count includes this frame, so the 26th frame is the first to exceed 25, and one older
    // frame is closed for it. Without an active tax document there is nothing to choose from and
    // creation fails.
    if (gFormWindows > ktfMaxFormWindows) {
        ztfApplication* app = ztfGetApplication();
        zafDocument* document = app != nullptr ? app->GetActiveTaxDocument() : nullptr;
        if (document == nullptr)
            return FALSE;
        // The first of the document's views that sits in a frame gives its frame up.
        const zpArrayList& views = document->GetViewList();
        for (uint16_t i = 0; i < views.GetCount(); ++i) {
            auto* view = static_cast<CWnd*>(views.GetAt(i));
            if (view == nullptr || view->m_hWnd == nullptr)
                continue;
            // A view placed directly in the MDI client has no frame of its own. Passing over it
            // matters, because its parent is the client window that holds all the form windows.
            if (HWND owner = ::GetParent(view->m_hWnd); owner != nullptr && owner != parent->m_hWndMDIClient) {
                ::DestroyWindow(owner);
                break;
            }
        }
    }
    RECT placed{0, 0, 0, 0};
    if (parent != nullptr && parent->m_hWndMDIClient != nullptr)
        ::GetClientRect(parent->m_hWndMDIClient, &placed);
    if (mCascade != 0) {
        if (placed.right - placed.left > ktfCascadeMaxWidth)
            placed.right = placed.left + ktfCascadeMaxWidth;
        // The count less one is this frame's index from 0: the first frame opens at the border
        // height, the second one step lower. The bottom edge stays at the client's bottom, so
        // lower frames are shorter.
        placed.top = ztfCascadeTop(gFormWindows - 1, placed.bottom - placed.top, CascadeStep(),
                                   ::GetSystemMetrics(SM_CYFRAME));
    }
    return zafMDIChildFrame::Create(parent, title, style, placed, className);
}

void ztfMDIChildFrame::ActivateFrame(int command)
{
    zafMDIChildFrame::ActivateFrame(gMaximised != 0 ? SW_SHOWMAXIMIZED : command);
}

void ztfMDIChildFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing.
    const UINT command = id & 0xFFF0;
    const bool zoomed = m_hWnd != nullptr && ::IsZoomed(m_hWnd);
    // Minimising a maximised window keeps the mode, and so does restoring a minimised one. Only
    // minimising an unmaximised window or restoring a maximised one clears it for form windows
    // activated later.
    if (command == kSysMinimise && !zoomed)
        gMaximised = 0;
    else if (command == kSysMaximise)
        gMaximised = 1;
    else if (command == kSysRestore && zoomed)
        gMaximised = 0;
    zafMDIChildFrame::OnSysCommand(id, lParam);
}
