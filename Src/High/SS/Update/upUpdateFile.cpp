// The whole of zafUpdateFile: "Updates.dat", the downloads beside it and the matching update.

#include "Src/High/SS/Update/upUpdateFile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/Win/Af/AppFrame/afLog.h"
#include "Src/Win/Af/AppFrame/afVersion.h"

namespace {

std::string Profile(const char* section, const char* key, const std::string& file, DWORD size = 512)
{
    std::vector<char> buffer(size, '\0');
    GetPrivateProfileStringA(section, key, "", buffer.data(), size, file.c_str());
    return buffer.data();
}

// A path in the framework's form names its host file.
std::string HostOf(const std::string& path)
{
    return path.empty() || path[0] == '/' ? path : fvplatform::ToHostPath(path.c_str());
}

bool IsFile(const std::string& path)
{
    struct stat st{};
    return stat(HostOf(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat st{};
    return stat(HostOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ProductOf(const std::string& version) { return version.substr(0, version.find(':')); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Deletes the file when it is there, writable first; false when it stays.
bool RemoveFile(const std::string& name)
{
    const std::string path = HostOf(name);
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0)
        return true;
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        chmod(path.c_str(), st.st_mode | S_IWUSR);
    return unlink(path.c_str()) == 0;
}

// The entry's folders, each followed by ";"; false when one is not a folder.
bool FoldersOf(const zafVersion& entry, std::string& out)
{
    out.clear();
    for (uint32_t i = 0; i < entry.GetFileCount(); ++i) {
        zpString folder;
        entry.GetFile(i, folder);
        if (!IsDirectory(folder.GetText()))
            return false;
        out += std::string(folder.GetText()) + ";";
    }
    return true;
}

std::vector<std::string> VersionNames(const zafVersionFile& versionFile)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < versionFile.GetEntryCount(); ++i)
        names.push_back(versionFile.GetEntry(i)->GetName().GetText());
    return names;
}

// The installed version file: from the lines when there are any, else read
// from the given path or the one the product INI names. A bad line ends the
// list there, as a bad line of the file does.
void LoadVersionFile(zafVersionFile& versionFile, const char* productIni, const char* versionFilePath,
                     const std::vector<std::string>* lines)
{
    if (lines && !lines->empty()) {
        for (const std::string& line : *lines) {
            zafVersion entry;
            if (entry.Parse(line.c_str()).IsError() || versionFile.AddEntry(entry).IsError())
                return;
        }
        return;
    }
    zpString versionPath;
    if (versionFilePath)
        versionPath.Assign(versionFilePath);
    else
        zafGetVersionFilePath(productIni, versionPath);
    zpError versionError(kNoError);
    zafVersionFile read(versionError, versionPath.GetText());
    for (uint32_t i = 0; i < read.GetEntryCount(); ++i)
        if (versionFile.AddEntry(*read.GetEntry(i)).IsError())
            return;
}

} // namespace

zafUpdateFile::zafUpdateFile(zpError& rError, const char* descriptionPath, const char* productIni,
                             bool removeDownloads, const char* versionFilePath, bool removeSuperseded)
    : mPath(descriptionPath ? descriptionPath : "")
{
    Construct(rError, productIni, versionFilePath, nullptr, removeDownloads, removeSuperseded);
}

zafUpdateFile::zafUpdateFile(zpError& rError, const char* descriptionPath, const char* productIni,
                             bool removeDownloads, const char* versionFilePath, bool removeSuperseded,
                             const std::vector<std::string>& versionLines)
    : mPath(descriptionPath ? descriptionPath : "")
{
    Construct(rError, productIni, versionFilePath, &versionLines, removeDownloads, removeSuperseded);
}

// With version lines there is no download scan and no download is deleted.
void zafUpdateFile::Construct(zpError& rError, const char* productIni, const char* versionFilePath,
                              const std::vector<std::string>* versionLines, bool removeDownloads,
                              bool removeSuperseded)
{
    rError = kNoError;
    zpError emptyError(kNoError);
    zafVersionFile versionFile(emptyError, nullptr);
    LoadVersionFile(versionFile, productIni, versionFilePath, versionLines);
    ReadExisting(VersionNames(versionFile), false);
    std::vector<std::string> found;
    if (!versionLines)
        ScanDownloads(rError, mPath.c_str(), versionFile, productIni, found, removeDownloads);
    zpError saved(kNoError);
    Save(saved, removeSuperseded);
    if (removeDownloads)
        for (const std::string& path : found) {
            unlink(path.c_str());
            unlink((path + ".sig").c_str());
        }
}

void zafUpdateFile::ReadExisting(const std::vector<std::string>& installed, bool acceptAll)
{
    if (!IsFile(mPath))
        return;
    mApplication = Profile("General", "Application", mPath, 260);
    // Section numbers are 16-bit: the walk ends at the last one even when every section is there.
    for (uint32_t n = 1; n <= 0xFFFF; ++n) {
        auto record = std::make_unique<zafUpdate>();
        if (!record->ReadSection(static_cast<uint16_t>(n), mPath.c_str())) {
            // A section that is there but refused (its names leave the folder) is dropped;
            // the sections after it are still read.
            zpString ini;
            record->GetINI(ini);
            if (ini.IsEmpty())
                break;
            continue;
        }
        if (acceptAll) {
            mUpdates.push_back(std::move(record));
        } else if (record->UpdateEXEExists() && record->IsForInstalledProduct(installed) &&
                   record->GetCustomerMajor() == record->GetUpdateMajor()) {
            record->SetDownloaded(1);
            mUpdates.push_back(std::move(record));
        }
    }
    zpError messages(kNoError);
    ReadMessages(messages);
}

zafUpdateFile::zafUpdateFile(zpError& rError, bool acceptAll, const char* descriptionPath, const char* productIni)
    : mPath(descriptionPath ? descriptionPath : "")
{
    rError = kNoError;
    if (!descriptionPath || !productIni)
        return;
    zpString versionPath;
    zafGetVersionFilePath(productIni, versionPath);
    zpError versionError(kNoError);
    zafVersionFile versionFile(versionError, versionPath.GetText());
    ReadExisting(VersionNames(versionFile), acceptAll);
    std::vector<std::string> found;
    ScanDownloads(rError, mPath.c_str(), versionFile, productIni, found, true);
    if (!IsFile(mPath)) {
        zpError saved(kNoError);
        Save(saved, true);
    }
    for (const std::string& path : found) {
        unlink(path.c_str());
        unlink((path + ".sig").c_str());
    }
}

zafUpdateFile::zafUpdateFile(const zafUpdateFile& other)
    : zpBase(), mPath(other.mPath), mApplication(other.mApplication)
{
    for (const auto& u : other.mUpdates)
        mUpdates.push_back(std::make_unique<zafUpdate>(*u));
    for (const auto& p : other.mPending)
        mPending.push_back(std::make_unique<zafUpdate>(*p));
    for (const auto& m : other.mMessages)
        mMessages.push_back(std::make_unique<zafUpdateMsg>(*m));
}

zafUpdateFile::~zafUpdateFile() = default;

zpError zafUpdateFile::ReadMessages(zpError& rError)
{
    rError = kNoError;
    char names[1024] = {};
    GetPrivateProfileStringA("Messages", nullptr, "", names, sizeof names, mPath.c_str());
    for (const char* name = names; *name; name += std::strlen(name) + 1) {
        char* end = nullptr;
        unsigned long id = std::strtoul(name, &end, 10);
        if (end == name || *end) {
            rError = kupErrBadMessageKey;
            return rError;
        }
        mMessages.push_back(std::make_unique<zafUpdateMsg>(static_cast<uint16_t>(id & 0xFFFF),
                                                           Profile("Messages", name, mPath).c_str()));
    }
    return rError;
}

std::unique_ptr<zafUpdate> zafUpdateFile::CreateUpdate(zpError& rError, const char* productIni,
                                                       const char* patchPath, const char* descriptionPath,
                                                       const zafVersion& entry)
{
    auto record = std::make_unique<zafUpdate>();
    std::string description = descriptionPath ? descriptionPath : "";
    record->SetINI(rError, productIni);
    record->SetUpdateEXE(rError, patchPath);
    record->SetComponentGroupDescription(rError, Profile("General", "Description", description).c_str());
    record->SetUpdateVersion(rError, Profile("General", "Version", description).c_str());
    record->SetHistory(rError, Profile("General", "History", description).c_str());
    std::string details;
    zafUpdate::ReadLines("General", "Details", description.c_str(), details);
    record->SetDetails(rError, details.c_str());
    zpString nameVersion;
    entry.GetNameVersion(nameVersion);
    record->SetCustomerVersion(rError, nameVersion.GetText());
    record->SetBytes(static_cast<uint32_t>(std::strtoul(Profile("General", "Bytes", description).c_str(), nullptr, 10)));
    std::string folders;
    if (!FoldersOf(entry, folders)) {
        rError = kupErrUpdate;
        return record;
    }
    record->SetUpdateDirectory(rError, folders.c_str());
    record->SetUpdate(record->IsUpToDate() ? 0 : 1);
    if (const char* updater = entry.GetUpdaterFileName()) {
        record->SetIsUpdater(1);
        record->SetUpdaterFilename(rError, updater);
    }
    record->SetDownloaded(1);
    record->SetUninstallKey(rError);
    std::vector<std::string> files;
    if (zafUpdate::ReadFileList("FilesInPatch", "File", description.c_str(), files))
        record->SetFileList(files);
    return record;
}

zpError zafUpdateFile::ScanDownloads(zpError& rError, const char* descriptionPath, const zafVersionFile& versionFile,
                                     const char* productIni, std::vector<std::string>& found, bool removeUnmatched)
{
    rError = kNoError;
    std::string folder = FolderOf(HostOf(descriptionPath ? descriptionPath : ""));
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* e = readdir(dir))
            // A signature kept beside a description is not one itself.
            if (fvplatform::MatchWildcard("*.ver.*", e->d_name) && !fvplatform::MatchWildcard("*.sig", e->d_name))
                names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    // Any description found counts, taken or not: without one no update was offered.
    const bool anyMatching = !names.empty();
    for (const std::string& name : names) {
        std::string description = folder + name;
        std::string patch = folder + ReplaceAll(name, ".ver.", ".rtp.");
        // Both files came from the update server: neither is read unless it
        // is still what was signed.
        bool patchPresent = IsFile(patch) && upVerifyFileWithSidecar(patch);
        bool descriptionGood = upVerifyFileWithSidecar(description);
        const zafVersion* entry = nullptr;
        if (descriptionGood)
            entry = versionFile.FindEntry(ProductOf(Profile("General", "Version", description)).c_str());
        if (patchPresent && entry) {
            std::unique_ptr<zafUpdate> record = CreateUpdate(rError, productIni, patch.c_str(), description.c_str(),
                                                             *entry);
            if (!record) {
                rError = 3;
                return rError;
            }
            if (rError.IsError())
                return rError;
            if (record->GetCustomerMajor() != record->GetUpdateMajor() ||
                record->GetCustomerMinor() >= record->GetUpdateMinor() || !record->NamesStayInside())
                continue;
            size_t index = 0;
            zpError match(kNoError);
            if (FindMatchingUpdate(match, *record, index).IsOK())
                RemoveUpdateAt(index);
            mUpdates.push_back(std::move(record));
            found.push_back(description);
        } else if (removeUnmatched) {
            unlink(description.c_str());
            unlink((description + ".sig").c_str());
            unlink(patch.c_str());
            unlink((patch + ".sig").c_str());
        }
    }
    if (mUpdates.empty() && anyMatching)
        rError = kupErrNoApplicableDownload;
    return rError;
}

zpError zafUpdateFile::FindMatchingUpdate(zpError& rError, const zafUpdate& record, size_t& index) const
{
    std::string product = ProductOf(record.CustomerVersion());
    for (size_t i = 0; i < mUpdates.size(); ++i) {
        const zafUpdate& u = *mUpdates[i];
        if (strcasecmp(ProductOf(u.CustomerVersion()).c_str(), product.c_str()) == 0 &&
            u.GetUpdateMajor() == record.GetUpdateMajor() && u.GetUpdateMinor() == record.GetUpdateMinor()) {
            index = i;
            rError = kNoError;
            return rError;
        }
    }
    rError = kupErrNoMatchingUpdate;
    return rError;
}

zpError zafUpdateFile::RemoveSuperseded(zpError& rError)
{
    rError = kNoError;
    for (size_t i = mUpdates.size(); i-- > 0;) {
        const zafUpdate& u = *mUpdates[i];
        std::string name = ProductOf(u.CustomerVersion());
        if (name.empty())
            continue;
        bool superseded = std::any_of(mUpdates.begin(), mUpdates.end(), [&](const auto& v) {
            return v.get() != &u && strcasecmp(ProductOf(v->CustomerVersion()).c_str(), name.c_str()) == 0 &&
                   v->GetCustomerMajor() == v->GetUpdateMajor() && u.GetUpdateMinor() < v->GetUpdateMinor();
        });
        if (!superseded)
            continue;
        if (u.UpdateEXEExists()) {
            unlink(u.UpdateEXE().c_str());
            unlink((u.UpdateEXE() + ".sig").c_str());
        }
        RemoveUpdateAt(i);
    }
    return rError;
}

zpError zafUpdateFile::Save(zpError& rError, bool removeSuperseded)
{
    rError = kNoError;
    if (!RemoveFile(mPath)) {
        rError = kupErrUpdate;
        return rError;
    }
    if (removeSuperseded && !mUpdates.empty()) {
        zpError ignored(kNoError);
        RemoveSuperseded(ignored);
    }
    if (mUpdates.empty())
        return rError;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, mPath.c_str());
    mUpdates[0]->RegisterFile(mPath.c_str(), false);
    if (!WritePrivateProfileStringA("General", "Application", mApplication.c_str(), mPath.c_str())) {
        rError = kupErrUpdate;
        return rError;
    }
    for (const auto& message : mMessages)
        if (!WritePrivateProfileStringA("Messages", std::to_string(message->GetId()).c_str(),
                                        message->GetText().c_str(), mPath.c_str())) {
            rError = kupErrUpdate;
            return rError;
        }
    SortUpdates();
    for (size_t i = 0; i < mUpdates.size(); ++i)
        if (!mUpdates[i] || !mUpdates[i]->WriteSection(static_cast<uint16_t>(i + 1), mPath.c_str())) {
            rError = kupErrUpdate;
            return rError;
        }
    if (IsFile(mPath) && chmod(HostOf(mPath).c_str(), 0400) != 0)
        rError = kupErrUpdate;
    return rError;
}

