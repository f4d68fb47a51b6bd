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
#include "Src/High/SS/Update/upUpdateFile.h"
#include "Platform/Win32/Win32User.h"

namespace {

// Asks the update servers for files and brings the answers into local folders. Each online
// operation runs the same path: a request built by zICTModule is posted with SendDataRequestText,
// the reply file is unpacked into entries, and each entry's file is fetched or found by Receive
// and checked with VerifyReceived before it is used. CheckForUpdates fills in version data on the
// pending records, while DownloadUpdates works on the update list and skips what is already
// downloaded. Both read from a local folder instead when the configured address names one. A
// status cell shared by the module's calls turns an otherwise good result into a failure when it
// is not zero.
constexpr uint16_t kUpdDirAddressId = 11565;
constexpr uint32_t kKindVersion = 6;

// A folder is there (made 0700 when missing); false when it cannot be.
bool EnsureFolder(const std::string& folder)
{
    // Only the last part of the path is created, so a missing parent gives false, as does a plain
    // file already standing at that path.
    struct stat st{};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(folder.c_str(), 0700) == 0;
}

// The folder of a host path.
std::string FolderOf(const std::string& path)
{
    // "/u/ABC.rtp" gives "/u", "/ABC.rtp" gives "/" (the slash itself is kept for a file in the
    // root), and a bare "ABC.rtp" gives ".".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Never null: without an application or a profile name the result is empty, so callers can pass it
// on or store it in a string directly.
const char* ProfileName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszProfileName ? app->m_pszProfileName : "";
}

// The received file at location: fetched when it is a web address, else a
// bare name in folder. Empty when it cannot be had.
std::string Receive(zInternetServices& client, const char* location, const std::string& folder, uint32_t pass,
                    size_t maxName, bool& fetched, zafUpdateProgress* tracker = nullptr,
                    upProgressFunction progress = nullptr)
{
    // Tells the caller whether this call brought the file over the network. DownloadFile relies on
    // it to delete on failure only what it fetched itself.
    fetched = false;
    if (zInternetServices::IsWebAddress(location)) {
        zafString path;
        // A cancelled fetch and a failed one both come back as an empty path. A caller that must
        // tell them apart has to ask IsCancelRequested afterwards, as RequestUpdateDirectory does.
        if (client.GetFileRequest(location, folder.c_str(), path, pass, tracker, progress) != kupTransferOk)
            return std::string();
        fetched = true;
        return path.GetText();
    }
    // The location is text from the reply, so it is joined through upJoinInside with a length
    // limit. An empty result means that no usable path came of it, and callers treat it as a
    // failure. Whether the file exists is not looked at here.
    return upJoinInside(folder, location, maxName);
}

} // namespace

// Joins the digits after the first colon into one number and skips everything else: "ABC:3-12"
// gives 312. Text without a colon, or a null pointer, gives 0.
uint16_t zInternetServices::GetVersionNumber(const char* versionText)
{
    const char* colon = versionText ? std::strchr(versionText, ':') : nullptr;
    if (!colon)
        return 0;
    uint32_t value = 0;
    // The cast to unsigned char is needed because isdigit is undefined for negative values, which
    // plain char can hold.
    for (const char* p = colon + 1; *p; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p)))
            value = value * 10 + static_cast<uint32_t>(*p - '0');
    // The result keeps only the low 16 bits, so digits that make 70000 come out as 4464.
    return static_cast<uint16_t>(value);
}

bool zInternetServices::ReadVersionLines(const char* section, const char* keyPrefix, const char* filePath,
                                         std::string& out)
{
    return zafUpdate::ReadLines(section, keyPrefix, filePath, out);
}

bool zInternetServices::ReadVersionFileList(const char* section, const char* keyPrefix, const char* filePath,
                                            std::vector<std::string>& out)
{
    return zafUpdate::ReadFileList(section, keyPrefix, filePath, out);
}

