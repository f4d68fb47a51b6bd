// zafDialogView: controls made from a template, docking and floating.

#include "Src/Win/Af/AppFrame/afDlgView.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

// One routing of a view's command at a time in the process.
bool gRouting = false;

// The whole class name is compared without regard to case. A name too long for the buffer is cut
// to 15 characters and cannot match.
bool IsButton(HWND hwnd)
{
    char name[16] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    return strcasecmp(name, "Button") == 0;
}

// Lets the drag code tell an unchanged outline from a new one, and a drop on the view's own place
// from a real move.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Null when nothing has the focus or when the focused window is no edit control; the update
// handlers below disable their command then.
CWnd* FocusEdit()
{
    CWnd* focus = CWnd::GetFocus();
    return zafIsEditControl(focus) ? focus : nullptr;
}

} // namespace

BOOL zafIsEditControl(CWnd* window)
{
    if (!window || !window->m_hWnd)
        return FALSE;
    // Room for five characters and the terminator. Comparing five takes in the terminator of
    // "Edit", so only the exact name matches: "EditBox" is cut to "EditB" and differs at the fifth
    // character.
    char name[6] = {};
    ::GetClassNameA(window->m_hWnd, name, sizeof name);
    return strncasecmp(name, "Edit", 5) == 0;
}

// Takes the view's preferred size as the client area and grows it by the frame's borders and
// caption. Without a view the result is the size of the empty frame.
CSize zafFrameSizeForView(CWnd& frame, zafView* view)
{
    CSize preferred = view ? view->GetPreferredSize() : CSize(0, 0);
    RECT r{0, 0, preferred.cx, preferred.cy};
    frame.CalcWindowRect(&r, CWnd::adjustBorder);
    return CSize(r.right - r.left, r.bottom - r.top);
}

// Copy and Cut share one update handler because both need a selection.
BEGIN_MESSAGE_MAP(zafDialogView, zafView)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_WINDOWPOSCHANGING()
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopyCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopyCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
END_MESSAGE_MAP()

zafDialogView::zafDialogView(zafDocument* document, uint32_t templateId, uint32_t contextMenuId, CFont* controlFont,
                             uint32_t templateInPixels, uint32_t dockable)
    : zafView(document), mTemplateId(templateId), mControlFont(controlFont), mInPixels(templateInPixels),
      mDockable(dockable), mContextMenuId(contextMenuId), mControls(false, 0, 10)
{
}

// Frees the records made by RecordControls. The font behind mControlFont is either the caller's or
// mOwnFont, so it is not deleted here.
zafDialogView::~zafDialogView()
{
    for (uint16_t i = 0; i < mControls.GetCount(); ++i)
        delete mControls.GetAt(i);
    mControls.RemoveAll();
}

// Docked means that the nearest parent frame is the application's main window; a floating view has
// its popup frame there. Without an application object, a view with no parent frame counts as
// docked.
BOOL zafDialogView::IsDocked() const
{
    CFrameWnd* frame = GetParentFrame();
    zafApplication* app = zafGetApplication();
    if (!app)
        return frame == nullptr;
    return frame != nullptr && frame == app->GetMainWnd();
}

BOOL zafDialogView::SetControlFont(CFont* font)
{
    // Only the pointer is kept, so the caller's font has to outlive its use by the controls.
    // Before the window exists this is all that happens, and CreateControls picks the font up
    // later.
    mControlFont = font;
    if (!m_hWnd)
        return TRUE;
    WPARAM handle = reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr);
    // Visits the direct children only. A null font sends a zero handle, which means the system
    // font to a control.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ::SendMessageA(c, WM_SETFONT, handle, TRUE);
    return TRUE;
}

// ---- controls ----

