// The whole of zafTextMask and zafTextSprite: rendered text as a mask and a sprite.

#include "Src/Win/Af/AppFrame/afTextSprite.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

namespace {

// A negative length means the text ends at its null character; a null text counts as empty
// whatever length is given.
int Length(const char* text, int length) { return text ? (length < 0 ? static_cast<int>(std::strlen(text)) : length) : 0; }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Tabs expand at tabSize characters when the text has one.
UINT TabFormat(UINT format, const char* text, int length, int tabSize)
{
    // With DT_TABSTOP, DrawText takes the tab size from bits 8 to 15 of the format: a size of 8
    // adds 0x800.
    if (tabSize && text && std::memchr(text, '\t', static_cast<size_t>(length)))
        format |= DT_EXPANDTABS | DT_TABSTOP | ((static_cast<UINT>(tabSize) & 0xFF) << 8);
    return format;
}

// Null while there is no application object, so callers must test the result.
zafPalette* AppPalette()
{
    zafApplication* app = zafGetApplication();
    return app ? app->GetPalette() : nullptr;
}

} // namespace

// ---- Text masks ----

zafTextMask::zafTextMask(uint16_t flags) : mFlags(flags) {}

zafTextMask::~zafTextMask()
{
    zpError ignored = 0;
    // A null font with release puts the context's own font and bitmap back, deletes an owned font
    // and then the context.
    SetFont(ignored, nullptr, true);
    if (mDC) {
        if (mPreviousBitmap)
            ::SelectObject(mDC, mPreviousBitmap);
        ::DeleteDC(mDC);
    }
}

// Creates the memory context on first use and again after SetFont has released it; false means
// that GDI gave none.
bool zafTextMask::EnsureDC()
{
    if (!mDC)
        mDC = ::CreateCompatibleDC(nullptr);
    return mDC != nullptr;
}

// With a font, selects it or an enlarged copy; with null, goes back to the context's original font
// and, if release is set, gives up the context too. The bitmap survives a release.
zpError zafTextMask::SetFont(zpError& status, HFONT font, bool release)
{
    if (font) {
        if (!EnsureDC())
            return status = 149;
        HFONT use = font;
        if (mFlags & kEnlargedFont) {
            LOGFONTA lf{};
            if (!::GetObjectA(font, sizeof lf, &lf))
                return status = 149;
            // A height of -16 becomes 16 * 15 / 8 = 30. A width of 0, which lets GDI choose, stays
            // 0.
            lf.lfHeight = (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) * 15 / 8;
            lf.lfWidth = lf.lfWidth * 15 / 8;
            use = ::CreateFontIndirectA(&lf);
            if (!use)
                return status = 149;
        }
        HGDIOBJ previous = ::SelectObject(mDC, use);
        // Remembered just the first time, so this stays the font the context was created with and
        // not one set here earlier.
        if (!mPreviousFont)
            mPreviousFont = previous;
        // The old font is deleted only now that the new one has taken its place in the context,
        // because a selected font must not be deleted.
        if (mFontOwned && mFont)
            ::DeleteObject(mFont);
        mFont = use;
        // Only the enlarged copy belongs to the mask; the caller's own font is never deleted here
        // and must outlive its use.
        mFontOwned = use != font;
        return status = 0;
    }
    if (mDC && mPreviousFont) {
        ::SelectObject(mDC, mPreviousFont);
        mPreviousFont = nullptr;
    }
    if (mFontOwned && mFont)
        ::DeleteObject(mFont);
    mFont = nullptr;
    mFontOwned = false;
    if (release && mDC) {
        // The bitmap leaves the context before that is deleted, so it can be selected into another
        // one later, as PaintColor does.
        if (mPreviousBitmap) {
            ::SelectObject(mDC, mPreviousBitmap);
            mPreviousBitmap = nullptr;
        }
        ::DeleteDC(mDC);
        mDC = nullptr;
    }
    return status = 0;
}

