// The control classes.
#include "Platform/Mfc/AfxCtrl.h"

#include <cstring>
#include <string>

// Wraps the Windows common controls in classes whose methods mostly pack their arguments into the
// control's structure and send it one message. Text, item data and state stay in the control, so
// getters ask it anew on each call. In the other direction, OnChildNotify turns notifications
// about a control into calls such as DrawItem, MeasureItem or VKeyToItem, and reports whether they
// were handled. Small helpers at the top share the work of reading item text, owner drawing,
// naming tooltip tools and preparing tree requests.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CLinkCtrl, CWnd)

namespace {
// Reads an item's text of length n (negative: no such item) through get(buffer).
template <class Get>
void ReadItemText(int n, CString& text, Get get)
{
    // The list and combo box answer -1 for the length of an item that does not exist.
    if (n < 0) {
        text.Empty();
        return;
    }
    // One byte more than the length, because the control also writes a closing zero.
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    get(buffer.data());
    // Drops the closing zero again; CString would otherwise count it as part of the text.
    buffer.resize(static_cast<size_t>(n));
    text = CString(buffer);
}

// The owner-drawn list controls answer drawing and measuring the same way.
template <class Control>
BOOL OwnerDrawNotify(Control* control, UINT message, LPARAM lParam, LRESULT* result)
{
    // Both messages carry a pointer to a structure in lParam, which is valid only during the call.
    // For measuring, the control's method answers by filling that structure in. Other messages
    // return FALSE and leave result untouched.
    switch (message) {
    case WM_DRAWITEM:
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// Names a tool already added: by its id within the window, or the window itself (toolId 0).
TOOLINFOA ToolOf(CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // A tooltip finds a tool by the pair of hwnd and uId, so both must equal what was stored when
    // it was added. With an id the pair is the window and that id; with 0 it is the parent and the
    // window's handle, or the window twice when it has no parent.
    ti.hwnd = toolId ? wnd->m_hWnd : (::GetParent(wnd->m_hWnd) ? ::GetParent(wnd->m_hWnd) : wnd->m_hWnd);
    ti.uId = toolId ? toolId : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    return ti;
}

// A tree item request naming the item and the fields wanted.
TVITEMA TreeItem(HTREEITEM item, UINT mask)
{
    // The zeroed fields do not matter as long as mask leaves them out; callers fill in just the
    // fields their mask names.
    TVITEMA tv{};
    tv.mask = mask;
    tv.hItem = item;
    return tv;
}
} // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_CTLCOLORSTATIC) {
        // For this message wParam carries the device context, and the brush returned paints the
        // control's background.
        HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), 6 /* CTLCOLOR_STATIC */);
        *result = reinterpret_cast<LRESULT>(brush);
        // Without a brush the message counts as unhandled, so default colouring can still take
        // place.
        return brush != nullptr;
    }
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
}

int CEdit::GetLine(int line, LPSTR buffer, int maxLength) const
{
    // The buffer must hold at least the two-byte size that is written into it below.
    if (!buffer || maxLength < 2)
        return 0;
    // Capped before the cast, which would otherwise wrap: 70000 would turn into 4464 instead of
    // 65535.
    WORD size = static_cast<WORD>(std::min(maxLength, 0xFFFF));
    // EM_GETLINE reads the buffer size from its first WORD and then overwrites it with the text.
    // It adds no closing zero, so callers must rely on the returned count.
    std::memcpy(buffer, &size, sizeof size);
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

void CListBox::GetText(int index, CString& text) const
{
    // The length is asked first to size the buffer; the lambda then calls the overload that fills
    // a plain character buffer.
    ReadItemText(GetTextLen(index), text, [&](LPSTR buffer) { GetText(index, buffer); });
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_VKEYTOITEM) {
        *result = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
        // -1 asks the list box for its default key action, so it counts as unhandled. Other
        // answers, an item index or -2 for nothing more to do, are passed back through result.
        return *result != -1;
    }
    return OwnerDrawNotify(this, message, lParam, result);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    ReadItemText(GetLBTextLen(index), text, [&](LPSTR buffer) { GetLBText(index, buffer); });
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    return OwnerDrawNotify(this, message, lParam, result);
}

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    // A null mask is allowed and adds images without one. The answer is the index of the first new
    // image, or -1 on failure.
    return ::ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr,
                           mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF maskColor)
{
    // Pixels of maskColor become the transparent part, so no separate mask bitmap is needed.
    return ::ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr, maskColor);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style)
{
    return dc ? ::ImageList_Draw(m_hImageList, image, dc->m_hDC, point.x, point.y, style) : FALSE;
}

