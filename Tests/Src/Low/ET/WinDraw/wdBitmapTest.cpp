// The bitmap cache, bitmaps' data resources and the shared palette.
#include "Src/Low/ET/WinDraw/wdBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Tests/Src/Low/ET/WinDraw/wdTestFixture.h"

namespace {

// Writes a rectangle as "left,top,right,bottom" so that one comparison covers all four edges.
std::string Text(const RECT& r) { return wdtest::RecordingDestination::Text(r); }

class BitmapCache : public ::testing::Test {
protected:
    void SetUp() override { wdtest::RegisterTestResources(); }
    // The 10 limits how many released entries are kept, not how many are in use.
    zwdBitmapList cache{10};
};

// The palette tests need an application object to hold the palette but no window, hence the null
// results.
class NoFrameApp : public zafApplication {
public:
    CWnd* CreateMainFrame() override { return nullptr; }
    CWnd* GetCommandWindow() override { return nullptr; }
};

} // namespace

TEST(BitmapID, DefaultsAndEquality)
{
    const HINSTANCE current = AfxGetResourceHandle();
    // With only a resource id given, both modules become the current resource handle and the data
    // id takes the same number.
    zwdBitmapID byId(42);
    EXPECT_EQ(byId.module, current);
    EXPECT_EQ(byId.dataId, 42u);
    EXPECT_EQ(byId.dataModule, current);
    auto other = reinterpret_cast<HINSTANCE>(0x1234);
    // The arguments are resource id, module, data id and data module. A data id of 0 falls back to
    // the resource id, a null data module to the module.
    zwdBitmapID full(42, other, 0, nullptr);
    EXPECT_EQ(full.dataId, 42u);
    EXPECT_EQ(full.dataModule, other);
    EXPECT_NE(full, byId);
    zwdBitmapID named("PICTURE", 9);
    EXPECT_EQ(named.resourceId, 0u);
    EXPECT_EQ(named.dataId, 9u);
    EXPECT_NE(named, zwdBitmapID("picture", 9)); // names compare case-sensitively
    EXPECT_EQ(named, zwdBitmapID(named));
    zwdBitmapID empty;
    EXPECT_EQ(empty.module, nullptr);
    EXPECT_EQ(empty.dataId, 0u);
    // Spelling out the defaults gives an id equal to the short form, so both find the same cache
    // entry.
    EXPECT_EQ(zwdBitmapID(42, nullptr, 42, nullptr), byId);
}

TEST_F(BitmapCache, ReleasingMoreOftenThanAcquiredKeepsCountZeroAmongReleased)
{
    const zwdBitmapID id(wdtest::kPicture);
    zwdBitmapInfo* entry = cache.Acquire(id);
    ASSERT_NE(entry, nullptr);
    // Acquire alone does not count a use; AddRef does.
    EXPECT_EQ(entry->GetRefCount(), 0);
    EXPECT_EQ(cache.Acquire(id), entry); // the same entry, count unchanged
    cache.AddRef(entry);
    // One AddRef against three Releases: the first brings the count to 0 and moves the entry to
    // the released ones, and the other two must not take it below 0.
    for (int i = 0; i < 3; ++i)
        cache.Release(id);
    EXPECT_EQ(cache.FindInUse(id), nullptr);
    ASSERT_NE(cache.FindReleased(id), nullptr);
    EXPECT_EQ(cache.FindReleased(id)->GetRefCount(), 0);
    EXPECT_EQ(cache.GetReleasedCount(), 1);
    // Acquired again it comes back from the released entries, forms and all.
    EXPECT_EQ(cache.Acquire(id), entry);
    EXPECT_EQ(cache.GetReleasedCount(), 0);
    EXPECT_EQ(cache.GetInUseCount(), 1);
}

TEST_F(BitmapCache, AnEleventhReleasedEntryPushesOutTheOldest)
{
    // Each id is used once and released. The eleventh release exceeds the limit of 10, so id 1,
    // released first, is dropped while 2 to 11 stay.
    for (uint32_t id = 1; id <= 11; ++id) {
        cache.AddRef(cache.Acquire(zwdBitmapID(id)));
        cache.Release(zwdBitmapID(id));
    }
    EXPECT_EQ(cache.GetReleasedCount(), 10);
    EXPECT_EQ(cache.FindReleased(zwdBitmapID(1)), nullptr);
    EXPECT_NE(cache.FindReleased(zwdBitmapID(2)), nullptr);
    EXPECT_NE(cache.FindReleased(zwdBitmapID(11)), nullptr);
}

