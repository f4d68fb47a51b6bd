// The GDI painter on a recording context: attaching, geometry, document and band control, lines, fills, bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Tests/Src/Low/ET/WinPntr/WinFormFonts.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"

namespace {

using fvplatform::gdi::RecordingOptions;

// Runs a zwPainter against recording device contexts and checks the GDI calls it leaves behind as
// text, such as "PatBlt 10 10 50 20". A test fills RecordingOptions, makes a context from them and
// hands it to the painter, wrapped in a zwPrintDeviceContext for printing or a CDC for the screen.
// It then draws and reads the calls back through Calls. The recording grows until ClearRecording
// is called, so a test clears it before a step whose calls it counts exactly. One test gives the
// painter no device at all and checks which calls fail and which pass quietly.
class PainterDrawingTest : public PaintingFixture {
protected:
    // A printer context over a recording context; the printer context deletes it.
    zwPrintDeviceContext& Printer(const RecordingOptions& o)
    {
        // A second call destroys the context of the first, so a painter must have let go of that
        // one before.
        printer_ = std::make_unique<zwPrintDeviceContext>();
        hdc_ = fvplatform::gdi::CreateRecordingDC(o);
        printer_->Attach(hdc_);
        return *printer_;
    }
    // With the default settings this printer turns on both banding and pattern rectangles in the
    // painter.
    static RecordingOptions BandingPrinter()
    {
        RecordingOptions o;
        o.printer = true;
        o.banding = true;
        o.escapes = {NEXTBAND, DRAWPATTERNRECT, BANDINFO};
        return o;
    }
    // A fixture member, so it outlives the painter, which is local to a test body.
    std::unique_ptr<zwPrintDeviceContext> printer_;
    // Only for reading the recording; it owns nothing and is valid as long as printer_ holds the
    // same context.
    HDC hdc_ = nullptr;
};

// File and line are compared exactly, so each entry point has to report its own place and not one
// shared with the others.
void ExpectNoDevice(const zpError& e, const char* file, uint32_t line)
{
    ASSERT_EQ(e.GetCode(), 10250);
    // ASSERT leaves this helper before the null pointer is used below, while the caller goes on
    // with its next case.
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_STREQ(e.GetException()->GetFile(), file);
    EXPECT_EQ(e.GetException()->GetLine(), line);
}

TEST_F(PainterDrawingTest, PrinterWithoutBandingGetsTheWholePageOnce)
{
    RecordingOptions o;
    o.printer = true;
    o.width = 800;
    o.height = 1000;
    o.offsetX = 25;
    o.offsetY = 30;
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&Printer(o));
    EXPECT_FALSE(painter.IsBandingOn());
    zpError e(kNoError);
    painter.StartDocument(e, "W-2", 0);
    painter.StartPage(e);
    // Each start value differs from the one expected, so an output that NextBand leaves unwritten
    // is noticed.
    uint16_t l = 9, t = 9, r = 0, b = 0, done = 9;
    painter.NextBand(e, l, t, r, b, done);
    ASSERT_TRUE(e.IsOK());
    // The band covers the offsets on both sides as well as the printable area: 800 + 2 * 25 = 850
    // and 1000 + 2 * 30 = 1060.
    EXPECT_EQ((std::vector<int>{l, t, r, b, done}), (std::vector<int>{0, 0, 850, 1060, 0}));
    painter.NextBand(e, l, t, r, b, done);
    // An empty rectangle with done set is what ends a caller's band loop.
    EXPECT_EQ((std::vector<int>{l, t, r, b, done}), (std::vector<int>{0, 0, 0, 0, 1}));
    painter.EndPage(e);
    painter.StartPage(e);
    // StartPage makes the single band available again; otherwise the second page would be done
    // before anything was drawn.
    painter.NextBand(e, l, t, r, b, done);
    EXPECT_EQ(done, 0);
    painter.EndPage(e);
    painter.EndDocument(e);
    EXPECT_TRUE(e.IsOK());
    // The painter made up the bands itself, and the device was never asked for one.
    EXPECT_TRUE(Calls(hdc_, "NextBand").empty());
    int16_t w, h;
    painter.GetPrintableOffset(e, w, h);
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 30);
    painter.GetPrintableSize(e, w, h);
    // The printable width leaves the offsets out, unlike the 850 of the band.
    EXPECT_EQ(w, 800);
}

