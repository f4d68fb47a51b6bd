// The whole of zafTabControl: tabs measured, added, removed and drawn.

#include "Src/Win/Af/AppFrame/afTabCtrl.h"

#include <algorithm>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

constexpr int kGap = 2;       // between tabs, and the inflation of a tab
// The vertical counterpart of kGap: Layout leaves this much above and below the tabs, and the
// selected tab is drawn larger by it at top and bottom.
constexpr int kGapY = 2;
// Counted on both sides of the text, so a text 40 pixels wide asks for a tab of 40 + 2 * 10 = 60.
constexpr int kTextMarginX = 10;
constexpr int kTextMarginY = 3;

COLORREF Colour(int index) { return zafSysInfo::GetColor(index); }

// A screen context with a font selected, for the scope.
class FontContext {
public:
    // A font that was not created has no handle. Then nothing is selected, mOld stays null and
    // texts are measured in the context's default font.
    FontContext(CWnd* window, CFont& font) : mDc(window)
    {
        if (font.m_hObject)
            mOld = ::SelectObject(mDc.m_hDC, font.m_hObject);
    }
    // The destructor body runs before mDc is released, so the font is out of the context by then.
    ~FontContext()
    {
        if (mOld)
            ::SelectObject(mDc.m_hDC, mOld);
    }
    CDC* Get() { return &mDc; }

private:
    CClientDC mDc;
    HGDIOBJ mOld = nullptr;
};

// The height of a text extent comes from the font and not from the letter, so one character is
// enough.
int TextHeightOfM(CDC* dc) { return dc->GetTextExtent("M", 1).cy; }

} // namespace

// Shared by all controls and zero until OnCreate has loaded the bitmap. While both are zero the
// arrows rectangle is empty, so it is neither hit nor drawn.
int zafTabControl::sArrowWidth = 0;
int zafTabControl::sArrowHeight = 0;

