// The form-font target: installation by the font map's paths, verification
// with its alert, and removal at exit of what a debug run recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32User.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Src/Win/TF/TaxFrame/tfFonts.h"

namespace fs = std::filesystem;

namespace {

// Holds copies of what an alert said, so the tests can examine it after the alert object itself is
// gone.
struct SeenAlert {
    std::string message;
    uint32_t code = 0;
    uint32_t style = 0;
    Error_t_t detail = 0;
    std::string detailText;
};
// The alert factory is a plain function and cannot carry the fixture with it, so this pointer
// leads it to the running test's list. SetUp sets it before installing the factory, since
// CaptureAlert uses it without a null check.
std::vector<SeenAlert>* gAlerts = nullptr;

// Records the alert and returns no dialog, so nothing opens that a test would have to close.
CDialog* CaptureAlert(zafErrorAlert* alert, CWnd*)
{
    gAlerts->push_back({alert->GetMessageText().GetText(), alert->GetErrorCode(), alert->GetStyle(),
                        alert->GetDetailError().GetCode(), alert->GetDetailText().GetText()});
    return nullptr;
}

// Has nothing to do with the counting of font messages: Drain takes those from the queue without
// dispatching them, so they do not get here.
LRESULT TopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Returning nonzero keeps the enumeration going. With 0 it would stop after the first font, and no
// face could count more than 1.
int Count(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data)
{
    ++*reinterpret_cast<int*>(data);
    return 1;
}

// How many fonts of a face enumerate on the screen.
int Enumerated(const char* face)
{
    HDC dc = GetDC(nullptr);
    int n = 0;
    EnumFontFamiliesA(dc, face, Count, reinterpret_cast<LPARAM>(&n));
    ReleaseDC(nullptr, dc);
    return n;
}

// Takes every registration of each form-font file away, counting them.
std::vector<int> TakeFormFontsAway()
{
    // One call of RemoveFontResourceA takes back one registration and fails when none is left, so
    // a file that was added twice gives a count of 2. The counts are in the order of
    // zwdGetFormFontFiles, which the destructor below relies on to match them to files.
    std::vector<std::string> files;
    zwdGetFormFontFiles(files);
    std::vector<int> counts;
    for (const std::string& f : files) {
        int n = 0;
        while (RemoveFontResourceA(fvplatform::gdi::FormFontPath(f.c_str()).c_str()))
            ++n;
        counts.push_back(n);
    }
    return counts;
}

// A normal run leaves its fonts in the system's table for the rest of the
// process: each test starts without them and gives back what it found.
class FormFontsAroundTheTest {
public:
    // Both members save the state before the body clears the flag. With the fonts taken away, a
    // flag still set would claim fonts that are not there.
    FormFontsAroundTheTest() : mFound(TakeFormFontsAway()), mFlag(zwdAreFormFontsInstalled())
    {
        zwdSetFormFontsInstalled(false);
    }
    // Removes what is registered first, so that the counts found at the start are restored and not
    // added on top. A file found twice is added twice. The paths depend on the current font
    // folder, so the folder has to be back in place before this runs.
    ~FormFontsAroundTheTest()
    {
        TakeFormFontsAway();
        std::vector<std::string> files;
        zwdGetFormFontFiles(files);
        for (size_t i = 0; i < files.size() && i < mFound.size(); ++i)
            for (int n = 0; n < mFound[i]; ++n)
                AddFontResourceA(fvplatform::gdi::FormFontPath(files[i].c_str()).c_str());
        zwdSetFormFontsInstalled(mFlag);
    }
    // A copy would run the destructor a second time and register the saved fonts again.
    FormFontsAroundTheTest(const FormFontsAroundTheTest&) = delete;
    FormFontsAroundTheTest& operator=(const FormFontsAroundTheTest&) = delete;

private:
    std::vector<int> mFound;
    bool mFlag;
};

class NoScreen : public ztfFontsInstalledTarget {
public:
    using ztfFontsInstalledTarget::ztfFontsInstalledTarget;

protected:
    // Without a device context the target cannot look up which faces are present, which brings
    // about the case of an alert that names none.
    HDC GetScreenDC() override { return nullptr; }
};

class FontTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        fonts.emplace();
        gAlerts = &alerts;
        zafSetAlertDialogFactory(CaptureAlert);
        // A window class lasts for the whole process, and registering the same name twice fails.
        // The static flag lets the first test register it and the later ones reuse it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = TopProc;
            wc.lpszClassName = "FvFontTargetTop";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        // Created without a parent because a broadcast reaches top-level windows only; a child
        // window would not receive the font-change messages.
        top = CreateWindowExA(0, "FvFontTargetTop", "Top", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
        // Empties the queue, so that a test counts only the messages posted from here on.
        Drain();
    }
    void TearDown() override
    {
        DestroyWindow(top);
        zafSetAlertDialogFactory(nullptr);
        gAlerts = nullptr;
        // The folder is reset before fonts gives the registrations back, since both work through
        // FormFontPath. This order is also why fonts is an optional: it can be ended at this point
        // instead of with the fixture.
        fvplatform::gdi::SetFormFontFolder("");
        if (!folder.empty())
            fs::remove_all(folder);
        fonts.reset();
    }
    // Removes and counts the font-change messages posted to the top window.
    int Drain()
    {
        int n = 0;
        MSG msg;
        // Takes every message for the window off the queue but counts only font changes, so a
        // second call in a row gives 0 unless something was posted in between.
        while (PeekMessageA(&msg, top, 0, 0, PM_REMOVE))
            n += msg.message == WM_FONTCHANGE ? 1 : 0;
        return n;
    }
    // A font folder with every form-font file but the one named.
    void FolderWithout(const char* left)
    {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("fvfonts-" + std::to_string(::getpid()));
        std::vector<std::string> files;
        zwdGetFormFontFiles(files);
        for (const std::string& f : files) {
            if (f == left)
                continue;
            fs::path to = folder / fvplatform::gdi::FormFontRelativePath(f.c_str());
            fs::create_directories(to.parent_path());
            fs::create_symlink(fvplatform::gdi::FormFontPath(f.c_str()), to);
        }
        // Comes after the loop on purpose: FormFontPath must still give the real files while the
        // links are made. Switched earlier, it would point into the new folder and each link would
        // lead to itself.
        fvplatform::gdi::SetFormFontFolder(folder.string());
    }
    std::string Opening()
    {
        zafString text;
        // With the install flag at 0 this target adds no fonts and posts nothing, so asking it for
        // the text does not disturb the test's own target.
        ztfFontsInstalledTarget probe(0, 0);
        probe.GetMissingFontsMessage(text);
        return text.GetText();
    }

