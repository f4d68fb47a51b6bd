// The PDF road of the payroll print target through the forms-print service:
// the print types by range kind, the empty selection, the preview files and
// their folder, the viewer test with its alerts, and the reader keys.
#include "App/Payroll/QsfPrintTarget.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/PdfPrint.h"
#include "App/Payroll/PrintHelper.h"
#include "Interface/Print/IPrint.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "System/src/ApiBus.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/App/Payroll/recordingService.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;
using Vmo::ApiBus;

// Query answer for the test without a viewer. It takes the place of APdfProgram there, and with no
// reader key written to the test registry it brings PreviewAndPrint to its alert.
std::string NoProgram(const std::string&) { return std::string(); }
std::string APdfProgram(const std::string&) { return "viewer.desktop"; }

// Keeps the registry, the association query, the launcher and the temporary folder apart from the
// real machine: launches are only recorded, and previews land under the test folder. The tests
// drive either CreatePDFUSingWRV, which runs the print job itself, or PreviewAndPrint with a
// helper that was filled beforehand.
class PrintTargetPdfTest : public fvtest::PayrollTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use its folder.
        fvtest::PayrollTest::SetUp();
        // Each setter hands back what it replaced. The values are kept so that TearDown can put
        // them back, even when a test has set others in between.
        previousRegistry = fvplatform::SetRegistryFolder(folder + "/registry");
        previousQuery = fvplatform::SetAssociationQuery(&APdfProgram);
        launcher = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(launcher);
        ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
        // TMPDIR has to name an existing directory before the first preview makes its own folder
        // inside it.
        std::filesystem::create_directories(folder + "/tmp");
        document = OpenDocument();
        target = new zQsfPrintTarget(document);
        zpError added(0);
        // The document reaches the target through its command targets. The fixture keeps only a
        // raw pointer and does not delete it.
        document->GetCommandTargets().Add(added, target);
    }
    void TearDown() override
    {
        // WRVUtility is a single instance that outlives the test, and so would its preview folder.
        // It is emptied first, while TMPDIR still points to this test's directory.
        WRVUtility::GetInstance().CleanUpTempFolder();
        fvplatform::SetLauncher(previousLauncher);
        fvplatform::SetAssociationQuery(previousQuery);
        fvplatform::SetRegistryFolder(previousRegistry);
        ::unsetenv("TMPDIR");
        app->CloseAllDocuments();
        fvtest::PayrollTest::TearDown();
    }
    // Records the text of each alert shown meanwhile.
    void WatchAlerts(int count)
    {
        // Queue the handlers before the call that raises the alert, since the alert is modal and
        // the test gets no control until it is answered. The handlers are all alike, so it does
        // not matter which of them an alert meets.
        for (int i = 0; i < count; ++i)
            harness->ScriptModal([this](HWND modal) {
                alerts.push_back(fvplatform::Harness::Text(harness->FindById(modal, kafAlertMessageId)));
            });
    }
    // A helper that holds the recorded PDF.
    void Fill(PrintHelper& helper)
    {
        // PreviewAndPrint gets only the helper and a base name, so the job has to run on the
        // helper before it. The local job pointer is not used afterwards.
        helper.Register();
        Vmo::ApiPtr<Vmo::IData> job(nullptr);
        helper.GetPdfPrint()->GetPrintJob(job, "<FormML/>", "<PrintListML/>", Print::PdfPrintOptions({}),
                                          Print::PdfPrintListOptions(Print::kFiling));
    }

    // script.pdf holds the bytes that a print job yields. Clearing it before the job runs gives a
    // job without bytes.
    fvtest::RecordedPdfPrint recorded;
    fptest::CapturedLog log;
    // Shared with the platform layer, so a test can still change the result or read the requests
    // after SetUp has installed it.
    std::shared_ptr<fvplatform::RecordingLauncher> launcher;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
    fvplatform::AssociationQuery previousQuery = nullptr;
    std::string previousRegistry;
    zQsfTaxDoc* document = nullptr;
    zQsfPrintTarget* target = nullptr;
    std::vector<std::string> alerts;
};

