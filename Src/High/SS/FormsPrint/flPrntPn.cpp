// zflPrintPainter: documents, abort checks and the lines, marks and grids printed on paper.

#include "Src/High/SS/FormsPrint/flPrntPn.h"

#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Win/Af/AppFrame/afPrint.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"

namespace {

// Fit modes while a text call runs.
constexpr uint32_t kFitNone = 0;
// In this mode MeasureRuns hands back the GDI painter's result as it is; only the two modes after
// it switch on the minimum size.
constexpr uint32_t kFitRuns = 1;
// At the minimum size, characters are also dropped from the end until the text fits the width.
constexpr uint32_t kFitCut = 2;
// The text is held at the minimum size with its full length, even if it is then wider than the
// box.
constexpr uint32_t kFitKeep = 3;

// Resets the fit mode however the call ends.
class FitMode {
public:
    // Writes straight into the painter's member through the reference, so the guard must be a
    // named local that lives until the base call returns. The destructor goes back to kFitNone and
    // not to the earlier value, so guards on one painter must not be nested.
    FitMode(uint32_t& mode, uint32_t value) : mMode(mode) { mMode = value; }
    ~FitMode() { mMode = kFitNone; }
    FitMode(const FitMode&) = delete;
    FitMode& operator=(const FitMode&) = delete;

private:
    uint32_t& mMode;
};

// Shared by all print painters. Each painter adds at most one, and its mCountedBusy remembers
// whether it did.
uint32_t gPrintBusyCount = 0;

}  // namespace

zflPrintPainter::zflPrintPainter(zflFactory* factory) : zwPainter(0), mFactory(factory) {}

zflPrintPainter::~zflPrintPainter() { EndSession(); }

uint32_t zflPrintPainter::GetPrintBusyCount() { return gPrintBusyCount; }

// Can be called repeatedly and without a session: the count is lowered only when this painter
// raised it, so StartDocument, EndDocument, AbortDocument and the destructor can all call it.
void zflPrintPainter::EndSession()
{
    mSession.reset();
    if (mCountedBusy) {
        mCountedBusy = false;
        --gPrintBusyCount;
    }
}

zpError zflPrintPainter::StartDocument(zpError& rError, const char* name, uint32_t unused)
{
    if (rError.IsError())
        return rError;
    if (!mFactory)
        return rError = zpError(kflErrNoMemory);
    // A session left from an earlier document goes first, together with its count, so the painter
    // never holds two.
    EndSession();
    mSession.reset(mFactory->CreatePrintSession(rError));
    if (!mSession)
        return rError;
    mSession->Start(rError, this);
    if (rError.IsError())
        return rError;
    // Counted only after Start succeeded. When Start fails, the session object stays in mSession
    // with mCountedBusy false, and the next EndSession destroys it without lowering the count.
    mCountedBusy = true;
    ++gPrintBusyCount;
    return zwPainter::StartDocument(rError, name, unused);
}

zpError zflPrintPainter::EndDocument(zpError& rError)
{
    // The base call comes first, so the session still stands while the document is being closed.
    // The session is ended whatever the base call reports.
    zwPainter::EndDocument(rError);
    EndSession();
    return rError;
}

zpError zflPrintPainter::AbortDocument(zpError& rError)
{
    EndSession();
    // The document is closed as usual, never aborted at the spooler; a
    // cancel has already stopped the job through the abort procedure.
    zpError ended(kNoError);
    if (EndPage(ended).IsOK())
        EndDocument(ended);
    return rError = zpError(kNoError);
}

uint16_t zflPrintPainter::CheckAbort()
{
    // The pump has to run before the flag is read: a cancel click still waiting in the message
    // queue counts only once it has been handled.
    zafPrintAbortProc(OutputDC(), 0);
    return static_cast<uint16_t>(zafGetPrintUserAbort());
}

// Changes the caller's copies of the coordinates, so each drawing override calls it exactly once
// before its base call; widths, heights and lengths are not touched. With an offset of (-12, 5),
// the point (100, 200) becomes (88, 205).
void zflPrintPainter::Shift(int16_t& x, int16_t& y) const
{
    int16_t dx = 0, dy = 0;
    GetPrintOffset(dx, dy);
    x = int16_t(x + dx);
    y = int16_t(y + dy);
}

zpError zflPrintPainter::DrawVerticalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                          uint16_t dashed, uint8_t colour)
{
    Shift(x, y);
    return zwPainter::DrawVerticalLine(rError, x, y, length, widthKind, dashed, colour);
}

zpError zflPrintPainter::DrawHorizontalLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                            uint16_t widthKind, uint16_t dashed, uint8_t colour)
{
    Shift(x, y);
    return zwPainter::DrawHorizontalLine(rError, x, y, length, widthKind, dashed, colour);
}

zpError zflPrintPainter::DrawMark(zpError& rError, int16_t x, int16_t y, uint32_t value)
{
    Shift(x, y);
    return zwPainter::DrawMark(rError, x, y, value);
}

zpError zflPrintPainter::DrawVerticalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                              uint16_t widthKind, uint16_t dashed, uint8_t colour)
{
    Shift(x, y);
    return zwPainter::DrawVerticalGridLine(rError, x, y, length, widthKind, dashed, colour);
}

