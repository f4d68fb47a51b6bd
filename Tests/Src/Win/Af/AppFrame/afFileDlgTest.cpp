/*
 * Runs the file dialog class with scripted answers in place of a user, and checks both what the
 * dialog is asked and what path, name or message comes out. The script object supplies the chosen
 * files and records each request; the harness answers the alerts. Answers therefore have to be
 * queued before DoModal is called. The dialog style and the reported system version are shared by
 * the whole process, so TearDown puts them back after each test.
 */
#include <gtest/gtest.h>

#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afFileDlg.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Tests/Src/Win/Af/AppFrame/afTestFiles.h"

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

class FileDialogTest : public aftest::FileFixture {
protected:
    void TearDown() override
    {
        zafFileDialog::SetExplorerStyle(true);
        fvplatform::SetVersionInfo(fvplatform::VersionInfo{});
        // The system values are cached, so a changed version counts only after this reset; without
        // it the next test could still see the old one.
        zafSysInfo::ResetCachedValues();
        FileFixture::TearDown();
    }
    // Answers each alert that comes up with OK and keeps its message.
    void KeepAlerts()
    {
        // One script answers one alert, so several are queued ahead. The message is read before
        // the click, because the click ends the dialog.
        for (int i = 0; i < 4; ++i)
            harness->ScriptModal([this](HWND dialog) {
                alerts.push_back(fvplatform::WindowText(::GetDlgItem(dialog, kafAlertMessageId)));
                harness->ClickItem(dialog, kafAlertFirstButtonId);
            });
    }
    std::vector<std::string> alerts;
};

TEST_F(FileDialogTest, TheFilterTextBecomesTheDialogsFilterList)
{
    // A filter text is pairs of label and pattern split at the bars. An ending of one bar or of
    // two gives the same list, with no empty pair at the end.
    struct Case {
        const char* text;
        Filters filters;
    } cases[] = {
        {"Tax Files (*.tax) | *.tax | All Files (*.*)|*.*||", {{"Tax Files (*.tax)", "*.tax"}, {"All Files (*.*)", "*.*"}}},
        {"Text|*.txt|", {{"Text", "*.txt"}}},
        {"A  |  *.a||", {{"A", "*.a"}}}, // blanks beside the bars go, however many
    };
    for (const Case& c : cases) {
        script->AnswerFile("C:\\DATA\\A.TAX");
        zafFileDialog dialog(TRUE, c.text, "tax", kafNoStringId, 0);
        ASSERT_EQ(dialog.DoModal(false, nullptr), IDOK) << c.text;
        EXPECT_EQ(script->FileDialogs().back().filters, c.filters) << c.text;
        EXPECT_EQ(script->FileDialogs().back().defaultExt, "tax");
        EXPECT_EQ(std::string(dialog.GetPathName()), "C:\\DATA\\A.TAX");
    }
}

TEST_F(FileDialogTest, AProposedPathOpensInItsFolder)
{
    script->AnswerFile("C:\\RETURNS\\W2.TAX");
    zafFileDialog dialog(FALSE, "Tax Files (*.tax)|*.tax||", "tax", kafNoStringId, 0);
    ASSERT_EQ(dialog.DoModal(false, "c:\\returns\\w2.tax"), IDOK);
    const fvplatform::FileDialogRequest& asked = script->FileDialogs().back();
    // The folder comes back in the case it has on the disk and with its closing backslash, while
    // the proposed name keeps the case it was passed in.
    EXPECT_EQ(asked.initialDir, "C:\\RETURNS\\");
    EXPECT_EQ(asked.fileName, "w2.tax");
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(Current(), "C:\\RETURNS");
    EXPECT_EQ(std::filesystem::current_path(), root / "RETURNS");
    EXPECT_EQ(std::string(dialog.GetFileName()), "W2.TAX");
    EXPECT_EQ(std::string(dialog.GetFileTitle()), "W2");
    EXPECT_EQ(std::string(dialog.GetFileExt()), "TAX");

    // A bare name is proposed as it is, in the current folder.
    script->AnswerFile("C:\\RETURNS\\W3.TAX");
    zafFileDialog bare(FALSE, "", "", kafNoStringId, 0);
    ASSERT_EQ(bare.DoModal(false, "w3.tax"), IDOK);
    EXPECT_EQ(script->FileDialogs().back().fileName, "w3.tax");
    EXPECT_EQ(script->FileDialogs().back().initialDir, "C:\\RETURNS");
}

