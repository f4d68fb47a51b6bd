// zctFBase: the attribute store common to form and form-set templates.
//
// Every template carries its typed data as attribute blocks: resource (type,
// group) of the template files named by its data homes, searched in order.
// The store keeps a sorted cache of the blocks found so far and of the ones
// found missing, so that repeated look-ups read no file. A purge drops every
// unlocked entry and moves the purge generation on, which tells loaded
// attribute objects to look their block up again.
//
// An indexed type (one block per data home that holds it) is cached as a
// chain: instances 1..n (empty placeholders until first used) and a
// not-found marker after the last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFFData.h"
#include "Src/Low/P/Primary/pString.h"

class zctDataHome;

class zctFBase : public zosMoveablePoolObject {
public:
    static constexpr uint16_t kNoIndex = 65535;

    zctFBase();
    zctFBase(const zctFBase&) = delete;
    zctFBase& operator=(const zctFBase&) = delete;
    // Deletes the data homes and every cache entry.
    ~zctFBase() override;

    // Drops every unlocked entry (see the class comment); a locked entry of an
    // indexed chain keeps everything before it too.
    virtual void Purge();

    zpError AddDataHome(zctDataHome* home);           // 103 for null; the template owns it
    zpError InsertDataHomeFirst(zctDataHome* home);   // 103 for null
    const std::vector<zctDataHome*>& GetDataHomes() const { return mDataHomes; }

    // The locked block of (type, index), index 65535 = the single instance; null when absent.
    zctFormFileData* FindAttribute(uint16_t type, uint16_t index = kNoIndex);
    // The same, keeping the error of a block that is there but cannot be read
    // (a damaged or cut template file); out is null with no error when absent.
    zpError FindAttribute(uint16_t type, uint16_t index, zctFormFileData*& out);
    // The cache look-up with loading; out is not locked, null when absent.
    zpError LookupAttribute(uint16_t type, uint16_t cacheIndex, zctFormFileData*& out);
    // The instance of type in the data home of instance index of groupBase; locked.
    zpError LoadIndexedAttribute(zctFormFileData*& out, uint16_t type, uint16_t groupBase, uint16_t index);
    // Instances of type found up to cache index (65535: all).
    uint16_t QueryAttribute(uint16_t type, uint16_t index);
    zpError ReleaseAttribute(zctFormFileData* entry);
    bool IsStale(uint32_t generation) const { return generation < mPurgeGeneration; }
    uint32_t GetPurgeGeneration() const { return mPurgeGeneration; }
    // Frees the bytes of one entry, or of every unlocked one (null).
    zpError FreeUnlockedData(zctFormFileData* entry);
    // Loads and locks every block of every data home.
    zpError LoadAll();
    // String n of the template's own id section; empty when there is none.
    zpError GetTemplateString(uint16_t n, zpString& out);

    uint16_t GetTemplateNumber() const { return mTemplateNumber; }
    void SetTemplateNumber(uint16_t n) { mTemplateNumber = n; }
    uint16_t GetIDSectionID() const { return mIDSectionID; }
    void SetIDSectionID(uint16_t id) { mIDSectionID = id; }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    // The cache as it stands, in order (for tests and diagnostics).
    const std::vector<zctAttributeMapEntry*>& GetCacheEntries() const { return mCache; }

private:
    size_t LowerBound(uint16_t type, uint16_t cacheIndex) const;
    zctAttributeMapEntry* Find(uint16_t type, uint16_t cacheIndex) const;
    void Insert(zctAttributeMapEntry* entry);
    void Remove(zctAttributeMapEntry* entry);
    size_t HomeIndex(const zctDataHome* home) const;
    zpError Create(uint16_t type, uint16_t cacheIndex, zctDataHome* home, zosMoveableBuffer& buffer,
                   zctFormFileData*& out);
    zpError Refill(zctFormFileData*& entry);
    // Hands out a cached entry, reloading it first when it was emptied.
    zpError Ready(zctFormFileData* data, zctFormFileData*& out);
    // Loads type from home and caches it at cacheIndex; the home's error as it is (149: none there).
    zpError Load(uint16_t type, uint16_t cacheIndex, zctDataHome* home, zctFormFileData*& out);
    // Caches an empty entry for a home that holds type, loaded when first asked for.
    zpError AddPlaceholder(uint16_t type, uint16_t cacheIndex, zctDataHome* home);
    zpError FindInstance(uint16_t type, uint16_t k, uint16_t& count, zctFormFileData*& out);
    zpError Scan(uint16_t type, uint16_t i, uint16_t k, size_t firstHome, uint16_t& count,
                 zctFormFileData*& out);
    zpError FindInHome(uint16_t type, zctDataHome* home, zctFormFileData*& out);

    zosMoveablePool mCachePool;  // the cache entries' blocks
    uint16_t mTemplateNumber = 0;
    uint16_t mIDSectionID = 0;
    uint32_t mFlags = 0;
    std::vector<zctDataHome*> mDataHomes;     // owned
    std::vector<zctAttributeMapEntry*> mCache; // owned, sorted by (type, cache index)
    uint32_t mPurgeGeneration = 1;
};

// How many instances of one attribute type the preload has met so far.
class zctAttributeInfo : public zpBase {
public:
    zctAttributeInfo(uint16_t type, uint16_t count) : mAttributeType(type), mCount(count) {}
    // By attribute type, unsigned.
    int Compare(const zpBase& other) const override;

    uint16_t mAttributeType;
    uint16_t mCount;
};

// The preload's numbering of indexed types: one zctAttributeInfo per type, sorted.
class zctLoadedAttributes : public zpBase {
public:
    // The type's count plus one (a new type starts at 1); 3 when no memory is left.
    zpError Count(uint16_t type, uint16_t& count);

private:
    std::vector<std::unique_ptr<zctAttributeInfo>> mInfos;
};

// The process-wide options of the template layer.
struct zctGlobalOptions {
    uint8_t mRelaxVersionChecks = 0;   // byte 0
    uint8_t mSkipVersionCheck = 0;     // byte 1
    uint8_t mNoLibrary = 0;            // byte 2
    uint8_t mCalcFlag = 0;             // byte 3
    std::string mLibraryFolder;
};

// Created empty on first use and kept for the process.
zctGlobalOptions* zctGetGlobalOptions();
// "-nodll" sets byte 2; "-dll<folder>" or "-dll" followed by an argument sets the folder.
void zctParseTemplateOptions(int argc, const char* const* argv);
void zctSetTemplateFolderOption(const char* text);
void zctFreeGlobalOptions();

// The string count / string n of the id section held in buffer.
zpError zctCountSectionStrings(zosMoveableBuffer& buffer, uint16_t sectionID, uint16_t& count);
zpError zctGetSectionString(zosMoveableBuffer& buffer, uint16_t sectionID, uint16_t n, zpString& out);
// A flag word of an id section: decimal digits, 0 when the text does not start with one.
uint32_t zctSectionUnsigned(const zpString& text);
