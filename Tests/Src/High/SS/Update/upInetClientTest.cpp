// The download client without transfers: interface tables with entries
// missing, the shared instance, errors, completion and cancel, opening
// addresses, and signatures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Shell.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Update/upICModule.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/High/SS/Update/upInetLib.h"
#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upSignKey.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Three searches tell a match from a miss: the exact title while the window lives, a title that
// differs in its last digit, and the first title again once the window is gone.
TEST(UpServiceWindow, FindsTheFrameOfTheNamedTopLevelWindowOnly)
{
    auto* frame = new CFrameWnd;  // a frame deletes itself when its window goes
    ASSERT_TRUE(frame->Create(nullptr, "Update service 4711", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    EXPECT_EQ(zInternetServices::FindOtherServiceWindow(nullptr, "Update service 4711"), frame);
    EXPECT_EQ(zInternetServices::FindOtherServiceWindow(nullptr, "Update service 4712"), nullptr);
    // From here on frame points to a deleted object, so the last check compares the search result
    // with nullptr and does not use frame.
    frame->DestroyWindow();
    EXPECT_EQ(zInternetServices::FindOtherServiceWindow(nullptr, "Update service 4711"), nullptr);
}

TEST(UpModuleTest, MissingEntriesGiveTheirFailureValues)
{
    // Value initialisation leaves the function pointers of the table null, so each wrapper call
    // below has to notice the null entry itself and must not jump through it.
    upEntryTable empty{};
    zICTModule transfers(&empty);
    EXPECT_EQ(transfers.GetInitResult(), kupStatusMissingEntry);
    uint32_t cell = 0;
    EXPECT_EQ(transfers.ICOpenInet(&cell), 0u);
    // Calls that return a handle or a count give 0 here, and ICOpenInet puts the reason in the
    // cell. Calls that return a status, such as ICInitiate and ICConnect, return the reason
    // directly.
    EXPECT_EQ(cell, kupStatusMissingEntry);
    EXPECT_EQ(transfers.ICGetFileRequest(&cell, 1, "https://a.b/c", ::testing::TempDir().c_str(), 0), 0u);
    EXPECT_EQ(transfers.ICInitiate(1, 1, 0), kupStatusMissingEntry);
    EXPECT_EQ(transfers.ICConnect(0), kupStatusMissingEntry);
    EXPECT_EQ(transfers.ICPoll(1, 1, 0), 0u);
    uint32_t state = 0;
    EXPECT_EQ(transfers.ICGetConnectedState(&state, nullptr), kupStatusMissingEntry);
    zICBModule setup(&empty);
    EXPECT_EQ(setup.ICNeedsInternetSetup(), 0u);
    EXPECT_EQ(setup.ICOpenUrl(0, "https://a.b/"), kupStatusMissingEntry);
    zICEModule errors(&empty);
    char text[16];
    EXPECT_EQ(errors.ICGetErrorString(5, text, sizeof text), kupStatusMissingEntry);

    // Only the entries given are reached.
    upEntryTable some{};
    // Lambdas without captures convert to plain function pointers, which is what the table holds.
    // This one makes the init result 0, while ICConnect stays null and still gives
    // kupStatusMissingEntry.
    some.ICInitialize = [](uint32_t) -> uint32_t { return 0; };
    some.ICSetOfflineMode = [](uint32_t) -> uint32_t { return 0; };
    zICTModule partial(&some);
    EXPECT_EQ(partial.GetInitResult(), 0u);
    EXPECT_EQ(partial.ICConnect(0), kupStatusMissingEntry);
}

// A resource file nobody uses any longer goes from the cache before each call into the library,
// but not before an error text or a release.
TEST(UpModuleTest, CallsButErrorsAndReleasesCloseUnusedResourceFiles)
{
    // An empty table is enough, because the cache is emptied by the wrapper around the library
    // call. ICPoll below clears it although the table has no entry to call.
    upEntryTable empty{};
    zICTModule transfers(&empty);
    zICEModule errors(&empty);
    // The process id keeps test processes that run side by side from sharing the file. A file left
    // under the same name is removed first.
    const std::string path = ::testing::TempDir() + "/upCache" + std::to_string(::getpid()) + ".xprf";
    std::remove(path.c_str());
    // Creates the file, opens it for reading and closes it, which leaves it in the cache without a
    // user. A failed step is not reported here; it shows as a count of 0 in the ASSERT_GE below.
    auto cacheOne = [&path] {
        zpError e(0);
        const zosPath at(e, path.c_str());
        zosXPResFile file(e, at);
        if (e.IsOK() && file.Create(0).IsOK() && file.OpenForRead().IsOK())
            file.Close();
        return zosXPResFile::GetCacheCount();
    };
    ASSERT_GE(cacheOne(), 1u);
    // The count is read again because cacheOne worked out its return value while its file object
    // was still alive. This value is taken after that object is gone, so it is the right base for
    // the comparisons.
    const uint16_t cached = zosXPResFile::GetCacheCount();
    char text[16];
    EXPECT_EQ(errors.ICGetErrorString(5, text, sizeof text), kupStatusMissingEntry);
    transfers.ICSFreeRequest(nullptr);
    EXPECT_EQ(zosXPResFile::GetCacheCount(), cached);
    // The poll itself fails with 0, yet the count must drop from cached to 0.
    EXPECT_EQ(transfers.ICPoll(1, 1, 0), 0u);
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 0u);
    std::remove(path.c_str());
}

TEST(UpModuleTest, LongTextsAreRefusedWhole)
{
    zICTModule transfers;
    uint32_t cell = 0;
    std::string address = "https://127.0.0.1/" + std::string(600 - 18, 'a');
    // An overlong address is not cut to fit. No request is made, the returned handle is 0 and the
    // cell holds the status; ICOpenUrl has no cell and returns the same status directly.
    EXPECT_EQ(transfers.ICGetFileRequest(&cell, 1, address.c_str(), ::testing::TempDir().c_str(), 0), 0u);
    EXPECT_EQ(cell, kupStatusTextTooLong);
    zICBModule setup;
    EXPECT_EQ(setup.ICOpenUrl(0, address.c_str()), kupStatusTextTooLong);
}

TEST(UpClientTest, ClientsShareOneLibraryInstance)
{
    // The shared instance and its use count belong to the process. A client left alive by an
    // earlier test would upset the counts below, so the test stops here in that case.
    ASSERT_EQ(zInternetServices::GetSharedModule(), nullptr);
    zpError e1(kNoError), e2(kNoError);
    auto first = std::make_unique<zInternetServices>(1, 1, 0, e1, 0, 0);
    ASSERT_TRUE(e1.IsOK());
    zICTModule* shared = zInternetServices::GetSharedModule();
    ASSERT_NE(shared, nullptr);
    // This call leaves out the last constructor argument that the first client passes, and still
    // has to join the same instance.
    auto second = std::make_unique<zInternetServices>(1, 1, 0, e2, 0);
    ASSERT_TRUE(e2.IsOK());
    EXPECT_EQ(zInternetServices::GetSharedModule(), shared);
    EXPECT_EQ(zInternetServices::GetUseCount(), 2);
    EXPECT_NE(first->GetInternetHandle(), 0u);
    // The client that created the instance goes first. The instance must outlive it while the
    // count falls from 2 to 1, and go only when the second client brings the count to 0.
    first.reset();
    EXPECT_EQ(zInternetServices::GetSharedModule(), shared);
    EXPECT_EQ(zInternetServices::GetUseCount(), 1);
    second.reset();
    EXPECT_EQ(zInternetServices::GetSharedModule(), nullptr);
    EXPECT_EQ(zInternetServices::GetUseCount(), 0);
}

// Records what the library's connection calls see.
struct ConnectionLog {
    // The counter is a static because the replacement entry is a plain function pointer and cannot
    // carry a captured variable. It keeps its value between tests, so a test must reset it before
    // counting.
    static int& Disconnects()
    {
        static int n = 0;
        return n;
    }
};

// Swaps the process-wide message box sink and launcher for recorders, so that a test can read the
// boxes shown and the addresses started without a user or a browser. Tests may also set the Ctrl
// key state and the entry table; TearDown undoes these too, even when a test ends early.
class UpRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this, so it must be taken out again before the fixture object is
        // destroyed. It answers each box with IDOK, so no test waits for a user.
        previousSink = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
        launcher = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(launcher);
    }
    void TearDown() override
    {
        fvplatform::SetMessageBoxSink(previousSink);
        fvplatform::SetLauncher(previousLauncher);
        fvplatform::SetKeyDown(VK_CONTROL, false);
        // The tests register the address of a table that is a local variable of the test body, so
        // the registration must not last into the next test.
        upSetEntryTable(nullptr);
    }

    std::vector<std::string> boxes;
    fvplatform::MessageBoxSink previousSink;
    // The fixture keeps its own share of the recorder after handing it over, so that a test can
    // read the requests and change the result of later launches.
    std::shared_ptr<fvplatform::RecordingLauncher> launcher;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
};

