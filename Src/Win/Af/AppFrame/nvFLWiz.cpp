// The whole of znvFormLocatorWizard: the wizard sheet, its mnemonics and focus.

#include "Src/Win/Af/AppFrame/nvFLWiz.h"

#include "Src/High/SS/Navig/nvMCopyPg.h"

namespace {

// Lies above the range of virtual-key codes, so a button without a mnemonic matches no key.
constexpr uint16_t kNoMnemonic = 65535;
// Bit 29 of a key message's data: Alt is down.
constexpr LPARAM kAltDown = LPARAM(1) << 29;

bool Enabled(CWnd* control) { return (::GetWindowLongPtrA(control->m_hWnd, GWL_STYLE) & WS_DISABLED) == 0; }

} // namespace

BEGIN_MESSAGE_MAP(znvFormLocatorWizard, zafWizardSheet)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
END_MESSAGE_MAP()

znvFormLocatorWizard::znvFormLocatorWizard() : zafWizardSheet(false) {}

znvFormLocatorWizard::~znvFormLocatorWizard() = default;

// The map delivers the raw message; this unpacks the structure and hands it to the virtual
// OnCreate, where a subclass can step in.
LRESULT znvFormLocatorWizard::OnCreateMessage(WPARAM, LPARAM lParam)
{
    return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
}

// Default passes on the message now being handled, so this works only during WM_CREATE; an answer
// of -1 would stop the window's creation.
int znvFormLocatorWizard::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }

uint16_t znvFormLocatorWizard::GetMnemonic(CWnd* control)
{
    if (!control || !control->m_hWnd)
        return kNoMnemonic;
    CString text;
    control->GetWindowText(text);
    const char* chars = text;
    int length = text.GetLength();
    if (length < 2)
        return kNoMnemonic;
    for (int i = 0; i < length; ++i) {
        if (chars[i] != '&')
            continue;
        if (i + 1 >= length)
            return kNoMnemonic;
        // "&New" gives 78, which is also the N key's virtual-key code. A byte of 0xE9 is
        // sign-extended to 65513.
        return static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(chars[i + 1])));
    }
    return kNoMnemonic;
}

BOOL znvFormLocatorWizard::PreTranslateMessage(MSG* msg)
{
    // F10 also arrives as WM_SYSKEYDOWN, but without the Alt bit, so it goes to the base class.
    if (!msg || msg->message != WM_SYSKEYDOWN || (msg->lParam & kAltDown) == 0)
        return zafWizardSheet::PreTranslateMessage(msg);
    CPropertyPage* active = m_hWnd ? GetActivePage() : nullptr;
    CWnd* existing = active && active->m_hWnd ? active->GetDlgItem(znvMultipleCopyPage::kSelectExistingId) : nullptr;
    CWnd* createNew = active && active->m_hWnd ? active->GetDlgItem(znvMultipleCopyPage::kCreateNewId) : nullptr;
    // The two buttons identify the page; a page lacking either gets the ordinary key handling.
    if (!existing || !createNew)
        return zafWizardSheet::PreTranslateMessage(msg);
    auto* page = dynamic_cast<znvMultipleCopyPage*>(active);
    const auto key = static_cast<uint32_t>(msg->wParam);
    if (key == GetMnemonic(existing)) {
        if (!Enabled(existing))
            return zafWizardSheet::PreTranslateMessage(msg);
        // BM_SETCHECK neither clears the other button nor notifies the parent, so both buttons are
        // set here and the page's handler is called directly.
        existing->SendMessage(BM_SETCHECK, 1);
        createNew->SendMessage(BM_SETCHECK, 0);
        if (page)
            page->OnSelectExisting();
        return TRUE;
    }
    if (key == GetMnemonic(createNew) && Enabled(createNew)) {
        existing->SendMessage(BM_SETCHECK, 0);
        createNew->SendMessage(BM_SETCHECK, 1);
        if (page)
            page->OnCreateNew();
        return TRUE;
    }
    return zafWizardSheet::PreTranslateMessage(msg);
}

void znvFormLocatorWizard::FocusFirstControl()
{
    // The page's control may have been destroyed since it was named; then the focus stays where it
    // is.
    if (mFocusWindow && ::IsWindow(mFocusWindow))
        ::SetFocus(mFocusWindow);
}
