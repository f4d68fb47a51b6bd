// The whole of zafControlBar and zafBarFrame: docked bars and the panes they host.

#include "Src/Win/Af/AppFrame/afBarFrm.h"

#include <algorithm>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/Af/AppFrame/afView.h"

namespace {

// A docked bar hosts one view and lets the user drag its inner edge to resize it. CreateBar picks
// the sizing edge and makes the window, OnCreate registers the bar and creates the view inside it,
// and SetSize records the extent that CalcDynamicLayout reports when the parent frame lays itself
// out. The edge lies in the non-client area: OnNcCalcSize reserves it, MeasureEdge records where
// it is, and the painting and mouse handlers work from that rectangle. A drag only moves an
// inverted bar on the screen; the new size is applied when the button is released.
constexpr char kBarClass[] = "zafControlBar";
constexpr int kDragThickness = 6;
constexpr int kMinInside = 12;

const char* BarClass()
{
    // The static initializer registers the class once, on the first call. If registration fails,
    // each later call falls back to the other class name.
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        // Win32 takes a system colour as a class brush only in the form index + 1.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kBarClass;
        return ::RegisterClassA(&wc) != 0;
    }();
    return registered ? kBarClass : "AfxControlBar";
}

// Neither brush belongs to the caller, so it must not be deleted after use.
HBRUSH Brush(HBRUSH shared, int colour) { return shared ? shared : ::GetSysColorBrush(colour); }

void Fill(HDC dc, HBRUSH brush, int x, int y, int w, int h)
{
    // The bevel code can ask for a negative middle band when the edge is very thin: a height of 3
    // gives 3 - 4 = -1. PatBlt would draw such a size backwards, so it is skipped.
    if (w <= 0 || h <= 0)
        return;
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, x, y, w, h, PATCOPY);
    if (old)
        ::SelectObject(dc, old);
}

} // namespace

// ---- zafControlBar ----

zafControlBar::~zafControlBar() = default;

// The object deletes itself once its window is gone, so it must be made with new and not be
// touched after the window is destroyed.
void zafControlBar::PostNcDestroy() { delete this; }

CSize zafControlBar::CalcDynamicLayout(int, DWORD)
{
    // The 32767 asks for the whole length of the side the bar is docked to, while the other
    // dimension stays as SetSize stored it. A bar without top or bottom alignment is treated as a
    // left or right one.
    if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
        mWidth = 32767;
        return CSize(mWidth, mHeight);
    }
    mHeight = 32767;
    return CSize(mWidth, mHeight);
}

