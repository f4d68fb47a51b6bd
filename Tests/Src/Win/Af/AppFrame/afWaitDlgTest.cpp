// Wait and print-abort dialogs: the animation's frames, its timer, the
// grayed close item, the raised panel, Cancel and the bounded page texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// Ids of the strip bitmap and of three dialog templates, which differ in whether they hold the
// animation place (control 1000) and a Cancel button.
constexpr uint16_t kStrip = 4810;
constexpr UINT kWithAnimation = 4811;
constexpr UINT kWithoutAnimation = 4812;
constexpr UINT kAbortTemplate = 4813;

// Builds a dialog template in memory and registers it under the id, so that the dialog code finds
// it like a compiled resource. Control 1001 covers the whole dialog, 1002 takes the text, and 1000
// marks where the animation goes.
void RegisterWaitTemplate(UINT id, bool animation, bool cancel)
{
    using namespace fvplatform;
    DialogSpec spec;
    spec.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    spec.cx = 160, spec.cy = 70;
    spec.caption = "Wait";
    spec.fontName = "MS Sans Serif";
    spec.items.push_back({"STATIC", "", WS_VISIBLE, 0, 0, 0, 160, 70, 1001});
    // Leaving this control out is what gives a dialog without a sprite.
    if (animation)
        spec.items.push_back({"STATIC", "", WS_VISIBLE, 0, 10, 10, 20, 20, 1000});
    spec.items.push_back({"STATIC", "", WS_VISIBLE, 0, 40, 10, 110, 10, 1002});
    if (cancel)
        spec.items.push_back({"BUTTON", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 55, 50, 50, 14, IDCANCEL});
    std::vector<BYTE> bytes = BuildDialogTemplate(spec);
    RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
}

class WaitDialogTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Four 16 x 16 frames in one row, each of its own colour.
        aftest::BmpSpec s;
        s.width = 64;
        s.height = 16;
        s.colors = aftest::Ramp(256);
        // 64 pixels over four frames make 16 each, so frame 0 has colour index 10 and frame 3 has
        // 13. A single pixel then tells which frame is shown.
        s.pixel = [](int x, int) { return static_cast<uint8_t>(10 + x / 16); };
        folder.Write("wait.bmp", aftest::MakeBmp(s));
        folder.CompileBitmaps({{kStrip, "wait.bmp"}});
        RegisterWaitTemplate(kWithAnimation, true, false);
        RegisterWaitTemplate(kWithoutAnimation, false, false);
        RegisterWaitTemplate(kAbortTemplate, true, true);
        // The abort flag is global and would carry over from one test to the next, so it is
        // cleared before and after each.
        gPrintUserAbort = 0;
    }
    void TearDown() override
    {
        // A test may have destroyed its dialog already; holder is null then.
        if (holder && holder->m_hWnd)
            holder->DestroyWindow();
        gPrintUserAbort = 0;
        AppFixture::TearDown();
    }
    // Opens a modeless dialog over the four-frame strip. A timer argument of 0 leaves the stepping
    // to the caller. RunModeless fills holder, and the tests end the dialog through DestroyWindow,
    // not through delete.
    zafWaitDlg* Open(UINT templateId, uint32_t timer = 1)
    {
        auto* dialog = new zafWaitDlg(templateId, kStrip, 4, main, timer);
        EXPECT_TRUE(dialog->RunModeless(&holder, main));
        return dialog;
    }
    // Steps the animation and notes the column after each step. The dialog must have a sprite,
    // since the result is read from it.
    std::vector<int> Step(zafWaitDlg* dialog, BOOL pingPong, int steps)
    {
        std::vector<int> shown;
        for (int i = 0; i < steps; ++i) {
            dialog->NextFrame(pingPong);
            shown.push_back(dialog->GetSprite()->GetColumn());
        }
        return shown;
    }
    aftest::BitmapFolder folder;
    zafDialog* holder = nullptr;
};

