// Device-independent bitmaps: BMP files and resources (damaged ones too),
// row layout, colour values, pixel composition and device output.
#include <gtest/gtest.h>

#include <memory>

#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using aftest::AppFixture;
using aftest::BmpSpec;

// Builds a grey ramp of n entries running from black to white. Entry i is i * 255 / (n - 1) in
// whole numbers, so n = 5 gives 0, 63, 127, 191 and 255. The tests that look for a nearest entry
// rely on these levels. One entry alone is black, since the formula would divide by zero there.
std::unique_ptr<zafPalette> RampPalette(int n)
{
    LOGPALETTE* log = zafAllocLogPalette(static_cast<UINT>(n));
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<BYTE>(n > 1 ? i * 255 / (n - 1) : 0);
        log->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
    }
    auto palette = std::make_unique<zafPalette>();
    EXPECT_TRUE(palette->CreateFromLogPalette(log));
    // An EXPECT does not return on failure, so the log palette is freed here whether or not the
    // palette could be made.
    zafFreeLogPalette(log);
    return palette;
}

// An 8-bit bitmap of palette indexes, every pixel the fill index.
std::unique_ptr<zafDIB> Blank(zafPalette* palette, int w, int h, BYTE fill)
{
    // The bitmap refers to colours by index into the given palette. The palette is passed as a
    // plain pointer, so the callers declare it before the bitmap and it outlives it.
    zpError status = 0;
    auto dib = std::make_unique<zafDIB>(status, w, h, palette);
    EXPECT_TRUE(status.IsOK());
    // PALETTEINDEX marks the value as an index, so the byte is stored as given, with no search for
    // a nearest colour.
    dib->FillRect(RECT{0, 0, w, h}, PALETTEINDEX(fill));
    return dib;
}

// Reads one byte, so it suits 8-bit bitmaps only. The address is null outside the bitmap and is
// not checked here, so x and y must lie inside. Row 0 is the top one in either orientation.
BYTE At(const zafDIB& dib, int x, int y) { return *dib.GetPixelAddress(x, y); }

class DIBTest : public AppFixture {
protected:
    aftest::BitmapFolder folder;
    // Writes the bytes as a file, loads it and returns the status that the constructor filled in.
    // The bitmap is kept even when loading failed, so a test can look at what a refused load
    // leaves behind.
    zpError Load(const std::vector<uint8_t>& bytes, zafDIB*& out, const char* name = "t.bmp")
    {
        zpError status = 0;
        dibs.push_back(std::make_unique<zafDIB>(status, folder.Write(name, bytes).c_str(), true, nullptr));
        out = dibs.back().get();
        return status;
    }
    // Owns the loaded bitmaps until the test ends. The vector holds pointers, so its growth does
    // not move the bitmaps and earlier results of Load stay valid.
    std::vector<std::unique_ptr<zafDIB>> dibs;
};

TEST_F(DIBTest, FilesLoadWithTheirColourTableAndRows)
{
    BmpSpec s;
    s.width = 5;
    s.height = 3;
    s.colors = aftest::Ramp(256);
    // Each pixel tells its own place: column 4 of row 2 holds 10 * 2 + 4 = 24. A row read in the
    // wrong order or with the wrong stride would show at once.
    s.pixel = [](int x, int y) { return static_cast<uint8_t>(10 * y + x); };
    zafDIB* dib = nullptr;
    ASSERT_TRUE(Load(aftest::MakeBmp(s), dib).IsOK());
    EXPECT_EQ(dib->GetWidth(), 5);
    EXPECT_EQ(dib->GetHeight(), 3);
    EXPECT_EQ(dib->GetBitsPerPixel(), 8);
    EXPECT_EQ(dib->GetColorCount(), 256);
    EXPECT_EQ(At(*dib, 0, 0), 0);
    EXPECT_EQ(At(*dib, 4, 2), 24);
    EXPECT_EQ(dib->GetColorTable()[255].rgbRed, 255);
}