BOOL zafControlBar::Create(CSize size, CWnd* parent, DWORD barStyle, DWORD windowStyle, UINT id, BOOL setSize)
{
    // Stored before the window exists, because creation already sends messages and the layout
    // reads the style.
    m_dwStyle = barStyle & CBRS_ALL;
    if (!parent || !parent->m_hWnd)
        return FALSE;
    // Only the low 16 bits of the bar style join the window style. The window starts empty and
    // gets its real size from the frame's layout.
    if (!CWnd::CreateEx(0, BarClass(), nullptr, (barStyle & 0xFFFF) | windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    if (setSize)
        SetSize(size);
    return m_hWnd != nullptr;
}

void zafControlBar::SetSize(CSize size)
{
    mWidth = size.cx;
    mHeight = size.cy;
    // The size is only recorded above. The frame's layout then applies it, and the request message
    // follows once the bars are in place.
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->RecalcLayout();
        frame->SendMessage(kafRequestResize, 0, 0);
    }
}

// ---- zafBarFrame ----

BEGIN_MESSAGE_MAP(zafBarFrame, CControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMove)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

zafBarFrame::zafBarFrame(CWnd* view, BOOL sizable, int edgeThickness)
    : mView(view), mSizable(sizable), mEdgeThickness(edgeThickness)
{
}

zafBarFrame::~zafBarFrame()
{
    CWnd* view = mView;
    mView = nullptr;
    // A view that has no window by now would have nobody else to delete it. After a normal
    // teardown OnDestroy has already cleared mView, so nothing is deleted here.
    if (view && !view->m_hWnd) {
        // The view must forget this frame before it is deleted, so its own destructor can't reach
        // back into a half-destroyed bar.
        if (auto* zview = dynamic_cast<zafView*>(view); zview && zview->GetHostingFrame() == this)
            zview->SetHostingFrame(nullptr);
        delete view;
    }
}

zafControlBarList* zafBarFrame::GetBarList()
{
    // The list belongs to the main window, so with any other type of main window there is none,
    // and callers test for null.
    CWnd* main = AfxGetMainWnd();
    if (auto* mdi = dynamic_cast<zafMDIFrame*>(main))
        return &mdi->GetControlBars();
    if (auto* popup = dynamic_cast<zafPopupFrame*>(main))
        return &popup->GetControlBars();
    return nullptr;
}

BOOL zafBarFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Inner bars are asked first, then the hosted view, then the bar's own handlers.
    if (mBars.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (mView) {
        // The document's active view hears commands through the frame anyway.
        auto* zview = dynamic_cast<zafView*>(mView);
        zafDocument* doc = zview ? zview->GetFrameworkDocument() : nullptr;
        // Skipping the document's active view keeps it from being asked twice for the same
        // command. A view without a document is asked here, as is a plain window.
        if ((!doc || doc->GetActiveView() != mView) && mView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafBarFrame::PreTranslateMessage(MSG* msg)
{
    // Only key presses matter here; TRUE means the key is used up and won't be dispatched.
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    if (msg->wParam == VK_ESCAPE) {
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main))
            if (CMDIChildWnd* child = mdi->MDIGetActive()) {
                ::SendMessageA(mdi->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
                child->SetFocus();
            }
        // Escape returns the focus to the active MDI child. It is used up even when there is no
        // such child.
        return TRUE;
    }
    zafApplication* app = zafGetApplication();
    if (app && app->IsPaneSwitchKey(static_cast<UINT>(msg->wParam))) {
        if (main && main->m_hWnd)
            for (HWND c = ::GetWindow(main->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                // Only windows that already have a permanent object are considered. For others
                // this is null, the cast gives null too and the window is skipped.
                CWnd* wnd = CWnd::FromHandlePermanent(c);
                if (c == m_hWnd || !::IsWindowVisible(c) || !dynamic_cast<CControlBar*>(wnd) ||
                    dynamic_cast<CToolBar*>(wnd) || dynamic_cast<CStatusBar*>(wnd))
                    continue;
                ::SetFocus(c);
                // The first visible bar in Z order that is neither this one, a toolbar nor a
                // status bar takes the focus.
                break;
            }
        return TRUE;
    }
    return FALSE;
}

void zafBarFrame::RedrawFrame(CWnd* frame)
{
    // Second half of a pair: callers first turn redrawing off. They do both only for a visible
    // frame, because turning it on again would also mark a hidden window visible. Changes made in
    // between aren't painted by themselves, hence the full redraw.
    frame->SetRedraw(TRUE);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}

BOOL zafBarFrame::CreateBar(int width, int height, DWORD barStyle, UINT id)
{
    CWnd* main = AfxGetMainWnd();
    if (!mView || !main || !main->m_hWnd)
        return FALSE;
    // The sizing edge is the border opposite the docked side, where the bar meets the rest of the
    // frame. Both the alignment and that border must be in the style; otherwise mSizingEdge keeps
    // its value.
    if ((barStyle & CBRS_ALIGN_TOP) && (barStyle & CBRS_BORDER_BOTTOM))
        mSizingEdge = HTBOTTOM;
    else if ((barStyle & CBRS_ALIGN_BOTTOM) && (barStyle & CBRS_BORDER_TOP))
        mSizingEdge = HTTOP;
    else if ((barStyle & CBRS_ALIGN_LEFT) && (barStyle & CBRS_BORDER_RIGHT))
        mSizingEdge = HTRIGHT;
    else if ((barStyle & CBRS_ALIGN_RIGHT) && (barStyle & CBRS_BORDER_LEFT))
        mSizingEdge = HTLEFT;
    // The final FALSE means this size is not applied, so the frame isn't laid out until the real
    // size is known below.
    BOOL made = Create(CSize(32767, 32767), main, barStyle, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, id, FALSE);
    if (!made)
        return FALSE;
    CFrameWnd* frame = GetParentFrame();
    if (frame) {
        bool visible = frame->IsWindowVisible() != FALSE;
        if (visible)
            frame->SetRedraw(FALSE);
        // Zero for both dimensions asks for the view's preferred size; one zero alone is taken as
        // given.
        if (width == 0 && height == 0)
            if (auto* zview = dynamic_cast<zafView*>(mView)) {
                CSize preferred = zview->GetPreferredSize();
                width = preferred.cx;
                height = preferred.cy;
            }
        // The size passed in is the view's, so the edge is added to it: with an edge of 6, a 200
        // by 100 view needs 206 by 106. The layout replaces the dimension along the docked side
        // anyway.
        width += EdgeWidth();
        height += EdgeWidth();
        SetSize(CSize(width, height));
        // OnSize does these two steps as well, but it runs only when the window's size changes, so
        // they are repeated here.
        MeasureEdge();
        PlaceView();
        if (visible)
            RedrawFrame(frame);
    }
    return made;
}

void zafBarFrame::MeasureEdge()
{
    RECT w;
    GetWindowRect(&w);
    // The rectangle is relative to the window's top left corner, not the client area, which is
    // what a window device context expects. A 300 by 100 bar with a bottom edge of 6 gives 0, 94,
    // 300, 100.
    int width = w.right - w.left, height = w.bottom - w.top, e = EdgeWidth();
    switch (mSizingEdge) {
    case HTBOTTOM: mEdgeRect = RECT{0, height - e, width, height}; break;
    case HTTOP: mEdgeRect = RECT{0, 0, width, e}; break;
    case HTRIGHT: mEdgeRect = RECT{width - e, 0, width, height}; break;
    case HTLEFT: mEdgeRect = RECT{0, 0, e, height}; break;
    default: mEdgeRect = RECT{0, 0, 0, 0}; break;
    }
}

void zafBarFrame::PlaceView()
{
    if (!mView || !mView->m_hWnd)
        return;
    RECT r;
    GetClientRect(&r);
    // The rectangle is read again after the inner bars are laid out, so what that call leaves in
    // it is the view's place.
    mBars.LayoutClient(r);
    RECT now;
    mView->GetWindowRect(&now);
    POINT tl{now.left, now.top};
    ScreenToClient(&tl);
    // Comparing first avoids moving and repainting a view that is already in position.
    if (tl.x != r.left || tl.y != r.top || now.right - now.left != r.right - r.left ||
        now.bottom - now.top != r.bottom - r.top)
        mView->MoveWindow(&r, TRUE);
}

int zafBarFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // Added before the view is made; OnDestroy takes the bar off again.
    if (zafControlBarList* list = GetBarList())
        list->Add(this);
    if (mView && !mView->m_hWnd) {
        auto* zview = dynamic_cast<zafView*>(mView);
        // A view that its document doesn't know yet is added before its window is created. One
        // already in the list isn't added twice.
        if (zafDocument* doc = zview ? zview->GetFrameworkDocument() : nullptr;
            doc && !doc->GetViewList().Contains(mView)) {
            zpError added = 0;
            doc->AddView(added, mView);
        }
        BOOL made = zview ? zview->CreateView(this, nullptr, 0, CFrameWnd::rectDefault, 0xFFFF, nullptr)
                          : mView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0xFFFF);
        // Returning -1 makes Windows destroy the new window, so Create fails and CreateBar returns
        // FALSE.
        if (!made)
            return -1;
    }
    return 0;
}

void zafBarFrame::OnDestroy()
{
    // The link is cut only if it still points here, since the view may have been given another
    // host meanwhile.
    if (auto* zview = dynamic_cast<zafView*>(mView); zview && zview->GetHostingFrame() == this)
        zview->SetHostingFrame(nullptr);
    // Cleared before the child windows go, so later size, focus and command handling leaves the
    // view alone, and the destructor doesn't delete it.
    mView = nullptr;
    if (zafControlBarList* list = GetBarList())
        list->Remove(this);
    CWnd::OnDestroy();
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->m_hWnd) {
        bool visible = frame->IsWindowVisible() != FALSE;
        if (visible)
            frame->SetRedraw(FALSE);
        // This bar is going: lay the frame out without it.
        ShowWindow(SW_HIDE);
        frame->RecalcLayout();
        frame->SendMessage(kafRequestResize, 0, 0);
        if (visible)
            RedrawFrame(frame);
    }
}

LRESULT zafBarFrame::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    // The parameter points to a RECT or to a structure that begins with one, so this cast serves
    // both forms of the message. Cutting the edge off before the default handling keeps it out of
    // the client area: a bottom of 100 with an edge of 6 becomes 94.
    if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        int e = EdgeWidth();
        switch (mSizingEdge) {
        case HTBOTTOM: r->bottom -= e; break;
        case HTTOP: r->top += e; break;
        case HTRIGHT: r->right -= e; break;
        case HTLEFT: r->left += e; break;
        default: break;
        }
    }
    return DefWindowProc(WM_NCCALCSIZE, wParam, lParam);
}

