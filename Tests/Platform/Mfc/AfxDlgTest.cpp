/*
 * Runs dialogs, property sheets, common dialogs, popup menus and control objects against a
 * scripted user. Because DoModal blocks, a test first queues a script or an answer, then opens the
 * dialog, and checks the captured values and the result once it has returned. Dialog templates are
 * built in memory and registered by the fixture for each test, then cleared afterwards. The
 * property sheet tests also log page notifications in a shared list, which their own fixture
 * empties. The control test paints into a memory bitmap and reads pixels back to see that drawing
 * reached the control objects.
 */
#include "Platform/Mfc/AfxDlg.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fvplatform::DialogItemSpec;
using fvplatform::DialogSpec;
using fvplatform::Harness;

enum : UINT {
    IDD_EMPLOYEE = 300,
    IDC_NAME = 301,
    IDC_COUNT = 302,
    IDC_CHECK = 303,
    IDC_RADIO1 = 304,
    IDC_RADIO2 = 305,
    IDC_STATE = 306,
    IDD_PAGE1 = 310,
    IDD_PAGE2 = 311,
    IDD_PAGE3 = 312,
    IDC_PAGE_EDIT = 320,
};

// Items share one column and size and differ in y alone. WS_VISIBLE is added here; tab stops and
// groups are up to the caller.
void AddItem(DialogSpec& spec, const char* cls, const char* text, DWORD style, WORD id, short y)
{
    DialogItemSpec i;
    i.className = cls, i.text = text, i.style = WS_VISIBLE | style, i.id = id;
    i.x = 10, i.y = y, i.cx = 100, i.cy = 12;
    spec.items.push_back(i);
}

void RegisterTemplates()
{
    DialogSpec d;
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    d.cx = 200, d.cy = 150;
    d.caption = "Employee";
    d.fontName = "MS Sans Serif";
    AddItem(d, "EDIT", "", WS_TABSTOP, IDC_NAME, 5);
    AddItem(d, "EDIT", "", WS_TABSTOP, IDC_COUNT, 20);
    AddItem(d, "BUTTON", "&Exempt", BS_AUTOCHECKBOX | WS_TABSTOP, IDC_CHECK, 35);
    // WS_GROUP starts the radio group here, and the WS_GROUP on the combo box ends it. DDX_Radio
    // counts buttons inside that range, so Weekly is 0 and Monthly is 1.
    AddItem(d, "BUTTON", "Weekly", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, IDC_RADIO1, 50);
    AddItem(d, "BUTTON", "Monthly", BS_AUTORADIOBUTTON, IDC_RADIO2, 62);
    AddItem(d, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP, IDC_STATE, 75);
    AddItem(d, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 100);
    AddItem(d, "BUTTON", "Cancel", WS_TABSTOP, IDCANCEL, 115);
    auto bytes = fvplatform::BuildDialogTemplate(d);
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(IDD_EMPLOYEE), bytes.data(), bytes.size());
    for (UINT id : {IDD_PAGE1, IDD_PAGE2, IDD_PAGE3}) {
        DialogSpec p;
        p.style = WS_CHILD | WS_CAPTION;
        p.cx = 180, p.cy = 90;
        // The page ids are consecutive, so 311 - 310 + 1 gives "Page 2", which a sheet test later
        // reads back as the tab title.
        p.caption = "Page " + std::to_string(id - IDD_PAGE1 + 1);
        p.fontName = "MS Sans Serif";
        AddItem(p, "EDIT", "", WS_TABSTOP, IDC_PAGE_EDIT, 10);
        auto pb = fvplatform::BuildDialogTemplate(p);
        fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), pb.data(), pb.size());
    }
}

