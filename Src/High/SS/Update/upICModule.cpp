// The whole of the internet-connection modules: setup, transfers and errors.

#include "Src/High/SS/Update/upICModule.h"

#include <cstring>

#include "Src/Low/P/OSFS/osResFil.h"

namespace {

bool Fits(const char* text) { return !text || std::strlen(text) <= kupMaxText; }

} // namespace

// Every call but the releases and the error texts first lets the resource files nobody uses go.
#define UP_CALL(entry, missing, ...) \
    (zosResourceFile::CloseUnusedFiles(), mTable->entry ? mTable->entry(__VA_ARGS__) : (missing))
// The error texts and shows, which leave the resource files as they are.
#define UP_CALL_AS_IS(entry, missing, ...) (mTable->entry ? mTable->entry(__VA_ARGS__) : (missing))

zICModuleBase::zICModuleBase(const upEntryTable* table)
    : mTable(table ? table : &upCurrentEntryTable()),
      mInitResult((zosResourceFile::CloseUnusedFiles(), mTable->ICInitialize ? mTable->ICInitialize(0) : kupStatusMissingEntry))
{
}

uint32_t zICBModule::ICNeedsInternetSetup() { return UP_CALL(ICNeedsInternetSetup, 0u); }

uint32_t zICBModule::ICOpenUrl(uint32_t window, const char* address)
{
    if (!Fits(address))
        return kupStatusTextTooLong;
    return UP_CALL(ICOpenUrl, kupStatusMissingEntry, window, address ? address : "");
}

uint32_t zICBModule::ICRunInternetSetupEx(void* block)
{
    // owner window, 0, two empty 256-byte texts, 0
    unsigned char built[524] = {};
    return UP_CALL(ICRunInternetSetupEx, kupStatusMissingEntry, block ? block : built, 524u);
}

uint32_t zICTModule::ICOpenInet(uint32_t* errorCell)
{
    zosResourceFile::CloseUnusedFiles();
    if (!mTable->ICOpenInet) {
        if (errorCell)
            *errorCell = kupStatusMissingEntry;
        return 0;
    }
    return mTable->ICOpenInet(errorCell);
}

uint32_t zICTModule::ICCloseInet(uint32_t inet) { return UP_CALL(ICCloseInet, kupStatusMissingEntry, inet); }

uint32_t zICTModule::ICConnect(uint32_t window)
{
    uint32_t offline = UP_CALL(ICSetOfflineMode, kupStatusMissingEntry, 0u);
    uint32_t result = UP_CALL(ICConnect, kupStatusMissingEntry, window);
    return offline != 0 ? offline : result;
}

uint32_t zICTModule::ICDisconnect(uint32_t window)
{
    uint32_t offline = UP_CALL(ICSetOfflineMode, kupStatusMissingEntry, 0u);
    uint32_t result = UP_CALL(ICDisconnect, kupStatusMissingEntry, window);
    return offline != 0 ? offline : result;
}

uint32_t zICTModule::ICGetConnectedState(uint32_t* state, uint32_t* value)
{
    if (!state || !value)
        return kupStatusMissingEntry;
    return UP_CALL(ICGetConnectedState, kupStatusMissingEntry, state, value);
}

namespace {

uint32_t Refuse(uint32_t* errorCell, uint32_t status)
{
    if (errorCell)
        *errorCell = status;
    return 0;
}

} // namespace

uint32_t zICTModule::ICGetFileRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* folder,
                                      uint32_t pass)
{
    zosResourceFile::CloseUnusedFiles();
    if (!Fits(address) || !Fits(folder))
        return Refuse(errorCell, kupStatusTextTooLong);
    if (!mTable->ICGetFileRequest)
        return Refuse(errorCell, kupStatusMissingEntry);
    return mTable->ICGetFileRequest(errorCell, inet, address ? address : "", folder ? folder : "", pass, 0);
}

uint32_t zICTModule::ICSendDataRequest(uint32_t* errorCell, uint32_t inet, const char* address, const uint8_t* bytes,
                                       uint32_t length, const char* folder, uint32_t pass)
{
    zosResourceFile::CloseUnusedFiles();
    if (!Fits(address) || !Fits(folder))
        return Refuse(errorCell, kupStatusTextTooLong);
    if (!mTable->ICSendDataRequest)
        return Refuse(errorCell, kupStatusMissingEntry);
    return mTable->ICSendDataRequest(errorCell, inet, address ? address : "", bytes, length, folder ? folder : "",
                                     pass, 0);
}

uint32_t zICTModule::ICSendFileRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* textA,
                                       const char* textB, uint32_t pass)
{
    zosResourceFile::CloseUnusedFiles();
    if (!Fits(address) || !Fits(textA) || !Fits(textB))
        return Refuse(errorCell, kupStatusTextTooLong);
    if (!mTable->ICSendFileRequest)
        return Refuse(errorCell, kupStatusMissingEntry);
    return mTable->ICSendFileRequest(errorCell, inet, address ? address : "", textA ? textA : "",
                                     textB ? textB : "", pass, 0);
}

uint32_t zICTModule::ICSetHTTPInfo(uint32_t request, const char* textA, const char* textB, int32_t number)
{
    if (!Fits(textA) || !Fits(textB))
        return kupStatusTextTooLong;
    return UP_CALL(ICSetHTTPInfo, kupStatusMissingEntry, request, 0u, 1u, textA ? textA : "", textB ? textB : "", 0u,
                   number);
}

