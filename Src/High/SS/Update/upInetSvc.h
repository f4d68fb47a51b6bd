// zInternetServices: the download client. Opens web addresses in the
// browser, runs the (empty) connection setup, and fetches and posts through
// the internet-connection library with the user interface responsive: the
// wait drives the transfer on the caller's thread and pumps its messages, so
// a cancel button (or a timer) can call RequestCancel. One transfer runs at a
// time (the busy flag, 26010). Downloads are only kept when the caller checks
// their signature with VerifySignature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afString.h"

class CFrameWnd;
class zICTModule;
class zicUpdDirType;
class zafUpdateFile;
class zafUpdateProgress;
struct upDownloadRecord;
struct upRequestHeader;

inline constexpr uint32_t kupErrSetupNotDone = 26000;
inline constexpr uint32_t kupErrInetNotOpened = 26001;
inline constexpr uint32_t kupErrNoSharedInstance = 3;
inline constexpr uint32_t kupErrBusy = 26010;
// A library status does not fit an error code: this code stands for it, and
// the status itself is in the client's last error field.
inline constexpr uint32_t kupErrLibraryStatus = 26011;
inline constexpr uint32_t kupErrFileUnreadable = 26012;

// Results of the transfer operations.
inline constexpr uint32_t kupTransferOk = 0;
inline constexpr uint32_t kupTransferCancelled = 1;
inline constexpr uint32_t kupTransferFailed = 2;

// The progress record of FetchFileAddress.
struct upProgressRecord {
    uint32_t field[7];
};
using upProgressFunction = void (*)(uint32_t event, upProgressRecord* record);

class zInternetServices {
public:
    zInternetServices(uint16_t openInternet, uint32_t quiet, uint32_t contextA, zpError& rError, uint32_t contextC,
                      uint32_t contextB);
    zInternetServices(uint16_t openInternet, uint32_t quiet, uint32_t contextA, zpError& rError, uint32_t contextB);
    zInternetServices(uint32_t contextA, uint32_t quiet);
    zInternetServices(uint32_t contextB, uint32_t contextA, uint32_t quiet);
    zInternetServices(const zInternetServices&) = delete;
    zInternetServices& operator=(const zInternetServices&) = delete;
    virtual ~zInternetServices();

    static bool AcquireSharedModule();
    static void ReleaseSharedModule();
    static zICTModule* GetSharedModule();
    static uint16_t GetUseCount();

    uint16_t OpenAddress(const char* address);
    zpError OpenAddressWithSuffix(const char* address, const char* suffix, uint32_t value);

    bool RunInternetSetup();
    bool RunInternetSetupForActiveWindow();
    bool EnsureInternetSetup();
    bool IsInternetSetUp();
    // Whether the library's transport started.
    static bool IsClientPresent();
    // The program folder and "wznic.ini".
    virtual void GetClientConfigPath(zpString& path);

    void ShowConnecting();
    uint32_t ShowError(uint32_t code, uint32_t window, uint32_t flags);
    zpError GetErrorText(zpError& rError, uint32_t code, zpString& text);
    zpError GetLastErrorText(zpString& text);

    static bool IsQuiet();
    static void SetQuiet(uint16_t quiet);
    void SetOwnerWindow(uint32_t window) { mOwnerWindow = window; }
    void SetContextValue(uint32_t value) { mContextC = value; }

    static void RequestCancel();
    static bool IsCancelRequested();
    static uint32_t OnRequestComplete(uint32_t kind, const void* notification);
    static zpError BeginBusy(zpError& rError);
    static bool IsBusy();
    // Clears the busy flag: the end of the guard that BeginBusy started.
    static void EndBusy();

    zpError Connect(zpError& rError);
    bool IsConnected(uint32_t* result, uint32_t* value);

    zpError GetTempFolder(zpError& rError, zpString& folder);
    static void DeleteFileQuietly(const char* path);
    // The frame of the top-level window with this class and title (either may be null: any); null when none.
    static CFrameWnd* FindOtherServiceWindow(const char* className, const char* title);

    // Requests.
    // With a tracker, the bytes received so far are reported to it while the
    // file arrives, and its percentages to the progress function.
    uint32_t GetFileRequest(const char* address, const char* folder, zafString& reply, uint32_t pass,
                            zafUpdateProgress* tracker = nullptr, upProgressFunction progress = nullptr);
    zpError SendDataRequest(zpError& rError, const char* address, const std::string& body, const char* folder,
                            zafString& reply, uint32_t pass, const char* httpTextA, uint16_t deleteReplyOnFailure,
                            int32_t httpNumber, const char* httpTextB, uint8_t useSsl);
    zpError SendDataRequestText(zpError& rError, const char* address, const zpString& body, const char* folder,
                                zafString& reply, uint32_t pass, const char* httpTextA, uint16_t deleteReplyOnFailure,
                                int32_t httpNumber, const char* httpTextB, uint8_t useSsl);
    zpError SendFileRequest(zpError& rError, const char* address, const char* textA, const char* textB,
                            zafString& reply, uint32_t pass, int32_t httpNumber);
    bool VerifySignature(const char* path, const uint8_t* signature, uint32_t length);
    // Copies a local file:// address (from the local configuration only) into folder.
    bool FetchFileAddress(const char* address, const char* folder, zpString& path, upProgressFunction progress);
    static uint32_t SetTransmitCookies(uint32_t request);

