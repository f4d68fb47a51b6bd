// The built-in internet-connection library: its entry points, requests, keys and transfers.

#include "Src/High/SS/Update/upInetLib.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Net/HttpsTransfer.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/High/SS/Update/upSignKey.h"

namespace {

using fvplatform::net::HttpsOptions;
using fvplatform::net::HttpsResult;
using fvplatform::net::HttpsTransfer;

// The key a download's signature verifies with by default. Its private half is in no part of
// this project and nothing here signs with it (the tests add throwaway keys of their own), so
// a release names its own keys: "TrustedKeys" in the client configuration's [Signatures]
// section names a file of others.
const uint8_t kPinnedKeys[][kupPublicKeyBytes] = {
    {0x67, 0x17, 0x70, 0xd9, 0xb2, 0xa2, 0x7e, 0xfa, 0x6e, 0x73, 0xae, 0xa5, 0xc3, 0xe2, 0xc2, 0x4a,
     0x2e, 0x80, 0x8c, 0x87, 0x19, 0xea, 0x47, 0xab, 0x2e, 0xba, 0x68, 0xd7, 0x2c, 0xd2, 0x34, 0x5b},
};
// Every signed message starts with this text, so a signature made with the same key for another
// purpose does not verify here. Changing one character makes all signatures made with it fail.
const char kSignatureContext[] = "Formovar download signature 1";

// GetFile sends no body and is the one kind that needs usable signature keys before it starts.
// SendData and SendFile both post a body, and differ in when that body is read.
enum class Kind { GetFile, SendData, SendFile };

// One transfer from creation to its report. MakeRequest files it under a handle, StartTransfer
// opens its file and connection, Poll drives it, and it is erased after the report, after a failed
// start or with its inet.
struct Request {
    Kind kind = Kind::GetFile;
    uint32_t inet = 0;
    std::string address;
    std::string folder;
    // For SendData this is filled when the request is made, for SendFile only at the start, so the
    // file is posted as it stands then.
    std::string body;
    std::string bodyFile;  // send-file: the file whose bytes are posted
    std::string contentType;
    std::string path;      // the received file
    // -1 means no file is open. GetReceivedBytes relies on this to give 0 bytes before the start.
    int fd = -1;
    bool started = false;
    // Set by Report, so that one transfer reaches the sink at most once.
    bool reported = false;
    // Null until StartTransfer has created the received file. Poll and Cancel test it to tell a
    // waiting request from a running one.
    std::unique_ptr<HttpsTransfer> transfer;
};

// The state shared by all entry points. The mutex is not recursive, so helpers such as
// MakeRequest, Find and StartTransfer expect the caller to hold it and must not take it again.
struct Library {
    std::mutex lock;
    // Inets and requests draw from the same counter, so the first inet may be 1 and its first
    // request 2. Starting at 1 leaves 0 free to mean that no request was made.
    uint32_t nextHandle = 1;
    // Only the presence of a handle counts; the bool is never read.
    std::map<uint32_t, bool> inets;
    std::map<uint32_t, std::unique_ptr<Request>> requests;
    // With no sink set, Report still closes the file and removes a failed download.
    upCompletionSink sink = nullptr;
    std::string configFile;
    std::vector<std::vector<uint8_t>> testKeys;
    bool connected = false;
    // Null selects kBuiltIn.
    const upEntryTable* table = nullptr;
};

// The object is built on the first call, so it is ready even for code that runs during static
// initialisation, and C++ makes that first call thread-safe.
Library& L()
{
    static Library library;
    return library;
}

// Null passes, so a caller that needs the text must test for null itself. A text of exactly
// kupMaxText characters still fits.
bool TextFits(const char* text) { return !text || std::strlen(text) <= kupMaxText; }

// Moves a transport result into its own range above kupStatusTransferBase: result 3 becomes base +
// 3. StatusText subtracts the base again to find the message.
uint32_t TransferStatus(HttpsResult result)
{
    return result == fvplatform::net::kHttpsOk ? 0 : kupStatusTransferBase + static_cast<uint32_t>(result);
}

// Ends a transfer: closes its file, removes it on failure, then tells the sink. Closing comes
// first so that the sink finds the descriptor already released. It must run without the lock held.
void Report(Request& request, uint32_t result)
{
    if (request.reported)
        return;
    // Set before the sink runs, so a Poll of the same handle from inside the sink returns 0 and
    // does not report again.
    request.reported = true;
    if (request.fd >= 0) {
        close(request.fd);
        request.fd = -1;
    }
    // A failed download leaves nothing behind.
    if (result != 0 && !request.path.empty())
        unlink(request.path.c_str());
    upCompletionRecord record{};
    record.result = result;
    // The path is passed on even after a failure, when the file is already gone; the receiver has
    // to look at result first. A path longer than the field is cut and still terminated.
    std::snprintf(record.text, sizeof record.text, "%s", request.path.c_str());
    // This stays the last step. The sink may close the inet, which destroys request, so nothing
    // may touch request afterwards; the record is a local copy for the same reason.
    if (upCompletionSink sink = L().sink)
        sink(1, &record);
}

// Builds the limits for one transfer from the client configuration. Each number passes its present
// value as the default, so a missing key leaves it as it was. The caller holds the lock and must
// check status before using the result.
HttpsOptions Options(uint32_t& status)
{
    HttpsOptions options;
    // Downloads are larger and slower than the e-file answers the defaults fit.
    options.totalTimeoutMs = 600000;
    // 256 MiB is 268435456, which still fits the INT that the profile call below takes as its
    // default.
    options.maxResponseBytes = 256u * 1024u * 1024u;
    status = 0;
    const std::string& file = L().configFile;
    if (file.empty())
        return options;
    char ca[kupMaxText + 1] = {};
    GetPrivateProfileStringA("Connection", "CAFile", "", ca, sizeof ca, file.c_str());
    // A relative path is refused because its meaning would change with the working directory. An
    // empty setting leaves caFile empty and is accepted.
    options.caFile = ca;
    if (!options.caFile.empty() && options.caFile[0] != '/')
        status = kupStatusBadConfig;
    options.connectTimeoutMs =
        static_cast<long>(GetPrivateProfileIntA("Connection", "ConnectTimeoutMs", static_cast<INT>(options.connectTimeoutMs), file.c_str()));
    options.totalTimeoutMs =
        static_cast<long>(GetPrivateProfileIntA("Connection", "TransferTimeoutMs", static_cast<INT>(options.totalTimeoutMs), file.c_str()));
    options.idleTimeoutSec =
        static_cast<long>(GetPrivateProfileIntA("Connection", "IdleTimeoutSec", static_cast<INT>(options.idleTimeoutSec), file.c_str()));
    options.maxResponseBytes = static_cast<size_t>(
        GetPrivateProfileIntA("Connection", "MaxDownloadBytes", static_cast<INT>(options.maxResponseBytes), file.c_str()));
    // A limit of 0 counts as a configuration error, not as "no limit".
    if (options.maxResponseBytes == 0)
        status = kupStatusBadConfig;
    return options;
}

// The common end of the three request makers: checks the arguments, then stores the request under
// a new handle. Nothing is sent yet. On failure it returns 0 and the request is destroyed with its
// unique_ptr. The caller holds the lock.
uint32_t MakeRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* folder,
                     std::unique_ptr<Request> request)
{
    uint32_t status = 0;
    // Null is tested first because TextFits lets it through and the later checks read the text.
    if (!address || !folder)
        status = kupStatusNullArgument;
    else if (!TextFits(address) || !TextFits(folder))
        status = kupStatusTextTooLong;
    else if (!fvplatform::net::HttpsClient::IsHttpsUrl(address))
        status = kupStatusNotHttps;
    else if (!L().inets.count(inet))
        status = kupStatusBadHandle;
    // Written on success too, so the cell never keeps an older error.
    if (errorCell)
        *errorCell = status;
    if (status != 0)
        return 0;
    request->inet = inet;
    request->address = address;
    request->folder = folder;
    uint32_t handle = L().nextHandle++;
    L().requests[handle] = std::move(request);
    return handle;
}

