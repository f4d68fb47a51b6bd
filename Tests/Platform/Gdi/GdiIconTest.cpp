// Icons from a module's icon resources: the picture read from the icon file
// (palette and true-colour images, the mask), damaged files refused without a
// picture, and DrawIcon painting only what the mask leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"

namespace {

// Builds small icon files byte by byte, registers them as group-icon resources and checks what
// LoadIconA, GetIconPixels and DrawIcon make of them. IconFile assembles directory and image with
// the little-endian writers, and Register stores the bytes under an id and loads the icon at once.
// The resources are registered for the null module, so the tests keep to separate ids: 21001 to
// 21005, 21101 to 21108 and 21200, while 21999 has to stay unregistered.
void Put16(std::vector<BYTE>& b, uint32_t v)
{
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// An icon file of one 4 x 4 image of the given depth: the left half opaque
// (palette colour 1 or the colour 0x00336699), the right half masked out.
std::vector<BYTE> IconFile(int bpp)
{
    const int w = 4, h = 4;
    std::vector<BYTE> image;
    Put32(image, 40);
    Put32(image, w);
    // An icon's header counts the colour rows and the mask rows together, so 4 visible rows are
    // stored as 8.
    Put32(image, h * 2);
    Put16(image, 1);
    Put16(image, static_cast<uint32_t>(bpp));
    // The rest of the 40-byte header. The zero colour count means a full palette, so the loop
    // below fills up to 2, 16 or 256 entries.
    for (int i = 0; i < 6; ++i)
        Put32(image, 0);
    if (bpp <= 8) {
        Put32(image, 0x00000000);
        Put32(image, 0x00336699);
        for (int i = 2; i < (1 << bpp); ++i)
            Put32(image, 0x00FFFFFF);
    }
    // Rows are padded to 4 bytes: 4 pixels take 4 bytes at 1, 4 or 8 bits, 12 at 24 bits and 16 at
    // 32 bits.
    const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    for (int y = 0; y < h; ++y) {
        std::vector<BYTE> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            if (bpp == 24) {
                row[3 * x] = 0x99, row[3 * x + 1] = 0x66, row[3 * x + 2] = 0x33;
            } else if (bpp == 32) {
                row[4 * x] = 0x99, row[4 * x + 1] = 0x66, row[4 * x + 2] = 0x33, row[4 * x + 3] = x < 2 ? 0xFF : 0;
            } else {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0, so both together give 0x11.
                row[bit / 8] |= static_cast<BYTE>(1 << (8 - bpp - bit % 8));
            }
        }
        image.insert(image.end(), row.begin(), row.end());
    }
    for (int y = 0; y < h; ++y) {
        Put32(image, 0x30); // bits of x = 2 and 3: masked
    }
    std::vector<BYTE> file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    file.push_back(w);
    file.push_back(h);
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(bpp));
    Put32(file, static_cast<uint32_t>(image.size()));
    // The image starts after the 6-byte header and one 16-byte directory entry.
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

HICON Register(UINT id, const std::vector<BYTE>& bytes)
{
    fvplatform::RegisterResource(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
    return LoadIconA(nullptr, MAKEINTRESOURCEA(id));
}

TEST(ResourceIcon, EveryDepthGivesThePictureAndItsMask)
{
    UINT id = 21000;
    for (int bpp : {1, 4, 8, 24, 32}) {
        HICON icon = Register(++id, IconFile(bpp));
        ASSERT_NE(icon, nullptr) << bpp;
        EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(id)), icon) << "loaded once, shared";
        int w = 0, h = 0;
        const uint32_t* p = fvplatform::GetIconPixels(icon, &w, &h);
        ASSERT_NE(p, nullptr) << bpp;
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 4);
        // Pixels are 0xAARRGGBB from the top row down. With a width of 4, index 5 is x = 1, y = 1,
        // and index 3 is in the masked half.
        EXPECT_EQ(p[0], 0xFF336699u) << bpp;
        EXPECT_EQ(p[5], 0xFF336699u) << bpp;
        EXPECT_EQ(p[3] >> 24, 0u) << bpp;
    }
}

TEST(ResourceIcon, DamagedFilesGiveAHandleWithoutAPicture)
{
    struct Case {
        const char* damage;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    auto base = IconFile(8);
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the directory", std::vector<BYTE>(base.begin(), base.begin() + 10)});
    // The last 20 bytes are the 16 bytes of mask and the final 4-byte row of pixels.
    cases.push_back({"cut in the image", std::vector<BYTE>(base.begin(), base.end() - 20)});
    auto cursor = base;
    cursor[2] = 2;
    cases.push_back({"a cursor file", cursor});
    auto offset = base;
    // Bytes 18 to 21 are the image offset in the directory entry, here 0x7FFFFFFF.
    offset[18] = 0xFF, offset[19] = 0xFF, offset[20] = 0xFF, offset[21] = 0x7F;
    cases.push_back({"offset past the end", offset});
    auto depth = base;
    // The bit depth is at offset 14 of the image header, which itself starts at byte 22.
    depth[22 + 14] = 7;
    cases.push_back({"depth 7", depth});
    auto png = base;
    png[22] = 0x89, png[23] = 'P', png[24] = 'N', png[25] = 'G';
    cases.push_back({"a PNG image", png});
    auto wide = base;
    wide[22 + 4] = 0x00, wide[22 + 5] = 0x10; // 4096 pixels wide
    cases.push_back({"too wide", wide});
    UINT id = 21100;
    for (const Case& c : cases) {
        HICON icon = Register(++id, c.bytes);
        // A handle alone does not prove that the file was readable; only the null from
        // GetIconPixels tells the damage.
        EXPECT_NE(icon, nullptr) << c.damage;
        EXPECT_EQ(fvplatform::GetIconPixels(icon, nullptr, nullptr), nullptr) << c.damage;
    }
    // A system icon has no picture either, and a program's missing icon keeps a handle.
    EXPECT_EQ(fvplatform::GetIconPixels(LoadIconA(nullptr, IDI_HAND), nullptr, nullptr), nullptr);
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(21999)), nullptr);
}

TEST(ResourceIcon, DrawIconPaintsOnlyWhatTheMaskLeaves)
{
    HICON icon = Register(21200, IconFile(4));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DrawIcon(dc, 2, 3, icon));
    // Drawn at (2, 3), the opaque half covers x 2 and 3, y 3 to 6. Pixel (4, 3) is the icon's
    // masked x = 2, and (1, 3) lies left of it.
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(GetPixel(dc, 3, 6), RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(GetPixel(dc, 4, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 3), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