TEST_F(PrintTargetPdfTest, RangeKindsChooseThePrintTypesAndAnEmptySelectionPrintsNothing)
{
    struct Case {
        uint32_t kind;
        const char* request;  // null: none made
        bool result;
        // Null: no alert may appear.
        const char* alert;
    };
    const Case cases[] = {
        {kflModeFiling, "options 0", true, nullptr},
        {kflModeRecords, "options 3", true, nullptr},
        {kflModeCurrentForm, "options 8", true, nullptr},
        {kflModeNothing, "options 0", true, nullptr},
        // No form is marked: nothing to print.
        {kflModeSpecificForms, nullptr, false, "Nothing to print. Select forms for printing."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        alerts.clear();
        WatchAlerts(1);
        PrintHelper helper;
        // Registered anew in each round, so that the requests land in this round's vector.
        ApiBus::Register<Print::IPrint>(new fvtest::RecordingPrint(seen));
        target->GetSettings().mode = c.kind;
        EXPECT_EQ(target->CreatePDFUSingWRV(helper, 0, 0, 0), c.result) << c.kind;
        // The whole vector is compared: a second request fails the case, and so does a single one
        // where the table has null.
        EXPECT_EQ(seen, c.request ? std::vector<std::string>{c.request} : std::vector<std::string>{}) << c.kind;
        EXPECT_EQ(alerts, c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{}) << c.kind;
    }
}

TEST_F(PrintTargetPdfTest, AJobWithoutBytesIsTheGeneralErrorNotASuccess)
{
    recorded.script.pdf.clear();
    std::vector<std::string> seen;
    WatchAlerts(1);
    PrintHelper helper;
    ApiBus::Register<Print::IPrint>(new fvtest::RecordingPrint(seen));
    target->GetSettings().mode = kflModeRecords;
    EXPECT_FALSE(target->CreatePDFUSingWRV(helper, 0, 0, 0));
    ASSERT_EQ(alerts.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test and the rest of
    // the alert text stays free.
    EXPECT_EQ(alerts[0].rfind("The form could not be opened in the PDF viewer.", 0), 0u);
    EXPECT_TRUE(log.Mentions("WRV_Error : ShowWRVGeneralError"));
}

// The alerts of the road are shown whoever asks: a silent target too (the
// automation viewer's request).
TEST_F(PrintTargetPdfTest, TheGeneralErrorIsShownAlsoToASilentTarget)
{
    recorded.script.pdf.clear();
    std::vector<std::string> seen;
    WatchAlerts(1);
    PrintHelper helper;
    ApiBus::Register<Print::IPrint>(new fvtest::RecordingPrint(seen));
    target->GetSettings().mode = kflModeRecords;
    target->SetSilent(true);
    EXPECT_FALSE(target->CreatePDFUSingWRV(helper, 0, 0, 0));
    target->SetSilent(false);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind("The form could not be opened in the PDF viewer.", 0), 0u);
}

// A document without an active form set is not given one by the road.
TEST_F(PrintTargetPdfTest, NoActiveFormSetIsLeftSo)
{
    zpError err(kNoError);
    document->ActivateFormSet(err, document->GetActiveFormSet(), 0);
    // err is not looked at, so this check makes sure that the document really starts without an
    // active form set.
    ASSERT_EQ(document->GetActiveFormSet(), nullptr);
    std::vector<std::string> seen;
    WatchAlerts(1);
    PrintHelper helper;
    ApiBus::Register<Print::IPrint>(new fvtest::RecordingPrint(seen));
    target->GetSettings().mode = kflModeRecords;
    // The result does not matter here, only that the call leaves the document as it was. The
    // queued handler answers an alert if one comes.
    target->CreatePDFUSingWRV(helper, 0, 0, 0);
    EXPECT_EQ(document->GetActiveFormSet(), nullptr);
}

TEST_F(PrintTargetPdfTest, NoViewerAndNoReaderKeyShowsTheAlertAndWritesNothing)
{
    // No restoring is needed here, as TearDown puts back the query saved in SetUp.
    fvplatform::SetAssociationQuery(&NoProgram);
    WatchAlerts(1);
    PrintHelper helper;
    // The helper holds a good PDF, so the missing viewer is the only reason for the refusal.
    Fill(helper);
    EXPECT_FALSE(target->PreviewAndPrint(helper, zpString("W2")));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind("You do not have a PDF viewer installed on your computer.", 0), 0u);
    EXPECT_TRUE(log.Mentions("WRV_Error : QsfPrintTarget PreviewAndPrint : Error : PDF Reader is Not installed"));
    EXPECT_TRUE(fvtest::PreviewFiles().empty());
    EXPECT_TRUE(launcher->requests.empty());
}

TEST_F(PrintTargetPdfTest, PreviewsArePrivateNewFilesInAPrivateFolder)
{
    PrintHelper helper;
    Fill(helper);
    ASSERT_TRUE(target->PreviewAndPrint(helper, zpString("W2")));
    // The same base name again, most likely within the same second. The time stamp alone could
    // then repeat, yet the second preview must get a file of its own.
    ASSERT_TRUE(target->PreviewAndPrint(helper, zpString("W2")));
    const std::vector<std::string> files = fvtest::PreviewFiles();
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(launcher->requests.size(), 2u);
    EXPECT_NE(launcher->requests[0].target, launcher->requests[1].target);
    for (const std::string& file : files) {
        struct stat info {};
        ASSERT_EQ(::lstat(file.c_str(), &info), 0);
        // The mask drops the file type bits: a regular file with mode 0100600 gives 0600. lstat
        // looks at the entry itself and does not follow a link.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        EXPECT_EQ(ReadFile(file), recorded.script.pdf);
        EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("W2_", 0), 0u);
    }
    struct stat dir {};
    ASSERT_EQ(::lstat(std::filesystem::path(files[0]).parent_path().c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
    EXPECT_EQ(std::filesystem::path(files[0]).parent_path().string().rfind(folder + "/tmp/ZMTempFormsFolder", 0), 0u);
    // The clean-up takes the folder with its files; the next preview makes a new one.
    WRVUtility::GetInstance().CleanUpTempFolder();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(files[0]).parent_path()));
}

