// Device contexts: creation, selection, state, mapping modes, clipping, capabilities, window contexts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Platform/Gdi/GdiInternal.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32File.h"

namespace fvplatform::gdi {

namespace {

// Implements GDI device contexts over pixel images and printer settings. GetDCObject resolves a
// handle: registered contexts are looked up, window contexts are built on demand from odd handle
// values. The calls then work on dc->st, the current state, which SaveDC stacks and RestoreDC
// brings back. Selected objects are counted, so a handle in a state may be replaced through Select
// alone, or its count goes wrong. Drawing coordinates pass through LtoD; the clip is held in
// device units and is not affected by later mapping changes.
constexpr LONG kHuge = 1 << 28;

// Window contexts: the window system hands out its window handle with the low bit
// set as the context of a window; each window draws into its own backing image.
struct WindowDCs {
    // Keyed by the full handle value, low bit included, and owner of the contexts; these are not
    // entered in the object registry.
    std::map<uintptr_t, std::unique_ptr<DC>> dcs;
    // Keyed by the plain window handle. Shared, so a holder of the image keeps it after the window
    // is forgotten.
    std::map<HWND, std::shared_ptr<Pixels>> backings;
};

WindowDCs& W()
{
    // Allocated once and not destroyed at exit, so it stays usable while other static objects are
    // torn down.
    static WindowDCs* w = new WindowDCs;
    return *w;
}

// Limit for each side of a window's backing image, in pixels.
LONG gMaxWindowPixels = 8192;

void Resize(Pixels& p, int width, int height, uint32_t fill)
{
    if (p.width == width && p.height == height)
        return;
    // Builds the new image aside and keeps the common top left part. Going from 100 by 50 to 80 by
    // 60 keeps 80 by 50 pixels and leaves rows 50 to 59 in the fill colour.
    Pixels n;
    n.width = width;
    n.height = height;
    // Negative sizes count as zero, and the product is formed in size_t so that it does not
    // overflow an int.
    n.data.assign(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), fill);
    for (int y = 0; y < std::min(height, p.height); ++y)
        std::memcpy(n.Row(y), p.Row(y), static_cast<size_t>(std::min(width, p.width)) * 4);
    p = std::move(n);
}

void Select(DC* dc, HGDIOBJ& slot, HGDIOBJ h)
{
    // Lets go of the old object first. A null or already destroyed handle is not found and is
    // simply passed over, which is how callers empty a slot.
    if (Object* old = Lookup(slot)) {
        if (--old->selections <= 0) {
            old->selections = 0;
            if (old->kind == Kind::Bitmap)
                static_cast<Bitmap*>(old)->selectedInto = nullptr;
            // An object deleted while selected is destroyed here, when its last selection ends.
            if (old->deletePending)
                DestroyObject(old);
        }
    }
    slot = h;
    if (Object* now = Lookup(h)) {
        // Counts one selection per slot, so an object held by several contexts or saved states
        // lives until the last one releases it.
        ++now->selections;
        if (now->kind == Kind::Bitmap)
            static_cast<Bitmap*>(now)->selectedInto = dc;
    }
}

void InitDefaults(DC* dc)
{
    // Overwrites the object handles without releasing them. A context that has been in use must go
    // through ReleaseAll first, or its objects keep counts nobody gives back.
    dc->st = DCState{};
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.pen), Stock(BLACK_PEN));
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.brush), Stock(WHITE_BRUSH));
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.font), Stock(SYSTEM_FONT));
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.palette), Stock(DEFAULT_PALETTE));
    // Memory contexts alone draw into a selected bitmap; the other kinds leave the slot null.
    if (dc->dcKind == DCKind::Memory)
        Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.bitmap), DefaultBitmap());
}

void ReleaseAll(DC* dc)
{
    // Saved states hold their objects too.
    for (DCState& s : dc->saved)
        for (HGDIOBJ* h : {reinterpret_cast<HGDIOBJ*>(&s.pen), reinterpret_cast<HGDIOBJ*>(&s.brush),
                           reinterpret_cast<HGDIOBJ*>(&s.font), reinterpret_cast<HGDIOBJ*>(&s.palette),
                           reinterpret_cast<HGDIOBJ*>(&s.bitmap)})
            Select(dc, *h, nullptr);
    dc->saved.clear();
    // The slots are null from here on, so the context must be destroyed or given its defaults
    // again before drawing.
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.pen), nullptr);
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.brush), nullptr);
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.font), nullptr);
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.palette), nullptr);
    Select(dc, reinterpret_cast<HGDIOBJ&>(dc->st.bitmap), nullptr);
}

DC* NewDC(DCKind kind)
{
    auto d = std::make_unique<DC>();
    d->dcKind = kind;
    // Taken before the move, as the registry owns the object afterwards.
    DC* raw = d.get();
    Register(std::move(d));
    InitDefaults(raw);
    return raw;
}

void ScreenGeometry(DC* d)
{
    d->logPixelsX = d->logPixelsY = 96;
    d->horzRes = d->physWidth = GetSystemMetrics(SM_CXSCREEN);
    d->vertRes = d->physHeight = GetSystemMetrics(SM_CYSCREEN);
    // Without usable metrics the screen counts as 1024 by 768, so sizes derived from it stay
    // positive.
    if (d->horzRes <= 0)
        d->horzRes = d->physWidth = 1024;
    if (d->vertRes <= 0)
        d->vertRes = d->physHeight = 768;
    d->technology = DT_RASDISPLAY;
}

