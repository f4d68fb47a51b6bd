// Chunked lists, name and handles indexes, routine blocks and the multi-copy
// topic index of a compiled interview.
//
// A logical list (topic headers, topic bodies, index entries) is cut into
// numbered chunks; chunk k is its own attribute (base id + k) in the home of
// the topic tree that owns the list, found through the tree's index and the
// tree attribute's id as group base. Chunks load on first use and count their
// users: the last release unloads them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

class zctFormSet;

// A chunk number not below the count, or a release of a chunk not loaded.
inline constexpr Error_t_t kinBadChunk = 1112;

// A chunk attribute: a sorted or unsorted 32-bit-indexed list with a use count.
class zinAttLockChunk : public zctAttVarListBase {
public:
    zinAttLockChunk(zctFormSet* formSet, uint16_t id, uint8_t sorted) : zctAttVarListBase(formSet, id, 2, sorted, 0) {}
    // Loads on the first use only.
    zpError Load() override;
    // Unloads when the last user lets go.
    zpError Unload() override;
    uint16_t GetLockCount() const { return mLocks; }

private:
    uint16_t mLocks = 0;
};

class zinAttEngineChunkInfo : public zpBase {
public:
    zinAttEngineChunkInfo(std::unique_ptr<zinAttLockChunk> chunk, uint16_t number)
        : mChunk(std::move(chunk)), mNumber(number)
    {
    }
    zinAttLockChunk* GetChunk() const { return mChunk.get(); }
    uint16_t GetNumber() const { return mNumber; }

private:
    std::unique_ptr<zinAttLockChunk> mChunk;
    uint16_t mNumber;
};

// Element: the chunk count. Kinds differ in what follows it and in their chunks.
class zinAttChunkList : public zpcAttElem {
public:
    zinAttChunkList(zctFormSet* owner, uint16_t baseID, uint16_t index, uint16_t groupBase)
        : mOwner(owner), mBaseID(baseID), mIndex(index), mGroupBase(groupBase)
    {
    }
    uint32_t GetSize() const override { return mData ? (mAvail >= 2 ? 2 : kAttElemUnreadable) : 2; }
    uint16_t GetChunkCount() const { return Word(0); }
    // The chunk, loaded and counted once more (error 1112 for a number not below the count).
    zinAttLockChunk* GetChunk(zpError& rError, uint16_t number);
    // GetChunk, then element number of it into element; the chunk stays counted.
    zpError GetElement(uint16_t chunk, uint16_t number, zctAttVarElemBase& element);
    zpError ReleaseChunk(uint16_t number);
    zpError ReleaseChunk(const zinAttLockChunkElemBase& element) { return ReleaseChunk(element.GetChunkNumber()); }
    // Whether the cached chunk is loaded now (for tests and the index).
    bool IsChunkLoaded(uint16_t number) const;
    uint32_t GetLoadCount() const { return mLoads; }

protected:
    virtual uint8_t ChunkSorted() const { return 0; }
    zinAttEngineChunkInfo* Cached(uint16_t number) const;

    zctFormSet* mOwner;
    uint16_t mBaseID;
    uint16_t mIndex;
    uint16_t mGroupBase;
    uint32_t mLoads = 0;
    std::vector<std::unique_ptr<zinAttEngineChunkInfo>> mCache;  // by chunk number
};

class zinAttLockChunkList : public zinAttChunkList {
public:
    using zinAttChunkList::zinAttChunkList;
};

// Name, then header chunk, header element, body chunk, body element.
class zinAttNameIndexEntry : public zpcAttElem {
public:
    zinAttNameIndexEntry() = default;
    explicit zinAttNameIndexEntry(const char* key) : mKey(key) {}
    uint32_t GetSize() const override;
    int Compare(const zpBase& other) const override;
    const char* GetName() const;
    uint16_t GetHeaderChunk() const { return Number(0); }
    uint16_t GetHeaderElement() const { return Number(1); }
    uint16_t GetBodyChunk() const { return Number(2); }
    uint16_t GetBodyElement() const { return Number(3); }

private:
    uint16_t Number(uint32_t n) const;
    const char* mKey = nullptr;
};

