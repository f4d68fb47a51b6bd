// Content folders and single files fetched from the local update server.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upUpdDir.h"
#include "Src/High/SS/Update/upUpdate.h"
#include "Tests/Src/High/SS/Update/upTestClient.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Puts signed files and a manifest on a local HTTPS server, lets an update client fetch them and
// checks what reaches the disk. A test first calls Serve, which stores the bytes and returns their
// signature, then writes that signature into the manifest and sends the request. For a content
// folder the request just fills the zicUpdDirType; ApplyChanges then alters the folder and
// DeleteFiles drops the downloads. TMPDIR points into the test's own folder, so leftover downloads
// can be counted.
const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

using uptest::Names;
using uptest::TestClient;

class UpServerTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test body be skipped, but TearDown still runs.
    void SetUp() override
    {
        peer = fvtest::LocalHttpsPeer::Acquire();
        ASSERT_NE(peer, nullptr);
        // The result is not checked, so a folder that is already there does no harm.
        mkdir((peer->Dir() + "/files").c_str(), 0700);
        config = peer->File("wznic.ini");
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // client is built from it.
        std::ofstream(config) << "[Connection]\nCAFile=" << peer->CaFile() << "\n";
        std::string patternText = fvtest::TempPattern("fvupsrv");
        // mkdtemp writes the final name into the pattern itself, so it needs a writable buffer,
        // which is copied to dir afterwards.
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        folder = dir + "/forms";
        temp = dir + "/temp";
        mkdir(folder.c_str(), 0700);
        mkdir(temp.c_str(), 0700);
        // The old value is copied before setenv, which may invalidate the pointer. Unset and empty
        // are both kept as "", and TearDown unsets the variable for either.
        const char* old = getenv("TMPDIR");
        oldTemp = old ? old : "";
        setenv("TMPDIR", temp.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTemp.c_str(), 1);
        fvtest::RunQuiet({"rm", "-rf", "--", dir});
    }
    // A file the server serves, and the signature of it under name.
    std::string Serve(const std::string& name, const std::string& bytes, const std::string& signedAs = "")
    {
        peer->WriteAnswer("files/" + name, bytes);
        // A different signedAs gives a signature that does not fit the served name: Serve("b.txt",
        // bytes, "c.txt") serves b.txt with a signature made for c.txt.
        return signer.SignBase64(signedAs.empty() ? name : signedAs, bytes);
    }
    // Every file left in the temporary folder, in any private folder of it.
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> all;
        // Looks two levels down, so a private folder left empty adds nothing to the list.
        for (const std::string& sub : Names(temp))
            for (const std::string& name : Names(temp + "/" + sub))
                all.push_back(sub + "/" + name);
        return all;
    }

    fvtest::LocalHttpsPeer* peer = nullptr;
    uptest::TestSigner signer;
    std::string config;
    std::string dir;
    std::string folder;
    std::string temp;
    std::string oldTemp;
};