zpError zafDialogView::CreateControls()
{
    // The records live only for this call; the windows made from them remain. Pixels are not asked
    // for in Load because the conversion has to use mControlFont, which may differ from the
    // template's font.
    zafDialogResource resource;
    zpError e = resource.Load(static_cast<uint16_t>(mTemplateId), false, AfxGetResourceHandle());
    if (e.IsError())
        return e;
    // Without a font from outside, the template's own is built into mOwnFont. A handle left there
    // from before is deleted first, because MakeFont attaches a new one.
    if (!mControlFont) {
        if (mOwnFont.m_hObject)
            mOwnFont.DeleteObject();
        if (resource.MakeFont(e, mOwnFont).IsError())
            return e;
        mControlFont = &mOwnFont;
    }
    // With mInPixels set the template's numbers are taken as pixels unchanged.
    if (!mInPixels && resource.ToPixels(e, mControlFont).IsError())
        return e;
    // Follows the conversion, so that mWidth and mHeight are pixels as well.
    if ((e = ApplyTemplate(resource)).IsError())
        return e;
    const auto& list = resource.GetControlList();
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zafControlData* data = list.GetAt(i);
        // The creators' results are not looked at: a control that cannot be made does not stop the
        // others.
        switch (data->classOrdinal) {
        case 128: CreateButton(*data); break;
        case 129: CreateEdit(*data); break;
        case 130: CreateStatic(*data); break;
        case 131: CreateListBox(*data); break;
        case 132: CreateScrollBar(*data); break;
        case 133: CreateComboBox(*data); break;
        // Ordinal 0, a class given by name, ends here.
        default: CreateControl(*data); break;
        }
    }
    // Runs when the controls exist. A false result from OnInitialize leaves the focus alone; the
    // empty rectangle puts no limit on the place.
    if (OnInitialize())
        SetFirstFocus(RECT{0, 0, 0, 0});
    return 0;
}

// The size taken here is used later as the smallest size of the view, as the room needed for
// docking and as the outline of a drag.
zpError zafDialogView::ApplyTemplate(zafDialogResource& resource)
{
    mWidth = resource.GetWidth();
    mHeight = resource.GetHeight();
    zpError e = 0;
    return resource.GetTitle(e, mTitle);
}

// Expects pixels in the record. The WS_CHILD style also makes Windows read the menu argument as
// the control's id, which is how data.id reaches the window.
BOOL zafDialogView::CreateControl(zafControlData& data)
{
    // Template controls are children of the view, as the dialog manager makes them.
    HWND control = ::CreateWindowExA(data.extendedStyle, data.className.GetString(), data.title.GetString(),
                                     data.style | WS_CHILD, data.x, data.y, data.width, data.height, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(data.id)),
                                     AfxGetResourceHandle(), nullptr);
    if (!control)
        return FALSE;
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(mControlFont ? mControlFont->m_hObject : nullptr),
                   FALSE);
    return TRUE;
}

// Run it after ApplyTemplate, because the gaps are measured against mWidth and mHeight. A child
// whose record cannot be stored is skipped, so there may be fewer records than children.
BOOL zafDialogView::RecordControls()
{
    if (!m_hWnd)
        return FALSE;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (auto* info = new (std::nothrow) zafControlInfo(*CWnd::FromHandle(c), CSize(mWidth, mHeight)))
            if (mControls.Append(info).IsError())
                delete info;
    return TRUE;
}

BOOL zafDialogView::SetFirstFocus(RECT area)
{
    if (!m_hWnd)
        return FALSE;
    // The first pass seeks the default button and ignores area. A low style word of 0x0001
    // matches; with BS_MULTILINE it is 0x2001 and does not.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        // The whole low word: a default button with further button styles is passed over.
        if (IsButton(c) && (::GetWindowLongPtrA(c, GWL_STYLE) & 0xFFFF) == BS_DEFPUSHBUTTON) {
            ::SetFocus(c);
            return TRUE;
        }
    // The second pass takes the first child with WS_TABSTOP; an empty area accepts it wherever it
    // lies.
    bool anywhere = ::IsRectEmpty(&area) != FALSE;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!(::GetWindowLongPtrA(c, GWL_STYLE) & WS_TABSTOP))
            continue;
        // The area is in the view's client coordinates, so the child's screen rectangle is
        // converted first. Touching the area in part is enough.
        if (!anywhere) {
            RECT r, common;
            ::GetWindowRect(c, &r);
            ScreenToClient(&r);
            if (!::IntersectRect(&common, &r, &area))
                continue;
        }
        ::SetFocus(c);
        return TRUE;
    }
    return FALSE;
}

