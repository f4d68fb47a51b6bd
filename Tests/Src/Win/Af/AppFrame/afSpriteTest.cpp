// Sprites: frames of image strips, owner notifications, hit tests and drawing
// into a back buffer and onto device contexts.
#include <gtest/gtest.h>

#include <memory>

#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// Holds copies of the rectangles, since the pointers are only good during the call. hasOld keeps a
// missing old rectangle apart from one that is all zeros.
struct Notice {
    UINT code;
    RECT now;
    bool hasOld;
    RECT old;
};

// Stands in for a sprite's owner and keeps every notification in order, so tests can check both
// what was sent and that nothing was.
class RecordingOwner : public zafSpriteOwner {
public:
    void Notify(zafSprite*, UINT code, uint16_t, const RECT* now, const RECT* old) override
    {
        seen.push_back(Notice{code, now ? *now : RECT{}, old != nullptr, old ? *old : RECT{}});
    }
    std::vector<Notice> seen;
};

// Compares field by field because RECT has no equality operator of its own.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr uint16_t kStrip = 4730;

// A 64 x 32 strip of 2 rows and 4 columns: index 0 is the transparent colour
// (white in the table), the frames carry 1 + row * 4 + column, each with a
// transparent top-left pixel.
class SpriteTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        aftest::BmpSpec s;
        s.width = 64;
        s.height = 32;
        s.colors = aftest::Ramp(256);
        s.colors[0] = RGBQUAD{255, 255, 255, 0};
        s.colors[255] = RGBQUAD{0, 0, 0, 0};
        // Each pixel's index names its frame. At (17, 16), row 1 and column 1 give 1 + 4 + 1 = 6,
        // while (16, 16) is a frame's corner and gives 0.
        s.pixel = [](int x, int y) {
            return static_cast<uint8_t>(x % 16 == 0 && y % 16 == 0 ? 0 : 1 + (y / 16) * 4 + x / 16);
        };
        folder.Write("strip.bmp", aftest::MakeBmp(s));
        folder.CompileBitmaps({{kStrip, "strip.bmp"}});
        // The application's palette comes from the same strip, so the indexes written above can be
        // looked up in it again.
        ASSERT_TRUE(app->CreatePaletteFromBitmap(nullptr, kStrip).IsOK());
    }
    void TearDown() override
    {
        // Takes the palette away before the base fixture goes down, as it was set after the base
        // came up.
        app->SetPalette(nullptr);
        AppFixture::TearDown();
    }
    // Loads the strip as 2 rows of 4 columns with white as the transparent colour. A failed load
    // is reported here, but the sprite is still returned.
    std::unique_ptr<zafSprite> Strip(bool paletteMode = true)
    {
        zpError status = 0;
        auto sprite = std::make_unique<zafSprite>(status, nullptr, kStrip, paletteMode, 2, 4, RGB(255, 255, 255));
        EXPECT_TRUE(status.IsOK()) << status.GetCode();
        return sprite;
    }
    aftest::BitmapFolder folder;
};

TEST_F(SpriteTest, StripsSplitIntoFrames)
{
    auto sprite = Strip();
    EXPECT_EQ(sprite->GetFrameWidth(), 16);
    EXPECT_EQ(sprite->GetFrameHeight(), 16);
    EXPECT_EQ(sprite->SetFrame(1, 3, false), 1);
    RECT frame;
    sprite->GetFrameRect(&frame);
    // Row 1, column 3 starts at 3 * 16 = 48 across and 1 * 16 = 16 down.
    EXPECT_TRUE(Same(frame, RECT{48, 16, 64, 32}));
    sprite->MoveTo(100, 50, false);
    RECT r;
    sprite->GetRect(&r);
    EXPECT_TRUE(Same(r, RECT{100, 50, 116, 66}));
    // The transparent colour became the nearest palette index.
    EXPECT_EQ(sprite->GetTransparentValue(), PALETTEINDEX(0));
    EXPECT_EQ(sprite->GetTransparentColor(), PALETTERGB(255, 255, 255));
    zpError status = 0;
    COLORREF expected = 0;
    // Entry 8 is the index carried by the frame at row 1, column 3: 1 + 4 + 3. The frame's centre
    // is well away from its transparent corner.
    app->GetPalette()->GetEntryColor(8, expected);
    EXPECT_EQ(sprite->FrameCenterColor(status), expected);
    EXPECT_TRUE(status.IsOK());
}

