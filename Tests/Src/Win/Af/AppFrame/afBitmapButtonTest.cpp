// Picture buttons: images for states, presses and releases, check boxes and
// radio groups, keys, shaped pass-through and animations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Src/Win/Af/AppFrame/afBitmapButton.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Src/Win/Af/AppFrame/afTestDialog.h"

namespace {

// The strip is 100 wide, and a button divides it by the number of images its options call for. Two
// images give frames 50 wide and five give frames 20 wide, so the points that count as inside a
// button differ between tests.
constexpr uint16_t kFive = 4750;     // 5 frames of 20 x 20
constexpr uint16_t kAnimated = 4751; // 2 rows of 4 frames of 20 x 20
constexpr uint16_t kShape = 4752;    // 1 row of 2 frames of 20 x 20, the left half white

// A parent that records what its buttons tell it.
class ButtonParent : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A control's notification carries its window handle in lParam; menu and accelerator
        // commands have 0 there and are not recorded. The low word of wParam is the control's id.
        if (message == WM_COMMAND && lParam)
            commands.push_back(LOWORD(wParam));
        if (message == kafButtonPressed)
            ++presses;
        // A nonzero answer tells the button that its parent has taken the key, and the button then
        // makes no click of it. With takeKeys off, the message goes on to the base class.
        if (message == kafControlKey && takeKeys)
            return 1;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    // Counts pushes, not clicks: moving back onto a button that is still held counts again, and a
    // push that is cancelled later stays counted.
    int presses = 0;
    bool takeKeys = false;
};

// A window under a shaped button that records the clicks it gets.
class Underneath : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The point is in this window's own client coordinates, which lets a test check that a
        // click passed on by the button was converted.
        if (message == WM_LBUTTONDOWN)
            clicks.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<POINT> clicks;
};

// Notes the index and the clock before the base class shows the frame, so a time is the moment the
// frame was asked for.
class AnimatedButton : public zafBitmapButton {
public:
    void ShowAnimationFrame(int index) override
    {
        frames.push_back(index);
        times.push_back(fvplatform::VirtualClockNow());
        zafBitmapButton::ShowAnimationFrame(index);
    }
    std::vector<int> frames;
    std::vector<DWORD> times;
};

class ButtonTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Builds a picture with a palette of 256 entries; the function passed in gives the palette
        // index for each pixel.
        auto strip = [](int w, int h, std::function<uint8_t(int, int)> pixel) {
            aftest::BmpSpec s;
            s.width = w;
            s.height = h;
            s.colors = aftest::Ramp(256);
            s.pixel = std::move(pixel);
            return aftest::MakeBmp(s);
        };
        // Gives every 20-pixel frame an index of its own: x = 0 to 19 gives 10, and x = 80 to 99
        // gives 14.
        folder.Write("five.bmp", strip(100, 20, [](int x, int) { return static_cast<uint8_t>(10 + x / 20); }));
        folder.Write("anim.bmp", strip(80, 40, [](int x, int y) { return static_cast<uint8_t>(20 + x / 20 + y); }));
        // In each frame of 20 the columns 0 to 9 get index 255, the white that Make passes as the
        // transparent colour, and columns 10 to 19 get 30. At x = 25 the remainder is 5, so the
        // pixel is white.
        folder.Write("shape.bmp", strip(40, 20, [](int x, int) { return static_cast<uint8_t>(x % 20 < 10 ? 255 : 30); }));
        // Has to run before a button is made, because Create finds its picture by these ids.
        folder.CompileBitmaps({{kFive, "five.bmp"}, {kAnimated, "anim.bmp"}, {kShape, "shape.bmp"}});
        // Not deleted in the tests: a CFrameWnd deletes itself when its window is destroyed.
        parent = new ButtonParent;
        ASSERT_TRUE(parent->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), main));
    }
    template <class Button = zafBitmapButton>
    std::unique_ptr<Button> Make(DWORD style, UINT options, uint16_t bitmap = kFive, UINT id = 100,
                                 const RECT& rect = RECT{10, 10, 30, 30}, uint8_t frames = 0)
    {
        // The button belongs to the test body, so it is destroyed before TearDown takes the
        // windows apart. A failed Create is reported but does not stop the test, and the button is
        // returned all the same. With frames left at 0 the button is not animated.
        auto button = std::make_unique<Button>();
        zpError status = 0;
        button->Create(status, "", style | WS_VISIBLE, rect, parent, id, bitmap, options, RGB(255, 255, 255),
                       nullptr, frames);
        EXPECT_TRUE(status.IsOK()) << status.GetCode();
        return button;
    }
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
    static BOOL Key(CWnd& button, WPARAM key)
    {
        // The key goes straight to PreTranslateMessage, not through the queue. TRUE means the
        // button used the key up, FALSE that it is left to normal handling.
        MSG msg{button.m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
        return button.PreTranslateMessage(&msg);
    }
    aftest::BitmapFolder folder;
    ButtonParent* parent = nullptr;
};

