// The painter base: scale, conversions, page fitting and image-unit drawing.
#include "Src/Low/AT/Image/iPntBase.h"

#include <algorithm>
#include <cmath>

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Converts image units to device units and draws lines, fills, bitmaps and text through device
// calls such as FillBox and DrawText. The setters store a resolution, zoom or origin and go
// through RereadAndRecalculate to RecalculateScale, which derives the factors and offsets that the
// conversions use. FitImageToPage instead replaces the resolutions with the sizes of the fitted
// image and calls RecalculateScale directly. A drawing call tests its image coordinates against
// the optional drawing window, shifts them and only then converts them. An error already set in
// rError makes most calls return without drawing.
static const char kThisFile[] = "Src/Low/AT/Image/iPntBase";
static const char kZoomFile[] = "Src/Low/AT/Image/iPntZoom";

namespace {

// Line-width kinds in points; 14 and 15 take the width of 13.
const double kLinePoints[16] = {0.2, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12};

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. Going through 32 bits first means a value
// too large for 16 bits loses its high bits; the value itself must fit 32 bits.
int16_t Trunc16(double v) { return int16_t(int32_t(v)); }

// The nearest integer, halves away from zero.
int16_t Round16(double v) { return int16_t(int32_t(v < 0 ? v - 0.5 : v + 0.5)); }

}  // namespace

zPainterBase::WrapCache::WrapCache(uint32_t s, int16_t w, int16_t dw) : style(s), width(w), deviceWidth(dw)
{
    styleIndex.SetStyle(s, 1);
}

zPainterBase::WrapCache::~WrapCache() = default;

zPainterBase::zPainterBase() = default;
zPainterBase::~zPainterBase() = default;

// ---------------------------------------------------------------- base slots

zpError zPainterBase::StartNamedPage(zpError& rError, const char*) { return StartPage(rError); }
uint16_t zPainterBase::HookQuery() { return 1; }
void zPainterBase::HookValue(uint32_t) {}
void zPainterBase::Hook() {}
void zPainterBase::SetClipRect(int16_t, int16_t, int16_t, int16_t) {}
void zPainterBase::ResetClip() {}

zpError zPainterBase::DrawRectangle(zpError& rError, double x1, double y1, double x2, double y2, uint8_t colour)
{
    if (rError.IsError())
        return rError;
    return DrawRectangleAt(rError, x1, y1, x2 - x1, y2 - y1, colour);
}

// Position and size are rounded separately, after any scaling: x 10.4 with width 5.6 becomes 10
// and 6.
zpError zPainterBase::DrawRectangleAt(zpError& rError, double x, double y, double width, double height,
                                      uint8_t colour)
{
    if (rError.IsError())
        return rError;
    return FillBox(rError, Round16(x), Round16(y), Round16(width), Round16(height), colour);
}

zpError zPainterBase::DrawTextRecord(zpError& rError, const zTextDrawRecord& record)
{
    // A record without data is skipped and is no error. The data is only pointed to, so it must
    // live until this call ends.
    if (rError.IsError() || !record.data)
        return rError;
    const zTextImageRecord& d = *record.data;
    return DrawText(rError, record.x, record.y, record.width, record.height, d.frameFlag, d.secondFlag, d.style,
                    d.kind, d.format, d.valueState, d.valueFlags, d.fieldFlags, d.alignment, d.text, d.lineMode);
}

// ---------------------------------------------------------------- scale

zpError zPainterBase::RereadAndRecalculate(zpError& rError)
{
    // FitImageToPage leaves other values in the point and device resolutions, so both are set
    // afresh here. Zoom and origin are kept.
    mPointResX = mPointResY = 72;
    uint16_t x = mNamedResX, y = mNamedResY;
    // A named resolution counts only when both its halves are set; otherwise the device is asked.
    // If that fails, the scale factors stay as they were.
    if (x == 0 || y == 0) {
        zpError device = kNoError;
        GetResolution(device, x, y);
        if (device.IsError())
            return rError = device;
    }
    mDeviceResX = x;
    mDeviceResY = y;
    return RecalculateScale(rError);
}

zpError zPainterBase::SetImageResolution(zpError& rError, uint16_t x, uint16_t y)
{
    if (rError.IsError())
        return rError;
    // Zero is refused before anything is stored, because RecalculateScale divides by the image
    // resolution.
    if (x == 0 || y == 0)
        return rError = zpRaisedError(6, kThisFile, 380);
    mImageResX = x;
    mImageResY = y;
    return RereadAndRecalculate(rError);
}