TEST_F(SpriteTest, FrameChangesThatChangeNothingTellNobody)
{
    auto sprite = Strip();
    RecordingOwner owner;
    sprite->SetOwner(&owner);
    // Frame (0, 0) is already current, and row 2 and column 4 are just past the last ones. All
    // three return 0 and leave the owner untold.
    EXPECT_EQ(sprite->SetFrame(0, 0, true), 0);
    EXPECT_EQ(sprite->SetFrame(2, 0, true), 0);
    EXPECT_EQ(sprite->SetFrame(0, 4, true), 0);
    EXPECT_TRUE(owner.seen.empty());
    EXPECT_EQ(sprite->SetFrame(1, 0, true), 1);
    ASSERT_EQ(owner.seen.size(), 1u);
    // The code tells the owner what changed: 32 for the frame, 16 for hiding and 8 for the depth.
    EXPECT_EQ(owner.seen[0].code, 32u);
    EXPECT_EQ(sprite->Show(true, false), 0);
    EXPECT_EQ(sprite->Show(false, false), 1);
    EXPECT_EQ(owner.seen.back().code, 16u);
    EXPECT_EQ(sprite->SetDepth(0, true), 0);
    EXPECT_EQ(sprite->SetDepth(3, true), 1);
    EXPECT_EQ(owner.seen.back().code, 8u);
    EXPECT_FALSE(owner.seen.back().hasOld);
    EXPECT_EQ(owner.seen.size(), 3u);
    // The owner was declared after the sprite and so is destroyed first. A sprite notifies its
    // owner on destruction, so it must be detached here or it would call into a dead object.
    sprite->SetOwner(nullptr);
}

TEST_F(SpriteTest, MovesTellBothRectanglesAndDestructionTellsOnce)
{
    // Declared outside the block so that it is still alive when the sprite's destructor notifies
    // it.
    RecordingOwner owner;
    {
        auto sprite = Strip();
        sprite->SetOwner(&owner);
        EXPECT_EQ(sprite->MoveTo(10, 20, true), 1);
        ASSERT_EQ(owner.seen.size(), 1u);
        EXPECT_EQ(owner.seen[0].code, 2u);
        EXPECT_TRUE(Same(owner.seen[0].now, RECT{10, 20, 26, 36}));
        ASSERT_TRUE(owner.seen[0].hasOld);
        EXPECT_TRUE(Same(owner.seen[0].old, RECT{0, 0, 16, 16}));
        EXPECT_EQ(sprite->MoveTo(10, 20, true), 0);
        EXPECT_EQ(sprite->MoveTo(11, 20, false), 1);
        // The third argument of MoveTo selects the code: 2 when true, as above, and 1 when false.
        EXPECT_EQ(owner.seen.back().code, 1u);
        owner.seen.clear();
    }
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_EQ(owner.seen[0].code, 64u);
    // The farewell carries the sprite's last place, after the move to 11.
    EXPECT_TRUE(Same(owner.seen[0].now, RECT{11, 20, 27, 36}));
}

TEST_F(SpriteTest, HitTestsMissTransparentPixels)
{
    auto sprite = Strip();
    sprite->MoveTo(100, 100, false);
    EXPECT_FALSE(sprite->HitTest(POINT{100, 100}));
    EXPECT_TRUE(sprite->HitTest(POINT{101, 100}));
    EXPECT_FALSE(sprite->HitTest(POINT{99, 105})); // outside
    // The right edge is exclusive: 16 pixels from 100 end at 115.
    EXPECT_FALSE(sprite->HitTest(POINT{116, 105}));
    // A frame can be tested without making it current; the row and column are passed in.
    EXPECT_FALSE(sprite->HitTest(POINT{100, 100}, 1, 2)); // another frame's transparent corner
    // Ids grow with every sprite.
    auto other = Strip();
    EXPECT_GT(other->GetId(), sprite->GetId());
}