    std::vector<SeenAlert> alerts;
    HWND top = nullptr;
    fs::path folder;
    std::optional<FormFontsAroundTheTest> fonts;
};

TEST_F(FontTarget, EveryFileVerifiesWithoutAnAlert)
{
    ztfFontsInstalledTarget target(0, 1);
    EXPECT_EQ(target.GetId(), zafCommandTarget::IdOf("zafFontsInstalledTarget"));
    EXPECT_TRUE(target.GetInstalledList().empty()); // a normal run records no success
    EXPECT_TRUE(target.GetReports().empty());       // nothing failed, nothing logged
    EXPECT_EQ(target.VerifyFontsInstalled().GetCode(), 0);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(target.GetReports().empty());
}

TEST_F(FontTarget, AMissingPiFileIsAlertedByItsFullName)
{
    FolderWithout("jv2pi_p.ttf");
    ztfFontsInstalledTarget target(0, 1);
    EXPECT_TRUE(target.GetInstalledList().empty());
    ASSERT_EQ(target.GetReports().size(), 1u);
    EXPECT_NE(target.GetReports()[0].find("failed to install font " + folder.string()), std::string::npos);

    EXPECT_EQ(target.VerifyFontsInstalled().GetCode(), ktfFontsMissing);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].code, ktfNoFontsAlert);
    EXPECT_EQ(alerts[0].detail, ktfNoFontsAlert);
    EXPECT_EQ(alerts[0].detailText, "NoFonts");
    EXPECT_EQ(alerts[0].style & 0xFF, 0x36u);
    std::string opening = Opening();
    // The two strings joined directly: the first ends in its two blanks.
    EXPECT_EQ(opening.rfind("#APPSHORTNAME# was unable to install the fonts", 0), 0u);
    EXPECT_NE(opening.find("tax agency.  For instructions on installing"), std::string::npos);
    EXPECT_EQ(opening.substr(opening.size() - 16), "support website.");
    EXPECT_EQ(alerts[0].message, opening + "\nBelow fonts need to be re-installed:\nMelkaran II Pi");
    // The alert's text reaches the diagnostic log.
    EXPECT_NE(target.GetReports().back().find("Melkaran II Pi"), std::string::npos);
}

TEST_F(FontTarget, TwoMissingFacesAreListedInVerificationOrder)
{
    FolderWithout("ocrbmt.ttf");
    // Removes only the symbolic link; the font file behind it stays. It must happen before the
    // target is made, because the constructor does the installing.
    fs::remove(folder / fvplatform::gdi::FormFontRelativePath("jv2c_b.ttf"));
    ztfFontsInstalledTarget target(0, 1);
    EXPECT_EQ(target.VerifyFontsInstalled().GetCode(), ktfFontsMissing);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message,
              Opening() + "\nBelow fonts need to be re-installed:\nMelkaran II Condensed Bold\nOCR B MT");
}

