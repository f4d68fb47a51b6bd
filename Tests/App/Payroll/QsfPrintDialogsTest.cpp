// The payroll print dialogs run modally and answered as a user would: the
// alignment dialog over the profile file, the W-2/W-3 dialog's modes and
// service layout, the payroll print dialog's pre-printed detection, and the
// print painter's second text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "App/Payroll/QsfPrePrintAlignDialog.h"
#include "App/Payroll/QsfPrintDialog.h"
#include "App/Payroll/QsfPrintPainter.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Tests/App/Payroll/qsfPrintFixture.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"

namespace {

using fvplatform::Harness;
using qsftest::QsfPrintWorld;

// ---- the alignment dialog ----

class AlignDialogTest : public QsfPrintWorld {
protected:
    // The base SetUp has to run first, and Build() then makes the document the dialogs work on. A
    // test that needs WRVUtility calls UseService itself; otherwise the dialog works in inches.
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        Build();
    }
    // Decides which half of the alignment dialog a test sees. With W2 or W3 set and the service
    // enabled, the amounts are in points and the profile keys start with W2W3; without this call
    // they are in inches and the keys are HorizontalCorrection and VerticalCorrection.
    void UseService(const char* formId)
    {
        WRVUtility& service = WRVUtility::GetInstance();
        service.Update(zpString("S2026USW2PAY"), zpString(formId));
        service.SetEnabled(true);
    }
    // Runs the dialog; action answers it.
    void Run(std::function<void(HWND)> action, uint32_t mode = kQsfAlignOther)
    {
        // A new dialog for each run, so the amounts it shows come from the profile file as it
        // stands now and not from an earlier run.
        zQsfPrePrintAlignDialog dialog(mode);
        // The script is handed over before DoModal, which does not return until the dialog has
        // ended. Each action therefore has to finish with a click that closes the dialog, or the
        // test never gets past the next line.
        harness->ScriptModal(std::move(action));
        dialog.DoModal();
    }
    void Type(HWND d, int id, const char* text) { ::SetWindowTextA(Item(d, id), text); }
    // The alert the next OK raises: its text, and the control with the focus afterwards.
    std::pair<std::string, int> OkWithAlert(HWND d)
    {
        // OK opens the alert as a second modal dialog inside the first, so its script is set just
        // before OK is sent. SendMessage returns once that alert is gone; by then the text is
        // filled in and the focus is where the dialog left it. The alert's own OK is posted, so
        // its message loop handles it after the script has returned.
        std::string text;
        harness->ScriptModal([&](HWND alert) {
            text = Harness::Text(::GetDlgItem(alert, kafAlertMessageId));
            ::PostMessageA(alert, WM_COMMAND, IDOK, 0);
        });
        ::SendMessageA(d, WM_COMMAND, IDOK, 0);
        return {text, ::GetDlgCtrlID(::GetFocus())};
    }
};

TEST_F(AlignDialogTest, InInchesAnEmptyProfileShowsZeroLeftAndUpAndOkWritesNothing)
{
    // The whole file is compared and not just the two keys, so even an added section or a zero
    // written out would fail the test.
    const std::string before = Profile();
    Run([&](HWND d) {
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "0");
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdVerticalAmount)), "0");
        EXPECT_TRUE(Checked(d, kQsfIdLeft));
        EXPECT_TRUE(Checked(d, kQsfIdUp));
        // Window text comes back raw, with the ampersand that marks the access key still in it.
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalUnit)), "I&nches");
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalNote)), "(.08 is one character.)");
        harness->ClickItem(d, IDOK);
    });
    EXPECT_EQ(Profile(), before);
}

