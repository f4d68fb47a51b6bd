// The update description file: reading with the fit test, downloaded
// descriptions found beside it, saving and messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Registry.h"
#include "Src/High/SS/Update/upUpdateFile.h"
#include "Src/Win/Af/AppFrame/afVersion.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Each test runs in a fresh temporary folder that holds the description file, the version file and
// a program folder, with the registry moved there too. Most of the work lies in the zafUpdateFile
// constructors: they read the numbered sections, test them against the installed versions, may
// take signed downloads beside them and save the result. The tests then compare the records in
// memory with what is left on disk. The shared starting point is one installed product, ABC:3-4.
class UpUpdateFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvupfile");
        // mkdtemp replaces the X characters in the buffer it is given, so it needs writable text,
        // and the folder name can be copied to dir only after the call.
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        oldRegistry = fvplatform::SetRegistryFolder(dir + "/registry");
        description = dir + "/Updates.dat";
        versionFile = dir + "/group.ver";
        program = dir + "/program";
        mkdir(program.c_str(), 0700);
        // One product per line, fields parted by tabs: id with installed version, folder, and in
        // the fourth field the mark that lets the entry give a pending record. The temporary
        // stream is closed at the end of the statement, so a test reads a complete file.
        std::ofstream(versionFile) << "ABC:3-4\t" << program << "\t\t1\t\t\n";
    }
    void TearDown() override
    {
        // The previous registry folder is restored before the temporary one is deleted, so the
        // setting doesn't outlive the folder it points to.
        fvplatform::SetRegistryFolder(oldRegistry);
        fvtest::RunQuiet({"rm", "-rf", "--", dir});
    }
    // Builds the text of one numbered section. INI must be there, since a record without that
    // value counts as a missing section; customer is the installed version and update the offered
    // one.
    std::string Section(int n, const std::string& customer, const std::string& update, const std::string& exe) const
    {
        return "[" + std::to_string(n) + "]\nINI=Formov.ini\nCustomerVersion=" + customer + "\nUpdateVersion=" + update +
               "\nUpdateEXE=" + exe + "\n";
    }
    // A downloaded description and its patch, both signed.
    void Downloaded(const std::string& version, int number)
    {
        // The number is only the suffix that pairs a description with its patch; the offered
        // version stands inside the description. ABC34 is the installed ABC:3-4 without its colon
        // and dash, so a test that calls this twice offers two updates for the same installation.
        std::string n = std::to_string(number);
        signer.WriteSigned(dir + "/ABC34.ver." + n, "[General]\nVersion=" + version + "\nDescription=fix " + n +
                                                        "\nBytes=1200\nDetails0=\"line \"\n");
        signer.WriteSigned(dir + "/ABC34.rtp." + n, "patch " + n);
    }

    uptest::TestSigner signer;
    std::string dir;
    std::string oldRegistry;
    std::string description;
    std::string versionFile;
    std::string program;
};

