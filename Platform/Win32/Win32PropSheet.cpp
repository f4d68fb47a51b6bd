// Property sheets and wizards over the headless window system.

#include "Platform/Win32/Win32PropSheet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One property sheet page. Its address serves as the HPROPSHEETPAGE handle, and its window is not
// made until the page is first activated.
struct Page {
    PROPSHEETPAGEA psp{};
    std::string title; // kept so that psp.pszTitle stays valid
    HWND hwnd = nullptr;
};

// The live pages, against which handles are checked. The set is allocated once and not freed, so
// it can still be used while static objects are being destroyed.
std::set<Page*>& Pages()
{
    static auto* pages = new std::set<Page*>;
    return *pages;
}

// The pointer is only compared until it is found in the set, so a null or already destroyed handle
// answers null without being read through.
Page* FindPage(HPROPSHEETPAGE h)
{
    auto* p = reinterpret_cast<Page*>(h);
    return Pages().count(p) ? p : nullptr;
}

// State of one sheet window, from its registration in PropertySheetA until WM_NCDESTROY. The order
// of pages is also the order of the tabs, and current is an index into it, or -1 while no page is
// active.
struct Sheet {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    std::vector<Page*> pages; // owned by the sheet once added
    int current = -1;
    bool ended = false;
    INT_PTR result = 0; // 1 for OK or Finish, 0 for Cancel
    UINT endId = 0; // IDOK, ID_WIZFINISH or IDCANCEL
    std::string finishText;
    RECT pageArea{};
    bool Wizard() const { return (flags & PSH_WIZARD) != 0; }
};

std::unordered_map<HWND, std::unique_ptr<Sheet>>& Sheets()
{
    static auto* sheets = new std::unordered_map<HWND, std::unique_ptr<Sheet>>;
    return *sheets;
}

Sheet* FindSheet(HWND hwnd)
{
    auto it = Sheets().find(hwnd);
    return it == Sheets().end() ? nullptr : it->second.get();
}

HWND Item(Sheet* s, int id) { return GetDlgItem(s->hwnd, id); }

// A control the sheet does not have is passed over, so callers need not ask first: a wizard, for
// one, has no Apply button.
void Show(Sheet* s, int id, bool show)
{
    if (HWND h = Item(s, id))
        ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
}

void Enable(Sheet* s, int id, bool enable)
{
    if (HWND h = Item(s, id))
        EnableWindow(h, enable ? TRUE : FALSE);
}

