// zInternetServices: the shared module, opening addresses, and fetching and posting.

#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Platform/Win32/Win32File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Update/upICModule.h"
#include "Src/High/SS/Update/upUpdateProgress.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPath.h"
#include "Src/Win/Af/AppFrame/afProgress.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

void zupRegisterInetResources();

namespace {

constexpr uint16_t kConnectingStringId = 11584;
constexpr size_t kReplyChars = 281;

struct SharedState {
    zICTModule* instance = nullptr;
    uint16_t useCount = 0;
    uint32_t quiet = 0;
    uint16_t busy = 0;
    uint16_t done = 0;
    uint32_t transferResult = 0;
    char reply[kReplyChars + 1] = {};
    uint16_t cancelRequest = 0;
    std::mutex cancelLock;  // guards cancelRequest only
};

SharedState& G()
{
    static SharedState state;
    return state;
}

void EnsureResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        zafEnsureFrameResources();
        zupRegisterInetResources();
    });
}

void CompletionSink(uint32_t kind, const void* record) { zInternetServices::OnRequestComplete(kind, record); }

// A path in the framework's form names its host file; a host path stays as it is.
std::string HostPathOf(const std::string& path)
{
    return path.empty() || path[0] == '/' ? path : fvplatform::ToHostPath(path.c_str());
}


// How long one pass of the wait blocks on the transfer before it looks at
// the message queue again.
constexpr uint32_t kWaitSliceMs = 20;

bool StartsWithLower(const char* text, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (!text || std::strlen(text) <= n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

uint8_t ClassOf(unsigned char c)
{
    if (c < 32 || c >= 127)
        return 0;
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '@' || c == '_')
        return 0xF;
    if (c == '+')
        return 2 | 4 | 8;
    if (c == '/')
        return 4 | 8;
    if (c == ':')
        return 8;
    return 0;
}

} // namespace

// ---- construction ---------------------------------------------------------------

zInternetServices::zInternetServices(uint16_t openInternet, uint32_t quiet, uint32_t contextA, zpError& rError,
                                     uint32_t contextC, uint32_t contextB)
{
    Init(openInternet, quiet, contextA, &rError, contextB, contextC, 0);
}

zInternetServices::zInternetServices(uint16_t openInternet, uint32_t quiet, uint32_t contextA, zpError& rError,
                                     uint32_t contextB)
{
    Init(openInternet, quiet, contextA, &rError, contextB, 0, kupErrInetNotOpened);
}

zInternetServices::zInternetServices(uint32_t contextA, uint32_t quiet)
{
    Init(0, quiet, contextA, nullptr, 1, 0, 0);
}

zInternetServices::zInternetServices(uint32_t contextB, uint32_t contextA, uint32_t quiet)
{
    Init(0, quiet, contextA, nullptr, contextB, 0, 0);
}

void zInternetServices::Init(uint16_t openInternet, uint32_t quiet, uint32_t contextA, zpError* rError,
                             uint32_t contextB, uint32_t contextC, uint32_t notOpenedError)
{
    mContextA = contextA;
    mContextB = contextB;
    mContextC = contextC;
    G().done = 0;
    {
        std::lock_guard<std::mutex> guard(G().cancelLock);
        G().cancelRequest = 0;
    }
    G().quiet = quiet;
    upSetCompletionSink(CompletionSink);
    if (rError)
        *rError = kNoError;
    if (!openInternet)
        return;
    // The messages below load from the frame's resources, whatever module
    // the host has made current.
    zafResourceContext resources;
    if (!EnsureInternetSetup()) {
        if (rError)
            *rError = kupErrSetupNotDone;
        return;
    }
    if (!AcquireSharedModule()) {
        if (rError)
            *rError = kupErrNoSharedInstance;
        return;
    }
    mSharedHeld = 1;
    uint32_t cell = 0;
    mInternetHandle = G().instance->ICOpenInet(&cell);
    if (mInternetHandle == 0 || cell != 0) {
        uint32_t code = notOpenedError != 0 ? notOpenedError : (cell != 0 ? cell : kupErrInetNotOpened);
        if (rError)
            *rError = ToError(code);
        if (!G().quiet)
            ShowError(code, 0, 0);
        return;
    }
    mOpenAtConstruction = 1;
}

zInternetServices::~zInternetServices()
{
    if (G().instance && mOpenAtConstruction) {
        G().instance->ICCloseInet(mInternetHandle);
        if (!mAddressOpened)
            G().instance->ICDisconnect(mOwnerWindow);
    }
    if (mSharedHeld)
        ReleaseSharedModule();
}