TEST_F(UpRecordingTest, OpenAddressLaunchesWebAddressesOnly)
{
    zInternetServices client(1u, 0u, 0u);
    EXPECT_EQ(client.OpenAddress("https://help.example.test/a b?x=1"), 1);
    ASSERT_EQ(launcher->requests.size(), 1u);
    EXPECT_EQ(launcher->requests[0].target, "https://help.example.test/a b?x=1");
    EXPECT_TRUE(launcher->requests[0].arguments.empty());
    EXPECT_TRUE(client.WasAddressOpened());

    // A page over http opens in the browser too (only transfers need https).
    zInternetServices plain(1u, 0u, 0u);
    // The scheme is matched without regard to case, and the launcher gets the address as written,
    // capitals included.
    EXPECT_EQ(plain.OpenAddress("HTTP://help.example.test/"), 1);
    ASSERT_EQ(launcher->requests.size(), 2u);
    EXPECT_EQ(launcher->requests[1].target, "HTTP://help.example.test/");

    // Whether an address was opened is remembered per client, so a new client is needed to show
    // that two refusals leave the flag unset.
    zInternetServices other(1u, 0u, 0u);
    EXPECT_EQ(other.OpenAddress("file:///etc/passwd"), 0);
    // The scheme is allowed here but the host between the second and third slash is empty, so the
    // address is refused like the file address above.
    EXPECT_EQ(other.OpenAddress("http:///etc/passwd"), 0);
    EXPECT_EQ(launcher->requests.size(), 2u);
    EXPECT_FALSE(other.WasAddressOpened());
    // The suffix is appended to the address before the launch. Unlike OpenAddress, which returns 1
    // or 0, this call returns an error object, with kNoError for success.
    EXPECT_EQ(other.OpenAddressWithSuffix("https://a.example.test/", "x.htm", 0).GetCode(), kNoError);
    ASSERT_EQ(launcher->requests.size(), 3u);
    EXPECT_EQ(launcher->requests[2].target, "https://a.example.test/x.htm");

    // A browser that does not start is an error the user sees.
    launcher->result = SE_ERR_NOASSOC;
    zInternetServices failing(1u, 0u, 0u);
    // The address is acceptable and only the launch fails. The result is 0, the client does not
    // count the address as opened, and a third text joins the two from the refusals.
    EXPECT_EQ(failing.OpenAddress("https://a.example.test/"), 0);
    EXPECT_FALSE(failing.WasAddressOpened());
    // The two refused addresses were shown too.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Only web (http or https) addresses are opened.",
                                               "Only web (http or https) addresses are opened.",
                                               "The browser could not be started."}));
}