TEST_F(PainterDrawingTest, AnEmptyBandEndsTheBanding)
{
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&Printer(BandingPrinter()));
    EXPECT_TRUE(painter.IsBandingOn());
    EXPECT_TRUE(painter.IsPatternRectOn());
    zpError e(kNoError);
    painter.StartDocument(e, "W-2", 0);
    painter.StartPage(e);
    uint16_t l, t, r, b, done;
    painter.NextBand(e, l, t, r, b, done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(r, 850);
    painter.NextBand(e, l, t, r, b, done);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(e.IsOK());
    // Both bands were asked of the device, so the end was found from the empty band it returned
    // and not from a count kept by the painter.
    EXPECT_EQ(Calls(hdc_, "NextBand").size(), 2u);
}

TEST_F(PainterDrawingTest, SettingsThatDisableBandingDisablePatternRectanglesToo)
{
    zwPrintDeviceContext& dc = Printer(BandingPrinter());
    // Set before the context is handed to the painter, and handed over again after the changes
    // below. The bitmap settings in BitmapsFollowThePrinterSettings act without that.
    dc.SetSetting(zwPrintDeviceContext::kUseBanding, 0);
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&dc);
    EXPECT_FALSE(painter.IsBandingOn());
    EXPECT_FALSE(painter.IsPatternRectOn());
    zpError e(kNoError);
    painter.FillBox(e, 10, 10, 50, 20, 3);
    EXPECT_TRUE(Calls(hdc_, "DrawPatternRect").empty());
    // The same gray fill now goes out as an ordinary PatBlt with unchanged coordinates.
    EXPECT_EQ(Calls(hdc_, "PatBlt 10 10 50 20").size(), 1u);

    dc.SetSetting(zwPrintDeviceContext::kUseBanding, 1);
    // The dependency runs one way: without pattern rectangles banding stays on, but without
    // banding there are no pattern rectangles.
    dc.SetSetting(zwPrintDeviceContext::kUsePatternRect, 0);
    painter.SetPrintDeviceContext(&dc);
    EXPECT_TRUE(painter.IsBandingOn());
    EXPECT_FALSE(painter.IsPatternRectOn());
}

TEST_F(PainterDrawingTest, GrayFillOnAPatternPrinterIsOneEscape)
{
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&Printer(BandingPrinter()));
    zpError e(kNoError);
    // Drops whatever attaching the context recorded, so the comparison below sees the fill alone.
    fvplatform::gdi::ClearRecording(hdc_);
    painter.FillBox(e, 10, 20, 30, 40, 3);
    EXPECT_EQ(Calls(hdc_, "DrawPatternRect"), (std::vector<std::string>{"DrawPatternRect 10 20 30 40 2 49"}));
    EXPECT_TRUE(Calls(hdc_, "PatBlt").empty());
    fvplatform::gdi::ClearRecording(hdc_);
    painter.FillBox(e, 0, 0, 5, 5, 0);  // black is a rule
    painter.FillBox(e, 0, 0, 5, 5, 1);  // white too
    // The last number in the text tells the black box from the white one, since both have the same
    // coordinates.
    EXPECT_EQ(Calls(hdc_, "DrawPatternRect 0 0 5 5 0").size(), 1u);
    EXPECT_EQ(Calls(hdc_, "DrawPatternRect 0 0 5 5 1").size(), 1u);
    fvplatform::gdi::ClearRecording(hdc_);
    painter.FillBox(e, 0, 0, 5, 5, 12);  // a colour is painted
    EXPECT_TRUE(Calls(hdc_, "DrawPatternRect").empty());
    EXPECT_EQ(Calls(hdc_, "PatBlt 0 0 5 5").size(), 1u);
}

