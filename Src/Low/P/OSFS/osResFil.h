// zosResourceFile: the template resource file as the template system opens it.
//
// It remembers the path it was opened with, so that pointing it at the same
// path again costs nothing, and reads resources by (id, group). A file that is
// not a resource file is refused with 120: it is never loaded as a program
// module, since that would run code found in a data folder. The module
// interface (GetModule, LoadString) stays for its callers and answers as for
// a file without a module.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osFSName.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Low/P/Primary/pString.h"

class zosResourceFile : public zosXPResFile {
public:
    zosResourceFile();
    // Sets the path, keeps a copy and opens the file.
    zosResourceFile(zpError& rError, const zosPath& path);
    ~zosResourceFile() override;

    // Opens for reading; a file of the wrong format (or too short for one) is 120.
    zpError Open();
    // The same path while open does nothing; otherwise closes and opens the new one.
    zpError SetPath(const zosPath& path);
    zpError Close();

    using zosXPResFile::HasResource;
    using zosXPResFile::ReadResource;
    using zosXPResFile::ReadResourceIfThere;
    zpError ReadResource(zosMoveableBuffer& buffer, uint16_t id, uint16_t group);
    zpError ReadResourceIfThere(zosMoveableBuffer& buffer, uint16_t id, uint16_t group, bool& found);
    // False on any error.
    bool HasResource(uint16_t id, uint16_t group);

    // A string of the loaded module; null, since no module is ever loaded.
    zpString* LoadString(uint32_t stringId, const char* argument);
    void* GetModule() const noexcept { return mModule; }
    const zosPath& GetPath() const noexcept { return mPath; }

    // zosXPResFile::CloseUnusedCacheEntries, its result dropped.
    static void CloseUnusedFiles();

private:
    void* mModule = nullptr;
    zosPath mPath;
};

// A template file's leaf name.
class zosFileName : public zosFSLeafName {
public:
    zosFileName() = default;
    ~zosFileName() override;
};
