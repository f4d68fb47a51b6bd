// The whole of zafDIB: headers, colour tables and pixel rows loaded from files and resources.

#include "Src/Win/Af/AppFrame/afDIB.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afModule.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

namespace {

// Holds an uncompressed bitmap as a header with colour table and a block of pixel rows, loads it
// from files or resources, draws it to device contexts and composes 8-bit pixels in memory. The
// table holds either RGBQUADs or 16-bit palette indexes; mRgbTable says which, and drawing and
// remapping depend on it. LoadFile and LoadPacked check the header against the bytes at hand and
// install it through SetHeader only after the pixels are allocated. mHeaderOwned and mBitsOwned
// decide what is freed, since both blocks may belong to a caller. The composition methods reach
// pixels through GetPixelAddress, which hides whether rows run up or down.
constexpr size_t kHeader = sizeof(BITMAPINFOHEADER);
constexpr LONG kMaxSide = 32768;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b)
{
    // Rectangles that do not meet give an inverted result, which Empty recognises: 0..10 and
    // 20..30 give left 20 and right 10.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Bitmap rows are padded to whole 32-bit words. Ten pixels of 8 bits are 80 bits; (80 + 31) / 32
// is 3 words, so 12 bytes.
size_t StrideOf(LONG width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

BITMAPINFO* NewHeader(size_t bytes)
{
    // The block is allocated as BYTE[], so it must be released through FreeHeader, which deletes
    // it as that type. Zeroing it makes header fields that are not set later read as 0.
    auto* p = new (std::nothrow) BYTE[bytes];
    if (p)
        std::memset(p, 0, bytes);
    return reinterpret_cast<BITMAPINFO*>(p);
}

void FreeHeader(BITMAPINFO* header) { delete[] reinterpret_cast<BYTE*>(header); }

// Colours of the table as the header gives them; the header's fields are checked first.
UINT HeaderColours(const BITMAPINFOHEADER& h)
{
    // A count of zero in the header stands for the full table of its depth: 2, 16 or 256 entries.
    UINT n = h.biBitCount == 1 ? 2 : h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 0;
    // Also for 16, 24 and 32 bits: their table is then the palette the pixels suggest.
    if (h.biSize == kHeader && h.biClrUsed)
        n = h.biClrUsed;
    return n;
}

// Everything a reader needs before trusting the header's sizes.
bool SaneHeader(const BITMAPINFOHEADER& h)
{
    if (h.biSize < kHeader || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return false;
    // A negative height means rows stored from the top down. The lower limit also keeps the
    // negation in Rows from overflowing.
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight > kMaxSide || h.biHeight < -kMaxSide)
        return false;
    const int b = h.biBitCount;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return false;
    // A table can hold no more entries than a pixel can name: 2 for 1 bit, 16 for 4 bits, 256 for
    // 8 bits.
    return b > 8 || h.biClrUsed <= (1u << b);
}

LONG Rows(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }

// The mask's rows as the platform keeps them (its own row stride); false without bits.
bool ReadMask(const zafBitmap& mask, std::vector<BYTE>& bits, int& stride, int& width, int& height)
{
    BITMAP bm{};
    if (!mask.m_hObject || !mask.GetObject(sizeof bm, &bm) || bm.bmBitsPixel != 1)
        return false;
    // Device bitmap rows are padded to 16 bits, not 32 as in StrideOf: a mask 10 pixels wide has 2
    // bytes per row here, where a DIB has 4.
    stride = bm.bmWidthBytes;
    width = bm.bmWidth;
    height = bm.bmHeight;
    bits.assign(static_cast<size_t>(stride) * height, 0xFF);
    return mask.GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data()) == bits.size();
}

inline bool Black(const std::vector<BYTE>& bits, int stride, int x, int y)
{
    // The leftmost pixel is the highest bit, and a clear bit is black. For x = 10 this tests byte
    // 1 with 0x80 >> 2, which is 0x20.
    return (bits[static_cast<size_t>(y) * stride + x / 8] & (0x80 >> (x % 8))) == 0;
}

} // namespace

zafDIB::zafDIB(zafPalette* palette, bool rgbTable) : mPalette(palette), mRgbTable(rgbTable) { EnsurePalette(); }

zafDIB::zafDIB(zpError& status, const char* path, bool rgbTable, zafPalette* palette)
    : mPalette(palette), mRgbTable(rgbTable)
{
    EnsurePalette();
    if (status.IsOK())
        status = LoadFile(path);
}