// ---- the shared instance ----------------------------------------------------------

bool zInternetServices::AcquireSharedModule()
{
    SharedState& g = G();
    if (g.instance) {
        ++g.useCount;
        return true;
    }
    g.instance = new zICTModule();
    if (g.instance->GetInitResult() == 0) {
        g.useCount = 1;
        return true;
    }
    delete g.instance;
    g.instance = nullptr;
    g.useCount = 0;
    return false;
}

void zInternetServices::ReleaseSharedModule()
{
    SharedState& g = G();
    if (g.instance && g.useCount > 0 && --g.useCount == 0) {
        delete g.instance;
        g.instance = nullptr;
    }
}

zICTModule* zInternetServices::GetSharedModule() { return G().instance; }
uint16_t zInternetServices::GetUseCount() { return G().useCount; }

// ---- addresses and setup ------------------------------------------------------------

uint16_t zInternetServices::OpenAddress(const char* address)
{
    zafResourceContext resources;
    zICBModule module;
    if (!EnsureInternetSetup() || module.GetInitResult() != 0)
        return 0;
    ShowConnecting();
    uint32_t result = module.ICOpenUrl(0, address);
    if (result != 0) {
        ShowError(result, 0, 0);
        return 0;
    }
    mAddressOpened = 1;
    return 1;
}

zpError zInternetServices::OpenAddressWithSuffix(const char* address, const char* suffix, uint32_t)
{
    zafResourceContext resources;
    zICBModule module;
    // A setup left undone is no success, though the library started.
    if (!EnsureInternetSetup() || module.GetInitResult() != 0)
        return ToError(module.GetInitResult() != 0 ? module.GetInitResult() : kupErrSetupNotDone);
    std::string whole = std::string(address ? address : "") + (suffix ? suffix : "");
    ShowConnecting();
    uint32_t result = module.ICOpenUrl(0, whole.c_str());
    if (result != 0) {
        ShowError(result, 0, 0);
        return ToError(result);
    }
    mAddressOpened = 1;
    return zpError(kNoError);
}

bool zInternetServices::IsInternetSetUp()
{
    zICBModule module;
    return module.ICNeedsInternetSetup() == 0;
}

bool zInternetServices::EnsureInternetSetup() { return IsInternetSetUp() || RunInternetSetup(); }

bool zInternetServices::RunInternetSetup()
{
    zICBModule module;
    if (module.GetInitResult() != 0)
        ShowError(module.GetInitResult(), 0, 0);
    uint32_t result = module.ICRunInternetSetupEx(nullptr);
    if (result != 0 && result != kupStatusSetupCancelled)
        ShowError(result, 0, 0);
    return result == 0;
}

bool zInternetServices::RunInternetSetupForActiveWindow()
{
    zICBModule module;
    if (module.GetInitResult() != 0)
        ShowError(module.GetInitResult(), 0, 0);
    unsigned char block[524] = {};
    uint32_t owner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetActiveWindow()));
    std::memcpy(block, &owner, sizeof owner);
    uint32_t result = module.ICRunInternetSetupEx(block);
    if (result != 0 && result != kupStatusSetupCancelled)
        ShowError(result, 0, 0);
    return result == 0;
}

// Present: the library answers its entry points and its transport started.
bool zInternetServices::IsClientPresent() { return upCurrentEntryTable().ICInitialize && upTransportStarted(); }

std::string zInternetServices::JoinFolderFile(std::string folder, const char* name)
{
    const bool host = !folder.empty() && folder[0] == '/';
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += host ? '/' : '\\';
    return folder + name;
}

void zInternetServices::GetClientConfigPath(zpString& path)
{
    path.Assign(JoinFolderFile(zafGetProgramDirectory().GetText(), "wznic.ini"));
}

// ---- messages ---------------------------------------------------------------------

void zInternetServices::ShowConnecting()
{
    EnsureResources();
    zpError error(kNoError);
    zafString text(error, kConnectingStringId);
    if (text.IsEmpty())
        return;
    {
        zafProgressBox box(kConnectingStringId, 9, 0, 0, 0, 0);
        Sleep(1000);
    }
}

uint32_t zInternetServices::ShowError(uint32_t code, uint32_t window, uint32_t flags)
{
    uint32_t result = 0;
    if (code < 2100 || code > 2499) {
        zICEModule module;
        result = module.ICShowError(code, window, flags);
    }
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) {
        char text[64];
        std::snprintf(text, sizeof text, "Internet Client error number:  %u", code);
        MessageBoxA(nullptr, text, nullptr, MB_OK);
    }
    return result;
}

