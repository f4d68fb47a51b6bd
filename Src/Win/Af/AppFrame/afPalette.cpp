// The whole of zafPalette and zafRealizePalette: the application palette and its queries.

#include "Src/Win/Af/AppFrame/afPalette.h"

#include <cstdlib>
#include <cstring>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDIB.h"

namespace {

// Turns colour tables into logical palettes, compares them with the display's and puts them into
// device contexts. Tables from a bitmap or packed header go through FromTable into a temporary
// LOGPALETTE, which is freed once GDI has copied it. zafRealizePalette takes a given palette or
// falls back on the application's, and its destructor selects the replaced one back;
// MakeIdentityPalette depends on that scope while it matches the palette to the hardware slots.
// Queries on an object without a GDI palette answer zero, -1 or CLR_INVALID instead of calling
// GDI.
HPALETTE ApplicationPalette()
{
    zafApplication* app = zafGetApplication();
    zafPalette* palette = app ? app->GetPalette() : nullptr;
    return palette ? palette->GetHandle() : nullptr;
}

// Colours of a packed bitmap's table, as the bitmaps count them.
UINT TableColours(const BITMAPINFOHEADER& h)
{
    // A depth without a table gives 0, which FromTable turns into 10250. biClrUsed can only
    // shorten the table: 8 bits with biClrUsed 16 gives 16, while 0 or 300 leaves 256.
    UINT n = h.biBitCount == 1 ? 2 : h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 0;
    if (n && h.biSize == sizeof(BITMAPINFOHEADER) && h.biClrUsed && h.biClrUsed < n)
        n = h.biClrUsed;
    return n;
}

zpError FromTable(zafPalette& palette, const RGBQUAD* table, UINT count)
{
    if (count == 0 || !table)
        return 10250;
    LOGPALETTE* log = zafAllocLogPalette(count);
    if (!log)
        return 3;
    // Copied field by field because RGBQUAD stores blue first and PALETTEENTRY red first.
    for (UINT i = 0; i < count; ++i)
        log->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    BOOL made = palette.CreateFromLogPalette(log);
    zafFreeLogPalette(log);
    return made ? zpError(0) : zpError(10250);
}

} // namespace

LOGPALETTE* zafAllocLogPalette(UINT count)
{
    if (count == 0 || count > 4096)
        return nullptr;
    auto* log = static_cast<LOGPALETTE*>(std::calloc(1, 8 + 4 * static_cast<size_t>(count)));
    if (!log)
        return nullptr;
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(count);
    return log;
}

void zafFreeLogPalette(LOGPALETTE* palette) { std::free(palette); }

zafPalette::zafPalette(zpError& status, const zafBitmap* bitmap)
{
    if (status.IsError())
        return;
    const auto* dib = dynamic_cast<const zafDIB*>(bitmap);
    if (!dib || !dib->GetInfo()) {
        status = 10250;
        return;
    }
    status = FromTable(*this, dib->GetColorTable(), static_cast<UINT>(dib->GetColorCount()));
}

zpError zafPalette::Create(const BITMAPINFO* bitmap)
{
    if (!bitmap)
        return 10250;
    // The old palette goes before the table is checked, so a 24-bit bitmap returns 10250 and
    // leaves this object without any palette.
    DeleteObject();
    return FromTable(*this, bitmap->bmiColors, TableColours(bitmap->bmiHeader));
}

BOOL zafPalette::CreateFromLogPalette(const LOGPALETTE* palette)
{
    // CreatePalette attaches the new handle to this object, so the old one must be deleted first.
    DeleteObject();
    return CreatePalette(palette);
}

int zafPalette::GetEntryCount() const
{
    return m_hObject ? static_cast<int>(::GetPaletteEntries(GetHandle(), 0, 0, nullptr)) : 0;
}

void zafPalette::GetEntryColor(UINT index, COLORREF& colour) const
{
    PALETTEENTRY e{0, 0, 0, 0};
    GetEntries(index & 0xFF, 1, &e);
    colour = PALETTERGB(e.peRed, e.peGreen, e.peBlue);
}