// Copies the text without its markers and finds the underline: "Save && E&xit" gives "Save & Exit"
// with a line below the x. Returns true if there was an ampersand at all. The underline is
// relative to the start of the text.
bool zafTextMask::RemoveMnemonics(const char* text, int length, std::string& plain, RECT& underline)
{
    plain.clear();
    underline = RECT{0, 0, 0, 0};
    bool marked = false, found = false;
    for (int i = 0; i < length; ++i) {
        if (text[i] != '&') {
            plain += text[i];
            continue;
        }
        marked = true;
        // A doubled ampersand stands for one real character and underlines nothing.
        if (i + 1 < length && text[i + 1] == '&') {
            plain += '&';
            ++i;
            continue;
        }
        // The first marker with a character after it gets the underline; later ones and one at the
        // end of the text are just dropped.
        if (found || i + 1 >= length || !mDC)
            continue;
        found = true;
        // The width of the plain text so far gives the left edge, and the width of the marked
        // character the length of the line.
        SIZE before{0, 0}, character{0, 0};
        ::GetTextExtentPoint32A(mDC, plain.data(), static_cast<int>(plain.size()), &before);
        ::GetTextExtentPoint32A(mDC, text + i + 1, 1, &character);
        TEXTMETRICA tm{};
        ::GetTextMetricsA(mDC, &tm);
        int top = tm.tmAscent + 1;
        // In double size the line is 2 high and starts on an even row, so that halving turns it
        // into one whole row: an ascent of 14 gives 15, moved to 16.
        if (mFlags & kDoubleSize)
            top += top & 1;
        underline = RECT{before.cx, top, before.cx + character.cx, top + ((mFlags & kDoubleSize) ? 2 : 1)};
    }
    return marked;
}

void zafTextMask::GetTextExtent(SIZE& size, const char* text, int length)
{
    length = Length(text, length);
    size = SIZE{0, 0};
    if (!EnsureDC() || length == 0)
        return;
    std::string plain;
    RECT ignored;
    if ((mFlags & kMnemonics) && RemoveMnemonics(text, length, plain, ignored)) {
        // A text of markers alone leaves nothing to measure, and the size stays zero.
        if (!plain.empty())
            ::GetTextExtentPoint32A(mDC, plain.data(), static_cast<int>(plain.size()), &size);
        return;
    }
    ::GetTextExtentPoint32A(mDC, text, length, &size);
}