LONG CTabCtrl::InsertItem(int index, LPCSTR text, int image)
{
    // A negative image leaves TCIF_IMAGE out of the mask, so the tab gets no image and the -1 in
    // the structure is ignored. The const_cast only suits the structure's type; inserting does not
    // write to the text.
    TCITEMA item{TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0u), 0, 0, const_cast<LPSTR>(text), 0, image, 0};
    return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    char buffer[1024] = {};
    TVITEMA tv = TreeItem(item, TVIF_TEXT);
    tv.pszText = buffer;
    // The size includes the closing zero, so at most 1023 characters come back and longer text is
    // cut.
    tv.cchTextMax = sizeof buffer;
    return GetItem(&tv) ? CString(buffer) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text)
{
    TVITEMA tv = TreeItem(item, TVIF_TEXT);
    tv.pszText = const_cast<LPSTR>(text);
    return SetItem(&tv);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA tv = TreeItem(item, TVIF_PARAM);
    // 0 stands both for a failed request and for a stored value of 0.
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMA tv = TreeItem(item, TVIF_PARAM);
    tv.lParam = static_cast<LPARAM>(data);
    return SetItem(&tv);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    TVITEMA tv = TreeItem(item, TVIF_STATE);
    tv.stateMask = mask;
    // The control may return state bits that were not asked for, so they are masked off: state
    // 0x22 with mask 0x20 gives 0x20.
    return GetItem(&tv) ? (tv.state & mask) : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMA tv = TreeItem(item, TVIF_STATE);
    tv.state = state;
    // Only bits set in mask change. A state of 0 with TVIS_BOLD as mask clears bold and keeps the
    // rest.
    tv.stateMask = mask;
    return SetItem(&tv);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    if (!rect)
        return FALSE;
    // TVM_GETITEMRECT expects the item handle at the start of the rectangle that it later fills.
    // When the answer is FALSE, for instance for an item under a collapsed parent, rect holds no
    // usable coordinates.
    std::memcpy(rect, &item, sizeof item);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA col{};
    // A negative width or subItem drops its flag, so the control ignores that field and uses its
    // default.
    col.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
    col.fmt = format;
    col.cx = width;
    col.pszText = const_cast<LPSTR>(heading);
    col.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int index, LPCSTR text)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    // This message takes the row from wParam, so iItem stays unset; it needs no mask either.
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    char buffer[1024] = {};
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    // The answer is not checked: the buffer starts zeroed, so a row that does not exist gives an
    // empty string. Text is cut at 1023 characters.
    SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return CString(buffer);
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    // Unlike the item text messages, LVM_SETITEMA reads the row from the structure and requires
    // wParam to be 0.
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    // An index of -1 applies the change to every item, for example to clear the whole selection.
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// Position and size are 0 because a tooltip works them out itself when it shows.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // A tooltip is a top-level popup owned by the window whose tools it shows.
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT_PTR toolId)
{
    if (!wnd)
        return FALSE;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = wnd->m_hWnd;
    ti.lpszText = const_cast<LPSTR>(text);
    // A rectangle tool needs both a rectangle and a non-zero id; if either is missing, the whole
    // window becomes the tool.
    if (rect && toolId) {
        ti.uId = toolId;
        ti.rect = *rect;
    } else {
        // Without a rectangle the tool is the whole window.
        ti.uFlags = TTF_IDISHWND;
        // With TTF_IDISHWND the control reads uId as a window handle, not as a number.
        ti.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
        ti.hwnd = ::GetParent(wnd->m_hWnd) ? ::GetParent(wnd->m_hWnd) : wnd->m_hWnd;
    }
    // TTF_SUBCLASS is not set, so the tooltip does not watch the window by itself; mouse messages
    // have to be relayed to it.
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    if (!wnd)
        return;
    TOOLINFOA ti = ToolOf(wnd, toolId);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId)
{
    if (!wnd)
        return;
    // The text replaces that of a tool already added; wnd and toolId must name it the way ToolOf
    // expects.
    TOOLINFOA ti = ToolOf(wnd, toolId);
    ti.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

CString CLinkCtrl::GetItemUrl(int index) const
{
    LITEM item{};
    // LIF_ITEMINDEX tells the control that iLink, counted from 0, selects the link, and LIF_URL
    // asks for its address. A failed request gives an empty string.
    item.mask = LIF_ITEMINDEX | LIF_URL;
    item.iLink = index;
    return GetItem(&item) ? CString(item.szUrl) : CString();
}
