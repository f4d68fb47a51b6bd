/*
 * Decides per form set and form whether printing goes through the forms-print service, and manages
 * the private folder that holds preview PDFs. Update reads the configuration file, stores both ids
 * and the answer in the single shared object, and LogFlow later reports those ids.
 * IsWRVEnabledForDocument feeds Update from the document shown and then checks that the service's
 * files are installed. For a preview, GetPDFFullPath makes or reuses the temporary folder and
 * returns a path, CreatePDFFile creates the file there, and CleanUpTempFolder removes the folder
 * and resets both flags. Paths are kept in framework form and converted to host form just before a
 * system call.
 */
#include "App/FormsPrint/WRVUtility.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <cstring>
#include <filesystem>
#include <vector>

#include "App/Logger/Logger.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"

WRVDocumentForms::~WRVDocumentForms() = default;

namespace {

// The first character of a key, read into a two-character buffer.
std::string FirstCharacter(const char* section, const char* key, const zpString& path)
{
    // Room for one character and the terminator, so the profile call truncates the value: "Yes"
    // comes back as "Y". A missing key gives the empty default, which compares unequal to "Y".
    char buffer[2] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path.GetText());
    return std::string(buffer);
}

// Whole value of a key: the buffer grows by 2000 while the value fills it.
std::string WholeValue(const char* section, const char* key, const zpString& path)
{
    constexpr DWORD kStep = 2000;
    std::vector<char> buffer(kStep);
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(section, key, "", buffer.data(), DWORD(buffer.size()),
                                                 path.GetText());
        // A truncated value is reported as buffer size minus one. A value of 1998 characters gives
        // 1999 < 2000 and is returned; one of 1999 characters can't be told from a cut one, so it
        // is read again with 4000 bytes.
        if (n + 1 < buffer.size())
            return std::string(buffer.data(), n);
        buffer.assign(buffer.size() + kStep, '\0');
    }
}