TEST_F(WaitDialogTest, PingPongTurnsAtBothEnds)
{
    zafWaitDlg* dialog = Open(kWithAnimation);
    ASSERT_NE(dialog->GetSprite(), nullptr);
    dialog->GetSprite()->SetFrame(0, 3, false);
    // From column 3 the steps go down to 0 and up again. An end frame is shown once at a turn, not
    // twice.
    EXPECT_EQ(Step(dialog, TRUE, 7), (std::vector<int>{2, 1, 0, 1, 2, 3, 2}));
}

TEST_F(WaitDialogTest, PlainSteppingCyclesBackToTheFirstFrame)
{
    zafWaitDlg* dialog = Open(kWithAnimation);
    ASSERT_NE(dialog->GetSprite(), nullptr);
    dialog->GetSprite()->SetFrame(0, 3, false);
    // Without ping-pong the step after column 3 is column 0.
    EXPECT_EQ(Step(dialog, FALSE, 5), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(WaitDialogTest, TheTimerStepsEvery300Milliseconds)
{
    zafWaitDlg* dialog = Open(kWithAnimation);
    ASSERT_NE(dialog->GetSprite(), nullptr);
    EXPECT_NE(dialog->GetTimerFlag(), 0u);
    const int start = dialog->GetSprite()->GetColumn();
    // Nothing moves at 299 ms, and the millisecond that makes it 300 brings one step. Another 600
    // ms bring two more, three in all. The modulo keeps the test free of the frame the dialog
    // starts on.
    harness->Advance(299);
    EXPECT_EQ(dialog->GetSprite()->GetColumn(), start);
    harness->Advance(1);
    EXPECT_EQ(dialog->GetSprite()->GetColumn(), (start + 1) % 4);
    harness->Advance(600);
    EXPECT_EQ(dialog->GetSprite()->GetColumn(), (start + 3) % 4);
    // The sprite took the place of control 1000, which is hidden.
    POINT at = dialog->GetSprite()->GetPosition();
    CWnd* place = dialog->GetDlgItem(1000);
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->IsWindowVisible());
    CRect rect;
    place->GetWindowRect(&rect);
    // The sprite's position is in client coordinates, while GetWindowRect gives screen
    // coordinates.
    dialog->ScreenToClient(&rect);
    EXPECT_EQ(at.x, rect.left);
    EXPECT_EQ(at.y, rect.top);
}

TEST_F(WaitDialogTest, TheDialogIsCentredOnTheMainWindowWhateverItsOwner)
{
    auto* owner = new CFrameWnd;
    // The owner sits around (700, 600) and the main window around (200, 150), so centring on the
    // wrong one cannot pass unnoticed.
    ASSERT_TRUE(owner->Create(nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(600, 500, 800, 700)));
    main->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    auto* dialog = new zafWaitDlg(kWithAnimation, kStrip, 4, owner, 1);
    ASSERT_TRUE(dialog->RunModeless(&holder, owner));
    RECT d{}, m{};
    dialog->GetWindowRect(&d);
    main->GetWindowRect(&m);
    // One pixel of slack covers the halves lost when odd sizes are divided by 2.
    EXPECT_LE(std::abs((d.left + d.right) / 2 - (m.left + m.right) / 2), 1);
    EXPECT_LE(std::abs((d.top + d.bottom) / 2 - (m.top + m.bottom) / 2), 1);
    // The dialog goes first, as destroying an owner window takes its owned windows with it. The
    // frame object needs no delete, because a CFrameWnd frees itself once its window is gone.
    holder->DestroyWindow();
    owner->DestroyWindow();
}

TEST_F(WaitDialogTest, WithoutAnAnimationPlaceThereIsNoSpriteAndNoTimer)
{
    zafWaitDlg* dialog = Open(kWithoutAnimation);
    EXPECT_EQ(dialog->GetSprite(), nullptr);
    EXPECT_EQ(dialog->GetTimerFlag(), 0u);
    harness->Advance(1000);
    // Stepping and playing must be harmless when there is no sprite to move.
    dialog->NextFrame(TRUE);
    dialog->Animate(100, TRUE); // nothing to play
    EXPECT_EQ(dialog->GetSprite(), nullptr);
}

TEST_F(WaitDialogTest, ACallerSteppedDialogStartsNoTimer)
{
    zafWaitDlg* dialog = Open(kWithAnimation, 0);
    // The sprite exists as usual; what a timer argument of 0 takes away is just the movement by
    // itself.
    ASSERT_NE(dialog->GetSprite(), nullptr);
    const int start = dialog->GetSprite()->GetColumn();
    harness->Advance(1000);
    EXPECT_EQ(dialog->GetSprite()->GetColumn(), start);
}

TEST_F(WaitDialogTest, TheCloseItemIsGrayedAndThePanelIsRaised)
{
    for (UINT id : {kWithAnimation, kWithoutAnimation}) {
        zafWaitDlg* dialog = Open(id);
        // FALSE returns the window's current menu; TRUE would reset it to the standard one and
        // lose the grayed item.
        HMENU menu = ::GetSystemMenu(dialog->m_hWnd, FALSE);
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
        // Two children carry the id 1001 once the dialog is up: the template's static control, now
        // hidden, and the raised decorator that covers the client area in its place. A lookup by
        // id would find just one of them, hence the walk over the children.
        int hidden = 0, raised = 0;
        for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (::GetDlgCtrlID(child) != 1001)
                continue;
            // The permanent map holds windows attached to a lasting C++ object. For the plain
            // static the lookup or the cast gives null, which sorts it into the other branch.
            auto* decorator = dynamic_cast<zafChiseledDecorator*>(CWnd::FromHandlePermanent(child));
            if (decorator) {
                raised += decorator->IsRaised() && ::IsWindowVisible(child);
                CRect client, area;
                dialog->GetClientRect(&client);
                ::GetWindowRect(child, &area);
                EXPECT_EQ(area.Width(), client.Width());
                EXPECT_EQ(area.Height(), client.Height());
            } else {
                hidden += !::IsWindowVisible(child);
            }
        }
        EXPECT_EQ(hidden, 1) << id;
        EXPECT_EQ(raised, 1) << id;
        // Destroying the dialog also clears holder, which the next round needs free.
        holder->DestroyWindow();
        EXPECT_EQ(holder, nullptr);
    }
}

