// zafBitmapButton: image strips, states, animation and the owner-drawn face.

#include "Src/Win/Af/AppFrame/afBitmapButton.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

namespace {

constexpr UINT kPushedState = 0x0004; // BST_PUSHED
// RDW_UPDATENOW paints before RedrawWindow returns, so a handler that calls Redraw() and then
// Notify() shows the new state before the parent hears of it.
constexpr UINT kRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Unpacked by PointOf this is (-1, -1), a point outside the client area, so OnButtonDown and
// OnButtonUp skip the hit test when they see it.
constexpr LPARAM kNoPoint = static_cast<LPARAM>(0xFFFFFFFF); // a click from the keyboard
// Milliseconds between two animation frames. DrawItem sleeps on the user-interface thread, so a
// press with 5 frames holds it for at least 4 * 10 = 40 ms.
constexpr DWORD kFrameDelay = 10;

// One user-interface thread: the window a click is passed through from, and
// whether a button took the press on the way.
zafBitmapButton* gPassingFrom = nullptr;
bool gPressTaken = false;

// The hook is created on first use and never deleted, so it stays usable while other static
// objects are being destroyed at exit.
zafBitmapButton::TipHook& Tips()
{
    static zafBitmapButton::TipHook* hook = new zafBitmapButton::TipHook;
    return *hook;
}

// Null for a window without a permanent CWnd and for one of another class; callers test the result
// before they use it.
zafBitmapButton* ButtonOf(HWND hwnd) { return dynamic_cast<zafBitmapButton*>(CWnd::FromHandlePermanent(hwnd)); }

// The coordinates are signed: while the mouse is captured, a point left of or above the client
// area is negative, and a low word of 0xFFFF has to read as -1, not 65535.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool Usable(HWND hwnd) { return hwnd && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd); }

} // namespace

// Hands back the old hook so that a caller can restore it. With an empty hook ShowTip returns
// 10250.
zafBitmapButton::TipHook zafBitmapButton::SetTipHook(TipHook hook)
{
    TipHook previous = std::move(Tips());
    Tips() = std::move(hook);
    return previous;
}

zafBitmapButton::zafBitmapButton() = default;

// Both sprites belong to the button; the font does not and is left alone. Clearing gPassingFrom
// keeps it from pointing at a destroyed button, since PassThrough starts only while it is null.
zafBitmapButton::~zafBitmapButton()
{
    delete mImage;
    delete mCaption;
    if (gPassingFrom == this)
        gPassingFrom = nullptr;
}

