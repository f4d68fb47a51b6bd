// Drawing: raster operations as pixel loops on image targets, cairo operators on PDF pages.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Platform/Gdi/GdiInternal.h"

namespace fvplatform::gdi {

// StretchDIBits treats false as undecodable input and gives up. On true it expects out to hold the
// image as Pixels, so this declaration must keep matching the definition.
bool DecodeDib(DC* dc, const BITMAPINFO* info, const void* bits, UINT usage, Pixels& out, int* bpp);

// Index is the third byte of a raster operation code, read as a truth table: pattern counts 4,
// source 2, destination 1, and the bit at that sum is the result. For 0x5A, bits 1, 3, 4 and 6 are
// set, which are the rows where pattern and destination differ, so it comes out as p ^ d.
uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d, unsigned index)
{
    // The common operations directly: every fill and copy of a paint comes here per pixel.
    switch (index) {
    case 0x00: return 0xFF000000u;               // BLACKNESS
    case 0xFF: return 0xFFFFFFFFu;               // WHITENESS
    case 0xCC: return 0xFF000000u | s;           // SRCCOPY
    case 0xF0: return 0xFF000000u | p;           // PATCOPY
    case 0xAA: return 0xFF000000u | d;           // the destination as it is
    case 0x88: return 0xFF000000u | (s & d);     // SRCAND
    case 0xEE: return 0xFF000000u | (s | d);     // SRCPAINT
    case 0x66: return 0xFF000000u | (s ^ d);     // SRCINVERT
    case 0x55: return 0xFF000000u | ~d;          // DSTINVERT
    default: break;
    }
    // Each set bit of the index is one minterm of pattern, source and destination.
    uint32_t r = 0;
    // The loop handles the indexes the switch doesn't name. Rows whose bit is clear contribute
    // zeros, so index 0x5A runs the line below four times.
    for (unsigned m = 0; m < 8; ++m) {
        if (!((index >> m) & 1))
            continue;
        // For m = 6 the term is p & s & ~d, a bitwise test done on all 32 bits at once, so the
        // colour channels need no unpacking.
        r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
    }
    // Complemented operands also set bits in the top byte. It is cut off and replaced by full
    // alpha, because results are stored straight into pixels and handed to cairo images as opaque
    // colour.
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

// The same truth table idea with two inputs: the pen counts 2 and the destination 1.
uint32_t Rop2(uint32_t p, uint32_t d, int mode)
{
    // Modes start at 1, so the table is mode - 1. R2_COPYPEN is 13, giving 12 or binary 1100,
    // which keeps the two rows with the pen bit set and so yields p. R2_NOP is 11, giving 1010,
    // which yields d.
    unsigned index = static_cast<unsigned>(mode - 1) & 0xF;
    uint32_t r = 0;
    for (unsigned m = 0; m < 4; ++m) {
        if (!((index >> m) & 1))
            continue;
        r |= ((m & 2) ? p : ~p) & ((m & 1) ? d : ~d);
    }
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

namespace {

// The source matters if flipping its bit can change the result. Rows with s = 1 sit two places
// above their s = 0 twins, and 0x33 picks the s = 0 rows. For 0xCC this compares 0x33 with 0x00,
// so the source is used; for 0xF0 it compares 0x30 with 0x30, so it is not.
bool RopUsesSource(unsigned index) { return ((index >> 2) & 0x33) != (index & 0x33); }
// The same test for the pattern, whose rows sit four places apart: 0xF0 compares 0x0F with 0x00
// and needs a brush, while 0xCC compares 0x0C with 0x0C and doesn't.
bool RopUsesPattern(unsigned index) { return ((index >> 4) & 0x0F) != (index & 0x0F); }

std::string Hex(DWORD v)
{
    char buf[16];
    // Two prefix characters, eight digits and the terminator take 11 bytes, so a 32-bit value fits
    // the buffer.
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Every number gets a leading space, so the result can be joined directly to a call name in a
// record: "LineTo" and {1, 2, 3, 4} give "LineTo 1 2 3 4".
std::string Nums(std::initializer_list<long> v)
{
    std::string s;
    for (long x : v)
        s += " " + std::to_string(x);
    return s;
}

// Tells whether a pixel of the 8 by 8 hatch cell belongs to a hatch line. Both coordinates must
// already be reduced to 0..7, as BrushSource::At does; otherwise the diagonals would not repeat.
bool HatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 4;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 4 || y == 4;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

// The pattern of a brush at a device pixel.
struct BrushSource {
    // Starts true so that a handle that yields no brush, or a null brush, needs no further setup
    // in SourceOf.
    bool none = true;
    bool solid = false;
    uint32_t color = 0;
    // -1 means no hatch. Zero can't serve for that, because HS_HORIZONTAL is 0.
    int hatch = -1;
    // Already resolved to pixel values, so At does no colour lookups per pixel. For a monochrome
    // target they are already black or white.
    uint32_t fg = 0, bg = 0;
    bool skipBg = false;
    // Borrowed from the brush object, so a BrushSource must not outlive the brush it was made
    // from.
    const Pixels* pattern = nullptr;
    bool mono = false;
    // Device point where the cell or pattern has its top left pixel.
    POINT org{0, 0};

    // false: leave the pixel alone (the gaps of a hatch in transparent mode)
    bool At(int x, int y, uint32_t& out) const
    {
        if (solid) {
            out = color;
            return true;
        }
        // The remainder of a negative number is negative in C++, hence the second step: with
        // origin 0, x = -3 gives -3, then 5, then 5. A single % would index outside the cell left
        // of or above the origin.
        int px = ((x - org.x) % 8 + 8) % 8, py = ((y - org.y) % 8 + 8) % 8;
        if (hatch >= 0) {
            if (HatchBit(hatch, px, py)) {
                out = fg;
                return true;
            }
            // The background colour is stored even when false is returned, so the return value,
            // not the colour, tells callers whether to paint.
            out = bg;
            return !skipBg;
        }
        if (pattern && pattern->width > 0 && pattern->height > 0) {
            int w = pattern->width, h = pattern->height;
            uint32_t v = pattern->Row(((y - org.y) % h + h) % h)[((x - org.x) % w + w) % w];
            // In a monochrome pattern, zero bits take the text colour and set bits the background
            // colour; a colour pattern is used as it is.
            out = mono ? ((v & 0xFFFFFF) ? bg : fg) : v;
            return true;
        }
        // Reached by a brush whose pattern is absent or has no pixels. It paints its plain colour
        // instead of failing.
        out = color;
        return true;
    }
};

// Turns a brush handle and the context's present colours into something that can be sampled per
// pixel. It reads the state at the time of the call, so build it after the brush and colours are
// set and don't keep it across changes.
BrushSource SourceOf(DC* d, HBRUSH h)
{
    BrushSource s;
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    // Handle value 6, for example, means system colour 5. Such small values are not object handles
    // and must be caught before the lookup below.
    if (v > 0 && v <= 31) { // a system colour index + 1, as window classes give it
        s.none = false;
        s.solid = true;
        s.color = Px(GetSysColor(static_cast<int>(v - 1)));
        return s;
    }
    Brush* b = As<Brush>(h, Kind::Brush);
    // The result keeps none = true. Fills then draw nothing, while StretchCore carries on with a
    // pattern value of 0.
    if (!b || b->style == BS_NULL)
        return s;
    s.none = false;
    s.org = d->st.brushOrg;
    // The stock DC brush has no colour of its own; it takes the one set in the context when the
    // drawing happens.
    COLORREF c = b->dcBrush ? d->st.dcBrush : b->color;
    s.color = ResolveColor(d, c);
    if (b->style == BS_SOLID) {
        s.solid = true;
    } else if (b->style == BS_HATCHED) {
        s.hatch = b->hatch;
        s.fg = s.color;
        s.bg = ResolveColor(d, d->st.bk);
        // In transparent mode the gaps between hatch lines stay untouched, which also means that
        // callers must have the old pixels at hand.
        s.skipBg = d->st.bkMode == TRANSPARENT;
    } else {
        s.pattern = b->pattern.get();
        s.mono = b->monoPattern;
        s.fg = ResolveColor(d, d->st.text);
        s.bg = ResolveColor(d, d->st.bk);
    }
    // Reducing the three colours here lets the samplers work with final black or white values.
    if (d->TargetMono()) {
        s.color = MonoOf(s.color);
        s.fg = MonoOf(s.fg);
        s.bg = MonoOf(s.bg);
    }
    return s;
}

struct PenInfo {
    // As with brushes, true covers both a handle that yields no pen and PS_NULL, and callers skip
    // the outline.
    bool none = true;
    int style = PS_SOLID;
    double width = 1; // device units
    bool cosmetic = true;
    uint32_t color = 0;
    COLORREF ref = 0;
};

// Resolves the selected pen to device width and pixel colour, reading the context's state at the
// time of the call.
PenInfo PenOf(DC* d)
{
    PenInfo p;
    Pen* pen = As<Pen>(d->st.pen, Kind::Pen);
    if (!pen || pen->style == PS_NULL)
        return p;
    p.none = false;
    p.style = pen->style;
    p.ref = pen->dcPen ? d->st.dcPen : pen->color;
    p.color = ResolveColor(d, p.ref);
    if (d->TargetMono())
        p.color = MonoOf(p.color);
    // Widths are logical units; only width 0 is the one-pixel pen whatever the mapping.
    p.width = pen->width == 0 ? 1 : std::max(1.0, std::round(std::fabs(pen->width * ScaleX(d))));
    // Computed after scaling and rounding. A pen of width 3 at scale 0.5 gives 1.5, rounds to 2
    // and is stroked by cairo; at scale 0.25 it gives 0.75, rounds to 1 and goes through the pixel
    // walker, which also handles dashes.
    p.cosmetic = p.width <= 1;
    return p;
}

// A coverage mask over a device box.
struct Coverage {
    // Device coordinates with right and bottom exclusive. Byte 0 of the mask is the pixel at
    // box.left, box.top.
    RECT box{0, 0, 0, 0};
    int stride = 0;
    // Empty means there is nothing to paint; Draw and PaintCoverage check this before touching the
    // buffer.
    std::vector<uint8_t> a;
    int W() const { return box.right - box.left; }
    int H() const { return box.bottom - box.top; }
    // Takes a box already cut to the target. An empty or inverted one becomes the zero box with no
    // storage, so callers can pass the result of Clamp unchecked.
    void Init(RECT b)
    {
        box = b;
        if (W() <= 0 || H() <= 0) {
            box = RECT{0, 0, 0, 0};
            return;
        }
        // Cairo requires its own row length for A8 data, padded beyond the width; a row of 5
        // pixels takes 8 bytes. Indexing by W() instead of stride would skew the mask.
        stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, W());
        a.assign(static_cast<size_t>(stride) * H(), 0);
    }
    void Set(int x, int y)
    {
        // Lines may run outside the target while the box is cut to it, so points beyond the box
        // are dropped here.
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            a[static_cast<size_t>(y - box.top) * stride + (x - box.left)] = 255;
    }
    // Draws with cairo (no antialiasing) in device coordinates.
    void Draw(const std::function<void(cairo_t*)>& fn)
    {
        if (a.empty())
            return;
        // Cairo draws straight into the vector's memory. The surface is gone before Draw returns,
        // so fn must not resize the mask.
        cairo_surface_t* s = cairo_image_surface_create_for_data(a.data(), CAIRO_FORMAT_A8, W(), H(), stride);
        cairo_t* cr = cairo_create(s);
        // Without antialiasing the mask holds 0 or 255, which suits the threshold of 128 in
        // PaintCoverage and keeps raster operations from meeting half covered pixels.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // Lets fn use device coordinates although the mask starts at the corner of the box.
        cairo_translate(cr, -box.left, -box.top);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        fn(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
    }
};

// Cuts a rectangle to the surface. One that lies outside comes back inverted: 120..130 on a target
// 100 wide becomes 120..100. Users must therefore test for right <= left, as Coverage::Init and
// ClippedParts do.
RECT Clamp(RECT r, const Pixels* t)
{
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, t->width),
                std::min<LONG>(r.bottom, t->height)};
}

// A DIB section's bits stay authoritative: a call reads and writes back only the box it touches.
// A call that overwrites every pixel of its box reads nothing in (reads false).
void BeginTarget(DC* d, const RECT& box, bool reads = true)
{
    // Pairs with EndTarget on the same box. Pass reads as false only if no old pixel of the box
    // can survive or enter the result.
    Bitmap* b = d->SelectedBitmap();
    if (b && reads)
        SyncDibIn(b, box);
}

void EndTarget(DC* d, const RECT& box)
{
    if (Bitmap* b = d->SelectedBitmap())
        SyncDibOut(b, box);
}

// The parts of box (cut to the target) inside the clip.
std::vector<RECT> ClippedParts(DC* d, const Pixels* t, RECT box)
{
    std::vector<RECT> parts;
    box = Clamp(box, t);
    if (box.right <= box.left || box.bottom <= box.top)
        return parts;
    // Each clip rectangle is cut to the box separately. Operations that depend on the destination,
    // such as inversion, run once per part, so a pixel shared by two clip rectangles would be
    // changed twice.
    for (const RECT& c : EffectiveClip(d, t->width, t->height)) {
        RECT r{std::max(c.left, box.left), std::max(c.top, box.top), std::min(c.right, box.right),
               std::min(c.bottom, box.bottom)};
        if (r.right > r.left && r.bottom > r.top)
            parts.push_back(r);
    }
    return parts;
}

// Runs fn(x, y, pixel&) over the pixels of box inside the clip.
template <class Fn> void ForClipped(DC* d, Pixels* t, RECT box, Fn fn)
{
    // fn gets device coordinates and a reference into the surface, so writing to the pixel is the
    // whole update. Bringing DIB section bits in and out is left to the caller, through
    // BeginTarget and EndTarget.
    for (const RECT& r : ClippedParts(d, t, box)) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            uint32_t* row = t->Row(y);
            for (LONG x = r.left; x < r.right; ++x)
                fn(x, y, row[x]);
        }
    }
}