TEST_F(WaitDialogTest, AnimateWaitsOnTheClockAndEndsWhereItStarted)
{
    zafWaitDlg* dialog = Open(kWithAnimation, 0);
    ASSERT_NE(dialog->GetSprite(), nullptr);
    DWORD before = ::GetTickCount();
    dialog->Animate(100, FALSE);
    // A plain round waits at least 100 ms for each of the four frames.
    EXPECT_GE(::GetTickCount() - before, 400u);
    EXPECT_EQ(dialog->GetSprite()->GetColumn(), 3);
    before = ::GetTickCount();
    dialog->Animate(50, TRUE);
    // With ping-pong at 50 ms the round still lasts 400 ms or more, eight times the delay and
    // twice the number of frames.
    EXPECT_GE(::GetTickCount() - before, 400u);
}

TEST_F(WaitDialogTest, PaintingCopiesTheFrameOffScreenToTheWindow)
{
    zafWaitDlg* dialog = Open(kWithAnimation, 0);
    ASSERT_NE(dialog->GetSprite(), nullptr);
    dialog->GetSprite()->SetFrame(0, 2, false);
    dialog->Invalidate(FALSE);
    // Forces the paint at once, so that the pixel read below is the new frame.
    dialog->UpdateWindow();
    RECT r;
    dialog->GetSprite()->GetRect(&r);
    COLORREF expected = 0;
    HDC dc = ::GetDC(dialog->m_hWnd);
    // The point 8, 8 is the middle of the 16 x 16 frame. The mask drops the top byte, leaving red,
    // green and blue to compare.
    COLORREF shown = ::GetPixel(dc, r.left + 8, r.top + 8) & 0xFFFFFF;
    ::ReleaseDC(dialog->m_hWnd, dc);
    // Frame 2 was drawn with index 10 + 2 = 12.
    const RGBQUAD q = aftest::Ramp(256)[12];
    expected = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    EXPECT_EQ(shown, expected);
}