TEST_F(AlignDialogTest, InInchesBadAmountsAreRefusedWithTheirMessageAndFocus)
{
    struct Case {
        const char* horizontal;
        const char* vertical;
        const char* message;
        int focus;  // 0: the edit keeps no special focus
    };
    // The length is checked before the value: 0.9999 lies in the range but has six characters, and
    // 12345 has five, so both get the length message. 1.5 is short enough and fails on the range.
    // The last two rows keep a valid 0.5 on the horizontal side so that the check reaches the
    // vertical one. Only the range messages put the focus in the edit at fault.
    const Case cases[] = {
        {"0.9999", "0", "The value entered for left and right must be less than 5 characters.", 0},
        {"1.5", "0", "The value entered for left and right must be between 0.00 and 0.99.", kQsfIdHorizontalAmount},
        {"-.5", "0", "The adjustment values must be in the format: 0.##, where '#' can be any number.", 0},
        {"0.5", "2", "The value entered for up and down must be between 0.00 and 0.99.", kQsfIdVerticalAmount},
        {"0.5", "12345", "The value entered for up and down must be less than 5 characters.", 0},
    };
    const std::string before = Profile();
    for (const Case& c : cases) {
        std::pair<std::string, int> seen;
        bool stillOpen = false;
        Run([&](HWND d) {
            ::SetFocus(Item(d, IDOK));
            // The focus was put on OK just before, so finding it in an amount edit afterwards can
            // only be the work of the refusal.
            Type(d, kQsfIdHorizontalAmount, c.horizontal);
            Type(d, kQsfIdVerticalAmount, c.vertical);
            seen = OkWithAlert(d);
            // Read before the Cancel below, since the window is gone once the dialog has ended.
            stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
            harness->ClickItem(d, IDCANCEL);
        });
        EXPECT_EQ(seen.first, c.message) << c.horizontal;
        EXPECT_TRUE(stillOpen) << c.horizontal;
        // For a row with 0 the check is only that the focus did not go to the horizontal edit.
        if (c.focus != 0)
            EXPECT_EQ(seen.second, c.focus) << c.horizontal;
        else
            EXPECT_NE(seen.second, kQsfIdHorizontalAmount) << c.horizontal;
        // A refused OK writes neither axis, not even the valid 0.5 beside a bad vertical amount.
        EXPECT_EQ(Profile(), before) << c.horizontal;
    }
}

TEST_F(AlignDialogTest, InInchesRightAndDownWriteTheMinusAndOnlyTheChangedAxis)
{
    // In inches a minus stands for right or down. -0.12 loads as 0.12 with Right checked, and 0.05
    // as Up.
    WriteProfile("[PrePrintingAlign]\nHorizontalCorrection=-0.12\nVerticalCorrection=0.05\n");
    Run([&](HWND d) {
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "0.12");
        EXPECT_TRUE(Checked(d, kQsfIdRight));
        EXPECT_TRUE(Checked(d, kQsfIdUp));
        // Only the direction changes and the amount is left alone, which is enough for the key to
        // be written again without its minus.
        harness->ClickItem(d, kQsfIdLeft);
        harness->ClickItem(d, IDOK);
    });
    // The old value -0.12 cannot match here, because its minus would stand between the equals sign
    // and the zero.
    EXPECT_NE(Profile().find("HorizontalCorrection=0.12"), std::string::npos) << Profile();
    EXPECT_NE(Profile().find("VerticalCorrection=0.05"), std::string::npos) << Profile();
}

TEST_F(AlignDialogTest, AStoredZeroOfAnyFormAndATypedZeroAgree)
{
    // Both sides are signed alike: "-0.00" loaded and "0.00" typed are both "0", so nothing is written.
    for (const char* stored : {"[PrePrintingAlign]\nHorizontalCorrection=-0.00\nVerticalCorrection=-0.00\n",
                               "[PrePrintingAlign]\nHorizontalCorrection=0\nVerticalCorrection=0\n"}) {
        WriteProfile(stored);
        const std::string before = Profile();
        // OK with nothing touched: the loaded amount and the one read back from the controls must
        // compare equal for the file to stay as it was.
        Run([&](HWND d) { harness->ClickItem(d, IDOK); });
        EXPECT_EQ(Profile(), before) << stored;
    }
    // The signed zero still shows as a zero in its direction.
    WriteProfile("[PrePrintingAlign]\nHorizontalCorrection=-0.00\nVerticalCorrection=-0.00\n");
    Run([&](HWND d) {
        // The digits are shown as stored, 0.00 and not 0, and the minus alone picks Right and
        // Down. An empty profile gives 0 with Left and Up instead.
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "0.00");
        EXPECT_TRUE(Checked(d, kQsfIdRight));
        EXPECT_TRUE(Checked(d, kQsfIdDown));
        harness->ClickItem(d, IDCANCEL);
    });
}