// Gives null for an unknown or spent handle. The caller holds the lock, and the pointer is good
// only until the entry is erased.
Request* Find(uint32_t handle)
{
    auto it = L().requests.find(handle);
    return it == L().requests.end() ? nullptr : it->second.get();
}

// Reads the whole file into memory. On false, out may hold the part that was read before the
// error.
bool ReadFileBytes(const std::string& path, std::string& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    out.clear();
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

using PublicKey = std::array<uint8_t, kupPublicKeyBytes>;

// Accepts exactly two hex digits per key byte, in either case, with no spaces or prefix. For the
// digits "a7" the byte is 10 * 16 + 7 = 167. On false the key may be partly filled.
bool ParseHexKey(const std::string& line, PublicKey& key)
{
    if (line.size() != 2 * kupPublicKeyBytes)
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned value = 0;
        for (size_t j = 0; j < 2; ++j) {
            // The cast to unsigned char matters: tolower is undefined for negative values, which a
            // plain char above 127 can have.
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[2 * i + j])));
            if (c >= '0' && c <= '9')
                value = value * 16 + unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + unsigned(c - 'a' + 10);
            else
                return false;
        }
        key[i] = uint8_t(value);
    }
    return true;
}

// Succeeds only if every PEM block in the text yields an Ed25519 public key. On false, keys read
// before the bad block remain in the list, and TrustedKeys clears them.
bool ParsePemKeys(const std::string& text, std::vector<PublicKey>& keys)
{
    BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    if (!bio)
        return false;
    // The markers are counted beforehand because the reader passes over blocks of other types.
    // With one public key and one certificate the count is 2, the second read finds no key, and
    // the file is refused.
    size_t blocks = 0;
    for (size_t at = text.find("-----BEGIN"); at != std::string::npos; at = text.find("-----BEGIN", at + 1))
        ++blocks;
    bool ok = true;
    for (; ok && blocks > 0; --blocks) {
        EVP_PKEY* pkey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        PublicKey key{};
        // On input the size of the buffer, on output the number of bytes written, hence the
        // comparison afterwards.
        size_t length = key.size();
        ok = pkey && EVP_PKEY_id(pkey) == EVP_PKEY_ED25519 && EVP_PKEY_get_raw_public_key(pkey, key.data(), &length) == 1 &&
             length == key.size();
        if (ok)
            keys.push_back(key);
        // Runs after a failed read too; OpenSSL accepts null here.
        EVP_PKEY_free(pkey);
    }
    BIO_free(bio);
    return ok;
}

