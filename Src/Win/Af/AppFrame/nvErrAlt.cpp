// The whole of znvErrorAlert and its dialog.

#include "Src/Win/Af/AppFrame/nvErrAlt.h"

#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"

// ---- znvErrorAlertDialog ----

znvErrorAlertDialog::znvErrorAlertDialog(znvErrorAlert* target)
    : zafDialog(kznvErrorAlertTemplate), mTarget(target)
{
    // Pairs with the destructor: idle calculations stay suspended for as long as the dialog object
    // exists, not just while its window is up. Without a target or a context, neither call is
    // made.
    if (mTarget && mTarget->GetContext())
        mTarget->GetContext()->SuspendIdleCalculations();
}

// Reads the context through the target again, so the target must still be intact when the dialog
// is destroyed.
znvErrorAlertDialog::~znvErrorAlertDialog()
{
    if (mTarget && mTarget->GetContext())
        mTarget->GetContext()->ResumeIdleCalculations();
}

namespace {

// A control's window rectangle placed as the dialog's layout places it: its
// screen position less the dialog's origin, the frame width across and the
// caption height down.
RECT InClient(CWnd& dialog, HWND control)
{
    RECT r{0, 0, 0, 0};
    RECT d{0, 0, 0, 0};
    ::GetWindowRect(control, &r);
    dialog.GetWindowRect(&d);
    // MoveWindow takes child positions relative to the parent, while GetWindowRect gives screen
    // positions. With the dialog at 100, a frame 3 wide and a control at 120, the control's left
    // becomes 17.
    const int dx = d.left + ::GetSystemMetrics(SM_CXDLGFRAME);
    const int dy = d.top + ::GetSystemMetrics(SM_CYCAPTION);
    return RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

} // namespace

// Measures the error's text before showing it, then applies one height difference to the dialog,
// the text control, the check box and OK. If one of the three controls is missing the layout stays
// as it is, but the text is still set.
BOOL znvErrorAlertDialog::OnInitDialog()
{
    BOOL result = zafDialog::OnInitDialog();
    const char* text = mTarget ? mTarget->GetText().GetText() : "";
    HWND textWindow = ::GetDlgItem(m_hWnd, kznvErrorAlertTextId);
    HWND hideWindow = ::GetDlgItem(m_hWnd, kznvErrorAlertHideId);
    HWND okWindow = ::GetDlgItem(m_hWnd, IDOK);
    if (textWindow && hideWindow && okWindow) {
        RECT textRect = InClient(*this, textWindow);
        RECT hideRect = InClient(*this, hideWindow);
        RECT okRect = InClient(*this, okWindow);
        RECT dialogRect;
        GetWindowRect(&dialogRect);
        RECT textClient;
        ::GetClientRect(textWindow, &textClient);

        // The height the text takes, word-wrapped at the text control's width.
        RECT measured = textClient;
        // DT_CALCRECT with word wrapping keeps the width and moves only the bottom, so the
        // rectangle starts with no height.
        measured.bottom = measured.top;
        if (HDC dc = ::GetDC(m_hWnd)) {
            // A fresh device context holds the system font; measuring with it would wrap the text
            // differently from the control.
            auto font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
            HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
            ::DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER);
            if (old)
                ::SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
        }
        // A client rectangle starts at 0, so its bottom is its height. With a control 40 high,
        // text of 66 gives 28 and the dialog grows; text of 13 gives -25 and it shrinks.
        const int growth = measured.bottom - textClient.bottom + 2;

        ::MoveWindow(m_hWnd, dialogRect.left, dialogRect.top, dialogRect.right - dialogRect.left,
                     dialogRect.bottom - dialogRect.top + growth, FALSE);
        ::MoveWindow(textWindow, textRect.left, textRect.top, textRect.right - textRect.left,
                     textRect.bottom - textRect.top + growth, FALSE);
        ::MoveWindow(hideWindow, hideRect.left, hideRect.top + growth, hideRect.right - hideRect.left,
                     hideRect.bottom - hideRect.top, FALSE);
        ::MoveWindow(okWindow, okRect.left, okRect.top + growth, okRect.right - okRect.left,
                     okRect.bottom - okRect.top, FALSE);
    }
    SetDlgItemText(kznvErrorAlertTextId, text);
    Position(0, 0);
    return result;
}

// The box must be read before the base class ends the dialog, because its window is gone once
// DoModal returns.
void znvErrorAlertDialog::OnOK()
{
    mHideFurther = GetItemCheck(kznvErrorAlertHideId) != 0 ? 1 : 0;
    zafDialog::OnOK();
}

// ---- znvErrorAlert ----

BEGIN_MESSAGE_MAP(znvErrorAlert, zafCommandTarget)
    ON_COMMAND(kznvToggleErrorAlert, OnToggleErrorAlert)
    ON_UPDATE_COMMAND_UI(kznvToggleErrorAlert, OnUpdateToggleErrorAlert)
END_MESSAGE_MAP()

znvErrorAlert::znvErrorAlert(znvErrorAlertContext* context, const char* name)
    : zafCommandTarget(name), mContext(context)
{
}

// An alert still present is deleted while the context pointer is readable, which its destructor
// needs to resume idle calculations.
znvErrorAlert::~znvErrorAlert() { delete mDialog; }

bool znvErrorAlert::IsAlertOn() const
{
    // Suppression wins: flags 1 and 0 mean on, 1 and 1 mean off.
    return mContext && mContext->GetAlertFlag() != 0 && mContext->GetSuppressionFlag() == 0;
}

void znvErrorAlert::SwitchAlertOff()
{
    if (mContext)
        mContext->SetErrorAlert(0);
}

bool znvErrorAlert::IsOnCurrentForm() const
{
    zafApplication* app = zafGetApplication();
    zafDocument* document = app ? app->GetCurrentDocument() : nullptr;
    if (!document || !mContext)
        return false;
    const zccForm* active = mContext->GetActiveForm(document);
    // Compares identity, not content. The null test keeps an error without a form from matching a
    // view without one.
    return active && active == mForm;
}

zpError znvErrorAlert::OnCalcError(zpError& result, const char* text, const zccForm* form, uint16_t kind)
{
    result = 0;
    // Stored before the tests, since IsQuietKind and IsOnCurrentForm read these members and the
    // dialog fetches its text from here.
    mForm = form;
    mKind = kind;
    mText.Assign(text ? text : "");
    // DoModal runs a message loop, so another error can arrive while the alert is up; the mDialog
    // test keeps a second alert from opening.
    if (!IsAlertOn() || IsQuietKind() || !IsOnCurrentForm() || mDialog)
        return result;
    mDialog = new (std::nothrow) znvErrorAlertDialog(this);
    if (!mDialog)
        return result;
    mDialog->DoModal();
    result = kznvErrorAlertShown;
    if (mDialog->GetHideFurtherWarnings())
        SwitchAlertOff();
    // The tick is read before the deletion. The pointer must then go back to null, or IsShowing
    // would stay true and later errors would raise no alert.
    delete mDialog;
    mDialog = nullptr;
    return result;
}

void znvErrorAlert::OnToggleErrorAlert()
{
    if (mContext)
        mContext->SetErrorAlert(IsAlertOn() ? 0 : 1);
}

void znvErrorAlert::OnUpdateToggleErrorAlert(CCmdUI* ui)
{
    if (ui)
        ui->SetCheck(IsAlertOn() ? 1 : 0);
}