TEST_F(PainterDrawingTest, DashedLineAt72DpiIsDashesOfFiveEveryEight)
{
    RecordingOptions o;
    o.dpi = 72;
    HDC hdc = fvplatform::gdi::CreateRecordingDC(o);
    CDC dc;
    dc.Attach(hdc);
    zwPainter painter(1);
    painter.AttachDC(&dc);
    // The dash positions below hold for a thin line of one pixel, so this is settled first.
    ASSERT_EQ(painter.GetThinLineWidth(), 1);
    zpError e(kNoError);
    fvplatform::gdi::ClearRecording(hdc);
    // The extent drawn is the length plus the line width, 19 + 1 = 20, so the line ends before x =
    // 120.
    painter.DrawHorizontalLine(e, 100, 50, 19, 1, 1, 0);  // a box of 20
    ASSERT_TRUE(e.IsOK());
    auto calls = Calls(hdc, "PatBlt");
    ASSERT_EQ(calls.size(), 3u);
    // Searching backwards from position 0 tests for a prefix. The space at its end keeps a height
    // of 1 from matching 10 or more.
    EXPECT_EQ(calls[0].rfind("PatBlt 100 50 5 1 ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("PatBlt 108 50 5 1 ", 0), 0u) << calls[1];
    // Dashes start at 100, 108 and 116. A full third dash would reach 121, so it is cut to 120 -
    // 116 = 4.
    EXPECT_EQ(calls[2].rfind("PatBlt 116 50 4 1 ", 0), 0u) << calls[2];
    fvplatform::gdi::ClearRecording(hdc);
    painter.DrawVerticalGridLine(e, 10, 10, 30, 3, 0, 0);  // solid and thick: one box
    calls = Calls(hdc, "PatBlt");
    ASSERT_EQ(calls.size(), 1u);
    // Again length plus width: 30 + 2 = 32.
    EXPECT_EQ(calls[0].rfind("PatBlt 10 10 2 32 ", 0), 0u) << calls[0];
    painter.AttachDC(nullptr);
}

TEST_F(PainterDrawingTest, BitmapsFollowThePrinterSettings)
{
    const uint8_t bits[4] = {0x55, 0x00, 0xAA, 0x00};  // 8 x 2, rows of a word
    zwPrintDeviceContext& dc = Printer(BandingPrinter());
    zwPainter painter(0);
    painter.SetPrintDeviceContext(&dc);
    zpError e(kNoError);
    // Bitmap and page are both 100 dpi, so the pixels are copied one to one with BitBlt.
    painter.DrawBitmap(e, 5, 5, 100, 8, 2, bits);
    ASSERT_TRUE(e.IsOK());
    auto calls = Calls(hdc_, "BitBlt");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("0x008800C6"), std::string::npos) << calls[0];

    dc.SetSetting(zwPrintDeviceContext::kPreserveBitmapBackground, 0);
    fvplatform::gdi::ClearRecording(hdc_);
    painter.DrawBitmap(e, 5, 5, 50, 8, 2, bits);  // 50 dpi on a 100 dpi page: stretched
    // The scale is 100 / 50 = 2, which makes 8 x 2 pixels 16 x 4. Setting and resolution change
    // together, so this one call shows both the other operation code and the stretching.
    calls = Calls(hdc_, "StretchBlt 5 5 16 4");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("0x00CC0020"), std::string::npos) << calls[0];

    dc.SetSetting(zwPrintDeviceContext::kDrawBitmaps, 0);
    fvplatform::gdi::ClearRecording(hdc_);
    painter.DrawBitmap(e, 5, 5, 100, 8, 2, bits);
    EXPECT_TRUE(e.IsOK());
    // Switched off, a bitmap leaves no call of any kind and is not an error.
    EXPECT_TRUE(fvplatform::gdi::GetRecording(hdc_).empty());
}

TEST_F(PainterDrawingTest, ScreenWidthDecidesALowResolutionScreen)
{
    // The two sides of the limit: 800 still counts as low resolution, 801 does not.
    for (int width : {800, 801}) {
        RecordingOptions o;
        o.width = width;
        HDC hdc = fvplatform::gdi::CreateRecordingDC(o);
        CDC dc;
        dc.Attach(hdc);
        zwPainter painter(1);
        painter.AttachDC(&dc);
        EXPECT_EQ(painter.IsLowResolutionScreen(), width == 800 ? 1u : 0u) << width;
        EXPECT_TRUE(painter.IsScreen());
        EXPECT_FALSE(painter.IsPrinting());
        EXPECT_EQ(painter.IsPortrait(), 1);
        painter.AttachDC(nullptr);
    }
}

