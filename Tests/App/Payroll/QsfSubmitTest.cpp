// Filing through the host: the submission's values, the summary switches
// around a submission with totals, the submit dialogs as the application's
// flags set them up, and the notices after the W-2s went online.
#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "Tests/App/Payroll/archiveCountingTarget.h"
#include "App/Payroll/QsfSubmitDlg.h"
#include "App/Payroll/QsfW2Notice.h"
#include "Platform/Win32/Win32CommCtrl.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/App/Payroll/worksheetDocument.h"

namespace fvtest {
namespace {

using Harness = fvplatform::Harness;

// The print target's Print for Your Records, counted.
class CountingPrintTarget : public zQsfPrintTarget {
public:
    using zQsfPrintTarget::zQsfPrintTarget;
    // The base handler is not called, so a click on Print in a dialog only raises the counter: no
    // permission is asked, no alert opens and no job runs.
    void OnPrintForRecords() override { ++prints; }
    int prints = 0;
};

// A submit dialog with the automatic archive chosen.
class ArchivingSubmitDialog : public zQsfSubmitFormDialog {
protected:
    // Answers for the stored preference, so the archive path is taken whatever the profile holds.
    bool IsPdfAutosaveOn() override { return true; }
};

// One current worksheet document with a counting print target, a launcher that records instead of
// opening, and an error list the test controls. The host is not attached until a test calls
// Connect, so a test can prepare the worksheet first or do without a viewer.
class SubmitTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        // The recorder replaces the process-wide launcher, and the earlier one is kept so that
        // TearDown can put it back. A link clicked in a dialog therefore ends up in requests and
        // opens no browser.
        launcher = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(launcher);
        // Document and target are created with new and handed to the application and the
        // document's target list. The fixture keeps plain pointers to them and deletes neither.
        sheet = new WorksheetDocument;
        ASSERT_TRUE(app->AddDocument(sheet).IsOK());
        app->SetCurrentDocument(sheet);
        target = new CountingPrintTarget(sheet);
        zpError added(0);
        sheet->GetCommandTargets().Add(added, target);
        ASSERT_TRUE(added.IsOK());
        // The application holds a pointer to the member, so a later change of errors.count is seen
        // by the next dialog or submission without another call.
        app->errorList = &errors;
    }
    void TearDown() override
    {
        // The utility is a single shared instance. A test that switches it on would otherwise
        // change the Print button of the tests that run after it.
        WRVUtility::GetInstance().SetEnabled(false);
        // Stays null in tests that never call Connect, and also when SetUp ended early at one of
        // its assertions.
        if (viewer != nullptr)
            viewer->Release();
        // The list is a member of this fixture, so the application must let go of it before the
        // fixture is destroyed.
        app->errorList = nullptr;
        fvplatform::SetLauncher(previousLauncher);
        // Runs last because the steps above still use the application the base fixture set up.
        PayrollTest::TearDown();
    }
    // The set lists the callbacks the host offers. Tests that need no more than a plain submission
    // pass {3, 6}; the notices and the online choice use the full default.
    void Connect(std::set<int> versions = {3, 4, 5, 6, 7, 8})
    {
        // Filled in before the viewer is made, so the viewer never meets a host with a different
        // set.
        host.versions = std::move(versions);
        viewer = MakeViewer(&host);
    }
    // ShowForms with the flags the dialogs read.
    void Flags(uint8_t eFile, uint8_t filePay, uint8_t option9 = 0, uint8_t online = 0)
    {
        // Arguments count by position: the sixth is e-file, the eighth file-and-pay, the ninth and
        // tenth the two optional flags, the last the company identifier. The third, fixed at 1
        // here, allows printing for the records.
        app->ShowForms("W2", 1, 1, 0, 0, eFile, 0, filePay, option9, online, "guid");
    }
    // Windows reports a control as visible only while its parents are visible too, so this has to
    // be asked from inside the modal script. An id the dialog does not have gives a null handle
    // and reads as not visible.
    static bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
    static std::string Text(HWND dialog, int id) { return Harness::Text(::GetDlgItem(dialog, id)); }
    // Sends the dialog the notification a link control sends its parent on a click. The item part
    // stays zero, which means the first link in the text. SendMessage returns after the handler
    // has run, so the launcher's request is already recorded when this returns.
    static void ClickLink(HWND dialog, int id)
    {
        NMLINK link{};
        link.hdr.hwndFrom = ::GetDlgItem(dialog, id);
        link.hdr.idFrom = static_cast<UINT_PTR>(id);
        link.hdr.code = NM_CLICK;
        ::SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&link));
    }
    // Renders each request as verb, blank, target, in the order of the clicks, so that one
    // comparison checks content, count and order together.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> targets;
        for (const auto& r : launcher->requests)
            targets.push_back(r.verb + " " + r.target);
        return targets;
    }

    // The viewer is given the address of this member, so the viewer has to be released before the
    // fixture goes; TearDown does that.
    MockHost host;
    IEditableViewer* viewer = nullptr;
    WorksheetDocument* sheet = nullptr;
    CountingPrintTarget* target = nullptr;
    CountedErrors errors;
    std::shared_ptr<fvplatform::RecordingLauncher> launcher;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
};