int zafPalette::FindNearestColor(COLORREF colour) const
{
    PALETTEENTRY entries[256];
    UINT n = GetEntries(0, 256, entries);
    if (n == 0)
        return -1;
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int best = 0;
    long bestDistance = -1;
    for (UINT i = 0; i < n; ++i) {
        // Differences are divided by 3, 2 and 6 before squaring, so green weighs most and blue
        // least: being off by 30 costs 100 in red, 225 in green and 25 in blue. Integer division
        // drops small differences, so distance 0 means near enough, not necessarily equal. On a
        // tie the lower index stays.
        const long dr = (entries[i].peRed - r) / 3, dg = (entries[i].peGreen - g) / 2,
                   db = (entries[i].peBlue - b) / 6;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

BOOL zafPalette::IsIdentityPalette(HDC dc) const
{
    if (zafSysInfo::GetColorClass() == 4)
        return TRUE;
    PALETTEENTRY system[256];
    HDC screen = dc ? nullptr : ::GetDC(nullptr);
    UINT got = ::GetSystemPaletteEntries(dc ? dc : screen, 0, 256, system);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    if (got == 0)
        return FALSE;
    PALETTEENTRY own[256];
    UINT n = GetEntries(0, 256, own);
    if (n == 0)
        return FALSE;
    // Only the colours count, not peFlags. A shorter palette passes when its entries match the
    // first system slots; one with more entries than the system returned fails.
    for (UINT i = 0; i < n; ++i)
        if (i >= got || own[i].peRed != system[i].peRed || own[i].peGreen != system[i].peGreen ||
            own[i].peBlue != system[i].peBlue)
            return FALSE;
    return TRUE;
}

zpError zafPalette::MakeIdentityPalette(zpError& status, HDC dc)
{
    // Without a palette device there is nothing to match, so this is a success that leaves the
    // palette unchanged.
    if (!dc || !(::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return status = 0;
    if (!Resize(256))
        return status = 10250;
    PALETTEENTRY system[256];
    if (::GetSystemPaletteEntries(dc, 0, 256, system) < 256)
        return status = 10250;
    // The system's static colours take the first and last ten slots, so they are copied to the
    // same indexes here. Switching to SYSPAL_NOSTATIC and back then makes GDI drop its present
    // mapping before the palette is realized.
    SetPaletteEntries(0, 10, system);
    SetPaletteEntries(246, 10, system + 246);
    ::SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
    ::SetSystemPaletteUse(dc, SYSPAL_STATIC);
    {
        // The scope ends before the system palette is read again, so the old palette is already
        // selected back by then.
        zafRealizePalette once(dc, this);
    }
    ::GetSystemPaletteEntries(dc, 0, 256, system);
    // PC_NOCOLLAPSE gives each of entries 10 to 245 a slot of its own instead of merging it with
    // an equal colour. Only these 236 are written back; the static twenty keep what was set above.
    for (int i = 0; i < 256; ++i)
        system[i].peFlags = (i >= 10 && i < 246) ? PC_NOCOLLAPSE : 0;
    SetPaletteEntries(10, 236, system + 10);
    ::SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
    ::SetSystemPaletteUse(dc, SYSPAL_STATIC);
    {
        zafRealizePalette again(dc, this);
    }
    return status = 0;
}

UINT zafPalette::GetEntries(UINT start, UINT count, PALETTEENTRY* entries) const
{
    return m_hObject ? GetPaletteEntries(start, count, entries) : 0;
}

UINT zafPalette::GetNearestIndex(COLORREF colour) const
{
    return m_hObject ? GetNearestPaletteIndex(colour) : CLR_INVALID;
}

BOOL zafPalette::Resize(UINT entries) { return m_hObject ? ::ResizePalette(GetHandle(), entries) : FALSE; }

zpError zafClearSystemPalette(zpError& status, HDC dc)
{
    LOGPALETTE* log = zafAllocLogPalette(256);
    if (!log)
        return status = 3;
    // Without PC_NOCOLLAPSE the equal blacks would all map to one slot and the rest of the system
    // palette would stay as it was.
    for (int i = 0; i < 256; ++i)
        log->palPalEntry[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
    HPALETTE black = ::CreatePalette(log);
    zafFreeLogPalette(log);
    if (!black)
        return status = 3;
    // The black palette must be out of the device context before it is deleted, hence the second
    // selection.
    HPALETTE previous = ::SelectPalette(dc, black, FALSE);
    ::RealizePalette(dc);
    if (previous)
        ::SelectPalette(dc, previous, FALSE);
    ::DeleteObject(black);
    return status = 0;
}

zpError zafGetSystemPaletteEntries(zpError& status, HDC dc, PALETTEENTRY* entries, UINT count)
{
    HDC screen = dc ? nullptr : ::GetDC(nullptr);
    UINT got = ::GetSystemPaletteEntries(dc ? dc : screen, 0, count, entries);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return status = got ? 0 : 10250;
}

zafRealizePalette::zafRealizePalette(HDC dc, const CPalette* palette) : mDC(dc) { Realize(palette); }

zafRealizePalette::zafRealizePalette(UINT& changed, HDC dc, const CPalette* palette) : mDC(dc)
{
    changed = Realize(palette);
}

zafRealizePalette::~zafRealizePalette()
{
    if (mDC && mPrevious)
        ::SelectPalette(mDC, mPrevious, FALSE);
}

UINT zafRealizePalette::Realize(const CPalette* palette)
{
    // A palette object without a handle does not fall back on the application's; nothing is
    // selected and the answer is 0.
    HPALETTE handle = palette ? static_cast<HPALETTE>(palette->m_hObject) : ApplicationPalette();
    if (!mDC || !handle)
        return 0;
    HPALETTE replaced = ::SelectPalette(mDC, handle, FALSE);
    // Only the first replaced palette is kept, so after several calls the destructor still
    // restores the one that was there at the start.
    if (!mPrevious)
        mPrevious = replaced;
    UINT changed = ::RealizePalette(mDC);
    return changed == GDI_ERROR ? 0 : changed;
}