zpError zPainterBase::SetZoom(zpError& rError, uint16_t percent)
{
    if (rError.IsError())
        return rError;
    // The zoom is a divisor as well as a factor, so it may not be 0.
    if (percent == 0)
        return rError = zpRaisedError(6, kZoomFile, 100);
    mZoom = percent;
    return RereadAndRecalculate(rError);
}

// The origin is in device units and is subtracted after scaling, so a positive one moves the
// drawing left and up.
zpError zPainterBase::SetOrigin(zpError& rError, int16_t x, int16_t y)
{
    if (rError.IsError())
        return rError;
    mOriginX = x;
    mOriginY = y;
    return RereadAndRecalculate(rError);
}

// The named resolution takes the place of the device's own in later recalculations, until
// ClearDeviceResolution.
zpError zPainterBase::SetDeviceResolution(zpError& rError, uint16_t x, uint16_t y)
{
    if (rError.IsError())
        return rError;
    if (x == 0 || y == 0)
        return rError = zpCodedError(10250, kThisFile, __LINE__, "no device resolution");
    mNamedResX = x;
    mNamedResY = y;
    return RereadAndRecalculate(rError);
}

void zPainterBase::ClearDeviceResolution()
{
    mNamedResX = mNamedResY = 0;
    // The caller gets no error from here; when the device gives none of its own, the factors in
    // use simply remain.
    zpError ignored = kNoError;
    RereadAndRecalculate(ignored);
}

zpError zPainterBase::RecalculateScale(zpError& rError)
{
    if (rError.IsError())
        return rError;
    mScalingX = mScalingY = 1;
    // With no resolution to divide by, conversions fall back to one to one less the origin, and
    // the error is still reported.
    if (mDeviceResX == 0 || mDeviceResY == 0) {
        mOffsetX = mImageOriginX = mOriginX;
        mOffsetY = mImageOriginY = mOriginY;
        mDeviceToImageX = mDeviceToImageY = mImageToDeviceX = mImageToDeviceY = 1.0;
        mDevicePerPointX = mDevicePerPointY = 1.0;
        mScalingX = mScalingY = 0;
        return rError = zpCodedError(10250, kThisFile, __LINE__, "no device resolution");
    }
    // Equal resolutions get exactly 1.0, which the tests at the end need in order to switch
    // scaling off.
    if (mDeviceResX == mImageResX && mDeviceResY == mImageResY) {
        mDeviceToImageX = mDeviceToImageY = mImageToDeviceX = mImageToDeviceY = 1.0;
    } else {
        // With an image at 100 and a device at 300, ImageToDevice is 3 and DeviceToImage is one
        // third. A zoom of 200 then makes them 6 and one sixth.
        mDeviceToImageX = double(mImageResX) / mDeviceResX;
        mDeviceToImageY = double(mImageResY) / mDeviceResY;
        mImageToDeviceX = double(mDeviceResX) / mImageResX;
        mImageToDeviceY = double(mDeviceResY) / mImageResY;
    }
    if (mDeviceResX == 72 && mDeviceResY == 72) {
        mDevicePerPointX = mDevicePerPointY = 1.0;
    } else {
        // A device at 300 with points at 72 has about 4.17 device units to a point, which sets
        // line widths and bitmap nudges.
        mDevicePerPointX = double(mDeviceResX) / mPointResX;
        mDevicePerPointY = double(mDeviceResY) / mPointResY;
    }
    // Zoom has to act on the point factors too, or line widths would not grow with the image.
    if (mZoom != 100) {
        double in = 100.0 / mZoom, out = mZoom / 100.0;
        mDeviceToImageX *= in;
        mDeviceToImageY *= in;
        mImageToDeviceX *= out;
        mImageToDeviceY *= out;
        mDevicePerPointX *= out;
        mDevicePerPointY *= out;
    }
    mOffsetX = mOriginX;
    mOffsetY = mOriginY;
    mImageOriginX = mDeviceToImageX != 1.0 ? Trunc16(mOriginX * mDeviceToImageX) : mOriginX;
    mImageOriginY = mDeviceToImageY != 1.0 ? Trunc16(mOriginY * mDeviceToImageY) : mOriginY;
    // Once zoom is in, a factor of exactly 1.0 in both directions lets the conversions use plain
    // integers.
    mScalingX = (mImageToDeviceX != 1.0 || mDeviceToImageX != 1.0) ? 1 : 0;
    mScalingY = (mImageToDeviceY != 1.0 || mDeviceToImageY != 1.0) ? 1 : 0;
    return rError;
}

// ---------------------------------------------------------------- conversions