zpError zInternetServices::GetErrorText(zpError& rError, uint32_t code, zpString& text)
{
    zICEModule module;
    char buffer[512] = {};
    uint32_t result = module.ICGetErrorString(code, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    rError = result == 0 ? text.Assign(buffer) : ToError(result);
    return rError;
}

zpError zInternetServices::GetLastErrorText(zpString& text)
{
    zpError error(kNoError);
    return GetErrorText(error, mLastError, text);
}

bool zInternetServices::IsQuiet() { return G().quiet != 0; }
void zInternetServices::SetQuiet(uint16_t quiet) { G().quiet = quiet ? 1 : 0; }

// ---- completion, cancel, busy -------------------------------------------------------

void zInternetServices::RequestCancel()
{
    std::lock_guard<std::mutex> guard(G().cancelLock);
    G().cancelRequest = 1;
}

bool zInternetServices::IsCancelRequested()
{
    std::lock_guard<std::mutex> guard(G().cancelLock);
    return G().cancelRequest != 0;
}

uint32_t zInternetServices::OnRequestComplete(uint32_t kind, const void* notification)
{
    SharedState& g = G();
    if (kind != 1 || !notification)
        return g.transferResult;
    const auto* bytes = static_cast<const unsigned char*>(notification);
    std::memcpy(&g.transferResult, bytes, sizeof g.transferResult);
    std::snprintf(g.reply, sizeof g.reply, "%.*s", static_cast<int>(kReplyChars),
                  reinterpret_cast<const char*>(bytes + 8));
    g.done = 1;
    std::lock_guard<std::mutex> guard(g.cancelLock);
    if (g.cancelRequest)
        g.transferResult = 0;
    return g.transferResult;
}

zpError zInternetServices::BeginBusy(zpError& rError)
{
    if (G().busy) {
        rError = kupErrBusy;
        return rError;
    }
    G().busy = 1;
    rError = kNoError;
    return rError;
}

bool zInternetServices::IsBusy() { return G().busy != 0; }
void zInternetServices::EndBusy() { G().busy = 0; }

// ---- connection -------------------------------------------------------------------

// The other online service's client would take the line over: keep it out of the way.
void zInternetServices::MinimizeOtherService()
{
    if (HWND other = FindWindowA("AOL Frame25", nullptr))
        ShowWindow(other, SW_MINIMIZE);
}

zpError zInternetServices::Connect(zpError& rError)
{
    zICTModule module;
    uint32_t outcome = 0;
    if (!EnsureInternetSetup() && module.GetInitResult() != 0) {
        outcome = module.GetInitResult();
    } else {
        if (!mOpenAtConstruction) {
            uint32_t cell = 0;
            mInternetHandle = module.ICOpenInet(&cell);
            if (mInternetHandle == 0 || cell != 0)
                outcome = cell != 0 ? cell : kupErrInetNotOpened;
        }
        if (outcome == 0)
            outcome = module.ICConnect(mOwnerWindow);
        if (outcome == 0) {
            MinimizeOtherService();
            mOpenAtConstruction = 1;
        }
    }
    rError = ToError(outcome);
    return rError;
}

bool zInternetServices::IsConnected(uint32_t* result, uint32_t* value)
{
    if (!G().instance)
        return false;
    uint32_t state = 0;
    uint32_t second = 0;
    uint32_t call = G().instance->ICGetConnectedState(&state, &second);
    if (result)
        *result = call;
    if (value)
        *value = second;
    return state == 1;
}

std::string zInternetServices::LoadClientString(uint16_t id)
{
    EnsureResources();
    zpError error(kNoError);
    zafString text(error, id);
    return error.IsOK() ? std::string(text.GetText()) : std::string();
}

zpError zInternetServices::GetTempFolder(zpError& rError, zpString& folder)
{
    return zafGetTempDirectory(rError, folder);
}

void zInternetServices::DeleteFileQuietly(const char* path)
{
    if (path && *path)
        (void)fvplatform::CrtRemove(path);
}

CFrameWnd* zInternetServices::FindOtherServiceWindow(const char* className, const char* title)
{
    HWND window = FindWindowA(className, title);
    // Only a window the class library made has a frame object; a bare handle is no service window.
    return window != nullptr ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

zpError zInternetServices::ToError(uint32_t code)
{
    if (code <= 0xFFFF)
        return zpError(static_cast<Error_t_t>(code));
    mLastError = code;
    return zpError(static_cast<Error_t_t>(kupErrLibraryStatus));
}

// ---- transfers --------------------------------------------------------------------

struct zInternetServices::TransferArgs {
    Kind kind = Kind::GetFile;
    const char* address = nullptr;
    const char* folder = nullptr;
    const std::string* body = nullptr;
    const char* textA = nullptr;
    const char* textB = nullptr;
    uint32_t pass = 0;
    const char* httpTextA = nullptr;
    const char* httpTextB = nullptr;
    int32_t httpNumber = -1;
    uint8_t useSsl = 0;
    bool deleteReplyOnFailure = true;
    // A download's bytes go to the tracker, its percentages to the function.
    zafUpdateProgress* tracker = nullptr;
    upProgressFunction progress = nullptr;
};

namespace {

void ReportReceived(zafUpdateProgress& tracker, upProgressFunction progress, uint32_t bytes)
{
    tracker.SetItemBytesDone(bytes);
    if (progress) {
        upProgressRecord record{};
        record.field[3] = tracker.GetItemPercent();
        record.field[5] = tracker.GetTotalPercent();
        progress(0, &record);
    }
}

} // namespace

uint32_t zInternetServices::RunTransfer(const TransferArgs& args, zafString& reply)
{
    zpError busy(kNoError);
    if (BeginBusy(busy).IsError())
        return kupErrBusy;
    zafResourceContext resources;
    SharedState& g = G();

    zpString configPath;
    GetClientConfigPath(configPath);
    upSetClientConfigFile(configPath.GetText());
    upSetCompletionSink(CompletionSink);

    uint32_t cell = 0;
    uint32_t result = 0;
    bool acquired = false;
    bool opened = false;
    uint32_t inet = mInternetHandle;
    zICTModule module;
    zICEModule errors;
    if (!EnsureInternetSetup()) {
        result = kupTransferFailed;
    } else if (args.kind == Kind::GetFile && (module.GetInitResult() != 0 || errors.GetInitResult() != 0)) {
        result = kupTransferFailed;
    } else {
        do {
            if (!mOpenAtConstruction) {
                inet = module.ICOpenInet(&cell);
                if (inet == 0 || cell != 0) {
                    result = cell != 0 ? cell : kupErrInetNotOpened;
                    break;
                }
                opened = true;
            }
            if ((result = module.ICConnect(mOwnerWindow)) != 0)
                break;
            MinimizeOtherService();
            uint32_t request = 0;
            switch (args.kind) {
            case Kind::GetFile:
                request = module.ICGetFileRequest(&cell, inet, args.address, args.folder, args.pass);
                break;
            case Kind::SendData:
                request = module.ICSendDataRequest(&cell, inet, args.address,
                                                   reinterpret_cast<const uint8_t*>(args.body->data()),
                                                   static_cast<uint32_t>(args.body->size()), args.folder, args.pass);
                if (request && cell == 0 && (args.httpTextA || args.httpNumber != -1) &&
                    (result = module.ICSetHTTPInfo(request, args.httpTextA, args.httpTextB, args.httpNumber)) != 0)
                    break;
                if (request && cell == 0 && args.useSsl)
                    module.ICSetSSLInfo(request, 1);
                break;
            case Kind::SendFile:
                request = module.ICSendFileRequest(&cell, inet, args.address, args.textA, args.textB, args.pass);
                if (request && cell == 0 && args.httpNumber != -1 &&
                    ((result = module.ICSetHTTPInfo(request, nullptr, nullptr, args.httpNumber)) != 0 ||
                     (result = module.ICSetSSLInfo(request, 0)) != 0))
                    break;
                break;
            }
            if (result != 0)
                break;
            if (request == 0 || cell != 0) {
                // No request without a number is still no success.
                result = cell != 0 ? cell : kupStatusBadHandle;
                break;
            }
            acquired = AcquireSharedModule();
            if (acquired)
                g.instance->ICSetTransmitCookies(request);
            if ((result = module.ICInitiate(inet, request, mOwnerWindow)) != 0)
                break;
            // The transfer moves only while it is polled; between slices the
            // thread's messages are handled, so a handler can ask to cancel.
            while (!g.done) {
                if (IsCancelRequested())
                    module.ICCancel(inet, request);
                auto before = std::chrono::steady_clock::now();
                if (module.ICPoll(inet, request, kWaitSliceMs) == 0 && !g.done) {
                    // Gone without a report: never wait forever.
                    g.transferResult = kupStatusBadHandle;
                    g.done = 1;
                }
                auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - before)
                                  .count();
                fvplatform::AdvanceVirtualClock(static_cast<DWORD>(waited));
                uint32_t received = 0;
                if (args.tracker && !g.done && module.ICGetReceivedBytes(inet, request, &received) == 0)
                    ReportReceived(*args.tracker, args.progress, received);
                MSG message;
                if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&message);
                    DispatchMessageA(&message);
                }
            }
            result = g.transferResult;
            // The whole file, also when it came within one slice.
            struct stat st{};
            if (args.tracker && result == 0 && g.reply[0] && ::stat(g.reply, &st) == 0)
                ReportReceived(*args.tracker, args.progress, st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                                                  : static_cast<uint32_t>(st.st_size));
        } while (false);
    }

    if (!IsQuiet() && result != 0)
        ShowError(result, 0, 0);
    zpError assigned = reply.Assign(g.reply);
    if (result == 0 && assigned.IsError())
        result = assigned.GetCode();
    g.done = 0;
    g.reply[0] = 0;
    {
        std::lock_guard<std::mutex> guard(g.cancelLock);
        if (g.cancelRequest) {
            result = kupTransferCancelled;
            g.cancelRequest = 0;
        }
    }
    if (opened) {
        module.ICCloseInet(inet);
        module.ICDisconnect(mOwnerWindow);
    }
    if (result != 0 && (args.kind != Kind::SendData || args.deleteReplyOnFailure))
        DeleteFileQuietly(reply.GetText());
    if (result != 0 && result != kupTransferCancelled) {
        mLastError = result;
        result = kupTransferFailed;
    } else {
        mLastError = 0;
    }
    if (acquired)
        ReleaseSharedModule();
    g.busy = 0;  // set by this call's BeginBusy
    return result;
}