TEST_F(DIBTest, AColoursUsedFieldCountsForEveryDepthOfA40ByteHeader)
{
    struct Case {
        uint16_t bits;
        uint32_t headerSize;
        uint32_t used;
        // The number of entries written to the file, as opposed to the number the loaded bitmap
        // must report.
        size_t table;
        int colours;
    } cases[] = {
        {24, 40, 4, 4, 4}, {24, 40, 0, 0, 0}, {16, 40, 3, 3, 3}, {32, 40, 2, 2, 2},
        {8, 40, 16, 16, 16}, {8, 40, 0, 256, 256},
        // A longer header keeps the depth's own count, whatever it says it uses.
        {8, 108, 16, 256, 256}, {24, 108, 4, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        BmpSpec s;
        s.width = 3;
        s.height = 2;
        s.bitCount = c.bits;
        s.headerSize = c.headerSize;
        s.colorsUsed = c.used;
        s.colors = aftest::Ramp(static_cast<int>(c.table));
        zafDIB* dib = nullptr;
        // The running number gives every case its own file name.
        ASSERT_TRUE(Load(aftest::MakeBmp(s), dib, ("c" + std::to_string(n++) + ".bmp").c_str()).IsOK()) << c.bits;
        EXPECT_EQ(dib->GetColorCount(), c.colours) << c.bits << " " << c.headerSize << " " << c.used;
        // The last entry of a ramp is white, so finding 255 there shows that the whole table was
        // read. A count of 0 has to be left out because it would index entry -1.
        if (c.colours > 1) {
            EXPECT_EQ(dib->GetColorTable()[c.colours - 1].rgbRed, 255) << c.bits;
        }
    }
}

TEST_F(DIBTest, RowStrideAndOrientation)
{
    BmpSpec s;
    s.width = 10;
    // A negative height means that the rows are stored from the top down. The bitmap reports the
    // height as 20 and keeps the sign in its orientation.
    s.height = -20;
    s.colors = aftest::Ramp(256);
    s.pixel = [](int x, int y) { return static_cast<uint8_t>(y * 10 + x); };
    zafDIB* top = nullptr;
    ASSERT_TRUE(Load(aftest::MakeBmp(s), top, "top.bmp").IsOK());
    // Rows are padded to a multiple of four bytes, so 10 pixels of 8 bits take 12.
    EXPECT_EQ(top->GetWidthBytes(), 12);
    EXPECT_EQ(top->GetHeight(), 20);
    EXPECT_EQ(top->GetOrientation(), -1);
    EXPECT_EQ(top->GetPixelAddress(0, 0), top->GetBits());
    EXPECT_EQ(At(*top, 3, 19), 193);
    s.height = 20;
    zafDIB* bottom = nullptr;
    ASSERT_TRUE(Load(aftest::MakeBmp(s), bottom, "bottom.bmp").IsOK());
    EXPECT_EQ(bottom->GetOrientation(), 1);
    // With rows stored from the bottom up, row y starts (height - 1 - y) * stride bytes into the
    // bits. Row 0 is therefore 19 * 12 = 228 bytes in, and row 19 is at the start.
    EXPECT_EQ(bottom->GetPixelAddress(0, 0), bottom->GetBits() + 19 * 12);
    EXPECT_EQ(bottom->GetPixelAddress(0, 19), bottom->GetBits());
    EXPECT_EQ(At(*bottom, 3, 19), 193);
    // Column 10 would fall on a padding byte, which is inside the buffer but not a pixel, so the
    // width and not the stride sets the limit.
    EXPECT_EQ(bottom->GetPixelAddress(10, 0), nullptr);
    EXPECT_EQ(bottom->GetPixelAddress(0, 20), nullptr);
    EXPECT_EQ(bottom->GetPixelAddress(-1, 0), nullptr);
    s.bitCount = 1;
    s.height = 2;
    s.colors = aftest::Ramp(2);
    zafDIB* mono = nullptr;
    ASSERT_TRUE(Load(aftest::MakeBmp(s), mono, "mono.bmp").IsOK());
    // Ten pixels of one bit need two bytes, and the padding makes them four.
    EXPECT_EQ(mono->GetWidthBytes(), 4);
    EXPECT_EQ(mono->GetColorCount(), 2);
}

TEST_F(DIBTest, NotBitmapFilesAndOldHeadersAreRefused)
{
    BmpSpec s;
    s.colors = aftest::Ramp(256);
    // The two signature letters in swapped order; a bitmap file starts with BM.
    s.magic[0] = 'M';
    s.magic[1] = 'B';
    zafDIB* dib = nullptr;
    EXPECT_EQ(Load(aftest::MakeBmp(s), dib, "magic.bmp").GetCode(), 10250);
    BmpSpec core;
    // 12 is the size of the old core header, which has 16-bit dimensions and three-byte table
    // entries.
    core.headerSize = 12;
    core.colors = aftest::Ramp(256);
    EXPECT_EQ(Load(aftest::MakeBmp(core), dib, "core.bmp").GetCode(), 10250);
    EXPECT_EQ(Load({}, dib, "empty.bmp").GetCode(), 10250);
    zpError status = 0;
    // A file that does not exist gives the same code as a damaged one. A missing resource is told
    // apart by its own code, 149.
    zafDIB missing(status, (folder.Dir() + "/none.bmp").c_str(), true, nullptr);
    EXPECT_EQ(status.GetCode(), 10250);
}

TEST_F(DIBTest, DamagedHeadersAreRefusedWithoutReadingPastTheFile)
{
    BmpSpec s;
    s.width = 6;
    s.height = 4;
    s.colors = aftest::Ramp(256);
    // The sound file has a 14-byte file header, a 40-byte info header, 256 table entries of four
    // bytes and four rows of 8 bytes. The pixels thus start at 54 + 1024 = 1078, and a bits offset
    // of 60 points into the table.
    const std::vector<uint8_t> good = aftest::MakeBmp(s);
    // Each case spoils one thing in a sound file. The positions are those of the BMP headers: 2
    // file size, 10 bits offset, 14 header size, 18 width, 22 height, 26 planes, 28 bit count, 30
    // compression and 46 colours used. A width of 0x40000000 makes 2^33 bits a row, more than 32
    // bits can hold. A height of 5 needs 40 bytes of pixels where only 32 exist.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"bits offset past the end", [](auto& b) { aftest::Put32(b, 10, static_cast<uint32_t>(b.size() + 1)); }},
        {"bits offset inside the table", [](auto& b) { aftest::Put32(b, 10, 60); }},
        {"file size field too big", [](auto& b) { aftest::Put32(b, 2, static_cast<uint32_t>(b.size() + 100)); }},
        {"rows cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"table cut short", [](auto& b) { b.resize(14 + 40 + 100); }},
        {"header cut short", [](auto& b) { b.resize(30); }},
        {"width 0", [](auto& b) { aftest::Put32(b, 18, 0); }},
        {"negative width", [](auto& b) { aftest::Put32(b, 18, static_cast<uint32_t>(-6)); }},
        {"huge width", [](auto& b) { aftest::Put32(b, 18, 0x40000000u); }},
        {"height 0", [](auto& b) { aftest::Put32(b, 22, 0); }},
        {"huge height", [](auto& b) { aftest::Put32(b, 22, 0x7FFFFFFFu); }},
        {"taller than the bits", [](auto& b) { aftest::Put32(b, 22, 5); }},
        {"bit count 7", [](auto& b) { aftest::Put16(b, 28, 7); }},
        {"bit count 0", [](auto& b) { aftest::Put16(b, 28, 0); }},
        {"colours used 300", [](auto& b) { aftest::Put32(b, 46, 300); }},
        {"compressed", [](auto& b) { aftest::Put32(b, 30, BI_RLE8); }},
        {"header size beyond the file", [](auto& b) { aftest::Put32(b, 14, 0x10000u); }},
        {"header size below 40", [](auto& b) { aftest::Put32(b, 14, 20); }},
        {"two planes", [](auto& b) { aftest::Put16(b, 26, 2); }},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy, so the damage does not add up.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        zafDIB* dib = nullptr;
        EXPECT_EQ(Load(bad, dib, "bad.bmp").GetCode(), 10250) << c.what;
        // A refused load leaves neither pixels nor a header, so callers cannot meet a half-filled
        // bitmap.
        EXPECT_EQ(dib->GetBits(), nullptr) << c.what;
        EXPECT_EQ(dib->GetInfo(), nullptr) << c.what;
    }
    // The undamaged bytes still load, which shows that the refusals above come from the damage and
    // not from the way the file was built.
    zafDIB* dib = nullptr;
    EXPECT_TRUE(Load(good, dib, "good.bmp").IsOK());
}

TEST_F(DIBTest, ResourcesLoadOnlyAt8BitsAndPackedDataIsChecked)
{
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.colors = aftest::Ramp(256);
    s.pixel = [](int x, int y) { return static_cast<uint8_t>(x + 3 * y + 1); };
    folder.Write("eight.bmp", aftest::MakeBmp(s));
    BmpSpec four = s;
    four.bitCount = 4;
    four.colors = aftest::Ramp(16);
    folder.Write("four.bmp", aftest::MakeBmp(four));
    // The files must be written before this step, which compiles them into resources under the
    // given numbers.
    folder.CompileBitmaps({{4710, "eight.bmp"}, {4711, "four.bmp"}});
    zpError status = 0;
    // The flag after the number chooses the kind of colour table: false gives palette indexes,
    // true gives RGB values taken from the bitmap.
    zafDIB indexes(status, 4710, false, nullptr, nullptr);
    ASSERT_TRUE(status.IsOK());
    EXPECT_FALSE(indexes.IsRgbTable());
    EXPECT_EQ(At(indexes, 2, 1), 6);
    // Three pixels are padded to four bytes, and two such rows make 8.
    EXPECT_EQ(indexes.GetInfo()->bmiHeader.biSizeImage, 8u);
    zafDIB rgb(status, 4710, true, nullptr, nullptr);
    ASSERT_TRUE(status.IsOK());
    EXPECT_EQ(rgb.GetColorTable()[255].rgbGreen, 255);
    zafDIB sixteen(status, 4711, false, nullptr, nullptr);
    EXPECT_EQ(status.GetCode(), 10250);
    // The status still holds the refusal of the 4-bit bitmap. Clearing it makes sure that the next
    // code comes from the next load.
    status = 0;
    zafDIB missing(status, 4712, false, nullptr, nullptr);
    EXPECT_EQ(status.GetCode(), 149);
    // Packed bytes shorter than their header says.
    std::vector<uint8_t> packed(aftest::MakeBmp(s));
    // Packed data starts at the info header, so the 14 bytes of the file header are cut off.
    packed.erase(packed.begin(), packed.begin() + 14);
    zafDIB dib;
    EXPECT_TRUE(dib.LoadPacked(packed.data(), packed.size()).IsOK());
    EXPECT_EQ(dib.LoadPacked(packed.data(), packed.size() - 1).GetCode(), 10250);
    // 39 bytes are one short of the info header itself, so not even its fields can be read in
    // full.
    EXPECT_EQ(dib.LoadPacked(packed.data(), 39).GetCode(), 10250);
    // Offset 0 of packed data is the header size, which now claims the old 12-byte form.
    aftest::Put32(packed, 0, 12);
    EXPECT_EQ(dib.LoadPacked(packed.data(), packed.size()).GetCode(), 10250);
    EXPECT_EQ(At(dib, 2, 1), 6); // the good load stays
}

TEST_F(DIBTest, CreatingTakesThePalettesEntries)
{
    auto palette = RampPalette(20);
    zafDIB rgb(palette.get(), true);
    ASSERT_TRUE(rgb.Create(7, 3).IsOK());
    EXPECT_EQ(rgb.GetColorCount(), 20);
    // The header records the 20 entries of the palette instead of the 256 that 8 bits allow.
    EXPECT_EQ(rgb.GetInfo()->bmiHeader.biClrUsed, 20u);
    EXPECT_EQ(rgb.GetColorTable()[19].rgbBlue, 255);
    EXPECT_EQ(rgb.GetWidthBytes(), 8);
    // Seven pixels are padded to a stride of 8, and three rows make 24 bytes.
    EXPECT_EQ(rgb.GetInfo()->bmiHeader.biSizeImage, 24u);
    zpError status = 0;
    // The negative height asks for rows from the top down, as it does in a file.
    zafDIB indexes(status, 7, -3, palette.get());
    ASSERT_TRUE(status.IsOK());
    EXPECT_EQ(indexes.GetOrientation(), -1);
    EXPECT_FALSE(indexes.IsRgbTable());
    zafDIB none(status, 7, 3, nullptr); // the application has no palette
    EXPECT_EQ(status.GetCode(), 10250);
    status = 0;
    zafDIB empty(status, 0, 3, palette.get());
    EXPECT_EQ(status.GetCode(), 10250);
}

TEST_F(DIBTest, ColourValuesWithTopByteOneAreIndexes)
{
    auto palette = RampPalette(4);
    auto dib = Blank(palette.get(), 4, 2, 0);
    // The right and bottom edges of a rectangle are not part of it, so only columns 1 and 2 are
    // filled.
    dib->FillRect(RECT{1, 0, 3, 1}, PALETTEINDEX(7)); // beyond the palette: no lookup
    EXPECT_EQ(At(*dib, 0, 0), 0);
    EXPECT_EQ(At(*dib, 1, 0), 7);
    EXPECT_EQ(At(*dib, 2, 0), 7);
    EXPECT_EQ(At(*dib, 3, 0), 0);
    // The four levels are 0, 85, 170 and 255, so 250 is nearest to entry 3.
    dib->FillRect(RECT{-5, 1, 50, 9}, RGB(250, 250, 250)); // nearest entry, clipped to the bitmap
    EXPECT_EQ(At(*dib, 0, 1), 3);
    EXPECT_EQ(At(*dib, 3, 1), 3);
    // A pixel is opaque when its index differs from that of the transparent colour. Here 7 differs
    // from 0. The black RGB value below resolves to entry 0, which is what pixel (0, 0) holds. A
    // point outside the bitmap is not opaque, whatever the colour.
    EXPECT_TRUE(dib->IsOpaqueAt(POINT{1, 0}, PALETTEINDEX(0)));
    EXPECT_FALSE(dib->IsOpaqueAt(POINT{0, 0}, RGB(0, 0, 0)));
    EXPECT_FALSE(dib->IsOpaqueAt(POINT{4, 0}, PALETTEINDEX(0)));
}

TEST_F(DIBTest, TransparentBlitsSkipTheTransparentIndex)
{
    auto palette = RampPalette(16);
    auto back = Blank(palette.get(), 8, 8, 9);
    auto picture = Blank(palette.get(), 4, 4, 5);
    picture->FillRect(RECT{1, 1, 3, 3}, PALETTEINDEX(2));
    // The arguments are the destination, the source point, the clip, and the transparency with its
    // colour. Destination pixel (3, 3) takes source pixel (1, 1), which is 2, while the rim of 5
    // is skipped and the 9 below it stays.
    back->Blit(*picture, RECT{2, 2, 6, 6}, POINT{0, 0}, RECT{0, 0, 8, 8}, true, PALETTEINDEX(5));
    EXPECT_EQ(At(*back, 2, 2), 9);
    EXPECT_EQ(At(*back, 3, 3), 2);
    EXPECT_EQ(At(*back, 4, 4), 2);
    EXPECT_EQ(At(*back, 5, 5), 9);
    // The destination starts one row above the bitmap, so the first visible row comes from source
    // row 1. Only source columns 0 and 1 fit before the right edge.
    back->Blit(*picture, RECT{6, -1, 10, 3}, POINT{0, 0}, RECT{0, 0, 8, 8}, false, 0); // cut by both bitmaps
    EXPECT_EQ(At(*back, 6, 0), 5); // source row 1
    EXPECT_EQ(At(*back, 7, 0), 2);
    EXPECT_EQ(At(*back, 7, 2), 5);
    EXPECT_EQ(At(*back, 6, 3), 9);
    // The source is read from (2, 2), so only two of its rows are left for the four asked for. The
    // clip lets through column 0 alone.
    back->Blit(*picture, RECT{0, 0, 4, 4}, POINT{2, 2}, RECT{0, 0, 1, 8}, false, 0); // clip and source point
    EXPECT_EQ(At(*back, 0, 0), 2);
    EXPECT_EQ(At(*back, 1, 0), 9);
    EXPECT_EQ(At(*back, 0, 1), 5);
    EXPECT_EQ(At(*back, 0, 2), 9); // past the source's last row
}

TEST_F(DIBTest, MasksFillWhereTheyAreBlack)
{
    auto palette = RampPalette(16);
    auto dib = Blank(palette.get(), 10, 2, 1);
    // Set bits are white and clear bits black. Row 0 is 11110000 0, so its columns 4 to 8 are
    // black; row 1 is 01111111 1, so only its column 0 is. CreateBitmap takes rows in whole words,
    // hence two bytes for nine pixels.
    const BYTE rows[] = {0xF0, 0x00, 0x7F, 0xFF}; // rows of 16 bits
    zafBitmap mask(CreateBitmap(9, 2, 1, 1, rows));
    dib->FillThroughMask(mask, RECT{0, 0, 8, 2}, POINT{0, 0}, RECT{0, 0, 10, 2}, PALETTEINDEX(6));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(At(*dib, x, 0), x < 4 ? 1 : 6) << x;
    EXPECT_EQ(At(*dib, 8, 0), 1); // outside the destination
    EXPECT_EQ(At(*dib, 0, 1), 6);
    EXPECT_EQ(At(*dib, 1, 1), 1);
    // From a source point inside the mask.
    auto shifted = Blank(palette.get(), 4, 1, 1);
    // Mask column 2 falls on destination column 0. Columns 2 and 3 are white and leave the pixels
    // alone, and column 4 is the first black one.
    shifted->FillThroughMask(mask, RECT{0, 0, 4, 1}, POINT{2, 0}, RECT{0, 0, 4, 1}, PALETTEINDEX(6));
    EXPECT_EQ(At(*shifted, 0, 0), 1);
    EXPECT_EQ(At(*shifted, 1, 0), 1);
    EXPECT_EQ(At(*shifted, 2, 0), 6);
}

TEST_F(DIBTest, ShrinkingWritesTheBlendIndexByCount)
{
    auto palette = RampPalette(16);
    auto dib = Blank(palette.get(), 6, 1, 9);
    // Five 2 x 2 blocks with 4, 3, 2, 1 and 0 black pixels.
    const BYTE rows[] = {0x05, 0xFF, 0x17, 0xFF};
    zafBitmap mask(CreateBitmap(10, 2, 1, 1, rows));
    const BYTE indexes[4] = {11, 12, 13, 14};
    // Each destination pixel stands for a 2 x 2 block of the mask. The index used is indexes[4 -
    // black], so four black pixels give 11 and one gives 14. A block with no black pixel writes
    // nothing.
    dib->ShrinkMask(mask, RECT{0, 0, 6, 1}, POINT{0, 0}, RECT{0, 0, 6, 1}, indexes);
    EXPECT_EQ(At(*dib, 0, 0), 11);
    EXPECT_EQ(At(*dib, 1, 0), 12);
    EXPECT_EQ(At(*dib, 2, 0), 13);
    EXPECT_EQ(At(*dib, 3, 0), 14);
    EXPECT_EQ(At(*dib, 4, 0), 9);
    EXPECT_EQ(At(*dib, 5, 0), 9); // beyond the mask
}

TEST_F(DIBTest, DitherIndexesBlendTheTwoColours)
{
    LOGPALETTE* log = zafAllocLogPalette(5);
    const BYTE levels[5] = {0, 93, 155, 217, 255};
    for (int i = 0; i < 5; ++i)
        log->palPalEntry[i] = PALETTEENTRY{levels[i], levels[i], levels[i], 0};
    zafPalette palette;
    ASSERT_TRUE(palette.CreateFromLogPalette(log));
    zafFreeLogPalette(log);
    // The bitmap has no pixels yet. Working out the dither indexes needs only the palette.
    zafDIB dib(&palette, false);
    BYTE indexes[4];
    // Four steps lead from the first colour towards the second, each matched to its nearest entry.
    // The first step is the first colour itself. The second is five parts black and three white, 3
    // * 255 / 8 = 95, which is nearest to 93.
    dib.GetDitherIndexes(indexes, RGB(0, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], 1);
    EXPECT_EQ(indexes[2], 2);
    EXPECT_EQ(indexes[3], 3);
    // Indexes are turned into their colours before blending: entry 4 is white and entry 0 black.
    // Five parts of white make 159, whose nearest level is 155, and 31 is nearer to 0 than to 93.
    dib.GetDitherIndexes(indexes, PALETTEINDEX(4), PALETTEINDEX(0));
    EXPECT_EQ(indexes[0], 4);
    EXPECT_EQ(indexes[1], 2); // five parts white: 155
    EXPECT_EQ(indexes[3], 0); // one part white, seven black: 31
}

TEST_F(DIBTest, DottedFramesSetEverySecondPixel)
{
    auto palette = RampPalette(16);
    auto dib = Blank(palette.get(), 10, 8, 0);
    dib->DrawDottedFrame(RECT{0, 0, 8, 6}, PALETTEINDEX(3), false);
    EXPECT_EQ(At(*dib, 0, 0), 3);
    EXPECT_EQ(At(*dib, 1, 0), 0);
    EXPECT_EQ(At(*dib, 2, 0), 3);
    EXPECT_EQ(At(*dib, 2, 4), 3); // the row two above the bottom edge
    // The side columns begin below the corner, so their dots fall on odd rows: 1 and 3 are set and
    // 2 is not.
    EXPECT_EQ(At(*dib, 0, 1), 3);
    EXPECT_EQ(At(*dib, 0, 2), 0);
    EXPECT_EQ(At(*dib, 6, 3), 3); // the column two left of the right edge
    EXPECT_EQ(At(*dib, 7, 3), 0);
    EXPECT_EQ(At(*dib, 3, 3), 0);
    auto thick = Blank(palette.get(), 12, 12, 0);
    // The thick pattern repeats every four pixels along an edge, so 0 and 4 are set and 2 is
    // clear.
    thick->DrawDottedFrame(RECT{0, 0, 12, 12}, PALETTEINDEX(3), true);
    EXPECT_EQ(At(*thick, 0, 0), 3);
    EXPECT_EQ(At(*thick, 2, 0), 0);
    EXPECT_EQ(At(*thick, 4, 0), 3);
    EXPECT_EQ(At(*thick, 2, 1), 3); // the second row shifted by two
    EXPECT_EQ(At(*thick, 0, 4), 3); // the left band
    EXPECT_EQ(At(*thick, 1, 2), 3);
    EXPECT_EQ(At(*thick, 0, 1), 0);
    EXPECT_EQ(At(*thick, 5, 5), 0);
}

TEST_F(DIBTest, TilingBlitsTheSourcePartOverTheArea)
{
    auto palette = RampPalette(16);
    auto back = Blank(palette.get(), 10, 5, 0);
    auto tile = Blank(palette.get(), 4, 4, 7);
    tile->FillRect(RECT{0, 0, 1, 4}, PALETTEINDEX(8));
    zpError status = 0;
    // The source part is three wide and two high, so copies start at columns 1, 4 and 7. Each
    // shows the 8 of the tile's first column there. The last copy has just one column before the
    // area ends at 8.
    ASSERT_TRUE(back->DrawTiled(status, *tile, RECT{1, 1, 8, 4}, RECT{0, 0, 3, 2}, RECT{0, 0, 10, 5}, false, 0).IsOK());
    EXPECT_EQ(At(*back, 0, 1), 0);
    EXPECT_EQ(At(*back, 1, 1), 8);
    EXPECT_EQ(At(*back, 2, 1), 7);
    EXPECT_EQ(At(*back, 4, 1), 8);
    EXPECT_EQ(At(*back, 7, 3), 8);
    EXPECT_EQ(At(*back, 8, 3), 0);
    EXPECT_EQ(At(*back, 1, 4), 0);
    // A bitmap without pixels cannot be drawn on and reports code 3.
    zafDIB empty(palette.get(), false);
    EXPECT_EQ(empty.DrawTiled(status, *tile, RECT{0, 0, 4, 4}, RECT{0, 0, 2, 2}, RECT{0, 0, 4, 4}, false, 0).GetCode(),
              3);
}

TEST_F(DIBTest, DrawingCopiesThePixelsInTheirColours)
{
    BmpSpec s;
    s.width = 4;
    s.height = 3;
    s.colors = aftest::Ramp(256);
    // An RGBQUAD is in the order blue, green, red, the reverse of the arguments of RGB().
    s.colors[1] = RGBQUAD{0xFF, 0, 0, 0}; // blue
    s.colors[2] = RGBQUAD{0, 0xFF, 0, 0}; // green
    s.pixel = [](int x, int y) { return static_cast<uint8_t>(y == 2 ? 2 : x == 0 ? 1 : 0); };
    zafDIB* dib = nullptr;
    ASSERT_TRUE(Load(aftest::MakeBmp(s), dib).IsOK());
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
    // A new memory context holds a 1 x 1 monochrome bitmap, so a colour bitmap must be selected
    // before anything can be drawn and read back.
    HGDIOBJ old = SelectObject(dc, target);
    // The white ground makes untouched pixels recognisable, such as (1, 1) beside the picture.
    PatBlt(dc, 0, 0, 8, 8, WHITENESS);
    zpError status = 0;
    ASSERT_TRUE(dib->DrawAt(status, dc, 2, 1, false, 0).IsOK());
    EXPECT_EQ(GetPixel(dc, 2, 1) & 0xFFFFFF, RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 3, 1) & 0xFFFFFF, RGB(0, 0, 0));
    // Target (3, 3) less the origin (2, 1) is bitmap pixel (1, 2), in the green last row.
    EXPECT_EQ(GetPixel(dc, 3, 3) & 0xFFFFFF, RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1) & 0xFFFFFF, RGB(255, 255, 255));
    // A part of the bitmap, through a device bitmap of just that part.
    PatBlt(dc, 0, 0, 8, 8, WHITENESS);
    // The part starts at row 1, so target (5, 5) shows pixel (0, 1) and (6, 6) shows (1, 2).
    // Column 7 is past the two columns of the part.
    ASSERT_TRUE(dib->DrawPart(status, dc, RECT{0, 1, 2, 3}, POINT{5, 5}).IsOK());
    EXPECT_EQ(GetPixel(dc, 5, 5) & 0xFFFFFF, RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 6, 6) & 0xFFFFFF, RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 7, 6) & 0xFFFFFF, RGB(255, 255, 255));
    // A device bitmap of the whole.
    std::unique_ptr<zafBitmap> device(dib->CreateBitmapObject(dc));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetWidth(), 4);
    ASSERT_TRUE(dib->CreateDeviceBitmap(nullptr).IsOK());
    EXPECT_NE(dib->m_hObject, nullptr);
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    zafDIB empty;
    EXPECT_EQ(empty.Draw(status, nullptr, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, POINT{0, 0}, false, 0)
                  .GetCode(),
              3);
}

