// zQsfPrintPainter: the payroll forms' print painter, and zQsfPrintFactory,
// the print layer's factory that makes it.
//
// A field whose text flags carry bit 22 prints a second text instead of its
// value: in gray, at the field's left edge near its bottom, in the field's
// font made as large as fits the field's width (6 to 160 points).
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/High/SS/FormsPrint/flPrntPn.h"

class CDC;

// The text flag of a field that prints a second text.
inline constexpr uint32_t kQsfSecondTextFlag = 0x400000;
inline constexpr int kQsfSmallestFitPoints = 6;
inline constexpr int kQsfLargestFitPoints = 160;

class zQsfPrintPainter : public zflPrintPainter {
public:
    explicit zQsfPrintPainter(zflFactory* factory);
    ~zQsfPrintPainter() override;

    zpError DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t frameFlag,
                     uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind, uint8_t format,
                     uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags, uint32_t alignment,
                     const char* text, uint16_t fit) override;
    // The same with the second text given (null: none).
    zpError DrawTextWithSecond(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                               uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind,
                               uint8_t format, uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags,
                               uint32_t alignment, const char* text, uint16_t fit, const char* secondText);
    // The second text the next text drawings carry (null: none).
    void SetSecondText(const char* text) { mSecondText = text ? text : ""; mHasSecondText = text != nullptr; }

    virtual void FitFont(CDC* dc, LOGFONT& font, int width, const char* text);
    using zflPrintPainter::MeasureText;
    virtual int MeasureText(CDC* dc, const char* text, const LOGFONT& font);
    virtual void ShrinkFont(CDC* dc, const char* text, int points, LOGFONT& font, int width);
    virtual void GrowFont(CDC* dc, const char* text, int points, LOGFONT& font, int width);

private:
    std::string mSecondText;
    bool mHasSecondText = false;
};

class zQsfPrintFactory : public zflFactory {
public:
    zQsfPrintFactory() = default;
    ~zQsfPrintFactory() override;
    // A zQsfPrintPainter; 3 and none when it cannot be made.
    zflPrintPainter* CreatePrintPainter(zpError& rError) override;
    zflPrintPainter* CreatePainter(zpError& rError) { return CreatePrintPainter(rError); }
};