TEST_F(AlignDialogTest, ForAW2TheServiceKeysAreInPointsWithTheirOwnDirection)
{
    UseService("W2");
    // The plain HorizontalCorrection=7 is there to be ignored: a dialog that read the wrong key
    // would show 7. In points the horizontal sign is the other way round from inches, so -4 is 4
    // to the left.
    WriteProfile("[PrePrintingAlign]\nW2W3HorizontalCorrection=-4\nHorizontalCorrection=7\n");
    Run([&](HWND d) {
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "4");
        EXPECT_TRUE(Checked(d, kQsfIdLeft));
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalNote)), "(12 points is one character)");
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdVerticalNote)), "(12 points is one line)");
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdVerticalUnit)), "Poi&nts");
        EXPECT_FALSE(Harness::Text(Item(d, kQsfIdUpdateNote)).empty());
        // The direction comes from the two buttons, so a sign typed into the edit is refused. The
        // dialog stays open after the alert, and the same run goes on with 6.
        Type(d, kQsfIdHorizontalAmount, "-6");
        EXPECT_EQ(OkWithAlert(d).first, "The value must be a positive number.");
        Type(d, kQsfIdHorizontalAmount, "6");
        harness->ClickItem(d, kQsfIdRight);
        harness->ClickItem(d, IDOK);
    });
    EXPECT_NE(Profile().find("W2W3HorizontalCorrection=6"), std::string::npos) << Profile();
    // The service key now holds 6, so this text can only be found in the plain key, which the
    // dialog must leave alone.
    EXPECT_NE(Profile().find("HorizontalCorrection=7"), std::string::npos) << Profile();
    // "0" is written as "0" whatever is checked.
    for (int direction : {kQsfIdLeft, kQsfIdRight}) {
        Run([&](HWND d) {
            // Each pass starts from a stored amount other than zero, 6 from the run above and then
            // the -4 put back at the end of the loop, so the zero is a real change and gets
            // written.
            Type(d, kQsfIdHorizontalAmount, "0");
            harness->ClickItem(d, direction);
            harness->ClickItem(d, IDOK);
        });
        // The line break in the search pins the value to exactly 0; neither -0 nor 0.5 would
        // match.
        EXPECT_NE(Profile().find("W2W3HorizontalCorrection=0\n"), std::string::npos) << Profile();
        WriteProfile("[PrePrintingAlign]\nW2W3HorizontalCorrection=-4\n");
    }
}

TEST_F(AlignDialogTest, InPointsAStoredMinusZeroShowsZeroLeftAndUp)
{
    UseService("W2");
    // A lone minus counts as zero just as -0 does. On the vertical axis a minus otherwise means
    // down, as Down with 5 is stored as -5, so finding Up checked shows that a zero amount
    // overrides its sign. In inches -0.00 keeps its direction.
    for (const char* stored : {"-0", "-"}) {
        WriteProfile(std::string("[PrePrintingAlign]\nW2W3HorizontalCorrection=") + stored +
                     "\nW2W3VerticalCorrection=" + stored + "\n");
        Run([&](HWND d) {
            EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "0") << stored;
            EXPECT_EQ(Harness::Text(Item(d, kQsfIdVerticalAmount)), "0") << stored;
            EXPECT_TRUE(Checked(d, kQsfIdLeft)) << stored;
            EXPECT_TRUE(Checked(d, kQsfIdUp)) << stored;
            harness->ClickItem(d, IDCANCEL);
        });
    }
}

TEST_F(AlignDialogTest, InPointsADecimalAmountReopensInTheDirectionItWasWritten)
{
    // W3 leads to the same W2W3 keys and the same points as W2.
    UseService("W3");
    Run([&](HWND d) {
        Type(d, kQsfIdHorizontalAmount, "0.5");
        harness->ClickItem(d, kQsfIdRight);
        harness->ClickItem(d, IDOK);
    });
    EXPECT_NE(Profile().find("W2W3HorizontalCorrection=0.5"), std::string::npos) << Profile();
    const std::string written = Profile();
    Run([&](HWND d) {
        // Read as a whole number, 0.5 would be 0, and a zero reopens as Left. Both the text and
        // the direction have to survive, and the OK that follows must find nothing to write.
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "0.5");
        EXPECT_TRUE(Checked(d, kQsfIdRight));
        harness->ClickItem(d, IDOK);
    });
    EXPECT_EQ(Profile(), written);
}

TEST_F(AlignDialogTest, RestoreDefaultsThenCancelKeepsTheFilePrintTestThenCancelKeepsWhatItWrote)
{
    UseService("W2");
    WriteProfile("[PrePrintingAlign]\nW2W3HorizontalCorrection=-4\nW2W3VerticalCorrection=3\n");
    const std::string before = Profile();
    Run([&](HWND d) {
        // Restoring the defaults resets only the controls. The file is not touched until OK or a
        // print test, so Cancel still drops the change.
        harness->ClickItem(d, kQsfIdRestoreDefaults);
        EXPECT_EQ(Harness::Text(Item(d, kQsfIdHorizontalAmount)), "0");
        EXPECT_TRUE(Checked(d, kQsfIdLeft));
        EXPECT_TRUE(Checked(d, kQsfIdUp));
        harness->ClickItem(d, IDCANCEL);
    });
    EXPECT_EQ(Profile(), before);
    // The W-2 print test sets its switch, prints directly and resets it.
    Run(
        [&](HWND d) {
            Type(d, kQsfIdVerticalAmount, "5");
            harness->ClickItem(d, kQsfIdDown);
            // The print test writes the amounts to the profile, and the Cancel after it does not
            // take them back: 5 with Down is stored as -5. The horizontal -4 is still there
            // because the earlier restore was cancelled.
            harness->ClickItem(d, kQsfIdAlignPrintTest);
            harness->ClickItem(d, IDCANCEL);
        },
        kQsfAlignW2);
    EXPECT_NE(Profile().find("W2W3VerticalCorrection=-5"), std::string::npos) << Profile();
    EXPECT_NE(Profile().find("W2W3HorizontalCorrection=-4"), std::string::npos) << Profile();
    // The order matters: the switch goes to 1 for the test page and back to 0 afterwards. Other
    // fields the document was given are filtered out by the prefix.
    const std::vector<std::string> expected = {"w2pptest=1", "w2pptest=0"};
    std::vector<std::string> tests;
    for (const std::string& w : document->writes)
        if (w.rfind("w2pptest", 0) == 0)
            tests.push_back(w);
    EXPECT_EQ(tests, expected);
}

