// zafWizardSheet and zafWizardPage: pages, the modal run and the wizard buttons.

#include "Src/Win/Af/AppFrame/afWizard.h"

#include <cstring>

// ---- zafWizardSheet ----

BEGIN_MESSAGE_MAP(zafWizardSheet, zafPropertySheet)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()

zafWizardSheet::zafWizardSheet(bool help) : zafPropertySheet("", 0, help) {}

zafWizardSheet::~zafWizardSheet() = default;

// With autoPosition, three calls go like this: page one becomes the only page; then two is last
// and one first; then three is last and two middle, while one stays first.
BOOL zafWizardSheet::AddPage(zafWizardPage* page, bool autoPosition)
{
    if (!zafPropertySheet::AddPage(page))
        return FALSE;
    if (!autoPosition)
        return TRUE;
    int count = GetPageCount();
    if (count == 1) {
        page->SetPosition(kOnlyPage);
        return TRUE;
    }
    page->SetPosition(kLastPage);
    // The count already includes the new page at count - 1, so its neighbour is at count - 2. A
    // neighbour that is no wizard page is left alone.
    if (auto* before = dynamic_cast<zafWizardPage*>(GetPage(count - 2)))
        before->SetPosition(count == 2 ? kFirstPage : kMiddlePage);
    return TRUE;
}

INT_PTR zafWizardSheet::DoModal()
{
    m_psh.dwFlags |= PSH_WIZARD;
    // Cleared for each run, so the end of an earlier one cannot decide this result.
    mEndState = kNotEnded;
    INT_PTR result = zafPropertySheet::DoModal();
    // An end recorded by PressButton outweighs the platform's result. A Finish that did not go
    // through PressButton leaves no record and is recognised below by ID_WIZFINISH.
    if (mEndState == kFinished || mEndState == kEndedOK)
        return IDOK;
    if (mEndState == kCancelled)
        return IDCANCEL;
    if (result == ID_WIZFINISH)
        return IDOK;
    return result;
}

// Shift is not tested, so Ctrl+Shift+Tab is swallowed too. TRUE tells the message loop that the
// key has been dealt with.
BOOL zafWizardSheet::PreTranslateMessage(MSG* msg)
{
    // Ctrl+Tab would switch pages behind the wizard's back.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) < 0)
        return TRUE;
    return zafPropertySheet::PreTranslateMessage(msg);
}

// Needs the sheet's window and answers -1 without a tab control, 0 when done. The gap is measured
// from the first page: with the page's top at 30 and the strip's at 7, the page and the buttons
// move up 23 and the window gets 23 shorter. Without a created first page the gap is 0 and the
// strip is only hidden.
int zafWizardSheet::RemoveTabStrip()
{
    CWnd* tab = m_hWnd ? GetDlgItem(ID_PSTAB) : nullptr;
    if (!tab)
        return -1;
    tab->ShowWindow(SW_HIDE);
    CRect tabRect = GetItemRect(ID_PSTAB);
    int distance = 0;
    if (CPropertyPage* first = GetPage(0); first && first->m_hWnd) {
        CRect pageRect;
        first->GetWindowRect(&pageRect);
        ScreenToClient(&pageRect);
        distance = pageRect.top - tabRect.top;
        first->MoveWindow(pageRect.left, pageRect.top - distance, pageRect.Width(), pageRect.Height());
    }
    for (int id : {IDCANCEL, ID_APPLY_NOW, ID_HELP})
        MoveItem(id, 0, -distance);
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent(); parent && parent->m_hWnd)
        parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, window.Width(), window.Height() - distance);
    // Sets the final position, so of the move above only the size lasts.
    CenterWindow();
    return 0;
}

// The end is recorded before the message goes out, because SendMessage returns only after the
// sheet has handled the button. Buttons such as Next and Back are pressed without a record.
void zafWizardSheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_FINISH:
        mEndState = kFinished;
        m_nModalResult = ID_WIZFINISH;
        break;
    case PSBTN_OK:
        mEndState = kEndedOK;
        break;
    case PSBTN_CANCEL:
        mEndState = kCancelled;
        break;
    default:
        break;
    }
    if (m_hWnd)
        SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button));
}

// Does not touch mEndState, so GetEndState does not show this Finish; DoModal gets to IDOK through
// ID_WIZFINISH instead.
void zafWizardSheet::PressButtonOnly(int button)
{
    if (button == PSBTN_FINISH)
        m_nModalResult = ID_WIZFINISH;
    if (m_hWnd)
        SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button));
}

void zafWizardSheet::SetFinishText(uint16_t stringId)
{
    zpError e(0);
    zafString text(e, stringId);
    SetFinishText(text.GetText());
}