// ---- docking ----

bool zafDialogView::FreeArea(RECT& area, bool screen) const
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return false;
    // With reposQuery the bars are not moved; area only receives what they leave free of the main
    // window's client area.
    main->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &area);
    // Dragging works in screen coordinates, the check for room in ToggleDocking in client ones.
    if (screen)
        main->ClientToScreen(&area);
    return true;
}

zafBarFrame* zafDialogView::CreateBarFrame() { return new (std::nothrow) zafDlgViewBarFrame(this); }

// The 1 asks the frame to centre itself when it is created.
zafPopupFrame* zafDialogView::CreatePopupFrame() { return new (std::nothrow) zafDlgViewPopupFrame(this, 1); }

zpError zafDialogView::ToggleDocking(uint32_t dockStyle)
{
    // The old host is remembered because it may be destroyed only after the view has a new parent;
    // before that the view's window would go down with it.
    CWnd* old = GetHostingFrame();
    if (!IsDocked()) {
        // A drag docks on the side it showed: that side must have the room.
        if (!::IsRectEmpty(&mTracking))
            dockStyle = mDockStyle;
        // Stays empty without a main window, and a view with a size is then refused for lack of
        // room.
        RECT free{0, 0, 0, 0};
        FreeArea(free, false);
        // Left and right need the view's width, top and bottom its height. In a free area of 640
        // by 480 a view of 200 by 500 can dock at a side but not at the top.
        bool sideways = dockStyle == kafDockRight || dockStyle == kafDockLeft;
        if (sideways && free.right - free.left < mWidth)
            return 25005;
        if (!sideways && free.bottom - free.top < mHeight)
            return 25005;
        zafBarFrame* bar = CreateBarFrame();
        if (!bar)
            return 3;
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->m_hWnd) {
            // Nothing was created, so the bar is still ours to free.
            bar->ForgetView();
            delete bar;
            return 0;
        }
        // A bar whose window fails is destroyed with it and must not be touched.
        if (bar->CreateBar(0, 0, dockStyle, static_cast<UINT>(-1))) {
            // Order matters: the view gets its new parent and host, is placed in the bar, and only
            // then is the old frame destroyed.
            SetParent(bar);
            SetHostingFrame(bar);
            bar->PlaceView();
            if (old && old != bar && old->m_hWnd)
                old->DestroyWindow();
        }
        return 0;
    }
    zafPopupFrame* popup = CreatePopupFrame();
    if (!popup)
        return 3;
    if (popup->CreatePopup(CFrameWnd::rectDefault, nullptr, mTitle.GetString(), kafPopupFrameStyle, nullptr)) {
        // Creation has already centred the frame; after a drag it moves to where the outline was
        // dropped, keeping its size.
        if (!::IsRectEmpty(&mTracking))
            popup->SetWindowPos(nullptr, mTracking.left, mTracking.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetParent(popup);
        SetHostingFrame(popup);
        RECT client;
        popup->GetClientRect(&client);
        MoveWindow(&client, TRUE);
        if (old && old != popup && old->m_hWnd)
            old->DestroyWindow();
        popup->ShowWindow(SW_SHOW);
        popup->BringWindowToTop();
    } else {
        // A popup whose window fails is still deleted here, unlike a bar in the same case. The
        // view stays with its old host.
        popup->ForgetClient();
        delete popup;
    }
    return 0;
}

// ---- dragging ----

