// The whole of zafWaitDlg and zafPrintAbortDlg.

#include "Src/Win/Af/AppFrame/afWaitDlg.h"

#include <cstdio>
#include <cstring>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

// For example, with size 8 and "Page %d of %d" the loop stops after seven characters, "Page 3 ",
// and the end mark takes the eighth place. A null format gives an empty string.
void zafFormatBounded(char* buffer, int size, const char* format, const int* numbers, int numberCount,
                      const char* text)
{
    if (!buffer || size <= 0)
        return;
    int at = 0, nextNumber = 0;
    // Stops one short of size, as the outer loop does, so there is room for the end mark however
    // long an argument is.
    auto put = [&](const char* s) {
        for (; *s && at < size - 1; ++s)
            buffer[at++] = *s;
    };
    for (const char* f = format ? format : ""; *f && at < size - 1; ++f) {
        if (*f != '%') {
            buffer[at++] = *f;
            continue;
        }
        char c = f[1];
        if (c == '%') {
            buffer[at++] = '%';
            ++f;
        } else if (c == 'd' || c == 'u' || c == 'i') {
            // The letter is skipped before an argument is looked for, so a conversion with no
            // number left vanishes from the result. With numberCount 0 the array is not read and
            // may be null.
            ++f;
            if (nextNumber < numberCount) {
                char digits[24];
                int value = numbers[nextNumber++];
                if (c == 'u')
                    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
                else
                    std::snprintf(digits, sizeof digits, "%d", value);
                put(digits);
            }
        } else if (c == 's') {
            ++f;
            if (text) {
                put(text);
                // The text is used up by the first %s; later ones print nothing.
                text = nullptr;
            }
        } else {
            // Only the percent sign is written and f stays on it, so the next turn copies the
            // following letter: "%x" comes out as "%x", and a lone % at the end is kept.
            buffer[at++] = '%';
        }
    }
    buffer[at] = '\0';
}

// ---- zafWaitDlg ----

BEGIN_MESSAGE_MAP(zafWaitDlg, zafDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

zafWaitDlg::zafWaitDlg(uint32_t templateId, uint32_t bitmapId, uint8_t frameCount, CWnd* parent, uint32_t timerFlag)
    : zafDialog(templateId, parent), mBitmapId(bitmapId), mFrameCount(frameCount), mTimerFlag(timerFlag)
{
}

// The timer can only be killed while the window still exists. The dialog owns the surface and the
// sprite; either may still be null here, which delete accepts.
zafWaitDlg::~zafWaitDlg()
{
    if (mTimerFlag && m_hWnd && ::IsWindow(m_hWnd))
        KillTimer(kafWaitTimerId);
    delete mSurface;
    delete mSprite;
}

BOOL zafWaitDlg::OnInitDialog()
{
    // Long operations end on their own: the close item stays gray.
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE))
        ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // The template's control only marks the panel: it is hidden, and a decorator with the same id
    // is made over the whole client area.
    if (CWnd* panel = GetDlgItem(kafWaitPanelId)) {
        panel->ShowWindow(SW_HIDE);
        auto* decorator = new zafChiseledDecorator(nullptr, TRUE);
        CRect client;
        GetClientRect(&client);
        if (!decorator->Create(this, WS_CHILD | WS_VISIBLE, client, kafWaitPanelId))
            delete decorator;
    }
    if (CWnd* place = GetDlgItem(kafWaitAnimationId)) {
        CRect rect;
        // The place is read in screen coordinates, but the sprite is positioned in the dialog's
        // client coordinates.
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
        zpError status = 0;
        auto* sprite = new zafSprite(status, AfxGetResourceHandle(), static_cast<uint16_t>(mBitmapId), false, 1,
                                     mFrameCount, 0xFF00FF);
        // Without a usable bitmap mSprite stays null. NextFrame, Animate and OnPaint test for
        // that, so the dialog still works, just without a picture.
        if (status.IsError() || !sprite->GetBitmap()) {
            delete sprite;
        } else {
            mSprite = sprite;
            mSprite->MoveTo(rect.left, rect.top, false);
        }
        place->ShowWindow(SW_HIDE);
        if (mTimerFlag)
            SetTimer(kafWaitTimerId, kafWaitTimerPeriod);
    } else {
        // No timer was started, so the flag is cleared and the destructor has none to kill.
        mTimerFlag = 0;
    }
    // On the application's main window, whichever window owns the dialog.
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}

// Needs a sprite; NextFrame checks for one first. The background is not erased because OnPaint
// covers the whole rectangle, which avoids flicker.
void zafWaitDlg::InvalidateSprite()
{
    RECT rect;
    mSprite->GetRect(&rect);
    InvalidateRect(&rect, FALSE);
}

void zafWaitDlg::NextFrame(BOOL pingPong)
{
    if (!mSprite)
        return;
    const int frame = mSprite->GetColumn(), count = mSprite->GetColumns();
    int next;
    // The direction (0 up, 1 down) turns at an end before the step is taken. With three frames the
    // order is 0, 1, 2, 1, 0, 1.
    if (pingPong) {
        if (mDirection == 1 && frame == 0)
            mDirection = 0;
        else if (mDirection == 0 && frame >= count - 1)
            mDirection = 1;
        next = mDirection == 0 ? frame + 1 : frame - 1;
    } else {
        next = frame + 1 < count ? frame + 1 : 0;
    }
    mSprite->SetFrame(0, static_cast<uint8_t>(next), false);
    if (m_hWnd)
        InvalidateSprite();
}

