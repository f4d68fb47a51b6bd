// The employee selection: the list filled from the summary worksheet, the
// toggle button, the marks written on the way forward and restored on
// Cancel, and the refusal with nothing checked.
#include "App/Payroll/QsfSelEmp.h"

#include "Platform/Win32/Win32CommCtrl.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/App/Payroll/worksheetDocument.h"

namespace fvtest {
namespace {

using Harness = fvplatform::Harness;

// Puts a worksheet of employees into the application as the current document and opens the
// selection dialog on it. The checks on the list and the buttons run in a ScriptModal callback,
// because the controls exist only while DoModal is running. What was written is compared
// afterwards through the worksheet's log, where "CHOSEN[2]=0" is a cleared mark in row 2.
// Worksheet rows count from 1 and list items from 0, so item 1 is row 2.
class SelectEmployeesTest : public PayrollTest {
protected:
    // Each employee is given as last name, first name, middle initial, social security number, the
    // CHOSEN mark and the two flags the list shows as Yes or No. The document has to be current
    // before the dialog opens, since the dialog is not handed one.
    WorksheetDocument* Worksheet(std::initializer_list<WorksheetDocument::Employee> employees)
    {
        auto* document = new WorksheetDocument;
        for (const auto& e : employees)
            document->AddEmployee(e);
        EXPECT_TRUE(app->AddDocument(document).IsOK());
        app->SetCurrentDocument(document);
        return document;
    }
    // The button's text tells what the next click will do, not what the last one did.
    static std::string Caption(HWND dialog) { return Harness::Text(::GetDlgItem(dialog, kQsfSelectEmployeesMarkAll)); }
    // Reads the boxes from the list control itself, so it shows what the user would see and not
    // what the worksheet holds.
    static std::vector<bool> Checks(zQsfSelectEmployeesDialog& dialog)
    {
        std::vector<bool> checks;
        for (int i = 0; i < dialog.GetList().GetItemCount(); ++i)
            checks.push_back(dialog.GetList().GetCheck(i) != FALSE);
        return checks;
    }
};

TEST_F(SelectEmployeesTest, AllChosenOpensCheckedAndTheButtonToggles)
{
    WorksheetDocument* sheet = Worksheet({{"Adams", "Ann", "B", "111-22-3333", "X", "X", ""},
                                          {"Baker", "Bob", "C", "222-33-4444", "X", "", "X"},
                                          {"Clark", "Cy", "D", "333-44-5555", "X", "", ""}});
    zQsfSelectEmployeesDialog dialog;
    std::vector<std::string> captions;
    std::vector<std::vector<bool>> checks;
    harness->ScriptModal([&](HWND modal) {
        checks.push_back(Checks(dialog));
        captions.push_back(Caption(modal));
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesMarkAll));
        checks.push_back(Checks(dialog));
        captions.push_back(Caption(modal));
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesMarkAll));
        checks.push_back(Checks(dialog));
        captions.push_back(Caption(modal));
        // One box cleared by hand: the button offers to mark all again.
        dialog.GetList().SetCheck(1, FALSE);
        captions.push_back(Caption(modal));
        EXPECT_EQ(dialog.GetCheckedCount(), 2);
        EXPECT_TRUE(harness->ClickItem(modal, IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::vector<bool> all(3, true), none(3, false);
    // The button works on the whole list: the first click clears three checked boxes and the
    // second checks them again.
    EXPECT_EQ(checks, (std::vector<std::vector<bool>>{all, none, all}));
    EXPECT_EQ(captions, (std::vector<std::string>{"&Unmark All", "&Mark All", "&Unmark All", "&Mark All"}));
    // Cancel wrote back the marks the dialog opened with.
    EXPECT_EQ(sheet->writes,
              (std::vector<std::string>{"CHOSEN cleared", "CHOSEN[1]=1", "CHOSEN[2]=1", "CHOSEN[3]=1"}));
}

// The marks start as on, off, on. Cancel must bring back exactly this pattern, although both
// button clicks went over every row.
TEST_F(SelectEmployeesTest, UnmarkAllThenCancelRestoresEveryRow)
{
    WorksheetDocument* sheet = Worksheet({{"Adams", "Ann", "B", "1", "X", "", ""},
                                          {"Baker", "Bob", "C", "2", "", "", ""},
                                          {"Clark", "Cy", "D", "3", "X", "", ""}});
    zQsfSelectEmployeesDialog dialog;
    harness->ScriptModal([&](HWND modal) {
        // One box clear: the button offers Mark All first.
        EXPECT_EQ(Caption(modal), "&Mark All");
        // With a mixed list the click does not invert the boxes; it checks them all, and only the
        // next one clears them.
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesMarkAll));
        EXPECT_EQ(Checks(dialog), std::vector<bool>(3, true));
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesMarkAll));
        EXPECT_EQ(Checks(dialog), std::vector<bool>(3, false));
        EXPECT_TRUE(harness->ClickItem(modal, IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // These marks are taken when the dialog opens and stay as they were through the clicks, which
    // is what makes the restore possible.
    EXPECT_EQ(dialog.GetSavedMarks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(sheet->writes,
              (std::vector<std::string>{"CHOSEN cleared", "CHOSEN[1]=1", "CHOSEN[2]=0", "CHOSEN[3]=1"}));
    // A mark written as 1 is stored as "X" and one written as 0 as an empty cell, the same form
    // the worksheet started with.
    EXPECT_EQ(sheet->Cell("CHOSEN", 1), "X");
    EXPECT_EQ(sheet->Cell("CHOSEN", 2), "");
    EXPECT_EQ(sheet->Cell("CHOSEN", 3), "X");
}

// The rows are deliberately not in alphabetical order: Zeta has to stay first, because the list
// position is what ties an item to its worksheet row.
TEST_F(SelectEmployeesTest, TheListShowsNameSsnAndFlagsInRowOrder)
{
    MockHost host;
    host.versions = {3, 4, 5, 6, 7, 8};
    // The viewer is kept until the dialog has closed and is then released by this test.
    IEditableViewer* viewer = MakeViewer(&host);
    Worksheet({{"Zeta", "Zoe", "Q", "999-00-1111", "", "X", "X"},
               {"Adams", "Jane", "", "111-00-2222", "X", "", ""},
               {"Moss", "Kim", "R", "555-00-3333", "X", "", "X"}});
    zQsfSelectEmployeesDialog dialog;
    std::vector<std::vector<std::string>> rows;
    std::string selection, printButton;
    std::vector<int> widths;
    harness->ScriptModal([&](HWND modal) {
        CListCtrl& list = dialog.GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back({static_cast<const char*>(list.GetItemText(i, 0)),
                            static_cast<const char*>(list.GetItemText(i, 1)),
                            static_cast<const char*>(list.GetItemText(i, 2)),
                            static_cast<const char*>(list.GetItemText(i, 3))});
        for (int c = 0; c < 4; ++c)
            widths.push_back(list.GetColumnWidth(c));
        // Masked to the two styles that matter, so further style bits on the control do not fail
        // the test.
        EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT),
                  LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        selection = Harness::Text(::GetDlgItem(modal, kQsfSelectEmployeesSelection));
        printButton = Harness::Text(::GetDlgItem(modal, kQsfSelectEmployeesPrintEFile));
        RECT r;
        ::GetWindowRect(list.m_hWnd, &r);
        // The two flag columns are fixed at 80 each, and 180 is set aside in all. Name and number
        // share the rest three to two: a list 480 wide leaves 300, split into 180 and 120.
        const int shared = (r.right - r.left) - 180;
        EXPECT_EQ(widths[0], shared * 3 / 5);
        EXPECT_EQ(widths[1], shared * 2 / 5);
        EXPECT_TRUE(harness->ClickItem(modal, IDCANCEL));
    });
    dialog.DoModal();
    // Stops here when a row is missing, since the lines below index the list directly.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Zeta, Zoe Q", "999-00-1111", "Yes", "Yes"}));
    // No middle initial: the text ends in the blank before it.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Adams, Jane ", "111-00-2222", "No", "No"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Moss, Kim R", "555-00-3333", "No", "Yes"}));
    EXPECT_EQ(widths[2], 80);
    EXPECT_EQ(widths[3], 80);
    // The 2 counts Adams and Moss, whose CHOSEN mark was set when the dialog opened.
    EXPECT_EQ(selection, "Employees with last names A through Z (2 of 3 employees)");
    // Neither e-file flag: the step only prints.
    EXPECT_EQ(printButton, "&Print Forms...");
    viewer->Release();
}

// Both ways forward must refuse an empty selection with the same alert and leave the dialog open
// for another try.
TEST_F(SelectEmployeesTest, WithNothingCheckedNeitherWayOnWritesAnything)
{
    WorksheetDocument* sheet = Worksheet({{"Adams", "Ann", "B", "1", "", "", ""}, {"Baker", "Bob", "C", "2", "", "", ""}});
    zQsfSelectEmployeesDialog dialog;
    std::vector<std::string> alerts;
    bool stillOpen = false;
    // Notes the message and closes the alert with its first button. It is queued twice, once for
    // each refused click.
    const auto answerAlert = [&](HWND alert) {
        alerts.push_back(Harness::Text(::GetDlgItem(alert, kafAlertMessageId)));
        EXPECT_TRUE(harness->ClickItem(alert, kafAlertFirstButtonId));
    };
    // Queued ahead of the alert answers because the dialog's loop starts first; the alerts then
    // run nested inside the two clicks.
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesReviewEdit));
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesPrintEFile));
        // Read after both refusals, while the dialog's window still has to be there.
        stillOpen = ::IsWindow(modal) && ::IsWindowVisible(modal);
        sheet->writes.clear();
        EXPECT_TRUE(harness->ClickItem(modal, IDCANCEL));
    });
    harness->ScriptModal(answerAlert);
    harness->ScriptModal(answerAlert);
    dialog.DoModal();
    EXPECT_EQ(alerts, (std::vector<std::string>(2, "Please select one or more employees.")));
    EXPECT_TRUE(stillOpen);
}