int16_t zPainterBase::ImageToDeviceX(int32_t x) const
{
    // The scaled value is cut before the offset comes off, so moving the origin shifts all points
    // by the same whole number and changes no distance. With factor 1.5 and offset 10, 7 becomes
    // 10.5, then 10, then 0.
    return mScalingX ? int16_t(Trunc16(x * mImageToDeviceX) - mOffsetX) : int16_t(x - mOffsetX);
}

int16_t zPainterBase::ImageToDeviceY(int32_t y) const
{
    return mScalingY ? int16_t(Trunc16(y * mImageToDeviceY) - mOffsetY) : int16_t(y - mOffsetY);
}

void zPainterBase::ImageToDevice(int32_t x, int32_t y, int16_t& dx, int16_t& dy) const
{
    dx = ImageToDeviceX(x);
    dy = ImageToDeviceY(y);
}

// The fraction is kept here, for callers that take differences or round later.
double zPainterBase::ImageToDeviceXd(double x) const { return (mScalingX ? mImageToDeviceX * x : x) - mOffsetX; }
double zPainterBase::ImageToDeviceYd(double y) const { return (mScalingY ? mImageToDeviceY * y : y) - mOffsetY; }

int16_t zPainterBase::DeviceToImageX(int32_t dx) const
{
    // The offset goes back on before dividing. The way back is not exact, since both directions
    // cut: at factor 1.5, 7 becomes 10, and 10 / 1.5 gives 6.
    return mScalingX ? Trunc16((dx + mOffsetX) / mImageToDeviceX) : int16_t(dx + mOffsetX);
}

int16_t zPainterBase::DeviceToImageY(int32_t dy) const
{
    return mScalingY ? Trunc16((dy + mOffsetY) / mImageToDeviceY) : int16_t(dy + mOffsetY);
}

void zPainterBase::DeviceToImage(int32_t dx, int32_t dy, int16_t& x, int16_t& y) const
{
    x = DeviceToImageX(dx);
    y = DeviceToImageY(dy);
}

int16_t zPainterBase::PointsToDevice(double points) const
{
    // At least one device unit, so thin sizes do not vanish: 0.2 points at 4.17 units each would
    // be 0.
    return std::max<int16_t>(1, Trunc16(points * mDevicePerPointY));
}

int16_t zPainterBase::GetLineWidth(uint16_t kind, bool vertical) const
{
    // The mask keeps any kind inside the 16 entries of the table. Kind 3 is 2 points, which at
    // 4.17 units each gives 8.
    double points = kLinePoints[kind & 15];
    return std::max<int16_t>(1, Trunc16(points * (vertical ? mDevicePerPointY : mDevicePerPointX)));
}

// Returns 1 only when a size has changed. A bitmap 100 wide at 200 dpi becomes 150 on a device at
// 300. The device is asked directly, so a named resolution has no effect here.
uint16_t zPainterBase::ScaleBitmapSize(uint16_t dpi, uint16_t& width, uint16_t& height)
{
    uint16_t dx = 0, dy = 0;
    zpError device = kNoError;
    GetResolution(device, dx, dy);
    if (device.IsError() || dpi == 0)
        return 0;
    if (dx == dpi && dy == dpi && mZoom == 100)
        return 0;
    // Zoom and resolution can cancel out: a 300 dpi bitmap on a 600 device at zoom 50 has factor 1
    // and keeps its size.
    double fx = double(dx) / dpi, fy = double(dy) / dpi;
    if (mZoom != 100) {
        fx *= mZoom / 100.0;
        fy *= mZoom / 100.0;
    }
    uint16_t w = width, h = height;
    if (fx != 1.0)
        width = uint16_t(uint32_t(width * fx));
    if (fy != 1.0)
        height = uint16_t(uint32_t(height * fy));
    return (w != width || h != height) ? 1 : 0;
}

zpError zPainterBase::GetPrintableImageSize(zpError& rError, int16_t& width, int16_t& height)
{
    if (rError.IsError())
        return rError;
    int16_t w = 0, h = 0;
    if (GetPrintableSize(rError, w, h).IsError())
        return rError;
    // Both corners are converted and subtracted, which takes the origin out of the result. On an
    // error width and height are left alone.
    int16_t x0, y0, x1, y1;
    DeviceToImage(0, 0, x0, y0);
    DeviceToImage(w, h, x1, y1);
    width = int16_t(x1 - x0);
    height = int16_t(y1 - y0);
    return rError;
}