// The first x from x on (up to end) whose mask value is at least min. Text masks are
// mostly empty margins: those are passed over eight bytes at a time.
inline LONG SkipBelow(const uint8_t* m, LONG x, LONG end, unsigned min)
{
    // The bits that tell whether a byte reaches min: any bit for 1, the top bit for 128.
    const uint64_t bits = min <= 1 ? ~uint64_t(0) : min == 128 ? 0x8080808080808080ull : 0;
    // Other thresholds give bits = 0 and use the byte loop alone. For 128, a byte of 0x7F has its
    // top bit clear and is passed over, while 0x80 stops the scan.
    if (bits != 0)
        for (uint64_t word; x + 8 <= end; x += 8) {
            // Copying reads eight bytes from an unaligned address without breaking the aliasing
            // rules.
            std::memcpy(&word, m + x, 8);
            if ((word & bits) != 0)
                break;
        }
    // Finds the exact byte within the word that stopped the scan, and covers a tail of fewer than
    // eight bytes.
    while (x < end && m[x] < min)
        ++x;
    return x;
}

// Runs fn(x, y, mask value, pixel&) over the pixels of box inside the clip whose mask value
// is at least min; a DIB section converts only those runs of pixels (and reads them in only
// when fn reads them or may leave some alone).
template <class Fn>
void ForMasked(DC* d, Pixels* t, RECT box, const uint8_t* a, int stride, unsigned min, bool reads, Fn fn)
{
    // The mask must describe the whole of box, before any clipping. For ordinary bitmaps and other
    // targets dib becomes null and the sync steps below fall away.
    Bitmap* dib = d->SelectedBitmap();
    if (dib && !dib->dibSection)
        dib = nullptr;
    // Joining runs saves sync calls, but is possible only where the gaps are read in first. In the
    // other cases one pixel below the threshold ends the run.
    const LONG maxGap = dib && reads ? 32 : 0;
    for (const RECT& r : ClippedParts(d, t, box)) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            // Shifted so that m can be indexed by device x. With box.left = 10, m[10] is the first
            // byte of the row.
            const uint8_t* m = a + static_cast<ptrdiff_t>(y - box.top) * stride - box.left;
            uint32_t* row = t->Row(y);
            LONG x = r.left;
            while (x < r.right) {
                x = SkipBelow(m, x, r.right, min);
                if (x >= r.right)
                    break;
                // One span over runs with short gaps (text): the gaps are read in, so writing them
                // back changes nothing. Without reading in, only the run itself may be written.
                LONG start = x, end = x;
                // With a limit of 32, covered pixels 10..12 and 40..42 have 27 empty ones between
                // them and form one span 10..43. At the 33rd empty pixel in a row the loop stops.
                for (LONG gap = 0; x < r.right; ++x) {
                    if (m[x] >= min) {
                        end = x + 1;
                        gap = 0;
                    } else if (++gap > maxGap) {
                        break;
                    }
                }
                // Goes back over the trailing gap, so that the span ends at its last covered
                // pixel. It holds at least one such pixel, so the outer loop moves forward.
                x = end;
                if (dib && reads)
                    SyncDibIn(dib, RECT{start, y, end, y + 1});
                // The mask is tested again because a joined span contains gap pixels, which fn
                // must not see.
                for (LONG i = start; i < end; ++i)
                    if (m[i] >= min)
                        fn(static_cast<int>(i), static_cast<int>(y), m[i], row[i]);
                if (dib)
                    SyncDibOut(dib, RECT{start, y, end, y + 1});
            }
        }
    }
}