// The keys a download's signature may verify with: the built-in ones, or those of the file the
// configuration names. That file must be absolute, regular and writable by its owner only, and
// holds one hex key a line ('#' starts a comment) or PEM public keys.
uint32_t TrustedKeys(const std::string& config, std::vector<PublicKey>& keys)
{
    keys.clear();
    char setting[kupMaxText + 1] = {};
    if (!config.empty())
        GetPrivateProfileStringA("Signatures", "TrustedKeys", "", setting, sizeof setting, config.c_str());
    // The built-in keys apply only when no file is named. A named file replaces them and does not
    // add to them.
    if (setting[0] == '\0') {
        for (const auto& key : kPinnedKeys) {
            PublicKey k{};
            std::memcpy(k.data(), key, k.size());
            keys.push_back(k);
        }
        return 0;
    }
    if (setting[0] != '/')
        return kupStatusBadConfig;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. The checks below use the
    // open descriptor, so the file tested is the one that is read.
    const int fd = open(setting, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return kupStatusBadConfig;
    struct stat info {};
    std::string text;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
              info.st_size <= 65536;
    if (ok) {
        char buffer[4096];
        ssize_t n = 0;
        // The size is checked again while reading, as the file may grow after fstat. Past 65536
        // bytes the loop ends with n still positive.
        while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= 65536)
            text.append(buffer, size_t(n));
        // Only 0 means that the end was reached: -1 is a read error and a positive n is a file
        // that grew too long.
        ok = n == 0;
    }
    close(fd);
    if (!ok)
        return kupStatusBadConfig;
    // One PEM marker anywhere makes the whole file PEM; hex lines in it are then not read as keys.
    if (text.find("-----BEGIN") != std::string::npos) {
        ok = ParsePemKeys(text, keys);
    } else {
        size_t start = 0;
        while (ok && start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            // For a last line without a newline, end is text.size(), so start moves past it and
            // the loop stops.
            start = end + 1;
            // The comment is cut before trimming, so the blanks between a key and its '#' go as
            // well. Trimming also removes the '\r' of a CRLF line end.
            if (size_t hash = line.find('#'); hash != std::string::npos)
                line.erase(hash);
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            size_t lead = 0;
            while (lead < line.size() && std::isspace(static_cast<unsigned char>(line[lead])))
                ++lead;
            line.erase(0, lead);
            if (line.empty())
                continue;
            PublicKey key{};
            ok = ParseHexKey(line, key);
            if (ok)
                keys.push_back(key);
        }
    }
    // One bad line refuses the whole file, and so does a file without keys. There is no return to
    // the built-in keys, so a mistake in the file shows up as an error.
    if (!ok || keys.empty()) {
        keys.clear();
        return kupStatusBadConfig;
    }
    return 0;
}