zTextDrawRecord zPainterBase::MakeTextRect(const zTextImageRecord& record, int32_t shiftX, int32_t shiftY) const
{
    zTextDrawRecord r;
    int32_t x = record.x + shiftX, y = record.y + shiftY;
    ImageToDevice(x, y, r.x, r.y);
    int16_t x2, y2;
    // The far corner is converted instead of the width, so neighbours share an edge. At factor
    // 1.5, cells 1 and 2 span 1 to 3 and 3 to 4, with no gap.
    ImageToDevice(x + record.width, y + record.height, x2, y2);
    r.width = int16_t(x2 - r.x);
    r.height = int16_t(y2 - r.y);
    // The result points at the record it was given, so it must not outlive that record.
    r.data = &record;
    return r;
}

zTextRunBox zPainterBase::ConvertTextRun(const zTextRunBox& run) const
{
    zTextRunBox out = run;
    out.x = ImageToDeviceX(run.x);
    // Subtracting the converted 0 removes the origin, which belongs to a position and not to a
    // width.
    out.width = Trunc16(ImageToDeviceXd(run.width) - ImageToDeviceXd(0));
    return out;
}

// The values are only stored here; FitImageToPage applies them. Clearing mOutsidePrintable starts
// a new check, which DrawTextImage fills in.
void zPainterBase::SetPrintAdjustment(const zPrintAdjustment& adjustment)
{
    mAdjustX = adjustment.offsetX;
    mAdjustY = adjustment.offsetY;
    mAdjustZoom = adjustment.zoomDelta;
    mAdjustOn = 1;
    mOutsidePrintable = 0;
}

// The window is in image units, and the shift is added to whatever passes it. Mind the order: top
// before left and height before width, but shiftX before shiftY.
void zPainterBase::SetDrawWindow(int16_t top, int16_t left, int16_t height, int16_t width, int16_t shiftX,
                                 int16_t shiftY)
{
    mWindowOn = 1;
    mWindowTop = top;
    mWindowLeft = left;
    mWindowHeight = height;
    mWindowWidth = width;
    mWindowShiftX = shiftX;
    mWindowShiftY = shiftY;
}

// ---------------------------------------------------------------- fitting

zpError zPainterBase::FitImageToPage(zpError& rError, uint16_t left, uint16_t top, uint16_t, uint16_t,
                                     uint16_t extentWidth, uint16_t extentHeight, uint16_t alignLeft)
{
    if (rError.IsError())
        return rError;
    int32_t l = 0, t = 0;
    if (!mAdjustOn) {
        // Subtracting the converted 0 leaves pure lengths in device units. With a print adjustment
        // the margins stay 0 and the adjustment places the image.
        l = ImageToDeviceX(left) - ImageToDeviceX(0);
        t = ImageToDeviceY(top) - ImageToDeviceY(0);
    }
    int32_t W = ImageToDeviceX(extentWidth) - ImageToDeviceX(0);
    int32_t H = ImageToDeviceY(extentHeight) - ImageToDeviceY(0);

    int16_t pageW = 0, pageH = 0, printW = 0, printH = 0, offX = 0, offY = 0;
    if (GetPageSize(rError, pageW, pageH).IsError() || GetPrintableSize(rError, printW, printH).IsError() ||
        GetPrintableOffset(rError, offX, offY).IsError())
        return rError;
    mPrintableWidth = printW;
    mPrintableHeight = printH;

    int32_t ph = printH, pw = printW, extra = 0;
    if (!mAdjustOn) {
        // A third of the vertical device resolution is kept free at the top and bottom of the
        // page. With resolution 300, page 3300, printable 3200 and offset 50, third is 100, extra
        // 50 and ph falls to 3150, then to 3100, which is 3300 less twice 100.
        int32_t third = int32_t(mDeviceResY / 3.0);
        t = std::max(t, third);
        if (offY < third) {
            extra = third - offY;
            ph -= extra;
        }
        if (ph + offY + extra > pageH - third)
            ph -= (ph + offY + extra) - (pageH - third);
    }

    // These come from W and H before they are cut to the page below. If H drops from 3300 to 3100
    // at 300, pointY stays 792 and a point shrinks from 4.17 to 3.91 units, in step with the
    // image.
    uint16_t pointX = uint16_t(uint32_t(W * double(mPointResX) / mDeviceResX + 0.5));
    uint16_t pointY = uint16_t(uint32_t(H * double(mPointResY) / mDeviceResY + 0.5));

    if (mAdjustOn) {
        // Adding the printable offset turns page positions into positions inside the printable
        // area. Nothing is cut to fit on this path.
        mOriginX = int16_t(mAdjustX + offX);
        mOriginY = int16_t(mAdjustY + offY);
        mZoom = uint16_t(100 + mAdjustZoom);
    } else {
        // An image that is too large is squeezed in each direction by itself, since W and H become
        // the device resolutions below.
        H = std::min(H, ph);
        W = std::min(W, pw);
        int32_t down = 0, right = 0;
        // Moves down only by what the unprintable strip does not already cover, and never past the
        // free space. In the example above, t is 100 and offY 50, so an image 3000 high moves down
        // 50.
        int32_t vfree = ph - H + extra;
        if (vfree > 0 && t > offY)
            down = std::min<int32_t>(t - offY, vfree);
        int32_t hfree = pw - W;
        if (hfree > 0) {
            // Zero centres the image on the whole page, not on the printable area: page 2550, W
            // 2000 and offset 50 give 275 - 50 = 225. Otherwise the left margin counts, less the
            // unprintable part.
            if (alignLeft == 0)
                right = std::max<int32_t>(0, (pageW - W) / 2 - offX);
            else
                right = l > offX ? l - offX : 0;
            right = std::min(right, hfree);
        }
        // Negative because the origin is subtracted in the conversions, so this moves the image
        // right and down.
        mOriginX = int16_t(-right);
        mOriginY = int16_t(-down);
        mZoom = 100;
    }
    mPointResX = pointX;
    mPointResY = pointY;
    // Extent and device size stand in for the resolutions, so their ratio maps the whole extent
    // onto W x H. RereadAndRecalculate would overwrite this, hence the direct call to
    // RecalculateScale. SetImageResolution brings real resolutions back before another fit.
    mImageResX = extentWidth;
    mImageResY = extentHeight;
    mDeviceResX = uint16_t(W);
    mDeviceResY = uint16_t(H);
    return RecalculateScale(rError);
}

