// Feeds the bytes to the reader of bitmap resources (packed DIBs) and draws
// what it accepts, so that a header that passes the checks must also hold
// enough bits for every row.
#include <cstddef>
#include <cstdint>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HBITMAP b = fvplatform::gdi::CreateBitmapFromPackedDib(data, size);
    if (!b)
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, b);
    BitBlt(dc, 0, 0, 8, 8, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    SelectObject(dc, old);
    DeleteDC(src);
    DeleteDC(dc);
    DeleteObject(target);
    DeleteObject(b);
    return 0;
}
