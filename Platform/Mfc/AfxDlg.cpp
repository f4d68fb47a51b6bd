// Dialog data exchange, property sheets and pages, and the common dialogs.
#include "Platform/Mfc/AfxDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxInternal.h"

namespace fvmfc {
// Names the object to which the next window made will belong. It is set right before the system
// creates a sheet or page, and ClearPendingWindow withdraws it once the sheet's creation call is
// over.
void SetPendingWindow(CWnd* wnd);
void ClearPendingWindow(CWnd* wnd);

// Disables the top-level owner for a modal run and returns it. The disabled flag records whether
// this call did it, and EndModal needs that: a dialog opened from another modal one may find its
// owner already disabled and must not enable it early.
HWND BeginModal(CWnd* parent, bool& disabled)
{
    if (!parent)
        parent = AfxGetMainWnd();
    // A parent may be a child window, while input has to be blocked for the whole frame, so the
    // top-level ancestor is used.
    HWND owner = parent && parent->m_hWnd ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    disabled = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    return owner;
}

// Undoes BeginModal. The owner is enabled before the dialog is hidden, because the system cannot
// activate a disabled window and would bring some other window forward. The dialog is destroyed
// last.
void EndModal(CWnd* wnd, HWND hwnd, HWND owner, bool disabled)
{
    if (disabled && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
    if (hwnd && ::IsWindow(hwnd))
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (owner && ::IsWindow(owner))
        ::SetActiveWindow(owner);
    // Tested again, since activating the owner sends messages whose handlers may already have
    // destroyed the dialog.
    if (hwnd && ::IsWindow(hwnd))
        wnd->DestroyWindow();
}

} // namespace fvmfc

namespace {

void Tell(LPCSTR text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

// Strips spaces and tabs at both ends: for "  12 " a is 2 and b is 3, giving two characters. Text
// made up of blanks alone has no first character and becomes empty.
std::string Trimmed(const CString& text)
{
    std::string s = text.str();
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

CString ControlText(HWND control)
{
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text;
}

// Parses a whole integer; false when the text is not one or does not fit.
bool ParseLong(const CString& text, long long minValue, long long maxValue, long long& out)
{
    std::string s = Trimmed(text);
    // An empty field has to be caught here, as strtoll would read it as 0.
    if (s.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // A leftover character at end rejects input such as "12abc", and the bounds reject what the
    // target type cannot hold. out is not written on failure.
    if (errno || !end || *end || v < minValue || v > maxValue)
        return false;
    out = v;
    return true;
}

// The controls of a dialog in the order they were made.
std::vector<HWND> CreationOrder(HWND dialog)
{
    std::vector<HWND> out;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        out.insert(out.begin(), c);
    return out;
}

} // namespace

// ---- CDataExchange ----

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    // Remembered for what follows in the exchange: Fail puts the focus here, and DDV_MaxChars
    // applies its limit to it.
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    if (!control)
        Fail(); // a dialog without the control cannot exchange it
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    // PrepareCtrl clears the edit flag, so it has to be set after that call.
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

// Does not return: the exception leaves the exchange, so the lines after a call to Fail can rely
// on valid input and later fields are not processed.
void CDataExchange::Fail()
{
    // The focus moves when the user's input was at fault, not when the dialog is being filled.
    if (m_bSaveAndValidate && m_idLastControl && ::IsWindow(m_idLastControl)) {
        ::SetFocus(m_idLastControl);
        // Selects the whole text, so the next keystroke replaces the rejected entry.
        if (m_bEditLastControl)
            ::SendMessageA(m_idLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ControlText(control);
    else
        ::SetWindowTextA(control, value);
}

namespace {

// Shared by the integer overloads. The format must match T, because the value goes straight to
// snprintf. While saving, value keeps its old content unless the whole text parses and lies within
// the bounds.
template <class T>
void IntegerText(CDataExchange* dx, int id, T& value, long long minValue, long long maxValue, const char* format)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseLong(ControlText(control), minValue, maxValue, v)) {
            Tell("Please enter an integer.");
            dx->Fail();
        }
        // The cast loses nothing, as ParseLong has already held the number to T's bounds.
        value = static_cast<T>(v);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        ::SetWindowTextA(control, text);
    }
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) { IntegerText(dx, id, value, INT32_MIN, INT32_MAX, "%d"); }
// The lower bound of 0 refuses "-1" with the message, where a plain conversion would wrap it to a
// huge number.
void DDX_Text(CDataExchange* dx, int id, UINT& value) { IntegerText(dx, id, value, 0, UINT32_MAX, "%u"); }
// Held to 32 bits as on Windows, even where the compiler's long is wider.
void DDX_Text(CDataExchange* dx, int id, long& value) { IntegerText(dx, id, value, INT32_MIN, INT32_MAX, "%ld"); }

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        std::string s = Trimmed(ControlText(control));
        char* end = nullptr;
        errno = 0;
        // For an empty field end stays null and the test below rejects it, so the 0 never reaches
        // value.
        double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        if (s.empty() || errno || !end || *end) {
            Tell("Please enter a number.");
            dx->Fail();
        }
        value = v;
    } else {
        char text[64];
        // Fifteen significant digits keep 0.1 reading as 0.1; seventeen would show
        // 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", value);
        ::SetWindowTextA(control, text);
    }
}

// Stores 0, 1 or 2 for unchecked, checked and indeterminate. On the way to the control other
// values show as unchecked, so a 5 clears the box.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

// Maps a radio group to one number: the zero-based place of the checked button, counting from the
// control with the given id, or -1 for none. With value 1 the second button is checked and the
// others are cleared.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND first = dx->PrepareCtrl(id);
    std::vector<HWND> order = CreationOrder(dx->m_pDlgWnd->m_hWnd);
    auto it = std::find(order.begin(), order.end(), first);
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (; it != order.end(); ++it) {
        // The next control with WS_GROUP begins another group and ends the walk; the first button
        // normally has that style too, so it is exempt.
        if (it != order.begin() && *it != first && (::GetWindowLongA(*it, GWL_STYLE) & WS_GROUP))
            break;
        // Other controls between the buttons are passed over without being counted, so a label
        // inside the group does not shift the numbers.
        if (!(::SendMessageA(*it, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate) {
            // The test on value keeps the first checked button should more than one be set.
            if (::SendMessageA(*it, BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0)
                value = index;
        } else {
            ::SendMessageA(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// -1 means no selection in both directions: CB_GETCURSEL answers it and CB_SETCURSEL takes it to
// clear the field.
void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

// While saving, takes the combo's current text whether or not it names an item. While filling, the
// inexact form accepts an item that begins with the text, so "App" selects "Apple".
void ComboString(CDataExchange* dx, int id, CString& value, bool exact)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = ControlText(control);
        return;
    }
    LRESULT at = ::SendMessageA(control, exact ? CB_FINDSTRINGEXACT : CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(value.GetString()));
    // CB_FINDSTRINGEXACT merely reports the index, so the item must be selected here;
    // CB_SELECTSTRING has done so already.
    if (exact && at != CB_ERR)
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The low two bits of the style hold the combo type, and a drop-down list has no edit part to
    // write to.
    if (at == CB_ERR && (::GetWindowLongA(control, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST)
        ::SetWindowTextA(control, value); // a text that names no item still shows in the edit part
}

} // namespace

void DDX_CBString(CDataExchange* dx, int id, CString& value) { ComboString(dx, id, value, false); }
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) { ComboString(dx, id, value, true); }

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        int at = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
        // Emptied first, so a list without a selection yields an empty string and not the previous
        // value.
        value.Empty();
        if (at >= 0) {
            int n = static_cast<int>(::SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0));
            // LB_GETTEXT writes a terminator too, hence one extra byte that the resize drops
            // again: "Red" has length 3, needs 4 bytes and ends as 3. A length of -1 from a
            // failure counts as 0.
            std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
            ::SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(std::max(n, 0)));
            value = CString(text);
        }
    } else {
        LRESULT at = ::SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(value.GetString()));
        // Without a match the old selection would remain and be saved back later, so it is
        // cleared.
        if (at == LB_ERR)
            ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

// Binds a member object to the dialog's control. An exchange runs many times over a dialog's life,
// so a member that already has its window is left alone and subclassed once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND item = dx->PrepareCtrl(id);
    control.SubclassWindow(item);
}

// Must directly follow the DDX_Text of the same field, since it works on the control prepared
// last. While filling it caps what can be typed; while saving it checks the length, which also
// catches longer text set by code.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_idLastControl && dx->m_bEditLastControl)
            ::SendMessageA(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (value.GetLength() > maxChars) {
        char text[96];
        std::snprintf(text, sizeof text, "Please enter no more than %d characters.", maxChars);
        Tell(text);
        dx->Fail();
    }
}

namespace {
// Fails the exchange with `format` (which names the two bounds) when value lies outside them.
template <class T>
void CheckRange(CDataExchange* dx, T value, T minValue, T maxValue, const char* format)
{
    // Checks apply when saving. The test asks for a value inside the bounds rather than outside
    // them, so a NaN, for which each comparison is false, is refused.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    char text[128];
    // The format is filled with two values of type T, so its conversions must fit T, as %ld does
    // for long.
    std::snprintf(text, sizeof text, format, minValue, maxValue);
    Tell(text);
    dx->Fail();
}
} // namespace

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue)
{
    CheckRange(dx, value, minValue, maxValue, "Please enter an integer between %ld and %ld.");
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    DDV_MinMaxLong(dx, value, minValue, maxValue);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    CheckRange(dx, value, minValue, maxValue, "Please enter an integer between %u and %u.");
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue)
{
    CheckRange(dx, value, minValue, maxValue, "Please enter a number between %g and %g.");
}

// ---- CPropertyPage ----

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {

// Passes on the initial message so the page can fill its controls; the result of OnInitDialog
// tells the system whether to set the default focus. FALSE leaves other messages to the dialog's
// normal handling.
INT_PTR PageDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        if (auto* page = dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(hwnd)))
            return page->OnInitDialog();
    return FALSE;
}

