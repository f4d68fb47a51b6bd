// hpImage: help text bound to fonts and a device. The image measures for the
// layout, maps every style to a font (created once per style and kept), and
// draws the laid-out elements: links in blue and underlined, other text in
// the context's text colour. The screen image measures with the screen; the
// print image with a printer context, drawing one page band at a time.
#pragma once

#include <cstdint>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/High/SS/Hlx_Help/hbViewer.h"
#include "Src/Low/P/Primary/pString.h"

class CDC;

// The help windows' face: "Arial".
inline constexpr uint16_t khpFaceNameString = 11250;

class zhpImage : public zhbViewerBase {
public:
    static constexpr Error_t_t kErrNoUnderlinedFont = 25013;
    static constexpr COLORREF kLinkColour = PALETTERGB(0, 0, 0xFF);

    zhpImage();
    ~zhpImage() override;

    void MeasureElement(const zhbTextElement& element, int32_t& width, int32_t& ascent, int32_t& height) override;
    void GetFitCount(const zhbTextElement& element, int32_t room, uint16_t& count) override;
    void Layout(zpError& rError) override;

    // --- virtual operations of its own ---
    virtual zpError Prepare() { return zpError(0); }
    // Draws every element meeting the region, in layout coordinates.
    virtual void Draw(CDC* dc, int32_t top, int32_t bottom, int32_t left, int32_t right);
    virtual void GetFaceName(zpString& out) = 0;
    virtual int32_t GetFontHeight(uint32_t style) = 0;
    int32_t GetDefaultFontHeight() { return GetFontHeight(mCurrentStyle); }
    virtual uint16_t GetAverageCharWidth();
    virtual CDC* GetMeasureDC() = 0;
    virtual void ReleaseMeasureDC(CDC* dc) = 0;
    virtual void DrawElement(CDC* dc, const zhbTextElement& element) = 0;
    // Null when the font cannot be made.
    virtual HFONT GetFont(uint32_t style);
    virtual HFONT GetUnderlinedFont(zpError& rError, uint32_t style);
    // Selects the element's font; colour becomes blue for an element of a phrase.
    virtual void SelectElementFont(const zhbTextElement& element, COLORREF& colour);

    // Weight, italic flag and size in points of a style.
    static void StyleFont(uint32_t style, int32_t& weight, bool& italic, int32_t& points);
    void DeleteFonts();
    // The text colour of the context measured or drawn into; black without one.
    COLORREF GetTextColor() const;
    // The (x, y) of the first element of numbered line n; (0, 0) for none.
    POINT GetLineOrigin(uint16_t line) const;
    uint16_t GetUnderlineLinks() const noexcept { return mUnderlineLinks; }

protected:
    CDC* mDC = nullptr;

private:
    uint16_t mUnderlineActive = 0;
    uint16_t mUnderlineLinks = 1;
    uint32_t mCurrentStyle = 0;
    HFONT mFonts[256] = {};
    HFONT mUnderlined[256] = {};
    bool mFontTried[256] = {};
    HFONT mCurrentFont = nullptr;
};

class zhpScreenImage : public zhpImage {
public:
    explicit zhpScreenImage(uint16_t faceStringId = khpFaceNameString);
    ~zhpScreenImage() override;

    void GetFaceName(zpString& out) override { out = mFaceName; }
    // points x 96 / 72
    int32_t GetFontHeight(uint32_t style) override;
    CDC* GetMeasureDC() override;
    void ReleaseMeasureDC(CDC* dc) override;
    void DrawElement(CDC* dc, const zhbTextElement& element) override;

private:
    zpString mFaceName;
    CDC* mScreen = nullptr;
};

class zhpPrintImage : public zhpImage {
public:
    // The printer context must outlive the image.
    explicit zhpPrintImage(CDC* printer);
    ~zhpPrintImage() override;

    // The face of the font the printer context holds (at most 19 characters).
    void GetFaceName(zpString& out) override;
    // dots per inch x points / 72, truncated
    int32_t GetFontHeight(uint32_t style) override;
    CDC* GetMeasureDC() override { return mPrinter; }
    void ReleaseMeasureDC(CDC*) override {}
    // Elements above the page top are not drawn; the rest shifted up by it.
    void DrawElement(CDC* dc, const zhbTextElement& element) override;
    void SetPageTop(int32_t y) noexcept { mPageTop = y; }
    int32_t GetPageTop() const noexcept { return mPageTop; }
    int32_t GetResolution() const noexcept { return mResolution; }

private:
    CDC* mPrinter;
    int32_t mResolution = 0;
    int32_t mPageTop = 0;
};