uint32_t zInternetServices::GetFileRequest(const char* address, const char* folder, zafString& reply, uint32_t pass,
                                          zafUpdateProgress* tracker, upProgressFunction progress)
{
    TransferArgs args;
    args.tracker = tracker;
    args.progress = progress;
    args.kind = Kind::GetFile;
    args.address = address;
    args.folder = folder;
    args.pass = pass;
    return RunTransfer(args, reply);
}

zpError zInternetServices::SendDataRequest(zpError& rError, const char* address, const std::string& body,
                                           const char* folder, zafString& reply, uint32_t pass, const char* httpTextA,
                                           uint16_t deleteReplyOnFailure, int32_t httpNumber, const char* httpTextB,
                                           uint8_t useSsl)
{
    TransferArgs args;
    args.kind = Kind::SendData;
    args.address = address;
    args.folder = folder;
    args.body = &body;
    args.pass = pass;
    args.httpTextA = httpTextA;
    args.httpTextB = httpTextB;
    args.httpNumber = httpNumber;
    args.useSsl = useSsl;
    args.deleteReplyOnFailure = deleteReplyOnFailure != 0;
    rError = ToError(RunTransfer(args, reply));
    return rError;
}

zpError zInternetServices::SendDataRequestText(zpError& rError, const char* address, const zpString& body,
                                               const char* folder, zafString& reply, uint32_t pass,
                                               const char* httpTextA, uint16_t deleteReplyOnFailure,
                                               int32_t httpNumber, const char* httpTextB, uint8_t useSsl)
{
    std::string bytes(body.GetText(), body.GetLength());
    return SendDataRequest(rError, address, bytes, folder, reply, pass, httpTextA, deleteReplyOnFailure, httpNumber,
                           httpTextB, useSsl);
}