zafDIB::zafDIB(zpError& status, uint16_t id, bool rgbTable, zafPalette* palette, HINSTANCE module)
    : mPalette(palette), mRgbTable(rgbTable)
{
    EnsurePalette();
    if (status.IsOK())
        status = LoadResource(module, id);
}

zafDIB::zafDIB(zpError& status, int width, int height, zafPalette* palette) : mPalette(palette), mRgbTable(false)
{
    // The palette must be settled first, because Create takes its colour count from it.
    EnsurePalette();
    if (status.IsOK())
        status = Create(width, height);
}

// The header becomes this object's and is later deleted as a BYTE array, so it must have been
// allocated as one. The bits are not marked as owned here.
zafDIB::zafDIB(BITMAPINFO* header, BYTE* bits, zafPalette* palette)
    : mPalette(palette), mInfo(header), mHeaderOwned(header != nullptr), mBits(bits)
{
    EnsurePalette();
}

zafDIB::zafDIB(const BITMAPINFO* packed, zafPalette* palette)
    : mPalette(palette), mInfo(const_cast<BITMAPINFO*>(packed))
{
    EnsurePalette();
    // Nothing is copied: the packed block has to outlive this object, and pixel writes go into it.
    // The rows are expected right after a 40-byte header and its RGB table, so at 40 + 4 * 256 =
    // 1064 for a full 8-bit table.
    if (mInfo)
        mBits = reinterpret_cast<BYTE*>(mInfo) + kHeader + 4 * static_cast<size_t>(HeaderColours(mInfo->bmiHeader));
}

zafDIB::~zafDIB()
{
    if (mHeaderOwned)
        FreeHeader(mInfo);
    if (mBitsOwned)
        delete[] mBits;
}

void zafDIB::EnsurePalette()
{
    if (!mPalette) {
        zafApplication* app = zafGetApplication();
        mPalette = app ? app->GetPalette() : nullptr;
    }
}

void zafDIB::SetHeader(BITMAPINFO* header, bool owned)
{
    // The old header is freed before the new one is stored, so whatever is still needed from it
    // has to be copied out before this call.
    if (mHeaderOwned)
        FreeHeader(mInfo);
    mInfo = header;
    mHeaderOwned = owned;
}

zpError zafDIB::AllocateBits(size_t size)
{
    if (mBitsOwned)
        delete[] mBits;
    // The old pixels are gone before the new block is requested. After a failure mBits is null,
    // which the drawing and pixel methods test for.
    mBits = nullptr;
    mBitsOwned = false;
    mBits = new (std::nothrow) BYTE[size ? size : 1];
    if (!mBits)
        return 3;
    std::memset(mBits, 0, size ? size : 1);
    mBitsOwned = true;
    return 0;
}

// ---- Loading ----

zpError zafDIB::LoadFile(const char* path)
{
    if (!path)
        return 10250;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return 10250;
    std::vector<BYTE> data;
    BYTE chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
        if (data.size() > (size_t{1} << 30))
            break;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // 14 is the size of the file header in front of the bitmap header, so 54 bytes is the least
    // that can be read. This also keeps the later data.size() - 14 from wrapping.
    if (failed || data.size() < 14 + kHeader || data[0] != 'B' || data[1] != 'M')
        return 10250;
    DWORD fileSize, offset;
    // The fields lie at offsets 2 and 10, which are not aligned for a DWORD, so they are copied
    // out byte by byte.
    std::memcpy(&fileSize, data.data() + 2, 4);
    std::memcpy(&offset, data.data() + 10, 4);
    BITMAPINFOHEADER h;
    std::memcpy(&h, data.data() + 14, kHeader);
    if (h.biSize == 12 || !SaneHeader(h) || h.biSize > data.size() - 14)
        return 10250;
    const UINT colours = HeaderColours(h);
    const size_t table = 4 * static_cast<size_t>(colours);
    // For a 10 by 10 bitmap of 8 bits with a full table, the table is 1024 bytes, the stride 12
    // and the pixels 120. They can start at 14 + 40 + 1024 = 1078 at the earliest, so the file
    // needs at least 1198 bytes.
    const size_t stride = StrideOf(h.biWidth, h.biBitCount), bytes = stride * static_cast<size_t>(Rows(h));
    // Every size the header gives must lie inside the bytes that are there.
    if (14 + h.biSize + table > data.size() || offset < 14 + h.biSize + table || offset > data.size() ||
        data.size() - offset < bytes || (fileSize != 0 && (fileSize > data.size() || fileSize - offset < bytes)) ||
        (fileSize != 0 && fileSize < offset))
        return 10250;
    BITMAPINFO* header = NewHeader(kHeader + table);
    if (!header)
        return 3;
    BITMAPINFOHEADER copy = h;
    copy.biSize = kHeader;
    // The kept header is a 40-byte one: its count says how many entries were copied.
    copy.biClrUsed = colours;
    copy.biSizeImage = static_cast<DWORD>(bytes);
    std::memcpy(header, &copy, kHeader);
    // The source table starts after the header length the file states, the copy after 40 bytes. A
    // 108-byte header thus loses its extra 68 bytes.
    std::memcpy(reinterpret_cast<BYTE*>(header) + kHeader, data.data() + 14 + h.biSize, table);
    // The new header is not installed yet, so it must be freed here when the pixels cannot be
    // allocated.
    if (AllocateBits(bytes).IsError()) {
        FreeHeader(header);
        return 3;
    }
    std::memcpy(mBits, data.data() + offset, bytes);
    SetHeader(header, true);
    // The table copied from a file holds RGB colours, whatever kind the constructor was asked for.
    mRgbTable = true;
    Replace(nullptr);
    return 0;
}