TEST_F(UpUpdateFileTest, ReadingStopsAtTheFirstMissingSectionAndDropsVanishedFiles)
{
    std::string patch = dir + "/patch.rtp";
    std::ofstream(patch) << "p";
    // Section 3 names a patch that doesn't exist, and number 4 is left out. Section 5 would fit
    // and its patch exists, so only the gap before it can keep it from being read.
    std::ofstream(description) << "[General]\nApplication=app\n"
                               << Section(1, "ABC:3-4", "ABC:3-5", patch) << Section(2, "ABC:3-4", "ABC:3-6", patch)
                               << Section(3, "ABC:3-4", "ABC:3-7", dir + "/vanished.rtp")
                               << Section(5, "ABC:3-4", "ABC:3-8", patch)
                               << "[Messages]\n7=seven\n";
    {
        zpError error(kNoError);
        zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
        EXPECT_EQ(error.GetCode(), kNoError);
        // Sections 1 and 2 remain. The assertion ends the test here on a shorter list, before
        // GetUpdate is asked for a record that isn't there.
        ASSERT_EQ(file.GetUpdateCount(), 2u);
        EXPECT_EQ(file.GetUpdate(0)->UpdateVersion(), "ABC:3-5");
        EXPECT_TRUE(file.GetUpdate(0)->IsDownloaded());
        EXPECT_EQ(file.GetApplication(), "app");
        std::string text;
        EXPECT_EQ(file.GetMessageText(error, 7, text).GetCode(), kNoError);
        EXPECT_EQ(text, "seven");
        // An id without an entry under [Messages] is reported as an error of its own, not as an
        // empty text.
        EXPECT_EQ(file.GetMessageText(error, 8, text).GetCode(), kupErrNoMessage);
    }
    // Saved again without the vanished update, read-only, messages under their ids.
    std::string saved = uptest::ReadAll(description);
    EXPECT_EQ(saved.find("vanished"), std::string::npos);
    // Saving writes the records held in memory, so section 5, never read because of the gap, is
    // lost from the file as well.
    EXPECT_EQ(saved.find("ABC:3-8"), std::string::npos);
    EXPECT_NE(saved.find("[Messages]"), std::string::npos);
    char value[64] = {};
    // The message id is the key name. The default is empty, so a lost message shows up as a failed
    // comparison with "seven".
    GetPrivateProfileStringA("Messages", "7", "", value, sizeof value, description.c_str());
    EXPECT_STREQ(value, "seven");
    struct stat st{};
    ASSERT_EQ(stat(description.c_str(), &st), 0);
    // 0222 covers the write bits of owner, group and others, and none may be set. Whoever wants to
    // write the saved file again must first change its mode, as a later test does with chmod.
    EXPECT_EQ(st.st_mode & 0222, 0u);
}

// Issue #233: a section whose product id leaves the folder is dropped; the walk goes on.
TEST_F(UpUpdateFileTest, ARefusedSectionIsDroppedAndTheNextOnesRead)
{
    std::string patch = dir + "/patch.rtp";
    std::ofstream(patch) << "p";
    // The C++ literal holds a single backslash, so the product id is ..\victim. Its patch exists,
    // which leaves the id as the reason for the refusal.
    std::ofstream(description) << Section(1, "..\\victim:3-4", "..\\victim:3-5", patch)
                               << Section(2, "ABC:3-4", "ABC:3-5", patch);
    {
        zpError error(kNoError);
        zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
        // A refused section still counts as present, so the walk reaches section 2. A missing
        // number, by contrast, ends it.
        ASSERT_EQ(file.GetUpdateCount(), 1u);
        EXPECT_EQ(file.GetUpdate(0)->UpdateVersion(), "ABC:3-5");
    }
    EXPECT_EQ(uptest::ReadAll(description).find("victim"), std::string::npos);
}

TEST_F(UpUpdateFileTest, AnotherProductOrMajorIsNotKept)
{
    std::string patch = dir + "/patch.rtp";
    std::ofstream(patch) << "p";
    // Both patches exist, so neither record falls for a vanished file. The first names a product
    // the version file doesn't have; the second starts from the installed ABC:3-4 but offers major
    // 4 instead of 3.
    std::ofstream(description) << Section(1, "XYZ:3-4", "XYZ:3-5", patch) << Section(2, "ABC:3-4", "ABC:4-1", patch);
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    EXPECT_EQ(file.GetUpdateCount(), 0u);
    // Nothing left: the file is only deleted.
    EXPECT_FALSE(uptest::Exists(description));
}

