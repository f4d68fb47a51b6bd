// zpdfPainter: documents and pages, and form images drawn into the PDF.

#include "Src/High/SS/PDF/zpdfPainter.h"

#include <cmath>
#include <string>

#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/High/SS/PDF/zpdfDocument.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Turns drawing requests with a top-left origin into calls on the current page, whose y runs
// upward. BeginPage obtains the page from the document and EndPage drops it; between them the
// line, fill and text methods pass through CanDraw, then Share, then a call on the page. Share
// uses mPage untested, so CanDraw has to come first. With no document attached, pages are still
// counted but drawing requests end quietly.
const char kThisFile[] = "zpdfPainter";
// Converts to whole tenths, rounded to the nearest: 10.26 becomes 103.
int32_t RoundTenth(double v) { return int32_t(std::lround(v * 10.0)); }
constexpr uint32_t kFillWidthFlag = 1u << 22;
}  // namespace

zpdfPainter::zpdfPainter(zpdfDocument* document) : mDocument(document) {}
zpdfPainter::~zpdfPainter() = default;

zpError zpdfPainter::StartDocument(zpError& rError, const char*, uint32_t) { return rError; }
zpError zpdfPainter::EndDocument(zpError& rError) { return rError; }
// Goes through the virtual EndDocument, so a subclass overriding that also decides what an abort
// does.
zpError zpdfPainter::AbortDocument(zpError& rError) { return EndDocument(rError); }
zpError zpdfPainter::StartNamedPage(zpError& rError, const char* title) { return BeginPage(rError, title); }

zpError zpdfPainter::StartPage(zpError& rError)
{
    std::string title = std::to_string(mPageCount + 1);
    return BeginPage(rError, title.c_str());
}

zpError zpdfPainter::BeginPage(zpError& rError, const char* title)
{
    mBandPending = 1;
    if (rError.IsError())
        return rError;
    if (mDocument) {
        mPage = mDocument->NewPage(rError, mPortrait ? 0 : 1, 0);
        if (rError.IsError())
            return rError;
        if (!mPage)
            return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    }
    // Counted only once the page exists, so a failed attempt does not use up a number in
    // StartPage's titles.
    ++mPageCount;
    const char* t = title ? title : "";
    // A run of pages with the same title gets one bookmark, on its first page: titles A, A, B mark
    // pages 1 and 3. An empty title adds none but is remembered, so A, empty, A gives two.
    if (mLastTitle != zpString(t)) {
        mLastTitle = zpString(t);
        if (mDocument && *t)
            mDocument->AddBookmark(rError, t, mPage);
    }
    return rError;
}

zpError zpdfPainter::EndPage(zpError& rError)
{
    if (mPage) {
        mPage->EndPage(rError);
        // Cleared so that CanDraw catches drawing after the page has ended, and a second EndPage
        // does nothing.
        mPage = nullptr;
    }
    return rError;
}

zpError zpdfPainter::NextBand(zpError& rError, uint16_t& left, uint16_t& top, uint16_t& right, uint16_t& bottom,
                              uint16_t& done)
{
    left = top = right = bottom = 0;
    done = 0;
    rError = kNoError;
    if (!mBandPending) {
        done = 1;
        return rError;
    }
    mBandPending = 0;
    int16_t w = 0, h = 0;
    GetPageSize(rError, w, h);
    // The single band covers the whole paper, measured from the printable corner: in portrait -24
    // to 588 across and -24 to 768 down. The unsigned parameters hold -24 as 65,512, so a reader
    // has to convert them back to signed 16-bit.
    left = uint16_t(-24);
    top = uint16_t(-24);
    right = uint16_t(w - 24);
    bottom = uint16_t(h - 24);
    return rError;
}

zpError zpdfPainter::GetResolution(zpError& rError, uint16_t& x, uint16_t& y)
{
    x = y = 72;
    return rError;
}

bool zpdfPainter::CanDraw(zpError& rError, int line)
{
    if (rError.IsError())
        return false;
    // The line number comes from the caller, so the error points at the drawing method and not at
    // this test.
    if (!mPage) {
        if (mDocument)
            rError = zpCodedError(4, kThisFile, uint32_t(line), nullptr);
        return false;
    }
    return true;
}

bool zpdfPainter::Share(zpError& rError, bool shared)
{
    return mPage->SetSharedDrawing(rError, shared).IsOK();
}

zpError zpdfPainter::DrawVerticalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                      uint16_t dashed, uint8_t colour)
{
    if (!CanDraw(rError, __LINE__) || length == 0 || !Share(rError, true))
        return rError;
    int16_t H = FlipHeight();
    // In portrait, y 100 with length 50 runs from 644 down to 594.
    return mPage->DrawLine(rError, x, int16_t(H - y), x, int16_t(H - (y + length)), widthKind, dashed, colour, 0,
                           length);
}