zpError zInternetServices::SendFileRequest(zpError& rError, const char* address, const char* textA,
                                           const char* textB, zafString& reply, uint32_t pass, int32_t httpNumber)
{
    TransferArgs args;
    args.kind = Kind::SendFile;
    args.address = address;
    args.textA = textA;
    args.textB = textB;
    args.pass = pass;
    args.httpNumber = httpNumber;
    rError = ToError(RunTransfer(args, reply));
    return rError;
}

bool zInternetServices::VerifySignature(const char* path, const uint8_t* signature, uint32_t length)
{
    zICTModule module;
    if (module.GetInitResult() != 0)
        return false;
    // The trusted keys are a setting of this client's configuration.
    zpString configPath;
    GetClientConfigPath(configPath);
    upSetClientConfigFile(configPath.GetText());
    uint32_t check = signature ? module.ICSVerifySignature(path, signature, length) : kupStatusNoSignature;
    mLastError = check;
    return check == 0;
}

bool zInternetServices::FetchFileAddress(const char* address, const char* folder, zpString& path,
                                         upProgressFunction progress)
{
    if (!address || !folder || !*folder)
        return false;
    std::string source = address;
    if (IsFileAddress(address))
        source.erase(0, 7);
    // Either text may be in the framework's form or the host's.
    const std::string hostSource = HostPathOf(source);
    const std::string hostFolder = HostPathOf(folder);
    if (hostSource.empty() || hostFolder.empty())
        return false;
    // Issue #233: the unique name and the private descriptor are made in one step and the
    // copy goes through that descriptor: opened again by name, a link a neighbour renamed
    // over the name would take the bytes into another file.
    std::string hostTemp = hostFolder;
    if (hostTemp.back() != '/')
        hostTemp += '/';
    hostTemp += "wznXXXXXX.TMP";
    const int out = mkostemps(hostTemp.data(), 4, O_CLOEXEC);  // new and private (0600)
    if (out < 0)
        return false;
    upProgressRecord record{};
    record.field[2] = 3;
    if (progress)
        progress(0, &record);
    // The source is opened once and without waiting (a FIFO would wait for a writer for
    // ever), and only a regular file is read.
    bool ok = false;
    const int in = open(hostSource.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st{};
    if (in >= 0 && fstat(in, &st) == 0 && S_ISREG(st.st_mode)) {
        ok = true;
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            for (ssize_t done = 0; ok && done < n;) {
                const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                ok = w > 0;
                done += w > 0 ? w : 0;
            }
            if (!ok)
                break;
        }
    }
    if (in >= 0)
        close(in);
    // The name must still be the file written: one taken over is left to whoever took it.
    struct stat written{};
    struct stat named{};
    const bool ours = fstat(out, &written) == 0 && lstat(hostTemp.c_str(), &named) == 0 &&
                      written.st_dev == named.st_dev && written.st_ino == named.st_ino;
    ok = close(out) == 0 && ok && ours;
    if (ok) {
        // The name in the folder's own form.
        std::string name = folder;
        if (name.back() != '/' && name.back() != '\\')
            name += name[0] == '/' ? '/' : '\\';
        name += hostTemp.substr(hostTemp.rfind('/') + 1);
        ok = path.Assign(name).IsOK();
    }
    if (!ok) {
        if (ours)
            unlink(hostTemp.c_str());
        return false;
    }
    if (progress)
        progress(1, &record);
    return true;
}