// ---------------------------------------------------------------- the drawing window

bool zPainterBase::WindowPoint(int32_t& x, int32_t& y) const
{
    if (!mWindowOn)
        return true;
    // The right and bottom edges are outside. The test uses the unshifted point, and a refused
    // point is left unchanged.
    if (y < mWindowTop || y >= mWindowTop + mWindowHeight || x < mWindowLeft || x >= mWindowLeft + mWindowWidth)
        return false;
    x += mWindowShiftX;
    y += mWindowShiftY;
    return true;
}

bool zPainterBase::WindowHorizontal(int32_t& x, int32_t& y, int32_t& length, bool& startJoin, bool& endJoin,
                                    bool grid) const
{
    if (!mWindowOn)
        return true;
    int32_t T = mWindowTop, H = mWindowHeight, L = mWindowLeft, W = mWindowWidth;
    // A grid line lies on a boundary, so its range is one lower: the window's top boundary is left
    // out and its bottom one kept.
    bool inY = grid ? (T + 1 <= y && y < T + H + 1) : (T <= y && y < T + H);
    if (!inY || x + length < L || x >= L + W)
        return false;
    y += mWindowShiftY;
    x += mWindowShiftX;
    // Clipping along x comes after the shift and works against 0 and W, so it goes with a shift
    // that brings the window's left edge to 0. For left 10, width 20 and shift -10, a line at 5 of
    // length 30 becomes 0 with length 20.
    if (x < 0) {
        length += x;
        x = 0;
        // A cut end loses its join, so the line runs right up to the window's edge.
        startJoin = false;
    }
    if (x + length > W) {
        length = W - x;
        endJoin = false;
    }
    // A line that only touches the left edge ends up with length 0 and is refused. The arguments
    // may have changed by then, so a caller must not use them after false.
    return length >= 1;
}

bool zPainterBase::WindowVertical(int32_t& x, int32_t& y, int32_t& length, bool& startJoin, bool& endJoin,
                                  bool grid) const
{
    if (!mWindowOn)
        return true;
    int32_t T = mWindowTop, H = mWindowHeight, L = mWindowLeft, W = mWindowWidth;
    bool inY = grid ? (y + length > T && y < T + H) : (y + length > T && y <= T + H);
    // Vertical grid lines on both side boundaries are kept; a cell line must lie in a column of
    // the window.
    bool inX = grid ? (L <= x && x <= L + W) : (L <= x && x < L + W);
    if (!inY || !inX)
        return false;
    // Unlike the horizontal case, the length is clipped in window coordinates before the shift.
    // For top 5 and height 10, a line at 3 of length 20 becomes 5 with length 10.
    if (y < T) {
        length -= T - y;
        y = T;
        startJoin = false;
    }
    if (y + length > T + H) {
        length = T + H - y;
        endJoin = false;
    }
    if (length < 1)
        return false;
    y += mWindowShiftY;
    x += mWindowShiftX;
    return true;
}

