// Transfers of the download client against the local HTTPS test peer.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Net/HttpsClient.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Update/upInetLib.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Tests/Src/High/SS/Update/upTestClient.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Runs the download client through real transfers with a local HTTPS peer and checks three things:
// the returned code, the stored last error and the files left in the download folder. The fixture
// writes configurations that name a CA file, and the client subclass hands one of them to the
// library through an override. Answers are placed in the peer's folder before the request that
// needs them. Later tests replace a library entry, measure CPU time during a stalled reply, and
// use timers to re-enter and cancel a running request. The busy and cancel flags are static, so
// tests check that a finished request leaves them cleared.
const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

// A client whose configuration names the test CA (or another one).
class TestClient : public zInternetServices {
public:
    explicit TestClient(std::string config) : zInternetServices(0u, 0u, 1u), mConfig(std::move(config)) {}
    void GetClientConfigPath(zpString& path) override { path.Assign(mConfig); }

private:
    std::string mConfig;
};

// Gives each test an empty download folder of its own and two configurations: config names the CA
// that vouches for the peer, otherConfig names a different one, so that verification fails.
class UpTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = fvtest::LocalHttpsPeer::Acquire();
        ASSERT_NE(peer, nullptr);
        // The result is not checked, because mkdir also fails when the folder is already there,
        // and that is fine here.
        mkdir((peer->Dir() + "/files").c_str(), 0700);
        std::ofstream(peer->Dir() + "/files/fixture.bin", std::ios::binary) << fixture;
        config = peer->File("wznic.ini");
        std::ofstream(config) << "[Connection]\nCAFile=" << peer->CaFile() << "\n";
        otherConfig = peer->File("wznic-other.ini");
        std::ofstream(otherConfig) << "[Connection]\nCAFile=" << peer->OtherCaFile() << "\n";
        std::string patternText = fvtest::TempPattern("fvupdl");
        // mkdtemp replaces the X characters of the pattern in place, so it needs a writable buffer
        // and not a constant string.
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fvtest::RunQuiet({"rm", "-rf", "--", folder}); }

    std::vector<std::string> FolderFiles() const { return uptest::Names(folder); }

    fvtest::LocalHttpsPeer* peer = nullptr;
    std::string config;
    std::string otherConfig;
    std::string folder;
    // The length is given because the text holds a zero byte. 7 letters, the zero, 5 letters and 3
    // more bytes make 16, and the literal's own terminator is the 17th. Zero, line-end and high
    // bytes would show any text conversion on the way.
    const std::string fixture = std::string("fixture\0bytes\r\n\xff", 17);
};

using fvtest::ReadAll;

TEST_F(UpTransferTest, GetFileReceivesTheFixtureIntoAPrivateFile)
{
    TestClient client(config);
    zafString reply;
    ASSERT_EQ(client.GetFileRequest(peer->Url("/files/fixture.bin").c_str(), folder.c_str(), reply, 0),
              kupTransferOk)
        << client.GetLastError();
    EXPECT_EQ(client.GetLastError(), 0u);
    std::string path = reply.GetText();
    // rfind with start position 0 can match only at the front, so this checks that the path begins
    // with the folder.
    EXPECT_EQ(path.rfind(folder + "/", 0), 0u);
    EXPECT_EQ(ReadAll(path), fixture);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(zInternetServices::IsBusy());
}

TEST_F(UpTransferTest, SendDataPostsTheBodyAndReceivesTheReply)
{
    peer->WriteAnswer("datadld4.reply", "reply record");
    TestClient client(config);
    zafString reply;
    zpError error(kNoError);
    // 7 letters, a zero byte and 4 letters make 12. Without the length the string would end at the
    // zero and the comparison below would prove less.
    std::string body("request\0body", 12);
    client.SendDataRequest(error, peer->Url("/bin/onld/datadld4.cgi").c_str(), body, folder.c_str(), reply, 0,
                           nullptr, 1, -1, nullptr, 0);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    EXPECT_EQ(ReadAll(reply.GetText()), "reply record");
    // The peer numbers what it received; the newest is this body.
    bool found = false;
    // The number this request got depends on how many came before it, so numbers 1 to 49 are tried
    // until one holds the body.
    for (unsigned n = 1; n < 50 && !found; ++n)
        found = peer->Received(n, "datadld4") == body;
    EXPECT_TRUE(found);
}

