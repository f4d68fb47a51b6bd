// The objects behind the drawing handles, shared by the files of the drawing layer. Not for callers.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Print/PrintSpooler.h"

namespace fvplatform::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Palette, Region, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    HGDIOBJ handle = nullptr;
    bool stock = false;
    int selections = 0;        // DCs that hold it selected
    bool deletePending = false; // DeleteObject while selected: gone when deselected
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    bool dcPen = false; // the stock DC pen takes the DC's pen colour
};

// Pixels are 0x00RRGGBB words with the top byte at 0xFF (cairo's ARGB32, opaque).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;
    uint32_t* Row(int y) { return data.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return data.data() + static_cast<size_t>(y) * width; }
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<Pixels> pattern; // BS_PATTERN / BS_DIBPATTERN
    bool monoPattern = false;        // a 1-bpp pattern takes the DC's text and background colours
    bool dcBrush = false;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTA lf{};
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

// A region is a set of disjoint rectangles in device units.
struct Region : Object {
    Region() : Object(Kind::Region) {}
    std::vector<RECT> rects;
};

struct DC;

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    Pixels px;
    int bpp = 32;       // as created: 1, 4, 8, 16, 24 or 32
    std::vector<RGBQUAD> colors; // colour table of a palettized bitmap
    // A DIB section keeps the caller's bits authoritative; a call refreshes px from
    // them over the box it touches and writes that box back after it.
    bool dibSection = false;
    BITMAPINFOHEADER dibHeader{};
    DWORD dibMasks[3] = {0, 0, 0}; // colour masks of 16- and 32-bit sections
    std::vector<uint8_t> dibBits;
    DC* selectedInto = nullptr;
    bool Mono() const { return bpp == 1; }
};

// Region algebra over rectangle lists.
std::vector<RECT> RegionCombine(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
std::vector<RECT> RegionNormalize(const std::vector<RECT>& rects);
RECT RegionBox(const std::vector<RECT>& rects);
int RegionComplexity(const std::vector<RECT>& rects);

enum class DCKind { Memory, Window, Screen, Printer, Info, Recording };
enum class PageKind { None, Pdf, Png };

struct DCState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF bk = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    COLORREF dcBrush = RGB(255, 255, 255);
    COLORREF dcPen = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFill = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0};
    POINT vpOrg{0, 0};
    SIZE winExt{1, 1};
    SIZE vpExt{1, 1};
    POINT pos{0, 0};
    POINT brushOrg{0, 0};
    bool hasClip = false;
    std::vector<RECT> clip; // device units
    int justifyExtra = 0;
    int justifyBreaks = 0;
    int charExtra = 0;
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    ~DC() override;
    DCKind dcKind = DCKind::Memory;
    DCState st;
    std::vector<DCState> saved;

    // Device geometry (device units).
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 1024;
    int vertRes = 768;
    int physWidth = 1024;
    int physHeight = 768;
    int offsetX = 0;
    int offsetY = 0;
    int bitsPixel = 32;
    int technology = DT_RASDISPLAY;
    int rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;

    // Raster targets: the selected bitmap (memory), the window's backing image
    // (window, screen), the current page (PNG printer) or the own image (recording).
    HWND window = nullptr;
    std::shared_ptr<Pixels> backing; // windows, screens, PNG pages, recordings

    // Printers.
    std::string printerName;
    DEVMODEA devMode{};
    bool hasDevMode = false;
    PageKind pageKind = PageKind::None;
    ABORTPROC abortProc = nullptr;
    bool inDoc = false;
    bool inPage = false;
    bool aborted = false;
    int pageNumber = 0;
    int bandsLeft = 0;
    std::unique_ptr<fvplatform::print::Job> job;
    cairo_surface_t* pdf = nullptr;
    cairo_t* cr = nullptr; // the current PDF page

    // Recording contexts.
    bool recording = false;
    std::vector<std::string> log;
    std::vector<int> escapes; // escapes a recording context claims to support

    // The pixel target now, or null (PDF pages draw through cr).
    Pixels* Target();
    Bitmap* SelectedBitmap();
    bool TargetMono();
};

// Handle table.
HGDIOBJ Register(std::unique_ptr<Object> object);
Object* Lookup(HGDIOBJ handle);
template <class T> T* As(HGDIOBJ handle, Kind kind)
{
    Object* o = Lookup(handle);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
DC* GetDCObject(HDC dc); // also resolves the window system's window contexts
// The largest width and height a window's pixels get (8192 unless set); returns the one before.
LONG SetMaxWindowPixels(LONG limit);
void DestroyObject(Object* object);

// Colours.
uint32_t ResolveColor(DC* dc, COLORREF color); // to 0xFFRRGGBB
inline uint32_t Px(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
inline COLORREF ToColorRef(uint32_t px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }
inline uint32_t MonoOf(uint32_t px)
{
    unsigned sum = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
    return sum >= 3 * 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Mapping.
double LtoDx(const DC* dc, double x);
double LtoDy(const DC* dc, double y);
POINT LtoD(const DC* dc, int x, int y);
RECT LtoDRect(const DC* dc, int l, int t, int r, int b); // normalised
double ScaleX(const DC* dc);                               // device units per logical unit
double ScaleY(const DC* dc);

// The effective clip of a raster draw: the clip region cut to the target, or the target.
std::vector<RECT> EffectiveClip(DC* dc, int width, int height);

// Raster helpers (GdiDraw.cpp).
uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d, unsigned index);
uint32_t Rop2(uint32_t p, uint32_t d, int mode);
void SyncDibIn(Bitmap* b);
void SyncDibOut(Bitmap* b);
void SyncDibIn(Bitmap* b, const RECT& box); // only the pixels of box (device units)
void SyncDibOut(Bitmap* b, const RECT& box);
void Record(DC* dc, const std::string& line);

// Fonts and text (GdiText.cpp).
void DrawTextRun(DC* dc, int x, int y, const char* text, int length, const INT* dx, int dxCount);
SIZE MeasureRun(DC* dc, const char* text, int length);

// Writes a PNG of pixels into an open file and closes it; false on any failure (GdiRender.cpp).
bool WritePixelsPngTo(const Pixels& pixels, int fd);

// Printing (GdiPrint.cpp).
void SetupPrinterGeometry(DC* dc);
void ClosePrintJob(DC* dc, bool commit);

// The system palette of a palette screen (GdiObjects.cpp): places a realized
// palette's entries and answers how many system entries changed.
UINT RealizeIntoSystemPalette(const Palette* palette);

// Default objects.
HGDIOBJ Stock(int index);
HBITMAP DefaultBitmap();

} // namespace fvplatform::gdi