// ---- the submission ----

TEST_F(SubmitTest, ASubmissionWithTotalsSwitchesTheSummaryAroundItAndKeepsNothing)
{
    // No Flags call comes first, so this submission runs outside e-file mode and both switches are
    // the submission's to set.
    Connect({3, 6});
    EXPECT_TRUE(app->SubmitForm(7, 1, 9));
    // The last two values are the totals flag and the option as passed in. The empty place before
    // them is where the line totals would stand.
    EXPECT_EQ(host.calls.back(), "SubmitForm(7,4,0,2017.2.1,,1,9)");
    // With totals the host's tracking text is not taken over and the form is not marked as filed.
    // The option is kept all the same.
    EXPECT_STREQ(app->GetSubmitResult(), "");
    EXPECT_EQ(sheet->IsSubmittedForEFile(), 0);
    EXPECT_EQ(app->GetSubmitOption(), 9);
    // Both switches go on before the host is called and off afterwards. Off is written as "0", not
    // as an empty text.
    EXPECT_EQ(sheet->writes, (std::vector<std::string>{"W2TOTT[0]=X", "EFYES[0]=X", "W2TOTT[0]=0", "EFYES[0]=0"}));

    // In e-file mode the e-file switch is the form's own.
    Flags(1, 0);
    // The list of writes grows over the whole test, so it is emptied to leave just those of the
    // second submission.
    sheet->writes.clear();
    EXPECT_TRUE(app->SubmitForm(7, 1, 9));
    EXPECT_EQ(sheet->writes, (std::vector<std::string>{"W2TOTT[0]=X", "W2TOTT[0]=0"}));
}

TEST_F(SubmitTest, AWorksheetWithoutTheTotalsSwitchEndsBeforeTheEntityIsStored)
{
    Connect({3, 6});
    // Makes the worksheet act as if it had no such field, so setting the switch fails.
    sheet->missing = {"W2TOTT"};
    EXPECT_FALSE(app->SubmitForm(7, 1, 9));
    // The switches come before the store. A store here would mean the order had changed and that
    // work was done for a submission that cannot go out.
    EXPECT_EQ(sheet->stores, 0);
    EXPECT_TRUE(host.calls.empty());
    // Without totals the switch is not needed.
    EXPECT_TRUE(app->SubmitForm(7, 0, 9));
    // The one store belongs to the second call; the first added none.
    EXPECT_EQ(sheet->stores, 1);
}

TEST_F(SubmitTest, TheLineTotalsGoOnlyWithTheFilePayFlag)
{
    Connect({3, 6});
    sheet->rows = 2;
    // Row 1 has both a key and an original key. The expected text begins with L1, so the original
    // key counts only where the key is empty.
    sheet->Put("KEYLID", 1, "L1");
    sheet->Put("ORIGLID", 1, "O1");
    // The grouping comma has to go: 1,234.50 reaches the host as 1234.50.
    sheet->Put("TABLAMT", 1, "1,234.50");
    sheet->Put("DATANAM", 1, "Wages");
    sheet->Put("KEYLID", 2, "L2");
    sheet->Put("TABLAMT", 2, "10");
    sheet->Put("DATANAM", 2, "Tips");
    EXPECT_TRUE(app->SubmitForm(3, 0, 0));
    // The rows are there, but without the file-and-pay flag the place for the totals stays empty.
    EXPECT_EQ(host.calls.back(), "SubmitForm(3,4,0,2017.2.1,,0,0)");
    Flags(1, 1);
    EXPECT_TRUE(app->SubmitForm(3, 0, 0));
    // Each row becomes key~amount~name and rows are joined by a bar, so the two rows above give
    // L1~1234.50~Wages and L2~10~Tips.
    EXPECT_EQ(host.calls.back(), "SubmitForm(3,4,0,2017.2.1,L1~1234.50~Wages|L2~10~Tips,0,0)");
    // Without totals the host's answer is kept, unlike in the submission with totals.
    EXPECT_STREQ(app->GetSubmitResult(), "TRACK1");

    // A host that refuses leaves the earlier result and the flag.
    sheet->SetSubmitted(0);
    host.accept = false;
    EXPECT_FALSE(app->SubmitForm(3, 0, 0));
    EXPECT_STREQ(app->GetSubmitResult(), "TRACK1");
    EXPECT_EQ(sheet->IsSubmittedForEFile(), 0);

    // A totals table that cannot be read stops before the host is asked.
    const size_t before = host.calls.size();
    sheet->missing = {"DATANAM"};
    EXPECT_FALSE(app->SubmitForm(3, 0, 0));
    EXPECT_EQ(host.calls.size(), before);
}

