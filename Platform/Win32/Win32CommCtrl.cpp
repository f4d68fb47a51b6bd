// The common controls: image lists, progress bars, tab strips, tree views and list views.

#include "Platform/Win32/Win32CommCtrl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32UserInternal.h"

using namespace fvplatform;
using namespace fvplatform::user;

namespace {

// ---- Shared ----

struct ControlData {
    // The map holds data through pointers to this base, so the virtual destructor is what lets
    // erasing an entry run the derived cleanup, such as freeing a tree's nodes.
    virtual ~ControlData() = default;
};

// Links a window to its control state. The map is allocated once and never deleted, so it stays
// usable while other static objects are destroyed at exit.
std::unordered_map<HWND, std::unique_ptr<ControlData>>& DataMap()
{
    static auto* map = new std::unordered_map<HWND, std::unique_ptr<ControlData>>;
    return *map;
}

// Finds the window's state, creating a default T at the first message. The cast is unchecked, so T
// must be the type that belongs to the window's class. The object lives on the heap, so the
// pointer survives changes to the map and ends only with DropData.
template <class T>
T* DataOf(HWND hwnd)
{
    auto& map = DataMap();
    auto it = map.find(hwnd);
    if (it == map.end())
        it = map.emplace(hwnd, std::make_unique<T>()).first;
    return static_cast<T*>(it->second.get());
}

// Destroys the state at once. A window procedure still running further up the stack then holds a
// dangling pointer, so code that has called out checks IsWindow before it touches its data again.
void DropData(HWND hwnd) { DataMap().erase(hwnd); }

// What a control leaves to the window system; its data goes when its window does.
// A nonzero dlgCode is its fixed answer to WM_GETDLGCODE.
LRESULT ControlDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT dlgCode = 0)
{
    // A zero dlgCode means the control has no fixed answer, and the question goes on to
    // DefWindowProcA.
    if (message == WM_GETDLGCODE && dlgCode)
        return dlgCode;
    // This is the last message a window gets. Dropping the data earlier would let a later message
    // create a fresh entry through DataOf that nothing removes.
    if (message == WM_NCDESTROY) {
        DropData(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Fills the header and sends WM_NOTIFY synchronously, so the parent's handler runs to its end
// before this returns. It may change or destroy the control meanwhile. The header must be the
// first member of any larger notification structure, because the parent casts lParam back to that
// structure.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    HWND parent = GetParent(control);
    // Without a parent the result is 0, which the callers that ask for permission read as consent.
    return parent ? SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// Copies as much as fits and terminates the result; a null buffer or a size of zero or less leaves
// everything untouched.
void CopyOut(const std::string& text, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // One byte is kept for the terminator: "Options" into a buffer of 4 copies three characters
    // and gives "Opt".
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Turns a null pointer or an integer resource id into an empty string, so neither is read as text.
std::string TextOf(LPCSTR text) { return text && !IS_INTRESOURCE(text) ? text : ""; }

constexpr int kCharWidth = 6; // our layout's average character width
// The tree, list and link hit tests divide by this height, and the tree's item rectangles multiply
// by it, so the two directions agree.
constexpr int kRowHeight = 16;

// ---- Progress bar ----

struct Progress : ControlData {
    // After each change of position or range, pos is clamped back between low and high. A negative
    // step is allowed and moves backwards.
    int low = 0, high = 100, pos = 0, step = 10;
};

LRESULT CALLBACK_Progress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* p = DataOf<Progress>(hwnd);
    // The lower limit is applied last, so it wins if a program sets low above high.
    auto clamp = [&](int v) { return std::max(p->low, std::min(v, p->high)); };
    auto redraw = [&] { InvalidateRect(hwnd, nullptr, FALSE); };
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old range is packed into two 16-bit halves, so only the low 16 bits of each limit
        // are returned.
        LRESULT old = MAKELRESULT(p->low, p->high);
        // The older message packs both limits into lParam as unsigned 16-bit values; the 32-bit
        // one uses wParam for low and lParam for high.
        if (message == PBM_SETRANGE) {
            p->low = static_cast<int>(LOWORD(lParam));
            p->high = static_cast<int>(HIWORD(lParam));
        } else {
            p->low = static_cast<int>(wParam);
            p->high = static_cast<int>(lParam);
        }
        // The position must follow the new range: at 80, a change to 0..50 moves it to 50.
        p->pos = clamp(p->pos);
        redraw();
        return old;
    }
    case PBM_GETRANGE:
        if (lParam) {
            auto* r = reinterpret_cast<PBRANGE*>(lParam);
            r->iLow = p->low;
            r->iHigh = p->high;
        }
        // The return value is one limit, chosen by wParam; both limits are delivered only through
        // the structure, when one is given.
        return wParam ? p->low : p->high;
    case PBM_SETPOS: {
        int old = p->pos;
        p->pos = clamp(static_cast<int>(wParam));
        redraw();
        return old;
    }
    case PBM_DELTAPOS: {
        int old = p->pos;
        // The cast to int brings back the sign, so a delta of -5 passed in wParam moves the bar
        // back.
        p->pos = clamp(p->pos + static_cast<int>(wParam));
        redraw();
        return old;
    }
    case PBM_SETSTEP: {
        int old = p->step;
        p->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int old = p->pos;
        int next = p->pos + p->step;
        // Stepping past the end starts again from the beginning.
        if (next > p->high)
            next = p->low + (next - p->high);
        // With range 0..100, position 95 and step 10, next is 105 and wraps to 5. The clamp is
        // still needed for a negative step that falls below low, and for a step longer than the
        // range: 250 from 0 wraps to 150 and ends at 100.
        p->pos = clamp(next);
        redraw();
        return old;
    }
    case PBM_GETPOS:
        return p->pos;
    default:
        return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- Tab strip ----

struct Tab : ControlData {
    struct Item {
        std::string text;
        int image = -1;
        LPARAM param = 0;
    };
    std::vector<Item> items;
    // Index of the selected tab, or -1 for none. Insertions and deletions must adjust it so that
    // it keeps naming the same tab.
    int current = -1;
    // Adds up the widths of the tabs before index, so drawing order and hit tests share one
    // layout. "General" (7 characters) is 54 wide and spans x 2 to 56; "Audio" after it is 42 wide
    // and spans 56 to 98. The index must be in range, as it isn't checked here.
    RECT ItemRect(int index) const
    {
        int x = 2;
        for (int i = 0; i < index; ++i)
            x += 12 + kCharWidth * static_cast<int>(items[static_cast<size_t>(i)].text.size());
        int w = 12 + kCharWidth * static_cast<int>(items[static_cast<size_t>(index)].text.size());
        return RECT{x, 2, x + w, 2 + 20};
    }
};

// Stores the fields an item declares in its mask.
void StoreTabItem(const TCITEMA& item, Tab::Item& it)
{
    // Fields missing from the mask keep their value: the defaults for a new tab, the present
    // contents for an existing one.
    if (item.mask & TCIF_TEXT)
        it.text = TextOf(item.pszText);
    if (item.mask & TCIF_IMAGE)
        it.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        it.param = item.lParam;
}

// Changes the selection as a user would: asks the parent first.
bool UserSelectTab(HWND hwnd, Tab* t, int index)
{
    // Choosing the current tab again counts as no change, so the parent hears nothing.
    if (index < 0 || index >= static_cast<int>(t->items.size()) || index == t->current)
        return false;
    NMHDR header{};
    if (NotifyParent(hwnd, header, TCN_SELCHANGING))
        return false; // the parent refused
    // The handler may have destroyed the control, and with it the data t points to.
    if (!IsWindow(hwnd))
        return false;
    // The new index is stored before TCN_SELCHANGE goes out, so a parent that asks for the
    // selection in its handler gets the new tab.
    t->current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, header, TCN_SELCHANGE);
    return true;
}

// Handles the messages of a tab strip. Mouse and keyboard go through UserSelectTab and notify the
// parent, while selection messages from the program set the index directly.
LRESULT CALLBACK_Tab(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* t = DataOf<Tab>(hwnd);
    int count = static_cast<int>(t->items.size());
    // Going through INT_PTR keeps a negative index negative, so the range checks below can refuse
    // it.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_INSERTITEMA: {
        auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item || index < 0)
            return -1;
        // An index past the end appends.
        index = std::min(index, count);
        Tab::Item it;
        StoreTabItem(*item, it);
        t->items.insert(t->items.begin() + index, it);
        // Inserting at or before the selected tab shifts it right: with current 1, an insertion at
        // 0 makes it 2, still the same tab.
        if (t->current >= index)
            ++t->current;
        else if (t->current < 0)
            t->current = 0; // the first tab is selected as it comes
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case TCM_GETITEMA:
    case TCM_SETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        // TCM_GETITEMA and TCM_SETITEMA share this check; a bad index or a null structure changes
        // nothing.
        if (!item || index < 0 || index >= count)
            return FALSE;
        Tab::Item& it = t->items[static_cast<size_t>(index)];
        if (message == TCM_GETITEMA) {
            if (item->mask & TCIF_TEXT)
                CopyOut(it.text, item->pszText, item->cchTextMax);
            if (item->mask & TCIF_IMAGE)
                item->iImage = it.image;
            if (item->mask & TCIF_PARAM)
                item->lParam = it.param;
        } else {
            StoreTabItem(*item, it);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    }
    case TCM_DELETEITEM:
        if (index < 0 || index >= count)
            return FALSE;
        t->items.erase(t->items.begin() + index);
        // Deleting the selected tab leaves no selection and picks no neighbour. Deleting an
        // earlier one shifts the index: current 3 becomes 2 when tab 1 goes.
        if (t->current == index)
            t->current = -1;
        else if (t->current > index)
            --t->current;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        t->items.clear();
        t->current = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        return t->current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        // Set by the program: no notification, as on Windows.
        if (index < 0 || index >= count)
            return -1;
        int old = t->current;
        t->current = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Both messages move the selection here, but only TCM_SETCURSEL reports the previous
        // index.
        return message == TCM_SETCURSEL ? old : 0;
    }
    case TCM_GETITEMRECT:
        if (index < 0 || index >= count || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = t->ItemRect(index);
        return TRUE;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        // PtInRect leaves out the right and bottom edges, so a point on the border between two
        // tabs belongs to the right one only.
        for (int i = 0; i < count; ++i) {
            RECT r = t->ItemRect(i);
            if (PtInRect(&r, info->pt)) {
                info->flags = 6; // TCHT_ONITEM
                return i;
            }
        }
        info->flags = 1; // TCHT_NOWHERE
        return -1;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        // Larger: the window rectangle for a display area; smaller: the display area of a window.
        int top = count ? 24 : 2;
        // The two branches are exact inverses for the same tab count. With tabs present, a window
        // rectangle of 0,0,200,100 gives the display area 2,24,198,98, and the other direction
        // restores it.
        if (wParam) {
            r->left -= 2, r->top -= top, r->right += 2, r->bottom += 2;
        } else {
            r->left += 2, r->top += top, r->right -= 2, r->bottom -= 2;
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // Changing the focus sends messages that can run the program's code, so the window is
        // checked again before the selection is touched.
        SetFocus(hwnd);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        TCHITTESTINFO info{p, 0};
        int hit = static_cast<int>(CALLBACK_Tab(hwnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        if (hit >= 0 && IsWindow(hwnd))
            UserSelectTab(hwnd, t, hit);
        return 0;
    }
    case WM_KEYDOWN:
        // The arrows stop at the ends and don't wrap. With no selection, right gives index 0,
        // while left gives -2 and is ignored.
        if ((wParam == VK_LEFT || wParam == VK_RIGHT) && count > 0) {
            int next = t->current + (wParam == VK_RIGHT ? 1 : -1);
            if (next >= 0 && next < count)
                UserSelectTab(hwnd, t, next);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        // Asking for the arrow keys keeps a dialog from using them to move between controls.
        return ControlDefault(hwnd, message, wParam, lParam, DLGC_WANTARROWS);
    }
}

// ---- Tree view ----

struct TreeNode {
    std::string text;
    LPARAM param = 0;
    UINT state = 0;
    int image = 0, selectedImage = 0;
    int children = 0; // the cChildren the program gave (1 shows a button without children)
    TreeNode* parent = nullptr;
    // Children in display order. These pointers don't own the nodes; Tree::nodes does.
    std::vector<TreeNode*> kids;
};

// An item handle is simply the address of its TreeNode. The nodes set owns the items and also
// tells which handles are valid. The root is an embedded, hidden parent of the top-level items; it
// isn't in the set, so it is neither counted nor deleted.
struct Tree : ControlData {
    TreeNode root;
    std::set<TreeNode*> nodes;
    TreeNode* caret = nullptr;
    // Frees the nodes straight from the set, without walking the tree and without telling the
    // parent.
    ~Tree() override
    {
        for (TreeNode* n : nodes)
            delete n;
    }
    // Looks the address up before anything reads through it, so an unknown handle gives null
    // instead of a bad access.
    TreeNode* Node(HTREEITEM item)
    {
        auto* n = reinterpret_cast<TreeNode*>(item);
        return nodes.count(n) ? n : nullptr;
    }
    // Null and TVI_ROOT both mean the hidden root; other handles must be in the set.
    TreeNode* NodeOrRoot(HTREEITEM item) { return !item || item == TVI_ROOT ? &root : Node(item); }
};

HTREEITEM Handle(TreeNode* n) { return reinterpret_cast<HTREEITEM>(n); }

// Writes the handle, state and param for a notification. A null node gives zeros, which is how a
// missing old or new selection is reported. The caller sets the mask.
void FillTvItem(const TreeNode* n, TVITEMA& item)
{
    item.hItem = Handle(const_cast<TreeNode*>(n));
    item.state = n ? n->state : 0;
    item.lParam = n ? n->param : 0;
}

// Moves the selection to n, or clears it when n is null. The parent is asked first and told
// afterwards; false means it refused or the window is gone.
bool SelectTreeItem(HWND hwnd, Tree* t, TreeNode* n, UINT action)
{
    // Selecting the caret again succeeds without any notification.
    if (n == t->caret)
        return true;
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    FillTvItem(t->caret, nm.itemOld);
    FillTvItem(n, nm.itemNew);
    if (NotifyParent(hwnd, nm.hdr, TVN_SELCHANGINGA))
        return false;
    if (!IsWindow(hwnd))
        return false;
    // The caret pointer and the TVIS_SELECTED bit must change together, since queries read the one
    // and item states show the other.
    if (t->caret)
        t->caret->state &= ~TVIS_SELECTED;
    t->caret = n;
    // The ancestors are opened by setting the bit directly, so no expanding notifications are sent
    // for them.
    if (n) {
        n->state |= TVIS_SELECTED;
        // A selected item is made visible: its parents open.
        for (TreeNode* p = n->parent; p && p != &t->root; p = p->parent)
            p->state |= TVIS_EXPANDED;
    }
    // Filled again because the state now holds the selected bit, and opened ancestors may matter
    // to the handler. itemOld keeps the state from before the change.
    FillTvItem(t->caret, nm.itemNew);
    NotifyParent(hwnd, nm.hdr, TVN_SELCHANGEDA);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Opens or closes an item, asking the parent before and telling it after. Returns false if there
// was nothing to do or the parent refused.
bool ExpandTreeItem(HWND hwnd, Tree* t, TreeNode* n, UINT code)
{
    bool open = (n->state & TVIS_EXPANDED) != 0;
    // The low two bits name the action and the flags above them are ignored. Toggle inverts the
    // present state, expand wants open, and anything else wants closed.
    bool want = (code & 3) == TVE_TOGGLE ? !open : (code & 3) == TVE_EXPAND;
    // An item without kids can still open if the program gave it a child count. The parent can
    // then add the real children while it handles TVN_ITEMEXPANDINGA.
    if (want == open || (n->kids.empty() && n->children == 0))
        return false;
    NMTREEVIEWA nm{};
    nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    FillTvItem(n, nm.itemNew);
    // The order of these tests matters: t may be used only if the window still exists, and n only
    // if the handler didn't delete it.
    if (NotifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDINGA) || !IsWindow(hwnd) || !t->nodes.count(n))
        return false;
    n->state = want ? (n->state | TVIS_EXPANDED) : (n->state & ~TVIS_EXPANDED);
    // Collapsing over the selection moves it to the collapsed item.
    if (!want)
        for (TreeNode* p = t->caret ? t->caret->parent : nullptr; p; p = p->parent)
            if (p == n) {
                // This goes through the normal selection, so the parent is asked and can refuse.
                // Selecting n opens its ancestors but not n itself, so the collapse stands. The
                // walk began at the caret's parent, so a caret already on n is left alone.
                SelectTreeItem(hwnd, t, n, TVC_UNKNOWN);
                break;
            }
    FillTvItem(n, nm.itemNew);
    NotifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDEDA);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Deletes a branch from the leaves up, with one notification per item. Called on the root, it
// empties the tree and keeps the root.
void DeleteTreeNode(HWND hwnd, Tree* t, TreeNode* n)
{
    // A copy is needed because each child removes itself from n->kids while the loop runs.
    std::vector<TreeNode*> kids = n->kids;
    for (TreeNode* k : kids)
        DeleteTreeNode(hwnd, t, k);
    if (n == &t->root)
        return;
    NMTREEVIEWA nm{};
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    FillTvItem(n, nm.itemOld);
    // Sent while the node still exists and its handle is still valid, so the parent can use lParam
    // to release what it attached to the item.
    NotifyParent(hwnd, nm.hdr, TVN_DELETEITEMA);
    // Deleting the selected item leaves no selection and sends no selection notification.
    if (t->caret == n)
        t->caret = nullptr;
    // The node must leave its parent's list and the set before it is freed, or both would keep a
    // dangling pointer.
    auto& siblings = n->parent->kids;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), n), siblings.end());
    t->nodes.erase(n);
    delete n;
}

