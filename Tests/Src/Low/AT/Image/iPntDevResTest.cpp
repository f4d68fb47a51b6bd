/*
 * Checks that a painter told a device resolution scales image points by it instead of by what its
 * device reports, until that value is cleared. The tests start from one device pixel per image
 * unit and read the scale back as the device position of a point on one axis: at zoom 100, image
 * 100 landing on 300 means that 300 dpi is in force.
 */
#include <gtest/gtest.h>

#include "Tests/Src/Low/AT/Image/Support/RecordingPainter.h"

namespace {

using fvtest::RecordingPainter;

// A painter on a 100 dpi device showing a 100 units-per-inch image.
void Start(RecordingPainter& p)
{
    p.resX = p.resY = 100;
    zpError e(kNoError);
    p.SetImageResolution(e, 100, 100);
    // A failed ASSERT returns from Start alone; the calling test goes on.
    ASSERT_TRUE(e.IsOK());
}

int16_t DeviceX(const RecordingPainter& p, int32_t x)
{
    int16_t dx = 0, dy = 0;
    p.ImageToDevice(x, 0, dx, dy);
    return dx;
}

int16_t DeviceY(const RecordingPainter& p, int32_t y)
{
    int16_t dx = 0, dy = 0;
    p.ImageToDevice(0, y, dx, dy);
    return dy;
}

TEST(PainterDeviceResolution, TheNamedResolutionScalesAndOutlivesLaterRereads)
{
    struct Case {
        uint16_t x, y, zoom;
        int16_t dx, dy;  // of image point (100, 100)
    } cases[] = {
        {100, 100, 100, 100, 100},
        {200, 200, 100, 200, 200},
        {300, 150, 100, 300, 150},
        {200, 200, 50, 100, 100},
        {72, 72, 100, 72, 72},
    };
    for (const Case& c : cases) {
        RecordingPainter p;
        Start(p);
        zpError e(kNoError);
        p.SetDeviceResolution(e, c.x, c.y);
        // Zoom, origin and image resolution read the device again: the named one stays.
        p.SetZoom(e, c.zoom);
        p.SetOrigin(e, 0, 0);
        p.SetImageResolution(e, 100, 100);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        // For 200 dpi at zoom 50: 100 units / 100 per inch * 200 * 0.5 = 100.
        EXPECT_EQ(DeviceX(p, 100), c.dx) << c.x;
        EXPECT_EQ(DeviceY(p, 100), c.dy) << c.y;
        // Text sizes follow it too.
        EXPECT_NEAR(p.DevicePerPointY(), c.y / 72.0 * c.zoom / 100, 1e-9) << c.y;
    }
}

TEST(PainterDeviceResolution, ZeroIsRefusedAndClearingGoesBackToTheDevice)
{
    for (const auto& [x, y] : {std::pair<uint16_t, uint16_t>{0, 200}, {200, 0}, {0, 0}}) {
        RecordingPainter p;
        Start(p);
        zpError e(kNoError);
        p.SetDeviceResolution(e, 300, 300);
        // The call before left e clear, so 10250 comes from this one; a zero in either direction
        // refuses the whole pair.
        p.SetDeviceResolution(e, x, y);
        EXPECT_EQ(e.GetCode(), 10250) << x << "x" << y;
        // The earlier resolution holds.
        EXPECT_EQ(DeviceX(p, 100), 300);
    }

    RecordingPainter p;
    Start(p);
    zpError e(kNoError);
    p.SetDeviceResolution(e, 300, 300);
    EXPECT_EQ(DeviceX(p, 100), 300);
    p.ClearDeviceResolution();
    // No setter ran in between: clearing alone brings the device's own 100 back.
    EXPECT_EQ(DeviceX(p, 100), 100);
    // A later device change is seen again.
    p.resX = p.resY = 200;
    // The zoom value does not change; the call makes the painter read the device again.
    p.SetZoom(e, 100);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(DeviceY(p, 100), 200);
}

TEST(PainterDeviceResolution, AnErrorAlreadyHeldChangesNothing)
{
    RecordingPainter p;
    Start(p);
    zpError e(zpError(6));
    p.SetDeviceResolution(e, 300, 300);
    EXPECT_EQ(e.GetCode(), 6);
    EXPECT_EQ(DeviceX(p, 100), 100);
}

}  // namespace