// ---- the online W-2s and their notices ----

TEST_F(SubmitTest, OnlineW2sAreSubmittedOnlyWhileTheyMayBeOffered)
{
    Connect();
    // The tenth flag offers the online W-2s. Each of the two blocks below is tried on its own,
    // with the other one lifted.
    Flags(1, 0, 0, 1);
    host.proceedBlocked = true;
    EXPECT_FALSE(SubmitW2Online(5, 1));
    host.proceedBlocked = false;
    errors.count = 1;
    EXPECT_FALSE(SubmitW2Online(5, 1));
    // Checked after both refusals: neither the host's block nor the form error lets a submission
    // through.
    EXPECT_TRUE(host.calls.empty());
    errors.count = 0;
    EXPECT_TRUE(SubmitW2Online(5, 1));
    // An online submission goes out with totals, and its option is the second argument of
    // SubmitW2Online.
    EXPECT_EQ(host.calls.back(), "SubmitForm(5,4,0,2017.2.1,,1,1)");
}

TEST(PayrollNoticeYear, TheYearFillsEveryPlaceholder)
{
    EXPECT_STREQ(zQsfFillYear("view their <_YEAR_> W-2s, <_YEAR_>!", 2017), "view their 2017 W-2s, 2017!");
    // The year is padded with blanks to four places, so 7 becomes three blanks and a 7.
    EXPECT_STREQ(zQsfFillYear("year <_YEAR_>", 7), "year    7");
    // Year 0 means no year is known. The mark is replaced by nothing, which leaves the blanks on
    // both sides of it.
    EXPECT_STREQ(zQsfFillYear("view their <_YEAR_> W-2s", 0), "view their  W-2s");
    EXPECT_STREQ(zQsfFillYear("no mark", 2017), "no mark");
    // rfind with position 0 matches only at the start, so this is a prefix test for each page.
    for (const char* page : kQsfNoticePages)
        EXPECT_EQ(std::string(page).rfind("https://", 0), 0u) << page;
}

TEST_F(SubmitTest, TheSuccessNoticeFollowsTheService)
{
    Connect();
    // The year in the expected texts comes from the host, not from the clock.
    host.year = 2017;
    struct Case {
        bool serviceOff;
        const char* link;
        const char* opened;
    } cases[] = {
        {true,
         "Turn on the Glimwick service so your employees can view their 2017 W-2s. For instructions, see our "
         "<a>Glimwick Quick Guide.</a>",
         kQsfNoticePages[kQsfPageQuickGuide]},
        {false,
         "Share this link with your employees to let them know where they can view their 2017 W-2:\r\n<a>"
         "https://glimwick.velanor.com/w2/employee?source=zms2dialog</a>",
         kQsfNoticePages[kQsfPagePayStubService]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serviceOff);
        // The recorder is shared by both cases, so the first one's requests must not count for the
        // second.
        launcher->requests.clear();
        CSuccessMessage notice(nullptr);
        notice.SetServiceOff(c.serviceOff);
        std::string title, link, more;
        // The script is set up before DoModal and runs inside its message loop. Texts are copied
        // out by reference because the controls are gone once DoModal returns.
        harness->ScriptModal([&](HWND modal) {
            title = Text(modal, kQsfSuccessTitle);
            link = Text(modal, kQsfSuccessServiceLink);
            more = Text(modal, kQsfSuccessMoreLink);
            // Both links are clicked before OK, since OK ends the dialog.
            ClickLink(modal, kQsfSuccessServiceLink);
            ClickLink(modal, kQsfSuccessMoreLink);
            harness->ClickItem(modal, IDOK);
        });
        EXPECT_EQ(notice.DoModal(), IDOK);
        // \x92 is the apostrophe in Windows code page 1252. The blank after it ends the escape; a
        // hex digit directly behind it would be read as part of the number.
        EXPECT_EQ(title, "Your employees\x92 W-2s are now online!");
        EXPECT_EQ(link, c.link);
        EXPECT_EQ(more, "Want to learn more? <a>Glimwick FAQs</a>");
        EXPECT_EQ(Opened(), (std::vector<std::string>{std::string("open ") + c.opened,
                                                      std::string("open ") + kQsfNoticePages[kQsfPageW2Questions]}));
    }
}

