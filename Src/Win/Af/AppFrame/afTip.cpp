// zafPopupTip: tips found, shown and relayed, and the host-window operations.

#include "Src/Win/Af/AppFrame/afTip.h"

#include <cstdlib>

#include "Src/Low/ET/WinPntr/iwdFont.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afBitmapButton.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

// The timer that stands in for a busy wait while a hover delay runs out.
constexpr UINT_PTR kTickTimer = 1;

void RelayToTips(zafPopupTip* tips, MSG* msg)
{
    if (tips)
        tips->RelayEvent(msg);
}

LPCSTR TipWindowClass()
{
    static LPCSTR name = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    return name;
}

bool HasLineBreak(const zpString* text) { return text && text->Find('\n') >= 0; }

} // namespace

BEGIN_MESSAGE_MAP(zafPopupTip, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(kafTipTick, OnTick)
    ON_MESSAGE(WM_TIMER, OnTimerMessage)
END_MESSAGE_MAP()

zafPopupTip::zafPopupTip(CWnd* owner) : mOwner(owner ? owner : AfxGetMainWnd())
{
    // The application's message filter hands input to the tip manager of the active dialog.
    zafApplication::TipRelay previous = zafApplication::SetTipRelay(&RelayToTips);
    if (previous && previous != &RelayToTips)
        zafApplication::SetTipRelay(previous); // a relay someone else installed stays

    CreateEx(0, TipWindowClass(), nullptr, WS_POPUP, 0, 0, 0, 0, mOwner ? mOwner->m_hWnd : nullptr, nullptr);
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

zafPopupTip::~zafPopupTip()
{
    delete mCurrentText;
    mCurrentText = nullptr;
    while (!mTips.IsEmpty())
        delete static_cast<zafTipRecord*>(mTips.RemoveHead());
    mShown = mPending = nullptr;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

uint16_t zafPopupTip::SetDuration(uint16_t milliseconds) { return mDuration = milliseconds; }

const zafTipRecord* zafPopupTip::GetTip(int index) const
{
    POSITION pos = mTips.FindIndex(index);
    return pos ? static_cast<const zafTipRecord*>(mTips.GetAt(pos)) : nullptr;
}

zafTipRecord* zafPopupTip::Find(HWND control, uint32_t tipId) const
{
    for (POSITION pos = mTips.GetHeadPosition(); pos;) {
        auto* record = static_cast<zafTipRecord*>(const_cast<CPtrList&>(mTips).GetNext(pos));
        if (record->control == control && record->tipId == tipId)
            return record;
    }
    return nullptr;
}

bool zafPopupTip::Contains(const zafTipRecord* record) const
{
    return record && mTips.Find(const_cast<zafTipRecord*>(record)) != nullptr;
}

void zafPopupTip::Destroy(zafTipRecord* record)
{
    if (POSITION pos = mTips.Find(record))
        mTips.RemoveAt(pos);
    if (mShown == record)
        mShown = nullptr;
    if (mPending == record)
        mPending = nullptr;
    delete record;
}

RECT zafPopupTip::HotRect(const zafTipRecord& record)
{
    RECT hot = record.hot;
    if (::IsRectEmpty(&hot))
        ::GetClientRect(record.control, &hot);
    return hot;
}

void zafPopupTip::Hide(bool force)
{
    if (!force && mHideDeadline && ::GetTickCount() < mHideDeadline)
        return;
    if (mShown) {
        if (m_hWnd)
            ShowWindow(SW_HIDE);
        zafTipRecord* shown = mShown;
        mShown = nullptr;
        if (shown->flags & kafTipOnce)
            Destroy(shown);
    }
    delete mCurrentText;
    mCurrentText = nullptr;
    mHideDeadline = 0;
}

void zafPopupTip::AddTip(zafTipRecord* record)
{
    if (!record)
        return;
    Hide(true);
    for (POSITION pos = mTips.GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* old = static_cast<zafTipRecord*>(mTips.GetNext(pos));
        if (!CWnd::FromHandlePermanent(old->control)) {
            mTips.RemoveAt(at);
            if (mPending == old)
                mPending = nullptr;
            delete old;
        }
    }
    if (zafTipRecord* same = Find(record->control, record->tipId)) {
        // The position and the font stay as first registered.
        same->hot = record->hot;
        same->stringId = record->stringId;
        same->module = record->module;
        same->flags = record->flags;
        same->delay = record->delay;
        delete same->text;
        same->text = record->text ? new zpString(*record->text) : nullptr;
        delete record;
        return;
    }
    mTips.AddTail(record);
}

void zafPopupTip::RemoveTips(HWND control, uint32_t tipId)
{
    Hide(true);
    for (POSITION pos = mTips.GetHeadPosition(); pos;) {
        auto* record = static_cast<zafTipRecord*>(mTips.GetNext(pos));
        if (record->control == control && (tipId == kafAllTips || record->tipId == tipId))
            Destroy(record);
    }
}

int zafPopupTip::ShowNow(HWND control, uint32_t tipId)
{
    zafTipRecord* record = Find(control, tipId);
    if (!record)
        return 0;
    RECT window;
    ::GetWindowRect(control, &window);
    POINT at{window.left + (window.right - window.left) / 2, window.bottom};
    mHideDeadline = ::GetTickCount() + (mDuration ? mDuration : 5000);
    return Show(record, &at);
}

bool zafPopupTip::IsRelayedMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= 0x20D) || (message >= WM_KEYFIRST && message <= 0x109) ||
           message == WM_NCMOUSEMOVE;
}

void zafPopupTip::RelayEvent(const MSG* msg)
{
    if (!msg || !IsRelayedMessage(msg->message))
        return;
    mPending = nullptr;
    if (msg->message != WM_MOUSEMOVE) {
        if (mShown)
            Hide(false);
        return;
    }
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    if (mShown) {
        RECT hot = HotRect(*mShown);
        if (msg->hwnd == mShown->control && ::PtInRect(&hot, point)) {
            if (!IsWindowVisible())
                return;
            POINT shownAt = mShowPoint;
            ::ScreenToClient(mShown->control, &shownAt);
            // Small movements keep the tip.
            if (std::abs(point.x - shownAt.x) < 50 && std::abs(point.y - shownAt.y) < 50)
                return;
        }
        mMoved = true;
    }
    HWND active = ::GetActiveWindow();
    if (active && (active == msg->hwnd || ::IsChild(active, msg->hwnd))) {
        for (POSITION pos = mTips.GetHeadPosition(); pos;) {
            auto* record = static_cast<zafTipRecord*>(mTips.GetNext(pos));
            RECT hot = HotRect(*record);
            if (record->control == msg->hwnd && ::PtInRect(&hot, point)) {
                mPending = record;
                break;
            }
        }
    }
    mHoverStart = 0;
    if (m_hWnd) {
        KillTimer(kTickTimer);
        PostMessage(kafTipTick);
    }
}

LRESULT zafPopupTip::OnTimerMessage(WPARAM wParam, LPARAM)
{
    if (wParam == kTickTimer) {
        KillTimer(kTickTimer);
        PostMessage(kafTipTick);
    }
    return 0;
}

void zafPopupTip::ScheduleTick()
{
    // On Windows the tick posts itself at once and spins until the delay is
    // over; on the virtual clock nothing would ever pass, so when nothing is
    // waiting the next tick comes by a timer at the moment the delay runs out.
    if (!m_hWnd)
        return;
    if (fvplatform::HasPendingWork()) {
        PostMessage(kafTipTick);
        return;
    }
    DWORD now = ::GetTickCount();
    DWORD due = mPending && mHoverStart ? mHoverStart + mPending->delay + 1 : now;
    if (static_cast<int32_t>(due - now) <= 0)
        PostMessage(kafTipTick);
    else
        SetTimer(kTickTimer, due - now);
}

LRESULT zafPopupTip::OnTick(WPARAM, LPARAM)
{
    CWnd* main = AfxGetMainWnd();
    if (!mOwner || !main || !mOwner->m_hWnd || !main->m_hWnd)
        return 0;
    if (mOwner->IsWindowEnabled() && !mOwner->IsIconic() && !main->IsIconic() && mOwner->IsWindowVisible()) {
        bool followOn = false;
        if (mMoved) {
            mMoved = false;
            followOn = mShown != nullptr;
            Hide(false);
        }
        if (!mPending || mShown)
            return 0;
        DWORD now = followOn ? mPending->delay + mHoverStart : ::GetTickCount();
        if (mHoverStart == 0) {
            mHoverStart = now ? now : 1;
        } else if (now - mHoverStart > mPending->delay) {
            mHoverStart = 0;
            if (Contains(mPending)) {
                Show(mPending, nullptr);
                return 0;
            }
        }
        // Other windows stay responsive while a tip waits.
        MSG msg;
        int rounds = 0;
        while (rounds++ < 10000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return 0;
            }
            if (msg.message == kafTipTick)
                continue;
            CWinApp* app = AfxGetApp();
            if (!app || !app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        if (m_hWnd && ::IsWindow(m_hWnd))
            ScheduleTick();
        return 0;
    }
    // The owner cannot be used: whatever shows goes, a message tip too.
    Hide(true);
    return 0;
}

HGDIOBJ zafPopupTip::SelectTipFont(HDC dc, const zafTipRecord& record, zwdFont*& made) const
{
    made = nullptr;
    HGDIOBJ font;
    if (record.font.lfFaceName[0]) {
        made = new zwdFont(record.font);
        font = made->GetFont();
    } else {
        font = ::GetStockObject((record.flags & kafTipFixedFont) ? ANSI_FIXED_FONT : ANSI_VAR_FONT);
    }
    return font ? ::SelectObject(dc, font) : nullptr;
}

UINT zafPopupTip::TextFormat(const zafTipRecord& record) const
{
    return (record.flags & kafTipNoPrefix) ? DT_NOPREFIX : 0u;
}

int zafPopupTip::Show(zafTipRecord* record, const POINT* position)
{
    try {
        ::SendMessageA(record->control, kafTipShowing, record->tipId, 0);
        record = Find(record->control, record->tipId);
        if (!record)
            return 0;
        delete mCurrentText;
        mCurrentText = nullptr;
        if (record->text) {
            mCurrentText = new zpString(*record->text);
        } else {
            zafResourceContext context(record->module);
            zpError loaded = 0;
            zafString text;
            text.LoadResource(loaded, record->stringId);
            if (!loaded.IsError() && !text.IsEmpty())
                mCurrentText = new zpString(text);
        }
        if (!mCurrentText)
            return 0;

        // Measured in the tip's own context, as it paints: its box is as tall as the lines
        // its text breaks into there, whether the breaks are the text's own or the wrapping's.
        HWND measuring = m_hWnd && ::IsWindow(m_hWnd) ? m_hWnd : nullptr;
        HDC dc = ::GetDC(measuring);
        zwdFont* made = nullptr;
        HGDIOBJ old = SelectTipFont(dc, *record, made);
        SIZE extent{0, 0};
        ::GetTextExtentPoint32A(dc, mCurrentText->GetText(), static_cast<int>(mCurrentText->GetLength()), &extent);
        SIZE size = extent;
        const bool wrap = (record->flags & kafTipWrap) != 0 && extent.cx > mMaxWidth;
        if (extent.cx <= mMaxWidth)
            record->flags &= static_cast<uint16_t>(~kafTipWrap);
        if (wrap || HasLineBreak(mCurrentText)) {
            RECT calc{0, 0, wrap ? mMaxWidth : 0, 0};
            ::DrawTextA(dc, mCurrentText->GetText(), static_cast<int>(mCurrentText->GetLength()), &calc,
                        DT_CALCRECT | DT_EXTERNALLEADING | TextFormat(*record) | (wrap ? DT_WORDBREAK : 0u));
            size = SIZE{calc.right - calc.left, calc.bottom - calc.top};
        }
        if (old)
            ::SelectObject(dc, old);
        delete made;
        ::ReleaseDC(measuring, dc);

        int cx = size.cx + 8, cy = size.cy + 4;
        mShown = record;
        POINT at;
        if (position) {
            at = *position;
        } else {
            ::GetCursorPos(&at);
            POINT inControl = at;
            ::ScreenToClient(record->control, &inControl);
            RECT hot = HotRect(*record);
            if (!::PtInRect(&hot, inControl)) {
                Hide(true);
                return 1;
            }
            at.y += zafSysInfo::GetCursorSize().cy;
        }
        mShowPoint = at;
        int x = at.x, y = at.y;
        if (record->position.x == -1 && record->position.y == -1)
            AdjustPosition(*record, x, y, cx, cy);
        else
            x = record->position.x, y = record->position.y;
        ::SetWindowPos(m_hWnd, HWND_TOP, x, y, cx, cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Invalidate();
        return 1;
    } catch (CResourceException* e) {
        e->Delete();
        return 0;
    }
}

void zafPopupTip::AdjustPosition(const zafTipRecord& record, int& x, int& y, int cx, int cy) const
{
    CRect work = zafSysInfo::GetWorkArea();
    int rightLimit = work.right * ::GetSystemMetrics(SM_CMONITORS);
    if (y + cy > work.bottom) {
        RECT window;
        ::GetWindowRect(record.control, &window);
        RECT hot = HotRect(record);
        x = window.left + hot.left;
        y = window.top + hot.top - cy;
    }
    if (x + cx > rightLimit - 34)
        x = rightLimit - cx - 34;
}

void zafPopupTip::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CBrush brush;
    brush.CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
    CBrush* oldBrush = paint.SelectObject(&brush);
    paint.Rectangle(&client);
    paint.SelectObject(oldBrush);
    if (!mShown || !mCurrentText)
        return;
    zwdFont* made = nullptr;
    HGDIOBJ old = SelectTipFont(paint.m_hDC, *mShown, made);
    paint.SetBkMode(TRANSPARENT);
    paint.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    UINT format = DT_EXTERNALLEADING | TextFormat(*mShown);
    CRect area = client;
    if ((mShown->flags & kafTipWrap) || HasLineBreak(mCurrentText)) {
        if (mShown->flags & kafTipWrap)
            format |= DT_WORDBREAK;
        area.DeflateRect(4, 2);
    } else {
        format |= DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    }
    ::DrawTextA(paint.m_hDC, mCurrentText->GetText(), static_cast<int>(mCurrentText->GetLength()), &area, format);
    if (old)
        ::SelectObject(paint.m_hDC, old);
    delete made;
}

namespace {

// The framework's own hosts always take a tip record (their manager keeps
// it, or they delete it) and answer 0; another window answers whether it
// kept the record.
bool IsOwnTipHost(CWnd* host)
{
    return dynamic_cast<zafPopupFrame*>(host) != nullptr || dynamic_cast<zafMDIFrame*>(host) != nullptr ||
           dynamic_cast<zafDialog*>(host) != nullptr;
}

void SendTipRecord(CWnd* host, zafTipRecord* record)
{
    const LRESULT kept = host->SendMessage(kafAddTip, 0, reinterpret_cast<LPARAM>(record));
    if (!IsOwnTipHost(host) && !kept)
        delete record;
}

} // namespace

void zafPopupTip::RegisterTip(CWnd* control, uint16_t stringId, HINSTANCE module, uint16_t tipId, uint16_t flags,
                              zpString* text, uint16_t delay, const POINT* position, const LOGFONT* font,
                              const RECT* hot)
{
    zafNotifyHostWindow(control, tipId);
    CWnd* host = zafFindHostWindow(control);
    if (!host || !control) {
        delete text;
        return;
    }
    auto* record = new zafTipRecord;
    record->control = control->m_hWnd;
    record->tipId = tipId >= 0xFFFF ? static_cast<uint32_t>(control->GetDlgCtrlID()) : tipId;
    control->GetClientRect(&record->hot);
    if (hot && !::IsRectEmpty(hot)) {
        RECT both;
        ::IntersectRect(&both, &record->hot, hot);
        record->hot = both;
    }
    if (text) {
        record->text = text;
        record->stringId = 0xFFFF;
    } else {
        record->stringId = stringId;
    }
    record->module = module;
    record->flags = flags;
    record->delay = delay;
    if (position)
        record->position = *position;
    if (font) {
        // The description of the font the platform really made.
        zwdFont made(*font);
        if (HFONT real = made.GetFont())
            ::GetObjectA(real, sizeof(LOGFONT), &record->font);
        else
            record->font = *font;
    }
    SendTipRecord(host, record);
}

CWnd* zafFindHostWindow(CWnd* control)
{
    if (!control || !control->m_hWnd)
        return nullptr;
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(control->m_hWnd));
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CDialog)))
        return parent;
    CFrameWnd* frame = control->GetParentFrame();
    while (frame && frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && !frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        frame = frame->GetParentFrame();
    return frame;
}

