// zafPropertySheet and zafPropertyPage: pages added, the modal run and messages.

#include "Src/Win/Af/AppFrame/afPropSht.h"

#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"

namespace {

constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 24;
constexpr int kButtonMargin = 6;
// A modeless sheet grows by this much to hold its own buttons.
constexpr int kButtonBand = 30;

enum : uint16_t { kTextOK = 9035, kTextCancel = 9036, kTextHelp = 9040 };

} // namespace

// ---- zafPropertyPage ----

BEGIN_MESSAGE_MAP(zafPropertyPage, CPropertyPage)
    ON_MESSAGE(kafDialogIdle, OnRefreshMessage)
    ON_MESSAGE(WM_VKEYTOITEM, OnVKeyToItemMessage)
END_MESSAGE_MAP()

zafPropertyPage::zafPropertyPage(zafPropertySheet* sheet, uint32_t templateId, uint32_t captionId)
    : CPropertyPage(static_cast<UINT>(templateId), static_cast<UINT>(captionId)), mTemplateId(templateId),
      mOwner(sheet)
{
    if (sheet && (sheet->m_psh.dwFlags & PSH_HASHELP) != 0)
        m_psp.dwFlags |= PSP_HASHELP;
}

zafPropertyPage::~zafPropertyPage() = default;

LRESULT zafPropertyPage::OnRefreshMessage(WPARAM, LPARAM)
{
    Refresh();
    return 0;
}

LRESULT zafPropertyPage::OnVKeyToItemMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT answer = 0;
    return zafListKeyToItem(wParam, lParam, answer) ? answer : Default();
}

// ---- zafPropertySheet ----

BEGIN_MESSAGE_MAP(zafPropertySheet, CPropertySheet)
    ON_WM_CREATE()
    ON_COMMAND(kafSheetHelp, OnSheetHelp)
    ON_COMMAND(ID_HELP, OnSheetHelp)
    ON_COMMAND(kafSheetOK, OnSheetOK)
    ON_COMMAND(IDOK, OnSheetOK)
    ON_COMMAND(kafSheetCancel, OnSheetCancel)
    ON_MESSAGE(kafDialogIdle, OnRefreshMessage)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPaletteMessage)
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChangedMessage)
END_MESSAGE_MAP()

zafPropertySheet::zafPropertySheet(uint32_t captionId, uint32_t selectPage, bool help)
    : CPropertySheet(static_cast<UINT>(captionId), nullptr, static_cast<UINT>(selectPage))
{
    Init(help);
}

zafPropertySheet::zafPropertySheet(const char* caption, uint32_t selectPage, bool help)
    : CPropertySheet(caption ? caption : "", nullptr, static_cast<UINT>(selectPage))
{
    Init(help);
}

void zafPropertySheet::Init(bool help)
{
    mHelp = help;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (help)
        m_psh.dwFlags |= PSH_HASHELP;
}

zafPropertySheet::~zafPropertySheet()
{
    // The window goes first, and without deleting the sheet a second time.
    mModeless = false;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    for (int i = 0; i < mButtons.GetSize(); ++i)
        delete static_cast<CButton*>(mButtons.GetAt(i));
    mButtons.RemoveAll();
    for (int i = 0; i < mPages.GetSize(); ++i)
        delete static_cast<zafPropertyPage*>(mPages.GetAt(i));
    mPages.RemoveAll();
}

BOOL zafPropertySheet::AddPage(zafPropertyPage* page)
{
    if (!page)
        return FALSE;
    mPages.Add(page);
    CPropertySheet::AddPage(page);
    return TRUE;
}

INT_PTR zafPropertySheet::DoModal()
{
    mModeless = false;
    return CPropertySheet::DoModal();
}

BOOL zafPropertySheet::CreateModeless(CWnd* parent, DWORD style, DWORD exStyle)
{
    mModeless = true;
    if (!parent)
        parent = AfxGetMainWnd();
    return Create(parent, style, exStyle);
}

BOOL zafPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    if (!CPropertySheet::Create(parent, style, exStyle))
        return FALSE;
    mButtonsMade = true;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + kButtonBand,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    AddButtons();
    return TRUE;
}

int zafPropertySheet::AddButtons()
{
    if (!mModeless || !m_hWnd)
        return 0;
    zpError e(0);
    zafString ok(e, kTextOK), cancel(e, kTextCancel), help(e, kTextHelp);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    bool made = AddButton(ok.GetText(), kafSheetOK, style) != nullptr;
    made = AddButton(cancel.GetText(), kafSheetCancel, style) != nullptr && made;
    if (mHelp)
        made = AddButton(help.GetText(), kafSheetHelp, style) != nullptr && made;
    if (!made)
        return -1;
    SetButtonStyle(kafSheetOK, BS_DEFPUSHBUTTON, TRUE);
    return 0;
}

