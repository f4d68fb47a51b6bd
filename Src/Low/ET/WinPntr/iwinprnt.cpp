// zwPainter: attaching a device, its geometry, and the document, page and band calls.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
const char kThisFile[] = "iwinprnt";

// QUERYESCSUPPORT takes the number of the escape in question as its input. A null device context
// supports nothing.
bool Supports(HDC dc, int escape)
{
    return dc && Escape(dc, QUERYESCSUPPORT, sizeof(int), reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
}
}  // namespace

zwPainter::zwPainter(uint16_t fieldColours) : mFieldColours(fieldColours)
{
    BuildLogFont(0, mCachedFont);
    mCachedFont.lfHeight = -1;
}

// Detaching releases the fonts but does not delete the device context, which stays with whoever
// supplied it.
zwPainter::~zwPainter() { AttachDC(nullptr); }

// Returns true when there is no device, and then replaces rError. Callers test rError.IsError()
// first, so an earlier error is not overwritten.
bool zwPainter::NoDevice(zpError& rError, const char* file, int line)
{
    if (mDC && mDC->m_hDC)
        return false;
    rError = zpRaisedError(kPainterNoDevice, file, uint32_t(line), false);
    return true;
}

// The order matters: detaching clears mPrintDC, and attaching reads it for the banding settings,
// so it has to be set between the two calls.
void zwPainter::SetPrintDeviceContext(zwPrintDeviceContext* dc)
{
    AttachDC(nullptr);
    mPrintDC = dc;
    AttachDC(dc);
}

// Null detaches: fonts, line widths and print offsets are dropped, while the resolution and origin
// keep their last values. Otherwise the device's geometry is read, the stored origin applied and
// the drawing abilities worked out.
void zwPainter::AttachDC(CDC* dc)
{
    if (!dc) {
        ReleaseFont();
        DeleteFixedFonts();
        mDC = nullptr;
        mPrintDC = nullptr;
        mThin = mThick = 0;
        mPrintOffsetX = mPrintOffsetY = 0;
        return;
    }
    // The fonts belong to the earlier device, so they go before mDC changes.
    if (mDC && mDC != dc) {
        ReleaseFont();
        DeleteFixedFonts();
    }
    mDC = dc;
    HDC attrib = AttribDC();
    // At least 1, so that later scaling never works with a zero resolution.
    mResX = std::max(1, ::GetDeviceCaps(attrib, LOGPIXELSX));
    mResY = std::max(1, ::GetDeviceCaps(attrib, LOGPIXELSY));
    mScreenWidth = ::GetDeviceCaps(attrib, HORZRES);
    mScreenHeight = ::GetDeviceCaps(attrib, VERTRES);
    // A local status, so a failure to set the origin does not stop the attachment.
    zpError status(kNoError);
    SetOrigin(status, mOriginX, mOriginY);
    dc->SetBkMode(TRANSPARENT);
    dc->SetROP2(R2_MERGEPEN);
    // Banding needs the device's capability and, for a print context, its setting as well. Without
    // a print context the capability alone decides.
    mBanding = (::GetDeviceCaps(attrib, RASTERCAPS) & RC_BANDING) &&
                       (!mPrintDC || mPrintDC->GetSetting(zwPrintDeviceContext::kUseBanding))
                   ? 1
                   : 0;
    // Pattern rectangles are used just while banding, and then need the setting and the driver's
    // own confirmation.
    mPatternRect = mBanding && (!mPrintDC || mPrintDC->GetSetting(zwPrintDeviceContext::kUsePatternRect)) &&
                           Supports(OutputDC(), DRAWPATTERNRECT)
                       ? 1
                       : 0;
    mThin = GetLineWidth(1, false);
    mThick = GetLineWidth(3, false);
    BuildFixedFonts();
}

void zwPainter::SetPortrait(uint16_t portrait)
{
    if (mPrintDC)
        mPrintDC->SetOrientation(portrait);
}

uint16_t zwPainter::IsPortrait() { return mPrintDC ? mPrintDC->IsPortrait() : 1; }

// The parameters come top first, whereas GDI takes left first. Each call intersects with the
// current clip, so the area can just shrink until ResetClip.
void zwPainter::SetClipRect(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    if (!mDC)
        return;
    ::IntersectClipRect(OutputDC(), left, top, right, bottom);
    // A separate attribute context gets the same clip, so queries made on it agree with the
    // output.
    if (AttribDC() != OutputDC())
        ::IntersectClipRect(AttribDC(), left, top, right, bottom);
}

void zwPainter::ResetClip()
{
    if (!mDC)
        return;
    ::SelectClipRgn(OutputDC(), nullptr);
    if (AttribDC() != OutputDC())
        ::SelectClipRgn(AttribDC(), nullptr);
}

// Makes no device check: after a detach it still gives the last device's values.
zpError zwPainter::GetResolution(zpError& rError, uint16_t& x, uint16_t& y)
{
    x = uint16_t(mResX);
    y = uint16_t(mResY);
    return rError;
}