zpError zafDIB::LoadResource(HINSTANCE module, uint16_t id)
{
    zafResource resource;
    if (resource.Load(id, RT_BITMAP, module).IsError())
        return 149;
    const BYTE* data = resource.Lock();
    if (!data)
        return 149;
    // LoadPacked copies header, table and rows, so the bitmap does not depend on the resource once
    // this function returns.
    return LoadPacked(data, resource.GetSize());
}

zpError zafDIB::LoadPacked(const BYTE* data, size_t size)
{
    if (!data || size < kHeader)
        return 10250;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, kHeader);
    // Unlike LoadFile, this accepts 8-bit bitmaps only.
    if (h.biSize == 12 || !SaneHeader(h) || h.biBitCount != 8 || h.biSize > size)
        return 10250;
    const UINT colours = HeaderColours(h);
    const size_t table = 4 * static_cast<size_t>(colours);
    const size_t stride = StrideOf(h.biWidth, 8), bytes = stride * static_cast<size_t>(Rows(h));
    // Each subtraction relies on the check before it: biSize is known to fit in size, and the
    // table in what remains. In another order the unsigned differences could wrap and pass.
    if (size - h.biSize < table || size - h.biSize - table < bytes)
        return 10250;
    // 512 bytes hold 256 palette indexes of 2 bytes each.
    BITMAPINFO* header = NewHeader(kHeader + (mRgbTable ? table : 512));
    if (!header)
        return 3;
    BITMAPINFOHEADER copy = h;
    copy.biSize = kHeader;
    if (copy.biSizeImage == 0)
        copy.biSizeImage = static_cast<DWORD>(bytes);
    std::memcpy(header, &copy, kHeader);
    BYTE* colourTable = reinterpret_cast<BYTE*>(header) + kHeader;
    if (mRgbTable) {
        std::memcpy(colourTable, data + h.biSize, table);
    } else {
        // Entry i refers to palette entry i, so a pixel's value is directly an index into the
        // logical palette. The colours stored in the source are not used in this mode.
        for (WORD i = 0; i < 256; ++i)
            std::memcpy(colourTable + 2 * i, &i, 2);
    }
    if (AllocateBits(bytes).IsError()) {
        FreeHeader(header);
        return 3;
    }
    std::memcpy(mBits, data + h.biSize + table, bytes);
    SetHeader(header, true);
    Replace(nullptr);
    return 0;
}

