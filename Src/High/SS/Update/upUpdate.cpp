// zafUpdate: one update read and written, its versions and files checked by sidecar.

#include "Src/High/SS/Update/upUpdate.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Registry.h"
#include "Src/High/SS/Update/upInetLib.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Win/Af/AppFrame/afLog.h"

namespace {

// Reads and writes update records as numbered sections of a profile file, checks signatures kept
// in ".sig" files, and installs a downloaded updater. ReadSection fills the fields first and then
// lets NamesStayInside decide whether the file list beside the profile may be read; WriteSection
// asks the same question before its first write. Version numbers are not stored but parsed from
// the version texts on each call. CopyUpdater verifies the download before CopyFileTo puts it into
// the update folders.
constexpr DWORD kValueBuffer = 512;
// The longest piece WriteSection cuts from a Details line that is followed by a carriage return.
constexpr size_t kDetailsLine = 200;

std::string Profile(const char* section, const char* key, const char* file)
{
    char buffer[kValueBuffer];
    buffer[0] = 0;
    // The default is empty, so callers cannot tell a missing key from a blank one; the readers
    // below use an empty value as their end mark.
    GetPrivateProfileStringA(section, key, "", buffer, kValueBuffer, file);
    return buffer;
}

// The decimal number at the start of text (0 without digits).
uint32_t LeadingNumber(const std::string& text)
{
    // Stops at the first character that is not a digit: "42-7" goes 4, then 42, and ends at the
    // dash. Larger numbers wrap modulo 2^32.
    uint32_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

std::string FolderOf(const std::string& path)
{
    // The last separator of either form counts and stays on the result: "a/b\c.dat" gives "a/b\".
    // A path without one gives an empty folder, which callers treat as a case of its own.
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Paths here are in the framework's form or the host's, as the profile calls take them.
bool Exists(const std::string& path)
{
    struct stat st{};
    // An empty path is answered here and is not passed to the conversion.
    const std::string host = path.empty() ? std::string() : fvplatform::ToHostPath(path.c_str());
    return !host.empty() && stat(host.c_str(), &st) == 0;
}

// Deletes path when it is there, making it writable first; false when that fails or the
// path names no place it may.
bool RemoveIfThere(const std::string& path)
{
    const std::string host = fvplatform::ToHostPath(path.c_str());
    if (host.empty())
        return false;
    struct stat st{};
    // lstat looks at the entry itself, so a link is removed and not what it points to. Nothing
    // found counts as success, since the caller only needs the name to be free.
    if (lstat(host.c_str(), &st) != 0)
        return true;
    // Only a plain file is made writable: chmod follows links and would change the link's target
    // instead.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR) && chmod(host.c_str(), st.st_mode | S_IWUSR) != 0)
        return false;
    return unlink(host.c_str()) == 0;
}

} // namespace

// The length is counted in bytes and maxLength itself is still allowed.
bool upIsBareName(const std::string& name, size_t maxLength)
{
    if (name.empty() || name.size() > maxLength || name == "." || name == "..")
        return false;
    // A separator (either form's) or a drive mark would name another folder, a control
    // character would break the profile line the name goes into; anything else, a blank
    // included, names a file in the folder.
    for (char c : name) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed and
        // be refused as control characters, and with them UTF-8 names.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

// An empty result means refusal, so callers must test for it before using the path. A separator is
// added only when the folder does not already end in one.
std::string upJoinInside(const std::string& folder, const std::string& name, size_t maxLength)
{
    if (folder.empty() || !upIsBareName(name, maxLength))
        return std::string();
    std::string path = folder;
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    path += name;
    // A bare name cannot climb, but the folder's own link could be swapped:
    // the joined path's parent must be the folder itself.
    char real[PATH_MAX];
    char realFolder[PATH_MAX];
    // The comparison needs both real paths. For a folder that does not exist yet realpath fails
    // and the joined text is returned, which lets a caller create the folder and join again.
    if (realpath(folder.c_str(), realFolder) && realpath(FolderOf(path).c_str(), real) &&
        std::strcmp(real, realFolder) != 0)
        return std::string();
    return path;
}

// Accepts two sidecar forms, told apart by size alone: exactly kupSignatureBytes bytes are the raw
// signature, any other size is read as the text that upWriteSidecar produces. A missing or
// malformed sidecar gives false.
bool upVerifyFileWithSidecar(const std::string& path, const std::string& signedName)
{
    FILE* file = std::fopen((path + ".sig").c_str(), "rb");
    if (!file)
        return false;
    char buffer[512];
    size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    uint8_t signature[kupSignatureBytes];
    std::string name = signedName;
    if (n == kupSignatureBytes) {
        std::memcpy(signature, buffer, n);
    } else {
        // The Base64 text, and on a second line the name it was signed under.
        std::string text(buffer, n);
        size_t newline = text.find('\n');
        std::string second = newline == std::string::npos ? std::string() : text.substr(newline + 1);
        // Without a newline find gave npos, and substr then keeps the whole text as the signature
        // line.
        text = text.substr(0, newline);
        while (!second.empty() && std::isspace(static_cast<unsigned char>(second.back())))
            second.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        unsigned char decoded[128];
        // 88 Base64 characters are 22 groups of 4 and decode to 22 * 3 = 66 bytes, because
        // EVP_DecodeBlock counts padding as zero bytes. The copy below takes only the signature's
        // own length from them.
        if (text.size() != 88 ||
            EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(text.data()), 88) != 66)
            return false;
        std::memcpy(signature, decoded, kupSignatureBytes);
        // The caller's name wins; the sidecar's second line is used only when the caller gave
        // none, and then it must be a bare name.
        if (name.empty() && !second.empty()) {
            if (!upIsBareName(second, 255))
                return false;
            name = second;
        }
    }
    return upVerifySignatureAs(path.c_str(), name.empty() ? nullptr : name.c_str(), signature, kupSignatureBytes) ==
           0;
}

// Writes the text form that upVerifyFileWithSidecar reads: the Base64 line, then the name line. An
// empty signedName leaves the second line blank, which the reader takes as no name.
bool upWriteSidecar(const std::string& path, const uint8_t* signature, uint32_t length, const std::string& signedName)
{
    if (!signature || length != kupSignatureBytes)
        return false;
    unsigned char text[100];
    int n = EVP_EncodeBlock(text, signature, static_cast<int>(length));
    std::string body(reinterpret_cast<char*>(text), static_cast<size_t>(n));
    body += "\n" + signedName + "\n";
    // The temporary file lies beside the final one so that the rename stays on one file system and
    // replaces an old sidecar in one step.
    std::string temp = path + ".sig.XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    // close comes first in the condition so that the descriptor is released even after a short
    // write.
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), (path + ".sig").c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

// A written-out copy constructor copies only what it lists, so a field added to the class has to
// be added here too.
zafUpdate::zafUpdate(const zafUpdate& other)
    : zpBase(),
      mFiles(other.mFiles),
      mUninstallKey(other.mUninstallKey),
      mIni(other.mIni),
      mCustomerVersion(other.mCustomerVersion),
      mUpdateVersion(other.mUpdateVersion),
      mDescription(other.mDescription),
      mDetails(other.mDetails),
      mUpdateDirectory(other.mUpdateDirectory),
      mUpdateExe(other.mUpdateExe),
      mBytes(other.mBytes),
      mHistory(other.mHistory),
      mUpdate(other.mUpdate),
      mUpdated(other.mUpdated),
      mIsUpdater(other.mIsUpdater),
      mUpdaterFilename(other.mUpdaterFilename),
      mDownloaded(other.mDownloaded)
{
}

zafUpdate::~zafUpdate() = default;

zpError zafUpdate::Set(zpError& rError, std::string& field, const char* text)
{
    field = text ? text : "";
    rError = kNoError;
    return zpError(kNoError);
}

// Orders by the update's minor number only; majors are not looked at. Another type, or a version
// without a dash on either side, compares as equal.
int zafUpdate::Compare(const zpBase& other) const
{
    const auto* update = dynamic_cast<const zafUpdate*>(&other);
    if (!update || mUpdateVersion.find('-') == std::string::npos ||
        update->mUpdateVersion.find('-') == std::string::npos)
        return 0;
    return static_cast<int16_t>(GetUpdateMinor() - update->GetUpdateMinor());
}

bool zafUpdate::UpdateEXEExists() const { return Exists(mUpdateExe); }

// Takes the digits between the colon and the dash: "ab:3-12" loses "ab:" and gives 3. With
// needColon a text without a colon gives 0; without it "3-12" also gives 3. Only the low 16 bits
// are kept.
uint16_t zafUpdate::MajorOf(const std::string& text, bool needColon)
{
    std::string rest = text;
    size_t colon = rest.find(':');
    if (colon != std::string::npos)
        rest.erase(0, colon + 1);
    else if (needColon)
        return 0;
    size_t dash = rest.find('-');
    if (dash == std::string::npos)
        return 0;
    return static_cast<uint16_t>(LeadingNumber(rest.substr(0, dash)));
}

// Takes the digits after the first dash, so "ab:3-12" gives 12; without a dash the result is 0.
uint16_t zafUpdate::MinorOf(const std::string& text)
{
    size_t dash = text.find('-');
    return dash == std::string::npos ? 0 : static_cast<uint16_t>(LeadingNumber(text.substr(dash + 1)));
}

// The product id is what stands before the colon. Without a colon find gives npos and the whole
// text is the id; the other methods that need the id cut it the same way.
void zafUpdate::GetProductId(zpString& out) const { out.Assign(mCustomerVersion.substr(0, mCustomerVersion.find(':'))); }
uint16_t zafUpdate::GetCustomerMajor() const { return MajorOf(mCustomerVersion, true); }
uint16_t zafUpdate::GetCustomerMinor() const { return MinorOf(mCustomerVersion); }
uint16_t zafUpdate::GetUpdateMajor() const { return MajorOf(mUpdateVersion, false); }
uint16_t zafUpdate::GetUpdateMinor() const { return MinorOf(mUpdateVersion); }

zpError zafUpdate::GetFileListName(zpError& rError, zpString& out) const
{
    rError = out.Assign(mCustomerVersion.substr(0, mCustomerVersion.find(':')));
    return rError;
}

zpError zafUpdate::GetPatchName(zpError& rError, zpString& out) const
{
    rError = out.Assign(mCustomerVersion.substr(0, mCustomerVersion.find(':')) + ".rtp");
    return rError;
}

// Sets the two numbers side by side as digits instead of adding them: 3 and 12 give "312" and so
// 312. The cast keeps 16 bits, so 10 and 7000 give 107000 - 65536 = 41464.
uint16_t zafUpdate::GetCustomerVersionNumber() const
{
    std::string text = std::to_string(GetCustomerMajor()) + std::to_string(GetCustomerMinor());
    return static_cast<uint16_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// Looks only at the part before '>' and there at the digits after the first dash: "3-7>3-8" gives
// 7. Without a dash the number at the start is used.
uint32_t zafUpdate::GetHistoryNumber() const
{
    std::string text = mHistory.substr(0, mHistory.find('>'));
    size_t dash = text.find('-');
    if (dash != std::string::npos)
        text.erase(0, dash + 1);
    return LeadingNumber(text);
}

bool zafUpdate::IsForInstalledProduct(const std::vector<std::string>& versionEntries) const
{
    std::string id = mCustomerVersion.substr(0, mCustomerVersion.find(':'));
    for (const std::string& entry : versionEntries)
        if (strcasecmp(entry.c_str(), id.c_str()) == 0)
            return true;
    return false;
}

// An update of another major counts as up to date because it does not apply to the customer's
// version. For customer 3-12, update 3-14 gives false, while 3-12 and 4-1 give true.
bool zafUpdate::IsUpToDate() const
{
    return mUpdateVersion.empty() || GetCustomerMajor() != GetUpdateMajor() || GetCustomerMinor() >= GetUpdateMinor();
}

// Requires this record's own majors to agree, then compares the two update minors strictly, so
// equal minors are not newer.
bool zafUpdate::IsNewerThan(const zafUpdate& other) const
{
    if (GetCustomerMajor() != GetUpdateMajor())
        return false;
    return other.GetUpdateMinor() < GetUpdateMinor();
}

std::string zafUpdate::FileListName() const
{
    return mCustomerVersion.substr(0, mCustomerVersion.find(':')) + ".dat";
}

// The file list lies beside the description file. A path without a folder gives the bare list
// name; an empty result means the name was refused.
std::string zafUpdate::FileListPath(const char* descriptionFilePath) const
{
    const std::string folder = FolderOf(descriptionFilePath ? descriptionFilePath : "");
    const std::string name = FileListName();
    if (folder.empty())
        return upIsBareName(name, 255) ? name : std::string();
    return upJoinInside(folder, name, 255);
}

bool zafUpdate::NamesStayInside() const
{
    // Issue #233: a product id such as "..\victim" made the file list's delete climb out of
    // the folder; the downloaded file's path and the updater's name are names of the record too.
    if (!upIsBareName(FileListName(), 255))
        return false;
    if (!mUpdaterFilename.empty() && !upIsBareName(mUpdaterFilename, 255))
        return false;
    if (mUpdateExe.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = mUpdateExe.find_first_of("/\\", start);
        const std::string part = mUpdateExe.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return upIsBareName(part, 255);
        start = end + 1;
    }
}

// Returns true for a missing key too; out is then empty.
bool zafUpdate::ReadKey(uint16_t sectionNumber, const char* key, std::string& out, const char* filePath)
{
    out = Profile(std::to_string(sectionNumber).c_str(), key, filePath);
    return true;
}

bool zafUpdate::WriteKey(uint16_t sectionNumber, const char* key, const char* text, const char* filePath)
{
    return WritePrivateProfileStringA(std::to_string(sectionNumber).c_str(), key, text, filePath) != FALSE;
}

// Joins the values keyPrefix0, keyPrefix1 and so on until the first empty one, so a gap in the
// numbers ends the text. "One ", | and "Two " become the text One, a line break and Two, each word
// keeping its blank. Values with or without quotes are accepted.
bool zafUpdate::ReadLines(const char* section, const char* keyPrefix, const char* filePath, std::string& out)
{
    out.clear();
    for (unsigned n = 0;; ++n) {
        std::string value = Profile(section, (std::string(keyPrefix) + std::to_string(n)).c_str(), filePath);
        if (value.empty())
            return true;
        if (value[0] == '|') {
            out += "\r\n";
        } else if (value[0] == '"') {
            value.erase(0, 1);
            if (!value.empty() && value.back() == '"')
                value.pop_back();
            out += value;
        } else {
            out += value;
        }
    }
}

// Uses the same numbering as ReadLines: the first empty entry ends the list, and an absent file
// gives an empty list with true.
bool zafUpdate::ReadFileList(const char* section, const char* keyPrefix, const char* filePath,
                             std::vector<std::string>& out)
{
    out.clear();
    for (unsigned n = 0;; ++n) {
        std::string value = Profile(section, (std::string(keyPrefix) + std::to_string(n)).c_str(), filePath);
        if (value.empty())
            return true;
        out.push_back(value);
    }
}

bool zafUpdate::ReadSection(uint16_t sectionNumber, const char* path)
{
    std::string section = std::to_string(sectionNumber);
    auto read = [&](const char* key) { return Profile(section.c_str(), key, path); };
    mIni = read("INI");
    // INI marks whether the section exists. Without it the remaining fields keep their former
    // values and the caller gets false.
    if (mIni.empty())
        return false;
    mBytes = LeadingNumber(read("Bytes"));
    mCustomerVersion = read("CustomerVersion");
    mUpdateVersion = read("UpdateVersion");
    mHistory = read("History");
    mDescription = read("ComponentGroupDescription");
    if (!ReadLines(section.c_str(), "Details", path, mDetails))
        return false;
    mUpdateDirectory = read("UpdateDirectory");
    mUpdateExe = read("UpdateEXE");
    // Only the exact text "1" sets the flag; a missing key or any other value clears it.
    mUpdate = read("Update") == "1" ? 1 : 0;
    mUpdated = read("Updated") == "1" ? 1 : 0;
    mUpdaterFilename = read("UpdaterFilename");
    // Derived from the name and not read from a key, so WriteSection can leave UpdaterFilename out
    // for other updates.
    mIsUpdater = mUpdaterFilename.empty() ? 0 : 1;
    mUninstallKey = read("UninstallRegistryKey");
    // A record whose names leave their folder is refused: its file list is not read.
    const std::string list = NamesStayInside() ? FileListPath(path) : std::string();
    if (list.empty()) {
        // A refused record must not keep a file list from an earlier read. The text fields stay
        // filled, so the result has to be checked before they are used.
        mFiles.clear();
        return false;
    }
    return ReadFileList("FilesInPatch", "File", list.c_str(), mFiles);
}

bool zafUpdate::WriteSection(uint16_t sectionNumber, const char* path) const
{
    // Refused before anything is written: the file list's delete must stay in the folder.
    const std::string list = NamesStayInside() ? FileListPath(path) : std::string();
    if (list.empty())
        return false;
    std::string section = std::to_string(sectionNumber);
    auto write = [&](const std::string& key, const std::string& value) {
        if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path))
            return false;
        // The call with three nulls flushes the profile cache, so each key reaches the file before
        // the next is written. Its own result is not used.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
        return true;
    };
    // The chain stops at the first failed write; keys written before it stay in the file.
    if (!write("INI", mIni) || !write("Bytes", std::to_string(mBytes)) || !write("CustomerVersion", mCustomerVersion) ||
        !write("UpdateVersion", mUpdateVersion) || !write("History", mHistory) ||
        !write("ComponentGroupDescription", mDescription))
        return false;
    // Details: one quoted value per line (a trailing blank keeps the quotes
    // meaningful), "|" for each line break, over-long lines cut at 200.
    std::string rest = mDetails;
    unsigned n = 0;
    while (!rest.empty()) {
        size_t p = rest.find('\r');
        std::string line;
        bool lineBreak = false;
        if (p == std::string::npos) {
            line = rest;
            rest.clear();
        } else if (p > kDetailsLine) {
            // Cuts a piece without marking a line break. With the carriage return at 450 the
            // pieces are 200, 200 and 50 characters, and only the last is followed by "|".
            line = rest.substr(0, kDetailsLine);
            rest.erase(0, kDetailsLine);
        } else {
            line = rest.substr(0, p);
            // A lone carriage return is dropped like a pair.
            rest.erase(0, p + (p + 1 < rest.size() && rest[p + 1] == '\n' ? 2 : 1));
            lineBreak = true;
        }
        // Text and break values share one counter, which keeps the numbers free of gaps; ReadLines
        // would stop at a gap.
        if (!write("Details" + std::to_string(n++), "\"" + line + " \""))
            return false;
        if (lineBreak && !write("Details" + std::to_string(n++), "|"))
            return false;
    }
    if (!write("UpdateDirectory", mUpdateDirectory) || !write("UpdateEXE", mUpdateExe) ||
        !write("Update", mUpdate ? "1" : "0") || !write("Updated", mUpdated ? "1" : "0"))
        return false;
    if (mIsUpdater && !write("UpdaterFilename", mUpdaterFilename))
        return false;
    if (!write("UninstallRegistryKey", mUninstallKey))
        return false;
    return WriteFileList(list.c_str(), mFiles);
}

bool zafUpdate::WriteFileList(const char* filePath, const std::vector<std::string>& list) const
{
    // The old list is deleted first, so a shorter new list leaves no File entries of the old one
    // behind.
    if (!filePath || !RemoveIfThere(filePath))
        return false;
    std::string name = NameOf(filePath);
    // For these two names the old file is deleted but no new list is written, and that counts as
    // success.
    if (name == "wrtp32.dat" || name == "wupd32.dat")
        return true;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, filePath);
    // The result is not used: without an uninstall key nothing is registered and the list is still
    // written.
    RegisterFile(filePath, false);
    for (size_t n = 0; n < list.size(); ++n) {
        if (!WritePrivateProfileStringA("FilesInPatch", ("File" + std::to_string(n)).c_str(), list[n].c_str(),
                                        filePath))
            return false;
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, filePath);
    }
    return true;
}

