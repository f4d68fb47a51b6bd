// The progress bar's blocks and incremental painting, the progress box
// dialog's layout, and the progress box that builds it from its resources.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afProgress.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// Block edges are found by exact comparison with this colour, so it has to differ from the
// background. Passing it for both colours is what triggers the fallback tested further down.
constexpr COLORREF kBlock = RGB(0, 0, 200);
constexpr COLORREF kBack = RGB(200, 200, 200);

class ProgressBarTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The bar lives behind a pointer so that TearDown can destroy it at a chosen moment,
        // before the base fixture is taken down.
        bar = std::make_unique<zafProgressBar>();
        // The edge takes two pixels each side: a client area of 200 x 15.
        ASSERT_TRUE(bar->Create(main, WS_CHILD | WS_VISIBLE, CRect(0, 0, 204, 19), 1600));
        // The range goes in as maximum, background colour, block colour. With a maximum of 100 on
        // a 200-pixel client, one position step is worth two pixels.
        bar->SetRange(100, kBack, kBlock);
    }
    void TearDown() override
    {
        bar.reset();
        AppFixture::TearDown();
    }
    // Reads the bar's own surface, not the screen, so a paint must have happened first. The
    // default row 7 is the middle of the 15-pixel client, and the mask drops the high byte so that
    // results compare equal to plain RGB values.
    COLORREF At(int x, int y = 7) { return ::GetPixel(bar->GetSurface()->m_hDC, x, y) & 0xFFFFFF; }
    // The left edges of the blocks along a row of the surface.
    std::vector<int> BlockStarts()
    {
        std::vector<int> starts;
        // A start is a block-coloured pixel whose left neighbour has another colour, so blocks are
        // counted apart only because gaps separate them. The x == 0 test keeps At from being asked
        // for column -1.
        for (int x = 0; x < 200; ++x)
            if (At(x) == kBlock && (x == 0 || At(x - 1) != kBlock))
                starts.push_back(x);
        return starts;
    }
    std::unique_ptr<zafProgressBar> bar;
};

// Position 50 of 100 reaches pixel 100. Blocks are 10 pixels wide and start every 12 from pixel 1,
// so the ninth starts at 1 + 8 * 12 = 97. It starts before 100 and is painted whole, through 106.
TEST_F(ProgressBarTest, HalfwayFillsNineBlocksUpToTheMiddle)
{
    CRect client;
    bar->GetClientRect(&client);
    ASSERT_EQ(client.Width(), 200);
    ASSERT_EQ(client.Height(), 15);
    bar->SetPos(50);
    // Forces the paint now; SetPos alone does not promise that the surface is up to date.
    bar->UpdateWindow();
    ASSERT_NE(bar->GetSurface(), nullptr);
    std::vector<int> starts = BlockStarts();
    ASSERT_EQ(starts.size(), 9u);
    EXPECT_EQ(starts.front(), 1);
    EXPECT_EQ(starts.back(), 97);
    EXPECT_EQ(At(106), kBlock);
    EXPECT_EQ(At(107), kBack);
    EXPECT_EQ(At(97, 0), kBack); // a one-pixel band above the blocks
    // The drawn end is where the next block would start, 97 + 12 = 109, not the last painted
    // pixel.
    EXPECT_EQ(bar->GetDrawnEnd(), 109);
}

// A red pixel planted at 150, right of all blocks, acts as the probe: it survives an incremental
// paint and is wiped out by a full one.
TEST_F(ProgressBarTest, TheSamePositionAgainPaintsNothingNewAndASmallerOneStartsOver)
{
    bar->SetPos(50);
    bar->UpdateWindow();
    ::SetPixel(bar->GetSurface()->m_hDC, 150, 7, RGB(255, 0, 0));
    bar->SetPos(50);
    // SetPos already decides how the next paint will work, so the flag is read before
    // UpdateWindow.
    EXPECT_TRUE(bar->IsIncremental());
    bar->UpdateWindow();
    EXPECT_EQ(At(150), RGB(255, 0, 0));
    bar->SetPos(20);
    EXPECT_FALSE(bar->IsIncremental());
    bar->UpdateWindow();
    EXPECT_EQ(At(150), kBack);
    // Position 20 reaches pixel 40: the block at 37 still starts before it, the one at 49 does
    // not.
    EXPECT_EQ(BlockStarts(), (std::vector<int>{1, 13, 25, 37}));
    EXPECT_EQ(bar->GetDrawnEnd(), 49);
    // Forward again: redrawn from the start with the new blocks.
    bar->SetPos(26);
    bar->UpdateWindow();
    // Position 26 reaches pixel 52, so the block starting at 49 joins the four from before.
    EXPECT_EQ(BlockStarts().size(), 5u);
}