// "http://" or "https://" (any case) and a host after it.
bool IsBrowserAddress(const char* address)
{
    std::string lower;
    for (const char* p = address; *p && lower.size() < 8; ++p)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    const size_t scheme = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    return scheme != 0 && std::strlen(address) > scheme && address[scheme] != '/';
}

// ---- entry points ------------------------------------------------------------

uint32_t Initialize(uint32_t) { return upTransportStarted() ? 0 : kupStatusNoTransport; }
uint32_t NeedsInternetSetup() { return 0; }

uint32_t OpenUrl(uint32_t, const char* address)
{
    if (!address)
        return kupStatusNullArgument;
    if (!TextFits(address))
        return kupStatusTextTooLong;
    // A page opens in the browser over http as over https; transfers stay https only.
    if (!IsBrowserAddress(address))
        return kupStatusNotWebAddress;
    HINSTANCE result = ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute signals success with a value above 32; smaller values are error codes, not
    // handles.
    return reinterpret_cast<intptr_t>(result) > 32 ? 0 : kupStatusNotLaunched;
}

uint32_t RunInternetSetupEx(void*, uint32_t) { return 0; }

uint32_t OpenInet(uint32_t* errorCell)
{
    std::lock_guard<std::mutex> guard(L().lock);
    uint32_t handle = L().nextHandle++;
    L().inets[handle] = true;
    if (errorCell)
        *errorCell = 0;
    return handle;
}

uint32_t CloseInet(uint32_t inet)
{
    std::lock_guard<std::mutex> guard(L().lock);
    if (!L().inets.erase(inet))
        return kupStatusBadHandle;
    // erase returns the next iterator, since the erased one may no longer be used. Requests
    // dropped here are not reported to the sink.
    for (auto it = L().requests.begin(); it != L().requests.end();)
        it = it->second->inet == inet ? L().requests.erase(it) : std::next(it);
    return 0;
}

uint32_t SetOfflineMode(uint32_t) { return 0; }
// Contacts nothing: it sets the flag that GetConnectedState returns. Transfers do not look at the
// flag.
uint32_t Connect(uint32_t)
{
    L().connected = true;
    return SetOfflineMode(0);
}
uint32_t Disconnect(uint32_t)
{
    L().connected = false;
    return SetOfflineMode(0);
}

uint32_t GetConnectedState(uint32_t* state, uint32_t* value)
{
    if (!state || !value)
        return kupStatusMissingEntry;
    *state = L().connected ? 1 : 0;
    *value = 0;
    return 0;
}