DC* WindowDC(uintptr_t value)
{
    // The low bit is only a mark: value 0x1235 stands for window 0x1234.
    HWND hwnd = reinterpret_cast<HWND>(value & ~static_cast<uintptr_t>(1));
    WindowDCs& w = W();
    // A handle kept after its window has gone finds nothing: context and image are dropped and the
    // lookup fails.
    if (hwnd != GetDesktopWindow() && !IsWindow(hwnd)) {
        w.dcs.erase(value);
        w.backings.erase(hwnd);
        return nullptr;
    }
    auto it = w.dcs.find(value);
    DC* dc;
    // Created at the first lookup and then kept, so pens, mapping and clip persist between calls
    // until FreshWindowDC resets them.
    if (it == w.dcs.end()) {
        auto d = std::make_unique<DC>();
        d->dcKind = hwnd == GetDesktopWindow() ? DCKind::Screen : DCKind::Window;
        d->handle = reinterpret_cast<HGDIOBJ>(value);
        d->window = hwnd;
        dc = d.get();
        w.dcs[value] = std::move(d);
        InitDefaults(dc);
        ScreenGeometry(dc);
    } else {
        dc = it->second.get();
    }
    // The size is read at each lookup, so the backing image follows the window without any resize
    // notice.
    RECT client{0, 0, 0, 0};
    if (dc->dcKind == DCKind::Screen)
        client = RECT{0, 0, dc->horzRes, dc->vertRes};
    else
        GetClientRect(hwnd, &client);
    if (dc->dcKind == DCKind::Window && (GetClassLongA(hwnd, GCL_STYLE) & CS_PARENTDC) &&
        (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
        // A child that draws with its parent's clipping reaches its right and bottom margins.
        RECT outer{};
        POINT origin{0, 0};
        GetWindowRect(hwnd, &outer);
        ClientToScreen(hwnd, &origin);
        // The reach is measured from the client corner: with that corner at screen x 105 and the
        // window's right edge at 210, the width becomes at least 105.
        client.right = std::max<LONG>(client.right, outer.right - origin.x);
        client.bottom = std::max<LONG>(client.bottom, outer.bottom - origin.y);
    }
    std::shared_ptr<Pixels>& b = w.backings[hwnd];
    if (!b)
        b = std::make_shared<Pixels>();
    // No display is larger: what a window draws past this is never seen, and a window as large
    // as its 16-bit template allows would otherwise hold gigabytes of pixels.
    Resize(*b, std::clamp<LONG>(client.right, 0, gMaxWindowPixels), std::clamp<LONG>(client.bottom, 0, gMaxWindowPixels),
           0xFFFFFFFFu);
    // Context and map share one image, which Resize changes in place, so earlier holders see the
    // new size too.
    dc->backing = b;
    return dc;
}

} // namespace

DC::~DC()
{
    // The context owns both cairo handles; either may be null when nothing was drawn that needed
    // it.
    if (cr)
        cairo_destroy(cr);
    if (pdf)
        cairo_surface_destroy(pdf);
}

// Null for other kinds of context, whatever their bitmap slot holds.
Bitmap* DC::SelectedBitmap() { return dcKind == DCKind::Memory ? As<Bitmap>(st.bitmap, Kind::Bitmap) : nullptr; }

Pixels* DC::Target()
{
    if (dcKind == DCKind::Memory) {
        Bitmap* b = SelectedBitmap();
        return b ? &b->px : nullptr;
    }
    // A printer context has pixels just while a page is open and rendered as an image. Callers
    // must be ready for null.
    if (dcKind == DCKind::Printer)
        return inPage && pageKind == PageKind::Png ? backing.get() : nullptr;
    return backing.get();
}

bool DC::TargetMono()
{
    // Contexts other than memory ones have no selected bitmap here and count as colour.
    Bitmap* b = SelectedBitmap();
    return b && b->Mono();
}

LONG SetMaxWindowPixels(LONG limit)
{
    const LONG previous = gMaxWindowPixels;
    // Takes effect on an existing image at the next lookup of its window. Values below 1 become 1.
    gMaxWindowPixels = std::max<LONG>(limit, 1);
    return previous;
}

DC* GetDCObject(HDC dc)
{
    if (!dc)
        return nullptr;
    // Registered objects come first. An odd value not found there is taken as a window context,
    // and that path may also resize the window's image.
    if (DC* d = As<DC>(dc, Kind::DC))
        return d;
    uintptr_t v = reinterpret_cast<uintptr_t>(dc);
    if (v & 1)
        return WindowDC(v);
    return nullptr;
}

// Divides by the window extent, which is why SetExt refuses zero. A negative viewport extent gives
// a negative scale and flips the axis.
double ScaleX(const DC* dc) { return static_cast<double>(dc->st.vpExt.cx) / dc->st.winExt.cx; }
double ScaleY(const DC* dc) { return static_cast<double>(dc->st.vpExt.cy) / dc->st.winExt.cy; }
// Shift by the window origin, scale, then shift by the viewport origin. In MM_LOENGLISH at 96 dots
// per inch, y = 100 with zero origins gives 100 * -96 / 100 = -96.
double LtoDx(const DC* dc, double x) { return (x - dc->st.winOrg.x) * ScaleX(dc) + dc->st.vpOrg.x; }
double LtoDy(const DC* dc, double y) { return (y - dc->st.winOrg.y) * ScaleY(dc) + dc->st.vpOrg.y; }

POINT LtoD(const DC* dc, int x, int y)
{
    // Both extents are 1 in this mode, so integer arithmetic gives the exact result.
    if (dc->st.mapMode == MM_TEXT)
        return POINT{x - dc->st.winOrg.x + dc->st.vpOrg.x, y - dc->st.winOrg.y + dc->st.vpOrg.y};
    // Rounds halves upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so neighbouring
    // shapes keep their spacing across the origin.
    return POINT{static_cast<LONG>(std::floor(LtoDx(dc, x) + 0.5)), static_cast<LONG>(std::floor(LtoDy(dc, y) + 0.5))};
}

