// The update check and download against the local update server.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Registry.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upUpdateFile.h"
#include "Src/Win/Af/AppFrame/afVersion.h"
#include "Tests/Src/High/SS/Update/upTestClient.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Runs the update check and the patch download from request to stored file, against a local HTTPS
// server or a local source folder. The fixture builds a small installation: a profile naming the
// update folder, a version file saying ABC:3-12 is installed, and an online file naming the
// source. A test serves signed content, writes the server's reply that points to it, runs the
// client, and then looks at the update records, the update folder and the request the server
// received. A check works on pending updates; a download works on updates merged from them.
const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

// A bare application object. The fixture sets its profile name to the ini file of the current
// test.
class CheckApp : public CWinApp {
public:
    CheckApp() : CWinApp("Update Check") {}
};

using uptest::Names;
using uptest::TestClient;

// Sets up one installation per test in a temporary folder. The peer and its folder can hold
// requests from earlier tests, so tests compare request counts before and after.
class UpCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = fvtest::LocalHttpsPeer::Acquire();
        ASSERT_NE(peer, nullptr);
        mkdir((peer->Dir() + "/files").c_str(), 0700);
        config = peer->File("wznic.ini");
        std::ofstream(config) << "[Connection]\nCAFile=" << peer->CaFile() << "\n";
        std::string patternText = fvtest::TempPattern("fvupchk");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Registry access goes to a folder of this test, so registering a patch does not touch the
        // machine's settings or another test. TearDown puts the old folder back.
        oldRegistry = fvplatform::SetRegistryFolder(dir + "/registry");
        // The update folder is named here but not created; the client has to make it when needed.
        updates = dir + "/updates";
        program = dir + "/program";
        mkdir(program.c_str(), 0700);
        profile = dir + "/Formov.ini";
        std::ofstream(profile) << "[UninstallInfo]\nUpdateDir=" << updates << "\nProgramFolder=Formovar\n";
        online = dir + "/online.ini";
        SetSource(peer->Url("/bin/onld/datadld4.cgi"));
        // This pointer leads into the profile string, so that string must not change while it is
        // set. TearDown clears it before the string goes away.
        app.m_pszProfileName = profile.c_str();
        zInternetServices::SetOnlineIniName(online.c_str());
        versionFile = dir + "/group.ver";
        // One tab-separated line: version ABC:3-12, installed in the program folder.
        std::ofstream(versionFile) << "ABC:3-12\t" << program << "\t\t1\t\t\n";
        description = dir + "/Updates.dat";
    }
    void TearDown() override
    {
        zInternetServices::SetOnlineIniName(nullptr);
        app.m_pszProfileName = nullptr;
        fvplatform::SetRegistryFolder(oldRegistry);
        fvtest::RunQuiet({"rm", "-rf", "--", dir});
    }
    // Opening the file truncates it, so a second call replaces the source. The address may be a
    // web address or a local folder.
    void SetSource(const std::string& address) const
    {
        std::ofstream(online) << "[OnLine]\nUpdate=" << address << "\n";
    }
    std::unique_ptr<zafUpdateFile> PendingFile()
    {
        zpError error(kNoError);
        auto file = std::make_unique<zafUpdateFile>(error, description.c_str(), profile.c_str(), false,
                                                    versionFile.c_str(), false);
        zafVersionFile versions(error, versionFile.c_str());
        // Turns the version file's one line into one pending update, which has no newer version
        // yet.
        file->AddPendingFromVersionFile(error, profile.c_str(), versions);
        return file;
    }
    // One update of ABC:3-12 to ABC:3-13 waiting to be downloaded.
    std::unique_ptr<zafUpdateFile> UpdateFile()
    {
        auto file = PendingFile();
        zpError error(kNoError);
        // Sets by hand what a successful check would have found. Merging then moves the pending
        // update to the list that the download works on.
        file->GetPending(0)->SetUpdateVersion(error, "ABC:3-13");
        file->MergePending(error);
        return file;
    }
    // Puts the content on the server and returns its signature in base64. Passing signedAs signs
    // the same bytes under another name, which gives a well-formed signature that does not fit the
    // served file.
    std::string Serve(const std::string& name, const std::string& bytes, const std::string& signedAs = "")
    {
        peer->WriteAnswer("files/" + name, bytes);
        return signer.SignBase64(signedAs.empty() ? name : signedAs, bytes);
    }
    // Builds a server reply with one entry: a header line, then tab-separated fields. For
    // "ABC312.rtp" and 7 the second line reads 0, 7, 0, ABC312.rtp, the file's address and the
    // signature. The name to store and the file to fetch are separate arguments, so a test can
    // make them differ.
    std::string Entry(const std::string& name, int number, const std::string& file, const std::string& sig) const
    {
        return "FVUPD 1\n0\t" + std::to_string(number) + "\t0\t" + name + "\t" + peer->Url("/files/" + file) + "\t" +
               sig + "\n";
    }
    // The data-download requests the server has received (it numbers all its requests).
    std::vector<std::string> PostNames() const
    {
        std::vector<std::string> names;
        for (const std::string& name : Names(peer->Dir()))
            if (name.rfind("received-", 0) == 0 && name.find("-datadld4.txt") != std::string::npos)
                names.push_back(name);
        return names;
    }
    unsigned Posts() const { return static_cast<unsigned>(PostNames().size()); }
    std::string LastPost() const
    {
        // Takes the last name as the newest request, so this depends on the order in which Names
        // returns them.
        std::vector<std::string> names = PostNames();
        return names.empty() ? std::string() : uptest::ReadAll(peer->Dir() + "/" + names.back());
    }

    CheckApp app;
    fvtest::LocalHttpsPeer* peer = nullptr;
    // Created with the fixture, so its key is registered before SetUp runs and until the test
    // object is destroyed.
    uptest::TestSigner signer;
    std::string config, dir, oldRegistry, updates, program, profile, online, versionFile, description;
};