// opaque: src gives every pixel a colour (it never returns false).
void PaintCoverage(DC* d, Pixels* t, const Coverage& cov, const std::function<bool(int, int, uint32_t&)>& src,
                   bool opaque = true)
{
    // Paints src through a mask with the context's drawing mode, syncing DIB section bits itself
    // through ForMasked. Callers must not wrap it in BeginTarget and EndTarget.
    if (cov.a.empty())
        return;
    bool mono = d->TargetMono();
    int rop2 = d->st.rop2;
    // Old pixels are needed when src may leave some alone or when the mode can combine with them.
    // A plain copying pen with an opaque source overwrites each pixel it touches.
    bool reads = !opaque || rop2 != R2_COPYPEN;
    ForMasked(d, t, cov.box, cov.a.data(), cov.stride, 128, reads, [&](int x, int y, unsigned, uint32_t& px) {
        uint32_t p;
        if (!src(x, y, p))
            return;
        // R2_COPYPEN is taken directly since it is the usual mode and its table would return p
        // anyway.
        uint32_t r = rop2 == R2_COPYPEN ? p : Rop2(p, px, rop2);
        px = mono ? MonoOf(r) : r;
    });
}

// ---- Vector pages ----

void SetCairoColor(cairo_t* cr, uint32_t px)
{
    // Pixels hold red in bits 16..23, green in 8..15 and blue in 0..7. The top byte is ignored and
    // the colour is opaque.
    cairo_set_source_rgb(cr, ((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0, (px & 0xFF) / 255.0);
}

// Adds the context's clip to the cairo context. A cairo clip can only shrink, so call this between
// cairo_save and cairo_restore. It also uses up the current path, so build the shape afterwards.
void ClipCairo(DC* d, cairo_t* cr)
{
    if (!d->st.hasClip)
        return;
    for (const RECT& r : d->st.clip)
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A clip that is set but has no rectangles hides everything, unlike no clip at all. The empty
    // rectangle gives cairo an area of zero to clip to.
    if (d->st.clip.empty())
        cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
}

// The caller owns the returned pattern and must destroy it; cairo_set_source takes its own
// reference.
cairo_pattern_t* CairoBrush(DC* d, const BrushSource& b)
{
    // The second condition covers a brush with neither hatch nor pattern, which falls back to its
    // colour as in BrushSource::At.
    if (b.solid || (b.hatch < 0 && !b.pattern)) {
        return cairo_pattern_create_rgb(((b.color >> 16) & 0xFF) / 255.0, ((b.color >> 8) & 0xFF) / 255.0,
                                        (b.color & 0xFF) / 255.0);
    }
    int w = b.pattern ? b.pattern->width : 8, h = b.pattern ? b.pattern->height : 8;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            bool on = b.At(x + b.org.x, y + b.org.y, v);
            // ARGB32 holds premultiplied colour, so a gap must be 0 in all four bytes, not just in
            // alpha.
            data[y * stride + x] = on ? v : 0; // transparent gaps
        }
    // Needed after writing the image memory directly, so that cairo doesn't rely on anything it
    // cached.
    cairo_surface_mark_dirty(s);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // The pattern keeps its own reference, so the surface lives until the pattern is destroyed.
    cairo_surface_destroy(s);
    // Repeating tiles the single cell over the shape, and the nearest filter keeps its pixels
    // sharp when the page is scaled.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    (void)d;
    return p;
}

// Draws a shape: fill with the brush, then the outline with the pen.
void VectorShape(DC* d, const std::function<void(cairo_t*)>& path, bool fill, bool closed)
{
    cairo_t* cr = d->cr;
    // Of the drawing modes only R2_NOP has an effect here; the others paint as a plain copy.
    if (!cr || d->st.rop2 == R2_NOP)
        return;
    // The clip, source, dash and line width set below last until the restore and must not leak
    // into the next drawing call.
    cairo_save(cr);
    ClipCairo(d, cr);
    BrushSource b = SourceOf(d, d->st.brush);
    if (fill && !b.none) {
        // The path is built twice, once for the fill and once for the outline, because cairo_fill
        // consumes it.
        path(cr);
        cairo_pattern_t* p = CairoBrush(d, b);
        cairo_set_source(cr, p);
        cairo_set_fill_rule(cr, d->st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    PenInfo pen = PenOf(d);
    if (!pen.none) {
        path(cr);
        if (!closed)
            cairo_new_sub_path(cr);
        SetCairoColor(cr, pen.color);
        cairo_set_line_width(cr, pen.width);
        // On and off lengths in device units, the same numbers as in DashOn, so dashes on pages
        // and on images match.
        static const double dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6}, dashdotdot[] = {9, 3, 3, 3, 3, 3};
        switch (pen.style) {
        case PS_DASH: cairo_set_dash(cr, dash, 2, 0); break;
        case PS_DOT: cairo_set_dash(cr, dot, 2, 0); break;
        case PS_DASHDOT: cairo_set_dash(cr, dashdot, 4, 0); break;
        case PS_DASHDOTDOT: cairo_set_dash(cr, dashdotdot, 6, 0); break;
        default: break;
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// ---- Raster shapes ----

// Cosmetic pen pixels along a line, the last point left out as GDI does.
void LinePixels(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& put)
{
    // Bresenham's walk, with dy kept negative so that one error value serves both axes. From (0,0)
    // to (4,2) it puts (0,0), (1,1), (2,1) and (3,2), leaving out (4,2). A line of zero length
    // puts nothing.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
        put(x, y);
        // Taken once per step: both tests must see the error as it was before either of them
        // changes it.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Tells whether the pen is down at a given pixel count along the line. For PS_DASHDOT the period
// is 24, so step 40 becomes 16; taking off 9 and 6 leaves 1, which is inside the third entry of 3,
// and that one is on.
bool DashOn(int style, int step)
{
    static const int dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6}, dashdotdot[] = {9, 3, 3, 3, 3, 3};
    const int* pat = nullptr;
    int n = 0;
    switch (style) {
    case PS_DASH: pat = dash; n = 2; break;
    case PS_DOT: pat = dot; n = 2; break;
    case PS_DASHDOT: pat = dashdot; n = 4; break;
    case PS_DASHDOTDOT: pat = dashdotdot; n = 6; break;
    default: return true;
    }
    int period = 0;
    for (int i = 0; i < n; ++i)
        period += pat[i];
    int pos = step % period;
    for (int i = 0; i < n; ++i) {
        // Entries alternate between on and off starting with on, so an even position in the
        // pattern means drawn.
        if (pos < pat[i])
            return i % 2 == 0;
        pos -= pat[i];
    }
    return true;
}

// Draws a polyline of device points with the current pen.
void RasterPolyline(DC* d, Pixels* t, const std::vector<POINT>& pts, bool closed)
{
    // Collects the line in masks first and paints afterwards. A pixel that the line crosses twice
    // is then combined with the destination once, so an inverting pen doesn't cancel itself where
    // segments meet.
    PenInfo pen = PenOf(d);
    if (pen.none || pts.size() < 2)
        return;
    RECT box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const POINT& p : pts) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    // Room for half the pen width and the round caps on each side, with some to spare.
    int grow = static_cast<int>(pen.width) + 2;
    // The extra 1 is there because the box was built from inclusive points, while right and bottom
    // are exclusive.
    box = Clamp(RECT{box.left - grow, box.top - grow, box.right + grow + 1, box.bottom + grow + 1}, t);
    Coverage on, gap;
    on.Init(box);
    gap.Init(box);
    if (on.a.empty())
        return;
    if (pen.cosmetic) {
        // Runs on across the points, so the dash pattern doesn't start again at each corner.
        int step = 0;
        // A closed line has one more segment, from the last point back to the first; the modulo
        // below supplies its end.
        size_t n = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            const POINT& a = pts[i];
            const POINT& b = pts[(i + 1) % pts.size()];
            LinePixels(a.x, a.y, b.x, b.y, [&](int x, int y) {
                if (DashOn(pen.style, step++))
                    on.Set(x, y);
                else
                    gap.Set(x, y);
            });
        }
    } else {
        // Wide pens are stroked as solid lines by cairo; dash styles apply only to the cosmetic
        // branch above.
        on.Draw([&](cairo_t* cr) {
            // Integer coordinates are pixel corners for cairo, so half a pixel moves the line onto
            // pixel centres.
            cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
            for (size_t i = 1; i < pts.size(); ++i)
                cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
            if (closed)
                cairo_close_path(cr);
            cairo_set_line_width(cr, pen.width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        });
    }
    PaintCoverage(d, t, on, [&](int, int, uint32_t& p) {
        p = pen.color;
        return true;
    });
    // In opaque mode the gaps of a dashed line show the background colour. For other styles gap
    // stays empty, and in transparent mode it is ignored.
    if (d->st.bkMode == OPAQUE && pen.cosmetic && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
        uint32_t bk = ResolveColor(d, d->st.bk);
        PaintCoverage(d, t, gap, [&](int, int, uint32_t& p) {
            p = bk;
            return true;
        });
    }
}

// Fills a path with the current brush on an image target. The box must enclose the path, since
// parts outside it have no mask to be drawn in.
void RasterFill(DC* d, Pixels* t, RECT box, const std::function<void(cairo_t*)>& path)
{
    BrushSource b = SourceOf(d, d->st.brush);
    if (b.none)
        return;
    Coverage c;
    c.Init(Clamp(box, t));
    c.Draw([&](cairo_t* cr) {
        path(cr);
        cairo_set_fill_rule(cr, d->st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    });
    // Only a hatch with transparent gaps can leave pixels alone; saying so here makes
    // PaintCoverage read a DIB section's old pixels first.
    PaintCoverage(d, t, c, [&](int x, int y, uint32_t& p) { return b.At(x, y, p); }, !(b.hatch >= 0 && b.skipBg));
}

void RasterStrokePath(DC* d, Pixels* t, RECT box, const std::function<void(cairo_t*)>& path)
{
    PenInfo pen = PenOf(d);
    if (pen.none)
        return;
    // The box describes the outline without the pen, so the mask grows by the pen width before it
    // is cut to the target.
    int grow = static_cast<int>(pen.width) + 2;
    Coverage c;
    c.Init(Clamp(RECT{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow}, t));
    c.Draw([&](cairo_t* cr) {
        path(cr);
        cairo_set_line_width(cr, pen.width);
        cairo_stroke(cr);
    });
    PaintCoverage(d, t, c, [&](int, int, uint32_t& p) {
        p = pen.color;
        return true;
    });
}

// ---- Blits ----

struct SourceImage {
    // Points to the source surface or to the copy member of this same object. Copying or moving a
    // SourceImage after it is filled would leave the pointer aimed at the old object.
    const Pixels* px = nullptr;
    Pixels copy;
    bool mono = false;
    uint32_t bk = 0xFFFFFFFFu; // the source context's background (colour to mono)
};

// What the source pixel contributes on the destination, by the GDI colour rules.
inline uint32_t ConvertSource(uint32_t s, bool srcMono, bool dstMono, uint32_t srcBk, uint32_t dstText, uint32_t dstBk)
{
    // From monochrome to colour, set pixels take the destination's background colour and clear
    // ones its text colour.
    if (srcMono && !dstMono)
        return (s & 0xFFFFFF) ? dstBk : dstText;
    // From colour to monochrome, pixels equal to the source's background become white and the
    // others black. Alpha is left out of the comparison.
    if (!srcMono && dstMono)
        return (s & 0xFFFFFF) == (srcBk & 0xFFFFFF) ? 0xFFFFFFFFu : 0xFF000000u;
    return s;
}

// Combines a source rectangle with a destination rectangle, both normalised to device units, with
// mirroring given by the flags. On images each pixel gets the exact raster operation; on pages a
// cairo operator stands in for it.
bool StretchCore(DC* d, RECT dst, bool flipX, bool flipY, const SourceImage& src, RECT srcRect, DWORD rop,
                 const Pixels* mask = nullptr, DWORD backRop = 0, bool transparent = false, uint32_t transColor = 0)
{
    // The operation's index sits in bits 16..23: SRCCOPY is 0x00CC0020 and gives 0xCC.
    unsigned index = (rop >> 16) & 0xFF;
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    // An empty rectangle counts as success, and this also keeps the divisions below from dividing
    // by zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return TRUE;
    bool dstMono = d->TargetMono();
    uint32_t text = ResolveColor(d, d->st.text), bk = ResolveColor(d, d->st.bk);
    BrushSource brush = SourceOf(d, d->st.brush);
    if (Pixels* t = d->Target()) {
        BeginTarget(d, dst);
        // A plain copy of the same size between colour surfaces: row by row.
        if (index == 0xCC && !mask && !transparent && !flipX && !flipY && sw == dw && sh == dh && !src.mono &&
            !dstMono) {
            // No scaling, conversion or mixing is left in this case, so pixels are copied
            // directly; clipping still applies through the parts.
            for (const RECT& r : ClippedParts(d, t, dst)) {
                for (LONG y = r.top; y < r.bottom; ++y) {
                    int sy = srcRect.top + static_cast<int>(y - dst.top);
                    // Rows outside the source leave the target as it is, the same result as in the
                    // general loop below.
                    if (sy < 0 || sy >= src.px->height)
                        continue;
                    const uint32_t* from = src.px->Row(sy);
                    uint32_t* to = t->Row(y);
                    for (LONG x = r.left; x < r.right; ++x) {
                        int sx = srcRect.left + static_cast<int>(x - dst.left);
                        if (sx >= 0 && sx < src.px->width)
                            to[x] = from[sx];
                    }
                }
            }
            EndTarget(d, dst);
            return TRUE;
        }
        ForClipped(d, t, dst, [&](int x, int y, uint32_t& px) {
            int ix = x - dst.left, iy = y - dst.top;
            // Mirroring turns the offset round inside the destination, so source coordinates still
            // count from the top left.
            if (flipX)
                ix = dw - 1 - ix;
            if (flipY)
                iy = dh - 1 - iy;
            // Picks the source pixel by rounding down. Stretching 4 pixels to 8 maps offsets 0..7
            // to 0, 0, 1, 1, 2, 2, 3, 3. The product is formed in 64 bits so that large sizes
            // don't overflow.
            int sx = srcRect.left + (sw == dw ? ix : static_cast<int>((static_cast<long long>(ix) * sw) / dw));
            int sy = srcRect.top + (sh == dh ? iy : static_cast<int>((static_cast<long long>(iy) * sh) / dh));
            if (sx < 0 || sy < 0 || sx >= src.px->width || sy >= src.px->height)
                return;
            uint32_t raw = src.px->Row(sy)[sx];
            // Compared before conversion, because transColor is a colour of the source; after
            // conversion to monochrome, different colours could look the same.
            if (transparent && (raw & 0xFFFFFF) == (transColor & 0xFFFFFF))
                return;
            uint32_t s = ConvertSource(raw, src.mono, dstMono, src.bk, text, bk);
            unsigned use = index;
            if (mask) {
                // The mask is read at source coordinates. Pixels beyond its edge count as off and
                // take the background operation.
                bool on = sx < mask->width && sy < mask->height && (mask->Row(sy)[sx] & 0xFFFFFF);
                if (!on)
                    use = (backRop >> 16) & 0xFF;
            }
            uint32_t p = 0;
            // A false from At is a gap in a transparent hatch, so the pixel stays. With no brush,
            // p stays 0.
            if (RopUsesPattern(use) && !brush.none && !brush.At(x, y, p))
                return;
            uint32_t r = use == 0xCC ? s : Rop3(p, s, px, use);
            px = dstMono ? MonoOf(r) : r;
        });
        EndTarget(d, dst);
        return TRUE;
    }
    cairo_t* cr = d->cr;
    if (!cr)
        return TRUE; // nothing to draw on (an information context, or outside a page)
    // A PDF page: the converted source as an image, combined by the nearest cairo operator.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    int stride = cairo_image_surface_get_stride(img) / 4;
    bool invert = index == 0x33; // NOTSRCCOPY
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            int sx = srcRect.left + x, sy = srcRect.top + y;
            // Pixels outside the source come out white on a page, whereas the image branch skips
            // them.
            uint32_t v = 0xFFFFFFFFu;
            if (sx >= 0 && sy >= 0 && sx < src.px->width && sy < src.px->height)
                v = src.px->Row(sy)[sx];
            bool clear = transparent && (v & 0xFFFFFF) == (transColor & 0xFFFFFF);
            // The destination counts as colour here, so a monochrome source is expanded to the
            // text and background colours.
            v = ConvertSource(v, src.mono, false, src.bk, text, bk);
            if (invert)
                v = 0xFF000000u | (~v & 0xFFFFFF);
            data[y * stride + x] = clear ? 0 : v;
        }
    cairo_surface_mark_dirty(img);
    cairo_save(cr);
    ClipCairo(d, cr);
    cairo_rectangle(cr, dst.left, dst.top, dw, dh);
    // cairo_paint covers the whole clip, so the destination rectangle has to limit it.
    cairo_clip(cr);
    // When mirrored, the origin moves to the far edge and the scale turns negative: source x = 0
    // lands on dst.right and x = sw on dst.left.
    cairo_translate(cr, flipX ? dst.right : dst.left, flipY ? dst.bottom : dst.top);
    cairo_scale(cr, (flipX ? -1.0 : 1.0) * dw / sw, (flipY ? -1.0 : 1.0) * dh / sh);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Indexes not listed are painted over the page as a copy; for 0x33 the pixels were already
    // inverted above.
    switch (index) {
    case 0x88: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;   // SRCAND
    case 0xEE: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;    // SRCPAINT
    case 0x66: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break; // SRCINVERT
    default: break;
    }
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
    return TRUE;
}

bool SourceFromDC(DC* s, SourceImage& out, const RECT& need, DC* dest)
{
    Pixels* p = s->Target();
    if (!p)
        return false;
    Bitmap* b = s->SelectedBitmap();
    if (b) {
        if (need.right > need.left && need.bottom > need.top)
            SyncDibIn(b, need);
        else
            SyncDibIn(b);
    }
    out.mono = s->TargetMono();
    // Resolved in the source context, because ConvertSource needs the source's background, not the
    // destination's.
    out.bk = ResolveColor(s, s->st.bk);
    if (dest && dest->Target() == p) {
        // Same surface: read from a copy so that overlapping moves are right.
        out.copy = *p;
        // Scrolling a window onto itself would otherwise read pixels the same blit has already
        // overwritten.
        out.px = &out.copy;
    } else {
        out.px = p;
    }
    return true;
}

// Carries out raster operations that need no source, in device units. Callers choose the brush by
// setting it in the state beforehand, and r must not be inverted.
bool DoPatBlt(DC* d, RECT r, DWORD rop)
{
    unsigned index = (rop >> 16) & 0xFF;
    if (Pixels* t = d->Target()) {
        BrushSource b = SourceOf(d, d->st.brush);
        bool mono = d->TargetMono();
        // Black and white depend on nothing, and a pattern copy only on the brush. A hatch with
        // transparent gaps is left out, because its gaps keep the old pixels.
        bool overwrites = index == 0x00 || index == 0xFF || (index == 0xF0 && !b.none && !(b.hatch >= 0 && b.skipBg));
        BeginTarget(d, r, !overwrites);
        // One colour for every pixel (black, white, a plain brush copied): rows filled whole.
        const bool plainBrush = !b.none && (b.solid || (b.hatch < 0 && !(b.pattern && b.pattern->width > 0 &&
                                                                         b.pattern->height > 0)));
        if (index == 0x00 || index == 0xFF || (index == 0xF0 && plainBrush)) {
            // The three inputs can be zero because indexes 0x00 and 0xFF ignore them.
            const uint32_t v = index == 0xF0 ? b.color : Rop3(0, 0, 0, index);
            const uint32_t fill = mono ? MonoOf(v) : v;
            for (const RECT& part : ClippedParts(d, t, r))
                for (LONG y = part.top; y < part.bottom; ++y)
                    std::fill(t->Row(y) + part.left, t->Row(y) + part.right, fill);
            EndTarget(d, r);
            return true;
        }
        ForClipped(d, t, r, [&](int x, int y, uint32_t& px) {
            uint32_t p = 0;
            if (RopUsesPattern(index)) {
                // An operation that needs a pattern leaves the destination alone when there is no
                // brush, while one such as DSTINVERT still runs.
                if (b.none)
                    return;
                if (!b.At(x, y, p))
                    return;
            }
            // The source is passed as 0, which changes nothing as long as callers send only
            // operations that don't use one.
            uint32_t v = index == 0xF0 ? p : Rop3(p, 0, px, index);
            px = mono ? MonoOf(v) : v;
        });
        EndTarget(d, r);
        return true;
    }
    cairo_t* cr = d->cr;
    if (!cr)
        return true;
    cairo_save(cr);
    ClipCairo(d, cr);
    // The path is set before the operation is chosen; cases that must draw nothing drop it again
    // with cairo_new_path, so the common fill at the end has no effect.
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    BrushSource b = SourceOf(d, d->st.brush);
    switch (index) {
    case 0x00: cairo_set_source_rgb(cr, 0, 0, 0); break;
    case 0xFF: cairo_set_source_rgb(cr, 1, 1, 1); break;
    case 0x55: // DSTINVERT
        // The difference from white is 1 - d in each channel, which is the inverse.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        break;
    case 0xAA: cairo_new_path(cr); break; // destination unchanged
    default:
        if (b.none) {
            cairo_new_path(cr);
            break;
        }
        {
            cairo_pattern_t* p = CairoBrush(d, b);
            cairo_set_source(cr, p);
            // The context holds its own reference by now, so the pattern can be released before
            // the fill.
            cairo_pattern_destroy(p);
        }
        // The difference agrees with XOR for channels that are 0 or 255: 255 ^ d equals 255 - d,
        // and 0 ^ d equals d.
        if (index == 0x5A)
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); // PATINVERT
        break;
    }
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

} // namespace
} // namespace fvplatform::gdi

using namespace fvplatform::gdi;

// ---- Pixels ----

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    // Returns the colour that was stored, which on a monochrome target is black or white instead
    // of the one asked for.
    DC* d = GetDCObject(dc);
    if (!d)
        return CLR_INVALID;
    POINT p = LtoD(d, x, y);
    uint32_t v = ResolveColor(d, color);
    if (d->TargetMono())
        v = MonoOf(v);
    Pixels* t = d->Target();
    if (!t) {
        if (d->cr) {
            cairo_save(d->cr);
            SetCairoColor(d->cr, v);
            cairo_rectangle(d->cr, p.x, p.y, 1, 1);
            cairo_fill(d->cr);
            cairo_restore(d->cr);
        }
        return ToColorRef(v);
    }
    // Set only if the pixel lies within the target and the clip. Otherwise the call reports
    // CLR_INVALID, which SetPixelV turns into FALSE.
    bool done = false;
    RECT px1{p.x, p.y, p.x + 1, p.y + 1};
    BeginTarget(d, px1, false);
    ForClipped(d, t, px1, [&](int, int, uint32_t& px) {
        px = v;
        done = true;
    });
    EndTarget(d, px1);
    return done ? ToColorRef(v) : CLR_INVALID;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return CLR_INVALID;
    Pixels* t = d->Target();
    POINT p = LtoD(d, x, y);
    // A page has no pixels to read back, so it gives the same answer as a point outside the
    // surface.
    if (!t || p.x < 0 || p.y < 0 || p.x >= t->width || p.y >= t->height)
        return CLR_INVALID;
    // The program may have written the DIB section's bits directly, so the one pixel is fetched
    // before it is read.
    if (Bitmap* b = d->SelectedBitmap())
        SyncDibIn(b, RECT{p.x, p.y, p.x + 1, p.y + 1});
    return ToColorRef(t->Row(p.y)[p.x]);
}

// ---- Lines and shapes ----

namespace {
// Strokes an open run of device points (two or more) with the pen; lines sit on pixel centres.
void StrokeOpen(DC* d, const std::vector<POINT>& pts)
{
    // pts must not be empty, since the page branch reads pts[0] unchecked.
    if (Pixels* t = d->Target())
        RasterPolyline(d, t, pts, false);
    else if (d->cr)
        VectorShape(
            d,
            [&](cairo_t* cr) {
                cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
                for (size_t i = 1; i < pts.size(); ++i)
                    cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
            },
            false, false);
}
} // namespace

BOOL LineTo(HDC dc, int x, int y)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    Record(d, "LineTo" + Nums({d->st.pos.x, d->st.pos.y, x, y}));
    // The current position is kept in logical units and converted at each use, so a change of
    // mapping between two calls takes effect.
    std::vector<POINT> pts{LtoD(d, d->st.pos.x, d->st.pos.y), LtoD(d, x, y)};
    StrokeOpen(d, pts);
    // Moves even if nothing was visible. With a one-pixel pen the end point isn't drawn, so the
    // next LineTo starts on it without painting it twice.
    d->st.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    DC* d = GetDCObject(dc);
    if (!d || !points || count < 2)
        return FALSE;
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back(LtoD(d, points[i].x, points[i].y));
    Record(d, "Polyline " + std::to_string(count));
    StrokeOpen(d, pts);
    return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count)
{
    DC* d = GetDCObject(dc);
    if (!d || !points || !count)
        return FALSE;
    // The current position becomes the first point. Three points therefore go through Polyline,
    // and into its record, as four.
    std::vector<POINT> all{d->st.pos};
    all.insert(all.end(), points, points + count);
    BOOL ok = Polyline(dc, all.data(), static_cast<int>(all.size()));
    d->st.pos = points[count - 1];
    return ok;
}