// The member values are what the controls show first. The same DoDataExchange fills the controls
// on opening and reads them back on OK, with the direction held in the CDataExchange.
class EmployeeDialog : public CDialog {
public:
    EmployeeDialog() : CDialog(IDD_EMPLOYEE) {}
    BOOL OnInitDialog() override
    {
        // The strings must be in the list before the base call, which runs the first data
        // exchange: selecting index 2 needs Utah to exist already.
        for (const char* s : {"Ohio", "Texas", "Utah"})
            ::SendDlgItemMessageA(m_hWnd, IDC_STATE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        // Each DDV call directly follows the DDX call for its control, since a failed validation
        // puts the focus on the control that was exchanged last.
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 8);
        DDX_Text(dx, IDC_COUNT, count);
        DDV_MinMaxInt(dx, count, 1, 99);
        DDX_Check(dx, IDC_CHECK, exempt);
        DDX_Radio(dx, IDC_RADIO1, period);
        DDX_CBIndex(dx, IDC_STATE, state);
        // Attaches nameEdit to the edit control's window on the first exchange, so the object has
        // a window handle only while the dialog exists.
        DDX_Control(dx, IDC_NAME, nameEdit);
    }
    CString name = "Ada";
    int count = 3;
    int exempt = 0;
    int period = 1;
    int state = 2;
    CEdit nameEdit;
};

class AfxDialogs : public ::testing::Test {
protected:
    void SetUp() override { RegisterTemplates(); }
    void TearDown() override { fvplatform::ClearResources(nullptr); }
    Harness harness;
};

TEST_F(AfxDialogs, DataExchangeFillsTheControlsAndReadsThemBack)
{
    EmployeeDialog dialog;
    std::string shownName, shownCount;
    int shownCheck = -1, shownRadio2 = -1, shownState = -1;
    // The script runs inside DoModal, when the controls exist. What they show is copied to locals,
    // because the windows are gone by the time the checks run.
    harness.ScriptModal([&](HWND modal) {
        shownName = Harness::Text(::GetDlgItem(modal, IDC_NAME));
        shownCount = Harness::Text(::GetDlgItem(modal, IDC_COUNT));
        shownCheck = Harness::Check(::GetDlgItem(modal, IDC_CHECK));
        shownRadio2 = Harness::Check(::GetDlgItem(modal, IDC_RADIO2));
        shownState = Harness::Selection(::GetDlgItem(modal, IDC_STATE));
        // The user edits every control, then presses Enter.
        ::SetDlgItemTextA(modal, IDC_NAME, "Grace");
        ::SetDlgItemTextA(modal, IDC_COUNT, " 42 ");
        harness.ClickItem(modal, IDC_CHECK);
        // Picks Weekly, so the group's index goes from 1 to 0.
        harness.ClickItem(modal, IDC_RADIO1);
        harness.SelectItem(::GetDlgItem(modal, IDC_STATE), 0);
        // Enter presses the default button, OK, which starts the exchange back into the members.
        harness.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownName, "Ada");
    EXPECT_EQ(shownCount, "3");
    EXPECT_EQ(shownCheck, BST_UNCHECKED);
    EXPECT_EQ(shownRadio2, BST_CHECKED);
    EXPECT_EQ(shownState, 2);
    EXPECT_EQ(dialog.name, "Grace");
    // The spaces around " 42 " are accepted by the integer parsing.
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.exempt, 1);
    EXPECT_EQ(dialog.period, 0);
    EXPECT_EQ(dialog.state, 0);
    EXPECT_EQ(dialog.nameEdit.m_hWnd, nullptr); // detached with its window
}