UINT PageCallback(HWND, UINT message, PROPSHEETPAGEA* psp)
{
    // The page's window is about to be made: it belongs to the page object.
    if (message == PSPCB_CREATE && psp)
        fvmfc::SetPendingWindow(reinterpret_cast<CPropertyPage*>(psp->lParam));
    // For PSPCB_CREATE a zero answer would stop the page from being created.
    return TRUE;
}

// The sheet's page handle for a page: its template with our callbacks and its caption.
HPROPSHEETPAGE CreatePageFor(CPropertyPage* page, DWORD sheetFlags)
{
    // Works on a copy, so the flags and pointers added here do not pile up in the page's own
    // structure when the sheet is created again.
    PROPSHEETPAGEA psp = page->m_psp;
    psp.hInstance = AfxGetResourceHandle();
    // Without PSP_USETITLE the tab shows the caption from the dialog template, so the flag is set
    // when the page has a caption of its own.
    psp.dwFlags |= PSP_USECALLBACK | ((sheetFlags & PSH_HASHELP) ? PSP_HASHELP : 0u) |
                   (page->m_strCaption.IsEmpty() ? 0u : PSP_USETITLE);
    psp.pszTitle = page->m_strCaption;
    psp.pfnCallback = &PageCallback;
    psp.pfnDlgProc = &PageDlgProc;
    // Carries the page object to PageCallback, which casts it back to the same type.
    psp.lParam = reinterpret_cast<LPARAM>(page);
    return CreatePropertySheetPageA(&psp);
}

} // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    m_psp.dwSize = sizeof m_psp;
    m_psp.pszTemplate = MAKEINTRESOURCEA(templateId);
    // A zero id leaves the caption empty, and CreatePageFor then falls back on the template's.
    if (captionId)
        m_strCaption.LoadString(captionId);
}