// Turns the style bits into options and a kind, loads the strip, and only then makes the window,
// because window creation already sends messages such as WM_SIZE whose handlers use the sprites.
// An error already in status returns at once; a failed window gives 10250 and an exception gives
// 3.
zpError zafBitmapButton::Create(zpError& status, LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent,
                                UINT id, uint16_t bitmapId, UINT options, COLORREF transparent, HINSTANCE module,
                                uint8_t animationFrames)
{
    if (status.IsError())
        return status;
    try {
        mOptions = options;
        // Bits 0x20 and 0x40 carry options of this class. They are cleared below because the
        // platform's button gives the same bits another meaning.
        if (style & 0x20)
            mOptions |= kCaption;
        if (style & 0x40)
            mOptions |= kNoFocusOnClick;
        style &= ~static_cast<DWORD>(0x60);
        const DWORD low = style & 0xFF;
        // The order of the tests decides. 0x04 (BS_RADIOBUTTON) and 0x09 (BS_AUTORADIOBUTTON)
        // become radio buttons, 0x02 and 0x03 become check boxes, and 0x00 and 0x01 keep their
        // number and act as push buttons.
        if (low & 0x04) {
            mKind = kRadio;
            style &= ~static_cast<DWORD>(0x04);
        } else if ((low & 0x0F) == BS_AUTORADIOBUTTON) {
            mKind = kRadio;
            style &= ~static_cast<DWORD>(0x09);
        } else if (low & 0x02) {
            mKind = kCheckBox;
            style &= ~static_cast<DWORD>(0x02);
        } else {
            mKind = low & 0x0F;
        }
        if (IsCheckOrRadio())
            mCaptionFormat |= DT_BOTTOM;
        // This count must agree with the strip order in ImageFor. A push button with focus,
        // disabled and hot images has 2 + 1 + 1 + 1 = 5, and ImageFor returns 4, the last index,
        // when it is hot.
        int images = HasOption(kNoDownImage) ? 1 : 2;
        images += HasOption(kFocusImage) + HasOption(kDisabledImage);
        if (HasOption(kHotImages))
            images += IsCheckOrRadio() ? 2 : (HasOption(kSecondHotImage) ? 2 : 1);
        // State images and animation frames share one column count, so the longer row sets it: 5
        // state images and 8 frames make 8 columns in 2 rows, states in row 0 and animation in row
        // 1.
        images = std::max<int>(images, animationFrames);
        mFrames = animationFrames;
        delete mImage;
        mImage = new zafSprite(status, module, bitmapId, HasOption(kPaletteImages), animationFrames ? 2 : 1,
                               static_cast<uint8_t>(images), transparent);
        if (status.IsError())
            return status;
        if (HasOption(kCaption)) {
            delete mCaption;
            mCaption = new zafTextSprite;
        }
        if (PrepareSprite(status, rect).IsError())
            return status;
        // The low four style bits are replaced by BS_OWNERDRAW, so from here on mKind alone tells
        // what sort of button this is; the window style no longer does.
        if (!CButton::Create(caption, (style & ~static_cast<DWORD>(0x0F)) | WS_CHILD | BS_OWNERDRAW, rect, parent,
                             id))
            return status = 10250;
        if (SizeToImage(status).IsError())
            return status;
        // WM_SIZE fills this rectangle too; this covers the case where it is still empty after
        // creation.
        if (mCaptionRect.right <= mCaptionRect.left || mCaptionRect.bottom <= mCaptionRect.top)
            GetClientRect(&mCaptionRect);
        SetDepth(10, false);
        return status = 0;
    } catch (CException* e) {
        // MFC throws its exceptions by pointer and the handler has to delete them. CException does
        // not derive from std::exception, hence the second catch.
        e->Delete();
        return status = 3;
    } catch (const std::exception&) {
        return status = 3;
    }
}

// Runs before the window exists, so it may use only the sprite and rect.
zpError zafBitmapButton::PrepareSprite(zpError& status, const RECT& rect)
{
    status = 0;
    if (!mImage)
        return status = 3;
    if (HasOption(kPaletteImages) && (HasOption(kShaped) || HasOption(kCaption))) {
        HDC screen = ::GetDC(nullptr);
        mImage->ConvertToDeviceBitmap(status, screen);
        ::ReleaseDC(nullptr, screen);
        if (status.IsError())
            return status;
    }
    // A shaped device image needs its mask before the first hit test, not only after a transparent draw.
    zafBitmap* picture = mImage->GetBitmap();
    if (HasOption(kShaped) && !mImage->IsPaletteMode() && picture && !picture->HasMask()) {
        // The mask has a status of its own, so a failure to make it does not fail the creation of
        // the button.
        zpError masked = 0;
        picture->CreateMask(masked, nullptr, mImage->GetTransparentValue());
    }
    // The sprites are kept in the parent's client coordinates, at the button's own position. Paint
    // and HitTest convert between these and the button's client coordinates, and WM_MOVE has to
    // keep the position current.
    mImage->MoveTo(rect.left, rect.top, false);
    return status;
}

// Gives the window the size of one frame. A check box or radio button with a caption may stay
// wider to hold its text: with a 16 pixel frame and a 120 pixel client area the width stays 120,
// while the height still becomes that of the frame.
zpError zafBitmapButton::SizeToImage(zpError& status)
{
    if (!mImage || !m_hWnd)
        return status = 10250;
    int width = mImage->GetFrameWidth(), height = mImage->GetFrameHeight();
    if (IsCheckOrRadio() && mCaption) {
        CRect client;
        GetClientRect(&client);
        width = std::max<int>(width, client.Width());
    }
    if (!SetWindowPos(nullptr, 0, 0, width, height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE))
        return status = 10250;
    return status = 0;
}