// The kind decides what becomes of the name: 0 and 1 keep it as given, 6 swaps its extension for
// ".ver", and other kinds leave it empty. "ABC312.rtp" is sent as "ABC312.ver" for kind 6.
void zInternetServices::BuildDownloadRecord(uint32_t kind, const char* fileName, uint32_t patch, uint16_t version,
                                            upDownloadRecord& record)
{
    // Clears the whole record first, so fields not set below, such as index, are zero until the
    // caller fills them.
    std::memset(&record, 0, sizeof record);
    std::string name = fileName ? NameOf(fileName) : std::string();
    if (kind == kKindVersion) {
        size_t dot = name.find_last_of('.');
        // A name without a dot is not cut and just gains ".ver".
        if (dot != std::string::npos)
            name.erase(dot);
        name += ".ver";
    } else if (kind != 0 && kind != 1) {
        name.clear();
    }
    // At most 25 characters of the name are sent, and the size argument keeps the terminator
    // within the field.
    std::snprintf(record.name, sizeof record.name, "%.25s", name.c_str());
    record.kind = kind;
    record.patch = patch;
    record.version = version;
}

void zInternetServices::InitRequestHeader(upRequestHeader& header, uint32_t product)
{
    // Fields not assigned here go out as zero, as the header is handed to the request builders as
    // it is.
    std::memset(&header, 0, sizeof header);
    header.product = product;
    header.two = 2;
    header.year = 2011;
}

std::string zInternetServices::GetUpdateDirectoryAddress()
{
    char buffer[513] = {};
    // The empty default makes a missing key look the same as an empty one, and both lead to the
    // client's string table. At most 512 characters of the address are read.
    GetPrivateProfileStringA("OnLine", "UpdDirURL", "", buffer, sizeof buffer, ProfileName());
    return buffer[0] ? std::string(buffer) : LoadClientString(kUpdDirAddressId);
}

// Runs the signature check and leaves its status in mLastError, which is therefore zero after a
// success. The signed name is passed apart from the path because a received file may still lie
// under another name than the one the server signed.
bool zInternetServices::VerifyReceived(const char* path, const char* signedName, const uint8_t* signature,
                                       uint32_t length)
{
    // Callers pass null when the entry says it carries no signature, so an unsigned file ends here
    // with its own status.
    if (!signature) {
        mLastError = kupStatusNoSignature;
        return false;
    }
    zpString configPath;
    GetClientConfigPath(configPath);
    // The configuration path must be set before the check, since the verification call below is
    // not given it as an argument.
    upSetClientConfigFile(configPath.GetText());
    mLastError = upVerifySignatureAs(path, signedName, signature, length);
    return mLastError == 0;
}