TEST_F(PrintTargetPdfTest, TheShellRefusingTheFileOffersOpenWithAndLogsTheFailure)
{
    // Every launch now gives this answer, so "open" fails, "openas" is tried on the same file and
    // fails too, and only then does the one alert come.
    launcher->result = SE_ERR_NOASSOC;
    WatchAlerts(1);
    PrintHelper helper;
    Fill(helper);
    EXPECT_FALSE(target->PreviewAndPrint(helper, zpString("W3")));
    ASSERT_EQ(launcher->requests.size(), 2u);
    EXPECT_EQ(launcher->requests[0].verb, "open");
    EXPECT_EQ(launcher->requests[1].verb, "openas");
    EXPECT_EQ(launcher->requests[0].target, launcher->requests[1].target);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Zembrel encountered an error while launching the PDF software. Click OK to Continue.");
    EXPECT_TRUE(log.Mentions("WRV_Error : QsfPrintTarget PreviewAndPrint : ShellExecute Error : Open With Dialog"));
    EXPECT_TRUE(log.Mentions("WRV_Error : QsfPrintTarget PreviewAndPrint : ShellExecute Error : Open With Dialog FAILED"));
    // The production launcher answers the "Open With" verb without starting anything.
    fvplatform::SpawnLauncher spawn;
    fvplatform::LaunchRequest openAs;
    openAs.verb = "openas";
    openAs.target = "/nonexistent.pdf";
    EXPECT_EQ(spawn.Launch(openAs), SE_ERR_NOASSOC);
}

TEST_F(PrintTargetPdfTest, AnEmptyPdfIsNeitherWrittenNorShown)
{
    recorded.script.pdf.clear();
    PrintHelper helper;
    Fill(helper);
    // CreatePDFUSingWRV turns the same empty job into the general error alert. PreviewAndPrint is
    // called directly here, with no alert handler queued, and just returns false.
    EXPECT_FALSE(target->PreviewAndPrint(helper, zpString("W2")));
    EXPECT_TRUE(fvtest::PreviewFiles().empty());
    EXPECT_TRUE(launcher->requests.empty());
}

TEST_F(PrintTargetPdfTest, ReaderKeysCountFromVersionFourAndStopAtALongName)
{
    struct Case {
        const char* key;
        // Made as subkeys of key. "3.0" is below four and "DC" gives no such number, so that pair
        // does not count, while "4.0" is the lowest that does.
        std::vector<std::string> versions;
        bool installed;
    };
    const Case cases[] = {
        {"Software\\Adobe\\Adobe Acrobat", {"11.0"}, true},
        {"Software\\Adobe\\Acrobat Reader", {"3.0", "DC"}, false},
        {"Software\\Adobe\\Acrobat Reader", {"4.0"}, true},
        // A name of ten characters ends the enumeration before the later ones.
        {"Software\\Adobe\\Acrobat Reader", {"0123456789", "9.0"}, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        // A fresh registry for each case, registry1 to registry4. In a shared one the "11.0" of
        // the first case would still be found in the second.
        fvplatform::SetRegistryFolder(folder + "/registry" + std::to_string(++round));
        for (const std::string& version : c.versions) {
            HKEY key = nullptr;
            const std::string path = std::string(c.key) + "\\" + version;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr),
                      ERROR_SUCCESS);
            RegCloseKey(key);
        }
        // The association query still names a program here, so the false cases show that this
        // answer comes from the keys alone.
        EXPECT_EQ(WRVUtility::IsPdfReaderInstalled(), c.installed) << c.key << " " << c.versions.front();
    }
}

TEST_F(PrintTargetPdfTest, PreviewNamesFollowTheTimeStampAndTheLengthLimit)
{
    const std::string path = WRVUtility::GetInstance().GetPDFFullPath(zpString("W2")).GetText();
    ASSERT_FALSE(path.empty());
    // The path is joined with a backslash before the file name, so the name starts after the last
    // one.
    const std::string name = path.substr(path.rfind('\\') + 1);
    // W2_yymmdd_hhmmss.pdf
    ASSERT_EQ(name.size(), std::string("W2_180103_140509.pdf").size());
    // By position: 0 to 2 the base name with its underscore, 3 to 8 the date, 9 an underscore, 10
    // to 15 the time, and from 16 the extension, 20 characters in all.
    EXPECT_EQ(name.substr(0, 3), "W2_");
    EXPECT_EQ(name.substr(9, 1), "_");
    EXPECT_EQ(name.substr(16), ".pdf");
    // A base name that takes the path past 260 characters gives no path and no length line.
    log.lines.clear();
    // The stamp and extension add 18 characters, so the name alone is 250 + 18 = 268, past the
    // limit whatever the folder is.
    EXPECT_TRUE(WRVUtility::GetInstance().GetPDFFullPath(zpString(std::string(250, 'W').c_str())).IsEmpty());
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