CButton* zafPropertySheet::AddButton(const char* text, UINT id, DWORD style, const RECT* rect)
{
    if (!m_hWnd)
        return nullptr;
    for (int i = 0; i < mButtons.GetSize(); ++i) {
        auto* button = static_cast<CButton*>(mButtons.GetAt(i));
        if (!button->m_hWnd)
            continue;
        CRect r = GetItemRect(static_cast<int>(button->GetDlgCtrlID()));
        button->MoveWindow(r.left - (r.Width() + kButtonMargin), r.top, r.Width(), r.Height());
    }
    CRect client;
    GetClientRect(&client);
    CRect place;
    if (rect)
        place = CRect(client.right - rect->left, client.bottom - rect->top, client.right - rect->right,
                      client.bottom - rect->bottom);
    else
        place = CRect(client.right - (kButtonWidth + kButtonMargin), client.bottom - (kButtonHeight + kButtonMargin),
                      client.right - kButtonMargin, client.bottom - kButtonMargin);
    auto* button = new CButton;
    if (!button->Create(text ? text : "", style, place, this, id)) {
        delete button;
        return nullptr;
    }
    button->SetFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)), FALSE);
    mButtons.Add(button);
    return button;
}

BOOL zafPropertySheet::EnableItem(int id, BOOL enable)
{
    CWnd* item = m_hWnd ? GetDlgItem(id) : nullptr;
    if (!item)
        return FALSE;
    item->EnableWindow(enable);
    return TRUE;
}

BOOL zafPropertySheet::ShowItem(int id, BOOL hide)
{
    CWnd* item = m_hWnd ? GetDlgItem(id) : nullptr;
    if (!item)
        return FALSE;
    item->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    return TRUE;
}

CRect zafPropertySheet::GetItemRect(int id)
{
    CRect r(0, 0, 0, 0);
    CWnd* item = m_hWnd ? GetDlgItem(id) : nullptr;
    if (!item)
        return r;
    item->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

void zafPropertySheet::MoveItem(int id, int dx, int dy)
{
    CWnd* item = m_hWnd ? GetDlgItem(id) : nullptr;
    if (!item)
        return;
    CRect r = GetItemRect(id);
    item->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height());
}

void zafPropertySheet::SetButtonStyle(int id, UINT style, BOOL redraw)
{
    CWnd* item = m_hWnd ? GetDlgItem(id) : nullptr;
    if (auto* button = item ? dynamic_cast<CButton*>(CWnd::FromHandlePermanent(item->m_hWnd)) : nullptr)
        button->SetButtonStyle(style, redraw);
}

BOOL zafPropertySheet::SetActivePageByIndex(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Through the sheet, so that the page changes with its tab.
    if (!SetActivePage(index))
        return FALSE;
    FocusFirstControl();
    return TRUE;
}

void zafPropertySheet::FocusFirstControl()
{
    CPropertyPage* page = m_hWnd ? GetActivePage() : nullptr;
    if (!page || !page->m_hWnd)
        return;
    for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
        if ((style & (WS_VISIBLE | WS_TABSTOP)) != 0) {
            ::SetFocus(child);
            return;
        }
    }
}

void zafPropertySheet::Cancel()
{
    if (mModeless) {
        if (m_hWnd)
            DestroyWindow();
        return;
    }
    if (CPropertyPage* page = GetActivePage())
        page->OnCancel();
    EndDialog(IDCANCEL);
}

void zafPropertySheet::RefreshActivePage()
{
    CPropertyPage* page = m_hWnd ? GetActivePage() : nullptr;
    if (page && page->m_hWnd)
        page->SendMessage(kafDialogIdle);
}

void zafPropertySheet::OnSheetOK()
{
    CPropertyPage* page = GetActivePage();
    if (page) {
        if (!page->OnKillActive())
            return;
        page->OnOK();
    }
    if (mModeless)
        DestroyWindow();
    else
        EndDialog(IDOK);
}

void zafPropertySheet::OnSheetHelp()
{
    CPropertyPage* page = GetActivePage();
    if (page && page->m_hWnd)
        page->SendMessage(WM_COMMAND, kafSheetHelp);
}

// Modal and modeless sheets alike take the sizing frame as their window is made.
int zafPropertySheet::OnCreate(LPCREATESTRUCTA cs)
{
    const int result = CPropertySheet::OnCreate(cs);
    if (result != -1 && mResizable)
        ModifyStyle(0, WS_THICKFRAME);
    return result;
}

LRESULT zafPropertySheet::OnRefreshMessage(WPARAM, LPARAM)
{
    RefreshActivePage();
    return 0;
}

LRESULT zafPropertySheet::OnQueryNewPaletteMessage(WPARAM, LPARAM) { return zafQueryNewPalette(this); }

LRESULT zafPropertySheet::OnPaletteChangedMessage(WPARAM wParam, LPARAM)
{
    return zafPaletteChanged(this, reinterpret_cast<HWND>(wParam));
}

BOOL zafPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (msg && m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        Cancel();
        return TRUE;
    }
    return CPropertySheet::PreTranslateMessage(msg);
}

void zafPropertySheet::PostNcDestroy()
{
    CPropertySheet::PostNcDestroy();
    if (mModeless)
        delete this;
}