TEST_F(AlignDialogTest, AWriteThatFailsIsToldAndTheDialogStaysOpen)
{
    // A folder where the profile file should be: no write can replace it.
    std::filesystem::remove(ProfileFile());
    // The directory takes the very path of the profile file, so opening it for writing fails while
    // the path still exists.
    std::filesystem::create_directories(ProfileFile());
    std::string alert;
    bool open = false;
    Run([&](HWND d) {
        // A valid amount that differs from the stored one is needed here, since an unchanged
        // amount writes nothing and could not fail.
        Type(d, kQsfIdHorizontalAmount, "0.25");
        alert = OkWithAlert(d).first;
        open = ::IsWindowVisible(d) != 0;
        harness->ClickItem(d, IDCANCEL);
    });
    EXPECT_EQ(alert.rfind("The alignment could not be saved.", 0), 0u) << alert;
    EXPECT_TRUE(open);
}

// ---- the W-2/W-3 dialog ----

class W2W3DialogTest : public QsfPrintWorld {
protected:
    // Keeps what OnInitDialog answered, which DoModal does not pass on. The start value 99 is
    // neither of the answers the tests expect, 0 and 1, so an initialisation that never ran shows
    // up.
    class Probe : public zQsfW2W3PrintDialog {
    public:
        BOOL OnInitDialog() override { return initAnswer = zQsfW2W3PrintDialog::OnInitDialog(); }
        BOOL initAnswer = 99;
    };
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        Build();
    }
};

TEST_F(W2W3DialogTest, WithoutAPaperFlagNothingIsChosenAndTheInitialisationAnswersOne)
{
    Probe dialog;
    harness->ScriptModal([&](HWND d) {
        EXPECT_FALSE(Checked(d, 30101));
        EXPECT_FALSE(Checked(d, 30102));
        // Clicking Print with no paper leaves the dialog open.
        harness->ClickItem(d, 1000);
        EXPECT_TRUE(::IsWindowVisible(d));
        harness->ClickItem(d, IDCANCEL);
    });
    // DoModal gives back the id of the button that ended the dialog, 2 for Cancel and 1 for Print.
    // A Print accepted without paper would have ended it with 1 before Cancel was clicked.
    EXPECT_EQ(dialog.DoModal(), 2);
    // The answer is 1 when no paper is chosen and 0 when plain paper is. In the first case the
    // fonts exist but the links have not been attached.
    EXPECT_EQ(dialog.initAnswer, 1);
    EXPECT_FALSE(dialog.LinksAttached());
    EXPECT_TRUE(dialog.FontsCreated());
}

