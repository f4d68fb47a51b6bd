// zctFormFileName and zctDataHome: where a template's attribute blocks live.
//
// A data home names a template file and a resource group: the attribute with
// id A of a template is resource (A, group) of that file. A template searches
// its data homes in order. All data homes read through one process-wide
// resource file object that stays open on the last file used.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosResourceFile;
class zctAttributeMapEntry;

// One template file, recorded once by the form-set list.
class zctFormFileName : public zpBase {
public:
    explicit zctFormFileName(const zosPath& path) : mPath(path) {}
    const zosPath& GetPath() const { return mPath; }
    // Ordered by path.
    int Compare(const zpBase& other) const override;

    zosPath mPath;
    uint32_t mDate = 0;   // modification time
    uint16_t mIndex = 0;  // used by the template cache writer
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
    // The ids of every resource of this home's group, in directory order.
    zpError GetResourceIDs(std::vector<uint16_t>& ids);

    // The shared resource file; closed (and forgotten) by CloseSharedResourceFile.
    static zosResourceFile& GetSharedResourceFile();
    static void CloseSharedResourceFile();
    // How many times a data home went to its file (look-ups and loads), for tests.
    static uint32_t GetFileAccessCount();

private:
    zpError Open();

    zctFormFileName* mFile;
    uint16_t mGroup;
};

// The order of the attribute cache: (type, cache index), unsigned; null sorts last.
int zctAttributeEntryCompare(const zctAttributeMapEntry* a, const zctAttributeMapEntry* b);