TEST_F(FileDialogTest, TheRestoreFlagPutsTheCurrentDirectoryBack)
{
    std::string inside;
    // The hook runs while the dialog is open, so it can see the folder that DoModal has moved to.
    // With the restore flag that folder must be gone again after the call.
    auto previous = fvplatform::SetFileDialogHook([&](const fvplatform::FileDialogRequest&) {
        inside = Current();
        return fvplatform::FileDialogAnswer{{"C:\\RETURNS\\W2.TAX"}};
    });
    std::string start = Current();
    zafFileDialog dialog(TRUE, "", "", kafNoStringId, 0);
    ASSERT_EQ(dialog.DoModal(true, "c:\\returns\\w2.tax"), IDOK);
    EXPECT_EQ(inside, "C:\\RETURNS");
    EXPECT_EQ(Current(), start);
    // The hook refers to local variables of this test and must not outlive them.
    fvplatform::SetFileDialogHook(previous);
}

TEST_F(FileDialogTest, ANameTooLongEndsWithAMessage)
{
    KeepAlerts();
    // The path has 532 characters: 8 for the folder, 520 for the name and 4 for the extension.
    // DoModal reports this as a cancel, after the alert.
    script->AnswerFile("C:\\DATA\\" + std::string(520, 'A') + ".TAX");
    zafFileDialog dialog(TRUE, "", "", kafNoStringId, 0);
    EXPECT_EQ(dialog.DoModal(false, nullptr), IDCANCEL);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Please use a shorter file name.");

    // 600 paths of 113 to 115 characters each. With multiple selection on, the same kind of
    // overflow gets its own message, and no name is left to walk afterwards.
    std::vector<std::string> many;
    for (int i = 0; i < 600; ++i)
        many.push_back("C:\\DATA\\" + std::string(100, 'B') + std::to_string(i) + ".TAX");
    script->AnswerFiles(many);
    zafFileDialog multiple(TRUE, "", "", kafNoStringId, 0);
    multiple.SetMultipleSelection();
    EXPECT_EQ(multiple.DoModal(false, nullptr), IDCANCEL);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1], "Too many files were selected.\n\nPlease select fewer than \n500 files and retry.");
    EXPECT_FALSE(multiple.GetNextPathName());
}