// ---------------------------------------------------------------- image-unit drawing

zpError zPainterBase::DrawBitmapImage(zpError& rError, int32_t x, int32_t y, uint16_t dpi, uint16_t width,
                                      uint16_t height, const uint8_t* bits, uint16_t placement)
{
    if (rError.IsError() || !WindowPoint(x, y))
        return rError;
    int16_t dx, dy;
    ImageToDevice(x, y, dx, dy);
    // Placement moves the bitmap by points, so the distance follows resolution and zoom. At 4.17
    // units a point, 1 means 10 right and 12 down, 2 means 10 right and 4 up.
    if (placement == 1) {
        dx = int16_t(dx + Trunc16(2.5 * mDevicePerPointX));
        dy = int16_t(dy + Trunc16(3 * mDevicePerPointY));
    } else if (placement == 2) {
        dx = int16_t(dx + Trunc16(2.5 * mDevicePerPointX));
        dy = int16_t(dy - Trunc16(mDevicePerPointY));
    }
    return DrawBitmap(rError, dx, dy, dpi, width, height, bits);
}

zpError zPainterBase::HorizontalLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                                     uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour, bool grid)
{
    // The window goes first, as it may shorten the line and drop its joins before AxisLine works
    // out the ends.
    if (rError.IsError() || !WindowHorizontal(x, y, length, startJoin, endJoin, grid))
        return rError;
    return AxisLine(rError, false, x, y, length, widthKind, dashed, startJoin, endJoin, colour, grid);
}

zpError zPainterBase::VerticalLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t widthKind,
                                   uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour, bool grid)
{
    if (rError.IsError() || !WindowVertical(x, y, length, startJoin, endJoin, grid))
        return rError;
    return AxisLine(rError, true, x, y, length, widthKind, dashed, startJoin, endJoin, colour, grid);
}

// One line along an axis: a C-line sits in the middle of its cells, a G-line on
// their boundary; a join moves an end to the middle of its cell.
zpError zPainterBase::AxisLine(zpError& rError, bool vertical, int32_t x, int32_t y, int32_t length,
                               uint16_t widthKind, uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour,
                               bool grid)
{
    // With along and across chosen by direction, one calculation serves both horizontal and
    // vertical lines.
    auto along = [&](int32_t v) { return int32_t(vertical ? ImageToDeviceY(v) : ImageToDeviceX(v)); };
    auto across = [&](int32_t v) { return int32_t(vertical ? ImageToDeviceX(v) : ImageToDeviceY(v)); };
    int32_t a = vertical ? y : x, c = vertical ? x : y;
    int32_t start = along(a), side = across(c);
    int32_t len = along(a + length) - start;
    if (!grid)
        side += (across(c + 1) - side) / 2;
    if (startJoin) {
        // A grid line uses the size of cell 0 as its unit; a cell line measures the very cell it
        // starts in, as scaled cells can differ by one.
        int32_t u = grid ? along(1) - along(0) : along(a + 1) - start;
        start += u / 2;
        len -= u / 2;
    }
    if (endJoin) {
        int32_t u = grid ? along(1) - along(0) : along(a + length) - along(a + length - 1);
        // The end gives up the larger half, so that it stops where a line starting in that cell
        // would begin. With cells of 5, a line from 2 of length 3 covers 10 to 25; both joins make
        // it 12 to 22, and cell 4 starts at 20.
        len -= u - u / 2;
    }
    int16_t dx = int16_t(vertical ? side : start), dy = int16_t(vertical ? start : side);
    if (vertical)
        return grid ? DrawVerticalGridLine(rError, dx, dy, int16_t(len), widthKind, dashed, colour)
                    : DrawVerticalLine(rError, dx, dy, int16_t(len), widthKind, dashed, colour);
    return grid ? DrawHorizontalGridLine(rError, dx, dy, int16_t(len), widthKind, dashed, colour)
                : DrawHorizontalLine(rError, dx, dy, int16_t(len), widthKind, dashed, colour);
}

zpError zPainterBase::DrawHorizontalCLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t kind,
                                          uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour)
{
    return HorizontalLine(rError, x, y, length, kind, dashed, startJoin, endJoin, colour, false);
}

zpError zPainterBase::DrawVerticalCLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t kind,
                                        uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour)
{
    return VerticalLine(rError, x, y, length, kind, dashed, startJoin, endJoin, colour, false);
}