// The caption is kept one depth number above the image and is never redrawn from here; only the
// image gets the redraw flag.
void zafBitmapButton::SetDepth(uint16_t depth, bool redraw)
{
    if (mCaption)
        mCaption->SetDepth(static_cast<uint16_t>(depth + 1), false);
    if (mImage)
        mImage->SetDepth(depth, redraw);
}

// Strip order: normal, down, focus, disabled, hot, second hot, where an absent image moves the
// later ones forward. With down, focus and disabled images U = F = D = 1, so down is 1, focus 2,
// disabled 3 and H, the first hot image, 4. Selection is tested first, then focus, then disabled,
// then hot.
int zafBitmapButton::ImageFor(UINT state) const
{
    const int U = HasOption(kNoDownImage) ? 0 : 1, F = HasOption(kFocusImage) ? 1 : 0,
              D = HasOption(kDisabledImage) ? 1 : 0;
    const int H = U + F + D + 1;
    const bool hot = IsHot() && HasOption(kHotImages);
    if (state & ODS_SELECTED) {
        // Check boxes and radio buttons have two hot images, unchecked at H and checked at H + 1;
        // a push button shows H either way.
        if (hot)
            return IsCheckOrRadio() ? H + 1 : H;
        if (!HasOption(kNoDownImage))
            return 1;
        // Without a down image the hot image stands in for it. U is 0 here, so F + D + 1 equals H:
        // with only a disabled image in between the strip is normal 0, disabled 1, hot 2.
        if (HasOption(kHotImages))
            return F + D + 1;
        return 0;
    }
    if (state & ODS_FOCUS) {
        if (IsHot() && (HasOption(kHotImages) || HasOption(kSecondHotImage))) {
            // With down, focus, hot and second hot images this is 1 + 1 + 0 + 1 + 1 = 4, the last
            // image. The cap below matters when kSecondHotImage is set without kHotImages, since
            // Create then counts no hot image: a strip of 2 would give index 2, cut to 1.
            const int index = U + F + D + HasOption(kHotImages) + HasOption(kSecondHotImage);
            return std::min(index, (mImage ? mImage->GetColumns() : 1) - 1);
        }
        if (HasOption(kFocusImage))
            return U + 1;
        // A focused button without a focus image borrows the hot one; F is 0, so U + D + 1 is
        // again H.
        if (HasOption(kHotImages))
            return U + D + 1;
        return 0;
    }
    if ((state & ODS_DISABLED) && HasOption(kDisabledImage))
        return U + F + 1;
    if (!(state & ODS_DISABLED) && hot)
        return H;
    return 0;
}

void zafBitmapButton::SelectImage(UINT state)
{
    // Entries 0, 1 and 2 of mColors are the first colour for normal, focused and disabled; entry 3
    // is the second colour for the first two states and entry 4 for disabled. Disabled wins over
    // focus here.
    if (mCaption) {
        if (state & ODS_DISABLED)
            mCaption->SetTextColors(mColors[2], mColors[4], false);
        else if (state & ODS_FOCUS)
            mCaption->SetTextColors(mColors[1], mColors[3], false);
        else
            mCaption->SetTextColors(mColors[0], mColors[3], false);
    }
    if (mImage)
        mImage->SetFrame(0, static_cast<uint8_t>(ImageFor(state)), false);
}

void zafBitmapButton::ShowAnimationFrame(int index)
{
    if (mImage)
        mImage->SetFrame(1, static_cast<uint8_t>(index), true);
}

// Normal draws pick one image through SelectImage. A draw with ODA_SELECT on a button with frames
// plays the whole animation before it returns, and its last frame stays visible until a draw
// without that action.
void zafBitmapButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !mImage)
        return;
    UINT state = item->itemState;
    // The system knows nothing of mState, so a checked button is turned into the selected state
    // here for ImageFor to pick the checked image.
    if (IsCheckOrRadio() && IsChecked())
        state |= ODS_SELECTED;
    const bool animate = (item->itemAction & ODA_SELECT) && mFrames;
    const int rounds = animate ? mFrames : 1;
    for (int i = 0; i < rounds; ++i) {
        // Forward for a press and backward for a release: 4 frames run 0, 1, 2, 3 and then 3, 2,
        // 1, 0, so a release ends on frame 0.
        if (animate)
            ShowAnimationFrame((state & ODS_SELECTED) ? i : mFrames - i - 1);
        else
            SelectImage(state);
        Paint(item->hDC, item->rcItem);
        if (animate && i + 1 < rounds)
            ::Sleep(kFrameDelay);
    }
}