RECT LtoDRect(const DC* dc, int l, int t, int r, int b)
{
    // Sorted again after mapping, because a flipped axis swaps top and bottom or left and right.
    POINT a = LtoD(dc, l, t), c = LtoD(dc, r, b);
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

std::vector<RECT> EffectiveClip(DC* dc, int width, int height)
{
    // The clip may reach past the surface, so it is cut to the surface before pixels are touched.
    std::vector<RECT> surface{RECT{0, 0, width, height}};
    if (!dc->st.hasClip)
        return surface;
    return RegionCombine(dc->st.clip, surface, RGN_AND);
}

void Record(DC* dc, const std::string& line)
{
    // Accepts a null context and does nothing unless the context is recording.
    if (dc && dc->recording)
        dc->log.push_back(line);
}

} // namespace fvplatform::gdi

using namespace fvplatform::gdi;

// ---- Creation ----

HDC CreateCompatibleDC(HDC dc)
{
    // Null asks for a context like the screen, whereas a handle that cannot be resolved is an
    // error.
    DC* ref = dc ? GetDCObject(dc) : nullptr;
    if (dc && !ref)
        return nullptr;
    DC* d = NewDC(DCKind::Memory);
    if (ref) {
        d->logPixelsX = ref->logPixelsX;
        d->logPixelsY = ref->logPixelsY;
        d->horzRes = ref->horzRes;
        d->vertRes = ref->vertRes;
        // A printer reference stays a printer in technology, so GetDeviceCaps reports the same for
        // the copy; anything else becomes a raster display.
        d->technology = ref->technology == DT_RASPRINTER ? DT_RASPRINTER : DT_RASDISPLAY;
    } else {
        ScreenGeometry(d);
    }
    return static_cast<HDC>(d->handle);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* devMode)
{
    // Compares without regard to case and treats a null name as no match.
    auto same = [](LPCSTR a, const char* b) { return a && strcasecmp(a, b) == 0; };
    if (same(driver, "DISPLAY") || (!driver && same(device, "DISPLAY")))
        return GetDC(nullptr);
    std::string name = device && *device ? device : "";
    // The name field may fill its array without a terminator, so the length is bounded.
    if (name.empty() && devMode)
        name.assign(reinterpret_cast<const char*>(devMode->dmDeviceName),
                    strnlen(reinterpret_cast<const char*>(devMode->dmDeviceName), CCHDEVICENAME));
    fvplatform::print::PrinterInfo info;
    if (name.empty() || !fvplatform::print::FindPrinter(name, info)) {
        ::SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    DC* d = NewDC(DCKind::Printer);
    d->printerName = info.name;
    d->devMode = fvplatform::print::DefaultDevMode(info);
    if (devMode) {
        // Take the fields the caller's device mode declares.
        DEVMODEA m = d->devMode;
        // A caller's structure may be shorter than ours; fields beyond its end keep the printer's
        // defaults. A size of 0 is taken as the full structure.
        size_t n = std::min<size_t>(devMode->dmSize ? devMode->dmSize : sizeof(DEVMODEA), sizeof(DEVMODEA));
        std::memcpy(&m, devMode, n);
        m.dmSize = sizeof(DEVMODEA);
        m.dmDriverExtra = 0;
        DEVMODEA& t = d->devMode;
        // Each value is taken over only when its flag is set, as the rest of the caller's
        // structure may hold leftovers.
        if (m.dmFields & DM_ORIENTATION)
            t.dmOrientation = m.dmOrientation;
        if (m.dmFields & DM_PAPERSIZE)
            t.dmPaperSize = m.dmPaperSize;
        if (m.dmFields & DM_PAPERLENGTH)
            t.dmPaperLength = m.dmPaperLength;
        if (m.dmFields & DM_PAPERWIDTH)
            t.dmPaperWidth = m.dmPaperWidth;
        if (m.dmFields & DM_PRINTQUALITY)
            t.dmPrintQuality = m.dmPrintQuality;
        if (m.dmFields & DM_YRESOLUTION)
            t.dmYResolution = m.dmYResolution;
        else if ((m.dmFields & DM_PRINTQUALITY) && m.dmPrintQuality > 0)
            t.dmYResolution = m.dmPrintQuality; // square dots unless told otherwise
        if (m.dmFields & DM_COPIES)
            t.dmCopies = m.dmCopies;
        if (m.dmFields & DM_COLOR)
            t.dmColor = m.dmColor;
        if (m.dmFields & DM_SCALE)
            t.dmScale = m.dmScale;
        // Of the flags, just those for paper length and width are added to the printer's own.
        t.dmFields |= m.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    (void)port;
    d->hasDevMode = true;
    // Must follow the merge, since page size and resolution are taken from the finished mode.
    SetupPrinterGeometry(d);
    return static_cast<HDC>(d->handle);
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* devMode)
{
    HDC h = CreateDCA(driver, device, port, devMode);
    // Only a registered printer context is turned into an information context; a failure or a
    // screen context is returned as it came.
    DC* d = As<DC>(h, Kind::DC);
    if (d && d->dcKind == DCKind::Printer)
        d->dcKind = DCKind::Info;
    return h;
}

HDC ResetDCA(HDC dc, const DEVMODEA* devMode)
{
    DC* d = GetDCObject(dc);
    // Refused inside a page, where a change of geometry would not match what is already drawn.
    if (!d || (d->dcKind != DCKind::Printer && d->dcKind != DCKind::Info) || !devMode || d->inPage)
        return nullptr;
    // A reset takes only the page's shape and resolution from the new mode.
    fvplatform::print::MergeDevMode(d->devMode, *devMode,
                                    devMode->dmFields & (DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION));
    SetupPrinterGeometry(d);
    // The context starts again from its defaults: mapping, origins, objects, colours, clip.
    ReleaseAll(d);
    // Comes after the release above, as it overwrites the handles; the context keeps its own
    // handle, so the caller's stays good.
    InitDefaults(d);
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    DC* d = As<DC>(dc, Kind::DC);
    // Window contexts are not in the registry. Deleting one reports success and leaves it in
    // place, while an unknown handle reports failure.
    if (!d)
        return GetDCObject(dc) ? TRUE : FALSE; // window contexts belong to their windows
    if (d->inDoc)
        ClosePrintJob(d, false); // a document left open is dropped, as the spooler does
    // Releasing before destroying lets objects whose deletion was waiting on this context go as
    // well.
    ReleaseAll(d);
    DestroyObject(d);
    return TRUE;
}

namespace {

fvplatform::ScreenCaps& ScreenCapsSetting()
{
    // One setting for the process, shared by all screen and window contexts.
    static fvplatform::ScreenCaps caps;
    return caps;
}

} // namespace

namespace fvplatform {

ScreenCaps SetScreenCaps(const ScreenCaps& caps)
{
    // The earlier setting is returned so that a caller can put it back.
    ScreenCaps previous = ScreenCapsSetting();
    ScreenCapsSetting() = caps;
    return previous;
}

ScreenCaps GetScreenCaps() { return ScreenCapsSetting(); }

} // namespace fvplatform

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    if (!icon || !info)
        return FALSE;
    info->fIcon = FALSE;
    info->xHotspot = 16;
    info->yHotspot = 16;
    // The answer is the same for whichever icon is given. Without a colour bitmap the mask is
    // twice the icon's height, holding the AND and XOR masks one above the other: 64 rows for 32.
    // The caller owns the new bitmap and must delete it.
    info->hbmMask = CreateBitmap(32, 64, 1, 1, nullptr);
    info->hbmColor = nullptr;
    return info->hbmMask != nullptr;
}

int GetDeviceCaps(HDC dc, int index)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return 0;
    // For the screen and its windows the adjustable settings answer first; indexes not listed here
    // go on to the general table.
    if (d->dcKind == DCKind::Window || d->dcKind == DCKind::Screen) {
        const fvplatform::ScreenCaps& caps = ScreenCapsSetting();
        switch (index) {
        case NUMCOLORS: return caps.numColors;
        case SIZEPALETTE: return caps.paletteDevice ? caps.sizePalette : 0;
        case RASTERCAPS: return caps.paletteDevice ? (d->rasterCaps | RC_PALETTE) : d->rasterCaps;
        case BITSPIXEL: return caps.bitsPixel;
        default: break;
        }
    }
    // A recording context that imitates a printer answers like one, so page layout code takes the
    // same path.
    bool printer = d->dcKind == DCKind::Printer || d->dcKind == DCKind::Info ||
                   (d->dcKind == DCKind::Recording && d->technology == DT_RASPRINTER);
    switch (index) {
    case DRIVERVERSION: {
        if (!printer)
            return 0x4000;
        fvplatform::print::PrinterInfo info;
        return fvplatform::print::FindPrinter(d->printerName, info) ? info.driverVersion : 0x0100;
    }
    case TECHNOLOGY: return d->technology;
    // Dots to millimetres: 1024 dots at 96 per inch are 1024 * 25.4 / 96 = 270.9, reported as 271.
    case HORZSIZE: return static_cast<int>(std::lround(d->horzRes * 25.4 / d->logPixelsX));
    case VERTSIZE: return static_cast<int>(std::lround(d->vertRes * 25.4 / d->logPixelsY));
    case HORZRES: return d->horzRes;
    case VERTRES: return d->vertRes;
    // One bit is reported while a monochrome bitmap is selected, so the answer can change with
    // each selection.
    case BITSPIXEL: return d->dcKind == DCKind::Memory && d->TargetMono() ? 1 : d->bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return d->TargetMono() ? 2 : -1;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS: return d->rasterCaps;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return d->logPixelsX;
    case LOGPIXELSY: return d->logPixelsY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    // The physical page exists for printers alone; other contexts answer 0.
    case PHYSICALWIDTH: return printer ? d->physWidth : 0;
    case PHYSICALHEIGHT: return printer ? d->physHeight : 0;
    case PHYSICALOFFSETX: return printer ? d->offsetX : 0;
    case PHYSICALOFFSETY: return printer ? d->offsetY : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    default: return 0;
    }
}