// Only records what to fetch; Initiate opens the connection and creates the file. The last two
// arguments are ignored.
uint32_t GetFileRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* folder, uint32_t,
                        uint32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    auto request = std::make_unique<Request>();
    request->kind = Kind::GetFile;
    return MakeRequest(errorCell, inet, address, folder, std::move(request));
}

uint32_t SendDataRequest(uint32_t* errorCell, uint32_t inet, const char* address, const uint8_t* bytes,
                         uint32_t length, const char* folder, uint32_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    // Null bytes are allowed with length 0. The request then posts an empty body.
    if (!bytes && length > 0) {
        if (errorCell)
            *errorCell = kupStatusNullArgument;
        return 0;
    }
    auto request = std::make_unique<Request>();
    request->kind = Kind::SendData;
    // The bytes are copied, so the caller may release its own as soon as this returns.
    if (length > 0)
        request->body.assign(reinterpret_cast<const char*>(bytes), length);
    request->contentType = "application/octet-stream";
    return MakeRequest(errorCell, inet, address, folder, std::move(request));
}

// Posts the bytes of the file textA; the reply is received into folder textB.
uint32_t SendFileRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* textA,
                         const char* textB, uint32_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    // MakeRequest sees only textB, as the folder, so the length of textA has to be checked here.
    // Whether the file can be read is found out at the start.
    if (textA && !TextFits(textA)) {
        if (errorCell)
            *errorCell = kupStatusTextTooLong;
        return 0;
    }
    auto request = std::make_unique<Request>();
    request->kind = Kind::SendFile;
    request->bodyFile = textA ? textA : "";
    request->contentType = "application/octet-stream";
    return MakeRequest(errorCell, inet, address, textB, std::move(request));
}

// textA names the content type of a posted body; the rest is accepted as is.
uint32_t SetHTTPInfo(uint32_t handle, uint32_t, uint32_t, const char* textA, const char* textB, uint32_t, int32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    Request* request = Find(handle);
    if (!request)
        return kupStatusBadHandle;
    if (!TextFits(textA) || !TextFits(textB))
        return kupStatusTextTooLong;
    if (textA && *textA) {
        // A line break would end the header line early and let the rest of the text pass as
        // further headers.
        for (const char* p = textA; *p; ++p)
            if (*p == '\r' || *p == '\n')
                return kupStatusNullArgument;
        request->contentType = textA;
    }
    return 0;
}

// Every transfer is TLS; the flag changes nothing.
uint32_t SetSSLInfo(uint32_t handle, uint32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    return Find(handle) ? 0 : kupStatusBadHandle;
}

// No cookies are kept or sent.
uint32_t SetTransmitCookies(uint32_t handle, uint32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    return Find(handle) ? 0 : kupStatusBadHandle;
}

// Does all checks that can fail before it creates the received file, so those failures leave
// nothing to remove. The caller holds the lock.
uint32_t StartTransfer(Request& request)
{
    if (request.started)
        return kupStatusAlreadyStarted;
    // Set before the checks, so a request gets one attempt; Initiate erases it if that attempt
    // fails.
    request.started = true;
    uint32_t configStatus = 0;
    HttpsOptions options = Options(configStatus);
    if (configStatus != 0)
        return configStatus;
    // A download whose signature could never be checked is not made.
    std::vector<PublicKey> keys;
    // The keys read here are only a test and are dropped. VerifySignatureAs reads them again when
    // the file is checked.
    if (request.kind == Kind::GetFile && (configStatus = TrustedKeys(L().configFile, keys)) != 0)
        return configStatus;
    if (request.kind == Kind::SendFile && !ReadFileBytes(request.bodyFile, request.body))
        return kupStatusFileUnreadable;
    // The 64 extra bytes hold what upCreateReceivedFile adds to the longest folder: a slash, nine
    // name characters and the terminator.
    char path[kupMaxText + 64];
    request.fd = upCreateReceivedFile(request.folder.c_str(), path, sizeof path);
    if (request.fd < 0)
        return kupStatusFileNotCreated;
    request.path = path;
    request.transfer = std::make_unique<HttpsTransfer>();
    // A null body marks a download. The posting kinds pass their body even when it is empty.
    HttpsResult result = request.transfer->Start(request.address, request.kind == Kind::GetFile ? nullptr : &request.body,
                                                 request.contentType, request.fd, options);
    if (result == fvplatform::net::kHttpsOk)
        return 0;
    // The sink is not called for a failed start, so the file is closed and removed here, not by
    // Report.
    close(request.fd);
    request.fd = -1;
    unlink(request.path.c_str());
    request.path.clear();
    return TransferStatus(result);
}