// The result still says that fonts are missing, although every file is in place: faces that cannot
// be checked are not taken as present. The alert then ends after the opening text, without the
// list.
TEST_F(FontTarget, WithoutAScreenTheAlertHasTheMessageAlone)
{
    NoScreen target(0, 1);
    EXPECT_EQ(target.VerifyFontsInstalled().GetCode(), ktfFontsMissing);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, Opening());
}

TEST_F(FontTarget, ANormalRunLeavesTheFacesAndBroadcastsTwice)
{
    {
        // The inner block ends the target's life in the middle of the test. Its constructor posts
        // one font change and its destructor another, and draining between the two tells them
        // apart.
        ztfFontsInstalledTarget target(0, 1);
        EXPECT_EQ(Drain(), 1);
        EXPECT_GT(Enumerated("Melkaran II"), 0);
        EXPECT_TRUE(zwdAreFormFontsInstalled());
    }
    EXPECT_EQ(Drain(), 1);
    EXPECT_FALSE(zwdAreFormFontsInstalled());
    // Nothing was recorded, so nothing was removed.
    for (const char* face : {"Melkaran II", "Melkaran II Condensed", "Melkaran II Pi", "DOD-E ZI", "OCR B MT"})
        EXPECT_GT(Enumerated(face), 0) << face;
    // Each of the 9 files was registered exactly once. The call also takes the registrations away
    // again.
    EXPECT_EQ(TakeFormFontsAway(), std::vector<int>(9, 1));
}

TEST_F(FontTarget, WithoutTheInstallFlagNothingIsAddedOrPosted)
{
    {
        ztfFontsInstalledTarget target(0, 0);
        EXPECT_TRUE(target.GetInstalledList().empty());
        EXPECT_EQ(Enumerated("Melkaran II Pi"), 0);
        EXPECT_EQ(target.VerifyFontsInstalled().GetCode(), ktfFontsMissing);
    }
    // Checked after the target is gone, so it covers the constructor, the verification and the
    // destructor at once.
    EXPECT_EQ(Drain(), 0);
}

TEST_F(FontTarget, TheApplicationKeepsOneTargetForItsRun)
{
    {
        tftest::QueueApp app;
        zpError e(kNoError);
        ASSERT_TRUE(ztfRegisterFontsTarget(e, &app).IsOK());
        ztfFontsInstalledTarget* target = ztfFindFontsTarget(&app);
        ASSERT_NE(target, nullptr);
        // The second registration succeeds but keeps the first target. Only one font change is in
        // the queue afterwards, so the fonts were not installed a second time.
        EXPECT_TRUE(ztfRegisterFontsTarget(e, &app).IsOK());
        EXPECT_EQ(ztfFindFontsTarget(&app), target);
        EXPECT_EQ(Drain(), 1);
        EXPECT_TRUE(zwdAreFormFontsInstalled());
        EXPECT_EQ(target->VerifyFontsInstalled().GetCode(), 0);
    }
    // The application's end broadcasts again but leaves the fonts of a normal run.
    EXPECT_FALSE(zwdAreFormFontsInstalled());
    EXPECT_GT(Enumerated("Melkaran II Pi"), 0);
    EXPECT_EQ(Drain(), 1);
}