// ---- Selection ----

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DC* d = GetDCObject(dc);
    // The object's own kind picks the slot, so a handle that is not found has nowhere to go and
    // fails.
    Object* o = Lookup(object);
    if (!d || !o)
        return nullptr;
    HGDIOBJ old = nullptr;
    switch (o->kind) {
    case Kind::Pen:
        // Read before Select, which overwrites the slot. The returned handle is what callers
        // select back later.
        old = d->st.pen;
        Select(d, reinterpret_cast<HGDIOBJ&>(d->st.pen), object);
        break;
    case Kind::Brush:
        old = d->st.brush;
        Select(d, reinterpret_cast<HGDIOBJ&>(d->st.brush), object);
        break;
    case Kind::Font:
        old = d->st.font;
        Select(d, reinterpret_cast<HGDIOBJ&>(d->st.font), object);
        Record(d, "SelectFont " + std::string(static_cast<Font*>(o)->lf.lfFaceName) + " " +
                      std::to_string(static_cast<Font*>(o)->lf.lfHeight));
        break;
    case Kind::Bitmap: {
        Bitmap* b = static_cast<Bitmap*>(o);
        // Other contexts draw into images of their own, so a bitmap is refused there.
        if (d->dcKind != DCKind::Memory)
            return nullptr;
        if (!b->stock && b->selectedInto && b->selectedInto != d)
            return nullptr; // a bitmap lives in one context at a time (the stock one-pixel bitmap in all)
        old = d->st.bitmap;
        Select(d, reinterpret_cast<HGDIOBJ&>(d->st.bitmap), object);
        break;
    }
    case Kind::Region:
        // Not an earlier handle but the clip's complexity code, cast to fit. The rectangles are
        // copied into the clip, so the region itself is not counted as selected.
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    default:
        // Palettes end here too; they have to go through SelectPalette.
        return nullptr;
    }
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_BITMAP: return d->st.bitmap;
    case OBJ_PAL: return d->st.palette;
    default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    DC* d = GetDCObject(dc);
    // The old palette is returned for selecting back; a handle of another kind changes nothing.
    if (!d || !As<Palette>(palette, Kind::Palette))
        return nullptr;
    HPALETTE old = d->st.palette;
    Select(d, reinterpret_cast<HGDIOBJ&>(d->st.palette), palette);
    return old;
}

