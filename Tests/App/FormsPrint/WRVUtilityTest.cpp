// The forms-print service's settings: the configuration file's evaluation,
// the document check with its log lines, the pre-print state and the
// installation check of the service's own files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"

namespace {

using fptest::CapturedLog;
using fptest::ComponentsFolder;

// One row of the evaluation table. The form set stays S2026USW2PAY in each row, so a row varies
// just the configuration text and the form. The name becomes the test's suffix, so it must be
// unique and made of letters and digits.
struct EvaluationCase {
    const char* name;
    const char* config;  // null: no configuration file
    const char* formId;
    bool enabled;
};

class WRVEvaluation : public ::testing::TestWithParam<EvaluationCase> {};

// Update reads the configuration under the scratch program folder and returns its decision, which
// IsEnabled must then repeat. Both ids are kept even when the answer is no, because later log
// lines are built from them.
TEST_P(WRVEvaluation, DecidesPerFormSetAndForm)
{
    const EvaluationCase& c = GetParam();
    ComponentsFolder folder;
    // A null config skips the write. ComponentsFolder creates the payroll folder but no
    // WRVConfig.DAT, so the service then meets a missing file rather than an empty one.
    if (c.config != nullptr)
        folder.WriteConfig(c.config);
    CapturedLog log;
    WRVUtility& settings = WRVUtility::GetInstance();
    EXPECT_EQ(settings.Update(zpString("S2026USW2PAY"), zpString(c.formId)), c.enabled);
    EXPECT_EQ(settings.IsEnabled(), c.enabled);
    EXPECT_STREQ(settings.GetFormSetId().GetText(), "S2026USW2PAY");
    EXPECT_STREQ(settings.GetFormId().GetText(), c.formId);
    // Evaluating logs nothing, also without a configuration file.
    EXPECT_TRUE(log.lines.empty());
}

// 500 entries of seven characters, "F1000, " to "F1499, ", and then "W3" give 3502 characters. W3
// stands last so that a value cut short anywhere loses the very form the test asks for.
const std::string kLongForms = [] {
    std::string forms;
    for (int i = 0; i < 500; ++i)
        forms += "F" + std::to_string(1000 + i) + ", ";
    return forms + "W3";
}();
// Must stay below kLongForms, since objects at namespace scope in one file are initialised from
// top to bottom. The table keeps a bare pointer into this string, so it has to live as long as the
// tests run.
const std::string kLongConfig = "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=" + kLongForms + "\n";

// The rows fix the rules of the file: the section is the form set's id, both switches must begin
// with a capital Y, and Forms may be separated by commas, blanks or both. With "W2, W2C W3" the
// third name still matches, while "W2C W3" does not match W2, because whole names are compared.
INSTANTIATE_TEST_SUITE_P(
    Table, WRVEvaluation,
    ::testing::Values(
        EvaluationCase{"listed", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=W2, W2C W3\n", "W2",
                       true},
        EvaluationCase{"thirdOfThree", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=W2, W2C W3\n",
                       "W3", true},
        EvaluationCase{"namesAreWhole", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=W2C W3\n",
                       "W2", false},
        EvaluationCase{"caseCounts", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=w2\n", "W2",
                       false},
        EvaluationCase{"longValueReadWhole", kLongConfig.c_str(), "W3", true},
        EvaluationCase{"yesCountsByItsFirstLetter",
                       "[WRVConfig]\nEnableWRV=Yes\n[S2026USW2PAY]\nUseInclusion=Yes\nForms=W2\n", "W2", true},
        EvaluationCase{"lowerCaseIsOff", "[WRVConfig]\nEnableWRV=y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=W2\n", "W2",
                       false},
        EvaluationCase{"noInclusionKey", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nForms=W2\n", "W2", false},
        EvaluationCase{"inclusionOff", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=N\nForms=W2\n", "W2",
                       false},
        EvaluationCase{"emptySection", "[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\n[Other]\nForms=W2\n", "W2", false},
        EvaluationCase{"otherSectionOnly", "[WRVConfig]\nEnableWRV=Y\n[S2027USW2PAY]\nUseInclusion=Y\nForms=W2\n",
                       "W2", false},
        EvaluationCase{"noConfigurationFile", nullptr, "W2", false}),
    [](const ::testing::TestParamInfo<EvaluationCase>& info) { return std::string(info.param.name); });

// Guards the row longValueReadWhole: if the generated list were shortened below 2000 characters,
// that row would still pass but would no longer show that a long value is read to its end.
TEST(WRVSettings, LongFormsValueIsLongerThanTheFirstBuffer) { EXPECT_GT(kLongForms.size(), 2000u); }

// The program folder comes back without a closing backslash, while the folders built from it end
// in one. Callers can therefore append a file name directly, as the path of WRVConfig.DAT shows.
TEST(WRVSettings, FoldersFollowTheProgramFolder)
{
    ComponentsFolder folder;
    WRVUtility& settings = WRVUtility::GetInstance();
    const std::string program = settings.GetProgramFolder().GetText();
    EXPECT_EQ(std::string(settings.GetPayrollComponentsFolder().GetText()), program + "\\Components\\payroll\\");
    EXPECT_EQ(std::string(settings.GetConfigFilePath().GetText()), program + "\\Components\\payroll\\WRVConfig.DAT");
    EXPECT_EQ(std::string(settings.GetFontsFolder().GetText()),
              program + "\\Components\\payroll\\taxforms\\WRVContent\\fonts\\");
    EXPECT_EQ(std::string(settings.GetFormsFolder().GetText()),
              program + "\\Components\\payroll\\taxforms\\WRVContent\\forms\\");
    // Compared by a fragment, because this test makes no claim about the folder in front of it,
    // unlike the paths above, which must start with the program folder.
    const std::string log = settings.GetLogFolder().GetText();
    EXPECT_NE(log.find("\\Velanor\\Zembrel\\Log\\WRV"), std::string::npos);
}

// Pre-print is active when both flags are set. The choice is made before the service is switched
// off and on again, so the test also shows that SetEnabled(false) leaves the choice alone.
TEST(WRVSettings, PrePrintIsActiveOnlyWhileTheServiceIsEnabled)
{
    WRVUtility& settings = WRVUtility::GetInstance();
    for (bool chosen : {false, true}) {
        settings.SetPrePrint(chosen);
        settings.SetEnabled(false);
        EXPECT_FALSE(settings.IsPrePrintActive()) << chosen;
        settings.SetEnabled(true);
        EXPECT_EQ(settings.IsPrePrintActive(), chosen);
    }
    // The settings object is a single instance shared by the tests of this process, so flags set
    // here would still be set in the next test.
    settings.SetEnabled(false);
    settings.SetPrePrint(false);
}

// The three steps use the same settings object and change just the file, so the answer has to
// follow the file as it is at the time of the question. A lower-case "y" counts as off, and the
// folder then stays empty although the file names one.
TEST(WRVSettings, DumpFolderOnlyWhenTheDumpIsOn)
{
    ComponentsFolder folder;
    WRVUtility& settings = WRVUtility::GetInstance();
    EXPECT_FALSE(settings.IsDumpEnabled());
    EXPECT_TRUE(settings.GetDumpFolder().IsEmpty());
    folder.WriteFile("DebugWRV.DAT", "[Debug]\nEnableDump=y\nFolder=/tmp/dumps\n");
    EXPECT_FALSE(settings.IsDumpEnabled());
    EXPECT_TRUE(settings.GetDumpFolder().IsEmpty());
    folder.WriteFile("DebugWRV.DAT", "[Debug]\nEnableDump=Yes\nFolder=/tmp/dumps\n");
    EXPECT_TRUE(settings.IsDumpEnabled());
    EXPECT_STREQ(settings.GetDumpFolder().GetText(), "/tmp/dumps");
}

// Update has to come first, as it supplies the two ids in the line. No configuration file exists
// here, so the service is disabled, and LogFlow writes its line all the same.
TEST(WRVSettings, LogFlowNamesTheIds)
{
    ComponentsFolder folder;
    CapturedLog log;
    WRVUtility& settings = WRVUtility::GetInstance();
    settings.Update(zpString("S2026USW2PAY"), zpString("W3"));
    settings.LogFlow(zpString("Preview"));
    // A count of one also shows that Update added no line of its own, since the capture began
    // before it.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "WRV_Success : Flow = Preview FormSetID : S2026USW2PAY FormID : W3");
}

// --- the installation check ---

TEST(WRVInstallation, PassesWithTheServicesFilesInPlace)
{
    ComponentsFolder folder;
    folder.Install();
    CapturedLog log;
    EXPECT_TRUE(WRVUtility::GetInstance().CheckInstallation());
    EXPECT_TRUE(log.lines.empty());
}

// The service's files all stay in place, so the missing folder alone must fail the check. One line
// is expected for either folder, and its text does not tell which of the two is gone.
TEST(WRVInstallation, MissingFontsFolderLogsTheFolderLineOnly)
{
    ComponentsFolder folder;
    folder.Install();
    std::filesystem::remove_all(folder.Fonts());
    CapturedLog log;
    EXPECT_FALSE(WRVUtility::GetInstance().CheckInstallation());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "WRV_Error : WRVBinaries CheckForWRVFolders : Fonts or Forms Folder missing");
}

// Each file the check needs, taken away alone: the check fails and logs the
// missing service file by name; the logging library's absence is not logged.
struct MissingFileCase {
    const char* file;  // relative to the program folder
    const char* line;  // null: nothing is logged
};

class WRVMissingFile : public ::testing::TestWithParam<MissingFileCase> {};

TEST_P(WRVMissingFile, FailsTheCheck)
{
    ComponentsFolder folder;
    folder.Install();
    // remove answers false for a file that was not there. The assertion thus stops a row whose
    // name Install does not write, which would otherwise test nothing.
    ASSERT_TRUE(std::filesystem::remove(folder.Root() + "/" + GetParam().file));
    CapturedLog log;
    EXPECT_FALSE(WRVUtility::GetInstance().CheckInstallation());
    // The null case needs its own branch: comparing a std::string with a null character pointer is
    // undefined.
    if (GetParam().line == nullptr) {
        EXPECT_TRUE(log.lines.empty());
    } else {
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], GetParam().line);
    }
}