// The whole sheet in device units, margins included; GetPrintableSize gives the part the device
// can reach. A sheet 5100 wide with offset 100 and printable width 4900 leaves 100 at the right.
zpError zwPainter::GetPageSize(zpError& rError, int16_t& width, int16_t& height)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 476))
        return rError;
    width = int16_t(::GetDeviceCaps(AttribDC(), PHYSICALWIDTH));
    height = int16_t(::GetDeviceCaps(AttribDC(), PHYSICALHEIGHT));
    return rError;
}

zpError zwPainter::GetPrintableSize(zpError& rError, int16_t& width, int16_t& height)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 530))
        return rError;
    width = int16_t(::GetDeviceCaps(AttribDC(), HORZRES));
    height = int16_t(::GetDeviceCaps(AttribDC(), VERTRES));
    return rError;
}

zpError zwPainter::GetPrintableOffset(zpError& rError, int16_t& x, int16_t& y)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 552))
        return rError;
    x = int16_t(::GetDeviceCaps(AttribDC(), PHYSICALOFFSETX));
    y = int16_t(::GetDeviceCaps(AttribDC(), PHYSICALOFFSETY));
    return rError;
}

// Looks for the word in the driver's technology text first. If that does not settle it, support
// for one of the three PostScript escapes is enough.
bool zwPainter::DetectPostScript()
{
    HDC dc = OutputDC();
    if (!dc)
        return false;
    if (Supports(dc, GETTECHNOLOGY)) {
        char technology[257] = {};
        if (Escape(dc, GETTECHNOLOGY, 0, nullptr, technology) > 0) {
            technology[256] = 0;
            std::string upper(technology);
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            if (upper.find("POSTSCRIPT") != std::string::npos)
                return true;
        }
    }
    return Supports(dc, POSTSCRIPT_DATA) || Supports(dc, POSTSCRIPT_PASSTHROUGH) || Supports(dc, POSTSCRIPT_IDENTIFY);
}

zpError zwPainter::StartDocument(zpError& rError, const char* name, uint32_t)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 70))
        return rError;
    // Determined before the job starts and kept in mPostScript.
    mPostScript = DetectPostScript() ? 1 : 0;
    DOCINFOA doc{};
    doc.cbSize = 20;
    doc.lpszDocName = name;
    if (::StartDocA(OutputDC(), &doc) < 0)
        rError = zpRaisedError(kPainterNoDevice, kThisFile, 110, false);
    return rError;
}

zpError zwPainter::StartPage(zpError& rError)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 128))
        return rError;
    // Lets NextBand hand out the full page once when the device does not band.
    mFirstBandPending = 1;
    if (::StartPage(OutputDC()) < 0)
        rError = zpRaisedError(kPainterNoDevice, kThisFile, 149, false);
    return rError;
}

zpError zwPainter::EndPage(zpError& rError)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 168))
        return rError;
    // The text font is released while the page is still open.
    ReleaseFont();
    if (::EndPage(OutputDC()) < 0)
        rError = zpRaisedError(kPainterNoDevice, kThisFile, 203, false);
    return rError;
}

zpError zwPainter::EndDocument(zpError& rError)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 222))
        return rError;
    if (::EndDoc(OutputDC()) < 0)
        rError = zpRaisedError(kPainterNoDevice, kThisFile, 239, false);
    return rError;
}

// Ends the job in place of EndDocument. A caller stopping because of an error must pass a fresh
// status, since one already in error returns before AbortDoc.
zpError zwPainter::AbortDocument(zpError& rError)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 257))
        return rError;
    if (::AbortDoc(OutputDC()) < 0)
        rError = zpRaisedError(kPainterNoDevice, kThisFile, 273, false);
    return rError;
}

// Called repeatedly after StartPage until done is 1. Without banding the first call gives the full
// page with done 0, and the second gives an empty rectangle with done 1.
zpError zwPainter::NextBand(zpError& rError, uint16_t& left, uint16_t& top, uint16_t& right, uint16_t& bottom,
                            uint16_t& done)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, 311))
        return rError;
    if (mBanding) {
        // The band's fonts are made again for the next band.
        if (mTextFont && !mPreviousFont)
            return rError = zpRaisedError(kPainterNoDevice, kThisFile, 347, false);
        ReleaseFont();
        RECT band{0, 0, 0, 0};
        if (::Escape(OutputDC(), NEXTBAND, 0, nullptr, &band) < 0)
            return rError = zpRaisedError(kPainterNoDevice, kThisFile, 399, false);
        left = uint16_t(band.left);
        top = uint16_t(band.top);
        right = uint16_t(band.right);
        bottom = uint16_t(band.bottom);
        // The driver signals the end of the page with an empty band.
        done = band.right <= band.left || band.bottom <= band.top ? 1 : 0;
        return rError;
    }
    int16_t width = 0, height = 0;
    // A separate status, so that a failure is reported with this method's own position.
    zpError sizeStatus(kNoError);
    GetPageSize(sizeStatus, width, height);
    if (sizeStatus.IsError())
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 321, false);
    if (mFirstBandPending) {
        mFirstBandPending = 0;
        left = top = 0;
        right = uint16_t(width);
        bottom = uint16_t(height);
        done = 0;
    } else {
        left = top = right = bottom = 0;
        done = 1;
    }
    return rError;
}