TEST_F(UpUpdateFileTest, DownloadedDescriptionsAreTakenAndSupersededOnesRemoved)
{
    Downloaded("ABC:3-5", 5);
    Downloaded("ABC:3-6", 6);
    zpError error(kNoError);
    // No description file exists yet, so the records can come only from the two downloads. Both
    // start from ABC:3-4, and 3-6 replaces 3-5 instead of standing beside it.
    zafUpdateFile file(error, description.c_str(), "Formov.ini", true, versionFile.c_str(), true);
    EXPECT_EQ(error.GetCode(), kNoError);
    ASSERT_EQ(file.GetUpdateCount(), 1u);
    const zafUpdate& update = *file.GetUpdate(0);
    EXPECT_EQ(update.UpdateVersion(), "ABC:3-6");
    // The downloaded description gives only the offered version; the installed one comes from the
    // version file.
    EXPECT_EQ(update.CustomerVersion(), "ABC:3-4");
    EXPECT_EQ(update.GetBytes(), 1200u);
    // The closing quote keeps the blank at the end of the line, and the blank is part of the text
    // read back.
    EXPECT_EQ(update.Details(), "line ");
    EXPECT_EQ(update.GetUpdateFlag(), 1u);
    // Folders are held as a list in which each entry ends with a semicolon, even when there is
    // just one.
    EXPECT_EQ(update.UpdateDirectory(), program + ";");
    // The superseded patch went; the taken descriptions were removed.
    EXPECT_FALSE(uptest::Exists(dir + "/ABC34.rtp.5"));
    // The patch must outlive its description: a record whose file has vanished is dropped at the
    // next fit test, and the reread below would then find nothing.
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.rtp.6"));
    EXPECT_FALSE(uptest::Exists(dir + "/ABC34.ver.6"));
    zpError again(kNoError);
    // The description of 3-6 is gone from the folder by now, so this second object can get the
    // record only from the saved file.
    zafUpdateFile reread(again, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    ASSERT_EQ(reread.GetUpdateCount(), 1u);
    EXPECT_EQ(reread.GetUpdate(0)->UpdateVersion(), "ABC:3-6");
}

TEST_F(UpUpdateFileTest, UnsignedOrNotNewerDownloadsAreNotTaken)
{
    // This download is signed and complete but offers 3-4, the version already installed. The
    // other one, 3-9, is newer but has no signature, so each fails for one reason of its own.
    Downloaded("ABC:3-4", 4);
    std::ofstream(dir + "/ABC34.ver.9") << "[General]\nVersion=ABC:3-9\n";  // no signature
    std::ofstream(dir + "/ABC34.rtp.9") << "patch";
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    // The code tells descriptions that were found but not usable apart from a folder that offers
    // nothing, which gives no error.
    EXPECT_EQ(error.GetCode(), kupErrNoApplicableDownload);
    EXPECT_EQ(file.GetUpdateCount(), 0u);
    // A description that isn't taken stays in the folder, unlike a taken one.
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.ver.4"));
}

TEST_F(UpUpdateFileTest, ADescriptionWithoutItsPatchStillCountsAsOffered)
{
    // Signed and newer than 3-4, but no ABC34.rtp.7 lies beside it, so there is nothing to install
    // and no record is made.
    signer.WriteSigned(dir + "/ABC34.ver.7", "[General]\nVersion=ABC:3-7\n");
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    EXPECT_EQ(error.GetCode(), kupErrNoApplicableDownload);
    EXPECT_EQ(file.GetUpdateCount(), 0u);
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.ver.7"));
    // An empty folder offers nothing, which is no error.
    unlink((dir + "/ABC34.ver.7").c_str());
    // WriteSigned puts the signature in a file of its own, so both must go before the folder is
    // empty.
    unlink((dir + "/ABC34.ver.7.sig").c_str());
    zpError none(kNoError);
    zafUpdateFile empty(none, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    EXPECT_EQ(none.GetCode(), kNoError);
}

TEST_F(UpUpdateFileTest, PendingRecordsComeFromMarkedVersionEntries)
{
    // The two entries differ in the fourth field: ABC has 1 and gives a pending record, DEF has 0
    // and gives none.
    std::ofstream(versionFile) << "ABC:3-4\t" << program << "\t\t1\t\t\nDEF:1-1\t" << program << "\t\t0\t\t\n";
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    zafVersionFile versions(error, versionFile.c_str());
    ASSERT_EQ(file.AddPendingFromVersionFile(error, "Formov.ini", versions).GetCode(), kNoError);
    ASSERT_EQ(file.GetPendingCount(), 1u);
    EXPECT_EQ(file.GetPending(0)->CustomerVersion(), "ABC:3-4");
    EXPECT_EQ(file.GetPending(0)->UpdateDirectory(), program + ";");
    // A pending record with an answer joins the updates, once.
    file.GetPending(0)->SetUpdateVersion(error, "ABC:3-5");
    // The copy carries the same versions as the record it comes from, so two equal pending records
    // go into the merge. One update comes out, and the pending list is empty afterwards.
    file.AddPendingCopy(error, *file.GetPending(0));
    file.MergePending(error);
    EXPECT_EQ(file.GetPendingCount(), 0u);
    EXPECT_EQ(file.GetUpdateCount(), 1u);
    // Started at 9, so that the 0 expected below can only have been written by the call.
    size_t index = 9;
    EXPECT_EQ(file.FindMatchingUpdate(error, *file.GetUpdate(0), index).GetCode(), kNoError);
    EXPECT_EQ(index, 0u);
    zafUpdate other;
    other.SetCustomerVersion(error, "ABC:3-4");
    // Shares the installed version 3-4 with the stored update but offers 3-7 instead of 3-5, which
    // is enough for no match.
    other.SetUpdateVersion(error, "ABC:3-7");
    EXPECT_EQ(file.FindMatchingUpdate(error, other, index).GetCode(), kupErrNoMatchingUpdate);
}

TEST_F(UpUpdateFileTest, AcceptAllKeepsEveryRecordAndLeavesAnExistingFileAlone)
{
    // This constructor gets no version file path. The INI file's InstDir leads to the folder where
    // group.ver and the downloads lie.
    std::ofstream(dir + "/Formov.ini") << "[UninstallInfo]\nInstDir=" << fvplatform::ToFrameworkPath(dir) << "\n";
    std::string ini = fvplatform::ToFrameworkPath(dir + "/Formov.ini");
    // The record would fail the fit test twice: XYZ isn't installed and its patch has vanished.
    // Extra is a key that the records here don't set, so its survival shows that the file was left
    // alone.
    std::ofstream(description) << Section(1, "XYZ:3-4", "XYZ:3-5", dir + "/vanished.rtp") << "Extra=kept\n";
    Downloaded("ABC:3-5", 5);
    std::ofstream(dir + "/ABC34.ver.8") << "[General]\nVersion=ABC:3-8\n";  // no patch beside it
    zpError error(kNoError);
    zafUpdateFile all(error, true, description.c_str(), ini.c_str());
    EXPECT_EQ(error.GetCode(), kNoError);
    // One record comes from the description file and one from the download, in that order.
    // ABC34.ver.8 has no patch and adds none.
    ASSERT_EQ(all.GetUpdateCount(), 2u);
    EXPECT_EQ(all.GetUpdate(0)->UpdateVersion(), "XYZ:3-5");
    // The record is kept, but its flag still tells that the patch isn't on disk.
    EXPECT_FALSE(all.GetUpdate(0)->IsDownloaded());
    EXPECT_EQ(all.GetUpdate(1)->UpdateVersion(), "ABC:3-5");
    // The file existed, so it is not rewritten; taken and unmatched descriptions go.
    std::ifstream in(description);
    // Stream iterators read every character, line ends included. The extra parentheses around the
    // first argument keep the line from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Extra=kept"), std::string::npos);
    EXPECT_FALSE(uptest::Exists(dir + "/ABC34.ver.5"));
    // Only the description is used up; the patch is still needed by the record that was made from
    // it.
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.rtp.5"));
    EXPECT_FALSE(uptest::Exists(dir + "/ABC34.ver.8"));

    // Without acceptAll the fit test applies, and an absent file is written.
    unlink(description.c_str());
    // The earlier description ABC34.ver.5 is already gone, so 3-6 is the one offer left for the
    // fit test.
    Downloaded("ABC:3-6", 6);
    zpError fit(kNoError);
    zafUpdateFile fitting(fit, false, description.c_str(), ini.c_str());
    ASSERT_EQ(fitting.GetUpdateCount(), 1u);
    EXPECT_EQ(fitting.GetUpdate(0)->UpdateVersion(), "ABC:3-6");
    EXPECT_TRUE(uptest::Exists(description));

    zpError none(kNoError);
    // A null description path is accepted and leads to an empty list without an error.
    zafUpdateFile empty(none, true, nullptr, ini.c_str());
    EXPECT_EQ(none.GetCode(), kNoError);
    EXPECT_EQ(empty.GetUpdateCount(), 0u);
}

TEST_F(UpUpdateFileTest, PendingRecordsFromAListOfProducts)
{
    std::string other = dir + "/other";
    mkdir(other.c_str(), 0700);
    // The second product lives in its own folder with its own version file, reached through
    // InstDir in Other.ini.
    std::ofstream(other + "/group.ver") << "DEF:1-2\t" << program << "\t\t1\t\t\n";
    std::ofstream(dir + "/Formov.ini") << "[UninstallInfo]\nInstDir=" << fvplatform::ToFrameworkPath(dir) << "\n";
    std::ofstream(dir + "/Other.ini") << "[UninstallInfo]\nInstDir=" << fvplatform::ToFrameworkPath(other) << "\n";
    // Without InstDir there is no folder to look in. The product adds no record and doesn't stop
    // the products after it.
    std::ofstream(dir + "/None.ini") << "[UninstallInfo]\n";
    std::string first = fvplatform::ToFrameworkPath(dir + "/Formov.ini");
    std::string second = fvplatform::ToFrameworkPath(dir + "/Other.ini");
    std::string none = fvplatform::ToFrameworkPath(dir + "/None.ini");
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), first.c_str(), false, versionFile.c_str(), false);
    // The empty entries at the start, in the middle and at the end are there on purpose: they must
    // be skipped.
    std::string list = ";" + first + ";;" + none + ";" + second + ";";
    EXPECT_EQ(file.AddPendingFromProducts(error, list.c_str()).GetCode(), kNoError);
    ASSERT_EQ(file.GetPendingCount(), 2u);
    EXPECT_EQ(file.GetPending(0)->CustomerVersion(), "ABC:3-4");
    zpString ini0;
    file.GetPending(0)->GetINI(ini0);
    // Each pending record keeps the INI path of the product it came from, which tells the products
    // apart later.
    EXPECT_EQ(std::string(ini0.GetText()), first);
    EXPECT_EQ(file.GetPending(1)->CustomerVersion(), "DEF:1-2");
    zpString ini1;
    file.GetPending(1)->GetINI(ini1);
    EXPECT_EQ(std::string(ini1.GetText()), second);

    // Lines given for the second product stand for its version file.
    file.DeletePending();
    std::string pair = first + ";" + second;
    // The outer list runs parallel to the products. The empty first entry means that product's own
    // version file is read, giving ABC:3-4; the second entry replaces DEF:1-2 with GHI:2-5.
    std::vector<std::vector<std::string>> lines = {{}, {"GHI:2-5\t" + program + "\t\t1\t\t"}};
    EXPECT_EQ(file.AddPendingFromProducts(error, pair.c_str(), lines).GetCode(), kNoError);
    ASSERT_EQ(file.GetPendingCount(), 2u);
    EXPECT_EQ(file.GetPending(0)->CustomerVersion(), "ABC:3-4");
    EXPECT_EQ(file.GetPending(1)->CustomerVersion(), "GHI:2-5");

    std::string many;
    for (int i = 0; i < 15; ++i)
        many += first + ";";
    // Cleared first, so that a count of 0 after the refused call shows that it added nothing, not
    // even the first of the 15 products.
    file.DeletePending();
    EXPECT_EQ(file.AddPendingFromProducts(error, many.c_str()).GetCode(), kupErrUpdate);
    EXPECT_EQ(file.GetPendingCount(), 0u);
    // Separators alone name no product, and that is no error.
    EXPECT_EQ(file.AddPendingFromProducts(error, ";;").GetCode(), kNoError);
    EXPECT_EQ(file.GetPendingCount(), 0u);
}