TEST_F(UpTransferTest, RefusalsLeaveNothingBehind)
{
    // The target is a file that can be fetched directly, so a client that followed this redirect
    // would succeed and the case would fail.
    peer->WriteAnswer("to-https.redirect", peer->Url("/files/fixture.bin"));
    peer->WriteAnswer("to-http.redirect", "http://127.0.0.1:1/files/fixture.bin");
    std::string capped = peer->File("wznic-capped.ini");
    // The fixture has 17 bytes, well over this cap of 5.
    std::ofstream(capped) << "[Connection]\nCAFile=" << peer->CaFile() << "\nMaxDownloadBytes=5\n";
    std::string relative = peer->File("wznic-relative.ini");
    std::ofstream(relative) << "[Connection]\nCAFile=ca.pem\n";
    // Writes a configuration with a valid CA file and the given trusted-keys path, so that the
    // keys path is the part under test.
    auto keysConfig = [&](const std::string& name, const std::string& keys) {
        std::string path = peer->File(name);
        std::ofstream(path) << "[Connection]\nCAFile=" << peer->CaFile() << "\n[Signatures]\nTrustedKeys=" << keys << "\n";
        return path;
    };
    std::string keysRelative = keysConfig("wznic-keys-relative.ini", "keys.txt");
    std::string keysMissing = keysConfig("wznic-keys-missing.ini", peer->Dir() + "/no-such-keys.txt");
    std::string openKeys = peer->File("open-keys.txt");
    std::ofstream(openKeys) << std::string(64, 'a') << "\n";
    // The mode is set explicitly because the umask normally removes write permission for others
    // when a file is created.
    chmod(openKeys.c_str(), 0666);
    std::string keysOpen = keysConfig("wznic-keys-open.ini", openKeys);
    // Pads the address to exactly 600 characters whatever the length of the peer's host and port:
    // a prefix of 30 characters would get 570 letters.
    std::string longAddress = peer->Url("/files/") + std::string(600 - peer->Url("/files/").size(), 'a');
    const uint32_t transferBase = kupStatusTransferBase;
    // One refused request and the status it must store. Failures of the HTTPS layer appear as
    // transferBase plus that layer's code, while the client's own checks have statuses of their
    // own. In the first case substr(5) cuts "https" off the address, so "http" and the rest form a
    // plain address to the same peer.
    struct Case {
        const char* why;
        std::string address;
        std::string config;
        uint32_t status;
    } cases[] = {
        {"not HTTPS", "http" + peer->Url("/a").substr(5), config, kupStatusNotHttps},
        {"peer not verified", peer->Url("/files/fixture.bin"), otherConfig,
         transferBase + fvplatform::net::kHttpsCertificate},
        {"host name not verified", peer->WrongNameUrl("/files/fixture.bin"), config,
         transferBase + fvplatform::net::kHttpsCertificate},
        {"redirect to https not followed", peer->Url("/redirect/to-https"), config,
         transferBase + fvplatform::net::kHttpsRedirect},
        {"redirect to http not followed", peer->Url("/redirect/to-http"), config,
         transferBase + fvplatform::net::kHttpsRedirect},
        {"address of 600 characters", longAddress, config, kupStatusTextTooLong},
        {"answer over the configured cap", peer->Url("/files/fixture.bin"), capped,
         transferBase + fvplatform::net::kHttpsTooLarge},
        {"a CA file that is not an absolute path", peer->Url("/files/fixture.bin"), relative, kupStatusBadConfig},
        {"a trusted-keys file that is not an absolute path", peer->Url("/files/fixture.bin"), keysRelative,
         kupStatusBadConfig},
        {"a trusted-keys file that is missing", peer->Url("/files/fixture.bin"), keysMissing, kupStatusBadConfig},
        {"a trusted-keys file others may write", peer->Url("/files/fixture.bin"), keysOpen, kupStatusBadConfig},
        {"a file the server does not have", peer->Url("/files/none.bin"), config,
         transferBase + fvplatform::net::kHttpsHttpStatus},
    };
    for (const Case& c : cases) {
        // A new client for each case, so the last error cannot come from the case before.
        TestClient client(c.config);
        zafString reply;
        EXPECT_EQ(client.GetFileRequest(c.address.c_str(), folder.c_str(), reply, 0), kupTransferFailed) << c.why;
        EXPECT_EQ(client.GetLastError(), c.status) << c.why;
        // A refusal must also remove whatever file was started. One left behind would make the
        // later cases fail too.
        EXPECT_TRUE(FolderFiles().empty()) << c.why;
        EXPECT_FALSE(zInternetServices::IsBusy()) << c.why;
    }
}