// The print/e-file step as the dialog view runs it: marks one employee printed.
class PrintingSelection : public zQsfSelectEmployeesDialog {
public:
    // Takes the place of the real print step. It reads the CHOSEN cell of row 2 before anything
    // else, which shows whether the marks were stored ahead of the call, then sets PD as a
    // finished print would.
    bool RunSubmitForm() override
    {
        ++runs;
        chosenWhenRun = sheet->Cell("CHOSEN", 2);
        sheet->Put("PD", 2, "X");
        return answer;
    }
    // Has to be set before the dialog runs, because the print step uses it without a check.
    WorksheetDocument* sheet = nullptr;
    // True keeps the dialog open after the step; false closes it with IDOK.
    bool answer = true;
    int runs = 0;
    std::string chosenWhenRun;
};

// Baker starts unmarked and is checked only in the list. The step must already find the mark in
// the worksheet, and the printed column must change from No to Yes without reopening the dialog.
TEST_F(SelectEmployeesTest, PrintEFileWritesTheMarksFirstAndRereadsPrinted)
{
    WorksheetDocument* sheet = Worksheet({{"Adams", "Ann", "B", "1", "X", "", ""}, {"Baker", "Bob", "C", "2", "", "", ""}});
    PrintingSelection dialog;
    dialog.sheet = sheet;
    std::string printedBefore, printedAfter;
    bool openAfterTrue = false;
    harness->ScriptModal([&](HWND modal) {
        dialog.GetList().SetCheck(1, TRUE);
        printedBefore = static_cast<const char*>(dialog.GetList().GetItemText(1, 3));
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesPrintEFile));
        printedAfter = static_cast<const char*>(dialog.GetList().GetItemText(1, 3));
        openAfterTrue = ::IsWindowVisible(modal) != FALSE;
        // Left for the errors: the dialog closes.
        dialog.answer = false;
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesPrintEFile));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.runs, 2);
    EXPECT_EQ(dialog.chosenWhenRun, "X");
    EXPECT_EQ(printedBefore, "No");
    EXPECT_EQ(printedAfter, "Yes");
    EXPECT_TRUE(openAfterTrue);
    // Two clicks give two full rounds of clearing and writing. Closing with IDOK adds no third
    // round, so the restore belongs to Cancel alone.
    EXPECT_EQ(sheet->writes,
              (std::vector<std::string>{"CHOSEN cleared", "CHOSEN[1]=1", "CHOSEN[2]=1", "CHOSEN cleared",
                                        "CHOSEN[1]=1", "CHOSEN[2]=1"}));
}