zpError zafDIB::Create(int width, int height)
{
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return 10250;
    const int n = mPalette ? mPalette->GetEntryCount() : 0;
    // An 8-bit pixel cannot name more than 256 entries, and without a palette there is no count to
    // work with.
    if (n <= 0 || n > 256)
        return 10250;
    BITMAPINFO* header = NewHeader(kHeader + (mRgbTable ? 4 * static_cast<size_t>(n) : 512));
    if (!header)
        return 3;
    const size_t bytes = StrideOf(width, 8) * static_cast<size_t>(height < 0 ? -height : height);
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = kHeader;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(bytes);
    h.biClrUsed = static_cast<DWORD>(n);
    BYTE* colourTable = reinterpret_cast<BYTE*>(header) + kHeader;
    if (mRgbTable) {
        PALETTEENTRY entries[256];
        if (mPalette->GetEntries(0, static_cast<UINT>(n), entries) < static_cast<UINT>(n)) {
            FreeHeader(header);
            return 10250;
        }
        for (int i = 0; i < n; ++i) {
            // RGBQUAD starts with blue and PALETTEENTRY with red, so entries are converted field
            // by field.
            RGBQUAD q{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
            std::memcpy(colourTable + 4 * i, &q, 4);
        }
    } else {
        for (WORD i = 0; i < 256; ++i)
            std::memcpy(colourTable + 2 * i, &i, 2);
    }
    SetHeader(header, true);
    Replace(nullptr);
    // The header is already installed. If this allocation fails, the size can still be queried,
    // but mBits is null and drawing reports an error.
    return AllocateBits(bytes);
}

// ---- Queries ----

int zafDIB::GetColorCount() const { return mInfo ? static_cast<int>(HeaderColours(mInfo->bmiHeader)) : 0; }
int zafDIB::GetBitsPerPixel() const { return mInfo ? mInfo->bmiHeader.biBitCount : 0; }
int zafDIB::GetWidth() const { return mInfo ? mInfo->bmiHeader.biWidth : 0; }
// The result is never negative; the row direction is told by GetOrientation alone.
int zafDIB::GetHeight() const { return mInfo ? Rows(mInfo->bmiHeader) : 0; }
void zafDIB::GetRect(RECT& rect) const { rect = RECT{0, 0, GetWidth(), GetHeight()}; }
int zafDIB::GetWidthBytes() const { return static_cast<int>(Stride()); }
size_t zafDIB::Stride() const { return mInfo ? StrideOf(mInfo->bmiHeader.biWidth, mInfo->bmiHeader.biBitCount) : 0; }
int zafDIB::GetOrientation() const { return mInfo && mInfo->bmiHeader.biHeight < 0 ? -1 : 1; }

RGBQUAD* zafDIB::GetColorTable() const
{
    // When mRgbTable is false this memory holds 2-byte palette indexes, so callers must check the
    // flag before reading it as RGBQUADs.
    return mInfo ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(mInfo) + kHeader) : nullptr;
}

