// zflPrintPainter: the GDI painter as the forms print layer prints on paper.
//
// Four things are added to the GDI painter: each document runs inside a
// print session (main window disabled, abort procedure, abort dialog); the
// abort check answers from the frame's print-cancel flag; every drawing
// call is moved by the painter's print offset; and the value text of a
// field never shrinks below a minimum point size: a value that would is
// printed at the minimum and, for the kinds that may be cut (7 and 22),
// shortened from the end until it fits. Texts of text images (runs) keep
// the GDI painter's fitting.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/ET/WinPntr/iWinPntr.h"

class zflFactory;
class zflPrintSession;

class zflPrintPainter : public zwPainter {
public:
    explicit zflPrintPainter(zflFactory* factory);
    ~zflPrintPainter() override;

    // The session first; the spooler's document only when it started.
    zpError StartDocument(zpError& rError, const char* name, uint32_t unused) override;
    zpError EndDocument(zpError& rError) override;
    // Ends the session and cancels the job at the spooler, so that a broken
    // run never reaches the printer (or a finished-looking file) as if whole.
    zpError AbortDocument(zpError& rError) override;
    // Pumps once through the abort procedure, then reads the cancel flag.
    uint16_t CheckAbort() override;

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
    uint16_t MeasureRuns(zpError& rError, int16_t width, uint16_t runCount, const zTextStyleIndex* styles,
                         const uint16_t* lengths, const char* const* texts, int32_t& totalWidth, int32_t& breakCount,
                         int32_t& breakCharWidth, int16_t& reduction, uint16_t fit, uint16_t justify) override;

    void SetMinimumPoints(uint8_t points) { mMinimumPoints = points; }
    uint8_t GetMinimumPoints() const { return mMinimumPoints; }
    uint32_t GetTextFitMode() const { return mTextFitMode; }
    zflFactory* GetFactory() const { return mFactory; }
    zflPrintSession* GetSession() const { return mSession.get(); }

    // Print jobs of every print painter running now (from a session's start
    // to its end); not 0 means printing is in progress.
    static uint32_t GetPrintBusyCount();

private:
    void Shift(int16_t& x, int16_t& y) const;
    // Ends the session, and the busy count it held.
    void EndSession();

    zflFactory* mFactory;  // not owned
    std::unique_ptr<zflPrintSession> mSession;
    bool mCountedBusy = false;
    uint32_t mTextFitMode = 0;
    uint8_t mMinimumPoints = 6;
};