// The application's INI file with the given lines under the switches' section.
class FontSwitches : public FontTarget {
protected:
    void Use(const std::string& lines)
    {
        ini = fs::temp_directory_path() / ("fvfontini-" + std::to_string(::getpid()) + ".ini");
        // The temporary stream is closed at the end of this statement, so the lines are on disk
        // before a target reads the switches.
        std::ofstream(ini) << "[FontInstallation]\n" << lines;
        profile = ini.string();
        for (char& c : profile)
            if (c == '/')
                c = '\\';
        // Points into profile's own buffer, so profile has to be a member that outlives the call
        // and must not be changed while the name is in use.
        app.m_pszProfileName = profile.c_str();
        // The old sink is kept because the new one captures this fixture and may not stay
        // installed after it. Caption and text are joined with a bar so that one string holds the
        // whole box.
        previous = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& r) {
            boxes.push_back(r.caption + "|" + r.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        fvplatform::SetMessageBoxSink(previous);
        // The name must not outlive profile, which is destroyed before app since it is declared
        // after it. The application doesn't own that buffer either.
        app.m_pszProfileName = nullptr;
        fs::remove(ini);
        FontTarget::TearDown();
    }
    tftest::QueueApp app;
    fs::path ini;
    std::string profile;
    fvplatform::MessageBoxSink previous;
    std::vector<std::string> boxes;
};

// The text is read as a number and must come to 1: "01" turns the switch on, while "2", "yes",
// "0", an empty text and a missing line leave it off.
TEST_F(FontSwitches, ASwitchIsOnOnlyWhenItsTextIsOne)
{
    struct Case {
        const char* lines;
        uint16_t force, skipFirst, skipSecond, debug;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"Force=1\nSkipFirstAttempt=2\nSkipSecondAttempt=yes\nDebug=0\n", 1, 0, 0, 0},
        {"SkipFirstAttempt=1\nSkipSecondAttempt=1\nDebug=1\n", 0, 1, 1, 1},
        {"Debug=01\nForce=\n", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Use(c.lines);
        ztfFontsInstalledTarget target(0, 0);
        EXPECT_EQ(target.GetForceSwitch(), c.force) << c.lines;
        EXPECT_EQ(target.GetSkipFirstSwitch(), c.skipFirst) << c.lines;
        EXPECT_EQ(target.GetSkipSecondSwitch(), c.skipSecond) << c.lines;
        EXPECT_EQ(target.GetDebugSwitch(), c.debug) << c.lines;
        // Use stores the current sink in previous. Without this step the next pass would store the
        // fixture's own sink there, and TearDown would then leave a sink that refers to a fixture
        // already gone.
        fvplatform::SetMessageBoxSink(previous);
    }
}

TEST_F(FontSwitches, DebugModeLogsEverySuccessAndShowsTheLog)
{
    Use("Debug=1\n");
    {
        ztfFontsInstalledTarget target(0, 1);
        // All 9 files are recorded here, whereas a normal run records none. The destructor removes
        // just the recorded fonts, so this list is what makes the faces disappear at the end of
        // the block.
        ASSERT_EQ(target.GetInstalledList().size(), 9u);
        ASSERT_EQ(target.GetReports().size(), 1u);
        const std::string first = fvplatform::gdi::FormFontPath("jv2_p.ttf");
        EXPECT_EQ(target.GetReports()[0].rfind("\nAddFontResource() 1st attempt: successfully installed font " + first +
                                                   "\n",
                                               0),
                  0u);
        // The whole installation gives one report and one box, not one for each file.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Debug Font Installation|" + target.GetReports()[0]);
        // A verification never shows its log, whatever the switch says.
        EXPECT_EQ(target.VerifyFontsInstalled().GetCode(), 0);
        EXPECT_EQ(boxes.size(), 1u);
    }
    ASSERT_EQ(boxes.size(), 2u); // the removals at exit
    EXPECT_NE(boxes[1].find("RemoveFontResource() successfully removed font "), std::string::npos);
    for (const char* face : {"Melkaran II", "Melkaran II Condensed", "Melkaran II Pi", "DOD-E ZI", "OCR B MT"})
        EXPECT_EQ(Enumerated(face), 0) << face;
    EXPECT_GT(Enumerated("Courier New"), 0); // not a form-font file: always there
    // Installed again, the faces come back: the removal took nothing else with it.
    ztfFontsInstalledTarget again(0, 1);
    EXPECT_EQ(again.VerifyFontsInstalled().GetCode(), 0);
}

TEST_F(FontSwitches, SkipFirstMakesNoAttemptAndLogsEachSkip)
{
    Use("SkipFirstAttempt=1\n");
    ztfFontsInstalledTarget target(0, 1);
    EXPECT_TRUE(target.GetInstalledList().empty());
    // The skips of all the files are gathered in a single report. It brings up no box, because the
    // Debug switch is off.
    ASSERT_EQ(target.GetReports().size(), 1u);
    EXPECT_EQ(target.GetReports()[0].rfind("\nAddFontResource() 1st attempt: skip install font " +
                                               fvplatform::gdi::FormFontPath("jv2_p.ttf") + "\n",
                                           0),
              0u);
    EXPECT_TRUE(boxes.empty());
    // A direct call obeys the switch as well: the result is 0 although the file exists.
    EXPECT_EQ(target.InstallFont(fvplatform::gdi::FormFontPath("ocrbmt.ttf").c_str()), 0);
}

TEST_F(FontTarget, TheIgnoredCommandIsHandled)
{
    ztfFontsInstalledTarget target(0, 0);
    // In MFC a TRUE result ends the routing of a command, so 10031 stops at this target without
    // any effect being asked of it, while 10032 is left for others to handle.
    EXPECT_TRUE(target.OnCmdMsg(10031, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(10032, CN_COMMAND, nullptr, nullptr));
}

} // namespace