namespace {
BOOL PolygonCore(HDC dc, const std::vector<std::vector<POINT>>& polys)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    std::vector<std::vector<POINT>> dev;
    // Starts inverted so that the first point sets all four sides. With no points it stays
    // inverted and the fill finds an empty box.
    RECT box{1 << 28, 1 << 28, -(1 << 28), -(1 << 28)};
    for (const auto& poly : polys) {
        std::vector<POINT> p;
        for (const POINT& q : poly) {
            POINT r = LtoD(d, q.x, q.y);
            p.push_back(r);
            box.left = std::min(box.left, r.x);
            box.top = std::min(box.top, r.y);
            // The point's own pixel is inside the box, and right and bottom are exclusive, hence
            // the 1.
            box.right = std::max(box.right, r.x + 1);
            box.bottom = std::max(box.bottom, r.y + 1);
        }
        dev.push_back(p);
    }
    auto path = [&](cairo_t* cr) {
        for (const auto& p : dev) {
            if (p.empty())
                continue;
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i)
                cairo_line_to(cr, p[i].x, p[i].y);
            cairo_close_path(cr);
        }
    };
    if (Pixels* t = d->Target()) {
        // The polygons are filled as one path, so the fill mode can turn an inner polygon into a
        // hole. Filling them one by one would paint over it.
        RasterFill(d, t, box, path);
        // Outlines come after the fill so that they lie on top, each closed by itself so that no
        // line joins two polygons.
        for (const auto& p : dev)
            RasterPolyline(d, t, p, true);
    } else if (d->cr) {
        VectorShape(d, path, true, true);
    }
    return TRUE;
}
} // namespace

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    Record(GetDCObject(dc), "Polygon " + std::to_string(count));
    return PolygonCore(dc, {std::vector<POINT>(points, points + count)});
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    if (!points || !counts || polygons <= 0)
        return FALSE;
    std::vector<std::vector<POINT>> polys;
    for (int i = 0; i < polygons; ++i) {
        // Counts are checked while collecting and nothing is drawn until the loop is done, so a
        // bad count leaves the target untouched.
        if (counts[i] < 2)
            return FALSE;
        polys.emplace_back(points, points + counts[i]);
        // The points of the polygons follow each other in one array, so the pointer moves on to
        // the next polygon's first point.
        points += counts[i];
    }
    return PolygonCore(dc, polys);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    Record(d, "Rectangle" + Nums({left, top, right, bottom}));
    RECT r = LtoDRect(d, left, top, right, bottom);
    PenInfo pen = PenOf(d);
    if (Pixels* t = d->Target()) {
        // Without a pen the interior shrinks by one on the right and bottom, as in GDI.
        RECT in = pen.none ? RECT{r.left, r.top, r.right - 1, r.bottom - 1} : r;
        RasterFill(d, t, in, [&](cairo_t* cr) { cairo_rectangle(cr, in.left, in.top, in.right - in.left, in.bottom - in.top); });
        if (!pen.none) {
            // An inside frame keeps the pen within the rectangle, while other wide pens spread to
            // both sides of the edge.
            if (pen.cosmetic || pen.style == PS_INSIDEFRAME) {
                int w = pen.cosmetic ? 1 : static_cast<int>(pen.width);
                if (w <= 1) {
                    // Right and bottom are exclusive, so the corners lie one pixel further in: {0,
                    // 0, 10, 5} is outlined through (0,0), (9,0), (9,4) and (0,4).
                    std::vector<POINT> pts{{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
                    RasterPolyline(d, t, pts, true);
                } else {
                    RasterStrokePath(d, t, r, [&](cairo_t* cr) {
                        // The path is moved in by half the pen. For w = 3 on 0..20 it runs from
                        // 1.5 to 18.5, and the strokes cover 0..3 and 17..20.
                        cairo_rectangle(cr, r.left + w / 2.0, r.top + w / 2.0, r.right - r.left - w, r.bottom - r.top - w);
                    });
                }
            } else {
                // A wide frame is centred on the outline, which runs through the edge pixels.
                RasterStrokePath(d, t, r, [&](cairo_t* cr) {
                    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
                });
            }
        }
    } else if (d->cr) {
        VectorShape(
            d, [&](cairo_t* cr) { cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1); },
            true, true);
    }
    return TRUE;
}

