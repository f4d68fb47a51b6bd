// Property sheets and wizards: the modeless sheet's own buttons, Escape, OK
// through the page's validation, page selection, and the wizard's results,
// title lock and button flags.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afPropSht.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"
#include "Src/Win/Af/AppFrame/afWizard.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// The ids must stay consecutive: RegisterPages derives each caption from the distance to the
// first, so 4902 becomes "Page 2".
constexpr UINT kPage1 = 4901;
constexpr UINT kPage2 = 4902;
constexpr UINT kPage3 = 4903;
constexpr int kPageEdit = 1201;

// Builds the page templates in memory and registers them as dialog resources, so a page
// constructed with one of these ids finds its template. Tests that create a sheet depend on this
// having run.
void RegisterPages()
{
    using namespace fvplatform;
    for (UINT id : {kPage1, kPage2, kPage3}) {
        DialogSpec spec;
        spec.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
        spec.cx = 180, spec.cy = 90;
        spec.caption = "Page " + std::to_string(id - kPage1 + 1);
        spec.fontName = "MS Sans Serif";
        // The only control on each page. Its tab stop makes it the one that takes the focus when a
        // page is selected, which several tests check.
        spec.items.push_back({"EDIT", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 100, 12,
                              static_cast<WORD>(kPageEdit)});
        std::vector<BYTE> bytes = BuildDialogTemplate(spec);
        RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
    }
}

// Outlives the page it records, so a test can still see what happened after the sheet has deleted
// its pages.
struct PageLog {
    int cancels = 0;
    int oks = 0;
    int refreshes = 0;
    bool gone = false;
};

// Counts what the sheet asks of its page. OnOK and OnCancel only count and do not call the base
// class, while OnKillActive passes the question on unless refuse is set.
class LoggingPage : public zafPropertyPage {
public:
    LoggingPage(zafPropertySheet* sheet, UINT id, PageLog& log) : zafPropertyPage(sheet, id), log(log) {}
    ~LoggingPage() override { log.gone = true; }
    // Returning FALSE tells the sheet that the page may not be left, which must also stop OK.
    BOOL OnKillActive() override { return refuse ? FALSE : zafPropertyPage::OnKillActive(); }
    void OnCancel() override { ++log.cancels; }
    void OnOK() override { ++log.oks; }
    void Refresh() override { ++log.refreshes; }
    // Held by reference and written in the destructor, so a test must declare the log before the
    // sheet; locals are destroyed in reverse order.
    PageLog& log;
    bool refuse = false;
};

class PropertySheetTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        aftest::AppFixture::SetUp();
        RegisterPages();
    }
    // Gives an item's rectangle in the sheet's client coordinates. GetWindowRect answers in screen
    // coordinates, so both corners are converted, each seen as a POINT inside the RECT. A missing
    // item gives an empty rectangle.
    CRect ItemRect(HWND sheet, int id)
    {
        CRect r(0, 0, 0, 0);
        HWND item = ::GetDlgItem(sheet, id);
        if (!item)
            return r;
        ::GetWindowRect(item, &r);
        ::ScreenToClient(sheet, reinterpret_cast<POINT*>(&r.left));
        ::ScreenToClient(sheet, reinterpret_cast<POINT*>(&r.right));
        return r;
    }
};