CPropertyPage::CPropertyPage(LPCSTR templateName, UINT captionId) : CDialog(templateName)
{
    m_psp.dwSize = sizeof m_psp;
    // Stores the pointer itself, so a template name given as text must stay valid for as long as
    // the page may be created.
    m_psp.pszTemplate = templateName;
    if (captionId)
        m_strCaption.LoadString(captionId);
}

// Takes the page out of its sheet, which would otherwise keep a pointer to a dead object.
CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows OnInitDialog, which has already shown the data.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Saves and validates the fields on leaving the page; FALSE after a failed check keeps the page in
// front through OnNotify.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
// The system sends the active page PSN_KILLACTIVE before PSN_APPLY, so its fields are already in
// the members when OnOK runs.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
// Zero moves to the neighbouring page, -1 stays, and a page's template id jumps to that page;
// OnWizardNext follows the same rule.
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// Enables or disables the Apply button on behalf of this page. Before the sheet's window exists
// the call has no effect.
void CPropertyPage::SetModified(BOOL changed)
{
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

// For changes that can no longer be taken back: the sheet disables Cancel and relabels OK as
// Close.
void CPropertyPage::CancelToClose()
{
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(PSM_CANCELTOCLOSE);
}

// The sheet offers the message to its pages in turn until one answers nonzero. Zero also comes
// back while there is no sheet window.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    return m_pSheet && m_pSheet->m_hWnd ? m_pSheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from the page's own controls also arrive here and could share code values, so
    // those not sent by the sheet go to the dialog.
    if (!header || !m_pSheet || header->hwndFrom != m_pSheet->m_hWnd)
        return CDialog::OnNotify(wParam, lParam, result);
    // Turns the virtual methods' TRUE for agreement into what each notification expects. For
    // PSN_KILLACTIVE, PSN_QUERYCANCEL and PSN_WIZFINISH a nonzero result means refusal, so the
    // answer is inverted; PSN_SETACTIVE refuses with -1. The wizard steps pass their number
    // through unchanged.
    switch (header->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return TRUE;
    case PSN_KILLACTIVE:
        *result = OnKillActive() ? FALSE : TRUE;
        return TRUE;
    case PSN_APPLY:
        *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
    case PSN_RESET:
        OnReset();
        *result = 0;
        return TRUE;
    case PSN_QUERYCANCEL:
        *result = OnQueryCancel() ? FALSE : TRUE;
        return TRUE;
    case PSN_WIZBACK:
        *result = OnWizardBack();
        return TRUE;
    case PSN_WIZNEXT:
        *result = OnWizardNext();
        return TRUE;
    case PSN_WIZFINISH:
        *result = OnWizardFinish() ? FALSE : TRUE;
        return TRUE;
    case PSN_HELP:
        SendMessage(WM_COMMAND, ID_HELP);
        *result = 0;
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}

// ---- CPropertySheet ----

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : m_pParentWnd(parent)
{
    m_psh.dwSize = sizeof m_psh;
    m_psh.nStartPage = selectPage;
    if (captionId)
        m_strCaption.LoadString(captionId);
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pParentWnd(parent)
{
    m_psh.dwSize = sizeof m_psh;
    m_psh.nStartPage = selectPage;
}

CPropertySheet::~CPropertySheet()
{
    // Pages can outlive the sheet; without this their destructors would call RemovePage on a
    // destroyed object.
    for (CPropertyPage* page : m_pages)
        page->m_pSheet = nullptr;
    // The tab window belongs to the system's sheet and m_tab just borrows its handle, so it is let
    // go before the windows are destroyed.
    m_tab.Detach();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Keeps a pointer and does not take ownership of the page.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    m_pages.push_back(page);
    page->m_pSheet = this;
    // Before the window exists the list is enough, because CreateSheet makes a handle for each
    // page in it; a live sheet has to be told at once.
    if (!m_hWnd)
        return;
    SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(CreatePageFor(page, m_psh.dwFlags)));
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return static_cast<int>(i);
    return -1;
}

// A page that is not in the sheet gives index -1, which the other overload ignores.
void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    // The window is told while m_pages still has the page, so the index means the same page in
    // both.
    if (m_hWnd && ::IsWindow(m_hWnd))
        SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(index));
    m_pages.erase(m_pages.begin() + index);
    page->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Without a window the answer is the page the sheet would open on.
    if (!m_hWnd)
        return GetPage(static_cast<int>(m_psh.nStartPage));
    HWND current = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
    // The system makes a page's window when it is first shown, so many pages may have none; the
    // null test keeps those from matching a null current page.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && page->m_hWnd == current)
            return page;
    return nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    return GetPageIndex(GetActivePage());
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Just records the start page for the next creation.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetTitle(LPCSTR text, UINT style)
{
    // Caption and title flag are stored as well as sent, so a sheet opened later uses the same
    // title.
    m_strCaption = text;
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (style & PSH_PROPTITLE);
    if (m_hWnd)
        SendMessage(PSM_SETTITLEA, style, reinterpret_cast<LPARAM>(text));
}