zpError zafUpdateFile::ProcessUpdaterFiles(zpError& rError, zafVersionFile& versionFile, bool removeSuperseded)
{
    rError = kNoError;
    SortUpdates();
    for (size_t i = 0; i < mUpdates.size();) {
        zafUpdate* u = mUpdates[i].get();
        if (!u) {
            rError = kupErrUpdate;
            return rError;
        }
        if (!u->IsUpdater()) {
            ++i;
            continue;
        }
        if (!u->CopyUpdater(true)) {
            xjdLogPrintf("Error zafUpdateFile::ProcessUpdaterFiles : CopyUpdater failed");
            rError = kupErrUpdate;
            return rError;
        }
        if (!versionFile.UpdateVersion(u->UpdateVersion().c_str())) {
            xjdLogPrintf("Error zafUpdateFile::ProcessUpdaterFiles : GetUpdateVersion failed");
            rError = kupErrUpdate;
            return rError;
        }
        zpError written = versionFile.Write();
        if (written.IsError()) {
            xjdLogPrintf("Error zafUpdateFile::ProcessUpdaterFiles : WriteVersionFile failed");
            rError = written;
            return rError;
        }
        RemoveUpdateAt(i);
    }
    return Save(rError, removeSuperseded);
}

zpError zafUpdateFile::AddPendingFromVersionFile(zpError& rError, const char* productIni,
                                                 const zafVersionFile& versionFile)
{
    rError = kNoError;
    for (uint32_t i = 0; i < versionFile.GetEntryCount(); ++i) {
        const zafVersion& entry = *versionFile.GetEntry(i);
        if (!entry.GetFlag())
            continue;
        zafUpdate record;
        record.SetINI(rError, productIni);
        zpString nameVersion;
        entry.GetNameVersion(nameVersion);
        record.SetCustomerVersion(rError, nameVersion.GetText());
        std::string folders;
        if (!FoldersOf(entry, folders)) {
            rError = kupErrUpdate;
            return rError;
        }
        record.SetUpdateDirectory(rError, folders.c_str());
        if (const char* updater = entry.GetUpdaterFileName())
            record.SetUpdaterFilename(rError, updater);
        record.SetUninstallKey(rError);
        if (AddPendingCopy(rError, record).IsError())
            return rError;
    }
    return rError;
}