TEST_F(UpTransferTest, SendFilePostsTheFileBytes)
{
    peer->WriteAnswer("updatedir4.reply", "directory reply");
    std::string source = folder + "/body.bin";
    std::ofstream(source, std::ios::binary) << "file body";
    // Replies go to a folder of their own, apart from the file being sent.
    std::string replies = folder + "/replies";
    mkdir(replies.c_str(), 0700);
    TestClient client(config);
    zafString reply;
    zpError error(kNoError);
    client.SendFileRequest(error, peer->Url("/bin/onld/updatedir4.cgi").c_str(), source.c_str(), replies.c_str(),
                           reply, 0, -1);
    ASSERT_EQ(error.GetCode(), kupTransferOk) << client.GetLastError();
    EXPECT_EQ(ReadAll(reply.GetText()), "directory reply");

    // A file that cannot be read fails before anything is sent.
    TestClient missing(config);
    // error still holds the success of the first call, so the check below also shows that a
    // failure overwrites it.
    missing.SendFileRequest(error, peer->Url("/bin/onld/updatedir4.cgi").c_str(), (folder + "/none").c_str(),
                            replies.c_str(), reply, 0, -1);
    EXPECT_EQ(error.GetCode(), kupTransferFailed);
    EXPECT_EQ(missing.GetLastError(), kupStatusFileUnreadable);
}

// A library failure of 2105 is stored and shown only with Ctrl held.
TEST_F(UpTransferTest, ALibraryFailureIsStoredAndShownOnlyWithCtrl)
{
    std::vector<std::string> boxes;
    // Collects the text of message boxes and answers OK, so no box waits for a user. The previous
    // sink is put back at the end.
    auto previous = fvplatform::SetMessageBoxSink([&](const fvplatform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    });
    // Starts from the built-in entries and replaces one, so the failure comes from ICInitiate and
    // the others stay as they are.
    upEntryTable table = upBuiltInEntryTable();
    table.ICInitiate = [](uint32_t, uint32_t, uint32_t, uint32_t) -> uint32_t { return 2105; };
    // table is a local variable, so the entry table must be reset before this test returns.
    upSetEntryTable(&table);
    zInternetServices client(0u, 0u, 0u);
    zafString reply;
    EXPECT_EQ(client.GetFileRequest(peer->Url("/files/fixture.bin").c_str(), folder.c_str(), reply, 0),
              kupTransferFailed);
    EXPECT_EQ(client.GetLastError(), 2105u);
    EXPECT_TRUE(boxes.empty());
    fvplatform::SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(client.GetFileRequest(peer->Url("/files/fixture.bin").c_str(), folder.c_str(), reply, 0),
              kupTransferFailed);
    // Released straight after the call, so that the key state does not carry over into later
    // tests.
    fvplatform::SetKeyDown(VK_CONTROL, false);
    upSetEntryTable(nullptr);
    fvplatform::SetMessageBoxSink(previous);
    // Exactly one box is expected: the first call, without Ctrl, added none.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Internet Client error number:  2105"}));
}

// CPU time used so far by the whole process, user and system together, in milliseconds: 1 second
// and 250000 microseconds give 1250. Waiting in a blocked call adds next to nothing, which lets a
// test tell a real wait from a busy loop.
double CpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

TEST_F(UpTransferTest, TheWaitBlocksOverAStalledReply)
{
    TestClient client(config);
    zafString reply;
    double before = CpuMs();
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(client.GetFileRequest(peer->Url("/stall/2000/fixture.bin").c_str(), folder.c_str(), reply, 0),
              kupTransferOk);
    auto waited = std::chrono::steady_clock::now() - start;
    // The peer stalls for 2000 ms; 100 ms of slack allows for timer differences.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    // A loop that polled without sleeping would use close to the full 2000 ms of CPU time.
    EXPECT_LT(CpuMs() - before, 400.0);
    EXPECT_EQ(ReadAll(reply.GetText()), fixture);
}