// On this message the platform also shows and enables Finish and hides Back and Next. Without a
// window the text is not kept for later.
void zafWizardSheet::SetFinishText(const char* text)
{
    if (m_hWnd)
        SendMessage(PSM_SETFINISHTEXTA, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void zafWizardSheet::SetTitle(const char* text)
{
    // Must be stored before SetWindowText, since OnSetTextMessage compares the new text with it
    // and would drop one that differs. The caption member serves a sheet whose window does not
    // exist yet.
    mTitle = text ? text : "";
    m_strCaption = mTitle.GetText();
    if (m_hWnd)
        SetWindowText(mTitle.GetText());
}

// With the title "Setup", a caption "Page 2" is dropped and "Setup" goes through. While the title
// is empty, every text passes.
LRESULT zafWizardSheet::OnSetTextMessage(WPARAM, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    if (mTitle.GetLength() != 0 && std::strcmp(text ? text : "", mTitle.GetText()) != 0)
        return 0;
    return Default();
}

// ---- zafWizardPage ----

zafWizardPage::zafWizardPage(zafWizardSheet* sheet, uint32_t templateId, uint32_t captionId)
    : zafPropertyPage(sheet, templateId, captionId), mWizard(sheet)
{
}

zafWizardPage::~zafWizardPage() = default;

// Like the other setters below, this changes only the page's own bits; the sheet learns of them
// through ApplyButtons, which OnSetActive also calls.
bool zafWizardPage::EnableBack(bool enable)
{
    bool was = (mWizardButtons & PSWIZB_BACK) != 0;
    mWizardButtons = enable ? (mWizardButtons | PSWIZB_BACK) : (mWizardButtons & ~PSWIZB_BACK);
    return was;
}

// Taking Next away does not bring Finish back; that needs SetFinish.
bool zafWizardPage::EnableNext(bool enable)
{
    bool was = (mWizardButtons & PSWIZB_NEXT) != 0;
    if (enable)
        mWizardButtons = (mWizardButtons | PSWIZB_NEXT) & ~(PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    else
        mWizardButtons &= ~PSWIZB_NEXT;
    return was;
}

bool zafWizardPage::SetFinish(bool finish)
{
    bool was = (mWizardButtons & PSWIZB_FINISH) != 0;
    if (finish) {
        mWizardButtons = (mWizardButtons | PSWIZB_FINISH) & ~PSWIZB_DISABLEDFINISH;
    } else {
        // On a last page, Back and Finish become Back and a disabled Finish. If Next is on offer,
        // no disabled Finish is added.
        mWizardButtons &= ~PSWIZB_FINISH;
        if ((mWizardButtons & PSWIZB_NEXT) == 0)
            mWizardButtons |= PSWIZB_DISABLEDFINISH;
    }
    return was;
}

uint32_t zafWizardPage::SetButtons(uint32_t flags)
{
    uint32_t was = mWizardButtons;
    mWizardButtons = flags;
    return was;
}

// Replaces all the bits, so earlier EnableBack, EnableNext or SetFinish calls are lost. AddPage
// may call this again for a page when its successor is added, so adjust buttons after all pages
// are in. An unknown kind changes nothing.
void zafWizardPage::SetPosition(uint16_t kind)
{
    switch (kind) {
    case zafWizardSheet::kOnlyPage:
        mWizardButtons = PSWIZB_FINISH;
        break;
    case zafWizardSheet::kFirstPage:
        mWizardButtons = PSWIZB_NEXT;
        break;
    case zafWizardSheet::kMiddlePage:
        mWizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
        break;
    case zafWizardSheet::kLastPage:
        mWizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
        break;
    default:
        break;
    }
}

// Posted rather than sent, because during OnSetActive the sheet is still switching pages and would
// set its own buttons afterwards.
void zafWizardPage::ApplyButtons()
{
    if (mWizard && mWizard->m_hWnd)
        ::PostMessageA(mWizard->m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(mWizardButtons));
}

void zafWizardPage::SetFinishText(const char* text)
{
    if (mWizard)
        mWizard->SetFinishText(text);
}

void zafWizardPage::SetFinishText(uint16_t stringId)
{
    if (mWizard)
        mWizard->SetFinishText(stringId);
}

void zafWizardPage::SetTitle(const char* text)
{
    if (mWizard)
        mWizard->SetTitle(text);
}

BOOL zafWizardPage::OnSetActive()
{
    if (!zafPropertyPage::OnSetActive())
        return FALSE;
    ApplyButtons();
    // Makes the next paint set the focus again, once for each activation.
    mPainted = false;
    return TRUE;
}

LRESULT zafWizardPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = zafPropertyPage::WindowProc(message, wParam, lParam);
    // The focus waits for the first paint: before it the page is not yet shown.
    if (message == WM_PAINT && !mPainted) {
        // Set before the focus moves, so a paint caused by the move does not come back in here.
        mPainted = true;
        if (mWizard)
            mWizard->FocusFirstControl();
    }
    return result;
}

BOOL zafWizardPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications count if they come from the page itself or from its parent, the sheet; others
    // go to the base.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!header || !mWizard || (header->hwndFrom != m_hWnd && header->hwndFrom != parent))
        return zafPropertyPage::OnNotify(wParam, lParam, result);
    if (header->code != PSN_WIZNEXT && header->code != PSN_WIZBACK)
        return zafPropertyPage::OnNotify(wParam, lParam, result);
    bool forward = header->code == PSN_WIZNEXT;
    zafWizardPage* named = mWizard->GetNextPage(forward);
    if (!named)
        return zafPropertyPage::OnNotify(wParam, lParam, result);
    // This path bypasses the base's OnNotify, so the page's own handler is called here. A nonzero
    // answer, such as -1 to stay, is handed to the platform unchanged.
    LRESULT own = forward ? OnWizardNext() : OnWizardBack();
    if (own != 0) {
        *result = own;
        return TRUE;
    }
    int index = mWizard->GetPageIndex(named) + (forward ? 1 : -1);
    if (index >= 0 && index < mWizard->GetPageCount())
        mWizard->SetActivePage(index);
    // The move is made: the platform must not move on a second time.
    *result = -1;
    return TRUE;
}