TEST_F(W2W3DialogTest, OnPlainPaperOnlyTheEmployeeCopiesKeepThePerPageChoice)
{
    Probe dialog;
    dialog.GetChoices().plainPaper = 1;
    dialog.GetChoices().employeeCopies = 1;
    dialog.GetChoices().fourPerPage = 1;
    harness->ScriptModal([&](HWND d) {
        EXPECT_TRUE(Checked(d, 30110));
        EXPECT_FALSE(Visible(d, 30135));
        EXPECT_FALSE(Enabled(d, kQsfIdAlign));
        // Each of these items must disable both per-page buttons, and 30138 must enable them
        // again. Going back to 30138 in every pass makes the next item start from enabled buttons,
        // so each one is tested by itself.
        for (int item : {30133, 30123, 30132, 30112, 30113, 30114}) {
            harness->ClickItem(d, item);
            EXPECT_FALSE(Enabled(d, 30109)) << item;
            EXPECT_FALSE(Enabled(d, 30110)) << item;
            harness->ClickItem(d, 30138);
            EXPECT_TRUE(Enabled(d, 30109)) << item;
        }
        // The per-page choice stayed at four.
        EXPECT_TRUE(Checked(d, 30110));
        harness->ClickItem(d, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.initAnswer, 0);
    EXPECT_TRUE(dialog.LinksAttached());
}

// A worksheet field the template lacks is an error of the selections, not of the dialog:
// Print still ends the dialog, and the finish still deletes the forms made for printing.
TEST_F(W2W3DialogTest, AMissingWorksheetFieldStopsTheSelectionsButNotPrintOrTheFinish)
{
    // The selections are written in a fixed order and stop at the first field that is missing.
    // erfi and eefi come before w2ee3up, so exactly those two writes are seen.
    document->missing = {"w2ee3up"};
    Probe dialog;
    dialog.GetChoices().plainPaper = 1;
    dialog.GetChoices().w3 = 1;
    // No Cancel follows the click, so only Print can have ended the dialog with 1.
    harness->ScriptModal([&](HWND d) { harness->ClickItem(d, 1000); });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(document->writes, (std::vector<std::string>{"erfi=0", "eefi=0"}));
    // Clearing stops at the same field and returns its error.
    document->writes.clear();
    zpError cleared(kNoError);
    EXPECT_EQ(dialog.ClearPrintSelections(cleared).GetCode(), 213);
    EXPECT_EQ(document->writes, (std::vector<std::string>{"erfi=0", "eefi=0"}));

    // Counts the forms with the id G in the form set; each match adds one. The finish is judged by
    // this count going from 1 to 0.
    const auto generated = [&] {
        int count = 0;
        for (uint16_t i = 0; i < formSet->GetFormCount(); ++i)
            count += formSet->GetFormAt(i)->GetFormID() == zctFormID("G");
        return count;
    };
    ASSERT_NE(Add("G", {{2, "three"}}), nullptr);
    ASSERT_EQ(generated(), 1);
    // Called directly, after the dialog has closed: deleting the forms needs no open window and is
    // not held up by the missing field.
    dialog.FinishPrinting(false);
    EXPECT_EQ(generated(), 0);
}

TEST_F(W2W3DialogTest, WithTheServiceThePrintButtonMakesAPdfAndThePrinterLineIsHidden)
{
    for (bool service : {false, true}) {
        // Set in both passes, since the service is one shared instance and would otherwise keep
        // the state of the pass before.
        WRVUtility::GetInstance().SetEnabled(service);
        Probe dialog;
        dialog.GetChoices().prePrintedPaper = 1;
        dialog.GetChoices().employerInstructions = 1;
        harness->ScriptModal([&](HWND d) {
            EXPECT_EQ(Harness::Text(Item(d, 1000)), service ? "Print PDF" : "&Print");
            EXPECT_EQ(Visible(d, 30208), !service);
            EXPECT_EQ(Visible(d, 12010), !service);
            // 12001 is only disabled with the service, while 30208 and 12010 are hidden.
            EXPECT_EQ(Enabled(d, 12001), !service);
            // Instructions need no alignment.
            EXPECT_TRUE(Checked(d, 30132));
            EXPECT_FALSE(Enabled(d, kQsfIdAlign));
            EXPECT_FALSE(Enabled(d, kQsfIdPrintTest));
            harness->ClickItem(d, IDCANCEL);
        });
        dialog.DoModal();
        // Closing drops the service's pre-printed choice.
        EXPECT_FALSE(WRVUtility::GetInstance().GetPrePrint());
    }
}

TEST_F(W2W3DialogTest, TheLinksAndHelpOpenTopicsOfThePayrollHelp)
{
    app->ClearModes();
    Probe dialog;
    dialog.GetChoices().plainPaper = 1;
    harness->ScriptModal([&](HWND d) {
        // Without e-filing the notes and the what-to-print link are hidden.
        EXPECT_FALSE(Visible(d, kQsfIdW3Note));
        EXPECT_FALSE(Visible(d, kQsfIdWhatToPrintLink));
        harness->ClickItem(d, kQsfIdHelp);
        harness->ClickItem(d, IDCANCEL);
    });
    dialog.DoModal();
    // Exactly one topic: opening the dialog must not open help by itself, only the click on Help
    // does.
    ASSERT_EQ(app->topics.size(), 1u);
    EXPECT_EQ(app->topics[0], "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_payroll_tax_form.html");
    zQsfPrintOneEmployee link;
    link.FollowLink();
    EXPECT_EQ(app->topics.back(), "ZMFormhelp.chm::/file_pay_form/zmfh_task_w2_print_one_employee.html");
}

TEST_F(W2W3DialogTest, TheSelectionCountReadsTheChosenRowsExactly)
{
    document->rows = 12;
    for (int32_t row : {1, 3, 5, 7, 9})
        document->fields[qsftest::WorksheetDoc::Key(kQsfSummaryWorksheet, "CHOSEN", row)] = "X";
    // A lower-case x in row 2 does not count as chosen. That leaves the five rows marked X, so the
    // text says 5 and not 6.
    document->fields[qsftest::WorksheetDoc::Key(kQsfSummaryWorksheet, "CHOSEN", 2)] = "x";
    Probe dialog;
    std::string text;
    harness->ScriptModal([&](HWND d) {
        text = Harness::Text(Item(d, kQsfIdSelectedCount));
        harness->ClickItem(d, IDCANCEL);
    });
    dialog.DoModal();
    // The viewer version decides the wording, and the count of 5 out of 12 has to be the same in
    // both.
    const bool range = app->IsViewerVersionAbove4();
    EXPECT_EQ(text, range ? "Employees with last names A through Z (5 of 12 employees)" : "5 of 12 employees selected");
}

TEST_F(W2W3DialogTest, TheW3PrintTestAndTheAlignmentOfTheW3SetTheW3TestSwitch)
{
    AddK();
    Probe dialog;
    dialog.GetChoices().prePrintedPaper = 1;
    dialog.GetChoices().copyB = 1;
    harness->ScriptModal([&](HWND d) {
        harness->ClickItem(d, 30112);
        harness->ClickItem(d, kQsfIdPrintTest);
        harness->ClickItem(d, kQsfIdAlign);
        harness->ClickItem(d, IDCANCEL);
    });
    // The alignment dialog opened for the W-3 prints the W-3 test.
    harness->ScriptModal([&](HWND a) {
        harness->ClickItem(a, kQsfIdAlignPrintTest);
        harness->ClickItem(a, IDCANCEL);
    });
    dialog.DoModal();
    std::vector<std::string> tests;
    for (const std::string& w : document->writes)
        if (w.find("pptest") != std::string::npos)
            tests.push_back(w);
    // The first pair comes from the dialog's own print test, the second from the test in the
    // alignment dialog. Both reset the switch to 0.
    EXPECT_EQ(tests, (std::vector<std::string>{"w3pptest=1", "w3pptest=0", "w3pptest=1", "w3pptest=0"}));
    // Each test printed directly: the stock page and the plain pages, twice.
    EXPECT_EQ(Pdfs().size(), 4u);
}

TEST_F(W2W3DialogTest, ACalculationThatFailsBeforeThePrintIsShownAndTheDialogStaysOpen)
{
    app->MakeQueue();
    zCalcQueue* queue = app->GetCalcQueue();
    fvtest::CalcCopies copies(queue);
    Probe dialog;
    dialog.GetChoices().plainPaper = 1;
    dialog.GetChoices().w3 = 1;
    std::string alert;
    bool open = false;
    harness->ScriptModal([&](HWND d) {
        // The script for the alert has to be in place before Print is clicked, because the alert
        // opens and closes within that click.
        harness->ScriptModal([&](HWND a) {
            alert = Harness::Text(::GetDlgItem(a, kafAlertMessageId));
            ::PostMessageA(a, WM_COMMAND, IDOK, 0);
        });
        // Queued here: the idle time of the loop would have run it already.
        copies.QueueFailing();
        harness->ClickItem(d, 1000);
        open = ::IsWindowVisible(d) != 0;
        harness->ClickItem(d, IDCANCEL);
    });
    // 2 means that Cancel ended the dialog, so the failed Print did not. The error stays in the
    // dialog object and can still be read after the window has closed.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(open);
    EXPECT_NE(alert.find("900"), std::string::npos) << alert;
    EXPECT_EQ(dialog.GetPrintError().GetCode(), fvtest::CalcCopies::kFailure);
}

// ---- the payroll print dialog ----

class PayrollPrintDialogTest : public QsfPrintWorld {
protected:
    void SetUp() override
    {
        QsfPrintWorld::SetUp();
        Build();
    }
    // Runs the dialog; what it showed comes back.
    struct Shown {
        std::string caption, print;
        bool prePrinted = false;
        std::vector<int> hidden;
    };
    Shown Run()
    {
        // The dialog works on the print target's own settings. Captions and visibility are read
        // while the window is open; IsPrePrinted is asked of the object afterwards.
        zQsfPrintDialog dialog(nullptr, &target->GetSettings());
        Shown shown;
        harness->ScriptModal([&](HWND d) {
            shown.caption = Harness::Text(d);
            shown.print = Harness::Text(Item(d, IDOK));
            // The hidden ids are collected in the order of this list, so the vectors the tests
            // expect must keep the same order.
            for (int id : {12187, 12010, 12001, 1059, 12188, 12014, 1106, 1107, 30124, 30073, 1061})
                if (!Visible(d, id))
                    shown.hidden.push_back(id);
            harness->ClickItem(d, IDCANCEL);
        });
        dialog.DoModal();
        shown.prePrinted = dialog.IsPrePrinted();
        return shown;
    }
};

TEST_F(PayrollPrintDialogTest, AStockPageOnTheThirdFormSwitchesToPrePrintedMode)
{
    Add("P", {{2, "one"}});
    Shown plain = Run();
    EXPECT_FALSE(plain.prePrinted);
    EXPECT_EQ(plain.caption, "Printing");
    // The two modes hide different controls: the plain dialog hides 30124 and 30073, the
    // pre-printed one shows them and hides 1061.
    EXPECT_EQ(plain.hidden, (std::vector<int>{30124, 30073}));
    zpError err(kNoError);
    // A second copy of P, with the number 2, so that the form with the stock page comes third.
    // This shows that the dialog looks past the first form.
    auto* second = zccValueForm::DynamicCast(formSet->CreateForm(err, zctFormID("P"), 2, 0, Tmpl("P")));
    ASSERT_NE(second, nullptr) << fvtest::ErrorText(err);
    EXPECT_EQ(imgtest::SetValue(second, 2, 0, imgtest::TextValue("two")), 0);
    EXPECT_FALSE(Run().prePrinted);
    // The third active form, after both copies of P, has the stock page.
    Add("G", {{2, "three"}});
    Shown stock = Run();
    EXPECT_TRUE(stock.prePrinted);
    EXPECT_EQ(stock.caption, "Printing on preprinted forms");
    EXPECT_EQ(stock.hidden, (std::vector<int>{1061}));
}

TEST_F(PayrollPrintDialogTest, WithTheServiceNineControlsAreHiddenAndPrintMakesAPdf)
{
    AddK();
    WRVUtility::GetInstance().SetEnabled(true);
    Shown shown = Run();
    EXPECT_EQ(shown.print, "Print PDF");
    EXPECT_EQ(shown.hidden, (std::vector<int>{12187, 12010, 12001, 1059, 12188, 12014, 1106, 1107, 1061}));
    // The choice is still set after this dialog has closed, unlike in the W-2/W-3 dialog, which
    // drops it on closing.
    EXPECT_TRUE(WRVUtility::GetInstance().GetPrePrint());
}

// Forms whose template leaves them out of printing (out of the print lists, or their own pages
// never printed) have a stock page; the dialog asks each form and does not switch for them.
class LeftOutFormsPrintDialogTest : public PayrollPrintDialogTest {
protected:
    void SetUp() override
    {
        // Goes past the SetUp of PayrollPrintDialogTest to that of QsfPrintWorld, because the
        // former would call Build() without the two extra forms.
        QsfPrintWorld::SetUp();
        prttest::PrintedPage stock;
        stock.placement = kQsfPrePrintedPage;
        const std::string fields =
            R"(<fields id="1900"><field id="__POR__" kind="10"/><field id="P1" kind="7"/></fields>)"
            R"(<tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
        const std::string image =
            prttest::Image({{792, 0, prttest::Caption("Lone") + R"(<field ref="P1"/>)"}}, {stock},
                           R"(<fieldImage field="P1" x="100" y="300" width="300" height="12" style="7"/>)");
        const std::string print = " print=\"CWFP02LC33333.\"";
        // L and N share their fields and their stock page. L carries flags 4 and N flags 128, so
        // both ways of leaving a form out are covered with the same page.
        Build(fvtest::FormHome(5, "L", "V", 4, 1, fields + image, "copyType=\"1\" flags=\"4\" sname=\"Form L\"" + print) +
              fvtest::FormHome(6, "N", "V", 5, 1, fields + image,
                               "copyType=\"1\" flags=\"128\" sname=\"Form N\"" + print));
    }
};

TEST_F(LeftOutFormsPrintDialogTest, AStockPageOfAFormLeftOutOfPrintingKeepsThePlainDialog)
{
    Add("P", {{2, "one"}});
    Add("L", {{2, "left"}});
    Add("N", {{2, "never"}});
    const Shown shown = Run();
    EXPECT_FALSE(shown.prePrinted);
    EXPECT_EQ(shown.caption, "Printing");
    // A printed form with the same page still switches.
    Add("G", {{2, "three"}});
    // G shows that the dialog still looks at the later forms and has not just stopped at L or N.
    EXPECT_TRUE(Run().prePrinted);
}

// ---- the print painter ----

class PrintPainterTest : public ::testing::Test {
protected:
    // Keeps the text colours the painter sets.
    class ColourContext : public zwPrintDeviceContext {
    public:
        COLORREF SetTextColor(COLORREF colour) override
        {
            // Noted first and then passed on, so the painter gets the real previous colour back
            // and can restore it.
            colours.push_back(colour);
            return zwPrintDeviceContext::SetTextColor(colour);
        }
        std::vector<COLORREF> colours;
    };
    void SetUp() override
    {
        fvplatform::gdi::RecordingOptions o;
        // A printer context at 100 dots per inch, which fixes the arithmetic of the tests: a size
        // in points is points * 100 / 72 pixels.
        o.printer = true;
        o.dpi = 100;
        dc = fvplatform::gdi::CreateRecordingDC(o);
        context.Attach(dc);
        painter.SetPrintDeviceContext(&context);
        // Drops whatever attaching has recorded, so a test sees only the calls of its own drawing.
        fvplatform::gdi::ClearRecording(dc);
        for (const char* name : kFonts)
            ASSERT_GT(AddFontResourceA(fvplatform::gdi::FormFontPath(name).c_str()), 0) << name;
        zwdSetFormFontsInstalled(true);
    }
    void TearDown() override
    {
        // The painter lets go of the context before the fonts are removed. The installed flag goes
        // back to false as well, since it outlives this fixture.
        painter.AttachDC(nullptr);
        zwdSetFormFontsInstalled(false);
        for (const char* name : kFonts)
            RemoveFontResourceA(fvplatform::gdi::FormFontPath(name).c_str());
    }
    static constexpr const char* kFonts[] = {"jv2_p.ttf", "jv2_b.ttf", "jv2_i.ttf"};
    std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : fvplatform::gdi::GetRecording(dc))
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    // Declared before the painter, which is given its address: members are built in this order and
    // destroyed in reverse, so the factory outlives the painter.
    zQsfPrintFactory factory;
    zQsfPrintPainter painter{&factory};
    ColourContext context;
    HDC dc = nullptr;
};

TEST_F(PrintPainterTest, TheSecondTextPrintsGrayAtTheFieldsLeftNearItsBottom)
{
    zTextStyleIndex style;
    style.SetStyle(2, 1);
    zpError err(kNoError);
    painter.DrawTextWithSecond(err, 40, 50, 200, 30, 0, 0, style, 7, 0, 2, 0, kQsfSecondTextFlag, 0, "value", 1,
                               "SECOND");
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    const std::vector<std::string> texts = Calls("TextOut");
    bool second = false;
    for (const std::string& t : texts) {
        // With the flag set the value itself must not be printed at all; only the second text may
        // appear.
        EXPECT_EQ(t.find("value"), std::string::npos) << t;
        if (t.find("SECOND") != std::string::npos) {
            second = true;
            // The field starts at 40, 50 and is 30 high, so its bottom is at 80. The second text
            // sits at its left edge, 40, and at 74, six above the bottom.
            EXPECT_NE(t.find(" 40 74 "), std::string::npos) << t;
        }
    }
    EXPECT_TRUE(second);
    // Gray for the second text, then the colour before it again.
    ASSERT_GE(context.colours.size(), 2u);
    // Counted from the end, so colours set earlier in the drawing do not matter: the last but one
    // is the gray, and the last puts the old colour back.
    EXPECT_EQ(context.colours[context.colours.size() - 2], RGB(128, 128, 128));
    EXPECT_NE(context.colours.back(), RGB(128, 128, 128));
    // Without the flag the value prints as the base painter prints it.
    fvplatform::gdi::ClearRecording(dc);
    painter.DrawTextWithSecond(err, 40, 50, 200, 30, 0, 0, style, 7, 0, 2, 0, 0, 0, "value", 1, "SECOND");
    const std::vector<std::string> plain = Calls("TextOut");
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.back().find("value"), std::string::npos);
}