uint32_t zInternetServices::SetTransmitCookies(uint32_t request)
{
    return G().instance ? G().instance->ICSetTransmitCookies(request) : kupStatusNoInstance;
}

bool zInternetServices::IsWebAddress(const char* text) { return StartsWithLower(text, "https://"); }

bool zInternetServices::IsFileAddress(const char* text) { return StartsWithLower(text, "file://"); }

void zInternetServices::EscapeAddressText(const char* in, std::string& out, uint32_t classBits)
{
    static const char kHex[] = "0123456789ABCDEF";
    out.clear();
    for (const char* p = in ? in : ""; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (ClassOf(c) & classBits) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

void zInternetServices::UnescapeAddressText(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" and the two characters after it are one byte, whatever they are; one too
        // near the end to have two stays as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(static_cast<uint8_t>(16 * HexDigitValue(text[i + 1]) + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out += text[i];
        }
    }
    text = out;
}

int zInternetServices::HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 87;
}

int zInternetServices::EncodeQueryValue(const char* in, std::string& out)
{
    static const char kHex[] = "0123456789ABCDEF";
    out.clear();
    for (const char* p = in ? in : ""; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return 1;
}

zpError zInternetServices::ReadWholeFile(zpError& rError, const char* path, std::string& text)
{
    // The framework's file: the first failing step's error is the result.
    rError = kNoError;
    zosFile file(rError, zpString(path ? path : ""));
    if (rError.IsOK())
        file.Open(rError, zosFile::kAccessRead, true);
    if (rError.IsError())
        return rError;
    const uint32_t size = file.GetSize();
    std::string bytes(size_t(size) + 1, '\0');
    uint32_t got = 0;
    if (size > 0)
        file.Read(rError, bytes.data(), size, got);
    const zpError closed = file.Close();
    if (rError.IsOK())
        rError = closed;
    if (rError.IsOK()) {
        bytes.resize(got);
        text = std::move(bytes);
    }
    return rError;
}
