// The internet-connection library, built in: the entry points the download
// client calls, reached through a table (a test hands in one with entries
// missing). Transfers go through the one HTTPS layer (Platform/Net); the
// caller's wait drives them with ICPoll on its own thread, and a finished
// transfer is reported once to the completion sink (kind 1, a record whose
// first field is the result and whose text at byte 8 is the reply).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/High/SS/Update/upUpdateWire.h"

// Library statuses (0 is success).
inline constexpr uint32_t kupStatusSetupCancelled = 67108866;
inline constexpr uint32_t kupStatusMissingEntry = 67108867;
inline constexpr uint32_t kupStatusNoInstance = 67108868;
inline constexpr uint32_t kupStatusNullArgument = 67108872;
inline constexpr uint32_t kupStatusTextTooLong = 67108873;
inline constexpr uint32_t kupStatusNotHttps = 67108874;
inline constexpr uint32_t kupStatusBadHandle = 67108875;
inline constexpr uint32_t kupStatusFileNotCreated = 67108876;
inline constexpr uint32_t kupStatusBadSignature = 67108877;
inline constexpr uint32_t kupStatusFileUnreadable = 67108878;
inline constexpr uint32_t kupStatusAlreadyStarted = 67108879;
inline constexpr uint32_t kupStatusNoTransport = 67108880;
inline constexpr uint32_t kupStatusBadConfig = 67108881;
inline constexpr uint32_t kupStatusNotLaunched = 67108882;
// A browser opens web addresses only (http or https): no file or other scheme.
inline constexpr uint32_t kupStatusNotWebAddress = 67108883;
// A transfer failure: this plus the HTTPS layer's result code.
inline constexpr uint32_t kupStatusTransferBase = 67108896;
// The client's own value for a check without a signature.
inline constexpr uint32_t kupStatusNoSignature = 67372389;

// The longest text the library takes; a longer one is refused whole.
inline constexpr size_t kupMaxText = 512;
// An Ed25519 signature and public key.
inline constexpr size_t kupSignatureBytes = 64;
inline constexpr size_t kupPublicKeyBytes = 32;

// The completion record: result, 4 reserved bytes, then the reply text.
struct upCompletionRecord {
    uint32_t result;
    uint32_t reserved;
    char text[282];
};
static_assert(offsetof(upCompletionRecord, text) == 8);

using upCompletionSink = void (*)(uint32_t kind, const void* record);

struct upEntryTable {
    uint32_t (*ICInitialize)(uint32_t zero);
    uint32_t (*ICNeedsInternetSetup)();
    uint32_t (*ICOpenUrl)(uint32_t window, const char* address);
    uint32_t (*ICRunInternetSetupEx)(void* block, uint32_t size);
    uint32_t (*ICOpenInet)(uint32_t* errorCell);
    uint32_t (*ICCloseInet)(uint32_t inet);
    uint32_t (*ICConnect)(uint32_t window);
    uint32_t (*ICDisconnect)(uint32_t window);
    uint32_t (*ICSetOfflineMode)(uint32_t mode);
    uint32_t (*ICGetConnectedState)(uint32_t* state, uint32_t* value);
    uint32_t (*ICGetFileRequest)(uint32_t* errorCell, uint32_t inet, const char* address, const char* folder,
                                 uint32_t pass, uint32_t zero);
    uint32_t (*ICSendDataRequest)(uint32_t* errorCell, uint32_t inet, const char* address, const uint8_t* bytes,
                                  uint32_t length, const char* folder, uint32_t pass, uint32_t zero);
    uint32_t (*ICSendFileRequest)(uint32_t* errorCell, uint32_t inet, const char* address, const char* textA,
                                  const char* textB, uint32_t pass, uint32_t zero);
    uint32_t (*ICSetHTTPInfo)(uint32_t request, uint32_t zero, uint32_t one, const char* textA, const char* textB,
                              uint32_t zero2, int32_t number);
    uint32_t (*ICSetSSLInfo)(uint32_t request, uint32_t flag);
    uint32_t (*ICSetTransmitCookies)(uint32_t request, uint32_t zero);
    uint32_t (*ICInitiate)(uint32_t inet, uint32_t request, uint32_t zero, uint32_t window);
    uint32_t (*ICCancel)(uint32_t inet, uint32_t request);
    // Drives a started transfer up to timeoutMs; 1 while it runs, 0 once reported.
    uint32_t (*ICPoll)(uint32_t inet, uint32_t request, uint32_t timeoutMs);
    uint32_t (*ICSVerifySignature)(const char* path, const uint8_t* signature, uint32_t length);
    uint32_t (*ICGetErrorString)(uint32_t code, char* buffer, uint32_t size);
    uint32_t (*ICShowError)(uint32_t code, uint32_t window, uint32_t flags);
    char* (*ICSBuildDDRequest)(uint32_t* errorCell, uint32_t* lengthCell, uint32_t count,
                               const upDownloadRecord* records, const upRequestHeader* header, const char* resumePath);
    char* (*ICSBuildUDRequest)(uint32_t* errorCell, uint32_t* lengthCell, const upFileDigest* digests,
                               uint32_t count, const char* typeName, uint32_t zero1, uint32_t zero2,
                               const upRequestHeader* header, uint32_t zero3);
    upDDReply* (*ICSUnpackDDReply)(uint32_t* errorCell, const char* replyPath, const char* resumePath,
                                   const char* folder, uint32_t one, uint32_t* cell);
    upUDReply* (*ICSUnpackUDReply)(uint32_t* errorCell, const char* replyPath, const char* resumePath,
                                   const char* folder, uint32_t one, uint32_t* cell);
    void (*ICSFreeRequest)(char* request);
    void (*ICSFreeDDReply)(upDDReply* reply);
    void (*ICSFreeUDReply)(upUDReply* reply);
    uint32_t (*ICSCalcFileDigest)(const char* path, upFileDigest* digest);
    // Bytes received so far by a started transfer.
    uint32_t (*ICGetReceivedBytes)(uint32_t inet, uint32_t request, uint32_t* bytes);
};

// The built-in library's table.
const upEntryTable& upBuiltInEntryTable();
// The table new interface objects use; null goes back to the built-in one.
// Returns the previous one.
const upEntryTable* upSetEntryTable(const upEntryTable* table);
const upEntryTable& upCurrentEntryTable();

// Where completions are reported (the download client's OnRequestComplete).
void upSetCompletionSink(upCompletionSink sink);
// The client configuration file the transfers read their CA file from.
void upSetClientConfigFile(const char* path);
// Whether the library's transport started.
bool upTransportStarted();
// The signature check with the name the file was signed under (a received
// file is signed under the name the server gave it; null: the path's name).
uint32_t upVerifySignatureAs(const char* path, const char* signedName, const uint8_t* signature, uint32_t length);
// The file name the library gives a received file in folder, made new
// (exclusive, 0600); -1 when it cannot. path receives the full path.
int upCreateReceivedFile(const char* folder, char* path, size_t size);
