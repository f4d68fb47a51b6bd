// zafUpdateFile: the update description file ("Updates.dat"): the updates
// that fit the installed product, the downloaded descriptions found beside
// it, its messages, and the pending records (one per updatable component)
// that tell the download client which versions are installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Update/upUpdate.h"
#include "Src/High/SS/Update/upUpdateProgress.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zafVersion;
class zafVersionFile;

inline constexpr uint32_t kupErrNoMatchingUpdate = 11304;
inline constexpr uint32_t kupErrNoMessage = 213;
inline constexpr uint32_t kupErrNoApplicableDownload = 25019;
inline constexpr uint32_t kupErrBadMessageKey = 6;

class zafUpdateMsg : public zpBase {
public:
    zafUpdateMsg(uint16_t id, const char* text) : mId(id), mText(text ? text : "") {}
    zafUpdateMsg(const zafUpdateMsg& other) = default;
    uint16_t GetId() const { return mId; }
    const std::string& GetText() const { return mText; }
    void SetText(const char* text) { mText = text ? text : ""; }

private:
    uint16_t mId;
    std::string mText;
};

class zafUpdateFile : public zpBase {
public:
    // Reads the file, keeps the updates that fit the installed product, adds
    // the downloaded descriptions of its folder and writes it back.
    zafUpdateFile(zpError& rError, const char* descriptionPath, const char* productIni, bool removeDownloads,
                  const char* versionFilePath, bool removeSuperseded);
    // As above, the installed version file built from the lines when there are
    // any; no download is scanned or deleted.
    zafUpdateFile(zpError& rError, const char* descriptionPath, const char* productIni, bool removeDownloads,
                  const char* versionFilePath, bool removeSuperseded, const std::vector<std::string>& versionLines);
    // Reads the file (every record with acceptAll, else only those that fit),
    // scans removing unmatched downloads, and writes it only when it is absent.
    zafUpdateFile(zpError& rError, bool acceptAll, const char* descriptionPath, const char* productIni);
    zafUpdateFile(const zafUpdateFile& other);
    zafUpdateFile& operator=(const zafUpdateFile&) = delete;
    ~zafUpdateFile() override;

    // Installs the updates that carry a new updater, then saves.
    virtual zpError ProcessUpdaterFiles(zpError& rError, zafVersionFile& versionFile, bool removeSuperseded);
    zpError Save(zpError& rError, bool removeSuperseded);
    zpError ReadMessages(zpError& rError);
    zpError ScanDownloads(zpError& rError, const char* descriptionPath, const zafVersionFile& versionFile,
                          const char* productIni, std::vector<std::string>& found, bool removeUnmatched);
    // A record from a downloaded description; null when none can be made.
    std::unique_ptr<zafUpdate> CreateUpdate(zpError& rError, const char* productIni, const char* patchPath,
                                            const char* descriptionPath, const zafVersion& versionEntry);
    zpError FindMatchingUpdate(zpError& rError, const zafUpdate& record, size_t& index) const;
    zpError RemoveSuperseded(zpError& rError);
    zpError AddPendingFromVersionFile(zpError& rError, const char* productIni, const zafVersionFile& versionFile);
    // Pending records of every product INI of a ";"-separated list (14 at most).
    zpError AddPendingFromProducts(zpError& rError, const char* productList);
    // As above; the k-th product's version file is built from versionLines[k]
    // when that list is not empty.
    zpError AddPendingFromProducts(zpError& rError, const char* productList,
                                   const std::vector<std::vector<std::string>>& versionLines);
    zpError MergePending(zpError& rError);

    zpError AddUpdateCopy(zpError& rError, const zafUpdate& record);
    zpError AddPendingCopy(zpError& rError, const zafUpdate& record);
    zafUpdate* GetUpdate(size_t index) const { return index < mUpdates.size() ? mUpdates[index].get() : nullptr; }
    zafUpdate* GetPending(size_t index) const { return index < mPending.size() ? mPending[index].get() : nullptr; }
    size_t GetUpdateCount() const { return mUpdates.size(); }
    size_t GetPendingCount() const { return mPending.size(); }
    const upUpdateList& Updates() const { return mUpdates; }
    void RemoveUpdateAt(size_t index);
    void RemovePendingAt(size_t index);
    void DeleteUpdates() { mUpdates.clear(); }
    void DeletePending() { mPending.clear(); }
    void SortUpdates();
    void RemoveUpToDate();
    void RemoveNotToUpdate();
    void RemoveUpdated();

    const zafUpdateMsg* FindMessage(uint16_t id) const;
    zpError GetMessageText(zpError& rError, uint16_t id, std::string& text) const;
    zpError SetMessage(zpError& rError, uint16_t id, const char* text);
    size_t GetMessageCount() const { return mMessages.size(); }

    zpError SetApplication(zpError& rError, const char* text);
    const std::string& GetApplication() const { return mApplication; }
    const std::string& GetPath() const { return mPath; }
    zafUpdateProgress* GetProgress() const { return mProgress; }
    void SetProgress(zafUpdateProgress* progress) { mProgress = progress; }

private:
    void Construct(zpError& rError, const char* productIni, const char* versionFilePath,
                   const std::vector<std::string>* versionLines, bool removeDownloads, bool removeSuperseded);
    void ReadExisting(const std::vector<std::string>& installed, bool acceptAll);

    std::string mPath;
    std::string mApplication;
    upUpdateList mUpdates;
    upUpdateList mPending;
    std::vector<std::unique_ptr<zafUpdateMsg>> mMessages;
    zafUpdateProgress* mProgress = nullptr;
};
