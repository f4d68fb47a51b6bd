// The whole of zafProgressBar and zafProgressBoxDialog.

#include "Src/Win/Af/AppFrame/afProgress.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

// ---- zafProgressBar ----

BEGIN_MESSAGE_MAP(zafProgressBar, zafChiseledDecorator)
    ON_WM_PAINT()
END_MESSAGE_MAP()

zafProgressBar::zafProgressBar()
    : zafChiseledDecorator(nullptr, FALSE), mBackground(zafSysInfo::GetColor(COLOR_BTNFACE)),
      mBlock(zafSysInfo::GetColor(COLOR_ACTIVECAPTION))
{
}

// The window goes while the object is still a zafProgressBar, and before the surface its painting
// uses.
zafProgressBar::~zafProgressBar()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete mSurface;
}

// Moving back resets the drawn end, so the next paint rebuilds the bar with fewer blocks; an equal
// or higher position counts as forward. Positions above the maximum are held at it, but nothing
// holds a negative one at 0.
void zafProgressBar::SetPos(int16_t position)
{
    if (position < mPosition) {
        mDrawnEnd = 0;
        mIncremental = false;
    } else {
        mIncremental = true;
    }
    mPosition = std::min<int>(position, mMaximum);
    if (m_hWnd)
        Invalidate(FALSE);
}

// Only stores the values: the position is not clamped again and no repaint is asked for.
void zafProgressBar::SetRange(uint16_t maximum, COLORREF background, COLORREF block)
{
    mMaximum = maximum;
    mBackground = background;
    mBlock = block;
}

void zafProgressBar::Draw(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    // The surface is replaced only when the bar outgrows it; a smaller bar goes on using the
    // larger one.
    if (!mSurface || mSurfaceWidth < w || mSurfaceHeight < h) {
        delete mSurface;
        mSurface = nullptr;
        auto* surface = new zafMemoryDC;
        // On failure mSurface stays null, so the next paint tries again.
        if (surface->Create(&dc, w, h).IsError()) {
            delete surface;
            return;
        }
        mSurface = surface;
        mSurfaceWidth = w;
        mSurfaceHeight = h;
        mIncremental = false; // a new surface holds nothing yet
    }
    // Blocks the colour of the background would not show.
    if (mBackground == mBlock) {
        // The replacements are stored in the members, so they stay in force until the next
        // SetRange.
        mBlock = zafSysInfo::GetColor(COLOR_BTNFACE);
        mBackground = zafSysInfo::GetColor(COLOR_BTNTEXT);
    }
    // A block is two thirds as wide as the bar is high, but at least 3 pixels: a height of 23
    // gives blocks of 15 by 21.
    const int blockWidth = std::max(2 * h / 3, 3), blockHeight = h - 2;
    // The division is done in double because integers would give 0 until the maximum is reached. A
    // maximum of 0 counts as empty.
    const int filled = mMaximum > 0 ? static_cast<int>(static_cast<double>(mPosition) / mMaximum * w) : 0;
    if (mIncremental && filled <= mDrawnEnd)
        return;
    mSurface->FillSolidRect(0, 0, w, h, mBackground);
    int x = 1;
    // Blocks are whole, so the last may reach past filled. In a bar of 200 by 23 at 50 of 100,
    // filled is 100, blocks start at 1, 18, 35, 52, 69 and 86, and x ends at 103. Position 51
    // gives 102, which needs no new block; 52 gives 104 and does.
    if (filled >= 2)
        for (; x < filled; x += blockWidth + 2)
            mSurface->FillSolidRect(x, 1, blockWidth, blockHeight, mBlock);
    mDrawnEnd = x;
    dc.BitBlt(0, 0, w, h, mSurface, 0, 0, SRCCOPY);
}

void zafProgressBar::OnPaint()
{
    // Made outside the try, so the paint is closed even when Draw throws, and Windows does not
    // send WM_PAINT again for the same area.
    CPaintDC dc(this);
    try {
        Draw(dc);
    } catch (CException* e) {
        // A paint that fails leaves the bar as it was.
        e->Delete();
    }
}

