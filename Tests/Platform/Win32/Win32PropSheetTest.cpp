/*
 * Drives property sheets and wizards through window messages and checks buttons, captions, results
 * and the notifications the pages receive. The fixture registers three dialog templates, 700 to
 * 702, and Wizard builds a modeless sheet from them. PageProc serves every page: it writes the
 * activations and the finish to a log shared through a global pointer, and answers Next with a
 * global value the test sets beforehand.
 */
#include "Platform/Win32/Win32PropSheet.h"
#include "Platform/Win32/Win32Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fvplatform::DialogItemSpec;
using fvplatform::DialogSpec;
using fvplatform::Harness;

// Points at the log of the running fixture and is null between tests. PageProc is a plain callback
// without access to the fixture, and it uses the pointer unchecked, so pages may live only between
// SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;
LRESULT g_nextAnswer = 0; // what the pages answer PSN_WIZNEXT

// A page procedure of the plain window system: answers go through DWLP_MSGRESULT.
INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    // The page gets its own PROPSHEETPAGE here. The number in its lParam is kept in the window,
    // since the later notifications do not carry it.
    if (message == WM_INITDIALOG) {
        auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
        SetWindowLongPtrA(page, DWLP_USER, psp->lParam);
        return TRUE;
    }
    if (message != WM_NOTIFY)
        return FALSE;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    std::string who = std::to_string(GetWindowLongPtrA(page, DWLP_USER));
    LRESULT answer = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        g_log->push_back("active " + who);
        break;
    case PSN_WIZNEXT:
        answer = g_nextAnswer;
        break;
    case PSN_WIZFINISH:
        g_log->push_back("finish " + who);
        break;
    // Other notifications are reported as not handled, and no answer is stored for them.
    default:
        return FALSE;
    }
    // The return value only says that the message was handled; the sheet reads the answer itself
    // from this slot. Zero accepts the activation, lets Finish go through, and makes Next move to
    // the following page.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
    return TRUE;
}

class PropSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log;
        g_nextAnswer = 0;
        // Template 700 + i gets the caption Step i + 1. Each page has one edit field that can take
        // the focus.
        for (int i = 0; i < 3; ++i) {
            DialogSpec p;
            p.style = WS_CHILD | WS_CAPTION;
            p.cx = 150, p.cy = 80;
            p.caption = "Step " + std::to_string(i + 1);
            DialogItemSpec edit;
            edit.className = "EDIT", edit.style = WS_VISIBLE | WS_TABSTOP, edit.id = 100;
            edit.x = 5, edit.y = 5, edit.cx = 60, edit.cy = 12;
            p.items.push_back(edit);
            auto bytes = fvplatform::BuildDialogTemplate(p);
            fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(700 + i), bytes.data(), bytes.size());
        }
    }
    void TearDown() override
    {
        g_log = nullptr;
        fvplatform::ClearResources(nullptr);
    }
    // Page i + 1 uses template 700 + i, so the numbers in the log match the captions. Being
    // modeless, the sheet returns its window at once, and the caller must destroy it.
    HWND Wizard()
    {
        std::vector<HPROPSHEETPAGE> pages;
        for (int i = 0; i < 3; ++i) {
            PROPSHEETPAGEA psp{};
            psp.dwSize = sizeof psp;
            psp.pszTemplate = MAKEINTRESOURCEA(700 + i);
            psp.pfnDlgProc = &PageProc;
            psp.lParam = i + 1;
            pages.push_back(CreatePropertySheetPageA(&psp));
        }
        PROPSHEETHEADERA h{};
        h.dwSize = sizeof h;
        h.dwFlags = PSH_WIZARD | PSH_MODELESS;
        h.pszCaption = "Wizard";
        h.nPages = 3;
        h.phpage = pages.data();
        return reinterpret_cast<HWND>(PropertySheetA(&h));
    }
    static bool Shown(HWND sheet, int id) { return IsWindowVisible(GetDlgItem(sheet, id)) != FALSE; }
    static bool Enabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)) != FALSE; }
    Harness harness;
    std::vector<std::string> log;
};