CTabCtrl* CPropertySheet::GetTabControl()
{
    HWND tab = m_hWnd ? reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL)) : nullptr;
    // Re-attaches when the sheet has a different tab window than last time, as after being closed
    // and opened again.
    if (m_tab.m_hWnd != tab) {
        m_tab.Detach();
        if (tab)
            m_tab.Attach(tab);
    }
    return tab ? &m_tab : nullptr;
}

// Builds the system's sheet from the stored header and pages and returns its window, or null on
// failure. Page handles are made anew on each call because the sheet consumes them.
HWND CPropertySheet::CreateSheet(HWND owner, bool modeless)
{
    m_handles.clear();
    for (CPropertyPage* page : m_pages) {
        page->m_pSheet = this;
        m_handles.push_back(CreatePageFor(page, m_psh.dwFlags));
    }
    PROPSHEETHEADERA header = m_psh;
    header.dwSize = sizeof header;
    // The pages are passed as handles in phpage, so the flag that would announce an array of page
    // structures has to be off.
    header.dwFlags = (m_psh.dwFlags & ~PSH_PROPSHEETPAGE) | (modeless ? PSH_MODELESS : 0u);
    header.hwndParent = owner;
    header.hInstance = AfxGetResourceHandle();
    header.pszCaption = m_strCaption;
    header.nPages = static_cast<UINT>(m_handles.size());
    header.phpage = m_handles.data();
    fvmfc::SetPendingWindow(this);
    INT_PTR result = PropertySheetA(&header);
    // Withdrawn after failure too, so a later, unrelated window is not bound to this object.
    fvmfc::ClearPendingWindow(this);
    m_handles.clear(); // the sheet owns them now
    // PropertySheetA returns a window handle for a modeless sheet and -1 on failure, hence the
    // check before the cast.
    HWND hwnd = result == -1 ? nullptr : reinterpret_cast<HWND>(result);
    return hwnd && ::IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL CPropertySheet::ContinueModal()
{
    // A modeless sheet stays open after OK or Cancel but reports no current page any more; that is
    // the sign for the modal loop to stop.
    return CWnd::ContinueModal() && m_hWnd && ::IsWindow(m_hWnd) && SendMessage(PSM_GETCURRENTPAGEHWND) != 0;
}

// Runs a modeless system sheet inside the class's own message loop, with the owner disabled
// meanwhile. The result is -1 when the sheet could not be made.
INT_PTR CPropertySheet::DoModal()
{
    bool disabled = false;
    HWND owner = fvmfc::BeginModal(m_pParentWnd, disabled);
    m_bModeless = FALSE;
    HWND hwnd = CreateSheet(owner, true);
    INT_PTR result = -1;
    if (hwnd) {
        ::SetActiveWindow(hwnd);
        // The answer for a sheet that vanishes without giving a result, such as one destroyed by
        // other code.
        m_nModalResult = IDCANCEL;
        RunModalLoop(0);
        // The result must be fetched while the window still exists, so this comes before EndModal
        // destroys it.
        LRESULT ended = ::IsWindow(hwnd) ? SendMessage(PSM_GETRESULT) : -1;
        result = ended >= 0 ? static_cast<INT_PTR>(ended) : m_nModalResult;
    }
    // Also runs when creation failed, since the owner has been disabled by then.
    fvmfc::EndModal(this, hwnd, owner, disabled);
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    (void)style;
    (void)exStyle;
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    // Tells EndDialog that no modal loop will clean up, so it must destroy the window itself.
    m_bModeless = TRUE;
    return CreateSheet(owner && owner->m_hWnd ? ::GetAncestor(owner->m_hWnd, GA_ROOT) : nullptr, true) ? TRUE : FALSE;
}

void CPropertySheet::EndDialog(int result)
{
    m_nModalResult = result;
    EndModalLoop(result);
    if (m_bModeless && m_hWnd)
        DestroyWindow();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (!m_hWnd || !msg || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return FALSE;
    // Mouse and paint messages take the normal route; the sheet's dialog handling is wanted for
    // keys such as Tab, Enter and Escape.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    // TRUE means the sheet has dealt with the message, so it must not be translated or dispatched
    // again.
    return static_cast<BOOL>(SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)));
}