void zafTextMask::CalcTextRect(SIZE& size, const char* text, int length, const RECT& rect, UINT format, int tabSize)
{
    length = Length(text, length);
    size = SIZE{0, 0};
    if (!EnsureDC() || length == 0)
        return;
    std::string plain(text, static_cast<size_t>(length));
    RECT ignored;
    // In double size the markers are taken out here and DT_NOPREFIX stops DrawText from reading
    // the remaining ampersands as new ones. Otherwise DrawText handles them itself.
    if ((mFlags & kDoubleSize) && (mFlags & kMnemonics) && RemoveMnemonics(text, length, plain, ignored))
        format |= DT_NOPREFIX;
    format = TabFormat(format, plain.data(), static_cast<int>(plain.size()), tabSize);
    // Only the width and height of the rectangle matter: DT_CALCRECT adjusts r to the text and
    // draws nothing.
    RECT r{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    ::DrawTextA(mDC, plain.data(), static_cast<int>(plain.size()), &r, format | DT_CALCRECT);
    size = SIZE{r.right - r.left, r.bottom - r.top};
}

zpError zafTextMask::CreateMaskBitmap(zpError& status, int width, int height)
{
    if (mFlags & kMargins) {
        width += (mFlags & kDoubleSize) ? 20 : 5;
        height += (mFlags & kDoubleSize) ? 12 : 3;
    }
    // An empty text still gets a bitmap of at least one pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A bitmap larger in both directions is kept, so the mask can be bigger than its text; one of
    // equal size is made anew.
    if (m_hObject && zafBitmap::GetWidth() > width && zafBitmap::GetHeight() > height)
        return status = 0;
    // The old bitmap must leave the context before Replace, as GDI does not delete a selected one.
    if (mDC && mPreviousBitmap) {
        ::SelectObject(mDC, mPreviousBitmap);
        mPreviousBitmap = nullptr;
    }
    HBITMAP made = ::CreateBitmap(width, height, 1, 1, nullptr);
    if (!made)
        return status = 3;
    Replace(made);
    return status = 0;
}

void zafTextMask::SelectMask()
{
    HGDIOBJ previous = ::SelectObject(mDC, m_hObject);
    // Selecting the mask a second time returns the mask itself, which must not be taken for the
    // context's original bitmap.
    if (!mPreviousBitmap && previous != m_hObject)
        mPreviousBitmap = previous;
}

// Draws one line of text, black on white, at origin. An existing bitmap is not resized while the
// context is alive, so SetText calls CreateMaskBitmap first.
zpError zafTextMask::Render(zpError& status, const char* text, int length, POINT origin, bool clear)
{
    length = Length(text, length);
    // A released context means the bitmap was sized for an earlier text: measure again.
    const bool hadContext = mDC != nullptr;
    // This may create the context, which is why hadContext had to be read before it.
    if (!EnsureDC())
        return status = 149;
    if (!m_hObject || !hadContext) {
        SIZE size;
        GetTextExtent(size, text, length);
        if (CreateMaskBitmap(status, size.cx, size.cy).IsError())
            return status;
    }
    std::string plain(text ? text : "", static_cast<size_t>(length));
    mUnderline = RECT{0, 0, 0, 0};
    if (mFlags & kMnemonics) {
        std::string stripped;
        if (RemoveMnemonics(text, length, stripped, mUnderline))
            plain = stripped;
    }
    if (mFlags & kMargins) {
        origin.x += (mFlags & kDoubleSize) ? 10 : 5;
        origin.y += (mFlags & kDoubleSize) ? 6 : 3;
    }
    SelectMask();
    if (clear)
        ::PatBlt(mDC, 0, 0, zafBitmap::GetWidth(), zafBitmap::GetHeight(), WHITENESS);
    ::SetBkColor(mDC, 0xFFFFFF);
    ::SetTextColor(mDC, 0);
    ::SetBkMode(mDC, OPAQUE);
    if (!plain.empty())
        ::TextOutA(mDC, origin.x, origin.y, plain.data(), static_cast<int>(plain.size()));
    if (!Empty(mUnderline)) {
        // The underline was measured from the start of the text, so it moves with the origin,
        // margins included.
        OffsetRect(&mUnderline, origin.x, origin.y);
        ::PatBlt(mDC, mUnderline.left, mUnderline.top, mUnderline.right - mUnderline.left,
                 mUnderline.bottom - mUnderline.top, BLACKNESS);
    }
    return status = 0;
}

// Draws through DrawText, with line breaks, alignment and tabs as the format asks. The bitmap is
// sized only if there is none yet.
zpError zafTextMask::RenderFormatted(zpError& status, const char* text, int length, const RECT& rect, UINT format,
                                     int tabSize, bool clear, bool clip)
{
    length = Length(text, length);
    if (!EnsureDC())
        return status = 149;
    if (!m_hObject) {
        SIZE size;
        CalcTextRect(size, text, length, rect, format, tabSize);
        // With clip the mask gets no larger than the given rectangle, apart from the margins that
        // CreateMaskBitmap adds.
        if (clip) {
            size.cx = std::min<LONG>(size.cx, rect.right - rect.left);
            size.cy = std::min<LONG>(size.cy, rect.bottom - rect.top);
        }
        if (CreateMaskBitmap(status, size.cx, size.cy).IsError())
            return status;
    }
    std::string plain(text ? text : "", static_cast<size_t>(length));
    mUnderline = RECT{0, 0, 0, 0};
    // Same division of work as in CalcTextRect, so that the measured and the drawn text agree.
    if ((mFlags & kDoubleSize) && (mFlags & kMnemonics)) {
        std::string stripped;
        if (RemoveMnemonics(text, length, stripped, mUnderline)) {
            plain = stripped;
            format |= DT_NOPREFIX;
        }
    }
    RECT r = rect;
    if (mFlags & kMargins) {
        const int mx = (mFlags & kDoubleSize) ? 10 : 5, my = (mFlags & kDoubleSize) ? 6 : 3;
        InflateRect(&r, -mx, -my);
    }
    SelectMask();
    if (clear)
        ::PatBlt(mDC, 0, 0, zafBitmap::GetWidth(), zafBitmap::GetHeight(), WHITENESS);
    ::SetBkColor(mDC, 0xFFFFFF);
    ::SetTextColor(mDC, 0);
    ::SetBkMode(mDC, OPAQUE);
    format = TabFormat(format, plain.data(), static_cast<int>(plain.size()), tabSize);
    if (!plain.empty())
        ::DrawTextA(mDC, plain.data(), static_cast<int>(plain.size()), &r, format);
    if (!Empty(mUnderline)) {
        OffsetRect(&mUnderline, rect.left, rect.top);
        ::PatBlt(mDC, mUnderline.left, mUnderline.top, mUnderline.right - mUnderline.left,
                 mUnderline.bottom - mUnderline.top, BLACKNESS);
    }
    return status = 0;
}

// Paints the black pixels of the mask in the given colour and leaves the destination unchanged
// below the white ones.
void zafTextMask::PaintColor(HDC destination, COLORREF colour, const RECT& destinationRect, const RECT& sourceRect,
                             const RECT& update)
{
    RECT d, s;
    if (!m_hObject || !zafClipBlitRects(d, s, destinationRect, sourceRect, update))
        return;
    HDC own = mDC;
    HDC temporary = nullptr;
    HGDIOBJ previous = nullptr;
    if (own) {
        SelectMask();
    } else {
        // Without a context of its own the mask is put into a temporary one for this call.
        temporary = ::CreateCompatibleDC(destination);
        if (!temporary)
            return;
        previous = ::SelectObject(temporary, m_hObject);
        own = temporary;
    }
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ oldBrush = ::SelectObject(destination, brush);
    // A one-bit source takes the destination's text colour for 0 bits and its background colour
    // for 1 bits. The AND below needs exactly black and white there.
    COLORREF oldBk = ::SetBkColor(destination, PALETTERGB(255, 255, 255));
    COLORREF oldText = ::SetTextColor(destination, PALETTERGB(0, 0, 0));
    // Three steps paint through the mask. With destination 0xF0 and colour 0x3C the first XOR
    // gives 0xCC; the AND makes it 0 below text and keeps it elsewhere; the second XOR gives 0x3C
    // below text and 0xF0 elsewhere.
    const int w = d.right - d.left, h = d.bottom - d.top;
    ::PatBlt(destination, d.left, d.top, w, h, PATINVERT);
    ::BitBlt(destination, d.left, d.top, w, h, own, s.left, s.top, SRCAND);
    ::PatBlt(destination, d.left, d.top, w, h, PATINVERT);
    ::SetBkColor(destination, oldBk);
    ::SetTextColor(destination, oldText);
    ::SelectObject(destination, oldBrush);
    ::DeleteObject(brush);
    if (temporary) {
        ::SelectObject(temporary, previous);
        ::DeleteDC(temporary);
    }
}

// ---- Text sprites ----

zafTextSprite::zafTextSprite() = default;

zafTextSprite::zafTextSprite(zpError& status, const char* text, const RECT& rect, HFONT font, UINT format,
                             uint16_t maskFlags, COLORREF background, int tabSize)
    : mBackground(background)
{
    // A status that already holds an error leaves the sprite without a mask.
    if (status.IsOK())
        Create(status, text, font, rect, format, maskFlags, tabSize, false);
}

zpError zafTextSprite::Create(zpError& status, const char* text, HFONT font, const RECT& rect, UINT format,
                              uint16_t maskFlags, int tabSize, bool clip)
{
    SetBitmap(nullptr, true);
    auto* mask = new (std::nothrow) zafTextMask(maskFlags);
    if (!mask)
        return status = 3;
    SetBitmap(mask, true);
    status = 0;
    mask->SetFont(status, font, false);
    if (status.IsError())
        return status;
    // The mask has its own coordinates from zero; the place of rect is used later by SetPosition.
    RECT area{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    // A rectangle of 100 by 20 is rendered as 200 by 40, and the frame size below is halved back.
    if (maskFlags & zafTextMask::kDoubleSize) {
        area.right *= 2;
        area.bottom *= 2;
    }
    mask->RenderFormatted(status, text, -1, area, format, tabSize, true, clip);
    // Unless the context is to be kept, it and the font are given up once the text is drawn. The
    // separate status keeps the rendering error for the test that follows.
    if (!mKeepContext) {
        zpError ignored = 0;
        mask->SetFont(ignored, nullptr, true);
    }
    if (status.IsError())
        return status;
    if (!mask->m_hObject)
        return status = 3;
    SetPosition(rect.left, rect.top);
    const int halve = (maskFlags & zafTextMask::kDoubleSize) ? 2 : 1;
    // Margins bring a second row, which shows the same mask with a dotted frame around it when
    // drawn.
    SetLayout((maskFlags & zafTextMask::kMargins) ? 2 : 1, 1);
    SetFrameSize(mask->zafBitmap::GetWidth() / halve, mask->zafBitmap::GetHeight() / halve);
    // White is the background of the mask, so it counts as transparent.
    SetTransparentValue(0xFFFFFF);
    mTextEntries[0] = Nearest(mText);
    mShadowEntries[0] = Nearest(mShadow);
    mHighlightEntries[0] = Nearest(mHighlight);
    return status;
}

// Builds the sprite anew but keeps its palette entries, depth, row and column, whether or not
// Create succeeds.
zpError zafTextSprite::Recreate(zpError& status, const char* text, HFONT font, const RECT& rect, UINT format,
                                uint16_t maskFlags, int tabSize, bool clip)
{
    const uint16_t depth = GetDepth();
    const uint8_t row = GetRow(), column = GetColumn();
    BYTE entries[3][4];
    // Create overwrites the first entry of each set with the nearest colour, so the sets are
    // copied first and put back afterwards.
    std::memcpy(entries[0], mTextEntries, 4);
    std::memcpy(entries[1], mShadowEntries, 4);
    std::memcpy(entries[2], mHighlightEntries, 4);
    Create(status, text, font, rect, format, maskFlags, tabSize, clip);
    std::memcpy(mTextEntries, entries[0], 4);
    std::memcpy(mShadowEntries, entries[1], 4);
    std::memcpy(mHighlightEntries, entries[2], 4);
    RestoreState(depth, row, column);
    return status;
}

zpError zafTextSprite::SetText(zpError& status, const char* text, POINT position)
{
    zafTextMask* mask = GetMask();
    // New text needs the font and context that Create gives up unless mKeepContext is set.
    if (!mKeepContext || !mask || !mask->HasFont())
        return status = 10250;
    SIZE size;
    mask->GetTextExtent(size, text, -1);
    if (mask->CreateMaskBitmap(status, size.cx, size.cy).IsError())
        return status;
    if (mask->Render(status, text, -1, POINT{0, 0}, true).IsError())
        return status;
    MoveTo(position.x, position.y, false);
    const int halve = IsDoubleSize() ? 2 : 1;
    // Taken from the bitmap and not from the text, because CreateMaskBitmap may have kept a larger
    // one.
    SetFrameSize(mask->zafBitmap::GetWidth() / halve, mask->zafBitmap::GetHeight() / halve);
    return status = 0;
}

COLORREF zafTextSprite::ToRgb(COLORREF colour) const
{
    // A high byte of 0x01 marks a PALETTEINDEX value: 0x01000005 is looked up as entry 5. Other
    // values just lose their high byte. Without a palette an index becomes black.
    if ((colour >> 24) != 0x01)
        return colour & 0xFFFFFF;
    zafPalette* palette = AppPalette();
    COLORREF rgb = 0;
    if (palette)
        palette->GetEntryColor(colour & 0xFF, rgb);
    return rgb & 0xFFFFFF;
}

BYTE zafTextSprite::Nearest(COLORREF colour) const
{
    zafPalette* palette = AppPalette();
    UINT index = palette ? palette->GetNearestIndex(ToRgb(colour)) : CLR_INVALID;
    // No palette or no match gives entry 0.
    return index == CLR_INVALID ? 0 : static_cast<BYTE>(index);
}

int zafTextSprite::SetTextColors(COLORREF text, COLORREF background, bool redraw)
{
    text = ToRgb(text);
    background = ToRgb(background);
    // Compared as plain RGB, so a palette index that stands for the present colour causes no
    // redraw.
    if (text == mText && background == mBackground)
        return 0;
    mText = text;
    mBackground = background;
    // Only the first entry is set here; the flag makes the next double-size Draw work out all four
    // by dithering.
    mStale = true;
    mTextEntries[0] = Nearest(text);
    Invalidate(redraw);
    return 1;
}

int zafTextSprite::SetTextEntries(const BYTE entries[4], bool redraw)
{
    if (std::memcmp(entries, mTextEntries, 4) == 0)
        return 0;
    std::memcpy(mTextEntries, entries, 4);
    // Entries given by the caller must not be replaced by dithered ones in the next Draw.
    mStale = false;
    Invalidate(redraw);
    return 1;
}

namespace {
int SetPass(COLORREF& stored, BYTE (&stored4)[4], uint16_t& storedOffset, bool& stale, COLORREF colour,
            const BYTE* entries, uint16_t offset, BYTE nearest)
{
    // Compared before the new values are stored, or the difference would be lost.
    const bool changed = colour != stored || offset != storedOffset;
    storedOffset = offset;
    if (colour != stored)
        stale = true;
    stored = colour;
    if (entries) {
        std::memcpy(stored4, entries, 4);
        stale = false;
    } else {
        stored4[0] = nearest;
    }
    return changed ? 1 : 0;
}
} // namespace

int zafTextSprite::SetShadow(COLORREF colour, const BYTE* entries, uint16_t offset, bool redraw)
{
    int changed = SetPass(mShadow, mShadowEntries, mShadowOffset, mStale, colour, entries, offset, Nearest(colour));
    if (changed)
        Invalidate(redraw);
    return changed;
}

int zafTextSprite::SetHighlight(COLORREF colour, const BYTE* entries, uint16_t offset, bool redraw)
{
    int changed =
        SetPass(mHighlight, mHighlightEntries, mHighlightOffset, mStale, colour, entries, offset, Nearest(colour));
    if (changed)
        Invalidate(redraw);
    return changed;
}

zpError zafTextSprite::DrawThrough(zpError& status, HDC dc, const RECT& update, int, int dx, int dy)
{
    zafTextMask* mask = GetMask();
    if (!IsVisible() || !mask)
        return status = 0;
    POINT old{0, 0};
    ::SetViewportOrgEx(dc, dx, dy, &old);
    RECT d;
    GetRect(&d);
    // Both rows show the same mask: the second only adds the focus frames.
    const RECT source{0, 0, GetFrameWidth(), GetFrameHeight()};
    // The highlight lies up and to the left, the shadow down and to the right, and the text is
    // painted last, over both.
    if (HasHighlight()) {
        RECT h = d;
        OffsetRect(&h, -mHighlightOffset, -mHighlightOffset);
        mask->PaintColor(dc, mHighlight, h, source, update);
    }
    if (HasShadow()) {
        RECT s = d;
        OffsetRect(&s, mShadowOffset, mShadowOffset);
        mask->PaintColor(dc, mShadow, s, source, update);
    }
    mask->PaintColor(dc, mText, d, source, update);
    ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
    return status = 0;
}

zpError zafTextSprite::Draw(zpError& status, zafDIB& destination, const RECT& update, bool, int dx, int dy)
{
    zafTextMask* mask = GetMask();
    if (!IsVisible() || !mask || !mask->m_hObject)
        return status = 0;
    RECT d;
    GetRect(&d);
    OffsetRect(&d, dx, dy);
    RECT u = update;
    OffsetRect(&u, dx, dy);
    // The shadow reaches past the text, so the area to redraw grows by its offset.
    if (HasShadow()) {
        u.right += mShadowOffset;
        u.bottom += mShadowOffset;
    }
    const bool doubled = IsDoubleSize();
    // The entries are dithered just once after a change of colour, and only in double size, where
    // all four are used.
    if (doubled && mStale) {
        destination.GetDitherIndexes(mTextEntries, mText, mBackground);
        mStale = false;
    }
    struct Pass {
        bool on;
        LONG offset;
        const BYTE* entries;
    } passes[] = {
        // In the back buffer the shadow goes down first and the highlight over it.
        {HasShadow(), static_cast<LONG>(mShadowOffset), mShadowEntries},
        {HasHighlight(), -static_cast<LONG>(mHighlightOffset), mHighlightEntries},
        {true, 0, mTextEntries},
    };
    // The frame marks the second row, and each pass draws it at its own offset and in its own
    // colour.
    const bool frames = GetRow() == 1 && HasMargins();
    for (const Pass& pass : passes) {
        if (!pass.on)
            continue;
        RECT r = d;
        OffsetRect(&r, pass.offset, pass.offset);
        if (frames)
            destination.DrawDottedFrame(r, PALETTEINDEX(pass.entries[0]), false);
        // A double-size mask is shrunk with the four entries of the pass; a plain one is filled
        // with the first entry alone.
        if (doubled)
            destination.ShrinkMask(*mask, r, POINT{0, 0}, u, pass.entries);
        else
            destination.FillThroughMask(*mask, r, POINT{0, 0}, u, PALETTEINDEX(pass.entries[0]));
    }
    return status = 0;
}
