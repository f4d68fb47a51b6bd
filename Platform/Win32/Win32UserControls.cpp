// The built-in window classes of the headless window system: buttons, edit
// fields, statics, list and combo boxes, the dialog class and the MDI client,
// with the dialog manager and the MDI default procedures.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32UserInternal.h"

using namespace fvplatform;
using namespace fvplatform::user;

namespace {

// Sends WM_COMMAND synchronously, with the control id in the low word of wParam and the
// notification code in the high word. The parent's handler runs before this returns and may
// destroy the control, so a caller that goes on using its Window pointer has to look the handle up
// again with Find. A control without a parent notifies nobody.
void Notify(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// Asks the parent to draw an owner-drawn item into dc.
void DrawOwnerItem(HWND control, HDC dc, UINT type, int item, const RECT& rect, ULONG_PTR data, UINT state)
{
    HWND parent = GetParent(control);
    if (!parent || !dc)
        return;
    // The item is requested as a whole: ODA_DRAWENTIRE is the one action used, so the parent
    // redraws content, selection and focus together. An item of -1 turns into 0xFFFFFFFF in
    // itemID, the Win32 mark for a selection field with nothing chosen.
    DRAWITEMSTRUCT dis{type, static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(item), ODA_DRAWENTIRE, state,
                       control, dc, rect, data};
    // The structure lives in this stack frame, which works because SendMessageA returns after the
    // parent has finished drawing.
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Collects the state bits that do not depend on the kind of control. Callers add their own on top:
// ODS_SELECTED for a pressed button, ODS_COMBOBOXEDIT for the field of a combo box. A disabled
// control reports ODS_DISABLED and ODS_GRAYED together, so an owner that tests either bit sees it.
UINT CommonState(HWND hwnd)
{
    UINT state = 0;
    if (!IsWindowEnabled(hwnd))
        state |= ODS_DISABLED | ODS_GRAYED;
    if (GetFocus() == hwnd)
        state |= ODS_FOCUS;
    return state;
}

// Paints through the owner: with WM_PRINTCLIENT into the given context,
// with WM_PAINT into the window's own.
template <class Draw>
void PaintOwnerDrawn(HWND hwnd, UINT message, WPARAM wParam, Draw draw)
{
    // With WM_PRINTCLIENT the context belongs to the sender, so it is neither opened nor released
    // here. BeginPaint and EndPaint bracket the WM_PAINT path, where they also validate the update
    // region; without them the window would go on receiving WM_PAINT.
    if (message == WM_PRINTCLIENT) {
        draw(reinterpret_cast<HDC>(wParam));
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    draw(dc);
    // The handle closes the paint, not a Window pointer: draw may have sent messages to the
    // parent, and a handler there may have destroyed the window.
    EndPaint(hwnd, &ps);
}

// The BS_ types are numbers in the low bits of the style, not separate flags, so they have to be
// masked and compared. A bit test would take BS_AUTOCHECKBOX (3) for BS_DEFPUSHBUTTON (1).
DWORD ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }

// Carries out one completed click, whether it came from the mouse, the space key or BM_CLICK. The
// automatic check state changes first and BN_CLICKED goes out last, so the parent's handler reads
// the new state. Types without automatic behaviour keep ctl.check as it is; their parent sets it
// through BM_SETCHECK.
void ClickButton(Window* w)
{
    HWND hwnd = w->handle;
    switch (ButtonType(w)) {
    case BS_AUTOCHECKBOX:
        // BM_SETCHECK can store values other than 0 and 1, and each non-zero one counts as checked
        // here: 2 goes to BST_UNCHECKED, not on to another state.
        w->ctl.check = w->ctl.check ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Cycles through unchecked 0, checked 1 and indeterminate 2: (2 + 1) % 3 is 0 again.
        w->ctl.check = (w->ctl.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        if (w->parent) {
            // Uncheck the other automatic radio buttons of the same group.
            auto& siblings = w->parent->children;
            // WS_GROUP marks the first member of a group in creation order, so the search needs
            // this order; the sibling list itself runs the other way round.
            std::vector<Window*> order(siblings.rbegin(), siblings.rend()); // creation order
            auto me = std::find(order.begin(), order.end(), w);
            auto start = me;
            // Walks back to the nearest WS_GROUP at or before the button, or to the first sibling
            // when there is none. With five siblings where the first and fourth carry WS_GROUP and
            // w is the third, start becomes the first and the loop below ends at the fourth.
            while (start != order.begin() && !((*start)->style & WS_GROUP))
                --start;
            for (auto it = start; it != order.end(); ++it) {
                // The first member usually carries WS_GROUP itself; without the test against start
                // the loop would end before it had cleared anything.
                if (it != start && ((*it)->style & WS_GROUP))
                    break;
                // Labels, push buttons and non-automatic radio buttons may stand within the same
                // group; they keep their state, as does w, which is set below.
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
    // Repainting may have led to foreign code, so the handle copied at the top is looked up before
    // the parent is told.
    if (Find(hwnd))
        Notify(hwnd, BN_CLICKED);
}

// Paints a push button (a frame, two pixels for the default one, round its
// centred text) or a check box or radio button (a 13-pixel box, crossed when
// checked, and the text beside it); group boxes and the rest draw nothing.
void PaintButton(Window* w, HDC dc)
{
    // Painting goes ahead for a window or memory context; a null context gives kind 0 and ends
    // here as well.
    int kind = dc ? GetObjectType(dc) : 0;
    if (kind != OBJ_DC && kind != OBJ_MEMDC)
        return;
    DWORD type = ButtonType(w);
    RECT client = ClientRectOf(w);
    // oldFont stays null for a control without a font of its own, and then nothing is put back at
    // the end. With WM_PRINTCLIENT the context is the sender's, so it has to leave here with the
    // font it came with.
    HGDIOBJ oldFont = w->font ? SelectObject(dc, w->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(w->handle) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HBRUSH frame = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &client, frame);
        if (type == BS_DEFPUSHBUTTON) {
            RECT inner = client;
            // The second frame lies one pixel inside the first: for a client of 75 by 23 it runs
            // from 1,1 to 74,22.
            InflateRect(&inner, -1, -1);
            FrameRect(dc, &inner, frame);
        }
        DrawTextA(dc, w->text.c_str(), -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON) {
        // The ground behind the box and its text is the parent's, as a static's is.
        HWND hwnd = w->handle;
        HWND parent = GetParent(hwnd);
        // The parent may also change text colour and background mode in dc while it answers. The
        // question therefore comes after the defaults set above and before the text is drawn; the
        // other way round the defaults would undo the parent's choice.
        auto ground = reinterpret_cast<HBRUSH>(
            parent ? SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))
                   : 0);
        // The parent's handler may have destroyed the button, after which w must not be read. The
        // context outlives the button, so it still gets its old font back.
        if (!Find(hwnd)) {
            if (oldFont)
                SelectObject(dc, oldFont);
            return;
        }
        FillRect(dc, &client, ground ? ground : GetSysColorBrush(COLOR_BTNFACE));
        // Centres the 13-pixel box vertically: a client 25 high gives (25 - 13) / 2 = 6, so the
        // box runs from 6 to 19.
        int top = client.top + (client.bottom - client.top - 13) / 2;
        RECT box{client.left, top, client.left + 13, top + 13};
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &box, frame);
        if (w->ctl.check == BST_CHECKED) {
            RECT mark = box;
            // Three pixels off each side of the 13-pixel box leave a filled square of 7 by 7 as
            // the mark. Check values other than BST_CHECKED draw none.
            InflateRect(&mark, -3, -3);
            FillRect(dc, &mark, frame);
        }
        RECT text = client;
        // 13 pixels for the box and a gap of 4 before the text.
        text.left += 17;
        DrawTextA(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
}

// A mouse click spans two messages: the press takes focus and capture and sets ctl.pressed, the
// release gives the capture back and clicks if it ends inside the client, so dragging off the
// button cancels. The space key and BM_CLICK go straight to ClickButton. A handle that Find does
// not know gets 0.
LRESULT CALLBACK_Button(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case BM_GETCHECK:
        return w->ctl.check;
    case BM_SETCHECK:
        // Stores the value without telling the parent and without touching the other radio buttons
        // of the group. CheckRadioButton relies on this and sets each button of its range itself.
        w->ctl.check = static_cast<int>(wParam);
        Invalidate(w, nullptr, true);
        return 0;
    case BM_GETSTATE:
        // The check value sits in the low bits, 0x0004 stands for pressed and 0x0008 for focused:
        // a checked button with the focus returns 1 | 8 = 9.
        return w->ctl.check | (w->ctl.pressed ? 0x0004 : 0) | (GetFocus() == hwnd ? 0x0008 : 0);
    case BM_SETSTATE:
        w->ctl.pressed = wParam != 0;
        return 0;
    case BM_SETSTYLE:
        // The button type and its options fill the low word of the style, while the WS_ bits in
        // the high word, among them WS_VISIBLE and WS_DISABLED, have to survive. DM_SETDEFID uses
        // this to swap BS_PUSHBUTTON and BS_DEFPUSHBUTTON on a live button.
        w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(LOWORD(wParam));
        return 0;
    case BM_CLICK:
        if (!(w->style & WS_DISABLED))
            ClickButton(w);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Moving the focus runs handlers of other windows, which may destroy this button; w is
        // written after the lookup has confirmed it.
        if (Find(hwnd)) {
            w->ctl.pressed = true;
            SetCapture(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        if (w->ctl.pressed) {
            // The pressed state and the capture are given up before the click, because the
            // parent's BN_CLICKED handler may open a dialog or destroy the button, and neither
            // should happen while the mouse is still captured here.
            w->ctl.pressed = false;
            ReleaseCapture();
            RECT client = ClientRectOf(w);
            // With the capture set, the release can arrive from outside the button. GET_X_LPARAM
            // and GET_Y_LPARAM keep the sign, so a point left of or above the client is negative
            // and fails PtInRect.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (PtInRect(&client, p))
                ClickButton(w);
        }
        return 0;
    case WM_KEYUP:
        // The click comes with the release of the key, so the repeated WM_KEYDOWN messages of a
        // held key do not click again and again.
        if (wParam == VK_SPACE)
            ClickButton(w);
        return 0;
    case WM_GETDLGCODE: {
        DWORD type = ButtonType(w);
        // The dialog manager steers by these codes. IsDialogMessageA lets Enter press a focused
        // button that reports one of the two push button codes, and DM_SETDEFID restyles by them.
        // Owner-drawn buttons and check boxes report neither, so Enter goes to the default button
        // instead and their style stays as it is.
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
        // A group box covers the controls it frames; being transparent to hit testing lets the
        // mouse reach them.
        if (ButtonType(w) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (ButtonType(w) == BS_OWNERDRAW) {
            PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) {
                UINT state = CommonState(hwnd) | (w->ctl.pressed ? ODS_SELECTED : 0u);
                DrawOwnerItem(hwnd, dc, ODT_BUTTON, 0, ClientRectOf(w), 0, state);
            });
            return 0;
        }
        PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) { PaintButton(w, dc); });
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The selection held to the text, start first.
void SelectionIn(const Window* w, DWORD& a, DWORD& b)
{
    // The stored positions can lie past the end of the text, since ComboSelect for one replaces
    // the text without touching them. With 3 characters and a stored selection of 5 to 9, both
    // ends become 3. A selEnd below selStart collapses to an empty selection at a.
    a = std::min<DWORD>(w->ctl.selStart, static_cast<DWORD>(w->text.size()));
    b = std::min<DWORD>(std::max(w->ctl.selEnd, a), static_cast<DWORD>(w->text.size()));
}

// Backspace removes the selection, or the character before the caret when there is none.
void Backspace(std::string& text, DWORD& a, DWORD b)
{
    // With abcd and a = b = 2, a becomes 1 and erase(1, 1) leaves acd. At position 0 with nothing
    // selected, erase(0, 0) changes nothing. The new caret position goes back to the caller
    // through a.
    if (a == b && a > 0)
        --a;
    text.erase(a, b - a);
}

// Paints a single-line edit (a multi-line one wraps its lines): the parent
// chooses colours and background through WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC
// when read-only or disabled); the text sits inside the margins, scrolled so
// that the caret stays in view, with the selection highlighted while focused.
void PaintEdit(Window* w, HDC dc)
{
    HWND hwnd = w->handle;
    int kind = dc ? GetObjectType(dc) : 0;
    if (kind != OBJ_DC && kind != OBJ_MEMDC)
        return;
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    const bool plain = enabled && !(w->style & ES_READONLY);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    HWND parent = GetParent(hwnd);
    auto brush = reinterpret_cast<HBRUSH>(
        parent ? SendMessageA(parent, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(hwnd))
               : 0);
    // The parent's answer may have cost the edit its life. Its font is not selected yet at this
    // point, so there is nothing to put back, unlike in PaintButton.
    if (!Find(hwnd))
        return;
    RECT client = ClientRectOf(w);
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(plain ? COLOR_WINDOW : COLOR_BTNFACE));
    HGDIOBJ oldFont = w->font ? SelectObject(dc, w->font) : nullptr;
    // The mask has as many characters as the text, so the selection positions and the widths
    // measured below fit it unchanged.
    const std::string text = (w->style & ES_PASSWORD) ? std::string(w->text.size(), '*') : w->text;
    RECT area = client;
    area.left += w->ctl.leftMargin;
    area.right -= w->ctl.rightMargin;
    if (w->style & ES_MULTILINE) {
        // A multi-line field is drawn from its top, wrapped at words; scrolling, caret and
        // highlight belong to the single-line branch below.
        DrawTextA(dc, text.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    } else {
        // The width in pixels of the first n characters in the selected font. Caret and selection
        // edges are found as x plus such a width, so they move along when the text is scrolled or
        // aligned.
        auto width = [&](size_t n) {
            SIZE size{};
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(n), &size);
            return static_cast<int>(size.cx);
        };
        const int room = std::max(0, static_cast<int>(area.right - area.left));
        const int whole = width(text.size());
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        // The line sits in the middle of a field taller than it.
        area.top += std::max(0, static_cast<int>(area.bottom - area.top - metrics.tmHeight) / 2);
        int x = area.left;
        if (whole <= room) {
            if (w->style & ES_RIGHT)
                x = area.right - whole;
            else if (w->style & ES_CENTER)
                x = area.left + (room - whole) / 2;
        } else {
            // Text wider than the field moves left just far enough to bring the caret, ctl.selEnd,
            // to the right edge. With 100 pixels of room and the caret 130 pixels into the text, x
            // moves 30 to the left; with the caret at 60 the line stays at the left margin.
            x -= std::max(0, width(std::min<size_t>(w->ctl.selEnd, text.size())) - room);
        }
        ExtTextOutA(dc, x, area.top, ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        const DWORD a = std::min<DWORD>(w->ctl.selStart, static_cast<DWORD>(text.size()));
        const DWORD b = std::min<DWORD>(w->ctl.selEnd, static_cast<DWORD>(text.size()));
        // Focus alone is not enough, as a caret exists after the handling of WM_SETFOCUS has
        // created it. The bound of area.right - 1 keeps the one-pixel caret visible when it would
        // stand right behind text that fills the field.
        if (GetFocus() == hwnd && CaretOwner() == hwnd)
            SetCaretPos(std::min<int>(x + width(std::min<size_t>(w->ctl.selEnd, text.size())), area.right - 1),
                        area.top);
        // The complete line is on screen already; the selected part is covered with the highlight
        // and written again in its own colour. Cutting the marked rectangle to area keeps a
        // selection that reaches into scrolled-out text off the margins.
        if (GetFocus() == hwnd && a < b) {
            RECT marked{x + width(a), area.top, x + width(b), area.top + metrics.tmHeight};
            IntersectRect(&marked, &marked, &area);
            FillRect(dc, &marked, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            ExtTextOutA(dc, x + width(a), area.top, ETO_CLIPPED, &marked, text.c_str() + a, b - a, nullptr);
        }
    }
    if (oldFont)
        SelectObject(dc, oldFont);
}

// The caret has no field of its own: ctl.selEnd is its position, and selStart equal to selEnd
// means nothing is selected. Lines are counted by line feeds in w->text. Undo has one level, with
// ctl.undoText holding the text before the last change and ctl.canUndo telling whether it counts.
LRESULT CALLBACK_Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        // Text set by message starts afresh: it counts as unmodified and the caret returns to the
        // start. The parent hears EN_CHANGE, without the EN_UPDATE that comes first when the user
        // types.
        w->ctl.modified = false;
        w->ctl.selStart = w->ctl.selEnd = 0;
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_CHANGE);
        return r;
    }
    case WM_CHAR: {
        if (w->style & ES_READONLY)
            return 0;
        // Bytes from 0x80 up are negative where char is signed. The casts to unsigned char in the
        // tests below keep such letters from being dropped as control characters and from reaching
        // toupper and tolower as negative values.
        char c = static_cast<char>(wParam);
        std::string& text = w->text;
        // The copy is taken before the text changes but becomes the undo text after the key has
        // been accepted, so a rejected key leaves the earlier undo state alone.
        std::string before = text;
        DWORD a = 0, b = 0;
        SelectionIn(w, a, b);
        if (c == '\b') {
            Backspace(text, a, b);
        } else if (static_cast<unsigned char>(c) >= 32 || (c == '\r' && (w->style & ES_MULTILINE))) {
            // The limit is held against the text without its selection, which the character
            // replaces. With a limit of 5, a full text of 5 and 2 characters selected, 5 - 2 = 3
            // is below 5 and the key is taken. A limit of 0 means none.
            if (w->ctl.limit > 0 && text.size() - (b - a) >= static_cast<size_t>(w->ctl.limit)) {
                Notify(hwnd, EN_MAXTEXT);
                return 0;
            }
            if ((w->style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
                MessageBeep(0);
                return 0;
            }
            if (w->style & ES_UPPERCASE)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (w->style & ES_LOWERCASE)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Replaces the selection, or inserts at the caret when a and b are equal. Enter
            // arrives as a carriage return and is stored as a line feed, the character by which
            // the line messages count.
            text.replace(a, b - a, 1, c == '\r' ? '\n' : c);
            ++a;
        } else {
            return 0;
        }
        w->ctl.selStart = w->ctl.selEnd = a;
        w->ctl.modified = true;
        w->ctl.undoText = before;
        w->ctl.canUndo = true;
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_UPDATE);
        // The EN_UPDATE handler may have destroyed the edit, in which case EN_CHANGE must not
        // follow.
        if (Find(hwnd))
            Notify(hwnd, EN_CHANGE);
        return 0;
    }
    case EM_REPLACESEL:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR: {
        // All four messages end in one replacement of the selection by insert. For WM_CUT and
        // WM_CLEAR it stays empty, which deletes the selection. A read-only field refuses the
        // three user commands, though WM_CUT still copies, whereas EM_REPLACESEL goes through as
        // in Win32.
        std::string insert;
        if (message == EM_REPLACESEL) {
            insert = lParam ? reinterpret_cast<const char*>(lParam) : "";
        } else if (message == WM_PASTE) {
            if (w->style & ES_READONLY)
                return 0;
            if (OpenClipboard(hwnd)) {
                if (HANDLE h = GetClipboardData(CF_TEXT)) {
                    if (auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)))) {
                        // The size of the memory block bounds the read, so text without a
                        // terminating zero does not lead past the block.
                        insert.assign(p, strnlen(p, GlobalSize(static_cast<HGLOBAL>(h))));
                        GlobalUnlock(static_cast<HGLOBAL>(h));
                    }
                }
                CloseClipboard();
            }
        } else if (w->style & ES_READONLY) {
            if (message == WM_CUT)
                SendMessageA(hwnd, WM_COPY, 0, 0);
            return 0;
        }
        // The copy has to come first, since the replacement below removes the selection it reads.
        if (message == WM_CUT)
            SendMessageA(hwnd, WM_COPY, 0, 0);
        std::string& text = w->text;
        DWORD a = std::min<DWORD>(w->ctl.selStart, static_cast<DWORD>(text.size()));
        DWORD b = std::min<DWORD>(std::max(w->ctl.selEnd, a), static_cast<DWORD>(text.size()));
        // A single-line field takes pasted text up to the first line break: of two lines it keeps
        // the first. Without a break find_first_of returns npos and substr keeps everything.
        if (!(w->style & ES_MULTILINE))
            insert = insert.substr(0, insert.find_first_of("\r\n"));
        if (w->ctl.limit > 0) {
            // Room left once the selection is gone: limit 10, 8 characters and 3 of them selected
            // leave 10 - 5 = 5. The comparison comes before the subtraction because the sizes are
            // unsigned and would wrap when the text is already longer than the limit, as after a
            // later EM_LIMITTEXT.
            size_t room = static_cast<size_t>(w->ctl.limit) > text.size() - (b - a)
                              ? static_cast<size_t>(w->ctl.limit) - (text.size() - (b - a))
                              : 0;
            if (insert.size() > room) {
                insert.resize(room);
                Notify(hwnd, EN_MAXTEXT);
            }
        }
        w->ctl.undoText = text;
        w->ctl.canUndo = true;
        text.replace(a, b - a, insert);
        // The caret ends up behind the inserted text, with nothing selected.
        w->ctl.selStart = w->ctl.selEnd = a + static_cast<DWORD>(insert.size());
        w->ctl.modified = true;
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_UPDATE);
        if (Find(hwnd))
            Notify(hwnd, EN_CHANGE);
        return 0;
    }
    case WM_COPY: {
        DWORD a = std::min<DWORD>(w->ctl.selStart, static_cast<DWORD>(w->text.size()));
        DWORD b = std::min<DWORD>(std::max(w->ctl.selEnd, a), static_cast<DWORD>(w->text.size()));
        // An empty selection and a password field leave the clipboard as it is. OpenClipboard
        // stands last in the condition, so the clipboard is not left open on those two paths.
        if (a == b || (w->style & ES_PASSWORD) || !OpenClipboard(hwnd))
            return 0;
        std::string part = w->text.substr(a, b - a);
        // CF_TEXT data is zero-terminated and lies in moveable memory, hence the extra byte and
        // GMEM_MOVEABLE.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
        if (auto* p = static_cast<char*>(GlobalLock(h))) {
            std::memcpy(p, part.c_str(), part.size() + 1);
            GlobalUnlock(h);
        }
        EmptyClipboard();
        // On success the clipboard owns the block, so it must not be freed here.
        SetClipboardData(CF_TEXT, h);
        CloseClipboard();
        return 0;
    }
    case EM_CANUNDO:
        return w->ctl.canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: {
        if (!w->ctl.canUndo)
            return FALSE;
        // The swap keeps the text being left as the new undo text, so a second undo brings it
        // back: the message toggles between two versions.
        std::swap(w->text, w->ctl.undoText);
        w->ctl.selStart = w->ctl.selEnd = static_cast<DWORD>(w->text.size());
        w->ctl.modified = true;
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
        w->ctl.canUndo = false;
        w->ctl.undoText.clear();
        return 0;
    case EM_GETLIMITTEXT:
        // 30000 is reported while ctl.limit is 0 or below; typing and pasting check against
        // ctl.limit itself and so are not held to this number.
        return w->ctl.limit > 0 ? w->ctl.limit : 30000;
    case EM_SCROLLCARET:
        return TRUE;
    case EM_GETLINECOUNT:
        return 1 + static_cast<LRESULT>(std::count(w->text.begin(), w->text.end(), '\n'));
    case EM_LINEINDEX: {
        LONG line = static_cast<LONG>(static_cast<LONG_PTR>(wParam));
        if (line < 0) {
            // A negative line stands for the one that holds the start of the selection; its index
            // is the number of line feeds before that position.
            line = static_cast<LONG>(std::count(w->text.begin(), w->text.begin() + std::min<size_t>(w->ctl.selStart, w->text.size()), '\n'));
        }
        size_t at = 0;
        for (LONG i = 0; i < line; ++i) {
            at = w->text.find('\n', at);
            if (at == std::string::npos)
                return -1;
            ++at;
        }
        return static_cast<LRESULT>(at);
    }
    case EM_LINEFROMCHAR: {
        size_t at = static_cast<LONG_PTR>(wParam) < 0 ? w->ctl.selStart : static_cast<size_t>(wParam);
        at = std::min(at, w->text.size());
        return static_cast<LRESULT>(std::count(w->text.begin(), w->text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    }
    case EM_LINELENGTH: {
        if (static_cast<LONG_PTR>(wParam) < 0) {
            // The characters left unselected on the lines that hold the selection.
            DWORD a = 0, b = 0;
            SelectionIn(w, a, b);
            // Looks back for the break before the selection and ahead for the one after it. In
            // abc, line feed, def with 1 to 5 selected, first is 0 and last is 7, giving (1 - 0) +
            // (7 - 5) = 3: the unselected a, e and f.
            size_t first = w->text.rfind('\n', a == 0 ? std::string::npos : a - 1);
            first = a == 0 || first == std::string::npos ? 0 : first + 1;
            size_t last = w->text.find('\n', b);
            last = last == std::string::npos ? w->text.size() : last;
            return static_cast<LRESULT>((a - first) + (last - b));
        }
        // The length of the line that holds the character index.
        size_t at = static_cast<size_t>(wParam);
        at = std::min(at, w->text.size());
        // The search starts one before the index, so an index on a line feed belongs to the line
        // it ends. In ab, line feed, cde index 2 gives length 2 and index 3 gives length 3.
        size_t begin = w->text.rfind('\n', at == 0 ? std::string::npos : at - 1);
        begin = begin == std::string::npos || at == 0 ? 0 : begin + 1;
        if (at > 0 && w->text[at - 1] == '\n')
            begin = at;
        size_t end = w->text.find('\n', begin);
        return static_cast<LRESULT>((end == std::string::npos ? w->text.size() : end) - begin);
    }
    case EM_GETLINE: {
        // The first WORD of the buffer holds its size; the line is not zero-terminated.
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer)
            return 0;
        // The size has to be read before the line is copied, as the copy overwrites it. memcpy
        // reads it without requiring the buffer to be aligned for a WORD.
        WORD size;
        std::memcpy(&size, buffer, sizeof size);
        // Uses the lookup of EM_LINEINDEX by a direct call; its -1 for a line that does not exist
        // becomes a count of 0 characters copied.
        size_t begin = static_cast<size_t>(CALLBACK_Edit(hwnd, EM_LINEINDEX, wParam, 0));
        if (static_cast<LRESULT>(begin) == -1)
            return 0;
        size_t end = w->text.find('\n', begin);
        std::string line = w->text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // A line longer than the buffer is cut to the size the caller gave, and the result is the
        // number of characters copied.
        size_t n = std::min<size_t>(line.size(), size);
        std::memcpy(buffer, line.data(), n);
        return static_cast<LRESULT>(n);
    }
    case WM_KEYDOWN: {
        DWORD len = static_cast<DWORD>(w->text.size());
        DWORD& caret = w->ctl.selEnd;
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        DWORD anchor = w->ctl.selStart;
        DWORD pos = std::min(caret, len);
        switch (wParam) {
        case VK_LEFT:
            pos = pos > 0 ? pos - 1 : 0;
            break;
        case VK_RIGHT:
            pos = std::min(pos + 1, len);
            break;
        case VK_HOME:
            pos = 0;
            break;
        case VK_END:
            pos = len;
            break;
        case VK_DELETE:
            // With nothing selected, the character after the caret is selected first and WM_CLEAR
            // then removes it. Undo, limits and notifications thereby come from one place. At the
            // end of the text there is nothing to select and the replacement is empty.
            if (w->ctl.selStart == w->ctl.selEnd && w->ctl.selEnd < len)
                ++w->ctl.selEnd;
            SendMessageA(hwnd, WM_CLEAR, 0, 0);
            return 0;
        default:
            return 0;
        }
        caret = pos;
        if (!shift)
            w->ctl.selStart = pos;
        else
            w->ctl.selStart = anchor;
        if (w->ctl.selStart > w->ctl.selEnd)
            std::swap(w->ctl.selStart, w->ctl.selEnd);
        return 0;
    }
    case EM_SETSEL: {
        LONG len = static_cast<LONG>(w->text.size());
        LONG start = static_cast<LONG>(static_cast<LONG_PTR>(wParam));
        LONG end = static_cast<LONG>(lParam);
        // A negative start removes the selection and puts the caret at the end of the text.
        if (start < 0) {
            w->ctl.selStart = w->ctl.selEnd = static_cast<DWORD>(len);
            return 0;
        }
        // Start 0 with end -1 selects the whole text, since a negative end becomes its length.
        // Positions given in reverse are put in order below: 5 and 2 are stored as 2 and 5.
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        w->ctl.selStart = static_cast<DWORD>(std::min(start, end));
        w->ctl.selEnd = static_cast<DWORD>(std::max(start, end));
        Invalidate(w, nullptr, true);
        return 0;
    }
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = w->ctl.selStart;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = w->ctl.selEnd;
        // The return value has 16 bits for each end; positions above 65535 come through whole in
        // the two DWORDs, either of which may be left out.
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
    case EM_SETMARGINS:
        // The font's own margins are none here: EC_USEFONTINFO gives 0.
        if (wParam & EC_LEFTMARGIN)
            w->ctl.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 0 : LOWORD(lParam);
        // Both margins travel in one lParam, left in the low word and right in the high word. Each
        // is taken when its bit in wParam is set, so one can change without the other.
        if (wParam & EC_RIGHTMARGIN)
            w->ctl.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 0 : HIWORD(lParam);
        return 0;
    case EM_GETMARGINS:
        return MAKELONG(w->ctl.leftMargin, w->ctl.rightMargin);
    case EM_SETMODIFY:
        w->ctl.modified = wParam != 0;
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        // A single-line field shows where typing goes; its paint puts the caret at the selection's end.
        if (!(w->style & ES_MULTILINE)) {
            // The caret is to be as high as the control's font, so the font is selected into a
            // borrowed window context just to be measured and is taken out again before the
            // context goes back.
            HDC dc = GetDC(hwnd);
            HGDIOBJ oldFont = w->font ? SelectObject(dc, w->font) : nullptr;
            TEXTMETRICA metrics{};
            GetTextMetricsA(dc, &metrics);
            if (oldFont)
                SelectObject(dc, oldFont);
            ReleaseDC(hwnd, dc);
            // One pixel wide, the width PaintEdit allows for at the right edge, and at least one
            // pixel high even if no metrics were obtained.
            CreateCaret(hwnd, nullptr, 1, std::max<int>(1, metrics.tmHeight));
            ShowCaret(hwnd);
        }
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The window that gained the focus may have made a caret of its own, and a message queue
        // has one caret. Destroying it unasked could remove the other window's.
        if (CaretOwner() == hwnd)
            DestroyCaret();
        Invalidate(w, nullptr, true);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) { PaintEdit(w, dc); });
        return 0;
    case WM_GETDLGCODE:
        // IsDialogMessageA asks for these: DLGC_WANTCHARS keeps typed letters from being taken as
        // mnemonics, DLGC_WANTARROWS keeps the arrows from moving the focus, and DLGC_WANTALLKEYS
        // leaves Enter, Escape and Tab to a multi-line field.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((w->style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

constexpr DWORD kEtchedHorizontal = 0x10; // SS_ETCHEDHORZ

// An etched horizontal line along the static's top: a shadow row over a highlight row.
void PaintEtchedLine(Window* w, HDC dc)
{
    int kind = dc ? GetObjectType(dc) : 0;
    if (kind != OBJ_DC && kind != OBJ_MEMDC)
        return;
    const RECT client = ClientRectOf(w);
    RECT shadow{client.left, client.top, client.right, client.top + 1};
    FillRect(dc, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
    // A static one pixel high has room for the shadow row alone.
    if (client.bottom - client.top >= 2) {
        RECT light{client.left, client.top + 1, client.right, client.top + 2};
        FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
}

// Paints a text static: the parent chooses colours and background through
// WM_CTLCOLORSTATIC (the class library reflects it to link controls), then
// the text is drawn with the static's alignment.
void PaintStatic(Window* w, HDC dc)
{
    HWND hwnd = w->handle;
    HWND parent = GetParent(hwnd);
    // The SS_ types are numbers in the low five bits, so they are masked and compared, as button
    // types are.
    DWORD type = w->style & 0x1F;
    if (type == kEtchedHorizontal) {
        PaintEtchedLine(w, dc);
        return;
    }
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != 0x0B /* SS_SIMPLE */ &&
        type != 0x0C /* SS_LEFTNOWORDWRAP */)
        return;
    int kind = dc ? GetObjectType(dc) : 0;
    if (kind != OBJ_DC && kind != OBJ_MEMDC)
        return; // no drawing surface behind the context
    SetBkMode(dc, TRANSPARENT);
    auto brush = reinterpret_cast<HBRUSH>(
        parent ? SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)) : 0);
    // The parent answered a message just now and may have destroyed the static; w is not read
    // again before this lookup.
    if (!Find(hwnd))
        return;
    RECT client = ClientRectOf(w);
    if (!brush)
        brush = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = w->font ? SelectObject(dc, w->font) : nullptr;
    // Left, centred and right statics wrap at words; the other two text types are left aligned and
    // break where the text itself has line ends. An ampersand marks a mnemonic unless the style
    // turns prefixes off.
    UINT format = (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT) |
                  (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ? DT_WORDBREAK : 0u) |
                  ((w->style & 0x80L) /* SS_NOPREFIX */ ? DT_NOPREFIX : 0u);
    DrawTextA(dc, w->text.c_str(), -1, &client, format);
    if (oldFont)
        SelectObject(dc, oldFont);
}

LRESULT CALLBACK_Static(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse passes through to whatever lies beneath, so a label does not
        // block clicks meant for its parent.
        return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONUP:
        if (w->style & SS_NOTIFY)
            Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if ((w->style & 0x1F) == SS_OWNERDRAW) {
            PaintOwnerDrawn(hwnd, message, wParam,
                            [&](HDC dc) { DrawOwnerItem(hwnd, dc, ODT_STATIC, 0, ClientRectOf(w), 0, CommonState(hwnd)); });
            return 0;
        }
        PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) { PaintStatic(w, dc); });
        return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
        // The handle is kept in the window's property map and the previous one is returned.
        // Nothing is freed here, so both remain the caller's to release. The icon message passes
        // its handle in wParam, the image message in lParam.
        HANDLE old = w->props.count("fv.image") ? w->props["fv.image"] : nullptr;
        w->props["fv.image"] = message == STM_SETICON ? reinterpret_cast<HANDLE>(wParam) : reinterpret_cast<HANDLE>(lParam);
        Invalidate(w, nullptr, true);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        // count is asked first because operator[] on the map would add an empty entry for a static
        // that never had an image.
        return reinterpret_cast<LRESULT>(w->props.count("fv.image") ? w->props["fv.image"] : nullptr);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        Invalidate(w, nullptr, true);
        return r;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The order of sorted lists, byte by byte without regard to case. ListMessage searches with it by