TEST_F(SubmitTest, TheEmailNoticeLinksToTheServiceHome)
{
    // Made without Connect, so this notice and its link need no viewer.
    CEmailDialog notice(nullptr);
    harness->ScriptModal([&](HWND modal) {
        ClickLink(modal, kQsfEmailFaqLink);
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(notice.DoModal(), IDOK);
    EXPECT_EQ(Opened(), (std::vector<std::string>{std::string("open ") + kQsfNoticePages[kQsfPagePayrollHome]}));
}

// ---- the submit dialogs ----

TEST_F(SubmitTest, APrintOnlyHostGetsThePrintWordingAndTheDialogClosesAfterPrint)
{
    Connect();
    // With e-file off, Print is all that is left to do, and that decides both the wording and the
    // closing below.
    Flags(0, 0);
    zQsfSubmitFormDialog dialog;
    std::string intro;
    bool eFileEnabled = true;
    std::string printText;
    harness->ScriptModal([&](HWND modal) {
        intro = Text(modal, kQsfSubmitIntro);
        eFileEnabled = Enabled(modal, kQsfSubmitEFile);
        printText = Text(modal, kQsfSubmitPrint);
        EXPECT_FALSE(Visible(modal, kQsfSubmitSteps));
        EXPECT_TRUE(Visible(modal, kQsfSubmitSetupEFile));
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitPrint));
    });
    // The script never clicks OK. The result comes from the Print button, which closes the dialog
    // itself.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(intro, "We recommend that you print two copies of this form; one to send to the agency and the other "
                     "to keep with your company records.");
    EXPECT_FALSE(eFileEnabled);
    EXPECT_EQ(printText, "Print...");
    EXPECT_EQ(target->prints, 1);
}

