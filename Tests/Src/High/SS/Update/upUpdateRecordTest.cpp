// Update records: version texts, their numbered INI sections, file lists and
// installing a new updater.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Registry.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upUpdate.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Each test gets a temporary folder with its own registry and a path for a description file that
// doesn't exist yet. Records are filled through their setters, written as numbered sections and
// read back, or checked for the files they create, refuse or delete beside the description.
class UpRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvuprec");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        oldRegistry = fvplatform::SetRegistryFolder(dir + "/registry");
        description = dir + "/Updates.dat";
    }
    void TearDown() override
    {
        fvplatform::SetRegistryFolder(oldRegistry);
        fvtest::RunQuiet({"rm", "-rf", "--", dir});
    }
    std::string Value(const char* section, const char* key) const
    {
        char buffer[512] = {};
        // Goes through the profile call, so enclosing quotes are removed and a missing key gives
        // an empty text. Tests that must see the quotes themselves read the whole file instead.
        GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, description.c_str());
        return buffer;
    }

    std::string dir;
    std::string oldRegistry;
    std::string description;
};

TEST_F(UpRecordTest, DetailsAreWrittenAsQuotedLinesAndReadBackWithTheirBlanks)
{
    zafUpdate update;
    zpError error(kNoError);
    update.SetINI(error, "Formov.ini");
    update.SetCustomerVersion(error, "ABC:3-4");
    update.SetUpdateVersion(error, "ABC:3-5");
    // A line break becomes an entry of its own, the single character |, and each piece of text
    // gets a blank before its closing quote. One break between two lines therefore makes three
    // keys.
    update.SetDetails(error, "one\r\ntwo");
    update.SetUpdate(1);
    update.SetFileList({"a.dll"});
    ASSERT_TRUE(update.WriteSection(1, description.c_str()));
    std::string text = uptest::ReadAll(description);
    EXPECT_NE(text.find("Details0=\"one \""), std::string::npos) << text;
    EXPECT_NE(text.find("Details1=|"), std::string::npos) << text;
    EXPECT_NE(text.find("Details2=\"two \""), std::string::npos) << text;

    zafUpdate back;
    ASSERT_TRUE(back.ReadSection(1, description.c_str()));
    // The added blanks are not taken away again, so the text read back differs from the one set by
    // a blank after each line.
    EXPECT_EQ(back.Details(), "one \r\ntwo ");
    EXPECT_EQ(back.CustomerVersion(), "ABC:3-4");
    EXPECT_EQ(back.GetUpdateFlag(), 1u);
    EXPECT_FALSE(back.IsUpdater());
    // The file list went beside the description.
    EXPECT_EQ(back.Files(), std::vector<std::string>{"a.dll"});
    // The list file is named after the product id alone, without the version.
    EXPECT_TRUE(uptest::Exists(dir + "/ABC.dat"));
}

TEST_F(UpRecordTest, LongDetailsLinesAreCutOnlyBeforeAFarLineBreak)
{
    zafUpdate update;
    zpError error(kNoError);
    update.SetINI(error, "Formov.ini");
    std::string longLine(250, 'x');
    // The first line has 250 characters and a line break after it; the last has 303 and none.
    update.SetDetails(error, (longLine + "\r\nend" + std::string(300, 'y')).c_str());
    ASSERT_TRUE(update.WriteSection(2, description.c_str()));
    // With a break further on, the text is cut at 200 characters, and the remaining 50 go to the
    // next key.
    EXPECT_EQ(Value("2", "Details0"), std::string(200, 'x') + " ");
    EXPECT_EQ(Value("2", "Details1"), std::string(50, 'x') + " ");
    EXPECT_EQ(Value("2", "Details2"), "|");
    // The last piece stays whole although it is longer than 200: 303 characters plus the added
    // blank make 304.
    EXPECT_EQ(Value("2", "Details3").size(), 304u);
}

TEST_F(UpRecordTest, OnlyTheExactTextOneSetsAFlag)
{
    struct Case {
        const char* stored;
        // The quoted case reaches the record as 1 with a blank behind it, since the profile call
        // removes only the quotes. That is no exact match, so the flag stays 0.
        uint32_t flag;
    } cases[] = {{"1", 1}, {"\"1 \"", 0}, {"true", 0}, {"0", 0}, {"", 0}};
    for (const Case& c : cases) {
        std::ofstream(description) << "[1]\nINI=Formov.ini\nCustomerVersion=ABC:3-4\nUpdate=" << c.stored
                                   << "\nUpdated=" << c.stored << "\n";
        zafUpdate update;
        ASSERT_TRUE(update.ReadSection(1, description.c_str()));
        EXPECT_EQ(update.GetUpdateFlag(), c.flag) << c.stored;
        EXPECT_EQ(update.GetUpdated(), c.flag) << c.stored;
    }
}

