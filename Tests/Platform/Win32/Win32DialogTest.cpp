/*
 * Builds dialog templates from a description, registers them as resources and checks how the
 * resulting dialogs handle keys, layout and damaged data. The fixture registers the standard form
 * as resource 500 before each test and removes the resources afterwards. Keyboard tests run that
 * form modally with a scripted action inside its loop, while layout tests create modeless dialogs
 * and compare windows. One dialog procedure serves them all and notes command ids through a
 * file-wide pointer that is valid only during a test.
 */
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fvplatform::DialogItemSpec;
using fvplatform::DialogSpec;
using fvplatform::Harness;

constexpr int kName = 101, kRadio1 = 201, kRadio2 = 202, kRadio3 = 203, kCheck = 301, kApply = 401;

std::vector<int>* g_commands = nullptr;

// Notes each command id and closes the dialog on OK or Cancel with that id as the result, which is
// what the modal call returns. Answering TRUE to WM_INITDIALOG leaves the choice of first focus to
// the dialog manager.
INT_PTR RecordingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND) {
        int id = LOWORD(wParam);
        if (g_commands)
            g_commands->push_back(id);
        if (id == IDOK || id == IDCANCEL)
            EndDialog(dialog, id);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// Describes one form in dialog units, in either template layout. The order of the items matters:
// it sets the tab order, the extent of the radio group and the control that a label's mnemonic
// leads to.
DialogSpec FormDialog(bool extended = false)
{
    DialogSpec spec;
    spec.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    spec.cx = 200, spec.cy = 120;
    spec.caption = "Employee";
    spec.fontName = "MS Sans Serif";
    spec.extended = extended;
    auto item = [&](const char* cls, const char* text, DWORD style, WORD id, short y) {
        DialogItemSpec i;
        i.className = cls, i.text = text, i.style = WS_VISIBLE | style, i.id = id;
        i.x = 10, i.y = y, i.cx = 80, i.cy = 12;
        spec.items.push_back(i);
    };
    // The label comes just before the edit, so Alt+N passes the focus on to the edit.
    item("STATIC", "&Name:", SS_LEFT, 0xFFFF, 5);
    item("EDIT", "", WS_TABSTOP | WS_BORDER, kName, 20);
    // WS_GROUP opens the radio group here, and the next WS_GROUP, on the check box, ends it. Arrow
    // keys stay between those two marks.
    item("BUTTON", "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kRadio1, 35);
    item("BUTTON", "Two", BS_AUTORADIOBUTTON, kRadio2, 45);
    item("BUTTON", "Three", BS_AUTORADIOBUTTON, kRadio3, 55);
    item("BUTTON", "&Check", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, kCheck, 70);
    item("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 90);
    item("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 100);
    item("BUTTON", "&Apply", BS_PUSHBUTTON | WS_TABSTOP, kApply, 110);
    return spec;
}

class Win32Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_commands = &commands;
        bytes = fvplatform::BuildDialogTemplate(FormDialog());
        fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(500), bytes.data(), bytes.size());
    }
    void TearDown() override
    {
        g_commands = nullptr;
        fvplatform::ClearResources(nullptr);
    }
    // Runs the dialog modally; action drives it from inside the modal loop.
    INT_PTR Run(std::function<void(HWND)> action)
    {
        // The action is handed over first because DialogBoxParamA does not return until the dialog
        // has ended. An action must therefore lead to EndDialog, directly or through a key.
        harness.ScriptModal(std::move(action));
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(500), nullptr, &RecordingDlgProc, 0);
    }
    Harness harness;
    std::vector<int> commands;
    std::vector<BYTE> bytes;
};

TEST_F(Win32Dialogs, TabWalksTheTabStopsInTemplateOrderAndWraps)
{
    std::vector<int> seen;
    Run([&](HWND dialog) {
        seen.push_back(GetDlgCtrlID(GetFocus()));
        // The form has six tab stops, so the sixth Tab is back at the name field.
        for (int i = 0; i < 6; ++i) {
            harness.PressKey(VK_TAB);
            seen.push_back(GetDlgCtrlID(GetFocus()));
        }
        // The second argument holds Shift down, so this steps backwards from the first stop to the
        // last.
        harness.PressKey(VK_TAB, true);
        seen.push_back(GetDlgCtrlID(GetFocus()));
        EndDialog(dialog, IDCANCEL);
    });
    // The label and the radio buttons after the first are not tab stops.
    std::vector<int> expected{kName, kRadio1, kCheck, IDOK, IDCANCEL, kApply, kName, kApply};
    EXPECT_EQ(seen, expected);
}

TEST_F(Win32Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    EXPECT_EQ(Run([&](HWND) { harness.PressKey(VK_RETURN); }), IDOK);
    EXPECT_EQ(Run([&](HWND) { harness.PressKey(VK_ESCAPE); }), IDCANCEL);
    // Enter on a focused push button presses that button instead.
    commands.clear();
    Run([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kApply));
        harness.PressKey(VK_RETURN);
        // Apply does not close the dialog, so the action has to.
        EndDialog(dialog, IDCANCEL);
    });
    EXPECT_NE(std::find(commands.begin(), commands.end(), kApply), commands.end());
    EXPECT_EQ(std::find(commands.begin(), commands.end(), IDOK), commands.end());
}