BEGIN_MESSAGE_MAP(zafTabControl, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

zafTabControl::zafTabControl() = default;

zafTabControl::~zafTabControl()
{
    // The list holds bare pointers, so the items must be deleted by hand; the control owns them
    // from AddTab on.
    for (int i = 0; i < mTabs.GetSize(); ++i)
        delete static_cast<zafTabItem*>(mTabs[i]);
    // Emptied before the window goes: a handler that runs during DestroyWindow then gets null from
    // GetTab and not a deleted item.
    mTabs.RemoveAll();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL zafTabControl::Create(DWORD style, const RECT& rect, CWnd* parent, CCmdTarget* target, UINT id, uint16_t flags)
{
    // Target and flags are stored first, because messages already arrive while CWnd::Create runs.
    // The target is borrowed; the destructor leaves it alone.
    mTarget = target;
    mFlags = flags;
    // The class styles repaint the whole client area when its size changes. The + 1 is the Win32
    // convention for naming a system colour in place of a brush handle.
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return CWnd::Create(cls, nullptr, style, rect, parent, id);
}

int zafTabControl::OnCreate(LPCREATESTRUCTA cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    HFONT parentFont = GetParent() ? reinterpret_cast<HFONT>(GetParent()->SendMessage(WM_GETFONT)) : nullptr;
    if (!parentFont)
        parentFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA font{};
    if (parentFont && ::GetObjectA(parentFont, sizeof font, &font)) {
        // One description serves both fonts and only the weight changes, so bold and light share
        // face and height.
        font.lfWeight = 700;
        mBold.CreateFontIndirect(&font);
        font.lfWeight = 300;
        mLight.CreateFontIndirect(&font);
    }
    if (mArrowsBitmap.LoadBitmap(kArrowsBitmap)) {
        BITMAP info{};
        mArrowsBitmap.GetBitmap(&info);
        // The bitmap holds five images side by side, numbered as in ArrowImage: a bitmap 150 wide
        // gives arrows 30 wide.
        sArrowWidth = info.bmWidth / 5;
        sArrowHeight = info.bmHeight;
    }
    return 0;
}

// A negative mNeeded means not measured yet. The width is then cached, so the font selected at the
// first call decides it: light from Layout, bold from LayoutRows.
int zafTabControl::MeasureNeeded(CDC* dc, zafTabItem* tab)
{
    if (tab->mNeeded < 0)
        tab->mNeeded = static_cast<int16_t>(dc->GetTextExtent(tab->mText).cx + 2 * kTextMarginX);
    return tab->mNeeded;
}

// Returns the index of the new tab. Before the window exists the tab is just stored, and OnSize
// lays it out later.
int zafTabControl::AddTab(const char* text, uint16_t pageId)
{
    mTabs.Add(new zafTabItem(text, pageId));
    if (m_hWnd) {
        if (GetStyle() & kMultiRow)
            LayoutRows(mSelected);
        else
            Layout(mFirst);
        Invalidate();
    }
    return mTabs.GetSize() - 1;
}

int zafTabControl::AddTab(uint16_t stringId, uint16_t pageId)
{
    zpError status = 0;
    zafString text(status, stringId);
    // The local string may end with this call, since the item keeps its own CString copy.
    return AddTab(text.GetText(), pageId);
}

void zafTabControl::RemoveTab(int index)
{
    zafTabItem* tab = GetTab(index);
    if (!tab)
        return;
    delete tab;
    mTabs.RemoveAt(index);
    // The selection stays with its tab: with tab 3 selected, removing tab 1 makes it tab 2.
    if (mSelected > index)
        --mSelected;
}

// An empty rectangle means hidden. A tab cut at the edge is narrower than mNeeded and counts as
// shown only if requireFull is FALSE.
BOOL zafTabControl::IsFullyShown(int index, BOOL requireFull) const
{
    zafTabItem* tab = GetTab(index);
    if (!tab || tab->mRect.IsRectEmpty())
        return FALSE;
    if (tab->mRect.Width() >= tab->mNeeded)
        return TRUE;
    return !requireFull;
}

BOOL zafTabControl::ArrowsNeeded()
{
    const int count = GetCount();
    if (count == 0)
        return TRUE;
    if (GetTab(0)->mRect.IsRectEmpty())
        return TRUE;
    return !IsFullyShown(count - 1, TRUE);
}

// Lays out one row: tabs before first are hidden, the others go from left to right at their needed
// width and are then cut at the limit. Repainting is left to the callers.
void zafTabControl::Layout(int first)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    FontContext dc(this, mLight);
    mStripHeight = TextHeightOfM(dc.Get()) + 2 * (kTextMarginY + kGapY);
    int x = kGap;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        zafTabItem* tab = GetTab(i);
        const int needed = MeasureNeeded(dc.Get(), tab);
        if (i < first) {
            tab->mRect.SetRectEmpty();
            continue;
        }
        tab->mRect = CRect(x, kGapY, x + needed, mStripHeight - kGapY);
        // Tabs needing 60 and 50 pixels lie at x 2 to 62 and 64 to 114 when both are shown from
        // the start.
        x += needed + kGap;
    }
    // Tabs stop at the client's edge, or at the arrows once scrolled: those
    // beyond are hidden, the one across is cut.
    const int limit = first > 0 ? client.right - sArrowWidth - sArrowWidth / 3 : client.right;
    if (count > 0 && GetTab(count - 1)->mRect.right > limit) {
        // Going backwards lets the walk stop at the first tab that starts before the limit, since
        // whatever lies to its left ends kGap earlier. With a limit of 100, a tab from 64 to 114
        // ends at 100.
        for (int i = count - 1; i >= first; --i) {
            zafTabItem* tab = GetTab(i);
            if (tab->mRect.left >= limit) {
                tab->mRect.SetRectEmpty();
                continue;
            }
            tab->mRect.right = std::min<int>(tab->mRect.right, limit);
            break;
        }
    }
}