uint32_t Initiate(uint32_t inet, uint32_t handle, uint32_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(L().lock);
    Request* request = Find(handle);
    // A request can be started only through the inet it was made for.
    if (!request || request->inet != inet)
        return kupStatusBadHandle;
    uint32_t status = StartTransfer(*request);
    // A request that did not start is of no further use.
    if (status != 0 && status != kupStatusAlreadyStarted)
        L().requests.erase(handle);
    return status;
}

// Does not report or erase anything: after a cancel the caller keeps polling until Poll has
// delivered the completion. On a request not yet started it changes nothing and returns 0.
uint32_t Cancel(uint32_t inet, uint32_t handle)
{
    std::lock_guard<std::mutex> guard(L().lock);
    Request* request = Find(handle);
    if (!request || request->inet != inet)
        return kupStatusBadHandle;
    if (request->transfer && !request->transfer->IsDone())
        request->transfer->Cancel();
    return 0;
}

// Advances the transfer by one step and returns 1 while it runs. A 0 covers completion just
// reported, an unknown handle, the wrong inet and a request not yet started, so the outcome itself
// comes through the sink.
uint32_t Poll(uint32_t inet, uint32_t handle, uint32_t timeoutMs)
{
    Request* request = nullptr;
    {
        std::lock_guard<std::mutex> guard(L().lock);
        request = Find(handle);
        if (!request || request->inet != inet || !request->transfer || request->reported)
            return 0;
    }
    // The transfer is driven outside the lock: the sink may call back in.
    if (!request->transfer->Step(static_cast<int>(timeoutMs)))
        return 1;
    Report(*request, TransferStatus(request->transfer->Result()));
    std::lock_guard<std::mutex> guard(L().lock);
    // Erased by number and not through the pointer: the sink may have closed the inet and
    // destroyed the request, and erasing a missing number does nothing.
    L().requests.erase(handle);  // reported once; the handle is spent
    return 0;
}

uint32_t GetReceivedBytes(uint32_t inet, uint32_t handle, uint32_t* bytes)
{
    std::lock_guard<std::mutex> guard(L().lock);
    Request* request = Find(handle);
    if (!bytes)
        return kupStatusNullArgument;
    *bytes = 0;
    if (!request || request->inet != inet)
        return kupStatusBadHandle;
    struct stat st{};
    // The count is the present size of the open file. It stops at UINT32_MAX, so 5 GiB would show
    // as 4294967295.
    if (request->fd >= 0 && fstat(request->fd, &st) == 0 && st.st_size > 0)
        *bytes = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
    return 0;
}

// Checks one Ed25519 signature. It reads kupSignatureBytes from signature without a length of its
// own, so the caller must have checked the length.
bool KeyAccepts(const uint8_t* key, const std::string& message, const uint8_t* signature)
{
    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key, kupPublicKeyBytes);
    if (!pkey)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The digest argument is null because Ed25519 does its own hashing and OpenSSL refuses one
    // here. Results are compared with 1, since failures can be 0 or negative.
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
              EVP_DigestVerify(ctx, signature, kupSignatureBytes, reinterpret_cast<const unsigned char*>(message.data()),
                               message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    return ok;
}

