#include "Src/Win/Af/AppFrame/afPalette.h"

zafPalette::~zafPalette()
{
    if (mPalette)
        DeleteObject(mPalette);
}

zpError zafPalette::Create(const BITMAPINFO*) { return 10250; }

UINT zafRealizePalette(HDC dc, const zafPalette* palette)
{
    if (!dc || !palette || !palette->GetHandle())
        return 0;
    HPALETTE previous = SelectPalette(dc, palette->GetHandle(), FALSE);
    UINT changed = RealizePalette(dc);
    if (previous)
        SelectPalette(dc, previous, TRUE);
    return changed;
}