void zafDialogView::DrawOutline() const
{
    // Inverting the same pixels twice restores them, so this method both draws and erases. A
    // caller that changes mTracking has to call it once before and once after the change.
    if (::IsRectEmpty(&mTracking))
        return;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return;
    int bx = ::GetSystemMetrics(SM_CXBORDER), by = ::GetSystemMetrics(SM_CYBORDER);
    const RECT& r = mTracking;
    // The vertical strips are shortened by the border at both ends; otherwise the corners would be
    // inverted twice and vanish.
    int w = r.right - r.left, h = r.bottom - r.top;
    ::PatBlt(screen, r.left, r.top, w, by, DSTINVERT);
    ::PatBlt(screen, r.left, r.bottom - by, w, by, DSTINVERT);
    ::PatBlt(screen, r.left, r.top + by, bx, h - 2 * by, DSTINVERT);
    ::PatBlt(screen, r.right - bx, r.top + by, bx, h - 2 * by, DSTINVERT);
    ::ReleaseDC(nullptr, screen);
}

void zafDialogView::OnLButtonDown(UINT flags, CPoint point)
{
    if (mDockable) {
        // The drag starts with the outline on the view itself, in screen coordinates. A filled
        // mTracking marks a drag in progress for OnLButtonUp and ToggleDocking.
        GetClientRect(&mTracking);
        ClientToScreen(&mTracking);
        DrawOutline();
        // The capture keeps mouse messages coming when the pointer leaves the view, and
        // OnMouseMove takes it as the sign of a drag.
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, point);
}