// Frame (1, 1) carries index 6. The sprite stands at (2, 2) and the drawing adds an offset of 3
// across, so it covers (5, 2) through (20, 17). The fill value 200 shows which pixels were left
// alone.
TEST_F(SpriteTest, DrawingIntoABackBufferSkipsTheTransparentIndex)
{
    auto sprite = Strip();
    sprite->SetFrame(1, 1, false);
    sprite->MoveTo(2, 2, false);
    zpError status = 0;
    zafDIB back(status, 40, 40, nullptr);
    ASSERT_TRUE(status.IsOK());
    back.FillRect(RECT{0, 0, 40, 40}, PALETTEINDEX(200));
    sprite->Draw(status, back, RECT{0, 0, 40, 40}, true, 3, 0);
    EXPECT_EQ(*back.GetPixelAddress(5, 2), 200); // the transparent corner
    EXPECT_EQ(*back.GetPixelAddress(6, 2), 6);
    EXPECT_EQ(*back.GetPixelAddress(20, 17), 6);
    EXPECT_EQ(*back.GetPixelAddress(21, 17), 200);
    sprite->Show(false, false);
    back.FillRect(RECT{0, 0, 40, 40}, PALETTEINDEX(200));
    EXPECT_TRUE(sprite->Draw(status, back, RECT{0, 0, 40, 40}, false, 0, 0).IsOK());
    // Without the offset a visible sprite would put 6 here, so the 200 shows that a hidden one
    // draws nothing.
    EXPECT_EQ(*back.GetPixelAddress(6, 2), 200);
}

TEST_F(SpriteTest, DeviceBitmapsDrawThroughTheirMask)
{
    auto sprite = Strip();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    zpError status = 0;
    sprite->ConvertToDeviceBitmap(status, dc);
    ASSERT_TRUE(status.IsOK());
    EXPECT_FALSE(sprite->IsPaletteMode());
    // Conversion leaves palette mode, so the transparent value is now a real colour instead of an
    // index.
    EXPECT_EQ(sprite->GetTransparentValue(), RGB(255, 255, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 32, 32};
    ::FillRect(dc, &all, red);
    DeleteObject(red);
    ASSERT_TRUE(sprite->DrawThrough(status, dc, all, 1, 4, 4).IsOK());
    // The red fill shows through the frame's transparent corner, and again at 20, the first column
    // right of the 16-pixel frame placed at 4.
    EXPECT_EQ(GetPixel(dc, 4, 4) & 0xFFFFFF, RGB(255, 0, 0));
    COLORREF one = 0;
    app->GetPalette()->GetEntryColor(1, one);
    EXPECT_EQ(GetPixel(dc, 5, 4) & 0xFFFFFF, one & 0xFFFFFF);
    EXPECT_EQ(GetPixel(dc, 20, 4) & 0xFFFFFF, RGB(255, 0, 0));
    // Now the mask answers the hit tests.
    EXPECT_FALSE(sprite->HitTest(POINT{0, 0}));
    EXPECT_TRUE(sprite->HitTest(POINT{1, 0}));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST_F(SpriteTest, LoadFailuresLeaveNoPicture)
{
    zpError status = 0;
    zafSprite missing(status, nullptr, 4739, true, 1, 1, 0xFFFFFF);
    // No bitmap has this id. The two modes report that with different codes, 149 with a palette
    // and 25002 without.
    EXPECT_EQ(status.GetCode(), 149);
    status = 0;
    zafSprite device(status, nullptr, 4739, false, 1, 1, 0xFFFFFF);
    EXPECT_EQ(status.GetCode(), 25002);
    app->SetPalette(nullptr);
    // Cleared again because the status still holds the error from the load before.
    status = 0;
    zafSprite noPalette(status, nullptr, kStrip, true, 1, 1, 0xFFFFFF);
    EXPECT_EQ(status.GetCode(), 10250);
    EXPECT_EQ(noPalette.GetBitmap(), nullptr);
    // The constructor reports failure through the status and still leaves an object; with no
    // picture, it is hit nowhere.
    EXPECT_FALSE(noPalette.HitTest(POINT{0, 0}));
}

} // namespace
