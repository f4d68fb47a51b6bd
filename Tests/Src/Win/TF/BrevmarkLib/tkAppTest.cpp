/*
 * Drives a taxKernelApp through start-up, document opening and shutdown, using a Win32 harness and
 * a profile file in a scratch folder. StartupTest prepares the folder, a form set and the
 * process-wide hooks; a test then writes the profile, makes a KernelApp and calls InitInstance.
 * The outcome is read back from the profile, the captured alerts and the calls KernelApp records.
 * KernelDocuments builds on this with an application that is already running and owns the
 * documents the tests open. The profile must be written before InitInstance reads it, and the
 * application is taken down before the harness.
 */
#include "Src/Win/TF/BrevmarkLib/tkApp.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelFileIO.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelMDIFrame.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Src/Win/TF/TaxFrame/tfWaitBox.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

// The file target the kernel registers, counting its opens; it may refuse to let the current document go.
class CountingFileIO : public taxKernelFileIO {
public:
    CountingFileIO() : taxKernelFileIO(10500, 10501, 10502, 10503, 0, 10504, 1) {}
    bool Open(zpError& result, zafDocument*& document, const char* path) override
    {
        // Counted before the base class tries the file, so an open that fails counts too.
        ++opens;
        return taxKernelFileIO::Open(result, document, path);
    }
    bool SaveModified(zpError& result, zafDocument* document) override
    {
        // With mayClose false the base class is not called at all: the answer is false and result
        // stays as the caller passed it.
        return mayClose && taxKernelFileIO::SaveModified(result, document);
    }
    int opens = 0;
    bool mayClose = true;
};

// The kernel as the host layer derives it, with the failures a test asks for.
class KernelApp : public taxKernelApp {
public:
    zafFileIO* CreateFileIO() override
    {
        // The raw pointer is kept so that tests can reach the target; nothing in this class
        // deletes it.
        fileIO = new CountingFileIO;
        return fileIO;
    }
    CountingFileIO* fileIO = nullptr;
    void ShowVideoHelp() override {}
    void ShowAbout() override {}
    void DoWaitCursor(int code) override
    {
        waitCursorCalls.push_back(code);
        taxKernelApp::DoWaitCursor(code);
    }
    zpError InitializeTaxKernel(zpError& rError, uint16_t buildCache) override
    {
        // Recorded ahead of the injected failure, so an empty buildFlags means that start-up never
        // got as far as this step.
        buildFlags.push_back(buildCache);
        if (failWith != 0) {
            // The error goes out both ways, through the reference and as the return value, so a
            // caller may look at either.
            rError = zpError(failWith);
            return rError;
        }
        return taxKernelApp::InitializeTaxKernel(rError, buildCache);
    }
    ztfErrorList* NewErrorList() override
    {
        // Fault 1 acts as a failed allocation, fault 2 as an exception of a type that carries no
        // error code; 0 takes the normal path.
        if (errorListFault == 1)
            return nullptr;
        if (errorListFault == 2)
            throw std::runtime_error("unexpected");
        return taxKernelApp::NewErrorList();
    }
    // Zero injects nothing. The value must be set between MakeApp and InitInstance to have an
    // effect.
    Error_t_t failWith = 0;
    int errorListFault = 0;
    std::vector<int> waitCursorCalls;
    std::vector<uint16_t> buildFlags;
};

// Counts the progress boxes made.
struct BoxRecorder {
    int made = 0;
    std::vector<uint16_t> messages;
};

