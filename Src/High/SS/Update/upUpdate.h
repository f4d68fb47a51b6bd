// zafUpdate: one update of the installed product. Read from and written to a
// numbered section of the update description file, with its file list in a
// file of its own; the version texts are "ABC:3-12" (product, major, minor).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// The general update failure.
inline constexpr uint32_t kupErrUpdate = 10250;
// At most this many update folders.
inline constexpr size_t kupMaxUpdateFolders = 14;

class zafUpdate : public zpBase {
public:
    zafUpdate() = default;
    // Copies every field but the additional bytes, which start at 0.
    zafUpdate(const zafUpdate& other);
    zafUpdate& operator=(const zafUpdate&) = delete;
    ~zafUpdate() override;
    // The update minor of this record minus the other's (0 when either has no "-").
    int Compare(const zpBase& other) const override;

    void GetUninstallRegistryKey(zpString& out) const { out.Assign(mUninstallKey); }
    void GetINI(zpString& out) const { out.Assign(mIni); }
    void GetCustomerVersion(zpString& out) const { out.Assign(mCustomerVersion); }
    void GetUpdateVersion(zpString& out) const { out.Assign(mUpdateVersion); }
    void GetComponentGroupDescription(zpString& out) const { out.Assign(mDescription); }
    void GetDetails(zpString& out) const { out.Assign(mDetails); }
    void GetUpdateDirectory(zpString& out) const { out.Assign(mUpdateDirectory); }
    void GetUpdateEXE(zpString& out) const { out.Assign(mUpdateExe); }
    void GetHistory(zpString& out) const { out.Assign(mHistory); }
    void GetUpdaterFilename(zpString& out) const { out.Assign(mUpdaterFilename); }
    const std::string& CustomerVersion() const { return mCustomerVersion; }
    const std::string& UpdateVersion() const { return mUpdateVersion; }
    const std::string& Details() const { return mDetails; }
    const std::string& UpdateEXE() const { return mUpdateExe; }
    const std::string& UpdateDirectory() const { return mUpdateDirectory; }
    const std::vector<std::string>& Files() const { return mFiles; }

    uint32_t GetBytes() const { return mBytes; }
    uint32_t GetAdditionalBytes() const { return mAdditionalBytes; }
    uint32_t GetUpdateFlag() const { return mUpdate; }
    uint32_t GetUpdated() const { return mUpdated; }
    bool IsUpdater() const { return mIsUpdater != 0; }
    bool IsDownloaded() const { return mDownloaded != 0; }
    bool HasUpdateVersion() const { return !mUpdateVersion.empty(); }
    bool UpdateEXEExists() const;

    zpError SetINI(zpError& rError, const char* text) { return Set(rError, mIni, text); }
    zpError SetCustomerVersion(zpError& rError, const char* text) { return Set(rError, mCustomerVersion, text); }
    zpError SetUpdateVersion(zpError& rError, const char* text) { return Set(rError, mUpdateVersion, text); }
    zpError SetComponentGroupDescription(zpError& rError, const char* text) { return Set(rError, mDescription, text); }
    zpError SetDetails(zpError& rError, const char* text) { return Set(rError, mDetails, text); }
    zpError SetHistory(zpError& rError, const char* text) { return Set(rError, mHistory, text); }
    zpError SetUpdateDirectory(zpError& rError, const char* text) { return Set(rError, mUpdateDirectory, text); }
    zpError SetUpdateEXE(zpError& rError, const char* text) { return Set(rError, mUpdateExe, text); }
    zpError SetUpdaterFilename(zpError& rError, const char* text) { return Set(rError, mUpdaterFilename, text); }
    void SetBytes(uint32_t bytes) { mBytes = bytes; }
    void SetAdditionalBytes(uint32_t bytes) { mAdditionalBytes = bytes; }
    void SetUpdate(uint32_t flag) { mUpdate = flag; }
    void SetUpdated(uint32_t flag) { mUpdated = flag; }
    void SetIsUpdater(uint16_t flag) { mIsUpdater = flag; }
    void SetDownloaded(uint16_t flag) { mDownloaded = flag; }