TEST_F(AfxDialogs, ARefusedValueKeepsTheDialogOpenWithTheFocusOnIt)
{
    // The three cases fail at different steps: "Bartholomew" has 11 characters against a limit of
    // 8, "abc" does not parse in DDX_Text, and "100" parses but exceeds the range of 1 to 99.
    struct Case {
        const char* name;
        const char* count;
        const char* message;
        int focus;
    } cases[] = {
        {"Bartholomew", "3", "Please enter no more than 8 characters.", IDC_NAME},
        {"Ada", "abc", "Please enter an integer.", IDC_COUNT},
        {"Ada", "100", "Please enter an integer between 1 and 99.", IDC_COUNT},
    };
    for (const Case& c : cases) {
        EmployeeDialog dialog;
        HWND focus = nullptr, expected = nullptr;
        DWORD selection = 0;
        bool stillOpen = false;
        // The harness lives through the whole loop and keeps earlier message boxes, so each case
        // counts from here and expects exactly one more.
        size_t boxes = harness.MessageBoxes().size();
        harness.ScriptModal([&](HWND modal) {
            ::SetDlgItemTextA(modal, IDC_NAME, c.name);
            ::SetDlgItemTextA(modal, IDC_COUNT, c.count);
            harness.PressKey(VK_RETURN);
            // Has to be read inside the script; once DoModal returns, the window is gone in any
            // case.
            stillOpen = ::IsWindowVisible(modal) != FALSE;
            focus = ::GetFocus();
            expected = ::GetDlgItem(modal, c.focus);
            // EM_GETSEL returns the start in the low word and the end in the high word. For
            // "Bartholomew" that is 0 and 11.
            selection = static_cast<DWORD>(::SendMessageA(focus, EM_GETSEL, 0, 0));
            // Corrected, the dialog closes.
            ::SetDlgItemTextA(modal, IDC_NAME, "Ada");
            ::SetDlgItemTextA(modal, IDC_COUNT, "7");
            harness.PressKey(VK_RETURN);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.message;
        EXPECT_TRUE(stillOpen) << c.message;
        EXPECT_EQ(focus, expected) << c.message;
        EXPECT_EQ(LOWORD(selection), 0) << c.message; // the whole text is selected for retyping
        EXPECT_EQ(HIWORD(selection), std::strlen(c.focus == IDC_NAME ? c.name : c.count)) << c.message;
        ASSERT_EQ(harness.MessageBoxes().size(), boxes + 1) << c.message;
        EXPECT_EQ(harness.MessageBoxes().back().text, c.message);
        EXPECT_EQ(dialog.count, 7);
    }
}

// ---- Property sheets and wizards ----

std::vector<std::string> g_events;

// A page whose wizard buttons are given by the test and whose refusals can be switched on while
// the sheet is open. Activation, finish, apply and reset go to g_events; a refused move leaves no
// entry of its own.
class WizardPage : public CPropertyPage {
public:
    WizardPage(UINT id, DWORD buttons) : CPropertyPage(id), buttons(buttons) {}
    BOOL OnSetActive() override
    {
        // The template field holds an integer resource id in pointer form, so comparing it with
        // MAKEINTRESOURCEA compares ids and reads no string.
        g_events.push_back("active " + std::to_string(m_psp.pszTemplate == MAKEINTRESOURCEA(IDD_PAGE1) ? 1
                                                      : m_psp.pszTemplate == MAKEINTRESOURCEA(IDD_PAGE2) ? 2
                                                                                                          : 3));
        // The buttons belong to the sheet, not to the page, so each page sets its own whenever it
        // becomes active.
        GetSheet()->SetWizardButtons(buttons);
        return CPropertyPage::OnSetActive();
    }
    // -1 keeps the wizard on this page; 0 lets it go on to the next one.
    LRESULT OnWizardNext() override { return refuseNext ? -1 : 0; }
    BOOL OnWizardFinish() override
    {
        g_events.push_back("finish");
        return TRUE;
    }
    BOOL OnApply() override
    {
        g_events.push_back("apply " + std::to_string(GetDlgCtrlID()));
        return TRUE;
    }
    void OnReset() override { g_events.push_back("reset"); }
    // With refuseLeave set, the base call is skipped, so the page's data is not exchanged either.
    BOOL OnKillActive() override { return !refuseLeave && CPropertyPage::OnKillActive(); }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_EDIT, text); }
    DWORD buttons;
    bool refuseNext = false;
    bool refuseLeave = false;
    CString text;
};

