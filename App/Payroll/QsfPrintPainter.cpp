/*
 * Draws a field's text for the payroll print and, where the field asks for it, puts a gray second
 * text in place of the value. DrawText feeds the stored second text into DrawTextWithSecond, which
 * either hands the whole call to the base painter or has it draw the field empty and then writes
 * the text itself. FitFont chooses between shrinking and growing, and both try whole point sizes
 * through MeasureText. The LOGFONT they share by reference carries the chosen height back.
 */
#include "App/Payroll/QsfPrintPainter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Platform/Mfc/AfxGdi.h"

namespace {

// Falls back to 72 without a usable context, so one point equals one unit and the division in
// FitFont never meets zero.
int VerticalResolution(CDC* dc)
{
    const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 72;
}

// A negative lfHeight asks GDI for a character height, not a cell height: 12 points at 600 dpi
// give -100.
long HeightFor(int points, int dpi) { return -std::lround(double(points) * dpi / 72.0); }

}  // namespace

zQsfPrintPainter::zQsfPrintPainter(zflFactory* factory) : zflPrintPainter(factory) {}

zQsfPrintPainter::~zQsfPrintPainter() = default;

zpError zQsfPrintPainter::DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                   uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind,
                                   uint8_t format, uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags,
                                   uint32_t alignment, const char* text, uint16_t fit)
{
    return DrawTextWithSecond(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format, valueState,
                              valueFlags, fieldFlags, alignment, text, fit,
                              mHasSecondText ? mSecondText.c_str() : nullptr);
}

zpError zQsfPrintPainter::DrawTextWithSecond(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                             uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style,
                                             uint8_t kind, uint8_t format, uint16_t valueState, int8_t valueFlags,
                                             uint32_t fieldFlags, uint32_t alignment, const char* text, uint16_t fit,
                                             const char* secondText)
{
    if (!(fieldFlags & kQsfSecondTextFlag) || secondText == nullptr)
        return zflPrintPainter::DrawText(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format,
                                         valueState, valueFlags, fieldFlags, alignment, text, fit);
    // The base still handles the field's frame and style; the empty string only keeps the value
    // itself from being printed.
    zflPrintPainter::DrawText(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format, valueState,
                              valueFlags, fieldFlags, alignment, "", fit);
    if (rError.IsError())
        return rError;
    CDC* dc = GetDC();
    if (dc == nullptr)
        return rError;
    LOGFONT font;
    std::memset(&font, 0, sizeof font);
    BuildLogFont(style.GetStyle(), font);
    FitFont(dc, font, width, secondText);
    CFont made;
    if (!made.CreateFontIndirect(&font))
        return rError;
    CFont* previousFont = dc->SelectObject(&made);
    const COLORREF previousColour = dc->SetTextColor(RGB(128, 128, 128));
    dc->TextOut(x, y + height - 6, secondText, static_cast<int>(std::strlen(secondText)));
    dc->SetTextColor(previousColour);
    // The old font must be selected again before made is destroyed, since a GDI font may not be
    // deleted while a context holds it.
    dc->SelectObject(previousFont);
    return rError;
}

void zQsfPrintPainter::FitFont(CDC* dc, LOGFONT& font, int width, const char* text)
{
    const int dpi = VerticalResolution(dc);
    // Undoes HeightFor to whole points: -83 at 600 dpi is 9.96, so 10. A text exactly as wide as
    // the field keeps its font untouched.
    const int points = -static_cast<int>(std::lround(double(font.lfHeight) * 72.0 / dpi));
    const int now = MeasureText(dc, text, font);
    if (now > width)
        ShrinkFont(dc, text, points, font, width);
    else if (now < width)
        GrowFont(dc, text, points, font, width);
}

int zQsfPrintPainter::MeasureText(CDC* dc, const char* text, const LOGFONT& font)
{
    // 0 also means "could not be measured", which the callers take as narrower than the field.
    if (dc == nullptr || text == nullptr)
        return 0;
    CFont made;
    if (!made.CreateFontIndirect(&font))
        return 0;
    CFont* previous = dc->SelectObject(&made);
    const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    dc->SelectObject(previous);
    return size.cx;
}

void zQsfPrintPainter::ShrinkFont(CDC* dc, const char* text, int points, LOGFONT& font, int width)
{
    if (points < kQsfSmallestFitPoints)
        return;
    const int dpi = VerticalResolution(dc);
    // Starts at the current size and stops at the first one strictly narrower than the field. If
    // none is, the font stays at the smallest size tried.
    for (int size = points; size >= kQsfSmallestFitPoints; --size) {
        font.lfHeight = HeightFor(size, dpi);
        if (MeasureText(dc, text, font) < width)
            return;
    }
}

void zQsfPrintPainter::GrowFont(CDC* dc, const char* text, int points, LOGFONT& font, int width)
{
    if (points > kQsfLargestFitPoints)
        return;
    const int dpi = VerticalResolution(dc);
    int lastNarrower = points;
    for (int size = points; size <= kQsfLargestFitPoints; ++size) {
        font.lfHeight = HeightFor(size, dpi);
        // The first size that reaches the width is one too many, so the height goes back one step:
        // if 12 points fit and 13 do not, 12 is kept. If no size reaches the width, the largest
        // stays.
        if (MeasureText(dc, text, font) >= width) {
            font.lfHeight = HeightFor(lastNarrower, dpi);
            return;
        }
        lastNarrower = size;
    }
}

zQsfPrintFactory::~zQsfPrintFactory() = default;

zflPrintPainter* zQsfPrintFactory::CreatePrintPainter(zpError& rError)
{
    rError = kNoError;
    // The nothrow form turns a failed allocation into the null pointer tested below.
    auto* painter = new (std::nothrow) zQsfPrintPainter(this);
    if (painter == nullptr)
        rError = zpError(kflErrNoMemory);
    return painter;
}
