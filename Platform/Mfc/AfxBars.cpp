// Control bars, toolbars and status bars.
#include "Platform/Mfc/AfxBars.h"

#include <algorithm>
#include <cstring>

namespace {

// Lays out and draws the bars of a frame window. RepositionBars asks each visible bar for its
// size, cuts a strip for it from the client area and gives what remains to the leftover pane.
// Toolbars and status bars answer through CalcFixedLayout and paint inside the borders that
// DrawBorders leaves. A toolbar's buttons take their state from command UI updates and post
// WM_COMMAND to the parent when clicked. The status bar treats its first pane as its window text.
constexpr int kToolBarBorder = 3; // above and below the buttons
constexpr int kToolBarLeft = 4;
constexpr int kSeparatorWidth = 8;
constexpr int kStatusBarHeight = 20;
constexpr int kPaneGap = 2;

// Returns the toolbar resource as 16-bit words and sets count to how many there are. On null,
// count is not touched. The memory belongs to the module and must not be freed.
const WORD* ToolBarWords(UINT id, DWORD& count)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), RT_TOOLBAR);
    if (!found)
        return nullptr;
    HGLOBAL data = ::LoadResource(module, found);
    const void* bytes = data ? ::LockResource(data) : nullptr;
    if (!bytes)
        return nullptr;
    count = ::SizeofResource(module, found) / sizeof(WORD);
    return static_cast<const WORD*>(bytes);
}

// Moves child to place (parent's client coordinates) unless it is there already.
void MoveIfElsewhere(HWND parent, HWND child, const RECT& place)
{
    RECT now;
    ::GetWindowRect(child, &now);
    POINT tl{now.left, now.top};
    ::ScreenToClient(parent, &tl);
    // Moving a window repaints it, so a layout that changes nothing should cause no flicker.
    if (tl.x != place.left || tl.y != place.top || now.right - now.left != place.right - place.left ||
        now.bottom - now.top != place.bottom - place.top)
        ::MoveWindow(child, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

} // namespace

// ---- CControlBar ----

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    // The derived part is already gone at this point, so messages sent during destruction reach
    // only the handlers of this class and its bases.
    if (m_hWnd)
        DestroyWindow();
}

// The plain bar answers with its present window size, or zero without a window. A stretched side
// is reported as 32767, longer than a usual frame; the layout uses the available length instead.
CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CSize size(0, 0);
    RECT r{0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(&r);
    if (horz) {
        size.cx = stretch ? 32767 : r.right - r.left;
        size.cy = r.bottom - r.top;
    } else {
        size.cx = r.right - r.left;
        size.cy = stretch ? 32767 : r.bottom - r.top;
    }
    return size;
}

// The length is ignored: the size depends only on direction and stretching.
CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CControlBar::SetBarStyle(DWORD style)
{
    m_dwStyle = style & CBRS_ALL;
    if (m_hWnd)
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE,
                            static_cast<LONG_PTR>((GetStyle() & ~static_cast<DWORD>(0xFFFF)) | (m_dwStyle & 0xFFFF)));
}

CFrameWnd* CControlBar::GetDockingFrame() const { return GetParentFrame(); }

BOOL CControlBar::CreateBarWindow(LPCSTR className, DWORD style, CWnd* parent, UINT id)
{
    // Stored before the window is created, so handlers that run during creation already see the
    // bar style.
    m_dwStyle = style & CBRS_ALL;
    if (!parent || !parent->m_hWnd)
        return FALSE;
    // The window starts with an empty rectangle and gets its place from RepositionBars.
    // CBRS_SIZE_DYNAMIC is kept in m_dwStyle but not passed on as a window style.
    return CWnd::CreateEx(0, className ? className : "AfxControlBar", nullptr, (style & ~CBRS_SIZE_DYNAMIC) | WS_CHILD,
                          CRect(0, 0, 0, 0), parent, id);
}

