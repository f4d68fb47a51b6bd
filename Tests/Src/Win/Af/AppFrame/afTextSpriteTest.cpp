// Text masks and text sprites: mnemonics, margins, sizes, the colour passes
// on device contexts and in palette back buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afTextSprite.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// The mask's pixels as rows of '#' (black) and '.' (white).
std::vector<std::string> Pixels(const zafBitmap& mask)
{
    BITMAP bm{};
    mask.GetObject(sizeof bm, &bm);
    std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
    mask.GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
    std::vector<std::string> rows;
    for (int y = 0; y < bm.bmHeight; ++y) {
        std::string row;
        // One bit per pixel with the leftmost in the high bit: x = 10 is bit 0x20 of byte 1. Rows
        // start bmWidthBytes apart, which includes their padding.
        for (int x = 0; x < bm.bmWidth; ++x)
            row += (bits[static_cast<size_t>(y) * bm.bmWidthBytes + x / 8] & (0x80 >> (x % 8))) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

class TextTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The negative height asks for characters 20 pixels high, not for a cell of 20.
        font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        ASSERT_NE(font, nullptr);
        LOGPALETTE* log = zafAllocLogPalette(16);
        // A grey ramp in steps of 17, from 0 (black) to 15 (white). The tests read pixels as
        // palette indexes, so a grey level divided by 17 gives the index to expect: 153 is entry
        // 9.
        for (int i = 0; i < 16; ++i)
            log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 17), static_cast<BYTE>(i * 17),
                                               static_cast<BYTE>(i * 17), 0};
        auto* palette = new zafPalette;
        ASSERT_TRUE(palette->CreateFromLogPalette(log));
        zafFreeLogPalette(log);
        app->SetPalette(palette);
    }
    void TearDown() override
    {
        // The palette is taken out of the application while that still exists; the base's TearDown
        // destroys the application.
        app->SetPalette(nullptr);
        DeleteObject(font);
        AppFixture::TearDown();
    }
    // A mask rendered at (0, 0) with its font kept.
    std::unique_ptr<zafTextMask> Rendered(uint16_t flags, const char* text)
    {
        auto mask = std::make_unique<zafTextMask>(flags);
        zpError status = 0;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the caller still gets a mask.
        EXPECT_TRUE(mask->SetFont(status, font, false).IsOK());
        EXPECT_TRUE(mask->Render(status, text, -1, POINT{0, 0}, true).IsOK());
        return mask;
    }
    // Asks GDI for the ascent instead of fixing a number, so the expectations hold for whatever
    // font the mapper picks for Arial. The old font is selected back before the context is
    // deleted, which leaves the fixture's font free.
    int Ascent()
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        DeleteDC(dc);
        return tm.tmAscent;
    }
    // The width GDI itself gives, where an ampersand is an ordinary character. Pass the text as it
    // should appear, without its mnemonic mark.
    int Width(const char* text)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE s{0, 0};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
        SelectObject(dc, old);
        DeleteDC(dc);
        return s.cx;
    }
    HFONT font = nullptr;
};

TEST_F(TextTest, AMnemonicIsDroppedAndUnderlinedAtAscentPlusOne)
{
    auto marked = Rendered(zafTextMask::kMnemonics, "A&B");
    auto plain = Rendered(0, "AB");
    std::vector<std::string> m = Pixels(*marked), p = Pixels(*plain);
    ASSERT_EQ(m.size(), p.size());
    ASSERT_EQ(m[0].size(), p[0].size()); // no room for the ampersand
    // The underline runs under the B alone: it starts where the A ends and is as wide as the B.
    const int bar = Ascent() + 1, left = Width("A"), right = left + Width("B");
    for (size_t y = 0; y < m.size(); ++y) {
        if (static_cast<int>(y) != bar) {
            EXPECT_EQ(m[y], p[y]) << y;
            continue;
        }
        // In the underline's row, pixels outside its span must still match the plain text, so the
        // bar may neither spill over nor erase anything.
        for (int x = 0; x < static_cast<int>(m[y].size()); ++x)
            EXPECT_EQ(m[y][x], x >= left && x < right ? '#' : p[y][x]) << x;
    }
    EXPECT_EQ(marked->GetUnderline().top, bar);
    EXPECT_EQ(marked->GetUnderline().bottom, bar + 1);
}

TEST_F(TextTest, TwoAmpersandsRenderOneWithoutAnUnderline)
{
    auto doubled = Rendered(zafTextMask::kMnemonics, "x&&y");
    auto plain = Rendered(0, "x&y");
    EXPECT_EQ(Pixels(*doubled), Pixels(*plain));
    // A right edge of 0 stands for no underline.
    EXPECT_EQ(doubled->GetUnderline().right, 0);
    SIZE size;
    doubled->GetTextExtent(size, "x&&y", -1);
    EXPECT_EQ(size.cx, Width("x&y"));
}