TEST_F(DIBTest, PaletteIndexBitmapsDrawInThePalettesColours)
{
    LOGPALETTE* log = zafAllocLogPalette(3);
    log->palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
    // A PALETTEENTRY is in the order red, green, blue, unlike the RGBQUAD of a file's colour
    // table.
    log->palPalEntry[1] = PALETTEENTRY{0xFF, 0, 0, 0};
    log->palPalEntry[2] = PALETTEENTRY{0, 0x80, 0xFF, 0};
    zafPalette palette;
    ASSERT_TRUE(palette.CreateFromLogPalette(log));
    zafFreeLogPalette(log);
    // This bitmap holds palette indexes in place of RGB values, so its colours have to be looked
    // up in the palette when it is drawn.
    auto dib = Blank(&palette, 3, 2, 1);
    dib->FillRect(RECT{2, 0, 3, 2}, PALETTEINDEX(2));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    zpError status = 0;
    ASSERT_TRUE(dib->DrawAt(status, dc, 1, 1, false, 0).IsOK());
    EXPECT_EQ(GetPixel(dc, 1, 1) & 0xFFFFFF, RGB(0xFF, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 2) & 0xFFFFFF, RGB(0, 0x80, 0xFF));
    std::unique_ptr<zafBitmap> device(dib->CreateBitmapObject(dc));
    ASSERT_NE(device, nullptr);
    // Clearing the target removes the first drawing, so the colour read below can only come from
    // the device bitmap.
    PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
    ASSERT_TRUE(device->DrawAt(status, dc, 0, 0, false, 0).IsOK());
    EXPECT_EQ(GetPixel(dc, 2, 1) & 0xFFFFFF, RGB(0, 0x80, 0xFF));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST_F(DIBTest, RemappingMovesPixelsToTheNearestEntries)
{
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{250, 250, 250, 0}};
    s.colorsUsed = 2;
    s.pixel = [](int x, int) { return static_cast<uint8_t>(x); };
    zafDIB* dib = nullptr;
    ASSERT_TRUE(Load(aftest::MakeBmp(s), dib).IsOK());
    auto palette = RampPalette(5);
    zpError status = 0;
    // Both the pixels and the table change. The levels are 0, 63, 127, 191 and 255, so the pixel
    // with 250 moves from index 1 to index 4, and entry 2 of the new table is 127.
    ASSERT_TRUE(dib->RemapToPalette(status, palette.get()).IsOK());
    EXPECT_EQ(dib->GetColorCount(), 5);
    EXPECT_EQ(At(*dib, 0, 0), 0);
    EXPECT_EQ(At(*dib, 1, 0), 4);
    EXPECT_EQ(dib->GetColorTable()[2].rgbRed, 127);
    // A palette that was never created offers no entry to map to, so the call is refused.
    zafPalette none;
    EXPECT_EQ(dib->RemapToPalette(status, &none).GetCode(), 10250);
}

TEST_F(DIBTest, DeviceBitmapsLoadFromResources)
{
    BmpSpec s;
    s.width = 6;
    s.height = 2;
    s.colors = aftest::Ramp(256);
    folder.Write("device.bmp", aftest::MakeBmp(s));
    folder.CompileBitmaps({{4720, "device.bmp"}});
    auto palette = RampPalette(256);
    // release() gives up the ownership held here, so this test does not delete the palette.
    app->SetPalette(palette.release());
    zpError status = 0;
    std::unique_ptr<zafBitmap> bitmap(zafDIBLoadDeviceBitmap(status, 4720));
    ASSERT_TRUE(status.IsOK());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 6);
    // An unknown number gives a null pointer as well as the code in the status.
    EXPECT_EQ(zafDIBLoadDeviceBitmap(status, 4721), nullptr);
    EXPECT_EQ(status.GetCode(), 149);
    // Takes the palette away again. CreatingTakesThePalettesEntries counts on an application
    // without one when it expects a null palette to be refused.
    app->SetPalette(nullptr);
}

} // namespace
