// Icon buttons track the mouse themselves and send their command only for a
// release inside; the clipboard carries plain text both ways.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/EditWnd/weIconBt.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/Win/Af/AppFrame/afTip.h"

namespace {

// Records the commands posted to it and the tips registered with it.
class Parent : public CFrameWnd {
public:
    // Button commands arrive as WM_COMMAND with the control id in the low word, and are still
    // passed on to the frame. The tip message ends here: the record in lParam is deleted by this
    // handler, and 1 is returned without asking the frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        if (message == kafAddTip) {
            ++tips;
            delete reinterpret_cast<zafTipRecord*>(lParam);
            return 1;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    int tips = 0;
};

class IconButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness_ = std::make_unique<fvplatform::Harness>();
        zweEnsureWindowResources();
        parent_ = new Parent;
        ASSERT_TRUE(parent_->Create(nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    }
    void TearDown() override
    {
        // The button goes first, while its parent window still exists, and the harness last, after
        // both windows are gone. The frame is not deleted here because an MFC frame deletes itself
        // when its window is destroyed.
        button_.reset();
        if (parent_->m_hWnd)
            parent_->DestroyWindow();
        harness_.reset();
    }
    // Puts a 20 x 20 button on the parent, so client points from 0 to 19 are inside. A second call
    // replaces the button of the first, which button_ owns.
    zweIconButton* Make(uint16_t tip)
    {
        zpError e(0);
        button_ = std::make_unique<zweIconButton>(e, 10001, tip);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        EXPECT_TRUE(button_->Create("I", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 30, 30), parent_, 10013));
        return button_.get();
    }
    bool Pushed() const { return (button_->GetState() & BST_PUSHED) != 0; }
    // The point is in the button's own client coordinates. A release passes 0 for keys, since the
    // left button is no longer down by then.
    void Send(UINT message, int x, int y, WPARAM keys = MK_LBUTTON)
    {
        button_->SendMessage(message, keys, MAKELPARAM(x, y));
    }

    std::unique_ptr<fvplatform::Harness> harness_;
    Parent* parent_ = nullptr;
    std::unique_ptr<zweIconButton> button_;
};

TEST_F(IconButtonTest, AReleaseOutsideSendsNothingAndLeavesTheButtonRaised)
{
    Make(10610);
    Send(WM_LBUTTONDOWN, 5, 5);
    EXPECT_TRUE(Pushed());
    // This point is far outside the 20 x 20 face. The button still gets the move because the test
    // sends it there directly, as mouse capture would.
    Send(WM_MOUSEMOVE, 50, 50);
    EXPECT_FALSE(Pushed());
    Send(WM_LBUTTONUP, 50, 50, 0);
    // A posted command would arrive only when the queue is pumped, so the check for an empty list
    // means something only after this.
    harness_->Pump();
    EXPECT_FALSE(Pushed());
    EXPECT_TRUE(parent_->commands.empty());
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(IconButtonTest, OutAndBackInShowsTheStatesAndTheReleaseSendsTheCommand)
{
    Make(10610);
    std::vector<bool> states;
    Send(WM_LBUTTONDOWN, 5, 5);
    states.push_back(Pushed());
    Send(WM_MOUSEMOVE, 60, 5);
    states.push_back(Pushed());
    Send(WM_MOUSEMOVE, 6, 6);
    states.push_back(Pushed());
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    Send(WM_LBUTTONUP, 6, 6, 0);
    harness_->Pump();
    EXPECT_FALSE(Pushed());
    EXPECT_EQ(parent_->commands, std::vector<UINT>{10013});
}

TEST_F(IconButtonTest, ATipIsRegisteredUnlessItsIdIsTheNoTipValue)
{
    Make(10610);
    EXPECT_EQ(parent_->tips, 1);
    // The count is cleared so that the first button's registration is not taken for one made by
    // the second.
    parent_->tips = 0;
    Make(kweNoTip);
    EXPECT_EQ(parent_->tips, 0);
}

TEST_F(IconButtonTest, ALargerBitmapIsShrunkOntoTheFace)
{
    Make(10610);
    CClientDC dc(button_.get());
    zpError e(0);
    // A face smaller than the 16 x 16 bitmap still draws, stretched.
    EXPECT_TRUE(button_->DrawBitmap(e, &dc, 0, 0, 8, 8).IsOK()) << e.GetCode();
    e = zpError(0);
    EXPECT_TRUE(button_->DrawFace(e, &dc, 0, 0, 20, 20, ODS_SELECTED).IsOK()) << e.GetCode();
}

class ClipboardTest : public IconButtonTest {};

TEST_F(ClipboardTest, AnEmptyTextIsOneZeroByteAndTextComesBack)
{
    zpString empty;
    ASSERT_TRUE(CopyTextToClipboard(empty).IsOK());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    // One byte is the terminator alone: an empty text still puts data on the clipboard.
    EXPECT_EQ(::GlobalSize(static_cast<HGLOBAL>(data)), 1u);
    const auto* bytes = static_cast<const char*>(::GlobalLock(static_cast<HGLOBAL>(data)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], '\0');
    ::GlobalUnlock(static_cast<HGLOBAL>(data));
    ::CloseClipboard();

    zpString text;
    ASSERT_TRUE(text.Assign("52345.60").IsOK());
    ASSERT_TRUE(CopyTextToClipboard(text).IsOK());
    zpString back;
    ASSERT_TRUE(PasteTextFromClipboard(back).IsOK());
    EXPECT_STREQ(back.GetText(), "52345.60");
}

TEST_F(ClipboardTest, PastingWithoutPlainTextGives25006AndLeavesTheTarget)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL other = ::GlobalAlloc(GHND, 4);
    // The clipboard owns the memory once this succeeds, so the test does not free it. Windows
    // makes no CF_TEXT out of a bitmap format.
    ASSERT_NE(::SetClipboardData(CF_DIB, other), nullptr);
    ::CloseClipboard();
    zpString target;
    ASSERT_TRUE(target.Assign("kept").IsOK());
    EXPECT_EQ(PasteTextFromClipboard(target).GetCode(), 25006);
    EXPECT_STREQ(target.GetText(), "kept");
}

} // namespace
