/*
 * Checks how the painter base turns image units into device units, fits images to a page, cuts
 * drawing to a window and wraps text. RecordingPainter plays the device: its fields give
 * resolution and page sizes, and it logs the resulting calls as strings in device units. The usual
 * path is to set those fields, call Scale, draw or convert, and compare the log or the numbers.
 * Painter calls take a zpError that must be clean on entry, since a held error can turn a call
 * into nothing; tests therefore reset it between refusals.
 */
#include <gtest/gtest.h>

#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tests/Src/Low/AT/Image/Support/RecordingPainter.h"

namespace {

using fvtest::RecordingPainter;

zpError Ok() { return zpError(kNoError); }

// The device resolution must be in place before SetImageResolution, which works out the factors
// from it and refuses a device resolution of 0. The assertion ends only this helper: a caller goes
// on after a failure, though the test is marked as failed.
void Scale(RecordingPainter& p, uint16_t image, uint16_t device, uint16_t zoom = 100, int16_t ox = 0, int16_t oy = 0)
{
    p.resX = p.resY = device;
    zpError e = Ok();
    p.SetZoom(e, zoom);
    p.SetOrigin(e, ox, oy);
    p.SetImageResolution(e, image, image);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
}

TEST(PainterScale, Conversions)
{
    // Device units are image units * device / image * zoom / 100, less the origin. The origin is
    // in device units and comes off last: 10 * 3 - 5 = 25.
    struct Case {
        uint16_t image, device, zoom;
        int16_t ox, oy;
        int32_t x, y;
        int16_t dx, dy;
    } cases[] = {
        {100, 300, 100, 0, 0, 10, 20, 30, 60},
        {100, 300, 100, 5, 0, 10, 20, 25, 60},
        {200, 300, 100, 0, 0, -1, -1, -1, -1},  // -1.5 truncates toward zero
        {100, 100, 100, 3, 4, 10, 20, 7, 16},   // no scaling: the origin only
        {100, 300, 200, 0, 0, 10, 20, 60, 120},
    };
    for (const Case& c : cases) {
        RecordingPainter p;
        Scale(p, c.image, c.device, c.zoom, c.ox, c.oy);
        int16_t dx, dy;
        p.ImageToDevice(c.x, c.y, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.image << "/" << c.device;
        EXPECT_EQ(dy, c.dy) << c.image << "/" << c.device;
    }
    RecordingPainter p;
    Scale(p, 100, 300, 100, 5, 0);
    int16_t x, y;
    // The way back adds the origin first and then divides: (25 + 5) / 3 = 10.
    p.DeviceToImage(25, 60, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // The floating-point form keeps the fraction, -0.5, where the integer one would cut it off.
    EXPECT_DOUBLE_EQ(p.ImageToDeviceXd(1.5), 4.5 - 5);
}

TEST(PainterScale, PointsAndLineWidths)
{
    RecordingPainter p;
    // At 72 dots per inch a point is exactly one device unit, so the next values show the zoom
    // alone.
    Scale(p, 100, 72);
    EXPECT_DOUBLE_EQ(p.DevicePerPointY(), 1.0);
    zpError e = Ok();
    p.SetZoom(e, 200);
    EXPECT_DOUBLE_EQ(p.DevicePerPointY(), 2.0);

    RecordingPainter screen;
    Scale(screen, 100, 96);
    EXPECT_EQ(screen.GetLineWidth(0, false), 1);  // 0.27 raised to 1
    // 12 points at 96 dpi are 12 * 96 / 72 = 16.
    EXPECT_EQ(screen.GetLineWidth(13, true), 16);
    EXPECT_EQ(screen.GetLineWidth(15, true), 16);  // kinds 14 and 15 are 12 points as 13
    EXPECT_EQ(screen.PointsToDevice(9), 12);

    RecordingPainter printer;
    Scale(printer, 100, 600);
    // 600 / 72 is 8.33, which gives 8.
    EXPECT_EQ(printer.GetLineWidth(2, true), 8);  // 1 point at 600 dpi
}

TEST(PainterScale, RefusedValuesChangeNothing)
{
    RecordingPainter p;
    Scale(p, 100, 300);
    zpError e = Ok();
    p.SetImageResolution(e, 0, 100);
    EXPECT_EQ(e.GetCode(), 6);
    // Each refusal names its place in the source.
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/AT/Image/iPntBase");
    EXPECT_EQ(e.GetException()->GetLine(), 380u);
    // A clean error is needed here: with code 6 still held, SetZoom would do nothing and the check
    // would pass on the old code.
    e = Ok();
    p.SetZoom(e, 0);
    EXPECT_EQ(e.GetCode(), 6);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/AT/Image/iPntZoom");
    EXPECT_EQ(e.GetException()->GetLine(), 100u);
    EXPECT_EQ(p.GetZoom(), 100);
    // The factor of 3 from Scale is still in force after both refusals.
    EXPECT_EQ(p.ImageToDeviceX(10), 30);

    // An error already held does nothing.
    p.SetZoom(e, 50);
    EXPECT_EQ(p.GetZoom(), 100);

    RecordingPainter blind;
    // A device that gives no resolution fails with 10250, and the painter keeps converting one to
    // one.
    blind.resX = 0;
    e = Ok();
    blind.SetImageResolution(e, 100, 100);
    EXPECT_EQ(e.GetCode(), 10250);
    EXPECT_EQ(blind.ImageToDeviceX(10), 10);
}

TEST(PainterScale, BitmapSizes)
{
    RecordingPainter p;
    Scale(p, 100, 300);
    uint16_t w = 100, h = 50;
    // At the device's own resolution the result is 0 and the size is left alone. At 150 on a 300
    // device the size doubles in place and the result is 1.
    EXPECT_EQ(p.ScaleBitmapSize(300, w, h), 0);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(p.ScaleBitmapSize(150, w, h), 1);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
}

TEST(PainterFit, KeepsAThirdOfAnInchAtTopAndBottom)
{
    RecordingPainter p;
    // The printable area is made the whole page, so the 200 units kept free come from the fitting
    // and not from the device's margins. The image is as tall as the page, 1100 * 6 = 6600, and is
    // pressed into 200 to 6400.
    p.pageW = p.printW = 5100;
    p.pageH = p.printH = 6600;
    p.offX = p.offY = 0;
    Scale(p, 100, 600);
    zpError e = Ok();
    p.FitImageToPage(e, 0, 0, 850, 1100, 850, 1100, 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(p.ImageToDeviceY(0), 200);
    EXPECT_EQ(p.ImageToDeviceY(1100), 6400);
}

TEST(PainterFit, WideImagesShrinkHorizontallyOnly)
{
    RecordingPainter p;
    p.pageW = 5100;
    p.pageH = 6600;
    // 850 units would be 5100 wide at 600 dpi, more than the 4800 printable, so the width shrinks.
    // The height, 900 * 6 = 5400, fits into 6400 and stays.
    p.printW = 4800;
    p.printH = 6400;
    p.offX = p.offY = 100;
    Scale(p, 100, 600);
    zpError e = Ok();
    p.FitImageToPage(e, 0, 0, 0, 0, 850, 900, 0);
    ASSERT_TRUE(e.IsOK());
    // A difference of two converted points leaves out the origin, so only the scale is tested, not
    // the placement.
    EXPECT_EQ(p.ImageToDeviceX(850) - p.ImageToDeviceX(0), 4800);
    EXPECT_EQ(p.ImageToDeviceY(900) - p.ImageToDeviceY(0), 5400);
    EXPECT_LT(p.DevicePerPointX(), p.DevicePerPointY());  // fonts shrink with the width
    EXPECT_NEAR(p.DevicePerPointY(), 600.0 / 72, 1e-9);
}

TEST(PainterFit, AdjustmentSetsZoomAndDoesNotCentre)
{
    RecordingPainter p;
    Scale(p, 100, 300);
    // The first two numbers are added to the origin, on top of 75 in each direction below; the
    // third is added to a zoom of 100, giving 103.
    p.SetPrintAdjustment({10, -5, 3});
    zpError e = Ok();
    p.FitImageToPage(e, 50, 50, 0, 0, 850, 1100, 0);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(p.GetZoom(), 103);
    int16_t x, y;
    p.GetOrigin(x, y);
    EXPECT_EQ(x, 10 + 75);
    EXPECT_EQ(y, -5 + 75);
}

TEST(PainterFit, DeviceErrorsLeaveTheState)
{
    // The error is both stored in e and returned, as the painter's own calls do, so the caller
    // sees it either way.
    struct Failing : RecordingPainter {
        zpError GetPrintableSize(zpError& e, int16_t&, int16_t&) override { return e = zpError(10250); }
    } p;
    Scale(p, 100, 300);
    zpError e = Ok();
    p.FitImageToPage(e, 0, 0, 0, 0, 850, 1100, 0);
    EXPECT_EQ(e.GetCode(), 10250);
    EXPECT_EQ(p.ImageToDeviceX(10), 30);
}

TEST(PainterWindow, CutsAndMovesLines)
{
    RecordingPainter p;
    Scale(p, 100, 100);
    // With one image unit to one device unit the numbers read directly: the window reaches from
    // 100 to 300 downwards and starts at 50 on the left, and what is drawn moves by -50 across and
    // +400 down.
    p.SetDrawWindow(100, 50, 200, 300, -50, 400);
    zpError e = Ok();
    p.DrawHorizontalCLine(e, 40, 150, 100, 2, 0, true, true, 0);  // start cut: its join goes
    p.DrawHorizontalGLine(e, 60, 300, 50, 1, 0, false, false, 0);  // on the window's bottom edge
    p.DrawHorizontalCLine(e, 60, 300, 50, 1, 0, false, false, 0);  // a C-line there is outside
    p.DrawVerticalCLine(e, 100, 50, 400, 2, 0, true, true, 0);     // cut at both ends
    p.DrawFillImage(e, 60, 120, 10, 10, 5, 0, false);
    p.DrawFillImage(e, 60, 290, 10, 20, 5, 0, false);  // not wholly inside
    p.DrawMarkImage(e, 60, 120, 1);                     // never while the window is on
    EXPECT_TRUE(e.IsOK());
    // The first line ran from 40 to 140. Cut at 50 it is 90 long, moves to 0, and loses 1 for the
    // join at its uncut end. The vertical line is cut to 100 to 300 and keeps its full 200, as
    // both joins went with the cut ends. The second fill would reach 310, so it is dropped whole
    // and not trimmed.
    std::vector<std::string> expected = {"HLine 0 550 89 w2 d0 c0", "HGrid 10 700 50 w1 d0 c0",
                                         "VLine 50 500 200 w2 d0 c0", "FillBox 10 520 10 10 c5"};
    EXPECT_EQ(p.log, expected);

    p.log.clear();
    // With the window gone the movement goes too: the mark is drawn at its own 60, 120.
    p.ClearDrawWindow();
    p.DrawMarkImage(e, 60, 120, 1);
    EXPECT_EQ(p.log, std::vector<std::string>{"Mark 60 120 1"});
}

TEST(PainterDraw, FillsAndJoinsInDeviceUnits)
{
    RecordingPainter p;
    Scale(p, 100, 300);
    zpError e = Ok();
    p.DrawFillImage(e, 10, 20, 30, 40, 5, 0, false);
    p.DrawFillImage(e, 10, 20, 30, 40, 5, 16 | 64, false);
    p.DrawFillImage(e, 10, 20, 1, 1, 5, 0xF0, false);  // nothing left to draw
    p.DrawFillImage(e, 100, 200, 15, 25, 7, 0, true);   // tenths
    p.DrawHorizontalCLine(e, 10, 20, 30, 2, 1, true, true, 3);
    p.DrawVerticalGLine(e, 10, 20, 30, 2, 0, true, false, 0);
    p.DrawDoubleRule(e, 10, 20, 30);
    EXPECT_TRUE(e.IsOK());
    // The edge bits 16 and 64 take 1 row off the top and 2 off the bottom, 120 becoming 117; with
    // all four bits a 3 by 3 box has nothing left. In tenths, 15 and 25 are 4.5 and 7.5 units,
    // drawn as 5 and 8. Joins shorten a line likewise, by 1 at the start and 2 at the end: 90
    // becomes 87, or 89 with a start join alone.
    std::vector<std::string> expected = {
        "FillBox 30 60 90 120 c5", "FillBox 30 61 90 117 c5", "FillBox 30 60 5 8 c7",
        "HLine 31 61 87 w2 d1 c3", "VGrid 30 61 89 w2 d0 c0", "HGrid 34 60 78 w1 d0 c0",
        "HGrid 34 68 78 w1 d0 c0"};
    EXPECT_EQ(p.log, expected);
}

TEST(PainterDraw, DoubleRuleInsetUsesTheVerticalFactorAndTheDropTheHorizontal)
{
    RecordingPainter p;
    // Set by hand because Scale gives both directions the same resolution, and unequal ones are
    // needed to tell which factor is used where.
    p.resX = 600;
    p.resY = 300;
    zpError e = Ok();
    p.SetImageResolution(e, 100, 100);
    p.DrawDoubleRule(e, 10, 20, 30);
    EXPECT_TRUE(e.IsOK());
    // Inset 1 point at 300 dpi (4), drop 2 points at 600 dpi (16).
    std::vector<std::string> expected = {"HGrid 64 60 168 w1 d0 c0", "HGrid 64 76 168 w1 d0 c0"};
    // The rule starts one inset in, 60 + 4 = 64, and is three insets shorter, 180 - 12 = 168. The
    // second rule lies 16 lower.
    EXPECT_EQ(p.log, expected);
}

TEST(PainterDraw, TextImagesAndAdjustment)
{
    RecordingPainter p;
    Scale(p, 100, 300);
    zTextImageRecord r;
    r.x = 10;
    r.y = 20;
    r.width = 50;
    r.height = 10;
    r.text = "123";
    r.style.SetStyle(7, 1);
    r.alignment = 1;
    zpError e = Ok();
    // The offset is in device units and loses its fraction toward zero before it is added: 30 + 2
    // = 32 and 60 - 1 = 59. Adding first would give 58 for the second.
    double offset[2] = {2.9, -1.9};
    p.DrawTextImage(e, r, offset);
    EXPECT_EQ(p.log, std::vector<std::string>{"Text 32 59 150 30 s7 a1 123"});
    EXPECT_FALSE(p.IsOutsidePrintable());

    // A text 150 units wide cannot lie within 100, so drawing it sets the mark that was still
    // clear above.
    p.printW = 100;
    p.SetPrintAdjustment({0, 0, 0});
    p.FitImageToPage(e, 0, 0, 0, 0, 850, 1100, 0);
    p.DrawTextImage(e, r);
    EXPECT_TRUE(p.IsOutsidePrintable());
}

TEST(PainterDraw, CellLinesStackAndBottomAlign)
{
    RecordingPainter p;
    Scale(p, 100, 100);
    zifGrid::FormattedCell cell;
    cell.format.wrap = 1;
    cell.format.width = 40;
    cell.format.left = 5;
    cell.format.verticalPlacement = 1;
    cell.content.SetText(zpString("one two"));
    // The first line's four characters include the blank after "one", and the log shows it drawn.
    cell.lineBreaks = {{0, 4}, {4, 3}};
    zpError e = Ok();
    // The cell has two lines in a row of three, each 10 high, starting at 100. Placed at the
    // bottom, it skips one line and draws at 110 and 120.
    p.DrawTextLines(e, cell, 3, 100, nullptr, 10);
    std::vector<std::string> expected = {"Text 5 110 40 10 s51 a0 one ", "Text 5 120 40 10 s51 a0 two"};
    EXPECT_EQ(p.log, expected);

    p.log.clear();
    cell.format.fieldKind = 2;  // choice boxes draw no text
    p.DrawTextLines(e, cell, 3, 100, nullptr, 10);
    EXPECT_TRUE(p.log.empty());
}

TEST(PainterWrap, LineTable)
{
    // Entries are offset and length, and line ends count in neither line: "cd" starts at 4, after
    // \r\n. A closing \n opens an empty last line, and empty text still gives one entry. At 65
    // wide six characters of 10 fit, yet the first line is 7 long, as blanks at a break stay with
    // the line before it. Without a blank the word is cut where the width ends.
    struct Case {
        const char* text;
        int16_t charWidth, width;
        std::vector<zPainterBase::LineEntry> lines;
    } cases[] = {
        {"", 0, 100, {{0, 0}}},
        {"ab\r\ncd\n", 0, 100, {{0, 2}, {4, 2}, {7, 0}}},
        {"aaaaa  bbbbb", 10, 65, {{0, 7}, {7, 5}}},
        {"abcdefghij", 10, 35, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        {"a\rb", 0, 100, {{0, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        RecordingPainter p;
        Scale(p, 100, 100);
        p.charWidth = c.charWidth;
        zPainterBase::LineList lines;
        p.WrapText(lines, zpString(c.text), 1, c.width);
        EXPECT_EQ(lines, c.lines) << c.text;
        // The font is released exactly once, with 0 after success; the failing cases below expect
        // 1.
        EXPECT_EQ(p.releases, std::vector<uint16_t>{0});
    }
    RecordingPainter p;
    Scale(p, 100, 100);
    zPainterBase::LineList lines;
    p.WrapText(lines, zpString(std::string(1000, 'x')), 1, 100);
    // An entry holds at most 400 characters, so long text is cut there even where the width would
    // not end the line.
    std::vector<zPainterBase::LineEntry> expected = {{0, 400}, {400, 400}, {800, 200}};
    EXPECT_EQ(lines, expected);
}

TEST(PainterWrap, FailuresReleaseTheFont)
{
    struct Case {
        int16_t charWidth, width;
        Error_t_t code;
    } cases[] = {{10, 5, 5}, {0, 0, 6}};
    for (const Case& c : cases) {
        RecordingPainter p;
        Scale(p, 100, 100);
        p.charWidth = c.charWidth;
        zPainterBase::LineList lines;
        // Stays 0 when nothing is thrown, so a missing exception fails the comparison below.
        Error_t_t caught = 0;
        try {
            p.WrapText(lines, zpString("abc"), 1, c.width);
        } catch (const zpExceptionBase& x) {
            caught = x.GetErrorCode();
        }
        EXPECT_EQ(caught, c.code);
        EXPECT_EQ(p.releases, std::vector<uint16_t>{1});
    }
}

}  // namespace