// After the count: the last name of each chunk, ascending.
class zinAttNameIndexChunkList : public zinAttChunkList {
public:
    using zinAttChunkList::zinAttChunkList;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    // True with entry bound inside chunk (which stays counted: the caller releases it).
    // A name past the last chunk end is not found and loads nothing.
    bool Find(zpError& rError, const char* name, zinAttNameIndexEntry& entry, uint16_t& chunk);

protected:
    uint8_t ChunkSorted() const override { return 1; }

private:
    zctAttStringListPart mEnds;
    uint32_t mEndsSize = 0;
};

// A handled form with, per key, the (header chunk, header element) of its topic.
class zinAttHandlesIndexEntry : public zinAttHandlesForm {
public:
    using zinAttHandlesForm::zinAttHandlesForm;
    uint32_t GetSize() const override;
    // Key's pair, or key 0's (the form's default); false when neither is listed.
    bool FindPair(uint16_t key, uint16_t& chunk, uint16_t& element) const;
};

// After the count: a counted list of the last form id of each chunk.
class zinAttHandlesChunkList : public zinAttChunkList {
public:
    using zinAttChunkList::zinAttChunkList;
    uint32_t GetSize() const override;
    // The chunk is released again before returning.
    bool Find(zpError& rError, const char* formID, uint16_t key, uint16_t& headerChunk, uint16_t& headerElement,
              uint16_t& chunk);

protected:
    uint8_t ChunkSorted() const override { return 1; }
};

// Form id A, 0 or form id B, a counted list of (header chunk, header element).
class zinAttMCTopicIndexEntry : public zpcAttElem {
public:
    zinAttMCTopicIndexEntry() = default;
    // A search key of one or two form ids (B null or blank: none).
    zinAttMCTopicIndexEntry(const char* formA, const char* formB);
    uint32_t GetSize() const override;
    int Compare(const zpBase& other) const override;
    void GetFormA(char out[8]) const;
    void GetFormB(char out[8]) const;  // eight blanks when absent
    uint16_t GetPairCount() const;
    // (0, 0) for an index not below the count.
    void GetPair(uint16_t index, uint16_t& chunk, uint16_t& element) const;

private:
    bool HasB() const { return Byte(8) != 0; }
    char mKeyA[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char mKeyB[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

class zinAttMCTopicIndex : public zctAttVarListBase {
public:
    zinAttMCTopicIndex(zctFormSet* formSet, uint16_t id) : zctAttVarListBase(formSet, id, 1, 1, 0) {}
};

// A sorted 32-bit-indexed list of compiled routines, found by name.
class zinAttFunctionBlock : public zctAttVarListBase {
public:
    zinAttFunctionBlock(zctFormSet* formSet, uint16_t id) : zctAttVarListBase(formSet, id, 2, 1, 0) {}
    // 1-based number of the routine, 0 when absent.
    uint16_t FindByName(const char* name) const;
    uint16_t CountRoutines() const { return GetCount(); }
    // Error 5 for a number that is 0 or past the count.
    zpError GetRoutine(uint16_t number, zpcAttRoutine& routine) const;

protected:
    // Control composites: each element leads with its controls (see zinAttControlCompositeRoutine).
    bool mComposite = false;
};

class zinAttFlowBlock : public zinAttFunctionBlock {
public:
    using zinAttFunctionBlock::zinAttFunctionBlock;
};
class zinAttDialogDefinitionBlock : public zinAttFunctionBlock {
public:
    using zinAttFunctionBlock::zinAttFunctionBlock;
};
class zinAttControlCompositeBlock : public zinAttFunctionBlock {
public:
    zinAttControlCompositeBlock(zctFormSet* formSet, uint16_t id) : zinAttFunctionBlock(formSet, id) { mComposite = true; }
};