// The visible items in display order (for keys and hit tests).
void VisibleNodes(TreeNode* n, std::vector<TreeNode*>& out, bool isRoot)
{
    // The hidden root adds only its children. An item's place in the result is its row: with A
    // open over A1 and A2, followed by B, the rows are A, A1, A2, B; with A closed they are A, B.
    if (!isRoot)
        out.push_back(n);
    if (isRoot || (n->state & TVIS_EXPANDED))
        for (TreeNode* k : n->kids)
            VisibleNodes(k, out, false);
}

// Handles the messages of a tree view. Handles coming from the program are looked up through Node
// or NodeOrRoot, and changes of selection or expansion by mouse, keys or messages share the
// helpers above.
LRESULT CALLBACK_Tree(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* t = DataOf<Tree>(hwnd);
    switch (message) {
    case TVM_INSERTITEMA: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        if (!ins)
            return 0;
        // An unknown parent handle fails the insertion before a node is allocated.
        TreeNode* parent = t->NodeOrRoot(ins->hParent);
        if (!parent)
            return 0;
        auto* n = new TreeNode;
        const TVITEMA& item = ins->item;
        if (item.mask & TVIF_TEXT)
            n->text = TextOf(item.pszText);
        if (item.mask & TVIF_PARAM)
            n->param = item.lParam;
        // Only bits named in stateMask are taken. TVIS_SELECTED is left out because selecting must
        // go through SelectTreeItem, which keeps the caret in step.
        if (item.mask & TVIF_STATE)
            n->state = item.state & item.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
        if (item.mask & TVIF_IMAGE)
            n->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            n->selectedImage = item.iSelectedImage;
        if (item.mask & TVIF_CHILDREN)
            n->children = item.cChildren;
        n->parent = parent;
        auto& kids = parent->kids;
        auto at = kids.end();
        if (ins->hInsertAfter == TVI_FIRST) {
            at = kids.begin();
        } else if (ins->hInsertAfter == TVI_SORT) {
            // Finds the place after any equal texts, ignoring case. The search is binary, so it
            // relies on the siblings already being in that order.
            at = std::upper_bound(kids.begin(), kids.end(), n, [](TreeNode* a, TreeNode* b) {
                return std::lexicographical_compare(a->text.begin(), a->text.end(), b->text.begin(), b->text.end(),
                                                    [](char x, char y) {
                                                        // The cast to unsigned char is required: tolower is
                                                        // undefined for the negative values a plain char can
                                                        // hold.
                                                        return std::tolower(static_cast<unsigned char>(x)) <
                                                               std::tolower(static_cast<unsigned char>(y));
                                                    });
            });
        } else if (ins->hInsertAfter && ins->hInsertAfter != TVI_LAST) {
            // If the given sibling is unknown or sits under another parent, the search fails and
            // the item goes last.
            auto after = std::find(kids.begin(), kids.end(), t->Node(ins->hInsertAfter));
            at = after == kids.end() ? kids.end() : after + 1;
        }
        kids.insert(at, n);
        // From here on the handle is accepted and the item is counted; the set now owns the node.
        t->nodes.insert(n);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(Handle(n));
    }
    case TVM_DELETEITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // Null or TVI_ROOT selects the hidden root, so the same call clears the whole tree.
        TreeNode* n = t->NodeOrRoot(item);
        if (!n)
            return FALSE;
        DeleteTreeNode(hwnd, t, n);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(t->nodes.size());
    case TVM_GETNEXTITEM: {
        // May be null, since the root and caret queries don't need an item; the other cases check
        // for it.
        TreeNode* n = t->Node(reinterpret_cast<HTREEITEM>(lParam));
        switch (wParam) {
        case TVGN_ROOT:
            return t->root.kids.empty() ? 0 : reinterpret_cast<LRESULT>(Handle(t->root.kids.front()));
        case TVGN_CARET:
            return reinterpret_cast<LRESULT>(Handle(t->caret));
        case TVGN_CHILD: {
            // Zero asks for the first top-level item, while an unknown nonzero handle gives 0.
            TreeNode* p = lParam ? n : &t->root;
            return p && !p->kids.empty() ? reinterpret_cast<LRESULT>(Handle(p->kids.front())) : 0;
        }
        case TVGN_PARENT:
            // The hidden root's address is never handed out, so a top-level item reports no
            // parent.
            return n && n->parent != &t->root ? reinterpret_cast<LRESULT>(Handle(n->parent)) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n)
                return 0;
            auto& kids = n->parent->kids;
            auto it = std::find(kids.begin(), kids.end(), n);
            if (wParam == TVGN_NEXT)
                return it + 1 < kids.end() ? reinterpret_cast<LRESULT>(Handle(*(it + 1))) : 0;
            return it != kids.begin() ? reinterpret_cast<LRESULT>(Handle(*(it - 1))) : 0;
        }
        default:
            return 0;
        }
    }
    case TVM_SELECTITEM: {
        if (wParam != TVGN_CARET)
            return FALSE;
        TreeNode* n = lParam ? t->Node(reinterpret_cast<HTREEITEM>(lParam)) : nullptr;
        // Null is a valid request to clear the selection; a nonzero handle that isn't found is an
        // error and must not clear it.
        if (lParam && !n)
            return FALSE;
        return SelectTreeItem(hwnd, t, n, TVC_UNKNOWN) ? TRUE : FALSE;
    }
    case TVM_EXPAND: {
        TreeNode* n = t->Node(reinterpret_cast<HTREEITEM>(lParam));
        return n && ExpandTreeItem(hwnd, t, n, static_cast<UINT>(wParam)) ? TRUE : FALSE;
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
        auto* item = reinterpret_cast<TVITEMA*>(lParam);
        TreeNode* n = item ? t->Node(item->hItem) : nullptr;
        if (!n)
            return FALSE;
        if (message == TVM_GETITEMA) {
            if (item->mask & TVIF_TEXT)
                CopyOut(n->text, item->pszText, item->cchTextMax);
            if (item->mask & TVIF_PARAM)
                item->lParam = n->param;
            // A zero stateMask returns the whole state instead of nothing.
            if (item->mask & TVIF_STATE)
                item->state = n->state & (item->stateMask ? item->stateMask : 0xFFFFFFFFu);
            if (item->mask & TVIF_IMAGE)
                item->iImage = n->image;
            if (item->mask & TVIF_SELECTEDIMAGE)
                item->iSelectedImage = n->selectedImage;
            // Real children take precedence over the count the program gave.
            if (item->mask & TVIF_CHILDREN)
                item->cChildren = n->kids.empty() ? n->children : 1;
        } else {
            if (item->mask & TVIF_TEXT)
                n->text = TextOf(item->pszText);
            if (item->mask & TVIF_PARAM)
                n->param = item->lParam;
            if (item->mask & TVIF_STATE) {
                // Merges only the masked bits: an expanded item (0x20) that is given bold (0x10)
                // with mask 0x10 becomes 0x30. The selected bit is again left to SelectTreeItem.
                UINT mask = item->stateMask & ~static_cast<UINT>(TVIS_SELECTED);
                n->state = (n->state & ~mask) | (item->state & mask);
            }
            if (item->mask & TVIF_IMAGE)
                n->image = item->iImage;
            if (item->mask & TVIF_SELECTEDIMAGE)
                n->selectedImage = item->iSelectedImage;
            if (item->mask & TVIF_CHILDREN)
                n->children = item->cChildren;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        // The caller puts the item handle at the start of the same rectangle that receives the
        // answer, so it must be read before *r is written.
        TreeNode* n = t->Node(*reinterpret_cast<HTREEITEM*>(lParam));
        std::vector<TreeNode*> visible;
        VisibleNodes(&t->root, visible, true);
        auto it = std::find(visible.begin(), visible.end(), n);
        // An item inside a collapsed branch has no row and therefore no rectangle.
        if (!n || it == visible.end())
            return FALSE;
        int row = static_cast<int>(it - visible.begin());
        int depth = 0;
        // Counts the ancestors below the hidden root, so a top-level item has depth 0.
        for (TreeNode* p = n->parent; p != &t->root; p = p->parent)
            ++depth;
        RECT client;
        GetClientRect(hwnd, &client);
        // A nonzero wParam asks for the text part only, otherwise the full row. For "Cats" at
        // depth 1 and row 2, the text runs from x 38 to 66 and y 32 to 48.
        int indent = wParam ? 19 * depth + 19 : 0;
        *r = RECT{indent, row * kRowHeight, wParam ? indent + kCharWidth * static_cast<int>(n->text.size()) + 4 : client.right,
                  (row + 1) * kRowHeight};
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        TreeNode* n = t->Node(reinterpret_cast<HTREEITEM>(lParam));
        if (!n)
            return FALSE;
        // Opens closed ancestors from the nearest outwards, each with its notifications, so the
        // parent can refuse one. The result is TRUE in either case.
        for (TreeNode* p = n->parent; p && p != &t->root; p = p->parent)
            if (!(p->state & TVIS_EXPANDED))
                ExpandTreeItem(hwnd, t, p, TVE_EXPAND);
        return TRUE;
    }
    case TVM_SORTCHILDREN: {
        TreeNode* n = t->NodeOrRoot(reinterpret_cast<HTREEITEM>(lParam));
        if (!n)
            return FALSE;
        // Orders the direct children only; deeper levels keep their order, as do items with equal
        // text.
        std::stable_sort(n->kids.begin(), n->kids.end(), [](TreeNode* a, TreeNode* b) { return a->text < b->text; });
        return TRUE;
    }
    case TVM_SETIMAGELIST:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        std::vector<TreeNode*> visible;
        VisibleNodes(&t->root, visible, true);
        // Just the height decides, so a click anywhere along a row hits it: y 35 is row 2. Clicks
        // below the last row are ignored.
        int row = GET_Y_LPARAM(lParam) / kRowHeight;
        if (!IsWindow(hwnd) || row < 0 || row >= static_cast<int>(visible.size()))
            return 0;
        TreeNode* n = visible[static_cast<size_t>(row)];
        if (message == WM_LBUTTONDBLCLK) {
            NMHDR header{};
            // A nonzero answer from the parent suppresses the default toggle. The handler may also
            // have destroyed the window or deleted the item, so both are checked first.
            if (!NotifyParent(hwnd, header, NM_DBLCLK) && IsWindow(hwnd) && t->nodes.count(n))
                ExpandTreeItem(hwnd, t, n, TVE_TOGGLE);
        } else {
            SelectTreeItem(hwnd, t, n, TVC_BYMOUSE);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        std::vector<TreeNode*> visible;
        VisibleNodes(&t->root, visible, true);
        if (visible.empty())
            return 0;
        auto it = std::find(visible.begin(), visible.end(), t->caret);
        // -1 when there is no caret or it lies in a closed branch. Both up and down then select
        // the first row.
        int at = it == visible.end() ? -1 : static_cast<int>(it - visible.begin());
        switch (wParam) {
        case VK_DOWN:
            SelectTreeItem(hwnd, t, visible[static_cast<size_t>(std::min(at + 1, static_cast<int>(visible.size()) - 1))],
                           TVC_BYKEYBOARD);
            return 0;
        case VK_UP:
            SelectTreeItem(hwnd, t, visible[static_cast<size_t>(std::max(at - 1, 0))], TVC_BYKEYBOARD);
            return 0;
        // Right first opens a closed item, and on an open one steps to its first child. On a
        // closed leaf with no child count nothing happens.
        case VK_RIGHT:
            if (t->caret && !(t->caret->state & TVIS_EXPANDED))
                ExpandTreeItem(hwnd, t, t->caret, TVE_EXPAND);
            else if (t->caret && !t->caret->kids.empty())
                SelectTreeItem(hwnd, t, t->caret->kids.front(), TVC_BYKEYBOARD);
            return 0;
        // Left mirrors this: it closes an open item, and on a closed one moves to the parent,
        // stopping at the top level.
        case VK_LEFT:
            if (t->caret && (t->caret->state & TVIS_EXPANDED))
                ExpandTreeItem(hwnd, t, t->caret, TVE_COLLAPSE);
            else if (t->caret && t->caret->parent != &t->root)
                SelectTreeItem(hwnd, t, t->caret->parent, TVC_BYKEYBOARD);
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
    default:
        return ControlDefault(hwnd, message, wParam, lParam, DLGC_WANTARROWS | DLGC_WANTCHARS);
    }
}

// ---- List view ----

struct ListView : ControlData {
    struct Column {
        std::string text;
        int width = 50;
        int fmt = LVCFMT_LEFT;
    };
    // The texts vector may be shorter than the column list. Readers treat a missing entry as
    // empty, and writers grow the vector when needed.
    struct Item {
        std::vector<std::string> texts; // by sub-item
        UINT state = 0;
        int image = 0;
        LPARAM param = 0;
    };
    std::vector<Column> columns;
    std::vector<Item> items;
    DWORD exStyle = 0;
};

// Stores the fields a column declares in its mask.
void StoreColumn(const LVCOLUMNA& col, ListView::Column& c)
{
    // Only masked fields are changed, so a new column keeps its defaults for the rest.
    if (col.mask & LVCF_TEXT)
        c.text = TextOf(col.pszText);
    if (col.mask & LVCF_WIDTH)
        c.width = col.cx;
    if (col.mask & LVCF_FMT)
        c.fmt = col.fmt;
}

// Changes an item's state, telling the parent before and after as Windows does.
bool SetListItemState(HWND hwnd, ListView* v, int index, UINT state, UINT mask)
{
    ListView::Item& item = v->items[static_cast<size_t>(index)];
    UINT old = item.state;
    // Bits outside the mask survive: a focused item (1) that is given selected (2) with mask 2
    // becomes 3.
    UINT next = (old & ~mask) | (state & mask);
    // Nothing would change, so the parent isn't notified and the call counts as a success.
    if (next == old)
        return true;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = next;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = item.param;
    // The parent may refuse, destroy the window or remove items, so the index is checked again
    // against the present size.
    if (NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGING) || !IsWindow(hwnd) ||
        index >= static_cast<int>(v->items.size()))
        return false;
    // Indexed afresh instead of through item, since the handler may have changed the vector and
    // left that reference invalid. The deselection below calls this method again, so the parent
    // hears of each item that loses its selection; those calls only clear a bit and go no deeper.
    v->items[static_cast<size_t>(index)].state = next;
    // A single-selection list keeps one selected item.
    if ((next & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (GetWindowLongA(hwnd, GWL_STYLE) & LVS_SINGLESEL))
        for (int i = 0; i < static_cast<int>(v->items.size()); ++i)
            if (i != index && (v->items[static_cast<size_t>(i)].state & LVIS_SELECTED))
                SetListItemState(hwnd, v, i, 0, LVIS_SELECTED);
    // Keeps one focused item by clearing the bit on the others directly, without notifications for
    // them.
    if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (int i = 0; i < static_cast<int>(v->items.size()); ++i)
            if (i != index && (v->items[static_cast<size_t>(i)].state & LVIS_FOCUSED))
                v->items[static_cast<size_t>(i)].state &= ~static_cast<UINT>(LVIS_FOCUSED);
    // Sent once the new state is stored, so a handler that reads the item sees it. The structure
    // still holds the old and new state from the first notification.
    NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGED);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Handles the messages of a list view. State changes made after insertion, by message, mouse or
// keys, run through SetListItemState, so the parent is asked and told in one place.
LRESULT CALLBACK_ListView(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* v = DataOf<ListView>(hwnd);
    int count = static_cast<int>(v->items.size());
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    // Meaningful only for messages whose lParam is an LVITEMA; the others read lParam in their own
    // way.
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    switch (message) {
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = v->exStyle;
        // A zero mask means that all style bits are replaced.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        v->exStyle = (v->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Check boxes appear unchecked on every item.
        if ((v->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (auto& it : v->items)
                if (!(it.state & LVIS_STATEIMAGEMASK))
                    it.state |= INDEXTOSTATEIMAGEMASK(1);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return v->exStyle;
    case LVM_INSERTCOLUMNA: {
        auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!col || index < 0)
            return -1;
        // An index past the last column appends.
        index = std::min(index, static_cast<int>(v->columns.size()));
        ListView::Column c;
        StoreColumn(*col, c);
        v->columns.insert(v->columns.begin() + index, c);
        // Texts move along with their columns: a, b, c with a column inserted at 1 becomes a,
        // empty, b, c. Items with too few texts need no change, as missing ones read as empty.
        for (auto& it : v->items)
            if (index > 0 && static_cast<int>(it.texts.size()) > index)
                it.texts.insert(it.texts.begin() + index, std::string());
        return index;
    }
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        auto* col = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!col || index < 0 || index >= static_cast<int>(v->columns.size()))
            return FALSE;
        ListView::Column& c = v->columns[static_cast<size_t>(index)];
        if (message == LVM_GETCOLUMNA) {
            if (col->mask & LVCF_TEXT)
                CopyOut(c.text, col->pszText, col->cchTextMax);
            if (col->mask & LVCF_WIDTH)
                col->cx = c.width;
            if (col->mask & LVCF_FMT)
                col->fmt = c.fmt;
        } else {
            StoreColumn(*col, c);
        }
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<int>(v->columns.size()))
            return FALSE;
        v->columns.erase(v->columns.begin() + index);
        // The column's text goes too, or the later texts would appear under the wrong headings.
        for (auto& it : v->items)
            if (static_cast<int>(it.texts.size()) > index)
                it.texts.erase(it.texts.begin() + index);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < static_cast<int>(v->columns.size()) ? v->columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(v->columns.size()))
            return FALSE;
        v->columns[static_cast<size_t>(index)].width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        return TRUE;
    case LVM_INSERTITEMA: {
        // Rows are created through sub-item 0 only; the texts of other columns are set afterwards.
        if (!item || item->iItem < 0 || item->iSubItem != 0)
            return -1;
        // A large index appends, and the index really used is returned.
        int at = std::min(item->iItem, count);
        ListView::Item it;
        it.texts.push_back((item->mask & LVIF_TEXT) ? TextOf(item->pszText) : std::string());
        if (item->mask & LVIF_PARAM)
            it.param = item->lParam;
        if (item->mask & LVIF_IMAGE)
            it.image = item->iImage;
        if (item->mask & LVIF_STATE)
            it.state = item->state & item->stateMask;
        // With check boxes on, a new item starts unchecked (state image 1) unless the program gave
        // it a state image.
        if ((v->exStyle & LVS_EX_CHECKBOXES) && !(it.state & LVIS_STATEIMAGEMASK))
            it.state |= INDEXTOSTATEIMAGEMASK(1);
        // Inserted before LVN_INSERTITEM goes out, so the parent can already read the item in its
        // handler.
        v->items.insert(v->items.begin() + at, it);
        NMLISTVIEW nm{};
        nm.iItem = at;
        NotifyParent(hwnd, nm.hdr, LVN_INSERTITEM);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_SETITEMA:
    case LVM_GETITEMA: {
        if (!item || item->iItem < 0 || item->iItem >= count || item->iSubItem < 0)
            return FALSE;
        ListView::Item& it = v->items[static_cast<size_t>(item->iItem)];
        size_t sub = static_cast<size_t>(item->iSubItem);
        if (message == LVM_GETITEMA) {
            // A sub-item that was never set reads as an empty string.
            if (item->mask & LVIF_TEXT)
                CopyOut(sub < it.texts.size() ? it.texts[sub] : std::string(), item->pszText, item->cchTextMax);
            if (item->mask & LVIF_PARAM)
                item->lParam = it.param;
            if (item->mask & LVIF_IMAGE)
                item->iImage = it.image;
            if (item->mask & LVIF_STATE)
                item->state = it.state & item->stateMask;
            return TRUE;
        }
        if (item->mask & LVIF_TEXT) {
            // Setting sub-item 3 on an item with one text grows the vector to four, with 1 and 2
            // empty.
            if (it.texts.size() <= sub)
                it.texts.resize(sub + 1);
            it.texts[sub] = TextOf(item->pszText);
        }
        // Param, image and state belong to the whole row, so they are taken only when sub-item 0
        // is addressed.
        if (sub == 0 && (item->mask & LVIF_PARAM))
            it.param = item->lParam;
        if (sub == 0 && (item->mask & LVIF_IMAGE))
            it.image = item->iImage;
        InvalidateRect(hwnd, nullptr, TRUE);
        // The state comes last because it notifies the parent, whose handler may change the items;
        // the reference it isn't used after that.
        if (sub == 0 && (item->mask & LVIF_STATE))
            return SetListItemState(hwnd, v, item->iItem, item->state, item->stateMask) ? TRUE : FALSE;
        return TRUE;
    }
    case LVM_SETITEMTEXTA:
    case LVM_GETITEMTEXTA: {
        if (!item || index < 0 || index >= count || item->iSubItem < 0)
            return message == LVM_SETITEMTEXTA ? FALSE : 0;
        ListView::Item& it = v->items[static_cast<size_t>(index)];
        size_t sub = static_cast<size_t>(item->iSubItem);
        if (message == LVM_GETITEMTEXTA) {
            std::string text = sub < it.texts.size() ? it.texts[sub] : std::string();
            CopyOut(text, item->pszText, item->cchTextMax);
            // Returns the length actually copied: for a text of 10 characters and a buffer of 5,
            // the answer is 4.
            return item->pszText && item->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(item->pszText)) : 0;
        }
        if (it.texts.size() <= sub)
            it.texts.resize(sub + 1);
        it.texts[sub] = TextOf(item->pszText);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        if (!item)
            return FALSE;
        // Index -1 applies the state to each item in turn, with separate notifications, and
        // reports TRUE.
        if (index == -1) {
            for (int i = 0; i < count; ++i)
                SetListItemState(hwnd, v, i, item->state, item->stateMask);
            return TRUE;
        }
        if (index < 0 || index >= count)
            return FALSE;
        return SetListItemState(hwnd, v, index, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        return index >= 0 && index < count ? (v->items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETNEXTITEM: {
        UINT flags = LOWORD(lParam);
        // The search starts after the given index, so -1 covers the whole list. With both flags
        // set an item must be selected and focused; with neither, the next item is returned.
        for (int i = index + 1; i < count; ++i) {
            UINT s = v->items[static_cast<size_t>(i)].state;
            if (((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) || ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)))
                continue;
            return i;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(v->items.begin(), v->items.end(), [](const ListView::Item& it) {
            return (it.state & LVIS_SELECTED) != 0;
        });
    case LVM_DELETEITEM: {
        if (index < 0 || index >= count)
            return FALSE;
        NMLISTVIEW nm{};
        nm.iItem = index;
        nm.lParam = v->items[static_cast<size_t>(index)].param;
        // Sent before the removal, so the parent can still read the item and release what its
        // lParam refers to.
        NotifyParent(hwnd, nm.hdr, LVN_DELETEITEM);
        // The handler may have removed items itself, so the index is checked again before erasing.
        if (!IsWindow(hwnd) || index >= static_cast<int>(v->items.size()))
            return FALSE;
        v->items.erase(v->items.begin() + index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        // One notification with index -1 stands for the whole list; none is sent per item.
        nm.iItem = -1;
        NotifyParent(hwnd, nm.hdr, LVN_DELETEALLITEMS);
        if (IsWindow(hwnd))
            v->items.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_REDRAWITEMS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_ENSUREVISIBLE:
        // Only checks that the item exists; nothing is scrolled.
        return index >= 0 && index < count ? TRUE : FALSE;
    case LVM_SETIMAGELIST:
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        // Report view: a header row, then one row per item; the check box
        // takes the first 16 pixels of a row.
        int row = GET_Y_LPARAM(lParam) / kRowHeight - 1;
        int x = GET_X_LPARAM(lParam);
        // The header takes the first 16 pixels: y 10 gives row -1 and is ignored, while y 40 gives
        // row 1.
        if (row < 0 || row >= count)
            return 0;
        if ((v->exStyle & LVS_EX_CHECKBOXES) && x < 16) {
            // State image 2 means checked and 1 unchecked, so 2 turns into 1 and anything else
            // into 2. A click on the box returns before the selection code, so it leaves the
            // selection as it was.
            UINT s = v->items[static_cast<size_t>(row)].state & LVIS_STATEIMAGEMASK;
            SetListItemState(hwnd, v, row, INDEXTOSTATEIMAGEMASK(s == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2),
                             LVIS_STATEIMAGEMASK);
            return 0;
        }
        SetListItemState(hwnd, v, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The state change notified the parent, which may have destroyed the window.
        if (IsWindow(hwnd)) {
            NMHDR header{};
            NotifyParent(hwnd, header, NM_CLICK);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        // Asks its own message for the first focused item; -1 as the start searches from the top,
        // and -1 as the answer means none.
        int focused = static_cast<int>(CALLBACK_ListView(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (wParam == VK_SPACE && focused >= 0 && (v->exStyle & LVS_EX_CHECKBOXES)) {
            UINT s = v->items[static_cast<size_t>(focused)].state & LVIS_STATEIMAGEMASK;
            SetListItemState(hwnd, v, focused, INDEXTOSTATEIMAGEMASK(s == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2),
                             LVIS_STATEIMAGEMASK);
            return 0;
        }
        if ((wParam == VK_DOWN || wParam == VK_UP) && count > 0) {
            // With nothing focused the first item is taken. Otherwise the move is clamped, so up
            // on item 0 and down on the last item stay where they are.
            int next = focused < 0 ? 0 : std::max(0, std::min(count - 1, focused + (wParam == VK_DOWN ? 1 : -1)));
            SetListItemState(hwnd, v, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    default:
        return ControlDefault(hwnd, message, wParam, lParam, DLGC_WANTARROWS | DLGC_WANTCHARS);
    }
}

// ---- Tooltip ----

struct Tooltip : ControlData {
    // A tool is identified by its hwnd and id together. With TTF_IDISHWND the id is itself a
    // window and rect isn't used; otherwise rect is an area of hwnd in client coordinates.
    struct Tool {
        UINT flags;
        HWND hwnd;
        UINT_PTR id;
        RECT rect;
        std::string text;
    };
    std::vector<Tool> tools;
    bool active = true;
    int hover = -1; // the tool under the pointer
    bool showing = false;
    // Delays in milliseconds: the wait before the tip appears, and how long it then stays.
    UINT initial = 500, autopop = 5000;
    int Find(const TOOLINFOA* ti) const
    {
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i].hwnd == ti->hwnd && tools[i].id == ti->uId)
                return static_cast<int>(i);
        return -1;
    }
};

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

// Cancels a waiting tip and hides a visible one. The hover index is left as it is, so a tip closed
// by a click or by the timer doesn't return until the pointer has left the tool and entered again.
void PopTip(HWND hwnd, Tooltip* t)
{
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    if (t->showing) {
        // Cleared before the calls below, so a nested PopTip finds nothing to hide and TTN_POP
        // isn't sent twice.
        t->showing = false;
        ShowWindow(hwnd, SW_HIDE);
        if (t->hover >= 0 && t->hover < static_cast<int>(t->tools.size())) {
            NMHDR header{hwnd, t->tools[static_cast<size_t>(t->hover)].id, TTN_POP};
            SendMessageA(t->tools[static_cast<size_t>(t->hover)].hwnd, WM_NOTIFY, header.idFrom,
                         reinterpret_cast<LPARAM>(&header));
        }
    }
}

LRESULT CALLBACK_Tooltip(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* t = DataOf<Tooltip>(hwnd);
    auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        if (!ti)
            return FALSE;
        Tooltip::Tool tool{ti->uFlags, ti->hwnd, ti->uId, ti->rect, TextOf(ti->lpszText)};
        int at = t->Find(ti);
        // Adding a tool that already exists replaces it in place, so its position and the hover
        // index stay valid.
        if (at >= 0)
            t->tools[static_cast<size_t>(at)] = tool;
        else
            t->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        int at = ti ? t->Find(ti) : -1;
        if (at >= 0) {
            // The tip is popped before the tool is erased, because PopTip reads the tool's id and
            // owner for its notification.
            if (at == t->hover)
                PopTip(hwnd, t), t->hover = -1;
            t->tools.erase(t->tools.begin() + at);
            // Later tools move down one place: hover 3 becomes 2 when tool 1 is removed.
            if (t->hover > at)
                --t->hover;
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(t->tools.size());
    case TTM_UPDATETIPTEXTA: {
        int at = ti ? t->Find(ti) : -1;
        if (at >= 0) {
            t->tools[static_cast<size_t>(at)].text = TextOf(ti->lpszText);
            // A tip already on screen shows the new text at once; otherwise it is picked up at the
            // next showing.
            if (at == t->hover && t->showing)
                SetWindowTextA(hwnd, t->tools[static_cast<size_t>(at)].text.c_str());
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        int at = ti ? t->Find(ti) : -1;
        // wParam gives the buffer size; zero falls back to 80 characters.
        if (at >= 0 && ti->lpszText)
            CopyOut(t->tools[static_cast<size_t>(at)].text, ti->lpszText, wParam ? static_cast<int>(wParam) : 80);
        return 0;
    }
    case TTM_ACTIVATE:
        t->active = wParam != 0;
        // Turning the control off also cancels a tip that is waiting or visible. Relayed events
        // are ignored until it is turned on again.
        if (!t->active)
            PopTip(hwnd, t);
        return 0;
    case TTM_SETDELAYTIME:
        // The automatic setting passes through two of these tests: the value becomes the initial
        // delay here, and the autopop time is then derived from it, so 300 gives 300 and 3000.
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
            t->initial = static_cast<UINT>(LOWORD(lParam));
        if (wParam == TTDT_AUTOPOP)
            t->autopop = static_cast<UINT>(LOWORD(lParam));
        if (wParam == TTDT_AUTOMATIC)
            t->autopop = t->initial * 10;
        return 0;
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? t->autopop : t->initial;
    case TTM_POP:
        PopTip(hwnd, t);
        return 0;
    // Tracks the pointer from mouse messages that the owner passes on, and starts the show timer
    // when it enters a tool.
    case TTM_RELAYEVENT: {
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (!msg || !t->active)
            return 0;
        if (msg->message != WM_MOUSEMOVE) {
            // A press, release or double click of a mouse button closes the tip; other messages,
            // such as keys, are ignored.
            if (msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MBUTTONDBLCLK)
                PopTip(hwnd, t);
            return 0;
        }
        POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        int hit = -1;
        // The loop ends at the first match, so where tools overlap the one added earlier wins.
        for (size_t i = 0; i < t->tools.size() && hit < 0; ++i) {
            const Tooltip::Tool& tool = t->tools[i];
            if (tool.flags & TTF_IDISHWND) {
                if (reinterpret_cast<HWND>(tool.id) == msg->hwnd)
                    hit = static_cast<int>(i);
            } else if (tool.hwnd == msg->hwnd && PtInRect(&tool.rect, p)) {
                hit = static_cast<int>(i);
            }
        }
        // Moving inside the same tool neither restarts the delay nor disturbs a visible tip.
        if (hit == t->hover)
            return 0;
        // Must come before hover changes, because PopTip notifies the tool that hover names, which
        // is the one being left.
        PopTip(hwnd, t);
        t->hover = hit;
        if (hit >= 0)
            SetTimer(hwnd, kShowTimer, t->initial, nullptr);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kShowTimer) {
            // Windows timers repeat until they are killed, so this makes it fire once.
            KillTimer(hwnd, kShowTimer);
            // The pointer may have left, or tools may have been removed, since the timer was set.
            if (t->hover < 0 || t->hover >= static_cast<int>(t->tools.size()))
                return 0;
            const Tooltip::Tool& tool = t->tools[static_cast<size_t>(t->hover)];
            // The window text holds the visible tip, and TooltipShowing reads it from there.
            SetWindowTextA(hwnd, tool.text.c_str());
            t->showing = true;
            // Raises and shows the window without activating it, so the keyboard focus stays where
            // it was. Position and size aren't changed.
            SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            NMHDR header{hwnd, tool.id, TTN_SHOW};
            SendMessageA(tool.hwnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            SetTimer(hwnd, kPopTimer, t->autopop, nullptr);
        } else if (wParam == kPopTimer) {
            PopTip(hwnd, t);
        }
        return 0;
    case WM_NCHITTEST:
        // Lets mouse input fall through to the window underneath, so a tip lying over its tool
        // doesn't cut off the mouse messages that drive it.
        return HTTRANSPARENT;
    default:
        return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- Link control ----

struct Link : ControlData {
    struct Anchor {
        std::string id, url;
        // Half-open character range: begin is inside the link and end is one past it.
        size_t begin = 0, end = 0; // in the display text
        UINT state = LIS_ENABLED;
    };
    std::string display;
    std::vector<Anchor> anchors;
    // Index of the link that Enter and Space act on. It may point at nothing when there are no
    // links, which NotifyLink checks.
    int focus = 0;
};

// Reads the markup: <a href="url" id="name">text</a>; anything else is text.
void ParseLink(Link* l, const std::string& markup)
{
    l->display.clear();
    l->anchors.clear();
    size_t i = 0;
    // Returns the value after name=, either up to the matching quote or, unquoted, up to the next
    // space. A missing attribute gives an empty string, and an unclosed quote takes the rest of
    // the tag.
    auto attribute = [](const std::string& tag, const char* name) {
        std::string key = std::string(name) + "=";
        size_t at = tag.find(key);
        if (at == std::string::npos)
            return std::string();
        at += key.size();
        if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
            char q = tag[at];
            size_t close = tag.find(q, at + 1);
            return tag.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        }
        size_t end = tag.find_first_of(" >", at);
        return tag.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    while (i < markup.size()) {
        bool open = markup.compare(i, 2, "<a") == 0 || markup.compare(i, 2, "<A") == 0;
        // An opening without its closing bracket isn't a link, and its characters are kept as
        // plain text.
        size_t gt = open ? markup.find('>', i) : std::string::npos;
        if (open && gt != std::string::npos) {
            std::string tag = markup.substr(i, gt - i);
            size_t close = markup.find("</a>", gt);
            if (close == std::string::npos)
                close = markup.find("</A>", gt);
            // Without an end tag the link runs to the end of the markup.
            if (close == std::string::npos)
                close = markup.size();
            Link::Anchor a;
            a.url = attribute(tag, "href");
            a.id = attribute(tag, "id");
            // The range is measured in the display text, not in the markup: "See " followed by a
            // link reading "help" gives begin 4 and end 8.
            a.begin = l->display.size();
            l->display += markup.substr(gt + 1, close - gt - 1);
            a.end = l->display.size();
            l->anchors.push_back(a);
            // Skips the four characters of the end tag. The minimum matters when that tag is
            // missing, as close is then already the full length.
            i = std::min(markup.size(), close + 4);
            continue;
        }
        l->display += markup[i++];
    }
}

// Fills the index, state, id and URL whatever the item's mask says, cutting the two strings to the
// fixed arrays of LITEM.
void FillLItem(const Link::Anchor& a, int index, LITEM& item)
{
    item.iLink = index;
    item.state = a.state;
    CopyOut(a.id, item.szID, MAX_LINKID_TEXT);
    CopyOut(a.url, item.szUrl, L_MAX_URL_LENGTH);
}

// An index outside the list is ignored, as when a key is pressed in a control without links.
void NotifyLink(HWND hwnd, Link* l, int index, UINT code)
{
    if (index < 0 || index >= static_cast<int>(l->anchors.size()))
        return;
    NMLINK nm{};
    nm.item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
    FillLItem(l->anchors[static_cast<size_t>(index)], index, nm.item);
    NotifyParent(hwnd, nm.hdr, code);
}

LRESULT CALLBACK_Link(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* l = DataOf<Link>(hwnd);
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The creation title carries the markup, so the links exist as soon as the window does.
        ParseLink(l, cs ? TextOf(cs->lpszName) : std::string());
        return 0;
    }
    case WM_SETTEXT: {
        // The window text keeps the raw markup, while the parsed display text lives in the
        // control's data.
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        ParseLink(l, TextOf(reinterpret_cast<LPCSTR>(lParam)));
        // The old index could refer to a link that no longer exists.
        l->focus = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case LM_GETITEM: {
        auto* item = reinterpret_cast<LITEM*>(lParam);
        // Links can be looked up by index only, so a request without LIF_ITEMINDEX fails.
        if (!item || !(item->mask & LIF_ITEMINDEX) || item->iLink < 0 ||
            item->iLink >= static_cast<int>(l->anchors.size()))
            return FALSE;
        FillLItem(l->anchors[static_cast<size_t>(item->iLink)], item->iLink, *item);
        return TRUE;
    }
    case WM_LBUTTONUP: {
        // Converts the position to a character cell, treating the text as a single line: x 27 is
        // character 4, which hits a link with range 4 to 8.
        size_t at = static_cast<size_t>(std::max(0, GET_X_LPARAM(lParam)) / kCharWidth);
        int line = GET_Y_LPARAM(lParam) / kRowHeight;
        if (line != 0)
            return 0;
        for (size_t i = 0; i < l->anchors.size(); ++i)
            if (at >= l->anchors[i].begin && at < l->anchors[i].end && (l->anchors[i].state & LIS_ENABLED)) {
                l->focus = static_cast<int>(i);
                // The loop ends right after this call, so the link list isn't read again once the
                // parent's handler has run.
                NotifyLink(hwnd, l, static_cast<int>(i), NM_CLICK);
                break;
            }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            NotifyLink(hwnd, l, l->focus, wParam == VK_RETURN ? NM_RETURN : NM_CLICK);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Only a query about the Enter key claims input; for other keys, or without a message, the
    // dialog keeps its usual handling.
    case WM_GETDLGCODE:
        // Enter follows the focused link instead of pressing the default button.
        return lParam && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN ? DLGC_WANTALLKEYS : 0;
    default:
        return ControlDefault(hwnd, message, wParam, lParam);
    }
}

// ---- Image lists ----

struct ImageListData {
    int cx = 16, cy = 16;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    // Parallel vectors of bitmaps owned by the list. An entry in masks is null where the image has
    // no mask, so both keep the same length and indices.
    std::vector<HBITMAP> images, masks;
};

// The set of live lists. A handle is the address of its ImageListData and counts as valid only
// while it is in here.
std::set<ImageListData*>& ImageLists()
{
    static auto* lists = new std::set<ImageListData*>;
    return *lists;
}

// Compares the address without reading through it, so an unknown or destroyed list gives null.
ImageListData* FindImageList(HIMAGELIST list)
{
    auto* l = reinterpret_cast<ImageListData*>(list);
    return ImageLists().count(l) ? l : nullptr;
}

// Returns 0 for a null or unreadable bitmap and then leaves *height alone, so callers should set
// it beforehand.
int BitmapWidth(HBITMAP bitmap, int* height = nullptr)
{
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm))
        return 0;
    if (height)
        *height = bm.bmHeight;
    return bm.bmWidth;
}

// Cuts a strip into images; with a mask colour (or a mask bitmap) the
// transparent pixels become white in the mask and black in the image.
int AddStrip(ImageListData* l, HBITMAP image, HBITMAP mask, bool useColor, COLORREF maskColor)
{
    int height = 0;
    int width = BitmapWidth(image, &height);
    // A strip smaller than one image in either direction, or no bitmap at all, adds nothing.
    if (width < l->cx || height < l->cy)
        return -1;
    int first = static_cast<int>(l->images.size());
    bool masked = (l->flags & ILC_MASK) != 0;
    HDC src = CreateCompatibleDC(nullptr);
    HDC msrc = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HDC mdst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, image);
    HGDIOBJ oldMsrc = mask ? SelectObject(msrc, mask) : nullptr;
    // A remainder narrower than an image is dropped: a strip 70 wide with images of 16 gives four
    // and ignores the last 6 pixels.
    for (int x = 0; x + l->cx <= width; x += l->cx) {
        // Each image gets its own 32-bit copy, so the list doesn't depend on the caller's strip
        // afterwards.
        HBITMAP copy = CreateBitmap(l->cx, l->cy, 1, 32, nullptr);
        HGDIOBJ oldDst = SelectObject(dst, copy);
        BitBlt(dst, 0, 0, l->cx, l->cy, src, x, 0, SRCCOPY);
        HBITMAP m = nullptr;
        if (masked) {
            m = CreateBitmap(l->cx, l->cy, 1, 32, nullptr);
            HGDIOBJ oldMdst = SelectObject(mdst, m);
            for (int y = 0; y < l->cy; ++y)
                for (int px = 0; px < l->cx; ++px) {
                    // The colour test reads the source strip, since pixels in dst are being
                    // blackened as the loop goes on. With a mask bitmap, any nonblack pixel counts
                    // as transparent; with neither colour nor mask, the image is fully opaque.
                    bool transparent = useColor ? GetPixel(src, x + px, y) == maskColor
                                                : (mask && (GetPixel(msrc, x + px, y) & 0xFFFFFF) != 0);
                    SetPixel(mdst, px, y, transparent ? RGB(255, 255, 255) : RGB(0, 0, 0));
                    // Transparent pixels must be black, because drawing combines the image with
                    // OR, and black leaves the destination unchanged.
                    if (transparent)
                        SetPixel(dst, px, y, RGB(0, 0, 0));
                }
            // The bitmap must leave the DC, since GDI allows it in only one DC at a time and
            // drawing later selects it into another.
            SelectObject(mdst, oldMdst);
        }
        SelectObject(dst, oldDst);
        l->images.push_back(copy);
        // A null is pushed for an unmasked list too, to keep both vectors the same length.
        l->masks.push_back(m);
    }
    // Frees the caller's bitmaps from these DCs, so the caller can select or delete them again.
    SelectObject(src, oldSrc);
    if (mask)
        SelectObject(msrc, oldMsrc);
    DeleteDC(src);
    DeleteDC(msrc);
    DeleteDC(dst);
    DeleteDC(mdst);
    // Index of the first new image: adding four to a list of three returns 3.
    return first;
}

} // namespace

// ---- Registration and the public calls ----

namespace fvplatform::user {

// Ties each control class name to its procedure; windows of these classes can be created only
// after this has run.
void RegisterCommonControlClasses()
{
    RegisterSystemClass(PROGRESS_CLASSA, CALLBACK_Progress, CS_HREDRAW | CS_VREDRAW, 0);
    RegisterSystemClass(WC_TABCONTROLA, CALLBACK_Tab, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0);
    // CS_DBLCLKS is needed for the tree to receive WM_LBUTTONDBLCLK, which toggles an item.
    RegisterSystemClass(WC_TREEVIEWA, CALLBACK_Tree, CS_DBLCLKS, 0);
    RegisterSystemClass(WC_LISTVIEWA, CALLBACK_ListView, CS_DBLCLKS, 0);
    RegisterSystemClass(TOOLTIPS_CLASSA, CALLBACK_Tooltip, CS_SAVEBITS, 0);
    RegisterSystemClass(WC_LINK, CALLBACK_Link, 0, 0);
}

} // namespace fvplatform::user

// Nothing to do here, as RegisterCommonControlClasses registers the classes.
void InitCommonControls() {}

// Registers nothing and doesn't look at which classes are asked for; only a null structure fails.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) { return init ? TRUE : FALSE; }

// The two unnamed size hints are ignored, as the vectors grow on demand. The new list is entered
// in the set, without which its handle would be refused.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* l = new ImageListData;
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    ImageLists().insert(l);
    return reinterpret_cast<HIMAGELIST>(l);
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    ImageListData* l = FindImageList(list);
    if (!l)
        return FALSE;
    // The bitmaps go first, while the list is still in the set; ImageList_Remove looks the handle
    // up there and would otherwise refuse it.
    ImageList_Remove(list, -1);
    ImageLists().erase(l);
    delete l;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    ImageListData* l = FindImageList(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    ImageListData* l = FindImageList(list);
    // Without a colour to match, transparency comes from the mask bitmap, and only if the list was
    // created with ILC_MASK.
    return l ? AddStrip(l, image, mask, false, 0) : -1;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    ImageListData* l = FindImageList(list);
    // The top byte is cleared so that the value can equal what GetPixel returns, which has zero
    // there for a valid pixel.
    return l ? AddStrip(l, image, nullptr, true, maskColor & 0xFFFFFF) : -1;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    ImageListData* l = FindImageList(list);
    // -1 is allowed and means all images, so the lower bound is -1 instead of 0.
    if (!l || index < -1 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    auto drop = [&](size_t i) {
        DeleteObject(l->images[i]);
        if (l->masks[i])
            DeleteObject(l->masks[i]);
    };
    if (index == -1) {
        for (size_t i = 0; i < l->images.size(); ++i)
            drop(i);
        l->images.clear();
        l->masks.clear();
        return TRUE;
    }
    drop(static_cast<size_t>(index));
    // Both vectors are erased at the same place. Later images move down by one, so indices the
    // program holds for them change.
    l->images.erase(l->images.begin() + index);
    l->masks.erase(l->masks.begin() + index);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    ImageListData* l = FindImageList(list);
    if (!l || !cx || !cy)
        return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    ImageListData* l = FindImageList(list);
    // An unknown handle gives CLR_NONE, which is also the answer for a list whose background was
    // never set.
    if (!l)
        return CLR_NONE;
    COLORREF old = l->background;
    l->background = color;
    return old;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    ImageListData* l = FindImageList(list);
    if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    HDC src = CreateCompatibleDC(dc);
    HBITMAP mask = l->masks[static_cast<size_t>(index)];
    BOOL ok;
    // A mask is honoured against the existing picture when the caller asks for it or when the list
    // has no background colour to fill with.
    if (mask && ((style & ILD_TRANSPARENT) || l->background == CLR_NONE)) {
        HGDIOBJ old = SelectObject(src, mask);
        // The AND step keeps the destination where the mask is white and blackens it where the
        // mask is black; the OR step then puts the image into the blackened part. Reversing the
        // two would erase the image.
        BitBlt(dc, x, y, l->cx, l->cy, src, 0, 0, SRCAND);
        SelectObject(src, l->images[static_cast<size_t>(index)]);
        ok = BitBlt(dc, x, y, l->cx, l->cy, src, 0, 0, SRCPAINT);
        // old is the DC's own bitmap, returned by the first SelectObject. Putting it back releases
        // the list's image before the DC is deleted.
        SelectObject(src, old);
    } else {
        if (mask) {
            // An opaque draw shows the background colour where the image is transparent.
            RECT r{x, y, x + l->cx, y + l->cy};
            // The rectangle is filled first, and the same AND and OR steps then run on top, so the
            // fill shows through the transparent pixels.
            HBRUSH brush = CreateSolidBrush(l->background);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            HGDIOBJ old = SelectObject(src, mask);
            BitBlt(dc, x, y, l->cx, l->cy, src, 0, 0, SRCAND);
            SelectObject(src, l->images[static_cast<size_t>(index)]);
            ok = BitBlt(dc, x, y, l->cx, l->cy, src, 0, 0, SRCPAINT);
            SelectObject(src, old);
        } else {
            // With no mask the whole rectangle is copied, and the background colour plays no part.
            HGDIOBJ old = SelectObject(src, l->images[static_cast<size_t>(index)]);
            ok = BitBlt(dc, x, y, l->cx, l->cy, src, 0, 0, SRCCOPY);
            SelectObject(src, old);
        }
    }
    DeleteDC(src);
    return ok;
}

namespace fvplatform {

std::string LinkDisplayText(HWND link)
{
    // Both checks must come before DataOf, which would create an entry for a window that doesn't
    // exist, or cast another control's data to Link.
    if (!IsWindow(link) || WindowClassName(link) != WC_LINK)
        return std::string();
    return DataOf<Link>(link)->display;
}

bool TooltipShowing(HWND tooltip, std::string* text)
{
    if (!IsWindow(tooltip) || WindowClassName(tooltip) != TOOLTIPS_CLASSA)
        return false;
    auto* t = DataOf<Tooltip>(tooltip);
    // A given string is always overwritten, and is empty while the tip is hidden, even though the
    // window keeps its last text.
    if (text)
        *text = t->showing ? WindowText(tooltip) : std::string();
    return t->showing;
}

} // namespace fvplatform