// Wraps the tabs into rows, orders the rows, stretches them and invalidates what moved. Unlike
// Layout it asks for the repaint itself.
void zafTabControl::LayoutRows(int around)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    FontContext dc(this, mBold);
    const int rowHeight = TextHeightOfM(dc.Get()) + 2 * kTextMarginY;
    const int pitch = rowHeight + kGapY;
    const int count = GetCount();
    std::vector<int> rowOf(static_cast<size_t>(count), 0);
    int x = kGap, row = 0;
    for (int i = 0; i < count; ++i) {
        zafTabItem* tab = GetTab(i);
        tab->mPrevious = tab->mRect;
        const int needed = MeasureNeeded(dc.Get(), tab);
        // The test of x against kGap keeps a tab wider than the client from leaving an empty row
        // before it.
        if (x > kGap && x + needed > client.right) {
            ++row;
            x = kGap;
        }
        rowOf[static_cast<size_t>(i)] = row;
        tab->mRect = CRect(x, 0, x + needed, rowHeight);
        x += needed + kGap;
    }
    const int rows = count > 0 ? row + 1 : 0;
    mStripHeight = rows * pitch;
    // The row of the given tab goes to the bottom, next to the pages; the rows
    // after it stack above it in order, the rows before it on top.
    const int aroundRow = around >= 0 && around < count ? rowOf[static_cast<size_t>(around)] : 0;
    for (int i = 0; i < count; ++i) {
        const int r = rowOf[static_cast<size_t>(i)];
        // With 3 rows and aroundRow 1, row 1 gets 0 (the bottom), row 2 gets 1 and row 0 gets 3 -
        // 1 + 0 = 2, the top.
        const int fromBottom = r >= aroundRow ? r - aroundRow : rows - aroundRow + r;
        const int top = (rows - 1 - fromBottom) * pitch + kGapY;
        zafTabItem* tab = GetTab(i);
        tab->mRect.OffsetRect(0, top - tab->mRect.top);
    }
    if (rows > 1) {
        // Stretch each row to the client width less 3, sharing the free width.
        for (int r = 0; r < rows; ++r) {
            int first = -1, last = -1;
            for (int i = 0; i < count; ++i)
                if (rowOf[static_cast<size_t>(i)] == r) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            if (first < 0)
                continue;
            // The tabs of a row have consecutive indexes, so first and last describe it fully.
            const int n = last - first + 1;
            const int free = client.right - 3 - GetTab(last)->mRect.right;
            if (free <= 0)
                continue;
            // Ten free pixels over 3 tabs give a share of 3: the tabs move by 0, 3 and 6, grow by
            // 3, and the last also takes the 1 left over, so its right edge moves by exactly 10.
            const int share = free / n;
            for (int i = first; i <= last; ++i) {
                zafTabItem* tab = GetTab(i);
                tab->mRect.OffsetRect(share * (i - first), 0);
                tab->mRect.right += share + (i == last ? free - share * n : 0);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        zafTabItem* tab = GetTab(i);
        if (tab->mRect != tab->mPrevious) {
            // Both the new and the old place are repainted, grown by the gaps because a selected
            // tab is drawn that much larger.
            CRect r = tab->mRect;
            r.InflateRect(kGap, kGapY);
            InvalidateRect(&r, TRUE);
            r = tab->mPrevious;
            r.InflateRect(kGap, kGapY);
            InvalidateRect(&r, TRUE);
        }
    }
    // The bottom row ends at rows * pitch; these two pixels below it hold the lines that OnPaint
    // draws for the three-dimensional look.
    mStripHeight += kGapY;
}

void zafTabControl::KeepInView(int index)
{
    if (GetStyle() & kMultiRow) {
        LayoutRows(index);
        return;
    }
    const int before = mFirst;
    // Scrolls one tab at a time and lays out after each step, because IsFullyShown reads the new
    // rectangles. Stopping at mFirst == index ends the loop even for a tab wider than the strip.
    while (!IsFullyShown(index, TRUE) && mFirst != index) {
        mFirst += index > mFirst ? 1 : -1;
        Layout(mFirst);
    }
    if (mFirst != before)
        Invalidate();
}

void zafTabControl::SetFirstVisible(int index)
{
    const int count = GetCount();
    // With 5 tabs, 9 becomes 4 and -2 becomes 0. No tabs are a case apart, since std::clamp needs
    // an upper bound not below the lower one.
    const int first = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    if (first == mFirst)
        return;
    mFirst = first;
    Layout(mFirst);
    Invalidate();
}

void zafTabControl::InvalidateTab(int index)
{
    zafTabItem* tab = GetTab(index);
    if (!tab || !m_hWnd)
        return;
    CRect r = tab->mRect;
    r.InflateRect(kGap, kGapY);
    r.OffsetRect(0, 1);
    InvalidateRect(&r, TRUE);
}

// Returns 1 for a valid index and 0 otherwise. Selecting the current tab again still sends its
// page id to the target.
int zafTabControl::Select(int index)
{
    const int count = GetCount();
    // An index past the last tab would read beyond the list: it is refused like a negative one.
    if (index < 0 || index >= count || count == 0)
        return 0;
    const bool changed = index != mSelected;
    if (changed) {
        // The old tab is invalidated while mSelected still names it, then the new one.
        InvalidateTab(mSelected);
        mSelected = index;
        InvalidateTab(mSelected);
    }
    if (m_hWnd && (changed || !IsFullyShown(index, TRUE)))
        KeepInView(index);
    if (mTarget)
        mTarget->OnCmdMsg(GetTab(index)->mPageId, 0, nullptr, nullptr);
    return 1;
}

int zafTabControl::SelectNext(BOOL forward)
{
    const int count = GetCount();
    if (count == 0)
        return 0;
    // Adding count keeps the sum from going negative: from tab 0 of 4, backwards gives (0 - 1 + 4)
    // % 4 = 3, and forwards from 3 gives 0.
    return Select((mSelected + (forward ? 1 : -1) + count) % count);
}

bool zafTabControl::ArrowUsable(int arrow)
{
    if (arrow == kHitLeftArrow)
        return mFirst > 0;
    if (arrow == kHitRightArrow)
        return GetCount() > 0 && !IsFullyShown(GetCount() - 1, TRUE);
    return false;
}

// Moves one tab per call: the button press makes the first step and the timer the later ones. At
// either end it returns without a layout or a repaint.
void zafTabControl::Scroll(int arrow)
{
    if (arrow == kHitRightArrow && ArrowUsable(kHitRightArrow))
        ++mFirst;
    else if (arrow == kHitLeftArrow && mFirst > 0)
        --mFirst;
    else
        return;
    Layout(mFirst);
    CRect strip;
    GetClientRect(&strip);
    // The part above the arrows is erased and redrawn; the arrows are repainted without erasing,
    // since their picture covers the rectangle.
    strip.bottom = std::max<int>(mArrows.top, strip.top);
    InvalidateRect(&strip, TRUE);
    InvalidateRect(&mArrows, FALSE);
}

int zafTabControl::HitTest(CPoint point)
{
    // The arrows are tested before the tabs, because Layout keeps no room for them while mFirst is
    // 0 and a tab may lie beneath them.
    if (ArrowsNeeded() && mArrows.PtInRect(point))
        return point.x < mArrows.left + mArrows.Width() / 2 ? kHitLeftArrow : kHitRightArrow;
    for (int i = 0; i < GetCount(); ++i) {
        zafTabItem* tab = GetTab(i);
        if (!tab->mRect.IsRectEmpty() && tab->mRect.PtInRect(point))
            return i;
    }
    return kHitNothing;
}

int zafTabControl::ArrowImage()
{
    // Image 2 stands for the first tab being whole, 4 for the last and 0 for neither; a pressed
    // arrow replaces this with 1 or 3.
    int image = IsFullyShown(0, TRUE) ? 2 : IsFullyShown(GetCount() - 1, TRUE) ? 4 : 0;
    if (!mTracking) {
        if (mPressed == kHitLeftArrow)
            image = 1;
        else if (mPressed == kHitRightArrow)
            image = 3;
    }
    return image;
}

void zafTabControl::DrawArrows(CDC* dc)
{
    if (!mArrowsBitmap.m_hObject || mArrows.IsRectEmpty())
        return;
    CDC picture;
    if (!picture.CreateCompatibleDC(dc))
        return;
    CBitmap* old = picture.SelectObject(&mArrowsBitmap);
    dc->BitBlt(mArrows.left, mArrows.top, sArrowWidth, sArrowHeight, &picture, ArrowImage() * sArrowWidth, 0,
               SRCCOPY);
    // A bitmap can be in only one context at a time, so it is taken out again for the next paint.
    picture.SelectObject(old);
}

void zafTabControl::DrawTab(CDC* dc, int index, bool selected)
{
    zafTabItem* tab = GetTab(index);
    if (!tab || tab->mRect.IsRectEmpty())
        return;
    CRect r = tab->mRect;
    if (selected)
        r.InflateRect(kGap, kGapY);
    // Narrower than needed means that Layout cut the tab at the limit.
    const bool torn = tab->mRect.Width() < tab->mNeeded;
    const bool raised = (mFlags & k3DLook) != 0;
    CPen light, shadow, black;
    light.CreatePen(PS_SOLID, 1, Colour(COLOR_BTNHIGHLIGHT));
    shadow.CreatePen(PS_SOLID, 1, Colour(COLOR_BTNSHADOW));
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&light);
    // Left side and top; a raised tab has one-pixel diagonals at its top corners.
    const int cornerCut = raised ? 1 : 0;
    // GDI lines leave out their end point, so each corner pixel is drawn by the segment that
    // starts there.
    dc->MoveTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top + cornerCut);
    dc->LineTo(r.left + cornerCut, r.top);
    dc->LineTo(r.right - 1 - cornerCut, r.top);
    if (torn) {
        // The torn edge: short strokes offset left and right, period 12.
        dc->SelectObject(&shadow);
        for (int y = r.top; y < r.bottom; y += 3) {
            // Strokes at 0 and 3 pixels from the top stay in place, those at 6 and 9 move 2 to the
            // left, and 12 starts over.
            const int offset = (y - r.top) % 12 < 6 ? 0 : -2;
            dc->MoveTo(r.right - 1 + offset, y);
            dc->LineTo(r.right - 1 + offset, std::min<int>(y + 3, r.bottom));
        }
    } else {
        dc->SelectObject(&black);
        dc->MoveTo(r.right - 1 - cornerCut, r.top);
        dc->LineTo(r.right - 1, r.top + cornerCut);
        dc->LineTo(r.right - 1, r.bottom);
        dc->SelectObject(&shadow);
        dc->MoveTo(r.right - 2, r.top + 1);
        dc->LineTo(r.right - 2, r.bottom);
    }
    // The old pen goes back before the local pens are destroyed at the end of the scope.
    dc->SelectObject(old);
    CFont* font = dc->SelectObject(selected ? &mBold : &mLight);
    const CSize extent = dc->GetTextExtent(tab->mText);
    // A torn tab centres its text in the full width, so the text stands where it would in the
    // whole tab and is clipped at the edge.
    const int width = torn ? tab->mNeeded : r.Width();
    const int x = r.left + (width - extent.cx) / 2, y = r.top + (r.Height() - extent.cy) / 2;
    dc->SetTextColor(Colour(COLOR_BTNTEXT));
    ::ExtTextOutA(dc->m_hDC, x, y, ETO_CLIPPED, &r, tab->mText, static_cast<UINT>(tab->mText.GetLength()), nullptr);
    if (font)
        dc->SelectObject(font);
}

