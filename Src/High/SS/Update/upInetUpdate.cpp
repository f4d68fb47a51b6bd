// The download client's update operations: single files and content folders
// fetched through the update servers' requests and replies.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/SS/Update/upICModule.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upUpdDir.h"
#include "Src/High/SS/Update/upUpdate.h"

namespace {

constexpr uint16_t kUpdDirAddressId = 11565;
constexpr uint32_t kKindVersion = 6;

// A folder is there (made 0700 when missing); false when it cannot be.
bool EnsureFolder(const std::string& folder)
{
    struct stat st{};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(folder.c_str(), 0700) == 0;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* ProfileName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszProfileName ? app->m_pszProfileName : "";
}

// The received file at location: fetched when it is a web address, else a
// bare name in folder. Empty when it cannot be had.
std::string Receive(zInternetServices& client, const char* location, const std::string& folder, uint32_t pass,
                    size_t maxName, bool& fetched)
{
    fetched = false;
    if (zInternetServices::IsWebAddress(location)) {
        zafString path;
        if (client.GetFileRequest(location, folder.c_str(), path, pass) != kupTransferOk)
            return std::string();
        fetched = true;
        return path.GetText();
    }
    return upJoinInside(folder, location, maxName);
}

} // namespace

uint16_t zInternetServices::GetVersionNumber(const char* versionText)
{
    const char* colon = versionText ? std::strchr(versionText, ':') : nullptr;
    if (!colon)
        return 0;
    uint32_t value = 0;
    for (const char* p = colon + 1; *p; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p)))
            value = value * 10 + static_cast<uint32_t>(*p - '0');
    return static_cast<uint16_t>(value);
}

void zInternetServices::BuildDownloadRecord(uint32_t kind, const char* fileName, uint32_t patch, uint16_t version,
                                            upDownloadRecord& record)
{
    std::memset(&record, 0, sizeof record);
    std::string name = fileName ? NameOf(fileName) : std::string();
    if (kind == kKindVersion) {
        size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.erase(dot);
        name += ".ver";
    } else if (kind != 0 && kind != 1) {
        name.clear();
    }
    std::snprintf(record.name, sizeof record.name, "%.25s", name.c_str());
    record.kind = kind;
    record.patch = patch;
    record.version = version;
}

void zInternetServices::InitRequestHeader(upRequestHeader& header, uint32_t product)
{
    std::memset(&header, 0, sizeof header);
    header.product = product;
    header.two = 2;
    header.year = 2011;
}

std::string zInternetServices::GetUpdateDirectoryAddress()
{
    char buffer[513] = {};
    GetPrivateProfileStringA("OnLine", "UpdDirURL", "", buffer, sizeof buffer, ProfileName());
    return buffer[0] ? std::string(buffer) : LoadClientString(kUpdDirAddressId);
}

bool zInternetServices::VerifyReceived(const char* path, const char* signedName, const uint8_t* signature,
                                       uint32_t length)
{
    if (!signature) {
        mLastError = kupStatusNoSignature;
        return false;
    }
    zpString configPath;
    GetClientConfigPath(configPath);
    upSetClientConfigFile(configPath.GetText());
    mLastError = upVerifySignatureAs(path, signedName, signature, length);
    return mLastError == 0;
}

zpError zInternetServices::DownloadFile(zpError& rError, const char* targetPath, const zafString& address,
                                        uint32_t product, uint32_t pass)
{
    std::string target = targetPath ? targetPath : "";
    std::string folder = FolderOf(target);
    if (target.empty() || !EnsureFolder(folder))
        return rError = kupErrUpdate;
    if (!EnsureInternetSetup())
        return rError = kupTransferFailed;
    zICTModule module;
    upRequestHeader header;
    InitRequestHeader(header, product);
    upDownloadRecord record;
    std::string base = NameOf(target);
    base = base.substr(0, base.find_last_of('.'));
    BuildDownloadRecord(1, base.c_str(), 0, 0, record);
    uint32_t cell = 0;
    uint32_t length = 0;
    char* request = module.ICSBuildDDRequest(&cell, &length, 1, &record, &header, nullptr);
    uint32_t status = kupTransferOk;
    if (!request) {
        status = kupTransferFailed;
    } else {
        zpString body;
        body.Assign(request, length);
        module.ICSFreeRequest(request);
        zafString reply;
        zpError sent(kNoError);
        SendDataRequestText(sent, address.GetText(), body, folder.c_str(), reply, pass, nullptr, 0, 0, nullptr, 0);
        if (sent.IsError()) {
            status = sent.GetCode() == kupTransferCancelled ? kupTransferCancelled : kupTransferFailed;
        } else {
            upDDReply* dd = module.ICSUnpackDDReply(&cell, reply.GetText(), nullptr, folder.c_str());
            DeleteFileQuietly(reply.GetText());
            if (!dd || dd->count == 0 || !dd->entries) {
                status = kupTransferFailed;
            } else {
                const upDDEntry& entry = dd->entries[0];
                bool fetched = false;
                std::string path = Receive(*this, entry.location, folder, pass, sizeof entry.name - 1, fetched);
                std::string final = upJoinInside(folder, entry.name, sizeof entry.name - 1);
                // Only a file signed under the name it is saved as is kept.
                if (path.empty() || final.empty() ||
                    !VerifyReceived(path.c_str(), entry.name, entry.signaturePresent ? entry.signature : nullptr,
                                    entry.signatureLength)) {
                    if (fetched)
                        DeleteFileQuietly(path.c_str());
                    status = kupTransferFailed;
                } else if (path != final && std::rename(path.c_str(), final.c_str()) != 0) {
                    if (fetched)
                        DeleteFileQuietly(path.c_str());
                    status = kupTransferFailed;
                }
            }
            module.ICSFreeDDReply(dd);
        }
    }
    if (!IsQuiet() && cell != 0)
        ShowError(cell, 0, 0);
    if (status == kupTransferOk && cell != 0)
        status = kupTransferFailed;
    return rError = static_cast<Error_t_t>(status);
}