// The signature covers the file's bare name together with its SHA-256, not the bytes alone.
// signedName supplies that name when the file on disk has another, such as the "dl-" name of a
// received file.
uint32_t VerifySignatureAs(const char* path, const char* signedName, const uint8_t* signature, uint32_t length)
{
    if (!path || !signature)
        return kupStatusNullArgument;
    if (!TextFits(path))
        return kupStatusTextTooLong;
    if (length != kupSignatureBytes)
        return kupStatusBadSignature;
    // Copied under the lock so that the key file and the download are read without holding up
    // other calls.
    std::string config;
    {
        std::lock_guard<std::mutex> guard(L().lock);
        config = L().configFile;
    }
    std::vector<PublicKey> trusted;
    if (uint32_t status = TrustedKeys(config, trusted))
        return status;
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return kupStatusFileUnreadable;
    uint8_t digest[32];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1)
        return kupStatusBadSignature;
    std::string name = signedName && *signedName ? signedName : path;
    // Both separators count, whichever comes last: "C:\pack\a.zip" and "pack/a.zip" both become
    // "a.zip".
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string message = upSignedMessage(name, digest);
    for (const auto& key : trusted)
        if (KeyAccepts(key.data(), message, signature))
            return 0;
    std::vector<std::vector<uint8_t>> keys;
    {
        std::lock_guard<std::mutex> guard(L().lock);
        keys = L().testKeys;
    }
    for (const auto& key : keys)
        if (KeyAccepts(key.data(), message, signature))
            return 0;
    return kupStatusBadSignature;
}

// Takes the name from path, so a correctly signed file that was renamed does not verify through
// this entry.
uint32_t VerifySignature(const char* path, const uint8_t* signature, uint32_t length)
{
    return VerifySignatureAs(path, nullptr, signature, length);
}

// Returns fixed text that the caller must not free, or null for an unknown code.
const char* StatusText(uint32_t code)
{
    switch (code) {
    case 0: return "The operation succeeded.";
    case kupStatusSetupCancelled: return "The connection setup was cancelled.";
    case kupStatusMissingEntry: return "The internet connection library is not available.";
    case kupStatusNoInstance: return "The internet connection is not open.";
    case kupStatusNullArgument: return "A required value is missing.";
    case kupStatusTextTooLong: return "An address or path is too long.";
    case kupStatusNotHttps: return "Only secure (https) addresses are used.";
    case kupStatusBadHandle: return "The connection or request is not known.";
    case kupStatusFileNotCreated: return "The downloaded file could not be created.";
    case kupStatusBadSignature: return "The file's signature does not verify.";
    case kupStatusFileUnreadable: return "The file could not be read.";
    case kupStatusAlreadyStarted: return "The request has already been started.";
    case kupStatusNoTransport: return "The secure transport could not be started.";
    case kupStatusBadConfig: return "The connection settings are not usable.";
    case kupStatusNotLaunched: return "The browser could not be started.";
    case kupStatusNotWebAddress: return "Only web (http or https) addresses are opened.";
    default: break;
    }
    // The base itself has no text, as a transport success maps to 0. Results numbered above
    // kHttpsCancelled fall through to null, so this bound must follow any result added after it.
    if (code > kupStatusTransferBase && code <= kupStatusTransferBase + fvplatform::net::kHttpsCancelled)
        return fvplatform::net::HttpsClient::ResultText(static_cast<HttpsResult>(code - kupStatusTransferBase));
    return nullptr;
}

// Any code gives a text; an unknown one is shown by its number. Text that does not fit is cut to
// size - 1 characters and terminated, and the result is still 0.
uint32_t GetErrorString(uint32_t code, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return kupStatusNullArgument;
    const char* text = StatusText(code);
    if (text)
        std::snprintf(buffer, size, "%s", text);
    else
        std::snprintf(buffer, size, "Internet connection error %u.", code);
    return 0;
}