// Uses stat, so a link that leads to a directory counts as one, unlike IsDirectory further down,
// which refuses links.
bool IsHostDirectory(const zpString& folder)
{
    if (folder.IsEmpty())
        return false;
    struct stat info {};
    return ::stat(fvplatform::ToHostPath(folder.GetText()).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

WRVUtility& WRVUtility::GetInstance()
{
    // Made once and never destroyed: late log lines may still ask for it.
    static WRVUtility* instance = new WRVUtility();
    return *instance;
}

bool WRVUtility::Update(const zpString& formSetId, const zpString& formId)
{
    // The ids are stored before anything is tested, so the getters and LogFlow name the form asked
    // about last even when the answer is no.
    mFormSetId = formSetId;
    mFormId = formId;
    const zpString config = GetConfigFilePath();
    bool enabled = false;
    if (Exists(config) && IsWRVEnabled(config)) {
        // The section's text is only tested for being non-empty, so it doesn't matter that 50
        // bytes cut a longer section short.
        char content[50] = {};
        GetPrivateProfileSectionA(formSetId.GetText(), content, sizeof content, config.GetText());
        enabled = std::strlen(content) > 0 && UseInclusion(formSetId, config) &&
                  IsFormListedForFormSet(formId, formSetId, config);
    }
    mEnabled = enabled;
    return enabled;
}

zpError WRVUtility::IsWRVEnabledForDocument(zafApplication* application)
{
    // No application is no error: the result is 0 with both flags cleared. A missing document
    // clears them too but gives 15003.
    if (application == nullptr) {
        mEnabled = mPrePrintChosen = false;
        return zpError(0);
    }
    zafDocument* document = application->GetCurrentDocument();
    if (document == nullptr) {
        mEnabled = mPrePrintChosen = false;
        return zpError(kWRVErrNotReady);
    }
    // A document that doesn't implement WRVDocumentForms yields null here and is then treated like
    // one that shows no form.
    auto* forms = dynamic_cast<WRVDocumentForms*>(document);
    zccFormSet* formSet = forms != nullptr ? forms->GetActiveFormSet() : nullptr;
    zccForm* form = forms != nullptr ? forms->GetCurrentForm() : nullptr;
    if (formSet == nullptr || form == nullptr || formSet->GetFormSetTemplate() == nullptr) {
        // A document that shows no form uses the framework's own printing.
        mEnabled = false;
        return zpError(0);
    }
    zpString formSetId;
    formSetId.Assign(formSet->GetFormSetTemplate()->GetIDText());
    char id[9] = {};
    form->GetFormID().GetText(id);
    zpString formId;
    formId.Assign(id);
    // The installation is checked only for a form the configuration turns on, so a form that isn't
    // listed gives 0 even when the service's files are absent.
    if (!Update(formSetId, formId))
        return zpError(0);
    if (!CheckInstallation())
        return zpError(kWRVErrNotReady);
    const std::string line =
        std::string("WRV_Success : WRV enabled : Formset ID = ") + formSetId.GetText() + " FormID = " + formId.GetText();
    // The line is passed as an argument to "%s", so a percent sign in an id isn't read as a
    // format.
    LogErrorMessage("%s", line.c_str());
    return zpError(0);
}

bool WRVUtility::CheckInstallation()
{
    zpString logger = Appended(GetProgramFolder(), "\\");
    logger.Append("logger.dll");
    // The order matters: with an unknown program folder the logger path is empty and Exists fails
    // first, before the two checks that log their own error lines.
    return Exists(logger) && WRVBinaries::CheckForWRVFolders() && WRVBinaries::CheckForWRVBinaries();
}

void WRVUtility::LogFlow(const zpString& flow)
{
    const std::string line = std::string("WRV_Success : Flow = ") + flow.GetText() + " FormSetID : " +
                             mFormSetId.GetText() + " FormID : " + mFormId.GetText();
    LogErrorMessage("%s", line.c_str());
}

bool WRVUtility::IsWRVEnabled(const zpString& configPath)
{
    return FirstCharacter("WRVConfig", "EnableWRV", configPath) == "Y";
}

bool WRVUtility::UseInclusion(const zpString& formSetId, const zpString& configPath)
{
    return FirstCharacter(formSetId.GetText(), "UseInclusion", configPath) == "Y";
}

// Compares whole names, case included. With "941, 940" the first cut gives "941", the blank after
// the comma gives an empty name that is skipped, and the next cut gives "940"; a search for "94"
// finds nothing.
bool WRVUtility::IsFormListedForFormSet(const zpString& formId, const zpString& formSetId, const zpString& configPath)
{
    const std::string forms = WholeValue(formSetId.GetText(), "Forms", configPath);
    const std::string wanted = formId.GetText();
    size_t at = 0;
    while (at < forms.size()) {
        const size_t end = forms.find_first_of(" ,", at);
        const std::string name = forms.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!name.empty() && name == wanted)
            return true;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return false;
}

bool WRVUtility::IsDumpEnabled()
{
    const zpString debug = GetDebugFilePath();
    return Exists(debug) && FirstCharacter("Debug", "EnableDump", debug) == "Y";
}

zpString WRVUtility::GetDumpFolder()
{
    zpString folder;
    if (!IsDumpEnabled())
        return folder;
    char buffer[261] = {};
    GetPrivateProfileStringA("Debug", "Folder", "", buffer, sizeof buffer, GetDebugFilePath().GetText());
    folder.Assign(buffer);
    return folder;
}

// An empty base stays empty instead of turning into a path that starts at the root. The folder
// getters build on one another, so an unknown program folder makes each of their paths empty, and
// Exists then answers false.
zpString WRVUtility::Appended(const zpString& base, const char* tail)
{
    zpString out;
    if (base.IsEmpty())
        return out;
    out = base;
    out.Append(tail);
    return out;
}

bool WRVUtility::Exists(const zpString& path) { return !path.IsEmpty() && PathFileExistsA(path.GetText()); }

// A folder set through SetProgramFolder wins over the library's own and so moves the
// configuration, fonts, forms and service files together.
zpString WRVUtility::GetProgramFolder()
{
    if (!mProgramFolderOverride.IsEmpty())
        return mProgramFolderOverride;
    return zafGetProgramDirectory();
}

zpString WRVUtility::GetPayrollComponentsFolder() { return Appended(GetProgramFolder(), "\\Components\\payroll\\"); }
zpString WRVUtility::GetConfigFilePath() { return Appended(GetPayrollComponentsFolder(), "WRVConfig.DAT"); }
zpString WRVUtility::GetDebugFilePath() { return Appended(GetPayrollComponentsFolder(), "DebugWRV.DAT"); }
zpString WRVUtility::GetFontsFolder()
{
    return Appended(GetPayrollComponentsFolder(), "taxforms\\WRVContent\\fonts\\");
}
zpString WRVUtility::GetFormsFolder()
{
    return Appended(GetPayrollComponentsFolder(), "taxforms\\WRVContent\\forms\\");
}

zpString WRVUtility::GetLogFolder()
{
    char data[MAX_PATH + 1] = {};
    zpString folder;
    // S_FALSE still gives the path of a folder not made yet.
    if (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, data) < 0 || data[0] == '\0')
        return folder;
    folder.Assign(data);
    folder.Append("\\Velanor\\Zembrel\\Log\\");
    folder.Append("WRV");
    return folder;
}

// ---------------------------------------------------------------- WRVBinaries

bool WRVBinaries::CheckForWRVFolders()
{
    WRVUtility& settings = WRVUtility::GetInstance();
    if (IsHostDirectory(settings.GetFontsFolder()) && IsHostDirectory(settings.GetFormsFolder()))
        return true;
    LogErrorMessage("%s", "WRV_Error : WRVBinaries CheckForWRVFolders : Fonts or Forms Folder missing");
    return false;
}

// CheckForWRVBinaries walks this list from the front and stops at the first gap, so the order
// decides which missing file gets logged.
const std::vector<std::string>& WRVBinaries::ServiceFiles()
{
    static const std::vector<std::string> files = {
        "common-utility.dll",
        "WRVInterop.dll",
        "ikvm-native.dll",
        "IKVM.AWT.WinForms.dll",
        "IKVM.OpenJDK.Core.dll",
        "IKVM.OpenJDK.Media.dll",
        "IKVM.OpenJDK.Security.dll",
        "IKVM.OpenJDK.SwingAWT.dll",
        "IKVM.OpenJDK.Text.dll",
        "IKVM.OpenJDK.Util.dll",
        "IKVM.OpenJDK.XML.API.dll",
        "IKVM.OpenJDK.XML.Parse.dll",
        "IKVM.Reflection.dll",
        "IKVM.Runtime.dll",
        "IKVM.Runtime.JNI.dll",
        "itext.dll",
        kWRVEngineLibrary,
    };
    return files;
}

bool WRVBinaries::CheckForWRVBinaries()
{
    const zpString folder = WRVUtility::GetInstance().GetProgramFolder();
    for (const std::string& name : ServiceFiles()) {
        zpString path = folder;
        path.Append("\\");
        path.Append(name.c_str());
        if (!PathFileExistsA(path.GetText())) {
            const std::string line =
                "WRV_Error : WRVBinaries CheckForWRVBinaries : PathFileExists : WRV Binaries missing : " + name;
            LogErrorMessage("%s", line.c_str());
            return false;
        }
    }
    return true;
}

// ---- the temporary forms folder ----

bool WRVUtility::GetTempFormsFolder(zpString& path)
{
    constexpr size_t kPathLimit = 260;
    const zpString& made = GetInstance().mTempFormsFolder;
    if (made.IsEmpty())
        return false;
    // The folder's name is appended to what path already holds, so callers that want the folder
    // itself pass an empty string. On false, path is left unchanged.
    const std::string folder = std::string(path.GetText()) + made.GetText();
    if (folder.size() >= kPathLimit)
        return false;
    path.Assign(folder.c_str());
    return true;
}

bool WRVUtility::IsDirectory(const zpString& path)
{
    if (path.GetLength() == 0)
        return false;
    const std::string host = fvplatform::ToHostPath(path.GetText());
    std::error_code failed;
    // symlink_status looks at the entry itself, so a link to a directory is answered with false. A
    // failed lookup also gives false, without an exception.
    return !host.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(host, failed));
}