TEST_F(FileDialogTest, ShortNames)
{
    // Each part of the path may have up to 8 characters and an extension of up to 3:
    // "12345678.123" just fits, "123456789" and "FILE.TEXT" do not. An empty name before the dot
    // or between two backslashes fails too, but an empty path or a closing backslash passes.
    struct Case {
        const char* path;
        bool shortName;
    } cases[] = {
        {"C:\\DATA\\FILE.TAX", true},
        {"C:\\DATA\\README", true},
        {"C:\\DATA\\", true},
        {"C:\\", true},
        {"", true},
        {"FILE.TAX", true},
        {"\\A\\B.C", true},
        {"C:\\12345678\\12345678.123", true},
        {"C:\\LONGFOLDERNAME\\A.TXT", false},
        {"C:\\DATA\\FILE.TEXT", false},
        {"C:\\DATA\\123456789", false},
        {"C:\\DATA\\.TAX", false},
        {"C:\\DATA\\\\A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zafFileDialog::IsShortName(c.path), c.shortName) << c.path;
}

// The caller's own hook runs first; its calls are counted.
int gCallerHookCalls = 0;
// Returning 0 leaves the message to the dialog's normal processing.
UINT_PTR CountingHook(HWND, UINT, WPARAM, LPARAM)
{
    ++gCallerHookCalls;
    return 0;
}

TEST_F(FileDialogTest, TheNameCheckOfTheDialogWithoutExplorerLook)
{
    zafFileDialog::SetExplorerStyle(false);
    KeepAlerts();
    // Contents and permissions are chosen to catch a careless probe: a check that opens the file
    // for reading would take it for missing, and one that creates it anew would lose the text
    // compared below.
    Put("DATA/KEEP.TAX", "old contents");
    ::chmod(HostPath("DATA/KEEP.TAX").c_str(), 0200); // not readable
    struct Case {
        std::string path;
        bool alert;
    } cases[] = {
        {"C:\\DATA\\KEEP.TAX", false},       // exists: left alone
        {"C:\\DATA\\NEW.TAX", false},        // can be made: the probe goes again
        {"C:\\NOFOLDER\\X.TAX", true},       // cannot be made
    };
    gCallerHookCalls = 0;
    for (const Case& c : cases) {
        script->AnswerFile(c.path);
        zafFileDialog dialog(FALSE, "", "", kafNoStringId, 0);
        // Set directly in the platform structure, as a caller would; the count at the end shows
        // that the dialog's own hook still calls it.
        dialog.m_ofn.lpfnHook = &CountingHook;
        alerts.clear();
        EXPECT_EQ(dialog.DoModal(false, nullptr), IDOK) << c.path; // the dialog's own processing goes on
        EXPECT_EQ(!alerts.empty(), c.alert) << c.path;
        if (c.alert) {
            EXPECT_EQ(alerts[0], c.path + "\nis an invalid file name.  \n\nPlease use a different name.\n");
        }
        // Refills the scripts for the next round, as an alert uses one up.
        KeepAlerts();
    }
    EXPECT_GE(gCallerHookCalls, 3);
    EXPECT_FALSE(Exists("DATA/NEW.TAX"));
    ::chmod(HostPath("DATA/KEEP.TAX").c_str(), 0600);
    EXPECT_EQ(Get("DATA/KEEP.TAX"), "old contents");

    // Where only short names are valid, a long one is refused before any probe.
    fvplatform::VersionInfo win32s;
    // Makes the system look like one with short names only. The version has to be set before the
    // cached values are reset.
    win32s.platformId = VER_PLATFORM_WIN32s;
    fvplatform::SetVersionInfo(win32s);
    zafSysInfo::ResetCachedValues();
    ASSERT_EQ(zafSysInfo::GetOSFamily(), 2);
    alerts.clear();
    script->AnswerFile("C:\\DATA\\LONGFILENAME.TAX");
    zafFileDialog dialog(FALSE, "", "", kafNoStringId, 0);
    EXPECT_EQ(dialog.DoModal(false, nullptr), IDOK);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(Exists("DATA/LONGFILENAME.TAX"));
}

TEST_F(FileDialogTest, AMultipleSelectionIsWalkedNameByName)
{
    zafFileDialog::SetExplorerStyle(false);
    Put("DATA/A.TAX", "a");
    Put("DATA/B.TAX", "b");
    script->AnswerFiles({"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX"});
    zafFileDialog dialog(TRUE, "", "", kafNoStringId, 0);
    dialog.SetMultipleSelection();
    ASSERT_EQ(dialog.DoModal(false, nullptr), IDOK);
    // The hook put the selected names into the name edit, in lower case.
    EXPECT_EQ(fvplatform::LastFileNameEditText(), "a.tax b.tax");
    // After a multiple selection GetNextPathName must be called before the first name is read.
    // Each call moves the path, name, title and extension on together, and false ends the walk.
    ASSERT_TRUE(dialog.IsIteratingNames());
    std::vector<std::string> paths, names, titles;
    while (dialog.GetNextPathName()) {
        paths.push_back(std::string(dialog.GetPathName()));
        names.push_back(std::string(dialog.GetFileName()));
        titles.push_back(std::string(dialog.GetFileTitle()));
        EXPECT_EQ(std::string(dialog.GetFileExt()), "TAX");
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\DATA\\A.TAX", "C:\\DATA\\B.TAX"}));
    EXPECT_EQ(names, (std::vector<std::string>{"A.TAX", "B.TAX"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B"}));
    // Goes back to before the first name, so the next call gives A.TAX again.
    dialog.RestartNames();
    ASSERT_TRUE(dialog.GetNextPathName());
    EXPECT_EQ(std::string(dialog.GetPathName()), "C:\\DATA\\A.TAX");
}

} // namespace
