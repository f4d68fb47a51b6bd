// The built-in window classes of the headless window system: buttons, edit
// fields, statics, list and combo boxes, the dialog class and the MDI client,
// with the dialog manager and the MDI default procedures.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32UserInternal.h"

using namespace fvplatform;
using namespace fvplatform::user;

namespace {

void Notify(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

DWORD ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }

void ClickButton(Window* w)
{
    HWND hwnd = w->handle;
    switch (ButtonType(w)) {
    case BS_AUTOCHECKBOX:
        w->ctl.check = w->ctl.check ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        w->ctl.check = (w->ctl.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        if (w->parent) {
            // Uncheck the other automatic radio buttons of the same group.
            auto& siblings = w->parent->children;
            std::vector<Window*> order(siblings.rbegin(), siblings.rend()); // creation order
            auto me = std::find(order.begin(), order.end(), w);
            auto start = me;
            while (start != order.begin() && !((*start)->style & WS_GROUP))
                --start;
            for (auto it = start; it != order.end(); ++it) {
                if (it != start && ((*it)->style & WS_GROUP))
                    break;
                if (*it != w && (*it)->cls == w->cls && ButtonType(*it) == BS_AUTORADIOBUTTON)
                    (*it)->ctl.check = BST_UNCHECKED;
            }
        }
        w->ctl.check = BST_CHECKED;
        break;
    default:
        break;
    }
    Invalidate(w, nullptr, true);
    if (Find(hwnd))
        Notify(hwnd, BN_CLICKED);
}

LRESULT CALLBACK_Button(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case BM_GETCHECK:
        return w->ctl.check;
    case BM_SETCHECK:
        w->ctl.check = static_cast<int>(wParam);
        Invalidate(w, nullptr, true);
        return 0;
    case BM_GETSTATE:
        return w->ctl.check | (w->ctl.pressed ? 0x0004 : 0) | (GetFocus() == hwnd ? 0x0008 : 0);
    case BM_SETSTATE:
        w->ctl.pressed = wParam != 0;
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(LOWORD(wParam));
        return 0;
    case BM_CLICK:
        if (!(w->style & WS_DISABLED))
            ClickButton(w);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (Find(hwnd)) {
            w->ctl.pressed = true;
            SetCapture(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        if (w->ctl.pressed) {
            w->ctl.pressed = false;
            ReleaseCapture();
            RECT client = ClientRectOf(w);
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (PtInRect(&client, p))
                ClickButton(w);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE)
            ClickButton(w);
        return 0;
    case WM_GETDLGCODE: {
        DWORD type = ButtonType(w);
        LRESULT code = DLGC_BUTTON;
        if (type == BS_DEFPUSHBUTTON)
            code |= DLGC_DEFPUSHBUTTON;
        else if (type == BS_PUSHBUTTON)
            code |= DLGC_UNDEFPUSHBUTTON;
        else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            code |= DLGC_RADIOBUTTON;
        return code;
    }
    case WM_NCHITTEST:
        if (ButtonType(w) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK_Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        w->ctl.modified = false;
        w->ctl.selStart = w->ctl.selEnd = 0;
        Notify(hwnd, EN_CHANGE);
        return r;
    }
    case WM_CHAR: {
        if (w->style & ES_READONLY)
            return 0;
        char c = static_cast<char>(wParam);
        std::string& text = w->text;
        DWORD a = std::min<DWORD>(w->ctl.selStart, static_cast<DWORD>(text.size()));
        DWORD b = std::min<DWORD>(std::max(w->ctl.selEnd, a), static_cast<DWORD>(text.size()));
        if (c == '\b') {
            if (a == b && a > 0)
                --a;
            text.erase(a, b - a);
        } else if (static_cast<unsigned char>(c) >= 32 || (c == '\r' && (w->style & ES_MULTILINE))) {
            if (w->ctl.limit > 0 && text.size() - (b - a) >= static_cast<size_t>(w->ctl.limit))
                return 0;
            text.replace(a, b - a, 1, c == '\r' ? '\n' : c);
            ++a;
        } else {
            return 0;
        }
        w->ctl.selStart = w->ctl.selEnd = a;
        w->ctl.modified = true;
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_UPDATE);
        if (Find(hwnd))
            Notify(hwnd, EN_CHANGE);
        return 0;
    }
    case EM_SETSEL: {
        LONG len = static_cast<LONG>(w->text.size());
        LONG start = static_cast<LONG>(static_cast<LONG_PTR>(wParam));
        LONG end = static_cast<LONG>(lParam);
        if (start < 0) {
            w->ctl.selStart = w->ctl.selEnd = static_cast<DWORD>(len);
            return 0;
        }
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        w->ctl.selStart = static_cast<DWORD>(std::min(start, end));
        w->ctl.selEnd = static_cast<DWORD>(std::max(start, end));
        return 0;
    }
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = w->ctl.selStart;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = w->ctl.selEnd;
        return MAKELONG(static_cast<WORD>(w->ctl.selStart), static_cast<WORD>(w->ctl.selEnd));
    case EM_LIMITTEXT:
        w->ctl.limit = static_cast<int>(wParam);
        return 0;
    case EM_SETREADONLY:
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~static_cast<DWORD>(ES_READONLY);
        return TRUE;
    case EM_GETMODIFY:
        return w->ctl.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        w->ctl.modified = wParam != 0;
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((w->style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK_Static(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCHITTEST:
        return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONUP:
        if (w->style & SS_NOTIFY)
            Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        Invalidate(w, nullptr, true);
        return r;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

bool PrefixNoCase(const std::string& text, const char* prefix, bool exact)
{
    size_t n = std::strlen(prefix);
    if (exact ? text.size() != n : text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The list shared by list boxes and combo boxes; the messages differ only in number.
struct ListMessages {
    UINT add, insert, remove, reset, setCur, getCur, getText, getTextLen, count, find, findExact, select, getData,
        setData;
    LRESULT err;
    WORD selChange;
};

const ListMessages kListBox{LB_ADDSTRING,  LB_INSERTSTRING,    LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
                            LB_GETCURSEL,  LB_GETTEXT,         LB_GETTEXTLEN,   LB_GETCOUNT,     LB_FINDSTRING,
                            LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA, LB_SETITEMDATA, LB_ERR,
                            LBN_SELCHANGE};
const ListMessages kComboBox{CB_ADDSTRING, CB_INSERTSTRING,    CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
                             CB_GETCURSEL, CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_GETCOUNT,     CB_FINDSTRING,
                             CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA, CB_SETITEMDATA, CB_ERR,
                             CBN_SELCHANGE};

bool ListMessage(Window* w, const ListMessages& m, bool sorted, UINT message, WPARAM wParam, LPARAM lParam,
                 LRESULT& result)
{
    auto& items = w->ctl.items;
    auto& data = w->ctl.itemData;
    int count = static_cast<int>(items.size());
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto find = [&](bool exact) -> LRESULT {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return m.err;
        int start = index < -1 || index >= count ? -1 : index;
        for (int k = 1; k <= count; ++k) {
            int i = (start + k) % count;
            if (PrefixNoCase(items[static_cast<size_t>(i)], text, exact))
                return i;
        }
        return m.err;
    };
    if (message == m.add || message == m.insert) {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string s = text ? text : "";
        int at;
        if (message == m.add && sorted)
            at = static_cast<int>(std::upper_bound(items.begin(), items.end(), s, LessNoCase) - items.begin());
        else if (message == m.add || index == -1)
            at = count;
        else if (index < 0 || index > count) {
            result = m.err;
            return true;
        } else
            at = index;
        items.insert(items.begin() + at, s);
        data.insert(data.begin() + at, 0);
        w->ctl.selected.insert(w->ctl.selected.begin() + at, 0);
        if (w->ctl.current >= at)
            ++w->ctl.current;
        result = at;
    } else if (message == m.remove) {
        if (index < 0 || index >= count) {
            result = m.err;
            return true;
        }
        items.erase(items.begin() + index);
        data.erase(data.begin() + index);
        w->ctl.selected.erase(w->ctl.selected.begin() + index);
        if (w->ctl.current == index)
            w->ctl.current = -1;
        else if (w->ctl.current > index)
            --w->ctl.current;
        result = count - 1;
    } else if (message == m.reset) {
        items.clear();
        data.clear();
        w->ctl.selected.clear();
        w->ctl.current = -1;
        result = 0;
    } else if (message == m.setCur) {
        if (index < -1 || index >= count) {
            w->ctl.current = -1;
            result = m.err;
        } else {
            w->ctl.current = index;
            result = index == -1 ? m.err : index;
        }
    } else if (message == m.getCur) {
        result = w->ctl.current < 0 ? m.err : w->ctl.current;
    } else if (message == m.getText) {
        if (index < 0 || index >= count || !lParam) {
            result = m.err;
            return true;
        }
        const std::string& s = items[static_cast<size_t>(index)];
        std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
        result = static_cast<LRESULT>(s.size());
    } else if (message == m.getTextLen) {
        result = index < 0 || index >= count ? m.err : static_cast<LRESULT>(items[static_cast<size_t>(index)].size());
    } else if (message == m.count) {
        result = count;
    } else if (message == m.find) {
        result = find(false);
    } else if (message == m.findExact) {
        result = find(true);
    } else if (message == m.select) {
        result = find(false);
        if (result != m.err)
            w->ctl.current = static_cast<int>(result);
    } else if (message == m.getData) {
        result = index < 0 || index >= count ? m.err : data[static_cast<size_t>(index)];
    } else if (message == m.setData) {
        if (index < 0 || index >= count) {
            result = m.err;
            return true;
        }
        data[static_cast<size_t>(index)] = lParam;
        result = 0;
    } else {
        return false;
    }
    Invalidate(w, nullptr, true);
    return true;
}

LRESULT CALLBACK_ListBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LRESULT result;
    if (ListMessage(w, kListBox, (w->style & LBS_SORT) != 0, message, wParam, lParam, result))
        return result;
    switch (message) {
    case LB_GETTOPINDEX:
        return 0;
    case LB_GETSEL:
        return static_cast<int>(wParam) == w->ctl.current ? 1 : 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        int index = GET_Y_LPARAM(lParam) / 16;
        if (Find(hwnd) && index >= 0 && index < static_cast<int>(w->ctl.items.size()) && index != w->ctl.current) {
            w->ctl.current = index;
            if (w->style & LBS_NOTIFY)
                Notify(hwnd, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (w->style & LBS_NOTIFY)
            Notify(hwnd, LBN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK_ComboBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LRESULT result;
    if (ListMessage(w, kComboBox, (w->style & CBS_SORT) != 0, message, wParam, lParam, result)) {
        // The edit part of a combo box shows the current item.
        if (message == CB_SETCURSEL || message == CB_SELECTSTRING || message == CB_RESETCONTENT ||
            message == CB_DELETESTRING)
            w->text = w->ctl.current >= 0 ? w->ctl.items[static_cast<size_t>(w->ctl.current)] : std::string();
        return result;
    }
    switch (message) {
    case CB_LIMITTEXT:
        w->ctl.limit = static_cast<int>(wParam);
        return TRUE;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK_ScrollBar(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETPOS:
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
        SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), FALSE);
        return 0;
    case SBM_GETRANGE:
        GetScrollRange(hwnd, SB_CTL, reinterpret_cast<LPINT>(wParam), reinterpret_cast<LPINT>(lParam));
        return 0;
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// ---- Dialog manager ----

LRESULT CALLBACK_Dialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

// The controls of a dialog in creation order; the controls of a child that
// holds controls of its own (a property page, WS_EX_CONTROLPARENT) take its place.
void CollectControls(Window* parent, std::vector<Window*>& out, int depth)
{
    for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
        Window* c = *it;
        if ((c->exStyle & WS_EX_CONTROLPARENT) && depth < 8) {
            if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
                CollectControls(c, out, depth + 1);
            continue;
        }
        out.push_back(c);
    }
}

std::vector<Window*> TabOrder(Window* dialog)
{
    std::vector<Window*> order;
    CollectControls(dialog, order, 0);
    return order;
}

bool Focusable(const Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && (c->style & WS_TABSTOP); }

HWND DefaultButton(Window* dialog)
{
    LRESULT def = SendMessageA(dialog->handle, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == 0x534B /* DC_HASDEFID */ ? LOWORD(def) : IDOK;
    return GetDlgItem(dialog->handle, id);
}

// ---- MDI client ----

std::vector<Window*> MdiChildren(Window* client)
{
    std::vector<Window*> kids;
    for (Window* c : client->children)
        if (!c->destroying && (c->exStyle & WS_EX_MDICHILD))
            kids.push_back(c);
    return kids;
}

void MdiActivate(Window* client, HWND childHandle)
{
    HWND old = client->ctl.mdiActive;
    if (old == childHandle)
        return;
    Window* child = Find(childHandle);
    Window* oldChild = Find(old);
    if (oldChild) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        if (Find(old))
            SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(childHandle));
    }
    client->ctl.mdiActive = child ? childHandle : nullptr;
    if (!child)
        return;
    // A maximised child hands its state on to the newly active one.
    if (oldChild && Find(old) && (oldChild->style & WS_MAXIMIZE) && !(child->style & WS_MAXIMIZE))
        ShowWindow(childHandle, SW_MAXIMIZE);
    SetWindowPos(childHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!Find(childHandle))
        return;
    SendMessageA(childHandle, WM_NCACTIVATE, TRUE, 0);
    if (Find(childHandle))
        SendMessageA(childHandle, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Find(old) ? old : nullptr),
                     reinterpret_cast<LPARAM>(childHandle));
    Window* frame = client->parent;
    if (Find(childHandle) && frame && GetActiveWindow() == frame->handle) {
        HWND focus = GetFocus();
        if (!focus || !(focus == childHandle || IsChild(childHandle, focus)))
            SetFocus(childHandle);
    }
}

LRESULT CALLBACK_MdiClient(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* client = Find(hwnd);
    if (!client)
        return 0;
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpCreateParams) {
            auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(create->lpCreateParams);
            client->ctl.mdiWindowMenu = static_cast<HMENU>(ccs->hWindowMenu);
            client->ctl.mdiFirstChild = ccs->idFirstChild;
        }
        return 0;
    }
    case WM_MDICREATE: {
        auto* mcs = reinterpret_cast<MDICREATESTRUCTA*>(lParam);
        if (!mcs)
            return 0;
        RECT area = ClientRectOf(client);
        int count = static_cast<int>(MdiChildren(client).size());
        int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
        if (x == CW_USEDEFAULT) {
            x = (count % 8) * 24;
            y = (count % 8) * 24;
        }
        if (cx == CW_USEDEFAULT || cx == 0) {
            cx = area.right * 3 / 4;
            cy = area.bottom * 3 / 4;
        }
        DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                      WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        bool visible = (style & WS_VISIBLE) != 0;
        Window* active = Find(client->ctl.mdiActive);
        if (active && (active->style & WS_MAXIMIZE))
            style |= WS_MAXIMIZE;
        HMENU id = reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(client->ctl.mdiFirstChild + static_cast<UINT>(count)));
        HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy,
                                     hwnd, id, static_cast<HINSTANCE>(mcs->hOwner), mcs);
        if (!child)
            return 0;
        if (visible) {
            ShowWindow(child, (style & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_SHOW);
            if (Find(child))
                MdiActivate(client, child);
        }
        return reinterpret_cast<LRESULT>(Find(child) ? child : nullptr);
    }
    case WM_MDIACTIVATE: {
        Window* child = Find(reinterpret_cast<HWND>(wParam));
        if (child && child->parent == client)
            MdiActivate(client, child->handle);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        Window* active = Find(client->ctl.mdiActive);
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = active && (active->style & WS_MAXIMIZE) ? TRUE : FALSE;
        return reinterpret_cast<LRESULT>(active ? active->handle : nullptr);
    }
    case WM_MDIDESTROY: {
        HWND child = reinterpret_cast<HWND>(wParam);
        Window* c = Find(child);
        if (!c || c->parent != client)
            return 0;
        DestroyWindow(child);
        return 0;
    }
    case WM_MDINEXT: {
        auto kids = MdiChildren(client);
        if (kids.size() < 2)
            return 0;
        HWND from = wParam ? reinterpret_cast<HWND>(wParam) : client->ctl.mdiActive;
        auto it = std::find_if(kids.begin(), kids.end(), [&](Window* k) { return k->handle == from; });
        if (it == kids.end())
            return 0;
        Window* next;
        if (lParam) // previous: the one at the bottom
            next = kids.back();
        else
            next = it + 1 < kids.end() ? *(it + 1) : kids.front();
        MdiActivate(client, next->handle);
        if (!lParam && Find(from))
            SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MDIMAXIMIZE:
        ShowWindow(reinterpret_cast<HWND>(wParam), SW_MAXIMIZE);
        return 0;
    case WM_MDIRESTORE:
        ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
        return 0;
    case WM_MDICASCADE: {
        auto kids = MdiChildren(client);
        RECT area = ClientRectOf(client);
        int n = 0;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it, ++n) {
            if ((*it)->style & WS_MINIMIZE)
                continue;
            if ((*it)->style & WS_MAXIMIZE)
                ShowWindow((*it)->handle, SW_RESTORE);
            MoveWindow((*it)->handle, n * 24, n * 24, area.right * 3 / 4, area.bottom * 3 / 4, TRUE);
        }
        return TRUE;
    }
    case WM_MDITILE: {
        auto kids = MdiChildren(client);
        if (kids.empty())
            return TRUE;
        RECT area = ClientRectOf(client);
        int n = static_cast<int>(kids.size());
        int height = area.bottom / n;
        for (int i = 0; i < n; ++i) {
            if (kids[static_cast<size_t>(i)]->style & WS_MAXIMIZE)
                ShowWindow(kids[static_cast<size_t>(i)]->handle, SW_RESTORE);
            MoveWindow(kids[static_cast<size_t>(i)]->handle, 0, i * height, area.right, height, TRUE);
        }
        return TRUE;
    }
    case WM_MDIICONARRANGE:
        return 0;
    case WM_MDISETMENU: {
        Window* frame = client->parent;
        HMENU old = frame ? GetMenu(frame->handle) : nullptr;
        if (wParam && frame)
            SetMenu(frame->handle, reinterpret_cast<HMENU>(wParam));
        if (lParam)
            client->ctl.mdiWindowMenu = reinterpret_cast<HMENU>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
        Window* frame = client->parent;
        return reinterpret_cast<LRESULT>(frame ? GetMenu(frame->handle) : nullptr);
    }
    case WM_SIZE: {
        Window* active = Find(client->ctl.mdiActive);
        if (active && (active->style & WS_MAXIMIZE)) {
            RECT insets = NonClientInsets(active);
            MoveWindow(active->handle, -insets.left, -insets.top, LOWORD(lParam) + insets.left + insets.right,
                       HIWORD(lParam) + insets.top + insets.bottom, TRUE);
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (client->ctl.mdiActive && IsWindow(client->ctl.mdiActive))
            SetFocus(client->ctl.mdiActive);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace fvplatform::user {

void RegisterControlClasses()
{
    RegisterSystemClass("BUTTON", CALLBACK_Button, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0);
    RegisterSystemClass("EDIT", CALLBACK_Edit, CS_DBLCLKS, 0);
    RegisterSystemClass("STATIC", CALLBACK_Static, 0, 0);
    RegisterSystemClass("LISTBOX", CALLBACK_ListBox, CS_DBLCLKS, 0);
    RegisterSystemClass("COMBOBOX", CALLBACK_ComboBox, CS_DBLCLKS, 0);
    RegisterSystemClass("MDICLIENT", CALLBACK_MdiClient, 0, 0);
    RegisterSystemClass("SCROLLBAR", CALLBACK_ScrollBar, CS_DBLCLKS, 0);
    RegisterSystemClass(WC_DIALOG, CALLBACK_Dialog, CS_DBLCLKS | CS_SAVEBITS, 4 * static_cast<int>(sizeof(LRESULT)));
    RegisterCommonControlClasses();
}

bool IsMdiClient(const Window* w) { return w && w->cls && w->cls->name == "MDICLIENT"; }

void MdiChildLeaving(Window* client, HWND child)
{
    if (client->ctl.mdiActive != child)
        return;
    // Hand activation to the next child, or deactivate the leaving one
    // with no successor, before it is destroyed.
    Window* next = nullptr;
    for (Window* k : MdiChildren(client))
        if (k->handle != child && (k->style & WS_VISIBLE)) {
            next = k;
            break;
        }
    if (next) {
        MdiActivate(client, next->handle);
        return;
    }
    client->ctl.mdiActive = nullptr;
    if (IsWindow(child)) {
        SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(child))
            SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
}

void MdiChildGone(Window* client, HWND child)
{
    if (client->ctl.mdiActive == child)
        client->ctl.mdiActive = nullptr;
}

} // namespace fvplatform::user

LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* c = Find(client);
    switch (message) {
    case WM_COMMAND:
        if (c && IsMdiClient(c) && lParam == 0) {
            UINT id = LOWORD(wParam);
            UINT first = c->ctl.mdiFirstChild;
            if (first && id >= first) {
                for (Window* k : MdiChildren(c))
                    if (static_cast<UINT>(k->id) == id) {
                        MdiActivate(c, k->handle);
                        return 0;
                    }
            }
            if (HWND active = c->ctl.mdiActive; active && (id & 0xF000) == 0xF000 && IsWindow(active))
                return SendMessageA(active, WM_SYSCOMMAND, wParam, lParam);
        }
        break;
    case WM_SIZE:
        if (c)
            MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (c)
            SetFocus(client);
        return 0;
    case WM_NCACTIVATE:
        if (c && c->ctl.mdiActive && IsWindow(c->ctl.mdiActive))
            SendMessageA(c->ctl.mdiActive, WM_NCACTIVATE, wParam, lParam);
        break;
    default:
        break;
    }
    return DefWindowProcA(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(child);
    if (!w)
        return 0;
    Window* client = w->parent;
    switch (message) {
    case WM_CHILDACTIVATE:
        if (client && IsMdiClient(client))
            MdiActivate(client, child);
        return 0;
    case WM_CLOSE:
        if (client)
            SendMessageA(client->handle, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
        return 0;
    case WM_SETFOCUS:
        if (client && IsMdiClient(client) && client->ctl.mdiActive != child)
            MdiActivate(client, child);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
            if (client)
                SendMessageA(client->handle, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case SC_RESTORE:
            if (client)
                SendMessageA(client->handle, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case SC_NEXTWINDOW:
            if (client)
                SendMessageA(client->handle, WM_MDINEXT, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_MOUSEACTIVATE:
    case WM_LBUTTONDOWN:
        break;
    default:
        break;
    }
    return DefWindowProcA(child, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND, LPMSG) { return FALSE; }

// ---- Dialogs ----

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* d = Find(dialog);
    if (!d)
        return 0;
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (!Find(dialog))
            return 0;
        switch (message) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_QUERYNEWPALETTE:
            if (handled || message == WM_INITDIALOG)
                return handled;
            break;
        default:
            if (handled)
                return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
            break;
        }
    }
    switch (message) {
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        return MAKELONG(static_cast<WORD>(d->ctl.defaultId), 0x534B /* DC_HASDEFID */);
    case DM_SETDEFID:
        d->ctl.defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_ERASEBKGND:
        return 1;
    case WM_INITDIALOG:
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WM_SETFOCUS: {
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first)
            SetFocus(first);
        return 0;
    }
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    Window* d = Find(dialog);
    if (!d)
        return nullptr;
    auto order = TabOrder(d);
    if (order.empty())
        return nullptr;
    if (previous)
        std::reverse(order.begin(), order.end());
    auto it = std::find_if(order.begin(), order.end(), [&](Window* c) { return c->handle == control; });
    size_t start = it == order.end() ? order.size() - 1 : static_cast<size_t>(it - order.begin());
    for (size_t k = 1; k <= order.size(); ++k) {
        Window* c = order[(start + k) % order.size()];
        if (Focusable(c))
            return c->handle;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    Window* d = Find(dialog);
    if (!d)
        return nullptr;
    auto order = TabOrder(d);
    auto me = std::find_if(order.begin(), order.end(), [&](Window* c) { return c->handle == control; });
    if (me == order.end())
        return nullptr;
    // The group runs from the control with WS_GROUP to the one before the next WS_GROUP.
    auto start = me;
    while (start != order.begin() && !((*start)->style & WS_GROUP))
        --start;
    auto end = me + 1;
    while (end != order.end() && !((*end)->style & WS_GROUP))
        ++end;
    std::vector<Window*> group(start, end);
    size_t at = static_cast<size_t>(me - start);
    for (size_t k = 1; k < group.size(); ++k) {
        size_t i = previous ? (at + group.size() - k) % group.size() : (at + k) % group.size();
        Window* c = group[i];
        if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
            return c->handle;
    }
    return control;
}

namespace {

// The mnemonic of a control text: the character after a single "&".
char Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// Acts on a mnemonic as the dialog manager does: a label moves the focus to
// the control after it, a button is pressed, anything else takes the focus.
bool DoMnemonic(Window* d, char key)
{
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    if (!key)
        return false;
    auto order = TabOrder(d);
    for (size_t i = 0; i < order.size(); ++i) {
        Window* c = order[i];
        if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || Mnemonic(c->text) != key)
            continue;
        HWND h = c->handle;
        LRESULT code = SendMessageA(h, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_STATIC) {
            if (c->style & SS_NOTIFY)
                continue;
            for (size_t k = i + 1; k < order.size(); ++k)
                if (Focusable(order[k])) {
                    SetFocus(order[k]->handle);
                    return true;
                }
            return true;
        }
        if (code & DLGC_BUTTON) {
            DWORD type = c->style & BS_TYPEMASK;
            if (type == BS_GROUPBOX)
                continue;
            if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW)
                SetFocus(h);
            if (IsWindow(h))
                SendMessageA(h, BM_CLICK, 0, 0);
            return true;
        }
        SetFocus(h);
        return true;
    }
    return false;
}

} // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    Window* d = Find(dialog);
    if (!d || !msg)
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = msg->hwnd ? SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
                                 : 0;
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_RETURN: {
                HWND focus = GetFocus();
                Window* f = Find(focus);
                HWND button = nullptr;
                if (f && IsChild(dialog, focus) &&
                    (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                    button = focus;
                else
                    button = DefaultButton(d);
                int id = button ? GetDlgCtrlID(button) : IDOK;
                if (!button || IsWindowEnabled(button))
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                return TRUE;
            }
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (!cancel || IsWindowEnabled(cancel))
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            case VK_TAB:
                if (!(code & DLGC_WANTTAB)) {
                    HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) ? TRUE : FALSE);
                    if (next)
                        SetFocus(next);
                    return TRUE;
                }
                break;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (!(code & DLGC_WANTARROWS)) {
                    HWND focus = GetFocus();
                    HWND next = focus ? GetNextDlgGroupItem(dialog, focus,
                                                            msg->wParam == VK_LEFT || msg->wParam == VK_UP ? TRUE : FALSE)
                                      : nullptr;
                    if (next && next != focus) {
                        SetFocus(next);
                        // Moving onto an automatic radio button chooses it.
                        if (IsWindow(next) && (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                            (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                            SendMessageA(next, BM_CLICK, 0, 0);
                    }
                    return TRUE;
                }
                break;
            default:
                break;
            }
        }
    }
    if (msg->message == WM_SYSKEYDOWN && msg->wParam < 128 && std::isalnum(static_cast<int>(msg->wParam))) {
        if (DoMnemonic(d, static_cast<char>(msg->wParam)))
            return TRUE;
    }
    if (msg->message == WM_CHAR) {
        LRESULT code = msg->hwnd ? SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
        // Characters the focus does not take are mnemonics.
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam > ' ' && msg->wParam < 128 &&
            DoMnemonic(d, static_cast<char>(msg->wParam)))
            return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    Window* d = Find(dialog);
    if (!d)
        return FALSE;
    d->ctl.dialogEnded = true;
    d->ctl.dialogResult = result;
    return TRUE;
}

INT_PTR RunModalDialog(HWND dialog, HWND owner)
{
    Window* d = Find(dialog);
    if (!d)
        return -1;
    d->ctl.dialogEnded = false;
    bool disabledOwner = false;
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        if (IsWindow(dialog))
            SetActiveWindow(dialog);
    }
    RunModalLoop(
        dialog, [&] { return IsWindow(dialog) && !Find(dialog)->ctl.dialogEnded; },
        [&] {
            if (IsWindow(dialog))
                EndDialog(dialog, IDCANCEL);
        });
    INT_PTR result = IsWindow(dialog) ? Find(dialog)->ctl.dialogResult : IDCANCEL;
    if (disabledOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        ShowWindow(dialog, SW_HIDE);
    if (owner && IsWindow(owner))
        SetActiveWindow(GetAncestor(owner, GA_ROOT));
    return result;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    char* end = nullptr;
    const char* p = text;
    while (*p == ' ')
        ++p;
    long long value = std::strtoll(p, &end, 10);
    bool ok = end != p && (isSigned || value >= 0) && value <= 0xFFFFFFFFll && value >= -0x80000000ll;
    while (ok && *end == ' ')
        ++end;
    ok = ok && *end == '\0';
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