// Draws at the client origin although the sprites sit in parent coordinates. For a 50 by 20 button
// at (100, 40) the update area is (100, 40, 150, 60), and the offset (-100, -40) brings it back to
// (0, 0).
void zafBitmapButton::Paint(HDC dc, const RECT& client)
{
    const POINT at = mImage->GetPosition();
    const int w = client.right - client.left, h = client.bottom - client.top;
    const RECT update{at.x, at.y, at.x + w, at.y + h};
    zpError status = 0;
    if (HasOption(kShaped) || (IsPushButton() && mCaption)) {
        // Off screen: the background, the image with its transparency, the caption.
        zafMemoryDC surface;
        // At least 1 by 1, so that an empty client area does not ask for an empty surface.
        if (surface.Create(CDC::FromHandle(dc), std::max(w, 1), std::max(h, 1)).IsError())
            return;
        HDC memory = surface.m_hDC;
        {
            zafRealizePalette realized(memory, mImage->GetPalette());
            // The transparent pixels of a shaped image must show what already lies in dc, so that
            // is copied in first. An image drawn opaque needs no background.
            if (HasOption(kShaped))
                ::BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
            mImage->DrawThrough(status, memory, update, HasOption(kShaped) ? 1 : 0, -at.x, -at.y);
            if (mCaption)
                mCaption->DrawThrough(status, memory, update, 1, -at.x, -at.y);
            ::BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        }
        return;
    }
    zafRealizePalette realized(dc, mImage->GetPalette());
    mImage->DrawThrough(status, dc, update, 0, -at.x, -at.y);
    if (mCaption)
        mCaption->DrawThrough(status, dc, update, 1, -at.x, -at.y);
}

// ---- State ----

bool zafBitmapButton::IsPushed() const
{
    // The platform's button holds the pushed state; this class keeps no copy. Calling
    // DefWindowProc directly goes round WindowProc, and the cast is needed because that call is
    // not const.
    return m_hWnd && (static_cast<UINT>(const_cast<zafBitmapButton*>(this)->CWnd::DefWindowProc(BM_GETSTATE, 0, 0)) &
                      kPushedState);
}

void zafBitmapButton::Redraw()
{
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, kRedraw);
}

// The state must change before PlaceCaption, which asks IsPushed whether to shift the text. The
// draw then happens at once and carries ODA_SELECT, which is what starts the animation.
void zafBitmapButton::PushState(bool pushed)
{
    CWnd::DefWindowProc(BM_SETSTATE, pushed ? 1 : 0, 0);
    PlaceCaption();
    // The platform's button does not draw on a state change: draw the selection change here.
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID()), 0, ODA_SELECT, 0, m_hWnd, dc, {}, 0};
    GetClientRect(&item.rcItem);
    item.itemState = (pushed ? ODS_SELECTED : 0u) | (::GetFocus() == m_hWnd ? ODS_FOCUS : 0u) |
                     (IsWindowEnabled() ? 0u : ODS_DISABLED);
    DrawItem(&item);
    ::ReleaseDC(m_hWnd, dc);
}

void zafBitmapButton::SetKind(UINT kind, bool redraw)
{
    mKind = kind;
    if (redraw)
        Redraw();
}

// The rectangle lasts until the next WM_SIZE, which sets it back to the whole client area.
void zafBitmapButton::SetCaptionRect(const RECT& rect, bool redraw)
{
    mCaptionRect = rect;
    LayOutCaption();
    if (redraw)
        Redraw();
}

// Changes only the flag; the caller repaints.
void zafBitmapButton::SetHot(bool hot)
{
    if (hot)
        mState |= kHot;
    else
        mState &= ~kHot;
}

