// Drawing on a Letter page at 300 dpi (2550 x 3300): small calls on a DIB section, and a whole
// form page (100 rules, 50 boxes, 300 short texts) drawn into a DIB section beside the same into a
// plain memory bitmap. A call on a section should cost what it touches, not the whole page.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Platform/Gdi/Win32Gdi.h"

namespace {

constexpr int kWidth = 2550, kHeight = 3300;

enum Target { kMemory = 0, kDib24 = 24, kDib32 = 32 };

struct Page {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    explicit Page(int target)
    {
        if (target == kMemory) {
            bmp = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        } else {
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bi.bmiHeader.biWidth = kWidth;
            bi.bmiHeader.biHeight = kHeight; // bottom-up, as most callers make them
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = static_cast<WORD>(target);
            void* bits = nullptr;
            bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        old = SelectObject(dc, bmp);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
    ~Page()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

void DibSmallCalls(benchmark::State& state)
{
    Page page(static_cast<int>(state.range(0)));
    HFONT font = CreateFontA(-38, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(page.dc, font);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (auto _ : state) {
        // 15 small calls: 5 pixels, 5 fills, 3 reads, 2 texts.
        for (int i = 0; i < 5; ++i)
            SetPixelV(page.dc, 100 + i * 400, 200 + i * 500, RGB(0, 0, 0));
        for (int i = 0; i < 5; ++i) {
            RECT r{300 + i * 300, 400 + i * 450, 330 + i * 300, 430 + i * 450};
            FillRect(page.dc, &r, black);
        }
        COLORREF sum = 0;
        for (int i = 0; i < 3; ++i)
            sum += GetPixel(page.dc, 100 + i * 400, 200 + i * 500);
        benchmark::DoNotOptimize(sum);
        TextOutA(page.dc, 200, 3000, "Wages, tips", 11);
        TextOutA(page.dc, 1400, 1500, "12-3456789", 10);
    }
    SelectObject(page.dc, oldFont);
    DeleteObject(font);
    state.SetLabel(state.range(0) == kMemory ? "memory bitmap" : "DIB section " + std::to_string(state.range(0)) + "-bit");
}
BENCHMARK(DibSmallCalls)->Arg(kMemory)->Arg(kDib24)->Arg(kDib32)->Unit(benchmark::kMicrosecond);

// A form page: 100 rules, 50 boxes with a light fill and 300 short texts.
void DrawForm(HDC dc, HFONT font)
{
    HPEN rule = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HBRUSH shade = CreateSolidBrush(RGB(230, 230, 230));
    HGDIOBJ oldPen = SelectObject(dc, rule), oldBrush = SelectObject(dc, shade), oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 100; ++i) {
        int y = 150 + i * 30;
        MoveToEx(dc, 150, y, nullptr);
        LineTo(dc, (i % 3) ? 2400 : 1275, y);
    }
    for (int i = 0; i < 50; ++i) {
        int x = 150 + (i % 5) * 450, y = 200 + (i / 5) * 300;
        Rectangle(dc, x, y, x + 420, y + 120);
    }
    char text[32];
    for (int i = 0; i < 300; ++i) {
        int n = std::snprintf(text, sizeof text, "Box %d %05d.00", i % 20 + 1, i * 37);
        TextOutA(dc, 160 + (i % 5) * 450, 160 + (i / 5) * 52, text, n);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(shade);
    DeleteObject(rule);
}

void LetterPage(benchmark::State& state)
{
    Page page(static_cast<int>(state.range(0)));
    HFONT font = CreateFontA(-33, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    for (auto _ : state)
        DrawForm(page.dc, font);
    DeleteObject(font);
    state.SetLabel(state.range(0) == kMemory ? "memory bitmap" : "DIB section " + std::to_string(state.range(0)) + "-bit");
}
BENCHMARK(LetterPage)->Arg(kMemory)->Arg(kDib24)->Arg(kDib32)->Unit(benchmark::kMillisecond);

} // namespace