// Gives each test its own profile path, harness and progress box recorder. SetUp makes no
// application: a test calls MakeApp itself, after WriteIni where it needs a profile.
class StartupTest : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        fvtest::EngineFolders::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        WriteFormSet("a.1PT", "X");
        mIni = mFolder + "/HstrWin.INI";
        // mIni and mProfile name the same file: the first is used for direct file access, the
        // second is the form handed to the application and the profile functions.
        mProfile = fvtest::FrameworkPath(mIni);
        // The maker is process-wide, so the previous one is kept and put back in TearDown. The
        // lambda captures this and must not outlive the fixture.
        mPreviousMaker = ztfSetProgressBoxMaker(
            [this](uint16_t message, uint16_t, uint16_t, uint16_t, uint32_t, uint32_t) -> std::unique_ptr<ztfProgressBox> {
                ++boxes.made;
                boxes.messages.push_back(message);
                // No box is made, so start-up also has to run without one; only the request is
                // recorded.
                return nullptr;
            });
        // A held Control key forces a rebuild even with Build=No, so each test starts with the key
        // up.
        fvplatform::SetKeyDown(VK_CONTROL, false);
        // Paired with the Release in TearDown, which comes after Clear has dropped the definition
        // made here.
        references = zafReferenceStringTable::Acquire();
        zpError defined(0);
        // This is where the "PR" in the expected alert texts comes from.
        references->Define(defined, "#APPSHORTNAME#", "PR");
    }
    // Destroys the main window, clears the pointer to it, runs ExitInstance and only then deletes
    // the application. With app empty it does nothing, so a test may call it early and TearDown
    // can call it again.
    void TearDownApp()
    {
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
            app.reset();
        }
    }
    void TearDown() override
    {
        fvplatform::SetKeyDown(VK_CONTROL, false);
        TearDownApp();
        references->Clear();
        zafReferenceStringTable::Release();
        ztfSetProgressBoxMaker(mPreviousMaker);
        harness.reset();
        fvtest::EngineFolders::TearDown();
    }
    // The options the engine reads from the profile too: the templates' folder.
    void WriteIni(const std::string& cache, const std::string& extra = "")
    {
        // The cache text lands under [Cache] and must end in a newline, because extra may open a
        // new section. For example "Build=No\n" with "[Preferences]\nNoCalc=3\n" gives a [Cache]
        // section with one key, followed by a [Preferences] section.
        WriteFile(mIni, "[EngineOptions]\nFormPath1=" + fvtest::FrameworkPath(mFolder) + "\\\nAutoSaveOptions=0\n" +
                            "[Cache]\n" + cache + extra);
    }
    KernelApp& MakeApp(const char* commandLine = "")
    {
        // The new application is constructed before one still held in app is deleted, so loops
        // call TearDownApp at the end of each pass to keep two from existing at once.
        app = std::make_unique<KernelApp>();
        // The pointer refers to the fixture's string, so mProfile must not change while the
        // application is in use.
        app->m_pszProfileName = mProfile.c_str();
        app->m_lpCmdLine = commandLine;
        return *app;
    }
    std::string Cache(const char* key)
    {
        char buffer[512] = {};
        GetPrivateProfileStringA("Cache", key, "<none>", buffer, sizeof buffer, mProfile.c_str());
        return buffer;
    }
    // Every text of the alert start-up shows, the dialog closed.
    void CaptureAlert()
    {
        // Has to be called before InitInstance, since the alert is modal and runs inside it. The
        // script sends IDCANCEL so that the dialog ends and InitInstance can return.
        harness->ScriptModal([this](HWND dialog) {
            std::string all;
            // Each window's text ends in a newline, so a search for "\n&OK\n" matches a complete
            // caption and not part of a longer one.
            for (HWND w : harness->AllWindows(dialog))
                all += fvplatform::Harness::Text(w) + "\n";
            alerts.push_back(all);
            ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<KernelApp> app;
    std::string mIni;
    std::string mProfile;
    BoxRecorder boxes;
    ztfProgressBoxMaker mPreviousMaker;
    std::vector<std::string> alerts;
    zafReferenceStringTable* references = nullptr;
};

TEST_F(StartupTest, BeforeStartUpIdleCalculationsAreSuspended)
{
    KernelApp& kernel = MakeApp();
    // The count starts at 1, which keeps idle calculations off until start-up has finished; a
    // successful start without NoCalc brings it to 0.
    EXPECT_EQ(kernel.GetIdleSuspensionCount(), 1);
    EXPECT_FALSE(kernel.AreIdleCalculationsEnabled());
    EXPECT_EQ(kernel.GetStatusBar(), nullptr);
}

TEST_F(StartupTest, WithoutAProfileFileNothingIsWrittenAndTheMissingConfigurationAlertShows)
{
    KernelApp& kernel = MakeApp();
    CaptureAlert();
    EXPECT_FALSE(kernel.InitInstance());
    // WriteIni was not called, so a file here could only have come from start-up writing its
    // results.
    EXPECT_FALSE(std::filesystem::exists(mIni));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Missing Configuration File; Please re-install PR;"), std::string::npos) << alerts[0];
    // Its one button is a captioned OK, not two blank ones.
    EXPECT_NE(alerts[0].find("\n&OK\n"), std::string::npos) << alerts[0];
    EXPECT_EQ(kernel.GetStatusBar(), nullptr);
    EXPECT_TRUE(kernel.buildFlags.empty());
}

TEST_F(StartupTest, CheckCacheBuildWithoutProfileAnswers1004)
{
    KernelApp& kernel = MakeApp();
    // The 7 shows that the out parameter is set to 0 even when the call answers with an error.
    uint16_t rebuild = 7;
    EXPECT_EQ(kernel.CheckCacheBuild(rebuild).GetCode(), 1004);
    EXPECT_EQ(rebuild, 0);
}

TEST_F(StartupTest, SuccessRecordsNoAndSuccessfulAndStartsEverything)
{
    WriteIni("Build=Yes\n");
    KernelApp& kernel = MakeApp();
    ASSERT_TRUE(kernel.InitInstance());
    // Yes turns into No after a successful build, so the next start skips the rebuild.
    EXPECT_EQ(Cache("Build"), "No");
    EXPECT_EQ(Cache("Error"), "Successful");
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(kernel.GetFormEngine().IsInitialized());
    ASSERT_NE(kernel.GetErrorList(), nullptr);
    // The error list must be connected to the engine's entity list as its value handler, not
    // merely exist.
    EXPECT_EQ(kernel.GetFormEngine().GetEntityList()->GetValueHandler(), kernel.GetErrorList()->AsValueHandler());
    ASSERT_NE(kernel.GetCalcQueue(), nullptr);
    EXPECT_EQ(kernel.GetCalcQueue()->GetInterruptCheck(), &znvUserInputPending);
    EXPECT_NE(kernel.GetStatusBar(), nullptr);
    EXPECT_NE(kernel.GetFieldDescription(), nullptr);
    EXPECT_EQ(kernel.GetInputHintID(4, 0), 10551);
    EXPECT_EQ(kernel.GetInputHintID(21, 4), 10568);
    ASSERT_NE(kernel.m_pMainWnd, nullptr);
    EXPECT_TRUE(kernel.m_pMainWnd->IsWindowVisible());
    auto* frame = dynamic_cast<taxKernelMDIFrame*>(kernel.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->m_hWndMDIClient, nullptr);
    EXPECT_NE(dynamic_cast<taxKernelFileIO*>(kernel.GetCommandTargets().Find("ztfFileIO")), nullptr);
    // The suspension the application was constructed with has been released.
    EXPECT_EQ(kernel.GetIdleSuspensionCount(), 0);
    // The rebuild ran under the box and the wait cursor, with the build flag.
    EXPECT_EQ(boxes.made, 1);
    EXPECT_EQ(boxes.messages, std::vector<uint16_t>{10627});
    // One call with 1 and one with -1: the cursor request is balanced by the time start-up ends.
    EXPECT_EQ(kernel.waitCursorCalls, (std::vector<int>{1, -1}));
    EXPECT_EQ(kernel.buildFlags, std::vector<uint16_t>{1});
}

TEST_F(StartupTest, BuildNoSkipsTheRebuildUnlessControlIsHeld)
{
    // The profile is the same in both cases; only the Control key differs. Key up gives no box and
    // flag 0, key down gives one box and flag 1.
    struct Case {
        bool control;
        int boxes;
        uint16_t flag;
    } cases[] = {{false, 0, 0}, {true, 1, 1}};
    for (const Case& c : cases) {
        WriteIni("Build=No\nError=Successful\n");
        // The recorder belongs to the fixture and would carry its count into the second pass,
        // while buildFlags and waitCursorCalls start empty with each new KernelApp.
        boxes = {};
        fvplatform::SetKeyDown(VK_CONTROL, c.control);
        KernelApp& kernel = MakeApp();
        ASSERT_TRUE(kernel.InitInstance()) << c.control;
        EXPECT_EQ(boxes.made, c.boxes) << c.control;
        EXPECT_EQ(kernel.waitCursorCalls.empty(), !c.control) << c.control;
        EXPECT_EQ(kernel.buildFlags, std::vector<uint16_t>{c.flag}) << c.control;
        EXPECT_EQ(Cache("Build"), "No");
        TearDownApp();
    }
}

TEST_F(StartupTest, FailuresAreRecordedAndShownWithTheirMessage)
{
    // code is injected through failWith and fault through errorListFault; stored is the text
    // expected in the profile and in the alert. 146 has a text of its own, 112 is reported as a
    // file error with its number, and 4711 falls to the general text. A null error list reads as
    // lack of memory, and the thrown exception is reported as 10250.
    struct Case {
        Error_t_t code;
        int fault;
        const char* stored;
    } cases[] = {
        {146, 0, "End of File Error; Possibly Corrupt Form Files, Please re-install PR;"},
        {112, 0, "File I/O Error 112; Contact Technical Support"},
        {4711, 0, "Error Building Cache 4711; Contact Technical Support"},
        {0, 1, "Insufficient Memory; Close other application and try running PR again"},
        {0, 2, "Error Building Cache 10250; Contact Technical Support"},
    };
    for (const Case& c : cases) {
        WriteIni("Build=Yes\n");
        alerts.clear();
        // A fresh desktop for each alert.
        harness.reset();
        // The old harness is deleted before the new one is built; a plain assignment would have
        // the two exist together for a moment.
        harness = std::make_unique<fvplatform::Harness>();
        KernelApp& kernel = MakeApp();
        // In the last two rows code is 0, so the injected initialisation failure stays off and the
        // error list is what stops start-up.
        kernel.failWith = c.code;
        kernel.errorListFault = c.fault;
        CaptureAlert();
        EXPECT_FALSE(kernel.InitInstance()) << c.stored;
        // A failed build leaves Yes in place, so the next start tries the rebuild again.
        EXPECT_EQ(Cache("Build"), "Yes") << c.stored;
        const std::string stored = Cache("Error");
        EXPECT_EQ(stored, c.stored);
        ASSERT_EQ(alerts.size(), 1u) << c.stored;
        // The alert must contain the very text that was stored, so the profile and the user's
        // message cannot drift apart.
        EXPECT_NE(alerts[0].find(stored), std::string::npos) << alerts[0];
        EXPECT_EQ(kernel.GetStatusBar(), nullptr);
        TearDownApp();
    }
}

TEST_F(StartupTest, ForceTouchesTheCacheFileWithoutChangingItsBytes)
{
    const std::string cacheFile = mFolder + "/ctfcache.";
    WriteFile(cacheFile, "short");  // shorter than 13 bytes: nothing may be added
    ::chmod(cacheFile.c_str(), 0600);
    // Set back two hours so that the touch gives a clearly later time, whatever the resolution of
    // the file system's time stamps.
    const auto old = std::filesystem::last_write_time(cacheFile) - std::chrono::hours(2);
    std::filesystem::last_write_time(cacheFile, old);
    WriteIni("Build=Force\n");
    KernelApp& kernel = MakeApp();
    ASSERT_TRUE(kernel.InitInstance());
    EXPECT_EQ(ReadFile(cacheFile), "short");
    EXPECT_GT(std::filesystem::last_write_time(cacheFile), old);
    // Force rebuilds just as Yes does, besides touching the file.
    EXPECT_EQ(kernel.buildFlags, std::vector<uint16_t>{1});
}

TEST_F(StartupTest, ForceWithoutTheCacheFileIsIgnored)
{
    WriteIni("Build=Force\n");
    KernelApp& kernel = MakeApp();
    ASSERT_TRUE(kernel.InitInstance());
    // Touching must not create the file: start-up goes on normally and still records No.
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/ctfcache."));
    EXPECT_EQ(Cache("Build"), "No");
}

TEST_F(StartupTest, BuildCacheSwitchRecordsTheResultAndEndsWithoutAFrame)
{
    // The switch is compared exactly: lower case or a trailing blank makes it an ordinary start
    // with a frame.
    struct Case {
        const char* line;
        bool building;
    } cases[] = {{"/BUILDCACHE", true}, {"/buildcache", false}, {"/BUILDCACHE ", false}};
    for (const Case& c : cases) {
        // Build=No shows that the switch rebuilds regardless of the profile, and "old" shows that
        // the Error entry is really rewritten.
        WriteIni("Build=No\nError=old\n");
        boxes = {};
        KernelApp& kernel = MakeApp(c.line);
        const BOOL started = kernel.InitInstance();
        if (c.building) {
            // FALSE is not a failure here. It is how an MFC application ends without entering its
            // message loop, so the result has to be read from the Error entry.
            EXPECT_FALSE(started);
            EXPECT_EQ(kernel.m_pMainWnd, nullptr);
            EXPECT_EQ(kernel.buildFlags, std::vector<uint16_t>{1});
            EXPECT_EQ(Cache("Error"), "Successful");
            EXPECT_EQ(boxes.made, 1);
        } else {
            EXPECT_TRUE(started) << c.line;
            EXPECT_NE(kernel.m_pMainWnd, nullptr) << c.line;
        }
        EXPECT_EQ(Cache("Build"), "No") << c.line;
        TearDownApp();
    }
}

TEST_F(StartupTest, NoCalcKeepsIdleCalculationsSuspended)
{
    // The NoCalc number itself becomes the suspension count: 3 gives a count of 3, and a missing
    // entry gives 0.
    struct Case {
        const char* preferences;
        int count;
    } cases[] = {{"[Preferences]\nNoCalc=1\n", 1}, {"[Preferences]\nNoCalc=3\n", 3}, {"", 0}};
    for (const Case& c : cases) {
        WriteIni("Build=No\n", c.preferences);
        KernelApp& kernel = MakeApp();
        ASSERT_TRUE(kernel.InitInstance());
        EXPECT_EQ(kernel.GetIdleSuspensionCount(), c.count) << c.preferences;
        EXPECT_EQ(kernel.AreIdleCalculationsEnabled(), c.count == 0);
        TearDownApp();
    }
}

TEST_F(StartupTest, ExitTakesEverythingDown)
{
    WriteIni("Build=No\n");
    KernelApp& kernel = MakeApp();
    ASSERT_TRUE(kernel.InitInstance());
    // Both texts are set so that ExitInstance has something to drop; otherwise the null checks
    // below would prove nothing.
    kernel.SetAuxText1("one");
    kernel.SetAuxText2("two");
    ASSERT_NE(kernel.GetAuxText1(), nullptr);
    // Same order as TearDownApp, written out because the application object must survive
    // ExitInstance for its getters to be checked.
    kernel.m_pMainWnd->DestroyWindow();
    kernel.m_pMainWnd = nullptr;
    kernel.ExitInstance();
    EXPECT_EQ(kernel.GetStatusBar(), nullptr);
    EXPECT_EQ(kernel.GetAuxText1(), nullptr);
    EXPECT_EQ(kernel.GetAuxText2(), nullptr);
    EXPECT_EQ(kernel.GetFieldDescription(), nullptr);
    EXPECT_FALSE(kernel.GetFormEngine().IsInitialized());
    EXPECT_EQ(kernel.GetCalcQueue(), nullptr);
    // Emptying app here keeps TearDown from running ExitInstance a second time.
    app.reset();
}

TEST_F(StartupTest, InstallAndSaveFoldersComeFromTheProfileOrTheProgramDirectory)
{
    const std::string installed = mFolder + "/installed";
    // The folder has to exist, because a missing InstDir falls back to the program directory, as
    // the last part of the test shows.
    std::filesystem::create_directories(installed);
    WriteFile(installed + "/group.ver", "1\n");
    const std::string program = zafGetProgramDirectory().GetText();
    // The application is made but not started: these look-ups need only its profile name. They
    // read the profile at each call, so the second WriteIni below takes effect without a new
    // application.
    MakeApp();

    WriteIni("Build=No\n", "[UninstallInfo]\nInstDir=" + fvtest::FrameworkPath(installed) +
                               "\n[Preferences]\nSaveDirectory=C:\\Returns\n");
    zpString folder;
    EXPECT_EQ(std::string(ztfGetInstallDirectory(folder).GetText()), fvtest::FrameworkPath(installed));
    EXPECT_EQ(ztfGetInstallDirectoryText(), fvtest::FrameworkPath(installed));
    // The test does not create this folder; the save setting is expected back as written.
    EXPECT_EQ(std::string(ztfGetSaveDirectory(folder).GetText()), "C:\\Returns");
    // The preset text shows whether the out parameter was written: it is replaced when the file is
    // found and left alone when it is not.
    zpString found("unchanged");
    EXPECT_EQ(ztfFindInstalledFile(found, "group.ver"), 1);
    EXPECT_EQ(std::string(found.GetText()), fvtest::FrameworkPath(installed) + "\\group.ver");
    zpString missing("unchanged");
    EXPECT_EQ(ztfFindInstalledFile(missing, "none.ver"), 0);
    EXPECT_EQ(std::string(missing.GetText()), "unchanged");

    // A folder that is gone, or no setting at all, gives the program directory.
    WriteIni("Build=No\n", "[UninstallInfo]\nInstDir=" + fvtest::FrameworkPath(mFolder + "/gone") + "\n");
    EXPECT_EQ(std::string(ztfGetInstallDirectory(folder).GetText()), program);
    EXPECT_EQ(std::string(ztfGetSaveDirectory(folder).GetText()), program);
}

TEST_F(StartupTest, TheWaitDialogIsOneProcessWideWindowHoldingTheMouse)
{
    // The application is needed because the wait dialog's cursor calls arrive at its DoWaitCursor,
    // where they are recorded.
    KernelApp& kernel = MakeApp();
    ztfStepWaitDialog(); // none open: nothing happens
    EXPECT_FALSE(ztfIsWaitDialogOpen());

    ztfShowWaitDialog(nullptr, 10010);
    ASSERT_TRUE(ztfIsWaitDialogOpen());
    // The dialog's handle is not returned to the caller; since the dialog holds the mouse capture,
    // GetCapture finds it.
    HWND first = ::GetCapture();
    ASSERT_NE(first, nullptr);
    ztfStepWaitDialog();

    // A second one closes the first.
    ztfShowWaitDialog(nullptr, 10010);
    ASSERT_TRUE(ztfIsWaitDialogOpen());
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_NE(::GetCapture(), nullptr);

    ztfCloseWaitDialog();
    EXPECT_FALSE(ztfIsWaitDialogOpen());
    EXPECT_EQ(::GetCapture(), nullptr);
    // The first show gives 1. The second gives 1 and then -1 for the dialog it replaces, and the
    // close gives the last -1, so the calls add up to 0.
    EXPECT_EQ(kernel.waitCursorCalls, (std::vector<int>{1, 1, -1, -1}));
    ztfCloseWaitDialog(); // again: only the wait cursor
    EXPECT_EQ(kernel.waitCursorCalls.back(), -1);
}

TEST_F(StartupTest, PointerCursorsAreTheArrowOrTheHand)
{
    MakeApp();
    ztfSetPointerCursor(0);
    EXPECT_EQ(::GetCursor(), ztfLoadSystemCursor(IDC_ARROW));
    ztfSetPointerCursor(1);
    // The hand may be unavailable; the comparison is then skipped.
    if (HCURSOR hand = zafGetHandCursor()) {
        EXPECT_EQ(::GetCursor(), hand);
    }
    EXPECT_NE(ztfLoadSystemCursor(IDC_ARROW), nullptr);
}

// A started kernel whose one form set "X" is installed.
class KernelDocuments : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        WriteIni("Build=No\n");
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on a started kernel.
        ASSERT_TRUE(MakeApp().InitInstance());
        // The pointer is filled in by CreateFileIO, which start-up calls.
        ASSERT_NE(app->fileIO, nullptr);
    }
    void TearDown() override
    {
        // Documents go before the application because their entities live on the engine's entity
        // list.
        for (auto& document : documents)
            document.reset();
        StartupTest::TearDown();
    }
    // Takes ownership and returns the same pointer. Null is accepted, so calls expected to fail
    // can be wrapped as well. A document may be handed over only once, and not at all if the
    // application will delete it.
    zafDocument* Keep(zafDocument* document)
    {
        documents.emplace_back(document);
        return document;
    }
    std::vector<std::unique_ptr<zafDocument>> documents;
};