void zafNotifyHostWindow(CWnd* control, uint16_t code)
{
    if (CWnd* host = zafFindHostWindow(control))
        host->SendMessage(kafRemoveTips, code, reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
}

void zafPostNotifyHostWindow(CWnd* control, uint16_t code)
{
    if (CWnd* host = zafFindHostWindow(control))
        host->PostMessage(kafShowTipNow, code, reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
}

// ---- The popup tips behind the frames' and buttons' tip seams ----

namespace {

const bool gPopupTipsInstalled = (zafInstallPopupTips(), true);

} // namespace

zafPopupTipManager::~zafPopupTipManager()
{
    if (mTip->m_hWnd && ::IsWindow(mTip->m_hWnd))
        mTip->DestroyWindow();
    delete mTip;
}

zafTipManager* zafMakePopupTipManager(CWnd* owner) { return new zafPopupTipManager(owner); }

void zafSendPopupButtonTip(CWnd* host, HWND toolBar, UINT tipId, const RECT& hotArea)
{
    if (!host || !host->m_hWnd || !toolBar)
        return;
    auto* record = new zafTipRecord;
    record->control = toolBar;
    record->tipId = tipId;
    record->hot = hotArea;
    record->stringId = static_cast<uint16_t>(tipId);
    record->module = AfxGetResourceHandle();
    record->flags = kafTipWrap;
    record->delay = 500;
    SendTipRecord(host, record);
}

void zafInstallPopupTips()
{
    (void)gPopupTipsInstalled;
    zafSetTipManagerMaker(&zafMakePopupTipManager);
    zafSetButtonTipSender(&zafSendPopupButtonTip);
    zafBitmapButton::SetTipHook([](zafBitmapButton& button, UINT stringId, HINSTANCE module) {
        zafPopupTip::RegisterTip(&button, static_cast<uint16_t>(stringId), module, static_cast<uint16_t>(kafAllTips),
                                 kafTipWrap, nullptr, 500);
        return zpError(kNoError);
    });
}