// Reads exactly five entries. Only enabled and disabled are told apart here; the focus colour
// comes with the next SelectImage.
void zafBitmapButton::SetCaptionColors(const COLORREF colours[5], bool redraw)
{
    std::copy(colours, colours + 5, mColors);
    if (mCaption) {
        if (m_hWnd && !IsWindowEnabled())
            mCaption->SetTextColors(mColors[2], mColors[4], false);
        else
            mCaption->SetTextColors(mColors[0], mColors[3], false);
    }
    if (redraw)
        Redraw();
}

// Does not notify the parent or clear the rest of a radio group, so UncheckGroup can call it on
// each member without a chain of further changes.
void zafBitmapButton::SetCheck(bool checked)
{
    if (!IsCheckOrRadio() || checked == IsChecked())
        return;
    if (checked)
        mState |= kChecked;
    else
        mState &= ~kChecked;
    Redraw();
}

zpError zafBitmapButton::ShowTip(UINT stringId, HINSTANCE module)
{
    return Tips() ? Tips()(*this, stringId, module) : zpError(10250);
}

// Outside the client area nothing hits. Inside it the whole rectangle counts, except for a shaped
// button, where the sprite decides by the pixel. Captioned check boxes and radio buttons also take
// the whole rectangle, so that a click on the text works.
BOOL zafBitmapButton::HitTest(POINT point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return FALSE;
    if (HasOption(kWholeRectHit) || (HasOption(kCaption) && IsCheckOrRadio()) || !HasOption(kShaped) || !mImage)
        return TRUE;
    const POINT at = mImage->GetPosition();
    // The sprite expects parent coordinates: client point (5, 5) of a button at (100, 40) becomes
    // (105, 45).
    return mImage->HitTest(POINT{point.x + at.x, point.y + at.y});
}

// Push buttons post, so the parent acts after the mouse handling has finished. Check boxes and
// radio buttons send as their last step, so the parent has dealt with the new state when the call
// returns.
void zafBitmapButton::Notify(bool post)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    const WPARAM wParam = MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED);
    if (post)
        ::PostMessageA(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(m_hWnd));
    else
        ::SendMessageA(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(m_hWnd));
}

void zafBitmapButton::UncheckGroup()
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    // GetNextDlgGroupItem wraps round within the group, so coming back to this window ends the
    // walk. Members of other classes or kinds are stepped over.
    for (HWND h = ::GetNextDlgGroupItem(parent, m_hWnd, FALSE); h && h != m_hWnd;
         h = ::GetNextDlgGroupItem(parent, h, FALSE)) {
        zafBitmapButton* other = ButtonOf(h);
        if (other && other->mKind == kRadio)
            other->SetCheck(false);
    }
}

// ---- Caption ----

void zafBitmapButton::LayOutCaption()
{
    // Needs a font, so no text is laid out until WM_SETFONT has arrived.
    if (!mCaption || !mFont || !m_hWnd)
        return;
    RECT area = mCaptionRect;
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    UINT format = mCaptionFormat;
    if (IsCheckOrRadio()) {
        // Text starts 3 pixels right of the image, at 19 for a 16 pixel frame. PlaceCaption uses
        // the same offset, and the two must stay equal.
        area.left = mImage->GetFrameWidth() + 3;
        format |= DT_WORDBREAK | DT_SINGLELINE | DT_NOCLIP;
    } else {
        format |= DT_WORDBREAK;
    }
    const int length = GetWindowTextLength();
    // One character more than the text, for the terminating null that GetWindowText writes; the
    // resize below drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    zpError status = 0;
    mCaption->Recreate(status, text.c_str(), mFont, area, format, zafTextMask::kMnemonics, 0, true);
    PlaceCaption();
    SetDepth(static_cast<uint16_t>(mImage->GetDepth() + 1), false);
}