// Covers the four record states in one reply: s keeps, u replaces, d deletes and n adds. Starting
// from keep, old and gone, the folder must end with added, keep and the new old.txt.
TEST_F(UpServerTest, AContentFolderIsBroughtToTheServersList)
{
    std::ofstream(folder + "/keep.txt") << "keep";
    std::ofstream(folder + "/old.txt") << "old";
    std::ofstream(folder + "/gone.txt") << "gone";
    std::string oldSig = Serve("old.txt", "changed");
    std::string newSig = Serve("added.txt", "added");
    // Each record is state, name, location and signature, split by tabs, with "-" for no
    // signature. Here just the u and n records have a URL to fetch and a signature to check.
    peer->WriteAnswer("updatedir4.reply", "FVUPD 1\n"
                                          "s\tkeep.txt\tkeep.txt\t-\n"
                                          "u\told.txt\t" + peer->Url("/files/old.txt") + "\t" + oldSig + "\n"
                                          "d\tgone.txt\tgone.txt\t-\n"
                                          "n\tadded.txt\t" + peer->Url("/files/added.txt") + "\t" + newSig + "\n"
                                          "d\tabsent.txt\tabsent.txt\t-\n");
    // The name is given as "Forms", but the request is expected to carry it in lower case, as
    // type=forms.
    zicUpdDirType type("Forms", folder.c_str());
    TestClient client(config);
    zpError error(kNoError);
    client.RequestUpdateDirectory(error, {&type}, 5, 0, peer->Url("/bin/onld/updatedir4.cgi").c_str());
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    ASSERT_EQ(type.GetFileCount(), 5u);
    EXPECT_EQ(type.FindFile("absent.txt")->GetState(), uint32_t{'d'});
    EXPECT_EQ(type.FindFile("absent.txt")->GetLocalPath(), "");
    // An unchanged file names its place in the temporary folder although nothing was sent for it.
    const std::string keepPath = type.FindFile("keep.txt")->GetLocalPath();
    EXPECT_GE(keepPath.size(), 9u);
    // "/keep.txt" is 9 characters long; the folder in front of it is left open.
    EXPECT_EQ(keepPath.substr(keepPath.size() - 9), "/keep.txt");
    EXPECT_NE(type.FindFile("added.txt")->GetLocalPath(), "");
    EXPECT_TRUE(type.HasChanges());
    // The folder never held absent.txt: its delete fails, and every other record is applied.
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), Error_t_t{117});
    // The vectors are compared in order, so Names has to return the names sorted.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"added.txt", "keep.txt", "old.txt"}));
    EXPECT_EQ(uptest::ReadAll(folder + "/old.txt"), "changed");
    EXPECT_EQ(uptest::ReadAll(folder + "/added.txt"), "added");
    // The request named the type and every file with its digest.
    bool found = false;
    // The number of this request on the server is not known here, so requests 1 to 99 are
    // searched. The count is 3 because the folder held three files when asked, and gone.txt sorts
    // first.
    for (unsigned n = 1; n < 100 && !found; ++n) {
        std::string body = peer->Received(n, "updatedir4");
        found = body.find("type=forms&count=3&file0=gone.txt") != std::string::npos;
    }
    EXPECT_TRUE(found);
    type.DeleteFiles();
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(UpServerTest, RefusedContentRepliesTouchNothing)
{
    // Lies one level above the content folder, just where the name "../Formov.ini" would lead.
    std::ofstream(dir + "/Formov.ini") << "settings";
    std::ofstream(folder + "/a.txt") << "a";
    std::string goodSig = Serve("a.txt", "signed");
    std::string otherName = Serve("b.txt", "signed under another name", "c.txt");
    // A signature covers the name as well as the bytes. In the third case a.txt is served with its
    // own valid signature, but the record calls it b.txt, so it must be refused.
    struct Case {
        std::string reply;
        const char* why;
    } cases[] = {
        {"FVUPD 1\nn\tb.txt\t" + peer->Url("/files/a.txt") + "\t-\n", "no signature"},
        {"FVUPD 1\nn\tb.txt\t" + peer->Url("/files/b.txt") + "\t" + otherName + "\n", "signed under another name"},
        {"FVUPD 1\nn\tb.txt\t" + peer->Url("/files/a.txt") + "\t" + goodSig + "\n", "signed for another file"},
        {"FVUPD 1\nd\t../Formov.ini\tx\t-\n", "a name outside the folder"},
        {"FVUPD 1\nn\t..\\evil.txt\t" + peer->Url("/files/a.txt") + "\t" + goodSig + "\n", "a backslash name"},
    };
    for (const Case& c : cases) {
        peer->WriteAnswer("updatedir4.reply", c.reply);
        // A new type and client for each case keep one refusal from hiding the next.
        zicUpdDirType type("forms", folder.c_str());
        TestClient client(config);
        zpError error(kNoError);
        client.RequestUpdateDirectory(error, {&type}, 5, 0, peer->Url("/bin/onld/updatedir4.cgi").c_str());
        EXPECT_EQ(error.GetCode(), kupTransferFailed) << c.why;
        EXPECT_FALSE(type.HasChanges()) << c.why;
        // Called in spite of the failed request, to show that a refused reply leaves nothing to
        // apply.
        type.ApplyChanges(error);
        EXPECT_EQ(uptest::ReadAll(dir + "/Formov.ini"), "settings") << c.why;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"a.txt"}) << c.why;
        // DeleteFiles is not called here: a refused reply has to clear up its own downloads.
        EXPECT_TRUE(TempFiles().empty()) << c.why;
    }
}

TEST_F(UpServerTest, DownloadFileKeepsOnlyASignedFileUnderItsServerName)
{
    std::string sig = Serve("ABC312.rtp", "patch bytes");
    peer->WriteAnswer("datadld4.reply",
                      "FVUPD 1\n0\t7\t0\tABC312.rtp\t" + peer->Url("/files/ABC312.rtp") + "\t" + sig + "\n");
    TestClient client(config);
    zpError error(kNoError);
    // The folder dl does not exist yet, so the download has to make it.
    std::string target = dir + "/dl/ABC312.rtp";
    zafString address(error, peer->Url("/bin/onld/datadld4.cgi").c_str());
    client.DownloadFile(error, target.c_str(), address, 5, 0);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    EXPECT_EQ(uptest::ReadAll(target), "patch bytes");
    // The target is the sole file in its folder, so no partial or helper file stays beside it.
    EXPECT_EQ(Names(dir + "/dl"), std::vector<std::string>{"ABC312.rtp"});

    peer->WriteAnswer("datadld4.reply",
                      "FVUPD 1\n0\t7\t0\tABC313.rtp\t" + peer->Url("/files/ABC312.rtp") + "\t-\n");
    // The record has no signature, so nothing is stored although the URL does serve bytes. The
    // error object is reused and must take the new code.
    client.DownloadFile(error, (dir + "/dl/ABC313.rtp").c_str(), address, 5, 0);
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
    EXPECT_EQ(Names(dir + "/dl"), std::vector<std::string>{"ABC312.rtp"});

    // A target whose folder cannot be made.
    std::ofstream(dir + "/file") << "x";
    // "file" is a plain file, so no folder can be made below it. This local failure has a code of
    // its own, apart from kupTransferFailed.
    client.DownloadFile(error, (dir + "/file/sub/x.rtp").c_str(), address, 5, 0);
    EXPECT_EQ(error.GetCode(), kupErrUpdate);
}

} // namespace