TEST_F(KernelDocuments, AFileThatCannotBeOpenedStartsANewDocumentOfAKnownFormSet)
{
    // The folder "none" is not created, so opening this path has to fail.
    const std::string missing = fvtest::FrameworkPath(mFolder + "/none/employer.dat");
    zpError err(0);
    auto* document = dynamic_cast<taxKernelDoc*>(Keep(app->OpenTaxFile(err, "X", missing.c_str())));
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(app->GetCurrentDocument(), document);
    EXPECT_EQ(app->GetActiveTaxDocument(), document);
    EXPECT_FALSE(document->IsModified());
    ASSERT_NE(document->GetActiveFormSet(), nullptr);
    EXPECT_EQ(std::string(document->GetActiveFormSet()->GetFormSetID().GetText()), "X");
    // The entity lives on the engine's entity list.
    EXPECT_EQ(document->GetEntity()->GetEntityList(), app->GetEntityList());
    // The file was tried once and failed before the new document was made, and that failure did
    // not reach err.
    EXPECT_EQ(app->fileIO->opens, 1);

    zpError unknown(0);
    // An unknown form set still gets as far as the file target, which takes opens from 1 to 2.
    EXPECT_EQ(Keep(app->OpenTaxFile(unknown, "NOSUCH", missing.c_str())), nullptr);
    EXPECT_EQ(unknown.GetCode(), 539);

    zpError noName(0);
    EXPECT_EQ(Keep(app->OpenTaxFile(noName, "X", nullptr)), nullptr);
    EXPECT_EQ(noName.GetCode(), 10250);
    EXPECT_EQ(app->fileIO->opens, 2) << "a null name never reaches the file target";
}