zpError zInternetServices::RequestUpdateDirectory(zpError& rError, const std::vector<zicUpdDirType*>& types,
                                                  uint32_t product, uint32_t pass, const char* address)
{
    // Without the setup nothing can be asked: a failure, not a success.
    if (!EnsureInternetSetup())
        return rError = kupTransferFailed;
    zICTModule module;
    upRequestHeader header;
    InitRequestHeader(header, product);
    // The received files live in a private folder of their own, so a
    // reply's bare names can only ever name what was fetched for it.
    zpString tempText;
    zpError tempError(kNoError);
    GetTempFolder(tempError, tempText);
    std::string temp = tempText.GetText();
    if (!temp.empty() && temp[0] != '/')
        temp = fvplatform::ToHostPath(temp.c_str());
    if (temp.empty() || temp.back() != '/')
        temp += '/';
    temp += "fvupd-XXXXXX";
    if (tempError.IsError() || !mkdtemp(temp.data()))
        return rError = kupTransferFailed;
    std::string target = address && *address ? std::string(address) : GetUpdateDirectoryAddress();
    uint32_t status = kupTransferOk;
    uint32_t cell = 0;
    for (zicUpdDirType* type : types) {
        if (status != kupTransferOk)
            break;
        if (!type)
            continue;
        std::vector<upFileDigest> digests(type->GetFileCount());
        size_t made = 0;
        for (; made < type->GetFileCount(); ++made) {
            std::string path = type->GetFolder();
            if (path.empty() || path.back() != '/')
                path += '/';
            path += type->GetFile(made)->GetName();
            if (module.ICSCalcFileDigest(path.c_str(), &digests[made]) != 0)
                break;
        }
        uint32_t length = 0;
        char* request = module.ICSBuildUDRequest(&cell, &length, digests.data(), static_cast<uint32_t>(made),
                                                 type->GetTypeName().c_str(), &header);
        if (!request) {
            status = kupTransferFailed;
            break;
        }
        zpString body;
        body.Assign(request, length);
        module.ICSFreeRequest(request);
        zafString reply;
        zpError sent(kNoError);
        SendDataRequestText(sent, target.c_str(), body, temp.c_str(), reply, pass, nullptr, 1, 0, nullptr, 0);
        if (sent.IsError()) {
            status = sent.GetCode() == kupTransferCancelled ? kupTransferCancelled : kupTransferFailed;
            break;
        }
        upUDReply* ud = module.ICSUnpackUDReply(&cell, reply.GetText(), nullptr, temp.c_str());
        DeleteFileQuietly(reply.GetText());
        if (!IsQuiet() && cell != 0)
            ShowError(cell, 0, 0);
        if (!ud || cell != 0) {
            module.ICSFreeUDReply(ud);
            status = kupTransferFailed;
            break;
        }
        type->DeleteFiles();
        for (uint16_t i = 0; i < ud->count; ++i) {
            const upUDEntry& entry = ud->entries[i];
            auto file = std::make_unique<zicUpdDirFile>(entry.name, entry.state);
            uint32_t entryStatus = kupTransferOk;
            if (entry.state == 'u' || entry.state == 'n') {
                bool fetched = false;
                std::string path = Receive(*this, entry.location, temp, pass, sizeof entry.location - 1, fetched);
                if (path.empty()) {
                    entryStatus = kupTransferFailed;
                } else if (!VerifyReceived(path.c_str(), entry.name,
                                           entry.signaturePresent ? entry.signature : nullptr,
                                           entry.signatureLength)) {
                    DeleteFileQuietly(path.c_str());
                    entryStatus = kupTransferFailed;
                } else {
                    file->SetLocalPath(path);
                }
            } else if (entry.state == 'd' || entry.state == 's') {
                std::string path = upJoinInside(temp, entry.location, sizeof entry.location - 1);
                struct stat st{};
                if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    file->SetLocalPath(path);
            }
            if (entryStatus == kupTransferOk) {
                zpError added(kNoError);
                type->AddFile(added, file.release());
            } else {
                status = entryStatus;
            }
        }
        module.ICSFreeUDReply(ud);
    }
    // Empty once the records have given up their files.
    rmdir(temp.c_str());
    if (status != kupTransferOk || cell != 0) {
        if (IsCancelRequested() || status == kupTransferCancelled)
            status = kupTransferCancelled;
        else
            status = kupTransferFailed;
    }
    return rError = static_cast<Error_t_t>(status);
}
