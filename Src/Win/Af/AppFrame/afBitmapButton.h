// zafBitmapButton: an owner-drawn push button, check box or radio button
// whose face is a strip of images (one per state, optionally an animation
// played on press), with an optional caption drawn by a text sprite and an
// optional shape through whose transparent pixels clicks reach the window
// underneath. It does the button behaviour itself: capture while pressed, hot
// tracking, check and radio state with groups, Enter, Space, arrows and Tab,
// and WM_COMMAND to the parent.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Mfc/AfxCtrl.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Src/Win/Af/AppFrame/afTextSprite.h"

// Posted to the parent when a button is pressed: the frame's child notification, which a
// decorator passes on to its own parent.
inline constexpr UINT kafButtonPressed = kafChildNotify;
// Sent to the parent before a button handles a key; a non-zero answer takes the key. The same
// number as the main frame's menu and toolbar control.
inline constexpr UINT kafControlKey = WM_USER + 2039;

class zafBitmapButton : public CButton {
public:
    enum : UINT { kPush = 0, kCheckBox = 2, kRadio = 4 };
    enum : UINT {
        kShaped = 0x001,
        kCaption = 0x002,
        kNoFocusOnClick = 0x004,
        kPaletteImages = 0x008,
        kFocusImage = 0x010,
        kDisabledImage = 0x020,
        kHotImages = 0x040,
        kSecondHotImage = 0x080,
        kNoDownImage = 0x100,
        kWholeRectHit = 0x200,
    };
    enum : uint16_t { kChecked = 0x0001, kHot = 0x0002 };

    // Popup tips belong to the tip manager; it connects here.
    using TipHook = std::function<zpError(zafBitmapButton& button, UINT stringId, HINSTANCE module)>;
    static TipHook SetTipHook(TipHook hook);

    zafBitmapButton();
    zafBitmapButton(const zafBitmapButton&) = delete;
    zafBitmapButton& operator=(const zafBitmapButton&) = delete;
    ~zafBitmapButton() override;

    virtual zpError Create(zpError& status, LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                           uint16_t bitmapId, UINT options, COLORREF transparent, HINSTANCE module,
                           uint8_t animationFrames);
    virtual zpError SizeToImage(zpError& status);
    virtual zpError PrepareSprite(zpError& status, const RECT& rect);
    virtual void SetDepth(uint16_t depth, bool redraw);
    virtual void SelectImage(UINT itemState);
    virtual void ShowAnimationFrame(int index);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    void SetKind(UINT kind, bool redraw);
    void SetCaptionRect(const RECT& rect, bool redraw);
    void SetHot(bool hot);
    void SetCaptionColors(const COLORREF colours[5], bool redraw);
    void SetCheck(bool checked);
    zpError ShowTip(UINT stringId, HINSTANCE module);

    // The image of the strip for an owner-draw state.
    int ImageFor(UINT itemState) const;
    // Client coordinates.
    BOOL HitTest(POINT point) const;

    bool HasOption(UINT option) const { return (mOptions & option) != 0; }
    UINT GetOptions() const { return mOptions; }
    UINT GetKind() const { return mKind; }
    bool IsChecked() const { return (mState & kChecked) != 0; }
    bool IsHot() const { return (mState & kHot) != 0; }
    bool IsAnimated() const { return mFrames != 0; }
    bool IsPushed() const;
    zafSprite* GetImageSprite() const { return mImage; }
    zafTextSprite* GetCaptionSprite() const { return mCaption; }
    UINT GetCaptionFormat() const { return mCaptionFormat; }

private:
    bool IsCheckOrRadio() const { return mKind == kCheckBox || mKind == kRadio; }
    // Kind 1 (a default push button) and every kind other than check box and radio act as push buttons.
    bool IsPushButton() const { return !IsCheckOrRadio(); }
    void Redraw();
    void LayOutCaption();
    void PlaceCaption();
    void PushState(bool pushed);
    void Notify(bool post);
    void UncheckGroup();
    void ToggleFromKeyboard();
    void MoveInGroup(bool previous);
    void TabOutOfGroup(bool backward);
    void PassThrough(UINT message, WPARAM wParam, LPARAM lParam);
    void OnButtonDown(POINT point, bool keyboard);
    void OnMouseMove(POINT point);
    void OnButtonUp(POINT point, bool keyboard);
    void OnSetFocus();
    // Draws the sprites into dc, through an off-screen copy for shaped buttons and push button captions.
    void Paint(HDC dc, const RECT& client);

    zafSprite* mImage = nullptr;
    zafTextSprite* mCaption = nullptr;
    HFONT mFont = nullptr;
    UINT mKind = kPush;
    UINT mOptions = 0;
    UINT mCaptionFormat = DT_CENTER | DT_VCENTER;
    uint16_t mState = 0;
    RECT mCaptionRect{0, 0, 0, 0};
    uint8_t mFrames = 0;
    COLORREF mColors[5] = {0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0};
    bool mMouseDown = false;
};