// Cancel just raises the global flag and disables its button. The window has to live on, because
// the dialog is not closed by the user but by its caller.
TEST_F(WaitDialogTest, CancelSetsTheFlagOnceAndTheDialogStays)
{
    auto* dialog = new zafPrintAbortDlg(kAbortTemplate, kStrip, 4, main, 1);
    ASSERT_TRUE(dialog->RunModeless(&holder, main));
    ASSERT_TRUE(harness->ClickItem(dialog->m_hWnd, IDCANCEL));
    harness->Pump();
    EXPECT_EQ(gPrintUserAbort, 1);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd));
    EXPECT_FALSE(dialog->GetDlgItem(IDCANCEL)->IsWindowEnabled());
    // A second press (Escape reaches OnCancel too) changes nothing.
    EXPECT_FALSE(harness->ClickItem(dialog->m_hWnd, IDCANCEL));
    // Sent straight to the dialog, the command gets past the disabled button and reaches the
    // handler a second time.
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(gPrintUserAbort, 1);
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd));
    EXPECT_FALSE(dialog->GetDlgItem(IDCANCEL)->IsWindowEnabled());
}

TEST_F(WaitDialogTest, PageAndDocumentTextsComeFromTheirFormats)
{
    fvplatform::RegisterStringResource(nullptr, 4820, "Document %s is printing");
    auto* dialog = new zafPrintAbortDlg(kAbortTemplate, kStrip, 4, main, 0);
    ASSERT_TRUE(dialog->RunModeless(&holder, main));
    dialog->SetPageText(2, 5, 9041, 1002);
    // Page and page count fill the format in the order they are passed.
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(dialog->m_hWnd, 1002)), "Printing page 2 of 5");
    dialog->SetDocumentText("W-2", 4820, 1002);
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(dialog->m_hWnd, 1002)), "Document W-2 is printing");
    // No text, a missing control or a missing format: the control keeps its text.
    dialog->SetDocumentText(nullptr, 4820, 1002);
    dialog->SetDocumentText("x", 4821, 1002);
    dialog->SetPageText(1, 1, 9041, 1099);
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(dialog->m_hWnd, 1002)), "Document W-2 is printing");
    // A long text is cut at the buffer.
    dialog->SetDocumentText(std::string(400, 'a').c_str(), 4820, 1002);
    std::string cut = fvplatform::Harness::Text(::GetDlgItem(dialog->m_hWnd, 1002));
    // In full the text would have 9 + 400 + 12 = 421 characters, of which 291 remain.
    EXPECT_EQ(cut.size(), 291u);
    EXPECT_EQ(cut.substr(0, 12), "Document aaa");
}

// zafFormatBounded takes its numbers as an array with a count and its text as a single pointer, so
// a format can ask for more than there is. Such conversions must yield nothing instead of reading
// past the end.
TEST(BoundedFormatTest, ConversionsWithoutArgumentsPrintNothing)
{
    char buffer[32];
    const int numbers[2] = {7, -3};
    zafFormatBounded(buffer, sizeof buffer, "%d/%u %s %d %%%x", numbers, 2, nullptr);
    // -3 read as unsigned is 4294967293. The missing text and the third number leave just the
    // three blanks around them. The double percent sign becomes one, and the unknown %x is copied
    // as it stands.
    EXPECT_STREQ(buffer, "7/4294967293   %%x");
    // A size of 6 leaves room for five characters and the ending zero.
    zafFormatBounded(buffer, 6, "%s", nullptr, 0, "abcdefgh");
    EXPECT_STREQ(buffer, "abcde");
    // The one text serves the first %s; the second prints nothing, but the words before it stay.
    zafFormatBounded(buffer, sizeof buffer, "%s and %s", nullptr, 0, "one");
    EXPECT_STREQ(buffer, "one and ");
}

} // namespace
