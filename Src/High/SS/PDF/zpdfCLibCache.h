// zpdfCLibCache: the form bitmaps and external fonts of PDF printing,
// prepared once.
//
// In files mode each form set's bitmaps are written as ".pim" image files in
// the cache folder, and a stamp file ("zpdf" + form-set id + ".che") keeps
// the template's check sum and a check of those image files, so that a form
// set is rendered again when its template changed or an image file did. In shared-memory mode every form set is rendered,
// its bitmaps become named image blocks and the external fonts are loaded,
// all packed into one shared resource memory that later PDF documents read.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;
class zpdfCLibSharedMemory;
struct zpdfCLibResource;

class zpdfCLibCache {
public:
    // cachePath: an absolute folder the caller chose.
    zpdfCLibCache(zpError& rError, const char* cachePath);
    virtual ~zpdfCLibCache();
    zpdfCLibCache(const zpdfCLibCache&) = delete;
    zpdfCLibCache& operator=(const zpdfCLibCache&) = delete;

    // --- virtual operations, in slot order ---
    // Shared-memory mode: rebuild everything, write no files.
    virtual zpError AttachSharedMemory(zpError& rError, zpdfCLibSharedMemory* memory, const char* path);
    virtual void ForceRebuild();
    // The cache folder, "zpdf", name, extension; 6 for a name of anything but
    // letters, digits, "_" and "-" (no id can name a file elsewhere).
    virtual zpError MakeFilePath(zpError& rError, zpString& out, const char* name, const char* extension);
    // Stops at the first error; a missing template is 103.
    virtual zpError BuildFormSets(zpError& rError, const std::vector<zctFormSet*>& formSets);
    virtual zpError Build(zpError& rError, uint32_t ignored, const std::vector<zctFormSet*>& formSets);
    // 11 outside shared-memory mode. A name already added this run keeps its
    // first block (the same bitmap), and the new one is freed.
    virtual zpError AddResource(zpError& rError, const char* name, zpdfCLibResource*& resource);
    // stale: 1 unless the file holds checkSum (a missing or short file is stale, not an error).
    virtual zpError IsStampCurrent(zpError& rError, uint16_t& stale, const char* path, uint32_t checkSum);
    // Four bytes, big-endian, written whole or not at all.
    virtual zpError WriteStamp(zpError& rError, const char* path, uint32_t checkSum);
    // forms: form templates, printed blank with every bitmap captured or written.
    virtual zpError RenderForms(zpError& rError, zpMoveableArrayList& forms, uint16_t capture);
    virtual zpError BeginSharedMemory(zpError& rError);
    virtual zpError EndSharedMemory(zpError& rError);
    virtual zpError LoadFonts(zpError& rError);

    // A name the cache may put into a file name.
    static bool IsSafeName(const char* name);

    bool IsSharedMemoryMode() const { return mBuildSharedMemory != 0; }
    bool WritesFiles() const { return mWriteFiles != 0; }
    const zosPath& GetCachePath() const { return mPath; }
    // Font folder handed to the documents the cache opens (empty: the installed one).
    void SetFontFolder(const char* folder) { mFontFolder = folder != nullptr ? folder : ""; }

private:
    zpError SetPath(zpError& rError, const char* path);
    // The check of the form set's image files as they lie in the folder (names and bytes).
    uint32_t ImageDigest(zpError& rError, zctFormSet* formSet);
    // The stamp with the image check after the check sum.
    zpError WriteStamp(zpError& rError, const char* path, uint32_t checkSum, uint32_t images);
    bool StampCoversImages(const char* path, uint32_t images) const;
    zpError WriteStampBytes(zpError& rError, const char* path, const std::string& bytes);

    zpString mDrive;
    zpString mDirectory;
    zpString mPrefix;
    zpString mExtension;
    uint16_t mForceRebuild = 0;
    uint16_t mWriteFiles = 1;
    uint32_t mBuildSharedMemory = 0;
    zosPath mPath;
    zpdfCLibSharedMemory* mSharedMemory = nullptr;  // not owned
    std::set<std::string> mAdded;
    std::string mFontFolder;
};