// The view covers the client area: what reaches the bar itself is its edge.
LRESULT zafBarFrame::OnNcHitTest(WPARAM, LPARAM) { return mSizingEdge; }

LRESULT zafBarFrame::OnNcMouseMove(WPARAM hit, LPARAM)
{
    // During a drag the cursor stays as it was at the press.
    if (mDragging)
        return 0;
    // A fixed bar has the same edge but shows the plain arrow over it.
    bool onEdge = mSizable && static_cast<int>(hit) == mSizingEdge;
    HCURSOR cursor = onEdge ? zafSysInfo::LoadCursor(Vertical() ? kafCursorSizeNS : kafCursorSizeWE)
                            : ::LoadCursorA(nullptr, IDC_ARROW);
    if (cursor)
        ::SetCursor(cursor);
    return 0;
}

LRESULT zafBarFrame::OnNcLButtonDown(WPARAM hit, LPARAM lParam)
{
    if (!mSizable || static_cast<int>(hit) != mSizingEdge || mSizingEdge < 0)
        return DefWindowProc(WM_NCLBUTTONDOWN, hit, lParam);
    // The macros keep the sign, which matters on monitors left of or above the primary one, where
    // coordinates are negative.
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    mLastPoint = screen;
    // Kept in client coordinates because OnMouseMove compares it with client points.
    ScreenToClient(&mLastPoint);
    // Capture brings the moves and the button release here even when the pointer leaves the bar.
    // Pending painting is then finished so it can't overwrite the inverted bar.
    SetCapture();
    UpdateWindow();
    RECT w;
    GetWindowRect(&w);
    // The edge is moved from window to screen coordinates. With the window's top at 200 and the
    // edge at 94 to 100, the drag bar covers 294 to 300; a press at 297 stores an offset of 3.
    mDragRect = RECT{w.left + mEdgeRect.left, w.top + mEdgeRect.top, w.left + mEdgeRect.right,
                     w.top + mEdgeRect.bottom};
    mPressOffset = Vertical() ? screen.y - mDragRect.top : screen.x - mDragRect.left;
    mDragging = TRUE;
    InvertDragBar();
    return 0;
}

