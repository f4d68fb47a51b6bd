/*
 * Checks how a help address such as "C:\Prog\PAYROLL.chm::/taxhelp/taxW2.htm" becomes a file URL
 * handed to the launcher. The part before "::" names a folder beside the program, and the part
 * after it a page in that folder. The outcomes are told apart by what they leave behind: a launch
 * request, a message box for a missing page, or a log line for a refused or headless call. The
 * drive root, launcher, sinks and viewer are shared by the whole process, so each test that
 * replaces them hands the previous ones back.
 */
#include "Platform/Win32/Win32HtmlHelp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Debug.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Shell.h"

namespace {

// A program folder under the drive root with the pages of one form set and
// the workflow help, a recording launcher, a message sink and a debug sink.
class HtmlHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; the removal below
        // clears what an earlier run with the same id may have left.
        root = std::filesystem::temp_directory_path() / ("fvhtmlhelp-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        const auto program = root / "Prog";
        std::filesystem::create_directories(program / "PAYROLL" / "taxhelp");
        std::filesystem::create_directories(program / "ZMFormHelp" / "file_pay_form");
        std::ofstream(program / "PAYROLL" / "taxhelp" / "taxW2.htm") << "<p>W-2</p>";
        std::ofstream(program / "ZMFormHelp" / "file_pay_form" / "x.html") << "<p>x</p>";
        std::ofstream(root / "secret.htm") << "outside";
        // The link's own name lies inside the help folder while its target lies outside, so
        // checking the text of the path is not enough to refuse it.
        std::filesystem::create_symlink(root / "secret.htm", program / "PAYROLL" / "taxhelp" / "link.htm");
        previousRoot = fvplatform::SetDriveRoot(root.string());
        // Requests land in this object instead of starting a browser, and its result field lets a
        // test choose the launcher's answer.
        recorder = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(recorder);
        // This sink and the debug sink below capture the fixture, so TearDown must replace both
        // before the fixture is destroyed. Answering IDOK at once keeps a test from waiting for a
        // user.
        previousSink = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
        previousDebug = fvplatform::SetDebugOutputSink([this](const std::string& text) { log += text; });
        // The display is forced to x11 so that pages are launched even when the tests run in a
        // headless environment. An empty oldDisplay tells TearDown to unset the variable.
        if (const char* display = std::getenv("FV_DISPLAY"))
            oldDisplay = display;
        ::setenv("FV_DISPLAY", "x11", 1);
    }
    void TearDown() override
    {
        if (oldDisplay.empty())
            ::unsetenv("FV_DISPLAY");
        else
            ::setenv("FV_DISPLAY", oldDisplay.c_str(), 1);
        fvplatform::SetDebugOutputSink(previousDebug);
        fvplatform::SetMessageBoxSink(previousSink);
        fvplatform::SetLauncher(previousLauncher);
        fvplatform::SetDriveRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    std::string Real(const std::string& relative) const
    {
        return std::filesystem::canonical(root / "Prog").string() + "/" + relative;
    }

    std::filesystem::path root;
    std::string previousRoot;
    std::string oldDisplay;
    std::shared_ptr<fvplatform::RecordingLauncher> recorder;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
    fvplatform::MessageBoxSink previousSink;
    fvplatform::DebugOutputSink previousDebug;
    // Texts of the message boxes in the order they were asked for.
    std::vector<std::string> boxes;
    // All debug output joined together, so tests search it for a part instead of comparing it
    // whole.
    std::string log;
};

TEST_F(HtmlHelp, TheFormHelpPathOpensItsPageInTheBrowser)
{
    // The payroll layer's spelling: "<program folder>\<form set>.chm::/taxhelp/tax<form>.htm".
    HWND opened = HtmlHelpA(nullptr, "C:\\Prog\\PAYROLL.chm::/taxhelp/taxW2.htm", HH_DISPLAY_TOPIC, 0);
    EXPECT_NE(opened, nullptr);
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].verb, "open");
    // "C:" maps to the drive root and "PAYROLL.chm" to the folder PAYROLL, so the target is the
    // root followed by /Prog/PAYROLL and the page.
    EXPECT_EQ(recorder->requests[0].target, "file://" + root.string() + "/Prog/PAYROLL/taxhelp/taxW2.htm");
    EXPECT_TRUE(recorder->requests[0].arguments.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HtmlHelp, CaseOfEveryPartIsIgnoredAndTheAnchorIsKept)
{
    // "ZMformhelp" and "FILE_PAY_FORM" differ in case from the folders made in SetUp. The URL must
    // carry the names as they are on disk, since a case-sensitive file system would not find the
    // caller's spelling. "#top" is no part of the file name and is put back after the lookup.
    EXPECT_NE(HtmlHelpA(nullptr, "C:\\Prog\\ZMformhelp.chm::/FILE_PAY_FORM/x.html#top", HH_DISPLAY_TOPIC, 0), nullptr);
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].target, "file://" + root.string() + "/Prog/ZMFormHelp/file_pay_form/x.html#top");
}