// Plays one round and blocks the caller meanwhile. Starting on the last frame makes the first step
// of a plain round show frame 0: four frames give 0, 1, 2, 3. Ping-pong takes eight steps from
// frame 3: 2, 1, 0, 1, 2, 3, 2, 1.
void zafWaitDlg::Animate(uint32_t delay, BOOL pingPong)
{
    if (!mSprite)
        return;
    const int count = mSprite->GetColumns();
    mSprite->SetFrame(0, static_cast<uint8_t>(count - 1), false);
    const int steps = pingPong ? 2 * count : count;
    for (int i = 0; i < steps; ++i) {
        const DWORD start = ::GetTickCount();
        NextFrame(pingPong);
        // This loop handles no messages, so the paint has to be forced or the frame would not show
        // until later.
        if (m_hWnd)
            UpdateWindow();
        // Drawing time counts toward the delay: with a delay of 100 and 30 ms spent painting, 70
        // are slept. The unsigned difference stays right when the tick count wraps.
        for (DWORD elapsed = ::GetTickCount() - start; elapsed < delay; elapsed = ::GetTickCount() - start)
            ::Sleep(delay - elapsed);
    }
}

void zafWaitDlg::OnPaint()
{
    // Constructed before any early return, because it also validates the update region; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!mSprite)
        return;
    RECT rect, clip, meet;
    mSprite->GetRect(&rect);
    dc.GetClipBox(&clip);
    if (!::IntersectRect(&meet, &rect, &clip))
        return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Made on the first paint that needs it, at the sprite's size, and kept for later ones. After
    // a failure mSurface stays null and the next paint tries again.
    if (!mSurface) {
        auto* surface = new zafMemoryDC;
        if (surface->Create(&dc, w, h).IsError()) {
            delete surface;
            return;
        }
        mSurface = surface;
    }
    zafPalette* palette = mSprite->GetPalette();
    {
        zafRealizePalette inSurface(mSurface->m_hDC, palette);
        HBRUSH face = zafSysInfo::GetBtnFaceBrush() ? zafSysInfo::GetBtnFaceBrush() : ::GetSysColorBrush(COLOR_BTNFACE);
        HGDIOBJ old = ::SelectObject(mSurface->m_hDC, face);
        ::PatBlt(mSurface->m_hDC, 0, 0, w, h, PATCOPY);
        ::SelectObject(mSurface->m_hDC, old);
        zpError status = 0;
        // The negated position moves the sprite to the surface's origin: one at (20, 30) is drawn
        // at (0, 0), where the copy to the screen starts reading.
        mSprite->DrawThrough(status, mSurface->m_hDC, rect, 1, -rect.left, -rect.top);
    }
    zafRealizePalette onScreen(dc.m_hDC, palette);
    ::BitBlt(dc.m_hDC, rect.left, rect.top, w, h, mSurface->m_hDC, 0, 0, SRCCOPY);
}

// The timer always plays forward and starts over after the last frame.
void zafWaitDlg::OnTimer(UINT_PTR) { NextFrame(FALSE); }

// ---- zafPrintAbortDlg ----

zafPrintAbortDlg::zafPrintAbortDlg(uint32_t templateId, uint32_t bitmapId, uint8_t frameCount, CWnd* parent,
                                   uint32_t timerFlag)
    : zafWaitDlg(templateId, bitmapId, frameCount, parent, timerFlag)
{
}

zafPrintAbortDlg::~zafPrintAbortDlg() = default;

// The base OnCancel is not called, as it would end the dialog here.
void zafPrintAbortDlg::OnCancel()
{
    // The printing loop sees the flag at its next look and destroys the dialog.
    gPrintUserAbort = 1;
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
}

namespace {

// If the window, the control or the string is lacking, the control keeps its present text.
void SetFormatted(CWnd* dialog, int controlId, uint16_t stringId, const int* numbers, int count, const char* text)
{
    CWnd* control = dialog->m_hWnd ? dialog->GetDlgItem(controlId) : nullptr;
    if (!control)
        return;
    zpError status = 0;
    zafString format;
    if (format.LoadResource(status, stringId).IsError() || format.IsEmpty())
        return;
    char buffer[kafWaitTextBuffer];
    zafFormatBounded(buffer, sizeof buffer, format.GetText(), numbers, count, text);
    control->SetWindowText(buffer);
}

} // namespace

// A null text leaves the control unchanged; an empty one is still formatted in.
void zafPrintAbortDlg::SetDocumentText(const char* text, uint16_t stringId, int controlId)
{
    if (text)
        SetFormatted(this, controlId, stringId, nullptr, 0, text);
}

void zafPrintAbortDlg::SetPageText(int page, int pageCount, uint16_t stringId, int controlId)
{
    // The page fills the first numeric conversion and the count the second: "%d of %d" with 3 and
    // 12 gives "3 of 12".
    const int numbers[2] = {page, pageCount};
    SetFormatted(this, controlId, stringId, numbers, 2, nullptr);
}
