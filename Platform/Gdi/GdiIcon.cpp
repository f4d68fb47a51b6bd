// DrawIcon: an icon's opaque pixels drawn into a device context.

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32User.h"

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    if (!dc || !icon)
        return FALSE;
    int width = 0, height = 0;
    if (const uint32_t* pixels = fvplatform::GetIconPixels(icon, &width, &height)) {
        // Only the opaque half of the picture: what the mask leaves.
        BOOL done = TRUE;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const uint32_t p = pixels[static_cast<size_t>(row) * width + column];
                if ((p >> 24) < 128)
                    continue;
                const COLORREF colour = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                done = SetPixelV(dc, x + column, y + row, colour) && done;
            }
        return done;
    }
    COLORREF colour = RGB(192, 192, 192);
    if (icon == LoadIconA(nullptr, IDI_HAND))
        colour = RGB(192, 0, 0);
    else if (icon == LoadIconA(nullptr, IDI_QUESTION) || icon == LoadIconA(nullptr, IDI_ASTERISK))
        colour = RGB(0, 0, 192);
    else if (icon == LoadIconA(nullptr, IDI_EXCLAMATION))
        colour = RGB(224, 192, 0);
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    BOOL done = Rectangle(dc, x, y, x + 32, y + 32);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return done;
}
