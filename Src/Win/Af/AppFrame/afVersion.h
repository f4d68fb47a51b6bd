// Version files: the installed components of the product, one line each with
// name, version ("05-3"), files, a flag, a kind and the rest, in "group.ver".
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

inline constexpr Error_t_t kafVersionFileError = 10250;

class zafVersion : public zpBase {
public:
    zafVersion() = default;
    zafVersion(zpError& rError, const zafVersion& other);
    zafVersion(zpError& rError, const char* name, uint32_t major, uint32_t minor, const char* files,
               const char* third, uint16_t flag, const char* kind, const char* last);
    ~zafVersion() override;

    zpError Set(const char* name, const char* version, const char* files, const char* third, uint16_t flag,
                const char* kind, const char* last);
    // 10250 when the colon or one of the five tabs is missing.
    zpError Parse(const char* line);
    void Clear();

    zpError SetName(const char* name) { return mName.Assign(name); }
    zpError SetVersion(const char* version);
    zpError SetVersionNumbers(uint32_t major, uint32_t minor);
    zpError SetThird(const char* text) { return mThird.Assign(text); }
    void SetFlag(uint16_t flag) { mFlag = flag ? 1 : 0; }
    zpError SetKind(const char* kind);
    zpError SetLast(const char* text) { return mLast.Assign(text); }

    // Trimmed; empty items and repeats (without regard to case) are dropped.
    zpError AddFile(const char* file);
    bool HasFile(const char* file) const;
    bool RemoveFile(const char* file);
    zpError GetFile(uint32_t index, zpString& file) const;
    uint32_t GetFileCount() const { return static_cast<uint32_t>(mFiles.size()); }

    const zpString& GetName() const { return mName; }
    const zpString& GetVersion() const { return mVersion; }
    const zpString& GetThird() const { return mThird; }
    const zpString& GetKind() const { return mKind; }
    const zpString& GetLast() const { return mLast; }
    uint16_t GetFlag() const { return mFlag; }
    uint32_t GetMajor() const;
    uint32_t GetMinor() const;

    zpError GetNameVersion(zpString& out) const;
    zpError Format(zpString& out) const;
    bool IsUpdaterFile() const;
    // The updater's file name (empty without a colon in the kind); null for other entries.
    const char* GetUpdaterFileName() const;
    // The given name:version is not newer than this entry.
    bool IsUpToDate(const char* nameVersion) const;
    static zpError ParseNameVersion(const char* nameVersion, zpString& name, uint32_t& major, uint32_t& minor);

private:
    zpString mName;
    zpString mVersion;
    std::vector<std::unique_ptr<zpString>> mFiles;
    zpString mThird;
    uint16_t mFlag = 0;
    zpString mKind;
    zpString mLast;
};

class zafVersionFile : public zpBase {
public:
    // Reads the whole file; a missing file is an empty list.
    zafVersionFile(zpError& rError, const char* path);
    // Keeps only the entries named (without regard to case), once per name.
    zafVersionFile(zpError& rError, const char* path, const std::vector<const char*>& names);
    ~zafVersionFile() override;

    zafVersion* GetEntry(uint32_t index) const;
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(mEntries.size()); }
    zafVersion* FindEntry(const char* name) const;
    zpError AddEntry(const zafVersion& entry);
    void RemoveEntry(uint32_t index);
    void DeleteAll() { mEntries.clear(); }

    bool IsUpToDate(const char* nameVersion) const;
    bool HasVersion(const char* nameVersion) const;
    bool UpdateVersion(const char* nameVersion);
    // Through a temporary beside the file and a rename; a read-only file is
    // made writable first (10250 when it cannot be).
    zpError Write();

private:
    void Load(zpError& rError, const std::vector<const char*>* names);

    zpString mPath;
    std::vector<std::unique_ptr<zafVersion>> mEntries;
};

// The installation's "group.ver" from "InstDir" of "UninstallInfo" in the INI
// file (".INI" added to a name without a dot); false when it is not set.
bool zafGetVersionFilePath(const char* iniName, zpString& path);