TEST_F(TextTest, MarginsAddRoomAndMoveTheText)
{
    auto framed = Rendered(zafTextMask::kMargins, "Hi");
    auto plain = Rendered(0, "Hi");
    std::vector<std::string> f = Pixels(*framed), p = Pixels(*plain);
    // These sizes must hold before the loops below index f[y + 3]. The growth is exactly 3 rows
    // and 5 columns, all of it above and to the left, so nothing is added on the right or at the
    // bottom.
    ASSERT_EQ(f.size(), p.size() + 3);
    ASSERT_EQ(f[0].size(), p[0].size() + 5);
    for (size_t y = 0; y < p.size(); ++y)
        EXPECT_EQ(f[y + 3].substr(5), p[y]) << y;
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(f[y].find('#'), std::string::npos);
}

TEST_F(TextTest, EmptyTextsMeasureNothingAndMakeOnePixel)
{
    auto mask = Rendered(0, "");
    // Starts at 5 by 5 so that the zeros below can only come from the call.
    SIZE size{5, 5};
    mask->GetTextExtent(size, "", 0);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    mask->CalcTextRect(size, "", 0, RECT{0, 0, 100, 100}, 0, 0);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(mask->GetWidth(), 1);
    EXPECT_EQ(mask->GetHeight(), 1);
    // A larger bitmap in both directions stays in use.
    zpError status = 0;
    ASSERT_TRUE(mask->CreateMaskBitmap(status, 30, 20).IsOK());
    HGDIOBJ first = mask->m_hObject;
    ASSERT_TRUE(mask->CreateMaskBitmap(status, 10, 10).IsOK());
    EXPECT_EQ(mask->m_hObject, first);
    // The bitmap in use is still 30 by 20. A width of 30 only equals the one asked for, and equal
    // is not larger, so a new bitmap is made although the old one would cover 30 by 10.
    ASSERT_TRUE(mask->CreateMaskBitmap(status, 30, 10).IsOK());
    EXPECT_NE(mask->m_hObject, first);
}

TEST_F(TextTest, RenderingAfterTheContextWasReleasedSizesTheMaskAgain)
{
    auto mask = Rendered(0, "Hi");
    const int narrow = mask->GetWidth();
    zpError status = 0;
    // A null font releases the context that Rendered kept. The next Render has to set up and
    // measure afresh; with the old size the longer line would be cut off.
    ASSERT_TRUE(mask->SetFont(status, nullptr, true).IsOK());
    ASSERT_TRUE(mask->Render(status, "Hi, and a much longer line after it", -1, POINT{0, 0}, true).IsOK());
    EXPECT_GT(mask->GetWidth(), narrow);
}

TEST_F(TextTest, EnlargedFontsAreFifteenEighthsHigh)
{
    auto normal = Rendered(0, "M");
    auto enlarged = Rendered(zafTextMask::kEnlargedFont, "M");
    // The factor 15/8 is tested with wide bounds because font heights are rounded. A normal height
    // of 22 should give about 41, and anything from 34 to 48 passes.
    EXPECT_GT(enlarged->GetHeight(), normal->GetHeight() * 3 / 2);
    EXPECT_LT(enlarged->GetHeight(), normal->GetHeight() * 9 / 4);
}

TEST_F(TextTest, TextSpritesWithMarginsHaveAFocusedRowWithDottedFrames)
{
    zpError status = 0;
    zafTextSprite sprite(status, "Go", RECT{4, 2, 60, 30}, font, DT_LEFT | DT_TOP, zafTextMask::kMargins, 0xFFFFFF, 0);
    ASSERT_TRUE(status.IsOK());
    EXPECT_EQ(sprite.GetRows(), 2);
    EXPECT_TRUE(sprite.HasMargins());
    EXPECT_EQ(sprite.GetPosition().x, 4);
    EXPECT_FALSE(sprite.GetMask()->HasFont()); // the context went after rendering
    zafDIB back(status, 80, 40, nullptr);
    ASSERT_TRUE(status.IsOK());
    const RECT all{0, 0, 80, 40};
    // Entry 9 is a grey that neither the text nor the frame uses, so any 0 in the buffer was
    // painted by the sprite.
    back.FillRect(all, PALETTEINDEX(9));
    sprite.SetTextColors(RGB(0, 0, 0), RGB(255, 255, 255), false);
    sprite.Draw(status, back, all, true, 0, 0);
    EXPECT_EQ(*back.GetPixelAddress(4, 2), 9); // no frame on row 0
    int text = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            text += *back.GetPixelAddress(x, y) == 0;
    // Only a floor that proves text was drawn; the exact number depends on the font.
    EXPECT_GT(text, 20);
    ASSERT_EQ(sprite.SetFrame(1, 0, false), 1);
    // Wipes the first drawing, whose black pixels would otherwise be taken for those of the
    // focused row.
    back.FillRect(all, PALETTEINDEX(9));
    sprite.Draw(status, back, all, true, 0, 0);
    EXPECT_EQ(*back.GetPixelAddress(4, 2), 0); // the frame's corner
    // The frame is dotted: along the top edge from x = 4, every other pixel is black and those
    // between keep the background.
    EXPECT_EQ(*back.GetPixelAddress(5, 2), 9);
    EXPECT_EQ(*back.GetPixelAddress(6, 2), 0);
    // The focused row still shows the text inside its frame.
    RECT frame;
    sprite.GetRect(&frame);
    int inside = 0;
    // Leaves out the outermost pixel on each side, so the frame's own dots are not counted as
    // text.
    for (int y = frame.top + 1; y < frame.bottom - 1; ++y)
        for (int x = frame.left + 1; x < frame.right - 1; ++x)
            inside += *back.GetPixelAddress(x, y) == 0;
    EXPECT_GT(inside, 20);
}

