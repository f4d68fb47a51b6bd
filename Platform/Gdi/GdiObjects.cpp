// GDI objects: the handle table, stock objects, pens, brushes, fonts, bitmaps, DIBs, palettes, regions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "Platform/Gdi/GdiInternal.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Resource.h"

namespace fvplatform::gdi {

namespace {

struct Table {
    std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
    uintptr_t next = 0x40000000u;
    std::map<int, HGDIOBJ> stock;
    HBITMAP defaultBitmap = nullptr;
};

Table& Tab()
{
    static Table* t = new Table; // lives to the end of the process: handles may be used in static destructors
    return *t;
}

const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {0x80, 0, 0, 0},       {0, 0x80, 0, 0},       {0x80, 0x80, 0, 0},
    {0, 0, 0x80, 0},    {0x80, 0, 0x80, 0},    {0, 0x80, 0x80, 0},    {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0, 0, 0},       {0, 0xFF, 0, 0},       {0xFF, 0xFF, 0, 0},
    {0, 0, 0xFF, 0},    {0xFF, 0, 0xFF, 0},    {0, 0xFF, 0xFF, 0},    {0xFF, 0xFF, 0xFF, 0},
};

int StrideDib(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }
int StrideDdb(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

template <class T> HGDIOBJ MakeStock(int index, std::unique_ptr<T> o)
{
    o->stock = true;
    HGDIOBJ h = Register(std::move(o));
    Tab().stock[index] = h;
    return h;
}

int MaskShift(DWORD mask)
{
    int s = 0;
    if (!mask)
        return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int MaskBits(DWORD mask)
{
    int n = 0;
    mask >>= MaskShift(mask);
    while (mask & 1) {
        mask >>= 1;
        ++n;
    }
    return n;
}

uint32_t Expand(DWORD v, DWORD mask)
{
    int bits = MaskBits(mask);
    if (!bits)
        return 0;
    uint32_t x = (v & mask) >> MaskShift(mask);
    return bits >= 8 ? (x >> (bits - 8)) : (x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

} // namespace

HGDIOBJ Register(std::unique_ptr<Object> object)
{
    Table& t = Tab();
    uintptr_t id = t.next;
    t.next += 8;
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(id);
    object->handle = h;
    t.objects[id] = std::move(object);
    return h;
}

Object* Lookup(HGDIOBJ handle)
{
    auto& o = Tab().objects;
    auto it = o.find(reinterpret_cast<uintptr_t>(handle));
    return it == o.end() ? nullptr : it->second.get();
}

void DestroyObject(Object* object)
{
    Tab().objects.erase(reinterpret_cast<uintptr_t>(object->handle));
}

HGDIOBJ Stock(int index)
{
    Table& t = Tab();
    if (t.stock.empty()) {
        auto brush = [](COLORREF c, int style) {
            auto b = std::make_unique<Brush>();
            b->color = c;
            b->style = style;
            return b;
        };
        auto pen = [](COLORREF c, int style) {
            auto p = std::make_unique<Pen>();
            p->color = c;
            p->style = style;
            return p;
        };
        auto font = [](const char* face, LONG height, LONG weight) {
            auto f = std::make_unique<Font>();
            f->lf.lfHeight = height;
            f->lf.lfWeight = weight;
            std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
            return f;
        };
        MakeStock(WHITE_BRUSH, brush(RGB(255, 255, 255), BS_SOLID));
        MakeStock(LTGRAY_BRUSH, brush(RGB(192, 192, 192), BS_SOLID));
        MakeStock(GRAY_BRUSH, brush(RGB(128, 128, 128), BS_SOLID));
        MakeStock(DKGRAY_BRUSH, brush(RGB(64, 64, 64), BS_SOLID));
        MakeStock(BLACK_BRUSH, brush(RGB(0, 0, 0), BS_SOLID));
        MakeStock(NULL_BRUSH, brush(0, BS_NULL));
        MakeStock(WHITE_PEN, pen(RGB(255, 255, 255), PS_SOLID));
        MakeStock(BLACK_PEN, pen(RGB(0, 0, 0), PS_SOLID));
        MakeStock(NULL_PEN, pen(0, PS_NULL));
        MakeStock(OEM_FIXED_FONT, font("Courier New", 12, FW_NORMAL));
        MakeStock(ANSI_FIXED_FONT, font("Courier New", 12, FW_NORMAL));
        MakeStock(ANSI_VAR_FONT, font("MS Sans Serif", 13, FW_NORMAL));
        MakeStock(SYSTEM_FONT, font("MS Sans Serif", 16, FW_BOLD));
        MakeStock(DEVICE_DEFAULT_FONT, font("MS Sans Serif", 16, FW_NORMAL));
        MakeStock(SYSTEM_FIXED_FONT, font("Courier New", 15, FW_NORMAL));
        MakeStock(DEFAULT_GUI_FONT, font("MS Sans Serif", -11, FW_NORMAL));
        auto pal = std::make_unique<Palette>();
        pal->entries.assign(kDefaultPalette, kDefaultPalette + 20);
        MakeStock(DEFAULT_PALETTE, std::move(pal));
        auto dcb = brush(RGB(255, 255, 255), BS_SOLID);
        dcb->dcBrush = true;
        MakeStock(DC_BRUSH, std::move(dcb));
        auto dcp = pen(RGB(0, 0, 0), PS_SOLID);
        dcp->dcPen = true;
        MakeStock(DC_PEN, std::move(dcp));
        auto bmp = std::make_unique<Bitmap>();
        bmp->stock = true;
        bmp->bpp = 1;
        bmp->px.width = bmp->px.height = 1;
        bmp->px.data.assign(1, 0xFFFFFFFFu);
        bmp->colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        t.defaultBitmap = static_cast<HBITMAP>(Register(std::move(bmp)));
    }
    auto it = t.stock.find(index);
    return it == t.stock.end() ? nullptr : it->second;
}

HBITMAP DefaultBitmap()
{
    Stock(0);
    return Tab().defaultBitmap;
}

uint32_t ResolveColor(DC* dc, COLORREF color)
{
    if ((color >> 24) == 0x01) {
        Palette* pal = dc ? As<Palette>(dc->st.palette, Kind::Palette) : nullptr;
        if (!pal)
            pal = As<Palette>(Stock(DEFAULT_PALETTE), Kind::Palette);
        size_t i = color & 0xFFFF;
        if (i >= pal->entries.size())
            i = 0;
        const PALETTEENTRY& e = pal->entries[i];
        return 0xFF000000u | (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
    }
    return Px(color & 0x00FFFFFFu);
}

// ---- DIB conversion ----

namespace {

struct DibLayout {
    int width = 0, height = 0, bpp = 0;
    bool topDown = false;
    int stride = 0;
    DWORD compression = BI_RGB;
    DWORD masks[3] = {0, 0, 0};
    std::vector<uint32_t> table; // colour table resolved to pixels
};

bool ReadLayout(DC* dc, const BITMAPINFO* info, UINT usage, DibLayout& out)
{
    if (!info)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32768 || h.biHeight > 32768 || h.biHeight < -32768)
        return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    out.width = h.biWidth;
    out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out.topDown = h.biHeight < 0;
    out.bpp = bpp;
    out.stride = StrideDib(out.width, bpp);
    out.compression = h.biCompression;
    const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + (h.biSize ? h.biSize : sizeof h);
    if (h.biCompression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32)
            return false;
        std::memcpy(out.masks, after, sizeof out.masks);
    } else if (bpp == 16) {
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (bpp == 32) {
        out.masks[0] = 0xFF0000;
        out.masks[1] = 0xFF00;
        out.masks[2] = 0xFF;
    }
    if (bpp <= 8) {
        size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, 1u << bpp) : (1u << bpp);
        out.table.resize(1u << bpp, 0xFF000000u);
        for (size_t i = 0; i < n; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD idx;
                std::memcpy(&idx, after + i * 2, 2);
                out.table[i] = ResolveColor(dc, PALETTEINDEX(idx));
            } else {
                RGBQUAD q;
                std::memcpy(&q, after + i * 4, 4);
                out.table[i] = 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
            }
        }
    }
    return true;
}

uint32_t ReadDibPixel(const DibLayout& l, const uint8_t* row, int x)
{
    switch (l.bpp) {
    case 1:
        return l.table[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4:
        return l.table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
    case 8:
        return l.table[row[x]];
    case 16: {
        DWORD v = row[2 * x] | (row[2 * x + 1] << 8);
        return 0xFF000000u | (Expand(v, l.masks[0]) << 16) | (Expand(v, l.masks[1]) << 8) | Expand(v, l.masks[2]);
    }
    case 24:
        return 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    default: {
        DWORD v;
        std::memcpy(&v, row + 4 * x, 4);
        return 0xFF000000u | (Expand(v, l.masks[0]) << 16) | (Expand(v, l.masks[1]) << 8) | Expand(v, l.masks[2]);
    }
    }
}

int NearestIndex(const std::vector<uint32_t>& table, uint32_t px)
{
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        long dr = static_cast<long>((table[i] >> 16) & 0xFF) - static_cast<long>((px >> 16) & 0xFF);
        long dg = static_cast<long>((table[i] >> 8) & 0xFF) - static_cast<long>((px >> 8) & 0xFF);
        long db = static_cast<long>(table[i] & 0xFF) - static_cast<long>(px & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

void WriteDibPixel(const DibLayout& l, uint8_t* row, int x, uint32_t px)
{
    switch (l.bpp) {
    case 1: {
        int i = NearestIndex(l.table, px);
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>(i ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4: {
        int i = NearestIndex(l.table, px);
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | i) : static_cast<uint8_t>((b & 0x0F) | (i << 4));
        break;
    }
    case 8:
        row[x] = static_cast<uint8_t>(NearestIndex(l.table, px));
        break;
    case 16: {
        DWORD v = (((px >> 19) & 0x1F) << 10) | (((px >> 11) & 0x1F) << 5) | ((px >> 3) & 0x1F);
        if (l.compression == BI_BITFIELDS && l.masks[1] == 0x07E0)
            v = (((px >> 19) & 0x1F) << 11) | (((px >> 10) & 0x3F) << 5) | ((px >> 3) & 0x1F);
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = static_cast<uint8_t>(px);
        row[3 * x + 1] = static_cast<uint8_t>(px >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(px >> 16);
        break;
    default: {
        DWORD v = px & 0x00FFFFFFu;
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
    }
}

std::vector<uint32_t> TableOf(const Bitmap* b)
{
    std::vector<uint32_t> t;
    for (const RGBQUAD& q : b->colors)
        t.push_back(0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue);
    return t;
}

// Bitmaps at 1, 4 and 8 bits keep their pixels on their own colour table.
void Quantize(Bitmap* b)
{
    if (b->bpp == 1) {
        for (uint32_t& p : b->px.data)
            p = MonoOf(p);
    } else if (b->bpp <= 8 && !b->colors.empty()) {
        std::vector<uint32_t> t = TableOf(b);
        for (uint32_t& p : b->px.data)
            p = t[NearestIndex(t, p)];
    }
}

Bitmap* NewBitmap(int width, int height, int bpp)
{
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        static_cast<long long>(width) * height > 64LL * 1024 * 1024)
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->bpp = bpp;
    b->px.width = width;
    b->px.height = height;
    b->px.data.assign(static_cast<size_t>(width) * height, bpp == 1 ? 0xFF000000u : 0xFF000000u);
    if (bpp == 1)
        b->colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    Bitmap* raw = b.get();
    Register(std::move(b));
    return raw;
}

void SetDdbBits(Bitmap* b, const uint8_t* bits, size_t bytes)
{
    int stride = StrideDdb(b->px.width, b->bpp);
    std::vector<uint32_t> table = TableOf(b);
    if (b->bpp == 8 && table.empty()) {
        for (int i = 0; i < 256; ++i)
            table.push_back(0xFF000000u | (i << 16) | (i << 8) | i);
    }
    if (b->bpp == 4 && table.empty()) {
        for (int i = 0; i < 16; ++i) {
            const PALETTEENTRY& e = kDefaultPalette[i < 8 ? i : i + 4];
            table.push_back(0xFF000000u | (e.peRed << 16) | (e.peGreen << 8) | e.peBlue);
        }
    }
    DibLayout l;
    l.width = b->px.width;
    l.bpp = b->bpp;
    l.table = table;
    l.masks[0] = b->bpp == 16 ? 0x7C00 : 0xFF0000;
    l.masks[1] = b->bpp == 16 ? 0x03E0 : 0xFF00;
    l.masks[2] = b->bpp == 16 ? 0x001F : 0xFF;
    for (int y = 0; y < b->px.height; ++y) {
        size_t off = static_cast<size_t>(y) * stride;
        if (off + stride > bytes)
            break;
        uint32_t* row = b->px.Row(y);
        for (int x = 0; x < b->px.width; ++x)
            row[x] = ReadDibPixel(l, bits + off, x);
    }
}

} // namespace

namespace {

// The layout of a DIB section's own bits, as it was created.
DibLayout SectionLayout(const Bitmap* b)
{
    DibLayout l;
    l.width = b->px.width;
    l.height = b->px.height;
    l.bpp = b->dibHeader.biBitCount;
    l.topDown = b->dibHeader.biHeight < 0;
    l.stride = StrideDib(l.width, l.bpp);
    l.compression = b->dibHeader.biCompression;
    std::memcpy(l.masks, b->dibMasks, sizeof l.masks);
    if (l.bpp <= 8)
        l.table = TableOf(b);
    return l;
}

bool Clip(const Bitmap* b, const RECT& box, RECT& out)
{
    out = RECT{std::max<LONG>(box.left, 0), std::max<LONG>(box.top, 0), std::min<LONG>(box.right, b->px.width),
               std::min<LONG>(box.bottom, b->px.height)};
    return out.right > out.left && out.bottom > out.top;
}

// Four pixels at a time (the compiler's vector type).
typedef uint32_t Quad __attribute__((vector_size(16)));

bool StandardMasks(const DibLayout& l)
{
    return l.bpp == 32 && l.masks[0] == 0xFF0000 && l.masks[1] == 0xFF00 && l.masks[2] == 0xFF;
}

} // namespace

void SyncDibIn(Bitmap* b, const RECT& box)
{
    RECT r;
    if (!b || !b->dibSection || !Clip(b, box, r))
        return;
    DibLayout l = SectionLayout(b);
    if (l.bpp <= 8 && l.table.empty())
        return;
    bool plain32 = StandardMasks(l);
    for (LONG y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = b->dibBits.data() + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
        uint32_t* out = b->px.Row(y);
        if (plain32) {
            const uint8_t* in = row + 4 * static_cast<size_t>(r.left);
            uint32_t* dst = out + r.left;
            size_t n = static_cast<size_t>(r.right - r.left), i = 0;
            for (; i + 4 <= n; i += 4) {
                Quad v;
                std::memcpy(&v, in + 4 * i, sizeof v);
                v |= 0xFF000000u;
                std::memcpy(dst + i, &v, sizeof v);
            }
            for (; i < n; ++i) {
                uint32_t v;
                std::memcpy(&v, in + 4 * i, 4);
                dst[i] = 0xFF000000u | v;
            }
        } else if (l.bpp == 24) {
            // Four-byte loads (B, G, R and the next byte, which the top byte covers); the last
            // pixel of the run byte by byte, so that nothing past the bits is read.
            const uint8_t* in = row + 3 * static_cast<size_t>(r.left);
            LONG x = r.left;
            for (; x + 1 < r.right; ++x, in += 3) {
                uint32_t v;
                std::memcpy(&v, in, 4);
                out[x] = 0xFF000000u | v;
            }
            out[x] = 0xFF000000u | (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0];
        } else {
            for (LONG x = r.left; x < r.right; ++x)
                out[x] = ReadDibPixel(l, row, x);
        }
    }
}

void SyncDibOut(Bitmap* b, const RECT& box)
{
    RECT r;
    if (!b || !b->dibSection || !Clip(b, box, r))
        return;
    DibLayout l = SectionLayout(b);
    if (l.bpp <= 8 && l.table.empty())
        return;
    bool plain32 = StandardMasks(l);
    for (LONG y = r.top; y < r.bottom; ++y) {
        uint8_t* row = b->dibBits.data() + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
        const uint32_t* in = b->px.Row(y);
        if (plain32) {
            uint8_t* o = row + 4 * static_cast<size_t>(r.left);
            const uint32_t* src = in + r.left;
            size_t n = static_cast<size_t>(r.right - r.left), i = 0;
            for (; i + 4 <= n; i += 4) {
                Quad v;
                std::memcpy(&v, src + i, sizeof v);
                v &= 0x00FFFFFFu; // B, G, R and a zero reserved byte
                std::memcpy(o + 4 * i, &v, sizeof v);
            }
            for (; i < n; ++i) {
                uint32_t v = src[i] & 0x00FFFFFFu;
                std::memcpy(o + 4 * i, &v, 4);
            }
        } else if (l.bpp == 24) {
            // Four-byte stores whose fourth byte the next pixel overwrites; the last one byte by byte.
            uint8_t* o = row + 3 * static_cast<size_t>(r.left);
            LONG x = r.left;
            for (; x + 1 < r.right; ++x, o += 3) {
                uint32_t v = in[x];
                std::memcpy(o, &v, 4);
            }
            o[0] = static_cast<uint8_t>(in[x]);
            o[1] = static_cast<uint8_t>(in[x] >> 8);
            o[2] = static_cast<uint8_t>(in[x] >> 16);
        } else {
            for (LONG x = r.left; x < r.right; ++x)
                WriteDibPixel(l, row, x, in[x]);
        }
    }
}

void SyncDibIn(Bitmap* b)
{
    if (b)
        SyncDibIn(b, RECT{0, 0, b->px.width, b->px.height});
}

void SyncDibOut(Bitmap* b)
{
    if (b)
        SyncDibOut(b, RECT{0, 0, b->px.width, b->px.height});
}

// Decodes a packed or separate DIB into pixels (used by StretchDIBits and pattern brushes).
bool DecodeDib(DC* dc, const BITMAPINFO* info, const void* bits, UINT usage, Pixels& out, int* bpp)
{
    DibLayout l;
    if (!bits || !ReadLayout(dc, info, usage, l))
        return false;
    out.width = l.width;
    out.height = l.height;
    out.data.assign(static_cast<size_t>(l.width) * l.height, 0xFF000000u);
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < l.height; ++y) {
        const uint8_t* row = base + static_cast<size_t>(l.topDown ? y : l.height - 1 - y) * l.stride;
        uint32_t* o = out.Row(y);
        for (int x = 0; x < l.width; ++x)
            o[x] = ReadDibPixel(l, row, x);
    }
    if (bpp)
        *bpp = l.bpp;
    return true;
}

size_t DibTableBytes(const BITMAPINFO* info, UINT usage)
{
    const BITMAPINFOHEADER& h = info->bmiHeader;
    size_t n = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    size_t extra = h.biCompression == BI_BITFIELDS ? 12 : 0;
    return extra + n * (usage == DIB_PAL_COLORS ? 2 : 4);
}

// ---- Regions ----

std::vector<RECT> RegionNormalize(const std::vector<RECT>& rects)
{
    std::vector<RECT> none;
    return RegionCombine(rects, none, RGN_OR);
}

std::vector<RECT> RegionCombine(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode)
{
    // Evaluate the operation on the grid of every edge, then merge cells into
    // row bands and the bands into rectangles.
    std::set<LONG> xs, ys;
    auto add = [&](const std::vector<RECT>& v) {
        for (const RECT& r : v) {
            if (r.right <= r.left || r.bottom <= r.top)
                continue;
            xs.insert(r.left);
            xs.insert(r.right);
            ys.insert(r.top);
            ys.insert(r.bottom);
        }
    };
    add(a);
    add(b);
    std::vector<LONG> X(xs.begin(), xs.end()), Y(ys.begin(), ys.end());
    auto inside = [](const std::vector<RECT>& v, LONG x, LONG y) {
        for (const RECT& r : v)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    std::vector<RECT> out;
    std::vector<RECT> prevBand;
    for (size_t j = 0; j + 1 < Y.size(); ++j) {
        std::vector<RECT> band;
        for (size_t i = 0; i + 1 < X.size(); ++i) {
            bool ia = inside(a, X[i], Y[j]);
            bool ib = inside(b, X[i], Y[j]);
            bool in = false;
            switch (mode) {
            case RGN_AND: in = ia && ib; break;
            case RGN_OR: in = ia || ib; break;
            case RGN_XOR: in = ia != ib; break;
            case RGN_DIFF: in = ia && !ib; break;
            default: in = ia; break;
            }
            if (!in)
                continue;
            if (!band.empty() && band.back().right == X[i])
                band.back().right = X[i + 1];
            else
                band.push_back(RECT{X[i], Y[j], X[i + 1], Y[j + 1]});
        }
        // Extend the previous band when this one has the same columns.
        bool same = band.size() == prevBand.size() && !band.empty();
        for (size_t k = 0; same && k < band.size(); ++k)
            same = band[k].left == prevBand[k].left && band[k].right == prevBand[k].right &&
                   prevBand[k].bottom == band[k].top;
        if (same) {
            for (size_t k = 0; k < band.size(); ++k)
                out[out.size() - band.size() + k].bottom = band[k].bottom;
            for (RECT& r : prevBand)
                r.bottom = band[0].bottom;
        } else {
            out.insert(out.end(), band.begin(), band.end());
            prevBand = band;
        }
    }
    return out;
}

RECT RegionBox(const std::vector<RECT>& rects)
{
    if (rects.empty())
        return RECT{0, 0, 0, 0};
    RECT box = rects[0];
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

int RegionComplexity(const std::vector<RECT>& rects)
{
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace fvplatform::gdi

using namespace fvplatform::gdi;

namespace fvplatform::gdi {
bool DecodeDib(DC* dc, const BITMAPINFO* info, const void* bits, UINT usage, Pixels& out, int* bpp);
size_t DibTableBytes(const BITMAPINFO* info, UINT usage);
} // namespace fvplatform::gdi

// ---- Object services ----

HGDIOBJ GetStockObject(int index) { return Stock(index); }

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index > 30)
        return nullptr;
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    HBRUSH& b = (*brushes)[index];
    if (!b) {
        auto br = std::make_unique<Brush>();
        br->color = GetSysColor(index);
        br->stock = true;
        b = static_cast<HBRUSH>(Register(std::move(br)));
    }
    // The colour may have changed since (a test can set the system colours).
    if (Brush* br = As<Brush>(b, Kind::Brush))
        br->color = GetSysColor(index);
    return b;
}

int GetObjectType(HGDIOBJ object)
{
    Object* o = Lookup(object);
    if (!o) {
        if (GetDCObject(static_cast<HDC>(object)))
            return OBJ_DC;
        return 0;
    }
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Region: return OBJ_REGION;
    case Kind::DC: return static_cast<DC*>(o)->dcKind == DCKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ object)
{
    Object* o = Lookup(object);
    if (!o || o->kind == Kind::DC)
        return FALSE;
    if (o->stock)
        return TRUE;
    if (o->selections > 0) {
        o->deletePending = true; // goes when the last context lets it go
        return TRUE;
    }
    DestroyObject(o);
    return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ object) { return Lookup(object) ? TRUE : FALSE; }

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    Object* o = Lookup(object);
    if (!o)
        return 0;
    auto give = [&](const void* data, int n) {
        if (!buffer)
            return n;
        int c = std::min(n, size);
        if (c <= 0)
            return 0;
        std::memcpy(buffer, data, static_cast<size_t>(c));
        return c;
    };
    switch (o->kind) {
    case Kind::Pen: {
        Pen* p = static_cast<Pen*>(o);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
        Brush* b = static_cast<Brush*>(o);
        LOGBRUSH lb{static_cast<UINT>(b->style), b->color, static_cast<ULONG_PTR>(b->hatch)};
        return give(&lb, sizeof lb);
    }
    case Kind::Font:
        return give(&static_cast<Font*>(o)->lf, sizeof(LOGFONTA));
    case Kind::Palette: {
        WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return give(&n, sizeof n);
    }
    case Kind::Bitmap: {
        Bitmap* b = static_cast<Bitmap*>(o);
        if (b->dibSection && buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = BITMAP{0, b->px.width, b->px.height, StrideDib(b->px.width, b->bpp), 1,
                             static_cast<WORD>(b->bpp), b->dibBits.data()};
            ds.dsBmih = b->dibHeader;
            return give(&ds, sizeof ds);
        }
        BITMAP bm{0,
                  b->px.width,
                  b->px.height,
                  b->dibSection ? StrideDib(b->px.width, b->bpp) : StrideDdb(b->px.width, b->bpp),
                  1,
                  static_cast<WORD>(b->bpp),
                  b->dibSection ? b->dibBits.data() : nullptr};
        return give(&bm, sizeof bm);
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    auto p = std::make_unique<Pen>();
    p->style = style & PS_STYLE_MASK;
    p->width = width < 0 ? 0 : width;
    p->color = color;
    return static_cast<HPEN>(Register(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

namespace {
int gSolidBrushFailures = 0;
} // namespace

void fvplatform::gdi::FailNextSolidBrushes(int count)
{
    gSolidBrushFailures = count < 0 ? 0 : count;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    if (gSolidBrushFailures > 0) {
        --gSolidBrushFailures;
        return nullptr;
    }
    auto b = std::make_unique<Brush>();
    b->color = color;
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap* src = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!src)
        return nullptr;
    SyncDibIn(src);
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    b->pattern = std::make_shared<Pixels>(src->px); // the brush keeps its own copy
    b->monoPattern = src->Mono();
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage)
{
    if (!packedDib)
        return nullptr;
    const BITMAPINFO* info = static_cast<const BITMAPINFO*>(packedDib);
    const uint8_t* bits =
        static_cast<const uint8_t*>(packedDib) + info->bmiHeader.biSize + DibTableBytes(info, usage);
    auto px = std::make_shared<Pixels>();
    int bpp = 0;
    if (!DecodeDib(nullptr, info, bits, usage, *px, &bpp))
        return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_DIBPATTERN;
    b->pattern = px;
    return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
        auto b = std::make_unique<Brush>();
        b->style = BS_NULL;
        return static_cast<HBRUSH>(Register(std::move(b)));
    }
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    default: return nullptr;
    }
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    auto f = std::make_unique<Font>();
    f->lf = *font;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Register(std::move(f)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1)
        return nullptr;
    int bpp = static_cast<int>(bitsPerPixel);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    Bitmap* b = NewBitmap(width, height, bpp);
    if (!b)
        return nullptr;
    if (bits)
        SetDdbBits(b, static_cast<const uint8_t*>(bits), static_cast<size_t>(StrideDdb(width, bpp)) * height);
    return static_cast<HBITMAP>(b->handle);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    return bitmap ? CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                                 bitmap->bmBits)
                  : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return nullptr;
    int bpp = d->TargetMono() ? 1 : 32;
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(DefaultBitmap());
    Bitmap* b = NewBitmap(width, height, bpp);
    return b ? static_cast<HBITMAP>(b->handle) : nullptr;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (bits)
        *bits = nullptr;
    DibLayout l;
    if (!ReadLayout(GetDCObject(dc), info, usage, l))
        return nullptr;
    Bitmap* b = NewBitmap(l.width, l.height, l.bpp);
    if (!b)
        return nullptr;
    b->dibSection = true;
    b->dibHeader = info->bmiHeader;
    b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    b->colors.clear();
    for (uint32_t t : l.table)
        b->colors.push_back(RGBQUAD{static_cast<BYTE>(t), static_cast<BYTE>(t >> 8), static_cast<BYTE>(t >> 16), 0});
    std::memcpy(b->dibMasks, l.masks, sizeof b->dibMasks);
    b->dibBits.assign(static_cast<size_t>(l.stride) * l.height, 0);
    SyncDibIn(b);
    if (bits)
        *bits = b->dibBits.data();
    return static_cast<HBITMAP>(b->handle);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    if (!header || header->biWidth <= 0 || header->biHeight == 0)
        return nullptr;
    HBITMAP h = CreateCompatibleBitmap(dc, header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight);
    if (h && (init & CBM_INIT) && bits && info)
        SetDIBits(dc, h, 0, static_cast<UINT>(header->biHeight < 0 ? -header->biHeight : header->biHeight), bits, info,
                  usage);
    return h;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!b || bytes < 0)
        return 0;
    SyncDibIn(b);
    int stride = StrideDdb(b->px.width, b->bpp);
    LONG total = static_cast<LONG>(stride) * b->px.height;
    if (!bits)
        return total;
    LONG n = std::min(bytes, total);
    std::vector<uint8_t> out(static_cast<size_t>(total), 0);
    DibLayout l;
    l.width = b->px.width;
    l.bpp = b->bpp;
    l.table = TableOf(b);
    if (l.bpp <= 8 && l.table.empty())
        for (int i = 0; i < (1 << l.bpp); ++i)
            l.table.push_back(0xFF000000u | (i * 255 / ((1 << l.bpp) - 1)) * 0x010101u);
    for (int y = 0; y < b->px.height; ++y)
        for (int x = 0; x < b->px.width; ++x)
            WriteDibPixel(l, out.data() + static_cast<size_t>(y) * stride, x, b->px.Row(y)[x]);
    std::memcpy(bits, out.data(), static_cast<size_t>(n));
    return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!b || !bits)
        return 0;
    SetDdbBits(b, static_cast<const uint8_t*>(bits), bytes);
    SyncDibOut(b);
    return static_cast<LONG>(std::min<size_t>(bytes, static_cast<size_t>(StrideDdb(b->px.width, b->bpp)) * b->px.height));
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!b || !info)
        return 0;
    SyncDibIn(b);
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0) {
        // Only the format is asked for.
        h.biWidth = b->px.width;
        h.biHeight = b->px.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(StrideDib(b->px.width, b->bpp) * b->px.height);
        return 1;
    }
    if (h.biWidth != b->px.width)
        h.biWidth = b->px.width;
    int height = b->px.height;
    bool topDown = h.biHeight < 0;
    h.biHeight = topDown ? -height : height;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(StrideDib(b->px.width, bpp) * height);
    if (bpp <= 8) {
        // Give the bitmap's own table (or a grey ramp) as the DIB's colours.
        std::vector<uint32_t> t = TableOf(b);
        size_t n = 1u << bpp;
        if (t.size() != n) {
            t.clear();
            for (size_t i = 0; i < n; ++i)
                t.push_back(0xFF000000u | static_cast<uint32_t>(i * 255 / (n - 1)) * 0x010101u);
        }
        for (size_t i = 0; i < n; ++i) {
            if (usage == DIB_PAL_COLORS)
                reinterpret_cast<WORD*>(info->bmiColors)[i] = static_cast<WORD>(i);
            else
                info->bmiColors[i] =
                    RGBQUAD{static_cast<BYTE>(t[i]), static_cast<BYTE>(t[i] >> 8), static_cast<BYTE>(t[i] >> 16), 0};
        }
        h.biClrUsed = 0;
    }
    if (!bits)
        return static_cast<int>(height);
    DibLayout l;
    if (!ReadLayout(GetDCObject(dc), info, DIB_RGB_COLORS, l))
        return 0;
    if (usage == DIB_PAL_COLORS)
        l.table = TableOf(b);
    int done = 0;
    for (UINT i = 0; i < lines && start + i < static_cast<UINT>(height); ++i) {
        // Scan lines count from the bottom of a bottom-up DIB, from the top of a top-down one.
        int scan = static_cast<int>(start + i);
        int y = topDown ? scan : height - 1 - scan;
        uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * l.stride;
        for (int x = 0; x < l.width; ++x)
            WriteDibPixel(l, row, x, b->px.Row(y)[x]);
        ++done;
    }
    return done;
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    DibLayout l;
    if (!b || !bits || !ReadLayout(GetDCObject(dc), info, usage, l))
        return 0;
    SyncDibIn(b);
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        int scan = static_cast<int>(start + i);
        if (scan >= l.height)
            break;
        int y = l.topDown ? scan : l.height - 1 - scan;
        const uint8_t* row = static_cast<const uint8_t*>(bits) + static_cast<size_t>(i) * l.stride;
        if (y >= b->px.height)
            continue;
        uint32_t* out = b->px.Row(y);
        for (int x = 0; x < std::min(l.width, b->px.width); ++x)
            out[x] = ReadDibPixel(l, row, x);
        ++done;
    }
    Quantize(b);
    SyncDibOut(b);
    return done;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size)
{
    if (!As<Bitmap>(bitmap, Kind::Bitmap) || !size)
        return FALSE;
    *size = SIZE{0, 0};
    return TRUE;
}

// ---- Palettes ----

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    auto p = std::make_unique<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(Register(std::move(p)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    Palette* p = As<Palette>(palette, Kind::Palette);
    if (!p)
        return 0;
    if (!entries)
        return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n)
        entries[n] = p->entries[start + n];
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    Palette* p = As<Palette>(palette, Kind::Palette);
    if (!p || !entries || p->stock)
        return 0;
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n)
        p->entries[start + n] = entries[n];
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    Palette* p = As<Palette>(palette, Kind::Palette);
    if (!p)
        return CLR_INVALID;
    std::vector<uint32_t> t;
    for (const PALETTEENTRY& e : p->entries)
        t.push_back(0xFF000000u | (e.peRed << 16) | (e.peGreen << 8) | e.peBlue);
    return static_cast<UINT>(NearestIndex(t, Px(color & 0xFFFFFF)));
}

COLORREF GetNearestColor(HDC dc, COLORREF color)
{
    DC* d = GetDCObject(dc);
    if (!d)
        return CLR_INVALID;
    uint32_t px = ResolveColor(d, color);
    if (d->TargetMono())
        px = MonoOf(px);
    return ToColorRef(px);
}

namespace {

// The 256 entries of a palette screen: the 20 static colours at both ends,
// the middle free for the foreground palette.
struct SystemPalette {
    PALETTEENTRY entries[256];
    UINT use = SYSPAL_STATIC;
    SystemPalette() { Reset(); }
    void Reset()
    {
        for (int i = 0; i < 256; ++i)
            entries[i] = PALETTEENTRY{0, 0, 0, 0};
        for (int i = 0; i < 10; ++i) {
            entries[i] = kDefaultPalette[i];
            entries[246 + i] = kDefaultPalette[10 + i];
        }
    }
};

SystemPalette& Sys()
{
    static SystemPalette* s = new SystemPalette;
    return *s;
}

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

} // namespace

namespace fvplatform::gdi {

UINT RealizeIntoSystemPalette(const Palette* palette)
{
    // A foreground realization takes the free entries from the first one on:
    // an entry that matches a static colour (and may collapse) takes none.
    SystemPalette& s = Sys();
    if (!palette || palette->stock)
        return 0;
    const int first = s.use == SYSPAL_NOSTATIC ? 1 : 10;
    const int last = s.use == SYSPAL_NOSTATIC ? 254 : 245;
    int next = first;
    UINT changed = 0;
    for (const PALETTEENTRY& e : palette->entries) {
        if (!(e.peFlags & PC_NOCOLLAPSE)) {
            bool isStatic = false;
            for (int i = 0; i < 256 && !isStatic; ++i)
                isStatic = (i < first || i > last) && SameColour(s.entries[i], e);
            if (isStatic)
                continue;
        }
        if (next > last)
            break;
        if (!SameColour(s.entries[next], e))
            ++changed;
        s.entries[next] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
        ++next;
    }
    return changed;
}

} // namespace fvplatform::gdi

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries)
{
    // A true-colour device: the system palette is the 20 static colours; a
    // palette screen has all 256.
    if (!entries)
        return fvplatform::GetScreenCaps().paletteDevice ? 256 : 0;
    const UINT size = fvplatform::GetScreenCaps().paletteDevice ? 256 : 20;
    UINT n = 0;
    for (; n < count && start + n < size; ++n)
        entries[n] = size == 256 ? Sys().entries[start + n] : kDefaultPalette[start + n];
    return n;
}

UINT SetSystemPaletteUse(HDC dc, UINT use)
{
    if (!GetDCObject(dc) || (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC && use != SYSPAL_NOSTATIC256))
        return SYSPAL_ERROR;
    UINT previous = Sys().use;
    Sys().use = use == SYSPAL_NOSTATIC256 ? SYSPAL_NOSTATIC : use;
    if (Sys().use == SYSPAL_STATIC) {
        // The static colours come back.
        for (int i = 0; i < 10; ++i) {
            Sys().entries[i] = kDefaultPalette[i];
            Sys().entries[246 + i] = kDefaultPalette[10 + i];
        }
    }
    return previous;
}

UINT GetSystemPaletteUse(HDC dc) { return GetDCObject(dc) ? Sys().use : SYSPAL_ERROR; }

BOOL ResizePalette(HPALETTE palette, UINT entries)
{
    Palette* p = As<Palette>(palette, Kind::Palette);
    if (!p || p->stock || entries == 0 || entries > 1024)
        return FALSE;
    p->entries.resize(entries, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

namespace fvplatform {
void ResetSystemPalette()
{
    Sys().Reset();
    Sys().use = SYSPAL_STATIC;
}
} // namespace fvplatform

// ---- Regions ----

namespace {
Region* NewRegion(std::vector<RECT> rects)
{
    auto r = std::make_unique<Region>();
    r->rects = std::move(rects);
    Region* raw = r.get();
    Register(std::move(r));
    return raw;
}
} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    std::vector<RECT> v;
    if (r.right > r.left && r.bottom > r.top)
        v.push_back(r);
    return static_cast<HRGN>(NewRegion(std::move(v))->handle);
}

HRGN CreateRectRgnIndirect(LPCRECT rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    std::vector<RECT> rows;
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    if (rx > 0 && ry > 0) {
        for (int y = top; y < bottom; ++y) {
            double dy = (y + 0.5 - cy) / ry;
            if (dy * dy > 1)
                continue;
            double half = rx * std::sqrt(1 - dy * dy);
            LONG l = static_cast<LONG>(std::lround(cx - half)), r = static_cast<LONG>(std::lround(cx + half));
            if (r > l)
                rows.push_back(RECT{l, y, r, y + 1});
        }
    }
    return static_cast<HRGN>(NewRegion(RegionNormalize(rows))->handle);
}

HRGN CreateEllipticRgnIndirect(LPCRECT rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 3)
        return nullptr;
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 0; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    std::vector<RECT> rows;
    for (LONG y = top; y < bottom; ++y) {
        double sy = y + 0.5;
        std::vector<std::pair<double, int>> xs;
        for (int i = 0; i < count; ++i) {
            POINT a = points[i], b = points[(i + 1) % count];
            if ((a.y <= sy) == (b.y <= sy))
                continue;
            double x = a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            xs.push_back({x, b.y > a.y ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            wind += xs[k].second;
            bool in = fillMode == WINDING ? wind != 0 : (k % 2 == 0);
            if (!in)
                continue;
            LONG l = static_cast<LONG>(std::lround(xs[k].first)), r = static_cast<LONG>(std::lround(xs[k + 1].first));
            if (r > l)
                rows.push_back(RECT{l, y, r, y + 1});
        }
    }
    return static_cast<HRGN>(NewRegion(RegionNormalize(rows))->handle);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    Region* r = As<Region>(region, Kind::Region);
    if (!r)
        return FALSE;
    r->rects.clear();
    RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (rc.right > rc.left && rc.bottom > rc.top)
        r->rects.push_back(rc);
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    Region* d = As<Region>(dest, Kind::Region);
    Region* ra = As<Region>(a, Kind::Region);
    Region* rb = As<Region>(b, Kind::Region);
    if (!d || !ra || (mode != RGN_COPY && !rb) || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    std::vector<RECT> none;
    d->rects = RegionCombine(ra->rects, mode == RGN_COPY ? none : rb->rects, mode);
    return RegionComplexity(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    Region* r = As<Region>(region, Kind::Region);
    if (!r)
        return ERROR;
    for (RECT& rc : r->rects) {
        rc.left += dx;
        rc.right += dx;
        rc.top += dy;
        rc.bottom += dy;
    }
    return RegionComplexity(r->rects);
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    Region* r = As<Region>(region, Kind::Region);
    if (!r || !rect)
        return ERROR;
    *rect = RegionBox(r->rects);
    return RegionComplexity(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    Region* r = As<Region>(region, Kind::Region);
    if (!r)
        return FALSE;
    for (const RECT& rc : r->rects)
        if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom)
            return TRUE;
    return FALSE;
}

BOOL RectInRegion(HRGN region, LPCRECT rect)
{
    Region* r = As<Region>(region, Kind::Region);
    if (!r || !rect)
        return FALSE;
    RECT q{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
           std::max(rect->top, rect->bottom)};
    for (const RECT& rc : r->rects)
        if (q.left < rc.right && rc.left < q.right && q.top < rc.bottom && rc.top < q.bottom)
            return TRUE;
    return FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region* ra = As<Region>(a, Kind::Region);
    Region* rb = As<Region>(b, Kind::Region);
    if (!ra || !rb)
        return ERROR;
    return RegionCombine(ra->rects, rb->rects, RGN_XOR).empty() ? TRUE : FALSE;
}

// ---- Bitmap resources ----

namespace fvplatform::gdi {

HBITMAP CreateBitmapFromPackedDib(const void* data, size_t size)
{
    // Resource bytes are outside data: every length is checked against the size.
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biPlanes != 1)
        return nullptr;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32768 || h.biHeight > 32768 || h.biHeight < -32768)
        return nullptr;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return nullptr;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    if (bpp <= 8 && h.biClrUsed > (1u << bpp))
        return nullptr;
    // The colour table is read as if it had a 40-byte header in front: copy it behind one.
    size_t table = DibTableBytes(reinterpret_cast<const BITMAPINFO*>(&h), DIB_RGB_COLORS);
    size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    size_t bitsBytes = static_cast<size_t>(StrideDib(h.biWidth, bpp)) * rows;
    if (h.biSize + table > size || size - h.biSize - table < bitsBytes)
        return nullptr;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + table + 4, 0);
    BITMAPINFOHEADER copy = h;
    copy.biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(info.data(), &copy, sizeof copy);
    std::memcpy(info.data() + sizeof copy, static_cast<const uint8_t*>(data) + h.biSize, table);
    const uint8_t* bits = static_cast<const uint8_t*>(data) + h.biSize + table;
    HBITMAP b = CreateBitmap(h.biWidth, static_cast<int>(rows), 1, bpp == 1 ? 1 : 32, nullptr);
    if (!b)
        return nullptr;
    if (bpp == 1) {
        // A monochrome DIB keeps its two colours as white and black, whichever its table holds.
        Bitmap* bm = As<Bitmap>(b, Kind::Bitmap);
        Pixels px;
        if (!DecodeDib(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), bits, DIB_RGB_COLORS, px, nullptr)) {
            DeleteObject(b);
            return nullptr;
        }
        for (uint32_t& v : px.data)
            v = MonoOf(v);
        bm->px = std::move(px);
        return b;
    }
    if (SetDIBits(nullptr, b, 0, static_cast<UINT>(rows), bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                  DIB_RGB_COLORS) != static_cast<int>(rows)) {
        DeleteObject(b);
        return nullptr;
    }
    return b;
}

} // namespace fvplatform::gdi

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name)
{
    // Only ordinals name our bitmaps by wide name: the id is in the low 16 bits.
    return LoadBitmapA(module, MAKEINTRESOURCEA(reinterpret_cast<ULONG_PTR>(name) & 0xFFFF));
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    HRSRC r = FindResourceA(module, name, RT_BITMAP);
    if (!r)
        return nullptr;
    HGLOBAL g = LoadResource(module, r);
    const void* data = g ? LockResource(g) : nullptr;
    return fvplatform::gdi::CreateBitmapFromPackedDib(data, SizeofResource(module, r));
}