TEST_F(PrintPainterTest, FittingGrowsToTheLastSizeThatFitsAndShrinksNoFurtherThanSix)
{
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    CDC* cdc = painter.GetDC();
    // A negative height asks for the character height without the internal leading. At 100 dots
    // per inch 10 points are 13.9 pixels, so -14, and 9 points are exactly 12.5, which lround
    // takes to -13.
    auto heightOf = [](int points) { return -std::lround(points * 100 / 72.0); };
    // The width of the text at 10 points, plus a little: 10 fits and 11 does not.
    font.lfHeight = heightOf(10);
    const int at10 = painter.MeasureText(cdc, "ABCDEFGH", font);
    font.lfHeight = heightOf(11);
    const int at11 = painter.MeasureText(cdc, "ABCDEFGH", font);
    ASSERT_LT(at10, at11);
    // Starts one point below the size that fits, so the font must grow by one step and stop before
    // 11.
    font.lfHeight = heightOf(9);
    painter.FitFont(cdc, font, at10 + 1, "ABCDEFGH");
    EXPECT_EQ(font.lfHeight, heightOf(10));
    font.lfHeight = heightOf(20);
    // Three pixels cannot hold sixteen letters at any size, so the shrinking stops at its lower
    // limit of 6 points, -8, although the text is still too wide.
    painter.FitFont(cdc, font, 3, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(font.lfHeight, heightOf(6));
    font.lfHeight = heightOf(20);
    // Here the width is never reached, so it is the upper limit that ends the growth, at 160
    // points or -222.
    painter.FitFont(cdc, font, 100000, "A");
    EXPECT_EQ(font.lfHeight, heightOf(160));
}

}  // namespace