// Joins adjacent string literals while compiling, so the argument must itself be a literal.
// FV_MISSING("itext.dll") ends in "WRV Binaries missing : itext.dll".
#define FV_MISSING(name) "WRV_Error : WRVBinaries CheckForWRVBinaries : PathFileExists : WRV Binaries missing : " name

// Without a name generator the tests are numbered from 0 in the order of the rows, so a row put in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    WRVInstallation, WRVMissingFile,
    ::testing::Values(MissingFileCase{"logger.dll", nullptr},
                      MissingFileCase{"common-utility.dll", FV_MISSING("common-utility.dll")},
                      MissingFileCase{"WRVInterop.dll", FV_MISSING("WRVInterop.dll")},
                      MissingFileCase{"IKVM.Runtime.JNI.dll", FV_MISSING("IKVM.Runtime.JNI.dll")},
                      MissingFileCase{"itext.dll", FV_MISSING("itext.dll")},
                      MissingFileCase{"WRVEngine.dll", FV_MISSING("WRVEngine.dll")}));

#undef FV_MISSING

TEST(WRVInstallation, TheServiceFilesComeFirstToLast)
{
    // Two missing files: the one earlier in the list is named.
    ComponentsFolder folder;
    folder.Install();
    std::filesystem::remove(folder.Root() + "/itext.dll");
    std::filesystem::remove(folder.Root() + "/ikvm-native.dll");
    CapturedLog log;
    EXPECT_FALSE(WRVUtility::GetInstance().CheckInstallation());
    // Two files are gone but one line is expected: the check reports the first gap in its list and
    // leaves the later one unmentioned.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(": ikvm-native.dll"), std::string::npos) << log.lines[0];
}