TEST_F(KernelDocuments, ANullEntityLeavesTheEnginesCurrentEntity)
{
    const std::string missing = fvtest::FrameworkPath(mFolder + "/none/employer.dat");
    zpError err(0);
    auto* document = dynamic_cast<taxKernelDoc*>(Keep(app->OpenTaxFile(err, "X", missing.c_str())));
    ASSERT_NE(document, nullptr) << fvtest::ErrorText(err);
    zccEntity* entity = document->GetEntity();
    zpError activated(0);
    // Without a current entity to begin with, the null calls below would have nothing to disturb.
    ASSERT_EQ(app->SetEntityActive(activated, entity, 1).GetCode(), 0);
    ASSERT_EQ(app->GetCalcQueue()->GetCurrentEntity(), entity);

    // The flag 0 matters most: with a real entity it clears the queue's current entity, as the end
    // of the test shows, but with null it must not.
    for (uint16_t activate : {uint16_t(1), uint16_t(0)}) {
        zpError none(0);
        EXPECT_EQ(app->SetEntityActive(none, nullptr, activate).GetCode(), 0);
        EXPECT_EQ(app->GetCalcQueue()->GetCurrentEntity(), entity) << "activate " << activate;
    }
    zpError deactivated(0);
    EXPECT_EQ(app->SetEntityActive(deactivated, entity, 0).GetCode(), 0);
    EXPECT_EQ(app->GetCalcQueue()->GetCurrentEntity(), nullptr);
}

