// zpdfPainter: the painter that draws form images into a PDF document.
//
// Form images are laid out for a printable area of 564 x 744 points (744 x
// 564 in landscape), origin at the top left, y down; the painter turns every
// request over into the PDF's orientation and hands it to the current page.
// It starts a page of the document for every page of the print job, gives
// each page a bookmark title, and prints each page in one band. Lines, fills,
// pictures and the form's captions are the form's own drawing, which the page
// may write once for every copy; the values' text is the page's own.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/P/Primary/pString.h"

class zpdfDocument;
class zpdfPage;

class zpdfPainter : public zPainterBase {
public:
    explicit zpdfPainter(zpdfDocument* document);
    ~zpdfPainter() override;

    zpError StartDocument(zpError& rError, const char* name, uint32_t unused) override;
    zpError StartNamedPage(zpError& rError, const char* title) override;
    zpError StartPage(zpError& rError) override;
    zpError EndPage(zpError& rError) override;
    zpError EndDocument(zpError& rError) override;
    zpError AbortDocument(zpError& rError) override;
    uint16_t CheckAbort() override { return 0; }
    zpError NextBand(zpError& rError, uint16_t& left, uint16_t& top, uint16_t& right, uint16_t& bottom,
                     uint16_t& done) override;
    void SetPortrait(uint16_t portrait) override { mPortrait = portrait ? 1 : 0; }
    zpError GetResolution(zpError& rError, uint16_t& x, uint16_t& y) override;
    zpError DrawVerticalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                             uint16_t dashed, uint8_t colour) override;
    zpError DrawHorizontalLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                               uint16_t dashed, uint8_t colour) override;
    zpError DrawMark(zpError& rError, int16_t x, int16_t y, uint32_t value) override;
    zpError DrawVerticalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                 uint16_t dashed, uint8_t colour) override;
    zpError DrawHorizontalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                                   uint16_t dashed, uint8_t colour) override;
    zpError DrawRectangleAt(zpError& rError, double x, double y, double width, double height,
                            uint8_t colour) override;
    zpError FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour) override;
    zpError DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t width, uint16_t height,
                       const uint8_t* bits) override;
    zpError DrawFieldText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                          const zFieldTextRuns& runs) override;
    zpError DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t frameFlag,
                     uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind, uint8_t format,
                     uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags, uint32_t alignment,
                     const char* text, uint16_t fit) override;
    zpError GetPageSize(zpError& rError, int16_t& width, int16_t& height) override;
    zpError GetPrintableSize(zpError& rError, int16_t& width, int16_t& height) override;
    zpError GetPrintableOffset(zpError& rError, int16_t& x, int16_t& y) override;
    void MeasureText(int16_t& width, uint32_t length, const char* text, WrapCache* cache) override;
    virtual zpError BeginPage(zpError& rError, const char* title);

    zpdfDocument* GetDocument() const { return mDocument; }
    zpdfPage* GetCurrentPage() const { return mPage; }
    bool IsPortrait() const { return mPortrait != 0; }
    int32_t GetPageCount() const { return mPageCount; }
    // The printable height that turns y over: 744 portrait, 564 landscape.
    int16_t FlipHeight() const { return mPortrait ? 744 : 564; }

protected:
    // Error 4 when a document is attached but no page is current; false when
    // nothing is to be drawn.
    bool CanDraw(zpError& rError, int line);
    // Tells the current page what the drawing that follows is: the form's
    // own rules, fills, captions and pictures (shared by every copy) or a
    // value (the page's own). False after an error.
    bool Share(zpError& rError, bool shared);

    zpdfDocument* mDocument;
    zpdfPage* mPage = nullptr;
    uint16_t mBandPending = 0;
    uint16_t mPortrait = 1;
    int32_t mPageCount = 0;
    zpString mLastTitle;
};
