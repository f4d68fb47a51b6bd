// zwPainter: the painter that draws form images on a device context.
//
// A window's or memory context on screen, or a printer context made by
// zwPrintDeviceContext. It reads the device's resolution and page geometry,
// drives the document, page and band calls when printing, and draws lines,
// fills, bitmaps, buttons and glyphs with raster operations, or on printers
// that support them with pattern-rectangle escapes. Form text comes out in
// the form fonts, coloured by the field's state, and is compressed or shrunk
// when it does not fit its box.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

#include "Src/Low/AT/Image/iPntBase.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Src/Low/P/Primary/pString.h"

// DrawText here is the painter's slot 31; the Windows call is DrawTextA.
#ifdef DrawText
#undef DrawText
#endif

class zwPrintDeviceContext;
struct zwdTextStyle;

// Error codes of the painter.
inline constexpr Error_t_t kPainterNoDevice = 10250;
inline constexpr Error_t_t kPainterBadStyle = 10251;
inline constexpr Error_t_t kPainterCompressed = 10253;
inline constexpr Error_t_t kPainterTooWide = 10254;

// The library's drawing options: whether colour pictures are shown.
struct zwdDrawingOptions {
    int16_t enabled = 1;
    int16_t capability = -1;  // -1 not yet known, else whether the display shows 256 colours or more
};
zwdDrawingOptions& zwdGetDrawingOptions();
bool zwdColourCapable();
// The palette of the form colours, made when the library loads.
HPALETTE zwdGetPalette();

class zwPainter : public zPainterBase {
public:
    class WinWrapCache : public WrapCache {
    public:
        using WrapCache::WrapCache;
        ~WinWrapCache() override;
        HGDIOBJ previousFont = nullptr;
        HFONT font = nullptr;
    };

    explicit zwPainter(uint16_t fieldColours);
    ~zwPainter() override;

    // --- device ---
    void AttachDC(CDC* dc);
    void SetPrintDeviceContext(zwPrintDeviceContext* dc);
    CDC* GetDC() const { return mDC; }
    zwPrintDeviceContext* GetPrintDeviceContext() const { return mPrintDC; }
    void SetPrintOffset(int16_t x, int16_t y) { mPrintOffsetX = x; mPrintOffsetY = y; }
    void GetPrintOffset(int16_t& x, int16_t& y) const { x = mPrintOffsetX; y = mPrintOffsetY; }
    void EnableBoxErase() { mBoxEraseOff = 0; }
    void DisableBoxErase() { mBoxEraseOff = 1; }
    bool IsBoxEraseOn() const { return mBoxEraseOff == 0; }
    void ReleaseFont();
    bool DetectPostScript();
    bool IsBandingOn() const { return mBanding != 0; }
    bool IsPatternRectOn() const { return mPatternRect != 0; }
    bool IsPostScript() const { return mPostScript != 0; }
    int16_t GetThinLineWidth() const { return mThin; }
    int16_t GetThickLineWidth() const { return mThick; }

    // --- base slots ---
    zpError StartDocument(zpError& rError, const char* name, uint32_t unused) override;
    zpError StartPage(zpError& rError) override;
    zpError EndPage(zpError& rError) override;
    zpError EndDocument(zpError& rError) override;
    zpError AbortDocument(zpError& rError) override;
    uint16_t CheckAbort() override { return 0; }
    zpError NextBand(zpError& rError, uint16_t& left, uint16_t& top, uint16_t& right, uint16_t& bottom,
                     uint16_t& done) override;
    void SetPortrait(uint16_t portrait) override;
    void SetClipRect(int16_t top, int16_t left, int16_t bottom, int16_t right) override;
    void ResetClip() override;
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
    WrapCache* CreateWrapCache(uint32_t style, int16_t width) override;
    void SelectWrapFont(const zTextStyleIndex& style, WrapCache* cache) override;
    void ReleaseWrapFont(WrapCache* cache, uint16_t exceptionPassing) override;
    void MeasureText(int16_t& width, uint32_t length, const char* text, WrapCache* cache) override;