zpError zflPrintPainter::DrawHorizontalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                                uint16_t widthKind, uint16_t dashed, uint8_t colour)
{
    Shift(x, y);
    return zwPainter::DrawHorizontalGridLine(rError, x, y, length, widthKind, dashed, colour);
}

zpError zflPrintPainter::FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                 uint8_t colour)
{
    Shift(x, y);
    return zwPainter::FillBox(rError, x, y, width, height, colour);
}

zpError zflPrintPainter::DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t width,
                                    uint16_t height, const uint8_t* bits)
{
    Shift(x, y);
    return zwPainter::DrawBitmap(rError, x, y, dpi, width, height, bits);
}

zpError zflPrintPainter::DrawFieldText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                       const zFieldTextRuns& runs)
{
    Shift(x, y);
    // The mode has to be set before the base call, because MeasureRuns reads it while that call
    // runs.
    FitMode mode(mTextFitMode, kFitRuns);
    return zwPainter::DrawFieldText(rError, x, y, width, height, runs);
}

zpError zflPrintPainter::DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                  uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind,
                                  uint8_t format, uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags,
                                  uint32_t alignment, const char* text, uint16_t fit)
{
    Shift(x, y);
    // Kinds 7 and 22 may lose characters at the end; text of every other kind keeps all of them.
    FitMode mode(mTextFitMode, kind == 7 || kind == 22 ? kFitCut : kFitKeep);
    return zwPainter::DrawText(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format, valueState,
                               valueFlags, fieldFlags, alignment, text, fit);
}

// Lets the GDI painter fit the text first and steps in only if that made the first style's font
// smaller than mMinimumPoints. It then rewrites reduction and totalWidth for the minimum size and,
// in cut mode, also the length and breakCount. The return value is the base painter's in every
// case.
uint16_t zflPrintPainter::MeasureRuns(zpError& rError, int16_t width, uint16_t runCount,
                                      const zTextStyleIndex* styles, const uint16_t* lengths,
                                      const char* const* texts, int32_t& totalWidth, int32_t& breakCount,
                                      int32_t& breakCharWidth, int16_t& reduction, uint16_t fit, uint16_t justify)
{
    const uint16_t compressed = zwPainter::MeasureRuns(rError, width, runCount, styles, lengths, texts, totalWidth,
                                                       breakCount, breakCharWidth, reduction, fit, justify);
    // A minimum of 0 points turns the limit off. Only the first run is looked at below, so its
    // style, length and text must be present.
    if (rError.IsError() || mMinimumPoints == 0 || (mTextFitMode != kFitCut && mTextFitMode != kFitKeep) ||
        runCount == 0 || !styles || !lengths || !texts || !texts[0])
        return compressed;
    zpString face;
    uint16_t points = 0, bold = 0;
    uint8_t italic = 0, widthPercent = 0;
    zpError info(kNoError);
    GetStyleInfo(info, styles[0].GetStyle(), face, points, bold, italic, widthPercent);
    if (info.IsError())
        return compressed;
    const int32_t minimum = PointsToDevice(mMinimumPoints);
    const int32_t styleSize = PointsToDevice(points);
    // Nothing to do if the fitted size still reaches the minimum, or if the style itself is no
    // larger than the minimum and so has no room to shrink.
    if (styleSize - reduction >= minimum || styleSize <= minimum)
        return compressed;

    // In device units: a style size of 100, a minimum of 60 and a fitted reduction of 50 would
    // print at 50, so the reduction becomes 100 - 60 = 40.
    reduction = int16_t(styleSize - minimum);
    int32_t height = 0;
    zpError select(kNoError);
    // The font must be selected at the new size before measuring, since TextExtent would otherwise
    // give the width at the earlier size.
    SelectTextFont(select, styles[0].GetStyle(), reduction, height, 0);
    if (select.IsError())
        return compressed;
    const char* text = texts[0];
    SIZE size{0, 0};
    TextExtent(text, lengths[0], size);
    totalWidth = size.cx;
    if (mTextFitMode != kFitCut)
        return compressed;
    // Only the value of a single text reaches here, whose length the GDI
    // painter keeps in a variable of its own and draws by afterwards.
    auto* length = const_cast<uint16_t*>(&lengths[0]);
    TEXTMETRICA metrics{};
    GetTextMetricsA(AttribDC(), &metrics);
    const char breakChar = char(metrics.tmBreakChar);
    // The thickness in mThick is taken off the width before the text is compared with it.
    const int32_t available = width - mThick;
    // Drops one character per pass and measures again. With 90 available and widths of 104, 97 and
    // 89 for 12, 11 and 10 characters, it stops at length 10. A text that never fits ends at
    // length 0.
    while (totalWidth > available && *length > 0) {
        --*length;
        // After the decrement this index is the character just dropped. A dropped break character
        // must leave breakCount too, so that the count matches the text that remains.
        if (text[*length] == breakChar && breakCount > 0)
            --breakCount;
        TextExtent(text, *length, size);
        totalWidth = size.cx;
    }
    return compressed;
}