zpError zPainterBase::DrawHorizontalGLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t kind,
                                          uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour)
{
    return HorizontalLine(rError, x, y, length, kind, dashed, startJoin, endJoin, colour, true);
}

zpError zPainterBase::DrawVerticalGLine(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t kind,
                                        uint16_t dashed, bool startJoin, bool endJoin, uint8_t colour)
{
    return VerticalLine(rError, x, y, length, kind, dashed, startJoin, endJoin, colour, true);
}

zpError zPainterBase::DrawFillImage(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                                    uint8_t colour, uint8_t edges, bool tenths)
{
    if (rError.IsError())
        return rError;
    if (tenths)
        return DrawFillTenths(rError, x, y, width, height, colour);
    if (mWindowOn) {
        // A fill that is not wholly inside the window is left out, not clipped.
        if (y < mWindowTop || y + height > mWindowTop + mWindowHeight || x < mWindowLeft ||
            x + width > mWindowLeft + mWindowWidth)
            return rError;
        x += mWindowShiftX;
        y += mWindowShiftY;
    }
    int16_t x1, y1, x2, y2;
    ImageToDevice(x, y, x1, y1);
    ImageToDevice(x + width, y + height, x2, y2);
    int32_t left = x1, top = y1, right = x2, bottom = y2;
    // Each edge bit pulls its side in to the middle of the outermost cell, matching the joins of
    // cell lines: 16 top, 64 bottom, 32 left, 128 right. For cells of 5 the top moves by 2 and the
    // bottom by 3.
    if (edges & 16)
        top += (ImageToDeviceY(y + 1) - y1) / 2;
    if (edges & 64) {
        int32_t u = y2 - ImageToDeviceY(y + height - 1);
        bottom -= u - u / 2;
    }
    if (edges & 32)
        left += (ImageToDeviceX(x + 1) - x1) / 2;
    if (edges & 128) {
        int32_t u = x2 - ImageToDeviceX(x + width - 1);
        right -= u - u / 2;
    }
    // The insets can use up a small fill entirely; then nothing is drawn.
    if (right - left < 1 || bottom - top < 1)
        return rError;
    return FillBox(rError, int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top), colour);
}

zpError zPainterBase::DrawFillTenths(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                                     uint8_t colour)
{
    // Fills in tenths are not drawn at all while a window is set.
    if (rError.IsError() || mWindowOn)
        return rError;
    // Fractions survive until DrawRectangleAt rounds them: at factor 4 and origin 0, x 125 is 12.5
    // and lands on 50, and width 33 gives 13.2, so 13.
    double xd = x / 10.0, yd = y / 10.0;
    double dx = ImageToDeviceXd(xd), dy = ImageToDeviceYd(yd);
    return DrawRectangleAt(rError, dx, dy, ImageToDeviceXd(xd + width / 10.0) - dx,
                           ImageToDeviceYd(yd + height / 10.0) - dy, colour);
}

zpError zPainterBase::DrawFieldTextImage(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                                         const zFieldTextRuns& runs)
{
    // Only the top left corner is tested, so a text that starts inside the window may reach past
    // it.
    if (rError.IsError() || !WindowPoint(x, y))
        return rError;
    int16_t x1, y1, x2, y2;
    ImageToDevice(x, y, x1, y1);
    ImageToDevice(x + width, y + height, x2, y2);
    return DrawFieldText(rError, x1, y1, int16_t(x2 - x1), int16_t(y2 - y1), runs);
}

zpError zPainterBase::DrawDoubleRule(zpError& rError, int32_t x, int32_t y, int32_t length)
{
    // The joins are only there because the window test needs them; the rules are drawn without
    // any.
    bool startJoin = false, endJoin = false;
    if (rError.IsError() || !WindowHorizontal(x, y, length, startJoin, endJoin, true))
        return rError;
    int16_t sx, sy;
    ImageToDevice(x, y, sx, sy);
    int32_t len = ImageToDeviceX(x + length) - sx;
    // Inset by the one-point width across y, drop by the two-point width across x.
    int32_t t = GetLineWidth(2, true);
    int32_t startX = sx + t;
    // One t comes off at the left and two at the right. With t 4, a rule from 100 to 300 runs from
    // 104 to 292.
    len -= 3 * t;
    if (DrawHorizontalGridLine(rError, int16_t(startX), sy, int16_t(len), 1, 0, 0).IsError())
        return rError;
    return DrawHorizontalGridLine(rError, int16_t(startX), int16_t(sy + GetLineWidth(3, false)), int16_t(len), 1, 0,
                                  0);
}