TEST_F(BitmapCache, BorrowedFormsAreReleasedAfterEachQuestion)
{
    const zwdBitmapID id(wdtest::kPicture);
    SIZE size{0, 0};
    ASSERT_TRUE(cache.GetSize(id, size));
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 6);
    // GetSize takes the entry and gives it back itself, so nothing is left in use, but the form it
    // made stays with the released entry.
    EXPECT_EQ(cache.GetInUseCount(), 0);
    ASSERT_NE(cache.FindReleased(id), nullptr);
    EXPECT_TRUE(cache.FindReleased(id)->HasDIB()); // the display's form (DIB mode), made once
    EXPECT_FALSE(cache.FindReleased(id)->HasDDB());
    EXPECT_TRUE(cache.HitTest(id, POINT{0, 0}, 0x01000001));
    EXPECT_FALSE(cache.GetSize(zwdBitmapID(7999), size)); // no such bitmap
    // Unlike the questions above, this hands out the form and leaves a count of 1, so the caller
    // must call Release.
    zafDIB* dib = cache.GetBitmapDIB(id);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(cache.FindInUse(id)->GetRefCount(), 1);
    cache.Release(id);
    EXPECT_EQ(cache.FindInUse(id), nullptr);
    EXPECT_EQ(cache.GetBitmapDDB(zwdBitmapID(7999)), nullptr);
    // Releasing an id whose bitmap could not be made has to be tolerated.
    cache.Release(zwdBitmapID(7999));
}

TEST_F(BitmapCache, DataResourceRectanglesAndColours)
{
    const zwdBitmapID id(wdtest::kPicture);
    EXPECT_EQ(cache.CountRects(id, 1), 1);
    RECT r{-1, -1, -1, -1};
    // Key 4 is the second cell of the second row: left 4, top 3, right 4 + 4 = 8, bottom 3 + 3 =
    // 6. The last argument picks the nth entry of a key, counted from 1.
    ASSERT_TRUE(cache.GetRect(id, 4, r, 1)); // grid of 2 x 2 cells of 4 x 3
    EXPECT_EQ(Text(r), "4,3,8,6");
    EXPECT_EQ(cache.CountRects(id, 10), 2);
    ASSERT_TRUE(cache.GetRect(id, 10, r, 2));
    EXPECT_EQ(Text(r), "5,6,7,8");
    // A failed question must leave the caller's rectangle as it was.
    RECT untouched{-1, -1, -1, -1};
    EXPECT_FALSE(cache.GetRect(id, 10, untouched, 3)); // n past the entries of the key
    EXPECT_EQ(Text(untouched), "-1,-1,-1,-1");
    EXPECT_FALSE(cache.GetRect(id, 99, untouched, 1));
    COLORREF c = 0;
    EXPECT_EQ(cache.CountColors(id, 20), 1);
    ASSERT_TRUE(cache.GetColor(id, 20, c, 1));
    // In a COLORREF the top byte 2 marks a PALETTERGB value; the low byte is red at 255.
    EXPECT_EQ(c, 0x020000FFu);
    EXPECT_FALSE(cache.GetColor(id, 20, c, 2));
}

TEST_F(BitmapCache, WithoutDataResourceEveryCountIsZero)
{
    const zwdBitmapID id(wdtest::kPlain);
    EXPECT_EQ(cache.CountRects(id, 1), 0);
    EXPECT_EQ(cache.CountColors(id, 1), 0);
    RECT r{};
    COLORREF c = 0;
    EXPECT_FALSE(cache.GetRect(id, 1, r, 1));
    EXPECT_FALSE(cache.GetColor(id, 1, c, 1));
    // Asking for missing data leaves the entry among the released ones, with no data noted.
    EXPECT_EQ(cache.FindReleased(id)->GetDataState(), 0);
}