void zafBarFrame::InvertDragBar()
{
    // Inverting the same pixels twice restores them, so calls must come in pairs with mDragRect
    // unchanged between the two. The screen's device context lets the bar cross other windows.
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return;
    ::PatBlt(screen, mDragRect.left, mDragRect.top, mDragRect.right - mDragRect.left,
             mDragRect.bottom - mDragRect.top, DSTINVERT);
    ::ReleaseDC(nullptr, screen);
}

void zafBarFrame::OnMouseMove(UINT flags, CPoint point)
{
    if (!mDragging) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    bool vertical = Vertical();
    // Movement along the edge changes nothing, so it is ignored, which also avoids flicker.
    if ((vertical && point.y == mLastPoint.y) || (!vertical && point.x == mLastPoint.x))
        return;
    mLastPoint = point;
    POINT screen = point;
    ClientToScreen(&screen);
    RECT w;
    GetWindowRect(&w);
    // The main pane's free area bounds the drag on the far side.
    RECT free{-32768, -32768, 32767, 32767};
    // Without a main pane the limits stay at the widest values and only the bar's own minimum
    // holds.
    if (CFrameWnd* frame = GetParentFrame())
        if (HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST))
            ::GetWindowRect(pane, &free);
    // Erases the bar at its old place; this has to happen before mDragRect changes.
    InvertDragBar();
    // Subtracting the press offset keeps the pointer at the same spot on the bar: with an offset
    // of 3, a pointer at 350 puts the leading side at 347.
    int lead = (vertical ? screen.y : screen.x) - mPressOffset;
    switch (mSizingEdge) {
    // With the window's top at 200 and the pane ending at 500, the bar can move between 212 and
    // 494. The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // doesn't allow.
    case HTBOTTOM: lead = std::clamp(lead, static_cast<int>(w.top) + kMinInside,
                                     std::max<int>(w.top + kMinInside, free.bottom - kDragThickness));
        break;
    // Mirror image of the bottom case: the far limit is the pane's top, and the near one leaves
    // the minimum inside plus the bar's thickness.
    case HTTOP: lead = std::clamp(lead, std::min<int>(free.top, w.bottom - kMinInside - kDragThickness),
                                  static_cast<int>(w.bottom) - kMinInside - kDragThickness);
        break;
    case HTRIGHT: lead = std::clamp(lead, static_cast<int>(w.left) + kMinInside,
                                    std::max<int>(w.left + kMinInside, free.right - kDragThickness));
        break;
    case HTLEFT: lead = std::clamp(lead, std::min<int>(free.left, w.right - kMinInside - kDragThickness),
                                   static_cast<int>(w.right) - kMinInside - kDragThickness);
        break;
    default: break;
    }
    if (vertical)
        mDragRect = RECT{w.left, lead, w.right, lead + kDragThickness};
    else
        mDragRect = RECT{lead, w.top, lead + kDragThickness, w.bottom};
    InvertDragBar();
}