TEST_F(UpUpdateFileTest, VersionLinesReplaceTheFileAndNoDownloadIsScanned)
{
    std::string patch = dir + "/patch.rtp";
    std::ofstream(patch) << "p";
    std::string sections = Section(1, "ABC:3-4", "ABC:3-5", patch) + Section(2, "XYZ:3-4", "XYZ:3-5", patch);
    std::ofstream(description) << sections;
    Downloaded("ABC:3-6", 6);
    zpError error(kNoError);
    // The lines say that XYZ is installed, while the version file says ABC. Which of the two
    // sections survives therefore shows which source was used.
    std::vector<std::string> lines = {"XYZ:3-4\t" + program + "\t\t1\t\t"};
    zafUpdateFile fromLines(error, description.c_str(), "Formov.ini", true, versionFile.c_str(), false, lines);
    EXPECT_EQ(error.GetCode(), kNoError);
    ASSERT_EQ(fromLines.GetUpdateCount(), 1u);
    EXPECT_EQ(fromLines.GetUpdate(0)->UpdateVersion(), "XYZ:3-5");
    // The signed download offers 3-6 and would fit the version file, so finding it untouched
    // proves that the folder wasn't scanned.
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.ver.6"));
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.rtp.6"));

    // No lines: the version file is read, still without a scan.
    chmod(description.c_str(), 0600);
    // Writing is possible only because of the chmod just before, as saving leaves the file
    // read-only. Both sections are put back because the first object saved only XYZ.
    std::ofstream(description) << sections;
    zpError again(kNoError);
    zafUpdateFile fromFile(again, description.c_str(), "Formov.ini", true, versionFile.c_str(), false, {});
    ASSERT_EQ(fromFile.GetUpdateCount(), 1u);
    EXPECT_EQ(fromFile.GetUpdate(0)->UpdateVersion(), "ABC:3-5");
    EXPECT_TRUE(uptest::Exists(dir + "/ABC34.ver.6"));
}