TEST_F(UpTransferTest, APlainHttpServerIsNeverReached)
{
    fvtest::HttpsPeerProcess plain;
    // The plain server works in this test's folder, so its request log appears there and not in
    // the shared peer's folder.
    ASSERT_TRUE(plain.Start(FV_UPDATE_SERVER, "", "", folder, {"--plain", "1"}));
    std::string address = "http://127.0.0.1:" + std::to_string(plain.Port()) + "/files/fixture.bin";
    TestClient client(config);
    zafString reply;
    EXPECT_EQ(client.GetFileRequest(address.c_str(), folder.c_str(), reply, 0), kupTransferFailed);
    EXPECT_EQ(client.GetLastError(), kupStatusNotHttps);
    // An https address on the plain port fails the handshake instead (soon:
    // the plain server waits for a request line that never comes).
    std::string shortConfig = peer->File("wznic-short.ini");
    // The one-second limit bounds the handshake attempt, since neither side would end it soon.
    std::ofstream(shortConfig) << "[Connection]\nCAFile=" << peer->CaFile() << "\nTransferTimeoutMs=1000\n";
    TestClient impatient(shortConfig);
    std::string secure = "https://127.0.0.1:" + std::to_string(plain.Port()) + "/files/fixture.bin";
    EXPECT_EQ(impatient.GetFileRequest(secure.c_str(), folder.c_str(), reply, 0), kupTransferFailed);
    // The exact status is left open, as the attempt may end in a timeout or in a handshake error.
    EXPECT_NE(impatient.GetLastError(), 0u);
    plain.Stop();
    // Only the handshake attempt reached it, and it could not read a request from it.
    std::ifstream log(folder + "/requests.log");
    std::string line;
    EXPECT_FALSE(std::getline(log, line) && line.find("fixture") != std::string::npos && line.rfind("GET", 0) == 0)
        << line;
}

// Shares state between the test and its timer functions. Those are lambdas without captures, so
// they reach the client, the folder and the nested result through static variables. Each accessor
// returns a reference, which lets the test assign through it.
struct CancelProbe {
    static TestClient*& Client()
    {
        static TestClient* client = nullptr;
        return client;
    }
    static uint32_t& NestedResult()
    {
        static uint32_t result = 0;
        return result;
    }
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
};

TEST_F(UpTransferTest, BusyAndCancelDuringAStalledReply)
{
    TestClient client(config);
    // The pointer refers to a local client. The timers use it while the request below is still
    // waiting, so the client is alive then.
    CancelProbe::Client() = &client;
    CancelProbe::Folder() = folder;
    CancelProbe::NestedResult() = 0;
    // The first timer starts a second request while the first waits; the
    // second asks the first to cancel.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        // A timer keeps firing until it is killed. Killing it first also stops it from firing
        // again during the nested request.
        KillTimer(nullptr, id);
        zafString reply;
        // This runs inside the wait of the outer request, which therefore has to dispatch timers.
        // The busy check must come before any connection, so the address needs no server behind
        // it.
        CancelProbe::NestedResult() = CancelProbe::Client()->GetFileRequest(
            "https://127.0.0.1:1/files/fixture.bin", CancelProbe::Folder().c_str(), reply, 0);
        // The refused request must not clear the busy flag, which belongs to the outer one.
        EXPECT_TRUE(zInternetServices::IsBusy());
    });
    // 700 ms is after the nested attempt at 300 ms and well before the stall ends at 2000 ms, so
    // the cancel meets a request that is still waiting.
    SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        zInternetServices::RequestCancel();
    });
    rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    zafString reply;
    uint32_t result = client.GetFileRequest(peer->Url("/stall/2000/fixture.bin").c_str(), folder.c_str(), reply, 0);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(CancelProbe::NestedResult(), kupErrBusy);
    EXPECT_EQ(result, kupTransferCancelled);
    // A cancel is not an error: the last error stays 0, the partial file is gone, and both flags
    // are cleared for the next request.
    EXPECT_EQ(client.GetLastError(), 0u);
    EXPECT_TRUE(FolderFiles().empty());
    EXPECT_FALSE(zInternetServices::IsBusy());
    EXPECT_FALSE(zInternetServices::IsCancelRequested());
    auto cpuMs = [](const rusage& u) {
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    };
    // The wait must stay cheap even though it dispatches timers and watches for a cancel.
    EXPECT_LT(cpuMs(after) - cpuMs(before), 300.0);

    // The stalled reply is still being sent; the peer serves the next one after it.
    TestClient next(config);
    zafString again;
    // A cancel must end one request only; a later client has to work normally.
    EXPECT_EQ(next.GetFileRequest(peer->Url("/files/fixture.bin").c_str(), folder.c_str(), again, 0), kupTransferOk);
}

} // namespace