// upper_bound, which needs the existing items to be in this same order. The casts to unsigned char
// are required, as std::tolower is undefined for negative values other than EOF.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// With exact set the lengths have to agree too: Apple is found by app when exact is false and by
// APPLE either way. An empty prefix fits each text in the loose form, and only the empty text in
// the exact one.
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
    // Each field names a role, and a table per class gives its LB_ or CB_ number. ListMessage
    // compares the incoming message with the fields, so both classes share one implementation.
    UINT add, insert, remove, reset, setCur, getCur, getText, getTextLen, count, find, findExact, select, getData,
        setData;
    // The answer for a bad index or a failed search, -1 in both classes.
    LRESULT err;
    WORD selChange;
};

// The values are assigned by position and have to follow the field order of ListMessages; two
// numbers swapped would still compile and answer the wrong message.
const ListMessages kListBox{LB_ADDSTRING,  LB_INSERTSTRING,    LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
                            LB_GETCURSEL,  LB_GETTEXT,         LB_GETTEXTLEN,   LB_GETCOUNT,     LB_FINDSTRING,
                            LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA, LB_SETITEMDATA, LB_ERR,
                            LBN_SELCHANGE};
const ListMessages kComboBox{CB_ADDSTRING, CB_INSERTSTRING,    CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
                             CB_GETCURSEL, CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_GETCOUNT,     CB_FINDSTRING,
                             CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA, CB_SETITEMDATA, CB_ERR,
                             CBN_SELCHANGE};

