// zfeProgramOptions: the form engine's program options, kept in the "[EngineOptions]" section of an INI file.
//
// The callers that start an engine make one, hand it over, and the engine
// reads the file at start-up ("ReadINIFile") and writes it back at shut-down
// ("AutoSaveOptions"). The file ("HstrWin.INI" unless another name is asked
// for) is looked for beside the program first, then in the Windows
// directory. It is read and written line by line by this class, lines of any
// length; writing replaces only the section and keeps every other line as it
// was, through a private temporary file renamed over the old one, so that a
// failed write leaves the old file whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosIFStream;
class zosStream;

class zfeProgramOptions : public zpBase {
public:
    // Codes of reading and writing.
    static constexpr Error_t_t kErrNoEquals = 120;
    static constexpr Error_t_t kErrNoFile = 1004;
    static constexpr Error_t_t kErrEmptyFile = 1008;

    // Only the name and extension of a requested file count unless it is absolute.
    explicit zfeProgramOptions(const zpString* fileName = nullptr);
    zfeProgramOptions(zpError& rError, const zpString& fileName);
    zfeProgramOptions(zpError& rError, const zfeProgramOptions& other);
    ~zfeProgramOptions() override;
    zfeProgramOptions(const zfeProgramOptions&) = delete;
    zfeProgramOptions& operator=(const zfeProgramOptions&) = delete;

    // Copies every member; the form paths are copied anew (3 stops the copy).
    virtual zpError Assign(const zfeProgramOptions& other);
    // The section of the file into the members; 1004 no file, 1008 an empty file.
    virtual zpError Read();
    // One "key=value" of the section; unknown keys are ignored.
    virtual zpError SetOption(const zpString& key, const zpString& value);
    // Every written key as "key=value" lines.
    virtual zpError WriteOptions(zosStream& out);
    // The file with the section replaced (1008 leaves an empty file alone).
    zpError Write();

    void SetDefaults();
    zpError GetOptionsFilePath(zosPath& out) const;
    // The stream over the first candidate that opens (rError 1008 when it is empty), or null.
    std::unique_ptr<zosIFStream> OpenOptionsFile(zpError& rError);
    const zosPath& GetOptionsFile() const noexcept { return mOptionsFile; }

    // 1 when CachePath named a folder; only then is out filled.
    uint16_t GetCachePath(zosPath& out) const;
    void SetCachePath(const zosPath& folder);
    void ClearFormPaths();
    // A copy of the path appended to the form paths.
    zpError AddFormPath(const zosPath& path);
    const zpTArrayList<zosPath>& GetFormPaths() const noexcept { return mFormPaths; }
    // Copies of each form path appended to out (3 when one cannot be had).
    zpError CopyFormPaths(zpTArrayList<zosPath>& out) const;

    uint16_t GetAutoSaveOptions() const noexcept { return mAutoSaveOptions; }
    void SetAutoSaveOptions(uint16_t value) noexcept { mAutoSaveOptions = value; }
    uint16_t GetReadINIFile() const noexcept { return mReadINIFile; }
    void SetReadINIFile(uint16_t value) noexcept { mReadINIFile = value; }
    uint16_t GetExponentialArrayGrowth() const noexcept { return mExponentialArrayGrowth; }
    const zosPath& GetSharedFormPath() const noexcept { return mSharedFormPath; }
    uint16_t GetTimedSave() const noexcept { return mTimedSave; }
    uint16_t GetIdleTimedSave() const noexcept { return mIdleTimedSave; }
    uint32_t GetAutoCursor() const noexcept { return mAutoCursor; }
    uint16_t GetOverStrikeMode() const noexcept { return mOverStrikeMode; }
    uint16_t GetCollapsibleWSAtEnd() const noexcept { return mCollapsibleWSAtEnd; }
    uint32_t GetImportProduct() const noexcept { return mImportProduct; }
    uint16_t GetImportItemizations() const noexcept { return mImportItemizations; }
    const zosPath& GetDrelPath() const noexcept { return mDrelPath; }
    const zosPath& GetKelvPath() const noexcept { return mKelvPath; }
    uint16_t GetHasDrel() const noexcept { return mHasDrel; }
    uint16_t GetHasKelv() const noexcept { return mHasKelv; }
    uint16_t GetShowErrorAlerts() const noexcept { return mShowErrorAlerts; }
    uint16_t GetShowStatusBar() const noexcept { return mShowStatusBar; }
    uint16_t GetAllowNonFinalFormConversions() const noexcept { return mAllowNonFinalFormConversions; }
    void SetAllowNonFinalFormConversions(uint16_t value) noexcept { mAllowNonFinalFormConversions = value; }
    // Never read from the file; filled by the caller.
    const zpString& GetFormSetSelection() const noexcept { return mFormSetSelection; }
    void SetFormSetSelection(const zpString& text) { mFormSetSelection = text; }

private:
    friend struct zfeOptionKeys;

    uint16_t mAutoSaveOptions = 1;
    uint16_t mTimedSave = 0;
    uint16_t mIdleTimedSave = 0;
    uint32_t mAutoCursor = 0;
    uint16_t mOverStrikeMode = 1;
    uint16_t mCollapsibleWSAtEnd = 0;
    zosPath mCachePath;
    zpTArrayList<zosPath> mFormPaths{true};
    uint32_t mImportProduct = 0;
    uint16_t mImportItemizations = 0;
    zosPath mSharedFormPath;
    zosPath mDrelPath;
    zosPath mKelvPath;
    uint16_t mHasDrel = 0;
    uint16_t mHasKelv = 0;
    uint16_t mShowErrorAlerts = 1;
    uint16_t mShowStatusBar = 1;
    uint16_t mReadINIFile = 1;
    uint16_t mExponentialArrayGrowth = 1;
    uint16_t mAllowNonFinalFormConversions = 0;
    zpString mFormSetSelection;
    uint16_t mCachePathSet = 0;
    zosPath mOptionsFile;
    zosPath mRequestedFile;
    uint16_t mHasRequestedFile = 0;
};
