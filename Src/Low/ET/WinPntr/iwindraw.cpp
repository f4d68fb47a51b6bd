// zwPainter: bitmaps, buttons, the page glyph, box erasing, and the library's drawing resources.
#include <algorithm>
#include <memory>

#include "Src/Low/ET/WinPntr/iwFilClr.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/ET/WinPntr/iwdFont.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
const char kThisFile[] = "iwindraw";
const char kTextFile[] = "iWinText";

// What the library keeps from load to unload.
struct DrawingResources {
    // Loads the font list, then copies the form colour table into a GDI palette. Entries keep the
    // table's order, so palette index i is form colour i.
    DrawingResources()
    {
        zwdGetFontList();
        bitmaps.reserve(10);
        zFillColorTable table;
        uint8_t n = table.GetCount();
        // LOGPALETTE already holds one entry, so this leaves room for n + 1 and stays valid when n
        // is 0.
        auto* lp = static_cast<LOGPALETTE*>(::operator new(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY)));
        lp->palVersion = 0x300;
        lp->palNumEntries = n;
        for (uint8_t i = 0; i < n; ++i) {
            // Starts as black, so an index for which GetColor stores nothing becomes a black
            // entry.
            zFillRGB rgb{0, 0, 0};
            table.GetColor(i, rgb);
            lp->palPalEntry[i] = PALETTEENTRY{rgb.r, rgb.g, rgb.b, 0};
        }
        // CreatePalette copies the entries, so the buffer can be freed straight away. The result
        // is null on failure, which the destructor and users of zwdGetPalette must allow for.
        palette = CreatePalette(lp);
        ::operator delete(lp);
    }
    ~DrawingResources()
    {
        for (HBITMAP b : bitmaps)
            DeleteObject(b);
        if (palette)
            DeleteObject(palette);
    }
    std::vector<HBITMAP> bitmaps;
    HPALETTE palette = nullptr;
    zwdDrawingOptions options;
};

// The local static is built on the first call, so code that runs before kResourcesMade is
// initialised still gets complete resources.
DrawingResources& Resources()
{
    static DrawingResources resources;
    return resources;
}

// Made when the library loads, as the painters expect them to be there.
const bool kResourcesMade = (Resources(), true);

// Fills a rectangle (left, top, right, bottom) with a colour; false when the brush cannot be had.
bool Band(HDC dc, int l, int t, int r, int b, COLORREF colour)
{
    // An empty or inverted rectangle counts as drawn. Frames too small for their inner bands
    // therefore succeed instead of reporting a brush failure.
    if (r <= l || b <= t)
        return true;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return false;
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    return true;
}
}  // namespace

zwdDrawingOptions& zwdGetDrawingOptions() { return Resources().options; }

// A negative capability means not yet probed. The answer is stored in the shared options, so later
// calls skip the device query, and a value of 0 or more already there is taken as it stands.
bool zwdColourCapable()
{
    zwdDrawingOptions& o = zwdGetDrawingOptions();
    if (o.capability < 0) {
        HDC screen = CreateCompatibleDC(nullptr);
        // Depth is bits per pixel times planes: 1 bit on 4 planes gives 4 and counts as not
        // capable, 8 bits on 1 plane is enough. Without a device context the depth is taken as 1.
        int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) : 1;
        if (screen)
            DeleteDC(screen);
        o.capability = bits >= 8 ? 1 : 0;
    }
    return o.capability != 0;
}

// The palette stays owned by the shared resources, so callers must not delete it.
HPALETTE zwdGetPalette() { return Resources().palette; }

zpError zwPainter::DrawMark(zpError& rError, int16_t, int16_t, uint32_t) { return rError; }

// Draws a 1-bit image whose rows are padded to 16 bits, as CreateBitmap expects: a width of 17
// takes 4 bytes per row. A missing device, null bits or a zero size draws nothing and sets no
// error, unlike EraseBox, which reports a missing device.
zpError zwPainter::DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t width, uint16_t height,
                              const uint8_t* bits)
{
    (void)kResourcesMade;
    if (rError.IsError() || !mDC || !OutputDC() || !bits || !width || !height)
        return rError;
    // With GDI's default black text and white background colours, 1 bits turn white and SRCAND
    // leaves what lies beneath them, while 0 bits turn black. SRCCOPY would overwrite the
    // background too.
    DWORD rop = SRCAND;
    // Other device contexts have no such settings and keep SRCAND.
    if (auto* printer = dynamic_cast<zwPrintDeviceContext*>(mDC)) {
        if (!printer->GetSetting(zwPrintDeviceContext::kDrawBitmaps))
            return rError;
        rop = printer->GetSetting(zwPrintDeviceContext::kPreserveBitmapBackground) ? SRCAND : SRCCOPY;
    }
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, bits);
    if (!bitmap)
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 638, false);
    HDC memory = CreateCompatibleDC(OutputDC());
    if (!memory) {
        DeleteObject(bitmap);
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 644, false);
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (!previous) {
        DeleteDC(memory);
        DeleteObject(bitmap);
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 651, false);
    }
    // Separate copies, because the source rectangle must keep the bitmap's own size while the
    // destination may be scaled.
    uint16_t w = width, h = height;
    if (ScaleBitmapSize(dpi, w, h))
        StretchBlt(OutputDC(), x, y, w, h, memory, 0, 0, width, height, rop);
    else
        BitBlt(OutputDC(), x, y, width, height, memory, 0, 0, rop);
    // A bitmap cannot be deleted while selected, so the previous one goes back in first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return rError;
}

