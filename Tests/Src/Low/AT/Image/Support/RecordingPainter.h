// Test support: a painter whose device slots append one text line per call,
// so that image drawing can be checked as a golden call log.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Src/Low/AT/Image/iPntBase.h"

namespace fvtest {

// Turns each drawing call into one text line in `log`, so that a test can compare the whole
// sequence with a golden text. Lines from calls that carry an error pass through Log, which writes
// nothing once that error is set; SetPortrait and NextBand write directly. Size, offset and
// resolution queries answer from the public fields and leave no line. StartPage and StartNamedPage
// rewind the band script that NextBand steps through, while the CheckAbort count runs on across
// pages.
class RecordingPainter : public zPainterBase {
public:
    uint16_t resX = 300, resY = 300;
    int16_t pageW = 2550, pageH = 3300;
    // The defaults fit together: 75 + 2400 + 75 = 2550 across and 75 + 3150 + 75 = 3300 down. A
    // test that changes one of these usually has to change the others with it.
    int16_t printW = 2400, printH = 3150;
    int16_t offX = 75, offY = 75;
    int16_t charWidth = 0;  // MeasureText: 0 keeps the base measure
    std::vector<std::string> log;
    std::vector<uint16_t> releases;
    // The text data of every field box drawn and the alignment of every text image, in order.
    std::vector<zTextImageRecord> records;
    std::vector<uint8_t> fieldTextAlignments;
    // Filled together with fieldTextAlignments, so index i in both belongs to the same
    // DrawFieldText call.
    std::vector<uint16_t> fieldTextNoInsets;
    // Band script: the bands of every page (device left, top, right, bottom);
    // empty: one band over the whole page. Each page starts the script again.
    struct Band {
        uint16_t left, top, right, bottom;
    };
    std::vector<Band> bands;
    // CheckAbort answers 1 from its n-th call on (1-based); 0 never.
    uint32_t abortAtCheck = 0;
    // Counts calls even while abortAtCheck is 0, and no page start resets it.
    uint32_t checks = 0;