BYTE* zafDIB::GetPixelAddress(int x, int y) const
{
    if (!mBits || !mInfo || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return nullptr;
    // y counts from the top in either direction. In a bottom-up bitmap 10 rows high, y = 0 is
    // memory row 9. Below 8 bits per pixel the address is that of the byte containing the pixel.
    const size_t row = GetOrientation() < 0 ? static_cast<size_t>(y) : static_cast<size_t>(GetHeight() - 1 - y);
    return mBits + row * Stride() + static_cast<size_t>(x) * GetBitsPerPixel() / 8;
}

BYTE zafDIB::ColorIndex(COLORREF colour) const
{
    // A high byte of 1 marks a palette index rather than a colour: 0x01000005 gives 5. Other
    // values go to the nearest palette entry, and to 0 when there is no palette or no match.
    if ((colour >> 24) == 0x01)
        return static_cast<BYTE>(colour & 0xFF);
    UINT index = mPalette ? mPalette->GetNearestIndex(colour & 0xFFFFFF) : CLR_INVALID;
    return index == CLR_INVALID ? 0 : static_cast<BYTE>(index);
}

BOOL zafDIB::IsOpaqueAt(POINT point, COLORREF colour) const
{
    // Other depths and points outside the bitmap yield null here and so count as not opaque.
    const BYTE* p = GetBitsPerPixel() == 8 ? GetPixelAddress(point.x, point.y) : nullptr;
    return p && *p != ColorIndex(colour);
}

// ---- Device output ----

zpError zafDIB::Draw(zpError& status, HDC dc, const RECT& destination, const RECT& source, const RECT& clip,
                     POINT viewportOrigin, bool, COLORREF)
{
    if (!mBits || !mInfo)
        return status = 3;
    RECT bounds;
    GetRect(bounds);
    RECT limited = Intersect(source, bounds);
    RECT d, s;
    // Having nothing visible to draw is a success, and it replaces whatever status held before.
    if (Empty(limited) || !zafClipBlitRects(d, s, destination, limited, clip))
        return status = 0;
    POINT old{0, 0};
    ::SetViewportOrgEx(dc, viewportOrigin.x, viewportOrigin.y, &old);
    // The same size is used for source and destination, so the pixels are never stretched.
    const int w = s.right - s.left, h = s.bottom - s.top;
    // StretchDIBits counts source rows of a bottom-up bitmap from the lowest one. With a height of
    // 100 and source rows 10 to 30 the start is 100 - 30 = 70.
    const int ySource = GetOrientation() < 0 ? s.top : GetHeight() - s.bottom;
    auto blit = [&](UINT usage) {
        ::StretchDIBits(dc, d.left, d.top, w, h, s.left, ySource, w, h, mBits, mInfo, usage, SRCCOPY);
    };
    if (mRgbTable) {
        blit(DIB_RGB_COLORS);
    } else {
        // Palette indexes mean nothing without their palette in the context.
        zafRealizePalette realized(dc, mPalette);
        blit(DIB_PAL_COLORS);
    }
    ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
    return status = 0;
}

HBITMAP zafDIB::CreateDeviceBitmapHandle(HDC dc)
{
    if (!mBits || !mInfo)
        return nullptr;
    HDC screen = dc ? nullptr : ::GetDC(nullptr);
    HDC target = dc ? dc : screen;
    HBITMAP made;
    {
        // The inner block ends the palette's use before the screen context is released below.
        zafRealizePalette realized(target, mPalette);
        made = ::CreateDIBitmap(target, &mInfo->bmiHeader, CBM_INIT, mBits, mInfo,
                                mRgbTable ? DIB_RGB_COLORS : DIB_PAL_COLORS);
    }
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return made;
}

zpError zafDIB::CreateDeviceBitmap(HDC dc)
{
    HBITMAP made = CreateDeviceBitmapHandle(dc);
    if (!made)
        return 3;
    Replace(made);
    // If the base did not take the handle over, nobody else owns it, so it is deleted here.
    if (m_hObject != made) {
        ::DeleteObject(made);
        return 10250;
    }
    return 0;
}

zafBitmap* zafDIB::CreateBitmapObject(HDC dc)
{
    HBITMAP made = CreateDeviceBitmapHandle(dc);
    if (!made)
        return nullptr;
    // The caller owns the returned object. If it cannot be created, the handle is deleted so that
    // it does not leak.
    auto* bitmap = new (std::nothrow) zafBitmap(made);
    if (!bitmap)
        ::DeleteObject(made);
    return bitmap;
}

zpError zafDIB::DrawPart(zpError& status, HDC dc, const RECT& part, POINT point)
{
    if (!mBits || !mInfo)
        return status = 3;
    RECT bounds;
    GetRect(bounds);
    RECT p = Intersect(part, bounds);
    if (Empty(p))
        return status = 0;
    const size_t table = mRgbTable ? 4 * static_cast<size_t>(GetColorCount()) : 512;
    std::vector<BYTE> header(kHeader + table);
    // Header and table are copied because the size fields are changed below; the bitmap's own
    // header stays as it is.
    std::memcpy(header.data(), mInfo, header.size());
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    const LONG w = p.right - p.left, h = p.bottom - p.top;
    const size_t stride = StrideOf(w, GetBitsPerPixel());
    std::vector<BYTE> rows;
    try {
        rows.assign(stride * static_cast<size_t>(h), 0);
    } catch (const std::bad_alloc&) {
        return status = 3;
    }
    // Rows keep the bitmap's direction: row r of the part is pixel row p.top + r.
    for (LONG r = 0; r < h; ++r) {
        const LONG y = p.top + r;
        // For a part 3 rows high in a bottom-up bitmap, r = 0 goes to memory row 2, the last one.
        const size_t memoryRow = GetOrientation() < 0 ? static_cast<size_t>(r) : static_cast<size_t>(h - 1 - r);
        const BYTE* from = GetPixelAddress(p.left, y);
        const size_t bits = static_cast<size_t>(w) * GetBitsPerPixel();
        if (from)
            std::memcpy(rows.data() + memoryRow * stride, from, (bits + 7) / 8);
    }
    info->bmiHeader.biWidth = w;
    // The sign must match the order in which the rows were just stored, or the part would appear
    // upside down.
    info->bmiHeader.biHeight = GetOrientation() < 0 ? -h : h;
    info->bmiHeader.biSizeImage = static_cast<DWORD>(rows.size());
    HBITMAP made;
    {
        zafRealizePalette realized(dc, mPalette);
        made = ::CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, rows.data(), info,
                                mRgbTable ? DIB_RGB_COLORS : DIB_PAL_COLORS);
    }
    if (!made)
        return status = 10250;
    zafBitmap partBitmap(made);
    return partBitmap.DrawAt(status, dc, point.x, point.y, false, 0);
}

