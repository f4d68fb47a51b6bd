// zdgGroupNameCacheFile: one form-set template's ".dggn" file in the engine's cache folder.
//
// The file is text, one item a line, each line ending in a line feed:
//   the length of what follows, then
//   "<check sum> [CheckSum]", "2 [Version]", the count, and per entry the
//   group name and its block index.
// The check sum is the template's: a file whose sum differs is stale and
// built again. Lines ending in a carriage return and a line feed read the same.
//
// The file is named after the form-set id, and only an id of letters, digits,
// "_" and "-" gets one (another id's table is always built from the template).
// A file is written whole through the safe save (0600); one that is too long
// or holds a line that is not one is ignored and built again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zctFormSetList;
class zdgGroupNameCache;

// The longest file read (2730 entries of the longest names and numbers, and the head).
inline constexpr size_t kdgCacheFileLimit = 2730u * (2000u + 6u) + 64u;

class zdgGroupNameCacheFile : public zpBase {
public:
    zdgGroupNameCacheFile(const zosPath& path, zctFormSet* formSet);

    // The id of the template when it is safe as a file name; empty otherwise.
    static std::string SafeFileStem(const zctFormSet* formSet);
    // A new path (the caller owns it): the folder and "<id>.dggn"; null with 6 for an unsafe id.
    static zosPath* GetCachePath(zpError& rError, const zosPath& folder, const zctFormSet* formSet);

    // 117 when there is no file; 215 for one that is too long or malformed.
    void ReadFile(zpError& rError);
    // The file's bytes as ReadFile takes them (215 for an image that is not one).
    void ParseImage(zpError& rError, const std::string& raw);
    void Build(zpError& rError);
    void WriteFile(zpError& rError);
    zdgGroupNameCache* CreateCache(zpError& rError);

    uint32_t GetStoredCheckSum() const { return mStoredCheckSum; }
    const std::string& GetContents() const { return mContents; }

    // A table from the file when it is current, else from the template; never writes.
    static zdgGroupNameCache* LoadCache(zpError& rError, const zosPath& folder, zctFormSet* formSet);
    // Rewrites every stale file of the list, in order; the first error stops.
    static void UpdateAll(zpError& rError, const zosPath& folder, zctFormSetList* templates);

private:
    std::string HostPath(zpError& rError) const;

    zosPath mPath;
    zctFormSet* mFormSet;
    std::string mContents;  // after the length line
    uint32_t mStoredCheckSum = 0;
};