// Fills the background, draws the edges asked for and shrinks rect to what is left. A bar of 100
// by 28 with top and bottom borders leaves y from 2 to 26.
void CControlBar::DrawBorders(CDC* dc, RECT& rect)
{
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
    // Measured before any edge is cut off, so the side lines keep the original height.
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (m_dwStyle & CBRS_BORDER_TOP) {
        dc->FillSolidRect(rect.left, rect.top, w, 1, dark);
        dc->FillSolidRect(rect.left, rect.top + 1, w, 1, light);
        rect.top += 2;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        dc->FillSolidRect(rect.left, rect.bottom - 2, w, 1, dark);
        dc->FillSolidRect(rect.left, rect.bottom - 1, w, 1, light);
        rect.bottom -= 2;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        dc->FillSolidRect(rect.left, rect.top, 1, h, light);
        rect.left += 1;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        dc->FillSolidRect(rect.right - 1, rect.top, 1, h, dark);
        rect.right -= 1;
    }
}

// Answers without moving anything, because the frame computes and sets the bar's place directly in
// RepositionBars.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM) { return 0; }

// ---- The frame's layout of its bars ----

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags, LPRECT param, LPCRECT clientRect,
                          BOOL stretch)
{
    RECT r;
    if (clientRect)
        r = *clientRect;
    else
        ::GetClientRect(m_hWnd, &r);
    // A query runs the same calculation but moves no window; it only reports the remaining
    // rectangle through param.
    bool query = (flags & reposQuery) != 0;
    // In the order the bars were made: the first takes the outermost place.
    HWND top = ::GetWindow(m_hWnd, GW_CHILD);
    for (HWND c = top ? ::GetWindow(top, GW_HWNDLAST) : nullptr; c; c = ::GetWindow(c, GW_HWNDPREV)) {
        // Window ids are 16-bit: a bar made with id -1 is 0xFFFF here.
        UINT id = static_cast<UINT>(::GetDlgCtrlID(c)) & 0xFFFF;
        // The bar's own visibility: a frame not shown yet still lays its bars out.
        if (id == leftOver || id < first || id > last || !(::GetWindowLongPtrA(c, GWL_STYLE) & WS_VISIBLE))
            continue;
        // Children in the id range that are not control bars are passed over and take no space.
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(c));
        if (!bar)
            continue;
        DWORD style = bar->GetBarStyle();
        bool horz = (style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize want = bar->CalcDynamicLayout(-1, (stretch ? LM_STRETCH : 0) |
                                                    (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
        int availW = std::max<LONG>(0, r.right - r.left), availH = std::max<LONG>(0, r.bottom - r.top);
        // Starts as the whole remaining area, so a bar always spans its edge and only its
        // thickness is taken from the wanted size. In 800 by 600, a 28-high top bar gets y 0 to
        // 28, a 20-high bottom bar 580 to 600, and the pane 28 to 580.
        RECT place = r;
        if (style & CBRS_ALIGN_BOTTOM) {
            // Limited to the space that is left, so r does not turn inside out in a very small
            // frame.
            int h = std::min<int>(want.cy, availH);
            place.top = r.bottom - h;
            r.bottom -= h;
        } else if (style & CBRS_ALIGN_TOP) {
            int h = std::min<int>(want.cy, availH);
            place.bottom = r.top + h;
            r.top += h;
        } else if (style & CBRS_ALIGN_LEFT) {
            int w = std::min<int>(want.cx, availW);
            place.right = r.left + w;
            r.left += w;
        } else if (style & CBRS_ALIGN_RIGHT) {
            int w = std::min<int>(want.cx, availW);
            place.left = r.right - w;
            r.right -= w;
        } else {
            // A bar aligned to no edge is not placed and uses up no space.
            continue;
        }
        if (!query)
            MoveIfElsewhere(m_hWnd, c, place);
    }
    if (query) {
        if (param)
            *param = r;
        return;
    }
    // With reposExtra, param holds margins to take off the leftover pane on each side.
    if (param && (flags & reposExtra)) {
        r.left += param->left;
        r.top += param->top;
        r.right -= param->right;
        r.bottom -= param->bottom;
    }
    if (HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(leftOver)))
        MoveIfElsewhere(m_hWnd, pane, r);
}

// Grows a client rectangle to the window rectangle that holds it. With adjustOutside the sunken
// client edge is left out of the sum.
void CWnd::CalcWindowRect(LPRECT clientRect, UINT adjustType)
{
    DWORD exStyle = GetExStyle();
    if (adjustType == adjustOutside)
        exStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    // The child style is tested first, because for a child window GetMenu does not return a menu.
    BOOL menu = !(GetStyle() & WS_CHILD) && ::GetMenu(m_hWnd) != nullptr;
    ::AdjustWindowRectEx(clientRect, GetStyle(), menu, exStyle);
}

// ---- CToolBar ----

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CToolBar::~CToolBar()
{
    // The toolbar owns the bitmap it loaded.
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBarWindow(nullptr, style, parent, id); }

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    // Version (1), image width, image height, button count, then the ids.
    DWORD words = 0;
    const WORD* w = ToolBarWords(resourceId, words);
    // The length test before the subtraction keeps words - 4 from wrapping. A header that
    // announces 3 ids needs at least 7 words.
    if (!w || words < 4 || w[0] != 1 || w[1] == 0 || w[2] == 0 || words - 4 < w[3])
        return FALSE;
    // Only the ids are kept here; m_buttons is not changed by loading.
    m_resourceIds.assign(w + 4, w + 4 + w[3]);
    // Buttons are 7 pixels larger than their image each way: 16 by 15 gives 23 by 22.
    SetSizes(CSize(w[1] + 7, w[2] + 7), CSize(w[1], w[2]));
    return LoadBitmap(resourceId);
}

