// Drawing destinations: a tree drawn straight into a device context and
// through each off-screen kind gives the same pixels; drawing outside a
// destination's area draws nothing.
#include "Src/Low/ET/WinDraw/wdDest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinDraw/wdDraw.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Tests/Src/Low/ET/WinDraw/wdTestFixture.h"

namespace {

// A node that asks its destination for one thing.
class Probe : public zwdDraw {
public:
    // The callback gets the node and the destination at each draw, so one class can stand for
    // pictures, tiles and text.
    explicit Probe(const RECT& rect, std::function<void(Probe&, zwdDestination*)> draw) : mDraw(std::move(draw))
    {
        SetRect(rect);
    }
    void Draw(zwdDestination* destination) override { mDraw(*this, destination); }
    // The place is mapped at draw time, since the same node is drawn into several destinations.
    RECT In(zwdDestination* destination) const { return MapRectToDestination(GetRect(), destination); }

private:
    std::function<void(Probe&, zwdDestination*)> mDraw;
};

// A memory context over a screen-compatible bitmap.
struct Canvas {
    // The bitmap is made compatible with the screen and not with the memory context: a new memory
    // context holds a monochrome bitmap, and a bitmap compatible with that would be monochrome
    // too.
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        CDC screenDC(screen);
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&screenDC, width, height);
        // The handle came from GetDC and has to go back through ReleaseDC. Both members are
        // cleared first, because the CDC destructor would otherwise delete a handle it does not
        // own.
        screenDC.m_hDC = screenDC.m_hAttribDC = nullptr;
        ReleaseDC(nullptr, screen);
        previous = dc.SelectObject(&bitmap);
    }
    // Members are destroyed in reverse order, the bitmap before the context. GDI does not delete a
    // bitmap that is still selected, so the earlier one is selected back first.
    ~Canvas() { dc.SelectObject(previous); }
    fvplatform::gdi::Image Image()
    {
        fvplatform::gdi::Image image;
        EXPECT_TRUE(fvplatform::gdi::GetDCImage(dc.m_hDC, image));
        return image;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

// White ground; a picture, a transparent picture, a tiled bitmap and a fill in a subtree.
std::unique_ptr<zwdFill> MakeTree()
{
    auto root = std::make_unique<zwdFill>(RECT{0, 0, 64, 40}, 0x00FFFF);
    // The ground is painted under the children as well, so the transparent picture has yellow
    // behind its see-through pixels.
    root->SetCutOutChildren(false);
    zpError status(kNoError);
    // Nodes in the group have coordinates relative to it, so its corner shifts them by (4, 4): the
    // blue fill at 36,10,50,20 lands on 40,14,54,24 of the window. The nodes are handed over with
    // ownership, and the caller holds only the root.
    auto* group = new zwdDraw;
    group->SetRect(RECT{4, 4, 60, 36});
    root->AddChild(status, group, true);
    group->AddChild(status, new Probe(RECT{0, 0, 8, 6}, [](Probe& p, zwdDestination* d) {
                        RECT dst = p.In(d), src{0, 0, 8, 6};
                        EXPECT_TRUE(d->DrawCachedBitmap(&dst, &src, zwdBitmapID(wdtest::kPicture)));
                    }),
                    true);
    group->AddChild(status, new Probe(RECT{10, 0, 16, 6}, [](Probe& p, zwdDestination* d) {
                        RECT dst = p.In(d), src{0, 0, 6, 6};
                        EXPECT_TRUE(d->DrawCachedBitmapTransparent(&dst, &src, zwdBitmapID(wdtest::kMasked),
                                                                   0xFFFFFF));
                    }),
                    true);
    // The area is 30 by 19 and the tile 4 by 3, so neither side divides evenly and the last column
    // and row are cut: 30 = 7 * 4 + 2 and 19 = 6 * 3 + 1. The tile starts at (1, 1) in its bitmap,
    // which makes a lost source offset visible. The pattern's origin is the mapped corner of the
    // area.
    group->AddChild(status, new Probe(RECT{0, 10, 30, 29}, [](Probe& p, zwdDestination* d) {
                        RECT area = p.In(d), tile{1, 1, 5, 4};
                        zpError s(kNoError);
                        EXPECT_TRUE(d->TileCachedBitmap(s, &area, &tile, zwdBitmapID(wdtest::kPlain), nullptr,
                                                        POINT{area.left, area.top})
                                        .IsOK());
                    }),
                    true);
    group->AddChild(status, new zwdFill(RECT{36, 10, 50, 20}, 0xFF0000), true);
    // With the group's shift this is 24,4,60,13, the value of kTextRect. Move one and the other
    // has to follow.
    group->AddChild(status, new Probe(RECT{20, 0, 56, 9}, [](Probe& p, zwdDestination* d) {
                        RECT r = p.In(d);
                        d->DrawTextInRect(&r, "W2", nullptr, DT_LEFT | DT_TOP | DT_SINGLELINE, 0x000000,
                                          0xFFFFFF, OPAQUE);
                    }),
                    true);
    EXPECT_TRUE(status.IsOK());
    return root;
}

// Paints the tree from scratch in the given cache mode and returns the pixels. The tree is reused
// between calls, so dirty marks are set and kept images dropped before each drawing; otherwise a
// call could show what an earlier mode left behind.
fvplatform::gdi::Image Draw(zwdDraw& root, int cacheMode)
{
    Canvas canvas(64, 40);
    // Black differs from the yellow ground, so a place the root fails to paint shows up.
    canvas.dc.FillSolidRect(0, 0, 64, 40, 0x000000);
    root.SetCacheMode(cacheMode);
    root.MarkSubtreeDirty();
    root.DropImages();
    // As a paint does: the shared palette realized in the window's context.
    zafRealizePalette realize(canvas.dc.m_hDC, zwdGetSharedPalette());
    zwdDCDestination destination(&root, &canvas.dc);
    const RECT all{0, 0, 64, 40};
    destination.SetArea(all);
    root.DrawSubtree(&destination, all);
    return canvas.Image();
}

// The text node's place in the window.
constexpr RECT kTextRect{24, 4, 60, 13};

// Whether two images agree outside a rectangle, and the dark pixels inside it.
bool SameOutside(const fvplatform::gdi::Image& a, const fvplatform::gdi::Image& b, const RECT& r)
{
    // Sizes are compared first, because the loops take their bounds from one image and read both.
    // The rectangle's right and bottom edges lie outside it, as usual for a RECT.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// A pixel counts when its two low bytes, blue and green, are both under 0x60. Black ink passes;
// the yellow ground has green 0xFF and does not.
int DarkInside(const fvplatform::gdi::Image& a, const RECT& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += (a.At(x, y) & 0xFF) < 0x60 && ((a.At(x, y) >> 8) & 0xFF) < 0x60;
    return n;
}

std::string PngPath(const char* name) { return ::testing::TempDir() + "/" + name + ".png"; }

// Saves the process-wide drawing mode before each test and puts it back afterwards with the
// default screen capabilities. TearDown also runs after a failed ASSERT, so tests may change both
// freely.
class Destinations : public ::testing::Test {
protected:
    void SetUp() override
    {
        wdtest::RegisterTestResources();
        saved = zwdGetDrawingMode();
    }
    void TearDown() override
    {
        zwdGetDrawingMode() = saved;
        fvplatform::SetScreenCaps(fvplatform::ScreenCaps{});
    }
    zwdDrawingMode saved;
};

} // namespace

TEST_F(Destinations, DirectAndOffscreenDrawingGiveTheSamePixels)
{
    ASSERT_TRUE(zwdUseDIB()); // the headless display shows more than 256 colours
    auto tree = MakeTree();
    const auto direct = Draw(*tree, kwdDrawDirect);
    const auto throughDIB = Draw(*tree, kwdDrawThroughImage);
    EXPECT_TRUE(fvplatform::gdi::WriteImagePng(direct, PngPath("wd-direct")));
    EXPECT_TRUE(fvplatform::gdi::WriteImagePng(throughDIB, PngPath("wd-dib")));
    // Image pixels hold alpha, red, green and blue from the top byte down, while a COLORREF has
    // red in its low byte: the ground 0x00FFFF reads as 0xFFFFFF00. Positions are in the window,
    // so (11, 9) is pixel (7, 5) of the picture placed at (4, 4).
    EXPECT_EQ(direct.At(1, 1), 0xFFFFFF00u);  // the yellow ground
    EXPECT_EQ(direct.At(4, 4), 0xFFFF0000u);  // the picture's red quarter
    EXPECT_EQ(direct.At(11, 9), 0xFF808080u); // its grey quarter
    EXPECT_EQ(direct.At(14, 4), 0xFFFFFF00u); // the masked picture's white shows the ground
    EXPECT_EQ(direct.At(16, 6), 0xFFFF0000u); // its red square
    EXPECT_EQ(direct.At(40, 14), 0xFF0000FFu); // the blue fill of the subtree
    // The DIB kind draws text as a text sprite over its whole rectangle,
    // where a device context paints behind the glyphs only: the same
    // elsewhere, and ink in the text's place in both.
    EXPECT_TRUE(SameOutside(direct, throughDIB, kTextRect));
    EXPECT_GT(DarkInside(direct, kTextRect), 8);
    EXPECT_GT(DarkInside(throughDIB, kTextRect), 8);

    // The same tree on a display of 16 colours: device bitmaps.
    zwdGetDrawingMode().useDIB = -1;
    // With useDIB at -1 the choice is open, and the next zwdUseDIB() makes it from the screen's
    // capabilities. They have to be in place before that call.
    fvplatform::ScreenCaps caps;
    caps.numColors = 16;
    caps.bitsPixel = 4;
    fvplatform::SetScreenCaps(caps);
    ASSERT_FALSE(zwdUseDIB());
    // Full colours come back before the drawing, so the stored choice is what separates these two
    // images from the first two.
    fvplatform::SetScreenCaps(fvplatform::ScreenCaps{});
    EXPECT_FALSE(zwdUseDIB()); // decided once, not asked again
    // Bitmaps cached by the earlier draws belong to DIB mode. Emptying the list makes the next
    // draws load them again for device bitmaps; the Clear at the end does the same for whatever
    // runs next.
    zwdGetBitmapList().Clear();
    const auto directDDB = Draw(*tree, kwdDrawDirect);
    const auto throughDDB = Draw(*tree, kwdDrawThroughImage);
    EXPECT_TRUE(fvplatform::gdi::WriteImagePng(throughDDB, PngPath("wd-ddb")));
    // Here the whole image is compared, text included, because both ways now draw the text through
    // a device context.
    EXPECT_TRUE(direct == directDDB);
    EXPECT_TRUE(direct == throughDDB);
    zwdGetBitmapList().Clear();
}

TEST_F(Destinations, TextInARectangleRestoresTheContext)
{
    Canvas canvas(80, 30);
    canvas.dc.FillSolidRect(0, 0, 80, 30, 0xFFFFFF);
    // Colours and mode all differ from those passed to DrawTextInRect below, so a value it failed
    // to put back would be noticed.
    canvas.dc.SetTextColor(0x00FF00);
    canvas.dc.SetBkColor(0x0000FF);
    canvas.dc.SetBkMode(OPAQUE);
    zwdDCDestination destination(nullptr, &canvas.dc);
    destination.SetArea(RECT{0, 0, 80, 30});
    RECT rect{2, 2, 78, 28};
    destination.DrawTextInRect(&rect, "Wage", nullptr, DT_LEFT | DT_TOP | DT_SINGLELINE, 0x000000, 0xFFFFFF,
                               TRANSPARENT);
    EXPECT_EQ(canvas.dc.GetTextColor(), 0x00FF00u);
    EXPECT_EQ(canvas.dc.GetBkColor(), 0x0000FFu);
    EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
    const auto image = canvas.Image();
    int dark = 0;
    for (uint32_t p : image.pixels)
        dark += (p & 0xFF) < 0x80;
    EXPECT_GT(dark, 10);
    // A rectangle that starts outside the area draws nothing.
    Canvas other(80, 30);
    other.dc.FillSolidRect(0, 0, 80, 30, 0xFFFFFF);
    zwdDCDestination small(nullptr, &other.dc);
    small.SetArea(RECT{0, 0, 10, 10});
    RECT outside{20, 12, 78, 28};
    small.DrawTextInRect(&outside, "Wage", nullptr, DT_LEFT | DT_TOP | DT_SINGLELINE, 0, 0xFFFFFF, OPAQUE);
    // The loop reads a data member of a temporary image. Binding to the member keeps the whole
    // image alive until the loop ends.
    for (uint32_t p : other.Image().pixels)
        ASSERT_EQ(p, 0xFFFFFFFFu);
}

TEST_F(Destinations, DrawingOutsideTheAreaDrawsNothing)
{
    Canvas canvas(40, 40);
    canvas.dc.FillSolidRect(0, 0, 40, 40, 0xFFFFFF);
    const auto before = canvas.Image();
    zwdDCDestination dc(nullptr, &canvas.dc);
    dc.SetArea(RECT{0, 0, 10, 10});
    // The area ends at 10 and this rectangle starts at 20, so they share no pixel. The bitmap
    // calls still report success: having nothing to draw is not an error.
    const RECT outside{20, 20, 30, 30}, source{0, 0, 8, 6};
    dc.FillRects(&outside, 0x000000, nullptr);
    EXPECT_TRUE(dc.DrawCachedBitmapTransparent(&outside, &source, zwdBitmapID(wdtest::kMasked), 0xFFFFFF));
    zpError status(kNoError);
    const RECT tile{0, 0, 4, 4};
    EXPECT_TRUE(dc.TileCachedBitmap(status, &outside, &tile, zwdBitmapID(wdtest::kPlain), nullptr, POINT{0, 0})
                    .IsOK());
    // This tile runs from 2 to 2 and has no width, so stepping by it would never cross the area.
    // It has to be taken as nothing to draw, although the area itself is valid.
    const RECT zeroTile{2, 2, 2, 6};
    const RECT inside{0, 0, 10, 10};
    EXPECT_TRUE(dc.TileCachedBitmap(status, &inside, &zeroTile, zwdBitmapID(wdtest::kPlain), nullptr, POINT{0, 0})
                    .IsOK());
    // One comparison covers the fill, the transparent picture and both tile calls above.
    EXPECT_TRUE(canvas.Image() == before);
    // A bitmap the cache cannot give: 0, and 10250 for a tile.
    EXPECT_FALSE(dc.DrawCachedBitmap(&inside, &source, zwdBitmapID(7999)));
    EXPECT_EQ(dc.TileCachedBitmap(status, &inside, &tile, zwdBitmapID(7999), nullptr, POINT{0, 0}).GetCode(),
              10250);
    // The failed loads leave no entry for the bitmap in the list.
    EXPECT_EQ(zwdGetBitmapList().FindInUse(zwdBitmapID(7999)), nullptr);
}

TEST_F(Destinations, DIBDestinationKinds)
{
    zpError status(kNoError);
    zafDIB dib(status, 20, 20, zwdGetSharedPalette());
    ASSERT_TRUE(status.IsOK());
    zwdDIBDestination destination(nullptr, &dib);
    destination.SetArea(RECT{0, 0, 20, 20});
    EXPECT_TRUE(destination.IsOffscreen());
    EXPECT_EQ(destination.GetExtent(), CSize(20, 20));
    const RECT r{0, 0, 5, 5};
    EXPECT_TRUE(destination.DrawBitmapDC(&r, &r, nullptr)); // nothing to do: success
    zwdBitmapDC none(static_cast<CBitmap*>(nullptr));
    EXPECT_TRUE(destination.DrawBitmapDC(&r, &r, &none));
    // The high byte 1 is GDI's PALETTEINDEX form: the colour is palette entry 3, and the DIB's
    // pixels receive the index 3 itself.
    destination.FillRects(&r, 0x01000003, nullptr);
    EXPECT_EQ(*dib.GetPixelAddress(2, 2), 3);
    EXPECT_EQ(*dib.GetPixelAddress(6, 6), 0);
    // Outside DIB mode the cached draws answer 0 without drawing.
    zwdGetDrawingMode().useDIB = 0;
    const RECT all{0, 0, 20, 20};
    // The picture can be loaded, as the tree test shows, so the refusal comes from the mode alone.
    EXPECT_FALSE(destination.DrawCachedBitmap(&all, &all, zwdBitmapID(wdtest::kPicture)));
    EXPECT_FALSE(destination.DrawCachedBitmapTransparent(&all, &all, zwdBitmapID(wdtest::kPicture), 0xFFFFFF));
    // The earlier fill stopped at 5, so (10, 10) would differ from 0 only if one of the refused
    // draws had written there.
    EXPECT_EQ(*dib.GetPixelAddress(10, 10), 0);
}

TEST_F(Destinations, BitmapDCWithoutBitmap)
{
    zwdBitmapDC dc(static_cast<CBitmap*>(nullptr));
    EXPECT_EQ(dc.GetSize(), CSize(0, 0));
    Canvas canvas(10, 10);
    const RECT r{0, 0, 5, 5};
    // Blits fail in both directions without a bitmap, whereas DrawBitmapDC on a DIB destination
    // takes the same empty object as success.
    EXPECT_FALSE(dc.BlitTo(&canvas.dc, &r, &r));
    EXPECT_FALSE(dc.BlitFrom(&canvas.dc, &r, &r));
    zwdBitmapDC made(12, 7);
    EXPECT_EQ(made.GetSize(), CSize(12, 7));
    EXPECT_TRUE(made.BlitFrom(&canvas.dc, &r, &r));
}

TEST_F(Destinations, DDBDestinationCopiesItsBitmapAndDCKindsNeedAContext)
{
    zpError status(kNoError);
    zwdBitmapDC source(12, 7);
    ASSERT_NE(source.GetBitmap(), nullptr);
    // The destination works on the bitmap held by source, which is declared earlier and therefore
    // outlives it.
    zwdDDBDestination ddb(nullptr, source.GetBitmap());
    ddb.SetArea(RECT{0, 0, 12, 7});
    EXPECT_TRUE(ddb.IsOffscreen());
    wdtest::RecordingDestination target;
    EXPECT_TRUE(ddb.CopyTo(status, &target).IsOK());
    // The recording target writes down the call instead of drawing; the rectangle it reports
    // equals the area set above.
    EXPECT_EQ(target.log, std::vector<std::string>{"copy 0,0,12,7"});
    zwdDCDestination noDC(nullptr, nullptr);
    EXPECT_EQ(noDC.GetExtent(), CSize(0, 0));
    const RECT r{0, 0, 5, 5};
    EXPECT_FALSE(noDC.DrawCachedBitmap(&r, &r, zwdBitmapID(wdtest::kPicture)));
    EXPECT_EQ(noDC.CopyTo(status, &target).GetCode(), 10250);
}

TEST_F(Destinations, ClipRectangleAndExcludedRectangles)
{
    Canvas canvas(20, 20);
    canvas.dc.FillSolidRect(0, 0, 20, 20, 0xFFFFFF);
    zwdDCDestination dc(nullptr, &canvas.dc);
    dc.SetArea(RECT{0, 0, 20, 20});
    const RECT clip{0, 0, 10, 10};
    dc.SetClipRect(&clip);
    zwdRectList excluded;
    ASSERT_TRUE(excluded.Add(RECT{0, 0, 5, 5}).IsOK());
    // Exclusion narrows the clip set just before. What remains is the 10 by 10 square without its
    // 5 by 5 corner, so the fill of the full canvas reaches 75 pixels.
    dc.ExcludeClipRects(&excluded);
    const RECT all{0, 0, 20, 20};
    dc.FillRects(&all, 0x000000, nullptr);
    const auto image = canvas.Image();
    EXPECT_EQ(image.At(2, 2), 0xFFFFFFFFu);   // excluded
    EXPECT_EQ(image.At(7, 7), 0xFF000000u);   // inside the clip
    EXPECT_EQ(image.At(15, 15), 0xFFFFFFFFu); // outside it
    // The DIB kind has no clip region: both do nothing there.
    zpError status(kNoError);
    zafDIB dib(status, 4, 4, zwdGetSharedPalette());
    zwdDIBDestination d(nullptr, &dib);
    // Nothing is compared for these two calls; they only have to return.
    d.SetClipRect(&clip);
    d.ExcludeClipRects(&excluded);
}