TEST_F(PropSheet, WizardButtonFlagsTable)
{
    HWND sheet = Wizard();
    ASSERT_NE(sheet, nullptr);
    // Finish, enabled or not, takes the place of Next. With no flags at all Next stays visible but
    // disabled.
    struct Case {
        DWORD flags;
        bool back, nextShown, nextEnabled, finishShown, finishEnabled;
    } cases[] = {
        {PSWIZB_NEXT, false, true, true, false, false},
        {PSWIZB_BACK | PSWIZB_NEXT, true, true, true, false, false},
        {PSWIZB_BACK | PSWIZB_FINISH, true, false, false, true, true},
        {PSWIZB_BACK | PSWIZB_DISABLEDFINISH, true, false, false, true, false},
        {0, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Sent and not posted, so the buttons have changed when the call returns and no pumping is
        // needed.
        SendMessageA(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(c.flags));
        EXPECT_EQ(Enabled(sheet, ID_WIZBACK), c.back) << c.flags;
        EXPECT_EQ(Shown(sheet, ID_WIZNEXT), c.nextShown) << c.flags;
        EXPECT_EQ(Enabled(sheet, ID_WIZNEXT), c.nextEnabled) << c.flags;
        EXPECT_EQ(Shown(sheet, ID_WIZFINISH), c.finishShown) << c.flags;
        EXPECT_EQ(Enabled(sheet, ID_WIZFINISH), c.finishEnabled) << c.flags;
        // The button in Next's place is the default one.
        int def = c.finishShown ? ID_WIZFINISH : ID_WIZNEXT, other = c.finishShown ? ID_WIZNEXT : ID_WIZFINISH;
        // The low word holds the button's id; the high word only marks that there is one.
        EXPECT_EQ(LOWORD(SendMessageA(sheet, DM_GETDEFID, 0, 0)), def) << c.flags;
        // The mask leaves just the button kind, which must move along with the default so that
        // only one button is drawn as such.
        EXPECT_EQ(GetWindowLongA(GetDlgItem(sheet, def), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << c.flags;
        EXPECT_EQ(GetWindowLongA(GetDlgItem(sheet, other), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << c.flags;
    }
    DestroyWindow(sheet);
}

TEST_F(PropSheet, NextAnswersChooseThePageAndTheCaptionFollows)
{
    HWND sheet = Wizard();
    ASSERT_NE(sheet, nullptr);
    // A wizard shows the caption of its current page, not the Wizard given in the header.
    EXPECT_EQ(fvplatform::WindowText(sheet), "Step 1");
    PropSheet_SetWizButtons(sheet, PSWIZB_NEXT);
    harness.Pump(); // the buttons are posted
    // 702 is the template of the third page, so the second is skipped.
    g_nextAnswer = 702; // a page names its successor by template id
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_EQ(fvplatform::WindowText(sheet), "Step 3");
    g_nextAnswer = -1; // stays
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    EXPECT_EQ(fvplatform::WindowText(sheet), "Step 3");
    // Setting the finish text also hides Next and Back, leaving Finish as the way on.
    SendMessageA(sheet, PSM_SETFINISHTEXTA, 0, reinterpret_cast<LPARAM>("Done"));
    EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
    EXPECT_FALSE(Shown(sheet, ID_WIZBACK));
    EXPECT_EQ(fvplatform::WindowText(GetDlgItem(sheet, ID_WIZFINISH)), "Done");
    harness.ClickItem(sheet, ID_WIZFINISH);
    // No current page is how a modeless sheet tells that it is done; the window stays until it is
    // destroyed, so the result can still be asked for.
    EXPECT_EQ(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    EXPECT_EQ(SendMessageA(sheet, PSM_GETRESULT, 0, 0), ID_WIZFINISH);
    // Page 2 was never activated, and the refused Next did not activate page 3 a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"active 1", "active 3", "finish 3"}));
    DestroyWindow(sheet);
}

TEST_F(PropSheet, AModalSheetWithoutAnAnswerIsCancelled)
{
    PROPSHEETPAGEA psp{};
    psp.dwSize = sizeof psp;
    psp.pszTemplate = MAKEINTRESOURCEA(700);
    psp.pfnDlgProc = &PageProc;
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof h;
    // Makes the sheet read its pages from ppsp instead of from handles in phpage.
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.nPages = 1;
    h.ppsp = &psp;
    // No script has been set for the modal loop, so the sheet counts as cancelled and gives 0.
    EXPECT_EQ(PropertySheetA(&h), 0);
    // The script has to be set before the call, because PropertySheetA does not return until the
    // sheet is closed. OK then gives 1.
    harness.ScriptModal([&](HWND sheet) { harness.ClickItem(sheet, IDOK); });
    EXPECT_EQ(PropertySheetA(&h), 1);
    EXPECT_EQ(PropertySheetA(nullptr), -1);
    psp.pszTemplate = MAKEINTRESOURCEA(799); // no such template: the sheet has no page to show
    HWND modeless = nullptr;
    // Now the return value is a window and not a result. It is made even though its only page
    // cannot be, and it reports no current page.
    h.dwFlags |= PSH_MODELESS;
    modeless = reinterpret_cast<HWND>(PropertySheetA(&h));
    ASSERT_NE(modeless, nullptr);
    EXPECT_EQ(SendMessageA(modeless, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    DestroyWindow(modeless);
}

} // namespace