TEST_F(ProgressBarTest, PositionsStopAtTheMaximumAndNothingIsDrawnAtZero)
{
    bar->SetPos(500);
    EXPECT_EQ(bar->GetPos(), 100);
    bar->UpdateWindow();
    // The last block starts at 1 + 16 * 12 = 193, leaving only seven of its ten pixels inside the
    // client area.
    EXPECT_EQ(BlockStarts().back(), 193);
    bar->SetPos(0);
    bar->UpdateWindow();
    EXPECT_TRUE(BlockStarts().empty());
    // With no blocks, the drawn end falls back to the left edge of the first one.
    EXPECT_EQ(bar->GetDrawnEnd(), 1);
}

// With one colour for both, progress would be invisible, so the bar replaces the pair by system
// colours. Pixel 5 lies in the first block and pixel 150 beyond the half that is filled.
TEST_F(ProgressBarTest, EqualColoursFallBackToFaceBlocksOnText)
{
    bar->SetRange(100, kBlock, kBlock);
    bar->SetPos(50);
    bar->UpdateWindow();
    EXPECT_EQ(At(5), zafSysInfo::GetColor(COLOR_BTNFACE) & 0xFFFFFF);
    EXPECT_EQ(At(150), zafSysInfo::GetColor(COLOR_BTNTEXT) & 0xFFFFFF);
}

// The strings cover the cases the tests need: a message with a reference name, a caption, a
// message shorter than the title, and one of 300 characters that runs into the width limit.
class ProgressBoxTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        fvplatform::RegisterStringResource(nullptr, 4870, "Calculating for #APPNAME#");
        fvplatform::RegisterStringResource(nullptr, 4871, "Working");
        fvplatform::RegisterStringResource(nullptr, 4872, "Hi");
        fvplatform::RegisterStringResource(nullptr, 4873, std::string(300, 'w').c_str());
    }
    static std::string Title(const zafProgressBox& box) { return fvplatform::Harness::Text(box.GetWindow()->m_hWnd); }
};

TEST_F(ProgressBoxTest, TheCaptionIsItsStringOrTheApplicationsName)
{
    zafProgressBox named(4870, zafProgressBox::kFromString, 4871, 0, 0, 0);
    ASSERT_NE(named.GetWindow()->m_hWnd, nullptr);
    EXPECT_EQ(Title(named), "Working");
    // Constructing the box is enough to create and show its window; no further call is made.
    EXPECT_TRUE(named.GetWindow()->IsWindowVisible());
    // 65535 as the caption's id means no string, and the application's name takes its place.
    zafProgressBox plain(4870, zafProgressBox::kFromString, 65535, 0, 0, 0);
    EXPECT_EQ(Title(plain), std::string(AfxGetAppName()));
    EXPECT_EQ(plain.GetTemplateId(), zafProgressBox::kGenericTemplate);
    EXPECT_EQ(plain.GetIconId(), zafProgressBox::kGenericIcon);
}

TEST_F(ProgressBoxTest, AReferenceNameInTheMessageShowsItsText)
{
    zafProgressBox box(4870, zafProgressBox::kFromString | zafProgressBox::kShowBar, 4871, 0, 0, 0);
    const std::string expected = std::string("Calculating for ") + AfxGetAppName();
    EXPECT_EQ(std::string(box.GetMessage().GetText()), expected);
    HWND message = ::GetDlgItem(box.GetWindow()->m_hWnd, 1000);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(message), expected);
    // The bar takes the icon's control id and the window's width less the margins.
    HWND bar = ::GetDlgItem(box.GetWindow()->m_hWnd, zafProgressBox::kGenericIcon);
    ASSERT_NE(bar, nullptr);
    // The child found by id and the dialog's bar object must be the same window, or SetPos would
    // move a bar nobody sees.
    EXPECT_EQ(bar, box.GetWindow()->GetBar().m_hWnd);
    box.GetWindow()->SetPos(40);
    EXPECT_EQ(box.GetWindow()->GetBar().GetPos(), 40);
}