BOOL CToolBar::LoadBitmap(UINT bitmapId)
{
    HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId));
    // The old bitmap is released only after the new one has loaded, so a failed load leaves the
    // toolbar as it was.
    if (!bitmap)
        return FALSE;
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = bitmap;
    return TRUE;
}

// Replaces all buttons. With null ids it makes count default entries, to be filled through
// SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (count < 0)
        return FALSE;
    m_buttons.assign(static_cast<size_t>(count), Button{});
    int image = 0;
    for (int i = 0; i < count && ids; ++i) {
        if (ids[i] == ID_SEPARATOR)
            continue;
        // Separators use up no image: for the ids 10, ID_SEPARATOR, 20 the buttons get images 0
        // and 1.
        m_buttons[static_cast<size_t>(i)] = Button{ids[i], TBBS_BUTTON, image++};
    }
    if (m_hWnd) {
        // The number of buttons changes the bar's length, so the frame has to lay out its bars
        // again.
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout();
        Invalidate();
    }
    return TRUE;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    if (index < 0 || index >= GetCount())
        return;
    m_buttons[static_cast<size_t>(index)] = Button{id, style, image};
    if (m_hWnd)
        Invalidate();
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    if (index < 0 || index >= GetCount()) {
        // An index out of range is reported as a separator without an image, so the caller's
        // variables always get values.
        id = 0, style = TBBS_SEPARATOR, image = -1;
        return;
    }
    const Button& b = m_buttons[static_cast<size_t>(index)];
    id = b.id, style = b.style, image = b.image;
}

UINT CToolBar::GetButtonStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    if (index >= 0 && index < GetCount()) {
        m_buttons[static_cast<size_t>(index)].style = style;
        if (m_hWnd)
            Invalidate();
    }
}

int CToolBar::CommandToIndex(UINT id) const
{
    // A separator that carries the same id is not a match.
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == id && !(m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR))
            return i;
    return -1;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

// Adds up the widths of the visible items before index. With 23-wide buttons around a separator
// the items lie at 4 to 27, 27 to 35 and 35 to 58. An invalid index or a hidden button gives an
// empty rectangle.
void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (index < 0 || index >= GetCount())
        return;
    // Without borders, or with a top border, the buttons start at 3. A bar with borders but none
    // on top starts them at 1.
    int top = kToolBarBorder + ((m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0) - ((m_dwStyle & CBRS_BORDER_ANY) ? 2 : 0);
    top = std::max(top, 1);
    int x = kToolBarLeft;
    for (int i = 0; i <= index; ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.style & TBBS_HIDDEN)
            continue;
        int w = (b.style & TBBS_SEPARATOR) ? kSeparatorWidth : m_sizeButton.cx;
        if (i == index)
            *rect = RECT{x, top, x + w, top + m_sizeButton.cy};
        x += w;
    }
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeButton = CSize(button.cx, button.cy);
    m_sizeImage = CSize(image.cx, image.cy);
}