// One archive a print: a print stopped at the permission, or declined as incomplete, leaves
// the archive to the dialog.
TEST_F(SubmitTest, APrintThatDidNotArchiveLeavesTheArchiveToTheDialog)
{
    Connect();
    // The fixture's target is taken out first so that the dialog's print command reaches the
    // archive counter instead.
    sheet->GetCommandTargets().Remove(kQsfPrintJobName);
    auto* counting = new ArchiveCountingTarget(sheet);
    zpError added(0);
    sheet->GetCommandTargets().Add(added, counting);
    ASSERT_TRUE(added.IsOK());
    // Each case stops the print at a different point, and both must end with one archive made by
    // the dialog.
    struct Case {
        const char* what;
        int32_t records;  // printing for the records allowed
        uint16_t errors;
    } cases[] = {
        {"stopped at the permission", 0, 0},
        {"declined as incomplete", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called directly and not through Flags, because the third argument, the records
        // permission, has to vary here.
        app->ShowForms("W2", 1, c.records, 0, 0, 0, 0, 0, 0, 0, "guid");
        errors.count = c.errors;
        counting->archives = 0;
        // This dialog reports the automatic archive as chosen; without it there would be no
        // archive to leave over.
        ArchivingSubmitDialog dialog;
        // Two scripts are queued: the first clicks Print in the submit dialog, the second answers
        // the alert which that click opens on top of it.
        harness->ScriptModal([&](HWND modal) { EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitPrint)); });
        // The alert: "No" to the incomplete form, OK to the permission.
        harness->ScriptModal([&](HWND modal) {
            // Buttons are numbered from the first. With one form error the id is first + 1, the
            // "No"; without errors it is the first button itself, the OK.
            EXPECT_TRUE(harness->ClickItem(modal, kafAlertFirstButtonId + (c.errors != 0 ? 1 : 0)));
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The target says it made no archive during the print, yet the count is one, so that one
        // came from the dialog. Two would mean print and dialog had both archived.
        EXPECT_FALSE(counting->DidPrintArchive());
        EXPECT_EQ(counting->archives, 1);
    }
}

TEST_F(SubmitTest, EFileAndPayWithErrorsLeavesOnlyTheSetupLinkAndPrint)
{
    Connect();
    Flags(1, 1);
    // Any form error blocks e-filing, whatever the flags say; printing stays possible.
    errors.count = 2;
    zQsfSubmitFormDialog dialog;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_EQ(Text(modal, kQsfSubmitIntro),
                  "We recommend that you print two copies of this form; one to send to the agency with a check for "
                  "any payment due, and the other to keep with your company records.");
        // The doubled ampersand is how Win32 button text writes a literal one. Reading the text
        // back returns both characters.
        EXPECT_EQ(Text(modal, kQsfSubmitEFile), "E-file && E-pay...");
        EXPECT_FALSE(Enabled(modal, kQsfSubmitEFile));
        for (int id : {kQsfSubmitSteps, kQsfSubmitPrintAndMail, kQsfSubmitEFileWork, kQsfSubmitPrintLater,
                       kQsfSubmitPrintLaterTop})
            EXPECT_FALSE(Visible(modal, id)) << id;
        EXPECT_TRUE(Visible(modal, kQsfSubmitSetupEFile));
        EXPECT_TRUE(Visible(modal, kQsfSubmitPrint));
        EXPECT_TRUE(Enabled(modal, kQsfSubmitPrint));
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(SubmitTest, EFileWithACleanFormStaysOpenAfterPrintAndClosesOnceFiled)
{
    Connect({3, 6});
    Flags(1, 0);
    zQsfSubmitFormDialog dialog;
    bool openAfterPrint = false;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(Enabled(modal, kQsfSubmitEFile));
        EXPECT_FALSE(Visible(modal, kQsfSubmitSetupEFile));
        EXPECT_EQ(Text(modal, kQsfSubmitSteps),
                  "- Click Print to print a copy of the tax form for your records.\n- Click E-file to start the "
                  "submission process.");
        // In e-file mode Print is one of two steps, so the dialog must stay for the second.
        // Outside that mode the same click closes it.
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitPrint));
        openAfterPrint = ::IsWindowVisible(modal) != FALSE;
        // Filing is the click that ends this dialog, which is why DoModal returns IDOK with no OK
        // click in the script.
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitEFile));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterPrint);
    EXPECT_EQ(sheet->IsSubmittedForEFile(), 1);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().rfind("SubmitForm(", 0), 0u);
    // The plain submit dialog files without totals and with option 0, hence the ending. The values
    // in between are covered by the tests of the submission itself.
    EXPECT_NE(host.calls.back().find(",0,0)"), std::string::npos);
}

