// zinAttTopicTree: the root attribute of one compiled interview tree, and the
// process-wide cache of the trees every form-set template holds.
//
// The tree's data (attribute 3300, one per tree, told apart by its index)
// names the chunk lists of topic headers, bodies, the name and handles
// indexes, and the routine blocks and multi-copy index; those live in the same
// home as the tree, found by the tree's index with 3300 as group base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Intrview/inAtChnk.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;

inline constexpr uint16_t kinTopicTreeID = 3300;
inline constexpr uint32_t kinTopicTreeVersion = 0x00030055;  // 3.85
inline constexpr Error_t_t kinTreeTooOld = 1109;
inline constexpr Error_t_t kinTreeTooNew = 1110;
inline constexpr Error_t_t kinTopicNotFound = 6;

class zinAttTopicTree : public zctAttBase {
public:
    zinAttTopicTree(zctFormSet* formSet, uint16_t id, uint16_t index);
    ~zinAttTopicTree() override;
    zinAttTopicTree(const zinAttTopicTree&) = delete;
    zinAttTopicTree& operator=(const zinAttTopicTree&) = delete;

    zpError Load() override;
    zpError Unload() override;

    uint16_t GetTreeIndex() const { return mTreeIndex; }
    uint32_t GetVersion() const { return mVersion; }
    zpError GetName(zpString& out) const;
    bool HasRootHeader() const { return mRootFlag != 0; }

    // 1 when the tree has a root header and it was bound.
    bool GetRootHeader(zpError& rError, zinAttTopicHeader& header);
    bool GetFirstHeader(zpError& rError, zinAttTopicHeader& header);
    // The entry stays in its counted chunk; the caller releases it through the name index list.
    bool FindTopicName(zpError& rError, const char* name, zinAttNameIndexEntry& entry, uint16_t& chunk);
    // Error 6 for a name not in the index; the header (body) keeps its chunk counted.
    bool FindTopicHeaderByName(zpError& rError, const char* name, zinAttTopicHeader& header);
    bool FindTopicBodyByName(zpError& rError, const char* name, zinAttTopicBody& body);
    bool FindHeaderForField(zpError& rError, zinAttTopicHeader& header, const char* formID, uint16_t field);
    // One new header per listed pair (the caller owns them); emptied again on an error.
    void GetMCTopicHeaders(zpError& rError, std::vector<std::unique_ptr<zinAttTopicHeader>>& out, const char* formA,
                           const char* formB);
    uint16_t GetMCTopicIndexCount() const;
    zpError GetMCTopicIndexEntry(uint16_t index, zinAttMCTopicIndexEntry& entry) const;
    uint16_t CountTopics(zpError& rError);
    // The names of every topic, in index order.
    void GetTopicNames(zpError& rError, std::vector<std::string>& out);

    enum Block : uint8_t { kFunctions, kFlows, kControlComposites, kDialogDefinitions, kBlockCount };
    // 1-based routine number, 0 when absent (the block loads on first use).
    uint16_t FindRoutine(zpError& rError, Block block, const char* name);
    uint16_t CountRoutines(zpError& rError, Block block);
    bool GetRoutine(zpError& rError, Block block, uint16_t number, zpcAttRoutine& routine);
    void UnloadRoutines(zpError& rError, Block block);
    bool IsBlockLoaded(Block block) const;
    // The routine names of a block, in stored order.
    void GetRoutineNames(zpError& rError, Block block, std::vector<std::string>& out);