UINT RealizePalette(HDC dc)
{
    // A true-colour device maps nothing; palette indexes resolve through the selected palette.
    // A palette screen places the entries in the system palette and counts what changed there.
    DC* d = GetDCObject(dc);
    if (!d)
        return GDI_ERROR;
    // 0 says that no system palette entry changed, which differs from GDI_ERROR for an unknown
    // context.
    if (!fvplatform::GetScreenCaps().paletteDevice || d->dcKind == DCKind::Printer || d->dcKind == DCKind::Info ||
        d->dcKind == DCKind::Recording)
        return 0;
    return RealizeIntoSystemPalette(As<Palette>(d->st.palette, Kind::Palette));
}

BOOL GdiFlush() { return TRUE; }

int SaveDC(HDC dc)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return 0;
    // Copying the state does not count its objects, so each one gets an extra selection below,
    // which RestoreDC or ReleaseAll later takes away.
    d->saved.push_back(d->st);
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(d->st.pen), static_cast<HGDIOBJ>(d->st.brush),
                      static_cast<HGDIOBJ>(d->st.font), static_cast<HGDIOBJ>(d->st.palette),
                      static_cast<HGDIOBJ>(d->st.bitmap)})
        if (Object* o = Lookup(h))
            ++o->selections; // a saved state keeps its objects alive
    // The new depth serves as the 1-based level for RestoreDC.
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    int n = static_cast<int>(d->saved.size());
    // A negative number counts back from the newest: with three states saved, -1 is level 3 and -3
    // is level 1. Zero stays out of range.
    int level = saved < 0 ? n + saved + 1 : saved;
    if (level < 1 || level > n)
        return FALSE;
    // Copied out because the saved entry is removed before its values are applied.
    DCState target = d->saved[static_cast<size_t>(level - 1)];
    // Drop the states above the one restored, letting go of their objects.
    for (int i = n; i >= level; --i) {
        DCState& s = d->saved[static_cast<size_t>(i - 1)];
        for (HGDIOBJ* h : {reinterpret_cast<HGDIOBJ*>(&s.pen), reinterpret_cast<HGDIOBJ*>(&s.brush),
                           reinterpret_cast<HGDIOBJ*>(&s.font), reinterpret_cast<HGDIOBJ*>(&s.palette),
                           reinterpret_cast<HGDIOBJ*>(&s.bitmap)}) {
            // Select clears the slot it is given, so it works on a copy. The restored level is
            // released as well; its objects are selected anew further down.
            HGDIOBJ keep = *h;
            // Select into a throwaway slot to reuse the reference counting.
            Select(d, keep, nullptr);
        }
    }
    d->saved.resize(static_cast<size_t>(level - 1));
    DCState cur = d->st;
    d->st = target;
    // The live handles go back in after the state is replaced, since they are the ones this
    // context still counts. Without this, Select would release the target's objects instead.
    d->st.pen = cur.pen;
    d->st.brush = cur.brush;
    d->st.font = cur.font;
    d->st.palette = cur.palette;
    d->st.bitmap = cur.bitmap;
    auto back = [&](HGDIOBJ& slot, HGDIOBJ want, HGDIOBJ fallback) {
        // The release above may have destroyed an object deleted while it was saved; the stock
        // object then takes its place.
        if (!Lookup(want))
            want = fallback;
        // An unchanged handle keeps the selection it already has, so no count moves.
        if (slot != want)
            Select(d, slot, want);
    };
    back(reinterpret_cast<HGDIOBJ&>(d->st.pen), target.pen, Stock(BLACK_PEN));
    back(reinterpret_cast<HGDIOBJ&>(d->st.brush), target.brush, Stock(WHITE_BRUSH));
    back(reinterpret_cast<HGDIOBJ&>(d->st.font), target.font, Stock(SYSTEM_FONT));
    back(reinterpret_cast<HGDIOBJ&>(d->st.palette), target.palette, Stock(DEFAULT_PALETTE));
    // The other kinds keep a null bitmap slot and must not be given the default bitmap.
    if (d->dcKind == DCKind::Memory)
        back(reinterpret_cast<HGDIOBJ&>(d->st.bitmap), target.bitmap, DefaultBitmap());
    return TRUE;
}

// ---- Attributes ----