// Asks for one file by the target's base name, then saves the answer in the target's folder under
// the name in the reply, which may differ from the target's own. The result is a transfer code, or
// kupErrUpdate when the target or its folder cannot be used.
zpError zInternetServices::DownloadFile(zpError& rError, const char* targetPath, const zafString& address,
                                        uint32_t product, uint32_t pass)
{
    std::string target = targetPath ? targetPath : "";
    // A target in the framework's form names its host file: its folder is that file's.
    if (!target.empty() && target[0] != '/')
        target = fvplatform::ToHostPath(target.c_str());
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
    // Drops the extension: "/u/ABC.rtp" asks for "ABC". With no dot, find_last_of gives npos and
    // the whole name stays.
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
        // The length is passed explicitly, and the body is filled before the request goes back to
        // the module that built it.
        body.Assign(request, length);
        module.ICSFreeRequest(request);
        zafString reply;
        zpError sent(kNoError);
        SendDataRequestText(sent, address.GetText(), body, folder.c_str(), reply, pass, nullptr, 0, -1, nullptr, 0);
        if (sent.IsError()) {
            status = sent.GetCode() == kupTransferCancelled ? kupTransferCancelled : kupTransferFailed;
        } else {
            upDDReply* dd = module.ICSUnpackDDReply(&cell, reply.GetText(), nullptr, folder.c_str());
            // The reply file has done its work once it is unpacked; what follows reads only the
            // entries in dd.
            DeleteFileQuietly(reply.GetText());
            if (!dd || dd->count == 0 || !dd->entries) {
                status = kupTransferFailed;
            } else {
                // One record was asked for, so only the first entry is used. It points into dd,
                // which must not be freed until the file is in place.
                const upDDEntry& entry = dd->entries[0];
                bool fetched = false;
                std::string path = Receive(*this, entry.location, folder, pass, sizeof entry.name - 1, fetched);
                std::string final = upJoinInside(folder, entry.name, sizeof entry.name - 1);
                // Only a file signed under the name it is saved as is kept.
                if (path.empty() || final.empty() ||
                    !VerifyReceived(path.c_str(), entry.name, entry.signaturePresent ? entry.signature : nullptr,
                                    entry.signatureLength)) {
                    // A file that was merely named by the reply and already lay in the folder is
                    // left where it is.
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
    // A module status reported in the cell makes the result a failure even when the transfer
    // itself went through.
    if (status == kupTransferOk && cell != 0)
        status = kupTransferFailed;
    return rError = static_cast<Error_t_t>(status);
}

// For each content folder, sends digests of the files it holds and replaces its record list with
// the one the server returns. Work stops at the first folder that fails; folders done before it
// keep their new lists.
zpError zInternetServices::RequestUpdateDirectory(zpError& rError, const std::vector<zicUpdDirType*>& types,
                                                  uint32_t product, uint32_t pass, const char* address)
{
    // Without the setup nothing is asked and nothing is done.
    if (!EnsureInternetSetup())
        return rError = kNoError;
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
    // mkdtemp writes the chosen name over the six X characters in place, so it needs the string's
    // own buffer, and it creates the folder for this user alone.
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
        // One slot for each file, and made counts the slots filled. The request carries just
        // these, as a digest that cannot be computed ends the loop.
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
        // The reply is to be deleted on failure here, as nothing resumes from it.
        SendDataRequestText(sent, target.c_str(), body, temp.c_str(), reply, pass, nullptr, 1, -1, nullptr, 0);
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
        // The old records are dropped only now, after the reply was unpacked without error, so a
        // failed request leaves the folder's list as it was.
        type->DeleteFiles();
        for (uint16_t i = 0; i < ud->count; ++i) {
            const upUDEntry& entry = ud->entries[i];
            // The unique pointer frees the record when its file fails. On success release hands it
            // to the folder type.
            auto file = std::make_unique<zicUpdDirFile>(entry.name, entry.state);
            uint32_t entryStatus = kupTransferOk;
            // States 'u' and 'n' bring a file that must be fetched and verified. States 'd' and
            // 's' only name a path in the temporary folder, and for 'd' that path is set only when
            // a regular file is there.
            if (entry.state == 'u' || entry.state == 'n') {
                bool fetched = false;
                std::string path = Receive(*this, entry.location, temp, pass, sizeof entry.location - 1, fetched);
                if (path.empty()) {
                    entryStatus = kupTransferFailed;
                } else if (!VerifyReceived(path.c_str(), entry.name,
                                           entry.signaturePresent ? entry.signature : nullptr,
                                           entry.signatureLength)) {
                    // Deleted whether or not it was fetched, since the temporary folder belongs to
                    // this call.
                    DeleteFileQuietly(path.c_str());
                    entryStatus = kupTransferFailed;
                } else {
                    file->SetLocalPath(path);
                }
            } else if (entry.state == 'd' || entry.state == 's') {
                std::string path = upJoinInside(temp, entry.location, sizeof entry.location - 1);
                struct stat st{};
                // An unchanged file names its place in the folder whether or not it was sent.
                if (!path.empty() && (entry.state == 's' || (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))))
                    file->SetLocalPath(path);
            }
            if (entryStatus == kupTransferOk) {
                zpError added(kNoError);
                type->AddFile(added, file.release());
            } else {
                // The remaining entries are still handled, and a later good one does not clear the
                // failure. The outer loop then stops before the next folder.
                status = entryStatus;
            }
        }
        module.ICSFreeUDReply(ud);
    }
    // Empty once the records have given up their files.
    rmdir(temp.c_str());
    // Receive does not report a cancel as such, so an entry cancelled in mid-fetch arrives here as
    // a failure. The cancel flag restores the right result.
    if (status != kupTransferOk || cell != 0) {
        if (IsCancelRequested() || status == kupTransferCancelled)
            status = kupTransferCancelled;
        else
            status = kupTransferFailed;
    }
    return rError = static_cast<Error_t_t>(status);
}

// ---- update check and download ------------------------------------------------------

namespace {

constexpr uint16_t kDataDownloadAddressId = 11600;
constexpr uint32_t kPatchAdditionalBytes = 416;

std::string& OnlineIniName()
{
    // One string shared by SetOnlineIniName and GetOnlineIniName, built on first use.
    static std::string name;
    return name;
}

std::string ReadProfile(const char* section, const char* key, const std::string& file)
{
    // Values longer than 512 characters are cut, and a missing key gives an empty string, so
    // callers cannot tell it from an empty value.
    char buffer[513] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
}

std::string HostFolder(std::string folder)
{
    if (!folder.empty() && folder[0] != '/')
        folder = fvplatform::ToHostPath(folder.c_str());
    // Trailing slashes go, but a lone "/" stays: "/u/up//" gives "/u/up". An empty folder stays
    // empty, which callers test for.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The numbered patch name: ABC.rtp of ABC:3-12 gives ABC312.rtp.
std::string NumberedName(const zafUpdate& update)
{
    zpError error(kNoError);
    zpString patch;
    update.GetPatchName(error, patch);
    std::string name = patch.GetText();
    size_t dot = name.find('.');
    std::string number = std::to_string(zInternetServices::GetVersionNumber(update.CustomerVersion().c_str()));
    // The number goes before the first dot, or at the end when the name has none. It comes from
    // the customer version, the one installed, and not from the update version.
    return dot == std::string::npos ? name + number : name.insert(dot, number);
}

std::string PatchNameOf(const zafUpdate& update)
{
    zpError error(kNoError);
    zpString patch;
    update.GetPatchName(error, patch);
    return patch.GetText();
}

// Folds a transfer status and the module's cell into the three transfer results. A cancel keeps
// its code whatever the cell holds; any other trouble becomes kupTransferFailed.
uint32_t Normalise(uint32_t status, uint32_t cell)
{
    if (status == kupTransferOk && cell == 0)
        return kupTransferOk;
    return status == kupTransferCancelled ? kupTransferCancelled : kupTransferFailed;
}

} // namespace

const std::string& zInternetServices::GetOnlineIniName()
{
    // The profile name is stored when it is first needed, so a later change of the application's
    // profile is not noticed until the name is set again.
    if (OnlineIniName().empty())
        OnlineIniName() = ProfileName();
    return OnlineIniName();
}

// A null or empty name clears the setting, and the next GetOnlineIniName falls back to the
// application's profile.
void zInternetServices::SetOnlineIniName(const char* name) { OnlineIniName() = name ? name : ""; }

// The text is returned as configured, possibly empty. The update operations pass it through
// HostFolder before use.
std::string zInternetServices::GetUpdateFolder() { return ReadProfile("UninstallInfo", "UpdateDir", ProfileName()); }

std::string zInternetServices::GetDataDownloadAddress()
{
    std::string address = ReadProfile("OnLine", "Update", GetOnlineIniName());
    return address.empty() ? LoadClientString(kDataDownloadAddressId) : address;
}

bool zInternetServices::IsLocalSource(const std::string& address)
{
    return (address.size() > 2 && address[1] == ':' && address[2] == '\\') || (!address.empty() && address[0] == '/');
}

// With a local source the pending records themselves are filled in. With a server, each usable
// reply entry appends a copy of its pending record and fills that copy, leaving the record asked
// about as it was.
zpError zInternetServices::CheckForUpdates(zpError& rError, zafUpdateFile& file, uint32_t product, uint32_t pass)
{
    std::string address = GetDataDownloadAddress();
    if (IsLocalSource(address)) {
        // Each pending record from the folder's signed version description.
        std::string source = HostFolder(address);
        // Each record sets the status anew, so the value returned is the outcome of the last one
        // handled. With no pending records a local check succeeds, while an online one fails.
        uint32_t status = kupTransferOk;
        for (size_t i = 0; i < file.GetPendingCount(); ++i) {
            zafUpdate& record = *file.GetPending(i);
            std::string name = PatchNameOf(record);
            // Local descriptions carry no version number: "ABC.rtp" is looked up as "ABC.ver".
            // When ".rtp" is not found, the whole name is kept and ".ver" added.
            name = name.substr(0, name.rfind(".rtp")) + ".ver";
            std::string path = upJoinInside(source, name, 255);
            // The check comes before any key is read, so a description that does not match its
            // signature changes nothing in the record.
            if (path.empty() || !upVerifyFileWithSidecar(path)) {
                status = kupTransferFailed;
                continue;
            }
            status = kupTransferOk;
            std::string version = ReadProfile("General", "Version", path);
            // A description without a version leaves the record untouched and still counts as a
            // success.
            if (version.empty())
                continue;
            zpError set(kNoError);
            record.SetUpdateVersion(set, version.c_str());
            record.SetComponentGroupDescription(set, ReadProfile("General", "Description", path).c_str());
            std::string details;
            ReadVersionLines("General", "Details", path.c_str(), details);
            record.SetDetails(set, details.c_str());
        }
        return rError = static_cast<Error_t_t>(status);
    }
    std::string folder = HostFolder(GetUpdateFolder());
    if (folder.empty() || !EnsureFolder(folder))
        return rError = kupErrUpdate;
    if (!EnsureInternetSetup() || file.GetPendingCount() == 0)
        return rError = kupTransferFailed;
    zICTModule module;
    upRequestHeader header;
    InitRequestHeader(header, product);
    std::vector<upDownloadRecord> records(file.GetPendingCount());
    for (size_t i = 0; i < records.size(); ++i) {
        const zafUpdate& pending = *file.GetPending(i);
        // Kind 6 turns the numbered patch name into a description name: customer version ABC:3-12
        // of ABC.rtp asks for "ABC312.ver" with version 312.
        BuildDownloadRecord(6, NumberedName(pending).c_str(), 0, GetVersionNumber(pending.CustomerVersion().c_str()),
                            records[i]);
        // The position in the pending list travels with the record; the reply's entries are
        // matched to their pending records by this index.
        records[i].index = static_cast<uint16_t>(i);
    }
    uint32_t cell = 0;
    uint32_t length = 0;
    char* request = module.ICSBuildDDRequest(&cell, &length, static_cast<uint32_t>(records.size()), records.data(),
                                             &header, nullptr);
    // A request may exist although the cell reports trouble. It must then still be freed before
    // leaving.
    if (!request || cell != 0) {
        if (request)
            module.ICSFreeRequest(request);
        if (!IsQuiet() && cell != 0)
            ShowError(cell, 0, 0);
        return rError = kupTransferFailed;
    }
    zpString body;
    body.Assign(request, length);
    module.ICSFreeRequest(request);
    zafString reply;
    zpError sent(kNoError);
    SendDataRequestText(sent, address.c_str(), body, folder.c_str(), reply, pass, nullptr, 1, -1, nullptr, 0);
    uint32_t status = sent.IsOK() ? kupTransferOk
                                  : sent.GetCode() == kupTransferCancelled ? kupTransferCancelled : kupTransferFailed;
    if (status == kupTransferOk) {
        upDDReply* dd = module.ICSUnpackDDReply(&cell, reply.GetText(), nullptr, folder.c_str());
        DeleteFileQuietly(reply.GetText());
        if (!IsQuiet() && cell != 0)
            ShowError(cell, 0, 0);
        bool saveCopy = GetPrivateProfileIntA("Debug", "AutoPatch_SaveVerFile", 0, ProfileName()) != 0;
        // An empty reply pointer skips the loop. A nonzero cell does not, so entries that did
        // unpack are still used, though the final result is a failure.
        for (uint16_t e = 0; dd && e < dd->count; ++e) {
            const upDDEntry& entry = dd->entries[e];
            zafUpdate* pending = file.GetPending(entry.index);
            // The pending list grows as copies are appended, so the index is also held to the
            // number of records asked for. With two asked and one copy added, index 2 would
            // otherwise pick the copy.
            if (!pending || entry.index >= records.size())
                continue;
            zpError added(kNoError);
            file.AddPendingCopy(added, *pending);
            // The new copy is the last item of the list, and it stays so for this pass because
            // nothing else is added before the next entry.
            zafUpdate& copy = *file.GetPending(file.GetPendingCount() - 1);
            // A web location is fetched first, whatever the entry says; a failed fetch skips it.
            bool fetched = false;
            const bool web = IsWebAddress(entry.location);
            if (web)
                Sleep(150);
            std::string path = Receive(*this, entry.location, folder, pass, sizeof entry.name - 1, fetched);
            if (web && path.empty()) {
                status = kupTransferFailed;
                continue;
            }
            if (entry.status == kupStatusNoNewerVersion) {
                zpError set(kNoError);
                // Setting the update version to the customer version marks the copy as up to date.
                copy.SetUpdateVersion(set, copy.CustomerVersion().c_str());
                // The entry's file is of no use.
                if (!path.empty())
                    DeleteFileQuietly(path.c_str());
                status = kupTransferOk;
                continue;
            }
            // Reached with an empty path only for a location that was not a web address and could
            // not be joined to the folder.
            if (path.empty()) {
                status = kupTransferFailed;
                continue;
            }
            // A description is read only when it is what the server signed.
            if (!VerifyReceived(path.c_str(), entry.name, entry.signaturePresent ? entry.signature : nullptr,
                                entry.signatureLength)) {
                DeleteFileQuietly(path.c_str());
                status = kupTransferFailed;
                continue;
            }
            status = kupTransferOk;
            zpError set(kNoError);
            copy.SetUpdateVersion(set, ReadProfile("General", "Version", path).c_str());
            copy.SetComponentGroupDescription(set, ReadProfile("General", "Description", path).c_str());
            std::string details;
            ReadVersionLines("General", "Details", path.c_str(), details);
            copy.SetDetails(set, details.c_str());
            // A missing or non-numeric "Bytes" value becomes 0.
            copy.SetBytes(static_cast<uint32_t>(std::strtoul(ReadProfile("General", "Bytes", path).c_str(), nullptr, 10)));
            copy.SetHistory(set, ReadProfile("General", "History", path).c_str());
            std::vector<std::string> files;
            ReadVersionFileList("FilesInPatch", "File", path.c_str(), files);
            copy.SetFileList(files);
            if (saveCopy) {
                // The kept copy is named after the entry and its number, for instance
                // "ABC312.ver.7". Its sidecar records the plain entry name, because that is the
                // name the signature was made for.
                std::string kept = upJoinInside(folder, std::string(entry.name) + "." + std::to_string(entry.number), 64);
                zpError copied(kNoError);
                if (!kept.empty() && zafUpdate::CopyFileTo(copied, path.c_str(), kept.c_str()).IsOK())
                    upWriteSidecar(kept, entry.signature, entry.signatureLength, entry.name);
            }
            // Deleted last, as each value above is read from this file afresh.
            DeleteFileQuietly(path.c_str());
        }
        module.ICSFreeDDReply(dd);
    }
    return rError = static_cast<Error_t_t>(Normalise(status, cell));
}

// Takes each update not yet downloaded from the local source or the server, and marks it
// downloaded only once the patch and its signature are both in the update folder. A second call
// after a failure therefore goes on with those still open.
zpError zInternetServices::DownloadUpdates(zpError& rError, zafUpdateFile& file, uint32_t product,
                                           upProgressFunction progress)
{
    std::string address = GetDataDownloadAddress();
    std::string folder = HostFolder(GetUpdateFolder());
    if (IsLocalSource(address)) {
        std::string source = HostFolder(address);
        if (folder.empty() || !EnsureFolder(folder))
            return rError = kupErrUpdate;
        for (size_t i = 0; i < file.GetUpdateCount(); ++i) {
            zafUpdate& update = *file.GetUpdate(i);
            if (!update.IsDownloaded()) {
                std::string name = PatchNameOf(update);
                std::string from = upJoinInside(source, name, 255);
                std::string to = upJoinInside(folder, name, 255);
                // A local file is only taken when it carries its signature.
                if (from.empty() || to.empty() || !upVerifyFileWithSidecar(from))
                    return rError = kupTransferFailed;
                zpError copied(kNoError);
                // The signature is copied along with the patch so that the copy can be verified in
                // its new place. A failure here returns the copy's own error, not a transfer code.
                if (zafUpdate::CopyFileTo(copied, from.c_str(), to.c_str()).IsError() ||
                    zafUpdate::CopyFileTo(copied, (from + ".sig").c_str(), (to + ".sig").c_str()).IsError())
                    return rError = copied;
                zpError set(kNoError);
                update.SetUpdateEXE(set, to.c_str());
                update.SetDownloaded(1);
            }
            // Reported for each update in the list, including those that were already downloaded
            // and needed no copy.
            if (progress) {
                upProgressRecord record{};
                record.field[2] = 3;
                progress(0, &record);
                // The same record is reused, so it is cleared before the percentages are set;
                // otherwise the 3 in the third field would be reported again.
                record = upProgressRecord{};
                // The item's percentage in the fourth field, the overall one in the sixth.
                record.field[3] = 100;
                record.field[5] = 50;
                progress(0, &record);
                record.field[3] = 0;
                record.field[5] = 100;
                progress(0, &record);
            }
        }
        return rError = kNoError;
    }
    if (folder.empty() || !EnsureFolder(folder))
        return rError = kupErrUpdate;
    if (!EnsureInternetSetup())
        return rError = kupTransferFailed;
    zICTModule module;
    upRequestHeader header;
    InitRequestHeader(header, product);
    // Set on every update before the first transfer, including those the loop below will skip.
    for (size_t i = 0; i < file.GetUpdateCount(); ++i)
        file.GetUpdate(i)->SetAdditionalBytes(kPatchAdditionalBytes);
    zafUpdateProgress* tracker = file.GetProgress();
    uint32_t status = kupTransferOk;
    uint32_t cell = 0;
    for (size_t i = 0; i < file.GetUpdateCount() && status == kupTransferOk; ++i) {
        zafUpdate& update = *file.GetUpdate(i);
        if (update.IsDownloaded())
            continue;
        upDownloadRecord record;
        // The name carries the installed version and the version field the wanted one: from
        // ABC:3-12 to ABC:3-14 asks for "ABC312.rtp" with version 314.
        BuildDownloadRecord(1, NumberedName(update).c_str(), 1, GetVersionNumber(update.UpdateVersion().c_str()), record);
        zpError nameError(kNoError);
        zpString listName;
        update.GetFileListName(nameError, listName);
        std::string resume = upJoinInside(folder, std::string(listName.GetText()) + ".upd", 255);
        // Decided once, before the request, so that the request, the unpacking and the clean-up
        // below all agree on whether a resume file takes part.
        bool haveResume = !resume.empty() && access(resume.c_str(), F_OK) == 0;
        uint32_t length = 0;
        char* request = module.ICSBuildDDRequest(&cell, &length, 1, &record, &header,
                                                 haveResume ? resume.c_str() : nullptr);
        if (!request) {
            status = kupTransferFailed;
            break;
        }
        zpString body;
        body.Assign(request, length);
        module.ICSFreeRequest(request);
        if (tracker)
            tracker->BeginItem(static_cast<uint16_t>(i), 0);
        zafString reply;
        zpError sent(kNoError);
        // The zero after the pass and text arguments keeps the reply on failure, unlike the other
        // list requests. The rename below needs that partial file.
        SendDataRequestText(sent, address.c_str(), body, folder.c_str(), reply, 0, nullptr, 0, -1, nullptr, 0);
        if (sent.IsError()) {
            // What came back is kept for the next request to resume from.
            if (!resume.empty() && reply.GetLength() > 0 && access(reply.GetText(), F_OK) == 0)
                std::rename(reply.GetText(), resume.c_str());
            status = sent.GetCode() == kupTransferCancelled ? kupTransferCancelled : kupTransferFailed;
            break;
        }
        upDDReply* dd = module.ICSUnpackDDReply(&cell, reply.GetText(), haveResume ? resume.c_str() : nullptr,
                                                folder.c_str());
        // Removed only after unpacking, which is given the resume file as well. Its content is
        // then used up, whether or not the unpacking succeeded.
        if (haveResume)
            unlink(resume.c_str());
        DeleteFileQuietly(reply.GetText());
        if (cell == 0 && dd && dd->count > 0 && dd->entries) {
            const upDDEntry& entry = dd->entries[0];
            bool web = IsWebAddress(entry.location);
            // The tracker started this item with 0 for the request; 1 starts the part where the
            // patch itself is fetched, which happens only for a web location.
            if (web && tracker)
                tracker->BeginItem(static_cast<uint16_t>(i), 1);
            bool fetched = false;
            std::string path =
                Receive(*this, entry.location, folder, 0, sizeof entry.name - 1, fetched, tracker, progress);
            // Ends the item before the result is looked at, so a failed fetch does not leave it
            // open.
            if (tracker)
                tracker->EndItem();
            std::string suffix = "." + std::to_string(entry.number);
            std::string finalName = entry.name;
            // The number is added only when the name does not already contain it: "ABC312.rtp"
            // with number 7 becomes "ABC312.rtp.7", and that name is then left alone.
            if (finalName.find(suffix) == std::string::npos)
                finalName += suffix;
            std::string target = upJoinInside(folder, finalName, 64);
            if (path.empty() || target.empty()) {
                status = kupTransferFailed;
            } else if (!VerifyReceived(path.c_str(), entry.name, entry.signaturePresent ? entry.signature : nullptr,
                                       entry.signatureLength)) {
                // A patch is kept only when it is what the server signed.
                DeleteFileQuietly(path.c_str());
                status = kupTransferFailed;
            } else {
                // An older file of the same name is cleared away first. The test matters: when the
                // received file already has the final name, unlinking it would delete the patch
                // itself.
                if (path != target)
                    unlink(target.c_str());
                // The sidecar is written after the rename, and with the name the server signed,
                // since the target's name may have the number added.
                if ((path != target && std::rename(path.c_str(), target.c_str()) != 0) ||
                    !upWriteSidecar(target, entry.signature, entry.signatureLength, entry.name)) {
                    // Either step may have failed, so the patch can be under the old name or the
                    // new one. Both are removed, leaving no patch without its sidecar.
                    DeleteFileQuietly(path.c_str());
                    unlink(target.c_str());
                    status = kupTransferFailed;
                } else {
                    zpError set(kNoError);
                    update.SetUpdateEXE(set, target.c_str());
                    // From here on IsDownloaded makes later runs skip this update.
                    update.SetDownloaded(1);
                    update.RegisterFile(target.c_str(), false);
                }
            }
        } else if (status == kupTransferOk) {
            status = kupTransferFailed;
        }
        if (!IsQuiet() && cell != 0)
            ShowError(cell, 0, 0);
        module.ICSFreeDDReply(dd);
    }
    // The loop ends at the first failure, so a nonzero cell can only come from the last update
    // tried.
    return rError = static_cast<Error_t_t>(Normalise(status, cell));
}