// ---- zafProgressBoxDialog ----

zafProgressBoxDialog::zafProgressBoxDialog(zafProgressBox* controller, uint16_t minimumWidth, uint16_t minimumHeight)
    : zafDialog(0xFFFF, nullptr), mMinimumWidth(minimumWidth), mMinimumHeight(minimumHeight), mController(controller)
{
}

zafProgressBoxDialog::~zafProgressBoxDialog()
{
    if (mIconHandle)
        ::DestroyIcon(mIconHandle);
}

// Without a controller there is no template to load, and the answer is FALSE.
BOOL zafProgressBoxDialog::CreateDialogWindow()
{
    return mController && CDialog::Create(mController->GetTemplateId(), nullptr);
}

void zafProgressBoxDialog::PlaceIcon(int margin, int lineHeight)
{
    if (!mController->ShowsIcon())
        return;
    const CSize icon = zafSysInfo::GetIconSize();
    mIcon.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(margin, lineHeight, margin + icon.cx, lineHeight + icon.cy),
                 this, mController->GetIconId());
    // SetIcon keeps an icon only when the static control exists, so the control is created first.
    SetIcon(mController->GetIconId());
}

BOOL zafProgressBoxDialog::OnInitDialog()
{
    if (!mController)
        return zafDialog::OnInitDialog();
    const uint32_t flags = mController->GetFlags();
    if (flags == zafProgressBox::kOwnTemplate) {
        PlaceIcon(0, 0);
        return TRUE;
    }
    if (flags & zafProgressBox::kFromString) {
        CClientDC dc(this);
        HGDIOBJ oldFont = nullptr;
        // A new device context starts with the system font; the dialog's own is selected so that
        // the measurements match what the message control will show.
        if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
            oldFont = ::SelectObject(dc.m_hDC, font);
        TEXTMETRICA tm{};
        dc.GetTextMetrics(&tm);
        mLineHeight = tm.tmHeight;
        mMarginY = tm.tmAveCharWidth * 6 / 4;
        mMarginX = tm.tmAveCharWidth * 9 / 4;
        const char* appName = AfxGetAppName() ? AfxGetAppName() : "";
        const CSize frame = zafSysInfo::GetFrameSize(), iconSize = zafSysInfo::GetIconSize();
        // Room for the application name plus two frame and two icon widths, so that a short
        // message does not make the box too narrow for such a caption.
        mMinimumTextWidth = dc.GetTextExtent(appName, static_cast<int>(std::strlen(appName))).cx +
                            2 * (frame.cx + iconSize.cx);
        const int m = mMarginX;
        int iconWidth = 0, iconHeight = 0;
        mTextLimit = kTextWidthLimit;
        if (mController->ShowsIcon()) {
            iconWidth = iconSize.cx + m;
            iconHeight = iconSize.cy;
            mTextLimit -= iconWidth;
        }
        const zafString& message = mController->GetMessage();
        const CSize extent = dc.GetTextExtent(message.GetText(), static_cast<int>(message.GetLength()));
        if (oldFont)
            ::SelectObject(dc.m_hDC, oldFont);
        const int textWidth = std::max(std::min<int>(extent.cx, mTextLimit), mMinimumTextWidth) + 2 * m;
        const int textHeight = extent.cy;
        int needHeight = std::max(textHeight, iconHeight) + 3 * mLineHeight + mMarginY;
        if (mController->ShowsBar())
            needHeight += 23 + mLineHeight;
        const int needWidth = textWidth + iconWidth;
        CRect window;
        GetWindowRect(&window);
        const int dx = needWidth - window.Width(), dy = needHeight - window.Height();
        // Half the growth goes to each side, which keeps the window centred where the template put
        // it. The minimum sizes below extend only the right and bottom edges.
        window.left -= dx / 2;
        window.right = window.left + needWidth;
        window.top -= dy / 2;
        window.bottom = window.top + needHeight;
        if (window.Width() < mMinimumWidth)
            window.right = window.left + mMinimumWidth;
        if (window.Height() < mMinimumHeight)
            window.bottom = window.top + mMinimumHeight;
        MoveWindow(window.left, window.top, window.Width(), window.Height(), TRUE);
        mMessage.Create(message.GetText(), WS_CHILD | WS_VISIBLE,
                        CRect(iconWidth + m, mLineHeight, iconWidth + m + textWidth - 2 * m, mLineHeight + textHeight),
                        this, 1000);
        if (mController->ShowsBar()) {
            // The bar sits one line below the taller of message and icon; the 23 here is the same
            // 23 added to needHeight above.
            const int y = 2 * mLineHeight + std::max(textHeight, iconHeight);
            CRect bar(m, y, window.Width() - m, y + 23);
            if (mBar.Create(this, WS_CHILD | WS_VISIBLE, bar, mController->GetIconId()))
                mBar.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT));
        }
        PlaceIcon(m, mLineHeight);
        zafDialog::OnInitDialog();
    }
    SetTitle();
    return TRUE;
}