class Sheets : public AfxDialogs {
protected:
    void SetUp() override
    {
        // The base fixture registers the page templates, without which no page could be created.
        AfxDialogs::SetUp();
        g_events.clear();
    }
};

TEST_F(Sheets, AWizardWalksNextBackAndFinish)
{
    WizardPage first(IDD_PAGE1, PSWIZB_NEXT), middle(IDD_PAGE2, PSWIZB_BACK | PSWIZB_NEXT),
        last(IDD_PAGE3, PSWIZB_BACK | PSWIZB_FINISH);
    CPropertySheet sheet("Form locator");
    sheet.AddPage(&first);
    sheet.AddPage(&middle);
    sheet.AddPage(&last);
    sheet.SetWizardMode();
    std::vector<bool> backEnabled, finishShown;
    harness.ScriptModal([&](HWND modal) {
        // Called on pages one, two and three in turn, which gives the three entries compared
        // below: Back is disabled on the first page alone, and Finish shows on the last alone.
        auto state = [&] {
            backEnabled.push_back(::IsWindowEnabled(::GetDlgItem(modal, ID_WIZBACK)) != FALSE);
            finishShown.push_back(::IsWindowVisible(::GetDlgItem(modal, ID_WIZFINISH)) != FALSE);
        };
        state();
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(modal, ID_PSTAB))); // a wizard has no tabs
        harness.ClickItem(modal, ID_WIZNEXT);
        state();
        harness.PressKey(VK_RETURN); // Next is the default button
        state();
        harness.ClickItem(modal, ID_WIZBACK);
        // The page objects are locals of the test, so the script can change their behaviour while
        // the sheet is running.
        middle.refuseNext = true;
        harness.ClickItem(modal, ID_WIZNEXT); // refused: stays on the middle page
        EXPECT_EQ(sheet.GetActivePage(), &middle);
        middle.refuseNext = false;
        harness.ClickItem(modal, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        ::SetDlgItemTextA(last.m_hWnd, IDC_PAGE_EDIT, "W-2");
        harness.ClickItem(modal, ID_WIZFINISH);
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    // Next, Enter, Back, Next: pages 2, 3, 2, 3. The refused Next between the last two moves adds
    // nothing, since no page was activated.
    std::vector<std::string> expected{"active 1", "active 2", "active 3", "active 2", "active 3", "finish"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(backEnabled, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(finishShown, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(last.m_hWnd, nullptr);
}

TEST_F(Sheets, OkAppliesThePagesShownAndCancelResetsThem)
{
    WizardPage one(IDD_PAGE1, 0), two(IDD_PAGE2, 0), three(IDD_PAGE3, 0);
    CPropertySheet sheet("Options");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    std::string tabTitle;
    bool applyEnabled = false;
    harness.ScriptModal([&](HWND modal) {
        CTabCtrl* tab = sheet.GetTabControl();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetItemCount(), 3);
        // Moving to the second page creates it. The third is never created, because the move to it
        // below is refused.
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(tab->GetCurSel(), 1);
        char text[32];
        TCITEMA item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
        tab->GetItem(1, &item);
        tabTitle = text;
        two.refuseLeave = true; // a page that does not validate keeps the sheet on it
        EXPECT_FALSE(sheet.SetActivePage(2));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // OK also asks the active page whether it may be left, so a refusal keeps the sheet open.
        harness.ClickItem(modal, IDOK);
        EXPECT_TRUE(::IsWindowVisible(modal));
        two.refuseLeave = false;
        // Marking a page as changed is what enables the Apply button.
        two.SetModified();
        applyEnabled = ::IsWindowEnabled(::GetDlgItem(modal, ID_APPLY_NOW)) != FALSE;
        harness.ClickItem(modal, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(tabTitle, "Page 2");
    EXPECT_TRUE(applyEnabled);
    // Only the pages that were made are applied.
    EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(), [](const std::string& e) { return e.rfind("apply", 0) == 0; }),
              2);

    g_events.clear();
    harness.ScriptModal([&](HWND) { harness.PressKey(VK_ESCAPE); });
    // The same sheet object is opened a second time; its pages get new windows as they are shown.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "reset"), 1); // only the first page was made this time
}

TEST_F(Sheets, AModelessSheetStaysUntilItsOwnerDestroysIt)
{
    WizardPage one(IDD_PAGE1, 0);
    CPropertySheet sheet("Modeless");
    // The flags decide which buttons are made, so they have to be set before Create.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    sheet.AddPage(&one);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW), nullptr);
    EXPECT_NE(::GetDlgItem(sheet.m_hWnd, ID_PSHELP), nullptr);
    EXPECT_NE(sheet.SendMessage(PSM_GETCURRENTPAGEHWND), 0);
    harness.ClickItem(sheet.m_hWnd, IDOK);
    EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
    // After OK a modeless sheet stays open and answers 0 here. That is the signal for its owner to
    // fetch the result and destroy it.
    EXPECT_EQ(sheet.SendMessage(PSM_GETCURRENTPAGEHWND), 0);
    EXPECT_EQ(sheet.SendMessage(PSM_GETRESULT), IDOK);
    sheet.DestroyWindow();
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

// ---- Common dialogs ----

TEST_F(AfxDialogs, AFileDialogAnsweredByTheScriptReturnsItsPath)
{
    fvplatform::CommonDialogScript script;
    // Each answer serves one dialog. With the queue empty, the next dialog is cancelled, as the
    // second one below shows.
    script.AnswerFile("C:\\Returns\\w2.tax");
    CFileDialog open(TRUE, "tax", nullptr, OFN_HIDEREADONLY, "Tax Files (*.tax)|*.tax|All Files (*.*)|*.*||");
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "C:\\Returns\\w2.tax");
    EXPECT_EQ(open.GetFileName(), "w2.tax");
    EXPECT_EQ(open.GetFileExt(), "tax");
    EXPECT_EQ(open.GetFileTitle(), "w2");
    EXPECT_EQ(open.GetFolderPath(), "C:\\Returns");
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    const auto& asked = script.FileDialogs()[0];
    ASSERT_EQ(asked.filters.size(), 2u);
    // The filter string alternates label and pattern, separated by bars and closed by two of them,
    // so its four parts make two pairs.
    EXPECT_EQ(asked.filters[0], std::make_pair(std::string("Tax Files (*.tax)"), std::string("*.tax")));
    EXPECT_FALSE(asked.save);

    // Nobody answers: Cancel.
    CFileDialog again(TRUE);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    // Zero tells a plain Cancel apart from a failure, which would leave an error code.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // A save dialog adds the default extension.
    script.AnswerFile("C:\\Returns\\employer");
    CFileDialog save(FALSE, "tax");
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "C:\\Returns\\employer.tax");
}

TEST_F(AfxDialogs, AMultipleSelectionIsWalkedPathByPath)
{
    fvplatform::CommonDialogScript script;
    std::vector<std::string> chosen{"C:\\Returns\\a.tax", "C:\\Returns\\b.tax", "C:\\Returns\\c.tax"};
    // The two styles lay out the result buffer differently: Explorer style separates the folder
    // and names with null characters, the older style with spaces. CFileDialog sets OFN_EXPLORER
    // itself, so the first pass has to clear it. The walk must give the same paths both times.
    for (DWORD explorer : {0u, 1u}) {
        script.AnswerFiles(chosen);
        CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
        if (!explorer)
            open.m_ofn.Flags &= ~OFN_EXPLORER;
        EXPECT_EQ(open.DoModal(), IDOK);
        std::vector<std::string> walked;
        for (POSITION pos = open.GetStartPosition(); pos;)
            walked.push_back(open.GetNextPathName(pos).str());
        EXPECT_EQ(walked, chosen) << explorer;
    }
    // One file in a multiple-selection dialog is its plain path.
    script.AnswerFiles({"C:\\x.tax"});
    CFileDialog one(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    ASSERT_EQ(one.DoModal(), IDOK);
    // GetNextPathName moves the position on and sets it to null after the last path, here after
    // the first call.
    POSITION pos = one.GetStartPosition();
    EXPECT_EQ(one.GetNextPathName(pos), "C:\\x.tax");
    EXPECT_EQ(pos, nullptr);
}

UINT_PTR g_hookAnswer = 0;
std::vector<std::string> g_hookSaw;
OPENFILENAMEA* g_hookInit = nullptr;

// A nonzero return for the OK command means the hook has dealt with it, and the dialog does not
// accept the name. Names containing "bad" are refused that way; others get g_hookAnswer, which
// stays 0 and lets the dialog go on.
UINT_PTR NameHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        g_hookInit = reinterpret_cast<OPENFILENAMEA*>(lParam);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        char text[MAX_PATH];
        ::GetDlgItemTextA(dialog, edt1, text, sizeof text);
        g_hookSaw.push_back(text);
        return std::string(text).find("bad") != std::string::npos ? 1 : g_hookAnswer;
    }
    return 0;
}

TEST_F(AfxDialogs, TheFileDialogsHookSeesTheNameAndCanRefuseIt)
{
    fvplatform::CommonDialogScript script;
    // The hook refuses this name, so the dialog stays open and takes the next answer. Both names
    // reach the hook, in this order.
    script.AnswerFile("C:\\bad name.tax");
    script.AnswerFile("C:\\good.tax");
    char buffer[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.Flags = OFN_ENABLEHOOK;
    ofn.lpfnHook = &NameHook;
    g_hookSaw.clear();
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(g_hookInit, &ofn);
    EXPECT_EQ(g_hookSaw, (std::vector<std::string>{"C:\\bad name.tax", "C:\\good.tax"}));
    EXPECT_STREQ(buffer, "C:\\good.tax");
    // In "C:\good.tax" the name starts after the three characters of "C:\", and the extension
    // starts at index 8, just past the dot at 7.
    EXPECT_EQ(ofn.nFileOffset, 3);
    EXPECT_EQ(ofn.nFileExtension, 8);
}

TEST_F(AfxDialogs, ATooSmallBufferCancelsWithTheExtendedError)
{
    fvplatform::CommonDialogScript script;
    script.AnswerFile("C:\\Returns\\a-rather-long-name.tax");
    char buffer[8] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // When the buffer is too small, its first two bytes receive the size needed, with the
    // terminator counted: 33 characters and 1 make 34. The bytes are copied out because a char
    // array need not be aligned for a WORD.
    WORD needed;
    std::memcpy(&needed, buffer, sizeof needed);
    EXPECT_EQ(needed, std::strlen("C:\\Returns\\a-rather-long-name.tax") + 1);
    // With every field zero there is neither a structure size nor a buffer. The call fails and its
    // code replaces the one from the previous call.
    OPENFILENAMEA broken{};
    EXPECT_FALSE(GetOpenFileNameA(&broken));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST_F(AfxDialogs, FileMustExistSkipsAMissingAnswer)
{
    fvplatform::CommonDialogScript script;
    script.AnswerFile("/no/such/file.tax");
    // The missing file uses up the first answer without closing the dialog; this second one ends
    // it.
    script.CancelFile();
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(script.FileDialogs().size(), 2u); // asked again after the missing file
}

TEST_F(AfxDialogs, APrintDialogCancelledByTheScript)
{
    fvplatform::CommonDialogScript script;
    script.CancelPrint();
    CPrintDialog print(FALSE);
    EXPECT_EQ(print.DoModal(), IDCANCEL);
    // At most one, so a dialog that ended before asking the script is accepted too.
    EXPECT_LE(script.PrintDialogsAsked(), 1);
    // The device blocks belong to the caller, as the application keeps its printer in them.
    ::GlobalFree(print.m_pd.hDevMode);
    ::GlobalFree(print.m_pd.hDevNames);
}

TEST_F(AfxDialogs, APrintDialogAnsweredByTheScriptGivesItsChoices)
{
    fvplatform::print::SetCupsEnabled(false);
    fvplatform::CommonDialogScript script;
    // The callback plays the user by editing the structure in place. PD_ALLPAGES is zero, so
    // PD_PAGENUMS alone decides that PrintRange is true and that pages 2 to 4 count.
    script.AnswerPrint([](PRINTDLGA& pd) {
        pd.Flags = (pd.Flags & ~PD_ALLPAGES) | PD_PAGENUMS;
        pd.nFromPage = 2;
        pd.nToPage = 4;
        pd.nCopies = 3;
        return TRUE;
    });
    CPrintDialog print(FALSE, PD_ALLPAGES);
    ASSERT_EQ(print.DoModal(), IDOK);
    EXPECT_EQ(print.GetDeviceName(), fvplatform::print::DefaultPrinterName().c_str());
    EXPECT_TRUE(print.PrintRange());
    EXPECT_EQ(print.GetFromPage(), 2);
    EXPECT_EQ(print.GetToPage(), 4);
    EXPECT_EQ(print.GetCopies(), 3);
    EXPECT_NE(print.GetPrinterDC(), nullptr); // PD_RETURNDC for a print dialog
    ::GlobalFree(print.m_pd.hDevMode);
    ::GlobalFree(print.m_pd.hDevNames);

    CPrintDialog defaults(TRUE);
    ASSERT_TRUE(defaults.GetDefaults()); // no question asked
    EXPECT_FALSE(defaults.GetDeviceName().IsEmpty());
    // Still the one question from the first dialog: GetDefaults fills the device blocks without
    // adding to the count.
    EXPECT_EQ(script.PrintDialogsAsked(), 1);
    ::GlobalFree(defaults.m_pd.hDevMode);
    ::GlobalFree(defaults.m_pd.hDevNames);
}

// ---- Menus and control objects ----

TEST_F(AfxDialogs, APopupMenuIsAnsweredByTheHook)
{
    HWND owner = ::CreateWindowExA(0, "AfxWnd", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                   nullptr, nullptr, nullptr);
    // The first attempt works only if a class named "AfxWnd" is already registered. Otherwise the
    // test registers a plain class of its own, so it does not depend on what ran before.
    if (!owner) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.lpszClassName = "FvMenuOwner";
        ::RegisterClassA(&wc);
        owner = ::CreateWindowExA(0, "FvMenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_NE(owner, nullptr);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 7001, "&Copy");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 7002, "&Paste");
    UINT offered = 0;
    // The lambda captures offered by reference, so assigning to it changes the next answer. The
    // previous hook is put back at the end, since this one refers to locals that end with the
    // test.
    auto previous = fvplatform::SetPopupMenuHook([&](HMENU, HWND) { return offered; });
    CWnd* wnd = CWnd::FromHandle(owner);
    offered = 7001;
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command; 0 means that
    // nothing was chosen.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, wnd), 7001);
    offered = 7002; // a grayed item cannot be chosen
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, wnd), 0);
    CString text;
    menu.GetMenuString(7002, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&Paste");
    fvplatform::SetPopupMenuHook(previous);
}

// Counts its drawing calls and fills itself with one plain colour, so both the call and its effect
// can be checked.
class RedButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++drawn;
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
    }
    int drawn = 0;
};

class GreenLabel : public CStatic {
public:
    HBRUSH CtlColor(CDC* dc, UINT) override
    {
        dc->SetTextColor(RGB(0, 0, 0));
        return brush;
    }
    // The brush is handed out on every CtlColor call and stays owned by the label, so it must live
    // as long as the label does.
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 200, 0));
    ~GreenLabel() override { ::DeleteObject(brush); }
};