zpError zwPainter::EraseBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 720))
        return rError;
    PatBlt(OutputDC(), x, y, width, height, WHITENESS);
    return rError;
}

// Works inwards: an optional black border, two bevel rings, the face, then the page. Styles 1
// (pressed) and 16 (raised) get the border and the final DrawButtonFace; other styles are raised
// and end after the page.
zpError zwPainter::Draw3DFrame(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t glyph,
                               uint16_t style)
{
    if (rError.IsError() || NoDevice(rError, kTextFile, 1057))
        return rError;
    HDC dc = OutputDC();
    // At least one unit each, so no edge vanishes when a line width rounds to 0.
    int t = std::max<int>(1, mThin), T = std::max<int>(1, mThick);
    int l = x, tp = y, r = x + width, b = y + height;
    if (style == 1 || style == 16) {
        PatBlt(dc, l, tp, r - l, T, BLACKNESS);
        PatBlt(dc, l, b - T, r - l, T, BLACKNESS);
        PatBlt(dc, l, tp, T, b - tp, BLACKNESS);
        PatBlt(dc, r - T, tp, T, b - tp, BLACKNESS);
        // The rest is drawn inside the border. With x 0, width 20, T 2 and t 1, l and r become 2
        // and 18, and the face spans 4 to 16.
        l += T;
        tp += T;
        r -= T;
        b -= T;
    }
    COLORREF text = GetSysColor(COLOR_BTNTEXT), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    bool pressed = style == 1;
    // Pressing swaps dark and light between the top-left and bottom-right edges, which makes the
    // button look sunken.
    COLORREF outerTL = pressed ? text : face, innerTL = pressed ? shadow : light;
    COLORREF innerBR = pressed ? face : shadow, outerBR = pressed ? light : text;
    // The first brush failure stops the chain, and bands already painted stay. The top-right and
    // bottom-left corners belong to the bottom-right colours.
    bool ok = Band(dc, l, tp, r - t, tp + t, outerTL) && Band(dc, l, tp, l + t, b - t, outerTL) &&
              Band(dc, l + t, tp + t, r - 2 * t, tp + 2 * t, innerTL) &&
              Band(dc, l + t, tp + t, l + 2 * t, b - 2 * t, innerTL) &&
              Band(dc, r - 2 * t, tp + t, r - t, b - t, innerBR) && Band(dc, l + t, b - 2 * t, r - t, b - t, innerBR) &&
              Band(dc, r - t, tp, r, b, outerBR) && Band(dc, l, b - t, r, b, outerBR) &&
              Band(dc, l + 2 * t, tp + 2 * t, r - 2 * t, b - 2 * t, face);
    if (!ok)
        return rError = zpRaisedError(3, kTextFile, __LINE__, false);
    // A pressed button moves its contents right and down by t. DrawPageGlyph insets its box by 2 *
    // t, so the moved page and its drop shadow still end within the face.
    int shift = pressed ? t : 0;
    DrawPageGlyph(rError, int16_t(l + 2 * t + shift), int16_t(tp + 2 * t + shift), int16_t(r - 2 * t + shift),
                  int16_t(b - 2 * t + shift), glyph);
    if (rError.IsError() || (style != 1 && style != 16))
        return rError;
    RECT inner{l + 2 * t + shift, tp + 2 * t + shift, r - 2 * t + shift, b - 2 * t + shift};
    return DrawButtonFace(rError, inner, glyph);
}

zpError zwPainter::EraseRect(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height)
{
    return EraseBox(rError, x, y, width, height);
}

// Draws a white page with a shadow outline, a drop shadow, text lines and a cut corner, centred
// across the box. A box with no room left after the inset draws nothing and is no error.
zpError zwPainter::DrawPageGlyph(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t)
{
    if (rError.IsError() || NoDevice(rError, kTextFile, __LINE__))
        return rError;
    HDC dc = OutputDC();
    int t = std::max<int>(1, mThin);
    int l = left + 2 * t, tp = top + 2 * t, r = right - 2 * t, b = bottom - 2 * t;
    int h = b - tp;
    if (h <= 0 || r <= l)
        return rError;
    // The page is at most four fifths as wide as high. For a 40 by 44 box at 0, 0 with t 1, h is
    // 40 and w is 32, so the page runs from 4 to 36.
    int w = std::min(r - l, 4 * h / 5);
    l += (r - l - w) / 2;
    r = l + w;
    COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    bool ok = Band(dc, l, tp, r, b, RGB(255, 255, 255)) && Band(dc, l, tp, r, tp + t, shadow) &&
              Band(dc, l, tp, l + t, b, shadow) && Band(dc, r - t, tp, r, b, shadow) &&
              Band(dc, l, b - t, r, b, shadow) && Band(dc, r, tp + t, r + t, b + t, text) &&
              Band(dc, l + t, b, r + t, b + t, text);
    // A step of at least 2 * t keeps a gap between lines on small pages. In the 40 by 44 box the
    // step is 10 and the lines fall at 12, 22 and 32.
    int step = std::max(2 * t, h / 4);
    for (int ly = tp + step; ok && ly < b - 2 * t; ly += step)
        ok = Band(dc, l + 2 * t, ly, r - 2 * t, ly + t, text);
    // Painted after the lines, so the cut corner also covers the end of a line that reaches into
    // it.
    int corner = h / 4;
    if (ok)
        ok = Band(dc, r - t - corner, tp + t, r - t, tp + t + corner, face);
    if (!ok)
        rError = zpRaisedError(3, kTextFile, __LINE__, false);
    return rError;
}