TEST_F(UpUpdateFileTest, ProgressTracksTheUpdatesOfTheFile)
{
    std::ofstream(description) << "[General]\nApplication=app\n";
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), "Formov.ini", false, versionFile.c_str(), false);
    ASSERT_TRUE(error.IsOK());
    ASSERT_EQ(file.GetUpdateCount(), 0u);
    zafUpdateProgress progress(&file, false);
    // Records added after the tracker was made are still counted at the first item.
    zafUpdate done;
    done.SetBytes(100);
    // An updated record counts as done: its 100 bytes go to the part already done, and only the
    // 300 of the next record make up the total.
    done.SetUpdated(1);
    file.AddUpdateCopy(error, done);
    zafUpdate next;
    next.SetBytes(300);
    file.AddUpdateCopy(error, next);
    // The counting happens here and not in the constructor, which saw an empty list.
    progress.BeginItem(1, 0);
    EXPECT_EQ(progress.GetTotalBytes(), 300u);
    EXPECT_EQ(progress.GetBytesAlreadyDone(), 100u);
    EXPECT_EQ(progress.GetExpectedPauses(), 4u);
    EXPECT_EQ(progress.GetItemBytesLeft(), 300u);

    // The cast chooses the constructor: one overload takes a file and another a list, so a bare
    // nullptr would be ambiguous. Without a file all sizes are 0.
    zafUpdateProgress none(static_cast<const zafUpdateFile*>(nullptr), false);
    none.BeginItem(0, 0);
    EXPECT_EQ(none.GetTotalBytes(), 0u);
    EXPECT_EQ(none.GetItemBytesLeft(), 0u);
}