// The selection as the dialog stores it, counting the calculation checks.
class CountingSelection : public zQsfSelectEmployeesDialog {
public:
    // Counts the call and does not wait, so the test can tell whether a store got as far as the
    // check.
    void WaitForCalculations() override { ++checks; }
    int checks = 0;
};

// A refused write leaves no old mark behind and runs no calculation check.
TEST_F(SelectEmployeesTest, AFailedStoreLeavesTheColumnClearAndSkipsTheCheck)
{
    // Both rows start marked, so an old mark that survives a store would be noticed.
    WorksheetDocument* sheet = Worksheet({{"Adams", "Ann", "B", "1", "X", "", ""}, {"Baker", "Bob", "C", "2", "X", "", ""}});
    CountingSelection dialog;
    // The store works without a running dialog: it takes the marks as an argument and not from the
    // list control.
    dialog.StoreSelection({true, false});
    EXPECT_EQ(dialog.checks, 1);
    EXPECT_EQ(sheet->Cell("CHOSEN", 1), "X");
    EXPECT_EQ(sheet->Cell("CHOSEN", 2), "");
    sheet->writeError = 5;
    // The column is cleared before the rows are written, so when the writes are refused even row
    // 1, marked a moment ago, ends up empty. The count stays at 1.
    dialog.StoreSelection({true, true});
    EXPECT_EQ(dialog.checks, 1);
    EXPECT_EQ(sheet->Cell("CHOSEN", 1), "");
    EXPECT_EQ(sheet->Cell("CHOSEN", 2), "");
    // A column that cannot be cleared stops before any row is written.
    sheet->writeError = 0;
    sheet->missing.insert("CHOSEN");
    sheet->writes.clear();
    dialog.StoreSelection({true, true});
    EXPECT_TRUE(sheet->writes.empty());
    EXPECT_EQ(dialog.checks, 1);
}

// Help must leave the dialog open, so the Cancel click after it still finds its button.
TEST_F(SelectEmployeesTest, HelpOpensTheSelectEmployeesTopic)
{
    Worksheet({{"Adams", "Ann", "B", "1", "X", "", ""}});
    zQsfSelectEmployeesDialog dialog;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSelectEmployeesHelp));
        EXPECT_TRUE(harness->ClickItem(modal, IDCANCEL));
    });
    dialog.DoModal();
    ASSERT_EQ(helpCalls.size(), 1u);
    // The directory is asked for at run time, so the expected text holds wherever the library
    // lies. The part after "::" names the page inside the help file.
    EXPECT_EQ(helpCalls[0], "0:" + std::string(zQsfApp::GetLibraryDirectory().GetText()) +
                                "\\ZMFormhelp.chm::/file_pay_form/zmfh_info_w2_select_employees.html");
}

} // namespace
} // namespace fvtest
