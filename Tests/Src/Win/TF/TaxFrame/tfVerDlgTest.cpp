/*
 * Runs the version details command through an application object and checks the list its dialog
 * shows. SetUp builds a folder with an INI file whose InstDir names that folder, and the tests put
 * a group.ver there or leave it out. RunCommand scripts the modal dialog, sends the command and
 * hands back what the list held as a Shown value for the tests to compare. The last test leaves
 * the dialog aside and checks that the about command reaches an override of ShowAbout.
 */
#include "Src/Win/TF/TaxFrame/tfVerDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32CommCtrl.h"
#include "Src/Win/Af/AppFrame/afVersion.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

class VersionDetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        // The process id and the test name keep the folder apart from those of other tests and of
        // test processes running at the same time.
        mFolder = (std::filesystem::temp_directory_path() /
                   ("tfversion-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::create_directories(mFolder);
        mIni = mFolder + "/HstrWin.INI";
        std::ofstream(mIni) << "[UninstallInfo]\nInstDir=" << fvtest::FrameworkPath(mFolder) << "\n";
        mProfile = fvtest::FrameworkPath(mIni);
        app = std::make_unique<tftest::QueueApp>();
        // The application gets a bare pointer into mProfile, so that string must stay unchanged
        // until TearDown has destroyed the application.
        app->m_pszProfileName = mProfile.c_str();
    }
    void TearDown() override
    {
        app->ExitInstance();
        app.reset();
        harness.reset();
        std::filesystem::remove_all(mFolder);
    }
    struct Shown {
        int dialogs = 0;
        // The widths start at -1, so a dialog that never ran cannot pass for one with measured
        // columns.
        int firstWidth = -1;
        int secondWidth = -1;
        std::vector<std::string> rows;
    };
    Shown RunCommand()
    {
        Shown shown;
        // The script fills shown by reference while OnCmdMsg is still running, so it has to read
        // the list before it sends IDOK to close the dialog.
        harness->ScriptModal([&](HWND dialog) {
            ++shown.dialogs;
            HWND list = ::GetDlgItem(dialog, ktfVersionListId);
            shown.firstWidth = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
            shown.secondWidth = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
            const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                std::string row;
                for (int sub = 0; sub < 2; ++sub) {
                    char buffer[128] = {};
                    LVITEMA item{};
                    item.iSubItem = sub;
                    item.pszText = buffer;
                    item.cchTextMax = sizeof buffer;
                    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                    // The two columns are joined without a separator: Forms followed by a second
                    // column that starts with = gives a row starting with Forms=.
                    row += buffer;
                }
                shown.rows.push_back(row);
            }
            ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(app->OnCmdMsg(ktfVersionDetailsCommand, 0, nullptr, nullptr));
        return shown;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<tftest::QueueApp> app;
    std::string mFolder;
    std::string mIni;
    std::string mProfile;
};

TEST_F(VersionDetailsTest, EntriesShowAsNameAndEqualsValue)
{
    {
        zpError err(0);
        zafVersionFile file(err, fvtest::FrameworkPath(mFolder + "/group.ver").c_str());
        zafVersion forms(err, "Forms", 5, 3, "", "", 0, "", "");
        zafVersion engine(err, "Engine", 7, 1, "", "", 0, "", "");
        ASSERT_EQ(file.AddEntry(forms).GetCode(), 0);
        ASSERT_EQ(file.AddEntry(engine).GetCode(), 0);
        ASSERT_EQ(file.Write().GetCode(), 0);
    }
    const Shown shown = RunCommand();
    EXPECT_EQ(shown.dialogs, 1);
    EXPECT_EQ(shown.firstWidth, 275);
    EXPECT_EQ(shown.secondWidth, 100);
    ASSERT_EQ(shown.rows.size(), 2u);
    // With position 0, rfind can match at the start of the row alone, so a result of 0 means the
    // row begins with Forms=. The version text after it is not checked.
    EXPECT_EQ(shown.rows[0].rfind("Forms=", 0), 0u) << shown.rows[0];
    EXPECT_EQ(shown.rows[1].rfind("Engine=", 0), 0u) << shown.rows[1];
}

TEST_F(VersionDetailsTest, AFileWithoutEntriesShowsAnEmptyList)
{
    // Opening the stream creates the file, which sets this case apart from the next test, where
    // group.ver does not exist.
    std::ofstream(mFolder + "/group.ver") << "";
    const Shown shown = RunCommand();
    EXPECT_EQ(shown.dialogs, 1);
    EXPECT_EQ(shown.firstWidth, 275);
    EXPECT_TRUE(shown.rows.empty());
}

TEST_F(VersionDetailsTest, WithoutAVersionFileTheDialogShowsAnEmptyList)
{
    const Shown shown = RunCommand();
    EXPECT_EQ(shown.dialogs, 1);
    EXPECT_TRUE(shown.rows.empty());
    // Showing the dialog must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/group.ver"));
}

TEST_F(VersionDetailsTest, TheAboutCommandGoesToTheDerivedApplication)
{
    struct AboutApp : tftest::QueueApp {
        void ShowAbout() override { ++shown; }
        int shown = 0;
    } about;
    EXPECT_TRUE(about.OnCmdMsg(57664, 0, nullptr, nullptr));
    EXPECT_EQ(about.shown, 1);
    // TearDown ends the fixture's own app, so this local one is ended here.
    about.ExitInstance();
}

} // namespace