// Button, separator and button at width 23 make 8 + 23 + 8 + 23 = 62 long; a height of 22 makes
// the bar 28 thick. Hidden items add nothing.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    int length = kToolBarLeft * 2;
    for (const Button& b : m_buttons)
        if (!(b.style & TBBS_HIDDEN))
            length += (b.style & TBBS_SEPARATOR) ? kSeparatorWidth : m_sizeButton.cx;
    int thick = m_sizeButton.cy + 2 * kToolBarBorder;
    if (horz)
        return CSize(stretch ? 32767 : length, thick);
    return CSize(m_sizeButton.cx + 2 * kToolBarBorder, stretch ? 32767 : length);
}

// Asks the command handlers for each button's state. The helper points into m_buttons, so a
// handler must not change the number of buttons while this runs.
void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    for (int i = 0; i < GetCount(); ++i) {
        Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.style & TBBS_SEPARATOR)
            continue;
        // The state comes back through a one-item command UI that writes the button's style.
        struct ButtonUI : CCmdUI {
            Button* button = nullptr;
            void Enable(BOOL on) override
            {
                button->style = on ? (button->style & ~TBBS_DISABLED) : (button->style | TBBS_DISABLED);
                // Records that a handler has decided the state, so that the button is not then
                // disabled for lack of a handler.
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int check) override
            {
                button->style = check ? (button->style | TBBS_CHECKED) : (button->style & ~TBBS_CHECKED);
            }
            void SetText(LPCSTR) override {}
        } ui;
        ui.button = &b;
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(GetCount());
        ui.DoUpdate(target, disableIfNoHandler);
    }
    // No erase is needed, as OnPaint fills the whole background itself.
    if (m_hWnd)
        Invalidate(FALSE);
}

void CToolBar::OnPaint()
{
    // Constructed before the early returns, since it validates the window; otherwise WM_PAINT
    // would keep coming back.
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    DrawBorders(&dc, r);
    if (!m_hBitmap)
        return;
    CDC images;
    if (!images.CreateCompatibleDC(&dc))
        return;
    // The previous object is selected back at the end, because a bitmap still selected into a
    // device context cannot be deleted.
    HGDIOBJ old = ::SelectObject(images.m_hDC, m_hBitmap);
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.style & (TBBS_SEPARATOR | TBBS_HIDDEN) || b.image < 0)
            continue;
        RECT item;
        GetItemRect(i, &item);
        // Centres the image in its button: 16 in 23 leaves 3 pixels on the left.
        int x = item.left + (m_sizeButton.cx - m_sizeImage.cx) / 2, y = item.top + (m_sizeButton.cy - m_sizeImage.cy) / 2;
        // The bitmap is one row of equal images, so image 2 at width 16 starts at x = 32.
        dc.BitBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &images, b.image * m_sizeImage.cx, 0, SRCCOPY);
    }
    ::SelectObject(images.m_hDC, old);
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        // Hidden, disabled and separator items swallow no click and send nothing.
        if (b.style & (TBBS_SEPARATOR | TBBS_HIDDEN | TBBS_DISABLED))
            continue;
        RECT item;
        GetItemRect(i, &item);
        if (::PtInRect(&item, point)) {
            // Posted rather than sent, so the command runs after this handler has returned and may
            // change or destroy the toolbar.
            if (CWnd* owner = GetParent())
                owner->PostMessage(WM_COMMAND, b.id, 0);
            return;
        }
    }
}

// ---- CStatusBar ----

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBarWindow(nullptr, style, parent, id); }

