// The whole of zhpImage and its screen and print images: fonts by style and measured elements.

#include "Src/High/SS/Hlx_Help/hpImage.h"

#include <algorithm>
#include <cstring>

#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Hlx_Help/hpRes.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afString.h"

namespace {

// Reads the face name once for a screen image. The error stays local, so a caller never sees it;
// an empty string becomes Arial and the image still has a face to ask GDI for.
zpString FaceFromString(uint16_t id)
{
    zhpEnsureHelpResources();
    zpError error(0);
    zafString face(error, id);
    return face.IsEmpty() ? zpString("Arial") : zpString(face);
}

} // namespace

// ------------------------------------------------------------------ zhpImage

zhpImage::zhpImage() = default;

zhpImage::~zhpImage() { DeleteFonts(); }

// Clears both font tables and the tried flags, so the next GetFont or GetUnderlinedFont creates
// its font anew. Contexts must no longer hold these fonts, because GDI does not properly delete a
// font that is still selected.
void zhpImage::DeleteFonts()
{
    for (int i = 0; i < 256; ++i) {
        // A regular font that also serves the underlined elements is deleted once.
        if (mUnderlined[i] != nullptr && mUnderlined[i] != mFonts[i])
            ::DeleteObject(mUnderlined[i]);
        if (mFonts[i] != nullptr)
            ::DeleteObject(mFonts[i]);
        mFonts[i] = mUnderlined[i] = nullptr;
        mFontTried[i] = false;
    }
    // The cached handle may name a font just deleted. Left in place, it could match a later font
    // and make SelectElementFont skip a needed selection.
    mCurrentFont = nullptr;
}

void zhpImage::StyleFont(uint32_t style, int32_t& weight, bool& italic, int32_t& points)
{
    struct Entry {
        int16_t weight;
        bool italic;
        int8_t points;
    };
    // Indexed by style: style 5, for instance, is weight 700, upright, 14 points. Styles from 20
    // up take the fallback of weight 200, upright, 12 points.
    static const Entry kStyles[20] = {
        {200, false, 12}, {700, false, 12}, {200, true, 12},  {700, true, 12},  {200, false, 12},
        {700, false, 14}, {200, false, 12}, {700, false, 13}, {700, false, 14}, {700, false, 14},
        {200, false, 12}, {200, false, 13}, {700, false, 13}, {200, true, 13},  {700, true, 13},
        {200, false, 12}, {200, false, 12}, {700, false, 12}, {700, false, 12}, {200, true, 12},
    };
    const Entry entry = style < 20 ? kStyles[style] : Entry{200, false, 12};
    weight = entry.weight;
    italic = entry.italic;
    points = entry.points;
}

HFONT zhpImage::GetFont(uint32_t style)
{
    // The bound matches the size of the font tables, which the style indexes directly.
    if (style >= 256)
        return nullptr;
    if (mFontTried[style])
        return mFonts[style];
    // Marked before the attempt, so a failed creation is remembered too: later calls return the
    // stored null without asking GDI again until DeleteFonts clears the flag.
    mFontTried[style] = true;
    int32_t weight = 0, points = 0;
    bool italic = false;
    StyleFont(style, weight, italic, points);
    LOGFONTA font{};
    // A positive lfHeight asks GDI for a cell height, not a character height. The virtual call is
    // what makes the same style fit the screen or the printer.
    font.lfHeight = GetFontHeight(style);
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    zpString face;
    GetFaceName(face);
    // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name
    // is cut but stays terminated.
    std::strncpy(font.lfFaceName, face.GetText(), LF_FACESIZE - 1);
    mFonts[style] = ::CreateFontIndirectA(&font);
    return mFonts[style];
}

HFONT zhpImage::GetUnderlinedFont(zpError& rError, uint32_t style)
{
    if (style >= 256 || rError.IsError())
        return nullptr;
    // Only a font made is kept: a failed one is tried again and reported again.
    if (mUnderlined[style] != nullptr)
        return mUnderlined[style];
    HFONT regular = GetFont(style);
    LOGFONTA font{};
    // The underlined font is cloned from the regular one's own description, so face, size and
    // weight match and only the underline differs.
    if (regular != nullptr && ::GetObjectA(regular, sizeof font, &font) == static_cast<int>(sizeof font)) {
        font.lfUnderline = 1;
        mUnderlined[style] = ::CreateFontIndirectA(&font);
    }
    if (mUnderlined[style] == nullptr)
        rError = kErrNoUnderlinedFont;
    return mUnderlined[style];
}