void zafTabControl::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetCount(); ++i)
        if (i != mSelected)
            DrawTab(&dc, i, false);
    // Drawn after the others, so that no neighbour can paint over its enlarged outline.
    DrawTab(&dc, mSelected, true);
    CRect client;
    GetClientRect(&client);
    zafTabItem* selected = GetTab(mSelected);
    // The base line stays open below the selected tab, which then seems joined to the page. With
    // that tab hidden both ends are client.right and the line runs through.
    const int gapLeft = selected && !selected->mRect.IsRectEmpty() ? selected->mRect.left - kGap : client.right;
    const int gapRight = selected && !selected->mRect.IsRectEmpty() ? selected->mRect.right + 3 : client.right;
    auto line = [&](int y, COLORREF colour) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, colour);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(client.left, y);
        dc.LineTo(gapLeft, y);
        dc.MoveTo(gapRight, y);
        dc.LineTo(client.right, y);
        dc.SelectObject(old);
    };
    if (mFlags & k3DLook) {
        line(mStripHeight - 2, Colour(COLOR_BTNSHADOW));
        line(mStripHeight - 1, RGB(0, 0, 0));
    } else {
        line(client.bottom - 1, Colour(COLOR_BTNHIGHLIGHT));
    }
    if (ArrowsNeeded())
        DrawArrows(&dc);
    // DrawFocusRect inverts pixels, so it is drawn once on the fresh picture; later focus changes
    // toggle it through ToggleFocus.
    if (::GetFocus() == m_hWnd && selected && !selected->mRect.IsRectEmpty())
        dc.DrawFocusRect(&selected->mRect);
}