TEST_F(UpCheckTest, TheCheckFillsAPendingCopyFromTheSignedDescription)
{
    // The file name is the installed version without punctuation: ABC:3-12 becomes ABC312. The
    // quotes around the details keep the trailing blank, which is checked below.
    std::string sig = Serve("ABC312.ver", "[General]\nVersion=ABC:3-13\nDescription=Fixes\nBytes=5\nHistory=h-2>x\n"
                                          "Details0=\"a \"\n[FilesInPatch]\nFile0=w2.frm\n");
    peer->WriteAnswer("datadld4.reply", Entry("ABC312.ver", 1, "ABC312.ver", sig));
    auto file = PendingFile();
    ASSERT_EQ(file->GetPendingCount(), 1u);
    TestClient client(config);
    zpError error(kNoError);
    unsigned before = Posts();
    client.CheckForUpdates(error, *file, 5, 0);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    // The original pending update stays at index 0, and the result of the check is appended as a
    // copy at index 1.
    ASSERT_EQ(file->GetPendingCount(), 2u);
    const zafUpdate& copy = *file->GetPending(1);
    EXPECT_EQ(copy.CustomerVersion(), "ABC:3-12");
    EXPECT_EQ(copy.UpdateVersion(), "ABC:3-13");
    EXPECT_EQ(copy.GetBytes(), 5u);
    EXPECT_EQ(copy.Details(), "a ");
    EXPECT_EQ(copy.Files(), std::vector<std::string>{"w2.frm"});
    EXPECT_EQ(Posts(), before + 1);
    std::string body = LastPost();
    // A check asks with patch0=0 and the installed version, 312. The download test below expects
    // patch0=1 and version 313.
    EXPECT_NE(body.find("name0=ABC312.ver&patch0=0&version0=312"), std::string::npos) << body;
    // The received description did not stay.
    EXPECT_TRUE(Names(updates).empty());

    // A description that is not what was signed is not read.
    std::string other = Serve("ABC312.ver", "[General]\nVersion=ABC:3-99\n", "ABC999.ver");
    peer->WriteAnswer("datadld4.reply", Entry("ABC312.ver", 1, "ABC312.ver", other));
    auto second = PendingFile();
    client.CheckForUpdates(error, *second, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
    ASSERT_EQ(second->GetPendingCount(), 2u);
    // The copy is appended even when the check fails, but its version stays empty, so nothing from
    // the refused description is used.
    EXPECT_EQ(second->GetPending(1)->UpdateVersion(), "");
    EXPECT_TRUE(Names(updates).empty());
}

TEST_F(UpCheckTest, NoNewerVersionAndNothingPending)
{
    // This entry has a bare file name in place of a web address and "-" in place of a signature.
    peer->WriteAnswer("datadld4.reply", "FVUPD 1\n67119868\t0\t0\tABC312.ver\tABC312.ver\t-\n");
    auto file = PendingFile();
    // The entry's file in the update folder is deleted with the entry.
    mkdir(updates.c_str(), 0700);
    // Offers 3-13 on purpose: the result below is 3-12, the installed version, which shows that
    // this file was deleted and not used.
    std::ofstream(updates + "/ABC312.ver") << "[General]\nVersion=ABC:3-13\n";
    TestClient client(config);
    zpError error(kNoError);
    client.CheckForUpdates(error, *file, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferOk);
    ASSERT_EQ(file->GetPendingCount(), 2u);
    EXPECT_EQ(file->GetPending(1)->UpdateVersion(), "ABC:3-12");
    EXPECT_TRUE(Names(updates).empty());
    // With nothing pending there is nothing to ask about, and the check reports a failure and not
    // an empty success.
    file->DeletePending();
    client.CheckForUpdates(error, *file, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
}

// An entry that has no newer version but a web location is still fetched, and the fetched
// file deleted; a location that cannot be fetched fails the entry.
TEST_F(UpCheckTest, NoNewerVersionAtAWebLocationIsFetchedThenDeleted)
{
    // The returned signature is dropped, since the reply below carries "-" in its place. The
    // fetched file is deleted and its 3-13 is not taken over.
    Serve("ABC312.ver", "[General]\nVersion=ABC:3-13\n");
    peer->WriteAnswer("datadld4.reply", "FVUPD 1\n67119868\t0\t0\tABC312.ver\t" + peer->Url("/files/ABC312.ver") +
                                            "\t-\n");
    auto file = PendingFile();
    TestClient client(config);
    zpError error(kNoError);
    client.CheckForUpdates(error, *file, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    ASSERT_EQ(file->GetPendingCount(), 2u);
    EXPECT_EQ(file->GetPending(1)->UpdateVersion(), "ABC:3-12");
    EXPECT_TRUE(Names(updates).empty());

    peer->WriteAnswer("datadld4.reply", "FVUPD 1\n67119868\t0\t0\tABC312.ver\t" + peer->Url("/files/absent.ver") +
                                            "\t-\n");
    auto second = PendingFile();
    client.CheckForUpdates(error, *second, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
    ASSERT_EQ(second->GetPendingCount(), 2u);
    // The empty version tells a failed entry from one without a newer version, which would hold
    // ABC:3-12.
    EXPECT_EQ(second->GetPending(1)->UpdateVersion(), "");
}

TEST_F(UpCheckTest, TheDownloadKeepsTheSignedPatchUnderItsNumberedName)
{
    std::string sig = Serve("ABC312.rtp", "patch bytes");
    peer->WriteAnswer("datadld4.reply", Entry("ABC312.rtp", 7, "ABC312.rtp", sig));
    auto file = UpdateFile();
    ASSERT_EQ(file->GetUpdateCount(), 1u);
    zafUpdateProgress progress(&file->Updates(), true);
    file->SetProgress(&progress);
    TestClient client(config);
    zpError error(kNoError);
    unsigned before = Posts();
    client.DownloadUpdates(error, *file, 5, nullptr);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    const zafUpdate& update = *file->GetUpdate(0);
    // The entry's number is appended to the file name: ABC312.rtp with number 7 is stored as
    // ABC312.rtp.7.
    EXPECT_EQ(update.UpdateEXE(), updates + "/ABC312.rtp.7");
    EXPECT_TRUE(update.IsDownloaded());
    EXPECT_EQ(uptest::ReadAll(updates + "/ABC312.rtp.7"), "patch bytes");
    // The signature is stored beside the patch, so the file can be verified again later without
    // the server.
    EXPECT_EQ(Names(updates), (std::vector<std::string>{"ABC312.rtp.7", "ABC312.rtp.7.sig"}));
    EXPECT_TRUE(upVerifyFileWithSidecar(update.UpdateEXE()));
    EXPECT_EQ(update.GetAdditionalBytes(), 416u);
    EXPECT_EQ(Posts(), before + 1);
    std::string body = LastPost();
    EXPECT_NE(body.find("name0=ABC312.rtp&patch0=1&version0=313"), std::string::npos) << body;
    // Registered for the uninstaller.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Velanor\\Formovar\\Uninstall\\Application\\File", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value;
    // The value's name is the full path of the patch, so finding the value is the proof; its data
    // is not compared.
    EXPECT_EQ(RegQueryValueExA(key, (updates + "/ABC312.rtp.7").c_str(), nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Accepted: not fetched again.
    client.DownloadUpdates(error, *file, 5, nullptr);
    EXPECT_EQ(error.GetCode(), kupTransferOk);
    // The record still counts as downloaded, so the second call succeeds without sending a
    // request.
    EXPECT_EQ(Posts(), before + 1);
}

TEST_F(UpCheckTest, AResumeFileIsSentWithTheNextRequestAndThenGoes)
{
    mkdir(updates.c_str(), 0700);
    std::ofstream(updates + "/ABC.upd") << "half";
    std::string sig = Serve("ABC312.rtp", "patch bytes");
    peer->WriteAnswer("datadld4.reply", Entry("ABC312.rtp", 7, "ABC312.rtp", sig));
    auto file = UpdateFile();
    TestClient client(config);
    zpError error(kNoError);
    client.DownloadUpdates(error, *file, 5, nullptr);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    // The four bytes "half" are aGFsZg== in base64, and each equals sign is escaped as %3D in the
    // form body.
    EXPECT_NE(LastPost().find("&resume=aGFsZg%3D%3D"), std::string::npos) << LastPost();
    // Once the patch has arrived the resume file must go, or the next request would send it again.
    EXPECT_FALSE(uptest::Exists(updates + "/ABC.upd"));
}

TEST_F(UpCheckTest, AFailedSendEndsTheDownloadWithNothingAccepted)
{
    unlink((peer->Dir() + "/datadld4.reply").c_str());  // the server answers 404
    auto file = UpdateFile();
    TestClient client(config);
    zpError error(kNoError);
    client.DownloadUpdates(error, *file, 5, nullptr);
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
    EXPECT_FALSE(file->GetUpdate(0)->IsDownloaded());
    // A resume file may remain after a failed send, but nothing else. An empty folder passes too,
    // as the loop then does nothing.
    for (const std::string& name : Names(updates))
        EXPECT_EQ(name, "ABC.upd");
}

TEST_F(UpCheckTest, ANameThatAlreadyCarriesItsNumberKeepsIt)
{
    std::string sig = Serve("ABC312.rtp.7", "patch bytes");
    peer->WriteAnswer("datadld4.reply", Entry("ABC312.rtp.7", 7, "ABC312.rtp.7", sig));
    auto file = UpdateFile();
    TestClient client(config);
    zpError error(kNoError);
    client.DownloadUpdates(error, *file, 5, nullptr);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    // The name already ends in ".7", so the number must not be added again to give ".7.7".
    EXPECT_EQ(file->GetUpdate(0)->UpdateEXE(), updates + "/ABC312.rtp.7");
}

TEST_F(UpCheckTest, RefusedPatchesLeaveNothingBehind)
{
    std::string good = Serve("ABC312.rtp", "patch bytes");
    // Served as ABC313.rtp but signed as ABC314.rtp, so the bytes match and the name does not.
    std::string otherName = Serve("ABC313.rtp", "patch bytes", "ABC314.rtp");
    struct Case {
        std::string reply;
        const char* why;
    } cases[] = {
        {Entry("ABC312.rtp", 7, "ABC312.rtp", "-"), "no signature"},
        {Entry("ABC313.rtp", 7, "ABC313.rtp", otherName), "a bad signature"},
        {Entry("..\\evil.rtp", 7, "ABC312.rtp", good), "a backslash name"},
        {Entry("a/b", 7, "ABC312.rtp", good), "a name with a folder"},
        {"FVUPD 1\n", "no entry"},
    };
    for (const Case& c : cases) {
        peer->WriteAnswer("datadld4.reply", c.reply);
        auto file = UpdateFile();
        TestClient client(config);
        zpError error(kNoError);
        client.DownloadUpdates(error, *file, 5, nullptr);
        EXPECT_EQ(error.GetCode(), kupTransferFailed) << c.why;
        EXPECT_FALSE(file->GetUpdate(0)->IsDownloaded()) << c.why;
        EXPECT_TRUE(Names(updates).empty()) << c.why;
        // Lists the whole test folder and not just the update folder, so a file written one level
        // up would show here. So would a registry folder made by registering a refused patch.
        EXPECT_EQ(Names(dir),
                  (std::vector<std::string>{"Formov.ini", "group.ver", "online.ini", "program", "updates"}))
            << c.why;
    }
}

TEST_F(UpCheckTest, AFetchedPatchReportsItsBytesThroughTheTracker)
{
    std::string bytes(300000, 'p');
    std::string sig = Serve("ABC312.rtp", bytes);
    peer->WriteAnswer("datadld4.reply", Entry("ABC312.rtp", 7, "ABC312.rtp", sig));
    auto file = UpdateFile();
    ASSERT_EQ(file->GetUpdateCount(), 1u);
    // Sets the expected size by hand, because this update did not come from a check that would
    // have read it.
    file->GetUpdate(0)->SetBytes(static_cast<uint32_t>(bytes.size()));
    zafUpdateProgress progress(&file->Updates(), true);
    file->SetProgress(&progress);
    // The progress function is a lambda without captures, so it finds the local list through a
    // static pointer, which is set before the call.
    static std::vector<std::pair<uint32_t, uint32_t>>* seen = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> percents;
    seen = &percents;
    TestClient client(config);
    zpError error(kNoError);
    client.DownloadUpdates(error, *file, 5,
                           [](uint32_t, upProgressRecord* r) { seen->emplace_back(r->field[3], r->field[5]); });
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    ASSERT_FALSE(percents.empty());
    // Progress may repeat a value but must not go backwards. Starting at 1 gives each report a
    // predecessor to compare with.
    for (size_t i = 1; i < percents.size(); ++i)
        EXPECT_LE(percents[i - 1].first, percents[i].first);
    EXPECT_EQ(percents.back(), std::make_pair(100u, 100u));

    // Without a tracker the function hears nothing from the remote road.
    percents.clear();
    // A new update file is needed, because the accepted patch of the first would not be fetched
    // again. No SetProgress call is made on this one.
    auto again = UpdateFile();
    client.DownloadUpdates(error, *again, 5,
                           [](uint32_t, upProgressRecord* r) { seen->emplace_back(r->field[3], r->field[5]); });
    EXPECT_EQ(error.GetCode(), kupTransferOk);
    EXPECT_TRUE(percents.empty());
}

TEST_F(UpCheckTest, TheLocalFolderSourceTakesOnlySignedFiles)
{
    std::string source = dir + "/source";
    mkdir(source.c_str(), 0700);
    SetSource(source);
    // In a local source the file is named by the product code alone, ABC.ver, with its signature
    // beside it as ABC.ver.sig.
    signer.WriteSigned(source + "/ABC.ver", "[General]\nVersion=ABC:3-13\nDescription=Local\n");
    auto file = PendingFile();
    TestClient client(config);
    zpError error(kNoError);
    unsigned before = Posts();
    client.CheckForUpdates(error, *file, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferOk);
    // Here the original pending update at index 0 receives the new version; the check against the
    // server is read from the appended copy.
    EXPECT_EQ(file->GetPending(0)->UpdateVersion(), "ABC:3-13");
    EXPECT_EQ(Posts(), before);  // nothing sent

    auto updatesFile = UpdateFile();
    // No .sig file lies beside this patch, so it must be refused and nothing copied.
    std::ofstream(source + "/ABC.rtp") << "unsigned patch";
    int calls = 0;
    static int* counter = nullptr;
    counter = &calls;
    client.DownloadUpdates(error, *updatesFile, 5, [](uint32_t, upProgressRecord*) { ++*counter; });
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
    EXPECT_TRUE(Names(updates).empty());
    // Replaces the unsigned patch and adds its signature. The same update record is then tried
    // again, so the earlier refusal must not block it.
    signer.WriteSigned(source + "/ABC.rtp", "signed patch");
    client.DownloadUpdates(error, *updatesFile, 5, [](uint32_t, upProgressRecord*) { ++*counter; });
    EXPECT_EQ(error.GetCode(), kNoError);
    // A patch from a local folder keeps its plain name; there is no entry number to append.
    EXPECT_EQ(uptest::ReadAll(updates + "/ABC.rtp"), "signed patch");
    EXPECT_TRUE(updatesFile->GetUpdate(0)->IsDownloaded());
    // The total over both downloads, the refused and the accepted one. Unlike the remote download,
    // the local one calls the function without a tracker being set.
    EXPECT_EQ(calls, 3);
}

} // namespace
