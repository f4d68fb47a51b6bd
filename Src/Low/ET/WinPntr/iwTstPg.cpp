// zwPainter::PrintTestPage: the page that tells support staff what a printer does.
#include <cstdio>
#include <ctime>
#include <string>

#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"

namespace {
// Holding the function in a local static creates it on first use, so it is ready whatever the
// start-up order of other static objects.
std::function<std::time_t()>& Clock()
{
    static std::function<std::time_t()> clock;
    return clock;
}

bool Supports(HDC dc, int escape)
{
    // QUERYESCSUPPORT takes the escape's number as its input data; a result above 0 means the
    // driver has it.
    return Escape(dc, QUERYESCSUPPORT, sizeof(int), reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
}

std::string MarginText(int32_t margin, int32_t resolution)
{
    char text[96];
    // A margin of 75 at 300 dots per inch gives "0.2500 inch (75 du)". A resolution of 0 is
    // replaced by 1 to avoid dividing by zero.
    std::snprintf(text, sizeof text, "%.4f inch (%ld du)", double(margin) / double(resolution ? resolution : 1),
                  long(margin));
    return text;
}

void Fill(HDC dc, int l, int t, int r, int b)
{
    // FillRect leaves out the right and bottom edges, so a rectangle from 300 to 301 is one unit
    // thick. The stock brush must not be deleted.
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
}  // namespace

// An empty function brings back the system time, because PrintTestPage tests the clock before
// calling it.
void zwPainter::SetTestPageClock(std::function<std::time_t()> clock) { Clock() = std::move(clock); }

void zwPainter::PrintTestPage()
{
    if (!mDC || !OutputDC())
        return;
    HDC dc = OutputDC();
    zpError status(kNoError);
    if (StartPage(status).IsError())
        return;
    int logY = GetDeviceCaps(AttribDC(), LOGPIXELSY);
    // A 12-point height in device units, with 36 added to round to the nearest: at 300 dpi (3600 +
    // 36) / 72 gives 50. The minus sign asks for character height without internal leading.
    HFONT font = CreateFontA(-int((12LL * logY + 36) / 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0,
                             0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
    if (!font)
        return;
    HGDIOBJ previousFont = SelectObject(dc, font);
    // Text is drawn on the output context but measured on the attribute context, so when they
    // differ both need the font.
    if (AttribDC() != dc)
        SelectObject(AttribDC(), font);
    // Puts the previous font back before deleting ours, since a font must not be deleted while a
    // context has it selected.
    auto finish = [&](bool endPage) {
        if (endPage)
            ::EndPage(dc);
        SelectObject(dc, previousFont);
        if (AttribDC() != dc)
            SelectObject(AttribDC(), previousFont);
        DeleteObject(font);
    };
    TEXTMETRICA tm{};
    GetTextMetricsA(AttribDC(), &tm);
    // The average character width and the line height form the grid on which all text is placed.
    int32_t c = tm.tmAveCharWidth, l = tm.tmHeight + tm.tmExternalLeading;
    int version = GetDeviceCaps(AttribDC(), DRIVERVERSION);
    uint16_t resX = 0, resY = 0;
    int16_t pageW = 0, pageH = 0, printW = 0, printH = 0, offX = 0, offY = 0;
    GetResolution(status, resX, resY);
    GetPageSize(status, pageW, pageH);
    GetPrintableSize(status, printW, printH);
    GetPrintableOffset(status, offX, offY);
    if (status.IsError()) {
        finish(false);
        return;
    }
    // What is left of the page after the offset and the printable part: 2550 - 75 - 2400 gives a
    // right margin of 75.
    int32_t rightMargin = pageW - offX - printW;
    int32_t bottomMargin = pageH - offY - printH;

    auto line = [&](int row, int column, const std::string& text) {
        TextOutA(dc, column * c, row * l, text.c_str(), int(text.size()));
    };
    // Labels start at grid column 5 and values at column 25.
    auto row = [&](int r, const char* label, const std::string& value) {
        line(r, 5, label);
        line(r, 25, value);
    };

    std::time_t now = Clock() ? Clock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[128] = {};
    std::strftime(date, sizeof date, "%A, %B %d, %Y %I:%M %p", &local);
    line(11, 5, std::string("THIS IS A PRINTER TEST PAGE: ") + date);
    line(13, 5, "Should you need to contact Velanor technical support for printing problems,");
    line(14, 5, "the technical support representative may ask for the following information");
    line(15, 5, "printed on this page.");
    line(17, 5, "If you aren't having printing problems, you can disregard this page.");

    zpString device, driver, port;
    if (mPrintDC) {
        mPrintDC->GetDeviceName(device);
        mPrintDC->GetDriverName(driver);
        mPrintDC->GetPortName(port);
    }
    char versionText[32];
    // The high byte is the major number and the low byte the minor, padded to two digits: 0x0403
    // prints as "4.03".
    std::snprintf(versionText, sizeof versionText, "%ld.%02ld", long((version >> 8) & 0xFF), long(version & 0xFF));
    row(20, "Printer name:", device.GetText());
    row(21, "Printer driver:", driver.GetText());
    row(22, "Driver version:", versionText);
    row(23, "Port:", port.GetText());
    row(25, "Left margin:", MarginText(offX, resX));
    row(26, "Top margin:", MarginText(offY, resY));
    row(27, "Right margin:", MarginText(rightMargin, resX));
    row(28, "Bottom margin:", MarginText(bottomMargin, resY));

    std::string banding;
    // True only when the driver supports banding and the user has not switched it off; the pattern
    // row below depends on it. Without a print context there is no setting to consult, and driver
    // support is enough.
    bool bandingUsable = false;
    if (Supports(dc, BANDINFO)) {
        banding = "Supported";
        if (mPrintDC && !mPrintDC->GetSetting(zwPrintDeviceContext::kUseBanding))
            banding += "; Disabled";
        else
            bandingUsable = true;
    } else {
        banding = "Not Supported";
    }
    row(30, "Banding:", banding);
    std::string pattern;
    if (Supports(dc, DRAWPATTERNRECT)) {
        pattern = "Supported";
        if (mPrintDC && !mPrintDC->GetSetting(zwPrintDeviceContext::kUsePatternRect))
            pattern += "; Disabled";
        else if (!bandingUsable)
            pattern += "; Disabled (requires banding)";
    } else {
        pattern = "Not Supported";
    }
    row(31, "Pattern Rect:", pattern);
    row(33, "Display DPI:", std::to_string(resX) + " by " + std::to_string(resY));
    if (DetectPostScript())
        row(35, "PostScript:", "Detected");

    POINT oldOrigin{0, 0};
    // Moves the origin from the printable area to the corner of the sheet, so the shapes below use
    // page coordinates. The text above was placed from the old origin and must come first.
    SetViewportOrgEx(dc, -offX, -offY, &oldOrigin);
    // One inch each way on a letter page: 5100 / 8.5 and 6600 / 11 both give 600. Other paper
    // sizes stretch the pattern in proportion.
    double u = pageW / 8.5, v = pageH / 11.0;
    // Four black corner blocks run to the page edges; what the printer cuts off them shows its
    // unprintable margins.
    Fill(dc, -offX, -offY, int(u), int(v));
    Fill(dc, int(7.5 * u), -offY, pageW, int(v));
    Fill(dc, -offX, int(10 * v), int(u), pageH);
    Fill(dc, int(7.5 * u), int(10 * v), pageW, pageH);
    // Horizontal rules half a unit of v apart: with v at 600 the first lies at 300 and the last at
    // 6300, each one device unit thick.
    for (int i = 1; i <= 21; ++i)
        Fill(dc, int(1.5 * u), int(i * v * 0.5), int(7 * u), int(i * v * 0.5 + 1.0));
    ::EndPage(dc);
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    // The page has just been ended, so finish only restores and deletes the font.
    finish(false);
}