// Centres the text in the caption rectangle, or beside the image for check boxes and radio
// buttons, then adds the button's position. A 50 pixel text in a rectangle from 0 to 80 starts at
// 15, or at 16 while pushed, which makes the text move with the press.
void zafBitmapButton::PlaceCaption()
{
    if (!mCaption || !mImage)
        return;
    const POINT at = mImage->GetPosition();
    const RECT& r = mCaptionRect;
    int x, y;
    if (IsCheckOrRadio()) {
        x = mImage->GetFrameWidth() + 3;
        y = r.top + ((r.bottom - r.top) - mCaption->GetFrameHeight()) / 2;
    } else {
        x = r.left + ((r.right - r.left) - mCaption->GetFrameWidth()) / 2;
        y = r.top + ((r.bottom - r.top) - mCaption->GetFrameHeight()) / 2;
        if (m_hWnd && IsPushed()) {
            ++x;
            ++y;
        }
    }
    mCaption->MoveTo(at.x + x, at.y + y, false);
}

// ---- Mouse ----

void zafBitmapButton::PassThrough(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A sibling may be a shaped button that misses too and would pass the message on in turn.
    // Refusing while a pass is running keeps two overlapping buttons from sending it to each other
    // without end.
    if (gPassingFrom || !HasOption(kShaped))
        return;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    gPassingFrom = this;
    // Each sibling has its own client origin, so the point goes through screen coordinates and is
    // converted again for each receiver.
    POINT screen = PointOf(lParam);
    ::ClientToScreen(m_hWnd, &screen);
    RECT mine;
    ::GetWindowRect(m_hWnd, &mine);
    // GW_CHILD gives the top of the z-order and GW_HWNDNEXT goes down, so upper siblings are asked
    // first.
    for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == m_hWnd || !Usable(h))
            continue;
        RECT theirs, overlap;
        ::GetWindowRect(h, &theirs);
        if (!::IntersectRect(&overlap, &mine, &theirs) || !::PtInRect(&theirs, screen))
            continue;
        POINT local = screen;
        ::ScreenToClient(h, &local);
        ::SendMessageA(h, message, wParam, MAKELPARAM(local.x, local.y));
        if (gPressTaken)
            break;
    }
    gPassingFrom = nullptr;
    gPressTaken = false;
}