TEST_F(UpRecordTest, ASectionWithoutItsIniValueIsMissing)
{
    // The section exists and has other values, yet without INI it gives the same answer as section
    // 2, which isn't there at all.
    std::ofstream(description) << "[1]\nCustomerVersion=ABC:3-4\nBytes=12\n";
    zafUpdate update;
    EXPECT_FALSE(update.ReadSection(1, description.c_str()));
    EXPECT_FALSE(update.ReadSection(2, description.c_str()));
}

TEST(UpVersionTest, VersionTextsFollowTheirRules)
{
    struct Case {
        const char* text;
        // Without a dash, as in ABC:3, all four parts stay 0. Without a colon the two setters
        // differ: 3-12 gives customer major 0 but update major 3. The number joins the digits
        // after the colon, so 3-12 is 312 and 12-3 is 123, and it is 0 when there is no colon.
        uint16_t customerMajor, customerMinor, updateMajor, updateMinor, number;
    } cases[] = {
        {"ABC:3-12", 3, 12, 3, 12, 312},
        {"ABC:3", 0, 0, 0, 0, 3},
        {"3-12", 0, 12, 3, 12, 0},
        {"XYZ:12-3", 12, 3, 12, 3, 123},
        {"XYZ", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        zafUpdate update;
        zpError error(kNoError);
        update.SetCustomerVersion(error, c.text);
        update.SetUpdateVersion(error, c.text);
        EXPECT_EQ(update.GetCustomerMajor(), c.customerMajor) << c.text;
        EXPECT_EQ(update.GetCustomerMinor(), c.customerMinor) << c.text;
        EXPECT_EQ(update.GetUpdateMajor(), c.updateMajor) << c.text;
        EXPECT_EQ(update.GetUpdateMinor(), c.updateMinor) << c.text;
        EXPECT_EQ(zInternetServices::GetVersionNumber(c.text), c.number) << c.text;
    }
    zafUpdate same;
    zpError error(kNoError);
    same.SetCustomerVersion(error, "ABC:3");
    same.SetUpdateVersion(error, "ABC:3");
    // Equal texts count as up to date even when they have no dash and their parts are all 0.
    EXPECT_TRUE(same.IsUpToDate());
    zafUpdate newer;
    newer.SetCustomerVersion(error, "ABC:3-4");
    newer.SetUpdateVersion(error, "ABC:3-6");
    EXPECT_FALSE(newer.IsUpToDate());
    EXPECT_EQ(newer.GetCustomerVersionNumber(), 34);
    zpString patch;
    newer.GetPatchName(error, patch);
    // The patch name takes only the product id; neither version is part of it.
    EXPECT_STREQ(patch.GetText(), "ABC.rtp");
    zafUpdate older;
    older.SetCustomerVersion(error, "ABC:3-4");
    older.SetUpdateVersion(error, "ABC:3-5");
    EXPECT_TRUE(newer.IsNewerThan(older));
    EXPECT_FALSE(older.IsNewerThan(newer));
    EXPECT_EQ(newer.Compare(older), 1);
    EXPECT_EQ(same.Compare(newer), 0);  // no "-" in one of them
}

TEST_F(UpRecordTest, AnUpdaterFileListIsDeletedButNotWritten)
{
    zafUpdate update;
    std::string list = dir + "/wrtp32.dat";
    std::ofstream(list) << "[FilesInPatch]\nFile0=old\n";
    // Made read-only to show that the mode doesn't keep the list from being deleted.
    chmod(list.c_str(), 0400);
    // For this file name the call succeeds although no new list is written; the same names sent to
    // ABC.dat below are stored.
    EXPECT_TRUE(update.WriteFileList(list.c_str(), {"a.dll", "b.dll"}));
    EXPECT_FALSE(uptest::Exists(list));
    std::string other = dir + "/ABC.dat";
    EXPECT_TRUE(update.WriteFileList(other.c_str(), {"a.dll", "b.dll"}));
    std::vector<std::string> back;
    EXPECT_TRUE(zafUpdate::ReadFileList("FilesInPatch", "File", other.c_str(), back));
    EXPECT_EQ(back, (std::vector<std::string>{"a.dll", "b.dll"}));

    // A path in the framework's form deletes the old list first: its extra keys do not survive.
    const std::string framework = fvplatform::ToFrameworkPath(other);
    EXPECT_TRUE(update.WriteFileList(framework.c_str(), {"c.dll"}));
    // The vector still holds two names from the read before. Getting exactly one back shows that
    // reading replaces its content and that the old File1 is gone from the file.
    EXPECT_TRUE(zafUpdate::ReadFileList("FilesInPatch", "File", framework.c_str(), back));
    EXPECT_EQ(back, (std::vector<std::string>{"c.dll"}));
}

// Issue #233: a name a record gives (its product id, the downloaded file's path) that leaves
// its folder refuses the record; nothing outside the folder is read, written or deleted.
TEST_F(UpRecordTest, ARecordWhoseNamesLeaveTheirFolderIsRefused)
{
    const std::string sub = dir + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string inner = sub + "/Updates.dat";
    // Lies one level above the description's folder, exactly where the climbing names would put
    // the list of a product called victim.
    const std::string victim = dir + "/victim.dat";
    const std::string kept = "[FilesInPatch]\nFile0=kept\n";
    struct Case {
        const char* what;
        std::string customer;
        std::string exe;
    } cases[] = {
        {"a product id climbing with a backslash", "..\\victim:1-0", sub + "/x.rtp"},
        {"a product id climbing with a slash", "../victim:1-0", sub + "/x.rtp"},
        {"a downloaded file whose folder climbs", "victim:1-0", sub + "/../x.rtp"},
        {"a downloaded file named by its folder", "victim:1-0", sub + "/.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, so a round that damaged the file can't make the following
        // ones fail too.
        std::ofstream(victim, std::ios::trunc) << kept;
        zafUpdate update;
        zpError error(kNoError);
        update.SetINI(error, "Formov.ini");
        update.SetCustomerVersion(error, c.customer.c_str());
        update.SetUpdateEXE(error, c.exe.c_str());
        update.SetFileList({"a.dll"});
        EXPECT_FALSE(update.NamesStayInside());
        EXPECT_FALSE(update.WriteSection(1, inner.c_str()));
        // The refusal comes before anything is written, so not even the description file appears.
        EXPECT_FALSE(uptest::Exists(inner));
        zpError removed(kNoError);
        EXPECT_EQ(update.RemoveFileList(removed).GetCode(), kupErrUpdate);
        EXPECT_EQ(uptest::ReadAll(victim), kept);
    }
    // Read back, such a section is refused and its list outside the folder is not read.
    std::ofstream(inner) << "[1]\nINI=Formov.ini\nCustomerVersion=..\\victim:1-0\n";
    zafUpdate back;
    EXPECT_FALSE(back.ReadSection(1, inner.c_str()));
    // victim.dat does hold a File0 entry, so an empty list shows that it wasn't read.
    EXPECT_TRUE(back.Files().empty());
    // A product id with a blank is a bare name: its list goes inside the folder.
    zafUpdate blank;
    zpError error(kNoError);
    blank.SetINI(error, "Formov.ini");
    // A blank is no path separator, so the id is accepted and used as it stands in the file name.
    blank.SetCustomerVersion(error, "A B:1-0");
    blank.SetUpdateEXE(error, (sub + "/A B.rtp").c_str());
    blank.SetFileList({"a.dll"});
    ASSERT_TRUE(blank.WriteSection(1, inner.c_str()));
    EXPECT_TRUE(uptest::Exists(sub + "/A B.dat"));
    EXPECT_EQ(blank.RemoveFileList(error).GetCode(), kNoError);
    EXPECT_FALSE(uptest::Exists(sub + "/A B.dat"));
}

TEST_F(UpRecordTest, RegisteredFilesGoUnderTheUninstallKey)
{
    std::string ini = dir + "/Formov.ini";
    std::ofstream(ini) << "[UninstallInfo]\nProgramFolder=Formovar\n";
    zafUpdate update;
    zpError error(kNoError);
    update.SetINI(error, ini.c_str());
    // Two folders, each ended by a semicolon. The registry entry checked below belongs to the
    // first.
    update.SetUpdateDirectory(error, "/opt/a/;/opt/b/;");
    update.SetUninstallKey(error);
    zpString key;
    update.GetUninstallRegistryKey(key);
    // The Formovar part is the ProgramFolder value of the INI file, which is why the INI path is
    // set before the key is made.
    EXPECT_STREQ(key.GetText(), "Software\\Velanor\\Formovar\\Uninstall\\Application\\File");
    ASSERT_TRUE(update.RegisterFile("patch.rtp", true));
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.GetText(), 0, KEY_READ, &opened), ERROR_SUCCESS);
    // size goes in as the room in value and comes back as the bytes stored, so it must be set
    // before the query.
    DWORD value = 0, size = sizeof value, type = 0;
    // The value's name is the full path, folder and file name joined, so the same file name can be
    // registered for several folders.
    EXPECT_EQ(RegQueryValueExA(opened, "/opt/a/patch.rtp", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(opened);
}

class UpCopyUpdaterTest : public UpRecordTest {
protected:
    // Fills the shared record anew at each call, so a test can try other folders on the same
    // updater. The source is called Update.new and is installed under the other name, Update.exe.
    zafUpdate& Updater(const std::string& folders)
    {
        zpError error(kNoError);
        update.SetIsUpdater(1);
        update.SetUpdaterFilename(error, "Update.exe");
        update.SetUpdateEXE(error, (dir + "/Update.new").c_str());
        update.SetUpdateDirectory(error, folders.c_str());
        return update;
    }
    uptest::TestSigner signer;
    zafUpdate update;
};

TEST_F(UpCopyUpdaterTest, CopiesToEveryFolderWithItsSignature)
{
    mkdir((dir + "/A").c_str(), 0700);
    mkdir((dir + "/B").c_str(), 0700);
    signer.WriteSigned(dir + "/Update.new", "updater bytes");
    ASSERT_TRUE(Updater(dir + "/A;" + dir + "/B;").CopyUpdater(true));
    for (const char* folder : {"/A", "/B"}) {
        EXPECT_EQ(uptest::ReadAll(dir + folder + "/Update.exe"), "updater bytes");
        EXPECT_TRUE(uptest::Exists(dir + folder + "/Update.exe.sig"));
    }
    // The source is gone only after both folders have their copy, since each copy is made from it.
    EXPECT_FALSE(uptest::Exists(dir + "/Update.new"));
}

TEST_F(UpCopyUpdaterTest, RefusesFifteenFoldersATamperedFileAndARecordThatIsNoUpdater)
{
    std::string folders;
    // All 15 folders exist, so the refusal comes from their number. The check on F0 then shows
    // that it happens before the first copy.
    for (int i = 0; i < 15; ++i) {
        std::string folder = dir + "/F" + std::to_string(i);
        mkdir(folder.c_str(), 0700);
        folders += folder + ";";
    }
    signer.WriteSigned(dir + "/Update.new", "updater bytes");
    EXPECT_FALSE(Updater(folders).CopyUpdater(false));
    EXPECT_FALSE(uptest::Exists(dir + "/F0/Update.exe"));

    // One character added after signing makes the signature wrong. Only one existing folder is
    // given this time, so the number of folders can't be the cause.
    std::ofstream(dir + "/Update.new", std::ios::app) << "!";
    EXPECT_FALSE(Updater(dir + "/F0;").CopyUpdater(false));
    EXPECT_FALSE(uptest::Exists(dir + "/F0/Update.exe"));

    // A fresh record isn't marked as an updater and is refused, whatever files are there.
    zafUpdate plain;
    EXPECT_FALSE(plain.CopyUpdater(false));
}

TEST_F(UpRecordTest, CopyFileToRefusesAnEmptySource)
{
    // Opening and closing the stream at once leaves an existing file of size 0.
    std::ofstream(dir + "/empty");
    zpError error(kNoError);
    zafUpdate::CopyFileTo(error, (dir + "/empty").c_str(), (dir + "/target").c_str());
    EXPECT_EQ(error.GetCode(), kupErrUpdate);
    EXPECT_FALSE(uptest::Exists(dir + "/target"));
    // A missing source has no size either.
    zafUpdate::CopyFileTo(error, (dir + "/none").c_str(), (dir + "/target").c_str());
    EXPECT_EQ(error.GetCode(), kupErrUpdate);
    EXPECT_FALSE(uptest::Exists(dir + "/target"));
    // Texts in the framework's form name the same files.
    std::ofstream(dir + "/full") << "updater bytes";
    const std::string source = fvplatform::ToFrameworkPath(dir + "/full");
    const std::string target = fvplatform::ToFrameworkPath(dir + "/copied");
    // The error object still holds kupErrUpdate from the calls before, so a good result here also
    // shows that an old error doesn't block the copy.
    ASSERT_TRUE(zafUpdate::CopyFileTo(error, source.c_str(), target.c_str()).IsOK()) << error.GetCode();
    EXPECT_TRUE(uptest::Exists(dir + "/copied"));
}

} // namespace