TEST_F(Win32Dialogs, MnemonicsFocusLabelledControlsAndPressButtons)
{
    Run([&](HWND dialog) {
        // The focus starts on a control that neither mnemonic leads to, so each move below is
        // caused by its key.
        SetFocus(GetDlgItem(dialog, IDOK));
        harness.PressKey('N', false, false, true); // Alt+N: the label gives the focus to the edit after it
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
        harness.PressKey('C', false, false, true);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kCheck));
        harness.Type("a"); // a plain letter is a mnemonic where the focus takes no characters
        EndDialog(dialog, IDCANCEL);
    });
    EXPECT_NE(std::find(commands.begin(), commands.end(), kApply), commands.end());
}

TEST_F(Win32Dialogs, ArrowKeysMoveWithinARadioGroupAndChooseTheButton)
{
    Run([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kRadio1));
        harness.PressKey(VK_DOWN);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kRadio2));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio2), static_cast<UINT>(BST_CHECKED));
        // From the second button, two presses go to the third and then round to the first.
        harness.PressKey(VK_DOWN);
        harness.PressKey(VK_DOWN); // wraps within the group, not into the check box
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kRadio1));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio1), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio3), static_cast<UINT>(BST_UNCHECKED));
        harness.PressKey(VK_UP);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kRadio3));
        EndDialog(dialog, IDCANCEL);
    });
}

TEST_F(Win32Dialogs, TheExtendedTemplateGivesTheSameDialog)
{
    std::vector<BYTE> ex = fvplatform::BuildDialogTemplate(FormDialog(true));
    ASSERT_TRUE(fvplatform::ValidDialogTemplate(ex.data(), ex.size()));
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(501), ex.data(), ex.size());
    HWND plain = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(500), nullptr, &RecordingDlgProc, 0);
    HWND extended = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(501), nullptr, &RecordingDlgProc, 0);
    ASSERT_TRUE(plain && extended);
    EXPECT_EQ(fvplatform::WindowText(extended), "Employee");
    for (int id : {kName, kRadio1, kRadio2, kCheck, IDOK, kApply}) {
        HWND a = GetDlgItem(plain, id), b = GetDlgItem(extended, id);
        // Stops at a missing control, since the comparisons below need both windows.
        ASSERT_TRUE(a && b) << id;
        EXPECT_EQ(GetWindowLongA(a, GWL_STYLE), GetWindowLongA(b, GWL_STYLE)) << id;
        RECT ra, rb;
        GetWindowRect(a, &ra), GetWindowRect(b, &rb);
        EXPECT_EQ(ra.right - ra.left, rb.right - rb.left) << id;
        EXPECT_EQ(fvplatform::WindowText(a), fvplatform::WindowText(b)) << id;
    }
}

TEST_F(Win32Dialogs, DamagedTemplatesAreRefusedInBothLayouts)
{
    for (bool extended : {false, true}) {
        std::vector<BYTE> good = fvplatform::BuildDialogTemplate(FormDialog(extended));
        // Cut at the header, inside the caption, inside the font and inside the last item.
        for (size_t cut : {size_t{3}, size_t{20}, size_t{40}, good.size() / 2, good.size() - 3}) {
            // Keeps only the first cut bytes of a template that was whole.
            std::vector<BYTE> bad(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_FALSE(fvplatform::ValidDialogTemplate(bad.data(), bad.size())) << extended << " " << cut;
            fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(502), bad.data(), bad.size());
            // A refused template shows as a null window from the modeless call and as -1 from the
            // modal one.
            EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(502), nullptr, &RecordingDlgProc, 0), nullptr);
            EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(502), nullptr, &RecordingDlgProc, 0), -1);
        }
    }
}

TEST_F(Win32Dialogs, DialogUnitsFollowTheDialogFont)
{
    HWND small = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(500), nullptr, &RecordingDlgProc, 0);
    DialogSpec big = FormDialog();
    // Only the font size differs between the two forms, so any difference in pixel size comes from
    // the font.
    big.fontSize = 16;
    std::vector<BYTE> b = fvplatform::BuildDialogTemplate(big);
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(503), b.data(), b.size());
    HWND large = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(503), nullptr, &RecordingDlgProc, 0);
    ASSERT_TRUE(small && large);
    for (HWND d : {small, large}) {
        // Each control has its template rectangle mapped through the dialog's own units.
        RECT expected{10, 20, 90, 32};
        // The name field has x 10, y 20, width 80 and height 12 in the template, which gives the
        // corners (10, 20) and (90, 32) before mapping.
        MapDialogRect(d, &expected);
        RECT r;
        GetWindowRect(GetDlgItem(d, kName), &r);
        POINT p{r.left, r.top};
        // GetWindowRect answers in screen coordinates, while the mapped rectangle is relative to
        // the dialog's client area.
        ScreenToClient(d, &p);
        EXPECT_EQ(p.x, expected.left);
        EXPECT_EQ(p.y, expected.top);
        EXPECT_EQ(r.right - r.left, expected.right - expected.left);
        EXPECT_NE(SendMessageA(GetDlgItem(d, kName), WM_GETFONT, 0, 0), 0);
    }
    RECT one{0, 0, 100, 100}, two{0, 0, 100, 100};
    MapDialogRect(small, &one);
    MapDialogRect(large, &two);
    // The same 100 units must cover more pixels in both directions with the larger font.
    EXPECT_GT(two.right, one.right);
    EXPECT_GT(two.bottom, one.bottom);
}

} // namespace