zpError zafDIB::RemapToPalette(zpError& status, zafPalette* palette)
{
    PALETTEENTRY entries[256];
    const UINT n = palette ? palette->GetEntries(0, 256, entries) : 0;
    if (n == 0 || !mInfo)
        return status = 10250;
    // Starting from identity leaves pixel values beyond the colour table unchanged.
    BYTE map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<BYTE>(i);
    const int colours = GetColorCount();
    for (int i = 0; i < colours && i < 256; ++i) {
        COLORREF c;
        if (mRgbTable) {
            const RGBQUAD& q = GetColorTable()[i];
            c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        } else {
            WORD index;
            // An index table has no colours of its own, so they come from the old palette. This
            // has to happen before mPalette is replaced at the end.
            std::memcpy(&index, reinterpret_cast<BYTE*>(GetColorTable()) + 2 * i, 2);
            COLORREF entry = 0;
            if (mPalette)
                mPalette->GetEntryColor(index, entry);
            c = entry & 0xFFFFFF;
        }
        UINT nearest = palette->GetNearestIndex(c);
        map[i] = nearest == CLR_INVALID ? 0 : static_cast<BYTE>(nearest);
    }
    const size_t oldTable = mRgbTable ? 4 * static_cast<size_t>(colours) : 512;
    // An index table has 512 bytes, room for 128 RGBQUADs; a palette of 200 entries needs 800 and
    // so a new header. A header owned by someone else is replaced too, never overwritten.
    if (4 * static_cast<size_t>(n) > oldTable || !mHeaderOwned) {
        BITMAPINFO* grown = NewHeader(kHeader + 4 * static_cast<size_t>(n));
        if (!grown)
            return status = 3;
        std::memcpy(grown, mInfo, kHeader);
        SetHeader(grown, true);
    }
    // This overwrites the old colours, so the map must be complete by now.
    for (UINT i = 0; i < n; ++i)
        GetColorTable()[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    mInfo->bmiHeader.biClrUsed = n;
    mRgbTable = true;
    // Only 8-bit pixels are translated; at other depths just the table and palette change.
    if (GetBitsPerPixel() == 8 && mBits)
        for (int y = 0; y < GetHeight(); ++y) {
            BYTE* row = GetPixelAddress(0, y);
            for (int x = 0; x < GetWidth(); ++x)
                row[x] = map[row[x]];
        }
    mPalette = palette;
    return status = 0;
}

// ---- Pixel composition ----

void zafDIB::SetPixel(int x, int y, BYTE index)
{
    // A point outside the bitmap has no address and is ignored, so callers such as DrawDottedFrame
    // need no clipping. One whole byte is written, which presumes 8 bits per pixel.
    if (BYTE* p = GetPixelAddress(x, y))
        *p = index;
}

void zafDIB::Blit(const zafDIB& source, const RECT& destination, POINT sourcePoint, const RECT& clip,
                  bool transparent, COLORREF colour)
{
    if (GetBitsPerPixel() != 8 || source.GetBitsPerPixel() != 8 || !mBits || !source.mBits)
        return;
    // Adding dx and dy turns a destination position into a source position. With a source point of
    // 5 and a destination left of 20, dx is -15 and pixel 20 reads source pixel 5.
    const LONG dx = sourcePoint.x - destination.left, dy = sourcePoint.y - destination.top;
    RECT own{0, 0, GetWidth(), GetHeight()};
    // The source's bounds in destination coordinates, so that the intersection also keeps reads
    // inside the source.
    RECT sourceInDestination{-dx, -dy, source.GetWidth() - dx, source.GetHeight() - dy};
    RECT d = Intersect(Intersect(Intersect(destination, clip), own), sourceInDestination);
    if (Empty(d))
        return;
    // The index is looked up in this bitmap's palette and compared with the source's raw pixels.
    // Indexes are copied without translation, so both bitmaps need the same index meaning.
    const BYTE skip = ColorIndex(colour);
    const size_t w = static_cast<size_t>(d.right - d.left);
    for (LONG y = d.top; y < d.bottom; ++y) {
        BYTE* to = GetPixelAddress(d.left, y);
        const BYTE* from = source.GetPixelAddress(d.left + dx, y + dy);
        if (!to || !from)
            return;
        if (!transparent) {
            // Source and target may be the same bitmap, so overlapping runs must be allowed.
            std::memmove(to, from, w);
            continue;
        }
        for (size_t x = 0; x < w; ++x)
            if (from[x] != skip)
                to[x] = from[x];
    }
}

void zafDIB::FillThroughMask(const zafBitmap& mask, const RECT& destination, POINT sourcePoint, const RECT& clip,
                             COLORREF colour)
{
    std::vector<BYTE> bits;
    int stride, mw, mh;
    if (GetBitsPerPixel() != 8 || !mBits || !ReadMask(mask, bits, stride, mw, mh))
        return;
    const LONG dx = sourcePoint.x - destination.left, dy = sourcePoint.y - destination.top;
    RECT own{0, 0, GetWidth(), GetHeight()};
    RECT maskInDestination{-dx, -dy, mw - dx, mh - dy};
    RECT d = Intersect(Intersect(Intersect(destination, clip), own), maskInDestination);
    if (Empty(d))
        return;
    const BYTE index = ColorIndex(colour);
    for (LONG y = d.top; y < d.bottom; ++y) {
        // The address is that of column 0, because x below is a position in the whole row.
        BYTE* to = GetPixelAddress(0, y);
        for (LONG x = d.left; x < d.right; ++x)
            if (Black(bits, stride, x + dx, y + dy))
                to[x] = index;
    }
}

void zafDIB::ShrinkMask(const zafBitmap& mask, const RECT& destination, POINT sourcePoint, const RECT& clip,
                        const BYTE indexes[4])
{
    std::vector<BYTE> bits;
    int stride, mw, mh;
    if (GetBitsPerPixel() != 8 || !mBits || !ReadMask(mask, bits, stride, mw, mh))
        return;
    // Destination pixel (x, y) covers mask pixels 2x..2x+1, 2y..2y+1 from the source point.
    RECT own{0, 0, GetWidth(), GetHeight()};
    RECT maskInDestination{destination.left - sourcePoint.x / 2, destination.top - sourcePoint.y / 2, 0, 0};
    maskInDestination.right = destination.left + (mw - sourcePoint.x) / 2;
    maskInDestination.bottom = destination.top + (mh - sourcePoint.y) / 2;
    RECT d = Intersect(Intersect(Intersect(destination, clip), own), maskInDestination);
    if (Empty(d))
        return;
    for (LONG y = d.top; y < d.bottom; ++y) {
        BYTE* to = GetPixelAddress(0, y);
        const int my = sourcePoint.y + 2 * (y - destination.top);
        for (LONG x = d.left; x < d.right; ++x) {
            // With a source point of 4 and a destination left of 10, x = 12 reads mask columns 8
            // and 9.
            const int mx = sourcePoint.x + 2 * (x - destination.left);
            if (mx < 0 || my < 0 || mx + 1 >= mw + 1 || my + 1 >= mh + 1)
                continue;
            int n = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    if (mx + i < mw && my + j < mh)
                        n += Black(bits, stride, mx + i, my + j);
            // The more black pixels in the 2 by 2 block, the lower the index: four pick
            // indexes[0], one picks indexes[3]. A block without black leaves the pixel alone.
            // GetDitherIndexes fills the array in this order.
            if (n)
                to[x] = indexes[4 - n];
        }
    }
}

zpError zafDIB::DrawTiled(zpError& status, const zafDIB& source, const RECT& area, const RECT& part,
                          const RECT& clip, bool transparent, COLORREF colour)
{
    int c0, r0, c1, r1;
    RECT covered;
    if (!zafTileRange(c0, r0, c1, r1, covered, area, part, clip, POINT{area.left, area.top}))
        return status = 0;
    // Checks that both bitmaps have pixels and that the part's corner lies inside the source.
    if (!GetPixelAddress(0, 0) || !source.GetPixelAddress(part.left, part.top))
        return status = 3;
    const LONG w = part.right - part.left, h = part.bottom - part.top;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            // Blit receives the cell already cut to the covered area, so the source point moves by
            // the amount cut off. With cell.left 0, covered.left 3 and part.left 10, reading
            // starts at source column 13.
            RECT cell{area.left + column * w, area.top + row * h, area.left + (column + 1) * w,
                      area.top + (row + 1) * h};
            Blit(source, Intersect(cell, covered), POINT{part.left + std::max<LONG>(covered.left - cell.left, 0),
                                                         part.top + std::max<LONG>(covered.top - cell.top, 0)},
                 covered, transparent, colour);
        }
    return status = 0;
}