TEST(WRVInstallation, TheFontsAndTemplatesAreTheServicesOwnConcern)
{
    // Neither a font nor a template belongs to the installation check.
    ComponentsFolder folder;
    // Install puts both folders and their files in place. The test then takes away single files
    // and leaves the folders standing, because a missing folder would fail the check.
    folder.Install();
    std::filesystem::remove(folder.Fonts() + "/LiberationMono-Regular.ttf");
    std::filesystem::remove(folder.Forms() + "/W2W3.1PW");
    CapturedLog log;
    EXPECT_TRUE(WRVUtility::GetInstance().CheckInstallation());
    EXPECT_TRUE(log.lines.empty());
}

// The accepted endings shown are a dot, one of the digits 1, 3 or 6, a P in either case and a
// letter. "a.1P_" fails on its last character, "a.2PW" on its digit, and "1PW" because it has no
// dot.
TEST(PrintFormsFiles, TemplateFileNames)
{
    EXPECT_TRUE(PrintForms::IsTemplateFileName("W2W3.1PW"));
    EXPECT_TRUE(PrintForms::IsTemplateFileName("a.3pX"));
    EXPECT_TRUE(PrintForms::IsTemplateFileName("a.6PA"));
    EXPECT_FALSE(PrintForms::IsTemplateFileName("a.1P_"));
    EXPECT_FALSE(PrintForms::IsTemplateFileName("a.2PW"));
    EXPECT_FALSE(PrintForms::IsTemplateFileName("a.tpl"));
    EXPECT_FALSE(PrintForms::IsTemplateFileName("1PW"));
}