TEST_F(UpRecordingTest, OpeningShowsTheConnectingBoxFirst)
{
    int windows = 0;
    // The hook captures the local counter by reference, so the previous hook is put back before
    // the test returns and the counter goes out of scope.
    auto previous = fvplatform::SetWindowCreationHook([&](HWND, const CREATESTRUCTA&) { ++windows; });
    zInternetServices client(1u, 0u, 0u);
    EXPECT_EQ(client.OpenAddress("https://help.example.test/"), 1);
    fvplatform::SetWindowCreationHook(previous);
    // Only the fact that a window appeared is checked, since one box may consist of several
    // windows.
    EXPECT_GT(windows, 0);
    zpError error(kNoError);
    // The hook counts windows without reading them, so the wording is checked separately by
    // loading the string with number 11584.
    zafString text(error, static_cast<uint16_t>(11584));
    EXPECT_EQ(std::string(text.GetText()), "Connecting to the Internet...");
}

TEST_F(UpRecordingTest, ClientThatOpenedAnAddressDoesNotDisconnect)
{
    // Starts from a copy of the built-in table and replaces one entry, so the remaining calls
    // behave as usual and only the disconnect is observed.
    upEntryTable table = upBuiltInEntryTable();
    table.ICDisconnect = [](uint32_t) -> uint32_t {
        ++ConnectionLog::Disconnects();
        return 0;
    };
    upSetEntryTable(&table);
    ConnectionLog::Disconnects() = 0;
    {
        zpError error(kNoError);
        zInternetServices client(1, 1, 0, error, 0, 0);
        ASSERT_TRUE(error.IsOK());
        // The address is now in use outside the client, so the destructor at the end of this block
        // must leave the connection up. The count is therefore read only after the block.
        EXPECT_EQ(client.OpenAddress("https://a.example.test/"), 1);
    }
    EXPECT_EQ(ConnectionLog::Disconnects(), 0);
    {
        zpError error(kNoError);
        // The same construction without an opened address is the counterpart: its destructor
        // disconnects once and the count goes from 0 to 1.
        zInternetServices client(1, 1, 0, error, 0, 0);
    }
    EXPECT_EQ(ConnectionLog::Disconnects(), 1);
}