void CPropertySheet::PostNcDestroy() { m_tab.Detach(); }

// ---- Common dialogs ----

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

HWND CCommonDialog::OwnerHandle() const
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    return parent && parent->m_hWnd ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : CCommonDialog(parent), m_bOpenFileDialog(openFileDialog)
{
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    // The structure points into this object's own buffers, where the system writes the chosen
    // path, so the results last as long as the object.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    if (defaultExt) {
        // Copied into a member because the structure keeps a bare pointer that is read later, in
        // DoModal.
        m_defaultExt = defaultExt;
        m_ofn.lpstrDefExt = m_defaultExt.c_str();
    }
    if (fileName) {
        std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
        // strncpy writes no terminator when the name fills the buffer.
        m_szFileName[sizeof m_szFileName - 1] = '\0';
    }
    if (filter) {
        // The bars become the zero separators of the filter list, which ends in two zeros.
        m_filter = filter;
        for (char& c : m_filter)
            if (c == '|')
                c = '\0';
        // "Text|*.txt" becomes the strings "Text" and "*.txt", each ended by a zero, with one more
        // zero to close the list.
        m_filter.push_back('\0');
        m_filter.push_back('\0');
        m_ofn.lpstrFilter = m_filter.data();
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = OwnerHandle();
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // A cancelled dialog and one that failed to open both give IDCANCEL.
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if (!m_ofn.lpstrFile)
        return CString();
    return CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    // nFileOffset marks where the name starts: for C:\docs\a.txt it is 8, giving "a.txt". After a
    // multiple selection the path read here is the folder alone, shorter than the offset, and the
    // clamp makes the name empty.
    int at = std::min<int>(m_ofn.nFileOffset, path.GetLength());
    return path.Mid(at);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    // The last dot counts, so "a.tar.gz" has the extension "gz", and GetFileTitle leaves "a.tar".
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    CString path = GetPathName();
    int at = std::min<int>(m_ofn.nFileOffset, path.GetLength());
    CString folder = path.Left(at);
    if (folder.GetLength() > 3 && (folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/'))
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position is a buffer offset plus one, so that the first entry, at offset 0, is not
    // mistaken for the null that ends the walk.
    return m_ofn.lpstrFile && m_ofn.lpstrFile[0] ? reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1)) : nullptr;
}