namespace {
// Strokes a shape's outline with the pen, filling it with the brush first when it is closed.
void PaintOutline(DC* d, RECT r, const std::function<void(cairo_t*)>& path, bool closed)
{
    // Works for pages and images with the same path function. On images r must enclose the path,
    // because the masks are sized from it.
    if (Pixels* t = d->Target()) {
        if (closed)
            RasterFill(d, t, r, path);
        RasterStrokePath(d, t, r, path);
    } else if (d->cr) {
        VectorShape(d, path, closed, closed);
    }
}
} // namespace

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    RECT r = LtoDRect(d, left, top, right, bottom);
    // The width given is that of the whole corner ellipse, so half of it is the radius. The cap at
    // half the rectangle keeps opposite corners from overlapping.
    double rx = std::min<double>(std::fabs(width * ScaleX(d)) / 2, (r.right - r.left) / 2.0);
    double ry = std::min<double>(std::fabs(height * ScaleY(d)) / 2, (r.bottom - r.top) / 2.0);
    auto path = [&](cairo_t* cr) {
        double x0 = r.left + 0.5, y0 = r.top + 0.5, x1 = r.right - 0.5, y1 = r.bottom - 0.5;
        cairo_new_sub_path(cr);
        // Each corner is a quarter of a unit circle scaled to the radii. The path keeps its points
        // after the restore, but the scale is gone by the time it is stroked, so the pen keeps an
        // even width.
        auto corner = [&](double cx, double cy, double a0) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // A scale of zero can't be inverted and would put the cairo context into an error
            // state, so square corners get a tiny radius.
            cairo_scale(cr, rx > 0 ? rx : 0.001, ry > 0 ? ry : 0.001);
            cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
            cairo_restore(cr);
        };
        // Goes clockwise on the screen from the top right corner; cairo joins the end of one arc
        // to the start of the next with the straight sides.
        corner(x1 - rx, y0 + ry, -M_PI / 2);
        corner(x1 - rx, y1 - ry, 0);
        corner(x0 + rx, y1 - ry, M_PI / 2);
        corner(x0 + rx, y0 + ry, M_PI);
        cairo_close_path(cr);
    };
    PaintOutline(d, r, path, true);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    Record(d, "Ellipse" + Nums({left, top, right, bottom}));
    RECT r = LtoDRect(d, left, top, right, bottom);
    auto path = [&](cairo_t* cr) {
        // One less than the rectangle, so that the curve runs through the centres of the edge
        // pixels. A box 0..11 wide gives a centre of 5.5 and a radius of 5, from 0.5 to 10.5. One
        // pixel or less draws nothing.
        double w = r.right - r.left - 1, h = r.bottom - r.top - 1;
        if (w <= 0 || h <= 0)
            return;
        cairo_save(cr);
        cairo_translate(cr, r.left + 0.5 + w / 2, r.top + 0.5 + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    PaintOutline(d, r, path, true);
    return TRUE;
}

namespace {
BOOL ArcCore(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, bool pie)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    RECT r = LtoDRect(d, left, top, right, bottom);
    POINT s = LtoD(d, xs, ys), e = LtoD(d, xe, ye);
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double w = (r.right - r.left - 1) / 2.0, h = (r.bottom - r.top - 1) / 2.0;
    if (w <= 0 || h <= 0)
        return TRUE;
    // The given points need not lie on the ellipse; only their direction from the centre counts.
    // Dividing by the radii turns it into the angle on the unit circle that is scaled below: with
    // radii 20 and 10, an offset of (20, 10) is 45 degrees.
    double a0 = std::atan2((s.y - cy) / h, (s.x - cx) / w), a1 = std::atan2((e.y - cy) / h, (e.x - cx) / w);
    // Arcs run counter-clockwise on the screen, which is negative angles in device space.
    auto path = [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, w, h);
        // A pie starts at the centre, so that its two straight edges come from the line to the arc
        // and from closing the path. For a bare arc the new sub-path prevents a stray line from an
        // earlier point.
        if (pie)
            cairo_move_to(cr, 0, 0);
        else
            cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
        if (pie)
            cairo_close_path(cr);
        cairo_restore(cr);
    };
    // Only a pie is closed and therefore filled; an arc is stroked alone.
    PaintOutline(d, r, path, pie);
    return TRUE;
}
} // namespace

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return ArcCore(dc, left, top, right, bottom, xs, ys, xe, ye, false);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return ArcCore(dc, left, top, right, bottom, xs, ys, xe, ye, true);
}

