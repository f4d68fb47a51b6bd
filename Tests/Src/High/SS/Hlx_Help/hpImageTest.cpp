// Help images: the fonts of the styles on screen and paper, measuring, and
// links drawn blue and underlined into a DIB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"

namespace {

// A null handle is recorded as a failure without ending the test. The description then stays all
// zero, so the caller's comparisons run on defined values.
LOGFONTA FontOf(HFONT font)
{
    LOGFONTA description{};
    EXPECT_NE(font, nullptr);
    if (font != nullptr)
        ::GetObjectA(font, sizeof description, &description);
    return description;
}

TEST(HelpImage, ScreenFontsFollowTheStyles)
{
    zhpScreenImage image;
    const struct {
        uint32_t style;
        LONG height;
        LONG weight;
        // Each row gives a style with the height, weight and italic flag expected of it. Style 300
        // is refused, so its three zeros are never compared.
        BYTE italic;
    } cases[] = {{0, 16, 200, 0}, {12, 17, 700, 0}, {5, 18, 700, 0}, {13, 17, 200, 1}, {300, 0, 0, 0}};
    for (const auto& c : cases) {
        if (c.style >= 256) {
            // Styles from 256 up have no font. The loop goes on to the next row here because
            // FontOf would record the expected null as a failure.
            EXPECT_EQ(image.GetFont(c.style), nullptr);
            continue;
        }
        const LOGFONTA font = FontOf(image.GetFont(c.style));
        EXPECT_STREQ(font.lfFaceName, "Arial") << c.style;
        EXPECT_EQ(font.lfHeight, c.height) << c.style;
        EXPECT_EQ(font.lfWeight, c.weight) << c.style;
        EXPECT_EQ(font.lfItalic, c.italic) << c.style;
        EXPECT_EQ(font.lfPitchAndFamily, 0x22) << c.style;
        // Once made, a style's font is kept.
        EXPECT_EQ(image.GetFont(c.style), image.GetFont(c.style));
    }
    zpError error(0);
    // Style 1 is bold, so a weight of 700 beside the underline shows that the underlined font
    // keeps the traits of its style.
    const LOGFONTA underlined = FontOf(image.GetUnderlinedFont(error, 1));
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(underlined.lfUnderline, 1);
    EXPECT_EQ(underlined.lfWeight, 700);
}


// A screen image whose regular fonts cannot be made.
class NoFontImage : public zhpScreenImage {
public:
    // Null for every style leaves GetUnderlinedFont without a regular font to start from, which is
    // how the test below reaches the error path.
    HFONT GetFont(uint32_t) override { return nullptr; }
};

TEST(HelpImage, AnUnderlinedFontThatCannotBeMadeIsReportedOnEveryAsk)
{
    NoFontImage image;
    // Each ask gets a fresh error. If the first failure were remembered as a finished result, the
    // second ask would return null with an error that is still OK.
    for (int ask = 0; ask < 2; ++ask) {
        zpError error(0);
        EXPECT_EQ(image.GetUnderlinedFont(error, 1), nullptr) << ask;
        EXPECT_EQ(error.GetCode(), zhpImage::kErrNoUnderlinedFont) << ask;
    }
    // A pending error asks nothing and keeps its own code.
    zpError pending(7);
    // This image would fail with kErrNoUnderlinedFont if the call went on to ask for a font. The
    // code staying 7 shows that it stops at the pending error.
    EXPECT_EQ(image.GetUnderlinedFont(pending, 1), nullptr);
    EXPECT_EQ(pending.GetCode(), 7);
}

TEST(HelpImage, PrinterFontsFollowItsResolution)
{
    HDC printer = ::CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    CDC dc(printer);
    zhpPrintImage image(&dc);
    const int32_t dpi = ::GetDeviceCaps(printer, LOGPIXELSY);
    EXPECT_EQ(image.GetResolution(), dpi);
    for (const uint32_t style : {0u, 7u, 8u})
        EXPECT_EQ(FontOf(image.GetFont(style)).lfHeight, image.GetFontHeight(style));
    // The exact heights hold for 600 dots per inch only. At any other resolution the loop above
    // still compares each font with the image's own GetFontHeight.
    if (dpi == 600) {
        EXPECT_EQ(image.GetFontHeight(0), 100);
        EXPECT_EQ(image.GetFontHeight(7), 108);
        EXPECT_EQ(image.GetFontHeight(8), 116);
    }
    // The handle is taken back from the wrapper before it is deleted, so that dc does not still
    // hold it when it goes out of scope.
    dc.Detach();
    ::DeleteDC(printer);
}

TEST(HelpImage, PrinterFontsTakeTheFaceThePrinterHolds)
{
    HDC printer = ::CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    LOGFONTA held{};
    held.lfHeight = 20;
    std::strcpy(held.lfFaceName, "Courier New");
    HFONT courier = ::CreateFontIndirectA(&held);
    ASSERT_NE(courier, nullptr);
    // The font is selected before the image is built, so the context already holds Courier New
    // whenever the image looks for a face. The previous object is kept because a font has to be
    // out of the context before it is deleted.
    HGDIOBJ previous = ::SelectObject(printer, courier);
    CDC dc(printer);
    {
        // The inner block ends the image's life while the context it points to is still attached
        // and open.
        zhpPrintImage image(&dc);
        zpString face;
        image.GetFaceName(face);
        EXPECT_STREQ(face.GetText(), "Courier New");
        EXPECT_STREQ(FontOf(image.GetFont(0)).lfFaceName, "Courier New");
        ::SelectObject(printer, previous);
    }
    dc.Detach();
    ::DeleteObject(courier);
    ::DeleteDC(printer);
}

TEST(HelpImage, ThePrinterHeightsOfA600DotPrinter)
{
    // dots per inch x points / 72, truncated.
    const struct {
        uint32_t style;
        int32_t height;
    } cases[] = {{0, 100}, {7, 108}, {8, 116}, {19, 100}, {200, 100}};
    for (const auto& c : cases) {
        int32_t weight = 0, points = 0;
        bool italic = false;
        zhpImage::StyleFont(c.style, weight, italic, points);
        // Multiplying first keeps the precision: 13 points give 7800 / 72 = 108 and 14 give 8400 /
        // 72 = 116, while 13 / 72 alone would be 0. Styles 19 and 200 come out at 100, which is 12
        // points.
        EXPECT_EQ(600 * points / 72, c.height) << c.style;
    }
}

// A 32-bit top-down DIB selected into a memory context, white.
struct Canvas {
    Canvas(int width, int height) : width(width), height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // The negative height puts the top row first in memory, so pixel (x, y) is bits[y * width
        // + x]. Rows of 32-bit pixels need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* data = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0);
        bits = static_cast<uint32_t*>(data);
        memory = ::CreateCompatibleDC(nullptr);
        previous = ::SelectObject(memory, bitmap);
        // A new DIB section starts as zeros, which is black, and Count would take every untouched
        // pixel for text.
        for (int i = 0; i < width * height; ++i)
            bits[i] = 0x00FFFFFF;
        ::SetBkMode(memory, TRANSPARENT);
        ::SetTextColor(memory, RGB(0, 0, 0));
        dc.Attach(memory);
    }
    ~Canvas()
    {
        // The destructor of dc runs after this body, so it must have let go of the handle by then.
        // The bitmap is deselected before it is deleted.
        dc.Detach();
        ::SelectObject(memory, previous);
        ::DeleteDC(memory);
        ::DeleteObject(bitmap);
    }
    // Pixels of the rectangle that are blue, dark (black text) and counted per row.
    void Count(const zhbTextElement& e, int& blue, int& black) const
    {
        // Both counts start again at zero, so callers can reuse their variables. The loops clip at
        // the right and bottom edges only; the element's x and y must not be negative.
        blue = black = 0;
        for (int y = e.y; y < e.y + e.height && y < height; ++y)
            for (int x = e.x; x < e.x + e.width && x < width; ++x) {
                const uint32_t p = bits[y * width + x];
                // A DIB pixel is 0x00RRGGBB with blue in the low byte, the reverse of the order
                // the RGB macro uses. Smoothed edge pixels that fall between the limits are
                // counted as neither colour.
                const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
                if (b > 160 && r < 96 && g < 96)
                    ++blue;
                if (b < 96 && r < 96 && g < 96)
                    ++black;
            }
    }
    // The longest run of blue pixels in a row of the rectangle.
    int LongestBlueRow(const zhbTextElement& e) const
    {
        int longest = 0;
        for (int y = e.y; y < e.y + e.height && y < height; ++y) {
            int run = 0;
            for (int x = e.x; x < e.x + e.width && x < width; ++x) {
                const uint32_t p = bits[y * width + x];
                // The line may fall between two rows of pixels: half-tone blue counts.
                const bool isBlue = (p & 0xFF) > 160 && (p & 0xFF) > ((p >> 16) & 0xFF) + 60;
                // Half-tone blue such as red 127, blue 255 passes, since 255 > 187, though Count
                // would reject it for its red. White fails, since 255 is not above 315.
                run = isBlue ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }
    int width, height;
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    HDC memory = nullptr;
    HGDIOBJ previous = nullptr;
    CDC dc;
};

TEST(HelpImage, ALinkIsDrawnBlueUnderlinedAndBold)
{
    auto* block = new zhbTextBlock;
    zpError error(0);
    block->AddContentUnit(error, new zhbTextRun(zpString("Plain words "), 0, 0));
    auto* link = new zhbHyperTo;
    link->SetText(error, "Linked");
    link->SetStyle(error, 1);
    link->SetTargetName(error, "Wages");
    block->AddContentUnit(error, link);
    zhpScreenImage image;
    // The layout width equals the canvas width, and both runs must fit on one line for the
    // position checks below to hold.
    image.SetWidth(error, 400);
    image.SetTextBlock(error, block);
    ASSERT_TRUE(error.IsOK());
    ASSERT_EQ(image.GetElementCount(), 2u);
    const zhbTextElement plain = *image.GetElement(0);
    const zhbTextElement linked = *image.GetElement(1);
    EXPECT_GT(plain.width, 0);
    EXPECT_EQ(linked.x, plain.x + plain.width);
    // One baseline: same ascent, same top.
    EXPECT_EQ(plain.y, linked.y);

    Canvas canvas(400, 60);
    image.Draw(&canvas.dc, 0, 59, 0, 400);
    int blue = 0, black = 0;
    canvas.Count(plain, blue, black);
    // The limits are loose because the exact number of pixels depends on how the font is
    // rasterised.
    EXPECT_GT(black, 20);
    EXPECT_EQ(blue, 0);
    canvas.Count(linked, blue, black);
    EXPECT_GT(blue, 20);
    EXPECT_EQ(black, 0);
    // The underline: a row of blue nearly as wide as the link.
    EXPECT_GE(canvas.LongestBlueRow(linked), linked.width * 3 / 4);
    // Bold: the link is wider than the same word in the regular style.
    auto* regular = new zhbTextBlock;
    regular->AddContentUnit(error, new zhbTextRun(zpString("Linked"), 0, 0));
    zhpScreenImage plainImage;
    plainImage.SetWidth(error, 400);
    plainImage.SetTextBlock(error, regular);
    EXPECT_GT(linked.width, plainImage.GetElement(0)->width);
    // The context's text colour is the caller's again.
    EXPECT_EQ(::GetTextColor(canvas.memory), RGB(0, 0, 0));
}

TEST(HelpImage, FitCountsSearchTheExtents)
{
    auto* block = new zhbTextBlock;
    zpError error(0);
    block->AddContentUnit(error, new zhbTextRun(zpString("abcdef"), 0, 0));
    zhpScreenImage image;
    image.SetWidth(error, 1000);
    image.SetTextBlock(error, block);
    ASSERT_EQ(image.GetElementCount(), 1u);
    const zhbTextElement whole = *image.GetElement(0);
    // Only the context matters here. Nothing is drawn, so the canvas can be tiny.
    Canvas canvas(10, 10);
    // Measuring needs a context: draw-time measuring uses the one given.
    struct Probe : zhpScreenImage {
        // The probe opens the protected measuring call to the test. It lends the context for one
        // call and clears it again, so no pointer to the canvas stays behind.
        uint16_t Fit(CDC* dc, const zhbTextElement& e, int32_t room)
        {
            mDC = dc;
            uint16_t count = 0;
            GetFitCount(e, room, count);
            mDC = nullptr;
            return count;
        }
    } probe;
    EXPECT_EQ(probe.Fit(&canvas.dc, whole, whole.width + 50), 6u);
    EXPECT_EQ(probe.Fit(&canvas.dc, whole, 1), 0u);
    // Half the width must fit some but not all of the six letters. Exact counts would depend on
    // the font's metrics.
    const uint16_t half = probe.Fit(&canvas.dc, whole, whole.width / 2);
    EXPECT_GT(half, 0u);
    EXPECT_LT(half, 6u);
    zhbTextElement empty = whole;
    empty.length = 0;
    // An element without text gives 65535, the largest 16-bit value, and not 0. A caller has to
    // tell it apart from a real count such as the 0 for one pixel of room.
    EXPECT_EQ(probe.Fit(&canvas.dc, empty, 100), 65535u);
}

} // namespace