// The bar takes the position even before the window exists. UpdateWindow sends a pending paint at
// once, since a caller busy with its task may not get back to the message loop.
void zafProgressBoxDialog::SetPos(int16_t position)
{
    mBar.SetPos(position);
    if (m_hWnd)
        UpdateWindow();
}

void zafProgressBoxDialog::SetRange(uint16_t maximum, COLORREF background, COLORREF block)
{
    mBar.SetRange(maximum, background, block);
}

void zafProgressBoxDialog::SetIcon(uint16_t iconId)
{
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId));
    if (mIcon.m_hWnd) {
        HICON old = mIcon.SetIcon(icon);
        if (old && old != icon)
            ::DestroyIcon(old);
    } else if (icon) {
        ::DestroyIcon(icon);
        icon = nullptr;
    }
    mIconHandle = icon;
    if (m_hWnd)
        UpdateWindow();
}

void zafProgressBoxDialog::SetTitle()
{
    if (m_hWnd && mController)
        SetWindowText(mController->GetCaption().GetText());
}

// ---- zafProgressBox ----

zafProgressBox::zafProgressBox(uint16_t messageId, uint32_t flags, uint16_t captionId, uint16_t iconId,
                               uint16_t minimumWidth, uint16_t minimumHeight)
    : mIconId(iconId), mFlags(flags)
{
    zpError status = 0;
    mCaption.LoadResource(status, captionId);
    // kFromString wins when both source flags are set, and replaces the caller's icon with the
    // generic one. With kOwnTemplate the message id serves as the template id. With neither flag
    // the template id stays 65535 and no bar or icon is shown.
    if (flags & kFromString) {
        status = 0;
        mMessage.LoadResource(status, messageId);
        zafSubstituteReferenceStrings(mMessage);
        mTemplateId = kGenericTemplate;
        mIconId = kGenericIcon;
    } else if (flags & kOwnTemplate) {
        mTemplateId = messageId;
    }
    if (flags & (kFromString | kOwnTemplate)) {
        mBarShown = (flags & kShowBar) ? 1 : 0;
        mIconShown = (flags & kShowIcon) ? 1 : 0;
    }
    if (captionId == kafNoStringId)
        mCaption = AfxGetAppName() ? AfxGetAppName() : "";
    // The dialog reads its template, message, caption and flags back from this object, and
    // OnInitDialog runs inside CreateDialogWindow, so everything above has to be set first.
    mWindow = new zafProgressBoxDialog(this, minimumWidth, minimumHeight);
    if (mWindow->CreateDialogWindow()) {
        mWindow->ShowWindow(SW_SHOW);
        mWindow->UpdateWindow();
    }
}

// The dialog points back to this controller, so it is deleted here, while the strings it reads
// still exist.
zafProgressBox::~zafProgressBox()
{
    if (mWindow && mWindow->m_hWnd)
        mWindow->DestroyWindow();
    delete mWindow;
}