void zhpImage::SelectElementFont(const zhbTextElement& element, COLORREF& colour)
{
    if (mDC == nullptr || element.style >= 256)
        return;
    // The underline depends on both the setting and the phrase, while the link colour below
    // depends on the phrase alone.
    const bool underline = mUnderlineLinks != 0 && element.phrase != nullptr;
    if (element.phrase != nullptr)
        colour = kLinkColour;
    HFONT font = nullptr;
    if (underline) {
        zpError error(0);
        font = GetUnderlinedFont(error, element.style);
        if (font == nullptr) {
            // The regular font then serves this style's links too, without a second attempt.
            font = GetFont(element.style);
            // Storing the regular font here makes GetUnderlinedFont return it from now on. The two
            // tables then share one handle, which is why DeleteFonts compares them before
            // deleting.
            mUnderlined[element.style] = font;
        }
    } else {
        font = GetFont(element.style);
    }
    // Skips the GDI call while consecutive elements share a font. The cached handle describes mDC
    // only, so it must be reset whenever mDC changes.
    if (font != nullptr && font != mCurrentFont) {
        ::SelectObject(mDC->m_hDC, font);
        // An MFC context can draw through one handle and measure through another. Both need the
        // font, or measured widths would not match the drawn text.
        if (mDC->m_hAttribDC != nullptr && mDC->m_hAttribDC != mDC->m_hDC)
            ::SelectObject(mDC->m_hAttribDC, font);
        mCurrentFont = font;
    }
    mUnderlineActive = underline ? 1 : 0;
    mCurrentStyle = element.style;
}

void zhpImage::MeasureElement(const zhbTextElement& element, int32_t& width, int32_t& ascent, int32_t& height)
{
    width = ascent = height = 0;
    if (mDC == nullptr || element.text == nullptr)
        return;
    COLORREF colour = 0;
    SelectElementFont(element, colour);
    HDC dc = mDC->m_hAttribDC != nullptr ? mDC->m_hAttribDC : mDC->m_hDC;
    SIZE size{};
    ::GetTextExtentPoint32A(dc, element.text->GetText() + element.start, element.length, &size);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    width = size.cx;
    height = size.cy;
    // External leading is counted in the ascent, although the height from the text extent does not
    // contain it.
    ascent = metrics.tmAscent + metrics.tmExternalLeading;
}

void zhpImage::GetFitCount(const zhbTextElement& element, int32_t room, uint16_t& count)
{
    if (element.length == 0 || element.text == nullptr) {
        // An element without text has nothing to split, so the highest 16-bit value reports that
        // it fits whatever the room.
        count = 65535;
        return;
    }
    // Stays 0 when not even the first character fits, or when there is no context to measure with.
    count = 0;
    if (mDC == nullptr)
        return;
    COLORREF colour = 0;
    SelectElementFont(element, colour);
    HDC dc = mDC->m_hAttribDC != nullptr ? mDC->m_hAttribDC : mDC->m_hDC;
    const char* text = element.text->GetText() + element.start;
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, element.length, &size);
    if (size.cx <= room) {
        count = element.length;
        return;
    }
    // The largest prefix whose extent is within room.
    int low = 1, high = element.length - 1;
    // Binary search over prefix lengths. With 10 characters of 8 units each and room 50, it tries
    // 5 (40, fits), 7 (56, too wide) and 6 (48, fits), and ends with count 6.
    while (low <= high) {
        const int mid = (low + high) / 2;
        ::GetTextExtentPoint32A(dc, text, mid, &size);
        if (size.cx <= room) {
            count = static_cast<uint16_t>(mid);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
}

void zhpImage::Layout(zpError& rError)
{
    CDC* dc = GetMeasureDC();
    // MeasureElement and GetFitCount measure through mDC and report zero sizes without it, so it
    // must be set before the base layout runs.
    mDC = dc;
    // A newly obtained context does not hold the font selected last time, so the first element has
    // to select its own.
    mCurrentFont = nullptr;
    zhbViewerBase::Layout(rError);
    ReleaseMeasureDC(dc);
    mDC = nullptr;
    mCurrentFont = nullptr;
}

uint16_t zhpImage::GetAverageCharWidth()
{
    CDC* dc = GetMeasureDC();
    if (dc == nullptr)
        return 0;
    // Uses the style selected last; Draw sets that back to 0 before its first element.
    HFONT font = GetFont(mCurrentStyle);
    HGDIOBJ previous = font != nullptr ? ::SelectObject(dc->m_hDC, font) : nullptr;
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc->m_hDC, &metrics);
    if (previous != nullptr)
        ::SelectObject(dc->m_hDC, previous);
    ReleaseMeasureDC(dc);
    return static_cast<uint16_t>(std::max<LONG>(metrics.tmAveCharWidth, 0));
}