namespace {

// Removes what the open folder holds, its subfolders with all they hold;
// links go as links and are never followed. False when anything stayed.
bool RemoveContents(int folder, int depth)
{
    constexpr int kDeepest = 64;
    // On success the stream owns the descriptor and closedir closes it; only when fdopendir fails
    // must it be closed by hand.
    DIR* dir = ::fdopendir(folder);
    if (dir == nullptr) {
        ::close(folder);
        return false;
    }
    bool removed = true;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Files and links go here. A directory makes this call fail, and is then opened, emptied
        // by recursion and removed with AT_REMOVEDIR.
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            continue;
        // Each level keeps a descriptor open while it recurses, so the depth is bounded. A
        // subfolder found at depth 64 isn't opened and makes the result false.
        const int sub = depth < kDeepest
                            ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                            : -1;
        // One failure doesn't end the loop: the remaining entries are still removed, and the false
        // result travels up to DeleteFolder, which then leaves the folder itself in place.
        if (sub < 0 || !RemoveContents(sub, depth + 1) || ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
            removed = false;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

bool WRVUtility::DeleteFolder(const zpString& path)
{
    const std::string host = fvplatform::ToHostPath(path.GetText());
    if (host.empty())
        return false;
    // Opened without following a link: a link in place of the folder is refused.
    const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool removed = RemoveContents(fd, 0);
    if (!removed || ::rmdir(host.c_str()) != 0)
        return false;
    // Forgets the remembered name once that folder is gone, so the next preview makes a new one.
    if (GetInstance().mTempFormsFolder == path)
        GetInstance().mTempFormsFolder.Assign("");
    return true;
}

void WRVUtility::CleanUpTempFolder()
{
    zpString folder;
    if (GetTempFormsFolder(folder) && IsDirectory(folder))
        (void)DeleteFolder(folder);
    // The name is dropped whatever the deletion gave, so a later preview starts in a new folder
    // rather than in a partly emptied one.
    mTempFormsFolder.Assign("");
    mEnabled = false;
    mPrePrintChosen = false;
}

zpString WRVUtility::GetPDFFullPath(const zpString& baseName)
{
    constexpr size_t kPathLimit = 260;
    zpString none;
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // A base name "W2" on 1 March 2025 at 14:05:09 gives "W2_250301_140509.pdf". Two previews
    // within one second get the same name, which CreatePDFFile resolves.
    std::strftime(stamp, sizeof stamp, "_%y%m%d_%H%M%S", &local);
    const std::string name = std::string(baseName.GetText()) + stamp + ".pdf";

    char temp[kPathLimit + 1] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; in both
    // cases temp holds no usable path.
    if (n == 0 || n >= sizeof temp) {
        LogErrorMessage("%s", "WRV_Error : WRVUtility : GetPDFFullPath : User Temp Directory not found");
        return none;
    }
    // The remembered folder is reused while it still exists as a real directory. If it was removed
    // meanwhile, a new one is made and its name replaces the old.
    zpString folder;
    if (!GetTempFormsFolder(folder) || !IsDirectory(folder)) {
        // A new private folder with a name nobody can foresee.
        const std::string base = std::string(temp) + "ZMTempFormsFolder";
        // The 7 is the length of the "-XXXXXX" tail added below.
        if (base.size() + 7 >= kPathLimit) {
            LogErrorMessage("%s", "WRV_Error : WRVUtility : GetPDFFullPath : ZMTempPathForm folder length > 260");
            LogErrorMessage("%s", "WRV_Error : WRVUtility : GetPDFFullPath : ZMTempFormsDirectory not created");
            return none;
        }
        std::string pattern = fvplatform::ToHostPath(base.c_str()) + "-XXXXXX";
        // mkdtemp overwrites the X characters in place and creates the folder with mode 0700.
        if (::mkdtemp(pattern.data()) == nullptr) {
            LogErrorMessage("%s", "WRV_Error : WRVUtility : GetPDFFullPath : ZMTempFormsDirectory not created");
            return none;
        }
        // The unique tail is known only in the host path, so its last 7 characters are carried
        // over to the framework path.
        mTempFormsFolder.Assign((base + pattern.substr(pattern.size() - 7)).c_str());
        folder = mTempFormsFolder;
    }
    const std::string full = std::string(folder.GetText()) + "\\" + name;
    if (full.size() >= kPathLimit)
        return none;
    zpString path;
    path.Assign(full.c_str());
    return path;
}

int WRVUtility::CreatePDFFile(zpString& path)
{
    const std::string wanted = path.GetText();
    const size_t dot = wanted.rfind('.');
    const std::string stem = dot == std::string::npos ? wanted : wanted.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : wanted.substr(dot);
    // The first try uses the name as given, then "x.pdf" becomes "x_2.pdf" and so on up to
    // "x_999.pdf".
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string candidate = attempt == 1 ? wanted : stem + "_" + std::to_string(attempt) + extension;
        // O_EXCL makes the test for an existing file and the creation one step, so two callers
        // can't get the same file. The caller owns the returned descriptor and must close it.
        const int fd = ::open(fvplatform::ToHostPath(candidate.c_str()).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path.Assign(candidate.c_str());
            return fd;
        }
        // Only a taken name is worth another try; for other errors, such as a missing folder,
        // errno is left for the caller.
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

uint32_t WRVUtility::GetHighestRegistryVersion(const char* keyPath)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    uint32_t highest = 0;
    for (DWORD index = 0;; ++index) {
        char name[10] = {};
        // The call replaces size with the length of the name it read, so it must be set again for
        // each subkey.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        uint32_t number = 0;
        // Reads leading digits only: "11.0" counts as 11 and a name without them as 0. The buffer
        // holds at most nine digits, so the number can't overflow.
        for (const char* c = name; *c >= '0' && *c <= '9'; ++c)
            number = number * 10 + uint32_t(*c - '0');
        if (number > highest)
            highest = number;
    }
    RegCloseKey(key);
    return highest;
}

// Either of the two keys with a version of at least 4 is enough. An absent key counts as 0 and so
// fails the test.
bool WRVUtility::IsPdfReaderInstalled()
{
    if (GetHighestRegistryVersion("Software\\Adobe\\Acrobat Reader") >= 4)
        return true;
    return GetHighestRegistryVersion("Software\\Adobe\\Adobe Acrobat") >= 4;
}