    static bool IsWebAddress(const char* text);
    static bool IsFileAddress(const char* text);
    static void EscapeAddressText(const char* in, std::string& out, uint32_t classBits);
    static void UnescapeAddressText(std::string& text);
    static int HexDigitValue(char c);
    static int EncodeQueryValue(const char* in, std::string& out);
    static zpError ReadWholeFile(zpError& rError, const char* path, std::string& text);

    // Updates.
    static uint16_t GetVersionNumber(const char* versionText);
    static void BuildDownloadRecord(uint32_t kind, const char* fileName, uint32_t patch, uint16_t version,
                                    upDownloadRecord& record);
    static void InitRequestHeader(upRequestHeader& header, uint32_t product);
    // The update record's readers of numbered keys (a version file's detail lines and file list).
    static bool ReadVersionLines(const char* section, const char* keyPrefix, const char* filePath, std::string& out);
    static bool ReadVersionFileList(const char* section, const char* keyPrefix, const char* filePath,
                                    std::vector<std::string>& out);
    // Asks the data-download server (or a local folder) for newer versions of
    // the pending records; each answer becomes a copy of its pending record.
    zpError CheckForUpdates(zpError& rError, zafUpdateFile& file, uint32_t product, uint32_t pass);
    // Fetches the patch of every update not yet downloaded into the update
    // folder, signed, under its numbered name, with progress and resume.
    zpError DownloadUpdates(zpError& rError, zafUpdateFile& file, uint32_t product, upProgressFunction progress);
    // The update folder, the data-download address and the online
    // configuration file (by default the application's profile).
    static std::string GetUpdateFolder();
    // The folder, its separator when it does not end in one, and the name: "\" for a folder in the
    // framework's form, "/" for a host folder (where "\" separates nothing).
    static std::string JoinFolderFile(std::string folder, const char* name);
    // Minimises the other online service's frame window ("AOL Frame25") when there is one.
    static void MinimizeOtherService();
    static std::string GetDataDownloadAddress();
    static const std::string& GetOnlineIniName();
    static void SetOnlineIniName(const char* name);
    // A data-download address that names a local folder.
    static bool IsLocalSource(const std::string& address);
    // Fetches one file named by the server into the target's folder under the
    // name the reply gives (a bare name, the file signed under it).
    zpError DownloadFile(zpError& rError, const char* targetPath, const zafString& address, uint32_t product,
                         uint32_t pass);
    // Brings the records of each content folder to the server's list, the
    // new and changed files fetched into a private temporary folder.
    zpError RequestUpdateDirectory(zpError& rError, const std::vector<zicUpdDirType*>& types, uint32_t product,
                                   uint32_t pass, const char* address);
    // The update-directory address: key "UpdDirURL" of "OnLine" in the
    // application's profile, else the built-in default.
    static std::string GetUpdateDirectoryAddress();
    // Checks a received file against its signature under the name the server gave it.
    bool VerifyReceived(const char* path, const char* signedName, const uint8_t* signature, uint32_t length);
    // A string of the client's table.
    static std::string LoadClientString(uint16_t id);

    uint32_t GetLastError() const { return mLastError; }
    uint32_t GetInternetHandle() const { return mInternetHandle; }
    bool IsOpenAtConstruction() const { return mOpenAtConstruction != 0; }
    bool WasAddressOpened() const { return mAddressOpened != 0; }

private:
    enum class Kind { GetFile, SendData, SendFile };
    struct TransferArgs;
    void Init(uint16_t openInternet, uint32_t quiet, uint32_t contextA, zpError* rError, uint32_t contextB,
              uint32_t contextC, uint32_t notOpenedError);
    uint32_t RunTransfer(const TransferArgs& args, zafString& reply);
    // code as an error; a library status is kept in the last error field.
    zpError ToError(uint32_t code);

    uint32_t mAddressOpened = 0;
    uint32_t mLastError = 0;
    uint16_t mSharedHeld = 0;
    uint32_t mInternetHandle = 0;
    uint16_t mOpenAtConstruction = 0;
    uint32_t mContextA = 0;
    uint32_t mContextB = 0;
    uint32_t mContextC = 0;
    uint32_t mOwnerWindow = 0;
};