TEST_F(AfxDialogs, ControlObjectsWrapTheirMessages)
{
    // The parent is a dialog object, so that owner drawing comes back to the control objects.
    EmployeeDialog host;
    ASSERT_TRUE(host.Create(IDD_EMPLOYEE));
    CWnd* dialog = &host;

    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 200, 100), dialog, 900));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.InsertColumn(0, "Employee", LVCFMT_CENTER, 120), 0);
    // The trailing space is deliberate input: reading the text back below must not trim it.
    EXPECT_EQ(list.InsertItem(0, "Lovelace, Ada "), 0);
    EXPECT_EQ(list.InsertItem(1, "Hopper, Grace M"), 1);
    // Only column 0 was inserted, yet the text for column 1 is kept and can be read back.
    list.SetItemText(1, 1, "Yes");
    EXPECT_FALSE(list.GetCheck(0));
    list.SetCheck(0);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(list.GetItemText(1, 1), "Yes");
    EXPECT_EQ(list.GetItemText(0, 0), "Lovelace, Ada ");

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 100, 100), dialog, 901));
    HTREEITEM root = tree.InsertItem("Forms");
    HTREEITEM child = tree.InsertItem("W-2", root);
    tree.SetItemData(child, 42);
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_EQ(tree.GetItemData(child), 42u);
    EXPECT_EQ(tree.GetItemText(child), "W-2");
    EXPECT_TRUE(tree.SelectItem(child));
    EXPECT_EQ(tree.GetSelectedItem(), child);
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED)); // selecting opened the parent

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 0, 100, 10), dialog, 902));
    progress.SetRange32(0, 10);
    // Two steps of 4 from 0 give 8, still inside the range of 0 to 10.
    progress.SetStep(4);
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 8);

    CComboBox combo;
    // Attaches to the combo box the template made. OnInitDialog has already put three states in
    // it, hence the reset.
    combo.SubclassDlgItem(IDC_STATE, dialog);
    combo.ResetContent();
    combo.AddString("Ohio");
    combo.AddString("Iowa");
    EXPECT_EQ(combo.GetCount(), 2);
    // -1 searches from the start. The match is by prefix and ignores case, so "io" finds "Iowa" at
    // 1 and not "Ohio"; the box is unsorted, so the items keep the order in which they were added.
    EXPECT_EQ(combo.SelectString(-1, "io"), 1);
    CString picked;
    combo.GetLBText(combo.GetCurSel(), picked);
    EXPECT_EQ(picked, "Iowa");

    RedButton button;
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW | WS_VISIBLE, CRect(0, 0, 20, 20), dialog, 903));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(20, 20, 1, 32, nullptr);
    // The memory DC needs a real bitmap before anything is painted. The old one is kept so that it
    // can be selected back before this bitmap is destroyed.
    CBitmap* old = memory.SelectObject(&bitmap);
    button.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.m_hDC));
    EXPECT_EQ(button.drawn, 1); // reflected from the parent to the control object
    EXPECT_EQ(memory.GetPixel(5, 5), RGB(255, 0, 0));
    // The parent's WM_CTLCOLORSTATIC comes back to the label object.
    GreenLabel label;
    ASSERT_TRUE(label.Create("Link", SS_LEFT | WS_VISIBLE, CRect(0, 0, 20, 20), dialog, 904));
    label.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.m_hDC));
    // The far corner of the 20 by 20 label, away from its text at the left, shows the background
    // brush. The bitmap was red from the button, so green proves that the label painted.
    EXPECT_EQ(memory.GetPixel(19, 19), RGB(0, 200, 0));
    memory.SelectObject(old);
    // The combo box window belongs to the dialog, so the object lets go of it before the dialog is
    // destroyed.
    combo.UnsubclassWindow();
    host.DestroyWindow();
}

} // namespace