    // Each block by its own name.
    uint16_t FindFunction(zpError& rError, const char* name) { return FindRoutine(rError, kFunctions, name); }
    uint16_t FindFlow(zpError& rError, const char* name) { return FindRoutine(rError, kFlows, name); }
    uint16_t FindControlComposite(zpError& rError, const char* name)
    {
        return FindRoutine(rError, kControlComposites, name);
    }
    uint16_t FindDialogDefinition(zpError& rError, const char* name)
    {
        return FindRoutine(rError, kDialogDefinitions, name);
    }
    uint16_t CountFunctions(zpError& rError) { return CountRoutines(rError, kFunctions); }
    uint16_t CountFlows(zpError& rError) { return CountRoutines(rError, kFlows); }
    uint16_t CountControlComposites(zpError& rError) { return CountRoutines(rError, kControlComposites); }
    uint16_t CountDialogDefinitions(zpError& rError) { return CountRoutines(rError, kDialogDefinitions); }
    bool GetFunction(zpError& rError, uint16_t number, zpcAttRoutine& routine)
    {
        return GetRoutine(rError, kFunctions, number, routine);
    }
    bool GetFlow(zpError& rError, uint16_t number, zpcAttRoutine& routine)
    {
        return GetRoutine(rError, kFlows, number, routine);
    }
    bool GetControlComposite(zpError& rError, uint16_t number, zpcAttRoutine& routine)
    {
        return GetRoutine(rError, kControlComposites, number, routine);
    }
    bool GetDialogDefinition(zpError& rError, uint16_t number, zpcAttRoutine& routine)
    {
        return GetRoutine(rError, kDialogDefinitions, number, routine);
    }
    void UnloadFunctions(zpError& rError) { UnloadRoutines(rError, kFunctions); }
    void UnloadFlows(zpError& rError) { UnloadRoutines(rError, kFlows); }
    void UnloadControlComposites(zpError& rError) { UnloadRoutines(rError, kControlComposites); }
    void UnloadDialogDefinitions(zpError& rError) { UnloadRoutines(rError, kDialogDefinitions); }

    zpError ReleaseHeaderChunk(const zinAttTopicHeader& header);
    zpError ReleaseBodyChunk(const zinAttTopicBody& body);

    zinAttLockChunkList* GetHeaderChunks() const { return mHeaders.get(); }
    zinAttLockChunkList* GetBodyChunks() const { return mBodies.get(); }
    zinAttNameIndexChunkList* GetNameIndex() const { return mNames.get(); }
    zinAttHandlesChunkList* GetHandlesIndex() const { return mHandles.get(); }

private:
    zinAttFunctionBlock* LoadedBlock(zpError& rError, Block block);
    void Drop();

    uint16_t mTreeIndex;
    uint32_t mVersion = 0;
    uint8_t mRootFlag = 0;
    uint16_t mRootChunk = 0;
    uint16_t mRootOffset = 0;
    uint16_t mMCIndexID = 0;
    zpString mName;
    std::unique_ptr<zinAttLockChunkList> mHeaders, mBodies;
    std::unique_ptr<zinAttNameIndexChunkList> mNames;
    std::unique_ptr<zinAttHandlesChunkList> mHandles;
    std::unique_ptr<zinAttFunctionBlock> mBlocks[kBlockCount];
    std::unique_ptr<zinAttMCTopicIndex> mMCIndex;
};

// One cached tree: its name, template, attribute id and index.
class zinTopicTreeInfo : public zpBase {
public:
    zinTopicTreeInfo(const char* name, zctFormSet* formSet, uint16_t id, uint16_t index)
        : mFormSet(formSet), mID(id), mIndex(index)
    {
        mName.Assign(name);
    }
    // Equal when name, form set and id are (the index is not compared).
    int Compare(const zpBase& other) const override;
    const zpString& GetName() const { return mName; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    uint16_t GetID() const { return mID; }
    uint16_t GetIndex() const { return mIndex; }

private:
    zpString mName;
    zctFormSet* mFormSet;
    uint16_t mID;
    uint16_t mIndex;
};

using zinTopicTreeCache = std::vector<std::unique_ptr<zinTopicTreeInfo>>;
// Null until built.
extern zinTopicTreeCache* fpTopicTreeCache;

// Does nothing when the cache exists.
void BuildTopicTreeCache(zpError& rError, zctFormSetList* templates);
void ClearTopicTreeCache() noexcept;
// Appends a loaded tree for every cached tree of that name (any case), id and form set; 202 when none.
void FindTopicTrees(zpError& rError, std::vector<std::unique_ptr<zinAttTopicTree>>& out, const char* name,
                    uint16_t id, zctFormSet* formSet);
// a + b + c, with "?" for an empty c.
std::string zinJoinWithDefault(const std::string& a, const std::string& b, const std::string& c);