// --- the document check ---

class FormsApp : public zafApplication {
public:
    // The document check is run here without windows, so both overrides can answer null.
    CWnd* CreateMainFrame() override { return nullptr; }
    CWnd* GetCommandWindow() override { return nullptr; }
};

// Joins the two sides the check needs: as a zafDocument it can be the application's current
// document, and through WRVDocumentForms it hands over the form set and the form. Both pointers
// are borrowed from the test's sample world, which must outlive their use.
class FormsDocument : public zafDocument, public WRVDocumentForms {
public:
    zccFormSet* GetActiveFormSet() override { return formSet; }
    zccForm* GetCurrentForm() override { return form; }
    zccFormSet* formSet = nullptr;
    zccForm* form = nullptr;
};

// Both flags are set beforehand so that clearing them is visible. Having no application is not an
// error: the code is 0 and the service simply counts as off.
TEST(WRVDocument, NoApplicationClearsBothFlags)
{
    WRVUtility& settings = WRVUtility::GetInstance();
    settings.SetEnabled(true);
    settings.SetPrePrint(true);
    EXPECT_EQ(settings.IsWRVEnabledForDocument(nullptr).GetCode(), 0);
    EXPECT_FALSE(settings.GetEnabled());
    EXPECT_FALSE(settings.GetPrePrint());
}

// With an application but no current document the flags are cleared in the same way, yet the
// caller gets an error code. A caller has to tell this apart from the plain "not enabled" answer
// 0.
TEST(WRVDocument, NoCurrentDocumentAnswers15003)
{
    FormsApp app;
    WRVUtility& settings = WRVUtility::GetInstance();
    settings.SetEnabled(true);
    settings.SetPrePrint(true);
    EXPECT_EQ(settings.IsWRVEnabledForDocument(&app).GetCode(), kWRVErrNotReady);
    EXPECT_FALSE(settings.GetEnabled());
    EXPECT_FALSE(settings.GetPrePrint());
}

class WRVDocumentForms_ : public fptest::SampleSetWorld {};