TEST_F(UpUpdateFileTest, AnUpdaterUpdateIsInstalledAndTheVersionFileRaised)
{
    // The updaterfile: field turns the product's update into an updater update and names the file
    // to replace in the program folder.
    std::ofstream(versionFile) << "ABC:3-4\t" << program << "\t\t1\tupdaterfile:Update.exe\t\n";
    signer.WriteSigned(dir + "/ABC34.ver.5", "[General]\nVersion=ABC:3-5\n");
    signer.WriteSigned(dir + "/ABC34.rtp.5", "new updater");
    zpError error(kNoError);
    zafUpdateFile file(error, description.c_str(), "Formov.ini", true, versionFile.c_str(), false);
    ASSERT_EQ(file.GetUpdateCount(), 1u);
    EXPECT_TRUE(file.GetUpdate(0)->IsUpdater());
    zafVersionFile versions(error, versionFile.c_str());
    // Installs the new updater, raises the installed version in the version file and takes the
    // finished record off the list.
    EXPECT_EQ(file.ProcessUpdaterFiles(error, versions, false).GetCode(), kNoError);
    EXPECT_EQ(file.GetUpdateCount(), 0u);
    // The version file keeps its names in lower case and its numbers in two digits.
    EXPECT_EQ(uptest::ReadAll(program + "/update.exe"), "new updater");
    // The signature takes the installed file's name, so the two stay a pair after the renaming.
    EXPECT_TRUE(uptest::Exists(program + "/update.exe.sig"));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix of the file.
    EXPECT_EQ(uptest::ReadAll(versionFile).rfind("ABC:03-5\t", 0), 0u);
    // Neither the download nor the taken description stays, nor their signatures.
    EXPECT_FALSE(uptest::Exists(dir + "/ABC34.rtp.5.sig"));
    EXPECT_FALSE(uptest::Exists(dir + "/ABC34.ver.5.sig"));
}

} // namespace