    zpError StartDocument(zpError& e, const char* name, uint32_t) override { return Log(e, std::string("StartDocument ") + name); }
    zpError StartNamedPage(zpError& e, const char* label) override
    {
        // Rewound before Log looks at the error, so the script restarts even when the line is not
        // written.
        mBand = 0;
        return Log(e, std::string("StartPage ") + (label ? label : ""));
    }
    zpError StartPage(zpError& e) override
    {
        mBand = 0;
        return Log(e, "StartPage");
    }
    zpError EndPage(zpError& e) override { return Log(e, "EndPage"); }
    zpError EndDocument(zpError& e) override { return Log(e, "EndDocument"); }
    zpError AbortDocument(zpError& e) override { return Log(e, "AbortDocument"); }
    uint16_t CheckAbort() override
    {
        ++checks;
        // With abortAtCheck 2 the first call answers 0, the second and each later one 1.
        return abortAtCheck != 0 && checks >= abortAtCheck ? 1 : 0;
    }
    zpError NextBand(zpError& e, uint16_t& l, uint16_t& t, uint16_t& r, uint16_t& b, uint16_t& done) override
    {
        // An empty script counts as one band, so a page still yields one band before `done`.
        const size_t count = bands.empty() ? 1 : bands.size();
        // At the end mBand stays where it is, so repeated calls keep answering done until a page
        // start rewinds it.
        done = mBand >= count ? 1 : 0;
        if (done) {
            l = t = r = b = 0;
            return e;
        }
        // The page size is read at the time of the call, so a test may change pageW and pageH
        // between pages.
        const Band band = bands.empty() ? Band{0, 0, uint16_t(pageW), uint16_t(pageH)} : bands[mBand];
        ++mBand;
        l = band.left;
        t = band.top;
        r = band.right;
        b = band.bottom;
        log.push_back(Format("Band %u %u %u %u", l, t, r, b));
        return e;
    }
    void SetPortrait(uint16_t p) override { log.push_back("SetPortrait " + std::to_string(p)); }
    zpError GetResolution(zpError& e, uint16_t& x, uint16_t& y) override
    {
        x = resX;
        y = resY;
        return e;
    }
    zpError DrawVerticalLine(zpError& e, int16_t x, int16_t y, int16_t len, uint16_t k, uint16_t d, uint8_t c) override
    {
        return Line(e, "VLine", x, y, len, k, d, c);
    }
    zpError DrawHorizontalLine(zpError& e, int16_t x, int16_t y, int16_t len, uint16_t k, uint16_t d, uint8_t c) override
    {
        return Line(e, "HLine", x, y, len, k, d, c);
    }
    zpError DrawVerticalGridLine(zpError& e, int16_t x, int16_t y, int16_t len, uint16_t k, uint16_t d,
                                 uint8_t c) override
    {
        return Line(e, "VGrid", x, y, len, k, d, c);
    }
    zpError DrawHorizontalGridLine(zpError& e, int16_t x, int16_t y, int16_t len, uint16_t k, uint16_t d,
                                   uint8_t c) override
    {
        return Line(e, "HGrid", x, y, len, k, d, c);
    }
    zpError DrawMark(zpError& e, int16_t x, int16_t y, uint32_t v) override
    {
        return Log(e, Format("Mark %d %d %u", x, y, v));
    }
    zpError FillBox(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t c) override
    {
        return Log(e, Format("FillBox %d %d %d %d c%d", x, y, w, h, c));
    }
    zpError DrawBitmap(zpError& e, int16_t x, int16_t y, uint16_t dpi, uint16_t w, uint16_t h, const uint8_t*) override
    {
        return Log(e, Format("Bitmap %d %d %u %ux%u", x, y, dpi, w, h));
    }
    zpError DrawTextRecord(zpError& e, const zTextDrawRecord& record) override
    {
        // Stores a copy of the data object, and only while no error is set. The call then goes on
        // to the base class, so this override adds no log line of its own.
        if (e.IsOK() && record.data)
            records.push_back(*record.data);
        return zPainterBase::DrawTextRecord(e, record);
    }
    zpError DrawFieldText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, const zFieldTextRuns& runs) override
    {
        // The same condition as in Log, which keeps both vectors in step with the FieldText lines.
        if (e.IsOK()) {
            fieldTextAlignments.push_back(runs.alignment);
            fieldTextNoInsets.push_back(runs.noInset);
        }
        std::string text;
        // Runs are cut by their lengths and joined with a bar: "1" and " Wages" become "1| Wages".
        for (uint16_t i = 0; i < runs.runCount; ++i)
            text += (i ? "|" : "") + std::string(runs.runTexts[i], runs.runLengths[i]);
        // The text is appended outside Format, so its length is not limited by the buffer there.
        return Log(e, Format("FieldText %d %d %d %d ", x, y, w, h) + text);
    }
    zpError DrawText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t, uint16_t,
                     const zTextStyleIndex& style, uint8_t, uint8_t, uint16_t, int8_t, uint32_t, uint32_t align,
                     const char* text, uint16_t) override
    {
        return Log(e, Format("Text %d %d %d %d s%u a%u ", x, y, w, h, style.GetStyle(), align) + (text ? text : ""));
    }
    zpError GetPageSize(zpError& e, int16_t& w, int16_t& h) override
    {
        w = pageW;
        h = pageH;
        return e;
    }
    zpError GetPrintableSize(zpError& e, int16_t& w, int16_t& h) override
    {
        w = printW;
        h = printH;
        return e;
    }
    zpError GetPrintableOffset(zpError& e, int16_t& x, int16_t& y) override
    {
        x = offX;
        y = offY;
        return e;
    }
    void MeasureText(int16_t& width, uint32_t length, const char* text, WrapCache* cache) override
    {
        if (charWidth == 0)
            return zPainterBase::MeasureText(width, length, text, cache);
        // A fixed pitch makes wrapping predictable: 10 characters at charWidth 6 measure 60. The
        // cache is left untouched.
        width = int16_t(length * charWidth);
    }
    void ReleaseWrapFont(WrapCache*, uint16_t passing) override { releases.push_back(passing); }

    // State the tests read.
    uint16_t DeviceResX() const { return mDeviceResX; }
    uint16_t PointResX() const { return mPointResX; }
    uint16_t PointResY() const { return mPointResY; }
    double DevicePerPointX() const { return mDevicePerPointX; }
    double DevicePerPointY() const { return mDevicePerPointY; }

private:
    // Index of the band that NextBand hands out next.
    size_t mBand = 0;
    template <class... A>
    static std::string Format(const char* f, A... a)
    {
        // Longer results are cut to 159 characters plus the terminator.
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, f, a...);
        return buffer;
    }
    zpError Log(zpError& e, const std::string& line)
    {
        // With the same error object passed along, the log stops at the first failure.
        if (e.IsError())
            return e;
        log.push_back(line);
        return e;
    }
    zpError Line(zpError& e, const char* kind, int16_t x, int16_t y, int16_t len, uint16_t k, uint16_t d, uint8_t c)
    {
        // A call gives for example "VLine 10 20 300 w3 d1 c2".
        return Log(e, Format("%s %d %d %d w%u d%u c%u", kind, x, y, len, k, d, c));
    }
};

}  // namespace fvtest
