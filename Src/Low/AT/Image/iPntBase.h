// zPainterBase: the one drawing interface of every form picture.
//
// Window, paper and PDF all draw a form through this class. Form images speak
// in the template's image units; the painter holds the resolutions, zoom,
// origin and print alignment, converts image units to device units (16-bit
// results, truncated toward zero), fits a printed image onto its page, cuts
// what a drawing window rejects, and wraps text. Concrete painters supply the
// device slots (marked pure here), in the slot order below, which the GDI, PDF
// and application painters only override.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/AT/Image/iGridCel.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/P/OSFS/osMovObj.h"
#include "Src/Low/P/Primary/pError.h"

// Slot 31 keeps its name where the Windows drawing header is seen too (it maps DrawText to DrawTextA).
#ifdef DrawText
#undef DrawText
#endif

class zpString;

// The text data of one field box, refilled by the form images for each field.
struct zTextImageRecord {
    uint16_t frameFlag = 0;   // bit 0 of the field image's flag byte
    uint16_t secondFlag = 0;  // bit 1
    zTextStyleIndex style;
    uint32_t alignment = 0;   // 0 left, 1 right, 2 centred, 3 justified
    uint8_t kind = 0;         // field kind byte of the template record
    uint8_t format = 0;       // second byte of the template record
    uint32_t fieldFlags = 0;  // the template field's flag word
    uint16_t valueState = 0;  // value state flags (0x800: note marker)
    int8_t valueFlags = 0;    // bit 4 italic override; negative: error colour
    const char* text = nullptr;  // none: nothing is drawn
    uint16_t lineMode = 1;
    uint16_t fieldNumber = 0;
    uint16_t row = 0;
    uint16_t arrayNumber = 0;
    // The cell the value came from, kept where the address above is cleared (a totals row).
    uint16_t secondFieldNumber = 0;
    uint16_t secondRow = 0;
    uint16_t secondArrayNumber = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;  // image units
    uint16_t lineCount = 0;   // wrapped lines, the painter's own part
};

// A field box in device units and the text data it shows.
struct zTextDrawRecord {
    int16_t x = 0, y = 0, width = 0, height = 0;
    const zTextImageRecord* data = nullptr;
};

// One text run of a field box.
struct zTextRunBox {
    int16_t x = 0, width = 0;
    uint8_t attr[3] = {0, 0, 0};
    uint32_t value = 0;
};

// The nine values of a text image handed to DrawFieldText unchanged.
struct zFieldTextRuns {
    uint16_t runCount = 0;
    const zTextStyleIndex* runStyles = nullptr;
    uint8_t alignment = 0;
    uint8_t decoration = 0;  // 0 none, 1 dot leaders, 2 check glyph and leaders
    const uint16_t* runLengths = nullptr;
    const char* const* runTexts = nullptr;
    uint16_t noInset = 0;
    uint16_t fit = 0;
    uint8_t colour = 0;
};

// Print alignment for pre-printed stock: device offsets and a zoom delta.
struct zPrintAdjustment {
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t zoomDelta = 0;
};

class zPainterBase : public zosMoveableObject {
public:
    // {offset of the line's first character from the text start, characters}
    struct LineEntry {
        uint32_t offset;
        uint32_t count;
        bool operator==(const LineEntry& o) const { return offset == o.offset && count == o.count; }
    };
    using LineList = std::vector<LineEntry>;

    // The context of one WrapText call.
    class WrapCache {
    public:
        WrapCache(uint32_t style, int16_t width, int16_t deviceWidth);
        virtual ~WrapCache();
        uint32_t style;
        zTextStyleIndex styleIndex;
        int16_t width;
        int16_t deviceWidth;
    };

    zPainterBase();
    ~zPainterBase() override;