// Sends one notification and returns the page's answer. A page without a window answers 0, which
// the callers read as consent, so pages the user has not opened cannot block OK or Cancel.
LRESULT NotifyPage(Sheet* s, Page* p, UINT code, LPARAM param = 0)
{
    if (!p || !p->hwnd || !IsWindow(p->hwnd))
        return 0;
    PSHNOTIFY nm{};
    nm.hdr.hwndFrom = s->hwnd;
    nm.hdr.idFrom = 0;
    nm.hdr.code = code;
    nm.lParam = param;
    return SendMessageA(p->hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

Page* Current(Sheet* s)
{
    return s->current >= 0 && s->current < static_cast<int>(s->pages.size()) ? s->pages[static_cast<size_t>(s->current)]
                                                                            : nullptr;
}

// The template bytes of a page (registered resource or in memory).
const void* TemplateOf(const PROPSHEETPAGEA& psp, size_t* size)
{
    // An in-memory template comes without a length. The size of 0 tells callers to use the header
    // reader that takes none.
    if (psp.dwFlags & PSP_DLGINDIRECT) {
        *size = 0;
        return psp.pResource;
    }
    HRSRC res = FindResourceA(psp.hInstance, psp.pszTemplate, RT_DIALOG);
    *size = res ? SizeofResource(psp.hInstance, res) : 0;
    return res ? LockResource(LoadResource(psp.hInstance, res)) : nullptr;
}

// Makes the page's window on first use and keeps it afterwards, so leaving a page and coming back
// does not lose what its controls hold.
bool CreatePageWindow(Sheet* s, Page* p)
{
    if (p->hwnd && IsWindow(p->hwnd))
        return true;
    // The page's callback may refuse creation by answering 0; Activate then fails and the current
    // page stays.
    if ((p->psp.dwFlags & PSP_USECALLBACK) && p->psp.pfnCallback && !p->psp.pfnCallback(nullptr, PSPCB_CREATE, &p->psp))
        return false;
    HWND page;
    // The dialog gets the address of the sheet's own copy of the page description as its init
    // parameter. It stays valid until the page is destroyed.
    if (p->psp.dwFlags & PSP_DLGINDIRECT)
        page = CreateDialogIndirectParamA(p->psp.hInstance, p->psp.pResource, s->hwnd, p->psp.pfnDlgProc,
                                          reinterpret_cast<LPARAM>(&p->psp));
    else
        page = CreateDialogParamA(p->psp.hInstance, p->psp.pszTemplate, s->hwnd, p->psp.pfnDlgProc,
                                  reinterpret_cast<LPARAM>(&p->psp));
    if (!page)
        return false;
    // A page is a bare child of the sheet whatever its template says: the caption a page
    // template carries names its tab, and a frame of its own would push its controls down
    // past the page area.
    const DWORD frameStyles = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER | WS_DLGFRAME;
    // Has to be read before WS_CHILD is set below. A template without that style made a window
    // that is only owned by the sheet, and it still needs SetParent.
    const bool wasChild = (GetWindowLongA(page, GWL_STYLE) & WS_CHILD) != 0;
    SetWindowLongA(page, GWL_STYLE, static_cast<LONG>((GetWindowLongA(page, GWL_STYLE) & ~frameStyles) | WS_CHILD));
    if (!wasChild)
        SetParent(page, s->hwnd);
    SetWindowLongA(page, GWL_EXSTYLE, GetWindowLongA(page, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_CONTROLPARENT));
    // GetDlgItem searches the sheet's direct children, pages among them, so a page whose id
    // equalled a button's could be taken for that button.
    SetWindowLongPtrA(page, GWLP_ID, 0);
    // SWP_FRAMECHANGED makes the new styles take effect on the frame, so that the client area is
    // worked out without the caption just removed.
    SetWindowPos(page, HWND_BOTTOM, s->pageArea.left, s->pageArea.top, s->pageArea.right - s->pageArea.left,
                 s->pageArea.bottom - s->pageArea.top, SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Stored last, so NotifyPage skips the page while its dialog is still being created and set
    // up.
    p->hwnd = page;
    return true;
}

// Makes page index the active one; false when the old page refused to go or the new one to come.
bool Activate(Sheet* s, int index, bool askOld)
{
    // Also catches the -1 of IndexOfTemplate and a step past the last page, so callers may pass
    // such an index.
    if (index < 0 || index >= static_cast<int>(s->pages.size()))
        return false;
    Page* old = Current(s);
    // askOld is false where the old page has already been asked, as after TCN_SELCHANGING, or
    // where its answer must not count, as when it is being removed.
    if (askOld && old && index != s->current && NotifyPage(s, old, PSN_KILLACTIVE))
        return false;
    Page* next = s->pages[static_cast<size_t>(index)];
    if (!CreatePageWindow(s, next) || !IsWindow(s->hwnd))
        return false;
    int previous = s->current;
    // Set before the notification, so that a page which queries the sheet or sets its buttons from
    // PSN_SETACTIVE already counts as the current one. A refusal puts the old index back.
    s->current = index;
    if (NotifyPage(s, next, PSN_SETACTIVE) == -1) {
        s->current = previous; // the page does not want to be shown
        return false;
    }
    // The old page is hidden only after the new one has accepted, so a refusal leaves the display
    // as it was.
    if (old && old != next && old->hwnd)
        ShowWindow(old->hwnd, SW_HIDE);
    // A wizard's caption is the caption of the page it shows.
    if (s->Wizard() && !next->title.empty())
        SetWindowTextA(s->hwnd, next->title.c_str());
    ShowWindow(next->hwnd, SW_SHOWNA);
    // Keeps the tab in step when the change came from a message or a button and not from a click
    // on the tab.
    if (HWND tab = Item(s, ID_PSTAB))
        SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The focus moves when it is nowhere, outside the sheet or on the page just hidden. A user who
    // pressed Next keeps the focus on that button.
    if (GetFocus() == nullptr || !IsChild(s->hwnd, GetFocus()) || (old && old->hwnd && IsChild(old->hwnd, GetFocus())))
        if (HWND first = GetNextDlgTabItem(next->hwnd, nullptr, FALSE))
            SetFocus(first);
    return true;
}

// Finds the page a jump refers to, by template number or by window. With templates 101, 102 and
// 103, an id of 103 gives index 2. In-memory pages have no template number and match by window
// only.
int IndexOfTemplate(Sheet* s, LRESULT id)
{
    for (size_t i = 0; i < s->pages.size(); ++i) {
        const PROPSHEETPAGEA& psp = s->pages[i]->psp;
        if (!(psp.dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp.pszTemplate) &&
            reinterpret_cast<ULONG_PTR>(psp.pszTemplate) == static_cast<ULONG_PTR>(id))
            return static_cast<int>(i);
        if (s->pages[i]->hwnd && reinterpret_cast<LRESULT>(s->pages[i]->hwnd) == id)
            return static_cast<int>(i);
    }
    return -1;
}

// A modeless sheet has no loop to leave: the outcome is only recorded, and its owner learns it
// through PSM_GETRESULT and PSM_GETCURRENTPAGEHWND.
void End(Sheet* s, UINT id)
{
    s->ended = true;
    s->endId = id;
    s->result = id == IDCANCEL ? 0 : 1;
    if (!(s->flags & PSH_MODELESS))
        EndDialog(s->hwnd, s->result);
}

// Runs PSN_APPLY on every page made so far; false when one of them refused.
bool ApplyAll(Sheet* s)
{
    // Works on a copy because a page may add another while it handles PSN_APPLY, which could move
    // the storage of s->pages under the loop.
    std::vector<Page*> pages = s->pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        LRESULT r = NotifyPage(s, pages[i], PSN_APPLY);
        // PSNRET_INVALID brings the refusing page to the front; the other refusal leaves the view
        // alone. Pages earlier in the order have applied by then and are not undone.
        if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
            if (r == PSNRET_INVALID)
                Activate(s, static_cast<int>(i), false);
            return false;
        }
    }
    return true;
}

// Both clicks and PSM_PRESSBUTTON come through here, so a press made by the program gives the
// pages the same chance to refuse.
void Press(Sheet* s, int button)
{
    Page* page = Current(s);
    switch (button) {
    case PSBTN_OK:
        // The current page is asked first, so wrong input on it stops the action before any page
        // has applied.
        if (NotifyPage(s, page, PSN_KILLACTIVE) || !ApplyAll(s))
            return;
        End(s, IDOK);
        return;
    case PSBTN_APPLYNOW:
        if (NotifyPage(s, page, PSN_KILLACTIVE) || !ApplyAll(s))
            return;
        // Stays grey until a page reports a new change with PSM_CHANGED.
        Enable(s, ID_APPLY_NOW, false);
        return;
    case PSBTN_CANCEL: {
        // Only the current page may refuse. After that each page with a window gets PSN_RESET,
        // whose answer is ignored.
        if (NotifyPage(s, page, PSN_QUERYCANCEL))
            return;
        std::vector<Page*> pages = s->pages;
        for (Page* p : pages)
            NotifyPage(s, p, PSN_RESET);
        End(s, IDCANCEL);
        return;
    }
    case PSBTN_BACK:
    case PSBTN_NEXT: {
        if (!s->Wizard())
            return;
        bool next = button == PSBTN_NEXT;
        UINT id = next ? ID_WIZNEXT : ID_WIZBACK;
        // PSM_PRESSBUTTON does not pass through the button itself, so its enabled state has to be
        // tested here.
        if (HWND b = Item(s, static_cast<int>(id)); b && !IsWindowEnabled(b))
            return;
        LRESULT r = NotifyPage(s, page, next ? PSN_WIZNEXT : PSN_WIZBACK);
        if (r == -1)
            return;
        // An answer of 0 steps to the neighbour, -1 above has already stayed, and anything else
        // names the page to jump to. Back on page 0 gives -1 and does nothing; Next on the last
        // page is refused by Activate.
        int target = r ? IndexOfTemplate(s, r) : s->current + (next ? 1 : -1);
        if (target >= 0)
            Activate(s, target, true);
        return;
    }
    case PSBTN_FINISH:
        // Finishing notifies the current page alone; unlike OK, it does not send PSN_APPLY to the
        // others.
        if (NotifyPage(s, page, PSN_WIZFINISH))
            return;
        End(s, ID_WIZFINISH);
        return;
    case PSBTN_HELP:
        NotifyPage(s, page, PSN_HELP);
        return;
    default:
        return;
    }
}

// With PSWIZB_BACK and PSWIZB_FINISH, Next is hidden and Finish is shown, enabled and made the
// default. PSWIZB_DISABLEDFINISH also swaps the two, but leaves Finish grey.
void SetWizardButtons(Sheet* s, DWORD flags)
{
    Enable(s, ID_WIZBACK, (flags & PSWIZB_BACK) != 0);
    bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    // Finish takes the place of Next.
    Show(s, ID_WIZNEXT, !finish);
    Enable(s, ID_WIZNEXT, (flags & PSWIZB_NEXT) != 0);
    Show(s, ID_WIZFINISH, finish || !s->finishText.empty());
    Enable(s, ID_WIZFINISH, (flags & PSWIZB_FINISH) != 0 || (!finish && !s->finishText.empty()));
    SendMessageA(s->hwnd, DM_SETDEFID, finish ? ID_WIZFINISH : ID_WIZNEXT, 0);
}

// Dialog procedure of the sheet window. Windows not in Sheets() get FALSE, which covers messages
// that arrive after WM_NCDESTROY has removed the entry.
INT_PTR CALLBACK_Sheet(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Sheet* s = FindSheet(hwnd);
    if (!s)
        return FALSE;
    // A dialog procedure's return value only says that the message was handled; the answer the
    // sender sees goes through DWLP_MSGRESULT.
    auto answer = [&](LRESULT r) {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, r);
        return TRUE;
    };
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            Press(s, s->Wizard() ? PSBTN_FINISH : PSBTN_OK);
            return TRUE;
        case IDCANCEL:
            Press(s, PSBTN_CANCEL);
            return TRUE;
        case ID_APPLY_NOW:
            Press(s, PSBTN_APPLYNOW);
            return TRUE;
        case ID_WIZBACK:
            Press(s, PSBTN_BACK);
            return TRUE;
        case ID_WIZNEXT:
            Press(s, PSBTN_NEXT);
            return TRUE;
        case ID_WIZFINISH:
            Press(s, PSBTN_FINISH);
            return TRUE;
        case ID_PSHELP:
            Press(s, PSBTN_HELP);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != ID_PSTAB)
            return FALSE;
        // TRUE here forbids the tab change. Since the page is asked at this point, TCN_SELCHANGE
        // activates the new one without asking again.
        if (header->code == TCN_SELCHANGING)
            return answer(NotifyPage(s, Current(s), PSN_KILLACTIVE) ? TRUE : FALSE);
        if (header->code == TCN_SELCHANGE) {
            int index = static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            // The tab has already moved by now, so a page that cannot be shown means setting it
            // back to the current one.
            if (!Activate(s, index, false))
                SendMessageA(header->hwndFrom, TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
            return answer(0);
        }
        return FALSE;
    }
    case PSM_SETCURSEL: {
        int index = static_cast<int>(wParam);
        // A page handle takes precedence over the index in wParam; a handle that is not in this
        // sheet leaves that index in force.
        if (lParam)
            for (size_t i = 0; i < s->pages.size(); ++i)
                if (reinterpret_cast<HPROPSHEETPAGE>(s->pages[i]) == reinterpret_cast<HPROPSHEETPAGE>(lParam))
                    index = static_cast<int>(i);
        return answer(Activate(s, index, true) ? TRUE : FALSE);
    }
    case PSM_SETCURSELID:
        return answer(Activate(s, IndexOfTemplate(s, lParam), true) ? TRUE : FALSE);
    case PSM_ADDPAGE: {
        Page* p = FindPage(reinterpret_cast<HPROPSHEETPAGE>(lParam));
        // From here on the sheet owns the page and destroys it with itself. A dead handle, or a
        // page that is already in, is refused.
        if (!p || std::find(s->pages.begin(), s->pages.end(), p) != s->pages.end())
            return answer(FALSE);
        s->pages.push_back(p);
        if (HWND tab = Item(s, ID_PSTAB)) {
            TCITEMA item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(p->title.c_str()), 0, -1, 0};
            // The page is already in the list, so its index is size - 1. Tab and page indices must
            // stay equal, because TCN_SELCHANGE uses one as the other.
            SendMessageA(tab, TCM_INSERTITEMA, s->pages.size() - 1, reinterpret_cast<LPARAM>(&item));
        }
        return answer(TRUE);
    }
    case PSM_REMOVEPAGE: {
        int index = static_cast<int>(wParam);
        if (lParam)
            for (size_t i = 0; i < s->pages.size(); ++i)
                if (reinterpret_cast<LPARAM>(s->pages[i]) == lParam)
                    index = static_cast<int>(i);
        if (index < 0 || index >= static_cast<int>(s->pages.size()))
            return answer(FALSE);
        Page* p = s->pages[static_cast<size_t>(index)];
        // The neighbour is activated while the old indices still hold, the following page if there
        // is one. Setting current to -1 first keeps Activate from treating the leaving page as the
        // old one.
        if (index == s->current) {
            int other = index + 1 < static_cast<int>(s->pages.size()) ? index + 1 : index - 1;
            s->current = -1;
            if (other >= 0)
                Activate(s, other, false);
        }
        s->pages.erase(s->pages.begin() + index);
        // With page 1 of three removed while shown, page 2 became current above; after the erase
        // it sits at index 1, so current follows.
        if (s->current > index)
            --s->current;
        if (HWND tab = Item(s, ID_PSTAB))
            SendMessageA(tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
        // The window goes before the page, because its dialog may still use the page description
        // while it is being destroyed.
        if (p->hwnd && IsWindow(p->hwnd))
            DestroyWindow(p->hwnd);
        DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(p));
        return answer(TRUE);
    }
    case PSM_CHANGED:
        Enable(s, ID_APPLY_NOW, true);
        return answer(0);
    case PSM_UNCHANGED:
        Enable(s, ID_APPLY_NOW, false);
        return answer(0);
    case PSM_CANCELTOCLOSE:
        SetDlgItemTextA(hwnd, IDOK, "Close");
        Enable(s, IDCANCEL, false);
        return answer(0);
    case PSM_QUERYSIBLINGS:
        // Asks the pages in order until one answers other than 0. The copy keeps the loop valid if
        // a page changes the list meanwhile.
        for (Page* p : std::vector<Page*>(s->pages))
            if (p->hwnd && IsWindow(p->hwnd))
                if (LRESULT r = SendMessageA(p->hwnd, PSM_QUERYSIBLINGS, wParam, lParam))
                    return answer(r);
        return answer(0);
    case PSM_APPLY:
        if (NotifyPage(s, Current(s), PSN_KILLACTIVE) || !ApplyAll(s))
            return answer(FALSE);
        return answer(TRUE);
    case PSM_SETTITLEA: {
        std::string title = lParam && !IS_INTRESOURCE(reinterpret_cast<LPCSTR>(lParam)) ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (wParam & PSH_PROPTITLE)
            title = "Properties for " + title;
        SetWindowTextA(hwnd, title.c_str());
        return answer(0);
    }
    case PSM_SETWIZBUTTONS:
        SetWizardButtons(s, static_cast<DWORD>(lParam));
        return answer(0);
    case PSM_PRESSBUTTON:
        Press(s, static_cast<int>(wParam));
        return answer(0);
    case PSM_SETFINISHTEXTA:
        s->finishText = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        SetDlgItemTextA(hwnd, ID_WIZFINISH, s->finishText.c_str());
        // A finish text replaces Back and Next by one enabled Finish button.
        Show(s, ID_WIZBACK, false);
        Show(s, ID_WIZNEXT, false);
        Show(s, ID_WIZFINISH, true);
        Enable(s, ID_WIZFINISH, true);
        SendMessageA(hwnd, DM_SETDEFID, ID_WIZFINISH, 0);
        return answer(0);
    case PSM_GETTABCONTROL:
        return answer(reinterpret_cast<LRESULT>(Item(s, ID_PSTAB)));
    case PSM_ISDIALOGMESSAGE:
        return answer(IsDialogMessageA(hwnd, reinterpret_cast<LPMSG>(lParam)));
    case PSM_GETCURRENTPAGEHWND: {
        // A null window after the end is the sign for the owner of a modeless sheet to destroy it.
        Page* p = s->ended ? nullptr : Current(s);
        return answer(reinterpret_cast<LRESULT>(p ? p->hwnd : nullptr));
    }
    case PSM_GETRESULT:
        // -1 means still open; afterwards the answer is the id of the ending button, such as IDOK
        // or IDCANCEL.
        return answer(s->ended ? static_cast<LRESULT>(s->endId) : -1);
    case PSM_PAGETOINDEX:
        for (size_t i = 0; i < s->pages.size(); ++i)
            if (reinterpret_cast<LPARAM>(s->pages[i]) == lParam)
                return answer(static_cast<LRESULT>(i));
        return answer(-1);
    case PSM_INDEXTOPAGE:
        return answer(wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam]) : 0);
    case WM_DESTROY:
        // The page windows still exist at this stage, so the pages are kept until WM_NCDESTROY.
        return FALSE;
    case WM_NCDESTROY: {
        // Erasing the entry frees the Sheet, so the page list is copied out first and s must not
        // be used after that. The child windows are gone by then, so no dialog still needs its
        // page.
        std::vector<Page*> pages = s->pages;
        Sheets().erase(hwnd);
        for (Page* p : pages)
            DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(p));
        return FALSE;
    }
    default:
        return FALSE;
    }
}

} // namespace

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA psp)
{
    if (!psp)
        return nullptr;
    auto* p = new Page;
    // A caller with a shorter structure has just its dwSize bytes copied, and the remaining fields
    // stay zero. A dwSize of 0 is taken as the full size.
    std::memcpy(&p->psp, psp, std::min<size_t>(sizeof p->psp, psp->dwSize ? psp->dwSize : sizeof p->psp));
    p->psp.dwSize = sizeof p->psp;
    if ((psp->dwFlags & PSP_USETITLE) && psp->pszTitle) {
        if (IS_INTRESOURCE(psp->pszTitle)) {
            char text[256];
            LoadStringA(psp->hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psp->pszTitle)), text, sizeof text);
            p->title = text;
        } else {
            p->title = psp->pszTitle;
        }
    }
    if (p->title.empty()) {
        // Without a title of its own a page's tab shows its template's caption.
        size_t size = 0;
        const void* t = TemplateOf(p->psp, &size);
        fvplatform::DialogTemplateHeader header;
        if (t && (size ? fvplatform::ReadDialogTemplateHeader(t, size, header) : fvplatform::ReadDialogTemplateHeader(t, header)))
            p->title = header.caption;
    }
    // Set once the title is final, since a later assignment could move the string's storage. The
    // page stays at one heap address, so the pointer holds for its whole life.
    p->psp.pszTitle = p->title.c_str();
    Pages().insert(p);
    // Paired with the PSPCB_RELEASE that DestroyPropertySheetPage sends, so a callback can count
    // its references.
    if ((p->psp.dwFlags & PSP_USECALLBACK) && p->psp.pfnCallback)
        p->psp.pfnCallback(nullptr, PSPCB_ADDREF, &p->psp);
    return reinterpret_cast<HPROPSHEETPAGE>(p);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE h)
{
    Page* p = FindPage(h);
    if (!p)
        return FALSE;
    // Taken out of the set before the callback runs, so a repeated or nested call with this handle
    // finds nothing and cannot delete the page twice.
    Pages().erase(p);
    if ((p->psp.dwFlags & PSP_USECALLBACK) && p->psp.pfnCallback)
        p->psp.pfnCallback(nullptr, PSPCB_RELEASE, &p->psp);
    delete p;
    return TRUE;
}

