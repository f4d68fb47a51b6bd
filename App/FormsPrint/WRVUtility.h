// WRVUtility: the one settings object of the forms-print service, with the
// readers of its configuration and debug files, its folders and the check
// that its files are installed.
//
// Which way a form goes to PDF or pre-printed stock (the framework's own
// printing or the service) is decided per form set and form by
// "WRVConfig.DAT" beside the library. The object remembers the decision for
// the form shown last, and whether pre-printed paper was chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zafApplication;
class zccForm;
class zccFormSet;

// The last of the service's files: its engine library.
inline constexpr const char* kWRVEngineLibrary = "WRVEngine.dll";

// Status of the service check when there is no document or the service's files are missing.
inline constexpr Error_t_t kWRVErrNotReady = 15003;

// What the payroll document tells the settings object about the forms it shows.
class WRVDocumentForms {
public:
    virtual ~WRVDocumentForms();
    virtual zccFormSet* GetActiveFormSet() = 0;
    virtual zccForm* GetCurrentForm() = 0;
};

class WRVUtility {
public:
    static WRVUtility& GetInstance();

    void SetPrePrint(bool on) noexcept { mPrePrintChosen = on; }
    bool GetPrePrint() const noexcept { return mPrePrintChosen; }
    void SetEnabled(bool on) noexcept { mEnabled = on; }
    bool GetEnabled() const noexcept { return mEnabled; }
    zpString GetFormSetId() const { return mFormSetId; }
    zpString GetFormId() const { return mFormId; }

    // Stores both ids, evaluates the configuration for them and keeps the answer.
    bool Update(const zpString& formSetId, const zpString& formId);
    // 0, or 15003 without a current document or with the service's files missing.
    zpError IsWRVEnabledForDocument(zafApplication* application);
    bool IsEnabled() const noexcept { return mEnabled; }
    bool IsPrePrintActive() const noexcept { return mEnabled && mPrePrintChosen; }
    bool CheckInstallation();
    void LogFlow(const zpString& flow);

    // --- the configuration file ---
    static bool IsWRVEnabled(const zpString& configPath);
    static bool UseInclusion(const zpString& formSetId, const zpString& configPath);
    static bool IsFormListedForFormSet(const zpString& formId, const zpString& formSetId, const zpString& configPath);

    // --- the debug file ---
    bool IsDumpEnabled();
    zpString GetDumpFolder();

    // --- folders and files (framework paths) ---
    zpString GetFontsFolder();
    zpString GetFormsFolder();
    zpString GetLogFolder();
    zpString GetConfigFilePath();
    zpString GetDebugFilePath();
    zpString GetPayrollComponentsFolder();
    zpString GetProgramFolder();

    // --- the temporary forms folder and the preview files ---
    // The folder is private (0700) and made with a unique name in the user's
    // temporary folder when a preview first needs it ("ZMTempFormsFolder"
    // followed by a unique tail); it lives until the next clean-up.
    // Appends the folder made for this process; false while there is none,
    // or when its path is 260 characters or longer.
    static bool GetTempFormsFolder(zpString& path);
    static bool IsDirectory(const zpString& path);
    // Deletes the folder's files and then the folder, without a question;
    // no link is followed and nothing below a subfolder is touched.
    static bool DeleteFolder(const zpString& path);
    // Deletes the temporary forms folder, then clears both flags.
    void CleanUpTempFolder();
    // The path of a new preview file: the folder (made when needed), the base
    // name, "_%y%m%d_%H%M%S" of the local time and ".pdf"; empty after a
    // logged failure.
    zpString GetPDFFullPath(const zpString& baseName);
    // Creates the file new (0600, never over an existing one): when the name
    // is taken, "_2", "_3", ... go before ".pdf" and path is changed. The
    // descriptor, or -1 with errno set.
    static int CreatePDFFile(zpString& path);
    // The largest leading number of the key's subkey names under the
    // local-machine root, 0 when none or the key cannot be opened.
    static uint32_t GetHighestRegistryVersion(const char* keyPath);
    static bool IsPdfReaderInstalled();

    // The program folder used in place of the library's own (empty: the library's).
    void SetProgramFolder(const zpString& folder) { mProgramFolderOverride = folder; }
    bool HasProgramFolder() const noexcept { return !mProgramFolderOverride.IsEmpty(); }

private:
    WRVUtility() = default;
    static zpString Appended(const zpString& base, const char* tail);
    static bool Exists(const zpString& path);

    zpString mFormSetId;
    zpString mFormId;
    bool mPrePrintChosen = false;
    bool mEnabled = false;
    zpString mProgramFolderOverride;
    zpString mTempFormsFolder;  // framework path; empty until a preview makes it
};

// The installation check of the service's own files.
class WRVBinaries {
public:
    // Both folders exist; otherwise the folder line is logged.
    static bool CheckForWRVFolders();
    // Every file of ServiceFiles lies in the program folder; the first
    // missing one is logged by name.
    static bool CheckForWRVBinaries();
    // The service's files in the order they are looked for, made on first use.
    static const std::vector<std::string>& ServiceFiles();
};
