// zpdfCLibPage: one page of the PDF writer in the fixed page geometry,
// turning the PDF painter's requests into page content: lines and boxes
// (collected and written sorted at the end of the page), grey fills, text in
// the numbered fonts (aligned, justified, shrunk to fit, with dot leaders),
// watermarks and images.
//
// Coordinates are whole points in the PDF's orientation (origin at the lower
// left of the printable area, y up); lines and the tenths boxes work in
// tenths of a point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/High/SS/PDF/zpdfCLibFontManager.h"
#include "Src/High/SS/PDF/zpdfCLibLine.h"
#include "Src/Low/P/Primary/pError.h"

class zTextStyleIndex;
struct zpdfWatermarkSettings;

// A watermark in tenths (rounded half away from zero): colour, text matrix, position.
struct zpdfCLibWatermark {
    int32_t red = 0, green = 0, blue = 0;
    int32_t a = 0, b = 0, c = 0, d = 0;
    int32_t x = 0, y = 0;
    std::string text;
    uint32_t length = 0;

    zpdfCLibWatermark() = default;
    explicit zpdfCLibWatermark(const zpdfWatermarkSettings& settings);
};

class zpdfPage {
public:
    virtual ~zpdfPage() = default;
    virtual int32_t GetPageNumber() const = 0;
    virtual zpError EndPage(zpError& rError) = 0;
    virtual zpError DrawLine(zpError& rError, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t widthCode,
                             uint16_t dashed, uint8_t grey, uint16_t horizontal, int16_t length) = 0;
    virtual zpError FillBox(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour,
                            uint16_t tenths) = 0;
    virtual zpError DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                               uint16_t pixelHeight, const uint8_t* data, uint32_t dataLength,
                               const char* header) = 0;
    virtual zpError DrawImageFile(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                                  uint16_t pixelHeight, const char* fileName) = 0;
    virtual zpError DrawImageData(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                                  uint16_t pixelHeight, const uint8_t* block, uint16_t flag) = 0;
    virtual zpError DrawTextRuns(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                 uint16_t runCount, const zTextStyleIndex* styles, uint8_t alignment, uint8_t leader,
                                 const char* const* texts, const uint16_t* lengths, uint16_t noMargin,
                                 uint16_t shrink, uint8_t colour) = 0;
    virtual void GetTextRunsWidth(int16_t& width, uint16_t runCount, const char* const* texts,
                                  const uint16_t* lengths, const zTextStyleIndex* styles) = 0;
    virtual zpError DrawBoxText(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                uint16_t border, const zTextStyleIndex& style, uint32_t alignment, const char* text,
                                uint16_t shrink, uint8_t colour, uint16_t fillWidth) = 0;
    virtual zpError DrawWatermark(zpError& rError, const zTextStyleIndex& style,
                                  const zpdfCLibWatermark& watermark) = 0;
    // What follows is the form's own drawing, the same on every copy (true),
    // or the page's values (false, as a page starts). A page that keeps no
    // shared drawing draws both alike.
    virtual zpError SetSharedDrawing(zpError& rError, bool shared)
    {
        (void)shared;
        return rError;
    }
};

class zpdfCLibPage : public zpdfPage {
public:
    // landscape: 1 for landscape.
    zpdfCLibPage(zpError& rError, int32_t pageNumber, uint16_t landscape, zpdfCLibFontManager* fontManager);
    ~zpdfCLibPage() override;

    int32_t GetPageNumber() const override { return mPageNumber; }
    zpError EndPage(zpError& rError) override;
    zpError DrawLine(zpError& rError, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t widthCode,
                     uint16_t dashed, uint8_t grey, uint16_t horizontal, int16_t length) override;
    zpError FillBox(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour,
                    uint16_t tenths) override;
    zpError DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                       uint16_t pixelHeight, const uint8_t* data, uint32_t dataLength, const char* header) override;
    zpError DrawImageFile(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                          uint16_t pixelHeight, const char* fileName) override;
    zpError DrawImageData(zpError& rError, int16_t x, int16_t y, uint16_t resolution, uint16_t pixelWidth,
                          uint16_t pixelHeight, const uint8_t* block, uint16_t flag) override;
    zpError DrawTextRuns(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                         uint16_t runCount, const zTextStyleIndex* styles, uint8_t alignment, uint8_t leader,
                         const char* const* texts, const uint16_t* lengths, uint16_t noMargin, uint16_t shrink,
                         uint8_t colour) override;
    void GetTextRunsWidth(int16_t& width, uint16_t runCount, const char* const* texts, const uint16_t* lengths,
                          const zTextStyleIndex* styles) override;
    zpError DrawBoxText(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t border,
                        const zTextStyleIndex& style, uint32_t alignment, const char* text, uint16_t shrink,
                        uint8_t colour, uint16_t fillWidth) override;
    zpError DrawWatermark(zpError& rError, const zTextStyleIndex& style, const zpdfCLibWatermark& watermark) override;
    // Shared drawing goes into the writer's shared runs, each with its own
    // lines (written at the run's end); a run ends when values follow and at
    // the page's end.
    zpError SetSharedDrawing(zpError& rError, bool shared) override;

    bool IsOpen() const { return mOpen != 0; }
    bool IsShared() const { return mShared; }
    // The page's own lines (those of the open run apart).
    const zpdfClibLineManager& GetLines() const { return *mLines; }

    // The page geometry texts.
    static const char* const kPortraitBox;
    static const char* const kLandscapeBox;

private:
    // The page must be current in the writer before it writes.
    void MakeCurrent();
    void SetGrey(uint8_t colour);
    void WriteWatermark(const zpdfCLibWatermark& watermark);
    // The lines of what is being drawn: the open run's or the page's.
    zpdfClibLineManager& Lines() { return mShared ? *mRunLines : *mLines; }
    void EndRun(zpError& rError);

    zpdfCLibFontManager* mFonts;
    zpdfCLibFontSelection mSelection;
    std::unique_ptr<zpdfClibLineManager> mLines, mRunLines;
    int32_t mPageNumber;
    uint16_t mOpen = 0;
    // The fill grey last written; kUnknownGrey where a run starts or ends (a
    // form XObject takes the state of whichever page draws it).
    static constexpr int16_t kUnknownGrey = -1;
    int16_t mGrey = 0;
    bool mShared = false;
};

// Builds the in-memory image block: width, height, length (32-bit native),
// header text, LF, data; header length + data length + 25 bytes.
std::unique_ptr<uint8_t[]> zpdfMakeImageBlock(uint32_t pixelWidth, uint32_t pixelHeight, const uint8_t* data,
                                              uint32_t dataLength, const char* header, uint32_t& blockSize);