// Builds one pane per id; null ids makes every pane a separator. An indicator's text is loaded
// from the string table under its own id.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (count < 0)
        return FALSE;
    m_panes.assign(static_cast<size_t>(count), Pane{});
    for (int i = 0; i < count; ++i) {
        Pane& p = m_panes[static_cast<size_t>(i)];
        p.id = ids ? ids[i] : ID_SEPARATOR;
        if (p.id != ID_SEPARATOR) {
            CString text;
            text.LoadString(p.id);
            p.text = text.GetString();
            // Room is reckoned at 7 pixels per character, so "CAP" gets 21.
            p.width = static_cast<int>(p.text.size()) * 7;
        }
    }
    // The first pane takes what the others leave.
    if (!m_panes.empty())
        m_panes[0].style |= SBPS_STRETCH;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

// Stores the text, with null counting as "". With update false the new text shows only at the next
// repaint.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(index)].text = text ? text : "";
    if (update && m_hWnd) {
        RECT r;
        GetItemRect(index, &r);
        InvalidateRect(&r);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? CString(m_panes[static_cast<size_t>(index)].text.c_str()) : CString();
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& p = m_panes[static_cast<size_t>(index)];
    p.id = id, p.style = style, p.width = width;
    if (m_hWnd)
        Invalidate();
}

// Works in two passes: fixed panes from the right edge back to the last stretching pane, then the
// rest from the left. In a 400-wide bar with a stretching pane and two of width 21, the panes lie
// at 2 to 352, 354 to 375 and 377 to 398.
void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (index < 0 || index >= GetCount() || !m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    // Fixed panes from the right; a stretching pane takes the rest.
    int right = client.right - kPaneGap;
    std::vector<RECT> places(m_panes.size());
    for (size_t i = m_panes.size(); i-- > 0;) {
        if (m_panes[i].style & SBPS_STRETCH)
            break;
        places[i] = RECT{right - m_panes[i].width, 2, right, client.bottom - 1};
        right -= m_panes[i].width + kPaneGap;
    }
    int left = kPaneGap;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (!(m_panes[i].style & SBPS_STRETCH)) {
            // An all-zero rectangle marks a fixed pane that the first pass did not reach, one
            // standing before a stretching pane.
            if (places[i].right == 0 && places[i].left == 0) {
                places[i] = RECT{left, 2, left + m_panes[i].width, client.bottom - 1};
                left += m_panes[i].width + kPaneGap;
            }
            continue;
        }
        // In a bar too narrow for its fixed panes, right falls below left; the pane then gets zero
        // width instead of a reversed rectangle.
        places[i] = RECT{left, 2, std::max(left, right), client.bottom - 1};
        left = right + kPaneGap;
    }
    *rect = places[static_cast<size_t>(index)];
}

// Takes effect at the next layout, and only when above 20, since CalcFixedLayout uses the larger
// of the two.
void CStatusBar::SetMinHeight(int height) { m_nMinHeight = std::max(0, height); }

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    int thick = std::max(kStatusBarHeight, m_nMinHeight);
    int length = 0;
    for (const Pane& p : m_panes)
        length += p.width + kPaneGap;
    if (horz)
        return CSize(stretch ? 32767 : length, thick);
    return CSize(thick, stretch ? 32767 : length);
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    DrawBorders(&dc, r);
    // Text is drawn over the face colour that DrawBorders has just filled, without a box behind
    // the letters.
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetCount(); ++i) {
        RECT item;
        GetItemRect(i, &item);
        const std::string& text = m_panes[static_cast<size_t>(i)].text;
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &item, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

// Setting the window text also sets pane 0. The result is FALSE when there are no panes, though
// the default handling has run by then.
LRESULT CStatusBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    DefWindowProc(WM_SETTEXT, wParam, lParam);
    return SetPaneText(0, reinterpret_cast<LPCSTR>(lParam)) ? TRUE : FALSE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || wParam == 0)
        return 0;
    std::string text = m_panes.empty() ? std::string() : m_panes[0].text;
    // wParam counts the terminator: "Ready" into a buffer of 4 gives "Rea" and returns 3. The zero
    // test above keeps the subtraction from wrapping.
    size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

// The terminator is not counted, so a caller must allocate one byte more before asking for the
// text.
LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return m_panes.empty() ? 0 : static_cast<LRESULT>(m_panes[0].text.size());
}