void zafBitmapButton::OnButtonDown(POINT point, bool keyboard)
{
    if (!keyboard && !HitTest(point)) {
        PassThrough(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        return;
    }
    // A hot button already holds the capture, taken in OnMouseMove, so only the hot flag is
    // dropped. Otherwise the capture is taken now, so that the release arrives even outside the
    // window.
    if (HasOption(kHotImages) && IsHot())
        SetHot(false);
    else
        SetCapture();
    gPressTaken = true;
    mMouseDown = true;
    if (IsPushButton()) {
        // Focus comes before PushState, whose draw asks for the current focus.
        if (!HasOption(kNoFocusOnClick))
            SetFocus();
        PushState(true);
    }
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessageA(parent, kafButtonPressed, 0, 0);
}

// Without the capture this only looks for the start of hot tracking. With it, it ends hot tracking
// when the pointer leaves and lets a held push button follow the pointer.
void zafBitmapButton::OnMouseMove(POINT point)
{
    const bool on = HitTest(point) != FALSE;
    if (::GetCapture() != m_hWnd) {
        if (!HasOption(kHotImages))
            return;
        // Hot tracking starts only when the button is, or lies inside, the active window.
        HWND active = ::GetActiveWindow();
        if (!active || (active != m_hWnd && !::IsChild(active, m_hWnd)))
            return;
        if (on) {
            // With the capture, moves outside the button arrive here as well; that is how leaving
            // it is noticed.
            SetCapture();
            SetHot(true);
            Invalidate(TRUE);
        } else {
            PassThrough(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        }
        return;
    }
    if (::GetKeyState(VK_SPACE) < 0)
        return;
    if (IsHot() && !on) {
        ::ReleaseCapture();
        SetHot(false);
        Redraw();
    }
    if (!IsPushButton() || !mMouseDown)
        return;
    // Dragging off the button lifts it and dragging back presses it again. OnButtonUp relies on
    // this, as it clicks only when the button is still pushed.
    const bool pushed = IsPushed();
    if (pushed && !on) {
        PushState(false);
    } else if (!pushed && on) {
        PushState(true);
        if (HWND parent = ::GetParent(m_hWnd))
            ::PostMessageA(parent, kafButtonPressed, 0, 0);
    }
}

// A push button clicks if it is still pushed; the point is not asked. A check box toggles, and a
// radio button can only be turned on: a release on a checked one changes nothing and sends
// nothing.
void zafBitmapButton::OnButtonUp(POINT point, bool keyboard)
{
    mMouseDown = false;
    const bool on = keyboard || HitTest(point);
    if (IsCheckOrRadio()) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // Any release on the button counts, whoever took the press.
        if (!on || (mKind == kRadio && IsChecked()))
            return;
        if (mKind == kRadio)
            UncheckGroup();
        if (IsChecked())
            mState &= ~kChecked;
        else
            mState |= kChecked;
        // Must follow the change of state: OnSetFocus hands the focus of an unchecked radio button
        // to the checked one of its group.
        SetFocus();
        Redraw();
        Notify(false);
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (IsPushed()) {
        PushState(false);
        Notify(true);
    }
}

void zafBitmapButton::OnSetFocus()
{
    // Lets the parent finish pending painting before the button shows its focus.
    if (HWND parent = ::GetParent(m_hWnd))
        ::UpdateWindow(parent);
    // Focus in a radio group belongs to the checked member. An unchecked one keeps it only when no
    // other radio button in the group is checked.
    if (mKind != kRadio || IsChecked())
        return;
    HWND parent = ::GetParent(m_hWnd);
    for (HWND h = parent ? ::GetNextDlgGroupItem(parent, m_hWnd, FALSE) : nullptr; h && h != m_hWnd;
         h = ::GetNextDlgGroupItem(parent, h, FALSE)) {
        zafBitmapButton* other = ButtonOf(h);
        if (other && other->mKind == kRadio && other->IsChecked()) {
            ::SetFocus(h);
            return;
        }
    }
}

// ---- Keyboard ----

void zafBitmapButton::ToggleFromKeyboard()
{
    // Called only for check boxes and radio buttons. Space toggles a check box but can only turn a
    // radio button on.
    if (mKind == kCheckBox) {
        mState ^= kChecked;
        Redraw();
        Notify(false);
    } else if (!IsChecked()) {
        UncheckGroup();
        mState |= kChecked;
        Redraw();
        Notify(false);
    }
}

void zafBitmapButton::MoveInGroup(bool previous)
{
    HWND parent = ::GetParent(m_hWnd);
    HWND next = parent ? ::GetNextDlgGroupItem(parent, m_hWnd, previous) : nullptr;
    if (!next || next == m_hWnd)
        return;
    ::SetFocus(next);
    // Focus given to an unchecked radio button goes straight back to the checked one through
    // OnSetFocus. The simulated click then checks the new button, and OnButtonUp sets the focus
    // there for good.
    zafBitmapButton* other = ButtonOf(next);
    if (other && other->mKind == kRadio) {
        ::SendMessageA(next, WM_LBUTTONDOWN, MK_LBUTTON, kNoPoint);
        ::SendMessageA(next, WM_LBUTTONUP, 0, kNoPoint);
    }
}

// Tab leaves the radio group as a whole instead of stopping at its next member.
void zafBitmapButton::TabOutOfGroup(bool backward)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    auto groupOf = [parent](HWND member) {
        std::vector<HWND> group{member};
        // The walk may run into a cycle that does not contain its starting window, so the size
        // limit guarantees an end.
        for (HWND h = ::GetNextDlgGroupItem(parent, member, FALSE); h && h != member && group.size() < 1000;
             h = ::GetNextDlgGroupItem(parent, h, FALSE))
            group.push_back(h);
        return group;
    };
    auto holds = [](const std::vector<HWND>& group, HWND h) {
        return std::find(group.begin(), group.end(), h) != group.end();
    };
    const std::vector<HWND> mine = groupOf(m_hWnd);
    // The first tab stop outside the group; never round to this button again.
    HWND h = m_hWnd;
    for (size_t guard = 0; guard < 1000; ++guard) {
        h = ::GetNextDlgTabItem(parent, h, backward ? TRUE : FALSE);
        if (!h || h == m_hWnd)
            return;
        if (!holds(mine, h))
            break;
    }
    // The loop can also end by its limit with h still inside the group; the focus then stays where
    // it is.
    if (!h || h == m_hWnd || holds(mine, h))
        return;
    if (backward) {
        // Backward the focus goes to the first tab stop of the group before.
        const std::vector<HWND> before = groupOf(h);
        // Walks back while the tab stops still belong to that group. If A, B and C are its tab
        // stops and C was reached first, the focus goes to A.
        for (size_t guard = 0; guard < 1000; ++guard) {
            HWND earlier = ::GetNextDlgTabItem(parent, h, TRUE);
            if (!earlier || earlier == h || !holds(before, earlier) || holds(mine, earlier))
                break;
            h = earlier;
        }
    }
    ::SetFocus(h);
}

// Handles only key presses meant for this very window. The parent is asked before any key is acted
// on; TRUE ends the message here, FALSE lets it go on to normal handling.
BOOL zafBitmapButton::PreTranslateMessage(MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN || msg->hwnd != m_hWnd)
        return CButton::PreTranslateMessage(msg);
    if (HWND parent = ::GetParent(m_hWnd))
        if (::SendMessageA(parent, kafControlKey, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(msg)))
            return TRUE;
    const WPARAM key = msg->wParam;
    if (IsPushButton()) {
        // Enter is played as a full click at kNoPoint, so it takes the same path as the mouse:
        // focus, press, animation, release and the posted WM_COMMAND.
        if (key != VK_RETURN)
            return FALSE;
        ::SendMessageA(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, kNoPoint);
        ::SendMessageA(m_hWnd, WM_LBUTTONUP, 0, kNoPoint);
        return TRUE;
    }
    switch (key) {
    case VK_SPACE:
        ToggleFromKeyboard();
        return TRUE;
    case VK_UP:
    case VK_LEFT:
        MoveInGroup(true);
        return TRUE;
    case VK_DOWN:
    case VK_RIGHT:
        MoveInGroup(false);
        return TRUE;
    case VK_TAB:
        // A check box leaves Tab to the normal dialog handling; only radio buttons have a group to
        // step out of.
        if (mKind != kRadio)
            return FALSE;
        TabOutOfGroup(::GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Messages ----

LRESULT zafBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claims the background is erased without touching it. A shaped button depends on this,
    // because Paint copies those pixels back in under the image.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOVE: {
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        if (mImage) {
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The first move is silent, so that PlaceCaption reads the new position; the second
            // one asks for the redraw once image and caption are both in place.
            mImage->MoveTo(at.x, at.y, false);
            PlaceCaption();
            mImage->MoveTo(at.x, at.y, true);
        }
        return r;
    }
    case WM_SIZE: {
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        GetClientRect(&mCaptionRect);
        LayOutCaption();
        return r;
    }
    // Mouse messages do not reach the platform's button, so it neither takes the capture nor sends
    // a BN_CLICKED of its own.
    case WM_LBUTTONDOWN:
        OnButtonDown(PointOf(lParam), lParam == kNoPoint);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(PointOf(lParam), lParam == kNoPoint);
        return 0;
    // The second press of a double click is dropped, but its release still arrives. A push button
    // is then not pushed and clicks once, while a check box toggles on both releases.
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return CButton::WindowProc(message, wParam, lParam);
    case WM_SETTEXT: {
        // Drawing is off while the platform stores the text, so the old caption sprite is not
        // shown in between. The layout must follow the store, as it reads the text back from the
        // window.
        CButton::WindowProc(WM_SETREDRAW, FALSE, 0);
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        CButton::WindowProc(WM_SETREDRAW, TRUE, 0);
        if (mCaption && mFont) {
            LayOutCaption();
            Redraw();
        }
        return r;
    }
    case WM_SETFONT:
        // The font is only borrowed: the sender must keep it alive while the button uses it. The
        // new layout is not drawn from here.
        mFont = reinterpret_cast<HFONT>(wParam);
        LayOutCaption();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(mFont);
    case BM_SETCHECK:
        SetCheck(wParam != 0);
        return 0;
    case BM_GETCHECK:
        return IsChecked() ? BST_CHECKED : BST_UNCHECKED;
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}