TEST_F(TextTest, PassesPaintInTheirOrderOnContextsAndBackBuffers)
{
    zpError status = 0;
    zafTextSprite sprite(status, "I", RECT{10, 10, 60, 50}, font, 0,
                         zafTextMask::kShadow | zafTextMask::kHighlight, 0xFFFFFF, 0);
    ASSERT_TRUE(status.IsOK());
    sprite.SetShadow(RGB(0, 0, 255), nullptr, 2, false);
    sprite.SetHighlight(RGB(0, 255, 0), nullptr, 3, false);
    fvplatform::gdi::RecordingOptions options;
    options.width = 100;
    options.height = 100;
    HDC dc = fvplatform::gdi::CreateRecordingDC(options);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(sprite.DrawThrough(status, dc, RECT{0, 0, 100, 100}, 0, 0, 0).IsOK());
    std::vector<int> lefts;
    // Skips "PatBlt" and the separator after it; stoi then stops at the end of the first number,
    // the left edge.
    for (const std::string& line : fvplatform::gdi::GetRecording(dc))
        if (line.rfind("PatBlt", 0) == 0)
            lefts.push_back(std::stoi(line.substr(7)));
    // Each pass fills twice. The highlight comes first at 10 - 3 = 7, then the shadow at 10 + 2 =
    // 12, and the text last at 10. On a device context the shadow thus lies over the highlight,
    // the reverse of the palette back buffer below.
    EXPECT_EQ(lefts, (std::vector<int>{7, 7, 12, 12, 10, 10}));
    DeleteDC(dc);

    // A palette back buffer takes the shadow first, the highlight over it, then the text.
    zpError ringStatus = 0;
    zafTextSprite ring(ringStatus, "O", RECT{10, 10, 60, 50}, font, 0, zafTextMask::kShadow | zafTextMask::kHighlight,
                       0xFFFFFF, 0);
    ASSERT_TRUE(ringStatus.IsOK());
    // The same distance for both passes, large enough for the shadow moved down and right to meet
    // the highlight moved up and left inside the O.
    const int offset = 4;
    ring.SetShadow(PALETTEINDEX(5), nullptr, offset, false);
    ring.SetHighlight(PALETTEINDEX(12), nullptr, offset, false);
    ring.SetTextColors(PALETTEINDEX(0), RGB(255, 255, 255), false);
    zafDIB back(status, 80, 80, nullptr);
    back.FillRect(RECT{0, 0, 80, 80}, PALETTEINDEX(9));
    ring.Draw(status, back, RECT{0, 0, 80, 80}, true, 0, 0);
    const std::vector<std::string> mask = Pixels(*ring.GetMask());
    // Tells whether the mask is black under a buffer pixel, with the sprite at (10, 10). Points
    // outside the mask count as white, and the signs are tested before the casts to size_t, which
    // would turn a negative into a huge index.
    auto black = [&](int x, int y) {
        x -= 10, y -= 10;
        return y >= 0 && x >= 0 && y < static_cast<int>(mask.size()) &&
               x < static_cast<int>(mask[static_cast<size_t>(y)].size()) &&
               mask[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
    };
    int both = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const BYTE v = *back.GetPixelAddress(x, y);
            // Looks back from the painted pixel to its source: the shadow is moved by +4, so the
            // pixel at (30, 30) takes its shadow from the mask pixel under (26, 26) and its
            // highlight from the one under (34, 34).
            const bool text = black(x, y), shadow = black(x - offset, y - offset),
                       highlight = black(x + offset, y + offset);
            // The last pass painted wins, so the choice runs backwards through the painting order.
            // A pixel under both passes but not under the text must be 12.
            const int expected = text ? 0 : highlight ? 12 : shadow ? 5 : 9;
            EXPECT_EQ(v, expected) << x << "," << y;
            both += !text && highlight && shadow;
        }
    EXPECT_GT(both, 0); // the ring's hole has pixels under both passes
}