TEST_F(PropertySheetTest, AModelessSheetMakesOkAndCancelInTheBottomRightCorner)
{
    PageLog log;
    // Allocated with new and not deleted here, because a modeless sheet deletes itself when its
    // window is destroyed.
    auto* sheet = new zafPropertySheet("Options");
    sheet->AddPage(new LoggingPage(sheet, kPage1, log));
    ASSERT_TRUE(sheet->CreateModeless());
    HWND hwnd = sheet->m_hWnd;
    CRect client;
    ::GetClientRect(hwnd, &client);
    CRect ok = ItemRect(hwnd, kafSheetOK), cancel = ItemRect(hwnd, kafSheetCancel);
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(hwnd, kafSheetOK)), "OK");
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(hwnd, kafSheetCancel)), "Cancel");
    // Buttons are 84 x 24 with six pixels to the edges and between them. In a client area of 300 x
    // 200, Cancel would be (210, 170, 294, 194) and OK (120, 170, 204, 194).
    EXPECT_EQ(cancel, CRect(client.right - 90, client.bottom - 30, client.right - 6, client.bottom - 6));
    EXPECT_EQ(ok, CRect(cancel.left - 90, cancel.top, cancel.left - 6, cancel.bottom));
    EXPECT_EQ(::GetDlgItem(hwnd, kafSheetHelp), nullptr);
    // The low four bits of a button's style hold its type, so they are masked out before
    // comparing.
    EXPECT_EQ(::GetWindowLongPtrA(::GetDlgItem(hwnd, kafSheetOK), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
    EXPECT_NE(::GetWindowLongPtrA(::GetDlgItem(hwnd, kafSheetCancel), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);

    // Escape destroys a modeless sheet, which deletes itself and its pages.
    MSG escape{::GetDlgItem(sheet->GetActivePage()->m_hWnd, kPageEdit), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    // The key is addressed to the edit control inside the page, so the sheet has to catch it
    // before the control does. After this call the sheet pointer is dangling, and only the saved
    // handle and the log may be used.
    EXPECT_TRUE(sheet->PreTranslateMessage(&escape));
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(log.gone);
    // Escape on a modeless sheet does not go through the page's OnCancel, unlike in a modal one.
    EXPECT_EQ(log.cancels, 0);
}

TEST_F(PropertySheetTest, WithTheHelpFlagHelpComesRightOfCancel)
{
    PageLog log;
    auto* sheet = new zafPropertySheet("Options", 0, true);
    auto* page = new LoggingPage(sheet, kPage1, log);
    // The page picks up the help flag from its sheet on construction, before it is added, so the
    // sheet's third argument must be known by then.
    EXPECT_NE(page->m_psp.dwFlags & PSP_HASHELP, 0u);
    sheet->AddPage(page);
    ASSERT_TRUE(sheet->CreateModeless());
    HWND hwnd = sheet->m_hWnd;
    CRect client;
    ::GetClientRect(hwnd, &client);
    CRect ok = ItemRect(hwnd, kafSheetOK), cancel = ItemRect(hwnd, kafSheetCancel), help = ItemRect(hwnd, kafSheetHelp);
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(hwnd, kafSheetHelp)), "&Help");
    // The row is laid out from the right: Help takes the corner, and Cancel and OK each move left
    // of their neighbour with the same six-pixel gap.
    EXPECT_EQ(help.right, client.right - 6);
    EXPECT_EQ(cancel.right, help.left - 6);
    EXPECT_EQ(ok.right, cancel.left - 6);
    EXPECT_EQ(ok.bottom, client.bottom - 6);
    // OK of a modeless sheet ends it too, through the page.
    ::SendMessageA(hwnd, WM_COMMAND, kafSheetOK, 0);
    // SendMessage returns only when the command has been handled, so the window can be checked at
    // once.
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(log.oks, 1);
    EXPECT_TRUE(log.gone);
}

TEST_F(PropertySheetTest, EscapeCancelsAModalSheetThroughThePage)
{
    PageLog log;
    {
        zafPropertySheet sheet("Options");
        sheet.AddPage(new LoggingPage(&sheet, kPage1, log));
        // The script has to be set before DoModal, which does not return until the sheet is
        // closed; it runs while the sheet is open.
        harness->ScriptModal([&](HWND) {
            MSG escape{sheet.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
            EXPECT_TRUE(sheet.PreTranslateMessage(&escape));
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(log.cancels, 1);
        // Ending the modal loop destroys the window but not the page object, which goes with the
        // sheet at the end of the block.
        EXPECT_FALSE(log.gone);
    }
    EXPECT_TRUE(log.gone); // the sheet owns its pages
}

TEST_F(PropertySheetTest, AResizableSheetHasASizingFrameModalOrNot)
{
    for (bool resizable : {false, true}) {
        PageLog log;
        zafPropertySheet sheet("Options");
        sheet.AddPage(new LoggingPage(&sheet, kPage1, log));
        // Set before the window exists, since the frame style is part of its creation.
        sheet.SetResizable(resizable);
        LONG_PTR style = 0;
        harness->ScriptModal([&](HWND modal) {
            style = ::GetWindowLongPtrA(modal, GWL_STYLE);
            // Ends the modal loop; without it DoModal would not return. The style is read first,
            // while the window is still there.
            sheet.Cancel();
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ((style & WS_THICKFRAME) != 0, resizable);
    }
    PageLog log;
    auto* sheet = new zafPropertySheet("Options");
    sheet->AddPage(new LoggingPage(sheet, kPage1, log));
    sheet->SetResizable(true);
    ASSERT_TRUE(sheet->CreateModeless());
    EXPECT_NE(::GetWindowLongPtrA(sheet->m_hWnd, GWL_STYLE) & WS_THICKFRAME, 0);
    // The same call on a modeless sheet deletes it together with its page, so the pointer must not
    // be used afterwards.
    sheet->Cancel();
    EXPECT_TRUE(log.gone);
}

// Tries both ways to OK, the sheet's own button and the standard IDOK, while the page refuses.
// Neither may reach OnOK or close the sheet. Once the page gives way, the same command ends it
// with IDOK.
TEST_F(PropertySheetTest, OkDoesNothingWhileThePageRefusesToBeLeft)
{
    PageLog log;
    zafPropertySheet sheet("Options");
    auto* page = new LoggingPage(&sheet, kPage1, log);
    sheet.AddPage(page);
    bool stillOpen = false;
    harness->ScriptModal([&](HWND modal) {
        page->refuse = true;
        ::SendMessageA(modal, WM_COMMAND, kafSheetOK, 0);
        ::SendMessageA(modal, WM_COMMAND, IDOK, 0);
        // Recorded inside the script because after DoModal the window is gone either way.
        stillOpen = ::IsWindowVisible(modal) && sheet.ContinueModal();
        EXPECT_EQ(log.oks, 0);
        page->refuse = false;
        ::SendMessageA(modal, WM_COMMAND, kafSheetOK, 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(log.oks, 1);
}

// Valid indexes run from 0 to the page count less one. With two pages, 2 and -1 are both turned
// down with 0 and leave page 0 active, while 1 is accepted.
TEST_F(PropertySheetTest, PagesAreSelectedByIndexWithinTheirCountAndRefreshedOn2033)
{
    PageLog one, two;
    zafPropertySheet sheet("Options");
    sheet.AddPage(new LoggingPage(&sheet, kPage1, one));
    sheet.AddPage(new LoggingPage(&sheet, kPage2, two));
    EXPECT_EQ(sheet.GetLastPageIndex(), 1);
    EXPECT_FALSE(sheet.AddPage(nullptr));
    harness->ScriptModal([&](HWND modal) {
        EXPECT_EQ(sheet.SetActivePageByIndex(sheet.GetPageCount()), 0);
        EXPECT_EQ(sheet.SetActivePageByIndex(-1), 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.SetActivePageByIndex(1), 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // Selecting a page also moves the focus into its first control.
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(sheet.GetActivePage()->m_hWnd, kPageEdit));
        ::SendMessageA(modal, kafDialogIdle, 0, 0);
        sheet.Cancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The idle message refreshes just the active page. The second was selected before it was sent,
    // so the first stays at zero.
    EXPECT_EQ(one.refreshes, 0);
    EXPECT_EQ(two.refreshes, 1);
}

// ---- Wizards ----

class TestWizardPage : public zafWizardPage {
public:
    using zafWizardPage::zafWizardPage;
};

// Gives the wizard tests a suite name of their own while reusing the registered pages.
class WizardTest : public PropertySheetTest {};

TEST_F(WizardTest, FinishAndOkAnswerIdOkAndCancelIdCancel)
{
    // One way of ending the wizard: how names it in a failure message, end performs it on the open
    // sheet, and expected is what DoModal must then return.
    struct Case {
        const char* how;
        std::function<void(zafWizardSheet&, HWND)> end;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"PressButton Finish", [](zafWizardSheet& s, HWND) { s.PressButton(PSBTN_FINISH); }, IDOK},
        {"the platform's Finish button",
         [this](zafWizardSheet&, HWND modal) { harness->ClickItem(modal, ID_WIZFINISH); }, IDOK},
        {"PressButton Cancel", [](zafWizardSheet& s, HWND) { s.PressButton(PSBTN_CANCEL); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        zafWizardSheet sheet;
        // A second argument of true lets the sheet work out the page's position, and with it the
        // buttons it offers.
        sheet.AddPage(new TestWizardPage(&sheet, kPage1), true);
        harness->ScriptModal([&](HWND modal) {
            // Lets pending messages run first, so that the wizard has settled before a button is
            // pressed.
            harness->Pump();
            c.end(sheet, modal);
        });
        EXPECT_EQ(sheet.DoModal(), c.expected) << c.how;
    }
}

TEST_F(WizardTest, ATitleSetByCodeRefusesOtherWindowTexts)
{
    zafWizardSheet sheet;
    auto* first = new TestWizardPage(&sheet, kPage1);
    sheet.AddPage(first, true);
    sheet.AddPage(new TestWizardPage(&sheet, kPage2), true);
    std::string afterCaption, afterNext, afterSame;
    // The refused result starts at -1, so a script that did not run cannot pass for a refusal,
    // which is 0.
    LRESULT refused = -1, accepted = -1;
    harness->ScriptModal([&](HWND modal) {
        // From here on the sheet's title is locked: WM_SETTEXT with another text answers 0 and
        // changes nothing, while the same text is still accepted.
        first->SetTitle("Form Locator");
        refused = ::SendMessageA(modal, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Page 1"));
        afterCaption = fvplatform::Harness::Text(modal);
        harness->Pump();
        harness->ClickItem(modal, ID_WIZNEXT); // the platform shows the page caption
        afterNext = fvplatform::Harness::Text(modal);
        accepted = ::SendMessageA(modal, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Form Locator"));
        afterSame = fvplatform::Harness::Text(modal);
        sheet.PressButton(PSBTN_CANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(afterCaption, "Form Locator");
    EXPECT_EQ(afterNext, "Form Locator");
    EXPECT_NE(accepted, 0);
    EXPECT_EQ(afterSame, "Form Locator");
}

// Works on the pages' flags alone, without opening a window. Each added page revises the ones
// before it: the first goes from Finish to Next, and the second from Back and Finish to Back and
// Next once a third follows.
TEST_F(WizardTest, PositionsAndButtonFlags)
{
    zafWizardSheet sheet;
    auto* a = new TestWizardPage(&sheet, kPage1);
    auto* b = new TestWizardPage(&sheet, kPage2);
    auto* c = new TestWizardPage(&sheet, kPage3);
    EXPECT_EQ(a->GetWizardButtons(), 0u); // no buttons until a position is given
    sheet.AddPage(a, true);
    EXPECT_EQ(a->GetWizardButtons(), PSWIZB_FINISH);
    sheet.AddPage(b, true);
    EXPECT_EQ(a->GetWizardButtons(), PSWIZB_NEXT);
    EXPECT_EQ(b->GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
    sheet.AddPage(c, true);
    EXPECT_EQ(a->GetWizardButtons(), PSWIZB_NEXT);
    EXPECT_EQ(b->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_EQ(c->GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);

    c->SetPosition(zafWizardSheet::kLastPage);
    // The enabling calls return the earlier state, not success: Next was off here, so the answer
    // is FALSE although it is now on. Turning Next on also takes Finish away.
    EXPECT_FALSE(c->EnableNext(true));
    EXPECT_EQ(c->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);

    a->SetButtons(0);
    EXPECT_FALSE(a->SetFinish(false));
    // With no buttons left, switching Finish off shows it disabled instead of leaving it out.
    EXPECT_EQ(a->GetWizardButtons(), PSWIZB_DISABLEDFINISH);
    EXPECT_FALSE(a->SetFinish(true));
    EXPECT_EQ(a->GetWizardButtons(), PSWIZB_FINISH);
    b->SetFinish(false); // Next is offered: no disabled Finish
    EXPECT_EQ(b->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    // TRUE because Back was still on before this call.
    EXPECT_TRUE(b->EnableBack(false));
    EXPECT_EQ(b->GetWizardButtons(), PSWIZB_NEXT);
}

TEST_F(WizardTest, APageShowsItsButtonsAndFocusesItsFirstControlAfterThePaint)
{
    zafWizardSheet sheet;
    auto* first = new TestWizardPage(&sheet, kPage1);
    auto* second = new TestWizardPage(&sheet, kPage2);
    sheet.AddPage(first, true);
    sheet.AddPage(second, true);
    // Each starts with the opposite of what is expected, so the test fails if the script does not
    // run.
    bool backOnFirst = true, finishOnSecond = false, painted = false, focused = false;
    harness->ScriptModal([&](HWND modal) {
        harness->Pump();
        backOnFirst = ::IsWindowEnabled(::GetDlgItem(modal, ID_WIZBACK)) != FALSE;
        harness->ClickItem(modal, ID_WIZNEXT);
        // The focus is set only after the page has painted, so the messages queued by the page
        // change must be handled before either is checked.
        harness->Pump();
        painted = second->IsPainted();
        focused = ::GetFocus() == ::GetDlgItem(second->m_hWnd, kPageEdit);
        // The platform can hide a wizard button or disable it, so both are checked.
        finishOnSecond = ::IsWindowVisible(::GetDlgItem(modal, ID_WIZFINISH)) &&
                         ::IsWindowEnabled(::GetDlgItem(modal, ID_WIZFINISH));
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(backOnFirst);
    EXPECT_TRUE(finishOnSecond);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(focused);
}

} // namespace
