// The alert's layout from the dialog font: rectangles, and small golden
// images drawn with the frozen font metrics (Tests/Fixtures/Alerts).
#include <gtest/gtest.h>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Tests/Platform/Gdi/GoldenImage.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

class AlertLayoutTest : public aftest::AppFixture {};

// What one run of the dialog measured, copied out while it was open, since its windows are gone
// once DoModal returns. window and firstButtonOnScreen are in screen coordinates, while message
// and check are relative to the dialog's client area, so the two groups must not be mixed in one
// sum.
struct Layout {
    CRect window, client;
    std::vector<CRect> buttons; // client coordinates
    CRect message, check;
    CRect firstButtonOnScreen;
    zafAlertDialog::Metrics metrics;
    fvplatform::gdi::Image image;
};

// An id without a window gives the empty rectangle, which is how the test tells that no check box
// was made. Mapping two points converts both corners from the screen to the dialog.
CRect ChildRect(HWND dialog, int id)
{
    HWND child = ::GetDlgItem(dialog, id);
    CRect r;
    if (!child)
        return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(AlertLayoutTest, ButtonsMessageAndWindowSize)
{
    const char* oneLine = "Do you want to save this file?";
    const char* wrapped =
        "The file could not be written because the disk is full. Please free some room on the disk, or choose "
        "another disk, and then save the return again so that no data is lost.";
    struct Case {
        const char* name;
        const char* text;
        uint32_t style;
        bool check;
    } cases[] = {
        {"alert-one-line", oneLine, MB_YESNOCANCEL, false},
        {"alert-one-line-icon-check", oneLine, MB_YESNOCANCEL | MB_ICONEXCLAMATION, true},
        {"alert-wrapped", wrapped, MB_OK, false},
        {"alert-wrapped-icon-check", wrapped, MB_OKCANCEL | MB_ICONHAND, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t flag = 0;
        zafAlert alert(zafString(zpString(c.text)), c.style, 0xFFFF, c.check ? &flag : nullptr);
        Layout seen;
        // The script has to be set before DoModal, which blocks until the dialog ends. It pumps
        // first so that waiting messages are handled before anything is measured, and clicks 1002
        // last because that click closes the dialog.
        harness->ScriptModal([&](HWND dialog) {
            harness->Pump();
            ::GetWindowRect(dialog, &seen.window);
            ::GetClientRect(dialog, &seen.client);
            for (int i = 0; i < alert.GetButtonCount(); ++i)
                seen.buttons.push_back(ChildRect(dialog, 1002 + i));
            ::GetWindowRect(::GetDlgItem(dialog, 1002), &seen.firstButtonOnScreen);
            seen.message = ChildRect(dialog, kafAlertMessageId);
            seen.check = ChildRect(dialog, kafAlertCheckBoxId);
            seen.metrics = alert.GetRunningDialog()->GetMetrics();
            EXPECT_TRUE(fvplatform::gdi::GetWindowImage(dialog, seen.image));
            harness->ClickItem(dialog, 1002);
        });
        alert.DoModal();
        const auto& m = seen.metrics;
        ASSERT_GT(m.topMargin, 0);
        ASSERT_FALSE(seen.buttons.empty());
        const bool icon = alert.GetIcon() != nullptr;
        // An icon takes its own width plus one left margin from the message. With an icon of 32
        // and a margin of 10 the message starts at 52 instead of 10, and its widest text shrinks
        // by 42.
        const int iconWidth = icon ? ::GetSystemMetrics(SM_CXICON) + m.leftMargin : 0;
        const int iconHeight = icon ? ::GetSystemMetrics(SM_CYICON) : 0;

        // The row of buttons: at least the minimum width, one gap apart, its
        // bottom a margin above the window's, centred in the window.
        int rowLeft = seen.buttons.front().left, rowRight = seen.buttons.back().right;
        for (size_t i = 0; i < seen.buttons.size(); ++i) {
            const CRect& b = seen.buttons[i];
            EXPECT_GE(b.Width(), m.minButtonWidth);
            EXPECT_EQ(b.Height(), m.buttonHeight);
            if (i) {
                EXPECT_EQ(b.left, seen.buttons[i - 1].right + m.buttonGap);
            }
        }
        // Equal gaps on both sides mean a centred row; 2 pixels of difference are allowed for
        // rounding.
        EXPECT_NEAR(rowLeft, seen.client.Width() - rowRight, 2);
        EXPECT_EQ(seen.window.bottom - seen.firstButtonOnScreen.bottom, m.bottomMargin);

        // The message beside the icon, a top margin down, within the widest text.
        EXPECT_EQ(seen.message.TopLeft(), CPoint(iconWidth + m.leftMargin, m.topMargin));
        EXPECT_LE(seen.message.Width(), m.maxTextWidth - iconWidth);
        // Comparing the pointers is enough, because the cases hold the same two pointers declared
        // above.
        const bool isWrapped = c.text == wrapped;
        EXPECT_EQ(seen.message.Height() > m.topMargin + 2, isWrapped);

        // The check box under the message.
        if (c.check) {
            int h = std::max(seen.message.Height(), iconHeight);
            EXPECT_EQ(seen.check.TopLeft(), CPoint(m.leftMargin, h + 2 * m.topMargin));
            EXPECT_EQ(seen.check.Height(), 16);
        } else {
            EXPECT_TRUE(seen.check.IsRectNull());
        }

        // The window fits what it holds.
        int h = std::max(seen.message.Height(), iconHeight);
        // With margins of 10, a button height of 20, a 32 pixel icon and a check box, a 13 pixel
        // message needs 32 + 30 + 10 + 20 + 0 + 20 = 112. A 40 pixel message without icon or check
        // box needs 40 + 30 + 10 + 20 + 10 = 110; the extra margin comes in when the text is at
        // least as tall as the icon.
        int needHeight = h + 3 * m.topMargin + m.bottomMargin + m.buttonHeight +
                         (seen.message.Height() >= iconHeight ? m.topMargin : 0) + (c.check ? 2 * m.topMargin : 0);
        EXPECT_NEAR(seen.window.Height(), needHeight, 1);
        EXPECT_GE(seen.window.Width() + 1, seen.message.right + m.leftMargin);
        // The case name also names the golden image, so a renamed case needs its image renamed
        // with it.
        ExpectMatchesGolden(c.name, seen.image, "Alerts");
    }
}

} // namespace