// Each data resource is RCDATA 7100 + its index, of the 8 x 6 picture.
TEST_F(BitmapCache, DataResourcesAsTokenStreams)
{
    // When reads is false, key and rect are not used. A null rect means the resource reads but has
    // no entry for the key.
    struct Case {
        const char* tokens;
        bool reads;
        uint32_t key; // asked for when the resource reads
        const char* rect;
    };
    // 5601 opens a grid, 5607 ends a row and 5604 closes the grid; 5602 opens rectangles closed by
    // 5605, and 65535 ends the resource. The first row sets the number of columns, and later rows
    // may be shorter but not longer. Cell sizes are whole numbers: three columns over 8 pixels are
    // 2 wide and three rows over 6 are 2 high, so key 7 in row three is 0,4,2,6. A separator
    // before the first key or after the last row adds no row.
    const Case cases[] = {
        {"5601, 1, 2, 5607, 3, 4, 5, 5604, 65535", false, 0, ""},            // second row longer
        {"5601, 1, 2, 5607, 3, 5604, 65535", true, 3, "0,3,4,6"},            // shorter last row: first cell
        {"5601, 1, 2, 3, 5607, 4, 5, 6, 5607, 7, 5604, 65535", true, 7, "0,4,2,6"},
        {"5601, 1, 2, 5607, 3, 4, 5607, 5, 6, 7, 5604, 65535", false, 0, ""}, // third row longer
        {"5601, 1, 5607, 5607, 2, 5604, 65535", false, 0, ""},               // two row separators
        {"5601, 1, 5604, 5601, 2, 5604, 65535", false, 0, ""},               // a second grid block
        {"5601, 1, 5605, 65535", false, 0, ""},                              // another block's end
        {"5601, 5604, 65535", true, 1, nullptr},                             // empty grid: no entries
        {"5601, 1, 2, 5607, 5604, 65535", true, 2, "4,0,8,6"},               // one row closed by a separator
        {"5601, 5607, 1, 2, 5604, 65535", true, 1, "0,0,4,6"},               // a separator before the first key
        {"5602, 8, \"1,2,3,4\", 5606", false, 0, ""},                         // colour end in a rect block
        {"5602, 8, \"0,0,2\", 5605, 65535", false, 0, ""},                    // a text that does not parse
        {"5602, 8, \"0, 1, 2, 3\", 5605, 65535", true, 8, "0,1,2,3"},
        {"5603, 8, \"1, 2\", 5606, 65535", false, 0, ""},
        {"5602, 8", false, 0, ""},                                           // cut off after a key
        {"5602, 8, \"0, 1, 2, 3\", 5605", false, 0, ""},                      // no end token
        {"1234, 65535", false, 0, ""},                                       // unknown block
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A data id per case gives each its own cache entry, so no case sees the data of the one
        // before.
        const uint32_t dataId = 7100 + static_cast<uint32_t>(i);
        wdtest::CompileResources(std::to_string(dataId) + " RCDATA\nBEGIN\n" + c.tokens + "\nEND\n");
        const zwdBitmapID id(wdtest::kPicture, nullptr, dataId, nullptr);
        RECT r{-1, -1, -1, -1};
        if (!c.reads) {
            // Nothing read before the fault may survive: the case without an end token holds a
            // complete rectangle for key 8, yet its count is 0.
            EXPECT_EQ(cache.CountRects(id, 1), 0) << c.tokens;
            EXPECT_EQ(cache.CountRects(id, 8), 0) << c.tokens;
            continue;
        }
        if (!c.rect) {
            EXPECT_FALSE(cache.GetRect(id, c.key, r, 1)) << c.tokens;
            continue;
        }
        ASSERT_TRUE(cache.GetRect(id, c.key, r, 1)) << c.tokens;
        EXPECT_EQ(Text(r), c.rect) << c.tokens;
    }
}