void zafDialogView::OnMouseMove(UINT flags, CPoint point)
{
    if (mDockable && ::GetCapture() == m_hWnd) {
        POINT p = point;
        ClientToScreen(&p);
        RECT r;
        GetClientRect(&r);
        ClientToScreen(&r);
        // The view's own rectangle is the default. It also stands when a floating view is dragged
        // over no docking zone, and dropping there changes nothing.
        RECT outline = r;
        if (::PtInRect(&r, p)) {
            outline = r;
        } else if (IsDocked()) {
            // A docked view can be torn off anywhere outside itself: the outline has the
            // template's size with its corner at the pointer.
            outline = RECT{p.x, p.y, p.x + mWidth, p.y + mHeight};
        } else if (RECT free; FreeArea(free, true) && ::PtInRect(&free, p)) {
            // The zones are tried in the order bottom, top, left, right, so a corner goes to the
            // bottom or top. With a free area of 800 by 600 at the origin and a view of 200 by
            // 100, the point 50, 550 docks at the bottom, 50, 300 at the left, and 400, 300 lies
            // in no zone.
            if (p.y >= free.bottom - mHeight) {
                mDockStyle = kafDockBottom;
                // The limit keeps the outline inside the free area when the view is larger than
                // that.
                outline = RECT{free.left, std::max<LONG>(free.top, free.bottom - mHeight), free.right, free.bottom};
            } else if (p.y <= free.top + mHeight) {
                mDockStyle = kafDockTop;
                outline = RECT{free.left, free.top, free.right, std::min<LONG>(free.bottom, free.top + mHeight)};
            } else if (p.x <= free.left + mWidth) {
                mDockStyle = kafDockLeft;
                outline = RECT{free.left, free.top, std::min<LONG>(free.right, free.left + mWidth), free.bottom};
            } else if (p.x >= free.right - mWidth) {
                mDockStyle = kafDockRight;
                outline = RECT{std::max<LONG>(free.left, free.right - mWidth), free.top, free.right, free.bottom};
            }
        }
        // Redrawn only on a change, which avoids flicker: the first call erases the old outline,
        // the second draws the new one.
        if (!SameRect(outline, mTracking)) {
            DrawOutline();
            mTracking = outline;
            DrawOutline();
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void zafDialogView::OnLButtonUp(UINT flags, CPoint point)
{
    if (mDockable && !::IsRectEmpty(&mTracking)) {
        // Erased while mTracking still has the drawn position and before any window moves beneath
        // it.
        DrawOutline();
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RECT r;
        GetClientRect(&r);
        ClientToScreen(&r);
        // A drop on the view's own place is a plain click. The kafDockTop passed here gives way to
        // mDockStyle, since mTracking is not empty during a drag; error 25005, no room, is
        // answered with a beep.
        if (!SameRect(mTracking, r) && ToggleDocking(kafDockTop).GetCode() == 25005)
            ::MessageBeep(MB_ICONASTERISK);
        // Cleared last because ToggleDocking reads it. Later button releases and calls without a
        // drag then find it empty.
        mTracking = RECT{0, 0, 0, 0};
    }
    CWnd::OnLButtonUp(flags, point);
}

// ---- keyboard and commands ----

BOOL zafDialogView::PreTranslateMessage(MSG* msg)
{
    // In help mode the keys are not handled here.
    if (CFrameWnd* top = GetTopLevelFrame(); top && top->m_bHelpMode)
        return FALSE;
    // Only keyboard messages go further; mouse and other messages are left to normal dispatch.
    if (msg->message < 0x100 || msg->message > 0x109)
        return FALSE;
    // Inside the main window a dockable view starts with its direct parent, the bar, which the
    // search for parent frames would pass over.
    CWnd* first = GetParentFrame();
    if (first && first == AfxGetMainWnd() && mDockable)
        first = GetParent();
    // The frames come first so that their shortcut keys win; IsDialogMessageA would otherwise
    // consume keys such as Tab, Enter and Escape for dialog navigation.
    for (CWnd* w = first; w; w = w->GetParentFrame())
        if (w->PreTranslateMessage(msg))
            return TRUE;
    return ::IsDialogMessageA(m_hWnd, msg);
}

// Makes this view the active one by notifying the main window, and returns the view that was
// active before. Hand that result to RestoreActiveView once the command is done.
CWnd* zafDialogView::ActivateForCommand()
{
    zafDocument* doc = GetFrameworkDocument();
    CWnd* before = doc ? doc->GetActiveView() : nullptr;
    if (before != this)
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
            // The record can live on the stack because SendMessage returns only after it has been
            // handled.
            zafFrameNotification record{doc, this, 0, 0, nullptr, 0};
            main->SendMessage(kafNotifyFrame, 1, reinterpret_cast<LPARAM>(&record));
        }
    return before;
}

void zafDialogView::RestoreActiveView(CWnd* before)
{
    zafDocument* doc = GetFrameworkDocument();
    // Nothing to put back when this view was active already, when no view was, or when there is no
    // document.
    if (before == this || !before || !doc)
        return;
    CWnd* now = doc->GetActiveView();
    // If the command itself made another view active, that choice stands.
    if (now && now != this)
        return;
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
        zafFrameNotification record{doc, before, 0, 0, nullptr, 0};
        main->SendMessage(kafNotifyFrame, 1, reinterpret_cast<LPARAM>(&record));
    }
}

BOOL zafDialogView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    zafApplication* app = zafGetApplication();
    // A nonzero high word is an accelerator or a control notification other than a button click
    // and goes to the base class. So does a command that comes back while one is being routed,
    // which stops endless recursion.
    if (HIWORD(wParam) != 0 || gRouting || !app)
        return zafView::OnCommand(wParam, lParam);
    gRouting = true;
    // Copied to a local because the command may destroy this object; after SendCommand no member
    // may be read until IsWindow has confirmed the window.
    const HWND self = m_hWnd;
    CWnd* before = ActivateForCommand();
    LRESULT result = app->SendCommand(LOWORD(wParam), 0, lParam);
    // Reset before the view is looked at again, so routing works for the next command even if this
    // view is gone.
    gRouting = false;
    // A command that closes the view (its frame goes, and the view with it)
    // leaves nothing to restore.
    if (::IsWindow(self))
        RestoreActiveView(before);
    return result != 0;
}

// This and the next five handlers act on whatever window has the focus and do not check its class;
// the update handlers below decide when the commands are offered.
void zafDialogView::OnEditClear()
{
    if (CWnd* f = CWnd::GetFocus())
        f->SendMessage(WM_CLEAR);
}
void zafDialogView::OnEditCopy()
{
    if (CWnd* f = CWnd::GetFocus())
        f->SendMessage(WM_COPY);
}
void zafDialogView::OnEditCut()
{
    if (CWnd* f = CWnd::GetFocus())
        f->SendMessage(WM_CUT);
}
void zafDialogView::OnEditPaste()
{
    if (CWnd* f = CWnd::GetFocus())
        f->SendMessage(WM_PASTE);
}
void zafDialogView::OnEditSelectAll()
{
    if (CWnd* f = CWnd::GetFocus()) {
        // The range 0 to -1 selects the whole text.
        f->SendMessage(EM_SETSEL, 0, -1);
        f->SendMessage(EM_SCROLLCARET);
    }
}
void zafDialogView::OnEditUndo()
{
    if (CWnd* f = CWnd::GetFocus())
        f->SendMessage(EM_UNDO);
}

