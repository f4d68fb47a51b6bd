// zwPainter: rules, as raster operations or pattern-rectangle escapes.
#include <algorithm>
#include <cstring>

#include "Src/Low/ET/WinPntr/iwFilClr.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
const char kThisFile[] = "iwinline";

bool IsGray(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }
// The percentage of black, read from red alone and so meaningful just for grays. It truncates: 0
// gives 100, 192 gives 24, and 254 gives 0, the same as white.
uint16_t Shade(COLORREF c) { return uint16_t(int((255.0f - float(GetRValue(c))) * 100.0f / 255.0f)); }
}  // namespace

// The table is built on the first call and shared by later ones.
COLORREF zwPainter::FormColour(uint8_t index)
{
    static const zFillColorTable table;
    zFillRGB rgb{0, 0, 0};
    table.GetColor(index, rgb);
    return RGB(rgb.r, rgb.g, rgb.b);
}

// Packs the escape's input by hand: four 32-bit values, then two 16-bit ones, 20 bytes without
// padding. The order is fixed by DRAWPATTERNRECT. Callers test mPatternRect first.
void zwPainter::PatternRect(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t style, uint16_t pattern)
{
    char in[20];
    std::memcpy(in, &x, 4);
    std::memcpy(in + 4, &y, 4);
    std::memcpy(in + 8, &width, 4);
    std::memcpy(in + 12, &height, 4);
    std::memcpy(in + 16, &style, 2);
    std::memcpy(in + 18, &pattern, 2);
    ::Escape(OutputDC(), DRAWPATTERNRECT, sizeof in, in, nullptr);
}

// A gray as one escape: black and white rules have their own styles.
void zwPainter::GrayPatternRect(int32_t x, int32_t y, int32_t w, int32_t h, COLORREF colour)
{
    uint16_t shade = Shade(colour);
    // Gray 192 has shade 24 and goes out as style 2 with pattern 24; black goes out as style 0
    // with pattern 0.
    uint16_t style = shade == 100 ? 0 : shade == 0 ? 1 : 2;
    PatternRect(x, y, w, h, style, style == 2 ? shade : 0);
}

// Callers must have checked the device. False means that no brush could be made and nothing was
// painted.
bool zwPainter::FillSolid(int x, int y, int width, int height, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return false;
    HGDIOBJ previous = SelectObject(OutputDC(), brush);
    PatBlt(OutputDC(), x, y, width, height, PATCOPY);
    // The brush must leave the device context before it can be deleted.
    SelectObject(OutputDC(), previous);
    DeleteObject(brush);
    return true;
}

// Shared by the four line methods, which pass their own file and line so that a no-device error
// points at the method called.
zpError zwPainter::DrawLineCore(zpError& rError, bool vertical, int16_t x, int16_t y, int16_t length,
                                uint16_t widthKind, uint16_t dashed, uint8_t colour, const char* file, int line)
{
    if (rError.IsError() || NoDevice(rError, file, line))
        return rError;
    int32_t t = GetLineWidth(widthKind, false);
    // The rule runs one thickness past its length, so that rules meeting at a corner fill the
    // joint: length 100 and thickness 3 give 103.
    int32_t w = vertical ? t : length + t;
    int32_t h = vertical ? length + t : t;
    COLORREF rgb = FormColour(colour);
    // The escape takes grays alone; other colours use raster operations even when the device
    // supports it.
    bool escape = mPatternRect && IsGray(rgb);
    // Full rules and single dashes both pass through here, so they pick their drawing method
    // alike. Indexes 0 and 1 need no brush.
    auto segment = [&](int32_t px, int32_t py, int32_t pw, int32_t ph) {
        if (escape) {
            GrayPatternRect(px, py, pw, ph, rgb);
        } else if (colour == 0) {
            PatBlt(OutputDC(), px, py, pw, ph, BLACKNESS);
        } else if (colour == 1) {
            PatBlt(OutputDC(), px, py, pw, ph, WHITENESS);
        } else {
            FillSolid(px, py, pw, ph, rgb);
        }
    };
    if (!dashed) {
        segment(x, y, w, h);
        return rError;
    }
    int32_t dash = GetLineWidth(6, vertical);
    int32_t period = GetLineWidth(9, vertical);
    int32_t total = vertical ? h : w;
    for (int32_t at = 0; at < total; at += period) {
        // The last dash is cut at the end of the rule. With a dash of 6, a period of 9 and a total
        // of 20, dashes cover 0 to 6, 9 to 15 and 18 to 20.
        int32_t n = std::min(dash, total - at);
        if (vertical)
            segment(x, y + at, w, n);
        else
            segment(x + at, y, n, h);
    }
    return rError;
}

zpError zwPainter::DrawVerticalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                    uint16_t dashed, uint8_t colour)
{
    return DrawLineCore(rError, true, x, y, length, widthKind, dashed, colour, kThisFile, 61);
}

zpError zwPainter::DrawHorizontalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                      uint16_t dashed, uint8_t colour)
{
    return DrawLineCore(rError, false, x, y, length, widthKind, dashed, colour, kThisFile, 87);
}

// Draws just as DrawVerticalLine does; what differs is the line number in a no-device error.
zpError zwPainter::DrawVerticalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                        uint16_t dashed, uint8_t colour)
{
    return DrawLineCore(rError, true, x, y, length, widthKind, dashed, colour, kThisFile, 128);
}

// The horizontal counterpart, which likewise differs from DrawHorizontalLine in the reported line
// number.
zpError zwPainter::DrawHorizontalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                          uint16_t dashed, uint8_t colour)
{
    return DrawLineCore(rError, false, x, y, length, widthKind, dashed, colour, kThisFile, 154);
}

// A missing device is passed over without an error here, because FillBoxCore treats it as nothing
// to do; the line methods report it.
zpError zwPainter::FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour)
{
    if (rError.IsError())
        return rError;
    FillBoxCore(x, y, width, height, colour);
    return rError;
}

bool zwPainter::FillBoxCore(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour)
{
    if (!mDC || !OutputDC())
        return true;
    COLORREF rgb = FormColour(colour);
    // The same choice as for rules, so a gray box and a gray rule get the same shade on a device
    // with the escape.
    if (mPatternRect && IsGray(rgb)) {
        GrayPatternRect(x, y, width, height, rgb);
        return true;
    }
    if (colour == 0)
        PatBlt(OutputDC(), x, y, width, height, BLACKNESS);
    if (colour <= 1)
        PatBlt(OutputDC(), x, y, width, height, WHITENESS);
    // PALETTERGB has GDI match the colour against the palette selected in the device context,
    // where rules use the plain RGB value.
    return FillSolid(x, y, width, height, PALETTERGB(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
}