namespace {
// Every state accessor reads or swaps one field of the current state; `bad` is what an
// unknown context answers.
template <class T>
T SwapState(HDC dc, T DCState::*field, T value, T bad)
{
    // `field` is a pointer to a member of the state, so one body serves attributes of several
    // types.
    DC* d = GetDCObject(dc);
    if (!d)
        return bad;
    T old = d->st.*field;
    d->st.*field = value;
    return old;
}

template <class T>
T ReadState(HDC dc, T DCState::*field, T bad)
{
    DC* d = GetDCObject(dc);
    return d ? d->st.*field : bad;
}

template <class T>
BOOL SetStateEx(HDC dc, T DCState::*field, T value, T* old)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    // The old value goes out before the write; callers that do not want it pass null.
    if (old)
        *old = d->st.*field;
    d->st.*field = value;
    return TRUE;
}

template <class T>
BOOL GetStateEx(HDC dc, T DCState::*field, T* out)
{
    DC* d = GetDCObject(dc);
    // Unlike the setter, a reader without a place for its answer fails.
    if (!d || !out)
        return FALSE;
    *out = d->st.*field;
    return TRUE;
}
} // namespace

// Makes a setter and getter pair. `type` has to be the exact type of the state field, or the
// pointer to member does not match.
#define FV_ATTR(type, Set, Get, field, bad)                                                                 \
    type Set(HDC dc, type value) { return SwapState<type>(dc, &DCState::field, value, bad); }              \
    type Get(HDC dc) { return ReadState<type>(dc, &DCState::field, bad); }

// The last argument is the failure answer. It differs by attribute, so that an error can be told
// from a value where the type leaves room for it.
FV_ATTR(COLORREF, SetBkColor, GetBkColor, bk, CLR_INVALID)
FV_ATTR(COLORREF, SetTextColor, GetTextColor, text, CLR_INVALID)
FV_ATTR(UINT, SetTextAlign, GetTextAlign, textAlign, GDI_ERROR)
FV_ATTR(int, SetStretchBltMode, GetStretchBltMode, stretchMode, 0)
FV_ATTR(int, SetTextCharacterExtra, GetTextCharacterExtra, charExtra, static_cast<int>(0x80000000u))
FV_ATTR(int, SetPolyFillMode, GetPolyFillMode, polyFill, 0)
#undef FV_ATTR

int SetBkMode(HDC dc, int mode)
{
    // Unknown modes are refused with the same 0 as an unknown context, and the state stays as it
    // was.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SwapState(dc, &DCState::bkMode, mode, 0);
}

int GetBkMode(HDC dc)
{
    return ReadState(dc, &DCState::bkMode, 0);
}

int SetROP2(HDC dc, int mode)
{
    // The mode constants are consecutive, so a range check covers them all.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return SwapState(dc, &DCState::rop2, mode, 0);
}

int GetROP2(HDC dc)
{
    return ReadState(dc, &DCState::rop2, 0);
}

BOOL SetTextJustification(HDC dc, int extra, int breaks)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    // Without breaks there is nothing to spread the space over, so both fields go to zero and
    // justification is off. The log line keeps the arguments as given.
    d->st.justifyExtra = breaks > 0 ? extra : 0;
    d->st.justifyBreaks = breaks > 0 ? breaks : 0;
    Record(d, "SetTextJustification " + std::to_string(extra) + " " + std::to_string(breaks));
    return TRUE;
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
    return SwapState<COLORREF>(dc, &DCState::dcBrush, color, CLR_INVALID);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color)
{
    return SwapState<COLORREF>(dc, &DCState::dcPen, color, CLR_INVALID);
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return SetStateEx(dc, &DCState::brushOrg, POINT{x, y}, old);
}

BOOL GetBrushOrgEx(HDC dc, LPPOINT org)
{
    return GetStateEx(dc, &DCState::brushOrg, org);
}

// ---- Mapping ----

namespace {
void FixIsotropic(DC* d)
{
    if (d->st.mapMode != MM_ISOTROPIC)
        return;
    // Shrink the larger viewport scale so that a logical unit is square on the device.
    double sx = std::fabs(static_cast<double>(d->st.vpExt.cx) / d->st.winExt.cx) / d->logPixelsX;
    // The two scales are compared per inch, so devices with different resolutions across and down
    // still get square units. Absolute values leave the axis directions out of it.
    double sy = std::fabs(static_cast<double>(d->st.vpExt.cy) / d->st.winExt.cy) / d->logPixelsY;
    if (sx > sy) {
        // With both window extents 1, equal resolutions and a 200 by 100 viewport, the width
        // becomes 200 * 0.5 = 100. The sign is kept, and a result of 0 becomes 1 or -1 because
        // DPtoLP divides by the scale.
        long v = std::lround(d->st.vpExt.cx * sy / sx);
        d->st.vpExt.cx = static_cast<LONG>(v ? v : (d->st.vpExt.cx < 0 ? -1 : 1));
    } else if (sy > sx) {
        long v = std::lround(d->st.vpExt.cy * sx / sy);
        d->st.vpExt.cy = static_cast<LONG>(v ? v : (d->st.vpExt.cy < 0 ? -1 : 1));
    }
}

void FixedExtents(DC* d, int unitsPerInchTimes, int div)
{
    // unitsPerInch = unitsPerInchTimes / div logical units per inch; y grows upwards.
    d->st.winExt = SIZE{unitsPerInchTimes, unitsPerInchTimes};
    // MM_LOMETRIC at 96 dots per inch maps 254 units, one inch in tenths of a millimetre, to 96
    // dots. The minus sign turns the y axis upwards.
    d->st.vpExt = SIZE{d->logPixelsX * div, -d->logPixelsY * div};
}

BOOL OffsetOrg(HDC dc, POINT DCState::*org, int dx, int dy, LPPOINT old)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    // Reports the origin as it was before the move; null skips it.
    if (old)
        *old = d->st.*org;
    (d->st.*org).x += dx;
    (d->st.*org).y += dy;
    return TRUE;
}