void zafDialogView::OnUpdateEditClear(CCmdUI* ui)
{
    CWnd* edit = FocusEdit();
    if (!edit) {
        ui->Enable(FALSE);
        return;
    }
    DWORD start = 0, end = 0;
    edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal ends mean a bare caret; different ends mean that there is a selection to clear.
    if (start != end) {
        ui->Enable(TRUE);
        return;
    }
    // Clear then deletes the character after the caret.
    if (static_cast<DWORD>(edit->GetWindowTextLength()) > start) {
        // Selecting that character gives WM_CLEAR something to delete. In "abc" with the caret at
        // 1 the range 1 to 2 covers "b"; with the caret at 3 nothing follows and the command is
        // disabled.
        edit->SendMessage(EM_SETSEL, start, start + 1);
        edit->SendMessage(EM_SCROLLCARET);
        ui->Enable(TRUE);
        return;
    }
    ui->Enable(FALSE);
}

void zafDialogView::OnUpdateEditCopyCut(CCmdUI* ui)
{
    CWnd* edit = FocusEdit();
    // Both stay 0 without an edit control.
    DWORD start = 0, end = 0;
    if (edit)
        edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    ui->Enable(edit && start != end);
}

void zafDialogView::OnUpdateEditPaste(CCmdUI* ui)
{
    CWnd* edit = FocusEdit();
    // Needs an edit control that can be written to and text on the clipboard.
    ui->Enable(edit && !(edit->GetStyle() & ES_READONLY) && ::IsClipboardFormatAvailable(CF_TEXT));
}

void zafDialogView::OnUpdateEditSelectAll(CCmdUI* ui)
{
    CWnd* edit = FocusEdit();
    ui->Enable(edit && edit->SendMessage(EM_LINELENGTH, static_cast<WPARAM>(-1)) != 0);
}

void zafDialogView::OnUpdateEditUndo(CCmdUI* ui)
{
    CWnd* edit = FocusEdit();
    ui->Enable(edit && edit->SendMessage(EM_CANUNDO) != 0);
}

// ---- window messages ----

int zafDialogView::OnCreate(LPCREATESTRUCTA cs)
{
    // The base class comes first; a result of -1 from either step makes the creation of the window
    // fail.
    if (zafView::OnCreate(cs) == -1)
        return -1;
    if (CreateControls().IsError())
        return -1;
    // A view docked through a bar has the bar as its direct parent, so that becomes the host which
    // ToggleDocking later destroys. A direct child of the main window gets no host here.
    if (IsDocked())
        if (CWnd* parent = GetParent(); parent && parent != AfxGetMainWnd())
            SetHostingFrame(parent);
    return 0;
}

HBRUSH zafDialogView::OnCtlColor(CDC* dc, CWnd* wnd, UINT type) { return CWnd::OnCtlColor(dc, wnd, type); }

BOOL zafDialogView::OnEraseBkgnd(CDC* dc)
{
    zafSysInfo held;
    RECT clip;
    ::GetClipBox(dc->m_hDC, &clip);
    // The system's own button face brush stands in when zafSysInfo has none.
    HBRUSH face = zafSysInfo::GetBtnFaceBrush() ? zafSysInfo::GetBtnFaceBrush() : ::GetSysColorBrush(COLOR_BTNFACE);
    // PatBlt paints with the selected brush, here over the clip box only. The old brush is
    // selected again before the device context goes back.
    HGDIOBJ old = ::SelectObject(dc->m_hDC, face);
    ::PatBlt(dc->m_hDC, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, PATCOPY);
    if (old)
        ::SelectObject(dc->m_hDC, old);
    // Tells Windows that the background is done and needs no further erasing.
    return TRUE;
}