// ---- Fills ----

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return 0;
    Record(d, "FillRect" + Nums({rect->left, rect->top, rect->right, rect->bottom}));
    // DoPatBlt takes its brush from the state, so the given one is put there and the old one must
    // be restored before returning. A system colour index plus 1 works too, since SourceOf handles
    // it.
    HBRUSH old = d->st.brush;
    d->st.brush = brush; // borrowed for this call; not a selection
    DoPatBlt(d, LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom), PATCOPY);
    d->st.brush = old;
    return 1;
}

int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return 0;
    Record(d, "FrameRect" + Nums({rect->left, rect->top, rect->right, rect->bottom}));
    RECT r = LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom);
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    HBRUSH old = d->st.brush;
    d->st.brush = brush;
    // Four bands, each one device pixel thick whatever the mapping. The corners are painted twice,
    // which is harmless for a copy but would cancel out with an inverting operation.
    DoPatBlt(d, RECT{r.left, r.top, r.right, r.top + 1}, PATCOPY);
    DoPatBlt(d, RECT{r.left, r.bottom - 1, r.right, r.bottom}, PATCOPY);
    DoPatBlt(d, RECT{r.left, r.top, r.left + 1, r.bottom}, PATCOPY);
    DoPatBlt(d, RECT{r.right - 1, r.top, r.right, r.bottom}, PATCOPY);
    d->st.brush = old;
    return 1;
}