    // --- added slots 42-53 ---
    virtual COLORREF GetFieldColor(int32_t flags, int8_t attribute);                       // 42
    virtual uint16_t IsPortrait();                                                          // 43
    virtual uint16_t MeasureRuns(zpError& rError, int16_t width, uint16_t runCount, const zTextStyleIndex* styles,
                                 const uint16_t* lengths, const char* const* texts, int32_t& totalWidth,
                                 int32_t& breakCount, int32_t& breakCharWidth, int16_t& reduction, uint16_t fit,
                                 uint16_t justify);                                         // 44
    virtual int16_t GetTextOffset(uint32_t, uint32_t) { return 0; }                         // 45
    virtual zpError Draw3DFrame(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                uint8_t glyph, uint16_t style);                             // 46
    virtual zpError DrawPageGlyph(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  uint8_t glyph);                                           // 47
    virtual zpError DrawBoxDecoration(zpError& rError, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t)
    {
        return rError;
    }                                                                                       // 48
    virtual zpError EraseBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height);  // 49
    virtual uint32_t GetTextBackground(int32_t, uint32_t, int8_t, COLORREF&) { return 0; }  // 50
    virtual bool IsPrinting() const { return mPrintDC != nullptr; }                         // 51
    virtual bool IsScreen() const { return mPrintDC == nullptr; }                           // 52
    virtual uint32_t IsLowResolutionScreen() const { return !mPrintDC && mScreenWidth <= 800; }  // 53
    // Screen painters show markers beside fields and label in-form buttons; the
    // base keeps no room, draws no marker and leaves the button face bare.
    virtual int16_t GetMarkerIndent(uint8_t /*kind*/, uint32_t /*fieldFlags*/) { return 0; }
    virtual zpError DrawFieldMarker(zpError& rError, uint32_t /*fieldFlags*/, uint16_t /*valueState*/, uint32_t,
                                    uint32_t, int16_t /*x*/, int16_t /*y*/)
    {
        return rError;
    }
    virtual zpError DrawButtonFace(zpError& rError, const RECT& /*rect*/, uint8_t /*labelKind*/) { return rError; }
    virtual zpError EraseRect(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height);
    // The names other painters know these by.
    zpError DrawButton(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t glyph,
                       uint16_t style)
    {
        return Draw3DFrame(rError, x, y, width, height, glyph, style);
    }

    // --- text ---
    void BuildLogFont(uint32_t style, LOGFONT& font);
    zpError SelectTextFont(zpError& rError, uint32_t style, int16_t reduction, int32_t& height, uint16_t italicMode);
    zpError GetStyleInfo(zpError& rError, uint32_t style, zpString& face, uint16_t& size, uint16_t& bold,
                         uint8_t& italic, uint8_t& widthPercent);
    uint32_t GetCurrentStyle() const { return mCurrentStyle; }
    const LOGFONT& GetCachedFont() const { return mCachedFont; }

    // --- the test page ---
    void PrintTestPage();
    // The clock of the test page's date; none: the system's.
    static void SetTestPageClock(std::function<std::time_t()> clock);

    // The RGB of a form colour index (index 43 and over: black).
    static COLORREF FormColour(uint8_t index);

protected:
    bool NoDevice(zpError& rError, const char* file, int line);
    zpError DrawLineCore(zpError& rError, bool vertical, int16_t x, int16_t y, int16_t length, uint16_t widthKind,
                         uint16_t dashed, uint8_t colour, const char* file, int line);
    void PatternRect(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t style, uint16_t pattern);
    void GrayPatternRect(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour);
    bool FillSolid(int x, int y, int width, int height, COLORREF colour);
    // The fill of FillBox; false when its brush cannot be made (nothing is filled then).
    bool FillBoxCore(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour);
    void BuildFixedFonts();
    void DeleteFixedFonts();
    uint32_t WeightOf(const zwdTextStyle& style) const;
    bool TextExtent(const char* text, int length, SIZE& size) const;
    HDC AttribDC() const { return mDC ? mDC->m_hAttribDC : nullptr; }
    HDC OutputDC() const { return mDC ? mDC->m_hDC : nullptr; }

    CDC* mDC = nullptr;
    uint16_t mFirstBandPending = 0;
    int32_t mResX = 1, mResY = 1;
    int32_t mScreenWidth = 0, mScreenHeight = 0;
    uint16_t mBanding = 0;
    uint16_t mPatternRect = 0;
    uint16_t mBoxEraseOff = 1;
    uint16_t mPostScript = 0;
    LOGFONT mCachedFont{};
    uint32_t mCurrentStyle = 0;
    uint8_t mCachedWidthPercent = 0;
    HFONT mTextFont = nullptr;
    HGDIOBJ mPreviousFont = nullptr;
    int16_t mThin = 0, mThick = 0;
    HFONT mSymbolFont = nullptr;
    HFONT mLeaderFont = nullptr;
    int16_t mLeaderPitch = -1;
    uint16_t mFieldColours;
    zwPrintDeviceContext* mPrintDC = nullptr;
    zpString mTextBuffer;
    int16_t mPrintOffsetX = 0, mPrintOffsetY = 0;
};

// The painter's box erasing switched on or off for one scope, then back as it was
// (a view's later paints must not erase empty fields because an editor drew over one).
class zwBoxEraseScope {
public:
    zwBoxEraseScope(zwPainter* painter, bool on)
        : mPainter(painter), mWasOn(painter != nullptr && painter->IsBoxEraseOn())
    {
        Set(on);
    }
    ~zwBoxEraseScope() { Set(mWasOn); }
    zwBoxEraseScope(const zwBoxEraseScope&) = delete;
    zwBoxEraseScope& operator=(const zwBoxEraseScope&) = delete;

private:
    void Set(bool on)
    {
        if (mPainter && on)
            mPainter->EnableBoxErase();
        else if (mPainter)
            mPainter->DisableBoxErase();
    }
    zwPainter* mPainter;
    bool mWasOn;
};