BOOL zafTabControl::OnEraseBkgnd(CDC* dc)
{
    zafSysInfo info;
    info.Update();
    CRect client;
    GetClientRect(&client);
    HBRUSH face = zafSysInfo::GetBtnFaceBrush() ? zafSysInfo::GetBtnFaceBrush() : ::GetSysColorBrush(COLOR_BTNFACE);
    ::FillRect(dc->m_hDC, &client, face);
    return TRUE;
}

void zafTabControl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    mArrows = CRect(cx - sArrowWidth, cy - 1 - sArrowHeight, cx, cy - 1);
    if (mInLayout)
        return;
    // SetWindowPos below sends WM_SIZE before it returns. The flag makes that nested call stop
    // after placing the arrows.
    mInLayout = true;
    if (GetStyle() & kMultiRow)
        LayoutRows(mSelected);
    else
        Layout(mFirst);
    if (GetCount() > 0)
        KeepInView(mSelected);
    // The control sets its own height: the strip height from the layout replaces the one it was
    // given, and the width stays.
    if (mStripHeight > 0 && mStripHeight != cy) {
        SetWindowPos(nullptr, 0, 0, cx, mStripHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        mArrows = CRect(cx - sArrowWidth, mStripHeight - 1 - sArrowHeight, cx, mStripHeight - 1);
    }
    mInLayout = false;
}

