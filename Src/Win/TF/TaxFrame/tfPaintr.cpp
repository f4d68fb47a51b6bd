// ztfPainter: field markers, colours and the painter's resources.

#include "Src/Win/TF/TaxFrame/tfPaintr.h"

#include <algorithm>
#include <cstring>

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afBitmap.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

// Draws the parts of a tax form that go beyond the base painter: allocation and note markers,
// links, check boxes, button labels and the backgrounds behind them. The constructor loads the
// marker bitmaps once, and drawing then picks among them from flag bits. DrawText sorts fields by
// kind and flags and passes the rest to the base class. Most drawing calls do nothing when handed
// a status that already holds an error. Backgrounds share one colour, which the constructor adapts
// to the display.
void ztfRegisterPainterResources();

namespace {

const char kThisFile[] = "tfPaintr";

constexpr uint16_t kMarkerIds[ztfPainter::kMarkerCount] = {10003, 10004, 10005, 10006, 10007, 10008, 10009};
constexpr uint16_t kBarcodeBitmap = 10015;
constexpr uint16_t kExplainLabel = 10686;
constexpr uint16_t kSkarvelLabel = 10547;

zafPalette* AppPalette()
{
    zafApplication* app = zafGetApplication();
    return app ? app->GetPalette() : nullptr;
}

// Answers null both for a failed load and for a bitmap without a handle; in the second case the
// status may show no error, so callers test the pointer. A status that is already bad skips the
// load.
std::unique_ptr<zafBitmap> LoadBitmap(zpError& status, uint16_t id)
{
    ztfEnsurePainterResources();
    if (status.IsError())
        return nullptr;
    auto bitmap = std::make_unique<zafBitmap>(status, id, AfxGetResourceHandle());
    if (status.IsError() || !bitmap->m_hObject)
        return nullptr;
    return bitmap;
}

}  // namespace

void ztfEnsurePainterResources()
{
    // The static initialiser runs once per process, at the first call, so callers can ask before
    // each resource load without registering twice.
    static const bool registered = [] {
        ztfRegisterPainterResources();
        return true;
    }();
    (void)registered;
}

ztfPainter::ztfPainter(uint16_t deviceKind, zafDocument* document) : zwPainter(deviceKind)
{
    // The high byte 02 makes this a palette-relative white, which GDI matches against the realised
    // palette. It also differs from plain 0x00FFFFFF, so EraseRect takes its brush path instead of
    // the whiteness shortcut.
    if (AppPalette() && zafSysInfo::GetColorClass() >= 3)
        mBackground = 0x02FFFFFF;
    // Once one load has failed, the later markers stay empty as well.
    zpError loads(kNoError);
    mMarkers[kNote] = LoadBitmap(loads, kMarkerIds[kNote]);
    if (!document) {
        zafApplication* app = zafGetApplication();
        document = app ? app->GetCurrentDocument() : nullptr;
    }
    if (!document)
        return;
    // The remaining markers are loaded only if the document has the allocation target. Without it
    // those slots stay null, and DrawFieldMarker passes over an empty slot without an error.
    mAllocation = document->GetCommandTargets().Find(kAllocationTargetName);
    if (!mAllocation)
        return;
    for (int m = kTaxpayer; m < kMarkerCount; ++m)
        mMarkers[m] = LoadBitmap(loads, kMarkerIds[m]);
}

ztfPainter::~ztfPainter() = default;

// A missing target, or one that does not offer the query interface, counts as allocation being
// off, since the cast then yields null.
bool ztfPainter::AllocationAnswers() const
{
    const auto* query = dynamic_cast<const ztfAllocationQuery*>(mAllocation);
    return query && query->IsAllocationOn();
}