zpError zafUpdateFile::AddPendingFromProducts(zpError& rError, const char* productList)
{
    return AddPendingFromProducts(rError, productList, {});
}

zpError zafUpdateFile::AddPendingFromProducts(zpError& rError, const char* productList,
                                              const std::vector<std::vector<std::string>>& versionLines)
{
    rError = kNoError;
    std::vector<std::string> names;
    std::string list = productList ? productList : "";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    if (names.size() > 14) {
        rError = kupErrUpdate;
        return rError;
    }
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        zpString versionPath;
        if (!zafGetVersionFilePath(name.c_str(), versionPath))
            continue;
        zpError readError(kNoError);
        // The product's own lines, when given, stand for its version file.
        bool fromLines = k < versionLines.size() && !versionLines[k].empty();
        zafVersionFile versionFile(readError, fromLines ? nullptr : versionPath.GetText());
        if (fromLines)
            LoadVersionFile(versionFile, name.c_str(), nullptr, &versionLines[k]);
        rError = readError;
        if (!readError.IsError()) {
            zpError added(kNoError);
            AddPendingFromVersionFile(added, name.c_str(), versionFile);
        }
    }
    return rError;
}

zpError zafUpdateFile::MergePending(zpError& rError)
{
    rError = kNoError;
    for (const auto& p : mPending) {
        size_t index = 0;
        zpError match(kNoError);
        if (p->HasUpdateVersion() && FindMatchingUpdate(match, *p, index).IsError())
            mUpdates.push_back(std::make_unique<zafUpdate>(*p));
    }
    mPending.clear();
    return rError;
}