zpError zpdfPainter::DrawHorizontalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                        uint16_t dashed, uint8_t colour)
{
    if (!CanDraw(rError, __LINE__) || !Share(rError, true))
        return rError;
    int16_t H = FlipHeight();
    return mPage->DrawLine(rError, x, int16_t(H - y), int16_t(x + length), int16_t(H - y), widthKind, dashed,
                           colour, 1, length);
}

zpError zpdfPainter::DrawMark(zpError& rError, int16_t, int16_t, uint32_t) { return rError; }

zpError zpdfPainter::DrawVerticalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                          uint16_t dashed, uint8_t colour)
{
    return DrawVerticalLine(rError, x, y, length, widthKind, dashed, colour);
}

zpError zpdfPainter::DrawHorizontalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                            uint16_t widthKind, uint16_t dashed, uint8_t colour)
{
    return DrawHorizontalLine(rError, x, y, length, widthKind, dashed, colour);
}

zpError zpdfPainter::DrawRectangleAt(zpError& rError, double x, double y, double width, double height, uint8_t colour)
{
    if (!CanDraw(rError, __LINE__) || !Share(rError, true))
        return rError;
    double H = FlipHeight();
    // Position and size go in tenths, with a final 1; FillBox below passes whole points and 0.
    // Both give the lower edge: y 20 with height 5.5 is 744 - 25.5 = 718.5, sent as 7,185.
    return mPage->FillBox(rError, RoundTenth(x), RoundTenth(H - (y + height)), RoundTenth(width), RoundTenth(height),
                          colour, 1);
}

zpError zpdfPainter::FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour)
{
    if (!CanDraw(rError, __LINE__) || !Share(rError, true))
        return rError;
    return mPage->FillBox(rError, x, FlipHeight() - (y + height), width, height, colour, 0);
}

// Draws nothing and reports no error; zpdfCLibPainter overrides this with bitmap output.
zpError zpdfPainter::DrawBitmap(zpError& rError, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const uint8_t*)
{
    return rError;
}

zpError zpdfPainter::DrawFieldText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                   const zFieldTextRuns& runs)
{
    if (!CanDraw(rError, __LINE__) || !Share(rError, true))
        return rError;
    int16_t H = FlipHeight();
    // The box goes over as left, top, right and bottom: x 50, y 100, 200 wide and 20 high becomes
    // 50, 644, 250, 624 in portrait.
    return mPage->DrawTextRuns(rError, x, int16_t(H - y), int16_t(x + width), int16_t(H - (y + height)),
                               runs.runCount, runs.runStyles, runs.alignment, runs.decoration, runs.runTexts,
                               runs.runLengths, runs.noInset, runs.fit, runs.colour);
}

zpError zpdfPainter::DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                              uint16_t frameFlag, uint16_t, const zTextStyleIndex& style, uint8_t, uint8_t, uint16_t,
                              int8_t, uint32_t fieldFlags, uint32_t alignment, const char* text, uint16_t fit)
{
    // False marks this text as the page's own; the lines, fills and field text runs above pass
    // true.
    if (!CanDraw(rError, __LINE__) || !Share(rError, false))
        return rError;
    int16_t H = FlipHeight();
    return mPage->DrawBoxText(rError, x, int16_t(H - y), int16_t(x + width), int16_t(H - (y + height)), frameFlag,
                              style, alignment, text, fit, 0, (fieldFlags & kFillWidthFlag) ? 1 : 0);
}

zpError zpdfPainter::GetPageSize(zpError& rError, int16_t& width, int16_t& height)
{
    width = mPortrait ? 612 : 792;
    height = mPortrait ? 792 : 612;
    return rError;
}

zpError zpdfPainter::GetPrintableSize(zpError& rError, int16_t& width, int16_t& height)
{
    // The page less 24 on each side: 612 - 48 = 564 and 792 - 48 = 744. FlipHeight and
    // GetPrintableOffset rest on the same figures, so they have to change together.
    width = mPortrait ? 564 : 744;
    height = mPortrait ? 744 : 564;
    return rError;
}

zpError zpdfPainter::GetPrintableOffset(zpError& rError, int16_t& x, int16_t& y)
{
    x = y = 24;
    return rError;
}

void zpdfPainter::MeasureText(int16_t& width, uint32_t length, const char* text, WrapCache* cache)
{
    width = 0;
    // The style comes from the cache, so without one, or without a document, the width stays 0.
    if (!mDocument || !cache)
        return;
    uint16_t w = 0;
    mDocument->MeasureText(w, length, text, cache->styleIndex);
    width = int16_t(w);
}