// Answers kMarkerCount for no marker. The note bit 0x0800 picks the plain or the note variant, and
// 0x2000 is tested before 0x4000, so spouse wins if both are set. With field flag 0x00020000 and
// allocation on, state 0x2800 gives kSpouseNote and 0x0000 gives kTaxpayer. State 0x6010 has all
// three excluded bits and gives no marker.
ztfPainter::Marker ztfPainter::ChooseMarker(uint32_t fieldFlags, uint16_t valueState) const
{
    bool note = (valueState & 0x0800) != 0;
    Marker chosen = note ? kNote : kMarkerCount;
    if ((fieldFlags & 0x00020000) && (valueState & 0x6010) != 0x6010 && !(valueState & 0x0002) &&
        AllocationAnswers()) {
        if (valueState & 0x2000)
            chosen = note ? kSpouseNote : kSpouse;
        else if (valueState & 0x4000)
            chosen = note ? kJointNote : kJoint;
        else
            chosen = note ? kTaxpayerNote : kTaxpayer;
    }
    return chosen;
}

zpError ztfPainter::DrawFieldMarker(zpError& rError, uint32_t fieldFlags, uint16_t valueState, uint32_t, uint32_t,
                                    int16_t x, int16_t y)
{
    if (rError.IsError())
        return rError;
    Marker which = ChooseMarker(fieldFlags, valueState);
    if (which == kMarkerCount || !mMarkers[which] || !mDC)
        return rError;
    zafBitmap& bitmap = *mMarkers[which];
    RECT size{};
    bitmap.GetRect(size);
    // The background is cleared at the bitmap's own size first, so nothing drawn there earlier
    // remains around or under the marker.
    EraseRect(rError, x, y, int16_t(size.right - size.left), int16_t(size.bottom - size.top));
    if (rError.IsError())
        return rError;
    return bitmap.DrawAt(rError, OutputDC(), x, y, true, 255);
}

int16_t ztfPainter::GetMarkerIndent(uint8_t kind, uint32_t fieldFlags)
{
    // Depends on the target being present, not on allocation being switched on, so the text of
    // these fields does not shift when the switch changes.
    if (mAllocation && kind != 7 && (fieldFlags & 0x00020000))
        return 5;
    return zwPainter::GetMarkerIndent(kind, fieldFlags);
}

COLORREF ztfPainter::GetFieldColor(int32_t flags, int8_t attribute)
{
    // The highlight colour overrides whatever the flags would select, including for the marks that
    // DrawCheckBox draws.
    if (mHighlight)
        return mHighlightColour;
    return zwPainter::GetFieldColor(flags, attribute);
}

zpError ztfPainter::EraseRect(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, __LINE__))
        return rError;
    HDC dc = OutputDC();
    // Plain white needs neither a brush nor a palette, which keeps the common erase short.
    if (mBackground == 0x00FFFFFF) {
        PatBlt(dc, x, y, width, height, WHITENESS);
        return rError;
    }
    zafPalette* palette = AppPalette();
    // Declared outside the condition so that the palette stays realised until the function
    // returns, after the fill and the brush clean-up.
    std::unique_ptr<zafRealizePalette> realised;
    if (palette)
        realised = std::make_unique<zafRealizePalette>(dc, palette);
    HBRUSH brush = CreateSolidBrush(mBackground);
    if (!brush)
        return rError = zpRaisedError(kTaxPainterNoResource, kThisFile, __LINE__, false);
    HGDIOBJ previous = SelectObject(dc, brush);
    PatBlt(dc, x, y, width, height, PATCOPY);
    // The old brush goes back first, because GDI must not be asked to delete an object that is
    // still selected into a device context.
    SelectObject(dc, previous);
    DeleteObject(brush);
    return rError;
}

zpError ztfPainter::EraseBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height)
{
    return EraseRect(rError, x, y, width, height);
}

zpError ztfPainter::FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour)
{
    if (rError.IsError())
        return rError;
    zafPalette* palette = AppPalette();
    std::unique_ptr<zafRealizePalette> realised;
    if (palette && mDC)
        realised = std::make_unique<zafRealizePalette>(OutputDC(), palette);
    // FillBoxCore reports failure only by its result, so it is turned into the painter's resource
    // error here.
    if (!FillBoxCore(x, y, width, height, colour))
        rError = zpRaisedError(kTaxPainterNoResource, kThisFile, __LINE__, false);
    return rError;
}

