// zctCacheFile: the template cache, a record of which templates a set of template files holds.
//
// With the cache switched on, the form-set list reads "cache.ctfs" so that
// only new or changed template files need opening: the cache records every
// template file (leaf name and packed modification time), and every form set
// and form with its number, flags, id-section id and data homes (file index,
// group, first flag), then the check record of every cache file (ctSafeW.h).
// Numbers are little-endian. The records are kept in
// stored order, so that the file indexes of data homes stay valid; look-ups by
// name go through a sorted view.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormFileName;
class zctFormSet;

// One data-home record: 6 bytes.
struct zctCDataHome {
    uint16_t mFileIndex = 0;
    uint16_t mGroup = 0;
    uint16_t mFirst = 0;  // 1 for the template's first data home
};

class zctCFileName : public zpBase {
public:
    static constexpr uint32_t kStoredSize = 19;
    static constexpr uint32_t kChanged = 1;  // mark bit 0
    static constexpr uint32_t kDeleted = 2;  // mark bit 1
    // Not made from the cache: the list holds the file already, or it is gone.
    static constexpr uint32_t kNotTaken = 4;

    // By name, ignoring the case of A to Z.
    int Compare(const zpBase& other) const override;
    // The name as text (at most 12 characters).
    void GetName(char* buffer13) const;

    char mName[12] = {};
    uint32_t mDate = 0;   // packed local modification time
    uint32_t mMarks = 0;
    zctFormFileName* mFile = nullptr;  // the list's file, when matched
};

class zctCForm : public zpBase {
public:
    static constexpr uint32_t kStoredSize = 24;

    const zctCDataHome* GetDataHome(uint16_t index) const { return index < mHomes.size() ? &mHomes[index] : nullptr; }

    zctFormID mFormID;
    uint16_t mNumber = 0;
    uint32_t mFlags = 0;
    uint16_t mIDSectionID = 0;
    uint16_t mCopyType = 0;
    uint16_t mMaxCopies = 0;
    uint8_t mLoadNeeded = 0;
    std::vector<zctCDataHome> mHomes;
};

class zctCFormSet : public zpBase {
public:
    static constexpr uint32_t kStoredSize = 29;

    const zctCForm* GetForm(uint16_t index) const { return index < mForms.size() ? mForms[index].get() : nullptr; }
    const zctCDataHome* GetDataHome(uint16_t index) const { return index < mHomes.size() ? &mHomes[index] : nullptr; }
    // The id text (up to 15 characters).
    void GetID(char* buffer16) const;

    char mID[15] = {};
    uint16_t mNumber = 0;
    uint32_t mFlags = 0;
    uint16_t mIDSectionID = 0;
    uint8_t mLoadNeeded = 0;
    std::vector<zctCDataHome> mHomes;
    std::vector<std::unique_ptr<zctCForm>> mForms;  // sorted by the 8 id bytes
};

class zctCacheFile {
public:
    static constexpr uint16_t kMaxDataHomes = 10921;

    // An empty cache (fill it with Parse).
    zctCacheFile() = default;
    // Reads path; a file that is not there gives an empty cache. 120 for a
    // file that is not a template cache or fails its check record, 119 for
    // one cut short in its records, 217 for a template with more than 10921
    // data homes.
    zctCacheFile(zpError& rError, const zosPath& path);
    // Builds the records from the list's file names and form sets and writes
    // path, and one "<set id>.ctfs" beside it per form set kept.
    zctCacheFile(zpError& rError, const zosPath& path, const std::vector<zctFormFileName*>& files,
                 const std::vector<zctFormSet*>& formSets);
    zctCacheFile(const zctCacheFile&) = delete;
    zctCacheFile& operator=(const zctCacheFile&) = delete;
    virtual ~zctCacheFile();

    zctCFileName* GetFileName(uint16_t index) const;
    zctCFormSet* GetFormSet(uint16_t index) const;
    uint16_t GetFileNameCount() const { return uint16_t(mFiles.size()); }
    uint16_t GetFormSetCount() const { return uint16_t(mFormSets.size()); }
    // The record of a leaf name (case of A-Z ignored); null when none.
    zctCFileName* FindFileName(const char* name) const;
    // The file records in name order.
    const std::vector<zctCFileName*>& GetSortedFileNames() const { return mSortedFiles; }
    uint32_t GetStamp() const { return mStamp; }

    // The stored form of the cache as it stands.
    zpError Serialize(std::vector<uint8_t>& out) const;
    // Reads the stored form (the reading constructor without the file); on
    // an error the cache is left empty.
    zpError Parse(const uint8_t* data, uint32_t size);

    // The packed local time of the cache records.
    static uint32_t PackTime(uint32_t time);

private:
    zpError ParseRecords(const uint8_t* data, uint32_t size);
    // The records without the check record.
    void SerializeRecords(std::vector<uint8_t>& out) const;
    zpError WriteFile(const zosPath& path) const;
    void ComputeStamp(const zosPath& path);
    void SortFileNames();

    uint32_t mStamp = 0;
    std::vector<std::unique_ptr<zctCFileName>> mFiles;    // stored order
    std::vector<zctCFileName*> mSortedFiles;              // by name
    std::vector<std::unique_ptr<zctCFormSet>> mFormSets;  // sorted by the 15 id bytes
};