TEST_F(ButtonTest, FocusDisabledAndHotOptionsGiveFiveImages)
{
    // These options call for five images, so the 100-pixel strip gives frames 20 wide. Their order
    // in the strip is normal, selected, focus, disabled, hot.
    auto button = Make(BS_PUSHBUTTON, 0x40 | 0x10 | 0x20);
    EXPECT_EQ(button->GetImageSprite()->GetColumns(), 5);
    EXPECT_EQ(button->ImageFor(0), 0);
    EXPECT_EQ(button->ImageFor(ODS_SELECTED), 1);
    EXPECT_EQ(button->ImageFor(ODS_FOCUS), 2);
    EXPECT_EQ(button->ImageFor(ODS_DISABLED), 3);
    // Being hot replaces only the normal image, which moves from 0 to 4.
    button->SetHot(true);
    EXPECT_EQ(button->ImageFor(0), 4);
    button->SelectImage(0);
    EXPECT_EQ(button->GetImageSprite()->GetColumn(), 4);
    // The button is still hot here, so this shows that disabled wins over hot.
    button->SelectImage(ODS_DISABLED);
    EXPECT_EQ(button->GetImageSprite()->GetColumn(), 3);
    // The window takes one frame's size.
    CRect client;
    button->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 20);
    EXPECT_EQ(client.Height(), 20);
}

TEST_F(ButtonTest, ImageCountsFollowTheOptions)
{
    // Two images are the base, and 0x100 brings that down to one. The kind matters as well as the
    // options: with 0x40 alone a push button has three images but a check box four.
    struct Case {
        DWORD style;
        UINT options;
        int columns;
    } cases[] = {
        {BS_PUSHBUTTON, 0, 2},
        {BS_PUSHBUTTON, 0x100, 1},
        {BS_PUSHBUTTON, 0x40, 3},
        {BS_PUSHBUTTON, 0x40 | 0x80, 4},
        {BS_AUTOCHECKBOX, 0x40, 4},
        {BS_AUTORADIOBUTTON, 0x40 | 0x10, 5},
    };
    // Each button is destroyed at the end of its round, and the rising id keeps the rounds apart.
    UINT id = 200;
    for (const Case& c : cases) {
        auto button = Make(c.style, c.options, kFive, id++);
        EXPECT_EQ(button->GetImageSprite()->GetColumns(), c.columns) << c.options;
    }
}

TEST_F(ButtonTest, KindsComeFromTheStyle)
{
    struct Case {
        DWORD style;
        UINT kind;
    } cases[] = {{BS_PUSHBUTTON, 0}, {BS_DEFPUSHBUTTON, 1}, {BS_CHECKBOX, 2}, {BS_AUTOCHECKBOX, 2},
                 {BS_RADIOBUTTON, 4}, {BS_AUTORADIOBUTTON, 4}};
    UINT id = 300;
    for (const Case& c : cases) {
        auto button = Make(c.style, 0, kFive, id++);
        EXPECT_EQ(button->GetKind(), c.kind) << c.style;
        // The low four bits of the window style hold the button type, and creation replaces them
        // with BS_OWNERDRAW. The type asked for can then no longer be read from the window, only
        // from GetKind, where the automatic and plain forms share a value.
        EXPECT_EQ((button->GetStyle() & 0x0F), static_cast<DWORD>(BS_OWNERDRAW)) << c.style;
        EXPECT_EQ(button->GetCaptionFormat(), c.kind >= 2 ? 13u : 5u);
    }
}