void zafDialogView::OnSetFocus(CWnd*)
{
    HWND focus = ::GetFocus();
    // The view itself does not keep the focus but passes it to a control. If a child already has
    // it, nothing changes.
    if (!focus || !::IsChild(m_hWnd, focus))
        SetFirstFocus(RECT{0, 0, 0, 0});
}

void zafDialogView::OnRButtonDown(UINT flags, CPoint point)
{
    // 65535 stands for no context menu.
    if (mContextMenuId != 65535) {
        // The menu's commands are meant for this view although the main window is the one passed
        // to Track, so the view is active while the menu is open and the earlier one returns
        // afterwards.
        CWnd* before = ActivateForCommand();
        zafFloatingMenu menu(static_cast<uint16_t>(mContextMenuId), 0, true);
        menu.Track(this, point.x, point.y, TPM_RIGHTBUTTON, AfxGetMainWnd());
        RestoreActiveView(before);
    }
    CWnd::OnRButtonDown(flags, point);
}

void zafDialogView::OnWindowPosChanging(WINDOWPOS* pos)
{
    // With SWP_NOSIZE the size fields carry no meaning. Otherwise the view never gets smaller than
    // its template: a requested width of 120 becomes 200 when mWidth is 200.
    if (!(pos->flags & SWP_NOSIZE)) {
        pos->cx = std::max<int>(pos->cx, mWidth);
        pos->cy = std::max<int>(pos->cy, mHeight);
    }
    CWnd::OnWindowPosChanging(pos);
}

// ---- the frames ----

BEGIN_MESSAGE_MAP(zafDlgViewPopupFrame, zafPopupFrame)
    ON_WM_CREATE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

zafDlgViewPopupFrame::zafDlgViewPopupFrame(zafDialogView* view, uint32_t centre)
    : zafPopupFrame(view), mCentre(centre)
{
}

zafDlgViewPopupFrame::~zafDlgViewPopupFrame() = default;

namespace {

// The frame's window takes the size around the view's template.
void FitToView(CWnd& frame, zafDialogView* view)
{
    CSize size = zafFrameSizeForView(frame, view);
    // Only the size is set; SWP_NOMOVE makes Windows ignore the two zeros.
    frame.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

// ...and never less.
void KeepViewSize(CWnd& frame, zafDialogView* view, MINMAXINFO* info)
{
    frame.CWnd::OnGetMinMaxInfo(info);
    // Windows can ask for the limits while the frame is still being created, before its handle is
    // known here; the defaults stay in place then.
    if (view && frame.m_hWnd) {
        CSize size = zafFrameSizeForView(frame, view);
        // The limit applies to the whole window, so the size with borders is used, not the view's
        // own.
        info->ptMinTrackSize = POINT{size.cx, size.cy};
    }
}

} // namespace

int zafDlgViewPopupFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (zafPopupFrame::OnCreate(cs) == -1)
        return -1;
    if (zafDialogView* view = GetDialogView()) {
        // Sized before it is centred, because centring depends on the final size.
        FitToView(*this, view);
        if (mCentre)
            CenterWindow(nullptr);
    }
    return 0;
}

void zafDlgViewPopupFrame::OnGetMinMaxInfo(MINMAXINFO* info) { KeepViewSize(*this, GetDialogView(), info); }

BEGIN_MESSAGE_MAP(zafDlgViewBarFrame, zafBarFrame)
    ON_WM_CREATE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

zafDlgViewBarFrame::zafDlgViewBarFrame(zafDialogView* view) : zafBarFrame(view, TRUE, 1) {}

zafDlgViewBarFrame::~zafDlgViewBarFrame() = default;

int zafDlgViewBarFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (zafBarFrame::OnCreate(cs) == -1)
        return -1;
    // Sized like the popup but not centred; its place follows from docking.
    if (zafDialogView* view = GetDialogView())
        FitToView(*this, view);
    return 0;
}

void zafDlgViewBarFrame::OnGetMinMaxInfo(MINMAXINFO* info) { KeepViewSize(*this, GetDialogView(), info); }