zpError zPainterBase::DrawMarkImage(zpError& rError, int32_t x, int32_t y, uint32_t value)
{
    if (rError.IsError() || mWindowOn)
        return rError;
    int16_t dx, dy;
    ImageToDevice(x, y, dx, dy);
    return DrawMark(rError, dx, dy, value);
}

zpError zPainterBase::DrawTextImage(zpError& rError, const zTextImageRecord& record, const double* offset)
{
    if (rError.IsError())
        return rError;
    int32_t x = record.x, y = record.y;
    if (!WindowPoint(x, y))
        return rError;
    // WindowPoint has already shifted x and y, but they served only as the test. The shift is
    // passed on here because MakeTextRect starts from the record's own position.
    zTextDrawRecord box = mWindowOn ? MakeTextRect(record, mWindowShiftX, mWindowShiftY) : MakeTextRect(record, 0, 0);
    if (mAdjustOn && record.text) {
        // The box must fit a full height above and below y, with 4 units of slack at the top: at
        // height 20, y 16 passes and 15 does not. Text outside is still drawn; only the flag is
        // set.
        bool inside = box.x >= 0 && box.x + box.width <= mPrintableWidth && box.y - box.height + 4 >= 0 &&
                      box.y + box.height <= mPrintableHeight;
        if (!inside)
            mOutsidePrintable = 1;
    }
    // The offset is in device units and is added after the printable check, so it does not affect
    // the flag.
    if (offset) {
        box.x = int16_t(box.x + int32_t(offset[0]));
        box.y = int16_t(box.y + int32_t(offset[1]));
    }
    return DrawTextRecord(rError, box);
}

zpError zPainterBase::DrawCellLine(zpError& rError, const zifGrid::FormattedCell& cell, const char* text, int32_t y,
                                   int32_t height, const double* offset)
{
    zTextImageRecord record;
    record.frameFlag = cell.format.imageFlag;
    record.style.SetStyle(cell.format.textStyle, 1);
    record.alignment = cell.format.alignment;
    record.kind = cell.format.fieldKind;
    record.format = cell.format.fieldFormat;
    record.fieldFlags = cell.format.fieldFlags;
    record.valueState = cell.content.GetDisplayFlags();
    record.valueFlags = int8_t(cell.content.GetExtra());
    record.text = text;
    record.x = cell.format.left;
    record.width = cell.format.width;
    record.y = y;
    record.height = height;
    // A separate error keeps a failed line from stopping the rest of the cell. Codes 10253 and
    // 10254 are passed over, any other is thrown, and rError comes back as it was.
    zpError line = kNoError;
    DrawTextImage(line, record, offset);
    if (line.IsError() && line.GetCode() != 10253 && line.GetCode() != 10254)
        line.Throw();
    return rError;
}

zpError zPainterBase::DrawTextLines(zpError& rError, const zifGrid::FormattedCell& cell, uint16_t rowLineCount,
                                    int32_t base, const double* offset, int32_t lineStep)
{
    if (rError.IsError())
        return rError;
    if (cell.format.width <= 0 || cell.format.fieldKind < 3)
        return rError;
    int32_t position = base;
    // Placement 1 sets the text at the bottom of the row: in a row of 5 lines, a cell with 2
    // starts 3 steps down.
    if (cell.format.verticalPlacement == 1)
        position = base + (int32_t(rowLineCount) - int32_t(cell.GetLineCount())) * lineStep;
    // Without wrapping or line breaks the whole text goes out as a single line.
    if (cell.format.wrap == 0 || cell.lineBreaks.empty())
        return DrawCellLine(rError, cell, cell.content.GetText().GetText(), position, lineStep, offset);
    for (uint32_t i = 0; i < cell.lineBreaks.size(); ++i) {
        zpString line;
        if (cell.GetLine(rError, i, line).IsError())
            rError.Throw();
        DrawCellLine(rError, cell, line.GetText(), position, lineStep, offset);
        position += lineStep;
    }
    return rError;
}

zpError zPainterBase::DrawTextLinesAt(zpError& rError, const zifGrid::FormattedCell& cell, uint16_t rowLineCount,
                                      double y, double x)
{
    // The offset is what it takes to bring the cell's left edge and image row 0 to the device
    // point x, y. For left 10 at factor 2 with no origin, x 35 gives 35 - 20 = 15. Lines then
    // follow one image unit apart from row 0. Note that y comes before x in the arguments.
    double offset[2] = {x - ImageToDeviceXd(cell.format.left), y - ImageToDeviceYd(0)};
    return DrawTextLines(rError, cell, rowLineCount, 0, offset, 1);
}