// Performs a list message on ctl.items, ctl.itemData and ctl.selected, which stay equally long and
// in step, and keeps ctl.current on the same item when others come or go. It returns whether the
// message belongs to the table; errors count as handled and are reported through result. No
// notification goes out, so changes made by program stay silent.
bool ListMessage(Window* w, const ListMessages& m, bool sorted, UINT message, WPARAM wParam, LPARAM lParam,
                 LRESULT& result)
{
    auto& items = w->ctl.items;
    auto& data = w->ctl.itemData;
    int count = static_cast<int>(items.size());
    // wParam is unsigned; the way through INT_PTR turns a passed -1 back into -1, which stands for
    // append, no selection or search from the top.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto find = [&](bool exact) -> LRESULT {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return m.err;
        // The search begins after the given item, wraps round and tries that item last: with 4
        // items and start 2 the order is 3, 0, 1, 2. An index out of range becomes -1, so item 0
        // comes first. In an empty list the loop does not run, which also avoids the division by
        // zero.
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
        // In a sorted list an added text goes behind those equal to it, so duplicates keep the
        // order in which they came. The insert message follows its index even in a sorted list,
        // and -1 appends.
        if (message == m.add && sorted)
            at = static_cast<int>(std::upper_bound(items.begin(), items.end(), s, LessNoCase) - items.begin());
        else if (message == m.add || index == -1)
            at = count;
        else if (index < 0 || index > count) {
            result = m.err;
            return true;
        } else
            at = index;
        // Texts, data and selection flags each get an entry at the same place; painting and the
        // other messages index all three by item number.
        items.insert(items.begin() + at, s);
        data.insert(data.begin() + at, 0);
        w->ctl.selected.insert(w->ctl.selected.begin() + at, 0);
        // An item placed at or before the current one pushes it down: with current 2, an insertion
        // at 1 makes it 3. With no current item, -1 is below each possible position and stays.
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
        // Removing the current item leaves none selected; removing one before it lowers the index
        // so that it still names the same item.
        if (w->ctl.current == index)
            w->ctl.current = -1;
        else if (w->ctl.current > index)
            --w->ctl.current;
        // count was taken before the removal, so this is the number of items left.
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
            // Index -1 clears the selection as asked and still answers the error value, as in
            // Win32. An index out of range clears it too.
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
        // The message carries no buffer size. The caller has to provide the length reported by the
        // getTextLen message plus one byte for the terminator.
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

bool OwnerDrawn(const Window* w, bool combo)
{
    return combo ? (w->style & (CBS_OWNERDRAWFIXED | 0x0020L)) != 0
                 : (w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

// Owner-drawn lists without LBS_HASSTRINGS keep the caller's value as item
// data and no text.
bool KeepsData(const Window* w, bool combo)
{
    return OwnerDrawn(w, combo) && !(w->style & (combo ? CBS_HASSTRINGS : LBS_HASSTRINGS));
}

// Handles add and insert for lists that keep the caller's value in place of a text. An empty text
// is stored to keep the arrays in step, and lParam becomes the item's data. It has to be tried
// before ListMessage, which would read that value as a string pointer. Sorting is off, as there
// are no texts to compare.
bool ListDataMessage(Window* w, const ListMessages& m, bool combo, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT& result)
{
    if (!KeepsData(w, combo) || (message != m.add && message != m.insert))
        return false;
    if (!ListMessage(w, m, false, message, wParam, reinterpret_cast<LPARAM>(""), result))
        return false;
    // A negative result means the index was refused and nothing was added, so there is no item to
    // give the data to.
    if (result >= 0)
        w->ctl.itemData[static_cast<size_t>(result)] = lParam;
    return true;
}

// Asks the parent for one height that holds for the whole list. The structure goes out with the
// present height in it, so a parent that does not answer, or answers 0, leaves it unchanged. It is
// sent while the control is handling WM_CREATE, before the creating call has returned.
void MeasureItems(HWND hwnd, Window* w, UINT type)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    MEASUREITEMSTRUCT mis{type, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(w->ctl.itemHeight), 0};
    SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (Find(hwnd) && mis.itemHeight > 0)
        w->ctl.itemHeight = static_cast<int>(mis.itemHeight);
}

bool MultiSelect(const Window* w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// Items of an owner-drawn list of variable height each have their own
// height, asked of the parent when the item is added.
bool VariableHeights(const Window* w)
{
    // While an item is being added or removed the two arrays differ in length for a moment. Until
    // FollowItemHeights has caught up, the list is treated as having one height for all items.
    return (w->style & LBS_OWNERDRAWVARIABLE) != 0 && w->ctl.heights.size() == w->ctl.items.size();
}

int ItemHeightAt(const Window* w, int index)
{
    if (VariableHeights(w) && index >= 0 && index < static_cast<int>(w->ctl.heights.size()))
        return w->ctl.heights[static_cast<size_t>(index)];
    return w->ctl.itemHeight;
}

int ItemTopAt(const Window* w, int index)
{
    if (!VariableHeights(w))
        return index * w->ctl.itemHeight;
    // Adds up the heights before the item. With heights 10, 20 and 15, item 2 starts at 30, and an
    // index equal to the count gives 45, the lower end of the list.
    int top = 0;
    for (int i = 0; i < index && i < static_cast<int>(w->ctl.heights.size()); ++i)
        top += w->ctl.heights[static_cast<size_t>(i)];
    return top;
}

// The item at a client y (may be out of range: -1 above, the count below).
int ItemAtY(const Window* w, int y)
{
    if (y < 0)
        return -1;
    // The lower bound of 1 keeps an item height of 0 from dividing by zero. The result may exceed
    // the count, so callers compare it with the number of items.
    if (!VariableHeights(w))
        return y / std::max(w->ctl.itemHeight, 1);
    // With heights 10, 20 and 15, y = 29 gives item 1, y = 30 item 2 and y = 45 gives 3, the
    // count, as nothing lies there.
    int top = 0, i = 0;
    for (; i < static_cast<int>(w->ctl.heights.size()); ++i) {
        top += w->ctl.heights[static_cast<size_t>(i)];
        if (y < top)
            return i;
    }
    return i;
}

// Keeps the heights in step with the items after a list message.
void FollowItemHeights(HWND hwnd, Window* w, UINT message, WPARAM wParam, LRESULT result, size_t countBefore)
{
    if (!(w->style & LBS_OWNERDRAWVARIABLE))
        return;
    auto& heights = w->ctl.heights;
    // If the heights are out of step they are refilled for the number of items before the message,
    // so the insertion or removal below acts on matching positions.
    if (heights.size() != countBefore)
        heights.assign(countBefore, w->ctl.itemHeight);
    if ((message == LB_ADDSTRING || message == LB_INSERTSTRING) && result >= 0 &&
        w->ctl.items.size() == countBefore + 1) {
        const auto at = static_cast<size_t>(result);
        // The default height goes in before the parent is asked. Both arrays then agree again
        // while the parent's handler runs, and that handler may itself send messages to the list.
        heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), w->ctl.itemHeight);
        HWND parent = GetParent(hwnd);
        if (!parent)
            return;
        MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(at), 0,
                              static_cast<UINT>(w->ctl.itemHeight),
                              static_cast<ULONG_PTR>(w->ctl.itemData[at])};
        SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        // The handler may have removed items or destroyed the list in the meantime, so window and
        // position are both checked again. The cap at 0x7FFF keeps a huge answer from becoming a
        // negative int.
        if (Find(hwnd) && at < w->ctl.heights.size())
            w->ctl.heights[at] = static_cast<int>(std::min<UINT>(mis.itemHeight, 0x7FFF));
    } else if (message == LB_DELETESTRING && w->ctl.items.size() + 1 == countBefore) {
        // wParam is the removed index. The size comparison above shows that an item really went,
        // so it was within range.
        heights.erase(heights.begin() + static_cast<std::ptrdiff_t>(wParam));
    } else if (message == LB_RESETCONTENT) {
        heights.clear();
    }
}