void zafTabControl::OnLButtonDown(UINT, CPoint point)
{
    // Read before SetFocus, or the window that had the focus could not get it back.
    mFocusBefore = ::GetFocus();
    SetFocus();
    const int hit = HitTest(point);
    mPressHit = static_cast<int8_t>(hit);
    if ((hit == kHitLeftArrow || hit == kHitRightArrow) && ArrowUsable(hit)) {
        mPressed = hit;
        // The first step comes at once and the timer repeats it while the button is held. The
        // capture brings the release here even outside the window.
        Scroll(hit);
        SetCapture();
        SetTimer(kScrollTimer, kScrollPeriod);
        return;
    }
    zafTabItem* tab = hit >= 0 ? GetTab(hit) : nullptr;
    zafTabItem* selected = GetTab(mSelected);
    // A press on another page's tab selects nothing yet; OnLButtonUp does that if the release hits
    // a tab with the same page id.
    if (tab && (!selected || tab->mPageId != selected->mPageId)) {
        SetCapture();
        if (CWnd* parent = GetParent())
            parent->PostMessage(kafChildNotify, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
        return;
    }
    if (mFocusBefore && mFocusBefore != m_hWnd)
        ::SetFocus(mFocusBefore);
}

void zafTabControl::OnLButtonUp(UINT, CPoint point)
{
    // Capture is taken just for a usable arrow or another page's tab, so without it there is no
    // press to finish.
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    KillTimer(kScrollTimer);
    if (mPressed == kHitLeftArrow || mPressed == kHitRightArrow)
        InvalidateRect(&mArrows, FALSE);
    mPressed = kHitNone;
    // The focus goes back first and is taken again below only on a selection, so letting go
    // elsewhere leaves it where it was.
    if (mFocusBefore && mFocusBefore != m_hWnd)
        ::SetFocus(mFocusBefore);
    const int hit = HitTest(point);
    zafTabItem* released = hit >= 0 ? GetTab(hit) : nullptr;
    zafTabItem* pressed = mPressHit >= 0 ? GetTab(mPressHit) : nullptr;
    mPressHit = static_cast<int8_t>(kHitNone);
    if (released && pressed && released->mPageId == pressed->mPageId) {
        Select(hit);
        SetFocus();
    }
}

void zafTabControl::OnTimer(UINT_PTR id)
{
    if (id == kScrollTimer)
        Scroll(mPressed);
}

void zafTabControl::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_LEFT)
        SelectNext(FALSE);
    else if (key == VK_RIGHT)
        SelectNext(TRUE);
    else
        Default();
}

// Without DLGC_WANTARROWS a dialog would use the arrow keys to move the focus, and OnKeyDown would
// not see them.
UINT zafTabControl::OnGetDlgCode() { return static_cast<UINT>(Default()) | DLGC_WANTARROWS; }

// Inverting twice restores the pixels, so the same call draws the frame when the focus comes and
// removes it when it goes.
void zafTabControl::ToggleFocus()
{
    zafTabItem* selected = GetTab(mSelected);
    if (!selected || selected->mRect.IsRectEmpty() || !m_hWnd)
        return;
    CClientDC dc(this);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd));
    dc.DrawFocusRect(&selected->mRect);
}

void zafTabControl::OnSetFocus(CWnd*) { ToggleFocus(); }

void zafTabControl::OnKillFocus(CWnd*) { ToggleFocus(); }