TEST_F(UpRecordingTest, ErrorsOfTheReservedRangeShowOnlyWithCtrl)
{
    zInternetServices client(1u, 0u, 0u);
    // The same number is shown twice to separate the two conditions: without Ctrl it gives no box,
    // with Ctrl it gives one that names the number 2200.
    client.ShowError(2200, 0, 0);
    EXPECT_TRUE(boxes.empty());
    fvplatform::SetKeyDown(VK_CONTROL, true);
    client.ShowError(2200, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Internet Client error number:  2200");
    fvplatform::SetKeyDown(VK_CONTROL, false);
    boxes.clear();
    // Ctrl is up again, so this box shows that the key matters for the reserved range and not for
    // a status with a text of its own.
    client.ShowError(kupStatusNotHttps, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Only secure (https) addresses are used.");
}

TEST_F(UpRecordingTest, QuietClientReportsAnUnopenedHandleSilently)
{
    upEntryTable table = upBuiltInEntryTable();
    // Imitates a failed open: the returned handle is 0 and the library's code is left in the cell.
    table.ICOpenInet = [](uint32_t* cell) -> uint32_t {
        *cell = 2105;
        return 0;
    };
    upSetEntryTable(&table);
    zpError error(kNoError);
    // With the sixth argument given as 0, the constructor hands on the library's own code, 2105.
    // The client below leaves that argument out and gets the general kupErrInetNotOpened for the
    // same failure. Neither shows a box.
    zInternetServices quiet(1, 1, 0, error, 0, 0);
    EXPECT_EQ(error.GetCode(), 2105);
    zpError second(kNoError);
    zInternetServices other(1, 1, 0, second, 0);
    EXPECT_EQ(second.GetCode(), kupErrInetNotOpened);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UpRecordingTest, ARequestTheLibraryDidNotMakeIsAFailure)
{
    upEntryTable table = upBuiltInEntryTable();
    // Returns handle 0 and leaves the status cell untouched, so the client has no code from the
    // library to go by. It must still treat the missing handle as a failure.
    table.ICGetFileRequest = [](uint32_t*, uint32_t, const char*, const char*, uint32_t, uint32_t) -> uint32_t {
        return 0;
    };
    upSetEntryTable(&table);
    zInternetServices client(1u, 0u, 1u);
    zafString reply;
    // The return value only says that the transfer failed; the reason, kupStatusBadHandle, is kept
    // for GetLastError.
    EXPECT_EQ(client.GetFileRequest("https://127.0.0.1:1/a", ::testing::TempDir().c_str(), reply, 0), kupTransferFailed);
    EXPECT_EQ(client.GetLastError(), kupStatusBadHandle);
    // The busy mark must be given back on the failure path as well, or later requests in this
    // process would be refused with kupErrBusy.
    EXPECT_FALSE(zInternetServices::IsBusy());
}

TEST_F(UpRecordingTest, WithoutTheLibraryNothingOpens)
{
    upEntryTable empty{};
    upSetEntryTable(&empty);
    zInternetServices client(1u, 0u, 0u);
    // An absent ICNeedsInternetSetup entry yields 0, meaning that no setup is needed, so the
    // client reports the Internet as set up.
    EXPECT_TRUE(client.IsInternetSetUp());
    // The failure comes before the launcher is reached and without a box, unlike a refused
    // address, which is shown to the user.
    EXPECT_EQ(client.OpenAddress("https://a.example.test/"), 0);
    EXPECT_TRUE(launcher->requests.empty());
    EXPECT_TRUE(boxes.empty());
    zafString reply;
    // An interface object that cannot start is a failed transfer (2), stored as such.
    EXPECT_EQ(client.GetFileRequest("https://127.0.0.1:1/a", ::testing::TempDir().c_str(), reply, 0), kupTransferFailed);
    EXPECT_EQ(client.GetLastError(), kupTransferFailed);
    EXPECT_FALSE(zInternetServices::IsBusy());
}

TEST_F(UpRecordingTest, AnAddressWithASuffixIsNotOpenedWhenTheSetupIsLeftUndone)
{
    upEntryTable table = upBuiltInEntryTable();
    // A lambda converts to the table's function pointer only if its return type matches exactly,
    // hence 1u here and the uint32_t cast in the next entry.
    table.ICNeedsInternetSetup = [] { return 1u; };
    table.ICRunInternetSetupEx = [](void*, uint32_t) { return uint32_t(kupStatusSetupCancelled); };
    upSetEntryTable(&table);
    zInternetServices client(1u, 0u, 0u);
    // Setup is needed and its run reports a cancel, so both ways of opening stop before the
    // launcher. This one names the cause as kupErrSetupNotDone, while OpenAddress can only answer
    // 0.
    EXPECT_EQ(client.OpenAddressWithSuffix("https://a.example.test/", "x.htm", 0).GetCode(), kupErrSetupNotDone);
    EXPECT_EQ(client.OpenAddress("https://a.example.test/"), 0);
    EXPECT_TRUE(launcher->requests.empty());
    EXPECT_FALSE(client.WasAddressOpened());
}

TEST(UpClientTest, SetupConnectionAndErrorTexts)
{
    zInternetServices client(0u, 0u, 1u);
    EXPECT_TRUE(zInternetServices::IsClientPresent());
    EXPECT_TRUE(client.IsInternetSetUp());
    EXPECT_TRUE(client.RunInternetSetup());
    EXPECT_TRUE(client.RunInternetSetupForActiveWindow());
    EXPECT_FALSE(client.IsConnected(nullptr, nullptr));  // no shared instance yet
    {
        zpError error(kNoError);
        // This constructor creates the shared instance, which lives until the end of the block.
        // That is why the connection state can be read inside the block but not before it.
        zInternetServices open(1, 1, 0, error, 0, 0);
        ASSERT_TRUE(error.IsOK());
        // A connection minimises the other online service's frame window.
        WNDCLASSA other{};
        other.lpfnWndProc = DefWindowProcA;
        other.lpszClassName = "AOL Frame25";
        // The result is not checked, because a class that is not registered shows up in the check
        // of the created window.
        RegisterClassA(&other);
        HWND service = CreateWindowExA(0, "AOL Frame25", "Online", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(service, nullptr);
        EXPECT_TRUE(open.Connect(error).IsOK());
        EXPECT_TRUE(IsIconic(service));
        DestroyWindow(service);
        // Both cells start at 9, so the zeros checked below prove that the call wrote them.
        uint32_t result = 9, value = 9;
        EXPECT_TRUE(open.IsConnected(&result, &value));
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(value, 0u);
    }
    zpString text;
    zpError error(kNoError);
    // The block above has ended and the shared instance with it, so error texts do not depend on
    // it.
    EXPECT_TRUE(client.GetErrorText(error, kupStatusNotHttps, text).IsOK());
    EXPECT_EQ(std::string(text.GetText()), "Only secure (https) addresses are used.");
    // A code without a text of its own gets a general sentence with the number put in.
    EXPECT_TRUE(client.GetErrorText(error, 12345, text).IsOK());
    EXPECT_EQ(std::string(text.GetText()), "Internet connection error 12345.");
}

TEST(UpClientTest, CompletionOfKindZeroChangesNothing)
{
    zInternetServices client(0u, 0u, 1u);
    upCompletionRecord record{};
    record.result = 77;
    std::snprintf(record.text, sizeof record.text, "/x/dl-1");
    // Kind 1 stores the record's result and returns it. The stored value is static, so it stays
    // for the next call.
    EXPECT_EQ(zInternetServices::OnRequestComplete(1, &record), 77u);
    upCompletionRecord other{};
    other.result = 5;
    EXPECT_EQ(zInternetServices::OnRequestComplete(0, &other), 77u);  // kind 0 changes nothing
    // The cancel request is static too. It changes the answer to the very same record from 77 to
    // 0.
    zInternetServices::RequestCancel();
    EXPECT_TRUE(zInternetServices::IsCancelRequested());
    EXPECT_EQ(zInternetServices::OnRequestComplete(1, &record), 0u);
    zInternetServices fresh(0u, 0u, 1u);  // a new client clears the completion state
    EXPECT_FALSE(zInternetServices::IsCancelRequested());
}

TEST(UpClientTest, BusyGuard)
{
    zpError error(kNoError);
    EXPECT_TRUE(zInternetServices::BeginBusy(error).IsOK());
    EXPECT_TRUE(zInternetServices::IsBusy());
    // The mark is not counted: a second begin fails while the first is in force, and one EndBusy
    // below is enough to clear it.
    EXPECT_EQ(zInternetServices::BeginBusy(error).GetCode(), kupErrBusy);
    zInternetServices client(0u, 0u, 1u);
    zafString reply;
    EXPECT_EQ(client.GetFileRequest("https://127.0.0.1:1/a", ::testing::TempDir().c_str(), reply, 0), kupErrBusy);
    // The refused request must leave the mark alone, since it belongs to whoever set it. Clearing
    // it here would let another transfer start in the middle of the first.
    EXPECT_TRUE(zInternetServices::IsBusy());
    zInternetServices::EndBusy();
    EXPECT_FALSE(zInternetServices::IsBusy());
}

// A throwaway Ed25519 key that the library is told to accept.
class UpSignatureTest : public ::testing::Test {
protected:
    // Returns a new key that the caller must free, or null if any step fails, because key is then
    // never filled in.
    static EVP_PKEY* MakeKey()
    {
        EVP_PKEY* key = nullptr;
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
            EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
        return key;
    }
    void SetUp() override
    {
        // mkdtemp writes the final name into the buffer it is given, so the pattern has to be a
        // modifiable string that is still alive when dir copies it.
        std::string patternText = fvtest::TempPattern("fvupsig");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pinned = MakeKey();
        unpinned = MakeKey();
        // A fatal failure here skips the test body, but TearDown still runs. Freeing a key that is
        // null does nothing.
        ASSERT_TRUE(pinned && unpinned);
        uint8_t raw[32];
        // The length goes in as the size of the buffer and comes back as the number of bytes
        // written, which is 32 for an Ed25519 public key.
        size_t length = sizeof raw;
        ASSERT_EQ(EVP_PKEY_get_raw_public_key(pinned, raw, &length), 1);
        // Only this key is made known to the library; unpinned stands for a well-formed key that
        // it does not accept.
        upAddTestSigningKey(raw);
    }
    void TearDown() override
    {
        // The accepted test keys are process-wide, so they are taken out before the next test.
        upClearTestSigningKeys();
        EVP_PKEY_free(pinned);
        EVP_PKEY_free(unpinned);
        for (const std::string& f : files)
            unlink(f.c_str());
        // rmdir removes only an empty folder. Whatever a test puts into the folder must therefore
        // be listed in files or removed by the test itself.
        rmdir(dir.c_str());
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        files.push_back(path);
        return path;
    }
    // Signs a message built from the file name and the SHA-256 digest of the bytes, not the bytes
    // themselves. This ties a signature to one name as well as one content, and lets a test sign a
    // name and content that do not match the file on disk.
    static std::vector<uint8_t> Sign(EVP_PKEY* key, const std::string& name, const std::string& bytes)
    {
        uint8_t digest[32];
        unsigned int n = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
        std::string message = upSignedMessage(name, digest);
        std::vector<uint8_t> signature(64);
        size_t length = signature.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 does its own hashing, so no digest is named here and the message is signed in
        // one call, without separate update steps.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(ctx, signature.data(), &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size());
        EVP_MD_CTX_free(ctx);
        return signature;
    }

    std::string dir;
    std::vector<std::string> files;
    EVP_PKEY* pinned = nullptr;
    EVP_PKEY* unpinned = nullptr;
};

TEST_F(UpSignatureTest, OnlyAnUnchangedFileSignedByAPinnedKeyVerifies)
{
    const std::string bytes = "patch bytes\x01\x02";
    std::string path = Write("update.rtp", bytes);
    std::vector<uint8_t> good = Sign(pinned, "update.rtp", bytes);
    zInternetServices client(0u, 0u, 1u);
    EXPECT_TRUE(client.VerifySignature(path.c_str(), good.data(), 64));
    EXPECT_EQ(client.GetLastError(), 0u);

    std::string changed = bytes;
    // Flips the lowest bit of the fourth byte, which turns the 'c' of "patch" into 'b'. The length
    // stays the same.
    changed[3] ^= 1;
    std::string changedPath = Write("changed.rtp", changed);
    // Signed under the name of the changed file but over the original bytes, so the content is the
    // only thing that does not match. The copy named other.rtp is the reverse: same bytes,
    // different name.
    std::vector<uint8_t> forChanged = Sign(pinned, "changed.rtp", bytes);
    std::string renamed = Write("other.rtp", bytes);
    std::vector<uint8_t> byStranger = Sign(unpinned, "update.rtp", bytes);
    struct Case {
        const char* what;
        std::string path;
        const uint8_t* signature;
        uint32_t length;
        uint32_t status;
    } cases[] = {
        {"one byte changed", changedPath, forChanged.data(), 64, kupStatusBadSignature},
        {"another file name", renamed, good.data(), 64, kupStatusBadSignature},
        {"an unpinned key", path, byStranger.data(), 64, kupStatusBadSignature},
        {"a short signature", path, good.data(), 63, kupStatusBadSignature},
        {"no signature", path, nullptr, 64, kupStatusNoSignature},
        {"no file", dir + "/missing.rtp", good.data(), 64, kupStatusFileUnreadable},
    };
    // The same client runs through the cases after a success, so each refusal must set its own
    // code and not leave an earlier one standing.
    for (const Case& c : cases) {
        EXPECT_FALSE(client.VerifySignature(c.path.c_str(), c.signature, c.length)) << c.what;
        EXPECT_EQ(client.GetLastError(), c.status) << c.what;
    }
    zICTModule module;
    // The module itself answers a null path or signature with kupStatusNullArgument, whereas the
    // client reports a null signature as kupStatusNoSignature.
    EXPECT_EQ(module.ICSVerifySignature(nullptr, good.data(), 64), kupStatusNullArgument);
    EXPECT_EQ(module.ICSVerifySignature(path.c_str(), nullptr, 64), kupStatusNullArgument);
}

// A client whose configuration file is given.
class ConfiguredClient : public zInternetServices {
public:
    // The base is constructed before mConfig, and a virtual call from its constructor would not
    // reach the override below. The given path therefore counts only for calls made after
    // construction.
    explicit ConfiguredClient(std::string config) : zInternetServices(0u, 0u, 1u), mConfig(std::move(config)) {}
    void GetClientConfigPath(zpString& path) override { path.Assign(mConfig); }

private:
    std::string mConfig;
};

TEST_F(UpSignatureTest, KeysFromTheSettingVerifyAndABadSettingRefusesWithACode)
{
    // Removes the key that SetUp registered, so that a success below can come only from the keys
    // named in the setting.
    upClearTestSigningKeys();
    const std::string bytes = "signed by a configured key";
    std::string path = Write("update.rtp", bytes);
    std::vector<uint8_t> byConfigured = Sign(unpinned, "update.rtp", bytes);
    uint8_t raw[32];
    size_t length = sizeof raw;
    ASSERT_EQ(EVP_PKEY_get_raw_public_key(unpinned, raw, &length), 1);
    std::string hex;
    for (uint8_t b : raw) {
        // Room for two hex digits and the terminating zero. The 32 key bytes become 64 digits.
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    // The key sits between a comment line, a blank line and surrounding spaces, which the reader
    // of the file has to skip.
    std::string hexKeys = Write("keys.txt", "# trusted download keys\n\n  " + hex + "  \n");
    // The mode is set explicitly because the one a new file gets depends on the umask, and a key
    // file that the group may write is refused.
    chmod(hexKeys.c_str(), 0600);
    BIO* bio = BIO_new(BIO_s_mem());
    ASSERT_EQ(PEM_write_bio_PUBKEY(bio, unpinned), 1);
    char* pemData = nullptr;
    const long pemLength = BIO_get_mem_data(bio, &pemData);
    std::string pemKeys = Write("keys.pem", std::string(pemData, size_t(pemLength)));
    // pemData points into the memory of the BIO, so the BIO is freed only after Write has copied
    // the text to the file.
    BIO_free(bio);
    chmod(pemKeys.c_str(), 0600);
    std::string openKeys = Write("open.txt", hex + "\n");
    // 0620 adds write permission for the group. The key inside is valid, so the mode alone causes
    // the refusal.
    chmod(openKeys.c_str(), 0620);
    // Dropping two digits removes one byte and leaves 62 digits, a key of 31 bytes.
    std::string badKeys = Write("bad.txt", hex.substr(2) + "\n");
    chmod(badKeys.c_str(), 0600);
    auto config = [&](const std::string& name, const std::string& keys) {
        return Write(name, "[Signatures]\nTrustedKeys=" + keys + "\n");
    };
    struct Case {
        const char* what;
        std::string config;
        // 0 means the signature verifies. kupStatusBadConfig means the setting is there but cannot
        // be used; with no setting at all the check still runs and ends in kupStatusBadSignature,
        // as no accepted key fits.
        uint32_t status;
    } cases[] = {
        {"a hex key", config("hex.ini", hexKeys), 0},
        {"a PEM key", config("pem.ini", pemKeys), 0},
        {"no setting: only the built-in key", Write("none.ini", "[Connection]\n"), kupStatusBadSignature},
        {"a relative path", config("relative.ini", "keys.txt"), kupStatusBadConfig},
        {"a missing file", config("missing.ini", dir + "/none.txt"), kupStatusBadConfig},
        {"a folder", config("folder.ini", dir), kupStatusBadConfig},
        {"a file the group may write", config("open.ini", openKeys), kupStatusBadConfig},
        {"a key of the wrong length", config("bad.ini", badKeys), kupStatusBadConfig},
    };
    for (const Case& c : cases) {
        ConfiguredClient client(c.config);
        EXPECT_EQ(client.VerifySignature(path.c_str(), byConfigured.data(), 64), c.status == 0) << c.what;
        EXPECT_EQ(client.GetLastError(), c.status) << c.what;
    }
    // Clears the configuration file setting, since the ini files written here are deleted in
    // TearDown.
    upSetClientConfigFile(nullptr);
}

TEST_F(UpSignatureTest, FetchFileAddressCopiesIntoAPrivateNewFile)
{
    std::string source = Write("source.txt", "local copy");
    zInternetServices client(0u, 0u, 1u);
    // The folder and the address in the host's form and in the framework's.
    const std::vector<std::pair<std::string, std::string>> forms = {
        {dir, "file://" + source},
        {fvplatform::ToFrameworkPath(dir) + "\\", "file://" + fvplatform::ToFrameworkPath(source)},
    };
    for (const auto& [folder, address] : forms) {
        zpString path;
        // The progress callback has no captures and can reach only static data. A static is
        // initialised once, so it is cleared for each round of the loop.
        static std::vector<uint32_t> events;
        events.clear();
        ASSERT_TRUE(client.FetchFileAddress(address.c_str(), folder.c_str(), path,
                                            [](uint32_t event, upProgressRecord* record) {
                                                events.push_back(event);
                                                EXPECT_EQ(record->field[2], 3u);
                                            }))
            << folder;
        const std::string host = fvplatform::ToHostPath(path.GetText());
        // Listed before the checks that follow, so that TearDown removes the copy even if an
        // assertion ends the test early. Once the copy has been deleted below, the extra unlink
        // does no harm.
        files.push_back(host);
        // rfind with position 0 can match only at the start, so this tests that the new file lies
        // in the given folder and has a name beginning with "wzn".
        EXPECT_EQ(host.rfind(dir + "/wzn", 0), 0u) << path.GetText();
        std::string copied;
        zpError error(kNoError);
        EXPECT_TRUE(zInternetServices::ReadWholeFile(error, path.GetText(), copied).IsOK());
        EXPECT_EQ(copied, "local copy");
        EXPECT_EQ(events, (std::vector<uint32_t>{0, 1}));
        struct stat st {};
        ASSERT_EQ(stat(host.c_str(), &st), 0);
        // The mask keeps the permission bits and drops the file type. 0600 lets the owner read and
        // write and gives others nothing.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The quiet delete takes the framework's form as well.
        zInternetServices::DeleteFileQuietly(path.GetText());
        EXPECT_NE(stat(host.c_str(), &st), 0) << path.GetText();
    }

    // A source that is not there leaves no temporary behind.
    zpString none;
    // Entries are counted before and after the failed fetch, which catches a leftover under any
    // name.
    const size_t before = std::distance(std::filesystem::directory_iterator(dir), {});
    EXPECT_FALSE(client.FetchFileAddress((dir + "/missing").c_str(), dir.c_str(), none, nullptr));
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {})), before);
    // The framework's own error for a file that is not there.
    std::string copied;
    zpError error(kNoError);
    EXPECT_EQ(zInternetServices::ReadWholeFile(error, (dir + "/missing").c_str(), copied).GetCode(), 117);
}

// The names of the fetch's temporaries in folder.
std::vector<std::string> Temporaries(const std::string& folder)
{
    // Collects full paths and not bare names, so that callers can rename or unlink them directly.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("wzn", 0) == 0)
            names.push_back(entry.path().string());
    return names;
}

// Issue #233: the copy goes through the descriptor the unique name was made with. A neighbour
// who renames a link over the new name before the copy (here at the first progress event)
// gets nothing written through it, and the fetch does not hand out the name it lost.
TEST_F(UpSignatureTest, FetchFileAddressWritesThroughItsOwnDescriptor)
{
    const std::string source = Write("source.txt", "downloaded bytes");
    const std::string victim = Write("victim.txt", "root's file");
    static std::string folder;
    static std::string target;
    // The statics pass values to a callback without captures. They are assigned here and not
    // initialised at their declaration, which would keep the first run's folder if the test were
    // repeated in one process.
    folder = dir;
    target = victim;
    zInternetServices client(0u, 0u, 1u);
    zpString path;
    const bool fetched = client.FetchFileAddress(("file://" + source).c_str(), dir.c_str(), path,
                                                 [](uint32_t event, upProgressRecord*) {
                                                     // Event 0 comes while the new file exists but before
                                                     // the bytes are copied, which is the moment the swap
                                                     // has to happen.
                                                     if (event != 0)
                                                         return;
                                                     for (const std::string& temp : Temporaries(folder)) {
                                                         const std::string link = folder + "/link.tmp";
                                                         // symlink fails if the name exists, so the link is
                                                         // made under a spare name first and then moved over
                                                         // the temporary by rename, which replaces the old
                                                         // entry in one step.
                                                         ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
                                                         ASSERT_EQ(::rename(link.c_str(), temp.c_str()), 0);
                                                     }
                                                 });
    EXPECT_FALSE(fetched) << path.GetText();
    // If the copy had opened the temporary by its name again, it would have followed the link and
    // "downloaded bytes" would stand here.
    EXPECT_EQ(fvtest::ReadAll(victim), "root's file");
    // The swapped link is still in the folder and would keep rmdir from removing it. Unlinking it
    // removes the link and not the file it points to.
    for (const std::string& temp : Temporaries(dir))
        files.push_back(temp);
}

// Issue #233: a FIFO (or anything else that is no regular file) as the source is refused at
// once and leaves no temporary behind. Should the fetch wait for a writer after all, the
// test plays one until it returns, so a failure is a failure and not a hang.
TEST_F(UpSignatureTest, FetchFileAddressRefusesASourceThatIsNoRegularFile)
{
    const std::string fifo = dir + "/source.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    files.push_back(fifo);
    // This folder is not added to files, because unlink does not remove folders. It is removed at
    // the end of the test, before TearDown removes its parent.
    const std::string folderSource = dir + "/source.dir";
    ASSERT_EQ(::mkdir(folderSource.c_str(), 0700), 0);
    for (const std::string& source : {fifo, folderSource}) {
        SCOPED_TRACE(source);
        zInternetServices client(0u, 0u, 1u);
        zpString path;
        const std::string address = "file://" + source;
        // Runs the fetch on a thread of its own so that this one can time it. The future is
        // declared after the objects the lambda refers to, and its destructor waits for the
        // thread, so those objects outlive the call.
        auto fetch = std::async(std::launch::async, [&] {
            return client.FetchFileAddress(address.c_str(), dir.c_str(), path, nullptr);
        });
        bool waited = false;
        while (fetch.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            waited = true;
            // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody has it open for
            // reading. When it succeeds, closing it again gives the waiting reader an end of file
            // and lets the fetch return.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        // A refusal that took longer than two seconds counts as a failure too, even if its result
        // was right.
        EXPECT_FALSE(waited);
        EXPECT_FALSE(fetch.get()) << path.GetText();
        const std::vector<std::string> left = Temporaries(dir);
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(left.empty()) << left.front();
        files.insert(files.end(), left.begin(), left.end());
    }
    ::rmdir(folderSource.c_str());
}

} // namespace