// Moves the current item for mouse and keyboard, held to the ends of the list; an empty list
// ignores it. In a single-selection list a move to the same item stops early and repeats no
// LBN_SELCHANGE. In an LBS_MULTIPLESEL list the selection flags stay as they are while the current
// item moves.
void MoveListCaret(HWND hwnd, Window* w, int index)
{
    int count = static_cast<int>(w->ctl.items.size());
    if (count == 0)
        return;
    index = std::max(0, std::min(index, count - 1));
    if (index == w->ctl.current && !MultiSelect(w))
        return;
    w->ctl.current = index;
    if (MultiSelect(w) && !(w->style & LBS_MULTIPLESEL)) {
        // Extended selection: moving selects only the new item.
        std::fill(w->ctl.selected.begin(), w->ctl.selected.end(), 0);
        w->ctl.selected[static_cast<size_t>(index)] = 1;
    }
    Invalidate(w, nullptr, true);
    if (w->style & LBS_NOTIFY)
        Notify(hwnd, LBN_SELCHANGE);
}

// A list box that is not owner-drawn shows its items itself: one line each
// from the first shown, the selection in the highlight colours, the current
// item framed while the box has the focus.
void PaintListBox(Window* w, HDC dc)
{
    int kind = dc ? GetObjectType(dc) : 0;
    if (kind != OBJ_DC && kind != OBJ_MEMDC)
        return;
    HWND hwnd = w->handle;
    RECT client = ClientRectOf(w);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = w->font ? SelectObject(dc, w->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const int count = static_cast<int>(w->ctl.items.size());
    for (int i = 0; i < count; ++i) {
        const int top = ItemTopAt(w, i);
        RECT r{0, top, client.right, top + ItemHeightAt(w, i)};
        if (r.bottom <= 0)
            continue;
        if (r.top >= client.bottom)
            break;
        // Lists with multiple selection have a flag per item, where ctl.current is just the item
        // with the focus. In the others ctl.current is the selection.
        const bool selected = MultiSelect(w) ? w->ctl.selected[static_cast<size_t>(i)] != 0 : i == w->ctl.current;
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = r;
        text.left += 2;
        DrawTextA(dc, w->ctl.items[static_cast<size_t>(i)].c_str(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((w->style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0u));
        if (i == w->ctl.current && GetFocus() == hwnd)
            DrawFocusRect(dc, &r);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
}

LRESULT CALLBACK_ListBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LRESULT result;
    // Taken before the message changes the list; FollowItemHeights compares it with the new count
    // to see whether an item came or went.
    const size_t countBefore = w->ctl.items.size();
    // Lists that keep data are served first, since for them lParam is a value and not the address
    // of a text.
    if (ListDataMessage(w, kListBox, false, message, wParam, lParam, result)) {
        FollowItemHeights(hwnd, w, message, wParam, result, countBefore);
        return result;
    }
    // Setting the one current selection has no meaning for a multiple-selection list, so it is
    // refused before ListMessage would move ctl.current.
    if (message == LB_SETCURSEL && MultiSelect(w))
        return LB_ERR;
    if (ListMessage(w, kListBox, (w->style & LBS_SORT) != 0 && !KeepsData(w, false), message, wParam, lParam, result)) {
        if (Window* still = Find(hwnd))
            FollowItemHeights(hwnd, still, message, wParam, result, countBefore);
        return result;
    }
    int count = static_cast<int>(w->ctl.items.size());
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_CREATE:
        // Lists of fixed height are measured once, here. Those of variable height ask item by item
        // in FollowItemHeights.
        if (w->style & LBS_OWNERDRAWFIXED)
            MeasureItems(hwnd, w, ODT_LISTBOX);
        return 0;
    case LB_GETTOPINDEX:
        return 0;
    case LB_SETTOPINDEX:
        return index >= 0 && index < std::max(count, 1) ? 0 : LB_ERR;
    case LB_GETSEL:
        if (index < 0 || index >= count)
            return LB_ERR;
        return MultiSelect(w) ? w->ctl.selected[static_cast<size_t>(index)] : (index == w->ctl.current ? 1 : 0);
    case LB_SETSEL: {
        if (!MultiSelect(w))
            return LB_ERR;
        int item = static_cast<int>(lParam);
        if (item < -1 || item >= count)
            return LB_ERR;
        // Item -1 sets or clears the flag of the whole list and leaves ctl.current where it is; a
        // single item also becomes the current one.
        for (int i = 0; i < count; ++i)
            if (item == -1 || i == item)
                w->ctl.selected[static_cast<size_t>(i)] = wParam ? 1 : 0;
        if (item >= 0)
            w->ctl.current = item;
        Invalidate(w, nullptr, true);
        return 0;
    }
    case LB_GETSELCOUNT:
        if (!MultiSelect(w))
            return LB_ERR;
        return std::count(w->ctl.selected.begin(), w->ctl.selected.end(), 1);
    case LB_GETSELITEMS: {
        if (!MultiSelect(w))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // index is wParam, here the number of entries the caller's array can take. With flags 0,
        // 1, 0, 1, 1 and room for 2, the array receives 1 and 3 and the answer is 2.
        for (int i = 0; i < count && n < index; ++i)
            if (w->ctl.selected[static_cast<size_t>(i)]) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_GETITEMHEIGHT:
        return ItemHeightAt(w, index);
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        // wParam names an item when each has its own height; otherwise it is ignored and the new
        // height holds for the whole list.
        if (VariableHeights(w)) {
            if (index < 0 || index >= count)
                return LB_ERR;
            w->ctl.heights[static_cast<size_t>(index)] = LOWORD(lParam);
        } else {
            w->ctl.itemHeight = LOWORD(lParam);
        }
        Invalidate(w, nullptr, true);
        return 0;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // An empty list still answers for index 0, with the place where its first item would go.
        if (!r || index < 0 || index >= std::max(count, 1))
            return LB_ERR;
        RECT client = ClientRectOf(w);
        const int top = ItemTopAt(w, index);
        *r = RECT{0, top, client.right, top + ItemHeightAt(w, index)};
        return 0;
    }
    case LB_SETTABSTOPS: {
        // Only a list box made to expand tabs takes stops; none given means every 32 units.
        if ((w->style & LBS_USETABSTOPS) == 0)
            return FALSE;
        const auto* stops = reinterpret_cast<const int*>(lParam);
        const int n = static_cast<int>(wParam);
        w->ctl.tabStops.clear();
        if (n > 0 && !stops)
            return FALSE;
        for (int i = 0; i < n; ++i)
            w->ctl.tabStops.push_back(stops[i]);
        return TRUE;
    }
    case LB_ITEMFROMPOINT: {
        int item = ItemAtY(w, GET_Y_LPARAM(lParam));
        bool outside = item < 0 || item >= count;
        // Gives the nearest item in the low word and 1 in the high word when the point lies
        // outside the items. With 3 items of height 16, y = 100 gives row 6, so the answer is item
        // 2 with the flag set. An empty list gives 0 with the flag.
        item = std::max(0, std::min(item, count - 1));
        return MAKELRESULT(static_cast<WORD>(item), outside ? 1 : 0);
    }
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (OwnerDrawn(w, false)) {
            PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) {
                RECT client = ClientRectOf(w);
                for (int i = 0; i < static_cast<int>(w->ctl.items.size()); ++i) {
                    if (!Find(hwnd) || i >= static_cast<int>(w->ctl.items.size()))
                        return;
                    const int top = ItemTopAt(w, i);
                    RECT r{0, top, client.right, top + ItemHeightAt(w, i)};
                    if (r.top >= client.bottom)
                        break;
                    bool selected = MultiSelect(w) ? w->ctl.selected[static_cast<size_t>(i)] != 0 : i == w->ctl.current;
                    UINT state = (selected ? ODS_SELECTED : 0u) |
                                 (GetFocus() == hwnd && i == w->ctl.current ? ODS_FOCUS : 0u) |
                                 (IsWindowEnabled(hwnd) ? 0u : static_cast<UINT>(ODS_DISABLED));
                    DrawOwnerItem(hwnd, dc, ODT_LISTBOX, i, r, static_cast<ULONG_PTR>(w->ctl.itemData[static_cast<size_t>(i)]),
                                  state);
                }
            });
            return 0;
        }
        PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) { PaintListBox(w, dc); });
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        int item = ItemAtY(w, GET_Y_LPARAM(lParam));
        if (!Find(hwnd) || item < 0 || item >= static_cast<int>(w->ctl.items.size()))
            return 0;
        if (w->style & LBS_MULTIPLESEL) {
            // A click toggles the item in a multiple-selection list.
            BYTE& sel = w->ctl.selected[static_cast<size_t>(item)];
            sel = sel ? 0 : 1;
            w->ctl.current = item;
            Invalidate(w, nullptr, true);
            if (w->style & LBS_NOTIFY)
                Notify(hwnd, LBN_SELCHANGE);
        } else if (item != w->ctl.current || MultiSelect(w)) {
            MoveListCaret(hwnd, w, item);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int caret = w->ctl.current;
        if (w->style & 0x0400L /* LBS_WANTKEYBOARDINPUT */) {
            HWND parent = GetParent(hwnd);
            // The parent may take over the key: -2 says it has dealt with it completely, 0 or more
            // names the item to move to, and -1 lets the usual handling below go on. A list
            // without a parent behaves as if -1 had come back.
            LRESULT r = parent ? SendMessageA(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(std::max(caret, 0))),
                                              reinterpret_cast<LPARAM>(hwnd))
                               : -1;
            if (!Find(hwnd) || r == -2)
                return 0;
            if (r >= 0) {
                MoveListCaret(hwnd, w, static_cast<int>(r));
                return 0;
            }
        }
        switch (wParam) {
        case VK_DOWN:
            // With no current item caret is -1, so Down chooses item 0. MoveListCaret holds the
            // index to the last item.
            MoveListCaret(hwnd, w, caret + 1);
            return 0;
        case VK_UP:
            MoveListCaret(hwnd, w, caret < 0 ? 0 : caret - 1);
            return 0;
        case VK_HOME:
            MoveListCaret(hwnd, w, 0);
            return 0;
        case VK_END:
            MoveListCaret(hwnd, w, count - 1);
            return 0;
        case VK_SPACE:
            if ((w->style & LBS_MULTIPLESEL) && caret >= 0) {
                BYTE& sel = w->ctl.selected[static_cast<size_t>(caret)];
                sel = sel ? 0 : 1;
                Invalidate(w, nullptr, true);
                if (w->style & LBS_NOTIFY)
                    Notify(hwnd, LBN_SELCHANGE);
            }
            return 0;
        default:
            return 0;
        }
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

// CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. The kind is a number in two bits, so it
// is masked and compared; the first two accept typed text, the third shows items alone.
bool HasEdit(const Window* w) { return (w->style & 0x3) != CBS_DROPDOWNLIST; }

// The selection field of an owner-drawn combo box, inside its edge and left
// of its button: never at x = 0, where the dropped list's items start.
constexpr int kComboEdge = 2;

RECT ComboFieldRect(const Window* w)
{
    RECT client = ClientRectOf(w);
    // With a client 100 wide and a scroll bar width of 17, the field ends at 100 - 2 - 17 = 81. A
    // box narrower than its button gets an empty field instead of one whose right side lies left
    // of its start.
    const int right = std::max<int>(kComboEdge, client.right - kComboEdge - GetSystemMetrics(SM_CXVSCROLL));
    return RECT{kComboEdge, kComboEdge, right, kComboEdge + w->ctl.fieldHeight};
}

// The height of the closed box: the field, its edge and the border.
int ComboClosedHeight(const Window* w) { return w->ctl.fieldHeight + 2 * kComboEdge + 2 * GetSystemMetrics(SM_CYBORDER); }

// The number of whole rows the dropped list can show. It is at least 1, so ComboFollowCurrent
// always has a row to keep the current item in, and the item height is kept from dividing by zero.
int ComboListRows(HWND list, const Window* w)
{
    RECT client{};
    GetClientRect(list, &client);
    return std::max(1, static_cast<int>(client.bottom) / std::max(w->ctl.itemHeight, 1));
}

// Keeps the current item among the rows the dropped list shows.
void ComboFollowCurrent(Window* w)
{
    if (!w->ctl.dropList)
        return;
    const int rows = ComboListRows(w->ctl.dropList, w);
    const int count = static_cast<int>(w->ctl.items.size());
    int& top = w->ctl.listTop;
    // Scrolls no further than needed. With 5 rows and top 0, current item 7 gives 7 - 5 + 1 = 3
    // and becomes the last row; going back up to item 1 makes it the first.
    if (w->ctl.current >= 0 && w->ctl.current < top)
        top = w->ctl.current;
    else if (w->ctl.current >= top + rows)
        top = w->ctl.current - rows + 1;
    // Holds the first row to the range that fills the list, for instance after items were removed.
    // With fewer items than rows it is 0.
    top = std::max(0, std::min(top, std::max(0, count - rows)));
    InvalidateRect(w->ctl.dropList, nullptr, TRUE);
}