TEST_F(ButtonTest, MovingOffAPressedButtonCancelsTheClickAndMovingBackPushesAgain)
{
    // No options means two images, so the window is 50 x 20: x = 5 is inside and x = 50 is the
    // first column outside.
    auto button = Make(BS_PUSHBUTTON, 0);
    HWND h = button->m_hWnd;
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_TRUE(button->IsPushed());
    EXPECT_EQ(GetCapture(), h);
    EXPECT_EQ(GetFocus(), h);
    // The button holds the capture, so it still gets moves outside its window. It comes up but
    // keeps the capture, which is what lets the next move push it again.
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(50, 50));
    EXPECT_FALSE(button->IsPushed());
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(6, 6));
    EXPECT_TRUE(button->IsPushed());
    // Negative coordinates occur while the mouse is captured. They are packed into 16 bits each
    // and must be read back as signed, or -3 would look like a point far to the right.
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(-3, 6));
    SendMessageA(h, WM_LBUTTONUP, 0, At(-3, 6));
    // The queue is emptied first, so that a command that was posted and not sent would be seen as
    // well.
    harness->Pump();
    EXPECT_TRUE(parent->commands.empty());
    // One push for the press and one for the move back onto the button.
    EXPECT_EQ(parent->presses, 2);
    EXPECT_NE(GetCapture(), h);
    // A release on the button clicks it, once.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(50, 5));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(5, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, At(5, 5));
    harness->Pump();
    // The button was left and entered again during this press, yet only the release makes a
    // command, and just one.
    EXPECT_EQ(parent->commands, std::vector<UINT>{100});
    EXPECT_FALSE(button->IsPushed());
}