zpError zafUpdateFile::AddUpdateCopy(zpError& rError, const zafUpdate& record)
{
    mUpdates.push_back(std::make_unique<zafUpdate>(record));
    rError = kNoError;
    return rError;
}

zpError zafUpdateFile::AddPendingCopy(zpError& rError, const zafUpdate& record)
{
    mPending.push_back(std::make_unique<zafUpdate>(record));
    rError = kNoError;
    return rError;
}

void zafUpdateFile::RemoveUpdateAt(size_t index)
{
    if (index < mUpdates.size())
        mUpdates.erase(mUpdates.begin() + static_cast<std::ptrdiff_t>(index));
}

void zafUpdateFile::RemovePendingAt(size_t index)
{
    if (index < mPending.size())
        mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(index));
}

void zafUpdateFile::SortUpdates()
{
    std::stable_sort(mUpdates.begin(), mUpdates.end(),
                     [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
}

void zafUpdateFile::RemoveUpToDate()
{
    for (size_t i = mUpdates.size(); i-- > 0;)
        if (!mUpdates[i]->HasUpdateVersion() || mUpdates[i]->IsUpToDate())
            RemoveUpdateAt(i);
}

void zafUpdateFile::RemoveNotToUpdate()
{
    for (size_t i = mUpdates.size(); i-- > 0;)
        if (mUpdates[i]->GetUpdateFlag() == 0)
            RemoveUpdateAt(i);
}

void zafUpdateFile::RemoveUpdated()
{
    for (size_t i = mUpdates.size(); i-- > 0;)
        if (mUpdates[i]->GetUpdated() != 0)
            RemoveUpdateAt(i);
}

const zafUpdateMsg* zafUpdateFile::FindMessage(uint16_t id) const
{
    for (const auto& m : mMessages)
        if (m->GetId() == id)
            return m.get();
    return nullptr;
}

zpError zafUpdateFile::GetMessageText(zpError& rError, uint16_t id, std::string& text) const
{
    const zafUpdateMsg* message = FindMessage(id);
    rError = message ? kNoError : kupErrNoMessage;
    if (message)
        text = message->GetText();
    return rError;
}

zpError zafUpdateFile::SetMessage(zpError& rError, uint16_t id, const char* text)
{
    rError = kNoError;
    for (auto& m : mMessages)
        if (m->GetId() == id) {
            m->SetText(text);
            return rError;
        }
    mMessages.push_back(std::make_unique<zafUpdateMsg>(id, text));
    return rError;
}

zpError zafUpdateFile::SetApplication(zpError& rError, const char* text)
{
    mApplication = text ? text : "";
    rError = kNoError;
    return rError;
}