zpError zafUpdate::RemoveFileList(zpError& rError) const
{
    rError = kNoError;
    if (!NamesStayInside())
        return rError = kupErrUpdate;
    // Here the folder comes from the downloaded file's path, not from a description file as in
    // FileListPath.
    std::string folder = FolderOf(mUpdateExe);
    // Without a folder there is no file list to name: nothing is deleted.
    if (folder.empty())
        return rError;
    const std::string path = upJoinInside(folder, FileListName(), 255);
    if (path.empty() || !RemoveIfThere(path))
        rError = kupErrUpdate;
    return rError;
}

// mIni must already name the product's profile, because the program folder in the key is read from
// it.
zpError zafUpdate::SetUninstallKey(zpError& rError)
{
    std::string folder = Profile("UninstallInfo", "ProgramFolder", mIni.c_str());
    mUninstallKey = "Software\\Velanor\\" + folder + "\\Uninstall\\Application\\File";
    rError = kNoError;
    return rError;
}

// Adds a value under the uninstall key whose name is the file and whose data is the number 1. An
// empty key gives false before the registry is touched.
bool zafUpdate::RegisterFile(const char* fileName, bool withDirectory) const
{
    if (!fileName || mUninstallKey.empty())
        return false;
    std::string value = fileName;
    // Only the first folder of the list is used, and no separator is added: "C:\A\;C:\B\" and
    // "x.exe" give "C:\A\x.exe".
    if (withDirectory)
        value = mUpdateDirectory.substr(0, mUpdateDirectory.find(';')) + value;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, mUninstallKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    DWORD one = 1;
    bool ok = RegSetValueExA(key, value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) ==
              ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool zafUpdate::CopyUpdater(bool deleteDownload) const
{
    if (!mIsUpdater) {
        xjdLogPrintf("Error zafUpdate::CopyUpdater : IsUpdater failed");
        return false;
    }
    std::vector<std::string> folders;
    size_t start = 0;
    // Splits at semicolons and skips empty parts. "A;;B" gives A and B: after the last part start
    // becomes size + 1, which ends the loop.
    while (start <= mUpdateDirectory.size()) {
        size_t end = mUpdateDirectory.find(';', start);
        if (end == std::string::npos)
            end = mUpdateDirectory.size();
        if (end > start)
            folders.push_back(mUpdateDirectory.substr(start, end - start));
        start = end + 1;
    }
    // Too many folders are refused before the first copy, so nothing is half installed for that
    // reason.
    if (folders.size() > kupMaxUpdateFolders)
        return false;
    // The updater is code that will run: it is installed only when it is
    // still the file that was signed, and only under a bare name.
    if (!upIsBareName(mUpdaterFilename, 255) || !upVerifyFileWithSidecar(mUpdateExe)) {
        xjdLogPrintf("Error zafUpdate::CopyUpdater : signature check failed");
        return false;
    }
    for (const std::string& folder : folders) {
        // A folder in the framework's form (the version-file check takes those) is its host folder.
        const std::string host = folder[0] == '/' ? folder : fvplatform::ToHostPath(folder.c_str());
        std::string target = upJoinInside(host, mUpdaterFilename, 255);
        zpError error(kNoError);
        // The first failure ends the run; folders handled before it keep their copies, and the
        // download is kept because its deletion comes last.
        if (target.empty() || CopyFileTo(error, mUpdateExe.c_str(), target.c_str()).IsError()) {
            xjdLogPrintf("Error zafUpdate::CopyUpdater : CopyFile failed");
            return false;
        }
        // The signature travels with the updater so the start checks it again.
        zpError sigError(kNoError);
        if (CopyFileTo(sigError, (mUpdateExe + ".sig").c_str(), (target + ".sig").c_str()).IsError()) {
            xjdLogPrintf("Error zafUpdate::CopyUpdater : CopyFile failed");
            return false;
        }
    }
    if (deleteDownload) {
        unlink(mUpdateExe.c_str());
        unlink((mUpdateExe + ".sig").c_str());
    }
    return true;
}

zpError zafUpdate::CopyFileTo(zpError& rError, const char* sourcePath, const char* targetPath)
{
    // The framework's files: either text may be in its form, and their errors are the result.
    rError = kNoError;
    zosFile in(rError, zpString(sourcePath ? sourcePath : ""));
    if (rError.IsError())
        return rError;
    const uint32_t size = in.GetSize();
    // An empty source is an error here, which is why zicUpdDirType::CopyFile handles empty files
    // itself.
    if (size == 0)
        return rError = kupErrUpdate;
    if (in.Open(rError, zosFile::kAccessRead, true).IsError())
        return rError;
    // Through a private temporary file and a rename: no half-written target.
    std::string target = targetPath ? targetPath : "";
    // A target that starts with '/' is already a host path; other texts are converted, since
    // mkstemp and rename need the host's form.
    if (!target.empty() && target[0] != '/')
        target = fvplatform::ToHostPath(target.c_str());
    std::string temp = target + ".XXXXXX";
    const int fd = target.empty() ? -1 : mkstemp(temp.data());
    if (fd < 0) {
        in.Close();
        return rError = zpError(Error_t_t(113));
    }
    // Only the name is needed from mkstemp. The file stays on disk, which keeps the name taken
    // until zosFile opens it again.
    close(fd);
    zosFile out(rError, zpString(temp.c_str()));
    if (rError.IsOK())
        out.Open(rError, zosFile::kAccessWrite, true);
    char buffer[512];
    uint32_t left = size;
    while (left > 0 && rError.IsOK()) {
        // Reads at most one buffer at a time: a file of 1200 bytes is copied as 512, 512 and 176.
        const uint32_t want = left < sizeof buffer ? left : uint32_t(sizeof buffer);
        uint32_t got = 0;
        if (in.Read(rError, buffer, want, got).IsError())
            break;
        out.Write(rError, buffer, got);
        left -= got;
    }
    // Both files are closed even after a failed read or write. An earlier error is kept; otherwise
    // a failed close of the source is reported before one of the target.
    const zpError closedIn = in.Close();
    const zpError closedOut = out.Close();
    if (rError.IsOK())
        rError = closedIn.IsError() ? closedIn : closedOut;
    // Renamed only after a clean close, so an error from the last write keeps the old target in
    // place.
    if (rError.IsOK() && std::rename(temp.c_str(), target.c_str()) != 0)
        rError = zpError(Error_t_t(137));
    // On failure only the temporary file goes; a target that was there before is left as it was.
    if (rError.IsError())
        unlink(temp.c_str());
    return rError;
}
