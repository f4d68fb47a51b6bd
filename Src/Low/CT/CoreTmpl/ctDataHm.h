// zctFormFileName and zctDataHome: where a template's attribute blocks live.
//
// A data home names a template file and a resource group: the attribute with
// id A of a template is resource (A, group) of that file. A template searches
// its data homes in order. All data homes read through one process-wide
// resource file object that stays open on the last file used.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosResourceFile;
class zctAttributeMapEntry;

// What a template cache record says the id section of its first data home holds.
struct zctCachedHeader {
    uint16_t mSectionID = 0;
    uint16_t mGroup = 0;
    uint8_t mFormSection = 0;  // a form record (else a form-set record)
    char mSetID[16] = {};      // form-set records
    zctFormID mFormID;         // form records
    uint16_t mNumber = 0;
    uint32_t mFlags = 0;
    uint16_t mCopyType = 0;
    int16_t mMaxCopies = 0;
};

// One template file, recorded once by the form-set list.
//
// Templates made from template cache records have not read their file: the
// first time a data home opens such a file, the id sections the records stand
// for are read and compared. A file that disagrees with its cache removes the
// cache (the next start makes it anew from the files) and refuses every read
// of this file with 120.
class zctFormFileName : public zpBase {
public:
    explicit zctFormFileName(const zosPath& path) : mPath(path) {}
    const zosPath& GetPath() const { return mPath; }
    // Ordered by path.
    int Compare(const zpBase& other) const override;

    // Records made from cache: compared with the file on its first opening.
    void ExpectHeader(const zctCachedHeader& header, const zosPath& cacheFile);
    // 0 once the file agrees with (or was not made from) a cache; 120 after it disagreed.
    zpError VerifyCachedHeaders();
    // Whether the file was found to agree with its cache (or was not made from one).
    bool IsChecked() const { return mExpected.empty() && mDisagrees == 0; }

    zosPath mPath;
    uint32_t mDate = 0;   // modification time
    uint16_t mIndex = 0;  // used by the template cache writer

private:
    std::vector<zctCachedHeader> mExpected;
    zosPath mCacheFile;
    uint8_t mDisagrees = 0;
};

class zctDataHome : public zpBase {
public:
    // The file name is not owned.
    zctDataHome(zctFormFileName* file, uint16_t group) : mFile(file), mGroup(group) {}

    zctFormFileName* GetFileName() const { return mFile; }
    uint16_t GetGroup() const { return mGroup; }
    // Whether resource (id, group) exists; any failure gives false.
    bool HasResource(uint16_t id);
    // Loads resource (id, group) into buffer; 149 when absent.
    void LoadResource(zpError& rError, zosMoveableBuffer& buffer, uint16_t id);
    // The same, with an absent resource answered by found = false and no error.
    void LoadResourceIfThere(zpError& rError, zosMoveableBuffer& buffer, uint16_t id, bool& found);
    // The ids of every resource of this home's group, in directory order.
    zpError GetResourceIDs(std::vector<uint16_t>& ids);

    // The shared resource file; closed (and forgotten) by CloseSharedResourceFile.
    static zosResourceFile& GetSharedResourceFile();
    static void CloseSharedResourceFile();
    // How many times a data home went to its file (look-ups and loads), for tests.
    static uint32_t GetFileAccessCount();

private:
    zpError Open();
    // found null: a missing resource is 149; otherwise found says whether it was there.
    void ReadFromFile(zpError& rError, zosMoveableBuffer& buffer, uint16_t id, bool* found);

    zctFormFileName* mFile;
    uint16_t mGroup;
};

// The order of the attribute cache: (type, cache index), unsigned; null sorts last.
int zctAttributeEntryCompare(const zctAttributeMapEntry* a, const zctAttributeMapEntry* b);