TEST_F(TextTest, DoubleSizeMasksShrinkWithBlendedEntries)
{
    zpError status = 0;
    zafTextSprite sprite(status, "O", RECT{0, 0, 30, 30}, font, 0, zafTextMask::kDoubleSize, 0xFFFFFF, 0);
    ASSERT_TRUE(status.IsOK());
    EXPECT_TRUE(sprite.IsDoubleSize());
    // The mask is rendered at twice the size and halved when drawn, so the sprite's width is half
    // the mask's.
    EXPECT_EQ(sprite.GetFrameWidth(), sprite.GetMask()->GetWidth() / 2);
    sprite.SetTextColors(RGB(0, 0, 0), RGB(255, 255, 255), false);
    // New colours only mark the blended entries as out of date; the next Draw works them out.
    EXPECT_TRUE(sprite.IsStale());
    zafDIB back(status, 40, 40, nullptr);
    // White, entry 15, differs from the full colour and from the three blends counted below.
    back.FillRect(RECT{0, 0, 40, 40}, PALETTEINDEX(15));
    sprite.Draw(status, back, RECT{0, 0, 40, 40}, true, 0, 0);
    EXPECT_FALSE(sprite.IsStale());
    // Entry 0 is the full text colour and the others are mixes with white, matched to the grey
    // ramp. With 3/8 black the level is about 159, nearest to entry 9 (153); with 1/8 it is about
    // 223, nearest to 13 (221).
    const BYTE* entries = sprite.GetTextEntries();
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[1], 5);  // 5/8 black: 93
    EXPECT_EQ(entries[2], 9);  // 3/8 black
    EXPECT_EQ(entries[3], 13); // 1/8 black
    int full = 0, blended = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const BYTE v = *back.GetPixelAddress(x, y);
            full += v == 0;
            blended += v == 5 || v == 9 || v == 13;
        }
    EXPECT_GT(full, 0);
    EXPECT_GT(blended, 0); // the round edges of the O
    // Own entries replace the blends and are not rebuilt.
    const BYTE own[4] = {1, 2, 3, 4};
    EXPECT_EQ(sprite.SetTextEntries(own, false), 1);
    // The result tells whether anything changed, so the same entries a second time give 0.
    EXPECT_EQ(sprite.SetTextEntries(own, false), 0);
    EXPECT_FALSE(sprite.IsStale());
}

TEST_F(TextTest, ReplacingTheTextNeedsTheKeptContext)
{
    zpError status = 0;
    zafTextSprite plain(status, "One", RECT{0, 0, 80, 30}, font, 0, 0, 0xFFFFFF, 0);
    ASSERT_TRUE(status.IsOK());
    // This sprite was not told to keep its context, which went after the first rendering, so
    // SetText has nothing to render with and returns an error.
    EXPECT_EQ(plain.SetText(status, "Two", POINT{3, 4}).GetCode(), 10250);
    zafTextSprite kept;
    // Has to come before Create, which otherwise lets the context go once it has rendered.
    kept.SetKeepContext(true);
    ASSERT_TRUE(kept.Create(status, "One", font, RECT{0, 0, 80, 30}, 0, 0, 0, false).IsOK());
    const int one = kept.GetFrameWidth();
    // An unusual depth, to show further down that Recreate keeps it.
    kept.SetDepth(7, false);
    ASSERT_TRUE(kept.SetText(status, "One more", POINT{3, 4}).IsOK());
    EXPECT_GT(kept.GetFrameWidth(), one);
    EXPECT_EQ(kept.GetPosition().x, 3);
    ASSERT_TRUE(kept.Recreate(status, "Three", font, RECT{1, 1, 80, 30}, 0, 0, 0, false).IsOK());
    EXPECT_EQ(kept.GetDepth(), 7);
    EXPECT_EQ(kept.SetTextColors(PALETTEINDEX(0), RGB(255, 255, 255), false), 0); // black already
    EXPECT_EQ(kept.SetTextColors(PALETTEINDEX(15), RGB(255, 255, 255), false), 1);
    // The palette index is resolved to its colour: entry 15 of the ramp comes back as plain white.
    // The first text entry follows at once, without a Draw.
    EXPECT_EQ(kept.GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(kept.GetTextEntries()[0], 15);
}

} // namespace