uint32_t zICTModule::ICSetSSLInfo(uint32_t request, uint32_t flag)
{
    return UP_CALL(ICSetSSLInfo, kupStatusMissingEntry, request, flag);
}

uint32_t zICTModule::ICSetTransmitCookies(uint32_t request)
{
    return UP_CALL(ICSetTransmitCookies, kupStatusMissingEntry, request, 0u);
}

uint32_t zICTModule::ICInitiate(uint32_t inet, uint32_t request, uint32_t window)
{
    return UP_CALL(ICInitiate, kupStatusMissingEntry, inet, request, 0u, window);
}

uint32_t zICTModule::ICCancel(uint32_t inet, uint32_t request)
{
    return UP_CALL(ICCancel, kupStatusMissingEntry, inet, request);
}

uint32_t zICTModule::ICPoll(uint32_t inet, uint32_t request, uint32_t timeoutMs)
{
    return UP_CALL(ICPoll, 0u, inet, request, timeoutMs);
}

uint32_t zICTModule::ICGetReceivedBytes(uint32_t inet, uint32_t request, uint32_t* bytes)
{
    return UP_CALL(ICGetReceivedBytes, kupStatusMissingEntry, inet, request, bytes);
}

uint32_t zICTModule::ICSVerifySignature(const char* path, const uint8_t* signature, uint32_t length)
{
    if (!Fits(path))
        return kupStatusTextTooLong;
    return UP_CALL(ICSVerifySignature, kupStatusMissingEntry, path, signature, length);
}

// A missing builder or unpacker sets the error cell and gives null.
#define UP_CALL_PTR(entry, errorCell, ...)                                                                   \
    (zosResourceFile::CloseUnusedFiles(),                                                                         \
     mTable->entry ? mTable->entry(__VA_ARGS__) : ((errorCell) ? *(errorCell) = kupStatusMissingEntry : 0, nullptr))

char* zICTModule::ICSBuildDDRequest(uint32_t* errorCell, uint32_t* lengthCell, uint32_t count,
                                    const upDownloadRecord* records, const upRequestHeader* header,
                                    const char* resumePath)
{
    if (resumePath && !Fits(resumePath)) {
        if (errorCell)
            *errorCell = kupStatusTextTooLong;
        return nullptr;
    }
    return UP_CALL_PTR(ICSBuildDDRequest, errorCell, errorCell, lengthCell, count, records, header, resumePath);
}

char* zICTModule::ICSBuildUDRequest(uint32_t* errorCell, uint32_t* lengthCell, const upFileDigest* digests,
                                    uint32_t count, const char* typeName, const upRequestHeader* header)
{
    if (!Fits(typeName)) {
        if (errorCell)
            *errorCell = kupStatusTextTooLong;
        return nullptr;
    }
    return UP_CALL_PTR(ICSBuildUDRequest, errorCell, errorCell, lengthCell, digests, count, typeName, 0u, 0u, header,
                       0u);
}

upDDReply* zICTModule::ICSUnpackDDReply(uint32_t* errorCell, const char* replyPath, const char* resumePath,
                                        const char* folder)
{
    uint32_t cell = 0;
    if (!Fits(replyPath) || !Fits(resumePath) || !Fits(folder)) {
        if (errorCell)
            *errorCell = kupStatusTextTooLong;
        return nullptr;
    }
    return UP_CALL_PTR(ICSUnpackDDReply, errorCell, errorCell, replyPath, resumePath, folder, 1u, &cell);
}

upUDReply* zICTModule::ICSUnpackUDReply(uint32_t* errorCell, const char* replyPath, const char* resumePath,
                                        const char* folder)
{
    uint32_t cell = 0;
    if (!Fits(replyPath) || !Fits(resumePath) || !Fits(folder)) {
        if (errorCell)
            *errorCell = kupStatusTextTooLong;
        return nullptr;
    }
    return UP_CALL_PTR(ICSUnpackUDReply, errorCell, errorCell, replyPath, resumePath, folder, 1u, &cell);
}

void zICTModule::ICSFreeRequest(char* request)
{
    if (mTable->ICSFreeRequest)
        mTable->ICSFreeRequest(request);
}

void zICTModule::ICSFreeDDReply(upDDReply* reply)
{
    if (mTable->ICSFreeDDReply)
        mTable->ICSFreeDDReply(reply);
}

void zICTModule::ICSFreeUDReply(upUDReply* reply)
{
    if (mTable->ICSFreeUDReply)
        mTable->ICSFreeUDReply(reply);
}

uint32_t zICTModule::ICSCalcFileDigest(const char* path, upFileDigest* digest)
{
    if (!Fits(path))
        return kupStatusTextTooLong;
    return UP_CALL(ICSCalcFileDigest, kupStatusMissingEntry, path, digest);
}

uint32_t zICEModule::ICGetErrorString(uint32_t code, char* buffer, uint32_t size)
{
    return UP_CALL_AS_IS(ICGetErrorString, kupStatusMissingEntry, code, buffer, size);
}

uint32_t zICEModule::ICShowError(uint32_t code, uint32_t window, uint32_t flags)
{
    return UP_CALL_AS_IS(ICShowError, kupStatusMissingEntry, code, window, flags);
}