    // Version parts.
    void GetProductId(zpString& out) const;
    uint16_t GetCustomerMajor() const;
    uint16_t GetCustomerMinor() const;
    uint16_t GetUpdateMajor() const;
    uint16_t GetUpdateMinor() const;
    zpError GetFileListName(zpError& rError, zpString& out) const;
    zpError GetPatchName(zpError& rError, zpString& out) const;
    uint16_t GetCustomerVersionNumber() const;
    uint32_t GetHistoryNumber() const;

    // Tests. versionEntries: the product names of the installed version file.
    bool IsForInstalledProduct(const std::vector<std::string>& versionEntries) const;
    bool IsUpToDate() const;
    bool IsNewerThan(const zafUpdate& other) const;

    // Section and file-list input and output.
    bool ReadSection(uint16_t sectionNumber, const char* descriptionFilePath);
    bool WriteSection(uint16_t sectionNumber, const char* descriptionFilePath) const;
    static bool ReadKey(uint16_t sectionNumber, const char* key, std::string& out, const char* filePath);
    static bool WriteKey(uint16_t sectionNumber, const char* key, const char* text, const char* filePath);
    static bool ReadLines(const char* section, const char* keyPrefix, const char* filePath, std::string& out);
    static bool ReadFileList(const char* section, const char* keyPrefix, const char* filePath,
                             std::vector<std::string>& out);
    bool WriteFileList(const char* filePath, const std::vector<std::string>& list) const;
    void SetFileList(const std::vector<std::string>& list) { mFiles = list; }
    zpError RemoveFileList(zpError& rError) const;

    // Installation support.
    zpError SetUninstallKey(zpError& rError);
    bool RegisterFile(const char* fileName, bool withDirectory) const;
    // Installs the downloaded updater (checked against its signature, the
    // file beside it named with ".sig" added) into every update folder.
    bool CopyUpdater(bool deleteDownload) const;
    static zpError CopyFileTo(zpError& rError, const char* sourcePath, const char* targetPath);

    // The record's file-list path: the description file's folder, the product id and ".dat";
    // empty when that name is not a bare one.
    std::string FileListPath(const char* descriptionFilePath) const;
    // Whether every name the record gives stays in its folder: the file list's name, the
    // updater's name, and the downloaded file's path (no "." or ".." step, a bare name last).
    // A record that fails is refused by reading, writing and deleting its file list.
    bool NamesStayInside() const;

    // Version texts: the major and minor as the rules read them.
    static uint16_t MajorOf(const std::string& text, bool needColon);
    static uint16_t MinorOf(const std::string& text);

private:
    static zpError Set(zpError& rError, std::string& field, const char* text);
    // The product id and ".dat".
    std::string FileListName() const;

    std::vector<std::string> mFiles;
    std::string mUninstallKey;
    std::string mIni;
    std::string mCustomerVersion;
    std::string mUpdateVersion;
    std::string mDescription;
    std::string mDetails;
    std::string mUpdateDirectory;
    std::string mUpdateExe;
    uint32_t mBytes = 0;
    std::string mHistory;
    uint32_t mAdditionalBytes = 0;
    uint32_t mUpdate = 0;
    uint32_t mUpdated = 0;
    uint16_t mIsUpdater = 0;
    std::string mUpdaterFilename;
    uint16_t mDownloaded = 0;
};

// Whether name is a bare file name: 1 to maxLength characters, not "." or "..",
// without a separator ('/' or '\'), a ':' or a control character.
bool upIsBareName(const std::string& name, size_t maxLength);
// The folder joined with a bare name, or empty when name is not one or the
// joined path would leave the folder.
std::string upJoinInside(const std::string& folder, const std::string& name, size_t maxLength);
// Checks path against the signature kept beside it (path + ".sig": 64 raw
// bytes, or their Base64 text with the name it was signed under on a second
// line), signed under signedName, else that name, else the path's own name.
bool upVerifyFileWithSidecar(const std::string& path, const std::string& signedName = std::string());
// Keeps a received file's signature beside it, with the name it was signed under.
bool upWriteSidecar(const std::string& path, const uint8_t* signature, uint32_t length, const std::string& signedName);
