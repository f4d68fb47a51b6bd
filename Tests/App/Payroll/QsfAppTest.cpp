/*
 * Exercises starting and stopping the payroll application through the fixture's app object, and
 * checks what a start leaves behind: the profile, the frame window, the fonts target, the
 * calculation library option and the library's exported symbols. Most tests begin with a start
 * through FormovarInitV2 or Init, giving a forms folder and a data folder, then read back the
 * profile or window state. Tests of load errors, wait cursors and entities run without a start.
 * Framework() gives paths in the backslash form the application uses, while folder is the host's
 * form of the same data folder, needed for stat, chmod and std::filesystem.
 */
#include "App/Payroll/QsfApp.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "App/FormovarHost.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfFontsTarget.h"
#include "App/Payroll/QsfFrame.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32User.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/App/Payroll/payrollFixture.h"

namespace {

using fvtest::MockHost;
using fvtest::PayrollTest;

std::string Profile(const std::string& file, const char* section, const char* key)
{
    char buffer[1024] = {};
    GetPrivateProfileStringA(section, key, "<none>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

class AppTest : public PayrollTest {
protected:
    std::string ProfileFile() const { return Framework("Formov.ini"); }
};

// The plain CWinApp is alive during both calls, and its scope ends before the count is read. Both
// entry points have to refuse without starting the fixture's application.
TEST_F(AppTest, InitWithoutAPayrollApplicationAnswersFalse)
{
    {
        CWinApp other;
        EXPECT_FALSE(FormovarInit());
        EXPECT_FALSE(FormovarInitV2(Framework("forms").c_str(), Framework().c_str()));
    }
    EXPECT_EQ(app->startups, 0);
}

TEST_F(AppTest, InitStartsOnceAfterSuccessAndAgainAfterFailure)
{
    // An empty data folder is refused before any start-up runs, so the count stays 0 and no
    // profile file appears.
    EXPECT_FALSE(FormovarInitV2(Framework("forms").c_str(), ""));
    EXPECT_EQ(app->IsInitialised(), 0);
    EXPECT_EQ(app->startups, 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "/Formov.ini"));

    // A failing start-up is counted but leaves the application uninitialised, which is what lets
    // the next call try again: startups goes 0, 1, 2 while IsInitialised goes 0, 0, 1.
    app->failWith = 120;
    EXPECT_FALSE(FormovarInitV2(Framework("forms").c_str(), Framework().c_str()));
    EXPECT_EQ(app->startups, 1);
    EXPECT_EQ(app->IsInitialised(), 0);

    app->failWith = 0;
    EXPECT_TRUE(FormovarInitV2(Framework("forms").c_str(), Framework().c_str()));
    EXPECT_EQ(app->startups, 2);
    EXPECT_EQ(app->IsInitialised(), 1);
    EXPECT_STREQ(app->GetProfilePath(), ProfileFile().c_str());

    // The running framework keeps its folders: the same ones (a trailing separator aside) answer
    // true, other ones false, and nothing starts again.
    EXPECT_TRUE(FormovarInitV2(Framework("forms").c_str(), (Framework() + "/").c_str()));
    EXPECT_FALSE(FormovarInitV2(Framework("forms").c_str(), Framework("other").c_str()));
    EXPECT_FALSE(FormovarInitV2(Framework("other").c_str(), Framework().c_str()));
    // This call names no folders, so there is nothing to disagree with the running framework. It
    // answers true and leaves the profile path where the successful start put it.
    EXPECT_TRUE(FormovarInit());
    EXPECT_EQ(app->startups, 2);
    EXPECT_STREQ(app->GetProfilePath(), ProfileFile().c_str());

    // The start-up registered the fonts target and started HTML Help once.
    EXPECT_NE(app->GetCommandTargets().Find("zafFontsInstalledTarget"), nullptr);
    // Two start-ups have run by now, the failed one and the good one, yet the entry is there just
    // once.
    EXPECT_EQ(std::count(helpCalls.begin(), helpCalls.end(), "28:"), 1);
    // The frame is the payroll frame, hidden until the host activates it.
    auto* frame = dynamic_cast<zQsfFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(::IsWindowVisible(frame->m_hWnd));
    EXPECT_EQ(::GetWindowLongA(frame->m_hWnd, GWL_STYLE) & 0x20000, 0);
    // The comparison is with the whole mask because both bits of 0x300000 must be set; a test for
    // non-zero would pass with one of them.
    EXPECT_EQ(::GetWindowLongA(frame->m_hWnd, GWL_STYLE) & 0x300000, 0x300000);
    // The creation menu was taken away before the window was made: no menu bar.
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    char className[64] = {};
    ::GetClassNameA(frame->m_hWnd, className, sizeof className);
    EXPECT_TRUE(frame->HasOwnWindowClass());
    EXPECT_STREQ(className, "Qsf_VKR");
    // The tax frame's placement, 32 wider.
    ztfMDIFrame plain(0);
    RECT placed{0, 0, 10, 10};
    DWORD style = 0;
    ASSERT_TRUE(plain.GetInitialPlacement(placed, style));
    EXPECT_EQ(frame->GetSavedPlacement().left, placed.left);
    // Only the right edge moves. If the tax frame were placed from 10 to 650, this frame would be
    // saved as 10 to 682 and its window would be 672 wide.
    EXPECT_EQ(frame->GetSavedPlacement().right, placed.right + 32);
    RECT window{};
    ::GetWindowRect(frame->m_hWnd, &window);
    EXPECT_EQ(window.right - window.left, placed.right + 32 - placed.left);
}

// The first folder becomes FormPath1 as given, and the second gets "\cache" added to become
// CachePath. The second also holds the profile itself, which has to be created readable and
// writable by its owner alone.
TEST_F(AppTest, InitV2PointsTheProfileAtBothFolders)
{
    ASSERT_TRUE(FormovarInitV2(Framework("forms").c_str(), Framework().c_str()));
    EXPECT_EQ(Profile(ProfileFile(), "EngineOptions", "FormPath1"), Framework("forms"));
    EXPECT_EQ(Profile(ProfileFile(), "EngineOptions", "CachePath"), Framework() + "\\cache");
    EXPECT_STREQ(app->m_pszProfileName, ProfileFile().c_str());
    struct stat st{};
    ASSERT_EQ(::stat((folder + "/Formov.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AppTest, FormovarInitUsesTheProfileBesideTheLibraryAndWritesNoFolders)
{
    // The library is found from the address of one of its own functions, so the expected profile
    // path follows wherever the build put it. Cutting at the last backslash turns "\a\b\lib.so"
    // into "\a\b\Formov.ini".
    const std::string library = fvplatform::ModuleFileOfAddress(reinterpret_cast<const void*>(&FormovarInit));
    const std::string expected = library.substr(0, library.find_last_of('\\')) + "\\Formov.ini";
    const std::string host = fvplatform::ToHostPath(expected.c_str());
    // Taken before the call, because the start may create the file. Clean-up then removes a
    // profile this test made and leaves one that was already there.
    const bool existed = std::filesystem::exists(host);
    FormovarInit();
    EXPECT_STREQ(app->GetProfilePath(), expected.c_str());
    EXPECT_STREQ(app->m_pszProfileName, expected.c_str());
    EXPECT_EQ(Profile(expected, "EngineOptions", "FormPath1"), "<none>");
    EXPECT_EQ(Profile(expected, "EngineOptions", "CachePath"), "<none>");
    // The frame keeps its placement in the profile: the test's own file goes again.
    app->ExitInstance();
    // The removal has to follow ExitInstance; done earlier, the frame's placement would be written
    // afterwards and the file would be back.
    if (!existed)
        std::filesystem::remove(host);
}

TEST_F(AppTest, AnEqualFormPathIsNotRewrittenSoAReadOnlyProfileRaisesNoBox)
{
    // Both values are spelled just as a start with these folders would write them. A difference in
    // either one would call for a write, which the mode set below forbids.
    const std::string text = "[EngineOptions]\nFormPath1=" + Framework("forms") + "\nCachePath=" + Framework() +
                             "\\cache\n";
    std::ofstream(folder + "/Formov.ini") << text;
    ::chmod((folder + "/Formov.ini").c_str(), 0400);
    EXPECT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
    // The start-up records its outcome further down; the folders stay as they were.
    EXPECT_EQ(ReadFile(folder + "/Formov.ini").rfind(text, 0), 0u);
    for (const auto& box : harness->MessageBoxes())
        EXPECT_EQ(box.text.find("Write to"), std::string::npos) << box.text;
}

TEST_F(AppTest, AFailingProfileWriteShowsTheTextForItsError)
{
    // A data folder that does not exist: the profile cannot be written.
    const std::string missing = Framework("missing");
    // The answer is not looked at, since the message box is the subject. Only the first box is
    // compared, so later ones from the same start do not matter.
    app->Init(Framework("forms").c_str(), missing.c_str());
    ASSERT_FALSE(harness->MessageBoxes().empty());
    const std::string& text = harness->MessageBoxes().front().text;
    EXPECT_EQ(text, "Write to " + missing + "\\Formov.ini failed, file not found.");
}

TEST_F(AppTest, FormLoadErrorsRecordThePayrollMessageForTheNextStart)
{
    // Build starts as "No" so that the "Yes" of the first case is a real change. No start is
    // needed here: naming the profile is enough for the error to be recorded.
    std::ofstream(folder + "/Formov.ini") << "[Cache]\nBuild=No\n";
    app->SetProfileName(ProfileFile().c_str());
    struct Case {
        Error_t_t code;
        std::string error;
        std::string build;
        uint16_t answer;
    };
    // The order matters: the last row follows two that leave "Yes", so its "No" shows that a
    // successful load clears the mark. Both refusals answer 0, and success answers 1.
    const Case cases[] = {
        {214,
         "Zembrel cannot open this form. Download and install payroll updates. Important: Check the box to "
         "'Download Entire Update'. If Zembrel still cannot open the form, contact Technical Support.",
         "Yes", 0},
        {215,
         "Zembrel cannot prepare your form because your forms are out-of-date. Download and install the latest "
         "payroll updates. Important: Check the box to 'Download Entire Update'. If Zembrel still cannot open the "
         "form, contact Technical Support.",
         "Yes", 0},
        // Other codes are the tax frame's.
        {0, "Successful", "No", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app->ReportFormLoadError(zpError(c.code), 10631), c.answer) << c.code;
        EXPECT_EQ(Profile(ProfileFile(), "Cache", "Error"), c.error) << c.code;
        EXPECT_EQ(Profile(ProfileFile(), "Cache", "Build"), c.build) << c.code;
    }
}

TEST_F(AppTest, NestedWaitCursorsRestoreTheCursorShownBefore)
{
    HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    ::SetCursor(arrow);
    // The calls are counted, and only the End that brings the count back to 0 restores the cursor:
    // two Begins give 2, the first End gives 1 with the wait cursor still up, the second gives 0
    // and the arrow.
    zQsfWaitCursor::Begin();
    zQsfWaitCursor::Begin();
    EXPECT_EQ(::GetCursor(), wait);
    zQsfWaitCursor::End();
    EXPECT_EQ(::GetCursor(), wait);
    EXPECT_EQ(zQsfWaitCursor::GetCount(), 1);
    zQsfWaitCursor::End();
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_EQ(zQsfWaitCursor::GetCount(), 0);
    // An end too many changes nothing later on.
    zQsfWaitCursor::End();
    {
        // Shows that the surplus End did not take the count below 0. Had it gone to -1, this
        // object would bring it to 0 and the check for 1 further down would fail.
        zQsfWaitCursor scoped;
        EXPECT_EQ(::GetCursor(), wait);
        // RestoreNow puts the earlier cursor back but keeps the count, so the destructor still has
        // its own step to take, from 1 to 0.
        zQsfWaitCursor::RestoreNow();
        EXPECT_EQ(::GetCursor(), arrow);
        EXPECT_EQ(zQsfWaitCursor::GetCount(), 1);
    }
    EXPECT_EQ(zQsfWaitCursor::GetCount(), 0);
}

TEST_F(AppTest, EntitiesNeedARunningFramework)
{
    // The odd starting value proves that the call really writes its error code rather than leaving
    // the variable alone.
    uint32_t error = 55;
    EXPECT_EQ(CreateVKREntity(&error), nullptr);
    EXPECT_EQ(error, 103u);
    EXPECT_FALSE(IsFormTemplateAvailable("S2026USW2PAY", "W2"));
    EXPECT_FALSE(IsFormTemplateAvailable(nullptr, nullptr));
}

TEST_F(AppTest, TheCloseBoxClosesTheViewerAndKeepsTheFrame)
{
    ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
    auto* frame = dynamic_cast<zQsfFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // The handle is copied because m_pMainWnd is null after ExitInstance, and the last checks
    // still need to ask about the window.
    const HWND window = frame->m_hWnd;
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    uint32_t error = 0;
    viewer->Activate(&error);
    ASSERT_EQ(error, 0u);
    OpenDocument();

    ::SendMessageA(window, WM_CLOSE, 0, 0);
    // The close message hides the window instead of destroying it, while the documents and the
    // viewer do go and the host hears of it exactly once.
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(app->m_pMainWnd, frame);
    EXPECT_EQ(app->GetDocumentList().GetCount(), 0u);
    EXPECT_EQ(host.Count("OnViewerClosing(0)"), 1);
    EXPECT_EQ(app->GetViewer(), nullptr);
    EXPECT_EQ(std::count(helpCalls.begin(), helpCalls.end(), "18:"), 1);

    // Only the library's exit destroys it.
    app->ExitInstance();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(AppTest, CalculatedFieldsGetThePayrollTip)
{
    ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
    CWnd* frame = app->m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    // The frame's tip manager keeps each record; the add answers 0.
    auto* main = dynamic_cast<zafMDIFrame*>(frame);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetTipManager(), nullptr);
    // One id of each kind: 10612 has its text replaced by string 30015, and 10600 keeps its own id
    // as its string.
    for (uint16_t id : {uint16_t(10612), uint16_t(10600)}) {
        // The record is not deleted here because the tip manager holds on to it after the message.
        // Reading stringId afterwards relies on the record still being alive.
        auto* record = new zafTipRecord;
        record->control = frame->m_hWnd;
        record->tipId = id;
        record->stringId = id;
        EXPECT_EQ(::SendMessageA(frame->m_hWnd, kafAddTip, 0, reinterpret_cast<LPARAM>(record)), 0);
        EXPECT_EQ(record->stringId, id == 10612 ? 30015 : id);
    }
    EXPECT_STREQ(zQsfLoadString(30015).GetText(),
                 "To override this value, right-click and choose \"Override.\" \nRemember:  Changing the value on the "
                 "form will not change \nit in Zembrel.  If you want to save the change permanently, \nyou will have "
                 "to enter it manually after you complete the form.");
}

TEST_F(AppTest, TheTaxScriptGoesToANewPrivateFileInTheDataFolder)
{
    ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
    const zpString written = app->WriteTaxScript();
    // An empty path would mean that no file was written, and the checks below would then be about
    // nothing.
    ASSERT_GT(written.GetLength(), 0u);
    const std::string path = fvplatform::ToHostPath(written.GetText());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder));
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("taxscript-", 0), 0u);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AppTest, TheLibraryExportsTheHostFunctionsTheMessageLoopAndTheXsltFunctionsAndNothingElse)
{
    // Lists the symbols the shared library defines for dynamic linking. The name is the last word
    // of each line, so "0000000000001139 T FormovarInit" gives "FormovarInit".
    const std::string command = std::string("nm -D --defined-only '") + FV_FORMOVAR_LIBRARY + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const size_t blank = text.find_last_of(' ');
        if (blank != std::string::npos)
            names.push_back(text.substr(blank + 1));
    }
    ASSERT_EQ(::pclose(pipe), 0);
    // Splits at commas and keeps empty parts: "a,b" gives two names, "a," gives "a" and an empty
    // one, and an empty list gives a single empty name. A stray comma therefore shows up as a
    // wrong count or a mismatch.
    const auto split = [](const std::string& list) {
        std::vector<std::string> parts;
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = list.find(',', start);
            parts.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return parts;
    };
    std::vector<std::string> expected = split(FV_HOST_FUNCTIONS);
    EXPECT_EQ(expected.size(), 7u);
    // The message loop a Linux host takes from the library, under the platform's own names.
    const std::vector<std::string> loop = split(FV_PLATFORM_FUNCTIONS);
    const std::vector<std::string> loopNames = {"DispatchMessageA", "GetMessageA",     "PeekMessageA",
                                                "PostQuitMessage",  "TranslateMessage", "WaitMessage"};
    // Equal sizes together with every name being found mean that the two lists hold the same
    // names, in whatever order the build gives them.
    EXPECT_EQ(loop.size(), loopNames.size());
    for (const std::string& name : loopNames)
        EXPECT_NE(std::find(loop.begin(), loop.end(), name), loop.end()) << name;
    expected.insert(expected.end(), loop.begin(), loop.end());
    // Beside them the XSLT library's functions, each as zvkrslt in place of xslt.
    std::vector<std::string> xslt;
    // The predicate also collects what it removes. The prefixed names leave the exact comparison
    // at the end, so more of them may be exported than the seven looked for below.
    std::erase_if(names, [&](const std::string& name) {
        const bool prefixed = name.rfind("zvkrslt", 0) == 0;
        if (prefixed)
            xslt.push_back(name);
        return prefixed;
    });
    for (const char* name : {"zvkrsltGetProfileInformation", "zvkrsltRegisterExtModuleFunction",
                             "zvkrsltParseStylesheetDoc", "zvkrsltApplyStylesheetUser", "zvkrsltSaveResultToString",
                             "zvkrsltFreeStylesheet", "zvkrsltCleanupGlobals"})
        EXPECT_NE(std::find(xslt.begin(), xslt.end(), name), xslt.end()) << name;
    // Sorting both sides makes the order irrelevant. Comparing whole vectors then catches a
    // missing name, an extra one and a repeated one alike.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

} // namespace

namespace {

// The placeholder must have been replaced by the product's name. The target also keeps the base
// id, which is the name the application's command targets are searched by after a start.
TEST_F(AppTest, TheMissingFontsMessageHasThePayrollWording)
{
    zQsfFontsInstalledTarget target(0, 0);
    zafString text;
    target.GetMissingFontsMessage(text);
    const std::string message = text.GetText();
    EXPECT_EQ(message.rfind("Zembrel could not print your form because you don't have the agency-approved printer "
                            "fonts installed",
                            0),
              0u)
        << message;
    EXPECT_EQ(message.find("#APPSHORTNAME#"), std::string::npos);
    EXPECT_NE(message.find("search the Help index for 'Zembrel, reinstalling'.\n"), std::string::npos);
    EXPECT_EQ(target.GetId(), zafCommandTarget::IdOf("zafFontsInstalledTarget"));
}

} // namespace

namespace {

// Puts the library folder option back when a test ends. The options are global and would otherwise
// carry one test's value into the next; a destructor does it even when a failed ASSERT leaves the
// test early.
class CalcLibraryOption {
public:
    CalcLibraryOption() : mSaved(zctGetGlobalOptions()->mLibraryFolder) {}
    ~CalcLibraryOption() { zctGetGlobalOptions()->mLibraryFolder = mSaved; }

private:
    std::string mSaved;
};

} // namespace

TEST_F(AppTest, StartUpPointsTheCalcLibraryAtTheComponentsFolder)
{
    // Has to come before the option is changed, since the constructor saves the value it finds.
    CalcLibraryOption restore;
    zctGetGlobalOptions()->mLibraryFolder.clear();
    ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
    // The file name is added directly, so the components folder is expected to end with its own
    // separator.
    const std::string expected =
        std::string(WRVUtility::GetInstance().GetPayrollComponentsFolder().GetText()) + "libfvgist.so";
    EXPECT_EQ(zctGetGlobalOptions()->mLibraryFolder, expected);
}

// The counterpart of the test above: start-up fills the option only when it is empty and leaves a
// library that is already named untouched.
TEST_F(AppTest, StartUpKeepsACalcLibraryTheOptionsName)
{
    CalcLibraryOption restore;
    zctGetGlobalOptions()->mLibraryFolder = "\\opt\\calc\\libcalc.so";
    ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
    EXPECT_EQ(zctGetGlobalOptions()->mLibraryFolder, "\\opt\\calc\\libcalc.so");
}
