// zafTextMask: a monochrome bitmap holding rendered text (black on white),
// with an underline under a mnemonic character, margins and a double-size
// rendering for smoothing. zafTextSprite: a sprite whose picture is a text
// mask, painted in up to three colour passes (highlight moved up and left,
// shadow moved down and right, then the text) onto a device context or into
// the 8-bit back buffer of a palette surface, where double-size masks shrink
// with blended entries.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Win/Af/AppFrame/afBitmap.h"
#include "Src/Win/Af/AppFrame/afSprite.h"

class zafTextMask : public zafBitmap {
public:
    enum : uint16_t {
        kDoubleSize = 0x0001,
        kEnlargedFont = 0x0002,
        kMnemonics = 0x0004,
        kMargins = 0x0008,
        kShadow = 0x0010,
        kHighlight = 0x0020,
    };

    explicit zafTextMask(uint16_t flags);
    zafTextMask(const zafTextMask&) = delete;
    zafTextMask& operator=(const zafTextMask&) = delete;
    ~zafTextMask() override;

    // A font to draw with; none gives the previous font back (and with release the context goes).
    zpError SetFont(zpError& status, HFONT font, bool release);
    void GetTextExtent(SIZE& size, const char* text, int length);
    void CalcTextRect(SIZE& size, const char* text, int length, const RECT& rect, UINT format, int tabSize);
    zpError CreateMaskBitmap(zpError& status, int width, int height);
    zpError Render(zpError& status, const char* text, int length, POINT origin, bool clear);
    zpError RenderFormatted(zpError& status, const char* text, int length, const RECT& rect, UINT format,
                            int tabSize, bool clear, bool clip);
    // The colour lands where the mask is black.
    void PaintColor(HDC destination, COLORREF colour, const RECT& destinationRect, const RECT& sourceRect,
                    const RECT& update);

    uint16_t GetFlags() const { return mFlags; }
    bool HasFont() const { return mFont != nullptr && mDC != nullptr; }
    // The underline of the last rendering, in mask coordinates; empty without one.
    const RECT& GetUnderline() const { return mUnderline; }

private:
    bool EnsureDC();
    // The text without its markers; false when it has none.
    bool RemoveMnemonics(const char* text, int length, std::string& plain, RECT& underline);
    void SelectMask();

    uint16_t mFlags;
    HFONT mFont = nullptr;
    bool mFontOwned = false;
    HGDIOBJ mPreviousFont = nullptr;
    HGDIOBJ mPreviousBitmap = nullptr;
    HDC mDC = nullptr;
    RECT mUnderline{0, 0, 0, 0};
};

class zafTextSprite : public zafSprite {
public:
    zafTextSprite();
    zafTextSprite(zpError& status, const char* text, const RECT& rect, HFONT font, UINT format, uint16_t maskFlags,
                  COLORREF background, int tabSize);
    zafTextSprite(const zafTextSprite&) = delete;
    zafTextSprite& operator=(const zafTextSprite&) = delete;

    zpError Create(zpError& status, const char* text, HFONT font, const RECT& rect, UINT format, uint16_t maskFlags,
                   int tabSize, bool clip);
    // Create, keeping the depth and the current frame.
    zpError Recreate(zpError& status, const char* text, HFONT font, const RECT& rect, UINT format,
                     uint16_t maskFlags, int tabSize, bool clip);
    // Only while the mask keeps its font and context.
    zpError SetText(zpError& status, const char* text, POINT position);
    int SetTextColors(COLORREF text, COLORREF background, bool redraw);
    int SetTextEntries(const BYTE entries[4], bool redraw);
    int SetShadow(COLORREF colour, const BYTE* entries, uint16_t offset, bool redraw);
    int SetHighlight(COLORREF colour, const BYTE* entries, uint16_t offset, bool redraw);
    void SetKeepContext(bool keep) { mKeepContext = keep; }

    zpError Draw(zpError& status, zafDIB& destination, const RECT& update, bool transparent, int dx, int dy) override;
    zpError DrawThrough(zpError& status, HDC dc, const RECT& update, int mode, int dx, int dy) override;

    zafTextMask* GetMask() const { return dynamic_cast<zafTextMask*>(GetBitmap()); }
    bool IsDoubleSize() const { return MaskFlag(zafTextMask::kDoubleSize); }
    bool HasMargins() const { return MaskFlag(zafTextMask::kMargins); }
    bool HasShadow() const { return MaskFlag(zafTextMask::kShadow); }
    bool HasHighlight() const { return MaskFlag(zafTextMask::kHighlight); }
    COLORREF GetTextColor() const { return mText; }
    const BYTE* GetTextEntries() const { return mTextEntries; }
    bool IsStale() const { return mStale; }

private:
    bool MaskFlag(uint16_t flag) const
    {
        zafTextMask* mask = GetMask();
        return mask && (mask->GetFlags() & flag);
    }
    COLORREF ToRgb(COLORREF colour) const;
    BYTE Nearest(COLORREF colour) const;

    COLORREF mText = 0x000000;
    COLORREF mShadow = 0xC0C0C0;
    COLORREF mHighlight = 0xFFFFFF;
    COLORREF mBackground = 0xFFFFFF;
    bool mStale = true;
    BYTE mTextEntries[4] = {0, 0, 0, 0};
    BYTE mShadowEntries[4] = {0, 0, 0, 0};
    BYTE mHighlightEntries[4] = {0, 0, 0, 0};
    uint16_t mShadowOffset = 1;
    uint16_t mHighlightOffset = 1;
    bool mKeepContext = false;
};