    // --- virtual operations, in slot order (0-2 are the destructor and zpBase's) ---
    virtual zpError StartDocument(zpError& rError, const char* name, uint32_t unused) = 0;   // 3
    virtual zpError StartNamedPage(zpError& rError, const char* label);                     // 4
    virtual zpError StartPage(zpError& rError) = 0;                                          // 5
    virtual zpError EndPage(zpError& rError) = 0;                                            // 6
    virtual zpError EndDocument(zpError& rError) = 0;                                        // 7
    virtual zpError AbortDocument(zpError& rError) = 0;                                      // 8
    virtual uint16_t CheckAbort() = 0;                                                       // 9
    virtual uint16_t HookQuery();                                                            // 10
    virtual void HookValue(uint32_t value);                                                  // 11
    virtual zpError NextBand(zpError& rError, uint16_t& left, uint16_t& top, uint16_t& right,
                             uint16_t& bottom, uint16_t& done) = 0;                          // 12
    virtual void SetPortrait(uint16_t portrait) = 0;                                         // 13
    virtual zpError FitImageToPage(zpError& rError, uint16_t left, uint16_t top, uint16_t right,
                                   uint16_t bottom, uint16_t extentWidth, uint16_t extentHeight,
                                   uint16_t alignLeft);                                      // 14
    virtual void Hook();                                                                     // 15
    virtual void WrapText(LineList& lines, const zpString& text, uint32_t style, int16_t width);  // 16
    virtual void SetClipRect(int16_t top, int16_t left, int16_t bottom, int16_t right);      // 17
    virtual void ResetClip();                                                                // 18
    virtual zpError GetResolution(zpError& rError, uint16_t& x, uint16_t& y) = 0;            // 19
    virtual zpError DrawRectangle(zpError& rError, double x1, double y1, double x2, double y2,
                                  uint8_t colour);                                           // 20
    virtual zpError DrawVerticalLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                     uint16_t widthKind, uint16_t dashed, uint8_t colour) = 0;  // 21
    virtual zpError DrawHorizontalLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                       uint16_t widthKind, uint16_t dashed, uint8_t colour) = 0;  // 22
    virtual zpError DrawMark(zpError& rError, int16_t x, int16_t y, uint32_t value) = 0;     // 23
    virtual zpError DrawVerticalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                         uint16_t widthKind, uint16_t dashed, uint8_t colour) = 0;  // 24
    virtual zpError DrawHorizontalGridLine(zpError& rError, int16_t x, int16_t y, int16_t length,
                                           uint16_t widthKind, uint16_t dashed, uint8_t colour) = 0;  // 25
    virtual zpError DrawRectangleAt(zpError& rError, double x, double y, double width, double height,
                                    uint8_t colour);                                         // 26
    virtual zpError FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                            uint8_t colour) = 0;                                             // 27
    virtual zpError DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t width,
                               uint16_t height, const uint8_t* bits) = 0;                    // 28
    virtual zpError DrawFieldText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                  const zFieldTextRuns& runs) = 0;                           // 29
    virtual zpError DrawTextRecord(zpError& rError, const zTextDrawRecord& record);          // 30
    virtual zpError DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                             uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style,
                             uint8_t kind, uint8_t format, uint16_t valueState, int8_t valueFlags,
                             uint32_t fieldFlags, uint32_t alignment, const char* text,
                             uint16_t fit) = 0;                                              // 31
    virtual zpError GetPageSize(zpError& rError, int16_t& width, int16_t& height) = 0;       // 32
    virtual zpError GetPrintableSize(zpError& rError, int16_t& width, int16_t& height) = 0;  // 33
    virtual zpError GetPrintableOffset(zpError& rError, int16_t& x, int16_t& y) = 0;         // 34
    virtual WrapCache* CreateWrapCache(uint32_t style, int16_t width);                       // 35
    virtual void SelectWrapFont(const zTextStyleIndex& style, WrapCache* cache);             // 36
    virtual void ReleaseWrapFont(WrapCache* cache, uint16_t exceptionPassing);               // 37
    virtual void WrapSegment(LineList& lines, const char* textStart, const char* first,
                             const char* pastLast, WrapCache* cache);                        // 38
    virtual void FitText(uint32_t& count, uint32_t length, const char* text, WrapCache* cache);  // 39
    virtual void FindBreakBackward(uint32_t& length, const char* text, WrapCache* cache);    // 40
    virtual void MeasureText(int16_t& width, uint32_t length, const char* text, WrapCache* cache);  // 41

    // --- scale ---
    zpError SetImageResolution(zpError& rError, uint16_t x, uint16_t y);
    zpError SetZoom(zpError& rError, uint16_t percent);
    zpError SetOrigin(zpError& rError, int16_t x, int16_t y);
    // A device that cannot tell its resolution (a host's metafile, a preview)
    // is drawn at the dots per inch named here, in place of what the device
    // reports, until cleared; 10250 for a zero value, nothing changed.
    zpError SetDeviceResolution(zpError& rError, uint16_t x, uint16_t y);
    void ClearDeviceResolution();
    void GetOrigin(int16_t& x, int16_t& y) const { x = mOriginX; y = mOriginY; }
    void GetImageResolution(uint16_t& x, uint16_t& y) const { x = mImageResX; y = mImageResY; }
    uint16_t GetZoom() const { return mZoom; }
    zpError RecalculateScale(zpError& rError);

    // --- conversions (16-bit results, truncated toward zero) ---
    void ImageToDevice(int32_t x, int32_t y, int16_t& dx, int16_t& dy) const;
    int16_t ImageToDeviceX(int32_t x) const;
    int16_t ImageToDeviceY(int32_t y) const;
    double ImageToDeviceXd(double x) const;
    double ImageToDeviceYd(double y) const;
    void DeviceToImage(int32_t dx, int32_t dy, int16_t& x, int16_t& y) const;
    void DeviceToImageX(int32_t dx, int16_t& x) const { x = DeviceToImageX(dx); }
    void DeviceToImageY(int32_t dy, int16_t& y) const { y = DeviceToImageY(dy); }
    int16_t DeviceToImageX(int32_t dx) const;
    int16_t DeviceToImageY(int32_t dy) const;
    int16_t PointsToDevice(double points) const;
    int16_t GetLineWidth(uint16_t kind, bool vertical) const;
    // 1 when the size changed.
    uint16_t ScaleBitmapSize(uint16_t dpi, uint16_t& width, uint16_t& height);
    zpError GetPrintableImageSize(zpError& rError, int16_t& width, int16_t& height);
    zTextDrawRecord MakeTextRect(const zTextImageRecord& record, int32_t shiftX, int32_t shiftY) const;
    zTextRunBox ConvertTextRun(const zTextRunBox& run) const;

    // --- print alignment ---
    void SetPrintAdjustment(const zPrintAdjustment& adjustment);
    void ClearPrintAdjustment() { mAdjustOn = 0; }
    bool IsAdjustmentOn() const { return mAdjustOn != 0; }
    bool IsOutsidePrintable() const { return mOutsidePrintable != 0; }

    // --- the form and page the print driver is printing (the device may label its pages) ---
    void SetCurrentFormId(const char* id)
    {
        for (int i = 0; i < 8; ++i)
            mCurrentFormId[i] = id && id[i] ? id[i] : ' ';
        mCurrentFormId[8] = 0;
    }
    const char* GetCurrentFormId() const { return mCurrentFormId; }  // 8 characters, blank-padded
    void SetCurrentPageNumber(uint32_t page) { mCurrentPage = page; }
    uint32_t GetCurrentPageNumber() const { return mCurrentPage; }

    // --- the drawing window (continuation statements draw a part of a form elsewhere) ---
    void SetDrawWindow(int16_t top, int16_t left, int16_t height, int16_t width, int16_t shiftX,
                       int16_t shiftY);
    void ClearDrawWindow() { mWindowOn = 0; }
    bool IsDrawWindowOn() const { return mWindowOn != 0; }
    void GetDrawWindow(int16_t& top, int16_t& left, int16_t& height, int16_t& width) const
    {
        top = mWindowTop;
        left = mWindowLeft;
        height = mWindowHeight;
        width = mWindowWidth;
    }

    // --- image-unit drawing ---
    zpError DrawBitmapImage(zpError& rError, int32_t x, int32_t y, uint16_t dpi, uint16_t width,
                            uint16_t height, const uint8_t* bits, uint16_t placement);
    zpError DrawHorizontalCLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                                uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour);
    zpError DrawVerticalCLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                              uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour);
    zpError DrawHorizontalGLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                                uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour);
    zpError DrawVerticalGLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                              uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour);
    zpError DrawFillImage(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint8_t colour, uint8_t edges, bool tenths);
    zpError DrawFillTenths(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint8_t colour);
    zpError DrawFieldTextImage(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                               const zFieldTextRuns& runs);
    zpError DrawDoubleRule(zpError& rError, int32_t x, int32_t y, int32_t length);
    zpError DrawMarkImage(zpError& rError, int32_t x, int32_t y, uint32_t value);
    // offset: two doubles added to the device box, or null.
    zpError DrawTextImage(zpError& rError, const zTextImageRecord& record, const double* offset = nullptr);
    // The cell's lines one under the other; errors other than 10253 and 10254 are thrown.
    zpError DrawTextLines(zpError& rError, const zifGrid::FormattedCell& cell, uint16_t rowLineCount,
                          int32_t base, const double* offset, int32_t lineStep);
    // At a device position: base 0, line step 1.
    zpError DrawTextLinesAt(zpError& rError, const zifGrid::FormattedCell& cell, uint16_t rowLineCount,
                            double y, double x);