BOOL InvertRect(HDC dc, LPCRECT rect)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return FALSE;
    // Calling it twice on the same rectangle restores an image target, because inversion undoes
    // itself.
    return DoPatBlt(d, LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom), DSTINVERT) ? TRUE : FALSE;
}

BOOL DrawFocusRect(HDC dc, LPCRECT rect)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return FALSE;
    Pixels* t = d->Target();
    // Succeeds without drawing on a page, where a focus mark could not be removed by a second
    // call.
    if (!t)
        return TRUE;
    RECT r = LtoDRect(d, rect->left, rect->top, rect->right, rect->bottom);
    // A dotted frame drawn by inverting every other pixel; drawing it twice removes it.
    BeginTarget(d, r);
    ForClipped(d, t, r, [&](int x, int y, uint32_t& px) {
        // The dots follow the parity of the device position, not the distance from the corner, so
        // a second call with the same rectangle inverts the same pixels even under another clip.
        bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        if (edge && ((x + y) & 1) == 0)
            px = 0xFF000000u | (~px & 0xFFFFFF);
    });
    EndTarget(d, r);
    return TRUE;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    DC* d = GetDCObject(dc);
    if (!d || !rect)
        return FALSE;
    // A working copy that shrinks as rings are drawn; the caller's rectangle changes only with
    // BF_ADJUST.
    RECT r = *rect;
    // Draws one ring, one logical unit thick. The bottom and right sides come last, so where all
    // four are drawn the bottom left and top right corners get the second colour.
    auto band = [&](COLORREF topLeft, COLORREF bottomRight) {
        HBRUSH tl = CreateSolidBrush(topLeft), br = CreateSolidBrush(bottomRight);
        if (flags & BF_TOP) {
            RECT e{r.left, r.top, r.right, r.top + 1};
            FillRect(dc, &e, tl);
        }
        if (flags & BF_LEFT) {
            RECT e{r.left, r.top, r.left + 1, r.bottom};
            FillRect(dc, &e, tl);
        }
        if (flags & BF_BOTTOM) {
            RECT e{r.left, r.bottom - 1, r.right, r.bottom};
            FillRect(dc, &e, br);
        }
        if (flags & BF_RIGHT) {
            RECT e{r.right - 1, r.top, r.right, r.bottom};
            FillRect(dc, &e, br);
        }
        DeleteObject(tl);
        DeleteObject(br);
        // Only sides that were drawn move inwards, so the inner ring runs right up to an edge the
        // caller left out.
        if (flags & BF_LEFT)
            ++r.left;
        if (flags & BF_TOP)
            ++r.top;
        if (flags & BF_RIGHT)
            --r.right;
        if (flags & BF_BOTTOM)
            --r.bottom;
    };
    COLORREF light = GetSysColor(20 /* COLOR_BTNHIGHLIGHT */), shadow = GetSysColor(16 /* COLOR_BTNSHADOW */);
    COLORREF dark = GetSysColor(21 /* COLOR_3DDKSHADOW */), face = GetSysColor(22 /* COLOR_3DLIGHT */);
    // If both raised and sunken bits are given, raised wins. The outer ring must come first
    // because the inner one is placed by the shrunken rectangle.
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER))
        band((edge & BDR_RAISEDOUTER) ? face : shadow, (edge & BDR_RAISEDOUTER) ? dark : light);
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER))
        band((edge & BDR_RAISEDINNER) ? light : dark, (edge & BDR_RAISEDINNER) ? shadow : face);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return FALSE;
    Record(d, "PatBlt" + Nums({x, y, width, height}) + " " + Hex(rop));
    unsigned index = (rop >> 16) & 0xFF;
    // There is no source context to read from, so an operation that depends on one is refused. The
    // call is recorded before that.
    if (RopUsesSource(index))
        return FALSE;
    return DoPatBlt(d, LtoDRect(d, x, y, x + width, y + height), rop) ? TRUE : FALSE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    DC* d = GetDCObject(dc);
    Region* r = As<Region>(region, Kind::Region);
    if (!d || !r)
        return FALSE;
    HBRUSH old = d->st.brush;
    d->st.brush = brush;
    for (const RECT& rc : r->rects) {
        // Regions are in device units: offset by nothing.
        DoPatBlt(d, rc, PATCOPY);
    }
    d->st.brush = old;
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    DC* d = GetDCObject(dc);
    // Passes the selected brush as if given explicitly, so the swap in FillRgn changes nothing.
    return d ? FillRgn(dc, region, d->st.brush) : FALSE;
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    DC* d = GetDCObject(dc);
    Region* r = As<Region>(region, Kind::Region);
    if (!d || !r)
        return FALSE;
    for (const RECT& rc : r->rects)
        DoPatBlt(d, rc, DSTINVERT);
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    DC* d = GetDCObject(dc);
    Region* r = As<Region>(region, Kind::Region);
    if (!d || !r || width <= 0 || height <= 0)
        return FALSE;
    // The frame is the region less the region shrunk by the frame's size.
    std::vector<RECT> inner = r->rects;
    // A pixel stays in the inner part only if the region also covers it after each of the four
    // diagonal shifts. A 10 by 10 square with width 2 and height 1 leaves 2..8 across and 1..9
    // down.
    for (int dx : {-width, width})
        for (int dy : {-height, height}) {
            std::vector<RECT> moved = r->rects;
            for (RECT& m : moved) {
                m.left += dx;
                m.right += dx;
                m.top += dy;
                m.bottom += dy;
            }
            inner = RegionCombine(inner, moved, RGN_AND);
        }
    // Worked out as rectangles before painting, so the inner area isn't touched at all.
    std::vector<RECT> frame = RegionCombine(r->rects, inner, RGN_DIFF);
    HBRUSH old = d->st.brush;
    d->st.brush = brush;
    for (const RECT& rc : frame)
        DoPatBlt(d, rc, PATCOPY);
    d->st.brush = old;
    return TRUE;
}