TEST_F(HtmlHelp, PagesLeadingOutOfTheHelpFolderAreRefused)
{
    // Besides plain "..", the rows cover dots and a slash hidden by percent encoding (%2e%2e is
    // "..", %2F is "/"), backslashes as separators, the symbolic link, a page without its leading
    // slash, an empty path part, an extension other than .chm, a malformed escape and an address
    // with no page.
    const char* refused[] = {
        "C:\\Prog\\a.chm::/../../etc/passwd",       "C:\\Prog\\PAYROLL.chm::/x/%2e%2e/y",
        "C:\\Prog\\PAYROLL.chm::/taxhelp/link.htm", "C:\\Prog\\PAYROLL.chm::/taxhelp\\..\\..\\secret.htm",
        "C:\\Prog\\PAYROLL.chm::taxhelp/taxW2.htm", "C:\\Prog\\PAYROLL.chm::/taxhelp/%2Ftaxw2.htm",
        "C:\\Prog\\PAYROLL.chm::/taxhelp//taxW2.htm", "C:\\Prog\\PAYROLL.htm::/taxhelp/taxW2.htm",
        "C:\\Prog\\PAYROLL.chm::/taxhelp/%zz.htm",   "C:\\Prog\\PAYROLL.chm",
    };
    for (const char* file : refused) {
        EXPECT_EQ(fvplatform::ResolveHelpTopic(file).status, fvplatform::HelpTopicStatus::Refused) << file;
        EXPECT_EQ(HtmlHelpA(nullptr, file, HH_DISPLAY_TOPIC, 0), nullptr) << file;
    }
    EXPECT_TRUE(recorder->requests.empty());
    // A refusal is told to the log and not to the user, unlike a missing page.
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(log.find("refused"), std::string::npos);
}

TEST_F(HtmlHelp, AMissingPageShowsTheMessageBoxAndLaunchesNothing)
{
    // A page absent from an existing folder, a folder where a page should be, and a program folder
    // that does not exist. All three are well formed, so they count as missing and not as refused.
    const char* missing[] = {"C:\\Prog\\PAYROLL.chm::/taxhelp/taxW9.htm", "C:\\Prog\\PAYROLL.chm::/taxhelp",
                             "C:\\Nowhere\\PAYROLL.chm::/taxhelp/taxW2.htm"};
    for (const char* file : missing) {
        // Cleared in each round so that the size check counts this call alone; the last round's
        // box stays for the check after the loop.
        boxes.clear();
        EXPECT_EQ(HtmlHelpA(nullptr, file, HH_DISPLAY_TOPIC, 0), nullptr) << file;
        ASSERT_EQ(boxes.size(), 1u) << file;
        EXPECT_EQ(boxes[0].rfind("The help page is not installed.", 0), 0u);
    }
    EXPECT_NE(boxes[0].find("taxhelp"), std::string::npos);
    EXPECT_TRUE(recorder->requests.empty());
}

TEST_F(HtmlHelp, HeadlessLaunchesNothingAndLogsThePage)
{
    ::setenv("FV_DISPLAY", "headless", 1);
    // The page exists, yet the answer is null because nothing was opened; the log names the page
    // by its host path instead.
    EXPECT_EQ(HtmlHelpA(nullptr, "C:\\Prog\\PAYROLL.chm::/taxhelp/taxW2.htm", HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_TRUE(recorder->requests.empty());
    EXPECT_NE(log.find(root.string() + "/Prog/PAYROLL/taxhelp/taxW2.htm"), std::string::npos) << log;
}

TEST_F(HtmlHelp, AFailingLauncherAnswersNull)
{
    recorder->result = SE_ERR_NOASSOC;
    EXPECT_EQ(HtmlHelpA(nullptr, "C:\\Prog\\PAYROLL.chm::/taxhelp/taxW2.htm", HH_DISPLAY_TOPIC, 0), nullptr);
    // The request was made once and failed; it is not tried again.
    EXPECT_EQ(recorder->requests.size(), 1u);
}

TEST_F(HtmlHelp, InitialisingAndClosingDoNothing)
{
    // These commands take no file, so a null name must be accepted.
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_INITIALIZE, 0), nullptr);
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_UNINITIALIZE, 0), nullptr);
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    EXPECT_TRUE(recorder->requests.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST(HtmlHelpUrl, PathAndAnchorArePercentEncoded)
{
    // A '#' or '%' in the path becomes %23 or %25, so the one bare '#' left is the separator
    // before the anchor. An empty anchor adds no '#'.
    EXPECT_EQ(fvplatform::FileUrlOf("/opt/a b/c#d%.htm", "x y"), "file:///opt/a%20b/c%23d%25.htm#x%20y");
    EXPECT_EQ(fvplatform::FileUrlOf("/opt/p.htm", ""), "file:///opt/p.htm");
}

TEST(HtmlHelpViewer, AnInstalledViewerGetsEveryCallUntilItIsRemoved)
{
    std::vector<UINT> commands;
    // A made-up handle that is compared and not used as a window.
    HWND window = reinterpret_cast<HWND>(0x10);
    // The viewer captures locals by reference, so it must be removed before this test returns.
    auto previous = fvplatform::SetHelpViewer([&](HWND, LPCSTR, UINT command, DWORD_PTR) -> HWND {
        commands.push_back(command);
        return window;
    });
    EXPECT_EQ(HtmlHelpA(nullptr, "x.chm", HH_DISPLAY_TOPIC, 0), window);
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_UNINITIALIZE, 0), window);
    fvplatform::SetHelpViewer(previous);
    // With the viewer gone the built-in answer is null again, and the command is absent from the
    // recorded list below.
    EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    EXPECT_EQ(commands, (std::vector<UINT>{HH_DISPLAY_TOPIC, HH_UNINITIALIZE}));
}

} // namespace
