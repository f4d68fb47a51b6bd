// zICBModule (setup), zICTModule (transfers) and zICEModule (errors): the
// program's interface objects over the internet-connection library. Each
// reaches the library through an entry table (the current one by default);
// a missing entry gives 67108867, or a null handle, request or reply, and 0
// for ICNeedsInternetSetup. Texts longer than 512 characters are refused
// whole, never cut.
#pragma once

#include <cstdint>

#include "Src/High/SS/Update/upInetLib.h"
#include "Src/Win/Af/AppFrame/afModule.h"

class zICModuleBase : public zafModule {
public:
    explicit zICModuleBase(const upEntryTable* table = nullptr);
    // The library's ICInitialize result, taken at construction.
    uint32_t GetInitResult() const { return mInitResult; }
    const upEntryTable& GetTable() const { return *mTable; }

protected:
    const upEntryTable* mTable;
    uint32_t mInitResult;
};

class zICBModule : public zICModuleBase {
public:
    using zICModuleBase::zICModuleBase;
    uint32_t ICNeedsInternetSetup();
    uint32_t ICOpenUrl(uint32_t window, const char* address);
    // Without a block one is built for the main window (524 bytes).
    uint32_t ICRunInternetSetupEx(void* block = nullptr);
};

class zICTModule : public zICModuleBase {
public:
    using zICModuleBase::zICModuleBase;
    uint32_t ICOpenInet(uint32_t* errorCell);
    uint32_t ICCloseInet(uint32_t inet);
    uint32_t ICConnect(uint32_t window);
    uint32_t ICDisconnect(uint32_t window);
    uint32_t ICGetConnectedState(uint32_t* state, uint32_t* value);
    uint32_t ICGetFileRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* folder,
                              uint32_t pass);
    uint32_t ICSendDataRequest(uint32_t* errorCell, uint32_t inet, const char* address, const uint8_t* bytes,
                               uint32_t length, const char* folder, uint32_t pass);
    uint32_t ICSendFileRequest(uint32_t* errorCell, uint32_t inet, const char* address, const char* textA,
                               const char* textB, uint32_t pass);
    uint32_t ICSetHTTPInfo(uint32_t request, const char* textA, const char* textB, int32_t number);
    uint32_t ICSetSSLInfo(uint32_t request, uint32_t flag);
    uint32_t ICSetTransmitCookies(uint32_t request);
    uint32_t ICInitiate(uint32_t inet, uint32_t request, uint32_t window);
    uint32_t ICCancel(uint32_t inet, uint32_t request);
    // 1 while the transfer runs, 0 once its completion was reported (or it is gone).
    uint32_t ICPoll(uint32_t inet, uint32_t request, uint32_t timeoutMs);
    uint32_t ICGetReceivedBytes(uint32_t inet, uint32_t request, uint32_t* bytes);
    uint32_t ICSVerifySignature(const char* path, const uint8_t* signature, uint32_t length);
    char* ICSBuildDDRequest(uint32_t* errorCell, uint32_t* lengthCell, uint32_t count, const upDownloadRecord* records,
                            const upRequestHeader* header, const char* resumePath);
    char* ICSBuildUDRequest(uint32_t* errorCell, uint32_t* lengthCell, const upFileDigest* digests, uint32_t count,
                            const char* typeName, const upRequestHeader* header);
    upDDReply* ICSUnpackDDReply(uint32_t* errorCell, const char* replyPath, const char* resumePath, const char* folder);
    upUDReply* ICSUnpackUDReply(uint32_t* errorCell, const char* replyPath, const char* resumePath, const char* folder);
    void ICSFreeRequest(char* request);
    void ICSFreeDDReply(upDDReply* reply);
    void ICSFreeUDReply(upUDReply* reply);
    uint32_t ICSCalcFileDigest(const char* path, upFileDigest* digest);
};

class zICEModule : public zICModuleBase {
public:
    using zICModuleBase::zICModuleBase;
    uint32_t ICGetErrorString(uint32_t code, char* buffer, uint32_t size);
    uint32_t ICShowError(uint32_t code, uint32_t window, uint32_t flags);
};