// The choice made by the user, through keys, typing or the dropped list. Index, text and list are
// updated before CBN_SELCHANGE goes out, so the owner's handler finds the new state. An index out
// of range or already current does nothing, which makes the arrows silent at either end.
// CB_SETCURSEL does not come this way and sends nothing.
void ComboSelect(HWND hwnd, Window* w, int index)
{
    int count = static_cast<int>(w->ctl.items.size());
    if (count == 0 || index < 0 || index >= count || index == w->ctl.current)
        return;
    w->ctl.current = index;
    w->text = w->ctl.items[static_cast<size_t>(index)];
    Invalidate(w, nullptr, true);
    ComboFollowCurrent(w);
    Notify(hwnd, CBN_SELCHANGE);
}

// Drops the list: the owner hears CBN_DROPDOWN first and may size the box,
// whose height beyond the closed box is the list's.
void ComboDrop(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || w->ctl.dropped || (w->style & 0x3) == CBS_SIMPLE)
        return;
    // Set before the owner is told, so a handler that asks for the list again does not drop it
    // twice. A handler that closes it clears the flag, which the check after the notification
    // sees.
    w->ctl.dropped = true;
    Notify(hwnd, CBN_DROPDOWN);
    w = Find(hwnd);
    if (!w || !w->ctl.dropped)
        return;
    RECT box{};
    // Measured after CBN_DROPDOWN, since the owner may have resized the box in its handler.
    GetWindowRect(hwnd, &box);
    const int closed = ComboClosedHeight(w);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    // A box 200 high with an item height of 16 and one-pixel borders is 16 + 4 + 2 = 22 high when
    // closed and leaves 178 for the list. A box no higher than its closed part still gets one row
    // and the border.
    const int height = std::max<int>(box.bottom - box.top - closed, w->ctl.itemHeight + border);
    const int count = static_cast<int>(w->ctl.items.size());
    DWORD style = WS_POPUP | WS_BORDER;
    // The scroll bar appears when the items need more than the inner height: in a list 178 high,
    // 12 items of 16 make 192 and exceed 176.
    if (count * w->ctl.itemHeight > height - border)
        style |= WS_VSCROLL;
    HWND list = CreateWindowExA(WS_EX_TOPMOST, "ComboLBox", "", style, box.left, box.top + closed,
                                box.right - box.left, height, hwnd, nullptr, nullptr, nullptr);
    w = Find(hwnd);
    if (!w) {
        // Creating the list sent messages, and the box is gone. The list was not yet recorded in
        // ctl.dropList, so the box's WM_DESTROY could not have closed it.
        if (list)
            DestroyWindow(list);
        return;
    }
    if (!list)
        return;
    // The way back to the box. CALLBACK_ComboLBox reads it and also demands that ctl.dropList
    // names this list, so both links are set before the list is shown and first painted.
    SetWindowLongPtrA(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
    w->ctl.dropList = list;
    w->ctl.listTop = 0;
    ComboFollowCurrent(w);
    // Shown without being activated, so the focus and the keys stay with the box; losing the focus
    // would close the list again through WM_KILLFOCUS.
    ShowWindow(list, SW_SHOWNOACTIVATE);
}

// Closes the list; with ending set the owner first hears whether the choice
// stands (CBN_SELENDOK) or not (CBN_SELENDCANCEL).
void ComboCloseUp(HWND hwnd, int ending)
{
    Window* w = Find(hwnd);
    if (!w || !w->ctl.dropped)
        return;
    // An ending above 0 reports the choice as accepted, below 0 as cancelled, and 0 reports
    // neither, as CB_SHOWDROPDOWN uses it. The handler may close the list or destroy the box
    // itself, hence the second lookup.
    if (ending != 0) {
        Notify(hwnd, ending > 0 ? CBN_SELENDOK : CBN_SELENDCANCEL);
        w = Find(hwnd);
        if (!w || !w->ctl.dropped)
            return;
    }
    // The flag and the link are cleared before the list is destroyed. Messages sent to the list
    // during its destruction then fall through to DefWindowProcA, and a nested call finds nothing
    // left to close.
    w->ctl.dropped = false;
    if (HWND list = w->ctl.dropList) {
        w->ctl.dropList = nullptr;
        DestroyWindow(list);
    }
    if (Find(hwnd))
        Notify(hwnd, CBN_CLOSEUP);
}

