// The online commands and the updater's start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Update/upBrowserTarget.h"
#include "Src/High/SS/Update/upUpdate.h"
#include "Src/High/SS/Update/upUpdateFile.h"
#include "Src/Win/Af/AppFrame/afVersion.h"
#include "Src/High/SS/Update/upInetLib.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

class TargetApp : public CWinApp {
public:
    TargetApp() : CWinApp("Browser Target") {}
};

class RecordingUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = true;
};

// Which setup ran: the owner window of each setup block.
std::vector<uint32_t> gSetupOwners;

upEntryTable RecordingTable()
{
    upEntryTable table = upBuiltInEntryTable();
    table.ICRunInternetSetupEx = [](void* block, uint32_t) {
        uint32_t owner = 0;
        std::memcpy(&owner, block, sizeof owner);
        gSetupOwners.push_back(owner);
        return 0u;
    };
    return table;
}

TEST(UpBrowserTargetTest, CommandsAreDisabledWithoutTheClientAndTestedAgainAfterSetup)
{
    upEntryTable empty{};
    upSetEntryTable(&empty);
    zqcBrowserTarget target("https://a.example.test/", 0, 0, 0);
    RecordingUI ui;
    for (UINT id : {11400u, 11401u, 11402u, 11403u, 11405u, 11406u, 11407u, 11409u}) {
        ui.enabled = true;
        ui.m_nID = id;
        ui.DoUpdate(&target, FALSE);
        EXPECT_FALSE(ui.enabled) << id;
    }
    EXPECT_TRUE(target.IsClientTested());
    // Back with the library: the cached answer holds until 11407 forgets it.
    upEntryTable recording = RecordingTable();
    upSetEntryTable(&recording);
    ui.m_nID = 11401;
    ui.DoUpdate(&target, FALSE);
    EXPECT_FALSE(ui.enabled);
    target.OnCmdMsg(11407, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(target.IsClientTested());
    ui.DoUpdate(&target, FALSE);
    EXPECT_TRUE(ui.enabled);
    upSetEntryTable(nullptr);
}

TEST(UpBrowserTargetTest, TheUncachedHandlerTestsTheClientEveryTime)
{
    upEntryTable empty{};
    upSetEntryTable(&empty);
    zqcBrowserTarget target("https://a.example.test/", 0, 0, 0);
    EXPECT_NE(target.GetClient(), nullptr);
    RecordingUI ui;
    target.OnUpdateClientCommandUncached(&ui);
    EXPECT_FALSE(ui.enabled);
    upEntryTable recording = RecordingTable();
    upSetEntryTable(&recording);
    target.OnUpdateClientCommandUncached(&ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(target.IsClientTested());
    upSetEntryTable(nullptr);
}

TEST(UpBrowserTargetTest, CtrlChoosesTheSetupWithTheActiveWindow)
{
    fvplatform::Harness harness;
    HWND window = ::CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
    ASSERT_NE(window, nullptr);
    SetActiveWindow(window);
    upEntryTable recording = RecordingTable();
    upSetEntryTable(&recording);
    zqcBrowserTarget target("https://a.example.test/", 0, 0, 0);
    gSetupOwners.clear();
    fvplatform::SetKeyDown(VK_CONTROL, true);
    target.OnCmdMsg(11400, CN_COMMAND, nullptr, nullptr);
    fvplatform::SetKeyDown(VK_CONTROL, false);
    target.OnCmdMsg(11400, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(gSetupOwners.size(), 2u);
    EXPECT_EQ(gSetupOwners[0], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
    EXPECT_NE(gSetupOwners[1], gSetupOwners[0]);
    upSetEntryTable(nullptr);
    DestroyWindow(window);
}

TEST(UpBrowserTargetTest, FilePathsOfTheClientAndTheUpdates)
{
    TargetApp app;
    std::string patternText = fvtest::TempPattern("fvupbt");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::string profile = dir + "/Formov.ini";
    std::ofstream(profile) << "[UninstallInfo]\nUpdateDir=" << dir << "/up/\n";
    app.m_pszProfileName = profile.c_str();
    std::string path;
    EXPECT_EQ(zqcBrowserTarget::GetUpdatesFilePath(path), 1);
    EXPECT_EQ(path, dir + "/up/Updates.dat");
    zqcBrowserTarget target("", 0, 0, 0);
    target.GetClientConfigPath(path);
    // The program folder is in the framework's form.
    EXPECT_EQ(path.substr(path.size() - 10), "\\wznic.ini");
    EXPECT_EQ(path.find("\\\\"), std::string::npos);
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_EQ(zInternetServices::JoinFolderFile("C:\\Prog\\bin", "wznic.ini"), "C:\\Prog\\bin\\wznic.ini");
    EXPECT_EQ(zInternetServices::JoinFolderFile("C:\\Prog\\bin\\", "wznic.ini"), "C:\\Prog\\bin\\wznic.ini");
    EXPECT_EQ(zInternetServices::JoinFolderFile("/opt/up", "Updates.dat"), "/opt/up/Updates.dat");
    zqcBrowserTarget::SetOnlineIniName(nullptr);
    EXPECT_EQ(zqcBrowserTarget::GetOnlineIniName(), profile);
    zqcBrowserTarget::SetOnlineIniName(nullptr);
    app.m_pszProfileName = nullptr;
    fvtest::RunQuiet({"rm", "-rf", "--", dir});
}

class UpRunUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvuprun");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Blanks and quotes in every path the updater receives (framework
        // paths cannot hold double quotes, as on Windows).
        dir = root + "/my 'program'  files";
        mkdir(dir.c_str(), 0700);
        oldRegistry = fvplatform::SetRegistryFolder(root + "/registry");
        updates = dir + "/up dates";
        mkdir(updates.c_str(), 0700);
        profile = dir + "/Formov 1.ini";
        std::string instDir = dir;
        std::replace(instDir.begin(), instDir.end(), '/', '\\');
        std::ofstream(profile) << "[UninstallInfo]\nUpdateDir=" << updates << "\nInstDir=" << instDir << "\n";
        std::ofstream(dir + "/group.ver") << "ABC:3-12\t" << dir << "\t\t1\t\t\n";
        app.m_pszProfileName = profile.c_str();
        description = updates + "/Updates 'x'.dat";
        updater = updates + "/Update.exe";
        std::string probe = uptest::ReadAll(FV_UPDATER_PROBE);
        ASSERT_FALSE(probe.empty());
        signer.WriteSigned(updater, probe);
        chmod(updater.c_str(), 0700);
        previousSink = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        fvplatform::SetMessageBoxSink(previousSink);
        app.m_pszProfileName = nullptr;
        fvplatform::SetRegistryFolder(oldRegistry);
        fvtest::RunQuiet({"rm", "-rf", "--", root});
    }
    void OneUpdateLeft() const
    {
        std::string patch = updates + "/ABC312.rtp.7";
        std::ofstream(patch) << "patch";
        std::ofstream(description) << "[1]\nINI=" << profile << "\nCustomerVersion=ABC:3-12\nUpdateVersion=ABC:3-13\n"
                                   << "UpdateEXE=" << patch << "\n";
    }
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> lines;
        std::ifstream in(updater + ".args");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TargetApp app;
    uptest::TestSigner signer;
    std::string root, dir, oldRegistry, updates, profile, description, updater;
    std::vector<std::string> boxes;
    fvplatform::MessageBoxSink previousSink;
};

TEST_F(UpRunUpdaterTest, NothingLeftStartsNothing)
{
    EXPECT_TRUE(zqcBrowserTarget::RunUpdater(description.c_str(), false, nullptr, '2', true, false));
    EXPECT_FALSE(uptest::Exists(updater + ".args"));
}

TEST_F(UpRunUpdaterTest, TheUpdaterReceivesExactlyFourArguments)
{
    OneUpdateLeft();
    ASSERT_TRUE(zqcBrowserTarget::RunUpdater(description.c_str(), false, nullptr, '2', true, false));
    // Waited for: the arguments are there when the call returns.
    EXPECT_EQ(Arguments(), (std::vector<std::string>{updater, profile, description, "2"}));
    EXPECT_TRUE(boxes.empty());
    // Without a mode the updater gets "1".
    unlink((updater + ".args").c_str());
    OneUpdateLeft();
    ASSERT_TRUE(zqcBrowserTarget::RunUpdater(description.c_str(), false, nullptr, '2', false, false));
    ASSERT_EQ(Arguments().size(), 4u);
    EXPECT_EQ(Arguments()[3], "1");
}

TEST_F(UpRunUpdaterTest, ATamperedOrMissingUpdaterIsNotStarted)
{
    OneUpdateLeft();
    std::ofstream(updater, std::ios::app) << "x";
    EXPECT_FALSE(zqcBrowserTarget::RunUpdater(description.c_str(), false, nullptr, '2', true, false));
    EXPECT_FALSE(uptest::Exists(updater + ".args"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The application for Updates, Update.exe, could not be found.");
    unlink(updater.c_str());
    OneUpdateLeft();
    EXPECT_FALSE(zqcBrowserTarget::RunUpdater(description.c_str(), true, nullptr, '2', true, false));
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(UpRunUpdaterTest, WithoutAVersionFileNothingStarts)
{
    OneUpdateLeft();
    std::ofstream(profile) << "[UninstallInfo]\nUpdateDir=" << updates << "\n";
    EXPECT_FALSE(zqcBrowserTarget::RunUpdater(description.c_str(), false, nullptr, '2', true, false));
    EXPECT_FALSE(uptest::Exists(updater + ".args"));
}

} // namespace