BOOL SetExt(HDC dc, SIZE DCState::*ext, int cx, int cy, SIZE* old)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    if (old)
        *old = d->st.*ext;
    // Counts as success, and `old` has been filled by then.
    if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC)
        return TRUE; // fixed modes keep their extents
    if (cx == 0 || cy == 0)
        return FALSE;
    d->st.*ext = SIZE{cx, cy};
    // Either extent can shrink the viewport, and it does not grow back by itself. In isotropic
    // mode the window extent should therefore be set before the viewport extent.
    FixIsotropic(d);
    return TRUE;
}
} // namespace

int SetMapMode(HDC dc, int mode)
{
    DC* d = GetDCObject(dc);
    if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    // Changing the mode alters extents but leaves both origins as they are.
    int old = d->st.mapMode;
    d->st.mapMode = mode;
    switch (mode) {
    case MM_TEXT:
        d->st.winExt = d->st.vpExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC: FixedExtents(d, 254, 1); break;
    case MM_HIMETRIC: FixedExtents(d, 2540, 1); break;
    case MM_LOENGLISH: FixedExtents(d, 100, 1); break;
    case MM_HIENGLISH: FixedExtents(d, 1000, 1); break;
    case MM_TWIPS: FixedExtents(d, 1440, 1); break;
    case MM_ISOTROPIC:
        // Coming from MM_ANISOTROPIC the program's own extents stay and are merely made square;
        // other modes start from one to one.
        if (old != MM_ANISOTROPIC) {
            d->st.winExt = SIZE{1, 1};
            d->st.vpExt = SIZE{1, 1};
        }
        FixIsotropic(d);
        break;
    default:
        break; // MM_ANISOTROPIC keeps the extents in force
    }
    return old;
}

int GetMapMode(HDC dc)
{
    return ReadState(dc, &DCState::mapMode, 0);
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return SetStateEx(dc, &DCState::winOrg, POINT{x, y}, old);
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT org)
{
    return GetStateEx(dc, &DCState::winOrg, org);
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old)
{
    return OffsetOrg(dc, &DCState::winOrg, dx, dy, old);
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return SetStateEx(dc, &DCState::vpOrg, POINT{x, y}, old);
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT org)
{
    return GetStateEx(dc, &DCState::vpOrg, org);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old)
{
    return OffsetOrg(dc, &DCState::vpOrg, dx, dy, old);
}

BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* old)
{
    return SetExt(dc, &DCState::winExt, cx, cy, old);
}

BOOL GetWindowExtEx(HDC dc, SIZE* ext)
{
    return GetStateEx(dc, &DCState::winExt, ext);
}

BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* old)
{
    return SetExt(dc, &DCState::vpExt, cx, cy, old);
}

BOOL GetViewportExtEx(HDC dc, SIZE* ext)
{
    return GetStateEx(dc, &DCState::vpExt, ext);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    DC* d = GetDCObject(dc);
    // A null array is accepted when the count is zero, and the call then succeeds without work.
    if (!d || (!points && count))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = LtoD(d, points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    DC* d = GetDCObject(dc);
    if (!d || (!points && count))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        // The inverse of LtoDx, rounded to whole units, so a round trip can shift a point: at two
        // dots per unit, device 3 gives 1.5, hence 2, which maps back to 4.
        double x = (points[i].x - d->st.vpOrg.x) / ScaleX(d) + d->st.winOrg.x;
        double y = (points[i].y - d->st.vpOrg.y) / ScaleY(d) + d->st.winOrg.y;
        points[i] = POINT{static_cast<LONG>(std::floor(x + 0.5)), static_cast<LONG>(std::floor(y + 0.5))};
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    if (old)
        *old = d->st.pos;
    // Kept in logical units without conversion, so a later mapping change moves the device
    // position with it.
    d->st.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT pos)
{
    DC* d = GetDCObject(dc);
    if (!d || !pos)
        return FALSE;
    *pos = d->st.pos;
    return TRUE;
}

// ---- Clipping ----

namespace {
std::vector<RECT> CurrentClip(DC* d)
{
    if (d->st.hasClip)
        return d->st.clip;
    // With no clip set, a rectangle larger than real surfaces stands in, so that combining and
    // excluding have something to work on.
    return {RECT{-kHuge, -kHuge, kHuge, kHuge}};
}

int Complexity(DC* d)
{
    // No clip at all counts as one plain rectangle.
    if (!d->st.hasClip)
        return SIMPLEREGION;
    return RegionComplexity(d->st.clip);
}
} // namespace

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return ERROR;
    Region* r = As<Region>(region, Kind::Region);
    if (!r) {
        // Without a region only RGN_COPY makes sense, and it removes the clip; the combining modes
        // need a second operand.
        if (mode != RGN_COPY)
            return ERROR;
        d->st.hasClip = false; // no region: the whole surface
        d->st.clip.clear();
        return SIMPLEREGION;
    }
    std::vector<RECT> none;
    // Region coordinates are taken as device units and are not mapped. The rectangles are copied,
    // so the caller may change or delete the region afterwards.
    if (mode == RGN_COPY)
        d->st.clip = RegionNormalize(r->rects);
    else if (mode >= RGN_AND && mode <= RGN_DIFF)
        d->st.clip = RegionCombine(CurrentClip(d), r->rects, mode);
    else
        return ERROR;
    // Set after the combination, because CurrentClip looks at the flag to choose its starting
    // area.
    d->st.hasClip = true;
    return Complexity(d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return ERROR;
    // Unlike a region, the rectangle comes in logical units and is mapped first; corners in either
    // order are accepted.
    RECT r = LtoDRect(d, left, top, right, bottom);
    d->st.clip = RegionCombine(CurrentClip(d), {r}, RGN_AND);
    d->st.hasClip = true;
    return Complexity(d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return ERROR;
    RECT r = LtoDRect(d, left, top, right, bottom);
    d->st.clip = RegionCombine(CurrentClip(d), {r}, RGN_DIFF);
    d->st.hasClip = true;
    return Complexity(d);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return ERROR;
    if (d->st.hasClip) {
        // A distance takes the scale but not the origins: 100 units down the y axis in
        // MM_LOENGLISH at 96 dots per inch become -96 dots.
        int ddx = static_cast<int>(std::lround(dx * ScaleX(d))), ddy = static_cast<int>(std::lround(dy * ScaleY(d)));
        for (RECT& r : d->st.clip) {
            r.left += ddx;
            r.right += ddx;
            r.top += ddy;
            r.bottom += ddy;
        }
    }
    return Complexity(d);
}

int GetClipBox(HDC dc, LPRECT rect)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return ERROR;
    // The device's size serves when there is no pixel target, as for a printer between pages.
    int w = d->horzRes, h = d->vertRes;
    if (Pixels* p = d->Target()) {
        w = p->width;
        h = p->height;
    } else if (Bitmap* b = d->SelectedBitmap()) {
        w = b->px.width;
        h = b->px.height;
    }
    std::vector<RECT> c = EffectiveClip(d, w, h);
    RECT box = RegionBox(c);
    // The box is given back in logical units. A flipped axis swaps the corners, hence the sorting
    // in the result.
    POINT pts[2] = {{box.left, box.top}, {box.right, box.bottom}};
    DPtoLP(dc, pts, 2);
    *rect = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                 std::max(pts[0].y, pts[1].y)};
    return RegionComplexity(c);
}

