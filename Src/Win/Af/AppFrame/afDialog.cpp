// zafDialog's core: modal and modeless runs, placement and the palette messages.

#include "Src/Win/Af/AppFrame/afDialog.h"

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/Af/AppFrame/afView.h"

BEGIN_MESSAGE_MAP(zafDialog, CDialog)
    ON_MESSAGE(WM_NCDESTROY, OnNcDestroyMessage)
    ON_MESSAGE(WM_VKEYTOITEM, OnVKeyToItemMessage)
    ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
    ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPaletteMessage)
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChangedMessage)
    ON_MESSAGE(kafDialogIdle, OnIdleMessage)
    ON_MESSAGE(kafAddTip, OnAddTip)
    ON_MESSAGE(kafRemoveTips, OnRemoveTips)
    ON_MESSAGE(kafShowTipNow, OnShowTipNow)
END_MESSAGE_MAP()

zafDialog::zafDialog(uint32_t templateId, CWnd* parent)
    : CDialog(static_cast<UINT>(templateId & 0xFFFF), parent), mTemplateId(templateId)
{
}

zafDialog::~zafDialog()
{
    if (mTips) {
        if (mTips->m_hWnd && ::IsWindow(mTips->m_hWnd))
            mTips->DestroyWindow();
        delete mTips;
        mTips = nullptr;
    }
}

BOOL zafDialog::DestroyWindow()
{
    mOwnerView = nullptr;
    return CDialog::DestroyWindow();
}

INT_PTR zafDialog::DoModal()
{
    if (mHolder)
        return IDCANCEL;
    CWnd* main = AfxGetMainWnd();
    HWND mainWindow = main ? main->m_hWnd : nullptr;
    HWND focus = nullptr;
    bool disabled = false;
    if (mainWindow && ::IsWindow(mainWindow) && ::IsWindowEnabled(mainWindow)) {
        focus = ::GetFocus();
        ::EnableWindow(mainWindow, FALSE);
        disabled = true;
    }
    INT_PTR result = CDialog::DoModal();
    if (disabled && ::IsWindow(mainWindow)) {
        ::EnableWindow(mainWindow, TRUE);
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
    }
    return result;
}

BOOL zafDialog::RunModeless(zafDialog** holder, CWnd* parent)
{
    if (mHolder && *mHolder) {
        if ((*mHolder)->m_hWnd)
            (*mHolder)->BringWindowToTop();
        return TRUE;
    }
    mHolder = holder;
    if (holder)
        *holder = this;
    return Create(static_cast<UINT>(mTemplateId & 0xFFFF), parent);
}

BOOL zafDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (zafApplication* app = zafGetApplication()) {
        // A window of an earlier run went with that run's dialog window.
        if (mTips) {
            if (mTips->m_hWnd && ::IsWindow(mTips->m_hWnd))
                mTips->DestroyWindow();
            delete mTips;
        }
        mTips = new zafPopupTip(this);
        app->SetMessageFilterTarget(this, mTips);
    }
    if (!mCaption.IsEmpty())
        SetWindowText(mCaption.GetText());
    char text[257] = {};
    GetWindowText(text, sizeof text);
    zpString caption(text);
    zafSubstituteReferenceStrings(caption);
    SetWindowText(caption.GetText());
    ComputePlacement(0, 0);
    return TRUE;
}

void zafDialog::OnCancel()
{
    if (mHolder)
        DestroyWindow();
    else
        CDialog::OnCancel();
}

void zafDialog::ComputePlacement(uint32_t mode, uint32_t useScreen)
{
    if (!m_hWnd)
        return;
    CRect d;
    GetWindowRect(&d);
    CRect r;
    CWnd* main = AfxGetMainWnd();
    if (!useScreen && main && main->m_hWnd && !main->IsIconic())
        main->GetWindowRect(&r);
    if (r.IsRectEmpty())
        r.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    int dx = 0, dy = 0;
    switch (mode) {
    case 0:
        dx = r.Width() / 2 - d.Width() / 2 - d.left + r.left;
        dy = r.Height() / 2 - d.Height() / 2 - d.top + r.top;
        break;
    case 1:
        dx = r.left - d.left, dy = r.top - d.top;
        break;
    case 2:
        dx = r.right - d.right, dy = r.top - d.top;
        break;
    case 3:
        dx = r.right - d.right, dy = r.bottom - d.bottom;
        break;
    case 4:
        dx = r.left - d.left, dy = r.bottom - d.bottom;
        break;
    default:
        break;
    }
    d.OffsetRect(dx, dy);
    // A dialog with a parent window is a popup: its rectangle is in screen coordinates.
    MoveWindow(&d, TRUE);
}

int zafDialog::SendItem(int id, UINT message, WPARAM wParam, LPARAM lParam, int missing)
{
    HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!item)
        return missing;
    return static_cast<int>(::SendMessageA(item, message, wParam, lParam));
}