// Reads the dialog's buffer, where a multiple selection is a folder followed by names. With
// C:\docs, a.txt and b.txt, position 1 skips the folder (ending at 7), reads a.txt from 8 to 13
// and stores 13 + 2 = 15, which next time means offset 14, the start of b.txt.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const char* buffer = m_ofn.lpstrFile;
    size_t size = m_ofn.nMaxFile;
    size_t at = reinterpret_cast<ULONG_PTR>(pos);
    if (!buffer || at == 0 || at > size) {
        pos = nullptr;
        return CString();
    }
    --at;
    bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    // Explorer-style dialogs separate entries with zeros, the old style with spaces.
    char sep = explorer ? '\0' : ' ';
    auto entryEnd = [&](size_t from) {
        size_t e = from;
        while (e < size && buffer[e] && buffer[e] != sep)
            ++e;
        return e;
    };
    size_t firstEnd = entryEnd(0);
    // More than one file was chosen when something follows the first entry; otherwise the buffer
    // holds one full path, returned whole.
    bool multi = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && firstEnd + 1 < size &&
                 (explorer ? buffer[firstEnd] == '\0' && buffer[firstEnd + 1] != '\0' : buffer[firstEnd] == ' ');
    if (!multi) {
        pos = nullptr;
        return CString(buffer, static_cast<int>(strnlen(buffer, size)));
    }
    std::string folder(buffer, firstEnd);
    if (at == 0)
        at = firstEnd + 1;
    size_t end = entryEnd(at);
    std::string name(buffer + at, end - at);
    bool last = end + 1 >= size || (explorer ? buffer[end + 1] == '\0' : buffer[end] == '\0');
    pos = last ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(end + 2));
    // A root folder already ends in a separator and gets no second one.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return CString(folder + name);
}

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : CCommonDialog(parent)
{
    m_pd.lStructSize = sizeof m_pd;
    // A setup dialog selects a printer without printing, so a device context is requested just for
    // the print form.
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    // The device blocks stay with whoever took them (the application keeps
    // its printer); the context made for this dialog goes with it.
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = OwnerHandle();
    return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

// Fills in the default printer without showing a dialog. The flags are borrowed for the call and
// put back, so a later DoModal behaves as the constructor arranged.
BOOL CPrintDialog::GetDefaults()
{
    DWORD flags = m_pd.Flags;
    m_pd.Flags = (flags | PD_RETURNDEFAULT) & ~PD_RETURNDC;
    // PrintDlg requires both handles to be null with PD_RETURNDEFAULT. GlobalFree returns null on
    // success, so the assignment frees and clears in one step.
    if (m_pd.hDevMode)
        m_pd.hDevMode = ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        m_pd.hDevNames = ::GlobalFree(m_pd.hDevNames);
    BOOL ok = ::PrintDlgA(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

// The block starts with offsets to three strings; which selects driver (0), device (1) or, for
// other values, output port. The text is copied before the block is unlocked, and an offset past
// the block's end gives an empty string.
CString CPrintDialog::DevNamesText(int which) const
{
    if (!m_pd.hDevNames)
        return CString();
    auto* p = static_cast<const BYTE*>(::GlobalLock(m_pd.hDevNames));
    if (!p)
        return CString();
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    WORD offset = which == 0 ? dn.wDriverOffset : which == 1 ? dn.wDeviceOffset : dn.wOutputOffset;
    SIZE_T size = ::GlobalSize(m_pd.hDevNames);
    CString text = offset < size ? CString(reinterpret_cast<const char*>(p + offset),
                                           static_cast<int>(strnlen(reinterpret_cast<const char*>(p + offset), size - offset)))
                                 : CString();
    ::GlobalUnlock(m_pd.hDevNames);
    return text;
}

CString CPrintDialog::GetDriverName() const { return DevNamesText(0); }
CString CPrintDialog::GetDeviceName() const { return DevNamesText(1); }
CString CPrintDialog::GetPortName() const { return DevNamesText(2); }

// Returns the block locked; a caller that gets a non-null pointer must unlock hDevMode when done,
// as GetCopies does.
DEVMODEA* CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

int CPrintDialog::GetCopies() const
{
    // With this flag the number of copies is kept in the printer's settings block; nCopies is the
    // fallback when that block is absent.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        DEVMODEA* mode = GetDevMode();
        int copies = mode ? mode->dmCopies : m_pd.nCopies;
        if (mode)
            ::GlobalUnlock(m_pd.hDevMode);
        return copies;
    }
    return m_pd.nCopies;
}

HDC CPrintDialog::CreatePrinterDC()
{
    // The object keeps one context at a time, so an earlier one goes before it is replaced.
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    // A null block is acceptable: CreateDC then uses the driver's default settings.
    DEVMODEA* mode = GetDevMode();
    CString driver = GetDriverName(), device = GetDeviceName(), port = GetPortName();
    m_pd.hDC = ::CreateDCA(driver, device, port, mode);
    if (mode)
        ::GlobalUnlock(m_pd.hDevMode);
    return m_pd.hDC;
}

// Owns its print dialog, deleted in the destructor, and starts with the full page range selected.
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

namespace {

// A dialog that replaces a block frees the one it was given, as the system's does.
void KeepBlock(HGLOBAL& kept, HGLOBAL chosen) { kept = chosen; }

} // namespace

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog)
{
    if (!dialog)
        return IDCANCEL;
    // Lends the application's current printer to the dialog, so it opens with the last choice.
    GetPrinterDeviceDefaults(&dialog->m_pd);
    INT_PTR answer = dialog->DoModal();
    // The dialog may have replaced the blocks; the application keeps whichever it ends with.
    KeepBlock(m_hDevMode, dialog->m_pd.hDevMode);
    KeepBlock(m_hDevNames, dialog->m_pd.hDevNames);
    return answer;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd)
{
    if (!pd)
        return FALSE;
    // The system is asked once; after that the stored blocks answer, which preserves a printer the
    // user picked earlier.
    if (!m_hDevNames) {
        PRINTDLGA query{};
        query.lStructSize = sizeof query;
        query.Flags = PD_RETURNDEFAULT;
        if (::PrintDlgA(&query)) {
            m_hDevMode = query.hDevMode;
            m_hDevNames = query.hDevNames;
        } else {
            if (query.hDevMode)
                ::GlobalFree(query.hDevMode);
            if (query.hDevNames)
                ::GlobalFree(query.hDevNames);
        }
    }
    // The same handles are shared, not copied: the application still owns them, so the receiver
    // must not free them.
    pd->hDevMode = m_hDevMode;
    pd->hDevNames = m_hDevNames;
    return m_hDevNames != nullptr;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc)
{
    CPrintDialog dialog(FALSE);
    if (!GetPrinterDeviceDefaults(&dialog.m_pd))
        return FALSE;
    HDC handle = dialog.CreatePrinterDC();
    // The dialog must not take the blocks or the context with it.
    dialog.m_pd.hDC = nullptr;
    // The blocks belong to the application, and the context passes to dc below.
    dialog.m_pd.hDevMode = nullptr;
    dialog.m_pd.hDevNames = nullptr;
    // A failed creation leaves a null handle, so dc is not touched and the answer is FALSE.
    return handle && dc.Attach(handle);
}