TEST_F(PainterDrawingTest, DocumentAndPageCallsWithoutADeviceFail)
{
    zwPainter painter(0);
    // These only receive outputs and the test never reads them, so they need no start values.
    uint16_t l, t, r, b, done;
    int16_t w, h;
    struct Case {
        std::function<void(zpError&)> call;
        const char* file;
        uint32_t line;
    };
    const Case cases[] = {
        {[&](zpError& e) { painter.StartDocument(e, "x", 0); }, "iwinprnt", 70},
        {[&](zpError& e) { painter.StartPage(e); }, "iwinprnt", 128},
        {[&](zpError& e) { painter.EndPage(e); }, "iwinprnt", 168},
        {[&](zpError& e) { painter.EndDocument(e); }, "iwinprnt", 222},
        {[&](zpError& e) { painter.AbortDocument(e); }, "iwinprnt", 257},
        {[&](zpError& e) { painter.NextBand(e, l, t, r, b, done); }, "iwinprnt", 311},
        {[&](zpError& e) { painter.GetPageSize(e, w, h); }, "iwinprnt", 476},
        {[&](zpError& e) { painter.GetPrintableSize(e, w, h); }, "iwinprnt", 530},
        {[&](zpError& e) { painter.GetPrintableOffset(e, w, h); }, "iwinprnt", 552},
        {[&](zpError& e) { painter.DrawVerticalLine(e, 0, 0, 5, 1, 0, 0); }, "iwinline", 61},
        {[&](zpError& e) { painter.DrawHorizontalLine(e, 0, 0, 5, 1, 0, 0); }, "iwinline", 87},
        {[&](zpError& e) { painter.DrawVerticalGridLine(e, 0, 0, 5, 1, 0, 0); }, "iwinline", 128},
        {[&](zpError& e) { painter.DrawHorizontalGridLine(e, 0, 0, 5, 1, 0, 0); }, "iwinline", 154},
        {[&](zpError& e) { painter.EraseBox(e, 0, 0, 5, 5); }, "iwindraw", 720},
    };
    for (const Case& c : cases) {
        // A fresh error for each case keeps one failure from being taken for the next.
        zpError e(kNoError);
        c.call(e);
        ExpectNoDevice(e, c.file, c.line);
    }
    // Without a device these drawing calls do nothing and report no error, unlike those in the
    // table.
    zpError fine(kNoError);
    const uint8_t bits[2] = {0, 0};
    painter.FillBox(fine, 0, 0, 5, 5, 0);
    painter.DrawMark(fine, 0, 0, 1);
    painter.DrawBitmap(fine, 0, 0, 100, 8, 1, bits);
    EXPECT_TRUE(fine.IsOK());
    uint16_t rx = 0, ry = 0;
    painter.GetResolution(fine, rx, ry);
    EXPECT_TRUE(fine.IsOK());
    // The resolution is given as 1 and not 0, so a caller may divide by it.
    EXPECT_EQ(rx, 1);
}

TEST_F(PainterDrawingTest, PostScriptIsRecognisedByTechnologyOrEscapes)
{
    struct Case {
        std::string technology;
        std::vector<int> escapes;
        bool postScript;
    };
    // The technology text counts only along with GETTECHNOLOGY, while either PostScript escape is
    // enough without any text.
    const Case cases[] = {
        {"Generic PostScript Printer", {GETTECHNOLOGY}, true},
        {"PCL", {GETTECHNOLOGY}, false},
        {"", {POSTSCRIPT_PASSTHROUGH}, true},
        {"", {POSTSCRIPT_IDENTIFY}, true},
        {"postscript", {}, false},  // the technology only counts when the escape is there
    };
    for (const Case& c : cases) {
        RecordingOptions o;
        o.printer = true;
        o.technology = c.technology;
        o.escapes = c.escapes;
        zwPainter painter(0);
        painter.SetPrintDeviceContext(&Printer(o));
        EXPECT_EQ(painter.DetectPostScript(), c.postScript) << c.technology;
        zpError e(kNoError);
        painter.StartDocument(e, "doc", 0);
        // IsPostScript is asked once the document has started and must agree with the direct
        // detection before it.
        EXPECT_EQ(painter.IsPostScript(), c.postScript);
        // Printer replaces the context on the next pass, so the painter drops it first.
        painter.AttachDC(nullptr);
    }
}

TEST_F(PainterDrawingTest, ThreeDimensionalButtonDrawsOnItsBox)
{
    RecordingOptions o;
    o.width = 60;
    o.height = 40;
    o.dpi = 96;
    HDC hdc = fvplatform::gdi::CreateRecordingDC(o);
    CDC dc;
    dc.Attach(hdc);
    zwPainter painter(1);
    painter.AttachDC(&dc);
    zpError e(kNoError);
    painter.DrawButton(e, 5, 5, 40, 24, 0, 1);
    ASSERT_TRUE(e.IsOK());
    fvplatform::gdi::Image image;
    ASSERT_TRUE(fvplatform::gdi::GetDCImage(hdc, image));
    // The mask leaves only the three colour bytes. The box covers x 5 to 44 and y 5 to 28, so (5,
    // 5) is its corner, (2, 2) lies outside and (25, 17) is its middle.
    EXPECT_EQ(image.At(5, 5) & 0xFFFFFF, 0u);        // the black border of a pressed button
    EXPECT_EQ(image.At(2, 2) & 0xFFFFFF, 0xFFFFFFu);  // nothing outside
    EXPECT_EQ(image.At(25, 17) & 0xFFFFFF, 0xFFFFFFu);  // the page glyph is white inside
    painter.AttachDC(nullptr);
}

}  // namespace