// The dropped list of a combo box: a popup that asks the box's owner to draw
// each row it shows, as the box itself asks for its selection field.
LRESULT CALLBACK_ComboLBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto combo = reinterpret_cast<HWND>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    Window* box = combo ? Find(combo) : nullptr;
    // Until ComboDrop has linked the two windows, and again after ComboCloseUp has cut the link,
    // messages get default handling. Beyond this line box is valid and this window is its list.
    if (!box || box->ctl.dropList != hwnd)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const int height = std::max(box->ctl.itemHeight, 1);
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) {
            RECT client{};
            GetClientRect(hwnd, &client);
            const int rows = ComboListRows(hwnd, box);
            for (int row = 0; row < rows; ++row) {
                // Drawing a row runs the owner's code, which may close the list or destroy the
                // box, so both are confirmed again for each row.
                Window* still = Find(combo);
                if (!still || still->ctl.dropList != hwnd)
                    return;
                const int i = still->ctl.listTop + row;
                if (i >= static_cast<int>(still->ctl.items.size()))
                    break;
                RECT r{0, row * height, client.right, (row + 1) * height};
                const bool current = i == still->ctl.current;
                UINT state = (current ? ODS_SELECTED | ODS_FOCUS : 0u) |
                             (IsWindowEnabled(combo) ? 0u : static_cast<UINT>(ODS_DISABLED));
                if (OwnerDrawn(still, true))
                    DrawOwnerItem(combo, dc, ODT_COMBOBOX, i, r,
                                  static_cast<ULONG_PTR>(still->ctl.itemData[static_cast<size_t>(i)]), state);
                else {
                    FillRect(dc, &r, GetSysColorBrush(current ? COLOR_HIGHLIGHT : COLOR_WINDOW));
                    SetBkMode(dc, TRANSPARENT);
                    SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                    if (still->font)
                        SelectObject(dc, still->font);
                    RECT text = r;
                    text.left += 2;
                    DrawTextA(dc, still->ctl.items[static_cast<size_t>(i)].c_str(), -1, &text,
                              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                }
            }
        });
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
        // With the first shown item 3, a row height of 16 and y = 40 the item is 3 + 40 / 16 = 5.
        // The test for a negative y has to be separate, since -5 / 16 is 0 and would hit the first
        // row. The selection follows the mouse, and ComboSelect stays silent while it remains on
        // one row.
        const int i = box->ctl.listTop + GET_Y_LPARAM(lParam) / height;
        if (GET_Y_LPARAM(lParam) >= 0 && i < static_cast<int>(box->ctl.items.size()))
            ComboSelect(combo, box, i);
        return 0;
    }
    case WM_LBUTTONUP:
        // A release over a row takes it; elsewhere the list closes without a choice.
        if (GET_Y_LPARAM(lParam) >= 0 && box->ctl.listTop + GET_Y_LPARAM(lParam) / height <
                                             static_cast<int>(box->ctl.items.size())) {
            ComboSelect(combo, box, box->ctl.listTop + GET_Y_LPARAM(lParam) / height);
            // The CBN_SELCHANGE handler may have closed this list or dropped another; the closing
            // goes ahead if the box still names this one.
            if (Window* still = Find(combo); still && still->ctl.dropList == hwnd)
                ComboCloseUp(combo, 1);
        } else {
            ComboCloseUp(combo, -1);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // A click must not activate the popup: the box would lose the focus and cancel the list.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// A combo box that is not owner-drawn: its selection field (a drop-down
// list's; an edit child paints its own), framed, and the drop button.
void PaintComboBox(Window* w, HDC dc)
{
    int kind = dc ? GetObjectType(dc) : 0;
    if (kind != OBJ_DC && kind != OBJ_MEMDC)
        return;
    HWND hwnd = w->handle;
    RECT client = ClientRectOf(w);
    // The window may be higher than what is painted, as its height beyond the closed part is the
    // share of the dropped list.
    RECT box{0, 0, client.right, std::min<LONG>(client.bottom, w->ctl.fieldHeight + 2 * kComboEdge)};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT button{std::max<LONG>(0, box.right - kComboEdge - GetSystemMetrics(SM_CXVSCROLL)), kComboEdge,
                std::max<LONG>(0, box.right - kComboEdge), box.bottom - kComboEdge};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    // The arrow: a small triangle pointing down.
    HBRUSH ink = GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    for (int row = 0; row < 4; ++row) {
        // Four rows narrowing from 7 pixels to 1: row 0 covers cx - 3 up to cx + 4, row 3 just cx.
        RECT line{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
        FillRect(dc, &line, ink);
    }
    const int i = w->ctl.current;
    if ((w->style & 0x3) != CBS_DROPDOWNLIST || i < 0 || i >= static_cast<int>(w->ctl.items.size()))
        return;
    RECT field = ComboFieldRect(w);
    // The highlight shows while the list is closed; once it is down, the current row there carries
    // it instead.
    const bool selected = GetFocus() == hwnd && !w->ctl.dropped;
    if (selected)
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    HGDIOBJ oldFont = w->font ? SelectObject(dc, w->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!IsWindowEnabled(hwnd) ? COLOR_GRAYTEXT
                                 : selected            ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_WINDOWTEXT));
    RECT text = field;
    text.left += 2;
    DrawTextA(dc, w->ctl.items[static_cast<size_t>(i)].c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
}

// The text field is no window of its own: w->text and the selection positions belong to the box,
// which handles the typing itself. List messages are tried first, through the code shared with
// list boxes, and the rest is handled below. ctl.current and w->text are kept together, apart from
// typed text, which leaves no item current.
LRESULT CALLBACK_ComboBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LRESULT result;
    if (ListDataMessage(w, kComboBox, true, message, wParam, lParam, result)) {
        // A change of the items may move the current one out of the shown rows, so a dropped list
        // follows at once.
        ComboFollowCurrent(w);
        return result;
    }
    if (ListMessage(w, kComboBox, (w->style & CBS_SORT) != 0 && !KeepsData(w, true), message, wParam, lParam, result)) {
        // The edit part of a combo box shows the current item.
        if (message == CB_SETCURSEL || message == CB_SELECTSTRING || message == CB_RESETCONTENT ||
            message == CB_DELETESTRING)
            w->text = w->ctl.current >= 0 ? w->ctl.items[static_cast<size_t>(w->ctl.current)] : std::string();
        ComboFollowCurrent(w);
        return result;
    }
    switch (message) {
    case WM_CREATE:
        if (OwnerDrawn(w, true))
            MeasureItems(hwnd, w, ODT_COMBOBOX);
        // The closed field starts out as high as an item. CB_SETITEMHEIGHT with index -1 changes
        // it alone afterwards. The lookup is needed because measuring asked the parent.
        if (Window* still = Find(hwnd))
            still->ctl.fieldHeight = still->ctl.itemHeight;
        return 0;
    case WM_DESTROY:
        // The link is cut before the list is destroyed, for the same reason as in ComboCloseUp. A
        // box that is going away sends no closing notifications.
        if (HWND list = w->ctl.dropList) {
            w->ctl.dropList = nullptr;
            w->ctl.dropped = false;
            DestroyWindow(list);
        }
        return 0;
    case CB_SETITEMHEIGHT: {
        const int height = LOWORD(lParam);
        if (height == 0 || height > 255)
            return CB_ERR;
        if (static_cast<INT_PTR>(wParam) == -1)
            w->ctl.fieldHeight = height;
        else
            w->ctl.itemHeight = height;
        Invalidate(w, nullptr, true);
        ComboFollowCurrent(w);
        return 0;
    }
    case CB_GETITEMHEIGHT:
        return static_cast<INT_PTR>(wParam) == -1 ? w->ctl.fieldHeight : w->ctl.itemHeight;
    case CB_LIMITTEXT:
        w->ctl.limit = static_cast<int>(wParam);
        return TRUE;
    case CB_GETEDITSEL:
        if (!HasEdit(w))
            return CB_ERR;
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = w->ctl.selStart;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = w->ctl.selEnd;
        return MAKELONG(static_cast<WORD>(w->ctl.selStart), static_cast<WORD>(w->ctl.selEnd));
    case CB_SETEDITSEL: {
        if (!HasEdit(w))
            return CB_ERR;
        LONG len = static_cast<LONG>(w->text.size());
        SHORT a = static_cast<SHORT>(LOWORD(lParam)), b = static_cast<SHORT>(HIWORD(lParam));
        // The ends arrive as signed 16-bit words, and a negative one means the end of the text.
        // With 5 characters, 0 and -1 select 0 to 5. Unlike EM_SETSEL, a negative start gets no
        // treatment of its own.
        LONG start = a < 0 ? len : std::min<LONG>(a, len);
        LONG end = b < 0 ? len : std::min<LONG>(b, len);
        w->ctl.selStart = static_cast<DWORD>(std::min(start, end));
        w->ctl.selEnd = static_cast<DWORD>(std::max(start, end));
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        // Closing by message passes 0, so the owner hears CBN_CLOSEUP without a word on whether
        // the choice stands.
        if (wParam)
            ComboDrop(hwnd);
        else
            ComboCloseUp(hwnd, 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return w->ctl.dropped ? TRUE : FALSE;
    case WM_SETTEXT: {
        if (!HasEdit(w)) {
            // A drop list shows only its items: the text selects the item it names.
            LRESULT found = ListMessage(w, kComboBox, false, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam, result)
                                ? result
                                : CB_ERR;
            if (found == CB_ERR)
                return CB_ERR;
            // The search ignores case, so the text stored by the default handling below may differ
            // from the item in its capitals.
            w->ctl.current = static_cast<int>(found);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CHAR: {
        char c = static_cast<char>(wParam);
        if (!HasEdit(w)) {
            // Typing in a drop list selects the next item starting with the character.
            int count = static_cast<int>(w->ctl.items.size());
            for (int k = 1; k <= count; ++k) {
                // Starts after the current item and wraps round. With 4 items and current 2 the
                // order is 3, 0, 1, 2; with none current, (-1 + 1 + 4) % 4 = 0 comes first. Coming
                // back to the current item changes nothing, as ComboSelect ignores it.
                int i = (std::max(w->ctl.current, -1) + k + count) % count;
                const std::string& item = w->ctl.items[static_cast<size_t>(i)];
                if (!item.empty() && std::tolower(static_cast<unsigned char>(item[0])) ==
                                         std::tolower(static_cast<unsigned char>(c))) {
                    ComboSelect(hwnd, w, i);
                    break;
                }
            }
            return 0;
        }
        std::string& text = w->text;
        DWORD a = 0, b = 0;
        SelectionIn(w, a, b);
        if (c == '\b') {
            Backspace(text, a, b);
        } else if (static_cast<unsigned char>(c) >= 32) {
            if (w->ctl.limit > 0 && text.size() - (b - a) >= static_cast<size_t>(w->ctl.limit))
                return 0;
            text.replace(a, b - a, 1, c);
            ++a;
        } else {
            return 0;
        }
        w->ctl.selStart = w->ctl.selEnd = a;
        w->ctl.current = -1; // typed text names no item until it matches one
        Notify(hwnd, CBN_EDITUPDATE);
        // The box may not have survived the first notification.
        if (Find(hwnd))
            Notify(hwnd, CBN_EDITCHANGE);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_DOWN:
            if ((GetKeyState(VK_MENU) & 0x8000) && !w->ctl.dropped) {
                ComboDrop(hwnd);
                return 0;
            }
            // With no current item this is index 0. After the last item it is out of range and
            // ComboSelect ignores it.
            ComboSelect(hwnd, w, w->ctl.current + 1);
            return 0;
        case VK_UP:
            if ((GetKeyState(VK_MENU) & 0x8000) && w->ctl.dropped) {
                ComboCloseUp(hwnd, 1);
                return 0;
            }
            ComboSelect(hwnd, w, w->ctl.current < 0 ? 0 : w->ctl.current - 1);
            return 0;
        case VK_F4:
            if (w->ctl.dropped)
                ComboCloseUp(hwnd, 1);
            else
                ComboDrop(hwnd);
            return 0;
        case VK_RETURN:
            if (w->ctl.dropped)
                ComboCloseUp(hwnd, 1);
            return 0;
        case VK_ESCAPE:
            if (w->ctl.dropped)
                ComboCloseUp(hwnd, -1);
            return 0;
        default:
            return 0;
        }
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (OwnerDrawn(w, true)) {
            PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) {
                RECT client = ClientRectOf(w);
                RECT button{std::max<LONG>(0, client.right - kComboEdge - GetSystemMetrics(SM_CXVSCROLL)), kComboEdge,
                            std::max<LONG>(0, client.right - kComboEdge),
                            std::min<LONG>(client.bottom, kComboEdge + w->ctl.fieldHeight)};
                FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
                int i = w->ctl.current;
                // The field is selected while the box has the focus and its list is up.
                UINT state = CommonState(hwnd) | ODS_COMBOBOXEDIT |
                             (GetFocus() == hwnd && !w->ctl.dropped ? ODS_SELECTED : 0u);
                // With nothing selected, the owner gets item -1 and data 0, and paints an empty
                // field.
                DrawOwnerItem(hwnd, dc, ODT_COMBOBOX, i, ComboFieldRect(w),
                              i >= 0 ? static_cast<ULONG_PTR>(w->ctl.itemData[static_cast<size_t>(i)]) : 0, state);
            });
            return 0;
        }
        PaintOwnerDrawn(hwnd, message, wParam, [&](HDC dc) { PaintComboBox(w, dc); });
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Taking the focus runs other windows' handlers, so the box is looked up again. A simple
        // combo box has no list to drop. A click on the box while its list is down closes the list
        // and lets the choice stand.
        if (Window* still = Find(hwnd); still && (still->style & 0x3) != CBS_SIMPLE) {
            if (still->ctl.dropped)
                ComboCloseUp(hwnd, 1);
            else
                ComboDrop(hwnd);
        }
        return 0;
    case WM_KILLFOCUS:
        // The list must not outlive the focus, since the box would get no more keys to close it
        // with; the owner hears this as a cancelled choice.
        if (w->ctl.dropped)
            ComboCloseUp(hwnd, -1);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Holds no state of its own. Each SBM_ message becomes the matching scroll function with SB_CTL,
// which addresses the control itself and not the bars at a window's edges. SBM_SETRANGE asks for
// no redraw.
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
    // The child list reversed gives creation order, as in ClickButton. A hidden or disabled
    // container drops out with all it holds, so Tab and mnemonics do not reach inside. The depth
    // limit bounds the recursion; a container at that depth is listed like an ordinary control.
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

// What Tab may stop at. GetNextDlgGroupItem leaves WS_TABSTOP out of its own test, because in a
// radio group often one button alone carries it.
bool Focusable(const Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && (c->style & WS_TABSTOP); }

// Asks the dialog by message instead of reading ctl.defaultId, so a dialog procedure that answers
// DM_GETDEFID itself is heard. Without the mark in the high word the answer does not count and
// IDOK is used. The result is null if the dialog has no such control.
HWND DefaultButton(Window* dialog)
{
    LRESULT def = SendMessageA(dialog->handle, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == 0x534B /* DC_HASDEFID */ ? LOWORD(def) : IDOK;
    return GetDlgItem(dialog->handle, id);
}

// ---- MDI client ----

std::vector<Window*> MdiChildren(Window* client)
{
    // A list of its own, so callers can raise or lower children while walking it without
    // disturbing the loop. Children being destroyed are left out and so cannot be activated again.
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
    // Changed before the new child is raised and focused. Those steps can come back here through
    // DefMDIChildProcA, and the comparison at the top then ends the call at once.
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
    // The focus moves when the frame is the active window, so a child activated in a background
    // frame takes it from nobody. A focus already on a control inside the child is left there.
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
            // The base for the ids that WM_MDICREATE gives the children, and by which
            // DefFrameProcA recognises commands that choose a child.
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
            // Default places step by 24 pixels and start over after eight: with 9 children
            // present, the next goes to 9 % 8 * 24 = 24. A default x sets y as well, whatever was
            // asked for y.
            x = (count % 8) * 24;
            y = (count % 8) * 24;
        }
        if (cx == CW_USEDEFAULT || cx == 0) {
            // Three quarters of the client, 600 by 450 in one of 800 by 600. The height follows
            // the width's default and replaces a height that was given.
            cx = area.right * 3 / 4;
            cy = area.bottom * 3 / 4;
        }
        DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                      WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        bool visible = (style & WS_VISIBLE) != 0;
        // While the active child is maximised, a new one opens maximised too, so the view does not
        // change when a document is added.
        Window* active = Find(client->ctl.mdiActive);
        if (active && (active->style & WS_MAXIMIZE))
            style |= WS_MAXIMIZE;
        HMENU id = reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(client->ctl.mdiFirstChild + static_cast<UINT>(count)));
        // Created without WS_VISIBLE and shown below, once it is complete, so that the right show
        // state and the activation come afterwards. mcs goes along as the creation parameter,
        // through which the child's WM_CREATE reaches the MDI data.
        HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy,
                                     hwnd, id, static_cast<HINSTANCE>(mcs->hOwner), mcs);
        if (!child)
            return 0;
        if (visible) {
            ShowWindow(child, (style & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_SHOW);
            if (Find(child))
                MdiActivate(client, child);
        }
        // Showing and activating run the child's own code; if it destroyed itself there, the
        // answer is null and not a dead handle.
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
        // The children stand in z-order, topmost first. From A, B, C the next is B; A then goes to
        // the bottom, giving B, C, A, so repeated calls visit each child. The other direction
        // brings up the bottom one: C, A, B.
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
        // Goes from the bottom child to the top one, so each lies 24 pixels further right and down
        // than the one behind it and leaves that one's caption visible. A minimised child is not
        // moved but still uses up a step.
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
        // Also guards the division by the number of children below.
        if (kids.empty())
            return TRUE;
        RECT area = ClientRectOf(client);
        int n = static_cast<int>(kids.size());
        // Equal strips over the full width, the topmost child first: 600 pixels for 4 children
        // give 150 each. The remainder of an uneven division stays free at the bottom.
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
        // Read before the new menu is set, as the answer is the previous one. Either handle may be
        // null, which leaves the frame's menu or the window menu as it is.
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
            // A maximised child extends past the client by its own edges, so its client area fills
            // the space exactly. With insets of 4 at the sides and bottom and 23 at the top, a
            // client of 800 by 600 puts it at -4, -23 with a size of 808 by 627.
            RECT insets = NonClientInsets(active);
            MoveWindow(active->handle, -insets.left, -insets.top, LOWORD(lParam) + insets.left + insets.right,
                       HIWORD(lParam) + insets.top + insets.bottom, TRUE);
        }
        return 0;
    }
    case WM_SETFOCUS:
        // The client shows nothing to type into, so the focus is handed on to the active child.
        if (client->ctl.mdiActive && IsWindow(client->ctl.mdiActive))
            SetFocus(client->ctl.mdiActive);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace fvplatform::user {

// Has to run before the first control, dialog or MDI client is created, since window creation
// finds the classes by these names. ComboDrop likewise depends on the class of its list.
void RegisterControlClasses()
{
    // Buttons and edits draw through their parent's clipping, so their client
    // device context reaches their own non-client margins.
    RegisterSystemClass("BUTTON", CALLBACK_Button, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC, 0);
    RegisterSystemClass("EDIT", CALLBACK_Edit, CS_DBLCLKS | CS_PARENTDC, 0);
    RegisterSystemClass("STATIC", CALLBACK_Static, 0, 0);
    RegisterSystemClass("LISTBOX", CALLBACK_ListBox, CS_DBLCLKS, 0);
    RegisterSystemClass("COMBOBOX", CALLBACK_ComboBox, CS_DBLCLKS, 0);
    RegisterSystemClass("ComboLBox", CALLBACK_ComboLBox, CS_SAVEBITS, 0);
    RegisterSystemClass("#32768", CALLBACK_MenuPopup, CS_SAVEBITS, 0);
    RegisterSystemClass("MDICLIENT", CALLBACK_MdiClient, 0, 0);
    RegisterSystemClass("SCROLLBAR", CALLBACK_ScrollBar, CS_DBLCLKS, 0);
    // The extra bytes hold the values DefDlgProcA reaches through DWLP_MSGRESULT and DWLP_DLGPROC.
    // Their size follows LRESULT, so a 64-bit pointer fits as well.
    RegisterSystemClass(WC_DIALOG, CALLBACK_Dialog, CS_DBLCLKS | CS_SAVEBITS, 4 * static_cast<int>(sizeof(LRESULT)));
    RegisterCommonControlClasses();
}

bool IsMdiClient(const Window* w) { return w && w->cls && w->cls->name == "MDICLIENT"; }

void MdiChildLeaving(Window* client, HWND child)
{
    // An inactive child can go without any change of activation.
    if (client->ctl.mdiActive != child)
        return;
    // Hand activation to the next child, or deactivate the leaving one
    // with no successor, before it is destroyed.
    Window* next = nullptr;
    // Takes the first visible child in z-order, the one nearest the top apart from the leaving
    // one.
    for (Window* k : MdiChildren(client))
        if (k->handle != child && (k->style & WS_VISIBLE)) {
            next = k;
            break;
        }
    if (next) {
        // MdiActivate sends the leaving child its deactivation messages, so this has to happen
        // while its window still exists.
        MdiActivate(client, next->handle);
        return;
    }
    // Cleared before the messages go out, so a handler that asks for the active child is told
    // there is none.
    client->ctl.mdiActive = nullptr;
    if (IsWindow(child)) {
        SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(child))
            SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
}

// Forgets the handle without sending anything or choosing a successor, so that ctl.mdiActive does
// not go on naming a window that no longer exists.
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
        // A command with lParam 0 comes from a menu or an accelerator. Notifications of controls
        // carry the control's handle there and are not compared with the children's ids.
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
            // Commands from 0xF000 up are system commands, such as those of a maximised child's
            // system menu, and go to the active child as WM_SYSCOMMAND.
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
        // The active child's caption follows that of the frame, so both look active or inactive
        // together. The frame's own default handling still follows.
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
        // Closing goes through the client, which checks that the window is its child before
        // destroying it.
        if (client)
            SendMessageA(client->handle, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
        return 0;
    case WM_SETFOCUS:
        // MdiActivate may set the focus to this child, which leads back here; the comparison with
        // ctl.mdiActive ends that circle.
        if (client && IsMdiClient(client) && client->ctl.mdiActive != child)
            MdiActivate(client, child);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam for itself. Without the mask 0xF032, sent
        // for a double click on the caption, would not be recognised as SC_MAXIMIZE, 0xF030.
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
        // Reset before each call, so a result left by an earlier message is not returned for this
        // one.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        // The dialog procedure may have destroyed the dialog; neither d nor the window's stored
        // values may be read after that.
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
            // For these messages the procedure's return value is itself the answer, such as a
            // brush, while for others it just says that DWLP_MSGRESULT holds the answer.
            // WM_INITDIALOG is returned even when 0, because FALSE there says the procedure has
            // set the focus itself.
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
        // Closing is turned into the Cancel command. It is posted, so the dialog is ended from a
        // later message and not from within WM_CLOSE. A disabled Cancel button blocks it; a dialog
        // without one still gets the command, with a null handle.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        return MAKELONG(static_cast<WORD>(d->ctl.defaultId), 0x534B /* DC_HASDEFID */);
    case DM_SETDEFID: {
        // The old default push button loses its thick border, the new one gets it.
        int previous = d->ctl.defaultId;
        d->ctl.defaultId = static_cast<int>(wParam);
        HWND was = previous != d->ctl.defaultId ? GetDlgItem(dialog, previous) : nullptr;
        // The dialog codes pick out ordinary push buttons. An owner-drawn button or another
        // control with the id reports no such code and keeps its style, which a new button type
        // would overwrite.
        if (was && (SendMessageA(was, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessageA(was, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // The messages to the old button may have ended the dialog, so it is looked up before d is
        // read again.
        HWND now = Find(dialog) ? GetDlgItem(dialog, d->ctl.defaultId) : nullptr;
        if (now && (SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_ERASEBKGND:
        // The dialog's face: the brush its procedure gives for WM_CTLCOLORDLG, else the button face.
        if (HDC dc = reinterpret_cast<HDC>(wParam)) {
            // Sent to the dialog itself, which brings it back through this function to the dialog
            // procedure; the answer is 0 if the procedure does not choose a brush.
            auto brush = reinterpret_cast<HBRUSH>(
                SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
            if (Window* still = Find(dialog)) {
                RECT client = ClientRectOf(still);
                FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            }
        }
        return 1;
    case WM_INITDIALOG:
        return TRUE;
    case WM_NEXTDLGCTL: {
        // With lParam set, wParam is the control to go to. Otherwise the focus moves one tab stop,
        // backwards if wParam is non-zero.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WM_SETFOCUS: {
        // Starting from no control makes the search begin with the first one in tab order.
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
    // A control that is not in the list counts as the last one, so the search begins with the
    // first: with 5 controls, (4 + 1) % 5 = 0. The loop runs the full length and tries the
    // starting control last, which is then returned if nothing else can take the focus.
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
        // Wraps round within the group: in a group of 4, the one before position 0 is (0 + 4 - 1)
        // % 4 = 3. The size is added before k is taken off, as the unsigned subtraction would
        // otherwise wrap.
        size_t i = previous ? (at + group.size() - k) % group.size() : (at + k) % group.size();
        Window* c = group[i];
        if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
            return c->handle;
    }
    // With no other usable member the control itself comes back, which IsDialogMessageA reads as
    // no move.
    return control;
}

namespace {

// The mnemonic of a control text: the character after a single "&".
char Mnemonic(const std::string& text)
{
    // Save &As gives a, in lower case as DoMnemonic compares it. A doubled ampersand stands for
    // the character itself, so R&&D has no mnemonic. One at the very end has nothing after it and
    // is passed over.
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
    // Controls are tried in tab order and the first usable one with the key wins. The answer true
    // means the key is used up, even for a label that has no focusable control after it.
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
            // Check boxes and radio buttons take the focus along with the click, whereas push
            // buttons and owner-drawn ones are pressed while it stays where it was.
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
    // Messages for windows outside the dialog are left to the caller's loop. In all other cases
    // the message is dealt with here, by navigation or by the dispatch at the end, and TRUE tells
    // the caller not to dispatch it again.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // The control with the key is asked first which keys it wants for itself. It gets the
        // message too, so it can decide by the key.
        LRESULT code = msg->hwnd ? SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
                                 : 0;
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_RETURN: {
                HWND focus = GetFocus();
                Window* f = Find(focus);
                HWND button = nullptr;
                // Enter presses the focused button if it is a push button, else the dialog's
                // default one. If there is neither, IDOK is sent with a null handle; if the button
                // is disabled, the key is swallowed.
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
                    // Tab counts as used even when no control can take the focus, so no control
                    // receives it as a character.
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
                    // A group with no other usable member gives the same control back, and then
                    // neither focus nor choice changes.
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
    // With Alt held the key arrives as a virtual key code, which for letters and digits equals the
    // upper-case ASCII character. The bound of 128 is tested first, because std::isalnum is
    // defined just for values that fit an unsigned char.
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
    // A key not used above goes its usual way. If the translation yields a WM_CHAR, it comes
    // through here later as a message of its own, where it can still be a mnemonic.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

// Sets the mark and the result; the window stays as it is. RunModalDialog sees the mark in its
// loop condition, picks up the result and hides the dialog, so a handler can go on using the
// dialog after this call.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    Window* d = Find(dialog);
    if (!d)
        return FALSE;
    d->ctl.dialogEnded = true;
    d->ctl.dialogResult = result;
    return TRUE;
}

// Returns -1 for an unknown dialog, IDCANCEL if the window was destroyed while the loop ran, and
// otherwise what EndDialog was given. The dialog is hidden at the end but not destroyed here.
INT_PTR RunModalDialog(HWND dialog, HWND owner)
{
    Window* d = Find(dialog);
    if (!d)
        return -1;
    d->ctl.dialogEnded = false;
    bool disabledOwner = false;
    // An owner that is already disabled, for instance by an outer dialog, is not touched and so is
    // not enabled too early at the end.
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
    // The owner is enabled before the dialog is hidden. Hiding the active window makes the system
    // look for another to activate, and it would pass over an owner that is still disabled.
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
    // A missing control gives 0, which the caller cannot tell from a control that answers 0.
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
        // The buffer becomes an empty text when the control does not exist, so the caller can read
        // it in any case. GetDlgItemInt depends on this.
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The longest text, -2147483648, takes 11 characters and the terminator. The same bits
    // 0xFFFFFFFF read -1 when signed and 4294967295 when not.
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
    // Reading with 64 bits lets values beyond 32 bits be recognised and refused. end equal to p
    // means there were no digits. With isSigned false, -5 is refused.
    bool ok = end != p && (isSigned || value >= 0) && value <= 0xFFFFFFFFll && value >= -0x80000000ll;
    while (ok && *end == ' ')
        ++end;
    // Spaces round the number are allowed and anything else after it is not: 12 followed by blanks
    // gives 12, while 12a fails.
    ok = ok && *end == '\0';
    if (translated)
        *translated = ok ? TRUE : FALSE;
    // A failure returns 0 like the text 0 does; translated tells the two apart and may be null.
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
    // Goes through each id from first to last and passes over those without a control. BM_SETCHECK
    // neither clears the other buttons nor sends BN_CLICKED, so each one has to be set here and
    // the parent is not notified.
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info)
{
    Window* w = Find(combo);
    // The fields read below describe a combo box, so windows of another class are refused by name.
    if (!w || !info || !w->cls || w->cls->name != "COMBOBOX")
        return FALSE;
    info->rcItem = ComboFieldRect(w);
    RECT client = ClientRectOf(w);
    // The button starts where the field ends and reaches to the edge; the lower bound keeps its
    // width from going negative in a very narrow box.
    info->rcButton = RECT{info->rcItem.right, kComboEdge, std::max<LONG>(info->rcItem.right, client.right - kComboEdge),
                          info->rcItem.bottom};
    info->stateButton = w->ctl.dropped ? 0x00000008u /* pressed */ : 0u;
    info->hwndCombo = combo;
    // Null because the text field is part of the box itself and has no window.
    info->hwndItem = nullptr;
    // Null as well while the list is closed, since the list window exists only while it is
    // dropped.
    info->hwndList = w->ctl.dropList;
    return TRUE;
}