uint32_t ShowError(uint32_t code, uint32_t, uint32_t)
{
    char text[kupMaxText + 1];
    GetErrorString(code, text, sizeof text);
    MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// The entries are matched by position, so their order must follow upEntryTable. Connect and
// Disconnect have the same signature, and swapping them would compile without a warning.
const upEntryTable kBuiltIn = {
    Initialize,    NeedsInternetSetup, OpenUrl,       RunInternetSetupEx, OpenInet,           CloseInet,
    Connect,       Disconnect,         SetOfflineMode, GetConnectedState, GetFileRequest,     SendDataRequest,
    SendFileRequest, SetHTTPInfo,      SetSSLInfo,    SetTransmitCookies, Initiate,           Cancel,
    Poll,          VerifySignature,    GetErrorString, ShowError,
    upBuildDDRequest, upBuildUDRequest, upUnpackDDReply, upUnpackUDReply, upFreeRequest, upFreeDDReply,
    upFreeUDReply, upCalcFileDigest, GetReceivedBytes,
};

} // namespace

const upEntryTable& upBuiltInEntryTable() { return kBuiltIn; }

uint32_t upVerifySignatureAs(const char* path, const char* signedName, const uint8_t* signature, uint32_t length)
{
    return VerifySignatureAs(path, signedName, signature, length);
}

// The table is not copied and must outlive its use. Null brings back the built-in one, and the
// returned pointer, which may be null, can be passed in again to undo the change.
const upEntryTable* upSetEntryTable(const upEntryTable* table)
{
    const upEntryTable* previous = L().table;
    L().table = table;
    return previous;
}

const upEntryTable& upCurrentEntryTable() { return L().table ? *L().table : kBuiltIn; }

// There is one sink for all transfers; a new one replaces the last, and null turns reports off.
void upSetCompletionSink(upCompletionSink sink) { L().sink = sink; }

// The settings are read at each start and each verification, so a new path affects the next one
// and leaves running transfers alone.
void upSetClientConfigFile(const char* path)
{
    std::lock_guard<std::mutex> guard(L().lock);
    L().configFile = path ? path : "";
}

bool upTransportStarted() { return fvplatform::net::HttpsClient::GlobalInit(); }

// Creates an empty file under a unique name and returns its descriptor, which the caller must
// close, or -1. For "/tmp/up" the pattern "/tmp/up/dl-XXXXXX" is 17 characters, so size must be at
// least 18.
int upCreateReceivedFile(const char* folder, char* path, size_t size)
{
    if (!folder || !*folder || !path)
        return -1;
    std::string pattern = folder;
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "dl-XXXXXX";
    if (pattern.size() + 1 > size)
        return -1;
    // The pattern goes into the caller's buffer because mkostemp replaces the X's in place; path
    // then holds the real name.
    std::memcpy(path, pattern.c_str(), pattern.size() + 1);
    // mkstemp creates the file new (O_EXCL) and private (0600).
    int fd = mkostemp(path, O_CLOEXEC);
    if (fd >= 0)
        fchmod(fd, 0600);
    return fd;
}

// Reads kupPublicKeyBytes from the pointer, which must not be null. The bytes are copied.
void upAddTestSigningKey(const uint8_t* publicKey)
{
    std::lock_guard<std::mutex> guard(L().lock);
    L().testKeys.emplace_back(publicKey, publicKey + kupPublicKeyBytes);
}

void upClearTestSigningKeys()
{
    std::lock_guard<std::mutex> guard(L().lock);
    L().testKeys.clear();
}

// The layout is context, zero byte, name, zero byte, 32 digest bytes; a signer must build exactly
// the same. For "a.zip" that is 29 + 1 + 5 + 1 + 32 = 68 bytes. The zero bytes mark where the name
// begins and ends.
std::string upSignedMessage(const std::string& bareName, const uint8_t* sha256)
{
    std::string message = kSignatureContext;
    message += '\0';
    message += bareName;
    message += '\0';
    // Appended with its length, since a digest may contain zero bytes that would end a C string.
    message.append(reinterpret_cast<const char*>(sha256), 32);
    return message;
}