TEST_F(KernelDocuments, TheViewsReachTheEnginesFormSelectListUntilExit)
{
    ASSERT_NE(app->GetFormEngine().GetFormSelectList(), nullptr);
    EXPECT_EQ(ztfApplicationServices::GetFormSelectList(), app->GetFormEngine().GetFormSelectList());
    // The services are static and outlive the application, so exit must clear the pointer or views
    // would reach a list that is gone.
    TearDownApp();
    EXPECT_EQ(ztfApplicationServices::GetFormSelectList(), nullptr);
}

TEST_F(KernelDocuments, TheHostsMemoryImageOpensThroughTheApplication)
{
    const std::string missing = fvtest::FrameworkPath(mFolder + "/employer.dat");
    zpError err(0);
    // Not passed to Keep: the application drops this document when the second stream is opened,
    // and a second owner would delete it again.
    auto* made = dynamic_cast<ztfDocument*>(app->OpenTaxFile(err, "X", missing.c_str()));
    ASSERT_NE(made, nullptr) << fvtest::ErrorText(err);
    zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(made->Store(err, out).GetCode(), 0) << fvtest::ErrorText(err);
    // Flushed before the buffer is read, so that the image holds everything Store wrote.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    // A copy of the bytes, so both input streams below can read the same image independently of
    // the output stream.
    std::vector<uint8_t> image(buffer->GetData(), buffer->GetData() + buffer->GetLength());

    // The current document refuses to go: nothing is made or reported.
    app->fileIO->mayClose = false;
    made->SetStateFlag(1);
    zosIMStream first(image.data(), static_cast<uint32_t>(image.size()), zosStream::kBinary | zosStream::kInput);
    zpError refused(0);
    EXPECT_EQ(Keep(app->OpenFromStream(refused, first)), nullptr);
    // A refusal is a null document with code 0, so a caller has to test the pointer and not just
    // the error.
    EXPECT_EQ(refused.GetCode(), 0);
    EXPECT_EQ(app->GetCurrentDocument(), made);

    // Allowed, the old document goes and the image's becomes current.
    app->fileIO->mayClose = true;
    made->SetStateFlag(0);
    // A new stream over the same bytes, so this attempt starts at the beginning whatever the first
    // one read.
    zosIMStream second(image.data(), static_cast<uint32_t>(image.size()), zosStream::kBinary | zosStream::kInput);
    auto* opened = dynamic_cast<ztfDocument*>(Keep(app->OpenFromStream(err, second)));
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(app->GetCurrentDocument(), opened);
    EXPECT_FALSE(opened->IsModified());
    ASSERT_NE(opened->GetActiveFormSet(), nullptr);
    EXPECT_EQ(std::string(opened->GetActiveFormSet()->GetFormSetID().GetText()), "X");

    zpError none(0);
    EXPECT_EQ(app->OpenFromStream(none, static_cast<zosStream*>(nullptr)), nullptr);
    // Unlike a refusal, a null stream is reported as an error.
    EXPECT_EQ(none.GetCode(), 10250);
}

} // namespace