void zafDialog::SubstituteItemText(int id, bool escapeAmpersands)
{
    HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!item)
        return;
    char text[513] = {};
    ::GetWindowTextA(item, text, sizeof text);
    zafString value;
    value = text;
    zafSubstituteReferenceStrings(value);
    if (escapeAmpersands)
        value.EscapeAmpersands();
    ::SetWindowTextA(item, value.GetText());
}

BOOL zafDialog::EnableItem(int id, BOOL enable)
{
    HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    return item ? ::EnableWindow(item, enable) : FALSE;
}

int zafDialog::GetItemCheck(int id) { return SendItem(id, BM_GETCHECK, 0, 0, 0); }
int zafDialog::GetComboSelection(int id) { return SendItem(id, CB_GETCURSEL, 0, 0, -1); }
int zafDialog::GetListSelection(int id) { return SendItem(id, LB_GETCURSEL, 0, 0, -1); }
int zafDialog::SetComboSelection(int id, int index)
{
    return SendItem(id, CB_SETCURSEL, static_cast<WPARAM>(index), 0, -1);
}

int zafDialog::InsertString(int id, UINT message, int index, uint16_t stringId)
{
    HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!item)
        return -1;
    zpError loaded = 0;
    zafString text(loaded, stringId);
    return static_cast<int>(
        ::SendMessageA(item, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetText())));
}

int zafDialog::InsertComboString(int id, int index, uint16_t stringId)
{
    return InsertString(id, CB_INSERTSTRING, index, stringId);
}

int zafDialog::InsertListString(int id, int index, uint16_t stringId)
{
    return InsertString(id, LB_INSERTSTRING, index, stringId);
}

// ---- messages ----

LRESULT zafDialog::OnNcDestroyMessage(WPARAM, LPARAM)
{
    OnNcDestroy();
    if (zafApplication* app = zafGetApplication())
        app->SetMessageFilterTarget(nullptr, nullptr);
    if (mHolder) {
        *mHolder = nullptr;
        mHolder = nullptr;
        delete this;
    }
    return 0;
}

bool zafListKeyToItem(WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    HWND list = reinterpret_cast<HWND>(lParam);
    CWnd* control = list ? CWnd::FromHandlePermanent(list) : nullptr;
    if (!control)
        return false;
    LRESULT result = 0;
    answer = control->OnChildNotify(WM_VKEYTOITEM, wParam, lParam, &result) ? -2 : -1;
    return true;
}

LRESULT zafDialog::OnVKeyToItemMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT answer = 0;
    return zafListKeyToItem(wParam, lParam, answer) ? answer : Default();
}

LRESULT zafDialog::OnSysCommandMessage(WPARAM wParam, LPARAM)
{
    if ((wParam & 0xFFF0) == SC_CLOSE && mHolder) {
        DestroyWindow();
        return 0;
    }
    return Default();
}

LRESULT zafDialog::OnActivateMessage(WPARAM wParam, LPARAM)
{
    if (mOwnerView) {
        bool active = LOWORD(wParam) != WA_INACTIVE;
        CWnd* main = AfxGetMainWnd();
        zafFrameNotification record{active ? mOwnerView->GetFrameworkDocument() : nullptr, mOwnerView, 0, 0,
                                    nullptr, 0};
        if (main && main->m_hWnd)
            main->SendMessage(kafNotifyFrame, active ? 1 : 0, reinterpret_cast<LPARAM>(&record));
    }
    return Default();
}

LRESULT zafQueryNewPalette(CWnd* window)
{
    zafApplication* app = zafGetApplication();
    if (!app)
        return FALSE;
    return app->RealizePalette(window, true) ? TRUE : FALSE;
}

LRESULT zafPaletteChanged(CWnd* window, HWND changer)
{
    if (changer != window->m_hWnd) {
        if (zafApplication* app = zafGetApplication())
            app->RealizePalette(window, true);
    } else if (CWnd* main = AfxGetMainWnd()) {
        if (main->m_hWnd)
            main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
    }
    return 0;
}

LRESULT zafDialog::OnQueryNewPaletteMessage(WPARAM, LPARAM) { return zafQueryNewPalette(this); }

LRESULT zafDialog::OnPaletteChangedMessage(WPARAM wParam, LPARAM)
{
    return zafPaletteChanged(this, reinterpret_cast<HWND>(wParam));
}

LRESULT zafDialog::OnIdleMessage(WPARAM, LPARAM)
{
    OnIdle();
    return 0;
}

LRESULT zafDialog::OnAddTip(WPARAM, LPARAM lParam)
{
    auto* record = reinterpret_cast<zafTipRecord*>(lParam);
    if (mTips)
        mTips->AddTip(record);
    else
        delete record; // nobody would own it
    return 0;
}

LRESULT zafDialog::OnRemoveTips(WPARAM wParam, LPARAM lParam)
{
    if (mTips)
        mTips->RemoveTips(reinterpret_cast<HWND>(lParam), static_cast<uint32_t>(wParam));
    return 0;
}

LRESULT zafDialog::OnShowTipNow(WPARAM wParam, LPARAM lParam)
{
    if (mTips)
        mTips->ShowNow(reinterpret_cast<HWND>(lParam), static_cast<uint32_t>(wParam));
    return 0;
}