void zafDIB::FillRect(const RECT& rect, COLORREF colour)
{
    if (GetBitsPerPixel() != 8)
        return;
    // The clip keeps each run inside its row; GetPixelAddress checks only the first pixel, not the
    // length.
    RECT d = Intersect(rect, RECT{0, 0, GetWidth(), GetHeight()});
    if (Empty(d))
        return;
    const BYTE index = ColorIndex(colour);
    for (LONG y = d.top; y < d.bottom; ++y)
        std::memset(GetPixelAddress(d.left, y), index, static_cast<size_t>(d.right - d.left));
}

void zafDIB::DrawDottedFrame(const RECT& r, COLORREF colour, bool thick)
{
    if (GetBitsPerPixel() != 8 || Empty(r))
        return;
    const BYTE index = ColorIndex(colour);
    if (!thick) {
        // Every second pixel is set: for 0 to 10 these are 0, 2, 4, 6 and 8. The upright sides
        // start one pixel lower and so fall on the odd offsets.
        for (LONG x = r.left; x < r.right; x += 2) {
            SetPixel(x, r.top, index);
            SetPixel(x, r.bottom - 2, index);
        }
        for (LONG y = r.top + 1; y < r.bottom; y += 2) {
            SetPixel(r.left, y, index);
            SetPixel(r.right - 2, y, index);
        }
        return;
    }
    for (int band = 0; band < 2; ++band) {
        // Each band has a dot every 4 pixels, and the second is shifted by 2: one has 0, 4, 8, the
        // other 2, 6, 10, which staggers the dots.
        const LONG shift = band * 2;
        for (LONG x = r.left + shift; x < r.right; x += 4) {
            SetPixel(x, r.top + band, index);
            SetPixel(x, r.bottom - 3 + band, index);
        }
        for (LONG y = r.top + shift; y < r.bottom; y += 4) {
            SetPixel(r.left + band, y, index);
            SetPixel(r.right - 2 + band, y, index);
        }
    }
}