// The first matching case wins: the stretched bitmap for kind 7 with format 8, then links, then
// check boxes, then the base class. A link field of kind 3 is therefore drawn as a link.
zpError ztfPainter::DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                             uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind,
                             uint8_t format, uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags,
                             uint32_t alignment, const char* text, uint16_t fit)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, __LINE__))
        return rError;
    if (kind == 7 && format == 8) {
        auto bitmap = LoadBitmap(rError, kBarcodeBitmap);
        if (!bitmap)
            return rError;
        HDC memory = CreateCompatibleDC(OutputDC());
        if (!memory)
            return rError = zpRaisedError(kTaxPainterNoResource, kThisFile, __LINE__, false);
        HGDIOBJ previous = SelectObject(memory, static_cast<HBITMAP>(bitmap->m_hObject));
        StretchBlt(OutputDC(), x, y, width, height, memory, 0, 0, bitmap->GetWidth(), bitmap->GetHeight(), SRCCOPY);
        // The bitmap is taken out of the memory context before that context is deleted; the bitmap
        // object itself is freed when it leaves this scope.
        SelectObject(memory, previous);
        DeleteDC(memory);
        return rError;
    }
    if (fieldFlags & 0x01000000) {
        // Link drawing gets a status of its own, so a failed link leaves the caller's status
        // unchanged and the rest of the form can go on.
        zpError link(kNoError);
        DrawLinkText(link, x, y, width, height, text, style);
        return rError;
    }
    if (kind == 3)
        return DrawCheckBox(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format, valueState,
                            valueFlags, fieldFlags, alignment, text, fit);
    return zwPainter::DrawText(rError, x, y, width, height, frameFlag, secondFlag, style, kind, format, valueState,
                               valueFlags, fieldFlags, alignment, text, fit);
}

zpError ztfPainter::DrawLinkText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                 const char* text, const zTextStyleIndex& style)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, __LINE__))
        return rError;
    HDC dc = OutputDC();
    RECT box{x, y, x + width, y + height};
    HBRUSH brush = CreateSolidBrush(mBackground);
    if (!brush)
        return rError = zpRaisedError(kTaxPainterNoResource, kThisFile, __LINE__, false);
    // The box is cleared even when there is no text, so a link that has become empty leaves no old
    // text behind.
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    if (!text)
        return rError;
    COLORREF previousColour = SetTextColor(dc, RGB(0, 0, 255));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    LOGFONT font{};
    BuildLogFont(style.GetStyle(), font);
    // The field's own font is rebuilt with underlining and used at full size: text too long for
    // the box is clipped, not shrunk as in a check box.
    font.lfUnderline = 1;
    HFONT made = CreateFontIndirect(&font);
    if (!made) {
        SetTextColor(dc, previousColour);
        return rError = zpRaisedError(kTaxPainterNoResource, kThisFile, __LINE__, false);
    }
    HGDIOBJ previous = SelectObject(dc, made);
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &box, text, UINT(std::strlen(text)), nullptr);
    SelectObject(dc, previous);
    DeleteObject(made);
    SetTextColor(dc, previousColour);
    return rError;
}