void zhpImage::Draw(CDC* dc, int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    if (dc == nullptr)
        return;
    // The application's palette for the length of the drawing.
    zafRealizePalette palette(dc->m_hDC);
    if (GetElementCount() == 0)
        return;
    const int32_t height = GetHeight();
    if (bottom - top >= height)
        bottom = top + height - 1;
    else if (bottom >= height)
        bottom = height - 1;
    mDC = dc;
    mCurrentFont = nullptr;
    // Selecting style 0 first yields the caller's font, which is put back after the loop.
    HFONT regular = GetFont(0);
    HGDIOBJ previousFont = regular != nullptr ? ::SelectObject(dc->m_hDC, regular) : nullptr;
    mCurrentFont = regular;
    mCurrentStyle = 0;
    zhbElementCursor cursor;
    while (const zhbTextElement* element = NextVisibleElement(cursor, top, bottom, left, right)) {
        COLORREF colour = ::GetTextColor(dc->m_hDC);
        SelectElementFont(*element, colour);
        if (element->phrase != nullptr) {
            // The link colour is set only around this element, so the next pass reads the caller's
            // own text colour again.
            const COLORREF previous = ::SetTextColor(dc->m_hDC, colour);
            DrawElement(dc, *element);
            ::SetTextColor(dc->m_hDC, previous);
        } else {
            DrawElement(dc, *element);
        }
    }
    if (previousFont != nullptr)
        ::SelectObject(dc->m_hDC, previousFont);
    mDC = nullptr;
    mCurrentFont = nullptr;
}

COLORREF zhpImage::GetTextColor() const
{
    return mDC != nullptr ? ::GetTextColor(mDC->m_hDC) : RGB(0, 0, 0);
}

POINT zhpImage::GetLineOrigin(uint16_t line) const
{
    POINT origin{0, 0};
    if (line == 0)
        return origin;
    if (const zhbTextElement* start = FindLineStart(line)) {
        origin.x = start->x;
        origin.y = start->y;
    }
    return origin;
}

// ------------------------------------------------------------ zhpScreenImage

zhpScreenImage::zhpScreenImage(uint16_t faceStringId) : mFaceName(FaceFromString(faceStringId)) {}

zhpScreenImage::~zhpScreenImage() { delete mScreen; }

int32_t zhpScreenImage::GetFontHeight(uint32_t style)
{
    int32_t weight = 0, points = 0;
    bool italic = false;
    StyleFont(style, weight, italic, points);
    // Assumes 96 dots per inch and truncates: 12 points give 16, 13 give 17 and 14 give 18.
    return points * 96 / 72;
}

CDC* zhpScreenImage::GetMeasureDC()
{
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return nullptr;
    // One wrapper is reused for all measurements, while the screen handle is fetched each time.
    // Each call needs its ReleaseMeasureDC before the next, since the wrapper holds a single
    // handle.
    if (mScreen == nullptr)
        mScreen = new CDC;
    mScreen->Attach(screen);
    return mScreen;
}

void zhpScreenImage::ReleaseMeasureDC(CDC* dc)
{
    if (dc == nullptr)
        return;
    // Detached first, so the wrapper does not keep a released handle or delete it in its
    // destructor.
    HDC screen = dc->Detach();
    ::ReleaseDC(nullptr, screen);
}

void zhpScreenImage::DrawElement(CDC* dc, const zhbTextElement& element)
{
    if (element.text != nullptr)
        ::TextOutA(dc->m_hDC, element.x, element.y, element.text->GetText() + element.start, element.length);
}

// ------------------------------------------------------------- zhpPrintImage

zhpPrintImage::zhpPrintImage(CDC* printer) : mPrinter(printer)
{
    if (printer != nullptr)
        mResolution = ::GetDeviceCaps(printer->m_hAttribDC != nullptr ? printer->m_hAttribDC : printer->m_hDC,
                                      LOGPIXELSY);
}

zhpPrintImage::~zhpPrintImage() = default;

// GetFont calls this as it creates each style's font, so the face is whatever the printer context
// holds at that moment.
void zhpPrintImage::GetFaceName(zpString& out)
{
    out.Clear();
    if (mPrinter == nullptr)
        return;
    char face[20] = {};
    ::GetTextFaceA(mPrinter->m_hAttribDC != nullptr ? mPrinter->m_hAttribDC : mPrinter->m_hDC, sizeof face, face);
    out = zpString(face);
}

int32_t zhpPrintImage::GetFontHeight(uint32_t style)
{
    int32_t weight = 0, points = 0;
    bool italic = false;
    StyleFont(style, weight, italic, points);
    // At 600 dots per inch, 12 points give 100 and 13 give 108.
    return mResolution * points / 72;
}

void zhpPrintImage::DrawElement(CDC* dc, const zhbTextElement& element)
{
    // An element starting above the page top is skipped whole, even if its lower part reaches into
    // this band.
    if (element.text == nullptr || element.y < mPageTop)
        return;
    // With top-aligned text, adding the external leading puts the baseline at the ascent
    // MeasureElement reported. For y 1250, leading 4 and page top 1000, the text is drawn at 254.
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc->m_hAttribDC != nullptr ? dc->m_hAttribDC : dc->m_hDC, &metrics);
    ::TextOutA(dc->m_hDC, element.x, element.y + metrics.tmExternalLeading - mPageTop,
               element.text->GetText() + element.start, element.length);
}