void zafDIB::GetDitherIndexes(BYTE indexes[4], COLORREF first, COLORREF second) const
{
    // A colour given as a palette index must be turned into its RGB value first, since indexes
    // cannot be mixed.
    auto rgb = [this](COLORREF c) {
        if ((c >> 24) == 0x01 && mPalette) {
            COLORREF entry = 0;
            mPalette->GetEntryColor(c & 0xFF, entry);
            return entry & 0xFFFFFF;
        }
        return c & 0xFFFFFF;
    };
    indexes[0] = ColorIndex(first);
    const COLORREF a = rgb(first), b = rgb(second);
    // The weights are eighths: each channel is divided by 8 before it is multiplied. Mixing 255
    // and 0 at 5 to 3 gives 5 * 31 = 155, and two full channels give 8 * 31 = 248.
    auto mix = [&](int wa, int wb) {
        auto part = [&](int ca, int cb) { return static_cast<BYTE>(std::min(255, wa * (ca >> 3) + wb * (cb >> 3))); };
        return RGB(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)), part(GetBValue(a), GetBValue(b)));
    };
    indexes[1] = ColorIndex(mix(5, 3));
    indexes[2] = ColorIndex(mix(3, 5));
    indexes[3] = ColorIndex(mix(1, 7));
}

zafBitmap* zafDIBLoadDeviceBitmap(zpError& status, uint16_t id)
{
    // The constructor skips loading when status already holds an error; that error is then kept
    // and null returned. The null palette selects the application's.
    auto* dib = new (std::nothrow) zafDIB(status, id, false, nullptr, AfxGetResourceHandle());
    if (!dib) {
        status = 3;
        return nullptr;
    }
    zafBitmap* made = nullptr;
    if (status.IsOK()) {
        made = dib->CreateBitmapObject(nullptr);
        if (!made)
            status = 10250;
    }
    // The DIB is only the source of the pixels; the returned bitmap has its own handle and belongs
    // to the caller.
    delete dib;
    return made;
}