zpError ztfPainter::DrawCheckBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                 uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind,
                                 uint8_t format, uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags,
                                 uint32_t alignment, const char* text, uint16_t fit)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, __LINE__))
        return rError;
    // One side serves every check box at a zoom, so a group of boxes lines up.
    if (GetZoom() != mCheckZoom) {
        mCheckZoom = GetZoom();
        // Seven tenths of the height, nearly rounded: a height of 20 gives 14.49 and so 14. For a
        // field at (100, 50) that is 30 wide, the box then starts at (108, 53).
        mCheckSide = int32_t(height * 0.7 + 0.49);
    }
    int32_t side = mCheckSide;
    int16_t bx = int16_t(x + (width - side) / 2), by = int16_t(y + (height - side) / 2);
    // The mark is drawn whatever the box reported; the box's status is the result.
    zpError box(kNoError);
    // The box is drawn with empty text through the base class by name; an unqualified call would
    // come back to this class's DrawText and, for kind 3, to this method again.
    zwPainter::DrawText(box, bx, by, int16_t(side), int16_t(side), frameFlag, secondFlag, style, kind, format,
                        valueState, valueFlags, fieldFlags, alignment, "", fit);
    if (!text || !*text)
        return rError = box;
    // Nine tenths of the side serves both as the width the mark must fit and as the baseline's
    // distance from the top of the box: a side of 14 gives 12.
    int32_t limit = int32_t(side * 0.9);
    int32_t fontHeight = 0;
    zpError select(kNoError);
    // The mark shrinks until it fits the box.
    int16_t reduction = FitOneLine(select, limit, style, text);
    SelectTextFont(select, style.GetStyle(), reduction, fontHeight, 0);
    if (select.IsError())
        return rError = zpRaisedError(kPainterNoDevice, kThisFile, 834, false);
    HDC dc = OutputDC();
    SIZE mark{};
    TextExtent(text, 1, mark);
    COLORREF previousColour = SetTextColor(dc, GetFieldColor(valueState, valueFlags));
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    // A mark narrower than the box lands right of the centre by half the difference.
    int32_t mx = bx + 2 * ((side - mark.cx) / 2) - GetMarkerIndent(kind, fieldFlags);
    ExtTextOutA(dc, mx, by + limit, 0, nullptr, text, 1, nullptr);
    SetTextColor(dc, previousColour);
    return rError = box;
}

// Measures the text as a single run on one line and answers the font reduction that MeasureRuns
// reports. Width and length are clamped first, because they are passed on as 16-bit values.
int16_t ztfPainter::FitOneLine(zpError& rError, int32_t width, const zTextStyleIndex& style, const char* text)
{
    int32_t total = 0, breaks = 0, breakWidth = 0;
    int16_t reduction = 0;
    const uint16_t length = uint16_t(std::min<size_t>(std::strlen(text), 0xFFFF));
    const char* texts[1] = {text};
    MeasureRuns(rError, int16_t(std::clamp<int32_t>(width, 0, 0x7FFF)), 1, &style, &length, texts, total, breaks,
                breakWidth, reduction, 1, 0);
    return reduction;
}

zpError ztfPainter::DrawButtonFace(zpError& rError, const RECT& rect, uint8_t labelKind)
{
    if (rError.IsError() || NoDevice(rError, kThisFile, __LINE__))
        return rError;
    ztfEnsurePainterResources();
    HINSTANCE saved = AfxGetResourceHandle();
    // The module's resource handle is cleared only while the label is loaded. It must be put back
    // before the early return below, or later resource loads would run without it.
    AfxSetResourceHandle(nullptr);
    zpError load(kNoError);
    zafString label(load, labelKind == 1 ? kExplainLabel : kSkarvelLabel);
    AfxSetResourceHandle(saved);
    // A label that cannot be loaded is left out and does not count as a drawing error.
    if (load.IsError() || label.GetLength() == 0)
        return rError;
    zTextStyleIndex style;
    style.SetStyle(51, 1);
    int32_t fontHeight = 0;
    int16_t reduction = FitOneLine(rError, rect.right - rect.left, style, label.GetText());
    SelectTextFont(rError, style.GetStyle(), reduction, fontHeight, 0);
    if (rError.IsError())
        return rError;
    HDC dc = OutputDC();
    SIZE size{};
    TextExtent(label.GetText(), int(label.GetLength()), size);
    int32_t rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    // Centres the label when there is room: a width of 80 with text of 50 starts 15 in. A label
    // that is still too large starts at the left or top edge, so clipping cuts its end and not its
    // beginning.
    int32_t lx = rw > size.cx ? rect.left + (rw - size.cx) / 2 : rect.left;
    int32_t ly = rh > fontHeight ? rect.top + (rh - fontHeight) / 2 : rect.top;
    COLORREF previousColour = SetTextColor(dc, zafSysInfo::GetColor(COLOR_BTNTEXT));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    ExtTextOutA(dc, lx, ly, ETO_CLIPPED, &rect, label.GetText(), label.GetLength(), nullptr);
    SetTextColor(dc, previousColour);
    return rError;
}