// ---- Blits ----

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop)
{
    DC* d = GetDCObject(dest);
    if (!d)
        return FALSE;
    Record(d, "StretchBlt" + Nums({x, y, width, height, xSrc, ySrc, widthSrc, heightSrc}) + " " + Hex(rop));
    unsigned index = (rop >> 16) & 0xFF;
    // Without a need for the source, src is never looked at and may be null.
    if (!RopUsesSource(index))
        return DoPatBlt(d, LtoDRect(d, x, y, x + width, y + height), rop) ? TRUE : FALSE;
    DC* s = GetDCObject(src);
    if (!s)
        return FALSE;
    POINT a = LtoD(d, x, y), b = LtoD(d, x + width, y + height);
    POINT sa = LtoD(s, xSrc, ySrc), sb = LtoD(s, xSrc + widthSrc, ySrc + heightSrc);
    // Mirrored only if exactly one of the two sides runs backwards; when both do, the directions
    // cancel out.
    bool flipX = (b.x < a.x) != (sb.x < sa.x), flipY = (b.y < a.y) != (sb.y < sa.y);
    // A negative extent runs back from its start pixel, which it includes.
    auto span = [](LONG from, LONG to, LONG& lo, LONG& hi) {
        // Starting at 10 with an extent of -4, to is 6 and the result is 7..11 exclusive, which is
        // pixels 7, 8, 9 and 10.
        if (to < from) {
            lo = to + 1;
            hi = from + 1;
        } else {
            lo = from;
            hi = to;
        }
    };
    RECT dr, sr;
    span(a.x, b.x, dr.left, dr.right);
    span(a.y, b.y, dr.top, dr.bottom);
    span(sa.x, sb.x, sr.left, sr.right);
    span(sa.y, sb.y, sr.top, sr.bottom);
    SourceImage img;
    // Passing sr limits the DIB section sync to the pixels that will be read. Giving d as well
    // lets overlapping copies on one surface work from a snapshot.
    if (!SourceFromDC(s, img, sr, d))
        return FALSE;
    return StretchCore(d, dr, flipX, flipY, img, sr, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    DC* d = GetDCObject(dest);
    if (!d)
        return FALSE;
    unsigned index = (rop >> 16) & 0xFF;
    if (!RopUsesSource(index)) {
        Record(d, "BitBlt" + Nums({x, y, width, height}) + " " + Hex(rop));
        return DoPatBlt(d, LtoDRect(d, x, y, x + width, y + height), rop) ? TRUE : FALSE;
    }
    DC* s = GetDCObject(src);
    if (!s)
        return FALSE;
    Record(d, "BitBlt" + Nums({x, y, width, height, xSrc, ySrc}) + " " + Hex(rop));
    // Equal device sizes copy one to one; different mappings stretch.
    POINT a = LtoD(d, x, y), b = LtoD(d, x + width, y + height);
    POINT sa = LtoD(s, xSrc, ySrc);
    // The source size is derived from the destination's device size instead of converting the far
    // corner. Equal scales then give exactly equal sizes and the row copy in StretchCore, with no
    // stray pixel from rounding. With scales 1 for the source and 2 for the destination, 20 device
    // pixels read 10.
    double sx = ScaleX(s) / ScaleX(d), sy = ScaleY(s) / ScaleY(d);
    POINT sb{sa.x + static_cast<LONG>(std::lround((b.x - a.x) * sx)), sa.y + static_cast<LONG>(std::lround((b.y - a.y) * sy))};
    RECT dr{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    RECT sr{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x), std::max(sa.y, sb.y)};
    SourceImage img;
    if (!SourceFromDC(s, img, sr, d))
        return FALSE;
    return StretchCore(d, dr, false, false, img, sr, rop) ? TRUE : FALSE;
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop4)
{
    DC* d = GetDCObject(dest);
    if (!d)
        return FALSE;
    Bitmap* m = mask ? As<Bitmap>(mask, Kind::Bitmap) : nullptr;
    DWORD fore = rop4 & 0x00FFFFFFu;
    // The top byte holds the operation for pixels where the mask is off, and is moved to where
    // StretchCore looks for it. 0xAACC0020 gives fore 0x00CC0020 and back 0x00AA0000: copy where
    // the mask is set, keep the destination elsewhere.
    DWORD back = ((rop4 >> 8) & 0x00FF0000u);
    if (!m)
        return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, fore);
    if (!m->Mono())
        return FALSE;
    DC* s = GetDCObject(src);
    SourceImage img;
    Pixels none;
    none.width = none.height = 0;
    if (s) {
        if (!SourceFromDC(s, img, RECT{}, d))
            return FALSE;
    } else {
        // Only the address is stored here; the placeholder gets its size and pixels further down,
        // before StretchCore reads it.
        img.px = &none;
    }
    SyncDibIn(m);
    // The mask is indexed like the source; shift it so that (xMask, yMask) meets (xSrc, ySrc).
    Pixels shifted;
    // Reaches from the source's origin to the far corner of the rectangle, because StretchCore
    // looks up the mask at absolute source coordinates.
    shifted.width = xSrc + width;
    shifted.height = ySrc + height;
    if (shifted.width <= 0 || shifted.height <= 0)
        return TRUE;
    // Starts as off, so places the mask bitmap doesn't cover take the background operation.
    shifted.data.assign(static_cast<size_t>(shifted.width) * shifted.height, 0xFF000000u);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            int mx = xMask + i, my = yMask + j, tx = xSrc + i, ty = ySrc + j;
            if (mx >= 0 && my >= 0 && mx < m->px.width && my < m->px.height && tx >= 0 && ty >= 0)
                shifted.Row(ty)[tx] = m->px.Row(my)[mx];
        }
    POINT a = LtoD(d, x, y);
    RECT dr{a.x, a.y, a.x + width, a.y + height};
    RECT sr{xSrc, ySrc, xSrc + width, ySrc + height};
    if (!s) {
        // Only pattern and destination: fake a source of the right size.
        none.width = sr.right;
        // Sized to contain all of sr, since StretchCore skips pixels whose source position lies
        // outside the image.
        none.height = sr.bottom;
        none.data.assign(static_cast<size_t>(std::max<LONG>(sr.right, 0)) * std::max<LONG>(sr.bottom, 0), 0xFF000000u);
    }
    return StretchCore(d, dr, false, false, img, sr, fore, &shifted, back) ? TRUE : FALSE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, UINT transparent)
{
    DC* d = GetDCObject(dest);
    DC* s = GetDCObject(src);
    // Unlike StretchBlt, this call refuses zero and negative sizes, so it has no mirroring to work
    // out.
    if (!d || !s || width <= 0 || height <= 0 || widthSrc <= 0 || heightSrc <= 0)
        return FALSE;
    POINT a = LtoD(d, x, y), b = LtoD(d, x + width, y + height);
    POINT sa = LtoD(s, xSrc, ySrc), sb = LtoD(s, xSrc + widthSrc, ySrc + heightSrc);
    SourceImage img;
    if (!SourceFromDC(s, img, RECT{}, d))
        return FALSE;
    // The key colour is resolved in the source context because it is compared with raw source
    // pixels.
    return StretchCore(d, RECT{a.x, a.y, b.x, b.y}, false, false, img, RECT{sa.x, sa.y, sb.x, sb.y}, SRCCOPY, nullptr,
                       0, true, ResolveColor(s, transparent))
               ? TRUE
               : FALSE;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return 0;
    Record(d, "StretchDIBits" + Nums({x, y, width, height, xSrc, ySrc, widthSrc, heightSrc}) + " " + Hex(rop));
    SourceImage img;
    int bpp = 0;
    // Decoding comes before the operation is examined, so bits that can't be decoded fail the call
    // even if the operation ignores the source.
    if (!DecodeDib(d, info, bits, usage, img.copy, &bpp))
        return 0;
    // The decoded image lives in img itself, so it is released with img when the call returns.
    img.px = &img.copy;
    img.mono = false; // a DIB's colours come from its own table
    int h = img.copy.height;
    // A bottom-up DIB counts its source rows from the bottom.
    int top = info->bmiHeader.biHeight > 0 ? h - ySrc - heightSrc : ySrc;
    POINT a = LtoD(d, x, y), b = LtoD(d, x + width, y + height);
    bool flipX = (b.x < a.x) != (widthSrc < 0), flipY = (b.y < a.y) != (heightSrc < 0);
    RECT dr{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    int sw = std::abs(widthSrc), sh = std::abs(heightSrc);
    // Uses the absolute height, which replaces the first value of top if heightSrc is negative. In
    // an image of 100 rows, ySrc = 10 and 20 rows give top = 70, that is rows 70..89 counted from
    // the top.
    if (info->bmiHeader.biHeight > 0)
        top = h - ySrc - sh;
    RECT sr{xSrc, top, xSrc + sw, top + sh};
    unsigned index = (rop >> 16) & 0xFF;
    // Decided after decoding, since the return value in this case is the image's height, not the
    // number of rows used.
    if (!RopUsesSource(index))
        return DoPatBlt(d, dr, rop) ? h : 0;
    StretchCore(d, dr, flipX, flipY, img, sr, rop);
    return sh;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!info || !bits)
        return 0;
    (void)startScan;
    (void)lines;
    // Source and destination get the same size. A result of 0 from the stretch is passed on as 0,
    // otherwise the requested height is returned.
    return StretchDIBits(dc, x, y, static_cast<int>(width), static_cast<int>(height), xSrc, ySrc,
                         static_cast<int>(width), static_cast<int>(height), bits, info, usage, SRCCOPY)
               ? static_cast<int>(height)
               : 0;
}

// ---- Shared with text drawing ----

namespace fvplatform::gdi {

// Paints a text coverage mask (gray levels) in one colour onto a raster target.
void BlendCoverage(DC* d, Pixels* t, RECT box, const uint8_t* a, int stride, uint32_t color)
{
    // The mask must cover the whole of box. ForMasked clips and syncs DIB section bits, so callers
    // must not do so again.
    bool mono = d->TargetMono();
    ForMasked(d, t, box, a, stride, 1, true, [&](int, int, unsigned c, uint32_t& px) {
        if (mono) {
            // A monochrome pixel can't hold a mix, so coverage from one half up sets it and less
            // leaves it alone.
            if (c >= 128)
                px = MonoOf(color);
            return;
        }
        if (c == 255) {  // what the mix gives at full coverage
            px = 0xFF000000u | (color & 0xFFFFFFu);
            return;
        }
        auto mix = [&](int shift) {
            unsigned s = (color >> shift) & 0xFF, dd = (px >> shift) & 0xFF;
            // Weighted mean of text and old colour, rounded to nearest by the 127. For s = 200
            // over dd = 100 at c = 64 the sum is 12800 + 19100 + 127 = 32027, which divides to
            // 125.
            return ((s * c + dd * (255 - c) + 127) / 255) << shift;
        };
        px = 0xFF000000u | mix(16) | mix(8) | mix(0);
    });
}

// Takes device units and a finished pixel value, so neither mapping nor colour lookup applies. The
// clip does, on images and pages alike.
void FillDeviceRect(DC* d, RECT r, uint32_t color)
{
    if (Pixels* t = d->Target()) {
        bool mono = d->TargetMono();
        BeginTarget(d, r, false);
        ForClipped(d, t, r, [&](int, int, uint32_t& px) { px = mono ? MonoOf(color) : color; });
        EndTarget(d, r);
    } else if (d->cr) {
        cairo_save(d->cr);
        ClipCairo(d, d->cr);
        SetCairoColor(d->cr, color);
        cairo_rectangle(d->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(d->cr);
        cairo_restore(d->cr);
    }
}

// ClipCairo has internal linkage; this gives code outside the file a way to apply the same clip,
// with the same need for cairo_save and cairo_restore around it.
void ClipVector(DC* d, cairo_t* cr) { ClipCairo(d, cr); }

} // namespace fvplatform::gdi