TEST_F(ButtonTest, APressInsideADecoratorReachesTheDecoratorsParent)
{
    auto button = Make(BS_PUSHBUTTON, 0);
    auto* deco = new zafChiseledDecorator(button.get(), TRUE);
    ASSERT_TRUE(deco->Create(parent, WS_CHILD | WS_VISIBLE, CRect(40, 40, 80, 80), 1003));
    // The decorator has become the button's parent. The press counted below therefore has to get
    // past the decorator to reach the window that records it.
    ASSERT_EQ(::GetParent(button->m_hWnd), deco->m_hWnd);
    SendMessageA(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(button->m_hWnd, WM_LBUTTONUP, 0, At(5, 5));
    harness->Pump();
    EXPECT_EQ(parent->presses, 1);
    // The button's window is now a child of the decorator's, so it is destroyed first.
    button->DestroyWindow();
    deco->DestroyWindow();
}

TEST_F(ButtonTest, ADefaultPushButtonAndOtherKindsThatKeepTheirValueArePushButtons)
{
    UINT id = 120;
    for (DWORD style : {DWORD(BS_DEFPUSHBUTTON), DWORD(8)}) {
        // The parent serves both rounds, so its list is emptied each time; the new id for each
        // round also keeps an old command from passing for a new one.
        parent->commands.clear();
        auto button = Make(style, 0, kFive, id);
        HWND h = button->m_hWnd;
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        EXPECT_TRUE(button->IsPushed()) << style;
        EXPECT_EQ(GetFocus(), h) << style;
        SendMessageA(h, WM_LBUTTONUP, 0, At(5, 5));
        harness->Pump();
        EXPECT_FALSE(button->IsPushed()) << style;
        EXPECT_TRUE(Key(*button, VK_RETURN)) << style;
        harness->Pump();
        // One command comes from the mouse click and one from Enter.
        EXPECT_EQ(parent->commands, (std::vector<UINT>{id, id})) << style;
        ++id;
    }
}

TEST_F(ButtonTest, EnterClicksAPushButtonUnlessTheParentTakesTheKey)
{
    auto button = Make(BS_PUSHBUTTON, 0);
    EXPECT_TRUE(Key(*button, VK_RETURN));
    harness->Pump();
    EXPECT_EQ(parent->commands, std::vector<UINT>{100});
    // A key that the button has no use for is not consumed, so the message can go on to be
    // dispatched.
    EXPECT_FALSE(Key(*button, 'A'));
    parent->takeKeys = true;
    // The key still counts as used, because the parent took it, but no click follows: the number
    // of commands stays at 1.
    EXPECT_TRUE(Key(*button, VK_RETURN));
    harness->Pump();
    EXPECT_EQ(parent->commands.size(), 1u);
}

TEST_F(ButtonTest, AutoCheckBoxesToggleOnSpaceAndOnClicks)
{
    auto box = Make(BS_AUTOCHECKBOX, 0);
    EXPECT_EQ(box->GetKind(), 2u);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(Key(*box, VK_SPACE));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(SendMessageA(box->m_hWnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Key(*box, VK_SPACE));
    EXPECT_FALSE(box->IsChecked());
    // There is no Pump in this test, so the commands must have reached the parent by the time each
    // key or message call returns.
    EXPECT_EQ(parent->commands.size(), 2u);
    SendMessageA(box->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    SendMessageA(box->m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
    EXPECT_TRUE(box->IsChecked());
    SendMessageA(box->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    SendMessageA(box->m_hWnd, WM_LBUTTONUP, 0, At(60, 3)); // released away (frames are 50 wide)
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(parent->commands.size(), 3u);
    // A release on the box counts though the press was taken elsewhere.
    SendMessageA(box->m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
    EXPECT_FALSE(box->IsChecked());
    // The four commands are two from Space, one from the full click and one from the bare release.
    // The release at x = 60 added none.
    EXPECT_EQ(parent->commands.size(), 4u);
    box->SetCheck(true);
    // A checked box is drawn as selected.
    DRAWITEMSTRUCT item{ODT_BUTTON, 100, 0, ODA_DRAWENTIRE, 0, box->m_hWnd, GetDC(box->m_hWnd), {0, 0, 20, 20}, 0};
    // The item state passed in is 0, so image 1 can only come from the button's own check mark,
    // not from the drawing request.
    box->DrawItem(&item);
    ReleaseDC(box->m_hWnd, item.hDC);
    EXPECT_EQ(box->GetImageSprite()->GetColumn(), 1);
}

TEST_F(ButtonTest, CheckingARadioButtonUnchecksTheOthersOfItsGroup)
{
    // WS_GROUP opens a group that runs, in creation order, up to the next control with that style.
    // So a, b and c belong together and the fourth button starts a group of its own.
    auto a = Make(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, kFive, 401, RECT{0, 0, 20, 20});
    auto b = Make(BS_AUTORADIOBUTTON, 0, kFive, 402, RECT{30, 0, 50, 20});
    auto c = Make(BS_AUTORADIOBUTTON, 0, kFive, 403, RECT{60, 0, 80, 20});
    auto other = Make(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, kFive, 404, RECT{90, 0, 110, 20});
    // Checks one button by message and one by method, in different groups. Neither sends a
    // command: after the click on c the parent's list holds 403 alone.
    SendMessageA(a->m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
    other->SetCheck(true);
    SendMessageA(c->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    SendMessageA(c->m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
    EXPECT_FALSE(a->IsChecked());
    EXPECT_FALSE(b->IsChecked());
    EXPECT_TRUE(c->IsChecked());
    EXPECT_TRUE(other->IsChecked());
    EXPECT_EQ(parent->commands, std::vector<UINT>{403});
    // A checked radio button takes no second click; Space on it does nothing.
    SendMessageA(c->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    SendMessageA(c->m_hWnd, WM_LBUTTONUP, 0, At(3, 3));
    EXPECT_TRUE(Key(*c, VK_SPACE));
    EXPECT_TRUE(c->IsChecked());
    EXPECT_EQ(parent->commands.size(), 1u);
    // Arrows click the next radio button of the group; Tab leaves the group.
    c->SetFocus();
    // The arrow both moves the focus and checks: going left from c unchecks it and checks b.
    EXPECT_TRUE(Key(*c, VK_LEFT));
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(c->IsChecked());
    EXPECT_EQ(GetFocus(), b->m_hWnd);
    // Tab does not stop at c, the next button in order, because it leaves the whole group and
    // lands on the first tab stop after it.
    EXPECT_TRUE(Key(*b, VK_TAB));
    EXPECT_EQ(GetFocus(), other->m_hWnd);
    // Focus on an unchecked radio button goes to the checked one of its group.
    a->SetFocus();
    // The focus set on a is passed on to b, which the arrow key checked, so setting focus does not
    // change the group's choice.
    EXPECT_EQ(GetFocus(), b->m_hWnd);
}

TEST_F(ButtonTest, TabLeavesARadioGroupForwardToTheNextTabStopAndBackToThePreviousGroupsFirst)
{
    auto e1 = Make(BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, kFive, 501, RECT{0, 0, 20, 20});
    auto e2 = Make(BS_PUSHBUTTON | WS_TABSTOP, 0, kFive, 502, RECT{30, 0, 50, 20});
    auto r1 = Make(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, kFive, 503, RECT{60, 0, 80, 20});
    auto r2 = Make(BS_AUTORADIOBUTTON, 0, kFive, 504, RECT{90, 0, 110, 20});
    auto x = Make(BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, kFive, 505, RECT{120, 0, 140, 20});
    // Checked first, because focus given to an unchecked radio button would be passed on to the
    // checked one of its group.
    r2->SetCheck(true);
    r2->SetFocus();
    ASSERT_TRUE(Key(*r2, VK_TAB));
    EXPECT_EQ(GetFocus(), x->m_hWnd);
    r2->SetFocus();
    // The key message itself says nothing of Shift, so the button has to read the key state. It is
    // released straight after the key, or later Tabs would go backwards too.
    fvplatform::SetKeyDown(VK_SHIFT, true);
    EXPECT_TRUE(Key(*r2, VK_TAB));
    fvplatform::SetKeyDown(VK_SHIFT, false);
    // Both e1 and e2 are tab stops and e2 is the nearer one, so only the rule of the group's first
    // stop leads to e1.
    EXPECT_EQ(GetFocus(), e1->m_hWnd) << "the previous group's first tab stop, not its last";
}

TEST_F(ButtonTest, ClicksOnTransparentPixelsOfAShapedButtonReachTheSiblingUnderneath)
{
    auto* under = new Underneath;
    // Created before the button and under the same parent, so the two are siblings whose areas
    // overlap at 20 to 40 in both directions.
    ASSERT_TRUE(under->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 60), parent));
    auto button = Make(BS_PUSHBUTTON, 0x01, kShape, 500, RECT{20, 20, 40, 40});
    HWND h = button->m_hWnd;
    // The 40-pixel strip gives two frames of 20, each transparent in columns 0 to 9: x = 3 misses
    // the shape and x = 15 hits it.
    EXPECT_FALSE(button->HitTest(POINT{3, 3}));
    EXPECT_TRUE(button->HitTest(POINT{15, 3}));
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 4));
    ASSERT_EQ(under->clicks.size(), 1u);
    // The click is converted to the sibling's coordinates. The button starts at (20, 20) and the
    // sibling at (0, 0), so (3, 4) becomes (23, 24).
    EXPECT_EQ(under->clicks[0].x, 23);
    EXPECT_EQ(under->clicks[0].y, 24);
    EXPECT_FALSE(button->IsPushed());
    // A click that is passed on must not leave the capture with the button, or the button would
    // also get the moves and the release that follow.
    EXPECT_NE(GetCapture(), h);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(15, 4));
    EXPECT_EQ(under->clicks.size(), 1u);
    EXPECT_TRUE(button->IsPushed());
    SendMessageA(h, WM_LBUTTONUP, 0, At(15, 4));
    // With a whole-rectangle hit test every pixel counts.
    auto whole = Make(BS_PUSHBUTTON, 0x01 | 0x200, kShape, 501, RECT{20, 20, 40, 40});
    EXPECT_TRUE(whole->HitTest(POINT{3, 3}));
    // Transparent pixels count now, but the frame's edge still limits the test: x = 25 lies beyond
    // the 20-pixel width.
    EXPECT_FALSE(whole->HitTest(POINT{25, 3}));
    under->DestroyWindow();
}

TEST_F(ButtonTest, AnimationsPlayForwardOnPressAndBackOnReleaseTenMillisecondsApart)
{
    // The frame count 4 makes the button animated: the columns are then steps of the animation and
    // the rows are the button's states.
    auto button = Make<AnimatedButton>(BS_PUSHBUTTON, 0, kAnimated, 600, RECT{10, 10, 30, 30}, 4);
    EXPECT_TRUE(button->IsAnimated());
    EXPECT_EQ(button->GetImageSprite()->GetRows(), 2);
    EXPECT_EQ(button->GetImageSprite()->GetColumns(), 4);
    const DWORD start = fvplatform::VirtualClockNow();
    SendMessageA(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    // All four frames are there as soon as SendMessage returns, so the animation plays to its end
    // inside the press handler, without the message loop.
    EXPECT_EQ(button->frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(button->GetImageSprite()->GetRow(), 1);
    ASSERT_EQ(button->times.size(), 4u);
    // The times come from the virtual clock, so the steps can be compared exactly: the frames fall
    // at 0, 10, 20 and 30 after the press, the first without a wait.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(button->times[i] - button->times[i - 1], 10u);
    EXPECT_EQ(button->times[0], start);
    // The recorder only appends, so the list is emptied to see the release on its own.
    button->frames.clear();
    SendMessageA(button->m_hWnd, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(button->frames, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(ButtonTest, AWindowTakesTheFrameSizeButACaptionedCheckBoxKeepsItsWidth)
{
    // Two images of the five-frame strip: frames of 50 x 20.
    struct Case {
        DWORD style;
        // Every case asks for 100 x 40, and 0x20 in the style asks for a caption. A captioned
        // check box keeps the 100 so that text fits beside its image, yet takes the image's
        // height; the other two shrink to the 50 x 20 frame.
        int width, height;
    } cases[] = {{BS_PUSHBUTTON | 0x20, 50, 20}, {BS_AUTOCHECKBOX | 0x20, 100, 20}, {BS_AUTOCHECKBOX, 50, 20}};
    UINT id = 720;
    for (const Case& c : cases) {
        auto button = Make(c.style, 0, kFive, id++, RECT{0, 0, 100, 40});
        CRect client;
        button->GetClientRect(&client);
        EXPECT_EQ(client.Width(), c.width) << std::hex << c.style;
        EXPECT_EQ(client.Height(), c.height) << std::hex << c.style;
    }
}

TEST_F(ButtonTest, CaptionsAreLaidOutWithTheFont)
{
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    auto button = std::make_unique<zafBitmapButton>();
    zpError status = 0;
    // With a frame count of 0 the 80 x 40 picture is not an animation but a strip of two images,
    // each 40 x 40.
    button->Create(status, "&Go", BS_PUSHBUTTON | WS_VISIBLE | 0x20, RECT{10, 10, 110, 40}, parent, 700, kAnimated,
                   0, RGB(255, 255, 255), nullptr, 0);
    ASSERT_TRUE(status.IsOK());
    EXPECT_TRUE(button->HasOption(zafBitmapButton::kCaption));
    ASSERT_NE(button->GetCaptionSprite(), nullptr);
    button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(button->SendMessage(WM_GETFONT)), font);
    zafTextSprite* caption = button->GetCaptionSprite();
    ASSERT_NE(caption->GetMask(), nullptr);
    // The width depends on the font, so it is measured and only bounded: it has to fit inside the
    // 40-pixel frame.
    const int width = caption->GetFrameWidth();
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 40);
    // Centred in the button (one 40 x 40 frame) placed at (10, 10).
    CRect client;
    button->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 40);
    // The caption is placed in the parent's coordinates, so the button's own offset of 10 is
    // added. A width of 16 would give 10 + 24 / 2 = 22.
    EXPECT_EQ(caption->GetPosition().x, 10 + (40 - width) / 2);
    EXPECT_EQ(caption->GetPosition().y, 10 + (client.Height() - caption->GetFrameHeight()) / 2);
    // Each layout raises the image one level and puts the caption right above it.
    const uint16_t depth = button->GetImageSprite()->GetDepth();
    EXPECT_EQ(caption->GetDepth(), depth + 1);
    button->SetWindowText("Longer");
    EXPECT_GT(caption->GetFrameWidth(), width);
    // Setting the text causes one more layout. The image takes the level the caption had, and the
    // caption moves up one to stay above it.
    EXPECT_EQ(button->GetImageSprite()->GetDepth(), depth + 1);
    EXPECT_EQ(caption->GetDepth(), depth + 2);
    // Pressing moves the caption one pixel right and down.
    const POINT before = caption->GetPosition();
    SendMessageA(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(caption->GetPosition().x, before.x + 1);
    EXPECT_EQ(caption->GetPosition().y, before.y + 1);
    SendMessageA(button->m_hWnd, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(caption->GetPosition().x, before.x);
    // The button still uses the font, so its window goes before the font is deleted.
    button->DestroyWindow();
    DeleteObject(font);
}

TEST_F(ButtonTest, HotTrackingCapturesOnEntryAndLetsGoOnLeaving)
{
    auto button = Make(BS_PUSHBUTTON, 0x40);
    HWND h = button->m_hWnd;
    ::SetActiveWindow(main->m_hWnd);
    // Hovering is tested with a window of this program active that is main or holds the button.
    // This is checked first, so that a wrong active window is not mistaken for a fault in the
    // tracking.
    ASSERT_TRUE(GetActiveWindow() == main->m_hWnd || IsChild(GetActiveWindow(), h));
    SendMessageA(h, WM_MOUSEMOVE, 0, At(5, 5));
    EXPECT_TRUE(button->IsHot());
    EXPECT_EQ(GetCapture(), h);
    // With 0x40 alone there are three images, so the hot one is number 2, not 4 as in the
    // five-image strip.
    EXPECT_EQ(button->ImageFor(0), 2);
    // This point is outside the button, which hears of it only because it captured the mouse on
    // entry. Leaving must give the capture back, or other windows would get no mouse input.
    SendMessageA(h, WM_MOUSEMOVE, 0, At(80, 5));
    EXPECT_FALSE(button->IsHot());
    EXPECT_NE(GetCapture(), h);
    // A press on a hot button keeps the hover's capture and clicks on release.
    SendMessageA(h, WM_MOUSEMOVE, 0, At(5, 5));
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    // The press ends the hot state but not the capture, which now serves to follow the press until
    // the release.
    EXPECT_FALSE(button->IsHot());
    EXPECT_EQ(GetCapture(), h);
    SendMessageA(h, WM_LBUTTONUP, 0, At(5, 5));
    harness->Pump();
    EXPECT_EQ(parent->commands, std::vector<UINT>{100});
}

TEST_F(ButtonTest, TipsGoThroughTheTipManagerWhenOneIsConnected)
{
    auto button = Make(BS_PUSHBUTTON, 0);
    // SetTipHook returns the hook it replaces. With none set, ShowTip fails with an error code and
    // does not pass silently.
    auto installed = zafBitmapButton::SetTipHook(nullptr);
    EXPECT_EQ(button->ShowTip(9100, nullptr).GetCode(), 10250);
    UINT asked = 0;
    // The hook refers to a local variable, so it must not stay installed after this test.
    zafBitmapButton::SetTipHook([&](zafBitmapButton&, UINT id, HINSTANCE) {
        asked = id;
        return zpError(0);
    });
    EXPECT_TRUE(button->ShowTip(9100, nullptr).IsOK());
    EXPECT_EQ(asked, 9100u);
    // Puts the installed hook back, which the next test relies on.
    zafBitmapButton::SetTipHook(installed);
}

TEST_F(ButtonTest, TheInstalledHookRegistersEveryTipOfTheButtonWithItsDialog)
{
    aftest::RegisterTestDialog(4880, "Buttons");
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(4880, main);
    ASSERT_TRUE(dialog->RunModeless(&holder, main));
    zafBitmapButton button;
    zpError status = 0;
    button.Create(status, "", BS_PUSHBUTTON | WS_VISIBLE, RECT{10, 10, 30, 30}, dialog, 321, kFive, 0,
                  RGB(255, 255, 255), nullptr, 0);
    ASSERT_TRUE(status.IsOK());
    zafPopupTip* tips = dialog->GetTipManager();
    ASSERT_NE(tips, nullptr);
    // The dialog may have tips of its own, so the new record is looked up by the count taken
    // before: the first one added has exactly that index.
    const int before = tips->GetTipCount();
    EXPECT_TRUE(button.ShowTip(9101, nullptr).IsOK());
    EXPECT_TRUE(button.ShowTip(9102, nullptr).IsOK()); // replaces the first
    ASSERT_EQ(tips->GetTipCount(), before + 1);
    const zafTipRecord* record = tips->GetTip(before);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->control, button.m_hWnd);
    // The tip is filed under the button's control id, while the number given to ShowTip names the
    // text. A second call for the same button therefore replaces the record and does not add one.
    EXPECT_EQ(record->tipId, 321u);
    EXPECT_EQ(record->stringId, 9102);
    EXPECT_EQ(record->flags, kafTipWrap);
    EXPECT_EQ(record->delay, 500);
    // The button is a local object whose window is a child of the dialog, so it is taken down
    // before the dialog is.
    button.DestroyWindow();
    holder->DestroyWindow();
}

TEST_F(ButtonTest, MissingImagesFailTheCreation)
{
    zafBitmapButton button;
    zpError status = 0;
    // None of the pictures compiled in SetUp has the id 4759. Create is called directly because
    // Make expects success.
    button.Create(status, "", BS_PUSHBUTTON, RECT{0, 0, 10, 10}, parent, 800, 4759, 0, 0xFFFFFF, nullptr, 0);
    EXPECT_EQ(status.GetCode(), 25002);
    // The error leaves no window behind, so a caller can tell the failure from the handle as well
    // as from the status.
    EXPECT_EQ(button.m_hWnd, nullptr);
}

} // namespace