protected:
    // Window state; public setters above.
    uint16_t mWindowOn = 0;
    int16_t mWindowShiftX = 0, mWindowShiftY = 0;
    int16_t mWindowTop = 0, mWindowLeft = 0;
    int16_t mWindowHeight = 0, mWindowWidth = 0;
    int16_t mAdjustX = 0, mAdjustY = 0;
    int16_t mAdjustZoom = 0;
    uint16_t mAdjustOn = 0;
    uint16_t mOutsidePrintable = 0;
    int16_t mPrintableWidth = 0, mPrintableHeight = 0;
    int16_t mOriginX = 0, mOriginY = 0;
    uint16_t mImageResX = 1, mImageResY = 1;
    uint16_t mDeviceResX = 1, mDeviceResY = 1;
    uint16_t mNamedResX = 0, mNamedResY = 0;  // 0: the device's own
    uint16_t mPointResX = 72, mPointResY = 72;
    uint16_t mZoom = 100;
    double mDeviceToImageX = 1.0, mDeviceToImageY = 1.0;
    int16_t mImageOriginX = 0, mImageOriginY = 0;
    double mImageToDeviceX = 1.0, mImageToDeviceY = 1.0;
    int16_t mOffsetX = 0, mOffsetY = 0;
    double mDevicePerPointX = 0.0, mDevicePerPointY = 0.0;
    uint8_t mScalingX = 0, mScalingY = 0;
    char mCurrentFormId[9] = "        ";
    uint32_t mCurrentPage = 0;

private:
    zpError RereadAndRecalculate(zpError& rError);
    // Window tests: false when the window rejects the primitive; moves and cuts it otherwise.
    bool WindowHorizontal(int32_t& x, int32_t& y, int32_t& length, bool& startJoin, bool& endJoin,
                          bool grid) const;
    bool WindowVertical(int32_t& x, int32_t& y, int32_t& length, bool& startJoin, bool& endJoin,
                        bool grid) const;
    bool WindowPoint(int32_t& x, int32_t& y) const;
    zpError HorizontalLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                           uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour, bool grid);
    zpError VerticalLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                         uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour, bool grid);
    zpError AxisLine(zpError& rError, bool vertical, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                     uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour, bool grid);
    zpError DrawCellLine(zpError& rError, const zifGrid::FormattedCell& cell, const char* text,
                         int32_t y, int32_t height, const double* offset);
};