TEST_F(SubmitTest, WithTheServiceInUsePrintOpensThePrintableVersion)
{
    Connect();
    // Must be on before the dialog opens, as the dialog chooses the button's text and size while
    // it is set up.
    WRVUtility::GetInstance().SetEnabled(true);
    zQsfSubmitFormDialog dialog;
    std::string text;
    RECT after{};
    harness->ScriptModal([&](HWND modal) {
        text = Text(modal, kQsfSubmitPrint);
        ::GetWindowRect(::GetDlgItem(modal, kQsfSubmitPrint), &after);
        harness->ClickItem(modal, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(text, "Open printable version...");
    // GetWindowRect gives screen coordinates that depend on where the dialog opened, so only width
    // and height are compared.
    EXPECT_EQ(after.right - after.left, 130);
    EXPECT_EQ(after.bottom - after.top, 24);
}

TEST_F(SubmitTest, TheW2DialogAfterAnEarlierSubmissionShowsItFiled)
{
    Connect();
    Flags(1, 0);
    // Set before the dialog is made: it reads the mark as it opens and starts in the filed state.
    sheet->SetSubmitted(1);
    // Of the two employees only Ann carries an X, and the range line counts 1 of 2. No name range
    // was loaded, so it runs from A to Z.
    sheet->AddEmployee({"Adams", "Ann", "", "1", "X", "", ""});
    sheet->AddEmployee({"Baker", "Bob", "", "2", "", "", ""});
    zQsfSubmitFormW2Dialog dialog;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_FALSE(Enabled(modal, kQsfSubmitEFile));
        EXPECT_TRUE(Visible(modal, kQsfSubmitSubmitted));
        EXPECT_FALSE(Visible(modal, kQsfSubmitSetupEFile));
        EXPECT_EQ(Text(modal, kQsfSubmitEmployeeRange), "Employees with last names A through Z (1 of 2 employees)");
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // Not yet filed: the note waits for the submission, which leaves the dialog open.
    sheet->SetSubmitted(0);
    zQsfSubmitFormW2Dialog fresh;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(Enabled(modal, kQsfSubmitEFile));
        EXPECT_FALSE(Visible(modal, kQsfSubmitSubmitted));
        // Unlike the plain submit dialog, this one stays open after filing: the button goes dead,
        // the note appears, and the script still has to click OK.
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitEFile));
        EXPECT_FALSE(Enabled(modal, kQsfSubmitEFile));
        EXPECT_TRUE(Visible(modal, kQsfSubmitSubmitted));
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(fresh.DoModal(), IDOK);
}

// The online choice's store, recorded.
class RecordingW2Dialog : public zQsfSubmitFormW2Dialog {
public:
    // A fixed answer keeps the check box independent of what the profile holds, so one click
    // always means ticked.
    bool GetOnlineW2Preference() override { return false; }
    // Collects the choices in order instead of writing them, so a test can also see that the
    // choice was stored exactly once.
    void StoreOnlineW2Preference(bool checked) override { stored.push_back(checked); }
    std::vector<bool> stored;
};

TEST_F(SubmitTest, CancelOnTheW2DialogStillStoresTheChoiceAndSubmitsOnline)
{
    Connect();
    Flags(1, 0, 0, 1);
    host.proceedBlocked = false;
    // Decides which notice follows: with the service off it is the success notice with its request
    // to turn the service on.
    host.paycheckServiceOn = false;
    RecordingW2Dialog dialog;
    std::string notice;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(Enabled(modal, kQsfSubmitOnlineW2));
        EXPECT_EQ(Harness::Check(::GetDlgItem(modal, kQsfSubmitOnlineW2)), BST_UNCHECKED);
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitOnlineW2));
        ::SendMessageA(modal, WM_COMMAND, IDCANCEL, 0);
    });
    // The host has callback 8: the success notice asks to turn the service on.
    harness->ScriptModal([&](HWND modal) {
        notice = Text(modal, kQsfSuccessServiceLink);
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel drops the dialog but not the online choice: it is stored once, as ticked, and the
    // submission follows.
    EXPECT_EQ(dialog.stored, std::vector<bool>{true});
    ASSERT_FALSE(host.calls.empty());
    EXPECT_NE(host.calls.back().find(",1,1)"), std::string::npos) << host.calls.back();
    EXPECT_EQ(notice.rfind("Turn on the Glimwick service", 0), 0u);
}

TEST_F(SubmitTest, AnOnlineSubmissionThatFailsShowsNoNotice)
{
    Connect();
    Flags(1, 0, 0, 1);
    host.proceedBlocked = false;
    // The worksheet refuses the submission's switches with a fault, not a missing field.
    sheet->writeError = 10250;
    RecordingW2Dialog dialog;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitOnlineW2));
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One loop is the submit dialog itself. A notice after the failed submission would have made
    // it two.
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(SubmitTest, WithThePaycheckServiceOnTheEmailNoticeHandsTheLinkToTheHost)
{
    Connect();
    Flags(1, 0, 0, 1);
    host.proceedBlocked = false;
    RecordingW2Dialog dialog;
    harness->ScriptModal([&](HWND modal) {
        EXPECT_TRUE(harness->ClickItem(modal, kQsfSubmitOnlineW2));
        harness->ClickItem(modal, IDOK);
    });
    // The second script closes the notice that follows a successful online submission.
    harness->ScriptModal([&](HWND modal) { harness->ClickItem(modal, IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // With the paycheck service in use the links go to the host in one call, two of them, rather
    // than through the launcher.
    EXPECT_EQ(host.Count("ShowLinks"), 1);
    ASSERT_EQ(host.links.size(), 2u);

    // Unchecked: stored, and nothing goes online.
    const size_t before = host.calls.size();
    RecordingW2Dialog unchecked;
    // A single script is enough, because without the tick no notice opens after the dialog.
    harness->ScriptModal([&](HWND modal) { harness->ClickItem(modal, IDOK); });
    unchecked.DoModal();
    EXPECT_EQ(unchecked.stored, std::vector<bool>{false});
    EXPECT_EQ(host.calls.size(), before);
}

} // namespace
} // namespace fvtest