INT_PTR PropertySheetA(const PROPSHEETHEADERA* header)
{
    if (!header)
        return -1;
    std::vector<Page*> pages;
    // Handles that are not live pages are skipped, so the list can be shorter than nPages. The
    // pages taken here belong to this call and are destroyed even if it fails.
    for (UINT i = 0; i < header->nPages; ++i) {
        HPROPSHEETPAGE h = (header->dwFlags & PSH_PROPSHEETPAGE) ? CreatePropertySheetPageA(&header->ppsp[i])
                                                                : header->phpage[i];
        if (Page* p = FindPage(h))
            pages.push_back(p);
    }
    // The page area holds the largest page.
    int cx = 0, cy = 0;
    for (Page* p : pages) {
        size_t size = 0;
        const void* t = TemplateOf(p->psp, &size);
        fvplatform::DialogTemplateHeader info;
        if (t && (size ? fvplatform::ReadDialogTemplateHeader(t, size, info) : fvplatform::ReadDialogTemplateHeader(t, info))) {
            // Template sizes are in dialog units and have to be converted to pixels before they
            // are compared.
            RECT r{0, 0, info.cx, info.cy};
            MapDialogRect(nullptr, &r);
            cx = std::max<int>(cx, r.right);
            cy = std::max<int>(cy, r.bottom);
        }
    }
    bool wizard = (header->dwFlags & PSH_WIZARD) != 0;
    int tabHeight = wizard ? 0 : 24;
    const int margin = 7, buttonW = 75, buttonH = 23, gap = 6;
    // Wide enough for four buttons even if the pages are narrow: 4 * 81 + 7 = 331. For pages 200
    // high the client height is 7 + 24 + 200 + 7 + 23 + 7 = 268, or 244 in a wizard without the
    // tab row.
    int clientW = std::max(cx + 2 * margin, 4 * (buttonW + gap) + margin);
    int clientH = margin + tabHeight + cy + margin + buttonH + margin;
    RECT frame{0, 0, clientW, clientH};
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    // The owner is the top-level window, even if the caller passed one of its children.
    HWND owner = header->hwndParent ? GetAncestor(header->hwndParent, GA_ROOT) : nullptr;
    std::string caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? header->pszCaption : "";
    if (header->pszCaption && IS_INTRESOURCE(header->pszCaption)) {
        char text[256];
        LoadStringA(header->hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(header->pszCaption)), text,
                    sizeof text);
        caption = text;
    }
    if (header->dwFlags & PSH_PROPTITLE)
        caption = "Properties for " + caption;
    HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG, caption.c_str(), style, 40, 40,
                                frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, header->hInstance,
                                nullptr);
    if (!hwnd) {
        // No sheet exists yet to own the pages, so they must be released here.
        for (Page* p : pages)
            DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(p));
        return -1;
    }
    auto owned = std::make_unique<Sheet>();
    Sheet* s = owned.get();
    s->hwnd = hwnd;
    s->flags = header->dwFlags;
    s->pageArea = RECT{margin, margin + tabHeight, margin + cx, margin + tabHeight + cy};
    // Must come before the dialog procedure is installed and before any PSM_ message is sent,
    // since CALLBACK_Sheet ignores windows it cannot find here.
    Sheets()[hwnd] = std::move(owned);
    SetWindowLongPtrA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&CALLBACK_Sheet));
    if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
        header->pfnCallback(hwnd, PSCB_PRECREATE, 0);
    auto child = [&](LPCSTR cls, LPCSTR text, int id, DWORD extra, int x, int y, int w, int h) {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | extra, x, y, w, h, hwnd,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), header->hInstance, nullptr);
    };
    // A wizard gets the tab control too, only hidden, so adding, removing and activating pages
    // work the same way in both kinds.
    child(WC_TABCONTROLA, "", ID_PSTAB, wizard ? 0u : static_cast<DWORD>(WS_TABSTOP), margin, margin, clientW - 2 * margin,
          tabHeight + cy);
    if (wizard)
        Show(s, ID_PSTAB, false);
    int by = clientH - margin - buttonH;
    int x = clientW - margin - buttonW;
    bool help = (header->dwFlags & PSH_HASHELP) != 0;
    // Lays the buttons from right to left, so the first call gives the rightmost. At a client
    // width of 331 they start at 249, 168, 87 and 6.
    auto button = [&](LPCSTR text, int id, DWORD extra) {
        child("BUTTON", text, id, WS_TABSTOP | extra, x, by, buttonW, buttonH);
        x -= buttonW + gap;
    };
    if (wizard) {
        if (help)
            button("&Help", ID_PSHELP, 0);
        button("Cancel", IDCANCEL, 0);
        // Noted before button() moves x on, so that Finish can be put on the same spot.
        int nextX = x;
        button("&Next >", ID_WIZNEXT, BS_DEFPUSHBUTTON);
        // Finish sits where Next is and shows in its place.
        child("BUTTON", "Finish", ID_WIZFINISH, WS_TABSTOP, nextX, by, buttonW, buttonH);
        Show(s, ID_WIZFINISH, false);
        button("< &Back", ID_WIZBACK, 0);
        SendMessageA(hwnd, DM_SETDEFID, ID_WIZNEXT, 0);
    } else {
        if (help)
            button("Help", ID_PSHELP, 0);
        if (!(header->dwFlags & PSH_NOAPPLYNOW)) {
            button("&Apply", ID_APPLY_NOW, 0);
            Enable(s, ID_APPLY_NOW, false);
        }
        button("Cancel", IDCANCEL, 0);
        button("OK", IDOK, BS_DEFPUSHBUTTON);
        SendMessageA(hwnd, DM_SETDEFID, IDOK, 0);
    }
    // Goes through the same message as pages added later, which hands over ownership and makes the
    // tab.
    for (Page* p : pages)
        SendMessageA(hwnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(p));
    // Compared with the pages really taken, not with nPages; a start page out of range falls back
    // to the first.
    UINT start = header->nStartPage < pages.size() ? header->nStartPage : 0;
    if (!pages.empty() && !Activate(s, static_cast<int>(start), false) && IsWindow(hwnd)) {
        // If the start page refuses, the others are tried in order until one accepts and current
        // is no longer -1.
        for (int i = 0; i < static_cast<int>(s->pages.size()) && s->current < 0; ++i)
            Activate(s, i, false);
    }
    // A page may have closed the sheet while being activated. WM_NCDESTROY has then released the
    // pages, so nothing is left to free.
    if (!IsWindow(hwnd))
        return -1;
    if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
        header->pfnCallback(hwnd, PSCB_INITIALIZED, 0);
    if (header->dwFlags & PSH_MODELESS) {
        ShowWindow(hwnd, SW_SHOW);
        // The caller now has the window and must destroy it, which also frees the sheet and its
        // pages.
        return reinterpret_cast<INT_PTR>(hwnd);
    }
    RunModalDialog(hwnd, owner);
    // A loop given up without an answer counts as Cancel.
    Sheet* ended = FindSheet(hwnd);
    // The sheet is looked up again because its window, and with it s, may have gone during the
    // loop. The result is copied before DestroyWindow below frees the sheet through WM_NCDESTROY.
    INT_PTR result = ended && ended->ended ? ended->result : 0;
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    return result;
}