void zafBarFrame::OnLButtonUp(UINT flags, CPoint point)
{
    if (!mDragging) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    ::ReleaseCapture();
    // Erases the drag bar before anything is repainted; otherwise parts of it would stay on the
    // screen.
    InvertDragBar();
    mDragging = FALSE;
    RECT w;
    GetWindowRect(&w);
    int width = w.right - w.left, height = w.bottom - w.top;
    switch (mSizingEdge) {
    // The outer side of the drag bar becomes the window's new border: a bar at 347 to 353 in a
    // window whose top is at 200 gives a height of 153.
    case HTBOTTOM: height = mDragRect.bottom - w.top; break;
    case HTTOP: height = w.bottom - mDragRect.top; break;
    case HTRIGHT: width = mDragRect.right - w.left; break;
    case HTLEFT: width = w.right - mDragRect.left; break;
    default: break;
    }
    // A click without movement leaves the size as it was and needs no new layout.
    if (width == w.right - w.left && height == w.bottom - w.top)
        return;
    CFrameWnd* frame = GetParentFrame();
    bool visible = frame && frame->IsWindowVisible();
    if (visible)
        frame->SetRedraw(FALSE);
    // Only the size is set here. SetSize then records it, and the frame's layout settles the final
    // position.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    SetSize(CSize(width, height));
    if (visible)
        RedrawFrame(frame);
}

LRESULT zafBarFrame::OnNcPaint(WPARAM wParam, LPARAM lParam)
{
    // The default painting comes first so that the edge drawn below isn't covered by it.
    LRESULT result = DefWindowProc(WM_NCPAINT, wParam, lParam);
    try {
        CWindowDC dc(this);
        HDC h = dc.m_hDC;
        HBRUSH face = Brush(zafSysInfo::GetBtnFaceBrush(), COLOR_BTNFACE);
        HBRUSH light = Brush(zafSysInfo::GetBtnHighlightBrush(), COLOR_BTNHIGHLIGHT);
        HBRUSH shadow = Brush(zafSysInfo::GetBtnShadowBrush(), COLOR_BTNSHADOW);
        HBRUSH dark = Brush(zafSysInfo::GetBtnTextBrush(), COLOR_BTNTEXT);
        const RECT& r = mEdgeRect;
        int w = r.right - r.left, hgt = r.bottom - r.top;
        if (!mSizable) {
            // A fixed bar gets a flat edge in one colour: shadow at the bottom or right, highlight
            // at the top or left.
            bool farSide = mSizingEdge == HTBOTTOM || mSizingEdge == HTRIGHT;
            Fill(h, farSide ? shadow : light, r.left, r.top, w, hgt);
        } else if (Vertical()) {
            // Bands of a sixth give a raised look, with the middle taking what is left. A height
            // of 20 gives b = 3 and bands of 3, 3, 8, 3 and 3.
            int b = std::max(1, hgt / 6);
            Fill(h, face, r.left, r.top, w, b);
            Fill(h, light, r.left, r.top + b, w, b);
            Fill(h, face, r.left, r.top + 2 * b, w, hgt - 4 * b);
            Fill(h, shadow, r.left, r.bottom - 2 * b, w, b);
            Fill(h, dark, r.left, r.bottom - b, w, b);
        } else {
            // Same bands as above, laid from left to right for an upright edge.
            int b = std::max(1, w / 6);
            Fill(h, face, r.left, r.top, b, hgt);
            Fill(h, light, r.left + b, r.top, b, hgt);
            Fill(h, face, r.left + 2 * b, r.top, w - 4 * b, hgt);
            Fill(h, shadow, r.right - 2 * b, r.top, b, hgt);
            Fill(h, dark, r.right - b, r.top, b, hgt);
        }
    } catch (CResourceException* e) {
        // Nothing drawn this time.
        e->Delete();
    }
    return result;
}

void zafBarFrame::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Runs after each size change so that painting and dragging use the new edge. PlaceView does
    // nothing while the view has no window.
    MeasureEdge();
    PlaceView();
}

void zafBarFrame::OnSetFocus(CWnd* old)
{
    // The bar hands the focus on, so choosing it with the pane key puts the keyboard in its view.
    if (mView && mView->m_hWnd)
        mView->SetFocus();
    else
        CWnd::OnSetFocus(old);
}