// Runs the whole path: the ids are taken from the document's form set and form, the configuration
// is evaluated for them, and the installation is checked for a form that is enabled.
TEST_F(WRVDocumentForms_, ConfiguredFormWithTheFilesInPlaceLogsSuccess)
{
    ComponentsFolder folder;
    folder.Install();
    folder.WriteConfig("[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=W2 W3\n");
    FormsApp app;
    FormsDocument document;
    document.formSet = mSet.get();
    document.form = AddW2(1, "Pat", "Example", "123-45-6789", 5234500);
    app.SetCurrentDocument(&document);
    CapturedLog log;
    WRVUtility& settings = WRVUtility::GetInstance();
    EXPECT_EQ(settings.IsWRVEnabledForDocument(&app).GetCode(), 0);
    EXPECT_TRUE(settings.IsEnabled());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "WRV_Success : WRV enabled : Formset ID = S2026USW2PAY FormID = W2");

    // The same form with the fonts gone: 15003, the folder line logged, the flag stays set.
    std::filesystem::remove_all(folder.Fonts());
    // Emptied so that the count below covers the second call alone.
    log.lines.clear();
    EXPECT_EQ(settings.IsWRVEnabledForDocument(&app).GetCode(), kWRVErrNotReady);
    // The flag says that the form is configured, the code whether the service can run. After a
    // failed installation check they disagree, so the flag alone is not enough to go by.
    EXPECT_TRUE(settings.IsEnabled());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Fonts or Forms Folder missing"), std::string::npos);
    // The document was declared after the application and is destroyed before it, so the
    // application must let go of the pointer first.
    app.SetCurrentDocument(nullptr);
    settings.SetEnabled(false);
}

// The form set's section exists and inclusion is on, but Forms names just W3. A form left out this
// way is an ordinary answer and no failure, hence code 0 and a silent log.
TEST_F(WRVDocumentForms_, UnlistedFormAnswers0AndLogsNothing)
{
    ComponentsFolder folder;
    folder.Install();
    folder.WriteConfig("[WRVConfig]\nEnableWRV=Y\n[S2026USW2PAY]\nUseInclusion=Y\nForms=W3\n");
    FormsApp app;
    FormsDocument document;
    document.formSet = mSet.get();
    document.form = AddW2(1, "Pat", "Example", "123-45-6789", 5234500);
    app.SetCurrentDocument(&document);
    CapturedLog log;
    WRVUtility& settings = WRVUtility::GetInstance();
    EXPECT_EQ(settings.IsWRVEnabledForDocument(&app).GetCode(), 0);
    EXPECT_FALSE(settings.IsEnabled());
    EXPECT_TRUE(log.lines.empty());
    app.SetCurrentDocument(nullptr);
}

} // namespace

namespace {

// The folder goes with everything in it, subfolders too; a link inside is
// removed as a link and what it points at stays.
TEST(WRVFolders, DeleteFolderRemovesTheWholeTree)
{
    // The process id keeps test processes running side by side out of each other's folders. A tree
    // left by an earlier process with the same id is removed before the new one is built.
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("wrvdelete-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::filesystem::path keep = root / "keep";
    const std::filesystem::path gone = root / "gone";
    std::filesystem::create_directories(keep);
    std::filesystem::create_directories(gone / "sub" / "deeper");
    std::ofstream(keep / "kept.txt") << "kept";
    std::ofstream(gone / "a.pdf") << "a";
    std::ofstream(gone / "sub" / "deeper" / "b.pdf") << "b";
    // The link leads out of the doomed tree to its neighbour. A deletion that followed it would
    // take kept.txt along, which the check on that file would show.
    std::filesystem::create_directory_symlink(keep, gone / "sub" / "link");
    EXPECT_TRUE(WRVUtility::DeleteFolder(zpString(fvplatform::ToFrameworkPath(gone.string()).c_str())));
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(keep / "kept.txt"));
    // The folder is already gone, so deleting it again must answer false rather than count as
    // done.
    EXPECT_FALSE(WRVUtility::DeleteFolder(zpString(fvplatform::ToFrameworkPath(gone.string()).c_str())));
    std::filesystem::remove_all(root);
}

}  // namespace