TEST_F(ProgressBoxTest, BarAndIconNeedAMessageOrTemplateFlag)
{
    // Without kFromString the bar and icon flags are dropped, although both were passed. The
    // second box below differs only in that flag and keeps them.
    zafProgressBox box(4870, zafProgressBox::kShowBar | zafProgressBox::kShowIcon, 4871, 300, 0, 0);
    EXPECT_FALSE(box.ShowsBar());
    EXPECT_FALSE(box.ShowsIcon());
    EXPECT_EQ(box.GetTemplateId(), 65535);
    EXPECT_TRUE(box.GetMessage().IsEmpty());
    // No template of that id: no window, and nothing breaks.
    EXPECT_EQ(box.GetWindow()->m_hWnd, nullptr);
    zafProgressBox withBoth(4870, zafProgressBox::kFromString | zafProgressBox::kShowBar | zafProgressBox::kShowIcon,
                            4871, 300, 0, 0);
    EXPECT_TRUE(withBoth.ShowsBar());
    EXPECT_TRUE(withBoth.ShowsIcon());
}

TEST_F(ProgressBoxTest, AShortMessageIsStillAsWideAsTheTitleNeeds)
{
    zafProgressBox box(4872, zafProgressBox::kFromString, 4871, 0, 0, 0);
    ASSERT_NE(box.GetWindow()->m_hWnd, nullptr);
    CRect window;
    box.GetWindow()->GetWindowRect(&window);
    CClientDC dc(box.GetWindow());
    // Text extents depend on the font selected into the device context, so the dialog's own font
    // goes in before measuring, and the old one comes back before the context is released.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, reinterpret_cast<HFONT>(box.GetWindow()->SendMessage(WM_GETFONT)));
    const char* name = AfxGetAppName();
    const int title = dc.GetTextExtent(name, static_cast<int>(std::strlen(name))).cx +
                      2 * (zafSysInfo::GetFrameSize().cx + zafSysInfo::GetIconSize().cx);
    ::SelectObject(dc.m_hDC, old);
    EXPECT_GE(window.Width(), title);
    // A long message is held at the width limit.
    zafProgressBox wide(4873, zafProgressBox::kFromString, 4871, 0, 0, 0);
    CRect wideWindow;
    wide.GetWindow()->GetWindowRect(&wideWindow);
    // The limit applies to the text; the extra 100 pixels leave room for what the window adds
    // around it.
    EXPECT_LE(wideWindow.Width(), zafProgressBoxDialog::kTextWidthLimit + 100);
    EXPECT_GT(wideWindow.Width(), window.Width());
}

// A minimum larger than the content gives exactly that size, here 640 x 400. A minimum of 10 x 10
// has no effect, because the content needs more.
TEST_F(ProgressBoxTest, TheBoxNeverEndsBelowItsMinimumSize)
{
    zafProgressBox box(4872, zafProgressBox::kFromString | zafProgressBox::kShowBar, 4871, 0, 640, 400);
    CRect window;
    box.GetWindow()->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 640);
    EXPECT_EQ(window.Height(), 400);
    zafProgressBox small(4872, zafProgressBox::kFromString | zafProgressBox::kShowBar, 4871, 0, 10, 10);
    CRect smallWindow;
    small.GetWindow()->GetWindowRect(&smallWindow);
    EXPECT_GT(smallWindow.Width(), 10);
    EXPECT_GT(smallWindow.Height(), 23);
}

TEST_F(ProgressBoxTest, TheWindowGoesWithTheBox)
{
    HWND window = nullptr;
    {
        zafProgressBox box(4870, zafProgressBox::kFromString, 4871, 0, 0, 0);
        // The handle is copied out because the box is gone by the time it is checked. The
        // assertion that it was a window first gives the later check its meaning.
        window = box.GetWindow()->m_hWnd;
        ASSERT_TRUE(::IsWindow(window));
    }
    EXPECT_FALSE(::IsWindow(window));
}

} // namespace