int GetClipRgn(HDC dc, HRGN region)
{
    DC* d = GetDCObject(dc);
    Region* r = As<Region>(region, Kind::Region);
    if (!d || !r)
        return -1;
    // 0 means that no clip is set, and the caller's region is left untouched; -1 is an error and 1
    // a copied clip.
    if (!d->st.hasClip)
        return 0;
    r->rects = d->st.clip;
    return 1;
}

BOOL PtVisible(HDC dc, int x, int y)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    POINT p = LtoD(d, x, y);
    for (const RECT& r : CurrentClip(d))
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return TRUE;
    return FALSE;
}

BOOL RectVisible(HDC dc, LPCRECT rect)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return FALSE;
    RECT q = LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom);
    // Partial overlap is enough.
    return RegionCombine(CurrentClip(d), {q}, RGN_AND).empty() ? FALSE : TRUE;
}

// ---- Window backing images (for the test renderer) ----

namespace fvplatform::gdi {

std::shared_ptr<Pixels> WindowBacking(HWND hwnd)
{
    if (hwnd != GetDesktopWindow() && !IsWindow(hwnd))
        return nullptr;
    // Touch the window's context so that the backing has the current client size.
    WindowDC(reinterpret_cast<uintptr_t>(hwnd) | 1);
    auto it = W().backings.find(hwnd);
    return it == W().backings.end() ? nullptr : it->second;
}

void ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT& area)
{
    std::shared_ptr<Pixels> b = WindowBacking(hwnd);
    if (!b || (dx == 0 && dy == 0))
        return;
    // Cut to the image first, so that the row copies stay within its memory.
    RECT a{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, b->width),
           std::min<LONG>(area.bottom, b->height)};
    // The destination of the moved pixels, inside the area.
    RECT to{std::max<LONG>(a.left, a.left + dx), std::max<LONG>(a.top, a.top + dy),
            std::min<LONG>(a.right, a.right + dx), std::min<LONG>(a.bottom, a.bottom + dy)};
    // A shift as large as the area leaves nothing to move.
    if (to.right <= to.left || to.bottom <= to.top)
        return;
    const size_t width = static_cast<size_t>(to.right - to.left);
    // Source and target share a row when dy is 0, so the copy has to allow overlap. With dx = 10
    // in an area from 0 to 100, columns 0 to 89 land on 10 to 99; columns 0 to 9 keep their old
    // pixels for the caller to repaint.
    auto move = [&](int y) { std::memmove(b->Row(y) + to.left, b->Row(y - dy) + (to.left - dx), width * 4); };
    // Rows in the order that never reads a row already overwritten.
    if (dy > 0)
        for (int y = to.bottom - 1; y >= to.top; --y)
            move(y);
    else
        for (int y = to.top; y < to.bottom; ++y)
            move(y);
}

bool FreshWindowDC(HDC dc, const RECT* clip)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(dc);
    // Registered contexts are not touched; false tells the caller that nothing was reset.
    if (!(v & 1))
        return false;
    DC* d = WindowDC(v);
    if (!d)
        return false;
    // The context object is reused between paints, so the objects, saved states and mapping of the
    // previous use are dropped here.
    ReleaseAll(d);
    InitDefaults(d);
    if (clip) {
        // Taken in device units. Joining with an empty set turns the single rectangle into a
        // region list; without a rectangle the whole image stays open for drawing.
        d->st.clip = RegionCombine({*clip}, {}, RGN_OR);
        d->st.hasClip = true;
    }
    return true;
}

void ForgetWindow(HWND hwnd)
{
    // Removes the context and the map's hold on the image; a later window with the same handle
    // value then starts afresh.
    W().dcs.erase(reinterpret_cast<uintptr_t>(hwnd) | 1);
    W().backings.erase(hwnd);
}

} // namespace fvplatform::gdi