TEST_F(BitmapCache, AFailedDataResourceIsReadAgainOnTheNextQuestion)
{
    wdtest::CompileResources("7150 RCDATA\nBEGIN\n5602, 8, \"0,0,2\", 5605, 65535\nEND\n");
    const zwdBitmapID id(wdtest::kPicture, nullptr, 7150, nullptr);
    // Three numbers do not make a rectangle, so the resource fails and counts as empty.
    EXPECT_EQ(cache.CountRects(id, 8), 0);
    // The same id now has a readable resource. The count of 1 shows that the earlier failure was
    // not remembered.
    wdtest::CompileResources("7150 RCDATA\nBEGIN\n5602, 8, \"0, 0, 2, 2\", 5605, 65535\nEND\n");
    EXPECT_EQ(cache.CountRects(id, 8), 1);
}

TEST(SharedPalette, TheApplicationsPaletteWithoutSourceBuildsNothing)
{
    wdtest::RegisterTestResources();
    fvplatform::Harness harness;
    NoFrameApp app;
    auto* own = new zafPalette;
    LOGPALETTE* lp = zafAllocLogPalette(2);
    ASSERT_NE(lp, nullptr);
    ASSERT_TRUE(own->CreateFromLogPalette(lp));
    // The log palette is only the input for creating the palette and is freed once that is done.
    zafFreeLogPalette(lp);
    app.SetPalette(own);
    zwdPalette palette;
    EXPECT_EQ(palette.GetPalette(), own);
    // A palette the application already has is returned as it is, so no source bitmap is ever
    // chosen.
    EXPECT_EQ(palette.GetSource(), nullptr);
    EXPECT_EQ(app.GetPalette(), own);
}

TEST(SharedPalette, BuiltFromResource5600AndHandedToTheApplication)
{
    wdtest::RegisterTestResources();
    fvplatform::Harness harness;
    NoFrameApp app;
    ASSERT_EQ(app.GetPalette(), nullptr);
    zwdPalette palette;
    // With none in the application, the first call picks bitmap 5600 as the source, builds the
    // palette and stores it in the application.
    zafPalette* built = palette.GetPalette();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(app.GetPalette(), built);
    ASSERT_NE(palette.GetSource(), nullptr);
    EXPECT_EQ(palette.GetSource()->resourceId, 5600u);
    EXPECT_EQ(built->GetEntryCount(), 256);
    COLORREF red = 0;
    built->GetEntryColor(2, red);
    // The mask drops the top byte, which may carry palette flags, and compares the colour alone.
    EXPECT_EQ(red & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(palette.GetPalette(), built); // asked again: the same, not rebuilt
    // Another source builds again and hands the new one over.
    palette.SetSource(zwdBitmapID(wdtest::kPicture));
    // SetSource makes the next call build again even though the application already holds a
    // palette.
    zafPalette* again = palette.GetPalette();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(app.GetPalette(), again);
}

TEST(DeviceBitmap, BitfieldMasksComeBeforeThePixels)
{
    // A 4 x 1 white bitmap of 32 bits with its three masks after the header.
    aftest::BmpSpec white;
    white.width = 4;
    white.height = 1;
    white.bitCount = 32;
    white.compression = BI_BITFIELDS;
    // RGBQUAD stores blue, green, red, so these entries read as the masks 0x00FF0000, 0x0000FF00
    // and 0x000000FF.
    white.colors = {RGBQUAD{0, 0, 0xFF, 0}, RGBQUAD{0, 0xFF, 0, 0}, RGBQUAD{0xFF, 0, 0, 0}};
    std::vector<uint8_t> bytes = aftest::MakeBmp(white);
    // Four pixels of 4 bytes are the last 16 bytes, all set to white. If the masks were taken for
    // pixels, the first three would come out red, green and blue.
    std::fill(bytes.end() - 16, bytes.end(), uint8_t{0xFF});
    wdtest::Folder().Write("bitfields.bmp", bytes);
    wdtest::CompileResources("7010 BITMAP \"bitfields.bmp\"\n");
    zwdBitmapInfo info{zwdBitmapID(7010)};
    zpError status(0);
    std::unique_ptr<zafBitmap> bitmap(info.CreateDDBFromDIBResource(status));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->m_hObject);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetPixel(dc, x, 0) & 0xFFFFFF, 0xFFFFFFu) << x;
    // GDI wants the bitmap out of the device context before either is deleted; the unique_ptr
    // deletes the bitmap at the end of the test.
    SelectObject(dc, old);
    DeleteDC(dc);
}
